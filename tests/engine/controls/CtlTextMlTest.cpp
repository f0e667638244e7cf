// The markup walk: tags, parameters, state, breaks, images and floats, the
// log lines of bad markup, and texts that end at an unreadable page.
#include "engine/controls/CtlTextMl.h"
#include "../frame/FrameTestSupport.h"
#include "../gr/GrImageFixtures.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "TestChild.h"

#include <cstdio>
#include <iterator>
#include <random>

using namespace CtlTextMl;

// windows.h names a function FrameRect as well.
typedef struct FrameRect MlRect;

namespace {

// A fixed-width layout: cells of 10 x H, lines of H + 2, as the frame system
// lays out runs. Every run and every flush is recorded as one line.
struct Recorder {
    // Runs and images stand here in the order of the walk. Walk appends the log lines after them,
    // so a comparison shows the order within each kind but not when a message was logged relative
    // to a run.
    std::vector<std::string> lines;
};

// Line breaks become '|' so that each record stays on one line; other characters are cut to a
// char, which suits the plain letters used here.
std::string Narrow(const wchar_t* text, uint32_t count) {
    std::string out;
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(text[i] == '\n' ? '|' : (char)text[i]);
    return out;
}

// %g drops trailing zeros, so whole coordinates read "86" and not "86.000000".
std::string Num(float v) {
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%g", v);
    return buffer;
}

// A font of -1 means that no font tag is open; the 14 equals the default height that Walk hands to
// Markup, and the two must stay equal.
float Height(const MarkupState& state) { return state.font == -1 ? 14.0f : FrameGetTextStyleHeight(state.font); }

// The layout callback. pen is relative to the rectangle's left and top and goes negative
// downwards; count comes in as the characters offered and goes out as those placed. A smaller
// count going out tells the walk that the room has run out, and runBounds is widened by each
// placed cell.
void RecordRun(const MarkupState& state, const MlRect& rect, float pen[2], MlRect* runBounds, uint32_t* count,
               const wchar_t* text, void* control) {
    // Without a font a line is 14 + 2 = 16 high.
    const float cell = 10, line = Height(state) + 2;
    float       x = pen[0], y = pen[1];
    // Taken before the loop moves x and y, so the record shows where the run starts.
    std::string where = "(" + Num(rect.left + x) + "," + Num(rect.top + y) + ")";
    uint32_t    placed = 0;
    for (; placed < *count; ++placed) {
        if (text[placed] == '\n') {
            // A line break that ends the run counts as placed but does not move the pen; the walk
            // itself starts the next line.
            if (placed + 1 < *count) {
                x = 0;
                y -= line;
            }
            continue;
        }
        float nx = x, ny = y;
        // In a box of 100 the tenth cell ends at 100 and still fits; the eleventh wraps.
        if (rect.left + x + cell > rect.right) {
            // Already at the start of a line: the box is narrower than a cell, and wrapping would
            // not help.
            if (x == 0)
                break;
            // The wrapped position is kept apart until the height check has passed, so a run that
            // stops leaves the pen behind its last placed cell.
            nx = 0;
            ny -= line;
        }
        // The whole line must fit. The small tolerance keeps rounding from rejecting a line that
        // ends on the bottom edge.
        if (rect.top + ny - line < rect.bottom - 0.001f)
            break;
        x = nx;
        y = ny;
        MlRect cellRect = {rect.left + x, rect.top + y - line, rect.left + x + cell, rect.top + y};
        // Left beyond right marks bounds that are still empty; they start from the first cell,
        // since the minimum and maximum below would otherwise keep the marker's values.
        if (runBounds->left > runBounds->right)
            *runBounds = cellRect;
        runBounds->left   = std::min(runBounds->left, cellRect.left);
        runBounds->bottom = std::min(runBounds->bottom, cellRect.bottom);
        runBounds->right  = std::max(runBounds->right, cellRect.right);
        runBounds->top    = std::max(runBounds->top, cellRect.top);
        x += cell;
    }
    // Handed back so that the next run continues on the same line.
    pen[0] = x;
    pen[1] = y;
    *count = placed;
    char extra[96];
    snprintf(extra, sizeof(extra), " c=%08x f=%x", state.textColor, state.format);
    // Colour and format are part of each record; font, indent and anchor are added only when set,
    // which keeps the expected strings short.
    std::string line_ = "run '" + Narrow(text, placed) + "' " + where + extra;
    if (state.font != -1)
        line_ += " font=" + std::to_string(state.font);
    if (state.indent)
        line_ += " indent=" + std::to_string(state.indent);
    if (state.anchorActive) {
        snprintf(extra, sizeof(extra), " a=%d link=%08x hover=%08x", state.anchorId, state.linkColor,
                 state.linkHoverColor);
        line_ += extra;
        if (state.anchorText[0])
            line_ += " text=" + Narrow(state.anchorText, StrLen(state.anchorText));
    }
    ((Recorder*)control)->lines.push_back(line_);
}

// Writes the lower left corner, the placed size, the art size and the part of the art shown. The
// line starts with the material's name, which the tests take from m_image.
void RecordFlush(const MarkupState&, HGrMaterial material, FramePoint position, FrameSize size, const float art[2],
                 const float viewPos[2], const float viewSize[2], void* control) {
    std::string line = "img " + GrTestObjectOf(material)->name + " at (" + Num(position.x) + "," + Num(position.y) +
                       ") size (" + Num(size.width) + "," + Num(size.height) + ") art (" + Num(art[0]) + "," +
                       Num(art[1]) + ") view (" + Num(viewPos[0]) + "," + Num(viewPos[1]) + "," + Num(viewSize[0]) +
                       "," + Num(viewSize[1]) + ")";
    ((Recorder*)control)->lines.push_back(line);
}

MarkupState Initial() {
    // The zeros matter: a text colour of 0 is what an expected c=00000000 stands for, and the
    // format and indent start at 0 too.
    MarkupState state    = {};
    state.linkColor      = 0xff64beeb;
    // Kept apart from the text format, so the runs inside a link in these tests still record f=0.
    state.linkFormat     = 0x100;
    state.linkHoverColor = 0xff78d2ff;
    state.font           = -1;
    return state;
}

// Opens a log queue for the complaints about bad markup and makes one small image; Walk then runs
// a text and returns the records and the log as one list.
class CtlTextMlTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Opened before a test walks any text, so that its messages are caught here.
        m_log = LogQueueOpen(0);
        uint32_t color = 0xff808080;
        HGrTexture texture = GrTextureCreateColorEx(&color, 0);
        uint32_t   op = 0, flags = 0;
        m_image = GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, 0, 0);
        // The material goes on being used after this, so it does not depend on the handle closed
        // here.
        HandleClose(texture);
    }
    void TearDown() override {
        HandleCloseSafe(m_image);
        LogQueueClose(m_log);
        FrameTest::TearDown();
    }
    // Lays text out in {0, 0, 100, 100}; the runs and images, then the log lines.
    std::vector<std::string> Walk(const wchar_t* text, MlRect* bounds = nullptr, uint32_t imageCount = 1,
                                  MlRect rect = {0, 0, 100, 100}) {
        Recorder    recorder;
        MarkupState initial = Initial();
        // bounds may be null. The image count is passed separately, so 0 stands for a text without
        // images although the pointer is set.
        Markup(initial, 14, rect, bounds, text, &m_image, imageCount, RecordFlush, RecordRun, &recorder);
        uint32_t severity;
        // Reads the queue until it is empty, so no message is carried over into the next walk of
        // the same test.
        while (const wchar_t* line = LogQueueRead(m_log, &severity))
            recorder.lines.push_back("log " + Narrow(line, StrLen(line)));
        return recorder.lines;
    }
    LogQueue*   m_log = nullptr;
    HGrMaterial m_image = nullptr;
};

