// The party client's agent lists, the fields of message 53 and the parties'
// players and heroes from the server's party messages.
#include "sk/party/cli/PartyCli.h"
#include "base/rtl/Log.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Player {
    uint32_t     party, playerId;
    std::wstring name;
};

struct Hero {
    uint32_t     party;
    PartyCliHero entry;
};

// Game state: (party, agent) pairs, the last message 53, the players of
// the parties and the own party.
struct {
    std::vector<std::pair<uint32_t, uint32_t>> agents;
    uint32_t                                   value53, agent53;
    std::vector<Player>                        players;
    std::vector<Hero>                          heroes;
    uint32_t                                   own;
    bool                                       leader;
} s_party;

void (*s_namesChanged)();
void (*s_broadcast)(uint32_t, void*);

void Broadcast(uint32_t msgId, void* param) {
    if (s_broadcast)
        s_broadcast(msgId, param);
}

void NamesChanged(uint32_t party) {
    if (s_namesChanged && party && party == s_party.own)
        s_namesChanged();
}

Player* Find(uint32_t party, uint32_t playerId) {
    if (!party)
        party = s_party.own;
    for (Player& p : s_party.players) {
        if (party && p.party == party && p.playerId == playerId)
            return &p;
    }
    return nullptr;
}

void Joined(const void* r) {
    const uint32_t party = GcRecordWord(r, 0), playerId = GcRecordWord(r, 1);
    std::wstring   name = GcRecordText(r, 2, PARTY_CLI_NAME_CHARS);
    if (!party || !GcRecordTextIsPlain(name, PARTY_CLI_NAME_CHARS)) {
        LogMsg(2, "Party client: a bad player record for party %u, player %u", party, playerId);
        return;
    }
    if (Player* known = Find(party, playerId)) {
        known->name = std::move(name);
    } else if (s_party.players.size() >= PARTY_CLI_MAX_PLAYERS) {
        LogMsg(2, "Party client: more than %u players; player %u dropped", PARTY_CLI_MAX_PLAYERS, playerId);
        return;
    } else {
        s_party.players.push_back({party, playerId, std::move(name)});
    }
    NamesChanged(party);
}

void Left(uint32_t party, uint32_t playerId) {
    Player* known = Find(party, playerId);
    if (!party || !known) {
        LogMsg(2, "Party client: player %u is not in party %u", playerId, party);
        return;
    }
    s_party.players.erase(s_party.players.begin() + (known - s_party.players.data()));
    NamesChanged(party);
}

// The party as the broadcasts name it: 0 for the own party.
uint32_t Named(uint32_t party) { return party == s_party.own ? 0 : party; }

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
    if (known) {
        known->entry = entry;
    } else if (s_party.heroes.size() >= PARTY_CLI_MAX_HEROES) {
        LogMsg(2, "Party client: more than %u heroes; agent %u dropped", PARTY_CLI_MAX_HEROES, entry.agent);
        return;
    } else {
        s_party.heroes.push_back({party, entry});
        known = &s_party.heroes.back();
    }
    PartyCliHero         copy = known->entry;
    PartyCliHeroAddedMsg msg = {Named(party), &copy.agent};
    Broadcast(UI_MSG_PARTY_HERO_ADDED, &msg);
}

void HeroLeft(uint32_t party, uint32_t agent) {
    Hero* known = party ? FindHero(party, agent) : nullptr;
    if (!known) {
        LogMsg(2, "Party client: hero agent %u is not in party %u", agent, party);
        return;
    }
    uint32_t removed[4] = {Named(party), agent, known->entry.owner, known->entry.hero};
    s_party.heroes.erase(s_party.heroes.begin() + (known - s_party.heroes.data()));
    Broadcast(UI_MSG_PARTY_HERO_REMOVED, removed);
}

void Disbanded(uint32_t party) {
    auto& players = s_party.players;
    players.erase(std::remove_if(players.begin(), players.end(), [party](const Player& p) { return p.party == party; }),
                  players.end());
    std::vector<uint32_t> agents;
    for (const Hero& h : s_party.heroes)
        if (h.party == party)
            agents.push_back(h.entry.agent);
    for (uint32_t agent : agents)
        HeroLeft(party, agent);
    NamesChanged(party);
}

}  // namespace

uint32_t PartyCliDispatch(const void* record, void* param) {
    (void)param;
    switch (GcRecordCode(record)) {
    case 439: {
        const uint32_t party = GcRecordWord(record, 0);
        const bool     changed = party != s_party.own;
        s_party.own            = party;
        s_party.leader         = party && GcRecordWord(record, 1) == 1;
        if (changed && s_namesChanged)
            s_namesChanged();
        break;
    }
    case 452:
        Joined(record);
        break;
    case 453:
        Left(GcRecordWord(record, 0), GcRecordWord(record, 1));
        break;
    case 454:
        Disbanded(GcRecordWord(record, 0));
        break;
    case 455:
        HeroJoined(record);
        break;
    case 456:
        HeroLeft(GcRecordWord(record, 0), GcRecordWord(record, 1));
        break;
    default:
        break;
    }
    return 1;
}

uint32_t PartyCliGetPartyId() { return s_party.own; }
bool     PartyCliIsLeader() { return s_party.leader; }

uint32_t PartyCliGetPlayers(uint32_t party, uint32_t* out, uint32_t max) {
    if (!party)
        party = s_party.own;
    uint32_t n = 0;
    for (const Player& p : s_party.players) {
        if (n == max)
            break;
        if (party && p.party == party)
            out[n++] = p.playerId;
    }
    return n;
}

const PartyCliHero* PartyCliGetHero(uint32_t party, uint32_t index) {
    if (!party)
        party = s_party.own;
    for (const Hero& h : s_party.heroes) {
        if (!party || h.party != party)
            continue;
        if (!index--)
            return &h.entry;
    }
    return nullptr;
}

uint32_t PartyCliGetHeroCount(uint32_t party) {
    if (!party)
        party = s_party.own;
    uint32_t n = 0;
    for (const Hero& h : s_party.heroes)
        n += party && h.party == party ? 1 : 0;
    return n;
}

const wchar_t* PartyCliNextOwnName(uint32_t* cursor) {
    const auto& players = s_party.players;
    for (; s_party.own && *cursor < players.size(); ++*cursor) {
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

void PartyCliAddAgent(uint32_t party, uint32_t agent) {
    if (!PartyCliFindAgent(party, agent))
        s_party.agents.push_back({party, agent});
}

void PartyCliRemoveAgent(uint32_t party, uint32_t agent) {
    auto& agents = s_party.agents;
    agents.erase(std::remove(agents.begin(), agents.end(), std::make_pair(party, agent)), agents.end());
}

void PartyCliOnMessage53(uint32_t value, uint32_t agent) {
    s_party.value53 = value;
    s_party.agent53 = agent;
}

void PartyCliGetMessage53(uint32_t* value, uint32_t* agent) {
    *value = s_party.value53;
    *agent = s_party.agent53;
}

void PartyCliReset() {
    const bool hadNames = s_party.own != 0;
    s_party.agents.clear();
    s_party.value53 = s_party.agent53 = 0;
    s_party.players.clear();
    s_party.heroes.clear();
    s_party.own    = 0;
    s_party.leader = false;
    if (hadNames && s_namesChanged)
        s_namesChanged();
}

const PartyCliSearchListing* PartyCliSearchGetParty(uint32_t) { return nullptr; }
