// A chunk's light texture: one byte of light per texel from the vertex
// intensities, the cells marked wholly in shadow and the shadow bitmap, then
// a DXT5 image whose alpha is the darkness (255 - light) and whose colour is
// the terrain's shadow colour.
#include "engine/map/terrain/TrnTerrain.h"
#include "base/rtl/Log.h"
#include "engine/gr/GrImage.h"

#include <algorithm>
#include <cstring>

namespace ITerrain {

namespace {

// One row per texture level, 0 to 3, with costs in budget units. The passes field says how many
// LightPass calls share the chunk's 32 rows of cells: level 0 does rows 0 to 15, then 16 to 31.
struct LightLevel {
    int64_t  passCost;
    uint32_t passes;
    int64_t  imageCost;
};
const LightLevel s_levels[4] = {{1500, 2, 1000}, {1300, 1, 601}, {210, 1, 151}, {125, 1, 38}};

uint8_t s_bitCount[256];

void InitBitCount() {
    // Entry 255 is written last and its count is 8, so a nonzero value there means the whole table
    // is filled.
    if (s_bitCount[255])
        return;
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t n = 0;
        for (uint32_t v = i; v; v >>= 1)
            n += v & 1;
        s_bitCount[i] = (uint8_t)n;
    }
}

// The set bits of a side x side square of the shadow bitmap at bit (x, y).
uint32_t CountShadow(const uint8_t* bitmap, uint32_t x, uint32_t y, uint32_t side) {
    uint32_t n = 0;
    for (uint32_t row = y; row < y + side; ++row) {
        const uint8_t* line = bitmap + row * SHADOW_ROW_BYTES;
        // From 8 bits up whole bytes are counted, so x and side must be multiples of 8. LightPass
        // keeps to this: its largest side is 8, and its x is a multiple of side plus 8.
        if (side >= 8) {
            for (uint32_t b = x / 8; b < (x + side) / 8; ++b)
                n += s_bitCount[line[b]];
        } else {
            // The highest bit of a byte is its leftmost. Two bytes form a 16-bit window that is
            // shifted until bit x is on top: x = 13 with side = 4 joins bytes 1 and 2, shifts left
            // by 5 and right by 12, and the mask drops what went above bit 15. Past the row's end
            // the second byte counts as 0.
            uint32_t bits = (line[x / 8] << 8 | (x / 8 + 1 < SHADOW_ROW_BYTES ? line[x / 8 + 1] : 0)) << (x % 8);
            n += s_bitCount[(bits >> (16 - side)) & ((1u << side) - 1) & 0xff];
        }
    }
    return n;
}

}  // namespace

bool TexMgr::LightStep(Terrain* terrain, Task* task, int64_t* budget) {
    // The step number is the state: low values are row passes of LightPass, which sets
    // TEX_STEP_LIGHT_IMAGE after the last one to hand over to BuildLightImage.
    if (task->step < TEX_STEP_LIGHT_IMAGE)
        return LightPass(terrain, task, budget);
    if (task->step < 0x20000)
        return BuildLightImage(terrain, task, budget);
    ASSERT_NO_CASE(task->step);
}

