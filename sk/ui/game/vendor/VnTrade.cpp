// The trader's buy page ("VnTradeBuy"), sell page ("VnTradeSell") and their
// entry kinds. The pages never compute a price: the buy page shows the
// prices of the server's last price list, the sell page asks for the prices
// of the items it shows, and a purchase or sale goes at a quoted price.
#include "sk/ui/game/vendor/VnTrade.h"

#include "sk/ui/game/vendor/VnFilterBtn.h"
#include "sk/ui/game/vendor/VnInventory.h"
#include "sk/ui/game/vendor/VnItem.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/GmTipItem.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

#include <cwchar>
#include <vector>

namespace {

// Compared with the low byte of an item's type in VnTradeSellFilter.
constexpr uint32_t ITEM_TYPE_DYE = 10, ITEM_TYPE_MATERIAL = 11, ITEM_TYPE_TROPHY = 14, ITEM_TYPE_SCROLL = 31;
constexpr uint32_t DYE_NONE = 14;
constexpr uint32_t SOUND_TRADED = 144759;
constexpr uint32_t COLOR_LABEL = 0xffffeab8, COLOR_DIM = 0xffa0a0a0, COLOR_SHORT = 0xfffc423b;
constexpr uint32_t TIP_ALL = 255;
constexpr uint32_t COUNT_FORMAT = 16, TEXT_COUNT = 1044, TEXT_EXIT = 967;
constexpr FrameSize PAGE_SIZE = {360, 420};

// The two states in which a quote is open and has to be cancelled when it is dropped. A
// transaction under way is not one of them, so EndQuote and OnDestroy send no cancel for it.
bool Quoting(uint32_t state) {
    return state == VN_TRADE_STATE_HAVE_QUOTE || state == VN_TRADE_STATE_REQUESTING_QUOTE;
}

// The dye colour of an item's data (its dye word); DYE_NONE for an unknown item.
uint32_t DyeColour(uint32_t item) {
    ItemCliData data;
    return ItemCliGetData(item, &data) ? data.dye : DYE_NONE;
}

// --- Entries ------------------------------------------------------------------------------------

enum : uint32_t {
    ENTRY_GOLD          = 4,
    ENTRY_GOLD_LABEL    = 5,
    ENTRY_GOLD_UNKNOWN  = 6,
    ENTRY_QUANTITY_TEXT = 7,
};

// What both trader entries add to the plain entry: the price display.
class CVnTradeItem : public CVnItem {
protected:
    // Has to run first in OnCreate, because it sets m_detail, which the rest of the creation
    // reads. The detail entry gets just the gold display; a list entry also gets a label and a
    // text for an unknown price.
    void MakePriceChildren(uint32_t goldStyles, uint32_t labelText, uint32_t unknownText) {
        m_detail = (Msg().styles & VN_ITEM_STYLE_DETAIL) != 0;
        uint32_t gold = FrameCreate(m_frameId, m_detail ? goldStyles : 0, ENTRY_GOLD, GmGoldProc, nullptr, L"Gold");
        if (m_detail)
            return;
        // A list entry starts without a price, so the gold stays hidden until SetPrice gets a
        // value other than 0.
        FrameShow(gold, 0);
        uint32_t label =
            FrameCreate(m_frameId, 0x8000, ENTRY_GOLD_LABEL, CtlTextProc, TextEncodeId(labelText), L"TxtGoldLabel");
        CtlTextSetColor(label, COLOR_DIM);
        FrameCreate(m_frameId, 0x8000, ENTRY_GOLD_UNKNOWN, CtlTextProc, TextEncodeId(unknownText), L"TxtGoldUnknown");
    }
    // A price of 0 means unknown. In a list entry the gold and the unknown text take turns, so
    // exactly one of them is shown; the detail entry shows the amount as it is, 0 included.
    void SetPrice(uint32_t price) {
        uint32_t gold = Child(ENTRY_GOLD);
        ASSERT(gold && "goldFrameId");
        FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, (void*)(uintptr_t)price, nullptr);
        if (m_detail)
            return;
        uint32_t unknown = Child(ENTRY_GOLD_UNKNOWN);
        ASSERT(unknown && "goldUnknownFrameId");
        FrameShow(gold, price != 0);
        FrameShow(unknown, price == 0);
    }
};

// An entry of the buy page. It computes nothing: the page sends it a price from the price list,
// from a quote or after a purchase.
class CVnTradeBuyItem : public CVnTradeItem {
public:
    void OnCreate(void* record) override {
        MakePriceChildren(0x20000, 1053, 1054);
        Create(CreateParam(record));
        FrameApplyForm(m_frameId, m_detail ? L"VnTradeBuy-Item-Detail" : L"VnTradeBuy-Item");
    }
    // The price travels in the pointer value of param itself. Other messages return false, which
    // marks them as not handled.
    bool OnKindMsg(uint32_t msgId, void* param, void*) override {
        if (msgId != VN_TRADE_ITEM_MSG_SET_PRICE)
            return false;
        SetPrice((uint32_t)(uintptr_t)param);
        return true;
    }
};

