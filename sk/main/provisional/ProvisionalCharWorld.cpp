// Stand-in for what the character client asks of the agent view that no
// view module gives a meaning to; nothing is shown and it logs once:
// - the scale words of value kinds 0, 14 and 15 (and message 191's scale
//   refresh): the character client keeps them for the view, but nothing says
//   what scale they make; the composites give the characters their scale;
// - the agent's removal from the character list and from the side display:
//   the views keep no such list or display;
// - the value applied to a character (message 72) and the controlled
//   character's effect (message 92): nothing says what they change;
// - server messages 135..137, taken field for field;
// - value kinds 13 (the hidden-composite mask: the composites do not read
//   it yet), 29, 30, 31, 35, 39, 61, 65 and 66.
// - a costume's pieces: the composites cannot dress a piece by its key yet,
//   so a costume shows its body alone.
// The agents' bind target and their re-validation have no engine entry yet.
#include "sk/char/CharCliSeams.h"
#include "sk/main/MainPrivate.h"
#include "sk/main/provisional/NotYet.h"

using namespace CharClient;

namespace {

bool ModeFlag(uint32_t) {
    NOT_YET("AgentViewTestModeFlag");
    return false;
}
void Bind(uint32_t, uint32_t) { NOT_YET("AgentBind"); }
void ValidateAll() { NOT_YET("AgentValidateAll"); }

}  // namespace

void MainCharViewStandIn(CharCliViewOp, const CharCliViewArg*, uint32_t) {
    NOT_YET("AvCharViewOps");
}

HModel MainCharViewCostumePiece(uintptr_t, uint32_t, uint32_t, uint32_t) {
    NOT_YET("CompositeSetCostumePiece");
    return nullptr;
}

void MainCharWorldStandIns(CharCliWorld* world) {
    world->agentBind = Bind;
    world->agentValidateAll = ValidateAll;
    world->viewTestModeFlag = ModeFlag;
}
