// Geometry sets and the geometry-object base, with the device callbacks
// through which the device layer reads both.
//
// A geoset's arrays live in a reference-counted data block. Changing the
// indices builds a new block and swaps it in as a whole, so a device never
// sees half of a change; the geoset's id is then released with every device,
// which reads the geoset again the next time it draws it.
#include "engine/gr/grgeo/GrGeo.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"

#include <algorithm>
#include <cstring>

namespace {
}

// ---------------------------------------------------------------------------
// Group metadata

void GrGroupInfo::Set(uint32_t count, const uint32_t* transformCounts, uint32_t indexCount, const uint32_t* indices) {
    // A count of 0 becomes one group, so the arrays below have at least one entry.
    groupCount = count ? count : 1;
    // Without transformCounts, a group uses one transform.
    groupTransformCount.assign(groupCount, 1);
    if (transformCounts) {
        for (uint32_t g = 0; g < groupCount; ++g) {
            ASSERT(transformCounts[g]);
            groupTransformCount[g] = transformCounts[g];
        }
    }
    // The index list is never shorter than the group count, and entries the caller did not give
    // stay 0. Three groups with no indices give {0, 0, 0}.
    const uint32_t n = std::max(indexCount, groupCount);
    transformIndex.assign(n, 0);
    if (indices)
        std::copy(indices, indices + indexCount, transformIndex.begin());
    // One more than the highest index, not the length of the list: {0, 4, 2} gives 5. The list is
    // never empty, so the result is at least 1.
    transformCount = 0;
    for (uint32_t t : transformIndex)
        transformCount = std::max(transformCount, t + 1);
}

// ---------------------------------------------------------------------------
// Geometry objects of id type 2

IGrGeometry::IGrGeometry(uint32_t transform) : IGrIdObject(DDI_ID_GEOMETRY) {
    // One group with a single transform index, so transformCount becomes transform + 1.
    groups.Set(1, nullptr, 1, &transform);
}

IGrGeometry::IGrGeometry(uint32_t groupCount, const uint32_t* groupTransformCounts, uint32_t transformIndexCount,
                         const uint32_t* transformIndices)
    : IGrIdObject(DDI_ID_GEOMETRY) {
    groups.Set(groupCount, groupTransformCounts, transformIndexCount, transformIndices);
}

IGrGeometry::~IGrGeometry() {}

// There is no bound per group here, so the object's one bound is repeated. The caller's array must
// have room for groupCount entries.
void IGrGeometryGetGroupBounds(IGrGeometry* geometry, GrBound* bounds) {
    for (uint32_t g = 0; g < geometry->groups.groupCount; ++g)
        bounds[g] = geometry->bound;
}

// Hands out pointers into the object's own arrays; they hold until groups is set again.
void IGrGeometryGetGroupTransforms(IGrGeometry* geometry, const uint32_t** counts, const uint32_t** indices) {
    *counts = geometry->groups.groupTransformCount.data();
    *indices = geometry->groups.transformIndex.data();
}

void IGrGeometrySetBound(IGrGeometry* geometry, const GrVec3& lo, const GrVec3& hi) {
    constexpr float FAR = 1000000.0f;
    // A box reaching past the limit on one side is enough to drop it: hi.x = 2000000 leaves the
    // same default bound that IGrGeometryClearBound sets, whatever the other sides are.
    if (lo.x < -FAR || lo.y < -FAR || lo.z < -FAR || hi.x > FAR || hi.y > FAR || hi.z > FAR)
        geometry->bound = GrBound{};
    else
        GrBoundFromBox(&geometry->bound, lo, hi);
}

void IGrGeometryClearBound(IGrGeometry* geometry) { geometry->bound = GrBound{}; }

// ---------------------------------------------------------------------------
// Geosets

