// The game's scroll bars, lists, drop lists, title banners and panels.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlList.h"
#include "engine/controls/CtlSlider.h"
#include "sk/ui/shared/UiArt.h"

namespace {

HFrameImageList s_scrollImgLists[2];

void DrawTextMsg(uint32_t frameId, const FrameTextMsg* text, uint32_t layoutAdd, uint32_t fontAdd, uint32_t color,
                 TArray<HGrModel>* models) {
    FrameRect rect = {text->rect[0], text->rect[1], text->rect[2], text->rect[3]};
    FrameAddText(frameId, text->text, text->count, rect, text->layoutFlags | layoutAdd, -1, text->fontFlags | fontAdd,
                 color, nullptr, models, 6);
}

FrameRect FrameRectOf(const FramePaintMsg* paint) {
    return {0, 0, paint->frame.right - paint->frame.left, paint->frame.top - paint->frame.bottom};
}

}  // namespace

bool UiDropListSelectData(uint32_t list, uint32_t data) {
    for (uint32_t i = 0, n = CtlDropListGetCount(list); i < n; ++i) {
        if (CtlDropListGetItemData(list, i) == data) {
            CtlDropListSelect(list, i);
            return true;
        }
    }
    return false;
}

void UiSetInsets(void* result, float left, float bottom, float right, float top) {
    if (!result)
        return;
    float* insets = (float*)result;
    insets[0] = left;
    insets[1] = bottom;
    insets[2] = right;
    insets[3] = top;
}

