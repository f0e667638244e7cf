// The smooth bar: a black background and a bar of one colour that flashes
// toward white and glides back, both drawn with the frame's opacity.
#include "sk/ui/controls/UiCtlProgress.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlProgress.h"
#include "sk/ui/controls/UiCtlBar.h"

#include <algorithm>
#include <cmath>

namespace {

// Shows a bar whose flash is a spring: a flash message sets the whiteness to 1, and time messages
// pull it back towards the target. Draw makes plain white quads for the layers being painted, and
// Recolor then gives them colour and alpha from the record. Changes of colour, opacity or
// whiteness therefore need no repaint. Time messages run while the spring is moving, and Advance
// ends them once it has settled.
constexpr uint32_t LAYER_BACK = 4;
constexpr uint32_t LAYER_BAR  = 5;
constexpr uint32_t LAYER_TEXT = 6;
constexpr float    SMOOTH_TIME = 0.5f;
// Just under half a step on a 0..255 scale, so the final jump to the target is too small to see.
constexpr float    SETTLED     = 1.0f / 512;

struct UiCtlSmooth {
    float    whiteness = 0, target = 0, velocity = 0;
    float    opacity   = 1;
    uint32_t color     = 0xFFFFFFFF;
    HGrModel background = nullptr, foreground = nullptr;
    bool     ticking    = false;
};

void Recolor(UiCtlSmooth* rec) {
    if (rec->background) {
        // Alpha sits in the top byte and the colour bytes stay zero, which gives black. The
        // opacity is squared: 0.5 gives 0.25 * 255, cut to 63, or 0x3F000000.
        uint32_t back = (uint32_t)(rec->opacity * rec->opacity * 255) << 24;
        GrModelSetColor(rec->background, &back);
    }
    if (rec->foreground) {
        uint32_t bar = UiCtlWhiten(rec->color, rec->whiteness, rec->opacity);
        GrModelSetColor(rec->foreground, &bar);
    }
}

void Draw(uint32_t frameId, UiCtlSmooth* rec, const CtlProgressDrawMsg* draw) {
    const FramePaintMsg& paint = draw->paint;
    FrameRect rect = {0, 0, paint.frame.right - paint.frame.left, paint.frame.top - paint.frame.bottom};
    if (paint.layers & (1u << LAYER_BACK)) {
        // The old quad is closed and its field cleared before a new one is stored, so a failed add
        // leaves null, which Recolor skips.
        HandleCloseSafe(rec->background);
        rec->background = nullptr;
        CtlAddColorQuad(frameId, rect, 0xFFFFFFFF, LAYER_BACK, &rec->background);
    }
    if (paint.layers & (1u << LAYER_BAR)) {
        HandleCloseSafe(rec->foreground);
        rec->foreground = nullptr;
        float scale = FrameGetScale();
        // The width is rounded down to a multiple of the scale. Half of a width of 101 at scale 2
        // is 50.5, then 25 whole units, then 50.
        float width = std::floor(UiCtlFillFraction(draw->current, draw->max) * (rect.right - rect.left) / scale) * scale;
        // The small minimum keeps the rectangle from being empty when the value is zero.
        FrameRect bar = {rect.left, rect.bottom, rect.left + std::max(0.001f, width), rect.top};
        CtlAddColorQuad(frameId, bar, 0xFFFFFFFF, LAYER_BAR, &rec->foreground);
    }
    Recolor(rec);
}

void Advance(uint32_t frameId, UiCtlSmooth* rec, float elapsed) {
    UiCtlSpringStep(&rec->whiteness, &rec->velocity, rec->target, SMOOTH_TIME, elapsed);
    // Both tests are needed: a spring can be close to its target while still moving fast.
    if (std::fabs(rec->whiteness - rec->target) < SETTLED && std::fabs(rec->velocity) < SETTLED) {
        rec->whiteness = rec->target;
        rec->velocity  = 0;
        rec->ticking   = false;
        FrameUnregisterMsg(frameId, FRAME_MSG_TIME);
    }
    // Runs after the snap, so the last colour shown is that of the exact target.
    Recolor(rec);
}

class UiCtlSmoothBar : public CUiCtlBar {
public:
    UiCtlSmoothBar() : CUiCtlBar(LAYER_TEXT, {0, 0, 0, 0}) {}

    void OnCreate(void*) override { FrameSetOpacityByMsg(m_frameId, 1); }
    void OnDestroy() override {
        HandleCloseSafe(m_rec.background);
        HandleCloseSafe(m_rec.foreground);
    }
    // One line three units high, whatever the font.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        *measure->wanted         = FrameSize{measure->width, 3 * FrameGetScale()};
        Answer(0);
    }

protected:
    bool BarMsg(const FrameMsgHdr* hdr, void* param, uint32_t* answer) override {
        *answer = 1;
        switch (hdr->msgId) {
        case FRAME_MSG_OPACITY:
            // A message without a value keeps the last opacity but still recolours.
            if (param)
                m_rec.opacity = *(const float*)param;
            Recolor(&m_rec);
            *answer = 0;
            return true;
        case CTL_PROGRESS_MSG_DRAW_BAR: Draw(m_frameId, &m_rec, (const CtlProgressDrawMsg*)param); return true;
        case UICTL_SMOOTH_MSG_FLASH:
            m_rec.whiteness = 1;
            Recolor(&m_rec);
            // A flash during a running glide goes back to full whiteness without registering for
            // time messages again.
            if (!m_rec.ticking) {
                m_rec.ticking = true;
                FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
            }
            return true;
        case UICTL_SMOOTH_MSG_SET_COLOR:
            // The colour comes by pointer; null, or the colour already set, changes nothing.
            if (param && *(const uint32_t*)param != m_rec.color) {
                m_rec.color = *(const uint32_t*)param;
                Recolor(&m_rec);
            }
            return true;
        default: return false;
        }
    }
    void Tick(float elapsed) override { Advance(m_frameId, &m_rec, elapsed); }

private:
    UiCtlSmooth m_rec;
};

}  // namespace

uint32_t UiCtlProgressSmoothProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiCtlSmoothBar>(hdr, param, result);
}