typedef std::vector<std::string> Expect;

// Each row gives a text with its complete record. A bad parameter is logged and the tag carries on
// without it: an image whose size cannot be read logs the bad coordinate, then the invalid
// parameter, and then the missing size.
TEST_F(CtlTextMlTest, TagsParametersAndValuesAsRecorded) {
    std::string img = "img " + GrTestObjectOf(m_image)->name;
    // The box is 100 high, so <br> leads to 100 - 14 = 86, <brx> to 100 - 21 = 79 and <p> to 100 -
    // 28 = 72. An image of height 8 on the first line is placed at 100 - 8 = 92. A bad value in
    // <c> still gives ffffffff, while a bad link colour leaves the default in place.
    struct Case {
        const wchar_t* text;
        Expect         expect;
    } cases[] = {
        // Breaks: <br> (any case) drops H, <brx> 1.5 H snapped, <p> 2 H.
        {L"a<BR>b", {"run 'a' (0,100) c=00000000 f=0", "run 'b' (0,86) c=00000000 f=0"}},
        {L"a<brx>b", {"run 'a' (0,100) c=00000000 f=0", "run 'b' (0,79) c=00000000 f=0"}},
        {L"a<p>b", {"run 'a' (0,100) c=00000000 f=0", "run 'b' (0,72) c=00000000 f=0"}},
        // <bold> is <b> with the parameter "old".
        {L"<bold>x</b>y",
         {"run 'x' (0,100) c=00000000 f=1", "run 'y' (10,100) c=00000000 f=0",
          "log CtlTextMl::ConvertParamSeries() ERROR: Invalid parameter name detected. Context: \"<bold>"}},
        // Closing a tag below the top keeps the ones above it.
        {L"<b><u><c=#00FF00>x</u>y</c>z</b>w",
         {"run 'x' (0,100) c=ff00ff00 f=101", "run 'y' (10,100) c=ff00ff00 f=1", "run 'z' (20,100) c=00000000 f=1",
          "run 'w' (30,100) c=00000000 f=0"}},
        {L"<c=@Warning>w</c><c=#00FF00>g<u><s>h",
         {"run 'w' (0,100) c=ffed0002 f=0", "run 'g' (10,100) c=ff00ff00 f=0", "run 'h' (20,100) c=ff00ff00 f=180"}},
        {L"<a=5 color=#646464>go</a>",
         {"run 'go' (0,100) c=00000000 f=0 a=5 link=ff646464 hover=ff828282"}},
        // text= runs to the '>'.
        {L"<a hoverColor=0x10203040 color=#f0e6c8 text=Shop now>s",
         {"run 's' (0,100) c=00000000 f=0 a=-1 link=fff0e6c8 hover=10203040 text=Shop now"}},
        {L"<quote=3><b>c", {"run '<b>' (0,100) c=00000000 f=0", "run 'c' (30,100) c=00000000 f=0"}},
        {L"<quote=40>ab<c", {"run 'ab<c' (0,100) c=00000000 f=0"}},
        {L"<quote>a<b>", {"run 'a<b>' (0,100) c=00000000 f=0"}},
        {L"<a=1></b></a>x", {"run 'x' (0,100) c=00000000 f=0"}},
        {L"<img=1 size=(2,2)>",
         {"log CtlTextMl::MarkupTagImage() ERROR: The image index of an image tag is 1, but only 1 image filenames "
          "have been specified (max image index = 0). Context: \"<img=1 size=(2,2)>"}},
        {L"<img=0 consumeV=1,000 size=(8,8)>",
         {img + " at (0,92) size (8,8) art (8,8) view (0,0,8,8)",
          "log CtlTextMl::ConvertParamUnsigned() WARNING: An unexpected digit separator was found inside of text "
          "for an unsigned integer. If this is because of a numerical substitution being made during text "
          "decoding, please use \"[nosep]\" to remove these digit serperators. Context: \"<img=0 consumeV=1,000 "
          "size=(8,8)>",
          "log CtlTextMl::ConvertParamSeries() ERROR: Invalid parameter name detected. Context: \"<img=0 "
          "consumeV=1,000 size=(8,8)>"}},
        // Unknown tags, '%' in a context, values past their limits.
        {L"<zz%s%n>y",
         {"run 'y' (0,100) c=00000000 f=0",
          "log CtlTextMl::Markup() ERROR: Invalid tag name detected. Context: \"<zz%s%n>"}},
        {L"<c=4294967296>x",
         {"run 'x' (0,100) c=ffffffff f=0",
          "log CtlTextMl::ConvertParamSeries() ERROR: Invalid unsigned integer detected. Context: "
          "\"<c=4294967296>"}},
        {L"<c=4294967295>x", {"run 'x' (0,100) c=ffffffff f=0"}},
        {L"<c=#12g456>x",
         {"run 'x' (0,100) c=ffffffff f=0",
          "log CtlTextMl::ConvertParamUnsigned() ERROR: A non-hex character was found in some text that should be "
          "a set of six hex digits. Both upper and lower case letters are accepted. Example of a correct number: "
          "\"#32F00d\". Context: \"<c=#12g456>",
          "log CtlTextMl::ConvertParamSeries() ERROR: Invalid unsigned integer detected. Context: \"<c=#12g456>"}},
        {L"<a color=@Nowhere>x",
         {"run 'x' (0,100) c=00000000 f=0 a=-1 link=ff64beeb hover=ff78d2ff",
          "log CtlTextMl::ConvertParamSeries() ERROR: Invalid color detected. Context: \"<a color=@Nowhere>"}},
        {L"<a=1 =2>x",
         {"run 'x' (0,100) c=00000000 f=0 a=1 link=ff64beeb hover=ff78d2ff",
          "log CtlTextMl::ConvertParamSeries() WARNING: Redundant tag parameter found and ignored. Full Context: "
          "\"<a=1 =2>",
          "log CtlTextMl::ConvertParamSeries() ERROR: Invalid parameter name detected. Context: \"<a=1 =2>"}},
        {L"<img=0 halign=middle size=(4,4)>",
         {img + " at (0,96) size (4,4) art (4,4) view (0,0,4,4)",
          "log CtlTextMl::ConvertParamSeries() ERROR: Unknown alignment name detected. Context: \"<img=0 "
          "halign=middle size=(4,4)>"}},
        // Coordinates.
        {L"<img=0 size=4,4)>",
         {"log CtlTextMl::ConvertParamCoordinateFloat() ERROR: Coordinates must begin with a left parenthesis. "
          "Example: \"(200, 100)\" Context: \"<img=0 size=4,4)>",
          "log CtlTextMl::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"<img=0 "
          "size=4,4)>",
          "log CtlTextMl::MarkupTagImage() ERROR: The placement size of an image tag must be specified. Example: "
          "\"size=(32,32)\" Context: \"<img=0 size=4,4)>"}},
        {L"<img=0 size=(3 4)>",
         {"log CtlTextMl::ConvertParamCoordinateFloat() ERROR: A dimension delimeter was expected, but could not be "
          "found. Context: \"<img=0 size=(3 4)>",
          "log CtlTextMl::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"<img=0 "
          "size=(3 4)>",
          "log CtlTextMl::MarkupTagImage() ERROR: The placement size of an image tag must be specified. Example: "
          "\"size=(32,32)\" Context: \"<img=0 size=(3 4)>"}},
        {L"<img=0 size=(3,x)>",
         {"log CtlTextMl::ConvertParamCoordinateFloat() ERROR: 2 dimensions were expected, but only 1 dimension(s) "
          "could be parsed out. Context: \"<img=0 size=(3,x)>",
          "log CtlTextMl::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"<img=0 "
          "size=(3,x)>",
          "log CtlTextMl::MarkupTagImage() ERROR: The placement size of an image tag must be specified. Example: "
          "\"size=(32,32)\" Context: \"<img=0 size=(3,x)>"}},
        {L"<img=0 size=(3,4 5>",
         {"log CtlTextMl::ConvertParamCoordinateFloat() ERROR: 2 dimensions were expected, but the coordinate's "
          "end was not found after 2 dimensions were parsed out. Context: \"<img=0 size=(3,4 5>",
          "log CtlTextMl::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"<img=0 "
          "size=(3,4 5>",
          "log CtlTextMl::MarkupTagImage() ERROR: The placement size of an image tag must be specified. Example: "
          "\"size=(32,32)\" Context: \"<img=0 size=(3,4 5>"}},
        {L"<img=0 size=(0x10, 8) viewSize=(2,2)>",
         {img + " at (0,92) size (16,8) art (16,8) view (0,0,2,2)",
          "log CtlTextMl::MarkupTagImage() WARNING: It does not make sense to specify a view size without also "
          "specifying the artwork size. Context: \"<img=0 size=(0x10, 8) viewSize=(2,2)>"}},
        {L"<img=0 size=(0,8)>",
         {"log CtlTextMl::MarkupTagImage() ERROR: All size parameters must have dimensions greater than zero. "
          "Context: \"<img=0 size=(0,8)>"}},
        {L"<img size=(1,1)>",
         {"log CtlTextMl::MarkupTagImage() ERROR: Either the image index or file ID of an image tag must be "
          "specified. Examples: \"img=3\" or \"img fileId=1337\". Context: \"<img size=(1,1)>"}},
        // Unclosed tags and parameters end at the terminator.
        {L"x<b", {"run 'x' (0,100) c=00000000 f=0"}},
        {L"x<a text=abc", {"run 'x' (0,100) c=00000000 f=0"}},
        {L"x<", {"run 'x' (0,100) c=00000000 f=0", "log CtlTextMl::Markup() ERROR: Invalid tag name detected. "
                                                   "Context: \"<\"."}},
    };
    // The message adds the text itself, since the records alone would not tell which row failed.
    for (const Case& k : cases)
        EXPECT_EQ(k.expect, Walk(k.text)) << Narrow(k.text, StrLen(k.text));
    // Without image files, index 0 is past the end as well.
    EXPECT_EQ(Expect{"log CtlTextMl::MarkupTagImage() ERROR: The image index of an image tag is 0, but only 0 image "
                     "filenames have been specified (max image index = 0). Context: \"<img=0>"},
              Walk(L"<img=0>", nullptr, 0));
}

