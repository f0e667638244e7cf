// Stand-in for the pre-game frame until the scene and the login screens are
// built: it reports the login state and clears the screen behind the
// interface every frame.
#include "sk/ui/UiPregame.h"
#include "sk/ui/UiGame.h"

#include "engine/gr/GrDdi.h"

namespace {
constexpr uint32_t CLEAR_COLOR = 0xff203040;
}

uint32_t UiPregameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE:
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_RENDER);
        break;
    case FRAME_MSG_RENDER:
        if (GrDeviceHasDefault())
            GrDeviceClear(nullptr, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, CLEAR_COLOR);
        break;
    case UI_PREGAME_GET_STATE:
        if (result)
            *(uint32_t*)result = UI_STATE_LOGIN;
        return 1;
    default:
        if (hdr->msgId >= FRAME_MSG_EX)
            return 0;
        break;
    }
    return FrameDefProc(hdr, param, result);
}
