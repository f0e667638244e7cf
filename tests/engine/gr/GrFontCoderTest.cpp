// The glyph coder: streams and their checker, the glyph table, coverage
// statistics, spacing profiles and the pen, glyph drawing, text bands and
// their geometry, colour ramps and band conversion.
#include "GrFontFixtures.h"
#include "GrImageFixtures.h"

#include "base/rtl/Log.h"
#include "engine/gr/fnt/Fnt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace fontfix;

namespace {

// Follows glyphs from hand-written streams to finished texture pages. Draw, Encode and Range turn
// rows of characters into streams, where '#' is coverage 0xff, '+' is 0xa5 and '.' is 0, and
// CFontRleReader or Decode reads them back for comparison. Later tests feed such streams to
// Measure, which has to fill a CFontGlyph before it can be profiled or drawn, and then check
// bands, ramps and conversion on plain arrays. The ramp cache and its converter are global, so the
// ramp test empties the cache at its start and end.
std::vector<uint8_t> Decode(const uint8_t* stream, uint32_t* w = nullptr, uint32_t* h = nullptr) {
    CFontRleReader r;
    r.Open(stream);
    if (w)
        *w = r.Width();
    if (h)
        *h = r.Height();
    std::vector<uint8_t> out;
    uint8_t              v;
    while (r.ReadPixel(&v))
        out.push_back(v);
    return out;
}

// Has the signature FontRampSetConverter wants. The ramp test asks for ARGB8888, so the entries it
// reads are still ARGB values.
uint32_t ConvertArgb(EGrFormat format, uint32_t argb) { return ImgFmtConvertPixel(format, GR_FORMAT_ARGB8888, argb); }

}  // namespace

TEST(FontRle, NumbersCountsAndTwoLevelRuns) {
    // top: nibbles 9, 3 -> (3 << 3) | 1 = 25; width 4, height 1; type 0;
    // counts 1, 2, 1.
    Nibbles n;
    // Width, height and counts are stored less one: 3 is width 4, 0 is height 1, and 0, 1, 0 are
    // runs of 1, 2 and 1. The 9 has its top bit set, which continues the number into the next
    // nibble.
    n.n = {9, 3, 3, 0, 0, 0, 1, 0};
    std::vector<uint8_t> s = n.Bytes();
    CFontRleReader       r;
    r.Open(s.data());
    EXPECT_EQ(25u, r.Top());
    EXPECT_EQ(std::vector<uint8_t>({0x00, 0xff, 0xff, 0x00}), Decode(s.data()));
    // The checker answers the number of bytes the stream takes, here all of them.
    EXPECT_EQ(s.size(), FontRleCheck(s.data(), s.size()));

    // A count of 15, 15, 2 is 33 pixels: a 33 x 1 image of one full run.
    Nibbles c;
    // The width 8, 4 is (4 << 3) | 0 = 32, stored less one for 33. In a count, 15 means that more
    // follows: 15 + 15 + 2 = 32, again less one.
    c.n = {0, 8, 4, 0, 15, 15, 15, 2};
    std::vector<uint8_t> long33 = c.Bytes();
    std::vector<uint8_t> pixels = Decode(long33.data());
    ASSERT_EQ(33u, pixels.size());
    EXPECT_EQ(std::vector<uint8_t>(33, 0xff), pixels);
}

TEST(FontRle, EncodedImagesReadBackBySpanPixelAndSkip) {
    // A mix of levels with an empty row, a glyph without any empty pixel, and rows of 40 whose
    // runs do not fit into one nibble.
    const Glyph cases[] = {
        Draw(2, {"#..#", "+##.", "....", "#+#+"}),
        Draw(0, {"##", "##", "##"}),
        Draw(7, {std::string(40, '#'), std::string(40, '.')}),
    };
    for (const Glyph& g : cases) {
        std::vector<uint8_t> s = Encode(g.top, g.w, g.h, g.pixels);
        uint32_t             w, h;
        EXPECT_EQ(g.pixels, Decode(s.data(), &w, &h));
        EXPECT_EQ(g.w, w);
        EXPECT_EQ(g.h, h);
        CFontRleReader r;
        r.Open(s.data());
        // Three pixels are passed over, so the next read gives pixels[3]. The answer is 1 while
        // pixels remain.
        EXPECT_EQ(1u, r.Skip(3));
        uint8_t v;
        ASSERT_EQ(1u, r.ReadPixel(&v));
        EXPECT_EQ(g.pixels[3], v);
        // The largest count must not wrap around inside the reader; it stops at the end, and reads
        // after it keep failing.
        EXPECT_EQ(0u, r.Skip(0xffffffffu)) << "skipping all runs into the end";
        EXPECT_EQ(0u, r.ReadPixel(&v));
        EXPECT_EQ(s.data() + s.size(), r.GetEnd()) << "the end is the byte after the last nibble";
        EXPECT_EQ(s.size(), FontRleCheck(s.data(), s.size()));
    }
}

