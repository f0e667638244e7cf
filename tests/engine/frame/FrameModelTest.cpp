// Frame models (quads, art quads, nine-grids, dashed outlines), the art cache
// and image lists, read back from the graphics stand-in.
#include "FrameTestSupport.h"

#include "engine/frame/FrImgList.h"

namespace {

// Art textures are shared by name through a cache, so the cache is emptied after each test to keep
// the next one from finding textures it did not load.
class FrameModelTest : public FrameTest {
protected:
    void TearDown() override {
        FrameModelEmptyArtCache();
        FrameTest::TearDown();
    }
};

typedef std::vector<float> Floats;

const GrTestObject* GeosetOf(HGrModel model) { return GrTestObjectOf(model)->geoset; }

// A vertex is five floats. Columns 0 and 1 are x and y, 3 and 4 are u and v.
Floats Column(HGrModel model, uint32_t k) { return GrTestColumn(model, k); }

void ExpectNear(const Floats& expected, const Floats& actual, const char* what) {
    // The fatal check leaves this helper before the loop could index past the shorter vector. The
    // calling test still goes on.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5) << what << " " << i;
}

}  // namespace

// The corners are stored bottom-left, bottom-right, top-left, top-right. v runs against y: the
// bottom pair gets 1 and the top pair 0.5. Both triangles, 0-2-1 and 1-2-3, wind clockwise with y
// up.
TEST_F(FrameModelTest, QuadVerticesIndicesAndModelSettings) {
    uint32_t    color    = 0xFF000000;
    HGrTexture  texture  = GrTextureCreateColorEx(&color, 0);
    HGrMaterial material = FrameModelCreateMaterial(texture, 2, 0);
    // The handle can be closed here because the material keeps the texture in use. The same holds
    // for the material once the model is made.
    HandleClose(texture);
    HGrModel model = FrameModelCreateQuadUv({10, 20, 110, 70}, {0.25f, 0.5f}, {0.75f, 1}, material);
    HandleClose(material);

    ExpectNear({10, 110, 10, 110}, Column(model, 0), "x");
    ExpectNear({20, 20, 70, 70}, Column(model, 1), "y");
    ExpectNear({0.25f, 0.75f, 0.25f, 0.75f}, Column(model, 3), "u");
    ExpectNear({1, 1, 0.5f, 0.5f}, Column(model, 4), "v: the top-left corner takes uv0");
    EXPECT_EQ((std::vector<uint16_t>{0, 2, 1, 1, 2, 3}), GeosetOf(model)->indices);
    const GrTestObject* m = GrTestObjectOf(model);
    EXPECT_EQ(0x66726D65u, m->tag);
    EXPECT_EQ(6u, m->layer);
    EXPECT_EQ(0, m->transformSlot);
    EXPECT_EQ(0u, m->material->sortOrder) << "a sort order the device takes";
    EXPECT_EQ(0x3E0u, m->material->materialFlags);
    // Layer flags of 0 come out as 0x12 alone, whereas the art quads below also get 0x180.
    EXPECT_EQ(0x12u, m->material->layerFlags[0]);
    HandleClose(model);
}

// The arguments after the name are the art's size, then the offset and size of the part shown. In
// a 64 x 32 texture, 32 texels from 16 on cover u 16 to 48, inset to 16.5 and 47.5. Likewise v 8
// to 24 becomes 8.5 and 23.5, with the larger value on the bottom corners.
TEST_F(FrameModelTest, ArtQuadsInsetHalfATexelAndShareOneTexturePerName) {
    HGrModel a = FrameModelCreateArtQuad({0, 0, 32, 16}, L"Art\\Icons.tga", {64, 32}, {16, 8}, {32, 16}, 13, 0x1);
    HGrModel b = FrameModelCreateArtQuad({0, 0, 32, 16}, L"art\\ICONS.TGA", {64, 32}, {0, 0}, {64, 32}, 1, 0x100000);
    ExpectNear({16.5f / 64, 47.5f / 64, 16.5f / 64, 47.5f / 64}, Column(a, 3), "u");
    ExpectNear({23.5f / 32, 23.5f / 32, 8.5f / 32, 8.5f / 32}, Column(a, 4), "v");
    const GrTestObject* ma = GrTestObjectOf(a)->material;
    const GrTestObject* mb = GrTestObjectOf(b)->material;
    EXPECT_EQ(ma->textures[0], mb->textures[0]) << "one texture per art name, case ignored";
    EXPECT_EQ(48u, ma->textures[0]->flags);
    EXPECT_EQ(0x1u | 0x180 | 0x12, ma->layerFlags[0]);
    EXPECT_EQ(13u, ma->texOps[0]);
    EXPECT_EQ(0x3E0u | 12, ma->materialFlags) << "blend modes from 13 take option 12";
    EXPECT_EQ(0x100000u | 0x180, mb->layerFlags[0]) << "0x100000 keeps 0x12 off";
    HandleClose(a);
    HandleClose(b);

    // Listing the name makes the load fail, which must give a null model rather than one without a
    // texture.
    g_grTestMissingFiles.push_back(L"gone.tga");
    EXPECT_EQ(nullptr, FrameModelCreateArtQuad({0, 0, 1, 1}, L"gone.tga", {64, 32}, {0, 0}, {1, 1}, 1, 0))
        << "art that cannot be loaded gives no model";
}

