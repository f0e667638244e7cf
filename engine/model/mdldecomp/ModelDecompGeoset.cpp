// One stored geoset expanded into its run-time record: packed normals and
// extra vectors, run-length texture coordinates and group runs interleaved
// into vertices, and the lower detail levels reduced from the full list.
#include "engine/model/mdldecomp/ModelDecomp.h"
#include "engine/model/mdldecomp/ModelCodec.h"
#include "engine/model/mdlfvf/MdlFvf.h"
#include "engine/model/ModelFile.h"
#include "engine/services/meshreduce/MeshReduce.h"
#include "engine/model/mdldecomp/ModelDecompBytes.h"

#include <cstring>

namespace {

using ModelDecompBytes::Append;

constexpr uint32_t GEOSET_NO_LEVEL1 = 0x2, GEOSET_NO_LEVEL2 = 0x4, GEOSET_VECTOR1 = 0x8, GEOSET_VECTOR2 = 0x10,
                   GEOSET_HIDDEN_LOW = 0x20;
constexpr size_t MAX_INDICES         = 65535;  // a reduced list stays below it

// Expands count packed 4-byte vectors to three floats each; memcpy because the stored words may be
// unaligned.
std::vector<float> Vectors(const uint8_t* packed, uint32_t count) {
    std::vector<float> out(3 * size_t(count));
    for (uint32_t v = 0; v < count; ++v) {
        uint16_t xy[2];
        memcpy(xy, packed + 4 * size_t(v), 4);
        ModelUnpackVector(xy[0], xy[1], &out[3 * size_t(v)]);
    }
    return out;
}

// A reduced list replaces a level when it is below 0.9 of the full list;
// a list that reaches the 16-bit limit keeps the level before.
bool Reduced(const std::vector<uint16_t>& list, uint32_t full) {
    // The comparison is strict: with a full list of 900 indices, 807 are accepted and 810 are not.
    return list.size() < MAX_INDICES && static_cast<float>(list.size()) < static_cast<float>(full) * 0.9f;
}

}  // namespace

// Both levels are reduced from the full list, never one from the other, so an error in level 1
// does not build up in level 2. The vertices stay as they are; only index lists come out.
void ModelBuildLodIndices(GrFvf fvf, uint32_t stride, uint32_t vertexCount, const void* vertices, uint32_t indexCount,
                          const uint16_t* indices, const std::vector<uint16_t>& locks, float reduce1, float reduce2,
                          std::vector<uint16_t>* level1, std::vector<uint16_t>* level2) {
    // The full list is the starting point, so level 1 is valid even when no reduction is asked for
    // or accepted.
    level1->assign(indices, indices + indexCount);
    if (!reduce1 && !reduce2) {
        *level2 = *level1;
        return;
    }
    MeshAdjacency adjacency;
    // Built once from the full list and used by both reductions.
    MeshReduceBuildAdjacency(stride, vertexCount, vertices, indexCount, indices, 0.1f, &adjacency);
    std::vector<uint16_t> list;
    if (reduce1) {
        MeshReduceToThreshold(fvf, vertexCount, vertices, indexCount, indices, static_cast<uint32_t>(locks.size()),
                              locks.data(), adjacency, reduce1, 100.0f, 100.0f, &list);
        if (Reduced(list, indexCount))
            level1->swap(list);
    }
    *level2 = *level1;
    if (reduce2) {
        // After an accepted level 1 the swap has left the full list in here, so it is emptied
        // before reuse.
        list.clear();
        MeshReduceToThreshold(fvf, vertexCount, vertices, indexCount, indices, static_cast<uint32_t>(locks.size()),
                              locks.data(), adjacency, reduce2, 100.0f, 100.0f, &list);
        // Measured against the full list, not level 1. When refused, level 2 keeps the copy of
        // level 1 made above.
        if (Reduced(list, indexCount))
            level2->swap(list);
    }
}

