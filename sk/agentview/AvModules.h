// The agent view's modules as the manager starts, steps and stops them.
// The map information and decals are here; the others (character views,
// ghosts, music, triggers, selection, shadows, footprints, sounds, streaks,
// projectiles, flags, mannequins, the gadget drop list, the item appearance
// list and the pools of queued actions and effects) come with their own
// views and do nothing yet; the shadows keep their setting.
#pragma once
#include "engine/agent/Agent.h"
#include "base/rtl/Math.h"

#include <cstdint>

// What the agent view asks of the game modules above it (the character and
// mission clients, the constant tables), set by the game at start-up. Until
// then: no controlled agent, no map, no mission, not observing.
struct AvGameProcs {
    uint32_t (*controlledAgent)();
    uint32_t (*mapKind)();  // 0 outpost, 1 game, 2 none
    uint32_t (*mission)();
    // The mission's constant row of client data, or null.
    const uint32_t* (*missionClientData)(uint32_t mission);
    bool (*observing)();
    // The character client's record of an agent: its flags, allegiance
    // (1..6) and level; and the local player's number.
    uint32_t (*charFlags)(uint32_t agentId);
    uint32_t (*charAllegiance)(uint32_t agentId);
    uint32_t (*charLevel)(uint32_t agentId);
    uint32_t (*localPlayer)();
};
void               AvSetGameProcs(const AvGameProcs* procs);
const AvGameProcs& AvGame();

// What the agent view asks of the map beyond its agents: the water level
// (z grows downwards; no water is +infinity) and the lights. Until the map
// answers: no water and a sun at 60 degrees.
struct AvLight {
    float    elevation;  // radians above the horizon
    uint32_t color;      // 0xAARRGGBB
    float    intensity;
    float    offset;
    uint32_t shade;      // 0xAARRGGBB
};
struct AvMapProcs {
    float (*waterLevel)();
    // 0 the ambient light, 1 the sun.
    void (*getLight)(uint32_t kind, AvLight* light);
};
void              AvSetMapProcs(const AvMapProcs* procs);
const AvMapProcs& AvMap();

// Ground overlays of the map (selection marks, decals). Until the map's
// overlays exist none is made; operations on none do nothing.
struct AvMapOverlay;
typedef AvMapOverlay* HMapOverlay;
void AvOverlayPlace(HMapOverlay overlay, const AgentPoint& point, const MathVec2& facing);
void AvOverlayClose(HMapOverlay overlay);
void AvOverlaySetScale(HMapOverlay overlay, float scale);
void AvOverlaySetAlpha(HMapOverlay overlay, uint8_t alpha);
void AvOverlayShow(HMapOverlay overlay, bool show);

// Map information and decals.
void AvMapStartup();
void AvMapShutdown();
void AvDecalStartup();
void AvDecalShutdown();
void AvDecalUpdate(float elapsedSeconds);

// Shadows: the shadow setting.
uint32_t AvShadowGetPref();
void     AvShadowSetPref(uint32_t value);
void     AvShadowStartup();
void     AvShadowShutdown();
void     AvShadowUpdate();

// Character views.
void AvCharStartup();
void AvCharShutdown();
// Advances the pooled records' stats.
void AvCharGlobalStep(float elapsedSeconds);
bool AvCharIsCongested();
void AvCharFlushCongestion();
void AvCharPendingGhostStep();

// Selection and target cursor: the overlay of a selection mark.
void        AvSelectStartup();
void        AvSelectShutdown();
void        AvSelectUpdate();
void        AvSelectSuspend();
void        AvSelectResume();
void        AvSelectAgentGone(uint32_t agentId, bool wasChar);
HMapOverlay AvSelectCreateOverlay(float radius, uint32_t artIndex);

// Music, sounds, footprints.
void AvMusicStartup();
void AvMusicUpdate();
void AvMusicShutdown();
void AvSoundStartup();
void AvSoundShutdown();
void AvFootprintStartup();
void AvFootprintShutdown();

// Modules that only stop.
void AvGhostShutdown();
void AvStreakShutdown();
void AvProjectileShutdown();
void AvFlagShutdown();
void AvMannequinShutdown();
void AvItemPendingShutdown();
void AvGadgetDropShutdown();
void AvActionPoolShutdown();
