// The item slot control: a class above the item image control that draws
// the item; what it knows of an item comes from the item client
// (GmInvSlotReadItem), its drag rules from GmInvSlotRules.cpp.
#include "sk/ui/controls/GmInvSlot.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/GmMarpConfirm.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"
#include "sk/ui/shared/UiSound.h"

namespace {

// Turns the mouse on one item slot into click, double-click and drag notifications, and serves as
// both source and target of drags. As a target, DragOver works out the effect and writes it
// through the drag's accept pointer; Drop reads the accept value, and DropAs then either notifies
// the parent (move, equip, value) or acts on the held item (upgrade, dye, tool, salvage). Dye,
// tool and salvage may first open a confirmation child, whose answer comes back through OnNotify.
// The slots share one counted background image list, so each create must be matched by a destroy.
constexpr uint32_t TYPE_BAG          = ITEM_TYPE_BAG;
constexpr uint32_t EQUIP_PACK_SLOT   = 4;
constexpr uint32_t SPLIT_MODIFIER    = 4;   // shift held at the drop
constexpr float    HOVER_SECONDS     = 0.5f;
constexpr uint32_t TIMER_HOVER       = 0;

constexpr uint32_t ART_HAND            = 0x1024A32;
constexpr uint32_t ART_DRAG            = 0x1024A33;
constexpr uint32_t ART_DRAG_REFUSED    = 0x1024A34;
constexpr uint32_t ART_USE             = 0x1024A35;
constexpr uint32_t ART_USE_REFUSED     = 0x1024A36;
constexpr uint32_t ART_SALVAGE         = 0x1024A37;
constexpr uint32_t ART_SALVAGE_ALT     = 0x1024A38;
constexpr uint32_t ART_SALVAGE_REFUSED = 0x1024A39;
constexpr uint32_t BACKGROUND_LAYER    = 0;
constexpr uint32_t DRAG_FRAME_STYLES   = 0;
constexpr uint32_t SOUND_USE           = 91608;
constexpr uint32_t SOUND_DYE           = 91609;
constexpr uint32_t MOUSE_PRESSED = 0x1, MOUSE_DRAGGED = 0x2;
// A use-on drag starts from a double click whose button is still down: it
// carries the item until the next press, which picks the target.
constexpr uint32_t DRAG_DROPS_ON_PRESS = 1;
// The auxiliary window's upgrade pair (child 0): its notification that the
// pair was accepted, and its class message that reads the two item ids.
constexpr uint32_t UPGRADE_PAIR_NOTIFY_ACCEPTED = 11;
constexpr uint32_t UPGRADE_PAIR_MSG_GET_ITEMS   = 80;

// The background list: made with the first live slot, closed with the last,
// from the art of the controlled character's appearance at that moment.
HFrameImageList s_backgroundImageList;
// Number of slots holding the background list. The list exists only while this is above zero.
uint32_t        s_backgroundRefs;

// The count is raised before the list is made, so only the step from 0 to 1 loads the art. Later
// slots reuse that list even if the controlled character has changed since; new art needs the
// count to fall to 0 first.
void BackgroundsAcquire() {
    if (s_backgroundRefs++)
        return;
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(GmInvSlotBackgroundArt(CharCliAgentGetAppearance(CharCliAgentGetControlled())), path);
    const uint32_t imgDims[2] = {(uint32_t)GM_INV_SLOT_BACKGROUND_WIDTH, (uint32_t)GM_INV_SLOT_BACKGROUND_HEIGHT};
    const uint32_t artDims[2] = {260, 256};
    s_backgroundImageList = FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, GM_INV_SLOT_BACKGROUNDS);
}
void BackgroundsRelease() {
    // A release at count 0 returns without wrapping the counter around. Otherwise the list goes
    // only when the decrement reaches 0, and the pointer is cleared so that OnPaint and
    // SetBackground can test it.
    if (!s_backgroundRefs || --s_backgroundRefs)
        return;
    HandleCloseSafe(s_backgroundImageList);
    s_backgroundImageList = nullptr;
}

void SetArtCursor(uint32_t frameId, uint32_t art, int32_t hotX, int32_t hotY) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(art, path);
    FrameSetCursorImage(frameId, path, hotX, hotY);
}

