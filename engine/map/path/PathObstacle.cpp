// The obstacle grid: circles of the zones' placements bucketed in cells of
// 1024 units (row 0 at the map's top), built at bloat time and tested by the
// point test and the moving-circle query.
#include "engine/map/path/PathData.h"
#include "base/rtl/Log.h"
#include "engine/services/GridWalker.h"

#include <cmath>

using namespace IPath;

// Works in two passes, first index lists per cell, then one flat array in cell order. After false
// the grid must not be used: its size may already be set while its cells are not.
bool IPath::BuildObstacleGrid(const float rect[4], const TArray<Obstacle>& circles, ObstacleGrid* grid) {
    float cell = (float)PATH_OBSTACLE_CELL;
    float across = ceilf((rect[2] - rect[0]) / cell), down = ceilf((rect[3] - rect[1]) / cell);
    // The negated test also catches NaN. The limits are those of the 16-bit header fields; a width
    // of 2500 gives 3 cells.
    if (!(across >= 0 && down >= 0 && across <= 0xFFFF && down <= 0xFFFF)) {
        LogMsg(2, "Path: obstacle grid of %g x %g cells cannot be stored", across, down);
        return false;
    }
    grid->across = (uint32_t)across;
    grid->down = (uint32_t)down;
    uint32_t                  cells = grid->across * grid->down;
    TArray<TArray<uint32_t>>  lists;
    lists.SetCount(cells);
    uint32_t total = 0;
    for (uint32_t i = 0; i < circles.Count(); ++i) {
        const Obstacle& o = circles[i];
        // Drops negative and NaN radii; zero is kept.
        if (!(o.radius >= 0))
            continue;
        // The moving-circle query looks only into cells its centre passes, so the margin lets it
        // find circles from neighbouring cells for a moving radius of up to 100.
        float grow = o.radius + 100;
        float bx0 = fmaxf(o.x - grow, rect[0]), bx1 = fminf(o.x + grow, rect[2]);
        float by0 = fmaxf(o.y - grow, rect[1]), by1 = fminf(o.y + grow, rect[3]);
        if (!(bx1 > bx0 && by1 > by0))
            continue;
        // The end row is exclusive. With the top at 4096 and a box from 1000 to 3000, the
        // distances 1096 and 3096 give rows 1 to 3.
        uint32_t row0 = (uint32_t)floorf((rect[3] - by1) / cell), row1 = (uint32_t)ceilf((rect[3] - by0) / cell);
        uint32_t col0 = (uint32_t)floorf((bx0 - rect[0]) / cell), col1 = (uint32_t)ceilf((bx1 - rect[0]) / cell);
        for (uint32_t row = row0; row < row1 && row < grid->down; ++row) {
            for (uint32_t col = col0; col < col1 && col < grid->across; ++col) {
                TArray<uint32_t>& list = lists[row * grid->across + col];
                // The stored form keeps a cell's count in one byte and the start index in two. A
                // circle counts once for each cell it is listed in.
                if (list.Count() == 0xFF || total == 0xFFFF) {
                    LogMsg(2, "Path: more than %u obstacles in a cell or %u in all at (%g, %g)", 0xFFu, 0xFFFFu, o.x,
                           o.y);
                    return false;
                }
                list.Add(i);
                ++total;
            }
        }
    }
    // Reserved in full beforehand, because the cells keep pointers into this array and growing it
    // could move the storage.
    grid->obstacles.SetAlloc(total, 0);
    grid->cells.SetCount(cells);
    for (uint32_t c = 0; c < cells; ++c) {
        grid->cells[c].count = lists[c].Count();
        grid->cells[c].first = grid->obstacles.Ptr() + grid->obstacles.Count();
        for (uint32_t index : lists[c])
            grid->obstacles.Add(circles[index]);
    }
    return true;
}

