// The view's questions and notices: a controller on the engine's message box.
#include "engine/dialog/DlgMsg.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/GmViewModules.h"

namespace {

class GmMessageFrame : public CUiCtl {
public:
    static FrameProc BaseProc() { return DlgMsgProc; }
};

}  // namespace

uint32_t GmMessageFrameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmMessageFrame>(hdr, param, result);
}
