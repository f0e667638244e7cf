// The Game frame: the screen state machine, play and travel requests, and
// the way back to login or character select when a game ends.
#include "sk/ui/root/UiGame.h"

#include "base/os/Err.h"
#include "base/os/win32/exe/ErrMail.h"
#include "base/os/win32/install/Install.h"
#include "base/rtl/Log.h"
#include "base/rtl/Array.h"
#include "base/rtl/Str.h"
#include "engine/agent/Agent.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"
#include "engine/model/Model.h"
#include "engine/model/ModelMtl.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/chatlog/ChatLog.h"
#include "sk/composite/Composite.h"
#include "sk/download/Download.h"
#include "sk/friend/Friend.h"
#include "sk/lang/Lang.h"
#include "sk/main/start/MainStart.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/param/Param.h"
#include "sk/pref/Pref.h"
#include "sk/ui/root/Ui.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/shared/UiLanguage.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/pregame/UiPregame.h"
#include "sk/ui/controls/UiDnStat.h"
#include "sk/ui/char/UiCharSelect.h"
#include "sk/ui/char/UiChSummaryUpload.h"
#include "sk/ui/dialog/UiReconnect.h"
#include "sk/ui/account/UiAccount.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlNetWait.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/char/create/UiCharCreate.h"
#include "sk/ui/loading/UiLoading.h"
#include "sk/ui/store/Store.h"

#include <cstring>

namespace {

enum : uint32_t {
    FLAG_CREATING       = 1,  // a character creation request is pending or creation runs
    // Read only when the creation screen opens. Each new creation request sets or clears it again,
    // so an old value does not carry over.
    FLAG_CREATE_PVP     = 2,
    FLAG_LOGIN_AFTER    = 4,  // return to login when the game ends
    // Makes DeriveState report a live game view as UI_STATE_GAME_LEAVING instead of UI_STATE_GAME.
    FLAG_LEAVING        = 8,
};
// Download modes, passed as they are to DownloadSetMode. The login screen and character select
// share MODE_LOGIN, and the store shares MODE_CREATE with character creation.
enum : uint32_t {
    MODE_LOGIN   = 1,
    MODE_CREATE  = 2,
    MODE_LOADING = 3,
    MODE_MAP     = 4,
};
// The answers of the screen box (CONTROL_SCREEN_BOX).
enum : uint32_t {
    SCREEN_BOX_NOTIFY_LOG_OUT     = 6,
    SCREEN_BOX_NOTIFY_CHAR_SELECT = 7,
};
// A mission data type: UiChoosePlayTravel replaces a mission of this type with mission 0.
constexpr uint32_t MISSION_DATA_NO_TRAVEL = 21;
constexpr uint32_t REGION_NONE            = 0xFFFFFFFF;  // the account has no home region yet

// The Game frame's state, from its creation to its destruction (one frame).
struct {
    uint32_t        instances;
    uint32_t        flags;
    // Taken from the last map that loaded. Bit 0 decides who closes the loading screen: when set,
    // the start of a cinematic does; when clear, UiCreateGameView does. The whole word is also the
    // game view's creation parameter.
    uint32_t        missionConnectFlags;
    uint32_t        downloadMode;
    // Time ticks since SetDownloadMode: 0 or 1 while the change waits. The second tick applies the
    // mode.
    uint32_t        downloadModeFrameCount;
    // Kept so that a yes to the question box can repeat the same request.
    UiTravelRequest lastTravel;
    // Set by the first login screen and never cleared here, so a later logout does not log in
    // again by itself.
    bool            passwordUsed;
} s_game;

// A frame that is being destroyed can still be found under its code, so having an id is not enough
// to count as live.
bool IsLive(uint32_t child) { return child && !FrameIsDestroying(child); }

uint32_t LiveChild(uint32_t frame, uint32_t code) {
    uint32_t child = FrameGetChild(frame, code);
    return IsLive(child) ? child : 0;
}

// The state is worked out from the live children each time, not stored. The order of the tests is
// the priority: character creation, the store and the account editor open while the pre-game frame
// still exists, so they must be tested before it.
UiState DeriveState(uint32_t frame) {
    if (LiveChild(frame, CONTROL_CHAR_CREATE))
        return UI_STATE_CHAR_CREATE;
    if (LiveChild(frame, CONTROL_STORE))
        return UI_STATE_STORE;
    if (LiveChild(frame, CONTROL_GAME_VIEW))
        return (s_game.flags & FLAG_LEAVING) ? UI_STATE_GAME_LEAVING : UI_STATE_GAME;
    if (LiveChild(frame, CONTROL_LOADING))
        return UI_STATE_LOADING;
    if (LiveChild(frame, CONTROL_ACCOUNT_EDIT))
        return UI_STATE_ACCOUNT_EDIT;
    if (uint32_t pregame = LiveChild(frame, CONTROL_PREGAME)) {
        // The pre-game frame may replace this value with a finer one, such as
        // UI_STATE_PREGAME_CHAR_CREATE_PREPARE. If it writes nothing, the plain pre-game state
        // stands.
        uint32_t state = UI_STATE_PREGAME;
        FrameSendMsg(pregame, UI_PREGAME_GET_STATE, nullptr, &state);
        return (UiState)state;
    }
    return UI_STATE_NONE;
}

// Only notes the mode and starts the time ticks; OnTimeTick passes it on. A second call before
// then replaces the waiting mode and restarts the count, so only the last mode requested reaches
// the downloader.
void SetDownloadMode(uint32_t frame, uint32_t mode) {
    s_game.downloadMode           = mode;
    s_game.downloadModeFrameCount = 0;
    FrameRegisterMsg(frame, FRAME_MSG_TIME);
}

// Applies the waiting mode on the second tick. With MODE_LOADING, the first tick moves the count
// from 0 to 1 and returns; the second calls DownloadSetMode(3) and ends the ticks.
void OnTimeTick(uint32_t frame) {
    if (s_game.downloadModeFrameCount == 0) {
        s_game.downloadModeFrameCount = 1;
        return;
    }
    ASSERT(s_game.downloadModeFrameCount < 2);
    DownloadSetMode(s_game.downloadMode);
    // Queued files are fetched only in the mode of the login and character select screens.
    if (s_game.downloadMode == MODE_LOGIN)
        DownloadFetchQueued();
    FrameUnregisterMsg(frame, FRAME_MSG_TIME);
}

void DestroyChild(uint32_t frame, uint32_t code) {
    if (uint32_t child = FrameGetChild(frame, code))
        FrameDestroy(child);
}

// Reaches just the three screens that can lie under a wait box. The wait box is a child of the
// same frame but is not in the list, so its cancel button keeps working.
void EnableScreens(uint32_t frame, uint32_t enabled) {
    for (uint32_t code : {CONTROL_CHAR_CREATE, CONTROL_PREGAME, CONTROL_GAME_VIEW}) {
        if (uint32_t child = FrameGetChild(frame, code))
            FrameEnable(child, enabled);
    }
}

// The reconnect question; after a disconnection its Yes waits three seconds,
// so that the game server can notice the old connection is gone.
void ShowReconnect(uint32_t frame, uint32_t code, uint32_t text, uint32_t countdown) {
    UiReconnectParam param = {countdown, TextEncodeId(text)};
    FrameCreate(frame, 0x20, code, DlgReconnectProc, &param, nullptr);
}

// Does nothing when there is no pre-game frame, so callers need not know which screen is up.
void SendPregame(uint32_t frame, uint32_t msg, void* param) {
    if (uint32_t pregame = FrameGetChild(frame, CONTROL_PREGAME))
        FrameSendMsg(pregame, msg, param, nullptr);
}

// The account is logged in: its key, name and preference blob, then the
// pre-game frame moves on to character select; the account's territory is
// kept for the next start, and what the account still has to settle (its
// details, a language it may not use, a game to go back to, a one-time offer)
// is put in front of the player.
void UiOnLoggedIn(uint32_t frame, const GcApiLoginResult& reply) {
    uint32_t key[4];
    memcpy(key, reply.accountId, sizeof(key));
    // Comes before the rest because a change of account clears the data held for the previous one.
    UiContextSetAccount(key);
    // The server-side preferences are reset before the account's blob is applied, so an account
    // without a blob starts from the reset values and not from those of the account before.
    PrefResetServerData();
    FrameBroadcastMsg(UI_MSG_GUILD_LIST_RESET, nullptr, nullptr);
    wchar_t account[65];
    memcpy(account, reply.accountName, sizeof(reply.accountName));
    // The copied name may fill its array without a terminator, so the last element is set to zero
    // here.
    account[64] = 0;
    MissionCliSetAccountName(account);
    ErrSetReplyAddress(account);
    uint32_t       bytes = 0;
    const uint8_t* data  = nullptr;
    GcApiGetAuthData(&bytes, &data);
    if (data && bytes)
        PrefApplyAccountData(bytes, data);
    SendPregame(frame, UI_PREGAME_LOGGED_IN, (void*)&reply);

    // The four account-detail words are the two access masks of the record.
    uint32_t territory = GcApiGetAccountRegion();
    // Opens the account editor only when the account has no region and both masks are zero; one
    // nonzero mask is enough to skip it. It follows the logged-in message because the editor hides
    // the pre-game screen.
    if (territory == REGION_NONE && !reply.contentMask && !reply.unlockMask)
        UiShowAccountEdit(frame, 0x4000);
    InstallSetTerritory(territory);
    PrefSetValue(PREF_VALUE_TERRITORY, territory);

    // Read before UiLanguageFixForAccount changes the setting, so that the message can name the
    // language that was refused.
    uint32_t language = UiLanguageGet(UI_LANGUAGE_USE_TEXT);
    uint32_t reason   = 0;
    if (!UiLanguageCanSelect(language, UI_LANGUAGE_USE_TEXT, &reason)) {
        UiLanguageFixForAccount();
        // Other reasons also change the language, but without telling the player.
        if (reason == 1)
            UiMsgBoxCreate(0, 0, TextEncode(1382, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(LangGetNameText(language)))}),
                           false, false);
    }
    // The child check keeps a repeated login from stacking a second question. The countdown is 0,
    // so Yes can be chosen at once.
    if (MissionCliCanReconnect(reply.districtId) && !FrameGetChild(frame, CONTROL_RECONNECT_LOGIN))
        ShowReconnect(frame, CONTROL_RECONNECT_LOGIN, 47344, 0);
    if (PrefGetFlag(PREF_FLAG_CONCISE_OFFER_PENDING) && !FrameGetChild(frame, CONTROL_SKILL_OFFER))
        FrameCreate(frame, 0, CONTROL_SKILL_OFFER, ActDlgConciseSkillTextOfferProc, nullptr, nullptr);
}