bool TexMgr::LightPass(Terrain* terrain, Task* task, int64_t* budget) {
    Chunk* chunk = terrain->chunkMgr.Get(task->coord);
    ASSERT(chunk && "chunk");
    uint32_t          level = (uint32_t)chunk->appliedTexLevel & 3;
    const LightLevel& info = s_levels[level];
    // Levels 0 and 1 are charged 1000 instead of their table cost. If that is not affordable the
    // step leaves the task as it was, and the same rows are tried again later.
    int64_t           cost = info.passCost < 1000 ? info.passCost : 1000;
    if (*budget < cost)
        return false;
    *budget -= cost;
    InitBitCount();
    // A cell is t texels wide and shift is log2 of t; a texel covers side x side bits of the
    // shadow bitmap. Level 1 gives t = 4, size = 128, side = 2 and total = 4, so t times side is 8
    // at each level.
    uint32_t t = 8 >> level, shift = 3 - level, size = 256 >> level;
    uint32_t rows = 32 / info.passes, row0 = task->step * rows;
    uint32_t side = 1u << level, sideShift = 2 * level, total = side * side;
    MapMgr&  mgr = terrain->mapMgr;
    const uint8_t* block = mgr.shadowData.records[task->coord.y * mgr.shadowData.chunks.x + task->coord.x].block;
    uint8_t*       work = m_work.Ptr();
    const uint8_t* bitmap = m_shadowBitmap.Ptr();
    for (uint32_t j = row0; j < row0 + rows; ++j) {
        for (uint32_t i = 0; i < CHUNK_SIZE; ++i) {
            uint32_t bit = j * 32 + i;
            uint8_t* cell = work + (j * t) * size + i * t;
            // One bit per cell, 32 to a row, highest bit first. A set bit makes the whole cell 0,
            // which spares the interpolation and the bitmap.
            if (block[bit / 8] & (0x80 >> (bit % 8))) {
                for (uint32_t y = 0; y < t; ++y)
                    memset(cell + y * size, 0, t);
                continue;
            }
            uint32_t gx = task->coord.x * CHUNK_SIZE + i, gy = task->coord.y * CHUNK_SIZE + j;
            int32_t  c00 = mgr.intensityMap.At(gx, gy), c10 = mgr.intensityMap.At(gx + 1, gy);
            int32_t  c01 = mgr.intensityMap.At(gx, gy + 1), c11 = mgr.intensityMap.At(gx + 1, gy + 1);
            int32_t  ti = (int32_t)t;
            for (int32_t y = 0; y < ti; ++y) {
                for (int32_t x = 0; x < ti; ++x) {
                    // The cell is split into two triangles along the diagonal from c10 to c01, and
                    // each is interpolated from its own corner. On the diagonal itself both
                    // formulas give x * c10 + y * c01, so there is no seam. The result is the
                    // light times t.
                    int32_t v = x + y <= ti ? ti * c00 + x * (c10 - c00) + y * (c01 - c00)
                                            : ti * c11 - (ti - x) * (c11 - c01) - (ti - y) * (c11 - c10);
                    // Adding half of t rounds the division. With t = 8, c00 = 100, c10 = 180, x =
                    // 2 and y = 0, v is 960 and the value is 120.
                    uint32_t value = (uint32_t)(v + ti / 2) >> shift;
                    // The bitmap has a border of 8 bits before the chunk's first texel, hence the
                    // + 8 on both axes.
                    uint32_t n = CountShadow(bitmap, ((i * t + x) << level) + 8, ((j * t + y) << level) + 8, side);
                    // Light is scaled by the unshadowed share of the texel: at level 1 with one of
                    // 4 bits set, a value of 200 becomes 600 >> 2 = 150.
                    cell[y * size + x] = (uint8_t)(((total - n) * value) >> sideShift);
                }
            }
        }
    }
    task->step = task->step + 1 < info.passes ? task->step + 1 : TEX_STEP_LIGHT_IMAGE;
    return true;
}

// One DXT5 block of the 16 light values: darkness in the alpha, the shadow
// colour in both colour endpoints.
static void EncodeLightBlock(const uint8_t values[16], uint32_t shadowColor, uint8_t* out) {
    // Maps a position on the scale from lo (0) to hi (7) to the DXT5 alpha code: the two ends are
    // codes 0 and 1, and the steps between them are 2 to 7.
    static const uint8_t codes[8] = {0, 2, 3, 4, 5, 6, 7, 1};
    uint32_t lo = 255, hi = 0;
    for (int k = 0; k < 16; ++k) {
        lo = values[k] < lo ? values[k] : lo;
        hi = values[k] > hi ? values[k] : hi;
    }
    // A 16.16 factor that stretches the block's range to 0..7. For lo = 0 and hi = 255 it is 1799,
    // so the value 128 lands on position 4 and gets code 5. A flat block has factor 0, which gives
    // every texel code 0 and avoids dividing by zero.
    uint32_t r = hi > lo ? 0x70000 / (hi - lo) : 0;
    uint64_t bits = 0;
    for (int k = 0; k < 16; ++k)
        bits |= (uint64_t)codes[(((values[k] - lo) * r + 0x8000) >> 16) & 7] << (3 * k);
    // The darkest texel supplies the first alpha. It is therefore the larger one whenever the
    // block is not flat, which selects the mode with eight alphas.
    out[0] = (uint8_t)(255 - lo);
    out[1] = (uint8_t)(255 - hi);
    for (int k = 0; k < 6; ++k)
        out[2 + k] = (uint8_t)(bits >> (8 * k));
    memcpy(out + 8, &shadowColor, 4);
    // Zero colour indices make each texel take the first colour endpoint.
    memset(out + 12, 0, 4);
}

