// Stand-ins for what the game view's keys and mouse ask of windows and
// modules not in the product yet: the item drop dialogs, and the server's answer
// to a weapon-set switch, which the item client does not read yet: the
// switch is taken as made.
#include "sk/item/cli/ItemCli.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/ui/game/GmViewInput.h"
#include "sk/ui/game/hud/GmWeaponBar.h"


void GmViewOpenSplitDialog(uint32_t, uint32_t, uint32_t) { NOT_YET("item split dialog"); }
void GmViewOpenDropConfirm(uint32_t, uint32_t, uint32_t) { NOT_YET("item drop confirmation"); }

void GmWeaponBarAwaitSwitch(uint32_t set) {
    NOT_YET("weapon-set switch answer");
    ItemCliOnEquipSetChanged(set);
}
