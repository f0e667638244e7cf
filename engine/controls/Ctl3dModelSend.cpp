// The 3D model view's calls, each one message to the view. They live apart
// from the view itself, so a program that links another view (a recording
// one in the tests) sends through the same calls.
#include "engine/controls/CtlModel.h"
#include "base/os/Err.h"

void Ctl3dModelSetEye(uint32_t frameId, const float eye[3]) {
    FrameSendMsg(frameId, CTL3DMODEL_MSG_SET_EYE, (void*)eye, nullptr);
}

void Ctl3dModelSetLight(uint32_t frameId, const Ctl3dModelLight& light) {
    FrameSendMsg(frameId, CTL3DMODEL_MSG_SET_LIGHT, (void*)&light, nullptr);
}

void Ctl3dModelSetModel(uint32_t frameId, const wchar_t* fileName) {
    ASSERT(fileName);
    FrameSendMsg(frameId, CTL3DMODEL_MSG_SET_MODEL, (void*)fileName, nullptr);
}

void Ctl3dModelPlaySequence(uint32_t frameId, uint32_t mode, uint32_t sequenceId) {
    uint32_t play[2] = {mode, sequenceId};
    FrameSendMsg(frameId, CTL3DMODEL_MSG_PLAY_SEQUENCE, play, nullptr);
}

void Ctl3dModelSetTarget(uint32_t frameId, const float target[3]) {
    FrameSendMsg(frameId, CTL3DMODEL_MSG_SET_TARGET, (void*)target, nullptr);
}
