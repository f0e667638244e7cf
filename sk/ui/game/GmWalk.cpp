// Walking: the movement keys, the walk button, the axis and automatic moves
// turned into the character client's orders, in the order the frame step
// decides them (mouse walk, turn-around, axis, keyboard).
#include "sk/ui/game/GmWalk.h"
#include "base/rtl/Math.h"
#include "sk/ui/game/GmWalkHost.h"
#include "base/os/Err.h"

#include <cmath>
#include <limits>

namespace {

// The size of the tap array, which the tap timer's code indexes directly, so a new code must stay
// below it. Codes 1 and 2 are the ones used here.
constexpr uint32_t KEYSTATES = 7;
constexpr uint32_t TAP_FORWARD = 1;
constexpr uint32_t TAP_BACK = 2;
constexpr float    TAP_SECONDS = 0.2f;

constexpr uint32_t FLAG_DOUBLE_TAP = 0x1;
// While set, the frame step keeps its books but sends no orders of its own, so a point order given
// meanwhile isn't overridden.
constexpr uint32_t FLAG_AUTOMATIC = 0x2;

constexpr uint32_t REQUEST_STICK = 3;
constexpr uint32_t REQUEST_KEYBOARD = 4;
constexpr uint32_t REQUEST_MOUSE = 6;

constexpr uint32_t KEY_REG_FLAGS = 4;   // any modifiers

constexpr uint32_t MOUSE_WALK_HOLD_MS = 750;
constexpr uint32_t MOUSE_WALK_REPEAT_MS = 100;
constexpr uint32_t AXIS_REPEAT_MS = 16;
constexpr uint32_t TURN_AROUND_HOLD_MS = 500;
constexpr uint32_t REORDER_SLOW_MS = 250;
constexpr uint32_t REORDER_FAST_MS = 500;
constexpr uint32_t CORRECTION_MS = 50;
constexpr float    REORDER_SLOW_DIFF = 0.268f;
constexpr float    REORDER_FAST_DIFF = 0.0003f;
constexpr float    NEAR_TARGET_SQ = 65536.0f;   // within 256 units of the last target
// A direction order aims this far ahead. With the 256 unit limit above, a straight walk is ordered
// again after about 512 units, before the target is reached.
constexpr float    ORDER_DISTANCE = 768.0f;
constexpr float    TURN_AROUND_DISTANCE = 2.0f;
// 120 degrees a second. With the lowest turn scale, 0.425, that is 51.
constexpr float    TURN_RATE = 2.0943952f;      // radians per second at full speed
constexpr float    HALF_PI = 1.5707964f;
constexpr float    CURSOR_STILL_SQ = 0.001f;

constexpr int32_t  CODE_DIRECTION = -1;

const uint32_t s_keys[] = {145, 146, 162, 163, 172, 173, 177, 183};

// The last target sent: a direction order's target with code -1, a point
// order with its plane and word, or (inf, inf, 0, 0) after a stop.
struct Target {
    float    x, y;
    // The plane of a point order or CODE_DIRECTION. It takes part in the repeat test, so a
    // direction order and a point order at the same coordinates count as different.
    int32_t  code;
    uint32_t word;
};
static_assert(sizeof(Target) == 16, "last target");

// Module state: zero at start; GmWalkReset clears the input part, the
// player and the options live until GmWalkShutdown.
struct GmWalk {
    MathVec2 m_axis;
    // Not cleared by GmWalkReset, like the other last-sent and last-frame fields. The next
    // keyboard step can then still see that the player was walking and send the stop.
    Target   m_lastSent;
    MathVec2 m_cursor;
    uint32_t m_flags;
    // The first is a one-shot request that the frame step uses up. The second is a stamp that
    // outlives it, keeping the keyboard request on until 500 ms have passed.
    uint32_t m_turnAround, m_turnAroundTime;
    uint32_t m_autoRun, m_forwardHeld, m_backHeld, m_strafeMinusHeld, m_strafePlusHeld, m_turnPlusHeld,
        m_turnMinusHeld;
    // Nonzero while a first tap waits for its second, indexed by the tap code, which is also the
    // timer's code.
    uint32_t m_tapState[KEYSTATES];
    // Seconds walked with a turn key held, for TurnScale. Infinity while standing, so a turn begun
    // on the spot stays at full speed when walking starts.
    float    m_turnTime;
    // The moving flags mirror the camera requests set through SetRequest. m_stickTime is the stamp
    // of the last axis order, 0 for none.
    uint32_t m_keyMoving, m_stickMoving, m_stickTime;
    // The rotation last sent to the host. It can differ from m_lastTurn, which follows the keys in
    // automatic mode too, when nothing is sent.
    float    m_lastRotation;
    uint32_t m_lastSendTime;
    uint32_t m_buttons;
    // m_walkStart is when the button hold began or when the cursor was last followed; 0 keeps the
    // mouse walk from running.
    uint32_t m_mouseWalking, m_walkStart;
    uint32_t m_player;
    // The keyboard step's results of the previous frame. A difference from the current ones is
    // what triggers an order or a stop.
    int32_t  m_lastForward, m_lastStrafe;
    float    m_lastTurn;
};
GmWalk s_walk;

// --- The neutral host: no agent, so nothing moves ----------------------------------------------

uint32_t NoTime() { return 0; }
void     NoTimer(float, uint32_t) {}
void     NoTimerRemove(uint32_t) {}
void     NoRegister(uint32_t, uint32_t, uint32_t) {}
bool     NoKey(uint32_t) { return false; }
uint32_t NoAgent(uint32_t) { return 0; }
bool     NoView(uint32_t) { return false; }
void     NoPosition(uint32_t, AgentPoint* point) { *point = AgentPoint{}; }
MathVec2 NoMoveVector(uint32_t) { return MathVec2{0.0f, 0.0f}; }
void     NoRequest(uint32_t, uint32_t) {}
MathVec3 NoViewVector() { return MathVec3{0.0f, 1.0f, 0.0f}; }
bool     NoFlag() { return false; }
void     NoCall() {}
void     NoDirection(MathVec2) {}
MathVec2 NoCameraDirection() { return MathVec2{0.0f, 0.0f}; }
void     NoMove(MathVec2, float, float, float, bool) {}
void     NoPoint(float, float, uint32_t, uint32_t) {}
void     NoRotation(float) {}
MathVec3 NoScreen(float, float, bool) { return MathVec3{0.0f, 0.0f, 0.0f}; }
bool     NoRay(const MathVec3&, const MathVec3&, MathVec3*, uint32_t*) { return false; }
void     NoCursor(float, float, uint32_t) {}
bool     NoLocation(uint32_t, MathVec2*) { return false; }

// The entries are positional, so their order must follow the declaration of GmWalkHost.
const GmWalkHost s_neutralHost = {
    NoTime,      NoTimer,       NoTimerRemove,     NoRegister,  NoKey,     NoAgent,     NoView,
    NoPosition,  NoMoveVector,  NoRequest,         NoViewVector, NoFlag,   NoCall,      NoDirection,
    NoCameraDirection, NoFlag,  NoMove,            NoPoint,     NoRotation, NoCall,     NoPoint,
    NoScreen,    NoRay,         NoCursor,          NoLocation,
};
const GmWalkHost* s_host = &s_neutralHost;

// --- Small helpers ------------------------------------------------------------------------

uint32_t Now() { return s_host->now(); }
// A time stamp that is never 0 (0 means none).
uint32_t Stamp() {
    uint32_t now = Now();
    // At clock 0 the stamp lies 1 ms ahead, so Since may give -1 for a moment. The signed
    // comparisons take that as not yet due.
    return now ? now : 1;
}
// Signed milliseconds from then to now.
int32_t Since(uint32_t then) { return (int32_t)(Now() - then); }

// The player's agent while it has a valid view, else 0.
uint32_t PlayerAgent() {
    if (!s_walk.m_player)
        return 0;
    uint32_t agent = s_host->playerAgent(s_walk.m_player);
    return agent && s_host->agentHasView(agent) ? agent : 0;
}

bool Automatic() { return (s_walk.m_flags & FLAG_AUTOMATIC) != 0; }
void SetAutomatic(bool on) {
    if (on)
        s_walk.m_flags |= FLAG_AUTOMATIC;
    else
        s_walk.m_flags &= ~FLAG_AUTOMATIC;
}

float    LengthSq(MathVec2 v) { return v.x * v.x + v.y * v.y; }
MathVec2 Sub(MathVec2 a, MathVec2 b) { return MathVec2{a.x - b.x, a.y - b.y}; }
MathVec2 Scale(MathVec2 v, float s) { return MathVec2{v.x * s, v.y * s}; }
// The unit vector, or (0, 0) for a zero or non-finite one.
MathVec2 Unit(MathVec2 v) {
    float length = std::sqrt(LengthSq(v));
    // Written as a negated test so that a NaN length is caught too.
    if (!(length > 0.0f) || !std::isfinite(length))
        return MathVec2{0.0f, 0.0f};
    return Scale(v, 1.0f / length);
}

// The camera's unit ground view; the fallback when the camera looks
// straight down.
MathVec2 GroundView(MathVec2 fallback) {
    MathVec3 view = s_host->camViewVector();
    MathVec2 ground = Unit(MathVec2{view.x, view.y});
    // Unit gives (0, 0) for a vertical view, which has no ground heading, so the caller's
    // direction is kept instead of a zero one.
    return LengthSq(ground) > 0.0f ? ground : fallback;
}

// Movement is relative to the camera's view again.
void CameraDirectionFromView() {
    s_host->setCameraDirection(GroundView(s_host->getCameraDirection()));
}

// Keeps the module's flag and the camera's request in step, and calls the host only on a change.
// It may therefore be called every frame.
void SetRequest(uint32_t request, uint32_t* state, uint32_t value) {
    if (*state == value)
        return;
    *state = value;
    s_host->camSetModeRequest(request, value);
}

// The ray under a screen point: from the near plane toward the far one.
bool CursorRay(MathVec2 cursor, MathVec3* start, MathVec3* direction) {
    MathVec3 nearPoint = s_host->screenToWorld(cursor.x, cursor.y, false);
    MathVec3 farPoint = s_host->screenToWorld(cursor.x, cursor.y, true);
    MathVec3 d = {farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z};
    float    length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Both screen points can land on the same place, as they do with the neutral host. There is no
    // direction then, and the outputs stay unwritten.
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    *start = nearPoint;
    *direction = {d.x / length, d.y / length, d.z / length};
    return true;
}

bool CastCursorRay(MathVec2 cursor, MathVec3* hit, uint32_t* plane) {
    MathVec3 start, direction;
    return CursorRay(cursor, &start, &direction) && s_host->intersectRay(start, direction, hit, plane);
}

// --- Orders, each suppressing a repeat -------------------------------------------------------

// True when the order went out.
bool SendDirection(MathVec2 position, MathVec2 direction, float distance, float forward, float strafe,
                   bool remember) {
    // The direction may have any length, since only its heading counts. A zero one, such as a
    // cursor hit exactly at the player's position, sends nothing.
    MathVec2 n = Unit(direction);
    if (LengthSq(n) == 0.0f)
        return false;
    MathVec2 target = {position.x + distance * n.x, position.y + distance * n.y};
    const Target& last = s_walk.m_lastSent;
    // The target is built from the current position, so a held direction repeats only while the
    // player stands still. Walking shifts the target, and ReorderDue and the callers' timers limit
    // the rate instead.
    if (target.x == last.x && target.y == last.y && last.code == CODE_DIRECTION)
        return false;
    // An order not remembered leaves the last target in place, so later drift is still measured
    // against the last full order.
    if (remember)
        s_walk.m_lastSent = Target{target.x, target.y, CODE_DIRECTION, 0};
    s_host->moveDirection(n, distance, forward, strafe, remember);
    return true;
}

void SendPoint(float x, float y, uint32_t plane, uint32_t word) {
    const Target& last = s_walk.m_lastSent;
    // After a stop the last target is infinite and matches no finite point, so clicking the same
    // spot again sends a new order.
    if (x == last.x && y == last.y && last.code == (int32_t)plane && last.word == word)
        return;
    s_walk.m_lastSent = Target{x, y, (int32_t)plane, word};
    s_host->moveToPoint(x, y, plane, word);
}

void SendStop() {
    // Infinity also makes ReorderDue and Correct do nothing, because Unit turns the non-finite
    // offset into (0, 0).
    s_walk.m_lastSent = Target{MATH_INF, MATH_INF, 0, 0};
    s_host->stopMove();
}

bool SendRotation(float rotation) {
    if (rotation == s_walk.m_lastRotation)
        return false;
    s_walk.m_lastRotation = rotation;
    s_host->setRotation(rotation);
    return true;
}

// Ends following the cursor. The camera direction is taken from the view again, so that later
// keyboard movement doesn't start from an old heading.
void StopMouseWalk() {
    s_walk.m_mouseWalking = 0;
    CameraDirectionFromView();
    s_host->camSetModeRequest(REQUEST_MOUSE, 0);
    SendStop();
}

// --- Keys ---------------------------------------------------------------------------------

void TapStart(uint32_t code) {
    // Opens the window for a second tap; GmWalkTapTimerExpired closes it after 0.2 seconds.
    s_walk.m_tapState[code] = 1;
    s_host->timerAdd(TAP_SECONDS, code);
}

void PressBack() {
    bool doubleTap = (s_walk.m_flags & FLAG_DOUBLE_TAP) != 0;
    // The second press within the window turns around and returns before the held flag is set, so
    // this press doesn't also walk backward.
    if (doubleTap && s_walk.m_tapState[TAP_BACK]) {
        GmWalkTurnAround();
        return;
    }
    if (doubleTap)
        TapStart(TAP_BACK);
    s_walk.m_backHeld = 1;
    s_walk.m_forwardHeld = 0;
    s_walk.m_autoRun = 0;
}

void PressForward() {
    if (!(s_walk.m_flags & FLAG_DOUBLE_TAP)) {
        s_walk.m_forwardHeld = 1;
        s_walk.m_autoRun = 0;
    } else if (s_walk.m_tapState[TAP_FORWARD]) {
        // Ends the window and its timer together. A timer left running could cut short the window
        // of a later tap.
        s_walk.m_tapState[TAP_FORWARD] = 0;
        s_host->timerRemove(TAP_FORWARD);
        // Auto run replaces the held flag, so letting go of the key after the second tap doesn't
        // stop the run.
        s_walk.m_autoRun = 1;
        s_walk.m_forwardHeld = 0;
    } else {
        TapStart(TAP_FORWARD);
        s_walk.m_forwardHeld = 1;
        s_walk.m_autoRun = 0;
    }
    s_walk.m_backHeld = 0;
}

// The held flag of a pair's pressed key on, its partner's off.
void PressPair(uint32_t* held, uint32_t* partner) {
    *held = 1;
    *partner = 0;
}
// The released key's flag off; its partner's follows whether one of the
// partner's keys is still down.
void ReleasePair(uint32_t* held, uint32_t* partner, uint32_t partnerKey) {
    *held = 0;
    *partner = s_host->isCommandKeyDown(partnerKey) ? 1 : 0;
}

// --- The frame step -----------------------------------------------------------------------

// The turn value scaled by how long the turn keys have been held while moving.
float TurnScale(float turnTime) {
    // The longer a turn is held while walking, the sharper it gets: 0.6 seconds gives 0.565, and
    // from 1 second on the full rate.
    if (turnTime < 0.5f)
        return 0.425f;
    if (turnTime < 0.75f)
        return 0.565f;
    if (turnTime < 1.0f)
        return 0.752f;
    return 1.0f;
}

// Whether the keyboard decides a remembered order this frame (no forced one).
bool ReorderDue(MathVec2 position, MathVec2 move) {
    MathVec2 e = Sub(MathVec2{s_walk.m_lastSent.x, s_walk.m_lastSent.y}, position);
    float    eSq = LengthSq(e);
    // Close to the last target a new order is due whatever the direction, or the character would
    // arrive and stop with the key still held.
    if (eSq < NEAR_TARGET_SQ)
        return true;
    MathVec2 n = Unit(e);
    // This covers the infinite target left by a stop: there is no heading to compare with.
    if (LengthSq(n) == 0.0f)
        return false;
    int32_t elapsed = Since(s_walk.m_lastSendTime);
    float   diff = LengthSq(Sub(move, n));
    // The allowed drift shrinks with time: no full order below 250 ms, then from about 30 degrees,
    // and from 500 ms on already from about 1 degree. A drift of 10 degrees is thus renewed at 500
    // ms, with Correct filling in before.
    if (elapsed < (int32_t)REORDER_SLOW_MS)
        return false;
    if (elapsed < (int32_t)REORDER_FAST_MS)
        return diff >= REORDER_SLOW_DIFF;
    return diff >= REORDER_FAST_DIFF;
}

// The small correction between remembered orders, when the move drifted
// from the last target.
void Correct(MathVec2 position, MathVec2 move, float forward, float strafe) {
    if (Since(s_walk.m_lastSendTime) < (int32_t)CORRECTION_MS)
        return;
    MathVec2 n = Unit(Sub(MathVec2{s_walk.m_lastSent.x, s_walk.m_lastSent.y}, position));
    // Sent without being remembered and without restarting m_lastSendTime, so corrections don't
    // put off the next full order.
    if (LengthSq(n) > 0.0f && LengthSq(Sub(move, n)) >= REORDER_FAST_DIFF)
        SendDirection(position, move, ORDER_DISTANCE, forward, strafe, false);
}

// The keyboard part of the frame step: 1 moving, 0 not, -1 when nothing is
// held now or last frame (the keyboard request is left alone).
int32_t KeyboardStep(float dt, uint32_t agent, MathVec2 position, MathVec2 d) {
    GmWalk& w = s_walk;
    bool    automatic = Automatic();
    bool    lookKey = s_host->camIsLookKey();
    // With the camera button held and no look key down, the turn keys strafe instead of turning.
    bool    strafeMode = (w.m_buttons & GMWALK_BUTTON_CAMERA) && !lookKey;
    bool    bothButtons = (w.m_buttons & GMWALK_BUTTON_WALK) && (w.m_buttons & GMWALK_BUTTON_CAMERA);
    // Forward and back cancel out: auto run with the back key held gives 0. The walk and camera
    // buttons held together count as forward.
    int32_t q = (w.m_autoRun || w.m_forwardHeld || bothButtons ? 1 : 0) - (w.m_backHeld ? 1 : 0);
    int32_t u = (int32_t)w.m_strafePlusHeld - (int32_t)w.m_strafeMinusHeld;
    float   n = 0.0f;
    if (strafeMode) {
        u += (int32_t)w.m_turnMinusHeld - (int32_t)w.m_turnPlusHeld;
        // A strafe key and a turn key on the same side would add up to 2, so the sum is held to
        // -1..1.
        u = u < -1 ? -1 : u > 1 ? 1 : u;
    } else if (!(q == 0 && u == 0 &&
                 (LengthSq(s_host->agentMoveVector(agent)) > 0.0f || s_host->isMovingOnItsOwn()))) {
        // Turn keys alone are ignored while the agent moves without the movement keys, so they
        // don't interfere with that movement.
        n = (float)w.m_turnPlusHeld - (float)w.m_turnMinusHeld;
    }
    // Last frame's values are tested too, so the first frame after a release still runs through
    // and sends the stop.
    if (q == 0 && u == 0 && n == 0.0f && w.m_lastForward == 0 && w.m_lastStrafe == 0 && w.m_lastTurn == 0.0f)
        return -1;
    if (n != 0.0f && w.m_lastTurn == 0.0f)
        s_host->camClearWalkTimer();
    bool moving = q || u || n != 0.0f;
    bool walking = q || u;

    // m_keyMoving still holds last frame's state here, as GmWalkUpdate sets it after this step. On
    // the first walking frame the heading is taken from the view. The hold after a turn-around
    // keeps the flag on, so the reversed heading isn't replaced.
    if (!automatic && walking && !w.m_keyMoving && !lookKey) {
        d = GroundView(d);
        s_host->setCameraDirection(d);
    }
    if (n == 0.0f)
        w.m_turnTime = 0.0f;
    if (walking) {
        // The scale is read before the time is advanced. Standing sets infinity, and adding to it
        // changes nothing, so full speed lasts until the turn keys are released.
        n *= TurnScale(w.m_turnTime);
        w.m_turnTime += dt;
    } else {
        w.m_turnTime = MATH_INF;
    }
    MathVec2 z = d;
    if (!automatic && n != 0.0f) {
        // The heading is turned here frame by frame: a full turn at dt = 0.02 adds about 0.042
        // radians. A positive value raises the angle.
        float angle = std::atan2(d.y, d.x) + dt * n * TURN_RATE;
        z = MathVec2{std::cos(angle), std::sin(angle)};
        s_host->setCameraDirection(z);
    }
    MathVec2 f = Scale(z, (float)q);
    // The heading rotated a quarter turn clockwise: heading (0, 1) gives (1, 0) for a strafe of
    // +1.
    MathVec2 s = Scale(MathVec2{z.y, -z.x}, (float)u);
    MathVec2 move = f;
    // Going forward, the forward part counts double, so the diagonal lies about 27 degrees off the
    // heading. Going backward both count the same, which gives 45 degrees.
    if (q && u)
        move = Unit(q > 0 ? MathVec2{2.0f * f.x + s.x, 2.0f * f.y + s.y} : MathVec2{f.x + s.x, f.y + s.y});
    else if (u)
        move = s;

    if (!automatic) {
        bool rotationChanged = n != w.m_lastRotation;
        // Changed keys or the end of a turn force an order at once; other orders while walking
        // wait for ReorderDue.
        bool order = q != w.m_lastForward || u != w.m_lastStrafe || (w.m_lastTurn != 0.0f && n == 0.0f);
        if (!order && walking)
            order = rotationChanged || ReorderDue(position, move);
        bool sent = false;
        // The rotation goes out before the direction order of the same frame.
        if (rotationChanged)
            sent = SendRotation(n);
        if (order && walking) {
            // SendDirection must stand first in the expression. With sent in front, a rotation
            // just sent would short-circuit it and the order would be lost.
            sent = SendDirection(position, move, ORDER_DISTANCE, (float)q, (float)u, true) || sent;
        } else if (order) {
            // An order is due but no movement key is held, so the player has just stopped walking
            // or finished turning on the spot.
            SendStop();
            sent = true;
        } else if (walking) {
            Correct(position, move, (float)q, (float)u);
        }
        // Only a rotation, full order or stop restarts the time that ReorderDue and Correct
        // measure from.
        if (sent)
            w.m_lastSendTime = Now();
    }
    // Stored in automatic mode as well. GmWalkClickGround relies on this to absorb a key change
    // without a stop being sent.
    w.m_lastForward = q;
    w.m_lastStrafe = u;
    w.m_lastTurn = n;
    return moving ? 1 : 0;
}

// Holding the walk button alone: after 750 ms the character follows the
// cursor, then every 100 ms.
void MouseWalkStep(MathVec2 position) {
    GmWalk&  w = s_walk;
    int32_t  held = Since(w.m_walkStart);
    // Each order restarts m_walkStart, so the same stamp serves the first 750 ms hold and then the
    // 100 ms repeats.
    if (!(held >= (int32_t)MOUSE_WALK_HOLD_MS || (w.m_mouseWalking && held >= (int32_t)MOUSE_WALK_REPEAT_MS)))
        return;
    MathVec3 hit;
    uint32_t plane;
    if (!Automatic() && CastCursorRay(w.m_cursor, &hit, &plane))
        SendDirection(position, Sub(MathVec2{hit.x, hit.y}, position), ORDER_DISTANCE, 1.0f, 0.0f, true);
    // The mouse walk counts as begun even when the ray hits nothing, so the next try comes after
    // 100 ms, not 750.
    SetRequest(REQUEST_MOUSE, &w.m_mouseWalking, 1);
    w.m_walkStart = Stamp();
}

// The character turns to face the camera.
void TurnAroundStep(MathVec2 position) {
    // Cleared first, so the turn is ordered once for each request.
    s_walk.m_turnAround = 0;
    MathVec2 n = GroundView(s_host->getCameraDirection());
    MathVec2 back = {-n.x, -n.y};
    SendRotation(0.0f);
    // The target is just 2 units behind: at (10, 10) facing (0, 1) it is (10, 8). A forward key
    // still held finds that target near and orders a full walk in the new direction on the next
    // keyboard step.
    SendDirection(position, back, TURN_AROUND_DISTANCE, 1.0f, 0.0f, true);
    s_host->setCameraDirection(back);
}

// The movement axis: an order at most every 16 ms while it is away from
// rest, a stop when it comes back.
void AxisStep(MathVec2 position) {
    GmWalk& w = s_walk;
    bool    atRest = w.m_axis.x == 0.0f && w.m_axis.y == 0.0f;
    // With no stamp yet the first order goes out at once.
    if (!Automatic() && !atRest && (!w.m_stickTime || Since(w.m_stickTime) >= (int32_t)AXIS_REPEAT_MS)) {
        MathVec3 view = s_host->camViewVector();
        // The axis angle is taken relative to straight ahead: (0, 1) gives 90 - 90 = 0 degrees,
        // the camera's own heading, and (1, 0) gives -90, to its right.
        float    angle = std::atan2(w.m_axis.y, w.m_axis.x) - HALF_PI + std::atan2(view.y, view.x);
        SendDirection(position, MathVec2{std::cos(angle), std::sin(angle)}, ORDER_DISTANCE, 1.0f, 0.0f, true);
        w.m_stickTime = Stamp();
    }
    // The moving flag stays on for the frame in which the axis returns to rest. GmWalkUpdate
    // therefore comes here once more, and the stop below is sent.
    if (!w.m_stickMoving) {
        SetRequest(REQUEST_STICK, &w.m_stickMoving, 1);
    } else if (atRest) {
        CameraDirectionFromView();
        SetRequest(REQUEST_STICK, &w.m_stickMoving, 0);
        SendStop();
        w.m_stickTime = 0;
    }
}

}  // namespace

