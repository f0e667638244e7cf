// The environment's lights: the sun in the device's default zone and in a
// sun zone of its own, and a white view light that follows the camera in a
// third zone. Only what changed since the last frame is sent; the view light
// is re-aimed every frame.
#include "engine/map/environment/EnvPrivate.h"

#include <cmath>

static const uint32_t s_white = 0xFFFFFF;
constexpr float VIEW_LIGHT_SCALE = 0.35f;

MathVec3 EnvSunDirection(float angle) { return {cosf(angle), 0, sinf(angle)}; }

static GrVec3 Vec(const MathVec3& v) { return {v.x, v.y, v.z}; }

bool EnvViewLightDirection(const MathVec3& v, MathVec3* out) {
    MathVec2 axis2 = {v.y, -v.x};
    float    length = sqrtf(axis2.x * axis2.x + axis2.y * axis2.y);
    if (!(length > 0))
        return false;
    MathVec3 k = {axis2.x / length, axis2.y / length, 0};
    MathVec3 p = {-v.x, -v.y, -v.z};
    // Rodrigues: p cos a + (k x p) sin a + k (k . p)(1 - cos a).
    float    c = cosf(ENV_PI / 3), s = sinf(ENV_PI / 3);
    MathVec3 kxp = {k.y * p.z - k.z * p.y, k.z * p.x - k.x * p.z, k.x * p.y - k.y * p.x};
    float    kp = k.x * p.x + k.y * p.y + k.z * p.z;
    *out = {p.x * c + kxp.x * s + k.x * kp * (1 - c), p.y * c + kxp.y * s + k.y * kp * (1 - c),
            p.z * c + kxp.z * s + k.z * kp * (1 - c)};
    return true;
}

static void SetSunColours(EnvLights* lights, const EnvLight& light) {
    uint32_t sun = EnvColourWord(light.sunColour);
    GrLightSetColor(lights->sunLight, &sun, light.sunIntensity);
    GrLightSetColor(lights->zoneSunLight, &sun, light.sunIntensity);
    GrLightSetColor(lights->viewLight, &s_white, light.sunIntensity * VIEW_LIGHT_SCALE);
}

static void SetAmbient(EnvLights* lights, const EnvLight& light) {
    uint32_t ambient = EnvColourWord(light.ambientColour);
    GrLightSetSecondaryColor(lights->sunLight, &ambient, light.ambientIntensity);
    GrLightSetSecondaryColor(lights->zoneSunLight, &ambient, light.ambientIntensity);
}

static void SetSunDirection(EnvLights* lights) {
    GrLightSetDirection(lights->sunLight, Vec(lights->sunDirection), false);
    GrLightSetDirection(lights->zoneSunLight, Vec(lights->sunDirection), false);
}

void EnvLightsCreate(EnvLights* lights, const float mapRect[4], const EnvLightGroup& group) {
    const EnvLight& light = group.light;
    uint32_t        sun = EnvColourWord(light.sunColour);
    lights->sunDirection = EnvSunDirection(group.sunAngle);
    lights->viewDirection = {0, 0, 1};
    lights->sunLight = GrLightCreate(GR_LIGHT_DIRECTIONAL, &sun, light.sunIntensity);
    lights->viewZone = GrLightZoneCreate(0);
    lights->viewLight =
        GrLightCreateInZone(lights->viewZone, GR_LIGHT_DIRECTIONAL, &s_white, light.sunIntensity * VIEW_LIGHT_SCALE);
    lights->sunZone = GrLightZoneCreate(1);
    lights->zoneSunLight = GrLightCreateInZone(lights->sunZone, GR_LIGHT_DIRECTIONAL, &sun, light.sunIntensity);
    SetSunDirection(lights);
    SetAmbient(lights, light);
    GrLightZoneSetPartition(nullptr, mapRect, 32);
}

void EnvLightsUpdate(EnvLights* lights, const MathVec3& view, const EnvLightGroup& last, const EnvLightGroup& now) {
    lights->sunDirection = EnvSunDirection(now.sunAngle);
    if (!EnvSameBytes(now.light.sunColour, last.light.sunColour, 3) || now.light.sunIntensity != last.light.sunIntensity)
        SetSunColours(lights, now.light);
    if (!EnvSameBytes(now.light.ambientColour, last.light.ambientColour, 3) ||
        now.light.ambientIntensity != last.light.ambientIntensity)
        SetAmbient(lights, now.light);
    if (now.sunAngle != last.sunAngle)
        SetSunDirection(lights);
    // A view straight up or down has no turning axis: the light keeps its aim.
    if (EnvViewLightDirection(view, &lights->viewDirection))
        GrLightSetDirection(lights->viewLight, Vec(lights->viewDirection), false);
}

void EnvLightsDestroy(EnvLights* lights) {
    HandleCloseSafe(lights->viewLight);
    HandleCloseSafe(lights->zoneSunLight);
    HandleCloseSafe(lights->sunLight);
    HandleCloseSafe(lights->viewZone);
    HandleCloseSafe(lights->sunZone);
}
