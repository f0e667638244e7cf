// The dye window ("Dye", row 11 of the floating dialogs): dyes an item of the
// own character with one to four dye items. Four dye slots, a preview doll
// wearing the character's equipment with the item in the mixed colour, a
// warning line and Apply and Cancel; Apply sends one dye request and closes
// the window. Create parameter: {first dye item, item to dye} (the first dye
// goes into slot 1). Game thread.
//
// A dye's colours are the nibbles of its item record's 16-bit dye word,
// lowest first (the item client keeps no other colour list of a dye); a
// single-colour dye's word is below 16.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t GM_DYE_SLOTS       = 4;
constexpr uint32_t GM_DYE_ITEM_TYPE   = 10;

enum : uint32_t {
    GM_DYE_CHILD_APPLY   = 0,
    GM_DYE_CHILD_CANCEL  = 1,
    GM_DYE_CHILD_SLOT1   = 2,   // 2..5
    GM_DYE_CHILD_PREVIEW = 6,
    GM_DYE_CHILD_WARNING = 8,
    // Notifications: a slot's new dye (param, 0 emptied), the preview's item.
    GM_DYE_NOTIFY_SLOT   = 6,
    GM_DYE_NOTIFY_ITEM   = 8,
    // Class messages.
    GM_DYE_SLOT_MSG_SET      = 75,   // param: the dye shown (0 empties)
    GM_DYE_SLOT_MSG_EMPTY    = 77,   // empties the slot silently
    GM_DYE_PREVIEW_MSG_MIX   = 84,   // param: the mix
    GM_DYE_MSG_GET_MIX       = 70,   // result: the mix
    GM_DYE_MSG_GET_WARNING   = 71,   // result: the warning's text id (1: none)
    GM_DYE_MSG_GET_DYE       = 72,   // param: slot 0..3; result: its dye
};

// The warnings, in the order they are tested; GM_DYE_NO_WARNING when the dye
// may be applied.
enum : uint32_t {
    GM_DYE_WARN_NO_ITEM    = 56451,
    GM_DYE_WARN_NO_DYE     = 56450,
    GM_DYE_WARN_MIXED_KIND = 56400,
    GM_DYE_WARN_ONE_COLOUR = 56453,
    GM_DYE_WARN_SAME       = 56452,
    GM_DYE_NO_WARNING      = 1,
};

struct GmDyeCreate {
    uint32_t firstDye;
    uint32_t item;
};
static_assert(sizeof(GmDyeCreate) == 8, "dye window record");

uint32_t GmDyeProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmDyeSlotProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmDyePreviewProc(const FrameMsgHdr* hdr, void* param, void* result);

// The signature of a colour code: per colour c a 2-bit count at bits 2c, so
// that codes with the same colours in any order match.
uint32_t GmDyeColorSignature(uint32_t code);
// The mix of the dyes' colour words in slot order (0 for an empty slot): the
// first dye's colours in the highest nibbles, the last four nibbles kept.
uint32_t GmDyeMix(const uint32_t colours[GM_DYE_SLOTS]);
// The warning of a combination: the item (0 none), whether it is dyed and
// its colour code, the dyes' colour words (0 empty).
uint32_t GmDyeWarning(uint32_t item, bool dyed, uint32_t itemColour, const uint32_t colours[GM_DYE_SLOTS]);
// Puts a dye (0 empties) of a stack of quantity into slot, emptying the
// earlier slots that hold the same stack so that no more slots hold it than
// it has dyes; the bits of the slots emptied.
uint32_t GmDyePlace(uint32_t slots[GM_DYE_SLOTS], uint32_t slot, uint32_t dye, uint32_t quantity);