// --- Host -------------------------------------------------------------------------------------

void GmWalkSetHost(const GmWalkHost* host) { s_host = host ? host : &s_neutralHost; }
const GmWalkHost& GmWalkGetNeutralHost() { return s_neutralHost; }

void GmWalkClearForTest() { s_walk = GmWalk{}; }

void GmWalkTapTimerExpired(uint32_t code) {
    ASSERT(code < KEYSTATES);
    // With double tapping off the windows have been cleared already, so a late timer has nothing
    // to do.
    if (s_walk.m_flags & FLAG_DOUBLE_TAP)
        s_walk.m_tapState[code] = 0;
}

// --- Lifecycle ----------------------------------------------------------------------------

void GmWalkReset() {
    GmWalk& w = s_walk;
    w.m_autoRun = w.m_forwardHeld = w.m_backHeld = 0;
    w.m_strafeMinusHeld = w.m_strafePlusHeld = w.m_turnPlusHeld = w.m_turnMinusHeld = 0;
    for (uint32_t& tap : w.m_tapState)
        tap = 0;
    w.m_turnAround = w.m_turnAroundTime = 0;
    // Cleared through SetRequest rather than directly, so the camera drops a request that is still
    // on.
    SetRequest(REQUEST_KEYBOARD, &w.m_keyMoving, 0);
    w.m_cursor = MathVec2{0.0f, 0.0f};
    w.m_buttons = 0;
    w.m_walkStart = 0;
    SetRequest(REQUEST_MOUSE, &w.m_mouseWalking, 0);
    w.m_axis = MathVec2{0.0f, 0.0f};
    w.m_stickTime = 0;
    SetRequest(REQUEST_STICK, &w.m_stickMoving, 0);
}

