// The store's kit of controls: the store button with five looks and a
// pulsing glow, price labels, the edit filter that refuses markup, the
// highlight, hover glow and badge subclasses, the picture that flies into
// the cart, the order totals, the requirement lines of the account pages,
// the click sound and the material loader.
#include "sk/ui/store/StorePrivate.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Math.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "base/rtl/MathSmoothDamp.h"
#include "engine/controls/CtlInstance.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t CLICK_SOUND = 175330;

FrameRect Grown(const FrameRect& r, float left, float bottom, float right, float top) {
    const float grow[4] = {-left, -bottom, right, top};
    float       out[4];
    MathAdd4f(out, &r.left, grow);
    return FrameRect{out[0], out[1], out[2], out[3]};
}

void AddArt(uint32_t frameId, const FrameRect& rect, uint32_t fileId, uint32_t artX, uint32_t artY, float srcX,
            float srcY, float srcW, float srcH, uint32_t blend, uint32_t flags, uint32_t layer,
            HGrModel* model = nullptr) {
    wchar_t path[32];
    UiArtPath(fileId, path);
    const float pos[2] = {srcX, srcY}, size[2] = {srcW, srcH};
    FrameAddArt(frameId, rect, path, FrameArtDims{artX, artY}, pos, size, blend, flags, layer, model);
}

// --- Store button ---------------------------------------------------------------------------

HFrameImageList s_btnLooks[5];
const uint32_t  BTN_LOOK_FILES[5] = {200541, 200542, 200543, 200544, 200547};

uint32_t BtnLook(uint32_t styles) {
    if (styles & 0x1000)
        return 0;
    if (styles & 0x10000)
        return 4;
    if (styles & 0x4000)
        return 2;
    if (styles & 0x2000)
        return 1;
    if (styles & 0x8000)
        return 3;
    return 0;
}

struct StoreBtn {
    uint32_t             m_frameId = 0;
    HGrModel             glowModel = nullptr;
    MathSmoothDamp1State glow      = {0.5f, 0, 0, 0};
    uint32_t             glowOn    = 0;
    uint32_t             selected  = 0;

    ~StoreBtn() { HandleCloseSafe(glowModel); }

