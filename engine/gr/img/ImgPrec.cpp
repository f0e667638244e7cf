// Precision table: exact conversions between channel widths of 4, 5, 6 and 8
// bits, built at compile time, and its start-up check against the rule of
// every sub-table.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"

namespace {

// Widening to d bits from s replicates the top bits; narrowing to d from s
// rounds so that the d-bit value's widening is the nearest to a.
constexpr uint32_t EqUp(uint32_t d, uint32_t s, uint32_t a) { return (a << (d - s)) | (a >> (2 * s - d)); }
constexpr uint32_t EqDn(uint32_t d, uint32_t s, uint32_t a) {
    // Taking a >> d off first keeps the top value in range: for d = 5, s = 8, a = 255 the result
    // is (255 - 7 + 4) >> 3 = 31, while 255 + 4 alone would give 32, which needs a sixth bit. The
    // half-step bias shifts by s - d - 1, so s must be greater than d.
    return (a - (a >> d) + (1u << (s - d - 1))) >> (s - d);
}

// A run of 1 << source entries from offset on, indexed by the source value; dest and source are
// widths in bits.
struct SubTable {
    uint32_t offset;
    uint32_t dest;
    uint32_t source;
};
constexpr SubTable SUB_TABLES[] = {
    {IMG_PREC_4TO5, 5, 4}, {IMG_PREC_4TO6, 6, 4}, {IMG_PREC_4TO8, 8, 4}, {IMG_PREC_5TO4, 4, 5},
    {IMG_PREC_5TO6, 6, 5}, {IMG_PREC_5TO8, 8, 5}, {IMG_PREC_6TO4, 4, 6}, {IMG_PREC_6TO5, 5, 6},
    {IMG_PREC_6TO8, 8, 6}, {IMG_PREC_8TO4, 4, 8}, {IMG_PREC_8TO5, 5, 8}, {IMG_PREC_8TO6, 6, 8},
};
// This pins only the end of the last sub-table, whose 8-bit source needs 256 entries. The other
// offsets rest on the IMG_PREC constants.
static_assert(IMG_PREC_8TO6 + 256 == IMG_PREC_ENTRIES, "the sub-tables fill the table");

constexpr ImgPrecTable BuildPrecTable() {
    ImgPrecTable t{};
    for (const SubTable& sub : SUB_TABLES) {
        for (uint32_t a = 0; a < (1u << sub.source); ++a)
            t.entries[sub.offset + a] =
                sub.dest > sub.source ? EqUp(sub.dest, sub.source, a) : EqDn(sub.dest, sub.source, a);
    }
    return t;
}

}  // namespace

// The initialiser is a constant expression, so the table is filled before any dynamic initialiser
// runs, and start-up code in other files can read it.
extern const ImgPrecTable g_imgPrecTable = BuildPrecTable();

namespace {

// Each sub-table against its own closed form.
struct Rule {
    uint32_t    offset;
    uint32_t    count;
    uint32_t    (*value)(uint32_t a);
    const char* text;
};
// Counts and formulas are written out again, not taken from SUB_TABLES, so a slip in one does not
// carry over to the other. Sums can stand for the shifts and ors because the replicated bits land
// in empty low bits: 5 to 8 bits at a = 31 gives 248 + 7 = 255.
const Rule RULES[] = {
    {IMG_PREC_4TO5, 16, [](uint32_t a) { return 2 * a + a / 8; }, "g_imgPrecTable[offset] == EQ_UP(5, 4, a)"},
    {IMG_PREC_4TO6, 16, [](uint32_t a) { return 4 * a + a / 4; }, "g_imgPrecTable[offset] == EQ_UP(6, 4, a)"},
    {IMG_PREC_4TO8, 16, [](uint32_t a) { return 17 * a; }, "g_imgPrecTable[offset] == EQ_UP(8, 4, a)"},
    {IMG_PREC_5TO4, 32, [](uint32_t a) { return (a - a / 16 + 1) / 2; }, "g_imgPrecTable[offset] == EQ_DN(4, 5, a)"},
    {IMG_PREC_5TO6, 32, [](uint32_t a) { return 2 * a + a / 16; }, "g_imgPrecTable[offset] == EQ_UP(6, 5, a)"},
    {IMG_PREC_5TO8, 32, [](uint32_t a) { return 8 * a + a / 4; }, "g_imgPrecTable[offset] == EQ_UP(8, 5, a)"},
    {IMG_PREC_6TO4, 64, [](uint32_t a) { return (a - a / 16 + 2) / 4; }, "g_imgPrecTable[offset] == EQ_DN(4, 6, a)"},
    {IMG_PREC_6TO5, 64, [](uint32_t a) { return (a - a / 32 + 1) / 2; }, "g_imgPrecTable[offset] == EQ_DN(5, 6, a)"},
    {IMG_PREC_6TO8, 64, [](uint32_t a) { return 4 * a + a / 16; }, "g_imgPrecTable[offset] == EQ_UP(8, 6, a)"},
    {IMG_PREC_8TO4, 256, [](uint32_t a) { return (a - a / 16 + 8) / 16; }, "g_imgPrecTable[offset] == EQ_DN(4, 8, a)"},
    {IMG_PREC_8TO5, 256, [](uint32_t a) { return (a - a / 32 + 4) / 8; }, "g_imgPrecTable[offset] == EQ_DN(5, 8, a)"},
    {IMG_PREC_8TO6, 256, [](uint32_t a) { return (a - a / 64 + 2) / 4; }, "g_imgPrecTable[offset] == EQ_DN(6, 8, a)"},
};

struct PrecTableCheck {
    PrecTableCheck() {
        for (const Rule& rule : RULES) {
            for (uint32_t a = 0; a < rule.count; ++a) {
                if (g_imgPrecTable[rule.offset + a] != rule.value(a))
                    ErrAssert(rule.text, __FILE__, __LINE__);
            }
        }
    }
};
// Constructing this object runs the check during static initialisation. It must stay below RULES,
// since objects of one file are initialised in order of definition.
const PrecTableCheck s_precTableCheck;

}  // namespace
