// Hands the character client what it asks of the layers above it: the
// interface broadcast, the session modules and the game-server connection;
// the preference store the character blob's upload, walking its table on the
// engine, the camera its world and the sound environment the map's queries.
// Game thread, once at start-up; the world table (MainCharWorld.cpp) as the
// program loads.
#include "sk/main/MainPrivate.h"
#include "sk/account/AccountCli.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "engine/sound/Snd.h"
#include "engine/sound/sndenv.h"
#include "net/msg/Msg.h"
#include "sk/char/CharCli.h"
#include "sk/cinematic/CinematicCli.h"
#include "sk/char/CharCliSeams.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/composite/Composite.h"
#include "sk/download/Download.h"
#include "sk/friend/Friend.h"
#include "sk/gadget/GadgetCli.h"
#include "sk/guild/GuildCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/pref/Pref.h"
#include "sk/trade/TradeCli.h"
#include "sk/ui/game/GmCam.h"
#include "sk/ui/game/GmPerf.h"
#include "sk/ui/game/GmQuestComplete.h"
#include "sk/ui/game/GmViewDevOps.h"
#include "sk/ui/game/GmWalkHost.h"
#include "sk/ui/shared/UiError.h"

namespace {

void Broadcast(uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); }
// The guild client's news reach the windows, then the world's characters.
void GuildBroadcast(uint32_t msgId, void* param) {
    Broadcast(msgId, param);
    MainCharViewGuildChanged(msgId, param);
}

bool ItemData(uint32_t item, CharCliItemData* out) {
    ItemCliData data;
    bool        known = ItemCliGetData(item, &data);
    *out = CharCliItemData{data.key, data.lookCode, data.dye, data.type};
    return known;
}

bool FindAgent(uint32_t party, uint32_t agent) { return PartyCliFindAgent(party, agent); }
bool FindPlayer(uint32_t party, uint32_t player) { return PartyCliFindPlayer(party, player); }
// The party client lists a tournament battle by its tournament's type.
bool TournamentType(uint32_t tournament, uint32_t* type) {
    const MissionCliTournament* t = MissionCliTournamentGet(tournament);
    if (t)
        *type = t->type;
    return t != nullptr;
}
// The party client's refusals are written to the chat as announcements.
constexpr uint32_t PARTY_ERROR_CHANNEL = 10;
void ShowPartyError(const wchar_t* coded) { CommCliShowMessage(PARTY_ERROR_CHANNEL, coded); }

// A refused friend request: its error text in the chat's channel 7.
constexpr uint32_t FRIEND_ERROR_CHANNEL = 7;
void ShowFriendError(uint32_t code) { CommCliShowMessage(FRIEND_ERROR_CHANNEL, UiErrorCodeText(code)); }

uint32_t SummaryWord0() {
    uint32_t summary[17];
    CompositeGetSummary(nullptr, summary);
    return summary[0];
}

void RequestFiles(uint32_t count, const uint32_t* ids, uint32_t flags) { DownloadRequestFiles(count, ids, flags); }

uintptr_t PlaySound(uint32_t fileId, float x, float y, float z) {
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    if (!fileId || fileId > FILE_ID_MAX)
        return 0;
    EmbedArchiveFileId(fileId, 0, path);
    return (uintptr_t)SndPlay3d(path, 1, SndVector{x, y, z}, 1.0f);
}

void StopSound(uintptr_t sound, uint32_t fadeMs) {
    HSound handle = (HSound)sound;
    SndStop(handle, fadeMs);
    HandleClose(handle);
}

// The model layer preloads what the archive holds; fetching is the part
// asked of the downloader.
void PreloadModel(uint32_t fileId) { DownloadRequestFiles(1, &fileId, 0); }

void SetFlag(uint32_t pref, uint32_t value) { PrefSetFlag(pref, value); }

void SendToGameServer(uint32_t bytes, const void* record) {
    if (MsgConn* conn = GcApiGetGameMsgConn())
        MsgConnSend(conn, bytes, record);
}

void* PerfGraphCreate(const wchar_t* title, uint32_t count, const wchar_t* const* names, const uint32_t* colors,
                      const float range[2]) {
    return GrPerfGraphCreate(title, count, names, colors, range, 0, nullptr);
}
void PerfGraphAdd(void* graph, const float* values) { GrPerfGraphAddValues((HGrPerfGraph)graph, values); }
void PerfGraphClose(void* graph) { HandleClose(graph); }
const GmPerfGraphOps s_perfGraph = {PerfGraphCreate, PerfGraphAdd, PerfGraphClose};

[[maybe_unused]] const bool s_worldSet = (CharCliSetWorld(MainCharWorld()), true);

const CharCliSession s_session = {
    Broadcast,          MissionCliGetPlayerId,      MissionCliGetMap,    MissionCliGetMission,
    MissionCliTeamGetParty, MissionCliGetPvpAccess, MissionCliGetPvmAccess, ItemData,
    ItemCliGetQuantity, ItemCliInventoryGetEquipped, ItemCliGetPlayerInventoryId, FindAgent,
    FindPlayer,         PartyCliAddAgent,           PartyCliRemoveAgent, PartyCliOnMessage53,
    CommCliShowMessage, FriendCliIsIgnored,         SummaryWord0,        RequestFiles,
    PlaySound,          StopSound,                  PreloadModel,        PrefApplyCharData,
    PrefSetValue,       SetFlag,                    SendToGameServer,
};

}  // namespace

void MainWireModules() {
    CharCliSetSession(&s_session);
    CommCliSetSendProc(SendToGameServer);
    ChatSetBroadcastProc(Broadcast);
    static const ChatNameSources names = {PartyCliNextOwnName, FriendCliNextFriendName, GuildCliNextMemberName,
                                          MissionCliGetCharacterName};
    ChatEditSetNameSources(&names);
    PartyCliSetNamesChangedProc(ChatEditRefreshNames);
    PartyCliSetBroadcastProc(Broadcast);
    PartyCliSetErrorTextProc(ShowPartyError);
    PartyCliSetOwnPlayerProc(MissionCliGetPlayerId);
    PartyCliSetTournamentTypeProc(TournamentType);
    FriendCliSetNamesChangedProc(ChatEditRefreshNames);
    FriendCliSetBroadcastProc(Broadcast);
    FriendCliSetErrorProc(ShowFriendError);
    GuildCliSetNamesChangedProc(ChatEditRefreshNames);
    GuildCliSetBroadcastProc(GuildBroadcast);
    GuildCliSetSendProc(SendToGameServer);
    ItemCliSetBroadcastProc(Broadcast);
    GadgetCliSetBroadcastProc(Broadcast);
    TradeCliSetBroadcastProc(Broadcast);
    AccountCliSetBroadcastProc(Broadcast);
    TradeCliSetSendProc(SendToGameServer);
    CinematicCliSetBroadcastProc(Broadcast);
    CinematicCliSetSendProc(SendToGameServer);
    GmCamSetWorld(MainCamWorld());
    GmPerfSetGraphOps(&s_perfGraph);
    SndSetMapQueries(MainSoundMap());
    PrefSetCharUploadProc(CharCliPrefUpload);
    GmWalkUseEngineHost();
    GmViewUseEngineDevOps();
    GmQuestCompleteUseEngineModel();
    MainGadgetViewWire();
}
