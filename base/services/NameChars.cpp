// Name character ranges, letters, ASCII case mapping and ideograph flags.
#include "base/services/NameChars.h"

// Classifies single UTF-16 code units against constant tables: a binary search gives the index of
// a name range, a linear scan answers the letter test, and ideograph flags come from a directly
// indexed table.
struct CharRange {
    wchar_t first;
    wchar_t last;
};

// Entries must stay ascending and disjoint for the binary search. An entry's position is the value
// callers get back, so an insertion renumbers those after it.
static const CharRange s_nameRanges[] = {
    {0x0000, 0x001F}, {0x0020, 0x007E}, {0x00A1, 0x017F}, {0x0391, 0x045F}, {0x2010, 0x20B5},
    {0x2100, 0x266A}, {0x3000, 0x301F}, {0x3041, 0x3094}, {0x30A1, 0x30FE}, {0x3105, 0x3129},
    {0x3131, 0x318E}, {0x4E00, 0x9FA5}, {0xAC00, 0xD7A3}, {0xF900, 0xFA6A}, {0xFF01, 0xFF64},
    {0xFF65, 0xFF9F}, {0xFFE0, 0xFFE6},
};
static_assert(sizeof(s_nameRanges) / sizeof(s_nameRanges[0]) == NAME_CHAR_RANGES, "s_nameRanges");

static const CharRange s_letterRanges[] = {
    {L'A', L'Z'},     {L'a', L'z'},     {0x00C0, 0x017F}, {0x0391, 0x045F}, {0x3041, 0x3094},
    {0x30A1, 0x30FE}, {0x3105, 0x3129}, {0x3131, 0x318E}, {0x4E00, 0x9FA5}, {0xAC00, 0xD7A3},
    {0xF900, 0xFA6A}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A},
};

extern const uint8_t g_ideographFlags[IDEOGRAPH_FLAG_COUNT];

int StrFindCharRange(wchar_t ch) {
    uint32_t lo = 0, hi = NAME_CHAR_RANGES;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (s_nameRanges[mid].last < ch)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo is now the first range that ends at or after ch, or 17 when ch is above 0xFFE6. For
    // 0x007F it is 2, which starts at 0x00A1, so the result is -1.
    if (lo < NAME_CHAR_RANGES && ch >= s_nameRanges[lo].first)
        return (int)lo;
    return -1;
}

int StrIsLetter(wchar_t ch) {
    for (const CharRange& r : s_letterRanges)
        if (ch >= r.first && ch <= r.last)
            return 1;
    return 0;
}

wchar_t StrCharToLowerAscii(wchar_t ch) {
    return (ch >= L'A' && ch <= L'Z') ? (wchar_t)(ch + (L'a' - L'A')) : ch;
}

wchar_t StrCharToUpperAscii(wchar_t ch) {
    return (ch >= L'a' && ch <= L'z') ? (wchar_t)(ch - (L'a' - L'A')) : ch;
}

uint8_t StrIdeographFlags(wchar_t ch) {
    if (ch < IDEOGRAPH_FIRST || ch > IDEOGRAPH_LAST)
        return 0;
    return g_ideographFlags[ch - IDEOGRAPH_FIRST];
}
