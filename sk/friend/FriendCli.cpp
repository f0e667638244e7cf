// The friend table: the login server's player notices, the friend requests
// and their results, the UI messages.
#include "sk/friend/Friend.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/event/Event.h"
#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// The record's name pointers lead into this object's own strings, so an entry must not be copied
// or moved. The table therefore holds entries by pointer, which also keeps record addresses fixed
// while the vector grows.
struct Entry {
    FriendRecord record;
    std::wstring friendName;
    std::wstring characterName;
    // Must run after each change of either string, because an assignment may replace the buffer
    // the record points to.
    void Bind() {
        record.friendName    = friendName.c_str();
        record.characterName = characterName.c_str();
    }
};

struct Contact {
    std::wstring name;
    uint32_t     kind;
};

// Login state: the table, the own status, the rename waiting for its answer.
struct LoginState {
    std::vector<std::unique_ptr<Entry>> entries;
    uint32_t                            playerStatus = FRIEND_STATUS_ONLINE;
    // The new name asked for, empty when no rename is waiting. There is one slot, so a later
    // rename replaces it.
    std::wstring                        pendingRename;
    std::deque<Contact>                 contacts;
};
// FriendCliReset replaces this as a whole. Whatever must outlive a login, such as the id counter,
// has to stay outside it.
LoginState s_login;

// Process state: the wiring and the id counter.
uint32_t s_nextId = 1;
void (*s_namesChanged)();
void (*s_broadcast)(uint32_t, void*);
void (*s_showError)(uint32_t);

const FriendCliRequests s_netRequests = {GcApiFriendAddByName, GcApiFriendAddById, GcApiFriendRemove,
                                         GcApiSetPlayerStatus};
// Never null, since the setter falls back to the network client's table; callers use it without a
// test.
const FriendCliRequests* s_requests = &s_netRequests;

// A notice value of 0x00050201 splits into category 1, status 2 and mission 5.
constexpr uint32_t NOTICE_CATEGORY_MASK = 0xFF;
constexpr uint32_t NOTICE_STATUS_SHIFT  = 8;
constexpr uint32_t NOTICE_STATUS_MASK   = 0xFF;
constexpr uint32_t NOTICE_MISSION_SHIFT = 16;
const uint8_t      NO_GUID[16]          = {};

bool IsLocal(uint32_t category) {
    return category == FRIEND_CATEGORY_LOCAL_A || category == FRIEND_CATEGORY_LOCAL_B;
}
bool IsServer(uint32_t category) {
    return category == FRIEND_CATEGORY_FRIEND || category == FRIEND_CATEGORY_IGNORED;
}

// The parameter may point to a local of the sender, as in Changed, so a receiver must copy what it
// wants to keep after the call.
void Broadcast(uint32_t msgId, void* param) {
    if (s_broadcast)
        s_broadcast(msgId, param);
}

void NamesChanged() {
    if (s_namesChanged)
        s_namesChanged();
}

Entry* FindName(const wchar_t* name) {
    for (auto& e : s_login.entries) {
        if (name && !StrCmpI(e->friendName.c_str(), name))
            return e.get();
    }
    return nullptr;
}

Entry* FindGuid(const uint8_t guid[16]) {
    // Entries without a guid hold zeros. Without this test a zero guid would match the first of
    // them instead of leaving the search to the name.
    if (!guid || !memcmp(guid, NO_GUID, 16))
        return nullptr;
    for (auto& e : s_login.entries) {
        if (!memcmp(e->record.guid, guid, 16))
            return e.get();
    }
    return nullptr;
}

Entry* FindId(uint32_t id) {
    for (auto& e : s_login.entries) {
        if (e->record.id == id)
            return e.get();
    }
    return nullptr;
}

// A fixed name field: its characters up to the terminator; false when it
// has none within the field.
bool ReadName(const wchar_t (&field)[FRIEND_NAME_CHARS], std::wstring* out) {
    out->clear();
    for (uint32_t i = 0; i < FRIEND_NAME_CHARS; ++i) {
        if (!field[i])
            return true;
        *out += field[i];
    }
    return false;
}

