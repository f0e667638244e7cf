// The frame drawing calls: rectangles, material quads, text, images and outlines.
#include "FrameTestSupport.h"

#include "TestChild.h"
#include "engine/frame/FrImgList.h"

namespace {

// TEST_F uses the fixture's name as the suite name, so the typedef lets these tests run as
// FrameApiTest while sharing the FrameTest fixture.
typedef FrameTest FrameApiTest;

// A control class on the default colour rectangle: while painting it asks for
// a colour rectangle of layer s_paint.layer.
struct PaintRequest {
    uint32_t  layer = 2;
    HGrModel* out = nullptr;
    uint32_t  result = 99;
};
// Kept at namespace scope because ControlProc is a plain function and the test's paint lambda
// captures nothing. Each half of the test assigns a fresh PaintRequest first, which also drops the
// old out pointer.
PaintRequest s_paint;

// The answer to FRAME_MSG_GET_BASE puts FrameColorRectProc beneath this procedure, which is what
// lets FrameAddColorRect succeed for the frame. Each message still goes on to FrameDefProc,
// including the two handled here.
uint32_t ControlProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_GET_BASE)
        *((FrameGetBaseMsg*)param)->baseProc = FrameColorRectProc;
    // The paint message carries a bit mask of layers. For layer 2 the test is against 1u << 2, or
    // 4, so a paint that leaves that layer out adds no rectangle.
    if (hdr->msgId == FRAME_MSG_PAINT && (((const FramePaintMsg*)param)->layers & (1u << s_paint.layer)))
        s_paint.result = FrameAddColorRect(hdr->frameId, 0, 0, FrameRect{2, 3, 12, 13}, s_paint.layer, s_paint.out);
    return FrameDefProc(hdr, param, result);
}

// Runs layout before the content update, so that paint handlers work with the rectangles just set
// by FrameSetRect.
void Tick() {
    FrameRectLayoutPass();
    FrameContentUpdate(0);
}

// The layer array can be shorter than the asked index, so an index past its end counts as zero
// models rather than being read. The frame id must belong to a live frame, since the lookup result
// is used directly.
uint32_t LayerCount(uint32_t frameId, uint32_t layer) {
    const auto& layers = FrameLookup(frameId)->content.m_layers;
    return layer < layers.Count() ? layers[layer].Count() : 0;
}

}  // namespace

TEST_F(FrameApiTest, DefaultColorRectangleAddsAQuadOfTheLayerColour) {
    EXPECT_EQ(0x20000000u, s_layerColor[9]);
    s_paint = PaintRequest();
    HGrModel kept = nullptr;
    s_paint.out = &kept;
    uint32_t control = FrameCreate(0, 0, 1, ControlProc, nullptr, nullptr);
    FrameSetRect(control, {0, 0}, {50, 50});
    // Throws away what creating the frame logged, so the comparison below sees the device calls of
    // the tick alone.
    GrTakeLog();
    Tick();
    EXPECT_EQ(1u, s_paint.result);
    // Painting asks for the layer 0 background first: black over the content.
    EXPECT_EQ((Lines{"TextureColor(ff000000,0)", "Material(1,0,0,992,0)", "Geoset(4,0,0,50,50)",
                     "TextureColor(ff808080,0)", "Material(1,0,0,992,0)", "Geoset(4,2,3,12,13)"}),
              GrTakeLog({"TextureColor", "Material", "Geoset"}));
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(1u, LayerCount(control, 2));   // the layer keeps the model as well
    // The out slot gives the caller a handle of its own, separate from the layer's, and it has to
    // be closed here.
    HandleClose(kept);

    // A frame whose classes never reach the colour rectangle adds nothing.
    s_paint = PaintRequest();
    // This frame has no colour rectangle procedure among its classes, so the same call must return
    // 0 and leave layer 3 empty.
    uint32_t plain = TestCreate(0, "plain");
    FrameSetRect(plain, {0, 0}, {50, 50});
    TestOn("plain", FRAME_MSG_PAINT, [](const FrameMsgHdr* hdr, void*, void*) {
        s_paint.result = FrameAddColorRect(hdr->frameId, 0, 0, FrameRect{0, 0, 5, 5}, 3, nullptr);
        return 0u;
    });
    Tick();
    // Zero rather than the initial 99 also proves that the paint handler ran and the call itself
    // refused.
    EXPECT_EQ(0u, s_paint.result);
    EXPECT_EQ(0u, LayerCount(plain, 3));
}

