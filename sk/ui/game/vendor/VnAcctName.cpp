// The order of account-name lists.
#include "sk/ui/game/vendor/VnAcctName.h"
#include "engine/frame/Frame.h"

#include <cwctype>

// Compares two names in two passes, first on lower-cased characters, then, only if those all
// match, on the raw ones. VnAcctNameCompare asks both list items for their names and turns a
// positive result into 1.
int VnAcctNameOrder(const wchar_t* a, const wchar_t* b) {
    for (uint32_t i = 0;; ++i) {
        wint_t ca = towlower((wint_t)a[i]), cb = towlower((wint_t)b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!a[i] || !b[i])
            break;
    }
    for (uint32_t i = 0;; ++i) {
        if (a[i] != b[i])
            return (wint_t)a[i] < (wint_t)b[i] ? -1 : 1;
        if (!a[i])
            return 0;
    }
}

uint32_t VnAcctNameCompare(uint32_t itemA, uint32_t itemB) {
    wchar_t a[VN_ACCT_NAME_CHARS] = {}, b[VN_ACCT_NAME_CHARS] = {};
    FrameSendMsg(itemA, VN_ACCT_NAME_MSG_GET_NAME, a, nullptr);
    FrameSendMsg(itemB, VN_ACCT_NAME_MSG_GET_NAME, b, nullptr);
    // Guarantees a terminator, which the loops of VnAcctNameOrder need to stop.
    a[VN_ACCT_NAME_CHARS - 1] = b[VN_ACCT_NAME_CHARS - 1] = 0;
    return VnAcctNameOrder(a, b) > 0 ? 1u : 0u;
}