namespace {

// One state of a geoset's arrays. A block is filled while nobody refers to it and is not written
// again once IGrGeoset::Swap has put it in place; a change is made in a copy.
class CGrGeosetData : public CRefObject {
public:
    TArray<uint16_t>      indices;
    // The number of leading groups that IGrGeosetGetGroupCount and IGrGeosetGetGroupBounds report.
    uint32_t              groupsInUse = 1;
    uint32_t              vertexCount = 0;  // in use
    TArray<uint8_t>       vertices;
    // Vertices in each group, with one entry per group of the whole array. The entries add up to
    // totalVertexCount and stay as they are when vertexCount is lowered.
    std::vector<uint32_t> groupVertexCount;
    GrGroupInfo           groups;
    uint32_t              fvf = 0;
    // Vertices held in the array. vertexCount can be set lower, never higher.
    uint32_t              totalVertexCount = 0;
    uint32_t              vertexSize = 0;

    // Everything but the indices, copied.
    void CopyFrom(const CGrGeosetData& src) {
        ASSERT(this != &src);
        // Only a block that has not been swapped in may be filled, since a referenced one may be
        // in use.
        ASSERT(GetRefCount() == 0);
        // The indices come along too; both callers replace them through SetIndices straight
        // afterwards.
        indices.Assign(src.indices.Ptr(), src.indices.Count());
        groupsInUse = src.groupsInUse;
        vertexCount = src.vertexCount;
        vertices.Assign(src.vertices.Ptr(), src.vertices.Count());
        groupVertexCount = src.groupVertexCount;
        groups = src.groups;
        fvf = src.fvf;
        totalVertexCount = src.totalVertexCount;
        vertexSize = src.vertexSize;
    }

    // Replaces the indices. With GR_GEOSET_TAKE_INDICES the caller's array itself is attached,
    // which is why the const is cast away; otherwise count indices are copied and the caller keeps
    // its array.
    void SetIndices(uint32_t count, const uint16_t* source, uint32_t flags) {
        if (flags & GR_GEOSET_TAKE_INDICES) {
            // A null array to take means no indices, whatever count says. The trim matters after
            // CopyFrom, which has left the old geoset's indices here.
            if (source)
                indices.Attach((uint16_t*)source, count);
            else
                indices.Trim(0);
        } else {
            indices.Assign(source, count);
        }
    }
};

}  // namespace

// The object behind an id and a handle. It holds one reference to its current data block; the id
// stays the same when the block is replaced.
class IGrGeoset : public IGrIdObject {
public:
    IGrGeoset() : IGrIdObject(DDI_ID_GEOSET) {}
    ~IGrGeoset() override {
        if (m_data)
            m_data->Release();
    }
    // Puts a block in place and drops the old one. The new block is referenced before the old one
    // is released, so passing the current block again would not destroy it.
    void Swap(CGrGeosetData* data) {
        data->AddRef();
        if (m_data)
            m_data->Release();
        m_data = data;
    }

    // Null only from construction to the first Swap; both creating functions swap a block in
    // before they return, so the accessors do not test it.
    CGrGeosetData* m_data = nullptr;
};

