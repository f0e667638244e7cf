// The doll: a frame that shows one character, dressed in items, in a little
// 3D scene of its own inside the frame. The player turns it with the mouse
// and zooms it towards camera presets tied to the model's attachment points.
// Character creation's appearance thumbnails are dolls; the hero window and
// the dialogue bubbles use it too.
//
// The figure is a character model of the interface (sk/ui/shared/UiCharModel.h) lit
// by the two lights of interface characters. What the model layer does not
// offer yet is kept and documented where it is read:
// - the composite part mask (message 73) is kept for the composite but not
//   applied (composites offer no part mask);
// - the backdrop cylinder stands centred on the default framing height (no
//   placement is given for it) and is drawn from both sides;
// - the cape override (message 79), a guild's tabard, is drawn with the
//   override id (message 80) as its team colour;
// - the model alpha (message 78) is the figure's fade target, reached at the
//   figure's own fade speed;
// - a preset whose field of view comes from the model derives it from the
//   attachment point's height (0.7 x |z|), as the model's bounds are not read.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Frame styles read by the doll.
enum : uint32_t {
    DOLL_STYLE_BACKGROUND = 0x1000,   // the scrolling backdrop (message 72 requires it)
    DOLL_STYLE_COMPOSITE2 = 0x2000,   // the composite's second creation flag
    DOLL_STYLE_TALL       = 0x4000,   // the figure 72 tall (once ready); camera target height 34
    DOLL_STYLE_BLACK      = 0x8000,   // clears the frame black before drawing
    DOLL_STYLE_KIND7      = 0x10000,  // composite kind 7 instead of 6
    DOLL_STYLE_FIXED      = 0x20000,  // items are fixed: message 76 is ignored
};

// Messages of GmDollProc (besides the frame's own).
enum : uint32_t {
    GMDOLL_MSG_HOLD         = 70,  // float seconds the animation holds (pointer to it)
    GMDOLL_MSG_APPEARANCE   = 71,  // the appearance word (as the pointer value)
    GMDOLL_MSG_BACKDROP     = 72,  // {r, g, b, a} bytes and a word: non-zero sets it at once
    GMDOLL_MSG_PART_MASK    = 73,  // the composite part mask (as the pointer value)
    GMDOLL_MSG_COMPOSITE    = 74,  // HCompositePlayer to show (null: the doll's own)
    GMDOLL_MSG_COMPOSITE_BASIC = 75,  // the same, and composite flag GMDOLL_COMPOSITE_BASIC
    GMDOLL_MSG_SET_ITEM     = 76,  // u32 {item, slot, dye}
    GMDOLL_MSG_VIEW         = 77,  // u32 {rotation enabled, cursor, camera preset}
    GMDOLL_MSG_ALPHA        = 78,  // float alpha 0..1 (pointer to it)
    GMDOLL_MSG_CAPE         = 79,  // const GuildTabard* (copied), null: none
    GMDOLL_MSG_OVERRIDE_ID  = 80,  // the cape's colours (as the pointer value)
    GMDOLL_MSG_COMPOSITE_FLAGS = 81,  // u32 {clear, set}
    GMDOLL_MSG_PRESET       = 82,  // u32 {preset, keep}
    GMDOLL_MSG_ITEM_MODEL   = 83,  // u32 {item model (< 3803), dye word, colour}
    GMDOLL_MSG_HIGHLIGHT    = 87,  // the highlight flag (as the pointer value): kept in the state
    GMDOLL_MSG_GET_STATE    = 95,  // out GmDollState
};

// Notifications: a mouse press and a mouse focus change on the doll, each
// with the frame message's record.
enum : uint32_t {
    GMDOLL_NOTIFY_MOUSE_DOWN  = 6,
    GMDOLL_NOTIFY_MOUSE_FOCUS = 7,
};

// Composite flags (message 81).
enum : uint32_t {
    GMDOLL_COMPOSITE_BASIC = 0x1,   // the given composite is used unchanged
    GMDOLL_COMPOSITE_HIDE4 = 0x2,   // slot 4 is not worn
    GMDOLL_COMPOSITE_HIDE7 = 0x4,
    GMDOLL_COMPOSITE_HIDE8 = 0x8,
};
// The flags of UiCharModelSetItems for the composite flags.
uint32_t GmDollItemFlags(uint32_t compositeFlags, bool altStance);