TEST_F(FrameApiTest, MaterialQuadsGoIntoTheLayer) {
    uint32_t a = TestCreate(0, "a");
    FrameSetRect(a, {0, 0}, {50, 50});
    TestOn("a", FRAME_MSG_PAINT, [](const FrameMsgHdr* hdr, void*, void*) {
        HGrModel material = GrTestModel("material");
        const float size[2] = {0.5f, 0.25f}, offset[2] = {0.5f, 0};
        FrameAddMaterialQuad(hdr->frameId, FrameRect{1, 1, 9, 9}, (HGrMaterial)material, size, offset, 5, nullptr);
        // The test gives up its material handle straight after the call. The layer must still hold
        // its one model once the tick is over.
        HandleClose(material);
        return 0u;
    });
    Tick();
    EXPECT_EQ(1u, LayerCount(a, 5));
    EXPECT_EQ(Lines{"Geoset(4,1,1,9,9)"}, GrTakeLog({"Geoset"}));
}

TEST_F(FrameApiTest, TextGoesIntoLayersAndMeasuresZeroWithoutALine) {
    uint32_t a = TestCreate(0, "a");
    FrameSetRect(a, {0, 0}, {200, 50});
    TestOn("a", FRAME_MSG_PAINT, [](const FrameMsgHdr* hdr, void*, void*) {
        FrameTextRec rec = {L"hello", -1, {0, 0, 200, 50}, 0, 0, 0, nullptr, nullptr};
        FrameAddTextRec(hdr->frameId, &rec);
        // The array receives one handle for each model the text produced, and the caller closes
        // them. The layer's count of 1 is checked after that, so closing these must not empty it.
        TArray<HGrModel> kept;
        FrameAddText(hdr->frameId, L"kept", -1, FrameRect{0, 0, 200, 50}, 0, FRAME_TEXT_STYLE_DEFAULT, 0, 0,
                     nullptr, &kept, 4);
        EXPECT_EQ(1u, kept.Count());
        for (HGrModel m : kept)
            HandleClose(m);
        return 0u;
    });
    Tick();
    EXPECT_EQ(1u, LayerCount(a, 6));   // the record's text: the frame's style, layer 6
    EXPECT_EQ(1u, LayerCount(a, 4));   // the layer keeps its own handle of the caller's model

    // The test font is 10 x 14 a character; lines are 2 apart.
    struct {
        // Worked sizes: "hello" is 5 x 10 = 50 wide and 14 high. Two lines take 14 + 2 + 14 = 30,
        // which fits a height of 50 but not 20. At width 35 three characters fit, so "abcdefgh"
        // becomes abc, def, gh: 30 wide and 3 x 14 + 2 x 2 = 46 high.
        const wchar_t* text;
        FrameRect      rect;
        FrameSize      size;
    } measured[] = {
        {L"hello", {0, 0, 200, 50}, {50, 14}},
        {L"hello world", {0, 0, 60, 50}, {50, 30}},     // breaks at the blank
        {L"hello world", {0, 0, 60, 20}, {50, 14}},     // the second line does not fit
        {L"abcdefgh", {0, 0, 35, 50}, {30, 46}},        // a long word is cut where it stops fitting
    };
    for (const auto& m : measured) {
        FrameSize size = FrameMeasureText(a, m.text, -1, m.rect, 0, FRAME_TEXT_STYLE_DEFAULT, 0);
        // The rectangles all start at (0, 0), so right and top printed on failure are the width
        // and height, which tell the rows apart: 60x20 is the third one.
        EXPECT_EQ(m.size.width, size.width) << m.rect.right << "x" << m.rect.top;
        EXPECT_EQ(m.size.height, size.height) << m.rect.right << "x" << m.rect.top;
    }
    FrameSize size;
    // Bounds that stay inverted (no line fits, or no text) measure (0, 0).
    struct {
        // The three rows cover no text, a rectangle of zero width, and one whose right and top lie
        // below its left and bottom.
        const wchar_t* text;
        FrameRect      rect;
    } empty[] = {{L"", {0, 0, 200, 50}}, {L"hello", {0, 0, 0, 50}}, {L"hello", {10, 10, 5, 5}}};
    for (const auto& e : empty) {
        size = FrameMeasureText(a, e.text, -1, e.rect, 0, FRAME_TEXT_STYLE_DEFAULT, 0);
        EXPECT_EQ(0.0f, size.width);
        EXPECT_EQ(0.0f, size.height);
    }

    // Empties the message log so that the next check sees what FrameSetTextStyle alone sends.
    TestTakeLog();
    FrameSetTextStyle(a, 3);
    EXPECT_EQ(Lines{"A:53@a"}, TestTakeLog({FRAME_MSG_TEXT_STYLE}));
    EXPECT_EQ(FrameGetTextStyleHeight(3), FrameGetFontHeight(a));
}

