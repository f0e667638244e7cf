// Map visibility: the window of cells around the camera, its cell heights
// from the terrain (and the VisData props) through a 26 x 26 chunk cache,
// the sweep of rays from the camera cell to every border cell, the frustum
// mask and the coarser levels.
//
// Cell heights: top (the highest point content on the cell reaches, lifted)
// and bottom (the ground that hides what lies behind it). Cells outside the
// map hold -3.4028235e+38 in both; the table's one-cell border holds
// -infinity and ends every ray.
#include "engine/map/services/MapVis.h"
#include "base/os/Err.h"
#include "base/rtl/Math.h"
#include "engine/gr/grcull/GrCull.h"
#include "engine/map/services/MapData.h"
#include "engine/map/terrain/TrnTerrain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t CX_WORDS[MAP_VIS_LEVELS] = {13, 7, 4, 2, 1};
// The window spans 25 chunks (800 tiles / 32), so index 12 puts the camera's chunk in the middle
// with 12 on either side.
constexpr int32_t  CAMERA_CHUNK = 12;
constexpr int32_t  BLOCKS_PER_CHUNK = 16;
constexpr int32_t  CHUNK_TILES = 32;
constexpr int32_t  WINDOW_TILES = 800;
// One more than the 25 chunks of a window side, so the chunks of one window fall into different
// slots under the modulo.
constexpr uint32_t CACHE_SIDE = 26;
constexpr float    TILE_UNITS = 96.0f;
constexpr float    CELL_UNITS = 192.0f;
constexpr float    CHUNK_UNITS = 3072.0f;
constexpr float    OUTSIDE = -3.4028235e+38f;
constexpr uint32_t TABLE_SIDE = MAP_VIS_CX + 2;
constexpr uint32_t SECOND_RAY_STEPS = 10;
constexpr float    RISE_TO_SWEEP = 50.0f;

// Each cell holds {top, bottom} with the lift and the VisData heights already worked in, so a slot
// filled under other settings has to be marked invalid to pick up a change. col and row tell which
// chunk the slot holds now.
struct Slot {
    float    cells[BLOCKS_PER_CHUNK * BLOCKS_PER_CHUNK][2];
    float    highest;
    bool     valid;
    uint32_t col, row;
};

// Process-wide; MapVisReset starts a map afresh.
struct VisState {
    int32_t        originTile[2] = {0, 0};
    float          originWorld[2] = {0, 0};
    int32_t        intersection[4] = {0, 0, 0, 0};  // tiles
    int32_t        cameraCell[2] = {-1, -1};
    // The height the last sweep looked from. MATH_INF forces a new sweep, since any finite eye
    // height is smaller.
    float          eyeThreshold = MATH_INF;
    float          waterPlane = MATH_INF;
    // The smallest top in the table, as z grows downwards. MATH_INF also marks the table as not
    // built.
    float          highestTop = MATH_INF;
    float          lift = MAP_VIS_DEFAULT_LIFT;
    bool           useVisData = true;
    float          table[TABLE_SIDE * TABLE_SIDE][2];
    Slot           cache[CACHE_SIDE * CACHE_SIDE];
    uint32_t       sweep[MAP_VIS_TYPES][MAP_VIS_CY * 13];
    uint32_t*      level[MAP_VIS_TYPES][MAP_VIS_LEVELS];
    uint32_t       levelWords[MAP_VIS_LEVELS];
    uint8_t        reduce[65536];
    MapVisSpanProc spanProc = nullptr;
    VisState() {
        for (uint32_t l = 0; l < MAP_VIS_LEVELS; ++l) {
            levelWords[l] = CX_WORDS[l] * (MAP_VIS_CY >> l);
            for (uint32_t t = 0; t < MAP_VIS_TYPES; ++t)
                level[t][l] = new uint32_t[levelWords[l]]();
        }
        // Halves a row of bits: bit j of the result is set when bit 2j or 2j + 1 of the index is.
        // 0x24 (bits 2 and 5) gives 0x06.
        for (uint32_t i = 0; i < 65536; ++i) {
            uint8_t bits = 0;
            for (uint32_t j = 0; j < 8; ++j)
                if (i & (3u << (2 * j)))
                    bits |= (uint8_t)(1u << j);
            reduce[i] = bits;
        }
        memset(cache, 0, sizeof(cache));
    }
};
VisState* s_vis;

