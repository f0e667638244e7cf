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

// The feat rows (404 begin, 433 entry, 386 member, 432 end), read by
// MissionFeats.cpp; Reset drops every list.
uint32_t MissionFeatsOnRow(const void* record, MissionProgressBroadcast broadcast);
void     MissionFeatsReset();
