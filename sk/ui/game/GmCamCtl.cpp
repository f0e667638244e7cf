// The ten camera controllers: each decides where the camera looks and how it
// takes mouse and wheel input, and ends its step in the shared solver (the
// cinematic controller sets the points itself).
#include "sk/ui/game/GmCamPrivate.h"
#include "base/rtl/Math.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

#include <algorithm>

namespace {

// The factor is negative, so a positive horizontal delta lowers the yaw: 100 units at rotation
// speed 1 turn the view by -8 degrees.
constexpr float MOUSE_FACTOR = -0.0013962634f;   // 0.08 degrees per unit of input
constexpr float WHEEL_STEP = 93.75f;
// This is 0.05 degrees in radians. It is multiplied by the turn speed and the frame time, so a
// turn speed of 50 gives 2.5 degrees a second and 5000 gives 250.
constexpr float FREE_TURN = 0.0008726647f;
constexpr float FREE_FOV = 75.0f * MATH_PI / 180.0f;
constexpr uint32_t SKILL_CLOSE_VIEW = 2504;
constexpr uint32_t SKILL_LOW_VIEW = 3401;
constexpr uint32_t TEAM_NONE = 0x6e6f6e63;   // "cnon"

// Module values that outlive controllers: the first-person latch and its
// wheel counter, the free camera's key bits and speed factor.
bool     s_latch;
// Counts outward wheel steps while the latch is set. It lives outside the controllers, so a change
// between the follow and keyboard cameras keeps both the latch and the steps counted so far.
float    s_wheelCounter;
// Written by GmCamFreeKeyDown and GmCamFreeKeyUp and read by the free camera each frame. Bits 0x1
// to 0x20 move, 0x40 prints the pose, and 0x80 to 0x400 turn and tilt.
uint32_t s_freeKeys;
float    s_freeSpeed = 1.0f;

const GmCamWorld& W() { return GmCamGetWorld(); }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Stores the range without touching the target distance. A target outside the new range is not
// corrected here; the wheel handler clamps to these limits at its next step.
void SetLimits(GmCamState* s, float lo, float hi) {
    s->m_minDistance = lo;
    s->m_maxDistance = hi;
}

// Leaves mode 0 for mode 1 and keeps other values. The death and framing cameras call it before
// they apply mouse or wheel input.
void KeepMode(GmCamState* s) {
    if (s->m_mode == 0)
        s->m_mode = 1;
}

// Sends the yaw the view is heading for, not the smoothed one, so the character client does not
// receive the intermediate angles of a turn in progress.
void TellDirection(const GmCamState* s) {
    W().charSetCameraDirection(cosf(s->m_targetAngle), sinf(s->m_targetAngle));
}

// Agent 0 stands for no agent and is answered here without asking the world.
bool Valid(uint32_t agent) { return agent && W().agentIsValid(agent); }

// Uses the ground direction alone; a height difference between the two agents has no effect.
// Nothing is checked here, so the caller must have passed both ids through Valid.
void FaceToward(GmCamState* s, uint32_t from, uint32_t to) {
    MathVec3 a = W().agentGetPosition(from), b = W().agentGetPosition(to);
    GmCamFace(s, b.x - a.x, b.y - a.y);
}

// Follow-type construction: persistent, the user's last yaw and distance.
void StartFollowType(GmCamState* s) {
    // While the persistent flag is set, changes of yaw and distance are also written to the
    // persistent values. That is how the next follow-type controller picks up where the user left
    // the view.
    s->m_flags |= GM_CAM_FLAG_PERSISTENT;
    s->m_targetAngle = s->m_persistentAngle;
    s->m_targetDistance = s->m_persistentDistance;
    GmCamWrapYaw(s);
}

// Faces the current view: the yaw of look - eye becomes current and target.
void FaceCurrentView(GmCamState* s) {
    // The yaw is not finite when there is no usable pose yet; the angles then stay as they are.
    // Otherwise current and target yaw become equal, which leaves no turn for the smoothing to
    // finish.
    float yaw = GmCamViewYaw(*s);
    if (!std::isfinite(yaw))
        return;
    s->m_targetAngle = s->m_angle = yaw;
    if (s->m_flags & GM_CAM_FLAG_PERSISTENT)
        s->m_persistentAngle = yaw;
}

// The latch step of the follow and keyboard cameras: three wheel steps out
// in quick succession leave first person with one step out.
void LatchStep(CGmCamController* ctl, GmCamState* s, float dt, bool effect2504) {
    if (!s_latch)
        return;
    // The counter loses 0.5 a second, so three single steps pass 2 if less than 1 has drained away
    // meanwhile, which means within about two seconds.
    if (s_wheelCounter > 2.0f) {
        // The latch must be cleared before the OnWheel call below, because a latched OnWheel
        // merely counts the step. The limits must be widened first as well, or the step would be
        // clamped to the first-person maximum of 2.
        s_latch = false;
        s_wheelCounter = 0.0f;
        if (effect2504)
            SetLimits(s, 400, 550);
        else
            SetLimits(s, 25, 900);
        ctl->OnWheel(s, -1.0f);
    } else if (s_wheelCounter > 0.0f) {
        s_wheelCounter = std::max(s_wheelCounter - dt * 0.5f, 0.0f);
    }
}

// The controllers that follow the agent from behind and keep the two
// effect flags.
class CFollowBase : public CGmCamController {
public:
    // The flags belong to the controller and start false. A newly created follow-type controller
    // therefore has to be told again about effects that are already on the character.
    void OnEffectAdded(uint32_t skill) override { SetEffect(skill, true); }
    void OnEffectRemoved(uint32_t skill) override { SetEffect(skill, false); }
    // Passing false ignores the latch, so the first-person range of 1 to 2 is not left behind for
    // the next controller.
    void OnLeave(GmCamState* s) override { FollowLimits(s, false); }

protected:
    void SetEffect(uint32_t skill, bool on) {
        if (skill == SKILL_CLOSE_VIEW)
            m_closeView = on;
        else if (skill == SKILL_LOW_VIEW)
            m_lowView = on;
    }
    // Gives the point to look at; z grows downward, so subtracting raises it. The close view wins
    // when both effects are on, and k counts only when neither is: height 80 with k 0.92 puts the
    // point 73.6 above the feet.
    MathVec3 FollowLook(uint32_t agent, float k) const {
        MathVec3 p = W().agentGetPosition(agent);
        MathVec2 f = W().agentGetFacing(agent);
        if (m_closeView)
            return {p.x + 150 * f.x, p.y + 150 * f.y, p.z - 180};
        if (m_lowView)
            return {p.x, p.y, p.z - 80};
        p.z -= k * W().agentGetHeight(agent);
        return p;
    }
    // Runs each frame before the solver, so a change of latch or effect reaches the distance range
    // in the same frame. The latch has priority over the close view.
    void FollowLimits(GmCamState* s, bool latchCounts) const {
        if (latchCounts && s_latch)
            SetLimits(s, 1, 2);
        else if (m_closeView)
            SetLimits(s, 400, 550);
        else
            SetLimits(s, 25, 900);
    }
    bool m_closeView = false, m_lowView = false;
};

// Kind 0.
class CFollow : public CFollowBase {
public:
    CFollow(GmCamState* s, uint32_t lookAt) : m_lookAt(lookAt) {
        StartFollowType(s);
        // Turns to the direction the character client keeps, unless the mouse or a reset acted in
        // the last quarter second. In that case the persistent yaw loaded just above stands.
        if (s->m_sinceMouse >= 0.25f && s->m_sinceReset >= 0.25f) {
            MathVec2 d = W().charGetCameraDirection();
            GmCamFace(s, d.x, d.y);
        }
    }
    bool Update(GmCamState* s, float dt, uint32_t agent) override {
        if (!Valid(agent))
            return false;
        LatchStep(this, s, dt, m_closeView);
        // Status bit 0x2000 asks for a low look point, at a third of the height instead of near
        // the top.
        float    k = (W().agentGetCharStatus(agent) & 0x2000) ? 0.33f : 0.92f;
        MathVec3 look = FollowLook(agent, k);
        MathVec2 facing = W().agentGetFacing(agent);
        float    tension = 6.0f;
        // A valid look-at agent overrides the walking logic: the view is turned toward it each
        // frame. If that agent becomes invalid, the normal branch takes over without a new
        // controller.
        if (Valid(m_lookAt)) {
            FaceToward(s, agent, m_lookAt);
            tension = 3.0f;
        } else {
            MathVec2 camera = W().charGetCameraDirection();
            // True when the target yaw is within one degree of the kept camera direction. The wrap
            // matters near half a turn: yaws of 179.8 and -179.8 degrees are 0.4 apart, not 359.6.
            bool     aligned = fabsf(GmCamWrapPi(s->m_targetAngle - atan2f(camera.y, camera.x))) <= MATH_DEGREE;
            // The timers count up from the last event, so the smaller one is the more recent. This
            // branch needs walking to be newer than both mouse and click.
            if (s->m_sinceMouse > s->m_sinceWalk && s->m_sinceWalk < s->m_sinceClick) {
                // Sticky while walking stays the newest input: once the view has been aligned it
                // remains behind the character, even if a turn of the character breaks the
                // alignment for a few frames. Any newer mouse or click input makes it follow plain
                // alignment again.
                m_behind = m_behind || aligned;
                if (m_behind) {
                    W().charSetCameraDirection(facing.x, facing.y);
                    // The character's direction is updated even when it stands still, but the view
                    // itself swings behind it only if the player moved within the last 2.5
                    // seconds.
                    if (W().charMovedRecently(2500))
                        GmCamFace(s, facing.x, facing.y);
                }
            } else {
                m_behind = aligned;
            }
        }
        FollowLimits(s, true);
        GmCamSolve(s, dt, tension, look, facing, GmCamGetConfiguredFov());
        return true;
    }
    void OnMouse(GmCamState* s, uint32_t kind, const MathVec2& delta) override {
        // Saved before the base handler turns the view, since afterwards the old target yaw is
        // gone.
        s->m_previousAngle = s->m_targetAngle;
        CGmCamController::OnMouse(s, kind, delta);
        // With the look key held the view turns alone; the direction the character client keeps
        // stays as it was.
        if (!(s->m_flags & GM_CAM_FLAG_LOOK_KEY))
            TellDirection(s);
    }
    void OnWheel(GmCamState* s, float steps) override {
        // In first person the wheel does not change the distance. Outward steps are added up for
        // LatchStep, inward ones are dropped.
        if (s_latch) {
            if (steps < 0.0f)
                s_wheelCounter += -steps;
            return;
        }
        s->m_previousAngle = s->m_targetAngle;
        CGmCamController::OnWheel(s, steps);
        TellDirection(s);
        // The one place where the latch is set. The keyboard camera honours it and can release it,
        // but does not enter it.
        if (s->m_targetDistance == GM_CAM_FIRST_PERSON)
            s_latch = true;
    }

private:
    uint32_t m_lookAt;
    bool     m_behind = true;
};

// Kind 6, and the base of kind 4.
class CMouseWalk : public CFollowBase {
public:
    explicit CMouseWalk(GmCamState* s) { StartFollowType(s); }
    bool Update(GmCamState* s, float dt, uint32_t agent) override {
        if (!Valid(agent))
            return false;
        MathVec2 facing = W().agentGetFacing(agent);
        // Follows the character's facing except for a quarter second after mouse use or a reset,
        // so a view just set by either is not pulled away at once.
        if (s->m_sinceMouse >= 0.25f && s->m_sinceReset >= 0.25f)
            GmCamFace(s, facing.x, facing.y);
        FollowLimits(s, true);
        GmCamSolve(s, dt, 0.8f, FollowLook(agent, 0.92f), facing, GmCamGetConfiguredFov());
        return true;
    }
    // Takes the yaw actually on screen as the persistent one. The next follow-type controller
    // starts from that value; without this it would turn back to the yaw the user had before this
    // camera took over.
    void OnLeave(GmCamState* s) override {
        FaceCurrentView(s);
        FollowBaseLeave(s);
    }
    // The view is driven by the character's facing alone, so mouse and wheel are ignored. CStick
    // replaces the mouse handler but inherits the empty wheel handler.
    void OnMouse(GmCamState*, uint32_t, const MathVec2&) override {}
    void OnWheel(GmCamState*, float) override {}

protected:
    void FollowBaseLeave(GmCamState* s) { CFollowBase::OnLeave(s); }
};

// Kind 4.
class CStick : public CMouseWalk {
public:
    // The starting state is recorded so that a controller created while the view is held still
    // does not mistake its first frame for the moment of stopping.
    CStick(GmCamState* s, uint32_t lookAt) : CMouseWalk(s), m_lookAt(lookAt) { m_heldStill = HeldStill(s); }
    bool Update(GmCamState* s, float dt, uint32_t agent) override {
        if (!Valid(agent))
            return false;
        MathVec2 facing = W().agentGetFacing(agent);
        float    tension = 0.7f;
        if (Valid(m_lookAt)) {
            FaceToward(s, agent, m_lookAt);
            tension = 3.0f;
        } else {
            bool still = HeldStill(s);
            // On the change from following to held, the target is set to the yaw on screen.
            // Otherwise the camera would keep turning toward the last facing it was given,
            // although it should now rest.
            if (still && !m_heldStill) {
                float yaw = GmCamViewYaw(*s);
                if (std::isfinite(yaw))
                    s->m_targetAngle = s->m_persistentAngle = s->m_angle = yaw;
            }
            m_heldStill = still;
            if (still)
                tension = 8.0f;
            else
                GmCamFace(s, facing.x, facing.y);
        }
        FollowLimits(s, true);
        GmCamSolve(s, dt, tension, FollowLook(agent, 0.92f), facing, GmCamGetConfiguredFov());
        return true;
    }
    void OnMouse(GmCamState* s, uint32_t kind, const MathVec2& delta) override {
        // The mouse has no effect while a look-at agent is set, because Update would overwrite the
        // yaw each frame. Drags without the rotate bit, zoom included, are dropped too.
        if (m_lookAt || !(kind & GM_CAM_INPUT_ROTATE))
            return;
        float speed = GmCamGetRotationSpeed();
        if (delta.x != 0.0f)
            GmCamTurn(s, delta.x * MOUSE_FACTOR * speed, false);
        if (delta.y != 0.0f)
            GmCamTilt(s, delta.y * MOUSE_FACTOR * speed, false);
    }

private:
    // The view rests while preference 91 is on, and for one second after mouse input or a reset.
    // Outside these cases it follows the character.
    static bool HeldStill(const GmCamState* s) {
        return W().prefGetFlag(91) || s->m_sinceMouse < 1.0f || s->m_sinceReset < 1.0f;
    }
    uint32_t m_lookAt;
    bool     m_heldStill = false;
};

// Kind 5.
class CKeyMove : public CFollowBase {
public:
    explicit CKeyMove(GmCamState* s) { StartFollowType(s); }
    bool Update(GmCamState* s, float dt, uint32_t agent) override {
        if (!Valid(agent))
            return false;
        LatchStep(this, s, dt, m_closeView);
        MathVec2 camera = W().charGetCameraDirection();
        // Returns to the kept camera direction, not the character's facing. Holding the look key
        // suspends this, so the player can look around; after release the view goes back.
        if (s->m_sinceMouse >= 0.25f && s->m_sinceReset >= 0.25f && !(s->m_flags & GM_CAM_FLAG_LOOK_KEY))
            GmCamFace(s, camera.x, camera.y);
        FollowLimits(s, true);
        GmCamSolve(s, dt, 8.0f, FollowLook(agent, 0.92f), camera, GmCamGetConfiguredFov());
        return true;
    }
    void OnMouse(GmCamState* s, uint32_t kind, const MathVec2& delta) override {
        CGmCamController::OnMouse(s, kind, delta);
        // Without this the turn would be lost: a quarter second after the last mouse input, Update
        // faces the kept direction again.
        if (!(s->m_flags & GM_CAM_FLAG_LOOK_KEY))
            TellDirection(s);
    }
    void OnWheel(GmCamState* s, float steps) override {
        if (s_latch) {
            if (steps < 0.0f)
                s_wheelCounter += -steps;
            return;
        }
        CGmCamController::OnWheel(s, steps);
    }
};

// Kind 1: the cinematic module places the camera.
class CCinematic : public CGmCamController {
public:
    bool Update(GmCamState* s, float dt, uint32_t) override {
        MathVec3 eye, look;
        float    fov = 0.0f;
        uint32_t flags = 0;
        if (!W().cinematicGetCamera(dt, &eye, &look, &fov, &flags))
            return false;
        // Cinematic data comes from the server's files: a view without a
        // field of view keeps the last pose.
        if (!(fov > 0.0f) || !std::isfinite(eye.x + eye.y + eye.z + look.x + look.y + look.z)) {
            LOG_MSG_ONCE(2, "Camera: cinematic view without a field of view kept the last pose");
            return false;
        }
        // The eye mirrored through the look point on the ground, at unchanged height. Eye (0, 0,
        // -100) with look (300, 0, 0) gives (600, 0, -100).
        MathVec3 reverse = {2 * look.x - eye.x, 2 * look.y - eye.y, eye.z};
        // Bit 0x2 asks for a smooth move, otherwise the shot is a hard cut. A smooth step covers
        // ten times dt of the remaining way, 16 percent at 0.016 s, and the clamp stops long
        // frames from overshooting.
        if (flags & 0x2) {
            float w = Clamp(10.0f * dt, 0.0f, 1.0f);
            // Both eyes are moved before the look point, so they turn about the look point of the
            // previous frame. Updating the look point first would change the centre of the glide.
            Glide(&s->m_eye, s->m_look.current, eye, w);
            Glide(&s->m_reverseEye, s->m_look.current, reverse, w);
            GmCamPointUpdate(&s->m_look, dt, (float)HUGE_VAL, 10.0f, look, true);
            s->m_fov += w * (fov - s->m_fov);
        } else {
            // Current and last are set together, so the next smooth step measures its jump from
            // this shot and not from the one before the cut.
            s->m_eye.current = s->m_eye.last = eye;
            s->m_reverseEye.current = s->m_reverseEye.last = reverse;
            s->m_look.current = s->m_look.last = look;
            s->m_fov = s->m_targetFov = fov;
        }
        if (flags & 0x1)
            GmCamControllerFinishedCinematic();
        return true;
    }
    void OnMouse(GmCamState*, uint32_t, const MathVec2&) override {}
    void OnWheel(GmCamState*, float) override {}

private:
    // Moves a point toward its new place around the look point by yaw, pitch
    // and distance about it; a jump of 500 or more snaps.
    static void Glide(GmCamPoint* point, const MathVec3& center, const MathVec3& target, float w) {
        MathVec3 jump = {target.x - point->last.x, target.y - point->last.y, target.z - point->last.z};
        point->last = target;
        // Compares squares, 250000 being 500 squared. The negated test also snaps when the
        // distance is not a number, as it can be before a first pose.
        if (!(jump.x * jump.x + jump.y * jump.y + jump.z * jump.z < 250000.0f)) {
            point->current = target;
            return;
        }
        MathVec3 a = {point->current.x - center.x, point->current.y - center.y, point->current.z - center.z};
        MathVec3 b = {target.x - center.x, target.y - center.y, target.z - center.z};
        float    ra = sqrtf(a.x * a.x + a.y * a.y + a.z * a.z), rb = sqrtf(b.x * b.x + b.y * b.y + b.z * b.z);
        // A point lying on the centre has no direction, and dividing by its distance would spoil
        // the pitch, so it goes straight to the target.
        if (ra == 0.0f || rb == 0.0f) {
            point->current = target;
            return;
        }
        float ya = atan2f(a.y, a.x), yb = atan2f(b.y, b.x);
        // Rounding can push the quotient slightly past 1, where asinf returns no number; the clamp
        // prevents that.
        float pa = asinf(Clamp(a.z / ra, -1, 1)), pb = asinf(Clamp(b.z / rb, -1, 1));
        // The wrapped difference takes the short way round: from 3.0 to -3.0 it turns by 0.283,
        // not back by 6. Pitch and distance need no wrapping.
        float yaw = ya + w * GmCamWrapPi(yb - ya), pitch = pa + w * (pb - pa), r = ra + w * (rb - ra);
        point->current = {center.x + r * cosf(pitch) * cosf(yaw), center.y + r * cosf(pitch) * sinf(yaw),
                          center.z + r * sinf(pitch)};
    }
};

// Kind 2: orbits the fallen character toward its facing by the shorter way.
class CDeath : public CGmCamController {
public:
    CDeath(GmCamState* s, uint32_t agent) {
        MathVec2 f = Valid(agent) ? W().agentGetFacing(agent) : MathVec2{1, 0};
        m_facingYaw = atan2f(f.y, f.x);
        float v = GmCamViewYaw(*s);
        // Positive raises the yaw. With the view at 3.0 and the facing at -3.0 both comparisons
        // are false, hence equal, and the sign is +1: the yaw passes pi and needs 0.283 instead of
        // 6.
        m_orbitSign = ((v < m_facingYaw) == (fabsf(m_facingYaw - v) < MATH_PI)) ? 1.0f : -1.0f;
        s->m_minDistance = 150;
        s->m_pitchNear = 0.2617994f;
        s->m_pitchFar = 0.7853982f;
        s->m_mode = 0;
        s->m_curveNear = 150;
        s->m_curveFar = 700;
        s->m_targetLift = 0;
        if (std::isfinite(v))
            s->m_targetAngle = v;
        s->m_targetDistance = 700;
        // From here on changes of angle and distance are not stored as persistent, so the user's
        // own framing is still there when a follow-type controller returns.
        s->m_flags &= ~GM_CAM_FLAG_PERSISTENT;
        GmCamWrapYaw(s);
    }
    bool Update(GmCamState* s, float dt, uint32_t agent) override {
        if (!Valid(agent))
            return false;
        // Turns 0.04 radians a second, about 2.3 degrees, until the first mouse or wheel input
        // stops it for the life of this controller.
        if (m_orbit)
            GmCamTurn(s, m_orbitSign * dt * 0.04f, false);
        // A dead character is looked at on the ground, a living one near the top of its height.
        // The lift changes by at most 100 units a second, so for height 80 the 73.6 units take
        // about 0.74 s.
        float wanted = (W().agentGetCharStatus(agent) & 0x10) ? 0.0f : -0.92f * W().agentGetHeight(agent);
        float step = Clamp(wanted - m_lift, -100.0f * dt, 100.0f * dt);
        m_lift += step;
        s->m_targetLift = m_lift;
        GmCamSolve(s, dt, 0.2f, W().agentGetPosition(agent), W().agentGetFacing(agent), GmCamGetConfiguredFov());
        return true;
    }
    // The constructor changed the minimum distance but not the maximum, so just the minimum is put
    // back.
    void OnLeave(GmCamState* s) override { s->m_minDistance = 25; }
    void OnMouse(GmCamState* s, uint32_t kind, const MathVec2& delta) override {
        m_orbit = false;
        KeepMode(s);
        CGmCamController::OnMouse(s, kind, delta);
    }
    void OnWheel(GmCamState* s, float steps) override {
        m_orbit = false;
        KeepMode(s);
        CGmCamController::OnWheel(s, steps);
    }

private:
    float m_facingYaw, m_orbitSign;
    bool  m_orbit = true;
    float m_lift = 0;
};

// Kind 3: flies by the free camera's keys.
class CFree : public CGmCamController {
public:
    explicit CFree(GmCamState* s) {
        // The flight starts where the eye was. m_position is handed to the solver as the look
        // point; without a finite eye it starts 200 above the origin.
        m_position = s->m_eye.current;
        if (!std::isfinite(m_position.x + m_position.y + m_position.z))
            m_position = {0, 0, -200};
        s->m_flags |= GM_CAM_FLAG_PERSISTENT;
        s->m_targetLift = 0;
        s->m_targetAngle = s->m_persistentAngle;
        s->m_targetDistance = s->m_persistentDistance;
        GmCamWrapYaw(s);
        s->m_flags |= GM_CAM_FLAG_NO_OBSTACLES | GM_CAM_FLAG_FREE_FLIGHT;
        // Paired with the call with 0 in OnLeave, as are the two flags set above.
        W().mapUpdateTerrain(1);
    }
    bool Update(GmCamState* s, float dt, uint32_t) override {
        const float turn = dt * m_turnSpeed * FREE_TURN;
        if (s_freeKeys & 0x80)
            GmCamTurn(s, turn, true);
        if (s_freeKeys & 0x100)
            GmCamTurn(s, -turn, true);
        if (s_freeKeys & 0x200)
            GmCamTilt(s, turn, true);
        if (s_freeKeys & 0x400)
            GmCamTilt(s, -turn, true);
        // The flying direction comes from the pose of the last solved frame. If eye and look point
        // coincide or are not finite, it falls back to +x.
        MathVec3 d = {s->m_look.current.x - s->m_eye.current.x, s->m_look.current.y - s->m_eye.current.y,
                      s->m_look.current.z - s->m_eye.current.z};
        float length = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length > 0.0f && std::isfinite(length))
            d = {d.x / length, d.y / length, d.z / length};
        else
            d = {1, 0, 0};
        const float move = m_moveSpeed * dt;
        if (s_freeKeys & 0x1)
            m_position = {m_position.x + d.x * move, m_position.y + d.y * move, m_position.z + d.z * move};
        if (s_freeKeys & 0x2)
            m_position = {m_position.x - d.x * move, m_position.y - d.y * move, m_position.z - d.z * move};
        // Sideways movement uses the ground part of the direction without normalising it, so it
        // slows as the view tilts: at 60 degrees down it runs at half speed.
        if (s_freeKeys & 0x4)
            m_position = {m_position.x - d.y * move, m_position.y + d.x * move, m_position.z};
        if (s_freeKeys & 0x8)
            m_position = {m_position.x + d.y * move, m_position.y - d.x * move, m_position.z};
        if (s_freeKeys & 0x10)
            m_position.z -= move * 0.2f;
        if (s_freeKeys & 0x20)
            m_position.z += move * 0.2f;
        // Speeds are updated after the move, so the first frame of a key press uses the base
        // speed. Mask 0x3F holds the six movement bits and 0x780 the four turning bits.
        m_moveSpeed = Accelerate(m_moveSpeed, (s_freeKeys & 0x3F) != 0, dt);
        m_turnSpeed = Accelerate(m_turnSpeed, (s_freeKeys & 0x780) != 0, dt);
        SetLimits(s, 25, 900);
        if ((s_freeKeys & 0x40) && !m_printed)
            Print(s, length);
        // Remembers the key state so that holding the key prints one line per press, not one per
        // frame.
        m_printed = (s_freeKeys & 0x40) != 0;
        GmCamSolve(s, dt, 6.0f, m_position, MathVec2{1, 0}, FREE_FOV);
        return true;
    }
    void OnLeave(GmCamState* s) override {
        W().mapUpdateTerrain(0);
        s->m_flags &= ~(GM_CAM_FLAG_NO_OBSTACLES | GM_CAM_FLAG_FREE_FLIGHT);
    }
    void OnMouse(GmCamState* s, uint32_t kind, const MathVec2& delta) override {
        s->m_previousAngle = s->m_targetAngle;
        CGmCamController::OnMouse(s, kind, delta);
        if (!(s->m_flags & GM_CAM_FLAG_LOOK_KEY))
            TellDirection(s);
    }
    void OnWheel(GmCamState* s, float steps) override {
        s->m_previousAngle = s->m_targetAngle;
        CGmCamController::OnWheel(s, steps);
        TellDirection(s);
    }
    float MoveSpeed() const { return m_moveSpeed; }

private:
    // At factor 1 a held key goes from 50 to 5000 in about 2.8 s, and release brings it back in
    // half that time. Start, top and rates all scale with the speed factor.
    static float Accelerate(float speed, bool held, float dt) {
        if (held)
            return std::min(speed + dt * 1750.0f * s_freeSpeed, 5000.0f * s_freeSpeed);
        return std::max(speed - dt * 3500.0f * s_freeSpeed, 50.0f * s_freeSpeed);
    }
    void Print(const GmCamState* s, float length) const {
        const MathVec3& l = s->m_look.current;
        const MathVec3& e = s->m_eye.current;
        // Subtracting half a turn gives -360 to 0 degrees, and the correction below moves negative
        // results into 0 to 360. A view along +x prints as 180.
        float yaw = (atan2f(l.y - e.y, l.x - e.x) - MATH_PI) * 57.295776f;
        if (yaw < 0.0f)
            yaw += 360.0f;
        float pitch = length > 0.0f ? asinf(Clamp((l.z - e.z) / length, -1, 1)) * 57.295776f : 0.0f;
        wchar_t line[256];
        StrPrintf(line, 256,
                  L"TargetPos: (%.0f, %.0f, %.0f)    CameraPos: (%.0f, %0.f, %0.f)    Angle: (%.0f, %.0f)    "
                  L"ViewDistance: (%.0f)    Fov: (%.0f)",
                  (double)l.x, (double)l.y, (double)l.z, (double)e.x, (double)e.y, (double)e.z, (double)yaw,
                  (double)pitch, (double)length, (double)(s->m_fov * 57.295776f));
        W().showLocalMessage(line);
    }
    MathVec3 m_position;
    float    m_moveSpeed = 50.0f, m_turnSpeed = 50.0f;
    bool     m_printed = false;
};

