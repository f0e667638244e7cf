// The skill list: a frame that shows skills of one agent in collapsible
// groups, with its sort-method and view-mode buttons, a card for the
// selected skill and a caption; its groups and its entries are frames of
// their own. This header holds what the hosts and the three frame classes
// exchange: the entry record and the class messages of list, group and
// entry. Game thread only.
#pragma once
#include "base/os/Err.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/GmSk.h"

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

// Class messages of the list (GmCtlSkillListProc), sent by its host.
enum : uint32_t {
    GM_CTL_SKILL_LIST_MSG_CLEAR             = 70,
    GM_CTL_SKILL_LIST_MSG_ADD               = 71,  // const SkillListEntry*; a skill off the table is not listed
    GM_CTL_SKILL_LIST_MSG_REMOVE            = 72,  // skill id: one copy
    GM_CTL_SKILL_LIST_MSG_IS_EMPTY          = 73,  // out u32
    GM_CTL_SKILL_LIST_MSG_GET_SELECTION     = 74,  // out SkillListEntry (zeros: none)
    GM_CTL_SKILL_LIST_MSG_COPY_COUNT        = 75,  // skill id; out u32
    GM_CTL_SKILL_LIST_MSG_SELECT_SKILL      = 76,  // skill id
    GM_CTL_SKILL_LIST_MSG_SET_AGENT         = 77,
    GM_CTL_SKILL_LIST_MSG_SET_REFRESH_FLAGS = 78,
    GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE     = 79,  // 0..5
    GM_CTL_SKILL_LIST_MSG_SET_CAPTION       = 80,  // coded string
};
// Notifications of the list to its host: the drag size (data FrameSize*,
// 56 x 56 preset), the drag permission (data u32*, 0 preset; non-zero lets
// the drag start) and a new selection (param const SkillListEntry*, zeros
// when cleared).
enum : uint32_t {
    GM_CTL_SKILL_LIST_NOTIFY_DRAG_SIZE  = 6,
    GM_CTL_SKILL_LIST_NOTIFY_DRAG_ALLOW = 7,
    GM_CTL_SKILL_LIST_NOTIFY_SELECTION  = 8,
};
// Frame styles: without the card.
constexpr uint32_t GM_CTL_SKILL_LIST_STYLE_NO_CARD = 4096;

uint32_t GmCtlSkillListProc(const FrameMsgHdr* hdr, void* param, void* result);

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

// A group's create parameter.
struct SkillListGroupCreate {
    uint32_t             sortCode;
    CodedString          title;  // null or empty: no header
    CtlFrameListSortFunc entryCompare;
};
// Notifications of a group to the group list (and, as item notifications,
// to the list).
enum : uint32_t {
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_SELECT_ME   = 7,
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_CLEARED     = 8,   // the entry selection was cleared
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_SIZE   = 9,   // an entry's: param FrameSize* (56 x 56)
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_ALLOW  = 10,  // an entry's: param u32*, non-zero allows
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_TOGGLE      = 11,  // the header was clicked
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_TITLE_READY = 12,  // re-position the group
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_SELECTED    = 13,  // param const SkillListEntry*
};
// Notifications of an entry to its entry list.
enum : uint32_t {
    GM_CTL_SKILL_LIST_ENTRY_NOTIFY_SELECT_ME  = 7,
    GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_SIZE  = 8,   // param FrameSize*, 56 x 56 on entry
    GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_ALLOW = 9,   // param u32*, 0 on entry
    GM_CTL_SKILL_LIST_ENTRY_NOTIFY_NAME_READY = 10,
};
// Item codes of entries: copy x 65536 + skill, both below 65536.
constexpr uint32_t SKILL_LIST_COPY_SHIFT = 16;

// The u32 out word of a class message of the list's frames; asserts that
// the caller gave one (what names it).
inline uint32_t& GmCtlSkillListOut(void* result, const char* what) {
    if (!result)
        ErrAssert(what, __FILE__, __LINE__);
    return *(uint32_t*)result;
}

uint32_t GmCtlSkillListGroupProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmCtlSkillListEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
// The entry list's grid for view modes 0 and 1: columns of the first
// entry's size, as many as fit (at least one), centred.
void GmCtlSkillListGridArrange(const uint32_t* items, uint32_t count, const FrameSizeMsg* size);
void GmCtlSkillListGridMeasure(const uint32_t* items, uint32_t count, FrameMeasureMsg* measure);

// The list's menu buttons: an icon button opening a menu of icon options
// for one setting, chosen by the message that sets it (the button's mode).
enum : uint32_t {
    GM_CTL_SKILL_LIST_MENU_NONE       = 0,
    GM_CTL_SKILL_LIST_MENU_RARITY     = 1,
    GM_CTL_SKILL_LIST_MENU_TWO_STATE  = 2,
    GM_CTL_SKILL_LIST_MENU_SORT       = 3,
    GM_CTL_SKILL_LIST_MENU_VIEW       = 4,
    GM_CTL_SKILL_LIST_MENU_SEALED     = 5,
};
enum : uint32_t {
    GM_CTL_SKILL_LIST_MENU_MSG_SET_RARITY    = 70,  // rarity 0..2
    GM_CTL_SKILL_LIST_MENU_MSG_SET_TWO_STATE = 71,  // flag
    GM_CTL_SKILL_LIST_MENU_MSG_SET_SORT      = 72,  // sort method 0..7
    GM_CTL_SKILL_LIST_MENU_MSG_SET_VIEW      = 73,  // view mode 0..2
    GM_CTL_SKILL_LIST_MENU_MSG_SET_SEALED    = 74,  // none: the sealed-deck choice 0
};
// Notifications of a choice (param: the chosen value), by mode.
enum : uint32_t {
    GM_CTL_SKILL_LIST_MENU_NOTIFY_RARITY    = 6,
    GM_CTL_SKILL_LIST_MENU_NOTIFY_TWO_STATE = 7,
    GM_CTL_SKILL_LIST_MENU_NOTIFY_SORT      = 8,
    GM_CTL_SKILL_LIST_MENU_NOTIFY_VIEW      = 9,  // also the sealed-deck choice
};
uint32_t GmCtlSkillListMenuProc(const FrameMsgHdr* hdr, void* param, void* result);
// An option's icon (create parameter: its icon index 0..16): the menu's
// button and every option draw through it.
uint32_t GmCtlSkillListMenuItemProc(const FrameMsgHdr* hdr, void* param, void* result);
// An option of a mode: icon index, label and tooltip string ids; false for a
// value off the mode's table.
struct SkillListMenuOption {
    uint32_t icon, label, tip;
};
bool GmCtlSkillListMenuOption(uint32_t mode, uint32_t value, SkillListMenuOption* out);
// The option values of a mode in menu order; the count written (at most 8).
uint32_t GmCtlSkillListMenuValues(uint32_t mode, uint32_t values[8]);
// The image of an option item's part (1, 2 background, 3 highlight, 4, 5
// icon): list 0 background, 1 icon, 2 highlight, and its index; false for
// a part that draws nothing.
struct SkillListMenuImage {
    uint32_t list, index;
};
bool GmCtlSkillListMenuItemImage(uint32_t part, uint32_t icon, bool enabled, SkillListMenuImage* out);
