// Frame fonts, text styles, text layout on the stand-in's fixed-width font
// (the built-in font: 10 units a character, 14 high) and decodes for frames.
#include "FrameInputSupport.h"

#include "base/rtl/Array.h"

namespace {

// Font definitions and text styles outlive a single test, so both tables are emptied before and
// after each one. A test therefore starts with nothing defined, and the next fixture finds nothing
// left over.
class FrameTextTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        FrameFontUndefineAll();
        FrameTextUndefineStyles();
    }
    void TearDown() override {
        // The tables are emptied first, while the frame system that FrameTest::TearDown takes down
        // is still up.
        FrameFontUndefineAll();
        FrameTextUndefineStyles();
        FrameTest::TearDown();
    }
};

// What one call of Lay gives back. bounds is x0, y0, x1, y1 with y up, and chars counts the
// characters consumed, including line feeds and blanks that are not drawn.
struct Layout {
    TArray<FrameTextLine> lines;
    float                 bounds[4] = {};
    uint32_t              chars     = 0;
};

// Lays text out in rect with bounds, chars and line data (and a pen when given).
Layout Lay(const wchar_t* text, const float rect[4], uint32_t flags = 0, float* pen = nullptr) {
    Layout          out;
    // The parameter block holds pointers into out, so the layout writes its results straight
    // there. The flag bits say which of the pointers are to be used, which is why the pen's bit is
    // added only when a pen was given.
    FrameTextParams params = {FRAME_TEXT_PARAM_BOUNDS | FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_LINE_DATA,
                              out.bounds, &out.chars, &out.lines, pen};
    if (pen)
        params.flags |= FRAME_TEXT_PARAM_PEN;
    uint32_t style = 0;
    FrameTextLayout(&style, text, -1, rect, flags, FRAME_TEXT_STYLE_DEFAULT, 0, 0, &params, nullptr);
    return out;
}

// The drawn text of every line.
std::vector<std::wstring> Texts(const Layout& layout) {
    std::vector<std::wstring> texts;
    // drawn is a count, not an end pointer. It leaves out the blanks or line feed that ended the
    // line, which only consumed includes.
    for (const FrameTextLine& line : layout.lines)
        texts.push_back(std::wstring(line.text, line.drawn));
    return texts;
}

// Room for 20 characters of 10 units across. Lines are 14 high with 2 between them, so each starts
// 16 below the one before.
const float AREA[4] = {0, 0, 200, 100};

}  // namespace

// --- Fonts ---------------------------------------------------------------------------------

TEST_F(FrameTextTest, FontsFallBackToTheNearestDefinitionAndShareItsFont) {
    const wchar_t*       files[2]  = {L"latin.fnt", nullptr};
    const FrameFontRange ranges[2] = {{0x21, 0x7F}, {0xA1, 0xFF}};
    // Number 0 gets a font with two character ranges and number 2 one with none, leaving number 1
    // as a gap. The cases below ask for both numbers, for the gap and for a number past the end.
    FrameFontDefine(0, 0, 0, 0x8, {9, 12}, 2, files, ranges);
    FrameFontDefine(0, 0, 2, 0x40, {11, 20}, 0, nullptr, nullptr);

    struct Case {
        uint32_t number;
        float    height;
        uint32_t flags;
        uint32_t sameAs;  // the number whose graphics font it shares
    } cases[] = {
        {0, 12, 0x8, 0},
        {1, 12, 0x8, 0},   // undefined slot: the nearest lower definition
        {2, 20, 0x40, 2},  // built-in font of the definition's height
        {7, 20, 0x40, 2},  // past the row: the last definition
    };
    for (const Case& c : cases) {
        HGrFont  font, shared;
        float    height;
        uint32_t flags;
        FrameFontGet(c.number, &font, &height, &flags);
        // Each FrameFontGet hands out a handle that the caller must close, even when two numbers
        // share one font. The comparison is therefore made on the objects behind the handles.
        FrameFontGet(c.sameAs, &shared, nullptr, nullptr);
        EXPECT_EQ(c.height, height) << c.number;
        EXPECT_EQ(c.flags, flags) << c.number;
        EXPECT_EQ(GrTestObjectOf(shared), GrTestObjectOf(font)) << c.number;
        HandleClose(font);
        HandleClose(shared);
    }
    HGrFont font;
    FrameFontGet(0, &font, nullptr, nullptr);
    // 0x21 to 0x7F is 33 to 127. The second range has a null file and must not show up in the
    // list.
    EXPECT_EQ((std::vector<std::wstring>{L"33-127:latin.fnt"}), GrTestObjectOf(font)->rangeFiles)
        << "a range without a file is not given to the font";
    EXPECT_EQ(9u, GrTestObjectOf(font)->cell[0]);
    HandleClose(font);
}

