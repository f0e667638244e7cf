// The agent dialogue bubble: its two texts, the display time from the
// decoded message, the fade in and out and the layout.
#include "sk/ui/game/hud/GmAgentDialogue.h"
#include "sk/ui/game/hud/GmHudArt.h"
#include "sk/ui/game/hud/GmHudPrivate.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/ui/game/GmApi.h"

namespace {

constexpr uint32_t TEXT_STYLES = 768;
constexpr int32_t  TITLE_TEXT_STYLE = 8, MESSAGE_TEXT_STYLE = 7;
constexpr uint32_t TIMER_HIDE = 0;
constexpr float    FADE_SECONDS = 1.0f;
constexpr float    MEASURE_HEIGHT = 10000.0f;

struct DialogueObj {
    uint32_t frame;
    uint32_t agent;
    float    displaySeconds;
};

DialogueObj* Obj(uint32_t frame) { return GmHudObj<DialogueObj>(frame); }

void CreateText(uint32_t frame, uint32_t code, int32_t style, const wchar_t* coded) {
    uint32_t text = FrameCreate(frame, TEXT_STYLES, code, CtlTextMlProc, coded, nullptr);
    if (!text)
        return;
    FrameSetTextStyle(text, style);
    FrameSetMouseFlags(text, 0, ~0u);
}

void Create(uint32_t frame, const void* param) {
    const GmAgentDialogueCreate* create = param ? *(const GmAgentDialogueCreate* const*)param : nullptr;
    DialogueObj* o = new DialogueObj{frame, 0, 0};
    FrameSetUserValue(frame, (uintptr_t)o);
    FrameSetOpacity(frame, 0);
    if (!create) {
        LogMsg(2, "Dialogue bubble created without its parameter");
        return;
    }
    o->agent = create->agentId;
    o->displaySeconds = create->displayMs / 1000.0f;
    CreateText(frame, GM_DIALOGUE_CHILD_TITLE, TITLE_TEXT_STYLE, create->codedTitle);
    CreateText(frame, GM_DIALOGUE_CHILD_MESSAGE, MESSAGE_TEXT_STYLE, create->codedMessage);
}

void MessageReady(DialogueObj* o) {
    if (o->displaySeconds != 0)
        return;
    TArray<wchar_t> text;
    CtlTextMlGetText(FrameGetChild(o->frame, GM_DIALOGUE_CHILD_MESSAGE), &text);
    text.Add(L'\0');
    o->displaySeconds = GmApiGetTextDisplayTime(text.Ptr());
    uint32_t show = 1;
    FrameNotifyParent(o->frame, GM_DIALOGUE_NOTIFY_SHOW, 0, (uintptr_t)&show);
    if (show)
        GmAgentDialogueShow(o->frame);
}

// Title on top (a font height below it kept free), the message in the rest.
FrameSize Arrange(uint32_t frame, float width, float height, bool measure) {
    FrameRect m = {0, 0, width, height};
    FrameSize texts = {0, 0};
    if (uint32_t title = FrameGetChild(frame, GM_DIALOGUE_CHILD_TITLE)) {
        if (measure) {
            FrameSize s = FrameMeasureSize(title, {width, MEASURE_HEIGHT});
            texts = {s.width, s.height};
        } else {
            FramePlaceInMargins(title, 304, &m, nullptr);
        }
        FrameMarginsShrink(FrameGetFontHeight(frame), FRAME_EDGE_TOP, &m);
        texts.height += FrameGetFontHeight(frame);
    }
    if (uint32_t message = FrameGetChild(frame, GM_DIALOGUE_CHILD_MESSAGE)) {
        if (measure) {
            FrameSize s = FrameMeasureSize(message, {width, MEASURE_HEIGHT});
            texts.width = s.width > texts.width ? s.width : texts.width;
            texts.height += s.height;
        } else {
            FramePlaceInMargins(message, 48, &m, nullptr);
        }
    }
    return texts;
}

}  // namespace

void GmAgentDialogueShow(uint32_t frameId) {
    DialogueObj* o = GmHudObjOf<DialogueObj>(frameId);
    if (!o)
        return;
    FrameFade(frameId, FrameGetOpacity(frameId), 1, FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    FrameSetTimer(frameId, TIMER_HIDE, o->displaySeconds);
}

float GmAgentDialogueGetDisplayTime(uint32_t frameId) {
    DialogueObj* o = GmHudObjOf<DialogueObj>(frameId);
    return o ? o->displaySeconds : 0;
}

uint32_t GmAgentDialogueProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        Create(hdr->frameId, param);
        return 1;
    }
    DialogueObj* o = Obj(hdr->frameId);
    if (!o)
        return FrameDefProc(hdr, param, result);
    switch (hdr->msgId) {
    case FRAME_MSG_DESTROY: GmHudObjFree<DialogueObj>(hdr->frameId); break;
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n && n->childCode == GM_DIALOGUE_CHILD_MESSAGE && n->notifyId == CTL_TEXTML_NOTIFY_READY)
            MessageReady(o);
        return 1;
    }
    case FRAME_MSG_MOUSE_DOWN: {
        const FrameMouseMsg* m = (const FrameMouseMsg*)param;
        if (m && m->button == 0 && m->doubleClick) {
            FrameDestroy(hdr->frameId);
            return 1;
        }
        break;
    }
    case FRAME_MSG_TIMER: {
        const FrameMsgTimer* t = (const FrameMsgTimer*)param;
        if (t && t->code == TIMER_HIDE) {
            FrameKillTimer(hdr->frameId, TIMER_HIDE);
            FrameFade(hdr->frameId, 1, 0, FADE_SECONDS, FRAME_FADE_FROM_SOURCE | FRAME_FADE_DESTROY);
            FrameNotifyParent(hdr->frameId, GM_DIALOGUE_NOTIFY_FADING, 0, 0);
        }
        return 1;
    }
    case FRAME_MSG_SIZE:
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)param)
            Arrange(hdr->frameId, size->contentWidth, size->contentHeight, false);
        return 1;
    case FRAME_MSG_MEASURE:
        if (const FrameMeasureMsg* m = (const FrameMeasureMsg*)param)
            if (m->wanted)
                *m->wanted = Arrange(hdr->frameId, m->width, MEASURE_HEIGHT, true);
        return 1;
    case FRAME_MSG_PAINT:
        // The body behind the texts.
        if (param)
            GmHudPaintGrid(hdr->frameId, *(const FramePaintMsg*)param, GM_HUD_ART_DIALOGUE);
        break;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}