VisState& Vis() {
    if (!s_vis)
        s_vis = new VisState();
    return *s_vis;
}

// Accepts -1 and one past the last cell, because the border shifts everything by one: Cell(-1, -1)
// is the table's first entry.
float* Cell(VisState& v, int32_t x, int32_t y) { return v.table[(y + 1) * TABLE_SIDE + (x + 1)]; }

// A row takes 13 words of 32 cells: cell (70, 2) is bit 6 of word 28.
void SetBit(uint32_t* bits, int32_t x, int32_t y) { bits[y * 13 + (x >> 5)] |= 1u << (x & 31); }

// The cells of one map chunk from its 33 x 33 vertex heights.
void FillSlot(VisState& v, const MapData* map, Slot* slot, uint32_t kx, uint32_t ky) {
    const ITerrain::CTileMap<float>& heights = map->terrain->mapMgr.heightMap;
    slot->highest = MATH_INF;
    for (uint32_t j = 0; j < (uint32_t)BLOCKS_PER_CHUNK; ++j) {
        for (uint32_t i = 0; i < (uint32_t)BLOCKS_PER_CHUNK; ++i) {
            // Smaller z is higher, so top is found with min and bottom with max, each starting
            // from the opposite extreme.
            float top = MATH_INF, bottom = -MATH_INF;
            for (uint32_t b = 0; b < 3; ++b) {
                for (uint32_t a = 0; a < 3; ++a) {
                    // A cell is two tiles wide and takes in 3 x 3 vertices, sharing its edges with
                    // its neighbours; the last cell reaches vertex 32. Ground below z = 0 counts
                    // as lying at 0.
                    float h = std::min(heights.At(kx * CHUNK_TILES + 2 * i + a, ky * CHUNK_TILES + 2 * j + b), 0.0f);
                    top = std::min(top, h);
                    bottom = std::max(bottom, h);
                }
            }
            // Subtracting the lift raises the top: vertices from -120 to -40 with a lift of 10
            // give {-130, -40}. bottom stays the lowest vertex, so a cell hides only what its
            // whole ground hides.
            slot->cells[j * BLOCKS_PER_CHUNK + i][0] = top - v.lift;
            slot->cells[j * BLOCKS_PER_CHUNK + i][1] = bottom;
        }
    }
    // Runs after the lift, so a prop's height is compared with the lifted top and is not lifted
    // itself.
    if (map->visData && v.useVisData)
        MapVisDataQuery(map->visData, kx, ky, slot->cells);
    for (const float* cell : slot->cells)
        slot->highest = std::min(slot->highest, cell[0]);
}

void RebuildOccluders(VisState& v, const MapData* map) {
    // Starts again from an empty table, so cells the map does not cover stay OUTSIDE and can't
    // keep heights from the previous window.
    v.highestTop = MATH_INF;
    for (int32_t y = -1; y <= (int32_t)MAP_VIS_CY; ++y) {
        for (int32_t x = -1; x <= (int32_t)MAP_VIS_CX; ++x) {
            bool  border = x < 0 || y < 0 || x == (int32_t)MAP_VIS_CX || y == (int32_t)MAP_VIS_CY;
            float value = border ? -MATH_INF : OUTSIDE;
            Cell(v, x, y)[0] = Cell(v, x, y)[1] = value;
        }
    }
    // highestTop stays MATH_INF here, so a map without terrain goes through this rebuild on every
    // update.
    if (!map->terrain)
        return;
    for (int32_t ty = v.intersection[1]; ty < v.intersection[3]; ty += CHUNK_TILES) {
        for (int32_t tx = v.intersection[0]; tx < v.intersection[2]; tx += CHUNK_TILES) {
            ASSERT(!(tx % CHUNK_TILES) && !(ty % CHUNK_TILES));
            uint32_t kx = (uint32_t)tx / CHUNK_TILES, ky = (uint32_t)ty / CHUNK_TILES;
            Slot*    slot = &v.cache[(ky % CACHE_SIDE) * CACHE_SIDE + kx % CACHE_SIDE];
            // A slot is reused when it still holds this chunk. After a move by one chunk mostly
            // the newly entered row or column needs filling.
            if (!slot->valid || slot->col != kx || slot->row != ky) {
                slot->valid = true;
                slot->col = kx, slot->row = ky;
                FillSlot(v, map, slot, kx, ky);
            }
            // Two tiles make one cell, hence the halving; each chunk then lands as 16 rows of 16
            // cells.
            int32_t cx = (tx - v.originTile[0]) / 2, cy = (ty - v.originTile[1]) / 2;
            for (int32_t j = 0; j < BLOCKS_PER_CHUNK; ++j)
                memcpy(Cell(v, cx, cy + j), slot->cells[j * BLOCKS_PER_CHUNK], sizeof(float) * 2 * BLOCKS_PER_CHUNK);
            v.highestTop = std::min(v.highestTop, slot->highest);
        }
    }
}