void GmWalkSetPlayer(uint32_t playerId) {
    // Runs even for the same player, so held keys and buttons must be pressed again to count.
    GmWalkReset();
    s_walk.m_player = playerId;
}

void GmWalkShutdown() {
    GmWalkReset();
    s_walk.m_flags = 0;
    s_walk.m_player = 0;
}

void GmWalkRegisterKeys(uint32_t frameId) {
    for (uint32_t key : s_keys)
        s_host->registerKey(frameId, key, KEY_REG_FLAGS);
}

void GmWalkSetDoubleTap(bool on) {
    if (on) {
        s_walk.m_flags |= FLAG_DOUBLE_TAP;
        return;
    }
    s_walk.m_flags &= ~FLAG_DOUBLE_TAP;
    // Open windows are closed, so a tap made before can't pair with one made after the option is
    // turned on again.
    for (uint32_t& tap : s_walk.m_tapState)
        tap = 0;
}

// --- Input ---------------------------------------------------------------------------------

void GmWalkKeyDown(uint32_t keyCommand, bool* handled) {
    GmWalk& w = s_walk;
    *handled = true;
    switch (keyCommand) {
    // The last key pressed wins: its partner's flag goes off even if that key is still down, and
    // ReleasePair brings it back.
    case GMWALK_KEY_STRAFE_MINUS: PressPair(&w.m_strafeMinusHeld, &w.m_strafePlusHeld); break;
    case GMWALK_KEY_STRAFE_PLUS:  PressPair(&w.m_strafePlusHeld, &w.m_strafeMinusHeld); break;
    case GMWALK_KEY_TURN_PLUS:    PressPair(&w.m_turnPlusHeld, &w.m_turnMinusHeld); break;
    case GMWALK_KEY_TURN_MINUS:   PressPair(&w.m_turnMinusHeld, &w.m_turnPlusHeld); break;
    case GMWALK_KEY_BACK:         PressBack(); break;
    case GMWALK_KEY_FORWARD:      PressForward(); break;
    case GMWALK_KEY_TURN_AROUND:  GmWalkTurnAround(); break;
    case GMWALK_KEY_AUTO_RUN:
        w.m_autoRun = !w.m_autoRun;
        // With the held flags off, switching auto run off stops the player even while a movement
        // key is down, until a key event sets a flag again.
        w.m_forwardHeld = w.m_backHeld = 0;
        break;
    default:
        *handled = false;
        return;
    }
    // Reached only by a movement command, so other keys don't end an automatic move.
    SetAutomatic(false);
}

