// Stand-ins for what the game view's keys and mouse ask of windows and
// modules not in the product yet: the drop dialogs and the weapon bar, whose
// stand-in sends the weapon-set switch.
#include "sk/char/CharCli.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/ui/game/GmViewInput.h"

void GmViewOpenGoldDropDialog(uint32_t, uint32_t) { NOT_YET("gold drop dialog"); }
void GmViewOpenSplitDialog(uint32_t, uint32_t, uint32_t) { NOT_YET("item split dialog"); }
void GmViewOpenDropConfirm(uint32_t, uint32_t, uint32_t) { NOT_YET("item drop confirmation"); }

namespace {
uint32_t s_weaponSet;
constexpr uint32_t WEAPON_SETS = 4;
}  // namespace

uint32_t GmWeaponBarProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId < FRAME_MSG_EX)
        return FrameDefProc(hdr, param, result);
    NOT_YET("GmWeaponBarProc");
    const uint32_t* word = (const uint32_t*)param;
    if (hdr->msgId == 70 && word && *word < WEAPON_SETS) {
        s_weaponSet = *word;
        CharCliWeaponSetSelect(s_weaponSet);
    } else if (hdr->msgId == 71 && word) {
        s_weaponSet = (s_weaponSet + (*word ? 1 : WEAPON_SETS - 1)) % WEAPON_SETS;
        CharCliWeaponSetSelect(s_weaponSet);
    }
    return 0;
}
