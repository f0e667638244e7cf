// Stand-ins for the graphics calls the frame system makes that the graphics
// core does not have yet: colour textures and text models. Each
// block goes when its module lands.
#include "engine/gr/Gr.h"
#include "engine/gr/GrInt.h"
#include "base/rtl/Handle.h"

// --- Colour textures: none are made ---------------------------------------

HGrTexture  GrTextureCreateColorEx(const uint32_t*, uint32_t) { return nullptr; }

// --- Text models: none are built until graphics models exist -------------

HGrModel GrFontBuildModel(HGrFont, const wchar_t*, uint32_t, float, const float*, const float*, const uint32_t*,
                          uint32_t) {
    return nullptr;
}
