// The dye window, its slots and its preview (GmDye.h).
#include "sk/ui/game/GmDye.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"
#include "sk/ui/shared/UiSound.h"

#include <cstring>

namespace {

// Lets the player place dyes in four slots, shows the mixed colour on an item worn by a doll, and
// requests the dyeing. The slots and the preview report changes to the window by notification; the
// window owns the list of chosen dyes, works out the mix and the warning, and sends the results
// back down by message. The warning decides whether Apply is enabled. The mixing, warning and
// placing rules at the end work only on their arguments and touch no frames.
constexpr uint32_t TEXT_APPLY = 56283, TEXT_CANCEL = 24, TEXT_EMPTY = 1;
constexpr uint32_t BUTTON_STYLE = 0x20000, PREVIEW_STYLE = 0x1040;
constexpr uint32_t WARN_COLOR = 0xFFFC423B;
constexpr uint32_t SOUND_DYE = 0x10167ef;
constexpr uint32_t ITEM_FLAG_DYED = 0x20000000;
constexpr uint32_t SLOT_STYLE = 1024, SLOT_DRAG_OVER = 0x800;
constexpr uint32_t SLOT_MOUSE_FLAGS = 25, PREVIEW_MOUSE_FLAGS = 9;
constexpr uint32_t DRAG_DYE = 2, DRAG_ITEM = 5;
constexpr int32_t  ACCEPT = 3;
constexpr float    DRAG_WIDTH = 52, DRAG_HEIGHT = 64;
constexpr uint32_t VIS_SLOT7 = 0x20, VIS_SLOT8 = 0x80;
constexpr uint32_t EQUIP_SLOTS = 9;

// Gives 0 for no item, for an item without data, for another item type and for a dye without
// colour, so 0 also serves as the test for not being a dye. Otherwise the low 16 bits hold up to
// four colours of 4 bits each.
uint32_t DyeColours(uint32_t dye) {
    ItemCliData data;
    return dye && ItemCliGetData(dye, &data) && data.type == GM_DYE_ITEM_TYPE ? data.dye & 0xffff : 0;
}
bool IsDye(uint32_t item) { return DyeColours(item) != 0; }

// Copies a full item id out of the payload whatever its real size, so callers check the drag type
// first. A drag without data gives 0.
uint32_t Dragged(const FrameDragTargetMsg& drag) {
    uint32_t item = 0;
    if (drag.data)
        memcpy(&item, drag.data, sizeof(item));
    return item;
}

// The camera preset that frames an equipment slot.
uint32_t ViewOfSlot(uint32_t slot) {
    // Slots 7 and 8 share the views of slots 2 and 4. A result of 0 means the slot has no view,
    // and ShowTarget then leaves the doll alone.
    switch (slot) {
    case 0: return 7;
    case 1: return 8;
    case 2:
    case 7: return 9;
    case 3: return 10;
    case 4:
    case 8: return 11;
    case 5: return 12;
    case 6: return 13;
    default: return 0;
    }
}

// One dye slot, drawn by the item image control. It does not take a dropped dye by itself: it
// notifies the window, which applies the stack rule and answers with GM_DYE_SLOT_MSG_SET. Its own
// m_dye only mirrors the window's entry.
class GmDyeSlot : public CUiCtl {
public:
    static FrameProc BaseProc() { return GmCtlItemImageProc; }

    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, SLOT_MOUSE_FLAGS, 0);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_MOVED);
        SetStyle(SLOT_STYLE);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0 || !m_dye)
            return;
        const GmCtlItemImageCreate image = {0, 0, m_dye, GM_CTL_ITEM_INVENTORY};
        // The last point is half the drag image's size, 26 by 32.
        FrameDragFrameCreate(0, GmCtlItemImageProc, &image, FrameSize{DRAG_WIDTH, DRAG_HEIGHT},
                             FramePoint{DRAG_WIDTH / 2, DRAG_HEIGHT / 2});
        // The payload is a member, so it outlives this call and is not touched when Show(0) clears
        // m_dye.
        m_dragged = m_dye;
        FrameDragStart(m_frameId, 0, 0, DRAG_DYE, &m_dragged, sizeof(m_dragged));
        // The dye leaves the slot as soon as the drag starts, and the window is told so that mix
        // and warning follow. Dropping it on a slot places it again; dropping it elsewhere leaves
        // it removed.
        Show(0);
        FrameNotifyParent(m_frameId, GM_DYE_NOTIFY_SLOT, 0, 0);
    }
    void OnMouseUp(void*) override {}

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmDyeSlot*                self = static_cast<GmDyeSlot*>(ctl);
        const FrameDragTargetMsg* drag = (const FrameDragTargetMsg*)param;
        switch (hdr->msgId) {
        // Setting and emptying by message do not notify the window, which sent them; a
        // notification here would send the change round again.
        case GM_DYE_SLOT_MSG_SET: self->Show((uint32_t)(uintptr_t)param); break;
        case GM_DYE_SLOT_MSG_EMPTY: self->Show(0); break;
        case FRAME_MSG_DRAG_END: FrameDragFrameClose(); break;
        case FRAME_MSG_DRAG_OVER:
            if (drag && drag->accept) {
                // The type is tested before the payload is read, and the drop below repeats the
                // same test, so a drag that was refused here is refused there too.
                const bool takes = (drag->type == DRAG_ITEM || drag->type == DRAG_DYE) && IsDye(Dragged(*drag));
                *drag->accept = takes ? ACCEPT : 0;
                self->SetStyle(takes ? self->m_style | SLOT_DRAG_OVER : self->m_style & ~SLOT_DRAG_OVER);
            }
            break;
        case FRAME_MSG_DRAG_TARGET:
            // A null parameter takes the hover mark off; without this the mark would stay when the
            // drag goes elsewhere without a drop.
            if (!param)
                self->SetStyle(self->m_style & ~SLOT_DRAG_OVER);
            break;
        case FRAME_MSG_DROP:
            if (drag && (drag->type == DRAG_ITEM || drag->type == DRAG_DYE) && IsDye(Dragged(*drag))) {
                self->SetStyle(self->m_style & ~SLOT_DRAG_OVER);
                FrameNotifyParent(self->m_frameId, GM_DYE_NOTIFY_SLOT, Dragged(*drag), 0);
            }
            break;
        case UI_MSG_ITEM_MOVED:
            // The second word of the message is compared with the shown dye. On a match the slot
            // empties itself and reports it, so the window does not go on mixing a dye that has
            // moved.
            if (param && self->m_dye && ((const uint32_t*)param)[1] == self->m_dye) {
                self->Show(0);
                FrameNotifyParent(self->m_frameId, GM_DYE_NOTIFY_SLOT, 0, 0);
            }
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    // m_style keeps the full flag word last sent, because the control is given whole words and the
    // hover bit must be added or removed without losing SLOT_STYLE.
    uint32_t m_dye = 0, m_dragged = 0, m_style = 0;

    void SetStyle(uint32_t style) {
        m_style = style;
        FrameSendMsg(m_frameId, GMCTLITEMIMAGE_MSG_SET_FLAGS, (void*)(uintptr_t)style, nullptr);
    }
    void Show(uint32_t dye) {
        m_dye = dye;
        const GmCtlItemImageItem item = {0, dye, GM_CTL_ITEM_INVENTORY};
        FrameSendMsg(m_frameId, GMCTLITEMIMAGE_MSG_SET_ITEM, (void*)&item, nullptr);
    }
};

