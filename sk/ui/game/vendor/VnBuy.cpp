// The merchant's buy page ("VnBuy"): the merchant's items in a list, the
// selected one in the detail entry with its quantity and total, the
// player's gold, Buy and Exit. Buy sends the item transaction (83) with the
// gold and the item; the outcome comes back as the transaction broadcasts.
#include "sk/ui/game/vendor/VnBuy.h"

#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/vendor/VnItem.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Math.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

#include <cmath>

namespace {

// Prices the merchant's items and turns the selected one into a purchase. The free functions hold
// the arithmetic, and one entry class serves both as a list row, priced for a single piece, and as
// the detail entry with a quantity field. Entries do not know the price factor; they ask the page
// for it with a notification that carries a pointer to write to. The detail entry in turn reports
// whether the total is affordable, which switches the Buy button. Selecting a row copies its item
// record into the detail entry, and Buy works out the total again from there before sending.
constexpr uint32_t STACK_MAX = 250;
constexpr uint32_t SINGLE_MAX = 10;

}  // namespace

// The unit price is value times factor times two: value 100 at factor 1.5 costs 300. On refusal
// the result is false and the unit stays 0, so a caller that ignores the result sees 0 and not an
// old value.
bool VnBuyUnitPrice(uint32_t item, uint32_t value, float factor, uint32_t* unit) {
    *unit = 0;
    const float price = ((float)value * factor) * 2.0f;
    // Written as a negated range test so that a NaN price, for which both comparisons are false,
    // is refused as well.
    if (!(price >= -0.5f && price <= (float)VN_PRICE_MAX)) {
        LogMsg(2, "Vendor: item %u (value %u, factor %g) has no price the client can show; not for sale", item,
               value, (double)factor);
        return false;
    }
    *unit = MathFloatToUnsigned(price);
    return true;
}

// The largest quantity the gold pays for, held between 1 and the cap. With 1000 gold and a unit of
// 300 it is 3. With 100 gold the division gives 0, which is raised to 1 so that the item can still
// be shown with its price. A unit of 0 avoids the division and leaves the cap alone to decide, 250
// or 10.
uint32_t VnBuyMaxQuantity(uint32_t unit, uint32_t gold, bool stackable) {
    uint32_t maximum = unit ? gold / unit : 0xFFFFFFFFu;
    if (maximum < 1)
        maximum = 1;
    const uint32_t cap = stackable ? STACK_MAX : SINGLE_MAX;
    return maximum < cap ? maximum : cap;
}

// Multiplies in 64 bits to notice an overflow. Two pieces at 3000000000 make 6000000000, above the
// 32-bit limit, so the result is false and the total holds only the low 32 bits, which must not be
// used.
bool VnPriceTotal(uint32_t unit, uint32_t quantity, uint32_t* total) {
    const uint64_t sum = (uint64_t)unit * quantity;
    *total = (uint32_t)sum;
    return sum <= 0xFFFFFFFFu;
}

namespace {

enum : uint32_t {
    PAGE_BTN_BUY     = 0,
    PAGE_BTN_EXIT    = 1,
    PAGE_LIST        = 2,
    PAGE_GOLD        = 3,
    PAGE_DETAIL      = 4,
    PAGE_HELP        = 5,
    PAGE_GOLD_LABEL  = 6,
    PAGE_MESSAGE_BOX = 7,
};
enum : uint32_t {
    ENTRY_GOLD     = 4,
    ENTRY_QUANTITY = 5,
};
// An entry's notifications to the page.
enum : uint32_t {
    // Sent only by the detail form, and only when the state changes or a refresh forces it.
    ENTRY_NOTIFY_AFFORDABLE = 9,    // param: the flag (detail form)
    ENTRY_NOTIFY_FACTOR     = 10,   // param: float* to write the price factor to
};

constexpr uint32_t SOUND_BOUGHT     = 144759;
constexpr uint32_t TEXT_HELP        = 965;
constexpr uint32_t TEXT_GOLD        = 1043;
constexpr uint32_t TEXT_BUY         = 964;
constexpr uint32_t TEXT_EXIT        = 967;
constexpr uint32_t COLOR_LABEL      = 0xffffeab8;
constexpr uint32_t ITEM_RECORD_OF_ID = 1;   // an item record is its id word
constexpr FrameSize PAGE_SIZE = {360, 420};   // the design size of "VnBuy"

// --- The buy entry ------------------------------------------------------------------------------

class CVnBuyItem : public CVnItem {
public:
    void OnCreate(void* record) override {
        // Decides the form once, for good: only the detail form has a quantity child and reports
        // affordability.
        m_detail = (Msg().styles & VN_ITEM_STYLE_DETAIL) != 0;
        FrameRegisterMsg(m_frameId, UI_MSG_GOLD_CHARACTER_CHANGED);
        FrameCreate(m_frameId, 0x20000, ENTRY_GOLD, GmGoldProc, nullptr, L"Gold");
        if (m_detail)
            FrameCreate(m_frameId, 1, ENTRY_QUANTITY, VnQuantityProc, nullptr, L"QuantityEdit");
        Create(CreateParam(record));
        FrameApplyForm(m_frameId, m_detail ? L"VnBuy-Item-Detail" : L"VnBuy-Item");
    }

