// The item picture registers its item's tooltip; the item client here
// names nothing.
#include "../../../engine/frame/FrameTestSupport.h"

#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlItemImage.h"

#include <gtest/gtest.h>

namespace {
// Both texts come back null along with the false, so a caller that looks at a pointer without
// checking the result still finds null and not an uninitialised value.
bool Unnamed(const wchar_t** name, const wchar_t** desc) {
    *name = *desc = nullptr;
    return false;
}
}  // namespace

bool ItemCliBuildName(uint32_t, uint32_t, uint32_t, uint32_t, const wchar_t** n, const wchar_t** d) {
    return Unnamed(n, d);
}
bool ItemCliBuildPvpItemName(uint32_t, uint32_t, const wchar_t** n, const wchar_t** d) { return Unnamed(n, d); }
bool ItemCliBuildSecondName(uint32_t, uint32_t, const wchar_t** n, const wchar_t** d) { return Unnamed(n, d); }
const wchar_t* ItemCliGetElementName(uint32_t) { return nullptr; }
const wchar_t* ItemCliGetName(uint32_t, uint32_t, uint32_t) { return nullptr; }
// No inventory has an owner here.
uint32_t GmItemGetInventoryAgent(uint32_t) { return 0; }
bool     AvIsCharacter(uint32_t) { return false; }

namespace {

class GmCtlItemImageTipTest : public FrameTest {};

// One picture is carried through every state in turn, so each step starts from what the one before
// it left behind.
TEST_F(GmCtlItemImageTipTest, ThePictureRegistersItsTipUnlessDimmedOrHeld) {
    uint32_t slot = FrameCreate(0, 0, 0, GmCtlItemImageProc, nullptr, nullptr);
    EXPECT_FALSE(FrameHasTooltip(slot));
    // The sword and the empty item below differ only in the second value: 7 gets a tip, 0 takes it
    // away.
    const GmCtlItemImageItem sword = {0, 7, GM_CTL_ITEM_INVENTORY};
    FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_ITEM, (void*)&sword, nullptr);
    EXPECT_TRUE(FrameHasTooltip(slot));
    const GmCtlItemImageItem none = {0, 0, GM_CTL_ITEM_INVENTORY};
    FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_ITEM, (void*)&none, nullptr);
    EXPECT_FALSE(FrameHasTooltip(slot)) << "no item clears the tip";
    // The tip is already gone when the loop starts, so its absence after the sword is set shows
    // that either flag stops the registration.
    for (uint32_t held : {GMCTLITEMIMAGE_DIMMED, GMCTLITEMIMAGE_NO_TIP}) {
        FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_FLAGS, (void*)(uintptr_t)held, nullptr);
        FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_ITEM, (void*)&sword, nullptr);
        EXPECT_FALSE(FrameHasTooltip(slot)) << "the tip is left as it is with " << held;
    }
    // The sword is still set from the loop, so the change of flags alone has to register its tip.
    FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_FLAGS, (void*)(uintptr_t)GMCTLITEMIMAGE_TIP_BELOW, nullptr);
    EXPECT_TRUE(FrameHasTooltip(slot));
    const GmCtlItemImageItem pvp = {3, 7, GM_CTL_ITEM_PVP};
    FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_ITEM, (void*)&pvp, nullptr);
    EXPECT_TRUE(FrameHasTooltip(slot)) << "a PvP item has its name form's tip";
    FrameDestroy(slot);
}

}  // namespace
