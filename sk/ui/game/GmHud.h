// What the game view and its windows ask of the HUD's shared pieces: the
// windows of later screens, the cinematic's letterbox band and the account
// feature counts (sk/ui/shared/UiAccountFeature.h). Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/shared/UiAccountFeature.h"

#include <cstdint>

// The mission status inside its placement container ("MissionStatus",
// child 85).
uint32_t GmMissionStatusProc(const FrameMsgHdr* hdr, void* param, void* result);

// The cinematic's letterbox band at the top of the screen (its height is
// the bottom band's too); an empty rectangle while no cinematic shows one.
FrameRect GmCinematicLetterboxRect();
