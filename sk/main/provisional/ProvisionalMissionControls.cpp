// Stand-ins for the mission controls that are not built yet: the border
// draws nothing, and the list's text item shows its text as a plain text
// control. Each logs once.
#include "sk/main/provisional/NotYet.h"
#include "engine/controls/Ctl.h"
#include "sk/ui/controls/UiCtlMission.h"

namespace {

uint32_t Nothing(const FrameMsgHdr* hdr, void* param, void* result) {
    return FrameDefProc(hdr, param, result);
}

}  // namespace

uint32_t UiCtlBorderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("UiCtlBorderProc");
    return Nothing(hdr, param, result);
}
uint32_t UiCtlListTextItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("UiCtlListTextItemProc");
    // The list's own class messages to its items are not the text's.
    return hdr->msgId >= FRAME_MSG_EX ? 0 : CtlTextProc(hdr, param, result);
}
