// The interface tests' recording stand-ins and fixture (UiTestSupport.h).
#include "UiTestSupport.h"
#include "UiCharFakes.h"
#include "../pref/PrefTestSupport.h"

#include "base/os/win32/install/Install.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "base/services/Url.h"
#include "engine/agent/Agent.h"
#include "engine/event/Event.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/map/Map.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/chat/Chat.h"
#include "sk/chatlog/ChatLog.h"
#include "sk/composite/Composite.h"
#include "sk/comm/CommCli.h"
#include "sk/const/ConstTime.h"
#include "sk/download/Download.h"
#include "sk/friend/Friend.h"
#include "sk/main/Main.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/root/Ui.h"
#include "sk/ui/shared/UiDistrictCounts.h"
#include "sk/ui/controls/UiDnStat.h"
#include "sk/ui/root/UiGame.h"
#include "sk/ui/shared/UiLanguage.h"
#include "sk/ui/dialog/UiReconnect.h"
#include "sk/ui/root/UiScreenshot.h"
#include "sk/ui/account/UiAccount.h"
#include "sk/ui/account/UiLogin.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlNetWait.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/char/create/UiCharCreate.h"
#include "sk/ui/loading/UiLoading.h"

#include <cstring>

UiFake g_uiFake;

namespace {

// Entries stand in call order, so comparing a whole vector also checks the sequence of the calls.
std::vector<std::string> s_calls;

void Note(const std::string& call) { s_calls.push_back(call); }

// SetUp installs this as the shell procedure, so opening a page leaves a note and starts nothing.
// The wide text is narrowed one character at a time, which keeps only ASCII text intact.
intptr_t RecordShell(const wchar_t* url) {
    std::wstring w(url);
    Note("UrlOpen " + std::string(w.begin(), w.end()));
    return 33;
}

// A creation is noted and still goes to FrameDefProc. Messages from FRAME_MSG_EX up to, but not
// including, FRAME_MSG_UI are noted and end here with 0. Everything else takes the default path
// and leaves no note.
uint32_t RecordingScreen(const char* name, const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        Note(std::string("create ") + name + " " + std::to_string(FrameGetChildCode(hdr->frameId)));
    else if (hdr->msgId >= FRAME_MSG_EX && hdr->msgId < FRAME_MSG_UI) {
        Note(std::string(name) + " " + std::to_string(hdr->msgId));
        // Each recorded screen answers this question, not just the message box. A caller that
        // passes no result pointer leaves the note and gets nothing written.
        if (hdr->msgId == DLG_MSG_MSG_IS_CHECKED && result)
            *(uint32_t*)result = g_uiFake.checked;
        return 0;
    }
    return FrameDefProc(hdr, param, result);
}

}  // namespace

void UiNoteCall(const std::string& call) { Note(call); }
uint32_t UiRecordScreen(const char* name, const FrameMsgHdr* hdr, void* param, void* result) {
    return RecordingScreen(name, hdr, param, result);
}

