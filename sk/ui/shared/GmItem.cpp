// Items as the game interface sees them.
#include "sk/ui/shared/GmItem.h"

#include "sk/item/cli/ItemCli.h"

namespace {
// Turns an item's equip slot into a one-bit mask and sorts masks by slot: bits 0 and 1 are
// weapons, all higher bits armour.
constexpr uint32_t WEAPON_SLOTS = 0x3;
}

bool GmItemEquipMaskHasWeapon(uint32_t mask) { return (mask & WEAPON_SLOTS) != 0; }
bool GmItemEquipMaskHasArmor(uint32_t mask) { return (mask & ~WEAPON_SLOTS) != 0; }

uint32_t GmItemGetEquipMask(uint32_t item) {
    const uint32_t slot = ItemCliGetEquipSlot(item);
    // Slot 4 gives 0x10. The range check keeps the no-slot value out of the shift.
    return slot < ITEM_EQUIP_SLOT_NONE ? 1u << slot : 0;
}