// The sight line over the ground passed so far: h is its height at step n and slope its change per
// step. Content at or below it (z equal or greater) is hidden.
struct Ray {
    float    e, limit, water;
    float    h, slope;
    uint32_t n;
    uint32_t firstHidden;
    bool     reflecting;
};

// Judges one cell; false ends the ray.
bool Judge(VisState& v, Ray* r, int32_t x, int32_t y) {
    // Rays run along cell corners, so the cell beside the far edge can be one too many; it is
    // pulled back to the last one. The low side is not clamped, as the border at -1 stops the ray
    // there.
    x = std::min(x, (int32_t)MAP_VIS_CX - 1);
    y = std::min(y, (int32_t)MAP_VIS_CY - 1);
    const float* cell = Cell(v, x, y);
    // The line has risen above the highest top, so nothing further along can show.
    if (r->h <= r->limit)
        return false;
    // Even the cell's top lies under the line. With e = -200 and ground at -180 on step 1 the
    // slope is 20; on step 2 h is -160 and a top of -100 is hidden. The ray goes on, since a later
    // cell may rise above the line.
    if (r->h <= cell[0]) {
        r->firstHidden = std::min(r->firstHidden, r->n);
        return true;
    }
    if (cell[1] < r->h) {
        // Both the border and the OUTSIDE cells end up here, as their bottoms lie above any limit.
        // Only an OUTSIDE cell met by a falling line is marked, and just for the reflection.
        if (cell[1] <= r->limit) {
            if (cell[1] == OUTSIDE && r->slope > 0)
                SetBit(v.sweep[1], x, y);
            return false;
        }
        // The ground reaches above the line and becomes the new horizon, so the slope is measured
        // again from the eye's height over n steps.
        r->slope = (cell[1] - r->e) / (float)r->n;
        r->h = cell[1];
    }
    SetBit(v.sweep[0], x, y);
    // The line has passed below the water plane. From then on the ray marks its visible cells for
    // the reflection too, even if the line rises again.
    if (r->h > r->water)
        r->reflecting = true;
    if (r->reflecting)
        SetBit(v.sweep[1], x, y);
    return true;
}

