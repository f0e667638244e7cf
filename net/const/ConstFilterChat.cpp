// The chat word filter's folding and scan.
#include "net/const/ConstFilterChat.h"

#include "base/os/win32/exe/Err.h"

#include <vector>

namespace {

constexpr uint32_t STATES       = 17;
constexpr uint32_t NONE         = 0xffffffff;
constexpr uint32_t STACK_CHARS  = 256;  // lines shorter than this fold on the stack

// Hiragana offsets from U+3041 of the half-width katakana U+FF66..U+FF9F.
const uint8_t s_halfWidthKana[58] = {81, 0,  2,  4,  6,  8,  66, 68, 70, 34, 91, 1,  3,  5,  7,  9,  10, 12, 14, 16,
                                     18, 20, 22, 24, 26, 28, 30, 32, 34, 37, 39, 41, 42, 43, 44, 45, 46, 49, 52, 55,
                                     58, 61, 62, 63, 64, 65, 67, 69, 71, 72, 73, 74, 75, 76, 78, 82, 90, 91};

struct Range {
    wchar_t first, last;
};
const Range s_spaces[] = {{0x0020, 0x002F}, {0x003A, 0x0040}, {0x005B, 0x0060}, {0x007B, 0x00BF},
                          {0x3000, 0x301F}, {0x2010, 0x2670}, {0xFF61, 0xFF65}};

struct State {
    uint32_t start;      // NONE: empty
    uint32_t maskEnd;    // NONE: nothing pending
    uint32_t firstChild;
    uint32_t childCount;
    bool     wordStart;
};

// The node of ch among the count nodes from first (sorted), or null; short
// levels, the common case below the root, are scanned.
inline const FilterRec* Find(uint32_t first, uint32_t count, wchar_t ch) {
    const FilterRec* level = &g_filterRecs[first];
    if (count <= 8) {
        for (uint32_t k = 0; k < count && level[k].ch <= ch; ++k) {
            if (level[k].ch == ch)
                return &level[k];
        }
        return nullptr;
    }
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (level[mid].ch < ch)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count && level[lo].ch == ch ? &level[lo] : nullptr;
}

wchar_t FoldSlow(wchar_t ch);

// The folding of every UTF-16 unit, the folded characters that begin an
// entry, the root node of each ASCII one (-1: none), and per level the pairs
// of folded ASCII characters where a state could live past its first letter.
// Built once, on the first use.
struct FoldTables {
    wchar_t  fold[65536];
    uint32_t rootBits[65536 / 32];
    int16_t  asciiRoot[128];
    uint32_t liveBits[FILTER_LEVELS][128 * 128 / 32];
    FoldTables() {
        for (uint32_t c = 0; c < 65536; ++c)
            fold[c] = FoldSlow((wchar_t)c);
        for (uint32_t& w : rootBits)
            w = 0;
        for (int16_t& r : asciiRoot)
            r = -1;
        for (uint32_t i = 0; i < g_filterRootCount; ++i) {
            uint16_t ch = g_filterRecs[i].ch;
            rootBits[ch >> 5] |= 1u << (ch & 31);
            if (ch < 128)
                asciiRoot[ch] = (int16_t)i;
        }
        // The end of the text and a space never begin an entry.
        rootBits[0] &= ~1u;
        rootBits[L' ' >> 5] &= ~(1u << (L' ' & 31));
        asciiRoot[0] = asciiRoot[L' '] = -1;
        for (uint32_t level = 0; level < FILTER_LEVELS; ++level) {
            for (uint32_t& w : liveBits[level])
                w = 0;
            for (uint32_t first = 0; first < 128; ++first) {
                if (asciiRoot[first] < 0)
                    continue;
                const FilterRec& root = g_filterRecs[asciiRoot[first]];
                for (uint32_t second = 0; second < 128; ++second) {
                    bool live = root.level[level] != FILTER_ACTION_NONE || second == L' ' || second == 0 ||
                                Find(root.firstChild, root.childCount, (wchar_t)second);
                    uint32_t pair = first * 128 + second;
                    if (live)
                        liveBits[level][pair >> 5] |= 1u << (pair & 31);
                }
            }
        }
    }
    // Whether a state could open at first and live past it, when second
    // follows it; for non-ASCII pairs, whether first begins an entry.
    bool MayLive(uint32_t levelIndex, wchar_t first, wchar_t second) const {
        uint16_t a = (uint16_t)first, b = (uint16_t)second;
        if ((a | b) < 128) {
            uint32_t pair = a * 128u + b;
            return (liveBits[levelIndex][pair >> 5] >> (pair & 31)) & 1;
        }
        return BeginsEntry(first);
    }
    wchar_t Fold(wchar_t ch) const { return fold[(uint16_t)ch]; }
    bool    BeginsEntry(wchar_t folded) const {
        uint16_t ch = (uint16_t)folded;
        return (rootBits[ch >> 5] >> (ch & 31)) & 1;
    }
};
const FoldTables& Tables() {
    static const FoldTables s_tables;
    return s_tables;
}

wchar_t FoldSlow(wchar_t ch) {
    if (ch >= 0xFF01 && ch <= 0xFF5E)
        ch = (wchar_t)(ch - 0xFEE0);
    if (ch >= L'A' && ch <= L'Z')
        return (wchar_t)(ch + (L'a' - L'A'));
    for (const Range& r : s_spaces) {
        if (ch >= r.first && ch <= r.last)
            return L' ';
    }
    if (ch >= 0x30A1 && ch <= 0x30F6)
        return (wchar_t)(ch - 0x60);
    if (ch >= 0xFF66 && ch <= 0xFF9F)
        return (wchar_t)(0x3041 + s_halfWidthKana[ch - 0xFF66]);
    return ch;
}

// The root node of the folded character, or null.
const FilterRec* RootNode(const FoldTables& tables, wchar_t ch) {
    if (!tables.BeginsEntry(ch))
        return nullptr;
    if (ch < 128)
        return &g_filterRecs[tables.asciiRoot[ch]];
    return Find(0, g_filterRootCount, ch);
}

}  // namespace

