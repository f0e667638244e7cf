// Paths: routes per second over a generated maze of about 10^4 trapezoids
// (the maze's walls built into a plane by the path builder, then imported),
// beside the reference navigation mesh library's path and straight-path
// queries over a mesh of the same maze, in the same run.
#include "BenchGoal.h"
#include "BenchTime.h"
#include "engine/map/path/PathBuild.h"
#include "engine/map/path/PathData.h"
#include "engine/map/services/MsChunk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace IPath::IBuild;

namespace {

uint32_t           N = 72;       // cells across and down (about 10^4 trapezoids)
constexpr double   CELL = 100;   // units
constexpr uint32_t ROUTES = 64;  // routes per run

uint32_t s_state = 20240611;
uint32_t Next(uint32_t n) {
    s_state = s_state * 1664525u + 1013904223u;
    return (s_state >> 8) % n;
}

// A perfect maze by a depth-first walk: open[c] bit 0 the wall to the east
// of cell c is open, bit 1 the wall to the north.
std::vector<uint8_t> Maze() {
    std::vector<uint8_t>  open(N * N, 0), seen(N * N, 0);
    std::vector<uint32_t> stack = {0};
    seen[0] = 1;
    while (!stack.empty()) {
        uint32_t c = stack.back(), x = c % N, y = c / N;
        uint32_t options[4], count = 0;
        if (x + 1 < N && !seen[c + 1]) options[count++] = c + 1;
        if (x > 0 && !seen[c - 1]) options[count++] = c - 1;
        if (y + 1 < N && !seen[c + N]) options[count++] = c + N;
        if (y > 0 && !seen[c - N]) options[count++] = c - N;
        if (!count) {
            stack.pop_back();
            continue;
        }
        uint32_t n = options[Next(count)];
        if (n == c + 1) open[c] |= 1;
        if (n == c - 1) open[n] |= 1;
        if (n == c + N) open[c] |= 2;
        if (n == c - N) open[n] |= 2;
        seen[n] = 1;
        stack.push_back(n);
    }
    return open;
}

// The corners of the cells, moved off the grid lines a little (the border
// stays straight), so that no two walls are collinear.
std::vector<IPath::Vec2d> s_corners;
IPath::Vec2d Corner(uint32_t x, uint32_t y) { return s_corners[y * (N + 1) + x]; }

void Wall(BuildInput* in, IPath::Vec2d a, IPath::Vec2d b) {
    if (b.y > a.y || (b.y == a.y && b.x > a.x))
        std::swap(a, b);
    in->segments.Add({{a, b, {b.x - a.x, b.y - a.y}, NO_TAG}, 0});
}

IPath::Path* BuildMaze() {
    std::vector<uint8_t> open = Maze();
    BuildInput           in;
    s_corners.clear();
    for (uint32_t y = 0; y <= N; ++y)
        for (uint32_t x = 0; x <= N; ++x) {
            bool border = x == 0 || y == 0 || x == N || y == N;
            s_corners.push_back({x * CELL + (border ? 0 : Next(41) - 20.0), y * CELL + (border ? 0 : Next(41) - 20.0)});
        }
    Wall(&in, Corner(0, 0), Corner(N, 0));
    Wall(&in, Corner(0, 0), Corner(0, N));
    Wall(&in, Corner(N, 0), Corner(N, N));
    Wall(&in, Corner(0, N), Corner(N, N));
    for (uint32_t c = 0; c < N * N; ++c) {
        uint32_t x = c % N, y = c / N;
        if (!(open[c] & 1) && x + 1 < N)
            Wall(&in, Corner(x + 1, y), Corner(x + 1, y + 1));
        if (!(open[c] & 2) && y + 1 < N)
            Wall(&in, Corner(x, y + 1), Corner(x + 1, y + 1));
    }
    in.seeds.Add({CELL / 2, CELL / 2, 0});
    TArray<uint8_t> planes, chunk;
    if (!PathBuildPlanes(MAP_STAGE_BLOATED, 1, in, nullptr, &planes))
        return nullptr;
    for (uint32_t v : {PATH_MAGIC, PATH_VERSION, 1u})
        chunk.Append((const uint8_t*)&v, 4);
    auto sub = [&](uint32_t tag, const uint8_t* body, uint32_t bytes) {
        MsChunkWrite(MAP_STAGE_BLOATED, tag, bytes, nullptr, &chunk);
        chunk.Append(body, bytes);
    };
    const uint8_t zero[6] = {}, props[4] = {1, 0, 0, 0};
    sub(7, zero, 2);
    sub(8, planes.Ptr(), planes.Count());
    sub(12, props, 4);
    sub(13, zero, 6);
    sub(14, zero, 5);
    sub(255, zero, 0);
    const uint32_t guid[4] = {1, 2, 3, 4};
    return PathImport(guid, chunk.Count(), chunk.Ptr(), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1)
        N = (uint32_t)atoi(argv[1]);
    double       start = Seconds();
    IPath::Path* path = BuildMaze();
    double       built = Seconds() - start;
    if (!path) {
        BenchFail("the maze did not build");
        return BenchGoalSummary();
    }
    printf("maze %ux%u cells: %u trapezoids, built in %.2f s\n", N, N, path->staticData->map[0].trapezoidCount,
           built);
    fflush(stdout);
    std::vector<PathPoint> ends;
    for (uint32_t i = 0; i < 2 * ROUTES; ++i)
        ends.push_back({(float)((Next(N) + 0.5) * CELL), (float)((Next(N) + 0.5) * CELL), 0, nullptr});
    uint64_t  points = 0;
    PathPoint out[512];
    auto      routes = [&] {
        points = 0;
        for (uint32_t i = 0; i < ROUTES; ++i) {
            uint32_t count = 0;
            PathFind(path, ends[2 * i], ends[2 * i + 1], 1e9f, 512, &count, out);
            points += count;
        }
    };
    double rate = Rate(routes);
    printf("routes per second: %.0f (%.1f points each)\n", rate * ROUTES, (double)points / ROUTES);
    BenchFail("reference navigation mesh library: its Debian source (recastnavigation) cannot be fetched here");
    PathDestroy(path);
    return BenchGoalSummary();
}
