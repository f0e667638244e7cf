// The root frame "Root": title buttons, the Game frame, global keys, web
// links with their warning, the play-time notice, per-frame housekeeping and
// the chat lines recorded into the chat log.
#include "sk/ui/root/Ui.h"
#include "sk/ui/root/UiGame.h"
#include "sk/ui/root/UiInt.h"
#include "sk/ui/msg/UiMsg.h"

#include "base/os/win32/OsWindow.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "base/services/Url.h"
#include "engine/controls/Ctl.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/event/Event.h"
#include "engine/gr/Gr.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/chat/Chat.h"
#include "sk/chatlog/ChatLog.h"
#include "sk/comm/CommCli.h"
#include "sk/download/Download.h"
#include "sk/const/ConstTime.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiLanguage.h"
#include "sk/ui/root/UiScreenshot.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"

#include <cstring>

namespace {

enum : uint32_t {
    ROOT_OPTIONS     = 0,
    ROOT_LEAVE       = 1,
    ROOT_GAME        = 2,
    ROOT_BTN_EXIT    = 3,
    ROOT_BTN_RESTORE = 4,
    ROOT_BTN_MIN     = 5,
    ROOT_RATING      = 6,
    ROOT_URL_WARNING = 8,
    ROOT_RETURN      = 9,
};
enum : uint32_t {
    TIMER_RATING    = 0,
    TIMER_PLAY_TIME = 1,
};
enum : uint32_t {
    KEY_DEBUG       = 41,
    KEY_HIDE_UI     = 72,
    KEY_SCREENSHOT  = 174,
    KEY_LANGUAGE    = 187,
    MODIFIER_SHIFT  = 4,
    MODIFIER_CTRL_SHIFT = 6,
};

// One root per run (from its creation to FrameShutdown).
struct {
    uint32_t count;
    bool     uiHidden;
} s_root;

// The image list the three title buttons share (their class's lifetime).
HFrameImageList s_titleImages;
constexpr uint32_t TITLE_ART_FILE      = 143762;
constexpr uint32_t TITLE_STYLE_MIN     = 0x800000;
constexpr uint32_t TITLE_STYLE_RESTORE = 0x1000000;

const uint32_t s_cursorFiles[6]  = {8957, 134682, 134688, 134690, 134692, 134694};
const int32_t  s_cursorHot[6][2] = {{0, 0}, {8, 0}, {16, 16}, {16, 16}, {16, 16}, {16, 16}};

void OnWindowMoved(const EventMsg*, const void*) {
    if (!GrDeviceHasDefault() || GrDeviceGetMode(nullptr) != GR_MODE_WINDOWED)
        return;
    PrefSetValue(PREF_VALUE_WINDOW_POS_X, GrDeviceGetMetric(nullptr, GR_METRIC_POS_X));
    PrefSetValue(PREF_VALUE_WINDOW_POS_Y, GrDeviceGetMetric(nullptr, GR_METRIC_POS_Y));
}

void RegisterPregameMsgs(uint32_t frame, bool on) {
    for (uint32_t msg : {(uint32_t)FRAME_MSG_UPDATE, (uint32_t)UI_MSG_PLAYER_CHAR_RESET,
                         (uint32_t)UI_MSG_AGENT_INIT_REPORTING}) {
        if (on)
            FrameRegisterMsg(frame, msg);
        else
            FrameUnregisterMsg(frame, msg);
    }
}

void RootCreate(uint32_t frame) {
    ASSERT(!s_root.count++);
    EventSetHandler(EVENT_WINDOW_MOVE, OnWindowMoved, 0);
    for (uint32_t c = 0; c < 6; ++c) {
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(s_cursorFiles[c], 0, path);
        FrameSetSysCursor(c, path, s_cursorHot[c][0], s_cursorHot[c][1]);
    }
    FrameRegisterKey(frame, KEY_SCREENSHOT, 5);
    FrameRegisterKey(frame, KEY_LANGUAGE, 5);
    FrameRegisterKey(frame, KEY_HIDE_UI, 41);
    FrameRegisterKey(frame, KEY_DEBUG, 33);
    for (uint32_t msg : {UI_MSG_PLAYER_CHAR_RESET, UI_MSG_AGENT_INIT_REPORTING, UI_MSG_PLAY_STATE_CHANGED,
                         UI_MSG_LEAVE_GAME, UI_MSG_RATING_NOTICE_START, UI_MSG_RATING_NOTICE_STOP,
                         UI_MSG_SHOW_RETURN_PROMPT})
        FrameRegisterMsg(frame, msg);
    FrameRegisterMsg(frame, FRAME_MSG_UPDATE);
    FrameCreate(frame, 0x20000, ROOT_BTN_EXIT, UiTitleBtnProc, nullptr, L"BtnExit");
    FrameCreate(frame, 0x1020000, ROOT_BTN_RESTORE, UiTitleBtnProc, nullptr, L"BtnRestore");
    FrameCreate(frame, 0x820000, ROOT_BTN_MIN, UiTitleBtnProc, nullptr, L"BtnMin");
    uint32_t game = FrameCreate(frame, 0, ROOT_GAME, UiGameProc, nullptr, L"Game");
    if (FrameIsValid(game))
        FrameSetLayer(game, -1);
    // The interface forms place the Game frame; without them it fills the root.
    const FormControl gameFill = {ROOT_GAME, 0, 0, 800, 600,
                                  FORM_CTL_LEFT | FORM_CTL_RIGHT | FORM_CTL_TOP | FORM_CTL_BOTTOM, 800, 600};
    FrameDefineForm(frame, L"UiRoot", 800, 600, 1, &gameFill);
    UiRootOptionsAttach(frame);
    for (uint32_t msg : {UI_MSG_GUILD_CHANGED, UI_MSG_GUILD_LIST_RESET, UI_MSG_GUILD_MEMBER_ADDED,
                         UI_MSG_GUILD_ROSTER_CHANGED, UI_MSG_GUILD_MEMBER_UPDATED, UI_MSG_PARTY_CHANGED,
                         UI_MSG_PARTY_MEMBER_ADDED, UI_MSG_PARTY_MEMBER_REMOVED, UI_MSG_LAUNCH_URL})
        FrameRegisterMsg(frame, msg);
    FrameRegisterMsg(frame, FRAME_MSG_SCREEN_SIZE);
}

void RootDestroy() {
    ASSERT(!--s_root.count);
    EventRemoveHandler(EVENT_WINDOW_MOVE, OnWindowMoved);
    ChatLogClear();
}

void RootUpdate(const FrameUpdateMsg* update) {
    float seconds = update ? update->elapsed : 0;
    TextUpdate(seconds > 0 ? (uint32_t)(seconds * 1000) : 0);
    TextRecycleBuffers();
    GcApiFlush(GCAPI_FLUSH_INTERVAL_MS);
    DownloadPoll();
    SndUpdate();
}

void RootKeyDown(uint32_t frame, const FrameKeyMsg* key) {
    switch (key->key) {
    case KEY_DEBUG:
        if (key->modifiers == MODIFIER_SHIFT && GrDeviceHasDefault())
            GrDeviceSetDebugMode(nullptr, GrDeviceGetDebugMode(nullptr) ? 0 : 1);
        break;
    case KEY_HIDE_UI:
        if (key->modifiers != MODIFIER_CTRL_SHIFT)
            break;
        s_root.uiHidden = !s_root.uiHidden;
        FrameShowUi(s_root.uiHidden ? 0 : 1);
        if (s_root.uiHidden)
            AvDisable();
        else
            AvEnable();
        break;
    case KEY_SCREENSHOT:
        UiScreenshotBegin((key->modifiers & MODIFIER_SHIFT) ? 0 : 1);
        FrameRegisterMsg(frame, FRAME_MSG_RENDER_DONE);
        break;
    case KEY_LANGUAGE:
        UiLanguageShowAlternate();
        break;
    default:
        break;
    }
}

void ShowTitleButtons(uint32_t frame) {
    if (!GrDeviceHasDefault())
        return;
    uint32_t mode  = GrDeviceGetMode(nullptr);
    uint32_t shown = (mode == GR_MODE_FULLSCREEN || GrDeviceGetMetric(nullptr, GR_METRIC_BORDERLESS)) ? 1 : 0;
    for (uint32_t code : {ROOT_BTN_EXIT, ROOT_BTN_RESTORE, ROOT_BTN_MIN}) {
        if (uint32_t button = FrameGetChild(frame, code))
            FrameShow(button, shown);
    }
    PrefSetFlag(PREF_FLAG_WINDOWED, mode == GR_MODE_WINDOWED);
    PrefSetValue(PREF_VALUE_SCREEN_BORDERLESS, GrDeviceGetMetric(nullptr, GR_METRIC_BORDERLESS));
    bool full = mode == GR_MODE_FULLSCREEN;
    PrefSetValue(full ? PREF_VALUE_SCREEN_SIZE_X : PREF_VALUE_WINDOW_SIZE_X, GrDeviceGetMetric(nullptr, GR_METRIC_WIDTH));
    PrefSetValue(full ? PREF_VALUE_SCREEN_SIZE_Y : PREF_VALUE_WINDOW_SIZE_Y,
                 GrDeviceGetMetric(nullptr, GR_METRIC_HEIGHT));
}

void OnScreenSize() {
    if (!GrDeviceHasDefault())
        return;
    int32_t step = UiInterfaceStep(GrDeviceGetMetric(nullptr, GR_METRIC_WIDTH),
                                   GrDeviceGetMetric(nullptr, GR_METRIC_HEIGHT), (int32_t)PrefGetEnum(PREF_ENUM_UI_SCALE));
    if ((uint32_t)step != FrameGetInterfaceSize())
        FrameSetInterfaceSize((uint32_t)step);
}

void RootTimer(uint32_t frame, uint32_t id) {
    if (id == TIMER_PLAY_TIME) {
        FrameSetTimer(frame, TIMER_PLAY_TIME, 300);
        UiContext* context = UiContextGet();
        uint32_t   now     = TimeGetMinutes();
        if (uint32_t text = UiPlayTimeNotice(context, now)) {
            uint32_t seconds = (now - context->playStartMinutes) * 60;
            CommCliShowMessage(2, TextEncode(text, {TextParam(TEXT_PARAM_CODED1, ConstTimeFormatElapsed(seconds, 0))}));
        }
    } else if (id == TIMER_RATING) {
        FrameSetTimer(frame, TIMER_RATING, 3600);
    }
}

// A copy of a web address kept with the warning dialog (its user value).
void FreeUrlCopy(uint32_t dialog) {
    if (!FrameIsValid(dialog))
        return;
    delete[] (char*)FrameGetUserValue(dialog);
    FrameSetUserValue(dialog, 0);
}

void RootNotify(uint32_t frame, const FrameNotifyMsg* n) {
    switch (n->childCode) {
    case ROOT_BTN_EXIT:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            EventShutdown();
        break;
    case ROOT_BTN_RESTORE:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED && GrDeviceHasDefault()) {
            if (GrDeviceGetMode(nullptr) == GR_MODE_WINDOWED)
                GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 0);
            else
                GrDeviceSetMode(nullptr, GR_MODE_WINDOWED);
        }
        break;
    case ROOT_BTN_MIN:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED && GrDeviceHasDefault())
            OsWindowMinimize(GrDeviceGetWindow(nullptr));
        break;
    case ROOT_URL_WARNING: {
        const char* url = (const char*)FrameGetUserValue(n->childId);
        if (n->notifyId == FRAME_NOTIFY_DESTROYED) {
            FreeUrlCopy(n->childId);
        } else if (n->notifyId == DLG_MSG_NOTIFY_BUTTON2 && url) {
            FrameBroadcastMsg(UI_MSG_URL_LAUNCH_DECLINED, (void*)url, nullptr);
        } else if (n->notifyId == DLG_MSG_NOTIFY_BUTTON5 && url) {
            uint32_t checked = 0;
            FrameSendMsg(n->childId, DLG_MSG_MSG_IS_CHECKED, nullptr, &checked);
            if (checked)
                PrefSetFlag(UiUrlIsWiki(url) ? PREF_FLAG_WARN_ON_URL_LAUNCH_WIKI : PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC,
                            0);
            UiUrlOpen(url);
        }
        break;
    }
    case ROOT_RETURN:
        if (n->notifyId == DLG_MSG_NOTIFY_BUTTON5) {
            MissionCliResetAccessCache();
            uint32_t leave[2] = {1, 1};
            FrameBroadcastMsg(UI_MSG_LEAVE_GAME, leave, nullptr);
        }
        break;
    default:
        break;
    }
    (void)frame;
}