// The doll that wears the item to be dyed. It holds the item and the latest mix separately, since
// either can change without the other.
class GmDyePreview : public CUiCtl {
public:
    static FrameProc BaseProc() { return GmDollProc; }

    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, PREVIEW_MOUSE_FLAGS, 0);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_MOVED);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmDyePreview*             self = static_cast<GmDyePreview*>(ctl);
        const FrameDragTargetMsg* drag = (const FrameDragTargetMsg*)param;
        switch (hdr->msgId) {
        case GM_DYE_PREVIEW_MSG_MIX:
            // Stored even when no item is shown, so an item dropped later appears in the current
            // mix at once.
            self->m_mix = (uint32_t)(uintptr_t)param;
            self->ShowTarget();
            break;
        case FRAME_MSG_DRAG_OVER:
            if (drag && drag->accept)
                *drag->accept = drag->type == DRAG_ITEM && GmItemIsOwnUsable(Dragged(*drag)) ? ACCEPT : 0;
            break;
        case FRAME_MSG_DROP:
            if (drag && drag->type == DRAG_ITEM && GmItemIsOwnUsable(Dragged(*drag)))
                self->SetItem(Dragged(*drag));
            break;
        case UI_MSG_ITEM_MOVED:
            // If the previewed item moves, the preview drops it, and the notification from
            // SetItem(0) brings the window's warning up to date.
            if (param && self->m_item && ((const uint32_t*)param)[1] == self->m_item)
                self->SetItem(0);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

    void SetItem(uint32_t item) {
        m_item = item;
        // The worn equipment goes on first and the item after it, so an earlier previewed item
        // gives way to the worn one in its slot. With item 0 the doll is dressed again and
        // ShowTarget returns early, leaving the camera as it was.
        Dress();
        ShowTarget();
        FrameNotifyParent(m_frameId, GM_DYE_NOTIFY_ITEM, item, 0);
    }

private:
    uint32_t m_item = 0, m_mix = 0;

    void Dress() {
        const uint32_t inventory = ItemCliGetPlayerInventoryId();
        const uint32_t shown = m_item ? ItemCliGetEquipSlot(m_item) : ITEM_EQUIP_SLOT_NONE;
        const uint32_t visible = CharCliGetStatVisBits();
        for (uint32_t slot = 0; slot < EQUIP_SLOTS; ++slot) {
            // The target's slot is left for ShowTarget to fill. Slots 7 and 8 are sent only if the
            // character's matching visibility bit is set.
            if (slot == shown || (slot == 7 && !(visible & VIS_SLOT7)) || (slot == 8 && !(visible & VIS_SLOT8)))
                continue;
            // Without a player inventory each slot sent gets item 0. The third word is the colour
            // mix, 0 here because worn pieces are not recoloured.
            const uint32_t worn[3] = {inventory ? ItemCliInventoryGetEquipped(inventory, slot) : 0, slot, 0};
            FrameSendMsg(m_frameId, GMDOLL_MSG_SET_ITEM, (void*)worn, nullptr);
        }
    }

    void ShowTarget() {
        if (!m_item)
            return;
        ItemCliData data;
        // An item without data falls back to ITEM_TYPES as its type, and data is not read in that
        // case.
        const uint32_t type = ItemCliGetData(m_item, &data) ? data.type : ITEM_TYPES;
        const uint32_t slot = ItemCliTypeGetEquipSlot(type);
        const uint32_t view = ViewOfSlot(slot);
        // Checked before any message goes out, so an item that cannot be framed changes neither
        // the doll nor the camera.
        if (!view) {
            LogMsg(2, "GmDye: item %u is worn in no slot the preview frames (%u)", m_item, slot);
            return;
        }
        const uint32_t target[3] = {m_item, slot, m_mix};
        FrameSendMsg(m_frameId, GMDOLL_MSG_SET_ITEM, (void*)target, nullptr);
        const uint32_t camera[3] = {1, 1, view};
        FrameSendMsg(m_frameId, GMDOLL_MSG_VIEW, (void*)camera, nullptr);
        const uint32_t preset[2] = {view, 0};
        FrameSendMsg(m_frameId, GMDOLL_MSG_PRESET, (void*)preset, nullptr);
    }
};