// An empty name fails here, so a caller that allows one, as the notice does for the character
// name, must test for it first.
bool PlainName(const wchar_t* name) {
    return name && name[0] && GcRecordTextIsPlain(name, FRIEND_NAME_CHARS);
}

// Gives null when the table is full. The new record has status 0, mission 0 and a zero guid; the
// caller fills in what it knows and then broadcasts, so that listeners see a complete record.
Entry* Append(const wchar_t* friendName, const wchar_t* characterName, uint32_t category) {
    if (s_login.entries.size() >= FRIEND_CLI_MAX_ENTRIES) {
        LogMsg(2, "Friend client: more than %u entries; one dropped", FRIEND_CLI_MAX_ENTRIES);
        return nullptr;
    }
    auto e                = std::make_unique<Entry>();
    e->record             = {};
    e->record.category    = category;
    e->record.id          = s_nextId++;
    e->friendName         = friendName;
    e->characterName      = characterName ? characterName : L"";
    e->Bind();
    s_login.entries.push_back(std::move(e));
    return s_login.entries.back().get();
}

void Erase(Entry* e) {
    // The id is saved first because erasing destroys the entry. The message goes out afterwards,
    // so a listener that looks the id up finds nothing, and the caller's pointer is dead on
    // return.
    uint32_t id = e->record.id;
    for (size_t i = 0; i < s_login.entries.size(); ++i) {
        if (s_login.entries[i].get() == e) {
            s_login.entries.erase(s_login.entries.begin() + (ptrdiff_t)i);
            break;
        }
    }
    Broadcast(UI_MSG_FRIEND_REMOVED, (void*)(uintptr_t)id);
    NamesChanged();
}

// The caller has already written the new values to the entry; the old category and status survive
// only in this message.
void Changed(Entry* e, uint32_t oldCategory, uint32_t oldStatus) {
    FriendChangedMsg msg = {&e->record, oldCategory, oldStatus};
    Broadcast(UI_MSG_FRIEND_CHANGED, &msg);
    NamesChanged();
}

void ShowError(uint32_t code) {
    LogMsg(1, "Friend client: request refused (%u)", code);
    if (s_showError)
        s_showError(code);
}

void OnPosted(const EventMsg* msg, const void* payload) {
    if (!msg || !payload || msg->bytes < sizeof(EventPostedPayload))
        return;
    const EventPostedPayload* posted = (const EventPostedPayload*)payload;
    // The first test guarantees that this subtraction cannot wrap. Adding the header size to
    // posted->bytes instead could overflow for a huge count.
    if (msg->bytes - sizeof(EventPostedPayload) < posted->bytes)
        return;
    // A record longer than expected is accepted and its tail ignored; a shorter one matches no
    // branch and is dropped without a log line.
    if (posted->msgId == GCAPI_EVENT_PLAYER_NOTICE && posted->bytes >= sizeof(GcApiPlayerNotice)) {
        GcApiPlayerNotice notice;
        // Copied out because the bytes behind the header need not be aligned for the record's
        // type.
        memcpy(&notice, posted + 1, sizeof(notice));
        FriendCliOnPlayerNotice(notice);
    } else if (posted->msgId == GCAPI_EVENT_FRIEND_ADD && posted->bytes >= sizeof(GcApiFriendResult)) {
        GcApiFriendResult result;
        memcpy(&result, posted + 1, sizeof(result));
        FriendCliOnAddResult(result);
    } else if (posted->msgId == GCAPI_EVENT_FRIEND_REMOVE && posted->bytes >= sizeof(GcApiFriendRemoveResult)) {
        GcApiFriendRemoveResult result;
        memcpy(&result, posted + 1, sizeof(result));
        FriendCliOnRemoveResult(result);
    }
}

