// The zone map's drawing: the five level windows that follow the camera, the
// lists of props and ground-cover clusters in view (from the map's
// visibility bit maps) and the drawing passes with the props' distance fade
// and view-blocking fade.
//
// A level's window is the square of 2r cells around the camera's cell of
// that level, cut to the map. Moving it releases the cells that leave it and
// populates those that enter it; coarser levels move first, since finer
// props keep clear of coarser ones. Level 0 moves in blocks of 4 cells.
#include "engine/map/zones/ZnPrivate.h"
#include "base/os/Err.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/model/ModelObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace IZones;

namespace {

constexpr int32_t  JUMP_CELLS = 32;
constexpr int32_t  VIS_CHUNKS_BEFORE = 12;  // the bit maps start this many chunks left of and above the eye's
// Cells along one side of the finest bit map. At level 1 a chunk is 16 cells wide, so 400 cells
// make 25 chunks: 12 before the eye's chunk, its own and 12 after.
constexpr uint32_t VIS_SIDE = 400;
constexpr float    TIME_FACTORS[4] = {1.0f, 1.01f, 0.99f, 1.005f};
// A view-blocking prop keeps its opacity until its timer, full at 1.5, has run down to 0, then
// fades to 0.2. Once the view is clear, the timer must climb back to 0.5 before the opacity rises.
// Brief changes of the ray test therefore cause no flicker.
constexpr float    BLOCK_HOLD = 1.5f, BLOCK_RETURN = 0.5f, BLOCKED_OPACITY = 0.2f;
constexpr float    FADE_OUT_RATE = 2.0f, FADE_IN_RATE = 4.0f, MIN_BLOCKING_HEIGHT = 36.0f;

ZonesMapHooks       s_hooks = {nullptr, nullptr};
ZonesGrModelRayProc s_rayTest = GrModelRayHit;

bool EmptyRect(const int32_t r[4]) { return r[0] >= r[2] || r[1] >= r[3]; }

// Rounds towards minus infinity for a positive b, where plain division rounds towards zero: -1
// over 4 gives -1, not 0. Cells left of or below the origin need this.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Releases (or populates) the parts of a that lie outside b: the columns
// first, then the rows between them.
void OutsideParts(MapZones* zones, uint32_t level, const int32_t a[4], const int32_t b[4], bool populate) {
    // The rectangles must overlap, or the parts would reach outside a. With a = 0,0,10,10 and b =
    // 4,2,14,12 the parts are columns 0 to 4 at full height and columns 4 to 10 of rows 0 to 2;
    // the other two are empty. No cell is in two parts.
    const int32_t ix0 = std::max(a[0], b[0]), ix1 = std::min(a[2], b[2]);
    const int32_t iy0 = std::max(a[1], b[1]), iy1 = std::min(a[3], b[3]);
    const int32_t parts[4][4] = {{a[0], a[1], ix0, a[3]},
                                 {ix1, a[1], a[2], a[3]},
                                 {ix0, a[1], ix1, iy0},
                                 {ix0, iy1, ix1, a[3]}};
    for (const auto& part : parts) {
        if (EmptyRect(part))
            continue;
        if (populate)
            ZoneMapPopulateRect(zones, level, part);
        else
            ZoneMapReleaseRect(zones, level, part);
    }
}

// The eye's visibility chunk (3072 units; rows count down from the top).
void EyeChunk(const MapZones* zones, int32_t* column, int32_t* row) {
    const float* m = zones->rect;
    float        x = std::min(std::max(zones->eye.x, m[0]), m[2]);
    float        y = std::min(std::max(zones->eye.y, m[1]), m[3]);
    *column = (int32_t)std::floor((x - m[0]) / LEVEL0_CELL) >> 5;
    *row = (int32_t)std::floor((m[3] - y) / LEVEL0_CELL) >> 5;
}

// One visibility level's bit maps for both types; a missing map sees nothing.
struct VisMaps {
    const uint32_t* map[2] = {nullptr, nullptr};
    const uint32_t* end[2] = {nullptr, nullptr};
    uint32_t        side = 0, rowWords = 0;

