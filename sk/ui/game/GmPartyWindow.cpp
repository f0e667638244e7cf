// The game view's party window is the party window of sk/ui/game/party.
#include "sk/ui/game/GmViewModules.h"
#include "sk/ui/game/party/PtFrame.h"

uint32_t GmPartyWindowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return PtFrameProc(hdr, param, result);
}