// The name is turned into text by #proc, so a note always carries the procedure's own name. The
// definitions have external linkage, which lets frames that refer to these procedures link to the
// recording versions.
#define SCREEN(proc) \
    uint32_t proc(const FrameMsgHdr* hdr, void* param, void* result) { return RecordingScreen(#proc, hdr, param, result); }

SCREEN(DlgMsgProc)
SCREEN(DlgNetCancelProc)
SCREEN(UiLoadingProc)
SCREEN(GmViewProc)
SCREEN(UiCharCreateProc)
SCREEN(UiAccountCreateProc)
SCREEN(UiAccountEditProc)
SCREEN(DlgReconnectProc)
SCREEN(ActDlgConciseSkillTextOfferProc)

// The picture border of the mission controls, the product's stand-in: nothing drawn.
uint32_t UiCtlBorderProc(const FrameMsgHdr* hdr, void* param, void* result) { return FrameDefProc(hdr, param, result); }


// The swap leaves the shared list empty, so each call returns just what was noted since the
// previous one.
std::vector<std::string> UiTakeCalls() {
    std::vector<std::string> calls;
    calls.swap(s_calls);
    return calls;
}

// The whole list is emptied here, including the entries that match no prefix. With {"GcApi"}, a
// list of "MapDestroy" and "GcApiLogout" returns the second and loses the first, so take
// everything at once if both matter later.
std::vector<std::string> UiTakeCalls(std::initializer_list<const char*> prefixes) {
    std::vector<std::string> kept;
    for (const std::string& c : UiTakeCalls()) {
        for (const char* p : prefixes) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (c.rfind(p, 0) == 0) {
                kept.push_back(c);
                // Without the break, a call matching two of the prefixes would be kept twice.
                break;
            }
        }
    }
    return kept;
}

void UiTest::SetUp() {
    FrameTest::SetUp();
    PrefTestReset();
    // Every test gets its own property context, which TearDown destroys, so properties set in it
    // do not reach the next test.
    m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(m_context);
    TimeSetRealTime(0x01d9000000000000ull, 1000);  // a fixed wall clock for the play-time stamps
    // 200000 / 8 gives 25000 bytes, one bit for each string id. Being static, the table outlives
    // this function.
    static uint8_t bits[200000 / 8] = {};
    TextSetStringCount(200000, bits);
    // The whole structure is replaced, so an answer changed by the previous test falls back to its
    // default in UiFake.
    g_uiFake = UiFake();
    g_uiChar = UiCharFake();
    UrlSetShellProc(RecordShell);
    UrlSetLanguage(0);  // as the start-up sets it
    // UiContextCreate runs for the first test of the process only; TearDown does not undo it, and
    // the flag keeps later tests from repeating it.
    static bool contextMade;
    if (!contextMade) {
        UiContextCreate();
        contextMade = true;
    }
    // This drops whatever the set-up steps noted, so a test's first UiTakeCalls starts from its
    // own actions.
    UiTakeCalls();
}

// The frames go down while the property context still exists. The context is then made non-current
// before it is destroyed, so the current one never refers to freed memory.
void UiTest::TearDown() {
    TextRecycleBuffers();
    FrameTest::TearDown();
    PropContextSet(nullptr);
    PropContextDestroy(m_context);
}

// --- Graphics device, sound, network client ------------------------------------------

bool     GrDeviceHasDefault() { return g_uiFake.hasDevice; }
uint32_t GrDeviceGetMode(HGrDevice) { return g_uiFake.mode; }
// The bound equals the size of UiFake's metrics array: metric 25 reads the last entry, and 26 or
// more gives 0.
uint32_t GrDeviceGetMetric(HGrDevice, uint32_t metric) { return metric < 26 ? g_uiFake.metrics[metric] : 0; }
void*    GrDeviceGetWindow(HGrDevice) { return nullptr; }
// The fake device stands for the Direct3D 9 one (interface 1); 3 without it.
uint32_t GrDeviceGetInterface(HGrDevice) { return g_uiFake.hasDevice ? 1 : 3; }
// This is kept outside g_uiFake, so SetUp does not reset it and a value set in one test is still
// there in the next.
static uint32_t s_debugMode;
void     GrDeviceSetDebugMode(HGrDevice, uint32_t mode) {
    s_debugMode = mode;
    Note("GrDeviceSetDebugMode " + std::to_string(mode));
}
uint32_t GrDeviceGetDebugMode(HGrDevice) { return s_debugMode; }
void     SndUpdate() {}
void     GcApiFlush(uint32_t) {}
void     GcApiLogout() { Note("GcApiLogout"); }
void     GrFontPurgeUnused() { Note("GrFontPurgeUnused"); }
void     SndSetMusicState(int32_t state, int32_t value) {
    Note("SndSetMusicState " + std::to_string(state) + " " + std::to_string(value));
}

// --- Map and agents --------------------------------------------------------------------

static std::string Floats(const float* v, uint32_t n) {
    std::string text;
    for (uint32_t i = 0; i < n; ++i)
        text += (i ? " " : "") + std::to_string((int)v[i]);
    return text;
}
bool MapLoad(const wchar_t* name, MapProgressProc, uintptr_t) {
    std::wstring w(name);
    Note("MapLoad " + std::string(w.begin(), w.end()));
    // A failed load leaves an earlier map in place: once mapCreated is true, only MapDestroy or a
    // new g_uiFake clears it.
    g_uiFake.mapCreated = g_uiFake.mapCreated || g_uiFake.mapLoads;
    return g_uiFake.mapLoads;
}
void MapDestroy() {
    Note("MapDestroy");
    g_uiFake.mapCreated = false;
}
bool MapIsCreated() { return g_uiFake.mapCreated; }
void MapSetId(uint32_t id) { Note("MapSetId " + std::to_string(id)); }
// The rectangle is fixed. Passed on unchanged to AgentSetWorldDims, it is noted as
// "AgentSetWorldDims -3072 -2048 3072 2048".
void MapGetRect(float rect[4]) {
    const float r[4] = {-3072, -2048, 3072, 2048};
    memcpy(rect, r, sizeof(r));
}
// Eye and target are noted, the other inputs are not. The forward vector is written whatever the
// pose, so the caller must pass a valid pointer.
void MapSetCamera(float, const MathVec3& eye, const MathVec3& target, const MathVec3&, MathVec3* forward) {
    const float e[3] = {eye.x, eye.y, eye.z}, t[3] = {target.x, target.y, target.z};
    Note("MapSetCamera " + Floats(e, 3) + " / " + Floats(t, 3));
    *forward = MathVec3{1, 0, 0};
}
void MapRenderReflection(float, uint32_t, const HGrModel*) { Note("MapRenderReflection"); }
void MapRender(float, TArray<HGrModel>*, TArray<HGrModel>*, uint32_t*, uint32_t*) { Note("MapRender"); }
void AgentSetWorldDims(const float rect[4]) { Note("AgentSetWorldDims " + Floats(rect, 4)); }
// The pose does not depend on the inputs, so it can be recognised further on: handed to
// MapSetCamera it reads "MapSetCamera 1 2 3 / 4 5 6". The yaw is noted in hundredths, cut toward
// zero, so 1.579 gives 157.
void GmApiGetOverviewCameraPose(const float point[2], float yaw, float eye[3], float target[3]) {
    Note("GmApiGetOverviewCameraPose " + Floats(point, 2) + " " + std::to_string((int)(yaw * 100)));
    const float e[3] = {1, 2, 3}, t[3] = {4, 5, 6};
    memcpy(eye, e, sizeof(e));
    memcpy(target, t, sizeof(t));
}

// --- Session modules ------------------------------------------------------------------

void AvDisable() { Note("AvDisable"); }
void AvEnable() { Note("AvEnable"); }
void AvSetPref(uint32_t, uint32_t) {}
void AvShutdown() { Note("AvShutdown"); }
void AvStartup() { Note("AvStartup"); }
// Clearing the player gets a note of its own, so a test can tell it from setting one.
void CompositeSetCurrentPlayer(HCompositePlayer player) { Note(player ? "CompositeSetCurrentPlayer" : "CompositeSetCurrentPlayer null"); }
void UiUploadCharSummary(uint32_t mission, uint32_t value) {
    Note("UiUploadCharSummary " + std::to_string(mission) + " " + std::to_string(value));
}
void ChatEditRefreshNames() { Note("ChatEditRefreshNames"); }
const wchar_t* CharCliPlayerGetName(uint32_t) { return g_uiFake.playerName; }
void ChatLogClear() { Note("ChatLogClear"); }
void ChatLogEnable() { Note("ChatLogEnable"); }
void ChatLogDisable() { Note("ChatLogDisable"); }
void ChatLogReset() { Note("ChatLogReset"); }
// The note holds the channel alone; the coded text is copied to chatLine, where a later line
// overwrites it. The text must not be null, because a std::wstring is assigned from it.
void ChatLogAdd(const wchar_t* coded, uint32_t channel) {
    g_uiFake.chatLine = coded;
    Note("ChatLogAdd " + std::to_string(channel));
}
void CommCliShowMessage(uint32_t channel, const wchar_t*) { Note("CommCliShowMessage " + std::to_string(channel)); }
const wchar_t* ConstTimeFormatElapsed(uint32_t, uint32_t) { return TextEncodeId(1); }
void FriendStartup() {}
void FriendShutdown() {}
void FriendSetPlayerStatus(uint32_t status) { Note("FriendSetPlayerStatus " + std::to_string(status)); }
void DownloadSetBackgroundAllowed(uint32_t on) { Note("DownloadSetBackgroundAllowed " + std::to_string(on)); }
void DownloadSetMode(uint32_t mode) { Note("DownloadSetMode " + std::to_string(mode)); }
void DownloadFetchQueued() { Note("DownloadFetchQueued"); }
void DownloadCancelAll() { Note("DownloadCancelAll"); }
void DownloadPoll() { Note("DownloadPoll"); }

void           MissionCliStartup() {}
void           MissionCliShutdown() {}
// A null name is stored as an empty one, so the getter below never returns null. Its pointer holds
// only until accountName is next changed or g_uiFake is replaced.
void           MissionCliSetAccountName(const wchar_t* name) { g_uiFake.accountName = name ? name : L""; }
const wchar_t* MissionCliGetAccountName() { return g_uiFake.accountName.c_str(); }
void           MissionCliSetCharacter(const uint8_t*, const wchar_t* name) {
    Note("MissionCliSetCharacter " + std::string(name ? name : L"", name ? name + wcslen(name) : nullptr));
}
void           MissionCliPrepareCharCreate(uint32_t pvp) { Note("MissionCliPrepareCharCreate " + std::to_string(pvp)); }
void           MissionCliResetAccessCache() { Note("MissionCliResetAccessCache"); }
void           MissionCliQueryFlags() {}
bool           MissionCliCanReconnect(const uint8_t*) { return g_uiFake.canReconnect; }
void           MissionCliForgetReconnect() { Note("MissionCliForgetReconnect"); }
bool           MissionCliReconnect() { return g_uiFake.reconnectMakesRequest; }
void           MissionCliCancelPlay() { Note("MissionCliCancelPlay"); }
void           MissionCliRetryPlay() { Note("MissionCliRetryPlay"); }
bool           MissionCliIsInGame() { return g_uiFake.inGame; }
bool           MissionCliIsLeaving() { return false; }
bool           MissionCliIsObserving() { return g_uiFake.observing; }
bool           MissionCliIsPvpFlagged() { return false; }
uint32_t       MissionCliGetPlayerMission() { return MISSION_NONE; }
// The flag shows in the result: flag 0 gives 10 and flag 1 gives 11, whatever the mission.
uint32_t       MissionCliGetGameType(uint32_t, uint32_t flag) { return 10 + flag; }
uint32_t       MissionCliGetClientDataType(uint32_t) { return g_uiFake.dataType; }
void MissionCliSendTravelGuid(const uint8_t*, uint32_t flag) { Note("MissionCliSendTravelGuid " + std::to_string(flag)); }
void MissionCliSendTravelMission(uint32_t mission, int32_t, uint32_t, int32_t, uint32_t flag) {
    Note("MissionCliSendTravelMission " + std::to_string(mission) + " " + std::to_string(flag));
}
void MissionCliSendTravelBack(uint32_t flag) { Note("MissionCliSendTravelBack " + std::to_string(flag)); }
void MissionCliRedirectMission(uint32_t gameType, uint32_t mission, int32_t territory, uint32_t district,
                               int32_t language) {
    Note("MissionCliRedirectMission " + std::to_string(gameType) + " " + std::to_string(mission) + " " +
         std::to_string(territory) + " " + std::to_string(district) + " " + std::to_string(language));
}
void MissionCliPlayGameType(uint32_t gameType, const uint8_t*) { Note("MissionCliPlayGameType " + std::to_string(gameType)); }
// The caller's buffer must hold 24 bytes, the full size of gameServer.
void MissionCliGetGameServerAddress(uint8_t address[24]) { memcpy(address, g_uiFake.gameServer, 24); }

// --- Interface services -----------------------------------------------------------------

void     UiLanguageShowAlternate() { Note("UiLanguageShowAlternate"); }
// The low bit of use picks the entry: 0 for text, 1 for audio. Masking keeps the index inside the
// two-element array.
uint32_t UiLanguageGet(uint32_t use) { return g_uiFake.language[use & 1]; }
// The attempt is noted even when it is refused. A nonzero languageReason returns false and leaves
// the stored language alone; otherwise UiLanguageGet gives the new one from then on. The reason
// pointer may be null here, unlike in UiLanguageCanSelect.
bool     UiLanguageSet(uint32_t language, uint32_t use, uint32_t* reason) {
    Note("UiLanguageSet " + std::to_string(language) + " " + std::to_string(use));
    if (reason)
        *reason = g_uiFake.languageReason;
    if (g_uiFake.languageReason)
        return false;
    g_uiFake.language[use & 1] = language;
    return true;
}
void     GmApiSetCameraFov(float degrees) { Note("GmApiSetCameraFov " + std::to_string((int)degrees)); }
void     GmApiSetCameraRotationSpeed(float factor) {
    // Adding 0.5 before the cast rounds a positive factor to the nearest hundredth, so 0.756 is
    // noted as 76.
    Note("GmApiSetCameraRotationSpeed " + std::to_string((int)(factor * 100 + 0.5f)));
}
bool     UiLanguageCanSelect(uint32_t, uint32_t, uint32_t* reason) {
    *reason = g_uiFake.languageReason;
    return !*reason;
}
void     UiLanguageFixForAccount() { Note("UiLanguageFixForAccount"); }
void     InstallSetTerritory(uint32_t territory) { g_uiFake.installTerritory = (int32_t)territory; }
void     UiLanguageApplyPending() { Note("UiLanguageApplyPending"); }
void     DistrictCountsCreate() {}
void     DistrictCountsDestroy() {}
void     DistrictCountsClear() { Note("DistrictCountsClear"); }
// Ids count from 500, so territory 2 gives 502; territory -1 wraps in unsigned arithmetic and
// gives 499.
uint32_t UiTerritoryGetTextId(int32_t territory) { return 500 + (uint32_t)territory; }
void     GmContextCreate() {}
void     GmContextDestroy() {}
void     GmContextReset() { Note("GmContextReset"); }
void     UiScreenshotBegin(uint32_t withInterface) { Note("UiScreenshotBegin " + std::to_string(withInterface)); }
void     UiScreenshotFinish() {}

// The header and the data are joined in one buffer and handed over before this returns. With bytes
// 0 the data pointer is not touched and may be null; otherwise it must cover that many bytes.
void UiPostEvent(uint32_t eventId, const void* data, uint32_t bytes) {
    std::vector<uint8_t> payload(sizeof(EventPostedPayload) + bytes);
    EventPostedPayload   head = {eventId, 0, bytes};
    memcpy(payload.data(), &head, sizeof(head));
    if (bytes)
        memcpy(payload.data() + sizeof(head), data, bytes);
    FrameOnPosted(payload.data(), (uint32_t)payload.size());
}

// The queue is open for the life of the reader, so create the reader before the action whose log
// lines are wanted.
UiLogReader::UiLogReader() : queue(LogQueueOpen(0)) {}
UiLogReader::~UiLogReader() { LogQueueClose(queue); }
std::vector<std::wstring> UiLogReader::Take() {
    std::vector<std::wstring> lines;
    uint32_t                  severity = 0;
    // Reading goes on until the queue returns null, and each line is copied into a string of its
    // own. The severity is required by the call but is not kept.
    while (const wchar_t* text = LogQueueRead(queue, &severity))
        lines.push_back(text);
    return lines;
}
