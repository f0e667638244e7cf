// The friends window ("Friends", row 13 of the floating dialogs): the friend
// module's table in five collapsible groups, the own online status, add
// boxes for the friend and ignore lists and an action menu on each entry
// (whisper, move, remove, rename). Every change goes through the friend module
// (sk/friend/Friend.h); the window redraws from its UI messages only.
// While the login state does not grant the friends service
// (GcApiHasFriendAccess) the window shows the re-authentication panel
// instead of the list; the session event (GCAPI_EVENT_SESSION) with the new
// word swaps them. Game thread.
//
// Groups (row: title, flags, add box, who is placed there): 0 online friends
// (add box 1), 1 offline friends (status 0 or 4), 2 ignored (add box 2), 3
// and 4 the client's own lists. Inside the list a group's item code is its
// row + 2. The friend add box is enabled while the friend list holds fewer
// than GM_FRIENDS_FRIEND_LIMIT entries, the ignore box while the ignore list
// holds fewer than GM_FRIENDS_IGNORE_LIMIT. Which groups are expanded is
// kept for the program run (initially all).
#pragma once
#include "engine/frame/Frame.h"
#include "sk/friend/Friend.h"

#include <cstdint>
#include <vector>

constexpr uint32_t GM_FRIENDS_GROUPS       = 5;
constexpr uint32_t GM_FRIENDS_NO_ROW       = GM_FRIENDS_GROUPS;
constexpr uint32_t GM_FRIENDS_FRIEND_LIMIT = 100;
constexpr uint32_t GM_FRIENDS_IGNORE_LIMIT = 20;
constexpr uint32_t GM_FRIENDS_CODE_FIRST   = 2;    // list item code of group row 0
constexpr uint32_t GM_FRIENDS_CODE_STATUS  = 1;    // list item code of the own status row
constexpr uint32_t GM_FRIENDS_NAME_CHARS   = 20;   // typed names, with the terminator

// Group flags: bit 0x01 lets a double click whisper; 0x40 has the friend add
// box, 0x80 the ignore add box; the low six bits are the entries' actions.
enum : uint32_t {
    GM_FRIENDS_FLAG_WHISPER    = 0x01,
    GM_FRIENDS_FLAG_FRIEND_BOX = 0x40,
    GM_FRIENDS_FLAG_IGNORE_BOX = 0x80,
    GM_FRIENDS_FLAG_ACTIONS    = 0x3F,
};

enum : uint32_t {
    GM_FRIENDS_CHILD_LIST          = 0,   // of the window
    GM_FRIENDS_CHILD_REAUTH        = 1,   // of the window, instead of the list
    GM_FRIENDS_LIST_CHILD_VIEW     = 0,   // of the list: the scrolling view whose page is the frame list
                                          // of the status row and the groups
    GM_FRIENDS_GROUP_CHILD_ITEMS   = 0,   // of a group: header, add boxes and entry list
    GM_FRIENDS_GROUP_ITEM_FRIEND_BOX = 1,
    GM_FRIENDS_GROUP_ITEM_IGNORE_BOX = 2,
    GM_FRIENDS_GROUP_ITEM_ENTRIES  = 3,
    GM_FRIENDS_GROUP_ITEM_HEADER   = 4,
    GM_FRIENDS_GROUP_CHILD_RENAME  = 5,   // of a group: the rename dialog
    GM_FRIENDS_ENTRY_CHILD_ACTIONS = 0,
    GM_FRIENDS_ENTRY_CHILD_NAME    = 1,
    GM_FRIENDS_ENTRY_CHILD_STATUS  = 2,
    GM_FRIENDS_STATUS_CHILD_NAME   = 0,
    GM_FRIENDS_STATUS_CHILD_LABEL  = 1,
    GM_FRIENDS_STATUS_CHILD_LIST   = 2,
    // Group class messages.
    GM_FRIENDS_GROUP_MSG_ADD       = 70,   // param: const FriendRecord*
    GM_FRIENDS_GROUP_MSG_LIMITS    = 71,   // param: 1 enables the add boxes
    GM_FRIENDS_GROUP_MSG_REMOVE    = 72,   // param: friend id
    GM_FRIENDS_GROUP_MSG_RESET     = 73,   // param: non-zero empties the boxes
    // A group's notification to the list: a name typed into an add box.
    GM_FRIENDS_GROUP_NOTIFY_NAME   = 6,    // param: the normalised name
    // An entry's notification to its group: rename me.
    GM_FRIENDS_ENTRY_NOTIFY_RENAME = 6,    // param: friend id
};

// The group row a friend goes to; GM_FRIENDS_NO_ROW for a category not shown.
uint32_t GmFriendsPlaceRow(uint32_t category, uint32_t status);
// The category a name typed into group code's add box goes to (codes 2 and
// 3: friends, 4: ignored, 5 and 6 the client's lists); FRIEND_CATEGORY_NONE
// for another code.
uint32_t GmFriendsCodeCategory(uint32_t groupCode);
// A group row's flags (0 for a row outside the table).
uint32_t GmFriendsRowFlags(uint32_t row);
// The own status list: items 0..3 are the statuses 1, 3, 2 and 0.
uint32_t GmFriendsStatusToItem(uint32_t status);
uint32_t GmFriendsItemToStatus(uint32_t item);
// An entry's look: 0 online friend, 1 offline friend, 2 ignored, 3 and 4 the
// client's lists, 5 anything else.
uint32_t GmFriendsEntryLook(const FriendRecord& record);
// A new name for the rename dialog: typed made chat-safe for the region and
// passed through the chat filter at filterLevel; marks gets one kind per
// typed character, 1 where the result differs (and past its end), and stays
// empty when nothing changed. Returns the sanitising's warning bits
// (GM_CHAT_FAIL_*), 0 when it allowed every character.
uint32_t GmFriendsRenameMarks(const wchar_t* typed, uint32_t region, uint32_t filterLevel,
                              std::vector<uint32_t>* marks);
// The expanded groups (bit = row), kept for the program run.
uint32_t GmFriendsGetExpandedMask();
void     GmFriendsSetExpandedMask(uint32_t mask);

uint32_t GmFriendsWindowProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmFriendsListProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmFriendsStatusRowProc(const FrameMsgHdr* hdr, void* param, void* result);
// Create parameter: the row (as a word).
uint32_t GmFriendsGroupProc(const FrameMsgHdr* hdr, void* param, void* result);
// Create parameter: const FriendRecord*.
uint32_t GmFriendsEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
