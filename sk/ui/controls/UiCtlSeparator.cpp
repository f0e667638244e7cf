// Separator lines between groups of controls.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/gr/Gr.h"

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

}  // namespace

uint32_t UiCtlSeparatorProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const bool  vertical = (hdr->styles & UICTLSEPARATOR_STYLE_VERTICAL) != 0;
    const bool  wide     = (hdr->styles & UICTLSEPARATOR_STYLE_WIDE) != 0;
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE:
        FrameSetMouseFlags(hdr->frameId, 0, 0xFFFFFFFF);
        return 0;
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        if (!(paint->layers & 0x1))
            return 0;
        const FrameRect& c = paint->content;
        if (c.right < c.left || c.top < c.bottom)
            return 0;
        // A vertical line is laid out lying down, in a rectangle with width
        // and height exchanged, and then stood up.
        FrameRect r = vertical ? FrameRect{0, 0, c.top - c.bottom, c.right - c.left} : c;
        HGrModel  model = nullptr;
        wchar_t   path[FILE_ID_MAX_PATH];
        if (wide) {
            r.left -= 7;
            r.right += 8;
            UiArtPath(294789, path);
            FrameAddArtGrid(hdr->frameId, r, FrameRect{5, 0, 5, 0}, path, FrameArtDims{32, 16}, 7, 0, 0, &model);
        } else {
            UiArtPath((hdr->styles & UICTLSEPARATOR_STYLE_ALT) ? 329728 : 143760, path);
            const float pos[2] = {0, 0}, size[2] = {32, 1};
            FrameAddArt(hdr->frameId, r, path, FrameArtDims{32, 4}, pos, size, 7, 0, 0, &model);
        }
        if (model && vertical)
            StandUp(model, c);
        HandleCloseSafe(model);
        return 0;
    }
    case FRAME_MSG_QUERY_RECT: {
        const float s = FrameGetScale();
        if (wide)
            UiSetInsets(result, 0, 0, 0, 0);
        else if (vertical)
            UiSetInsets(result, 3 * s, 0, 3 * s, 0);
        else
            UiSetInsets(result, 0, 3 * s, 0, 4 * s);
        return 1;
    }
    case FRAME_MSG_MEASURE: {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)param;
        const float      thick   = FrameGetScale() * (wide ? 12.0f : 1.0f);
        *measure->wanted = vertical ? FrameSize{thick, measure->height} : FrameSize{measure->width, thick};
        return 0;
    }
    default:
        return 0;
    }
}