// Asks the server to keep the entry in a server category.
void AskServerCategory(const Entry& e, uint32_t category) {
    // Only sends the request. The entry keeps its old category until the server's notice arrives.
    if (memcmp(e.record.guid, NO_GUID, 16))
        s_requests->addById(e.record.guid, e.friendName.c_str(), category);
    else
        s_requests->addByName(e.friendName.c_str(), e.friendName.c_str(), category);
}

}  // namespace

bool FriendStatusIsOnline(uint32_t status) { return status != FRIEND_STATUS_OFFLINE && status != FRIEND_STATUS_HIDDEN; }

void FriendStartup() {
    // The table is emptied before the handler is set, so the first notice meets a clean state.
    // FriendShutdown goes the other way round, so no notice can refill the table after it is
    // emptied.
    FriendCliReset();
    EventSetHandler(EVENT_POSTED, OnPosted, 0);
}

void FriendShutdown() {
    EventRemoveHandler(EVENT_POSTED, OnPosted);
    FriendCliReset();
}

void FriendCliReset() {
    // Noted before the state is replaced. The callback then runs on the empty table, and only if
    // there was something to lose; no removal messages are sent for the single entries.
    const bool hadFriends = !s_login.entries.empty();
    s_login = LoginState();
    if (hadFriends)
        NamesChanged();
}

// --- Table -------------------------------------------------------------------

const FriendRecord* FriendEnum(uint32_t* cursor) {
    if (!cursor || *cursor >= s_login.entries.size())
        return nullptr;
    // The cursor is a position in the table. Erasing the record just returned moves the rest down,
    // and the next call would skip one.
    return &s_login.entries[(*cursor)++]->record;
}

const FriendRecord* FriendGetById(uint32_t id) {
    Entry* e = FindId(id);
    return e ? &e->record : nullptr;
}

const FriendRecord* FriendFindByName(const wchar_t* friendName) {
    Entry* e = FindName(friendName);
    return e ? &e->record : nullptr;
}

const FriendRecord* FriendFindByGuid(const uint8_t guid[16]) {
    Entry* e = FindGuid(guid);
    return e ? &e->record : nullptr;
}

uint32_t FriendGetCategoryCount(uint32_t category) {
    uint32_t count = 0;
    for (const auto& e : s_login.entries)
        count += e->record.category == category;
    return category < FRIEND_CATEGORIES ? count : 0;
}

// --- Requests ----------------------------------------------------------------

bool FriendAdd(const wchar_t* characterName, const wchar_t* friendName, uint32_t category) {
    if (!PlainName(friendName) || !PlainName(characterName) || category == FRIEND_CATEGORY_NONE ||
        category >= FRIEND_CATEGORIES) {
        LogMsg(2, "Friend client: an add without a name or with category %u refused", category);
        return false;
    }
    // True means asked, not added: the entry appears when FriendCliOnPlayerNotice receives the
    // server's answer.
    if (IsServer(category)) {
        s_requests->addByName(characterName, friendName, category);
        return true;
    }
    // The name may stand in the table only once, whatever the category and letter case, because
    // FindName returns the first match.
    if (FindName(friendName))
        return false;
    Entry* e = Append(friendName, L"", category);
    if (!e)
        return false;
    Broadcast(UI_MSG_FRIEND_ADDED, &e->record);
    NamesChanged();
    return true;
}

bool FriendSetCategory(uint32_t id, uint32_t category) {
    Entry* e = FindId(id);
    if (!e || category == FRIEND_CATEGORY_NONE || category >= FRIEND_CATEGORIES)
        return false;
    const uint32_t old = e->record.category;
    if (old == category)
        return true;
    // Moves into a server category wait for the notice, also those from a local list.
    if (IsServer(category)) {
        AskServerCategory(*e, category);
        return true;
    }
    // To a list of the client's own: the server forgets the entry, the
    // client keeps it at once.
    if (IsServer(old))
        s_requests->remove(e->record.guid, e->friendName.c_str());
    // Changed without waiting for the server. Its removal notice comes later and finds a local
    // entry, which FriendCliOnPlayerNotice leaves alone; were the category still a server one, the
    // entry would be erased.
    e->record.category = category;
    Changed(e, old, e->record.status);
    return true;
}