// The state of one slot. What the image control shows is derived from m_flags, m_background,
// m_item, m_highlight and m_marked, so a change to one of these must be followed by
// SendDisplayBits.
class GmInvSlot : public CUiCtl {
public:
    static FrameProc BaseProc() { return GmCtlItemImageProc; }

    uint32_t   m_background = GM_INV_SLOT_BACKGROUND_NONE;
    // Where the left button went down. OnMouseMove measures the distance to it to decide whether a
    // drag starts.
    FramePoint m_press      = {0, 0};
    // Cursor picture of a running use-on drag. The slot owns this handle, a duplicate of the one
    // it was sent, and closes it in ReleaseOverlay.
    HGrTexture m_dragOverlayTexture = nullptr;
    // Passed to the drop rules through State(). It does not enter the display bits, so setting it
    // needs no redraw.
    uint32_t   m_classes    = 0;
    uint32_t   m_item       = 0;
    uint32_t   m_flags      = 0;
    // MOUSE_PRESSED and MOUSE_DRAGGED for the current press. Pressed alone can still become a
    // click or a drag; with both set it can become neither.
    uint32_t   m_mouse      = 0;
    bool       m_highlight  = false;
    bool       m_marked     = false;
    // Filled in by way of GmInvSlotDropEffect while a drag is over the slot, and read when the
    // hover timer fires, which has no drag data of its own.
    uint32_t   m_pending    = 0;

