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
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t CLICK_SOUND = 175330;

// The sides are added as four consecutive floats starting at r.left, so this relies on FrameRect
// holding left, bottom, right, top in that order. Left and bottom are negated because growing
// moves them down: {10, 10, 50, 50} grown by 4 on each side gives {6, 6, 54, 54}.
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

// Maps the style bits to an index into s_btnLooks. The order of the tests is the precedence when
// several bits are set: 0x1000 | 0x2000 gives look 0, and 0x4000 | 0x2000 gives look 2. With none
// of the bits set the result is look 0 as well.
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

// A button made of one picture at an end and a text child with code 0. Style bits pick the look,
// while enable state, mouse focus and the selected field pick the image inside that look. State
// changes don't draw; they clear the frame's content so that Paint builds it again.
class StoreBtn : public CUiCtl {
public:
    // The image lists are shared by all store buttons. Slots that are already filled are kept, so
    // a second call loads nothing twice.
    static void ClassInit() {
        for (uint32_t i = 0; i < 5; ++i) {
            if (!s_btnLooks[i])
                s_btnLooks[i] = UiArtImageList(17, 64, 64, 128, 128, BTN_LOOK_FILES[i], 4);
        }
    }
    // Nulling each slot after the close lets Paint skip drawing and lets a later ClassInit load
    // the list again.
    static void ClassTerm() {
        for (HFrameImageList& list : s_btnLooks) {
            HandleCloseSafe(list);
            list = nullptr;
        }
    }

    ~StoreBtn() override { HandleCloseSafe(glowModel); }

