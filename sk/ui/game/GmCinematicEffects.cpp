// The cinematic layer (GmCinematicEffects.h).
#include "sk/ui/game/GmCinematicEffects.h"

#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/cinematic/CinematicCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmHud.h"
#include "sk/ui/game/GmLabel.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>

namespace {

// Keeps a frame layer whose child frames are the cinematic's visible parts, created and destroyed
// as UI messages arrive. ClassMsg hands each message to Ui, which checks the payload and calls the
// matching step, such as Start, Subtitle, Fade or Stop. The presence of the skip button or the
// count text is what marks a cinematic as running. Child rectangles are set in Arrange, which
// OnSize calls, so steps that add or resize children invalidate the position afterwards.
enum : uint32_t {
    TEXT_SKIP       = 755,
    TEXT_SKIP_COUNT = 756,
    TEXT_TITLE      = 47340,
    TEXT_TITLE_TEXT = 47341,
};
constexpr uint32_t SKIP_STYLE = 0x222100, SKIP_COUNT_STYLE = 257, BAR_STYLE = 0x100, FADE_STYLE = 0x80,
                   SUBTITLE_STYLE = 256;
constexpr int32_t  SUBTITLE_TEXT_STYLE = 11;
constexpr uint32_t SUBTITLE_FORMAT = 16;
constexpr uint32_t BLACK = 0xff000000, BLEND = 7;
// The title stays for 5000 seconds, about 83 minutes, so in practice it is Stop that takes it
// away.
constexpr float    TITLE_SECONDS = 5000.0f, STOP_FADE_SECONDS = 0.5f;
constexpr uint32_t TIMER_SUBTITLE = 0;
// B with Ctrl and Shift held, ahead of the key focus.
constexpr uint32_t KEY_B = 66, KEY_FLAGS = KEY_REG_PRIORITY | KEY_REG_CTRL | KEY_REG_SHIFT, MODIFIERS_CTRL_SHIFT = 6;


constexpr uint32_t s_msgs[] = {
    UI_MSG_CINEMATIC_SKIP_COUNT, UI_MSG_CINEMATIC_STARTED,      UI_MSG_CINEMATIC_SUBTITLE,
    UI_MSG_CINEMATIC_LABEL,      UI_MSG_CINEMATIC_LETTERBOX,    UI_MSG_CINEMATIC_STOPPED,
    UI_MSG_CINEMATIC_SKIP_DISABLE, UI_MSG_CINEMATIC_FADE_IN,    UI_MSG_CINEMATIC_FADE_OUT,
    UI_MSG_KEYS_RESET,
};

class GmCinematicEffects : public CUiCtl {
public:
    void OnCreate(void*) override {
        for (uint32_t msg : s_msgs)
            FrameRegisterMsg(m_frameId, msg);
        RegisterKeys();
        // Comes before Join, whose last step either sets the shade again or removes it, so a
        // running cinematic's own state wins over the black style.
        if (Msg().styles & GM_CINEMATIC_STYLE_BLACK)
            Fade(BLACK, BLEND, 0);
        // The view comes up after the map loads: a cinematic that started
        // before shows from here, with the letterbox and the shade its
        // messages left.
        if (CinematicCliIsRunning())
            Join();
    }
    void OnKeyDown(void* record) override {
        const FrameKeyMsg* key = (const FrameKeyMsg*)record;
        // The flag is tested again because the key stays registered until the next
        // UI_MSG_KEYS_RESET, even if the flag has been cleared since.
        if (key && key->key == KEY_B && key->modifiers == MODIFIERS_CTRL_SHIFT && MissionCliIsPlayerFlag2()) {
            Letterbox(!Child(GM_CINEMATIC_CHILD_BAR_TOP));
            Answer(1);
        }
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->childCode != GM_CINEMATIC_CHILD_SKIP || note->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        if (!FrameIsEnabled(note->childId))
            return;
        // Disabled before sending, so further clicks on this button send nothing. Start creates a
        // new button for the next cinematic.
        FrameEnable(note->childId, 0);
        CinematicCliSendSkip();
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer && timer->code == TIMER_SUBTITLE)
            RemoveSubtitle();
    }
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Arrange(size->contentWidth, size->contentHeight);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        // Takes all the space it is offered, since the fade has to cover the whole view.
        if (measure && measure->wanted)
            *measure->wanted = {measure->width, measure->height};
    }

    // A message Ui knows counts as handled even when its payload is null or fails validation; the
    // bad payload is simply dropped.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        *answer = 0;
        return static_cast<GmCinematicEffects*>(self)->Ui(hdr->msgId, param);
    }

