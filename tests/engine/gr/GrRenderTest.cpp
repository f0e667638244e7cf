// Model rendering: batches, group sort order, state changes and post-processing.
#include "GrTestDdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A draw as the batch parser reads it, with the state in force.
struct Draw {
    // The model id, state, colour and key come from the draw command itself. The shader, the set
    // and the set's depth come from the last state commands before it.
    uint32_t type, modelId, shaderId, setId, stateId, color, key;
    float    setDepth;
};

struct Batch {
    uint32_t          ambient;
    std::vector<Draw> draws;
    uint32_t          shaderChanges = 0, setChanges = 0;
};

// Item describes a draw, Render sends a list of them through the scene, and Parse turns the
// recorded commands back into batches that the tests compare.
class GrRenderTest : public testing::Test {
protected:
    void SetUp() override { scene.Open(); }
    void TearDown() override { scene.Close(); }

    GrRenderItem Item(uint32_t group, float depth, uint32_t shader, uint32_t set, uint32_t state) {
        GrRenderItem item{};
        // Ids run on from 100 for as long as the counter isn't reset, so a test that expects fixed
        // ids sets nextModel to 0 before it builds its items.
        item.modelId = 100 + nextModel++;
        // Without a geometry id the item is drawn as a geoset; a test that wants the other draw
        // command fills this in.
        item.geometryId = DDI_INVALID_ID;
        item.geosetDataId = 7;
        item.sortGroup = group;
        item.depth = depth;
        item.shaderId = shader;
        item.textureSetId = set;
        item.stateId = state;
        item.color = 0xffffffff;
        return item;
    }
    // One model per call holding the items.
    std::vector<Batch> Render(const std::vector<GrRenderItem>& items, uint32_t flags = 0) {
        ddi.Clear();
        scene.Render(items, flags);
        // Parse reads what has been recorded in ddi.cmds, so the device is flushed first.
        GrDeviceFlush(device);
        return Parse();
    }
    // Splits the batches and checks each header's total.
    std::vector<Batch> Parse() {
        std::vector<Batch> batches;
        // State holds until the next command that changes it, so these live outside the loop and
        // each draw copies the values in force.
        uint32_t shader = 0, set = 0, left = 0;
        float    depth = 0;
        for (const GrTestCmd& c : ddi.cmds) {
            const uint32_t type = c.Type();
            if (type < DDI_CMD_BATCH || type > DDI_CMD_BATCH_SHADER)
                continue;
            if (type == DDI_CMD_BATCH) {
                EXPECT_EQ(0u, left) << "the previous batch's total";
                const DdiCmdBatch* h = c.As<DdiCmdBatch>();
                batches.push_back(Batch{h->ambientColor, {}});
                // The header's total includes the header, which is taken off here. The rest must
                // be used up exactly by the sub-commands: 0 when the next batch begins or the
                // commands end.
                left = h->totalBytes - h->hdr.bytes;
                continue;
            }
            // Checked before the subtraction, because left is unsigned and would wrap to a huge
            // value.
            EXPECT_GE(left, (uint32_t)c.bytes.size()) << "sub-command beyond the batch total";
            left -= (uint32_t)c.bytes.size();
            if (type == DDI_CMD_BATCH_SHADER) {
                shader = c.As<DdiCmdBatchShader>()->shaderId;
                ++batches.back().shaderChanges;
            } else if (type == DDI_CMD_BATCH_TEXTURE_SET) {
                set = c.As<DdiCmdBatchTextureSet>()->textureSetId;
                depth = c.As<DdiCmdBatchTextureSet>()->depth;
                ++batches.back().setChanges;
            } else {
                // Both draw commands, geoset and geometry, share this structure.
                const DdiCmdBatchDraw* d = c.As<DdiCmdBatchDraw>();
                EXPECT_EQ(sizeof(DdiCmdBatchDraw), d->hdr.bytes);
                batches.back().draws.push_back({type, d->modelId, shader, set, d->stateId, d->color, d->reorderKey,
                                                depth});
            }
        }
        // No further header follows the last batch, so its total is checked here.
        EXPECT_EQ(0u, left);
        return batches;
    }
    static std::vector<uint32_t> Models(const Batch& b) {
        std::vector<uint32_t> ids;
        for (const Draw& d : b.draws)
            ids.push_back(d.modelId);
        return ids;
    }
    static std::vector<uint32_t> Keys(const Batch& b) {
        std::vector<uint32_t> keys;
        for (const Draw& d : b.draws)
            keys.push_back(d.key);
        return keys;
    }

    // Must stay above the two references, since members are initialized in the order of
    // declaration. As a reference, device also shows the handle the scene holds after Open.
    GrTestScene scene;
    GrTestDdi&  ddi = scene.ddi;
    HGrDevice&  device = scene.device;
    uint32_t    nextModel = 0;
};

}  // namespace

TEST_F(GrRenderTest, NoModelsWriteNoBatch) {
    GrDeviceRenderModels(device, 0, nullptr, 0);
    GrDeviceFlush(device);
    EXPECT_TRUE(Parse().empty());
}