bool FriendRemove(uint32_t id) {
    Entry* e = FindId(id);
    if (!e)
        return false;
    // A server entry stays in the table until the notice with category 0 arrives.
    if (IsLocal(e->record.category))
        Erase(e);
    else
        s_requests->remove(e->record.guid, e->friendName.c_str());
    return true;
}

bool FriendRename(uint32_t id, const wchar_t* newName) {
    Entry* e = FindId(id);
    if (!e || !IsServer(e->record.category) || !PlainName(newName))
        return false;
    // Stored before the request goes out, so that even an answer given during the call would be
    // recognized as the rename's.
    s_login.pendingRename = newName;
    s_requests->addByName(e->friendName.c_str(), newName, e->record.category);
    return true;
}

void FriendSetPlayerStatus(uint32_t status) {
    if (status >= FRIEND_STATUSES) {
        LogMsg(2, "Friend client: own status %u ignored", status);
        return;
    }
    // Takes effect here at once, without waiting for the server. FRIEND_STATUS_HIDDEN equals the
    // limit of 4 and is therefore refused as an own status.
    s_login.playerStatus = status;
    s_requests->setStatus(status);
}

uint32_t FriendGetPlayerStatus() { return s_login.playerStatus; }

void FriendAddRecentContact(const wchar_t* name, uint32_t kind) {
    if (!name || !name[0])
        return;
    auto& contacts = s_login.contacts;
    for (auto it = contacts.begin(); it != contacts.end(); ++it) {
        // A known player moves to the front with the new kind instead of appearing twice: A, B, C
        // becomes B, A, C when B is met again. The loop must stop after the erase, which
        // invalidates its iterator.
        if (!StrCmpI(it->name.c_str(), name)) {
            contacts.erase(it);
            break;
        }
    }
    contacts.push_front({name, kind});
    if (contacts.size() > FRIEND_RECENT_CONTACTS)
        contacts.pop_back();
}

const wchar_t* FriendGetRecentContact(uint32_t index, uint32_t* kind) {
    if (index >= s_login.contacts.size())
        return nullptr;
    if (kind)
        *kind = s_login.contacts[index].kind;
    // The pointer holds only until the contact list changes or is reset.
    return s_login.contacts[index].name.c_str();
}

// --- Older callers -----------------------------------------------------------

bool FriendCliIsIgnored(const wchar_t* name) {
    if (!name)
        return false;
    for (const auto& e : s_login.entries) {
        if (e->record.category == FRIEND_CATEGORY_IGNORED &&
            (!StrCmpI(e->friendName.c_str(), name) || !StrCmpI(e->characterName.c_str(), name)))
            return true;
    }
    return false;
}

const wchar_t* FriendCliNextFriendName(uint32_t* cursor) {
    // The cursor counts table positions, not friends. With a friend, an ignored entry and a
    // friend, it stands at 1 after the first call and at 3 after the second.
    for (; *cursor < s_login.entries.size(); ++*cursor) {
        if (s_login.entries[*cursor]->record.category == FRIEND_CATEGORY_FRIEND)
            return s_login.entries[(*cursor)++]->friendName.c_str();
    }
    return nullptr;
}

void FriendCliSetNamesChangedProc(void (*proc)()) { s_namesChanged = proc; }
// The pointer is kept, not the contents, so the given struct must live as long as it is in use.
void FriendCliSetRequests(const FriendCliRequests* requests) { s_requests = requests ? requests : &s_netRequests; }
void FriendCliSetBroadcastProc(void (*broadcast)(uint32_t, void*)) { s_broadcast = broadcast; }
void FriendCliSetErrorProc(void (*show)(uint32_t)) { s_showError = show; }