// The backdrop: its colour fades to the target at the view's smoothing,
// its position grows by a tenth of the elapsed seconds and wraps at 4096;
// the two textures scroll by position x 0.4 and -position x 0.6.
constexpr float GMDOLL_BACKDROP_WRAP = 4096.0f;
struct GmDollBackdrop {
    float color[4], target[4], velocity[4];   // r, g, b, a in 0..1
    float scroll;
};
GmDollBackdrop GmDollBackdropStart();   // white, not scrolled
void           GmDollBackdropSetColor(GmDollBackdrop* b, const uint8_t rgba[4], bool now);
void           GmDollBackdropStep(GmDollBackdrop* b, float seconds);
void           GmDollBackdropScroll(const GmDollBackdrop& b, float offsets[2]);

constexpr uint32_t GMDOLL_PRESETS     = 14;
constexpr uint32_t GMDOLL_PRESET_NONE = 14;
constexpr uint32_t GMDOLL_SLOTS       = 9;
constexpr float    GMDOLL_DEFAULT_FOV = 0.90757126f;   // 52 degrees
constexpr float    GMDOLL_DISTANCE    = 110.0f;
constexpr float    GMDOLL_FAR         = 250.0f;

// A camera preset: the attachment point it looks at, its vertical offset,
// its field of view (infinite: from the model) and whether the figure turns
// towards the point.
struct GmDollPreset {
    uint32_t point;
    float    offset;
    float    fov;
    float    reserved;
    uint32_t face;
};
// Null for GMDOLL_PRESET_NONE and past the table.
const GmDollPreset* GmDollGetPreset(uint32_t preset);

// The doll's camera: what messages 43, 45, 77 and 82 change and each drawn
// frame smooths.
struct GmDollCamera {
    float    yaw, yawTarget, yawVelocity;
    float    fov, fovTarget, fovVelocity;
    float    blend, blendTarget, blendVelocity;
    float    target[3], targetGoal[3], targetVelocity[3];
    float    zoom;
    float    heightOffset;
    float    focus[3];       // the current preset's focus point
    float    presetFov;      // the current preset's field of view
    uint32_t preset;         // GMDOLL_PRESET_NONE: none
    uint32_t pendingPreset;  // GMDOLL_PRESET_NONE: no request waits
    uint32_t pendingKeep;
    bool     tall;
};
// The start values: yaw pi/2, 52 degrees, target (0, 0, -34), no preset.
GmDollCamera GmDollCameraStart(bool tall);
// zoom = clamp(zoom + 2 x amount, 0, 1); the target moves between the
// default point (0, 0, -h) and the focus, the field of view between 52
// degrees and the preset's.
void         GmDollCameraZoom(GmDollCamera* cam, float amount);
// A preset request with the preset's focus (the attachment point, z already
// lowered by the preset's offset) and field of view: the same preset again
// goes straight to the focus (blend 1); another preset starts its blend at
// 0, but 6 after another preset keeps it unless it is past 0.9. The new
// preset is framed fully (zoom 1); with keep the smoothed values jump to
// their targets.
void         GmDollCameraRequest(GmDollCamera* cam, uint32_t preset, bool keep, const float focus[3], float fov);
// One drawn frame: every smoothed value moves a critically damped step.
void         GmDollCameraStep(GmDollCamera* cam, float seconds);
// The eye for the current values: between 7 degrees above the target and
// level with it plus the preset's height offset, by the blend.
void         GmDollCameraEye(const GmDollCamera& cam, float eye[3]);
// The field of view a preset derives from its point's height.
float        GmDollDerivedFov(float pointZ);

struct GmDollState {
    uint32_t     appearance;
    int32_t      partMask;
    float        alpha;
    float        holdSeconds;
    uint32_t     rotation;
    uint32_t     items[GMDOLL_SLOTS], dyes[GMDOLL_SLOTS];
    bool         hasModel;
    GmDollCamera camera;
    uint32_t     compositeFlags;
    bool         hasCape;
    uint32_t     overrideId;
    bool         highlight;
    bool         givenComposite;
    GmDollBackdrop backdrop;
};

uint32_t GmDollProc(const FrameMsgHdr* hdr, void* param, void* result);
