// Model materials on the real Direct3D 9 device (wine's, on Mesa): a model
// file with a textured layered quad and a file material quad, loaded from a
// scratch archive and drawn; and the built-in pixel programs run by the
// device.
#include "GrGeoTestSupport.h"
#include "ModelFixture.h"
#include "ModelPixels.h"

#include "engine/model/ModelAmatData.h"
#include "engine/model/ModelMtl.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/gr/img/Img.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "TestWait.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

constexpr uint32_t SIDE = 128;
constexpr uint32_t BACKGROUND = 0xFF203040;
constexpr uint32_t FILE_MODEL = 0x5301, FILE_TEXTURE = 0x5302, FILE_MATERIAL = 0x5303;

// A quad of position and texture coordinates over x0..x1, y0..y1 at z = 10,
// (u, v) = (0, 0) at the top left.
FixtureGeoset Quad(float x0, float x1, float y0, float y1, uint16_t material) {
    FixtureGeoset q;
    q.material = material;
    q.fvf = 0x11;
    q.vertexData = {x0, y1, 10, 0, 0, x1, y1, 10, 1, 0, x0, y0, 10, 0, 1, x1, y0, 10, 1, 1};
    q.indices = {0, 1, 2, 2, 1, 3};
    return q;
}

std::string Hex(uint32_t v) {
    char s[16];
    snprintf(s, sizeof(s), "%06x", v);
    return s;
}

class ModelDrawTest : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        grgeo::View();
    }
    void TearDown() override {
        for (HGrModel m : models) HandleClose(m);
        for (HGrGeoset g : geosets) HandleClose(g);
        ModelTexShutdown();
        HandleCloseSafe(device);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void Draw() { grgeo::DrawAndRead(device, BACKGROUND, models, SIDE, &pixels); }
    // The colour drawn where the world point (x, y, 10) lands.
    uint32_t At(float x, float y) const {
        float clip[1][4] = {{x, y, 10, 1}};
        GrTransformProjectPoints(1, clip);
        const int px = (int)((clip[0][0] / clip[0][3] + 1) * 0.5f * SIDE);
        const int py = (int)((1 - clip[0][1] / clip[0][3]) * 0.5f * SIDE);
        return pixels[(uint32_t)py * SIDE + (uint32_t)px] & 0xFFFFFF;
    }
    HGrModel Model(uint32_t count, const HGrGeoset* g, const HGrMaterial* m) {
        models.push_back(GrModelCreate(count, g, m));
        grgeo::SetTransform(models.back(), 0, grgeo::Translation(0, 0, 0));
        return models.back();
    }

    HGrDevice             device = nullptr;
    std::vector<HGrModel> models;
    std::vector<HGrGeoset> geosets;
    std::vector<uint32_t> pixels;
};