void GmWalkKeyUp(uint32_t keyCommand, bool* handled) {
    GmWalk& w = s_walk;
    *handled = true;
    switch (keyCommand) {
    case GMWALK_KEY_STRAFE_MINUS:
        // Example: with one strafe key down, pressing the other reverses the strafe; releasing the
        // second resumes the first.
        ReleasePair(&w.m_strafeMinusHeld, &w.m_strafePlusHeld, GMWALK_KEY_STRAFE_PLUS);
        break;
    case GMWALK_KEY_STRAFE_PLUS:
        ReleasePair(&w.m_strafePlusHeld, &w.m_strafeMinusHeld, GMWALK_KEY_STRAFE_MINUS);
        break;
    case GMWALK_KEY_TURN_PLUS:  ReleasePair(&w.m_turnPlusHeld, &w.m_turnMinusHeld, GMWALK_KEY_TURN_MINUS); break;
    case GMWALK_KEY_TURN_MINUS: ReleasePair(&w.m_turnMinusHeld, &w.m_turnPlusHeld, GMWALK_KEY_TURN_PLUS); break;
    case GMWALK_KEY_BACK:       ReleasePair(&w.m_backHeld, &w.m_forwardHeld, GMWALK_KEY_FORWARD); break;
    case GMWALK_KEY_FORWARD:    ReleasePair(&w.m_forwardHeld, &w.m_backHeld, GMWALK_KEY_BACK); break;
    default:                    *handled = false; break;
    }
}