uint32_t UiCtlScrollProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const uint32_t set = (hdr->styles & CTLSCROLL_STYLE_HORZ) ? 1 : 0;
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlScrollProc;
        return 0;
    case FRAME_MSG_CLASS_INIT:
        for (uint32_t i = 0; i < 2; ++i) {
            HandleCloseSafe(s_scrollImgLists[i]);
            s_scrollImgLists[i] = UiArtImageList(17, 16, 16, 64, 16, 134723 + i, 4);
        }
        return 0;
    case FRAME_MSG_CLASS_TERM:
        for (HFrameImageList& list : s_scrollImgLists) {
            HandleCloseSafe(list);
            list = nullptr;
        }
        return 0;
    case FRAME_MSG_ADD_RECT: {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        switch (add->kind) {
        case CTLSCROLL_FORWARD:
        case CTLSCROLL_BACK: {
            uint32_t element = CtlScrollGetElement(hdr->frameId);
            uint32_t image = add->kind == CTLSCROLL_FORWARD ? (element == CTLSCROLL_FORWARD ? 3 : 1)
                                                            : (element == CTLSCROLL_BACK ? 2 : 0);
            if (s_scrollImgLists[set])
                FrameAddImage(hdr->frameId, add->rect, s_scrollImgLists[set], image, add->layer, add->model);
            return 1;
        }
        case CTLSCROLL_PAGE_FORWARD: {
            wchar_t path[FILE_ID_MAX_PATH];
            UiArtPath(134725 + set, path);
            const float pos[2] = {0, 0}, size[2] = {16, 16};
            FrameAddArt(hdr->frameId, add->rect, path, FrameArtDims{16, 16}, pos, size, 7, 0, add->layer,
                        add->model);
            return 1;
        }
        case CTLSCROLL_PAGE_BACK:
            UiArtGrid(hdr->frameId, add->rect, 134727 + set, 16, 16, add->layer, add->model);
            return 1;
        default:
            break;
        }
        break;
    }
    case CTLSCROLL_MSG_METRICS:
        if (result) {
            ((float*)result)[0] = 16;
            ((float*)result)[1] = 16;
        }
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlSliderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlSliderProc;
        return 0;
    case FRAME_MSG_ADD_RECT: {
        const FrameAddRectMsg* add     = (const FrameAddRectMsg*)param;
        const bool             enabled = FrameIsEnabled(hdr->frameId) != 0;
        if (add->kind == 1) {
            UiArtGrid(hdr->frameId, add->rect, enabled ? 134729 : 205451, 32, 16, add->layer, add->model);
            return 1;
        }
        if (add->kind == 2) {
            wchar_t path[FILE_ID_MAX_PATH];
            UiArtPath(enabled ? 134730 : 205452, path);
            const float pos[2] = {0, 0}, size[2] = {32, 32};
            FrameAddArt(hdr->frameId, add->rect, path, FrameArtDims{32, 32}, pos, size, 7, 0, add->layer,
                        add->model);
            return 1;
        }
        break;
    }
    case FRAME_MSG_ENABLE:
        FrameClearContent(hdr->frameId);
        break;
    case CTL_SLIDER_MSG_METRICS:
        if (result)
            *(CtlSliderMetrics*)result = CtlSliderMetrics{16, 32, 32};
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlListProc;
        return 0;
    case CTL_LIST_MSG_METRICS:
        if (result)
            *(CtlListMetrics*)result = CtlListMetrics{UiCtlScrollProc, 4, 2, 4, 2, 2, 2};
        return 1;
    case FRAME_MSG_ADD_RECT: {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        if (add->kind != 1)
            break;
        // The selected row: the selection highlight a little wider than the row.
        const FrameRect& r = add->rect;
        UiArtAddHighlight(hdr->frameId, FrameRect{r.left - 3, r.bottom - 1, r.right + 5, r.top + 1}, add->layer, true,
                          false, add->model);
        return 1;
    }
    case CTL_LIST_MSG_DRAW_TEXT:
    case CTL_LIST_MSG_DRAW_TEXT_DISABLED:
    case CTL_LIST_MSG_DRAW_TEXT_SELECTED: {
        static const uint32_t colors[3] = {0xFFF0F0F0, 0xFFA0A0A0, 0xFFFFEAB8};
        const FrameTextMsg* text = (const FrameTextMsg*)param;
        DrawTextMsg(hdr->frameId, text, 0, 0x10, colors[hdr->msgId - CTL_LIST_MSG_DRAW_TEXT],
                    (TArray<HGrModel>*)text->textParams);
        return 1;
    }
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlDropListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDropListProc;
        return 0;
    case FRAME_MSG_ADD_RECT: {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        if (add->kind != 0)
            break;
        uint32_t art = CtlDropListIsOpen(hdr->frameId) ? 134715 : FrameIsEnabled(hdr->frameId) ? 134713 : 300838;
        UiArtGrid(hdr->frameId, add->rect, art, 128, 32, 0);
        if (FrameHasMouseFocus(hdr->frameId)) {
            const FrameRect& r = add->rect;
            UiArtGlow(hdr->frameId, FrameRect{r.left + 3, r.bottom + 3, r.right - 3, r.top - 3}, add->layer);
        }
        return 1;
    }
    case FRAME_MSG_ENABLE:
    case FRAME_MSG_MOUSE_FOCUS:
        FrameClearContent(hdr->frameId);
        break;
    case FRAME_MSG_QUERY_RECT:
        UiSetInsets(result, 14, 9, 36, 11);
        return 1;
    case CTL_DROPLIST_MSG_GET_LIST_INFO:
        if (result)
            *(CtlDropListInfo*)result = CtlDropListInfo{UiCtlDropListPopupProc, 4, -4, 5, -5};
        break;
    case CTL_DROPLIST_MSG_DRAW_TEXT: {
        uint32_t color = FrameIsEnabled(hdr->frameId) ? 0xFFFFFFFF : 0xFFA0A0A0;
        DrawTextMsg(hdr->frameId, (const FrameTextMsg*)param, FRAME_TEXT_VCENTER, 0x10, color, nullptr);
        return 1;
    }
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlDropListPopupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = UiCtlListProc;
        return 0;
    case FRAME_MSG_ADD_RECT: {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        if (add->kind != 0)
            break;
        UiArtGrid(hdr->frameId, add->rect, 134714, 32, 32, add->layer, add->model);
        return 1;
    }
    case FRAME_MSG_QUERY_RECT:
        UiSetInsets(result, 4, 4, 4, 2);
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlTitleTextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlTextProc;
        return 0;
    case FRAME_MSG_CREATE:
        CtlTextSetColor(hdr->frameId, 0xFFFFFFFF);
        CtlTextSetFormat(hdr->frameId, 16);
        FrameSetTextStyle(hdr->frameId, 8);
        break;
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        if (paint->layers & (1u << 2))
            UiArtGrid(hdr->frameId, FrameRectOf(paint), 164469, 512, 32, 2);
        break;
    }
    case FRAME_MSG_QUERY_RECT:
        UiSetInsets(result, 12, 8, 12, 8);
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlPanelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const uint32_t flags = hdr->classFlags;
    switch (hdr->msgId) {
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        const uint32_t layer = (flags & UICTLPANEL_FLAG_OVERLAY) ? 9 : 0;
        if (!(paint->layers & (1u << layer)))
            break;
        uint32_t art = (flags & UICTLPANEL_FLAG_OVERLAY) ? 144524
                       : (flags & UICTLPANEL_FLAG_INSET) ? 156340
                       : (flags & UICTLPANEL_FLAG_DARK)  ? 134696
                       : (flags & UICTLPANEL_FLAG_LIGHT) ? 134697
                       : (flags & UICTLPANEL_FLAG_PLAIN) ? 191395
                                                         : 134698;
        uint32_t mode = (!(flags & UICTLPANEL_FLAG_OVERLAY) && (flags & UICTLPANEL_FLAG_INSET)) ? 4 : 7;
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(art, path);
        HGrModel model = nullptr;
        FrameAddArtGridThirds(hdr->frameId, FrameRectOf(paint), path, FrameArtDims{32, 32}, mode, 0, layer, &model);
        if (model && (flags & UICTLPANEL_FLAG_FADED)) {
            const uint32_t color = 0x80FFFFFF;
            GrModelSetColor(model, &color);
        }
        HandleCloseSafe(model);
        break;
    }
    case FRAME_MSG_QUERY_RECT:
        if (flags & UICTLPANEL_FLAG_OVERLAY)
            break;
        if (flags & UICTLPANEL_FLAG_INSET)
            UiSetInsets(result, 4, 9, 4, 10);
        else
            UiSetInsets(result, 6, 4, 6, 4);
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}
