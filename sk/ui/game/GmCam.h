// The game view's one camera. Other parts of the game set or clear mode
// requests; the camera resolves them by a fixed priority into one of ten
// controller kinds and keeps exactly one controller of the winning kind. Each
// frame the controller computes a look point and hands it to the shared
// solver, which smooths yaw, pitch, distance and field of view, keeps the eye
// out of the ground and behind obstacles, and smooths the eye and look
// points. The camera also fades the player's own character when the eye comes
// close and plays two kinds of shake.
//
// World coordinates are the agent view's: x and y on the ground, z growing
// downward. Angles are radians; yaw 0 looks along +x.
//
// What the camera reads of the world (agents, map, character client,
// cinematics) comes through GmCamWorld, which the program sets at start-up
// and tests set to their fakes; until it is set a neutral one answers (no
// agents, flat ground at 0, no map).
//
// Game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"

#include <cstdint>

enum GmCamMode : uint32_t {
    GM_CAM_MODE_CINEMATIC       = 0,
    GM_CAM_MODE_DEATH           = 1,
    GM_CAM_MODE_FREE            = 2,
    GM_CAM_MODE_STICK_MOVE      = 3,
    GM_CAM_MODE_KEYBOARD_MOVE   = 4,
    GM_CAM_MODE_MOUSE_LOOK      = 5,
    GM_CAM_MODE_MOUSE_WALK      = 6,
    GM_CAM_MODE_OBSERVER        = 7,
    GM_CAM_MODE_ACTION_OBSERVER = 8,
    GM_CAM_MODE_OUTPOST         = 9,
    GM_CAM_MODE_EFFECT_FRAMING  = 10,
    GM_CAM_MODES                = 11,
};

enum GmCamControllerKind : uint32_t {
    GM_CAM_FOLLOW          = 0,
    GM_CAM_CINEMATIC       = 1,
    GM_CAM_DEATH           = 2,
    GM_CAM_FREE            = 3,
    GM_CAM_STICK_MOVE      = 4,
    GM_CAM_KEYBOARD_MOVE   = 5,
    GM_CAM_MOUSE_WALK      = 6,
    GM_CAM_OBSERVER        = 7,
    GM_CAM_ACTION_OBSERVER = 8,
    GM_CAM_EFFECT_FRAMING  = 9,
    GM_CAM_CONTROLLER_KINDS = 10,
};

// An effect lying on the controlled character.
struct GmCamEffect {
    uint32_t skillId;
    uint32_t word;
    uint32_t instanceId;
};
static_assert(sizeof(GmCamEffect) == 12, "effect record of the buff messages");

