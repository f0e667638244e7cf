// The cart list (in the navigation bar's drawer, and compact on the checkout
// page) and its rows: picture, name, quantity box, price and remove button.
#include "sk/ui/store/StorePrivate.h"

#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/store/StoreShopCart.h"

#include <cmath>
#include <cwchar>

namespace {

// Shows the shopping cart as a scrolling list with one row control per cart row, and feeds the
// user's edits back into the cart. A row calls the shared cart object directly to remove an item
// or set a count. The list changes its rows when the cart messages reach it, finding a row's
// control by sending message 70 and passing a new count on with message 71. The style bit below
// selects the compact form, which has no checkout or close button and lays a row out on one line;
// the list hands the bit down to its rows.
constexpr uint32_t COMPACT = 0x1000;

// --- A row of the cart --------------------------------------------------------------------

class CStoreCartEntryCtl : public CUiCtl {
public:
    enum : uint32_t { CHILD_REMOVE = 0, CHILD_COUNT = 1, CHILD_NAME = 2, CHILD_PRICE = 3, CHILD_PICTURE = 4 };
    // The cart row this control stands for. It comes from the create parameter and changes in
    // place when the row is replaced, so look it up afresh rather than keeping a copy.
    uint32_t m_row = STORE_ROW_NONE;

    void OnCreate(void* record) override {
        m_row = StoreWordOf(CreateParam(record));
        FrameCreate(m_frameId, 0x20300, CHILD_REMOVE, UiCtlBtnProc, TextEncodeId(40824), nullptr);
        FrameCreate(m_frameId, 0x300, CHILD_NAME, CtlTextProc, TextEncodeId(StoreRow(m_row)[STORE_ROW_NAME]), nullptr);
        StoreCreateLabelEdit(m_frameId, CHILD_COUNT, CTLEDIT_STYLE_NUMERIC, 34888, 3);
        FrameCreate(m_frameId, 0x8300, CHILD_PRICE, StorePriceTextProc, nullptr, nullptr);
        uint32_t picture = FrameCreate(m_frameId, 0x300, CHILD_PICTURE, CtlImgProc, nullptr, nullptr);
        StoreSetPicture(picture, 200559, 16, 16, 1, 1);
        for (uint32_t msg : {STORE_MSG_ITEM_ADDED, STORE_MSG_ITEM_REMOVED, STORE_MSG_ITEM_REPLACED})
            FrameRegisterMsg(m_frameId, msg);
        // The box is filled from the cart, which must already hold the row's count when the
        // control is created.
        if (CStoreShopCart* cart = StoreCart())
            ShowCount(cart->GetCount(m_row));
        RefreshPrice();
    }
    void RefreshPrice() {
        CStoreShopCart* cart = StoreCart();
        uint32_t        label = FrameGetChild(m_frameId, CHILD_PRICE);
        if (!cart || !label)
            return;
        StorePriceRecord r = cart->EntryPriceRecord(m_row);
        FrameSendMsg(label, STOREPRICE_MSG_SET, &r, nullptr);
    }
    // A count of zero gives the name a different colour, so a row that is still listed but has no
    // quantity stands out.
    void ColourName(uint32_t count) {
        if (uint32_t name = FrameGetChild(m_frameId, CHILD_NAME))
            CtlTextSetColor(name, count ? 0xfff0f0f0 : 0xffff0000);
    }
    // Writes the count into the quantity box unless it shows it already.
    void ShowCount(uint32_t count) {
        wchar_t shown[4], text[16];
        StoreGetEditText(m_frameId, CHILD_COUNT, shown, 4);
        swprintf(text, 16, L"%u", count);
        // The comparison is on text, not on value: a box reading "05" is rewritten as "5" for a
        // count of 5, while a box that already reads "5" is left alone and the user's typing is
        // not disturbed.
        if (wcscmp(shown, text) != 0) {
            if (uint32_t edit = FrameGetChild(m_frameId, CHILD_COUNT))
                CtlEditSetText(edit, text);
        }
        ColourName(count);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        CStoreShopCart* cart = StoreCart();
        if (!cart)
            return;
        if (n->childCode == CHILD_REMOVE && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // The row stays on screen while the list fades it out, so both inputs are disabled
            // first to stop a second removal or a count change during the fade.
            for (uint32_t code : {CHILD_REMOVE, CHILD_COUNT}) {
                if (uint32_t child = FrameGetChild(m_frameId, code))
                    FrameEnable(child, 0);
            }
            // A negative result means that the cart no longer holds the row, and there is nothing
            // left to remove.
            if (cart->FindItem(m_row) >= 0)
                cart->RemoveItem(m_row);
            StorePlayClick();
        } else if (n->childCode == CHILD_COUNT && n->notifyId == CTLEDIT_NOTIFY_CHANGED) {
            wchar_t text[4];
            StoreGetEditText(m_frameId, CHILD_COUNT, text, 4);
            uint32_t count = StrToUnsigned(text, nullptr, 10);
            // Requiring a different count ends the loop in which a cart change comes back as
            // message 71, rewrites the box and could raise this notification again.
            if (cart->FindItem(m_row) >= 0 && count != cart->GetCount(m_row))
                cart->SetCount(m_row, count);
            // Runs even when the cart was not changed, so the colour follows what the box says
            // now.
            ColourName(count);
        }
    }
    // Messages 70 and 71 are private between list and row: 70 writes the row number to the result,
    // 71 carries a count to display. Returning true marks a message as handled.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CStoreCartEntryCtl* self = static_cast<CStoreCartEntryCtl*>(ctl);
        *answer                  = 0;
        switch (hdr->msgId) {
        case 70:
            if (result)
                *(uint32_t*)result = self->m_row;
            return true;
        case 71: self->ShowCount(StoreWordOf(param)); return true;
        case STORE_MSG_ITEM_ADDED:
        case STORE_MSG_ITEM_REMOVED: self->RefreshPrice(); return true;
        case STORE_MSG_ITEM_REPLACED: {
            const StoreRowPair* pair = (const StoreRowPair*)param;
            // The message reaches the other rows too, so a row reacts only if it is the one
            // replaced and the new row is within the table.
            if (pair && pair->oldRow == self->m_row && pair->newRow < STORE_ROWS) {
                // Must come before the price and name updates, which both read the new row number.
                // From here on the list finds this control under the new row.
                self->m_row = pair->newRow;
                self->RefreshPrice();
                if (uint32_t name = FrameGetChild(self->m_frameId, CHILD_NAME))
                    CtlTextSetCodedText(name, TextEncodeId(StoreRow(self->m_row)[STORE_ROW_NAME]));
            }
            return true;
        }
        default: return false;
        }
    }
    // Does both measuring and layout, so that the height reported by OnMeasure matches what OnSize
    // arranges. With place false nothing is moved and only the height is computed. Half the font
    // height serves as the gap throughout.
    void Place(float width, bool place, float* height) {
        const float h = FrameGetFontHeight(m_frameId) / 2;
        const bool  compact = FrameTestStyles(m_frameId, COMPACT) != 0;
        uint32_t    pic = FrameGetChild(m_frameId, CHILD_PICTURE), price = FrameGetChild(m_frameId, CHILD_PRICE),
                 name = FrameGetChild(m_frameId, CHILD_NAME), count = FrameGetChild(m_frameId, CHILD_COUNT),
                 remove = FrameGetChild(m_frameId, CHILD_REMOVE);
        const float q = h + UiCtlQuery82(count).a + 40;
        // A missing child counts as 0 by 0. The width is kept at 1 or more because in a narrow row
        // the space left for the name can be zero or negative.
        auto size = [&](uint32_t f, float w) { return f ? FrameMeasureSize(f, FrameSize{std::fmax(1.0f, w), 1000}) : FrameSize{0, 0}; };
        FrameSize sp = {16, 16}, sPrice = size(price, width), sRemove = size(remove, width), sCount = {q, size(count, q).height};
        // Left edge of the name, after the picture and a gap on both sides: with a font height of
        // 16, h is 8 and x is 8 + 16 + 8 = 32.
        float     x  = h + sp.width + h;
        float     right = width - h;
        if (compact) {
            // One line: picture, name, count, remove, price. The name gets what the others leave,
            // less three gaps. With h 8, width 400, price 50, remove 60 and count 80 that is 392 -
            // 32 - 50 - 60 - 80 - 24 = 146, the same width the placement below arrives at by
            // stepping r leftwards.
            FrameSize sName = size(name, right - x - sPrice.width - sRemove.width - sCount.width - 3 * h);
            float     rh    = std::fmax(std::fmax(sPrice.height, sName.height), std::fmax(sRemove.height, sCount.height));
            if (place) {
                float top = h;
                if (pic) FrameMoveToFromTop(pic, h, top), FrameSetSize(pic, sp);
                float r = right;
                if (price) FrameMoveToFromTop(price, r - sPrice.width, top), FrameSetSize(price, sPrice);
                r -= sPrice.width + h;
                if (remove) FrameMoveToFromTop(remove, r - sRemove.width, top), FrameSetSize(remove, sRemove);
                r -= sRemove.width + h;
                if (count) FrameMoveToFromTop(count, r - sCount.width, top), FrameSetSize(count, sCount);
                if (name) FrameMoveToFromTop(name, x, top), FrameSetSize(name, FrameSize{std::fmax(1.0f, r - sCount.width - h - x), sName.height});
            }
            *height = h + std::fmax(sp.height, rh) + h;
            return;
        }
        // Two lines: picture, name and price above, count and remove below, starting at the name's
        // left edge. With h 8, line1 16 and line2 24, the second line starts at 32 and the row is
        // 64 high.
        FrameSize sName = size(name, right - x - sPrice.width - h);
        float     line1 = std::fmax(sPrice.height, sName.height);
        float     line2 = std::fmax(sCount.height, sRemove.height);
        if (place) {
            if (pic) FrameMoveToFromTop(pic, h, h), FrameSetSize(pic, sp);
            if (price) FrameMoveToFromTop(price, right - sPrice.width, h), FrameSetSize(price, sPrice);
            if (name) FrameMoveToFromTop(name, x, h), FrameSetSize(name, FrameSize{std::fmax(1.0f, right - sPrice.width - h - x), sName.height});
            if (count) FrameMoveToFromTop(count, x, h + line1 + h), FrameSetSize(count, sCount);
            if (remove) FrameMoveToFromTop(remove, x + sCount.width + h, h + line1 + h), FrameSetSize(remove, sRemove);
        }
        *height = h + line1 + h + line2 + h;
    }
    void OnSize(void* record) override {
        float height = 0;
        Place(((const FrameSizeMsg*)record)->contentWidth, true, &height);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        float height = 0;
        Place(m->width, false, &height);
        *m->wanted = FrameSize{m->width, height};
    }
};

