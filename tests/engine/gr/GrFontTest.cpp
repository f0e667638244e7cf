// Graphics fonts: ranges loaded on first use (and refused when broken),
// metrics, layout and measuring, purging, the built-in font.
#include "GrFontFixtures.h"
#include "GrImageFixtures.h"
#include "GrTestFiles.h"
#include "GrTestDdi.h"
#include "TestChild.h"

#include "base/rtl/Log.h"
#include "engine/gr/GrFontInt.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace fontfix;

namespace {

using grfix::WriteTestFile;

// Glyphs 'a'..'d' (four pixels apart in a 24-row cell) and '_'.
std::vector<uint8_t> Letters() {
    // The four streams take 4, 5, 4 and 4 bytes, 17 together. 'a' is the nibbles 10, 1 (top), 3
    // (width less one), 2 (height less one), 15 (starts full), then 4, 1, 4 for its runs of 5, 2
    // and 5 pixels.
    return Range({Draw(10, {"####", "#..#", "####"}), Draw(6, {"#...", "####", "#..#", "####"}),
                  Draw(10, {"###", "#..", "###"}), Draw(6, {"...#", "####", "#..#", "####"})});
}
std::vector<uint8_t> Underscore() { return Range({Draw(20, {"#####"})}); }

class GrFontTest : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        // The queue is opened before any font is used, so that FailedLines sees the line of a
        // range that fails to load.
        log = LogQueueOpen(0);
        dir = grfix_Wide(TestTempDir(testing::UnitTest::GetInstance()->current_test_info()->name())) + L"\\";
        WriteTestFile(dir + L"letters.fnt", Letters());
        WriteTestFile(dir + L"under.fnt", Underscore());
        const uint32_t cell[2] = {12, 24};
        font = GrFontCreate(false, cell);
        // The end character is exclusive: 'e' closes the range of 'a' to 'd'. The order of these
        // two calls matters, as tests expect the letters in m_ranges[0] and the underscore in
        // m_ranges[1].
        GrFontSetRange(font, 'a', 'e', (dir + L"letters.fnt").c_str());
        GrFontSetRange(font, '_', '`', (dir + L"under.fnt").c_str());
    }
    void TearDown() override {
        HandleClose(font);
        LogQueueClose(log);
    }
    // Widens byte by byte, which is right for ASCII paths only.
    static std::wstring grfix_Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
    // (chars, width) of the text at height 24 (one unit a pixel).
    std::pair<uint32_t, float> Measure(const std::wstring& text, uint32_t flags = 0, float maxWidth = 1e6f) {
        uint32_t chars = 0;
        float    width = 0;
        GrFontMeasureText(font, text.c_str(), (uint32_t)text.size(), maxWidth, 24, flags, &chars, &width);
        return {chars, width};
    }
    CIGrFont* Font() { return IGrFontFromHandle(font); }
    // Reading takes the lines out of the queue, so the count covers only what was logged since the
    // last call. The loops below rely on that to check one case at a time.
    uint32_t  FailedLines() {
        uint32_t n = 0;
        for (const std::wstring& line : grfix::ReadLog(log))
            n += line.find(L"Failed to load font range") != std::wstring::npos;
        return n;
    }

    LogQueue*    log = nullptr;
    std::wstring dir;
    HGrFont      font = nullptr;
};

}  // namespace

// No range holds the space, so it advances by m_blankAdvance: 3 * 6 = 18 at the full cell height
// of 24, and 2 * 6 / 2 = 6 at height 12.
TEST_F(GrFontTest, SpacesAdvanceByTheBlankAdvance) {
    EXPECT_EQ(std::make_pair(3u, 18.0f), Measure(L"   "));
    EXPECT_EQ(6u, Font()->m_blankAdvance);
    EXPECT_EQ(1u, Font()->m_spacing);
    // Half the height: half the width.
    uint32_t chars;
    float    width;
    GrFontMeasureText(font, L"  ", 2, 100, 12, 0, &chars, &width);
    EXPECT_FLOAT_EQ(6, width);
}

