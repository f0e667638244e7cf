// The "Inventory" window: the roster, the equipment panel, the bag bar and
// the one open bag, which bag opens on a key, a click, a drag hover or a
// message, and the layout that stacks them.
#include "sk/ui/game/GmInventory.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmInvBag.h"
#include "sk/ui/controls/GmInvSlot.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>

namespace {

// Keys, clicks, drag hovers and the open messages lead to OpenBag, which acts as a toggle: asked
// for the bag that is already open, it closes it. Callers that must not close compare with
// m_openBag first. That field is the shared state, and because a bag view's child code is its bag
// slot, OpenBag, DestroyView and Arrange find the view from the slot number alone. A change of
// m_openBag is followed by MarkOpenBag, which updates the bag bar and asks for a new layout.
// Separately, the roster's selection goes through SetAgent to the equipment panel and the window
// title.
constexpr uint32_t CHILD_STYLES = 0x300;
constexpr uint32_t TEXT_TITLE = 849, TEXT_TITLE_OF_AGENT = 51772;
constexpr float    ROSTER_GAP = 2, EQUIPMENT_GAP = 5, BAG_GAP = 8;
constexpr uint32_t KEY_FLAGS = KEY_REG_ANY_MODIFIERS;
constexpr uint32_t MOUSE_FLAG_WINDOW = 0x8;

constexpr int32_t  INVENTORY_EFFECT_GOLD = 5;

// INVENTORY_NO_BAG is 21 and fails this test too, so HoldsBag answers false for it without asking
// the item client.
bool IsCarried(uint32_t bag) { return bag < INVENTORY_CARRIED_BAGS; }
// A slot holds a bag when the item client knows a bag there, whether or not
// the bag is an item of its own (the backpack may be none).
bool HoldsBag(uint32_t bag) { return IsCarried(bag) && ItemCliGetBagId(bag) != 0; }

class CInventoryFrame : public CUiCtlArranged {
public:
    // The children come first because the later steps send to them: OpenBag marks the bag bar, the
    // roster is asked for its agent, and SetAgent passes that agent to the equipment panel.
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, MOUSE_FLAG_WINDOW, 0);
        FrameCreate(m_frameId, CHILD_STYLES, INVENTORY_CHILD_BAGS, InvBagsProc, nullptr, L"Bags");
        FrameCreate(m_frameId, CHILD_STYLES, INVENTORY_CHILD_EQUIPMENT, InvEquipmentProc, nullptr, L"Equipment");
        FrameCreate(m_frameId, CHILD_STYLES, INVENTORY_CHILD_DIVIDER, UiCtlSeparatorProc, nullptr, L"Divider");
        FrameCreate(m_frameId, CHILD_STYLES, INVENTORY_CHILD_ROSTER, GmPosseRosterProc, nullptr, L"Roster");
        const uint32_t remembered = InventoryRememberedBag(PrefGetValue(PREF_VALUE_INVENTORY_BAG));
        // A remembered bag opens only while the parent leaves the choice to this window. With
        // nothing remembered, the equipment pack opens only if the parent does hold the choice.
        if (remembered != INVENTORY_NO_BAG) {
            if (!ParentHoldsChoice() && remembered != m_openBag)
                OpenBag(remembered);
        } else if (ParentHoldsChoice() && m_openBag != INVENTORY_PACK_BAG) {
            OpenBag(INVENTORY_PACK_BAG);
        }
        // Stays 0 if the roster writes nothing, and SetAgent then shows the plain title.
        uint32_t agent = 0;
        FrameSendMsg(FrameGetChild(m_frameId, INVENTORY_CHILD_ROSTER), GM_POSSE_MSG_GET_AGENT, nullptr, &agent);
        SetAgent(agent);
        // Four commands, 178 to 181, stand for bags 0 to 3; the equipment pack (4) has no key
        // here.
        for (uint32_t key = INVENTORY_KEY_FIRST_BAG; key <= INVENTORY_KEY_LAST_BAG; ++key)
            FrameRegisterKey(m_frameId, key, KEY_FLAGS);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_BAGS_SWAPPED);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_BAG_REMOVED);
    }

    void OnKeyDown(void* record) override {
        const FrameKeyMsg* key = (const FrameKeyMsg*)record;
        if (!key || key->key < INVENTORY_KEY_FIRST_BAG || key->key > INVENTORY_KEY_LAST_BAG)
            return;
        const uint32_t bag = key->key - INVENTORY_KEY_FIRST_BAG;
        if (HoldsBag(bag)) {
            // The parent hears of the key before anything opens, even if that bag is open already.
            // A key for an empty slot changes nothing, whereas a click on an empty slot closes the
            // open bag.
            FrameNotifyParent(m_frameId, INVENTORY_NOTIFY_BAG_OPENING, 0, 0);
            if (bag != m_openBag)
                OpenBag(bag);
        }
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        // Codes 0 to 4 are bag views, so their notifications are settled here and do not reach the
        // switch on the fixed panels.
        if (note->childCode <= INVENTORY_CHILD_BAG_LAST) {
            if (note->notifyId == GM_INV_BAG_NOTIFY_DRAG_ENDED)
                DestroyStaleBagViews();
            else if (note->notifyId == GM_INV_BAG_NOTIFY_RESIZED)
                FrameInvalidateSize(m_frameId);
            return;
        }
        switch (note->childCode) {
        case INVENTORY_CHILD_BAGS: OnBagsNotify(note->notifyId, (uint32_t)note->param); break;
        case INVENTORY_CHILD_EQUIPMENT:
            if (note->notifyId == INV_EQUIP_NOTIFY_SETS)
                FrameNotifyParent(m_frameId, INVENTORY_NOTIFY_EQUIP_SET, 0, 0);
            else if (note->notifyId == INV_EQUIP_NOTIFY_PVP)
                FrameNotifyParent(m_frameId, INVENTORY_NOTIFY_PVP_ITEM, 0, 0);
            break;
        case INVENTORY_CHILD_ROSTER:
            if (note->notifyId == GM_POSSE_NOTIFY_SELECTED)
                SetAgent((uint32_t)note->param);
            break;
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CInventoryFrame* self = static_cast<CInventoryFrame*>(ctl);
        const uint32_t   word = (uint32_t)(uintptr_t)param;
        *answer               = 0;
        switch (hdr->msgId) {
        case FRAME_MSG_DRAG_OVER:
            // Gold dragged out of the window (kind 4) may come back.
            if (const FrameDragTargetMsg* drag = (const FrameDragTargetMsg*)param)
                if (drag->type == GM_DRAG_INVENTORY && drag->accept)
                    *drag->accept = INVENTORY_EFFECT_GOLD;
            return false;
        case INVENTORY_MSG_OPEN_EQUIPMENT:
            // Only replaces another open bag. With no bag open nothing happens, and with the pack
            // open the test keeps OpenBag from toggling it shut.
            if (self->m_openBag != INVENTORY_NO_BAG && self->m_openBag != INVENTORY_PACK_BAG)
                self->OpenBag(INVENTORY_PACK_BAG);
            return true;
        case INVENTORY_MSG_REOPEN_BAG: {
            const uint32_t bag = InventoryRememberedBag(PrefGetValue(PREF_VALUE_INVENTORY_BAG));
            // Closing a bag leaves the preference alone, so the bag last opened can come back
            // here. This path does not ask the parent about the choice.
            if (bag != INVENTORY_NO_BAG && bag != self->m_openBag)
                self->OpenBag(bag);
            return true;
        }
        case INVENTORY_MSG_OPEN_BAG:
            if (!IsCarried(word)) {
                LogMsg(2, "Inventory: open bag %u: not a carried bag slot, ignored", word);
                return true;
            }
            if (!self->ParentHoldsChoice() && word != self->m_openBag)
                self->OpenBag(word);
            return true;
        case INVENTORY_MSG_TOGGLE_BAG:
            if (!IsCarried(word)) {
                LogMsg(2, "Inventory: toggle bag %u: not a carried bag slot, ignored", word);
                return true;
            }
            // No comparison with m_openBag here, unlike the open message: passing the open slot on
            // is what makes OpenBag close it.
            if (!self->ParentHoldsChoice())
                self->OpenBag(word);
            return true;
        case UI_MSG_ITEM_BAGS_SWAPPED:
            // Either slot of the swap may be the open one: with bag 3 open, a swap of slots 1 and
            // 3 closes it, while a swap of 0 and 1 leaves it open.
            if (const uint32_t* swap = (const uint32_t*)param)
                if (self->m_openBag != INVENTORY_NO_BAG && (swap[1] == self->m_openBag || swap[2] == self->m_openBag))
                    self->CloseOpenBag();
            return false;
        case UI_MSG_ITEM_BAG_REMOVED:
            if (const uint32_t* removed = (const uint32_t*)param)
                if (self->m_openBag != INVENTORY_NO_BAG && removed[1] == self->m_openBag)
                    self->CloseOpenBag();
            return false;
        default: return false;
        }
    }

protected:
    // Frame coordinates grow upward: everything stacks down from the top
    // edge, the upper panels no wider than the widest of them, the open bag
    // at the window's full width below.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // One routine serves two passes: with wanted null the children are placed, otherwise they
        // are only measured and the total is returned. Sharing the sequence of calls keeps the
        // measured size in step with the layout.
        const FrameSize space = {width, height};
        float           upperWidth = 0;
        // The roster's code, 9, lies outside this range, so it does not set the column width. With
        // panels 180 and 220 wide in a window 300 wide, the column is 220 and the roster is
        // centred over that.
        for (uint32_t code = INVENTORY_CHILD_BAGS; code <= INVENTORY_CHILD_DIVIDER; ++code)
            if (uint32_t child = FrameGetChild(m_frameId, code))
                upperWidth = std::max(upperWidth, FrameMeasureSize(child, space).width);
        FrameRect upper = {0, 0, std::min(width, upperWidth), height};
        FrameSize used = {0, 0};
        // The order of these calls is the order on screen, as each takes its height from the top
        // of what the previous ones left in upper.
        Put(INVENTORY_CHILD_ROSTER, FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_V, &upper, &used,
            wanted);
        Gap(ROSTER_GAP, &upper, &used, wanted);
        Put(INVENTORY_CHILD_DIVIDER, FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V, &upper, &used,
            wanted);
        Put(INVENTORY_CHILD_EQUIPMENT, FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V, &upper,
            &used, wanted);
        Gap(EQUIPMENT_GAP, &upper, &used, wanted);
        Put(INVENTORY_CHILD_BAGS, FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V, &upper, &used,
            wanted);
        used.width = std::max(used.width, upperWidth);
        if (m_openBag != INVENTORY_NO_BAG && FrameGetChild(m_frameId, m_openBag)) {
            // Starts from the height left in upper but goes back to the full window width. Its
            // size is collected apart and then merged, the wider width and the sum of heights: 220
            // by 300 above and 260 by 128 below give 260 by 428.
            FrameRect lower = {0, upper.bottom, width, upper.top};
            FrameSize below = {0, 0};
            Gap(BAG_GAP, &lower, &below, wanted);
            Put(m_openBag, FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_V, &lower, &below, wanted);
            used.width = std::max(used.width, below.width);
            used.height += below.height;
        }
        if (wanted)
            *wanted = used;
    }

