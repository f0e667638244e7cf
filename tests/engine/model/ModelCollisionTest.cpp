// Collision files: opened (expanded from the stored file when missing) and
// read: class flags, path points, cylinders and convex volumes.
#include "ModelFixture.h"

#include "engine/model/ModelCollision.h"
#include "base/rtl/Handle.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

constexpr uint32_t FILE_COLLISION = 0x6301, FILE_STORED_ONLY = 0x6302, FILE_NONE = 0x6303;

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

}  // namespace