TEST_F(GrRenderTest, GroupsSortByTheirTypeAndKeysFollowTheGroups) {
    struct Case {
        const char*               what;
        std::vector<GrRenderItem> items;
        std::vector<uint32_t>     order;  // model ids
        std::vector<uint32_t>     keys;
    };
    // Items in a braced list are evaluated from left to right, so after this reset the first is
    // model 100, the second 101 and so on.
    nextModel = 0;
    // In the first case description 3 is nearest at 0.5 and description 5 at 1, so both items of
    // description 3 come first, even model 103 at depth 9. Within a description the state id
    // decides: 0 before 1, then 4 before 9.
    std::vector<Case> cases;
    // Type 1: descriptions by their nearest depth, then snapshot id.
    cases.push_back({"grouped front to back",
                     {Item(2, 3, 5, 1, 9), Item(2, 1, 5, 1, 4), Item(2, 0.5f, 3, 2, 1), Item(2, 9, 3, 2, 0)},
                     {103, 102, 101, 100}, {1, 1, 1, 1}});
    nextModel = 0;
    cases.push_back({"equal nearest depths by description id",
                     {Item(1, 2, 9, 1, 1), Item(1, 2, 4, 1, 1)}, {101, 100}, {1, 1}});
    nextModel = 0;
    // Depth 10 comes first, then the two at 7 with description 6 before 8, then 5. Each draw gets
    // a key of its own although all are in one group.
    cases.push_back({"back to front, equal depths by description id",
                     {Item(5, 5, 1, 1, 1), Item(5, 10, 2, 1, 1), Item(5, 7, 8, 1, 1), Item(5, 7, 6, 1, 1)},
                     {101, 103, 102, 100}, {1, 2, 3, 4}});
    nextModel = 0;
    // The description decides first, then the texture set: 3 leads, and of the two with
    // description 4 set 1 precedes set 2.
    cases.push_back({"by state, depth ignored",
                     {Item(12, 0, 4, 2, 1), Item(12, 9, 4, 1, 2), Item(12, 5, 3, 9, 9)}, {102, 101, 100}, {1, 1, 1}});
    nextModel = 0;
    // The key counts the groups met and is not the group number: both items of group 2 get 1,
    // group 4 gets 2 and group 14 gets 3.
    cases.push_back({"groups in order, a new group a new key",
                     {Item(14, 0, 1, 1, 1), Item(2, 0, 1, 1, 1), Item(2, 0, 1, 1, 2), Item(4, 0, 1, 1, 1)},
                     {101, 102, 103, 100}, {1, 1, 2, 3}});
    for (const Case& c : cases) {
        std::vector<Batch> batches = Render(c.items);
        ASSERT_EQ(1u, batches.size()) << c.what;
        EXPECT_EQ(c.order, Models(batches[0])) << c.what;
        EXPECT_EQ(c.keys, Keys(batches[0])) << c.what;
    }
}

TEST_F(GrRenderTest, StateChangesOnlyOnChangeAndTheColourIsHalved) {
    std::vector<GrRenderItem> items = {Item(12, 4, 1, 1, 1), Item(12, 2, 1, 1, 2), Item(12, 3, 1, 2, 3),
                                       Item(12, 1, 2, 2, 4)};
    // Every byte is halved, the top one too: ff becomes 7f, 80 becomes 40 and 02 becomes 01, which
    // gives 7f407f01. The second item has the same colour without the flag and must keep it.
    items[0].color = 0xff80ff02;
    items[0].materialFlags = GR_MATERIAL_HALF_COLOR;
    items[1].color = 0xff80ff02;
    GrTestGeometry geometry(GR_FVF_POSITION);
    items[3].geometryId = geometry.GetId();
    std::vector<Batch> batches = Render(items);
    ASSERT_EQ(1u, batches.size());
    const Batch& b = batches[0];
    // The first draw's settings count as changes. Descriptions run 1, 1, 1, 2 and sets 1, 1, 2, 2,
    // so there are two changes of each.
    EXPECT_EQ(2u, b.shaderChanges);
    EXPECT_EQ(2u, b.setChanges) << "set 2 stays when the description changes";
    ASSERT_EQ(4u, b.draws.size());
    EXPECT_EQ(0x7f407f01u, b.draws[0].color);
    EXPECT_EQ(0xff80ff02u, b.draws[1].color);
    EXPECT_EQ(DDI_CMD_BATCH_DRAW_GEOSET, b.draws[0].type);
    EXPECT_EQ(DDI_CMD_BATCH_DRAW_GEOMETRY, b.draws[3].type);
    EXPECT_FLOAT_EQ(2, b.draws[0].setDepth) << "nearest depth of set 1";
    // The draw's own depth is 3. The set's depth is the minimum over all its items, including the
    // one with the other description.
    EXPECT_FLOAT_EQ(1, b.draws[2].setDepth) << "nearest depth of set 2";
}

TEST_F(GrRenderTest, PostProcessingAndKeptDepthsFollowTheFlags) {
    nextModel = 0;
    // The flag selects between two kinds of group: with it only group 16 is drawn, without it only
    // group 2.
    std::vector<Batch> post = Render({Item(2, 1, 1, 1, 1), Item(16, 1, 1, 1, 1)}, GR_RENDER_POST_PROCESSING);
    ASSERT_EQ(1u, post.size());
    EXPECT_EQ(std::vector<uint32_t>{101}, Models(post[0]));
    nextModel = 0;
    std::vector<Batch> normal = Render({Item(2, 1, 1, 1, 1), Item(16, 1, 1, 1, 1)});
    EXPECT_EQ(std::vector<uint32_t>{100}, Models(normal[0]));

    // Rendered only to leave depth 8 behind for set 3, which the next call keeps although its own
    // item is at 2.
    Render({Item(2, 8, 1, 3, 1)});
    std::vector<Batch> kept = Render({Item(2, 2, 1, 3, 1)}, GR_RENDER_KEEP_DEPTHS);
    EXPECT_FLOAT_EQ(8, kept[0].draws[0].setDepth) << "the previous call's depth";
    std::vector<Batch> fresh = Render({Item(2, 2, 1, 3, 1)});
    EXPECT_FLOAT_EQ(2, fresh[0].draws[0].setDepth);
}
