// Hand-placed blocking outlines of a map ("Collision" chunk, kind 14):
// closed polygons on the ground whose vertices may start special edges. The
// client keeps an empty set at run time; only the bloat of a shipped map
// parses them, for the path builder.
//
// Chunk: u32 0xfa9a8550, u8 version 0, u16 shape count, u16 total vertex
// count, then per shape u8 vertex count and {i32 x, i32 y, u8 flags} per
// vertex (flags 0x1, 0x2: the edge from this vertex is special, kind 1 or 2).
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"

#include <cstdint>

constexpr uint32_t COLLISION_SIGNATURE = 0xfa9a8550;

struct CollisionVertex {
    float    x, y;
    uint32_t flags;
};

struct CollisionShape {
    uint32_t index;
    uint32_t vertexCount;
    uint32_t first;  // in the set's vertex array
    uint32_t value;  // 1
};

struct CollisionShapeSet {
    TArray<CollisionShape>  shapes;
    TArray<CollisionVertex> vertices;
};

// A vertex of the path builder's input outlines (24 bytes).
enum : uint32_t {
    PATH_BUILD_END_OF_OUTLINE = 0x2,
    PATH_BUILD_SPECIAL_1      = 0xc,
    PATH_BUILD_SPECIAL_2      = 0x14,
};
struct PathBuildVertex {
    float    x, y;
    uint32_t unused;
    uint32_t plane;
    uint32_t flags;
    uint16_t edge;  // special edges from 0x8000
    uint16_t targetPlane;
};
static_assert(sizeof(PathBuildVertex) == 24, "path build vertex");

CollisionShapeSet* CollisionCreate();
// parse false (a client's load): an empty set whatever the bytes; parse true
// (the bloat): the parsed set, null when the bytes are not a valid chunk.
CollisionShapeSet* CollisionCreateFromData(uint32_t bytes, const void* data, bool parse);
void               CollisionDestroy(CollisionShapeSet* set);
// Appends the outlines to the path builder's input and the two ends of
// every special edge to specialPoints; a null set adds nothing.
void CollisionAddToPathBuild(const CollisionShapeSet* set, TArray<PathBuildVertex>* vertices,
                             TArray<MathVec2>* specialPoints);
