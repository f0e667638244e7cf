// The mission client: play requests through the login server's travel, the
// join of the game server it names, the map instance the game server hands
// out (mission rows 414 and 425, read as MissionCli.h pins them), leaving,
// and the reconnect record of the last game.
#include "sk/mission/MissionCli.h"
#include "base/rtl/Math.h"
#include "sk/mission/MissionMsg.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Str.h"
#include "engine/event/Event.h"
#include "engine/frame/Frame.h"
#include "net/msg/Msg.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t ACCESS_UNKNOWN = 0xFFFFFFFF;
constexpr uint64_t CONTENT_ALL_ACCESS = 1ull << 62;
constexpr uint32_t CREATE_CODE_NONE = 0;   // a refusal the server gave no code for

struct PlayRequest {
    uint32_t gameType, mission, district;
    int32_t  territory, language;
    uint8_t  target[16];
};

// Process state: the identity the interface plays and the access cache of
// the account (kept across games).
struct {
    EventContext* context;
    bool     started;
    wchar_t  accountName[65];
    uint8_t  charGuid[16];
    wchar_t  charName[21];
    uint32_t pvmAccess = ACCESS_UNKNOWN, pvpAccess = ACCESS_UNKNOWN;
    MissionBroadcastProc broadcastForTest;
} s_process;

// Game state: from a play request to the end of the game it joined.
struct GameState {
    bool          playPending;
    bool          joining;
    bool          inGame;
    bool          leaving;
    bool          creating;   // the game hosts a character being created
    bool          replacing;  // a join leaves the game it is in (creation -> play)
    PlayRequest   request;
    ExeAddrRecord address;
    uint32_t      map = MISSION_MAP_NONE;
    uint32_t      mission = MISSION_NONE;
    uint32_t      playerMission = MISSION_NONE;
    uint32_t      playerId;
    uint32_t      playerFlags;
    uint32_t      mapWord;
    wchar_t       mapPath[FILE_ID_MAX_PATH + 1];   // the map being loaded
};
GameState s_game;

// The reconnect record: the character and server of the last game joined.
struct {
    bool          valid;
    uint8_t       charGuid[16];
    ExeAddrRecord address;
    uint32_t      a, b, c;
} s_reconnect;

void Broadcast(uint32_t msgId, void* param) {
    if (s_process.broadcastForTest)
        s_process.broadcastForTest(msgId, param);
    else
        FrameBroadcastMsg(msgId, param, nullptr);
}

void PlayResult(uint32_t code, const ExeAddrRecord* address, uint32_t flag) {
    MissionPlayResult result = {};
    result.code = code;
    if (address)
        result.address = *address;
    result.flag = flag;
    Broadcast(UI_MSG_PLAY_RESULT, &result);
}

void StartTravel() {
    const PlayRequest& r = s_game.request;
    s_game.playPending = true;
    s_game.creating    = r.gameType == MISSION_GAME_TYPE_CHAR_CREATE;
    GcApiTravel(r.gameType, r.mission, r.district, r.territory, s_process.charName, nullptr, s_process.charGuid,
                (uint32_t)r.language);
}

void OnTravel(const GcApiTravelResult& r) {
    if (!s_game.playPending)
        return;
    s_game.playPending = false;
    if (r.error) {
        PlayResult(r.error, &r.address, 0);
        return;
    }
    ExeAddrRecord address = r.address;
    s_game.address   = address;
    s_game.replacing = s_game.inGame;
    s_game.joining   = true;
    s_reconnect.valid = false;
    GcApiJoinGame(r.a, r.b, &address, r.c, 0, 0);
}

