// Lit, textured models on the real Direct3D 9 layer (wine's on Mesa in the
// tests): the core's materials, lights, transform snapshots and model
// renderer, with a stand-in model and stand-in geosets (a seam serves the
// geoset callbacks 15 to 17 with quads of position, normal and one texture
// pair, format 0x105). Pixels are read back at quadrant centres.
#include "engine/gr/GrInt.h"
#include "engine/gr/dx9/DxInt.h"

#include "base/os/Mem.h"

#include "DxTestCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t SIDE = 128;
constexpr uint32_t QUAD_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORD0;
static_assert(QUAD_FVF == 0x105, "position, normal, one texture pair");

// Stand-in geosets 1 to 3: screen-filling quads facing the eye (normal -z)
// at depths 0.5, 0.8 (far) and 0.2 (near).
constexpr uint32_t QUAD_MID = 1, QUAD_FAR = 2, QUAD_NEAR = 3;
struct QuadVertex {
    float pos[3], normal[3], uv[2];
};
static_assert(sizeof(QuadVertex) == 32, "format 0x105");
QuadVertex     g_quads[4][4];
const uint16_t g_indices[6] = {0, 1, 2, 2, 1, 3};

void MakeQuads() {
    const float depth[4] = {0, 0.5f, 0.8f, 0.2f};
    for (uint32_t q = 1; q < 4; ++q) {
        for (uint32_t v = 0; v < 4; ++v) {
            const float x = (v & 1) ? 1.0f : -1.0f, y = (v & 2) ? -1.0f : 1.0f;
            g_quads[q][v] = {{x, y, depth[q]}, {0, 0, -1}, {(v & 1) ? 1.0f : 0.0f, (v & 2) ? 1.0f : 0.0f}};
        }
    }
}

bool KnownQuad(uint32_t id) { return id >= QUAD_MID && id <= QUAD_NEAR; }
void GeosetIndices(uint32_t id, uint32_t* count, const uint16_t** indices, uint32_t* vertexCount) {
    *count = KnownQuad(id) ? 6 : 0;
    *indices = g_indices;
    *vertexCount = 4;
}
void GeosetVertices(uint32_t id, uint32_t* count, const void** vertices, uint32_t* fvf) {
    *count = KnownQuad(id) ? 4 : 0;
    *vertices = KnownQuad(id) ? g_quads[id] : nullptr;
    *fvf = QUAD_FVF;
}
void ConvertVertices(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count,
                     const GrMatrix*) {
    ASSERT_EQ(QUAD_FVF, destFvf);
    ASSERT_EQ(QUAD_FVF, sourceFvf);
    memcpy(dest, source, count * sizeof(QuadVertex));
}

DdiCallbacks MakeSeamTable() {
    DdiCallbacks cb = g_grDdiCallbacks;
    cb.convertVertices = ConvertVertices;
    cb.geosetGetIndices = GeosetIndices;
    cb.geosetGetVertices = GeosetVertices;
    return cb;
}
const DdiCallbacks g_seamTable = MakeSeamTable();

// Texel colours of the quadrants: top-left, top-right, bottom-left, bottom-right.
const uint32_t g_texels[4] = {0xffe02010, 0xff20c040, 0xff4060f0, 0xffc0c0c0};

HGrTexture QuadrantTexture() {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, Coord2u{SIDE, SIDE}, 1, nullptr);
    for (uint32_t y = 0; y < SIDE; ++y)
        for (uint32_t x = 0; x < SIDE; ++x)
            ((uint32_t*)bits[0])[y * SIDE + x] = g_texels[(y >= SIDE / 2) * 2 + (x >= SIDE / 2)];
    const uint32_t dims[2] = {SIDE, SIDE};
    HGrTexture     texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_NO_MIP_LEVELS);
    MemFree(bits);
    return texture;
}

HGrTexture ColorTexture(uint32_t argb) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, Coord2u{4, 4}, 1, nullptr);
    for (uint32_t i = 0; i < 16; ++i)
        ((uint32_t*)bits[0])[i] = argb;
    const uint32_t dims[2] = {4, 4};
    HGrTexture     texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_NO_MIP_LEVELS);
    MemFree(bits);
    return texture;
}

class GrLitQuad : public ::testing::Test {
protected:
    void SetUp() override {
        MakeQuads();
        device = DxTestOpenDevice(SIDE, &g_seamTable);
        ASSERT_TRUE(device);
        for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
            GrTransformLoadIdentity(t);
        model = new DxTestModel;
        modelHandle = DxTestModelHandle(model);
    }
    void TearDown() override {
        HandleCloseSafe(modelHandle);
        DxTestCloseDevice(device);
    }

    // A submodel drawing a stand-in geoset with the material.
    GrRenderItem Item(HGrMaterial material, uint32_t geoset, float depth) {
        GrRenderItem item{};
        item.modelId = model->GetId();
        item.geometryId = DDI_INVALID_ID;
        item.geosetDataId = geoset;
        IGrMaterialGetDdi(IGrMaterialFromHandle(material), &item.shaderId, &item.ddiFlags, &item.textureSetId,
                          &item.materialFlags, &item.sortGroup);
        item.depth = depth;
        item.stateId = IGrTransformStateGetCurrent()->GetId();
        item.color = 0xffffffff;
        item.sphere[2] = depth;
        item.sphere[3] = 2;
        return item;
    }
    // Clears to black, renders the model's items and reads the frame back.
    void RenderRead() {
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, 0xff000000);
        GrDeviceRenderModels(device, 1, &modelHandle, 0);
        frame.Read(device);
    }
    uint32_t Quadrant(uint32_t q) const { return frame.Quadrant(q); }

    HGrDevice             device = nullptr;
    DxTestModel*          model = nullptr;
    HGrModel              modelHandle = nullptr;
    DxTestFrame           frame{SIDE, {}};
};

