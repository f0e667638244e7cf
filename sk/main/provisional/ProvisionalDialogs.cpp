// Stand-ins for the floating dialogs' windows, which come with the screens
// of their own subsystems. Each logs once.
#include "sk/char/CharCli.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/ui/game/GmViewDialog.h"

// An empty dialog frame of 320 x 240 units: the dialog class around it
// gives it its title, close button and placement.
uint32_t GmDialogStandInProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("GmDialogStandInProc");
    if (hdr->msgId == FRAME_MSG_MEASURE && param) {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)param;
        if (measure->wanted)
            *measure->wanted = FrameSize{320.0f, 240.0f};
        return 0;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
