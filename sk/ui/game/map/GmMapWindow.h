// The map window "MapWindow": the map the player is in, seen from above,
// with the player's arrow, the map markers, the command flags and (for an
// observer) every agent, drawn by the layers of GmMapLayer.h.
//
// Two placements share the procedure. As the game view's floating dialog it
// zooms with the wheel (1.0 to 3.5, 0.5 a notch, or by dragging with the
// middle button; the zoom stays in the interface's context) and pans by a
// drag with the left button; it follows the player at once unless the user
// dragged it within the last second (six for an observer, who is followed
// only when leaving the inner three quarters). With GMMAPWINDOW_STYLE_FIXED
// it is the world map's inset: zoom 1, the whole map, and a callout to the
// anchor (GMMAPWINDOW_MSG_SET_ANCHOR) where the map lies on the world map.
//
// A click a layer takes (a marker, an agent) starts no drag. A drop inside
// the map notifies the parent with FRAME_NOTIFY_EX and the game point
// (param: const GmMapPoint*); a plain drag (operation 0) is accepted only
// over the map. A ctrl+shift click of a player with MissionCliIsPlayerFlag2
// asks to teleport there. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t GMMAPWINDOW_STYLE_FIXED = 0x1000;
// Class message: the callout's anchor (const GmMapPoint*, the parent's
// coordinates).
constexpr uint32_t GMMAPWINDOW_MSG_SET_ANCHOR = 70;

uint32_t GmMapWindowProc(const FrameMsgHdr* hdr, void* param, void* result);
