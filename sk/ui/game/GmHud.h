// What the game view and its windows ask of the HUD's shared pieces: the
// windows of later screens, the cinematic's letterbox band and the account
// feature counts. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// A HUD window whose screen the program does not have yet (the frame's name
// says which): an empty frame, the product's stand-in.
uint32_t GmHudWindowProc(const FrameMsgHdr* hdr, void* param, void* result);

// The cinematic's letterbox band at the top of the screen (its height is
// the bottom band's too); an empty rectangle while no cinematic shows one.
FrameRect GmCinematicLetterboxRect();
// The account screens' feature counts: the unlock type of an account
// feature (5: none shown), the unlocks of a type available and the text of
// the most there can be.
uint32_t UiAccountFeatureToUnlockType(uint32_t feature);
uint32_t UiAccountFeatureGetAvailable(uint32_t type);
uint32_t UiAccountFeatureGetMax(uint32_t type);