    void Setup(const void* caption) {
        uint32_t text = FrameCreate(m_frameId, 0x300, 0, CtlTextProc, caption, nullptr);
        if (FrameIsValid(text)) {
            FrameSetMouseFlags(text, 0, 0xFFFFFFFF);
            if (FrameTestStyles(m_frameId, 0x1000 | 0x10000))
                FrameSetTextStyle(text, 7);
        }
        Recolor();
    }
    void Recolor() {
        uint32_t text = FrameGetChild(m_frameId, 0);
        if (!text)
            return;
        uint32_t color = !FrameIsEnabled(m_frameId) ? 0xff808080 : FrameHasMouseFocus(m_frameId) ? 0xffffffff : 0xffdcdcdc;
        CtlTextSetColor(text, color);
    }
    void Paint(const FramePaintMsg* paint) {
        const uint32_t look = BtnLook(FrameTestStyles(m_frameId, 0x1000 | 0x10000 | 0x4000 | 0x2000 | 0x8000));
        HFrameImageList list = s_btnLooks[look];
        if (!list)
            return;
        const FrameRect& r    = paint->frame;
        float            side = std::fmin(r.right - r.left, r.top - r.bottom);
        FrameRect        square =
            (look == 0 || look == 4) ? FrameRect{r.left, r.bottom, r.left + side, r.bottom + side}
                                     : FrameRect{r.right - side, r.bottom, r.right, r.bottom + side};
        uint32_t index = 0;
        if (!FrameIsEnabled(m_frameId))
            index = 0;
        else if (FrameHasMouseFocus(m_frameId))
            index = 1;
        else if (selected && FrameTestStyles(m_frameId, 0x1000 | 0x10000))
            index = 2;
        FrameAddImage(m_frameId, square, list, index, 0, nullptr);
        if (glowOn) {
            HandleCloseSafe(glowModel);
            glowModel = nullptr;
            FrameAddImage(m_frameId, square, list, 3, 1, &glowModel);
            if (glowModel)
                GrModelSetAlpha(glowModel, (uint8_t)(glow.value * 255));
        }
    }
    void Click() {
        selected = 1;
        FrameNotifyParent(m_frameId, STOREBTN_NOTIFY_CLICKED, 0, 0);
        if (FrameIsValid(m_frameId))
            FrameClearContent(m_frameId);
        StorePlayClick();
    }
    void SetGlow(uint32_t on) {
        if (on == glowOn)
            return;
        glowOn = on;
        if (on) {
            glow.value  = 0;
            glow.target = 1;
            FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER);
        } else {
            FrameUnregisterMsg(m_frameId, FRAME_MSG_RENDER);
            HandleCloseSafe(glowModel);
            glowModel = nullptr;
        }
        FrameClearContent(m_frameId);
    }
    void Render(float elapsed) {
        MathSmoothDamp1(&glow, elapsed);
        if (glow.value > 0.9f && glow.target == 1)
            glow.target = 0;
        else if (glow.value < 0.1f && glow.target == 0)
            glow.target = 1;
        if (glowModel)
            GrModelSetAlpha(glowModel, (uint8_t)(std::fmax(0.0f, std::fmin(1.0f, glow.value)) * 255));
    }
    void Size(const FrameSizeMsg* size) {
        uint32_t text = FrameGetChild(m_frameId, 0);
        if (!text)
            return;
        float     h       = FrameGetFontHeight(m_frameId) / 2;
        FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
        uint32_t  look    = BtnLook(FrameTestStyles(m_frameId, 0x1000 | 0x10000 | 0x4000 | 0x2000 | 0x8000));
        FrameMarginsShrink(h, (look == 0 || look == 4) ? FRAME_EDGE_LEFT : FRAME_EDGE_RIGHT, &margins);
        StorePlace(text, FRAME_PLACE_CENTER, &margins, nullptr);
    }
    bool OnMsg(const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        switch (hdr->msgId) {
        case FRAME_MSG_PAINT: Paint((const FramePaintMsg*)param); break;
        case FRAME_MSG_ENABLE: Recolor(); FrameClearContent(m_frameId); break;
        case FRAME_MSG_MOUSE_FOCUS: Recolor(); FrameClearContent(m_frameId); break;
        case FRAME_MSG_MOUSE_DOWN:
            if (param && ((const FrameMouseMsg*)param)->button == 0)
                Click();
            break;
        case FRAME_MSG_RENDER: Render(param ? *(const float*)param : 0); break;
        case FRAME_MSG_SIZE: Size((const FrameSizeMsg*)param); break;
        case FRAME_MSG_MEASURE: {
            const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
            if (m && m->wanted) {
                FrameSize text = {0, 0};
                if (uint32_t child = FrameGetChild(m_frameId, 0))
                    text = FrameMeasureSize(child, FrameSize{m->width, m->height});
                float f = FrameGetFontHeight(m_frameId);
                *m->wanted = FrameSize{text.width + 2 * f + 32, std::fmax(32.0f, text.height + f / 2)};
            }
            *answer = 0;
            return true;
        }
        case STOREBTN_MSG_CLICK: Click(); *answer = 0; return true;
        case STOREBTN_MSG_GLOW: SetGlow(param ? 1 : 0); *answer = 0; return true;
        case STOREBTN_MSG_SELECTED:
            selected = param ? 1 : 0;
            FrameClearContent(m_frameId);
            *answer = 0;
            return true;
        default: break;
        }
        (void)result;
        return false;
    }
};

// --- Order totals ------------------------------------------------------------------------------

