// The store frame's fixed children: its four button classes (the game push
// button with a text and style bits), the logo, the top bar and the notice.
#include "sk/ui/store/StorePrivate.h"

#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cmath>

namespace {

// A coded text of a string id that outlives the creation it is given to.
struct StaticCoded {
    wchar_t text[16] = {};
    const wchar_t* Get(uint32_t id) {
        if (!text[0]) {
            const wchar_t* coded = TextEncodeId(id);
            for (uint32_t i = 0; i + 1 < 16 && coded[i]; ++i)
                text[i] = coded[i];
        }
        return text;
    }
};

uint32_t ButtonClass(const FrameMsgHdr* hdr, void* param, void* result, uint32_t styleBits, uint32_t textId,
                     StaticCoded* text) {
    if (hdr->msgId == FRAME_MSG_GET_BASE && param) {
        FrameGetBaseMsg* base = (FrameGetBaseMsg*)param;
        *base->styles |= styleBits | UICTLBTN_STYLE_FRAMED;
        *base->baseProc = UiCtlBtnProc;
        *base->baseCreateParam = text->Get(textId);
    }
    return FrameDefProc(hdr, param, result);
}

void AddArt(uint32_t frameId, const FrameRect& rect, uint32_t fileId, uint32_t artX, uint32_t artY, uint32_t blend) {
    wchar_t path[32];
    UiArtPath(fileId, path);
    const float pos[2] = {0, 0}, size[2] = {(float)artX, (float)artY};
    // Above the frame's text, but not on the caret layer (7), which shows only with key focus.
    constexpr uint32_t ART_LAYER = 8;
    FrameAddArt(frameId, rect, path, FrameArtDims{artX, artY}, pos, size, blend, 18, ART_LAYER, nullptr);
}

}  // namespace

uint32_t StoreBtnCancelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    static StaticCoded text;
    return ButtonClass(hdr, param, result, 0x2000, 24, &text);
}

uint32_t StoreBtnPurchaseProc(const FrameMsgHdr* hdr, void* param, void* result) {
    static StaticCoded text;
    return ButtonClass(hdr, param, result, 0x4000, 37736, &text);
}

uint32_t StoreBtnNextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    static StaticCoded text;
    return ButtonClass(hdr, param, result, 0x4000, 28, &text);
}

uint32_t StoreBtnBackProc(const FrameMsgHdr* hdr, void* param, void* result) {
    static StaticCoded text;
    return ButtonClass(hdr, param, result, 0x2000, 27, &text);
}

uint32_t StoreLogoProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_PAINT: {
        uint32_t answer = FrameDefProc(hdr, param, result);
        if (const FramePaintMsg* paint = (const FramePaintMsg*)param)
            AddArt(hdr->frameId, paint->content, 134737, 512, 128, 1);
        return answer;
    }
    case FRAME_MSG_CREATE: {
        uint32_t text = FrameCreate(hdr->frameId, 0x4300, 0, CtlTextProc, TextEncodeId(33141), nullptr);
        if (FrameIsValid(text)) {
            FrameSetTextStyle(text, 7);
            CtlTextSetColor(text, 0xFFFFFFFF);
            CtlTextSetFormat(text, 64);
            FrameSetMouseFlags(text, 0, 0xFFFFFFFF);
        }
        break;
    }
    case FRAME_MSG_MOUSE_DOWN:
        if (param && ((const FrameMouseMsg*)param)->button == 0) {
            FrameNotifyParent(hdr->frameId, STORELOGO_NOTIFY_CLICKED, 0, 0);
            StorePlayClick();
        }
        break;
    case FRAME_MSG_SIZE:
        if (uint32_t text = FrameGetChild(hdr->frameId, 0)) {
            const FrameSizeMsg* size    = (const FrameSizeMsg*)param;
            FrameRect           margins = {0, 0, size->contentWidth, size->contentHeight};
            StorePlace(text, FRAME_PLACE_BOTTOM | FRAME_PLACE_CENTER, &margins, nullptr);
        }
        break;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t StoreTopBarProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_PAINT && param) {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        const FrameRect&     f     = paint->frame;
        AddArt(hdr->frameId, FrameRect{0, 0, f.right - f.left, f.top - f.bottom}, 200563, 256, 8, 0);
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t StoreWarningProc(const FrameMsgHdr* hdr, void* param, void* result) {
    static StaticCoded text;
    if (hdr->msgId == FRAME_MSG_GET_BASE && param) {
        FrameGetBaseMsg* base  = (FrameGetBaseMsg*)param;
        *base->baseProc        = CtlTextProc;
        *base->baseCreateParam = text.Get(40542);
    }
    return FrameDefProc(hdr, param, result);
}
