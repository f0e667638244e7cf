// The item tooltips: their measure, stack line and texts over a fake item
// client that names a few items.
#include "GmTestText.h"

#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmTipItem.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The fake item client's names: item -> {name, description}; an empty
// description is none. Every build is noted "<builder> item type flags".
struct Named {
    std::wstring name, desc;
};
// Changing an entry does not touch a tip already shown; the tip sees the new name when it next
// builds.
std::map<uint32_t, Named> s_names;
std::vector<std::string>  s_builds;

// The call is noted before the lookup, so a failed build is recorded too. Both outputs are nulled
// first: an unknown item returns false with no texts, and an item without a description returns
// true with a null one. Item 7 with flags 255 through the plain builder notes "name 7 46 255".
bool Answer(const char* builder, uint32_t item, uint32_t type, uint32_t flags, const wchar_t** name,
            const wchar_t** desc) {
    s_builds.push_back(std::string(builder) + " " + std::to_string(item) + " " + std::to_string(type) + " " +
                       std::to_string(flags));
    *name = *desc = nullptr;
    auto it = s_names.find(item);
    if (it == s_names.end())
        return false;
    *name = GmLiteral(it->second.name.c_str());
    if (!it->second.desc.empty())
        *desc = GmLiteral(it->second.desc.c_str());
    return true;
}

}  // namespace

bool ItemCliBuildName(uint32_t item, uint32_t flags, uint32_t type, uint32_t, const wchar_t** name,
                      const wchar_t** desc) {
    return Answer("name", item, type, flags, name, desc);
}
// This call carries no type, so ITEM_TYPES stands in its place in the note; the tests expect it as
// 46.
bool ItemCliBuildPvpItemName(uint32_t item, uint32_t flags, const wchar_t** name, const wchar_t** desc) {
    return Answer("pvp", item, ITEM_TYPES, flags, name, desc);
}
bool ItemCliBuildSecondName(uint32_t item, uint32_t flags, const wchar_t** name, const wchar_t** desc) {
    return Answer("second", item, ITEM_TYPES, flags, name, desc);
}
// The vendor entries' names (the vendor tests share this program).
bool ItemCliGetNameEx(uint32_t item, uint32_t flags, uint32_t, const wchar_t** name, const wchar_t** desc) {
    return Answer("ex", item, ITEM_TYPES, flags, name, desc);
}
// Elements 0, 1 and 2 share one name and the others have none, which gives the element test both
// outcomes.
const wchar_t* ItemCliGetElementName(uint32_t element) { return element < 3 ? GmLiteral(L"fire") : nullptr; }
// Not noted in s_builds, so it never upsets the tests that compare the builds.
const wchar_t* ItemCliGetName(uint32_t item, uint32_t, uint32_t) {
    auto it = s_names.find(item);
    return it == s_names.end() ? nullptr : GmLiteral(it->second.name.c_str());
}

// No inventory has an owner here.
uint32_t GmItemGetInventoryAgent(uint32_t) { return 0; }

