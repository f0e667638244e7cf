// The skill list: a frame that shows skills of one agent in collapsible
// groups, with its sort-method and view-mode buttons, a card for the
// selected skill and a caption; its groups and its entries are frames of
// their own. This header holds what the hosts and the three frame classes
// exchange: the entry record and the class messages of list, group and
// entry. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <string>

// One entry, passed by pointer: the skill (never 0) and the host's flags
// (bits 0-2 are shown; the others are carried unchanged).
struct SkillListEntry {
    uint32_t skillId;
    uint32_t flags;
};
static_assert(sizeof(SkillListEntry) == 8, "SkillListEntry");
constexpr uint32_t SKILL_LIST_ENTRY_SHOWN_FLAGS = 0x7;

// Window kinds a list serves (its preference type); NONE reads every group
// as expanded.
constexpr uint32_t GM_CTL_SKILL_LIST_PREF_TYPES = 5;
enum : uint32_t {
    GM_CTL_SKILL_LIST_PREF_CAPTURE = 0,
    GM_CTL_SKILL_LIST_PREF_SEALED  = 1,
    GM_CTL_SKILL_LIST_PREF_TOME    = 2,
    GM_CTL_SKILL_LIST_PREF_TRAINER = 3,
    GM_CTL_SKILL_LIST_PREF_UNLOCK  = 4,
    GM_CTL_SKILL_LIST_PREF_NONE    = 5,
};
// View modes: large icons, small icons, rows; 3 before the first is set.
constexpr uint32_t SKILL_LIST_VIEW_MODES = 3;
enum : uint32_t {
    SKILL_LIST_VIEW_LARGE = 0,
    SKILL_LIST_VIEW_SMALL = 1,
    SKILL_LIST_VIEW_ROWS  = 2,
    SKILL_LIST_VIEW_NONE  = 3,
};

// Class messages of a group (GmCtlSkillListGroupProc).
enum : uint32_t {
    GM_CTL_SKILL_LIST_GROUP_MSG_DESELECTED   = 70,
    GM_CTL_SKILL_LIST_GROUP_MSG_SELECTED     = 71,
    GM_CTL_SKILL_LIST_GROUP_MSG_ADD          = 72,  // const SkillListEntry*
    GM_CTL_SKILL_LIST_GROUP_MSG_REMOVE       = 73,  // skill id
    GM_CTL_SKILL_LIST_GROUP_MSG_IS_EMPTY     = 74,  // out u32
    GM_CTL_SKILL_LIST_GROUP_MSG_GET_TITLE    = 75,  // out std::wstring
    GM_CTL_SKILL_LIST_GROUP_MSG_GET_SELECTION = 76, // out SkillListEntry
    GM_CTL_SKILL_LIST_GROUP_MSG_COPY_COUNT   = 77,  // skill id; out u32
    GM_CTL_SKILL_LIST_GROUP_MSG_COLLECT      = 78,  // std::vector<SkillListEntry>*
    GM_CTL_SKILL_LIST_GROUP_MSG_GET_SORT_CODE = 79, // out u32
    GM_CTL_SKILL_LIST_GROUP_MSG_SELECT_SKILL = 80,  // skill id
    GM_CTL_SKILL_LIST_GROUP_MSG_SET_AGENT    = 81,
    GM_CTL_SKILL_LIST_GROUP_MSG_SET_VIEW     = 82,
    GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED = 83,
};
// Class messages of an entry (GmCtlSkillListEntryProc).
enum : uint32_t {
    GM_CTL_SKILL_LIST_ENTRY_MSG_DESELECTED = 70,
    GM_CTL_SKILL_LIST_ENTRY_MSG_SELECTED   = 71,
    GM_CTL_SKILL_LIST_ENTRY_MSG_GET_NAME   = 72,  // out std::wstring
    GM_CTL_SKILL_LIST_ENTRY_MSG_GET_ENTRY  = 73,  // out SkillListEntry
    GM_CTL_SKILL_LIST_ENTRY_MSG_SET_AGENT  = 74,
    GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW   = 75,
};