TEST_F(FrameApiTest, AnEmptyArtRectangleAddsNothing) {
    uint32_t a = TestCreate(0, "a");
    FrameSetRect(a, {0, 0}, {50, 50});
    // Static, so the captureless paint lambda can reach the slots and the test can read them after
    // the tick.
    static HGrModel s_models[4];
    TestOn("a", FRAME_MSG_PAINT, [](const FrameMsgHdr* hdr, void*, void*) {
        // 64 x 32 keeps both rules that the child tests further down break: the width is a power
        // of two and not smaller than the height.
        const FrameArtDims dims = {64, 32};
        const float pos[2] = {0, 0}, size[2] = {16, 16};
        for (HGrModel& m : s_models)
            m = (HGrModel)1;   // to see the slot cleared
        // Left and right are both 5, so the width is zero and the slot must come back null.
        FrameAddArt(hdr->frameId, FrameRect{5, 5, 5, 20}, L"art.tga", dims, pos, size, 0, 0, 3, &s_models[0]);
        // Here the height is inverted: the second coordinate is 20 and the fourth is 5. The grid
        // call has to clear its slot just as the single quad does.
        FrameAddArtGrid(hdr->frameId, FrameRect{5, 20, 30, 5}, FrameRect{4, 4, 4, 4}, L"art.tga", dims, 0, 0, 3,
                        &s_models[1]);
        FrameAddArt(hdr->frameId, FrameRect{5, 5, 30, 20}, L"art.tga", dims, pos, size, 0, 0, 3, &s_models[2]);
        FrameAddArtGridThirds(hdr->frameId, FrameRect{0, 0, 40, 40}, L"art.tga", dims, 0, 0, 3, nullptr);
        // Art that cannot be loaded adds nothing either.
        FrameAddArt(hdr->frameId, FrameRect{5, 5, 30, 20}, L"gone.tga", dims, pos, size, 0, 0, 3, &s_models[3]);
        return 0u;
    });
    // The name must be listed before the tick, because the art is asked for inside the paint
    // handler.
    g_grTestMissingFiles.push_back(L"gone.tga");
    Tick();
    EXPECT_EQ(nullptr, s_models[0]);
    EXPECT_EQ(nullptr, s_models[1]);
    ASSERT_NE(nullptr, s_models[2]);
    EXPECT_EQ(nullptr, s_models[3]);
    EXPECT_EQ(2u, LayerCount(a, 3));   // the one art quad and the thirds grid
    HandleClose(s_models[2]);
    FrameEmptyArtCache();
}

