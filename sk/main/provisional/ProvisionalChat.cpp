// Stand-ins for what the chat window reads of modules that are not in the
// program yet: the map's chat rule. Each logs once.
#include "sk/agentview/AgentView.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/mission/MissionCli.h"

// --- Mission client: the map's chat rule ---------------------------------------------------

// The district's character classes apply everywhere.
bool MissionCliIsTextUnrestricted() {
    NOT_YET("MissionCliIsTextUnrestricted");
    return false;
}