    // The notification carries the new quantity. Nothing is forced here, so the page hears about
    // it only if the total crosses the player's gold.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == ENTRY_QUANTITY && n->notifyId == VN_QUANTITY_NOTIFY_CHANGED)
            ShowPrice(false, (uint32_t)n->param);
    }

    // The base class refreshes first, then the price follows. A full refresh puts the quantity
    // back to 1 and reports affordability even if unchanged; a list row always shows the price of
    // one piece.
    void Refresh(bool full) override {
        CVnItem::Refresh(full);
        ShowPrice(full, m_detail ? UpdateLimit(full) : 1);
    }

    // Answers the quantity question of the page's Buy and follows changes of the player's gold.
    // The quantity may be asked of the detail form only, since a row has no such child and would
    // fail the assertion.
    bool OnKindMsg(uint32_t msgId, void*, void* result) override {
        if (msgId == VN_ITEM_MSG_GET_QUANTITY) {
            ASSERT(m_item && "m_itemId");
            ASSERT(result && "quantity");
            uint32_t quantity = Child(ENTRY_QUANTITY);
            ASSERT(quantity && "quantFrame");
            *(uint32_t*)result = UiCtlQuery70(quantity);
            return true;
        }
        // A change of gold moves the limit, but the quantity is not reset to 1, so the player's
        // entry is not thrown away.
        if (msgId == UI_MSG_GOLD_CHARACTER_CHANGED && m_detail && m_item)
            ShowPrice(false, UpdateLimit(false));
        return false;
    }

private:
    // The state last reported to the page, compared in ShowPrice to avoid repeated notifications.
    bool m_affordable = false;

    // The unit price with the page's factor; false for an item without one.
    bool Unit(uint32_t* unit) {
        float factor = 1.0f;
        // The page writes the factor through the pointer while this call runs, which is why a
        // local will do. A row's request reaches it through the list's item notification, the
        // detail entry's directly. Without an answer the factor stays 1.
        FrameNotifyParent(m_frameId, ENTRY_NOTIFY_FACTOR, (uintptr_t)&factor, 0);
        ItemCliData data;
        ItemCliGetData(m_item, &data);
        return VnBuyUnitPrice(m_item, data.value, factor, unit);
    }

    void ShowPrice(bool force, uint32_t quantity) {
        uint32_t unit = 0, total = 0;
        // Evaluated left to right: an item without a unit price never reaches the multiplication,
        // and total stays 0.
        const bool priced = Unit(&unit) && VnPriceTotal(unit, quantity, &total);
        if (m_detail) {
            const bool affordable = priced && m_item && ItemCliGetGold() >= total;
            // With 500 gold and a unit of 200, going from 2 to 3 pieces raises the total from 400
            // to 600, so the page is told once that Buy must go off.
            if (force || affordable != m_affordable) {
                m_affordable = affordable;
                FrameNotifyParent(m_frameId, ENTRY_NOTIFY_AFFORDABLE, affordable ? 1 : 0, 0);
            }
        }
        FrameSendMsg(Child(ENTRY_GOLD), GM_GOLD_MSG_SET_AMOUNT, (void*)(uintptr_t)(priced ? total : 0), nullptr);
    }