void GmWalkSetAxis(float x, float y) {
    SetAutomatic(false);
    s_walk.m_axis = MathVec2{x, y};
}

void GmWalkClickGround(float cursorX, float cursorY) {
    GmWalk& w = s_walk;
    if (!w.m_player)
        return;
    SetAutomatic(true);
    w.m_autoRun = 0;
    // Runs one step of zero length in automatic mode to record the ended auto run without sending
    // a stop. Otherwise, with auto run on before, the next frame would see forward go from 1 to 0
    // and its stop would cancel the point order below.
    GmWalkUpdate(0.0f);
    SetAutomatic(false);
    w.m_buttons |= GMWALK_BUTTON_WALK;
    w.m_cursor = MathVec2{cursorX, cursorY};
    // Starts the hold, so keeping the button down turns the click into a mouse walk after 750 ms.
    w.m_walkStart = Stamp();
    w.m_autoRun = 0;
    w.m_turnAround = w.m_turnAroundTime = 0;
    MathVec3 hit;
    uint32_t plane;
    if (!PlayerAgent() || !CastCursorRay(w.m_cursor, &hit, &plane))
        return;
    s_host->showTargetCursor(hit.x, hit.y, plane);
    SendPoint(hit.x, hit.y, plane, 0);
}

void GmWalkButtonDown() {
    GmWalk& w = s_walk;
    if (!w.m_player)
        return;
    SetAutomatic(false);
    w.m_buttons |= GMWALK_BUTTON_WALK;
    w.m_cursor = MathVec2{0.0f, 0.0f};
    // Unlike a click on the ground, this starts no hold yet; the first real cursor movement does,
    // in GmWalkCursorMove.
    w.m_walkStart = 0;
    w.m_turnAround = w.m_turnAroundTime = 0;
    w.m_autoRun = 0;
}

