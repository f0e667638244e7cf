// Vertex formats and their conversion.
//
// A vertex format (GrFvf) is a 32-bit word of component bits (GR_FVF_*, in
// GrDdi.h); bits 16-31 are always zero. A vertex holds the components of its
// set bits in bit order, packed without padding, little-endian: position (3
// floats), group (u32), normal (3 floats), colour (u32), tangent (3 floats),
// bitangent (3 floats), packed tangent frame (3 u32: normal, tangent,
// bitangent), then texture-coordinate sets 0-7 (2 floats each). The largest
// vertex is 132 bytes. Texture sets are a run from set 0 (GR_FVF_TEXCOORDS).
//
// ConvertFvf copies vertices from one format into another and, when asked or
// when a grouped source goes into an ungrouped destination, moves them
// through per-group transforms: the low byte of a vertex's group word selects
// its matrix. The most frequent conversions have registered fast paths that
// give exactly the bytes of the general path.
//
// Nothing here allocates or keeps state; any thread may call. Misuse (a
// transform into a grouped destination, a texture set past the format's
// count) fails an assertion.
#pragma once
#include "engine/gr/Gr.h"
#include "engine/gr/GrDdi.h"

#include <cstdint>

typedef uint32_t GrFvf;

constexpr uint32_t GR_FVF_MAX_VERTEX_SIZE = 132;

// Number of texture sets: the index of the highest set bit among bits 8-15
// minus 7; 0 when those bits are clear.
uint32_t GR_FVF_TEXCOORD_COUNT(GrFvf fvf);

// Byte size of one vertex of the format.
uint32_t GrFvfGetVertexSize(GrFvf fvf);

// POSITION | TEXCOORDS(texCount), plus NORMAL when withNormal is nonzero and
// GROUP when groupCount > 1. texCount is at most 8.
void GrFvfBuild(uint32_t withNormal, uint32_t texCount, uint32_t groupCount, GrFvf* outFvf, uint32_t* outSize);

// A vector with components in -1..1 as one word: x in bits 16-23, y in 8-15,
// z in 0-7 (-1 -> 0, 0 -> 128, +1 -> 255), bits 24-31 zero.
uint32_t GrFvfPackVector(const GrVec3& vector);

// Writes count vertices of destFvf into dest from vertex index destFirst on,
// reading count vertices of sourceFvf from source. transforms (indexed by the
// low byte of the group word, or [0] for an ungrouped source) may be null
// when nothing is transformed. transform asks for the transform even for an
// ungrouped source; a grouped source into an ungrouped destination is always
// transformed. Positions move as points, normals, tangents and bitangents by
// the 3 x 3 part (not renormalised); colours and texture sets are copied;
// components the source lacks are written as zero; a tangent frame is packed
// from the source's normal, tangent and bitangent when it has all three.
// The destination run and the source must not overlap.
void ConvertFvf(void* dest, uint32_t destFirst, GrFvf destFvf, const void* source, GrFvf sourceFvf, uint32_t count,
                const GrMatrix* transforms, bool transform);

// Applies a matrix in place to texture set texCoord of vertices first ..
// first + count - 1: translation only for flags 0, scale and translation for
// flags exactly GR_MATRIX_SCALE, the full 2 x 2 part otherwise. The identity
// (flags 0, no translation) leaves them untouched.
void GrFvfTransformTexCoords(void* vertices, uint32_t first, GrFvf fvf, uint32_t texCoord, uint32_t count,
                             const GrMatrix* matrix);

// Device callbacks 14 and 15 are declared with the callback table (GrInt.h)
// and written in GrFvf.cpp.
