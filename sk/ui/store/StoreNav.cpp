// The store's category tabs and its navigation bar: the cart button, the
// checkout and leave buttons and the cart drawer that slides up above the
// bar.
#include "sk/ui/store/StorePrivate.h"

#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "base/rtl/MathSmoothDamp.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cmath>

namespace {

// Tab i shows category TAB_CATEGORY[i].
const uint32_t TAB_CATEGORY[2] = {1, 0};

// Two tab buttons whose child codes, 0 and 1, double as the tab index. Creation, selection and
// layout rely on that numbering, so a third tab means changing the loops, the click guard and
// TAB_CATEGORY together.
class CStoreCategoriesCtl : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0x10300, 0, StoreBtnProc, TextEncodeId(32944), nullptr);
        FrameCreate(m_frameId, 0x1300, 1, StoreBtnProc, TextEncodeId(32943), nullptr);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // Paints only for a message that has layer bit 0 set; a paint of other layers adds no art.
        if (!paint || !(paint->layers & 1))
            return;
        wchar_t path[32];
        UiArtPath(200548, path);
        const float pos[2] = {0, 0}, size[2] = {256, 66};
        FrameAddArt(m_frameId, paint->frame, path, FrameArtDims{256, 64}, pos, size, 4, 18, 1, nullptr);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // The upper bound on the child code also keeps the TAB_CATEGORY lookup below inside its
        // two entries.
        if (n->notifyId != STOREBTN_NOTIFY_CLICKED || n->childCode > 1)
            return;
        StorePlayClick();
        // Both tabs get the message, so the one clicked is told 1 and the other is told 0 in the
        // same pass.
        for (uint32_t tab = 0; tab < 2; ++tab) {
            if (uint32_t child = FrameGetChild(m_frameId, tab))
                FrameSendMsg(child, STOREBTN_MSG_SELECTED, StoreWord(tab == n->childCode), nullptr);
        }
        // Category and tab numbers run opposite ways: a click on tab 0 broadcasts category 1, a
        // click on tab 1 broadcasts category 0.
        FrameBroadcastMsg(STORE_MSG_SHOW_PAGE, StoreWord(TAB_CATEGORY[n->childCode]), nullptr);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size    = (const FrameSizeMsg*)record;
        FrameRect           margins = {0, 0, size->contentWidth, size->contentHeight};
        // Tabs are laid out from the right. The 50 is taken off before each placement, so tab 0
        // stands 50 in from the right edge and tab 1 stands 50 to the left of tab 0.
        for (uint32_t tab = 0; tab < 2; ++tab) {
            FrameMarginsShrink(50, FRAME_EDGE_RIGHT, &margins);
            if (uint32_t child = FrameGetChild(m_frameId, tab))
                StorePlace(child, FRAME_PLACE_RIGHT | FRAME_PLACE_FILL_HEIGHT | FRAME_PLACE_CONSUME_H,
                                    &margins, nullptr);
        }
    }
};

// The bar's three buttons and the cart drawer. The drawer's damped value is the only state:
// clicks, cart notifications and messages just set its target, and OnRender turns the moving value
// into position, height and fade. Checkout and leave are passed up to the parent.
class CStoreNavBarCtl : public CUiCtl {
public:
    enum : uint32_t { CHILD_CART = 0, CHILD_CHECKOUT = 1, CHILD_LEAVE = 2, CHILD_DRAWER = 3 };
    // 0 is closed and 1 is fully open. The target holds just those two values, which OnRender
    // relies on when it compares it exactly.
    MathSmoothDamp1State m_drawer = {0.25f, 0, 0, 0};

