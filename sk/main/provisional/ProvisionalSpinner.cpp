// Stand-in for the game controls' spinner beside the item quantity dialog's
// count: a frame that draws nothing and takes no range, so the count is typed
// or set with Max. Logs once.
#include "sk/main/provisional/NotYet.h"
#include "sk/ui/game/GmItemSplit.h"

uint32_t UiCtlSpinnerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("UiCtlSpinnerProc");
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
