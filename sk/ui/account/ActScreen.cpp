// The account screens' control table (see ActScreen.h).
#include "sk/ui/account/ActScreen.h"

#include "engine/text/Text.h"
#include "sk/ui/account/UiAccount.h"
#include "sk/ui/shared/UiInterfaceState.h"
#include "sk/ui/controls/UiCtlSkin.h"

// Children are created only when a state first shows them and are hidden, not destroyed,
// afterwards, so they keep their contents between states.
void ActScreenShowRows(uint32_t frameId, const ActScreenRow* rows, uint32_t count, uint32_t state, bool hasNext,
                       bool hasPrev) {
    for (uint32_t code = 0; code < count; ++code) {
        const ActScreenRow& row = rows[code];
        if (!row.name)
            continue;
        uint32_t child = FrameGetChild(frameId, code);
        // Bit n of stateMask stands for state n: 0x6 shows the row in states 1 and 2. The state
        // must be below 32 for the shift to be defined.
        bool     shown = (row.stateMask & (1u << state)) && (!(row.flags & ACTROW_NEEDS_PREV) || hasPrev);
        if (!shown) {
            if (child)
                FrameShow(child, 0);
            continue;
        }
        if (!child) {
            const void* param = (row.flags & ACTROW_PARAM_ONE) ? (const void*)1
                                : row.text                     ? (const void*)TextEncodeId(row.text)
                                                               : nullptr;
            child = FrameCreate(frameId, row.styles, code, row.proc, param, row.name);
            if (!FrameIsValid(child))
                continue;
            FrameSetLayer(child, row.layer);
            if (row.flags & ACTROW_FRAMED)
                FrameSubclass(child, UiCtlPanelProc, 0);
        }
        FrameShow(child, 1);
        // Focus that already lies inside the child is left there, so showing the same state again
        // does not pull it from an inner control.
        if ((row.flags & ACTROW_FOCUS) && !FrameIsAncestor(child, FrameGetKeyFocus()))
            FrameSetKeyFocus(child);
        if (row.flags & ACTROW_WITH_NEXT)
            FrameEnable(child, hasNext ? 1 : 0);
    }
}

bool ActScreenStep(CUiInterfaceState* state, bool forward) {
    // A negative state means there is no such page, and the history is then left untouched.
    if ((forward ? state->GetNextState() : state->GetPrevState()) < 0)
        return false;
    if (forward)
        state->GoNext();
    else
        state->GoBack();
    return true;
}

// The parent is notified at once, while the fade is still starting.
void ActScreenClose(uint32_t frameId) {
    FrameFade(frameId, 1, 0, 0.25f, 0);
    FrameNotifyParent(frameId, UIACCOUNT_NOTIFY_CLOSED, 0, 0);
}