// The limits are tried from both sides: 127 characters of link text are accepted and 128 are not.
TEST_F(CtlTextMlTest, OversizedValuesAreInvalidAndContextsAreBounded) {
    std::wstring longText = L"<a text=" + std::wstring(128, L't') + L">x";
    std::vector<std::string> lines = Walk(longText.c_str());
    ASSERT_EQ(2u, lines.size());
    // The tag still opens a link; only the oversized text is left out of it.
    EXPECT_EQ(std::string("run 'x' (0,100) c=00000000 f=0 a=-1 link=ff64beeb hover=ff78d2ff"), lines[0]);
    EXPECT_NE(std::string::npos, lines[1].find("Invalid text param"));
    std::wstring okText = L"<a text=" + std::wstring(127, L't') + L">x";
    lines = Walk(okText.c_str());
    ASSERT_EQ(1u, lines.size());
    // The text arrives whole, not cut short.
    EXPECT_NE(std::string::npos, lines[0].find(" text=" + std::string(127, 't')));

    std::wstring longName = L"<a color=@" + std::wstring(80, L'W') + L">x";
    lines = Walk(longName.c_str());
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[1].find("Invalid color"));
    lines = Walk((L"<a color=@" + std::wstring(79, L'W') + L">x").c_str());
    EXPECT_NE(std::string::npos, lines[1].find("Invalid color"));  // a name of 79 is read, but unknown

    // A tag longer than the context limit is quoted up to the limit.
    std::wstring huge = L"<zz" + std::wstring(5000, L'q') + L">";
    lines = Walk(huge.c_str());
    ASSERT_EQ(1u, lines.size());
    // Far below the 5000 characters of the tag, so the quotation has been cut.
    EXPECT_LT(lines[0].size(), 1100u);
}

