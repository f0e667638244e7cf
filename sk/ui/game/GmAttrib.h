// The attributes window ("Attributes" of the game view's floating dialogs):
// the controlled character's doll, name and professions, its experience bar
// with two statistics, and its pages: factions, titles, the account's
// statistics and the attribute list. Also the attribute list on its own (one
// row per attribute of an agent, with the rank buttons that lower and raise
// it), which the skill deck builder will host as well.
//
// The window only reads the character client; the title check box and the
// rank buttons send the only requests. The page shown last is kept for the
// process. Values from the server (experience, title records, attribute
// entries) are taken as they come: the rules below clamp what lies outside
// its bounds rather than assert. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/char/CharCliTypes.h"

#include <cstdint>

// Children of the window.
enum : uint32_t {
    GM_ATTRIB_CHILD_EXPERIENCE  = 0,
    GM_ATTRIB_CHILD_DOLL        = 1,
    GM_ATTRIB_CHILD_PAGES       = 2,
    GM_ATTRIB_CHILD_NAME        = 3,
    GM_ATTRIB_CHILD_PROFESSIONS = 4,
};
// Children of the experience header.
enum : uint32_t {
    GM_ATTRIB_EXP_CHILD_BAR    = 0,
    GM_ATTRIB_EXP_CHILD_STAT9  = 1,
    GM_ATTRIB_EXP_CHILD_STAT13 = 2,
};
// Page codes of the window's page control.
enum : int32_t {
    GM_ATTRIB_PAGE_STATS      = 0,
    GM_ATTRIB_PAGE_FACTIONS   = 1,
    GM_ATTRIB_PAGE_TITLES     = 2,
    GM_ATTRIB_PAGE_ATTRIBUTES = 3,
};
// Children of the account statistics page: the account line, shown while
// the account name record holds a name, the account's note (text
// GM_ATTRIB_TEXT_NOTE, shown while the string file holds it: looked at again
// when a hero is added, the unlocks change or map GM_ATTRIB_NOTE_MAP is
// unlocked), the section's title and its row.
constexpr uint32_t GM_ATTRIB_TEXT_NOTE = 59946, GM_ATTRIB_NOTE_MAP = 549;
enum : uint32_t {
    GM_ATTRIB_STATS_CHILD_ACCOUNT = 1,
    GM_ATTRIB_STATS_CHILD_NOTE    = 2,
    GM_ATTRIB_STATS_CHILD_SECTION = 4,
    GM_ATTRIB_STATS_CHILD_ROW     = 5,
};
// The pages' list of entries (inside their scroll view, child 0).
constexpr uint32_t GM_ATTRIB_PAGE_CHILD_VIEW = 0;

// Children of a faction entry and of a title entry.
enum : uint32_t {
    GM_ATTRIB_FACTION_CHILD_DIVIDER = 0,
    GM_ATTRIB_FACTION_CHILD_ICON    = 1,
    GM_ATTRIB_FACTION_CHILD_BAR     = 2,
    GM_ATTRIB_FACTION_CHILD_NAME    = 3,
    GM_ATTRIB_TITLE_CHILD_CHECK     = 0,
    GM_ATTRIB_TITLE_CHILD_DIVIDER   = 1,
    GM_ATTRIB_TITLE_CHILD_BAR       = 2,
    GM_ATTRIB_TITLE_CHILD_TIER      = 3,
};
// Children of an attribute row; the rank button's inner button.
enum : uint32_t {
    GM_ATTRIB_ROW_CHILD_DEC   = 0,
    GM_ATTRIB_ROW_CHILD_INC   = 1,
    GM_ATTRIB_ROW_CHILD_LEVEL = 2,
    GM_ATTRIB_ROW_CHILD_NAME  = 3,
    GM_ATTRIB_BTN_CHILD_INNER = 0,
    GM_ATTRIB_LEVEL_CHILD_TEXT = 0,
};
// Class messages.
enum : uint32_t {
    GM_ATTRIB_LIST_MSG_SET_AGENT = 70,  // agent id (0 none): rebuilds on a change
    GM_ATTRIB_ENTRY_MSG_SET_FLAGS = 70, // GM_ATTRIB_ENTRY_FIRST | GM_ATTRIB_ENTRY_LAST
};
enum : uint32_t {
    GM_ATTRIB_ENTRY_FIRST = 1,  // the first shown entry of its page
    GM_ATTRIB_ENTRY_LAST  = 2,  // the last shown entry
};
// A title entry tells its page that it changed (the page sorts it again).
constexpr uint32_t GM_ATTRIB_TITLE_NOTIFY_CHANGED = 6;

constexpr uint32_t GM_ATTRIB_FACTIONS = 4;
// The faction icons (32 x 32 each).
constexpr uint32_t GM_ATTRIB_ART_FACTION_ICONS[GM_ATTRIB_FACTIONS] = {191406, 191408, 191412, 369945};

// Colours of the rank display against the base rank.
constexpr uint32_t GM_ATTRIB_RANK_BELOW = 0xffe65046, GM_ATTRIB_RANK_ABOVE = 0xff4bb3f6,
                   GM_ATTRIB_RANK_EQUAL = 0xfff0f0f0;

// --- The rules ------------------------------------------------------------------------------

