// Walking on a recording host: the orders the character client would get,
// the camera requests, on a clock the tests advance. The cursor ray looks
// straight down, so a cursor point (x, y) hits the ground at (x, y).
#include "sk/ui/game/GmWalk.h"
#include "sk/ui/game/GmWalkHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

enum OrderKind { DIRECTION, POINT, ROTATION, STOP, JUMP };

struct Order {
    OrderKind kind;
    float     x, y;             // unit direction, point or rotation (x)
    float     forward, strafe;  // direction orders
    bool      remember;
    uint32_t  plane;
};

struct Fake {
    uint32_t                     now;
    std::map<uint32_t, uint32_t> timers;   // code -> due
    std::set<uint32_t>           keysDown; // key commands with a key still down
    std::vector<uint32_t>        registered;
    uint32_t                     agent;
    bool                         view;
    AgentPoint                   position;
    MathVec2                     moveVector;
    uint32_t                     requests[11];
    MathVec3                     viewVector;
    bool                         lookKey;
    uint32_t                     walkTimerClears;
    MathVec2                     cameraDir;
    bool                         onItsOwn;
    bool                         rayHits;
    uint32_t                     rayPlane;
    std::vector<MathVec2>        cursors;   // target cursors shown
    std::vector<Order>           orders;
};
Fake s_fake;

const GmWalkHost s_host = {
    [] { return s_fake.now; },
    [](float seconds, uint32_t code) { s_fake.timers[code] = s_fake.now + (uint32_t)std::lround(seconds * 1000.0f); },
    [](uint32_t code) { s_fake.timers.erase(code); },
    [](uint32_t, uint32_t key, uint32_t flags) { s_fake.registered.push_back(key * 100 + flags); },
    [](uint32_t key) { return s_fake.keysDown.count(key) != 0; },
    [](uint32_t player) { return player == 5 ? s_fake.agent : 0u; },
    [](uint32_t agent) { return agent == s_fake.agent && s_fake.view; },
    [](uint32_t, AgentPoint* point) { *point = s_fake.position; },
    [](uint32_t) { return s_fake.moveVector; },
    [](uint32_t request, uint32_t value) { s_fake.requests[request] = value; },
    [] { return s_fake.viewVector; },
    [] { return s_fake.lookKey; },
    [] { ++s_fake.walkTimerClears; },
    [](MathVec2 d) { s_fake.cameraDir = d; },
    [] { return s_fake.cameraDir; },
    [] { return s_fake.onItsOwn; },
    [](MathVec2 n, float distance, float forward, float strafe, bool remember) {
        EXPECT_EQ(distance == 768.0f || distance == 2.0f, true);
        s_fake.orders.push_back(Order{DIRECTION, n.x, n.y, forward, strafe, remember, 0});
    },
    [](float x, float y, uint32_t plane, uint32_t) { s_fake.orders.push_back(Order{POINT, x, y, 0, 0, true, plane}); },
    [](float r) { s_fake.orders.push_back(Order{ROTATION, r, 0, 0, 0, true, 0}); },
    [] { s_fake.orders.push_back(Order{STOP, 0, 0, 0, 0, true, 0}); },
    [](float x, float y, uint32_t plane, uint32_t) { s_fake.orders.push_back(Order{JUMP, x, y, 0, 0, true, plane}); },
    [](float x, float y, bool onFar) { return MathVec3{x, y, onFar ? 1000.0f : -1000.0f}; },
    [](const MathVec3& start, const MathVec3& direction, MathVec3* hit, uint32_t* plane) {
        EXPECT_FLOAT_EQ(direction.z, 1.0f);
        *hit = MathVec3{start.x, start.y, 0.0f};
        *plane = s_fake.rayPlane;
        return s_fake.rayHits;
    },
    [](float x, float y, uint32_t) { s_fake.cursors.push_back(MathVec2{x, y}); },
    [](uint32_t index, MathVec2* point) {
        if (index >= 2)
            return false;
        *point = MathVec2{100.0f * (float)(index + 1), -50.0f};
        return true;
    },
};