void CreateWait(uint32_t frame, uint32_t code) {
    // Whoever opens a wait box also disables the screens. GameNotify enables them again both when
    // the player cancels and when the box is destroyed, so code that ends a wait needs only to
    // destroy the box.
    FrameCreate(frame, 0, code, DlgNetCancelProc, nullptr, nullptr);
    EnableScreens(frame, 0);
}

// A target of sixteen zero bytes means that there is no target.
bool IsZero(const uint8_t (&bytes)[16]) {
    for (uint8_t b : bytes) {
        if (b)
            return false;
    }
    return true;
}

void OnLoadingStart(uint32_t frame, const void* words) {
    // During character creation the creation screen must survive the loading of its map, so
    // neither the children nor the flags are touched.
    if (s_game.flags & FLAG_CREATING)
        return;
    // A new game starts with no flags, which also drops a leave request left over from the game
    // before.
    s_game.flags = 0;
    DownloadSetBackgroundAllowed(0);
    // Takes down everything under the frame, wait boxes included, before the loading screen
    // becomes the only child.
    FrameDestroyChildren(frame);
    uint32_t loading = FrameCreate(frame, 0x80, CONTROL_LOADING, UiLoadingProc, words, nullptr);
    if (FrameIsValid(loading))
        FrameSetLayer(loading, 0);
    SetDownloadMode(frame, MODE_LOADING);
}

