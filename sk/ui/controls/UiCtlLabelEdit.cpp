// An edit field with a marked-up caption to its left.
#include "sk/ui/controls/UiCtlSkin.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/ui/controls/UiCtl.h"

#include <algorithm>

namespace {

// Combines a caption and an edit field in one frame that behaves towards its owner like the field
// alone. Messages in the forwarded range go down to the field, and the field's own notifications
// come back up under this frame's name. The caption is reached only through the two messages that
// set its text and report its size. Both children are looked up by their child id at each use, so
// no child handle is stored and a missing child is skipped.
constexpr uint32_t CHILD_EDIT    = 0;
constexpr uint32_t CHILD_CAPTION = 1;

// The field itself: the engine edit control, the place where the game's
// edit-box behaviour attaches.
class CUiCtlLabelEditField : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlEditProc; }
};

uint32_t UiCtlLabelEditFieldProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlLabelEditField>(hdr, param, result);
}

void Arrange(uint32_t frameId, const FrameSizeMsg* size) {
    uint32_t edit = FrameGetChild(frameId, CHILD_EDIT), caption = FrameGetChild(frameId, CHILD_CAPTION);
    // The layout needs both children; if one failed to be created, nothing is placed.
    if (!edit || !caption)
        return;
    FrameRect margins     = {0, 0, size->contentWidth, size->contentHeight};
    FrameSize editSize    = FrameGetDesiredSize(edit);
    FrameSize captionSize = FrameGetDesiredSize(caption);
    FrameMarginsShrink((editSize.height - captionSize.height) / 2, FRAME_EDGE_TOP, &margins);
    // The caption must be placed before the field: consuming its width moves the left margin past
    // it, and the field then fills what is left.
    FramePlaceInMargins(caption, FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &margins, nullptr);
    // Leaves a gap of half a line between caption and field, for example 7 with a font height of
    // 14.
    FrameMarginsShrink(FrameGetFontHeight(frameId) / 2, FRAME_EDGE_LEFT, &margins);
    FramePlaceInMargins(edit, FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH, &margins, nullptr);
}

class CUiCtlLabelEdit : public CUiCtl {
public:
    void OnCreate(void* record) override {
        // The create parameter is optional. Without it the field gets no extra styles and the
        // caption starts without text.
        const UiCtlLabelEditParam* create = (const UiCtlLabelEditParam*)CreateParam(record);
        FrameCreate(m_frameId, (create ? create->editStyles : 0) | 0x300, CHILD_EDIT, UiCtlLabelEditFieldProc,
                    nullptr, nullptr);
        uint32_t caption = FrameCreate(m_frameId, 0x300, CHILD_CAPTION, CtlTextMlProc,
                                       create ? create->caption : nullptr, nullptr);
        if (caption) {
            uint32_t format = 16;
            // The format number itself travels in the pointer argument; it is not an address and
            // must not be dereferenced.
            FrameSendMsg(caption, CTL_TEXTML_MSG_SET_FORMAT, (void*)(uintptr_t)format, nullptr);
            // Clears the caption's mouse flags, so the mouse passes through it.
            FrameSetMouseFlags(caption, 0, 0xFFFFFFFF);
        }
    }
    void OnEnable(void* record) override {
        // The new state arrives as a number inside the pointer, so it is cast and not read
        // through. The caption is not told.
        if (uint32_t edit = Edit())
            FrameEnable(edit, (uint32_t)(uintptr_t)record);
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        uint32_t edit = Edit();
        // Only the field's notifications from CHANGED to TAB are repeated to the parent. The range
        // test depends on those ids staying in one unbroken run, and notifications from the
        // caption stop here.
        if (note && edit && note->childId == edit && note->notifyId >= CTLEDIT_NOTIFY_CHANGED &&
            note->notifyId <= CTLEDIT_NOTIFY_TAB)
            FrameNotifyParent(m_frameId, note->notifyId, note->param, note->data);
    }
    void OnSize(void* record) override {
        if (record)
            Arrange(m_frameId, (const FrameSizeMsg*)record);
    }
    void OnMeasure(void* record) override {
        // The classes below measure first, so that the size written at the end is the one that
        // stays.
        PassOn();
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        uint32_t edit = Edit(), caption = FrameGetChild(m_frameId, CHILD_CAPTION);
        float    height = 0;
        if (edit)
            height = FrameGetDesiredSize(edit).height;
        // The taller child decides the height, and the whole offered width is taken: 300 offered,
        // a field of 24 and a caption of 14 give 300 by 24.
        if (caption)
            height = std::max(height, FrameGetDesiredSize(caption).height);
        *measure->wanted = {measure->width, height};
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        const uint32_t frameId = ctl->m_frameId;
        // The two caption messages are handled before the forwarding below, so they are never sent
        // to the field.
        if (hdr->msgId == UICTLLABELEDIT_MSG_CAPTION_SIZE) {
            // A null result is allowed and still answered; a missing caption is reported as size
            // zero.
            if (result) {
                uint32_t caption    = FrameGetChild(frameId, CHILD_CAPTION);
                *(FrameSize*)result = caption ? FrameGetDesiredSize(caption) : FrameSize{0, 0};
            }
            *answer = 1;
            return true;
        }
        if (hdr->msgId == UICTLLABELEDIT_MSG_SET_CAPTION) {
            if (uint32_t caption = FrameGetChild(frameId, CHILD_CAPTION))
                CtlTextMlSetCodedText(caption, (const wchar_t*)param);
            *answer = 1;
            return true;
        }
        // Every message from FRAME_MSG_EX up to and including 81 goes to the field, and the
        // field's return value becomes the answer. An owner can therefore send edit messages
        // straight to this frame. Without a field they are left unclaimed.
        uint32_t edit = FrameGetChild(frameId, CHILD_EDIT);
        if (hdr->msgId < FRAME_MSG_EX || hdr->msgId > 81 || !edit)
            return false;
        *answer = FrameSendMsg(edit, hdr->msgId, param, result);
        return true;
    }

private:
    uint32_t Edit() const { return FrameGetChild(m_frameId, CHILD_EDIT); }
};

}  // namespace

uint32_t UiCtlLabelEditProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlLabelEdit>(hdr, param, result);
}
