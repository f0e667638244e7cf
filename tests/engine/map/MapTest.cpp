// The map interface: loading through the archive's two streams, the default
// map, the camera and the preferences.
#include "engine/map/Map.h"
#include "engine/map/services/MapData.h"
#include "engine/map/MapNav.h"
#include "engine/map/services/MapNavLayers.h"
#include "engine/map/services/MapVis.h"
#include "engine/map/environment/EnvPrivate.h"
#include "engine/map/props/PrPrivate.h"
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/model/Model.h"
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

// Picks one edge of the map's rectangle, in the order x0, y0, x1, y1.
float Rect(uint32_t i) {
    float rect[4];
    MapGetRect(rect);
    return rect[i];
}

TEST(Map, AMissingFileBecomesTheDefaultMap) {
    // The archive has to be there for the name to be looked up in it; no stream is written under
    // 0x4A11, so both streams are missing.
    TestArchive();
    LogCapture log;
    ASSERT_TRUE(MapLoad(Pseudo(0x4A11).c_str(), nullptr, 0));
    // The three lines follow the order of the attempts: first the bloated stream, then bloating
    // anew, then the default map. MapLoad returns true all the same, so a caller can't tell from
    // the result that its own map was not loaded.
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
    // A lambda without captures turns into the plain function pointer MapLoad takes, so the vector
    // has to travel through the user word.
    ASSERT_TRUE(MapLoad(L"(null)", [](uintptr_t user, float f) { ((std::vector<float>*)user)->push_back(f); },
                        (uintptr_t)&reports));
    // The exact count ties this test to the steps of a load: adding or removing a progress report
    // changes it.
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
    // The first load has written its result back to the archive as stream 1, which is what lets
    // the second load skip the bloat.
    ASSERT_TRUE(FileExists(nullptr, id, 1));
    // A rectangle of one sample. Its height serves as a fingerprint to show that the later loads
    // give the same ground.
    ITerrain::CTileMapIter<float> iter;
    MapHeightIterInit(&iter, {10, 20, 11, 21});
    float height = iter.Get();
    MapDestroy();
    {
        LogCapture log;
        ASSERT_TRUE(MapLoad(Pseudo(id).c_str(), nullptr, 0));
        // An empty log is the proof that stream 1 was read directly, since a bloat announces
        // itself with a line.
        EXPECT_EQ(L"", log.Joined());
    }
    // The iterator was set up on a map that has since been destroyed, so it is set up again before
    // each reading.
    MapHeightIterInit(&iter, {10, 20, 11, 21});
    EXPECT_EQ(height, iter.Get());
    MapDestroy();

    // A stream 1 that does not load is made again from stream 0.
    WriteStream(id, 1, {'f', 'f', 'c', 'v', 3, 1, 2, 3, 4, 5, 6, 7, 8});
    {
        LogCapture log;
        ASSERT_TRUE(MapLoad(Pseudo(id).c_str(), nullptr, 0));
        // The damaged stream is read far enough to look for its chunks, so the complaint is about
        // the missing header chunk. Stream 0 then restores the map, and the height below matches
        // the first load.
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
    // The stripped bytes are passed in directly, so this works without a stream 0 in the archive
    // and without loading a map.
    EXPECT_TRUE(MapBloatArchiveFile(other, (uint32_t)stripped.size(), stripped.data(), nullptr, nullptr, 0));
    EXPECT_TRUE(FileExists(nullptr, other, 1));
}

TEST(Map, ASecondFailedLoadKeepsTheOldMapUntilTheDefaultIsBuilt) {
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    // The second load starts while the first map still exists; the caller need not destroy the old
    // one in between.
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    EXPECT_TRUE(MapIsCreated());
    MapDestroy();
}

TEST(Map, CameraKeepsTheLastForwardWhenEyeMeetsTarget) {
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    MathVec3 forward;
    // Looking along y gives a forward of (0, 1, 0), which the next call can fall back on.
    MapSetCamera(0.016f, {0, 0, -1000}, {0, 1000, -1000}, {0, 0, -1}, &forward);
    EXPECT_FLOAT_EQ(1.0f, forward.y);
    // With the eye on its target the difference is zero and has no direction, so the forward of
    // the call before is returned again.
    MapSetCamera(0.016f, {5, 5, 5}, {5, 5, 5}, {0, 0, -1}, &forward);
    EXPECT_FLOAT_EQ(1.0f, forward.y);
    // Dividing by the zero length would leave NaN here.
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
    // Up is negative z, so level ground has a normal with z near -1.
    EXPECT_EQ(-1.0f, std::round(normal[2]));
    EXPECT_TRUE(MapQueryAltitude(PathPoint{3072, 0, 0, 0}, 1, &altitude, normal));
    EXPECT_TRUE(log.Lines().empty()) << "the edge is on the map";
    // Five units past the edge the point is moved onto the map and still gets an altitude, at the
    // price of a log line. The normal may be null when it is not wanted.
    EXPECT_TRUE(MapQueryAltitude(PathPoint{3077, 0, 0, 0}, 1, &altitude, nullptr));
    EXPECT_EQ(1u, log.Lines().size()) << "moved inside with a line";
    EXPECT_EQ(-100.0f, MapGetAltitude(PathPoint{0, 0, 2, 0}, 5));
    // NaN can't be moved inside, so the query fails. It still writes the altitude, as 0, replacing
    // what the queries before had left there.
    EXPECT_FALSE(MapQueryAltitude(PathPoint{NAN, 0, 0, 0}, 1, &altitude, normal));
    EXPECT_EQ(0.0f, altitude);
    MapDestroy();
}

// The props layer's answer for a walkable layer: prop 9, layer 0 stands at
// -150 within 100 units of (500, 500).
bool PropAltitude(MapProps*, uint32_t prop, uint32_t layer, const MathVec3& p, float, float* altitude) {
    // The check on z makes the test stricter: the point must arrive with the ground's altitude of
    // -100 as its z, although a PathPoint carries no height itself.
    if (prop != 9 || layer != 0 || std::fabs(p.x - 500) > 100 || p.z != -100)
        return false;
    *altitude = -150;
    return true;
}

// The default map with the portal fixture's path data: plane 1 is layer 0
// of prop 9. The props layer's table is the test's while it lives.
class MapPropPlane : public MapWithPathData {
protected:
    void SetUp() override { LoadWithPath("path-portal.chunk"); }
    void TearDown() override {
        // The table belongs to the test object, so it is taken out of use before the map is torn
        // down and the object goes away.
        MapSetNavLayers(nullptr);
        MapWithPathData::TearDown();
    }
    // Zeroed, so an entry that a test does not fill stays null.
    MapNavLayers layers = {};
};

TEST_F(MapPropPlane, AltitudeOfAPropLayerComesFromTheProps) {
    float altitude = 0, normal[3] = {};
    // Without the props layer the ground answers.
    EXPECT_TRUE(MapQueryAltitude(PathPoint{500, 500, 1, 0}, 1, &altitude, normal));
    // Plane 1 belongs to a prop, but with no table registered the query falls back to the ground
    // instead of failing.
    EXPECT_EQ(-100.0f, altitude);
    EXPECT_EQ(-1.0f, normal[2]);
    layers.propsQueryAltitude = PropAltitude;
    MapSetNavLayers(&layers);
    EXPECT_TRUE(MapQueryAltitude(PathPoint{500, 500, 1, 0}, 1, &altitude, normal));
    EXPECT_EQ(-150.0f, altitude);
    // At x = 900 the point is 400 from the prop and the table says no. That answer stands: with a
    // table there is no fallback to the ground, though the same spot on plane 0 has one.
    EXPECT_FALSE(MapQueryAltitude(PathPoint{900, 500, 1, 0}, 1, &altitude, nullptr));
    EXPECT_TRUE(MapQueryAltitude(PathPoint{900, 500, 0, 0}, 1, &altitude, nullptr));
    EXPECT_EQ(-100.0f, altitude);
}

// The props layer's model flags: prop 9 carries the flags under test.
uint32_t s_modelFlags;
// The table holds plain function pointers, so the flags under test reach this function through a
// static and not through the fixture.
uint32_t ModelFlags(MapProps*, uint32_t prop) { return prop == 9 ? s_modelFlags : 0; }

TEST_F(MapPropPlane, APropPlanesSurfaceComesFromItsModelFilesFlags) {
    EXPECT_EQ(0u, MapGetSurface(PathPoint{500, 500, 1, 0})) << "no props layer: no material";
    layers.propsGetModelFlags = ModelFlags;
    MapSetNavLayers(&layers);
    const struct {
        uint32_t flags, surface;
    } cases[] = {{0x100, 28}, {0x190, 28}, {0x10, 40}, {0x90, 40}, {0x80, 12}, {0x40, 0}, {0, 0}};
    for (const auto& c : cases) {
        s_modelFlags = c.flags;
        EXPECT_EQ(c.surface, MapGetSurface(PathPoint{500, 500, 1, 0})) << std::hex << c.flags;
    }
    // The loop ended with flags of 0. Setting 0x100 again makes sure that the 0 for plane 77 comes
    // from the missing plane and not from the prop.
    s_modelFlags = 0x100;
    {
        LogCapture log;
        EXPECT_EQ(0u, MapGetSurface(PathPoint{500, 500, 77, 0})) << "a plane the path data lacks";
        EXPECT_EQ(2u, log.Lines().size());
    }
    // The prop's flags still say 28 at this point, so the 4 shows that plane 0 doesn't ask the
    // prop.
    EXPECT_EQ(4u, MapGetSurface(PathPoint{500, 500, 0, 0})) << "the ground's tile has no material";
}

TEST(Map, TheTerrainAltitudeIsTheGroundsAloneAndZeroOffTheMap) {
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    LogCapture log;
    EXPECT_EQ(-100.0f, MapGetTerrainAltitude(0, 0, 1));
    // The altitude must be below 0 here, as the edge lies between the ground at -100 and the 0
    // outside.
    EXPECT_GT(0.0f, MapGetTerrainAltitude(3072, 100, 1)) << "the edge, sloping to 0 outside";
    // Off the map this query answers 0 without a log line, where MapQueryAltitude moves the point
    // inside and writes one.
    EXPECT_EQ(0.0f, MapGetTerrainAltitude(5000, 0, 1));
    EXPECT_EQ(0.0f, MapGetTerrainAltitude(NAN, 0, 1));
    EXPECT_TRUE(log.Lines().empty()) << "no line for a point off the map";
    MapDestroy();
}

// The fog's draw distance bounds the props gathered: within 1000 units the
// eye's own cell of 1536 only; 20000 reaches the next cell's prop too.
TEST(Map, PropsGatherAsFarAsTheFogLets) {
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT_NE(nullptr, map->environment);
    // The map starts at x = -3072 and the cells are 1536 wide, so this prop is in the first cell
    // with the eye and the next one, at -1000, is in the second. From -3000 a range of 1000 ends
    // at -2000, still short of the border at -1536.
    IProps::PropAdd(map->props, L"a", {-2500, -3000, -100}, {0, 1, 0}, {0, 0, -1}, 1, 10, 0);
    IProps::PropAdd(map->props, L"a", {-1000, -3000, -100}, {0, 1, 0}, {0, 0, -1}, 1, 10, 0);
    for (float far : {1000.0f, 20000.0f}) {
        // The distance is set in the global settings and in each region's, so it holds whichever
        // of them supplies the fog at the eye.
        map->environment->global.params.fog.farDist = far;
        for (EnvRecord* region : map->environment->regions)
            region->params.fog.farDist = far;
        MathVec3 forward;
        MapSetCamera(0.016f, {-3000, -3000, -500}, {-2900, -3000, -100}, {0, 0, -1}, &forward);
        EXPECT_EQ(far, EnvGetDrawDistance(map->environment));
        TArray<uint32_t> seen;
        PropsGetVisible(map->props, false, &seen);
        EXPECT_EQ(far > 1500 ? 2u : 1u, seen.Count()) << far;
        // The nearer prop was added first and so has index 0. The 99 makes an empty list fail here
        // instead of reading past its end.
        EXPECT_EQ(0u, seen.Count() ? seen[0] : 99u) << far;
    }
    MapDestroy();
}

// The high-detail switch widens the props of the maps loaded while it is on.
TEST(Map, TheHighDetailSwitchWidensThePropsOfLaterMaps) {
    // On comes first and off last, so the switch is left off for the tests that follow.
    for (uint32_t on : {1u, 0u}) {
        MapSetPref(3, on);
        ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
        MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
        // The view range is twelve chunks of 3072 with the switch on and seven with it off. The
        // switch is set before MapLoad because it acts on maps loaded afterwards.
        EXPECT_EQ(on ? 36864.0f : 21504.0f, map->props->viewRange);
        MapDestroy();
    }
}

// The debug commands and the cube-map and water queries on a map without
// samples, water or occluder display.
TEST(Map, DebugSwitchesAndTheQueriesOfAPlainMap) {
    // Without a map the query returns null and does not assert, as it does for a map that lacks
    // the sample.
    EXPECT_EQ(nullptr, MapGetCubeMapTexture(1)) << "no map";
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    EXPECT_EQ(nullptr, MapGetCubeMapTexture(1)) << "no global sample";
    EXPECT_EQ(EnvGetWaterType(map->environment), MapGetWaterType());
    uint32_t grid = map->terrain->mapMgr.showGrid;
    MapToggleTerrainGrid();
    EXPECT_NE(grid, map->terrain->mapMgr.showGrid);
    MapToggleTerrainGrid();
    // Two toggles bring back the starting value, whatever that was, so the grid is left as it was
    // found.
    EXPECT_EQ(grid, map->terrain->mapMgr.showGrid);
    MapVisSetLift(120);
    EXPECT_TRUE(MapVisGetDataEnabled());
    MapToggleVisDebug();
    EXPECT_FALSE(MapVisGetDataEnabled());
    // Switching the display of visibility data off does not clear the lift, so it is still there
    // when the display comes back.
    EXPECT_EQ(120.0f, MapVisGetLift()) << "the map's lift stays";
    MapToggleVisDebug();
    EXPECT_TRUE(MapVisGetDataEnabled());
    {
        LogCapture log;
        MapShowOcclusionPlanes();
        EXPECT_EQ(L"Occlusion plane rendering is only enabled for Dev. build versions.\n", log.Joined());
    }
    MapDestroy();
}

TEST(Map, PreferencesOutliveMaps) {
    EXPECT_EQ(2u, MapGetPref(1));
    MapSetPref(1, 3);
    EXPECT_EQ(3u, MapGetPref(1));
    // The map interface passes this preference on to the terrain, even with no map loaded.
    EXPECT_EQ(3u, TerrainGetPref(1));
    // Preferences last beyond a map and so beyond this test; both are put back to 2 for whatever
    // runs next.
    MapSetPref(1, 2);
    MapSetPref(2, 3);
    EXPECT_EQ(3u, MapGetPref(2));
    MapSetPref(2, 2);
    MapSetPref(3, 1);
    MapSetPref(3, 5);  // still on: nothing changes
    MapSetPref(3, 0);
    MapApplyPrefs();   // no map: nothing to apply
}

// Preference 3 can be set but has no case for reading, so asking for it ends in the switch's
// assertion.
TEST(MapChild, DISABLED_GetPref3) { MapGetPref(3); }
TEST(MapChild, DISABLED_Element2) {
    // A map is loaded first so that the failure comes from the element index and not from a
    // missing map.
    MapLoad(L"(null)", nullptr, 0);
    MathVec2 dims;
    MapGetElementDims(2, &dims);
}

TEST(Map, MisuseIsAnAssertion) {
    // The text must match the asserted expression, so rewording an assertion in the engine means
    // changing it here too.
    const TestAssertCase cases[] = {
        {"MapChild.DISABLED_GetPref3", "No valid case for switch variable 'pref'"},
        {"MapChild.DISABLED_Element2", "element < MAP_ELEMENTS"},
    };
    TestExpectAssertions(cases);
}

}  // namespace
