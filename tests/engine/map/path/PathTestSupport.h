// Helpers of the path tests: path objects read from the map writer's Path
// chunks, and points.
#pragma once
#include "../MapTestSupport.h"
#include "engine/map/path/PathBuild.h"
#include "engine/map/path/PathData.h"
#include "engine/map/services/MsChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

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

// The random source of the test mazes.
struct MazeRandom {
    uint32_t state;
    uint32_t operator()(uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    }
};

// A perfect maze of n x n cells by a depth-first walk: open[c] bit 0 the
// wall east of cell c is open, bit 1 the one north of it.
inline std::vector<uint8_t> MazeWalk(uint32_t n, MazeRandom& next) {
    std::vector<uint8_t>  open(n * n, 0), seen(n * n, 0);
    std::vector<uint32_t> stack = {0};
    seen[0] = 1;
    while (!stack.empty()) {
        uint32_t c = stack.back(), x = c % n, y = c / n, options[4], count = 0;
        for (uint32_t o : {c + 1, c - 1, c + n, c - n})
            if (((o == c + 1 && x + 1 < n) || (o == c - 1 && x > 0) || (o == c + n && y + 1 < n) ||
                 (o == c - n && y > 0)) &&
                !seen[o])
                options[count++] = o;
        if (!count) {
            stack.pop_back();
            continue;
        }
        uint32_t o = options[next(count)];
        open[o > c ? c : o] |= o == c + 1 || o + 1 == c ? 1 : 2;
        seen[o] = 1;
        stack.push_back(o);
    }
    return open;
}

// The corners of the maze's 100-unit cells, row by row, moved up to 20
// units off the grid lines (the border stays straight).
inline std::vector<IPath::Vec2d> MazeCorners(uint32_t n, MazeRandom& next) {
    std::vector<IPath::Vec2d> corners;
    for (uint32_t y = 0; y <= n; ++y)
        for (uint32_t x = 0; x <= n; ++x) {
            bool border = x == 0 || y == 0 || x == n || y == n;
            corners.push_back({x * 100.0 + (border ? 0 : next(41) - 20.0), y * 100.0 + (border ? 0 : next(41) - 20.0)});
        }
    return corners;
}

// A wall of the ground plane, its upper end first.
inline void MazeWall(IPath::IBuild::BuildInput* in, IPath::Vec2d a, IPath::Vec2d b) {
    if (b.y > a.y || (b.y == a.y && b.x > a.x))
        std::swap(a, b);
    in->segments.Add({{a, b, {b.x - a.x, b.y - a.y}, IPath::IBuild::NO_TAG}, 0});
}

// The horizontal walls of the input (ground plane) that a route goes
// straight through: from 5 units below a wall's middle to 5 units above it,
// a route shorter than the way round the nearer end of the wall. Walls
// with a side outside the map are skipped.
inline uint32_t RoutesThroughFlatWalls(IPath::Path* path, const IPath::IBuild::BuildInput& in) {
    uint32_t found = 0;
    for (const IPath::IBuild::PlaneSegment& w : in.segments) {
        const IPath::IBuild::Segment& s = w.segment;
        if (s.start.y != s.end.y || w.plane != 0)
            continue;
        float     x = (float)((s.start.x + s.end.x) / 2), y = (float)s.start.y;
        PathPoint from = Pt(x, y - 5), to = Pt(x, y + 5), out[64] = {};
        if (!IPath::FindTrapezoid(path, from.x, from.y, 0) || !IPath::FindTrapezoid(path, to.x, to.y, 0))
            continue;
        uint32_t count = 0;
        PathFind(path, from, to, 1e6f, 64, &count, out);
        double length = 0, half = (s.start.x - s.end.x) / 2;
        for (uint32_t k = 0; k < count; ++k) {
            const PathPoint& p = k ? out[k - 1] : from;
            length += std::hypot(out[k].x - p.x, out[k].y - p.y);
        }
        if (count && length < 2 * std::hypot(half, 5.0) - 0.5) {
            ADD_FAILURE() << "a route of " << length << " goes through the wall (" << s.end.x << ", " << s.end.y
                          << ")-(" << s.start.x << ", " << s.start.y << ")";
            ++found;
        }
    }
    return found;
}

}  // namespace pathtest