// Walks corner (x0, y0) to corner (x1, y1); the step count of the first
// hidden cell, or UINT32_MAX.
uint32_t CastRay(VisState& v, int32_t x0, int32_t y0, int32_t x1, int32_t y1, float e, float limit, float water) {
    int32_t dx = x1 - x0, dy = y1 - y0;
    int32_t ax = std::abs(dx), ay = std::abs(dy);
    int32_t sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    bool    steep = ax < ay;
    // The cell beside the corner each kind of move leads to, by direction.
    int32_t off1[2], off2[2];
    auto    set = [&](int32_t a, int32_t b, int32_t c, int32_t d) {
        off1[0] = a, off1[1] = b, off2[0] = c, off2[1] = d;
    };
    if (dx > 0 && dy >= 0)
        steep ? set(0, -1, -1, 0) : set(-1, 0, -1, 0);
    else if (dy > 0 && dx <= 0)
        steep ? set(-1, -1, -1, -1) : set(0, 0, -1, -1);
    else if (dx < 0 && dy <= 0)
        steep ? set(-1, 0, 0, -1) : set(0, -1, 0, -1);
    else {
        ASSERT(sx >= 0 && sy < 0);
        steep ? set(0, 0, 0, 0) : set(-1, -1, 0, 0);
    }
    // Integer line stepping: with major 10 and minor 3 the side moves come at steps 4, 7 and 10,
    // and the ray ends exactly on its target corner.
    int32_t major = steep ? ay : ax, minor = steep ? ax : ay, error = 0;
    ASSERT(major);
    // The infinite slope puts the line below everything at the first step, so the first cell can't
    // be hidden and sets the first real slope.
    Ray     r = {e, limit, water, e, MATH_INF, 0, UINT32_MAX, false};
    int32_t x = x0, y = y0;
    for (int32_t step = 0; step < major; ++step) {
        if (steep)
            y += sy;
        else
            x += sx;
        ++r.n;
        r.h += r.slope;
        if (!Judge(v, &r, x + off1[0], y + off1[1]))
            break;
        error += minor;
        if (error >= major) {
            error -= major;
            if (steep)
                x += sx;
            else
                y += sy;
            // The side move enters another cell within the same step, so it is judged with the
            // same n and h.
            if (!Judge(v, &r, x + off2[0], y + off2[1]))
                break;
        }
    }
    return r.firstHidden;
}

void Sweep(VisState& v) {
    memset(v.sweep, 0, sizeof(v.sweep));
    // The limit is capped at e because a line at or above e has a slope of 0 or less and can't
    // sink again; only then may a ray stop early.
    float   e = v.eyeThreshold, limit = std::min(v.highestTop - 1, e), water = v.waterPlane;
    int32_t cx = v.cameraCell[0], cy = v.cameraCell[1];
    const int32_t last = (int32_t)MAP_VIS_CX - 1;
    bool          previousHidden = false;
    // sx and sy pick corners by quadrant, so that the ray joins one side of the camera cell to the
    // same side of the border cell. If it meets a hidden cell within SECOND_RAY_STEPS, or the ray
    // before did, a second ray along the other side fills in what the first may have missed.
    auto          cast = [&](int32_t bx, int32_t by) {
        int32_t sy = (bx > cx || (bx == cx && by < cy)) ? 1 : 0;
        int32_t sx = (by < cy || (by == cy && bx < cx)) ? 1 : 0;
        uint32_t hidden = CastRay(v, cx + 1 - sx, cy + 1 - sy, bx + sx, by + sy, e, limit, water);
        bool     near = hidden <= SECOND_RAY_STEPS;
        if (near || previousHidden)
            CastRay(v, cx + sx, cy + sy, bx + 1 - sx, by + 1 - sy, e, limit, water);
        previousHidden = near;
    };
    // The five loops go once round the border, starting level with the camera, so that consecutive
    // casts are neighbours; previousHidden relies on this.
    for (int32_t y = cy; y <= last; ++y)
        cast(last, y);
    for (int32_t x = last - 1; x >= 0; --x)
        cast(x, last);
    for (int32_t y = last - 1; y >= 0; --y)
        cast(0, y);
    for (int32_t x = 1; x <= last; ++x)
        cast(x, 0);
    for (int32_t y = 1; y < cy; ++y)
        cast(last, y);
}

