// The travel dialog ("GmMapInfo"): opened beside a mission's tag on the
// world map, it names and describes the place, shows its thumbnail and,
// for a town of the frontier world, the controlling alliance; it lets the
// player pick a district, or a port for a place reached through a port list,
// and holds the destination the world map sends when Travel is pressed.
//
// The world map creates it as a child with a GmMapInfoCreate and reads the
// destination with GMMAPINFO_MSG_GET_DESTINATION when the dialog notifies
// GMMAPINFO_NOTIFY_TRAVEL. A port-list mission without a port to offer
// shows no dialog: the frame is hidden, its destination stays none and one
// line is logged. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

struct GmMapInfoCreate {
    uint32_t mission;
    float    x, y;   // the mission's icon in the parent's coordinates
};
// The destination: language (18 none), district (-1 none), mission (877
// none), territory (7 none).
struct GmMapTravelDestination {
    int32_t  language, district;
    uint32_t mission;
    int32_t  territory;
};
static_assert(sizeof(GmMapTravelDestination) == 16, "four words");
constexpr GmMapTravelDestination GM_MAP_TRAVEL_NONE = {18, -1, 877, 7};

// Class message: copies the destination (parameter: GmMapTravelDestination*).
constexpr uint32_t GMMAPINFO_MSG_GET_DESTINATION = 70;
// Notification to the parent: travel to the destination.
constexpr uint32_t GMMAPINFO_NOTIFY_TRAVEL = 6;

enum : uint32_t {
    GMMAPINFO_CHILD_BORDER_THUMB = 0,
    GMMAPINFO_CHILD_CANCEL       = 1,
    GMMAPINFO_CHILD_TRAVEL       = 2,
    GMMAPINFO_CHILD_DISTRICT     = 3,
    GMMAPINFO_CHILD_GAP_PORTS    = 4,
    GMMAPINFO_CHILD_PORTS        = 5,
    GMMAPINFO_CHILD_THUMB        = 6,
    GMMAPINFO_CHILD_TABARD       = 7,
    GMMAPINFO_CHILD_DESCRIPTION  = 8,
    GMMAPINFO_CHILD_PORTS_TEXT   = 9,
    GMMAPINFO_CHILD_TITLE        = 10,
};

uint32_t GmMapInfoProc(const FrameMsgHdr* hdr, void* param, void* result);
// The tabard of the controlling alliance, on its nine-grid frame.
uint32_t GmMapInfoTabardProc(const FrameMsgHdr* hdr, void* param, void* result);
