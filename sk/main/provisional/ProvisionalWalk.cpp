// Stand-in for what walking asks of modules not in the product yet: the
// character client's game-master jump, whose message the client does not
// have.
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/main/provisional/NotYet.h"

void CharCliJumpToPoint(float, float, uint32_t, uint32_t) { NOT_YET("CharCliJumpToPoint"); }