    // The create parameter goes straight to the text child as its own. The child's code 0 is what
    // Recolor, Size and OnMeasure use to find it again.
    void OnCreate(void* record) override {
        uint32_t text = FrameCreate(m_frameId, 0x300, 0, CtlTextProc, CreateParam(record), nullptr);
        if (FrameIsValid(text)) {
            FrameSetMouseFlags(text, 0, 0xFFFFFFFF);
            if (FrameTestStyles(m_frameId, 0x1000 | 0x10000))
                FrameSetTextStyle(text, 7);
        }
        // Sets the starting colour; from here on only enable and mouse focus messages change it.
        Recolor();
    }
    void OnPaint(void* record) override { Paint((const FramePaintMsg*)record); }
    void OnEnable(void*) override {
        Recolor();
        FrameClearContent(m_frameId);
    }
    void OnMouseFocus(void*) override {
        Recolor();
        FrameClearContent(m_frameId);
    }
    // Only button 0 counts as a click; other buttons are ignored.
    void OnMouseDown(void* record) override {
        if (record && ((const FrameMouseMsg*)record)->button == 0)
            Click();
    }
    void OnRender(void* record) override { Render(record ? *(const float*)record : 0); }
    void OnSize(void* record) override { Size((const FrameSizeMsg*)record); }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted) {
            FrameSize text = {0, 0};
            if (uint32_t child = FrameGetChild(m_frameId, 0))
                text = FrameMeasureSize(child, FrameSize{m->width, m->height});
            // Leaves room beside the text for the picture and never goes below 32 in height. With
            // a font height of 16 and a text of 100 by 16 the answer is 164 by 32, as 16 + 8 is
            // under the minimum.
            float f = FrameGetFontHeight(m_frameId);
            *m->wanted = FrameSize{text.width + 2 * f + 32, std::fmax(32.0f, text.height + f / 2)};
        }
        Answer(0);
    }
    // Returns true only for the three messages handled here, with the answer set to 0.
    // STOREBTN_MSG_CLICK runs the same path as a mouse press, so the parent is notified and the
    // sound plays; STOREBTN_MSG_SELECTED changes the state silently.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        StoreBtn* self = static_cast<StoreBtn*>(ctl);
        switch (hdr->msgId) {
        case STOREBTN_MSG_CLICK: self->Click(); break;
        case STOREBTN_MSG_GLOW: self->SetGlow(param ? 1 : 0); break;
        case STOREBTN_MSG_SELECTED:
            self->selected = param ? 1 : 0;
            FrameClearContent(self->m_frameId);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    void Recolor() {
        uint32_t text = FrameGetChild(m_frameId, 0);
        if (!text)
            return;
        // Disabled wins over mouse focus, so a disabled button under the mouse stays grey.
        uint32_t color = !FrameIsEnabled(m_frameId) ? 0xff808080 : FrameHasMouseFocus(m_frameId) ? 0xffffffff : 0xffdcdcdc;
        CtlTextSetColor(text, color);
    }
    void Paint(const FramePaintMsg* paint) {
        // The mask must name every bit BtnLook tests, here and in Size, or the picture and the
        // text margin would disagree about the look.
        const uint32_t look = BtnLook(FrameTestStyles(m_frameId, 0x1000 | 0x10000 | 0x4000 | 0x2000 | 0x8000));
        HFrameImageList list = s_btnLooks[look];
        if (!list)
            return;
        const FrameRect& r    = paint->frame;
        float            side = std::fmin(r.right - r.left, r.top - r.bottom);
        // The picture is a square as wide as the shorter side, at the left for looks 0 and 4 and
        // at the right for the others. A 164 by 32 button of look 0 gets a 32 by 32 square
        // starting at r.left.
        FrameRect        square =
            (look == 0 || look == 4) ? FrameRect{r.left, r.bottom, r.left + side, r.bottom + side}
                                     : FrameRect{r.right - side, r.bottom, r.right, r.bottom + side};
        // Images in a list: 0 idle or disabled, 1 under the mouse, 2 selected, 3 the glow.
        // Selected shows only with style 0x1000 or 0x10000, and only while the mouse is elsewhere.
        uint32_t index = 0;
        if (!FrameIsEnabled(m_frameId))
            index = 0;
        else if (FrameHasMouseFocus(m_frameId))
            index = 1;
        else if (selected && FrameTestStyles(m_frameId, 0x1000 | 0x10000))
            index = 2;
        FrameAddImage(m_frameId, square, list, index, 0, nullptr);
        if (glowOn) {
            // Each paint makes a new glow model, so the handle from the last one is closed first.
            // The new handle is kept so that Render can change the alpha on every tick without a
            // repaint.
            HandleCloseSafe(glowModel);
            glowModel = nullptr;
            FrameAddImage(m_frameId, square, list, 3, 1, &glowModel);
            if (glowModel)
                GrModelSetAlpha(glowModel, (uint8_t)(glow.value * 255));
        }
    }
    void Click() {
        // Set before the parent hears of the click, so a parent that answers with
        // STOREBTN_MSG_SELECTED and null has the last word.
        selected = 1;
        FrameNotifyParent(m_frameId, STOREBTN_NOTIFY_CLICKED, 0, 0);
        if (FrameIsValid(m_frameId))
            FrameClearContent(m_frameId);
        StorePlayClick();
    }
    void SetGlow(uint32_t on) {
        // Turning on a glow that is already on must not restart the pulse from 0, so an unchanged
        // state does nothing.
        if (on == glowOn)
            return;
        glowOn = on;
        if (on) {
            glow.value  = 0;
            glow.target = 1;
            // Render messages are taken only while the glow is on; an idle button costs nothing
            // per tick.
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
        // The target swaps shortly before the value arrives, which keeps the pulse moving: at 0.91
        // on the way up the target becomes 0, and at 0.09 on the way down it becomes 1 again.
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
        // Takes half a font height off the side where Paint puts the picture, so the centred text
        // shifts away from it.
        FrameMarginsShrink(h, (look == 0 || look == 4) ? FRAME_EDGE_LEFT : FRAME_EDGE_RIGHT, &margins);
        StorePlace(text, FRAME_PLACE_CENTER, &margins, nullptr);
    }
    // Owned handle of the glow image from the latest paint, or null when none is drawn. Paint,
    // SetGlow and the destructor close it.
    HGrModel             glowModel = nullptr;
    MathSmoothDamp1State glow      = {0.5f, 0, 0, 0};
    uint32_t             glowOn    = 0;
    uint32_t             selected  = 0;
};

// --- Order totals ------------------------------------------------------------------------------

class StoreTotals : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        static const uint32_t CAPTIONS[5] = {34893, 34885, 34880, 34883, 34881};
        // Codes 0 to 4 are the prices and 5 to 9 the captions, so price n belongs to caption 5 +
        // n. ROWS and the slots in Set are written against this numbering.
        for (uint32_t i = 0; i < 5; ++i) {
            FrameCreate(m_frameId, 0x8300, i, StorePriceTextProc, nullptr, nullptr);
            FrameCreate(m_frameId, 0x8300, 5 + i, CtlTextProc, TextEncodeId(CAPTIONS[i]), nullptr);
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != STORETOTALS_MSG_SET)
            return false;
        StoreTotals* self = static_cast<StoreTotals*>(ctl);
        if (param)
            self->Set(*(const StoreAmounts*)param);
        // Set may have shown or hidden rows, which changes the height the control wants.
        FrameInvalidateSize(self->m_frameId);
        *answer = 0;
        return true;
    }

