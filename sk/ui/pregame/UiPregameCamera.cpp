// The pre-game camera.
#include "sk/ui/pregame/UiPregameCamera.h"
#include "base/rtl/Math.h"

#include <cmath>
#include <cstring>

namespace {


// Indexed by view number, so the rows must stay in PREGAME_VIEW_ order: login moves nothing, the
// near creation view only turns, the other two allow everything.
constexpr uint32_t VIEW_INPUT[4] = {
    0,
    PREGAME_INPUT_YAW,
    PREGAME_INPUT_PITCH | PREGAME_INPUT_YAW | PREGAME_INPUT_ZOOM,
    PREGAME_INPUT_PITCH | PREGAME_INPUT_YAW | PREGAME_INPUT_ZOOM,
};

// The distance of the first close view is one unit in the last place above
// 120 (bits 0x42F00001).
float CloseDistance() {
    uint32_t bits = 0x42F00001u;
    float    value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

float WrapAngle(float angle) {
    while (angle > MATH_PI)
        angle -= MATH_TWO_PI;
    while (angle < -MATH_PI)
        angle += MATH_TWO_PI;
    return angle;
}

// Moving value and target together leaves the spring no gap to close, so the change shows at once;
// its other fields stay as they are.
void Jump(MathSmoothDamp1State* spring, float value) {
    spring->value  = value;
    spring->target = value;
}

}  // namespace

uint32_t CPregameCamera::InputMask() const {
    return view < 4 ? VIEW_INPUT[view] : 0;
}

void CPregameCamera::Advance(float dt) {
    // The orbit moves the target too, or the yaw spring would pull back to the old angle. At 0.01
    // radians per unit of dt, a full turn takes about 628 units.
    if (view == PREGAME_VIEW_LOGIN) {
        float angle = yaw.value + dt * 0.01f;
        if (angle > MATH_PI)
            angle -= MATH_TWO_PI;
        Jump(&yaw, angle);
    }
    MathSmoothDamp1(&pitch, dt);
    MathSmoothDamp2(&offset, dt);
    MathSmoothDamp1(&distance, dt);
    MathSmoothDamp1(&fov, dt);
    MathSmoothDamp1(&yaw, dt);
}

void CPregameCamera::Drag(float dx, float dy) {
    uint32_t allowed = InputMask();
    if (allowed & PREGAME_INPUT_YAW)
        Jump(&yaw, WrapAngle(yaw.value + dx * DRAG_RADIANS));
    if (allowed & PREGAME_INPUT_PITCH) {
        float angle = pitch.value - dy * DRAG_RADIANS;
        Jump(&pitch, angle < PITCH_MIN ? PITCH_MIN : angle > PITCH_MAX ? PITCH_MAX : angle);
    }
}

void CPregameCamera::DragZoom(float dy) {
    Zoom(-dy * 750.0f);
}

void CPregameCamera::Wheel(int32_t delta) {
    if (delta && view != PREGAME_VIEW_LOGIN)
        Zoom((float)delta / -120.0f * 13.75f);
}

void CPregameCamera::Zoom(float amount) {
    if (!(InputMask() & PREGAME_INPUT_ZOOM))
        return;
    // Starts from the current value, so zooming during a glide drops the rest of it. A wheel delta
    // of 120 arrives as -13.75 and takes 100 to 86.25; a second one stops at ZOOM_MIN.
    float d = distance.value + amount;
    Jump(&distance, d < ZOOM_MIN ? ZOOM_MIN : d > ZOOM_MAX ? ZOOM_MAX : d);
}

void CPregameCamera::SetPreset(uint32_t preset) {
    switch (preset) {
    case 0:
        pitch.target    = 0.0f;
        distance.target = 100.0f;
        fov.target      = FOV_WIDE;
        break;
    case 1:
        pitch.target    = PITCH_CLOSE;
        distance.target = CloseDistance();
        fov.target      = FOV_WIDE;
        break;
    case 2:
        pitch.target    = PITCH_CLOSE;
        distance.target = 85.0f;
        fov.target      = FOV_NARROW;
        yaw.target      = 0.0f;
        break;
    case 3:
        // The view still holds the previous number here, which is why it is assigned last. Coming
        // from any view but login, pitch, distance and yaw keep their targets.
        if (view == PREGAME_VIEW_LOGIN) {
            pitch.target    = PITCH_CLOSE;
            distance.target = 100.0f;
            yaw.target      = 0.0f;
        }
        fov.target = FOV_WIDE;
        break;
    default:
        break;
    }
    view = preset;
}

PregamePose CPregameCamera::Pose(bool targets) const {
    float c = targets ? yaw.target : yaw.value;
    float r = targets ? distance.target : distance.value;
    float a = targets ? pitch.target : pitch.value;
    float x = targets ? offset.target[0] : offset.value[0];
    float y = targets ? offset.target[1] : offset.value[1];
    PregamePose pose;
    // With yaw and pitch 0, the initial offset (-50, 75), distance 100 and the stand at the
    // origin, lookAt is (0, -50, -75) and the eye (0, 50, -75).
    pose.lookAt = {stand.x + x * sinf(c), stand.y + x * cosf(c), stand.z - y};
    pose.eye    = {pose.lookAt.x + r * cosf(a) * sinf(c), pose.lookAt.y + r * cosf(a) * cosf(c),
                   pose.lookAt.z - r * sinf(a)};
    return pose;
}

// A character taller than the span has its top placed at the upper edge: height 70 and span 50
// give 45. One that fits is centred, at 35. The near view does the same with four fifths of the
// span and its reference height.
float CPregameCamera::FramingOffsetY(float span) const {
    if (view == PREGAME_VIEW_CREATE_NEAR) {
        float s  = 0.8f * span;
        float h1 = refHeights[1];
        return s < h1 ? h1 - s / 2.0f : h1 / 2.0f;
    }
    return height > span ? height - span / 2.0f : height / 2.0f;
}

GrVec3 CPregameCamera::Wind(float dt) {
    windClock += dt;
    float s1     = sinf(2.223f * windClock);
    float s2     = sinf(3.223f * windClock + 0.1243123f);
    // Normalising keeps the wind at strength 5.6 while the two sines turn its direction; the zero
    // test guards the division.
    float length = sqrtf(s1 * s1 + s2 * s2);
    if (length <= 0.0f)
        return {0.0f, 0.0f, 0.0f};
    return {5.6f * s1 / length, 5.6f * s2 / length, 0.0f};
}
