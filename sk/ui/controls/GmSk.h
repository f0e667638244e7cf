// The skill text helpers every window that shows skills calls (the skill
// bar, the skill lists and cards, the tooltips, the game view's hot keys):
// the text id of a skill's type, its description with the numbers scaled to
// an attribute level, the attribute or title that scales it and the level
// that applies for an agent, its activation time in quarters of a second,
// whether the current mission allows it, and the use of a skill-bar hot key
// on the fitting target. They keep no state: everything comes from the
// constant skill table, the character, mission and preference modules and
// the agent view.
//
// And the skill tooltip: the tip frame a window attaches to a skill with
// FrameSetTooltip (GmTipSkillProc and a TipSkillMsgCreate record): the
// skill's name and cost and timing stats in a header row, the description
// below at the level that applies, and an optional hint line. It keeps the
// description current when the agent's attribute, the skill's title or the
// description preference changes.
//
// Coded-string results live in the calling thread's rotating text buffers:
// show or copy them at once. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"

#include <cstdint>
#include <string>

// --- Text ids and levels ------------------------------------------------------------------------

constexpr uint32_t GM_SK_TEXT_NONE           = 1;   // the empty text; no type line
constexpr uint32_t GM_SK_TEXT_MISSING        = 3;   // stands in for a type without a text
constexpr uint32_t GM_SK_LEVEL_MAX           = 15;  // attribute levels run 0..15
constexpr uint32_t GM_SK_LEVEL_DEFAULT       = 12;  // default description level of an attribute skill
constexpr uint32_t GM_SK_LEVEL_DEFAULT_TITLE = 15;  // and of a title skill
constexpr uint32_t GM_SK_PREF_CONCISE        = 50;  // flag preference: concise descriptions

// --- Type texts ---------------------------------------------------------------------------------

// The text id of the skill's type line (GM_SK_TEXT_NONE: none). Plain clears
// the touch, elite and half-range variants; with full descriptions chosen
// (preference 50 off) the touch and half-range variants are cleared too.
uint32_t GmSkGetTypeTextId(uint32_t skill, bool plain);
// The one-table types (all but 14 and 22) and the attack skills (type 14);
// a missing text is logged and gives GM_SK_TEXT_MISSING.
uint32_t GmSkGetCommonTypeTextId(uint32_t type, uint32_t flags, uint32_t skill);
uint32_t GmSkGetAttackTypeTextId(uint32_t attackCompat, uint32_t comboState, uint32_t flags, uint32_t skill);
// The coded text of the plain type line.
CodedString GmSkGetTypeName(uint32_t skill);

// --- Attribute, level and time ------------------------------------------------------------------

// The attribute's name, or the empty text for a skill of no attribute.
CodedString GmSkGetAttributeName(uint32_t skill);
// The level that scales the skill for the agent (both non-zero): the agent's
// rank in the skill's attribute (0 for none); for a title skill the
// controlled character's title tier, rank x 30 / the title's divisor capped
// at 15 (0 for a hero, a title the character lacks, a rank in tenths or a
// divisor of 0).
uint32_t GmSkGetAttributeLevel(uint32_t skill, uint32_t agent);
// The row's activation time in seconds.
float GmSkGetActivationTime(uint32_t skill);
// A time (at least 0) as whole units and a quarter fraction: quarters round
// to the nearest, ties to even, any positive value at least one quarter.
CodedString GmSkFormatQuarters(float value);

// --- Descriptions -------------------------------------------------------------------------------

// One value of a pair (rank-0 and rank-15 values) at two levels into the
// buffer, emptied first: one number or a range, light green when the value
// grows with the attribute. The result points into the buffer.
CodedString GmSkFormatValueRange(std::wstring* buffer, int32_t rank0, int32_t rank15, uint32_t levelLow,
                                 uint32_t levelHigh);
// The whole description (type line, body with its three values, the
// attribute or title line) over two levels, concise or full.
CodedString GmSkFormatDescription(uint32_t skill, uint32_t levelLow, uint32_t levelHigh, bool concise);
// The default levels' description (0 to 12, a title skill's 0 to 15) in the
// form preference 50 chooses, or in the form given.
CodedString GmSkDescriptionDefault(uint32_t skill);
CodedString GmSkDescriptionDefaultAs(uint32_t skill, bool concise);
// The description at one level in the form preference 50 chooses.
CodedString GmSkDescriptionAtLevel(uint32_t skill, uint32_t level);

// --- Use ----------------------------------------------------------------------------------------

// Whether the current mission allows the skill (0: allowed); the skill
// images are veiled when not.
bool GmSkIsSkillAllowed(uint32_t skill);
// Uses the skill of the controlled agent's hot key (0..7) on the fitting
// target: none for a skill without target, else the manual selection, the
// agent itself, the automatic selection (which becomes the manual one) or
// the manual selection again for the character client to refuse. 0 for an
// empty hot key (nothing sent), else the use request's answer.
uint32_t GmSkUseSkillHotkey(uint32_t agent, uint32_t hotkey);

// --- The skill tooltip --------------------------------------------------------------------------

// Create record (FrameSetTooltip copies it).
struct TipSkillMsgCreate {
    enum : uint32_t {
        FLAG_KEY_HINT            = 0x1,  // a hint line naming the key of key code 208
        FLAG_SHOW_ENABLE_AI_HINT = 0x2,  // the hint line that the hero's skill is off
    };
    uint32_t skillId, flags, powerType, agentId, attributeLevel;
};
static_assert(sizeof(TipSkillMsgCreate) == 20, "TipSkillMsgCreate is five words");
// What the tip's level is: the agent's level for the skill, the default
// levels, or the record's attribute level.
enum : uint32_t {
    TIP_SKILL_POWER_AGENT   = 0,
    TIP_SKILL_POWER_DEFAULT = 1,
    TIP_SKILL_POWER_GIVEN   = 2,
};
// Children: the stats by their stat type (GmCtlSkStat.h), the name and the
// description.
enum : uint32_t {
    TIP_SKILL_CHILD_DESC      = 11,
    TIP_SKILL_CHILD_NAME      = 12,
    TIP_SKILL_CHILD_STAT_TERM = 13,
};
constexpr uint32_t TIP_SKILL_NAME_COLOR = 0xFFFFEAB8, TIP_SKILL_DESC_COLOR = 0xFFF0F0F0;
constexpr uint32_t TIP_SKILL_HINT_KEY_CODE = 208;

uint32_t GmTipSkillProc(const FrameMsgHdr* hdr, void* param, void* result);
// Gives the frame the skill tooltip for the record, or removes its tooltip
// for skill 0.
void GmTipSkillSet(uint32_t frameId, const TipSkillMsgCreate& record);
