// The checkout page (the cart, the login server's subtotal, the payment
// details and billing address forms, and the readiness that enables the
// purchase button) and the purchase confirmation.
#include "sk/ui/store/StorePrivate.h"

#include "base/rtl/Log.h"
#include "base/rtl/MemOps.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/store/StoreForms.h"
#include "sk/ui/store/StoreShopCart.h"

#include <cmath>
#include <cwchar>

namespace {

// The purchase is ready when all four bits are set, 1 + 2 + 4 + 8 = 15. The two forms report the
// first two, a good subtotal answer sets the third, and RequestSubtotal sets the fourth when no
// cart line has a count of zero.
enum : uint32_t {
    READY_ADDRESS  = 1,
    READY_PAYMENT  = 2,
    READY_SUBTOTAL = 4,
    READY_NO_ZERO  = 8,
    READY_ALL      = 15,
};
// CHILD_ERROR is created by a failed subtotal; OnCreate makes the others.
enum : uint32_t { CHILD_LIST = 0, CHILD_CARD = 1, CHILD_ADDRESS = 2, CHILD_TOTALS = 3, CHILD_NOTE = 4, CHILD_ERROR = 6 };
enum : uint32_t { TIMER_SUBTOTAL = 0, TIMER_IDLE = 1 };
// Ten minutes, counted from the last form notification or the last Fill.
constexpr float IDLE_SECONDS = 600;

// A subtotal goes round in a loop: a timer calls RequestSubtotal, the answer comes back through
// OnPosted, and from there the totals and the card form get their data. Message 71 starts the loop
// again. Meanwhile the forms' notifications and the subtotal feed m_ready, and the parent learns
// of each change through SetBit.
class CStoreCheckoutFrame : public CUiCtl {
public:
    uint32_t m_ready = 0;

    static FrameProc BaseProc() { return CtlDefDlgProc; }

