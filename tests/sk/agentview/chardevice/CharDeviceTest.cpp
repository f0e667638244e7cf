// A character's composite standing on the loopback map of the development
// archive, drawn on the real Direct3D 9 device (wine's, on Mesa) the way the
// game view draws the world: the body, placed as the agent view places its
// characters (on the ground's altitude, up toward -z), reads back above the
// ground from a camera behind it; running, its silhouette moves.
#include "GrGeoTestSupport.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "tests/engine/map/device/MapDeviceView.h"
#include "TestWait.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapData.h"
#include "engine/map/MapNav.h"
#include "engine/map/terrain/TrnGraphics.h"
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelObject.h"
#include "sk/composite/Composite.h"
#include "sk/composite/CompositeData.h"
#include "sk/composite/CompositePlayer.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t SIDE = 128;
constexpr uint32_t BODY_TEXTURE = 2990006, SKELETON = 2990010, BODY = 2990011;
constexpr uint32_t SKY = 0xFF000080;
// Where the character stands: the sunny flat ground west of the ridge.
constexpr float STAND_X = -1500, STAND_Y = -1500;
// The body's unarmed idle, run and attack sequences and its link points
// (tools/make-dev-models.py).
constexpr uint32_t SEQ_IDLE = 0x8985fc38, SEQ_WALK = 0xc2416c88, SEQ_RUN = 0xc2420d5a, SEQ_ATTACK = 0x80318b6a;
constexpr uint32_t LINK_FACE = 0x9A20, LINK_FOOT_LEFT = 0x932a411, LINK_FOOT_RIGHT = 0x5f19f6f2;

class DropGameContext : public testing::Environment {
    void TearDown() override {
        if (PropIsInteractive())
            PropContextDestroy(PropContextGet());
    }
};
testing::Environment* const s_dropGameContext = testing::AddGlobalTestEnvironment(new DropGameContext);

