// What the world map knows of a mission: where it lies, whether it may be
// travelled to, which ports a travel dialog offers, which faction holds it on
// the frontier world, and how a point of the current map converts to world
// map units.
//
// Units: one world map unit is 96 game units; the world map's y axis runs
// the other way from the game's. A rectangle is {x0, y0, x1, y1} in map
// units and is valid when x0 < x1 and y0 < y1.
//
// Everything here reads the constant mission, chapter and world tables and
// the game modules' state; nothing keeps state of its own. A mission id at or
// above GM_MAP_MISSIONS is none; a table's world column at or above
// GM_MAP_WORLDS reads as no world. Game thread only.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

constexpr uint32_t GM_MAP_MISSIONS       = 877;
constexpr uint32_t GM_MAP_WORLDS         = 9;
constexpr uint32_t GM_MAP_FRONTIER_WORLD = 2;   // the only world whose towns change hands
constexpr float    GM_MAP_GAME_UNITS     = 96.0f;
constexpr float    GM_MAP_BLOCK_UNITS    = 32.0f;   // a revealed block's side in map units

// Columns of a mission's client data row read by the map.
enum : uint32_t {
    GM_MAP_DATA_REGION_TYPE      = 2,
    GM_MAP_DATA_FLAGS            = 4,
    GM_MAP_DATA_UNLOCK           = 6,
    GM_MAP_DATA_NAME             = 29,
    GM_MAP_DATA_WORLD            = 10,
    GM_MAP_DATA_FACTION_THRESHOLD = 11,
    GM_MAP_DATA_OWNING_FACTION   = 12,
    GM_MAP_DATA_SUCCESSOR        = 13,
    GM_MAP_DATA_ICON_X           = 14,
    GM_MAP_DATA_ICON_Y           = 15,
    GM_MAP_DATA_OUTPOST_RECT     = 16,   // four words
    GM_MAP_DATA_GAME_RECT        = 22,   // four words
    GM_MAP_DATA_DESCRIPTION      = 26,
    GM_MAP_DATA_PARCHMENT        = 30,   // archive file id of the parchment image; 0 none
};
// Flags of the row's flag word.
enum : uint32_t {
    GM_MAP_FLAG_HIDDEN        = 0x20,        // never reachable from the map
    GM_MAP_FLAG_ICON_LOCKED   = 0x100,       // icon locked until the unlock id is set
    GM_MAP_FLAG_PORT_LIST     = 0x10000,     // reached through a port list; counts as unlocked
    GM_MAP_FLAG_NO_FOOTPRINTS = 0x40000,
    GM_MAP_FLAG_SUCCESSOR     = 0x8000000,   // access follows the successor column
    GM_MAP_FLAG_SECOND_ICON   = 0x10000000,
};
enum : uint32_t {
    GM_MAP_REGION_NAME_ONLY  = 2,
    GM_MAP_REGION_GUILD_HALL = 4,
    GM_MAP_REGION_UNLISTED   = 14,
    GM_MAP_REGION_ICON_A     = 17,
    GM_MAP_REGION_ICON_B     = 18,
};
// GmMapGetMissionAccess: low bits and the locked bit.
constexpr uint64_t GM_MAP_ACCESS_TRAVEL = 1, GM_MAP_ACCESS_ICON = 2, GM_MAP_ACCESS_NAME = 4;
constexpr uint64_t GM_MAP_ACCESS_LOCKED = 1ull << 32;
// Factions of the frontier world; GM_MAP_FACTION_NONE for every other place.
constexpr uint32_t GM_MAP_FACTION_NONE = 4;
// The port of the PvP characters' own world is not offered to them there.
constexpr uint32_t GM_MAP_PVP_HOME_WORLD = 3;
constexpr uint32_t GM_MAP_EXTRA_PORT     = 857;

struct GmMapRect {
    uint32_t x0, y0, x1, y1;
};
struct GmMapPoint {
    float x, y;
};

bool GmMapRectIsValid(const GmMapRect& rect);
// The mission's client data row; null for none.
const uint32_t* GmMapMissionRow(uint32_t mission);
// The world column of a mission; GM_MAP_WORLDS for none.
uint32_t GmMapGetMissionWorld(uint32_t mission);

// The mission's rectangle on the world map: in an outpost its outpost
// rectangle unless all zero, else its game rectangle; elsewhere the other
// way round. All zero for none.
GmMapRect  GmMapGetMissionRect(uint32_t mission);
// The icon position, or the centre of the rectangle when the icon is (0, 0).
GmMapPoint GmMapGetMissionPosition(uint32_t mission);
// A game point of the current map in world map units on rect; rect's corner
// (x0, y0) when rect is not valid or there is no map.
GmMapPoint GmMapGameToWorld(const GmMapRect& rect, GmMapPoint game);
// The same with the current map's rectangle {x0, y0, x1, y1} in game units given.
GmMapPoint GmMapGameToWorldIn(const GmMapRect& rect, const float mapRect[4], GmMapPoint game);
// The current map's rectangle {x0, y0, x1, y1} in game units; false (all
// zero) without a map.
bool       GmMapGetCurrentGameRect(float rect[4]);
// Where a mission's marker stands on the current mission's map; +infinity on
// both axes for none, an invalid current rectangle, another world or a
// mission without icon or rectangle.
GmMapPoint GmMapGetMissionMarkerPosition(const GmMapRect& current, uint32_t mission);

// GM_MAP_ACCESS_* bits of the mission.
uint64_t GmMapGetMissionAccess(uint32_t mission);
// The mission of the active quest; GM_MAP_MISSIONS for none.
uint32_t GmMapGetActiveQuestMission();
// Fills list with the ports the character may travel to (see the rules in the
// .cpp); the source world filters nothing: callers drop their own world's.
void     GmMapGetPortList(uint32_t sourceWorld, TArray<uint32_t>* list);
// 0 or 1 on the frontier world, else GM_MAP_FACTION_NONE.
uint32_t GmMapGetMissionFaction(uint32_t mission);
// Team colour id of a faction: 0 -> 1, 1 -> 2, else 5.
uint32_t GmMapFactionToColor(uint32_t faction);
// Footprints are drawn outside outposts unless the mission forbids them.
bool     GmMapIsFootprintMap(uint32_t mapKind, uint32_t missionFlags);
// The local map is drawn from the mission's own parchment image (and every
// marker shows): for an observer, or in a game map of a mission with a
// parchment image and GM_MAP_FLAG_NO_FOOTPRINTS.
bool     GmMapIsParchmentMode();
// Whether the revealed-block grid (blocks of 32 map units from the grid's
// corner) has the block of a map point. Without a grid everything counts as
// revealed; a point outside the grid is not revealed (logged once a grid).
bool     GmMapIsBlockRevealed(GmMapPoint point);
