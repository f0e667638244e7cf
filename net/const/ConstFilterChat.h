// The chat word filter: a compiled-in list of offensive words and phrases as
// a character trie, and the function that masks every occurrence in a chat
// line with '-', in place. The filter level (1 to 3) chooses how strictly
// each entry matches: not at all, as a whole word, at the start of a word,
// anywhere inside a word, or even across spaces. Matching folds case,
// full-width forms, punctuation and kana variants together. Any thread.
#pragma once
#include <cstdint>

constexpr uint32_t FILTER_LEVELS = 3;

// Actions of a trie node per filter level.
enum : uint8_t {
    FILTER_ACTION_NONE       = 0,  // only a prefix of longer entries
    FILTER_ACTION_WORD       = 1,  // a whole word
    FILTER_ACTION_WORD_START = 2,  // at the start of a word
    FILTER_ACTION_INSIDE     = 3,  // anywhere, without spaces in the span
    FILTER_ACTION_ANYWHERE   = 4,  // anywhere, spaces included
};

// One node; the nodes of one level are contiguous and sorted by character.
struct FilterRec {
    uint16_t ch;          // after folding
    uint16_t firstChild;
    uint16_t childCount;  // 0 for a leaf
    uint8_t  level[FILTER_LEVELS];
    uint8_t  reserved;
};
static_assert(sizeof(FilterRec) == 10, "FilterRec");

// The generated trie (tools/gen-chat-filter.py): the root level is the first
// g_filterRootCount nodes.
extern const FilterRec g_filterRecs[];
extern const uint32_t  g_filterRecCount;
extern const uint16_t  g_filterRootCount;

// Masks text in place for filter level 1..3; level 0 or above 3 changes
// nothing. The matched span's characters become '-', except those that fold
// to a space (spaces and punctuation stay). One pass over the text, no
// allocation; the first call builds the shared tables from the trie.
void ChatFilterApply(wchar_t* text, uint32_t filterLevel);
// The character text folds to for matching.
wchar_t ChatFilterFold(wchar_t ch);
