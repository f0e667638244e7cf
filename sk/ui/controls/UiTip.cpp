// Tooltip frames: child 0 is a marked-up text that the mouse passes through;
// the tip is as wide as its width limit allows and as tall as its text.
#include "sk/ui/controls/UiTip.h"

#include "base/os/Err.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <algorithm>

namespace {

constexpr uint32_t CHILD_TEXT  = 0;
constexpr uint32_t TEXT_STYLES = 640;

// The text starts empty; the caller fills it, through the returned id or by looking up CHILD_TEXT.
uint32_t CreateText(uint32_t frame) {
    uint32_t text = FrameCreate(frame, TEXT_STYLES, CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
    FrameSetMouseFlags(text, 0, 0xFFFFFFFFu);
    return text;
}

// The narrow bit is tested first, so a tip with both bits set is limited to 200.
float WidthLimit(uint32_t styles) {
    if (styles & UI_TIP_STYLE_NARROW)
        return 200;
    if (styles & UI_TIP_STYLE_WIDE)
        return 600;
    return 400;
}

void Measure(const FrameMsgHdr& hdr, FrameMeasureMsg* measure) {
    if (!measure || !measure->wanted)
        return;
    // The tip takes the smaller of its limit and the offered width, and does not shrink to a short
    // text: without a width style it is 400 wide when offered 1000, and 300 when offered 300. The
    // text is then measured at that same width, because its line breaks decide the height.
    float    width = std::min(WidthLimit(hdr.styles), measure->width);
    uint32_t text  = FrameGetChild(hdr.frameId, CHILD_TEXT);
    float    height = text ? FrameMeasureSize(text, {width, measure->height}).height : 0;
    *measure->wanted = FrameSize{width, height};
}

void ShowContentText(uint32_t frame, CUiTipContent* content) {
    CtlTextMlSetCodedText(FrameGetChild(frame, CHILD_TEXT), content->GetText());
}

// What both tips answer alike: the tip-style frame below, measured by the
// text, and no class message passed on.
class CUiTipBase : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }

    void OnMeasure(void* record) override {
        Measure(Msg(), (FrameMeasureMsg*)record);
        Answer(1);
    }

    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        *answer = 0;
        return hdr->msgId >= FRAME_MSG_EX;
    }
};

// The text is set once, at creation; this tip has no way to change it later.
class CUiTipPlain : public CUiTipBase {
public:
    void OnCreate(void* record) override {
        const wchar_t* text = (const wchar_t*)CreateParam(record);
        ASSERT(text);
        CtlTextMlSetCodedText(CreateText(m_frameId), text);
    }
};

class CUiTip : public CUiTipBase {
public:
    // The tip owns the content its factory made. The pointer is null if OnCreate never ran, and
    // deleting null does nothing.
    ~CUiTip() override { delete m_content; }

    void OnCreate(void* record) override {
        const UiTipCreateParam* createParam = (const UiTipCreateParam*)CreateParam(record);
        ASSERT(createParam);
        ASSERT(createParam->factory);
        // The factory gets the whole create parameter, so it can read the data a caller placed
        // behind the factory pointer. It has to return an object, as the next steps use it at
        // once.
        m_content = createParam->factory(createParam);
        // The text child must exist before ShowContentText, which finds it by its child code.
        CreateText(m_frameId);
        ShowContentText(m_frameId, m_content);
        TArray<uint32_t> msgIds;
        m_content->GetSubscriptions(&msgIds);
        for (uint32_t i = 0; i < msgIds.Count(); ++i)
            FrameRegisterMsg(m_frameId, msgIds[i]);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CUiTip* tip = static_cast<CUiTip*>(ctl);
        // The content sees the message before the base class answers it, and its verdict only
        // decides whether the text is fetched again; the base's answer is the same either way.
        // Until OnCreate has set m_content there is nothing to ask.
        if (tip->m_content && tip->m_content->FilterMsg(hdr, param, result))
            ShowContentText(tip->m_frameId, tip->m_content);
        return CUiTipBase::ClassMsg(ctl, hdr, param, result, answer);
    }

private:
    CUiTipContent* m_content = nullptr;
};

}  // namespace

uint32_t UiTipPlainProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiTipPlain>(hdr, param, result);
}

uint32_t UiTipProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiTip>(hdr, param, result);
}
