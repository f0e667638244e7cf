// Lights: uploads, batches, zones, ranges and zone grids.
#include "GrTestDdi.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Builds items and lights, renders them through a recording device and reads the recorded commands
// back. Handles go into the two vectors as they are made, so a test that stops at a failed ASSERT
// still has them closed.
class GrLightTest : public testing::Test {
protected:
    void SetUp() override { scene.Open(); }
    void TearDown() override {
        // The scene goes first, then the lights, then the zones that hold them. The current zone
        // is reset last so that a test that stopped while one was set does not pass it on to the
        // next.
        scene.Close();
        for (HGrLight h : lights)
            HandleClose(h);
        for (HGrLightZone h : zones)
            HandleClose(h);
        GrLightZoneResetCurrent();
    }

    HGrLight Light(uint32_t color, HGrLightZone zone = nullptr) {
        // The handle is recorded at once. A test that closes a light itself has to take it out of
        // the vector, or TearDown would close it again.
        lights.push_back(zone ? GrLightCreateInZone(zone, GR_LIGHT_DIRECTIONAL, &color, 1)
                              : GrLightCreate(GR_LIGHT_DIRECTIONAL, &color, 1));
        return lights.back();
    }
    CGrLightZone* Zone(uint32_t flags) {
        zones.push_back(GrLightZoneCreate(flags));
        // Render items take the internal pointer and not the handle. It is fetched by making the
        // zone current for a moment. The caller does not own the pointer: the handle in zones
        // keeps the zone, and zones.back() is how tests reach it.
        GrLightZoneSetCurrent(zones.back());
        CGrLightZone* zone = IGrLightZoneGetCurrent();
        GrLightZoneResetCurrent();
        return zone;
    }
    static GrRenderItem Lit(CGrLightZone* zone = nullptr) {
        // Value initialisation puts the sphere at the origin, and the radius is set to 1 below.
        // The tests move it by setting single coordinates. A null zone stands for the default
        // zone.
        GrRenderItem item{};
        item.geometryId = DDI_INVALID_ID;
        item.sortGroup = 2;
        item.shaderId = 1;
        item.textureSetId = 1;
        item.ddiFlags = DDI_MATERIAL_VERTEX_ARG;
        item.lightZone = zone;
        item.sphere[3] = 1;
        return item;
    }
    void Render(const std::vector<GrRenderItem>& items) { scene.Render(items); }
    std::vector<uint32_t> Uploads() const {
        // Slots are listed in command order and may repeat: the size is the number of uploads, and
        // equal entries mean that a slot was filled again.
        std::vector<uint32_t> slots;
        for (const GrTestCmd& c : ddi.cmds) {
            if (c.Type() == DDI_CMD_LIGHT_SLOT)
                slots.push_back(c.As<DdiCmdLightSlot>()->slot);
        }
        return slots;
    }
    // The light masks of the draws, batch by batch.
    std::vector<std::vector<uint32_t>> Masks() const {
        // A draw is added to the batch opened last, so a batch command has to come before the
        // first draw; back() on an empty vector would be undefined.
        std::vector<std::vector<uint32_t>> batches;
        for (const GrTestCmd& c : ddi.cmds) {
            if (c.Type() == DDI_CMD_BATCH)
                batches.emplace_back();
            else if (c.Type() == DDI_CMD_BATCH_DRAW_GEOSET || c.Type() == DDI_CMD_BATCH_DRAW_GEOMETRY)
                batches.back().push_back(c.As<DdiCmdBatchDraw>()->lightMask);
        }
        return batches;
    }

    GrTestScene               scene;
    // Refers into scene, as device does, so scene must stay declared above both: members are built
    // in the order they are declared.
    GrTestDdi&                ddi = scene.ddi;
    HGrDevice&                device = scene.device;
    std::vector<HGrLight>     lights;
    std::vector<HGrLightZone> zones;
};

}  // namespace

