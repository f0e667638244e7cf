// The damage monitor (the game view's child 14, "DamageMonitor"): the
// skills that just damaged the controlled character, one entry per skill
// with its icon, name and hit count, in a frame list. A repeated hit of a
// skill adds to its entry; a new skill takes a free entry, else a new one
// while the window's height holds it, else the oldest. An entry fades out
// GM_DMG_ENTRY_STAY seconds after its last hit (its age runs on the render
// broadcast's seconds) and is then free, unless the mouse is over its icon
// or the character lies dead (while not observing). The icon opens the
// skill's tooltip at the default levels, away from the screen's edge. A hit
// that finds no entry to take (a window too small for one) is dropped.
// Neither the window nor its list takes the mouse; the icons do.
//
// The hits come from the agent view as UI_MSG_SKILL_DAMAGE_TAKEN
// {amount, skill}; the skill is the server's: 0 is ignored and one off the
// skill table is logged and dropped. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// UI_MSG_SKILL_DAMAGE_TAKEN's record, also an entry's create parameter and
// the record of its messages 72 and 74.
struct GmDmgMonitorHit {
    uint32_t amount, skill;
};
static_assert(sizeof(GmDmgMonitorHit) == 8, "damage record");

// The window's child: the list of entries, each of child code 0, 1, ... in
// the order they were made.
constexpr uint32_t GM_DMG_MONITOR_CHILD_LIST = 0;
// An entry's children.
enum : uint32_t {
    GM_DMG_ENTRY_CHILD_ICON  = 0,
    GM_DMG_ENTRY_CHILD_NAME  = 1,
    GM_DMG_ENTRY_CHILD_COUNT = 2,
};
// An entry's class messages.
enum : uint32_t {
    GM_DMG_ENTRY_MSG_RESET   = 70,  // count 1, count text hidden
    GM_DMG_ENTRY_MSG_GET_AGE = 71,  // out float seconds since the last set
    GM_DMG_ENTRY_MSG_GET_HIT = 72,  // out GmDmgMonitorHit {sum, skill}; skill 0: free
    GM_DMG_ENTRY_MSG_ADD_HIT = 73,  // count + 1, shown
    GM_DMG_ENTRY_MSG_SET     = 74,  // const GmDmgMonitorHit* {sum, skill}
    GM_DMG_ENTRY_MSG_GET_COUNT = 75,  // out u32 hits
};
// Seconds an entry stays after its last hit, and its fades.
constexpr float GM_DMG_ENTRY_STAY = 4.75f;
constexpr float GM_DMG_ENTRY_FADE = 0.25f;
// Texts: the window's title and the count ("x3").
constexpr uint32_t GM_DMG_TEXT_TITLE = 51742, GM_DMG_TEXT_COUNT = 55319;

uint32_t GmDmgMonitorProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmDmgMonitorEntryProc(const FrameMsgHdr* hdr, void* param, void* result);

// An entry's height for a line height: half a line and the 32 of its icon.
float GmDmgMonitorEntryHeight(float lineHeight);
