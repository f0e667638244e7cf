// What the map window's layers share beyond the layer interface: the quest
// messages' record, the rules of the command flags and the parchment tiles.
#pragma once
#include "sk/char/CharCliTypes.h"
#include "engine/frame/Frame.h"
#include "sk/ui/game/map/GmMapLayer.h"

#include <cstdint>
#include <vector>

// The record of the character client's quest messages (info, marker set or
// moved, activated).
struct GmMapQuestMsg {
    uint32_t          quest;
    CharClient::Point point;
    uint32_t          mission, flags;
};
static_assert(sizeof(GmMapQuestMsg) == 28, "seven words");

// Revealed blocks refresh the view this far around the followed point
// (5000 game units).
constexpr float    GM_MAP_REVEAL_REACH = 5000.0f / GM_MAP_GAME_UNITS;
// The parchment image's tiles: square DXT1 textures of one level.
constexpr uint32_t GM_MAP_TILE_SIZE = 256;

// Tile (column, row) of a DXT1 image of width x height pixels (block rows
// of ceil(width / 4) blocks): GM_MAP_TILE_SIZE square, what lies beyond the
// image zero.
std::vector<uint8_t> GmMapCutDxt1Tile(const uint8_t* source, uint32_t width, uint32_t height, uint32_t column,
                                      uint32_t row);
// The command flag of a hero agent: its 1-based place among the character's
// heroes, one past the last when it is none of them (1 without heroes).
// Flags 1 to 3 are drawn; 0 is the party's.
uint32_t GmMapHeroFlagIndex(uint32_t heroAgent);
// A flag at a game point is drawn in its second form when a shown marker
// stands within 384 game units.
bool     GmMapFlagIsNearMarker(GmMapPoint game);