constexpr float PI = 3.14159265f;

class GmWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_fake = Fake{};
        s_fake.now = 10000;
        s_fake.agent = 77;
        s_fake.view = true;
        s_fake.position = AgentPoint{1000.0f, 2000.0f, 0, 0};
        s_fake.viewVector = MathVec3{0.0f, 3.0f, 1.0f};   // looking along +y
        s_fake.cameraDir = MathVec2{0.0f, 1.0f};
        s_fake.rayHits = true;
        GmWalkSetHost(&s_host);
        GmWalkClearForTest();
        GmWalkSetPlayer(5);
        s_fake.orders.clear();
    }
    void TearDown() override {
        GmWalkShutdown();
        GmWalkSetHost(nullptr);
    }

    // Advances the clock (firing due tap timers) and runs one frame step.
    static void Frame(uint32_t ms) {
        s_fake.now += ms;
        for (auto it = s_fake.timers.begin(); it != s_fake.timers.end();) {
            if ((int32_t)(s_fake.now - it->second) >= 0) {
                uint32_t code = it->first;
                it = s_fake.timers.erase(it);
                GmWalkTapTimerExpired(code);
            } else {
                ++it;
            }
        }
        GmWalkUpdate((float)ms / 1000.0f);
    }
    static void Press(uint32_t key) {
        bool handled = false;
        GmWalkKeyDown(key, &handled);
        EXPECT_TRUE(handled) << key;
        s_fake.keysDown.insert(key);
    }
    static void Release(uint32_t key) {
        s_fake.keysDown.erase(key);
        bool handled = false;
        GmWalkKeyUp(key, &handled);
    }
    static std::vector<Order> Take() {
        std::vector<Order> orders;
        orders.swap(s_fake.orders);
        return orders;
    }
    static void ExpectDirection(const Order& order, float x, float y, float forward, float strafe, bool remember) {
        EXPECT_EQ(order.kind, DIRECTION);
        EXPECT_NEAR(order.x, x, 1e-5f);
        EXPECT_NEAR(order.y, y, 1e-5f);
        EXPECT_EQ(order.forward, forward);
        EXPECT_EQ(order.strafe, strafe);
        EXPECT_EQ(order.remember, remember);
    }
    static float Angle(MathVec2 v) { return std::atan2(v.y, v.x); }
    // Points the character client's camera direction by an angle (radians)
    // from +y, as the camera does when it turns.
    static void TurnCamera(float radians) {
        s_fake.cameraDir = MathVec2{-std::sin(radians), std::cos(radians)};
    }
};

}  // namespace

// The first order of each key combination: the move direction relative to
// the camera (+y), and the axes the client turns into a direction code.
TEST_F(GmWalkTest, KeyCombinationsGiveTheirMoveDirection) {
    const float r5 = 1.0f / std::sqrt(5.0f), r2 = 1.0f / std::sqrt(2.0f);
    struct Case {
        std::vector<uint32_t> keys;
        uint32_t              buttons;
        float                 x, y, forward, strafe;
    } cases[] = {
        {{173}, 0, 0, 1, 1, 0},
        {{172}, 0, 0, -1, -1, 0},
        {{146}, 0, 1, 0, 0, 1},
        {{145}, 0, -1, 0, 0, -1},
        {{173, 146}, 0, r5, 2 * r5, 1, 1},       // forward weighs twice
        {{173, 145}, 0, -r5, 2 * r5, 1, -1},
        {{172, 146}, 0, r2, -r2, -1, 1},         // backward weighs once
        {{145, 146}, 0, 1, 0, 0, 1},             // the later strafe key wins
        {{162}, GMWALK_BUTTON_CAMERA, -1, 0, 0, -1},   // turn keys strafe with the camera button
        {{163}, GMWALK_BUTTON_CAMERA, 1, 0, 0, 1},
        {{}, GMWALK_BUTTON_WALK | GMWALK_BUTTON_CAMERA, 0, 1, 1, 0},   // both buttons walk forward
        {{183}, 0, 0, 1, 1, 0},                  // auto-run
    };
    for (const Case& c : cases) {
        SetUp();
        TurnCamera(PI / 2);   // keyboard movement starts from the camera's view, not this
        GmWalkSetButtons(c.buttons, true);
        if (c.buttons & GMWALK_BUTTON_WALK)
            GmWalkButtonDown();
        for (uint32_t key : c.keys)
            Press(key);
        Frame(16);
        std::vector<Order> orders = Take();
        ASSERT_EQ(orders.size(), 1u) << c.keys.size() << " keys, first " << (c.keys.empty() ? 0 : c.keys[0]);
        ExpectDirection(orders[0], c.x, c.y, c.forward, c.strafe, true);
        EXPECT_EQ(s_fake.requests[4], 1u);
        TearDown();
    }
}

