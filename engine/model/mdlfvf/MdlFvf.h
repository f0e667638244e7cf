// Model vertex formats and small geometric helpers of model loading.
//
// Model files describe a geoset's vertices with their own format word
// (MdlFvf, low 14 bits used): bit 0 position, 1 group word, 2 normal, 3
// colour, 4-11 texture sets 0-7, 12 and 13 the two 12-byte components (the
// graphics format's tangent and bitangent). MdlFvfToGrFvf turns it into the
// graphics format (GrFvf) when a geoset header is read. Model decompression
// rebuilds interleaved vertices from separate streams with MdlFvfInterleave,
// and seam welding compares texture coordinates with MdlFvfTexCoordsMatch.
//
// Everything here is pure; any thread may call.
#pragma once
#include "engine/gr/grfvf/GrFvf.h"
#include "base/rtl/Math.h"

#include <cstdint>

typedef uint32_t MdlFvf;

enum : uint32_t {
    MDL_FVF_POSITION   = 0x1,
    MDL_FVF_GROUP      = 0x2,
    MDL_FVF_NORMAL     = 0x4,
    MDL_FVF_DIFFUSE    = 0x8,
    MDL_FVF_TEXCOORD0  = 0x10,  // set k: 0x10 << k
    MDL_FVF_COMPONENT1 = 0x1000,
    MDL_FVF_COMPONENT2 = 0x2000,
};
constexpr uint32_t MDL_FVF_MAX_TEXCOORDS = 8;

// Bits 0-3 stay, 12-13 become 0x10 and 0x20, 4-11 become 8-15; bits 14 and
// above are dropped.
GrFvf MdlFvfToGrFvf(MdlFvf mdlFvf);

// The model format of a layout (position, texCoordSets sets, a normal, the
// components, and the group word when hasGroups or groupCount > 1) and the
// byte size of its vertex, written to the outs and returned. A set count
// above 8 describes no layout: 0 is returned and written, with a log line.
uint32_t MdlFvfVertexSize(bool hasNormals, bool hasComponent1, bool hasComponent2, bool hasGroups,
                          uint32_t texCoordSets, uint32_t groupCount, MdlFvf* outMdlFvf, uint32_t* outVertexSize);

// Writes the components of vertexCount vertices, stride bytes apart, from
// packed streams: positions and normals (12 bytes a vertex), texture sets
// (texCoords[i], 8 bytes a vertex, for the run of sets from set 0), the two
// 12-byte components, and the group word: groupRuns[g] vertices in turn get
// the word g (cut at vertexCount; vertices past the runs are not written).
// Streams of components the format lacks may be null. stride must hold the
// format's vertex.
void MdlFvfInterleave(void* dest, GrFvf grFvf, uint32_t stride, uint32_t vertexCount, const void* positions,
                      const void* normals, const void* component1, const void* component2, const void* const* texCoords,
                      uint32_t groupCount, const uint32_t* groupRuns);

// True when every texture coordinate of the two vertices differs by at most
// 1/256. grFvf must have a texture set.
bool MdlFvfTexCoordsMatch(GrFvf grFvf, uint32_t vertexSize, const void* vertexA, const void* vertexB);

// Half the length of (b - a) x (c - a), with the table square root.
float MathTriangleArea(const MathVec3& a, const MathVec3& b, const MathVec3& c);

// A skeleton's bounding cylinder.
struct MdlCylinder {
    float radius, top, bottom;
};

// The impostor distance of a skeleton whose file gives none, from its
// bounding cylinder 0: max(top, 2 radius) seen at 37.5 degrees, kept within
// 3000 .. 16000.
float ModelSkeletonDefaultImpostorDistance(const MdlCylinder& cylinder0);
