// Formatting 512 chat lines for the log: the quoted paragraphs of channel 11
// and the "[name;code]" template links of the other channels
// (GmChatLineMarkupQuotes, GmChatLineMarkupLinks), against PCRE2 finding the
// same paragraph marks and links (JIT-compiled) and writing the same text.
// Both outputs must be equal. The figure is the ratio of the rates, ours /
// reference (goal at least 1).
//
// The reference is the library tools/build-pcre2-ref.sh builds from its
// Debian source (make bench does); without it only ours is timed.
//
// Usage: bench_chatline
#include "BenchGoal.h"
#include "BenchTime.h"
#include "sk/account/AccountCli.h"
#include "sk/ui/game/GmChat.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef SK_REF_PCRE2
// Sets the 16-bit API and must come before the include; wchar_t text is handed to it by cast.
#define PCRE2_CODE_UNIT_WIDTH 16
#define PCRE2_STATIC
#include <pcre2.h>
#endif

// Template codes of the benchmark: "O..." skills, "B..." equipment.
uint32_t AccountCliTemplateGetType(const wchar_t* code) {
    // Stands outside the anonymous namespace so that it has external linkage. Both formatters must
    // see the same types: the result indexes s_disclaimers, and ACCOUNT_TEMPLATE_TYPES means no
    // template, which an empty code also gives.
    return code[0] == L'O' ? 0 : code[0] == L'B' ? 1 : ACCOUNT_TEMPLATE_TYPES;
}

namespace {

constexpr uint32_t LINES = 512;
const std::wstring s_disclaimers[2] = {L"Skill template: ", L"Equipment template: "};

uint32_t s_seed = 4321;
uint32_t Next(uint32_t n) {
    s_seed = s_seed * 1103515245u + 12345u;
    return (s_seed >> 16) % n;
}

struct Line {
    uint32_t     channel;
    std::wstring text;
};

std::vector<Line> Lines() {
    static const wchar_t* const words[] = {L"anyone", L"for", L"the", L"mission", L"need", L"healer", L"try",
                                           L"this", L"build", L"wts", L"sword", L"gold", L"thanks", L"ok"};
    // The last two are deliberate misses: the code Xq has no type, and "[;OQ]" has an empty name,
    // which the link pattern does not accept.
    static const wchar_t* const links[] = {L"[Fire Storm;OQBCAwl]", L"[Mesmer Bar;OQdEAS]", L"[Tank Set;BwhkT]",
                                           L"[Runner;Bx9]", L"[Odd;Xq]", L"[;OQ]"};
    std::vector<Line> lines;
    for (uint32_t i = 0; i < LINES; ++i) {
        // A quarter of the lines go to channel 11 (paragraphs), a quarter to 3 (no links) and half
        // to 9 (links only).
        uint32_t     channel = i % 4 == 0 ? 11 : i % 4 == 1 ? 3 : 9;
        std::wstring text    = L"<c=@name>Ann Lee</c>: <quote>";
        uint32_t     n       = 4 + Next(14);
        for (uint32_t w = 0; w < n; ++w) {
            text += w ? L" " : L"";
            // One word in ten is a link. A pick of 1 is a paragraph mark on channel 11 and an
            // ordinary word elsewhere. The 6 and 14 are the lengths of links and words and have to
            // change with them.
            uint32_t pick = Next(10);
            text += pick == 0 ? links[Next(6)] : pick == 1 && channel == 11 ? L"<p>" : words[Next(14)];
        }
        lines.push_back({channel, text});
    }
    return lines;
}

void Ours(const std::vector<Line>& lines, std::vector<std::wstring>* out) {
    std::vector<GmChatLinkRecord> records;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::wstring& text = (*out)[i];
        text               = lines[i].text;
        // Paragraphs come first, then links, since the second call works on the text the first has
        // rewritten. Reference keeps the same order.
        GmChatLineMarkupQuotes(lines[i].channel, &text);
        GmChatLineMarkupLinks(lines[i].channel, &text, &records, s_disclaimers, 0);
    }
}

#ifdef SK_REF_PCRE2
// Owns the compiled code and its match data, and frees both. A copy would free them twice, so
// patterns are passed by reference.
struct Pattern {
    pcre2_code*       code  = nullptr;
    pcre2_match_data* match = nullptr;
    bool              jit   = false;
    bool Compile(const wchar_t* pattern) {
        int        error  = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile((PCRE2_SPTR)pattern, PCRE2_ZERO_TERMINATED, PCRE2_UTF, &error, &offset, nullptr);
        if (!code)
            return false;
        jit   = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
        match = pcre2_match_data_create_from_pattern(code, nullptr);
        return true;
    }
    // The ovector of the next match at or after at, or null.
    PCRE2_SIZE* Find(const std::wstring& s, size_t at) {
        int rc = jit ? pcre2_jit_match(code, (PCRE2_SPTR)s.c_str(), s.size(), at, 0, match, nullptr)
                     : pcre2_match(code, (PCRE2_SPTR)s.c_str(), s.size(), at, 0, match, nullptr);
        // The result points into match, so the next Find on the same pattern overwrites it.
        // Callers take the offsets they need before searching again.
        return rc < 0 ? nullptr : pcre2_get_ovector_pointer(match);
    }
    ~Pattern() {
        // Both calls accept null, so a pattern that failed to compile is destroyed without a
        // special case.
        pcre2_match_data_free(match);
        pcre2_code_free(code);
    }
};

