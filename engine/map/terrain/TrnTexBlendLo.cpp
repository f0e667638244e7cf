// The colour texture of a chunk drawn at reduced detail: every cell's
// blocks composed from the regions of its corners' low-resolution tiles,
// level by level, then the lower levels reduced from the blocks above.
#include "engine/map/terrain/TrnCodec.h"
#include "engine/map/terrain/TrnTerrain.h"
#include "base/rtl/Log.h"
#include "engine/gr/GrImage.h"

#include <cstring>

namespace ITerrain {

// These are the corner masks whose s_pieces entry is one unturned quadrant: 12 holds quadrant 0, 2
// holds 1, 5 holds 2 and 8 holds 3. Variant v therefore shows the same part of the tile here as in
// CellLayers, and the two tables must change together.
static const uint32_t s_variantRegion[4] = {12, 2, 5, 8};

// The same chunk always starts the same random sequence, which lets each level repeat the variants
// of the one before. Chunk (1, 2) seeds 0x10002; chunk (0, 0) would give zero and takes the
// default seed.
void TexMgr::SeedChunk(uint32_t cx, uint32_t cy) {
    uint32_t seed = cx << 16 ^ cy;
    m_random.Seed(seed ? seed : CRandom::DEFAULT_SEED);
}

// The layers of one cell from its corners sorted by blend type: the base
// tile's variant region, then one region (the corner mask) per run of a
// higher type. Four types in one cell keep the first three layers.
uint32_t TexMgr::CellRuns(Terrain* terrain, const uint8_t corners[4], uint8_t order, uint32_t tileFlag,
                          uint32_t tiles[3], uint32_t masks[3], uint32_t* variant) {
    MapMgr&  mgr = terrain->mapMgr;
    uint32_t typeCount = mgr.tileTypes.Count();
    ASSERT(typeCount && "tileType");
    // Drawn even when the flag decides the variant, so setting a flag on one cell does not shift
    // the variants of the cells after it. A flag of 0 means random, so only variants 1 to 3 can be
    // forced.
    uint32_t random = m_random.Next();
    *variant = tileFlag ? tileFlag & 3 : random & 3;
    uint32_t sorted[4], types[4];
    for (uint32_t k = 0; k < 4; ++k) {
        // Two bits per position, lowest type first: an order of 0xE4 reads as corners 0, 1, 2, 3.
        sorted[k] = (order >> (2 * k)) & 3;
        uint8_t id = corners[sorted[k]];
        types[k] = id < typeCount ? mgr.tileTypes[id] : 0;
    }
    uint32_t count = 1;
    tiles[0] = corners[sorted[0]];
    masks[0] = 0;
    for (uint32_t k = 1; k < 4; ++k) {
        // Corners of equal type join the current run even if their tile ids differ, and the run
        // shows the tile of its first corner. Types 0, 0, 2, 2 on corners 0 to 3 give two runs,
        // the second with mask 4 | 8 = 12. The base run needs no mask because it fills the whole
        // cell.
        if (types[k] == types[k - 1]) {
            if (count > 1 && types[k] != types[0])
                masks[count - 1] |= 1u << sorted[k];
            continue;
        }
        if (count == 3) {
            LOG_MSG_ONCE(2, "Terrain: a cell with four tile blend types keeps three");
            break;
        }
        tiles[count] = corners[sorted[k]];
        masks[count] = 1u << sorted[k];
        ++count;
    }
    // Only this many entries are meaningful, so callers compare a layer's index with the count
    // before using its tile or mask.
    return count;
}

// The region block (bx, by) of a tile's low-resolution tile at level l.
static const uint8_t* RegionBlock(const TArray<TexFile*>& files, uint32_t tile, uint32_t region, uint32_t level,
                                  uint32_t bx, uint32_t by) {
    // Needs at least one file; SetTileTextures puts in a solid tile when the name list is empty.
    const TexFile* file = files[tile < files.Count() ? tile : 0];
    uint32_t       side = 8 >> level;
    // Relies on the region order made by TexToRegionOrder, where the blocks of one region are
    // contiguous. At level 1 a region is 4 blocks wide, so block (3, 2) of region 5 is number (5 *
    // 4 + 2) * 4 + 3 = 91.
    return file->ltile[level] + ((region * side + by) * side + bx) * 16;
}

void TexMgr::BlendCell(Terrain* terrain, uint32_t cx, uint32_t cy, uint32_t i, uint32_t j, uint32_t level,
                       uint32_t levelIndex) {
    ASSERT(level < TILE_LEVELS && "level < TILE_LEVELS");
    MapMgr&  mgr = terrain->mapMgr;
    uint32_t gx = cx * CHUNK_SIZE + i, gy = cy * CHUNK_SIZE + j;
    uint8_t  corners[4] = {mgr.tileMap.At(gx, gy), mgr.tileMap.At(gx + 1, gy), mgr.tileMap.At(gx, gy + 1),
                           mgr.tileMap.At(gx + 1, gy + 1)};
    uint32_t cell = gy * terrain->dims.x + gx;
    // Four cells share a byte, two bits each: cell 10 is in byte 2, shifted by 4.
    uint32_t flag = (mgr.tileFlagMap[cell / 4] >> (2 * (cell % 4))) & 3;
    uint32_t tiles[3], masks[3], variant;
    uint32_t count = CellRuns(terrain, corners, m_cornerOrder[j * 32 + i], flag, tiles, masks, &variant);
    uint32_t regions[3] = {s_variantRegion[variant], masks[1], masks[2]};
    static const uint8_t empty[16] = {};
    uint32_t side = 8 >> level, across = 256 >> level;
    // The level sets the block sizes, while levelIndex picks the buffer's own level; they differ
    // when the chunk's texture starts below full size.
    uint8_t* out = m_loResBuffer[levelIndex];
    for (uint32_t by = 0; by < side; ++by) {
        for (uint32_t bx = 0; bx < side; ++bx) {
            const uint8_t* layers[3];
            for (uint32_t k = 0; k < 3; ++k)
                layers[k] = k < count ? RegionBlock(m_files, tiles[k], regions[k], level, bx, by) : empty;
            // The output blocks are 8 bytes, against 16 for the tile blocks. At level 0 the cell i
            // = 3, j = 2 starts at block 16 * 256 + 24 = 4120, byte 32960.
            DxtBlendLayers(layers[0], layers[1], layers[2],
                           out + ((j * side + by) * across + i * side + bx) * 8);
        }
    }
}

// One call blends R[level] rows of cells, and the task carries the position between calls. False
// means the budget was too small; nothing has changed then and the same step can be tried again.
bool TexMgr::BlendStep(Terrain* terrain, Task* task, int64_t* budget) {
    // B is the number of blocks in one row of 32 cells, 32 * 64 = 2048 at level 0, and R the rows
    // done per step. The costs come to 1400, 1496, 1966 and 1147, so with these numbers the cap of
    // 1000 is the price at each level.
    static const int64_t  C[4] = {700, 748, 983, 1147}, B[4] = {2048, 512, 128, 32};
    static const uint32_t R[4] = {1, 4, 16, 32};
    Chunk* chunk = terrain->chunkMgr.Get(task->coord);
    ASSERT(chunk && "chunk");
    uint32_t base = (uint32_t)chunk->appliedTexLevel & 3;
    // The high half of step counts the levels done from the chunk's base level, the low half is
    // the next row of cells.
    uint32_t sub = task->step >> 16, row = task->step & 0xffff, level = base + sub;
    ASSERT(level < TILE_LEVELS && "level < TILE_LEVELS");
    int64_t cost = (C[level] * B[level] * R[level]) >> 10;
    cost = cost < 1000 ? cost : 1000;
    if (*budget < cost)
        return false;
    *budget -= cost;
    // BlendCell looks up m_cornerOrder by the cell's place within the chunk alone, so the array
    // must hold this chunk's orders before the loops below.
    SortTileTypes(terrain, chunk);
    if (task->step == 0) {
        SeedChunk(task->coord.x, task->coord.y);
        ASSERT(!m_loResBuffer && "!m_loResBuffer");
        uint32_t size = 1024 >> base;
        // A full chain down to one texel: base 0 gives 1024 texels and 11 levels, base 2 gives 256
        // texels and 9 levels.
        m_loResBuffer = GrImageAlloc(GR_FORMAT_DXT1, {size, size}, 11 - base, nullptr);
    }
    for (uint32_t j = row; j < row + R[level] && j < CHUNK_SIZE; ++j)
        for (uint32_t i = 0; i < CHUNK_SIZE; ++i)
            BlendCell(terrain, task->coord.x, task->coord.y, i, j, level, sub);
    row += R[level];
    if (row < CHUNK_SIZE) {
        task->step = sub << 16 | row;
        return true;
    }
    // Starts the sequence again so that the next level draws the same variant for each cell. The
    // sequence runs on across the steps of a level, so another draw from m_random in between would
    // make the levels disagree.
    SeedChunk(task->coord.x, task->coord.y);
    if (level + 1 < TILE_LEVELS) {
        task->step = (sub + 1) << 16;
    } else {
        task->phase = 4;
        task->step = 0;
    }
    return true;
}

// Builds the rest of the chain in a single step, so it needs all the blended levels finished and
// the buffer still in place.
bool TexMgr::BlendMipsStep(Terrain* terrain, Task* task, int64_t* budget) {
    if (*budget < 265)
        return false;
    *budget -= 265;
    Chunk* chunk = terrain->chunkMgr.Get(task->coord);
    ASSERT(chunk && "chunk");
    uint32_t base = (uint32_t)chunk->appliedTexLevel & 3;
    uint32_t levels = 11 - base;
    uint32_t above = 16 * 2;  // blocks across the level above the first reduced one
    // Blending covers the levels of 1024 down to 128 texels, so the first one to reduce is 64
    // texels, 16 blocks across. Its index in the buffer is 4 less the base: with base 1, levels 0
    // to 2 are blended and 3 is the first made here.
    for (uint32_t l = 4 - base; l < levels; ++l) {
        uint32_t blocks = above / 2 ? above / 2 : 1;
        for (uint32_t by = 0; by < blocks; ++by) {
            for (uint32_t bx = 0; bx < blocks; ++bx) {
                const uint8_t* quad[4];
                for (uint32_t k = 0; k < 4; ++k) {
                    uint32_t sx = 2 * bx + (k & 1), sy = 2 * by + (k >> 1);
                    // Once the level above is a single block, the clamp makes all four sources
                    // that same block, which carries the chain through its 2 and 1 texel levels.
                    sx = sx < above ? sx : above - 1, sy = sy < above ? sy : above - 1;
                    quad[k] = m_loResBuffer[l - 1] + (sy * above + sx) * 8;
                }
                DxtReduce(quad, m_loResBuffer[l] + (by * blocks + bx) * 8);
            }
        }
        above = blocks;
    }
    task->phase = 5;
    task->step = 0;
    return true;
}

}  // namespace ITerrain