bool ModelDecompressGeoset(ModelCodecCursor* c, bool groupsAlways, float reduce1, float reduce2,
                           std::vector<uint8_t>* out) {
    const uint8_t* head = c->Take(32);
    if (!head)
        return false;
    uint32_t h[8];
    memcpy(h, head, 32);
    const uint32_t flags = h[0], material = h[1], indexCount = h[2], V = h[3], N = h[4], G = h[5], total = h[6],
                   R = h[7];
    // Indices are 16 bits wide and the run-time head holds the material in 16 bits, hence the
    // limits; the list must consist of whole triangles.
    if (!indexCount || !V || V > 65535 || material > 0xFFFF || indexCount % 3)
        return false;

    // The arrays lie in the input in the order they are taken, so these calls must not be
    // rearranged. The pointers refer to the stored bytes, nothing being copied yet.
    const uint8_t* indicesAt = c->TakeArray(indexCount, 2);
    const uint8_t* positions = c->TakeArray(V, 12);
    const uint8_t* normals   = c->TakeArray(V, 4);
    const uint8_t* vector1   = (flags & GEOSET_VECTOR1) ? c->TakeArray(V, 4) : nullptr;
    const uint8_t* vector2   = (flags & GEOSET_VECTOR2) ? c->TakeArray(V, 4) : nullptr;
    // A null extra vector is an error only when its flag is set; otherwise it means the geoset has
    // none.
    if (!indicesAt || !positions || !normals || ((flags & GEOSET_VECTOR1) && !vector1) ||
        ((flags & GEOSET_VECTOR2) && !vector2))
        return false;
    std::vector<float> uv;
    // The set count is tested first, so that an excessive one is refused before any coordinates
    // are decoded.
    if (N > MDL_FVF_MAX_TEXCOORDS || !ModelDecodeTexCoords(c, N, V, &uv))
        return false;
    const uint8_t* runs       = c->TakeArray(G, 2);
    const uint8_t* counts     = c->TakeArray(G, 1);
    const uint8_t* transforms = c->TakeArray(total, 1);
    const uint8_t* seams      = c->TakeArray(R, 12);
    if (!runs || !counts || !transforms || !seams)
        return false;

    std::vector<uint16_t> indices(indexCount);
    memcpy(indices.data(), indicesAt, 2 * size_t(indexCount));
    // Done before the list reaches the reduction, which uses these values to address vertices.
    for (uint16_t i : indices)
        if (i >= V)
            return false;

    MdlFvf   mdlFvf = 0;
    uint32_t stride = 0;
    if (!MdlFvfVertexSize(true, vector1 != nullptr, vector2 != nullptr, groupsAlways, N, G, &mdlFvf, &stride))
        return false;
    const GrFvf              fvf = MdlFvfToGrFvf(mdlFvf);
    const std::vector<float> n   = Vectors(normals, V);
    const std::vector<float> v1  = vector1 ? Vectors(vector1, V) : std::vector<float>();
    const std::vector<float> v2  = vector2 ? Vectors(vector2, V) : std::vector<float>();
    // The coordinates are decoded set by set as u, v pairs, so with V = 100 set 1 starts at float
    // 200.
    std::vector<const void*> sets(N);
    for (uint32_t s = 0; s < N; ++s)
        sets[s] = uv.data() + 2 * size_t(V) * s;
    // The stored 16-bit run lengths are widened to the 32-bit ones that the interleaving takes.
    std::vector<uint32_t> groupRuns(G);
    for (uint32_t g = 0; g < G; ++g) {
        uint16_t run;
        memcpy(&run, runs + 2 * size_t(g), 2);
        groupRuns[g] = run;
    }
    std::vector<uint8_t> vertices(size_t(V) * stride, 0);
    // Builds the vertices in their run-time layout. This has to come before the detail levels,
    // since the reduction works on interleaved vertices with this fvf and stride.
    MdlFvfInterleave(vertices.data(), fvf, stride, V, positions, n.data(), v1.empty() ? nullptr : v1.data(),
                     v2.empty() ? nullptr : v2.data(), sets.data(), G, groupRuns.data());

    // Seam vertices never move.
    std::vector<uint16_t> locks(R);
    // The vertex to lock is the first 16-bit word of each 12-byte seam record.
    for (uint32_t k = 0; k < R; ++k)
        memcpy(&locks[k], seams + 12 * size_t(k), 2);
    std::vector<uint16_t> level1, level2;
    // A threshold of 0 switches a level's reduction off. With only GEOSET_NO_LEVEL1 set, level 1
    // repeats the full list while level 2 can still be reduced.
    ModelBuildLodIndices(fvf, stride, V, vertices.data(), indexCount, indices.data(), locks,
                         (flags & GEOSET_NO_LEVEL1) ? 0.0f : reduce1, (flags & GEOSET_NO_LEVEL2) ? 0.0f : reduce2,
                         &level1, &level2);

    // Zeroed first, so that fields not set below do not put stray bytes into the chunk.
    ModelGeosetHeader rt   = {};
    rt.material            = static_cast<uint16_t>(material);
    rt.flags               = (flags & GEOSET_HIDDEN_LOW) ? 1 : 0;
    rt.indexCount[0]       = indexCount;
    rt.indexCount[1]       = static_cast<uint32_t>(level1.size());
    rt.indexCount[2]       = static_cast<uint32_t>(level2.size());
    rt.vertexCount         = V;
    rt.fvf                 = mdlFvf;
    rt.groupCount          = G;
    rt.groupTransformTotal = total;
    rt.seamCount           = R;
    Append(out, &rt, sizeof(rt));
    Append(out, indices.data(), 2 * indices.size());
    // A level is written only when its count differs from the one before, and the counts in the
    // head show which lists follow. Counts of 300, 300, 240 mean the full list and level 2 only.
    if (rt.indexCount[1] != rt.indexCount[0])
        Append(out, level1.data(), 2 * level1.size());
    if (rt.indexCount[2] != rt.indexCount[1])
        Append(out, level2.data(), 2 * level2.size());
    Append(out, vertices.data(), vertices.size());
    // Group sizes, and after them the transform indices, are stored as bytes and written as 32-bit
    // values.
    for (uint32_t g = 0; g < G; ++g) {
        const uint32_t count = counts[g];
        Append(out, &count, 4);
    }
    for (uint32_t k = 0; k < total; ++k) {
        const uint32_t t = transforms[k];
        Append(out, &t, 4);
    }
    // The seam records go out unchanged and close the geoset.
    Append(out, seams, 12 * size_t(R));
    return true;
}