    // Sets the quantity field's maximum and returns the quantity to price, 1 after a reset or
    // otherwise what the field then holds.
    uint32_t UpdateLimit(bool reset) {
        uint32_t unit = 0;
        // The result can be ignored: without a price the unit is 0, the limit becomes the cap, and
        // ShowPrice finds the missing price itself.
        Unit(&unit);
        ItemCliData data;
        ItemCliGetData(m_item, &data);
        const uint32_t maximum = VnBuyMaxQuantity(unit, ItemCliGetGold(), (data.flags & ITEM_FLAG_STACKABLE) != 0);
        uint32_t       quantity = Child(ENTRY_QUANTITY);
        UiCtlSend72(quantity, maximum);
        // With a maximum of 1 there is nothing to choose, so the field is hidden; it still exists
        // and still answers with its quantity.
        FrameShow(quantity, maximum > 1);
        if (reset) {
            UiCtlSend73(quantity, 1);
            return 1;
        }
        return UiCtlQuery70(quantity);
    }
};

uint32_t VnBuyItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnBuyItem>(hdr, param, result);
}

// --- The page -----------------------------------------------------------------------------------

class CVnBuy : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const VnBuyOffer* offer = (const VnBuyOffer*)CreateParam(record);
        ASSERT(offer && "msg.createParam");
        ASSERT(offer->head.service == CHAR_TRANSACTION_BUY && "service.service == CHAR_TRANSACTION_BUY");
        // Copied because the offer is valid only during this call, while the entries go on asking
        // for the factor and Buy needs it too.
        m_factor = offer->factor;
        CVnPending::Register(m_frameId);
        FrameRegisterMsg(m_frameId, UI_MSG_GOLD_CHARACTER_CHANGED);
        FrameCreate(m_frameId, 0x40000, PAGE_HELP, CtlTextProc, TextEncodeId(TEXT_HELP), L"TxtHelp");
        uint32_t gold = FrameCreate(m_frameId, 0xc000, PAGE_GOLD, GmGoldProc, nullptr, L"GoldInv");
        FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, (void*)(uintptr_t)ItemCliGetGold(), nullptr);
        uint32_t label = FrameCreate(m_frameId, 0x28000, PAGE_GOLD_LABEL, CtlTextProc, TextEncodeId(TEXT_GOLD),
                                     L"TxtGold");
        CtlTextSetColor(label, COLOR_LABEL);
        const CtlViewChild listPage = {0x18000, CtlFrameListSelectProc, nullptr};
        FrameCreate(m_frameId, 0x20000, PAGE_LIST, UiCtlViewProc, &listPage, L"ListItems");
        FrameCreate(m_frameId, 0x1001, PAGE_DETAIL, VnBuyItemProc, nullptr, L"Detail");
        FrameCreate(m_frameId, 0x20002, PAGE_BTN_BUY, UiCtlBtnProc, TextEncodeId(TEXT_BUY), L"BtnBuy");
        FrameCreate(m_frameId, 0x20000, PAGE_BTN_EXIT, UiCtlBtnProc, TextEncodeId(TEXT_EXIT), L"BtnExit");
        // Comes after the list has been created, since AddItems looks it up among the children.
        AddItems(*offer);
        FrameApplyForm(m_frameId, L"VnBuy");
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = PAGE_SIZE;
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case PAGE_BTN_BUY:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Buy();
            break;
        case PAGE_BTN_EXIT:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case PAGE_LIST: OnList(n); break;
        // The detail entry is a direct child, so its notifications arrive here unwrapped, unlike
        // those of the rows, which OnList unpacks.
        case PAGE_DETAIL:
            if (n->notifyId == ENTRY_NOTIFY_AFFORDABLE)
                FrameEnable(Child(PAGE_BTN_BUY), n->param ? 1 : 0);
            else if (n->notifyId == ENTRY_NOTIFY_FACTOR && n->param)
                *(float*)n->param = m_factor;
            break;
        default: break;
        }
    }

    // Outcomes are answered with 0 whether or not they were this page's; Take makes sure that only
    // its own produce a message box or a sound. The gold message updates the display and returns
    // false.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CVnBuy*         page = static_cast<CVnBuy*>(self);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            if (page->m_pending.Take(words))
                VnShowRefusal(page->m_frameId, PAGE_MESSAGE_BOX, words[0], words[1]);
            break;
        case UI_MSG_CHAR_TRANSACTION_DONE:
            if (page->m_pending.Take(words))
                UiSoundPlayFile(SOUND_BOUGHT, 0);
            break;
        case UI_MSG_GOLD_CHARACTER_CHANGED:
            FrameSendMsg(page->Child(PAGE_GOLD), GM_GOLD_MSG_SET_AMOUNT, (void*)(uintptr_t)ItemCliGetGold(), nullptr);
            return false;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    CVnPending m_pending{CHAR_TRANSACTION_BUY};
    float      m_factor = 1.0f;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return CtlViewGetPage(Child(PAGE_LIST)); }

    // One entry per item, in the offer's order; an item offered twice once.
    void AddItems(const VnBuyOffer& offer) {
        if (offer.count && !offer.items) {
            LogMsg(2, "Vendor: a buy offer of %u items without its list", offer.count);
            return;
        }
        uint32_t list = List();
        for (uint32_t i = 0; i < offer.count; ++i) {
            const uint32_t item = offer.items[i];
            // The item id is also the row's code, so a lookup by id finds duplicates. An offer of
            // 5, 0, 5, 9 gives the rows 5 and 9.
            if (!item || CtlFrameListGetItemFrameId(list, item)) {
                LogMsg(2, "Vendor: the buy offer names item %u again or none; skipped", item);
                continue;
            }
            CtlFrameListAddItem(list, CtlFrameListItem{0, item, VnBuyItemProc, &item});
        }
    }

    void OnList(const FrameNotifyMsg* n) {
        uint32_t detail = Child(PAGE_DETAIL);
        // Without a selection the detail entry is emptied and hidden and Buy is disabled, so Buy
        // cannot be clicked with no item and run into its assertion.
        if (n->notifyId == CTL_FRAMELIST_NOTIFY_DESELECTED) {
            UiCtlSend72NoArg(detail);
            FrameShow(detail, 0);
            FrameEnable(Child(PAGE_BTN_BUY), 0);
        } else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED) {
            // The parameter is the row's code. The item record is read from that row and given to
            // the detail entry, which from then on is the source for Buy.
            uint32_t entry = CtlFrameListGetItemFrameId(List(), (uint32_t)n->param);
            uint32_t record[ITEM_RECORD_OF_ID] = {};
            UiCtlQuery73Out(entry, record);
            UiCtlSend75(detail, (uintptr_t)record);
            FrameShow(detail, 1);
        } else if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param) {
            const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
            // A double click goes through the Buy button, as a click on it would, instead of
            // calling Buy directly.
            if (item->notifyId == VN_ITEM_NOTIFY_DOUBLE)
                FrameSendMsg(Child(PAGE_BTN_BUY), CTLBTN_MSG_CLICK, nullptr, nullptr);
            else if (item->notifyId == ENTRY_NOTIFY_FACTOR && item->param)
                *(float*)item->param = m_factor;
        }
    }

    void Buy() {
        uint32_t detail = Child(PAGE_DETAIL);
        uint32_t item = UiCtlQuery74(detail);
        ASSERT(item && "itemId");
        uint32_t quantity = 0;
        FrameSendMsg(detail, VN_ITEM_MSG_GET_QUANTITY, nullptr, &quantity);
        ItemCliData data;
        ItemCliGetData(item, &data);
        uint32_t unit = 0, total = 0;
        // Uses the same two functions and the same factor as ShowPrice, so the gold sent is worked
        // out just like the amount displayed. If either fails, nothing is sent and no request is
        // marked as pending.
        if (!VnBuyUnitPrice(item, data.value, m_factor, &unit) || !VnPriceTotal(unit, quantity, &total)) {
            LogMsg(2, "Vendor: %u of item %u cannot be priced; not bought", quantity, item);
            return;
        }
        // The first number is the gold for the whole quantity, not the unit price; the item and
        // quantity arrays each hold one element.
        CharCliTransactItems(CHAR_TRANSACTION_BUY, total, 0, nullptr, nullptr, 0, 1, &item, &quantity);
        m_pending.Set();
    }
};

}  // namespace

uint32_t VnBuyProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnBuy>(hdr, param, result);
}
