// The store frame's fixed children, each a controller: its four button
// classes (one family: the game push button with a text and style bits),
// the logo, the top bar and the notice.
#include "sk/ui/store/StorePrivate.h"

#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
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

// One of the four button classes: the game push button, framed, with its
// style bits and its text.
template <uint32_t STYLE_BITS, uint32_t TEXT_ID>
class StoreButton : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlBtnProc; }
    static void      GetBase(FrameGetBaseMsg* base) {
        static StaticCoded text;
        *base->styles |= STYLE_BITS | UICTLBTN_STYLE_FRAMED;
        *base->baseCreateParam = text.Get(TEXT_ID);
    }
};

void AddArt(uint32_t frameId, const FrameRect& rect, uint32_t fileId, uint32_t artX, uint32_t artY, uint32_t blend) {
    wchar_t path[32];
    UiArtPath(fileId, path);
    const float pos[2] = {0, 0}, size[2] = {(float)artX, (float)artY};
    // Above the frame's text, but not on the caret layer (7), which shows only with key focus.
    constexpr uint32_t ART_LAYER = 8;
    FrameAddArt(frameId, rect, path, FrameArtDims{artX, artY}, pos, size, blend, 18, ART_LAYER, nullptr);
}

// The store's logo: its text at the bottom, a click notifies the parent.
class StoreLogo : public CUiCtl {
public:
    void OnPaint(void* param) override {
        PassOn();
        if (const FramePaintMsg* paint = (const FramePaintMsg*)param)
            AddArt(m_frameId, paint->content, 134737, 512, 128, 1);
    }
    void OnCreate(void*) override {
        uint32_t text = FrameCreate(m_frameId, 0x4300, 0, CtlTextProc, TextEncodeId(33141), nullptr);
        if (FrameIsValid(text)) {
            FrameSetTextStyle(text, 7);
            CtlTextSetColor(text, 0xFFFFFFFF);
            CtlTextSetFormat(text, 64);
            FrameSetMouseFlags(text, 0, 0xFFFFFFFF);
        }
    }
    void OnMouseDown(void* param) override {
        if (param && ((const FrameMouseMsg*)param)->button == 0) {
            FrameNotifyParent(m_frameId, STORELOGO_NOTIFY_CLICKED, 0, 0);
            StorePlayClick();
        }
    }
    void OnSize(void* param) override {
        if (uint32_t text = FrameGetChild(m_frameId, 0)) {
            const FrameSizeMsg* size    = (const FrameSizeMsg*)param;
            FrameRect           margins = {0, 0, size->contentWidth, size->contentHeight};
            StorePlace(text, FRAME_PLACE_BOTTOM | FRAME_PLACE_CENTER, &margins, nullptr);
        }
    }
};

class StoreTopBar : public CUiCtl {
public:
    void OnPaint(void* param) override {
        if (!param)
            return;
        const FrameRect& f = ((const FramePaintMsg*)param)->frame;
        AddArt(m_frameId, FrameRect{0, 0, f.right - f.left, f.top - f.bottom}, 200563, 256, 8, 0);
    }
};

// The notice: a text of its own string.
class StoreWarning : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextProc; }
    static void      GetBase(FrameGetBaseMsg* base) {
        static StaticCoded text;
        *base->baseCreateParam = text.Get(40542);
    }
};

}  // namespace

uint32_t StoreBtnCancelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreButton<0x2000, 24>>(hdr, param, result);
}

uint32_t StoreBtnPurchaseProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreButton<0x4000, 37736>>(hdr, param, result);
}

uint32_t StoreBtnNextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreButton<0x4000, 28>>(hdr, param, result);
}

uint32_t StoreBtnBackProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreButton<0x2000, 27>>(hdr, param, result);
}

uint32_t StoreLogoProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreLogo>(hdr, param, result);
}

uint32_t StoreTopBarProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreTopBar>(hdr, param, result);
}

uint32_t StoreWarningProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreWarning>(hdr, param, result);
}
