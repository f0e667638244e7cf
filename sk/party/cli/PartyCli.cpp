// The party client's agent lists, the fields of message 53, and the
// parties' members, invitations, flags, battles and callers from the
// server's party messages (the reading in PartyCli.h).
#include "sk/party/cli/PartyCli.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/party/cli/PartyCliPrivate.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The party id is kept beside the entry because one list holds the players of all known parties,
// the own one included. The name stays outside the entry, so copying an entry for a broadcast does
// not copy the string.
struct Player {
    uint32_t       party;
    PartyCliPlayer entry;
    std::wstring   name;
};

struct Hero {
    uint32_t     party;
    PartyCliHero entry;
};

struct Henchman {
    uint32_t         party;
    PartyCliHenchman entry;
};

// A team agent has no data beyond its id, so there is no entry type for it as there is for heroes
// and henchmen.
struct TeamAgent {
    uint32_t party;
    uint32_t agent;
};

// A count of further members, at most one item per party; ExtraCount overwrites an existing item.
struct Extra {
    uint32_t party, count;
};

// Game state: (party, agent) pairs, the last message 53, the members of
// the parties, the own party, its flags and lock count, the invitations,
// the battles, the callers (most recent last) and the ready request.
struct {
    // This list is separate from teamAgents below: it is changed by PartyCliAddAgent and
    // PartyCliRemoveAgent, not by the party messages in PartyCliDispatch.
    std::vector<std::pair<uint32_t, uint32_t>> agents;
    uint32_t                                   value53, agent53;
    std::vector<Player>                        players;
    std::vector<Hero>                          heroes;
    std::vector<Henchman>                      henchmen;
    std::vector<TeamAgent>                     teamAgents;
    std::vector<Extra>                         extras;
    // 0 means no own party. Queries accept 0 as a short form for this id, and Resolve does the
    // translation.
    uint32_t                                   own;
    uint32_t                                   flags;
    // The lock is a counter, so overlapping locks from the server have to be released one by one
    // before it opens.
    uint32_t                                   lockCount;
    bool                                       startPending, confirmSent;
    std::vector<uint32_t>                      invitesIn, invitesOut;
    std::vector<PartyCliBattle>                battles;
    // Player ids, each at most once and belonging to the own party. A player who calls again moves
    // to the end.
    std::vector<uint32_t>                      callers;
    // The content counts only while PARTY_CLI_FLAG_READY_OFFER is set; withdrawing the offer
    // clears the flag and leaves this as it is.
    PartyCliReadyRequest                       ready;
} s_party;

// The three callbacks are null until their setters run and are checked before use. PartyCliReset
// leaves them installed.
void (*s_namesChanged)();
void (*s_broadcast)(uint32_t, void*);
bool (*s_tournamentType)(uint32_t, uint32_t*);

// Names of other parties are of no interest to the listener, so a change there is dropped. The
// test for 0 keeps a missing party from matching the state without an own party.
void NamesChanged(uint32_t party) {
    if (s_namesChanged && party && party == s_party.own)
        s_namesChanged();
}

// The result is still 0 when there is no own party, so callers test it again before they compare.
uint32_t Resolve(uint32_t party) { return party ? party : s_party.own; }

// The party as the broadcasts name it: 0 for the own party.
uint32_t Named(uint32_t party) { return party == s_party.own ? 0 : party; }

// A party of 0 searches the own party. Handlers of server records must rule out 0 first, or a
// record without a party would change an own member. The pointer leads into the vector and is lost
// with the next insertion or removal.
Player* Find(uint32_t party, uint32_t playerId) {
    party = Resolve(party);
    for (Player& p : s_party.players) {
        if (party && p.party == party && p.entry.player == playerId)
            return &p;
    }
    return nullptr;
}

// The item must lie inside the list, since its index comes from pointer subtraction. Afterwards
// the item's pointer refers to another element or to none, so callers copy what they still need
// beforehand.
template <class T>
void Erase(std::vector<T>& list, const T* item) {
    list.erase(list.begin() + (item - list.data()));
}

// The entry points at the first word of a copy on the caller's stack. Listeners thus never hold a
// pointer into a vector that their own actions might reallocate, but they may use the entry only
// during the call.
void BroadcastEntry(uint32_t msgId, uint32_t party, const uint32_t* entry) {
    PartyCliEntryMsg msg = {Named(party), entry};
    PartyCliBroadcast(msgId, &msg);
}

void BroadcastPair(uint32_t msgId, uint32_t first, uint32_t second) {
    uint32_t words[2] = {first, second};
    PartyCliBroadcast(msgId, words);
}

// --- Players --------------------------------------------------------------------

bool HasPlayers(uint32_t party) {
    for (const Player& p : s_party.players)
        if (p.party == party)
            return true;
    return false;
}

// A party other than the own one gained its first player or lost its last:
// UI_MSG_OBSERVED_PARTIES_CHANGED {party}, and the first time also flag bit
// 8 and UI_MSG_PARTY_OBSERVE_READY (an observer's displays may show them).
void OtherPartiesChanged(uint32_t party) {
    // The broadcast takes a pointer to non-const data, so the id goes out in a local word that a
    // listener cannot use to alter the caller's value.
    uint32_t word = party;
    PartyCliBroadcast(UI_MSG_OBSERVED_PARTIES_CHANGED, &word);
    // The flag is raised at the first change and stays up until PartyCliReset, which is why the
    // ready broadcast is sent once and not for every further party.
    if (PartyCliGetFlagBit(PARTY_CLI_FLAG_OBSERVE))
        return;
    PartyCliSetFlagBit(PARTY_CLI_FLAG_OBSERVE, true);
    PartyCliBroadcast(UI_MSG_PARTY_OBSERVE_READY, nullptr);
}

