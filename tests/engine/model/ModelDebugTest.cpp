// Debug overlays: complexity colours, convex volume faces, path walls and
// ribbons, cylinder heights, and the overlays a model gets.
#include "ModelFixture.h"

#include "engine/model/ModelDebug.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelObject.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/gr/grmodel/GrModelInt.h"
#include "tests/engine/gr/GrTestDdi.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

constexpr uint32_t FILE_DEBUG = 0x6401;

// The cube |x|, |y|, |z| <= 1.
const std::vector<ModelCollisionPlane> CUBE = {{{1, 0, 0, -1}}, {{-1, 0, 0, -1}}, {{0, 1, 0, -1}},
                                               {{0, -1, 0, -1}}, {{0, 0, 1, -1}}, {{0, 0, -1, -1}}};

ModelCollisionPoint Point(uint8_t flags, uint8_t kind, float x, float y, float z) {
    return {0, flags, kind, 0, {x, y, z}};
}

}  // namespace

TEST(ModelDebug, ComplexityColoursRunFromWhiteThroughGreenAndYellowToRed) {
    struct Case {
        uint32_t parts, colour;
    } cases[] = {{0, 0xFFFFFFFF}, {1, 0xFFCCFFCC}, {5, 0xFF00FF00}, {7, 0xFF66FF00},
                 {10, 0xFFFFFF00}, {12, 0xFFFF9900}, {15, 0xFFFF0000}, {40, 0xFFFF0000}};
    for (const Case& c : cases) EXPECT_EQ(c.colour, ModelDebugComplexityColor(c.parts)) << c.parts;
}

TEST(ModelDebug, VolumeFacesAreClippedByTheOtherPlanes) {
    std::vector<ModelDebugPoint> positions, normals;
    std::vector<uint16_t> indices;
    ModelDebugVolumeFaces(CUBE.data(), 6, &positions, &normals, &indices);
    EXPECT_EQ(6u * 4u, positions.size());
    EXPECT_EQ(6u * 6u, indices.size());
    for (const ModelDebugPoint& p : positions) {
        EXPECT_NEAR(1.0f, std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), 1e-2f);
        EXPECT_LE(std::fabs(p.x), 1.01f);
    }
    // Two planes that leave nothing between them add no face.
    const ModelCollisionPlane apart[] = {{{1, 0, 0, 1}}, {{-1, 0, 0, 1}}};  // x <= -1 and x >= 1
    positions.clear(), normals.clear(), indices.clear();
    ModelDebugVolumeFaces(apart, 2, &positions, &normals, &indices);
    EXPECT_TRUE(indices.empty());
    // Clipping keeps the front side and adds the crossing points.
    std::vector<ModelDebugPoint> square = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const float half[4] = {1, 0, 0, 0};  // x >= 0
    ModelDebugClipPolygon(&square, half);
    ASSERT_EQ(4u, square.size());
    for (const ModelDebugPoint& p : square) EXPECT_GE(p.x, 0.0f);
    EXPECT_EQ(0x60CF6060u, ModelDebugVolumeColor(12));
    EXPECT_EQ(0x60FFFF00u, ModelDebugVolumeColor(4));
    EXPECT_EQ(0xFF000000u, ModelDebugVolumeColor(0));
}

TEST(ModelDebug, PathWalksMakeWallsRibbonsAndSquaresAndStopAtTheEnd) {
    const ModelCollisionPoint path[] = {Point(0, 0, 0, 0, 0), Point(0x2, 0, 10, 0, 5),  // one segment, kind 0
                                        Point(0x1, 3, 7, 7, 7),                          // a single point
                                        Point(0, 2, 0, 0, 0)};  // a start with nothing after it
    std::vector<ModelDebugPoint> kind0, other, squares;
    ModelDebugPathQuads(path, 4, false, &kind0, &other, &squares);
    ASSERT_EQ(4u, kind0.size());
    EXPECT_TRUE(other.empty());
    EXPECT_TRUE(squares.empty());
    EXPECT_EQ(-100.0f, kind0[0].z);
    EXPECT_EQ(105.0f, kind0[2].z);
    kind0.clear();
    ModelDebugPathQuads(path, 4, true, &kind0, &other, &squares);
    ASSERT_EQ(4u, kind0.size());
    EXPECT_NEAR(10.0f, kind0[0].y, 1e-4f);  // half-width 10 across the x direction
    ASSERT_EQ(4u, squares.size());
    EXPECT_EQ(27.0f, squares[2].x);
    // A segment of another kind: walls 25 under and none above.
    const ModelCollisionPoint low[] = {Point(0, 1, 0, 0, 0), Point(0x2, 1, 0, 10, 0)};
    other.clear();
    ModelDebugPathQuads(low, 2, false, &kind0, &other, &squares);
    ASSERT_EQ(4u, other.size());
    EXPECT_EQ(-25.0f, other[0].z);
    EXPECT_EQ(0.0f, other[1].z);
}

