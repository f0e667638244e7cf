// The camera on a fake world: one agent standing on flat ground or on a ramp,
// the frame step driven by the test's own time steps. Mode request
// priorities, the solver (first snap, jumps, the ground, straight down, the
// own-character fade), the first-person latch, the free camera's speeds, the
// death orbit, and cinematic or server data that cannot be shown.
#include "sk/ui/game/GmCamPrivate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t AGENT = 10;

struct FakeWorld {
    MathVec3 position = {0, 0, 0};
    MathVec2 facing = {1, 0};
    float    ramp = 0.0f;   // ground z = -ramp * x (rising toward +x)
    uint32_t status = 0;
    bool     cinematic = false;
    float    cinematicFov = 1.0f;
    uint32_t alpha = 255;
    uint32_t inside = 0;
    std::vector<uint32_t> terrainBudgets;
} s_fake;

float Ground(float x, float) { return -s_fake.ramp * x; }

GmCamWorld MakeWorld() {
    GmCamWorld w = {};
    w.agentIsValid = [](uint32_t a) { return a == AGENT; };
    w.agentGetPosition = [](uint32_t) { return s_fake.position; };
    w.agentGetFacing = [](uint32_t) { return s_fake.facing; };
    w.agentGetHeight = [](uint32_t) { return 100.0f; };
    w.agentGetCharStatus = [](uint32_t) { return s_fake.status; };
    w.agentGetTeamToken = [](uint32_t) { return 0u; };
    w.viewAgent = [] { return AGENT; };
    w.agentSetAlpha = [](uint32_t, uint8_t a) { s_fake.alpha = a; };
    w.agentEnum = [](uint32_t, TArray<uint32_t>*) {};
    w.agentQueryRect = [](const float*, uint32_t, TArray<uint32_t>*) {};
    w.mapGetRect = [](float r[4]) {
        r[0] = r[1] = -20000;
        r[2] = r[3] = 20000;
        return true;
    };
    w.mapGetAltitude = Ground;
    w.mapGetTerrainAltitude = Ground;
    w.mapIntersectSegment = [](const MathVec3&, const MathVec3&, uint32_t, float*) { return false; };
    w.mapGetTerrainProfile = [](const MathVec2& a, const MathVec2& b, TArray<MathVec3>* points) {
        for (int i = 0; i <= 16; ++i) {
            float t = i / 16.0f, x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
            points->Add(MathVec3{x, y, Ground(x, y)});
        }
    };
    w.mapUpdateTerrain = [](uint32_t budget) { s_fake.terrainBudgets.push_back(budget); };
    w.charSetCameraDirection = [](float, float) {};
    w.charGetCameraDirection = [] { return MathVec2{1, 0}; };
    w.charMovedRecently = [](uint32_t) { return false; };
    w.charSetCameraInside = [](uint32_t inside) { s_fake.inside = inside; };
    w.charGetMarker = [](uint32_t, MathVec2*) { return false; };
    w.missionGetMission = [] { return 877u; };
    w.prefGetFlag = [](uint32_t) { return false; };
    w.cinematicGetCamera = [](float, MathVec3* eye, MathVec3* look, float* fov, uint32_t* flags) {
        *eye = {0, -300, -200};
        *look = {0, 0, -100};
        *fov = s_fake.cinematicFov;
        *flags = 0;
        return s_fake.cinematic;
    };
    w.showLocalMessage = [](const wchar_t*) {};
    w.random = [] { return 0.5f; };
    return w;
}
const GmCamWorld s_world = MakeWorld();

class GmCamTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_fake = FakeWorld();
        GmCamSetWorld(&s_world);
        GmCamSetFov(75.0f);
        GmCamReset();
        // What the user chose in an earlier test is kept by a reset.
        GmCamState& state = S();
        state.m_persistentDistance = state.m_persistentPitch = 0;
        // Level unless a test frames otherwise.
        state.m_pitchNear = state.m_pitchFar = 0;
        state.m_distance = state.m_pitch = state.m_lift = 0;
        state.m_mode = 0;
        state.m_flags = 0;
        GmCamSetAgent(AGENT);
    }
    void TearDown() override {
        GmCamReset();
        GmCamSetWorld(nullptr);
    }
    // Steps the camera; false when it gave no pose.
    bool Step(float dt = 1.0f / 60) { return GmCamUpdate(dt, &eye, &look, &fov); }
    void Settle(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60)
            Step();
    }
    static GmCamState& S() { return *GmCamGetStateForTest(); }
    float Distance() const {
        return sqrtf((eye.x - look.x) * (eye.x - look.x) + (eye.y - look.y) * (eye.y - look.y) +
                     (eye.z - look.z) * (eye.z - look.z));
    }
    MathVec3 eye = {}, look = {};
    float    fov = 0;
};

}  // namespace

TEST_F(GmCamTest, TheFirstSetRequestInPriorityOrderChoosesTheController) {
    const struct {
        std::vector<uint32_t> requests;
        uint32_t              kind;
    } cases[] = {
        {{}, GM_CAM_FOLLOW},
        {{GM_CAM_MODE_KEYBOARD_MOVE}, GM_CAM_KEYBOARD_MOVE},
        {{GM_CAM_MODE_KEYBOARD_MOVE, GM_CAM_MODE_STICK_MOVE}, GM_CAM_STICK_MOVE},
        {{GM_CAM_MODE_STICK_MOVE, GM_CAM_MODE_MOUSE_WALK}, GM_CAM_MOUSE_WALK},
        {{GM_CAM_MODE_MOUSE_WALK, GM_CAM_MODE_EFFECT_FRAMING}, GM_CAM_EFFECT_FRAMING},
        {{GM_CAM_MODE_EFFECT_FRAMING, GM_CAM_MODE_DEATH}, GM_CAM_DEATH},
        {{GM_CAM_MODE_DEATH, GM_CAM_MODE_CINEMATIC}, GM_CAM_CINEMATIC},
        {{GM_CAM_MODE_CINEMATIC, GM_CAM_MODE_OBSERVER}, GM_CAM_OBSERVER},
        {{GM_CAM_MODE_OBSERVER, GM_CAM_MODE_ACTION_OBSERVER}, GM_CAM_ACTION_OBSERVER},
        {{GM_CAM_MODE_ACTION_OBSERVER, GM_CAM_MODE_FREE}, GM_CAM_FREE},
        {{GM_CAM_MODE_MOUSE_LOOK, GM_CAM_MODE_OUTPOST}, GM_CAM_FOLLOW},
    };
    for (const auto& c : cases) {
        GmCamReset();
        GmCamSetAgent(AGENT);
        for (uint32_t r : c.requests)
            GmCamSetModeRequest(r, 1);
        EXPECT_EQ(c.kind, GmCamGetControllerKind()) << "requests " << c.requests.size();
    }
    // Clearing the free camera brings the cinematic back.
    GmCamReset();
    GmCamSetAgent(AGENT);
    GmCamSetModeRequest(GM_CAM_MODE_CINEMATIC, 1);
    GmCamSetModeRequest(GM_CAM_MODE_FREE, 1);
    GmCamSetModeRequest(GM_CAM_MODE_FREE, 0);
    EXPECT_EQ((uint32_t)GM_CAM_CINEMATIC, GmCamGetControllerKind());
}