TEST(FontRle, BuiltinFontDecodesToNinetyFourGlyphsInItsCell) {
    uint32_t       first, bytes, cell[2];
    const uint8_t* data;
    FontGetBuiltin(&first, &data, &bytes, cell);
    EXPECT_EQ(33u, first);
    EXPECT_EQ(18u, cell[0]);
    EXPECT_EQ(21u, cell[1]);
    // 94 characters from 33 on reach 126, the printable ASCII range without the space.
    EXPECT_EQ(94, FontRleCheckRange(data, bytes, 94));
    uint32_t offset = 0, count = 0;
    while (offset < bytes) {
        CFontGlyph g{};
        // Measure returns the size of one stream and notes its start in offset. Adding up the
        // sizes walks the packed range without an index, and it has to land exactly on bytes.
        offset += g.Measure(data, offset, 0);
        CFontRleReader r;
        r.Open(data + g.offset);
        EXPECT_LE(r.Width(), cell[0]);
        EXPECT_LE(r.Top() + r.Height(), cell[1]);
        ++count;
    }
    EXPECT_EQ(94u, count);
    EXPECT_EQ(bytes, offset);
}

TEST(FontRle, CheckerRefusesBrokenStreams) {
    std::vector<uint8_t> good = Range({Draw(1, {"#.#", ".#."}), Draw(0, {"+#", "#+"})});
    // For a range the answer is the number of streams, or -1; for a single stream the failure
    // value is 0.
    EXPECT_EQ(2, FontRleCheckRange(good.data(), good.size(), 2));
    EXPECT_EQ(-1, FontRleCheckRange(good.data(), good.size(), 1)) << "more streams than characters";
    Nibbles type7;
    type7.n = {0, 0, 0, 7, 0, 0};
    std::vector<uint8_t> bad = type7.Bytes();
    EXPECT_EQ(0u, FontRleCheck(bad.data(), bad.size())) << "type 7";
    Nibbles over;
    over.n = {0, 1, 0, 0, 2, 0};  // 2 x 1 image, a run of 3
    bad = over.Bytes();
    EXPECT_EQ(0u, FontRleCheck(bad.data(), bad.size())) << "spans past width x height";
}

// Every cut and bit flips of a range: the checker reads nothing past the
// data (a page that cannot be read follows it) and answers -1 or a count.
TEST(FontRle, CheckerStaysInsideCutAndFlippedRanges) {
    std::vector<uint8_t> range =
        Range({Draw(1, {"#..#", "+##.", "....", "#+#+"}), Draw(0, {std::string(20, '#'), std::string(20, '.')}),
               Draw(3, {"+", "#", "+"})});
    // Cut 0 is the empty range. A cut between two streams leaves a sound but shorter range, so
    // counts below 3 are valid answers; only the uncut range must give 3.
    for (size_t cut = 0; cut <= range.size(); ++cut) {
        std::vector<uint8_t> part(range.begin(), range.begin() + cut);
        grfix::Guarded       g(part);
        ASSERT_TRUE(g.data);
        int32_t n = FontRleCheckRange(g.data, part.size(), 3);
        EXPECT_TRUE(n == -1 || (n >= 0 && n <= 3)) << cut;
        if (cut == range.size()) {
            EXPECT_EQ(3, n);
        }
    }
    // A fixed seed makes each run try the same flips, so a failing one can be repeated.
    uint32_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> flipped = range;
        // One to three flips. Two may hit the same bit and cancel out, so an unchanged range can
        // turn up here.
        for (int k = 0; k < 1 + i % 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            flipped[(seed >> 8) % flipped.size()] ^= (uint8_t)(1u << ((seed >> 4) & 7));
        }
        grfix::Guarded g(flipped);
        int32_t        n = FontRleCheckRange(g.data, flipped.size(), 3);
        // Flips can also give another sound range. Measure is not told the length, so it runs only
        // on what the checker accepted, and its sizes must add up to the whole range.
        if (n >= 0) {
            // A sound range reads back within its bytes.
            size_t offset = 0;
            for (int32_t k = 0; k < n; ++k) {
                CFontGlyph glyph{};
                offset += glyph.Measure(g.data, (uint32_t)offset, 0);
            }
            EXPECT_EQ(flipped.size(), offset);
        }
    }
}