struct StoreTotals {
    uint32_t m_frameId = 0;
    void Setup(const void*) {
        static const uint32_t CAPTIONS[5] = {34893, 34885, 34880, 34883, 34881};
        for (uint32_t i = 0; i < 5; ++i) {
            FrameCreate(m_frameId, 0x8300, i, StorePriceTextProc, nullptr, nullptr);
            FrameCreate(m_frameId, 0x8300, 5 + i, CtlTextProc, TextEncodeId(CAPTIONS[i]), nullptr);
        }
    }
    // Rows top to bottom: {caption, price}.
    static constexpr uint32_t ROWS[5][2] = {{7, 2}, {6, 1}, {5, 0}, {8, 3}, {9, 4}};
    void Set(const StoreAmounts& a) {
        // price 2 <- amounts[0] (always), 3 <- [3], 1 <- [1], 0 <- [2] (each
        // with its caption only above 0), 4 <- [4] (always).
        struct Slot { uint32_t price, caption, amount; bool always; };
        const Slot SLOTS[5] = {{2, 7, 0, true}, {3, 8, 3, false}, {1, 6, 1, false}, {0, 5, 2, false}, {4, 9, 4, true}};
        for (const Slot& s : SLOTS) {
            float            value = a.amounts[s.amount];
            bool             shown = s.always || value > 0;
            StorePriceRecord r     = {};
            r.currency             = a.currency;
            if (a.currency < 4)
                r.price[a.currency] = shown ? value : 0;
            StoreShowChild(m_frameId, s.price, shown);
            StoreShowChild(m_frameId, s.caption, shown);
            if (uint32_t label = FrameGetChild(m_frameId, s.price))
                FrameSendMsg(label, STOREPRICE_MSG_SET, &r, nullptr);
        }
    }
    FrameSize Layout(float width, bool place) {
        float h = FrameGetFontHeight(m_frameId) / 2, priceWidth = 0, y = 0;
        for (const auto& row : ROWS) {
            uint32_t price = FrameGetChild(m_frameId, row[1]);
            if (price && FrameIsShown(price))
                priceWidth = std::fmax(priceWidth, FrameMeasureSize(price, FrameSize{width, 1000}).width);
        }
        FrameSize total = {0, 0};
        float     top   = 0;
        for (const auto& row : ROWS) {
            uint32_t caption = FrameGetChild(m_frameId, row[0]), price = FrameGetChild(m_frameId, row[1]);
            if (!caption || !price || !FrameIsShown(price))
                continue;
            FrameSize c  = FrameMeasureSize(caption, FrameSize{width - priceWidth - h, 1000});
            FrameSize p  = FrameMeasureSize(price, FrameSize{priceWidth, 1000});
            float     rh = std::fmax(c.height, p.height);
            top += (y > 0 ? h : 0);
            if (place) {
                FrameMoveToFromTop(caption, 0, top);
                FrameSetSize(caption, c);
                FrameMoveToFromTop(price, width - p.width, top);
                FrameSetSize(price, p);
            }
            top += rh;
            y = top;
            total.width = std::fmax(total.width, c.width + h + priceWidth);
        }
        total.height = top;
        return total;
    }
    bool OnMsg(const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        case STORETOTALS_MSG_SET:
            if (param)
                Set(*(const StoreAmounts*)param);
            FrameInvalidateSize(m_frameId);
            *answer = 0;
            return true;
        case FRAME_MSG_SIZE: Layout(((const FrameSizeMsg*)param)->contentWidth, true); break;
        case FRAME_MSG_MEASURE: {
            const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
            if (m && m->wanted)
                *m->wanted = Layout(m->width, false);
            *answer = 0;
            return true;
        }
        default: break;
        }
        return false;
    }
};
constexpr uint32_t StoreTotals::ROWS[5][2];

// --- Requirement line -------------------------------------------------------------------------

HFrameImageList s_errorIcons;

struct StoreError {
    uint32_t m_frameId = 0;
    void Setup(const void* textId) {
        CtlImageListImage image = {s_errorIcons, 3};
        FrameCreate(m_frameId, 0x300, 0, CtlImageListProc, &image, nullptr);
        FrameCreate(m_frameId, 0x300, 1, CtlTextProc, TextEncodeId(StoreWordOf(textId)), nullptr);
    }
    FrameSize Layout(float width, bool place) {
        uint32_t  icon = FrameGetChild(m_frameId, 0), text = FrameGetChild(m_frameId, 1);
        float     h    = FrameGetFontHeight(m_frameId) / 2;
        FrameSize i    = {32, 32};
        FrameSize t    = text ? FrameMeasureSize(text, FrameSize{std::fmax(1.0f, width - i.width - h), 1000}) : FrameSize{0, 0};
        float     rh   = std::fmax(i.height, t.height);
        if (place) {
            if (icon)
                FrameMoveToFromTop(icon, 0, 0), FrameSetSize(icon, i);
            if (text)
                FrameMoveToFromTop(text, i.width + h, 0), FrameSetSize(text, t);
        }
        return FrameSize{i.width + t.width + h, rh};
    }
    bool OnMsg(const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        case 70:
            if (uint32_t icon = FrameGetChild(m_frameId, 0))
                CtlImageListSetIndex(icon, param ? 3 : 1);
            *answer = 0;
            return true;
        case FRAME_MSG_SIZE: Layout(((const FrameSizeMsg*)param)->contentWidth, true); break;
        case FRAME_MSG_MEASURE: {
            const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
            if (m && m->wanted)
                *m->wanted = Layout(m->width, false);
            *answer = 0;
            return true;
        }
        default: break;
        }
        return false;
    }
};