void Joined(const void* r) {
    const uint32_t party = GcRecordWord(r, 0), playerId = GcRecordWord(r, 1);
    std::wstring   name = GcRecordText(r, 2, PARTY_CLI_NAME_CHARS);
    if (!party || !playerId || !GcRecordTextIsPlain(name, PARTY_CLI_NAME_CHARS)) {
        LogMsg(2, "Party client: a bad player record for party %u, player %u", party, playerId);
        return;
    }
    // A repeated record for a listed player is a rename. The flags and the called agent survive,
    // and no second added broadcast goes out.
    if (Player* known = Find(party, playerId)) {
        known->name = std::move(name);
        NamesChanged(party);
        return;
    }
    if (s_party.players.size() >= PARTY_CLI_MAX_PLAYERS) {
        LogMsg(2, "Party client: more than %u players; player %u dropped", PARTY_CLI_MAX_PLAYERS, playerId);
        return;
    }
    // This must be worked out before the insertion, because afterwards HasPlayers would be true
    // for the new player's own sake.
    const bool firstOfOther = party != s_party.own && !HasPlayers(party);
    // A new player starts with the two other words of the entry at 0; messages 466, 467, 470 and
    // 480 fill them in later.
    s_party.players.push_back({party, {playerId, 0, 0}, std::move(name)});
    NamesChanged(party);
    PartyCliPlayer copy = s_party.players.back().entry;
    BroadcastEntry(UI_MSG_PARTY_PLAYER_ADDED, party, &copy.player);
    if (firstOfOther)
        OtherPartiesChanged(party);
}

void ForgetCaller(uint32_t playerId) {
    auto& c = s_party.callers;
    c.erase(std::remove(c.begin(), c.end(), playerId), c.end());
}

// Disbanded passes false for namesChanged so that removing five players, for example, leads to one
// names callback at its end and not to five.
void Left(uint32_t party, uint32_t playerId, bool namesChanged = true) {
    // A party of 0 is refused here because Find would take it for the own party and remove one of
    // its members.
    Player* known = party ? Find(party, playerId) : nullptr;
    if (!known) {
        LogMsg(2, "Party client: player %u is not in party %u", playerId, party);
        return;
    }
    Erase(s_party.players, known);
    // The caller list holds own-party players, so a player leaving another party must not touch
    // it, even under the same id.
    if (party == s_party.own)
        ForgetCaller(playerId);
    if (namesChanged)
        NamesChanged(party);
    BroadcastPair(UI_MSG_PARTY_PLAYER_REMOVED, Named(party), playerId);
    // The player is already erased at this point, so a party without players has just lost its
    // last one.
    if (party != s_party.own && !HasPlayers(party))
        OtherPartiesChanged(party);
}

// 466, 467 and 470: a flag of a listed player.
void PlayerFlag(uint32_t party, uint32_t playerId, uint32_t flag, bool set, uint32_t msgId) {
    Player* known = party ? Find(party, playerId) : nullptr;
    if (!known) {
        LogMsg(2, "Party client: a flag for player %u, who is not in party %u", playerId, party);
        return;
    }
    // Other flags keep their value. The broadcast follows even if the flag already had the wanted
    // state.
    known->entry.flags = set ? known->entry.flags | flag : known->entry.flags & ~flag;
    PartyCliPlayer copy = known->entry;
    BroadcastEntry(msgId, party, &copy.player);
}

void Called(uint32_t playerId, uint32_t agent) {
    // Message 480 names no party, so the own one is meant. Without an own party the call is
    // dropped.
    Player* known = s_party.own ? Find(0, playerId) : nullptr;
    if (!known) {
        LogMsg(2, "Party client: a call of player %u, who is not in the own party", playerId);
        return;
    }
    known->entry.called = agent;
    // The player is taken out first in both cases. A new call then adds the id at the end as the
    // most recent, and a call with agent 0 leaves it out.
    ForgetCaller(playerId);
    // The first pair of words announces a call and the third word a withdrawn one: player 7
    // calling agent 30 gives {7, 30, 0, 0}, and agent 0 from the same player gives {0, 0, 7, 0}.
    uint32_t words[4] = {0, 0, 0, 0};
    if (agent) {
        s_party.callers.push_back(playerId);
        words[0] = playerId, words[1] = agent;
    } else {
        words[2] = playerId;
    }
    PartyCliBroadcast(UI_MSG_PARTY_PLAYER_TARGET_CHANGED, words);
}

// --- Heroes ---------------------------------------------------------------------

Hero* FindHero(uint32_t party, uint32_t agent) {
    for (Hero& h : s_party.heroes)
        if (h.party == party && h.entry.agent == agent)
            return &h;
    return nullptr;
}

