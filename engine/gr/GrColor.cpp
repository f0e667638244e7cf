// Solid colours and simple models: textures and materials of one colour
// (a single 4 x 4 DXT block shared by every level), a textured quad, and the
// vertex writers of the cloth simulation.
#include "engine/gr/GrColorInt.h"

#include "base/os/win32/exe/Err.h"

#include <cstring>

void GrTextureMakeColorBlock(const uint32_t* color, uint32_t* format, uint8_t block[16]) {
    uint32_t alpha = *color >> 24;
    *format = (alpha == 0 || alpha == 255) ? GR_FORMAT_DXT1 : GR_FORMAT_DXT5;
    if (alpha == 0) {
        memset(block, 0xff, 8);
        return;
    }
    uint8_t* colorBlock = block;
    if (alpha != 255) {
        ImgDxtEncodeSolidAlpha(block, alpha);
        colorBlock = block + 8;
    }
    ImgDxtEncodeSolid(colorBlock, *color & 0xffffff, *format == GR_FORMAT_DXT1);
}

HGrTexture GrTextureCreateColorEx(const uint32_t* color, uint32_t flags) {
    uint8_t  block[16];
    uint32_t format;
    GrTextureMakeColorBlock(color, &format, block);
    // 4 x 4, 2 x 2 and 1 x 1 each fit the one block.
    const ImgLevel levels[4] = {block, block, block, nullptr};
    const uint32_t dims[2] = {4, 4};
    return GrTextureCreate(levels, format, dims, 3, flags);
}

HGrTexture GrTextureCreateColor(const uint32_t* color) { return GrTextureCreateColorEx(color, 0); }

HGrMaterial GrMaterialCreateColor(const uint32_t* color, uint32_t materialFlags, uint32_t textureFlags) {
    HGrTexture     texture = GrTextureCreateColorEx(color, textureFlags);
    const uint32_t op = (*color >> 24) == 255 ? GR_TEXOP_LOAD : 7;
    HGrMaterial    material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, materialFlags, 0);
    HandleClose(texture);
    return material;
}

HGrMaterial GrMaterialCreateSolid(const uint32_t* color) { return GrMaterialCreateColor(color, 0, 0); }

// --- Quads -------------------------------------------------------------------

HGrGeoset GrBuildQuadGeoset(const float rect[4], float z, uint32_t mode) {
    static const float UV_MODE1[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    static const float UV_OTHER[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const float (*uv)[2] = mode == 1 ? UV_MODE1 : UV_OTHER;
    const float xy[4][2] = {{rect[0], rect[1]}, {rect[0], rect[3]}, {rect[2], rect[1]}, {rect[2], rect[3]}};
    float       vertices[4][8];
    for (uint32_t i = 0; i < 4; ++i) {
        const float v[8] = {xy[i][0], xy[i][1], z, 0, 0, -1, uv[i][0], uv[i][1]};
        memcpy(vertices[i], v, sizeof(v));
    }
    static const uint16_t INDICES[6] = {0, 1, 2, 2, 1, 3};
    return GrGeosetCreate(4, 0x105, vertices, 6, INDICES, 0);
}

HGrModel GrBuildQuadModel(const float rect[4], float z, uint32_t mode, HGrMaterial material) {
    HGrGeoset geoset = GrBuildQuadGeoset(rect, z, mode);
    HGrModel  model = GrModelCreate(1, &geoset, &material);
    HandleClose(geoset);
    return model;
}

// --- Cloth vertex writers ----------------------------------------------------

namespace {

// Position, normal (negated for the back side) and n coordinate pairs per vertex.
template <uint32_t SETS, bool BACK>
void WriteClothVertices(float* dest, const float* positions, const float* normals, const float* texCoords,
                        uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t k = 0; k < 3; ++k)
            *dest++ = positions[3 * i + k];
        for (uint32_t k = 0; k < 3; ++k)
            *dest++ = BACK ? -normals[3 * i + k] : normals[3 * i + k];
        for (uint32_t k = 0; k < 2 * SETS; ++k)
            *dest++ = texCoords[2 * SETS * i + k];
    }
}

const GrClothWriter CLOTH_WRITERS[] = {
    {1, 0, WriteClothVertices<1, false>}, {2, 0, WriteClothVertices<2, false>},
    {3, 0, WriteClothVertices<3, false>}, {4, 0, WriteClothVertices<4, false>},
    {1, 1, WriteClothVertices<1, true>},  {2, 1, WriteClothVertices<2, true>},
    {3, 1, WriteClothVertices<3, true>},  {4, 1, WriteClothVertices<4, true>},
};
static_assert(sizeof(CLOTH_WRITERS) / sizeof(CLOTH_WRITERS[0]) == 8, "eight writers");

}  // namespace

const GrClothWriter* GrClothFindWriter(uint32_t texSets, uint32_t backSide) {
    for (const GrClothWriter& w : CLOTH_WRITERS) {
        if (w.texSets == texSets && w.backSide == backSide)
            return &w;
    }
    return nullptr;
}
