// Collision files: opened (expanded from the stored file when missing) and
// read: class flags, path points, cylinders and convex volumes.
#include "ModelFixture.h"

#include "engine/model/ModelCollision.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelObject.h"
#include "engine/gr/grgeo/GrGeoQuery.h"
#include "base/rtl/Handle.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

constexpr uint32_t FILE_COLLISION = 0x6301, FILE_STORED_ONLY = 0x6302, FILE_NONE = 0x6303, FILE_LAYERS = 0x6304;

// A square of half-size h at height z, facing both ways.
FixtureGeometry::CollisionMesh Square(float h, float z) {
    return {{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}, {-h, -h, z, h, -h, z, h, h, z, -h, h, z}};
}

TEST(ModelCollision, FilesReadBackTheirRecordsAndVolumes) {
    grfix::TestArchive();
    FixtureCollision c;
    c.points = {{0, 0x1, 3, 0, {1, 2, 3}}, {0, 0x2, 4, 0, {4, 5, 6}}};
    c.cylinders = {ModelCylinderRecord{}};
    c.volumes = {{3, {{{1, 0, 0, 5}}}}, {0, {{{0, 1, 0, 1}}, {{0, 0, 1, 2}}}}, {7, {{{9, 9, 9, 9}}}},
                 {1, {{{2, 2, 2, 2}}}}};
    c.signature = {MODEL_COLLISION_RECORD_VERSION, 0x55, 0x77};
    WriteStream(FILE_COLLISION, MODEL_STREAM_COLLISION, FixtureCollisionFile(c));
    uint32_t error = 0;
    HFile file = ModelOpenCollisionFile(PseudoPath(FILE_COLLISION).c_str(), &error);
    ASSERT_TRUE(file);
    uint32_t skeleton = 1, geometry = 1;
    std::vector<ModelCollisionPoint> points;
    std::vector<ModelCylinderRecord> cylinders;
    ModelReadCollisionData(file, &skeleton, &geometry, &points, &cylinders);
    EXPECT_EQ(0x77u, skeleton);
    EXPECT_EQ(0x55u, geometry);
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(0x2u, points[1].flags);
    EXPECT_EQ(6.0f, points[1].pos[2]);
    EXPECT_EQ(1u, cylinders.size());
    // Kinds 3 and 0 give flags 4 and 12; an unknown kind ends the reading.
    std::vector<uint32_t> flags, counts;
    std::vector<ModelCollisionPlane> planes;
    EXPECT_EQ(0u, ModelReadCollisionVolumes(file, &flags, &counts, &planes));
    EXPECT_EQ((std::vector<uint32_t>{4, 12}), flags);
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), counts);
    ASSERT_EQ(3u, planes.size());
    EXPECT_EQ(2.0f, planes[2].plane[3]);
    HandleClose(file);
}

TEST(ModelCollision, AMissingStreamIsExpandedFromTheStoredFile) {
    grfix::TestArchive();
    FixtureBytes paths;
    paths.U32(MODEL_COLLISION_PATHS_VERSION).U32(1).U8(0).U8(0x2).U8(1).U8(0).F32(7).F32(8).F32(9);
    WriteStream(FILE_STORED_ONLY, MODEL_STREAM_STORED, FixtureModelFile({{3002, paths.bytes}}));
    uint32_t error = 0;
    HFile file = ModelOpenCollisionFile(PseudoPath(FILE_STORED_ONLY).c_str(), &error);
    ASSERT_TRUE(file);
    std::vector<ModelCollisionPoint> points;
    uint32_t skeleton = 1, geometry = 1;
    ModelReadCollisionData(file, &skeleton, &geometry, &points, nullptr);
    EXPECT_EQ(0u, skeleton);
    EXPECT_EQ(0u, geometry);
    ASSERT_EQ(1u, points.size());
    EXPECT_EQ(8.0f, points[0].pos[1]);
    HandleClose(file);

    LogLines log;
    EXPECT_FALSE(ModelOpenCollisionFile(PseudoPath(FILE_NONE).c_str(), &error));
    bool said = false;
    for (const std::wstring& line : log.Read())
        said = said || line.find(L"collision data for model file '0x006303' could not be opened") != std::wstring::npos;
    EXPECT_TRUE(said);
    // A null file reads as nothing.
    ModelReadCollisionData(nullptr, &skeleton, &geometry, &points, nullptr);
    EXPECT_EQ(1u, points.size());
}

