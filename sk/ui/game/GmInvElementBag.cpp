// The material storage page and its element slots.
#include "sk/ui/game/GmInvElementBag.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/frame/FrImgList.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/GmInvSlot.h"
#include "sk/ui/controls/GmTipItem.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmViewHandlers.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiPalette.h"

#include <vector>

namespace {

// The text the count is encoded into; its one number parameter is the quantity held, 0 included.
constexpr uint32_t TEXT_COUNT      = 4;
constexpr uint32_t COUNT_STYLES    = 0x28000;
// A page created with this style bit goes without the UiCtlPanelProc subclass.
constexpr uint32_t PAGE_NO_TITLE   = 0x1000;
// A layer number, not a mask: OnPaint and Repaint shift it into bit 8 (256). Both must name the
// same layer, or a change of look would leave the old icon in place.
constexpr uint32_t ICON_LAYER      = 8;
constexpr uint32_t PANEL_ART       = 134720;
// These sizes must agree with InvElementBagMeasure: the last column ends at 144 + 60 = 204, 4
// short of the page's width of 208, and the row pitch of 20 is a slot of 16 plus a gap of 4.
constexpr float    SLOT_WIDTH      = 60;
constexpr float    SLOT_HEIGHT     = 16;
constexpr float    ROW_PITCH       = 20;
constexpr float    FIRST_ROW_DROP  = 20;
// Width at the slot's right end kept from the count: 16 for the icon and 7 of gap, which leaves 37
// of the 60 for the text.
constexpr float    COUNT_INSET     = 23;
constexpr uint32_t COLUMNS         = 3;
const float        s_columnX[COLUMNS] = {4, 74, 144};
// The square of 3, compared with dx * dx + dy * dy so that no root is needed. A move of (2, 2)
// gives 8 and is still a click; (3, 0) gives 9 and starts a drag.
constexpr float    DRAG_DISTANCE_SQ = 9;
// Bits of InvElementSlot::m_state; both are set during a drag, since dragging is added to pressed.
constexpr uint32_t STATE_PRESSED   = 1, STATE_DRAGGING = 4;
constexpr int32_t  EFFECT_MOVE     = GM_DROP_MOVE;
constexpr uint32_t SPLIT_KEY       = 4;

// The icons of the elements in three looks, made by the first slot, closed
// with the last: brightened (a highlighted slot), normal (a slot holding
// material) and dimmed (an empty one).
enum : uint32_t { LOOK_BRIGHT, LOOK_NORMAL, LOOK_DIM, LOOKS };
// Arguments for GrTextureAdjustColor, one row per look in the order of the enum. The LOOK_NORMAL
// row is not applied, because IconsAcquire passes that look as the identity.
const float s_lookAdjust[LOOKS][5] = {{0, 1, 0, 1, 1.25f}, {0, 1, 0, 1, 1}, {0, 1, 0, 0.3f, 0.8f}};
// Shared by the slots of every page, so the sheet is loaded once per look and not once per slot.
// The lists are valid while users is above 0.
struct ElementIcons {
    HFrameImageList lists[LOOKS] = {};
    uint32_t        users = 0;
} s_icons;

// Loads the icon sheet as an image list and, unless identity is set, recolours each icon in place.
// Returns null when the list cannot be made, which OnPaint allows for.
HFrameImageList IconsMake(const wchar_t* path, const float adjust[5], bool identity) {
    const uint32_t imgDims[2] = {INV_ELEMENT_ICON_SIDE, INV_ELEMENT_ICON_SIDE};
    const uint32_t artDims[2] = {INV_ELEMENT_ICON_PAGE, INV_ELEMENT_ICON_PAGE};
    HFrameImageList list = FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, INV_ELEMENT_ICONS);
    // The list is tested in the loop condition, so a failed creation skips the recolouring and
    // falls through to the return.
    for (uint32_t icon = 0; list && !identity && icon < INV_ELEMENT_ICONS; ++icon) {
        float      size[2], pos[2];
        HGrTexture image = FrImgListGetTexture(list, icon, size, pos);
        // An icon without a texture keeps its place in the list, so the index still equals the
        // element.
        if (!image)
            continue;
        GrTextureAdjustColor(image, adjust[0], adjust[1], adjust[2], adjust[3], adjust[4]);
        const uint32_t at[2] = {0, 0}, rect[4] = {0, 0, INV_ELEMENT_ICON_SIDE, INV_ELEMENT_ICON_SIDE};
        FrImgListSetImageFromTexture(list, icon, at, image, rect, 0, 0);
        // The texture handle is obtained anew for each icon and must be closed on each pass, after
        // its pixels were put back into the list.
        HandleClose(image);
    }
    return list;
}

