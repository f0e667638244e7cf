// The game look of the input method's windows: the candidate and reading
// windows on a light panel, the square arrow button, the paging buttons, the
// candidate rows and the page label.
#include "sk/ui/controls/UiCtlEditBox.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlIme.h"
#include "engine/controls/CtlTextBtn.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

constexpr uint32_t ART_PUSHED = 134698;
constexpr uint32_t ART_HOVER  = 134696;
constexpr uint32_t ART_MARK   = 157942;

constexpr uint32_t LAYER_MARK      = 4;

// The insets, moved by {2, -2, -2, 2} while the button is held down.
void PushedInsets(uint32_t frameId, void* result, float inset) {
    if (CtlBtnIsPushed(frameId))
        UiSetInsets(result, inset + 2, inset - 2, inset - 2, inset + 2);
    else
        UiSetInsets(result, inset, inset, inset, inset);
}

uint32_t PagingProc(const FrameMsgHdr* hdr, void* param, void* result, const wchar_t* label) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = UiCtlArrowBtnProc; return 0;
    case FRAME_MSG_CREATE: CtlBtnSetText(hdr->frameId, label); return 0;
    case FRAME_MSG_QUERY_RECT: PushedInsets(hdr->frameId, result, 4); return 1;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

// Both windows stand on the light panel, added at create; their own create
// and base are not passed on.
uint32_t ImeWindowProc(const FrameMsgHdr* hdr, void* param, void* result, FrameProc base) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = base; return 0;
    case FRAME_MSG_CREATE: FrameSubclass(hdr->frameId, UiCtlPanelProc, UICTLPANEL_FLAG_LIGHT); return 0;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

}  // namespace

uint32_t UiCtlImeCandProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_PAINT: return 0;
    case CTLIMECAND_MSG_METRICS:
        if (!result)
            ErrAssert("param", __FILE__, __LINE__);
        *(CtlImeCandMetrics*)result = CtlImeCandMetrics{UiCtlImeNextProc, UiCtlImePrevProc,   UiCtlImeItemProc,
                                                        UiCtlScrollProc,  UiCtlImeNumberProc, 2,
                                                        3,                6,                  16,
                                                        60,               24};
        return 1;
    default: break;
    }
    return ImeWindowProc(hdr, param, result, CtlImeCandProc);
}

uint32_t UiCtlImeReadingProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_ADD_RECT && ((const FrameAddRectMsg*)param)->kind == 0)
        return 1;
    return ImeWindowProc(hdr, param, result, CtlImeReadingProc);
}

uint32_t UiCtlArrowBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = UiCtlBtnProc; return 0;
    case FRAME_MSG_ADD_RECT: {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        if (add->kind == 0) {
            if (CtlBtnIsPushed(hdr->frameId))
                UiArtGrid(hdr->frameId, add->rect, ART_PUSHED, 32, 32, 0, add->model);
            else if (FrameHasMouseFocus(hdr->frameId))
                UiArtGrid(hdr->frameId, add->rect, ART_HOVER, 32, 32, 0, add->model);
            return 1;
        }
        if (add->kind == 1) {
            if (CtlBtnGetChecked(hdr->frameId)) {
                wchar_t path[FILE_ID_MAX_PATH];
                UiArtPath(ART_MARK, path);
                const float pos[2] = {32, 0}, size[2] = {32, 32};
                FrameAddArt(hdr->frameId, add->rect, path, FrameArtDims{64, 64}, pos, size, 7, 0, LAYER_MARK,
                            add->model);
            }
            return 1;
        }
        break;
    }
    case FRAME_MSG_QUERY_RECT: PushedInsets(hdr->frameId, result, 10); return 1;
    case CTLBTN_MSG_BOX_METRICS:
        if (result) {
            float* box = (float*)result;
            box[0] = 32;
            box[1] = 32;
            box[2] = 8;
        }
        return 1;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlImeNextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return PagingProc(hdr, param, result, L">");
}

uint32_t UiCtlImePrevProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return PagingProc(hdr, param, result, L"<");
}

uint32_t UiCtlImeItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = UiCtlTextSelectableProc; return 0;
    case CTL_TEXTSELECTABLE_MSG_DRAW_NUMBER: {
        FrameTextMsg centred = *(const FrameTextMsg*)param;
        centred.layoutFlags |= FRAME_TEXT_HCENTER;
        return FrameDefProc(hdr, &centred, result);
    }
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlImeNumberProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = CtlTextProc; return 0;
    case FRAME_MSG_CREATE: CtlTextSetFormat(hdr->frameId, 17); return 0;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}
