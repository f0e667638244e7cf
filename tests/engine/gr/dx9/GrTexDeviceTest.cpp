// Textures of the graphics core drawn by the real Direct3D 9 layer (wine's on
// Mesa in the tests). A seam between the core and the layer swaps the
// material, geoset and model callbacks of the create command for a screen
// quad that shows the current texture 1:1; everything else (texture
// descriptions, formats, pixels, changed rectangles, targets) is the core's.
#include "engine/gr/GrInt.h"

#include "base/os/Mem.h"

#include "DxTestCore.h"
#include "DxTestViews.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t SIDE = 128;  // back buffer and textures (windows are not narrower)
constexpr uint32_t GEOSET = 7, SHADER = 9, BLEND_SHADER = 10, TEXSET = 2;

uint32_t g_textureId;  // what the quad shows

// Pixel centres of a SIDE x SIDE target map to texel centres.
const float g_quad[4][5] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
const uint16_t g_indices[6] = {0, 1, 2, 2, 1, 3};

void TextureIds(uint32_t, uint32_t* count, const uint32_t** ids) {
    *count = 1;
    *ids = &g_textureId;
}
void GeosetIndices(uint32_t, uint32_t* count, const uint16_t** indices, uint32_t* vertexCount) {
    *count = 6;
    *indices = g_indices;
    *vertexCount = 4;
}
void GeosetVertices(uint32_t, uint32_t* count, const void** vertices, uint32_t* fvf) {
    *count = 4;
    *vertices = g_quad;
    *fvf = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1);
}
void ConvertVertices(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count,
                     const GrMatrix*) {
    ASSERT_EQ(destFvf, sourceFvf);
    memcpy(dest, source, count * 20);
}
// One stage showing the texture at the nearest texel; the blending material
// mixes it over the frame by its alpha (frame-buffer op 7).
uint32_t MaterialGetPass(uint32_t shaderId, uint32_t pass, uint32_t* stageCounts, DdiStage* stages, uint32_t* ddiFlags,
                         uint32_t* last) {
    *ddiFlags = 0;
    stages[0] = {0x3, 0, 0, 0x2000, 0, 0, -1, DDI_INVALID_ID, DDI_INVALID_ID};
    stages[1] = {0, shaderId == BLEND_SHADER ? 7u : 0u, DDI_TEXOPS, 0, -1, 0x7fffffff, -1, DDI_INVALID_ID,
                 DDI_INVALID_ID};
    stageCounts[pass] = 2;
    *last = 1;
    return 1;
}

DdiCallbacks MakeSeamTable() {
    DdiCallbacks cb = g_grDdiCallbacks;
    cb.materialGetTextureIds = TextureIds;
    cb.convertVertices = ConvertVertices;
    cb.geosetGetIndices = GeosetIndices;
    cb.geosetGetVertices = GeosetVertices;
    cb.materialGetPass = MaterialGetPass;
    cb.transformStateGet = DxTestIdentityState;
    cb.modelGetSubmodelMatrices = DxTestNoSubmodelMatrices;
    return cb;
}
const DdiCallbacks g_seamTable = MakeSeamTable();

// The batch the model queue would send: the quad with the texture set.
void QueueQuad(CIGrDevice* device, uint32_t shaderId) {
    uint32_t bytes = DdiCmdSize(sizeof(DdiCmdBatch)) + DdiCmdSize(sizeof(DdiCmdBatchShader)) +
                     DdiCmdSize(sizeof(DdiCmdBatchTextureSet)) + DdiCmdSize(sizeof(DdiCmdBatchDraw));
    uint8_t* at = (uint8_t*)IGrDeviceAllocCommand(device, 2, bytes);
    memset(at, 0, bytes);
    DdiCmdBatch* head = (DdiCmdBatch*)at;
    head->hdr = {DdiCmdSize(sizeof(DdiCmdBatch)), DDI_CMD_BATCH};
    head->totalBytes = bytes;
    at += head->hdr.bytes;
    DdiCmdBatchShader* shader = (DdiCmdBatchShader*)at;
    shader->hdr = {DdiCmdSize(sizeof(DdiCmdBatchShader)), DDI_CMD_BATCH_SHADER};
    shader->shaderId = shaderId;
    at += shader->hdr.bytes;
    DdiCmdBatchTextureSet* set = (DdiCmdBatchTextureSet*)at;
    set->hdr = {DdiCmdSize(sizeof(DdiCmdBatchTextureSet)), DDI_CMD_BATCH_TEXTURE_SET};
    set->textureSetId = TEXSET;
    at += set->hdr.bytes;
    DdiCmdBatchDraw* draw = (DdiCmdBatchDraw*)at;
    draw->hdr = {DdiCmdSize(sizeof(DdiCmdBatchDraw)), DDI_CMD_BATCH_DRAW_GEOSET};
    draw->modelId = 1;
    draw->geometryId = GEOSET;
    draw->stateId = 1;
    draw->color = 0xffffffff;
    draw->reorderKey = 1;
}

