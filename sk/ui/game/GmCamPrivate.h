// What the camera and its controllers share: the camera state every
// controller works on, the controller base class, the solver and the shared
// input operations. An unset value is positive infinity.
#pragma once
#include "sk/ui/game/GmCam.h"
#include "base/rtl/Math.h"

#include <cmath>
#include <cstdint>

constexpr float GM_CAM_UNSET = (float)HUGE_VAL;
constexpr float GM_CAM_MAX_PITCH = 0.9424779f;   // 54 degrees
constexpr float GM_CAM_FIRST_PERSON = 25.0f;
// The framing of a camera that has none of its own yet (GmCamReset).
constexpr float GM_CAM_STANDARD_DISTANCE = 400.0f;
constexpr float GM_CAM_STANDARD_PITCH_NEAR = 0.2617994f;   // 15 degrees
constexpr float GM_CAM_STANDARD_PITCH_FAR = 0.7853982f;    // 45 degrees
constexpr float GM_CAM_STANDARD_CURVE_NEAR = 150.0f;
constexpr float GM_CAM_STANDARD_CURVE_FAR = 700.0f;

enum : uint32_t {
    GM_CAM_FLAG_LOOK_KEY     = 0x1,
    GM_CAM_FLAG_INVERT       = 0x2,
    GM_CAM_FLAG_NO_OBSTACLES = 0x4,
    GM_CAM_FLAG_ABOVE_GROUND = 0x8,
    GM_CAM_FLAG_FREE_FLIGHT  = 0x10,
    GM_CAM_FLAG_PERSISTENT   = 0x20,
};

// Input kind bits of OnMouse.
enum : uint32_t {
    GM_CAM_INPUT_ZOOM   = 0x2,
    GM_CAM_INPUT_ROTATE = 0x4,
};

// A smoothed point: its position and the target it last moved toward.
struct GmCamPoint {
    MathVec3 current;
    MathVec3 last;
};

struct GmCamState {
    uint32_t   m_mode;   // 0 automatic pitch, 1 user pitch, else the controller sets everything
    float      m_pitchFar, m_pitchNear;
    float      m_curveFar, m_curveNear;
    float      m_angle, m_pitch, m_distance, m_lift;
    uint32_t   m_flags;
    float      m_previousAngle;
    float      m_persistentAngle, m_persistentPitch, m_persistentDistance;
    float      m_tension;
    float      m_sinceWalk, m_sinceMouse, m_sinceClick, m_sinceAction, m_sinceReset, m_sinceZoom;
    float      m_targetAngle, m_targetPitch, m_targetDistance;
    float      m_maxDistance, m_minDistance;
    float      m_targetLift;
    GmCamPoint m_eye, m_reverseEye, m_look;
    float      m_fov, m_targetFov;
    TArray<MathVec3> m_lineList;
};

class CGmCamController {
public:
    virtual ~CGmCamController() = default;
    // False: no pose this frame.
    virtual bool Update(GmCamState* state, float dt, uint32_t agent) = 0;
    virtual void OnEffectAdded(uint32_t) {}
    virtual void OnLeave(GmCamState*) {}
    virtual void OnMouse(GmCamState* state, uint32_t inputKind, const MathVec2& delta);
    virtual void OnWheel(GmCamState* state, float steps);
    virtual void OnEffectRemoved(uint32_t) {}
};

// Builds the controller of a kind (GmCamCtl.cpp). lookAt: the look-at agent
// of the follow kinds; agent and marker: the observers'.
CGmCamController* GmCamCreateController(uint32_t kind, GmCamState* state, uint32_t agent, uint32_t marker,
                                        uint32_t lookAt);
// The module values the controllers keep across replacements.
void GmCamControllersReset();

// The cinematic is finished with the camera: its request is cleared once
// the controller's step has returned.
void GmCamControllerFinishedCinematic();

// Camera values the controllers read.
float GmCamGetConfiguredFov();
float GmCamGetRotationSpeed();

// The solver and its parts (GmCam.cpp).
void  GmCamSolve(GmCamState* state, float dt, float tension, MathVec3 look, const MathVec2& facing, float fov);
float GmCamPitchForDistance(const GmCamState& state, float distance);
float GmCamTensionPitch(GmCamState* state, const MathVec2& direction, float pitch, float distance,
                        const MathVec3& look);
MathVec3 GmCamClearTerrain(const MathVec3& point, float radius);
void  GmCamPointUpdate(GmCamPoint* point, float dt, float maxSpeed, float rate, const MathVec3& target,
                       bool jumpTest);
float GmCamWrapPi(float angle);
float GmCamViewYaw(const GmCamState& state);

// The shared input operations.
void GmCamTurn(GmCamState* state, float delta, bool atOnce);
void GmCamTilt(GmCamState* state, float delta, bool atOnce);
void GmCamZoom(GmCamState* state, float delta, bool atOnce);
void GmCamFace(GmCamState* state, float x, float y);
void GmCamWrapYaw(GmCamState* state);

// Test seam: the state the controllers work on.
GmCamState* GmCamGetStateForTest();