private:
    // A non-null wanted asks for a size only and moves nothing; null means the children are to be
    // placed. Both go through Layout, so the measured size and the placement agree.
    void Arrange(float width, float, FrameSize* wanted) override {
        if (wanted)
            *wanted = Layout(width, false);
        else
            Layout(width, true);
    }
    // Rows top to bottom: {caption, price}.
    static constexpr uint32_t ROWS[5][2] = {{7, 2}, {6, 1}, {5, 0}, {8, 3}, {9, 4}};
    void Set(const StoreAmounts& a) {
        // price 2 <- amounts[0] (always), 3 <- [3], 1 <- [1], 0 <- [2] (each
        // with its caption only above 0), 4 <- [4] (always).
        struct Slot { uint32_t price, caption, amount; bool always; };
        // Together with ROWS this puts the amounts on screen in index order, top to bottom. For
        // amounts {10, 0, 2, 0, 12} prices 2, 0 and 4 show 10, 2 and 12, and the rows of prices 1
        // and 3 are hidden.
        const Slot SLOTS[5] = {{2, 7, 0, true}, {3, 8, 3, false}, {1, 6, 1, false}, {0, 5, 2, false}, {4, 9, 4, true}};
        for (const Slot& s : SLOTS) {
            float            value = a.amounts[s.amount];
            bool             shown = s.always || value > 0;
            StorePriceRecord r     = {};
            r.currency             = a.currency;
            // Keeps the index inside the price array; a currency of 4 or more leaves all prices at
            // 0.
            if (a.currency < 4)
                r.price[a.currency] = shown ? value : 0;
            // Price and caption are shown or hidden as a pair, because Layout looks only at the
            // price to decide whether a row exists.
            StoreShowChild(m_frameId, s.price, shown);
            StoreShowChild(m_frameId, s.caption, shown);
            if (uint32_t label = FrameGetChild(m_frameId, s.price))
                FrameSendMsg(label, STOREPRICE_MSG_SET, &r, nullptr);
        }
    }
    // Needs two passes: the first finds the widest shown price, the second gives captions the
    // width that remains and stacks the rows. Captions start at the left edge and prices end at
    // the right one. Hidden rows take neither height nor gap.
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
            // The gap goes before every row but the first. With a font height of 16 and two rows
            // of height 20 the tops are 0 and 28, and the total is 48.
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
};
// Before C++17 a static constexpr member needs this definition outside the class, since the loops
// in Layout bind references to its rows.
constexpr uint32_t StoreTotals::ROWS[5][2];

// --- Requirement line -------------------------------------------------------------------------

HFrameImageList s_errorIcons;

