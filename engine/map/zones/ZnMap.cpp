// The level cells of the zones: what population placed in each cell of each
// level, the level bounds and window sizes, and the placements over the
// whole map.
#include "engine/map/zones/ZnPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace IZones;

namespace {

// Spare cells for the eye's place inside the step its window moves by: 4 on level 0, which moves
// in blocks of 4, and 1 elsewhere. The eye can be nearly a whole step past the window's centre.
const uint32_t EXTRA_CELLS[ZONE_LEVEL_COUNT] = {4, 1, 1, 1, 1};

// The corners of the 4 x 4 level-0 blocks that a rectangle touches.
template <typename Proc>
void ForBlocks(const int32_t r[4], Proc proc) {
    // The mask rounds down to a block corner, also below zero: columns 2 to 9 give the corners 0,
    // 4 and 8, and -5 gives -8. Blocks touched only in part are visited too.
    for (int32_t by = r[1] & ~3; by < r[3]; by += 4)
        for (int32_t bx = r[0] & ~3; bx < r[2]; bx += 4)
            proc(bx, by);
}

size_t EntryAt(const ZoneLevel& lv, int32_t x, int32_t y) {
    return (size_t)ZnWrap(y, lv.side) * (size_t)lv.side + (size_t)ZnWrap(x, lv.side);
}

bool Holds(const ZoneLevel& lv, size_t at, int32_t x, int32_t y) {
    // Cells a whole side apart share one entry, so the owner must match too. The entry is tested
    // first, because freeing one leaves its owner behind.
    return lv.entries[at] && lv.owners[2 * at] == x && lv.owners[2 * at + 1] == y;
}

// A run of count records: a released one, else the next in the blocks (a
// new block when the last one has no room for the whole run).
uint32_t TakeRun(PropPool* pool, uint32_t count) {
    // Each pool serves one count, so any released run fits.
    if (!pool->freeRuns.empty()) {
        const uint32_t index = pool->freeRuns.back();
        pool->freeRuns.pop_back();
        return index;
    }
    const uint32_t perBlock = PROP_BLOCK / count;
    // Runs never cross a block, so a block's tail can stay unused: were PROP_BLOCK 64 and count 5,
    // 12 runs would fit and run 12 would start at index 64, not 60.
    const uint32_t block = pool->nextRun / perBlock, index = block * PROP_BLOCK + pool->nextRun % perBlock * count;
    ASSERT(index + count <= CELL_INDEX_MASK + 1 && "the prop pool's index fits its cell entry");
    if (block == pool->blocks.size())
        pool->blocks.emplace_back(new Prop[PROP_BLOCK]);
    ++pool->nextRun;
    return index;
}

// Closes the models of a cell's props (levels above 0), gives its records
// back to their pool and empties its entry.
void FreeEntry(MapZones* zones, uint32_t level, ZoneLevel& lv, size_t at) {
    const uint32_t entry = lv.entries[at];
    const Cell     cell = CellOfEntry(zones, entry);
    if (level)
        for (uint32_t i = 0; i < cell.count; ++i)
            if (cell.props[i].model)
                HandleClose(cell.props[i].model);
    zones->pools[cell.count].freeRuns.push_back(entry & CELL_INDEX_MASK);
    lv.entries[at] = 0;
}

bool EmptyRect(const int32_t r[4]) { return r[0] >= r[2] || r[1] >= r[3]; }

}  // namespace