void ExpectNear(uint32_t want, uint32_t got, int tolerance, const char* what, uint32_t index) {
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR((int)((want >> shift) & 0xff), (int)((got >> shift) & 0xff), tolerance)
            << what << " " << index << ": want " << std::hex << want << ", got " << got;
}

}  // namespace

// One layer {op 0, flags 0x22}: the texture times the lit vertex colour. A
// white directional light shines along its direction, so the quad facing the
// eye (normal -z) gets N.L = -direction.z, and nothing without the light.
TEST_F(GrLitQuad, TextureTimesLitVertexColourFollowsTheLightsAngle) {
    HGrTexture     texture = QuadrantTexture();
    const uint32_t op = 0, layerFlags = 0x22;
    HGrMaterial    material = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(material);
    const uint32_t white = 0xffffff;
    HGrLight       light = GrLightCreate(GR_LIGHT_DIRECTIONAL, &white, 1.0f);
    GrLightEnable(light);
    model->items = {Item(material, QUAD_MID, 0.5f)};

    const float sin60 = std::sqrt(3.0f) / 2;
    struct Case {
        const char* what;
        GrVec3      direction;
        bool        enabled;
        float       factor;
    };
    const Case cases[] = {
        {"along the normal", {0, 0, 1}, true, 1.0f},
        {"at 60 degrees", {sin60, 0, 0.5f}, true, 0.5f},
        {"disabled", {0, 0, 1}, false, 0.0f},
    };
    for (const Case& c : cases) {
        GrLightSetDirection(light, c.direction, false);
        if (c.enabled)
            GrLightEnable(light);
        else
            GrLightDisable(light);
        RenderRead();
        for (uint32_t q = 0; q < 4; ++q) {
            uint32_t want = 0;
            for (int shift = 0; shift < 24; shift += 8)
                want |= (uint32_t)std::lround(((g_texels[q] >> shift) & 0xff) * c.factor) << shift;
            ExpectNear(want, Quadrant(q), 4, c.what, q);
        }
    }
    HandleClose(light);
    HandleClose(material);
    HandleClose(texture);
}

// Two translucent quads (texture alpha 1/2, op 7) of one back-to-front group,
// queued near first: the far one must be drawn first.
TEST_F(GrLitQuad, TranslucentQuadsAreDrawnFarThenNear) {
    HGrTexture     red = ColorTexture(0x80ff0000), blue = ColorTexture(0x800000ff);
    const uint32_t op = 7;
    HGrMaterial    farMaterial = GrMaterialCreate(1, &red, &op, nullptr, nullptr, nullptr, 0, 0);
    HGrMaterial    nearMaterial = GrMaterialCreate(1, &blue, &op, nullptr, nullptr, nullptr, 0, 0);
    model->items = {Item(nearMaterial, QUAD_NEAR, 0.2f), Item(farMaterial, QUAD_FAR, 0.8f)};
    ASSERT_EQ(11u, model->items[0].sortGroup);
    ASSERT_EQ(11u, model->items[1].sortGroup);
    RenderRead();
    // Red over black, then blue over that: (1/4 red, 0, 1/2 blue); the other
    // order would give (1/2 red, 0, 1/4 blue).
    for (uint32_t q = 0; q < 4; ++q)
        ExpectNear(0x400080, Quadrant(q), 4, "quadrant", q);
    HandleClose(farMaterial);
    HandleClose(nearMaterial);
    HandleClose(red);
    HandleClose(blue);
}

// A program material through the core: ps 1.1 "tex t0; add r0, t0, t0" shows
// the pass's one texture twice as bright (the stage records alone would show
// it as it is, the default pass white).
TEST_F(GrLitQuad, AProgramMaterialShowsItsTextureThroughItsPixelProgram) {
    D3DCAPS9 caps{};
    ASSERT_EQ(S_OK, DxDeviceGet(IGrDeviceFromHandle(device)->GetId())->GetDeviceCaps(&caps));
    if ((caps.PixelShaderVersion & 0xffff) < 0x101)
        GTEST_SKIP() << "no pixel shaders 1.1";
    const uint32_t words[8] = {0xffff0101, 0x00000042, 0xb00f0000, 0x00000002,
                               0x800f0000, 0xb0e40000, 0xb0e40000, 0x0000ffff};
    HGrMaterialProgram ps = GrMaterialProgramCreate(GR_PROGRAM_PIXEL, sizeof(words), words, 0, nullptr);
    HGrTexture         texture = QuadrantTexture();
    const uint32_t     count = 1, blend = 0;
    HGrMaterial material = GrMaterialCreatePixelProgram(1, &ps, nullptr, &count, &blend, &texture, nullptr, nullptr,
                                                        nullptr, 0, 0);
    ASSERT_TRUE(material);
    model->items = {Item(material, QUAD_MID, 0.5f)};
    RenderRead();
    for (uint32_t q = 0; q < 4; ++q) {
        uint32_t want = 0;
        for (int shift = 0; shift < 24; shift += 8)
            want |= std::min(2 * ((g_texels[q] >> shift) & 0xff), 255u) << shift;
        ExpectNear(want, Quadrant(q), 2, "quadrant", q);
    }
    HandleClose(material);
    HandleClose(texture);
    HandleClose(ps);
}
