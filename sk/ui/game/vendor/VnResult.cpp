// The outcome of a vendor page's request: the refusal texts by reason and
// the pending flag every page keeps.
#include "sk/ui/game/vendor/Vn.h"

#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiError.h"

namespace {

constexpr uint32_t TEXT_DEFAULT = 1084;
// For this reason the text depends on the service, so its row in the table is not read.
constexpr uint32_t REASON_BY_SERVICE = 2;

// Reason code -> text; 0 in a row: the default text.
constexpr uint32_t s_reasonText[] = {
    0,      // 0
    58771,  // 1
    0,      // 2: by service
    1083,   // 3
    0,      // 4
    1085,   // 5
    1086,   // 6
    1088,   // 7
    1089,   // 8
    1087,   // 9
    1055,   // 10
    1064,   // 11
    1035,   // 12
    0,      // 13
    1034,   // 14
    1091,   // 15
    0,      // 16
    1090,   // 17
    1092,   // 18
    1093,   // 19
};
constexpr uint32_t REASONS = sizeof(s_reasonText) / sizeof(s_reasonText[0]);
// Keeps the row number equal to the reason code: adding or dropping a row without changing this
// count stops the build.
static_assert(REASONS == 20, "one row per reason code up to 19");

}  // namespace

// Reason 3 gives text 1083. Reason 4 has a 0 row and reason 25 has no row, so both give the
// default 1084.
uint32_t VnTransactionGetErrorTextId(uint32_t service, uint32_t reason) {
    if (reason == REASON_BY_SERVICE) {
        if (service == CHAR_TRANSACTION_ACCOUNT_NAME)
            return 58770;
        return service == CHAR_TRANSACTION_GUILD_REGISTER ? 1033 : TEXT_DEFAULT;
    }
    // The range is checked before the table is read, so an unknown reason counts as an empty row.
    uint32_t text = reason < REASONS ? s_reasonText[reason] : 0;
    return text ? text : TEXT_DEFAULT;
}

// Tests and consumes the pending request in one step. A second answer returns false until the flag
// is set again, and an answer for another service leaves the flag as it was.
bool CVnPending::Take(const uint32_t* words) {
    if (!words || words[0] != m_service || !m_pending)
        return false;
    m_pending = false;
    return true;
}

// Both messages are needed, because either one can end the request.
void CVnPending::Register(uint32_t frameId) {
    FrameRegisterMsg(frameId, UI_MSG_CHAR_TRANSACTION_FAILED);
    FrameRegisterMsg(frameId, UI_MSG_CHAR_TRANSACTION_DONE);
}

// An older box under the same child code is destroyed first, so a page shows at most one refusal
// and the code is free for the new box.
void VnShowRefusal(uint32_t page, uint32_t childCode, uint32_t service, uint32_t reason) {
    if (uint32_t old = FrameGetChild(page, childCode))
        FrameDestroy(old);
    uint32_t text = VnTransactionGetErrorTextId(service, reason);
    LogMsg(1, "Vendor: service %u refused (reason %u)", service, reason);
    UiMsgBoxCreate(page, childCode, TextEncodeId(text), true, false);
}
