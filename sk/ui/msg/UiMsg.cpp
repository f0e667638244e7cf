// Names of the game-wide interface messages, for log lines.
#include "sk/ui/msg/UiMsg.h"

namespace {

struct Named {
    uint32_t    id;
    const char* name;
};
const Named s_names[] = {
#define UI_MSG_NAME(name, id) {id, #name},
    UI_MSG_LIST(UI_MSG_NAME)
#undef UI_MSG_NAME
};

}  // namespace

const char* UiMsgGetName(uint32_t msgId) {
    // The list is in ascending id order.
    uint32_t lo = 0, hi = sizeof(s_names) / sizeof(s_names[0]);
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (s_names[mid].id < msgId)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < sizeof(s_names) / sizeof(s_names[0]) && s_names[lo].id == msgId ? s_names[lo].name : nullptr;
}
