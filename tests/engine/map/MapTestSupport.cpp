// The model cache's texture-retain switch, which the product's model layer
// does not hold yet: the map tests record the last value.
#include "engine/model/Model.h"

uint32_t g_mapTestTextureRetain;

void ModelSetTextureRetain(uint32_t retain) { g_mapTestTextureRetain = retain; }