namespace {

class GmTipItemTest : public GmTextFrameTest {
protected:
    // Refilled for each test because the tests rename items. Item 8 has no description, for the
    // empty-text case.
    void SetUp() override {
        GmTextFrameTest::SetUp();
        s_names = {{7, {L"Iron Sword", L"Sharp."}}, {8, {L"Plain Ring", L""}}, {9, {L"Oak Shield", L"Sturdy."}}};
        s_builds.clear();
    }
    std::wstring ChildText(uint32_t tip, uint32_t code) { return GmCoded(FrameGetChild(tip, code)); }
};

// The gap of 5 counts only when the second text has height. Case one: 20 + 5 + 40 = 65, and the
// width 1000 is cut to 400. Case three: 20 + 5 leaves 5 of the 30 for the second text. Case four:
// 28 + 5 would be 33, so the result stops at 30.
TEST_F(GmTipItemTest, MeasureStacksTheTextsWithinTheLimits) {
    struct Case {
        FrameSize first, second, limits, want;
        const char* what;
    } cases[] = {
        {{1000, 20}, {300, 40}, {400, 500}, {400, 65}, "a 1000-wide name is cut to the width; 5 between"},
        {{120, 20}, {300, 0}, {400, 500}, {300, 20}, "a second text without height adds no gap"},
        {{120, 20}, {100, 40}, {400, 30}, {120, 30}, "never past the height"},
        {{120, 28}, {100, 40}, {400, 30}, {120, 30}, "the gap stops at the height too"},
    };
    // Gives each case its own frame names (a0, b0, then a1, b1), so a handler set for one case is
    // not the one meant for the next.
    int n = 0;
    for (const Case& k : cases) {
        const std::string an = "a" + std::to_string(n), bn = "b" + std::to_string(n++);
        uint32_t a = TestCreate(0, an.c_str()), b = TestCreate(0, bn.c_str());
        for (auto pair : {std::make_pair(an, k.first), std::make_pair(bn, k.second)}) {
            FrameSize size = pair.second;
            // The size is captured by value, because the handler runs after this loop's variable
            // is gone.
            TestOn(pair.first, FRAME_MSG_MEASURE, [size](const FrameMsgHdr*, void* param, void*) {
                // The fake text gives way in height to what it is offered but not in width, so
                // cutting the 1000-wide name is left to GmTipItemMeasure.
                const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
                *m->wanted = {size.width, std::min(size.height, m->height)};
                return 1u;
            });
        }
        FrameSize got = GmTipItemMeasure(a, b, k.limits);
        EXPECT_FLOAT_EQ(k.want.width, got.width) << k.what;
        EXPECT_FLOAT_EQ(k.want.height, got.height) << k.what;
        FrameDestroy(a);
        FrameDestroy(b);
    }
}

// Text 1060 carries the count of whole stacks and the stack size, 1061 the size alone when not
// even one stack is full. 600 / 250 gives 2, and the 100 left over are not shown; 20 of 250 takes
// 1061.
TEST_F(GmTipItemTest, StackLineCountsWholeStacks) {
    const std::wstring name = GmCoded(GmLiteral(L"Arrows"));
    struct Case {
        uint32_t quantity, stack, text, stacks, size;
    } cases[] = {
        {250, 250, 1060, 1, 250},
        {20, 250, 1061, 0, 250},
        {600, 250, 1060, 2, 250},
        {3, 0, 1060, 3, 1},   // a size of 0 counts as 1
    };
    for (const Case& k : cases) {
        // The parameter points into name, which is already coded and outlives the loop.
        const TextParam coded(TEXT_PARAM_CODED1, name.c_str());
        const std::wstring want =
            GmCoded(k.text == 1060 ? TextEncode(1060, {coded, TextParam(TEXT_PARAM_NUM1, k.stacks),
                                                     TextParam(TEXT_PARAM_NUM1 + 1, k.size)})
                                 : TextEncode(1061, {coded, TextParam(TEXT_PARAM_NUM1, k.size)}));
        EXPECT_EQ(want, GmCoded(GmTipItemStackLine(name.c_str(), k.quantity, k.stack))) << k.quantity << "/" << k.stack;
    }
}

// Follows one tip through creation, a change to another item and a change to its own, then does
// the same for the second half of a pair. The names change in the fake first; only the broadcast
// makes a tip ask again.
TEST_F(GmTipItemTest, TipsShowNameAndDescriptionAndRebuildWhenTheirItemChanges) {
    const GmTipItemCreate sword = {7, 255};
    uint32_t tip = FrameCreate(0, 0, 0, GmTipItemProc, &sword, nullptr);
    EXPECT_EQ(GmCoded(GmLiteral(L"Iron Sword")), ChildText(tip, GMTIPITEM_CHILD_NAME));
    EXPECT_EQ(GmCoded(GmLiteral(L"Sharp.")), ChildText(tip, GMTIPITEM_CHILD_DESC));
    // Creation asks exactly once, which also shows that the name and description come from the
    // same build.
    EXPECT_EQ((std::vector<std::string>{"name 7 46 255"}), s_builds) << "the item's own type, the flags";

    // Another item's change leaves it; its own rebuilds both texts, and a
    // description that went shows the empty text, not the old one.
    s_names[7] = {L"Rusty Sword", L""};
    // The message carries a pointer to the item id. Item 9 is not this tip's, so the old name must
    // stay although s_names[7] has already changed.
    uint32_t other = 9;
    FrameBroadcastMsg(UI_MSG_ITEM_UPDATED, &other, nullptr);
    EXPECT_EQ(GmCoded(GmLiteral(L"Iron Sword")), ChildText(tip, GMTIPITEM_CHILD_NAME));
    uint32_t item = 7;
    FrameBroadcastMsg(UI_MSG_ITEM_UPDATED, &item, nullptr);
    EXPECT_EQ(GmCoded(GmLiteral(L"Rusty Sword")), ChildText(tip, GMTIPITEM_CHILD_NAME));
    // Text 1 is what the tip shows for a missing description, here and for the ring below.
    EXPECT_EQ(GmCoded(TextEncodeId(1)), ChildText(tip, GMTIPITEM_CHILD_DESC));
    FrameDestroy(tip);

    // The pair rebuilds the half whose item changed.
    const GmTipItemPairCreate pair = {8, 9, 3};
    tip = FrameCreate(0, 0, 0, GmTipItemPairProc, &pair, nullptr);
    EXPECT_EQ(GmCoded(GmLiteral(L"Plain Ring")), ChildText(tip, GMTIPITEM_CHILD_NAME));
    EXPECT_EQ(GmCoded(TextEncodeId(1)), ChildText(tip, GMTIPITEM_CHILD_DESC));
    EXPECT_EQ(GmCoded(GmLiteral(L"Oak Shield")), ChildText(tip, GMTIPITEM_CHILD_SECOND_NAME));
    EXPECT_EQ(GmCoded(GmLiteral(L"Sturdy.")), ChildText(tip, GMTIPITEM_CHILD_SECOND_DESC));
    s_names[9] = {L"Tower Shield", L"Tall."};
    // Emptied after the pair was made, so that only the rebuild is counted.
    s_builds.clear();
    item = 9;
    FrameBroadcastMsg(UI_MSG_ITEM_UPDATED, &item, nullptr);
    EXPECT_EQ(GmCoded(GmLiteral(L"Tower Shield")), ChildText(tip, GMTIPITEM_CHILD_SECOND_NAME));
    EXPECT_EQ((std::vector<std::string>{"name 9 46 3"}), s_builds) << "only the second half";
    FrameDestroy(tip);
}

// The words are handed to each tip as its creation parameter, and their meaning differs by tip.
// The typed tip reads item, type, flags, so 12 replaces 46 in the note. The stack tip has its
// quantity second, so 250 is not in the note and the flags are 1.
TEST_F(GmTipItemTest, EachTipAsksItsNameForm) {
    struct Case {
        FrameProc   proc;
        uint32_t    words[3];
        std::string build;
    } cases[] = {
        {GmTipItemVariantProc(GMTIPITEM_VARIANT_ITEM), {7, 255, 0}, "name 7 46 255"},
        {GmTipItemVariantProc(GMTIPITEM_VARIANT_PVP), {7, 255, 0}, "pvp 7 46 255"},
        {GmTipItemVariantProc(GMTIPITEM_VARIANT_SECOND), {7, 255, 0}, "second 7 46 255"},
        {GmTipItemTypedProc, {7, 12, 255}, "name 7 12 255"},
        {GmTipItemStackProc, {7, 250, 1}, "name 7 46 1"},
    };
    for (const Case& k : cases) {
        s_builds.clear();
        uint32_t tip = FrameCreate(0, 0, 0, k.proc, k.words, nullptr);
        EXPECT_EQ((std::vector<std::string>{k.build}), s_builds);
        FrameDestroy(tip);
    }
    // One past the last variant has no procedure.
    EXPECT_EQ(nullptr, GmTipItemVariantProc(GMTIPITEM_VARIANTS));
    // A parameter naming no item makes an empty tip without asking.
    s_builds.clear();
    const GmTipItemCreate none = {0, 255};
    uint32_t tip = FrameCreate(0, 0, 0, GmTipItemProc, &none, nullptr);
    EXPECT_TRUE(s_builds.empty());
    FrameDestroy(tip);
}

TEST_F(GmTipItemTest, ElementTipNamesTheElementAndItsKind) {
    // Takes the three named elements, the last valid one and one beyond the table.
    for (uint32_t element : {0u, 1u, 2u, ITEM_ELEMENTS - 1, ITEM_ELEMENTS + 5}) {
        const GmTipItemElementCreate create = {element};
        uint32_t tip = FrameCreate(0, 0, 0, GmTipItemElementProc, &create, nullptr);
        // The table is asked only for elements in range. Past it the row is null, and the tip is
        // expected to fall back to 2457; in range, the low bit of the row's second word chooses
        // 2458.
        const uint32_t* row  = element < ITEM_ELEMENTS ? ConstItemGetElement(element) : nullptr;
        const uint32_t  want = row && (row[1] & 1) ? 2458 : 2457;
        EXPECT_EQ(GmCoded(TextEncodeId(want)), ChildText(tip, GMTIPITEM_CHILD_DESC)) << element;
        // An element without a name shows the empty text in the name's place, while the kind is
        // still told.
        EXPECT_EQ(element < 3 ? GmCoded(GmLiteral(L"fire")) : GmCoded(TextEncodeId(1)), ChildText(tip, GMTIPITEM_CHILD_NAME));
        FrameDestroy(tip);
    }
}

}  // namespace