TEST_F(GmCamTest, ARequestThatLeavesTheWinnerKeepsTheController) {
    GmCamSetModeRequest(GM_CAM_MODE_FREE, 1);
    EXPECT_EQ((std::vector<uint32_t>{1}), s_fake.terrainBudgets) << "the free camera starts the terrain updates";
    for (uint32_t r : {GM_CAM_MODE_MOUSE_LOOK, GM_CAM_MODE_OUTPOST, GM_CAM_MODE_DEATH, GM_CAM_MODE_FREE})
        GmCamSetModeRequest(r, 1);
    EXPECT_EQ((std::vector<uint32_t>{1}), s_fake.terrainBudgets) << "no leave, no new free camera";
    EXPECT_EQ(1u, GmCamGetModeRequest(GM_CAM_MODE_OUTPOST));
    GmCamSetModeRequest(GM_CAM_MODE_FREE, 0);
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), s_fake.terrainBudgets) << "leaving stops them";
    EXPECT_EQ((uint32_t)GM_CAM_DEATH, GmCamGetControllerKind());
}

TEST_F(GmCamTest, TheFirstSolveSnapsBehindTheAgentAndJumpsOf500Snap) {
    s_fake.position = {1000, 2000, 0};
    ASSERT_TRUE(Step());
    EXPECT_NEAR(1000.0f, look.x, 0.01f) << "the points snap at once";
    Settle(2);
    // Distance limits [25, 900] with no choice yet: 25 behind the head point.
    EXPECT_NEAR(-92.0f, look.z, 0.01f) << "0.92 of the height above the ground";
    EXPECT_LT(eye.x, look.x) << "behind an agent facing +x";
    EXPECT_NEAR(25.0f, Distance(), 0.5f);

    GmCamMouseWheel(-5);   // 5 steps out: 25 + 5 x 93.75
    EXPECT_FLOAT_EQ(493.75f, S().m_targetDistance);
    Settle(3);
    EXPECT_NEAR(493.75f, Distance(), 1.0f);

    s_fake.position.x += 100;   // a step: glides
    ASSERT_TRUE(Step());
    EXPECT_LT(look.x, 1099.0f);
    s_fake.position.x += 600;   // a jump: snaps
    ASSERT_TRUE(Step());
    EXPECT_NEAR(1700.0f, look.x, 0.01f);
}

TEST_F(GmCamTest, TheEyeStaysOverTheGroundOnARamp) {
    for (float ramp : {0.0f, 0.6f}) {
        s_fake.ramp = ramp;
        s_fake.facing = {-1, 0};   // the eye behind at +x, where the ramp is higher
        GmCamReset();
        GmCamSetAgent(AGENT);
        Step();
        GmCamMouseWheel(-10);   // out to the limit, 900
        Settle(3);
        EXPECT_NEAR(900.0f, S().m_targetDistance, 0.01f);
        EXPECT_LE(eye.z, -20.0f) << "never below the floor";
        EXPECT_LT(eye.z, Ground(eye.x, eye.y) - 20.0f) << "the sight line is raised over the ramp " << ramp;
        EXPECT_LE(look.z, -20.0f);
    }
}

TEST_F(GmCamTest, AViewStraightDownKeepsTheLastPose) {
    Step();
    MathVec3 lastEye = eye, lastLook = look;
    S().m_eye.current = {5, 5, -500};
    S().m_look.current = {5, 5, 0};
    MathVec3 e, l;
    float    f;
    GmCamGetPose(&e, &l, &f);
    EXPECT_EQ(lastEye.x, e.x);
    EXPECT_EQ(lastEye.z, e.z);
    EXPECT_EQ(lastLook.z, l.z);
}

TEST_F(GmCamTest, TheOwnCharacterFadesBetween55And65) {
    Settle(2);
    EXPECT_EQ(0u, s_fake.alpha) << "25 away: fully transparent";
    EXPECT_EQ(1u, s_fake.inside);
    const struct {
        float distance;
        uint32_t alpha;
    } cases[] = {{55, 0}, {60, 128}, {65, 255}, {200, 255}};
    for (const auto& c : cases) {
        S().m_eye.current = {look.x - c.distance, look.y, look.z};
        S().m_eye.last = S().m_eye.current;
        S().m_targetDistance = S().m_distance = c.distance;
        S().m_minDistance = 25;
        // One update with no time passing leaves the points where they are.
        MathVec3 e, l;
        float    f;
        GmCamUpdate(0.0f, &e, &l, &f);
        EXPECT_EQ(c.alpha, s_fake.alpha) << c.distance;
    }
    EXPECT_EQ(0u, s_fake.inside);
}

