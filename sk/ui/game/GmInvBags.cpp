// The inventory's bag bar (the five carried bag slots with their key labels,
// what a drop on one of them does) and the trash beside it, which destroys
// an item after the player confirms.
#include "sk/ui/game/GmInventory.h"
#include "base/rtl/Log.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmInvSlot.h"
#include "sk/ui/controls/GmMarpConfirm.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmViewHandlers.h"
#include "sk/ui/game/GmViewModules.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"

namespace {

// A slot takes all three kinds of drop. What a drop then does is decided in InvBagsDropAction, not
// by the slot control.
constexpr uint32_t SLOT_FLAGS = GM_INV_SLOT_ACCEPT_EMPTY_BAG | GM_INV_SLOT_ACCEPT_FULL_BAG | GM_INV_SLOT_ACCEPT_ITEM;
constexpr uint32_t BACKGROUNDS[INVENTORY_CARRIED_BAGS] = {10, 12, 11, 11, 12};
// Sizes the table in UpdateKeyLabels and bounds the loop over it, so the two cannot drift apart.
constexpr uint32_t KEY_REMAP_ENTRIES = 117;
constexpr uint32_t SPLIT_KEY = 4;
constexpr float    BAR_WIDTH = 300, BAR_HEIGHT = 56;
constexpr uint32_t TRASH_ART = 0x1026C10;
constexpr float    TRASH_CELL = 32;
constexpr uint32_t CONFIRM_STYLES = 0x289010;
constexpr uint32_t TEXT_ACCEPT = 23, TEXT_CANCEL = 24;
constexpr uint32_t NAME_FLAGS = 255;

const wchar_t* const SLOT_NAMES[INVENTORY_CARRIED_BAGS] = {L"Slot1", L"Slot2", L"Slot3", L"Slot4", L"Slot5"};

// An item whose data cannot be read counts as no bag, and a drop of it is treated like that of an
// ordinary item.
bool IsBag(uint32_t item) {
    ItemCliData data = {};
    return ItemCliGetData(item, &data) && data.type == ITEM_TYPE_BAG;
}

// Moves the item into bag c, any slot: the view carries it out (and asks
// for the quantity when a split was asked for and there is more than one).
void BroadcastMove(uint32_t item, uint32_t bag, bool split) {
    // A split needs at least two pieces: a stack of 5 with a split asked for sends 1, while a
    // single piece sends 0 and moves whole.
    GmMoveItemMsg move = {item, bag, ITEM_SLOT_ANY, split && ItemCliGetQuantity(item) >= 2 ? 1u : 0u};
    FrameBroadcastMsg(UI_MSG_MOVE_ITEM, &move, nullptr);
}

// The bar keeps its own copy of the five bag items, filled on creation and then kept up by the bag
// messages. Drops change nothing in that copy; they send a request, and the slots follow when the
// messages arrive.
class CInvBags : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        // The child code of a slot is its bag slot number. OnNotify and Send depend on that and
        // convert nothing.
        for (uint32_t c = 0; c < INVENTORY_CARRIED_BAGS; ++c)
            FrameCreate(m_frameId, 0, c, GmInvSlotProc, nullptr, SLOT_NAMES[c]);
        FrameCreate(m_frameId, 0, INV_BAGS_CHILD_TRASH, InvTrashProc, nullptr, L"Trash");
        FrameApplyForm(m_frameId, L"Inventory-Bags");
        for (uint32_t c = 0; c < INVENTORY_CARRIED_BAGS; ++c) {
            // The item is stored before RefreshSlot, which sends what m_bagItem holds.
            m_bagItem[c] = ItemCliInventoryGetBagItem(c);
            RefreshSlot(c);
            Send(c, GM_INV_SLOT_MSG_SET_BACKGROUND, InvBagsBackground(c));
        }
        UpdateKeyLabels();
        FrameRegisterMsg(m_frameId, UI_MSG_BAG_ADDED);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_BAGS_SWAPPED);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_BAG_REMOVED);
    }

    void OnKeyRemap() override { UpdateKeyLabels(); }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {BAR_WIDTH, BAR_HEIGHT};
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->childCode == INV_BAGS_CHILD_TRASH)
            return;
        // The confirmation's code is not a bag slot, so it has to be dealt with before the range
        // check below.
        if (note->childCode == INV_BAGS_CHILD_CONFIRM) {
            // The notice brings the item and m_pending the slot. Both must be present, so a notice
            // with no slot waiting equips nothing.
            if (note->notifyId == GM_MARP_NOTIFY_ACCEPTED && note->param && m_pending < INVENTORY_CARRIED_BAGS)
                ItemCliEquipBag((uint32_t)note->param, m_pending);
            // Cleared on a refusal as well, so a later notice cannot use the slot of an earlier
            // drop.
            m_pending = INVENTORY_NO_BAG;
            return;
        }
        if (note->childCode >= INVENTORY_CARRIED_BAGS)
            ErrAssert("bagIndex < arrsize(s_bagMap)", __FILE__, __LINE__);
        // The trash and the confirmation have returned by now; what remains is a slot number,
        // which Drop and the parent's notices take as it is.
        const uint32_t c = note->childCode;
        switch (note->notifyId) {
        case GM_INV_SLOT_NOTIFY_CLICK: FrameNotifyParent(m_frameId, INV_BAGS_NOTIFY_CLICKED, c, 0); break;
        case GM_INV_SLOT_NOTIFY_HOVER: FrameNotifyParent(m_frameId, INV_BAGS_NOTIFY_DRAG_HOVER, c, 0); break;
        case GM_INV_SLOT_NOTIFY_MOVE:
            if (const GmInvSlotMove* move = (const GmInvSlotMove*)note->param)
                Drop(c, move->item, move->split != 0);
            break;
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CInvBags*       self = static_cast<CInvBags*>(ctl);
        // For INV_BAGS_MSG_MARK_OPEN the parameter is the slot number itself and not an address,
        // so words may be read in the other cases alone.
        const uint32_t* words = (const uint32_t*)param;
        *answer               = 0;
        switch (hdr->msgId) {
        case INV_BAGS_MSG_MARK_OPEN:
            // All five slots are repainted, which also takes the mark off the slot that had it. A
            // number outside 0..4 leaves none marked.
            for (uint32_t c = 0; c < INVENTORY_CARRIED_BAGS; ++c)
                self->Send(c, GM_INV_SLOT_MSG_SET_BACKGROUND,
                           c == (uint32_t)(uintptr_t)param ? INV_BAGS_BACKGROUND_OPEN : InvBagsBackground(c));
            return true;
        case UI_MSG_BAG_ADDED:
            // Word 1 is the bag slot and word 2 the bag item. Bags also go into slots beyond the
            // bar's five, and the range test keeps those out of m_bagItem.
            if (words && words[1] < INVENTORY_CARRIED_BAGS) {
                self->m_bagItem[words[1]] = words[2];
                self->RefreshSlot(words[1]);
            }
            return false;
        case UI_MSG_ITEM_BAGS_SWAPPED:
            if (words && words[1] < INVENTORY_CARRIED_BAGS && words[2] < INVENTORY_CARRIED_BAGS) {
                // Both entries change places before either slot is refreshed, since a refresh
                // sends the stored item.
                std::swap(self->m_bagItem[words[1]], self->m_bagItem[words[2]]);
                self->RefreshSlot(words[1]);
                self->RefreshSlot(words[2]);
            }
            return false;
        case UI_MSG_ITEM_BAG_REMOVED:
            if (words && words[1] < INVENTORY_CARRIED_BAGS) {
                self->m_bagItem[words[1]] = 0;
                self->RefreshSlot(words[1]);
            }
            return false;
        default: return false;
        }
    }

