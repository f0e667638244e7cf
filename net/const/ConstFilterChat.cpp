// The chat word filter's folding and scan.
#include "net/const/ConstFilterChat.h"

#include "base/os/Err.h"

#include <vector>

namespace {

// Hiragana offsets from U+3041 of the half-width katakana U+FF66..U+FF9F.
const uint8_t s_halfWidthKana[58] = {81, 0,  2,  4,  6,  8,  66, 68, 70, 34, 91, 1,  3,  5,  7,  9,  10, 12, 14, 16,
                                     18, 20, 22, 24, 26, 28, 30, 32, 34, 37, 39, 41, 42, 43, 44, 45, 46, 49, 52, 55,
                                     58, 61, 62, 63, 64, 65, 67, 69, 71, 72, 73, 74, 75, 76, 78, 82, 90, 91};

struct Range {
    wchar_t first, last;
};
const Range s_spaces[] = {{0x0020, 0x002F}, {0x003A, 0x0040}, {0x005B, 0x0060}, {0x007B, 0x00BF},
                          {0x3000, 0x301F}, {0x2010, 0x2670}, {0xFF61, 0xFF65}};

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

// The scan reads every UTF-16 unit as a class of its folding: a space, one
// of the characters the entries hold, or any other letter. Spaces do not
// move the matching on: an entry matches the letters of the text with the
// spaces between them left out, and its action then says whether the span
// may hold spaces and where it must stand in its words.
constexpr uint32_t CLASS_OTHER  = 0;
constexpr uint32_t CLASS_SPACE  = 1;
constexpr uint32_t CLASSES_MAX  = 256;
// An entry has at most 16 letters, so that at most 16 partial matches are
// ever open at once: within the 17 the filter keeps, none is given up.
constexpr uint32_t ENTRY_CHARS  = 16;
constexpr uint32_t RING         = 32;  // letter positions kept, more than an entry and the letter before it
constexpr uint32_t NO_LETTER    = 0xfffffffe;  // the letter before the first: never next to a start

// An entry that ends at a state: its length in letters and its action.
struct Ending {
    uint8_t length;
    uint8_t action;
};

// One filter level's entries as an automaton over classes: a state is the
// address of its row of 1 << shift cells in next, and a row's cell of a
// class the address of the state after a letter of the class (the scan
// follows them with one load a letter). A space leaves the state as it is.
// The states where entries end are numbered last, from row endsFrom;
// endings of row r are ends[endFirst[r] .. endFirst[r + 1]).
struct LevelScan {
    std::vector<uintptr_t> next;
    uint32_t              shift    = 0;
    uint32_t              endsFrom = 0;
    std::vector<uint32_t> endFirst;
    std::vector<Ending>   ends;
};

struct FoldTables {
    wchar_t   fold[65536];
    uint8_t   unitClass[65536];
    uint32_t  classes = CLASS_SPACE + 1;
    LevelScan levels[FILTER_LEVELS];
    FoldTables();
};

// The entries of a level walked out of the trie as class strings.
struct Entry {
    std::vector<uint8_t> chars;
    uint8_t              action;
};
void CollectEntries(uint32_t first, uint32_t count, uint32_t levelIndex, const std::vector<uint8_t>& classOf,
                    std::vector<uint8_t>* prefix, std::vector<Entry>* out) {
    for (uint32_t i = first; i < first + count && i < g_filterRecCount; ++i) {
        const FilterRec& r = g_filterRecs[i];
        prefix->push_back(classOf[r.ch]);
        ASSERT(prefix->size() <= ENTRY_CHARS);
        const uint8_t action = r.level[levelIndex];
        if (action >= FILTER_ACTION_WORD && action <= FILTER_ACTION_ANYWHERE)
            out->push_back({*prefix, action});
        CollectEntries(r.firstChild, r.childCount, levelIndex, classOf, prefix, out);
        prefix->pop_back();
    }
}

// Builds the automaton of the entries: their trie, each state's fallback
// to its longest proper suffix that is also a state, the moves of every
// class, then the numbering with ending states last.
void BuildLevel(const std::vector<Entry>& entries, uint32_t classes, LevelScan* scan) {
    std::vector<std::vector<uint32_t>> go(1, std::vector<uint32_t>(classes, 0));  // 0: none, below the root
    std::vector<std::vector<Ending>>   ends(1);
    for (const Entry& e : entries) {
        uint32_t s = 0;
        for (uint8_t c : e.chars) {
            if (!go[s][c]) {
                go[s][c] = (uint32_t)go.size();
                go.emplace_back(classes, 0);
                ends.emplace_back();
            }
            s = go[s][c];
        }
        ends[s].push_back({(uint8_t)e.chars.size(), e.action});
    }
    // Breadth first: a state's fallback is nearer the root, so its moves
    // and endings are complete when the state takes them over.
    std::vector<uint32_t> fallback(go.size(), 0), order(1, 0);
    for (size_t q = 0; q < order.size(); ++q) {
        const uint32_t s = order[q];
        if (s)
            ends[s].insert(ends[s].end(), ends[fallback[s]].begin(), ends[fallback[s]].end());
        for (uint32_t c = 0; c < classes; ++c) {
            const uint32_t t = go[s][c];
            if (t && c != CLASS_SPACE && c != CLASS_OTHER) {
                fallback[t] = s ? go[fallback[s]][c] : 0;
                order.push_back(t);
            } else {
                go[s][c] = s ? go[fallback[s]][c] : 0;
            }
        }
    }
    std::vector<uint32_t> rank(go.size());
    uint32_t              n = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t s : order) {
            if (ends[s].empty() == (pass == 0))
                rank[s] = n++;
        }
        if (pass == 0)
            scan->endsFrom = n;
    }
    while ((1u << scan->shift) < classes)
        ++scan->shift;
    scan->next.assign((size_t)n << scan->shift, 0);
    auto row = [scan](uint32_t r) { return (uintptr_t)&scan->next[(size_t)r << scan->shift]; };
    scan->endFirst.assign(n + 1, 0);
    std::vector<uint32_t> byRank(n);
    for (uint32_t s = 0; s < n; ++s)
        byRank[rank[s]] = s;
    for (uint32_t r = 0; r < n; ++r) {
        const uint32_t s = byRank[r];
        for (uint32_t c = 0; c < classes; ++c)
            scan->next[((size_t)r << scan->shift) + c] = c == CLASS_SPACE ? row(r) : row(rank[go[s][c]]);
        scan->endFirst[r] = (uint32_t)scan->ends.size();
        scan->ends.insert(scan->ends.end(), ends[s].begin(), ends[s].end());
    }
    scan->endFirst[n] = (uint32_t)scan->ends.size();
}

