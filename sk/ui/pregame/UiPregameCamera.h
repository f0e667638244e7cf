// The camera of the pre-game scene: springs for pitch, look-at offset,
// distance, field of view and yaw around the character stand, the view
// number that says what the player may move, and the wind clock.
//
// Angles in radians; world z grows downward, so heights are negative z.
#pragma once
#include "engine/gr/Gr.h"
#include "base/rtl/MathSmoothDamp.h"

#include <cstdint>

enum : uint32_t {
    PREGAME_VIEW_LOGIN       = 0,  // orbiting, no characters framed
    PREGAME_VIEW_CREATE_NEAR = 1,
    PREGAME_VIEW_CREATE_FAR  = 2,
    PREGAME_VIEW_SELECT      = 3,
};
// What a view lets the mouse move.
enum : uint32_t {
    PREGAME_INPUT_PITCH = 0x1,
    PREGAME_INPUT_YAW   = 0x2,
    PREGAME_INPUT_ZOOM  = 0x4,
};

struct PregamePose {
    GrVec3 lookAt;
    GrVec3 eye;
};

class CPregameCamera {
public:
    static constexpr float FOV_WIDE     = 1.3089970f;   // 75 degrees
    static constexpr float FOV_NARROW   = 0.8726647f;   // 50 degrees
    static constexpr float PITCH_CLOSE  = 0.0190058f;
    static constexpr float PITCH_MIN    = -0.24504423f;
    static constexpr float PITCH_MAX    = 0.94247788f;
    static constexpr float ZOOM_MIN     = 85.0f;
    static constexpr float ZOOM_MAX     = 250.0f;
    static constexpr float DRAG_RADIANS = 0.0013962634f;  // per unit of mouse motion
    static constexpr float HEIGHT_UNMEASURED = 70.0f;

    MathSmoothDamp1State pitch    = {1.0f, 0.0f, 0.0f, 0.0f};
    MathSmoothDamp2State offset   = {1.0f, {-50.0f, 75.0f}, {-50.0f, 75.0f}, {0.0f, 0.0f}};
    MathSmoothDamp1State distance = {1.0f, 100.0f, 100.0f, 0.0f};
    MathSmoothDamp1State fov      = {1.0f, FOV_WIDE, FOV_WIDE, 0.0f};
    MathSmoothDamp1State yaw      = {1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t             view     = PREGAME_VIEW_LOGIN;
    float                windClock = 0.0f;
    GrVec3               stand    = {0.0f, 0.0f, 0.0f};
    // The framed character's measured height and its reference pair.
    float                height     = HEIGHT_UNMEASURED;
    float                refHeights[2] = {HEIGHT_UNMEASURED, HEIGHT_UNMEASURED};

    uint32_t InputMask() const;
    // One frame: the login orbit, then every spring.
    void     Advance(float dt);
    // Mouse motion with the right button held (yaw and pitch), the middle
    // button (zoom) and the wheel; each does only what the view allows.
    void     Drag(float dx, float dy);
    void     DragZoom(float dy);
    void     Wheel(int32_t delta);
    void     Zoom(float amount);
    // Spring targets and view number of a camera preset (reframing is the
    // caller's).
    void     SetPreset(uint32_t preset);
    // From the spring values, or from their targets.
    PregamePose Pose(bool targets) const;
    // The look-at height above the stand that frames the character, given
    // the visible vertical span at the stand (not for the login view).
    float    FramingOffsetY(float span) const;
    // Advances the wind clock; the wind for the models.
    GrVec3   Wind(float dt);
};
