// Stand-in for what the character client asks of the agent view beyond its
// character views, actions and effects (bangs, scale, monster looks,
// attached files, the remaining value kinds): nothing is shown. The agents'
// bind target and their re-validation have no engine entry yet. Each logs
// once.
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