// The model file of the archive: a layered quad on the left whose texture is
// another file of the archive, and a file material quad on the right whose
// texture index is past the texture list.
TEST_F(ModelDrawTest, AModelFromTheArchiveDrawsItsTexturesTheBlendAndTheMissingTexture) {
    grfix::TestArchive();
    FixtureGeometry geometry;
    geometry.mtlFlagBits = 0x1;  // not culled
    geometry.layered = {{FixtureLayeredShader{0x0001, 0, 0, 0}}};
    geometry.binaryAmat = {0};
    geometry.binaryTexPath = {5};
    geometry.geosets = {Quad(-4.5f, -0.5f, -2, 2, 0), Quad(0.5f, 4.5f, -2, 2, 1)};
    WriteStream(FILE_MODEL, MODEL_STREAM_RUNTIME,
                FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({PseudoPath(FILE_TEXTURE)})},
                                  {MODEL_CHUNK_MATERIAL_FILES, FixtureStringList({PseudoPath(FILE_MATERIAL)})},
                                  {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(geometry)},
                                  {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(FixtureSkeleton{})}}));
    WriteStream(FILE_TEXTURE, 0, FourColourTexture());
    WriteStream(FILE_MATERIAL, 0, FixtureOneLayerImage());

    ModelGeometryData* g = nullptr;
    ModelSkeletonData* s = nullptr;
    ModelFileOpen(PseudoPath(FILE_MODEL).c_str(), &g, &s, nullptr);
    ASSERT_TRUE(g && g->loaded);
    ASSERT_EQ(2u, g->geosets.size());
    ModelDataAcquire(g);
    ModelDataAcquire(s);

    // What the model build will do: textures, the two sets, one submodel per geoset.
    HGrTexture blit[MODEL_NUM_TEX_BLITIDS] = {};
    ModelLoadMaterialTextures(g, 0, blit, 0);
    ModelMtls* opaque = nullptr;
    ModelMtls* translucent = nullptr;
    uint32_t flags = 0, scratch = 0;
    ModelMtlsAcquire(g, 0, blit, 0, &opaque, &flags);
    ModelMtlsAcquire(g, MODEL_MTLS_KEY_TRANSLUCENT, blit, 0, &translucent, &scratch);
    HGrMaterial materials[2], fading[2];
    for (uint32_t i = 0; i < 2; ++i) {
        ModelGeosetHeader head;
        memcpy(&head, g->chunk.data() + g->geosets[i], sizeof(head));
        const uint8_t* indices = g->chunk.data() + g->geosets[i] + sizeof(head);
        std::vector<uint16_t> list(head.indexCount[0]);
        memcpy(list.data(), indices, list.size() * 2);
        geosets.push_back(GrGeosetCreate(head.vertexCount, head.fvf, indices + 2 * list.size(),
                                         head.indexCount[0], list.data(), 0));
        materials[i] = opaque->mtls[head.material];
        fading[i] = translucent->mtls[head.material];
    }
    ASSERT_TRUE(TestWaitFor([&] {
        GrDeviceEndFrame(device);
        return GrMaterialIsReady(materials[0]) && GrMaterialIsReady(materials[1]);
    })) << "the archive texture loads";

    // Quadrant centres of the left quad, the right quad's centre.
    const float cx[4] = {-3.5f, -1.5f, -3.5f, -1.5f}, cy[4] = {1, 1, -1, -1};
    const uint32_t missing = 0x300000;
    Model(2, geosets.data(), materials);
    Draw();
    for (uint32_t q = 0; q < 4; ++q)
        EXPECT_PRED2(Near, Expand565(QUADRANTS[q]), At(cx[q], cy[q])) << q << ": " << Hex(At(cx[q], cy[q]));
    EXPECT_PRED2(Near, missing, At(2.5f, 0)) << Hex(At(2.5f, 0));
    EXPECT_PRED2(Near, BACKGROUND & 0xFFFFFF, At(0, 0)) << "between the quads";

    // Alpha 128 through the translucent set reads as the blend.
    HandleClose(models.back());
    models.pop_back();
    HGrModel faded = Model(1, geosets.data(), fading);
    const uint32_t half = 0x80FFFFFF;
    GrModelSetColor(faded, &half);
    Draw();
    for (uint32_t q = 0; q < 4; ++q) {
        const uint32_t want = Blend(Expand565(QUADRANTS[q]), BACKGROUND & 0xFFFFFF, 128);
        EXPECT_PRED2(Near, want, At(cx[q], cy[q])) << q << ": " << Hex(At(cx[q], cy[q])) << " want " << Hex(want);
    }

    ModelMtlsRelease(opaque);
    ModelMtlsRelease(translucent);
    for (HGrTexture t : blit) HandleCloseSafe(t);
    ModelDataRelease(g, false);
    ModelDataRelease(s, false);
    ModelDataCacheClear();
}

