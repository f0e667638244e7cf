// The map's collision outlines: the empty run-time set, the parse of the
// bloat and their hand-over to the path builder.
#include "engine/map/collision/Collision.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/Log.h"

#include <cstring>

// Builds a shape set, empty or parsed from chunk bytes, and later flattens it into the path
// builder's vertex list. A parsed set keeps its outlines in one vertex array, and a shape finds
// its run there by first index and count. The caller owns the set and ends it with
// CollisionDestroy.
CollisionShapeSet* CollisionCreate() { return new CollisionShapeSet(); }

CollisionShapeSet* CollisionCreateFromData(uint32_t bytes, const void* data, bool parse) {
    if (!parse)
        return CollisionCreate();
    ByteReader in(data, bytes);
    uint32_t   signature = 0;
    uint8_t    version = 0;
    uint16_t   shapeCount = 0, total = 0;
    if (!data || !in.Read(&signature) || !in.Read(&version) || !in.Read(&shapeCount) || !in.Read(&total))
        return nullptr;
    if (signature != COLLISION_SIGNATURE || version != 0)
        return nullptr;
    CollisionShapeSet* set = CollisionCreate();
    set->vertices.SetAlloc(total, 0);
    for (uint32_t s = 0; s < shapeCount; ++s) {
        uint8_t        count = 0;
        const uint8_t* p = nullptr;
        bool           counted = in.Read(&count);
        // The header's total bounds the array: with total 10 and 8 vertices stored, a count of 3
        // is refused before its bytes are taken.
        bool           fits = set->vertices.Count() + count <= total && in.TakeArray(count, 9, &p);
        if (!counted || !fits) {
            LogMsg(2, "Collision: shape %u does not fit", s);
            CollisionDestroy(set);
            return nullptr;
        }
        // Count() is read before this shape's vertices go in, so it is the index of the first of
        // them.
        set->shapes.Add({s, count, set->vertices.Count(), 1});
        for (uint32_t v = 0; v < count; ++v, p += 9) {
            int32_t xy[2];
            // With 9 bytes per vertex the coordinates are not aligned for a direct int32_t read.
            memcpy(xy, p, 8);
            set->vertices.Add({(float)xy[0], (float)xy[1], p[8]});
        }
    }
    return set;
}

void CollisionDestroy(CollisionShapeSet* set) { delete set; }

void CollisionAddToPathBuild(const CollisionShapeSet* set, TArray<PathBuildVertex>* vertices,
                             TArray<MathVec2>* specialPoints) {
    if (!set)
        return;
    uint16_t edge = 0x8000;
    bool     closes = false;  // the vertex before started a special edge
    for (const CollisionShape& shape : set->shapes) {
        for (uint32_t i = 0; i < shape.vertexCount; ++i) {
            const CollisionVertex& v = set->vertices[shape.first + i];
            PathBuildVertex        out = {};
            out.x = v.x, out.y = v.y;
            if (closes)
                specialPoints->Add({v.x, v.y});
            // Replaced after the test above has used the previous vertex's value. Two special
            // edges in a row, A-B and B-C, give the points A, B, B, C.
            closes = (v.flags & 0x3) != 0;
            if (closes) {
                if (v.flags & 0x1)
                    out.flags |= PATH_BUILD_SPECIAL_1;
                if (v.flags & 0x2)
                    out.flags |= PATH_BUILD_SPECIAL_2;
                out.edge = edge++;
                specialPoints->Add({v.x, v.y});
            }
            vertices->Add(out);
        }
        // An empty shape added no vertex, so Top() would be another outline's last vertex or none.
        if (shape.vertexCount)
            vertices->Top()->flags |= PATH_BUILD_END_OF_OUTLINE;
    }
}
