// The recording 3D model view (Ctl3dModelFake.h).
#include "tests/sk/ui/game/Ctl3dModelFake.h"

#include <cstring>
#include <map>

namespace {

// Keeps one record per live view in a map keyed by frame id, which the view procedure fills from
// messages and tests read back. Creation starts a blank record and destruction erases it.
std::map<uint32_t, Ctl3dModelFakeState>& Views() {
    static std::map<uint32_t, Ctl3dModelFakeState> views;
    return views;
}

}  // namespace

const Ctl3dModelFakeState* Ctl3dModelFakeGet(uint32_t frameId) {
    auto it = Views().find(frameId);
    // The pointer leads into the map: it stays good while other views come and go, but not past
    // this frame's destruction.
    return it == Views().end() ? nullptr : &it->second;
}

uint32_t Ctl3dModelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    // Create and destroy break instead of returning, so FrameDefProc handles them too.
    case FRAME_MSG_CREATE: Views()[hdr->frameId] = Ctl3dModelFakeState{}; break;
    case FRAME_MSG_DESTROY: Views().erase(hdr->frameId); break;
    case CTL3DMODEL_MSG_SET_EYE: std::memcpy(Views()[hdr->frameId].eye, param, sizeof(float) * 3); return 1;
    case CTL3DMODEL_MSG_SET_LIGHT:
        Views()[hdr->frameId].light = *(const Ctl3dModelLight*)param;
        Views()[hdr->frameId].hasLight = true;
        return 1;
    case CTL3DMODEL_MSG_SET_MODEL: Views()[hdr->frameId].model = (const wchar_t*)param; return 1;
    case CTL3DMODEL_MSG_PLAY_SEQUENCE: {
        const uint32_t* play = (const uint32_t*)param;
        Views()[hdr->frameId].played.emplace_back(play[0], play[1]);
        return 1;
    }
    case CTL3DMODEL_MSG_SET_TARGET: return 1;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}