void OnCharCreateStart(uint32_t frame) {
    // The wait box goes in either case; the rest needs a creation that is still wanted.
    DestroyChild(frame, CONTROL_CREATE_WAIT);
    if (!(s_game.flags & FLAG_CREATING))
        return;
    DownloadCancelAll();
    SetDownloadMode(frame, MODE_CREATE);
    // Must come before the state test below, which expects the pre-game frame to report that it is
    // preparing.
    SendPregame(frame, UI_PREGAME_PREPARE_CREATE, nullptr);
    // Two conditions guard against a second creation screen or one opened over the wrong screen.
    // Either failure is logged and leaves the current screens as they are.
    if (FrameGetChild(frame, CONTROL_CHAR_CREATE) || UiGetState() != UI_STATE_PREGAME_CHAR_CREATE_PREPARE) {
        LogMsg(2, "Character creation started outside its preparation (state %u)", (uint32_t)UiGetState());
        return;
    }
    // The pre-game frame stays alive beneath the creation screen and is handed to it.
    UiCharCreateParam param = {(s_game.flags & FLAG_CREATE_PVP) ? 1u : 0u, FrameGetChild(frame, CONTROL_PREGAME)};
    uint32_t create = FrameCreate(frame, 0x80, CONTROL_CHAR_CREATE, UiCharCreateProc, &param, nullptr);
    if (FrameIsValid(create))
        FrameSetLayer(create, 1);
}

// Handles the answer to a play request. The play wait box closes for every answer; a missing
// record or code 0 needs nothing more, since the loading messages carry a successful start onward.
void OnPlayResult(uint32_t frame, const UiPlayResult* result) {
    DestroyChild(frame, CONTROL_PLAY_WAIT);
    if (!result || !result->code)
        return;
    DestroyChild(frame, CONTROL_CREATE_WAIT);
    uint32_t code = result->code;
    // These two codes offer the way back into the earlier game if there is one. The return keeps
    // the reconnect data, which the next step would discard, for the player's answer.
    if ((code == 5 || code == 187) && MissionCliCanReconnect(nullptr)) {
        ShowReconnect(frame, CONTROL_RECONNECT, 47343, 0);
        return;
    }
    MissionCliForgetReconnect();
    // Code 1 shows no error: it goes back to login, or does nothing while a character is being
    // created.
    if (code == 1) {
        if (!(s_game.flags & FLAG_CREATING))
            UiLogout(frame);
    } else if (code == 106 || code == 116) {
        // The message box is created after the editor, to which the player has to turn next.
        UiShowAccountEdit(frame, 0x4000);
        UiMsgBoxCreate(frame, CONTROL_ACCOUNT_BOX, TextEncodeId(1260), false, false);
    } else {
        // The answer to this box comes back to GameNotify as CONTROL_PLAY_ERROR: closing it logs
        // out, and yes tries the same play request again.
        UiErrorRecord record = {};
        record.code          = code;
        record.address       = result->address;
        record.flag          = result->flag;
        UiErrorBoxCreate(frame, CONTROL_PLAY_ERROR, 29, record);
    }
}

// Renders the new map once at the camera's first pose, its textures kept
// meanwhile, so that the first frame after loading is complete.
void WarmUpMap(const float eye[3], const float target[3]) {
    MathVec3 forward;
    // Also fills in the view direction, which the model view below needs.
    MapSetCamera(0, MathVec3{eye[0], eye[1], eye[2]}, MathVec3{target[0], target[1], target[2]}, MathVec3{0, 0, -1},
                 &forward);
    ModelSetOverbright(1);
    ModelSetView(GrVec3{eye[0], eye[1], eye[2]}, GrVec3{forward.x, forward.y, forward.z});
    TArray<HGrModel> models;
    MapRenderReflection(0, 0, nullptr);
    MapRender(0, &models, nullptr, nullptr, nullptr);
    // The setting is needed for the warm-up frame only, so it is switched off again before normal
    // drawing.
    ModelSetOverbright(0);
    GrDeviceFlush(nullptr);
}

// The map of an entered game, behind the loading screen; the downloader
// serves the map from now on.
void OnMapLoad(uint32_t frame, const UiMapLoad* load) {
    // Stops a mode change that is still waiting for its second tick; otherwise that tick would
    // replace MODE_MAP with the older mode.
    FrameUnregisterMsg(frame, FRAME_MSG_TIME);
    DownloadSetMode(MODE_MAP);
    SndStopAll(500);
    // The agents and their view of a map before go first, while that map
    // still holds their ground overlays (a travel from one game to the next
    // replaces the map in place); the agents then take the new map's
    // rectangle, and the view starts over on it.
    if (load && load->fileName)
        AvShutdown();
    // The name is tested before the load, so a missing record or file name counts as a failed
    // load.
    bool created = load && load->fileName && MapLoad(load->fileName, nullptr, 0);
    // The sender learns the outcome through this pointer, which may be null.
    if (load && load->result)
        *load->result = created ? 1 : 0;
    if (!created)
        return;
    // Stored only after a successful load, and before the game view is created, because
    // UiCreateGameView reads it.
    s_game.missionConnectFlags = load->connectFlags;
    MapSetId(load->mapId);
    SndSetMusicState(load->music ? 0 : 1, 0);
    float rect[4];
    MapGetRect(rect);
    // Must follow the load, since the rectangle comes from the new map.
    AgentSetWorldDims(rect);
    AvStartup();
    float eye[3], target[3];
    // Works out the starting camera from the spawn position and yaw, so the warm-up draws what the
    // player is about to see.
    GmApiGetOverviewCameraPose(load->start, load->yaw, eye, target);
    WarmUpMap(eye, target);
}

// Record of UI_MSG_UPLOAD_CHAR_SUMMARY: the second word is not read.
struct UiSummaryUpload {
    uint32_t mission;
    uint32_t unused;
    uint32_t value;
};

// Record of UI_MSG_SHOW_QUESTION.
struct UiQuestion {
    uint32_t       word;
    const wchar_t* text;
};

