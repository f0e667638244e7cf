// The agent view's preference and the camera state.
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvModules.h"
#include "base/os/Err.h"

#include <cmath>

namespace {

// Process state: the camera as the game view last set it.
struct Camera {
    MathVec3 position;
    MathVec3 target;
    MathVec3 look;            // unit, position to target
    // Zero when the camera looks straight up or down; AvSelectScore then gets no facing and counts
    // nearness alone.
    MathVec2 horizontalLook;  // unit, its x and y
} s_camera;

}  // namespace

uint32_t AvGetPref(uint32_t pref) {
    switch (pref) {
    case 0:
        return AvShadowGetPref();
    default:
        ASSERT_NO_CASE(pref);
    }
}

void AvSetPref(uint32_t pref, uint32_t value) {
    switch (pref) {
    case 0:
        AvShadowSetPref(value);
        return;
    default:
        ASSERT_NO_CASE(pref);
    }
}

// Derives both look directions at once, so the getters only read. Position (0,0,0) and target
// (3,4,12) give length 13 and look (3/13, 4/13, 12/13); the flat length is 5, so horizontalLook is
// (0.6, 0.8).
void AvSetCameraSegment(const MathVec3& position, const MathVec3& target) {
    s_camera.position = position;
    s_camera.target = target;
    MathVec3 d = { target.x - position.x, target.y - position.y, target.z - position.z };
    float    length = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
    // Coinciding points give a zero vector instead of a division by zero.
    s_camera.look = length > 0.0f ? MathVec3{ d.x / length, d.y / length, d.z / length } : MathVec3{};
    float flat = sqrtf(d.x * d.x + d.y * d.y);
    // Normalised from d by its own length, so a tilted camera still gives a full unit vector.
    s_camera.horizontalLook = flat > 0.0f ? MathVec2{ d.x / flat, d.y / flat } : MathVec2{};
}

MathVec2 AvGetCameraLook() {
    return s_camera.horizontalLook;
}

MathVec3 AvGetCameraPosition() {
    return s_camera.position;
}

float AvGetCameraDistance(const MathVec3& point) {
    float dx = point.x - s_camera.position.x, dy = point.y - s_camera.position.y, dz = point.z - s_camera.position.z;
    return sqrtf(dx * dx + dy * dy + dz * dz);
}
