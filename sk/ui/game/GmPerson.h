// The person context: for a short time it collects what the game view learns
// about a character who logged in or out, the friend-list name and the
// guild-member name it is known under, so that a friend notice and a guild
// notice about the same character become one. A record (one per type and
// character name, in arrival order) lives GM_PERSON_SECONDS from its first
// setter call; later calls only add or replace names. When its time is up
// it is dispatched (a kind-10 chat notice) and freed. Game thread.
#pragma once
#include <cstdint>

constexpr uint32_t NOTIFICATION_TYPES = 2;    // 0 went offline, 1 came online
constexpr float    GM_PERSON_SECONDS  = 2.0f;

// Made, emptied and freed with the game view's context.
void PersonContextCreate();
void PersonContextReset();
void PersonContextDestroy();
// Ages every record; each one at or below 0 is dispatched and freed, in
// list order.
void PersonContextUpdate(float seconds);

// Records the friend's (guild member's) name for the character under type
// (the game view's slot: 0 offline, 1 online). Names must not be empty; a
// call without a context, a name or with a type of 2 or more is logged and
// dropped.
void PersonSetFriendName(uint32_t type, const wchar_t* friendName, const wchar_t* characterName);
void PersonSetGuildMemberName(uint32_t type, const wchar_t* memberName, const wchar_t* characterName);

// The records waiting, in list order (tests): false past the last.
struct PersonRecordView {
    uint32_t       type;
    float          seconds;
    const wchar_t* characterName;
    const wchar_t* friendName;   // empty until set
    const wchar_t* memberName;   // empty until set
};
uint32_t PersonContextGetCount();
bool     PersonContextGetRecord(uint32_t index, PersonRecordView* out);
// Where a dispatched record's coded notice goes (null: the chat's channel 10).
void PersonContextSetShowProc(void (*show)(const wchar_t* coded));
