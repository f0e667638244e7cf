// The customisation page ("VnCustomize"): the player's customisable items;
// Customize binds the selected one to the character for the service's
// fixed price with the item transaction (83).
#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/vendor/VnInventory.h"
#include "sk/ui/game/vendor/VnItem.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

// Answers 0 for an item the panel should list and 1 for one to leave out. An item without client
// data, or without the customisable flag, is left out at once. One that is already customised
// passes even if it can't be customised again, so it stays in the list, where its entry is greyed
// and tagged.
uint32_t VnCustomizeFilter(uint32_t item, uint32_t) {
    ItemCliData data;
    if (!ItemCliGetData(item, &data) || !(data.flags & ITEM_FLAG_CUSTOMIZABLE))
        return 1;
    return ItemCliIsCustomized(item) || ItemCliCanCustomize(item) ? 0 : 1;
}

namespace {

// Child codes: each frame is created under one of these, and Child and OnNotify find it again by
// the same number.
enum : uint32_t {
    PAGE_BTN_EXIT      = 0,
    PAGE_BTN_CUSTOMIZE = 1,
    PAGE_DETAIL        = 2,
    PAGE_INVENTORY     = 3,
    PAGE_HELP          = 4,
    PAGE_MESSAGE_BOX   = 5,
};
// These share one enum but not one use: the first two are child codes, 77 is a message sent to an
// entry, and 9 is a notification the entry sends up to the page.
enum : uint32_t {
    ENTRY_GOLD       = 4,
    ENTRY_CUSTOMIZED = 5,
    ENTRY_MSG_SET_PRICE = 77,
    ENTRY_NOTIFY_ALLOWED = 9,   // param: the flag (detail form)
};
constexpr uint32_t TEXT_HELP = 978, TEXT_CUSTOMIZE = 977, TEXT_EXIT = 967, TEXT_CUSTOMIZED = 979;
constexpr uint32_t SOUND_DONE = 144762;
constexpr uint32_t COLOR_CUSTOMIZED = 0xffa0a0a0, COLOR_NAME = 0xfff0f0f0;
constexpr FrameSize PAGE_SIZE = {360, 420};

// Serves both as a row of the inventory panel and as the page's detail view; the style bit read in
// OnCreate picks the form. The detail form has the price line and reports to the page whether the
// item may be customised, while a row has the tag for a customised item.
class CVnCustomizeItem : public CVnItem {
public:
    void OnCreate(void* record) override {
        m_detail = (Msg().styles & VN_ITEM_STYLE_DETAIL) != 0;
        FrameRegisterMsg(m_frameId, UI_MSG_GOLD_CHARACTER_CHANGED);
        if (m_detail) {
            FrameCreate(m_frameId, 0x20000, ENTRY_GOLD, GmGoldProc, nullptr, L"Gold");
        } else {
            uint32_t tag = FrameCreate(m_frameId, 0x28000, ENTRY_CUSTOMIZED, CtlTextProc, TextEncodeId(TEXT_CUSTOMIZED),
                                       L"TxtCustomized");
            // Hidden until Refresh finds that the entry's item is customised.
            FrameShow(tag, 0);
        }
        Create(CreateParam(record));
        FrameApplyForm(m_frameId, m_detail ? L"VnCustomize-Item-Detail" : L"VnCustomize-Item");
    }

    void Refresh(bool full) override {
        CVnItem::Refresh(full);
        const bool customized = m_item && ItemCliIsCustomized(m_item);
        CtlTextMlSetTextColor(Child(VN_ITEM_CHILD_NAME), customized ? COLOR_CUSTOMIZED : COLOR_NAME);
        // The detail form creates no such tag, so the lookup decides whether there is anything to
        // show.
        if (uint32_t tag = Child(ENTRY_CUSTOMIZED))
            FrameShow(tag, customized ? 1 : 0);
        UpdateAllowed();
    }

    bool OnKindMsg(uint32_t msgId, void* param, void*) override {
        if (msgId == ENTRY_MSG_SET_PRICE) {
            // OnSelection sends the price to the detail view alone; rows keep 0, so the gold test
            // never fails for them.
            m_price = (uint32_t)(uintptr_t)param;
            if (uint32_t gold = Child(ENTRY_GOLD))
                FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, (void*)(uintptr_t)m_price, nullptr);
            UpdateAllowed();
            return true;
        }
        // The gold message updates the verdict but still answers false, unlike the price message,
        // which is consumed here.
        if (msgId == UI_MSG_GOLD_CHARACTER_CHANGED)
            UpdateAllowed();
        return false;
    }

private:
    bool     m_allowed = false;
    uint32_t m_price = 0;

    // Reports changes only. With a price of 100, gold going from 50 to 100 sends 1, and a further
    // rise to 120 sends nothing. The starting value false matches the page's button, which is
    // created disabled, so a first item that is refused needs no notification.
    void UpdateAllowed() {
        const bool allowed = m_item && ItemCliGetGold() >= m_price && ItemCliCanCustomize(m_item);
        if (allowed == m_allowed)
            return;
        m_allowed = allowed;
        if (m_detail)
            FrameNotifyParent(m_frameId, ENTRY_NOTIFY_ALLOWED, allowed ? 1 : 0, 0);
    }
};

