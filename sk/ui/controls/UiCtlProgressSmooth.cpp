// The smooth bar: a black background and a bar of one colour that flashes
// toward white and glides back, both drawn with the frame's opacity.
#include "sk/ui/controls/UiCtlProgress.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlProgress.h"
#include "engine/controls/CtlInstance.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t LAYER_BACK = 4;
constexpr uint32_t LAYER_BAR  = 5;
constexpr float    SMOOTH_TIME = 0.5f;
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
        HandleCloseSafe(rec->background);
        rec->background = nullptr;
        CtlAddColorQuad(frameId, rect, 0xFFFFFFFF, LAYER_BACK, &rec->background);
    }
    if (paint.layers & (1u << LAYER_BAR)) {
        HandleCloseSafe(rec->foreground);
        rec->foreground = nullptr;
        float scale = FrameGetScale();
        float width = std::floor(UiCtlFillFraction(draw->current, draw->max) * (rect.right - rect.left) / scale) * scale;
        FrameRect bar = {rect.left, rect.bottom, rect.left + std::max(0.001f, width), rect.top};
        CtlAddColorQuad(frameId, bar, 0xFFFFFFFF, LAYER_BAR, &rec->foreground);
    }
    Recolor(rec);
}

void Tick(const FrameMsgHdr* hdr, UiCtlSmooth* rec, float elapsed) {
    UiCtlSpringStep(&rec->whiteness, &rec->velocity, rec->target, SMOOTH_TIME, elapsed);
    if (std::fabs(rec->whiteness - rec->target) < SETTLED && std::fabs(rec->velocity) < SETTLED) {
        rec->whiteness = rec->target;
        rec->velocity  = 0;
        rec->ticking   = false;
        FrameUnregisterMsg(hdr->frameId, FRAME_MSG_TIME);
    }
    Recolor(rec);
}

}  // namespace

uint32_t UiCtlProgressSmoothProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlProgressProc;
        return 0;
    case FRAME_MSG_CREATE:
        CtlRecordCreate<UiCtlSmooth>(hdr);
        FrameSetOpacityByMsg(hdr->frameId, 1);
        break;
    case FRAME_MSG_DESTROY:
        if (UiCtlSmooth* rec = CtlRecordFind<UiCtlSmooth>(hdr)) {
            HandleCloseSafe(rec->background);
            HandleCloseSafe(rec->foreground);
            CtlRecordDestroy<UiCtlSmooth>(hdr);
        }
        break;
    case FRAME_MSG_OPACITY:
        if (UiCtlSmooth* rec = CtlRecordFind<UiCtlSmooth>(hdr)) {
            if (param)
                rec->opacity = *(const float*)param;
            Recolor(rec);
        }
        return 0;
    case FRAME_MSG_TIME:
        if (UiCtlSmooth* rec = CtlRecordFind<UiCtlSmooth>(hdr))
            Tick(hdr, rec, param ? ((const FrameTimeMsg*)param)->elapsed : 0);
        break;
    case FRAME_MSG_QUERY_RECT:
        ASSERT(result);  // clientBorder
        ((float*)result)[0] = ((float*)result)[1] = ((float*)result)[2] = ((float*)result)[3] = 0;
        return 1;
    case FRAME_MSG_MEASURE: {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)param;
        *measure->wanted = FrameSize{measure->width, 3 * FrameGetScale()};
        return 0;
    }
    case CTL_PROGRESS_MSG_DRAW_BAR:
        if (UiCtlSmooth* rec = CtlRecordFind<UiCtlSmooth>(hdr))
            Draw(hdr->frameId, rec, (const CtlProgressDrawMsg*)param);
        return 1;
    case CTL_PROGRESS_MSG_REBUILD:
        UiCtlProgressRebuild(hdr->frameId, param, 6);
        return 1;
    case UICTL_SMOOTH_MSG_FLASH:
        if (UiCtlSmooth* rec = CtlRecordFind<UiCtlSmooth>(hdr)) {
            rec->whiteness = 1;
            Recolor(rec);
            if (!rec->ticking) {
                rec->ticking = true;
                FrameRegisterMsg(hdr->frameId, FRAME_MSG_TIME);
            }
        }
        return 1;
    case UICTL_SMOOTH_MSG_SET_COLOR:
        if (UiCtlSmooth* rec = CtlRecordFind<UiCtlSmooth>(hdr)) {
            if (param && *(const uint32_t*)param != rec->color) {
                rec->color = *(const uint32_t*)param;
                Recolor(rec);
            }
        }
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}
