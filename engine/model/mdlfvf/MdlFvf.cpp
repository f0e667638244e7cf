// Model vertex formats: conversion to the graphics format, layout sizes,
// interleaving of separate streams, texture coordinate comparison, and the
// triangle area and default impostor distance of model loading.
#include "engine/model/mdlfvf/MdlFvf.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <cmath>
#include <cstring>

// Maps model vertex formats to graphics formats and works on vertices laid out by them. Component
// offsets are not tabulated: MdlFvfInterleave and MdlFvfTexCoordsMatch get each one as the size of
// a format masked down to the components in front of it. Separate from this, two helpers measure a
// triangle's area and choose an impostor distance from a bounding cylinder.
GrFvf MdlFvfToGrFvf(MdlFvf mdlFvf) {
    // For example 0x3015 becomes 0x5 | 0x30 | 0x100 = 0x135. The last shift also carries bits 12
    // and 13 up to 16 and 17, where the final mask removes them.
    return (GrFvf)(((mdlFvf & 0xF) | (((mdlFvf >> 12) << 4) & 0x30) | ((mdlFvf >> 4) << 8)) & 0xFFFF);
}

uint32_t MdlFvfVertexSize(bool hasNormals, bool hasComponent1, bool hasComponent2, bool hasGroups,
                          uint32_t texCoordSets, uint32_t groupCount, MdlFvf* outMdlFvf, uint32_t* outVertexSize) {
    // A ninth set would spill out of the texture bits: ((1 << 9) - 1) << 4 is 0x1FF0, which also
    // sets MDL_FVF_COMPONENT1.
    if (texCoordSets > MDL_FVF_MAX_TEXCOORDS) {
        LogMsg(2, "Model: vertex layout with %u texture sets refused", texCoordSets);
        *outMdlFvf     = 0;
        *outVertexSize = 0;
        return 0;
    }
    MdlFvf fvf = MDL_FVF_POSITION | (((1u << texCoordSets) - 1) << 4);
    if (hasNormals)
        fvf |= MDL_FVF_NORMAL;
    if (hasComponent1)
        fvf |= MDL_FVF_COMPONENT1;
    if (hasComponent2)
        fvf |= MDL_FVF_COMPONENT2;
    if (hasGroups || groupCount > 1)
        fvf |= MDL_FVF_GROUP;
    *outMdlFvf     = fvf;
    *outVertexSize = GrFvfGetVertexSize(MdlFvfToGrFvf(fvf));
    return *outVertexSize;
}

// Copies sourceSize bytes a vertex from a packed stream to destOffset of
// each vertex.
static void InterleaveStream(uint8_t* dest, uint32_t destStride, uint32_t destOffset, uint32_t vertexCount,
                             const void* source, uint32_t sourceSize) {
    ASSERT(destOffset + sourceSize <= destStride);
    const uint8_t* in = (const uint8_t*)source;
    for (uint32_t i = 0; i < vertexCount; ++i, in += sourceSize)
        memcpy(dest + (size_t)i * destStride + destOffset, in, sourceSize);
}

void MdlFvfInterleave(void* dest, GrFvf grFvf, uint32_t stride, uint32_t vertexCount, const void* positions,
                      const void* normals, const void* component1, const void* component2, const void* const* texCoords,
                      uint32_t groupCount, const uint32_t* groupRuns) {
    uint8_t* out = (uint8_t*)dest;
    if (grFvf & GR_FVF_POSITION)
        InterleaveStream(out, stride, 0, vertexCount, positions, 12);
    // The mask keeps position and group word, which lie before the normal: it starts at byte 12
    // after a position alone and at 16 when a group word is present.
    if (grFvf & GR_FVF_NORMAL)
        InterleaveStream(out, stride, GrFvfGetVertexSize(grFvf & 3), vertexCount, normals, 12);
    // Texture sets come after all other components, 8 bytes each. The loop ends at the first
    // missing set, so sets must be numbered without gaps from 0.
    for (uint32_t i = 0; i < 8 && (grFvf & (GR_FVF_TEXCOORD0 << i)); ++i)
        InterleaveStream(out, stride, GrFvfGetVertexSize(grFvf & 0xFF) + 8 * i, vertexCount, texCoords[i], 8);
    if (grFvf & GR_FVF_TANGENT)
        InterleaveStream(out, stride, GrFvfGetVertexSize(grFvf & 0xF), vertexCount, component1, 12);
    if (grFvf & GR_FVF_BITANGENT)
        InterleaveStream(out, stride, GrFvfGetVertexSize(grFvf & 0x1F), vertexCount, component2, 12);
    if (!(grFvf & GR_FVF_GROUP))
        return;
    const uint32_t destOffset = GrFvfGetVertexSize(grFvf & 1), sourceSize = 4, destStride = stride;
    ASSERT(destOffset + sourceSize <= destStride);
    uint32_t index = 0;
    for (uint32_t g = 0; g < groupCount && index < vertexCount; ++g) {
        // The run is compared with the vertices left rather than added to index first, so a huge
        // run cannot overflow. Runs 2 and 3 over 4 vertices give the words 0, 0, 1, 1.
        uint32_t run = groupRuns[g] < vertexCount - index ? groupRuns[g] : vertexCount - index;
        for (uint32_t end = index + run; index < end; ++index)
            memcpy(out + (size_t)index * stride + destOffset, &g, sourceSize);
    }
}

bool MdlFvfTexCoordsMatch(GrFvf grFvf, uint32_t vertexSize, const void* vertexA, const void* vertexB) {
    ASSERT(GR_FVF_TEXCOORDS(8) & grFvf);
    const uint8_t* a = (const uint8_t*)vertexA;
    const uint8_t* b = (const uint8_t*)vertexB;
    // Everything from the first set to vertexSize is read as coordinate pairs, so vertexSize must
    // be the format's own size, without padding.
    for (uint32_t offset = GrFvfGetVertexSize(grFvf & 0xFF); offset + 8 <= vertexSize; offset += 8) {
        float uvA[2], uvB[2];
        memcpy(uvA, a + offset, 8);
        memcpy(uvB, b + offset, 8);
        // Written so that a NaN never matches.
        if (!(fabsf(uvA[0] - uvB[0]) <= 1.0f / 256) || !(fabsf(uvA[1] - uvB[1]) <= 1.0f / 256))
            return false;
    }
    return true;
}

float MathTriangleArea(const MathVec3& a, const MathVec3& b, const MathVec3& c) {
    float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    // For a = (0,0,0), b = (2,0,0), c = (0,3,0) the cross product is (0,0,6), its squared length
    // 36, and the area 3.
    float x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
    float length = x * x + y * y + z * z;
    MathSqrt(&length);
    return 0.5f * length;
}

float ModelSkeletonDefaultImpostorDistance(const MdlCylinder& cylinder0) {
    // 125/24 over the tangent of 37.5 degrees, each held to single precision.
    const double SCALE = (double)5.2083335f, TAN_HALF_VIEW = (double)0.767327f;
    // A height of 1000 gives about 6788. Heights below about 442 end at the lower limit and those
    // above about 2357 at the upper one.
    float        height   = cylinder0.top > 2.0f * cylinder0.radius ? cylinder0.top : 2.0f * cylinder0.radius;
    float        distance = (float)((double)height * SCALE / TAN_HALF_VIEW);
    if (distance < 3000.0f)
        return 3000.0f;
    if (distance > 16000.0f)
        return 16000.0f;
    return distance;
}
