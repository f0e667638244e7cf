// The item slot's drag rules, pure over what the item client answers about
// the items concerned: the drop effect of each drag kind, when a press turns
// into a drag, the item image's display bits and the upgrade mode.
#include "sk/ui/controls/GmInvSlot.h"

#include "sk/char/CharData.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlItemImage.h"

namespace {

// Item types and data flags the rules read.
enum : uint32_t {
    TYPE_BAG       = 3,
    TYPE_9         = 9,
    TYPE_18        = 18,
    TYPE_TOOL      = 29,
    TYPE_31        = 31,
};
// Some of these are masks of several bits, where one set bit is enough. FLAG_SALVAGE_OFFERS is the
// union of the three FLAG_UPGRADE bits (0x10000, 0x100000 and 0x4000000), so a change to one of
// those has to be made here too.
enum : uint32_t {
    FLAG_NO_MATERIALS_A    = 0x100,
    FLAG_NO_MATERIALS_B    = 0x1000,
    FLAG_UPGRADE_0         = 0x10000,
    FLAG_UPGRADE_1         = 0x100000,
    FLAG_SALVAGE_RARE      = 0x420000,
    FLAG_SALVAGE_NEEDS     = 0x800000,
    FLAG_SALVAGE_OFFERS    = 0x4110000,
    FLAG_UPGRADE_2         = 0x4000000,
    FLAG_TAKES_UPGRADE_2   = 0x8000000,
    FLAG_PVP               = 0x10000000,
};
constexpr uint32_t KIT_CLASS_ALT     = 3;
constexpr uint32_t KIT_CLASS_NO_MATS = 6;
constexpr uint32_t EQUIP_PACK_SLOT   = 4;
constexpr float    DRAG_DISTANCE_SQ  = 9.0f;

// False for an empty slot and for an item dragged over its own slot, so a component, tool or kit
// is never applied to itself.
bool HoldsOther(const GmInvSlotState& slot, const GmInvSlotItem& dragged) {
    return slot.held.item && slot.held.item != dragged.item;
}
bool HoldsPackBag(const GmInvSlotState& slot) {
    return slot.held.item && slot.held.type == TYPE_BAG && slot.held.bagSlot == EQUIP_PACK_SLOT;
}

// Picks between the two salvage effects, or GM_DROP_NONE when the kit can do nothing with the held
// item. The caller keeps its earlier effect on GM_DROP_NONE.
uint32_t SalvageEffect(const GmInvSlotState& slot, const GmInvSlotItem& kit) {
    const GmInvSlotItem& item = slot.held;
    // A component that applies to an item type is no salvage target.
    if (!HoldsOther(slot, kit) || (item.flags & FLAG_PVP) || item.targetType)
        return GM_DROP_NONE;
    switch (item.type) {
    case TYPE_TOOL: case TYPE_9: case TYPE_31: case TYPE_18: case TYPE_BAG: return GM_DROP_NONE;
    default: break;
    }
    // The item itself can be broken down: it has a formula, the kit's class is not 6, and neither
    // of the two no-materials bits is set.
    const bool salvageable = item.formula != ITEM_FORMULA_NONE && kit.modifierClass != KIT_CLASS_NO_MATS &&
                             !(item.flags & (FLAG_NO_MATERIALS_A | FLAG_NO_MATERIALS_B));
    const bool offers = (item.flags & FLAG_SALVAGE_OFFERS) != 0;
    // An item that cannot be broken down still passes if it carries an upgrade flag, unless
    // FLAG_SALVAGE_NEEDS is set. Without a formula, flags 0x10000 pass, while 0x810000 and 0 are
    // refused.
    if (!salvageable && ((item.flags & FLAG_SALVAGE_NEEDS) || !offers))
        return GM_DROP_NONE;
    // A class 3 kit gives the alternative effect on every item that got this far. Other kits give
    // it only for plain items: with a formula, flags 0 yield 12, while 0x20000 (a bit of
    // FLAG_SALVAGE_RARE) yields 11.
    if (kit.modifierClass == KIT_CLASS_ALT || (salvageable && !offers && !(item.flags & FLAG_SALVAGE_RARE)))
        return GM_DROP_SALVAGE_ALT;
    return GM_DROP_SALVAGE;
}

}  // namespace