TEST(FontGlyphHash, FindsCollidingCharactersInEitherOrderBySixteenBits) {
    // Both orders of adding are tried, as the character added second is the one displaced from its
    // home slot.
    for (int order = 0; order < 2; ++order) {
        CFontGlyphHash table;
        table.SetCapacity(16);
        EXPECT_EQ(15u, table.Mask());
        EXPECT_EQ(nullptr, table.Find('A'));
        CFontGlyph a{}, b{}, c{};
        a.offset = 1;
        b.offset = 2;
        c.offset = 3;
        // With mask 15, 0x21 and 0x31 both fall on slot 1.
        uint32_t chA = 0x21, chB = 0x21 + 16;  // same home slot
        if (order) {
            table.Add(chB, b);
            table.Add(chA, a);
        } else {
            table.Add(chA, a);
            table.Add(chB, b);
        }
        table.Add(0x30, c);
        ASSERT_NE(nullptr, table.Find(chA));
        ASSERT_NE(nullptr, table.Find(chB));
        EXPECT_EQ(1u, table.Find(chA)->offset);
        EXPECT_EQ(2u, table.Find(chB)->offset);
        EXPECT_EQ(1u, table.Find(0x10000 | chA)->offset) << "only the low 16 bits count";
        // The low 16 bits are 0 here, a character never added: a free slot must not pass for it.
        EXPECT_EQ(nullptr, table.Find(0x10000));
        // 0x41 shares slot 1 with the two stored characters, so the search meets both and still
        // has to end with null.
        EXPECT_EQ(nullptr, table.Find(0x21 + 32));
        uint32_t sum = 0, n = 0, ch;
        // Null starts the walk and each entry leads to the next. The order is left open, so only
        // the number and the sum 1 + 2 + 3 are compared.
        for (CFontGlyph* g = table.Next(nullptr, &ch); g; g = table.Next(g, &ch), ++n)
            sum += g->offset;
        EXPECT_EQ(3u, n);
        EXPECT_EQ(6u, sum);
    }
}

TEST(FontHist, ModeAndPercentile) {
    uint32_t h[256] = {};
    h[10] = 5;
    h[20] = 5;
    h[30] = 10;
    EXPECT_EQ(30, FontHistMode(h, 0, 255));
    EXPECT_EQ(10, FontHistMode(h, 0, 25)) << "lowest on ties";
    // The total is 20 and 50 percent of it is 10. The running sums are 5, 10 and 20, and the sum
    // has to exceed the target, so 20 is passed over.
    EXPECT_EQ(30, FontHistPercentile(h, 0, 255, 50)) << "target 10 passes 10 and 20";
    // The target is 6: the sum 5 falls short and 10 exceeds it at level 20.
    EXPECT_EQ(20, FontHistPercentile(h, 0, 255, 30));
    EXPECT_EQ(10, FontHistPercentile(h, 0, 255, 20));
    EXPECT_EQ(30, FontHistPercentile(h, 0, 255, 99));
    EXPECT_EQ(40, FontHistPercentile(h, 40, 50, 50)) << "empty: first";
    // 100000000 times 90 is more than 32 bits can hold, so the product must not be formed in a
    // 32-bit value.
    h[0] = 100000000;
    EXPECT_EQ(0, FontHistPercentile(h, 0, 255, 90)) << "a large total";

    std::vector<uint8_t> range = Range({Draw(0, {"#.", "+#"}), Draw(0, {"..."})});
    FontHistBuild(h, range.data(), range.data() + range.size());
    // One empty pixel in the first glyph and three in the second. The huge count set above is
    // gone, so building starts by clearing the table.
    EXPECT_EQ(4u, h[0]);
    EXPECT_EQ(2u, h[0xff]);
    EXPECT_EQ(1u, h[0xa5]);
}