// Depth and log lines are both capped, so the cost of a hostile or broken text stays bounded.
TEST_F(CtlTextMlTest, DeepAndRepeatedMarkupIsCappedInDepthAndLogLines) {
    std::wstring deep;
    for (int i = 0; i < 100; ++i)
        deep += L"<indent>";
    deep += L"x";
    // The box is made very wide so that an indent of 2688 still leaves room for the x.
    std::vector<std::string> lines = Walk(deep.c_str(), nullptr, 0, {0, 0, 100000, 100});
    // One run and one message: the 36 tags past the limit are reported together, not one by one.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(std::string("run 'x' (2688,100) c=00000000 f=0 indent=64"), lines[0]);  // 64 x 3 x 14
    EXPECT_NE(std::string::npos, lines[1].find("nested too deeply"));

    std::wstring noisy;
    // Different names, so that the cap is tested and not a merging of equal messages. There is no
    // text between the tags, so the log lines are the whole result.
    for (int i = 0; i < 40; ++i)
        noisy += L"<q" + std::to_wstring(i) + L">";
    lines = Walk(noisy.c_str());
    EXPECT_EQ(MARKUP_MAX_LOGS, lines.size());

    // 100 000 bold tags: the stack stays at 64 and the walk ends.
    std::wstring many;
    for (int i = 0; i < 100000; ++i)
        many += L"<b>";
    many += L"y";
    lines = Walk(many.c_str());
    // Only the first record is compared. Bold opened many times is still f=1.
    EXPECT_EQ(std::string("run 'y' (0,100) c=00000000 f=1"), lines[0]);
}

