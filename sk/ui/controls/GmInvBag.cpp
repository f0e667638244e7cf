// The bag view control over its slots; its grid and what a use of an item
// starts are in GmInvBagGrid.cpp.
#include "sk/ui/controls/GmInvBag.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "sk/char/CharCli.h"
#include "sk/const/ConstChar.h"
#include "sk/const/ConstText.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/trade/TradeCli.h"
#include "sk/ui/controls/GmInvSlot.h"
#include "sk/ui/controls/GmMarpConfirm.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

namespace {

constexpr uint32_t TYPE_BAG          = ITEM_TYPE_BAG;
constexpr uint32_t TYPE_DYE          = 10;
constexpr uint32_t TYPE_TOOL         = 29;
constexpr uint32_t FLAG_USABLE       = 0x1000000;
constexpr uint32_t SLOT_STYLES       = 0x300;
constexpr uint32_t BAG_ART           = 0x1024A3A;
constexpr uint32_t BAG_ART_CELL      = 32;
constexpr uint32_t BAG_ART_LAYER     = 7;
constexpr uint32_t PAINT_BACKGROUND  = 0x20;
// Indexed by GmInvBagUse::cursor with no range check, so a new cursor kind needs its entry here.
constexpr uint32_t CURSOR_ART[]      = {0, 0x1024A3B, 0x1024A3C, 0x1024A3D};
constexpr uint32_t TITLE_NAME_FLAGS  = 2;
constexpr uint32_t KEY_FIRST_BAG     = 178;
constexpr uint32_t PREF_FLAG_RARITY  = 88;
constexpr uint32_t SOUND_DYE_PICK    = 91611;
constexpr uint32_t SOUND_TOOL        = 91612;
constexpr uint32_t EQUIP_BAG_ANY     = 0xFFFFFFFF;
constexpr uint32_t LAYERS_CONTENT    = 0xFFFFFFFF;
constexpr uint32_t TITLE_CHARS       = 64;
constexpr float    TITLE_HEIGHT      = 20.0f;
constexpr float    GRID_TITLE_LEFT   = 6.0f;
constexpr uint32_t TITLE_STYLE       = 20;
constexpr uint32_t TITLE_LAYOUT      = 0x40;
constexpr uint32_t TITLE_COLOR       = 0xffffeab8;
constexpr uint32_t TITLE_LAYER       = 3;

// OnCreate registers and OnDestroy unregisters from this one list, which keeps them paired. A
// message added here also needs a handler in ClassMsg or an override.
const uint32_t s_messages[] = {UI_MSG_ITEM_BAG_RELOADED, UI_MSG_ITEM_BAGS_SWAPPED, UI_MSG_ITEM_BAG_REMOVED,
                               UI_MSG_ITEM_BAG_RESIZED,  UI_MSG_ITEM_PLACED,       UI_MSG_ITEM_MOVED,
                               UI_MSG_ITEM_UPDATED,      UI_MSG_PREF_FLAG_CHANGED, FRAME_MSG_KEY_REMAP,
                               UI_MSG_TRADE_ITEM_OFFERED, UI_MSG_TRADE_ITEM_WITHDRAWN};

// A split is passed on only when asked for and when the stack has at least two: a quantity of 1
// gives 0, a quantity of 5 gives 1.
uint32_t SplitOf(uint32_t item, uint32_t split) { return split && ItemCliGetQuantity(item) >= 2 ? 1 : 0; }

// m_items mirrors the bag's contents: entry k belongs to the child GM_INV_BAG_CHILD_FIRST_SLOT +
// k, with 0 for an empty slot. User actions reach the view as slot notifications and leave it as
// broadcasts or item calls. The mirror is not changed at that moment but by the item messages
// handled in ClassMsg, which re-read the bag or set one entry and refresh the slots concerned.
class GmInvBag : public CUiCtl {
public:
    uint32_t m_bagSlot = ITEM_BAG_SLOT_NONE;
    uint32_t m_items[ITEM_BAG_SIZE_MAX] = {};
    uint32_t m_count = 0;