TEST(FontPen, PlacingAndCommitting) {
    CFontPen pen;
    pen.Clear();
    // Returns the position before the blank, then moves the base and all four zones to 5.
    EXPECT_EQ(0u, pen.AdvanceBlank(5));
    EXPECT_EQ(5u, pen.base);
    for (uint32_t z : pen.zone)
        EXPECT_EQ(5u, z);

    // A left edge of 0xffffffff marks a zone without ink. It must not enter the sum, or the
    // position would overflow.
    CFontGlyphProfile empty = {{0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu}, {0, 0, 0, 0}, 1};
    pen.base = 3;
    uint32_t zones[4] = {2, 9, 4, 1};
    memcpy(pen.zone, zones, sizeof(zones));
    // base + gap is 3 + 2 = 5, the largest zone is 9.
    EXPECT_EQ(9u, pen.Place(empty, 2, false)) << "max(base + gap, largest zone)";

    // A zone whose left edge lies right of the pen's edge requires that edge.
    CFontGlyphProfile p = {{6, 0, 0, 0}, {2, 0, 0, 0}, 1};
    pen.Init(0);
    pen.zone[0] = 4;
    // Zone 0 starts 6 columns into the glyph while the pen's edge is at 4. An unsigned 4 - 6 would
    // wrap, so the edge itself is used.
    EXPECT_EQ(4u, pen.Place(p, 0, false));

    // Not computed, not forced: plain advance from zone 0.
    CFontGlyphProfile full;
    full.InitFull(7, 10);
    pen.Init(0);
    pen.zone[0] = 3;
    // Zone 0 at 3 plus a gap of 1 gives 4. Committing then adds the width 7, and 11 becomes the
    // new edge in all zones.
    EXPECT_EQ(4u, pen.Place(full, 1, false));
    EXPECT_EQ(11u, pen.Commit(full, 0));
    for (uint32_t z : pen.zone)
        EXPECT_EQ(11u, z);
}

TEST(FontProfile, ZonesOfALetterAndOfAGlyphTallerThanItsCell) {
    // A diagonal puts exactly one pixel into each of the four zones, so zone i starts at column i
    // and is 1 wide.
    std::vector<uint8_t> s = Encode(0, 4, 4, Draw(0, {"#...", ".#..", "..#.", "...#"}).pixels);
    CFontRleReader       r;
    r.Open(s.data());
    CFontGlyphProfile p;
    p.Compute(&r, 0, 0, 0x80);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(i, p.left[i]);
        EXPECT_EQ(1u, p.width[i]);
    }
    // Eight rows in a cell of four: the lower rows count in zone 3.
    Glyph tall = Draw(0, {"#", "#", "#", "#", "#", "#", "#", "#"});
    s = Encode(0, 1, 8, tall.pixels);
    r.Open(s.data());
    CFontGlyph g{};
    g.Measure(s.data(), 0, 0);
    const uint32_t cell[2] = {4, 4};
    g.ComputeProfile(s.data(), cell, 0x80, true);
    EXPECT_EQ(1u, g.profile.computed);
    // Rows 4 to 7 lie below the cell. They have to be counted in the last zone, as a zone number
    // taken straight from the row would run past the four entries.
    EXPECT_EQ(1u, g.profile.width[3]);
}

