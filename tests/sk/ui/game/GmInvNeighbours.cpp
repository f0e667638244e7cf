// What the inventory windows the game view opens ask of the graphics device
// here, where the game view's tests run on the frame tests' graphics
// stand-in: the bag view's tinted slot art changes no pixel.
#include "engine/gr/Gr.h"

void GrTextureAdjustColor(HGrTexture, float, float, float, float, float) {}
