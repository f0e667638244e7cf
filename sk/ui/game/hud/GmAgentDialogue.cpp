// The agent dialogue bubble: its two texts, the speaker's doll fading with
// it, the display time from the decoded message, the fade in and out and
// the layout.
#include "sk/ui/game/hud/GmAgentDialogue.h"
#include "sk/ui/game/hud/GmHudArt.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/model/Model.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/controls/UiFrameQueue.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgChat.h"
#include "sk/ui/shared/UiSound.h"
#include "base/rtl/Time.h"

#include <string>

namespace {

constexpr uint32_t TEXT_STYLES = 768;
constexpr int32_t  TITLE_TEXT_STYLE = 8, MESSAGE_TEXT_STYLE = 7;
constexpr uint32_t TIMER_HIDE = 0;
constexpr float    FADE_SECONDS = 1.0f;
constexpr float    MEASURE_HEIGHT = 10000.0f;
// The speaker's doll: its styles (a player's character keeps its items),
// its view {no rotation, no cursor, preset 14: none}, the preset it then
// frames {3, at once}, its size and its gap to the texts, on the right with
// the bubble's style 4096, else on the left.
constexpr uint32_t DOLL_STYLES = DOLL_STYLE_BLACK;
constexpr uint32_t DOLL_STYLES_PLAYER = DOLL_STYLE_BLACK | DOLL_STYLE_FIXED;
constexpr uint32_t DOLL_VIEW[3] = {0, 0, GMDOLL_PRESET_NONE};
constexpr uint32_t DOLL_PRESET[2] = {3, 1};
constexpr uint32_t SHOWN_ITEM_SLOTS = 5;
constexpr float    DOLL_SIZE = 70.0f, DOLL_GAP = 4.0f;
constexpr uint32_t STYLE_DOLL_RIGHT = 0x1000;
static_assert((uint32_t)GM_DIALOGUE_MSG_HIDE == (uint32_t)UI_QUEUED_MSG_ASK_HIDE &&
                  (uint32_t)GM_DIALOGUE_MSG_HURRY == (uint32_t)UI_QUEUED_MSG_QUEUED_AFTER,
              "a queued bubble answers its queue's messages");
// While other bubbles wait, a bubble stays at most this long.
constexpr float    WAITING_SECONDS = GM_DIALOGUE_WAITING_SECONDS;
constexpr uint32_t DIALOGUE_SOUND = 175322;
constexpr uint32_t CHANNEL_DIALOGUE = 11;

// The bubble's state (the frame's user value is its frame queue's); its
// handlers are DialogueCtl's below.
struct DialogueObj : CUiCtl {
    uint32_t     agent          = 0;
    float        displaySeconds = 0;
    uint32_t     shownMs        = 0;
    std::wstring title, message;   // coded, for the chat log
};

void CreateText(uint32_t frame, uint32_t code, int32_t style, const wchar_t* coded) {
    uint32_t text = FrameCreate(frame, TEXT_STYLES, code, CtlTextMlProc, coded, nullptr);
    if (!text)
        return;
    FrameSetTextStyle(text, style);
    FrameSetMouseFlags(text, 0, ~0u);
}

uint32_t Doll(uint32_t frame) { return FrameGetChild(frame, GM_DIALOGUE_CHILD_DOLL); }

void SendDoll(uint32_t doll, uint32_t msg, const void* param) { FrameSendMsg(doll, msg, (void*)param, nullptr); }

// The doll fades with the bubble.
void DollAlpha(uint32_t frame) {
    if (uint32_t doll = Doll(frame)) {
        float alpha = FrameGetOpacity(frame);
        SendDoll(doll, GMDOLL_MSG_ALPHA, &alpha);
    }
}

// The speaker dressed as the character client shows it, or the agent's
// own figure; without a figure the bubble has no doll and no time tick.
void EnsureDoll(const DialogueObj* o) {
    if (Doll(o->m_frameId))
        return;
    HModel    model = nullptr;
    uintptr_t composite = 0;
    if (!AvGetModel(o->agent, &model, &composite) || !composite) {
        HandleCloseSafe(model);
        HandleCloseSafe((HCompositePlayer)composite);
        FrameUnregisterMsg(o->m_frameId, FRAME_MSG_TIME);
        return;
    }
    uint32_t styles = AvIsPlayerChar(o->agent) ? DOLL_STYLES_PLAYER : DOLL_STYLES;
    uint32_t doll = FrameCreate(o->m_frameId, styles, GM_DIALOGUE_CHILD_DOLL, GmDollProc, nullptr, nullptr);
    if (doll) {
        FrameSubclass(doll, UiCtlPanelProc, 0);
        SendDoll(doll, GMDOLL_MSG_VIEW, DOLL_VIEW);
        if (uint32_t appearance = CharCliAgentGetAppearance(o->agent)) {
            SendDoll(doll, GMDOLL_MSG_COMPOSITE, nullptr);
            SendDoll(doll, GMDOLL_MSG_APPEARANCE, (const void*)(uintptr_t)appearance);
            for (uint32_t slot = 0; slot < SHOWN_ITEM_SLOTS; ++slot) {
                if (uint32_t shown = CharCliAgentGetShownItem(o->agent, slot)) {
                    const uint32_t item[3] = {shown & 0xFFFF, shown >> 16, CharCliAgentGetShownItemDye(o->agent, slot)};
                    SendDoll(doll, GMDOLL_MSG_ITEM_MODEL, item);
                }
            }
        } else {
            SendDoll(doll, GMDOLL_MSG_COMPOSITE, (const void*)composite);
        }
        SendDoll(doll, GMDOLL_MSG_PRESET, DOLL_PRESET);
        DollAlpha(o->m_frameId);
        FrameRegisterMsg(o->m_frameId, FRAME_MSG_TIME);
    }
    HandleCloseSafe(model);
    HandleCloseSafe((HCompositePlayer)composite);
}

void Create(DialogueObj* o, const GmAgentDialogueCreate* create) {
    const uint32_t frame = o->m_frameId;
    FrameSetOpacity(frame, 0);
    if (!create) {
        LogMsg(2, "Dialogue bubble created without its parameter");
        return;
    }
    o->agent = create->agentId;
    o->displaySeconds = create->displayMs / 1000.0f;
    o->title = create->codedTitle ? create->codedTitle : L"";
    o->message = create->codedMessage ? create->codedMessage : L"";
    CreateText(frame, GM_DIALOGUE_CHILD_TITLE, TITLE_TEXT_STYLE, create->codedTitle);
    CreateText(frame, GM_DIALOGUE_CHILD_MESSAGE, MESSAGE_TEXT_STYLE, create->codedMessage);
    EnsureDoll(o);
}

uint32_t AskParent(uint32_t frame, uint32_t notify) {
    uint32_t answer = 0;
    FrameNotifyParent(frame, notify, (uintptr_t)&answer, 0);
    return answer;
}

// Fades in over 1 s from the bubble's opacity, arms the timer for the
// display time (cut short while others wait), plays the dialogue sound and
// hands the line to the chat log.
void Show(DialogueObj* o) {
    EnsureDoll(o);
    FrameFade(o->m_frameId, FrameGetOpacity(o->m_frameId), 1, FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    const bool waiting = AskParent(o->m_frameId, UI_QUEUED_NOTIFY_IS_SIBLING_QUEUED) != 0;
    o->displaySeconds = GmAgentDialogueShownSeconds(o->displaySeconds, waiting);
    FrameSetTimer(o->m_frameId, TIMER_HIDE, o->displaySeconds);
    UiSoundPlayFile(DIALOGUE_SOUND, 0);
    if (!o->title.empty() && !o->message.empty()) {
        UiMsgChatFromName line = {CHANNEL_DIALOGUE, o->message.c_str(), o->title.c_str(), nullptr, o->agent, 1};
        FrameBroadcastMsg(UI_MSG_CHAT_FROM_NAME, &line, nullptr);
    }
    o->shownMs = TimeGetMs();
}

void FadeOut(uint32_t frame) {
    FrameKillTimer(frame, TIMER_HIDE);
    FrameFade(frame, 1, 0, FADE_SECONDS, FRAME_FADE_FROM_SOURCE | FRAME_FADE_DESTROY);
}

// Another bubble waits: one shown long enough goes now, a longer one keeps
// what is left of the waiting time.
void Hurry(DialogueObj* o) {
    if (!AskParent(o->m_frameId, UI_QUEUED_NOTIFY_IS_ACTIVE))
        return;
    const float elapsed = (uint32_t)(TimeGetMs() - o->shownMs) / 1000.0f;
    float       left = 0;
    if (GmAgentDialogueHurriedSeconds(o->displaySeconds, elapsed, &left)) {
        o->displaySeconds = left;
        FrameSetTimer(o->m_frameId, TIMER_HIDE, left);
    } else if (elapsed >= WAITING_SECONDS) {
        FadeOut(o->m_frameId);
        FrameNotifyParent(o->m_frameId, GM_DIALOGUE_NOTIFY_FADING, 0, 0);
    }
}

void MessageReady(DialogueObj* o) {
    if (o->displaySeconds != 0)
        return;
    TArray<wchar_t> text;
    CtlTextMlGetText(FrameGetChild(o->m_frameId, GM_DIALOGUE_CHILD_MESSAGE), &text);
    text.Add(L'\0');
    o->displaySeconds = GmApiGetTextDisplayTime(text.Ptr());
    uint32_t show = 1;
    FrameNotifyParent(o->m_frameId, GM_DIALOGUE_NOTIFY_SHOW, (uintptr_t)&show, 0);
    if (show)
        Show(o);
}

// The doll of 70 x 70 units at its side, 4 units from the texts; the title
// on top (a font height below it kept free), the message in the rest.
// Measuring gives the doll's width and the texts' together, and the taller
// of the two.
FrameSize Arrange(uint32_t frame, float width, float height, bool measure) {
    FrameRect m = {0, 0, width, height};
    FrameSize doll = {0, 0};
    if (uint32_t child = Doll(frame)) {
        const bool         right = FrameTestStyles(frame, STYLE_DOLL_RIGHT) != 0;
        const uint32_t     side = right ? FRAME_PLACE_RIGHT : FRAME_PLACE_LEFT;
        FrameMarginsParams fixed = {};
        fixed.inputMask = FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT;
        fixed.width = fixed.height = DOLL_SIZE;
        if (measure)
            FrameMeasureInMargins(child, FRAME_PLACE_CONSUME_H | FRAME_PLACE_TOP | side, &m, &doll, &fixed);
        else
            FramePlaceInMargins(child, FRAME_PLACE_CONSUME_H | FRAME_PLACE_TOP | side, &m, &fixed);
        FrameMarginsShrink(DOLL_GAP, right ? FRAME_EDGE_RIGHT : FRAME_EDGE_LEFT, &m);
        doll.width += DOLL_GAP;
    }
    const float textWidth = m.right - m.left;
    FrameSize   texts = {0, 0};
    if (uint32_t title = FrameGetChild(frame, GM_DIALOGUE_CHILD_TITLE)) {
        if (measure) {
            FrameSize s = FrameMeasureSize(title, {textWidth, MEASURE_HEIGHT});
            texts = {s.width, s.height};
        } else {
            FramePlaceInMargins(title, FRAME_PLACE_CONSUME_V | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_TOP, &m, nullptr);
        }
        FrameMarginsShrink(FrameGetFontHeight(frame), FRAME_EDGE_TOP, &m);
        texts.height += FrameGetFontHeight(frame);
    }
    if (uint32_t message = FrameGetChild(frame, GM_DIALOGUE_CHILD_MESSAGE)) {
        if (measure) {
            FrameSize s = FrameMeasureSize(message, {textWidth, MEASURE_HEIGHT});
            texts.width = s.width > texts.width ? s.width : texts.width;
            texts.height += s.height;
        } else {
            FramePlaceInMargins(message, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_TOP, &m, nullptr);
        }
    }
    return {doll.width + texts.width, doll.height > texts.height ? doll.height : texts.height};
}

class DialogueCtl : public DialogueObj {
public:
    void OnCreate(void* param) override {
        Create(this, (const GmAgentDialogueCreate*)CreateParam(param));
        Answer(1);
    }
    void OnDestroy() override { FrameUnregisterMsg(m_frameId, FRAME_MSG_TIME); }
    void OnTime(void*) override {
        DollAlpha(m_frameId);
        Answer(1);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == GM_DIALOGUE_CHILD_MESSAGE && n->notifyId == CTL_TEXTML_NOTIFY_READY)
            MessageReady(this);
        Answer(1);
    }
    void OnMouseDown(void* param) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)param;
        if (m && m->button == 0 && m->doubleClick) {
            Answer(1);
            FrameDestroy(m_frameId);
        }
    }
    void OnTimer(const FrameMsgTimer* t) override {
        if (t && t->code == TIMER_HIDE) {
            FrameKillTimer(m_frameId, TIMER_HIDE);
            FrameFade(m_frameId, 1, 0, FADE_SECONDS, FRAME_FADE_FROM_SOURCE | FRAME_FADE_DESTROY);
            FrameNotifyParent(m_frameId, GM_DIALOGUE_NOTIFY_FADING, 0, 0);
        }
        Answer(1);
    }
    void OnSize(void* param) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)param)
            Arrange(m_frameId, size->contentWidth, size->contentHeight, false);
        Answer(1);
    }
    void OnMeasure(void* param) override {
        if (const FrameMeasureMsg* m = (const FrameMeasureMsg*)param)
            if (m->wanted)
                *m->wanted = Arrange(m_frameId, m->width, MEASURE_HEIGHT, true);
        Answer(1);
    }
    // The body behind the texts.
    void OnPaint(void* param) override {
        if (param)
            GmHudPaintGrid(m_frameId, *(const FramePaintMsg*)param, GM_HUD_ART_DIALOGUE);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        DialogueObj* o = static_cast<DialogueCtl*>(ctl);
        switch (hdr->msgId) {
        case GM_DIALOGUE_MSG_SHOW:
            if (o->displaySeconds != 0)
                Show(o);
            break;
        case GM_DIALOGUE_MSG_SHOW_NOW: Show(o); break;
        case GM_DIALOGUE_MSG_HIDE:   // the queue leaves it shown while it fades
            if (result)
                *(uint32_t*)result = 0;
            FadeOut(o->m_frameId);
            break;
        case GM_DIALOGUE_MSG_HURRY: Hurry(o); break;
        case GM_DIALOGUE_MSG_GET_DISPLAY_TIME:
            if (result)
                *(float*)result = o->displaySeconds;
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }
};

}  // namespace

float GmAgentDialogueShownSeconds(float displaySeconds, bool othersWait) {
    return othersWait && displaySeconds > WAITING_SECONDS ? WAITING_SECONDS : displaySeconds + 1.0f;
}

bool GmAgentDialogueHurriedSeconds(float displaySeconds, float elapsed, float* left) {
    if (elapsed >= WAITING_SECONDS || displaySeconds <= WAITING_SECONDS)
        return false;
    *left = WAITING_SECONDS - elapsed;
    return true;
}

void GmAgentDialogueShow(uint32_t frameId) {
    if (frameId && FrameIsValid(frameId) && FrameHasClass(frameId, GmAgentDialogueProc))
        FrameSendMsg(frameId, GM_DIALOGUE_MSG_SHOW_NOW, nullptr, nullptr);
}

float GmAgentDialogueGetDisplayTime(uint32_t frameId) {
    float seconds = 0;
    if (frameId && FrameIsValid(frameId) && FrameHasClass(frameId, GmAgentDialogueProc))
        FrameSendMsg(frameId, GM_DIALOGUE_MSG_GET_DISPLAY_TIME, nullptr, &seconds);
    return seconds;
}

uint32_t GmAgentDialogueProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DialogueCtl>(hdr, param, result);
}
