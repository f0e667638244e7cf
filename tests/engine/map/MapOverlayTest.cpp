// Map overlays: their sizes, when their geometry is rebuilt, hiding, and
// an overlay on a prop plane without a model.
#include "engine/map/Map.h"
#include "engine/map/MapData.h"
#include "engine/map/MapOverlay.h"
#include "base/rtl/Prop.h"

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

}  // namespace
