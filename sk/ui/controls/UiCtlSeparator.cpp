// Separator lines between groups of controls.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/gr/Gr.h"
#include "sk/ui/controls/UiCtl.h"

namespace {

// Turns a model laid out in {0, 0, height, width} a quarter turn so that its
// horizontal axis runs up the rectangle: (x, y) goes to (left + width - y,
// bottom + x).
void StandUp(HGrModel model, const FrameRect& rect) {
    const float row0[4] = {0, -1, 0, rect.right}, row1[4] = {1, 0, 0, rect.bottom}, row2[4] = {0, 0, 1, 0};
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformMultiply(GR_TRANSFORM_WORLD, row0, row1, row2);
    GrModelSetTransform(model, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
}

// Has no base: whatever it does not draw or size goes nowhere.
class CUiCtlSeparator : public CUiCtl {
public:
    void OnCreate(void*) override { FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF); }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!(paint->layers & 0x1))
            return;
        const FrameRect& c = paint->content;
        if (c.right < c.left || c.top < c.bottom)
            return;
        const uint32_t styles   = Msg().styles;
        const bool     vertical = (styles & UICTLSEPARATOR_STYLE_VERTICAL) != 0;
        // A vertical line is laid out lying down, in a rectangle with width
        // and height exchanged, and then stood up.
        FrameRect r = vertical ? FrameRect{0, 0, c.top - c.bottom, c.right - c.left} : c;
        HGrModel  model = nullptr;
        wchar_t   path[FILE_ID_MAX_PATH];
        if (styles & UICTLSEPARATOR_STYLE_WIDE) {
            r.left -= 7;
            r.right += 8;
            UiArtPath(294789, path);
            FrameAddArtGrid(m_frameId, r, FrameRect{5, 0, 5, 0}, path, FrameArtDims{32, 16}, 7, 0, 0, &model);
        } else {
            UiArtPath((styles & UICTLSEPARATOR_STYLE_ALT) ? 329728 : 143760, path);
            const float pos[2] = {0, 0}, size[2] = {32, 1};
            FrameAddArt(m_frameId, r, path, FrameArtDims{32, 4}, pos, size, 7, 0, 0, &model);
        }
        if (model && vertical)
            StandUp(model, c);
        HandleCloseSafe(model);
    }

    void OnQueryRect(float* insets) override {
        const uint32_t styles = Msg().styles;
        const float    s      = FrameGetScale();
        if (styles & UICTLSEPARATOR_STYLE_WIDE)
            UiSetInsets(insets, 0, 0, 0, 0);
        else if (styles & UICTLSEPARATOR_STYLE_VERTICAL)
            UiSetInsets(insets, 3 * s, 0, 3 * s, 0);
        else
            UiSetInsets(insets, 0, 3 * s, 0, 4 * s);
        Answer(1);
    }

    void OnMeasure(void* record) override {
        const uint32_t   styles  = Msg().styles;
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        const float      thick   = FrameGetScale() * ((styles & UICTLSEPARATOR_STYLE_WIDE) ? 12.0f : 1.0f);
        *measure->wanted = (styles & UICTLSEPARATOR_STYLE_VERTICAL) ? FrameSize{thick, measure->height}
                                                                    : FrameSize{measure->width, thick};
        Answer(0);
    }
};

}  // namespace

uint32_t UiCtlSeparatorProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlSeparator>(hdr, param, result);
}