// An entry of the sell page. Besides its price it knows the trader's unit, the number of pieces
// traded at once, and shows its stack as a count of whole units.
class CVnTradeSellItem : public CVnTradeItem {
public:
    void OnCreate(void* record) override {
        MakePriceChildren(0, 1062, 1063);
        // Only list entries have the count text. Refresh relies on that: without this child it
        // stops before the count.
        if (!m_detail) {
            uint32_t count =
                FrameCreate(m_frameId, 0x20000, ENTRY_QUANTITY_TEXT, CtlTextProc, nullptr, L"TxtQuantity");
            CtlTextSetFormat(count, COUNT_FORMAT);
        }
        Create(CreateParam(record));
    }
    bool OnKindMsg(uint32_t msgId, void* param, void*) override {
        if (msgId == VN_TRADE_ITEM_MSG_SET_PRICE) {
            SetPrice((uint32_t)(uintptr_t)param);
            return true;
        }
        if (msgId != VN_TRADE_ITEM_MSG_SET_UNIT)
            return false;
        const uint32_t unit = (uint32_t)(uintptr_t)param;
        // The unit is a divisor in Refresh, so 0 is replaced by 1.
        m_unit = unit ? unit : 1;
        // Both the tooltip and the count depend on the unit, so both are renewed after it changes.
        SetTooltip();
        Refresh(false);
        return true;
    }
    void SetTooltip() override {
        // A unit of 1 gets the tooltip of a single item, a larger one the stack tooltip with the
        // unit as its quantity.
        if (m_unit < 2) {
            const GmTipItemCreate tip = {m_item, TIP_ALL};
            FrameSetTooltip(m_frameId, 0, GmTipItemProc, &tip, sizeof(tip));
        } else {
            const GmTipItemStackCreate tip = {m_item, m_unit, TIP_ALL};
            FrameSetTooltip(m_frameId, 0, GmTipItemStackProc, &tip, sizeof(tip));
        }
    }
    void Refresh(bool full) override {
        CVnItem::Refresh(full);
        // The form is picked only on a full refresh, because it depends on the item's data:
        // stackable and other items use different forms.
        if (full) {
            ItemCliData data;
            ItemCliGetData(m_item, &data);
            FrameApplyForm(m_frameId, m_detail                              ? L"VnTradeSell-Item-Detail"
                                      : (data.flags & ITEM_FLAG_STACKABLE) ? L"VnTradeSell-Item"
                                                                           : L"VnTradeSell-Item-NonStackable");
        }
        uint32_t count = Child(ENTRY_QUANTITY_TEXT);
        if (!count)
            return;
        // Whole units only: 25 pieces with a unit of 10 count as 2, and 7 pieces as 0.
        const uint32_t n = m_item ? ItemCliGetQuantity(m_item) : 0, units = n / m_unit;
        // The count is hidden only when the unit is 1 and there is at most one piece. With a
        // larger unit it is shown even at 0 or 1.
        FrameShow(count, m_unit > 1 || units > 1);
        CtlTextSetCodedText(count, TextEncode(TEXT_COUNT, {TextParam(TEXT_PARAM_NUM1, units)}));
        // A stack smaller than one unit is shown in COLOR_SHORT, the same limit CanRequestQuote
        // uses to refuse a quote.
        CtlTextSetColor(count, n >= m_unit ? COLOR_LABEL : COLOR_SHORT);
    }

private:
    uint32_t m_unit = 1;
};

uint32_t VnTradeBuyItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnTradeBuyItem>(hdr, param, result);
}
uint32_t VnTradeSellItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnTradeSellItem>(hdr, param, result);
}

// --- The pages' common part ---------------------------------------------------------------------

class CVnTradePage : public CUiCtl {
public:
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = PAGE_SIZE;
        Answer(1);
    }
    // Closing the page with a quote asked for or open cancels it. A transaction already sent is
    // left alone.
    void OnDestroy() override {
        if (Quoting(m_state))
            CharCliTransactCancelQuote(m_service);
    }

protected:
    explicit CVnTradePage(uint32_t service) : m_service(service) {}

    uint32_t m_service;
    // Runs from CREATED to IDLE at the first Reset, then by RequestQuote to REQUESTING_QUOTE, by
    // ShowQuote to HAVE_QUOTE and by Buy or Sell to TRANSACTING. Reset returns it to IDLE from any
    // state.
    uint32_t m_state = VN_TRADE_STATE_CREATED;
    // The item is set when a quote is asked for, the price only when the quote arrives. EndQuote
    // clears both, so code that still needs them has to read them before a Reset.
    uint32_t m_quoteItem = 0, m_quotePrice = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     RegisterAll(std::initializer_list<uint32_t> msgs) {
        for (uint32_t msg : msgs)
            FrameRegisterMsg(m_frameId, msg);
    }
    // Cancels a quote and forgets it.
    void EndQuote() {
        // The cancel depends on the old state, so it comes before the state is changed. Coming
        // from CREATED nothing is cancelled, but the state still becomes IDLE, which is how the
        // first Reset ends the creation phase.
        if (Quoting(m_state))
            CharCliTransactCancelQuote(m_service);
        if (m_state != VN_TRADE_STATE_IDLE) {
            m_state      = VN_TRADE_STATE_IDLE;
            m_quoteItem  = 0;
            m_quotePrice = 0;
        }
    }
    // Allowed only from IDLE and with an item, so there is at most one quote at a time. Selling
    // puts the item in the first item list of the request, buying in the second. The price arrives
    // later, in OnQuote.
    void RequestQuote(uint32_t item, uint32_t button, bool selling) {
        if (m_state != VN_TRADE_STATE_IDLE || !item) {
            LogMsg(2, "Vendor: a quote asked for in state %u; ignored", m_state);
            return;
        }
        if (selling)
            CharCliTransactRequestQuote(m_service, 0, 0, 1, &item, 0, 0, nullptr);
        else
            CharCliTransactRequestQuote(m_service, 0, 0, 0, nullptr, 0, 1, &item);
        // The button is disabled at once, so a second click does not ask again while the answer is
        // awaited.
        FrameEnable(Child(button), 0);
        m_state     = VN_TRADE_STATE_REQUESTING_QUOTE;
        m_quoteItem = item;
    }
    // Shows a quote for the quote item in the detail entry, from the item's entry.
    bool ShowQuote(uint32_t entry, uint32_t detail, uint32_t context, uint32_t price) {
        // Without an entry there is no record to show. The state and the price are left unchanged,
        // and the callers answer false with Reset, which also cancels the quote.
        if (!entry) {
            LogMsg(2, "Vendor: a quote for item %u, which has no entry any more", m_quoteItem);
            return false;
        }
        m_state      = VN_TRADE_STATE_HAVE_QUOTE;
        m_quotePrice = price;
        // The detail entry is filled with the record read from the item's own entry and then gets
        // the context and the quoted price, which may differ from the price in the list.
        uint32_t record[1] = {};
        UiCtlQuery73Out(entry, record);
        UiCtlSend75(detail, (uintptr_t)record);
        FrameSendMsg(detail, VN_ITEM_MSG_SET_CONTEXT, (void*)(uintptr_t)context, nullptr);
        FrameSendMsg(detail, VN_TRADE_ITEM_MSG_SET_PRICE, (void*)(uintptr_t)price, nullptr);
        FrameShow(detail, 1);
        return true;
    }
};

