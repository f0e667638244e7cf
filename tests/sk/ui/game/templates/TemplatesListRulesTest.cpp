// The template list's order and paths, and the chat link of a template.
#include "sk/ui/game/templates/TemplatesHelpers.h"
#include "sk/ui/game/templates/TemplatesListRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fixes the pure rules behind the template list: sort order, path steps and the text of a chat
// link. Entries are sorted through TemplatesListSort, whose name order is that of
// TemplatesNaturalCompare, tested next to it on pairs. Paths begin and end with a backslash, and
// the root is a single one.
TEST(TemplatesList, ItemsSortFoldersFirstThenApplicableTemplatesInNaturalOrder) {
    std::vector<TemplatesListEntry> items = {
        {false, false, true, L"Alpha"},      {false, false, false, L"build 10"}, {true, false, false, L"\\set 10"},
        {false, false, false, L"Build 2"},   {true, true, false, L".."},         {true, false, false, L"\\set 2"},
        {false, false, false, L"build 2a"},  {false, false, true, L"002"},
    };
    // The arguments are swapped because TemplatesListSort answers whether its first entry belongs
    // after its second, while stable_sort asks for before.
    std::stable_sort(items.begin(), items.end(),
                     [](const TemplatesListEntry& a, const TemplatesListEntry& b) { return TemplatesListSort(b, a); });
    std::vector<std::wstring> order;
    for (const TemplatesListEntry& e : items)
        order.push_back(e.text);
    // The third flag sends 002 and Alpha to the end although their names would come first. Numbers
    // compare by value, so 2 and 2a precede 10.
    const std::vector<std::wstring> expected = {L"..",       L"\\set 2",   L"\\set 10", L"Build 2",
                                                L"build 2a", L"build 10", L"002",      L"Alpha"};
    EXPECT_EQ(expected, order);

    // The last pair has runs of 20 and 21 digits, more than 64 bits can hold, so digits cannot
    // simply be converted to integers.
    const struct {
        const wchar_t *a, *b;
        int            sign;
    } pairs[] = {
        {L"a2", L"a10", -1}, {L"a10", L"a2", 1}, {L"a02", L"a2", 0}, {L"A", L"a", 0},
        {L"a", L"ab", -1},   {L"9", L"10", -1},  {L"x99999999999999999999", L"x100000000000000000000", -1},
    };
    for (const auto& p : pairs) {
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1.
        int r = TemplatesNaturalCompare(p.a, p.b);
        EXPECT_EQ(p.sign, (r > 0) - (r < 0)) << std::string(p.a, p.a + wcslen(p.a));
    }
}

TEST(TemplatesList, PathsMoveIntoFoldersAndUpToTheRoot) {
    EXPECT_EQ(L"\\PvP\\", TemplatesListPathInto(L"\\PvP"));
    EXPECT_EQ(L"\\PvP\\Deep\\", TemplatesListPathInto(L"\\PvP\\Deep"));
    EXPECT_EQ(L"\\PvP\\", TemplatesListPathUp(L"\\PvP\\Deep\\"));
    EXPECT_EQ(L"\\", TemplatesListPathUp(L"\\PvP\\"));
    EXPECT_EQ(L"\\", TemplatesListPathUp(L"\\"));
}

// Brackets and semicolons delimit the link, so they are dropped from the name: [a] b;c becomes a
// bc. A null name counts as empty.
TEST(TemplatesList, ChatLinkKeepsTheCodeWhateverTheNameHolds) {
    EXPECT_EQ(L"[Runner;OAcT]", TemplatesChatLink(L"Runner", L"OAcT"));
    EXPECT_EQ(L"[a bc;OAcT]", TemplatesChatLink(L"[a] b;c", L"OAcT"));
    EXPECT_EQ(L"[;OAcT]", TemplatesChatLink(nullptr, L"OAcT"));
    // Names are cut at 260 characters; the code is kept whole.
    std::wstring longName(300, L'x');
    EXPECT_EQ(L"[" + std::wstring(260, L'x') + L";C]", TemplatesChatLink(longName.c_str(), L"C"));
}

}  // namespace