    explicit VisMaps(uint32_t visLevel) {
        ASSERT(visLevel < 5 && "visLevel < MAP_VIS_MIP_LEVELS");
        side = VIS_SIDE >> visLevel;
        rowWords = (side + 31) >> 5;
        if (s_hooks.visLevel)
            for (uint32_t t = 0; t < 2; ++t)
                map[t] = s_hooks.visLevel(t, visLevel, &end[t]);
    }
    bool Bit(uint32_t type, int32_t x, int32_t y) const {
        if (!map[type] || x < 0 || y < 0 || (uint32_t)x >= side || (uint32_t)y >= side)
            return false;
        // With 7 words a row, x 37 and y 2 give word 2 * 7 + 1 = 15 and bit 5.
        const uint32_t* word = map[type] + (size_t)y * rowWords + ((uint32_t)x >> 5);
        ASSERT(word >= map[type] && word < end[type] && "visNrmPtr >= visMapNormal && visNrmPtr < visMapNormalTerm");
        return (*word >> (x & 31)) & 1;
    }
};

// Called for level 1 and up, since level-0 props are drawn as clusters; level 1 therefore reads
// bit map 0. The lists take pointers to the pool's records, so they hold only until a cell is
// released, which is why releasing sets propsInvalid.
void GatherLevel(MapZones* zones, uint32_t level, int32_t eyeColumn, int32_t eyeRow) {
    const ZoneLevel& lv = zones->levels[level];
    if (EmptyRect(lv.window))
        return;
    VisMaps       vis(level - 1);
    const int32_t perChunk = 32 >> level;
    const int32_t left = (eyeColumn - VIS_CHUNKS_BEFORE) * perChunk, top = (eyeRow - VIS_CHUNKS_BEFORE) * perChunk;
    for (int32_t y = lv.window[3] - 1; y >= lv.window[1]; --y) {
        for (int32_t x = lv.window[0]; x < lv.window[2]; ++x) {
            // Turns a cell into a bit map position: columns from the left edge, rows down from the
            // top one. On level 1 with the eye in chunk column 20, the map starts at (20 - 12) *
            // 16 = 128, so the cell 130 columns in reads bit 2.
            const int32_t vx = x - lv.bounds[0] - left, vy = lv.bounds[3] - 1 - y - top;
            const bool    normal = vis.Bit(0, vx, vy), reflect = vis.Bit(1, vx, vy);
            if (!normal && !reflect)
                continue;
            const Cell cell = ZoneMapGetCell(zones, level, x, y);
            for (uint32_t i = 0; i < cell.count; ++i) {
                if (normal)
                    zones->visibleProps[0].push_back(&cell.props[i]);
                if (reflect)
                    zones->visibleProps[1].push_back(&cell.props[i]);
            }
        }
    }
}

void GatherClusters(MapZones* zones, int32_t eyeColumn, int32_t eyeRow) {
    const ZoneLevel& lv = zones->levels[0];
    VisMaps          vis(1);
    ZoneClusterForEach(zones, [&](Cluster& c) {
        if (!c.model)
            return;
        const int32_t bx = c.block[0], by = c.block[1];
        // A block is as large as a level-2 cell, 8 to a chunk, so it reads bit map 1. ForBlocks
        // can start a block left of the map's edge, hence FloorDiv: an offset of -2 must give
        // column -1, or it would share column 0 with the next block.
        const int32_t d = FloorDiv(bx - lv.bounds[0], 4), e = FloorDiv(lv.bounds[3] - (by + 4), 4);
        const int32_t vx = d + 8 * (VIS_CHUNKS_BEFORE - eyeColumn), vy = e + 8 * (VIS_CHUNKS_BEFORE - eyeRow);
        if (vis.Bit(0, vx, vy))
            zones->visibleClusters[0].push_back(&c);
        if (vis.Bit(1, vx, vy))
            zones->visibleClusters[1].push_back(&c);
    });
}

float HorizontalDistance2(const MapZones* zones, const float p[2]) {
    const float dx = p[0] - zones->eye.x, dy = p[1] - zones->eye.y;
    return dx * dx + dy * dy;
}

// Whether the prop stands between the eye and the target: its circle meets
// the eye-target segment and the ray hits one of the models just appended.
bool Blocks(const MapZones* zones, const Prop& prop, const HGrModel* models, uint32_t count) {
    // The cheap refusals come first. The circle test uses the layer's radius and works in plan
    // only; the ray test then goes model by model. Props of height 36 or less never block.
    const ModelInfo* info = prop.info;
    if (!zones->fadeOn || !s_rayTest || !count || !info || info->exempt || !(info->height > MIN_BLOCKING_HEIGHT))
        return false;
    if (!(zones->length > 0))  // an eye on its target looks nowhere: nothing blocks it
        return false;
    float t1 = 0, t2 = 0;
    const MathCircle circle = {prop.position[0], prop.position[1], prop.layer->radius};
    const MathVec2   start = {zones->eye.x, zones->eye.y};
    const MathVec2   along = {zones->target.x - zones->eye.x, zones->target.y - zones->eye.y};
    if (!MathIntersectSegmentCircle(circle, start, along, &t1, &t2))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        float distance = zones->length;
        if (s_rayTest(models[i], zones->eye, zones->direction, &distance))
            return true;
    }
    return false;
}

}  // namespace