// A line with an icon as child 0 and its text as child 1. All lines share one image list, which
// must exist before the first line is created because OnCreate passes it to the icon.
class StoreError : public CUiCtlArranged {
public:
    static void ClassInit() {
        // Stricter than the button's lists: ClassInit and ClassTerm must strictly alternate, and
        // both assert when they don't.
        if (s_errorIcons)
            ErrAssert("!sm_imageList", __FILE__, __LINE__);
        s_errorIcons = UiArtImageList(17, 32, 32, 64, 64, 157942, 4);
    }
    static void ClassTerm() {
        if (!s_errorIcons)
            ErrAssert("sm_imageList", __FILE__, __LINE__);
        HandleCloseSafe(s_errorIcons);
        s_errorIcons = nullptr;
    }

    void OnCreate(void* record) override {
        // Starts on image 3, the one message 70 uses for a met requirement, so a new line reads as
        // met until it is told otherwise.
        CtlImageListImage image = {s_errorIcons, 3};
        FrameCreate(m_frameId, 0x300, 0, CtlImageListProc, &image, nullptr);
        FrameCreate(m_frameId, 0x300, 1, CtlTextProc, TextEncodeId(StoreWordOf(CreateParam(record))), nullptr);
    }
    // Message 70: the line's icon shows the requirement met (non-null) or not.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != 70)
            return false;
        if (uint32_t icon = FrameGetChild(ctl->m_frameId, 0))
            CtlImageListSetIndex(icon, param ? 3 : 1);
        *answer = 0;
        return true;
    }

private:
    void Arrange(float width, float, FrameSize* wanted) override {
        if (wanted)
            *wanted = Layout(width, false);
        else
            Layout(width, true);
    }
    FrameSize Layout(float width, bool place) {
        uint32_t  icon = FrameGetChild(m_frameId, 0), text = FrameGetChild(m_frameId, 1);
        float     h    = FrameGetFontHeight(m_frameId) / 2;
        FrameSize i    = {32, 32};
        // The text gets what the icon and the gap leave, but at least 1, so a very narrow line
        // doesn't ask for a negative width. At width 200 and font height 16 that is 200 - 32 - 8 =
        // 160.
        FrameSize t    = text ? FrameMeasureSize(text, FrameSize{std::fmax(1.0f, width - i.width - h), 1000}) : FrameSize{0, 0};
        // The icon sets a minimum height of 32; only a taller text makes the line grow.
        float     rh   = std::fmax(i.height, t.height);
        if (place) {
            if (icon)
                FrameMoveToFromTop(icon, 0, 0), FrameSetSize(icon, i);
            if (text)
                FrameMoveToFromTop(text, i.width + h, 0), FrameSetSize(text, t);
        }
        return FrameSize{i.width + t.width + h, rh};
    }
};

// --- Badge -----------------------------------------------------------------------------------

class StoreBadge : public CUiCtl {
public:
    void OnCreate(void* record) override {
        // The create parameter is only a switch between two texts: non-null picks 80522, null
        // picks 88096.
        uint32_t text = FrameCreate(m_frameId, 0x24000, 0, CtlTextProc,
                                    TextEncodeId(CreateParam(record) ? 80522 : 88096), nullptr);
        if (FrameIsValid(text))
            FrameSendMsg(text, CTLTEXT_MSG_SET_FORMAT, StoreWord(8), nullptr);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & 1))
            AddArt(m_frameId, paint->frame, 366331, 128, 128, 0, 0, 128, 128, 7, 18, 0);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (uint32_t text = FrameGetChild(m_frameId, 0)) {
            // Keeps the text 5 units off each edge, which leaves 118 by 118 at the measured size
            // of 128.
            FrameRect margins = {5, 5, size->contentWidth - 5, size->contentHeight - 5};
            StorePlace(text, FRAME_PLACE_CENTER, &margins, nullptr);
        }
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = FrameSize{128, 128};
        Answer(0);
    }
};

// --- Flying picture ----------------------------------------------------------------------------