private:
    // By bag slot; 0 where no bag item is known, which does not yet mean that the slot is free
    // (see SlotFilled).
    uint32_t m_bagItem[INVENTORY_CARRIED_BAGS] = {};
    uint32_t m_pending = INVENTORY_NO_BAG;   // the slot a confirmed bag goes to

    // A slot with a bag that is no item of its own (the backpack may be
    // none) is filled all the same.
    bool SlotFilled(uint32_t c) const { return m_bagItem[c] != 0 || ItemCliGetBagId(c) != 0; }
    void Send(uint32_t c, uint32_t msg, uint32_t value) const {
        FrameSendMsg(FrameGetChild(m_frameId, c), msg, (void*)(uintptr_t)value, nullptr);
    }
    void RefreshSlot(uint32_t c) const {
        Send(c, GM_INV_SLOT_MSG_SET_ITEM, m_bagItem[c]);
        Send(c, GM_INV_SLOT_MSG_SET_FLAGS, SLOT_FLAGS);
    }

    // The key label of each bag key (the last entry of the remap table that
    // acts as its command); the pack's slot has no key.
    void UpdateKeyLabels() const {
        // The table is indexed by key entry and holds commands, so it is turned round here: if
        // entry 30 holds INVENTORY_KEY_FIRST_BAG + 1, label[1] becomes 30. The comparison is
        // signed so that negative entries fail the lower bound, and a slot without a key keeps 0.
        int32_t table[KEY_REMAP_ENTRIES];
        FrameGetKeyRemapTable(KEY_REMAP_ENTRIES, table);
        uint32_t label[INVENTORY_CARRIED_BAGS] = {};
        for (uint32_t k = 0; k < KEY_REMAP_ENTRIES; ++k)
            if (table[k] >= (int32_t)INVENTORY_KEY_FIRST_BAG && table[k] <= (int32_t)INVENTORY_KEY_LAST_BAG)
                label[table[k] - INVENTORY_KEY_FIRST_BAG] = k;
        for (uint32_t c = 0; c < INVENTORY_CARRIED_BAGS; ++c)
            Send(c, GM_INV_SLOT_MSG_SET_KEY, label[c]);
    }

    // Collects what InvBagsDropAction needs to know and carries out its choice. The rules
    // themselves stay in that function, which works on plain values.
    void Drop(uint32_t c, uint32_t item, bool split) {
        uint32_t inSlot = ITEM_BAG_SLOT_NONE;
        bool     holds = false;
        const bool bag = IsBag(item);
        // A failed lookup resets both results, so that nothing it may have written can pass for a
        // bag slot.
        if (bag && !ItemCliGetBagOfItem(item, &inSlot, &holds))
            inSlot = ITEM_BAG_SLOT_NONE, holds = false;
        // Serves twice: as the sign that the item is worn, and as the slot it is taken from when
        // it is unequipped.
        const uint32_t worn = ItemCliGetEquipSlot(item);
        switch (InvBagsDropAction(bag, inSlot, holds, SlotFilled(c), worn != ITEM_EQUIP_SLOT_NONE)) {
        case INV_BAGS_DROP_SWAP: ItemCliSwapBags(inSlot, c); break;
        case INV_BAGS_DROP_INTO_BAG: ItemCliMoveBagItem(item, c, ITEM_SLOT_ANY); break;
        case INV_BAGS_DROP_EQUIP_BAG:
            // A listed bag leaves the marketplace first, if the player agrees.
            if (GmMarpConfirmIfListed(m_frameId, INV_BAGS_CHILD_CONFIRM, item, 0, GM_MARP_REASON_EQUIP_BAG))
                m_pending = c;
            else
                ItemCliEquipBag(item, c);
            break;
        case INV_BAGS_DROP_UNEQUIP:
            GmItemMoveFromAgent(GmItemGetInventoryAgent(ItemCliGetInventoryId(item)), worn, c, ITEM_SLOT_ANY);
            break;
        case INV_BAGS_DROP_MOVE: BroadcastMove(item, c, split); break;
        case INV_BAGS_DROP_NOTHING:
            LogMsg(2, "Inventory: bag %u holds items but is in no bag slot: not moved", item);
            break;
        }
    }
};