    void OnCreate(void*) override {
        BackgroundsAcquire();
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_ICON_RELEASED);
        FrameSetMouseFlags(m_frameId, FRAME_MOUSE_DRAG_TARGET, 0);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_MOVED);
        SendDisplayBits();
        FrameClearContent(m_frameId);
    }
    // The overlay is closed here too, because a slot can be destroyed while its use-on drag is
    // still running.
    void OnDestroy() override {
        ReleaseOverlay();
        FrameUnregisterMsg(m_frameId, UI_MSG_ITEM_ICON_RELEASED);
        FrameUnregisterMsg(m_frameId, UI_MSG_ITEM_MOVED);
        BackgroundsRelease();
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & (1u << BACKGROUND_LAYER)) || !s_backgroundImageList)
            return;
        const bool plain = !(m_flags & (GM_INV_SLOT_DRAGGING | GM_INV_SLOT_DIMMED)) && !m_marked;
        // An item normally hides the background. Only the open and filled backgrounds are drawn
        // behind an item; a slot that is dragging, dimmed or marked draws none at all.
        const bool shows = !m_item || m_background == GM_INV_SLOT_BACKGROUND_OPEN ||
                           m_background == GM_INV_SLOT_BACKGROUND_FILLED;
        if (plain && shows && m_background != GM_INV_SLOT_BACKGROUND_NONE)
            FrameAddImage(m_frameId, paint->frame, s_backgroundImageList, m_background, BACKGROUND_LAYER, nullptr);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0)
            return;
        // The second press of a double click never sets MOUSE_PRESSED, so its release is not
        // reported as another click and moving the mouse does not start an ordinary drag. On an
        // empty slot it is swallowed.
        if (mouse->doubleClick & 1) {
            if (m_item)
                NotifyAt(GM_INV_SLOT_NOTIFY_DOUBLE_CLICK, mouse->x, mouse->y);
            return;
        }
        m_press = {mouse->x, mouse->y};
        m_mouse |= MOUSE_PRESSED;
    }
    void OnMouseMove(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // Only a press that has not yet become a drag passes, so one press starts at most one
        // drag, however many moves follow.
        if (!mouse || (m_mouse & (MOUSE_PRESSED | MOUSE_DRAGGED)) != MOUSE_PRESSED ||
            !GmInvSlotDragStarts(m_press.x, m_press.y, mouse->x, mouse->y, m_item, m_flags))
            return;
        ItemCliData data;
        const uint32_t type = ItemCliGetData(m_item, &data) ? data.type : ITEM_TYPES;
        const GmCtlItemImageCreate image = {0, 0, m_item, GM_CTL_ITEM_INVENTORY};
        // The picture under the cursor is a second item image of cell size, held at its middle.
        // StopDragging closes it.
        FrameDragFrameCreate(DRAG_FRAME_STYLES, GmCtlItemImageProc, &image,
                             FrameSize{GM_INV_SLOT_CELL_WIDTH, GM_INV_SLOT_CELL_HEIGHT},
                             FramePoint{GM_INV_SLOT_CELL_WIDTH / 2, GM_INV_SLOT_CELL_HEIGHT / 2});
        m_mouse |= MOUSE_DRAGGED;
        SetFlags(m_flags | GM_INV_SLOT_DRAGGING);
        FrameDragStart(m_frameId, 0, 0, GmInvSlotDragKind(type), &m_item, sizeof(m_item));
    }
    void OnMouseUp(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0)
            return;
        const bool click = mouse->over && (m_mouse & (MOUSE_PRESSED | MOUSE_DRAGGED)) == MOUSE_PRESSED;
        // The bits are cleared before the parent hears of the click, so whatever the parent does
        // in response finds the press finished. The click itself was decided above from the old
        // bits: a release outside the slot or after a drag is none.
        m_mouse &= ~(MOUSE_PRESSED | MOUSE_DRAGGED);
        if (click)
            NotifyAt(GM_INV_SLOT_NOTIFY_CLICK, mouse->x, mouse->y);
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != TIMER_HOVER)
            return;
        const GmInvSlotItem held = GmInvSlotReadItem(m_item);
        // For a bag held in bag slot 4, hovering is reported only if the pending item can be
        // equipped. Other slots report it for whatever is dragged.
        if (held.type == TYPE_BAG && held.bagSlot == EQUIP_PACK_SLOT && !ItemCliCanEquip(m_pending))
            return;
        FrameNotifyParent(m_frameId, GM_INV_SLOT_NOTIFY_HOVER, m_item, 0);
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        const uint32_t dragged = (uint32_t)note->param;
        if (note->childCode == GM_INV_SLOT_CHILD_UPGRADE && note->notifyId == UPGRADE_PAIR_NOTIFY_ACCEPTED) {
            uint32_t pair[2] = {0, 0};
            FrameSendMsg(note->childId, UPGRADE_PAIR_MSG_GET_ITEMS, nullptr, pair);
            // The pair was picked in another window, so both ids are checked again before the
            // request. The first is the item to be upgraded, the second the component.
            if (ItemCliValidate(pair[0]) && ItemCliValidate(pair[1]))
                ApplyUpgrade(pair[0], pair[1]);
            return;
        }
        // The answer names only the dragged item; the target is the slot's present item. An answer
        // that arrives after the slot was emptied is therefore dropped.
        if (note->notifyId != GM_MARP_NOTIFY_ACCEPTED || !dragged || !m_item)
            return;
        switch (note->childCode) {
        case GM_INV_SLOT_CHILD_SALVAGE: Salvage(dragged); break;
        case GM_INV_SLOT_CHILD_TOOL:    UseTool(dragged); break;
        case GM_INV_SLOT_CHILD_DYE:     Dye(dragged); break;
        default: break;
        }
    }

    // Takes the messages that have no virtual handler. The two item broadcasts return false even
    // when the slot acted on them, while the slot's own messages and the drag messages return
    // true.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmInvSlot* self = static_cast<GmInvSlot*>(ctl);
        *answer         = 0;
        switch (hdr->msgId) {
        case FRAME_MSG_DRAG_END:    self->DragEnded(); return true;
        case FRAME_MSG_DRAG_MOVE:
            if (param)
                self->Feedback(*(const FrameDragSourceMsg*)param);
            return true;
        case FRAME_MSG_DROP:
            if (param)
                self->Drop(*(const FrameDragTargetMsg*)param);
            return true;
        case FRAME_MSG_DRAG_TARGET:
            // A parameter means a drag has come over the slot, a null one that it has left.
            // Leaving must stop the timer and clear the highlight, or the slot would report a
            // hover for a drag that is elsewhere.
            if (param) {
                FrameSetTimer(self->m_frameId, TIMER_HOVER, HOVER_SECONDS);
            } else {
                FrameKillTimer(self->m_frameId, TIMER_HOVER);
                self->SetHighlight(false);
            }
            return true;
        case FRAME_MSG_DRAG_OVER:
            if (param)
                self->DragOver(*(const FrameDragTargetMsg*)param);
            return true;
        case GM_INV_SLOT_MSG_USE_ON_DRAG:
            if (param)
                self->StartUseOn(*(const GmInvSlotUseOn*)param);
            return true;
        case GM_INV_SLOT_MSG_SET_BACKGROUND: self->SetBackground((uint32_t)(uintptr_t)param); return true;
        case GM_INV_SLOT_MSG_SET_CLASSES:    self->m_classes = (uint32_t)(uintptr_t)param; return true;
        case GM_INV_SLOT_MSG_SET_FLAGS:      self->SetFlags((uint32_t)(uintptr_t)param); return true;
        case GM_INV_SLOT_MSG_SET_KEY:
            FrameSendMsg(self->m_frameId, GMCTLITEMIMAGE_MSG_SET_KEY, param, nullptr);
            FrameClearContent(self->m_frameId);
            return true;
        case GM_INV_SLOT_MSG_SET_ITEM: self->SetItem((uint32_t)(uintptr_t)param); return true;
        case GM_INV_SLOT_MSG_SET_MARKED:
            self->m_marked = param != nullptr;
            self->SendDisplayBits();
            FrameClearContent(self->m_frameId);
            return true;
        case UI_MSG_ITEM_MOVED:
            // The second word is the item that moved. Only the slot that is dragging this very
            // item cancels; others ignore the broadcast.
            if (param && ((const uint32_t*)param)[1] == self->m_item && (self->m_flags & GM_INV_SLOT_DRAGGING))
                self->CancelDrag();
            return false;
        case UI_MSG_ITEM_ICON_RELEASED:
            // The first word is the item whose icon was released. Clearing the content makes the
            // slot paint again instead of keeping a picture of the released icon.
            if (param && self->m_item && *(const uint32_t*)param == self->m_item)
                FrameClearContent(self->m_frameId);
            return false;
        default: return false;
        }
    }

    // Reads the item's facts afresh on each call, so the drop rules see the item client's present
    // data and not what held when the item was set.
    GmInvSlotState State() const { return {m_flags, m_classes, GmInvSlotReadItem(m_item)}; }

