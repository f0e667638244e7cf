// Frame state: the one state change every part goes through, the visibility
// and enabled tests that walk up the tree, the interface-hidden counter, and
// the show, enable, opacity and fade calls.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"

// Process lifetime: the interface is shown while the counter is 0 or more.
static int32_t s_uiShown;

// The clear mask is applied first, then the set mask, then the toggle, so a bit in both set and
// clear ends up set, and toggle flips whatever the other two left. With old bits 0110, set 0001,
// clear 0010 and toggle 0100, the steps give 0100, 0101 and finally 0001, and the changed mask is
// 0111.
void FrameStateChange(Frame* frame, uint32_t set, uint32_t clear, uint32_t toggle) {
    uint32_t oldState = frame->state.bits;
    uint32_t newState = toggle ^ (set | (oldState & ~clear));
    // Stored before the four calls below, so a part that reads the frame's state from inside its
    // call already finds the new bits.
    frame->state.bits = newState;
    uint32_t changed  = oldState ^ newState;
    FrCacheOnStateChange(frame, newState, changed);
    FrameContentOnStateChange(frame, newState, changed);
    FrameKeyOnStateChange(frame, newState, changed);
    FrameMouseOnStateChange(frame, newState, changed);
}

// Writes the bits directly instead of going through FrameStateChange, so no part is told. It only
// adds bits: a style that is absent clears nothing.
void FrameStateInitFromStyles(Frame* frame) {
    if (frame->styles & FRAME_STYLE_HIDDEN)
        frame->state.bits |= FRAME_STATE_HIDDEN;
    if (frame->styles & FRAME_STYLE_DISABLED)
        frame->state.bits |= FRAME_STATE_DISABLED;
}

bool FrameStateVisibilityChanged(uint32_t oldState, uint32_t newState) {
    return ((oldState ^ newState) & FRAME_STATE_INVISIBLE) != 0;
}

// The frame itself is tested first, then each parent up to the root. A null frame counts as
// visible, since the loop finds nothing to object to.
bool FrameIsVisibleRec(const Frame* frame) {
    for (; frame; frame = FrameRelGetParent(frame)) {
        if (frame->state.Test(FRAME_STATE_INVISIBLE))
            return false;
    }
    return true;
}

// The result is exactly 0 or 1, which is what lets the callers below invert it with ^ 1.
static uint32_t StateTest(uint32_t frameId, uint32_t mask) {
    ASSERT(frameId);
    return FrameFromId(frameId)->state.Test(mask) ? 1 : 0;
}

// Looks at the frame's own bit only; a shown frame under a hidden parent still answers 1 here,
// while FrameIsVisible answers 0.
uint32_t FrameIsShown(uint32_t frameId) { return StateTest(frameId, FRAME_STATE_HIDDEN) ^ 1; }
uint32_t FrameIsEnabled(uint32_t frameId) { return StateTest(frameId, FRAME_STATE_DISABLED) ^ 1; }
uint32_t FrameHasKeyFocus(uint32_t frameId) { return StateTest(frameId, FRAME_STATE_KEY_FOCUS); }
uint32_t FrameHasMouseFocus(uint32_t frameId) { return StateTest(frameId, FRAME_STATE_MOUSE_FOCUS); }
uint32_t FrameIsDestroying(uint32_t frameId) { return StateTest(frameId, FRAME_STATE_DESTROYING); }

uint32_t FrameIsVisible(uint32_t frameId) {
    ASSERT(frameId);
    return FrameIsVisibleRec(FrameFromId(frameId)) ? 1 : 0;
}

uint32_t FrameIsEnabledInTree(uint32_t frameId) {
    ASSERT(frameId);
    for (Frame* frame = FrameFromId(frameId); frame; frame = FrameRelGetParent(frame)) {
        if (frame->state.Test(FRAME_STATE_DISABLED))
            return 0;
        // The walk ends after the top-level frame has been tested itself, so a disabled parent
        // above it does not count. The visibility walk has no such stop.
        if (FrameRelIsTopLevel(frame))
            break;
    }
    return 1;
}