// --- The trash --------------------------------------------------------------------------

class CInvTrash : public CUiCtl {
public:
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & 0x2))
            UiArtGrid(m_frameId, paint->frame, TRASH_ART, (uint32_t)TRASH_CELL, (uint32_t)TRASH_CELL, 1);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {TRASH_CELL, TRASH_CELL};
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->childCode != INV_TRASH_CHILD_CONFIRM || note->notifyId != INV_TRASH_NOTIFY_ACCEPT)
            return;
        // The item comes from the box that was answered, where Confirm stored it. A box without
        // one reads as 0 and destroys nothing.
        if (uint32_t item = (uint32_t)FrameGetUserValue(note->childId))
            ItemCliDestroyItem(item);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        const FrameDragTargetMsg* drag = (const FrameDragTargetMsg*)param;
        if (!drag || !drag->data || (hdr->msgId != FRAME_MSG_DRAG_OVER && hdr->msgId != FRAME_MSG_DROP))
            return false;
        const uint32_t item = *(const uint32_t*)drag->data;
        uint32_t       bagSlot = ITEM_BAG_SLOT_NONE;
        bool           holds = false;
        // Just a dragged bag needs the lookup. If it fails, the bag counts as empty and in no
        // slot.
        if (drag->type == GM_DRAG_BAG && !ItemCliGetBagOfItem(item, &bagSlot, &holds))
            bagSlot = ITEM_BAG_SLOT_NONE, holds = false;
        // Worked out alike for hovering and for dropping, so a drop that was refused while
        // hovering is refused again on release.
        const uint32_t effect = InvTrashEffect(drag->type, bagSlot, holds);
        if (hdr->msgId == FRAME_MSG_DRAG_OVER) {
            if (drag->accept)
                *drag->accept = (int32_t)effect;
        } else if (effect) {
            // A drop merely asks; the item is destroyed in OnNotify after the player accepts.
            static_cast<CInvTrash*>(ctl)->Confirm(item);
        }
        return false;
    }