// Writes a 6-byte header, 3 bytes per cell and 12 per obstacle. Pointers become indices into the
// array, and the narrowing casts rely on the limits that BuildObstacleGrid enforces.
void IPath::WriteObstacleGrid(const ObstacleGrid& grid, TArray<uint8_t>* out) {
    uint16_t head[3] = {(uint16_t)grid.across, (uint16_t)grid.down, (uint16_t)grid.obstacles.Count()};
    out->Append((const uint8_t*)head, 6);
    for (const ObstacleCell& cell : grid.cells) {
        StoredCell sc = {(uint8_t)cell.count, (uint16_t)(cell.first - grid.obstacles.Ptr())};
        out->Append((const uint8_t*)&sc, 3);
    }
    out->Append((const uint8_t*)grid.obstacles.Ptr(), grid.obstacles.Count() * 12);
}

// One cell is enough, since a circle is listed in every cell it overlaps. Points on the map's edge
// or exactly on a circle's rim count as outside.
bool IPath::PointInObstacle(const Path* path, const float rect[4], float x, float y) {
    if (!(x > rect[0] && x < rect[2] && y > rect[1] && y < rect[3]))
        return false;
    const ObstacleGrid& grid = path->staticData->obstacles;
    float               col = floorf((x - rect[0]) / PATH_OBSTACLE_CELL), row = floorf((rect[3] - y) / PATH_OBSTACLE_CELL);
    // The grid can be smaller than the rectangle, for example empty, so the cell is checked as
    // well.
    if (!(col >= 0 && row >= 0 && col < grid.across && row < grid.down))
        return false;
    const ObstacleCell& cell = grid.cells[(uint32_t)row * grid.across + (uint32_t)col];
    for (uint32_t i = 0; i < cell.count; ++i) {
        const Obstacle& o = cell.first[i];
        if (o.radius * o.radius > (o.x - x) * (o.x - x) + (o.y - y) * (o.y - y))
            return true;
    }
    return false;
}

// Returns the time at which the moving circle first touches an obstacle, in multiples of v, or
// INFINITY with an infinite centre if there is no hit.
float PathQueryObstacle(const IPath::Path* path, const float rect[4], const PathPoint& start, const MathVec2& v,
                        float radius, const float clip[4], MathVec2* obstacleCenter, float* obstacleRadius) {
    ASSERT(obstacleCenter);
    ASSERT(obstacleRadius);
    *obstacleCenter = {INFINITY, INFINITY};
    *obstacleRadius = 0;
    // Without movement the division by the squared speed below would fail.
    if (v.x == 0 && v.y == 0)
        return INFINITY;
    const ObstacleGrid& grid = path->staticData->obstacles;
    CGridWalker         walker;
    walker.Init(rect, grid.across, grid.down);
    if (!walker.StartRay({start.x, start.y}, v, clip))
        return INFINITY;
    float vv = v.x * v.x + v.y * v.y;
    do {
        const ObstacleCell& cell = grid.cells[walker.Row() * grid.across + walker.Column()];
        float               best = INFINITY;
        for (uint32_t i = 0; i < cell.count; ++i) {
            const Obstacle& o = cell.first[i];
            MathVec2        d = {start.x - o.x, start.y - o.y};
            float           dv = d.x * v.x + d.y * v.y;
            // Obstacles behind or exactly abreast are ignored even when they overlap, so a circle
            // that is already inside one can move out.
            if (dv >= 0)
                continue;
            float reach = radius + o.radius, dd = d.x * d.x + d.y * d.y;
            // Already overlapping and moving closer: blocked at once.
            if (reach * reach > dd) {
                *obstacleCenter = {o.x, o.y};
                *obstacleRadius = o.radius;
                return 0;
            }
            // Solves for the time when the centres are reach apart and takes the earlier root.
            // With d (-100, 0), v (10, 0) and reach 20, disc is 40000 and t is (1000 - 200) / 100
            // = 8. A mere graze, with disc 0, is no hit.
            float q = dd - reach * reach;
            float disc = dv * dv - vv * q;
            float t = disc > 0 ? (-dv - sqrtf(disc)) / vv : INFINITY;
            if (t < 0)
                t = INFINITY;
            if (t < best) {
                best = t;
                *obstacleCenter = {o.x, o.y};
                *obstacleRadius = o.radius;
            }
        }
        // The walk ends at the first cell with a hit; cells further along are not compared.
        if (best < INFINITY)
            return best;
    } while (walker.Step());
    return INFINITY;
}
