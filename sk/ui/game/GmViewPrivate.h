// The game view's draw of the world, apart from its frame procedure.
// Game thread.
#pragma once
#include "base/rtl/Math.h"
#include "sk/ui/shared/UiWorldView.h"

#include <cstdint>

// Draws the map and the agents in it from the eye at the target with the
// field of view (projection flags as FrameSetProjection takes them), the
// models and the agents advanced by the seconds; the frame's transforms are
// as before afterwards. The map must exist.
void GmViewDrawWorld(uint32_t frame, const MathVec3& eye, const MathVec3& target, float fov, uint32_t projFlags,
                     float seconds);