private:
    // A slot from 0 to 4 or INVENTORY_NO_BAG. It can still name a bag whose view has already gone,
    // so a child lookup with it must allow for 0.
    uint32_t m_openBag = INVENTORY_NO_BAG;

    // One child placed, or measured into used, stacked from the top.
    void Put(uint32_t code, uint32_t flags, FrameRect* margins, FrameSize* used, const FrameSize* measuring) {
        uint32_t child = FrameGetChild(m_frameId, code);
        if (!child)
            return;
        // measuring serves only as the switch between the passes and is not written here; sizes
        // gather in used. A child that does not exist takes no room in either pass.
        if (!measuring) {
            FramePlaceInMargins(child, flags, margins, nullptr);
            return;
        }
        FrameSize one = {0, 0};
        FrameMeasureInMargins(child, flags, margins, &one, nullptr);
        used->width = std::max(used->width, one.width);
        used->height += one.height;
    }
    static void Gap(float size, FrameRect* margins, FrameSize* used, const FrameSize* measuring) {
        if (measuring)
            FrameMarginsReserve(size, FRAME_EDGE_TOP, margins, used);
        else
            FrameMarginsShrink(size, FRAME_EDGE_TOP, margins);
    }

    bool ParentHoldsChoice() const {
        // The parent answers through this local's address, so it must write before the
        // notification returns. Without an answer it stays 0, which means the choice is free.
        uint32_t holds = 0;
        FrameNotifyParent(m_frameId, INVENTORY_NOTIFY_ASK_BAG_CHOICE, 0, (uintptr_t)&holds);
        return holds != 0;
    }

    void MarkOpenBag() {
        FrameSendMsg(FrameGetChild(m_frameId, INVENTORY_CHILD_BAGS), INV_BAGS_MSG_MARK_OPEN,
                     (void*)(uintptr_t)m_openBag, nullptr);
        FrameInvalidateSize(m_frameId);
    }

    // Opens a carried bag, or closes the open one when it is asked for again
    // or the slot holds no bag.
    void OpenBag(uint32_t bag) {
        // Must run before m_openBag changes, since the old slot is the only way to find the old
        // view.
        if (m_openBag != INVENTORY_NO_BAG)
            DestroyView(m_openBag);
        // With bag 2 open, asking for 2 closes it, asking for an empty slot 3 also just closes it,
        // and asking for a filled slot 3 switches. The two closing cases return before the
        // preference is written.
        if (bag == m_openBag || !HoldsBag(bag)) {
            m_openBag = INVENTORY_NO_BAG;
            MarkOpenBag();
            return;
        }
        m_openBag = bag;
        MarkOpenBag();
        // The slot may still have a view hidden by an earlier hover of the same drag. It is shown
        // again, so that no second child is created under the same code.
        if (uint32_t view = FrameGetChild(m_frameId, bag))
            FrameShow(view, 1);
        else
            FrameCreate(m_frameId, CHILD_STYLES, bag, GmInvBagProc, &bag, nullptr);
        FrameNotifyParent(m_frameId, INVENTORY_NOTIFY_BAG_SHOWN, bag, 0);
        PrefSetValue(PREF_VALUE_INVENTORY_BAG, bag + 1);
    }

    // Does not test for INVENTORY_NO_BAG; both callers have already matched the open slot.
    void CloseOpenBag() {
        DestroyView(m_openBag);
        m_openBag = INVENTORY_NO_BAG;
        MarkOpenBag();
    }

    // A bag's view, when it has one: a view goes by itself when its bag
    // leaves, which may be before the window hears of it.
    void DestroyView(uint32_t bag) {
        if (uint32_t view = FrameGetChild(m_frameId, bag))
            FrameDestroy(view);
    }

    // A drag ended: views hidden by a hover switch go.
    void DestroyStaleBagViews() {
        for (uint32_t bag = 0; bag <= INVENTORY_CHILD_BAG_LAST; ++bag)
            if (bag != m_openBag)
                DestroyView(bag);
    }

    void OnBagsNotify(uint32_t notifyId, uint32_t bag) {
        if (!IsCarried(bag))
            return;
        if (notifyId == INV_BAGS_NOTIFY_CLICKED) {
            if (bag != INVENTORY_PACK_BAG)
                FrameNotifyParent(m_frameId, INVENTORY_NOTIFY_BAG_OPENING, 0, 0);
            // A click on the open bag's slot does nothing, so clicking never toggles.
            if (bag != m_openBag)
                OpenBag(bag);
        } else if (notifyId == INV_BAGS_NOTIFY_DRAG_HOVER) {
            // Unlike a click, hovering over an empty slot leaves the open bag as it is.
            if (bag == m_openBag || !HoldsBag(bag) || ParentHoldsChoice())
                return;
            // The dragged item's own view stays until the drag ends, hidden.
            if (uint32_t view = m_openBag != INVENTORY_NO_BAG ? FrameGetChild(m_frameId, m_openBag) : 0)
                FrameShow(view, 0);
            // Cleared before OpenBag, which would otherwise destroy the view just hidden. Dragging
            // from bag 0 over 2 and then 3 leaves views 0 and 2 hidden until DestroyStaleBagViews
            // removes them.
            m_openBag = INVENTORY_NO_BAG;
            FrameInvalidateSize(m_frameId);
            OpenBag(bag);
        }
    }

    void SetAgent(uint32_t agent) {
        FrameSendMsg(FrameGetChild(m_frameId, INVENTORY_CHILD_EQUIPMENT), INV_EQUIP_MSG_SET_AGENT,
                     (void*)(uintptr_t)agent, nullptr);
        CodedString title = TextEncodeId(TEXT_TITLE);
        // The title names the agent only when there is one and its name is known; otherwise the
        // plain title stands.
        if (agent)
            if (CodedString name = CharCliAgentGetName(agent))
                title = TextEncode(TEXT_TITLE_OF_AGENT,
                                   {TextParam(TEXT_PARAM_CODED1, TextEncodeId(TEXT_TITLE)),
                                    TextParam(TEXT_PARAM_CODED1 + 1, name)});
        FrameSetTitle(m_frameId, title);
    }
};

}  // namespace

// Undoes the + 1 of OpenBag: 1 gives slot 0 and 5 gives slot 4, while 0 and 6 give
// INVENTORY_NO_BAG. Testing for 1 first keeps 0 - 1 from wrapping.
uint32_t InventoryRememberedBag(uint32_t prefValue) {
    return prefValue >= 1 && prefValue <= INVENTORY_CARRIED_BAGS ? prefValue - 1 : INVENTORY_NO_BAG;
}

uint32_t InventoryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CInventoryFrame>(hdr, param, result);
}
