// Whom the player may watch when selecting an agent: anyone while
// observing, the own character or player, and, while the own character is
// dead, the players and the heroes and henchmen of the own party (the party
// client's party 0 holds them all).
#include "sk/ui/game/api/GmApi.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"

namespace {

constexpr uint32_t LOCAL_PARTY = 0;

bool OwnCharacterDead() {
    uint32_t own = CharCliAgentGetControlled();
    return own && (AvGetCharStatus(own) & AV_CHAR_STATUS_DEAD);
}

}  // namespace

bool GmViewCanWatchPlayer(uint32_t player) {
    if (!player)
        return false;
    if (MissionCliIsObserving() || player == MissionCliGetPlayerId())
        return true;
    return OwnCharacterDead() && PartyCliFindPlayer(LOCAL_PARTY, player);
}

bool GmViewCanWatchAgent(uint32_t agent) {
    if (!agent)
        return false;
    if (MissionCliIsObserving())
        return true;
    if (uint32_t player = AvGetCharPlayer(agent))
        return player == MissionCliGetPlayerId() || (OwnCharacterDead() && PartyCliFindPlayer(LOCAL_PARTY, player));
    uint32_t own = CharCliAgentGetControlled();
    if (!own)
        return false;
    if (agent == own)
        return true;
    return OwnCharacterDead() && PartyCliFindAgent(LOCAL_PARTY, agent);
}