// One shared class bit is enough: equipClass 0x6 fits classes 0x4. A slot with classes 0 matches
// nothing.
bool GmInvSlotCanEquipHere(const GmInvSlotState& slot, const GmInvSlotItem& dragged) {
    return dragged.canEquip && (dragged.equipClass & slot.classes) && !(slot.flags & GM_INV_SLOT_LOCKED);
}

// The effect starts as none or "bag in use", and the case for the drag kind replaces it when its
// own rule applies. pending is written unconditionally, so it must not be null, and it stays 0
// unless move() accepts an item.
uint32_t GmInvSlotDropEffect(const GmInvSlotState& slot, uint32_t kind, const GmInvSlotItem& dragged,
                             bool canApplyUpgrade, uint32_t* pending) {
    *pending        = 0;
    uint32_t effect = GM_DROP_NONE;
    // A bag item lying in a bag like other items has bagSlot 21 and does not count as in use.
    const bool bagInUse = slot.held.item && slot.held.type == TYPE_BAG && slot.held.bagSlot != ITEM_BAG_SLOT_NONE;
    if (bagInUse && (kind == GM_DRAG_ITEM || kind == GM_DRAG_BAG || (kind >= GM_DRAG_UPGRADE && kind <= GM_DRAG_SALVAGE)))
        effect = GM_DROP_BAG_IN_USE;
    // A move into the slot: refused over the equipment pack's bag unless the
    // item can be worn.
    auto move = [&]() {
        if (HoldsPackBag(slot) && !dragged.canEquip)
            return (uint32_t)GM_DROP_NONE;
        *pending = dragged.item;
        return (uint32_t)GM_DROP_MOVE;
    };
    switch (kind) {
    case GM_DRAG_VALUE:
        // A page can go only to an empty slot. Its drag data is no item, so pending stays 0
        // although the effect is a move.
        if (!slot.held.item)
            effect = GM_DROP_MOVE;
        break;
    case GM_DRAG_ITEM:
        // Equipping is tested before moving, so an item that fits an accepting slot is equipped,
        // not moved. With GM_INV_SLOT_UNEQUIPPED_ONLY, a worn item can still move into an empty
        // slot, but not onto a filled one.
        if (GmInvSlotCanEquipHere(slot, dragged))
            effect = GM_DROP_EQUIP;
        else if ((slot.flags & GM_INV_SLOT_ACCEPT_ITEM) && dragged.item != slot.held.item &&
                 (!slot.held.item || !(slot.flags & GM_INV_SLOT_UNEQUIPPED_ONLY) ||
                  dragged.equipSlot == ITEM_EQUIP_SLOT_NONE))
            effect = move();
        break;
    case GM_DRAG_BAG: {
        // The contents of the dragged bag choose the one flag that counts; a slot taking both
        // sorts needs both flags.
        const uint32_t accept = dragged.bagHasItems ? GM_INV_SLOT_ACCEPT_FULL_BAG : GM_INV_SLOT_ACCEPT_EMPTY_BAG;
        if (dragged.item != slot.held.item && (slot.flags & accept))
            effect = move();
        break;
    }
    case GM_DRAG_UPGRADE:
        // A component with data flag 0x4000000 also needs 0x8000000 on the held item, even when
        // canApplyUpgrade is true.
        if (HoldsOther(slot, dragged) && canApplyUpgrade &&
            !((dragged.flags & FLAG_UPGRADE_2) && !(slot.held.flags & FLAG_TAKES_UPGRADE_2)))
            effect = GM_DROP_UPGRADE;
        break;
    case GM_DRAG_DYE:
        if (slot.held.item && slot.held.ownUsable)
            effect = GM_DROP_DYE;
        break;
    case GM_DRAG_TOOL:
        if (HoldsOther(slot, dragged))
            effect = GM_DROP_USE_ON;
        break;
    case GM_DRAG_SALVAGE:
        // A zero result leaves the effect alone, so a kit over a bag in use still reports
        // GM_DROP_BAG_IN_USE.
        if (uint32_t salvage = SalvageEffect(slot, dragged))
            effect = salvage;
        break;
    // Kinds without a case, such as 4 and 15, end with GM_DROP_NONE.
    default: break;
    }
    return effect;
}

bool GmInvSlotDragStarts(float pressX, float pressY, float x, float y, uint32_t item, uint32_t flags) {
    const float dx = x - pressX, dy = y - pressY;
    // Squared distances are compared, which needs no square root: a move by (2, 2) gives 8 and is
    // still a click, (3, 0) gives 9 and drags.
    return dx * dx + dy * dy >= DRAG_DISTANCE_SQ && item && !(flags & GM_INV_SLOT_LOCKED);
}