// Back pressed while forward is held walks back; releasing it while a
// forward key is still down resumes forward, releasing forward with no back
// key down stops. Forward from both buttons and back cancel out.
TEST_F(GmWalkTest, ReleasedKeyHandsBackToItsPartner) {
    Press(173);
    Frame(16);
    Press(172);
    Frame(16);
    std::vector<Order> orders = Take();
    ASSERT_EQ(orders.size(), 2u);
    ExpectDirection(orders[1], 0, -1, -1, 0, true);

    Release(172);
    Frame(16);
    orders = Take();
    ASSERT_EQ(orders.size(), 1u);
    ExpectDirection(orders[0], 0, 1, 1, 0, true);

    Release(173);
    Frame(16);
    orders = Take();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].kind, STOP);
    EXPECT_EQ(s_fake.requests[4], 0u);
    Frame(16);
    EXPECT_TRUE(Take().empty());

    GmWalkSetButtons(GMWALK_BUTTON_CAMERA, true);
    GmWalkButtonDown();
    Press(172);
    Frame(16);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(s_fake.requests[4], 0u);
}

// Two presses within 0.2 s: forward switches auto-run on, back turns to face
// the camera; only with the option, and not once the tap timer ran out.
TEST_F(GmWalkTest, DoubleTap) {
    struct Case {
        bool     option;
        uint32_t key;
        uint32_t gapMs;
        bool     doubled;
    } cases[] = {
        {true, 173, 150, true},  {true, 173, 250, false}, {false, 173, 150, false},
        {true, 172, 150, true},  {true, 172, 250, false}, {false, 172, 150, false},
    };
    for (const Case& c : cases) {
        SetUp();
        GmWalkSetDoubleTap(c.option);
        Press(c.key);
        Frame(16);
        Release(c.key);
        Frame(c.gapMs - 16);
        Press(c.key);
        Release(c.key);
        Take();
        Frame(16);
        std::vector<Order> orders = Take();
        SCOPED_TRACE(testing::Message() << c.key << " option " << c.option << " gap " << c.gapMs);
        if (c.key == 173 && c.doubled) {
            ASSERT_EQ(orders.size(), 1u);   // auto-run keeps walking with no key held
            ExpectDirection(orders[0], 0, 1, 1, 0, true);
        } else if (c.key == 172 && c.doubled) {
            ASSERT_EQ(orders.size(), 1u);   // a short step back toward the camera
            ExpectDirection(orders[0], 0, -1, 1, 0, true);
            EXPECT_NEAR(s_fake.cameraDir.y, -1.0f, 1e-6f);
        } else {
            EXPECT_TRUE(orders.empty());   // a press and release within one frame
        }
        TearDown();
    }
}

// Clearing the option forgets a pending tap.
TEST_F(GmWalkTest, ClearingDoubleTapForgetsPendingTap) {
    GmWalkSetDoubleTap(true);
    Press(173);
    Release(173);
    GmWalkSetDoubleTap(false);
    GmWalkSetDoubleTap(true);
    Press(173);
    Release(173);
    Frame(16);
    EXPECT_TRUE(Take().empty());   // no auto-run: nothing held, nothing sent before
}