wchar_t ChatFilterFold(wchar_t ch) { return Tables().Fold(ch); }

void ChatFilterApply(wchar_t* text, uint32_t filterLevel) {
    ASSERT(text);
    if (filterLevel == 0 || filterLevel > FILTER_LEVELS)
        return;
    uint32_t levelIndex = filterLevel - 1;
    const FoldTables&    tables = Tables();
    wchar_t              onStack[STACK_CHARS];
    std::vector<wchar_t> onHeap;
    wchar_t*             folded = onStack;
    uint32_t             length = 0;
    while (text[length])
        ++length;
    if (length >= STACK_CHARS) {
        onHeap.resize(length + 1);
        folded = onHeap.data();
    }
    for (uint32_t k = 0; k < length; ++k)
        folded[k] = tables.Fold(text[k]);
    folded[length] = 0;

    // The live states, oldest first: a state that fails at its first
    // character never masks anything, so states open only where an entry
    // begins. The end of the text closes every state.
    State    states[STATES];
    uint32_t live      = 0;
    bool     wordStart = true;
    auto spanHasSpace = [&](uint32_t from, uint32_t to) {
        for (uint32_t k = from; k <= to; ++k) {
            if (folded[k] == L' ')
                return true;
        }
        return false;
    };
    // The state has reached node at position i.
    auto reach = [&](State& s, const FilterRec* node, uint32_t i) {
        s.firstChild = node->firstChild;
        s.childCount = node->childCount;
        bool check   = false;
        switch (node->level[levelIndex]) {
        case FILTER_ACTION_WORD:
            check = s.wordStart && (folded[i + 1] == L' ' || folded[i + 1] == 0);
            break;
        case FILTER_ACTION_WORD_START:
            check = s.wordStart;
            break;
        case FILTER_ACTION_INSIDE:
            check = true;
            break;
        case FILTER_ACTION_ANYWHERE:
            s.maskEnd = i + 1;
            break;
        default:
            break;
        }
        if (check && !spanHasSpace(s.start, i))
            s.maskEnd = i + 1;
    };
    for (uint32_t i = 0; i <= length; ++i) {
        if (live == 0) {
            // Nothing is open: go to the next character where a state
            // could open and outlive its first letter. A word starts after
            // a space (or at the start).
            while (i < length && !tables.MayLive(levelIndex, folded[i], folded[i + 1]))
                ++i;
            if (i == length)
                break;
            wordStart = i == 0 || folded[i - 1] == L' ';
        }
        wchar_t ch = folded[i];
        if (ch == L' ') {
            wordStart = true;
            continue;
        }
        bool start = wordStart;
        wordStart  = false;
        uint32_t kept = 0;
        for (uint32_t k = 0; k < live; ++k) {
            State&           s    = states[k];
            const FilterRec* node = ch ? Find(s.firstChild, s.childCount, ch) : nullptr;
            if (!node) {
                if (s.maskEnd != NONE) {
                    for (uint32_t m = s.start; m < s.maskEnd; ++m) {
                        if (folded[m] != L' ')
                            text[m] = L'-';
                    }
                }
                continue;
            }
            reach(s, node, i);
            if (kept != k)
                states[kept] = s;
            ++kept;
        }
        live = kept;
        const FilterRec* node = ch ? RootNode(tables, ch) : nullptr;
        if (node && live < STATES && node->level[levelIndex] == FILTER_ACTION_NONE) {
            // A state that masks nothing here and fails at the next letter
            // (spaces between change nothing) would only come and go: it is
            // not opened. A full ring still opens it, as that gives up the
            // oldest state.
            uint32_t next = i + 1;
            while (folded[next] == L' ')
                ++next;
            if (!folded[next] || !Find(node->firstChild, node->childCount, folded[next]))
                node = nullptr;
        }
        if (node) {
            // A full ring gives up its oldest state for the new one.
            if (live == STATES) {
                for (uint32_t k = 1; k < STATES; ++k)
                    states[k - 1] = states[k];
                --live;
            }
            State& s = states[live++];
            s        = {i, NONE, 0, 0, start};
            reach(s, node, i);
        }
    }
}
