// Text models drawn by the real Direct3D 9 layer: one text pixel per screen
// pixel, white on black, read back and compared with a picture made here
// from the glyph bitmaps at their pen positions.
#include "GrFontFixtures.h"
#include "GrGeoTestSupport.h"
#include "GrImageFixtures.h"
#include "GrTestFiles.h"
#include "TestChild.h"

#include "engine/gr/GrFontInt.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace fontfix;

namespace {

constexpr uint32_t W = 640, H = 64, CELL = 16;

// Digits are not letters: they abut at their image widths.
const std::vector<std::string> ONE = {"+##", ".##", ".##", ".##", ".##", "###"};
const std::vector<std::string> TWO = {"####+", "...##", "+###+", "##...", "#####"};
const std::vector<std::string> UNDERSCORE = {"####"};
// Letters are set by their profiles: the 'o' moves under the bar of the 'T'
// until its first third meets the bar's end.
const std::vector<std::string> T = {"#######", "#######", "..###..", "..###..", "..###..", "..###..",
                                    "..###..", "..###..", "..###..", "..###..", "..###..", "..###.."};
const std::vector<std::string> O = {".###.", "#...#", "#...#", "#...#", "#...#", ".###."};

class GrFontDevice : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        device = grgeo::OpenWindowedDevice(W, H);
        ASSERT_TRUE(device);
        for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
            GrTransformLoadIdentity(t);
        const GrRect screen = {0, 0, (float)W, (float)H};
        GrTransformOrtho(GR_TRANSFORM_PROJECTION, &screen, 10);

        std::string  d = TestTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        std::wstring path = std::wstring(d.begin(), d.end()) + L"\\digits.fnt";
        // '0' is 16 columns of full coverage, 12 rows from row 2.
        grfix::WriteTestFile(path, Range({Draw(2, std::vector<std::string>(12, std::string(16, '#'))),
                                           Draw(3, ONE), Draw(5, TWO)}));
        grfix::WriteTestFile(std::wstring(d.begin(), d.end()) + L"\\under.fnt", Range({Draw(15, UNDERSCORE)}));
        grfix::WriteTestFile(std::wstring(d.begin(), d.end()) + L"\\t.fnt", Range({Draw(2, T)}));
        grfix::WriteTestFile(std::wstring(d.begin(), d.end()) + L"\\o.fnt", Range({Draw(8, O)}));
        const uint32_t cell[2] = {16, CELL};
        font = GrFontCreate(false, cell);
        GrFontSetRange(font, '0', '3', path.c_str());
        GrFontSetRange(font, '_', '`', (std::wstring(d.begin(), d.end()) + L"\\under.fnt").c_str());
        GrFontSetRange(font, 'T', 'U', (std::wstring(d.begin(), d.end()) + L"\\t.fnt").c_str());
        GrFontSetRange(font, 'o', 'p', (std::wstring(d.begin(), d.end()) + L"\\o.fnt").c_str());
        expect.assign(W * H, 0);
    }
    void TearDown() override {
        for (HGrModel m : models)
            HandleClose(m);
        HandleClose(font);
        HandleCloseSafe(device);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // A white label with its lower-left corner at (x, y) (y up).
    void Label(const wchar_t* text, uint32_t x, uint32_t y, uint32_t flags = 0) {
        const float    origin[3] = {(float)x, (float)y, 1}, clip[4] = {0, 0, (float)W, (float)H};
        const uint32_t white = 0xffffffff;
        models.push_back(GrFontBuildModel(font, text, (uint32_t)wcslen(text), (float)CELL, origin, clip, &white,
                                          flags));
    }
    // The glyph's bitmap into the expected picture: text column c of a label
    // at x lands on screen column x + 1 + c (bands start one column left of
    // the text); cell row r on screen row H - y - CELL + r.
    void Expect(uint32_t x, uint32_t y, uint32_t pen, uint32_t top, const std::vector<std::string>& rows) {
        for (uint32_t r = 0; r < rows.size(); ++r) {
            for (uint32_t c = 0; c < rows[r].size(); ++c) {
                uint8_t v = rows[r][c] == '#' ? 0xff : rows[r][c] == '+' ? 0xa5 : 0;
                uint8_t& e = expect[(H - y - CELL + top + r) * W + x + 1 + pen + c];
                e = std::max(e, v);
            }
        }
    }
    // Every screen pixel against the picture: white at the glyph's coverage
    // cut to 4 bits, within one 4-bit step.
    void Check() {
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, 0xff000000);
        GrModelArrayCaptureTransforms((uint32_t)models.size(), models.data());
        GrDeviceRenderModels(device, (uint32_t)models.size(), models.data(), 0);
        std::vector<uint32_t> pixels(W * H, 0xdeadbeef);
        const uint32_t        size[2] = {W, H};
        GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
        GrDeviceEndFrame(device);
        uint32_t bad = 0;
        for (uint32_t i = 0; i < W * H; ++i) {
            int want = (expect[i] >> 4) * 17;
            for (int shift = 0; shift < 24; shift += 8) {
                int got = (pixels[i] >> shift) & 0xff;
                if (std::abs(got - want) > 17 && bad++ < 10)
                    ADD_FAILURE() << "pixel (" << i % W << ", " << i / W << ") is " << got << ", want " << want;
            }
        }
        EXPECT_EQ(0u, bad);
    }

    HGrDevice             device = nullptr;
    HGrFont               font = nullptr;
    std::vector<HGrModel> models;
    std::vector<uint8_t>  expect;
};

}  // namespace

TEST_F(GrFontDevice, LabelsEscapesLongLinesAndStackedLabels) {
    // "12": '1' at pen 0, '2' at its width.
    Label(L"12", 10, 40);
    Expect(10, 40, 0, 3, ONE);
    Expect(10, 40, 3, 5, TWO);
    // An escaped '2' takes the underscore away and is underlined in the last row.
    Label(L"_2", 40, 40, GR_FONT_ESCAPES);
    Expect(40, 40, 0, 5, TWO);
    Expect(40, 40, 0, CELL - 1, {"#####"});
    // 600 pixels of '0' under the first labels: three bands.
    std::wstring line(37, L'0');
    line += L"1";
    Label(line.c_str(), 2, 2);
    for (uint32_t i = 0; i < 37; ++i)
        Expect(2, 2, 16 * i, 2, std::vector<std::string>(12, std::string(16, '#')));
    Expect(2, 2, 16 * 37, 3, ONE);
    // A second short label beside: its page shares the glyph sheet.
    Label(L"21", 100, 40);
    Expect(100, 40, 0, 5, TWO);
    Expect(100, 40, 5, 3, ONE);
    // Kerned: 'T' at 0, 'o' at 7 (one pixel spacing after the 'T' at 8,
    // less one for the 'o''s first third under the bar).
    Label(L"To", 140, 40);
    Expect(140, 40, 0, 2, T);
    Expect(140, 40, 7, 8, O);
    uint32_t chars;
    float    width;
    GrFontMeasureText(font, L"To", 2, 1000, (float)CELL, 0, &chars, &width);
    EXPECT_FLOAT_EQ(13, width);
    EXPECT_EQ(1u, IGrFontSheetCount());
    Check();
}