// Builds a geoset and returns it with one reference, which belongs to the caller. Vertices and
// indices are copied or taken over separately, as flags says.
IGrGeoset* IGrGeosetCreateGrouped(uint32_t vertexCount, uint32_t vertexFvf, const void* vertices,
                                  uint32_t indexCount, const uint16_t* indices, uint32_t groupCount,
                                  const uint32_t* groupTransformCounts, uint32_t transformIndexCount,
                                  const uint32_t* transformIndices, uint32_t flags) {
    IGrGeoset* geoset = new IGrGeoset;
    geoset->AddRef();
    // With several groups, the group word is the only thing that tells which vertex belongs where.
    ASSERT(groupCount <= 1 || (vertexFvf & GR_FVF_GROUP));
    // The group word is read at byte 12 below, which is right only when a position comes first.
    ASSERT(vertexFvf & GR_FVF_POSITION);
    CGrGeosetData* data = new CGrGeosetData;
    data->fvf = vertexFvf;
    data->totalVertexCount = data->vertexCount = vertexCount;
    data->vertexSize = GrFvfGetVertexSize(vertexFvf);
    // For example, 1000 vertices of format 0x105 (position, normal, one texture set: 12 + 12 + 8 =
    // 32 bytes) take 32000 bytes.
    const uint32_t bytes = vertexCount * data->vertexSize;
    if (flags & GR_GEOSET_TAKE_VERTICES) {
        if (vertices)
            data->vertices.Attach((uint8_t*)vertices, bytes);
    } else {
        data->vertices.Assign((const uint8_t*)vertices, bytes);
    }
    data->SetIndices(indexCount, indices, flags);
    data->groups.Set(groupCount, groupTransformCounts, transformIndexCount, transformIndices);
    const uint32_t groups = data->groups.groupCount;
    data->groupVertexCount.assign(groups, 0);
    if (vertexCount && (vertexFvf & GR_FVF_GROUP)) {
        for (uint32_t v = 0; v < vertexCount; ++v) {
            uint32_t g;
            // The group word follows the 12-byte position. The whole word is read here, not just
            // the low byte that selects a matrix in ConvertFvf, so its upper bytes must be zero to
            // pass the check below.
            memcpy(&g, data->vertices.Ptr() + (size_t)v * data->vertexSize + 12, 4);
            ASSERT(g < groups);
            ++data->groupVertexCount[g];
        }
    } else {
        // Without group words, or without vertices, nothing can be shared out among groups, so an
        // empty geoset must have a single group as well.
        ASSERT(groups == 1);
        data->groupVertexCount[0] = vertexCount;
    }
    // A new geoset has all its vertices in use, and so all its groups.
    data->groupsInUse = groups;
    // The block's first reference; from here on the geoset owns it.
    geoset->Swap(data);
    return geoset;
}

// With one group and no transform lists, GrGroupInfo::Set yields the single transform index 0.
IGrGeoset* IGrGeosetCreate(uint32_t vertexCount, uint32_t vertexFvf, const void* vertices, uint32_t indexCount,
                           const uint16_t* indices, uint32_t flags) {
    return IGrGeosetCreateGrouped(vertexCount, vertexFvf, vertices, indexCount, indices, 1, nullptr, 0, nullptr,
                                  flags);
}

// Takes over the caller's reference.
static HGrGeoset GrGeosetMakeHandle(IGrGeoset* geoset) {
    ASSERT(PropIsInteractive());
    HGrGeoset handle = (HGrGeoset)HandleCreate(geoset, "HGrGeoset", GR_GEOMETRY_HANDLE_KEY, nullptr, nullptr);
    // Released only after HandleCreate has received the object: the caller's reference may be the
    // only one, and dropping it first would destroy the geoset.
    geoset->Release();
    return handle;
}

HGrGeoset GrGeosetCreate(uint32_t vertexCount, uint32_t vertexFvf, const void* vertices, uint32_t indexCount,
                         const uint16_t* indices, uint32_t flags) {
    return GrGeosetMakeHandle(IGrGeosetCreate(vertexCount, vertexFvf, vertices, indexCount, indices, flags));
}

HGrGeoset GrGeosetCreateGrouped(uint32_t vertexCount, uint32_t vertexFvf, const void* vertices, uint32_t indexCount,
                                const uint16_t* indices, uint32_t groupCount, const uint32_t* groupTransformCounts,
                                uint32_t transformIndexCount, const uint32_t* transformIndices, uint32_t flags) {
    return GrGeosetMakeHandle(IGrGeosetCreateGrouped(vertexCount, vertexFvf, vertices, indexCount, indices, groupCount,
                                                     groupTransformCounts, transformIndexCount, transformIndices,
                                                     flags));
}

// Null for a null handle. The result is the common base, so a caller has to check m_type before
// casting it further.
IGrIdObject* IGrGeometryFromHandle(const void* handle) {
    return handle ? static_cast<IGrIdObject*>(HandleGetObject(handle, GR_GEOMETRY_HANDLE_KEY)) : nullptr;
}

