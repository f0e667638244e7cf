// The party search's listings, the own listing's id and the join requests
// between listings (rows 482-485, the reading in PartyCli.h).
#include "base/rtl/Log.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/party/cli/PartyCliPrivate.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <cwchar>
#include <map>
#include <string>

namespace {

// Keeps the party search's listings in a map by id, fed by the server records that
// PartyCliSearchDispatch routes to one handler per code. A handler updates s_search first and
// broadcasts afterwards, so a receiver that calls the getters sees the new state. The join request
// marks sit beside the record, so new data for a listing leaves them alone. The getters hand out
// pointers into the map, which hold until that listing is removed or PartyCliSearchReset runs.
struct Listing {
    PartyCliSearchListing record;
    bool                  incoming, outgoing;
};

struct {
    // A std::map keeps its elements in place while others come and go, which the pointers given
    // out rely on, and its order by id drives PartyCliSearchEnum.
    std::map<uint32_t, Listing> listings;
    // 0 while there is no own listing.
    uint32_t                    own;
} s_search;

// 482's words after the code: id, district, category, flags, language,
// size, second count, the message, the leader, professions, level, sort.
constexpr uint32_t W_ID = 0, W_DISTRICT = 1, W_CATEGORY = 2, W_FLAGS = 3, W_LANGUAGE = 4, W_SIZE = 5, W_SECOND = 6;
constexpr uint32_t W_MESSAGE = 7;
// Two UTF-16 units share a word, so the 32 units of the message take 16 words and the leader
// starts at 7 + 16 = 23.
constexpr uint32_t W_LEADER = W_MESSAGE + PARTY_CLI_SEARCH_MESSAGE_CHARS / 2;
constexpr uint32_t W_PRIMARY = W_LEADER + PARTY_CLI_NAME_CHARS / 2;
constexpr uint32_t W_SECONDARY = W_PRIMARY + 1, W_LEVEL = W_PRIMARY + 2, W_SORT = W_PRIMARY + 3;
// W_SORT is 36: one is added to turn the last index into a count and one for the code, so 38 * 4 =
// 152 bytes.
static_assert(4 * (W_SORT + 2) == 152, "row 482's record");

Listing* Find(uint32_t id) {
    auto it = s_search.listings.find(id);
    return it == s_search.listings.end() ? nullptr : &it->second;
}

// Compares the record's contents without the id. Equal records give 0.
uint32_t Changes(const PartyCliSearchListing& was, const PartyCliSearchListing& now) {
    uint32_t bits = 0;
    if (was.size != now.size || was.secondCount != now.secondCount)
        bits |= PARTY_CLI_SEARCH_CHANGED_SIZE;
    if (wcsncmp(was.message, now.message, PARTY_CLI_SEARCH_MESSAGE_CHARS))
        bits |= PARTY_CLI_SEARCH_CHANGED_MESSAGE;
    if (was.category != now.category)
        bits |= PARTY_CLI_SEARCH_CHANGED_CATEGORY;
    if (was.flags != now.flags || was.district != now.district || was.language != now.language ||
        wcsncmp(was.leader, now.leader, PARTY_CLI_NAME_CHARS) || was.primary != now.primary ||
        was.secondary != now.secondary || was.level != now.level || was.sortValue != now.sortValue)
        bits |= PARTY_CLI_SEARCH_CHANGED_OTHER;
    return bits;
}

void Listed(const void* r) {
    PartyCliSearchListing l = {};
    l.id = GcRecordWord(r, W_ID);
    l.district = GcRecordWord(r, W_DISTRICT);
    l.category = GcRecordWord(r, W_CATEGORY);
    l.flags = GcRecordWord(r, W_FLAGS);
    l.language = GcRecordWord(r, W_LANGUAGE);
    l.size = GcRecordWord(r, W_SIZE);
    l.secondCount = GcRecordWord(r, W_SECOND);
    const std::wstring message = GcRecordText(r, W_MESSAGE, PARTY_CLI_SEARCH_MESSAGE_CHARS);
    const std::wstring leader = GcRecordText(r, W_LEADER, PARTY_CLI_NAME_CHARS);
    l.primary = GcRecordWord(r, W_PRIMARY);
    l.secondary = GcRecordWord(r, W_SECONDARY);
    l.level = GcRecordWord(r, W_LEVEL);
    l.sortValue = GcRecordWord(r, W_SORT);
    // The whole record is checked before the map is touched, so a bad update leaves the known
    // listing as it was. Id 0 is refused because it stands for no listing elsewhere.
    if (!l.id || l.category >= PARTY_CLI_SEARCH_CATEGORIES || !GcRecordTextIsPlain(leader, PARTY_CLI_NAME_CHARS) ||
        message.size() >= PARTY_CLI_SEARCH_MESSAGE_CHARS || !GcRecordTextHasNoControls(message.c_str())) {
        LogMsg(2, "Party client: search listing %u (category %u) is not valid: dropped", l.id, l.category);
        return;
    }
    // l started zeroed, so leaving out the last character keeps both texts terminated.
    wcsncpy(l.message, message.c_str(), PARTY_CLI_SEARCH_MESSAGE_CHARS - 1);
    wcsncpy(l.leader, leader.c_str(), PARTY_CLI_NAME_CHARS - 1);
    if (Listing* known = Find(l.id)) {
        // The bits must be taken before the old record is overwritten. The message goes out even
        // when they are 0.
        const uint32_t bits = Changes(known->record, l);
        known->record = l;
        PartyCliSearchChangedMsg msg = {&known->record, bits};
        PartyCliBroadcast(UI_MSG_PARTY_SEARCH_CHANGED, &msg);
        return;
    }
    // The limit holds for new ids only; an update of a known listing has already returned above.
    if (s_search.listings.size() >= PARTY_CLI_SEARCH_MAX) {
        LogMsg(2, "Party client: more than %u search listings; listing %u dropped", PARTY_CLI_SEARCH_MAX, l.id);
        return;
    }
    Listing& added = s_search.listings[l.id];
    added = {l, false, false};
    PartyCliBroadcast(UI_MSG_PARTY_SEARCH_ADDED, (void*)&added.record);
}

void Unlisted(uint32_t id) {
    if (!Find(id)) {
        LogMsg(2, "Party client: search listing %u is gone but was not listed", id);
        return;
    }
    // The record is gone when the broadcast runs, so receivers get the id alone.
    s_search.listings.erase(id);
    PartyCliBroadcast(UI_MSG_PARTY_SEARCH_REMOVED, &id);
}

void OwnListing(uint32_t id) {
    s_search.own = id;
    // The marks describe requests between the own listing and the others, so a new own id voids
    // them. One reset message covers them all.
    for (auto& [key, listing] : s_search.listings)
        listing.incoming = listing.outgoing = false;
    PartyCliBroadcast(UI_MSG_PARTY_SEARCH_RESET, &id);
}

void Marks(uint32_t id, uint32_t incoming, uint32_t outgoing) {
    Listing* known = Find(id);
    if (!known || id == s_search.own) {
        LogMsg(2, "Party client: a join request of search listing %u, which is not listed or the own", id);
        return;
    }
    // Two zeros clear both marks. Otherwise marks are only added: with outgoing set, the words (1,
    // 0) add incoming and keep outgoing, and a mark already set is not broadcast again.
    if (!incoming && !outgoing) {
        known->incoming = known->outgoing = false;
        PartyCliBroadcast(UI_MSG_PARTY_SEARCH_REQUEST_CLEARED, &id);
        return;
    }
    if (incoming && !known->incoming) {
        known->incoming = true;
        PartyCliBroadcast(UI_MSG_PARTY_SEARCH_REQUEST_IN, &id);
    }
    if (outgoing && !known->outgoing) {
        known->outgoing = true;
        PartyCliBroadcast(UI_MSG_PARTY_SEARCH_REQUEST_OUT, &id);
    }
}

}  // namespace