// Owns the state of the dialog: the dyes by slot, the item, the mix and the warning. Changes come
// in through OnNotify, and other frames can read the results through the GM_DYE_MSG_GET messages.
class GmDyeWindow : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const GmDyeCreate* create = (const GmDyeCreate*)CreateParam(record);
        FrameCreate(m_frameId, BUTTON_STYLE, GM_DYE_CHILD_APPLY, UiCtlBtnProc, TextEncodeId(TEXT_APPLY), L"Apply");
        FrameCreate(m_frameId, BUTTON_STYLE, GM_DYE_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), L"Cancel");
        static const wchar_t* const names[GM_DYE_SLOTS] = {L"Dye1", L"Dye2", L"Dye3", L"Dye4"};
        for (uint32_t k = 0; k < GM_DYE_SLOTS; ++k) {
            const GmCtlItemImageCreate image = {SLOT_STYLE, 0, 0, GM_CTL_ITEM_INVENTORY};
            // The slots take consecutive child codes; OnNotify subtracts the first one to get the
            // slot index back.
            FrameCreate(m_frameId, 0, GM_DYE_CHILD_SLOT1 + k, GmDyeSlotProc, &image, names[k]);
        }
        FrameCreate(m_frameId, PREVIEW_STYLE, GM_DYE_CHILD_PREVIEW, GmDyePreviewProc, nullptr, L"Preview");
        uint32_t warning = FrameCreate(m_frameId, 0, GM_DYE_CHILD_WARNING, CtlTextProc, nullptr, L"MixWarning");
        CtlTextSetColor(warning, WARN_COLOR);
        FrameApplyForm(m_frameId, L"GmView-Dye");
        // Needs the children above: SetItem notifies this window, which stores the item and writes
        // the warning to its text and Apply frames.
        if (create && create->item) {
            if (GmDyePreview* preview = UiCtlFind<GmDyePreview>(Child(GM_DYE_CHILD_PREVIEW)))
                preview->SetItem(create->item);
        }
        if (create && create->firstDye && IsDye(create->firstDye))
            SlotChanged(0, create->firstDye);
        // Run even with no item and no dye, so the warning text and the Apply button start in step
        // with the empty window.
        UpdateMix();
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        if (note->childCode >= GM_DYE_CHILD_SLOT1 && note->childCode < GM_DYE_CHILD_SLOT1 + GM_DYE_SLOTS) {
            if (note->notifyId == GM_DYE_NOTIFY_SLOT)
                SlotChanged(note->childCode - GM_DYE_CHILD_SLOT1, (uint32_t)note->param);
            return;
        }
        switch (note->childCode) {
        case GM_DYE_CHILD_APPLY:
            // The warning is checked here as well as through the button's enabled state, so Apply
            // runs only with a valid item and mix.
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED && m_warning == GM_DYE_NO_WARNING)
                Apply();
            break;
        case GM_DYE_CHILD_CANCEL:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameDestroy(m_frameId);
            break;
        case GM_DYE_CHILD_PREVIEW:
            if (note->notifyId == GM_DYE_NOTIFY_ITEM) {
                m_item = (uint32_t)note->param;
                // The item does not affect the mix, so only the warning is worked out again.
                UpdateWarning();
            }
            break;
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmDyeWindow* self = static_cast<GmDyeWindow*>(ctl);
        uint32_t     value = 0;
        switch (hdr->msgId) {
        case GM_DYE_MSG_GET_MIX: value = self->m_mix; break;
        case GM_DYE_MSG_GET_WARNING: value = self->m_warning; break;
        case GM_DYE_MSG_GET_DYE: {
            const uint32_t slot = (uint32_t)(uintptr_t)param;
            // A slot number out of range answers 0, the same as an empty slot.
            value = slot < GM_DYE_SLOTS ? self->m_dyeId[slot] : 0;
            break;
        }
        default: return false;
        }
        // The value goes to the caller's result when there is one, and to the answer in either
        // case.
        if (result)
            *(uint32_t*)result = value;
        *answer = value;
        return true;
    }

