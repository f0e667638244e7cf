// The rules of the creation pages as tables: chapter cards by access mask,
// profession cards by chapter, the item colour page's looks, the picker
// grid, the body-scale slider against the model's extent, and what the doll
// shows in each item slot by state.
#include "sk/ui/char/create/CrAppearance.h"
#include "sk/ui/char/create/CrPageRules.h"
#include "sk/ui/char/create/CrPages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bit n of the mask opens chapter n, so chapter 1 is 0x2. Mask 0xA opens 1 and 3: 3 is selected
// while 2 stays closed. With 0x0 or 0x1 chapter 1 is selected although it is not enabled, so a
// caller can't take the selected chapter to be open.
TEST(CrPageRulesTest, TheHighestOpenChapterIsChosenAndTheFirstWhenNoneIsOpen) {
    struct Case {
        uint32_t mask, selected;
        bool     open[3];
    } const cases[] = {
        {0x0, 1, {false, false, false}}, {0x2, 1, {true, false, false}},
        {0x6, 2, {true, true, false}},   {0xE, 3, {true, true, true}},
        {0xA, 3, {true, false, true}},   {0x1, 1, {false, false, false}},  // bit 0 is no chapter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.selected, CrChapterSelected(c.mask)) << c.mask;
        for (uint32_t chapter = 1; chapter <= 3; ++chapter)
            EXPECT_EQ(c.open[chapter - 1], CrChapterEnabled(c.mask, chapter)) << c.mask << " " << chapter;
    }
}

TEST(CrPageRulesTest, ProfessionCardsAreThoseOfEveryChapterAndTheChapterItself) {
    struct Case {
        uint32_t              chapter;
        std::vector<uint32_t> cards;
    } const cases[] = {
        {1, {1, 2, 3, 4, 5, 6}},
        {2, {1, 2, 3, 4, 5, 6, 7, 8}},
        {3, {1, 2, 3, 4, 5, 6, 9, 10}},
    };
    for (const Case& c : cases) {
        // CrProfessionCards gets no capacity, so the caller must provide the room; the longest
        // list here has eight entries. Only the first n entries are compared, in order.
        uint32_t out[11];
        uint32_t n = CrProfessionCards(c.chapter, out);
        EXPECT_EQ(c.cards, std::vector<uint32_t>(out, out + n)) << c.chapter;
    }
    EXPECT_EQ(31546u, CrProfessionDescriptionText(9));
    // The two lists pin the edges: 5 and 9 lie on either side of the shown run 6 to 8, and 1 is
    // shown between 0 and 2.
    for (uint32_t language : {1u, 6u, 7u, 8u})
        EXPECT_TRUE(CrProfessionNameShown(language));
    for (uint32_t language : {0u, 2u, 5u, 9u, 10u})
        EXPECT_FALSE(CrProfessionNameShown(language));
}

TEST(CrPageRulesTest, TheItemColourPageShowsOneSlotAndHidesTheHelmColourWhereThereIsNone) {
    // The arguments are profession, then slot. One slot rests at full opacity and the other at
    // 0.1; for profession 6 the two swap, as it has no helm colour to show.
    EXPECT_EQ(1.0f, CrItemColorRestOpacity(1, 0));
    EXPECT_EQ(0.1f, CrItemColorRestOpacity(1, 1));
    EXPECT_EQ(1.0f, CrItemColorRestOpacity(6, 1)) << "profession 6 shows the torso";
    EXPECT_EQ(0.1f, CrItemColorRestOpacity(6, 0));
    for (uint32_t profession = 1; profession <= 10; ++profession) {
        const bool noHelm = profession == 6 || profession == 9;
        // Building a wstring makes the comparison go by characters, not by pointer.
        EXPECT_EQ(std::wstring(noHelm ? L"CharCreate-ItemColorGroupNoHelmColor" : L"CharCreate-ItemColorGroup"),
                  CrItemColorGroupForm(profession))
            << profession;
    }
    // Types 6 and 9 lose the picker in slot 0 only; slot 1 of type 6 and slot 4 of type 9 keep it.
    // Slot 0 with a picker has its own form, while the other slots tested share one.
    struct Case {
        uint32_t       slot, type;
        bool           picker;
        const wchar_t* form;
    } const cases[] = {
        {0, 6, false, L"CharCreate-ItemColorNoHelmColor"}, {0, 9, false, L"CharCreate-ItemColorNoHelmColor"},
        {0, 2, true, L"CharCreate-ItemColorPickHead"},     {1, 6, true, L"CharCreate-ItemColorPick"},
        {4, 9, true, L"CharCreate-ItemColorPick"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.picker, CrItemColorSlotHasPicker(c.slot, c.type)) << c.slot << " " << c.type;
        EXPECT_EQ(std::wstring(c.form), CrItemColorSlotForm(c.slot, c.type)) << c.slot << " " << c.type;
    }
}