// Kinds 7 and 8: watch an agent or a map marker.
class CObserverBase : public CGmCamController {
public:
    CObserverBase(GmCamState* s, uint32_t agent, uint32_t marker) : m_agent(agent) {
        MathVec3 watched = {0, 0, 0};
        if (agent) {
            m_valid = Valid(agent);
            if (m_valid)
                watched = Raised(W().agentGetPosition(agent));
        } else {
            // The marker comes from the server: an unknown one keeps the last pose.
            MathVec2 point;
            m_valid = W().charGetMarker(marker, &point);
            if (m_valid)
                m_marker = watched = Raised(MathVec3{point.x, point.y, W().mapGetAltitude(point.x, point.y)});
            else
                LogMsg(2, "Camera: map marker %u is not known", marker);
        }
        // Starting from the current look point lets the view glide to the watched place; without a
        // pose yet it starts there directly.
        m_point.current = std::isfinite(s->m_look.current.x) ? s->m_look.current : watched;
        m_point.last = watched;
    }
    void OnLeave(GmCamState* s) override {
        s->m_flags &= ~(GM_CAM_FLAG_NO_OBSTACLES | GM_CAM_FLAG_ABOVE_GROUND);
        SetLimits(s, 25, 900);
    }

protected:
    static MathVec3 Raised(MathVec3 p) {
        p.z -= 100;
        return p;
    }
    // The maximum distance comes before the minimum here, the reverse of SetLimits. Limits and
    // flags are set in any case. Angles, curve and distance are set just when the previous
    // controller left the persistent flag on, so going from one observer to another keeps the view
    // the user chose.
    static void Start(GmCamState* s, float maxDistance, float minDistance, float pitchNear, float pitchFar,
                      float curveNear, float curveFar, float targetDistance) {
        s->m_maxDistance = maxDistance;
        s->m_minDistance = minDistance;
        s->m_flags |= GM_CAM_FLAG_NO_OBSTACLES | GM_CAM_FLAG_ABOVE_GROUND;
        if (!(s->m_flags & GM_CAM_FLAG_PERSISTENT))
            return;
        s->m_pitchNear = pitchNear;
        s->m_pitchFar = pitchFar;
        s->m_mode = 0;
        s->m_curveNear = curveNear;
        s->m_curveFar = curveFar;
        s->m_flags &= ~GM_CAM_FLAG_PERSISTENT;
        s->m_targetLift = 0;
        float yaw = GmCamViewYaw(*s);
        if (std::isfinite(yaw))
            s->m_targetAngle = yaw;
        s->m_targetDistance = targetDistance;
    }
    // The focus this step; false when there is nothing valid to watch.
    bool Focus(uint32_t agent, MathVec3* focus) const {
        // Validity and the smoothed point belong to the agent given at construction, so watching
        // another one needs a new controller.
        ASSERT(agent == m_agent && "agent == m_agent");
        if (!m_valid || (agent && !Valid(agent)))
            return false;
        *focus = agent ? W().agentGetPosition(agent) : m_marker;
        return true;
    }
    uint32_t   m_agent;
    bool       m_valid = false;
    MathVec3   m_marker = {0, 0, 0};
    GmCamPoint m_point;
};