TEST_F(FrameTextTest, FontSetsAndStepsFallBackAndChangesEmptyTheCache) {
    FrameFontDefine(0, 0, 0, 0, {10, 12}, 0, nullptr, nullptr);
    FrameFontDefine(0, 1, 0, 0, {10, 18}, 0, nullptr, nullptr);
    FrameFontDefine(1, 0, 0, 0, {10, 16}, 0, nullptr, nullptr);

    // The scale compares the height of font number 0 with that of set 0, step 0, which is 12: 18 /
    // 12 = 1.5 and 16 / 12 for set 1. Steps below 0 take off a tenth each, so -3 gives 0.7, while
    // the reported height stays 12.
    struct Case {
        uint32_t set;
        int32_t  step;
        float    height;
        float    scale;
    } cases[] = {
        {0, 0, 12, 1},     {0, 1, 18, 1.5f},  {0, 5, 18, 1.5f},  // steps above: the highest
        {0, -1, 12, 0.9f}, {0, -3, 12, 0.7f},                   // below: step 0, scaled
        {1, 0, 16, 16.0f / 12}, {1, 1, 16, 16.0f / 12},         // set 1 has step 0 only
        {4, 1, 18, 1.5f},                                       // an undefined set: set 0
    };
    for (const Case& c : cases) {
        FrameFontSetSet(c.set);
        FrameFontSetScale(c.step);
        float height;
        // Number 3 is defined nowhere, so every row also goes through the fallback to number 0 of
        // the chosen set and step.
        FrameFontGet(3, nullptr, &height, nullptr);
        EXPECT_EQ(c.height, height) << c.set << "/" << c.step;
        EXPECT_FLOAT_EQ(c.scale, FrameGetFontScale()) << c.set << "/" << c.step;
    }

    // The last case leaves set 4 and step 1 selected. Going back to set 0, step 0 first makes the
    // later switch to set 1 a real change of font.
    FrameFontSetSet(0);
    FrameFontSetScale(0);
    HGrFont font;
    FrameFontGet(0, &font, nullptr, nullptr);
    // The serial is kept instead of the pointer, because the object is expected to be gone when it
    // is looked up. The test's own handle must be closed too, or it would keep the font alive
    // after the cache lets go.
    uint32_t before = GrTestObjectOf(font)->serial;
    HandleClose(font);
    FrameFontSetSet(1);
    EXPECT_EQ(nullptr, GrTestFindObject(before)) << "a set change closes the cached fonts";
}

TEST_F(FrameTextTest, WithoutDefinitionsEveryFontIsTheBuiltInOneOfHeight14) {
    for (uint32_t n : {0u, 3u}) {
        float    height;
        // Starts at a value other than 0, so the check below fails if the call leaves flags
        // unwritten.
        uint32_t flags = 99;
        FrameFontGet(n, nullptr, &height, &flags);
        EXPECT_EQ(14, height);
        EXPECT_EQ(0u, flags);
    }
    EXPECT_EQ(1, FrameGetFontScale());
    s_interfaceScale = 2;
    float height;
    FrameFontGet(0, nullptr, &height, nullptr);
    EXPECT_EQ(28, height) << "heights are in interface units";
}