void ShowQuestion(uint32_t frame, const wchar_t* text) {
    // At most one question is open: a new one replaces the old.
    DestroyChild(frame, CONTROL_QUESTION);
    uint32_t box = FrameCreate(frame, 0x294000, CONTROL_QUESTION, DlgMsgProc, text, nullptr);
    if (!FrameIsValid(box))
        return;
    FrameSubclass(box, UiCtlDlgProc, 0);
    // Button 4 cancels and button 6 goes on, as GameNotify handles them under CONTROL_QUESTION.
    FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON4_TEXT, (void*)TextEncodeId(26), nullptr);
    FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON6_TEXT, (void*)TextEncodeId(25), nullptr);
}

// The store over the pre-game scene: its screen hides and its scene stops
// drawing behind the store's own backdrop.
void OpenStore(uint32_t frame, const StoreCreateRecord* record) {
    // A store that is still fading out does not count as open, so a new one can be created during
    // the fade.
    if (!record || LiveChild(frame, CONTROL_STORE))
        return;
    DownloadCancelAll();
    SetDownloadMode(frame, MODE_CREATE);
    // The closing notice of the store undoes both this and the hidden screen. The two must stay
    // paired, or the pre-game scene would stay dark after the store.
    if (uint32_t pregame = FrameGetChild(frame, CONTROL_PREGAME))
        FrameEnableCustomRender(pregame, 0);
    SendPregame(frame, UI_PREGAME_SHOW_SCREEN, (void*)(uintptr_t)0);
    FrameCreate(frame, 0x40, CONTROL_STORE, StoreFrameProc, record, nullptr);
}

// Handles what the child frames report, sorted first by the child's code and then by its
// notification. Many branches replace the whole screen and so destroy the child that sent the
// notice.
void GameNotify(uint32_t frame, const FrameNotifyMsg* n) {
    switch (n->childCode) {
    case CONTROL_ACCOUNT_CREATE:
    case CONTROL_ACCOUNT_EDIT:
        if (n->notifyId == UIACCOUNT_NOTIFY_CLOSED)
            SendPregame(frame, UI_PREGAME_SHOW_SCREEN, (void*)(uintptr_t)1);
        else if (n->notifyId == UIACCOUNT_NOTIFY_LAUNCH_URL && n->childCode == CONTROL_ACCOUNT_EDIT)
            UiLaunchUrlById(48);
        break;
    case CONTROL_CHAR_CREATE:
        if (n->notifyId == UICHARCREATE_NOTIFY_LEAVE) {
            UiLogout(frame);
        } else if (n->notifyId == UICHARCREATE_NOTIFY_CANCELLED) {
            s_game.flags &= ~FLAG_CREATING;
            // The first word is 0, so this frame's own handler for the message changes no flags;
            // the broadcast is there for the other receivers.
            uint32_t leave[2] = {0, 0};
            FrameBroadcastMsg(UI_MSG_LEAVE_GAME, leave, nullptr);
        } else if (n->notifyId == UICHARCREATE_NOTIFY_CREATED && n->param) {
            // Created and played: enter the new character's mission.
            const UiCharCreatedRecord* created = (const UiCharCreatedRecord*)n->param;
            s_game.flags &= ~FLAG_CREATING;
            wchar_t name[21] = {};
            memcpy(name, created->name, sizeof(created->name));
            MissionCliSetCharacter(created->guid, name);
            // A summary larger than the limit is sent with a size of 0 and not cut short, since a
            // part of it would be of no use.
            uint32_t bytes = created->summaryBytes <= NET_CHARACTER_SUMMARY_MAX ? created->summaryBytes : 0;
            // Status 4 stands for no override here: UiPlay turns it into friend status 1.
            UiPlay(frame, created->mission, nullptr, 4, bytes, created->summary);
        }
        break;
    case CONTROL_STORE:
        // The store closed (it fades itself out): the pre-game scene and its
        // screen come back, and character select hears of it.
        if (n->notifyId == STORE_NOTIFY_CLOSED) {
            if (uint32_t pregame = FrameGetChild(frame, CONTROL_PREGAME))
                FrameEnableCustomRender(pregame, 1);
            SendPregame(frame, UI_PREGAME_SHOW_SCREEN, (void*)(uintptr_t)1);
            SendPregame(frame, UI_PREGAME_CHAR_SELECT_MSG, nullptr);
        }
        break;
    case CONTROL_PREGAME:
        if (n->notifyId == UI_PREGAME_NOTIFY_STORE) {
            OpenStore(frame, (const StoreCreateRecord*)n->param);
        } else if (n->notifyId == UI_PREGAME_NOTIFY_CREATE_ACCOUNT) {
            FrameCreate(frame, 0, CONTROL_ACCOUNT_CREATE, UiAccountCreateProc, (const void*)n->param, nullptr);
        } else if (n->notifyId == UI_PREGAME_NOTIFY_EDIT_ACCOUNT ||
                   n->notifyId == UI_PREGAME_NOTIFY_EDIT_ACCOUNT_LOGIN) {
            UiShowAccountEdit(frame, n->notifyId == UI_PREGAME_NOTIFY_EDIT_ACCOUNT ? 0 : 0x2000);
        } else if (n->notifyId == UI_PREGAME_NOTIFY_LOGGED_IN) {
            const GcApiLoginResult* const* reply = (const GcApiLoginResult* const*)n->param;
            if (reply && *reply)
                UiOnLoggedIn(frame, **reply);
        } else if (n->notifyId == UI_PREGAME_NOTIFY_ACCOUNT_NAME) {
            const wchar_t* account = (const wchar_t*)n->param;
            if (account) {
                MissionCliSetAccountName(account);
                ErrSetReplyAddress(account);
            }
        } else if (n->notifyId == UI_PREGAME_NOTIFY_PLAY && n->param) {
            // Play: the character chosen on character select.
            const CharSelectPlayRecord* play = (const CharSelectPlayRecord*)n->param;
            wchar_t name[21] = {};
            memcpy(name, play->name, sizeof(play->name));
            MissionCliSetCharacter(play->id, name);
            // No mission and no target are named, so UiChoosePlayTravel picks the place: without a
            // saved location that is mission 0.
            UiPlay(frame, MISSION_NONE, nullptr, play->statusOverride, play->summaryBytes, play->summary);
        } else if (n->notifyId == UI_PREGAME_NOTIFY_CREATE_KIND) {
            CreateWait(frame, CONTROL_CREATE_WAIT);
            // The flag must be set before the request goes out, because OnCharCreateStart ignores
            // a creation start without it.
            s_game.flags |= FLAG_CREATING;
            if (n->param)
                s_game.flags |= FLAG_CREATE_PVP;
            else
                s_game.flags &= ~FLAG_CREATE_PVP;
            MissionCliPrepareCharCreate((uint32_t)n->param);
        }
        break;
    case CONTROL_CREATE_WAIT:
    case CONTROL_PLAY_WAIT:
        if (n->notifyId == DLGNETCANCEL_NOTIFY_CANCELLED) {
            MissionCliCancelPlay();
            EnableScreens(frame, 1);
            // The cancel button does not close the box by itself; the request is withdrawn first,
            // then the box is destroyed.
            DestroyChild(frame, n->childCode);
            if (n->childCode == CONTROL_PLAY_WAIT)
                FrameBroadcastMsg(UI_MSG_PLAY_CANCELLED, nullptr, nullptr);
        } else if (n->notifyId == FRAME_NOTIFY_DESTROYED) {
            EnableScreens(frame, 1);
        }
        break;
    case CONTROL_RECONNECT:
        if (n->notifyId == DLG_RECONNECT_NOTIFY_NO) {
            MissionCliForgetReconnect();
            // The question box is not destroyed by hand, because the login screen that follows
            // removes all children.
            UiLogout(frame);
        } else if (n->notifyId == DLG_RECONNECT_NOTIFY_YES) {
            DestroyChild(frame, CONTROL_RECONNECT);
            if (!MissionCliReconnect()) {
                // Logging out first matters: it destroys every child, and a message box created
                // before it would vanish at once.
                UiLogout(frame);
                UiMsgBoxCreate(frame, CONTROL_ERROR_BOX, TextEncodeId(47358), false, false);
            }
        }
        break;
    case CONTROL_RECONNECT_LOGIN:
        if (n->notifyId == DLG_RECONNECT_NOTIFY_NO || n->notifyId == DLG_RECONNECT_NOTIFY_YES) {
            DestroyChild(frame, CONTROL_RECONNECT_LOGIN);
            // Unlike the in-game question above, a no here leaves the player where they are,
            // already logged in.
            if (n->notifyId == DLG_RECONNECT_NOTIFY_NO) {
                MissionCliForgetReconnect();
            } else {
                uint32_t play[2] = {1, 0};
                // The play state and friend status change before the attempt, as UiPlay does for
                // an ordinary start.
                FrameBroadcastMsg(UI_MSG_PLAY_STATE_CHANGED, play, nullptr);
                FriendSetPlayerStatus(1);
                if (!MissionCliReconnect())
                    UiMsgBoxCreate(frame, CONTROL_ERROR_BOX, TextEncodeId(47358), false, false);
            }
        }
        break;
    case CONTROL_QUESTION:
        // The stored request is sent again with flag 0, where most first requests carry 1.
        if (n->notifyId == DLG_MSG_NOTIFY_BUTTON6)
            UiTravel(frame, s_game.lastTravel, 0);
        else if (n->notifyId == DLG_MSG_NOTIFY_BUTTON4)
            FrameBroadcastMsg(UI_MSG_PLAY_CANCELLED, nullptr, nullptr);
        break;
    case CONTROL_SCREEN_BOX:
        if (n->notifyId == SCREEN_BOX_NOTIFY_LOG_OUT)
            UiLogout(frame);
        else if (n->notifyId == SCREEN_BOX_NOTIFY_CHAR_SELECT)
            UiShowCharacterSelect(frame);
        break;
    case CONTROL_PLAY_ERROR:
        if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED) {
            UiLogout(frame);
            // Sent after the login screen is up, so receivers find the pre-game state in place.
            FrameBroadcastMsg(UI_MSG_PLAY_CANCELLED, nullptr, nullptr);
        } else if (n->notifyId == UIMSGBOX_NOTIFY_YES) {
            CreateWait(frame, CONTROL_PLAY_WAIT);
            MissionCliRetryPlay();
        }
        break;
    default:
        break;
    }
}

