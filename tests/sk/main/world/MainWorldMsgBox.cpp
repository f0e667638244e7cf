// The interface's message box in the world tests: the engine's message box
// alone, so that the world program does not link the login screens that
// share the interface's box; and for the same reason an empty district
// chooser (the loopback maps are no outposts with a district number) and an
// empty authentication box (the friends window's re-authentication panel).
#include "engine/dialog/DlgMsg.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/controls/UiCtlDistrict.h"

uint32_t UiMsgBoxCreate(uint32_t parent, uint32_t childCode, const wchar_t* coded, bool, bool) {
    return FrameCreate(parent, 0xa0, childCode, DlgMsgProc, coded, nullptr);
}

uint32_t UiQuestionBoxCreate(uint32_t parent, uint32_t childCode, const wchar_t* coded) {
    return FrameCreate(parent, 0xa0, childCode, DlgMsgProc, coded, nullptr);
}

uint32_t UiAuthBoxProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

uint32_t UiCtlDistrictProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
