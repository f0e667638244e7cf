// The chat word filter at level 3 over 10,000 generated chat lines (words,
// entries of the list in upper case, full width and kana, punctuation),
// against PCRE2 matching the same entries as one case-insensitive
// alternation (JIT-compiled) and masking every match alike. The figure is
// the ratio of the rates, filter / reference (goal at least 2).
//
// The reference is the library tools/build-pcre2-ref.sh builds from its
// Debian source (make bench does); without it only the filter is timed.
//
// Usage: bench_chatfilter
#include "BenchGoal.h"
#include "BenchTime.h"
#include "net/const/ConstFilterChat.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef SK_REF_PCRE2
// Has to be defined before pcre2.h is included. The casts of wchar_t strings to PCRE2_SPTR rely on
// wchar_t being 16 bits wide, as on Windows.
#define PCRE2_CODE_UNIT_WIDTH 16
#define PCRE2_STATIC
#include <pcre2.h>
#endif

namespace {

constexpr uint32_t LINES = 10000;
// Levels count from 1, so level 3 reads r.level[2].
constexpr uint32_t LEVEL = 3;

// The entries with an action at the level, walked out of the trie.
void Entries(uint32_t first, uint32_t count, std::wstring prefix, std::vector<std::wstring>* out) {
    // Siblings lie next to each other in the table, so a first index and a count name them all.
    // The walk goes depth first and ends where childCount is 0. A word with an action is added
    // before its longer continuations, because a record can be both an entry and the prefix of
    // others.
    for (uint32_t i = first; i < first + count; ++i) {
        const FilterRec& r    = g_filterRecs[i];
        std::wstring     word = prefix + (wchar_t)r.ch;
        if (r.level[LEVEL - 1])
            out->push_back(word);
        Entries(r.firstChild, r.childCount, word, out);
    }
}

uint32_t s_seed = 12345;
// A linear congruential generator that wraps at 32 bits. The fixed seed gives the same lines on
// every run; the upper half is used because the low bits repeat after short periods. n must not be
// 0. The first call steps 12345 to 3554416254, whose upper half is 54236, so Next(12) gives 8 and
// the first line gets 3 + 8 = 11 words.
uint32_t Next(uint32_t n) {
    s_seed = s_seed * 1103515245u + 12345u;
    return (s_seed >> 16) % n;
}

std::wstring Variant(const std::wstring& word) {
    std::wstring v = word;
    switch (Next(4)) {
    case 0:
        for (wchar_t& c : v)
            c = (c >= L'a' && c <= L'z') ? (wchar_t)(c - 32) : c;
        break;
    case 1:
        // Adding 0xFEE0 turns a (0x61) into its full-width form 0xFF41; adding 0x60 turns hiragana
        // into katakana, such as 0x3053 into 0x30B3. Other characters stay.
        for (wchar_t& c : v)
            c = (c >= L'a' && c <= L'z') ? (wchar_t)(c + 0xFEE0) : (c >= 0x3041 && c <= 0x3096) ? (wchar_t)(c + 0x60) : c;
        break;
    case 2:
        // The dot goes after the second character, so abcd becomes ab.cd. Shorter words are left
        // alone, as the dot would land at their end.
        if (v.size() > 2)
            v.insert(v.begin() + 2, L'.');
        break;
    default:
        break;
    }
    return v;
}

std::vector<std::wstring> Lines(const std::vector<std::wstring>& entries) {
    static const wchar_t* const words[] = {L"hello", L"party", L"anyone", L"for", L"the", L"mission", L"need",
                                           L"healer", L"lfg", L"wts", L"sword", L"gold", L"thanks", L"gg",
                                           L"\x3053\x3093\x306b\x3061\x306f", L"\x3042\x308a\x304c\x3068\x3046",
                                           L"ok", L"wait", L"brb", L"ready", L"go", L"left", L"right"};
    std::vector<std::wstring> lines;
    for (uint32_t i = 0; i < LINES; ++i) {
        std::wstring line;
        // From 3 to 14 words. About one in six is a varied entry, which needs entries to be
        // non-empty.
        uint32_t     n = 3 + Next(12);
        for (uint32_t w = 0; w < n; ++w) {
            if (w)
                line += Next(8) ? L" " : L", ";
            line += Next(6) ? words[Next(sizeof(words) / sizeof(words[0]))] : Variant(entries[Next((uint32_t)entries.size())]);
        }
        line += Next(3) ? L"" : L"!";
        lines.push_back(line);
    }
    return lines;
}

#ifdef SK_REF_PCRE2
uint32_t Masked(const std::vector<std::wstring>& lines) {
    uint32_t n = 0;
    for (const std::wstring& l : lines)
        for (wchar_t c : l)
            n += c == L'-';
    return n;
}
#endif

}  // namespace

