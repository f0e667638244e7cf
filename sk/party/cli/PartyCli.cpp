// The party client's agent lists and the fields of message 53.
#include "sk/party/cli/PartyCli.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Game state: (party, agent) pairs and the last message 53.
struct {
    std::vector<std::pair<uint32_t, uint32_t>> agents;
    uint32_t                                   value53, agent53;
} s_party;

}  // namespace

bool PartyCliFindAgent(uint32_t party, uint32_t agent) {
    return std::find(s_party.agents.begin(), s_party.agents.end(), std::make_pair(party, agent)) !=
           s_party.agents.end();
}

bool PartyCliFindPlayer(uint32_t, uint32_t) { return false; }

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
    s_party.agents.clear();
    s_party.value53 = s_party.agent53 = 0;
}

const PartyCliSearchListing* PartyCliSearchGetParty(uint32_t) { return nullptr; }
