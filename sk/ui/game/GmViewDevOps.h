// What the game masters' developer keys ask of the engine's models and map.
// The program installs the engine's table at start-up
// (GmViewUseEngineDevOps); until then, and in tests, a neutral one answers:
// no animation to freeze, a debug view value of its own, no props, no map
// to debug.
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
    // The map's numbered debug commands (GM_VIEW_MAP_DEBUG_*), on the
    // current map; none without one.
    void (*mapDebugCommand)(uint32_t command);
};

// The map's debug commands of the keys 33, 39, 75, 79 and 80: the terrain's
// grid, the walkable tiles over the ground, the path walls, the visibility
// without its VisData heights, the occluders' polygons.
enum : uint32_t {
    GM_VIEW_MAP_DEBUG_TERRAIN_GRID = 1,
    GM_VIEW_MAP_DEBUG_PATH_TEXTURE = 2,
    GM_VIEW_MAP_DEBUG_PATH_WALLS   = 3,
    GM_VIEW_MAP_DEBUG_VIS_DATA     = 4,
    GM_VIEW_MAP_DEBUG_OCCLUDERS    = 5,
};

// Null: the neutral table. The table must outlive its use.
void GmViewSetDevOps(const GmViewDevOps* ops);
void GmViewUseEngineDevOps();