// Bounds describe the placed text; the room that breaks skip does not count.
TEST_F(CtlTextMlTest, BreaksNeverGrowTheBoundsAndWrappingStopsAtTheBottom) {
    MlRect bounds;
    Walk(L"ab<br><br><p>", &bounds);
    EXPECT_EQ(0, bounds.left);
    EXPECT_EQ(20, bounds.right);
    // One line of 16 below the top: 100 - 16 = 84. The two <br> and the <p> move the pen but not
    // this edge.
    EXPECT_EQ(84, bounds.bottom);
    EXPECT_EQ(100, bounds.top);

    // 36 characters in a 100 x 40 box: lines of ten; the third line is the
    // partial one below the box's whole lines, and the walk stops there.
    std::vector<std::string> lines =
        Walk(L"abcdefghijklmnopqrstuvwxyz0123456789<b>z", &bounds, 0, {0, 0, 100, 40});
    // Thirty characters are three lines of ten. The walk ends at the short count, so neither the
    // rest of the run nor the bold z is offered.
    EXPECT_EQ(Expect{"run 'abcdefghijklmnopqrstuvwxyz0123' (0,40) c=00000000 f=0"}, lines);
    // The third line reaches below the box: 40 - 3 x 16 = -8.
    EXPECT_EQ(-8, bounds.bottom);

    // A run ending in a line break starts the next line.
    lines = Walk(L"ab\n<b>c");
    // A line break in the text drops a whole line of 16, to 84, whereas <br> drops 14, to 86.
    EXPECT_EQ((Expect{"run 'ab|' (0,100) c=00000000 f=0", "run 'c' (0,84) c=00000000 f=1"}), lines);
}