TEST_F(GmCamTest, WheelingInTo25LatchesFirstPersonAndThreeStepsOutLeaveIt) {
    Settle(1);
    GmCamMouseWheel(-2);
    Step();
    GmCamMouseWheel(1);
    GmCamMouseWheel(1);
    EXPECT_FLOAT_EQ(25.0f, S().m_targetDistance);
    Step();
    EXPECT_FLOAT_EQ(1.0f, S().m_minDistance) << "first person";
    EXPECT_FLOAT_EQ(2.0f, S().m_maxDistance);
    GmCamMouseWheel(-1);
    GmCamMouseWheel(-1);
    Step(2.5f);   // the counter decays by 0.5 per second: 0.75 left
    GmCamMouseWheel(-1);
    Step();
    EXPECT_FLOAT_EQ(2.0f, S().m_maxDistance) << "1.75, not above 2";
    GmCamMouseWheel(-1);
    Step();
    EXPECT_FLOAT_EQ(900.0f, S().m_maxDistance) << "left first person";
    EXPECT_FLOAT_EQ(2.0f + 93.75f, S().m_targetDistance) << "one step out";

    // At the far limit an outward step stays.
    GmCamMouseWheel(-20);
    EXPECT_FLOAT_EQ(900.0f, S().m_targetDistance);
}

TEST_F(GmCamTest, TheFreeCameraAcceleratesAndDecays) {
    Step();
    GmCamSetModeRequest(GM_CAM_MODE_FREE, 1);
    EXPECT_TRUE(GmCamFreeKeyDown(87));
    const float dt = 0.1f;
    GmCamFreeKeyUp(87);
    Step(dt);   // from the eye where the follow camera left it
    Step(dt);   // down to the slowest speed
    GmCamFreeKeyDown(87);
    std::vector<float> moved;
    MathVec3 before = S().m_look.last;
    for (int i = 0; i < 40; ++i) {
        Step(dt);
        MathVec3 p = S().m_look.last;
        moved.push_back(sqrtf((p.x - before.x) * (p.x - before.x) + (p.y - before.y) * (p.y - before.y) +
                              (p.z - before.z) * (p.z - before.z)) / dt);
        before = p;
    }
    EXPECT_NEAR(50.0f, moved[0], 0.5f) << "starts at 50";
    EXPECT_NEAR(225.0f, moved[1], 0.5f) << "+1750 per second";
    EXPECT_NEAR(5000.0f, moved[39], 0.5f) << "at most 5000";
    EXPECT_TRUE(GmCamFreeKeyUp(87));
    EXPECT_TRUE(GmCamFreeKeyDown(83));   // back: moves at the decaying speed
    GmCamFreeKeyUp(83);
    Step(dt);
    EXPECT_TRUE(GmCamFreeKeyDown(87));
    Step(dt);
    MathVec3 a = S().m_look.last;
    Step(dt);
    MathVec3 b = S().m_look.last;
    float speed = sqrtf((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z)) / dt;
    EXPECT_NEAR(5000.0f - 350.0f + 175.0f, speed, 1.0f) << "one release step of -3500 per second";
    GmCamFreeKeyUp(87);
    EXPECT_FALSE(GmCamFreeKeyDown(99));
}