class CStoreFlyingImageCtl : public CUiCtl {
public:
    wchar_t              m_path[32] = {};
    // Runs from 0 at the start of the flight towards 1 at its end; Place turns it into a size and
    // a position.
    MathSmoothDamp1State m_progress = {0.25f, 0, 1, 0};
    StoreFlyingImage     m_fly      = {};

    void OnCreate(void* record) override {
        // The record is copied, because the flight goes on long after the create message. Without
        // a record m_fly stays zeroed, and OnPaint draws nothing for file 0.
        if (const StoreFlyingImage* fly = (const StoreFlyingImage*)CreateParam(record))
            m_fly = *fly;
        UiArtPath(m_fly.fileId, m_path);
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER);
        // Puts the frame at its starting rectangle before the first render tick.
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
        // A smoothed value creeps up on its target, so 0.98 counts as arrived. The fade then
        // destroys the frame, and unregistering the render message keeps this branch from starting
        // a second fade.
        if (t > 0.98f) {
            FrameFade(m_frameId, 1, 0, 0.25f, FRAME_FADE_DESTROY);
            FrameUnregisterMsg(m_frameId, FRAME_MSG_RENDER);
        }
    }
    // Interpolates from w0 by h0 at (x0, y0) to a square of side s at (x1, y1), with one full loop
    // added to the straight path.
    void Place(float t) {
        const float s0[2] = {m_fly.w0, m_fly.h0}, s1[2] = {m_fly.s, m_fly.s};
        const float p0[2] = {m_fly.x0, m_fly.y0}, p1[2] = {m_fly.x1, m_fly.y1};
        float       size[2], pos[2];
        MathLerp2f(size, s0, s1, t);
        MathLerp2f(pos, p0, p1, t);
        // The loop's offset is zero at t = 0, 0.5 and 1, so start and end are exact. At t = 0.25
        // it is -w0 / 2 across and +h0 / 2 up or down the y axis, and at 0.75 the reverse.
        pos[0] += std::cos(2 * MATH_PI * t + MATH_PI / 2) * m_fly.w0 / 2;
        pos[1] += std::sin(2 * MATH_PI * t) * m_fly.h0 / 2;
        FrameSetRect(m_frameId, FramePoint{pos[0], pos[1]}, FrameSize{size[0], size[1]});
    }
};

// --- Price label, edit filter, highlight and hover glow ---------------------------------------

// A multi-line text that shows a price record: the one it was made with and
// each one STOREPRICE_MSG_SET brings.
class StorePriceText : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextMlProc; }
    // The create parameter here is a price record, so the base text control is given null instead
    // and OnCreate sets the text afterwards.
    static void      GetBase(FrameGetBaseMsg* base) { *base->baseCreateParam = nullptr; }

    void OnCreate(void* record) override {
        if (const StorePriceRecord* price = (const StorePriceRecord*)CreateParam(record))
            CtlTextMlSetCodedText(m_frameId, StorePriceRecordFormat(*price));
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != STOREPRICE_MSG_SET)
            return false;
        // A null parameter keeps the price now shown, yet the message still counts as handled.
        if (param)
            CtlTextMlSetCodedText(ctl->m_frameId, StorePriceRecordFormat(*(const StorePriceRecord*)param));
        *answer = 0;
        return true;
    }
};

// An edit field's subclass that drops the characters of markup.
class StoreEditNoMarkup : public CUiCtl {
public:
    void OnChar(void* record) override {
        // A missing record yields character 0, which passes. Answering ends the message for the
        // two markup characters; all others go unanswered here.
        wchar_t ch = record ? (wchar_t)(((const FrameKeyMsg*)record)->key & 0xFFFF) : 0;
        if (ch == L'<' || ch == L'>')
            Answer(0);
    }
};

