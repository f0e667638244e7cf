// The friend table from the login server's player notices.
#include "sk/friend/Friend.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/event/Event.h"
#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcRecordRead.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::wstring name;
    uint32_t     listType;
};

// Login state: the friend table.
std::vector<Entry> s_entries;
void (*s_namesChanged)();

constexpr uint32_t NAME_CHARS = 20;

Entry* Find(const wchar_t* name) {
    for (Entry& e : s_entries) {
        if (name && !StrCmpI(e.name.c_str(), name))
            return &e;
    }
    return nullptr;
}

void OnPosted(const EventMsg* msg, const void* payload) {
    if (!msg || !payload || msg->bytes < sizeof(EventPostedPayload))
        return;
    const EventPostedPayload* posted = (const EventPostedPayload*)payload;
    if (posted->msgId != GCAPI_EVENT_PLAYER_NOTICE || posted->bytes < sizeof(GcApiPlayerNotice) ||
        msg->bytes - sizeof(EventPostedPayload) < posted->bytes)
        return;
    GcApiPlayerNotice notice;
    memcpy(&notice, posted + 1, sizeof(notice));
    FriendCliOnPlayerNotice(notice);
}

}  // namespace

void FriendStartup() {
    FriendCliReset();
    EventSetHandler(EVENT_POSTED, OnPosted, 0);
}

void FriendShutdown() {
    EventRemoveHandler(EVENT_POSTED, OnPosted);
    FriendCliReset();
}

void FriendCliReset() {
    const bool hadFriends = !s_entries.empty();
    s_entries.clear();
    if (hadFriends && s_namesChanged)
        s_namesChanged();
}

bool FriendCliIsIgnored(const wchar_t* name) {
    const Entry* e = Find(name);
    return e && e->listType == FRIEND_LIST_IGNORED;
}

const wchar_t* FriendCliNextFriendName(uint32_t* cursor) {
    for (; *cursor < s_entries.size(); ++*cursor) {
        if (s_entries[*cursor].listType == FRIEND_LIST_FRIEND)
            return s_entries[(*cursor)++].name.c_str();
    }
    return nullptr;
}

void FriendCliSetNamesChangedProc(void (*proc)()) { s_namesChanged = proc; }

void FriendCliOnPlayerNotice(const GcApiPlayerNotice& notice) {
    std::wstring name;
    for (uint32_t i = 0; i < NAME_CHARS && notice.names[0][i]; ++i)
        name += notice.names[0][i];
    if (!GcRecordTextIsPlain(name, NAME_CHARS) || notice.value > FRIEND_LIST_IGNORED) {
        LogMsg(2, "Friend client: a bad player notice (list type %u)", notice.value);
        return;
    }
    Entry* e = Find(name.c_str());
    if (!notice.value) {
        if (!e)
            return;
        s_entries.erase(s_entries.begin() + (e - s_entries.data()));
    } else if (e) {
        if (e->listType == notice.value && e->name == name)
            return;
        e->name     = std::move(name);
        e->listType = notice.value;
    } else if (s_entries.size() >= FRIEND_CLI_MAX_ENTRIES) {
        LogMsg(2, "Friend client: more than %u entries; one dropped", FRIEND_CLI_MAX_ENTRIES);
        return;
    } else {
        s_entries.push_back({std::move(name), notice.value});
    }
    if (s_namesChanged)
        s_namesChanged();
}