private:
    uint32_t m_mix = 0;
    uint32_t m_dyeId[GM_DYE_SLOTS] = {};
    uint32_t m_item = 0;
    uint32_t m_warning = GM_DYE_WARN_NO_ITEM;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // A stack fills at most as many slots as it has dyes: the earliest slots
    // holding it beyond that are emptied.
    void SlotChanged(uint32_t slot, uint32_t dye) {
        if (slot >= GM_DYE_SLOTS)
            ErrAssert("slot < arrsize(m_dyeId)", __FILE__, __LINE__);
        // Putting the same dye in the same slot changes nothing, so no messages are sent.
        if (m_dyeId[slot] == dye)
            return;
        // Updates m_dyeId itself and returns a bit for each other slot it cleared: a mask of 5
        // means slots 0 and 2. Only those slot frames then need telling. Clearing a slot passes
        // quantity 0, which has no effect without a dye.
        const uint32_t emptied = GmDyePlace(m_dyeId, slot, dye, dye ? ItemCliGetQuantity(dye) : 0);
        for (uint32_t k = 0; k < GM_DYE_SLOTS; ++k)
            if (emptied & (1u << k))
                FrameSendMsg(Child(GM_DYE_CHILD_SLOT1 + k), GM_DYE_SLOT_MSG_EMPTY, nullptr, nullptr);
        FrameSendMsg(Child(GM_DYE_CHILD_SLOT1 + slot), GM_DYE_SLOT_MSG_SET, (void*)(uintptr_t)dye, nullptr);
        UpdateMix();
    }

    // Colours are read again from the item ids each time, not cached. The preview gets the mix
    // first; the warning is then worked out from the same dyes.
    void UpdateMix() {
        uint32_t colours[GM_DYE_SLOTS];
        for (uint32_t k = 0; k < GM_DYE_SLOTS; ++k)
            colours[k] = DyeColours(m_dyeId[k]);
        m_mix = GmDyeMix(colours);
        FrameSendMsg(Child(GM_DYE_CHILD_PREVIEW), GM_DYE_PREVIEW_MSG_MIX, (void*)(uintptr_t)m_mix, nullptr);
        UpdateWarning();
    }

    void UpdateWarning() {
        uint32_t colours[GM_DYE_SLOTS];
        for (uint32_t k = 0; k < GM_DYE_SLOTS; ++k)
            colours[k] = DyeColours(m_dyeId[k]);
        ItemCliData data;
        const bool  known = m_item && ItemCliGetData(m_item, &data);
        // The data is read only when the lookup succeeded, since it is not set otherwise. The
        // warning value is itself the id of the text to show.
        m_warning = GmDyeWarning(m_item, known && (data.flags & ITEM_FLAG_DYED), known ? data.dye & 0xffff : 0, colours);
        FrameSendMsg(Child(GM_DYE_CHILD_WARNING), CTLTEXT_MSG_SET_CODED_TEXT,
                     (void*)TextEncodeId(m_warning == GM_DYE_NO_WARNING ? TEXT_EMPTY : m_warning), nullptr);
        FrameEnable(Child(GM_DYE_CHILD_APPLY), m_warning == GM_DYE_NO_WARNING ? 1 : 0);
    }

    void Apply() {
        // Holds because a missing item always gives a warning, and OnNotify calls this only
        // without one.
        ASSERT(m_item && "m_itemId");
        uint32_t dyes[GM_DYE_SLOTS] = {};
        uint32_t count = 0;
        // Packs the filled slots to the front: ids 5, 0, 7, 0 become 5, 7 with a count of 2. A
        // stack placed in two slots is sent twice.
        for (uint32_t k = 0; k < GM_DYE_SLOTS; ++k)
            if (m_dyeId[k])
                dyes[count++] = m_dyeId[k];
        ItemCliRequestDye(m_item, count, dyes);
        UiSoundPlayFile(SOUND_DYE, 0);
        // The window closes right after the request, without waiting for its outcome.
        FrameDestroy(m_frameId);
    }
};

