// The chat word filter's folding and scan.
#include "net/const/ConstFilterChat.h"

#include "base/os/win32/exe/Err.h"

#include <vector>

namespace {

constexpr uint32_t STATES = 17;
constexpr uint32_t NONE   = 0xffffffff;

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

const FilterRec* Find(const State& state, wchar_t ch) {
    uint32_t lo = state.firstChild, hi = state.firstChild + state.childCount;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (g_filterRecs[mid].ch < ch)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < state.firstChild + state.childCount && g_filterRecs[lo].ch == ch ? &g_filterRecs[lo] : nullptr;
}

}  // namespace

wchar_t ChatFilterFold(wchar_t ch) {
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

void ChatFilterApply(wchar_t* text, uint32_t filterLevel) {
    ASSERT(text);
    if (filterLevel == 0 || filterLevel > FILTER_LEVELS)
        return;
    uint32_t levelIndex = filterLevel - 1;
    uint32_t length     = 0;
    while (text[length])
        ++length;
    std::vector<wchar_t> folded(length + 1);
    for (uint32_t i = 0; i < length; ++i)
        folded[i] = ChatFilterFold(text[i]);
    folded[length] = 0;

    State states[STATES];
    for (State& s : states)
        s = {NONE, NONE, 0, 0, false};
    uint32_t slot      = 0;
    bool     wordStart = true;
    auto spanHasSpace = [&](uint32_t from, uint32_t to) {
        for (uint32_t k = from; k <= to; ++k) {
            if (folded[k] == L' ')
                return true;
        }
        return false;
    };
    for (uint32_t i = 0; i <= length; ++i) {
        wchar_t ch = folded[i];
        if (ch == L' ') {
            wordStart = true;
            continue;
        }
        states[slot] = {i, NONE, 0, g_filterRootCount, wordStart};
        slot         = (slot + 1) % STATES;
        wordStart    = false;
        for (State& s : states) {
            if (s.start == NONE)
                continue;
            const FilterRec* node = ch ? Find(s, ch) : nullptr;
            if (!node) {
                if (s.maskEnd != NONE) {
                    for (uint32_t k = s.start; k < s.maskEnd; ++k) {
                        if (folded[k] != L' ')
                            text[k] = L'-';
                    }
                }
                s.start = NONE;
                continue;
            }
            s.firstChild  = node->firstChild;
            s.childCount  = node->childCount;
            bool   check  = false;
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
        }
    }
}