private:
    // Parameter of the last accepted start. Zero means that Start put up the title label, which
    // Stop then has to remove.
    uint32_t m_startParam = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     Destroy(uint32_t code) {
        if (uint32_t child = Child(code))
            FrameDestroy(child);
    }

    bool Ui(uint32_t msgId, void* param) {
        switch (msgId) {
        case UI_MSG_CINEMATIC_SKIP_COUNT:
            if (const CinematicSkipCountMsg* count = (const CinematicSkipCountMsg*)param)
                SkipCount(count->count, count->total);
            return true;
        // The parameter is the number itself, carried in the pointer, and must not be
        // dereferenced. The letterbox message likewise uses only null or not null.
        case UI_MSG_CINEMATIC_STARTED: Start((uint32_t)(uintptr_t)param); return true;
        case UI_MSG_CINEMATIC_SUBTITLE:
            // Coded text is validated before it reaches a control; invalid text leaves the current
            // subtitle standing.
            if (const CinematicSubtitleMsg* sub = (const CinematicSubtitleMsg*)param; sub && sub->codedText && TextValidateCoded(sub->codedText))
                Subtitle(sub->codedText, sub->ms);
            return true;
        case UI_MSG_CINEMATIC_LABEL:
            if (const CinematicLabelMsg* label = (const CinematicLabelMsg*)param;
                label && label->codedTitle && label->codedText && TextValidateCoded(label->codedTitle) &&
                TextValidateCoded(label->codedText))
                Label(label->codedTitle, label->codedText, (float)label->ms / 1000.0f);
            return true;
        case UI_MSG_CINEMATIC_LETTERBOX: Letterbox(param != nullptr); return true;
        case UI_MSG_CINEMATIC_STOPPED: Stop(); return true;
        case UI_MSG_CINEMATIC_SKIP_DISABLE:
            if (uint32_t skip = Child(GM_CINEMATIC_CHILD_SKIP))
                FrameEnable(skip, 0);
            return true;
        case UI_MSG_CINEMATIC_FADE_IN:
            if (const float* seconds = (const float*)param)
                FadeIn(*seconds);
            return true;
        case UI_MSG_CINEMATIC_FADE_OUT:
            if (const CinematicFadeOutMsg* fade = (const CinematicFadeOutMsg*)param)
                Fade(fade->color, fade->blendMode, fade->seconds);
            return true;
        case UI_MSG_KEYS_RESET:
            // Clearing first keeps the key from being registered twice and drops it if the flag is
            // no longer set.
            FrameUnregisterAllKeys(m_frameId);
            RegisterKeys();
            return true;
        default: return false;
        }
    }

    void RegisterKeys() {
        if (MissionCliIsPlayerFlag2())
            FrameRegisterKey(m_frameId, KEY_B, KEY_FLAGS);
    }

    void Start(uint32_t param) {
        // Either child is enough to count as running. Without this test a second start would
        // create children under codes already in use.
        if (Child(GM_CINEMATIC_CHILD_SKIP) || Child(GM_CINEMATIC_CHILD_SKIP_COUNT)) {
            LogMsg(2, "Cinematic layer: a start (%u) while a cinematic runs: ignored", param);
            return;
        }
        uint32_t skip = FrameCreate(m_frameId, SKIP_STYLE, GM_CINEMATIC_CHILD_SKIP, UiCtlBtnProc,
                                    TextEncodeId(TEXT_SKIP), L"BtnSkip");
        FrameSetLayer(skip, 2);
        uint32_t count =
            FrameCreate(m_frameId, SKIP_COUNT_STYLE, GM_CINEMATIC_CHILD_SKIP_COUNT, CtlTextProc, nullptr, L"TxtSkipCount");
        FrameSetLayer(count, 2);
        Letterbox(true);
        // A zero parameter opens on black with the title, at once and without a fade.
        if (param == 0) {
            Fade(BLACK, BLEND, 0);
            Label(TextEncodeId(TEXT_TITLE), TextEncodeId(TEXT_TITLE_TEXT), TITLE_SECONDS);
        }
        m_startParam = param;
        FrameInvalidatePosition(m_frameId);
    }

    // Start assumes the opening state, with the bars on and perhaps black, so the client's current
    // state is applied after it. FadeIn(0) also removes the shade Start sets for parameter 0.
    void Join() {
        Start(CinematicCliGetStartParam());
        if (!CinematicCliIsLetterboxed())
            Letterbox(false);
        if (CinematicCliIsBlack())
            Fade(BLACK, BLEND, 0);
        else
            FadeIn(0);
    }

    void Stop() {
        if (!Child(GM_CINEMATIC_CHILD_SKIP) && !Child(GM_CINEMATIC_CHILD_SKIP_COUNT)) {
            LogMsg(2, "Cinematic layer: a stop with no cinematic running: ignored");
            return;
        }
        Destroy(GM_CINEMATIC_CHILD_SKIP);
        Destroy(GM_CINEMATIC_CHILD_SKIP_COUNT);
        Letterbox(false);
        RemoveSubtitle();
        FadeIn(STOP_FADE_SECONDS);
        // Only the opening title is tied to the cinematic's end; after any other start the label
        // is left alone.
        if (m_startParam == 0)
            Destroy(GM_CINEMATIC_CHILD_LABEL);
    }

    void SkipCount(uint32_t count, uint32_t total) {
        uint32_t text = Child(GM_CINEMATIC_CHILD_SKIP_COUNT);
        if (!text)
            return;
        // A zero count blanks the text but keeps the frame, because Start and Stop read its
        // presence as a running cinematic.
        if (!count) {
            CtlTextSetText(text, L"");
            return;
        }
        CtlTextSetCodedText(text, TextEncode(TEXT_SKIP_COUNT, {TextParam(TEXT_PARAM_NUM1, count),
                                                              TextParam(TEXT_PARAM_NUM1 + 1, total)}));
        FrameInvalidatePosition(m_frameId);
    }

    void Letterbox(bool on) {
        if (!on) {
            Destroy(GM_CINEMATIC_CHILD_BAR_TOP);
            Destroy(GM_CINEMATIC_CHILD_BAR_BOTTOM);
            return;
        }
        // The top bar stands for the pair, so switching on twice changes nothing.
        if (Child(GM_CINEMATIC_CHILD_BAR_TOP))
            return;
        // A bottom bar left without its top one is removed, so that two frames never share the
        // code.
        Destroy(GM_CINEMATIC_CHILD_BAR_BOTTOM);
        const uint32_t black = BLACK;
        CtlImgImage    image = {GrMaterialCreateColor(&black, 0, 0), {1, 1}, {0, 0}, {1, 1}};
        for (uint32_t code : {GM_CINEMATIC_CHILD_BAR_TOP, GM_CINEMATIC_CHILD_BAR_BOTTOM}) {
            uint32_t bar = FrameCreate(m_frameId, BAR_STYLE, code, CtlImgProc, &image,
                                       code == GM_CINEMATIC_CHILD_BAR_TOP ? L"ImgBarTop" : L"ImgBarBottom");
            FrameSetLayer(bar, 1);
        }
        // Both bars are created from this material, so the local handle is closed only after the
        // loop.
        HandleCloseSafe(image.material);
        FrameInvalidatePosition(m_frameId);
    }

    void Fade(uint32_t color, uint32_t blend, float seconds) {
        uint32_t fade = Child(GM_CINEMATIC_CHILD_FADE);
        // One shade frame is reused: a later fade replaces its image. A new one starts transparent
        // and in layer -1, against 1 for the bars and 2 for the button and texts.
        if (!fade) {
            fade = FrameCreate(m_frameId, FADE_STYLE, GM_CINEMATIC_CHILD_FADE, CtlImgProc, nullptr, L"ImgFade");
            FrameSetOpacity(fade, 0);
            FrameSetLayer(fade, -1);
            FrameInvalidatePosition(m_frameId);
        }
        HGrTexture  texture = GrTextureCreateColor(&color);
        HGrMaterial material = GrMaterialCreate(1, &texture, &blend, nullptr, nullptr, nullptr, 0, 0);
        CtlImgSetImage(fade, {material, {1, 1}, {0, 0}, {1, 1}});
        HandleCloseSafe(material);
        HandleCloseSafe(texture);
        if (seconds <= 0)
            FrameSetOpacity(fade, 1);
        else
            FrameFade(fade, 0, 1, seconds, FRAME_FADE_FROM_SOURCE);
    }

    void FadeIn(float seconds) {
        uint32_t fade = Child(GM_CINEMATIC_CHILD_FADE);
        if (!fade)
            return;
        // Zero or less removes the shade now; otherwise it fades from 1 to 0 and
        // FRAME_FADE_DESTROY has the frame destroyed at the end.
        if (seconds <= 0)
            FrameDestroy(fade);
        else
            FrameFade(fade, 1, 0, seconds, FRAME_FADE_FROM_SOURCE | FRAME_FADE_DESTROY);
    }

    void Label(CodedString title, CodedString text, float seconds) {
        Destroy(GM_CINEMATIC_CHILD_LABEL);
        // The title is the label's main text, the text stands above it in
        // the small style, in white, held for the cinematic's seconds.
        const UiMsgShowLabel record = {title, text, 0, seconds, 0xffffffffu};
        GmLabelCreate(m_frameId, GM_CINEMATIC_CHILD_LABEL, &record);
    }

    void Subtitle(const wchar_t* coded, uint32_t ms) {
        // Also kills the previous timer, which could otherwise remove the new subtitle early.
        RemoveSubtitle();
        uint32_t sub =
            FrameCreate(m_frameId, SUBTITLE_STYLE, GM_CINEMATIC_CHILD_SUBTITLE, CtlTextMlProc, nullptr, L"TxtSubtitle");
        FrameSetLayer(sub, 2);
        FrameSetTextStyle(sub, SUBTITLE_TEXT_STYLE);
        uint32_t format = SUBTITLE_FORMAT;
        FrameSendMsg(sub, CTL_TEXTML_MSG_SET_FORMAT, (void*)(uintptr_t)format, nullptr);
        CtlTextMlSetCodedText(sub, coded);
        FrameSetTimer(m_frameId, TIMER_SUBTITLE, (float)ms / 1000.0f);
        FrameInvalidatePosition(m_frameId);
    }

    void RemoveSubtitle() {
        Destroy(GM_CINEMATIC_CHILD_SUBTITLE);
        FrameKillTimer(m_frameId, TIMER_SUBTITLE);
    }

    // Frame coordinates run upwards: the top bar stands at H - b.
    void Arrange(float w, float h) {
        // The bar height comes from the screen's size, not from this frame's w and h.
        const float b = GmCinematicLetterboxRect().top;
        if (uint32_t top = Child(GM_CINEMATIC_CHILD_BAR_TOP))
            FrameSetRect(top, {0, h - b}, {w, b});
        if (uint32_t bottom = Child(GM_CINEMATIC_CHILD_BAR_BOTTOM))
            FrameSetRect(bottom, {0, 0}, {w, b});
        if (uint32_t fade = Child(GM_CINEMATIC_CHILD_FADE))
            FrameSetRect(fade, {0, 0}, {w, h});
        if (uint32_t skip = Child(GM_CINEMATIC_CHILD_SKIP)) {
            const FrameSize s = FrameMeasureSize(skip, {w, b});
            // Puts the button in the top right corner, since y grows upwards.
            FrameSetRect(skip, {w - s.width, h - s.height}, s);
        }
        if (uint32_t count = Child(GM_CINEMATIC_CHILD_SKIP_COUNT)) {
            const FrameSize s = FrameMeasureSize(count, {w, b});
            // Centres the count within the bottom bar; the subtitle below is centred the same way
            // in the top bar, at no more than 80% of the width.
            FrameSetRect(count, {(w - s.width) / 2, b / 2 - s.height / 2}, s);
        }
        if (uint32_t sub = Child(GM_CINEMATIC_CHILD_SUBTITLE)) {
            const FrameSize s = FrameMeasureSize(sub, {0.8f * w, b});
            FrameSetRect(sub, {(w - s.width) / 2, h - b / 2 - s.height / 2}, s);
        }
    }
};

}  // namespace

uint32_t GmCinematicEffectsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCinematicEffects>(hdr, param, result);
}

// Leaves a picture of 1.85:1 where it can. At 1280 x 1024 the picture is 691.9 high, the excess
// 332.1 and each bar about 166. At 1920 x 1080 the excess is only 42.2, so the minimum of h / 8 =
// 135 applies and each bar is 67.5. The h / 2 cap keeps at least half of a very tall screen
// visible.
float GmCinematicBarHeight(float w, float h) {
    const float excess = h - w / 1.85f;
    return std::max(h / 8, std::min(h / 2, excess)) / 2;
}

FrameRect GmCinematicLetterboxRect() {
    FrameSize screen = {0, 0};
    // Frame 0 is the root, so its size is that of the screen.
    FrameGetPlacement(0, nullptr, &screen, nullptr, nullptr);
    const float bar = GmCinematicBarHeight(screen.width, screen.height);
    FrameRect   rect = {};
    rect.left = 0;
    rect.right = 0;
    rect.top = bar;
    rect.bottom = bar;
    return rect;
}
