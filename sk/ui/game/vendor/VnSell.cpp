// The merchant's sell page ("VnSell") and its entry kind. The page lists the
// player's inventory; Sell sends the item transaction (83) with the item and
// the gold asked for it, after a question for items the player may regret.
#include "sk/ui/game/vendor/VnSell.h"

#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/vendor/VnBuy.h"
#include "sk/ui/game/vendor/VnInventory.h"
#include "sk/ui/game/vendor/VnItem.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

namespace {

constexpr uint32_t CONFIRM_FLAGS = 0x20010;   // data flags that ask first (0x10: customised)

}  // namespace

// The price is set to 0 before the range check, so a caller that gets false still has a defined
// value.
bool VnSellUnitPrice(uint32_t item, uint32_t* unit) {
    ItemCliData data;
    ItemCliGetData(item, &data);
    *unit = 0;
    // A value equal to VN_PRICE_MAX is still accepted; only larger ones are refused.
    if (data.value > VN_PRICE_MAX) {
        LogMsg(2, "Vendor: item %u has a value of %u, past what the client can price; not sold", item, data.value);
        return false;
    }
    *unit = data.value;
    return true;
}

// One reason is enough: either bit of CONFIRM_FLAGS, an equipment slot, or membership in at least
// one equipment set.
bool VnSellNeedsConfirm(uint32_t item) {
    ItemCliData data;
    ItemCliGetData(item, &data);
    return (data.flags & CONFIRM_FLAGS) || ItemCliGetEquipSlot(item) != ITEM_EQUIP_SLOT_NONE ||
           ItemCliGetEquipSetMask(item) != 0;
}

namespace {

// Child codes of the page. OnNotify switches on them, and Child finds the frames by them.
enum : uint32_t {
    PAGE_BTN_EXIT    = 0,
    PAGE_BTN_SELL    = 1,
    PAGE_DETAIL      = 2,
    PAGE_INVENTORY   = 3,
    PAGE_HELP        = 4,
    PAGE_MESSAGE_BOX = 5,
    PAGE_CONFIRM     = 6,
};
enum : uint32_t {
    ENTRY_GOLD          = 4,
    ENTRY_QUANTITY_TEXT = 5,
    ENTRY_QUANTITY      = 6,
};

constexpr uint32_t SOUND_SOLD = 144761;
constexpr uint32_t TEXT_HELP = 1046, TEXT_SELL = 1045, TEXT_EXIT = 967, TEXT_COUNT = 1044;
constexpr uint32_t TEXT_CONFIRM = 36303, TEXT_CONFIRM_YES = 25, TEXT_CONFIRM_NO = 26;
constexpr uint32_t CONFIRM_STYLES = 0x254000;
constexpr uint32_t CONFIRM_NAME_FLAGS = 255;
constexpr uint32_t COUNT_FORMAT = 16;
constexpr FrameSize PAGE_SIZE = {360, 420};

// --- The sell entry -----------------------------------------------------------------------------

class CVnSellItem : public CVnItem {
public:
    // One class serves two looks. The detail entry gets an editor for the quantity, an inventory
    // entry a plain count text. The children are made before Create takes the creation parameter,
    // because Refresh looks them up by code.
    void OnCreate(void* record) override {
        m_detail = (Msg().styles & VN_ITEM_STYLE_DETAIL) != 0;
        FrameCreate(m_frameId, 0, ENTRY_GOLD, GmGoldProc, nullptr, L"Gold");
        if (m_detail) {
            FrameCreate(m_frameId, 0, ENTRY_QUANTITY, VnQuantityProc, nullptr, L"QuantityEdit");
        } else {
            uint32_t count = FrameCreate(m_frameId, 0x20000, ENTRY_QUANTITY_TEXT, CtlTextProc, nullptr, L"TxtQuantity");
            CtlTextSetFormat(count, COUNT_FORMAT);
        }
        Create(CreateParam(record));
        FrameApplyForm(m_frameId, m_detail ? L"VnSell-Item-Detail" : L"VnSell-Item");
    }

    // The editor sends its new quantity in param, so the gold follows the input without a full
    // Refresh.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == ENTRY_QUANTITY && n->notifyId == VN_QUANTITY_NOTIFY_CHANGED)
            ShowGold((uint32_t)n->param);
    }

