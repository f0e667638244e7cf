// The automated tournament window's parts over the mission client's
// tournaments: the detail panel that shows one tournament and the text
// builders the window's pages share. A record the mission client should
// never hand over (a type above 1, a period above 5, a ticket type out of
// its table) shows text ATN_TEXT_UNKNOWN in that line with one log line.
// Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/mission/MissionCli.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t ATN_TEXT_UNKNOWN     = 3;
constexpr uint32_t ATN_TEXT_NO_DESCRIPTION = 100298;

// The stage of a tournament: 0 before its first round (period 1), 1 at
// round 0, 3 when the current round has reached the round count, else 2.
enum : uint32_t { ATN_STAGE_WAITING = 0, ATN_STAGE_OPENING = 1, ATN_STAGE_RUNNING = 2, ATN_STAGE_FINAL = 3 };
uint32_t AtnTournamentGetStage(const MissionCliTournament& tourn);

// Coded texts (owned by the caller): the title (name and start date), the
// month's schedule (a tournament of type 1 reads its maps from the end
// time's month), the party size rule, the period line and the status line.
std::wstring AtnTournamentFormatTitle(const MissionCliTournament& tourn);
std::wstring AtnTournamentFormatSchedule(const MissionCliTournament& tourn);
std::wstring AtnTournamentFormatSizeRule(const MissionCliTournament& tourn);
std::wstring AtnTournamentFormatPeriod(const MissionCliTournament& tourn);
std::wstring AtnTournamentFormatStatus(const MissionCliTournament& tourn);

// The detail panel: class message ATN_DETAIL_MSG_SET {u32 tournament id}
// chooses the tournament, ATN_DETAIL_MSG_REFRESH (no parameter) rewrites
// the children from its record (nothing for none; a tournament that is no
// longer listed shows the unknown text as its title, logged).
enum : uint32_t {
    ATN_DETAIL_MSG_REFRESH = 70,
    ATN_DETAIL_MSG_SET     = 71,
};
enum : uint32_t {
    ATN_DETAIL_CHILD_SCHEDULE = 0,
    ATN_DETAIL_CHILD_EXTRA    = 1,
    ATN_DETAIL_CHILD_TICKET   = 2,
    ATN_DETAIL_CHILD_TITLE    = 3,
    ATN_DETAIL_CHILD_SIZES    = 4,
    ATN_DETAIL_CHILD_PERIOD   = 5,
};
uint32_t AtnTournamentDetailProc(const FrameMsgHdr* hdr, void* param, void* result);

// One party of a tournament instance, as the parties page reads it:
// opponent is the index of the opposing party in the same instance (-1
// none), counters[0] and counters[1] the first and second group of six,
// seed 0 for none, position the 1-based arrival order (0 none), state 1..13.
struct AtnParty {
    std::wstring name, tag;
    int32_t      opponent = -1;
    uint32_t     counters[2][6] = {};
    uint32_t     seed = 0, active = 0, position = 0, state = 0;
};
constexpr uint32_t ATN_PARTY_STATE_OUT = 5;   // two parties both out are no pair

// The parties page's rows: a category kind (0 plain, 1 the active
// parties, 2 all parties), the stage, the row style (0 and 1 the first and
// second row of an even pair, 2 and 3 of an odd pair, 4 unpaired) and the
// party (an element of the vector the rows were built from).
enum : uint32_t { ATN_ROW_EVEN_FIRST = 0, ATN_ROW_ODD_FIRST = 2, ATN_ROW_UNPAIRED = 4 };
struct AtnPartyRow {
    uint32_t        kind, stage, style;
    const AtnParty* party;
};
// The rows of an instance's parties by stage and sort (0 by match: paired
// with their opponents; 1 plain): stage 0 one plain list of kind 0; stage 1
// kind 1; stage 2 kind 1, then all parties plain in kind 2; stage 3 kind 2.
// Kind 1 leaves out the inactive parties. Two parties pair only when each
// names the other and not both are out; an opponent index that names no
// other party of the instance leaves the party unpaired with a log line.
std::vector<AtnPartyRow> AtnPartyListRows(const std::vector<AtnParty>& parties, uint32_t stage, uint32_t sort);

// What a party's row shows (coded texts owned by the caller): the name
// (with its tag, then its seed, or marked at a stage past 0), and past stage
// 0 the position, the record of wins and losses, the score and the state's
// text (empty for a state without one); the counters are the second group
// in a kind 1 category, else the first. Party names and tags are literal.
struct AtnRowTexts {
    std::wstring name, position, record, score, state;
    uint32_t     color;
    bool         details;   // false at stage 0: codes 1-4 hidden
};
AtnRowTexts AtnPartyRowTexts(const AtnPartyRow& row);

// A party's row: class message ATN_ROW_MSG_SET {const AtnPartyRow*} writes
// it. Children: code 0 the name, 1 position, 2 record, 3 score, 4 state.
enum : uint32_t { ATN_ROW_MSG_SET = 70 };
enum : uint32_t {
    ATN_ROW_CHILD_NAME     = 0,
    ATN_ROW_CHILD_POSITION = 1,
    ATN_ROW_CHILD_RECORD   = 2,
    ATN_ROW_CHILD_SCORE    = 3,
    ATN_ROW_CHILD_STATE    = 4,
};
constexpr uint32_t ATN_ROW_COLOR = 0xFFF0F0F0, ATN_ROW_COLOR_GREY = 0xFFA0A0A0;
uint32_t AtnPartyRowProc(const FrameMsgHdr* hdr, void* param, void* result);

// A category of the parties page: a group header over its rows.
// ATN_CATEGORY_MSG_ADD {const AtnPartyRow*} adds a row (the row copies what
// it shows), ATN_CATEGORY_MSG_CLEAR drops them, ATN_CATEGORY_MSG_SET
// {u32 kind, u32 stage} titles it: kind 0 has no header and always shows
// its rows; kinds 1 and 2 open or close with the flag preferences below.
enum : uint32_t { ATN_CATEGORY_MSG_ADD = 70, ATN_CATEGORY_MSG_CLEAR = 72, ATN_CATEGORY_MSG_SET = 73 };
enum : uint32_t { ATN_CATEGORY_CHILD_HEADER = 0, ATN_CATEGORY_CHILD_ROWS = 1 };
constexpr uint32_t ATN_PREF_FLAG_COLLAPSE_ACTIVE = 0, ATN_PREF_FLAG_COLLAPSE_ALL = 1;
struct AtnCategorySet {
    uint32_t kind, stage;
};
// The header's title of a kind at a stage (0 for kind 0).
uint32_t AtnCategoryTitleText(uint32_t kind, uint32_t stage);
uint32_t AtnPartyCategoryProc(const FrameMsgHdr* hdr, void* param, void* result);

// The column header of the parties page's list: group header decoration
// (code 0), then position, record (titled by the tournament type: class
// message ATN_HEADER_MSG_SET_TYPE {u32 type}), score, state and a last
// column, each with its tooltip.
enum : uint32_t { ATN_HEADER_MSG_SET_TYPE = 70 };
enum : uint32_t {
    ATN_HEADER_CHILD_DECORATION = 0,
    ATN_HEADER_CHILD_POSITION   = 1,
    ATN_HEADER_CHILD_RECORD     = 2,
    ATN_HEADER_CHILD_SCORE      = 3,
    ATN_HEADER_CHILD_STATE      = 4,
    ATN_HEADER_CHILD_LAST       = 5,
};
uint32_t AtnPartyListHeaderProc(const FrameMsgHdr* hdr, void* param, void* result);