void IconsAcquire() {
    // The count is raised before it is tested: the first slot sees 0 and goes on to load, later
    // ones see 1 or more and return.
    if (s_icons.users++)
        return;
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(INV_ELEMENT_ICON_ART, 0, path);
    for (uint32_t look = 0; look < LOOKS; ++look)
        s_icons.lists[look] = IconsMake(path, s_lookAdjust[look], look == LOOK_NORMAL);
}

void IconsRelease() {
    // The first test keeps an unmatched release from wrapping the unsigned count; the second
    // leaves the lists open while another slot still uses them.
    if (!s_icons.users || --s_icons.users)
        return;
    for (HFrameImageList& list : s_icons.lists) {
        HandleCloseSafe(list);
        // Cleared so that a later IconsAcquire starts from empty entries and OnPaint cannot pick
        // up a closed handle.
        list = nullptr;
    }
}

// One material's slot: a count text as its child, and an icon it paints itself. The page tells it
// which item it shows and whether it is highlighted; the slot reports clicks and ended drags back
// to its parent and changes no inventory itself.
class InvElementSlot : public CUiCtl {
public:
    void OnCreate(void* record) override {
        m_element = (uint32_t)(uintptr_t)CreateParam(record);
        IconsAcquire();
        // No item is set yet, so the count starts at 0 until the page sends
        // INV_ELEMENT_SLOT_MSG_SET_ITEM.
        FrameCreate(m_frameId, COUNT_STYLES, INV_ELEMENT_SLOT_CHILD_COUNT, CtlTextProc, Count(), nullptr);
        SetTip();
    }
    // Pairs with the IconsAcquire in OnCreate; the shared count is right only if each slot does
    // both once.
    void OnDestroy() override { IconsRelease(); }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // The element is also the icon's index, so elements from INV_ELEMENT_ICONS (38) upwards
        // show their count without an icon.
        if (!paint || !(paint->layers & (1u << ICON_LAYER)) || m_element >= INV_ELEMENT_ICONS)
            return;
        // The highlight wins over the quantity: an empty slot under a matching drag is bright, not
        // dimmed.
        HFrameImageList list = s_icons.lists[m_highlighted ? LOOK_BRIGHT : Quantity() ? LOOK_NORMAL : LOOK_DIM];
        if (!list)
            return;
        const float top = paint->frame.top, right = paint->frame.right;
        // The y axis points up, so the icon hangs from the top right corner: in a 60 x 16 frame it
        // covers x 44 to 60 and y 0 to 16.
        FrameRect   icon = {right - SLOT_HEIGHT, top - SLOT_HEIGHT, right, top};
        FrameAddImage(m_frameId, icon, list, m_element, ICON_LAYER, nullptr);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // Held at 0 for a frame narrower than the inset, where the subtraction would give a
        // negative width.
        const float width = size->contentWidth > COUNT_INSET ? size->contentWidth - COUNT_INSET : 0;
        FrameSetRect(FrameGetChild(m_frameId, INV_ELEMENT_SLOT_CHILD_COUNT), FramePoint{0, 0},
                     FrameSize{width, size->contentHeight});
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = FrameSize{SLOT_WIDTH, SLOT_HEIGHT};
        Answer(0);
    }

    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse)
            return;
        // The press alone decides nothing: OnMouseMove may turn it into a drag, OnMouseUp into a
        // click. The position is kept as the origin for the drag distance.
        m_state |= STATE_PRESSED;
        m_pressX = mouse->x;
        m_pressY = mouse->y;
    }
    void OnMouseMove(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // An empty slot cannot be dragged, and a drag that is already running is not started again
        // by further moves.
        if (!mouse || !(m_state & STATE_PRESSED) || (m_state & STATE_DRAGGING) || !m_item)
            return;
        const float dx = mouse->x - m_pressX, dy = mouse->y - m_pressY;
        if (dx * dx + dy * dy < DRAG_DISTANCE_SQ)
            return;
        ItemCliData data = {};
        // The item's type is needed to choose the drag kind below.
        ItemCliGetData(m_item, &data);
        const GmCtlItemImageCreate image = {0, 0, m_item, GM_CTL_ITEM_INVENTORY};
        // The picture under the cursor has the size of an ordinary inventory cell, not of this
        // small slot, and is offset by half that cell.
        FrameDragFrameCreate(0, GmCtlItemImageProc, &image, FrameSize{GM_INV_SLOT_CELL_WIDTH, GM_INV_SLOT_CELL_HEIGHT},
                             FramePoint{GM_INV_SLOT_CELL_WIDTH / 2, GM_INV_SLOT_CELL_HEIGHT / 2});
        // Set before the drag starts, so that messages arriving from within FrameDragStart already
        // find the slot dragging.
        m_state |= STATE_DRAGGING;
        // The payload is the item's 32-bit id; DragOver and the drop case of InvElementBag read it
        // back as exactly that.
        FrameDragStart(m_frameId, 0, 0, GmInvSlotDragKind(data.type), &m_item, sizeof(m_item));
    }
    void OnMouseUp(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // A click needs the press to have begun here, no drag since, and the pointer still over
        // the slot at release.
        const bool click = mouse && (m_state & STATE_PRESSED) && !(m_state & STATE_DRAGGING) && mouse->over;
        // The dragging bit stays set until FRAME_MSG_DRAG_END, so the release that finishes a drag
        // does not count as a click.
        m_state &= ~STATE_PRESSED;
        if (!click)
            return;
        FrameNotifyParent(m_frameId, INV_ELEMENT_SLOT_NOTIFY_CLICK, m_item, 0);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        InvElementSlot* self = static_cast<InvElementSlot*>(ctl);
        switch (hdr->msgId) {
        case INV_ELEMENT_SLOT_MSG_HIGHLIGHT:
            // The parameter is a flag carried in the pointer: null is off, anything else on.
            self->m_highlighted = param != nullptr;
            self->Repaint();
            break;
        case INV_ELEMENT_SLOT_MSG_SET_ITEM:
            // Sent again for the same item too, when its quantity may have changed; the tip,
            // count, colour and icon are therefore all renewed without comparing.
            self->m_item = (uint32_t)(uintptr_t)param;
            self->SetTip();
            self->Repaint();
            GmInvSlotSetHandCursor(self->m_frameId, self->m_item != 0);
            break;
        case FRAME_MSG_DRAG_END:
            // Clears pressed and dragging together, so the next press starts afresh whichever of
            // mouse-up and drag end came first.
            self->m_state = 0;
            FrameDragFrameClose();
            GmInvSlotSetHandCursor(self->m_frameId, self->m_item != 0);
            FrameNotifyParent(self->m_frameId, INV_ELEMENT_SLOT_NOTIFY_DRAG_ENDED, 0, 0);
            break;
        case FRAME_MSG_DRAG_MOVE: {
            // The slot's own drags only: an item or a bag.
            const FrameDragSourceMsg* drag = (const FrameDragSourceMsg*)param;
            if (!drag || (drag->type != GM_DRAG_ITEM && drag->type != GM_DRAG_BAG))
                ErrAssert("No valid case for switch variable 'msg.code'", __FILE__, __LINE__);
            else
                GmInvSlotSetDragCursor(self->m_frameId, drag->accept != GM_DROP_NONE);
            break;
        }
        default: return false;
        }
        *answer = 0;
        return true;
    }

    // Both are plain ids carried in pointer-sized parameters: ITEM_ELEMENTS stands for no element,
    // 0 for no item.
    uint32_t m_element = ITEM_ELEMENTS;
    uint32_t m_item = 0;