// The game server accepted the player: its first message or the join's
// result, whichever comes first.
void Enter() {
    s_game.joining = false;
    s_game.inGame = true;
    s_reconnect.valid = true;
    memcpy(s_reconnect.charGuid, s_process.charGuid, 16);
    s_reconnect.address = s_game.address;
    PlayResult(0, &s_game.address, 0);
    if (s_game.creating) {
        Broadcast(UI_MSG_CHAR_CREATE_START, nullptr);
        return;
    }
    uint32_t loading[3] = {s_game.request.mission, 0, 0};
    Broadcast(UI_MSG_LOADING_START, loading);
}

void OnJoin(const GcApiJoinResult& r) {
    if (r.error) {
        if (s_game.joining) {
            s_game.joining   = false;
            s_game.replacing = false;
            PlayResult(r.error, &s_game.address, 0);
        }
        return;
    }
    if (s_game.joining)
        Enter();
    s_reconnect.a = r.a, s_reconnect.b = r.b, s_reconnect.c = r.c;
}

void ResetGame() {
    s_game = GameState();
    MissionProgressReset();
    MissionTeamsReset();
    MissionTournamentsReset();
    MissionScoreReset();
    MissionTournamentPartiesReset();
    MissionObserveReset();
    MissionFeatsReset();
}

void OnGameClosed(uint32_t code) {
    // The game left for the next one (the creation game once the character
    // is played): the join goes on and nobody hears of a game left.
    if (s_game.replacing) {
        s_game.replacing = false;
        s_game.inGame    = false;
        if (PropGetValue(PROP_SLOT_CHAR))
            CharCliContextReset();
        return;
    }
    bool wasInGame = s_game.inGame;
    ResetGame();
    if (PropGetValue(PROP_SLOT_CHAR))
        CharCliContextReset();
    if (wasInGame)
        Broadcast(UI_MSG_GAME_LEFT, &code);
}

void OnPosted(const EventMsg*, const void* payload) {
    if (!s_process.started)
        return;
    EventPostedPayload head;
    memcpy(&head, payload, sizeof(head));
    const uint8_t* data = (const uint8_t*)payload + sizeof(head);
    switch (head.msgId) {
        case GCAPI_EVENT_TRAVEL: {
            GcApiTravelResult r = {};
            memcpy(&r, data, head.bytes < sizeof(r) ? head.bytes : sizeof(r));
            OnTravel(r);
            break;
        }
        case GCAPI_EVENT_JOIN_GAME: {
            GcApiJoinResult r = {};
            memcpy(&r, data, head.bytes < sizeof(r) ? head.bytes : sizeof(r));
            OnJoin(r);
            break;
        }
        case GCAPI_EVENT_GAME_CLOSED: {
            uint32_t code = 0;
            memcpy(&code, data, head.bytes < 4 ? head.bytes : 4);
            OnGameClosed(code);
            break;
        }
        default:
            break;
    }
}

uint32_t ReadU32(const uint8_t* record, uint32_t offset) {
    uint32_t v;
    memcpy(&v, record + offset, 4);
    return v;
}

// Words 1-5 of rows 414 and 425: map word or file id, mission, map kind,
// player id, player flags.
void TakeInstance(const uint8_t* record) {
    uint32_t mission = ReadU32(record, 8);
    uint32_t map = ReadU32(record, 12);
    uint32_t playerId = ReadU32(record, 16);
    if (map > MISSION_MAP_NONE) {
        LogMsg(2, "Mission: map kind %u read as none", map);
        map = MISSION_MAP_NONE;
    }
    if (playerId >= MISSION_MAX_PLAYER_ID) {
        LogMsg(2, "Mission: player id %u read as none", playerId);
        playerId = 0;
    }
    s_game.mission = mission < MISSION_NONE ? mission : MISSION_NONE;
    s_game.map = map;
    s_game.playerId = playerId;
    s_game.playerFlags = ReadU32(record, 20);
}