// The nibbles of a colour word, lowest first.
uint32_t Nibbles(uint32_t word, uint32_t out[8]) {
    uint32_t n = 0;
    // The body runs before the test, so a word of 0 yields one nibble of 0. Zeros inside the word
    // are kept and leading ones are not: 0x203 gives 3, 0, 2.
    do {
        out[n++] = word & 0xf;
        word >>= 4;
    } while (word && n < 8);
    return n;
}

}  // namespace

// Counts how often each colour occurs, with two bits per colour at twice its value, so that the
// order of the colours does not matter. For 0x23, colour 3 adds 0x40 and colour 2 adds 0x10,
// giving 0x50; 0x32 gives the same.
uint32_t GmDyeColorSignature(uint32_t code) {
    uint32_t signature = 0;
    for (uint32_t rest = code; rest; rest >>= 4) {
        const uint32_t c = rest & 0xf, shift = 2 * c;
        const uint32_t old = (signature >> shift) & 3;
        signature = (signature & ~(3u << shift)) | ((old + 1) << shift);
    }
    return signature;
}

uint32_t GmDyeMix(const uint32_t colours[GM_DYE_SLOTS]) {
    uint32_t mix = 0;
    for (uint32_t k = 0; k < GM_DYE_SLOTS; ++k) {
        // Empty slots are passed over, since Nibbles would otherwise add a zero colour for them.
        if (!colours[k])
            continue;
        uint32_t nibbles[8];
        const uint32_t n = Nibbles(colours[k], nibbles);
        // Each nibble is appended at the low end. Dyes 2 and 3 mix to 0x23, while a single dye
        // 0x1234 comes out reversed as 0x4321.
        for (uint32_t i = 0; i < n; ++i)
            mix = mix * 16 + nibbles[i];
    }
    // Only the last four colours appended remain.
    return mix & 0xffff;
}