// --- Badge -----------------------------------------------------------------------------------

struct StoreBadge {
    uint32_t m_frameId = 0;
    void Setup(const void* which) {
        uint32_t text = FrameCreate(m_frameId, 0x24000, 0, CtlTextProc, TextEncodeId(which ? 80522 : 88096), nullptr);
        if (FrameIsValid(text))
            FrameSendMsg(text, CTLTEXT_MSG_SET_FORMAT, StoreWord(8), nullptr);
    }
    bool OnMsg(const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        case FRAME_MSG_PAINT: {
            const FramePaintMsg* paint = (const FramePaintMsg*)param;
            if (paint && (paint->layers & 1))
                AddArt(m_frameId, paint->frame, 366331, 128, 128, 0, 0, 128, 128, 7, 18, 0);
            break;
        }
        case FRAME_MSG_SIZE: {
            const FrameSizeMsg* size = (const FrameSizeMsg*)param;
            if (uint32_t text = FrameGetChild(m_frameId, 0)) {
                FrameRect margins = {5, 5, size->contentWidth - 5, size->contentHeight - 5};
                StorePlace(text, FRAME_PLACE_CENTER, &margins, nullptr);
            }
            break;
        }
        case FRAME_MSG_MEASURE: {
            const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
            if (m && m->wanted)
                *m->wanted = FrameSize{128, 128};
            *answer = 0;
            return true;
        }
        default: break;
        }
        return false;
    }
};

// --- Flying picture ----------------------------------------------------------------------------

class CStoreFlyingImageCtl : public CUiCtl {
public:
    wchar_t              m_path[32] = {};
    MathSmoothDamp1State m_progress = {0.25f, 0, 1, 0};
    StoreFlyingImage     m_fly      = {};

    void OnCreate(void* record) override {
        if (const StoreFlyingImage* fly = (const StoreFlyingImage*)CreateParam(record))
            m_fly = *fly;
        UiArtPath(m_fly.fileId, m_path);
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER);
        Place(0);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & 1) || !m_fly.fileId)
            return;
        const float pos[2] = {0, 0}, size[2] = {256, 256};
        FrameAddArt(m_frameId, paint->frame, m_path, FrameArtDims{256, 256}, pos, size, 7, 18, 1, nullptr);
    }
    void OnRender(void* record) override {
        MathSmoothDamp1(&m_progress, record ? *(const float*)record : 0);
        float t = m_progress.value;
        Place(t);
        if (t > 0.98f) {
            FrameFade(m_frameId, 1, 0, 0.25f, FRAME_FADE_DESTROY);
            FrameUnregisterMsg(m_frameId, FRAME_MSG_RENDER);
        }
    }
    void Place(float t) {
        const float s0[2] = {m_fly.w0, m_fly.h0}, s1[2] = {m_fly.s, m_fly.s};
        const float p0[2] = {m_fly.x0, m_fly.y0}, p1[2] = {m_fly.x1, m_fly.y1};
        float       size[2], pos[2];
        MathLerp2f(size, s0, s1, t);
        MathLerp2f(pos, p0, p1, t);
        const float pi = 3.14159265f;
        pos[0] += std::cos(2 * pi * t + pi / 2) * m_fly.w0 / 2;
        pos[1] += std::sin(2 * pi * t) * m_fly.h0 / 2;
        FrameSetRect(m_frameId, FramePoint{pos[0], pos[1]}, FrameSize{size[0], size[1]});
    }
};

}  // namespace

// --- Procedures --------------------------------------------------------------------------------

uint32_t StoreBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_INIT:
        for (uint32_t i = 0; i < 5; ++i) {
            if (!s_btnLooks[i])
                s_btnLooks[i] = UiArtImageList(17, 64, 64, 128, 128, BTN_LOOK_FILES[i], 4);
        }
        return 0;
    case FRAME_MSG_CLASS_TERM:
        for (HFrameImageList& list : s_btnLooks) {
            HandleCloseSafe(list);
            list = nullptr;
        }
        return 0;
    default: break;
    }
    return CtlInstanceProc<StoreBtn>(hdr, param, result);
}

