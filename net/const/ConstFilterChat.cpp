// The chat word filter's folding and scan.
#include "net/const/ConstFilterChat.h"

#include "base/os/win32/exe/Err.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t STATES       = 17;
constexpr uint32_t NONE         = 0xffffffff;
constexpr uint32_t STACK_MARK_CHARS = 1024;  // lines this long keep their marks on the stack (a multiple of 64)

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
    bool     spaced;     // a space came since start
};

// The node of ch among the count nodes from first (sorted), or null; short
// levels, the common case below the root, are scanned.
inline const FilterRec* Find(uint32_t first, uint32_t count, wchar_t ch) {
    const FilterRec* level = &g_filterRecs[first];
    if (count == 1)
        return level->ch == ch ? level : nullptr;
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

// Character classes of the scan for a state's start: the end of the text,
// a space, every folded character that begins an entry or follows a first
// letter in one, and the rest (0). Should the list ever have more such
// characters than classes, the rest of them share one class that always
// may begin or continue an entry.
constexpr uint8_t CLASS_OTHER    = 0;
constexpr uint8_t CLASS_END      = 1;
constexpr uint8_t CLASS_SPACE    = 2;
constexpr uint8_t CLASS_OVERFLOW = 3;
constexpr uint32_t CLASSES_MAX   = 256;

// The folding of every UTF-16 unit, the folded characters that begin an
// entry, the root node of each ASCII one (-1: none), the class of every
// unit (by its folding), and per level the pairs of classes where a state
// could open at the first and live past it (the end's pairs included, so
// that the scan stops there). Built once, on the first use.
struct FoldTables {
    wchar_t              fold[65536];
    uint8_t              unitClass[65536];
    uint32_t             rootBits[65536 / 32];
    int16_t              asciiRoot[128];
    uint32_t             classes;
    std::vector<uint8_t> live[FILTER_LEVELS];  // first class x CLASSES_MAX + second class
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

        // Classes of the folded characters, then of the units.
        std::vector<uint8_t>  foldedClass(65536, CLASS_OTHER);
        std::vector<uint16_t> classChar(CLASSES_MAX, 0);
        foldedClass[0]    = CLASS_END;
        foldedClass[L' '] = CLASS_SPACE;
        classes           = CLASS_OVERFLOW + 1;
        auto add = [&](uint16_t ch) {
            if (foldedClass[ch] != CLASS_OTHER)
                return;
            if (classes == CLASSES_MAX) {
                foldedClass[ch] = CLASS_OVERFLOW;
                return;
            }
            classChar[classes] = ch;
            foldedClass[ch]    = (uint8_t)classes++;
        };
        for (uint32_t i = 0; i < g_filterRootCount; ++i) {
            const FilterRec& root = g_filterRecs[i];
            add(root.ch);
            for (uint32_t k = 0; k < root.childCount; ++k)
                add(g_filterRecs[root.firstChild + k].ch);
        }
        for (uint32_t c = 0; c < 65536; ++c)
            unitClass[c] = foldedClass[(uint16_t)fold[c]];
        for (uint32_t level = 0; level < FILTER_LEVELS; ++level) {
            std::vector<uint8_t>& pairs = live[level];
            pairs.assign(classes * CLASSES_MAX, 0);
            for (uint32_t second = 0; second < classes; ++second) {
                pairs[CLASS_END * CLASSES_MAX + second]      = 1;
                pairs[CLASS_OVERFLOW * CLASSES_MAX + second] = 1;
            }
            for (uint32_t first = CLASS_OVERFLOW + 1; first < classes; ++first) {
                const wchar_t ch = (wchar_t)classChar[first];
                if (!BeginsEntry(ch))
                    continue;
                const FilterRec* root = Find(0, g_filterRootCount, ch);
                for (uint32_t second = 0; second < classes; ++second) {
                    bool may = root->level[level] != FILTER_ACTION_NONE || second == CLASS_END ||
                               second == CLASS_SPACE || second == CLASS_OVERFLOW ||
                               (second > CLASS_OVERFLOW &&
                                Find(root->firstChild, root->childCount, (wchar_t)classChar[second]));
                    pairs[first * CLASSES_MAX + second] = may ? 1 : 0;
                }
            }
        }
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

// Marks in starts where a state could open and live past its first letter:
// bit k for the characters at k and k + 1 (pairs, of the filter level), and
// the end. Answers the length of the text; when it goes on past limit (a
// multiple of 64), it stops there.
uint32_t MarkStarts(const FoldTables& tables, const uint8_t* pairs, const wchar_t* text, uint32_t limit,
                    uint64_t* starts) {
    const uint8_t* cls  = tables.unitClass;
    uint64_t       bits = 0, mask = 1;
    uint32_t       k    = 0;
    wchar_t        c    = text[0];
    uint32_t       prev = cls[(uint16_t)c];
    while (c) {
        const wchar_t  n  = text[k + 1];
        const uint32_t cl = cls[(uint16_t)n];
        bits |= mask & (0 - (uint64_t)pairs[prev * CLASSES_MAX + cl]);
        mask <<= 1;
        prev = cl;
        c    = n;
        ++k;
        if (!mask) {
            starts[(k >> 6) - 1] = bits;
            bits = 0;
            mask = 1;
            if (k >= limit && c)
                return k;
        }
    }
    starts[k >> 6] = bits | mask;
    return k;
}

}  // namespace

wchar_t ChatFilterFold(wchar_t ch) { return Tables().Fold(ch); }

void ChatFilterApply(wchar_t* text, uint32_t filterLevel) {
    ASSERT(text);
    if (filterLevel == 0 || filterLevel > FILTER_LEVELS)
        return;
    uint32_t levelIndex = filterLevel - 1;
    const FoldTables&    tables = Tables();
    // The characters are folded as the scan reads them, from the text: a
    // state masks only characters behind the scan, never the one before a
    // state's start, and a masked character folds to a space, so masking it
    // again leaves it as it is. Long lines keep their start marks on the heap.
    const wchar_t* const  fold = tables.fold;
    auto                  folded = [text, fold](uint32_t k) { return fold[(uint16_t)text[k]]; };
    uint64_t              startsOnStack[STACK_MARK_CHARS / 64 + 1];
    std::vector<uint64_t> startsOnHeap;
    uint64_t*             starts = startsOnStack;
    const uint8_t*        pairs  = tables.live[levelIndex].data();
    uint32_t              length = MarkStarts(tables, pairs, text, STACK_MARK_CHARS, starts);
    if (text[length]) {
        while (text[length])
            ++length;
        startsOnHeap.resize(length / 64 + 1);
        starts = startsOnHeap.data();
        MarkStarts(tables, pairs, text, length, starts);
    }

    // The live states, oldest first: a state that fails at its first
    // character never masks anything, so states open only where an entry
    // begins. The end of the text closes every state.
    State    states[STATES];
    uint32_t live      = 0;
    bool     wordStart = true;
    // The state has reached node at position i.
    auto reach = [&](State& s, const FilterRec* node, uint32_t i) {
        s.firstChild = node->firstChild;
        s.childCount = node->childCount;
        bool check   = false;
        switch (node->level[levelIndex]) {
        case FILTER_ACTION_WORD:
            check = s.wordStart && (folded(i + 1) == L' ' || folded(i + 1) == 0);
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
        if (check && !s.spaced)
            s.maskEnd = i + 1;
    };
    for (uint32_t i = 0; i <= length; ++i) {
        if (live == 0) {
            // Nothing is open: go to the next character where a state
            // could open and outlive its first letter. A word starts after
            // a space (or at the start).
            uint32_t w    = i >> 6;
            uint64_t bits = starts[w] & (~0ull << (i & 63));
            while (!bits)
                bits = starts[++w];
            i = w * 64 + (uint32_t)__builtin_ctzll(bits);
            if (i >= length)
                break;
            wordStart = i == 0 || folded(i - 1) == L' ';
        }
        wchar_t ch = folded(i);
        if (ch == L' ') {
            for (uint32_t k = 0; k < live; ++k)
                states[k].spaced = true;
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
                        if (folded(m) != L' ')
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
        // Without a start mark here a state would not open, or not live
        // past this letter (but for a full ring, below).
        const bool       marked = (starts[i >> 6] >> (i & 63)) & 1;
        const FilterRec* node   = ch && (marked || live == STATES) ? RootNode(tables, ch) : nullptr;
        if (node && live < STATES && node->level[levelIndex] == FILTER_ACTION_NONE) {
            // A state that masks nothing here and fails at the next letter
            // (spaces between change nothing) would only come and go: it is
            // not opened. A full ring still opens it, as that gives up the
            // oldest state.
            uint32_t next = i + 1;
            while (folded(next) == L' ')
                ++next;
            if (!folded(next) || !Find(node->firstChild, node->childCount, folded(next)))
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
            s        = {i, NONE, 0, 0, start, false};
            reach(s, node, i);
        }
    }
}