void HeroJoined(const void* r) {
    const uint32_t party = GcRecordWord(r, 0);
    const PartyCliHero entry = {GcRecordWord(r, 1), GcRecordWord(r, 2), GcRecordWord(r, 3)};
    if (!party || !entry.agent || !entry.hero) {
        LogMsg(2, "Party client: a bad hero record for party %u, agent %u, hero %u", party, entry.agent, entry.hero);
        return;
    }
    Hero* known = FindHero(party, entry.agent);
    // A repeated record replaces the entry and is broadcast as an addition again, unlike a
    // repeated player. The size limit applies to new heroes, so an update goes through even when
    // the list is full.
    if (known) {
        known->entry = entry;
    } else if (s_party.heroes.size() >= PARTY_CLI_MAX_HEROES) {
        LogMsg(2, "Party client: more than %u heroes; agent %u dropped", PARTY_CLI_MAX_HEROES, entry.agent);
        return;
    } else {
        s_party.heroes.push_back({party, entry});
        known = &s_party.heroes.back();
    }
    PartyCliHero copy = known->entry;
    BroadcastEntry(UI_MSG_PARTY_HERO_ADDED, party, &copy.agent);
}

void HeroLeft(uint32_t party, uint32_t agent) {
    Hero* known = party ? FindHero(party, agent) : nullptr;
    if (!known) {
        LogMsg(2, "Party client: hero agent %u is not in party %u", agent, party);
        return;
    }
    // The owner and the hero id are saved before the erase, since known no longer points at this
    // hero afterwards.
    uint32_t removed[4] = {Named(party), agent, known->entry.owner, known->entry.hero};
    Erase(s_party.heroes, known);
    PartyCliBroadcast(UI_MSG_PARTY_HERO_REMOVED, removed);
}

// --- Henchmen and team agents ---------------------------------------------------

Henchman* FindHenchman(uint32_t party, uint32_t agent) {
    party = Resolve(party);
    for (Henchman& h : s_party.henchmen)
        if (party && h.party == party && h.entry.agent == agent)
            return &h;
    return nullptr;
}

TeamAgent* FindTeamAgent(uint32_t party, uint32_t agent) {
    for (TeamAgent& t : s_party.teamAgents)
        if (t.party == party && t.agent == agent)
            return &t;
    return nullptr;
}

// Henchmen and team agents share one limit: the sum of both lists counts, so many of one kind
// leave less room for the other. A true result has already been logged.
bool AgentsFull(uint32_t agent) {
    if (s_party.henchmen.size() + s_party.teamAgents.size() < PARTY_CLI_MAX_AGENTS)
        return false;
    LogMsg(2, "Party client: more than %u henchmen and team agents; agent %u dropped", PARTY_CLI_MAX_AGENTS, agent);
    return true;
}

void HenchmanJoined(uint32_t party, uint32_t agent, uint32_t level) {
    // Unlike a hero, a henchman who is already listed is not updated; the second record is dropped
    // and the level stays as it was.
    if (!party || !agent || FindHenchman(party, agent)) {
        LogMsg(2, "Party client: henchman %u of party %u is unnamed or listed already: dropped", agent, party);
        return;
    }
    if (AgentsFull(agent))
        return;
    s_party.henchmen.push_back({party, {agent, level}});
    PartyCliHenchman copy = s_party.henchmen.back().entry;
    BroadcastEntry(UI_MSG_PARTY_HENCHMAN_ADDED, party, &copy.agent);
}

void HenchmanLeft(uint32_t party, uint32_t agent) {
    Henchman* known = party ? FindHenchman(party, agent) : nullptr;
    if (!known) {
        LogMsg(2, "Party client: henchman %u is not in party %u", agent, party);
        return;
    }
    Erase(s_party.henchmen, known);
    BroadcastPair(UI_MSG_PARTY_HENCHMAN_REMOVED, Named(party), agent);
}

// This sends a single broadcast for the whole party, where HenchmanLeft sends one per agent. It
// goes out even if the party had no henchmen.
void HenchmenCleared(uint32_t party) {
    if (!party)
        return;
    auto& h = s_party.henchmen;
    h.erase(std::remove_if(h.begin(), h.end(), [party](const Henchman& x) { return x.party == party; }), h.end());
    uint32_t named = Named(party);
    PartyCliBroadcast(UI_MSG_PARTY_HENCHMEN_CLEARED, &named);
}

void TeamAgentJoined(uint32_t party, uint32_t agent) {
    if (!party || !agent || FindTeamAgent(party, agent)) {
        LogMsg(2, "Party client: team agent %u of party %u is unnamed or listed already: dropped", agent, party);
        return;
    }
    if (AgentsFull(agent))
        return;
    s_party.teamAgents.push_back({party, agent});
    uint32_t copy = agent;
    BroadcastEntry(UI_MSG_PARTY_TEAM_AGENT_ADDED, party, &copy);
}

void TeamAgentLeft(uint32_t party, uint32_t agent) {
    TeamAgent* known = party ? FindTeamAgent(party, agent) : nullptr;
    if (!known) {
        LogMsg(2, "Party client: team agent %u is not in party %u", agent, party);
        return;
    }
    Erase(s_party.teamAgents, known);
    BroadcastPair(UI_MSG_PARTY_TEAM_AGENT_REMOVED, Named(party), agent);
}

void Disbanded(uint32_t party) {
    if (!party)
        return;
    // The ids are collected first because the removal functions erase from the very lists being
    // walked, which would invalidate the loop's iterators. Going through those functions keeps the
    // broadcasts and the caller list right for every member.
    std::vector<uint32_t> ids;
    for (const Player& p : s_party.players)
        if (p.party == party)
            ids.push_back(p.entry.player);
    for (uint32_t id : ids)
        Left(party, id, false);
    ids.clear();
    for (const Hero& h : s_party.heroes)
        if (h.party == party)
            ids.push_back(h.entry.agent);
    for (uint32_t agent : ids)
        HeroLeft(party, agent);
    ids.clear();
    for (const Henchman& h : s_party.henchmen)
        if (h.party == party)
            ids.push_back(h.entry.agent);
    for (uint32_t agent : ids)
        HenchmanLeft(party, agent);
    ids.clear();
    for (const TeamAgent& t : s_party.teamAgents)
        if (t.party == party)
            ids.push_back(t.agent);
    for (uint32_t agent : ids)
        TeamAgentLeft(party, agent);
    auto& e = s_party.extras;
    // The extra count goes without a broadcast of its own.
    e.erase(std::remove_if(e.begin(), e.end(), [party](const Extra& x) { return x.party == party; }), e.end());
    NamesChanged(party);
}