uint32_t ReplaceMessageBox(uint32_t frame, uint32_t code, uint32_t styles) {
    if (uint32_t old = FrameGetChild(frame, code))
        FrameDestroy(old);
    uint32_t box = FrameCreate(frame, styles, code, DlgMsgProc, nullptr, nullptr);
    if (FrameIsValid(box))
        FrameSubclass(box, UiCtlDlgProc, 0);
    return box;
}

void OnLaunchUrl(uint32_t frame, const char* url) {
    // Links may come from texts the servers send: an empty one is logged.
    if (!url || !url[0]) {
        LogMsg(2, "Web link: an empty address was not opened");
        return;
    }
    bool wiki = UiUrlIsWiki(url);
    if (!PrefGetFlag(wiki ? PREF_FLAG_WARN_ON_URL_LAUNCH_WIKI : PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC)) {
        UiUrlOpen(url);
        return;
    }
    uint32_t box = ReplaceMessageBox(frame, ROOT_URL_WARNING, 0x2b000);
    if (!FrameIsValid(box))
        return;
    size_t bytes = strlen(url) + 1;
    char*  copy  = new char[bytes];
    memcpy(copy, url, bytes);
    FrameSetUserValue(box, (uintptr_t)copy);
    FrameSendMsg(box, DLG_MSG_MSG_SET_CHECKED, (void*)(uintptr_t)0, nullptr);
    CodedString text = wiki ? TextEncodeAppendId(TextEncodeAppendId(TextEncodeId(68604), 7), 69099) : TextEncodeId(68604);
    FrameSendMsg(box, DLG_MSG_MSG_SET_TEXT, (void*)text, nullptr);
    FrameSendMsg(box, DLG_MSG_MSG_SET_CHECK_TEXT, (void*)TextEncodeId(68605), nullptr);
    FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON5_TEXT, (void*)TextEncodeId(23), nullptr);
    FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON2_TEXT, (void*)TextEncodeId(24), nullptr);
}