class CObserver : public CObserverBase {
public:
    CObserver(GmCamState* s, uint32_t agent, uint32_t marker) : CObserverBase(s, agent, marker) {
        Start(s, 1400, 150, 0.2617994f, 0.6283185f, 150, 1400, 700);
    }
    bool Update(GmCamState* s, float dt, uint32_t agent) override {
        MathVec3 focus;
        if (!Focus(agent, &focus))
            return false;
        // The marker was already raised by 100 in the constructor; an agent's position comes back
        // unraised.
        MathVec3 target = agent ? Raised(focus) : focus;
        GmCamPointUpdate(&m_point, dt, (float)HUGE_VAL, 2.5f, target, false);
        GmCamSolve(s, dt, 6.0f, m_point.current, MathVec2{0, 1}, GmCamGetConfiguredFov());
        return true;
    }
};

class CActionObserver : public CObserverBase {
public:
    CActionObserver(GmCamState* s, uint32_t agent, uint32_t marker) : CObserverBase(s, agent, marker) {
        Start(s, 2250, 500, 0.3926991f, 0.7853982f, 500, 2250, 500);
    }
    bool Update(GmCamState* s, float dt, uint32_t agent) override {
        MathVec3 r;
        if (!Focus(agent, &r))
            return false;
        // The centre of the group around the watched place: agents of any team within 168 units on
        // the ground, or the place itself when there are none.
        MathVec3 c1 = Mean(r, 0.0f, 168.0f, 0, false, r);
        if (c1.x != r.x || c1.y != r.y || c1.z != r.z)
            c1.z -= 100;
        // When an agent is watched, the second mean covers agents of other teams 1000 to 2000
        // units from the group. For a marker there is no team to compare, so all teams count.
        uint32_t team = agent ? W().agentGetTeamToken(agent) : 0;
        MathVec3 c2 = Mean(c1, 1000.0f, 2000.0f, team, agent != 0, c1);
        float    gx = c2.x - c1.x, gy = c2.y - c1.y, ground = sqrtf(gx * gx + gy * gy);
        MathVec2 dir = {0, 0};
        float    ahead = 0;
        // Agents on opposite sides cancel out: one at +1500 and one at -1500 average to the
        // centre, and the view then does not look ahead.
        if (ground > 1000.0f) {
            // Rounding to multiples of 45 degrees keeps the direction steady while agents move
            // about; 50 degrees becomes 45.
            float a = roundf(atan2f(gy, gx) / (MATH_PI / 4)) * (MATH_PI / 4);
            dir = {cosf(a), sinf(a)};
            ahead = 600;
        }
        // Before the first pose there is no eye to turn from and no yaw to
        // turn: the solver starts from the facing, and the turn waits.
        const MathVec3& eye = s->m_eye.current;
        const bool      posed = std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(s->m_targetAngle);
        float wantedYaw = posed ? atan2f(c1.y + ahead * dir.y - eye.y, c1.x + ahead * dir.x - eye.x) : 0.0f;
        float px = m_point.current.x - c1.x, py = m_point.current.y - c1.y, pz = m_point.current.z - c1.z;
        // Within 2000 units of the group the camera wants to be close; farther away it backs off
        // to 2250 until the smoothed point has caught up.
        float wanted = px * px + py * py + pz * pz <= 2000.0f * 2000.0f ? 500.0f : 2250.0f;
        float e = posed && std::isfinite(wantedYaw) ? GmCamWrapPi(wantedYaw - s->m_targetAngle) : 0.0f;
        // The turn speed grows by 1 a second while the yaw is more than 11.25 degrees off and
        // shrinks otherwise, so turns start and end gently. The range is 0 to 2.
        m_turnSpeed = fabsf(e) > 0.19634955f ? std::min(m_turnSpeed + dt, 2.0f) : std::max(m_turnSpeed - dt, 0.0f);
        // Mouse input has priority: no automatic turn for 2 seconds, then a rise of 0.2 a second
        // to full strength at 7. After 4.5 seconds the factor is 0.5.
        float ramp = s->m_sinceMouse >= 7.0f ? 1.0f : std::max(s->m_sinceMouse - 2.0f, 0.0f) * 0.2f;
        s->m_targetAngle = GmCamWrapPi(s->m_targetAngle + std::min(dt * m_turnSpeed * ramp, 1.0f) * e);
        if (s->m_flags & GM_CAM_FLAG_PERSISTENT)
            s->m_persistentAngle = s->m_targetAngle;
        GmCamWrapYaw(s);
        s->m_mode = 1;
        float k = std::min(dt * ramp, 1.0f);
        s->m_targetPitch = Clamp(s->m_targetPitch + k * (GmCamPitchForDistance(*s, wanted) - s->m_targetPitch),
                                 -GM_CAM_MAX_PITCH, GM_CAM_MAX_PITCH);
        s->m_targetDistance =
            Clamp(s->m_targetDistance + k * (wanted - s->m_targetDistance), s->m_minDistance, s->m_maxDistance);
        if (s->m_flags & GM_CAM_FLAG_PERSISTENT) {
            s->m_persistentPitch = s->m_targetPitch;
            s->m_persistentDistance = s->m_targetDistance;
        }
        float lag2 = px * px + py * py + pz * pz;
        // 28224 is 168 squared, the radius of the group. The point's pull builds up while it is
        // farther away than that and fades once it is inside, instead of switching on and off.
        m_lag = lag2 > 28224.0f ? std::min(m_lag + dt, 2.0f) : std::max(m_lag - dt, 0.0f);
        // The speed grows with the square of the target distance: 300 at 500 units, 1200 at 1000,
        // and 1800 from about 1225 on, where the cap of 6 applies.
        float speed = std::min((s->m_targetDistance / 500.0f) * (s->m_targetDistance / 500.0f), 6.0f) * 300.0f;
        GmCamPointUpdate(&m_point, dt, speed, m_lag * 0.8f, c1, false);
        GmCamSolve(s, dt, 6.0f, m_point.current, MathVec2{0, 1}, GmCamGetConfiguredFov());
        return true;
    }

private:
    // The mean position of the agents at ground distance near..far from the
    // centre (of another team than the given one when teamed), or fallback.
    MathVec3 Mean(const MathVec3& centre, float nearDistance, float farDistance, uint32_t team, bool teamed,
                  const MathVec3& fallback) {
        // The array is kept between calls to reuse its memory, and the query appends to it. It
        // must be empty on entry, which the SetCount(0) below ensures for the next call; an early
        // return in between would break this.
        ASSERT(!m_agents.Count() && "!m_reusableAgentArray.Count()");
        const float rect[4] = {centre.x - farDistance, centre.y - farDistance, centre.x + farDistance,
                               centre.y + farDistance};
        W().agentQueryRect(rect, 136, &m_agents);
        MathVec3 sum = {0, 0, 0};
        uint32_t count = 0;
        for (uint32_t id : m_agents) {
            if (!Valid(id) || (teamed && W().agentGetTeamToken(id) == team))
                continue;
            MathVec3 p = W().agentGetPosition(id);
            // The query covers a square, so its corners reach beyond the far distance. This ground
            // distance cuts the result down to the ring, both bounds included.
            float    d = sqrtf((p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y));
            if (d < nearDistance || d > farDistance)
                continue;
            sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
            ++count;
        }
        m_agents.SetCount(0);
        return count ? MathVec3{sum.x / count, sum.y / count, sum.z / count} : fallback;
    }
    float            m_turnSpeed = 1.0f, m_lag = 1.0f;
    TArray<uint32_t> m_agents;
};