int main() {
    std::vector<std::wstring> entries;
    Entries(0, g_filterRootCount, L"", &entries);
    const std::vector<std::wstring> lines = Lines(entries);
    // A scratch copy, since the filter masks in place; lines itself stays untouched.
    std::vector<std::wstring>       work  = lines;
    size_t                          chars = 0;
    for (const std::wstring& l : lines)
        chars += l.size();
    printf("%u lines, %zu characters, %zu entries at level %u\n", LINES, chars, entries.size(), LEVEL);

    auto ours = [&] {
        for (size_t i = 0; i < lines.size(); ++i) {
            // Restores the unmasked line first, or every run after the first would filter text
            // already masked. The reference pays for the same copy.
            work[i] = lines[i];
            ChatFilterApply(&work[i][0], LEVEL);
        }
    };
#ifdef SK_REF_PCRE2
    std::wstring pattern = L"(?:";
    // The bar goes only between entries: an empty alternative would match at every position.
    for (size_t i = 0; i < entries.size(); ++i)
        pattern += (i ? L"|" : L"") + entries[i];
    pattern += L")";
    int        error  = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code  = pcre2_compile((PCRE2_SPTR)pattern.c_str(), pattern.size(), PCRE2_CASELESS | PCRE2_UTF,
                                      &error, &offset, nullptr);
    if (!code) {
        BenchFail("the reference pattern does not compile");
        return BenchGoalSummary();
    }
    // Without JIT support the loop below falls back to the interpreting matcher, and the printed
    // line leaves out the JIT label.
    bool              jit   = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    std::vector<std::wstring> refWork = lines;
    auto reference = [&] {
        for (size_t i = 0; i < lines.size(); ++i) {
            std::wstring& l = refWork[i];
            l               = lines[i];
            PCRE2_SIZE at   = 0;
            while (at < l.size()) {
                int rc = jit ? pcre2_jit_match(code, (PCRE2_SPTR)l.c_str(), l.size(), at, 0, match, nullptr)
                             : pcre2_match(code, (PCRE2_SPTR)l.c_str(), l.size(), at, 0, match, nullptr);
                // Negative covers both no further match and an error; either ends the line.
                if (rc < 0)
                    break;
                PCRE2_SIZE* v = pcre2_get_ovector_pointer(match);
                // Spaces inside a match are kept, so a matched "ab cd" becomes "-- --".
                for (PCRE2_SIZE k = v[0]; k < v[1]; ++k)
                    if (l[k] != L' ')
                        l[k] = L'-';
                // Continues behind the match; an empty match would otherwise be found at the same
                // place forever.
                at = v[1] > v[0] ? v[1] : v[0] + 1;
            }
        }
    };
    double oursRate = 0, refRate = 0;
    RatePair(ours, reference, &oursRate, &refRate);
    printf("filter %.2f ms, PCRE2%s %.2f ms per run; masked %u and %u characters\n", 1000 / oursRate,
           jit ? " (JIT)" : "", 1000 / refRate, Masked(work), Masked(refWork));
    // Guards against timing a filter that does nothing. Only a count of 0 fails; the two counts
    // are printed but not compared.
    if (!Masked(work) || !Masked(refWork))
        BenchFail("nothing masked");
    printf("filter / PCRE2: ");
    BenchRatio(oursRate / refRate, 2.0);
    printf("\n");
    pcre2_match_data_free(match);
    pcre2_code_free(code);
#else
    printf("filter %.2f ms per run\n", 1000 / Rate(ours));
    BenchFail("the PCRE2 reference is not built (tools/build-pcre2-ref.sh)");
#endif
    return BenchGoalSummary();
}