// Two layers under a model placed at x = 1000: layer 1 a small square at
// z = 50, layer 2 a wide one at z = 20 (nearer to a ray coming down).
class ModelCollisionLayers : public ::testing::Test {
protected:
    void SetUp() override {
        grfix::TestArchive();
        FixtureGeometry g;
        g.collisionMeshes = {Square(10.0f, 50.0f), Square(100.0f, 20.0f)};
        WriteStream(FILE_LAYERS, MODEL_STREAM_RUNTIME,
                    FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                                      {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(g)},
                                      {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(FixtureSkeleton{})}}));
        const float at[3] = {1000.0f, 0.0f, 0.0f};
        m_model = ModelCreate(PseudoPath(FILE_LAYERS).c_str(), at, 0, nullptr);
        ASSERT_EQ(2u, ModelFromHandle(m_model)->m_geom->collisionLayers.size());
    }
    void TearDown() override {
        HandleClose(m_model);
        ModelDestroyUnusedData();
        ModelDataCacheClear();
    }
    HModel m_model = nullptr;
};

TEST_F(ModelCollisionLayers, RaysReportTheFirstLayerInOrderAndHeightsComeFromAbove) {
    const float down[3] = {0.0f, 0.0f, 1.0f};
    struct Case {
        float x;
        uint32_t hit, layer;
        float distance;
    } cases[] = {
        {1000.0f, 1, 1, 150.0f},  // layer 2 is nearer, layer 1 comes first
        {1050.0f, 1, 2, 120.0f},
        {0.0f, 0, 0, 500.0f},     // under the unplaced model: nothing
    };
    for (const Case& c : cases) {
        const float origin[3] = {c.x, 0.0f, -100.0f};
        float distance = 500.0f;
        uint32_t layer = 9;
        EXPECT_EQ(c.hit, ModelIntersectCollision(m_model, origin, down, 0.0f, &distance, &layer)) << c.x;
        EXPECT_EQ(c.layer, layer) << c.x;
        EXPECT_NEAR(c.distance, distance, 1e-3f) << c.x;
    }
    // The surface above the point still counts; a layer past the count or
    // a miss answers 0.
    const float below[3] = {1000.0f, 0.0f, 100.0f}, aside[3] = {1050.0f, 0.0f, 100.0f};
    float height = 0.0f;
    EXPECT_EQ(1u, ModelGetCollisionHeight(m_model, below, 1, 1.0f, &height));
    EXPECT_NEAR(50.0f, height, 1e-2f);
    EXPECT_EQ(1u, ModelGetCollisionHeight(m_model, aside, 2, 1.0f, &height));
    EXPECT_NEAR(20.0f, height, 1e-2f);
    EXPECT_EQ(0u, ModelGetCollisionHeight(m_model, aside, 1, 1.0f, &height));
    EXPECT_EQ(0u, ModelGetCollisionHeight(m_model, below, 3, 1.0f, &height));
}

TEST_F(ModelCollisionLayers, LayerGeosetsAreWorldSpaceAndRebuiltOnlyWhenTheirTrianglesChange) {
    HGrGeoset geoset = nullptr;
    uint32_t checksum = 0, changed = 0;
    const float here[3] = {1000.0f, 0.0f, 0.0f}, nearby[3] = {1005.0f, 0.0f, 0.0f}, away[3] = {5000.0f, 0.0f, 0.0f};
    EXPECT_EQ(1u, ModelGetLayerGeoset(m_model, here, 2, 1.0f, &geoset, &checksum, &changed));
    EXPECT_EQ(1u, changed);
    ASSERT_TRUE(geoset);
    EXPECT_NE(0u, checksum);
    // The corners are in world space: a ray under the identity finds them.
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    float distance = 500.0f;
    EXPECT_TRUE(GrGeosetIntersectCone(geoset, GrVec3{1050.0f, 0.0f, -100.0f}, GrVec3{0.0f, 0.0f, 1.0f}, 0.0f,
                                      &distance));
    EXPECT_NEAR(120.0f, distance, 1e-3f);
    // The same triangles again: the geoset and checksum stay.
    const HGrGeoset first = geoset;
    const uint32_t sum = checksum;
    EXPECT_EQ(0u, ModelGetLayerGeoset(m_model, nearby, 2, 1.0f, &geoset, &checksum, &changed));
    EXPECT_EQ(0u, changed);
    EXPECT_EQ(first, geoset);
    EXPECT_EQ(sum, checksum);
    // Nothing under the point: closed, and changed every time.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(1u, ModelGetLayerGeoset(m_model, away, 2, 1.0f, &geoset, &checksum, &changed));
        EXPECT_EQ(nullptr, geoset);
        EXPECT_EQ(0u, checksum);
    }
    // A layer the model lacks (named by another file, the map's) has no
    // triangles either.
    EXPECT_EQ(1u, ModelGetLayerGeoset(m_model, here, 2, 1.0f, &geoset, &checksum, &changed));
    ASSERT_TRUE(geoset);
    EXPECT_EQ(1u, ModelGetLayerGeoset(m_model, here, 3, 1.0f, &geoset, &checksum, &changed));
    EXPECT_EQ(nullptr, geoset);
    EXPECT_EQ(0u, checksum);
}

}  // namespace
