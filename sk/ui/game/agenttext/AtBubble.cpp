// Speech bubbles (AT_CODE_BUBBLE + agent): what a character says, above its
// head, as an avoider among the name plates. The text is decoded by a hidden
// text control, cleaned of links and paragraph tags, passed through the chat
// filter (again whenever the filter level changes) and shortened on request;
// the bubble stays its display time, fades over a second and ends itself.
#include "sk/ui/game/agenttext/AtPrivate.h"
#include "engine/gr/Gr.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "engine/controls/Ctl.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>

namespace {

constexpr uint32_t CHILD_TEXT = 3;
constexpr uint32_t TEXT_STYLES = 0x100001;   // hidden, keeps its models
constexpr uint32_t TIMER_SHOWN = 0, TIMER_FADED = 1;
constexpr float    FADE_SECONDS = 1.0f;
constexpr float    WIDTH_MAX = 256.0f;
constexpr uint32_t TEXT_COLOR = 0xFF202020;
// The body and its pointer, and the text over them. They go on two content
// layers: models of one layer are drawn in the renderer's state order, which
// may put the body over the text.
constexpr uint32_t LAYER_BODY = 0, LAYER_TEXT = 1;

struct Bubble : AtText {
    void OnCreate(void* record) override;
    void OnDestroy() override {
        FrameUnregisterMsg(m_frameId, UI_MSG_CHAT_LINES_REFRESH);
        AtTextDetach(this);
    }
    void OnNotify(const FrameNotifyMsg* n) override;
    void OnTimer(const FrameMsgTimer* timer) override;
    void OnPaint(void* record) override;
    // The chat filter's level changed: the text is filtered again.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        Bubble* b = static_cast<Bubble*>(ctl);
        if (hdr->msgId != UI_MSG_CHAT_LINES_REFRESH)
            return AtText::ClassMsg(ctl, hdr, param, result, answer);
        if (param && b->raw.Count()) {
            b->Rebuild(*(const uint32_t*)param);
            FrameClearContent(b->m_frameId);
        }
        return true;
    }

    uint32_t        child = 0;
    bool            textEarly = false;   // the text was ready within the child's creation
    TArray<wchar_t> shown;   // with its terminator
    TArray<wchar_t> raw;

    uint32_t Length() const { return shown.Count() ? shown.Count() - 1 : 0; }

    FrameSize MeasureBox() override {
        if (!Length())
            return FrameSize{2, 2};
        FrameSize s = FrameMeasureText(frame, shown.Ptr(), (int32_t)Length(), FrameRect{0, 0, WIDTH_MAX, 10000.0f}, 0,
                                       FRAME_TEXT_STYLE_DEFAULT, 0);
        return FrameSize{s.width + 2.0f + 8.0f, s.height + 2.0f + 14.0f};
    }

    // The shown text from the raw copy: cleaned, filtered and shortened.
    void Rebuild(uint32_t filterLevel) {
        shown.Assign(raw.Ptr(), raw.Count());
        shown.SetCount(raw.Count() + 1 < 32 ? 32 : raw.Count() + 1);
        uint32_t length = AtBubbleText(shown.Ptr(), raw.Count(), filterLevel, (flags & AT_FLAG_SHORTEN) != 0);
        shown.SetCount(length + 1);
        shown[length] = 0;
    }
};

void TextReady(Bubble* b);

void Create(Bubble* b, const AtMonologMsg* m) {
    ASSERT(m && m->text && "param && param->text");
    const uint32_t frame = b->m_frameId;
    b->agent = m->agent;
    b->ready = false;
    AtTextAttach(frame, b, true);
    if (m->shorten)
        b->flags |= AT_FLAG_SHORTEN;
    if (m->displayMs) {
        FrameSetTimer(frame, TIMER_SHOWN, (float)m->displayMs / 1000.0f);
        b->flags |= AT_FLAG_DEAD_OR_TIMED;
    }
    uint32_t child = FrameCreate(frame, TEXT_STYLES, CHILD_TEXT, CtlTextProc, m->text, nullptr);
    if (FrameIsValid(child)) {
        b->child = child;
        CtlTextSetModelColor(child, 0xFFFFFFFF);
    }
    FrameRegisterMsg(frame, UI_MSG_CHAT_LINES_REFRESH);
    FrameEnable(frame, 0);
    b->flags |= AT_FLAG_ABOVE_HEAD | AT_FLAG_HIDDEN;
    FrameShow(frame, 0);
    if (b->textEarly && b->child)
        TextReady(b);
}

