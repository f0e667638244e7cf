// The catalogue page (two detail pages sliding past each other beside the
// category panel, and the picture that flies into the cart) and the
// promotion poster laid over the start page.
#include "sk/ui/store/StorePrivate.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "base/rtl/MathSmoothDamp.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/store/StoreShopCart.h"

#include <cmath>

namespace {

// Rows that SetPage tries for page 0, in order of preference; OPENING_ROWS_1 does the same for
// page 1. The first row the cart reports as offered is opened, so if 17 is not offered and 66 is,
// page 0 opens on 66. Reordering the list changes which item greets the player.
const uint32_t OPENING_ROWS_0[] = {17, 66, 14, 65, 7, 8, 9, 10, 11, 12, 64, 31, 32, 33, 34, 35, 36, 0, 1, 2, 3, 4, 5, 67, 63};
const uint32_t OPENING_ROWS_1[] = {90, 91, 92, 87, 88, 89, 83, 86, 84, 80, 85, 81, 82, 76, 74, 75, 79, 77, 78, 73, 71,
                                   72, 70, 68, 69, 61, 58, 59, 60, 62, 56, 49, 54, 55, 37, 38, 39, 40, 41, 42, 19};

// Two detail views take turns. ShowRow sends the row to the view that is out of sight, makes it
// the front one and sends the other away; SetPage picks the row to open with. Both only set
// targets and start fades: the positions change in OnRender, which advances the dampers and places
// the panel and the views.
class CStoreCatalogFrame : public CUiCtl {
public:
    // The page codes must stay 1 and 2, because ShowRow and OnRender use code - 1 as the index
    // into m_slide.
    enum : uint32_t { CHILD_PANEL = 0, CHILD_PAGE1 = 1, CHILD_PAGE2 = 2, CHILD_FLYING = 3 };
    // Code of the front view. Starting at 2 makes the first ShowRow bring in view 1.
    uint32_t             m_visible = 2;
    // The starting -1 matches neither list page nor page 2, so the first SetPage is not mistaken
    // for a repeat.
    uint32_t             m_page    = (uint32_t)-1;
    // Slides of view 1 and view 2: at 0 a view stands one full frame width to the right of its
    // place, at 1 it is in place.
    MathSmoothDamp1State m_slide[2] = {{0.25f, 0, 0, 0}, {0.25f, 0, 0, 0}};
    // Row on the front view, or -1 for none. It is kept while the panel is hidden, so a return to
    // the same row counts as no change in ShowRow.
    uint32_t             m_shown   = (uint32_t)-1;
    // Slide of the category panel: 0 is out past the left edge, 1 is shown.
    MathSmoothDamp1State m_panel   = {0.125f, 0, 0, 0};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // The details page inside detail view 1 or 2.
    uint32_t Details(uint32_t code) const {
        uint32_t view = Child(code);
        return view ? CtlViewGetPage(view) : 0;
    }