// A bar: its maximum and value.
struct GmAttribBar {
    uint32_t max, value;
};
// The experience bar of the level [start, term): experience outside it is
// clamped into it (a server's value the bounds do not hold shows the nearer
// end); the last level (term (unsigned)-1) and an empty level are full, 1 of 1.
GmAttribBar GmAttribExperienceBar(uint32_t experience, uint32_t start, uint32_t term);

// A rank button's state: shown, enabled and the number on it.
struct GmAttribBtnState {
    bool     shown, enabled;
    uint32_t label;
};
// Lowering: shown above rank 0, enabled in an outpost (map kind 0) or while
// the player is PvP-flagged; labelled with the refund.
GmAttribBtnState GmAttribDecreaseState(const CharClient::AttribEntry& entry, uint32_t mapKind, bool pvpFlagged);
// Raising: shown while there is a next rank, enabled when the points cover
// it unless the mission's flags hold GM_ATTRIB_MISSION_NO_RAISE outside an
// outpost; labelled with the cost.
constexpr uint32_t GM_ATTRIB_MISSION_NO_RAISE = 0x40000;
GmAttribBtnState GmAttribIncreaseState(const CharClient::AttribEntry& entry, int32_t points, uint32_t mapKind,
                                       uint32_t missionFlags);
// How a rank button draws: the image of the art (its image index x 4 + the
// state: 3 disabled, 2 pushed, 1 under the mouse or with the key focus, 0),
// the label's colour (grey disabled, light with the mouse or key focus) and
// its nudge (x, y; y up) inside the 32 x 32 box: lowering (-1, 0), raising
// (-2, 0) or (-3, 0) pushed; one up under the mouse; disabled one more up,
// the raising label one more left.
constexpr uint32_t GM_ATTRIB_BTN_IMAGE_DEC = 0, GM_ATTRIB_BTN_IMAGE_INC = 1;
constexpr uint32_t GM_ATTRIB_ART_RANK_BUTTONS = 109042;  // 8 images of 32 x 32 on 128 x 64
struct GmAttribBtnLook {
    uint32_t image, color;
    float    dx, dy;
};
GmAttribBtnLook GmAttribBtnLookFor(uint32_t imageIndex, bool enabled, bool pushed, bool hovered, bool keyFocus);
// The rank display's number (a negative rank reads 0) and colour.
uint32_t GmAttribRankShown(const CharClient::AttribEntry& entry);
uint32_t GmAttribRankColor(const CharClient::AttribEntry& entry);

// Factions 0, 1 and 3 show on maps of mission kind 2 or once any of their
// totals earned (statistics 2, 4, 6) is not 0; faction 2 always.
bool GmAttribFactionsShown(uint32_t missionKind, uint32_t total0, uint32_t total1, uint32_t total3);

// A title as the window reads its record's words.
struct GmAttribTitle {
    uint32_t flags, points, tier, tierStart, nextTier, nextPoints, displayTier;
    uint32_t rank;  // the current tier's rank number (0: none)
};
constexpr uint32_t GM_ATTRIB_TITLE_LAST_TIER = 0xffffffffu;  // nextPoints at the last tier
GmAttribTitle GmAttribTitleRead(const CharClient::Title& record, const CharClient::TitleTier* tier);
// The title's progress bar: bit 0 of the flags counts on a scale of 1000;
// else the last tier is full (1 of 1); else the points since the tier began
// of the points the next tier needs (clamped, never wrapping).
GmAttribBar GmAttribTitleBar(const GmAttribTitle& title);
// Whether title a goes after title b: titles at their last tier first, then
// by the key (2 without a rank number, else flags bit 0), higher ranks
// first, the further progress first.
bool GmAttribTitleAfter(const GmAttribTitle& a, const GmAttribTitle& b);

// --- The windows -----------------------------------------------------------------------------

uint32_t GmAttribFrameProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmAttribExpHeaderProc(const FrameMsgHdr* hdr, void* param, void* result);
// Statistic 9 or 13 (create parameter: a pointer to the u32) with its label.
uint32_t GmAttribCharStatProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmAttribStatsPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmAttribFactionsPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmAttribTitlesPageProc(const FrameMsgHdr* hdr, void* param, void* result);
// Entries (create parameter: a pointer to the u32 faction or title index).
uint32_t GmAttribFactionEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmAttribTitleEntryProc(const FrameMsgHdr* hdr, void* param, void* result);

// The attribute list: no agent until GM_ATTRIB_LIST_MSG_SET_AGENT. With
// frame style GM_ATTRIB_LIST_STYLE_BARE the host draws the border.
constexpr uint32_t GM_ATTRIB_LIST_STYLE_BARE = 0x1000;
uint32_t GmAttribListProc(const FrameMsgHdr* hdr, void* param, void* result);
// A row and its parts (create parameter: a GmAttribRef).
struct GmAttribRef {
    uint32_t agent, attribute;
};
uint32_t GmAttribListItemProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmAttribBtnDecProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmAttribBtnIncProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmAttribLevelProc(const FrameMsgHdr* hdr, void* param, void* result);

// The page the window opens on (the one shown when it last closed; the
// factions page at first).
int32_t GmAttribPageLast();
void    GmAttribPageLastResetForTest();