void TextReady(Bubble* b) {
    CtlTextGetText(b->child, &b->raw);
    while (b->raw.Count() && !b->raw[b->raw.Count() - 1])
        b->raw.Pop();
    b->Rebuild(AtGetWorld().filterLevel());
    if (!(b->flags & AT_FLAG_DEAD_OR_TIMED))
        FrameSetTimer(b->frame, TIMER_SHOWN, GmApiGetTextDisplayTime(b->shown.Ptr()));
    b->ready = true;
    FrameClearContent(b->frame);
}

void Paint(const Bubble* b, const FramePaintMsg* paint) {
    if (!b->Length())
        return;
    const FrameRect& f = paint->frame;
    if (paint->layers & (1u << LAYER_TEXT)) {
        FrameRect text = {f.left + 5.0f, f.bottom + 11.0f, f.right - 5.0f, f.top - 5.0f};
        FrameAddText(b->frame, b->shown.Ptr(), (int32_t)b->Length(), text, 0, FRAME_TEXT_STYLE_DEFAULT, 0, TEXT_COLOR,
                     nullptr, nullptr, LAYER_TEXT);
    }
    if (!(paint->layers & (1u << LAYER_BODY)))
        return;
    float            width = f.right - f.left;
    float            pointer = f.left + AtBubblePointerLeft(b->anchor.x - b->node.position.x, width);
    wchar_t          path[FILE_ID_MAX_PATH + 1] = {};
    AtArtPath(AT_ART_BUBBLE, path);
    // The body over the top part with 4-unit borders, the pointer from the
    // bottom edge up into the body.
    FrameAddArtGrid(b->frame, FrameRect{f.left, f.bottom + 10.0f, f.right, f.top}, FrameRect{4, 4, 4, 4}, path,
                    FrameArtDims{32, 32}, GR_TEXOP_BLEND, 0, LAYER_BODY, nullptr);
    AtArtPath(AT_ART_BUBBLE_POINTER, path);
    const float pos[2] = {0.0f, 0.0f}, size[2] = {16.0f, 16.0f};
    FrameAddArt(b->frame, FrameRect{pointer, f.bottom, pointer + 8.0f, f.bottom + 11.0f}, path, FrameArtDims{16, 16},
                pos, size, GR_TEXOP_BLEND, 0, LAYER_BODY, nullptr);
}

void Bubble::OnCreate(void* record) {
    Create(this, (const AtMonologMsg*)CreateParam(record));
}

// A text decoded at once is ready before the child's creation returns: the
// bubble takes it up when the child is known.
void Bubble::OnNotify(const FrameNotifyMsg* n) {
    Answer(0);
    if (n && n->childCode == CHILD_TEXT && n->notifyId == CTLTEXT_NOTIFY_TEXT_READY) {
        if (child)
            TextReady(this);
        else
            textEarly = true;
    }
}

void Bubble::OnTimer(const FrameMsgTimer* timer) {
    Answer(0);
    if (!timer)
        return;
    if (timer->code == TIMER_SHOWN) {
        FrameFade(m_frameId, 1.0f, 0.0f, FADE_SECONDS, 0);
        FrameSetTimer(m_frameId, TIMER_FADED, FADE_SECONDS);
    } else if (timer->code == TIMER_FADED) {
        FrameDestroy(m_frameId);
    }
}

void Bubble::OnPaint(void* record) {
    if (record)
        Paint(this, (const FramePaintMsg*)record);
}

}  // namespace

uint32_t AtBubbleProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Bubble>(hdr, param, result);
}