TEST_F(FrameModelTest, NineGridsKeepTheirEdgesAndShrinkThemWhenTooNarrow) {
    HGrModel grid = FrameModelCreateNineGrid({0, 0, 100, 50}, {8, 4, 8, 4}, L"frame.tga", {32, 16}, 1, 0);
    // Four columns by four rows of five floats each. The 54 indices are nine cells of two
    // triangles.
    ASSERT_EQ(16u * 5, GeosetOf(grid)->vertices.size());
    ASSERT_EQ(54u, GeosetOf(grid)->indices.size());
    // Vertices run along a row first, so vertex 4 starts the second row and lies directly above
    // vertex 0.
    EXPECT_EQ((std::vector<uint16_t>{0, 4, 1, 1, 4, 5}),
              std::vector<uint16_t>(GeosetOf(grid)->indices.begin(), GeosetOf(grid)->indices.begin() + 6));
    Floats x = Column(grid, 0), u = Column(grid, 3), y = Column(grid, 1), v = Column(grid, 4);
    ExpectNear({0, 8, 92, 100}, Floats(x.begin(), x.begin() + 4), "x");
    // The outer edges sit half a texel inside, at 0.5 / 32 and 31.5 / 32, and the inner lines are
    // spread over what remains: 0.5 + 31 * 8 / 32 = 8.25 texels, and 8.25 / 32 = 0.2578125.
    ExpectNear({0.015625f, 0.2578125f, 0.7421875f, 0.984375f}, Floats(u.begin(), u.begin() + 4), "u");
    ExpectNear({0, 4, 46, 50}, {y[0], y[4], y[8], y[12]}, "y");
    // Every fourth vertex is the first of its row. The rows go upwards in y, so v falls from 15.5
    // / 16 to 0.5 / 16.
    ExpectNear({0.96875f, 0.734375f, 0.265625f, 0.03125f}, {v[0], v[4], v[8], v[12]}, "v from the top row");
    HandleClose(grid);

    // Edges of 8 and 12 need 20 units but only 10 are there, so both are halved to 4 and 6 and
    // meet at x = 4. In the texture they are cropped by the same amount: the inner lines lie at 4
    // / 32 and 1 - 6 / 32 = 0.8125.
    HGrModel narrow = FrameModelCreateNineGrid({0, 0, 10, 50}, {8, 4, 12, 4}, L"frame.tga", {32, 16}, 1, 0);
    Floats   nx = Column(narrow, 0), nu = Column(narrow, 3);
    ExpectNear({0, 4, 4, 10}, Floats(nx.begin(), nx.begin() + 4), "edges collapse at the split, no negative centre");
    ExpectNear({0.015625f, 0.125f, 0.8125f, 0.984375f}, Floats(nu.begin(), nu.begin() + 4), "u");
    HandleClose(narrow);
}