    // An inventory entry shows the price of the whole stack, the detail entry the price of the
    // quantity in its editor. Without an item the count is 0.
    void Refresh(bool full) override {
        CVnItem::Refresh(full);
        const uint32_t n = m_item ? ItemCliGetQuantity(m_item) : 0;
        uint32_t       quantity = n;
        if (m_detail) {
            uint32_t editor = Child(ENTRY_QUANTITY);
            // The editor is given 1 in place of 0, so an entry without an item never passes it an
            // empty stack.
            UiCtlSend72(editor, n ? n : 1);
            if (full)
                UiCtlSend73(editor, n ? n : 1);
            // With a single item there is no quantity to choose, so the editor is hidden. It still
            // exists and is still read for the quantity.
            FrameShow(editor, n > 1);
            // Reads the quantity back from the editor instead of using the stack size: with a
            // stack of 10, 3 in the editor and a unit price of 20, the gold shows 60.
            quantity = UiCtlQuery70(editor);
        } else if (uint32_t count = Child(ENTRY_QUANTITY_TEXT)) {
            FrameShow(count, n > 1);
            if (n > 1)
                CtlTextSetCodedText(count, TextEncode(TEXT_COUNT, {TextParam(TEXT_PARAM_NUM1, n)}));
        }
        ShowGold(quantity);
    }

    // Works only on the detail entry, the one with a quantity editor; on an inventory entry the
    // first assertion would fail. Sell uses it to learn how many to sell.
    bool OnKindMsg(uint32_t msgId, void*, void* result) override {
        if (msgId != VN_ITEM_MSG_GET_QUANTITY)
            return false;
        uint32_t editor = Child(ENTRY_QUANTITY);
        ASSERT(editor && "quantFrame");
        ASSERT(result && "quantity");
        *(uint32_t*)result = UiCtlQuery70(editor);
        return true;
    }

private:
    // Shows 0 when there is no item, the unit price is refused or the total cannot be formed. The
    // tests run in that order, so the total is computed only from a valid unit price.
    void ShowGold(uint32_t quantity) {
        uint32_t unit = 0, total = 0;
        const bool priced = m_item && VnSellUnitPrice(m_item, &unit) && VnPriceTotal(unit, quantity, &total);
        FrameSendMsg(Child(ENTRY_GOLD), GM_GOLD_MSG_SET_AMOUNT, (void*)(uintptr_t)(priced ? total : 0), nullptr);
    }
};

uint32_t VnSellItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnSellItem>(hdr, param, result);
}

// --- The page -----------------------------------------------------------------------------------