TEST_F(FrameTextTest, AStepWithoutItsOwnFont0KeepsTheBaseScale) {
    FrameFontDefine(0, 0, 0, 0, {10, 12}, 0, nullptr, nullptr);
    // Step 1 defines number 1 only. With no number 0 of its own there is no height to set against
    // the base's 12, so the scale stays 1 and does not become 18 / 12.
    FrameFontDefine(0, 1, 1, 0, {10, 18}, 0, nullptr, nullptr);
    FrameFontSetScale(1);
    EXPECT_EQ(1, FrameGetFontScale()) << "a scale of 0 would leave the screen without a size";
}

// --- Styles ----------------------------------------------------------------------------------

TEST_F(FrameTextTest, StylesFallBackAndTagsMatchWithoutCase) {
    EXPECT_EQ(0xFFFFFFFFu, FrameGetTextStyleData(5)->color) << "no style: opaque white";
    FrameDefineTextStyle(0, 1, 0, 0xFF102030, L"Body");
    // Index 1 stays undefined between the two styles. Unlike a font number, it does not take the
    // next lower definition: it gives opaque white, not the colour of style 0. Only an index past
    // the end falls back to a defined style, the last.
    FrameDefineTextStyle(2, 3, 0x8, 0x80FFFFFF, L"Title");
    EXPECT_EQ(3u, FrameGetTextStyleData(9)->font) << "past the end: the last style";
    EXPECT_EQ(0xFFFFFFFFu, FrameGetTextStyleData(1)->color) << "an undefined slot below";
    EXPECT_EQ(2, FrameFindTextStyleTag(L"tITLE"));
    EXPECT_EQ(0, FrameFindTextStyleTag(L"body"));
    EXPECT_EQ(-1, FrameFindTextStyleTag(L"none"));
}

// --- Layout ----------------------------------------------------------------------------------

TEST_F(FrameTextTest, AnAreaOf100HoldsSixLinesOfHeight14) {
    // Lines start at 86, 70, 54, 38, 22 and 6; a seventh would start at -10, below the area. The
    // six lines made consume a letter and a line feed each, hence 12 characters.
    Layout out = Lay(L"a\nb\nc\nd\ne\nf\ng\nh", AREA);
    ASSERT_EQ(6u, out.lines.Count());
    EXPECT_EQ(12u, out.chars);
    EXPECT_EQ(86, out.lines[0].y0) << "the first line against the top";
    EXPECT_EQ(6, out.lines[5].y0);
    EXPECT_EQ(0, out.bounds[0]);
    EXPECT_EQ(6, out.bounds[1]);
    EXPECT_EQ(10, out.bounds[2]);
    EXPECT_EQ(100, out.bounds[3]);
}

TEST_F(FrameTextTest, AHugeAreaCostsOnlyTheLinesMade) {
    // 262144 lines of capacity: a record per line of capacity would not fit
    // on a thread's stack.
    const float  tall[4] = {0, -4194303, 200, 0};
    std::wstring text;
    for (int i = 0; i < 3000; ++i)
        text += L"a\n";
    Layout out = Lay(text.c_str(), tall);
    EXPECT_EQ(3000u, out.lines.Count());
    EXPECT_EQ(6000u, out.chars);
    // The text still has 3000 lines, so a count of 1000 shows that the capacity ended the layout
    // and not the text.
    const float taller[4] = {0, -5000000, 200, 0};
    EXPECT_EQ(1000u, Lay(text.c_str(), taller).lines.Count()) << "past 4194303 the capacity is 1000";
}