// A count of 0 is stored like any other value and keeps its item. The number of parties is capped
// by the same constant as the invitations; a party already listed can still be updated at the cap.
void ExtraCount(uint32_t party, uint32_t count) {
    if (!party) {
        LogMsg(2, "Party client: a member count without a party: dropped");
        return;
    }
    auto& e = s_party.extras;
    auto  it = std::find_if(e.begin(), e.end(), [party](const Extra& x) { return x.party == party; });
    if (it != e.end())
        it->count = count;
    else if (e.size() < PARTY_CLI_MAX_INVITES)
        e.push_back({party, count});
    else {
        LogMsg(2, "Party client: member counts of more than %u parties; party %u dropped", PARTY_CLI_MAX_INVITES, party);
        return;
    }
    BroadcastPair(UI_MSG_PARTY_EXTRA_COUNT_CHANGED, Named(party), count);
}

// --- Own party, flags and lock ---------------------------------------------------

void OwnParty(uint32_t party, uint32_t leader) {
    // Both old states are taken before anything is written, so that the broadcasts below report
    // real changes and a repeated message 439 stays silent.
    const bool changed = party != s_party.own;
    const bool wasLeader = PartyCliGetFlagBit(PARTY_CLI_FLAG_LEADER);
    s_party.own = party;
    // Leadership needs a party and the exact value 1; any other value clears the flag.
    PartyCliSetFlagBit(PARTY_CLI_FLAG_LEADER, party && leader == 1);
    if (changed) {
        // Callers and a sent confirmation belong to the party that was left. The names callback is
        // called directly and not through NamesChanged, because that would skip the change to no
        // party.
        s_party.callers.clear();
        s_party.confirmSent = false;
        if (s_namesChanged)
            s_namesChanged();
    }
    if (changed)
        BroadcastPair(UI_MSG_PARTY_JOINED, party, leader == 1 ? 1u : 0u);
    // The flag is compared after the party has been announced, so listeners hear of the new party
    // first and of the changed leadership second.
    if (wasLeader != PartyCliGetFlagBit(PARTY_CLI_FLAG_LEADER))
        PartyCliBroadcast(UI_MSG_PARTY_LEADER_CHANGED, nullptr);
}

// Any nonzero value is reduced to 1 for the listeners. The broadcast goes out for every message,
// changed or not.
void FlagRow(uint32_t bit, uint32_t value, uint32_t msgId) {
    PartyCliSetFlagBit(bit, value != 0);
    uint32_t word = value ? 1 : 0;
    PartyCliBroadcast(msgId, &word);
}

void Lock(uint32_t locked) {
    if (locked) {
        // Listeners hear of the first raise and the last release only. The sequence raise, raise,
        // release, release gives the counts 1, 2, 1, 0 and two broadcasts, 1 at the start and 0 at
        // the end.
        if (++s_party.lockCount == 1) {
            uint32_t one = 1;
            PartyCliBroadcast(UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED, &one);
        }
        return;
    }
    // Lowering an unsigned 0 would wrap around to a huge count and leave the membership locked, so
    // the message is dropped.
    if (!s_party.lockCount) {
        LogMsg(2, "Party client: the membership lock is lowered below 0: dropped");
        return;
    }
    if (--s_party.lockCount == 0) {
        uint32_t zero = 0;
        PartyCliBroadcast(UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED, &zero);
    }
}

void StartPending(bool pending) {
    s_party.startPending = pending;
    // Both the beginning and the end of a pending start make an earlier confirmation void.
    s_party.confirmSent = false;
    uint32_t word = pending ? 1 : 0;
    PartyCliBroadcast(UI_MSG_PARTY_START_PENDING, &word);
}

// --- Invitations ----------------------------------------------------------------

bool Holds(const std::vector<uint32_t>& list, uint32_t party) {
    return std::find(list.begin(), list.end(), party) != list.end();
}

// The list is the incoming or the outgoing one, chosen by the dispatcher together with the
// matching broadcast. Ids are unique within a list, which is what lets InviteEnded erase a single
// match.
void Invited(std::vector<uint32_t>& list, uint32_t party, uint32_t msgId) {
    if (!party || Holds(list, party) || party == s_party.own) {
        LogMsg(2, "Party client: invitation of party %u is unnamed, known or the own party: dropped", party);
        return;
    }
    if (list.size() >= PARTY_CLI_MAX_INVITES) {
        LogMsg(2, "Party client: more than %u invitations; party %u dropped", PARTY_CLI_MAX_INVITES, party);
        return;
    }
    list.push_back(party);
    PartyCliBroadcast(msgId, &party);
}

