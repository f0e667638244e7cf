// The trade cart and its slots (GmTradeCart.h).
#include "sk/ui/game/GmTradeCart.h"

#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmItemSplit.h"
#include "sk/ui/msg/UiMsg.h"

#include <array>
#include <cstring>

namespace {

// Two cooperating controls run a seven-slot trade offer. Each slot turns mouse and drag messages
// into notifications, which reach the cart wrapped by the frame list between them; the cart
// answers the slot's questions through a pointer and carries out its drops and removals. The
// contents live in m_slots and m_filled, and the slot pictures and the names text are refreshed
// from them after each change. Filled slots stay contiguous from index 0, so removing one from the
// middle has to be followed by closing the gap. Notifying a parent can end with the sender
// destroyed, which is why several paths look the control up again afterwards.
constexpr uint32_t NAMES_STYLES     = 0x300;
constexpr uint32_t LIST_STYLES      = 0x300;
constexpr uint32_t SLOT_IMAGE_STYLE = 0x20;
constexpr uint32_t SLOT_DRAG_OVER   = 0x800;
constexpr uint32_t SLOT_DRAGGED     = 0x1000;
constexpr uint32_t SLOT_MOUSE_FLAGS = 8;
constexpr float    SLOT_WIDTH = 52, SLOT_HEIGHT = 64;
constexpr float    DRAG_WIDTH = 39, DRAG_HEIGHT = 48;
// The square of 3, compared with the squared distance so that no root is needed: a move of (2, 2)
// gives 8 and is still a click, (3, 0) gives 9 and starts a drag.
constexpr float    DRAG_DISTANCE_SQUARED = 9;
constexpr uint32_t DRAG_ITEM = 5, DRAG_BAG = 6;
// The accept value that makes a finished drag take the item out of its slot. A slot answers drags
// over itself with ACCEPT, a different value, so that answer does not trigger a removal.
constexpr int32_t  DROP_TAKEN = 5;
constexpr int32_t  ACCEPT = 3;
constexpr uint32_t ITEM_FLAG_NO_TRADE = 0x100;
constexpr uint32_t TEXT_EMPTY = 1, TEXT_LITERAL = 8, TEXT_ONE_ITEM = 75295;
constexpr uint32_t TEXT_SPLIT_OK = 1097, TEXT_SPLIT_PROMPT = 1098;
constexpr uint32_t NAME_FLAGS = 255;
constexpr uint32_t ART_DROP_YES = 9075, ART_DROP_NO = 8957, CURSOR_DROP_NO = 89820;
constexpr uint32_t FLAG_PENDING = 0x1, FLAG_LOCKED = 0x2;

void SetArtCursor(uint32_t frame, uint32_t art) {
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    UiArtPath(art, path);
    FrameSetCursorImage(frame, path, 0, 0);
}

// The slots stand in a row, left to right.
void ArrangeRow(const uint32_t* items, uint32_t count, const FrameSizeMsg*) {
    // Slot k starts at k * 52, so slot 3 is at x = 156. MeasureRow has to use the same width:
    // seven slots ask for 364 by 64.
    for (uint32_t i = 0; i < count; ++i)
        FrameSetRect(items[i], FramePoint{i * SLOT_WIDTH, 0}, FrameSize{SLOT_WIDTH, SLOT_HEIGHT});
}
void MeasureRow(const uint32_t*, uint32_t count, FrameMeasureMsg* measure) {
    if (measure && measure->wanted)
        *measure->wanted = FrameSize{count * SLOT_WIDTH, SLOT_HEIGHT};
}

// One slot of the cart, built on the item image control. The base control holds the item and its
// count, which the slot reads back by message instead of keeping a copy. The slot changes no cart
// contents itself: it asks the cart for permission with Ask and reports with Tell.
class GmTradeCartSlot : public CUiCtl {
public:
    static FrameProc BaseProc() { return GmCtlItemImageProc; }

    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, SLOT_MOUSE_FLAGS | FRAME_MOUSE_DRAG_TARGET, 0);
        SetStyle(SLOT_IMAGE_STYLE);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // The blocked question is put at each press instead of being stored, so a cart that turns
        // read-only later needs to tell its slots nothing.
        if (!mouse || mouse->button != 0 || Ask(GM_TRADE_CART_SLOT_ASK_BLOCKED, 0))
            return;
        // A double click gives the item back at once. It returns before PRESSED is set, so the
        // same press cannot also begin a drag.
        if (mouse->doubleClick & 1) {
            Tell(0);
            return;
        }
        m_press = {mouse->x, mouse->y};
        m_mouse |= PRESSED;
    }
    void OnMouseMove(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // Exactly PRESSED, without DRAGGING, passes: a move without a press is ignored, and so are
        // further moves once the drag runs.
        if (!mouse || (m_mouse & (PRESSED | DRAGGING)) != PRESSED)
            return;
        const float dx = mouse->x - m_press.x, dy = mouse->y - m_press.y;
        const uint32_t item = Item();
        // An empty slot has item 0 and never starts a drag, however far the mouse goes.
        if (dx * dx + dy * dy < DRAG_DISTANCE_SQUARED || !item)
            return;
        // The picture under the cursor is a second item image at three quarters of the slot's size
        // (52 by 64 becomes 39 by 48), held at its centre.
        const GmCtlItemImageCreate image = {0, 0, item, GM_CTL_ITEM_INVENTORY};
        uint32_t drag = FrameDragFrameCreate(0, GmCtlItemImageProc, &image, FrameSize{DRAG_WIDTH, DRAG_HEIGHT},
                                             FramePoint{DRAG_WIDTH / 2, DRAG_HEIGHT / 2});
        // The slot may show fewer than the item's whole stack, since the player can offer a part
        // of it. The slot's count is therefore handed to the drag picture as an override.
        uint32_t count = 0;
        FrameSendMsg(m_frameId, GMCTLITEMIMAGE_MSG_GET_STACK_COUNT, nullptr, &count);
        if (drag)
            FrameSendMsg(drag, GMCTLITEMIMAGE_MSG_SET_OVERRIDE, (void*)(uintptr_t)count, nullptr);
        m_dragItem = item;
        // The payload is the bare four-byte item id, which Dragged reads back at the other end.
        // The drag type is the cart's own and not one GmTradeCartCanTake lets through, so an item
        // dragged out of one slot cannot be dropped into another.
        FrameDragStart(m_frameId, 0, 0, GM_TRADE_CART_DRAG_TYPE, &m_dragItem, sizeof(m_dragItem));
        SetStyle(m_style | SLOT_DRAGGED);
        m_mouse |= DRAGGING;
    }
    void OnMouseUp(void*) override { m_mouse &= ~(PRESSED | DRAGGING); }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmTradeCartSlot*          self = static_cast<GmTradeCartSlot*>(ctl);
        const FrameDragTargetMsg* target = (const FrameDragTargetMsg*)param;
        switch (hdr->msgId) {
        case FRAME_MSG_DRAG_END: {
            const FrameDragSourceMsg* end = (const FrameDragSourceMsg*)param;
            FrameDragFrameClose();
            FrameClearCursor(self->m_frameId);
            self->SetStyle(self->m_style & ~SLOT_DRAGGED);
            // The id is copied before Tell, because the removal it asks for also notifies the
            // cart's parent and this slot may no longer exist afterwards. Everything that touches
            // the slot without a check is done before that call; m_mouse is changed only if the
            // lookup still finds the slot.
            const uint32_t frame = self->m_frameId;
            if (end && end->accept == DROP_TAKEN)
                self->Tell(0);
            if (UiCtlFind<GmTradeCartSlot>(frame))
                self->m_mouse &= ~DRAGGING;
            break;
        }
        case FRAME_MSG_DRAG_MOVE:
            if (const FrameDragSourceMsg* move = (const FrameDragSourceMsg*)param) {
                if (move->accept) {
                    SetArtCursor(self->m_frameId, ART_DROP_YES);
                } else {
                    SetArtCursor(self->m_frameId, ART_DROP_NO);
                    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
                    UiArtPath(CURSOR_DROP_NO, path);
                    FrameSetCursorFile(self->m_frameId, path);
                }
            }
            break;
        case FRAME_MSG_DRAG_TARGET:
            // A null param means the drag has left, and clears the highlight. A blocked slot is
            // not highlighted either.
            self->SetStyle(param && !self->Ask(GM_TRADE_CART_SLOT_ASK_BLOCKED, 0) ? self->m_style | SLOT_DRAG_OVER
                                                                                  : self->m_style & ~SLOT_DRAG_OVER);
            break;
        case FRAME_MSG_DRAG_OVER:
            // Only the answer word is written here. The drop tests Passes again, so the cart's
            // state at that moment decides, not the one during the hover.
            if (target && target->accept)
                *target->accept = self->Passes(*target) ? ACCEPT : 0;
            break;
        case FRAME_MSG_DROP:
            if (target && self->Passes(*target)) {
                const uint32_t item = Dragged(*target);
                self->SetStyle(self->m_style & ~SLOT_DRAG_OVER);
                if (item != self->Item())
                    self->Tell(item);
            }
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    enum : uint32_t { PRESSED = 1, DRAGGING = 2 };
    FramePoint m_press = {0, 0};
    uint32_t   m_mouse = 0;
    uint32_t   m_style = 0;
    uint32_t   m_dragItem = 0;

    // Returns 0 for a drag without data, which GmTradeCartCanTake then turns down. The bytes are
    // copied out with memcpy, so the payload needs no particular alignment.
    static uint32_t Dragged(const FrameDragTargetMsg& drag) {
        uint32_t item = 0;
        if (drag.data)
            memcpy(&item, drag.data, sizeof(item));
        return item;
    }
    uint32_t Item() const {
        uint32_t item = 0;
        FrameSendMsg(m_frameId, GMCTLITEMIMAGE_MSG_GET_ITEM, nullptr, &item);
        return item;
    }
    // The control takes the whole flag word at once, so m_style keeps the current one. Callers set
    // or clear their bit in it and leave the others, such as SLOT_IMAGE_STYLE, as they were.
    void SetStyle(uint32_t style) {
        m_style = style;
        FrameSendMsg(m_frameId, GMCTLITEMIMAGE_MSG_SET_FLAGS, (void*)(uintptr_t)style, nullptr);
    }
    // The parent writes its reply through the pointer passed as data. Without a reply the answer
    // stays 0, which reads as "not blocked" for one question and "not accepted" for the other.
    uint32_t Ask(uint32_t question, uint32_t value) const {
        uint32_t answer = 0;
        FrameNotifyParent(m_frameId, question, value, (uintptr_t)&answer);
        return answer;
    }
    void Tell(uint32_t item) { FrameNotifyParent(m_frameId, GM_TRADE_CART_SLOT_DROPPED, item, 0); }
    // The checks run in order of reach: the item itself, then whether the player may act, then
    // whether the cart already holds the item.
    bool Passes(const FrameDragTargetMsg& drag) const {
        const uint32_t item = Dragged(drag);
        return GmTradeCartCanTake(drag.type, item) && !Ask(GM_TRADE_CART_SLOT_ASK_BLOCKED, 0) &&
               Ask(GM_TRADE_CART_SLOT_ASK_ACCEPTS, item);
    }
};