namespace IZones {

uint64_t ZoneCellKey(int32_t x, int32_t y) { return (uint64_t)(uint32_t)x << 32 | (uint32_t)y; }

float LevelCellSize(uint32_t level) { return LEVEL0_CELL * (float)(1u << level); }

void ZoneMapInit(MapZones* zones) {
    const float* m = zones->rect;
    // Puts the eye one map width to the left of the map and one map height above it, so the first
    // ZonesSetView with an eye on the map sees a move and fills the windows. For a map from 0 to
    // 3000 it is -3000, 6000.
    zones->eye = {m[0] - (m[2] - m[0]), m[3] + (m[3] - m[1]), 0};
    for (uint32_t level = 0; level < ZONE_LEVEL_COUNT; ++level) {
        ZoneLevel& lv = zones->levels[level];
        float      s = LevelCellSize(level);
        for (int i = 0; i < 4; ++i)
            lv.bounds[i] = MathFloatToInt(m[i] / s);
        memset(lv.window, 0, sizeof(lv.window));
        lv.radius = (int32_t)(RangeBase(zones->detail, level) / (uint32_t)s + EXTRA_CELLS[level]);
        // On levels above 0 the eye is anywhere in the cell at the centre, so to the right and
        // above the window is sure to reach radius - 1 cells and no more. A longer draw distance
        // would show props popping in there.
        lv.drawDistance = s * (float)(lv.radius - 1);
        // A placements run populates, on each coarser level, half the finer
        // level's rectangle and a cell more each way.
        lv.side = 2 * lv.radius;
        // A finer side of 30 can start on an odd cell: columns 1 to 31 need the coarser columns -1
        // to 16, which are 17, and 2 + 31 / 2 gives 17.
        if (level)
            lv.side = std::max(lv.side, 2 + (zones->levels[level - 1].side + 1) / 2);
        else
            lv.side = (lv.side + 3) & ~3;  // whole blocks of 4
        lv.entries.assign((size_t)lv.side * (size_t)lv.side, 0);
        lv.owners.assign(2 * lv.entries.size(), 0);
    }
    const size_t blocks = (size_t)(zones->levels[0].side / 4);
    zones->clusters.assign(blocks * blocks, Cluster());
}

void ZoneMapStoreCell(MapZones* zones, uint32_t level, int32_t x, int32_t y, uint32_t count, uint32_t mask,
                      const Prop* props) {
    ASSERT(count <= SLOTS_PER_CHUNK && "propCount <= SLOTS_PER_CHUNK");
    ASSERT(count && "propCount");
    ZoneLevel&   lv = zones->levels[level];
    const size_t at = EntryAt(lv, x, y);
    // Populating a held cell again replaces it; its old models are closed first, since their
    // handles would be lost with the entry.
    if (Holds(lv, at, x, y))
        FreeEntry(zones, level, lv, at);
    ASSERT(!lv.entries[at] && "the cell's grid entry is free");
    PropPool&      pool = zones->pools[count];
    const uint32_t index = TakeRun(&pool, count);
    std::copy(props, props + count, PoolRecord(pool, index));
    // The count is at least 1, so an entry in use is never 0, which marks a free one.
    lv.entries[at] = count << CELL_COUNT_SHIFT | (mask & 0x1F) << CELL_MASK_SHIFT | index;
    lv.owners[2 * at] = x;
    lv.owners[2 * at + 1] = y;
}

Cell ZoneMapGetCell(const MapZones* zones, uint32_t level, int32_t x, int32_t y) {
    const ZoneLevel& lv = zones->levels[level];
    if (!lv.side)
        return Cell();
    const size_t at = EntryAt(lv, x, y);
    if (!Holds(lv, at, x, y))
        return Cell();
    ASSERT(lv.entries[at] >> CELL_COUNT_SHIFT <= SLOTS_PER_CHUNK && "*propCount <= SLOTS_PER_CHUNK");
    return CellOfEntry(zones, lv.entries[at]);
}

uint32_t ZoneMapCellCount(const MapZones* zones, uint32_t level) {
    uint32_t n = 0;
    ZoneMapForEachCell(zones, level, [&n](int32_t, int32_t, const Cell&) { ++n; });
    return n;
}

void ZoneMapPopulateRect(MapZones* zones, uint32_t level, const int32_t r[4]) {
    for (int32_t y = r[1]; y < r[3]; ++y)
        for (int32_t x = r[0]; x < r[2]; ++x)
            ZonePopulateCell(zones, level, x, y);
    // Clusters wait until all cells of the rectangle are populated, and a placements run builds
    // none.
    if (!level && !zones->placements && !EmptyRect(r))
        ForBlocks(r, [zones](int32_t bx, int32_t by) { ZoneClusterBuild(zones, bx, by); });
}

void ZoneMapReleaseRect(MapZones* zones, uint32_t level, const int32_t r[4]) {
    ZoneLevel& lv = zones->levels[level];
    for (int32_t y = r[1]; y < r[3] && lv.side; ++y) {
        for (int32_t x = r[0]; x < r[2]; ++x) {
            const size_t at = EntryAt(lv, x, y);
            if (Holds(lv, at, x, y))
                FreeEntry(zones, level, lv, at);
        }
    }
    if (!level && !EmptyRect(r))
        ForBlocks(r, [zones](int32_t bx, int32_t by) { ZoneClusterRelease(zones, bx, by); });
    zones->propsInvalid = true;
}

void ZoneMapReleaseAll(MapZones* zones) {
    for (uint32_t level = 0; level < ZONE_LEVEL_COUNT; ++level) {
        ZoneLevel& lv = zones->levels[level];
        for (size_t at = 0; at < lv.entries.size(); ++at)
            if (lv.entries[at])
                FreeEntry(zones, level, lv, at);
        memset(lv.window, 0, sizeof(lv.window));
    }
    for (Cluster& c : zones->clusters) {
        if (c.model)
            HandleClose(c.model);
        c = Cluster();
    }
    for (auto& list : zones->visibleProps)
        list.clear();
    for (auto& list : zones->visibleClusters)
        list.clear();
    zones->propsInvalid = true;
}

float ZoneMapOpacity(const MapZones* zones, const Prop& prop) {
    ASSERT(prop.mipLevel > 0 && "level > 0");
    float dx = prop.position[0] - zones->eye.x, dy = prop.position[1] - zones->eye.y;
    float d = std::sqrt(dx * dx + dy * dy);
    float v = zones->levels[prop.mipLevel].drawDistance;
    float f = prop.layer->fadeStart;
    // Past this test d is less than v, so at the division below v - f is positive whatever fade
    // start the layer has.
    if (d >= v)
        return 0;
    if (d > f)
        return std::min(1.0f, std::max(0.0f, (v - d) / (v - f)));
    return 1;
}

}  // namespace IZones