private:
    uint32_t    Quantity() const { return m_item ? ItemCliGetQuantity(m_item) : 0; }
    CodedString Count() const { return TextEncode(TEXT_COUNT, {TextParam(TEXT_PARAM_NUM1, Quantity())}); }

    // Brings the count's text and colour in line with the item and highlight, then clears the
    // icon's layer so that OnPaint can choose the look again. Call it after changing either field.
    void Repaint() {
        uint32_t count = FrameGetChild(m_frameId, INV_ELEMENT_SLOT_CHILD_COUNT);
        FrameSendMsg(count, CTLTEXT_MSG_SET_CODED_TEXT, (void*)Count(), nullptr);
        uint32_t color = InvElementCountColor(m_highlighted, Quantity());
        FrameSendMsg(count, CTLTEXT_MSG_SET_COLOR, (void*)(uintptr_t)color, nullptr);
        FrameClearContentLayers(m_frameId, 1u << ICON_LAYER);
    }

    // A held item gets the item's own tip; an empty slot describes its element instead, so the
    // player can still tell which material belongs there.
    void SetTip() {
        if (m_item) {
            const GmTipItemCreate tip = {m_item, 255};
            FrameSetTooltip(m_frameId, 0, GmTipItemProc, &tip, sizeof(tip));
        } else {
            const GmTipItemElementCreate tip = {m_element};
            FrameSetTooltip(m_frameId, 0, GmTipItemElementProc, &tip, sizeof(tip));
        }
    }

    uint32_t m_state = 0;
    float    m_pressX = 0, m_pressY = 0;
    bool     m_highlighted = false;
};