// 397: the character was created {guid, name (20), mission (u16), summary
// (counted, up to 1024 bytes)}; 396: creation refused {error code}. A
// created character whose name is no plain name (empty, or with a control
// character) reaches the creation screen as a refusal with no code.
void OnCreateRow(const uint8_t* r, uint32_t code) {
    if (code == 396) {
        uint32_t error = ReadU32(r, 4);
        Broadcast(UI_MSG_CHAR_CREATE_FAILED, &error);
        return;
    }
    MissionCharCreated created = {};
    memcpy(created.guid, r + 4, 16);
    memcpy(created.name, r + 20, 40);
    created.name[20] = 0;
    if (!GcRecordTextIsPlain(created.name, 21)) {
        LogMsg(2, "Mission: a created character without a plain name is refused");
        uint32_t error = CREATE_CODE_NONE;
        Broadcast(UI_MSG_CHAR_CREATE_FAILED, &error);
        return;
    }
    created.mission      = ReadU32(r, 60) & 0xFFFF;
    created.summaryBytes = ReadU32(r, 64);
    created.summary      = r + 68;
    Broadcast(UI_MSG_CHAR_CREATE_SUCCEEDED, &created);
}

uint32_t OnMissionRow(const void* record, void*) {
    const uint8_t* r = (const uint8_t*)record;
    uint32_t       code = ReadU32(r, 0);
    if (code == 396 || code == 397) {
        OnCreateRow(r, code);
        return 1;
    }
    if (code == 421 || code == 422)
        return MissionProgressOnRow(r, Broadcast);
    if (code == 435)
        return MissionTeamsOnRow(r);
    if (code == 374 || code == 375 || code == 377)
        return MissionTournamentsOnRow(r, Broadcast);
    if (code == 388 || (code >= 390 && code <= 392) || (code >= 427 && code <= 430))
        return MissionScoreOnRow(r, Broadcast);
    if (code == 376 || (code >= 378 && code <= 381))
        return MissionTournamentPartiesOnRow(r, Broadcast);
    if (code == 411)
        return MissionObserveOnRow(r, Broadcast);
    if (code == 386 || code == 404 || code == 432 || code == 433)
        return MissionFeatsOnRow(r, Broadcast);
    if (s_game.joining)
        Enter();
    if (code == 414) {
        TakeInstance(r);
        s_game.mapWord = ReadU32(r, 4);
        return 1;
    }
    // 425: the map to load (none while a character is being created).
    TakeInstance(r);
    if (s_game.creating) {
        LogMsg(2, "Mission: a map to load during character creation is ignored");
        return 1;
    }
    uint32_t fileId = ReadU32(r, 4);
    wchar_t* path = s_game.mapPath;
    memset(s_game.mapPath, 0, sizeof(s_game.mapPath));
    if (fileId && fileId <= FILE_ID_MAX)
        EmbedArchiveFileId(fileId, 0, path);
    else
        LogMsg(2, "Mission: map file id %u loads no map", fileId);
    float x, y;
    memcpy(&x, r + 32, 4);
    memcpy(&y, r + 36, 4);
    uint32_t       result = 0;
    MissionMapLoad load = {path, s_game.mapWord, ReadU32(r, 28), x, y, (float)(ReadU32(r, 40) & 0xFFFF) / 65536.0f * MATH_TWO_PI,
                           ReadU32(r, 48), &result};
    Broadcast(UI_MSG_MAP_LOAD, &load);
    return 1;
}

}  // namespace

// --- Start-up -----------------------------------------------------------------------

// The posted-event handler stays with the context it was set in (the game
// context lives as long as the program); a second start-up in it sets none.
void MissionCliStartup() {
    // Registered once per context. A context is known by its address only,
    // and a new one may reuse a destroyed one's: removing first (a no-op when
    // this context has no such handler) keeps one registration either way.
    EventContext* context = EventContextGetActive();
    if (context) {
        EventRemoveHandler(EVENT_POSTED, OnPosted);
        EventSetHandler(EVENT_POSTED, OnPosted, 0);
    }
    s_process.context = context;
    s_process.started = true;
    MissionMsgSetHandler(OnMissionRow);
}

