// The item details page: one catalogue row's description with its pictures
// and numbers, its price, the add and buy buttons, the reason it cannot be
// bought, and for skill packs the button that opens the pack's skill list.
#include "sk/ui/store/StorePrivate.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/shared/UiUrl.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/store/StoreFile.h"
#include "sk/ui/store/StoreShopCart.h"

#include <cmath>

namespace {

// Shows one catalogue row at a time and refills the page when that row or the cart changes. The
// methods share m_row: ShowItem sets it, has RefreshButtons derive the buttons and the reason text
// from the cart's answer for that row, then fills in the price, description and picture of the
// child frames that OnCreate made. Cart messages come in through ClassMsg and lead back to
// ShowItem, while clicks and text links come in through OnNotify. ShowItem ends by invalidating
// the size, and Layout measures and stacks whichever children are shown at that moment.
enum : uint32_t {
    CHILD_ADD = 0, CHILD_BUY = 1, CHILD_PICTURE = 2, CHILD_REASON = 3, CHILD_PRICE = 4, CHILD_BADGE0 = 5,
    CHILD_BADGE1 = 6, CHILD_TEXT = 7, CHILD_SKILLS_BTN = 8, CHILD_SKILLS = 9,
};

class CStoreDetailsCtl : public CUiCtl {
public:
    // The starting value is the largest uint32_t, so the tests against STORE_ROWS also catch the
    // state where no row was shown yet.
    uint32_t m_row = (uint32_t)-1;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     Show(uint32_t code, bool show) { StoreShowChild(m_frameId, code, show); }

    void OnCreate(void*) override {
        CStoreShopCart* cart = StoreCart();
        FrameCreate(m_frameId, 0x300, CHILD_PICTURE, CtlImgProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0x300, CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0x300, CHILD_BADGE0, StoreBadgeProc, StoreWord(0), nullptr);
        FrameCreate(m_frameId, 0x300, CHILD_BADGE1, StoreBadgeProc, StoreWord(1), nullptr);
        uint32_t skills = FrameCreate(m_frameId, 0x301, CHILD_SKILLS, StoreSkillListProc, nullptr, nullptr);
        // The list is created once and afterwards just shown or hidden; OnNotify turns its close
        // request into a hide.
        if (FrameIsValid(skills)) {
            FrameSubclass(skills, UiCtlDlgProc, UICTLDLG_STYLE_CLOSE);
            FrameSetLayer(skills, 1);
        }
        FrameCreate(m_frameId, 0x8301, CHILD_SKILLS_BTN, UiCtlBtnProc, TextEncodeId(54218), nullptr);
        FrameCreate(m_frameId, 0x20302, CHILD_ADD, UiCtlBtnProc, TextEncodeId(32948), nullptr);
        FrameCreate(m_frameId, 0x20302, CHILD_BUY, UiCtlBtnProc, TextEncodeId(71948), nullptr);
        uint32_t reason = FrameCreate(m_frameId, 0x301, CHILD_REASON, CtlTextProc, TextEncodeId(54242), nullptr);
        if (reason) {
            FrameSetTextStyle(reason, 7);
            CtlTextSetColor(reason, 0xfffc423b);
        }
        // No row is known yet, so the price starts at zero with the cart's currency, or currency 0
        // without a cart. The record is on the stack, so the pointer is good only during
        // FrameCreate.
        StorePriceRecord zero = {};
        zero.currency         = cart ? cart->GetCurrency() : 0;
        uint32_t price        = FrameCreate(m_frameId, 0x300, CHILD_PRICE, StorePriceTextProc, &zero, nullptr);
        if (price)
            FrameSetTextStyle(price, 7);
        // These are the five STORE_MSG cases of ClassMsg; a new cart message has to be added in
        // both places.
        for (uint32_t msg : {STORE_MSG_ITEM_ADDED, STORE_MSG_ITEM_REMOVED, STORE_MSG_ITEM_REPLACED,
                             STORE_MSG_ITEMS_RETARGETED, STORE_MSG_ITEM_COUNT})
            FrameRegisterMsg(m_frameId, msg);
    }