void InviteEnded(uint32_t party, uint32_t reason) {
    // Even reasons end an incoming invitation and odd ones an outgoing one. Code 461, for example,
    // gives reason 461 - 459 = 2 and searches invitesIn; code 462 gives 3 and searches invitesOut.
    std::vector<uint32_t>& list = reason == 0 || reason == 2 ? s_party.invitesIn : s_party.invitesOut;
    auto                   it = std::find(list.begin(), list.end(), party);
    if (it == list.end()) {
        LogMsg(2, "Party client: invitation of party %u ended (reason %u) but is not known", party, reason);
        return;
    }
    list.erase(it);
    BroadcastPair(UI_MSG_PARTY_INVITE_REMOVED, party, reason);
}

// --- Battles, errors and the ready request ----------------------------------------

constexpr uint32_t BATTLE_TYPES = 11;
// The kind in message 448 that selects the battle broadcast in place of the general one.
constexpr uint32_t ERROR_KIND_BATTLE = 8;

// Types 6 to 8 refer to a tournament. BattleListed demands an id for them, and PartyCliEnumBattles
// looks the tournament up before it shows them.
bool NeedsTournament(uint32_t type) { return type >= 6 && type <= 8; }

void BattleListed(const void* r) {
    PartyCliBattle b = {};
    b.id = GcRecordWord(r, 0);
    b.type = GcRecordWord(r, 1);
    std::wstring name = GcRecordText(r, 2, PARTY_CLI_BATTLE_NAME_CHARS);
    // The name lies in the record as 16-bit characters, two to a word, so a field of 32 characters
    // would take 16 words and put the count at word 18.
    const uint32_t after = 2 + PARTY_CLI_BATTLE_NAME_CHARS * 2 / 4;
    b.count = GcRecordWord(r, after);
    b.tournament = GcRecordWord(r, after + 1);
    // All checks come before the list is touched, so an invalid record leaves an earlier battle
    // with the same id in place. The length test also keeps room for the terminator.
    if (b.id >= PARTY_CLI_MAX_BATTLES || b.type >= BATTLE_TYPES || (NeedsTournament(b.type) && !b.tournament) ||
        !GcRecordTextHasNoControls(name.c_str()) || name.size() >= PARTY_CLI_BATTLE_NAME_CHARS) {
        LogMsg(2, "Party client: battle %u of type %u (tournament %u) is not valid: dropped", b.id, b.type,
               b.tournament);
        return;
    }
    // The struct was zeroed above and the last character is never written, so the copy is always
    // terminated.
    wcsncpy(b.name, name.c_str(), PARTY_CLI_BATTLE_NAME_CHARS - 1);
    auto& list = s_party.battles;
    // The id is the key: a second record with the same id replaces the battle in its old place,
    // which keeps the order of the list.
    auto  it = std::find_if(list.begin(), list.end(), [&](const PartyCliBattle& x) { return x.id == b.id; });
    if (it != list.end())
        *it = b;
    else
        list.push_back(b);
    PartyCliBroadcast(UI_MSG_PARTY_BATTLES_CHANGED, nullptr);
}

void BattleGone(uint32_t id) {
    auto& list = s_party.battles;
    auto  it = std::find_if(list.begin(), list.end(), [&](const PartyCliBattle& x) { return x.id == id; });
    if (it == list.end()) {
        LogMsg(2, "Party client: battle %u is gone but was not listed", id);
        return;
    }
    list.erase(it);
    PartyCliBroadcast(UI_MSG_PARTY_BATTLES_CHANGED, nullptr);
}

void ServerError(const void* r) {
    const uint32_t code = GcRecordWord(r, 0), kind = GcRecordWord(r, 1);
    std::wstring   text = GcRecordText(r, 2, PARTY_CLI_TEXT_CHARS);
    // The text is checked before it reaches a listener; a refusal without a usable text is logged
    // with its code and shown nowhere.
    if (text.empty() || !TextValidateCoded(text.c_str())) {
        LogMsg(2, "Party client: refusal %u without a valid text: dropped", code);
        return;
    }
    if (kind == ERROR_KIND_BATTLE) {
        // The message points at the local string, so a listener that wants to keep the text has to
        // copy it during the broadcast.
        PartyCliBattleErrorMsg msg = {code, ERROR_KIND_BATTLE, text.c_str()};
        PartyCliBroadcast(UI_MSG_PARTY_BATTLE_ERROR, &msg);
        return;
    }
    PartyCliErrorMsg msg = {code, text.c_str()};
    PartyCliBroadcast(UI_MSG_PARTY_ERROR, &msg);
}

// 476: word 0 the mission count, words 1-8 the u16 ids, word 9 the option
// count, then the options three words each.
constexpr uint32_t READY_IDS_WORD = 1, READY_OPTIONS_WORD = 9;