TEST_F(FrameModelTest, DashedOutlinesRepeatThePatternEvery32Units) {
    HGrModel            model    = FrameModelCreateDashedRect({0, 0, 64, 16}, 0xFF00FF00, 0xF0F0F0F0);
    const GrTestObject* material = GrTestObjectOf(model)->material;
    EXPECT_EQ(7u, material->texOps[0]);
    EXPECT_EQ(0x400312u, material->layerFlags[0]);
    const GrTestObject* texture = material->textures[0];
    // 32 x 32 pixels of four bytes. The check is fatal because the loop below reads up to the last
    // row.
    ASSERT_EQ(32u * 32 * 4, texture->bits.size());
    const uint32_t* pixels = (const uint32_t*)texture->bits.data();
    // The pattern is read from its lowest bit: the low four bits of 0xF0 are clear, so pixels 0 to
    // 3 are empty and 4 to 7 take the colour. The first and last rows stand for the whole height,
    // since the rows repeat.
    for (uint32_t row : {0u, 31u})
        for (uint32_t x = 0; x < 32; ++x)
            EXPECT_EQ((x / 4) % 2 ? 0xFF00FF00u : 0u, pixels[row * 32 + x]) << x << ": dashes of four, gaps of four";
    ExpectNear({0, 64, 0, 64, 0, 0, 64, 64}, Column(model, 0), "x: bottom, top, left, right");
    ExpectNear({0, 0, 16, 16, 0, 16, 0, 16}, Column(model, 1), "y");
    // u counts repeats of the 32-texel pattern: 64 / 32 = 2 along the long sides and 16 / 32 = 0.5
    // along the short ones.
    ExpectNear({0, 2, 0, 2, 0, 0.5f, 0, 0.5f}, Column(model, 3), "u: length / 32");
    // Each line is a triangle with its end point used twice: 0-1-1, 2-3-3, 4-5-5, 6-7-7.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7}), GeosetOf(model)->indices);
    HandleClose(model);
}

// --- Image lists -------------------------------------------------------------------------------

TEST_F(FrameModelTest, ImageListPositionsOnArtPages) {
    const uint32_t  img[2] = {32, 32}, art[2] = {128, 128};
    HFrameImageList list   = FrImgListCreateFromArt(0, 1, 0, img, art, L"icons.tga", 40);
    // A 128 x 128 page holds 4 x 4 = 16 images of 32 x 32, filled row by row. Index 39 is 39 - 2 *
    // 16 = 7 on page 2, which is column 3 of row 1, at (96, 32).
    struct Case {
        uint32_t index, page, x, y;
    } cases[] = {{0, 0, 0, 0}, {5, 0, 32, 32}, {15, 0, 96, 96}, {17, 1, 32, 0}, {39, 2, 96, 32}};
    for (const Case& c : cases) {
        uint32_t pos[2];
        EXPECT_EQ(c.page, FrImgListGetPosition(list, c.index, pos)) << c.index;
        EXPECT_EQ(c.x, pos[0]) << c.index;
        EXPECT_EQ(c.y, pos[1]) << c.index;
    }
    uint32_t   pos[2];
    HGrTexture page0 = FrImgListGetPageTexture(list, 3, 0, pos);
    EXPECT_EQ(L"icons.tga", GrTestObjectOf(page0)->file) << "the art is page 0";
    EXPECT_EQ(112u, GrTestObjectOf(page0)->flags);
    // The 40 images of the art already own indexes 0 to 39, so the first allocated one is 40.
    EXPECT_EQ(40u, FrImgListAllocImage(list));
    HandleClose(list);
}

TEST_F(FrameModelTest, ImageListIndexesAreReusedLastFreedFirst) {
    const uint32_t  img[2] = {20, 12};
    HFrameImageList list   = FrImgListCreate(0, 1, 0, img);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(i, FrImgListAllocImage(list));
    // Freed indexes form a stack: after freeing 1 and then 3, allocation returns 3, then 1, and
    // only then the unused 4.
    FrImgListFreeImage(list, 1);
    FrImgListFreeImage(list, 3);
    EXPECT_EQ(3u, FrImgListAllocImage(list));
    EXPECT_EQ(1u, FrImgListAllocImage(list));
    EXPECT_EQ(4u, FrImgListAllocImage(list));
    // These are the dimensions of one image as given, not those of the rounded-up page.
    FrameSize dims = FrImgListGetImageDims(list);
    EXPECT_EQ(20, dims.width);
    EXPECT_EQ(12, dims.height);
    HandleClose(list);
}