// Decimal numbers written the way ours does, so that only the scanning differs.
void Number(std::wstring* out, uint32_t value) {
    // Ten digits hold the largest value, 4294967295. They are produced from the last to the first
    // and written back in reverse: 207 is stored as 7, 0, 2. The do loop makes 0 come out as one
    // digit.
    wchar_t  digits[10];
    uint32_t n = 0;
    do {
        digits[n++] = (wchar_t)(L'0' + value % 10);
        value /= 10;
    } while (value);
    while (n)
        out->push_back(digits[--n]);
}

void Quoted(std::wstring* out, const std::wstring& s, size_t from, size_t to) {
    *out += L"<quote=";
    // The length counts UTF-16 units of the text that follows: "hello" is announced with 5, an
    // empty range with 0.
    Number(out, (uint32_t)(to - from));
    *out += L'>';
    out->append(s, from, to - from);
}

// The same rewrite with the marks and links found by the patterns.
void Reference(const std::vector<Line>& lines, std::vector<std::wstring>* out, Pattern& quote, Pattern& paragraph,
               Pattern& link) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring& in = lines[i].text;
        uint32_t            channel = lines[i].channel;
        PCRE2_SIZE*         q = quote.Find(in, 0);
        std::wstring&       result = (*out)[i];
        if (!q) {
            result = in;
            continue;
        }
        std::wstring text(in, 0, q[0]);
        size_t       at = q[1];
        // Each paragraph that ends in a mark is written with its length, and the mark itself is
        // dropped. With "one ", a paragraph mark and " two" in the quote, "one " is written with
        // length 4, and " two" is left for the plain quote mark appended below.
        if (channel == 11) {
            while (PCRE2_SIZE* p = paragraph.Find(in, at)) {
                Quoted(&text, in, at, p[0]);
                at = p[1];
            }
        }
        text += L"<quote>";
        text.append(in, at, std::wstring::npos);
        // Links in the quoted part of the rewritten text.
        q = quote.Find(text, 0);
        result.assign(text, 0, q[0]);
        at           = q[1];
        // Link keys start at 2 on every line; the three anchors of one link share a key, and the
        // last one steps it.
        uint32_t key = 2;
        if (channel != 3 && channel != 12) {
            // The ovector holds pairs of start and end: 0 and 1 the whole link, 2 and 3 the name,
            // 4 and 5 the code.
            for (size_t from = at; PCRE2_SIZE* l = link.Find(text, from); from = l[1]) {
                std::wstring name(text, l[2], l[3] - l[2]), code(text, l[4], l[5] - l[4]);
                uint32_t     type = AccountCliTemplateGetType(code.c_str());
                // An unknown code ends the scan instead of being skipped. With "[Odd;Xq]" ahead of
                // "[Runner;Bx9]", both stay plain text in the tail.
                if (type >= ACCOUNT_TEMPLATE_TYPES)
                    break;
                // The text since the previous link is written even when empty, so two adjacent
                // links have a block of length 0 between them.
                Quoted(&result, text, at, l[0]);
                result += L"<a=";
                Number(&result, key);
                result += L" color=@Quest>[" + s_disclaimers[type] + L"</a><a=";
                Number(&result, key);
                result += L" color=";
                Number(&result, GmChatGetTextColor(channel));
                result += L">";
                Quoted(&result, name, 0, name.size());
                result += L"</a><a=";
                Number(&result, key++);
                result += L" color=@Quest>]</a>";
                at = l[1];
            }
        }
        // The tail, by contrast, is left out when the line ends in a link. On channels 3 and 12 it
        // is the whole quoted part.
        if (at < text.size())
            Quoted(&result, text, at, text.size());
    }
}
#endif

}  // namespace

int main() {
    const std::vector<Line> lines = Lines();
    // Sized up front, because both formatters assign by index and never append lines.
    std::vector<std::wstring> ours(lines.size());
    size_t chars = 0;
    for (const Line& l : lines)
        chars += l.text.size();
    printf("%u lines, %zu characters\n", LINES, chars);
#ifdef SK_REF_PCRE2
    Pattern quote, paragraph, link;
    if (!quote.Compile(L"<quote>") || !paragraph.Compile(L"<p>") || !link.Compile(L"\\[([^\\[\\];]+);([^\\[\\];]+)\\]")) {
        BenchFail("the reference patterns do not compile");
        return BenchGoalSummary();
    }
    std::vector<std::wstring> reference(lines.size());
    double oursRate = 0, refRate = 0;
    RatePair([&] { Ours(lines, &ours); }, [&] { Reference(lines, &reference, quote, paragraph, link); }, &oursRate,
             &refRate);
    // Compares what the last runs left behind. A difference fails the benchmark, but the timings
    // are still printed.
    if (ours != reference)
        BenchFail("the formatted lines differ from the reference's");
    printf("ours %.3f ms, PCRE2%s %.3f ms per run\n", 1000 / oursRate, link.jit ? " (JIT)" : "", 1000 / refRate);
    printf("ours / PCRE2: ");
    BenchRatio(oursRate / refRate, 1.0);
    printf("\n");
#else
    printf("ours %.3f ms per run\n", 1000 / Rate([&] { Ours(lines, &ours); }));
    BenchFail("the PCRE2 reference is not built (tools/build-pcre2-ref.sh)");
#endif
    return BenchGoalSummary();
}
