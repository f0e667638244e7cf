// Cube textures.
#include "engine/gr/GrInt.h"

// Per-frame loader of cube textures (none yet).
void IGrTextureCubeFrame() {}
