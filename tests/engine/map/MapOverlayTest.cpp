// Map overlays: their sizes, when their geometry is rebuilt, hiding, an
// overlay on a prop plane without a model, and prop layers the path data
// names that the prop's model lacks.
#include "engine/map/Map.h"
#include "engine/map/services/MapData.h"
#include "engine/map/MapOverlay.h"
#include "engine/map/path/PathData.h"
#include "engine/map/props/PrPrivate.h"
#include "engine/map/props/Props.h"
#include "engine/model/ModelCollision.h"
#include "engine/model/ModelLoad.h"
#include "base/rtl/Prop.h"
#include "MapTestSupport.h"
#include "ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct OverlayState {
    uint32_t flags;
    float    radius;
    float    rect[4];
};

OverlayState State(HMapOverlay o) {
    OverlayState s;
    MapOverlayGetStateForTest(o, &s.flags, &s.radius, s.rect);
    return s;
}

// The overlays' part of one main pass of the map.
uint32_t Draw() {
    TArray<HGrModel> models;
    MapOverlaysRender((MapData*)PropGetValue(PROP_SLOT_MAP), 0.1f, &models);
    return models.Count();
}

TEST(MapOverlay, SizesHaveAFloorOfOneUnit) {
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    HGrTexture  none = nullptr;
    HMapOverlay square = MapOverlayCreate(0.2f, 1, &none, nullptr);
    EXPECT_EQ(1.0f, State(square).radius);
    EXPECT_TRUE(State(square).flags & MAP_OVERLAY_SQUARE);
    const float thin[4] = {-10, 4.75f, 20, 5.25f};
    HMapOverlay rect = MapOverlayCreateRect(thin, 1, &none, nullptr);
    OverlayState s = State(rect);
    EXPECT_FALSE(s.flags & MAP_OVERLAY_SQUARE);
    EXPECT_EQ(4.5f, s.rect[1]);
    EXPECT_EQ(5.5f, s.rect[3]);
    EXPECT_FLOAT_EQ(0.5f * sqrtf(30 * 30 + 1), s.radius);
    MapOverlaySetSize(rect, 3);
    EXPECT_TRUE(State(rect).flags & MAP_OVERLAY_SQUARE);
    EXPECT_EQ(-3.0f, State(rect).rect[0]);
    HandleClose(square);
    HandleClose(rect);
    MapDestroy();
}

TEST(MapOverlay, GeometryIsRebuiltOnlyAfterAChangeOrACameraMove) {
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    HGrTexture  none = nullptr;
    HMapOverlay o = MapOverlayCreate(50, 1, &none, nullptr);
    MapOverlayUpdate(o, {100, 100, 0, nullptr}, 0, 1);
    Draw();
    EXPECT_FALSE(State(o).flags & MAP_OVERLAY_REBUILD);
    MapOverlayUpdate(o, {100, 100, 0, nullptr}, 0, 1);
    EXPECT_FALSE(State(o).flags & MAP_OVERLAY_REBUILD) << "the same place and turn";
    MapOverlayUpdate(o, {100, 100, 0, nullptr}, 1, 0);
    EXPECT_TRUE(State(o).flags & MAP_OVERLAY_REBUILD) << "a new turn";
    Draw();
    MapOverlaySetScale(o, 0.5f);
    EXPECT_TRUE(State(o).flags & MAP_OVERLAY_REBUILD);
    Draw();
    // Hidden: kept as it is, not rebuilt, and back unchanged when shown.
    MapOverlayHide(o);
    MapOverlayUpdate(o, {200, 100, 0, nullptr}, 1, 0);
    Draw();
    EXPECT_EQ(MAP_OVERLAY_HIDDEN | MAP_OVERLAY_REBUILD | MAP_OVERLAY_SQUARE, State(o).flags);
    MapOverlayShow(o);
    EXPECT_EQ(MAP_OVERLAY_REBUILD | MAP_OVERLAY_SQUARE, State(o).flags);
    EXPECT_EQ(50.0f, State(o).radius);
    HandleClose(o);
    MapDestroy();
}

TEST(MapOverlay, AnOverlayOnAPropPlaneWithoutModelIsNotDrawn) {
    ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
    HGrTexture  none = nullptr;
    HMapOverlay o = MapOverlayCreate(50, 1, &none, nullptr);
    MapOverlayUpdate(o, {0, 0, 3, nullptr}, 0, 1);
    EXPECT_EQ(0u, Draw());
    HandleClose(o);
    MapDestroy();
}