    void OnCreate(void* record) override {
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        const uint32_t* bag = (const uint32_t*)CreateParam(record);
        // The parameter points to the bag slot's number, which must be in range because it is used
        // in every later inventory call.
        if (!bag || *bag >= ITEM_BAG_SLOTS)
            ErrAssert("bagSlot < ITEM_BAG_SLOTS", __FILE__, __LINE__);
        m_bagSlot = *bag;
        // Read comes first, as CreateSlots needs the count and items. Messages are registered
        // last, when the slots they refresh exist.
        Read();
        CreateSlots();
        RefreshTitle();
        for (uint32_t msg : s_messages)
            FrameRegisterMsg(m_frameId, msg);
    }
    void OnDestroy() override {
        for (uint32_t msg : s_messages)
            FrameUnregisterMsg(m_frameId, msg);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint)
            return;
        if ((paint->layers & PAINT_BACKGROUND) && !(Msg().styles & GM_INV_BAG_CONTINUOUS))
            UiArtGrid(m_frameId, paint->frame, BAG_ART, BAG_ART_CELL, BAG_ART_CELL, BAG_ART_LAYER);
        if ((paint->layers & (1u << TITLE_LAYER)) && !(Msg().styles & GM_INV_BAG_NO_TITLE)) {
            wchar_t text[TITLE_CHARS];
            UiCtlDlgFormatTitle(text, TITLE_CHARS, FrameGetTitleText(m_frameId), FrameGetHotkeyText(m_frameId));
            const FrameRect& r    = paint->frame;
            // The title lies in the strip just below the frame's top edge, y growing upwards: with
            // a top of 200 it spans 180 to 200. OnQueryRect keeps the same height free of slots.
            const FrameRect  line = {r.left + GRID_TITLE_LEFT, r.top - TITLE_HEIGHT, r.right, r.top};
            FrameAddText(m_frameId, text, -1, line, TITLE_STYLE, 1, TITLE_LAYOUT, TITLE_COLOR, nullptr, nullptr,
                         TITLE_LAYER);
        }
    }
    // The titled panel: a line above the grid for the bag's name and key.
    void OnQueryRect(float* insets) override {
        // Without a title no inset is set and no answer given, so the content keeps the full
        // height.
        if (Msg().styles & GM_INV_BAG_NO_TITLE)
            return;
        UiSetInsets(insets, 0, 0, 0, TITLE_HEIGHT);
        Answer(1);
    }
    // Only the title layer is cleared, so the background need not be drawn again when text becomes
    // available.
    void OnTextReady(void*) override { FrameClearContentLayers(m_frameId, 1u << TITLE_LAYER); }
    void OnKeyRemap() override { RefreshTitle(); }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const GmInvBagGrid grid = Grid(size->contentWidth);
        for (uint32_t k = 0; k < m_count; ++k) {
            const FrameRect r = GmInvBagSlotRect(grid, size->contentHeight, k);
            // The rectangle is turned into its lower left corner and a positive size, as y grows
            // upwards. A slot that does not exist is skipped.
            if (uint32_t slot = FrameGetChild(m_frameId, GM_INV_BAG_CHILD_FIRST_SLOT + k))
                FrameSetRect(slot, {r.left, r.bottom}, {r.right - r.left, r.top - r.bottom});
        }
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = GmInvBagMeasure(Grid(measure->width), Msg().styles, m_count);
        Answer(1);
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        // Codes below the first slot's are the confirmation dialogs'. They must leave here, since
        // the unsigned subtraction below would wrap to a huge index.
        if (note->childCode < GM_INV_BAG_CHILD_FIRST_SLOT) {
            FromConfirmation(note);
            return;
        }
        const uint32_t s = note->childCode - GM_INV_BAG_CHILD_FIRST_SLOT;
        // m_items[s] is read below, so an index beyond the present count is dropped.
        if (s >= m_count) {
            LogMsg(2, "Bag view %u: a notification from slot %u of %u: dropped", m_bagSlot, s, m_count);
            return;
        }
        switch (note->notifyId) {
        case GM_INV_SLOT_NOTIFY_VALUE:
            // The page dropped on the slot is taken out of its book and put into this bag at slot
            // s.
            if (const GmInvSlotValue* page = (const GmInvSlotValue*)note->param)
                ItemCliBookRemovePage(page->bookItem, page->page, m_bagSlot, s);
            break;
        case GM_INV_SLOT_NOTIFY_DOUBLE_CLICK: DoubleClick(m_items[s]); break;
        case GM_INV_SLOT_NOTIFY_MOVE:
            if (const GmInvSlotMove* move = (const GmInvSlotMove*)note->param)
                MoveHere(move->item, s, move->split);
            break;
        case GM_INV_SLOT_NOTIFY_DRAG_ENDED:
            // The slot's own details are not passed on; the parent learns only that a drag ended.
            FrameNotifyParent(m_frameId, GM_INV_BAG_NOTIFY_DRAG_ENDED, 0, 0);
            break;
        default: break;
        }
    }

    // Returning true ends the handling with answer 0, and false leaves the message to the common
    // handling. Cases that destroy the frame return true at once, because self must not be used
    // after FrameDestroy.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmInvBag*       self  = static_cast<GmInvBag*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        *answer               = 0;
        if (hdr->msgId == GM_INV_BAG_MSG_MOVE_IN) {
            // Here no slot is named, so ITEM_SLOT_ANY leaves the choice of place within this bag
            // open.
            if (const GmInvSlotMove* move = (const GmInvSlotMove*)param)
                self->MoveHere(move->item, ITEM_SLOT_ANY, move->split);
            return true;
        }
        // These two carry the item number in the parameter word itself. They must be handled
        // before the cases below, which read the parameter as a pointer to words.
        if (hdr->msgId == UI_MSG_TRADE_ITEM_OFFERED || hdr->msgId == UI_MSG_TRADE_ITEM_WITHDRAWN) {
            self->Mark((uint32_t)(uintptr_t)param, hdr->msgId == UI_MSG_TRADE_ITEM_OFFERED);
            return false;
        }
        if (!words)
            return false;
        switch (hdr->msgId) {
        case UI_MSG_ITEM_BAG_RELOADED:
            if (words[1] == self->m_bagSlot)
                self->ReadAndRefresh();
            return false;
        case UI_MSG_ITEM_BAGS_SWAPPED:
            // A swap names two bag slots. A view of either is destroyed rather than read again.
            if (words[1] != self->m_bagSlot && words[2] != self->m_bagSlot)
                return false;
            FrameDestroy(self->m_frameId);
            return true;
        case UI_MSG_ITEM_BAG_REMOVED:
            if (words[1] != self->m_bagSlot)
                return false;
            FrameDestroy(self->m_frameId);
            return true;
        case UI_MSG_ITEM_BAG_RESIZED:
            // A new size changes the number of slots, so they are made anew; a reload only
            // refreshes the existing ones.
            if (words[1] == self->m_bagSlot)
                self->Rebuild();
            return false;
        case UI_MSG_ITEM_PLACED:
        case UI_MSG_ITEM_MOVED:
            // Words 2 and 3 are the bag slot and the index in it. A placed item is taken from word
            // 1, while a move empties the named slot by putting 0 there.
            if (words[2] == self->m_bagSlot)
                self->PutItem(words[3], hdr->msgId == UI_MSG_ITEM_PLACED ? words[1] : 0);
            return false;
        case UI_MSG_ITEM_UPDATED: self->Changed(words[0]); return false;
        case UI_MSG_PREF_FLAG_CHANGED:
            // The items stay the same; clearing the slots' content makes them draw again under the
            // new setting.
            if (words[0] == PREF_FLAG_RARITY)
                for (uint32_t k = 0; k < self->m_count; ++k)
                    if (uint32_t slot = FrameGetChild(self->m_frameId, GM_INV_BAG_CHILD_FIRST_SLOT + k))
                        FrameClearContentLayers(slot, LAYERS_CONTENT);
            return false;
        default: return false;
        }
    }

