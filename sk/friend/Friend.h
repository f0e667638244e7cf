// The friends module: the friend table the interface's screens show, its
// requests to the login server and the UI messages it broadcasts. Game
// thread.
//
// Records. Each entry has a category (FRIEND_CATEGORY_*: 1 friend, 2
// ignored, 3 and 4 two lists kept on the client only), a status (0..4; 0 and
// 4 are offline), the player's guid, the friend name (the name the list
// shows), the character name the friend plays under now (may be empty), a
// friend id the module gives (1 up, never reused while the program runs) and
// the mission the friend is in (0 none). A record's address stays valid
// until UI_MSG_FRIEND_REMOVED names its id or the table is reset.
//
// The login server's player notice (its message 11, posted as
// GCAPI_EVENT_PLAYER_NOTICE {value, guid, two names}) is read this way (the
// development login server speaks the same): the value's low byte is the
// entry's category (1 or 2; 0 removes the entry), bits 8..15 its status
// (0..4), bits 16..31 its mission; names[0] is the friend name, names[1] the
// character name. The entry is the one with that guid when the guid is not
// zero, else the one with that friend name (names compare in any case). A
// name must be plain (1 to 19 characters, none below 0x20; the character
// name may be empty); a bad notice, a category or status out of range and an
// entry beyond FRIEND_CLI_MAX_ENTRIES are logged and dropped.
//
// Requests: an add is login-server message 26 {category, character name,
// friend name}; a move between categories 1 and 2 is message 12 {category,
// guid} (26 with the friend name twice when the guid is zero); a removal is
// message 27 {guid, friend name}; the own status is message 14. A rename is
// message 26 with the entry's old friend name first and the new one second,
// in its own category; the server answers every request with the entry's
// notice and closes it (an error closes it with the error). Categories 3 and
// 4 never reach the server.
#pragma once
#include <cstdint>

struct GcApiPlayerNotice;

enum : uint32_t {
    FRIEND_CATEGORY_NONE    = 0,
    FRIEND_CATEGORY_FRIEND  = 1,
    FRIEND_CATEGORY_IGNORED = 2,
    FRIEND_CATEGORY_LOCAL_A = 3,
    FRIEND_CATEGORY_LOCAL_B = 4,
    FRIEND_CATEGORIES       = 5,
};
// The list types of older callers: the categories the server keeps.
constexpr uint32_t FRIEND_LIST_FRIEND  = FRIEND_CATEGORY_FRIEND;
constexpr uint32_t FRIEND_LIST_IGNORED = FRIEND_CATEGORY_IGNORED;
constexpr uint32_t FRIEND_CLI_MAX_ENTRIES = 1024;
constexpr uint32_t FRIEND_NAME_CHARS = 20;   // with the terminator

// Statuses: the own status is one of the first four; a friend's may also be 4.
enum : uint32_t {
    FRIEND_STATUS_OFFLINE = 0,
    FRIEND_STATUS_ONLINE  = 1,
    FRIEND_STATUS_BUSY    = 2,
    FRIEND_STATUS_AWAY    = 3,
    FRIEND_STATUS_HIDDEN  = 4,
    FRIEND_STATUSES       = 4,
};
bool FriendStatusIsOnline(uint32_t status);

// The first four fields are what the game view reads of UI_MSG_FRIEND_CHANGED.
struct FriendRecord {
    uint32_t       category;
    uint32_t       status;
    const wchar_t* friendName;      // never null
    const wchar_t* characterName;   // never null, may be empty
    uint8_t        guid[16];
    uint32_t       id;
    uint32_t       mission;
};

// UI message records (sk/ui/msg/UiMsg.h): UI_MSG_FRIEND_ADDED's parameter is
// the record, UI_MSG_FRIEND_REMOVED's the friend id, UI_MSG_FRIEND_ADD_FAILED
// has none (its error text went to the chat first).
struct FriendChangedMsg {
    const FriendRecord* record;
    uint32_t            oldCategory;
    uint32_t            oldStatus;
};
struct FriendRenameResultMsg {
    const wchar_t* name;   // the new name asked for
    uint32_t       code;   // 0 done, else the server's error
};

