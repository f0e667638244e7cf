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

// The parties page's list of an instance's parties: ATN_LIST_MSG_SET
// {AtnListSet} chooses the tournament and instance (the list empties, the
// column header takes the tournament's type), ATN_LIST_MSG_SORT {u32 sort:
// ATN_SORT_BY_MATCH pairs opponents} and ATN_LIST_MSG_REFILL rebuilds the
// categories and rows from the mission client's parties; without parties a
// text says so (one before the first round, another after it).
enum : uint32_t { ATN_SORT_BY_MATCH = 0, ATN_SORT_PLAIN = 1 };
enum : uint32_t { ATN_LIST_MSG_REFILL = 70, ATN_LIST_MSG_SET = 71, ATN_LIST_MSG_SORT = 72 };
struct AtnListSet {
    uint32_t tournId, instanceId;
};
uint32_t AtnPartyListProc(const FrameMsgHdr* hdr, void* param, void* result);

// The parties page of one tournament. Class messages: SHOW_BACK {u32}
// shows or hides the back button; REFRESH rewrites the list, the detail
// panel and the status line; SET_INSTANCE {u32 instance, 1..} chooses the
// instance; SET_SORT {u32 sort} keeps the sort in its value preference and
// passes it to the list; UPDATE re-reads the instance count and stage
// (chooser and sort menu follow); SET_TOURNAMENT {u32 id}. A tournament no
// longer listed makes REFRESH and UPDATE notify BACK while the back button
// shows, else CLOSE. Notifications: BACK, CLOSE, INSTANCE {index + 1},
// SORT {the sort chosen}.
enum : uint32_t {
    ATN_PAGE_MSG_SHOW_BACK      = 70,
    ATN_PAGE_MSG_REFRESH        = 71,
    ATN_PAGE_MSG_SET_INSTANCE   = 72,
    ATN_PAGE_MSG_SET_SORT       = 73,
    ATN_PAGE_MSG_UPDATE         = 74,
    ATN_PAGE_MSG_SET_TOURNAMENT = 75,
};
enum : uint32_t {
    ATN_PAGE_NOTIFY_BACK     = 6,
    ATN_PAGE_NOTIFY_CLOSE    = 7,
    ATN_PAGE_NOTIFY_INSTANCE = 8,
    ATN_PAGE_NOTIFY_SORT     = 9,
};
enum : uint32_t {
    ATN_PAGE_CHILD_DETAIL   = 0,
    ATN_PAGE_CHILD_BACK     = 1,
    ATN_PAGE_CHILD_CLOSE    = 2,
    ATN_PAGE_CHILD_STATUS   = 3,
    ATN_PAGE_CHILD_INSTANCE = 4,
    ATN_PAGE_CHILD_SORT     = 5,
    ATN_PAGE_CHILD_LIST     = 6,
};
uint32_t AtnViewPartiesProc(const FrameMsgHdr* hdr, void* param, void* result);

// The tournament list page: ATN_TLIST_MSG_FILL lists the mission client's
// tournaments by start time (then id), selecting the first of a list that
// was empty; ATN_TLIST_MSG_MARKS marks the entries of tournaments the player
// has an entry in. Notifications: CLOSE, OPEN {tournament id, 0 none}.
enum : uint32_t { ATN_TLIST_MSG_FILL = 70, ATN_TLIST_MSG_MARKS = 71 };
enum : uint32_t { ATN_TLIST_NOTIFY_CLOSE = 6, ATN_TLIST_NOTIFY_OPEN = 7 };
enum : uint32_t { ATN_TLIST_CHILD_LIST = 0, ATN_TLIST_CHILD_DETAIL = 1 };
uint32_t AtnTournamentListProc(const FrameMsgHdr* hdr, void* param, void* result);
// An entry of that list (item code: the tournament id): ATN_ENTRY_MSG_SET
// {const MissionCliTournament*}, ATN_ENTRY_MSG_MARK {u32 flag}.
enum : uint32_t { ATN_ENTRY_MSG_SET = 89, ATN_ENTRY_MSG_MARK = 90 };
enum : uint32_t { ATN_ENTRY_CHILD_SELECTION = 0, ATN_ENTRY_CHILD_TEXT = 1, ATN_ENTRY_CHILD_MARK = 2 };
uint32_t AtnTournamentEntryProc(const FrameMsgHdr* hdr, void* param, void* result);

