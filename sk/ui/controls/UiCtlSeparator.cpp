// Separator lines between groups of controls.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/rtl/File.h"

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
        FrameRect r = paint->content;
        if (r.right < r.left || r.top < r.bottom)
            return 0;
        wchar_t path[FILE_ID_MAX_PATH];
        if (wide) {
            r.left -= 7;
            r.right += 8;
            UiArtPath(294789, path);
            FrameAddArtGrid(hdr->frameId, r, FrameRect{5, 0, 5, 0}, path, FrameArtDims{32, 16}, 7, 0, 0, nullptr);
        } else {
            UiArtPath((hdr->styles & UICTLSEPARATOR_STYLE_ALT) ? 329728 : 143760, path);
            const float pos[2] = {0, 0}, size[2] = {32, 1};
            FrameAddArt(hdr->frameId, r, path, FrameArtDims{32, 4}, pos, size, 7, 0, 0, nullptr);
        }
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
