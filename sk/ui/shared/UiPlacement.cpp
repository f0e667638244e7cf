// The anchors that keep a placed window where the user put it when the screen
// size changes: the nearer edge of each axis, or its centre.
#include "sk/ui/shared/UiDistrictCounts.h"

#include <cmath>

uint32_t UiPlacementChooseAnchors(const float position[2], const float size[2], const float screen[2], bool forced) {
    static const uint32_t NEAR_BITS[2] = {UI_ANCHOR_LEFT, UI_ANCHOR_TOP};
    static const uint32_t FAR_BITS[2]  = {UI_ANCHOR_RIGHT, UI_ANCHOR_BOTTOM};
    uint32_t              anchors      = 0;
    for (int axis = 0; axis < 2; ++axis) {
        float toNear   = fabsf(position[axis]);
        float toFar    = fabsf(position[axis] + size[axis] - screen[axis]);
        float toCentre = fabsf(position[axis] + size[axis] / 2 - screen[axis] / 2);
        if (!forced && toCentre < toNear && toCentre < toFar)
            continue;
        anchors |= toFar < toNear ? FAR_BITS[axis] : NEAR_BITS[axis];
    }
    return anchors;
}