// The default map with the path data of path-props.chunk, whose planes 1
// and 2 are layers 0 and 1 of prop 9; prop 9's model has one collision
// layer, a square 200 wide at the prop.
class MapOverlayPropLayer : public maptest::MapWithPathData {
protected:
    static constexpr uint32_t FILE_LAYER_MODEL = 0x6e11;
    void SetUp() override {
        maptest::TestArchive();
        FixtureGeometry g;
        g.collisionMeshes = {{{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}, {-100, -100, 0, 100, -100, 0, 100, 100, 0, -100, 100, 0}}};
        maptest::WriteStream(FILE_LAYER_MODEL, MODEL_STREAM_RUNTIME,
                             FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                                               {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(g)},
                                               {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(FixtureSkeleton{})}}));
        LoadWithPath("path-props.chunk");
        const std::wstring name = maptest::Pseudo(FILE_LAYER_MODEL);
        IProps::Prop* prop = nullptr;
        for (uint32_t i = 0; i < 10; ++i)
            prop = IProps::PropAdd(map->props, name.c_str(), {500, 500, -100}, {0, 1, 0}, {0, 0, -1}, 1, 100, 0);
        IProps::PropCreateModel(map->props, prop);
        HModel model = PropsGetModel(map->props, 9);
        ASSERT_NE(nullptr, model);
        ASSERT_EQ(1u, ModelGetCollisionLayerCount(model));
        HandleClose(model);
    }
    void TearDown() override {
        MapWithPathData::TearDown();
        ModelDestroyUnusedData();
        ModelDataCacheClear();
    }
};

TEST_F(MapOverlayPropLayer, ALayerTheModelLacksDrawsNothingWithOneLine) {
    HGrTexture  none = nullptr;
    HMapOverlay o = MapOverlayCreate(50, 1, &none, nullptr);
    maptest::LogCapture log;
    MapOverlayUpdate(o, {500, 500, 1, nullptr}, 0, 1);
    EXPECT_EQ(1u, Draw()) << "layer 0 of prop 9";
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
    // Layer 1, and the word of no layer, which one more would wrap to 0.
    const uint32_t cases[] = {1, 0xFFFFFFFF};
    for (uint32_t layer : cases) {
        map->path->staticData->map[2].layer = layer;
        MapOverlayUpdate(o, {500, 500, 2, nullptr}, 0, 1);
        EXPECT_EQ(0u, Draw()) << layer;
        MapOverlayUpdate(o, {500, 500, 1, nullptr}, 0, 1);
        EXPECT_EQ(1u, Draw()) << "back on layer 0 after " << layer;
    }
    ASSERT_EQ(1u, log.Lines().size()) << log.Joined();
    EXPECT_NE(std::wstring::npos, log.Lines()[0].find(L"names layer 1 of prop 9, whose model has 1")) << log.Joined();
    HandleClose(o);
}

// A turn of a square overlay and a camera move leave the triangles under it
// as they were: the model drawn stays the same object; new triangles (the
// overlay back from a layer without any) make a new one.
TEST_F(MapOverlayPropLayer, TheSameTrianglesKeepTheirModel) {
    HGrTexture  none = nullptr;
    HMapOverlay o = MapOverlayCreate(50, 1, &none, nullptr);
    auto drawn = [&]() -> CRefObject* {
        TArray<HGrModel> models;
        MapOverlaysRender(map, 0.1f, &models);
        return models.Count() == 1 ? ((const HandleRec*)models[0])->object : nullptr;
    };
    MapOverlayUpdate(o, {500, 500, 1, nullptr}, 0, 1);
    CRefObject* first = drawn();
    ASSERT_NE(nullptr, first);
    first->AddRef();  // held, so that no new model can take its address
    MapOverlayUpdate(o, {500, 500, 1, nullptr}, 1, 0);
    ASSERT_TRUE(State(o).flags & MAP_OVERLAY_REBUILD);
    EXPECT_EQ(first, drawn()) << "turned";
    MapOverlaysCameraMoved(map);
    EXPECT_EQ(first, drawn()) << "the camera moved";
    map->path->staticData->map[2].layer = 1;
    MapOverlayUpdate(o, {500, 500, 2, nullptr}, 1, 0);
    EXPECT_EQ(nullptr, drawn()) << "a layer the model lacks";
    MapOverlayUpdate(o, {500, 500, 1, nullptr}, 1, 0);
    CRefObject* again = drawn();
    EXPECT_NE(nullptr, again);
    EXPECT_NE(first, again) << "the triangles came back: a new model";
    first->Release();
    HandleClose(o);
}

TEST_F(MapOverlayPropLayer, AnAltitudeOnALayerTheModelLacksIsNone) {
    // The query numbers the prop's layers as the path data does, from 0.
    float altitude = 1;
    for (uint32_t layer : {1u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(PropsQueryAltitude(map->props, 9, layer, {500, 500, 0}, 10, &altitude)) << layer;
        EXPECT_EQ(0.0f, altitude) << layer;
    }
}

}  // namespace
