// The selection control and the game controls' highlight: two state bits and
// the highlight art they paint.
#include "sk/ui/controls/GmCtlSelection.h"

#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/shared/UiArt.h"

namespace {

constexpr uint32_t STATE_HOVERED  = 0x1;
constexpr uint32_t STATE_SELECTED = 0x2;
constexpr uint32_t LAYER          = 0;

class GmCtlSelection : public CUiCtl {
public:
    uint32_t m_state = 0;

    void OnCreate(void*) override { FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF); }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & (1u << LAYER)))
            UiArtAddHighlight(m_frameId, paint->frame, LAYER, (m_state & STATE_SELECTED) != 0,
                              (m_state & STATE_HOVERED) != 0);
    }

    // The messages go on to the lower classes afterwards.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        GmCtlSelection* self = static_cast<GmCtlSelection*>(ctl);
        if (hdr->msgId == GM_CTL_SELECTION_MSG_SET_HOVERED)
            self->Set(STATE_HOVERED, param != nullptr);
        else if (hdr->msgId == GM_CTL_SELECTION_MSG_SET_SELECTED)
            self->Set(STATE_SELECTED, param != nullptr);
        return false;
    }

private:
    void Set(uint32_t bit, bool on) {
        uint32_t state = on ? m_state | bit : m_state & ~bit;
        if (state == m_state)
            return;
        m_state = state;
        FrameClearContentLayers(m_frameId, 0xFFFFFFFF);
    }
};

// The highlight: the selection control's behaviour as a class of its own.
class GmCtlHighlight : public GmCtlSelection {};

}  // namespace

uint32_t GmCtlHighlightProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlHighlight>(hdr, param, result);
}

uint32_t GmCtlSelectionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlSelection>(hdr, param, result);
}
