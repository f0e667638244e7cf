// The view's questions and notices are the engine's message box.
#include "engine/dialog/DlgMsg.h"
#include "sk/ui/game/GmViewModules.h"

uint32_t GmMessageFrameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return DlgMsgProc(hdr, param, result);
}