// The page keeps one item id per element in m_items and mirrors it into the slot frames. Inventory
// messages change that table; a drop only sends a request, and the page shows the result when the
// matching inventory message comes back.
class InvElementBag : public CUiCtlArranged {
public:
    void OnCreate(void* record) override {
        FrameSetMouseFlags(m_frameId, FRAME_MOUSE_DRAG_TARGET, 0);
        m_bagSlot = (uint32_t)(uintptr_t)CreateParam(record);
        // A parameter out of range falls back to the material bag instead of being used as an
        // index.
        if (m_bagSlot >= ITEM_BAG_SLOTS)
            m_bagSlot = ITEM_BAG_SLOT_MATERIALS;
        // Must come before the loop, which indexes m_items: until Read has run the vector is
        // empty.
        Read();
        const uint32_t size = ItemCliInventoryGetBagSize(m_bagSlot);
        for (uint32_t element = 0; element < size && element < ITEM_ELEMENTS; ++element) {
            const uint32_t position = InvElementPosition(element);
            // Elements without a display position get no frame, though their entry in m_items is
            // still kept.
            if (position >= ITEM_ELEMENTS)
                continue;
            // The child code is the display position plus 1, so position 4 becomes child 5.
            // SlotFrame and Arrange depend on this numbering.
            uint32_t slot = FrameCreate(m_frameId, 0, position + 1, InvElementSlotProc, (void*)(uintptr_t)element,
                                        nullptr);
            FrameSendMsg(slot, INV_ELEMENT_SLOT_MSG_SET_ITEM, (void*)(uintptr_t)m_items[element], nullptr);
            // Counts the frames really made, since hidden elements must not add rows to the
            // measured size.
            ++m_shown;
        }
        if (!FrameTestStyles(m_frameId, PAGE_NO_TITLE))
            FrameSubclass(m_frameId, UiCtlPanelProc, 0);
        for (uint32_t msg : {UI_MSG_ITEM_BAG_RELOADED, UI_MSG_ITEM_PLACED, UI_MSG_ITEM_MOVED, UI_MSG_ITEM_UPDATED})
            FrameRegisterMsg(m_frameId, msg);
    }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & 1))
            UiArtGrid(m_frameId, paint->frame, PANEL_ART, 32, 32, 0);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        // Passed on under the page's own number: the slot's 9 becomes 6. A slot's own 6 is a click
        // and is not forwarded, so the parent cannot confuse the two.
        if (note && note->notifyId == INV_ELEMENT_SLOT_NOTIFY_DRAG_ENDED)
            FrameNotifyParent(m_frameId, INV_ELEMENT_BAG_NOTIFY_DRAG_ENDED, 0, 0);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        InvElementBag*            self = static_cast<InvElementBag*>(ctl);
        // Two views of the same parameter; the message decides which one applies, and neither is
        // read before its case has tested it.
        const FrameDragTargetMsg* drag = (const FrameDragTargetMsg*)param;
        const uint32_t*           words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case FRAME_MSG_DRAG_OVER:
            if (drag)
                self->DragOver(drag);
            break;
        case FRAME_MSG_DRAG_TARGET:
            // A null parameter takes the highlight off; otherwise DragOver sets it.
            if (!param)
                self->Highlight(ITEM_ELEMENTS);
            break;
        case FRAME_MSG_DROP:
            // An item drop without data fails this test as well and ends in the log line with the
            // other kinds.
            if (drag && drag->type == GM_DRAG_ITEM && drag->data)
                self->Store(*(const uint32_t*)drag->data, (drag->modifiers & SPLIT_KEY) != 0);
            else if (drag)
                LogMsg(2, "InvElementBag: a drop of kind %u: ignored", drag->type);
            break;
        case INV_BAG_MSG_STORE_ITEM:
            if (const GmInvSlotMove* move = (const GmInvSlotMove*)param)
                self->Store(move->item, move->split != 0);
            break;
        case UI_MSG_ITEM_PLACED:
        case UI_MSG_ITEM_MOVED:
            // The words are inventory, item, bag slot and slot index. Moved empties the named
            // slot, placed fills it; other inventories and bags are passed over.
            if (words && words[0] == ItemCliGetPlayerInventoryId() && words[2] == self->m_bagSlot)
                self->SetSlot(words[3], hdr->msgId == UI_MSG_ITEM_PLACED ? words[1] : 0);
            break;
        case UI_MSG_ITEM_BAG_RELOADED:
            if (words && words[0] == ItemCliGetPlayerInventoryId() && words[1] == self->m_bagSlot)
                self->Reload();
            break;
        // No test for bag or item here: any updated item makes the page read its bag again, which
        // refreshes the counts of its stacks.
        case UI_MSG_ITEM_UPDATED: self->Reload(); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