// --- Server results ----------------------------------------------------------

void FriendCliOnPlayerNotice(const GcApiPlayerNotice& notice) {
    const uint32_t category = notice.value & NOTICE_CATEGORY_MASK;
    const uint32_t status   = (notice.value >> NOTICE_STATUS_SHIFT) & NOTICE_STATUS_MASK;
    const uint32_t mission  = notice.value >> NOTICE_MISSION_SHIFT;
    std::wstring   friendName, characterName;
    // Everything is checked before the table is touched, so a bad notice changes nothing. A
    // removal also needs a plain friend name, and the server may not name a local category.
    if (!ReadName(notice.names[0], &friendName) || !ReadName(notice.names[1], &characterName) ||
        !PlainName(friendName.c_str()) || (!characterName.empty() && !PlainName(characterName.c_str())) ||
        (category != FRIEND_CATEGORY_NONE && !IsServer(category)) || status > FRIEND_STATUS_HIDDEN) {
        LogMsg(2, "Friend client: a bad player notice (value 0x%x)", notice.value);
        return;
    }
    // The guid goes first so that a renamed entry is still found and receives its new name. The
    // name serves entries whose guid is not known yet.
    Entry* e = FindGuid(notice.playerId);
    if (!e)
        e = FindName(friendName.c_str());
    if (category == FRIEND_CATEGORY_NONE) {
        if (e && !IsLocal(e->record.category))
            Erase(e);
        return;
    }
    if (!e) {
        e = Append(friendName.c_str(), characterName.c_str(), category);
        if (!e)
            return;
        e->record.status  = status;
        e->record.mission = mission;
        memcpy(e->record.guid, notice.playerId, 16);
        Broadcast(UI_MSG_FRIEND_ADDED, &e->record);
        NamesChanged();
        return;
    }
    // The copied name pointers still lead into the entry's strings, which change below. Names are
    // therefore compared through the strings, and only the plain values of this copy are used
    // later.
    const FriendRecord old = e->record;
    // A notice that repeats what is known ends here, so the screens get no needless message.
    if (old.category == category && old.status == status && old.mission == mission && e->friendName == friendName &&
        e->characterName == characterName && !memcmp(old.guid, notice.playerId, 16))
        return;
    e->friendName      = std::move(friendName);
    e->characterName   = std::move(characterName);
    e->record.category = category;
    e->record.status   = status;
    e->record.mission  = mission;
    memcpy(e->record.guid, notice.playerId, 16);
    // The moves above may have replaced both buffers; without this the record would point to freed
    // memory.
    e->Bind();
    Changed(e, old.category, old.status);
}

void FriendCliOnAddResult(const GcApiFriendResult& result) {
    std::wstring name;
    const bool   named = ReadName(result.friendName, &name);
    // A rename travels as an add, so its result is told apart only by the friend name matching the
    // one waiting.
    if (!s_login.pendingRename.empty() && named && !StrCmpI(name.c_str(), s_login.pendingRename.c_str())) {
        std::wstring asked = std::move(s_login.pendingRename);
        // Cleared before the broadcast, so that a listener may start another rename without losing
        // it. The message points into the local copy, which lives until the broadcast returns.
        s_login.pendingRename.clear();
        FriendRenameResultMsg msg = {asked.c_str(), result.error};
        Broadcast(UI_MSG_FRIEND_RENAME_RESULT, &msg);
        return;
    }
    // Success needs no step here, because the entry itself comes with a player notice.
    if (!result.error)
        return;
    ShowError(result.error);
    Broadcast(UI_MSG_FRIEND_ADD_FAILED, nullptr);
}

void FriendCliOnRemoveResult(const GcApiFriendRemoveResult& result) {
    // Success leaves the table as it is; the notice with category 0 takes the entry out.
    if (result.error)
        ShowError(result.error);
}
