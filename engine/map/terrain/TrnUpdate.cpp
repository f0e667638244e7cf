// The per-frame terrain scheduler: a window of chunks around the viewer is
// kept alive; chunks entering it are queued for building, chunks leaving it
// are released, and the queued work runs in steps within the frame's budget
// units. Results are installed a generation at a time.
#include "engine/map/terrain/TrnLod.h"
#include "engine/map/terrain/TrnSteps.h"

#include <cmath>

namespace ITerrain {

// In thousands of units, like the boost. UpdateRun multiplies by 1000, so the last entry means
// 5000000000 units and needs 64 bits.
static const uint32_t s_budgets[MAP_TERRAIN_BUDGETS] = {3000, 5000, 5000000};
static uint32_t       s_viewScale = 1;  // process-wide view multiplier

void UpdateCreate(Terrain* terrain) {
    Update& u = terrain->update;
    u.installedStamp = 0;
    u.rect = {0, 0, 0, 0};
    u.stamp = 0;
    u.boost = 3;
    u.budget = 3;
    // -1 matches no chunk, so the first BuildNormalVertices call fills the buffer.
    u.bufferCoord[0] = u.bufferCoord[1] = -1;
    u.viewer[0] = -50000;
    u.viewer[1] = 50000;
    u.viewer[2] = 0;
    // No real position gives these values, so the first TerrainUpdateView sees a new chunk and a
    // new half chunk, and sets up the window through Recentre.
    u.viewerChunk[0] = u.viewerChunk[1] = (int32_t)0x80000000;
    u.viewerHalfChunk[0] = u.viewerHalfChunk[1] = (int32_t)0x80000000;
    u.flags = 0;
    u.modelCursor = u.sendCursor = u.triangulateCursor = 0;
    // 32 bytes are the eight floats BuildNormalVertices writes for each vertex.
    u.vertexBuffer.SetCount(CHUNK_VERTS * CHUNK_VERTS * 32);
    u.hdVertexBuffer = nullptr;
    u.viewChunks = 8;
}

void UpdateDestroy(Terrain* terrain) {
    Update& u = terrain->update;
    u.installList.SetCount(0);
    u.modelList.SetCount(0);
    u.sendList.SetCount(0);
    u.triangulateList.SetCount(0);
    u.vertexBuffer.SetCount(0);
    MemFree(u.hdVertexBuffer);
    u.hdVertexBuffer = nullptr;
}

void UpdateSetViewRange(Terrain* terrain, float units) {
    // A chunk is 3072 units wide, so 30720 units give 10 chunks on each side of the viewer. The
    // new value takes effect at the next Recentre, which also caps it at 12.
    uint32_t chunks = MathFloatToUnsigned(units / 3072.0f);
    terrain->update.viewChunks = chunks > 3 ? chunks : 3;
}

// Flags and queue entries are set together because ReleaseRect uses the flags to find which
// entries to remove. extraFlags sets flags alone; queuing the matching task, and the single
// decimation for the whole terrain, is left to the caller.
static void QueueFull(Terrain* t, Chunk* c, uint32_t extraFlags) {
    c->flags |= CHUNK_FLAG_BUILD_QUEUED | CHUNK_FLAG_PREDECIMATE_QUEUED | CHUNK_FLAG_TEXTURE_QUEUED | extraFlags;
    t->taskMgr.Queue(TASK_BUILD, t->update.stamp, c->coord);
    t->taskMgr.Queue(TASK_PREDECIMATE, t->update.stamp, c->coord);
    t->taskMgr.Queue(TASK_TEXTURE, t->update.stamp, c->coord);
}

// Bit 1 of flags marks the geometry as changed, so that StepBuild recomputes errors and peaks; bit
// 2 also relights the chunk. Chunks that do not exist yet are acquired, so the rect must lie
// within the chunk grid.
static void InvalidateRect(Terrain* t, const Rect& r, uint32_t flags) {
    bool queued = false;
    for (uint32_t y = r.y0; y < r.y1; ++y) {
        for (uint32_t x = r.x0; x < r.x1; ++x) {
            Chunk* c = t->chunkMgr.Acquire({x, y});
            // A waiting build will cover this chunk, so it gets no second set of entries.
            if (c->FlagTest(CHUNK_FLAG_BUILD_QUEUED))
                continue;
            // QueueFull reads the coordinate from the chunk, so it has to be set first.
            c->coord = {x, y};
            uint32_t extra = (flags & 1) ? (uint32_t)CHUNK_FLAG_NEW_GEOMETRY : 0u;
            extra |= (flags & 2) ? (uint32_t)CHUNK_FLAG_LIGHT_QUEUED : 0u;
            QueueFull(t, c, extra);
            if (flags & 2)
                t->taskMgr.Queue(TASK_LIGHT, t->update.stamp, c->coord);
            queued = true;
        }
    }
    if (queued)
        t->taskMgr.QueueDecimate(TASK_DECIMATE, t->update.stamp);
}

// Touches built chunks and acquires none. Bit 1 of flags rebuilds high detail chunks in full,
// since their tile blends are stored in the vertices; other chunks get by with a new texture. Bit
// 2 queues lighting as well.
static void RetextureRect(Terrain* t, const Rect& r, uint32_t flags) {
    bool rebuilt = false;
    for (uint32_t y = r.y0; y < r.y1; ++y) {
        for (uint32_t x = r.x0; x < r.x1; ++x) {
            Chunk* c = t->chunkMgr.Get({x, y});
            if (!c || !c->ChunkIsBuilt())
                continue;
            if (flags & 2)
                t->taskMgr.Queue(TASK_LIGHT, t->update.stamp, c->coord);
            if ((flags & 1) && c->FlagTest(CHUNK_FLAG_HIGH_DETAIL) && !c->FlagTest(CHUNK_FLAG_BUILD_QUEUED)) {
                QueueFull(t, c, 0);
                rebuilt = true;
            } else if (!c->FlagTest(CHUNK_FLAG_TEXTURE_QUEUED)) {
                c->flags |= CHUNK_FLAG_TEXTURE_QUEUED;
                t->taskMgr.Queue(TASK_TEXTURE, t->update.stamp, c->coord);
            }
        }
    }
    if (rebuilt)
        t->taskMgr.QueueDecimate(TASK_DECIMATE, t->update.stamp);
}

// False means that the step could not pay its cost and the run should end; the task stays at the
// head of its queue.
static bool RunStep(Terrain* t, uint32_t taskType, int64_t* units) {
    switch (taskType) {
        case TASK_BUILD: return StepBuild(t, units);
        case TASK_PREDECIMATE: return StepPredecimate(t, units);
        case TASK_DECIMATE: return StepDecimate(t, units);
        case TASK_LIGHT: return StepLight(t, units);
        case TASK_TEXTURE: return StepTexture(t, units);
        default: ASSERT_NO_CASE(taskType);
    }
}

// Finishes an active decimation at once.
static void FinishDecimation(Terrain* t) {
    // Each StepDecimate call ends one phase at most, so this loops until the task is popped. The
    // units are renewed every time so that none of the calls runs short.
    while (t->taskMgr.count && t->taskMgr.m_activeTask == TASK_DECIMATE) {
        int64_t units = 5000000000LL;
        StepDecimate(t, &units);
    }
}

static void ReleaseRect(Terrain* t, const Rect& r) {
    // This must come before anything is released: decimation walks lists of chunk coordinates and
    // the neighbour links, and the code below edits the links but not those lists.
    FinishDecimation(t);
    Update& u = t->update;
    // Dropping the cached coordinate makes BuildNormalVertices fill the buffer anew if the chunk
    // comes back into the window.
    if (u.bufferCoord[0] >= (int32_t)r.x0 && u.bufferCoord[0] < (int32_t)r.x1 && u.bufferCoord[1] >= (int32_t)r.y0 &&
        u.bufferCoord[1] < (int32_t)r.y1)
        u.bufferCoord[0] = u.bufferCoord[1] = -1;
    t->tex.ForgetSorted(r.x0, r.y0, r.x1, r.y1);
    static const uint32_t kinds[][2] = {{CHUNK_FLAG_BUILD_QUEUED, TASK_BUILD},
                                        {CHUNK_FLAG_PREDECIMATE_QUEUED, TASK_PREDECIMATE},
                                        {CHUNK_FLAG_LIGHT_QUEUED, TASK_LIGHT},
                                        {CHUNK_FLAG_TEXTURE_QUEUED, TASK_TEXTURE}};
    for (uint32_t y = r.y0; y < r.y1; ++y) {
        for (uint32_t x = r.x0; x < r.x1; ++x) {
            Chunk* c = t->chunkMgr.Get({x, y});
            if (!c)
                continue;
            // StepBuild has already cleared the queued flag when it sets this one, so the loop
            // over kinds would miss the half done task. It is still at the head of its queue and
            // is popped there; texturing works the same way.
            if (c->FlagTest(CHUNK_FLAG_VERTICES_PENDING)) {
                t->taskMgr.PopHead(TASK_BUILD);
                c->flags &= ~CHUNK_FLAG_VERTICES_PENDING;
            } else if (c->FlagTest(CHUNK_FLAG_TEXTURING)) {
                t->tex.FreeImages();
                t->taskMgr.PopHead(TASK_TEXTURE);
                c->flags &= ~CHUNK_FLAG_TEXTURING;
            }
            for (const auto& kind : kinds) {
                if (c->FlagTest(kind[0])) {
                    t->taskMgr.RemoveChunk(kind[1], {x, y});
                    c->flags &= ~kind[0];
                }
            }
            if (c->FlagTest(CHUNK_FLAG_AWAITING_INSTALL)) {
                bool found = false;
                for (uint32_t i = 0; i < u.installList.Count() && !found; ++i) {
                    if (u.installList[i] == Coord{x, y}) {
                        // Order in the list does not matter, so the last entry fills the gap. The
                        // assert below holds because AwaitInstall sets the flag and adds the entry
                        // together.
                        u.installList[i] = u.installList[u.installList.Count() - 1];
                        u.installList.Pop();
                        found = true;
                    }
                }
                ASSERT(found);
            }
            for (uint32_t d = 0; d < DIRECTIONS; ++d) {
                if (Chunk* n = c->neighbours[d]) {
                    // Directions come in opposite pairs, 0 with 1 and 2 with 3, so d ^ 1 is the
                    // neighbour's direction back to this chunk. Without this the neighbour would
                    // keep a pointer to a released chunk.
                    n->neighbours[d ^ 1] = nullptr;
                    n->edgeBits &= (uint8_t) ~(1 << (d ^ 1));
                }
            }
            c->flags &= ~CHUNK_FLAG_BUILT;
            t->chunkMgr.Release({x, y});
        }
    }
}

static Rect Intersect(const Rect& a, const Rect& b) {
    Rect r = {a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
              a.y1 < b.y1 ? a.y1 : b.y1};
    // Every empty result becomes all zeros, including the inverted rect that two separate inputs
    // produce.
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return {0, 0, 0, 0};
    return r;
}

static bool Empty(const Rect& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }

// The parts of `from` outside `inner` (which lies inside it), both sides of
// each axis: the columns left and right over the full height, then the rows
// above and below over the inner columns.
template <class F>
static void ForOutside(const Rect& from, const Rect& inner, F fn) {
    // For {0, 0, 10, 10} around {2, 2, 8, 8} the four parts have 20, 20, 12 and 12 chunks,
    // together the 64 outside. No chunk is passed twice, which matters because releasing and
    // queuing are done per chunk.
    if (from.x0 < inner.x0)
        fn(Rect{from.x0, from.y0, inner.x0, from.y1});
    if (inner.x1 < from.x1)
        fn(Rect{inner.x1, from.y0, from.x1, from.y1});
    if (from.y0 < inner.y0)
        fn(Rect{inner.x0, from.y0, inner.x1, inner.y0});
    if (inner.y1 < from.y1)
        fn(Rect{inner.x0, inner.y1, inner.x1, from.y1});
}

static void Recentre(Terrain* t) {
    Update&  u = t->update;
    uint32_t a = u.viewChunks * s_viewScale;
    // The window is at most 25 chunks wide: 8 view chunks at scale 2 would be 16, cut to 12 on
    // each side of the viewer's own.
    a = a < 12 ? a : 12;
    // The differences are taken in 64 bits so that a viewer left of or above the map goes negative
    // and is clamped to 0. With the viewer in chunk 3 and a = 8, the range -5 to 12 becomes 0 to
    // 12.
    auto clamp = [](int64_t v, uint32_t hi) { return (uint32_t)(v < 0 ? 0 : v > hi ? hi : v); };
    int64_t cx = u.viewerChunk[0], cy = u.viewerChunk[1];
    Rect    next = {clamp(cx - a, t->chunkDims.x), clamp(cy - a, t->chunkDims.y), clamp(cx + a + 1, t->chunkDims.x),
                    clamp(cy + a + 1, t->chunkDims.y)};
    // A viewer far enough off the map leaves no window, and then all chunks are released.
    if (Empty(next))
        next = {0, 0, 0, 0};
    Rect old = u.rect;
    if (next.x0 == old.x0 && next.y0 == old.y0 && next.x1 == old.x1 && next.y1 == old.y1)
        return;
    Rect overlap = Empty(old) || Empty(next) ? Rect{0, 0, 0, 0} : Intersect(old, next);
    if (Empty(overlap)) {
        if (!Empty(old))
            ReleaseRect(t, old);
        u.rect = next;
        if (!Empty(next))
            InvalidateRect(t, next, 0);
        return;
    }
    // Chunks in the overlap keep their state and their queued tasks; just the strips that leave
    // and enter are handled.
    ForOutside(old, overlap, [&](const Rect& r) { ReleaseRect(t, r); });
    u.rect = next;
    ForOutside(next, overlap, [&](const Rect& r) { InvalidateRect(t, r, 0); });
}

// Chooses every built chunk's texture level again and queues what changed.
static void Reevaluate(Terrain* t) {
    Update& u = t->update;
    // Cleared first, so a request made after this pass is not lost.
    u.flags &= ~UPDATE_REEVALUATE;
    bool visited = false;
    for (uint32_t y = u.rect.y0; y < u.rect.y1; ++y) {
        for (uint32_t x = u.rect.x0; x < u.rect.x1; ++x) {
            Chunk* c = t->chunkMgr.Get({x, y});
            if (!c || !c->ChunkIsBuilt())
                continue;
            visited = true;
            uint32_t result = ChunkSetTexLevel(t, c, u.viewer);
            // Result 1 asks for a full rebuild and 2 for a new texture. Whatever the result, each
            // built chunk is predecimated again below, as that step works from the viewer's
            // position.
            if (result == 1 && !c->FlagTest(CHUNK_FLAG_BUILD_QUEUED)) {
                c->flags |= CHUNK_FLAG_BUILD_QUEUED | CHUNK_FLAG_PREDECIMATE_QUEUED | CHUNK_FLAG_TEXTURE_QUEUED;
                t->taskMgr.Queue(TASK_BUILD, u.stamp, c->coord);
                t->taskMgr.Queue(TASK_PREDECIMATE, u.stamp, c->coord);
                t->taskMgr.Queue(TASK_TEXTURE, u.stamp, c->coord);
            } else if (result == 2 && !c->FlagTest(CHUNK_FLAG_TEXTURE_QUEUED)) {
                c->flags |= CHUNK_FLAG_TEXTURE_QUEUED;
                t->taskMgr.Queue(TASK_TEXTURE, u.stamp, c->coord);
            }
            if (!c->FlagTest(CHUNK_FLAG_PREDECIMATE_QUEUED)) {
                c->flags |= CHUNK_FLAG_PREDECIMATE_QUEUED;
                t->taskMgr.Queue(TASK_PREDECIMATE, u.stamp, c->coord);
            }
        }
    }
    // Decimation works on the whole terrain, so one entry after all chunks is enough.
    if (visited)
        t->taskMgr.QueueDecimate(TASK_DECIMATE, u.stamp);
}

static void InstallGeneration(Terrain* t, uint32_t generation) {
    Update& u = t->update;
    for (const Coord& coord : u.installList) {
        Chunk* chunk = t->chunkMgr.Get(coord);
        ASSERT(chunk && chunk->ChunkIsBuilt() && chunk->FlagTest(CHUNK_FLAG_AWAITING_INSTALL));
        ChunkInstall(t, chunk);
    }
    // The list is emptied before Reevaluate, whose new tasks belong to later installs.
    u.installList.SetCount(0);
    u.installedStamp = generation;
    if (u.flags & UPDATE_REEVALUATE)
        Reevaluate(t);
}

void UpdateRun(Terrain* t, uint32_t given) {
    Update& u = t->update;
    if (u.flags & UPDATE_SUSPENDED)
        return;
    // An idle terrain does its pending re-evaluation at once. With work still queued it waits for
    // InstallGeneration, so levels are not changed under a generation in progress.
    if (!t->taskMgr.count && (u.flags & UPDATE_REEVALUATE)) {
        Reevaluate(t);
        if (!t->taskMgr.count)
            return;
    }
    // Finished chunks can still be waiting after the queues ran dry, if the last run spent its
    // units on the final step.
    if (!t->taskMgr.count && !u.installList.Count())
        return;
    // A given amount replaces both the budget and the boost; 0 means the larger of the two, in
    // thousands.
    uint32_t thousands = given ? given : (u.budget > u.boost ? u.budget : u.boost);
    int64_t  units = 1000 * (int64_t)thousands;
    // The boost for a jump lasts for one run. Smaller boosts lose one per run: 10, 9 and so on
    // down to 3.
    u.boost = (u.boost == 5000 || u.boost - 1 <= 3) ? 3 : u.boost - 1;
    if (units <= 0)
        return;
    for (;;) {
        uint32_t generation = t->taskMgr.ActiveStamp();
        // A new stamp at the head means the previous generation is complete, so its results are
        // installed together before newer work starts. With empty queues whatever is waiting is
        // installed as well.
        if (generation != u.installedStamp || !t->taskMgr.count)
            InstallGeneration(t, t->taskMgr.count ? generation : u.installedStamp);
        // Tested again after the install, because Reevaluate may have put new tasks into empty
        // queues.
        if (!t->taskMgr.count || t->taskMgr.m_activeTask == TASK_NONE)
            break;
        if (!RunStep(t, t->taskMgr.m_activeTask, &units))
            break;
        if (!t->taskMgr.count) {
            // Stamps start over once nothing is queued. The installed stamp is set to a value that
            // differs from the restarted count, so the next generation is recognised as new.
            u.stamp = 0;
            u.installedStamp = (uint32_t)-1;
        }
        // Steps check their cost before they charge it, so units ends at 0 and not below.
        if (units < 1)
            break;
    }
}

void UpdateFlush(Terrain* terrain) {
    // The run gets five million units, so a long queue may not be finished by one call.
    if (terrain->taskMgr.count)
        UpdateRun(terrain, 5000);
}

void UpdateFinishChunk(Terrain* t, Chunk* chunk, uint32_t units) {
    // Suspension is lifted for this call and put back at the end; otherwise UpdateRun would return
    // at once and the loop would use up its guard.
    uint32_t suspended = t->update.flags & UPDATE_SUSPENDED;
    t->update.flags &= ~UPDATE_SUSPENDED;
    // After a jump one large run is made instead of looping until the chunk is ready.
    if (t->update.boost == 5000) {
        UpdateRun(t, 5000);
    } else {
        // Work that never reaches the chunk ends with the queues.
        for (uint32_t guard = 0; chunk->FlagTest(CHUNK_FLAG_NEW_CHUNK) && t->taskMgr.count && guard < 100000; ++guard)
            UpdateRun(t, units);
    }
    t->update.flags |= suspended;
}

void UpdateRebuildRect(Terrain* t, const Rect& rect, uint32_t flags) {
    // The new stamp makes this change a generation of its own, whose results appear together.
    ++t->update.stamp;
    InvalidateRect(t, rect, flags);
    // The two chunk columns right of the rect are retextured too, or rebuilt where they are high
    // detail. With rect.x1 = 6 and a window ending at 7 just column 6 is left, and at the window's
    // edge the strip is empty.
    Rect strip = {rect.x1, rect.y0, rect.x1 + 2, rect.y1};
    strip = Intersect(strip, t->update.rect);
    if (!Empty(strip))
        RetextureRect(t, strip, 1);
}

void CheckTerrain(const Terrain* terrainPtr) {
    ASSERT(terrainPtr);
    ASSERT(terrainPtr->type == TERRAIN_TYPE_CLIENT);
}

void UpdateRetexture(Terrain* t, uint32_t flags) {
    ++t->update.stamp;
    RetextureRect(t, t->update.rect, flags);
}

}  // namespace ITerrain

