// The skill image's effects: the small frame classes the skill image
// (GmCtlSkillImage.h) creates as its children to lay marks, fills and
// animations over a skill icon, and the capture animation. Only the skill
// image creates them; their procedures, class messages and timing rules are
// here for it and for the tests.
//
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"

#include <cstdint>

// The plain overlays, the veil, the idle overlay and the download
// placeholder: each draws one image of its own art over the frame.
uint32_t GmCtlSkillOverlay0Proc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillOverlay5Proc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillOverlay8Proc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillOverlay10Proc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillOverlay14Proc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillIdleProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillNotAllowedProc(const FrameMsgHdr* hdr, void* param, void* result);
// Create parameter: the pending file id (uintptr_t, non-zero).
uint32_t GmCtlSkillDownloadProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillAnimatedProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillChargeProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillDurationProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillHotKeyProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillRechargeProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillRequirementsProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillCaptureProc(const FrameMsgHdr* hdr, void* param, void* result);

// Class messages of the effects.
enum : uint32_t {
    GM_CTL_SKILL_CHARGE_MSG_SET_FILL         = 70,  // const float* fill, clamped to 0..1
    GM_CTL_SKILL_CHARGE_MSG_SET_TIMER        = 71,  // const float* seconds
    GM_CTL_SKILL_DURATION_MSG_SET_COLOR      = 70,  // const uint32_t* ARGB
    GM_CTL_SKILL_DURATION_MSG_SET_TIME       = 71,  // const GmCtlSkillImageTime*
    GM_CTL_SKILL_HOTKEY_MSG_SET_KEY          = 70,  // key <= CONST_KEYS
    GM_CTL_SKILL_RECHARGE_MSG_SET_TIME       = 70,  // const GmCtlSkillImageTime*
    GM_CTL_SKILL_REQUIREMENTS_MSG_GET_FAILED = 70,  // out uint32_t: the failed mark shows
    GM_CTL_SKILL_REQUIREMENTS_MSG_SET_MARKS  = 71,  // const GmCtlSkillImageMarks*, out uint32_t: changed
};
// The recharge clock's notification to the image: its time is over.
constexpr uint32_t GM_CTL_SKILL_RECHARGE_NOTIFY_DONE = 6;

// Sets a model built over the unit square to span the rectangle (its
// transform 0).
void GmCtlSkillPlaceUnitModel(HGrModel model, const FrameRect& rect);

// Timing and placement rules, shared with the tests.
//
// The charge fill's timer: remaining seconds, the threshold of the next
// flash toggle and the flash state.
struct GmCtlSkillChargeTimer {
    float remaining, threshold;
    bool  flash;
};
// A new timer of seconds (negative is 0): the flashing starts at min(s, 4).
GmCtlSkillChargeTimer GmCtlSkillChargeTimerStart(float seconds);
// Advances by elapsed seconds; true when what is drawn changed.
bool GmCtlSkillChargeTimerStep(GmCtlSkillChargeTimer* timer, float elapsed);

// The 16-frame animation: frame and clock; true when the frame moved.
bool GmCtlSkillAnimationStep(uint32_t* frame, float* clock, float elapsed);

// The duration bar's value, speed and flash for message 71 from the bar's
// value c and maximum m.
struct GmCtlSkillDurationSet {
    uint32_t target;
    float    speed;
    bool     flash;
};
GmCtlSkillDurationSet GmCtlSkillDurationTarget(uint32_t current, uint32_t maximum, float remaining, float total);
// The bar's rectangle inside an image of width x height at interface scale
// s: {x, y, width} (its height is its own).
struct GmCtlSkillDurationPlace {
    float x, y, width;
};
GmCtlSkillDurationPlace GmCtlSkillDurationPlacement(float width, float height, float scale);

// The capture animation at t seconds: the opacity byte of its colour and
// each group's scale factor and angle.
struct GmCtlSkillCaptureFrame {
    uint8_t opacity;
    float   scale[3], angle[3];
};
GmCtlSkillCaptureFrame GmCtlSkillCaptureAt(float t);
constexpr float        GM_CTL_SKILL_CAPTURE_SECONDS = 3.0f;

// The requirement indicator's image of each mark kind; -1 for none.
int32_t GmCtlSkillProvidedComboImage(uint32_t kind);
int32_t GmCtlSkillRequiredComboImage(uint32_t kind);
int32_t GmCtlSkillWeaponImage(uint32_t type);