void ReadyOffered(const void* r) {
    PartyCliReadyRequest ready = {};
    ready.missionCount = GcRecordWord(r, 0);
    ready.optionCount = GcRecordWord(r, READY_OPTIONS_WORD);
    // The counts are checked against the array sizes before a loop uses them as bounds. At least
    // one mission is required, while zero options are allowed.
    bool ok = ready.missionCount && ready.missionCount <= PARTY_CLI_READY_MISSIONS &&
              ready.optionCount <= PARTY_CLI_READY_MISSIONS;
    for (uint32_t i = 0; ok && i < ready.missionCount; ++i) {
        uint16_t id;
        // The ids are packed 16-bit values, so they are read by byte offset and not by word. The
        // code takes the first 4 bytes and word 0 the next 4, which puts id 0 at byte 8, id 1 at
        // byte 10 and id 15 at byte 38, just before word 9.
        memcpy(&id, (const uint8_t*)r + 4 * (READY_IDS_WORD + 1) + 2 * i, 2);
        ready.missions[i] = id;
        ok = id < PARTY_CLI_MISSIONS;
    }
    if (!ok) {
        LogMsg(2, "Party client: a ready request of %u missions and %u options is not valid: dropped",
               ready.missionCount, ready.optionCount);
        return;
    }
    for (uint32_t i = 0; i < ready.optionCount; ++i) {
        // Option 0 takes words 10 to 12, option 1 words 13 to 15, and so on.
        const uint32_t w = READY_OPTIONS_WORD + 1 + 3 * i;
        ready.options[i] = {GcRecordWord(r, w), GcRecordWord(r, w + 1), GcRecordWord(r, w + 2)};
    }
    // The request is built in a local and stored once it is complete, so a bad message leaves an
    // earlier offer untouched. The flag goes up last and makes it visible to
    // PartyCliGetReadyRequest.
    s_party.ready = ready;
    PartyCliSetFlagBit(PARTY_CLI_FLAG_READY_OFFER, true);
}

}  // namespace

// --- Shared with the requests ----------------------------------------------------

void PartyCliBroadcast(uint32_t msgId, void* param) {
    if (s_broadcast)
        s_broadcast(msgId, param);
}

// Team agents are not part of this sum. Without an own party all four terms are 0.
uint32_t PartyCliOwnMemberCount() {
    return PartyCliGetPlayerCount(0) + PartyCliGetHeroCount(0) + PartyCliGetHenchmanCount(0) +
           PartyCliGetExtraCount(0);
}

// The bit must be below 32, as the shift of a 32-bit word requires. Nothing is broadcast from
// here; callers do that where it is wanted.
void PartyCliSetFlagBit(uint32_t bit, bool set) {
    s_party.flags = set ? s_party.flags | (1u << bit) : s_party.flags & ~(1u << bit);
}

// The first player in list order decides. Without an own party any listed player counts as one of
// another party.
uint32_t PartyCliFirstOtherParty() {
    for (const Player& p : s_party.players)
        if (p.party != s_party.own)
            return p.party;
    return 0;
}

void PartyCliSetConfirmSent(bool sent) { s_party.confirmSent = sent; }
bool PartyCliIsConfirmSent() { return s_party.confirmSent; }

// --- Messages --------------------------------------------------------------------

uint32_t PartyCliDispatch(const void* record, void* param) {
    (void)param;
    // For most of the messages handled here the first two words are a party and a member, so they
    // are read once for all cases.
    const uint32_t w0 = GcRecordWord(record, 0), w1 = GcRecordWord(record, 1);
    const uint32_t code = GcRecordCode(record);
    switch (code) {
    case 439: OwnParty(w0, w1); break;
    case 440: BattleListed(record); break;
    case 441:
        s_party.battles.clear();
        PartyCliBroadcast(UI_MSG_PARTY_BATTLES_CHANGED, nullptr);
        break;
    case 444: BattleGone(w0); break;
    // Withdrawing the offer clears the flag, after which the stored request can no longer be
    // reached through its getter.
    case 446: PartyCliSetFlagBit(PARTY_CLI_FLAG_READY_OFFER, false); break;
    case 448: ServerError(record); break;
    case 449: FlagRow(PARTY_CLI_FLAG_QUEUED, w0, UI_MSG_PARTY_QUEUE_CHANGED); break;
    case 451: FlagRow(PARTY_CLI_FLAG_ALT_MODE, w0, UI_MSG_PARTY_MODE_CHANGED); break;
    case 452: Joined(record); break;
    case 453: Left(w0, w1); break;
    case 454: Disbanded(w0); break;
    case 455: HeroJoined(record); break;
    case 456: HeroLeft(w0, w1); break;
    case 457: Invited(s_party.invitesIn, w0, UI_MSG_PARTY_INVITE_IN_ADDED); break;
    case 458: Invited(s_party.invitesOut, w0, UI_MSG_PARTY_INVITE_OUT_ADDED); break;
    case 459:
    case 460:
    case 461:
    // The four codes differ in their reason, which is the distance from 459.
    case 462: InviteEnded(w0, code - 459); break;
    case 463: Lock(w0); break;
    case 464: HenchmanJoined(w0, w1, GcRecordWord(record, 2)); break;
    case 465: HenchmanLeft(w0, w1); break;
    case 466: PlayerFlag(w0, w1, PARTY_CLI_PLAYER_PRESENT, true, UI_MSG_PARTY_PLAYER_PRESENT); break;
    case 467: PlayerFlag(w0, w1, PARTY_CLI_PLAYER_PRESENT, false, UI_MSG_PARTY_PLAYER_ABSENT); break;
    case 468: TeamAgentJoined(w0, w1); break;
    case 469: TeamAgentLeft(w0, w1); break;
    case 470:
        PlayerFlag(w0, w1, PARTY_CLI_PLAYER_TOGGLE, GcRecordWord(record, 2) != 0, UI_MSG_PARTY_PLAYER_TOGGLED);
        break;
    case 471: HenchmenCleared(w0); break;
    case 474: StartPending(true); break;
    case 475: PartyCliBroadcast(UI_MSG_PARTY_REDIRECT_OFFERED, nullptr); break;
    case 476: ReadyOffered(record); break;
    case 477: StartPending(false); break;
    case 479: ExtraCount(w0, w1); break;
    case 480: Called(w0, w1); break;
    case 482:
    case 483:
    case 484:
    case 485: PartyCliSearchDispatch(record); break;
    default: break;
    }
    // The result is 1 whatever happened above: a dropped record or an unhandled code is not
    // reported to the caller as a failure.
    return 1;
}