// A frame's subclass that draws the store's highlight border around it (the
// gold one with class flag 1) and keeps 5 units of inset inside it.
class StoreFrameHighlight : public CUiCtl {
public:
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & 1) && (paint->layers & 2)) {
            wchar_t path[32];
            UiArtPath(Msg().classFlags & 1 ? 200554 : 200552, path);
            // The border lies outside the frame by a different amount on each side: a frame of
            // {100, 100, 200, 200} is drawn at {87, 74, 211, 216}.
            FrameAddArtGridThirds(m_frameId, Grown(paint->frame, 13, 26, 11, 16), path, FrameArtDims{128, 128}, 7,
                                  0, 1, nullptr);
        }
    }
    void OnQueryRect(float* insets) override {
        // Has to come before the insets are set, so that the 5s are written over whatever the base
        // answered.
        PassOn();
        UiSetInsets(insets, 5, 5, 5, 5);
    }
};

// A frame's subclass that glows while the mouse is on it.
class StoreHoverGlow : public CUiCtl {
public:
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & 0x20) && FrameHasMouseFocus(m_frameId)) {
            wchar_t path[32];
            UiArtPath(296963, path);
            FrameAddArtGridThirds(m_frameId, Grown(paint->frame, 4, 4, 4, 4), path, FrameArtDims{32, 32}, 14, 26,
                                  5, nullptr);
        }
    }
    // Runs on gaining and on losing the focus; the repaint then adds or leaves out the glow
    // according to the focus at that moment.
    void OnMouseFocus(void*) override { FrameClearContent(m_frameId); }
};

}  // namespace

// --- Procedures --------------------------------------------------------------------------------

uint32_t StoreBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // The control classes are local to this source, so these procedures are how other code gets at
    // them, as the value passed to FrameCreate or FrameSubclass. Each one only names its class to
    // the shared template.
    return UiCtlInstanceProc<StoreBtn>(hdr, param, result);
}

uint32_t StoreTotalsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreTotals>(hdr, param, result);
}

uint32_t StoreErrorProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreError>(hdr, param, result);
}

uint32_t StoreBadgeProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreBadge>(hdr, param, result);
}

uint32_t StoreFlyingImageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreFlyingImageCtl>(hdr, param, result);
}

uint32_t StorePriceTextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StorePriceText>(hdr, param, result);
}

uint32_t StoreEditNoMarkupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreEditNoMarkup>(hdr, param, result);
}

uint32_t StoreFrameHighlightProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreFrameHighlight>(hdr, param, result);
}

uint32_t StoreHoverGlowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreHoverGlow>(hdr, param, result);
}

// --- Helpers ------------------------------------------------------------------------------------

void StorePlayClick() {
    wchar_t path[32];
    UiArtPath(CLICK_SOUND, path);
    SndPlay(path, 0x2042);
}

// Formats with two decimals and wraps the number in the currency's text. 1234.5 becomes "1234,50"
// for currency 2 and "1234.50" for the others.
const wchar_t* StorePriceFormat(uint32_t currency, float value) {
    char    narrow[128];
    wchar_t number[128];
    snprintf(narrow, sizeof(narrow), "%.2f", (double)value);
    uint32_t i = 0;
    // Stops one short of the array so that the terminator below has a place.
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
        // With a regular price above 0 both prices go into text 78936, the regular one first. For
        // a regular price of 10 and a price of 7.5 in currency 1 the numbers are "10.00" and
        // "7.50".
        if (record.regular > 0)
            return TextEncode(78936, {TextParam(TEXT_PARAM_CODED1, StorePriceFormat(currency, record.regular)),
                                      TextParam(TEXT_PARAM_CODED1 + 1, price)});
        return price;
    }
    // Currency 0: the price in currency 2, then in currency 3.
    char    narrow[128];
    wchar_t number[128];
    // Currencies above 3 also end up here. With price[2] = 9.99 and price[3] = 8.49 the result
    // holds "9,99" followed by "8.49".
    snprintf(narrow, sizeof(narrow), "%.2f", (double)record.price[3]);
    uint32_t i = 0;
    for (; narrow[i] && i + 1 < 128; ++i)
        number[i] = (wchar_t)(unsigned char)narrow[i];
    number[i] = 0;
    const wchar_t* text = TextEncodeAppendId(StorePriceFormat(2, record.price[2]), 2);
    return TextAppendCoded(text, TextEncode(34891, {TextParam(TEXT_PARAM_STR1, number)}));
}

