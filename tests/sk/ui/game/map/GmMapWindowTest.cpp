// The local map's viewport (clamping, zoom limits, the conversions, the
// fixed inset), following the player, the parchment's tiles, and the marker
// layer's page slots, visibility and hits, on a 100 x 100 map unit map whose
// game rectangle is 9600 game units square.
#include "../GmViewTestBase.h"
#include "GmMapTestFakes.h"

#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/map/GmMapLayer.h"
#include "sk/ui/game/map/GmMapLayers.h"
#include "sk/ui/game/map/GmMapMarkerLayer.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The game rectangle runs from 0 to 9600 over 100 map units, so one map unit is 96 game units. The
// bounds can be given apart from the map rectangle, which lets the clamping tests use a larger
// area. All other fields stay zero.
GmMapViewportInit Init(GmMapRect bounds = {0, 0, 100, 100}) {
    GmMapViewportInit init = {};
    init.mapRect = {0, 0, 100, 100};
    init.bounds = bounds;
    init.gameRect[2] = init.gameRect[3] = 9600;
    return init;
}

// The zoom lives in the game context and not in the viewport, so the context has to exist before a
// viewport is used and is destroyed only after the test's viewports are gone.
class GmMapViewportTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        GmContextCreate();
    }
    void TearDown() override {
        GmContextDestroy();
        GmViewFrameTest::TearDown();
    }
};

TEST_F(GmMapViewportTest, TheCentreStaysInsideTheBoundsAndASmallMapStaysCentred) {
    CGmMapViewportZoom v(Init({0, 0, 1000, 800}));
    v.SetFrameSize(200, 100);
    struct Case {
        float      zoom;
        GmMapPoint want, give;
    } cases[] = {
        {1, {50, 20}, {100, 50}},   {1, {990, 790}, {900, 750}}, {1, {400, 300}, {400, 300}},
        {2, {10, 10}, {50, 25}},    // half the visible size
    };
    for (const Case& c : cases) {
        // Written to the context behind the viewport's back: v was built earlier and still has to
        // clamp by the new zoom. The centre keeps half the visible size from each edge: 200 x 100
        // at zoom 1 allows x from 100 to 900 and y from 50 to 750, so (990, 790) becomes (900,
        // 750). At zoom 2 the margins halve to 50 and 25.
        GmContextGet()->worldMapZoom = c.zoom;
        GmMapPoint p = v.ClampCentre(c.want);
        EXPECT_FLOAT_EQ(c.give.x, p.x) << c.want.x << " at zoom " << c.zoom;
        EXPECT_FLOAT_EQ(c.give.y, p.y) << c.want.y << " at zoom " << c.zoom;
    }
    CGmMapViewportZoom small(Init({0, 0, 100, 50}));
    small.SetFrameSize(200, 100);
    GmMapPoint p = small.ClampCentre({90, 5});
    EXPECT_FLOAT_EQ(50, p.x) << "narrower than the view: the bounds' middle";
    EXPECT_FLOAT_EQ(25, p.y);
}

TEST_F(GmMapViewportTest, ZoomStaysBetweenOneAndThreeAndAHalfAndOutlivesTheWindow) {
    // A wheel notch of 120 is worth half a zoom: 2.0 becomes 2.5, while 3.7 is cut to 3.5 and 0.7
    // raised to 1.0.
    struct Case {
        float from, add, want;
    } cases[] = {
        {3.2f, 120 / GM_MAP_WHEEL_PER_ZOOM, 3.5f},    // one notch forward stops at 3.5
        {1.2f, -120 / GM_MAP_WHEEL_PER_ZOOM, 1.0f},   // one notch back stops at 1.0
        {2.0f, 120 / GM_MAP_WHEEL_PER_ZOOM, 2.5f},
    };
    for (const Case& c : cases) {
        CGmMapViewportZoom v(Init());
        v.SetZoom(c.from);
        v.SetZoom(v.GetZoom() + c.add);
        EXPECT_FLOAT_EQ(c.want, v.GetZoom()) << c.from << " + " << c.add;
        // Init carries no zoom, so a second viewport can only take the value from the context.
        CGmMapViewportZoom reopened(Init());
        EXPECT_FLOAT_EQ(c.want, reopened.GetZoom()) << "kept in the context";
    }
    GmContextReset();
    EXPECT_FLOAT_EQ(1.0f, CGmMapViewportZoom(Init()).GetZoom()) << "a reset context starts at 1";
}