uint32_t VnCustomizeItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnCustomizeItem>(hdr, param, result);
}

// The page itself. A selection in the panel feeds the detail view, the detail view's verdict
// drives the Customize button, and the button sends the transaction, whose outcome comes back
// through ClassMsg.
class CVnCustomize : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const VnPageDescriptor* d = (const VnPageDescriptor*)CreateParam(record);
        ASSERT(d && "msg.createParam");
        ASSERT(d->service == CHAR_TRANSACTION_CUSTOMIZE && "service.service == CHAR_TRANSACTION_CUSTOMIZE");
        m_price = d->cost;
        CVnPending::Register(m_frameId);
        FrameCreate(m_frameId, 0x40000, PAGE_HELP, CtlTextProc, TextEncodeId(TEXT_HELP), L"TxtHelp");
        uint32_t detail = FrameCreate(m_frameId, 0x1001, PAGE_DETAIL, VnCustomizeItemProc, nullptr, L"ItemDetail");
        FrameShow(detail, 0);
        FrameCreate(m_frameId, 0x20002, PAGE_BTN_CUSTOMIZE, UiCtlBtnProc, TextEncodeId(TEXT_CUSTOMIZE),
                    L"BtnCustomize");
        FrameEnable(Child(PAGE_BTN_CUSTOMIZE), 0);
        FrameCreate(m_frameId, 0x20000, PAGE_BTN_EXIT, UiCtlBtnProc, TextEncodeId(TEXT_EXIT), L"BtnExit");
        // The panel is created last because it can report a selection while it is being created,
        // and OnSelection uses the price, the detail view and the button.
        const VnInventoryCreate inventory = {VN_BAG_SELECT_STYLE_EQUIPPED, VnCustomizeFilter, 0, VnCustomizeItemProc};
        FrameCreate(m_frameId, 0, PAGE_INVENTORY, VnPlayerInventoryProc, &inventory, L"PlayerInventory");
        FrameApplyForm(m_frameId, L"VnCustomize");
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
        case PAGE_BTN_CUSTOMIZE:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Customize();
            break;
        case PAGE_DETAIL:
            // A favourable verdict doesn't enable the button while a request is still pending.
            if (n->notifyId == ENTRY_NOTIFY_ALLOWED)
                FrameEnable(Child(PAGE_BTN_CUSTOMIZE), n->param && !m_pending.IsSet() ? 1 : 0);
            break;
        case PAGE_INVENTORY:
            if (n->notifyId == VN_INVENTORY_NOTIFY_SELECTION)
                OnSelection((const uint32_t*)n->param);
            else if (n->notifyId == VN_INVENTORY_NOTIFY_DOUBLE && m_selected && (uint32_t)n->param == m_selected)
                FrameSendMsg(Child(PAGE_BTN_CUSTOMIZE), CTLBTN_MSG_CLICK, nullptr, nullptr);
            break;
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CVnCustomize*   page = static_cast<CVnCustomize*>(self);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            // Take decides whether the outcome belongs to this page's own request; otherwise
            // nothing is shown or played, though the message is still answered.
            if (page->m_pending.Take(words))
                VnShowRefusal(page->m_frameId, PAGE_MESSAGE_BOX, words[0], words[1]);
            break;
        case UI_MSG_CHAR_TRANSACTION_DONE:
            if (page->m_pending.Take(words))
                UiSoundPlayFile(SOUND_DONE, 0);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    CVnPending m_pending{CHAR_TRANSACTION_CUSTOMIZE};
    uint32_t   m_price = 0;
    uint32_t   m_selected = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // The record's first word is the item id; a null record or an id of 0 means that nothing is
    // selected.
    void OnSelection(const uint32_t* record) {
        uint32_t detail = Child(PAGE_DETAIL);
        if (!detail)
            return;   // the panel selects during its own creation, before the page is done
        if (record && record[0]) {
            m_selected = record[0];
            UiCtlSend75(detail, (uintptr_t)record);
            // Sent after the item because it makes the detail view test again: on the first
            // selection its price is still 0, so an earlier verdict would have ignored the cost.
            FrameSendMsg(detail, ENTRY_MSG_SET_PRICE, (void*)(uintptr_t)m_price, nullptr);
            FrameShow(detail, 1);
        } else {
            UiCtlSend72NoArg(detail);
            FrameShow(detail, 0);
            // With no selection, a double click is ignored and the assertion in Customize stays
            // true.
            m_selected = 0;
            FrameEnable(Child(PAGE_BTN_CUSTOMIZE), 0);
        }
    }

    // The marketplace keeps no listings the client knows of, so no item
    // needs taking off it first.
    void Customize() {
        ASSERT(m_selected && "m_selectedItemId");
        uint32_t item = m_selected;
        CharCliTransactItems(CHAR_TRANSACTION_CUSTOMIZE, m_price, 1, &item, nullptr, 0, 0, nullptr, nullptr);
        // Disabled at once so that another click can't send a second request while this one is
        // pending.
        FrameEnable(Child(PAGE_BTN_CUSTOMIZE), 0);
        m_pending.Set();
    }
};

}  // namespace

uint32_t VnCustomizeProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnCustomize>(hdr, param, result);
}