// --- Queries ---------------------------------------------------------------------

uint32_t PartyCliGetPartyId() { return s_party.own; }
bool     PartyCliIsLeader() { return PartyCliGetFlagBit(PARTY_CLI_FLAG_LEADER); }
// A bit of 32 or more reads as not set, since shifting by that much would be undefined.
bool     PartyCliGetFlagBit(uint32_t bit) { return bit < 32 && (s_party.flags >> bit & 1) != 0; }
bool     PartyCliIsQueued() { return PartyCliGetFlagBit(PARTY_CLI_FLAG_QUEUED); }
bool     PartyCliIsObserveReady() { return PartyCliGetFlagBit(PARTY_CLI_FLAG_OBSERVE); }
bool     PartyCliIsMembershipLocked() { return s_party.lockCount > 0; }
bool     PartyCliHasPendingStart() { return s_party.startPending; }

// The pointer leads to the one stored request, so a later message 476 changes what it shows.
const PartyCliReadyRequest* PartyCliGetReadyRequest() {
    return PartyCliGetFlagBit(PARTY_CLI_FLAG_READY_OFFER) ? &s_party.ready : nullptr;
}

// Writes at most max ids and returns how many were written, not how many players there are. The
// limit is tested before each write, so a max of 0 leaves out untouched.
uint32_t PartyCliGetPlayers(uint32_t party, uint32_t* out, uint32_t max) {
    party = Resolve(party);
    uint32_t n = 0;
    for (const Player& p : s_party.players) {
        if (n == max)
            break;
        if (party && p.party == party)
            out[n++] = p.entry.player;
    }
    return n;
}

namespace {

// The index-th item of list whose party is party (0: the own), or null.
template <class T>
const T* Nth(const std::vector<T>& list, uint32_t party, uint32_t index) {
    party = Resolve(party);
    for (const T& item : list) {
        if (!party || item.party != party)
            continue;
        // The index counts matching items only and is lowered after the test: index 0 returns the
        // first match, index 2 skips two of them.
        if (!index--)
            return &item;
    }
    return nullptr;
}

// Without an own party a count for party 0 is 0, because the resolved id is tested along with each
// item.
template <class T>
uint32_t CountOf(const std::vector<T>& list, uint32_t party) {
    party = Resolve(party);
    uint32_t n = 0;
    for (const T& item : list)
        n += party && item.party == party ? 1 : 0;
    return n;
}

}  // namespace

// The pointer leads into the list and holds until the list next changes. A loop over the indices
// ends at the first null.
const PartyCliPlayer* PartyCliGetPlayer(uint32_t party, uint32_t index) {
    const Player* p = Nth(s_party.players, party, index);
    return p ? &p->entry : nullptr;
}
uint32_t PartyCliGetPlayerCount(uint32_t party) { return CountOf(s_party.players, party); }

const PartyCliHero* PartyCliGetHero(uint32_t party, uint32_t index) {
    const Hero* h = Nth(s_party.heroes, party, index);
    return h ? &h->entry : nullptr;
}
uint32_t PartyCliGetHeroCount(uint32_t party) { return CountOf(s_party.heroes, party); }

const PartyCliHenchman* PartyCliGetHenchman(uint32_t party, uint32_t index) {
    const Henchman* h = Nth(s_party.henchmen, party, index);
    return h ? &h->entry : nullptr;
}
uint32_t PartyCliGetHenchmanCount(uint32_t party) { return CountOf(s_party.henchmen, party); }

const uint32_t* PartyCliGetTeamAgent(uint32_t party, uint32_t index) {
    const TeamAgent* t = Nth(s_party.teamAgents, party, index);
    return t ? &t->agent : nullptr;
}
uint32_t PartyCliGetTeamAgentCount(uint32_t party) { return CountOf(s_party.teamAgents, party); }

uint32_t PartyCliGetExtraCount(uint32_t party) {
    // Index 0 is enough because a party has at most one item. A party without one reads as 0.
    const Extra* e = Nth(s_party.extras, party, 0);
    return e ? e->count : 0;
}

// The index counts players of this party, so it fits PartyCliGetPlayer. If the player is not
// found, the index is left unwritten; a null index asks just for the yes or no.
bool PartyCliFindPlayerIndex(uint32_t party, uint32_t playerId, uint32_t* index) {
    party = Resolve(party);
    uint32_t n = 0;
    for (const Player& p : s_party.players) {
        if (!party || p.party != party)
            continue;
        if (p.entry.player == playerId) {
            if (index)
                *index = n;
            return true;
        }
        ++n;
    }
    return false;
}

bool PartyCliFindHenchman(uint32_t party, uint32_t agent) { return FindHenchman(party, agent) != nullptr; }

uint32_t PartyCliGetPlayerToggle(uint32_t party, uint32_t playerId) {
    const Player* p = Find(party, playerId);
    // The shift by one brings the toggle bit down to 0 or 1. An unknown player reads as 1, the
    // same as one whose flag is set.
    return p ? (p->entry.flags & PARTY_CLI_PLAYER_TOGGLE) >> 1 : 1;
}

const wchar_t* PartyCliGetPlayerName(uint32_t party, uint32_t playerId) {
    const Player* p = Find(party, playerId);
    // An empty name gives null like an unknown player, so callers have one case to handle.
    return p && !p->name.empty() ? p->name.c_str() : nullptr;
}