TEST(ModelDebug, CylinderHeights) {
    struct Case {
        float top, bottom, from, to;
    } cases[] = {{100, 20, -100, -20}, {100, 0, -100, 0}, {100, -5, -100, 0}, {-30, 20, 0, 30}};
    for (const Case& c : cases) {
        float h[2];
        ModelDebugCylinderHeights(c.top, c.bottom, h);
        EXPECT_EQ(c.from, h[0]) << c.top << " " << c.bottom;
        EXPECT_EQ(c.to, h[1]) << c.top << " " << c.bottom;
    }
}

TEST(ModelDebug, OverlaysOfAModel) {
    grfix::TestArchive();
    GrTestScene scene;
    scene.Open();
    FixtureGeometry g;
    g.collisionLayers = {3};
    FixtureSkeleton s;
    s.cylinders = {{0, 10.0f}};
    s.soundList = {{0x10000, 0, {5, 6, 7}}};  // past the sequences: an emitter
    WriteStream(FILE_DEBUG, MODEL_STREAM_RUNTIME,
                FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                                  {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(g)},
                                  {MODEL_CHUNK_SOUND_FILES, FixtureStringList({L"a.wav"})},
                                  {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(s)}}));
    FixtureCollision c;
    c.volumes = {{0, CUBE}, {3, CUBE}};
    c.points = {Point(0, 0, 0, 0, 0), Point(0x2, 0, 10, 0, 0)};
    WriteStream(FILE_DEBUG, MODEL_STREAM_COLLISION, FixtureCollisionFile(c));
    const float at[3] = {0, 0, 0};
    HModel h = ModelCreate(PseudoPath(FILE_DEBUG).c_str(), at, 0, nullptr);
    CModel* m = ModelFromHandle(h);
    struct Case {
        uint32_t type, submodels;
    } cases[] = {{MODEL_DEBUG_OVERLAY_VOLUMES, 2}, {MODEL_DEBUG_OVERLAY_LAYERS, 2},
                 {MODEL_DEBUG_OVERLAY_COLLISION, 4}, {MODEL_DEBUG_OVERLAY_FLAT_PATHS, 1},
                 {MODEL_DEBUG_OVERLAY_CYLINDER_1, 1}, {MODEL_DEBUG_OVERLAY_LIGHT, 0},
                 {MODEL_DEBUG_OVERLAY_SOUNDS, 2}};
    for (const Case& k : cases) {
        ModelSetDebugOverlay(h, k.type);
        EXPECT_EQ(k.type, ModelGetDebugOverlay(h));  // stored even when nothing shows
        if (!k.submodels) {
            EXPECT_EQ(nullptr, m->m_grEffectModel) << k.type;
            continue;
        }
        ASSERT_TRUE(m->m_grEffectModel) << k.type;
        CIGrModel* overlay = IGrModelFromHandle(m->m_grEffectModel);
        EXPECT_EQ(k.submodels, overlay->m_submodel.size()) << k.type;
        EXPECT_EQ((FILE_DEBUG | 0xD0000000u), IGrModelGetTag(overlay)) << k.type;
    }
    ModelSetDebugOverlay(h, MODEL_DEBUG_OVERLAY_NONE);
    EXPECT_EQ(nullptr, m->m_grEffectModel);

    // Flat materials painted white for one geoset (1 part); mode 3 is none.
    EXPECT_EQ(0u, ModelSetDebugMaterialMode(h, 3));
    EXPECT_EQ(1u, ModelSetDebugMaterialMode(h, 2));
    EXPECT_EQ(2u, m->m_debugMtlMode);
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_EFFECT_COLOUR);
    EXPECT_EQ(0xFFCCFFCCu, IGrModelGetSubmodelItem(IGrModelFromHandle(m->m_grModel), 0)->color);
    EXPECT_EQ(1u, ModelSetDebugMaterialMode(h, 0));
    EXPECT_EQ(0u, m->m_debugMtlMode);
    HandleClose(h);
    ModelDestroyUnusedData();
    ModelDataCacheClear();
    scene.Close();
}