// Set and remove the friend module's posted-event handler (the player
// notices and the friend requests' results); both empty the table.
void FriendStartup();
void FriendShutdown();
// Empties the friend table (before a new login); the own status becomes online.
void FriendCliReset();

// --- Table -------------------------------------------------------------------

// The records one by one from *cursor 0 in arrival order; null after the last.
const FriendRecord* FriendEnum(uint32_t* cursor);
const FriendRecord* FriendGetById(uint32_t id);
const FriendRecord* FriendFindByName(const wchar_t* friendName);
const FriendRecord* FriendFindByGuid(const uint8_t guid[16]);
// Entries of a category below FRIEND_CATEGORIES (others: 0).
uint32_t FriendGetCategoryCount(uint32_t category);

// --- Requests ----------------------------------------------------------------

// Categories 3 and 4 are added at once (UI_MSG_FRIEND_ADDED), 1 and 2 asked
// of the server; another category, an empty name or a full table is refused
// (false, logged).
bool FriendAdd(const wchar_t* characterName, const wchar_t* friendName, uint32_t category);
// Moves an entry; false for an unknown id or a category outside 1..4.
bool FriendSetCategory(uint32_t id, uint32_t category);
// Removes an entry: one of category 3 or 4 at once (UI_MSG_FRIEND_REMOVED),
// others through the server.
bool FriendRemove(uint32_t id);
// Renames an entry of category 1 or 2 through the server; the answer is
// UI_MSG_FRIEND_RENAME_RESULT. false (nothing sent) for other entries or an
// empty name.
bool FriendRename(uint32_t id, const wchar_t* newName);
// The status shown to friends: below FRIEND_STATUSES (others are ignored).
void     FriendSetPlayerStatus(uint32_t status);
uint32_t FriendGetPlayerStatus();
// A player met recently (kind 3: in the party, 4: traded with), most recent
// first; at most FRIEND_RECENT_CONTACTS are kept for the login.
constexpr uint32_t FRIEND_RECENT_CONTACTS = 32;
void FriendAddRecentContact(const wchar_t* name, uint32_t kind);
const wchar_t* FriendGetRecentContact(uint32_t index, uint32_t* kind);

// --- Older callers -----------------------------------------------------------

// True when the name is an ignored entry's friend or character name.
bool FriendCliIsIgnored(const wchar_t* name);
// The friend names of category-1 entries one by one from *cursor 0.
const wchar_t* FriendCliNextFriendName(uint32_t* cursor);
// Called after the table changed (null: nothing).
void FriendCliSetNamesChangedProc(void (*proc)());

// --- Wiring and test seams ---------------------------------------------------

struct FriendCliRequests {
    void (*addByName)(const wchar_t* characterName, const wchar_t* friendName, uint32_t category);
    void (*addById)(const uint8_t guid[16], const wchar_t* friendName, uint32_t category);
    void (*remove)(const uint8_t guid[16], const wchar_t* friendName);
    void (*setStatus)(uint32_t status);
};
// The login-server requests (null: the network client's).
void FriendCliSetRequests(const FriendCliRequests* requests);
// Where the UI messages go (null: nowhere).
void FriendCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param));
// Shows a failed request's error code in the chat (null: logged only).
void FriendCliSetErrorProc(void (*show)(uint32_t code));
// One player notice, one add result, one removal result (what the
// posted-event handler hands on).
void FriendCliOnPlayerNotice(const GcApiPlayerNotice& notice);
struct GcApiFriendResult;
struct GcApiFriendRemoveResult;
void FriendCliOnAddResult(const GcApiFriendResult& result);
void FriendCliOnRemoveResult(const GcApiFriendRemoveResult& result);