    // The parent is told only when a bit really changes, and gets 1 only for the full set. From
    // 11, setting READY_SUBTOTAL gives 15 and sends 1; clearing READY_NO_ZERO afterwards gives 7
    // and sends 0.
    void SetBit(uint32_t bit, bool on) {
        uint32_t word = on ? (m_ready | bit) : (m_ready & ~bit);
        if (word == m_ready)
            return;
        m_ready = word;
        FrameNotifyParent(m_frameId, STORECHECKOUT_NOTIFY_COMPLETE, m_ready == READY_ALL ? 1 : 0, 0);
    }
    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0x1300, CHILD_LIST, StoreCartListProc, nullptr, nullptr);
        for (auto def : {std::pair<uint32_t, FrameProc>{CHILD_CARD, StoreCardFormProc},
                         {CHILD_ADDRESS, StoreAddressFormProc}, {CHILD_TOTALS, StoreTotalsProc}}) {
            uint32_t child = FrameCreate(m_frameId, 0x300, def.first, def.second, nullptr, nullptr);
            if (FrameIsValid(child))
                FrameSubclass(child, StoreFrameHighlightProc, 0);
        }
        FrameCreate(m_frameId, 0x300, CHILD_NOTE, CtlTextProc, TextEncodeId(37711), nullptr);
        // Subtotal answers arrive as posted messages, so without this registration OnPosted would
        // not receive them.
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED);
        FrameRegisterMsg(m_frameId, STORE_MSG_PURCHASE_DONE);
        SetBit(READY_SUBTOTAL, false);
        // A zero delay leaves the first request to OnTimer, so it runs through the same path as
        // the later ones.
        FrameSetTimer(m_frameId, TIMER_SUBTOTAL, 0);
    }
    // The old timer is killed first so that the wait starts over in full.
    void RestartIdle() {
        FrameKillTimer(m_frameId, TIMER_IDLE);
        FrameSetTimer(m_frameId, TIMER_IDLE, IDLE_SECONDS);
    }
    void RequestSubtotal() {
        CStoreShopCart* cart = StoreCart();
        if (!cart)
            return;
        // ids and counts are parallel arrays, and the limit of 128 in the loop keeps n inside
        // them.
        uint32_t ids[128], counts[128], n = 0;
        bool     zero = false;
        for (uint32_t i = 0; i < cart->Count() && n < 128; ++i) {
            const StoreCartItem& item = cart->Item(i);
            // A line with count zero is left out of the request but blocks the purchase. Counts 2,
            // 0, 1 send two lines and clear READY_NO_ZERO.
            if (!item.count) {
                zero = true;
                continue;
            }
            ids[n]    = StoreGetShopId(cart->ItemRow(i));
            counts[n] = item.count;
            ++n;
        }
        SetBit(READY_NO_ZERO, !zero);
        // With nothing to price no request is sent and no answer will follow, so the totals are
        // zeroed here and READY_SUBTOTAL is not set.
        if (n) {
            GcApiStoreCheckout(n, ids, counts);
        } else if (uint32_t totals = FrameGetChild(m_frameId, CHILD_TOTALS)) {
            StoreAmounts none = {cart->GetCurrency(), {0, 0, 0, 0, 0}};
            FrameSendMsg(totals, STORETOTALS_MSG_SET, &none, nullptr);
        }
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer->code == TIMER_SUBTOTAL) {
            RequestSubtotal();
        } else if (timer->code == TIMER_IDLE) {
            // Abandoned: what was typed goes before the store asks what next.
            for (uint32_t code : {CHILD_CARD, CHILD_ADDRESS}) {
                if (uint32_t form = FrameGetChild(m_frameId, code))
                    FrameSendMsg(form, STOREFORM_MSG_WIPE, nullptr, nullptr);
            }
            FrameNotifyParent(m_frameId, STORECHECKOUT_NOTIFY_IDLE, 0, 0);
        }
    }
    void OnPosted(void* record) override {
        const FramePostedMsg* posted = (const FramePostedMsg*)record;
        // Other posted events arrive here too and are skipped, as is a record that claims a size
        // but has no data.
        if (!posted || posted->msgId != GCAPI_EVENT_STORE_CHECKOUT || (posted->bytes && !posted->data))
            return;
        GcApiCheckoutResult r     = StoreTakeRecord<GcApiCheckoutResult>(posted);
        uint32_t            error = r.error;
        // Checks the currency and the number of payment options before the totals or the card form
        // see them. A value out of range becomes error 10 and takes the same path as an error from
        // the server.
        if (!error && (r.values[1] >= NET_SHOP_CURS || r.count >= NET_SHOP_CARDS)) {
            LogMsg(2, "Store subtotal refused: currency %u, %u payment options", r.values[1], r.count);
            error = 10;
        }
        // Error 34 is not shown to the player: the subtotal counts as missing and the request is
        // repeated after a second, for as long as this answer keeps coming.
        if (error == 34) {
            SetBit(READY_SUBTOTAL, false);
            FrameKillTimer(m_frameId, TIMER_SUBTOTAL);
            FrameSetTimer(m_frameId, TIMER_SUBTOTAL, 1.0f);
            return;
        }
        if (error) {
            // The new box reuses the child code, so a box from an earlier failure has to go first.
            // Its yes button leads back to RequestSubtotal through OnNotify.
            if (uint32_t old = FrameGetChild(m_frameId, CHILD_ERROR))
                FrameDestroy(old);
            UiErrorRecord box = {};
            box.code          = error;
            UiErrorBoxCreate(m_frameId, CHILD_ERROR, GCAPI_EVENT_STORE_CHECKOUT, box);
            return;
        }
        SetBit(READY_SUBTOTAL, true);
        // values[1] is the currency and the five amounts keep their order.
        StoreAmounts amounts = {r.values[1], {r.amounts[0], r.amounts[1], r.amounts[2], r.amounts[3], r.amounts[4]}};
        if (uint32_t totals = FrameGetChild(m_frameId, CHILD_TOTALS))
            FrameSendMsg(totals, STORETOTALS_MSG_SET, &amounts, nullptr);
        // The card form gets the whole record, since it needs the payment options that came with
        // the subtotal.
        if (uint32_t card = FrameGetChild(m_frameId, CHILD_CARD))
            FrameSendMsg(card, STORECARD_MSG_OPTIONS, &r, nullptr);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n->childCode == CHILD_CARD && n->notifyId == STOREFORM_NOTIFY_COMPLETE) {
            // A non-zero value means the form is complete. Either value counts as activity and
            // restarts the idle timer.
            SetBit(READY_PAYMENT, n->param != 0);
            RestartIdle();
        } else if (n->childCode == CHILD_ADDRESS && n->notifyId == STOREFORM_NOTIFY_COMPLETE) {
            SetBit(READY_ADDRESS, n->param != 0);
            RestartIdle();
        } else if (n->childCode == CHILD_ERROR && n->notifyId == UIMSGBOX_NOTIFY_YES) {
            RequestSubtotal();
        }
    }
    // Completes the caller's record in steps: the cart lines here, then each form adds its own
    // part. Without a record or a cart nothing is written and the list stays enabled.
    void Fill(StoreCheckoutRecord* r) {
        CStoreShopCart* cart = StoreCart();
        if (!r || !cart)
            return;
        r->itemCount = 0;
        // At most 100 lines are written. Unlike RequestSubtotal, this loop copies lines with a
        // count of zero as well.
        for (uint32_t i = 0; i < cart->Count() && r->itemCount < 100; ++i, ++r->itemCount) {
            r->shopIds[r->itemCount] = StoreGetShopId(cart->ItemRow(i));
            r->counts[r->itemCount]  = cart->Item(i).count;
        }
        if (uint32_t card = FrameGetChild(m_frameId, CHILD_CARD))
            FrameSendMsg(card, STORECARD_MSG_FILL, r, nullptr);
        if (uint32_t address = FrameGetChild(m_frameId, CHILD_ADDRESS))
            FrameSendMsg(address, STOREADDRESS_MSG_FILL, r, nullptr);
        // The cart list is locked once its contents have been copied, so it cannot be edited away
        // from the record; STORE_MSG_PURCHASE_DONE unlocks it.
        if (uint32_t list = FrameGetChild(m_frameId, CHILD_LIST))
            FrameEnable(list, 0);
        RestartIdle();
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CStoreCheckoutFrame* self = static_cast<CStoreCheckoutFrame*>(ctl);
        *answer                   = 0;
        switch (hdr->msgId) {
        case 70: self->Fill((StoreCheckoutRecord*)param); return true;
        // Drops the current subtotal at once and asks for a new one a second later. Killing the
        // timer first merges quick repeats: three messages within a second lead to one request, a
        // second after the last.
        case 71:
            self->SetBit(READY_SUBTOTAL, false);
            FrameKillTimer(self->m_frameId, TIMER_SUBTOTAL);
            FrameSetTimer(self->m_frameId, TIMER_SUBTOTAL, 1.0f);
            return true;
        case STORE_MSG_PURCHASE_DONE:
            // The list is unlocked whatever the outcome.
            if (uint32_t list = FrameGetChild(self->m_frameId, CHILD_LIST))
                FrameEnable(list, 1);
            // A non-zero word resets the card form and withdraws two readiness bits, while the
            // address is left alone. READY_NO_ZERO comes back only with the next RequestSubtotal.
            if (StoreWordOf(param)) {
                if (uint32_t card = FrameGetChild(self->m_frameId, CHILD_CARD))
                    FrameSendMsg(card, STORECARD_MSG_RESET, nullptr, nullptr);
                self->SetBit(READY_PAYMENT, false);
                self->SetBit(READY_NO_ZERO, false);
            }
            return true;
        default: return false;
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        const float         f    = FrameGetFontHeight(m_frameId);
        // Two equal columns with a gap of one font height: a width of 820 and f = 20 give 400
        // each, the second starting at 420.
        const float         w    = std::fmax(1.0f, (size->contentWidth - f) / 2);
        uint32_t            card = FrameGetChild(m_frameId, CHILD_CARD), address = FrameGetChild(m_frameId, CHILD_ADDRESS);
        float               h    = 0;
        // Both forms get the height of the taller one, so their lower edges line up.
        for (uint32_t form : {card, address}) {
            if (form)
                h = std::fmax(h, FrameMeasureSize(form, FrameSize{w, size->contentHeight}).height);
        }
        FrameRect m = {0, 0, size->contentWidth, size->contentHeight};
        if (card)
            FrameSetRect(card, FramePoint{0, size->contentHeight - h}, FrameSize{w, h});
        if (address)
            FrameSetRect(address, FramePoint{w + f, size->contentHeight - h}, FrameSize{w, h});
        // From here each step takes its part out of m: the forms, the note, then the totals on the
        // right. The list fills what remains and therefore has to be placed last.
        FrameMarginsShrink(h + f, FRAME_EDGE_TOP, &m);
        StorePlace(FrameGetChild(m_frameId, CHILD_NOTE), FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_V, &m,
                   nullptr);
        FrameMarginsShrink(f, FRAME_EDGE_TOP, &m);
        StorePlace(FrameGetChild(m_frameId, CHILD_TOTALS), FRAME_PLACE_RIGHT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_H,
                   &m, nullptr);
        FrameMarginsShrink(f, FRAME_EDGE_RIGHT, &m);
        StorePlace(FrameGetChild(m_frameId, CHILD_LIST), FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &m, nullptr);
    }
};