TEST_F(FrameApiTest, ImagesAndDashedOutlinesGoIntoLayers) {
    uint32_t a = TestCreate(0, "a");
    FrameSetRect(a, {0, 0}, {100, 100});
    static HFrameImageList s_list;
    static HGrModel        s_image, s_dashes;
    const uint32_t         img[2] = {24, 24};
    s_list = FrameImageListCreate(0, 1, 0, img, 12345);
    // Seven allocations hand out indices 0 to 6, which makes image 6, drawn below, the last valid
    // one.
    for (uint32_t i = 0; i < 7; ++i)
        FrameImageListAllocImage(s_list);
    TestOn("a", FRAME_MSG_PAINT, [](const FrameMsgHdr* hdr, void*, void*) {
        FrameAddImage(hdr->frameId, FrameRect{10.2f, 10, 34, 34}, s_list, 6, 2, &s_image);
        // Rounding up gives (1, 1) to (64, 16). The record stores a pointer to this local, so it
        // has to outlive the FrameAddDashedRect call.
        const FrameRect    outline = {0.4f, 0.4f, 63.2f, 15.5f};
        FrameDashedRectRec rec     = {hdr->frameId, &outline, 0xFF00FF00, 0xF0F0F0F0, 5, &s_dashes};
        FrameAddDashedRect(&rec);
        return 0u;
    });
    Tick();
    // These assertions stop the test before a null model is read by GrTestColumn or closed.
    ASSERT_TRUE(s_image);
    ASSERT_TRUE(s_dashes);
    EXPECT_EQ(1u, LayerCount(a, 2)) << "the caller's image stays in the layer as well";
    EXPECT_EQ(1u, LayerCount(a, 5));
    // 24-pixel images on 32-pixel pages: image 6 is the first of page 6, half a
    // texel inside on every side; the rectangle snaps outward.
    const float in = 0.5f / 32, out = 23.5f / 32;
    EXPECT_EQ((std::vector<float>{10, 34, 10, 34}), GrTestColumn(s_image, 0));
    EXPECT_EQ((std::vector<float>{in, out, in, out}), GrTestColumn(s_image, 3));
    EXPECT_EQ((std::vector<float>{out, out, in, in}), GrTestColumn(s_image, 4));
    // Every outline coordinate rounds up to the pixel.
    EXPECT_EQ((std::vector<float>{1, 64, 1, 64, 1, 1, 64, 64}), GrTestColumn(s_dashes, 0));
    // Read with the x column above, the eight vertices form four separate lines: (1,1)-(64,1),
    // (1,16)-(64,16), (1,1)-(1,16) and (64,1)-(64,16).
    EXPECT_EQ((std::vector<float>{1, 1, 16, 16, 1, 16, 1, 16}), GrTestColumn(s_dashes, 1));
    HandleClose(s_image);
    HandleClose(s_dashes);
    HandleClose(s_list);
}

