// The skill stat control: one figure of a skill (a cost, the casting time,
// the recharge, ...) as its value beside a small icon, with a tooltip that
// names the figure. The skill card and the entries of the skill lists build
// their stat rows from it. A skill past the skill table shows the empty
// skill's figures. The same source holds the edit field that drops the
// keyboard focus. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/GmCtlSkListSort.h"

#include <cstdint>

constexpr uint32_t GM_CTL_SKILL_STAT_TYPES = 10;
enum : uint32_t {
    GM_CTL_SKILL_STAT_NONE        = 0,
    GM_CTL_SKILL_STAT_ADRENALINE  = 1,  // strikes: adrenaline / 25 rounded up
    GM_CTL_SKILL_STAT_FIVE        = 2,  // the number 5 inside text 858
    GM_CTL_SKILL_STAT_ENERGY      = 3,
    GM_CTL_SKILL_STAT_SACRIFICE   = 4,  // health sacrifice inside text 858
    GM_CTL_SKILL_STAT_ACTIVATION  = 5,  // in quarter seconds
    GM_CTL_SKILL_STAT_RECHARGE    = 6,
    GM_CTL_SKILL_STAT_UPKEEP      = 7,
    GM_CTL_SKILL_STAT_NONE2       = 8,
    GM_CTL_SKILL_STAT_SPECIAL     = 9,  // the special cost byte, even when 0
};
// Create parameter (required).
struct GmCtlSkillStatCreate {
    uint32_t skillId, kind;
};

uint32_t GmCtlSkillStatProc(const FrameMsgHdr* hdr, void* param, void* result);

// The game edit field (UiCtlEditFieldProc) that gives up the keyboard focus
// when its editing is confirmed or cancelled (its own notifications 9, 10
// and 11), unless its class flags keep it: 0x1 for 9, 0x2 for 10, 0x4 for 11.
uint32_t GmCtlEditDropFocusProc(const FrameMsgHdr* hdr, void* param, void* result);

// The value text of a figure (thread text buffer) and the text id and icon
// of its tooltip; kinds below GM_CTL_SKILL_STAT_TYPES (asserted).
CodedString GmCtlSkillStatValue(uint32_t skill, uint32_t kind);
uint32_t    GmCtlSkillStatTipText(uint32_t kind);
uint32_t    GmCtlSkillStatIcon(uint32_t kind);
// The stat row of a card or list entry: the kinds of its cost, activation,
// recharge and upkeep columns (GM_CTL_SKILL_STAT_TYPES for none). A row
// with energy and adrenaline, or upkeep and sacrifice, together is a fault
// of the skill table (asserted).
void        GmCtlSkillStatRow(const SkillListFacts& facts, uint32_t kinds[4]);