void ZonesSetMapHooks(const ZonesMapHooks& hooks) { s_hooks = hooks; }

void ZonesSetGrModelRayTest(ZonesGrModelRayProc test) { s_rayTest = test; }

namespace IZones {

const ZonesMapHooks& ZonesGetMapHooks() { return s_hooks; }

void ZoneMapPlaceWindow(MapZones* zones, uint32_t level, int32_t cx, int32_t cy) {
    ZoneLevel&    lv = zones->levels[level];
    const int32_t r = lv.radius;
    int32_t       next[4] = {std::max(lv.bounds[0], cx - r), std::max(lv.bounds[1], cy - r),
                             std::min(lv.bounds[2], cx + r), std::min(lv.bounds[3], cy + r)};
    ++zones->placedWindows[level];
    // An empty result is stored as all zeros, the same as a window never placed, so a camera that
    // stays away from the map stops at the comparison below.
    if (EmptyRect(next))
        memset(next, 0, sizeof(next));
    if (!memcmp(next, lv.window, sizeof(next)))
        return;
    int32_t old[4];
    memcpy(old, lv.window, sizeof(old));
    const bool overlap = !EmptyRect(old) && !EmptyRect(next) && std::max(old[0], next[0]) < std::min(old[2], next[2]) &&
                         std::max(old[1], next[1]) < std::min(old[3], next[3]);
    if (overlap) {
        // Leaving cells go first because the level's grid wraps around: in a grid of side 20,
        // going from columns 0..20 to 1..21 puts cell 20 in the entry of cell 0, and
        // ZoneMapStoreCell asserts that the entry is free.
        OutsideParts(zones, level, old, next, false);
        memcpy(lv.window, next, sizeof(next));
        OutsideParts(zones, level, next, old, true);
    } else {
        if (!EmptyRect(old))
            ZoneMapReleaseRect(zones, level, old);
        memcpy(lv.window, next, sizeof(next));
        if (!EmptyRect(next))
            ZoneMapPopulateRect(zones, level, next);
    }
    // Populating alone does not mark the lists, and a first placement releases nothing, so the
    // mark is set here.
    zones->propsInvalid = true;
}

void ZoneMapRebuildLists(MapZones* zones) {
    const MathVec3 d = {zones->target.x - zones->eye.x, zones->target.y - zones->eye.y, zones->target.z - zones->eye.z};
    zones->length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    float inverse = zones->length;
    // With the eye on the target the factor stays 0, and the direction becomes the zero vector
    // without a division by zero.
    if (inverse > 0)
        MathRecip(&inverse);
    zones->direction = {d.x * inverse, d.y * inverse, d.z * inverse};
    int32_t column = 0, row = 0;
    EyeChunk(zones, &column, &row);
    for (auto& list : zones->visibleProps)
        list.clear();
    for (uint32_t level = 1; level < ZONE_LEVEL_COUNT; ++level)
        GatherLevel(zones, level, column, row);
    for (auto& list : zones->visibleClusters)
        list.clear();
    GatherClusters(zones, column, row);
    zones->propsInvalid = false;
}

// Distance comes first: past the fade start the opacity follows the distance alone and the
// blocking timer rests. With a draw distance of 1000 and a start of 800, a prop at 900 gets 0.5.
// Nearer props of level 2 and up run through the blocking states.
void ZoneMapUpdateOpacity(const MapZones* zones, Prop* prop, float dt, bool blocked) {
    const uint32_t level = prop->mipLevel;
    ASSERT(level > 0 && "level > 0");
    const float d = std::sqrt(HorizontalDistance2(zones, prop->position));
    const float v = zones->levels[level].drawDistance;
    float       f = prop->layer->fadeStart;
    if (prop->reduceDistance > f && std::isfinite(prop->reduceDistance))
        f = prop->reduceDistance;
    if (d > f) {
        prop->opacity = std::min(1.0f, std::max(0.0f, (v - d) / (v - f)));
    } else if (level < 2) {
        prop->opacity = 1;
    } else if (blocked) {
        if (prop->occlusionTimer > 0)
            prop->occlusionTimer = std::max(0.0f, prop->occlusionTimer - dt);
        else if (prop->opacity > BLOCKED_OPACITY)
            prop->opacity = std::max(BLOCKED_OPACITY, prop->opacity - FADE_OUT_RATE * dt);
    } else if (prop->occlusionTimer < BLOCK_RETURN) {
        prop->occlusionTimer = std::min(BLOCK_RETURN, prop->occlusionTimer + dt);
    } else if (prop->opacity < 1) {
        prop->opacity += FADE_IN_RATE * dt;
        if (prop->opacity >= 1) {
            prop->opacity = 1;
            // A prop blocked again on its way back from a fade-out holds for no more than the 0.5
            // it regained; reaching full opacity restores the whole 1.5.
            prop->occlusionTimer = BLOCK_HOLD;
        }
    }
    ASSERT(prop->opacity <= 1.0f && "prop->opacity <= 1.0f");
    ASSERT(prop->opacity >= 0.0f && "prop->opacity >= 0.0f");
}

}  // namespace IZones