TEST_F(FrameTextTest, VerticalAndHorizontalAlignment) {
    // Three lines take 3 x 14 + 2 x 2 = 46 of the 100 units, leaving 54. Centring moves the block
    // down by half of that, from 86 to 59, and the bottom by all of it, to 32. Across, "abc" is 30
    // wide, so right is 200 - 30 = 170 and centre 85. Where two flags of one direction are set,
    // bottom and right win.
    struct Case {
        uint32_t flags;
        float    firstY;
        float    firstX;  // of the 3-character line "abc"
    } cases[] = {
        {0, 86, 0},
        {FRAME_TEXT_BOTTOM, 32, 0},  // y0 + 2 x (14 + 2)
        {FRAME_TEXT_VCENTER, 59, 0},
        {FRAME_TEXT_BOTTOM | FRAME_TEXT_VCENTER, 32, 0},
        {FRAME_TEXT_RIGHT, 86, 170},
        {FRAME_TEXT_HCENTER, 86, 85},
        {FRAME_TEXT_HCENTER | FRAME_TEXT_RIGHT, 86, 170},
    };
    for (const Case& c : cases) {
        Layout out = Lay(L"abc\nd\ne", AREA, c.flags);
        ASSERT_EQ(3u, out.lines.Count());
        EXPECT_EQ(c.firstY, out.lines[0].y0) << c.flags;
        EXPECT_EQ(c.firstY - 32, out.lines[2].y0) << c.flags;
        EXPECT_EQ(c.firstX, out.lines[0].x0) << c.flags;
        EXPECT_EQ(c.firstX + 30, out.lines[0].x1) << c.flags;
    }
}

TEST_F(FrameTextTest, LinesBreakAtBlanksAndLineFeedsAndCutLongWords) {
    // Five characters wide. In each case the consumed counts add up to the length of the text, so
    // no character is lost between lines even when it is not drawn.
    const float narrow[4] = {0, 0, 50, 100};
    struct Case {
        const wchar_t*            text;
        std::vector<std::wstring> lines;
        std::vector<uint32_t>     consumed;
    } cases[] = {
        {L"abc def", {L"abc", L"def"}, {4, 3}},           // one blank consumed
        {L"ab\ncd", {L"ab", L"cd"}, {3, 2}},              // the LF ends the line, not drawn
        {L"abcdefgh", {L"abcde", L"fgh"}, {5, 3}},        // cut where it stops fitting
        {L"ab   cdefg", {L"ab", L"cdefg"}, {5, 5}},       // blanks before the break not drawn
        {L"abcde", {L"abcde"}, {5}},                      // fits exactly
        {L"\nab", {L"", L"ab"}, {1, 2}},
    };
    for (const Case& c : cases) {
        Layout out = Lay(c.text, narrow);
        EXPECT_EQ(c.lines, Texts(out)) << std::string(c.text, c.text + wcslen(c.text));
        std::vector<uint32_t> consumed;
        for (const FrameTextLine& line : out.lines)
            consumed.push_back(line.consumed);
        EXPECT_EQ(c.consumed, consumed);
    }
}

TEST_F(FrameTextTest, SingleLineReportsTheCharactersThatFit) {
    const float narrow[4] = {0, 0, 50, 100};
    // With wrapping, the line would end at the blank after "abc". A single line is cut at the
    // width instead, in the middle of a word, and chars tells the caller where the rest begins.
    Layout      out       = Lay(L"abc defgh ij", narrow, FRAME_TEXT_SINGLE_LINE);
    EXPECT_EQ((std::vector<std::wstring>{L"abc d"}), Texts(out));
    EXPECT_EQ(5u, out.chars);
}

TEST_F(FrameTextTest, AnEmptyAreaMakesOneEmptyLineAndBoundsStayInverted) {
    const float empty[4] = {10, 10, 10, 10};
    Layout      out      = Lay(L"abc", empty);
    ASSERT_EQ(1u, out.lines.Count());
    EXPECT_EQ(0u, out.lines[0].drawn);
    const float inverted[4] = {10, 10, 0, 0};
    Layout      nothing     = Lay(L"", inverted);
    EXPECT_EQ(0u, nothing.lines.Count());
    // The bounds come out as the area's corners swapped (x1, y1, x0, y0). With no line to widen
    // them they stay that way, so a caller cannot take them for the extent of drawn text.
    EXPECT_EQ((std::vector<float>{0, 0, 10, 10}),
              std::vector<float>(nothing.bounds, nothing.bounds + 4));
}

