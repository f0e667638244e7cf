// Recording stand-ins for what the pre-game scene calls of models, the
// effects pass, lights, character models and its child screens, with the
// values they answer.
#pragma once
#include "engine/gr/Gr.h"

#include <cstdint>

class CCharModel;

struct UiPregameFake {
    bool   hasStand = false;           // the scene model has a stand link point
    GrVec3 standPosition = {0, 0, 0};
    GrVec3 standDirection = {0, 0, 0};
    float  charHeight = 0.0f;          // every character model's measured size
    float  charRefs[2] = {0.0f, 0.0f};
    uint32_t liveCharModels = 0;
};
extern UiPregameFake g_pregameFake;

// A character model as character select hands it over (one reference).
CCharModel* UiTestCharModel();
