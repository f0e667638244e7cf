// The effects window: a grid of square icons for the effects that lie on
// one agent (its buffs, one icon per skill, with a countdown) or, in upkeep
// mode, the effects the agent keeps up on others, beside three special
// icons: the mission mode (skill 1912), the counter and the morale icon.
// New icons are sorted into fixed groups (by kind, skill icons by their
// skill's type), pop in through an effect floater, blink before they run
// out and answer clicks: select the caster or the target, drop a kept-up
// effect, announce the effect to the party.
//
// The game view makes two of them: "Effects" (child 75, style
// GM_EFFECT_STYLE_HUD) and "SkillUpkeep" (child 103, HUD | UPKEEP), and
// gives both the controlled agent with GM_EFFECT_MSG_SET_AGENT; the pet and
// agent commanders make theirs with GM_EFFECT_STYLE_COMMANDER (| UPKEEP).
//
// Skill and buff ids come from the server: a skill off the skill table or a
// buff id beyond the icons' code space makes no icon and one log line.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Window styles.
enum : uint32_t {
    GM_EFFECT_STYLE_HUD       = 0x1000,  // measures as the size it is given; a smaller pop
    GM_EFFECT_STYLE_UPKEEP    = 0x2000,  // the effects the agent keeps up on others
    GM_EFFECT_STYLE_COMMANDER = 0x4100,  // a commander's window: icons of style 0x1300
};
// Class messages: the agent (u32 by value, 0 none) and the icons' edge
// (const float*, 52 at creation).
enum : uint32_t {
    GM_EFFECT_MSG_SET_AGENT     = 70,
    GM_EFFECT_MSG_SET_ICON_SIZE = 71,
};
constexpr float GM_EFFECT_ICON_SIZE = 52.0f;

// Child codes of the icons.
enum : uint32_t {
    GM_EFFECT_CODE_MODE         = 1,
    GM_EFFECT_CODE_COUNTER      = 2,
    GM_EFFECT_CODE_MORALE       = 3,
    GM_EFFECT_CODE_SKILL_FIRST  = 4,          // + skill id
    GM_EFFECT_CODE_UPKEEP_FIRST = 0x1000004,  // + buff id
    GM_EFFECT_CODE_UPKEEP_TERM  = 0x2000004,  // from here on: no effect icon
    GM_EFFECT_ID_LIMIT          = 0x1000000,  // skill and buff ids stay below
};
constexpr uint32_t GM_EFFECT_SKILL_MODE = 1912;  // its buff shows as the mode icon
constexpr uint32_t GM_EFFECT_GROUP_NEW  = 14;    // an icon not sorted yet, or of an unknown type

uint32_t GmEffectProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- The rules, shared with the tests ---------------------------------------------------------

// The sort group (0..13) of an icon's code; a skill of a type outside 1..29
// logs and stays GM_EFFECT_GROUP_NEW.
uint32_t GmEffectSortGroup(uint32_t code);
// The first blink time of a countdown of t seconds and the step after a
// blink at time b: t - clamp(t / 5, 2, 4) (not before 0) and
// clamp((t - b) / 8, 0.0625, 0.333).
float GmEffectBlinkStart(float t);
float GmEffectBlinkStep(float t, float blinkAt);
// The opacity of a blinking image after the toggle and at the end.
constexpr float GM_EFFECT_BLINK_DIM = 0.25f;

// The grid of a window of w x h with icons of edge size and the quadrant
// flags: icon i's bottom-left corner, and the size a measure answers for n
// icons (windows of style HUD answer w x h themselves).
enum : uint32_t {
    GM_EFFECT_QUAD_RIGHT = 0x1,  // the window's centre at or right of the root's middle
    GM_EFFECT_QUAD_LOW   = 0x2,  // in the lower half
    GM_EFFECT_QUAD_TALL  = 0x4,  // narrower than tall
};
struct GmEffectGrid {
    float    edge;
    uint32_t cols, rows;
};
GmEffectGrid GmEffectGridFor(float width, float height, float iconSize);
FramePoint   GmEffectIconAt(const GmEffectGrid& grid, float width, float height, uint32_t flags, uint32_t index);
FrameSize    GmEffectMeasure(float width, float height, float iconSize, uint32_t count);
// An icon's tooltip anchor and placement under the quadrant flags.
struct GmEffectTipPlace {
    uint32_t anchor, placement;
};
GmEffectTipPlace GmEffectTooltipPlacement(uint32_t flags);

// The mission mode of a mission (its client data and the character
// client's second-mode bits): whether it can be completed, whether it is,
// whether it uses medals and whether it counts (flag 0x10000000).
struct GmEffectModeState {
    bool completable, complete, medals, counted;
};
GmEffectModeState GmEffectGetMissionModeState(uint32_t mission);

// --- Test hooks ---------------------------------------------------------------------------------

// The icon of a code and its skill icon state: the level shown, the buffs
// listed and the countdown (false for a frame that is no skill icon).
struct GmEffectSkillIconState {
    uint32_t level, buffs;
    float    duration, elapsed, nextBlink;
    bool     counting;
};
bool GmEffectSkillIconGetState(uint32_t icon, GmEffectSkillIconState* out);