TEST_F(FrameTextTest, APenContinuesOnTheSameLineAndMovesIndentedWordsWhole) {
    // The pen is read and written: x is the offset into the line, y the offset down from the first
    // line. Passing the same pen again makes the next text go on where the last one ended.
    float  pen[2] = {0, 0};
    Layout first  = Lay(L"abc", AREA, 0, pen);
    EXPECT_EQ(30, pen[0]);
    Layout second = Lay(L"de", AREA, 0, pen);
    ASSERT_EQ(1u, second.lines.Count());
    EXPECT_EQ(30, second.lines[0].x0) << "the second starts at the first one's end";
    EXPECT_EQ(50, pen[0]);
    EXPECT_EQ(0, second.bounds[0]) << "the bounds start at the pen's line start";

    const float narrow[4] = {0, 0, 50, 100};
    // Only 30 units are left after the indent, too few for the word. It moves down whole, leaving
    // an empty first line, and is cut only there, because a full line of 50 cannot hold its 80
    // units either. The pen ends after "fgh", at 30.
    float       indent[2] = {20, 0};
    Layout      moved     = Lay(L"abcdefgh", narrow, 0, indent);
    EXPECT_EQ((std::vector<std::wstring>{L"", L"abcde", L"fgh"}), Texts(moved));
    EXPECT_EQ(-32, indent[1]) << "two more lines";
    EXPECT_EQ(30, indent[0]);
}

TEST_F(FrameTextTest, BreaksFollowTheTablesAndIdeographs) {
    static const uint16_t noBreakBefore[] = {
        0x0021, 0x0022, 0x0025, 0x0027, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D,
        0x00B0, 0x00B7, 0x2013, 0x2014, 0x2019, 0x201D, 0x2022, 0x2025, 0x2026, 0x2027, 0x2032, 0x2033,
        0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x301E, 0x3041, 0x3043, 0x3045,
        0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
        0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30FB, 0x30FC, 0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E,
        0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF64, 0xFF70, 0xFF9E, 0xFF9F, 0xFFE0,
    };
    static const uint16_t noBreakAfter[] = {
        0x0028, 0x005B, 0x005C, 0x007B, 0x00A5, 0x2018, 0x2019, 0x201C, 0x2035, 0x3008, 0x300A, 0x300C,
        0x300E, 0x3010, 0x3014, 0x301D, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFFE1, 0xFFE5, 0xFFE6,
    };
    const wchar_t I = 0x4E00;  // an ideograph
    const float   two[4] = {0, 0, 20, 100}, three[4] = {0, 0, 30, 100};
    // Between two ideographs a line may break anywhere.
    EXPECT_EQ(2u, Lay(std::wstring{I, I, 0x4E01}.c_str(), two).lines[0].drawn);
    // Two characters fit, so the line would normally end right before c. As c may not begin a
    // line, the break moves back by one ideograph and a single character is drawn.
    for (uint16_t c : noBreakBefore) {
        Layout out = Lay(std::wstring{I, I, (wchar_t)c}.c_str(), two);
        EXPECT_EQ(1u, out.lines[0].drawn) << std::hex << c << ": no break before it";
    }
    // Here three characters fit and the line would end right after c. The check asks only for
    // fewer than 3, because U+2019 is in both tables: a break before it is barred as well, so the
    // line gets shorter than 2.
    for (uint16_t c : noBreakAfter) {
        Layout out = Lay(std::wstring{I, I, (wchar_t)c, I}.c_str(), three);
        EXPECT_LT(out.lines[0].drawn, 3u) << std::hex << c << ": no break after it";
    }
    // Latin words never break inside.
    EXPECT_EQ((std::vector<std::wstring>{L"ab", L"c."}), Texts(Lay(L"ab c.", two)));
}