TEST_F(GrLightTest, ALightIsUploadedOnceAndAgainIntoItsSlotAfterAChange) {
    HGrLight light = Light(0x00ff8040);
    Render({Lit(), Lit()});
    GrDeviceFlush(device);
    std::vector<uint32_t> once = Uploads();
    ASSERT_EQ(1u, once.size()) << "one command for two items";
    // Points into the recorded commands, so it must not be used after the Clear further down.
    const DdiCmdLightSlot* cmd = nullptr;
    for (const GrTestCmd& c : ddi.cmds) {
        if (c.Type() == DDI_CMD_LIGHT_SLOT)
            cmd = c.As<DdiCmdLightSlot>();
    }
    EXPECT_EQ(sizeof(DdiCmdLightSlot), cmd->hdr.bytes);
    // The lowest byte of the colour goes to element 0 and the third byte to element 2: 0x00ff8040
    // gives 0x40 / 255 and 0xff / 255.
    EXPECT_FLOAT_EQ(0x40 / 255.0f, cmd->light.color[0]);
    EXPECT_FLOAT_EQ(0xff / 255.0f, cmd->light.color[2]);
    // Bit n of a draw's mask stands for slot n, so both draws carry the one bit of the slot that
    // was uploaded.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{1u << once[0], 1u << once[0]}}), Masks());

    ddi.Clear();
    Render({Lit()});
    const uint32_t blue = 0xff0000;
    GrLightSetColor(light, &blue, 1);
    Render({Lit()});
    GrDeviceFlush(device);
    EXPECT_EQ((std::vector<uint32_t>{once[0], once[0]}), Uploads()) << "re-sent after a flush and after the change";

    ddi.Clear();
    GrLightSetDirection(light, GrVec3{0, 0, 2}, false);
    Render({Lit()});
    GrDeviceFlush(device);
    // The flush before it and the new direction both call for an upload, and one command serves
    // for both.
    ASSERT_EQ(1u, Uploads().size());
}

TEST_F(GrLightTest, ThirtyThreeLightsEndABatch) {
    std::vector<GrRenderItem> items;
    for (uint32_t i = 0; i < 33; ++i) {
        // An exclusive zone per item makes each item see just its own light. 33 items so need 33
        // slots where a mask has 32 bits. The first light is black and takes a slot like the
        // others.
        CGrLightZone* zone = Zone(GR_LIGHTZONE_EXCLUSIVE);
        Light(0x010101 * i, zones.back());
        items.push_back(Lit(zone));
    }
    Render(items);
    GrDeviceFlush(device);
    std::vector<std::vector<uint32_t>> masks = Masks();
    ASSERT_EQ(2u, masks.size());
    ASSERT_EQ(32u, masks[0].size());
    ASSERT_EQ(1u, masks[1].size());
    // 32 masks of one bit each can OR to all ones just when no two of them share a slot.
    uint32_t all = 0;
    for (uint32_t m : masks[0]) {
        EXPECT_EQ(1, __builtin_popcount(m));
        all |= m;
    }
    EXPECT_EQ(0xffffffffu, all) << "every slot once in the first batch";
    EXPECT_EQ(33u, Uploads().size());
    EXPECT_EQ(Uploads()[0], Uploads()[32]) << "the least recently used slot is reused";
}

TEST_F(GrLightTest, ZonesAddTheDefaultZoneUnlessExclusive) {
    Light(0x1);  // default zone
    CGrLightZone* exclusive = Zone(GR_LIGHTZONE_EXCLUSIVE);
    Light(0x2, zones.back());
    CGrLightZone* shared = Zone(0);
    Light(0x3, zones.back());
    Render({Lit(), Lit(exclusive), Lit(shared)});
    GrDeviceFlush(device);
    std::vector<std::vector<uint32_t>> masks = Masks();
    ASSERT_EQ(1u, masks.size());
    ASSERT_EQ(3u, masks[0].size());
    EXPECT_EQ(1, __builtin_popcount(masks[0][0])) << "default zone lights once";
    EXPECT_EQ(1, __builtin_popcount(masks[0][1])) << "exclusive: its own light only";
    EXPECT_EQ(2, __builtin_popcount(masks[0][2])) << "its own and the default zone's";
    // The light of the default zone serves two of the items but is sent once.
    EXPECT_EQ(3u, Uploads().size());
}

