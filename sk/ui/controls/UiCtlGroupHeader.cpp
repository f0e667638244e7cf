// The group header and its expand button.
#include "sk/ui/controls/UiCtlGroupHeader.h"

#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextBtn.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

constexpr uint32_t CHILD_BUTTON = 0;
constexpr uint32_t CHILD_NAME   = 1;
constexpr float    BUTTON_SIZE  = 16;

// Shared by all expand buttons; the button class below makes it in ClassInit and closes it in
// ClassTerm.
HFrameImageList s_imageList;

class UiCtlGroupHeader : public CUiCtl {
public:
    // Both children are looked up at each use and no id is stored. The result is 0 when the child
    // does not exist, so callers test it first.
    uint32_t Button() const { return FrameGetChild(m_frameId, CHILD_BUTTON); }
    uint32_t Name() const { return FrameGetChild(m_frameId, CHILD_NAME); }

    void OnCreate(void* record) override {
        // The two styles are read here only; changing them on a living header does not change its
        // children.
        bool fixed = FrameTestStyles(m_frameId, UICTLGROUPHEADER_STYLE_FIXED) != 0;
        bool inert = FrameTestStyles(m_frameId, UICTLGROUPHEADER_STYLE_NAME_INERT) != 0;
        FrameCreate(m_frameId, 0, CHILD_BUTTON, UiCtlBtnExpandProc, nullptr, nullptr);
        uint32_t name = FrameCreate(m_frameId, 0xa0000, CHILD_NAME, CtlTextBtnProc, CreateParam(record), nullptr);
        if (name) {
            CtlTextBtnSetColor(name, 0xFFFFEAB8);
            CtlTextBtnSetHoverColor(name, 0xFFFFF5DF);
            CtlTextBtnSetTextFlags(name, 16);
            FrameSetTextStyle(name, 8);
            if (inert)
                FrameSetMouseFlags(name, 0, 0xFFFFFFFF);
        }
        // The button is hidden but still exists, because its checked state is the header's open
        // state. UICTLGROUPHEADER_MSG_SET_OPEN and UICTLGROUPHEADER_MSG_IS_OPEN therefore work on
        // a fixed header too.
        if (fixed) {
            if (uint32_t button = Button())
                FrameShow(button, 0);
            if (name)
                FrameEnable(name, 0);
        }
    }

    // Lays out from the left, each step narrowing the margins for the next: the 16 wide button, a
    // gap of 4, then the name. The name starts at 20, and the button must be placed first. Without
    // a button there is no gap and the name starts at 0.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
        if (uint32_t button = Button()) {
            FrameMarginsParams fixed = {};
            fixed.inputMask          = FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT;
            fixed.width              = BUTTON_SIZE;
            fixed.height             = BUTTON_SIZE;
            FramePlaceInMargins(button, FRAME_PLACE_LEFT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H, &margins,
                                &fixed);
            FrameMarginsShrink(4, FRAME_EDGE_LEFT, &margins);
        }
        if (uint32_t name = Name())
            FramePlaceInMargins(name, FRAME_PLACE_LEFT | FRAME_PLACE_CENTER, &margins, nullptr);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        // The ids compared are frame ids, not child codes. The second test is needed because
        // Button() gives 0 for a missing child, which would match a note whose childId is 0.
        if (note->childId == Button() && note->childId) {
            if (note->notifyId == CTLBTN_NOTIFY_CHECKED)
                FrameNotifyParent(m_frameId, UICTLGROUPHEADER_NOTIFY_OPEN, 1, 0);
            else if (note->notifyId == CTLBTN_NOTIFY_UNCHECKED)
                FrameNotifyParent(m_frameId, UICTLGROUPHEADER_NOTIFY_OPEN, 0, 0);
        } else if (note->childId == Name() && note->childId) {
            // A single click on the name (not the second of a double click)
            // works the button.
            if (note->notifyId == CTL_TEXTBTN_NOTIFY_CLICKED && note->data == 0) {
                // The click is passed to the button instead of notifying the parent from here. The
                // open state then stays in one place, and the parent hears of it through the
                // button's own checked and unchecked notes.
                if (uint32_t button = Button())
                    CtlBtnClick(button);
            } else if (note->notifyId == CTL_TEXTBTN_NOTIFY_TEXT_READY) {
                // Passed on with param and data unchanged.
                FrameNotifyParent(m_frameId, UICTLGROUPHEADER_NOTIFY_NAME_READY, note->param, note->data);
            }
        }
    }

    // The answer is set to 1 up front for all four messages; for any other message the false
    // return tells that it was not handled.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        UiCtlGroupHeader* self = static_cast<UiCtlGroupHeader*>(ctl);
        *answer                = 1;
        switch (hdr->msgId) {
        // The header keeps no open flag of its own and asks the button; without a button it
        // reports closed.
        case UICTLGROUPHEADER_MSG_IS_OPEN:
            ASSERT(result);
            *(uint32_t*)result = self->Button() ? CtlBtnGetChecked(self->Button()) : 0;
            return true;
        case UICTLGROUPHEADER_MSG_GET_NAME:
            ASSERT(result);
            UiTextBtnCopyText(self->Name(), (TArray<wchar_t>*)result);
            return true;
        case UICTLGROUPHEADER_MSG_SET_OPEN:
            // The value travels in the pointer itself and is not dereferenced. Anything but zero
            // means open.
            if (uint32_t button = self->Button())
                CtlBtnSetChecked(button, param ? 1 : 0);
            return true;
        case UICTLGROUPHEADER_MSG_SET_NAME:
            ASSERT(param);
            if (uint32_t name = self->Name())
                CtlTextBtnSetCodedText(name, (const wchar_t*)param);
            return true;
        default:
            return false;
        }
    }
};

}  // namespace

uint32_t UiCtlGroupHeaderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiCtlGroupHeader>(hdr, param, result);
}

namespace {

class CUiCtlBtnExpand : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlBtnProc; }
    // Adds to the styles the creator gave, so the header can create its button with styles 0 and
    // still get a check button.
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= 0x18000; }
    static void      ClassInit() {
        // Closes a list left from an earlier call before its handle is overwritten; at first use
        // the handle is still null.
        HandleCloseSafe(s_imageList);
        s_imageList = UiArtImageList(17, 16, 16, 32, 32, 193142, 4);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_imageList);
        s_imageList = nullptr;
    }

    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (add->kind != 0)
            return;
        // Images 0 and 1 are closed, 2 and 3 open, the odd one being for the mouse over the
        // button. Closed without the mouse is 3 - 1 - 2 = 0, closed with it 3 - 0 - 2 = 1, open
        // without it 3 - 1 - 0 = 2, and open with it 3.
        uint32_t image = 3 - (FrameHasMouseFocus(m_frameId) ? 0 : 1) - (CtlBtnGetChecked(m_frameId) ? 0 : 2);
        if (s_imageList)
            FrameAddImage(m_frameId, add->rect, s_imageList, image, add->layer, add->model);
        // Answered even when there is no image list; the button then shows no arrow.
        Answer(1);
    }
    void OnQueryRect(float* insets) override {
        // No insets, so the whole of the button's rectangle is content.
        UiSetInsets(insets, 0, 0, 0, 0);
        Answer(1);
    }
};

}  // namespace

uint32_t UiCtlBtnExpandProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlBtnExpand>(hdr, param, result);
}