const PartyCliPlayer* PartyCliGetLastCaller(uint32_t n) {
    const auto& c = s_party.callers;
    if (n >= c.size())
        return nullptr;
    // Callers are stored oldest first, so n counts back from the end: with three callers, n = 0
    // reads index 2 and n = 2 reads index 0.
    const Player* p = Find(0, c[c.size() - 1 - n]);
    return p ? &p->entry : nullptr;
}

// The ids are appended; whatever the vector already holds stays.
void PartyCliEnumInvitesIn(std::vector<uint32_t>* out) {
    out->insert(out->end(), s_party.invitesIn.begin(), s_party.invitesIn.end());
}
void PartyCliEnumInvitesOut(std::vector<uint32_t>* out) {
    out->insert(out->end(), s_party.invitesOut.begin(), s_party.invitesOut.end());
}
bool PartyCliHasInviteIn(uint32_t party) { return party && Holds(s_party.invitesIn, party); }

bool PartyCliIsPlayerInvited(uint32_t playerId) {
    // This works for invited parties whose players the server has listed. Invitations never hold
    // party 0, so Find cannot slip over to the own party here.
    for (uint32_t party : s_party.invitesOut)
        if (Find(party, playerId))
            return true;
    return false;
}

const PartyCliBattle* PartyCliGetBattle(uint32_t id) {
    for (const PartyCliBattle& b : s_party.battles)
        if (b.id == id)
            return &b;
    return nullptr;
}

// The caller starts with a cursor of 0 and passes it back unchanged. The cursor counts list
// positions, hidden battles included, so it is no measure of the battles returned.
const PartyCliBattle* PartyCliEnumBattles(uint32_t* cursor) {
    for (; *cursor < s_party.battles.size(); ++*cursor) {
        const PartyCliBattle& b = s_party.battles[*cursor];
        uint32_t              type = 0;
        const bool known = NeedsTournament(b.type) && s_tournamentType && s_tournamentType(b.tournament, &type);
        // Type 6 is shown for a tournament whose looked-up type is 0, and types 7 and 8 for one
        // with any other type. If the lookup fails or no callback is set, all three are skipped;
        // the remaining types need no lookup.
        if (b.type == 6 && !(known && type == 0))
            continue;
        if ((b.type == 7 || b.type == 8) && !(known && type != 0))
            continue;
        // The cursor is moved past the battle before returning, or the next call would deliver the
        // same one again.
        ++*cursor;
        return &b;
    }
    return nullptr;
}

void PartyCliSetTournamentTypeProc(bool (*proc)(uint32_t, uint32_t*)) { s_tournamentType = proc; }

const wchar_t* PartyCliNextOwnName(uint32_t* cursor) {
    const auto& players = s_party.players;
    for (; s_party.own && *cursor < players.size(); ++*cursor) {
        // The post-increment moves the cursor on while the name of the current player is returned.
        // Unlike PartyCliGetPlayerName, this can return an empty string; null means the end.
        if (players[*cursor].party == s_party.own)
            return players[(*cursor)++].name.c_str();
    }
    return nullptr;
}

void PartyCliSetNamesChangedProc(void (*proc)()) { s_namesChanged = proc; }
void PartyCliSetBroadcastProc(void (*broadcast)(uint32_t, void*)) { s_broadcast = broadcast; }

bool PartyCliFindAgent(uint32_t party, uint32_t agent) {
    return std::find(s_party.agents.begin(), s_party.agents.end(), std::make_pair(party, agent)) !=
           s_party.agents.end();
}

bool PartyCliFindPlayer(uint32_t party, uint32_t playerId) { return Find(party, playerId) != nullptr; }

// A pair is stored once, so adding it again has no effect and one removal is enough.
void PartyCliAddAgent(uint32_t party, uint32_t agent) {
    if (!PartyCliFindAgent(party, agent))
        s_party.agents.push_back({party, agent});
}

void PartyCliRemoveAgent(uint32_t party, uint32_t agent) {
    auto& agents = s_party.agents;
    agents.erase(std::remove(agents.begin(), agents.end(), std::make_pair(party, agent)), agents.end());
}

// Only the latest message is kept; both values read 0 before the first one and after a reset.
void PartyCliOnMessage53(uint32_t value, uint32_t agent) {
    s_party.value53 = value;
    s_party.agent53 = agent;
}

void PartyCliGetMessage53(uint32_t* value, uint32_t* agent) {
    *value = s_party.value53;
    *agent = s_party.agent53;
}

void PartyCliReset() {
    // Remembered before the own party is cleared, since the callback at the end depends on it.
    const bool hadNames = s_party.own != 0;
    s_party.agents.clear();
    s_party.value53 = s_party.agent53 = 0;
    s_party.players.clear();
    s_party.heroes.clear();
    s_party.henchmen.clear();
    s_party.teamAgents.clear();
    s_party.extras.clear();
    s_party.own = 0;
    s_party.flags = 0;
    s_party.lockCount = 0;
    s_party.startPending = s_party.confirmSent = false;
    s_party.invitesIn.clear();
    s_party.invitesOut.clear();
    s_party.battles.clear();
    s_party.callers.clear();
    s_party.ready = {};
    // The search state is kept elsewhere and has to be emptied along with the lists here.
    PartyCliSearchReset();
    // The callback comes last, so a listener that asks for the names finds the emptied state. No
    // broadcasts are sent for the members, invitations or battles that were dropped.
    if (hadNames && s_namesChanged)
        s_namesChanged();
}