TEST_F(GrLightTest, RangedOmniLightsLightOnlyWhatTheyTouch) {
    const uint32_t white = 0xffffff;
    lights.push_back(GrLightCreate(GR_LIGHT_OMNI, &white, 1));
    HGrLight omni = lights.back();
    GrLightSetPosition(omni, GrVec3{10, 0, 0}, false);
    GrLightSetRange(omni, 1, 2);
    // The light reaches 2 around x = 10, so from 8 to 12. The near item covers 8 to 10 and touches
    // it, the far one covers 2 to 4 and does not. The third sits where the near one does, so it
    // can stay dark just for its geometry without normals.
    GrRenderItem nearItem = Lit(), farItem = Lit(), unlit = Lit();
    nearItem.sphere[0] = 9;
    farItem.sphere[0] = 3;
    unlit.sphere[0] = 9;
    GrTestGeometry withoutNormals(GR_FVF_POSITION);
    unlit.geometryId = withoutNormals.GetId();
    Render({nearItem, farItem, unlit});
    GrDeviceFlush(device);
    ASSERT_EQ(1u, Masks().size());
    EXPECT_NE(0u, Masks()[0][0]);
    EXPECT_EQ(0u, Masks()[0][1]);
    EXPECT_EQ(0u, Masks()[0][2]);
    ddi.Clear();
    // This render uploads the light after the flush. Setting an equal position must not mark it as
    // changed, or the second render would add another upload.
    Render({nearItem});
    GrLightSetPosition(omni, GrVec3{10, 0, 0}, false);
    Render({nearItem});
    GrDeviceFlush(device);
    EXPECT_EQ(1u, Uploads().size()) << "the same position is no change";
}

