// A recording 3D model view for the game-view tests: the engine's view draws
// through the real model and graphics layers, which this program replaces
// with its own stand-ins, so it links this one instead. It takes the same
// messages (the engine's Ctl3dModel* calls send them) and keeps what each
// live view was told.
#pragma once
#include "engine/controls/CtlModel.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Ctl3dModelFakeState {
    float                                    eye[3] = {};
    bool                                     hasLight = false;
    Ctl3dModelLight                          light = {};
    std::wstring                             model;
    std::vector<std::pair<uint32_t, uint32_t>> played;  // {mode, sequence id}
};

// What the view of the frame was told; null when the frame is no live view.
const Ctl3dModelFakeState* Ctl3dModelFakeGet(uint32_t frameId);