void ZonesSetView(MapZones* zones, const MathVec3& eye, const MathVec3& target) {
    ASSERT(zones && "zones");
    if (!zones->hasLevels)
        return;
    if (!zones->atlasBuilt)
        ZoneAtlasBuild(zones);
    if (eye.x != zones->eye.x || eye.y != zones->eye.y) {
        // The stored eye still gives the old cell here, so it must be read before zones->eye is
        // overwritten.
        const int32_t ox = (int32_t)std::floor(zones->eye.x / LEVEL0_CELL), oy = (int32_t)std::floor(zones->eye.y / LEVEL0_CELL);
        const int32_t nx = (int32_t)std::floor(eye.x / LEVEL0_CELL), ny = (int32_t)std::floor(eye.y / LEVEL0_CELL);
        zones->eye = eye;
        zones->propsInvalid = true;
        if (nx != ox || ny != oy) {
            const bool jump = std::abs(nx - ox) > JUMP_CELLS || std::abs(ny - oy) > JUMP_CELLS;
            // The shift is a floor division, also for negative cells. Of these coarser windows,
            // going from level-0 cell 33 to 34 moves only level 1 (16 to 17), while going from 31
            // to 32 moves levels 1 to 4.
            for (uint32_t level = ZONE_LEVEL_COUNT - 1; level >= 1; --level)
                if (jump || (nx >> level) != (ox >> level) || (ny >> level) != (oy >> level))
                    ZoneMapPlaceWindow(zones, level, nx >> level, ny >> level);
            if (jump || FloorDiv(nx, 4) != FloorDiv(ox, 4) || FloorDiv(ny, 4) != FloorDiv(oy, 4))
                ZoneMapPlaceWindow(zones, 0, 4 * FloorDiv(nx, 4), 4 * FloorDiv(ny, 4));
        }
    } else if (target.x != zones->target.x || target.y != zones->target.y || target.z != zones->target.z) {
        zones->target = target;
        zones->propsInvalid = true;
    }
    if (zones->propsInvalid)
        ZoneMapRebuildLists(zones);
}

