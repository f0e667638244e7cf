// The compass: the round heads-up mini-map of the game view ("Compass",
// child 13). It shows the ground round the player, the map markers, the
// agents round the player as dots with a ring round the target, the active
// quest's marker, the command flags, the pings and the lines the party
// draws; the player draws lines and pings on it (a click pings, and both go
// to the party as message 49) and picks command flags up from the ring below
// the circle to put them down on the compass, a marker or the world.
//
// The frame keeps the aspect of CompassGeom.h; its parts are made on its
// first paint and follow the view agent every render, turned with the
// camera unless flag preference COMPASS_PREF_FIXED is set. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t COMPASS_CHILD = 13;
constexpr uint32_t COMPASS_PREF_FIXED = 92;   // the compass does not turn

// Class messages (the game view sends them).
enum : uint32_t {
    COMPASS_MSG_DROP_IN_WORLD = 70,   // FrameDragTargetMsg* in screen units; result word: a flag was selected
    COMPASS_MSG_PLACE_AT      = 71,   // float {x, y} world point
    COMPASS_MSG_IS_SELECTED   = 72,   // result word
    COMPASS_MSG_PATH_LINE     = 73,   // CompassPathLine*
    COMPASS_MSG_FLAG_KEY      = 74,   // uint32_t* flag 0-7, or 8 for the cancel key
    COMPASS_MSG_CLEAR_FLAGS   = 75,
    COMPASS_MSG_GET_SELECTED  = 76,   // result word
    COMPASS_MSG_IS_PLACED     = 77,   // uint32_t* flag; result word
};
struct CompassPathLine {
    uint32_t     count;
    const float* points;   // count {x, y} world points
};

uint32_t CompassProc(const FrameMsgHdr* hdr, void* param, void* result);
