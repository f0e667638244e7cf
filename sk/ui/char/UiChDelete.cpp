// The delete confirmation: the player types the character's name again
// (any case, any spacing) before "Delete" can be pressed.
#include "sk/ui/char/UiChDialogs.h"

#include "sk/const/ConstText.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "net/gamelib/GmName.h"
#include "sk/ui/char/UiChRename.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Asks for the character's name before a deletion and reports the answer to the parent. Creation
// copies the name and builds the children with Delete disabled; each change of the edit field
// compares the typed text with that copy and sets the button accordingly. Delete and Cancel both
// notify the parent and then destroy the dialog, which frees the copy. One layout function serves
// both measuring and placing, so the two follow the same stacking.
enum : uint32_t {
    CHILD_PROMPT = 0,
    CHILD_EDIT   = 1,
    CHILD_DELETE = 2,
    CHILD_CANCEL = 3,
};
constexpr uint32_t TEXT_PROMPT   = 469;
constexpr uint32_t TEXT_DELETE   = 448;
constexpr float    BUTTON_WIDTH  = 120.0f;
constexpr float    MIN_WIDTH     = 240.0f;
constexpr float    MEASURE_WIDTH = 300.0f;
constexpr uint32_t TYPED_CHARS   = 64;

void Create(uint32_t frame, const wchar_t* name) {
    FrameCreate(frame, 768, CHILD_PROMPT, CtlTextProc, TextEncode(TEXT_PROMPT, {TextParam(TEXT_PARAM_STR1, name)}),
                nullptr);
    uint32_t edit = FrameCreate(frame, 0x2C300, CHILD_EDIT, UiCtlEditFieldProc, nullptr, nullptr);
    // Starts disabled because nothing has been typed yet; Notified switches it with each change of
    // the edit field.
    FrameCreate(frame, 0x24300 | FRAME_STYLE_DISABLED, CHILD_DELETE, UiCtlBtnProc, TextEncodeId(TEXT_DELETE),
                nullptr);
    FrameCreate(frame, 0x22300, CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(CONST_TEXT_CANCEL), nullptr);
    FrameSetTextStyle(frame, 8);
    FrameSetKeyFocus(edit);
}

// The name is sent with a confirmation only; a cancel sends 0. It points at the dialog's own copy,
// so the parent must use or copy it during the notification.
void Reply(uint32_t frame, const wchar_t* name, uint32_t notifyId) {
    FrameNotifyParent(frame, notifyId, notifyId == CHARDLG_NOTIFY_CONFIRMED ? (uintptr_t)name : 0, 0);
    // The parent may already have destroyed the dialog while handling the notification, so the
    // frame is checked before it is destroyed here.
    if (FrameIsValid(frame) && !FrameIsDestroying(frame))
        FrameDestroy(frame);
}

void Notified(uint32_t frame, const wchar_t* name, const FrameNotifyMsg* n) {
    switch (n->childCode) {
    case CHILD_EDIT:
        if (n->notifyId == CTLEDIT_NOTIFY_CHANGED) {
            wchar_t typed[TYPED_CHARS];
            CtlEditGetText(FrameGetChild(frame, CHILD_EDIT), TYPED_CHARS, typed);
            // Only the typed text is normalised, so the name given to the dialog must already have
            // the form GmNameNormalize produces; otherwise Delete would stay disabled.
            GmNameNormalize(typed);
            // Works in both directions: editing a matching name again disables the button.
            FrameEnable(FrameGetChild(frame, CHILD_DELETE), !StrCmp(typed, name) ? 1 : 0);
        }
        break;
    case CHILD_DELETE:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            Reply(frame, name, CHARDLG_NOTIFY_CONFIRMED);
        break;
    case CHILD_CANCEL:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            Reply(frame, name, CHARDLG_NOTIFY_CANCELLED);
        break;
    default:
        break;
    }
}

// The prompt and the edit box one below the other, a font height apart and
// measured at 300; the two buttons side by side at the bottom, 120 wide and
// as tall as the taller one; at least 240 wide.
FrameSize Stack(uint32_t frame, float width, float height, bool place) {
    const float font   = FrameGetFontHeight(frame);
    uint32_t    prompt = FrameGetChild(frame, CHILD_PROMPT), edit = FrameGetChild(frame, CHILD_EDIT);
    uint32_t    del = FrameGetChild(frame, CHILD_DELETE), cancel = FrameGetChild(frame, CHILD_CANCEL);
    // When placing, the real width is used, so a prompt that wraps gets the height it needs at
    // that width. When measuring, the height argument is not used and no child is moved.
    const float measure = place ? width : MEASURE_WIDTH;
    FrameSize   p = FrameMeasureSize(prompt, FrameSize{measure, 0});
    FrameSize   e = FrameMeasureSize(edit, FrameSize{measure, 0});
    FrameSize   d = FrameMeasureSize(del, FrameSize{BUTTON_WIDTH, 0});
    FrameSize   c = FrameMeasureSize(cancel, FrameSize{BUTTON_WIDTH, 0});
    const float buttons = d.height > c.height ? d.height : c.height;
    if (place) {
        // y runs upwards from the bottom edge. With a height of 200, a prompt of 40, a font height
        // of 16 and an edit box of 24, the prompt starts at 160 and the edit box at 200 - 40 - 16
        // - 24 = 120.
        FrameSetRect(prompt, FramePoint{0, height - p.height}, FrameSize{width, p.height});
        FrameSetRect(edit, FramePoint{0, height - p.height - font - e.height}, FrameSize{width, e.height});
        // The buttons are set against the right edge with no gap: in a width of 300 Delete starts
        // at 60 and Cancel at 180.
        FrameSetRect(cancel, FramePoint{width - BUTTON_WIDTH, 0}, FrameSize{BUTTON_WIDTH, buttons});
        FrameSetRect(del, FramePoint{width - 2 * BUTTON_WIDTH, 0}, FrameSize{BUTTON_WIDTH, buttons});
    }
    float w = p.width > e.width ? p.width : e.width;
    w       = w > 2 * BUTTON_WIDTH ? w : 2 * BUTTON_WIDTH;
    // The height counts two font-height gaps, one under the prompt and one above the buttons: 40 +
    // 16 + 24 + 16 + 30 = 126 for buttons 30 high.
    return FrameSize{w > MIN_WIDTH ? w : MIN_WIDTH, p.height + font + e.height + font + buttons};
}

// The dialog keeps its own copy of the name it asks about.
class CharDeleteDlg : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }

    // Runs when the dialog goes away, so a pointer to the name sent by Reply is dead from then on.
    ~CharDeleteDlg() override { MemFree(m_name); }

    void OnCreate(void* record) override {
        const wchar_t* name = (const wchar_t*)CreateParam(record);
        if (!name)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        // Later notifications compare against the name and send it, long after the creation
        // parameter may be gone, hence the copy.
        m_name = StrDup(name);
        Create(m_frameId, name);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n)
            Notified(m_frameId, m_name, n);
    }
    void OnSize(void* param) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)param)
            Stack(m_frameId, size->contentWidth, size->contentHeight, true);
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        // The size goes back through the wanted pointer, which may be null; then nothing is
        // measured.
        if (m && m->wanted)
            *m->wanted = Stack(m_frameId, m->width, 0, false);
        Answer(0);
    }

private:
    wchar_t* m_name = nullptr;
};

}  // namespace

uint32_t CharDeleteDlgProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CharDeleteDlg>(hdr, param, result);
}

void CharDeleteDlgOpen(uint32_t parent, uint32_t childCode, const wchar_t* name) {
    CharDlgOpen(parent, childCode, CharDeleteDlgProc, name);
}
