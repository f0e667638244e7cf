// The quest log "Quest" (the view's dialog 39) and its content: the list of
// the character's quests grouped under collapsible headers, one entry for
// the objectives of the current mission, and below it the details of the
// selected entry (a quest's description and objectives, or the mission's
// objectives).
//
// The window changes nothing itself: it reads the character client and asks
// it to abandon a quest, to make one the active quest or to clear the active
// quest; the log follows the client's UI messages. Selecting a quest sends it
// as the active one unless it already is; selecting the mission entry clears
// the active quest. Abandoning needs a confirmation and an outpost: a quest
// with CHAR_QUEST_FLAG_MISSION has no abandon button, one with
// CHAR_QUEST_FLAG_NO_ABANDON a disabled one, and a click that reaches the
// window after the player left the outpost is checked again and ignored.
//
// An entry is named by a QuestTag. Quest ids come from the server: an id at
// QUEST_CHALLENGE_CODE_TERM or above has no entry code and is dropped with a
// log line. Whether a group is open is kept for the program run. Game thread
// only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t {
    QUEST_TYPE_CHALLENGE = 0,   // challengeCode: the character client's quest id
    QUEST_TYPE_MISSION   = 1,   // the one entry of the mission's objectives
    QUEST_TYPE_NONE      = 2,   // with QUEST_CODE_NONE: no selection
};
constexpr uint32_t QUEST_CODE_NONE = 0xFFFFFFFF;

struct QuestTag {
    uint32_t questType;
    uint32_t challengeCode;
};
static_assert(sizeof(QuestTag) == 8, "two words");
constexpr QuestTag QUEST_TAG_NONE = {QUEST_TYPE_NONE, QUEST_CODE_NONE};
constexpr QuestTag QUEST_TAG_MISSION = {QUEST_TYPE_MISSION, QUEST_CODE_NONE};
inline QuestTag QuestTagChallenge(uint32_t id) { return QuestTag{QUEST_TYPE_CHALLENGE, id}; }
inline bool QuestTagEqual(const QuestTag& a, const QuestTag& b) {
    return a.questType == b.questType && a.challengeCode == b.challengeCode;
}

// The window's children.
enum : uint32_t {
    QUEST_LOG_CHILD_ABANDON = 0,   // the abandon button
    QUEST_LOG_CHILD_CONFIRM = 1,   // the abandon confirmation, while open
    QUEST_LOG_CHILD_LIST    = 3,   // a view whose page is the quest list
    QUEST_LOG_CHILD_HEADING = 4,
    QUEST_LOG_CHILD_DETAILS_HEADING = 5,
    QUEST_LOG_CHILD_DETAILS = 6,   // a view whose page is the shown entry's details
};

// Quest list class messages (sent to the list or through its view).
enum : uint32_t {
    QUEST_LIST_MSG_ADD      = 70,  // const QuestTag*
    QUEST_LIST_MSG_SELECTED = 71,  // out QuestTag (QUEST_TAG_NONE: none)
    QUEST_LIST_MSG_REMOVE   = 72,  // const QuestTag*; a group left empty goes
    QUEST_LIST_MSG_SELECT   = 73,  // const QuestTag* (QUEST_TAG_NONE clears)
};
// The list's notifications to its parent: the selected entry was deselected;
// an entry was selected (param: const QuestTag*).
enum : uint32_t {
    QUEST_LIST_NOTIFY_DESELECTED = 6,
    QUEST_LIST_NOTIFY_SELECTED   = 7,
};
// Details pages: out QuestTag, the page's tag.
constexpr uint32_t QUEST_PAGE_MSG_TAG = 70;
// The abandon confirmation: 81 stores a tag (const QuestTag*), 80 reads it
// (out QuestTag).
enum : uint32_t {
    QUEST_ABANDON_MSG_GET_TAG = 80,
    QUEST_ABANDON_MSG_SET_TAG = 81,
};
// Objective lines: 70 sets completed (u32), 71 the coded text (non-empty).
enum : uint32_t {
    QUEST_TASK_MSG_SET_COMPLETED = 70,
    QUEST_TASK_MSG_SET_TEXT      = 71,
};
// An objective line's create parameter; style 0x1000 gives it no bullet.
struct QuestTaskParam {
    const wchar_t* codedText;
    uint32_t       completed;
};
constexpr uint32_t QUEST_TASK_STYLE_NO_BULLET = 0x1000;

// The window (create parameter: none).
uint32_t QuestLogProc(const FrameMsgHdr* hdr, void* param, void* result);
// The list (create parameter: none).
uint32_t QuestListProc(const FrameMsgHdr* hdr, void* param, void* result);
// Details pages (create parameter: const QuestTag*).
uint32_t QuestChallengePageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t QuestMissionPageProc(const FrameMsgHdr* hdr, void* param, void* result);
// An objective line (create parameter: const QuestTaskParam*).
uint32_t QuestTaskProc(const FrameMsgHdr* hdr, void* param, void* result);
// The abandon confirmation: the game's message box holding one tag.
uint32_t QuestAbandonDlgProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- The rules the windows follow ----------------------------------------------------------

// Sort codes of the groups, first to last.
enum : uint32_t {
    QUEST_GROUP_MISSION = 0,   // the mission entry and quests of CHAR_QUEST_FLAG_MISSION
    QUEST_GROUP_PRIMARY = 1,   // CHAR_QUEST_FLAG_PRIMARY
    QUEST_GROUP_AREA    = 2,   // CHAR_QUEST_FLAG_AREA, by the group name
    QUEST_GROUP_OTHER   = 3,   // the rest, by the group name
    QUEST_GROUP_SORT_CODES
};
// The group of a quest's flags and coded group name: its key (the group's
// item code: the sort code for the first two, else StrHash of the name) and
// sort code.
struct QuestGroup {
    uint32_t key, sortCode;
};
QuestGroup QuestGroupOf(uint32_t questType, uint32_t flags, const wchar_t* groupName);

constexpr uint32_t QUEST_CHALLENGE_CODE_FIRST = 0x80000000;
constexpr uint32_t QUEST_CHALLENGE_CODE_TERM  = 0xFFFFFFFF;
// The entry's item code inside its group: the quest id + 0x80000000, the
// mission entry 0. False (logged) for an id without one.
bool QuestEntryGetCode(const QuestTag& tag, uint32_t* code);

// One line of a quest's objectives.
struct QuestObjective {
    std::wstring text;
    bool         completed;
};
// The decoded objectives text split at the markers "{s}" (open) and "{sc}"
// (completed), matched without case: text before the first marker is an
// open line, a text without markers one line, a marker at the end no line.
std::vector<QuestObjective> QuestParseObjectives(const wchar_t* text);

// The abandon button for the selected tag: hidden, or shown and enabled, or
// shown, disabled and with a tooltip text.
struct QuestAbandonState {
    bool     shown, enabled;
    uint32_t tooltip;   // 0: none
};
QuestAbandonState QuestAbandonStateOf(const QuestTag& selected, uint32_t flags, uint32_t missionMap);
