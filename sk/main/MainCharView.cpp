// The agent view as the character client and the game reach it: the views
// of characters are made and dropped here, the agent view reads the
// character and mission clients through its game table, and the requests
// that have no view module yet go to the stand-ins; the agents' ground is
// the map's. Game thread.
#include "sk/main/MainPrivate.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvModules.h"
#include "engine/agent/AgentMap.h"
#include "engine/map/Map.h"
#include "engine/map/MapNav.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliSeams.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"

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
    case CHAR_AV_SET_VIEWED_MARKER:
        AvSetViewMarker(Arg(args, count, 0));
        break;
    case CHAR_AV_SET_MANUAL_AGENT:
        AvSetManualAgent(Arg(args, count, 0));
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

// The preference that asks for full-detail characters everywhere.
constexpr uint32_t PREF_FLAG_FULL_DETAIL_CHARS = 82;

AvCompositeWord CreateComposite(uint32_t agentId, uint32_t charNumber, bool player, uint32_t flags, uint32_t detail,
                                const MathVec3& position, HModel* model, float* scale) {
    if (PrefGetFlag(PREF_FLAG_FULL_DETAIL_CHARS))
        detail = 0;
    HCompositePlayer composite = nullptr;
    *scale = 1.0f;
    if (player) {
        const CharClient::CharacterData* character = CharCliAgentGetCharacter(agentId);
        composite = CompositeCreatePlayer(detail, flags, character ? character->appearance : 0, &position.x, model);
    } else {
        composite = CompositeCreateAgent(agentId, charNumber, &position.x, model, scale);
    }
    return (AvCompositeWord)composite;
}

const AvCompositeProcs s_composites = {
    CreateComposite,
    [](AvCompositeWord composite) { CompositeSetCurrentPlayer((HCompositePlayer)composite); },
    [](AvCompositeWord composite) { HandleCloseSafe((HCompositePlayer)composite); },
    [](AvCompositeWord composite, uint32_t slot, uint32_t item) {
        ItemCliData data;
        uint32_t    look = 0, dye = 0;
        if (item && ItemCliGetData(item, &data) && (data.flags & ITEM_FLAG_COMPOSITE)) {
            look = data.modelFileId;
            dye = data.dye;
        }
        CompositeSetSlotItem((HCompositePlayer)composite, slot, look, dye);
    },
    [](uint32_t item, uint32_t* type) {
        ItemCliData data;
        if (!ItemCliGetData(item, &data))
            return false;
        *type = data.type;
        return true;
    },
    // The item client keeps no item properties yet.
    [](uint32_t, uint32_t) { return 0u; },
};

// The agents stand on the current map's ground; the paths stay open ground
// until the path map answers them.
bool GroundAltitude(const AgentPoint& point, float radius, float* altitude, float normal[3]) {
    if (!MapIsCreated())
        return false;
    return MapQueryAltitude(PathPoint{point.x, point.y, point.plane, nullptr}, radius, altitude, normal);
}

bool Marker(uint32_t markerId, AvMarker* out) {
    CharClient::Marker marker;
    if (!CharCliMarkerGet(markerId, &marker))
        return false;
    *out = AvMarker{marker.point.x, marker.point.y, marker.point.plane, marker.point.reserved};
    return true;
}

const AgentMapQueries s_agentMap = {nullptr, nullptr, nullptr, nullptr, nullptr, GroundAltitude};

}  // namespace

void MainCharViewWire(CharCliWorld* world) {
    AgentSetMapQueries(&s_agentMap);
    world->view = View;
    world->viewGetManualAgent = AvGetManualAgent;
    AvSetMarkerProc(Marker);
    AvSetGameProcs(&s_game);
    AvSetCompositeProcs(&s_composites);
}
