// The handler of the rows whose module client does not exist yet: it accepts
// every message and logs once for each message code that reached it.
#include "net/msg/Msg.h"
#include "base/rtl/Log.h"

#include <atomic>
#include <cstring>

namespace {

// One bit for each 16-bit message code; connections dispatch on their own
// threads.
std::atomic<uint32_t> s_logged[0x10000 / 32];

}  // namespace

uint32_t MsgDispatchAccept(const void* record, void*) {
    uint32_t code = 0;
    if (record)
        memcpy(&code, record, sizeof(code));
    code &= 0xFFFF;
    const uint32_t bit = 1u << (code % 32);
    if (!(s_logged[code / 32].fetch_or(bit) & bit))
        LogMsg(1, "Msg: message %u has no client yet: accepted unread", code);
    return 1;
}