uint32_t StoreCartEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreCartEntryCtl>(hdr, param, result);
}

// --- The list -------------------------------------------------------------------------------

class CStoreCartListCtl : public CUiCtl {
public:
    enum : uint32_t { CHILD_VIEW = 0, CHILD_CHECKOUT = 1, CHILD_CLOSE = 2 };
    // Child code for the next list item. It counts up and is not reused after a removal, so a new
    // row cannot clash with one that is still fading out.
    uint32_t m_nextCode = 0;

    bool Compact() const { return FrameTestStyles(m_frameId, COMPACT) != 0; }
    // The rows are children of the view's page, not of this control. Gives 0 if there is no view,
    // which callers must test.
    uint32_t List() const {
        uint32_t view = FrameGetChild(m_frameId, CHILD_VIEW);
        return view ? CtlViewGetPage(view) : 0;
    }
    void OnCreate(void*) override {
        CStoreShopCart* cart = StoreCart();
        CtlViewChild    page = {0x300, CtlFrameListProc, nullptr};
        FrameCreate(m_frameId, Compact() ? 0x20300 : 0xa0300, CHILD_VIEW, UiCtlViewProc, &page, nullptr);
        if (!Compact()) {
            // With an empty cart the loop at the end adds no row, so Report does not run during
            // creation and the button's initial state rests on this style alone.
            bool empty = !cart || !cart->Count();
            FrameCreate(m_frameId, empty ? 0x20302 : 0x20300, CHILD_CHECKOUT, UiCtlBtnProc, TextEncodeId(38536), nullptr);
            FrameCreate(m_frameId, 0x20300, CHILD_CLOSE, UiCtlBtnProc, TextEncodeId(40), nullptr);
        }
        // Replacement is not registered here, because the row controls handle that message
        // themselves.
        for (uint32_t msg : {STORE_MSG_ITEM_ADDED, STORE_MSG_ITEM_REMOVED, STORE_MSG_ITEM_COUNT})
            FrameRegisterMsg(m_frameId, msg);
        FrameSubclass(m_frameId, StoreFrameHighlightProc, Compact() ? 0 : 1);
        if (cart) {
            // Needs the view created above, since AddRow puts the rows into its page.
            for (uint32_t i = 0; i < cart->Count(); ++i)
                AddRow(cart->ItemRow(i));
        }
    }
    // Tells the parent whether the cart has items (1 or 0) and updates the checkout button. It
    // reads the cart, not the list, so a row that is still fading out does not count. Checkout
    // depends on the cart's own test, not merely on there being items.
    void Report() {
        CStoreShopCart* cart = StoreCart();
        if (!cart || Compact())
            return;
        FrameNotifyParent(m_frameId, STORECARTLIST_NOTIFY_COUNT, cart->Count() ? 1 : 0, 0);
        if (uint32_t checkout = FrameGetChild(m_frameId, CHILD_CHECKOUT))
            FrameEnable(checkout, cart->CanCheckout() ? 1 : 0);
    }
    void AddRow(uint32_t row) {
        uint32_t list = List();
        if (!list)
            return;
        CtlFrameListItem item = {Compact() ? COMPACT : 0u, m_nextCode++, StoreCartEntryProc, StoreWord(row)};
        uint32_t         frame = CtlFrameListAddItem(list, item);
        if (frame && FrameIsValid(frame))
            FrameFade(frame, 0, 1, 0.25f, FRAME_FADE_FROM_SOURCE);
        Report();
    }
    uint32_t ItemOfRow(uint32_t row) {
        uint32_t list = List();
        if (!list)
            return 0;
        for (uint32_t item = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); item;
             item = FrameGetRelative(item, FRAME_REL_NEXT_SIBLING, 0)) {
            // Preset so that a child which does not answer message 70 is not mistaken for a match.
            uint32_t itemRow = STORE_ROW_NONE;
            FrameSendMsg(item, 70, nullptr, &itemRow);
            // Items already being destroyed are passed over, as the same row may have been added
            // again under a new control.
            if (itemRow == row && !FrameIsDestroying(item))
                return item;
        }
        return 0;
    }
    void OnRemoved(uint32_t row) {
        // The fade destroys the control when it ends, so nothing here deletes it directly.
        if (uint32_t item = ItemOfRow(row))
            FrameFade(item, 1, 0, 0.25f, FRAME_FADE_DESTROY);
        Report();
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n->notifyId != CTLBTN_NOTIFY_CLICKED || (n->childCode != CHILD_CHECKOUT && n->childCode != CHILD_CLOSE))
            return;
        StorePlayClick();
        FrameNotifyParent(m_frameId, n->childCode == CHILD_CHECKOUT ? STORECARTLIST_NOTIFY_CHECKOUT : STORECARTLIST_NOTIFY_CLOSE,
                          0, 0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CStoreCartListCtl* self = static_cast<CStoreCartListCtl*>(ctl);
        *answer                 = 0;
        switch (hdr->msgId) {
        case STORE_MSG_ITEM_ADDED: self->AddRow(StoreWordOf(param)); return true;
        case STORE_MSG_ITEM_REMOVED: self->OnRemoved(StoreWordOf(param)); return true;
        case STORE_MSG_ITEM_COUNT: {
            const StoreRowCount* rc = (const StoreRowCount*)param;
            if (rc) {
                if (uint32_t item = self->ItemOfRow(rc->row))
                    FrameSendMsg(item, 71, StoreWord(rc->count), nullptr);
            }
            CStoreShopCart* cart = StoreCart();
            // Done even without a record. In the compact form the button does not exist and the
            // lookup skips this.
            if (uint32_t checkout = FrameGetChild(self->m_frameId, CHILD_CHECKOUT))
                FrameEnable(checkout, cart && cart->CanCheckout() ? 1 : 0);
            return true;
        }
        default: return false;
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // Without this, the 10-unit margins would turn inside out on an empty area.
        if (size->contentWidth <= 0 || size->contentHeight <= 0)
            return;
        FrameRect margins = {10, 10, size->contentWidth - 10, size->contentHeight - 10};
        if (!Compact()) {
            FrameRect top   = margins;
            float     below = 0;
            for (uint32_t code : {CHILD_CHECKOUT, CHILD_CLOSE}) {
                if (uint32_t button = FrameGetChild(m_frameId, code)) {
                    FrameMarginsParams p = {};
                    // Checkout is placed first and so sits rightmost; it uses up its width from
                    // the strip, and close goes to its left after a gap of 10.
                    StorePlace(button, FRAME_PLACE_RIGHT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_H, &top, &p);
                    FrameMarginsShrink(10, FRAME_EDGE_RIGHT, &top);
                    below = std::fmax(below, p.placedHeight);
                }
            }
            // The view starts 10 below the taller button: at a content height of 300 with buttons
            // 24 high, top goes from 290 to 256. The clamp keeps the view at least 1 unit high
            // when the control is very low.
            margins.top -= below + 10;
            if (margins.top < margins.bottom + 1)
                margins.top = margins.bottom + 1;
        }
        if (uint32_t view = FrameGetChild(m_frameId, CHILD_VIEW))
            StorePlace(view, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, nullptr);
    }
};

}  // namespace

uint32_t StoreCartListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreCartListCtl>(hdr, param, result);
}
