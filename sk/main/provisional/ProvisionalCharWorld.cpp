// Stand-in for what the character client asks of the agent view, until it
// exists: the view shows nothing and queues nothing; only the viewed agent
// reaches the agent view, which tells the camera. The agents' bind
// target and their re-validation have no engine entry yet. Each logs once.
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCliSeams.h"
#include "sk/main/MainPrivate.h"
#include "sk/main/provisional/NotYet.h"

using namespace CharClient;

namespace {

void View(CharCliViewOp op, const CharCliViewArg* args, uint32_t count) {
    if (op == CHAR_AV_SET_VIEWED_AGENT && count)
        AvSetViewAgent(args[0].u);
    else
        NOT_YET("AvCharView");
}
uint32_t ManualAgent() { return 0; }
bool ModeFlag(uint32_t) { return false; }
void Defer(void (*proc)()) { proc(); }
void Bind(uint32_t, uint32_t) { NOT_YET("AgentBind"); }
void ValidateAll() { NOT_YET("AgentValidateAll"); }

}  // namespace

void MainCharWorldStandIns(CharCliWorld* world) {
    world->agentBind = Bind;
    world->agentValidateAll = ValidateAll;
    world->view = View;
    world->viewGetManualAgent = ManualAgent;
    world->viewTestModeFlag = ModeFlag;
    world->viewDeferCall = Defer;
}