uint32_t StoreTotalsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return CtlInstanceProc<StoreTotals>(hdr, param, result);
}

uint32_t StoreErrorProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_INIT:
        if (s_errorIcons)
            ErrAssert("!sm_imageList", __FILE__, __LINE__);
        s_errorIcons = UiArtImageList(17, 32, 32, 64, 64, 157942, 4);
        return 0;
    case FRAME_MSG_CLASS_TERM:
        if (!s_errorIcons)
            ErrAssert("sm_imageList", __FILE__, __LINE__);
        HandleCloseSafe(s_errorIcons);
        s_errorIcons = nullptr;
        return 0;
    default: break;
    }
    return CtlInstanceProc<StoreError>(hdr, param, result);
}

uint32_t StoreBadgeProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return CtlInstanceProc<StoreBadge>(hdr, param, result);
}

uint32_t StoreFlyingImageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreFlyingImageCtl>(hdr, param, result);
}

uint32_t StorePriceTextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: {
        FrameGetBaseMsg* base = (FrameGetBaseMsg*)param;
        *base->baseProc       = CtlTextMlProc;
        *base->baseCreateParam = nullptr;
        return 0;
    }
    case FRAME_MSG_CREATE: {
        uint32_t answer = FrameDefProc(hdr, param, result);
        const StorePriceRecord* record = param ? *(const StorePriceRecord* const*)param : nullptr;
        if (record)
            CtlTextMlSetCodedText(hdr->frameId, StorePriceRecordFormat(*record));
        return answer;
    }
    case STOREPRICE_MSG_SET:
        if (param)
            CtlTextMlSetCodedText(hdr->frameId, StorePriceRecordFormat(*(const StorePriceRecord*)param));
        return 0;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t StoreEditNoMarkupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CHAR && param) {
        wchar_t ch = (wchar_t)(((const FrameKeyMsg*)param)->key & 0xFFFF);
        if (ch == L'<' || ch == L'>')
            return 0;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t StoreFrameHighlightProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        if (paint && (paint->layers & 1) && (paint->layers & 2)) {
            wchar_t path[32];
            UiArtPath(hdr->classFlags & 1 ? 200554 : 200552, path);
            FrameAddArtGridThirds(hdr->frameId, Grown(paint->frame, 13, 26, 11, 16), path, FrameArtDims{128, 128}, 7,
                                  0, 1, nullptr);
        }
        break;
    }
    case FRAME_MSG_QUERY_RECT: {
        uint32_t answer = FrameDefProc(hdr, param, result);
        UiSetInsets(result, 5, 5, 5, 5);
        return answer;
    }
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t StoreHoverGlowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        if (paint && (paint->layers & 0x20) && FrameHasMouseFocus(hdr->frameId)) {
            wchar_t path[32];
            UiArtPath(296963, path);
            FrameAddArtGridThirds(hdr->frameId, Grown(paint->frame, 4, 4, 4, 4), path, FrameArtDims{32, 32}, 14, 26,
                                  5, nullptr);
        }
        break;
    }
    case FRAME_MSG_MOUSE_FOCUS: FrameClearContent(hdr->frameId); break;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

// --- Helpers ------------------------------------------------------------------------------------

void StorePlayClick() {
    wchar_t path[32];
    UiArtPath(CLICK_SOUND, path);
    SndPlay(path, 0x2042);
}

const wchar_t* StorePriceFormat(uint32_t currency, float value) {
    char    narrow[128];
    wchar_t number[128];
    snprintf(narrow, sizeof(narrow), "%.2f", (double)value);
    uint32_t i = 0;
    for (; narrow[i] && i + 1 < 128; ++i)
        number[i] = (currency == 2 && narrow[i] == '.') ? L',' : (wchar_t)(unsigned char)narrow[i];
    number[i] = 0;
    uint32_t text = currency == 2 ? 34889 : currency == 3 ? 34891 : 33142;
    return TextEncode(text, {TextParam(TEXT_PARAM_STR1, number)});
}