FoldTables::FoldTables() {
    for (uint32_t c = 0; c < 65536; ++c)
        fold[c] = FoldSlow((wchar_t)c);
    std::vector<uint8_t> classOf(65536, CLASS_OTHER);
    classOf[L' '] = CLASS_SPACE;
    for (uint32_t i = 0; i < g_filterRecCount; ++i) {
        uint8_t& c = classOf[g_filterRecs[i].ch];
        if (c == CLASS_OTHER) {
            ASSERT(classes < CLASSES_MAX);
            c = (uint8_t)classes++;
        }
    }
    for (uint32_t u = 0; u < 65536; ++u)
        unitClass[u] = classOf[(uint16_t)fold[u]];
    for (uint32_t level = 0; level < FILTER_LEVELS; ++level) {
        std::vector<uint8_t> prefix;
        std::vector<Entry>   entries;
        CollectEntries(0, g_filterRootCount, level, classOf, &prefix, &entries);
        BuildLevel(entries, classes, &levels[level]);
    }
}

const FoldTables& Tables() {
    static const FoldTables s_tables;
    return s_tables;
}

// An entry of the given length and action ends at the letter at k, the
// n-th letter; ring holds the positions of the letters before it. Masks
// its span if the action allows it there.
void MaskEnding(wchar_t* text, const uint8_t* cls, const uint32_t* ring, uint32_t n, uint32_t k, Ending e) {
    const uint32_t start  = ring[(n - e.length + 1) & (RING - 1)];
    const bool     spaced = k - start + 1 != e.length;
    const bool     word   = ring[(n - e.length) & (RING - 1)] + 1 != start;
    bool           mask   = false;
    switch (e.action) {
    case FILTER_ACTION_WORD:
        mask = word && !spaced && (text[k + 1] == 0 || cls[(uint16_t)text[k + 1]] == CLASS_SPACE);
        break;
    case FILTER_ACTION_WORD_START:
        mask = word && !spaced;
        break;
    case FILTER_ACTION_INSIDE:
        mask = !spaced;
        break;
    default:
        mask = true;
        break;
    }
    if (!mask)
        return;
    for (uint32_t m = start; m <= k; ++m) {
        if (cls[(uint16_t)text[m]] != CLASS_SPACE)
            text[m] = L'-';
    }
}

}  // namespace

wchar_t ChatFilterFold(wchar_t ch) { return Tables().fold[(uint16_t)ch]; }

void ChatFilterApply(wchar_t* text, uint32_t filterLevel) {
    ASSERT(text);
    if (filterLevel == 0 || filterLevel > FILTER_LEVELS)
        return;
    const FoldTables& tables = Tables();
    const LevelScan&  scan   = tables.levels[filterLevel - 1];
    const uint8_t*    cls    = tables.unitClass;
    const uintptr_t*  first    = scan.next.data();
    const uintptr_t*  endsFrom = first + ((size_t)scan.endsFrom << scan.shift);
    // One move per unit; the positions of the last letters are kept so that
    // an entry ending here finds its start, whether spaces came between and
    // whether a word starts there. Masking writes '-', which folds to a
    // space, behind the scan only; what it reads later is ahead of it or in
    // the ring.
    uint32_t ring[RING];
    ring[0]    = NO_LETTER;
    uint32_t         n = 0;
    const uintptr_t* s = first;
    for (uint32_t k = 0;; ++k) {
        const uint16_t u = (uint16_t)text[k];
        if (!u)
            break;
        const uint32_t c = cls[u];
        ring[(n + 1) & (RING - 1)] = k;
        n += c != CLASS_SPACE;
        s = (const uintptr_t*)s[c];
        if (s >= endsFrom && c != CLASS_SPACE) {
            const uint32_t row = (uint32_t)((s - first) >> scan.shift);
            for (uint32_t e = scan.endFirst[row]; e < scan.endFirst[row + 1]; ++e)
                MaskEnding(text, cls, ring, n, k, scan.ends[e]);
        }
    }
}
