// What the game view and the map ask of the party client: the observed
// party, the flags, the play mode, the own party's slots and the own
// player's entry.
#include "sk/party/cli/PartyCli.h"
#include "sk/party/cli/PartyCliPrivate.h"

namespace {

// Answers questions about the party by reading the party client's state, without changing it. The
// own player's id comes from a replaceable procedure; until one is set it counts as 0, meaning
// unknown.
uint32_t (*s_ownPlayer)();

uint32_t OwnPlayer() { return s_ownPlayer ? s_ownPlayer() : 0; }

}  // namespace

uint32_t PartyCliGetObservedPartyId() { return PartyCliFirstOtherParty(); }

bool PartyCliGetFlag(uint32_t flag) { return PartyCliGetFlagBit(flag); }
bool PartyCliIsAltMode() { return PartyCliGetFlagBit(PARTY_CLI_FLAG_ALT_MODE); }

// Fills out with players, henchmen, heroes and team agents in that order and returns the number
// written, not the number found: 8 members with max 6 give 6. State is 0 for players and 1 for the
// rest.
uint32_t PartyCliGetSlots(PartyCliSlot* out, uint32_t max) {
    uint32_t n = 0;
    auto     add = [&](uint32_t state, uint32_t player, uint32_t agent) {
        if (n < max)
            out[n++] = {state, player, agent};
    };
    for (uint32_t i = 0; const PartyCliPlayer* p = PartyCliGetPlayer(0, i); ++i)
        add(0, p->player, 0);
    for (uint32_t i = 0; const PartyCliHenchman* h = PartyCliGetHenchman(0, i); ++i)
        add(1, 0, h->agent);
    for (uint32_t i = 0; const PartyCliHero* h = PartyCliGetHero(0, i); ++i)
        add(1, h->owner, h->agent);
    for (uint32_t i = 0; const uint32_t* agent = PartyCliGetTeamAgent(0, i); ++i)
        add(1, 0, *agent);
    return n;
}

bool PartyCliGetOwnRecord(uint32_t record[2]) {
    uint32_t index = 0;
    const uint32_t player = OwnPlayer();
    // On this path record is left untouched.
    if (!player || !PartyCliFindPlayerIndex(0, player, &index))
        return false;
    const PartyCliPlayer* entry = PartyCliGetPlayer(0, index);
    record[0] = entry->player;
    record[1] = entry->called;
    // False here still leaves record filled in, with 0 as its second word.
    return entry->called != 0;
}

void PartyCliSetOwnPlayerProc(uint32_t (*proc)()) { s_ownPlayer = proc; }