TEST_F(GmMapViewportTest, FrameMapAndGameUnitsConvert) {
    CGmMapViewportZoom v(Init());
    v.SetFrameSize(40, 20);
    v.SetCentre({50, 50}, true);
    // At zoom 2 the 40 x 20 frame shows 20 x 10 map units, so frame coordinate 1 lies 10 units
    // across or 5 units up from the centre. Frame (1, 1) is therefore map (60, 45), and in game
    // units 60 * 96 = 5760 and (100 - 45) * 96 = 5280.
    GmContextGet()->worldMapZoom = 2;
    struct Case {
        GmMapPoint frame, map, game;
    } cases[] = {
        {{0, 0}, {50, 50}, {4800, 4800}},
        {{1, 1}, {60, 45}, {5760, 5280}},    // y up in the frame is y down on the map
        {{-1, -1}, {40, 55}, {3840, 4320}},
    };
    for (const Case& c : cases) {
        GmMapPoint map = v.FrameToMap(c.frame), game = v.MapToGame(map), back = v.GameToMap(game);
        EXPECT_FLOAT_EQ(c.map.x, map.x);
        EXPECT_FLOAT_EQ(c.map.y, map.y);
        EXPECT_FLOAT_EQ(c.game.x, game.x);
        EXPECT_FLOAT_EQ(c.game.y, game.y);
        EXPECT_FLOAT_EQ(map.x, back.x);
        EXPECT_FLOAT_EQ(map.y, back.y);
    }
    // Near edges belong to the map and far edges do not, so neighbouring rectangles would not both
    // claim a point.
    EXPECT_TRUE(v.ContainsGame({0, 0}));
    EXPECT_FALSE(v.ContainsGame({9600, 10})) << "the far edges are outside";
    EXPECT_FALSE(v.ContainsGame({10, -0.5f}));
}

TEST_F(GmMapViewportTest, TheFixedInsetIgnoresThePointAndAlwaysShowsTheMiddle) {
    // The bounds are made larger than the map rectangle to tell the two apart: the expected
    // middle, 50, is that of the 100 x 100 map rectangle, not the bounds' 500.
    CGmMapViewportFixed v(Init({0, 0, 1000, 1000}));
    v.SetFrameSize(50, 50);
    v.SetCentre({900, 900}, false);
    EXPECT_FLOAT_EQ(50, v.Centre().x);
    EXPECT_FLOAT_EQ(50, v.Target().y);
    EXPECT_FLOAT_EQ(1, v.GetZoom());
    EXPECT_EQ(0u, v.IsFloating());
}

TEST(GmMapFollow, MovesAreFollowedAtOnceButNotForAWhileAfterADrag) {
    // The steps run in order on one object, so each depends on the rest left by those before it.
    // After the first drag 0.5 + 0.6 seconds pass the one second rest. After the observer's drag
    // 5.0 + 1.0 use up the six seconds, and the last step follows although nothing moved, because
    // the player is outside the inner part.
    struct Step {
        float dt;
        bool  moved, dragging, observer, outside, want;
    } steps[] = {
        {0.1f, true, false, false, false, true},     // followed at once
        {0.1f, false, false, false, false, false},   // nothing moved
        {0.1f, true, true, false, false, false},     // the drag moved: a second's rest
        {0.5f, true, false, false, false, false},
        {0.6f, true, false, false, false, true},     // the second is over
        {0.1f, false, true, true, false, false},     // an observer's drag: six seconds
        {5.0f, false, false, true, true, false},
        {1.0f, false, false, true, false, false},    // inside the inner part: stays
        {0.1f, false, false, true, true, true},
    };
    GmMapFollow follow;
    int         n = 0;
    for (const Step& s : steps)
        EXPECT_EQ(s.want, follow.Step(s.dt, s.moved, s.dragging, s.observer, s.outside)) << "step " << n++;
}

