// What every party window shares: the roster's selection record, the hero
// key, counts and sizes of a party, the party-search categories, the map
// tests of the current mission, the membership messages the party windows
// follow, the name of a team's party, and the name label inside every party
// entry. Party id 0 is the player's own party everywhere. Game thread.
//
// The current mission's client data columns the party windows read are
// MISSION_CLIENT_DATA_MIN_PARTY, _MAX_PARTY and _MAX_PLAYERS (below).
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"

#include <cstdint>

// The roster's selection record (three words, in this order), exchanged
// between the roster and its entries.
enum : uint32_t {
    MEMBER_TYPE_NONE       = 0,
    MEMBER_TYPE_HENCHMAN   = 2,
    MEMBER_TYPE_HERO       = 3,
    MEMBER_TYPE_INVITE_IN  = 4,
    MEMBER_TYPE_INVITE_OUT = 5,
    MEMBER_TYPE_PLAYER     = 9,
    MEMBER_TYPES           = 10,
};
struct PtSelection {
    uint32_t memberType;
    uint32_t active;   // 1 selected, 0 asks to be deselected
    uint32_t id;       // agent, hero key, party or player id by type
};
static_assert(sizeof(PtSelection) == 12, "three words");

// Client data columns of a mission (ConstMissionGetClientData): the
// smallest party that starts without a question, the largest party and the
// most players.
constexpr uint32_t MISSION_CLIENT_DATA_MIN_PARTY   = 5;
constexpr uint32_t MISSION_CLIENT_DATA_MAX_PARTY   = 7;
constexpr uint32_t MISSION_CLIENT_DATA_MAX_PLAYERS = 9;
constexpr uint32_t PT_CATEGORY_END = 5;

// The coded name of the party's leader (player entry 0, which must exist).
CodedString PtUtilGetLeaderName(uint32_t party);
// Players + heroes + henchmen + the fourth count; the size leaves out the
// henchmen.
uint32_t PtUtilGetMemberCount(uint32_t party);
uint32_t PtUtilGetPartySize(uint32_t party);
// The current mission's largest party (0 without a mission).
uint32_t PtUtilGetMissionPartySize();
// Party-search categories in display order 1, 2, 0, 4, 3 (PT_CATEGORY_END
// past it), a category's position (-1: none) and its text id (100298 for
// none).
uint32_t PtUtilGetCategoryByIndex(uint32_t index);
int32_t  PtUtilGetCategoryPosition(uint32_t category);
uint32_t PtUtilGetCategoryText(uint32_t category);
// The current mission's client data row (null: none), its region type and
// flag word (0 without a row). A test may put a row of its own in place of
// the mission client's (null: the mission client's again).
const uint32_t* PtUtilGetMissionRow();
void            PtUtilSetMissionRowForTest(const uint32_t* row);
uint32_t        PtUtilGetRegionType();
uint32_t        PtUtilGetMissionFlags();
// Region type 4 or 15 in an outpost.
bool     PtUtilIsBattleOutpost();
// The membership messages: 0x10000119-0x1000011D, 0x10000121, 0x10000126
// and 0x10000130; the frame registers for all eight.
bool     PtUtilIsMemberMsg(uint32_t msgId);
void     PtUtilRegisterMemberMsgs(uint32_t frameId);
// player << 16 | hero agent; both must be below 0xFFFF (asserted: callers
// check what a server sent with PtUtilCanMakeHeroKey first). Either output
// of the split may be null.
bool     PtUtilCanMakeHeroKey(uint32_t player, uint32_t heroAgent);
uint32_t PtUtilMakeHeroKey(uint32_t player, uint32_t heroAgent);
void     PtUtilSplitHeroKey(uint32_t key, uint32_t* player, uint32_t* heroAgent);
// Whether the agent may be invited into the own party: a player's agent
// (its player id into *player, may be null; 0 for another agent) when the
// player is neither in the own party nor in an invited one; another agent
// when its character record is flagged and it is not an own henchman.
bool     PtUtilIsInvitable(uint32_t agent, uint32_t* player);
// Mission flag bit 19 is clear.
bool     PtUtilCanFormParty();
// Bit (region type) of 0x9BF3 is set and mission flag 0x1000000 clear.
bool     PtUtilHasEnterButton();
bool     PtUtilIsRegion2();
// The coded name of a party of the current game: the mission client's,
// with its rating (text 2655) when it has one; null when the game names
// no such party.
CodedString PtUtilGetTeamPartyName(uint32_t party);

// A child that does not exist is neither shown nor enabled.
bool     PtUtilIsShown(uint32_t frameId);
bool     PtUtilIsEnabled(uint32_t frameId);

// The parts of a party panel, stacked: the summed measured heights at
// `width` of the shown children `codes` of `parent`, and the placing of
// those children from `top` downward (the frame's y axis points up), each at
// its measured height and raised by `raise`.
float PtUtilStackHeight(uint32_t parent, const uint32_t* codes, uint32_t count, float width);
void  PtUtilStack(uint32_t parent, const uint32_t* codes, uint32_t count, float width, float top, float raise);
template <uint32_t N>
float PtUtilStackHeight(uint32_t parent, const uint32_t (&codes)[N], float width) {
    return PtUtilStackHeight(parent, codes, N, width);
}
template <uint32_t N>
void PtUtilStack(uint32_t parent, const uint32_t (&codes)[N], float width, float top, float raise) {
    PtUtilStack(parent, codes, N, width, top, raise);
}
// The party windows' yes/no question: child `code` of the parent (an old one
// with that code goes first), a game message box with the coded text and
// the buttons Yes (its notification DLG_MSG_NOTIFY_BUTTON6) and No; 0 when
// it could not be made.
uint32_t PtUtilShowQuestion(uint32_t parent, uint32_t code, CodedString text);

// The name label of a party entry: an agent status label (class messages
// 70 agent, 71 active, 72 player, 73 selected) whose measured height gains
// 4 above scale 1, snapped to a pixel. Its styles for an entry frame:
// 0x468000, 0x469000 with the entry's style 0x1000, +0x100000 with 0x2000,
// +0x200000 with 0x4000.
uint32_t PtEntryNameStyles(uint32_t entryFrameId);
uint32_t PtEntryNameProc(const FrameMsgHdr* hdr, void* param, void* result);