    void RefreshButtons() {
        CStoreShopCart* cart = StoreCart();
        if (!cart || m_row >= STORE_ROWS)
            return;
        // One answer drives the whole method: STORE_ADD_OK enables both buttons and shows the
        // price, any other value disables them and hides it.
        uint32_t e = cart->GetAddError(m_row);
        for (uint32_t code : {CHILD_ADD, CHILD_BUY}) {
            if (uint32_t child = Child(code))
                FrameEnable(child, e == STORE_ADD_OK ? 1 : 0);
        }
        Show(CHILD_BUY, cart->IsDirectPurchase(m_row) != 0);
        Show(CHILD_PRICE, e == STORE_ADD_OK);
        // A row that is already in the cart can also give an error, but then the reason stays
        // hidden. Error and not in cart shows the reason; error and in cart shows neither price
        // nor reason.
        bool reason = e != STORE_ADD_OK && cart->FindItem(m_row) < 0;
        Show(CHILD_REASON, reason);
        uint32_t text = Child(CHILD_REASON);
        if (!reason || !text)
            return;
        switch (e) {
        case STORE_ADD_NEEDS_GAME: CtlTextSetCodedText(text, TextEncodeId(78980)); break;
        case STORE_ADD_NEEDS_FIRST: CtlTextSetCodedText(text, TextEncodeId(57695)); break;
        case STORE_ADD_NEEDS_ITEM: {
            // The needed item's name is picked by row and nested into text 78935 as a coded
            // parameter: row 52 gives 51655, and a row other than 51 to 53 gives 82763.
            uint32_t item = m_row == 51 ? 32950 : m_row == 52 ? 51655 : m_row == 53 ? 71951 : 82763;
            CtlTextSetCodedText(text, TextEncode(78935, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(item))}));
            break;
        }
        // The text must be set again here although OnCreate used the same id, because an earlier
        // row may have replaced it with one of the other reasons.
        default: CtlTextSetCodedText(text, TextEncodeId(54242)); break;
        }
    }

    void ShowItem(uint32_t row) {
        CStoreShopCart* cart = StoreCart();
        if (!cart || row >= STORE_ROWS)
            return;
        // Must precede RefreshButtons, which reads m_row and not the argument.
        m_row = row;
        RefreshButtons();
        const uint32_t*  data = StoreRow(row);
        StorePriceRecord r    = {};
        StorePriceGetList(row, r.price);
        r.currency     = cart->GetCurrency();
        // A currency outside the table falls back to the price at index 0, which keeps the array
        // access in range.
        const float list = r.price[r.currency < NET_SHOP_CURS ? r.currency : 0];
        // A regular price is set only for a discount, otherwise it stays 0 from the initializer.
        // Most rows keep the list price as the price to pay and get the regular one computed from
        // it. Row 63 works the other way round: if the second discount test holds too, the list
        // price becomes the regular one and StorePriceGetHalf overwrites the prices to pay.
        if (cart->IsDiscounted(row, 0)) {
            if (row == 63) {
                if (cart->IsDiscounted(row, 1)) {
                    r.regular = list;
                    StorePriceGetHalf(row, r.price);
                }
            } else {
                r.regular = cart->GetRegularPrice(list);
            }
        }
        Show(CHILD_BADGE0, false);
        Show(CHILD_BADGE1, false);
        if (uint32_t price = Child(CHILD_PRICE))
            FrameSendMsg(price, STOREPRICE_MSG_SET, &r, nullptr);
        // Empty file slots need no test, as a request for id 0 returns at once. The results are
        // ignored: a file that is not ready does not hold up the page.
        for (uint32_t f = 0; f < STORE_ROW_FILE_COUNT; ++f)
            StoreFileRequestClose(data[STORE_ROW_FILES + f]);
        const uint32_t layout = data[STORE_ROW_LAYOUT];
        uint32_t       text   = Child(CHILD_TEXT);
        if (layout == 0 || layout == 1) {
            if (text)
                CtlTextMlSetCodedText(text, TextEncode(data[STORE_ROW_DESCRIPTION],
                                                       {TextParam(1, data[7]), TextParam(2, data[8]),
                                                        TextParam(3, data[9]),
                                                        TextParam(TEXT_PARAM_CODED1, TextEncodeId(data[STORE_ROW_TEXT]))}));
            Show(CHILD_SKILLS_BTN, false);
            Show(CHILD_PICTURE, false);
        } else if (layout == 3) {
            // The list has to receive the row before the text is built, because it writes the two
            // counts the text quotes. Counts of 20 and 5 give parameter 4 as 25, parameter 5 as 20
            // and parameter 6 as 5; without a list child they are all 0.
            uint32_t counts[2] = {0, 0};
            if (uint32_t skills = Child(CHILD_SKILLS))
                FrameSendMsg(skills, 70, StoreWord(row), counts);
            if (text)
                CtlTextMlSetCodedText(text, TextEncode(data[STORE_ROW_DESCRIPTION],
                                                       {TextParam(1, data[7]), TextParam(2, data[8]),
                                                        TextParam(3, data[9]), TextParam(4, counts[0] + counts[1]),
                                                        TextParam(5, counts[0]), TextParam(6, counts[1]),
                                                        TextParam(TEXT_PARAM_CODED1, TextEncodeId(data[STORE_ROW_TEXT]))}));
            Show(CHILD_SKILLS_BTN, true);
            // The list is hidden further down, so the button must not stay checked from the
            // previous row.
            if (uint32_t button = Child(CHILD_SKILLS_BTN))
                CtlBtnSetChecked(button, 0);
            StoreSetPicture(Child(CHILD_PICTURE), data[10], 128, 128, 1, 1);
            Show(CHILD_PICTURE, true);
        }
        // Runs on cart refreshes too, so a change in the cart also closes an open skill list.
        Show(CHILD_SKILLS, false);
        FrameClearContent(m_frameId);
        FrameInvalidateSize(m_frameId);
    }

    // The first row of the category with the shown row's shop id that fits
    // the account, else the first that fits the shown row's variant.
    void OnRetargeted() {
        if (m_row >= STORE_ROWS)
            return;
        const uint32_t variant = StoreAccountVariant();
        // Nothing to do when the shown row already fits the account exactly; a row of variant 0
        // goes on to the search unless the account's variant is 0 as well.
        const uint32_t own     = StoreRow(m_row)[STORE_ROW_VARIANT];
        if (own == variant)
            return;
        uint32_t category = StoreRowCategory(m_row);
        if (category >= ConstStoreGetCategoryCount())
            return;
        const ConstStoreCategory* range = ConstStoreGetCategory(category);
        uint32_t                  other = STORE_ROW_NONE;
        // The range is inclusive at both ends.
        for (uint32_t k = range->first; k <= range->last; ++k) {
            const uint32_t* row = ConstStoreGetItem(k);
            uint32_t        v   = row[STORE_ROW_VARIANT];
            // A match ends the search at once, even if a fallback was noted before it. With
            // account variant 2 and a shown row of variant 1, an earlier variant 1 row is noted in
            // other, but a later variant 2 row with the same shop id is the one shown.
            if (StoreGetShopId(row[STORE_ROW_ID]) == StoreGetShopId(m_row) && (v == variant || v == 0)) {
                ShowItem(row[STORE_ROW_ID]);
                return;
            }
            if (other == STORE_ROW_NONE && (v == own || v == 0))
                other = row[STORE_ROW_ID];
        }
        if (other != STORE_ROW_NONE)
            ShowItem(other);
    }

    void OnLink(uint32_t link) {
        // Link 1 does not depend on the row. The branches below test for links 2 and 3, so url
        // stays 0 and no second page is opened for it.
        if (link == 1)
            UiLaunchUrlById(GcApiGetCurrentRegion() == 2 ? 49 : 48);
        uint32_t url = 0;
        if (m_row >= 58 && m_row <= 62 && m_row != 61) {
            // Both tables are indexed by m_row - 58: row 60 with link 3 reads LINK3[2], which is
            // 45. The 0 at index 3 keeps the place of row 61, which has its own branch.
            static const uint32_t LINK2[] = {41, 42, 43, 0, 44}, LINK3[] = {46, 46, 45, 0, 47};
            url = link == 2 ? LINK2[m_row - 58] : link == 3 ? LINK3[m_row - 58] : 0;
        } else if (m_row == 61 && link == 2) {
            url = 40;
        } else if (link == 2 && ((m_row >= 68 && m_row <= 86) || (m_row >= 90 && m_row <= 99))) {
            url = 50;
        } else if (link == 2 && m_row >= 87 && m_row <= 89) {
            url = 51;
        }
        if (url)
            UiLaunchUrlById(url);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        // Handled ahead of the cart test, so the list can be closed even when there is no cart.
        if (n && n->childCode == CHILD_SKILLS && n->notifyId == FRAME_NOTIFY_CLOSE) {
            uint32_t handled = 0;
            OnNotifySelfChild(n, &handled);
            if (n->data)
                *(uint32_t*)n->data = 1;  // the list is hidden, not closed
            Answer(0);
            return;
        }
        CStoreShopCart* cart = StoreCart();
        if (!cart)
            return;
        switch (n->childCode) {
        case CHILD_ADD:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED && m_row < STORE_ROWS) {
                // The start rectangle is taken from the description before AddItem, since a cart
                // message reruns ShowItem and may move it. It stays all zero without a text child.
                // The parent gets a pointer to this local, valid only during the notification.
                StoreFlyingImage fly = {};
                fly.fileId           = StoreRow(m_row)[STORE_ROW_FILES];
                if (uint32_t text = Child(CHILD_TEXT)) {
                    FramePoint pos  = {0, 0};
                    FrameSize  size = {0, 0};
                    FrameGetPlacement(text, &pos, &size, nullptr, nullptr);
                    fly.x0 = pos.x, fly.y0 = pos.y, fly.w0 = size.width, fly.h0 = size.height;
                }
                FrameNotifyParent(m_frameId, STOREDETAILS_NOTIFY_ADDED, 0, (uintptr_t)&fly);
                cart->AddItem(m_row);
                // Adding the row can change the answer of GetAddError, so the buttons are derived
                // again.
                RefreshButtons();
                StorePlayClick();
            }
            break;
        case CHILD_BUY:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED && m_row < STORE_ROWS) {
                cart->BuyItem(m_row);
                StorePlayClick();
            }
            break;
        case CHILD_SKILLS_BTN:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
                // Toggles by what is really shown, not by the button's check mark. The new layout
                // pass is needed because Layout places the list only while it is shown.
                if (uint32_t skills = Child(CHILD_SKILLS))
                    FrameShow(skills, FrameIsShown(skills) ? 0 : 1);
                FrameInvalidateSize(m_frameId);
                StorePlayClick();
            }
            break;
        case CHILD_TEXT:
            if (n->notifyId == CTL_TEXTML_NOTIFY_LINK)
                OnLink((uint32_t)n->param);
            break;
        default: break;
        }
    }
    void OnNotifySelfChild(const FrameNotifyMsg* n, uint32_t* handled) {
        if (n->childCode == CHILD_SKILLS && n->notifyId == FRAME_NOTIFY_CLOSE) {
            Show(CHILD_SKILLS, false);
            if (uint32_t button = Child(CHILD_SKILLS_BTN))
                CtlBtnSetChecked(button, 0);
            *handled = 1;
        }
    }

    // Returns true for the messages it consumes; the answer is 0 in either case.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CStoreDetailsCtl* self = static_cast<CStoreDetailsCtl*>(ctl);
        *answer                = 0;
        switch (hdr->msgId) {
        case 70: self->ShowItem(StoreWordOf(param)); return true;
        case STORE_MSG_ITEM_ADDED:
        case STORE_MSG_ITEM_REMOVED:
        case STORE_MSG_ITEM_COUNT:
            if (self->m_row < STORE_ROWS)
                self->ShowItem(self->m_row);
            return true;
        case STORE_MSG_ITEM_REPLACED: {
            const StoreRowPair* pair = (const StoreRowPair*)param;
            // A replacement elsewhere in the cart leaves the page alone; only the shown row is
            // followed to its successor.
            if (pair && pair->oldRow == self->m_row)
                self->ShowItem(pair->newRow);
            return true;
        }
        case STORE_MSG_ITEMS_RETARGETED: self->OnRetargeted(); return true;
        default: return false;
        }
    }

    // Places the shown children top down: the description, then the rest.
    float Layout(float width, bool place) {
        // Half the font height is both the margin above the first child and the gap after each
        // one.
        const float h = FrameGetFontHeight(m_frameId) / 2;
        if (m_row >= STORE_ROWS)
            return 0;
        const uint32_t layout = StoreRow(m_row)[STORE_ROW_LAYOUT];
        if (layout == 2)
            return 0;
        float top = h;
        // Hidden or absent children take no space and leave no gap. With h = 8 and shown children
        // 100 and 20 high, top goes from 8 to 116 to 144, and 144 is the returned height.
        auto  put = [&](uint32_t code, float x, float w) {
            uint32_t child = Child(code);
            if (!child || !FrameIsShown(child))
                return;
            // The description gets width - 30, which can drop below zero on a narrow page, hence
            // the minimum of 1.
            FrameSize s = FrameMeasureSize(child, FrameSize{std::fmax(1.0f, w), 1000});
            if (place) {
                FrameMoveToFromTop(child, x, top);
                FrameSetSize(child, FrameSize{std::fmin(s.width, w), s.height});
            }
            top += s.height + h;
        };
        put(CHILD_TEXT, 0, width - 30);
        if (layout == 1 || layout == 3)
            put(CHILD_PICTURE, 0, 128);
        if (layout == 3)
            put(CHILD_SKILLS_BTN, 0, width);
        for (uint32_t code : {CHILD_ADD, CHILD_BUY, CHILD_REASON, CHILD_PRICE, CHILD_BADGE0, CHILD_BADGE1})
            put(code, 0, width);
        // The list floats over the page and adds nothing to top. It is inset by a tenth on each
        // side: a 400 by 300 page puts it at 40, 30 with a size of 320 by 240.
        if (uint32_t skills = Child(CHILD_SKILLS)) {
            if (place && FrameIsShown(skills)) {
                FrameSize size = {0, 0};
                FrameGetPlacement(m_frameId, nullptr, &size, nullptr, nullptr);
                FrameSetRect(skills, FramePoint{0.1f * size.width, 0.1f * size.height},
                             FrameSize{0.8f * size.width, 0.8f * size.height});
            }
        }
        return top;
    }
    void OnSize(void* record) override { Layout(((const FrameSizeMsg*)record)->contentWidth, true); }
    // Uses the same walk as OnSize with place off, so the reported height matches the later
    // placement and nothing moves while measuring.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = FrameSize{m->width, Layout(m->width, false)};
    }
};

}  // namespace

uint32_t StoreDetailsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreDetailsCtl>(hdr, param, result);
}
