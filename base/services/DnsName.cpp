// Server host names: "<prefix><number>[.<variant>].<base domain>[.]".
#include "base/services/DnsName.h"
#include "base/os/Err.h"
#include "base/rtl/Str.h"

#define arrsize(a) (sizeof(a) / sizeof((a)[0]))

static const char* const s_dnsBaseNames[] = {
    "skarnhold.net",
    "test.skarnhold.net",
};
static_assert(arrsize(s_dnsBaseNames) == DNS_BASES, "s_dnsBaseNames");

void DnsNameBuild(int32_t dnsBase, const wchar_t* prefix, uint32_t number, int32_t variant, uint32_t chars,
                  wchar_t* buffer, uint32_t flags) {
    ASSERT((unsigned)dnsBase < arrsize(s_dnsBaseNames));
    ASSERT(prefix);
    ASSERT(chars > 0);
    ASSERT(buffer);
    wchar_t variantText[4] = L"";
    if (variant != 1 || (flags & DNS_NAME_FLAG_ALWAYS_VARIANT))
        StrPrintf(variantText, arrsize(variantText), L".%d", variant);
    StrPrintf(buffer, chars, L"%s%u%s.%S%s", prefix, number, variantText, s_dnsBaseNames[dnsBase],
              (flags & DNS_NAME_FLAG_ABSOLUTE) ? L"." : L"");
}