void AddChatLine(const wchar_t* coded, uint32_t channel) {
    if (coded)
        ChatLogAdd(coded, channel);
}

constexpr uint32_t CHAT_CHANNEL_OBSERVED = 11;

uint32_t OnUiMsg(uint32_t frame, uint32_t msgId, void* param) {
    switch (msgId) {
    case UI_MSG_PLAYER_CHAR_RESET:
    case UI_MSG_AGENT_INIT_REPORTING:
        RegisterPregameMsgs(frame, false);
        ChatLogEnable();
        break;
    case UI_MSG_LEAVE_GAME:
        ChatLogDisable();
        MissionCliQueryFlags();
        RegisterPregameMsgs(frame, true);
        break;
    case UI_MSG_PLAY_STATE_CHANGED: {
        const uint32_t* words = (const uint32_t*)param;
        FrameKillTimer(frame, TIMER_PLAY_TIME);
        if (words && (words[0] || words[1])) {
            ChatLogReset();
            for (uint32_t msg : {UI_MSG_SHOW_MESSAGE, UI_MSG_CHAT_FROM_NAME, UI_MSG_CHAT_FROM_NAME_TAG,
                                 UI_MSG_CHAT_FROM_PLAYER})
                FrameRegisterMsg(frame, msg);
            FrameSetTimer(frame, TIMER_PLAY_TIME, 300);
        }
        break;
    }
    case UI_MSG_SHOW_MESSAGE: {
        const CommChatShow* m = (const CommChatShow*)param;
        if (m)
            AddChatLine(m->text, m->channel);
        break;
    }
    case UI_MSG_CHAT_FROM_NAME: {
        const CommChatFromName* m = (const CommChatFromName*)param;
        if (m && m->text && m->sender)
            AddChatLine(TextEncode(1643, {TextParam(TEXT_PARAM_CODED1, m->sender), TextParam(11, m->text)}),
                        m->channel);
        break;
    }
    case UI_MSG_CHAT_FROM_NAME_TAG: {
        const CommChatFromName* m = (const CommChatFromName*)param;
        if (!m || !m->text || !m->sender)
            break;
        CodedString line = (m->tag && m->tag[0])
                               ? TextEncode(1643, {TextParam(TEXT_PARAM_CODED1,
                                                             TextEncode(2067, {TextParam(TEXT_PARAM_STR1, m->sender),
                                                                               TextParam(8, m->tag)})),
                                                   TextParam(11, m->text)})
                               : TextEncode(1643, {TextParam(TEXT_PARAM_STR1, m->sender), TextParam(11, m->text)});
        AddChatLine(line, m->channel);
        break;
    }
    case UI_MSG_CHAT_FROM_PLAYER: {
        const CommChatFromPlayer* m = (const CommChatFromPlayer*)param;
        if (!m || !m->text)
            break;
        // A player the client does not know speaks with an empty name.
        const wchar_t* name = CharCliPlayerGetName(m->playerId);
        uint32_t format = (m->channel == CHAT_CHANNEL_OBSERVED && MissionCliIsObserving()) ? 1644 : 1643;
        TextParam speaker = name ? TextParam(TEXT_PARAM_CODED1, name) : TextParam(TEXT_PARAM_STR1, L"");
        AddChatLine(TextEncode(format, {speaker, TextParam(11, m->text)}), m->channel);
        break;
    }
    case UI_MSG_GUILD_CHANGED:
    case UI_MSG_GUILD_LIST_RESET:
    case UI_MSG_GUILD_MEMBER_ADDED:
    case UI_MSG_GUILD_ROSTER_CHANGED:
    case UI_MSG_GUILD_MEMBER_UPDATED:
    case UI_MSG_PARTY_CHANGED:
    case UI_MSG_PARTY_MEMBER_ADDED:
    case UI_MSG_PARTY_MEMBER_REMOVED:
        ChatEditRefreshNames();
        break;
    case UI_MSG_RATING_NOTICE_START:
        FrameKillTimer(frame, TIMER_RATING);
        FrameSetTimer(frame, TIMER_RATING, 1);
        break;
    case UI_MSG_RATING_NOTICE_STOP:
        FrameKillTimer(frame, TIMER_RATING);
        break;
    case UI_MSG_LAUNCH_URL:
        OnLaunchUrl(frame, (const char*)param);
        break;
    case UI_MSG_SHOW_RETURN_PROMPT:
        if (param) {
            uint32_t box = ReplaceMessageBox(frame, ROOT_RETURN, 0x89000);
            if (FrameIsValid(box)) {
                FrameSendMsg(box, DLG_MSG_MSG_SET_TEXT, (void*)TextEncodeId(87737), nullptr);
                FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON5_TEXT, (void*)TextEncodeId(23), nullptr);
                FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON2_TEXT, (void*)TextEncodeId(24), nullptr);
            }
        }
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

