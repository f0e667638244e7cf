// The agent view as the character client and the game reach it: the views
// of characters are made and dropped here, the agent view reads the
// character and mission clients through its game table, and the requests
// that have no view module yet go to the stand-ins. Game thread.
#include "sk/main/MainPrivate.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvModules.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliSeams.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"

namespace {

uint32_t Arg(const CharCliViewArg* args, uint32_t count, uint32_t index) {
    return index < count ? args[index].u : 0;
}

void View(CharCliViewOp op, const CharCliViewArg* args, uint32_t count) {
    switch (op) {
    case CHAR_AV_CREATE_CHAR:
        AvCreateChar(Arg(args, count, 0), Arg(args, count, 1));
        break;
    case CHAR_AV_CREATE_PLAYER_CHAR:
        AvCreatePlayerChar(Arg(args, count, 0), Arg(args, count, 1), Arg(args, count, 2));
        break;
    case CHAR_AV_AGENT_GONE:
        AvDestroyChar(Arg(args, count, 0));
        break;
    case CHAR_AV_SET_VIEWED_AGENT:
        AvSetViewAgent(Arg(args, count, 0));
        break;
    default:
        MainCharViewStandIn(op, args, count);
        break;
    }
}

const AvGameProcs s_game = {
    [] { return 0u; },
    MissionCliGetMap,
    MissionCliGetMission,
    [](uint32_t mission) -> const uint32_t* {
        return mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
    },
    MissionCliIsObserving,
    CharCliAgentGetFlags,
    CharCliAgentGetAllegiance,
    CharCliAgentGetLevel,
    MissionCliGetPlayerId,
};

}  // namespace

void MainCharViewWire(CharCliWorld* world) {
    world->view = View;
    AvSetGameProcs(&s_game);
}