using namespace ITerrain;

void TerrainSetBudget(Terrain* terrain, uint32_t budget) {
    CheckTerrain(terrain);
    ASSERT(budget < MAP_TERRAIN_BUDGETS);
    // The argument is an index into the table, not an amount.
    terrain->update.budget = s_budgets[budget];
}

void TerrainSetUpdatesEnabled(Terrain* terrain, bool enabled) {
    CheckTerrain(terrain);
    if (enabled)
        terrain->update.flags &= ~UPDATE_SUSPENDED;
    else
        terrain->update.flags |= UPDATE_SUSPENDED;
}

// Zero is taken as 1. The scale is shared by all terrains and is read at the next Recentre.
void TerrainSetViewScale(uint32_t scale) { s_viewScale = scale ? scale : 1; }

void TerrainSetLodScale(Terrain* terrain, float scale) {
    // The factor is the inverse of the scale: 2 gives 0.5, and anything up to 0.1 gives 10, which
    // rules out zero and negative input. It is set even without a terrain; a terrain passed in is
    // also marked so its chunks choose their levels again.
    ChunkSetLodFactor(1.0f / (scale > 0.1f ? scale : 0.1f));
    if (terrain) {
        CheckTerrain(terrain);
        terrain->update.flags |= UPDATE_REEVALUATE;
    }
}