class CharDevice : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        static bool clockSet;
        if (!clockSet) {
            TimeSetRealTime(TIME_EPOCH_FILETIME, 1000);
            clockSet = true;
        }
        HArchive dev = maptest::OpenDevArchiveCopy("CharDevice");
        ASSERT_NE(nullptr, dev) << "the development archive";
        grfix::TestArchive();
        maptest::CopyLoopbackMap(dev);
        grfix::WriteStream(BODY_TEXTURE, 0, maptest::DevStream(dev, BODY_TEXTURE, 0));
        for (uint32_t file : {SKELETON, BODY})
            grfix::WriteStream(file, MODEL_STREAM_STORED, maptest::DevStream(dev, file, MODEL_STREAM_STORED));
        std::vector<uint8_t> data = maptest::DevStream(dev, COMPOSITE_DATA_FILE_ID, 0);
        HandleClose(dev);
        ASSERT_TRUE(CompositeDataLoad(data.data(), (uint32_t)data.size()));
        ASSERT_TRUE(grfix::FileOpsDone());
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        GrDeviceSetDefault(device);
        ASSERT_TRUE(MapLoad(grfix::PseudoPath(maptest::LOOPBACK_MAP_FILE).c_str(), nullptr, 0));
        // The ground without its shine: its reflection of the cube would
        // give the ground the body's colours.
        const float plain[4] = {0, 1, 1, 0};
        ((MapData*)PropGetValue(PROP_SLOT_MAP))->terrain->tex.SetShiny(nullptr, plain);
        ASSERT_TRUE(MapQueryAltitude(PathPoint{STAND_X, STAND_Y, 0, nullptr}, 5.0f, &ground, nullptr));
    }
    void TearDown() override {
        if (player)
            HandleClose(player);
        if (model)
            HandleClose(model);
        CompositeShutdown();
        if (MapIsCreated())
            MapDestroy();
        HandleCloseSafe(device);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // A player's composite of the first profession's body, its files found
    // at the first poll, standing where the agent view stands a character.
    void CreateCharacter() {
        const float at[3] = {STAND_X, STAND_Y, ground - 1.0f};
        player = CompositeCreatePlayer(0, 0, 0, at, &model);
        ASSERT_TRUE(player);
        ASSERT_TRUE(model);
        CompositeUpdatePending(0.0f);
        // As a character view starts: in its idle (the file's first
        // sequence is the attack).
        ModelPlaySequence(model, SEQ_IDLE, 0);
        Place(0, {1, 0, 0});
    }
    // As the agent view places a character: dy units along y from the
    // stand, one unit above the ground's altitude, up toward -z.
    void Place(float dy, const MathVec3& facing) {
        const float at[3] = {STAND_X, STAND_Y + dy, ground - 1.0f}, up[3] = {0, 0, -1};
        ModelSetPosition(model, at, &facing.x, up);
    }
    // The frame as the game view draws it, from 200 units behind the
    // character (at -x) and 60 up, looking at its chest.
    void Draw(float seconds) {
        const MathVec3 eye = {STAND_X - 200, STAND_Y, ground - 60}, target = {STAND_X, STAND_Y, ground - 60};
        const MathVec3 forward = maptest::SetDeviceCamera(eye, target, {0, 0, -1}, 0.03f);
        ModelAdvanceFrame(seconds);
        ModelSetView({eye.x, eye.y, eye.z}, {forward.x, forward.y, forward.z});
        TArray<HGrModel> models;
        ModelPrepareRender(model, seconds, &models, 0);
        drawn = models.Count();
        MapRender(seconds, &models, nullptr, nullptr, nullptr);
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, SKY);
        GrDeviceRenderModels(device, models.Count(), models.Ptr(), 0);
        pixels.assign(SIDE * SIDE, 0xdeadbeef);
        const uint32_t size[2] = {SIDE, SIDE};
        GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
        GrDeviceEndFrame(device);
    }
    // Frames until the body's textures are in and it has faded in.
    void Settle() {
        ASSERT_TRUE(TestWaitFor([&] {
            Draw(0.05f);
            grfix::FileOpsDone();
            return drawn > 0 && ModelAreMaterialsReady(model);
        })) << "the body reaches the draw list";
        Draw(1.0f);
        Draw(0.0f);
    }
    // The body's skin (200, 160, 130) lit, against the grass (70, 140, 60)
    // and the earth (150, 110, 60): red well above green, blue above 80.
    bool Skin(uint32_t x, uint32_t y) const {
        uint32_t p = pixels[y * SIDE + x];
        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return r > g + 15 && b > 80 && r > 120;
    }
    // The picture row of a height above the character's feet in the plane
    // 200 units ahead (y down from the top row).
    float Row(float height) const {
        float above = height - 60.0f;
        return SIDE / 2.0f - above / (2 * tanf(0.5f) * 200 / SIDE);
    }
    // The columns that show the body.
    std::vector<uint32_t> SkinColumns() const {
        std::vector<uint32_t> columns;
        for (uint32_t x = 0; x < SIDE; ++x) {
            uint32_t n = 0;
            for (uint32_t y = 0; y < SIDE; ++y)
                n += Skin(x, y);
            if (n)
                columns.push_back(x);
        }
        return columns;
    }
    std::vector<uint32_t> SkinRows(uint32_t x0, uint32_t x1) const {
        std::vector<uint32_t> rows;
        for (uint32_t y = 0; y < SIDE; ++y) {
            uint32_t n = 0;
            for (uint32_t x = x0; x < x1; ++x)
                n += Skin(x, y);
            if (n)
                rows.push_back(y);
        }
        return rows;
    }
    HGrDevice             device = nullptr;
    HCompositePlayer      player = nullptr;
    HModel                model = nullptr;
    float                 ground = 0;
    std::vector<uint32_t> pixels;
    uint32_t              drawn = 0;
};

