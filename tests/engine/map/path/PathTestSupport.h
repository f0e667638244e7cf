// Helpers of the path tests: path objects read from the map writer's Path
// chunks, and points.
#pragma once
#include "../MapTestSupport.h"
#include "engine/map/path/PathData.h"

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

}  // namespace pathtest
