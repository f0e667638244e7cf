// The chat word filter on the generated word list: the actions per level,
// folding, overlapping entries and the trie's form.
#include "net/const/ConstFilterChat.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::wstring Filtered(const std::wstring& text, uint32_t level) {
    std::wstring copy = text;
    ChatFilterApply(&copy[0], level);
    return copy;
}

// A plain form of the filter to compare with: every letter where an entry
// may begin walks the trie over the letters after it (spaces left out), and
// each entry reached masks its span when its action allows it there.
std::wstring ReferenceFiltered(const std::wstring& text, uint32_t level) {
    std::wstring out = text;
    if (level == 0 || level > FILTER_LEVELS)
        return out;
    std::wstring folded;
    for (wchar_t c : text)
        folded += ChatFilterFold(c);
    folded += L'\0';
    const size_t length = text.size();
    auto         find   = [](uint32_t first, uint32_t count, wchar_t ch) -> const FilterRec* {
        for (uint32_t k = first; k < first + count; ++k) {
            if (g_filterRecs[k].ch == ch)
                return &g_filterRecs[k];
        }
        return nullptr;
    };
    for (size_t start = 0; start < length; ++start) {
        if (folded[start] == L' ')
            continue;
        const bool       wordStart = start == 0 || folded[start - 1] == L' ';
        bool             spaced    = false;
        uint32_t         first = 0, count = g_filterRootCount;
        for (size_t i = start; i < length; ++i) {
            if (folded[i] == L' ') {
                spaced = true;
                continue;
            }
            const FilterRec* node = find(first, count, folded[i]);
            if (!node)
                break;
            bool mask = false;
            switch (node->level[level - 1]) {
            case FILTER_ACTION_WORD:
                mask = wordStart && !spaced && (folded[i + 1] == L' ' || folded[i + 1] == 0);
                break;
            case FILTER_ACTION_WORD_START:
                mask = wordStart && !spaced;
                break;
            case FILTER_ACTION_INSIDE:
                mask = !spaced;
                break;
            case FILTER_ACTION_ANYWHERE:
                mask = true;
                break;
            default:
                break;
            }
            for (size_t m = start; mask && m <= i; ++m) {
                if (folded[m] != L' ')
                    out[m] = L'-';
            }
            first = node->firstChild;
            count = node->childCount;
        }
    }
    return out;
}

// The entries of the list (any action), as folded text.
void AllEntries(uint32_t first, uint32_t count, const std::wstring& prefix, std::vector<std::wstring>* out) {
    for (uint32_t i = first; i < first + count; ++i) {
        const std::wstring word = prefix + (wchar_t)g_filterRecs[i].ch;
        out->push_back(word);
        AllEntries(g_filterRecs[i].firstChild, g_filterRecs[i].childCount, word, out);
    }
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
    // No entry is longer than 16 letters; at most 254 distinct characters.
    std::vector<std::wstring> entries;
    AllEntries(0, g_filterRootCount, L"", &entries);
    for (const std::wstring& e : entries)
        EXPECT_LE(e.size(), 16u);
    std::wstring distinct;
    for (uint32_t i = 0; i < g_filterRecCount; ++i) {
        if (distinct.find((wchar_t)g_filterRecs[i].ch) == std::wstring::npos)
            distinct += (wchar_t)g_filterRecs[i].ch;
    }
    EXPECT_LE(distinct.size(), 254u);
}

// Random lines of entries and their prefixes (in upper case, full width or
// katakana, cut by spaces or punctuation), loose letters of the entries,
// other letters, kana, spaces and punctuation: the filter masks exactly
// what the plain form does, at every level.
TEST(ChatFilter, RandomLinesMaskAsThePlainForm) {
    std::vector<std::wstring> entries;
    AllEntries(0, g_filterRootCount, L"", &entries);
    std::wstring letters;
    for (uint32_t i = 0; i < g_filterRecCount; ++i)
        letters += (wchar_t)g_filterRecs[i].ch;
    static const wchar_t loose[] = {L' ',   L' ',   L' ',   L'.',   L',',   L'!',   L'-',   L'\'',  L'x',
                                    L'q',   L'7',   0x00E9, 0x3000, 0x30A2, 0x30DB, 0xFF71, 0xFF8E, 0xFF0E,
                                    0x4E00, 0x3053, L'D',   0xFF49, 0x2026, L'\t'};
    std::mt19937 random(64);
    auto         pick = [&](size_t n) { return (size_t)(random() % n); };
    auto         variant = [&](std::wstring w) {
        switch (pick(6)) {
        case 0:
            for (wchar_t& c : w)
                c = (c >= L'a' && c <= L'z') ? (wchar_t)(c - 32) : c;
            break;
        case 1:
            for (wchar_t& c : w)
                c = (c >= L'a' && c <= L'z') ? (wchar_t)(c + 0xFEE0) : (c >= 0x3041 && c <= 0x3096) ? (wchar_t)(c + 0x60) : c;
            break;
        case 2:
            w.insert(w.begin() + pick(w.size() + 1), loose[pick(8)]);
            break;
        case 3:
            w.insert(pick(w.size() + 1), std::wstring(1 + pick(20), L' '));
            break;
        default:
            break;
        }
        return w;
    };
    uint32_t failures = 0;
    for (uint32_t line = 0; line < 60000 && failures < 5; ++line) {
        std::wstring text;
        const size_t tokens = pick(24);
        for (size_t t = 0; t < tokens; ++t) {
            switch (pick(4)) {
            case 0:
            case 1:
                text += variant(entries[pick(entries.size())]);
                break;
            case 2:
                text += letters[pick(letters.size())];
                break;
            default:
                text += loose[pick(sizeof(loose) / sizeof(loose[0]))];
                break;
            }
        }
        for (uint32_t level = 1; level <= FILTER_LEVELS; ++level) {
            const std::wstring expected = ReferenceFiltered(text, level), masked = Filtered(text, level);
            if (masked != expected) {
                ++failures;
                std::string hex;
                for (wchar_t c : text)
                    hex += " " + std::to_string((unsigned)c);
                ADD_FAILURE() << "level " << level << ", units" << hex;
            }
        }
    }
}