// --- The buy page -------------------------------------------------------------------------------

enum : uint32_t {
    BUY_BACKGROUND  = 0,
    BUY_BTN_BUY     = 1,
    BUY_BTN_EXIT    = 2,
    BUY_PROF_FIRST  = 3,   // 3..13
    BUY_BTN_QUOTE   = 14,
    BUY_MESSAGE_BOX = 15,
    BUY_GOLD        = 16,
    BUY_DETAIL      = 17,
    BUY_LIST        = 18,
    BUY_GOLD_LABEL  = 19,
    BUY_HELP        = 20,
    BUY_HELP_QUOTE  = 21,
};
// The buttons take the child codes 3 to 3 + 11 - 1 = 13. One more would collide with
// BUY_BTN_QUOTE, which is 14.
constexpr uint32_t PROF_BUTTONS = 11;
// Maps a button's index to its filter value. The order is not numeric throughout: index 8 stands
// for 10 and index 9 for 9. The last button, index 10, stands for 0, no profession.
constexpr uint32_t PROF_OF_BUTTON[PROF_BUTTONS] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 0};
constexpr uint32_t REASON_NOT_AVAILABLE = 10;

// The list holds the items of the last price list, with the item id as each entry's code. A
// purchase takes two steps: a quote for the selected item, then Buy at the quoted price. Reset
// brings the page back to choosing after a purchase, a refusal, a lost selection or a new price
// list.
class CVnTradeBuy : public CVnTradePage {
public:
    CVnTradeBuy() : CVnTradePage(CHAR_TRANSACTION_TRADE_BUY) {}