static IGrGeoset* GrGeosetFromHandle(HGrGeoset handle) {
    IGrIdObject* ptr = IGrGeometryFromHandle(handle);
    ASSERT(ptr);
    // Logged ahead of the assertion so that both type numbers are on record when it fails. The
    // check is what makes the static_cast below valid.
    if (ptr->m_type != DDI_ID_GEOSET)
        LogMsg(2, "Unexpected type on id object.  Expected %u, got %u.\n", DDI_ID_GEOSET, ptr->m_type);
    ASSERT(ptr->m_type == DDI_ID_GEOSET);
    return static_cast<IGrGeoset*>(ptr);
}

// Makes an independent geoset with its own id and its own copy of the vertices; the source is not
// changed. The vertex and group counts in use are carried over from the source.
HGrGeoset GrGeosetCopyWithIndices(HGrGeoset source, uint32_t indexCount, const uint16_t* indices, uint32_t flags) {
    IGrGeoset* sourcePtr = GrGeosetFromHandle(source);
    ASSERT(sourcePtr);
    IGrGeoset*     geoset = new IGrGeoset;
    geoset->AddRef();
    CGrGeosetData* data = new CGrGeosetData;
    data->CopyFrom(*sourcePtr->m_data);
    data->SetIndices(indexCount, indices, flags);
    geoset->Swap(data);
    return GrGeosetMakeHandle(geoset);
}

// Replaces the indices and sets how many leading vertices are in use. The geoset keeps its handle
// and id.
void GrGeosetSetIndices(HGrGeoset handle, uint32_t indexCount, const uint16_t* indices, uint32_t vertexCount,
                        uint32_t flags) {
    IGrGeoset*     geoset = GrGeosetFromHandle(handle);
    CGrGeosetData* data = new CGrGeosetData;
    // The old block stays in place until the Swap below, so anyone reading the geoset meanwhile
    // still finds matching indices and counts.
    data->CopyFrom(*geoset->m_data);
    data->SetIndices(indexCount, indices, flags);
    // The limit is the size of the array, not the number now in use, so a count lowered earlier
    // can be raised again.
    ASSERT(vertexCount <= data->totalVertexCount);
    data->vertexCount = vertexCount;
    uint32_t sum = 0, used = 0;
    for (uint32_t count : data->groupVertexCount) {
        if (sum > vertexCount)
            break;
        sum += count;
        ++used;
    }
    data->groupsInUse = used;
    geoset->Swap(data);
    // Must come after the Swap: a device that reads the geoset again calls DdiGeosetGetIndices and
    // has to find the new block there.
    IGrIdRelease(DDI_ID_GEOSET, geoset->m_id);
}

// Appends the geoset to a batch shared with others: vertices go in at *vertexOffset, indices at
// *indexOffset, and both offsets move past what was written, ready for the next geoset.
void IGrGeosetOutputVertices(IGrGeoset* geoset, void* dest, uint32_t destFvf, uint16_t* destIndices,
                             uint32_t* vertexOffset, uint32_t* indexOffset, const GrMatrix* worldMatrix,
                             const GrMatrix* textureMatrix) {
    const CGrGeosetData* d = geoset->m_data;
    // The whole array is written, not just the vertices in use. A null worldMatrix asks for no
    // transform; a grouped source going to an ungrouped format needs one matrix per group here.
    ConvertFvf(dest, *vertexOffset, destFvf, d->vertices.Ptr(), d->fvf, d->totalVertexCount, worldMatrix,
               worldMatrix != nullptr);
    // Only set 0 is moved by the texture matrix. A destination with texture sets needs a matrix
    // even if it is the identity, which changes nothing.
    if (GR_FVF_TEXCOORD_COUNT(destFvf)) {
        ASSERT(textureMatrix);
        GrFvfTransformTexCoords(dest, *vertexOffset, destFvf, 0, d->totalVertexCount, textureMatrix);
    }
    // Indices are rebased onto the batch: index 3 with *vertexOffset at 100 becomes 103. The sum
    // is stored in 16 bits, so the batch's vertex numbers must stay below 65536. The offsets are
    // advanced only after their last use.
    const uint32_t count = d->indices.Count();
    for (uint32_t i = 0; i < count; ++i)
        destIndices[*indexOffset + i] = (uint16_t)(d->indices[i] + *vertexOffset);
    *vertexOffset += d->totalVertexCount;
    *indexOffset += count;
}

