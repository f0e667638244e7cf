// The world map view's revealed-area alpha: neighbourhoods, corner values,
// the DXT3 alpha patches of the satellite picture and the chunk geometry
// that carries the same corner values.
#include "sk/ui/game/map/GmMapViewInt.h"
#include "base/os/Err.h"
#include "sk/char/CharCli.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// --- Revealed blocks ---------------------------------------------------------------------------

GmMapBlockGrid GmMapGetBlockGrid() {
    // No dimensions, no bits or a zero side all give the empty grid, on which IsRevealed answers
    // false everywhere. The grid owns nothing: words points into the character's own array, so
    // fetch it for immediate use rather than storing it.
    const uint32_t*         dims = CharCliGetMapDims();
    const TArray<uint32_t>* bits = CharCliGetMapBits();
    if (!dims || !bits || !dims[0] || !dims[1])
        return {0, 0, nullptr, 0};
    return {dims[0], dims[1], bits->Ptr(), bits->Count()};
}

// Coordinates are signed and 64 bits wide so that the neighbour left of column 0 arrives as -1 and
// is rejected instead of wrapping. With width 40, block (3, 2) is bit 83: word 2, bit 19.
static bool IsRevealed(const GmMapBlockGrid& grid, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= grid.width || y >= grid.height)
        return false;
    uint64_t bit = (uint64_t)x + (uint64_t)y * grid.width;
    return bit / 32 < grid.wordCount && (grid.words[bit / 32] >> (bit % 32) & 1);
}

// Bit 4 is the block itself. If only block (5, 7) is revealed, asking for (4, 7) finds it at c =
// 2, r = 1 and returns 0x20.
uint32_t GmMapGetBlockNeighbourhood(const GmMapBlockGrid& grid, uint32_t x, uint32_t y) {
    uint32_t bits = 0;
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 3; ++c) {
            if (IsRevealed(grid, (int64_t)x - 1 + c, (int64_t)y - 1 + r))
                bits |= 1u << (3 * r + c);
        }
    }
    return bits;
}

// Fetches the character's grid on each call; loops over many blocks fetch it once and use the
// overload above.
uint32_t GmMapGetBlockNeighbourhood(uint32_t x, uint32_t y) {
    return GmMapGetBlockNeighbourhood(GmMapGetBlockGrid(), x, y);
}

// Each corner is the revealed share of the four blocks that meet there. Adjacent blocks count the
// same four for a shared corner, so their values agree and no seam shows. A lone revealed block (n
// = 0x10) gets 0.25 at all its corners.
void GmMapGetBlockCorners(uint32_t n, float corners[4]) {
    static const uint32_t CORNER_BITS[4][4] = {{0, 1, 3, 4}, {1, 2, 4, 5}, {3, 4, 6, 7}, {4, 5, 7, 8}};
    for (uint32_t k = 0; k < 4; ++k) {
        uint32_t count = 0;
        for (uint32_t bit : CORNER_BITS[k])
            count += n >> bit & 1;
        corners[k] = (float)count / 4.0f;
    }
}

namespace {

// The alpha half of a block with the given neighbourhood, from the corners.
void BlendAlphaBlock(uint32_t n, uint8_t alpha[8]) {
    if (!(n & 0x1ff)) {
        memset(alpha, 0, 8);
        return;
    }
    // The weights stop at 0.75 because the next block's first texel sits on the shared corner and
    // carries the full value.
    static const float W[4] = {0.0f, 0.25f, 0.5f, 0.75f};
    float k[4];
    GmMapGetBlockCorners(n, k);
    for (uint32_t r = 0; r < 4; ++r) {
        float left = k[0] * (1 - W[r]) + k[2] * W[r], right = k[1] * (1 - W[r]) + k[3] * W[r];
        uint32_t nibbles[4];
        // With left 0.5 and right 1 the products are 7.5, 9.375, 11.25 and 13.125, so the nibbles
        // are 7, 9, 11, 13 and the row's bytes 0x97, 0xDB.
        for (uint32_t c = 0; c < 4; ++c)
            nibbles[c] = (uint32_t)std::floor(15.0f * (left + (right - left) * W[c]));
        alpha[2 * r]     = (uint8_t)(nibbles[0] | nibbles[1] << 4);
        alpha[2 * r + 1] = (uint8_t)(nibbles[2] | nibbles[3] << 4);
    }
}

// Every neighbourhood's alpha half, worked out once: a block is then one
// look-up of its nine bits.
struct AlphaTable {
    uint8_t blocks[512][8];
    AlphaTable() {
        for (uint32_t n = 0; n < 512; ++n)
            BlendAlphaBlock(n, blocks[n]);
    }
};
const AlphaTable& Table() {
    // Built on the first call and shared by later ones.
    static const AlphaTable s_table;
    return s_table;
}

}  // namespace

// The mask keeps the index inside the 512 entries whatever higher bits n carries.
void GmMapEncodeAlphaBlock(uint32_t n, uint8_t alpha[8]) { memcpy(alpha, Table().blocks[n & 0x1ff], 8); }