// The cart proper. m_slots[0] to m_slots[m_filled - 1] hold items and the rest are {0, 0}; Find,
// Add and RebuildNames rely on that order. Player actions arrive through OnNotify, the parent's
// orders and the item client's news through ClassMsg, and both end in Add, Empty, RemoveAndClose
// or Clear.
class GmTradeCart : public CUiCtl {
public:
    void OnCreate(void*) override {
        m_readOnly = FrameTestStyles(m_frameId, GM_TRADE_CART_STYLE_READ_ONLY) != 0;
        uint32_t names = FrameCreate(m_frameId, NAMES_STYLES, GM_TRADE_CART_CHILD_NAMES, CtlTextMlProc, nullptr,
                                     L"Names");
        FrameSetMouseFlags(names, 0, 0xffffffffu);
        uint32_t list = FrameCreate(m_frameId, LIST_STYLES, GM_TRADE_CART_CHILD_LIST, CtlFrameListProc, nullptr,
                                    L"Slots");
        CtlFrameListSetArrangeFunc(list, ArrangeRow);
        CtlFrameListSetMeasureFunc(list, MeasureRow);
        for (uint32_t k = 0; k < GM_TRADE_CART_SLOTS; ++k) {
            const GmCtlItemImageCreate image = {SLOT_IMAGE_STYLE, 0, 0, GM_CTL_ITEM_INVENTORY};
            // The list item's code is the slot index. It comes back as itemCode in OnNotify and is
            // what Slot looks a frame up by.
            CtlFrameListAddItem(list, CtlFrameListItem{0, k, GmTradeCartSlotProc, &image});
        }
        for (uint32_t k = GM_TRADE_CART_SLOTS; k-- > 0;)
            Show(k);
        // These three are handled in ClassMsg and keep the cart in step with items that change or
        // move while they are on offer.
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_ICON_RELEASED);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_UPDATED);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_MOVED);
        RebuildNames();
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        if (note->childCode == GM_TRADE_CART_CHILD_SPLIT) {
            // The split dialog answers with the item as param and the chosen quantity as data. The
            // read-only flag is tested again because it can have been set while the dialog stood
            // open.
            if (note->notifyId == GM_ITEM_SPLIT_NOTIFY_OK && note->param && note->data && !m_readOnly)
                Add((uint32_t)note->param, (uint32_t)note->data, true);
            return;
        }
        // The list passes on what a slot sent, wrapped in a CtlFrameListNotify that carries the
        // slot's index, its own notify id, and its param and data.
        if (note->childCode != GM_TRADE_CART_CHILD_LIST || note->notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !note->param)
            return;
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)note->param;
        uint32_t*                 answer = (uint32_t*)item->data;
        switch (item->notifyId) {
        case GM_TRADE_CART_SLOT_ASK_BLOCKED:
            if (answer)
                *answer = m_readOnly ? 1 : 0;
            break;
        case GM_TRADE_CART_SLOT_ASK_ACCEPTS:
            // Find returns GM_TRADE_CART_SLOTS for an item that is not here, so an index below it
            // means the item is already on offer and is refused.
            if (answer)
                *answer = Find((uint32_t)item->param) < GM_TRADE_CART_SLOTS ? 0 : 1;
            break;
        case GM_TRADE_CART_SLOT_DROPPED:
            if (m_readOnly)
                break;
            // A dropped item is appended after the filled slots, whichever slot it landed on.
            // Quantity 0 leaves the amount to Add. An item of 0 asks for removal, and counts only
            // for a filled slot.
            if (item->param)
                Add((uint32_t)item->param, 0, true);
            else if (item->itemCode < m_filled)
                RemoveAndClose(item->itemCode);
            break;
        default: break;
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float half = FrameGetFontHeight(m_frameId) / 2;
        FrameRect   room = {0, 0, size->contentWidth, size->contentHeight};
        // One half font height comes off for each of four flags, and a further half with 0x10
        // between the names and the row. OnMeasure adds the same amounts back, so the two must
        // change together.
        FrameMarginsShrink(half, 0x1 | 0x4 | 0x8 | 0x10, &room);
        FramePlaceInMargins(Child(GM_TRADE_CART_CHILD_NAMES), 0x130, &room, nullptr);
        FrameMarginsShrink(half, 0x10, &room);
        FramePlaceInMargins(Child(GM_TRADE_CART_CHILD_LIST), 0x30, &room, nullptr);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        const float     font = FrameGetFontHeight(m_frameId);
        // The row is measured first because its width is what the names wrap to. With a font
        // height of 16, a row of 364 by 64 and a text 20 high, the cart asks for 380 by 108.
        const FrameSize list = FrameMeasureSize(Child(GM_TRADE_CART_CHILD_LIST), FrameSize{measure->width, measure->height});
        const FrameSize text = FrameMeasureSize(Child(GM_TRADE_CART_CHILD_NAMES), FrameSize{list.width, measure->height});
        *measure->wanted = FrameSize{list.width + font, text.height + list.height + 1.5f * font};
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmTradeCart*   self = static_cast<GmTradeCart*>(ctl);
        const uint32_t value = (uint32_t)(uintptr_t)param;
        switch (hdr->msgId) {
        case GM_TRADE_CART_MSG_ADD:
            // Not the player's doing, so it raises no notification and also works on a read-only
            // cart, which is how the partner's side is filled.
            if (const GmTradeCartItem* add = (const GmTradeCartItem*)param)
                self->Add(add->item, add->quantity, false);
            break;
        case GM_TRADE_CART_MSG_CONFIRM:
            if (self->m_filled)
                self->m_flags &= ~FLAG_PENDING;
            break;
        case GM_TRADE_CART_MSG_CLEAR: self->Clear(); break;
        case GM_TRADE_CART_MSG_REFUSE:
            // The last filled slot goes, so no gap is left to close. The parent gave the order and
            // is not notified of it. A locked cart keeps the item, since Empty refuses.
            if (self->m_filled)
                self->Empty(self->m_filled - 1, false);
            self->m_flags &= ~FLAG_PENDING;
            break;
        case GM_TRADE_CART_MSG_DISABLE:
            self->m_readOnly = value != 0;
            FrameClearContent(self->m_frameId);
            break;
        case GM_TRADE_CART_MSG_LOCK:
            self->m_flags = value ? self->m_flags | FLAG_LOCKED : self->m_flags & ~FLAG_LOCKED;
            break;
        case GM_TRADE_CART_MSG_GET_ITEM:
            // An index past the last slot gives {0, 0}, the same as an empty slot.
            if (result)
                *(GmTradeCartItem*)result = value < GM_TRADE_CART_SLOTS ? self->m_slots[value] : GmTradeCartItem{0, 0};
            break;
        case GM_TRADE_CART_MSG_GET_FILLED:
            if (result)
                *(uint32_t*)result = self->m_filled;
            break;
        case UI_MSG_ITEM_ICON_RELEASED:
        case UI_MSG_ITEM_UPDATED: {
            // The item client keeps no client marks: the slot is drawn again.
            const uint32_t index = param ? self->Find(*(const uint32_t*)param) : GM_TRADE_CART_SLOTS;
            if (index < GM_TRADE_CART_SLOTS)
                FrameClearContent(self->Slot(index));
            break;
        }
        case UI_MSG_ITEM_MOVED: {
            // The item id is the second word of this message, unlike the two above, where it is
            // the first. An item that moved is withdrawn from the offer, with the notification to
            // the parent.
            const uint32_t index = param ? self->Find(((const uint32_t*)param)[1]) : GM_TRADE_CART_SLOTS;
            if (index < GM_TRADE_CART_SLOTS)
                self->RemoveAndClose(index);
            break;
        }
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t                                          m_flags = 0;
    bool                                              m_readOnly = false;
    uint32_t                                          m_filled = 0;
    std::array<GmTradeCartItem, GM_TRADE_CART_SLOTS> m_slots{};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Slot(uint32_t index) const {
        return CtlFrameListGetItemFrameId(Child(GM_TRADE_CART_CHILD_LIST), index);
    }
    // Returns the slot index, or GM_TRADE_CART_SLOTS when the item is not in the cart. Item 0
    // marks an empty slot and never matches.
    uint32_t Find(uint32_t item) const {
        for (uint32_t k = 0; item && k < m_filled; ++k)
            if (m_slots[k].item == item)
                return k;
        return GM_TRADE_CART_SLOTS;
    }

    // Brings one slot's picture in line with m_slots. Callers change the array first and call this
    // after.
    void Show(uint32_t index) {
        uint32_t slot = Slot(index);
        if (!slot)
            return;
        const GmCtlItemImageItem show = {0, m_slots[index].item, GM_CTL_ITEM_INVENTORY};
        FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_ITEM, (void*)&show, nullptr);
        // The cap applies to the number drawn; the stored quantity stays as it was. An empty slot
        // gets GM_CTL_ITEM_NO_OVERRIDE instead of a count.
        const uint32_t count = m_slots[index].quantity < ITEM_STACK_SIZE_MAX ? m_slots[index].quantity
                                                                             : ITEM_STACK_SIZE_MAX;
        FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_OVERRIDE,
                     (void*)(uintptr_t)(m_slots[index].item ? count : GM_CTL_ITEM_NO_OVERRIDE), nullptr);
    }

    // Appends an item at m_filled, or first asks how many. A quantity of 0 means "not yet
    // decided": a stack of 20 opens the split dialog and returns, and its answer, say 5, comes
    // back through OnNotify as a second call with quantity 5, which is then stored. A single item
    // is stored straight away. Item 0 and a full cart are ignored.
    void Add(uint32_t item, uint32_t quantity, bool playerAdded) {
        if (playerAdded && m_readOnly)
            ErrAssert("!playerAdded || !m_isDisabled", __FILE__, __LINE__);
        if (!item || m_filled >= GM_TRADE_CART_SLOTS)
            return;
        if (!quantity) {
            quantity = ItemCliGetQuantity(item);
            if (quantity > 1) {
                // One split dialog at a time: both would have the same child code, so an open one
                // is destroyed before the new one is made.
                if (uint32_t open = Child(GM_TRADE_CART_CHILD_SPLIT))
                    FrameDestroy(open);
                const GmItemSplitCreate ask = {item, TextEncodeId(TEXT_SPLIT_OK), TextEncodeId(TEXT_SPLIT_PROMPT)};
                uint32_t dialog = FrameCreate(m_frameId, 0, GM_TRADE_CART_CHILD_SPLIT, GmItemSplitProc, &ask,
                                              L"TradeSplit");
                FrameSubclass(dialog, UiCtlDlgProc, 0);
                return;
            }
            // A quantity of 0 from the item client leaves nothing to offer.
            if (!quantity) {
                LogMsg(2, "GmTradeCart: item %u is not known: not added", item);
                return;
            }
        }
        if (playerAdded)
            m_flags |= FLAG_PENDING;
        // The new item goes in and is shown at the old m_filled; the count goes up before the
        // parent is told, so a parent that asks for it during the notification gets the new
        // number.
        m_slots[m_filled] = {item, quantity};
        Show(m_filled);
        ++m_filled;
        if (playerAdded) {
            GmTradeCartItem added = {item, quantity};
            FrameNotifyParent(m_frameId, GM_TRADE_CART_NOTIFY_ADDED, (uintptr_t)&added, 0);
        }
        RebuildNames();
    }

    // Empties one slot without moving the others. Returns false, with nothing changed, for a
    // locked cart, an index out of range or a slot already empty. After a slot in the middle,
    // m_filled is already the count for the closed row, so the caller must shift the rest down.
    bool Empty(uint32_t index, bool notify) {
        if ((m_flags & FLAG_LOCKED) || index >= GM_TRADE_CART_SLOTS || !m_slots[index].item)
            return false;
        // Copied before the slot is zeroed, so the notification can still say what was taken out
        // and how many.
        GmTradeCartItem gone = m_slots[index];
        m_slots[index] = {0, 0};
        Show(index);
        if (m_filled)
            --m_filled;
        if (notify)
            FrameNotifyParent(m_frameId, GM_TRADE_CART_NOTIFY_REMOVED, (uintptr_t)&gone, 0);
        RebuildNames();
        return true;
    }

    // Takes an item out and moves those behind it one place forward. With A B C D and index 1,
    // Empty leaves A _ C D with m_filled 3; then C moves to 1 and D to 2, giving A C D.
    void RemoveAndClose(uint32_t index) {
        if (m_flags & FLAG_LOCKED)
            return;
        // Empty notifies the parent, which may destroy the cart. The id is kept in a local so that
        // the lookup does not read a member of an object that may be gone.
        const uint32_t frame = m_frameId;
        if (!Empty(index, true) || !UiCtlFind<GmTradeCart>(frame))
            return;
        for (uint32_t k = index + 1; k < GM_TRADE_CART_SLOTS && m_slots[k].item; ++k) {
            ASSERT(m_slots[k].quantity && "stackCount");
            m_slots[k - 1] = m_slots[k];
            m_slots[k] = {0, 0};
            Show(k - 1);
            Show(k);
        }
        // The rebuild inside Empty ran with the gap still open and the last item beyond m_filled;
        // this one names the closed row.
        RebuildNames();
    }

    void Clear() {
        const uint32_t frame = m_frameId;
        // From the last slot down, so no gap arises and nothing needs shifting. Empty slots are
        // passed over without a notification, and the cart is looked up again after each slot.
        for (uint32_t k = GM_TRADE_CART_SLOTS; k-- > 0;) {
            Empty(k, true);
            if (!UiCtlFind<GmTradeCart>(frame))
                return;
        }
        // In a locked cart Empty removed nothing, so the count has to stay with the items.
        if (!(m_flags & FLAG_LOCKED))
            m_filled = 0;
    }

    void RebuildNames() {
        CodedString text = TextEncodeId(TEXT_EMPTY);
        for (uint32_t k = 0; k < m_filled; ++k) {
            const wchar_t *name = nullptr, *description = nullptr;
            ItemCliBuildName(m_slots[k].item, NAME_FLAGS, ITEM_TYPES, 0, &name, &description);
            if (!name)
                continue;
            // A single item is wrapped in a text of its own; for other quantities the name stands
            // as the item client built it.
            CodedString shown = m_slots[k].quantity == 1 ? TextEncode(TEXT_ONE_ITEM, {TextParam(TEXT_PARAM_CODED1, name)})
                                                         : name;
            // The separator goes in front of each name but that of slot 0, so none trails at the
            // end.
            if (k)
                text = TextAppendCoded(text, TextEncode(TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, L". ")}));
            text = TextAppendCoded(text, shown);
        }
        CtlTextMlSetCodedText(Child(GM_TRADE_CART_CHILD_NAMES), text);
    }
};

}  // namespace