void ZonesGetPlacements(MapZones* zones, uint32_t minLevel, bool radiusOnly, TArray<ZonePlacement>* placements) {
    ASSERT(zones && "zones");
    ASSERT(minLevel < ZONE_LEVEL_COUNT && "minMipLevel < ZONE_LEVEL_COUNT");
    ASSERT(placements && "placementArray");
    zones->placements = placements;
    zones->radiusOnly = radiusOnly;
    int32_t kept[ZONE_LEVEL_COUNT][4] = {};
    for (uint32_t level = ZONE_LEVEL_COUNT; level-- > minLevel;) {
        ZoneLevel& lv = zones->levels[level];
        // While placements is set, CreateProp records props and makes no models. The windows are
        // put aside and emptied because the tiles below use the same grid entries.
        memcpy(kept[level], lv.window, sizeof(lv.window));
        ZoneMapReleaseRect(zones, level, lv.window);
        memset(lv.window, 0, sizeof(lv.window));
    }
    const ZoneLevel& base = zones->levels[minLevel];
    // A tile is no wider than the grid's side, so no two of its cells share an entry.
    const int32_t    tile = 2 * base.radius;
    for (int32_t ty = base.bounds[1]; ty < base.bounds[3]; ty += tile) {
        for (int32_t tx = base.bounds[0]; tx < base.bounds[2]; tx += tile) {
            int32_t rects[ZONE_LEVEL_COUNT][4];
            int32_t* r = rects[minLevel];
            r[0] = tx, r[1] = ty, r[2] = std::min(tx + tile, base.bounds[2]), r[3] = std::min(ty + tile, base.bounds[3]);
            for (uint32_t level = minLevel + 1; level < ZONE_LEVEL_COUNT; ++level) {
                const int32_t* b = zones->levels[level].bounds;
                const int32_t* p = rects[level - 1];
                int32_t*       q = rects[level];
                // The extra cell is only on the left and below, where the neighbours lie that
                // ClearanceTest looks at: finer columns 8 to 20 give 3 to 10.
                q[0] = std::max(b[0], (p[0] >> 1) - 1), q[1] = std::max(b[1], (p[1] >> 1) - 1);
                q[2] = std::min(b[2], (p[2] + 1) >> 1), q[3] = std::min(b[3], (p[3] + 1) >> 1);
            }
            // Coarsest first, since finer props are tested against the coarser ones already
            // stored. Coarse cells that several tiles need are populated again for each;
            // recordedCells keeps their props from being recorded twice.
            for (uint32_t level = ZONE_LEVEL_COUNT; level-- > minLevel;)
                ZoneMapPopulateRect(zones, level, rects[level]);
            for (uint32_t level = ZONE_LEVEL_COUNT; level-- > minLevel;)
                ZoneMapReleaseRect(zones, level, rects[level]);
        }
    }
    // Must be cleared before the windows are filled again, or the cells would come back without
    // models and clusters.
    zones->placements = nullptr;
    zones->recordedCells.clear();
    zones->propsInvalid = true;
    for (uint32_t level = ZONE_LEVEL_COUNT; level-- > minLevel;) {
        ZoneLevel& lv = zones->levels[level];
        memcpy(lv.window, kept[level], sizeof(lv.window));
        if (!EmptyRect(lv.window))
            ZoneMapPopulateRect(zones, level, lv.window);
    }
}
