// Stand-ins for the graphics calls the frame system makes that the graphics
// core does not have yet. Each block goes when its module lands.
#include "engine/gr/Gr.h"

// --- Picture blits into textures (image lists): nothing is copied ----------

void GrTextureBlt(HGrTexture, const uint32_t[2], HGrTexture, const GrPicture*, const uint32_t[4], uint32_t, uint32_t) {}
