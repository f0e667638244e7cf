// What the game view asks of the HUD's shared pieces: the map name label
// shown when the world comes up. Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/shared/UiAccountFeature.h"

#include <cstdint>

// A HUD window whose screen the program does not have yet (the frame's name
// says which): an empty frame, the product's stand-in.
uint32_t GmHudWindowProc(const FrameMsgHdr* hdr, void* param, void* result);

void GmLabelShowMapName();
// The floating labels: reset (a cinematic starts) and a label from a
// message record {coded title, coded text, 0, seconds, -1} as child code.
void GmLabelInit();
void GmLabelCreate(uint32_t parent, uint32_t code, const void* record);
// The match banner of an explorable map, once per map.
void GmViewShowMatchBanner();