// Quadrant colours, top-left, top-right, bottom-left, bottom-right.
const uint32_t g_colours[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
const uint32_t g_greys[4] = {0xff000000, 0xff404040, 0xff808080, 0xffffffff};

ImgBits Quadrants(EGrFormat format, const uint32_t colours[4]) {
    Coord2u dims = {SIDE, SIDE};
    ImgBits argb = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    for (uint32_t y = 0; y < SIDE; ++y)
        for (uint32_t x = 0; x < SIDE; ++x)
            ((uint32_t*)argb[0])[y * SIDE + x] = colours[(y >= SIDE / 2) * 2 + (x >= SIDE / 2)];
    if (format == GR_FORMAT_ARGB8888)
        return argb;
    ImgBits out = ImgMemAlloc(format, dims, 1, nullptr);
    ImgBlt(out, nullptr, format, nullptr, argb, nullptr, GR_FORMAT_ARGB8888, nullptr, dims, 1, 0, nullptr);
    MemFree(argb);
    return out;
}

class GrTexDevice : public ::testing::Test {
protected:
    void SetUp() override {
        startTextures = CIGrTexture2dData::s_textureCount;
        device = DxTestOpenDevice(SIDE, &g_seamTable);
        ASSERT_TRUE(device);
        ptr = IGrDeviceFromHandle(device);
    }
    void TearDown() override {
        DxTestCloseDevice(device);
        EXPECT_EQ(startTextures, CIGrTexture2dData::s_textureCount) << "every texture freed";
    }

    // Clears, draws the texture over the whole back buffer and reads it.
    void DrawRead(HGrTexture texture, uint32_t clear = 0xff000000, uint32_t shaderId = SHADER) {
        g_textureId = texture ? IGrTextureGetId(IGrTextureFromHandle(texture)) : DDI_INVALID_ID;
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, clear);
        if (texture)
            QueueQuad(ptr, shaderId);
        Read();
    }
    void Read() { frame.Read(device); }
    uint32_t Quadrant(uint32_t q) const { return frame.Quadrant(q); }

    HGrDevice             device = nullptr;
    CIGrDevice*           ptr = nullptr;
    DxTestFrame           frame{SIDE, {}};
    uint32_t              startTextures = 0;
};

}  // namespace

TEST_F(GrTexDevice, SolidQuadrantsShowInEveryFormat) {
    struct Case {
        EGrFormat       format;
        const uint32_t* colours;
    };
    const Case cases[] = {
        {GR_FORMAT_ARGB8888, g_colours}, {GR_FORMAT_RGB565, g_colours}, {GR_FORMAT_L8, g_greys},
        {GR_FORMAT_DXT1, g_colours},     {GR_FORMAT_RGB888, g_colours},  // no device format: converted
    };
    const uint32_t dims[2] = {SIDE, SIDE};
    for (const Case& c : cases) {
        ImgBits    bits = Quadrants(c.format, c.colours);
        HGrTexture texture = GrTextureCreate(bits, c.format, dims, 1, 0x20);
        DrawRead(texture);
        for (uint32_t q = 0; q < 4; ++q)
            EXPECT_EQ(c.colours[q] & 0xffffff, Quadrant(q)) << "format " << c.format << " quadrant " << q;
        HandleClose(texture);
        MemFree(bits);
    }
}

TEST_F(GrTexDevice, ChangedRectangleRedraws) {
    const uint32_t dims[2] = {SIDE, SIDE};
    ImgBits        bits = Quadrants(GR_FORMAT_ARGB8888, g_colours);
    HGrTexture     texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, 0x20 | 0x40);
    DrawRead(texture);
    ASSERT_EQ(0xff0000u, Quadrant(0));
    CIGrTexture2dData* data = IGrTextureFromHandle(texture)->m_data;
    for (uint32_t y = 0; y < SIDE / 2; ++y)
        for (uint32_t x = 0; x < SIDE / 2; ++x)
            ((uint32_t*)data->m_bits[0])[y * SIDE + x] = 0xff123456;
    const uint32_t rect[4] = {0, 0, SIDE / 2, SIDE / 2};
    data->AddDirtyRect(rect);
    DrawRead(texture);
    EXPECT_EQ(0x123456u, Quadrant(0));
    EXPECT_EQ(0x00ff00u, Quadrant(1));
    HandleClose(texture);
    MemFree(bits);
}

TEST_F(GrTexDevice, TargetsAndBackBufferCopiesAreDrawnLikeTextures) {
    const uint32_t dims[2] = {SIDE, SIDE};
    HGrTexture     target = GrTextureCreateRenderTarget(dims, 0);
    GrDeviceSetRenderTarget(device, target, 1);
    GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, 0xff336699);
    GrDeviceSetRenderTarget(device, nullptr, 1);
    DrawRead(target);
    EXPECT_EQ(0x336699u, Quadrant(0));
    EXPECT_EQ(0x336699u, Quadrant(3));

    GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, 0xff804020);
    GrDeviceFlush(device);
    EXPECT_TRUE(GrDeviceCopyBackBuffer(device, target));
    GrDeviceEndFrame(device);
    DrawRead(target);
    EXPECT_EQ(0x804020u, Quadrant(2));
    HandleClose(target);
}

