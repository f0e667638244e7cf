// Stand-in for what the character client asks of the agent view that has no
// view module yet: the scale words of value kinds 0, 14 and 15, the agent's
// removal from the character list and from the side display, the values,
// records and pairs applied to characters and gadgets, the queued event
// records, the controlled character's effect, server messages 135..137 and
// value kinds 13, 29, 30, 31, 35, 39, 61, 65 and 66: nothing is shown. The
// agents' bind target and their re-validation have no engine entry yet.
// Each logs once.
#include "sk/char/CharCliSeams.h"
#include "sk/main/MainPrivate.h"
#include "sk/main/provisional/NotYet.h"

using namespace CharClient;

namespace {

bool ModeFlag(uint32_t) { return false; }
void Bind(uint32_t, uint32_t) { NOT_YET("AgentBind"); }
void ValidateAll() { NOT_YET("AgentValidateAll"); }

}  // namespace

void MainCharViewStandIn(CharCliViewOp, const CharCliViewArg*, uint32_t) {
    NOT_YET("AvCharViewOps");
}

void MainCharWorldStandIns(CharCliWorld* world) {
    world->agentBind = Bind;
    world->agentValidateAll = ValidateAll;
    world->viewTestModeFlag = ModeFlag;
}