private:
    void NotifyAt(uint32_t notifyId, float x, float y) {
        // Maps the point into the parent's coordinates. The parent gets a pointer to this local,
        // which is valid only during the notification, so a receiver that needs the point later
        // must copy it.
        FramePoint at = FrameMapPoint(m_frameId, FramePoint{x, y}, FrameGetParent(m_frameId));
        FrameNotifyParent(m_frameId, notifyId, (uintptr_t)&at, 0);
    }
    void SendDisplayBits() {
        const uint32_t bits = GmInvSlotDisplayBits(m_flags, m_background, m_item, m_highlight, m_marked);
        FrameSendMsg(m_frameId, GMCTLITEMIMAGE_MSG_SET_FLAGS, (void*)(uintptr_t)bits, nullptr);
    }
    void SetFlags(uint32_t flags) {
        m_flags = flags;
        SendDisplayBits();
        FrameClearContent(m_frameId);
    }
    void SetHighlight(bool on) {
        // DragOver calls this again and again during a drag, so an unchanged state returns before
        // any message is sent.
        if (on == m_highlight)
            return;
        m_highlight = on;
        SendDisplayBits();
    }
    void SetBackground(uint32_t background) {
        if (!s_backgroundImageList)
            ErrAssert("s_backgroundImageList", __FILE__, __LINE__);
        // An index past the images leaves the old background in place, so OnPaint is never given
        // one from here that the list does not hold.
        if (background >= GM_INV_SLOT_BACKGROUNDS) {
            LogMsg(2, "Item slot: background %u past the %u images: ignored", background, GM_INV_SLOT_BACKGROUNDS);
            return;
        }
        m_background = background;
        SendDisplayBits();
        FrameClearContent(m_frameId);
    }
    // Item 0 empties the slot. The mark belongs to the previous item and is dropped before the
    // display bits are sent; flags, classes and background belong to the slot and stay.
    void SetItem(uint32_t item) {
        m_item = item;
        GmCtlItemImageItem image = {0, item, GM_CTL_ITEM_INVENTORY};
        FrameSendMsg(m_frameId, GMCTLITEMIMAGE_MSG_SET_ITEM, &image, nullptr);
        m_marked = false;
        SendDisplayBits();
        FrameClearContent(m_frameId);
        GmInvSlotSetHandCursor(m_frameId, item != 0);
    }
    void ReleaseOverlay() {
        HandleCloseSafe(m_dragOverlayTexture);
        m_dragOverlayTexture = nullptr;
    }
    // Common end of both kinds of drag. An ordinary drag has a drag frame but no overlay, a use-on
    // drag started by StartUseOn has at most an overlay; both are let go here. The flag is cleared
    // first so that the display bits show the item as normal again, and the cursor goes back to
    // the hand or to none.
    void StopDragging() {
        m_flags &= ~GM_INV_SLOT_DRAGGING;
        SendDisplayBits();
        FrameClearContent(m_frameId);
        ReleaseOverlay();
        FrameDragFrameClose();
        GmInvSlotSetHandCursor(m_frameId, m_item != 0);
    }
    void DragEnded() {
        StopDragging();
        FrameNotifyParent(m_frameId, GM_INV_SLOT_NOTIFY_DRAG_ENDED, 0, 0);
    }
    // The dragged item left its bag: the drag ends here, nothing is dropped.
    void CancelDrag() {
        StopDragging();
        // The button is usually still down at this point. With both bits cleared, the rest of the
        // press can neither start a new drag nor count as a click.
        m_mouse &= ~(MOUSE_PRESSED | MOUSE_DRAGGED);
        FrameDragCancel();
    }
    void StartUseOn(const GmInvSlotUseOn& use) {
        // An overlay still present means the previous use-on drag was not ended; overwriting it
        // would leak its handle.
        if (m_dragOverlayTexture)
            ErrAssert("!m_dragOverlayTexture", __FILE__, __LINE__);
        // The sender keeps its own handle; the slot closes only this duplicate.
        if (use.texture)
            m_dragOverlayTexture = (HGrTexture)HandleDuplicate(use.texture);
        SetFlags(m_flags | GM_INV_SLOT_DRAGGING);
        FrameDragStart(m_frameId, 0, DRAG_DROPS_ON_PRESS, use.kind, &m_item, sizeof(m_item));
    }

    static uint32_t DraggedItem(uint32_t kind, const void* data) {
        // A value drag carries a GmInvSlotValue and not an item id, so it yields 0 like a drag
        // without data.
        return data && kind != GM_DRAG_VALUE ? *(const uint32_t*)data : 0;
    }
    void DragOver(const FrameDragTargetMsg& drag) {
        const GmInvSlotItem dragged = GmInvSlotReadItem(DraggedItem(drag.type, drag.data));
        // The item client is asked only for upgrade drags onto a filled slot; for the other kinds
        // the drop rules get false.
        const bool fits = drag.type == GM_DRAG_UPGRADE && m_item && ItemCliCanApplyUpgrade(m_item, dragged.item);
        const uint32_t effect = GmInvSlotDropEffect(State(), drag.type, dragged, fits, &m_pending);
        // The effect travels back through this pointer, and Feedback picks its cursor by the
        // accept value it receives. The highlight follows the same effect.
        if (drag.accept)
            *drag.accept = (int32_t)effect;
        SetHighlight(effect != GM_DROP_NONE);
    }
    // Runs on the slot where the drag began and sets the cursor for the target now under it. A
    // kind that is not listed here asserts, so a new drag kind needs a case.
    void Feedback(const FrameDragSourceMsg& drag) {
        const bool refused = drag.accept == GM_DROP_NONE;
        switch (drag.type) {
        case GM_DRAG_ITEM: case GM_DRAG_BAG:
            GmInvSlotSetDragCursor(m_frameId, !refused);
            break;
        case GM_DRAG_UPGRADE: case GM_DRAG_DYE: case GM_DRAG_TOOL: case GM_DRAG_USE_ON:
            if (m_dragOverlayTexture && !refused)
                FrameSetCursorTexture(m_frameId, (HGrTexture)HandleDuplicate(m_dragOverlayTexture));
            else
                SetArtCursor(m_frameId, refused ? ART_USE_REFUSED : ART_USE, 0, 0);
            break;
        case GM_DRAG_SALVAGE:
            SetArtCursor(m_frameId,
                         drag.accept == GM_DROP_BAG_IN_USE || drag.accept == GM_DROP_SALVAGE_ALT ? ART_SALVAGE
                         : drag.accept == GM_DROP_SALVAGE                                       ? ART_SALVAGE_ALT
                                                                                                 : ART_SALVAGE_REFUSED,
                         0, 0);
            break;
        default: ErrAssert("No valid case for switch variable 'msg.code'", __FILE__, __LINE__);
        }
    }
    void Drop(const FrameDragTargetMsg& drag) {
        const uint32_t effect = drag.accept ? (uint32_t)*drag.accept : GM_DROP_NONE;
        // Only GM_DROP_BAG_IN_USE stops a drop here. With other effects, GM_DROP_NONE included,
        // DropAs runs and goes by the kind of drag.
        if (effect != GM_DROP_BAG_IN_USE)
            DropAs(drag);
        SetHighlight(false);
    }
    void DropAs(const FrameDragTargetMsg& drag) {
        const uint32_t item  = DraggedItem(drag.type, drag.data);
        // Using an item on something needs a valid item in this slot that is not the dragged one.
        // Dropping a dye back on its own slot, for example, does nothing.
        const bool     other = m_item && ItemCliValidate(m_item) && item != m_item;
        // The second word asks for a split: modifiers 5 has bit 4 set and gives 1, modifiers 1
        // gives 0. The parent gets a pointer to this local and must read it during the
        // notification.
        GmInvSlotMove  move  = {item, (drag.modifiers & SPLIT_MODIFIER) ? 1u : 0u};
        switch (drag.type) {
        case GM_DRAG_VALUE:
            if (drag.data) {
                GmInvSlotValue value = *(const GmInvSlotValue*)drag.data;
                FrameNotifyParent(m_frameId, GM_INV_SLOT_NOTIFY_VALUE, (uintptr_t)&value, 0);
            }
            break;
        case GM_DRAG_ITEM:
            // Equipping comes before moving, so a slot that allows both equips the item. The equip
            // notification carries the item id itself, the move a pointer to both words.
            if (GmInvSlotCanEquipHere(State(), GmInvSlotReadItem(item)))
                FrameNotifyParent(m_frameId, GM_INV_SLOT_NOTIFY_EQUIP, item, 0);
            else if (m_flags & GM_INV_SLOT_ACCEPT_ITEM)
                FrameNotifyParent(m_frameId, GM_INV_SLOT_NOTIFY_MOVE, (uintptr_t)&move, 0);
            break;
        case GM_DRAG_BAG: FrameNotifyParent(m_frameId, GM_INV_SLOT_NOTIFY_MOVE, (uintptr_t)&move, 0); break;
        case GM_DRAG_UPGRADE:
            if (other)
                ApplyUpgrade(m_item, item);
            break;
        case GM_DRAG_DYE:
            // A true result means the confirmation child now has the decision, and Dye then runs
            // from OnNotify once it is accepted. Tools and salvage kits work the same way.
            if (other && !GmMarpConfirmIfListed(m_frameId, GM_INV_SLOT_CHILD_DYE, item, m_item, GM_MARP_REASON_DYE))
                Dye(item);
            break;
        case GM_DRAG_TOOL:
            if (!other)
                break;
            if (GmMarpConfirmIfListed(m_frameId, GM_INV_SLOT_CHILD_TOOL, item, m_item, GM_MARP_REASON_USE_ON))
                FrameSendMsg(FrameGetChild(m_frameId, GM_INV_SLOT_CHILD_TOOL), GM_MARP_MSG_SET_AGENT,
                             (void*)(uintptr_t)CharCliAgentGetControlled(), nullptr);
            else
                UseTool(item);
            break;
        case GM_DRAG_SALVAGE:
            if (other &&
                !GmMarpConfirmIfListed(m_frameId, GM_INV_SLOT_CHILD_SALVAGE, item, m_item, GM_MARP_REASON_USE_ON))
                Salvage(item);
            break;
        default: break;
        }
    }
    // Sends only a broadcast; the upgrade itself is left to its receiver. The component's flags
    // choose both the sound and the mode, and stay 0 if they cannot be read. The target need not
    // be this slot's item, since OnNotify passes a pair from the other window.
    void ApplyUpgrade(uint32_t target, uint32_t component) {
        uint32_t flags = 0;
        ItemCliGetConstFlags(component, &flags);
        UiSoundPlayFile(GmInvSlotUpgradeSound(ItemCliGetTargetItemType(component), flags), 0);
        uint32_t words[4] = {0, GmInvSlotUpgradeMode(flags), target, component};
        FrameBroadcastMsg(UI_MSG_UPGRADE_REQUEST, words, nullptr);
    }
    void Dye(uint32_t dye) {
        ItemCliData data;
        const uint32_t type = ItemCliGetData(m_item, &data) ? data.type : ITEM_TYPES;
        // A target whose type has an equip slot goes to the dye window by broadcast, and nothing
        // is requested yet. Anything else is dyed at once with this single dye.
        if (ItemCliTypeGetEquipSlot(type) != ITEM_EQUIP_SLOT_NONE) {
            uint32_t words[2] = {dye, m_item};
            FrameBroadcastMsg(UI_MSG_OPEN_DYE, words, nullptr);
            return;
        }
        ItemCliRequestDye(m_item, 1, &dye);
        UiSoundPlayFile(SOUND_DYE, 0);
    }
    void UseTool(uint32_t tool) {
        ItemCliUseItemOnItem(tool, m_item);
        UiSoundPlayFile(SOUND_USE, 0);
    }
    // The broadcast goes out before the salvage request, so listeners know the item and kit by the
    // time it starts. Note the order: the broadcast has the item first, the request the kit first.
    void Salvage(uint32_t kit) {
        uint32_t words[2] = {m_item, kit};
        FrameBroadcastMsg(UI_MSG_SALVAGE_KIT_SELECTED, words, nullptr);
        ItemCliStartSalvage(kit, ItemCliGetInventoryId(m_item), m_item);
        UiSoundPlayFile(SOUND_USE, 0);
    }
};

}  // namespace