void TerrainUpdateView(Terrain* terrain, const MathVec3& viewer, const MathVec3& target, bool run) {
    CheckTerrain(terrain);
    Update& u = terrain->update;
    // Half chunk cells of 1536 units. Rows are counted down from the map's upper edge, so y is
    // reversed.
    int32_t hy = (int32_t)floorf((terrain->mapRect.y1 - viewer.y) / 1536.0f);
    int32_t hx = (int32_t)floorf((viewer.x - terrain->mapRect.x0) / 1536.0f);
    // q is the quarter of the chunk the viewer is in: bit 0 for the right half, bit 1 for the
    // lower. hx = 5 and hy = 2 give chunk (2, 1) and q = 1.
    int32_t cx = hx / 2, cy = hy / 2, q = (hx & 1) + 2 * (hy & 1);
    // For each quarter, the three chunks touching its outer corner and the viewer's own. q = 1
    // looks up, up and right, and right.
    static const int32_t offsets[4][4][2] = {{{-1, -1}, {0, -1}, {-1, 0}, {0, 0}},
                                             {{0, -1}, {1, -1}, {1, 0}, {0, 0}},
                                             {{-1, 0}, {-1, 1}, {0, 1}, {0, 0}},
                                             {{1, 0}, {0, 1}, {1, 1}, {0, 0}}};
    bool near = false;
    for (const auto& o : offsets[q]) {
        int32_t x = cx + o[0], y = cy + o[1];
        if (x < 0 || y < 0 || x >= (int32_t)terrain->chunkDims.x || y >= (int32_t)terrain->chunkDims.y)
            continue;
        Chunk* c = terrain->chunkMgr.Get({(uint32_t)x, (uint32_t)y});
        near |= c && c->FlagTest(CHUNK_FLAG_HD_PENDING);
    }
    u.flags = near ? u.flags | UPDATE_HD_NEAR : u.flags & ~UPDATE_HD_NEAR;
    float    dx = viewer.x - u.viewer[0], dy = viewer.y - u.viewer[1];
    // 2359296 is 1536 squared: a move of more than half a chunk since the last call counts as a
    // jump and gets the large boost for one run.
    uint32_t boost = dx * dx + dy * dy > 2359296.0f ? 5000 : near ? 10 : 3;
    if (u.flags & UPDATE_VIEW_NOTRUN) {
        // If the last view change was not followed by a run here, its boost may still be unused.
        // Keeping the larger one saves a jump's 5000 from being replaced by the 3 of a following
        // call without movement.
        boost = boost > u.boost ? boost : u.boost;
        u.flags &= ~UPDATE_VIEW_NOTRUN;
    }
    u.boost = boost;
    if (!run)
        u.flags |= UPDATE_VIEW_NOTRUN;
    // Levels are chosen again each time a half chunk border is crossed, but the window moves at
    // whole chunk borders alone. Smaller moves update the stored viewer and start no new
    // generation.
    if (hx != u.viewerHalfChunk[0] || hy != u.viewerHalfChunk[1]) {
        ++u.stamp;
        u.viewerHalfChunk[0] = hx, u.viewerHalfChunk[1] = hy;
        int32_t chunkY = (int32_t)floorf((terrain->mapRect.y1 - viewer.y) / 3072.0f);
        int32_t chunkX = (int32_t)floorf((viewer.x - terrain->mapRect.x0) / 3072.0f);
        if (chunkX != u.viewerChunk[0] || chunkY != u.viewerChunk[1]) {
            u.viewerChunk[0] = chunkX, u.viewerChunk[1] = chunkY;
            u.viewer[0] = viewer.x, u.viewer[1] = viewer.y, u.viewer[2] = viewer.z;
            Recentre(terrain);
        }
        u.flags |= UPDATE_REEVALUATE;
    }
    u.viewer[0] = viewer.x, u.viewer[1] = viewer.y, u.viewer[2] = viewer.z;
    u.viewerTarget[0] = target.x, u.viewerTarget[1] = target.y, u.viewerTarget[2] = target.z;
    if (run)
        UpdateRun(terrain, 0);
}

void TerrainCollectModels(Terrain* terrain, TArray<HGrModel>* models) {
    ASSERT(models);
    const Rect& r = terrain->update.rect;
    // A chunk adds at most two models, its own and the debug one. The array is appended to, not
    // cleared.
    models->Reserve(2 * (r.x1 - r.x0) * (r.y1 - r.y0));
    for (uint32_t y = r.y0; y < r.y1; ++y) {
        for (uint32_t x = r.x0; x < r.x1; ++x) {
            Chunk* c = terrain->chunkMgr.Get({x, y});
            if (!c || !c->ChunkIsBuilt())
                continue;
            if (c->model)
                models->Add(c->model);
            if (c->debugModel)
                models->Add(c->debugModel);
        }
    }
}