// Turn-around keeps the keyboard request set for 500 ms and is refused while
// a mouse button is held.
TEST_F(GmWalkTest, TurnAroundHoldsKeyboardRequest) {
    Press(177);
    Frame(16);
    EXPECT_EQ(s_fake.requests[4], 1u);
    std::vector<Order> orders = Take();
    ASSERT_EQ(orders.size(), 1u);
    ExpectDirection(orders[0], 0, -1, 1, 0, true);
    Frame(400);
    EXPECT_EQ(s_fake.requests[4], 1u);
    Frame(100);
    EXPECT_EQ(s_fake.requests[4], 0u);

    GmWalkSetButtons(GMWALK_BUTTON_CAMERA, true);
    Press(177);
    Frame(16);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(s_fake.requests[4], 0u);
}

// Turning while walking starts at 0.425 of full speed and reaches it after a
// second; turning in place is at full speed at once, also when walking
// starts during the same turn. The rotation order follows, never repeated.
TEST_F(GmWalkTest, TurnRates) {
    const float step = 0.25f * 2.0943952f;
    struct Case {
        bool               walkFirst;   // forward pressed with the turn key, or one frame after it
        std::vector<float> factors;
    } cases[] = {
        {true, {0.425f, 0.425f, 0.565f, 0.752f, 1.0f, 1.0f}},
        {false, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SetUp();
        Press(162);
        if (c.walkFirst)
            Press(173);
        std::vector<float> rotations;
        for (size_t i = 0; i < c.factors.size(); ++i) {
            float before = Angle(s_fake.cameraDir);
            Frame(250);
            if (!c.walkFirst && i == 0)
                Press(173);
            float turned = std::remainder(Angle(s_fake.cameraDir) - before, 2.0f * PI);
            EXPECT_NEAR(turned, step * c.factors[i], 1e-4f) << "frame " << i;
            for (const Order& o : Take())
                if (o.kind == ROTATION)
                    rotations.push_back(o.x);
        }
        std::vector<float> expected;
        for (float f : c.factors)
            if (expected.empty() || expected.back() != f)
                expected.push_back(f);
        EXPECT_EQ(rotations, expected);
        EXPECT_EQ(s_fake.walkTimerClears, 1u);
        TearDown();
    }
}

// Turning stops when the agent moves on its own and no movement key is held.
TEST_F(GmWalkTest, NoTurnWhileMovedOnItsOwn) {
    s_fake.onItsOwn = true;
    Press(162);
    Frame(16);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(s_fake.cameraDir.y, 1.0f);
    s_fake.onItsOwn = false;
    s_fake.moveVector = MathVec2{3.0f, 0.0f};
    Frame(16);
    EXPECT_TRUE(Take().empty());
}

// While forward is held and the camera turns, the keyboard orders again by
// how far the move drifted from the last target and how long ago the last
// order went: a remembered order, the 50 ms correction, or nothing.
TEST_F(GmWalkTest, KeyboardReorderThresholds) {
    const float deg = PI / 180.0f;
    struct Case {
        uint32_t afterMs;
        float    turn;        // camera turn in radians
        bool     nearTarget;  // the agent walked to within 256 of the last target
        int      expect;      // 0 nothing, 1 correction, 2 remembered order
    } cases[] = {
        {49, 90 * deg, false, 0},   // too soon even for a correction
        {50, 90 * deg, false, 1},
        {249, 90 * deg, false, 1},
        {250, 90 * deg, false, 2},  // |M - n|^2 = 2 >= 0.268
        {300, 20 * deg, false, 1},  // 0.12 < 0.268: only the correction
        {300, 31 * deg, false, 2},  // 0.28 >= 0.268
        {499, 20 * deg, false, 1},
        {500, 20 * deg, false, 2},  // from 500 ms 0.0003 is enough
        {600, 2 * deg, false, 2},   // 0.0012
        {600, 0.5f * deg, false, 0},   // 0.00008: close enough, nothing
        {100, 0.5f * deg, true, 2},    // near the target: always a fresh order
    };
    for (const Case& c : cases) {
        SetUp();
        Press(173);
        Frame(16);
        Take();
        TurnCamera(c.turn);
        if (c.nearTarget)
            s_fake.position.y += 600.0f;
        Frame(c.afterMs);
        std::vector<Order> orders = Take();
        SCOPED_TRACE(testing::Message() << c.afterMs << " ms, " << c.turn / deg << " degrees");
        if (c.expect == 0) {
            EXPECT_TRUE(orders.empty());
        } else {
            ASSERT_EQ(orders.size(), 1u);
            ExpectDirection(orders[0], -std::sin(c.turn), std::cos(c.turn), 1, 0, c.expect == 2);
        }
        TearDown();
    }
}

// A correction is not remembered: the next remembered order still measures
// from the last remembered target and the time it went.
TEST_F(GmWalkTest, CorrectionKeepsLastRememberedOrder) {
    Press(173);
    Frame(16);
    Take();
    TurnCamera(PI / 2);
    Frame(100);
    ASSERT_EQ(Take().size(), 1u);   // the correction
    Frame(100);
    std::vector<Order> orders = Take();
    ASSERT_EQ(orders.size(), 1u);   // again: the last target did not move
    EXPECT_FALSE(orders[0].remember);
    Frame(50);
    orders = Take();
    ASSERT_EQ(orders.size(), 1u);   // 250 ms since the remembered order
    EXPECT_TRUE(orders[0].remember);
    Frame(100);
    EXPECT_TRUE(Take().empty());    // on course, nothing to correct
}

// Holding the walk button on the ground: the click's point order first,
// after 750 ms the cursor's direction every 100 ms with request 6 set, until
// another button is pressed or the walk button is released.
TEST_F(GmWalkTest, MouseWalkTiming) {
    struct Case {
        bool otherButton;   // ended by another button, else by the release
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        SetUp();
        s_fake.rayPlane = 3;
        GmWalkClickGround(1000.0f, 2500.0f);
        std::vector<Order> orders = Take();
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].kind, POINT);
        EXPECT_EQ(orders[0].x, 1000.0f);
        EXPECT_EQ(orders[0].y, 2500.0f);
        EXPECT_EQ(orders[0].plane, 3u);
        ASSERT_EQ(s_fake.cursors.size(), 1u);

        uint32_t held = 0;
        std::vector<uint32_t> sentAt;
        float cursorX = 1000.0f;
        for (uint32_t at : {400u, 749u, 750u, 800u, 849u, 850u, 949u, 950u, 1049u, 1050u}) {
            Frame(at - held);
            held = at;
            cursorX += 10.0f;
            GmWalkCursorMove(cursorX, 2500.0f);
            for (const Order& o : Take()) {
                EXPECT_EQ(o.kind, DIRECTION);
                sentAt.push_back(held);
            }
        }
        EXPECT_EQ(sentAt, (std::vector<uint32_t>{750, 850, 950, 1050}));
        EXPECT_EQ(s_fake.requests[6], 1u);

        if (c.otherButton)
            GmWalkSetButtons(GMWALK_BUTTON_OTHER, true);
        else
            GmWalkWalkButtonUp();
        orders = Take();
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].kind, STOP);
        EXPECT_EQ(s_fake.requests[6], 0u);
        if (c.otherButton) {
            GmWalkWalkButtonUp();   // mouse walking already ended
            EXPECT_TRUE(Take().empty());
        }
        TearDown();
    }
}