protected:
    // Three to a row in the children's order, from the top.
    void Arrange(float width, float height, FrameSize* wanted) override {
        (void)width;
        // Two uses in one method: with wanted it only reports the size, without it it places the
        // slots.
        if (wanted) {
            *wanted = InvElementBagMeasure(m_shown);
            return;
        }
        uint32_t index = 0;
        for (uint32_t code = 1; code <= ITEM_ELEMENTS; ++code) {
            uint32_t slot = FrameGetChild(m_frameId, code);
            // Hidden elements leave gaps in the codes; index counts only existing frames, so the
            // grid closes up over them.
            if (!slot)
                continue;
            // The y axis points up, so rows go down from the height. With 8 slots the height is
            // 64: index 7 is in row 2, column 1, at x 74 and bottom 64 - 20 - 40 = 4.
            const float bottom = height - FIRST_ROW_DROP - ROW_PITCH * (float)(index / COLUMNS);
            FrameSetRect(slot, FramePoint{s_columnX[index % COLUMNS], bottom}, FrameSize{SLOT_WIDTH, SLOT_HEIGHT});
            ++index;
        }
    }

private:
    void Read() {
        uint32_t contents[ITEM_BAG_SIZE_MAX] = {};
        const uint32_t size = ItemCliInventoryGetBagContents(m_bagSlot, contents);
        // Always leaves ITEM_ELEMENTS entries, with 0 for those beyond the bag's size, so other
        // methods may index by any valid element.
        m_items.assign(ITEM_ELEMENTS, 0);
        for (uint32_t i = 0; i < size && i < ITEM_ELEMENTS; ++i)
            m_items[i] = contents[i];
    }

    // Gives 0 for hidden elements, for those beyond the bag's size at creation and for
    // ITEM_ELEMENTS itself; callers take 0 as nothing to update.
    uint32_t SlotFrame(uint32_t element) const {
        const uint32_t position = InvElementPosition(element);
        return position < ITEM_ELEMENTS ? FrameGetChild(m_frameId, position + 1) : 0;
    }

    void SetSlot(uint32_t element, uint32_t item) {
        // The index comes from a message and is checked before it is used on the vector.
        if (element >= ITEM_ELEMENTS) {
            LogMsg(2, "InvElementBag: slot %u is no element: dropped", element);
            return;
        }
        m_items[element] = item;
        if (uint32_t slot = SlotFrame(element))
            FrameSendMsg(slot, INV_ELEMENT_SLOT_MSG_SET_ITEM, (void*)(uintptr_t)item, nullptr);
    }

    void Reload() {
        Read();
        for (uint32_t element = 0; element < ITEM_ELEMENTS; ++element)
            if (uint32_t slot = SlotFrame(element))
                FrameSendMsg(slot, INV_ELEMENT_SLOT_MSG_SET_ITEM, (void*)(uintptr_t)m_items[element], nullptr);
    }

    // Keeps at most one slot bright. ITEM_ELEMENTS means none, and the early return spares
    // repaints while a drag moves within the page.
    void Highlight(uint32_t element) {
        if (element == m_highlighted)
            return;
        if (uint32_t old = SlotFrame(m_highlighted))
            FrameSendMsg(old, INV_ELEMENT_SLOT_MSG_HIGHLIGHT, nullptr, nullptr);
        m_highlighted = element;
        if (uint32_t now = SlotFrame(element))
            FrameSendMsg(now, INV_ELEMENT_SLOT_MSG_HIGHLIGHT, (void*)1, nullptr);
    }

    void DragOver(const FrameDragTargetMsg* drag) {
        uint32_t element = ITEM_ELEMENTS;
        // The highlight follows the item's element, not the pointer, because a drop anywhere on
        // the page ends in that slot.
        if (drag->type == GM_DRAG_ITEM && drag->data)
            element = ItemCliGetElement(*(const uint32_t*)drag->data);
        const bool takes = InvElementPosition(element) < ITEM_ELEMENTS;
        if (drag->accept)
            *drag->accept = takes ? EFFECT_MOVE : 0;
        Highlight(takes ? element : ITEM_ELEMENTS);
    }

    // The item goes to the slot of its element, asked of the game view, which
    // asks for the quantity when a split was asked for a stack.
    void Store(uint32_t item, bool split) {
        const uint32_t element = ItemCliGetElement(item);
        // Items with no slot on the page are dropped silently, before any request is sent.
        if (InvElementPosition(element) >= ITEM_ELEMENTS)
            return;
        Highlight(ITEM_ELEMENTS);
        // The split flag needs a stack of at least 2: a single item with the split key held is
        // moved whole.
        GmMoveItemMsg move = {item, m_bagSlot, element, split && ItemCliGetQuantity(item) >= 2 ? 1u : 0u};
        FrameBroadcastMsg(UI_MSG_MOVE_ITEM, &move, nullptr);
    }

    uint32_t              m_bagSlot = ITEM_BAG_SLOT_MATERIALS;
    std::vector<uint32_t> m_items;
    uint32_t              m_shown = 0;
    uint32_t              m_highlighted = ITEM_ELEMENTS;
};

}  // namespace

// Binds frame messages to an instance of the page class, which stays private to the unnamed
// namespace.
uint32_t InvElementBagProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<InvElementBag>(hdr, param, result);
}

uint32_t InvElementSlotProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<InvElementSlot>(hdr, param, result);
}