TEST(FontGlyph, BlitKeepsTheMaximumAndHonoursTheClip) {
    Glyph                g = Draw(1, {"+#", "#+"});
    std::vector<uint8_t> s = Encode(g.top, g.w, g.h, g.pixels);
    CFontGlyph           glyph{};
    glyph.Measure(s.data(), 0, 0);
    uint8_t        dest[4 * 4] = {};
    const uint32_t all[4] = {0, 0, 4, 4};
    glyph.Blit(dest, s.data(), 4, all);
    glyph.Blit(dest, s.data(), 4, all);
    // top is 1, so row 0 stays empty and the glyph fills rows 1 and 2.
    const uint8_t expect[16] = {0, 0, 0, 0, 0xa5, 0xff, 0, 0, 0xff, 0xa5, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(expect, dest, 16)) << "maximum, not sum";

    uint8_t        none[16] = {};
    // Clips are left, top, right, bottom, with the last two exclusive. The glyph covers columns 0
    // and 1, so a clip from column 2 on leaves nothing.
    const uint32_t outside[4] = {2, 0, 4, 4};
    glyph.Blit(none, s.data(), 4, outside);
    const uint32_t below[4] = {0, 3, 4, 5};
    glyph.Blit(none, s.data(), 4, below);
    EXPECT_EQ(std::vector<uint8_t>(16, 0), std::vector<uint8_t>(none, none + 16));

    // Clipped to column 1 and row 2: one pixel, at the clip's first row.
    uint8_t        part[16] = {};
    const uint32_t clip[4] = {1, 2, 2, 3};
    glyph.Blit(part, s.data(), 4, clip);
    // Destination byte 0 is the corner of the clip, for columns as well as rows. The pixel kept is
    // the '+' in the glyph's second row.
    EXPECT_EQ(0xa5, part[0]);
    EXPECT_EQ(0, part[1] | part[4]);
}

TEST(FontBand, SizesPagesAndPlacement) {
    // Wide enough that nothing is clipped.
    const float open[4] = {-1e6f, -1e6f, 1e6f, 1e6f};
    // Input size, then the expected band size, page count, last page and band count. 600 columns
    // at 255 new ones a band need 3 bands; their 3 x 64 = 192 rows round up to a last page of 256,
    // and 3 x 32 = 96 rows to 128.
    struct Case {
        uint32_t w, h;
        uint32_t bandW, bandH, pages, lastW, lastH, bands;
    } cases[] = {
        {100, 20, 128, 32, 1, 128, 32, 1},
        {600, 32, 256, 64, 1, 256, 256, 3},  // 33 rows -> 64 high, four bands a page
        {600, 30, 256, 32, 1, 256, 128, 3},
        {3, 3, 8, 4, 1, 8, 4, 1},
    };
    for (const Case& c : cases) {
        CFontBand band((float)c.h, 0, 0, open, c.w, c.h);
        EXPECT_EQ(c.bandW, band.m_bandDims[0]) << c.w;
        EXPECT_EQ(c.bandH, band.m_bandDims[1]) << c.w;
        uint32_t pages, full[2], last[2];
        band.GetPageLayout(&pages, full, last, nullptr, nullptr);
        EXPECT_EQ(c.pages, pages) << c.w;
        EXPECT_EQ(c.lastW, last[0]) << c.w;
        EXPECT_EQ(c.lastH, last[1]) << c.w;
        uint32_t n = 0, rect[4], next = 0, prevEnd = 0;
        // GetBandRect answers false past the last band, which is how the number of bands is found.
        while (band.GetBandRect(n, nullptr, rect, &next)) {
            if (n) {
                EXPECT_EQ(prevEnd - 1, rect[0]) << "band " << n << " starts one column before the last ends";
            }
            prevEnd = rect[2];
            ++n;
        }
        EXPECT_EQ(c.bands, n) << c.w;
    }
    // Eight bands of 32 rows on a page; the ninth starts page 1 at row 0.
    CFontBand tall(30, 0, 0, open, 3000, 30);
    uint32_t  page, pos[2];
    tall.GetBandPlacement(7, &page, pos);
    EXPECT_EQ(0u, page);
    // Band 7 is the eighth on its page, at row 7 * 32 = 224; 256 / 32 leaves room for no more.
    EXPECT_EQ(224u, pos[1]);
    tall.GetBandPlacement(8, &page, pos);
    EXPECT_EQ(1u, page);
    EXPECT_EQ(0u, pos[1]);
}