void MissionCliShutdown() {
    s_process.started = false;
    // The handler goes with the client: a later start-up registers it again,
    // also on a new context that happens to reuse this one's address.
    if (s_process.context && EventContextGetActive() == s_process.context)
        EventRemoveHandler(EVENT_POSTED, OnPosted);
    s_process.context = nullptr;
    MissionMsgSetHandler(nullptr);
    ResetGame();
    s_reconnect.valid = false;
}

void MissionCliSetAccountName(const wchar_t* name) { StrCopy(s_process.accountName, name ? name : L"", 65); }
const wchar_t* MissionCliGetAccountName() { return s_process.accountName; }

void MissionCliSetCharacter(const uint8_t guid[16], const wchar_t* name) {
    if (guid)
        memcpy(s_process.charGuid, guid, 16);
    else
        memset(s_process.charGuid, 0, 16);
    StrCopy(s_process.charName, name ? name : L"", 21);
}

const wchar_t* MissionCliGetCharacterName() { return s_process.charName; }

void MissionCliGetCharacterGuid(uint8_t guid[16]) { memcpy(guid, s_process.charGuid, 16); }

void MissionCliPrepareCharCreate(uint32_t) {
    s_game.request = PlayRequest{MISSION_GAME_TYPE_CHAR_CREATE, MISSION_NONE, 0, GCAPI_REGION_CURRENT, -1, {}};
    StartTravel();
}

void MissionCliResetAccessCache() { s_process.pvmAccess = s_process.pvpAccess = ACCESS_UNKNOWN; }
void MissionCliSetPvmAccessForTest(uint32_t mask) { s_process.pvmAccess = mask; }

uint32_t MissionCliGetPlayerId() { return s_game.playerId; }
void     MissionCliQueryFlags() {}

// --- Access masks -------------------------------------------------------------------

static uint32_t AccessFrom(uint64_t flags) { return (flags & CONTENT_ALL_ACCESS) ? ~0u : (uint32_t)flags; }

uint32_t MissionCliGetPvmAccess() {
    if (s_process.pvmAccess == ACCESS_UNKNOWN)
        s_process.pvmAccess = AccessFrom(GcApiGetAccountContentFlags(1));
    return s_process.pvmAccess;
}

uint32_t MissionCliGetPvmAccessBase() { return (uint32_t)(GcApiGetAccountContentFlags(1) & ~CONTENT_ALL_ACCESS); }

uint32_t MissionCliGetPvpAccess() {
    if (s_process.pvpAccess == ACCESS_UNKNOWN)
        s_process.pvpAccess = AccessFrom(GcApiGetAccountContentFlags(1) | GcApiGetAccountUnlockFlags(1));
    return s_process.pvpAccess;
}

// --- Reconnecting -------------------------------------------------------------------

bool MissionCliCanReconnect(const uint8_t guid[16]) {
    return s_reconnect.valid && (!guid || !memcmp(guid, s_reconnect.charGuid, 16));
}

void MissionCliForgetReconnect() { s_reconnect.valid = false; }

bool MissionCliReconnect() {
    if (!s_reconnect.valid || s_game.joining || s_game.inGame)
        return false;
    s_game.joining = true;
    s_game.address = s_reconnect.address;
    GcApiJoinGame(s_reconnect.a, s_reconnect.b, &s_reconnect.address, s_reconnect.c, 0, 0);
    return true;
}

// --- Play and travel -----------------------------------------------------------------

void MissionCliCancelPlay() {
    if (s_game.playPending || s_game.joining)
        GcApiLeaveGame();
    s_game.playPending = false;
    s_game.joining = false;
}

void MissionCliRetryPlay() {
    if (!s_game.inGame)
        StartTravel();
}

