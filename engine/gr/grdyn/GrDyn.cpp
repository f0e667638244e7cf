// Dynamic vertex sets: a geometry object (id type 2) that hands the device
// the vertex bytes and indices its owner last wrote, unchanged; the device
// applies the set's world transform.
#include "engine/gr/grdyn/GrDyn.h"
#include "engine/gr/grgeo/GrGeo.h"

#include "base/os/Err.h"
#include "base/rtl/Prop.h"

#include <cstring>
#include <vector>

namespace {


// Owner writes land in two stores, m_vertices and m_index, and stay there until the next lock or
// GrDynasetSetIndices, so one write can serve many draws. The free functions below resolve a
// handle and forward to the lock and unlock pairs, while the overrides report the counts and copy
// the stores out. Each store has its own lock flag, checked only by the assertions in its pair.
// Unlocking the vertices also replaces the bound; unlocking the indices leaves it alone.
class CGrDynaset : public IGrGeometry {
public:
    CGrDynaset(uint32_t fvf, uint32_t transform)
        : IGrGeometry(transform), m_vertexFvf(fvf), m_vertexSize(GrFvfGetVertexSize(fvf)) {}

    uint32_t GetFvf() override { return m_vertexFvf; }
    uint32_t GetIndexCount() override { return (uint32_t)m_index.size(); }
    uint32_t GetVertexCount() override { return m_vertexCount; }
    void     OutputVertices(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                            uint16_t* indices, const GrMatrix*, const CIGrTransformState*, uint32_t* outTransformed,
                            uint32_t) override {
        // The copies take their lengths from the arguments, so format and counts must equal the
        // stored ones, or memcpy could read past the end of a store.
        ASSERT(vertexFvf == m_vertexFvf);
        ASSERT(indexCount == m_index.size());
        ASSERT(vertexCount == m_vertexCount);
        if (vertexCount)
            memcpy(vertices, m_vertices.data(), (size_t)vertexCount * m_vertexSize);
        if (indexCount)
            memcpy(indices, m_index.data(), (size_t)indexCount * 2);
        *outTransformed = 0;
    }

    void* LockVertices(uint32_t count) {
        ASSERT(!m_verticesLocked);
        m_verticesLocked = 1;
        m_vertexCount = count;
        // Resizing keeps the bytes that still fit and zeroes added ones: going from 2 to 3
        // vertices of 24 bytes grows 48 bytes to 72 and clears the last 24. Growth may reallocate,
        // which ends the pointer from an earlier lock.
        m_vertices.resize((size_t)count * m_vertexSize);
        return m_vertices.data();
    }
    void UnlockVertices(const float min[3], const float max[3]) {
        ASSERT(m_verticesLocked);
        m_verticesLocked = 0;
        IGrGeometrySetBound(this, GrVec3{min[0], min[1], min[2]}, GrVec3{max[0], max[1], max[2]});
    }
    uint16_t* LockIndices(uint32_t count) {
        ASSERT(!m_indicesLocked);
        m_indicesLocked = 1;
        m_index.resize(count);
        return m_index.data();
    }
    void UnlockIndices() {
        ASSERT(m_indicesLocked);
        m_indicesLocked = 0;
    }

    uint32_t              m_indicesLocked = 0;
    uint32_t              m_verticesLocked = 0;
    std::vector<uint16_t> m_index;
    std::vector<uint8_t>  m_vertices;
    uint32_t              m_vertexCount = 0;
    uint32_t              m_vertexFvf;
    uint32_t              m_vertexSize;
};

CGrDynaset* Resolve(HGrDynaset handle) {
    return static_cast<CGrDynaset*>(IGrIdObjectFromHandle(handle, GR_GEOMETRY_HANDLE_KEY, DDI_ID_GEOMETRY));
}

}  // namespace

HGrDynaset GrDynasetCreate(uint32_t vertexFvf, uint32_t transform) {
    ASSERT(PropIsInteractive());
    CGrDynaset* dynaset = new CGrDynaset(vertexFvf, transform);
    return (HGrDynaset)HandleCreate(dynaset, "HGrDynaset", GR_GEOMETRY_HANDLE_KEY, nullptr, nullptr);
}

void* GrDynasetLockVertices(HGrDynaset handle, uint32_t count) { return Resolve(handle)->LockVertices(count); }

void GrDynasetUnlockVertices(HGrDynaset handle, const float min[3], const float max[3]) {
    Resolve(handle)->UnlockVertices(min, max);
}

uint16_t* GrDynasetLockIndices(HGrDynaset handle, uint32_t count) { return Resolve(handle)->LockIndices(count); }

void GrDynasetUnlockIndices(HGrDynaset handle) { Resolve(handle)->UnlockIndices(); }

void GrDynasetSetIndices(HGrDynaset handle, uint32_t count, const uint16_t* indices) {
    CGrDynaset* d = Resolve(handle);
    // Swapping with an empty temporary gives up the memory, which clear() would keep. Either
    // branch can invalidate a pointer from LockIndices, and neither looks at m_indicesLocked.
    if (count)
        d->m_index.assign(indices, indices + count);
    else
        std::vector<uint16_t>().swap(d->m_index);
}

uint32_t GrDynasetGetVertexCapacity(HGrDynaset handle) {
    CGrDynaset* d = Resolve(handle);
    // Rounds down to whole vertices: 100 bytes at 24 a vertex give 4. A format of size 0 is
    // answered with 0 instead of a division.
    return d->m_vertexSize ? (uint32_t)(d->m_vertices.capacity() / d->m_vertexSize) : 0;
}

uint32_t GrDynasetGetIndexCapacity(HGrDynaset handle) { return (uint32_t)Resolve(handle)->m_index.capacity(); }