    void OnCreate(void* record) override {
        const VnTradeOffer* offer = (const VnTradeOffer*)CreateParam(record);
        ASSERT(offer && "msg.createParam");
        ASSERT(offer->head.service == CHAR_TRANSACTION_TRADE_BUY && "CHAR_TRANSACTION_TRADE_BUY == createParam.service");
        // Only this kind of trader gets the filter buttons. The flag also makes OnPrices apply a
        // filter to each new list.
        if (offer->kind == VN_TRADE_KIND_UPGRADES) {
            m_byProfession = true;
            // Counts down from 10 to 0. The test comes before the decrement, so the unsigned index
            // never wraps inside the body. The longest name, profBtn10, fits the 16 characters
            // with its end mark.
            for (uint32_t i = PROF_BUTTONS; i-- > 0;) {
                wchar_t name[16];
                swprintf(name, 16, L"profBtn%u", i);
                uint32_t button = FrameCreate(m_frameId, i == PROF_BUTTONS - 1 ? 0xc0100 : 0x40100,
                                              BUY_PROF_FIRST + i, VnProfessionButtonProc, nullptr, name);
                FrameSendMsg(button, VN_FILTER_MSG_SET, (void*)(uintptr_t)PROF_OF_BUTTON[i], nullptr);
            }
        }
        // Kept for later: every entry made in OnPrices and the detail entry in ShowQuote receive
        // it as their context.
        m_context = offer->unit;
        FrameCreate(m_frameId, 0, BUY_BACKGROUND, FrameDefProc, nullptr, L"QuoteBackground");
        FrameCreate(m_frameId, 0x20000, BUY_BTN_BUY, UiCtlBtnProc, TextEncodeId(964), L"BtnBuy");
        FrameCreate(m_frameId, 0x20000, BUY_BTN_EXIT, UiCtlBtnProc, TextEncodeId(TEXT_EXIT), L"BtnExit");
        FrameCreate(m_frameId, 0x20000, BUY_BTN_QUOTE, UiCtlBtnProc, TextEncodeId(1050), L"BtnRequestQuote");
        FrameCreate(m_frameId, GM_GOLD_STYLE_CHARACTER | GM_GOLD_STYLE_NO_DRAG, BUY_GOLD, GmGoldProc, nullptr,
                    L"GoldInv");
        FrameCreate(m_frameId, 0x1000, BUY_DETAIL, VnTradeBuyItemProc, nullptr, L"ItemDetail");
        // The view creates this frame list as its page. Entries live in that inner frame, so the
        // code reaches them through List and not through the child BUY_LIST itself.
        const CtlViewChild listPage = {0x18000, CtlFrameListSelectProc, nullptr};
        FrameCreate(m_frameId, 0x20000, BUY_LIST, UiCtlViewProc, &listPage, L"ListItems");
        uint32_t label = FrameCreate(m_frameId, 0x28000, BUY_GOLD_LABEL, CtlTextProc, TextEncodeId(1043),
                                     L"TxtGoldLabel");
        CtlTextSetColor(label, COLOR_LABEL);
        FrameCreate(m_frameId, 0, BUY_HELP, CtlTextProc, TextEncodeId(offer->kind == 14 ? 99907 : 1051), L"TxtHelp");
        FrameCreate(m_frameId, 0, BUY_HELP_QUOTE, CtlTextProc, TextEncodeId(1052), L"TxtHelpQuote");
        FrameApplyForm(m_frameId, L"VnTradeBuy");
        // Needs all the children, and takes the state from CREATED to IDLE, without which
        // RequestQuote would refuse every request.
        Reset();
        RegisterAll({UI_MSG_CHAR_TRANSACTION_FAILED, UI_MSG_CHAR_TRANSACTION_PRICES, UI_MSG_CHAR_TRANSACTION_DONE,
                     UI_MSG_CHAR_TRANSACTION_QUOTE, UI_MSG_GOLD_CHARACTER_CHANGED});
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        // Handles codes 3 to 13 together. The button's value is read from the button itself, so
        // the handler does not need the index table. Other notifications of these buttons end here
        // as well.
        if (n->childCode >= BUY_PROF_FIRST && n->childCode < BUY_PROF_FIRST + PROF_BUTTONS) {
            if (n->notifyId == CTLBTN_NOTIFY_CHECKED)
                FilterByProfession(UiCtlQuery81(Child(n->childCode)));
            return;
        }
        switch (n->childCode) {
        case BUY_BTN_BUY:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Buy();
            break;
        case BUY_BTN_EXIT:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case BUY_BTN_QUOTE:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
                // An entry's code is its item id. Without a selection 0 is passed, which
                // RequestQuote logs and ignores.
                const CtlFrameListSelection sel = CtlFrameListGetSelection(List());
                RequestQuote(sel.hasSelection ? sel.code : 0, BUY_BTN_QUOTE, false);
            }
            break;
        case BUY_LIST:
            // Losing the selection drops the quote, except while a purchase is under way: OnDone
            // still needs the quoted item and price, which Reset would clear.
            if (n->notifyId == CTL_FRAMELIST_NOTIFY_DESELECTED && m_state != VN_TRADE_STATE_TRANSACTING)
                Reset();
            else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED)
                FrameEnable(Child(BUY_BTN_QUOTE), 1);
            break;
        default: break;
        }
    }

    // Only VN_MSG_OFFER is claimed, with answer 0. The transaction and gold messages are handled
    // but return false. The price list is passed on as param because it is a structure of its own,
    // not plain words.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CVnTradeBuy*    self  = static_cast<CVnTradeBuy*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case VN_MSG_OFFER: self->Reset(); break;
        case UI_MSG_CHAR_TRANSACTION_FAILED: self->OnFailed(words); return false;
        case UI_MSG_CHAR_TRANSACTION_PRICES: self->OnPrices(param); return false;
        case UI_MSG_CHAR_TRANSACTION_DONE: self->OnDone(words); return false;
        case UI_MSG_CHAR_TRANSACTION_QUOTE: self->OnQuote(words); return false;
        case UI_MSG_GOLD_CHARACTER_CHANGED:
            // Gold matters only while a quoted price is on show; in the other states Buy is
            // disabled and has to stay so.
            if (self->m_state == VN_TRADE_STATE_HAVE_QUOTE)
                FrameEnable(self->Child(BUY_BTN_BUY), ItemCliGetGold() >= self->m_quotePrice ? 1 : 0);
            return false;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    bool     m_byProfession = false;
    uint32_t m_context = 0;

    uint32_t List() const { return CtlViewGetPage(Child(BUY_LIST)); }
    static uint32_t UiCtlQuery81(uint32_t frame) {
        uint32_t value = 0;
        FrameSendMsg(frame, VN_FILTER_MSG_GET, nullptr, &value);
        return value;
    }

    // Returns the page to choosing an item: the quote is dropped, the detail entry is emptied and
    // hidden, and the quote button takes the place of Buy. The list and its selection are not
    // touched, so the button is enabled at once if an item is still selected.
    void Reset() {
        EndQuote();
        uint32_t detail = Child(BUY_DETAIL);
        UiCtlSend72NoArg(detail);
        FrameShow(detail, 0);
        FrameEnable(Child(BUY_BTN_BUY), 0);
        uint32_t quote = Child(BUY_BTN_QUOTE);
        FrameShow(quote, 1);
        FrameEnable(quote, CtlFrameListGetSelection(List()).hasSelection ? 1 : 0);
        FrameShow(Child(BUY_HELP_QUOTE), 1);
    }

    // Goes only from HAVE_QUOTE, so the price sent is the one the server quoted for this item.
    void Buy() {
        if (m_state != VN_TRADE_STATE_HAVE_QUOTE || !m_quoteItem) {
            LogMsg(2, "Vendor: Buy without a quote (state %u); ignored", m_state);
            return;
        }
        uint32_t item = m_quoteItem;
        CharCliTransactItems(CHAR_TRANSACTION_TRADE_BUY, m_quotePrice, 0, nullptr, nullptr, 0, 1, &item, nullptr);
        // From here on Quoting is false, so closing the page sends no cancel for the purchase.
        m_state = VN_TRADE_STATE_TRANSACTING;
        FrameEnable(Child(BUY_BTN_BUY), 0);
    }

    void OnFailed(const uint32_t* words) {
        // A failure counts only for this service and only while an answer is awaited, so a late
        // refusal does not throw away a quote already on show.
        if (!words || words[0] != m_service ||
            (m_state != VN_TRADE_STATE_TRANSACTING && m_state != VN_TRADE_STATE_REQUESTING_QUOTE))
            return;
        // When a quote is refused for this reason the item's entry is removed, so it cannot be
        // asked for again. A refused purchase with the same reason leaves the list as it is.
        if (words[1] == REASON_NOT_AVAILABLE && m_state == VN_TRADE_STATE_REQUESTING_QUOTE && m_quoteItem)
            CtlFrameListDeleteItem(List(), m_quoteItem);
        VnShowRefusal(m_frameId, BUY_MESSAGE_BOX, words[0], words[1]);
        Reset();
    }

    void OnPrices(const void* param) {
        const VnTradePrices* prices = (const VnTradePrices*)param;
        if (!prices || prices->service != m_service)
            return;
        // The open quote belongs to an entry that is about to be cleared, so it is dropped first.
        // Both steps come before the check of the lists, so a price list without its lists leaves
        // the page empty.
        Reset();
        uint32_t list = List();
        CtlFrameListClear(list);
        if (prices->count && (!prices->items || !prices->prices)) {
            LogMsg(2, "Vendor: a price list of %u items without its lists", prices->count);
            return;
        }
        for (uint32_t i = 0; i < prices->count; ++i) {
            const uint32_t item = prices->items[i];
            // The item id serves as the entry's code, so it has to be unique and not 0.
            // FilterByProfession also ends its walk at code 0.
            if (!item || CtlFrameListGetItemFrameId(list, item)) {
                LogMsg(2, "Vendor: the price list names item %u again or none; skipped", item);
                continue;
            }
            uint32_t entry = CtlFrameListAddItem(list, CtlFrameListItem{0, item, VnTradeBuyItemProc, &item});
            FrameSendMsg(entry, VN_ITEM_MSG_SET_CONTEXT, (void*)(uintptr_t)m_context, nullptr);
            FrameSendMsg(entry, VN_TRADE_ITEM_MSG_SET_PRICE, (void*)(uintptr_t)prices->prices[i], nullptr);
        }
        // New entries have no filter yet, so on a page with filter buttons one is chosen again for
        // every price list, which replaces the player's last choice.
        if (!m_byProfession)
            return;
        uint32_t profession = CharCliAgentGetProfessionPrimary(CharCliAgentGetControlled());
        // Falls back to the last button if no value matches. A character of profession 10 gets
        // index 8, profession 0 gets index 10.
        uint32_t pick = PROF_BUTTONS - 1;   // no profession
        for (uint32_t i = 0; i < PROF_BUTTONS; ++i)
            if (PROF_OF_BUTTON[i] == profession)
                pick = i;
        // Checks the picked button and unchecks the rest, so exactly one is checked.
        for (uint32_t i = 0; i < PROF_BUTTONS; ++i)
            CtlBtnSetChecked(Child(BUY_PROF_FIRST + i), i == pick ? 1 : 0);
        FilterByProfession(PROF_OF_BUTTON[pick]);
    }

    // Hides entries and does not delete them, so another filter can bring them back without a new
    // price list. It walks the list from the first code, each step asking for the one after it.
    void FilterByProfession(uint32_t profession) {
        uint32_t list = List();
        for (uint32_t code = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr); code;
             code = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, code, nullptr)) {
            const uint32_t made = ItemCliGetProfession(code);
            // With a profession only its own items are shown. With 0 the items that belong to none
            // or to any profession are shown: an item of profession 3 appears under 3 but not
            // under 0.
            const bool     shown = profession ? made == profession : (made == 0 || made == ITEM_PROFESSION_ANY);
            CtlFrameListShowItem(list, code, shown ? 1 : 0);
        }
    }

    void OnDone(const uint32_t* words) {
        if (!words || words[0] != m_service || m_state != VN_TRADE_STATE_TRANSACTING)
            return;
        // The price just paid becomes the price shown in the list, if the entry is still there.
        // This has to happen before Reset, which clears the quoted item and price.
        if (uint32_t entry = CtlFrameListGetItemFrameId(List(), m_quoteItem))
            FrameSendMsg(entry, VN_TRADE_ITEM_MSG_SET_PRICE, (void*)(uintptr_t)m_quotePrice, nullptr);
        Reset();
        UiSoundPlayFile(SOUND_TRADED, 0);
    }

    void OnQuote(const uint32_t* words) {
        // The first word is the quoted item, the second its price. A quote for another item, or
        // one that arrives when none is awaited, is dropped.
        if (!words || m_state != VN_TRADE_STATE_REQUESTING_QUOTE || words[0] != m_quoteItem)
            return;
        if (!ShowQuote(CtlFrameListGetItemFrameId(List(), m_quoteItem), Child(BUY_DETAIL), m_context, words[1])) {
            Reset();
            return;
        }
        // The quote button and its help give way to the quote on show. Reset shows them again.
        FrameShow(Child(BUY_BTN_QUOTE), 0);
        FrameShow(Child(BUY_HELP_QUOTE), 0);
        // Uses m_quotePrice, which ShowQuote has just set. Gold equal to the price is enough.
        FrameEnable(Child(BUY_BTN_BUY), ItemCliGetGold() >= m_quotePrice ? 1 : 0);
    }
};

