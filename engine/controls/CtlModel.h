// Model controls: the drag model (one graphics model shown in its frame) and
// the 3D model view (an animated engine model with its own camera, light and
// projection, drawn as the frame's custom 3D drawing). Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"

#include <cstdint>

// --- Drag model ---------------------------------------------------------------------
// Create parameter: a pointer to a graphics model handle, or none. The model
// is drawn on content layer 4 and held (a handle of its own) until replaced
// or destroyed.
enum : uint32_t {
    CTLDRAGMODEL_MSG_SET_MODEL = FRAME_MSG_EX,  // param: pointer to a handle (which may be null)
};
uint32_t CtlDragModelProc(const FrameMsgHdr* hdr, void* param, void* result);
void     CtlDragModelSetModel(uint32_t frameId, HGrModel model);

// --- 3D model view --------------------------------------------------------------------
// Without a model or a light the view draws nothing.
enum : uint32_t {
    CTL3DMODEL_MSG_SET_EYE       = FRAME_MSG_EX,      // param: 3 floats
    CTL3DMODEL_MSG_SET_LIGHT     = FRAME_MSG_EX + 1,  // param: Ctl3dModelLight
    CTL3DMODEL_MSG_UNUSED        = FRAME_MSG_EX + 2,
    CTL3DMODEL_MSG_SET_MODEL     = FRAME_MSG_EX + 3,  // param: the model file name
    CTL3DMODEL_MSG_PLAY_SEQUENCE = FRAME_MSG_EX + 4,  // param: {mode, sequence id}
    CTL3DMODEL_MSG_SET_TARGET    = FRAME_MSG_EX + 5,  // param: 3 floats
};
// Creation flags of the view's models, its field of view and far plane.
constexpr uint32_t CTL3DMODEL_MODEL_FLAGS = 50;
constexpr float    CTL3DMODEL_FOV = 0.5235988f;
constexpr float    CTL3DMODEL_FAR = 1000.0f;

#pragma pack(push, 1)
struct Ctl3dModelLight {
    uint8_t secondaryColor[3];
    float   secondaryIntensity;
    float   direction[3];
    uint8_t mainColor[3];
    float   mainIntensity;
};
#pragma pack(pop)

uint32_t Ctl3dModelProc(const FrameMsgHdr* hdr, void* param, void* result);
void     Ctl3dModelSetEye(uint32_t frameId, const float eye[3]);
void     Ctl3dModelSetLight(uint32_t frameId, const Ctl3dModelLight& light);
void     Ctl3dModelSetModel(uint32_t frameId, const wchar_t* fileName);
void     Ctl3dModelPlaySequence(uint32_t frameId, uint32_t mode, uint32_t sequenceId);
void     Ctl3dModelSetTarget(uint32_t frameId, const float target[3]);