bool GmTradeCartCanTake(uint32_t dragType, uint32_t item) {
    // Drags of other types are refused, among them GM_TRADE_CART_DRAG_TYPE from a cart's own
    // slots.
    if ((dragType != DRAG_ITEM && dragType != DRAG_BAG) || !item)
        return false;
    uint32_t inventory = 0, bagSlot = ITEM_BAG_SLOT_NONE, slot = 0;
    // An item without a known place, or in a bag slot that is not carried, cannot be offered.
    if (!ItemCliGetItemPlace(item, &inventory, &bagSlot, &slot) || !ItemCliIsBagSlotCarried(bagSlot))
        return false;
    ItemCliData data;
    if (!ItemCliGetData(item, &data) || (data.flags & ITEM_FLAG_NO_TRADE))
        return false;
    uint32_t bagOfItem = ITEM_BAG_SLOT_NONE;
    bool     contents = false;
    // Reached by bag drags alone: an item that also serves as a bag in some bag slot is refused,
    // one that is in none may pass.
    if (dragType == DRAG_BAG && ItemCliGetBagOfItem(item, &bagOfItem, &contents) && bagOfItem != ITEM_BAG_SLOT_NONE)
        return false;
    return true;
}

uint32_t GmTradeCartProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmTradeCart>(hdr, param, result);
}
uint32_t GmTradeCartSlotProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmTradeCartSlot>(hdr, param, result);
}
