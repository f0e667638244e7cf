// Textures: per-frame loading and modification.
#include "engine/gr/GrInt.h"

// Start of a frame's modification budget (nothing is modified yet).
void IGrTextureResetModifyCount() {}

// Per-frame loader and modification pass (nothing is loading yet).
void IGrTextureFrame() {}

// Before every submission: changed rectangles to the devices (none yet).
void IGrTextureFlushDirtyRects() {}