// Handles the messages registered in GameCreate. The return value is 0 for each of them; answers
// travel through result or through a pointer in the record.
uint32_t OnUiMsg(uint32_t frame, uint32_t msgId, void* param, void* result) {
    switch (msgId) {
    case UI_MSG_GET_UI_STATE:
        if (result)
            *(uint32_t*)result = DeriveState(frame);
        break;
    case UI_MSG_PLAYER_CHAR_RESET:
        // A reset over a running view replaces it.
        DestroyChild(frame, CONTROL_GAME_VIEW);
        UiCreateGameView(frame);
        break;
    case UI_MSG_AGENT_INIT_REPORTING:
        // The view may already exist, for instance after a character reset, and UiCreateGameView
        // asserts that none is live.
        if (!LiveChild(frame, CONTROL_GAME_VIEW))
            UiCreateGameView(frame);
        break;
    case UI_MSG_CINEMATIC_STARTED:
        // With bit 0 set the loading screen stays up after the view is created and closes only
        // here.
        if ((s_game.missionConnectFlags & 1) && FrameGetChild(frame, CONTROL_LOADING))
            FrameSendMsg(FrameGetChild(frame, CONTROL_LOADING), UI_LOADING_CLOSE, nullptr, nullptr);
        break;
    case UI_MSG_CHAR_CREATE_START:
        OnCharCreateStart(frame);
        break;
    case UI_MSG_LOADING_START:
        OnLoadingStart(frame, param);
        break;
    case UI_MSG_PRELOAD_SKILL_ICONS:
        if (const UiPreloadSkillIcons* icons = (const UiPreloadSkillIcons*)param)
            Controls::SkillImage::PreloadIcons(icons->count, icons->fileIds);
        break;
    case UI_MSG_MAP_LOAD:
        OnMapLoad(frame, (const UiMapLoad*)param);
        break;
    case UI_MSG_UPLOAD_CHAR_SUMMARY:
        if (const UiSummaryUpload* upload = (const UiSummaryUpload*)param)
            UiUploadCharSummary(upload->mission, upload->value);
        break;
    case UI_MSG_LEAVE_GAME: {
        const uint32_t* words = (const uint32_t*)param;
        // Two words: whether a leave begins, and where to go afterwards. With {1, 0} flags of 0
        // become 12, which ends at login; with {1, 1} they become 8, which ends at character
        // select. Any other second word leaves the destination as it was.
        if (words && words[0]) {
            s_game.flags |= FLAG_LEAVING;
            if (words[1] == 0)
                s_game.flags |= FLAG_LOGIN_AFTER;
            else if (words[1] == 1)
                s_game.flags &= ~FLAG_LOGIN_AFTER;
        }
        break;
    }
    case UI_MSG_GAME_LEFT:
        // A message without a code counts as code 0, which shows no error.
        UiOnGameLeft(frame, param ? *(const uint32_t*)param : 0);
        break;
    case UI_MSG_PLAY_RESULT:
        OnPlayResult(frame, (const UiPlayResult*)param);
        break;
    case UI_MSG_SHOW_NOTICE: {
        const wchar_t* text = (const wchar_t*)param;
        if (text && text[0])
            UiMsgBoxCreate(frame, CONTROL_NOTICE, text, false, false);
        break;
    }
    case UI_MSG_SHOW_QUESTION: {
        const UiQuestion* q = (const UiQuestion*)param;
        if (q && q->text && q->text[0])
            ShowQuestion(frame, q->text);
        break;
    }
    case UI_MSG_TRAVEL_TO_TARGET:
        if (param) {
            // Copied to bytes first, so the sender's data needs no particular alignment.
            uint8_t target[16];
            memcpy(target, param, sizeof(target));
            UiTravel(frame, UiTravelToTarget(target), 1);
        }
        break;
    case UI_MSG_TRAVEL_TO_PLAYER_MISSION: {
        uint32_t mission = MissionCliGetPlayerMission();
        if (mission != MISSION_NONE)
            UiTravel(frame, UiTravelToMission(mission), 0);
        break;
    }
    case UI_MSG_TRAVEL_BACK: {
        UiTravelRequest back = UiTravelNone();
        back.kind            = 2;
        UiTravel(frame, back, 1);
        break;
    }
    case UI_MSG_TRAVEL_FIXED_MISSION:
        UiTravel(frame, UiTravelToMission(549), 1);
        break;
    case UI_MSG_TRAVEL_TO_DISTRICT:
        if (param) {
            const uint32_t* w = (const uint32_t*)param;
            // The four words are mission, territory, language and district, in that order.
            UiTravel(frame, UiTravelToDistrict(w[0], (int32_t)w[1], (int32_t)w[2], w[3]), 1);
        }
        break;
    default:
        break;
    }
    return 0;
}

