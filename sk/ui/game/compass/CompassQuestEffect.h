// The ring effect that greets a quest marker as it is set on the compass: a
// frame of its own (child COMPASS_QUEST_EFFECT_CHILD of the compass, 65 x 65
// units, centred on the marker by the compass) whose two orange rings swell
// out for half a second, shrink back on a spring and fade; after a second
// the frame destroys itself.
//
// Game thread only.
#pragma once
#include "base/rtl/MathSmoothDamp.h"
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t COMPASS_QUEST_EFFECT_CHILD = 0;
constexpr float    COMPASS_QUEST_EFFECT_SIZE = 65.0f;
constexpr float    COMPASS_QUEST_EFFECT_SECONDS = 1.0f;

// The effect's clock and its rings' radius (a fraction of the base scale).
struct CompassQuestEffectState {
    float                time = 0;
    MathSmoothDamp1State radius = {0.5f, 0.0001f, 1.0f, 0.0f};
};
// What the rings look like after a step.
struct CompassQuestEffectLook {
    float    radius;       // of the inner ring; the outer one is 1.65 times it
    uint32_t color;        // ARGB: orange at up to 85 % alpha
    float    innerTurn;    // radians
    float    outerTurn;
    bool     done;         // a second has passed: the frame ends
};
CompassQuestEffectLook CompassQuestEffectStep(CompassQuestEffectState* state, float seconds);

// Create parameter: const float* base scale (the frame's side in units).
uint32_t CompassQuestEffectProc(const FrameMsgHdr* hdr, void* param, void* result);