    void OnCreate(void* record) override {
        FrameCreate(m_frameId, 0x4300, CHILD_CART, StoreBtnProc, TextEncodeId(32947), nullptr);
        FrameCreate(m_frameId, 0x8302, CHILD_CHECKOUT, StoreBtnProc, TextEncodeId(38536), nullptr);
        FrameCreate(m_frameId, 0x2300, CHILD_LEAVE, StoreBtnProc, TextEncodeId(38551), nullptr);
        // The cart list receives the creation parameter that was given to the bar itself.
        uint32_t drawer = FrameCreate(m_frameId, 0x300, CHILD_DRAWER, StoreCartListProc, CreateParam(record), nullptr);
        if (FrameIsValid(drawer)) {
            // The drawer starts closed, so it starts invisible; OnRender fades it in once it has
            // opened far enough.
            FrameSetOpacity(drawer, 0);
            FrameSetLayer(drawer, 2);
        }
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        // Rendering drives the slide through OnRender, and STORE_MSG_CLOSE_CART is handled in
        // ClassMsg.
        FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER);
        FrameRegisterMsg(m_frameId, STORE_MSG_CLOSE_CART);
    }
    // Does nothing when the child does not exist, so callers need no check of their own.
    void Send(uint32_t code, uint32_t msg, uint32_t value) {
        if (uint32_t child = FrameGetChild(m_frameId, code))
            FrameSendMsg(child, msg, StoreWord(value), nullptr);
    }
    void Rebuild(uint32_t code) {
        if (uint32_t child = FrameGetChild(m_frameId, code))
            FrameClearContent(child);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        switch (n->childCode) {
        case CHILD_CART:
            // Only the target flips, so a click in the middle of a slide turns the drawer round
            // from where it is instead of making it jump.
            if (n->notifyId == STOREBTN_NOTIFY_CLICKED)
                m_drawer.target = m_drawer.target ? 0.0f : 1.0f;
            break;
        case CHILD_CHECKOUT:
            if (n->notifyId == STOREBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, STORENAV_NOTIFY_CHECKOUT, 0, 0);
            break;
        case CHILD_LEAVE:
            if (n->notifyId == STOREBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, STORENAV_NOTIFY_LEAVE, 0, 0);
            break;
        case CHILD_DRAWER:
            // Checkout chosen inside the drawer reaches the parent as the same notification as the
            // bar's own checkout button.
            if (n->notifyId == STORECARTLIST_NOTIFY_CHECKOUT) {
                FrameNotifyParent(m_frameId, STORENAV_NOTIFY_CHECKOUT, 0, 0);
            } else if (n->notifyId == STORECARTLIST_NOTIFY_CLOSE) {
                m_drawer.target = 0;
                Rebuild(CHILD_CART);
            } else if (n->notifyId == STORECARTLIST_NOTIFY_COUNT) {
                // Any non-zero count becomes 1. A count of 3 lights the cart button, enables
                // checkout and opens the drawer; a count of 0 undoes all three. A new non-zero
                // count therefore reopens a drawer the user had closed.
                uint32_t flag = n->param ? 1 : 0;
                Send(CHILD_CART, STOREBTN_MSG_GLOW, flag);
                if (uint32_t checkout = FrameGetChild(m_frameId, CHILD_CHECKOUT))
                    FrameEnable(checkout, flag);
                Rebuild(CHILD_CHECKOUT);
                m_drawer.target = (float)flag;
            }
            break;
        default: break;
        }
    }
    void OnRender(void* record) override {
        // A missing record counts as a step of zero time.
        MathSmoothDamp1(&m_drawer, record ? *(const float*)record : 0);
        uint32_t drawer = FrameGetChild(m_frameId, CHILD_DRAWER);
        if (!drawer)
            return;
        FrameRect bar = FrameGetRect(m_frameId);
        // The lower bound keeps the height from going negative should the damped value dip below
        // 0. A value of 0.5 gives a height of 185.
        float     h   = std::fmax(0.0f, m_drawer.value * 370);
        // The drawer is 375 wide and ends 10 short of the bar's right edge. Its bottom stays at
        // -61 whatever the height: at 185 the top is at -246, and -246 + 185 = -61, so it grows
        // upwards.
        FrameMoveToFromTop(drawer, bar.right - bar.left - 385, -61 - h);
        FrameSetSize(drawer, FrameSize{375, h});
        float opacity = FrameGetOpacity(drawer);
        // The fades switch at 0.15, about 55 of the 370 height, so a nearly shut drawer is not
        // left visible. The opacity tests stop a finished fade from being asked for again.
        if (m_drawer.target == 0 && m_drawer.value < 0.15f && opacity > 0)
            FrameFade(drawer, 1, 0, 0.125f, FRAME_FADE_FROM_SOURCE);
        else if (m_drawer.target == 1 && m_drawer.value > 0.15f && opacity < 1)
            FrameFade(drawer, 0, 1, 0.125f, FRAME_FADE_FROM_SOURCE);
    }
    // Places from the right edge inwards: leave, then cart, then checkout, with half a font height
    // after each. OnMeasure must agree with these gaps.
    void Layout(FrameRect* margins) {
        const float h = FrameGetFontHeight(m_frameId) / 2;
        for (uint32_t code : {CHILD_LEAVE, CHILD_CART, CHILD_CHECKOUT}) {
            FrameMarginsParams p = {};
            p.inputMask          = FRAME_MARGINS_FIXED_HEIGHT;
            p.height             = 32;
            StorePlace(FrameGetChild(m_frameId, code), FRAME_PLACE_RIGHT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_H,
                       margins, &p);
            FrameMarginsShrink(h, FRAME_EDGE_RIGHT, margins);
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size    = (const FrameSizeMsg*)record;
        FrameRect           margins = {0, 0, size->contentWidth, size->contentHeight};
        Layout(&margins);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        // One font height pays for the two half-height gaps between the three buttons. With a font
        // height of 16 and buttons 100 wide, the bar asks for 316.
        float width = FrameGetFontHeight(m_frameId);
        for (uint32_t code : {CHILD_LEAVE, CHILD_CART, CHILD_CHECKOUT}) {
            if (uint32_t child = FrameGetChild(m_frameId, code))
                width += FrameMeasureSize(child, FrameSize{m->width, 32}).width;
        }
        *m->wanted = FrameSize{width, 32};
    }
    // Returns true only for the messages handled here; the answer is set to 0 in either case.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CStoreNavBarCtl* self = static_cast<CStoreNavBarCtl*>(ctl);
        *answer               = 0;
        switch (hdr->msgId) {
        case 71: {
            // The cart button's rectangle {x0, y0, x1, y1} in the bar.
            float*     rect = (float*)result;
            FramePoint pos  = {0, 0};
            FrameSize  size = {0, 0};
            if (uint32_t cart = FrameGetChild(self->m_frameId, CHILD_CART))
                FrameGetPlacement(cart, &pos, &size, nullptr, nullptr);
            // The caller may pass no result. Without a cart button the rectangle is all zeros.
            if (rect) {
                rect[0] = pos.x;
                rect[1] = pos.y;
                rect[2] = pos.x + size.width;
                rect[3] = pos.y + size.height;
            }
            return true;
        }
        case 72: self->Send(CHILD_LEAVE, STOREBTN_MSG_CLICK, 0); return true;
        // Changes the glow alone; the drawer stays as it is.
        case 73: self->Send(CHILD_CART, STOREBTN_MSG_GLOW, StoreWordOf(param) ? 1 : 0); return true;
        // Unlike the drawer's own close notification, this also turns off the cart button's glow.
        case STORE_MSG_CLOSE_CART:
            self->m_drawer.target = 0;
            self->Send(CHILD_CART, STOREBTN_MSG_GLOW, 0);
            return true;
        default: return false;
        }
    }
};

}  // namespace

// The control classes sit in an unnamed namespace, so code outside this file creates them through
// these two procedures.
uint32_t StoreCategoriesProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreCategoriesCtl>(hdr, param, result);
}

uint32_t StoreNavBarProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreNavBarCtl>(hdr, param, result);
}
