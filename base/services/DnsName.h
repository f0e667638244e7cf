// Server host names from a role prefix, a number, a variant and a base domain.
#pragma once
#include <cstdint>

enum : uint32_t {
    DNS_NAME_FLAG_ABSOLUTE       = 0x2, // end with "." (an absolute name)
    DNS_NAME_FLAG_ALWAYS_VARIANT = 0x4, // write the variant even when it is 1
};

enum DnsBase : int32_t {
    DNS_BASE_LIVE,
    DNS_BASE_TEST,
    DNS_BASES
};

// prefix, number, ".variant" (unless the variant is 1 without
// DNS_NAME_FLAG_ALWAYS_VARIANT), ".", the base domain and "." for an absolute
// name; cut to the buffer and terminated.
void DnsNameBuild(int32_t dnsBase, const wchar_t* prefix, uint32_t number, int32_t variant, uint32_t chars,
                  wchar_t* buffer, uint32_t flags);