// A 300 x 300 parchment: 75 x 75 blocks, each filled with its own value.
TEST(GmMapImageLayer, ParchmentTilesTakeTheirBlocksAndAreZeroBeyondTheImage) {
    // DXT1 stores 4 x 4 texels in 8 bytes, so 300 texels make 75 blocks across.
    const uint32_t       across = 75;
    std::vector<uint8_t> image(across * across * 8);
    // The fill values run from 1 to 250 and are never 0, so a zero in a tile can only mean that
    // the block lies beyond the image.
    for (size_t b = 0; b < across * across; ++b)
        std::fill(image.begin() + 8 * b, image.begin() + 8 * b + 8, (uint8_t)(b % 250 + 1));
    // A tile is 64 blocks wide. The first byte stands for the whole block, since all eight were
    // filled alike.
    auto blockOf = [](const std::vector<uint8_t>& tile, uint32_t x, uint32_t y) { return tile[(y * 64 + x) * 8]; };
    auto source = [&](uint32_t x, uint32_t y) { return (uint8_t)((y * across + x) % 250 + 1); };
    // The second column and row start at block 64 and the image ends at block 74, so 10 is the
    // last index inside and 11 the first beyond it.
    struct Case {
        uint32_t column, row, x, y;
        bool     inside;
    } cases[] = {
        {0, 0, 0, 0, true},   {0, 0, 63, 63, true}, {1, 0, 10, 5, true}, {1, 1, 10, 10, true},
        {1, 1, 11, 10, false}, {1, 1, 10, 11, false}, {0, 1, 63, 63, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> tile = GmMapCutDxt1Tile(image.data(), 300, 300, c.column, c.row);
        // A tile at the image's edge has the full size too; only its contents run out.
        ASSERT_EQ(64u * 64 * 8, tile.size());
        EXPECT_EQ(c.inside ? source(c.column * 64 + c.x, c.row * 64 + c.y) : 0, blockOf(tile, c.x, c.y))
            << "tile " << c.column << "," << c.row << " block " << c.x << "," << c.y;
    }
}

// --- Marker pages -----------------------------------------------------------------------------------

class GmMapMarkerTest : public GmMapViewportTest {
protected:
    void SetUp() override {
        GmMapViewportTest::SetUp();
        m_instance.reset(new GmTestInstance);
        CharCliContextReset();
        GmMapTestGuildState() = GmMapTestGuild{};
        m_frame = FrameCreate(0, 0, 40, FrameDefProc, nullptr, L"MapWindow");
        GmMapViewportInit init = Init();
        init.frameId = m_frame;
        m_viewport.reset(new CGmMapViewportZoom(init));
        // At zoom 1 this shows the whole 100 x 100 map, 50 units to each side of the centre.
        m_viewport->SetFrameSize(100, 100);
        m_viewport->SetCentre({50, 50}, true);
    }
    void TearDown() override {
        // The viewport goes first: it was given the frame's id and reads its zoom from the
        // context, which the base TearDown destroys.
        m_viewport.reset();
        FrameDestroy(m_frame);
        m_instance.reset();
        GmMapViewportTest::TearDown();
    }
    // A marker at map point (x, y).
    static void Set(uint32_t id, float x, float y, uint32_t flags = CharClient::CHAR_MARKER_FLAG_UNREVEALED,
                    const wchar_t* text = L"") {
        // Inverts the viewport's conversion, y flip included: map (10, 10) is sent as game (960,
        // 8640), which the layer has to turn back into (10, 10).
        CharCliOnMarkerSet(id, CharClient::Point{x * 96, 9600 - y * 96, 0, 0}, flags, 0, 0, text);
    }

    std::unique_ptr<GmTestInstance>     m_instance;
    uint32_t                            m_frame = 0;
    // Layers take this as a raw pointer. The tests keep them as locals, so they are gone before
    // TearDown frees the viewport.
    std::unique_ptr<CGmMapViewportZoom> m_viewport;
};

TEST_F(GmMapMarkerTest, SlotsFillPagesOfSixteenAndAreNeverGivenTwice) {
    // Set before the layer is built, so its constructor has to pick them up. Ids 1 to 16 take
    // slots 0 to 15 and fill the first page exactly.
    for (uint32_t id = 1; id <= 16; ++id)
        Set(id, (float)id, 10);
    CGmMapMarkerLayer layer(m_viewport.get());
    EXPECT_EQ(1u, layer.PageCount());
    // Page geometry is built here and not when a marker changes, so a page's geoset can be null
    // between a change and the next Update.
    layer.Update(0);
    HGrGeoset first = layer.PageGeoset(0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(layer.Model());

    Set(40, 40, 40);
    // The message carries the marker's id in the pointer value itself; it must not be
    // dereferenced.
    layer.OnUiMsg(UI_MSG_MARKER_CHANGED, (const void*)(uintptr_t)40);
    EXPECT_EQ(2u, layer.PageCount()) << "the 17th marker opens a page";
    EXPECT_EQ(16u, layer.FindEntry(40)->slot);
    EXPECT_EQ(first, layer.PageGeoset(0)) << "the first page's quads stay";
    layer.Update(0);
    EXPECT_TRUE(layer.PageGeoset(1));

    CharCliOnMarkerRemove(3);
    layer.OnUiMsg(UI_MSG_MARKER_CHANGED, (const void*)(uintptr_t)3);
    // The entry outlives its marker and only stops being visible. Giving the slot away would put
    // another marker in a cell that id 3 comes back to.
    ASSERT_TRUE(layer.FindEntry(3));
    EXPECT_EQ(2u, layer.FindEntry(3)->slot) << "a removed marker keeps its slot";
    EXPECT_EQ(0u, layer.FindEntry(3)->visible);
    EXPECT_FALSE(layer.PageGeoset(0)) << "its page is rebuilt, transparent";
    Set(3, 3, 10);
    layer.OnUiMsg(UI_MSG_MARKER_CHANGED, (const void*)(uintptr_t)3);
    EXPECT_EQ(2u, layer.FindEntry(3)->slot) << "back in the same cell";
    EXPECT_EQ(1u, layer.FindEntry(3)->visible);
    EXPECT_EQ(2u, layer.PageCount());

    // No marker was set for this id; the message alone must not make an entry.
    layer.OnUiMsg(UI_MSG_MARKER_CHANGED, (const void*)(uintptr_t)GM_MAP_MARKER_ID_TERM);
    EXPECT_FALSE(layer.FindEntry(GM_MAP_MARKER_ID_TERM)) << "an id beyond the table is dropped";
}

TEST_F(GmMapMarkerTest, AMarkerShowsWhenItsBlockIsRevealedOrItsFlagSaysSo) {
    CharCliOnMapInitStart(32, 4, 0);   // blocks of 32 units: the map's 100 x 100 in 4 x 4
    Set(1, 10, 10, 0);                 // block (0, 0)
    // Block (2, 2) is never explored here, so only the flag can make this marker visible.
    Set(2, 80, 80, CharClient::CHAR_MARKER_FLAG_UNREVEALED);
    // y = 200 falls in block row 6 of a grid with 4 rows, so exploring does not bring it out.
    Set(3, 40, 200, 0);                // outside the grid
    CGmMapMarkerLayer layer(m_viewport.get());
    EXPECT_EQ(0u, layer.FindEntry(1)->visible);
    EXPECT_EQ(1u, layer.FindEntry(2)->visible);
    EXPECT_EQ(0u, layer.FindEntry(3)->visible);
    CharCliOnMapExplore(0, 0);
    // Carries no marker id: the layer looks at its markers again, and without the message the
    // entries would keep their old visibility.
    layer.OnUiMsg(UI_MSG_MAP_BLOCKS_REVEALED, nullptr);
    EXPECT_EQ(1u, layer.FindEntry(1)->visible) << "revealed";
    EXPECT_EQ(0u, layer.FindEntry(3)->visible);
}

TEST_F(GmMapMarkerTest, AClickHitsTheNearestShownMarkerWithinThirteenUnits) {
    Set(1, 50, 50);
    Set(2, 56, 50);
    Set(3, 44, 50, 0);   // not shown: never hit
    // The grid must be there before the layer is built. None of its blocks is explored, which is
    // what hides marker 3.
    CharCliOnMapInitStart(32, 4, 0);
    CGmMapMarkerLayer layer(m_viewport.get());
    // The point (-0.1, 0) is map x 45, one unit from hidden marker 3 and five from marker 1, so 1
    // is hit. The point (0.16, 0.2) is map (58, 40), within 13 of both shown markers: 10.2 from
    // marker 2 and 12.8 from marker 1, so the nearer wins.
    struct Case {
        float    x, y;   // normalised: 50 map units a side
        uint32_t want;
    } cases[] = {
        {0, 0, 1},          {0.1f, 0, 2},    // 53 is nearer 56
        {-0.1f, 0, 1},      {0, 0.5f, 0},    // 25 units above: nothing
        {0.16f, 0.2f, 2},   {-0.4f, 0, 0},   // near the hidden one only
        {0.32f, 0, 2},                       // 10 units off
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, layer.HitTest({c.x, c.y})) << c.x << ", " << c.y;
    // The radius is fixed in frame units, so at zoom 2 it covers half as much map. A side is now
    // 25 map units: 0.64 is map x 66, 10 units from marker 2 and too far, although the same map
    // point was a hit at zoom 1. 0.2 is map x 55, one unit away.
    GmContextGet()->worldMapZoom = 2;   // 6.5 map units
    EXPECT_EQ(0u, layer.HitTest({0.64f, 0})) << "the radius shrinks with the zoom";
    EXPECT_EQ(2u, layer.HitTest({0.2f, 0}));
}

}  // namespace
