// Stand-ins for the vendor pages that are not in the program yet: an empty
// page whose Exit the player does not have, so the window's other tabs and
// its close button stay the way out. Each logs once.
#include "sk/main/provisional/NotYet.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/pvpitem/PvpItemCreate.h"
#include "sk/ui/game/pvpitem/PvpItemInt.h"
#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/vendor/VnCraft.h"

namespace {

uint32_t EmptyPage(const char* name, const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET(name);
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

}  // namespace

#define VN_STANDIN_PAGE(proc)                                                 \
    uint32_t proc(const FrameMsgHdr* hdr, void* param, void* result) {      \
        return EmptyPage(#proc, hdr, param, result);                         \
    }

VN_STANDIN_PAGE(VnAcctNameSetProc)
VN_STANDIN_PAGE(VnGuildAddServiceProc)
VN_STANDIN_PAGE(VnGuildAdjustFactionProc)
VN_STANDIN_PAGE(VnGuildRegisterProc)
VN_STANDIN_PAGE(VnGuildTabardProc)

// The PvP item rows carry no item type yet: a stored PvP item counts for
// every page of its slot.
uint32_t PvpItemRowType(uint32_t) {
    NOT_YET("PvpItemRowType");
    return PVP_ITEM_TYPE_NONE;
}

// The item rows carry no profession yet: every item is for any profession.
uint32_t ItemCliGetProfession(uint32_t) {
    NOT_YET("ItemCliGetProfession");
    return ITEM_PROFESSION_ANY;
}

// The constant formula table carries no element costs, nor the detail row a
// multiplier, yet: no product has a formula the client knows.
bool VnCraftGetItemFormula(uint32_t, VnFormula*, uint32_t* multiplier) {
    NOT_YET("VnCraftGetItemFormula");
    *multiplier = 0;
    return false;
}

// The item rows carry no loot definitions nor item codes yet: no item has one.
bool ItemCliGetLootDef(uint32_t, uint32_t* definition) {
    NOT_YET("ItemCliGetLootDef");
    *definition = 0;
    return false;
}

bool ItemCliGetItemCode(uint32_t, uint32_t* code) {
    NOT_YET("ItemCliGetItemCode");
    *code = 0;
    return false;
}
