// The control table the account screens share: one row per child (the child
// code is the row number) says in which states the child shows, where it
// lies and how it follows the page history.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

class CUiInterfaceState;

enum : uint32_t {
    ACTROW_FOCUS      = 1,  // takes the key focus when its state shows it
    ACTROW_NEEDS_PREV = 2,  // shown only when the state has a previous one
    ACTROW_WITH_NEXT  = 4,  // enabled only when the state has a next one
    ACTROW_FRAMED     = 8,  // wears the panel
    ACTROW_PARAM_ONE  = 16, // its create parameter is 1 instead of its text
};

struct ActScreenRow {
    const wchar_t* name;   // null: no child has this code
    FrameProc      proc;
    uint32_t       stateMask;
    int32_t        layer;
    uint32_t       flags;
    uint32_t       styles, text;  // buttons and texts: their styles and text id (0 none)
};

// Shows the rows of state (creating each child on first use) and hides the
// others.
void ActScreenShowRows(uint32_t frameId, const ActScreenRow* rows, uint32_t count, uint32_t state, bool hasNext,
                       bool hasPrev);

// Follows the page history back (or forward); false when there is no such
// page.
bool ActScreenStep(CUiInterfaceState* state, bool forward);
// Fades the screen out over 0.25 s and tells its parent it closed.
void ActScreenClose(uint32_t frameId);
