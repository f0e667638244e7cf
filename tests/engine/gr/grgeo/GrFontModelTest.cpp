// Texture sheets and text models: packing rectangles into a sheet and giving
// them back, pages of text placed into the shared glyph sheets, underlines
// and the quads' texture coordinates.
#include "GrFontFixtures.h"
#include "GrImageFixtures.h"
#include "GrTestFiles.h"
#include "GrTestDdi.h"
#include "TestChild.h"

#include "engine/gr/GrFontInt.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "engine/gr/grmodel/GrModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fontfix;

namespace {

std::vector<uint32_t> Rect(const uint32_t r[4]) { return std::vector<uint32_t>(r, r + 4); }

}  // namespace

TEST(GrTextureSheet, PacksSplitsAndMergesBack) {
    GrTestSetUp();
    const uint32_t  dims[2] = {256, 256}, small[2] = {64, 32};
    HGrTextureSheet sheet = GrTextureSheetCreate(dims);
    uint32_t        r1[4], r2[4];
    HGrTexture      a = GrTextureSheetAlloc(sheet, small, r1);
    EXPECT_EQ(std::vector<uint32_t>({0, 0, 64, 32}), Rect(r1));
    HGrTexture b = GrTextureSheetAlloc(sheet, small, r2);
    EXPECT_EQ(std::vector<uint32_t>({64, 0, 128, 32}), Rect(r2));
    const uint32_t quarter[2] = {128, 128}, tiny[2] = {8, 8}, huge[2] = {256, 256}, wide[2] = {256, 240};
    EXPECT_TRUE(GrTextureSheetCanFit(sheet, quarter)) << "answered from the free count";
    EXPECT_TRUE(GrTextureSheetCanFit(sheet, tiny));
    EXPECT_FALSE(GrTextureSheetCanFit(sheet, huge));
    // The test left the tree as it was: the next 64 x 32 goes to (128, 0).
    uint32_t   r3[4];
    HGrTexture c = GrTextureSheetAlloc(sheet, small, r3);
    EXPECT_EQ(std::vector<uint32_t>({128, 0, 192, 32}), Rect(r3));
    EXPECT_EQ(nullptr, GrTextureSheetAlloc(sheet, wide, r3)) << "does not fit: nothing changes";
    HandleClose(a);
    HandleClose(b);
    HandleClose(c);
    uint32_t   all[4];
    HGrTexture whole = GrTextureSheetAlloc(sheet, huge, all);
    ASSERT_NE(nullptr, whole) << "closing merged the tree back to its root";
    EXPECT_EQ(std::vector<uint32_t>({0, 0, 256, 256}), Rect(all));
    EXPECT_TRUE(GrTextureSheetIsFull(sheet));
    HGrTexture texture = GrTextureSheetGetTexture(sheet);
    EXPECT_EQ(IGrTextureFromHandle(texture)->m_data, IGrTextureFromHandle(whole)->m_data);
    HandleClose(sheet);
    HandleClose(whole);  // after its sheet: only the record goes
    HandleClose(texture);
}

namespace {

class GrFontModelTest : public testing::Test {
protected:
    void SetUp() override {
        scene.Open();
        dir = std::string(TestTempDir(testing::UnitTest::GetInstance()->current_test_info()->name())) + "\\";
    }
    void TearDown() override { scene.Close(); }


    // A font of cell height h whose 'a' is a w x rows block from row top.
    HGrFont MakeFont(uint32_t h, uint32_t top, uint32_t w, uint32_t rows) {
        std::wstring path(dir.begin(), dir.end());
        path += L"a" + std::to_wstring(h) + L".fnt";
        grfix::WriteTestFile(path, Range({Draw(top, std::vector<std::string>(rows, std::string(w, '#')))}));
        const uint32_t cell[2] = {w + 2, h};
        HGrFont        font = GrFontCreate(false, cell);
        GrFontSetRange(font, 'a', 'b', path.c_str());
        return font;
    }
    HGrModel Build(HGrFont font, const wchar_t* text, uint32_t flags = 0, float height = 0) {
        uint32_t size[2];
        GrFontGetSize(font, size);
        float          h = height ? height : (float)size[1];
        const float    origin[3] = {10, 20, 0}, clip[4] = {-1e6f, -1e6f, 1e6f, 1e6f};
        const uint32_t white = 0xffffffff;
        return GrFontBuildModel(font, text, (uint32_t)wcslen(text), h, origin, clip, &white, flags);
    }
    static const float* Vertices(HGrModel model, uint32_t submodel) {
        IGrIdObject* geometry = IGrModelGetSubmodelGeometry(IGrModelFromHandle(model), submodel);
        return (const float*)IGrGeosetGetVertices(reinterpret_cast<IGrGeoset*>(geometry));
    }
    // Alpha (0..15) of sheet 0 at (x, y).
    static uint32_t SheetAlpha(uint32_t x, uint32_t y) {
        CIGrTexture2dData* data = IGrTextureSheetGetData(IGrFontSheetGet(0));
        return data && data->m_bits ? ((const uint16_t*)data->m_bits[0])[y * 256 + x] >> 12 : 99;
    }
    // The corner of a model's first rectangle in its sheet.
    static void Corner(HGrModel model, uint32_t* x, uint32_t* y) {
        const float* v = Vertices(model, 0);
        *x = (uint32_t)((v[3] - 0.5f / 256) * 256 + 0.5f);
        *y = (uint32_t)((v[4] - 0.5f / 256) * 256 + 0.5f);
    }

