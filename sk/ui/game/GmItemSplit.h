// The item quantity dialog ("GmItemSplit"): asks how many items of a stack an
// action takes. The game view opens it before splitting a stack into a bag
// slot, with the target bag slot and slot stored in it (class message 71,
// read back with 70); the player confirms with OK (notification 6: param the
// item, data the count), picks the whole stack with Max or cancels. The count
// is typed as a decimal number; a number above the stack keeps the count it
// had. The dialog closes itself when its stack leaves its slot and follows the
// stack's quantity while it is open. Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtlSpinner.h"

#include <cstdint>

// Create parameter: the stack (non-zero, more than one item) and the coded
// texts of the OK button and of the prompt.
struct GmItemSplitCreate {
    uint32_t    item;
    CodedString okLabel;
    CodedString prompt;
};

enum : uint32_t {
    GM_ITEM_SPLIT_CHILD_PROMPT = 0,
    GM_ITEM_SPLIT_CHILD_EDIT   = 1,
    GM_ITEM_SPLIT_CHILD_SPIN   = 2,
    GM_ITEM_SPLIT_CHILD_OK     = 3,
    GM_ITEM_SPLIT_CHILD_MAX    = 4,
    GM_ITEM_SPLIT_CHILD_CANCEL = 5,
    // Class messages: 70 copies the stored place (two words) into the
    // result, 71 stores the two words of its parameter.
    GM_ITEM_SPLIT_GET_PLACE    = 70,
    GM_ITEM_SPLIT_SET_PLACE    = 71,
    // The spinner's notifications: one down, one up.
    GM_ITEM_SPLIT_SPIN_DOWN    = 6,
    GM_ITEM_SPLIT_SPIN_UP      = 7,
    GM_ITEM_SPLIT_NOTIFY_OK    = 6,
};

uint32_t GmItemSplitProc(const FrameMsgHdr* hdr, void* param, void* result);
// The count a typed text stands for: its leading decimal digits (none: 0);
// a number past 32 bits reads as 0xffffffff.
uint32_t GmItemSplitParseCount(const wchar_t* text);