// Returns a material the caller owns and must close, or null when the texture can't be loaded.
HGrMaterial StoreMaterialFromFile(uint32_t fileId, bool grey) {
    wchar_t path[32];
    UiArtPath(fileId, path);
    HGrTexture texture = GrTextureLoad(path, grey ? 112 : 48);
    if (!texture)
        return nullptr;
    // The grey variant loads its texture with other flags and adjusts the colour before the
    // material is built on it.
    if (grey)
        GrTextureAdjustColor(texture, 0, 1, 0, 0.3f, 0.8f);
    const uint32_t texOp = 7, layerFlags = 18;
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    // Only this function's handle to the texture is given up; the returned material goes on using
    // the texture.
    HandleClose(texture);
    return material;
}

// Does nothing without a picture control, and keeps the picture already shown when the new file
// fails to load.
void StoreSetPicture(uint32_t picture, uint32_t fileId, float width, float height, float u, float v) {
    if (!picture)
        return;
    HGrMaterial material = StoreMaterialFromFile(fileId, false);
    if (!material)
        return;
    CtlImgImage image = {material, {u, v}, {0, 0}, {width, height}};
    CtlImgSetImage(picture, image);
    // Closes the handle that StoreMaterialFromFile handed over; the control has been given the
    // image by then.
    HandleClose(material);
}

uint32_t StoreSecretEditStyles(uint32_t styles) { return styles | CTLEDIT_STYLE_SECRET; }

uint32_t StoreCreateLabelEdit(uint32_t parent, uint32_t code, uint32_t editStyles, uint32_t labelText,
                              uint32_t limit, uint32_t frameStyles) {
    // CTLEDIT_STYLE_SECRET is added for every field made here, whatever editStyles holds.
    UiCtlLabelEditParam p = {StoreSecretEditStyles(editStyles), TextEncodeId(labelText)};
    uint32_t            edit = FrameCreate(parent, frameStyles, code, UiCtlLabelEditProc, &p, nullptr);
    if (!FrameIsValid(edit))
        return 0;
    // The filter belongs on the inner field, child 0 of the label edit, because that is the frame
    // that receives the typed characters.
    if (uint32_t field = FrameGetChild(edit, 0))
        FrameSubclass(field, StoreEditNoMarkupProc, 0);
    CtlEditSetMaxChars(edit, limit + 1);
    return edit;
}

// The buffer always ends up terminated, and it is empty when the child doesn't exist. chars counts
// the terminator, so 17 leaves room for 16 characters; with 0 the buffer isn't touched at all.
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

// Inverted margins, as in a frame too small for its insets, leave the child where it is. Empty
// margins with equal sides are still passed on. margins must not be null, while params may be.
void StorePlace(uint32_t child, uint32_t flags, FrameRect* margins, FrameMarginsParams* params) {
    if (!child || margins->right < margins->left || margins->top < margins->bottom)
        return;
    FramePlaceInMargins(child, flags, margins, params);
}

// Stacks the listed children from the top in list order and returns the height used, including
// half a font height above, between and below them. Call it with place false to measure and true
// to move. At font height 16 two children of height 20 land at 8 and 36, and the result is 64.
float StoreStackChildren(uint32_t frame, float width, bool place, std::initializer_list<uint32_t> rows) {
    const float u   = FrameGetFontHeight(frame) / 2;
    float       top = u;
    for (uint32_t code : rows) {
        uint32_t child = FrameGetChild(frame, code);
        if (!child || !FrameIsShown(child))
            continue;
        FrameSize s = FrameMeasureSize(child, FrameSize{std::fmax(1.0f, width - 2 * u), 1000});
        // A child that measures as empty still gets a row of one font height plus the gap unit, 24
        // at font height 16.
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