// What the camera asks of the layers around it. Every entry is required in a
// table handed to GmCamSetWorld.
struct GmCamWorld {
    // Agents: valid means the agent can be shown (it has a position).
    bool     (*agentIsValid)(uint32_t agent);
    MathVec3 (*agentGetPosition)(uint32_t agent);
    MathVec2 (*agentGetFacing)(uint32_t agent);   // unit vector
    float    (*agentGetHeight)(uint32_t agent);
    uint32_t (*agentGetCharStatus)(uint32_t agent);   // 0x10 dead, 0x2000 low look point
    uint32_t (*agentGetTeamToken)(uint32_t agent);
    uint32_t (*viewAgent)();
    void     (*agentSetAlpha)(uint32_t agent, uint8_t alpha);
    // Appends the ids of the agents the filter mask passes.
    void     (*agentEnum)(uint32_t mask, TArray<uint32_t>* ids);
    // Appends the ids of the agents inside the ground rectangle {x0, y0, x1, y1}.
    void     (*agentQueryRect)(const float rect[4], uint32_t flags, TArray<uint32_t>* ids);
    // The map: rectangle (false without a map), altitudes, the first hit of
    // a segment (fraction of the way), the terrain under a ground segment as
    // points {x, y, z}, the terrain's update budget.
    bool     (*mapGetRect)(float rect[4]);
    float    (*mapGetAltitude)(float x, float y);
    float    (*mapGetTerrainAltitude)(float x, float y);
    bool     (*mapIntersectSegment)(const MathVec3& start, const MathVec3& end, uint32_t mask, float* fraction);
    void     (*mapGetTerrainProfile)(const MathVec2& start, const MathVec2& end, TArray<MathVec3>* points);
    void     (*mapUpdateTerrain)(uint32_t budget);
    // The character client: the camera direction it keeps, whether the
    // player moved within the last ms, whether the eye is inside the
    // character, the map markers.
    void     (*charSetCameraDirection)(float x, float y);
    MathVec2 (*charGetCameraDirection)();
    bool     (*charMovedRecently)(uint32_t ms);
    void     (*charSetCameraInside)(uint32_t inside);
    bool     (*charGetMarker)(uint32_t marker, MathVec2* point);
    // The session: current mission, flag preferences, the cinematic's camera
    // for this step (false: none), a local chat line.
    uint32_t (*missionGetMission)();
    bool     (*prefGetFlag)(uint32_t pref);
    bool     (*cinematicGetCamera)(float dt, MathVec3* eye, MathVec3* look, float* fov, uint32_t* flags);
    void     (*showLocalMessage)(const wchar_t* text);
    // A uniform float in [0, 1).
    float    (*random)();
};
// The table stays the caller's; null sets the neutral one.
void              GmCamSetWorld(const GmCamWorld* world);
const GmCamWorld& GmCamGetWorld();

// Requests and the controller.
void     GmCamSetModeRequest(uint32_t mode, uint32_t value);
uint32_t GmCamGetModeRequest(uint32_t mode);
uint32_t GmCamGetControllerKind();
void     GmCamSetAgent(uint32_t agent);
void     GmCamSetMarker(uint32_t marker);
void     GmCamAgentRemoved(uint32_t agent);
void     GmCamSetLookAtAgent(uint32_t agent);
void     GmCamEffectAdded(const GmCamEffect& effect);
void     GmCamEffectRemoved(uint32_t instanceId);

// The frame step: false when there is no pose this frame (the outputs keep
// what they held).
bool GmCamUpdate(float dt, MathVec3* eye, MathVec3* look, float* fov);
void GmCamGetPose(MathVec3* eye, MathVec3* look, float* fov);
void GmCamGetViewVector(MathVec3* vector, uint32_t reversed);
// A standard view of a map point: 400 units away, 0.224 rad above the
// horizontal, looking at 80 above the terrain.
void GmCamPoseForPoint(const MathVec2& point, float yaw, MathVec3* eye, MathVec3* look);

// Input.
void GmCamSetRotateRate(float yawRate, float pitchRate);
void GmCamMouseRotate(uint32_t inputKind, float dx, float dy);
void GmCamMouseWheel(float steps);
void GmCamSetInvertMouse(uint32_t flag);
void GmCamSetLookKey(uint32_t flag);
bool GmCamIsLookKey();
void GmCamSetReverse(uint32_t flag);
void GmCamClearWalkTimer();
void GmCamClearClickTimer();
void GmCamClearActionTimer();
// Free camera keys (engine key codes); true when handled.
void GmCamRegisterKeys(uint32_t viewFrame);
bool GmCamFreeKeyDown(uint32_t key);
bool GmCamFreeKeyUp(uint32_t key);

// Settings and shakes.
void GmCamSetFov(float degrees);
void GmCamSetRotationSpeed(float factor);
void GmCamJitter(float amplitude, float duration);
void GmCamShake(float amplitude, float period, float duration);

// Clears every request and resets the camera (the game view's creation).
// A camera that has no framing of its own yet (the first view of the
// session: no distance chosen, no pitch curve) gets the standard one: 400
// units behind the look point, pitched from 15 degrees at 150 units to 45
// at 700; what the user chose later is kept by further resets.
void GmCamReset();
