// The markup walk on a long generated text, against an HTML SAX parser
// reading the same text written as HTML:
//   1. counting: the run callback takes every run whole and counts its
//      characters; the reference's character callback counts the same;
//   2. wrapping: every character is 8 units wide and runs wrap at a 400-unit
//      right edge, breaking at the last space that fits; the reference's
//      character callback wraps its characters by the same rule;
//   3. nesting: the same text inside 63 tags, so that its own tags open the
//      64th level, walked with the counting callback; its time per character
//      against the flat text's.
// The text is about 1 MB of HTML: words, bold, underline and coloured runs,
// links, line and paragraph breaks. Figures are times in ms and the ratios
// markup / reference (targets: counting at most 1, wrapping at most 2) and
// nested / flat per character (target at most 1.5).
//
// The reference is the HTML parser tools/build-libxml2-ref.sh builds from its
// Debian source (make bench does); without it only the markup is timed.
//
// Usage: bench_markup
#include "BenchGoal.h"
#include "engine/controls/CtlTextMl.h"
#include "base/rtl/Prop.h"
#include "BenchTime.h"

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef SK_REF_LIBXML2
#include <libxml/HTMLparser.h>
#endif

namespace {

using namespace CtlTextMl;

constexpr float    CHAR_WIDTH = 8;
constexpr float    LINE_WIDTH = 400;
constexpr float    LINE_HEIGHT = 14;
constexpr size_t   TEXT_BYTES = 1u << 20;
constexpr uint32_t NEST_DEPTH = 64;

const char* const WORDS[] = {"the", "keep", "stands", "above", "a", "frozen", "river", "where", "traders",
                             "gather", "before", "winter", "closes", "every", "pass", "north"};

// The text in both forms: markup (wide) and HTML (UTF-8, all ASCII here).
struct Texts {
    std::wstring markup;
    std::string  html;
    size_t       characters = 0;  // characters of text, tags left out
};

void Add(Texts* t, const char* markup, const char* html) {
    t->markup.append(markup, markup + strlen(markup));
    t->html += html;
}
void AddWord(Texts* t, const char* word) {
    Add(t, word, word);
    Add(t, " ", " ");
    t->characters += strlen(word) + 1;
}

// Words, with every few words a tagged run, link or break; nested, all of
// it inside NEST_DEPTH - 1 tags, so that its own tags reach NEST_DEPTH.
Texts Generate(bool nested) {
    const char* const OPEN[]  = {"<b>", "<u>", "<s>", "<c=#80FF80>"};
    const char* const CLOSE[] = {"</b>", "</u>", "</s>", "</c>"};
    const char* const HTML_OPEN[]  = {"<b>", "<u>", "<s>", "<font color=\"#80FF80\">"};
    const char* const HTML_CLOSE[] = {"</b>", "</u>", "</s>", "</font>"};
    Texts    t;
    uint32_t seed = 12345;
    t.html = "<html><body>";
    for (uint32_t d = 0; nested && d + 1 < NEST_DEPTH; ++d)
        Add(&t, OPEN[d % 4], HTML_OPEN[d % 4]);
    while (t.html.size() < TEXT_BYTES) {
        seed = seed * 1103515245u + 12345u;
        const char* word = WORDS[(seed >> 16) % 16];
        switch ((seed >> 24) % 12) {
        case 0:
            Add(&t, "<b>", "<b>"), AddWord(&t, word), Add(&t, "</b>", "</b>");
            break;
        case 1:
            Add(&t, "<u>", "<u>"), AddWord(&t, word), Add(&t, "</u>", "</u>");
            break;
        case 2:
            Add(&t, "<c=#FF8000>", "<font color=\"#FF8000\">"), AddWord(&t, word), Add(&t, "</c>", "</font>");
            break;
        case 3:
            Add(&t, "<a=12>", "<a href=\"12\">"), AddWord(&t, word), Add(&t, "</a>", "</a>");
            break;
        case 4:
            AddWord(&t, word), Add(&t, "<br>", "<br>");
            break;
        case 5:
            AddWord(&t, word), Add(&t, "<p>", "<p>");
            break;
        default:
            AddWord(&t, word);
            break;
        }
    }
    for (uint32_t d = NEST_DEPTH - 1; nested && d-- > 0;)
        Add(&t, CLOSE[d % 4], HTML_CLOSE[d % 4]);
    t.html += "</body></html>";
    return t;
}

// --- The walk's callbacks ---------------------------------------------------------------

uint64_t s_count;
uint32_t s_lines;

void CountRun(const MarkupState&, const FrameRect&, float pen[2], FrameRect* bounds, uint32_t* count,
              const wchar_t*, void*) {
    s_count += *count;
    pen[0] += *count * CHAR_WIDTH;
    *bounds = {pen[0], pen[1] - LINE_HEIGHT, pen[0], pen[1]};
}

// Places n characters from column *x on lines LINE_WIDTH wide, breaking
// after the last space that fits (inside a word only when the word alone is
// longer than a line); returns the lines started. Shared by both sides so
// that they wrap alike.
template <class C>
uint32_t Wrap(float* x, const C* text, uint32_t n) {
    uint32_t lines = 0;
    while (n) {
        uint32_t room = (uint32_t)((LINE_WIDTH - *x) / CHAR_WIDTH);
        uint32_t cut = n;
        if (n > room) {
            cut = room;
            while (cut && text[cut - 1] != ' ')
                --cut;
            if (!cut && *x == 0)
                cut = room;
        }
        s_count += cut;
        text += cut, n -= cut;
        *x += cut * CHAR_WIDTH;
        if (n)
            *x = 0, ++lines;
    }
    return lines;
}

void WrapRun(const MarkupState&, const FrameRect&, float pen[2], FrameRect* bounds, uint32_t* count,
             const wchar_t* text, void*) {
    float    top = pen[1];
    uint32_t lines = Wrap(&pen[0], text, *count);
    s_lines += lines;
    pen[1] -= lines * LINE_HEIGHT;
    *bounds = {0, pen[1] - LINE_HEIGHT, LINE_WIDTH, top};
}

double WalkMarkup(const Texts& t, RunProc run) {
    MarkupState initial = {};
    initial.linkColor   = 0xff64beeb;
    initial.linkFormat  = 0x100;
    initial.font        = -1;
    FrameRect rect      = {0, -1e9f, LINE_WIDTH, 0};
    double    start     = Seconds();
    Markup(initial, LINE_HEIGHT, rect, nullptr, t.markup.c_str(), nullptr, 0, nullptr, run, nullptr);
    return Seconds() - start;
}

// --- The reference --------------------------------------------------------------------------

#ifdef SK_REF_LIBXML2
float s_x;

void CountChars(void*, const xmlChar*, int len) { s_count += (uint32_t)len; }

void WrapChars(void*, const xmlChar* text, int len) { s_lines += Wrap(&s_x, text, (uint32_t)len); }
void LineBreak(void*, const xmlChar* name, const xmlChar**) {
    if ((name[0] == 'b' && name[1] == 'r') || (name[0] == 'p' && !name[1]))
        s_x = 0;
}

double ParseHtml(const Texts& t, charactersSAXFunc chars) {
    htmlSAXHandler sax = {};
    sax.characters     = chars;
    sax.startElement   = LineBreak;
    s_x                = 0;
    double start       = Seconds();
    htmlDocPtr doc = htmlSAXParseDoc((const xmlChar*)t.html.c_str(), "UTF-8", &sax, nullptr);
    double time = Seconds() - start;
    if (doc)
        xmlFreeDoc(doc);
    return time;
}
#endif

// The best of five runs.
template <class F>
double Best(F fn) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
        best = std::min(best, fn());
    return best;
}

}  // namespace