bool     MissionCliIsInGame() { return s_game.inGame && !s_game.creating; }
bool     MissionCliIsLeaving() { return s_game.leaving; }
bool     MissionCliIsObserving() { return (s_game.playerFlags & 1) != 0; }
bool     MissionCliIsPvpFlagged() { return (s_game.playerFlags & 2) != 0; }
bool     MissionCliIsPlayerFlag2() { return (s_game.playerFlags & 4) != 0; }
uint32_t MissionCliGetPlayerMission() { return s_game.playerMission; }
uint32_t MissionCliGetGameType(uint32_t, uint32_t flag) { return flag ? 2 : 1; }
uint32_t MissionCliGetClientDataType(uint32_t) { return 0; }
uint32_t MissionCliGetMap() { return s_game.map; }
uint32_t MissionCliGetMission() { return s_game.mission; }
uint32_t MissionCliGetMissionFlags() {
    return s_game.mission < CONST_MISSIONS ? ConstMissionGetClientData(s_game.mission)[MISSION_CLIENT_DATA_FLAGS] : 0;
}
uint32_t MissionCliGetRegionType() {
    return s_game.mission < CONST_MISSIONS ? ConstMissionGetClientData(s_game.mission)[MISSION_CLIENT_DATA_REGION_TYPE]
                                           : 0;
}
uint32_t MissionCliGetMissionWorld() {
    if (s_game.mission >= CONST_MISSIONS)
        return MISSION_WORLD_NONE;
    uint32_t world = ConstMissionGetClientData(s_game.mission)[MISSION_CLIENT_DATA_WORLD];
    return world < MISSION_WORLD_NONE ? world : MISSION_WORLD_NONE;
}
void MissionCliSendTravelGuid(const uint8_t target[16], uint32_t flag) {
    (void)target, (void)flag;
    LogMsg(1, "Mission: travel within a game is not served by this client");
}

// The game servers' own travel messages are not served by this client: a
// travel to a district from within a game goes to the login server as a
// redirect, as it does from outside one, and the client joins the new game.
void MissionCliSendTravelMission(uint32_t mission, int32_t territory, uint32_t district, int32_t language, uint32_t) {
    const uint32_t type = MissionCliGetClientDataType(mission);
    MissionCliRedirectMission(MissionCliGetGameType(mission, (type == 2 || type == 14 || type == 18) ? 1 : 0),
                              mission, territory, district, language);
}

void MissionCliSendTravelBack(uint32_t) { LogMsg(1, "Mission: travel within a game is not served by this client"); }

void MissionCliRedirectMission(uint32_t gameType, uint32_t mission, int32_t territory, uint32_t district,
                               int32_t language) {
    PlayRequest& r = s_game.request;
    r = PlayRequest{gameType, mission, district, territory, language, {}};
    StartTravel();
}

void MissionCliPlayGameType(uint32_t gameType, const uint8_t target[16]) {
    PlayRequest& r = s_game.request;
    r = PlayRequest{gameType, 0, 0, GCAPI_REGION_CURRENT, -1, {}};
    if (target)
        memcpy(r.target, target, 16);
    StartTravel();
}

void MissionCliCreateCharacter(const wchar_t* name, const uint32_t words[2]) {
    MissionCreateRecord record = {145, {}, {words[0], words[1]}};
    for (uint32_t i = 0; name && i + 1 < 20 && name[i]; ++i)
        record.name[i] = (uint16_t)name[i];
    if (MsgConn* conn = GcApiGetGameMsgConn())
        MsgConnSend(conn, sizeof(record), &record);
}

void MissionCliLeaveGame() {
    if (!s_game.inGame)
        return;
    s_game.leaving = true;
    GcApiLeaveGame();
}

void MissionCliGetGameServerAddress(uint8_t address[24]) {
    if (s_game.inGame)
        memcpy(address, &s_game.address, 24);
    else
        memset(address, 0, 24);
}

void MissionCliSetBroadcastForTest(MissionBroadcastProc proc) { s_process.broadcastForTest = proc; }

void MissionMsgBroadcast(uint32_t msgId, void* param) { Broadcast(msgId, param); }