// Kind 9: frames the character with its partner in the framing missions.
class CFraming : public CGmCamController {
public:
    explicit CFraming(GmCamState* s) {
        StartFollowType(s);
        SetLimits(s, 25, 900);
    }
    bool Update(GmCamState* s, float dt, uint32_t agent) override {
        if (!Valid(agent))
            return false;
        MathVec3 p = W().agentGetPosition(agent);
        MathVec2 f = W().agentGetFacing(agent);
        float    lift = 0.92f * W().agentGetHeight(agent);
        MathVec3 q = {p.x, p.y, p.z - lift};
        MathVec2 camera = W().charGetCameraDirection();
        bool     newestWalk = s->m_sinceMouse > s->m_sinceWalk && s->m_sinceWalk < s->m_sinceClick;
        bool     aligned = fabsf(GmCamWrapPi(s->m_targetAngle - atan2f(camera.y, camera.x))) <= MATH_DEGREE;
        m_behind = newestWalk ? (m_behind || aligned) : aligned;
        uint32_t partner = Partner();
        if (partner) {
            SetLimits(s, 600, 800);
            MathVec3 o = W().agentGetPosition(partner);
            // The midpoint of the two characters, each raised by the same lift. q already contains
            // it, so it is subtracted once more for the partner: with both at z 0 and lift 73.6
            // the result is -73.6.
            MathVec3 look = {(q.x + o.x) / 2, (q.y + o.y) / 2, (q.z + o.z - lift) / 2};
            // Turns the line from character to partner by about -11.5 degrees, so the camera looks
            // slightly across it instead of straight along it.
            const float turn = -0.2007129f;
            float vx = o.x - q.x, vy = o.y - q.y;
            MathVec2 v = {vx * cosf(turn) - vy * sinf(turn), vx * sinf(turn) + vy * cosf(turn)};
            if (newestWalk && s->m_sinceMouse >= 0.25f && s->m_sinceReset >= 0.25f)
                GmCamFace(s, v.x, v.y);
            GmCamSolve(s, dt, 6.0f, look, v, GmCamGetConfiguredFov());
            return true;
        }
        if (newestWalk && m_behind)
            W().charSetCameraDirection(f.x, f.y);
        SetLimits(s, 25, 900);
        GmCamSolve(s, dt, 6.0f, q, f, GmCamGetConfiguredFov());
        return true;
    }
    void OnMouse(GmCamState* s, uint32_t kind, const MathVec2& delta) override {
        KeepMode(s);
        CGmCamController::OnMouse(s, kind, delta);
    }
    void OnWheel(GmCamState* s, float steps) override {
        KeepMode(s);
        CGmCamController::OnWheel(s, steps);
    }

private:
    // Takes the first agent of the first enumeration without a team, else the first one the second
    // mask passes, else 0. It runs each frame, so a partner that appears or leaves switches the
    // framing without a new controller.
    static uint32_t Partner() {
        TArray<uint32_t> ids;
        W().agentEnum(128, &ids);
        for (uint32_t id : ids) {
            if (W().agentGetTeamToken(id) == TEAM_NONE)
                return id;
        }
        // The enumeration appends, so without this the rejected agents would still be at the front
        // and ids[0] would be one of them.
        ids.SetCount(0);
        W().agentEnum(8, &ids);
        return ids.Count() ? ids[0] : 0;
    }
    bool m_behind = true;
};

}  // namespace