// The glyphs are 3 or 4 pixels wide, so four of them with their spacing must come to more than 12
// pixels but less than the 24 that four blanks would take.
TEST_F(GrFontTest, LettersSetTightlyAndEscapesTakeNoSpace) {
    std::pair<uint32_t, float> word = Measure(L"abcd");
    EXPECT_EQ(4u, word.first);
    EXPECT_GT(word.second, 4 * 3.0f);
    EXPECT_LT(word.second, 4 * 6.0f);
    // An escape counts among the characters consumed but adds no width: five characters, the width
    // of four.
    EXPECT_EQ(std::make_pair(5u, word.second), Measure(L"_abcd", GR_FONT_ESCAPES));
    EXPECT_EQ(std::make_pair(2u, Measure(L"_").second), Measure(L"__", GR_FONT_ESCAPES)) << "two underscores are one";
    EXPECT_NE(Measure(L"_abcd").second, word.second) << "without the flag '_' is a glyph";
    // Thickened text adds a pixel after every letter.
    EXPECT_EQ(word.second + 4, Measure(L"abcd", GR_FONT_THICKEN).second);
}

// A limit that is negative or not a number admits no character, and neither does one pixel, which
// is narrower than 'a'. 1e12 is beyond any 32-bit integer, so together with infinity it covers
// limits that can't simply be converted to a pixel count.
TEST_F(GrFontTest, MaximumWidthStopsTheLayout) {
    struct {
        float    maxWidth;
        uint32_t chars;
    } cases[] = {
        {1, 0}, {-5, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {-std::numeric_limits<float>::infinity(), 0},
        {1e12f, 4}, {std::numeric_limits<float>::infinity(), 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.chars, Measure(L"abcd", 0, c.maxWidth).first) << c.maxWidth;
    // The limit is inclusive: a text exactly as wide as the limit still fits, and the third letter
    // does not.
    float two = Measure(L"ab").second;
    EXPECT_EQ(2u, Measure(L"abcd", 0, two).first);
}

// Three ways to fail: no file, a stream that ends early, and four glyphs for a range of two
// characters. Both letters then advance as blanks, 2 * 6 = 12.
TEST_F(GrFontTest, MissingOrBrokenRangesGoBlankAndAreLoggedOnce) {
    const uint32_t cell[2] = {12, 24};
    std::vector<uint8_t> broken = Letters();
    // This cuts into 'd', the last four bytes. 'a' and 'b' are still whole, yet they measure as
    // blanks too, because a range is refused as a whole.
    broken.resize(broken.size() - 2);
    WriteTestFile(dir + L"broken.fnt", broken);
    WriteTestFile(dir + L"toomany.fnt", Letters());
    struct {
        const wchar_t* file;
        uint16_t       term;
    } cases[] = {{L"missing.fnt", 'e'}, {L"broken.fnt", 'e'}, {L"toomany.fnt", 'c'}};
    for (const auto& c : cases) {
        HGrFont f = GrFontCreate(false, cell);
        GrFontSetRange(f, 'a', c.term, (dir + c.file).c_str());
        uint32_t chars;
        float    width;
        GrFontMeasureText(f, L"ab", 2, 1000, 24, 0, &chars, &width);
        // The second measuring finds the range already marked as failed and must not log again;
        // the count of one below covers both calls.
        GrFontMeasureText(f, L"ab", 2, 1000, 24, 0, &chars, &width);
        EXPECT_FLOAT_EQ(12, width) << c.file;
        EXPECT_EQ((uint32_t)GR_FONT_RANGE_FAILED, IGrFontFromHandle(f)->m_ranges[0].state) << c.file;
        EXPECT_EQ(1u, FailedLines()) << c.file;
        HandleClose(f);
    }
}

// Every cut of a range file and bit flips of it: either it loads or the
// range fails with its line; measuring never crashes.
TEST_F(GrFontTest, CutAndFlippedRangeFilesLoadOrFail) {
    std::vector<uint8_t> range = Letters();
    const uint32_t       cell[2] = {12, 24};
    // A fixed seed gives the same flips on each run, so a failing i can be repeated.
    uint32_t             seed = 99;
    for (size_t i = 0; i < range.size() + 60; ++i) {
        std::vector<uint8_t> bytes = range;
        // The first 17 turns leave 0 to 16 bytes of the file; the 60 after them keep the full
        // length and flip one bit each.
        if (i < range.size()) {
            bytes.resize(i);
        } else {
            // The product wraps at 32 bits. Bits 8 and up choose the byte, bits 4 to 6 the bit in
            // it: the first step gives 1873839200, which flips bit 6 of byte 11.
            seed = seed * 1103515245u + 12345u;
            bytes[(seed >> 8) % bytes.size()] ^= (uint8_t)(1u << ((seed >> 4) & 7));
        }
        WriteTestFile(dir + L"cut.fnt", bytes);
        // A new font for each turn, since a range that has loaded or failed would not show what
        // the new file does.
        HGrFont f = GrFontCreate(false, cell);
        GrFontSetRange(f, 'a', 'e', (dir + L"cut.fnt").c_str());
        uint32_t chars;
        float    width;
        GrFontMeasureText(f, L"abcd", 4, 1000, 24, 0, &chars, &width);
        uint32_t state = IGrFontFromHandle(f)->m_ranges[0].state;
        EXPECT_TRUE(state == GR_FONT_RANGE_LOADED || state == GR_FONT_RANGE_FAILED) << i;
        EXPECT_EQ(state == GR_FONT_RANGE_FAILED ? 1u : 0u, FailedLines()) << i;
        // Holds in both outcomes, since the letters of a failed range still count as blanks.
        EXPECT_EQ(4u, chars);
        HandleClose(f);
    }
}

// After "a_a_" the last lookup was in the underscore's range and the one before it in the letters'
// range.
TEST_F(GrFontTest, AlternatingRangesComeFromTheRecentSlotsAndAddingClearsThem) {
    Measure(L"a_a_");
    EXPECT_EQ(&Font()->m_ranges[1], Font()->m_lastRange);
    EXPECT_EQ(&Font()->m_ranges[0], Font()->m_prevRange);
    // The slots point into m_ranges, so they must not outlive a change of that array, whose
    // elements may move as it grows. The file none.fnt is not needed: no text here uses these
    // characters, and ranges load on first use.
    for (int i = 0; i < 20; ++i)
        GrFontSetRange(font, (uint16_t)(0x100 + i), (uint16_t)(0x101 + i), L"none.fnt");
    EXPECT_EQ(nullptr, Font()->m_lastRange);
    EXPECT_EQ(nullptr, Font()->m_prevRange);
    EXPECT_EQ(4u, Measure(L"a_b_").first);
}

// A range counts as unused from its last measuring, here at 1000. At 301000 the age is exactly
// 300000 and it stays; one millisecond later it goes. The next measuring reads the file again and
// must give the same width.
TEST_F(GrFontTest, UnusedRangesArePurgedAndReadAgain) {
    IGrFontSetClock(1000);
    Measure(L"a");
    EXPECT_EQ((uint32_t)GR_FONT_RANGE_LOADED, Font()->m_ranges[0].state);
    EXPECT_EQ((uint32_t)GR_FONT_RANGE_UNLOADED, Font()->m_ranges[1].state);
    float width = Measure(L"ab").second;
    IGrFontSetClock(301000);
    GrFontPurgeUnused();
    EXPECT_EQ((uint32_t)GR_FONT_RANGE_LOADED, Font()->m_ranges[0].state) << "exactly 300000 ms stays";
    IGrFontSetClock(301001);
    GrFontPurgeUnused();
    EXPECT_EQ((uint32_t)GR_FONT_RANGE_PURGED, Font()->m_ranges[0].state);
    EXPECT_EQ(width, Measure(L"ab").second);
    EXPECT_EQ((uint32_t)GR_FONT_RANGE_LOADED, Font()->m_ranges[0].state);
}

// The one range runs from 33 to 126, so the space (32) lies outside it and advances as a blank.
// Height 21 is the font's own cell height, which keeps the widths unscaled.
TEST_F(GrFontTest, BuiltinFontMeasuresItsGlyphs) {
    HGrFont  builtin = GrFontCreateBuiltin();
    uint32_t size[2];
    GrFontGetSize(builtin, size);
    EXPECT_EQ(18u, size[0]);
    EXPECT_EQ(21u, size[1]);
    CIGrFont* f = IGrFontFromHandle(builtin);
    ASSERT_EQ(1u, f->m_ranges.size());
    EXPECT_EQ((uint32_t)GR_FONT_RANGE_IN_MEMORY, f->m_ranges[0].state);
    EXPECT_EQ(33u, f->m_ranges[0].first);
    EXPECT_EQ(127u, f->m_ranges[0].termChar);
    uint32_t chars;
    float    ii, ww, space;
    GrFontMeasureText(builtin, L"ii", 2, 1000, 21, 0, &chars, &ii);
    GrFontMeasureText(builtin, L"WW", 2, 1000, 21, 0, &chars, &ww);
    GrFontMeasureText(builtin, L" ", 1, 1000, 21, 0, &chars, &space);
    EXPECT_LT(ii, ww) << "letters are set by their shapes";
    EXPECT_FLOAT_EQ(6, space);
    IGrFontSetClock(0);
    GrFontPurgeUnused();
    EXPECT_EQ((uint32_t)GR_FONT_RANGE_IN_MEMORY, f->m_ranges[0].state) << "never purged";
    HandleClose(builtin);
}

// The coverage of a line wider than one band: every band lands where it
// belongs, so a run of one letter repeats exactly across the seams.
TEST_F(GrFontTest, RasterisedLineRepeatsAcrossItsBands) {
    auto draw = [&](const std::wstring& text, uint32_t dims[2]) {
        // Without a buffer the call only reports the dimensions, which are needed to size the
        // buffer for the second call.
        GrFontRasterize(font, text.c_str(), (uint32_t)text.size(), 0, dims, nullptr);
        std::vector<uint8_t> coverage((size_t)dims[0] * dims[1]);
        GrFontRasterize(font, text.c_str(), (uint32_t)text.size(), 0, dims, coverage.data());
        return coverage;
    };
    uint32_t one[2], two[2], line[2];
    draw(L"a", one);
    draw(L"aa", two);
    std::vector<uint8_t> coverage = draw(std::wstring(120, L'a'), line);
    // The difference of the two widths is the step from one letter to the next, spacing included;
    // whatever a line adds once cancels out.
    const uint32_t period = two[0] - one[0];
    ASSERT_GT(period, 0u);
    ASSERT_GT(line[0], 2 * 256u) << "three bands at least";
    EXPECT_EQ(24u, line[1]);
    uint32_t inked = 0;
    for (uint32_t y = 0; y < line[1]; ++y) {
        // Each pixel is compared with the one a period to its right, so the last period of columns
        // has no partner and ends the loop. A band drawn at a wrong offset breaks the match at its
        // seam.
        for (uint32_t x = 0; x + period < line[0]; ++x) {
            ASSERT_EQ(coverage[(size_t)y * line[0] + x], coverage[(size_t)y * line[0] + x + period]) << x << ", " << y;
            inked += coverage[(size_t)y * line[0] + x] != 0;
        }
    }
    // An empty image would repeat perfectly too, so some pixels must be covered.
    EXPECT_GT(inked, 0u);
}