// A quick click leaves the point order alone: releasing before 750 ms sends
// no stop, and the keyboard does not override it.
TEST_F(GmWalkTest, QuickClickKeepsPointOrder) {
    GmWalkClickGround(1200.0f, 2200.0f);
    Frame(100);
    GmWalkWalkButtonUp();
    Frame(16);
    Frame(16);
    std::vector<Order> orders = Take();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].kind, POINT);
    GmWalkClickGround(1200.0f, 2200.0f);   // the same point is not sent again
    EXPECT_TRUE(Take().empty());
    s_fake.rayHits = false;
    GmWalkClickGround(1300.0f, 2200.0f);
    EXPECT_TRUE(Take().empty());
}

// The axis orders at most every 16 ms while away from rest, sets request 3,
// and stops when it returns to rest.
TEST_F(GmWalkTest, AxisRateLimit) {
    GmWalkSetAxis(1.0f, 0.0f);   // right of the camera's view
    std::vector<uint32_t> sentAt;
    uint32_t t = 0;
    for (uint32_t ms : {15u, 15u, 1u, 15u, 1u}) {
        Frame(ms);
        t += ms;
        s_fake.position.y += 5.0f;   // walking: each target differs
        for (const Order& o : Take()) {
            ExpectDirection(o, 1, 0, 1, 0, true);
            sentAt.push_back(t);
        }
    }
    EXPECT_EQ(sentAt, (std::vector<uint32_t>{15, 31, 47}));
    EXPECT_EQ(s_fake.requests[3], 1u);
    TurnCamera(PI / 2);
    GmWalkSetAxis(0.0f, 0.0f);
    Frame(10);
    std::vector<Order> orders = Take();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].kind, STOP);
    EXPECT_EQ(s_fake.requests[3], 0u);
    EXPECT_NEAR(s_fake.cameraDir.y, 1.0f, 1e-6f);   // back to the camera's view
}