void GmWalkCursorMove(float cursorX, float cursorY) {
    GmWalk&  w = s_walk;
    MathVec2 c = {cursorX, cursorY};
    // The stored cursor is left alone for tiny moves, so a slow drift adds up until it passes the
    // limit.
    if (LengthSq(Sub(c, w.m_cursor)) < CURSOR_STILL_SQ)
        return;
    w.m_cursor = c;
    if (!(w.m_buttons & GMWALK_BUTTON_WALK))
        return;
    if (!w.m_walkStart)
        w.m_walkStart = Stamp();
    SetAutomatic(false);
    w.m_autoRun = 0;
}

void GmWalkSetButtons(uint32_t buttons, bool clearAutomatic) {
    GmWalk& w = s_walk;
    // The walk bit is kept from before and ignored in the argument; it changes through the walk
    // button's own functions.
    w.m_buttons = (w.m_buttons & GMWALK_BUTTON_WALK) | (buttons & (GMWALK_BUTTON_OTHER | GMWALK_BUTTON_CAMERA));
    if (clearAutomatic)
        SetAutomatic(false);
    else if (Automatic())
        return;
    if ((w.m_buttons & (GMWALK_BUTTON_OTHER | GMWALK_BUTTON_CAMERA)) && w.m_mouseWalking)
        StopMouseWalk();
}