void CGmCamController::OnMouse(GmCamState* s, uint32_t kind, const MathVec2& delta) {
    float speed = GmCamGetRotationSpeed();
    // Rotation wins when both bits are set; zoom is then ignored.
    if (kind & GM_CAM_INPUT_ROTATE) {
        if (delta.x != 0.0f)
            GmCamTurn(s, delta.x * MOUSE_FACTOR * speed, true);
        if (delta.y != 0.0f)
            GmCamTilt(s, delta.y * MOUSE_FACTOR * speed, true);
    } else if ((kind & GM_CAM_INPUT_ZOOM) && delta.y != 0.0f) {
        // A positive delta is slowed at short range: full speed from 400 units up, half at 212.5,
        // and no less than a fifth, reached at 100. A negative delta runs at full speed.
        float f = delta.y > 0.0f ? Clamp((s->m_targetDistance - 25.0f) / 375.0f, 0.2f, 1.0f) : 1.0f;
        GmCamZoom(s, -delta.y * 750.0f * f, true);
        s->m_sinceZoom = 0;
    }
}

void CGmCamController::OnWheel(GmCamState* s, float steps) {
    if (steps == 0.0f)
        return;
    // Positive steps bring the camera closer: three steps from 400 give 118.75. The clamp uses the
    // limits the active controller last set.
    s->m_targetDistance = Clamp(s->m_targetDistance - steps * WHEEL_STEP, s->m_minDistance, s->m_maxDistance);
    if (s->m_flags & GM_CAM_FLAG_PERSISTENT)
        s->m_persistentDistance = s->m_targetDistance;
    // The current distance jumps along with the target, so a wheel step is not smoothed.
    s->m_distance = s->m_targetDistance;
    s->m_sinceZoom = 0;
}

