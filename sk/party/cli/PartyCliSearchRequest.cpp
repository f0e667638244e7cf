// The party search's requests 177-181 (the rules in PartyCli.h).
#include "sk/net/cli/GcRecordRead.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/party/cli/PartyCliPrivate.h"

#include <cwchar>

namespace {

// Checks and sends the requests about search listings. They all need the leader first, then test
// the own listing's id and the target against the state kept by the search listings. A failed test
// ends in PartyCliRefuse, which answers false; a passed one sends a plain record through
// PartyCliSend and answers true without waiting for the server.
bool NotAllowed() { return PartyCliRefuse(PARTY_CLI_ERROR_NOT_ALLOWED, PARTY_CLI_ERROR_TEXT_NOT_ALLOWED); }

bool Leader() {
    return PartyCliIsLeader() || PartyCliRefuse(PARTY_CLI_ERROR_NOT_LEADER, PARTY_CLI_ERROR_TEXT_NOT_LEADER);
}

// The record of 177: code, category, 32 UTF-16 units, search id.
struct PostRecord {
    uint32_t code;
    uint32_t category;
    uint16_t message[PARTY_CLI_SEARCH_MESSAGE_CHARS];
    uint32_t searchId;
};
static_assert(sizeof(PostRecord) == 76, "row 177's record");

// Without the word only the 4 bytes of the code are sent. Answers true so that a request can
// return it directly.
bool SendWords(uint32_t code, uint32_t word, bool withWord) {
    const uint32_t record[2] = {code, word};
    PartyCliSend(record, withWord ? 8 : 4);
    return true;
}

// True for a nonzero id that is listed at present and is not the own listing.
bool Other(uint32_t searchId) {
    return searchId && searchId != PartyCliSearchGetOwnId() && PartyCliSearchGetParty(searchId);
}

}  // namespace

bool PartyCliSearchPost(uint32_t category, const wchar_t* message, uint32_t searchId) {
    if (!Leader())
        return false;
    const size_t length = message ? wcslen(message) : 0;
    // A message may have up to 31 characters, which leaves a zero at the end of the 32 units. A
    // null message and a searchId of 0 are both allowed.
    if (category >= PARTY_CLI_SEARCH_CATEGORIES || length >= PARTY_CLI_SEARCH_MESSAGE_CHARS ||
        (message && !GcRecordTextHasNoControls(message)) || (searchId && !Other(searchId)))
        return NotAllowed();
    // The empty braces zero the message, so the units after the copied text go out as 0.
    PostRecord r = {177, category, {}, searchId};
    for (size_t i = 0; i < length; ++i)
        r.message[i] = (uint16_t)message[i];
    PartyCliSend(&r, sizeof(r));
    return true;
}

bool PartyCliSearchRemove() {
    if (!Leader())
        return false;
    return PartyCliSearchGetOwnId() ? SendWords(178, 0, false) : NotAllowed();
}

bool PartyCliSearchRequestJoin(uint32_t searchId) {
    if (!Leader())
        return false;
    return Other(searchId) ? SendWords(179, searchId, true) : NotAllowed();
}

bool PartyCliSearchRefuse(uint32_t searchId) {
    if (!Leader())
        return false;
    return Other(searchId) ? SendWords(180, searchId, true) : NotAllowed();
}

bool PartyCliSearchSetCategory(uint32_t category) {
    if (!Leader())
        return false;
    // The category can be changed only while an own listing exists.
    if (!PartyCliSearchGetOwnId() || category >= PARTY_CLI_SEARCH_CATEGORIES)
        return NotAllowed();
    return SendWords(181, category, true);
}
