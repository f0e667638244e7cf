// Stand-ins for the graphics calls the frame system makes that the graphics
// core does not have yet: colour textures. Each
// block goes when its module lands.
#include "engine/gr/Gr.h"
#include "engine/gr/GrInt.h"
#include "base/rtl/Handle.h"

// --- Colour textures: none are made ---------------------------------------

HGrTexture  GrTextureCreateColorEx(const uint32_t*, uint32_t) { return nullptr; }