// --- The purchase confirmation ----------------------------------------------------------------

class StoreConfirm : public CUiCtl {
public:
    // The first two codes are the buttons, which Layout sets side by side under the other two
    // children.
    enum : uint32_t {
        CHILD_SHOP_AGAIN = 0,
        CHILD_CLOSE      = 1,
        CHILD_TEXT       = 2,
        CHILD_TOTALS     = 3,
    };
    void OnCreate(void*) override {
        // Created without text; message 70 fills in the order number and the amounts once the
        // purchase result is there.
        FrameCreate(m_frameId, 0x300, CHILD_TEXT, CtlTextProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0x300, CHILD_TOTALS, StoreTotalsProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0x20300, CHILD_SHOP_AGAIN, UiCtlBtnProc, TextEncodeId(38394), nullptr);
        FrameCreate(m_frameId, 0x20300, CHILD_CLOSE, UiCtlBtnProc, TextEncodeId(38393), nullptr);
    }
    // Serves both measuring and placing, so the reported size and the real arrangement cannot
    // drift apart. With place false no child is moved. For u = 8, a text 40 high, totals 100 high
    // and buttons 30 high, the height is 8 + 40 + 32 + 100 + 32 + 30 + 16 = 258.
    FrameSize Layout(float width, float height, bool place) {
        const float u = FrameGetFontHeight(m_frameId) / 2;
        float       top = u;
        for (uint32_t code : {CHILD_TEXT, CHILD_TOTALS}) {
            uint32_t child = FrameGetChild(m_frameId, code);
            if (!child)
                continue;
            FrameSize s = FrameMeasureSize(child, FrameSize{width, 1000});
            if (place) {
                FrameMoveToFromTop(child, (width - s.width) / 2, top);
                FrameSetSize(child, s);
            }
            top += s.height + 4 * u;
        }
        float row = 0;
        for (uint32_t code : {CHILD_SHOP_AGAIN, CHILD_CLOSE}) {
            uint32_t child = FrameGetChild(m_frameId, code);
            if (!child)
                continue;
            FrameSize s = FrameMeasureSize(child, FrameSize{width / 2, 1000});
            if (place) {
                // The buttons stand on either side of the middle, 2 * u apart. With width 400, u =
                // 8 and a first button 120 wide, they start at 72 and 208.
                FrameMoveToFromTop(child, code == CHILD_SHOP_AGAIN ? width / 2 - u - s.width : width / 2 + u, top);
                FrameSetSize(child, s);
            }
            // The taller button decides the height of the row.
            row = std::fmax(row, s.height);
        }
        (void)height;
        // Only the width shapes the result; the height passed in has no effect.
        return FrameSize{width, top + row + 2 * u};
    }
    void OnNotify(const FrameNotifyMsg* param) override {
        const FrameNotifyMsg* n = param;
        // Clicks from both buttons share the sound, and the child code decides which notification
        // the parent gets.
        if (n && n->notifyId == CTLBTN_NOTIFY_CLICKED && (n->childCode == CHILD_SHOP_AGAIN || n->childCode == CHILD_CLOSE)) {
            StorePlayClick();
            FrameNotifyParent(m_frameId, n->childCode == CHILD_SHOP_AGAIN ? STORECONFIRM_NOTIFY_SHOP_AGAIN : STORECONFIRM_NOTIFY_CLOSE,
                              0, 0);
        }
    }
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        Layout(size->contentWidth, size->contentHeight, true);
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        // Measures at the width on offer without moving anything; OnSize does the placing later.
        if (m && m->wanted)
            *m->wanted = Layout(m->width, m->height, false);
        Answer(0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<StoreConfirm*>(ctl)->OnClassMsg(hdr, param, result, answer);
    }
    bool OnClassMsg(const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        case 70: {
            const GcApiPurchaseResult* r = (const GcApiPurchaseResult*)param;
            // Without a result the message is reported as not handled, and the text and totals
            // keep what they had.
            if (!r)
                break;
            if (uint32_t text = FrameGetChild(m_frameId, CHILD_TEXT)) {
                // Sixteen characters are enough: a 32-bit number has at most 10 digits, plus the
                // terminator.
                wchar_t number[16];
                swprintf(number, 16, L"%u", r->values[2]);
                CtlTextSetCodedText(text, TextEncode(34894, {TextParam(TEXT_PARAM_STR1, number)}));
            }
            // Same layout as in the subtotal answer, currency in values[1] and five amounts, so
            // the totals child takes it through the same message.
            StoreAmounts amounts = {r->values[1], {r->amounts[0], r->amounts[1], r->amounts[2], r->amounts[3], r->amounts[4]}};
            if (uint32_t totals = FrameGetChild(m_frameId, CHILD_TOTALS))
                FrameSendMsg(totals, STORETOTALS_MSG_SET, &amounts, nullptr);
            *answer = 0;
            return true;
        }
        default: break;
        }
        return false;
    }
};

}  // namespace

uint32_t StoreCheckoutProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreCheckoutFrame>(hdr, param, result);
}

uint32_t StoreConfirmProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreConfirm>(hdr, param, result);
}