void ZonesRender(MapZones* zones, uint32_t pass, float dt, float sway, int32_t frame, TArray<HGrModel>* models) {
    ASSERT(zones && "zones");
    ASSERT(models && "models");
    ASSERT(pass < 2);
    if (!zones->hasLevels)
        return;
    // Cells released since the last view update (the placements' run) leave
    // the lists stale: they are rebuilt for the same camera; so do clusters
    // built again now that their chunk's light texture came.
    ZoneClusterRetryLight(zones);
    if (zones->propsInvalid)
        ZoneMapRebuildLists(zones);
    const bool main = pass == 0;
    int32_t    n = frame;
    for (Prop* prop : zones->visibleProps[pass]) {
        if (main) {
            ASSERT(prop->mipLevel > 0 && "prop->mipLevel > 0");
            // The windows are square and reach farther at the corners, so the main pass also cuts
            // at the draw distance circle. The other pass draws its whole list.
            const float v = zones->levels[prop->mipLevel].drawDistance;
            if (!(HorizontalDistance2(zones, prop->position) < v * v))
                continue;
        }
        float step = 0;
        // A prop in both lists is stepped by the first pass that draws it in a frame; the other
        // one gives it a step of 0. One that the main pass cuts keeps its old lastFrame and can
        // still be stepped by the other pass.
        if (prop->lastFrame != frame)
            step = dt * TIME_FACTORS[++n & 3];
        // ModelPrepareRender may append several models; the old count marks where this prop's
        // begin, so Blocks tests no other prop's.
        const uint32_t first = models->Count();
        if (prop->model)
            ModelPrepareRender(prop->model, step, models, main ? 0 : 2);
        if (main && prop->model) {
            const float before = prop->opacity;
            const bool  blocked = prop->mipLevel >= 2 && Blocks(zones, *prop, models->Ptr() + first, models->Count() - first);
            ZoneMapUpdateOpacity(zones, prop, dt, blocked);
            if (prop->opacity != before)
                ModelSetAlpha(prop->model, (uint8_t)MathFloatToUnsigned(prop->opacity * 255));
        }
        prop->lastFrame = frame;
    }
    for (Cluster* cluster : zones->visibleClusters[pass]) {
        ZoneClusterFade(zones, cluster);
        if (cluster->flags & CLUSTER_FLAG_MULTITEXTURED)
            ZoneClusterLightTransform(zones, cluster);
        if (cluster->alpha)
            models->Add(cluster->model);
    }
    ZoneSwayAdvance(zones, dt, sway);
}

void ZonesEnableFade(MapZones* zones, bool on) {
    ASSERT(zones && "zones");
    // Turning the fade off does not snap props back: Blocks answers false from then on and they
    // return at the usual rate.
    zones->fadeOn = on;
}

void ZonesInvalidateView(MapZones* zones) {
    ASSERT(zones && "zones");
    zones->propsInvalid = true;
}