TEST_F(FrameModelTest, ImageListPagesAndMaterialsAreMadeOnFirstUse) {
    const uint32_t  img[2] = {20, 12};
    HFrameImageList list   = FrImgListCreate(5, 3, 0x4, img);
    // Set before the first material is asked for, so that the material made on that request
    // carries 0x1 and sort order 7.
    FrImgListSetParams(list, 0x1, 7);
    uint32_t index = FrImgListAllocImage(list);
    float    size[2], pos[2];
    HGrMaterial first = FrImgListGetMaterial(list, index, size, pos);
    const GrTestObject* m = GrTestObjectOf(first);
    ASSERT_EQ(1u, m->textures.size());
    EXPECT_EQ(5u, m->textures[0]->format);
    EXPECT_EQ(32u, m->textures[0]->dims[0]) << "pages are powers of two";
    EXPECT_EQ(16u, m->textures[0]->dims[1]);
    EXPECT_EQ(0x4u | 0x180, m->layerFlags[0]);
    EXPECT_EQ(0x1u | 0x3E0, m->materialFlags);
    EXPECT_EQ(7u, m->sortOrder);
    // Half a texel is taken off both ends, so 20 texels of a page 32 wide span 19 / 32.
    EXPECT_NEAR(20.0f / 32 - 1.0f / 32, size[0], 1e-6);
    EXPECT_NEAR(0.5f / 16, pos[1], 1e-6) << "half a texel inside";

    // A page written on a new layer discards the page's material.
    FrImgListAddLayer(list, 0, 4, 0);
    const uint32_t offset[2] = {1, 2}, rect[4] = {0, 0, 5, 5};
    uint32_t       bits[25]  = {};
    // The last field is the row pitch in bytes: 5 pixels of 4 bytes are 20.
    GrPicture      picture   = {bits, 0, 5, 5, 20};
    FrImgListSetImage(list, index, offset, &picture, rect, 0, FRAME_IMAGE_WRITE_LAYER1 | FRAME_IMAGE_WRITE_BLEND);
    HGrMaterial second = FrImgListGetMaterial(list, index, size, pos);
    // The first material is replaced in the list, but its handle is still open here, so both
    // serials can be compared.
    EXPECT_NE(GrTestObjectOf(first)->serial, GrTestObjectOf(second)->serial);
    EXPECT_EQ(2u, GrTestObjectOf(second)->textures.size());
    ASSERT_EQ(1u, g_grTestBlts.size());
    // Image 0 starts at (0, 0) of its page, so the offset (1, 2) is also the place on the page.
    // The final 1 marks a blended write.
    EXPECT_NE(std::string::npos, g_grTestBlts[0].find("<-pic (1,2) [0,0,5,5] 1")) << g_grTestBlts[0];
    HandleClose(first);
    HandleClose(second);
    HandleClose(list);
}

TEST_F(FrameModelTest, ImageListTextureOfOneImageBlendsItsLayers) {
    const uint32_t  img[2] = {20, 12}, art[2] = {64, 64};
    HFrameImageList list   = FrImgListCreateFromArt(15, 1, 0, img, art, L"faces.tga", 8);
    FrImgListAddLayer(list, 0, 2, 0);
    float      size[2], pos[2];
    HGrTexture texture = FrImgListGetTexture(list, 4, size, pos);
    const GrTestObject* t = GrTestObjectOf(texture);
    EXPECT_EQ(GR_PIXEL_ARGB8888, t->format);
    EXPECT_EQ(32u, t->dims[0]);
    EXPECT_EQ(16u, t->dims[1]);
    EXPECT_NEAR(19.0f / 32, size[0], 1e-6);
    EXPECT_NEAR(0.5f / 16, pos[1], 1e-6);
    // Image 4 lies at (20, 12) of page 0: each layer's area goes through a
    // scratch texture, the second blended.
    ASSERT_EQ(4u, g_grTestBlts.size());
    EXPECT_NE(std::string::npos, g_grTestBlts[0].find("(0,0) [20,12,40,24] 0")) << g_grTestBlts[0];
    EXPECT_NE(std::string::npos, g_grTestBlts[1].find("(0,0) [0,0,20,12] 0")) << g_grTestBlts[1];
    EXPECT_NE(std::string::npos, g_grTestBlts[3].find("(0,0) [0,0,20,12] 1")) << g_grTestBlts[3];
    HandleClose(texture);
    HandleClose(list);
}
