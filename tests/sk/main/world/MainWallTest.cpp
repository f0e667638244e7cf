// The development archive's loopback map with its wall north of the start
// point, under the program's character and camera worlds: a click on the
// ground behind the wall sends one move order naming the click and walks the
// player's character round the wall's nearer (west) end, and the
// camera's eye is pulled in front of the wall when the wall cuts its line to
// the player, and the wall occludes a sound behind it. The server's agent messages arrive as the codec hands them
// over; the game view's time steps move the client world.
#include "MainWorldTestSupport.h"
#include "tests/engine/map/MapDevArchive.h"
#include "tests/engine/map/MapTestSupport.h"

#include "engine/map/Map.h"
#include "engine/sound/sndenv.h"
#include "sk/ui/game/GmCam.h"
#include "sk/ui/game/GmCamPrivate.h"
#include "sk/ui/game/GmWalk.h"
#include "sk/ui/game/GmWalkHost.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t MAP_FILE = 0x1F2E3;
constexpr uint32_t MAP_DEPS[5] = {0x1F2E4, 0x1F2E5, 0x1F2E6, 0x1F2E7, 0x1F2E8};  // tiles, sky, sun, clouds
constexpr uint32_t PLAYER = 10;
// The wall of tools/make-dev-archive.py: x -300 .. 700, y 500 .. 580.
constexpr float WALL_X0 = -300, WALL_X1 = 700, WALL_Y0 = 500, WALL_Y1 = 580;

float Float(const std::vector<uint8_t>& r, size_t offset) {
    float v = 0;
    if (r.size() >= offset + 4)
        memcpy(&v, r.data() + offset, 4);
    return v;
}

// Walking on the program's character client and engine agents, with a
// cursor ray straight down (a cursor point hits the ground at that point).
const GmWalkHost s_walk = {
    [] { return AgentGetTime(); },
    [](float, uint32_t) {},
    [](uint32_t) {},
    [](uint32_t, uint32_t, uint32_t) {},
    [](uint32_t) { return false; },
    [](uint32_t) { return PLAYER; },   // the server's player record is not sent here
    [](uint32_t agent) { return agent != 0; },
    [](uint32_t agent, AgentPoint* point) { AgentGetPosition(agent, point); },
    [](uint32_t) { return MathVec2{0.0f, 0.0f}; },
    [](uint32_t, uint32_t) {},
    [] { return MathVec3{0.0f, 1.0f, 0.0f}; },
    [] { return false; },
    [] {},
    [](MathVec2 d) { CharCliSetCameraDirection(CharClient::Vec2{d.x, d.y}); },
    [] {
        CharClient::Vec2 d = CharCliGetCameraDirection();
        return MathVec2{d.x, d.y};
    },
    CharCliIsMovingOnItsOwn,
    [](MathVec2 n, float distance, float forward, float strafe, bool remember) {
        CharCliMoveInDirection(CharClient::Vec2{n.x, n.y}, distance, forward, strafe, remember);
    },
    [](float x, float y, uint32_t plane, uint32_t word) { CharCliMoveToPoint(CharClient::Point{x, y, plane, word}); },
    CharCliTurn,
    CharCliStopMove,
    [](float, float, uint32_t, uint32_t) {},
    [](float x, float y, bool onFar) { return MathVec3{x, y, onFar ? 1000.0f : -1000.0f}; },
    [](const MathVec3& start, const MathVec3&, MathVec3* hit, uint32_t* plane) {
        *hit = MathVec3{start.x, start.y, 0.0f};
        *plane = 0;
        return true;
    },
    [](float, float, uint32_t) {},
    [](uint32_t, MathVec2*) { return false; },
};

class LoopbackWall : public MainWorldTest {
protected:
    void SetUp() override {
        MainWorldTest::SetUp();
        CopyDevMap();
        ASSERT_TRUE(MapLoad(maptest::Pseudo(MAP_FILE).c_str(), nullptr, 0));
        float rect[4];
        MapGetRect(rect);
        AgentSetWorldDims(rect);
    }
    void TearDown() override {
        GmWalkShutdown();
        GmWalkSetHost(nullptr);
        GmCamReset();
        GmCamSetWorld(nullptr);
        AgentClearAll(1);
        if (MapIsCreated())
            MapDestroy();
        MainWorldTest::TearDown();
    }

    static void CopyDevMap() {
        HArchive dev = maptest::OpenDevArchiveCopy("LoopbackWall");
        ASSERT_NE(nullptr, dev) << "the development archive";
        for (uint32_t stream : {0u, 1u})
            maptest::WriteStream(MAP_FILE, stream, maptest::DevStream(dev, MAP_FILE, stream));
        for (uint32_t file : MAP_DEPS)
            maptest::WriteStream(file, 0, maptest::DevStream(dev, file, 0));
        HandleClose(dev);
    }

    // One frame of the game view and the server's clock, 16 ms.
    static void Frame() {
        ViewFrame(0.016f);
        ServerTime(16);
    }
    // The player's character (facing +x) under the player's control.
    static void Arrive(float x, float y) {
        Server(CGcRecord(AGENT_MSG_SET_TIME).U32(1000));
        Server(GcTestAgentCreate(PLAYER, SK_AGENTDEF_CHAR, x, y, CHAR_CLASS_PLAYER_BASE + 1));
        Server(CGcRecord(AGENT_MSG_DEF_EVENT).U32(PLAYER).U32(1));
        ServerTime(1);
    }
    static AgentPoint Where() {
        AgentPoint p = {};
        AgentGetPosition(PLAYER, &p);
        return p;
    }
    static bool InWall(const AgentPoint& p) {
        return p.x > WALL_X0 && p.x < WALL_X1 && p.y > WALL_Y0 && p.y < WALL_Y1;
    }
};

}  // namespace