TEST(FontBand, ClippingAndGeometry) {
    const float away[4] = {100, 100, 200, 200};
    CFontBand   outside(20, 0, 0, away, 100, 20);
    // Text wholly outside the clip still gets the smallest band, 4 x 4, with an empty clip
    // rectangle, so sizes are never 0.
    EXPECT_EQ(4u, outside.m_bandDims[0]);
    EXPECT_EQ(4u, outside.m_bandDims[1]);
    for (uint32_t v : outside.m_clip)
        EXPECT_EQ(0u, v);

    // Half the text clipped on the left, its top quarter above the clip.
    const float clip[4] = {50, -10, 1000, 15};
    CFontBand   half(20, 0, 0, clip, 100, 20);
    EXPECT_EQ(50u, half.m_clip[0]);
    // Rows count downwards while y goes up: the text spans y 0 to 20, and a clip that ends at 15
    // cuts off the first 5 rows. Its lower edge at -10 cuts nothing.
    EXPECT_EQ(5u, half.m_clip[1]);
    EXPECT_EQ(100u, half.m_clip[2]);
    EXPECT_EQ(20u, half.m_clip[3]);

    // 3000 x 30: 12 bands over two pages; indices restart on page 1.
    const float           open[4] = {-1e6f, -1e6f, 1e6f, 1e6f};
    const float           origin[3] = {10, 20, 0.5f};
    CFontBand             band(30, origin[0], origin[1], open, 3000, 30);
    std::vector<float>    v;
    std::vector<uint16_t> idx;
    std::vector<uint32_t> starts;
    FontBuildBandGeometry(30, origin, open, 3000, 30, band, 12, &v, &idx, &starts);
    ASSERT_EQ(3u, starts.size());
    // Vertex offsets by page, closed by the total: 8 quads of 4 vertices make 32, and all 12 make
    // 48. Each quad has 6 indices.
    EXPECT_EQ(0u, starts[0]);
    EXPECT_EQ(32u, starts[1]);
    EXPECT_EQ(48u, starts[2]);
    EXPECT_EQ(0, idx[0]);
    // Quad 7 begins at vertex 7 * 4 = 28.
    EXPECT_EQ(28, idx[7 * 6]);
    EXPECT_EQ(0, idx[8 * 6]) << "page 1 starts over";
    EXPECT_EQ(3, idx[8 * 6 + 5]);
    // A vertex takes five floats, with x and y first and the vertical texture coordinate at 4. So
    // v[5] is the x of vertex 1, and v[20] that of the next quad's first vertex.
    EXPECT_FLOAT_EQ(10, v[0]);
    EXPECT_FLOAT_EQ(20 + 30, v[1]) << "the quad's top is the text's top row";
    EXPECT_FLOAT_EQ(20, v[2 * 5 + 1]);
    EXPECT_FLOAT_EQ(30.0f / 256, v[2 * 5 + 4]) << "the quad ends at the text's last row";
    EXPECT_FLOAT_EQ(10 + 255, v[5]) << "a band is 255 pixels wide";
    EXPECT_FLOAT_EQ(10 + 255, v[20]) << "the next band starts where this one ends";
}

TEST(FontRamp, LevelsColoursShadowRowsAndCache) {
    // Drops ramps left by other tests, so the counts below start from nothing.
    FontRampPurge(true);
    FontRampSetConverter(ConvertArgb);
    const uint32_t red = 0xffff0000;
    const uint8_t  alpha[2] = {0, 255}, colour[2] = {255, 255};
    const uint32_t* ramp = FontRampGet(GR_FORMAT_ARGB8888, &red, alpha, colour);
    // Alpha rises over levels 0 to 255 here, so level 128 gets alpha 128.
    EXPECT_EQ(128u, ramp[128] >> 24);
    for (uint32_t v = 0; v < 256; ++v)
        ASSERT_EQ(ramp[v], ramp[FONT_RAMP_BLENDED_BLACK + v]) << v;
    // Equal pointers show that the second request was served from the cache.
    EXPECT_EQ(ramp, FontRampGet(GR_FORMAT_ARGB8888, &red, alpha, colour));

    // The bright colour of pure red is (255, 85, 85).
    const uint8_t low[2] = {0, 10}, mid[2] = {20, 40};
    ramp = FontRampGet(GR_FORMAT_ARGB8888, &red, low, mid);
    // Alpha is full from level 10 on. The colour is the text's own at level 20 and reaches the
    // bright one at 40, so level 200 is bright and opaque.
    EXPECT_EQ(0xffff5555u, ramp[200]);
    EXPECT_EQ(0xffff0000u, ramp[20]) << "the text colour at colour mid";
    EXPECT_EQ(2u, FontRampCount());

    for (int i = 0; i < 6000; ++i)
        FontRampPurge(false);
    EXPECT_EQ(2u, FontRampCount());
    // Asking for the first ramp again resets its age, so the next purge removes only the other
    // one.
    FontRampGet(GR_FORMAT_ARGB8888, &red, alpha, colour);
    FontRampPurge(false);
    EXPECT_EQ(1u, FontRampCount()) << "the ramp unused for 6001 purges went";
    FontRampPurge(true);
    EXPECT_EQ(0u, FontRampCount());
}