// The image is at x = 100 - 32 = 68, so the text beside it has room for six cells. Three lines of
// 16 take 18 characters and end at 100 - 48 = 52, below the image's lower edge at 68, and from
// there the full width is used again.
TEST_F(CtlTextMlTest, RightImageFloatsBesideTheTextUntilItPassesBelow) {
    std::string img = "img " + GrTestObjectOf(m_image)->name;
    std::vector<std::string> lines =
        Walk(L"<img=0 size=(32,32) halign=right>abcdefghijklmnopqrstuvwxyz0123456789");
    Expect expect = {
        img + " at (68,68) size (32,32) art (32,32) view (0,0,32,32)",
        // Six cells fit beside the image; three lines are offered down to the image's bottom line.
        "run 'abcdefghijklmnopqr' (0,100) c=00000000 f=0",
        "run 'stuvwxyz0123456789' (0,52) c=00000000 f=0",
    };
    EXPECT_EQ(expect, lines);

    // Left and centred images; consumeV starts the text below a float.
    lines = Walk(L"<img=0 size=(20,20) halign=center>ab<img=0 size=(30,10) consumeV=1>cd");
    // The centred image is at (100 - 20) / 2 = 40, and the text starts under it at 80. The second
    // image hangs below the line of "ab", at 80 - 16 - 10 = 54, and with consumeV the text goes on
    // at that height, to the right of the image's 30 units.
    expect = {
        img + " at (40,80) size (20,20) art (20,20) view (0,0,20,20)",
        "run 'ab' (0,80) c=00000000 f=0",
        img + " at (0,54) size (30,10) art (30,10) view (0,0,30,10)",
        "run 'cd' (30,54) c=00000000 f=0",
    };
    EXPECT_EQ(expect, lines);
}

