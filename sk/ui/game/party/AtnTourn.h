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
