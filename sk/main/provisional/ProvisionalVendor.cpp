// Stand-ins for the vendor pages that are not in the program yet: an empty
// page whose Exit the player does not have, so the window's other tabs and
// its close button stay the way out. Each logs once.
#include "sk/main/provisional/NotYet.h"
#include "sk/ui/game/vendor/Vn.h"

namespace {

uint32_t EmptyPage(const char* name, const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET(name);
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

}  // namespace

#define VN_STANDIN_PAGE(proc)                                                 \
    uint32_t proc(const FrameMsgHdr* hdr, void* param, void* result) {      \
        return EmptyPage(#proc, hdr, param, result);                         \
    }

VN_STANDIN_PAGE(VnGuildTabardProc)