void GmWalkWalkButtonUp() {
    GmWalk& w = s_walk;
    w.m_buttons &= ~GMWALK_BUTTON_WALK;
    w.m_cursor = MathVec2{0.0f, 0.0f};
    w.m_walkStart = 0;
    // A short click never began a mouse walk, so releasing the button lets the player go on to the
    // clicked point.
    if (!Automatic() && w.m_mouseWalking)
        StopMouseWalk();
}

// --- The frame step and automatic moves ----------------------------------------------------

void GmWalkUpdate(float elapsedSeconds) {
    GmWalk& w = s_walk;
    if (!w.m_player)
        return;
    // Looked up anew each frame, since the agent or its view can be gone.
    uint32_t agent = PlayerAgent();
    if (!agent)
        return;
    AgentPoint point;
    s_host->agentPosition(agent, &point);
    MathVec2 position = {point.x, point.y};
    MathVec2 d = s_host->getCameraDirection();

    // Stays 0, not -1, when another kind of movement takes the frame, so the keyboard's camera
    // request is dropped then.
    int32_t keyboard = 0;
    if ((w.m_buttons & 7) == GMWALK_BUTTON_WALK && w.m_walkStart)
        MouseWalkStep(position);
    else if (w.m_turnAround)
        TurnAroundStep(position);
    else if (w.m_stickMoving || w.m_axis.x != 0.0f || w.m_axis.y != 0.0f)
        AxisStep(position);
    else
        keyboard = KeyboardStep(elapsedSeconds, agent, position, d);
    // An idle keyboard leaves the request alone, except that the hold after
    // a turn-around still runs out.
    if (keyboard < 0 && !w.m_turnAroundTime)
        return;

    uint32_t moving = keyboard > 0 ? 1 : 0;
    if (w.m_turnAroundTime) {
        // Keeps the request on after a turn-around even with no key held, so the camera doesn't
        // see the movement end at once.
        if (Since(w.m_turnAroundTime) < (int32_t)TURN_AROUND_HOLD_MS)
            moving = 1;
        else
            w.m_turnAroundTime = 0;
    }
    SetRequest(REQUEST_KEYBOARD, &w.m_keyMoving, moving);
}