// Gives one texture set the same value in every vertex of the geoset's run, but only where the
// geoset has no such set itself. dest points at the run's first vertex.
static void GrGeosetWriteTexCoord(IGrGeoset* geoset, void* dest, uint32_t destFvf, uint32_t destStride,
                                  const float value[2], uint32_t texCoord) {
    const CGrGeosetData* d = geoset->m_data;
    // Coordinates the geoset brings along are kept: with one set of its own, set 0 returns here
    // and set 1 is filled.
    if (GR_FVF_TEXCOORD_COUNT(d->fvf) > texCoord)
        return;
    const uint32_t texCount = GR_FVF_TEXCOORD_COUNT(destFvf);
    ASSERT(texCoord < texCount);
    // The mask leaves the components stored before the texture sets, each of which takes 8 bytes.
    // Set 1 of format 0x305 lies at 24 + 8 = 32.
    const uint32_t offset = GrFvfGetVertexSize(destFvf & 0x7f) + 8 * texCoord;
    uint8_t*       curr = (uint8_t*)dest + offset;
    uint8_t* const destTerm = (uint8_t*)dest + (size_t)d->totalVertexCount * destStride;
    for (uint32_t v = 0; v < d->totalVertexCount; ++v, curr += destStride) {
        ASSERT(curr < destTerm);
        memcpy(curr, value, 8);
    }
}

void IGrGeosetFillTexCoord(IGrGeoset* geoset, void* dest, uint32_t destFvf, uint32_t destStride,
                           const float value[2], uint32_t texCoord) {
    GrGeosetWriteTexCoord(geoset, dest, destFvf, destStride, value, texCoord);
}

void IGrGeosetZeroTexCoord(IGrGeoset* geoset, void* dest, uint32_t destFvf, uint32_t destStride, uint32_t texCoord) {
    const float zero[2] = {0, 0};
    GrGeosetWriteTexCoord(geoset, dest, destFvf, destStride, zero, texCoord);
}

// Takes the vertices as lying together by group, in group order: with counts {4, 6}, group 1
// starts at vertex 4. Groups are measured whole, even when vertexCount ends inside one. bounds
// needs groupsInUse entries.
void IGrGeosetGetGroupBounds(IGrGeoset* geoset, GrBound* bounds) {
    const CGrGeosetData* d = geoset->m_data;
    uint32_t             first = 0;
    for (uint32_t g = 0; g < d->groupsInUse; ++g) {
        const uint32_t count = d->groupVertexCount[g];
        // The position is the first component, so the address of a vertex is also that of its
        // point, and the vertex size is the step between points.
        GrBoundFromPoints(&bounds[g], count, d->vertices.Ptr() + (size_t)first * d->vertexSize, d->vertexSize);
        first += count;
    }
}

// Covers all groups, not just those in use. The pointers lead into the current block and may
// dangle once GrGeosetSetIndices has swapped in another.
void IGrGeosetGetGroupTransforms(IGrGeoset* geoset, const uint32_t** counts, const uint32_t** indices) {
    *counts = geoset->m_data->groups.groupTransformCount.data();
    *indices = geoset->m_data->groups.transformIndex.data();
}