uint32_t GmInvSlotDragKind(uint32_t itemType) { return itemType == TYPE_BAG ? GM_DRAG_BAG : GM_DRAG_ITEM; }

uint32_t GmInvSlotDisplayBits(uint32_t flags, uint32_t background, uint32_t item, bool highlight, bool marked) {
    uint32_t bits = 0;
    if (flags & GM_INV_SLOT_SHOW_STACK)
        bits |= GMCTLITEMIMAGE_STACK;
    if (flags & GM_INV_SLOT_SHOW_MARK_A)
        bits |= GMCTLITEMIMAGE_MARK_A;
    if (flags & GM_INV_SLOT_SHOW_MARK_B)
        bits |= GMCTLITEMIMAGE_MARK_B;
    if (highlight || (flags & GM_INV_SLOT_HIGHLIGHT))
        bits |= GMCTLITEMIMAGE_OVERLAY_1;
    // A marked item shares the look of one being dragged, but only the drag also skips the frame
    // bits below.
    if ((flags & GM_INV_SLOT_DRAGGING) || marked)
        bits |= GMCTLITEMIMAGE_CELL_2;
    if (flags & GM_INV_SLOT_TIP_BELOW)
        bits |= GMCTLITEMIMAGE_TIP_BELOW;
    if (flags & GM_INV_SLOT_DRAGGING)
        return bits;
    // At most one branch applies, and dimming wins over the background. An undimmed empty slot
    // with background 5 hides frame A; the same slot filled, or with background 15, hides neither.
    if (flags & GM_INV_SLOT_DIMMED)
        bits |= GMCTLITEMIMAGE_HIDE_FRAME_B | GMCTLITEMIMAGE_CELL_RAISED;
    else if (background == GM_INV_SLOT_BACKGROUND_OPEN || background == GM_INV_SLOT_BACKGROUND_FILLED)
        bits |= GMCTLITEMIMAGE_HIDE_FRAME_A | GMCTLITEMIMAGE_HIDE_FRAME_B;
    else if (!item && background != GM_INV_SLOT_BACKGROUND_NONE)
        bits |= GMCTLITEMIMAGE_HIDE_FRAME_A;
    return bits;
}

// The lowest flag wins when several are set: 0x110000 gives 0, 0x4100000 gives 1. Mode 3 stands
// for a component with none of them.
uint32_t GmInvSlotUpgradeMode(uint32_t componentFlags) {
    if (componentFlags & FLAG_UPGRADE_0)
        return 0;
    if (componentFlags & FLAG_UPGRADE_1)
        return 1;
    return componentFlags & FLAG_UPGRADE_2 ? 2 : 3;
}

uint32_t GmInvSlotUpgradeSound(uint32_t targetType, uint32_t componentFlags) {
    // The sounds by group, with flag 0x10000 and with 0x100000.
    static const struct {
        // A group of a single type repeats it, so the search can compare both entries without a
        // special case.
        uint32_t types[2];
        uint32_t sounds[2];
    } groups[] = {
        {{2, 2}, {91611, 91612}},   {{5, 5}, {91613, 91614}},   {{15, 15}, {91615, 91616}},
        {{26, 26}, {91617, 91618}}, {{27, 32}, {91619, 91620}}, {{35, 36}, {91621, 91622}},
    };
    // The variant is the index into sounds, and -1 must return before it is used as one. Type 32
    // with flag 0x100000 gives variant 1 and sound 91620; a type in no group falls through to the
    // common sound.
    const int variant = componentFlags & FLAG_UPGRADE_0 ? 0 : componentFlags & FLAG_UPGRADE_1 ? 1 : -1;
    if (variant < 0)
        return GM_INV_SLOT_SOUND_UPGRADE;
    for (const auto& g : groups)
        if (targetType == g.types[0] || targetType == g.types[1])
            return g.sounds[variant];
    return GM_INV_SLOT_SOUND_UPGRADE;
}

uint32_t GmInvSlotBackgroundArt(uint32_t appearance) {
    return CharDataAppearanceUnpack(CHAR_APPEARANCE_SEX, appearance) ? GM_INV_SLOT_ART_ALT : GM_INV_SLOT_ART;
}
