// Tooltip frames: child 0 is a marked-up text that the mouse passes through;
// the tip is as wide as its width limit allows and as tall as its text.
#include "sk/ui/controls/UiTip.h"

#include "base/os/Err.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <algorithm>

namespace {

constexpr uint32_t CHILD_TEXT  = 0;
constexpr uint32_t TEXT_STYLES = 640;

uint32_t CreateText(uint32_t frame) {
    uint32_t text = FrameCreate(frame, TEXT_STYLES, CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
    FrameSetMouseFlags(text, 0, 0xFFFFFFFFu);
    return text;
}

float WidthLimit(uint32_t styles) {
    if (styles & UI_TIP_STYLE_NARROW)
        return 200;
    if (styles & UI_TIP_STYLE_WIDE)
        return 600;
    return 400;
}

void Measure(const FrameMsgHdr* hdr, FrameMeasureMsg* measure) {
    if (!measure || !measure->wanted)
        return;
    float    width = std::min(WidthLimit(hdr->styles), measure->width);
    uint32_t text  = FrameGetChild(hdr->frameId, CHILD_TEXT);
    float    height = text ? FrameMeasureSize(text, {width, measure->height}).height : 0;
    *measure->wanted = FrameSize{width, height};
}

// What both tips answer alike; true when the message is taken.
bool Common(const FrameMsgHdr* hdr, void* param, uint32_t* answer) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = UiCtlTipProc;
        *answer = 0;
        return true;
    case FRAME_MSG_MEASURE:
        Measure(hdr, (FrameMeasureMsg*)param);
        *answer = 1;
        return true;
    default:
        return false;
    }
}

void ShowContentText(uint32_t frame, CUiTipContent* content) {
    CtlTextMlSetCodedText(FrameGetChild(frame, CHILD_TEXT), content->GetText());
}

}  // namespace

uint32_t UiTipPlainProc(const FrameMsgHdr* hdr, void* param, void* result) {
    uint32_t answer = 0;
    if (Common(hdr, param, &answer))
        return answer;
    if (hdr->msgId == FRAME_MSG_CREATE) {
        ASSERT(param && *(const void* const*)param);
        CtlTextMlSetCodedText(CreateText(hdr->frameId), *(const wchar_t* const*)param);
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

uint32_t UiTipProc(const FrameMsgHdr* hdr, void* param, void* result) {
    uint32_t answer = 0;
    if (Common(hdr, param, &answer))
        return answer;
    CUiTipContent* content = hdr->param ? (CUiTipContent*)*hdr->param : nullptr;
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: {
        ASSERT(!content);
        ASSERT(param && *(const void* const*)param);
        const UiTipCreateParam* createParam = *(const UiTipCreateParam* const*)param;
        ASSERT(createParam->factory);
        content     = createParam->factory(createParam);
        *hdr->param = (uintptr_t)content;
        CreateText(hdr->frameId);
        ShowContentText(hdr->frameId, content);
        TArray<uint32_t> msgIds;
        content->GetSubscriptions(&msgIds);
        for (uint32_t i = 0; i < msgIds.Count(); ++i)
            FrameRegisterMsg(hdr->frameId, msgIds[i]);
        return 0;
    }
    case FRAME_MSG_DESTROY:
        delete content;
        *hdr->param = 0;
        break;
    default:
        if (content && content->FilterMsg(hdr, param, result))
            ShowContentText(hdr->frameId, content);
        break;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