void GameCreate(uint32_t frame) {
    ASSERT(!s_game.instances++);
    s_game.flags = 0;
    // Both services must run before the account name is stored and the login screen opens, since
    // UiShowLogin reads the name back from MissionCli.
    FriendStartup();
    MissionCliStartup();
    // Each case of OnUiMsg has its message in this list; a new case needs an entry here as well.
    for (uint32_t msg :
         {UI_MSG_PLAYER_CHAR_RESET, UI_MSG_AGENT_INIT_REPORTING, UI_MSG_CINEMATIC_STARTED, UI_MSG_CHAR_CREATE_START,
          UI_MSG_MAP_LOAD, UI_MSG_UPLOAD_CHAR_SUMMARY, UI_MSG_LEAVE_GAME, UI_MSG_GAME_LEFT, UI_MSG_PLAY_RESULT,
          UI_MSG_LOADING_START, UI_MSG_PRELOAD_SKILL_ICONS, UI_MSG_SHOW_QUESTION, UI_MSG_SHOW_NOTICE, UI_MSG_GET_UI_STATE,
          UI_MSG_TRAVEL_FIXED_MISSION, UI_MSG_TRAVEL_TO_TARGET, UI_MSG_TRAVEL_TO_PLAYER_MISSION, UI_MSG_TRAVEL_BACK,
          UI_MSG_TRAVEL_TO_DISTRICT})
        FrameRegisterMsg(frame, msg);
    MissionCliSetAccountName(UiGetStartRecord()->email);
    ErrSetReplyAddress(UiGetStartRecord()->email);
    Controls::SkillImage::AddCacheRef();
    UiShowLogin(frame);
}

}  // namespace

// --- Travel records ----------------------------------------------------------------

UiTravelRequest UiTravelNone() {
    // The neutral request on which the other builders rest. Language -1, territory -3 and district
    // 0 are the values sent when no choice was made, and kind 3 makes UiTravel send nothing.
    UiTravelRequest r = {};
    r.language        = -1;
    r.mission         = MISSION_NONE;
    r.territory       = -3;
    r.kind            = 3;
    return r;
}

// Kind 0: the sixteen-byte target alone decides, and the other fields keep their neutral values.
UiTravelRequest UiTravelToTarget(const uint8_t target[16]) {
    UiTravelRequest r = UiTravelNone();
    memcpy(r.target, target, sizeof(r.target));
    r.kind = 0;
    return r;
}

// Kind 1 with neutral territory, language and district; UiTravelToDistrict fills those in on top
// of it.
UiTravelRequest UiTravelToMission(uint32_t mission) {
    UiTravelRequest r = UiTravelNone();
    r.mission         = mission;
    r.kind            = 1;
    return r;
}

UiTravelRequest UiTravelToDistrict(uint32_t mission, int32_t territory, int32_t language, uint32_t district) {
    UiTravelRequest r = UiTravelToMission(mission);
    r.territory       = territory;
    r.language        = language;
    r.district        = district;
    return r;
}