int main() {
    PropContext* context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(context);
    Texts flat = Generate(false), nested = Generate(true);
    printf("flat text: %zu bytes of HTML, %zu characters of text; nested %u deep: %zu bytes, %zu characters\n",
           flat.html.size(), flat.characters, NEST_DEPTH, nested.html.size(), nested.characters);

    s_count = 0;
    double count = Best([&] { return WalkMarkup(flat, CountRun); });
    uint64_t counted = s_count / 5;
    s_count = 0, s_lines = 0;
    double wrap = Best([&] { return WalkMarkup(flat, WrapRun); });
    printf("markup: counting %.2f ms (%llu characters), wrapping %.2f ms (%u wrapped lines)\n", count * 1e3,
           (unsigned long long)counted, wrap * 1e3, s_lines / 5);
    double nest = Best([&] { return WalkMarkup(nested, CountRun); });
    double perFlat = count / flat.markup.size(), perNested = nest / nested.markup.size();
    printf("markup nested: %.2f ms; per character nested / flat ", nest * 1e3);
    BenchRatio(perNested / perFlat, 1.5, BENCH_AT_MOST);
    printf("\n");

#ifdef SK_REF_LIBXML2
    xmlInitParser();
    s_count = 0;
    double refCount = Best([&] { return ParseHtml(flat, CountChars); });
    counted = s_count / 5;
    s_count = 0, s_lines = 0;
    double refWrap = Best([&] { return ParseHtml(flat, WrapChars); });
    printf("HTML parser: counting %.2f ms (%llu characters), wrapping %.2f ms (%u wrapped lines)\n",
           refCount * 1e3, (unsigned long long)counted, refWrap * 1e3, s_lines / 5);
    printf("time markup / HTML parser: counting ");
    BenchRatio(count / refCount, 1.0, BENCH_AT_MOST);
    printf(", wrapping ");
    BenchRatio(wrap / refWrap, 2.0, BENCH_AT_MOST);
    printf("\n");
    xmlCleanupParser();
#else
    BenchFail("no HTML parser reference built (tools/build-libxml2-ref.sh, run by make bench)");
#endif
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return BenchGoalSummary();
}