TEST_F(CtlTextMlTest, ListItemsPlaceTheBulletAndIndent) {
    float art[2] = {16, 16}, pos[2] = {0, 0}, view[2] = {8, 8}, offset[2] = {1, -1};
    // The bullet is kept outside the walk and stays set for later ones, until it is replaced or
    // removed.
    CtlTextMlSetBulletImage(L"bullet.tex", art, pos, view, offset);
    std::vector<std::string> lines = Walk(L"<li>one</li><li size=(4,4)>two");
    ASSERT_EQ(4u, lines.size());
    // x = 0 - 8 - 7 + 42 + 1, y = 86 - 8 - 1.
    EXPECT_EQ(0u, lines[0].find("img "));
    EXPECT_NE(std::string::npos, lines[0].find(" at (28,77) size (8,8) art (16,16) view (0,0,8,8)"));
    EXPECT_EQ(std::string("run 'one' (42,86) c=00000000 f=0 indent=1"), lines[1]);
    // The tag's own size replaces the bullet's: x = 0 - 4 - 7 + 42 + 1 = 32 and y = 72 - 4 - 1 =
    // 67. The art offset of the bullet still applies.
    EXPECT_NE(std::string::npos, lines[2].find(" at (32,67) size (4,4)"));
    EXPECT_EQ(std::string("run 'two' (42,72) c=00000000 f=0 indent=1"), lines[3]);
    // A null name removes the bullet; the break and the indent of the item remain. It also leaves
    // no bullet behind for later tests.
    CtlTextMlSetBulletImage(nullptr, art, pos, view, offset);
    lines = Walk(L"<li>x");
    EXPECT_EQ(Expect{"run 'x' (42,86) c=00000000 f=0 indent=1"}, lines);
}

TEST_F(CtlTextMlTest, StyleNamesNameFonts) {
    FrameDefineTextStyle(0, 0, 0, 0xffffffff, nullptr);
    FrameDefineTextStyle(3, 0, 0, 0xffffffff, L"Big");
    // "$big" finds the style defined as "Big", so names match whatever their case. An unknown name
    // is logged and does not bring back the font that was closed.
    std::vector<std::string> lines = Walk(L"<font=$big>a</font><font=$Nope>b");
    ASSERT_EQ(3u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("run 'a' (0,100) c=00000000 f=0 font=3"));
    EXPECT_NE(std::string::npos, lines[1].find("run 'b' "));
    EXPECT_EQ(std::string::npos, lines[1].find("font=3"));
    EXPECT_NE(std::string::npos, lines[2].find("Invalid unsigned integer"));
}

