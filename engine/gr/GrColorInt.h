// Solid colours, quads and the cloth vertex writers inside the graphics core.
#pragma once
#include "engine/gr/GrInt.h"

// The DXT encoding of a solid colour (ARGB): DXT1 for alpha 0 or 255 (8
// bytes; alpha 0 the transparent block), else DXT5 (16 bytes).
void GrTextureMakeColorBlock(const uint32_t* color, uint32_t* format, uint8_t block[16]);

// Writes count vertices of 6 + 2 x texSets floats: position, normal (negated
// for the back side), the coordinate pairs as they are. Inputs are packed
// (12 bytes a position or normal, 8 x texSets bytes of coordinates).
typedef void (*GrClothWriteProc)(float* dest, const float* positions, const float* normals, const float* texCoords,
                                 uint32_t count);
struct GrClothWriter {
    uint32_t         texSets;   // 1..4
    uint32_t         backSide;  // 0 or 1
    GrClothWriteProc write;
};
// The writer of that key, or null.
const GrClothWriter* GrClothFindWriter(uint32_t texSets, uint32_t backSide);