// Flips the bit and tells the frame with the value asked for, only on change.
static uint32_t StateSwitch(uint32_t frameId, uint32_t offBit, uint32_t msgId, uint32_t on) {
    ASSERT(frameId);
    Frame*   frame   = FrameFromId(frameId);
    uint32_t current = frame->state.Test(offBit) ? 0 : 1;
    if (current == (on ? 1u : 0u))
        return current;
    // A toggle is enough because the comparison above has shown that the bit holds the opposite of
    // what was asked.
    FrameStateChange(frame, 0, 0, offBit);
    // On a change the caller gets the result of the message, not the new state. The value goes out
    // as it was passed in, so a request of 5 arrives as 5.
    return FrameMsgDispatch(frame, msgId, (void*)(uintptr_t)on, nullptr);
}

uint32_t FrameShow(uint32_t frameId, uint32_t show) {
    return StateSwitch(frameId, FRAME_STATE_HIDDEN, FRAME_MSG_SHOW, show);
}

uint32_t FrameEnable(uint32_t frameId, uint32_t enable) {
    return StateSwitch(frameId, FRAME_STATE_DISABLED, FRAME_MSG_ENABLE, enable);
}

// Unlike StateSwitch this does not compare first and sends no message: setting a flag that is
// already set still runs FrameStateChange, with a changed mask of 0.
static void StateSetFlag(uint32_t frameId, uint32_t bit, bool set) {
    ASSERT(frameId);
    Frame* frame = FrameFromId(frameId);
    FrameStateChange(frame, set ? bit : 0, set ? 0 : bit, 0);
}

void FrameSetHideWithUi(uint32_t frameId, uint32_t flag) { StateSetFlag(frameId, FRAME_STATE_HIDE_WITH_UI, flag != 0); }
void FrameSetOpacityByMsg(uint32_t frameId, uint32_t flag) {
    StateSetFlag(frameId, FRAME_STATE_OPACITY_BY_MSG, flag != 0);
}
// The stored bit has the opposite sense, so enabling clears it and disabling sets it.
void FrameEnableCustomRender(uint32_t frameId, uint32_t enable) {
    StateSetFlag(frameId, FRAME_STATE_NO_CUSTOM_RENDER, enable == 0);
}

// Calls nest. From 0, two hides lead to -2; the first show gives -1, still hidden, and the second
// gives 0, shown again. Extra shows count as well: after one show from 0, a single hide only
// returns to 0 and hides nothing.
uint32_t FrameShowUi(uint32_t show) {
    bool wasShown = s_uiShown >= 0;
    if (show)
        ++s_uiShown;
    else
        --s_uiShown;
    // Only crossing between -1 and 0 changes what is on screen, so the draw order and the hit test
    // are left alone for nested calls.
    if (wasShown != (s_uiShown >= 0)) {
        FrCacheInvalidateOrder();
        FrameMouseSetHitTestDue();
    }
    return FrameIsUiShown();
}

uint32_t FrameIsUiShown() { return s_uiShown >= 0 ? 1 : 0; }

float FrameGetOpacity(uint32_t frameId) {
    ASSERT(frameId);
    return FrameFromId(frameId)->content.opacity;
}

void FrameSetOpacity(uint32_t frameId, float opacity) {
    ASSERT(frameId);
    ASSERT(opacity >= 0);
    ASSERT(opacity <= 1);
    FrameContentSetOpacity(&FrameFromId(frameId)->content, opacity);
}

// Both opacities must lie in 0 to 1, and a duration of 0 seconds is accepted.
void FrameFade(uint32_t frameId, float sourceOpacity, float targetOpacity, float seconds, uint32_t flags) {
    ASSERT(frameId);
    ASSERT(sourceOpacity >= 0);
    ASSERT(sourceOpacity <= 1);
    ASSERT(targetOpacity >= 0);
    ASSERT(targetOpacity <= 1);
    ASSERT(seconds >= 0);
    FrameContentFade(&FrameFromId(frameId)->content, sourceOpacity, targetOpacity, seconds, flags);
}