TEST(CrPageRulesTest, StatesHaveTheirTitlesFormsAndCameraPresets) {
    const uint32_t titles[6] = {362, 364, 366, 360, 361, 365}, labels[6] = {348, 349, 351, 346, 347, 350};
    // Only states 0 to 2 depend on the second argument, going from preset 0 to 3; states 3 to 5
    // keep 2, 1 and 3 either way.
    const uint32_t early[6] = {0, 0, 0, 2, 1, 3}, later[6] = {3, 3, 3, 2, 1, 3};
    for (uint32_t s = 0; s < 6; ++s) {
        EXPECT_EQ(titles[s], CrStateTitleText(s));
        EXPECT_EQ(labels[s], CrStateLabelText(s));
        EXPECT_EQ(early[s], CrStateCameraPreset(s, false)) << s;
        EXPECT_EQ(later[s], CrStateCameraPreset(s, true)) << s;
    }
    EXPECT_EQ(std::wstring(L"CharCreate-StateBody"), CrStateFormName(4));
}

TEST(CrPageRulesTest, PickerCellsRunFourToARowFromTheTopLeft) {
    // Each row adds 73 to a base of 27: four choices give 27 + 73 = 100, and a fifth starts a
    // second row at 173. Sixteen fill four rows, and forty get no more.
    EXPECT_EQ(100.0f, CrPickerHeight(4));
    EXPECT_EQ(173.0f, CrPickerHeight(5));
    EXPECT_EQ(27.0f, CrPickerHeight(0));
    EXPECT_EQ(CrPickerHeight(16), CrPickerHeight(40)) << "at most sixteen shown";
    struct Case {
        uint32_t index;
        float    x, y;
    } const cases[] = {{0, 8.0f, 173.0f - 96.0f}, {3, 227.0f, 77.0f}, {4, 8.0f, 4.0f}};
    for (const Case& c : cases) {
        // The cell needs the picker's height because y grows upwards while rows fill downwards. At
        // height 173 the first row is at 77 and the second at 77 - 73 = 4; columns are also 73
        // apart, so index 3 is at 8 + 219 = 227.
        CrCell cell = CrPickerCell(c.index, 173.0f);
        EXPECT_FLOAT_EQ(c.x, cell.x) << c.index;
        EXPECT_FLOAT_EQ(c.y, cell.y) << c.index;
    }
}

TEST(CrPageRulesTest, TheSliderHidesOffViewAndMovesOnATenPercentChange) {
    // Hiding wins over moving: in the third row the top, 0.5, is far from the remembered 1.0, yet
    // move stays false. In view, the top is compared with the remembered value, 0.56 / 0.5 being
    // 12 % up, and a low opacity asks for a move even when the position is unchanged.
    struct Case {
        float bottom, top, remembered, opacity;
        bool  hide, move;
    } const cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, true, false},    // unknown
        {-0.5f, 1.2f, 1.0f, 1.0f, true, false},   // above the view
        {-1.3f, 0.5f, 1.0f, 1.0f, true, false},   // below it
        {-0.5f, 0.5f, 0.5f, 1.0f, false, false},  // unchanged
        {-0.5f, 0.56f, 0.5f, 1.0f, false, true},  // 12 % higher
        {-0.5f, 0.5f, 0.5f, 0.1f, false, true},   // nearly invisible
    };
    for (const Case& c : cases) {
        CrBodyScalePlace p = CrBodyScalePlacement(c.bottom, c.top, c.remembered, c.opacity);
        EXPECT_EQ(c.hide, p.hide) << c.bottom << " " << c.top;
        EXPECT_EQ(c.move, p.move) << c.bottom << " " << c.top;
    }
}

// Item-client slots 0 and 1 show only in the body state; the head only there
// with "ShowHead" checked. (No item is known to the item client here, so an
// id that would be shown is refused and logged: 0 as well.)
TEST(CrPageRulesTest, TheDollShowsHandsAndHeadOnlyWhereTheStateAllows) {
    // State 4 is the body state and slot 4 the head. The head rows fail one condition each: states
    // 3 and 5 with the helm wanted, then state 4 without it.
    struct Case {
        uint32_t state, slot;
        bool     helm;
    } const emptyCases[] = {{3, 0, true}, {5, 1, true}, {3, 4, true}, {4, 4, false}, {5, 4, true}};
    for (const Case& c : emptyCases)
        EXPECT_EQ(0u, CrDollShownItem(c.state, c.slot, 77, c.helm)) << c.state << " " << c.slot;
    EXPECT_EQ(0u, CrDollShownItem(4, 2, 77, false)) << "unknown to the item client";
    // An empty slot, item 0, gives 0 as well.
    EXPECT_EQ(0u, CrDollShownItem(3, 2, 0, false));
}

}  // namespace