class CVnSell : public CUiCtl {
public:
    // Detail and inventory entries share one frame procedure and differ by their styles. The page
    // itself holds no item list; the inventory panel tells it about selections through OnNotify.
    void OnCreate(void* record) override {
        const VnPageDescriptor* d = (const VnPageDescriptor*)CreateParam(record);
        ASSERT(d && "msg.createParam");
        ASSERT(d->service == CHAR_TRANSACTION_SELL && "service.service == CHAR_TRANSACTION_SELL");
        // Subscribes the page to the two answers that ClassMsg handles.
        CVnPending::Register(m_frameId);
        FrameCreate(m_frameId, 0x40000, PAGE_HELP, CtlTextProc, TextEncodeId(TEXT_HELP), L"TxtHelp");
        FrameCreate(m_frameId, 0x1001, PAGE_DETAIL, VnSellItemProc, nullptr, L"ItemDetail");
        FrameCreate(m_frameId, 0x20002, PAGE_BTN_SELL, UiCtlBtnProc, TextEncodeId(TEXT_SELL), L"BtnSell");
        FrameCreate(m_frameId, 0x20000, PAGE_BTN_EXIT, UiCtlBtnProc, TextEncodeId(TEXT_EXIT), L"BtnExit");
        // The second field is the item filter, which the trader's sell page sets. It is null here,
        // so this page gives the panel no filter of its own.
        const VnInventoryCreate inventory = {0, nullptr, 0, VnSellItemProc};
        FrameCreate(m_frameId, 0, PAGE_INVENTORY, VnPlayerInventoryProc, &inventory, L"PlayerInventory");
        FrameApplyForm(m_frameId, L"VnSell");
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
        case PAGE_BTN_EXIT:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case PAGE_BTN_SELL:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                OnSellPressed();
            break;
        case PAGE_CONFIRM:
            // Button 6 is the one OnSellPressed labels with TEXT_CONFIRM_YES. Any other
            // notification from the question sells nothing.
            if (n->notifyId == DLG_MSG_NOTIFY_BUTTON6)
                Sell();
            break;
        case PAGE_INVENTORY:
            // A double click counts only on the item that is already selected. It is passed on as
            // a click on the Sell button, so it takes the same way as a press, question included.
            if (n->notifyId == VN_INVENTORY_NOTIFY_SELECTION)
                OnSelection((const uint32_t*)n->param);
            else if (n->notifyId == VN_INVENTORY_NOTIFY_DOUBLE && m_selected && (uint32_t)n->param == m_selected)
                FrameSendMsg(Child(PAGE_BTN_SELL), CTLBTN_MSG_CLICK, nullptr, nullptr);
            break;
        default: break;
        }
    }

    // Take accepts an answer only while this page has a sale pending, so each sale gives one sound
    // or one refusal box. Both messages are claimed with answer 0, even when Take turns them down.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CVnSell*        page  = static_cast<CVnSell*>(self);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            if (page->m_pending.Take(words))
                VnShowRefusal(page->m_frameId, PAGE_MESSAGE_BOX, words[0], words[1]);
            break;
        case UI_MSG_CHAR_TRANSACTION_DONE:
            if (page->m_pending.Take(words))
                UiSoundPlayFile(SOUND_SOLD, 0);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    // Set at the end of Sell and consumed by Take in ClassMsg.
    CVnPending m_pending{CHAR_TRANSACTION_SELL};
    // Item id of the current selection, 0 for none. The confirmation does not keep its own copy:
    // Sell reads this field when the answer comes.
    uint32_t   m_selected = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Expects a record whose first word is the item id. A null record or an id of 0 clears the
    // selection.
    void OnSelection(const uint32_t* record) {
        // An open question belongs to the previous selection. If it stayed, a Yes would sell the
        // newly selected item, because Sell uses m_selected.
        if (uint32_t confirm = Child(PAGE_CONFIRM))
            FrameDestroy(confirm);
        uint32_t detail = Child(PAGE_DETAIL);
        if (record && record[0]) {
            m_selected = record[0];
            uint32_t unit = 0;
            // Sell is enabled only for an item with a valid price above 0, so an item of value 0
            // can be selected but not sold.
            FrameEnable(Child(PAGE_BTN_SELL), VnSellUnitPrice(m_selected, &unit) && unit ? 1 : 0);
            FrameShow(detail, 1);
            UiCtlSend75(detail, (uintptr_t)record);
        } else {
            UiCtlSend72NoArg(detail);
            FrameShow(detail, 0);
            m_selected = 0;
            FrameEnable(Child(PAGE_BTN_SELL), 0);
        }
    }

    // Sells at once or asks first. When it asks, nothing is sent until the dialog's notification
    // reaches OnNotify, which calls Sell.
    void OnSellPressed() {
        ASSERT(m_selected && "m_selectedItemId");
        if (!VnSellNeedsConfirm(m_selected)) {
            Sell();
            return;
        }
        // A repeated press replaces the question that is still open, as both would use the same
        // child code.
        if (uint32_t old = Child(PAGE_CONFIRM))
            FrameDestroy(old);
        const wchar_t* name = ItemCliGetName(m_selected, CONFIRM_NAME_FLAGS, 0);
        // Without a name the text is encoded with no parameter, so the question still appears.
        const wchar_t* text = name ? TextEncode(TEXT_CONFIRM, {TextParam(TEXT_PARAM_CODED1, name)}) : TextEncodeId(TEXT_CONFIRM);
        uint32_t confirm = FrameCreate(m_frameId, CONFIRM_STYLES, PAGE_CONFIRM, DlgMsgProc, text, nullptr);
        // If the dialog could not be made, nothing is sold: an item that needs the question is not
        // sold without it.
        if (!FrameIsValid(confirm))
            return;
        FrameSubclass(confirm, UiCtlDlgProc, 0);
        FrameSendMsg(confirm, DLG_MSG_MSG_SET_BUTTON6_TEXT, (void*)TextEncodeId(TEXT_CONFIRM_YES), nullptr);
        FrameSendMsg(confirm, DLG_MSG_MSG_SET_BUTTON4_TEXT, (void*)TextEncodeId(TEXT_CONFIRM_NO), nullptr);
    }

    // Takes the quantity from the detail entry at this moment, so a change made while the question
    // was open counts.
    void Sell() {
        ASSERT(m_selected && "m_selectedItemId");
        uint32_t quantity = 0;
        FrameSendMsg(Child(PAGE_DETAIL), VN_ITEM_MSG_GET_QUANTITY, nullptr, &quantity);
        uint32_t unit = 0, total = 0;
        // The price is worked out afresh from unit price and quantity. If either step fails
        // nothing is sent and the pending flag stays clear.
        if (!VnSellUnitPrice(m_selected, &unit) || !VnPriceTotal(unit, quantity, &total)) {
            LogMsg(2, "Vendor: %u of item %u cannot be priced; not sold", quantity, m_selected);
            return;
        }
        uint32_t item = m_selected;
        // Sends one item with its quantity and the gold asked for the whole lot: 4 pieces at 25
        // are sent with a total of 100, not with the unit price.
        CharCliTransactItems(CHAR_TRANSACTION_SELL, 0, 1, &item, &quantity, total, 0, nullptr, nullptr);
        m_pending.Set();
    }
};

}  // namespace

uint32_t VnSellProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnSell>(hdr, param, result);
}
