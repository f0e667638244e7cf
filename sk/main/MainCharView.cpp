// The agent view as the character client and the game reach it: the views
// of characters are made and dropped here, the agent view reads the
// character and mission clients through its game table, and the requests
// that have no view module yet go to the stand-ins; the agents' ground is
// the map's. Game thread.
#include "sk/main/MainPrivate.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvCharClient.h"
#include "engine/agent/AgentMap.h"
#include "engine/map/Map.h"
#include "engine/map/MapNav.h"
#include "engine/map/environment/Env.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliSeams.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/guild/GuildCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>

namespace {

uint32_t Arg(const CharCliViewArg* args, uint32_t count, uint32_t index) {
    return index < count ? args[index].u : 0;
}

float ArgF(const CharCliViewArg* args, uint32_t count, uint32_t index) {
    return index < count ? args[index].f : 0.0f;
}

bool Look(CharCliViewOp op, const CharCliViewArg* args, uint32_t count);

// The character client's actions and effects. Its value kinds that only
// name the agent (45, 46, 47, 49, 58, 59) are read as actions 17, 18, 19,
// 22, 23 and 15; kind 38 as a blow without damage (effect 7 {source,
// outcome}); kind 50 as a skill activation and kind 60 as a skill attack on
// the source (actions 25 and 21); kind 54 as a floating number (effect 13).
// The float pair of message 54 is the character's attack speed.
bool Act(CharCliViewOp op, const CharCliViewArg* args, uint32_t count) {
    auto u = [args, count](uint32_t i) { return Arg(args, count, i); };
    auto f = [args, count](uint32_t i) { return ArgF(args, count, i); };
    switch (op) {
    case CHAR_AV_ACTION0: AvCharAction0(u(0)); break;
    case CHAR_AV_ACTION1: AvCharAction1(u(0)); break;
    case CHAR_AV_ACTION2: AvCharAction2(u(0)); break;
    case CHAR_AV_ACTION3: AvCharAction3(u(0), u(1), u(2)); break;
    case CHAR_AV_MARK_NEXT_ACTION: AvCharMarkAttack(u(0)); break;
    case CHAR_AV_ACTION5: AvCharAction5(u(0), u(1), u(2), u(3)); break;
    case CHAR_AV_ACTION6: AvCharAction6(u(0), u(1), u(2)); break;
    case CHAR_AV_ACTION7: AvCharAction7(u(0), u(1), u(2)); break;
    case CHAR_AV_ACTION8: AvCharAction8(u(0), u(1), u(2)); break;
    case CHAR_AV_KIND45: AvCharAction17(u(0)); break;
    case CHAR_AV_KIND46: AvCharAction18(u(0)); break;
    case CHAR_AV_KIND47: AvCharAction19(u(0)); break;
    case CHAR_AV_KIND49: AvCharAction22(u(0)); break;
    case CHAR_AV_KIND58: AvCharAction23(u(0)); break;
    case CHAR_AV_KIND59: AvCharAction15(u(0)); break;
    case CHAR_AV_KIND50: AvCharAction25(u(0), u(1), u(2)); break;
    case CHAR_AV_KIND60: AvCharAction21(u(0), u(1), u(2)); break;
    case CHAR_AV_SET_EQUIPMENT: AvCharSetWeaponSet(u(0), u(1), u(2)); break;
    case CHAR_AV_CLEAR_EQUIPMENT: AvCharAction27(u(0), u(1)); break;
    case CHAR_AV_EFFECT_SET: AvCharEffect0(u(0), u(1), u(2)); break;
    case CHAR_AV_EFFECT1: AvCharEffect1(u(0)); break;
    case CHAR_AV_EFFECT9: AvCharEffect9(u(0), u(1), u(2)); break;
    case CHAR_AV_SHOW_GAIN: AvCharEffect4(u(0), u(1)); break;
    case CHAR_AV_SHOW_GAIN_KIND: AvCharEffect5(u(0), u(1), u(2)); break;
    case CHAR_AV_KIND38: AvCharEffect7(u(0), u(1), u(2)); break;
    case CHAR_AV_KIND54: AvCharEffect13(u(0), u(1), u(2)); break;
    case CHAR_AV_SET_ALLEGIANCE: AvCharEffect8(u(0), u(1)); break;
    case CHAR_AV_LEVEL_UP: AvCharLevelChange(u(0), u(1)); break;
    case CHAR_AV_VALUE_EFFECT: AvCharChangeHealth(u(0), u(1), f(2), u(3), u(4)); break;
    case CHAR_AV_KIND52: AvCharChangeStat(u(0), u(1), u(2), f(3), u(4), u(5)); break;
    case CHAR_AV_KIND62: AvChangeCharEnergy(u(0), u(1), f(2)); break;
    case CHAR_AV_POOL_SET: AvSetCharStatFraction(u(0), u(1), f(2), f(3)); break;
    case CHAR_AV_POOL_SET_FRACTION: AvSetCharStatCap(u(0), u(1), f(2)); break;
    case CHAR_AV_POOL_SET_RATE: AvSetCharStatRegen(u(0), u(1), f(2)); break;
    case CHAR_AV_POOL_SET_MAX: AvSetCharStatMax(u(0), u(1), u(2)); break;
    case CHAR_AV_SET_FLAGS: AvSetCharStatus(u(0), u(1)); break;
    case CHAR_AV_SET_VALUE_PAIR: AvCharSetAnimSpeed(u(0), f(1), f(2)); break;
    case CHAR_AV_SET_FLAGS_ALT: AvChangeCharStatus(u(0), u(1)); break;
    default:
        return Look(op, args, count);
    }
    return true;
}

// The character client's looks: the bang is the marker over the head, a
// monster override shows the character as that monster (a transformation),
// message 170's file hangs on the hands (link type 4, its third word), and
// message 162's event {point, agent, effect, seconds, extra} is an effect
// on the ground. Message 165 {agent, point, seconds, effect, projectile,
// plane} launches a projectile at the point (action 11, or a gadget's
// launch) and message 168 {agent, projectile, b} waits for its arrival
// (action 12, or the gadget's action 12).
bool Look(CharCliViewOp op, const CharCliViewArg* args, uint32_t count) {
    auto u = [args, count](uint32_t i) { return Arg(args, count, i); };
    auto target = [args, count] {
        return AgentPoint{ ArgF(args, count, 1), ArgF(args, count, 2), Arg(args, count, 6), 0 };
    };
    switch (op) {
    case CHAR_AV_APPLY_RECORD: AvCharAction11(u(0), target(), ArgF(args, count, 3), u(4), u(5)); break;
    case CHAR_AV_GADGET_APPLY_RECORD: AvGadgetLaunchAt(u(0), target(), ArgF(args, count, 3), u(4), u(5)); break;
    case CHAR_AV_APPLY_PAIR: AvCharAction12(u(0), u(1), u(2)); break;
    case CHAR_AV_GADGET_APPLY_PAIR: AvGadgetTrigger(u(0), u(1), u(2)); break;
    case CHAR_AV_QUEUE_EVENT:
        AvCharEffect10(AvGroundPoint{ ArgF(args, count, 0), ArgF(args, count, 1), 0 }, u(2), u(3), u(4), u(5));
        break;
    case CHAR_AV_SHOW_BANG: AvCharSetBang(u(0), u(1)); break;
    case CHAR_AV_CLEAR_BANG: AvCharClearBang(u(0)); break;
    case CHAR_AV_SET_LEVEL: AvSetCharLevel(u(0), u(1)); break;
    case CHAR_AV_SET_PROFESSIONS: AvSetProfessions(u(0), u(1), u(2)); break;
    case CHAR_AV_SET_GUILD: AvSetCharDataWord(u(0), u(1)); break;
    case CHAR_AV_SET_MONSTER: AvCharTransform(u(0), u(1)); break;
    case CHAR_AV_CLEAR_MONSTER: AvCharTransform(u(0), 0); break;
    case CHAR_AV_ATTACH_FILE: AvCharAttachFile(u(0), u(1), u(2)); break;
    default:
        return false;
    }
    return true;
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
        if (!Act(op, args, count))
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
    CharCliAgentGetProperty,
    [](uint32_t agentId) {
        const CharClient::CharacterData* character = CharCliAgentGetCharacter(agentId);
        return character ? character->professionPrimary : 0u;
    },
};

// The preference that asks for full-detail characters everywhere.
constexpr uint32_t PREF_FLAG_FULL_DETAIL_CHARS = 82;

// A player composite of an appearance word (a character's or a costume's body).
AvCompositeWord CreatePlayer(uint32_t, uint32_t appearance, uint32_t flags, uint32_t detail, const MathVec3& position,
                             HModel* model, float* scale) {
    if (PrefGetFlag(PREF_FLAG_FULL_DETAIL_CHARS))
        detail = 0;
    *scale = 1.0f;
    return (AvCompositeWord)CompositeCreatePlayer(detail, flags, appearance, &position.x, model);
}

// A player's cape: the tabard of the character's guild (none while the guild
// client holds no cape for it) with the team colour over it; guild 0 the team
// colour alone, or nothing with team 0.
bool SetCape(AvCompositeWord composite, uint32_t guildId, uint32_t team) {
    const GuildTabard* cape = guildId ? GuildCliGetGuildCape(guildId) : nullptr;
    if (guildId && !cape)
        return false;
    CompositeSetCape((HCompositePlayer)composite, cape, team);
    return true;
}

AvCompositeWord CreateComposite(uint32_t agentId, uint32_t charNumber, bool player, uint32_t flags, uint32_t detail,
                                const MathVec3& position, HModel* model, float* scale) {
    if (player) {
        const CharClient::CharacterData* character = CharCliAgentGetCharacter(agentId);
        return CreatePlayer(agentId, character ? character->appearance : 0, flags, detail, position, model, scale);
    }
    *scale = 1.0f;
    return (AvCompositeWord)CompositeCreateAgent(agentId, charNumber, &position.x, model, scale);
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
    SetCape,
    [](uint32_t agentId, uint32_t modelId, const MathVec3& position, HModel* model, float* scale) {
        *scale = 1.0f;
        return (AvCompositeWord)CompositeCreateAgent(agentId, modelId, &position.x, model, scale);
    },
    [](AvCompositeWord composite) { return CompositeGetModel((HCompositePlayer)composite); },
    [](AvCompositeWord composite, uint32_t slot) {
        return CompositeGetSlotMaterial((HCompositePlayer)composite, slot);
    },
    [](AvCompositeWord composite, uint32_t slot) {
        return CompositeGetSlotModel((HCompositePlayer)composite, slot);
    },
    // A costume's body is a player composite of its appearance; its pieces
    // wait for the composites to dress pieces by key (a stand-in).
    CreatePlayer,
    MainCharViewCostumePiece,
};

// The character client's costume of the agent, piece by piece.
bool Costume(uint32_t agentId, AvCharCostume* out) {
    const CharClient::Costume* costume = CharCliCostumeGet(agentId);
    if (!costume)
        return false;
    static_assert(AV_COSTUME_PIECES == CharClient::CHAR_COSTUME_PIECES, "one costume, two views");
    out->appearance = costume->appearance;
    for (uint32_t i = 0; i < AV_COSTUME_PIECES; ++i) {
        out->pieces[i] = costume->pieces[i];
        out->dyes[i] = costume->dyes[i];
    }
    out->profession = costume->profession;
    return true;
}

// A profession outside the table (the server's word) has no hat set.
uint32_t CostumeHat(uint32_t piece, uint32_t profession) {
    return profession < CHAR_PROFESSIONS ? ConstCostumeFindHatSet(piece, profession) : 0;
}

// Names and costumes come from the character client; guilds, teams, markers
// and dropped items have no client answers yet.
const AvCharClientProcs s_charClient = {
    CharCliAgentGetName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    Costume,             CostumeHat,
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

// The map's water and light as the agent view reads them: no water surface is
// an infinitely deep level (z grows downwards, so nothing is under it); the
// ambient light (kind 0) is the blended environment's, its shade the ambient
// colour and no offset; the sun (kind 1) is the global environment's, at its
// angle above the horizon.
float WaterLevel() {
    return MapHasWater() ? MapGetWaterHeight() : INFINITY;
}

void Light(uint32_t kind, AvLight* light) {
    if (!MapIsCreated() || kind > 1) {
        *light = kind == 1 ? AvLight{1.0471976f, 0xFFFFFFFF, 1.0f, 0.0f, 0xFFFFFFFF}
                           : AvLight{0.0f, 0xFFC0C0C0, 1.0f, 0.0f, 0xFFC0C0C0};
        return;
    }
    EnvLightGroup group;
    MapGetLight(kind, &group);
    if (kind == 0) {
        uint32_t ambient = EnvColourWord(group.light.ambientColour, 0xFF);
        *light = AvLight{group.sunAngle, ambient, group.light.ambientIntensity, 0.0f, ambient};
    } else {
        uint32_t sun = EnvColourWord(group.light.sunColour, 0xFF);
        *light = AvLight{group.sunAngle, sun, group.light.sunIntensity, 0.0f, 0xFFFFFFFF};
    }
}

const AvMapProcs s_map = {WaterLevel, Light};

}  // namespace

void MainCharViewWire(CharCliWorld* world) {
    AgentSetMapQueries(&s_agentMap);
    world->view = View;
    world->viewDeferCall = AvRunAfterActions;
    world->viewGetManualAgent = AvGetManualAgent;
    AvSetMarkerProc(Marker);
    AvSetGameProcs(&s_game);
    AvSetCompositeProcs(&s_composites);
    AvSetCharClientProcs(&s_charClient);
    AvSetMapProcs(&s_map);
}

void MainCharViewGuildChanged(uint32_t msgId, const void* param) {
    switch (msgId) {
    case UI_MSG_GUILD_ADDED:
    case UI_MSG_GUILD_UPDATED:
        if (param)
            AvCharRefreshGuildCapes(((const GuildCliGuildMsg*)param)->guild);
        break;
    default:
        break;
    }
}