void GmWalkMoveToPoint(float x, float y, uint32_t plane, uint32_t word) {
    if (!s_walk.m_player)
        return;
    SetAutomatic(true);
    s_walk.m_autoRun = 0;
    // Records the ended auto run before the point order goes out, as in GmWalkClickGround.
    // Automatic mode stays on here, until an input clears it.
    GmWalkUpdate(0.0f);
    if (PlayerAgent())
        SendPoint(x, y, plane, word);
}

void GmWalkStartAutomatic() {
    SetAutomatic(true);
    s_walk.m_autoRun = 0;
    GmWalkUpdate(0.0f);
}

void GmWalkStopAutoRun() { s_walk.m_autoRun = 0; }

void GmWalkTurnAround() {
    // Done before the button test, so the tap window closes even when the turn is refused.
    s_walk.m_tapState[TAP_BACK] = 0;
    s_host->timerRemove(TAP_BACK);
    // No turn-around while a button is held, not even a later one: the request isn't kept.
    if (s_walk.m_buttons)
        return;
    s_walk.m_turnAround = 1;
    s_walk.m_turnAroundTime = Stamp();
}

// --- Developer jumps ------------------------------------------------------------------------

void GmWalkTeleportToCursor(float cursorX, float cursorY) {
    // Bypasses the order functions, so the last target sent isn't changed by a jump.
    MathVec3 hit;
    uint32_t plane;
    if (CastCursorRay(MathVec2{cursorX, cursorY}, &hit, &plane))
        s_host->jumpToPoint(hit.x, hit.y, plane, 0);
}

void GmWalkTeleportToLocation(uint32_t index) {
    MathVec2 point;
    if (s_host->missionLocation(index, &point))
        s_host->jumpToPoint(point.x, point.y, 0, 0);
}

bool GmWalkGetCursorRay(float cursorX, float cursorY, MathVec3* start, MathVec3* direction) {
    return CursorRay(MathVec2{cursorX, cursorY}, start, direction);
}

// A host may leave this entry null, which counts as no locations.
uint32_t GmWalkGetLocationCount() { return s_host->missionLocationCount ? s_host->missionLocationCount() : 0; }