// Omni lights with an unbounded near distance skip the box test, so only the
// grid keeps them from items elsewhere in the zone.
TEST_F(GrLightTest, AZoneGridLightsOnlyItemsInTheLightsCells) {
    const float bounds[4] = {0, 0, 1920, 1920};  // 10 x 10 cells of 192
    // In each case the near items are lit and the far item tells whether the grid is in use. A
    // light outside the grid reaches every item of its zone, as happens for an infinite range or
    // when the tile count of 3 is refused.
    struct Case {
        const char* name;
        float       tiles;
        bool        rebuild;   // a second grid over the same bounds
        float       far;       // range given after the grid
        bool        farItemLit;
    };
    const Case cases[] = {
        {"grid", 2, false, 300, false},
        {"grid rebuilt", 2, true, 300, false},
        {"unbounded range back in the list", 2, false, std::numeric_limits<float>::infinity(), true},
        {"tile count refused", 3, false, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGrLightZone* zone = Zone(GR_LIGHTZONE_EXCLUSIVE);
        const uint32_t white = 0xffffff;
        lights.push_back(GrLightCreateInZone(zones.back(), GR_LIGHT_OMNI, &white, 1));
        HGrLight omni = lights.back();
        GrLightSetPosition(omni, GrVec3{200, 200, 0}, false);
        GrLightSetRange(omni, std::numeric_limits<float>::infinity(), 300);  // spans four cells
        GrLightZoneSetPartition(zones.back(), bounds, c.tiles);
        // Building again over a grid that already holds the light must not list it twice or lose
        // it.
        if (c.rebuild)
            GrLightZoneSetPartition(zones.back(), bounds, c.tiles);
        // Set after the grid was made, so the light has to move: an infinite range takes it out of
        // the cells and back into the zone's plain list.
        GrLightSetRange(omni, std::numeric_limits<float>::infinity(), c.far);
        GrRenderItem nearItem = Lit(zone), sameCell = Lit(zone), farItem = Lit(zone);
        nearItem.sphere[0] = nearItem.sphere[1] = 200;
        nearItem.sphere[3] = 100;  // several cells under it, the light counted once
        sameCell.sphere[0] = 390;
        sameCell.sphere[1] = 10;
        farItem.sphere[0] = farItem.sphere[1] = 1500;
        ddi.Clear();
        Render({nearItem, sameCell, farItem});
        GrDeviceFlush(device);
        std::vector<std::vector<uint32_t>> masks = Masks();
        ASSERT_EQ(1u, masks.size());
        ASSERT_EQ(3u, masks[0].size());
        EXPECT_EQ(1, __builtin_popcount(masks[0][0]));
        // Equal masks also show that the light kept its slot, not just that both items are lit.
        EXPECT_EQ(masks[0][0], masks[0][1]);
        EXPECT_EQ(c.farItemLit ? masks[0][0] : 0u, masks[0][2]);
        EXPECT_EQ(1u, Uploads().size());
        // Closed here and taken off the list so that TearDown does not close it twice. The zone
        // stays until then, and being exclusive it does not light the items of the next case.
        HandleClose(omni);
        lights.pop_back();
    }
}

TEST_F(GrLightTest, ACloneOfAGridZoneKeepsItsLightsInAGrid) {
    const float bounds[4] = {0, 0, 1920, 1920};
    Zone(GR_LIGHTZONE_EXCLUSIVE);
    const uint32_t white = 0xffffff;
    lights.push_back(GrLightCreateInZone(zones.back(), GR_LIGHT_OMNI, &white, 1));
    GrLightSetPosition(lights.back(), GrVec3{200, 200, 0}, false);
    GrLightSetRange(lights.back(), std::numeric_limits<float>::infinity(), 100);
    GrLightZoneSetCurrent(zones.back());
    GrLightZoneSetPartition(zones.back(), bounds, 4);
    // The clone has no handle in zones, so the test owns it and gives it back itself after the
    // last render that uses it.
    CGrLightZone* copy = GrLightZoneClone(IGrLightZoneGetCurrent());
    GrLightZoneResetCurrent();
    GrRenderItem nearItem = Lit(copy), farItem = Lit(copy);
    nearItem.sphere[0] = nearItem.sphere[1] = 200;
    farItem.sphere[0] = farItem.sphere[1] = 1500;
    Render({nearItem, farItem});
    GrDeviceFlush(device);
    ASSERT_EQ(1u, Masks().size());
    EXPECT_NE(0u, Masks()[0][0]);
    // With an unbounded near distance a light in a plain list would reach this item too, so its
    // empty mask proves that the clone has a grid.
    EXPECT_EQ(0u, Masks()[0][1]);
    IGrLightZoneRelease(copy);
}

TEST(GrBoundTest, OverlapIsStrictOnEveryAxis) {
    struct Case {
        GrVec3 center, half;
        bool   overlaps;
    };
    const GrVec3 lo{0, 0, 0}, hi{2, 2, 2};
    // The touching box ends at 3 - 1 = 2, exactly the edge of the other; moved to 2.5 it starts at
    // 1.5 and overlaps. The last box covers the other one on x and z but starts at y = 4.5, so a
    // single separated axis is enough.
    const Case cases[] = {
        {{1, 1, 1}, {0.1f, 0.1f, 0.1f}, true},
        {{3, 1, 1}, {1, 1, 1}, false},  // touching is no overlap
        {{2.5f, 1, 1}, {1, 1, 1}, true},
        {{1, 1, -1}, {0.5f, 0.5f, 0.5f}, false},
        {{1, 5, 1}, {10, 0.5f, 10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.overlaps, GrBoundOverlapsBox(c.center, c.half, lo, hi)) << c.center.x << "," << c.center.y;
}