// The constructors write to the shared state, so the old controller's OnLeave must run before this
// call; run afterwards it would reset the limits and flags just set. The result comes from new and
// is null for an unknown kind.
CGmCamController* GmCamCreateController(uint32_t kind, GmCamState* state, uint32_t agent, uint32_t marker,
                                        uint32_t lookAt) {
    switch (kind) {
    case GM_CAM_FOLLOW:
        return new CFollow(state, lookAt);
    case GM_CAM_CINEMATIC:
        return new CCinematic();
    case GM_CAM_DEATH:
        return new CDeath(state, agent);
    case GM_CAM_FREE:
        return new CFree(state);
    case GM_CAM_STICK_MOVE:
        return new CStick(state, lookAt);
    case GM_CAM_KEYBOARD_MOVE:
        return new CKeyMove(state);
    case GM_CAM_MOUSE_WALK:
        return new CMouseWalk(state);
    case GM_CAM_OBSERVER:
        return new CObserver(state, agent, marker);
    case GM_CAM_ACTION_OBSERVER:
        return new CActionObserver(state, agent, marker);
    case GM_CAM_EFFECT_FRAMING:
        return new CFraming(state);
    default:
        ASSERT_NO_CASE(kind);
        return nullptr;
    }
}

// Leaves first person and forgets counted steps. Free camera keys and speed factor are not
// touched.
void GmCamControllersReset() {
    s_latch = false;
    s_wheelCounter = 0.0f;
}