// The alphas of a DXT5 level as stored (after the block coding).
static void DecodeDarkness(const uint8_t* blocks, uint32_t side, TArray<uint8_t>* out) {
    out->SetCount(side * side);
    uint32_t across = side / 4 ? side / 4 : 1;
    for (uint32_t by = 0; by < across; ++by)
        for (uint32_t bx = 0; bx < across; ++bx) {
            const uint8_t* b = blocks + (by * across + bx) * 16;
            // Rebuilds the alpha palette as DXT5 defines it: six blends if a0 > a1, else four
            // blends plus the fixed values 0 and 255. Reading the encoded blocks instead of the
            // work bytes keeps the darkness equal to what the texture holds.
            uint32_t       a0 = b[0], a1 = b[1], values[8] = {a0, a1};
            for (uint32_t k = 2; k < 8; ++k)
                values[k] = a0 > a1 ? ((8 - k) * a0 + (k - 1) * a1) / 7
                            : k < 6 ? ((6 - k) * a0 + (k - 1) * a1) / 5
                                    : (k == 6 ? 0 : 255);
            uint64_t codes = 0;
            for (int k = 0; k < 6; ++k)
                codes |= (uint64_t)b[2 + k] << (8 * k);
            for (uint32_t p = 0; p < 16; ++p) {
                uint32_t x = bx * 4 + p % 4, y = by * 4 + p / 4;
                if (x < side && y < side)
                    (*out)[y * side + x] = (uint8_t)values[(codes >> (3 * p)) & 7];
            }
        }
}

bool TexMgr::BuildLightImage(Terrain* terrain, Task* task, int64_t* budget) {
    Chunk* chunk = terrain->chunkMgr.Get(task->coord);
    ASSERT(chunk && "chunk");
    uint32_t level = (uint32_t)chunk->appliedTexLevel & 3;
    if (*budget < s_levels[level].imageCost)
        return false;
    *budget -= s_levels[level].imageCost;
    ASSERT(!m_lightMap && "!m_lightMap");
    // The stride stays that of the largest level, because each smaller level is kept in the top
    // left corner of the same work buffer.
    uint32_t size = 256 >> level, stride = size;
    uint32_t levels = 9 - level;
    m_lightMap = GrImageAlloc(GR_FORMAT_DXT5, {size, size}, levels, nullptr);
    uint8_t* work = m_work.Ptr();
    // This picks the level that is 64 texels wide: the third for level 0, the second for level 1,
    // the first for level 2. Level 3 starts at 32 and uses that.
    uint32_t sampled = level > 1 ? 0 : 2 - level;  // the level TerrainIsPointDark reads
    for (uint32_t l = 0, s = size; l < levels; ++l, s = s > 1 ? s / 2 : 1) {
        uint32_t blocks = s / 4 ? s / 4 : 1;
        uint8_t* out = m_lightMap[l];
        for (uint32_t by = 0; by < blocks; ++by) {
            for (uint32_t bx = 0; bx < blocks; ++bx) {
                // Levels below 4 x 4 repeat their last texel across the block.
                uint8_t values[16];
                for (uint32_t y = 0; y < 4; ++y)
                    for (uint32_t x = 0; x < 4; ++x) {
                        uint32_t px = bx * 4 + (x < s ? x : s - 1), py = by * 4 + (y < s ? y : s - 1);
                        values[y * 4 + x] = work[py * stride + px];
                    }
                EncodeLightBlock(values, m_shadowColor, out);
                out += 16;
                // The next level is averaged in place. Each 4 x 4 block writes its 2 x 2 result
                // over texels already copied, from this block or an earlier one, so the row by row
                // order must stay. This destroys the light LightPass left in the buffer.
                for (uint32_t y = 0; y < 2; ++y)
                    for (uint32_t x = 0; x < 2; ++x) {
                        const uint8_t* v = values + 8 * y + 2 * x;
                        work[(by * 2 + y) * stride + bx * 2 + x] = (uint8_t)((v[0] + v[1] + v[4] + v[5]) >> 2);
                    }
            }
        }
        if (l == sampled) {
            DecodeDarkness(m_lightMap[l], s, &chunk->darkness);
            chunk->darknessSide = s;
        }
    }
    task->step = 0;
    // High detail chunks go straight to the install phase of StepTexture; the others still need
    // their blend phases, 3 and 4.
    task->phase = chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL) ? 5 : 3;
    return true;
}