void BuildLevels(VisState& v) {
    int32_t (*spans)[2] = new int32_t[MAP_VIS_CY][2];
    if (v.spanProc)
        v.spanProc(v.originWorld, CELL_UNITS, MAP_VIS_CY, spans);
    else
        GrCullGridSpans(v.originWorld, CELL_UNITS, MAP_VIS_CY, spans);
    for (uint32_t t = 0; t < MAP_VIS_TYPES; ++t) {
        uint32_t* dest = v.level[t][0];
        for (uint32_t y = 0; y < MAP_VIS_CY; ++y) {
            // A span is a half-open range of cells for one row, clamped to the window; an empty
            // span clears the row.
            int32_t first = std::max(spans[y][0], 0), end = std::min(spans[y][1], (int32_t)MAP_VIS_CX);
            for (uint32_t w = 0; w < 13; ++w) {
                uint32_t mask = 0;
                for (uint32_t b = 0; b < 32; ++b) {
                    int32_t x = (int32_t)(w * 32 + b);
                    if (x >= first && x < end)
                        mask |= 1u << b;
                }
                *dest++ = v.sweep[t][y * 13 + w] & mask;
            }
        }
        // A coarse cell is visible when any of the 2 x 2 cells below it is, so each level must be
        // finished before the next reads it.
        for (uint32_t l = 1; l < MAP_VIS_LEVELS; ++l) {
            const uint32_t* in = v.level[t][l - 1];
            uint16_t*       out = (uint16_t*)v.level[t][l];
            uint32_t        inWords = CX_WORDS[l - 1];
            for (uint32_t y = 0; y < (MAP_VIS_CY >> l); ++y) {
                const uint32_t* a = in + 2 * y * inWords;
                const uint32_t* b = a + inWords;
                // Each 32-bit input word shrinks to 16 bits, low half first. 13 words give 13
                // halves, and the zero added for an odd count fills them up to 7 whole words.
                for (uint32_t w = 0; w < inWords; ++w)
                    *out++ = (uint16_t)((v.reduce[a[w] >> 16] | v.reduce[b[w] >> 16]) << 8 |
                                        (v.reduce[a[w] & 0xFFFF] | v.reduce[b[w] & 0xFFFF]));
                if (inWords & 1)
                    *out++ = 0;
            }
            ASSERT(out == (uint16_t*)(v.level[t][l] + v.levelWords[l]));
        }
    }
    delete[] spans;
}

}  // namespace

void MapVisUpdate(const MapData* map, const MathVec3& eye, float waterPlane, bool* rebuilt, bool* reflectionVisible) {
    VisState&        v = Vis();
    const MapParams& p = map->params;
    float            ex = std::min(std::max(eye.x, p.x0), p.x1), ey = std::min(std::max(eye.y, p.y0), p.y1);
    int32_t          col = MathFloatToInt((ex - p.x0) / TILE_UNITS), row = MathFloatToInt((p.y1 - ey) / TILE_UNITS);
    // For column 500 the chunk is 15, the window starts at chunk 3 or tile 96, and the camera's
    // cell is (500 - 96) / 2 = 202. Near the map's low edges the origin is negative.
    int32_t          chunkCol = (col >> 5) - CAMERA_CHUNK, chunkRow = (row >> 5) - CAMERA_CHUNK;
    int32_t          tilesX = MathFloatToInt((p.x1 - p.x0) / TILE_UNITS), tilesY = MathFloatToInt((p.y1 - p.y0) / TILE_UNITS);
    int32_t          originX = chunkCol * CHUNK_TILES, originY = chunkRow * CHUNK_TILES;
    *rebuilt = false;
    if (originX != v.originTile[0] || originY != v.originTile[1] || v.highestTop == MATH_INF) {
        v.originTile[0] = originX, v.originTile[1] = originY;
        v.originWorld[0] = p.x0 + (float)chunkCol * CHUNK_UNITS;
        // Rows count down from the map's y1, so the world y of the origin falls as chunkRow grows.
        v.originWorld[1] = p.y1 - (float)chunkRow * CHUNK_UNITS;
        v.intersection[0] = std::max(originX, 0);
        v.intersection[1] = std::max(originY, 0);
        v.intersection[2] = std::min(originX + WINDOW_TILES, tilesX);
        v.intersection[3] = std::min(originY + WINDOW_TILES, tilesY);
        *rebuilt = true;
        RebuildOccluders(v, map);
        // New occluders make the old sweep useless; this makes the test below run it again even if
        // the camera's cell has the same number.
        v.eyeThreshold = MATH_INF;
    }
    int32_t cell[2] = {std::min(std::max((col - originX) >> 1, 1), 398), std::min(std::max((row - originY) >> 1, 1), 398)};
    ASSERT(cell[0] >= CAMERA_CHUNK * BLOCKS_PER_CHUNK && cell[0] < (CAMERA_CHUNK + 1) * BLOCKS_PER_CHUNK);
    ASSERT(cell[1] >= CAMERA_CHUNK * BLOCKS_PER_CHUNK && cell[1] < (CAMERA_CHUNK + 1) * BLOCKS_PER_CHUNK);
    // Within one cell a sweep is kept while the eye sinks or rises by up to RISE_TO_SWEEP. Swept
    // at z = -500, the threshold is -550: -540 keeps the sweep, -551 repeats it.
    if (cell[0] != v.cameraCell[0] || cell[1] != v.cameraCell[1] || eye.z < v.eyeThreshold ||
        waterPlane != v.waterPlane) {
        v.waterPlane = waterPlane;
        v.eyeThreshold = eye.z - RISE_TO_SWEEP;
        v.cameraCell[0] = cell[0], v.cameraCell[1] = cell[1];
        *rebuilt = true;
        Sweep(v);
    }
    // Runs on every update, because the frustum can turn while the sweep stays valid.
    BuildLevels(v);
    *reflectionVisible = false;
    // The coarsest level gathers every bit of the finer ones, so its few words are enough to tell
    // whether any reflecting cell is in view.
    for (uint32_t w = 0; w < v.levelWords[MAP_VIS_LEVELS - 1]; ++w)
        *reflectionVisible |= v.level[1][MAP_VIS_LEVELS - 1][w] != 0;
}