private:
    void Confirm(uint32_t item) {
        // One question at a time: a new drop removes the older box, and the item it asked about is
        // kept.
        if (uint32_t old = FrameGetChild(m_frameId, INV_TRASH_CHILD_CONFIRM))
            FrameDestroy(old);
        // If no name is to be had, the question is still asked, without its parameter.
        const wchar_t* name = ItemCliGetName(item, NAME_FLAGS, 0);
        CodedString    text = name ? TextEncode(INV_TRASH_TEXT_CONFIRM, {TextParam(TEXT_PARAM_CODED1, name)})
                               : TextEncodeId(INV_TRASH_TEXT_CONFIRM);
        uint32_t box = FrameCreate(m_frameId, CONFIRM_STYLES, INV_TRASH_CHILD_CONFIRM, GmMessageFrameProc, text,
                                   nullptr);
        if (!FrameIsValid(box))
            return;
        FrameSubclass(box, UiCtlDlgProc, 0);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON5_TEXT, (void*)TextEncodeId(TEXT_ACCEPT), nullptr);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON2_TEXT, (void*)TextEncodeId(TEXT_CANCEL), nullptr);
        // Ties the item to this very box, so the answer concerns the item in the question and the
        // class needs no member for it.
        FrameSetUserValue(box, item);
    }
};

}  // namespace

uint32_t InvBagsBackground(uint32_t slot) {
    return slot < INVENTORY_CARRIED_BAGS ? BACKGROUNDS[slot] : GM_INV_SLOT_BACKGROUND_NONE;
}

// Pure decision, with no calls out. A bag from slot 2 that holds items and is dropped on filled
// slot 3 is swapped; an empty one is put inside that bag; on a free slot either kind is swapped,
// which moves it there. An empty bag from no slot is equipped on a free slot and moved into the
// bag of a filled one.
InvBagsDrop InvBagsDropAction(bool isBag, uint32_t inSlot, bool holdsItems, bool slotFilled, bool worn) {
    if (isBag) {
        if (inSlot != ITEM_BAG_SLOT_NONE)
            return holdsItems || !slotFilled ? INV_BAGS_DROP_SWAP : INV_BAGS_DROP_INTO_BAG;
        // A bag in no slot cannot hold items; the server said otherwise.
        if (holdsItems)
            return INV_BAGS_DROP_NOTHING;
        if (!slotFilled)
            return INV_BAGS_DROP_EQUIP_BAG;
        return INV_BAGS_DROP_MOVE;
    }
    // Whether the item is worn matters to ordinary items alone; bags have been settled above.
    return worn ? INV_BAGS_DROP_UNEQUIP : INV_BAGS_DROP_MOVE;
}

// The value is both the drag's answer and the permission to drop, with 0 as a refusal. Ordinary
// items are accepted; a bag must be empty and must not sit in slot 0, so that slot's bag is
// refused even when empty.
uint32_t InvTrashEffect(uint32_t dragKind, uint32_t bagSlot, bool holdsItems) {
    if (dragKind == GM_DRAG_ITEM)
        return INV_TRASH_EFFECT;
    if (dragKind == GM_DRAG_BAG && !holdsItems && bagSlot != 0)
        return INV_TRASH_EFFECT;
    return 0;
}

uint32_t InvBagsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CInvBags>(hdr, param, result);
}

uint32_t InvTrashProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CInvTrash>(hdr, param, result);
}