private:
    // In the continuous style the grid carries on from the bags before this one: with bags of 20
    // and 5 slots ahead, bag slot 2 starts after 25 places. Otherwise it starts at 0.
    GmInvBagGrid Grid(float width) const {
        uint32_t previous = 0;
        if (Msg().styles & GM_INV_BAG_CONTINUOUS)
            for (uint32_t b = 0; b < m_bagSlot; ++b)
                previous += ItemCliInventoryGetBagSize(b);
        return GmInvBagGridFor(width, Msg().styles, previous);
    }
    void Read() {
        m_count = ItemCliInventoryGetBagContents(m_bagSlot, m_items);
        // Every loop over the slots runs to m_count, so the cap keeps them inside m_items.
        if (m_count > ITEM_BAG_SIZE_MAX)
            m_count = ITEM_BAG_SIZE_MAX;
    }
    void CreateSlots() {
        for (uint32_t k = 0; k < m_count; ++k) {
            FrameCreate(m_frameId, SLOT_STYLES, GM_INV_BAG_CHILD_FIRST_SLOT + k, GmInvSlotProc, nullptr, nullptr);
            Refresh(k);
        }
    }
    // Sends slot k its item, flags and trade mark from m_items[k], so the entry must be up to date
    // before the call. An empty slot is sent item 0 and the plain flags.
    void Refresh(uint32_t k) {
        const uint32_t slot = FrameGetChild(m_frameId, GM_INV_BAG_CHILD_FIRST_SLOT + k);
        if (!slot)
            return;
        const uint32_t item  = m_items[k];
        uint32_t       flags = GM_INV_BAG_SLOT_FLAGS;
        if (item && ItemCliGetEquipSetMask(item))
            flags |= GM_INV_SLOT_SHOW_MARK_A;
        if (item && ItemCliIsListed(item))
            flags |= GM_INV_SLOT_SHOW_MARK_B;
        FrameSendMsg(slot, GM_INV_SLOT_MSG_SET_ITEM, (void*)(uintptr_t)item, nullptr);
        FrameSendMsg(slot, GM_INV_SLOT_MSG_SET_FLAGS, (void*)(uintptr_t)flags, nullptr);
        // This only sets the mark; it is taken off through Mark when the item is withdrawn from
        // the trade.
        if (item && Offered(item))
            FrameSendMsg(slot, GM_INV_SLOT_MSG_SET_MARKED, (void*)(uintptr_t)1, nullptr);
    }
    // The items the player offers in a trade are marked in their slots.
    static bool Offered(uint32_t item) {
        uint32_t            gold = 0, count = 0;
        const TradeCliItem* offer = nullptr;
        TradeCliGetPlayerOffer(&gold, &count, &offer);
        // The pointer stays null if no offer is filled in, and the count is limited to the offer's
        // maximum.
        for (uint32_t i = 0; offer && i < count && i < TRADE_OFFER_ITEMS_MAX; ++i)
            if (offer[i].item == item)
                return true;
        return false;
    }
    void Mark(uint32_t item, bool marked) {
        // Item 0 is refused, since it would match every empty slot.
        for (uint32_t k = 0; item && k < m_count; ++k)
            if (m_items[k] == item)
                if (uint32_t slot = FrameGetChild(m_frameId, GM_INV_BAG_CHILD_FIRST_SLOT + k))
                    FrameSendMsg(slot, GM_INV_SLOT_MSG_SET_MARKED, (void*)(uintptr_t)(marked ? 1 : 0), nullptr);
    }
    void ReadAndRefresh() {
        Read();
        for (uint32_t k = 0; k < m_count; ++k)
            Refresh(k);
    }
    // The new count is read first, then the old slots go before new ones take the same child
    // codes. After that the frame's size is invalid, and the parent is told so that it can
    // rearrange its views.
    void Rebuild() {
        Read();
        FrameDestroyChildren(m_frameId);
        CreateSlots();
        FrameInvalidateSize(m_frameId);
        FrameNotifyParent(m_frameId, GM_INV_BAG_NOTIFY_RESIZED, 0, 0);
    }
    void PutItem(uint32_t index, uint32_t item) {
        // The index comes from a message and may be beyond the count this view last read, so it is
        // checked before the write.
        if (index >= m_count) {
            LogMsg(2, "Bag view %u: item %u at slot %u of %u: dropped", m_bagSlot, item, index, m_count);
            return;
        }
        m_items[index] = item;
        Refresh(index);
    }
    void Changed(uint32_t item) {
        if (!item)
            return;
        // The whole bag is read again, but only slots holding the changed item are redrawn.
        Read();
        for (uint32_t k = 0; k < m_count; ++k)
            if (m_items[k] == item)
                Refresh(k);
    }
    void RefreshTitle() {
        // With no bag carried in this slot, the title and hotkey are left as they are.
        if (!ItemCliIsBagSlotCarried(m_bagSlot))
            return;
        if (const wchar_t* name = ItemCliGetName(ItemCliInventoryGetBagItem(m_bagSlot), TITLE_NAME_FLAGS, 0))
            FrameSetTitle(m_frameId, name);
        uint32_t index = 0, osKey = 0;
        // Key actions for bags are numbered in a row: bag slot 2 looks up 178 + 2 = 180. The key
        // found is checked against the table size before its name is encoded.
        if (FrameEnumKeys(KEY_FIRST_BAG + m_bagSlot, &index, &osKey) && osKey < CONST_KEY_CODES)
            FrameSetHotkey(m_frameId, ConstKeyEncodeName(osKey));
    }

    // This only broadcasts the wish to move. The view changes when the placed or moved message
    // comes back, so a refused move needs no undoing here.
    void MoveHere(uint32_t item, uint32_t slot, uint32_t split) {
        uint32_t words[4] = {item, m_bagSlot, slot, SplitOf(item, split)};
        FrameBroadcastMsg(UI_MSG_MOVE_ITEM, words, nullptr);
    }
    // The first matching rule wins: a usable item is used even if it could also be equipped, and a
    // bag is equipped as a bag only if neither rule applied.
    void DoubleClick(uint32_t item) {
        ItemCliData data;
        if (!item || !ItemCliGetData(item, &data))
            return;
        if (data.flags & FLAG_USABLE) {
            // A true result means the action waits for the player's answer, and FromConfirmation
            // carries it on; otherwise it happens now.
            if (!GmMarpConfirmIfListed(m_frameId, GM_INV_BAG_CHILD_CONFIRM_USE, item, 0, GM_MARP_REASON_USE))
                Use(item);
        } else if (ItemCliCanEquip(item)) {
            uint32_t agent = CharCliAgentGetControlled();
            // The agent is announced as selected before the equip request that names it.
            FrameBroadcastMsg(UI_MSG_INVENTORY_SELECTED_AGENT, &agent, nullptr);
            uint32_t words[2] = {item, agent};
            FrameBroadcastMsg(UI_MSG_EQUIP_ITEM, words, nullptr);
        } else if (data.type == TYPE_BAG) {
            if (!GmMarpConfirmIfListed(m_frameId, GM_INV_BAG_CHILD_CONFIRM_EQUIP, item, 0, GM_MARP_REASON_EQUIP_BAG))
                ItemCliEquipBag(item, EQUIP_BAG_ANY);
        }
    }
    void FromConfirmation(const FrameNotifyMsg* note) {
        const uint32_t item = (uint32_t)note->param;
        // The item may have gone while the dialog was open, so its number is checked again before
        // use.
        if (note->notifyId != GM_MARP_NOTIFY_ACCEPTED || !ItemCliValidate(item))
            return;
        if (note->childCode == GM_INV_BAG_CHILD_CONFIRM_USE) {
            // The listing is withdrawn first, so the item is no longer on offer when it is used.
            ItemCliMarketplaceRemove(item);
            Use(item);
        } else {
            ItemCliEquipBag(item, EQUIP_BAG_ANY);
        }
    }
    // A use of the item by its type: at once, or a use-on drag from its slot.
    void Use(uint32_t item) {
        ItemCliData data;
        if (!ItemCliGetData(item, &data)) {
            LogMsg(2, "Bag view %u: use of unknown item %u: ignored", m_bagSlot, item);
            return;
        }
        // Searching from the end leaves k at the index plus one: an item at index 3 gives 4, and
        // StartUseOn gets 3. A k of 0 means the item is not in this bag, so no drag can start from
        // a slot.
        uint32_t k = m_count;
        while (k && m_items[k - 1] != item)
            --k;
        // Only tools are asked for a modifier class; for other types the type alone decides the
        // use.
        const uint32_t    toolClass = data.type == TYPE_TOOL ? ItemCliGetModifierClass(item) : ITEM_MODIFIER_CLASS_NONE;
        const GmInvBagUse use       = GmInvBagUseOf(data.type, toolClass);
        if (data.type == TYPE_TOOL && toolClass == ITEM_MODIFIER_CLASS_NONE)
            LogMsg(2, "Bag view %u: tool %u has no tool class: ignored", m_bagSlot, item);
        if (use.action == GM_INV_BAG_USE_AT_ONCE) {
            ItemCliUseItem(item);
        } else if (use.action == GM_INV_BAG_USE_DRAG && k) {
            StartUseOn(k - 1, use, data);
            if (data.type == TYPE_DYE)
                UiSoundPlayFile(SOUND_DYE_PICK, 0);
        }
        // The tool sound goes with both kinds of use, but not with a tool that has none.
        if (data.type == TYPE_TOOL && use.action != GM_INV_BAG_USE_NOTHING)
            UiSoundPlayFile(SOUND_TOOL, 0);
    }
    // Loads the drag's cursor, tints it for a dye, and hands it to slot k, which runs the drag.
    // The texture stays null when the use has no cursor.
    void StartUseOn(uint32_t k, const GmInvBagUse& use, const ItemCliData& data) {
        HGrTexture texture = nullptr;
        if (use.cursor != GM_INV_BAG_CURSOR_NONE) {
            wchar_t path[FILE_ID_MAX_PATH];
            UiArtPath(CURSOR_ART[use.cursor], path);
            texture = GrTextureLoad(path, 0);
        }
        if (texture && data.type == TYPE_DYE) {
            float adjust[5];
            if (ConstItemColorUnpack(data.dye, ITEM_COLOR_FLAG_DYE, 0, adjust)) {
                // The colour is applied to a clone, so the loaded texture itself stays unchanged.
                // The original is then closed and the clone takes its place, leaving one reference
                // to release. If the dye's colour cannot be unpacked, the plain cursor is used.
                HGrTexture tinted = GrTextureClone(texture);
                GrTextureAdjustColor(tinted, adjust[0], adjust[1], adjust[2], adjust[3], adjust[4]);
                HandleClose(texture);
                texture = tinted;
            }
        }
        GmInvSlotUseOn start = {use.kind, texture};
        FrameSendMsg(FrameGetChild(m_frameId, GM_INV_BAG_CHILD_FIRST_SLOT + k), GM_INV_SLOT_MSG_USE_ON_DRAG, &start,
                     nullptr);
        // This function's own reference ends here, after the message has been handled, on the
        // tinted and untinted paths alike.
        HandleCloseSafe(texture);
    }
};

}  // namespace

uint32_t GmInvBagProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmInvBag>(hdr, param, result);
}