void PartyCliSearchDispatch(const void* record) {
    const uint32_t w0 = GcRecordWord(record, 0);
    switch (GcRecordCode(record)) {
    case 482: Listed(record); break;
    case 483: Unlisted(w0); break;
    case 484: OwnListing(w0); break;
    case 485: Marks(w0, GcRecordWord(record, 1), GcRecordWord(record, 2)); break;
    default: break;
    }
}

// Clears without a broadcast.
void PartyCliSearchReset() {
    s_search.listings.clear();
    s_search.own = 0;
}

uint32_t PartyCliSearchGetOwnId() { return s_search.own; }

const PartyCliSearchListing* PartyCliSearchGetParty(uint32_t id) {
    const Listing* l = id ? Find(id) : nullptr;
    return l ? &l->record : nullptr;
}

const PartyCliSearchListing* PartyCliSearchEnum(uint32_t* cursor) {
    // The caller starts with a cursor of 0. With ids 5 and 9 the calls give 5 (cursor 6), 9
    // (cursor 10), then null. Since the cursor is an id and not an iterator, listings may be
    // removed between calls.
    auto it = s_search.listings.lower_bound(*cursor);
    if (it == s_search.listings.end())
        return nullptr;
    *cursor = it->first + 1;
    return &it->second.record;
}

uint32_t PartyCliSearchGetCount() { return (uint32_t)s_search.listings.size(); }

bool PartyCliSearchHasIncoming(uint32_t id) {
    const Listing* l = Find(id);
    return l && l->incoming;
}

bool PartyCliSearchHasOutgoing(uint32_t id) {
    const Listing* l = Find(id);
    return l && l->outgoing;
}