// Chooses where play starts, from the most to the least specific: an explicit mission, a target,
// the reset switch, the saved location's target, its mission with the preferred district settings,
// its mission alone, and at last mission 0. The data type lookup is passed in, so the choice
// depends only on its arguments.
UiTravelRequest UiChoosePlayTravel(const UiPlaySource& s, uint32_t (*missionDataType)(uint32_t)) {
    uint8_t target[16], location[16];
    memcpy(target, s.target, sizeof(target));
    memcpy(location, s.locationTarget, sizeof(location));
    UiTravelRequest r;
    if (s.mission != MISSION_NONE)
        r = UiTravelToMission(s.mission);
    else if (!IsZero(target))
        r = UiTravelToTarget(target);
    else if (s.resetMap)
        r = UiTravelToMission(0);
    else if (s.hasLocation && !IsZero(location))
        r = UiTravelToTarget(location);
    else if (s.hasLocation && s.regionsCompatible)
        r = UiTravelToDistrict(s.locationMission, s.preferredTerritory, s.preferredLanguage, 0);
    else if (s.hasLocation)
        r = UiTravelToMission(s.locationMission);
    else
        r = UiTravelToMission(0);
    // The range test comes first, so an id outside the range never reaches the lookup. For
    // example, a saved mission whose type is 21 becomes mission 0. Requests for a target have kind
    // 0 and pass unchanged.
    if (r.kind == 1 && (r.mission >= MISSION_NONE || missionDataType(r.mission) == MISSION_DATA_NO_TRAVEL))
        r = UiTravelToMission(0);
    return r;
}

// --- State and screens -----------------------------------------------------------------

UiState UiGetState() {
    // Stays UI_STATE_NONE when no Game frame answers the broadcast, for example before it is
    // created.
    uint32_t state = UI_STATE_NONE;
    FrameBroadcastMsg(UI_MSG_GET_UI_STATE, nullptr, &state);
    return (UiState)state;
}

void UiShowAccountEdit(uint32_t frame, uint32_t styles) {
    // The editor takes the place of the pre-game screen; its closing notice in GameNotify shows
    // the screen again.
    SendPregame(frame, UI_PREGAME_SHOW_SCREEN, (void*)(uintptr_t)0);
    FrameCreate(frame, styles, CONTROL_ACCOUNT_EDIT, UiAccountEditProc, nullptr, nullptr);
}

void UiShowLogin(uint32_t frame) {
    s_game.flags = 0;
    SetDownloadMode(frame, MODE_LOGIN);
    // Must come before the new pre-game frame is created, or it would be destroyed along with the
    // old children.
    FrameDestroyChildren(frame);
    const wchar_t* account = MissionCliGetAccountName();
    FrameCreate(frame, 0x80, CONTROL_PREGAME, UiPregameProc, account, nullptr);
    const MainStartInfo* start = UiGetStartRecord();
    // Logs in without the player only on the first login screen, and only if account, password and
    // character name are all present. One empty string is enough to leave the login to the player.
    if (!s_game.passwordUsed && account && account[0] && start->password[0] && start->securityCharacterName[0]) {
        UiAutoLogin login = {account, start->password, start->securityCharacterName};
        SendPregame(frame, UI_PREGAME_AUTO_LOGIN, &login);
    }
    // Auto-login runs once: the password is not kept past the first login screen.
    s_game.passwordUsed = true;
    // Wiped only after the message above, which passes the password from this same record.
    UiWipeStartPassword();
    FrameBroadcastMsg(UI_MSG_RATING_NOTICE_STOP, nullptr, nullptr);
}

// Returns to the pre-game frame without logging out. The account name is passed as null, which
// sets this apart from the login screen.
void UiShowCharacterSelect(uint32_t frame) {
    FriendSetPlayerStatus(0);
    uint32_t play[2] = {0, 0};
    FrameBroadcastMsg(UI_MSG_PLAY_STATE_CHANGED, play, nullptr);
    s_game.flags = 0;
    SetDownloadMode(frame, MODE_LOGIN);
    FrameDestroyChildren(frame);
    FrameCreate(frame, 0x80, CONTROL_PREGAME, UiPregameProc, nullptr, nullptr);
}

// Ends the session before the login screen is built. UiShowLogin then clears the flags and
// destroys all children, so a box that must stay visible has to be created after this call.
void UiLogout(uint32_t frame) {
    ChatLogClear();
    FriendSetPlayerStatus(0);
    GcApiLogout();
    uint32_t play[2] = {0, 0};
    FrameBroadcastMsg(UI_MSG_PLAY_STATE_CHANGED, play, nullptr);
    UiShowLogin(frame);
}

void UiEnableScreens(uint32_t frame, uint32_t enabled) { EnableScreens(frame, enabled); }

void UiPlay(uint32_t frame, uint32_t mission, const uint8_t target[16], uint32_t status, uint32_t summaryBytes,
            const void* summary) {
    UiCharSummaryRememberPlayed(summaryBytes, summary);
    uint32_t play[2] = {1, 0};
    FrameBroadcastMsg(UI_MSG_PLAY_STATE_CHANGED, play, nullptr);
    // 4 means that the caller made no choice and becomes status 1; other values pass unchanged.
    FriendSetPlayerStatus(status == 4 ? 1 : status);
    // The character summary with its saved location is not read yet: every
    // character starts as one without a location.
    UiPlaySource source = {};
    source.mission      = mission;
    // A null target leaves the zeros from above, which UiChoosePlayTravel reads as no target.
    if (target)
        memcpy(source.target, target, sizeof(source.target));
    source.resetMap = ParamGetFlag(PARAM_RESETMAP) != 0;
    UiTravel(frame, UiChoosePlayTravel(source, MissionCliGetClientDataType), 0);
}