    void OnCreate(void* record) override {
        const void* param = CreateParam(record);
        uint32_t    panel = FrameCreate(m_frameId, 0x300, CHILD_PANEL, StoreCategoryPageProc, param, nullptr);
        if (FrameIsValid(panel))
            FrameSubclass(panel, StoreFrameHighlightProc, 0);
        for (uint32_t code : {CHILD_PAGE1, CHILD_PAGE2}) {
            CtlViewChild details = {0x300, StoreDetailsProc, param};
            uint32_t     view    = FrameCreate(m_frameId, 0x20300, code, UiCtlViewProc, &details, nullptr);
            if (FrameIsValid(view)) {
                FrameSubclass(view, StoreFrameHighlightProc, 0);
                // Both views start transparent; the fade in ShowRow makes the front one visible.
                FrameSetOpacity(view, 0);
            }
        }
        // Stays 2 when nobody answers the broadcast, and SetPage then keeps the panel out and
        // opens no row.
        uint32_t page = 2;
        FrameBroadcastMsg(STORE_MSG_GET_PAGE, nullptr, &page);
        SetPage(page);
        for (uint32_t msg : {(uint32_t)FRAME_MSG_RENDER, (uint32_t)STORE_MSG_SHOW_ITEM, (uint32_t)STORE_MSG_PAGE_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
    }
    void SetPage(uint32_t page) {
        if (page == m_page)
            return;
        m_page = page;
        // Pages above 1 have no opening rows. The panel slides out, while the front view and
        // m_shown stay as they are.
        if (page > 1) {
            m_panel.target = 0;
            return;
        }
        CStoreShopCart* cart = StoreCart();
        const uint32_t* rows = page ? OPENING_ROWS_1 : OPENING_ROWS_0;
        // The division turns bytes into entries: the 25 rows of page 0 take 100 bytes, and 100 / 4
        // = 25.
        uint32_t        count = page ? sizeof(OPENING_ROWS_1) / 4 : sizeof(OPENING_ROWS_0) / 4;
        // Without a cart the loop body does not run, and the panel is sent out below just as when
        // none of the rows is offered.
        for (uint32_t i = 0; cart && i < count; ++i) {
            if (cart->IsOffered(rows[i])) {
                // ShowRow also sets this target, but it returns early for a row already shown.
                // Going from page 0 to page 2 and back can pick the same row again, and without
                // this line the panel would then stay hidden.
                m_panel.target = 1;
                ShowRow(rows[i]);
                return;
            }
        }
        m_panel.target = 0;
    }
    void ShowRow(uint32_t row) {
        if (row == m_shown)
            return;
        // Stored before the broadcast at the end: this frame is registered for STORE_MSG_SHOW_ITEM
        // too, so ClassMsg can call ShowRow again with the same row, and the check above stops it
        // there.
        m_shown = row;
        // The roles swap on each change of row: with m_visible at 2, view 1 becomes the front and
        // view 2 the back, and the next row reverses that.
        uint32_t front = m_visible == 2 ? CHILD_PAGE1 : CHILD_PAGE2;
        uint32_t back  = front == CHILD_PAGE1 ? CHILD_PAGE2 : CHILD_PAGE1;
        m_slide[front - 1].target = 1;
        m_slide[back - 1].target  = 0;
        m_visible                 = front;
        if (uint32_t view = Child(back))
            FrameFade(view, 1, 0, 0.25f, 0);
        if (uint32_t view = Child(front))
            FrameFade(view, 0, 1, 0.25f, 0);
        // Row -1 means no item. The views have already swapped by now, so the old page slides
        // away, but no details are loaded, nothing is broadcast and the panel keeps its target.
        if (row == (uint32_t)-1)
            return;
        if (uint32_t details = Details(front))
            FrameSendMsg(details, 70, StoreWord(row), nullptr);
        // A row that arrives through ClassMsg has not passed through SetPage, so the panel has to
        // be called in here as well.
        m_panel.target = 1;
        FrameBroadcastMsg(STORE_MSG_SHOW_ITEM, StoreWord(row), nullptr);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n->notifyId != STOREDETAILS_NOTIFY_ADDED || (n->childCode != CHILD_PAGE1 && n->childCode != CHILD_PAGE2) ||
            !n->data)
            return;
        // Worked on as a copy because the start point is in the details page's coordinates and has
        // to be mapped into this frame, the parent of the flying picture.
        StoreFlyingImage fly = *(const StoreFlyingImage*)n->data;
        FramePoint       start = FrameMapPoint(Details(n->childCode), FramePoint{fly.x0, fly.y0}, m_frameId);
        fly.x0 = start.x, fly.y0 = start.y;
        // The parent writes the rectangle through the address passed as the notification's value,
        // so it must be filled by the time the call returns; without an answer it stays zero. The
        // order is left, bottom, right, top: {800, 20, 900, 60} gives the end point (850, 60) and
        // s = 40.
        float cart[4] = {0, 0, 0, 0};
        FrameNotifyParent(m_frameId, STORECATALOG_NOTIFY_CART_RECT, 0, (uintptr_t)cart);
        fly.x1 = (cart[0] + cart[2]) / 2;
        fly.y1 = cart[3];
        fly.s  = cart[3] - cart[1];
        // One picture flies at a time. The old one is destroyed first because the new one takes
        // the same child code.
        if (uint32_t old = Child(CHILD_FLYING))
            FrameDestroy(old);
        uint32_t picture = FrameCreate(m_frameId, 32, CHILD_FLYING, StoreFlyingImageProc, &fly, nullptr);
        if (FrameIsValid(picture))
            FrameSetLayer(picture, 3);
    }
    // Placement happens here and not in a size handler, so a new frame size takes effect at the
    // next render message. A missing record counts as zero elapsed time.
    void OnRender(void* record) override {
        float dt = record ? *(const float*)record : 0;
        MathSmoothDamp1(&m_slide[0], dt);
        MathSmoothDamp1(&m_slide[1], dt);
        MathSmoothDamp1(&m_panel, dt);
        FrameRect self = FrameGetRect(m_frameId);
        float     W = self.right - self.left, H = self.top - self.bottom;
        // The panel is 290 wide and its left edge runs from -340 to -10. At 0 its right edge is at
        // -50, fully outside; at 1 it is at 280. The lower edge sits at 0, so the 66 taken off the
        // height stays free at the top.
        if (uint32_t panel = Child(CHILD_PANEL))
            FrameSetRect(panel, FramePoint{m_panel.value * 330 - 340, 0}, FrameSize{290, std::fmax(0.0f, H - 66)});
        for (uint32_t code : {CHILD_PAGE1, CHILD_PAGE2}) {
            uint32_t view = Child(code);
            if (!view)
                continue;
            // The size offered is what remains beside the panel column and its margins. The clamps
            // to 1 keep it positive in a very small frame.
            FrameSize s = FrameMeasureSize(view, FrameSize{std::fmax(1.0f, W - 290 - 50), std::fmax(1.0f, H - 75 - 110)});
            // The measured width is discarded so that both views fill the column; only the
            // measured height counts, up to the limit.
            s.width     = std::fmax(1.0f, W - 290 - 50);
            s.height    = std::fmin(s.height, std::fmax(1.0f, H - 75 - 110));
            // The heights cancel out and y is 160 for any page; a page of the full height H - 185
            // ends 25 below the top. For W = 1000 the view is 660 wide and x goes from 1315 at
            // slide 0, outside the frame, to 315 at slide 1.
            FrameSetRect(view, FramePoint{(1 - m_slide[code - 1].value) * W + 290 + 25, H - s.height - 25 - (H - 75 - 110 - s.height)}, s);
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CStoreCatalogFrame* self = static_cast<CStoreCatalogFrame*>(ctl);
        *answer                  = 0;
        switch (hdr->msgId) {
        case 70:
            // m_page must become 2 along with the panel's target, or a later change back to the
            // previous page would look like a repeat to SetPage and be dropped.
            if (self->m_page != 2) {
                self->m_panel.target = 0;
                self->m_page         = 2;
            }
            FrameBroadcastMsg(STORE_MSG_CLOSE_CART, nullptr, nullptr);
            return true;
        case STORE_MSG_PAGE_CHANGED: self->SetPage(StoreWordOf(param)); return true;
        case STORE_MSG_SHOW_ITEM: self->ShowRow(StoreWordOf(param)); return true;
        default: return false;
        }
    }
};

// --- The promotion poster ---------------------------------------------------------------------------

// The poster's children: the poster picture, four bullet pictures and the
// twelve texts of PROMO_TEXTS, the first of them the button.
enum : uint32_t {
    PROMO_CHILD_POSTER       = 0,
    // Bullets take codes 1 to 4 and texts 5 to 16; a change in PROMO_BULLETS has to move
    // PROMO_CHILD_TEXT_FIRST too.
    PROMO_CHILD_BULLET_FIRST = 1,
    PROMO_BULLETS            = 4,
    PROMO_CHILD_TEXT_FIRST   = 5,
    PROMO_TEXT_COUNT         = 12,
    PROMO_CHILD_BUTTON       = PROMO_CHILD_TEXT_FIRST,
    // Bullet 0 goes with text 3, which is child 8, and bullet 3 with text 6, child 11.
    PROMO_BULLET_TEXT_FIRST  = 3,  // the text of bullet i is text 3 + i
};
// The child of text i of PROMO_TEXTS.
constexpr uint32_t PromoText(uint32_t i) { return PROMO_CHILD_TEXT_FIRST + i; }

// One line per text, one column per currency 0 to 3. Only texts 2 and 8 differ between columns:
// currency 2 selects 75241 and 63732.
const uint32_t PROMO_TEXTS[PROMO_TEXT_COUNT][4] = {
    {63737, 63737, 63737, 63737}, {75236, 75236, 75236, 75236}, {75240, 75240, 75241, 75242},
    {63494, 63494, 63494, 63494}, {63611, 63611, 63611, 63611}, {63728, 63728, 63728, 63728},
    {63729, 63729, 63729, 63729}, {63438, 63438, 63438, 63438}, {63731, 63731, 63732, 63733},
    {63730, 63730, 63730, 63730}, {63736, 63736, 63736, 63736}, {63735, 63735, 63735, 63735},
};
// Parallel to PROMO_TEXTS: entry i styles text i.
const int32_t PROMO_TEXT_STYLES[PROMO_TEXT_COUNT] = {8, 9, 7, 0, 0, 0, 0, 7, 0, 7, 0, 7};

// A text's subclass that draws the store's underline below it.
class StoreUnderline : public CUiCtl {
public:
    void OnPaint(void* param) override {
        if (!param)
            return;
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        // The picture reaches a quarter of the font height beyond the content at both top and
        // bottom.
        float                e     = FrameGetFontHeight(m_frameId) / 4;
        FrameRect            rect  = {paint->content.left, paint->content.bottom - e, paint->content.right,
                                      paint->content.top + e};
        wchar_t              path[32];
        UiArtPath(200548, path);
        // Leaves out 3 rows at each end of the 64-row picture: 3 + 58 = 61.
        const float pos[2] = {0, 3}, size[2] = {256, 58};
        // Above the text, but not on the caret layer (7), which shows only with key focus.
        constexpr uint32_t ART_LAYER = 8;
        FrameAddArt(m_frameId, rect, path, FrameArtDims{256, 64}, pos, size, 5, 0xC12, ART_LAYER, nullptr);
    }
};

uint32_t StoreUnderlineProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreUnderline>(hdr, param, result);
}

class StorePromo : public CUiCtl {
public:
    void OnCreate(void*) override {
        CStoreShopCart* cart     = StoreCart();
        uint32_t        currency = cart ? cart->GetCurrency() : 0;
        uint32_t        poster   = FrameCreate(m_frameId, 0x300, PROMO_CHILD_POSTER, CtlImgProc, nullptr, nullptr);
        StoreSetPicture(poster, 327193, 256, 256, 1, 1);
        for (uint32_t i = 0; i < PROMO_BULLETS; ++i)
            StoreSetPicture(FrameCreate(m_frameId, 0x300, PROMO_CHILD_BULLET_FIRST + i, CtlImgProc, nullptr, nullptr),
                            327191, 32, 32, 1, 1);
        for (uint32_t i = 0; i < PROMO_TEXT_COUNT; ++i) {
            uint32_t styles = (i == 0 ? 0x24000 : (i == 1 || i == 2) ? 0x4000 : 0) | 0x300;
            // A currency outside 0 to 3 falls back to column 0, which keeps the table index in
            // range.
            uint32_t text = FrameCreate(m_frameId, styles, PromoText(i), CtlTextProc,
                                        TextEncodeId(PROMO_TEXTS[i][currency < 4 ? currency : 0]), nullptr);
            if (!text)
                continue;
            CtlTextSetColor(text, 0xFFFFFFFF);
            CtlTextSetFormat(text, 16);
            FrameSetTextStyle(text, PROMO_TEXT_STYLES[i]);
        }
        // The button is an ordinary text with a hover glow; the click itself is tested in
        // OnMouseDown.
        if (uint32_t button = FrameGetChild(m_frameId, PROMO_CHILD_BUTTON)) {
            FrameSubclass(button, StoreHoverGlowProc, 0);
            FrameSetMouseFlags(button, 16, (uint32_t)-17);
        }
        for (uint32_t code : {PromoText(9), PromoText(11)}) {
            if (uint32_t text = FrameGetChild(m_frameId, code))
                FrameSubclass(text, StoreUnderlineProc, 0);
        }
        FrameSubclass(m_frameId, StoreFrameHighlightProc, 0);
    }
    // Stacks three pictures downwards: a banner, a thin strip, and a background that fills the
    // rest. The first two heights follow the width to keep their proportions: when r - a is 1024
    // the banner is 256 high and the strip 24.
    void Paint(const FramePaintMsg* paint) {
        const FrameRect& c = paint->content;
        float            a = c.left + 5, b = c.bottom + 5, r = c.right, d = c.top - 10;
        auto art = [&](uint32_t file, uint32_t ax, uint32_t ay, float bottom, float top) {
            wchar_t path[32];
            UiArtPath(file, path);
            // The texture is declared square, ax by ax, but just ay rows of it are used, for
            // example 256 of 1024 for the banner.
            const float pos[2] = {0, 0}, size[2] = {(float)ax, (float)ay};
            FrameAddArt(m_frameId, FrameRect{a, bottom, r, top}, path, FrameArtDims{ax, ax}, pos, size, 5, 18, 0,
                        nullptr);
        };
        float band1 = d - (r - a) / 4, band2 = band1 - (r - a) * 24 / 1024;
        art(341300, 1024, 256, band1, d);
        art(296979, 32, 24, band2, band1);
        art(327189, 256, 256, b, band2);
    }
    void OnPaint(void* param) override {
        if (param)
            Paint((const FramePaintMsg*)param);
    }
    void OnMouseDown(void* param) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)param;
        if (!m || m->button != 0)
            return;
        if (uint32_t button = FrameGetChild(m_frameId, PROMO_CHILD_BUTTON)) {
            FramePoint pos  = {0, 0};
            FrameSize  size = {0, 0};
            FrameGetPlacement(button, &pos, &size, nullptr, nullptr);
            // Left and lower edges count as inside, right and upper ones do not.
            if (m->x >= pos.x && m->x < pos.x + size.width && m->y >= pos.y && m->y < pos.y + size.height)
                FrameNotifyParent(m_frameId, STORELOGO_NOTIFY_CLICKED, 0, 0);
        }
        // Reached by every press of button 0 on the poster, whether or not it hit the button text.
        StorePlayClick();
    }
    void OnSize(void* param) override {
        Layout(((const FrameSizeMsg*)param)->contentWidth, ((const FrameSizeMsg*)param)->contentHeight);
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (m && m->wanted) {
            // The offered size is ignored. The width is the root's less 40, at most 1024, and the
            // height is both picture bands plus 400 for the content: 256 + 24 + 400 = 680 at full
            // width.
            float W    = std::fmin(FrameGetRootSize().width - 40, 1024.0f);
            *m->wanted = FrameSize{W, W / 4 + 24 * W / 1024 + 400};
        }
        Answer(0);
    }
    void Layout(float W, float H) {
        const float s = W / 1024, P = FrameGetFontHeight(m_frameId) / 2;
        // yFromBottom is the child's upper edge. A height of 0 asks for the measured height at the
        // given width.
        auto at = [&](uint32_t code, float x, float yFromBottom, float w, float h) {
            if (uint32_t child = FrameGetChild(m_frameId, code)) {
                FrameSize m = FrameMeasureSize(child, FrameSize{w, 1000});
                FrameSetRect(child, FramePoint{x, yFromBottom - (h > 0 ? h : m.height)}, FrameSize{w, h > 0 ? h : m.height});
            }
        };
        // These three lie over the banner and scale with it. At W = 1024 the button spans 179 to
        // 213 below the top, inside the banner's 256.
        at(PromoText(1), 28 * s, H - 150 * s, 364 * s, 0);
        at(PromoText(2), 675 * s, H - 40 * s, 319 * s, 0);
        at(PROMO_CHILD_BUTTON, 720 * s, H - 179 * s, 220 * s, 34 * s);
        FrameRect m = {0, 0, W, H};
        // Starts the content below the two bands that Paint draws, so the terms W / 4 and 24 * W /
        // 1024 must change together with the heights there.
        FrameMarginsShrink(W / 4 + 24 * W / 1024 + 2 * P, FRAME_EDGE_TOP, &m);
        FrameMarginsShrink(P, FRAME_EDGE_BOTTOM, &m);
        FrameMarginsShrink(P, FRAME_EDGE_RIGHT, &m);
        FrameMarginsShrink(2 * P, FRAME_EDGE_LEFT, &m);
        // The list order is the order down the page, since each placed child uses up the top of m.
        // A missing child leaves no gap.
        for (uint32_t code : {PromoText(7), PromoText(10), (uint32_t)PROMO_CHILD_POSTER, PromoText(11)}) {
            if (uint32_t child = FrameGetChild(m_frameId, code)) {
                StorePlace(child, FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_V, &m, nullptr);
                FrameMarginsShrink(P, FRAME_EDGE_TOP, &m);
            }
        }
        // Four rows of a picture and its text.
        for (uint32_t i = 0; i < PROMO_BULLETS; ++i) {
            uint32_t  picture = FrameGetChild(m_frameId, PROMO_CHILD_BULLET_FIRST + i);
            uint32_t  text    = FrameGetChild(m_frameId, PromoText(PROMO_BULLET_TEXT_FIRST + i));
            FrameSize ps = {32, 32}, ts = {0, 0};
            if (text)
                ts = FrameMeasureSize(text, FrameSize{std::fmax(1.0f, m.right - m.left - ps.width - P), 1000});
            // The taller of the two sets the row and both are centred in it. With a text 50 high,
            // the 32 high picture gets 9 above and 9 below; with no text the row is still 32.
            float rowHeight = std::fmax(ps.height, ts.height);
            if (picture)
                FrameSetRect(picture, FramePoint{m.left, m.top - (rowHeight + ps.height) / 2}, ps);
            if (text)
                FrameSetRect(text, FramePoint{m.left + ps.width + P, m.top - (rowHeight + ts.height) / 2},
                             FrameSize{std::fmax(1.0f, m.right - m.left - ps.width - P), ts.height});
            FrameMarginsShrink(rowHeight + P, FRAME_EDGE_TOP, &m);
        }
        // These come last because they take the space left under the bullet rows.
        for (uint32_t code : {PromoText(8), PromoText(9)}) {
            if (uint32_t child = FrameGetChild(m_frameId, code)) {
                StorePlace(child, FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_V, &m, nullptr);
                FrameMarginsShrink(P, FRAME_EDGE_TOP, &m);
            }
        }
    }
};

}  // namespace

uint32_t StoreCatalogProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreCatalogFrame>(hdr, param, result);
}

uint32_t StorePromoProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StorePromo>(hdr, param, result);
}
