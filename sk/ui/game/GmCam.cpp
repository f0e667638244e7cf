// The camera: mode requests and their priority, the controller's lifetime,
// the frame step with shakes and the own-character fade, the pose, and the
// solver shared by the controllers (look point, yaw, pitch, distance, ground
// and obstacle clearance, smoothing).
#include "sk/ui/game/GmCamPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/frame/Frame.h"

#include <algorithm>
#include <cstring>

namespace {

// --- The neutral world: no agents, flat ground at 0, no map --------------------------------

uint32_t s_neutralSeed = 0x2545F491;

// Serves until GmCamSetWorld supplies another table, and again when it is given null, so callers
// use s_world without testing it. The entries are positional and must stay in the member order of
// GmCamWorld.
const GmCamWorld s_neutralWorld = {
    [](uint32_t) { return false; },
    [](uint32_t) { return MathVec3{0, 0, 0}; },
    [](uint32_t) { return MathVec2{1, 0}; },
    [](uint32_t) { return 0.0f; },
    [](uint32_t) { return 0u; },
    [](uint32_t) { return 0u; },
    [] { return 0u; },
    [](uint32_t, uint8_t) {},
    [](uint32_t, TArray<uint32_t>*) {},
    [](const float*, uint32_t, TArray<uint32_t>*) {},
    [](float rect[4]) {
        // The false return makes GmCamClearTerrain hand its point back unchanged.
        rect[0] = rect[1] = rect[2] = rect[3] = 0;
        return false;
    },
    [](float, float) { return 0.0f; },
    [](float, float) { return 0.0f; },
    [](const MathVec3&, const MathVec3&, uint32_t, float*) { return false; },
    [](const MathVec2& start, const MathVec2& end, TArray<MathVec3>* points) {
        // Two points are the fewest GmCamTensionPitch works with; fewer make it return the pitch
        // it was given.
        points->Add(MathVec3{start.x, start.y, 0});
        points->Add(MathVec3{end.x, end.y, 0});
    },
    [](uint32_t) {},
    [](float, float) {},
    [] { return MathVec2{1, 0}; },
    [](uint32_t) { return false; },
    [](uint32_t) {},
    [](uint32_t, MathVec2*) { return false; },
    [] { return 877u; },
    [](uint32_t) { return false; },
    [](float, MathVec3*, MathVec3*, float*, uint32_t*) { return false; },
    [](const wchar_t*) {},
    [] {
        // A linear congruential step that relies on 32-bit wraparound. The upper 24 bits divided
        // by 2^24 fit a float exactly, so the result is at least 0 and stays below 1.
        s_neutralSeed = s_neutralSeed * 1664525u + 1013904223u;
        return (float)(s_neutralSeed >> 8) / 16777216.0f;
    },
};
const GmCamWorld* s_world = &s_neutralWorld;

// --- Process state: the camera record and the request table (zero at start) ---------------

struct GmCamera {
    // GmCamSetAgent clears the marker and GmCamSetMarker clears the agent, so at most one of the
    // two ids is set.
    uint32_t            m_agentId;
    GmCamState          m_state;
    // Owned here: SelectController creates it and DropController deletes it. Null after
    // GmCamReset, and for the observer kinds while there is neither agent nor marker.
    CGmCamController*   m_controller;
    MathVec2            m_rotateRate;
    uint32_t            m_fadedAgent;
    uint8_t             m_fadeAlpha;
    uint32_t            m_lookAtAgent;
    // The last pose whose eye and look point differed in x or y; PoseGet returns it when the
    // current one gives no horizontal direction.
    MathVec3            m_lastEye, m_lastLook;
    uint32_t            m_markerId;
    uint32_t            m_reverse;
    // The time left covers both plain jitter and the shake curve. It is clamped to exactly 0 at
    // the end, which is what the tests for a running effect compare with.
    float               m_jitterLeft, m_jitterAmplitude;
    // Holds the shake's period but serves as a flag: non-zero makes PoseGet use the curve instead
    // of random jitter.
    float               m_shakeRunning;
    // The kind the requests ask for. The controller in place can be of another kind, since
    // SelectController falls back to follow when there is no valid agent.
    uint32_t            m_kind;
    float               m_shakeAmplitude, m_shakePeriod, m_shakePhase;
    MathVec3            m_shakePoints[3];
    TArray<GmCamEffect> m_heldEffects;   // in the order they arrived
};
GmCamera s_cam;
uint32_t s_mode[GM_CAM_MODES];
float    s_fov = 75.0f * MATH_PI / 180.0f;
float    s_rotationSpeed = 1.0f;
// The cinematic controller asks for its request to be cleared; the camera
// does it once the controller's step has returned.
bool     s_cinematicDone;

constexpr uint32_t SKILL_CLOSE_VIEW = 2504;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

MathVec3 Sub(const MathVec3& a, const MathVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
MathVec3 Add(const MathVec3& a, const MathVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
MathVec3 Scale(const MathVec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float    Dot(const MathVec3& a, const MathVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The table order is the priority and the first mode with a request wins. With both cinematic and
// keyboard move requested the result is cinematic; clearing that request brings keyboard move
// back.
uint32_t ChooseKind() {
    static const struct {
        uint32_t mode, kind;
    } order[] = {
        {GM_CAM_MODE_FREE, GM_CAM_FREE},
        {GM_CAM_MODE_ACTION_OBSERVER, GM_CAM_ACTION_OBSERVER},
        {GM_CAM_MODE_OBSERVER, GM_CAM_OBSERVER},
        {GM_CAM_MODE_CINEMATIC, GM_CAM_CINEMATIC},
        {GM_CAM_MODE_DEATH, GM_CAM_DEATH},
        {GM_CAM_MODE_EFFECT_FRAMING, GM_CAM_EFFECT_FRAMING},
        {GM_CAM_MODE_MOUSE_WALK, GM_CAM_MOUSE_WALK},
        {GM_CAM_MODE_STICK_MOVE, GM_CAM_STICK_MOVE},
        {GM_CAM_MODE_KEYBOARD_MOVE, GM_CAM_KEYBOARD_MOVE},
    };
    for (const auto& row : order) {
        if (s_mode[row.mode])
            return row.kind;
    }
    return GM_CAM_FOLLOW;
}

bool IsFollowType(uint32_t kind) {
    return kind == GM_CAM_FOLLOW || kind == GM_CAM_STICK_MOVE || kind == GM_CAM_KEYBOARD_MOVE ||
           kind == GM_CAM_MOUSE_WALK;
}

// OnLeave runs before the delete, while the controller can still work on the shared state.
void DropController() {
    if (!s_cam.m_controller)
        return;
    s_cam.m_controller->OnLeave(&s_cam.m_state);
    delete s_cam.m_controller;
    s_cam.m_controller = nullptr;
}

// Builds a new controller even when the kind has not changed, so a caller that wants the running
// one kept must test first, as GmCamSetModeRequest does.
void SelectController() {
    DropController();
    uint32_t kind = s_cam.m_kind;
    if (kind == GM_CAM_FREE) {
        s_cam.m_controller = GmCamCreateController(kind, &s_cam.m_state, 0, 0, 0);
        return;
    }
    // With neither agent nor marker the controller stays null, and GmCamUpdate returns false until
    // one is set.
    if (kind == GM_CAM_OBSERVER || kind == GM_CAM_ACTION_OBSERVER) {
        if (s_cam.m_agentId || s_cam.m_markerId)
            s_cam.m_controller =
                GmCamCreateController(kind, &s_cam.m_state, s_cam.m_agentId, s_cam.m_markerId, 0);
        return;
    }
    // The remaining kinds need a valid agent. Without one a follow controller for agent 0 stands
    // in, while m_kind keeps the requested kind and the held effects are not replayed.
    if (!s_cam.m_agentId || !s_world->agentIsValid(s_cam.m_agentId)) {
        s_cam.m_controller = GmCamCreateController(GM_CAM_FOLLOW, &s_cam.m_state, 0, 0, s_cam.m_lookAtAgent);
        return;
    }
    s_cam.m_controller =
        GmCamCreateController(kind, &s_cam.m_state, s_cam.m_agentId, s_cam.m_markerId, s_cam.m_lookAtAgent);
    // A new follow-type controller has seen none of the effects added before it, so they are
    // replayed in the order they arrived.
    if (IsFollowType(kind)) {
        for (const GmCamEffect& effect : s_cam.m_heldEffects)
            s_cam.m_controller->OnEffectAdded(effect.skillId);
    }
}

// The skill ids count only in missions 686 to 688; elsewhere the same skills request no framing.
bool IsFramingEffect(uint32_t skill) {
    bool framing = (skill >= 2310 && skill <= 2327) || (skill >= 2401 && skill <= 2408) || skill == 2410;
    uint32_t mission = s_world->missionGetMission();
    return framing && mission >= 686 && mission <= 688;
}

bool HoldsEffect(uint32_t skill) {
    for (const GmCamEffect& effect : s_cam.m_heldEffects) {
        if (effect.skillId == skill)
            return true;
    }
    return false;
}

// Each axis is drawn separately and centred on 0: with random values from 0 to 1, an amplitude of
// 10 gives offsets between -5 and 5.
MathVec3 RandomOffset(float amplitude) {
    return {(s_world->random() - 0.5f) * amplitude, (s_world->random() - 0.5f) * amplitude,
            (s_world->random() - 0.5f) * amplitude};
}

void AdvanceShakePoint() {
    s_cam.m_shakePoints[0] = s_cam.m_shakePoints[1];
    s_cam.m_shakePoints[1] = s_cam.m_shakePoints[2];
    s_cam.m_shakePoints[2] = RandomOffset(s_cam.m_shakeAmplitude);
}

// The curve is cleared on the call after the one that brought the time to 0. PoseGet adds no
// offset in between, because it tests the time left as well.
void ShakeClock(float dt) {
    bool jitterAtEntry = s_cam.m_jitterLeft != 0.0f;
    if (s_cam.m_jitterLeft != 0.0f)
        s_cam.m_jitterLeft = std::max(s_cam.m_jitterLeft - dt, 0.0f);
    if (s_cam.m_shakeRunning == 0.0f)
        return;
    if (!jitterAtEntry) {
        s_cam.m_shakeAmplitude = s_cam.m_shakePeriod = s_cam.m_shakePhase = 0.0f;
        memset(s_cam.m_shakePoints, 0, sizeof(s_cam.m_shakePoints));
        s_cam.m_shakeRunning = 0.0f;
        return;
    }
    // A period of 0 would divide by zero, so the phase then stands still.
    if (s_cam.m_shakePeriod > 0.0f)
        s_cam.m_shakePhase += dt / s_cam.m_shakePeriod;
    // A long step may cross several periods, and the remainder carries over: period 0.1 and dt
    // 0.25 from phase 0 give 2.5, so two points advance and the phase ends at 0.5.
    while (s_cam.m_shakePhase >= 1.0f) {
        AdvanceShakePoint();
        s_cam.m_shakePhase -= 1.0f;
    }
}

// The point at phase t of the curve from the second point (t 0) to the
// third (t 1), the first shaping the start.
MathVec3 ShakeCurve(float t) {
    // A cubic Hermite curve. When the points advance, the old third point becomes the second, so
    // the end of one period and the start of the next meet without a jump in position.
    const MathVec3* p = s_cam.m_shakePoints;
    MathVec3        tangent0 = Scale(Sub(p[2], p[0]), 0.5f);
    MathVec3        tangent1 = Sub(p[2], p[1]);
    float           t2 = t * t, t3 = t2 * t;
    float           h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    return Add(Add(Scale(p[1], h00), Scale(tangent0, h10)), Add(Scale(p[2], h01), Scale(tangent1, h11)));
}

void PoseGet(bool allowReverse, MathVec3* eye, MathVec3* look, float* fov) {
    const GmCamState& state = s_cam.m_state;
    MathVec3 e = (allowReverse && s_cam.m_reverse) ? state.m_reverseEye.current : state.m_eye.current;
    MathVec3 l = state.m_look.current;
    *fov = state.m_fov;
    ASSERT(*fov != 0.0f && "*fov != 0.0f");
    if (s_cam.m_jitterLeft != 0.0f) {
        // Plain jitter draws a new offset on each call, so two reads within one frame differ; the
        // shake curve gives the same offset until its clock moves. Adding it to both eye and look
        // point shifts the view without turning it.
        MathVec3 offset = s_cam.m_shakeRunning == 0.0f ? RandomOffset(s_cam.m_jitterAmplitude)
                                                       : ShakeCurve(s_cam.m_shakePhase);
        e = Add(e, offset);
        l = Add(l, offset);
    }
    // An eye straight above or below the look point has no yaw, so the last usable pose is
    // returned instead. After GmCamReset both points hold the same unset value, which leads here
    // to the starting pose stored there.
    if (e.x != l.x || e.y != l.y) {
        s_cam.m_lastEye = e;
        s_cam.m_lastLook = l;
    }
    *eye = s_cam.m_lastEye;
    *look = s_cam.m_lastLook;
}

void SetFade(uint32_t agent, uint8_t alpha) {
    if (agent == s_cam.m_fadedAgent && alpha == s_cam.m_fadeAlpha)
        return;
    // The agent faded before becomes opaque again ahead of the switch to another. It may have been
    // removed meanwhile, hence the validity test.
    if (s_cam.m_fadedAgent && s_cam.m_fadedAgent != agent && s_world->agentIsValid(s_cam.m_fadedAgent)) {
        s_world->agentSetAlpha(s_cam.m_fadedAgent, 255);
        s_world->charSetCameraInside(0);
    }
    if (agent && s_world->agentIsValid(agent)) {
        s_world->agentSetAlpha(agent, alpha);
        // The camera counts as inside the character only when it is wholly transparent.
        s_world->charSetCameraInside(alpha == 0 ? 1 : 0);
    }
    s_cam.m_fadedAgent = agent;
    s_cam.m_fadeAlpha = alpha;
}

void OwnCharacterFade(const MathVec3& eye, const MathVec3& look) {
    // While this effect is held the fade stays as it was last set.
    if (HoldsEffect(SKILL_CLOSE_VIEW))
        return;
    MathVec3 d = Sub(look, eye);
    float    d2 = Dot(d, d);
    // Comparing squares avoids a root. From 65 units on, agent 0 is passed, which makes SetFade
    // restore the agent it had faded.
    if (d2 >= 65.0f * 65.0f) {
        SetFade(0, 255);
        return;
    }
    uint8_t alpha = 0;
    // Alpha rises linearly between 55 and 65 units: at 60 it is 5 / 10 * 255 = 127.5, rounded to
    // 128. At 55 or nearer it stays 0.
    if (d2 > 55.0f * 55.0f)
        alpha = (uint8_t)std::min(lroundf((sqrtf(d2) - 55.0f) / 10.0f * 255.0f), 255L);
    SetFade(s_world->viewAgent(), alpha);
}

// Blends along the shorter way round. For a = 3.0, b = -3.0 and w = 0.5 the gap is 6, so b becomes
// 3.283 and the result is about 3.142. The result may lie slightly outside -pi to pi.
float AngleLerp(float a, float b, float w) {
    auto bring = [](float v) {
        // Large angles are reduced by fmodf first, so the loops in GmCamWrapPi have little left to
        // do.
        if (v > 3 * MATH_PI || v < -3 * MATH_PI)
            v = fmodf(v, 2 * MATH_PI);
        return GmCamWrapPi(v);
    };
    a = bring(a);
    b = bring(b);
    if (fabsf(a - b) > MATH_PI) {
        if (a < b)
            a += 2 * MATH_PI;
        else
            b += 2 * MATH_PI;
    }
    return a + w * (b - a);
}

// Height grows towards negative z here, so a positive pitch puts the eye above the look point. A
// side of 1 places it behind the look point along the yaw, -1 in front at the same height:
// distance 400 with yaw and pitch 0 gives x - 400 or x + 400.
MathVec3 EyeAt(const MathVec3& look, float distance, float yaw, float pitch, float side) {
    return {look.x - distance * side * cosf(pitch) * cosf(yaw), look.y - distance * side * cosf(pitch) * sinf(yaw),
            look.z - distance * sinf(pitch)};
}

}  // namespace

// --- World --------------------------------------------------------------------------------------

void GmCamSetWorld(const GmCamWorld* world) {
    // The table is kept by pointer, not copied, so it must outlive its use; null returns to the
    // neutral world.
    s_world = world ? world : &s_neutralWorld;
}

const GmCamWorld& GmCamGetWorld() {
    return *s_world;
}

GmCamState* GmCamGetStateForTest() {
    return &s_cam.m_state;
}

float GmCamGetConfiguredFov() {
    return s_fov;
}

float GmCamGetRotationSpeed() {
    return s_rotationSpeed;
}

// --- Requests and the controller ---------------------------------------------------------------

void GmCamSetModeRequest(uint32_t mode, uint32_t value) {
    ASSERT(mode < GM_CAM_MODES && "mode < arrsize(s_mode)");
    s_mode[mode] = value;
    uint32_t kind = ChooseKind();
    // A request that does not change the winning kind is just recorded, so the running controller
    // keeps its progress.
    if (kind == s_cam.m_kind)
        return;
    s_cam.m_kind = kind;
    SelectController();
}

uint32_t GmCamGetModeRequest(uint32_t mode) {
    ASSERT(mode < GM_CAM_MODES && "mode < arrsize(s_mode)");
    return s_mode[mode];
}

uint32_t GmCamGetControllerKind() {
    return s_cam.m_kind;
}

// The controller is rebuilt even if the agent is the one already followed.
void GmCamSetAgent(uint32_t agent) {
    s_cam.m_agentId = agent;
    s_cam.m_markerId = 0;
    SelectController();
}

void GmCamSetMarker(uint32_t marker) {
    s_cam.m_agentId = 0;
    s_cam.m_markerId = marker;
    SelectController();
}

void GmCamAgentRemoved(uint32_t agent) {
    if (agent != s_cam.m_agentId)
        return;
    s_cam.m_agentId = 0;
    // A cinematic keeps its running controller when its agent goes; the other kinds get a new one
    // chosen for having no agent.
    if (s_cam.m_kind != GM_CAM_CINEMATIC)
        SelectController();
}

// Works as a toggle: naming the current look-at agent again clears it, as do 0 and the followed
// agent. Two calls with 7 set it and then clear it.
void GmCamSetLookAtAgent(uint32_t agent) {
    if (agent && agent != s_cam.m_agentId && agent != s_cam.m_lookAtAgent)
        s_cam.m_lookAtAgent = agent;
    else
        s_cam.m_lookAtAgent = 0;
    SelectController();
}

void GmCamEffectAdded(const GmCamEffect& effect) {
    // The request comes first because it may replace the controller; the call further down then
    // tells the one now in place about the effect.
    if (IsFramingEffect(effect.skillId))
        GmCamSetModeRequest(GM_CAM_MODE_EFFECT_FRAMING, 1);
    s_cam.m_heldEffects.Add(effect);
    if (s_cam.m_controller)
        s_cam.m_controller->OnEffectAdded(effect.skillId);
}

void GmCamEffectRemoved(uint32_t instanceId) {
    TArray<GmCamEffect>& held = s_cam.m_heldEffects;
    for (uint32_t i = 0; i < held.Count(); ++i) {
        if (held[i].instanceId != instanceId)
            continue;
        uint32_t skill = held[i].skillId;
        // The current controller hears of the removal before the request below can replace it.
        if (s_cam.m_controller)
            s_cam.m_controller->OnEffectRemoved(skill);
        // Shifting the rest down, rather than moving the last into the gap, keeps the arrival
        // order that SelectController replays.
        for (uint32_t j = i + 1; j < held.Count(); ++j)
            held[j - 1] = held[j];
        held.SetCount(held.Count() - 1);
        // Cleared after the list has shrunk, so a follow controller built by this call is not told
        // of the removed effect.
        if (IsFramingEffect(skill))
            GmCamSetModeRequest(GM_CAM_MODE_EFFECT_FRAMING, 0);
        return;
    }
}

// Only sets a flag, because changing the request at once could delete the controller whose Update
// is still running.
void GmCamControllerFinishedCinematic() {
    s_cinematicDone = true;
}

// --- Frame step and pose -------------------------------------------------------------------------

bool GmCamUpdate(float dt, MathVec3* eye, MathVec3* look, float* fov) {
    // Runs before the controller test, so jitter and shake run out even while there is no
    // controller.
    ShakeClock(dt);
    if (!s_cam.m_controller)
        return false;
    // A held rate is turned into mouse movement in proportion to the time passed: rate 0.5 with dt
    // 0.02 gives 0.5 * 0.02 * 1600 = 16 units. It also restarts the mouse timer, as real movement
    // does.
    if (s_cam.m_rotateRate.x != 0.0f || s_cam.m_rotateRate.y != 0.0f) {
        s_cam.m_controller->OnMouse(&s_cam.m_state, GM_CAM_INPUT_ROTATE,
                                    MathVec2{s_cam.m_rotateRate.x * dt * 1600, s_cam.m_rotateRate.y * dt * 1600});
        s_cam.m_state.m_sinceMouse = 0;
    }
    s_cinematicDone = false;
    bool posed = s_cam.m_controller->Update(&s_cam.m_state, dt, s_cam.m_agentId);
    if (s_cinematicDone) {
        s_cinematicDone = false;
        GmCamSetModeRequest(GM_CAM_MODE_CINEMATIC, 0);
    }
    // A controller that gives no pose leaves the three outputs unwritten, so the caller must test
    // the result before using them.
    if (!posed)
        return false;
    PoseGet(true, eye, look, fov);
    // Works on the pose as shown, with reverse view and shake included, so the fade follows the
    // eye the player sees through.
    OwnCharacterFade(*eye, *look);
    return true;
}

void GmCamGetPose(MathVec3* eye, MathVec3* look, float* fov) {
    ASSERT(eye && "position");
    ASSERT(look && "target");
    ASSERT(fov && "fov");
    PoseGet(true, eye, look, fov);
}

void GmCamGetViewVector(MathVec3* vector, uint32_t reversed) {
    MathVec3 eye, look;
    float    fov;
    // The flag only permits the reverse eye; it is used when GmCamSetReverse has turned it on as
    // well.
    PoseGet(reversed != 0, &eye, &look, &fov);
    *vector = Sub(look, eye);
}

void GmCamPoseForPoint(const MathVec2& point, float yaw, MathVec3* eye, MathVec3* look) {
    // A fixed view with no smoothing or obstacle test: the look point is 80 above the terrain,
    // since smaller z is higher, and the eye is 400 away.
    const float pitch = 0.224f, distance = 400.0f;
    *look = {point.x, point.y, s_world->mapGetTerrainAltitude(point.x, point.y) - 80.0f};
    *eye = {look->x - distance * cosf(pitch) * cosf(yaw), look->y - distance * cosf(pitch) * sinf(yaw),
            look->z - distance * sinf(pitch)};
}

// --- Input and settings --------------------------------------------------------------------------

void GmCamSetRotateRate(float yawRate, float pitchRate) {
    // Inversion is applied as the rate is stored, so a later change of the setting reaches a held
    // rate with the next call here.
    s_cam.m_rotateRate = {yawRate, (s_cam.m_state.m_flags & GM_CAM_FLAG_INVERT) ? -pitchRate : pitchRate};
}

void GmCamMouseRotate(uint32_t inputKind, float dx, float dy) {
    if (s_cam.m_controller)
        s_cam.m_controller->OnMouse(&s_cam.m_state, inputKind,
                                    MathVec2{dx, (s_cam.m_state.m_flags & GM_CAM_FLAG_INVERT) ? -dy : dy});
    s_cam.m_state.m_sinceMouse = 0;
}

void GmCamMouseWheel(float steps) {
    if (s_cam.m_controller)
        s_cam.m_controller->OnWheel(&s_cam.m_state, steps);
    s_cam.m_state.m_sinceMouse = 0;
}

static void SetFlag(uint32_t bit, uint32_t on) {
    if (on)
        s_cam.m_state.m_flags |= bit;
    else
        s_cam.m_state.m_flags &= ~bit;
}

void GmCamSetInvertMouse(uint32_t flag) {
    SetFlag(GM_CAM_FLAG_INVERT, flag);
}

void GmCamSetLookKey(uint32_t flag) {
    SetFlag(GM_CAM_FLAG_LOOK_KEY, flag);
}

bool GmCamIsLookKey() {
    return (s_cam.m_state.m_flags & GM_CAM_FLAG_LOOK_KEY) != 0;
}

void GmCamSetReverse(uint32_t flag) {
    // Reverse view cannot be turned on while the free camera is requested; turning it off is
    // accepted at any time.
    if (flag && s_mode[GM_CAM_MODE_FREE])
        return;
    s_cam.m_reverse = flag;
}

void GmCamClearWalkTimer() {
    s_cam.m_state.m_sinceWalk = 0;
}

void GmCamClearClickTimer() {
    s_cam.m_state.m_sinceClick = 0;
}

void GmCamClearActionTimer() {
    s_cam.m_state.m_sinceAction = 0;
}

void GmCamRegisterKeys(uint32_t viewFrame) {
    for (uint32_t key : {87u, 65u, 83u, 68u, 81u, 69u, 50u, 90u, 27u, 26u, 0u, 7u, 8u})
        FrameRegisterKey(viewFrame, key, 4);
}

// The field of view comes from the preferences; a value that is not a
// positive angle keeps the one in use.
void GmCamSetFov(float degrees) {
    // Written as a negated range so that NaN is refused too. An accepted 75 degrees is stored as
    // about 1.309 radians.
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        LogMsg(2, "Camera: field of view %f refused", (double)degrees);
        return;
    }
    s_fov = degrees * MATH_PI / 180.0f;
}

void GmCamSetRotationSpeed(float factor) {
    // The lower bound keeps the factor above zero: 0 or a negative value becomes 0.001.
    s_rotationSpeed = std::max(factor, 0.001f);
}

// Leaves a running shake's curve in place: the new duration then applies to that curve, and the
// amplitude set here is not used while it runs.
void GmCamJitter(float amplitude, float duration) {
    s_cam.m_jitterAmplitude = amplitude;
    s_cam.m_jitterLeft = duration;
}

void GmCamShake(float amplitude, float period, float duration) {
    s_cam.m_shakeAmplitude = amplitude;
    s_cam.m_shakePeriod = period;
    s_cam.m_shakePhase = 0;
    // Three advances replace all three points, so nothing of an earlier shake remains. The
    // amplitude must be set before this, as the new points are drawn from it.
    for (int i = 0; i < 3; ++i)
        AdvanceShakePoint();
    s_cam.m_jitterAmplitude = 0;
    s_cam.m_jitterLeft = duration;
    // With a period of 0 this leaves the curve off, and the zero jitter amplitude above then gives
    // no movement.
    s_cam.m_shakeRunning = period;
}

void GmCamReset() {
    memset(s_mode, 0, sizeof(s_mode));
    // OnLeave receives the camera state, so it must run before the fields are reset or its changes
    // could outlast the reset. No new controller is made here; the next agent, marker or change of
    // kind does that.
    DropController();
    s_cam.m_agentId = 0;
    s_cam.m_heldEffects.SetCount(0);
    GmCamState& state = s_cam.m_state;
    state.m_flags &= ~GM_CAM_FLAG_LOOK_KEY;
    // Unset angles make GmCamSolve start at the target at once instead of turning towards it from
    // an old value.
    state.m_angle = state.m_persistentAngle = GM_CAM_UNSET;
    // With unset points the first target counts as a jump in GmCamPointUpdate, so the camera
    // appears in place rather than gliding there.
    for (GmCamPoint* point : {&state.m_eye, &state.m_reverseEye, &state.m_look})
        point->current = point->last = {GM_CAM_UNSET, GM_CAM_UNSET, GM_CAM_UNSET};
    state.m_tension = 6.0f;
    state.m_sinceReset = 0;
    state.m_targetLift = 0;
    // A distance the player already has survives the reset; the standard one fills in for zero or
    // a value that is not a number.
    if (!(state.m_persistentDistance > 0.0f))
        state.m_persistentDistance = GM_CAM_STANDARD_DISTANCE;
    // All three being zero is taken to mean that the pitch curve has not been filled in yet;
    // otherwise it is kept.
    if (state.m_pitchNear == 0.0f && state.m_pitchFar == 0.0f && state.m_curveFar == 0.0f) {
        state.m_pitchNear = GM_CAM_STANDARD_PITCH_NEAR;
        state.m_pitchFar = GM_CAM_STANDARD_PITCH_FAR;
        state.m_curveNear = GM_CAM_STANDARD_CURVE_NEAR;
        state.m_curveFar = GM_CAM_STANDARD_CURVE_FAR;
    }
    state.m_fov = state.m_targetFov = s_fov;
    s_cam.m_rotateRate = {0, 0};
    // The two points differ in x and y, so PoseGet has a direction to return before the first real
    // pose.
    s_cam.m_lastEye = {1, 1, 1};
    s_cam.m_lastLook = {0, 0, 0};
    s_cam.m_fadedAgent = 0;
    s_cam.m_fadeAlpha = 255;
    s_cam.m_lookAtAgent = 0;
    s_cam.m_markerId = 0;
    s_cam.m_reverse = 0;
    s_cam.m_jitterLeft = s_cam.m_jitterAmplitude = s_cam.m_shakeRunning = 0;
    s_cam.m_shakeAmplitude = s_cam.m_shakePeriod = s_cam.m_shakePhase = 0;
    memset(s_cam.m_shakePoints, 0, sizeof(s_cam.m_shakePoints));
    s_cam.m_kind = GM_CAM_FOLLOW;
    GmCamControllersReset();
}

// --- Shared operations ----------------------------------------------------------------------------

float GmCamWrapPi(float angle) {
    // Subtracting a turn from infinity leaves infinity, so the loops below would not end. Finite
    // angles come out between -pi and pi, both included: 4.0 becomes about -2.283.
    if (!std::isfinite(angle))
        return angle;
    while (angle > MATH_PI)
        angle -= 2 * MATH_PI;
    while (angle < -MATH_PI)
        angle += 2 * MATH_PI;
    return angle;
}

float GmCamViewYaw(const GmCamState& state) {
    float dx = state.m_look.current.x - state.m_eye.current.x;
    float dy = state.m_look.current.y - state.m_eye.current.y;
    float yaw = atan2f(dy, dx);
    // Unset points subtract to NaN, which is reported as the negative of the unset value.
    return std::isnan(yaw) ? -GM_CAM_UNSET : yaw;
}

// Moves m_angle by whole turns until it lies within pi of the target, which itself stays put. With
// an angle of 3.0 and a target of -3.0 the angle becomes about -3.283, the same direction but the
// short way round.
void GmCamWrapYaw(GmCamState* state) {
    if (!std::isfinite(state->m_angle) || !std::isfinite(state->m_targetAngle))
        return;
    while (state->m_angle - state->m_targetAngle > MATH_PI)
        state->m_angle -= 2 * MATH_PI;
    while (state->m_targetAngle - state->m_angle > MATH_PI)
        state->m_angle += 2 * MATH_PI;
}

// With atOnce the current angle moves by the same delta, so the turn shows without smoothing. The
// target may wrap while the angle does not: 3.0 plus 0.5 is -2.783 in one and 3.5 in the other,
// which the last call brings together again.
void GmCamTurn(GmCamState* state, float delta, bool atOnce) {
    state->m_targetAngle = GmCamWrapPi(state->m_targetAngle + delta);
    if (state->m_flags & GM_CAM_FLAG_PERSISTENT)
        state->m_persistentAngle = state->m_targetAngle;
    if (atOnce && std::isfinite(state->m_angle))
        state->m_angle += delta;
    GmCamWrapYaw(state);
}

void GmCamTilt(GmCamState* state, float delta, bool atOnce) {
    // Mode 1 stops GmCamSolve from deriving the pitch from the distance, which would overwrite the
    // tilt.
    state->m_mode = 1;
    state->m_targetPitch = Clamp(state->m_targetPitch + delta, -GM_CAM_MAX_PITCH, GM_CAM_MAX_PITCH);
    if (state->m_flags & GM_CAM_FLAG_PERSISTENT)
        state->m_persistentPitch = state->m_targetPitch;
    if (atOnce)
        state->m_pitch = Clamp(state->m_pitch + delta, -GM_CAM_MAX_PITCH, GM_CAM_MAX_PITCH);
}

void GmCamZoom(GmCamState* state, float delta, bool atOnce) {
    // The target is limited before it is stored as the persistent distance, so that value also
    // respects the current range.
    state->m_targetDistance = Clamp(state->m_targetDistance + delta, state->m_minDistance, state->m_maxDistance);
    if (state->m_flags & GM_CAM_FLAG_PERSISTENT)
        state->m_persistentDistance = state->m_targetDistance;
    if (atOnce)
        state->m_distance = Clamp(state->m_distance + delta, state->m_minDistance, state->m_maxDistance);
}

void GmCamFace(GmCamState* state, float x, float y) {
    // Only the target changes; GmCamSolve brings the current angle round over the following
    // frames.
    state->m_targetAngle = atan2f(y, x);
    if (state->m_flags & GM_CAM_FLAG_PERSISTENT)
        state->m_persistentAngle = state->m_targetAngle;
    GmCamWrapYaw(state);
}

void GmCamPointUpdate(GmCamPoint* point, float dt, float maxSpeed, float rate, const MathVec3& target,
                      bool jumpTest) {
    MathVec3 jump = Sub(target, point->last);
    // 250000 is 500 squared. The jump is measured from the previous target rather than from the
    // smoothed point, so lagging behind does not count as one. The negated test also treats NaN as
    // a jump.
    if (jumpTest && !(Dot(jump, jump) < 250000.0f)) {
        point->current = point->last = target;
        return;
    }
    point->last = target;
    // The share of the remaining way covered in this step: dt 0.02 at rate 10 gives 0.2, and from
    // dt 0.1 on the point lands on the target.
    float    w = Clamp(dt * rate, 0.0f, 1.0f);
    MathVec3 step = Scale(Sub(target, point->current), w);
    float    length = sqrtf(Dot(step, step));
    // Limits the step to what maxSpeed allows in dt while keeping its direction; an infinite speed
    // leaves the step as it is.
    if (length > dt * maxSpeed && length > 0.0f)
        step = Scale(step, dt * maxSpeed / length);
    point->current = Add(point->current, step);
}

// --- The solver ------------------------------------------------------------------------------------

float GmCamPitchForDistance(const GmCamState& state, float distance) {
    const float exponent = 0.35f;
    // Gives 1 at the near end of the curve, so distances up to there keep the near pitch. The
    // exponent makes the pitch change fastest just beyond it: with a curve from 100 to 1123,
    // distance 131 gives (3.36 - 1) / (11.31 - 1), about 0.23 of the change after 3% of the way.
    float       b = powf(std::max(distance + 1.0f - state.m_curveNear, 0.0f), exponent);
    float       t = 0.0f;
    if (b > 1.0f) {
        float e = powf(std::max(state.m_curveFar + 1.0f - state.m_curveNear, 0.0f), exponent);
        // Testing b >= e first also avoids a division by zero, since b is above 1 here and e could
        // be exactly 1.
        t = b >= e ? 1.0f : (b - 1.0f) / (e - 1.0f);
    }
    return state.m_pitchNear + t * (state.m_pitchFar - state.m_pitchNear);
}

// Returns the pitch at which the line from the look point to the eye clears the ground. It walks
// the terrain profile outwards and steepens the line over each obstruction, until the point where
// the line reaches the camera's distance.
float GmCamTensionPitch(GmCamState* state, const MathVec2& direction, float pitch, float distance,
                        const MathVec3& look) {
    if ((direction.x == 0.0f && direction.y == 0.0f) || (state->m_flags & GM_CAM_FLAG_FREE_FLIGHT) ||
        distance == 0.0f)
        return pitch;
    // The slope is z per unit of ground distance, so a smaller value means a higher eye: pitch 0.4
    // gives about -0.423.
    float s = -tanf(pitch), start = s;
    TArray<MathVec3>& list = state->m_lineList;
    list.SetCount(0);
    s_world->mapGetTerrainProfile(MathVec2{look.x - distance * direction.x, look.y - distance * direction.y},
                                  MathVec2{look.x, look.y}, &list);
    if (list.Count() < 2)
        return pitch;
    // Each point as (h, h'): its ground distance from the look point and its
    // height raised by a margin growing to 40 at the eye's distance.
    for (MathVec3& p : list) {
        float h = sqrtf((p.x - look.x) * (p.x - look.x) + (p.y - look.y) * (p.y - look.y));
        p = {h, p.z - 40.0f * h / distance - look.z, 0};
    }
    // The profile is requested from the eye towards the look point, while the walk below needs
    // growing distance from the look point.
    std::sort(list.Ptr(), list.Ptr() + list.Count(), [](const MathVec3& a, const MathVec3& b) { return a.x < b.x; });
    const float r2 = distance * distance;
    const MathVec3* prev = &list[0];
    for (uint32_t i = 1; i < list.Count(); ++i) {
        const MathVec3* curr = &list[i];
        float h = curr->x, hp = curr->y, sight = std::min(s * h, hp);
        if (h * h + sight * sight < r2) {
            // Ground above the line has the smaller slope and replaces it: h = 100 with h' = -60
            // turns -0.423 into -0.6. Points nearer than 25 are passed over, because dividing by a
            // tiny h would give extreme slopes.
            if (h >= 25.0f && hp / h < s)
                s = hp / h;
            prev = curr;
            continue;
        }
        // A point no further out than the one before has no slope between them, so the walk goes
        // on to the next.
        if (!(curr->x > prev->x))
            continue;
        // The line is already at or above the ground here, so the slope found so far stands.
        if (s * h <= hp)
            break;
        // Where the sight line meets the line through the two points.
        float slope = (curr->y - prev->y) / (curr->x - prev->x);
        float denominator = s - slope;
        if (denominator != 0.0f) {
            float x = (prev->y - slope * prev->x) / denominator;
            // The line meets the ground beyond the camera's distance, so the eye stops before
            // reaching it.
            if (x * x + (s * x) * (s * x) >= r2)
                break;
        }
        // Otherwise the eye goes where the ground segment crosses the circle of the camera's
        // distance around the look point. That solves |a + t * d| = distance for t, and the larger
        // root is the outward crossing.
        MathVec3 a = {prev->x, prev->y, 0}, d = {curr->x - prev->x, curr->y - prev->y, 0};
        float    qa = Dot(d, d), qb = 2 * Dot(a, d), qc = Dot(a, a) - r2;
        float    disc = qb * qb - 4 * qa * qc;
        if (qa > 0.0f && disc >= 0.0f) {
            float t = (-qb + sqrtf(disc)) / (2 * qa);
            MathVec3 q = Add(a, Scale(d, t));
            if (q.x > 0.0f)
                s = q.y / q.x;
        }
        break;
    }
    // An unchanged slope returns the original pitch, free of rounding from the tangent and back.
    return s != start ? -atanf(s) : pitch;
}

// The point raised until a sphere of the radius around it no longer cuts the
// terrain, from the terrain heights under the sphere's footprint.
MathVec3 GmCamClearTerrain(const MathVec3& point, float radius) {
    float rect[4];
    if (!s_world->mapGetRect(rect) || !(point.x >= rect[0] && point.x < rect[2] && point.y >= rect[1] &&
                                        point.y < rect[3]))
        return point;
    MathVec3    result = point;
    const int   steps = 4;
    // Samples a 9 by 9 grid across the footprint; a radius of 50 gives a spacing of 12.5.
    const float cell = radius / steps;
    for (int i = -steps; i <= steps; ++i) {
        for (int j = -steps; j <= steps; ++j) {
            float dx = i * cell, dy = j * cell, d2 = dx * dx + dy * dy;
            // Drops the grid corners outside the circle, which also keeps the root below from
            // going negative.
            if (d2 > radius * radius)
                continue;
            float ground = s_world->mapGetTerrainAltitude(point.x + dx, point.y + dy);
            // The sphere reaches lowest at its centre and not at all below it at the rim. With
            // radius 50 the centre must be 50 above the ground directly beneath, but only level
            // with ground at the rim. The smallest z over the samples satisfies them all.
            result.z = std::min(result.z, ground - sqrtf(radius * radius - d2));
        }
    }
    return result;
}

// Smooths angle, pitch, distance and lift towards their targets, derives an eye on each side of
// the look point, corrects both for the ground, and then eases the stored points towards the
// results. Controllers therefore set targets and limits before calling it.
void GmCamSolve(GmCamState* state, float dt, float tension, MathVec3 look, const MathVec2& facing, float fov) {
    // The order matters: the target comes from the facing, and the current and persistent angles
    // then come from the target.
    if (state->m_targetAngle == GM_CAM_UNSET)
        state->m_targetAngle = atan2f(facing.y, facing.x);
    if (state->m_angle == GM_CAM_UNSET)
        state->m_angle = state->m_targetAngle;
    if (state->m_persistentAngle == GM_CAM_UNSET)
        state->m_persistentAngle = state->m_targetAngle;
    ASSERT(state->m_persistentAngle != GM_CAM_UNSET && "m_persistentAngle != (float)HUGE_VAL");

    // Exactly 6 means the normal tension, which is approached gradually: from 2 with dt 0.5 it
    // becomes 4. Another value applies at once.
    if (tension == 6.0f)
        tension = state->m_tension + Clamp(dt, 0.0f, 1.0f) * (6.0f - state->m_tension);
    state->m_tension = tension;

    // In other modes angle, pitch, distance and lift are used just as they were set, without
    // smoothing.
    if (state->m_mode == 0 || state->m_mode == 1) {
        state->m_targetDistance = Clamp(state->m_targetDistance, state->m_minDistance, state->m_maxDistance);
        if (state->m_mode == 0)
            state->m_targetPitch = GmCamPitchForDistance(*state, state->m_targetDistance);
        float w = Clamp(tension * dt, 0.0f, 1.0f);
        state->m_angle = AngleLerp(state->m_angle, state->m_targetAngle, w);
        state->m_pitch = AngleLerp(state->m_pitch, state->m_targetPitch, w);
        state->m_distance += w * (state->m_targetDistance - state->m_distance);
        state->m_lift += w * (state->m_targetLift - state->m_lift);
        // Seen from below, c equals the sine of the downward angle, so 60 / c is the distance that
        // puts the eye 60 under the look point. A pitch of -0.5 allows about 125; the minimum
        // distance still wins over this limit.
        if (state->m_mode == 1 && state->m_pitch < 0.0f) {
            float c = std::max(cosf(state->m_pitch + MATH_PI / 2), 0.001f);
            state->m_distance = std::max(std::min(state->m_distance, 60.0f / c), state->m_minDistance);
        }
    }

    // Smaller z is higher, so this keeps the look point at least 20 above height 0.
    look.z = std::min(look.z + state->m_lift, -20.0f);
    float yaw = state->m_angle, p1 = state->m_pitch, p2 = state->m_pitch;
    // Each eye gets its own pitch, because the ground before and behind the look point can differ.
    if (!(state->m_flags & (GM_CAM_FLAG_ABOVE_GROUND | GM_CAM_FLAG_FREE_FLIGHT))) {
        p1 = GmCamTensionPitch(state, MathVec2{cosf(yaw), sinf(yaw)}, state->m_pitch, state->m_distance, look);
        p2 = GmCamTensionPitch(state, MathVec2{-cosf(yaw), -sinf(yaw)}, state->m_pitch, state->m_distance, look);
    }
    MathVec3 e1 = EyeAt(look, state->m_distance, yaw, p1, 1.0f);
    MathVec3 e2 = EyeAt(look, state->m_distance, yaw, p2, -1.0f);
    if ((state->m_flags & GM_CAM_FLAG_ABOVE_GROUND) && !(state->m_flags & GM_CAM_FLAG_FREE_FLIGHT)) {
        e1.z = std::min(e1.z, s_world->mapGetAltitude(e1.x, e1.y) - 100.0f);
        e2.z = std::min(e2.z, s_world->mapGetAltitude(e2.x, e2.y) - 100.0f);
    }
    // The shift is zero or negative. It moves both eyes and the look point together, so the
    // viewing angles stay the same: an eye at z = 10 gives -30 and ends at -20.
    float floor = 0.0f;
    if (e1.z > -20.0f)
        floor = -20.0f - e1.z;
    if (e2.z > -20.0f)
        floor = std::min(floor, -20.0f - e2.z);
    if (floor != 0.0f) {
        e1.z += floor;
        e2.z += floor;
        look.z += floor;
    }
    // Applies to the normal eye alone and is skipped at 55 units or nearer. A hit moves the eye
    // along the line to the obstacle, and the terrain clearance follows because that new place may
    // be too close to the ground.
    if (!(state->m_flags & GM_CAM_FLAG_NO_OBSTACLES) && state->m_distance > 55.0f) {
        float fraction = 1.0f;
        if (s_world->mapIntersectSegment(look, e1, 4, &fraction) && fraction >= 0.0f && fraction <= 1.0f)
            e1 = Add(look, Scale(Sub(e1, look), fraction));
        e1 = GmCamClearTerrain(e1, 50.0f);
    }
    const float unlimited = (float)HUGE_VAL;
    // Speed is unlimited, so the rate of 10 alone sets the smoothing; a target that jumps 500 or
    // more is taken over at once.
    GmCamPointUpdate(&state->m_eye, dt, unlimited, 10.0f, e1, true);
    GmCamPointUpdate(&state->m_reverseEye, dt, unlimited, 10.0f, e2, true);
    GmCamPointUpdate(&state->m_look, dt, unlimited, 10.0f, look, true);
    state->m_targetFov = fov;
    state->m_fov += Clamp(10.0f * dt, 0.0f, 1.0f) * (fov - state->m_fov);
    // The timers advance here and nowhere else in the camera's frame step, so they stand still in
    // frames where the controller does not call the solver.
    for (float* timer : {&state->m_sinceWalk, &state->m_sinceMouse, &state->m_sinceClick, &state->m_sinceAction,
                         &state->m_sinceReset, &state->m_sinceZoom})
        *timer += dt;
}
