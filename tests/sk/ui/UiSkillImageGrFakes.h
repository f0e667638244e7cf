// The graphics calls the skill image makes that the frame tests' graphics
// stand-in lacks: turns move nothing, materials come from the stand-in, and
// the sweeps' vertex sets are stand-in geosets whose vertices are plain
// memory. Definitions, not declarations: one source file of each test
// program that links the skill image includes this header.
#pragma once
#include "engine/gr/Gr.h"
#include "engine/gr/grdyn/GrDyn.h"

#include <map>
#include <vector>

namespace UiSkillImageGrFakes {
inline std::map<const void*, std::vector<uint8_t>>& Dynasets() {
    static std::map<const void*, std::vector<uint8_t>> sets;
    return sets;
}
}  // namespace UiSkillImageGrFakes

void        GrTransformRotate(uint32_t, float, const GrVec3&) {}
// The capture effect's grouped geoset is kept as a plain one.
HGrGeoset GrGeosetCreateGrouped(uint32_t vertexCount, uint32_t format, const void* vertices, uint32_t indexCount,
                                const uint16_t* indices, uint32_t, const uint32_t*, uint32_t, const uint32_t*,
                                uint32_t flags) {
    return GrGeosetCreate(vertexCount, format, vertices, indexCount, indices, flags);
}
HGrMaterial GrMaterialCreateFromData(uint32_t, const void*, uint32_t textureCount, const HGrTexture* textures, uint32_t,
                                     const uint32_t*, uint32_t materialFlags) {
    std::vector<uint32_t> ops(textureCount, 0);
    return GrMaterialCreate(textureCount, textures, ops.data(), nullptr, nullptr, nullptr, materialFlags, 0);
}
HGrDynaset GrDynasetCreate(uint32_t, uint32_t) {
    const float    quad[5 * 4] = {};
    const uint16_t indices[6]  = {0, 2, 1, 1, 2, 3};
    HGrGeoset      geoset      = GrGeosetCreate(4, GR_VERTEX_POS_TEX, quad, 6, indices, 0);
    UiSkillImageGrFakes::Dynasets()[geoset].clear();
    return (HGrDynaset)geoset;
}
void* GrDynasetLockVertices(HGrDynaset set, uint32_t count) {
    std::vector<uint8_t>& bytes = UiSkillImageGrFakes::Dynasets()[set];
    bytes.assign((size_t)count * 24, 0);
    return bytes.data();
}
void GrDynasetUnlockVertices(HGrDynaset, const float*, const float*) {}