bool TexMgr::ShadowStep(Terrain* terrain, Task* task, int64_t* budget) {
    if (*budget < 300)
        return false;
    *budget -= 300;
    ASSERT(task && "task");
    ASSERT(terrain->chunkMgr.Get(task->coord) && "chunk");
    if (!terrain->mapMgr.DecodeShadow(task->coord, m_shadowBitmap.Ptr())) {
        // A failed decode does not stop the task. With an empty bitmap CountShadow finds nothing,
        // and just the cells marked wholly in shadow stay dark.
        m_shadowBitmap.Zero(0, SHADOW_BITMAP);
        LogMsg(2, "Shadow decompression failure");
    }
    task->phase = 2;
    task->step = 0;
    return true;
}

}  // namespace ITerrain

using namespace ITerrain;

// x and y are cell coordinates. The caller gets a duplicated handle of its own, or null and level
// 0 if the chunk has no texture yet.
HGrTexture TerrainGetChunkLightTexture(Terrain* terrainPtr, uint32_t x, uint32_t y, uint32_t* level) {
    ASSERT(terrainPtr);
    ASSERT(terrainPtr->type == TERRAIN_TYPE_CLIENT);
    ASSERT(x < terrainPtr->dims.x && y < terrainPtr->dims.y);
    Chunk* chunk = terrainPtr->chunkMgr.Get({x / CHUNK_SIZE, y / CHUNK_SIZE});
    if (!chunk || !chunk->texture) {
        *level = 0;
        return nullptr;
    }
    *level = (uint32_t)chunk->appliedTexLevel;
    return (HGrTexture)HandleDuplicate(chunk->texture);
}

bool TerrainIsPointDark(Terrain* terrain, const MathVec2& point) {
    CheckTerrain(terrain);
    const TerrainRect& m = terrain->mapRect;
    // Written as a negated test so that a NaN coordinate also counts as outside.
    if (!(point.x >= m.x0 && point.x < m.x1 && point.y >= m.y0 && point.y < m.y1))
        return false;
    float    fx = (point.x - m.x0) / CHUNK_DIMS_UNITS, fy = (m.y1 - point.y) / CHUNK_DIMS_UNITS;
    // Rows run down from y1, so a point exactly on y0 reaches the far edge, one past the last row.
    // The clamps here and on the texel put it in the last one.
    uint32_t cx = std::min((uint32_t)fx, terrain->chunkDims.x - 1), cy = std::min((uint32_t)fy, terrain->chunkDims.y - 1);
    Chunk*   chunk = terrain->chunkMgr.Get({cx, cy});
    if (!chunk || !chunk->texture || !chunk->darknessSide)
        return false;
    uint32_t side = chunk->darknessSide;
    uint32_t x = std::min((uint32_t)((fx - (float)cx) * (float)side), side - 1);
    uint32_t y = std::min((uint32_t)((fy - (float)cy) * (float)side), side - 1);
    // A point is dark at full darkness alone; a partly lit texel counts as lit.
    return chunk->darkness[y * side + x] == 255;
}