// The default archive stays set for the rest of a process: these run in a
// child, with a scratch archive that holds a small texture as file 7.
class CtlTextMlArchiveChild : public CtlTextMlTest {
protected:
    // Opens the archive before the test walks its texts, because the file ids in the tags are
    // looked up in the default archive.
    void SetUp() override {
        CtlTextMlTest::SetUp();
        // A directory for this test, so the file is written apart from real data.
        std::string dir   = TestTempDir("CtlTextMlArchive");
        uint32_t    error = 0;
        m_archive = ArchiveOpen(std::wstring(dir.begin(), dir.end()).append(L"\\Markup.arc").c_str(),
                                FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        ASSERT_TRUE(m_archive);
        // Must come before the next call, which creates file 7 in the default archive.
        ArchiveSetDefault(m_archive);
        HFile file = FileOpenId(7, FILE_OPEN_WRITE, &error);
        ASSERT_TRUE(file);
        const uint8_t texel[16] = {1, 2, 3, 4};
        FileWrite(file, texel, sizeof(texel));
        // Closed before any walk, so the texture is read back from a finished file.
        HandleClose(file);
    }
    HArchive m_archive = nullptr;
};

// The prefix keeps this out of a normal run; the child process is told to run it by name. File 7
// exists, file 8 does not, and the last tag gives both an index and a file id.
TEST_F(CtlTextMlArchiveChild, DISABLED_ImagesByFileId) {
    for (const std::string& line : Walk(L"<img fileId=7 size=(32,32) halign=right>ab<img fileId=8 size=(1,1)>"
                                        L"<img=0 fileId=7 size=(2,2)>"))
        printf("%s\n", line.c_str());
}

// The child prints its records, and this side searches the output for them, since the two
// processes share nothing else.
TEST(CtlTextMlImages, AFileIdNamesAnArchiveFileAndAMissingOneIsLogged) {
    TestChildResult r = TestRunChild("CtlTextMlArchiveChild.DISABLED_ImagesByFileId");
    // Tested first, as it also shows whether the child got through all its walks; the output is
    // added to explain a failure.
    EXPECT_EQ(0u, r.exitCode) << r.output;
    EXPECT_NE(std::string::npos, r.output.find(" at (68,68) size (32,32) art (32,32) view (0,0,32,32)")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("run 'ab' (0,100)")) << r.output;
    EXPECT_NE(std::string::npos,
              r.output.find("log CtlTextMl::MarkupTagImage() ERROR: The image file specified using file ID 8 does "
                            "not exist in this client's archive. Context: \"<img fileId=8 size=(1,1)>"))
        << r.output;
    EXPECT_NE(std::string::npos, r.output.find("WARNING: It does not make sense to specify both an image index and "
                                               "a file ID. Only one will be used."))
        << r.output;
}

// Mutants of markup texts, each ending at a page that cannot be read: the
// walk must read nothing past the terminator and always end.
TEST_F(CtlTextMlArchiveChild, DISABLED_MutatedTexts) {
    // Four texts with valid tags of each kind, to which the three extreme ones built below are
    // added: 7 in all.
    std::vector<std::wstring> seeds = {
        L"<a=5 color=#646464 hoverColor=@Warning text=Shop>go</a><br><brx><p>",
        L"<img=0 size=(32,32) artSize=(64,64) viewPos=(1,2) viewSize=(3,4) halign=right textFlow=0>text",
        L"<quote=12><b>verbatim</b><c=0xff00ff00>x</c><font=$Big>y</font><li><indent>z</indent></li>",
        L"<img fileId=7 size=(8,8) consumeV=1,000>\nline\n<u><s>us</s></u>",
    };
    // 300 characters exceed the 127 that a link text may have.
    std::wstring deep, unbalanced, oversized = L"<a text=" + std::wstring(300, L'x') + L">";
    // 80 levels go past the depth limit of 64, and the second text mixes closing tags with tags
    // that are never finished.
    for (int i = 0; i < 80; ++i) {
        deep += L"<li>";
        unbalanced += L"</b><b";
    }
    seeds.push_back(deep);
    seeds.push_back(unbalanced);
    seeds.push_back(oversized);
    // Mostly characters the parser reacts to, so that an insertion is likely to change the
    // structure and not just a letter.
    const wchar_t alphabet[] = L"<>/=#@$(),. 0123456789abcfilpqrsux\nAZ";
    // A fixed seed: a text that fails will fail again in the next run.
    std::mt19937 rng(4321);
    uint32_t     walked = 0;
    for (const std::wstring& seed : seeds) {
        for (int m = 0; m < 150; ++m) {
            std::wstring text = seed;
            // One to four edits, applied one after the other to the same text.
            for (int edits = 1 + rng() % 4; edits--;) {
                // An earlier edit may have emptied the text, and a remainder by 0 is undefined.
                size_t at = text.empty() ? 0 : rng() % text.size();
                switch (rng() % 3) {
                // One less than the array's size, which leaves out its terminating zero.
                case 0: text.insert(at, 1, alphabet[rng() % (std::size(alphabet) - 1)]); break;
                case 1:
                    if (!text.empty())
                        text.erase(at, 1);
                    break;
                // Cuts the text at a random place, which leaves open tags and half parameters at
                // the terminator.
                default: text.resize(at); break;
                }
            }
            // Sized to include the terminator, so that it forms the last bytes before the
            // unreadable page and a read one character further faults.
            std::vector<uint8_t> bytes((text.size() + 1) * sizeof(wchar_t));
            memcpy(bytes.data(), text.c_str(), bytes.size());
            grfix::Guarded guarded(bytes);
            ASSERT_TRUE(guarded.data);
            MlRect bounds;
            // A narrow box, six cells wide, makes most runs wrap. The records are not compared:
            // returning at all is the result.
            Walk((const wchar_t*)guarded.data, &bounds, 1, {0, 0, 60, 200});
            ++walked;
        }
    }
    EXPECT_EQ(seeds.size() * 150, walked);
    // The parent looks for this line, which shows that the loops ran to their end.
    printf("walked %u\n", walked);
}

TEST(CtlTextMlMutants, MutatedTextsEndingAtAnUnreadablePageAreWalkedSafely) {
    // The time limit is there for a walk that does not end; a bad read shows as an exit code other
    // than 0.
    TestChildResult r = TestRunChild("CtlTextMlArchiveChild.DISABLED_MutatedTexts", TEST_CHILD_TIMEOUT_MS);
    EXPECT_EQ(0u, r.exitCode) << r.output;
    // 7 seeds x 150 mutants. The number changes with the list of seeds and must then be changed
    // here as well.
    EXPECT_NE(std::string::npos, r.output.find("walked 1050")) << r.output;
}

}  // namespace
