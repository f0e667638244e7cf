// Solid colours: textures and materials of one colour, a single 4 x 4 DXT
// block shared by every level.
#include "engine/gr/GrColorInt.h"

#include "base/os/Err.h"

#include <cstring>

// Turns one ARGB colour into a DXT block, the block into a three-level texture, and the texture
// into a one-texture material. Alpha alone picks the format, and for DXT1 only the first 8 bytes
// of the block are written.
void GrTextureMakeColorBlock(const uint32_t* color, uint32_t* format, uint8_t block[16]) {
    uint32_t alpha = *color >> 24;
    *format = (alpha == 0 || alpha == 255) ? GR_FORMAT_DXT1 : GR_FORMAT_DXT5;
    if (alpha == 0) {
        // Equal endpoints select DXT1's three-colour mode, where index 3 in every texel reads as
        // transparent black; the colour's RGB is dropped.
        memset(block, 0xff, 8);
        return;
    }
    uint8_t* colorBlock = block;
    if (alpha != 255) {
        ImgDxtEncodeSolidAlpha(block, alpha);
        // A DXT5 block holds its alpha half first, so 0x80ff0000 puts alpha 128 in bytes 0 to 7
        // and red in 8 to 15.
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
    // Alpha 0 takes op 7 as well, although its texture is DXT1 like an opaque one.
    const uint32_t op = (*color >> 24) == 255 ? (uint32_t)GR_TEXOP_LOAD : 7u;
    HGrMaterial    material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, materialFlags, 0);
    // Closed whatever the create call returned, so the caller receives just the material handle.
    HandleClose(texture);
    return material;
}

HGrMaterial GrMaterialCreateSolid(const uint32_t* color) { return GrMaterialCreateColor(color, 0, 0); }
