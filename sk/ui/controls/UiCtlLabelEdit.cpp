// An edit field with a marked-up caption to its left.
#include "sk/ui/controls/UiCtlSkin.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"

#include <algorithm>

namespace {

constexpr uint32_t CHILD_EDIT    = 0;
constexpr uint32_t CHILD_CAPTION = 1;

// The field itself: the engine edit control, the place where the game's
// edit-box behaviour attaches.
uint32_t UiCtlLabelEditFieldProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_GET_BASE) {
        *((FrameGetBaseMsg*)param)->baseProc = CtlEditProc;
        return 0;
    }
    return FrameDefProc(hdr, param, result);
}

void Arrange(uint32_t frameId, const FrameSizeMsg* size) {
    uint32_t edit = FrameGetChild(frameId, CHILD_EDIT), caption = FrameGetChild(frameId, CHILD_CAPTION);
    if (!edit || !caption)
        return;
    FrameRect margins     = {0, 0, size->contentWidth, size->contentHeight};
    FrameSize editSize    = FrameGetDesiredSize(edit);
    FrameSize captionSize = FrameGetDesiredSize(caption);
    FrameMarginsShrink((editSize.height - captionSize.height) / 2, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(caption, FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &margins, nullptr);
    FrameMarginsShrink(FrameGetFontHeight(frameId) / 2, FRAME_EDGE_LEFT, &margins);
    FramePlaceInMargins(edit, FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH, &margins, nullptr);
}

}  // namespace

uint32_t UiCtlLabelEditProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Class initialisation and termination come without a frame.
    const uint32_t edit = hdr->frameId ? FrameGetChild(hdr->frameId, CHILD_EDIT) : 0;
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: {
        const UiCtlLabelEditParam* create = param ? *(const UiCtlLabelEditParam* const*)param : nullptr;
        uint32_t field = FrameCreate(hdr->frameId, (create ? create->editStyles : 0) | 0x300, CHILD_EDIT,
                                     UiCtlLabelEditFieldProc, nullptr, nullptr);
        (void)field;
        uint32_t caption = FrameCreate(hdr->frameId, 0x300, CHILD_CAPTION, CtlTextMlProc,
                                       create ? create->caption : nullptr, nullptr);
        if (caption) {
            uint32_t format = 16;
            FrameSendMsg(caption, CTL_TEXTML_MSG_SET_FORMAT, (void*)(uintptr_t)format, nullptr);
            FrameSetMouseFlags(caption, 0, 0xFFFFFFFF);
        }
        break;
    }
    case FRAME_MSG_ENABLE:
        if (edit)
            FrameEnable(edit, (uint32_t)(uintptr_t)param);
        break;
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
        if (note && edit && note->childId == edit && note->notifyId >= CTLEDIT_NOTIFY_CHANGED && note->notifyId <= CTLEDIT_NOTIFY_TAB)
            FrameNotifyParent(hdr->frameId, note->notifyId, note->param, note->data);
        break;
    }
    case FRAME_MSG_SIZE:
        if (param)
            Arrange(hdr->frameId, (const FrameSizeMsg*)param);
        break;
    case FRAME_MSG_MEASURE: {
        uint32_t answer = FrameDefProc(hdr, param, result);
        FrameMeasureMsg* measure = (FrameMeasureMsg*)param;
        if (measure && measure->wanted) {
            uint32_t caption = FrameGetChild(hdr->frameId, CHILD_CAPTION);
            float    height  = 0;
            if (edit)
                height = FrameGetDesiredSize(edit).height;
            if (caption)
                height = std::max(height, FrameGetDesiredSize(caption).height);
            *measure->wanted = {measure->width, height};
        }
        return answer;
    }
    case UICTLLABELEDIT_MSG_CAPTION_SIZE:
        if (result) {
            uint32_t caption = FrameGetChild(hdr->frameId, CHILD_CAPTION);
            *(FrameSize*)result = caption ? FrameGetDesiredSize(caption) : FrameSize{0, 0};
        }
        return 1;
    case UICTLLABELEDIT_MSG_SET_CAPTION:
        if (uint32_t caption = FrameGetChild(hdr->frameId, CHILD_CAPTION))
            CtlTextMlSetCodedText(caption, (const wchar_t*)param);
        return 1;
    default:
        if (hdr->msgId >= FRAME_MSG_EX && hdr->msgId <= 81 && edit)
            return FrameSendMsg(edit, hdr->msgId, param, result);
        break;
    }
    return FrameDefProc(hdr, param, result);
}
