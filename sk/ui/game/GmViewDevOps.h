// What the game masters' developer keys ask of the engine's models and map.
// The program installs the engine's table at start-up
// (GmViewUseEngineDevOps); until then, and in tests, a neutral one answers:
// no animation to freeze, a debug view value of its own, no props.
#pragma once
#include "base/rtl/Math.h"

#include <cstdint>

struct GmViewDevOps {
    // Models animate at full rate and impostors stay off while frozen.
    void (*freezeAnimation)(bool on);
    // The map's debug view value; setting it refreshes the map.
    uint32_t (*getMapDebugView)();
    void (*setMapDebugView)(uint32_t value);
    // The nearest prop on the segment: true with its model's file name
    // (null when it has none).
    bool (*propOnSegment)(const MathVec3& start, const MathVec3& end, const wchar_t** fileName);
};

// Null: the neutral table. The table must outlive its use.
void GmViewSetDevOps(const GmViewDevOps* ops);
void GmViewUseEngineDevOps();