// A skinned model drawn by the frame pass at two times: a quad on a child
// transform two units out from a root that turns about z, a quarter turn in
// 0.5 s. Each picture is compared with the quad's silhouette projected here
// from the same transforms: inside it (two pixels in) the texture's colour,
// outside (two pixels out) the background.
TEST_F(ModelDrawTest, ASkinnedModelDrawsWhereItsTransformsPutIt) {
    grfix::TestArchive();
    constexpr uint32_t FILE_SKINNED = 0x5304, FILE_RED = 0x5305;
    FixtureGeometry geometry;
    geometry.mtlFlagBits = 0x1;
    geometry.layered = {{FixtureLayeredShader{0x0001, 0, 0, 0}}};
    FixtureGeoset quad = Quad(-1, 1, -1, 1, 0);
    for (size_t v = 2; v < quad.vertexData.size(); v += 5) quad.vertexData[v] = 0;  // in the transform's plane
    quad.transforms = {1};
    geometry.geosets = {quad};
    FixtureSkeleton skeleton;
    FixtureBone root, arm;
    const float h = std::sqrt(0.5f);
    root.rotTimes = {0, 50000};
    root.rot = {{0, 0, 0, 1}, {0, 0, h, h}};
    arm.posTimes = {0, 100000};
    arm.pos = {{2, 0, 0}, {2, 0, 0}};
    skeleton.bones = {root, arm};
    skeleton.chunkFlags = 2;
    skeleton.sequenceList = {{1, 0, 100000}};
    WriteStream(FILE_SKINNED, MODEL_STREAM_RUNTIME,
                FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({PseudoPath(FILE_RED)})},
                                  {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(geometry)},
                                  {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(skeleton)}}));
    WriteStream(FILE_RED, 0, FourColourTexture());

    const float at[3] = {0.0f, 0.0f, 10.0f};
    HModel model = ModelCreate(PseudoPath(FILE_SKINNED).c_str(), at, 0, nullptr);
    ASSERT_EQ(1u, ModelIsLoaded(model));
    ModelSetPositionOnly(model, at);
    ModelPlaySequence(model, 1, MODEL_SEQ_CUT);
    ASSERT_TRUE(TestWaitFor([&] {
        GrDeviceEndFrame(device);
        return ModelAreMaterialsReady(model) != 0;
    })) << "the texture loads";

    // The quad's corners (±1, ±1) two out along x, turned by angle about z:
    // (x, y) goes to (x cos + y sin, y cos - x sin), as the rows of the pose.
    auto silhouette = [](float angle, float box[4]) {
        const float c = std::cos(angle), s = std::sin(angle);
        box[0] = box[1] = 1e9f, box[2] = box[3] = -1e9f;
        for (float cx : {-1.0f, 1.0f})
            for (float cy : {-1.0f, 1.0f}) {
                const float x = 2 + cx, y = cy;
                float p[1][4] = {{x * c + y * s, y * c - x * s, 10, 1}};
                GrTransformProjectPoints(1, p);
                const float px = (p[0][0] / p[0][3] + 1) * 0.5f * SIDE, py = (1 - p[0][1] / p[0][3]) * 0.5f * SIDE;
                box[0] = std::min(box[0], px), box[1] = std::min(box[1], py);
                box[2] = std::max(box[2], px), box[3] = std::max(box[3], py);
            }
    };
    const float quarter = 3.14159265f / 2;
    for (float seconds : {0.0f, 0.5f}) {
        SCOPED_TRACE(seconds);
        TArray<HGrModel> list;
        ModelPrepareRender(model, seconds, &list, 0);
        ASSERT_EQ(1u, list.Count());
        std::vector<HGrModel> drawn(list.Ptr(), list.Ptr() + list.Count());
        grgeo::DrawAndRead(device, BACKGROUND, drawn, SIDE, &pixels);
        float box[4];
        silhouette(seconds == 0.0f ? 0.0f : quarter, box);
        uint32_t inside = 0, outside = 0, wrong = 0;
        for (uint32_t y = 0; y < SIDE; ++y)
            for (uint32_t x = 0; x < SIDE; ++x) {
                const float fx = x + 0.5f, fy = y + 0.5f;
                const uint32_t p = pixels[y * SIDE + x] & 0xFFFFFF;
                if (fx > box[0] + 2 && fx < box[2] - 2 && fy > box[1] + 2 && fy < box[3] - 2) {
                    ++inside;
                    wrong += p == (BACKGROUND & 0xFFFFFF);
                } else if (fx < box[0] - 2 || fx > box[2] + 2 || fy < box[1] - 2 || fy > box[3] + 2) {
                    ++outside;
                    wrong += p != (BACKGROUND & 0xFFFFFF);
                }
            }
        EXPECT_GT(inside, 100u);
        EXPECT_GT(outside, 100u);
        EXPECT_EQ(0u, wrong) << "box " << box[0] << " " << box[1] << " " << box[2] << " " << box[3];
    }
    HandleClose(model);
    ModelDestroyUnusedData();
    ModelDataCacheClear();
}

// The pixel program of a material image: its "PSH1" record.
std::vector<uint32_t> ImageProgram(const uint8_t* image, size_t bytes) {
    for (size_t pos = 8; pos + 8 <= bytes;) {
        uint32_t tag, size;
        memcpy(&tag, image + pos, 4);
        memcpy(&size, image + pos + 4, 4);
        if (tag == 0x53395844 && size >= 8) {
            uint32_t record;
            memcpy(&record, image + pos + 12, 4);
            std::vector<uint32_t> tokens(record / 4);
            memcpy(tokens.data(), image + pos + 16, record);
            return tokens;
        }
        pos += 8 + size;
    }
    return {};
}

HGrTexture ColourTexture(uint32_t argb) {
    const uint32_t dims[2] = {4, 4};
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, Coord2u{4, 4}, 1, nullptr);
    for (uint32_t i = 0; i < 16; ++i) ((uint32_t*)bits[0])[i] = argb;
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_FORCE_MIP_LEVELS);
    MemFree(bits);
    return texture;
}