TEST_F(GmCamTest, TheDeathCameraOrbitsTowardTheFacingUntilTheMouseMoves) {
    Settle(1);                // the view looks along +x
    s_fake.facing = {0, 1};   // the character fell facing +y
    GmCamSetModeRequest(GM_CAM_MODE_DEATH, 1);
    float before = S().m_targetAngle;
    Step(0.5f);
    EXPECT_NEAR(0.02f, S().m_targetAngle - before, 1e-4f) << "toward +y, 0.04 rad per second";
    GmCamMouseRotate(GM_CAM_INPUT_ROTATE, 0, 0);
    before = S().m_targetAngle;
    Step(0.5f);
    EXPECT_FLOAT_EQ(before, S().m_targetAngle) << "the orbit stops";
}

TEST_F(GmCamTest, ACinematicViewWithoutFieldOfViewOrAnUnknownMarkerKeepsTheLastPose) {
    ASSERT_TRUE(Step());
    MathVec3 kept = eye;
    s_fake.cinematic = true;
    s_fake.cinematicFov = 0.0f;
    GmCamSetModeRequest(GM_CAM_MODE_CINEMATIC, 1);
    EXPECT_FALSE(Step());
    EXPECT_EQ(kept.x, eye.x);
    s_fake.cinematicFov = 1.0f;
    EXPECT_TRUE(Step());
    EXPECT_FLOAT_EQ(-300.0f, eye.y) << "a cut";
    EXPECT_FLOAT_EQ(1.0f, fov);

    GmCamReset();
    GmCamSetMarker(77);
    GmCamSetModeRequest(GM_CAM_MODE_OBSERVER, 1);
    EXPECT_FALSE(Step()) << "no such marker";
}

// The first view of a session, with no framing chosen yet, looks down on the
// character from 400 units behind (pitch 15 degrees at 150 to 45 at 700), so
// the heads of the agents around stand in the view; a distance the user
// chose survives the next reset.
TEST_F(GmCamTest, AFreshCameraFramesTheAgentFromAboveAndBehind) {
    GmCamState& state = S();
    state.m_persistentDistance = 0;
    state.m_pitchNear = state.m_pitchFar = state.m_curveNear = state.m_curveFar = 0;
    GmCamReset();
    GmCamSetAgent(AGENT);
    EXPECT_FLOAT_EQ(400.0f, state.m_persistentDistance);
    Settle(3.0f);
    EXPECT_NEAR(400.0f, Distance(), 1.0f);
    float pitch = asinf((look.z - eye.z) / Distance());   // up is -z: the eye above the look point
    EXPECT_NEAR(GmCamPitchForDistance(state, 400.0f), pitch, 0.01f);
    EXPECT_GT(pitch, 0.2617994f);
    EXPECT_LT(pitch, 0.7853982f);

    GmCamMouseWheel(1.0f);
    float chosen = state.m_persistentDistance;
    EXPECT_LT(chosen, 400.0f);
    GmCamReset();
    EXPECT_FLOAT_EQ(chosen, state.m_persistentDistance);
}

// An observer's first camera, from a fresh reset with no pose yet, frames
// the watched agent with a finite eye (the action observer's turn toward
// the action once turned an unset yaw into NaN, and the view with it).
TEST_F(GmCamTest, AnObserversFirstCameraFramesTheWatchedAgent) {
    for (uint32_t mode : {GM_CAM_MODE_OBSERVER, GM_CAM_MODE_ACTION_OBSERVER}) {
        GmCamReset();
        S().m_targetAngle = GM_CAM_UNSET;   // as at the start of the session
        s_fake.position = {-60, 280, 0};
        GmCamSetModeRequest(mode, 1);
        GmCamSetAgent(AGENT);
        Settle(2.0f);
        EXPECT_TRUE(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z)) << "mode " << mode;
        EXPECT_TRUE(std::isfinite(S().m_targetAngle)) << "mode " << mode;
        EXPECT_NEAR(-60.0f, look.x, 1.0f) << "mode " << mode;
        EXPECT_NEAR(280.0f, look.y, 1.0f) << "mode " << mode;
        EXPECT_GT(Distance(), 100.0f) << "mode " << mode;
    }
}
