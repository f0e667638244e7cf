// The effect floater: a short animation frame that shows one graphics model
// (an effect's icon, say) whose opacity, position and size follow three key
// tracks over time, and notifies its parent with GM_EFFECT_FLOATER_NOTIFY_DONE
// once when the last track has run out; the parent destroys it then. The
// effects window pops its new icons through it.
//
// A caller creates it with FrameCreate(parent, styles, code,
// GmEffectFloaterProc, &GmEffectFloaterCreate, name); the record and its key
// arrays are copied, and the floater takes its own reference on the model.
// With frame style GM_EFFECT_FLOATER_STYLE_RELATIVE the position and the
// size are fractions of the floater's own placement size. The record is our
// own callers': a missing model, record or track is asserted.
//
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"

#include <cstdint>

// The position and size of the tracks are fractions of the frame's size.
constexpr uint32_t GM_EFFECT_FLOATER_STYLE_RELATIVE = 0x1000;
// To the parent, once, when the animation is over.
constexpr uint32_t GM_EFFECT_FLOATER_NOTIFY_DONE = FRAME_NOTIFY_EX;
// The content layer the model is drawn in.
constexpr uint32_t GM_EFFECT_FLOATER_LAYER = 5;

// How a segment reaches the key that ends it.
enum : uint32_t {
    GM_EFFECT_FLOATER_HOLD      = 0,  // any value but the three below: the earlier key's value
    GM_EFFECT_FLOATER_LINEAR    = 1,
    GM_EFFECT_FLOATER_CUBIC     = 2,  // s cubed
    GM_EFFECT_FLOATER_CUBE_ROOT = 3,  // s to the power 1/3
};

// A key: its time step after the previous key (the first key's is taken as
// 0), the interpolation of the segment ending at it, its value.
struct GmEffectFloaterKey {
    float    step;
    uint32_t interpolation;
    float    value;
};
struct GmEffectFloaterPointKey {
    float    step;
    uint32_t interpolation;
    float    x, y;
};

struct GmEffectFloaterCreate {
    HGrModel                       model;
    float                          rect[4];      // x0, y0, x1, y1 of the model
    float                          baseSize[2];  // width, height at scale 1
    const GmEffectFloaterKey*      alpha;
    uint32_t                       alphaCount;
    const GmEffectFloaterPointKey* position;
    uint32_t                       positionCount;
    const GmEffectFloaterKey*      scale;
    uint32_t                       scaleCount;
};

uint32_t GmEffectFloaterProc(const FrameMsgHdr* hdr, void* param, void* result);

// A track's value at t seconds (keys as given, count at least 1): the rule
// the floater runs on, shared with its tests.
float GmEffectFloaterTrackAt(const GmEffectFloaterKey* keys, uint32_t count, float t);

// The floater's current values (tests): false for a frame that is no floater.
struct GmEffectFloaterState {
    float time, duration;
    float alpha, scale, x, y;
};
bool GmEffectFloaterGetState(uint32_t frameId, GmEffectFloaterState* out);
