// The chat word filter on the generated word list: the actions per level,
// folding, overlapping entries and the trie's form.
#include "net/const/ConstFilterChat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring Filtered(const std::wstring& text, uint32_t level) {
    std::wstring copy = text;
    ChatFilterApply(&copy[0], level);
    return copy;
}

}  // namespace

TEST(ChatFilter, ActionsPerLevelFoldingAndOverlaps) {
    struct Case {
        uint32_t     level;
        std::wstring text, masked;
    } cases[] = {
        // Levels 0 and 4 change nothing.
        {0, L"you idiot", L"you idiot"},
        {4, L"you idiot", L"you idiot"},
        // A whole word: not inside a longer one, at the end or before punctuation.
        {1, L"idiots", L"idiots"},
        {1, L"you idiot", L"you -----"},
        {1, L"idiot! go", L"-----! go"},
        {1, L"an idiot.", L"an -----."},
        // Case, full width and punctuation inside a phrase fold away; only
        // the letters of the text are masked.
        {1, L"IDIOT", L"-----"},
        {1, L"\xff29\xff24\xff29\xff2f\xff34", L"-----"},
        {2, L"Shut.Up now", L"----.-- now"},
        {1, L"shut up", L"shut up"},
        // At a word start, and anywhere inside a word.
        {1, L"nitwitty", L"------ty"},
        {1, L"anitwit", L"anitwit"},
        {2, L"anitwit", L"a------"},
        {1, L"dumbest", L"----est"},
        {1, L"du mb", L"du mb"},
        // Two overlapping entries are both masked.
        {1, L"dumbozo", L"-------"},
        // Kana: katakana, half-width katakana and hiragana alike.
        {1, L"\x3042\x307b", L"--"},
        {1, L"\x30a2\x30db", L"--"},
        {1, L"\xff71\xff8e", L"--"},
        {1, L"\x30d0\x30ab!", L"--!"},
        // Entries without an action at a level are only prefixes there.
        {1, L"darn", L"darn"},
        {2, L"darn it", L"---- it"},
        {3, L"get  lost", L"---  ----"},
        {2, L"get lost", L"get lost"},
        {3, L"", L""},
        // Lines longer than the stack buffer fold on the heap alike.
        {1, std::wstring(300, L'x') + L" idiot " + std::wstring(300, L'y'),
         std::wstring(300, L'x') + L" ----- " + std::wstring(300, L'y')},
        // A first letter followed by spaces and a letter its entry lacks
        // masks nothing; followed by its entry's next letter it goes on.
        {3, L"g  x get lost", L"g  x --- ----"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.masked, Filtered(c.text, c.level)) << c.level << " " << std::string(c.text.begin(), c.text.end());
}

TEST(ChatFilter, TheGeneratedTrieIsSortedAndInBounds) {
    ASSERT_GT(g_filterRootCount, 0u);
    for (uint32_t i = 0; i < g_filterRecCount; ++i) {
        const FilterRec& r = g_filterRecs[i];
        EXPECT_LE((uint32_t)r.firstChild + r.childCount, g_filterRecCount) << i;
        for (uint32_t k = 1; k < r.childCount; ++k)
            EXPECT_LT(g_filterRecs[r.firstChild + k - 1].ch, g_filterRecs[r.firstChild + k].ch) << i;
        EXPECT_NE(L' ', ChatFilterFold(r.ch)) << i;
        EXPECT_EQ(r.ch, ChatFilterFold(r.ch)) << i;
    }
}
