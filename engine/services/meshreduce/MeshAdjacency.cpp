// Weld groups and the triangles across each directed edge.
#include "engine/services/meshreduce/MeshReduce.h"

#include <cstring>
#include <unordered_map>

namespace {

struct WeldGroup {
    // Stays fixed as members join, so a group cannot drift, though two members may lie up to twice
    // the weld distance apart.
    float position[3];                 // the first member's
    std::vector<uint16_t> members;     // the last welded first
};

float Coord(const uint8_t* vertex, int axis) {
    float v;
    memcpy(&v, vertex + 4 * axis, 4);
    return v;
}

}  // namespace

// Returns 1 when two triangle sides run the same way between the same weld groups, otherwise 0.
// Rejected input also gives 0, but leaves all three lists empty.
int32_t MeshReduceBuildAdjacency(uint32_t vertexSize, uint32_t vertexCount, const void* vertices,
                                 uint32_t indexCount, const uint16_t* indices, float weldDistance,
                                 MeshAdjacency* result) {
    if (!result) return 0;
    result->exact.clear();
    result->welded.clear();
    result->shared.clear();
    if (vertexSize < 12 || indexCount % 3 || !vertexCount || vertexCount > 65535 || !vertices || !indexCount ||
        !indices)
        return 0;
    // Checked before any work, because the indices later subscript groupOf directly.
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return 0;
    result->exact.assign(indexCount, -1);
    result->welded.assign(indexCount, -1);

    // Weld: a group is kept under the spatial key of its first member, and a
    // vertex searches the keys around its own.
    const float distance2 = weldDistance * weldDistance;
    // Points within the weld distance d differ in x + y + z by at most about 1.73 d, well below
    // the key step of 10 d, so their keys differ by at most 1. A distance of 0 puts every vertex
    // under key 0.
    const double keyScale = 10.0 * double(weldDistance);
    std::vector<WeldGroup> groups;
    std::unordered_multimap<int32_t, uint32_t> byKey;
    std::vector<uint32_t> groupOf(vertexCount);
    const uint8_t* base = static_cast<const uint8_t*>(vertices);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint8_t* vertex = base + size_t(v) * vertexSize;
        const float p[3] = {Coord(vertex, 0), Coord(vertex, 1), Coord(vertex, 2)};
        const double scaled = keyScale > 0.0 ? (double(p[0]) + p[1] + p[2]) / keyScale : 0.0;
        // Clamped first, since converting a double outside the range of int64_t is undefined.
        const int64_t wide = scaled > 9.2e18 ? INT64_MAX : scaled < -9.2e18 ? INT64_MIN : static_cast<int64_t>(scaled);
        const int32_t key = static_cast<int32_t>(static_cast<uint32_t>(wide));
        uint32_t found = UINT32_MAX;
        // The first key with a match wins, and within it the oldest group, not the nearest.
        for (int32_t k : {key - 1, key, key + 1}) {
            auto range = byKey.equal_range(k);
            // Groups of a key in creation order.
            uint32_t best = UINT32_MAX;
            for (auto it = range.first; it != range.second; ++it) {
                const WeldGroup& g = groups[it->second];
                const float dx = p[0] - g.position[0], dy = p[1] - g.position[1], dz = p[2] - g.position[2];
                if (dx * dx + dy * dy + dz * dz <= distance2 && it->second < best) best = it->second;
            }
            if (best != UINT32_MAX) {
                found = best;
                break;
            }
        }
        if (found == UINT32_MAX) {
            found = static_cast<uint32_t>(groups.size());
            groups.push_back({{p[0], p[1], p[2]}, {}});
            byKey.emplace(key, found);
        }
        groups[found].members.insert(groups[found].members.begin(), static_cast<uint16_t>(v));
        groupOf[v] = found;
    }

    // Directed edges: the first triangle that runs each one.
    int32_t repeated = 0;
    std::unordered_map<uint64_t, int32_t> byGroups, byVertices;
    const uint32_t triangles = indexCount / 3;
    for (uint32_t t = 0; t < triangles; ++t)
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t a = indices[3 * t + k], b = indices[3 * t + (k + 1) % 3];
            // emplace keeps the earlier triangle when the key exists.
            if (!byGroups.emplace(uint64_t(groupOf[a]) << 32 | groupOf[b], int32_t(t)).second) repeated = 1;
            byVertices.emplace(uint64_t(a) << 32 | b, int32_t(t));
        }
    // A second pass, because the neighbour may come later in the index list.
    for (uint32_t t = 0; t < triangles; ++t)
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t p = indices[3 * t + k], q = indices[3 * t + (k + 1) % 3];
            // Neighbours wound alike run their common edge in opposite directions, so the lookup
            // swaps the ends. With triangles (0,1,2) and (2,1,3), side 1 of the first runs 1 to 2
            // and finds 2 to 1 in triangle 1, so exact[1] is 1.
            auto welded = byGroups.find(uint64_t(groupOf[q]) << 32 | groupOf[p]);
            if (welded != byGroups.end()) result->welded[3 * t + k] = welded->second;
            auto exact = byVertices.find(uint64_t(q) << 32 | p);
            if (exact != byVertices.end()) result->exact[3 * t + k] = exact->second;
        }

    for (const WeldGroup& g : groups) {
        if (g.members.size() < 2) continue;
        // Each list is its length followed by its members: vertices 2 and 5 welded together give
        // 2, 5, 2.
        result->shared.push_back(static_cast<uint16_t>(g.members.size()));
        result->shared.insert(result->shared.end(), g.members.begin(), g.members.end());
    }
    return repeated;
}
