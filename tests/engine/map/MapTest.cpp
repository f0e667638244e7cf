// The map interface: loading through the archive's two streams, the default
// map, the camera and the preferences.
#include "engine/map/Map.h"
#include "engine/map/MapData.h"
#include "engine/map/MapNav.h"
#include "engine/map/MapNavLayers.h"
#include "engine/map/terrain/TrnTerrain.h"
#include "MapTestSupport.h"

#include "TestChild.h"
#include "TestWait.h"
#include "base/rtl/File.h"
#include "base/rtl/Prop.h"
#include "base/rtl/exe/ArcFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace maptest;

namespace {

float Rect(uint32_t i) {
    float rect[4];
    MapGetRect(rect);
    return rect[i];
}

TEST(Map, AMissingFileBecomesTheDefaultMap) {
    TestArchive();
    LogCapture log;
    ASSERT_TRUE(MapLoad(Pseudo(0x4A11).c_str(), nullptr, 0));
    EXPECT_EQ(L"Map file '0x004a11' failed to load.  Attempting to re-bloat.\n"
              L"Map '0x004a11' failed to load\nCreating default map\n",
              log.Joined());
    EXPECT_TRUE(MapIsCreated());
    EXPECT_EQ(-3072.0f, Rect(0));
    EXPECT_EQ(3072.0f, Rect(3));
    ITerrain::Rect bounds;
    MapGetVertexBounds(&bounds);
    EXPECT_EQ(65u, bounds.x1);
    MapSetId(77);
    EXPECT_EQ(77u, MapGetId());
    MapDestroy();
    EXPECT_FALSE(MapIsCreated());

    std::vector<float> reports;
    ASSERT_TRUE(MapLoad(L"(null)", [](uintptr_t user, float f) { ((std::vector<float>*)user)->push_back(f); },
                        (uintptr_t)&reports));
    EXPECT_EQ(19u, reports.size());
    MapDestroy();
}

TEST(Map, LoadBloatsStreamZeroOnceAndThenReadsStreamOne) {
    const uint32_t id = 0x5A01;
    WriteStream(id, 0, Fixture("stripped.map"));
    {
        LogCapture log;
        ASSERT_TRUE(MapLoad(Pseudo(id).c_str(), nullptr, 0));
        EXPECT_EQ(L"Map file '0x005a01' failed to load.  Attempting to re-bloat.\n", log.Joined());
    }
    ASSERT_TRUE(FileExists(nullptr, id, 1));
    ITerrain::CTileMapIter<float> iter;
    MapHeightIterInit(&iter, {10, 20, 11, 21});
    float height = iter.Get();
    MapDestroy();
    {
        LogCapture log;
        ASSERT_TRUE(MapLoad(Pseudo(id).c_str(), nullptr, 0));
        EXPECT_EQ(L"", log.Joined());
    }
    MapHeightIterInit(&iter, {10, 20, 11, 21});
    EXPECT_EQ(height, iter.Get());
    MapDestroy();

    // A stream 1 that does not load is made again from stream 0.
    WriteStream(id, 1, {'f', 'f', 'c', 'v', 3, 1, 2, 3, 4, 5, 6, 7, 8});
    {
        LogCapture log;
        ASSERT_TRUE(MapLoad(Pseudo(id).c_str(), nullptr, 0));
        EXPECT_EQ(L"Map '0x005a01' missing chunk 'Header Bloated Data'\n"
                  L"Map file '0x005a01' failed to load.  Attempting to re-bloat.\n",
                  log.Joined());
    }
    MapHeightIterInit(&iter, {10, 20, 11, 21});
    EXPECT_EQ(height, iter.Get());
    MapDestroy();

    // The downloader's road writes stream 1 as well.
    const uint32_t other = 0x5A02;
    std::vector<uint8_t> stripped = Fixture("stripped.map");
    EXPECT_TRUE(MapBloatArchiveFile(other, (uint32_t)stripped.size(), stripped.data(), nullptr, nullptr, 0));
    EXPECT_TRUE(FileExists(nullptr, other, 1));
}

TEST(Map, ASecondFailedLoadKeepsTheOldMapUntilTheDefaultIsBuilt) {
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    EXPECT_TRUE(MapIsCreated());
    MapDestroy();
}

TEST(Map, CameraKeepsTheLastForwardWhenEyeMeetsTarget) {
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    MathVec3 forward;
    MapSetCamera(0.016f, {0, 0, -1000}, {0, 1000, -1000}, {0, 0, -1}, &forward);
    EXPECT_FLOAT_EQ(1.0f, forward.y);
    MapSetCamera(0.016f, {5, 5, 5}, {5, 5, 5}, {0, 0, -1}, &forward);
    EXPECT_FLOAT_EQ(1.0f, forward.y);
    EXPECT_TRUE(std::isfinite(forward.x));
    MapDestroy();
}

TEST(Map, AltitudeOfPointsOnAndOffTheMap) {
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    LogCapture log;
    // The default map's ground stands at -100 inside its edge samples.
    float altitude = 7, normal[3];
    EXPECT_TRUE(MapQueryAltitude(PathPoint{0, 0, 0, 0}, 1, &altitude, normal));
    EXPECT_EQ(-100.0f, altitude);
    EXPECT_EQ(-1.0f, std::round(normal[2]));
    EXPECT_TRUE(MapQueryAltitude(PathPoint{3072, 0, 0, 0}, 1, &altitude, normal));
    EXPECT_TRUE(log.Lines().empty()) << "the edge is on the map";
    EXPECT_TRUE(MapQueryAltitude(PathPoint{3077, 0, 0, 0}, 1, &altitude, nullptr));
    EXPECT_EQ(1u, log.Lines().size()) << "moved inside with a line";
    EXPECT_EQ(-100.0f, MapGetAltitude(PathPoint{0, 0, 2, 0}, 5));
    EXPECT_FALSE(MapQueryAltitude(PathPoint{NAN, 0, 0, 0}, 1, &altitude, normal));
    EXPECT_EQ(0.0f, altitude);
    MapDestroy();
}

// The props layer's answer for a walkable layer: prop 9, layer 0 stands at
// -150 within 100 units of (500, 500).
bool PropAltitude(MapProps*, uint32_t prop, uint32_t layer, const MathVec3& p, float, float* altitude) {
    if (prop != 9 || layer != 0 || std::fabs(p.x - 500) > 100 || p.z != -100)
        return false;
    *altitude = -150;
    return true;
}

TEST(Map, AltitudeOfAPropLayerComesFromTheProps) {
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    MapData*             map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    std::vector<uint8_t> bytes = Fixture("path-portal.chunk");
    IPath::Path*         ground = map->path;
    map->path = PathImport(map->params.guid, (uint32_t)bytes.size(), bytes.data(), nullptr);
    ASSERT_NE(nullptr, map->path);
    float altitude = 0, normal[3] = {};
    // Without the props layer the ground answers.
    EXPECT_TRUE(MapQueryAltitude(PathPoint{500, 500, 1, 0}, 1, &altitude, normal));
    EXPECT_EQ(-100.0f, altitude);
    EXPECT_EQ(-1.0f, normal[2]);
    MapNavLayers layers = {};
    layers.propsQueryAltitude = PropAltitude;
    MapSetNavLayers(&layers);
    EXPECT_TRUE(MapQueryAltitude(PathPoint{500, 500, 1, 0}, 1, &altitude, normal));
    EXPECT_EQ(-150.0f, altitude);
    EXPECT_FALSE(MapQueryAltitude(PathPoint{900, 500, 1, 0}, 1, &altitude, nullptr));
    EXPECT_TRUE(MapQueryAltitude(PathPoint{900, 500, 0, 0}, 1, &altitude, nullptr));
    EXPECT_EQ(-100.0f, altitude);
    MapSetNavLayers(nullptr);
    PathDestroy(map->path);
    map->path = ground;
    MapDestroy();
}

TEST(Map, PreferencesOutliveMaps) {
    EXPECT_EQ(2u, MapGetPref(1));
    MapSetPref(1, 3);
    EXPECT_EQ(3u, MapGetPref(1));
    EXPECT_EQ(3u, TerrainGetPref(1));
    MapSetPref(1, 2);
    MapSetPref(2, 3);
    EXPECT_EQ(3u, MapGetPref(2));
    MapSetPref(2, 2);
    MapSetPref(3, 1);
    MapSetPref(3, 5);  // still on: nothing changes
    MapSetPref(3, 0);
    MapApplyPrefs();   // no map: nothing to apply
}

TEST(MapChild, DISABLED_GetPref3) { MapGetPref(3); }
TEST(MapChild, DISABLED_Element2) {
    MapLoad(L"(null)", nullptr, 0);
    MathVec2 dims;
    MapGetElementDims(2, &dims);
}

TEST(Map, MisuseIsAnAssertion) {
    const TestAssertCase cases[] = {
        {"MapChild.DISABLED_GetPref3", "No valid case for switch variable 'pref'"},
        {"MapChild.DISABLED_Element2", "element < MAP_ELEMENTS"},
    };
    TestExpectAssertions(cases);
}

}  // namespace