// An action's move is automatic: held keys send nothing until a walking key
// takes over; repeats of its point are not sent.
TEST_F(GmWalkTest, AutomaticMoveIsNotOverridden) {
    Press(173);
    Frame(16);
    Take();
    GmWalkMoveToPoint(500.0f, 600.0f, 0, 0);
    GmWalkMoveToPoint(500.0f, 600.0f, 0, 0);
    std::vector<Order> orders = Take();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].kind, POINT);
    TurnCamera(PI / 2);
    Frame(600);
    EXPECT_TRUE(Take().empty());
    Press(146);
    Frame(16);
    orders = Take();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].kind, DIRECTION);
}

// Nothing is sent without a player or while its agent has no view.
TEST_F(GmWalkTest, NoPlayerOrNoViewSendsNothing) {
    s_fake.view = false;
    Press(173);
    Frame(16);
    GmWalkClickGround(1.0f, 2.0f);
    Frame(800);
    EXPECT_TRUE(Take().empty());
    GmWalkShutdown();
    s_fake.view = true;
    Press(173);
    GmWalkClickGround(1.0f, 2.0f);
    GmWalkMoveToPoint(1.0f, 2.0f, 0, 0);
    Frame(16);
    EXPECT_TRUE(Take().empty());
}

// Developer jumps, the key registration and the reset of requests.
TEST_F(GmWalkTest, JumpsRegistrationAndReset) {
    GmWalkTeleportToCursor(40.0f, 60.0f);
    GmWalkTeleportToLocation(1);
    GmWalkTeleportToLocation(2);   // the map has two
    std::vector<Order> orders = Take();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].kind, JUMP);
    EXPECT_EQ(orders[0].x, 40.0f);
    EXPECT_EQ(orders[1].kind, JUMP);
    EXPECT_EQ(orders[1].x, 200.0f);

    GmWalkRegisterKeys(9);
    EXPECT_EQ(s_fake.registered,
              (std::vector<uint32_t>{14504, 14604, 16204, 16304, 17204, 17304, 17704, 18304}));
    bool handled = true;
    GmWalkKeyDown(174, &handled);
    EXPECT_FALSE(handled);
    GmWalkKeyUp(177, &handled);
    EXPECT_FALSE(handled);

    GmWalkSetAxis(0.0f, 1.0f);
    Frame(16);
    EXPECT_EQ(s_fake.requests[3], 1u);
    GmWalkSetPlayer(5);
    EXPECT_EQ(s_fake.requests[3], 0u);
    Press(173);
    Frame(16);
    EXPECT_EQ(s_fake.requests[4], 1u);
    GmWalkShutdown();
    EXPECT_EQ(s_fake.requests[4], 0u);
}