TEST_F(FrameTextTest, LineModelsCarryTheStyleColourAndOneExclusiveFontFlag) {
    TArray<HGrModel> models;
    uint32_t         style = 0;
    FrameTextLayout(&style, L"ab\ncd", -1, AREA, 0, FRAME_TEXT_STYLE_DEFAULT, 0, 0, nullptr, &models);
    ASSERT_EQ(2u, models.Count());
    const GrTestObject* line = GrTestObjectOf(models[1]);
    EXPECT_EQ(L"cd", line->text);
    EXPECT_EQ(0xFFFFFFFFu, line->color) << "no style: font 0 in opaque white";
    EXPECT_EQ(70, line->pos[1]);
    EXPECT_EQ(14, line->textHeight);

    FrameDefineTextStyle(0, 0, 0x10 | 0x40, 0xFF00FF00, nullptr);
    // Models are appended, so the array grows from 2 to 3. The colour passed here replaces the
    // style's green, whereas the 0 passed above left the style's colour in force. The call's flags
    // join the style's: of 0x8, 0x10 and 0x40 only one survives, while 0x2 is kept beside it.
    FrameTextLayout(&style, L"x", 1, AREA, 0, 0, 0x8 | 0x2, 0x80FFFFFF, nullptr, &models);
    ASSERT_EQ(3u, models.Count());
    EXPECT_EQ(0x8u | 0x2, GrTestObjectOf(models[2])->fontFlags) << "0x8 wins over 0x40 and 0x10";
    EXPECT_EQ(0x80FFFFFFu, GrTestObjectOf(models[2])->color);
    // The models in the array belong to the caller, who has to close each handle.
    for (HGrModel model : models)
        HandleClose(model);
}

// --- Decodes ---------------------------------------------------------------------------------

TEST_F(FrameTextTest, DecodesArriveOncePerFrameAndKey) {
    uint32_t                  frame = TestCreate(0, "f");
    std::vector<std::wstring> got;
    // The action holds got by reference and runs whenever an answer arrives. The frame is
    // destroyed at the end of the test, before got goes out of scope.
    TestOn("f", FRAME_MSG_TEXT_READY, [&got](const FrameMsgHdr*, void* param, void*) {
        const FrameTextReadyMsg* msg = (const FrameTextReadyMsg*)param;
        got.push_back(std::to_wstring(msg->key) + L":" + msg->text);
        return 0u;
    });
    const wchar_t one[] = {0x101, 0}, two[] = {0x102, 0}, three[] = {0x103, 0};

    DecodeSetMode(DECODE_IN_CALL);
    FrameTextDecode(frame, one, 7);
    EXPECT_EQ((std::vector<std::wstring>{L"7:text 1"}), got) << "answered inside the call";

    got.clear();
    // From here answers wait for DecodePump, so requests can pile up and replace each other. Key 1
    // is asked twice and key 2 once, which leaves two pending, and only the later text of key 1
    // arrives.
    DecodeSetMode(DECODE_AT_PUMP);
    FrameTextDecode(frame, one, 1);
    FrameTextDecode(frame, two, 1);
    FrameTextDecode(frame, three, 2);
    EXPECT_EQ(2, DecodePending()) << "the older request of key 1 is cancelled";
    DecodePump();
    EXPECT_EQ((std::vector<std::wstring>{L"1:text 2", L"2:text 3"}), got);

    // Key 1 can be used again once its answer has been delivered. This request is left unanswered
    // on purpose, so that destroying the frame has something to cancel.
    FrameTextDecode(frame, one, 1);
    FrameDestroy(frame);
    EXPECT_EQ(0, DecodePending()) << "a destroyed frame's requests are cancelled";
}
