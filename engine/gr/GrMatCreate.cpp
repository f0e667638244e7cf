// Materials from texture layers: the handle front of the layers kind, alone
// in its file so that a program can put its own in its place.
#include "engine/gr/GrInt.h"

#include "base/os/Err.h"

HGrMaterial GrMaterialCreate(uint32_t layerCount, const HGrTexture* textures, const uint32_t* texOps,
                             const uint32_t* layerFlags, const int32_t* texArrays, const int32_t* texTransforms,
                             uint32_t materialFlags, uint32_t sortOrder) {
    ASSERT(layerCount);
    ASSERT(textures);
    ASSERT(texOps);
    ASSERT(sortOrder < GR_SORTS);
    // A load replaces everything before it.
    for (uint32_t layer = layerCount - 1; layer > 0; --layer) {
        ASSERT(texOps[layer] < GR_TEXOP_FIRST_EFFECT);
        if (texOps[layer] == GR_TEXOP_LOAD) {
            textures += layer;
            texOps += layer;
            layerFlags = layerFlags ? layerFlags + layer : nullptr;
            texArrays = texArrays ? texArrays + layer : nullptr;
            texTransforms = texTransforms ? texTransforms + layer : nullptr;
            layerCount -= layer;
            break;
        }
    }
    std::vector<CGrTexture*> objects;
    if (!IGrMaterialResolveTextures(layerCount, textures, &objects))
        return nullptr;
    return IGrMaterialMakeHandle(IGrMaterialCreate(layerCount, objects.data(), texOps, layerFlags, texArrays,
                                                texTransforms, materialFlags, sortOrder));
}