void GmMapEncodeSatellitePatch(const GmMapBlockGrid& grid, uint32_t blockX, uint32_t blockY, uint32_t blocksX,
                               uint32_t blocksY, uint8_t* out) {
    // The caller provides 16 * blocksX * blocksY bytes at out. Blocks beyond the grid's edge are
    // fine; they encode as unrevealed.
    for (uint32_t j = 0; j < blocksY; ++j) {
        for (uint32_t i = 0; i < blocksX; ++i) {
            uint8_t* block = out + 16 * ((size_t)j * blocksX + i);
            GmMapEncodeAlphaBlock(GmMapGetBlockNeighbourhood(grid, blockX + i, blockY + j), block);
            memset(block + 8, 0, 8);
        }
    }
}

// Starts at one DXT block, so 0 to 4 give 4, and 5 gives 8. The second condition stops before the
// shift would drop the top bit and leave p at 0 for ever.
static uint32_t PowerOfTwoAtLeast(uint32_t n) {
    uint32_t p = DXT_BLOCK_SIZE;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

std::vector<GmMapSatellitePatch> GmMapGetSatellitePatches(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                                                          uint32_t tilesX, uint32_t tilesY, uint32_t tileSize) {
    std::vector<GmMapSatellitePatch> patches;
    x0 -= x0 % DXT_BLOCK_SIZE;
    y0 -= y0 % DXT_BLOCK_SIZE;
    // The tile size is tested before the divisions below use it.
    if (!tileSize || x0 >= x1 || y0 >= y1)
        return patches;
    // Exclusive tile limits: with 256-texel tiles, x1 = 512 gives 511 / 256 + 1 = 2, so tile 2 is
    // not touched.
    uint32_t lastX = std::min(tilesX, (x1 - 1) / tileSize + 1), lastY = std::min(tilesY, (y1 - 1) / tileSize + 1);
    for (uint32_t ty = y0 / tileSize; ty < lastY; ++ty) {
        for (uint32_t tx = x0 / tileSize; tx < lastX; ++tx) {
            // For 256-texel tiles, x from 100 to 300 overlaps tile 0 in 100..256; those 156 texels
            // round up to 256 and the offset moves back to 0. Tile 1 gets 256..300, 44 texels
            // rounded up to 64 at offset 0.
            uint32_t ox = std::max(x0, tx * tileSize), oy = std::max(y0, ty * tileSize);
            uint32_t ex = std::min(x1, (tx + 1) * tileSize), ey = std::min(y1, (ty + 1) * tileSize);
            ASSERT(ox % DXT_BLOCK_SIZE == 0 && oy % DXT_BLOCK_SIZE == 0);
            GmMapSatellitePatch p{};
            p.tileX = tx;
            p.tileY = ty;
            p.size[0] = std::min(PowerOfTwoAtLeast(ex - ox), tileSize);
            p.size[1] = std::min(PowerOfTwoAtLeast(ey - oy), tileSize);
            // A rounded-up patch stays inside its tile: it rewrites the
            // same alphas on the tile's own texels rather than past its edge.
            p.offsetX = std::min(ox - tx * tileSize, tileSize - p.size[0]);
            p.offsetY = std::min(oy - ty * tileSize, tileSize - p.size[1]);
            // Derived from the final offset, not from ox, since the patch may have been moved
            // back.
            p.x = tx * tileSize + p.offsetX;
            p.y = ty * tileSize + p.offsetY;
            patches.push_back(p);
        }
    }
    return patches;
}

// --- Chunk geometry ----------------------------------------------------------------------------

void GmMapViewFillChunkGeometry(const GmMapBlockGrid& grid, uint32_t cx, uint32_t cy, GmMapChunkVertex* vertices,
                                uint16_t* indices) {
    const float step = 1.0f / GM_MAP_CHUNK_BLOCKS;
    for (uint32_t i = 0; i < GM_MAP_CHUNK_BLOCKS; ++i) {
        for (uint32_t j = 0; j < GM_MAP_CHUNK_BLOCKS; ++j) {
            // Block position in the whole map: chunk column 2, j = 3 is block 35.
            uint32_t bx = GM_MAP_CHUNK_BLOCKS * cx + j, by = GM_MAP_CHUNK_BLOCKS * cy + i;
            float    corners[4];
            GmMapGetBlockCorners(GmMapGetBlockNeighbourhood(grid, bx, by), corners);
            uint32_t          quad = i * GM_MAP_CHUNK_BLOCKS + j;
            GmMapChunkVertex* v = vertices + 4 * quad;
            for (uint32_t k = 0; k < 4; ++k) {
                uint32_t dx = k & 1, dy = k >> 1;
                v[k].x = (float)((bx + dx) * GM_MAP_BLOCK_SIZE);
                // Map y grows downward and model y upward, hence the sign; the viewport's world
                // translation relies on it.
                v[k].y = -(float)((by + dy) * GM_MAP_BLOCK_SIZE);
                v[k].z = 0;
                v[k].u = (j + dx) * step;
                v[k].v = (i + dy) * step;
                v[k].ramp[0] = v[k].ramp[1] = corners[k];
            }
            // Both triangles share the diagonal from corner 0 to corner 3 and wind the same way.
            // The largest index is 4 * 255 + 3 = 1023, well within 16 bits.
            static const uint16_t ORDER[6] = {0, 3, 2, 0, 1, 3};
            for (uint32_t k = 0; k < 6; ++k)
                indices[6 * quad + k] = (uint16_t)(4 * quad + ORDER[k]);
        }
    }
}

