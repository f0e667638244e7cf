// The controller the game's bars share (the action, fill, smooth and stat
// bars): a skin of the engine progress control, which asks it to draw the
// bar (CTL_PROGRESS_MSG_DRAW_BAR) and to rebuild its layers
// (CTL_PROGRESS_MSG_REBUILD: the fill layers and the bar's text layer). The
// bar keeps its own insets, is measured as wide as it is given and one line
// of its font high, and ticks (FRAME_MSG_TIME) while it animates. Each bar
// answers the drawing request and its own class messages in BarMsg.
// Game thread only.
#pragma once
#include "engine/controls/CtlProgress.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlProgress.h"
#include "sk/ui/controls/UiCtlSkin.h"

class CUiCtlBar : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlProgressProc; }

    void OnQueryRect(float* insets) override {
        ASSERT(insets);  // clientBorder
        UiSetInsets(insets, m_insets.left, m_insets.bottom, m_insets.right, m_insets.top);
        Answer(1);
    }
    void OnMeasure(void* record) override {
        UiCtlProgressMeasure(m_frameId, record);
        Answer(0);
    }
    void OnTime(void* record) override { Tick(record ? ((const FrameTimeMsg*)record)->elapsed : 0); }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CUiCtlBar* bar = static_cast<CUiCtlBar*>(ctl);
        if (hdr->msgId == CTL_PROGRESS_MSG_REBUILD) {
            UiCtlProgressRebuild(bar->m_frameId, param, bar->m_textLayer);
            *answer = 1;
            return true;
        }
        return bar->BarMsg(hdr, param, answer);
    }

protected:
    CUiCtlBar(uint32_t textLayer, FrameRect insets) : m_textLayer(textLayer), m_insets(insets) {}

    // A message without a handler slot, as ClassMsg: true when answered.
    virtual bool BarMsg(const FrameMsgHdr* hdr, void* param, uint32_t* answer) = 0;
    virtual void Tick(float elapsed) = 0;

private:
    uint32_t  m_textLayer;
    FrameRect m_insets;  // left, bottom, right, top
};