// Gathers what the drag rules need into one record. For item 0 or an item without data the neutral
// values stay, but the id is kept as given, so a caller must look at the type and not the id to
// tell whether data was found.
GmInvSlotItem GmInvSlotReadItem(uint32_t item) {
    GmInvSlotItem facts = {item, ITEM_TYPES, 0, ITEM_BAG_SLOT_NONE, false, false, 0, ITEM_EQUIP_SLOT_NONE,
                           ITEM_MODIFIER_CLASS_NONE, ITEM_FORMULA_NONE, false, 0};
    ItemCliData data;
    if (!item || !ItemCliGetData(item, &data))
        return facts;
    facts.type       = data.type;
    facts.flags      = data.flags;
    facts.canEquip   = ItemCliCanEquip(item);
    facts.equipClass = ItemCliGetEquipClass(item);
    facts.equipSlot  = ItemCliGetEquipSlot(item);
    // The bag lookup is made only for bags. If it fails, the slot is set back to none, whatever
    // the call may have written there.
    if (facts.type == TYPE_BAG && !ItemCliGetBagOfItem(item, &facts.bagSlot, &facts.bagHasItems))
        facts.bagSlot = ITEM_BAG_SLOT_NONE;
    facts.modifierClass = ItemCliGetModifierClass(item);
    facts.formula       = ItemCliGetFormula(item);
    facts.ownUsable     = GmItemIsOwnUsable(item);
    facts.targetType    = ItemCliGetTargetItemType(item);
    return facts;
}