// The pointer leads into the process-wide buffers, which the next update overwrites in place; end
// is one past the level's last word.
const uint32_t* MapVisGetLevel(uint32_t visType, uint32_t level, const uint32_t** end) {
    ASSERT(visType < MAP_VIS_TYPES && level < MAP_VIS_LEVELS);
    VisState& v = Vis();
    if (end)
        *end = v.level[visType][level] + v.levelWords[level];
    return v.level[visType][level];
}

// Forces a full rebuild and sweep at the next update. The lift goes back to its default, so a
// map's own lift has to be set after this call; useVisData is kept.
void MapVisReset() {
    VisState& v = Vis();
    for (Slot& slot : v.cache)
        slot.valid = false;
    v.eyeThreshold = v.waterPlane = v.highestTop = MATH_INF;
    v.cameraCell[0] = v.cameraCell[1] = -1;
    v.lift = MAP_VIS_DEFAULT_LIFT;
}

// Holds only until the next MapVisUpdate, which writes all levels again. The unused bits at the
// end of a row are set as well.
void MapVisSetAllVisible() {
    VisState& v = Vis();
    for (uint32_t t = 0; t < MAP_VIS_TYPES; ++t)
        for (uint32_t l = 0; l < MAP_VIS_LEVELS; ++l)
            memset(v.level[t][l], 0xFF, v.levelWords[l] * 4);
}

// Acts on slots filled from now on; those already cached keep the lift they were built with.
void MapVisSetLift(float value) { Vis().lift = value; }
float MapVisGetLift() { return Vis().lift; }

// The cached tops include or lack the prop heights, so the cache must be dropped. The reset would
// also lose the map's lift, hence the copy kept across it.
void MapVisToggleData() {
    VisState& v = Vis();
    float     lift = v.lift;
    v.useVisData = !v.useVisData;
    MapVisReset();
    v.lift = lift;
}

bool MapVisGetDataEnabled() { return Vis().useVisData; }

// The camera cell is {-1, -1} until the first sweep after a reset.
void MapVisGetWindow(int32_t originTile[2], int32_t cameraCell[2]) {
    const VisState& v = Vis();
    originTile[0] = v.originTile[0], originTile[1] = v.originTile[1];
    cameraCell[0] = v.cameraCell[0], cameraCell[1] = v.cameraCell[1];
}
void MapVisSetSpanProcForTest(MapVisSpanProc proc) { Vis().spanProc = proc; }