void UiTravel(uint32_t frame, const UiTravelRequest& request, uint32_t flag) {
    // Stored before anything is sent, so that a question arriving in reply finds it. When the
    // question repeats the stored request, this assigns the record to itself, which changes
    // nothing.
    s_game.lastTravel = request;
    // In a game the server is asked to move the player and no wait box appears. Observers and
    // players flagged for PvP take the path below, as if starting play from outside.
    if (MissionCliIsInGame() && !MissionCliIsObserving() && !MissionCliIsPvpFlagged()) {
        switch (request.kind) {
        case 0: MissionCliSendTravelGuid(request.target, flag); break;
        case 1:
            MissionCliSendTravelMission(request.mission, request.territory, request.district, request.language, flag);
            break;
        case 2: MissionCliSendTravelBack(flag); break;
        default: break;
        }
        return;
    }
    // The box and the disabled screens come before the request, so a quick answer finds a box to
    // close.
    CreateWait(frame, CONTROL_PLAY_WAIT);
    switch (request.kind) {
    case 0: MissionCliPlayGameType(2, request.target); break;
    case 1: {
        uint32_t type = MissionCliGetClientDataType(request.mission);
        // The second argument is 1 for the three data types tested here and 0 for all others.
        uint32_t gameType = MissionCliGetGameType(request.mission, (type == 2 || type == 14 || type == 18) ? 1 : 0);
        MissionCliRedirectMission(gameType, request.mission, request.territory, request.district, request.language);
        break;
    }
    // The same neutral territory, district and language as in UiTravelNone.
    case 2: MissionCliRedirectMission(1, 0, -3, 0, -1); break;
    default: break;
    }
}

void UiCreateGameView(uint32_t frame) {
    ASSERT(!LiveChild(frame, CONTROL_GAME_VIEW));
    // Looked up before the loop below, which destroys children by code.
    uint32_t loading = FrameGetChild(frame, CONTROL_LOADING);
    // Relies on the control codes between these two being consecutive. A code added inside the
    // range is destroyed whenever a game view opens.
    for (uint32_t code = CONTROL_ACCOUNT_CREATE; code <= CONTROL_ERROR_BOX; ++code) {
        if (code != CONTROL_GAME_VIEW)
            DestroyChild(frame, code);
    }
    uint32_t view = FrameCreate(frame, 0x80, CONTROL_GAME_VIEW, GmViewProc,
                                (const void*)(uintptr_t)s_game.missionConnectFlags, nullptr);
    // Layer -1 lies apart from the loading screen's 0 and the creation screen's 1.
    if (FrameIsValid(view))
        FrameSetLayer(view, -1);
    if (!(s_game.missionConnectFlags & 1)) {
        // The server decides when the game starts: a start without a loading
        // screen is logged, not fatal.
        if (loading && FrameIsValid(loading))
            FrameSendMsg(loading, UI_LOADING_CLOSE, nullptr, nullptr);
        else
            LogMsg(2,
                   "UI_MSG_AGENT_INIT_REPORTING was received while there was no load screen. (s_flags = %u) "
                   "(s_missionConnectFlags = %u)",
                   s_game.flags, s_game.missionConnectFlags);
    }
    // Ends the ban that OnLoadingStart put on background downloads.
    DownloadSetBackgroundAllowed(1);
}

// Runs after each game and again when the frame is destroyed, so it must work with no map present.
void UiGameTeardown() {
    if (!(s_game.flags & FLAG_CREATING)) {
        // The broadcast also catches a creation screen whose flag is already cleared; no summary
        // is uploaded while one is active.
        uint32_t creating = 0;
        FrameBroadcastMsg(UI_MSG_QUERY_CHAR_CREATE_ACTIVE, nullptr, &creating);
        if (!creating)
            UiUploadCharSummary(MISSION_NONE, 0);
    }
    CompositeSetCurrentPlayer(nullptr);
    if (MapIsCreated()) {
        // The agent view goes before the map, which still holds its ground overlays.
        AvShutdown();
        MapDestroy();
    }
    GrFontPurgeUnused();
}

// Cleans up after a game and picks the next screen: none, the pre-game frame after a creation, the
// reconnect question, login or character select. The view is destroyed first, so that it is gone
// before the teardown removes the map.
void UiOnGameLeft(uint32_t frame, uint32_t code) {
    DestroyChild(frame, CONTROL_GAME_VIEW);
    Controls::SkillImage::TrimCache();
    UiGameTeardown();
    uint32_t answer = 0;
    FrameBroadcastMsg(UI_MSG_QUERY_CHAR_CREATE_OWNS_GAME, nullptr, &answer);
    // Creation that owns the game, or a leave still in progress, will choose the next screen
    // itself, so nothing is shown here.
    if (answer || MissionCliIsLeaving())
        return;
    answer = 0;
    FrameBroadcastMsg(UI_MSG_QUERY_CHAR_CREATE_ACTIVE, nullptr, &answer);
    if (answer) {
        DestroyChild(frame, CONTROL_CHAR_CREATE);
        SendPregame(frame, UI_PREGAME_BACK_FROM_CREATE, nullptr);
        SetDownloadMode(frame, MODE_LOGIN);
    } else if (code == 7 && MissionCliCanReconnect(nullptr)) {
        ShowReconnect(frame, CONTROL_RECONNECT, 47342, 1);
        return;
    } else if (s_game.flags & (FLAG_CREATING | FLAG_LOGIN_AFTER)) {
        s_game.flags &= ~(FLAG_CREATING | FLAG_LOGIN_AFTER);
        UiLogout(frame);
    } else {
        UiShowCharacterSelect(frame);
    }
    // Codes 0 and 1 are silent. The box comes last because login and character select destroy all
    // children, and it would go with them.
    if (code != 0 && code != 1)
        UiErrorBoxCreateForCode(frame, CONTROL_ERROR_BOX, code);
}

namespace {

// The game frame; what it holds for the process is s_game.
class UiGame : public CUiCtl {
public:
    void OnCreate(void*) override { GameCreate(m_frameId); }
    void OnDestroy() override {
        ASSERT(!--s_game.instances);
        // The map and the last upload are dealt with while MissionCli and Friend still run; these
        // then stop in the reverse of their start order.
        UiGameTeardown();
        MissionCliShutdown();
        FriendShutdown();
        Controls::SkillImage::ReleaseCacheRef();
    }
    void OnTime(void*) override { OnTimeTick(m_frameId); }
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note)
            GameNotify(m_frameId, note);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        // Messages below FRAME_MSG_UI go on to the base control, which calls the handlers above.
        // All others end here with answer 0, even those for which OnUiMsg has no case.
        if (hdr->msgId < FRAME_MSG_UI)
            return false;
        *answer = OnUiMsg(ctl->m_frameId, hdr->msgId, param, result);
        return true;
    }
};

}  // namespace

uint32_t UiGameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiGame>(hdr, param, result);
}