TEST_F(LoopbackWall, AClickBehindTheWallWalksRoundItsEnd) {
    Arrive(100, 200);   // the loopback server's start point
    GmWalkSetHost(&s_walk);
    GmWalkClearForTest();
    GmWalkSetPlayer(1);
    Sent().clear();

    GmWalkClickGround(100, 900);
    GmWalkWalkButtonUp();
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(68u, Code(Sent()[0])) << "the move order";
    EXPECT_EQ(100.0f, Float(Sent()[0], 4));
    EXPECT_EQ(900.0f, Float(Sent()[0], 8));

    // The character's own walk: never inside the wall, past both corners of
    // its west end (the nearer way round), to the click.
    float    nearSouth = 1e9f, nearNorth = 1e9f;
    uint32_t frames = 0;
    for (; frames < 3000; ++frames) {
        Frame();
        AgentPoint p = Where();
        ASSERT_FALSE(InWall(p)) << "at (" << p.x << ", " << p.y << ") after " << frames << " frames";
        nearSouth = std::min(nearSouth, hypotf(p.x - WALL_X0, p.y - WALL_Y0));
        nearNorth = std::min(nearNorth, hypotf(p.x - WALL_X0, p.y - WALL_Y1));
        if (fabsf(p.x - 100) < 1 && fabsf(p.y - 900) < 1)
            break;
    }
    ASSERT_LT(frames, 3000u) << "the character arrives behind the wall";
    EXPECT_LT(nearSouth, 10.0f);
    EXPECT_LT(nearNorth, 10.0f);
    EXPECT_EQ(1, std::count_if(Sent().begin(), Sent().end(), [](const std::vector<uint8_t>& r) {
                  return Code(r) == 68;
              })) << "one order for the whole walk";
}

TEST_F(LoopbackWall, TheCameraIsPulledInFrontOfTheWallThatCutsItsSight) {
    // The program's camera world, whose agents are read from the engine's
    // here: this test runs no agent view (it draws nothing).
    static GmCamWorld world;
    world = *MainCamWorld();
    world.agentIsValid = [](uint32_t agent) { return AgentIsValid(agent); };
    world.agentGetPosition = [](uint32_t agent) {
        AgentPoint p = {};
        AgentGetPosition(agent, &p);
        return MathVec3{p.x, p.y, MapGetAltitude(PathPoint{p.x, p.y, p.plane, nullptr}, 1.0f)};
    };
    world.agentGetFacing = [](uint32_t agent) {
        AgentVec2 v = {1, 0};
        AgentGetDirection(agent, &v);
        return MathVec2{v.x, v.y};
    };
    world.agentGetHeight = [](uint32_t) { return 100.0f; };
    GmCamSetWorld(&world);
    // The eye behind a character facing +x stands to its west: beside the
    // wall's east end it looks through the wall, south of it over open ground.
    struct Case {
        float y;
        bool  blocked;
    };
    for (const Case& c : {Case{540, true}, Case{300, false}}) {
        AgentClearAll(1);
        Arrive(800, c.y);
        GmCamSetFov(75.0f);
        GmCamReset();
        GmCamSetAgent(PLAYER);
        MathVec3 eye = {}, look = {};
        float    fov = 0;
        ASSERT_TRUE(GmCamUpdate(1.0f / 60, &eye, &look, &fov));
        GmCamMouseWheel(-10);   // out to the limit
        for (int frame = 0; frame < 240; ++frame)
            GmCamUpdate(1.0f / 60, &eye, &look, &fov);
        float target = GmCamGetStateForTest()->m_targetDistance;
        float distance = sqrtf((eye.x - look.x) * (eye.x - look.x) + (eye.y - look.y) * (eye.y - look.y) +
                               (eye.z - look.z) * (eye.z - look.z));
        ASSERT_GT(target, 300.0f);
        if (c.blocked) {
            EXPECT_GE(eye.x, WALL_X1 - 1) << "in front of the wall";
            EXPECT_LT(distance, 0.5f * target);
        } else {
            EXPECT_GE(distance, 0.98f * target) << "nothing in the way (the ridge behind lifts the eye)";
        }
    }
}

// The sound environment's occlusion test is the map's line of sight: the
// wall blocks a line across it (at its south face) and nothing blocks one
// beside it.
TEST_F(LoopbackWall, TheSoundsLineOfSightMeetsTheWall) {
    const SndMapQueries* map = MainSoundMap();
    ASSERT_TRUE(map->isCreated());
    float fraction = 1;
    EXPECT_TRUE(map->testLineOfSight({200, 400, -300}, {200, 700, -300}, 0x1c, &fraction));
    EXPECT_NEAR((WALL_Y0 - 400) / 300, fraction, 1e-3f);
    EXPECT_FALSE(map->testLineOfSight({900, 400, -300}, {900, 700, -300}, 0x1c, &fraction));
    MapDestroy();
    EXPECT_FALSE(map->isCreated());
}