TEST(FontConvert, EffectsPickTheirRowsAndLevelsLandInPlace) {
    EXPECT_EQ(16u, FontConvertCount());
    // A ramp whose entry is row << 8 | level.
    std::vector<uint32_t> ramp(FONT_RAMP_ENTRIES);
    // An entry that spells out its own row and level lets a converted pixel tell which one was
    // looked up.
    for (uint32_t i = 0; i < FONT_RAMP_ENTRIES; ++i)
        ramp[i] = ((i / 256) << 8) | (i & 255);
    uint8_t        band[4 * 4] = {};
    band[5] = 0xff;  // (1, 1)
    uint8_t*       levels[1] = {band};
    const uint32_t dims[2] = {4, 4}, pos[2] = {0, 0};
    uint16_t       page[4 * 4];
    uint8_t*       dest[1] = {(uint8_t*)page};

    LogQueue* log = LogQueueOpen(0);
    FontConvert(dest, pos, 4, levels, dims, 1, 0x12, ramp.data(), 2);
    // The pixel at (2, 2) is empty itself, but its upper left neighbour (1, 1) is lit, which
    // selects row 16 at level 0.
    EXPECT_EQ((16u << 8) | 0, page[2 * 4 + 2]) << "0x12 is the shadow to the lower right";
    EXPECT_EQ(0x00ffu, page[5]);
    // The neighbours above and to the left do not exist here; they count as empty instead of being
    // read from outside the band.
    EXPECT_EQ(0u, page[0]) << "first row and column read row 0";
    EXPECT_TRUE(grfix::ReadLog(log).empty());

    uint32_t wide[16];
    uint8_t* dest4[1] = {(uint8_t*)wide};
    // No converter fits this effect at 4 bytes a pixel: one line is logged and the band is
    // converted plainly, so text still appears.
    FontConvert(dest4, pos, 4, levels, dims, 1, 0x8, ramp.data(), 4);
    std::vector<std::wstring> lines = grfix::ReadLog(log);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::wstring::npos, lines[0].find(L"No converter available for effects 0x8"));
    EXPECT_EQ(0xffu, wide[5]);
    EXPECT_EQ(0u, wide[6]) << "plain";
    LogQueueClose(log);

    // Level 3 of a 16 x 16 band at (32, 8) of a 256-wide page: 2 x 2 at (4, 1), row width 32.
    std::vector<uint8_t> b16(16 * 16 + 64 + 16 + 4, 0);
    // The levels lie one behind the other: 256, 64, 16 and 4 bytes, so they start at 0, 256, 320
    // and 336.
    uint8_t* bl[4] = {b16.data(), b16.data() + 256, b16.data() + 320, b16.data() + 336};
    // Only the smallest level is lit, so the result must come from there and not from a larger
    // level.
    memset(bl[3], 0xff, 4);
    std::vector<uint16_t> p0(256 * 256), p1(128 * 128), p2(64 * 64), p3(32 * 32, 0);
    uint8_t*       pl[4] = {(uint8_t*)p0.data(), (uint8_t*)p1.data(), (uint8_t*)p2.data(), (uint8_t*)p3.data()};
    const uint32_t d16[2] = {16, 16}, at[2] = {32, 8};
    FontConvert(pl, at, 256, bl, d16, 4, 0, ramp.data(), 2);
    // Position and size shrink with the level: (32, 8) >> 3 is (4, 1), 16 >> 3 is 2 and 256 >> 3
    // is 32. The lit block covers columns 4 and 5 of rows 1 and 2, and the last two checks lie
    // just outside it.
    EXPECT_EQ(0xffu, p3[1 * 32 + 4]);
    EXPECT_EQ(0xffu, p3[2 * 32 + 5]);
    EXPECT_EQ(0u, p3[1 * 32 + 6]);
    EXPECT_EQ(0u, p3[3 * 32 + 4]);
}