TEST_F(CharDevice, TheBodyStandsAboveTheGroundFacingTheCameraBehindIt) {
    CreateCharacter();
    Settle();
    // The body is 30 wide from the hips (40 up) to the head (80 up): at
    // 200 units about 18 pixels by 23 round the middle column.
    std::vector<uint32_t> rows = SkinRows(SIDE / 2 - 4, SIDE / 2 + 4);
    ASSERT_FALSE(rows.empty()) << "the body is seen";
    EXPECT_NEAR(Row(80), (float)rows.front(), 2.0f) << "the head's edge";
    EXPECT_NEAR(Row(40), (float)rows.back(), 2.0f) << "the hips' edge";
    uint32_t inside = 0, total = 0;
    for (uint32_t y = (uint32_t)Row(75); y < (uint32_t)Row(45); ++y)
        for (uint32_t x = SIDE / 2 - 4; x < SIDE / 2 + 4; ++x, ++total)
            inside += Skin(x, y);
    EXPECT_EQ(total, inside) << "the whole body between its edges";
    for (uint32_t y = 0; y < SIDE; ++y)
        for (uint32_t x : {4u, SIDE - 4})
            EXPECT_FALSE(Skin(x, y)) << "nothing of the body's colour beside it at " << x << ", " << y;
}

// Running a quarter turned, toward +y: the body (a sheet 30 wide across its
// facing) is seen from its edge, 40 units aside and 185 to 215 ahead, a
// strip of a few columns; the camera's right is -y (up is -z), so it
// stands left of the middle, and nothing is left where it stood.
TEST_F(CharDevice, RunningAsideTheSilhouetteMovesWithItsPlacementAndFacing) {
    CreateCharacter();
    Settle();
    std::vector<uint32_t> idle = SkinColumns();
    ASSERT_FALSE(idle.empty());
    EXPECT_NEAR(SIDE / 2.0f, (idle.front() + idle.back() + 1) / 2.0f, 1.5f);
    EXPECT_NEAR(30 / (2 * tanf(0.5f) * 200 / SIDE), (float)(idle.back() - idle.front() + 1), 2.0f);

    // Moved, the model is evaluated again: its first full pass since its
    // textures came in fades it in (0.4 s).
    Place(40, {0, 1, 0});
    Draw(0.1f);
    Draw(1.0f);
    std::vector<uint32_t> running = SkinColumns();
    ASSERT_FALSE(running.empty()) << "the body is seen running";
    const float focal = SIDE / 2.0f / tanf(0.5f);
    EXPECT_NEAR(SIDE / 2.0f - focal * 40 / 185, (float)running.front(), 1.5f) << "the near edge";
    EXPECT_NEAR(SIDE / 2.0f - focal * 40 / 215, (float)running.back() + 1, 1.5f) << "the far edge";
    for (uint32_t x = idle.front(); x <= idle.back(); ++x)
        EXPECT_TRUE(std::find(running.begin(), running.end(), x) == running.end()) << "left behind in column " << x;
}