TEST_F(FrameApiTest, ImageListCallsReachTheList) {
    const uint32_t  img[2] = {20, 12}, art[2] = {64, 64};
    // The list starts with images 0 to 7 in use, which is why the first index that is not a reused
    // one is 8.
    HFrameImageList list   = FrameImageListCreateFromArt(0, 1, 0, img, art, L"faces.tga", 8);
    FrameSize       dims   = FrameImageListGetImageDims(list);
    EXPECT_EQ(20.0f, dims.width);
    EXPECT_EQ(12.0f, dims.height);
    // Freed 3 and then 5: 5 comes back first, then 3, then a new index.
    FrameImageListFreeImage(list, 3);
    FrameImageListFreeImage(list, 5);
    EXPECT_EQ(5u, FrameImageListAllocImage(list));
    EXPECT_EQ(3u, FrameImageListAllocImage(list));
    EXPECT_EQ(8u, FrameImageListAllocImage(list));

    // Whole-image writes at the image's place: a picture smaller than the
    // image gives only what it holds.
    uint32_t       bits[30 * 30] = {};
    // The last field is the row size in bytes: 30 pixels x 4 = 120, and 8 x 4 = 32. Both pictures
    // read the same buffer, which is large enough for either.
    GrPicture      big = {bits, 0, 30, 30, 120}, small = {bits, 0, 8, 30, 32};
    const uint32_t from[2] = {4, 6};
    g_grTestBlts.clear();
    // Image 4 lies at (20,12): three 20-pixel images fit across the 64-pixel art, so 4 = 1 x 3 + 1
    // is the second column of the second row. The small picture is 8 wide and 30 high, so the
    // copied part is 8 x 12.
    FrameImageListSetImage(list, 4, &big);
    FrameImageListSetImage(list, 4, &small);
    // The offset moves the source rectangle, not the destination: from (4,6) a 20 x 12 image reads
    // [4,6,24,18].
    FrameImageListBlitImage(list, 4, &big, from);
    FrameImageListCopyImage(list, 4, list, 0);
    const char* expected[] = {"<-pic (20,12) [0,0,20,12] 0", "<-pic (20,12) [0,0,8,12] 0",
                              "<-pic (20,12) [4,6,24,18] 0", "(20,12) [0,0,20,12] 0"};
    // The loop indexes four entries, so a shorter list has to end the test here.
    ASSERT_EQ(4u, g_grTestBlts.size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NE(std::string::npos, g_grTestBlts[i].find(expected[i])) << g_grTestBlts[i];

    FrameImageListSetParams(list, 0x1, 7);
    float       size[2], pos[2];
    HGrMaterial material = FrameImageListGetMaterial(list, 4, size, pos);
    EXPECT_EQ(7u, GrTestObjectOf(material)->sortOrder);
    HGrTexture texture = FrameImageListGetTexture(list, 4);
    EXPECT_EQ(32u, GrTestObjectOf(texture)->dims[0]);
    // The material and texture getters both return handles that the caller closes, apart from the
    // list's own.
    HandleClose(texture);
    HandleClose(material);
    HandleClose(list);
}

TEST_F(FrameApiTest, ImageListModesBlendAndChooseTheLayer) {
    const uint32_t  img[2] = {16, 16};
    HFrameImageList list   = FrameImageListCreate(0, 1, 0, img, 0);
    // The second layer gives each page another texture. Without it the copies with the layer 1
    // mode would have no destination.
    FrameImageListAddLayer(list, 0, 7, 0);
    // Declarators are evaluated in order, so the source image is allocated before the target.
    const uint32_t from = FrameImageListAllocImage(list), to = FrameImageListAllocImage(list);
    uint32_t       pos[2];
    // Textures are told apart by serial number in the blit log, so the serials of the source page
    // and of both target layers are taken before any copy.
    const std::string source = std::to_string(GrTestObjectOf(FrImgListGetPageTexture(list, from, 0, pos))->serial);
    const std::string first  = std::to_string(GrTestObjectOf(FrImgListGetPageTexture(list, to, 0, pos))->serial);
    const std::string second = std::to_string(GrTestObjectOf(FrImgListGetPageTexture(list, to, 1, pos))->serial);
    const uint32_t    colour = 0xff00ff00;
    HGrTexture        texture = GrTextureCreateColor(&colour);
    const std::string picture = std::to_string(GrTestObjectOf(texture)->serial);
    g_grTestBlts.clear();
    // Modes 0 to 3 run through both flags: bit 0 blends and bit 1 picks the target's layer 1. The
    // source stays the layer 0 texture in all four.
    for (uint32_t mode = 0; mode < 4; ++mode)
        FrameImageListCopyImage(list, to, list, from, mode);
    // In this call the offset is a place within the target image. A 16 x 16 image written from
    // (4,2) has 16 - 4 = 12 by 16 - 2 = 14 pixels left, hence [0,0,12,14].
    const uint32_t at[2] = {4, 2};
    FrameImageListBlitImage(list, to, texture, at, FRAME_IMAGE_MODE_BLEND | FRAME_IMAGE_MODE_LAYER1);
    const std::vector<std::string> expected = {
        first + "<-" + source + " (0,0) [0,0,16,16] 0",  first + "<-" + source + " (0,0) [0,0,16,16] 1",
        second + "<-" + source + " (0,0) [0,0,16,16] 0", second + "<-" + source + " (0,0) [0,0,16,16] 1",
        second + "<-" + picture + " (4,2) [0,0,12,14] 1",  // cut off at the image's edge
    };
    EXPECT_EQ(expected, g_grTestBlts);
    HandleClose(texture);
    HandleClose(list);
}

// The DISABLED_ prefix keeps the FrameApiChild tests out of an ordinary run, since each is meant
// to fail an assertion. MisuseFailsItsAssertions names them. Layer 10 is the first index past the
// last layer, 9.
TEST(FrameApiChild, DISABLED_ImageLayerTen) {
    const uint32_t  img[2] = {16, 16};
    HFrameImageList list   = FrameImageListCreate(0, 1, 0, img, 0);
    FrameAddImage(1, FrameRect{0, 0, 1, 1}, list, FrameImageListAllocImage(list), 10, nullptr);
}
TEST(FrameApiChild, DISABLED_ImageListNull) { FrameImageListAllocImage(nullptr); }
// The rectangle is valid and the frame id is 0, so the missing frame is the one condition under
// test.
TEST(FrameApiChild, DISABLED_DashedRectNoFrame) {
    const FrameRect    r   = {0, 0, 1, 1};
    FrameDashedRectRec rec = {0, &r, 0, 0, 0, nullptr};
    FrameAddDashedRect(&rec);
}

TEST(FrameApiChild, DISABLED_TooltipWithoutProcedure) { FrameSetTooltip(1, 0, nullptr, nullptr, 0); }

// Both sides are powers of two, so the failure can only come from the rule that art is at least as
// wide as high.
TEST(FrameApiChild, DISABLED_ArtTallerThanWide) {
    const FrameArtDims dims = {64, 128};
    const float pos[2] = {0, 0};
    FrameAddArt(1, FrameRect{0, 0, 1, 1}, L"a.tga", dims, pos, pos, 0, 0, 0, nullptr);
}
// 48 x 16 satisfies the width rule and leaves the power of two check to fail.
TEST(FrameApiChild, DISABLED_ArtNotPowerOfTwo) {
    const FrameArtDims dims = {48, 16};
    const float pos[2] = {0, 0};
    FrameAddArt(1, FrameRect{0, 0, 1, 1}, L"a.tga", dims, pos, pos, 0, 0, 0, nullptr);
}

TEST(FrameApiChild, DISABLED_DefaultStyleHeight) { FrameGetTextStyleHeight(FRAME_TEXT_STYLE_DEFAULT); }

TEST(FrameApiChild, DISABLED_ColorRectLayerTen) {
    FrameAddColorRect(1, 0, 0, FrameRect{0, 0, 1, 1}, 10, nullptr);
}
TEST(FrameApiChild, DISABLED_ColorRectNoFrame) {
    FrameAddColorRect(0, 0, 0, FrameRect{0, 0, 1, 1}, 1, nullptr);
}

// Pairs each child test with the text of the condition it must fail. The strings have to follow
// any renamed test or reworded assertion. The suites are separate from FrameApiTest because
// googletest does not allow TEST and TEST_F to share one suite name.
TEST(FrameApi, MisuseFailsItsAssertions) {
    TestAssertCase cases[] = {
        {"FrameApiChild.DISABLED_ColorRectLayerTen", "layer < FRAME_CONTENT_LAYERS"},
        {"FrameApiChild.DISABLED_ColorRectNoFrame", "frameId"},
        {"FrameApiChild.DISABLED_DefaultStyleHeight", "style != FRAME_TEXT_STYLE_DEFAULT"},
        {"FrameApiChild.DISABLED_ArtTallerThanWide", "artDims.x >= artDims.y"},
        {"FrameApiChild.DISABLED_ArtNotPowerOfTwo", "MathIsPow2(artDims.x)"},
        {"FrameApiChild.DISABLED_ImageLayerTen", "layer < FRAME_CONTENT_LAYERS"},
        {"FrameApiChild.DISABLED_ImageListNull", "imgList"},
        {"FrameApiChild.DISABLED_DashedRectNoFrame", "frame"},
        {"FrameApiChild.DISABLED_TooltipWithoutProcedure", "frameProc"},
    };
    TestExpectAssertions(cases);
}