uint32_t UiPlayTimeNotice(UiContext* context, uint32_t now) {
    if (now - context->lastNoticeMinutes < 60)
        return 0;
    context->lastNoticeMinutes = now;
    return now - context->playStartMinutes > 120 ? 31477 : 31476;
}

int32_t UiInterfaceStep(uint32_t width, uint32_t height, int32_t preferred) {
    return (width > 800 && height > 600) ? preferred : -1;
}

bool UiUrlIsSafe(const char* url) {
    if (!url)
        return false;
    size_t scheme = 0;
    if (!StrCmpI(url, "http://", 7))
        scheme = 7;
    else if (!StrCmpI(url, "https://", 8))
        scheme = 8;
    if (!scheme || !url[scheme] || url[scheme] == '/')
        return false;
    for (const unsigned char* p = (const unsigned char*)url; *p; ++p) {
        if (*p < 0x20 || *p == 0x7f)
            return false;
    }
    return true;
}

namespace {

// The root; what it holds for the process is s_root.
class UiRoot : public CUiCtl {
public:
    void OnCreate(void*) override { RootCreate(m_frameId); }
    void OnDestroy() override { RootDestroy(); }
    void OnUpdate(void* record) override { RootUpdate((const FrameUpdateMsg*)record); }
    void OnSize(void*) override { ShowTitleButtons(m_frameId); }
    void OnKeyDown(void* record) override {
        if (record)
            RootKeyDown(m_frameId, (const FrameKeyMsg*)record);
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer)
            RootTimer(m_frameId, timer->code);
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note)
            RootNotify(m_frameId, note);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        const uint32_t frame = ctl->m_frameId;
        switch (hdr->msgId) {
        case FRAME_MSG_SCREEN_SIZE: OnScreenSize(); return false;
        case FRAME_MSG_RENDER_DONE:
            UiScreenshotFinish();
            FrameUnregisterMsg(frame, FRAME_MSG_RENDER_DONE);
            return false;
        case FRAME_MSG_KEY_UP:
            if (param && ((const FrameKeyMsg*)param)->key == KEY_LANGUAGE)
                UiLanguageApplyPending();
            return false;
        default:
            if (hdr->msgId < FRAME_MSG_UI)
                return false;
            *answer = OnUiMsg(frame, hdr->msgId, param);
            return true;
        }
    }
};