// --- The sell page ------------------------------------------------------------------------------

enum : uint32_t {
    SELL_BACKGROUND  = 0,
    SELL_BTN_EXIT    = 1,
    SELL_BTN_QUOTE   = 2,
    SELL_BTN_SELL    = 3,
    SELL_MESSAGE_BOX = 4,
    SELL_DETAIL      = 5,
    SELL_INVENTORY   = 6,
    SELL_HELP        = 7,
    SELL_HELP_QUOTE  = 8,
};

// The player's inventory, filtered to what this trader takes, is the list here. The page asks for
// the prices of the shown items in batches, and a sale goes through a quote as on the buy page.
// Sold items can leave the inventory before the transaction's own answer comes, so OnRemoved and
// OnChanged can also end a sale.
class CVnTradeSell : public CVnTradePage {
public:
    // Room for 32 items in advance; the queue still grows past that if needed.
    CVnTradeSell() : CVnTradePage(CHAR_TRANSACTION_TRADE_SELL) { m_queue.reserve(32); }

    void OnCreate(void* record) override {
        const VnTradeOffer* offer = (const VnTradeOffer*)CreateParam(record);
        ASSERT(offer && "msg.createParam");
        ASSERT(offer->head.service == CHAR_TRANSACTION_TRADE_SELL &&
               "CHAR_TRANSACTION_TRADE_SELL == createParam.service");
        m_unit = offer->unit;
        // A unit of 0 would let CanRequestQuote accept an empty stack. It is settled before the
        // inventory panel is made, as OnAdded passes the unit on to the entries.
        if (!m_unit) {
            LogMsg(2, "Vendor: a trader with a stack unit of 0; taken as 1");
            m_unit = 1;
        }
        FrameCreate(m_frameId, 0, SELL_BACKGROUND, FrameDefProc, nullptr, L"QuoteBackground");
        FrameCreate(m_frameId, 0x20000, SELL_BTN_EXIT, UiCtlBtnProc, TextEncodeId(TEXT_EXIT), L"BtnExit");
        FrameCreate(m_frameId, 0x20000, SELL_BTN_QUOTE, UiCtlBtnProc, TextEncodeId(1057), L"BtnRequestQuote");
        FrameCreate(m_frameId, 0x20000, SELL_BTN_SELL, UiCtlBtnProc, TextEncodeId(1045), L"BtnSell");
        FrameCreate(m_frameId, 0x1000, SELL_DETAIL, VnTradeSellItemProc, nullptr, L"ItemDetail");
        FrameCreate(m_frameId, 0, SELL_HELP, CtlTextProc, TextEncodeId(1058), L"TxtHelp");
        FrameCreate(m_frameId, 0, SELL_HELP_QUOTE, CtlTextProc, TextEncodeId(1059), L"TxtHelpQuote");
        // The panel calls the filter with the trader's kind and makes its entries with the sell
        // entry's procedure.
        const VnInventoryCreate inventory = {0, VnTradeSellFilter, offer->kind, VnTradeSellItemProc};
        FrameCreate(m_frameId, 0, SELL_INVENTORY, VnPlayerInventoryProc, &inventory, L"PlayerInventory");
        FrameApplyForm(m_frameId, L"VnTradeSell");
        // Items added while the page is in CREATED are only queued, so they go out here in batches
        // and not one request per item. Reset then moves the state to IDLE, and later additions
        // are asked for at once.
        FlushPriceQueries();
        Reset();
        RegisterAll({UI_MSG_CHAR_TRANSACTION_FAILED, UI_MSG_CHAR_TRANSACTION_PRICES, UI_MSG_CHAR_TRANSACTION_DONE,
                     UI_MSG_CHAR_TRANSACTION_QUOTE, UI_MSG_ITEM_MOVED, UI_MSG_ITEM_UPDATED});
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case SELL_BTN_EXIT:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case SELL_BTN_QUOTE:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                RequestQuote(m_selected, SELL_BTN_QUOTE, true);
            break;
        case SELL_BTN_SELL:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Sell();
            break;
        case SELL_INVENTORY:
            // An added item needs its unit and price; a selection only changes what can be quoted.
            if (n->notifyId == VN_INVENTORY_NOTIFY_ADDED)
                OnAdded((uint32_t)n->param);
            else if (n->notifyId == VN_INVENTORY_NOTIFY_SELECTION)
                OnSelection((const uint32_t*)n->param);
            break;
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CVnTradeSell*   self  = static_cast<CVnTradeSell*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case VN_MSG_OFFER: self->Reset(); break;
        case UI_MSG_CHAR_TRANSACTION_FAILED: self->OnFailed(words); return false;
        case UI_MSG_CHAR_TRANSACTION_PRICES: self->OnPrices(param); return false;
        case UI_MSG_CHAR_TRANSACTION_DONE: self->OnDone(words); return false;
        case UI_MSG_CHAR_TRANSACTION_QUOTE: self->OnQuote(words); return false;
        // The two item messages keep the item id in different places: the second word here, the
        // first word in the update message.
        case UI_MSG_ITEM_MOVED: self->OnRemoved(words[1]); return false;
        case UI_MSG_ITEM_UPDATED: self->OnChanged(words[0]); return false;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    std::vector<uint32_t> m_queue;   // items whose prices are still to be asked for
    // Follows the inventory's selection and can differ from m_quoteItem, for instance when the
    // player selects something else while a sale is under way.
    uint32_t              m_selected = 0;
    uint32_t              m_unit = 1;

    uint32_t Panel() const { return Child(SELL_INVENTORY); }
    // Gives 0 for item 0 and when the panel writes nothing, so callers test the result before they
    // send to it.
    uint32_t EntryOf(uint32_t item) const {
        uint32_t entry = 0;
        if (item)
            FrameSendMsg(Panel(), VN_INVENTORY_MSG_GET_ENTRY, (void*)(uintptr_t)item, &entry);
        return entry;
    }
    bool IsShown(uint32_t item) const {
        uint32_t shown = 0;
        FrameSendMsg(Panel(), VN_INVENTORY_MSG_IS_SHOWN, (void*)(uintptr_t)item, &shown);
        return shown != 0;
    }
    // The stack has to hold at least one full unit: with a unit of 10, 7 pieces cannot be quoted
    // and 10 can.
    bool CanRequestQuote() const {
        return m_state == VN_TRADE_STATE_IDLE && m_selected && ItemCliGetQuantity(m_selected) >= m_unit;
    }

    void Reset() {
        // Has to come first: CanRequestQuote below is true only in IDLE, so the button would
        // otherwise stay disabled after a quote.
        EndQuote();
        uint32_t detail = Child(SELL_DETAIL);
        UiCtlSend72NoArg(detail);
        FrameShow(detail, 0);
        uint32_t quote = Child(SELL_BTN_QUOTE);
        FrameShow(quote, 1);
        FrameEnable(quote, CanRequestQuote() ? 1 : 0);
        FrameEnable(Child(SELL_BTN_SELL), 0);
        FrameShow(Child(SELL_HELP_QUOTE), 1);
    }

    // The prices of the queued items, the last ones first, at most a batch per request.
    void FlushPriceQueries() {
        // Takes each batch from the end of the queue, so cutting it off moves no other items. With
        // three items more than a batch, the last full batch goes first and the first three
        // follow. The queue is empty afterwards.
        while (!m_queue.empty()) {
            const size_t k = m_queue.size() < VN_TRADE_PRICE_BATCH ? m_queue.size() : VN_TRADE_PRICE_BATCH;
            // These price queries pass 1 as the second argument where RequestQuote passes 0, and
            // they leave m_state alone, so they can go out while a quote is open.
            CharCliTransactRequestQuote(m_service, 1, 0, (uint32_t)k, m_queue.data() + m_queue.size() - k, 0, 0,
                                        nullptr);
            m_queue.resize(m_queue.size() - k);
        }
    }

    // Context and unit are set even on an entry that is not shown, so it is right if it appears
    // later. A price is asked for only when the entry is shown.
    void OnAdded(uint32_t item) {
        uint32_t entry = EntryOf(item);
        if (!entry)
            return;
        FrameSendMsg(entry, VN_ITEM_MSG_SET_CONTEXT, (void*)(uintptr_t)m_unit, nullptr);
        FrameSendMsg(entry, VN_TRADE_ITEM_MSG_SET_UNIT, (void*)(uintptr_t)m_unit, nullptr);
        if (!IsShown(item))
            return;
        m_queue.push_back(item);
        // In CREATED the item just waits in the queue for the flush in OnCreate.
        if (m_state != VN_TRADE_STATE_CREATED)
            FlushPriceQueries();
    }

    void OnSelection(const uint32_t* record) {
        m_selected = record ? record[0] : 0;
        // During a sale only the selection is stored, because Reset would clear the quoted item
        // that OnDone and OnRemoved compare with. During creation OnCreate does the Reset itself.
        if (m_state != VN_TRADE_STATE_TRANSACTING && m_state != VN_TRADE_STATE_CREATED)
            Reset();
    }

    // Sells the quoted item, not the selected one, at the quoted price, and only while the quote
    // is open.
    void Sell() {
        if (m_state != VN_TRADE_STATE_HAVE_QUOTE || !m_quoteItem) {
            LogMsg(2, "Vendor: Sell without a quote (state %u); ignored", m_state);
            return;
        }
        // Checked at the last moment, since the item may have been listed after the quote. The
        // quote stays open, as neither the state nor the buttons change.
        if (ItemCliIsListed(m_quoteItem)) {
            LogMsg(1, "Vendor: item %u is listed on the marketplace; not sold", m_quoteItem);
            return;
        }
        uint32_t item = m_quoteItem;
        // No quantity is passed, and the price goes in as the gold asked for, where Buy passes it
        // as the gold offered.
        CharCliTransactItems(CHAR_TRANSACTION_TRADE_SELL, 0, 1, &item, nullptr, m_quotePrice, 0, nullptr, nullptr);
        m_state = VN_TRADE_STATE_TRANSACTING;
        FrameEnable(Child(SELL_BTN_SELL), 0);
    }

    void OnFailed(const uint32_t* words) {
        if (!words || words[0] != m_service ||
            (m_state != VN_TRADE_STATE_TRANSACTING && m_state != VN_TRADE_STATE_REQUESTING_QUOTE))
            return;
        VnShowRefusal(m_frameId, SELL_MESSAGE_BOX, words[0], words[1]);
        Reset();
    }

    // Writes prices into existing entries and leaves the quote and the state alone. It works in
    // any state, and items that have no entry by now are skipped.
    void OnPrices(const void* param) {
        const VnTradePrices* prices = (const VnTradePrices*)param;
        if (!prices || prices->service != m_service)
            return;
        if (prices->count && (!prices->items || !prices->prices)) {
            LogMsg(2, "Vendor: a price list of %u items without its lists", prices->count);
            return;
        }
        for (uint32_t i = 0; i < prices->count; ++i)
            if (uint32_t entry = EntryOf(prices->items[i]))
                FrameSendMsg(entry, VN_TRADE_ITEM_MSG_SET_PRICE, (void*)(uintptr_t)prices->prices[i], nullptr);
    }

    void OnDone(const uint32_t* words) {
        // If OnRemoved or OnChanged has already ended the sale, the state is IDLE and this does
        // nothing, so the sound is not played twice.
        if (!words || words[0] != m_service || m_state != VN_TRADE_STATE_TRANSACTING)
            return;
        // Shows the price of the sale on what is left of the stack. It has to run before Reset
        // clears the item and the price.
        if (uint32_t entry = EntryOf(m_quoteItem))
            FrameSendMsg(entry, VN_TRADE_ITEM_MSG_SET_PRICE, (void*)(uintptr_t)m_quotePrice, nullptr);
        Reset();
        UiSoundPlayFile(SOUND_TRADED, 0);
    }

    void OnQuote(const uint32_t* words) {
        if (!words || m_state != VN_TRADE_STATE_REQUESTING_QUOTE || words[0] != m_quoteItem)
            return;
        if (!ShowQuote(EntryOf(m_quoteItem), Child(SELL_DETAIL), m_unit, words[1])) {
            Reset();
            return;
        }
        FrameShow(Child(SELL_BTN_QUOTE), 0);
        FrameShow(Child(SELL_HELP_QUOTE), 0);
        // Needs no gold check as on the buy page, because here the player receives the gold.
        FrameEnable(Child(SELL_BTN_SELL), 1);
    }

    void OnRemoved(uint32_t item) {
        if (item && item == m_quoteItem) {
            // Remembered before Reset, which sets the state to IDLE. If the item leaves while its
            // sale is under way, this counts as the sale's success and plays the sound; with just
            // a quote open, the quote is dropped silently.
            const bool transacting = m_state == VN_TRADE_STATE_TRANSACTING;
            if (transacting || Quoting(m_state))
                Reset();
            if (transacting)
                UiSoundPlayFile(SOUND_TRADED, 0);
        }
        // An item that has gone needs no price any more. The last item fills its place, so the
        // order changes: removing a from a, b, c leaves c, b. If it is the last one itself, it is
        // simply popped.
        for (size_t i = 0; i < m_queue.size(); ++i)
            if (m_queue[i] == item) {
                m_queue[i] = m_queue.back();
                m_queue.pop_back();
                break;
            }
    }

    void OnChanged(uint32_t item) {
        if (!item)
            return;
        // With no quote open, a change of the selected stack only decides whether one can be asked
        // for.
        if (m_state == VN_TRADE_STATE_IDLE && item == m_selected) {
            FrameEnable(Child(SELL_BTN_QUOTE), CanRequestQuote() ? 1 : 0);
            return;
        }
        // The quote holds as long as a full unit is left. With a unit of 10, a sale that takes a
        // stack from 25 to 15 is left to OnDone, while one from 12 to 2 is ended here.
        if (item != m_quoteItem || ItemCliGetQuantity(item) >= m_unit)
            return;
        // Read before Reset changes the state, as in OnRemoved, so that the sound is played only
        // for a sale.
        const bool transacting = m_state == VN_TRADE_STATE_TRANSACTING;
        if (transacting || Quoting(m_state))
            Reset();
        if (transacting)
            UiSoundPlayFile(SOUND_TRADED, 0);
    }
};

}  // namespace