uint32_t GmInvSlotProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmInvSlot>(hdr, param, result);
}


void GmInvSlotSetHandCursor(uint32_t frameId, bool filled) {
    // The hot spot (7, 14) is the point of the hand picture that counts as the mouse position. An
    // empty slot gives up its own cursor.
    if (filled)
        SetArtCursor(frameId, ART_HAND, 7, 14);
    else
        FrameClearCursor(frameId);
}

void GmInvSlotSetDragCursor(uint32_t frameId, bool accepted) {
    SetArtCursor(frameId, accepted ? ART_DRAG : ART_DRAG_REFUSED, 0, 0);
}

// Returns 0 both for an empty slot and for a frame that has no slot control, so callers cannot
// tell the two apart by it.
uint32_t GmInvSlotGetItem(uint32_t slotFrame) {
    const GmInvSlot* slot = UiCtlFind<GmInvSlot>(slotFrame);
    return slot ? slot->m_item : 0;
}
bool GmInvSlotIsMarked(uint32_t slotFrame) {
    const GmInvSlot* slot = UiCtlFind<GmInvSlot>(slotFrame);
    return slot && slot->m_marked;
}
uint32_t GmInvSlotGetFlags(uint32_t slotFrame) {
    const GmInvSlot* slot = UiCtlFind<GmInvSlot>(slotFrame);
    return slot ? slot->m_flags : 0;
}
