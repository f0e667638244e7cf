// The mission module's message rows on the game-server channel. The rows the
// mission client reads (414 and 425) call the handler it sets when it starts
// (none: accepted as they are), so the tables stay linkable without it.
#pragma once
#include "net/msg/Msg.h"

void MissionMsgSetHandler(MsgDispatchProc handler);

// The progress entries' rows (421 set, 422 remove), read by MissionProgress.cpp;
// a broadcast goes through proc. Reset drops every entry.
typedef void (*MissionProgressBroadcast)(uint32_t msgId, void* param);
uint32_t MissionProgressOnRow(const void* record, MissionProgressBroadcast broadcast);
void     MissionProgressReset();

// The teams' party row (435), read by MissionTeams.cpp; Reset drops every
// party.
uint32_t MissionTeamsOnRow(const void* record);
void     MissionTeamsReset();

// The tournaments' rows (374 listed, 375 gone, 377 changed), read by
// MissionTournaments.cpp; a broadcast goes through proc. Reset drops every
// tournament.
uint32_t MissionTournamentsOnRow(const void* record, MissionProgressBroadcast broadcast);
void     MissionTournamentsReset();

// The match displays' rows (score boxes 427-430, the mission clock 388 and
// 391, its line 392, the status line 390), read by MissionScore.cpp; a
// broadcast goes through proc. Reset drops the boxes and the clock.
uint32_t MissionScoreOnRow(const void* record, MissionProgressBroadcast broadcast);
void     MissionScoreReset();

// The tournament instances' parties (376, 378-381), read by
// MissionTournamentParties.cpp; Reset drops them all.
uint32_t MissionTournamentPartiesOnRow(const void* record, MissionProgressBroadcast broadcast);
void     MissionTournamentPartiesReset();
// A tournament gone from the list takes its instances' parties and the own
// entry with it.
void     MissionTournamentPartiesForget(uint32_t tournament);

// The observable games (row 411), read by MissionObserve.cpp; Reset drops
// the table and the request clock.
uint32_t MissionObserveOnRow(const void* record, MissionProgressBroadcast broadcast);
void     MissionObserveReset();

// Sends a request on the game-server connection (or to the test's seam).
void MissionMsgSend(const void* record, uint32_t bytes);
// Broadcasts an interface message as the mission client does (or to the
// test's seam).
void MissionMsgBroadcast(uint32_t msgId, void* param);

// The feat rows (404 begin, 433 entry, 386 member, 432 end), read by
// MissionFeats.cpp; Reset drops every list.
uint32_t MissionFeatsOnRow(const void* record, MissionProgressBroadcast broadcast);
void     MissionFeatsReset();