// Every built-in program is taken by the device and computes its colour:
// t0, t1, t2 solid, the vertex colour white.
TEST_F(ModelDrawTest, TheBuiltInProgramsRunOnTheDevice) {
    const uint32_t T0 = 0xC0402010, T1 = 0xC0204060, T2 = 0xFF808080;
    auto chan = [](uint32_t c, uint32_t shift) { return ((c >> shift) & 0xFF) / 255.0; };
    auto sat = [](double v) { return std::min(1.0, std::max(0.0, v)); };
    auto pack = [](double r, double g, double b) {
        auto q = [](double v) { return (uint32_t)std::lround(std::min(1.0, std::max(0.0, v)) * 255); };
        return q(r) << 16 | q(g) << 8 | q(b);
    };
    // colour = first x scale + second x weight, then times 2 x t2 for the third.
    auto layered = [&](double scale, bool third) {
        const double w = sat(2 * chan(T0, 24) - 1), m = third ? 2 * chan(T2, 0) : 1;
        return pack(m * sat(scale * chan(T0, 16) + chan(T1, 16) * w), m * sat(scale * chan(T0, 8) + chan(T1, 8) * w),
                    m * sat(scale * chan(T0, 0) + chan(T1, 0) * w));
    };
    const double wg = sat(2 * chan(T1, 24) - 1);
    struct Case {
        const char* what;
        std::vector<uint32_t> tokens;
        uint32_t textures, want;
    } cases[] = {
        {"glow", std::vector<uint32_t>(std::begin(MODEL_GLOW_PROGRAM), std::end(MODEL_GLOW_PROGRAM)), 2,
         pack(chan(T0, 16) * wg + chan(T1, 16), chan(T0, 8) * wg + chan(T1, 8), chan(T0, 0) * wg + chan(T1, 0))},
        {"two", ImageProgram(MODEL_AMAT_TWO_LAYER, sizeof(MODEL_AMAT_TWO_LAYER)), 2, layered(1, false)},
        {"two doubled", ImageProgram(MODEL_AMAT_TWO_LAYER_DOUBLED, sizeof(MODEL_AMAT_TWO_LAYER_DOUBLED)), 2,
         layered(2, false)},
        {"two opaque", ImageProgram(MODEL_AMAT_TWO_LAYER_OPAQUE, sizeof(MODEL_AMAT_TWO_LAYER_OPAQUE)), 2,
         layered(1, false)},
        {"two opaque doubled",
         ImageProgram(MODEL_AMAT_TWO_LAYER_OPAQUE_DOUBLED, sizeof(MODEL_AMAT_TWO_LAYER_OPAQUE_DOUBLED)), 2,
         layered(2, false)},
        {"three", ImageProgram(MODEL_AMAT_THREE_LAYER, sizeof(MODEL_AMAT_THREE_LAYER)), 3, layered(2, true)},
    };
    ASSERT_NE(0u, GrDeviceGetMetric(device, GR_METRIC_CAPS) & 0x8000) << "pixel programs 1.1";
    HGrTexture textures[3] = {ColourTexture(T0), ColourTexture(T1), ColourTexture(T2)};
    FixtureGeoset quad = Quad(-2, 2, -2, 2, 0);
    geosets.push_back(GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), quad.vertexData.data(), 6,
                                     quad.indices.data(), 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.tokens.empty());
        LogLines log;
        HGrMaterialProgram program =
            GrMaterialProgramCreate(0, (uint32_t)c.tokens.size() * 4, c.tokens.data(), 0, nullptr);
        const uint32_t blend = 0;
        HGrMaterial material = GrMaterialCreatePixelProgram(1, &program, nullptr, &c.textures, &blend, textures,
                                                            nullptr, nullptr, nullptr, 0x80, 2);
        ASSERT_TRUE(material);
        Model(1, geosets.data(), &material);
        Draw();
        EXPECT_PRED2(Near, c.want, At(0, 0)) << Hex(At(0, 0)) << " want " << Hex(c.want);
        EXPECT_EQ(std::vector<std::wstring>{}, log.Read());
        HandleClose(models.back());
        models.pop_back();
        HandleClose(material);
        HandleClose(program);
    }
    for (HGrTexture t : textures) HandleClose(t);
}

// The interface loader's placeholder: a three-level DXT1 texture that draws white.
TEST_F(ModelDrawTest, TheWhiteTextureDrawsWhite) {
    HGrTexture white = ModelCreateWhiteTexture(0);
    ASSERT_TRUE(white);
    const uint32_t op = 0;
    HGrMaterial material = GrMaterialCreate(1, &white, &op, nullptr, nullptr, nullptr, 0x80, 2);
    FixtureGeoset quad = Quad(-2, 2, -2, 2, 0);
    geosets.push_back(GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), quad.vertexData.data(), 6,
                                     quad.indices.data(), 0));
    Model(1, geosets.data(), &material);
    Draw();
    EXPECT_EQ(0xFFFFFFu, At(0, 0));
    HandleClose(material);
    HandleClose(white);
}

}  // namespace