uint32_t IGrGeosetGetGroupCount(IGrGeoset* geoset) { return geoset->m_data->groupsInUse; }
const uint32_t* IGrGeosetGetGroupVertexCounts(IGrGeoset* geoset) { return geoset->m_data->groupVertexCount.data(); }
uint32_t IGrGeosetGetId(IGrGeoset* geoset) { return geoset->m_id; }
uint32_t IGrGeosetGetIndexCount(IGrGeoset* geoset) { return geoset->m_data->indices.Count(); }
uint32_t IGrGeosetGetTransformCount(IGrGeoset* geoset) { return geoset->m_data->groups.transformCount; }
uint32_t IGrGeosetGetVertexCount(IGrGeoset* geoset) { return geoset->m_data->vertexCount; }
uint32_t IGrGeosetGetTotalVertexCount(IGrGeoset* geoset) { return geoset->m_data->totalVertexCount; }
uint32_t IGrGeosetGetFvf(IGrGeoset* geoset) { return geoset->m_data->fvf; }
// Even the vertices move to a new address when only the indices are changed, because the whole
// block is replaced; do not keep this pointer across such a change.
const void*     IGrGeosetGetVertices(IGrGeoset* geoset) { return geoset->m_data->vertices.Ptr(); }
const uint16_t* IGrGeosetGetIndices(IGrGeoset* geoset) { return geoset->m_data->indices.Ptr(); }
void IGrGeosetAddRef(IGrGeoset* geoset) { geoset->AddRef(); }
void IGrGeosetRelease(IGrGeoset* geoset) { geoset->Release(); }

// ---------------------------------------------------------------------------
// Device callbacks

static IGrGeometry* GrGeometryLookup(uint32_t id) {
    // The cast relies on the lookup being made for DDI_ID_GEOMETRY, the type with which
    // IGrGeometry registers itself.
    return static_cast<IGrGeometry*>(IGrIdLookup(DDI_ID_GEOMETRY, id));
}

// The id must name an existing geometry object, since the lookup's result is used at once; the
// same goes for the callbacks below.
uint32_t DdiGeometryGetFvf(uint32_t id) { return GrGeometryLookup(id)->GetFvf(); }
uint32_t DdiGeometryGetIndexCount(uint32_t id) { return GrGeometryLookup(id)->GetIndexCount(); }
uint32_t DdiGeometryGetVertexCount(uint32_t id) { return GrGeometryLookup(id)->GetVertexCount(); }

// Turns the two ids into objects and leaves the writing of vertices, indices and outTransformed to
// the geometry's own OutputVertices.
void DdiGeometryOutputVertices(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                               uint16_t* indices, uint32_t geometryId, uint32_t stateId,
                               const GrMatrix* groupTransforms, uint32_t* outTransformed, uint32_t drawFlags) {
    IGrGeometry* geometry = GrGeometryLookup(geometryId);
    auto* state = static_cast<CIGrTransformState*>(IGrIdLookup(DDI_ID_TRANSFORM_STATE, stateId));
    geometry->OutputVertices(vertexCount, vertices, vertexFvf, indexCount, indices, groupTransforms, state,
                             outTransformed, drawFlags);
}

// vertexCount here is the number in use, while DdiGeosetGetVertices reports the whole array. The
// index pointer is good only as long as the geoset keeps its current block.
void DdiGeosetGetIndices(uint32_t geosetId, uint32_t* indexCount, const uint16_t** indices, uint32_t* vertexCount) {
    IGrGeoset* geoset = static_cast<IGrGeoset*>(IGrIdLookup(DDI_ID_GEOSET, geosetId));
    *indexCount = geoset->m_data->indices.Count();
    *indices = geoset->m_data->indices.Ptr();
    *vertexCount = geoset->m_data->vertexCount;
}

// Reports all vertices held, so raising the number in use later does not call for vertices beyond
// those given here.
void DdiGeosetGetVertices(uint32_t geosetId, uint32_t* vertexCount, const void** vertices, uint32_t* fvf) {
    IGrGeoset* geoset = static_cast<IGrGeoset*>(IGrIdLookup(DDI_ID_GEOSET, geosetId));
    *vertexCount = geoset->m_data->totalVertexCount;
    *vertices = geoset->m_data->vertices.Ptr();
    *fvf = geoset->m_data->fvf;
}