bool GmCamFreeKeyDown(uint32_t key) {
    static const struct {
        uint32_t key, bit, other;
    } keys[] = {{87, 0x1, 0x2},   {83, 0x2, 0x1},     {65, 0x4, 0x8},     {68, 0x8, 0x4},
                {27, 0x10, 0x20}, {26, 0x20, 0x10},   {0, 0x40, 0},       {81, 0x80, 0x100},
                {69, 0x100, 0x80}, {50, 0x200, 0x400}, {90, 0x400, 0x200}};
    // The two speed keys undo each other, since one multiplies by the value the other divides by.
    // Each press counts again and the factor has no bounds.
    if (key == 7) {
        s_freeSpeed *= 0.75f;
        return true;
    }
    if (key == 8) {
        s_freeSpeed /= 0.75f;
        return true;
    }
    for (const auto& row : keys) {
        if (row.key == key) {
            // Pressing a key cancels its opposite, so the last one pressed wins. When it is
            // released, the first key does not take effect again, even if still held, until it is
            // reported down anew.
            s_freeKeys = (s_freeKeys | row.bit) & ~row.other;
            return true;
        }
    }
    return false;
}

bool GmCamFreeKeyUp(uint32_t key) {
    static const struct {
        uint32_t key, bit;
    } keys[] = {{87, 0x1},  {83, 0x2},  {65, 0x4},   {68, 0x8},   {27, 0x10},  {26, 0x20},
                {0, 0x40},  {81, 0x80}, {69, 0x100}, {50, 0x200}, {90, 0x400}};
    for (const auto& row : keys) {
        if (row.key == key) {
            s_freeKeys &= ~row.bit;
            return true;
        }
    }
    // The speed keys act on press alone, but their release is reported as handled too, to match
    // GmCamFreeKeyDown.
    return key == 7 || key == 8;
}
