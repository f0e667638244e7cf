// The path-finding library's wrapper at the test tree's stand-in library:
// altitudes, routes, walks, and a map without the library.
#include "../MapTestSupport.h"
#include "base/os/win32/OsModule.h"
#include "base/rtl/Path.h"
#include "engine/map/navengine/PeApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace maptest;

namespace {

// Lets PePtr release objects from PeLoad and PeCreate through the library's own destroy call, also
// when an ASSERT leaves a test early.
struct PeDeleter {
    void operator()(PeObject* pe) const { PeDestroy(pe); }
};
using PePtr = std::unique_ptr<PeObject, PeDeleter>;

// The stand-in's mesh: rectangles {x0, y0, x1, y1, height}.
std::vector<uint8_t> Mesh() {
    // Five four-byte fields without padding, so the array can be copied as raw bytes. The
    // rectangles touch along x = 1000 for y from 0 to 500; beyond that, this edge is a wall and
    // {1500, 800} is off the mesh.
    struct Rect {
        int32_t x0, y0, x1, y1;
        float   height;
    } rects[] = {{0, 0, 1000, 1000, 10}, {1000, 0, 2000, 500, 20}};
    std::vector<uint8_t> bytes;
    // The count comes first and must match the array: 4 + 2 * 20 = 44 bytes in all.
    Put32(&bytes, 2);
    const uint8_t* p = (const uint8_t*)rects;
    bytes.insert(bytes.end(), p, p + sizeof(rects));
    return bytes;
}

// Loads from the stand-in's folder beside the test program while it lives,
// whatever the working folder.
class StandIn : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t program[PATH_CHARS], folder[PATH_CHARS];
        PathGetProgramDir(program, PATH_CHARS);
        PathJoin(folder, program, L"navengine", PATH_CHARS);
        OsModuleSetFolderForTest(folder);
    }
    // The folder is a process-wide setting, so it is put back for tests that do not use this
    // fixture.
    void TearDown() override { OsModuleSetFolderForTest(nullptr); }

    PePtr Load() {
        // These bytes are freed on return, so the tests' queries run after the input is gone.
        std::vector<uint8_t> mesh = Mesh();
        PePtr                pe(PeLoad((uint32_t)mesh.size(), mesh.data()));
        // A function returning a value cannot use ASSERT, so callers check the pointer again
        // before using it.
        EXPECT_TRUE(pe && PeHasMesh(pe.get()));
        return pe;
    }
};

TEST_F(StandIn, AltitudeIsTheNegatedHeightAndZeroOffTheMesh) {
    PePtr pe = Load();
    ASSERT_TRUE(pe);
    float altitude = 5;
    EXPECT_TRUE(PeQueryAltitude(pe.get(), {500, 500}, &altitude));
    EXPECT_EQ(-10.0f, altitude);
    EXPECT_TRUE(PeQueryAltitude(pe.get(), {1500.4f, 200}, &altitude));
    EXPECT_EQ(-20.0f, altitude);
    // altitude still holds -20 here, so the 0 below shows that a failed query overwrites it.
    EXPECT_FALSE(PeQueryAltitude(pe.get(), {1500, 800}, &altitude));
    EXPECT_EQ(0.0f, altitude);
}

TEST_F(StandIn, RoutesAreCutToTheCapacityAndNeedBothEndsOnTheMesh) {
    PePtr pe = Load();
    ASSERT_TRUE(pe);
    PathPoint points[8];
    uint32_t  count = 9;
    ASSERT_EQ(3u, PeFindPath(pe.get(), {500, 800}, {1500, 200}, true, 8, &count, points));
    // The middle point is where the route crosses into the second rectangle: the midpoint of the
    // shared edge, y = (0 + 500) / 2 = 250.
    const float expect[3][2] = {{500, 800}, {1000, 250}, {1500, 200}};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(expect[i][0], points[i].x);
        EXPECT_EQ(expect[i][1], points[i].y);
        EXPECT_EQ(0u, points[i].plane);
        EXPECT_EQ(nullptr, points[i].trapezoid);
    }
    EXPECT_EQ(2u, PeFindPath(pe.get(), {500, 800}, {1500, 200}, false, 2, &count, points));
    // The target is off the mesh. count must be reset to 0 as well, not keep the value of the call
    // before.
    EXPECT_EQ(0u, PeFindPath(pe.get(), {500, 800}, {1500, 800}, true, 8, &count, points));
    EXPECT_EQ(0u, count);
}

TEST_F(StandIn, WalksStopAtTheEdgeAndSlideAlongIt) {
    PePtr pe = Load();
    ASSERT_TRUE(pe);
    PathPoint points[4];
    uint32_t  count = 0;
    // Free: the target.
    ASSERT_EQ(1u, PeWalkDirection(pe.get(), {500, 500}, {300, 0}, false, 4, &count, points));
    EXPECT_EQ(800.0f, points[0].x);
    // Into the wall above the second rectangle: the contact, then the slide up it.
    ASSERT_EQ(2u, PeWalkDirection(pe.get(), {500, 800}, {1000, 100}, false, 4, &count, points));
    // The wall at x = 1000 is met halfway, at y = 800 + 50 = 850. The slide then adds the
    // direction's whole y of 100, not the remaining 50, and ends at 950.
    EXPECT_EQ(1000.0f, points[0].x);
    EXPECT_EQ(850.0f, points[0].y);
    EXPECT_EQ(1000.0f, points[1].x);
    EXPECT_EQ(950.0f, points[1].y);
    // The same walk with the flag set yields one point instead of two, so there is no slide after
    // the contact.
    ASSERT_EQ(1u, PeWalkDirection(pe.get(), {500, 800}, {1000, 100}, true, 4, &count, points));
    EXPECT_EQ(0u, PeWalkDirection(pe.get(), {1500, 800}, {10, 0}, false, 4, &count, points));
}

TEST_F(StandIn, EmptyMeshAndRefusedMesh) {
    PePtr empty(PeLoad(0, nullptr));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(PeHasMesh(empty.get()));
    // Started after the empty load, so only the refused mesh can supply the message. No data gives
    // an object without a mesh, whereas bad data gives no object at all.
    LogCapture log;
    const uint8_t junk[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(nullptr, PeLoad(sizeof(junk), junk));
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"Path error (mesh): not a mesh of walkable rectangles"))
        << log.Joined();
}

TEST(NavEngine, WithoutTheLibraryThereIsNoMesh) {
    // An unavailable library is not a failed load: PeLoad still returns an object, which merely
    // reports no mesh even though the bytes are good.
    OsModuleSetFolderForTest(L"map");  // no library there
    std::vector<uint8_t> mesh = Mesh();
    PePtr                pe(PeLoad((uint32_t)mesh.size(), mesh.data()));
    ASSERT_TRUE(pe);
    EXPECT_FALSE(PeHasMesh(pe.get()));
    OsModuleSetFolderForTest(nullptr);
    // Nor beside the tests.
    PePtr created(PeCreate());
    EXPECT_FALSE(PeHasMesh(created.get()));
}

}  // namespace