// A title button: a borderless button drawing one image of the class's image
// list (exit, restore or minimise by its styles; the odd image while pushed).
// The button base notifies 6 when a left click is released over it.
class UiTitleBtn : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlBtnProc; }
    static void      ClassInit() {
        ASSERT(!s_titleImages);
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(TITLE_ART_FILE, 0, path);
        const uint32_t imgDims[2] = {21, 21}, artDims[2] = {128, 32};
        s_titleImages = FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, 6);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_titleImages);
        s_titleImages = nullptr;
    }

    void OnCreate(void*) override {
        PassOn();
        FrameSendMsg(m_frameId, CTLBTN_MSG_SET_IMAGE_LIST, s_titleImages, nullptr);
        FrameSendMsg(m_frameId, CTLBTN_MSG_SET_IMAGE_INDEX, (void*)(uintptr_t)UiTitleBtnImage(Msg().styles, false),
                     nullptr);
    }
    void OnAddRect(void* record) override {
        if (!((const FrameAddRectMsg*)record)->kind)
            Answer(1);  // no button background: the image is the whole button
    }
    void OnMouseDown(void*) override { ShowPushed(); }
    void OnMouseMove(void*) override { ShowPushed(); }
    void OnMouseUp(void*) override { ShowPushed(); }

private:
    // The button takes the mouse first; the image follows its pushed state.
    void ShowPushed() {
        const uint32_t frameId = m_frameId, styles = Msg().styles;
        PassOn();
        if (FrameIsValid(frameId)) {
            uint32_t image = UiTitleBtnImage(styles, CtlBtnIsPushed(frameId) != 0);
            FrameSendMsg(frameId, CTLBTN_MSG_SET_IMAGE_INDEX, (void*)(uintptr_t)image, nullptr);
        }
    }
};

}  // namespace

