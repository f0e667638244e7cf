// Helpers of the path tests: path objects read from the map writer's Path
// chunks, and points.
#pragma once
#include "../MapTestSupport.h"
#include "engine/map/path/PathData.h"
#include "engine/map/services/MsChunk.h"

#include <gtest/gtest.h>

#include <memory>

namespace pathtest {

struct PathDeleter {
    void operator()(IPath::Path* path) const { PathDestroy(path); }
};
using PathPtr = std::unique_ptr<IPath::Path, PathDeleter>;

inline const uint32_t* Guid() {
    static const uint32_t guid[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    return guid;
}

// The chunk the map writer wrote under the name, imported; null when rejected.
inline PathPtr Load(const char* name) {
    std::vector<uint8_t> bytes = maptest::Fixture(name);
    return PathPtr(PathImport(Guid(), (uint32_t)bytes.size(), bytes.data(), nullptr));
}

inline PathPoint Pt(float x, float y, uint32_t plane = 0) { return {x, y, plane, nullptr}; }

// The whole Bloated chunk around built planes (the body of tag 8), plane i
// being prop i's layer, with an empty obstacle grid; imported.
inline PathPtr ImportPlanes(const TArray<uint8_t>& planes, uint32_t planeCount) {
    TArray<uint8_t> chunk;
    for (uint32_t v : {PATH_MAGIC, PATH_VERSION, 1u})
        chunk.Append((const uint8_t*)&v, 4);
    auto sub = [&](uint32_t tag, const uint8_t* body, uint32_t bytes) {
        MsChunkWrite(MAP_STAGE_BLOATED, tag, bytes, nullptr, &chunk);
        chunk.Append(body, bytes);
    };
    std::vector<uint8_t> props = {(uint8_t)planeCount, 0};
    for (uint32_t i = 0; i < planeCount; ++i)
        props.insert(props.end(), {(uint8_t)i, 0});
    const uint8_t zero[6] = {};
    sub(7, zero, 2);
    sub(8, planes.Ptr(), planes.Count());
    sub(12, props.data(), (uint32_t)props.size());
    sub(13, zero, 6);
    sub(14, zero, 5);
    sub(255, zero, 0);
    return PathPtr(PathImport(Guid(), chunk.Count(), chunk.Ptr(), nullptr));
}

}  // namespace pathtest
