// The storage windows' rules and the weapon-set choice: the unlocked pane
// count, the gold limits of both directions, the tab table with and without
// the bonus pane, the material page's elements and size, the salvage
// percentage, and the set check buttons on their flag preferences.
#include "GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "sk/const/Const.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/GmInvAccount.h"
#include "sk/ui/game/GmInvElementBag.h"
#include "sk/ui/game/GmInvEquipSet.h"
#include "sk/ui/game/GmInvSalvage.h"

#include <gtest/gtest.h>

namespace {

// Checks the arithmetic and the choices behind the storage, material and salvage windows through
// plain functions, then one real window whose check buttons read and write flag preferences. The
// function tests need no frames and run on literal tables, except for the material positions,
// which are compared with the constant element table. In the fixture, a press goes through the
// button to the preference, and a new window reads the preference back.
TEST(GmInvStorage, UnlockedPanesCountAccessBitsAboveBitZeroAndBoughtPanes) {
    const struct {
        uint32_t base, bought;
        bool     bonus;
        // One pane is always there, bits 1 to 3 of `base` add one each, bought panes add at most 9
        // and the bonus one more. With everything set that is 1 + 3 + 9 + 1 = 14.
        uint32_t panes;
    } cases[] = {
        {0x0, 0, false, 1},    {0x1, 0, false, 1},    {0x2, 0, false, 2},   {0x7, 0, false, 3},
        {0xe, 0, false, 4},    {0xffffffff, 0, false, 4}, {0x1, 5, false, 6}, {0x1, 9, false, 10},
        {0x1, 30, false, 10},  {0xffffffff, 0xffffffff, true, 14}, {0x0, 0, true, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.panes, InvAccountUnlockedPanes(c.base, c.bought, c.bonus)) << std::hex << c.base << " " << c.bought;
}

TEST(GmInvStorage, GoldLimitsOfBothDirectionsNeverWrap) {
    const struct {
        // A deposit is the smaller of the carried gold and the room below 1000000; a withdrawal is
        // the smaller of the stored gold and the room below 100000. Carrying 2000 with 999999
        // stored allows 1 in and 98000 out.
        uint32_t carried, stored, deposit, withdraw;
    } cases[] = {
        {0, 0, 0, 0},
        {1, 0, 1, 0},
        {0, 1, 0, 1},
        {500, 200, 500, 200},
        {100000, 5000, 100000, 0},          // a full purse takes nothing out
        {99999, 5000, 99999, 1},
        {2000, 1000000, 0, 98000},          // a full storage takes nothing in
        {2000, 999999, 1, 98000},
        {150000, 0, 150000, 0},             // past the limit: nothing, never a wrapped room
        {0, 2000000, 0, 100000},
        {0xffffffff, 0xffffffff, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.deposit, InvGoldMaxDeposit(c.carried, c.stored)) << c.carried << "/" << c.stored;
        EXPECT_EQ(c.withdraw, InvGoldMaxWithdraw(c.carried, c.stored)) << c.carried << "/" << c.stored;
    }
}

TEST(GmInvStorage, TabTableShiftsForTheBonusPane) {
    // Without the bonus the table is the identity, including the material tab, hence the inclusive
    // bound.
    for (uint32_t tab = 0; tab <= INV_STORAGE_MATERIAL_TAB; ++tab)
        EXPECT_EQ(tab, InvAccountTabEntry(tab, 3, false)) << tab;
    // Three unlocked with the bonus: tab 2 is the bonus pane, later tabs take
    // the entry before theirs, the material tab keeps its own.
    const uint32_t bonus[][2] = {{0, 0}, {1, 1}, {2, 13}, {3, 2}, {13, 12}, {14, 14}};
    for (const auto& b : bonus)
        EXPECT_EQ(b[1], InvAccountTabEntry(b[0], 3, true)) << b[0];
    EXPECT_EQ(47760u, InvAccountTabTooltip(0));
    EXPECT_EQ(100279u, InvAccountTabTooltip(13));
    EXPECT_EQ(18435u, InvAccountTabTooltip(14));
    EXPECT_EQ(16u, InvAccountTabIcon(13));
    EXPECT_EQ(17u, InvAccountTabIcon(14));
}

TEST(GmInvStorage, MaterialPageShowsElementsWithAPosition) {
    uint32_t shown = 0;
    for (uint32_t element = 0; element < ITEM_ELEMENTS; ++element) {
        // A set bit of value 2 in word 1 hides the element, and word 2 is its position. A position
        // at or past ITEM_ELEMENTS hides it too.
        const uint32_t* row      = ConstItemGetElement(element);
        const bool      expected = !(row[1] & 2) && row[2] < ITEM_ELEMENTS;
        EXPECT_EQ(expected ? row[2] : ITEM_ELEMENTS, InvElementPosition(element)) << element;
        shown += expected ? 1 : 0;
    }
    // Ties the icon constant to the table: an element added or hidden there without changing the
    // constant fails here.
    EXPECT_EQ(INV_ELEMENT_ICONS, shown) << "one icon per shown element";
    // ITEM_ELEMENTS is also the answer for "no position", so ids past the table give the same
    // result as a hidden element.
    for (uint32_t element : {ITEM_ELEMENTS, ITEM_ELEMENTS + 1, 0xffffffffu})
        EXPECT_EQ(ITEM_ELEMENTS, InvElementPosition(element)) << element;

    // The flag outranks the count: when set, even a count of 0 is drawn in full white.
    EXPECT_EQ(0xffffffffu, InvElementCountColor(true, 0));
    EXPECT_EQ(0xffffeab8u, InvElementCountColor(false, 3));
    EXPECT_EQ(0xffa0a0a0u, InvElementCountColor(false, 0));

    // Icons stand three to a row, each row adds 20 and the frame 4. So 4 icons need two rows and
    // 44, and 38 need thirteen rows and 264.
    const uint32_t sizes[][2] = {{0, 4}, {1, 24}, {3, 24}, {4, 44}, {38, 264}};
    for (const auto& s : sizes) {
        FrameSize size = InvElementBagMeasure(s[0]);
        EXPECT_EQ(208.0f, size.width);
        EXPECT_EQ((float)s[1], size.height) << s[0];
    }
}

TEST(GmInvStorage, SalvagePercentUsesTheSinglePrecisionStep) {
    // Columns are ranks, kit class and percent. The chance starts at 50 and falls by 3 a rank, so
    // 16 ranks leave 2, and 17 would give -1 and stop at 0. Kit class 6 gives 0 at any rank
    // tested, while class 10 behaves like class 0.
    const uint32_t cases[][3] = {{0, 0, 50}, {1, 0, 47}, {2, 0, 44}, {5, 0, 35}, {16, 0, 2},
                                 {17, 0, 0}, {40, 0, 0}, {1, 6, 0}, {0, 6, 0},  {1, 10, 47}};
    for (const auto& c : cases)
        EXPECT_EQ(c[2], InvSalvagePercent(c[0], c[1])) << c[0] << " ranks, kit class " << c[1];
}

TEST(GmInvStorage, SalvageOffersMaterialsAndActsOnTheChoice) {
    // Each refusal has its own cause: one of two flags, one formula value or kit class 6. The rows
    // with 0x80000 and class 10 show that other values do not refuse.
    const struct {
        uint32_t flags, formula, kitClass;
        bool     offered;
    } offers[] = {{0, 7, 0, true},    {0x100, 7, 0, false}, {0x1000, 7, 0, false}, {0x80000, 7, 0, true},
                  {0, 1498, 0, false}, {0, 7, 6, false},    {0, 7, 10, true}};
    for (const auto& o : offers)
        EXPECT_EQ(o.offered, InvSalvageOffersMaterials(o.flags, o.formula, o.kitClass))
            << std::hex << o.flags << std::dec << " " << o.formula << " " << o.kitClass;

    // When the first argument is true the second no longer matters.
    EXPECT_EQ(50580u, InvSalvageQuestion(true, true));
    EXPECT_EQ(50580u, InvSalvageQuestion(true, false));
    EXPECT_EQ(38527u, InvSalvageQuestion(false, true));
    EXPECT_EQ(51162u, InvSalvageQuestion(false, false));

    const struct {
        // Only the materials option looks at the other two columns, and remaining components
        // outrank the stack size. A component press closes at once, even from a stack of 3.
        uint32_t option;
        bool     anyComponent;
        uint32_t quantity, step;
    } presses[] = {
        {SALVAGE_OPTION_MATERIALS, false, 1, INV_SALVAGE_MATERIALS_CLOSE},
        {SALVAGE_OPTION_MATERIALS, false, 3, INV_SALVAGE_MATERIALS_OPEN},   // more of the stack is left
        {SALVAGE_OPTION_MATERIALS, true, 1, INV_SALVAGE_ASK_FIRST},         // the components would be lost
        {SALVAGE_OPTION_MATERIALS, true, 3, INV_SALVAGE_ASK_FIRST},
        {0, true, 3, INV_SALVAGE_COMPONENT_CLOSE},
        {2, true, 1, INV_SALVAGE_COMPONENT_CLOSE},
    };
    for (const auto& p : presses)
        EXPECT_EQ(p.step, InvSalvageOnPress(p.option, p.anyComponent, p.quantity))
            << p.option << " " << p.anyComponent << " " << p.quantity;
}

class GmInvEquipSetTest : public GmViewFrameTest {
protected:
    // Looks the button up in m_window on each call, so the helpers follow a window that is created
    // again.
    uint32_t Check(uint32_t set) { return FrameGetChild(m_window, INV_EQUIP_SET_CHECK + set); }
    bool     Checked(uint32_t set) {
        uint32_t checked = 0;
        FrameSendMsg(Check(set), CTLBTN_MSG_GET_CHECKED, nullptr, &checked);
        return checked != 0;
    }
    // Goes through the button's own click handling, which changes its check state, unlike a bare
    // notification to the parent.
    void Press(uint32_t set) { FrameSendMsg(Check(set), CTLBTN_MSG_CLICK, nullptr, nullptr); }

    uint32_t m_window = 0;
};

TEST_F(GmInvEquipSetTest, ButtonsFollowAndWriteTheSetPreferences) {
    // Set before the window is created, because the buttons take their first state from the
    // preferences.
    PrefSetFlag(INV_EQUIP_SET_PREF_FIRST + 0, 1);
    PrefSetFlag(INV_EQUIP_SET_PREF_FIRST + 1, 0);
    PrefSetFlag(INV_EQUIP_SET_PREF_FIRST + 2, 1);
    PrefSetFlag(INV_EQUIP_SET_PREF_FIRST + 3, 0);
    m_window = FrameCreate(0, 0, 0, InvEquipSetProc, nullptr, nullptr);
    ASSERT_TRUE(m_window);
    EXPECT_TRUE(FrameGetChild(m_window, INV_EQUIP_SET_TEXT));
    const bool initial[4] = {true, false, true, false};
    for (uint32_t set = 0; set < 4; ++set)
        EXPECT_EQ(initial[set], Checked(set)) << set;

    // Unchecking all four is allowed: the window keeps no minimum.
    Press(0);
    Press(2);
    for (uint32_t set = 0; set < 4; ++set)
        EXPECT_EQ(0u, PrefGetFlag(INV_EQUIP_SET_PREF_FIRST + set)) << set;
    Press(3);
    EXPECT_EQ(1u, PrefGetFlag(INV_EQUIP_SET_PREF_FIRST + 3));
    // The click notice is sent without the button changing state. The preference follows the check
    // state, so it must stay 0.
    FrameNotifyParent(Check(1), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ(0u, PrefGetFlag(INV_EQUIP_SET_PREF_FIRST + 1)) << "a click alone changes nothing";

    // The choice outlives the window.
    FrameDestroy(m_window);
    m_window = FrameCreate(0, 0, 0, InvEquipSetProc, nullptr, nullptr);
    const bool kept[4] = {false, false, false, true};
    for (uint32_t set = 0; set < 4; ++set)
        EXPECT_EQ(kept[set], Checked(set)) << set;
    // The fixture has no TearDown of its own, so the test destroys its last window itself.
    FrameDestroy(m_window);
}

}  // namespace