TEST_F(GrTexDevice, ABlankTextureLeavesTheClearColourAndMemoryIsCounted) {
    const uint32_t dims[2] = {SIDE, SIDE};
    HGrTexture     blank = GrTextureCreateBlank(GR_FORMAT_ARGB8888, dims, 0, 0);
    DrawRead(blank, 0xff405060, BLEND_SHADER);
    for (uint32_t q = 0; q < 4; ++q)
        EXPECT_EQ(0x405060u, Quadrant(q)) << "the transparent placeholder blends away";

    Coord2u    size = {256, 256};
    ImgBits    bits = ImgMemAlloc(GR_FORMAT_ARGB8888, size, 0, nullptr);
    const uint32_t dims256[2] = {256, 256};
    HGrTexture big = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims256, 9, 0);
    DrawRead(big);
    EXPECT_GE(GrPerfGetCounter(GR_COUNTER_VIDMEM_RESOURCES, GR_PERIOD_LAST_FRAME), 349524u);
    EXPECT_GE(GrPerfGetCounter(GR_COUNTER_VIDMEM_TOTAL, GR_PERIOD_LAST_FRAME), 349524u + SIDE * SIDE * 4);
    HandleClose(big);
    HandleClose(blank);
    MemFree(bits);
}

// An image-list page (a blank modifiable texture, flags 112) written from
// pixels the caller holds: a picture whose rows are padded, its right half
// skipped by the rectangle, then a half-transparent white picture blended
// into the bottom-right quadrant; then a texture blended over the top left.
TEST_F(GrTexDevice, PicturesBlittedIntoAPageShowOnTheDevice) {
    const uint32_t dims[2] = {SIDE, SIDE};
    HGrTexture     page = GrTextureCreateBlank(GR_FORMAT_ARGB8888, dims, 0, 112);
    const uint32_t pitch = SIDE * 4 + 64;
    std::vector<uint8_t> rows(pitch * SIDE, 0xee);
    for (uint32_t y = 0; y < SIDE; ++y)
        for (uint32_t x = 0; x < SIDE; ++x)
            memcpy(&rows[y * pitch + x * 4], &g_colours[(y >= SIDE / 2) * 2 + (x >= SIDE / 2)], 4);
    const GrPicture quadrants = {rows.data(), GR_FORMAT_ARGB8888, SIDE, SIDE, pitch};
    const uint32_t  origin[2] = {0, 0}, left[4] = {0, 0, SIDE / 2, SIDE};
    GrTextureBlt(page, origin, nullptr, &quadrants, left, 0, 0);

    std::vector<uint32_t> half(SIDE / 2 * SIDE / 2, 0x80ffffff);
    const GrPicture       shade = {half.data(), GR_FORMAT_ARGB8888, SIDE / 2, SIDE / 2, SIDE / 2 * 4};
    const uint32_t        corner[2] = {SIDE / 2, SIDE / 2}, beyond[4] = {0, 0, SIDE, SIDE};
    GrTextureBlt(page, corner, nullptr, &shade, beyond, 0, 1);  // the rectangle is cut to the picture
    DrawRead(page);
    EXPECT_EQ(0xff0000u, Quadrant(0));
    EXPECT_EQ(0x000000u, Quadrant(1)) << "outside the rectangle: the zeroed page";
    EXPECT_EQ(0x0000ffu, Quadrant(2));
    for (uint32_t shift : {0u, 8u, 16u})
        EXPECT_NEAR(0x80, (int)(Quadrant(3) >> shift & 0xff), 12) << "white blended half over black";

    // From another texture, blended: white over red at half alpha gives pink
    // (the blend kernels weigh alpha in steps: within 12 of half).
    std::vector<uint32_t> white(SIDE * SIDE, 0x80ffffff);
    const GrPicture       whitePicture = {white.data(), GR_FORMAT_ARGB8888, SIDE, SIDE, SIDE * 4};
    HGrTexture            veil = GrTextureCreateBlank(GR_FORMAT_ARGB8888, dims, 0, 112);
    GrTextureBlt(veil, origin, nullptr, &whitePicture, beyond, 0, 0);
    const uint32_t quarter[4] = {0, 0, SIDE / 2, SIDE / 2};
    GrTextureBlt(page, origin, veil, nullptr, quarter, 0, 1);
    DrawRead(page);
    uint32_t pink = Quadrant(0);
    EXPECT_EQ(0xffu, pink >> 16 & 0xff);
    EXPECT_NEAR(0x80, (int)(pink >> 8 & 0xff), 12);
    EXPECT_NEAR(0x80, (int)(pink & 0xff), 12);
    EXPECT_EQ(0x0000ffu, Quadrant(2)) << "outside the rectangle: unchanged";
    HandleClose(veil);
    HandleClose(page);
}