// The body's sequences: idle, walk and run with their feet down (keys 2
// and 6), the attack with its contact (key 1) half-way; the card camera's
// link point at the face and the feet on the ground, where it stands.
TEST_F(CharDevice, TheBodyHasItsSequencesKeysAndLinkPoints) {
    CreateCharacter();
    Settle();
    struct Expected {
        uint32_t id;
        float    seconds;
        std::vector<std::pair<uint32_t, float>> keys;
    };
    const Expected expected[] = {{SEQ_IDLE, 2.0f, {}},
                                 {SEQ_WALK, 1.0f, {{2, 0.25f}, {6, 0.75f}}},
                                 {SEQ_RUN, 0.6f, {{2, 0.15f}, {6, 0.45f}}},
                                 {SEQ_ATTACK, 1.0f, {{1, 0.5f}}}};
    TArray<uint32_t> ids;
    ModelGetSequenceIds(model, &ids);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        uint32_t index = 0;
        while (index < ids.Count() && ids[index] != e.id)
            ++index;
        ASSERT_LT(index, ids.Count()) << "the sequence is there";
        ModelSequenceInfo info = {};
        ModelQuerySequence(model, index, &info);
        EXPECT_NEAR(e.seconds, info.seconds, 1e-4f);
        uint32_t count = 0;
        const ModelLoadedKey* keys = ModelGetSequenceKeys(model, index, &count);
        ASSERT_EQ(e.keys.size(), count);
        for (uint32_t k = 0; k < count; ++k) {
            EXPECT_EQ(e.keys[k].first, keys[k].value);
            EXPECT_NEAR(e.keys[k].second, keys[k].seconds, 1e-4f);
        }
    }
    std::vector<std::array<float, 3>> face, left, right;
    ModelGetLinkPoints(model, LINK_FACE, &face, nullptr);
    ModelGetLinkPoints(model, LINK_FOOT_LEFT, &left, nullptr);
    ModelGetLinkPoints(model, LINK_FOOT_RIGHT, &right, nullptr);
    ASSERT_EQ(1u, face.size());
    ASSERT_EQ(1u, left.size());
    ASSERT_EQ(1u, right.size());
    EXPECT_NEAR(ground - 1.0f - 72.0f, face[0][2], 1.5f) << "the face, 72 up";
    EXPECT_NEAR(STAND_X, face[0][0], 0.5f);
    EXPECT_NEAR(STAND_Y, face[0][1], 0.5f);
    for (const auto* foot : {&left, &right})
        EXPECT_NEAR(ground - 1.0f, (*foot)[0][2], 0.5f) << "a foot on the ground";
    EXPECT_NEAR(16.0f, std::fabs(left[0][1] - right[0][1]), 0.5f) << "the feet 16 apart across the facing";
}

// Seen from behind: the running body sways 6 units aside and rises 4 at a
// quarter of its stride, the attacking one turns 0.7 rad at its contact
// (the sheet narrows to cos 0.7 of its width); back at rest both match the
// idle picture.
TEST_F(CharDevice, RunningAndAttackingPosesDifferFromTheIdle) {
    CreateCharacter();
    Settle();
    const float pixelsPerUnit = SIDE / (2 * tanf(0.5f) * 200);
    std::vector<uint32_t> idle = SkinColumns();
    std::vector<uint32_t> idleRows = SkinRows(0, SIDE);
    ASSERT_FALSE(idle.empty());
    ASSERT_FALSE(idleRows.empty());
    const float idleMiddle = (idle.front() + idle.back() + 1) / 2.0f;

    ModelPlaySequence(model, SEQ_RUN, 0);
    Draw(0.15f);
    std::vector<uint32_t> run = SkinColumns();
    std::vector<uint32_t> runRows = SkinRows(0, SIDE);
    ASSERT_FALSE(run.empty());
    const float runMiddle = (run.front() + run.back() + 1) / 2.0f;
    EXPECT_NEAR(6 * pixelsPerUnit, std::fabs(runMiddle - idleMiddle), 1.5f) << "swayed aside";
    EXPECT_NEAR(4 * pixelsPerUnit, (float)idleRows.front() - (float)runRows.front(), 1.5f) << "risen";

    ModelPlaySequence(model, SEQ_ATTACK, 0);
    Draw(0.5f);
    std::vector<uint32_t> attack = SkinColumns();
    ASSERT_FALSE(attack.empty());
    EXPECT_NEAR(30 * cosf(0.7f) * pixelsPerUnit, (float)(attack.back() - attack.front() + 1), 2.0f) << "turned";
    EXPECT_NEAR(30 * pixelsPerUnit, (float)(idle.back() - idle.front() + 1), 2.0f);

    ModelPlaySequence(model, SEQ_IDLE, 0);
    Draw(0.0f);
    std::vector<uint32_t> rest = SkinColumns();
    ASSERT_FALSE(rest.empty());
    EXPECT_NEAR(idleMiddle, (rest.front() + rest.back() + 1) / 2.0f, 1.0f) << "back at rest";
}

}  // namespace
