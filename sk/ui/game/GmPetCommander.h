// The pet commander: the floating window ("PetCommanderPlayer",
// "PetCommanderHero0".."6", dialogs 30..37) that commands one pet: three
// AI-mode buttons (the first, aggressive, also locks the pet on the
// current target, and a second press on the same target releases the lock
// and restores the mode before it), the pet's doll, status bar and effects.
// The game view opens it with the pet's agent id as create parameter (a
// pointer-sized value); it closes itself when the pet goes.
//
// Class message 70 answers the pet (result: uint32_t). It broadcasts
// UI_MSG_PET_COMMANDER_OPENED and UI_MSG_PET_COMMANDER_CLOSED {pet} and
// answers UI_MSG_PET_COMMANDER_QUERY {pet} (result: uint32_t set to 1) for
// its pet. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_PET_COMMANDER_MSG_GET_PET = 70,
};
// Children: the mode buttons 0..2 (mode = code; 0 aggressive), the doll,
// the status bar and the pet's effects and maintained effects (GmEffect.h,
// two rows hanging below the window).
enum : uint32_t {
    GM_PET_COMMANDER_CHILD_MODE_FIRST = 0,
    GM_PET_COMMANDER_CHILD_DOLL       = 4,
    GM_PET_COMMANDER_CHILD_EFFECTS    = 5,
    GM_PET_COMMANDER_CHILD_STATUS     = 6,
    GM_PET_COMMANDER_CHILD_UPKEEP     = 7,
};
// Art (archive files): six 32 x 32 faces (mode m: 2m, 2m + 1 current) in a
// 128 x 64 sheet, and the highlight over a face under the mouse.
enum : uint32_t {
    GM_PET_COMMANDER_ART_MODES     = 283999,
    GM_PET_COMMANDER_ART_HIGHLIGHT = 152636,
};

uint32_t GmPetCommanderProc(const FrameMsgHdr* hdr, void* param, void* result);
// Create parameter: const uint32_t* mode (0..2).
uint32_t GmPetCommanderModeBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