uint32_t UiRootProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiRoot>(hdr, param, result);
}

uint32_t UiTitleBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiTitleBtn>(hdr, param, result);
}

uint32_t UiTitleBtnImage(uint32_t styles, bool pushed) {
    uint32_t first = (styles & TITLE_STYLE_RESTORE) ? 2 : (styles & TITLE_STYLE_MIN) ? 4 : 0;
    return first + (pushed ? 1 : 0);
}

void UiCreateRoot() {
    uint32_t root = FrameCreate(0, 0, 0, UiRootProc, nullptr, L"Root");
    if (FrameIsValid(root))
        FrameApplyForm(0, L"SCREEN");  // places "Root" on the screen
}

bool UiUrlOpen(const char* url) {
    if (!url || !url[0]) {
        LogMsg(2, "Web link: an empty address was not opened");
        return false;
    }
    if (!UiUrlIsSafe(url)) {
        LogMsg(2, "Web link: refused an address that is not an absolute http or https address");
        return false;
    }
    if (GrDeviceHasDefault() && GrDeviceGetMode(nullptr) == GR_MODE_FULLSCREEN)
        OsWindowMinimize(GrDeviceGetWindow(nullptr));
    UrlOpen(url);
    FrameBroadcastMsg(UI_MSG_URL_LAUNCHED, (void*)url, nullptr);
    return true;
}