const wchar_t* StorePriceRecordFormat(const StorePriceRecord& record) {
    const uint32_t currency = record.currency;
    if (currency >= 1 && currency <= 3) {
        const wchar_t* price = StorePriceFormat(currency, record.price[currency]);
        if (record.regular > 0)
            return TextEncode(78936, {TextParam(TEXT_PARAM_CODED1, StorePriceFormat(currency, record.regular)),
                                      TextParam(TEXT_PARAM_CODED1 + 1, price)});
        return price;
    }
    // Currency 0: the price in currency 2, then in currency 3.
    char    narrow[128];
    wchar_t number[128];
    snprintf(narrow, sizeof(narrow), "%.2f", (double)record.price[3]);
    uint32_t i = 0;
    for (; narrow[i] && i + 1 < 128; ++i)
        number[i] = (wchar_t)(unsigned char)narrow[i];
    number[i] = 0;
    const wchar_t* text = TextEncodeAppendId(StorePriceFormat(2, record.price[2]), 2);
    return TextAppendCoded(text, TextEncode(34891, {TextParam(TEXT_PARAM_STR1, number)}));
}

HGrMaterial StoreMaterialFromFile(uint32_t fileId, bool grey) {
    wchar_t path[32];
    UiArtPath(fileId, path);
    HGrTexture texture = GrTextureLoad(path, grey ? 112 : 48);
    if (!texture)
        return nullptr;
    if (grey)
        GrTextureAdjustColor(texture, 0, 1, 0, 0.3f, 0.8f);
    const uint32_t texOp = 7, layerFlags = 18;
    HGrMaterial material = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, 992, 0);
    HandleClose(texture);
    return material;
}

void StoreSetPicture(uint32_t picture, uint32_t fileId, float width, float height, float u, float v) {
    if (!picture)
        return;
    HGrMaterial material = StoreMaterialFromFile(fileId, false);
    if (!material)
        return;
    CtlImgImage image = {material, {u, v}, {0, 0}, {width, height}};
    CtlImgSetImage(picture, image);
    HandleClose(material);
}

uint32_t StoreSecretEditStyles(uint32_t styles) { return styles | CTLEDIT_STYLE_SECRET; }

uint32_t StoreCreateLabelEdit(uint32_t parent, uint32_t code, uint32_t editStyles, uint32_t labelText,
                              uint32_t limit, uint32_t frameStyles) {
    UiCtlLabelEditParam p = {StoreSecretEditStyles(editStyles), TextEncodeId(labelText)};
    uint32_t            edit = FrameCreate(parent, frameStyles, code, UiCtlLabelEditProc, &p, nullptr);
    if (!FrameIsValid(edit))
        return 0;
    if (uint32_t field = FrameGetChild(edit, 0))
        FrameSubclass(field, StoreEditNoMarkupProc, 0);
    CtlEditSetMaxChars(edit, limit + 1);
    return edit;
}

void StoreGetEditText(uint32_t parent, uint32_t code, wchar_t* buffer, uint32_t chars) {
    if (!chars)
        return;
    buffer[0] = 0;
    if (uint32_t edit = FrameGetChild(parent, code))
        CtlEditGetText(edit, chars, buffer);
    buffer[chars - 1] = 0;
}

void StoreClearEdit(uint32_t parent, uint32_t code) {
    if (uint32_t edit = FrameGetChild(parent, code))
        CtlEditSetText(edit, L"");
}

void StoreShowChild(uint32_t parent, uint32_t code, bool show) {
    if (uint32_t child = FrameGetChild(parent, code))
        FrameShow(child, show ? 1 : 0);
}

void StorePlace(uint32_t child, uint32_t flags, FrameRect* margins, FrameMarginsParams* params) {
    if (!child || margins->right < margins->left || margins->top < margins->bottom)
        return;
    FramePlaceInMargins(child, flags, margins, params);
}

float StoreStackChildren(uint32_t frame, float width, bool place, std::initializer_list<uint32_t> rows) {
    const float u   = FrameGetFontHeight(frame) / 2;
    float       top = u;
    for (uint32_t code : rows) {
        uint32_t child = FrameGetChild(frame, code);
        if (!child || !FrameIsShown(child))
            continue;
        FrameSize s = FrameMeasureSize(child, FrameSize{std::fmax(1.0f, width - 2 * u), 1000});
        if (s.height < 1)
            s.height = FrameGetFontHeight(frame) + u;
        if (place) {
            FrameMoveToFromTop(child, u, top);
            FrameSetSize(child, FrameSize{std::fmax(1.0f, width - 2 * u), s.height});
        }
        top += s.height + u;
    }
    return top;
}