    GrTestScene scene;
    std::string dir;
};

}  // namespace

TEST_F(GrFontModelTest, ShortLabelsClaimTheirRowsRoundedToFour) {
    struct {
        uint32_t cell, rows;
    } cases[] = {{9, 12}, {3, 4}};
    for (const auto& c : cases) {
        HGrFont  font = MakeFont(c.cell, 0, 4, c.cell);
        uint32_t before = IGrFontSheetCount() ? IGrTextureSheetGetFree(IGrFontSheetGet(0)) : 65536;
        HGrModel model = Build(font, L"a");
        ASSERT_NE(nullptr, model);
        uint32_t width = c.cell >= 8 ? 16 : 8;  // max(4, band height, pow2(text width + 2))
        EXPECT_EQ(before - width * c.rows, IGrTextureSheetGetFree(IGrFontSheetGet(0))) << c.cell;
        const float* v = Vertices(model, 0);
        EXPECT_FLOAT_EQ(20, v[2 * 5 + 1]) << "the quad ends at the text's baseline";
        EXPECT_LE(v[2 * 5 + 4] * 256, (float)c.rows + 256) << c.cell;
        HandleClose(model);
        EXPECT_EQ(before, IGrTextureSheetGetFree(IGrFontSheetGet(0))) << "closing the model frees the rectangle";
        HandleClose(font);
    }
}

TEST_F(GrFontModelTest, TwoBuildsTwoRectanglesAndSheetsStay) {
    HGrFont  font = MakeFont(16, 2, 5, 10);
    HGrModel a = Build(font, L"aaa");
    uint32_t sheets = IGrFontSheetCount();
    uint32_t free1 = IGrTextureSheetGetFree(IGrFontSheetGet(0));
    HGrModel b = Build(font, L"aaa");
    uint32_t free2 = IGrTextureSheetGetFree(IGrFontSheetGet(0));
    EXPECT_LT(free2, free1);
    // Texture coordinates of the two quads lie in different rectangles.
    EXPECT_NE(std::make_pair(Vertices(a, 0)[3], Vertices(a, 0)[4]), std::make_pair(Vertices(b, 0)[3], Vertices(b, 0)[4]));
    HandleClose(a);
    HandleClose(b);
    EXPECT_EQ(sheets, IGrFontSheetCount());
    EXPECT_EQ(65536u, IGrTextureSheetGetFree(IGrFontSheetGet(0)));
    HandleClose(font);
}

TEST_F(GrFontModelTest, FullSheetsMakeNewOnesAndTheFrameTickCountsThem) {
    HGrFont               font = MakeFont(16, 0, 60, 16);
    std::vector<HGrModel> models;
    uint32_t              start = IGrFontSheetCount();
    // Each "aaaa" is a 256 x 16 page: sixteen fill a sheet.
    for (int i = 0; i < 17; ++i)
        models.push_back(Build(font, L"aaaa"));
    EXPECT_EQ(std::max(start, 1u) + 1, IGrFontSheetCount());
    uint32_t before = GrPerfGetCounter(GR_COUNTER_FONT_PAGES, GR_PERIOD_TOTAL);
    GrDeviceEndFrame(scene.device);
    EXPECT_EQ(before + IGrFontSheetCount(), GrPerfGetCounter(GR_COUNTER_FONT_PAGES, GR_PERIOD_TOTAL));
    for (HGrModel m : models)
        HandleClose(m);
    HandleClose(font);
}

TEST_F(GrFontModelTest, EscapedLetterIsUnderlinedInItsLastRow) {
    // 'a' is a 3 x 4 block from row 1 of an 8-row cell, at pen 0: band
    // column 1 (band 0 starts one column left of the text).
    HGrFont font = MakeFont(8, 1, 3, 4);
    struct {
        uint32_t flags;
        uint32_t row7[6];  // alpha of row 7, band columns 0..5
    } cases[] = {
        {GR_FONT_ESCAPES, {0, 15, 15, 15, 0, 0}},
        {GR_FONT_ESCAPES | GR_FONT_UNDERLINE, {15, 15, 15, 15, 15, 0}},
    };
    for (const auto& c : cases) {
        HGrModel model = Build(font, L"_a", c.flags);
        ASSERT_NE(nullptr, model);
        uint32_t x, y;
        Corner(model, &x, &y);
        for (uint32_t col = 0; col < 6; ++col)
            EXPECT_EQ(c.row7[col], SheetAlpha(x + col, y + 7)) << c.flags << " column " << col;
        EXPECT_EQ(15u, SheetAlpha(x + 1, y + 1)) << "the letter";
        EXPECT_EQ(0u, SheetAlpha(x + 1, y + 6));
        EXPECT_EQ(0u, SheetAlpha(x, y + 1)) << "the underscore takes no space";
        HandleClose(model);
    }
    HandleClose(font);
}

// A cell taller than a band: drawing and lines stop at the band's last row.
TEST_F(GrFontModelTest, CellsTallerThanABandStayInsideIt) {
    HGrFont font = MakeFont(300, 127, 4, 128);
    for (uint32_t flags : {0u, (uint32_t)GR_FONT_UNDERLINE, (uint32_t)(GR_FONT_STRIKE | GR_FONT_ESCAPES)}) {
        HGrModel model = Build(font, L"_aa", flags, 30);
        ASSERT_NE(nullptr, model) << flags;
        HandleClose(model);
    }
    HandleClose(font);
}