// The checks run in a fixed order and the first that applies is reported, so a missing item hides
// any trouble with the dyes.
uint32_t GmDyeWarning(uint32_t item, bool dyed, uint32_t itemColour, const uint32_t colours[GM_DYE_SLOTS]) {
    if (!item)
        return GM_DYE_WARN_NO_ITEM;
    const uint32_t mix = GmDyeMix(colours);
    if (!mix)
        return GM_DYE_WARN_NO_DYE;
    bool single = false, several = false;
    for (uint32_t k = 0; k < GM_DYE_SLOTS; ++k) {
        // A value below 16 is one colour and a larger one holds several. Having both kinds among
        // the slots is refused below.
        if (!colours[k])
            continue;
        (colours[k] < 16 ? single : several) = true;
    }
    if (single && several)
        return GM_DYE_WARN_MIXED_KIND;
    uint32_t nibbles[8];
    const uint32_t n = Nibbles(mix, nibbles);
    // Needs at least two colours: a mix of 0x22 is reported, while a lone 0x2 is allowed.
    bool           same = n > 1;
    for (uint32_t i = 1; i < n; ++i)
        same = same && nibbles[i] == nibbles[0];
    if (same)
        return GM_DYE_WARN_ONE_COLOUR;
    // Compares colours and their counts but not their order: an item dyed 0x32 is reported for a
    // mix of 0x23. An item that is not marked as dyed skips this test.
    if (dyed && GmDyeColorSignature(itemColour) == GmDyeColorSignature(mix))
        return GM_DYE_WARN_SAME;
    return GM_DYE_NO_WARNING;
}

uint32_t GmDyePlace(uint32_t slots[GM_DYE_SLOTS], uint32_t slot, uint32_t dye, uint32_t quantity) {
    uint32_t emptied = 0, held = 0;
    // The target slot is left out of the count because it receives the dye in any case. With dye 0
    // the loop does not run, so clearing a slot leaves the others as they are.
    for (uint32_t k = 0; dye && k < GM_DYE_SLOTS; ++k) {
        if (k == slot || slots[k] != dye)
            continue;
        // One dye of the stack is meant for the target, so the others may hold quantity minus one.
        // With slots 9, 9, 0, 0, target 2 and a stack of two, slot 0 keeps its dye, slot 1 is
        // cleared, the slots become 9, 0, 9, 0 and the mask is 2.
        if (++held >= quantity) {
            slots[k] = 0;
            emptied |= 1u << k;
        }
    }
    slots[slot] = dye;
    return emptied;
}

uint32_t GmDyeProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmDyeWindow>(hdr, param, result);
}
uint32_t GmDyeSlotProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmDyeSlot>(hdr, param, result);
}
uint32_t GmDyePreviewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmDyePreview>(hdr, param, result);
}
