// Shadows: every character casts one on the ground through a map overlay,
// either a round blob or a silhouette rendered each frame from the sun into
// a texture of a small pool. The pool's textures go to the shadows nearest
// the view agent; when the nearest change, the textures move with a quarter
// second fade out and in. The shadow preference picks the pool. Game thread.
#pragma once
#include "sk/agentview/AvModel.h"
#include "sk/agentview/AvModules.h"

#include <cstdint>

struct AvShadow;
typedef AvShadow* HShadow;

// Everything a silhouette pass needs: white fog so the model draws flat,
// an orthographic box seen from the sun, and the viewport inside the
// shared target.
struct AvShadowPass {
    MathVec3 point;       // the overlay's place
    float    ortho[4];    // -g, -R, g, R
    float    depth;
    MathVec3 eye, target, up;
    float    viewport[4];
    uint32_t fogColor;
    float    fogNear, fogFar;
};

// The graphics and map overlays behind the shadows; tests record them.
struct AvShadowProcs {
    // Whether the device has render targets (device metric 19, bit 0x80000).
    bool (*renderTargets)();
    HGrTexture (*createTarget)(uint32_t width, uint32_t height);
    HGrTexture (*loadBlob)();
    void (*closeTexture)(HGrTexture texture);
    // The shared 256 x 256 target and its copy quad, made or released.
    void (*shared)(bool on);
    // Prepares the model's render for seconds; the prepared models' radius
    // and lowest point (z grows downwards).
    void (*prepare)(HModel model, float seconds, float* radius, float* lowest);
    void (*renderSilhouette)(const AvShadowPass& pass, HGrTexture target);
    HMapOverlay (*overlayCreate)(float size, HGrTexture texture);
    HMapOverlay (*overlayCreateRect)(const float rect[4], HGrTexture texture);
    void (*overlaySetSize)(HMapOverlay overlay, float size);
    void (*overlaySetRect)(HMapOverlay overlay, const float rect[4]);
    void (*overlayUpdate)(HMapOverlay overlay, const MathVec3& point);
    void (*overlaySetColor)(HMapOverlay overlay, uint32_t color);
    void (*overlaySetTexture)(HMapOverlay overlay, HGrTexture texture);
    void (*overlayClose)(HMapOverlay overlay);
    // Shadows reach 2,500 units instead of 1,500.
    bool (*farShadows)();
};
void AvShadowSetProcsForTest(const AvShadowProcs* procs);
// The device's and the map's (the default).
const AvShadowProcs& AvShadowDeviceProcs();

// AvShadowStartup, AvShadowShutdown, AvShadowGetPref and AvShadowSetPref
// are in AvModules.h. A preference outside 0..4 is refused with a log line.

// With priority, the textures are handed out again at once around position.
HShadow AvShadowCreate(HModel model, const MathVec3& position, bool priority);
void    AvShadowClose(HShadow shadow);
// One shadow's frame; *visible false when it shows nothing.
void    AvShadowUpdate(HShadow shadow, HModel model, const MathVec3& position, float plane, float elapsed,
                       float speed, float distance, bool* visible);
void    AvShadowFadeOut(HShadow shadow, float seconds);
// Starts moving the textures toward the shadows nearest the view agent.
void    AvShadowProximity(uint32_t viewAgentId);
// Swaps the textures once the shadows leaving have faded out.
void    AvShadowTransitionStep();

// What a shadow shows: its group (-1 a blob) and its fade.
int32_t AvShadowGetGroup(HShadow shadow);
float   AvShadowGetFade(HShadow shadow);
bool    AvShadowInTransition(HShadow shadow);