// The result is inverted: 0 lets the item through and 1 filters it out. Items without data and
// kinds not listed here are filtered out.
uint32_t VnTradeSellFilter(uint32_t item, uint32_t kind) {
    ItemCliData data;
    if (!ItemCliGetData(item, &data))
        return 1;
    // Only the low byte of the type word is compared with the ITEM_TYPE values.
    const uint32_t type = data.type & 0xFF, flags = data.flags;
    bool           shown = false;
    switch (kind) {
    case 10: {
        const uint32_t colour = DyeColour(item);
        // Colours 0 and 1 are refused along with DYE_NONE: colour 5 passes, while 1 and 14 do not.
        shown = type == ITEM_TYPE_DYE && !(flags & 0x100) && colour > 1 && colour != DYE_NONE;
        break;
    }
    // Requires bit 0x20, which kind 258 below forbids, so no material is accepted by both kinds.
    case 11: shown = type == ITEM_TYPE_MATERIAL && !(flags & 0x100) && (flags & 0x20); break;
    case 14: shown = type == ITEM_TYPE_TROPHY; break;
    case 31: shown = type == ITEM_TYPE_SCROLL; break;
    case VN_TRADE_KIND_UPGRADES:
        shown = type == ITEM_TYPE_UPGRADE && ItemCliGetTargetItemType(item) == 0 && !(flags & 0x800000);
        break;
    // The mask 0x120 tests 0x100 and 0x20 together, and both have to be clear while 0x20000 is
    // set.
    case 258: shown = type == ITEM_TYPE_MATERIAL && !(flags & 0x120) && (flags & 0x20000); break;
    default: break;
    }
    return shown ? 0 : 1;
}

uint32_t VnTradeBuyProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnTradeBuy>(hdr, param, result);
}

uint32_t VnTradeSellProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnTradeSell>(hdr, param, result);
}
