// The terrain's level of detail, build tasks and scheduler on a fake
// geoset creator: a viewer flown across a 16 x 16-chunk map, the window,
// generations, the task order and the box choice.
#include "engine/map/terrain/TrnLod.h"
#include "engine/map/terrain/TrnGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace ITerrain;

namespace {

// Geosets that keep their vertex positions and indices.
struct FakeGeoset {
    // Positions are kept for all vertices handed over, while the indices say which of them are
    // drawn. Border checks need both.
    std::vector<MathVec3> positions;
    std::vector<uint16_t> indices;
};
// The geosets created and not yet closed. Close uses the set to recognise its own handles, and a
// test finds it empty when the terrain has released everything.
std::set<void*> g_live;
// Counts creations over the whole run and is not reset, so tests compare the difference between
// two readings.
uint32_t        g_created;

// Copies what it needs and leaves the caller's arrays alone, unlike GeosetSetIndices, which takes
// its array over.
HGrGeoset GeosetCreate(uint32_t count, uint32_t fvf, const void* vertices, uint32_t indexCount,
                       const uint16_t* indices) {
    FakeGeoset* g = new FakeGeoset;
    // The vertex format decides the distance between vertices. The position comes first in both
    // formats, so the rest of a vertex can be skipped.
    uint32_t    stride = fvf == TERRAIN_FVF_CHUNK ? 32 : 56;
    for (uint32_t i = 0; i < count; ++i)
        g->positions.push_back(*(const MathVec3*)((const uint8_t*)vertices + i * stride));
    // A geoset may be created without triangles; the indices then arrive later through
    // GeosetSetIndices.
    if (indices)
        g->indices.assign(indices, indices + indexCount);
    g_live.insert(g);
    ++g_created;
    return (HGrGeoset)g;
}
// Replaces the triangles of an existing geoset. Each index is checked against the vertex count,
// since an index past the end would read beyond the vertices when drawn. The array now belongs to
// this function and is freed after it has been copied.
void GeosetSetIndices(HGrGeoset geoset, uint32_t count, uint16_t* indices, uint32_t vertexCount) {
    FakeGeoset* g = (FakeGeoset*)geoset;
    g->indices.assign(indices, indices + count);
    for (uint16_t i : g->indices)
        EXPECT_LT(i, vertexCount);
    MemFree(indices);
}
// Models are not tracked: creation returns null, and the terrain is expected to carry that null
// through the later calls.
HGrModel ModelCreate(HGrGeoset, HGrMaterial) { return nullptr; }
void     ModelSetGeometry(HGrModel, HGrGeoset) {}
void     ModelSetMaterial(HGrModel, HGrMaterial) {}
// Erasing tells whether the handle was a live geoset, and only then is it deleted. Null, handles
// of another kind and a second close of the same geoset do nothing.
void     Close(void* handle) {
    if (handle && g_live.erase(handle))
        delete (FakeGeoset*)handle;
}
// No texture calls: the terrain builds no textures.
const TerrainGraphics s_fake = {GeosetCreate, GeosetSetIndices, ModelCreate, ModelSetGeometry, ModelSetMaterial,
                                Close,        nullptr,          nullptr,     nullptr,          nullptr,
                                nullptr,      nullptr,          nullptr};

// Installs the fake for one test and removes it on the way out, also when an ASSERT leaves the
// test early. A terrain has to be destroyed while this object is alive, so that its geosets are
// closed through the fake.
struct FakeGraphics {
    FakeGraphics() { TerrainSetGraphicsForTest(&s_fake); }
    ~FakeGraphics() { TerrainSetGraphicsForTest(nullptr); }
};

// A 16 x 16-chunk terrain of seeded rolling ground.
Terrain* RollingTerrain(uint32_t seed) {
    // 16 chunks of 3072 units on each axis, with 32 tiles to a chunk: 512 x 512 tiles.
    Terrain* t = TerrainCreate({0, 0, 16 * 3072, 16 * 3072}, 0);
    uint32_t state = seed;
    float    phase[4];
    for (float& p : phase) {
        // A multiplicative generator modulo 2^31 - 1, computed in 64 bits so that the product
        // cannot overflow. The same seed gives the same ground on every run. Seed 17 becomes
        // 820607, whose last three digits give the phase 6.07. A seed of zero would stay zero.
        state = (uint32_t)((uint64_t)state * 48271 % 2147483647);
        p = (float)(state % 1000) / 100;
    }
    // Includes the far border, since there is one more vertex than tiles. The three waves have
    // amplitudes 300, 80 and 20, so heights stay within 400 of zero and mix broad slopes with
    // detail that needs finer triangles.
    for (uint32_t y = 0; y <= t->dims.y; ++y)
        for (uint32_t x = 0; x <= t->dims.x; ++x)
            t->mapMgr.heightMap.At(x, y) = -300 * sinf(x * 0.05f + phase[0]) * cosf(y * 0.031f + phase[1]) -
                                           80 * sinf(x * 0.37f + phase[2] + y * 0.21f) - 20 * cosf(y * 1.3f + phase[3]);
    // The heights were written straight into the map, so the per-chunk ranges derived from them
    // have to be recomputed.
    t->mapMgr.UpdateHeightRangeAll();
    return t;
}

// The vertices of a chunk's installed triangles that lie on its border in
// a direction, as world positions.
std::set<std::pair<float, float>> BorderVertices(Chunk* c, uint32_t d) {
    std::set<std::pair<float, float>> out;
    FakeGeoset* g = (FakeGeoset*)c->vertexSet;
    if (!g)
        return out;
    // A chunk is known by its left edge and its upper y edge; the other two follow from its side
    // of 3072. World y falls as the grid row rises, so direction 3, the lower y edge, touches
    // direction 2 of the chunk in the next row.
    float x0 = c->originX0, x1 = x0 + 3072, y1 = c->originY1, y0 = y1 - 3072;
    // Walks the indices and not the positions: a vertex that no triangle uses does not shape the
    // edge. The set drops the repeats that come from triangles sharing a vertex.
    for (uint16_t i : g->indices) {
        MathVec3 p = g->positions[i];
        // Exact comparison works because the edges are multiples of 3072, which floats hold
        // without rounding.
        bool on = d == 0 ? p.x == x0 : d == 1 ? p.x == x1 : d == 2 ? p.y == y1 : p.y == y0;
        if (on)
            out.insert({p.x, p.y});
    }
    return out;
}

// Runs the scheduler until no task is queued and no chunk waits for installation. The limit of
// 1000 rounds turns a scheduler that stalls into a failed check instead of an endless loop.
void RunToEnd(Terrain* t) {
    for (int i = 0; i < 1000 && (t->taskMgr.count || t->update.installList.Count()); ++i)
        UpdateRun(t, 5000000);
    ASSERT_EQ(0u, t->taskMgr.count);
}

// Neighbouring chunks choose their level of detail by themselves, yet must use the same vertices
// along their common edge, or a gap opens between them. The flight changes levels and window again
// and again, and the edges are compared after each step.
TEST(TerrainUpdate, AViewerFlownAcrossTheMapKeepsEveryEdgeShared) {
    FakeGraphics fake;
    for (uint32_t quality : {2u, 0u}) {
        // The preference is shared by the whole process. It is changed just for the creation of
        // the terrain and put back at once, so a failure later in the test cannot leave it
        // altered.
        uint32_t saved = TerrainGetPref(2);
        TerrainSetPref(2, quality);
        Terrain* t = RollingTerrain(17 + quality);
        TerrainSetPref(2, saved);
        TerrainSetViewScale(1);
        t->update.viewChunks = 3;
        for (uint32_t step = 0; step < 12; ++step) {
            // Twelve steps lead from (1000, 40000) to (42800, 7000), inside the map's 49152 units.
            // A step of 3800 in x is more than a chunk, so the window moves every time, and near
            // the sides it is clipped by the grid.
            MathVec3 eye = {1000.0f + step * 3800.0f, 40000.0f - step * 3000.0f, -1500};
            TerrainUpdateView(t, eye, {eye.x + 100, eye.y, eye.z}, true);
            // Checked before any task has run: chunks are acquired and released by the view update
            // itself, and the tasks only fill them. The upper bounds are exclusive.
            const Rect& r = t->update.rect;
            // The window: every chunk inside acquired, every chunk outside released.
            for (uint32_t y = 0; y < 16; ++y)
                for (uint32_t x = 0; x < 16; ++x)
                    ASSERT_EQ(x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1, t->chunkMgr.Get({x, y}) != nullptr)
                        << step << ": " << x << "," << y;
            RunToEnd(t);
            // Generations installed together: nothing waits once the queues ran empty.
            EXPECT_EQ(0u, t->update.installList.Count());
            for (uint32_t y = r.y0; y < r.y1; ++y) {
                for (uint32_t x = r.x0; x < r.x1; ++x) {
                    Chunk* c = t->chunkMgr.Get({x, y});
                    ASSERT_TRUE(c->ChunkIsBuilt());
                    EXPECT_FALSE(c->FlagTest(CHUNK_FLAG_AWAITING_INSTALL | CHUNK_FLAG_AWAITING_TRIANGULATION |
                                             CHUNK_FLAG_AWAITING_MODELING));
                    ASSERT_NE(nullptr, c->vertexSet);
                    // Looking just right and down visits each inner edge of the window once.
                    // Chunks at the window's border have no neighbour to compare with.
                    if (x + 1 < r.x1) {
                        Chunk* right = t->chunkMgr.Get({x + 1, y});
                        // Equal sets mean that a vertex on one side has its partner on the other.
                        // A vertex on one side alone would lie in the middle of the neighbour's
                        // longer edge, and the surfaces could part there.
                        EXPECT_EQ(BorderVertices(c, 1), BorderVertices(right, 0)) << step << ": " << x << "," << y;
                    }
                    if (y + 1 < r.y1) {
                        Chunk* down = t->chunkMgr.Get({x, y + 1});
                        EXPECT_EQ(BorderVertices(c, 3), BorderVertices(down, 2)) << step << ": " << x << "," << y;
                    }
                }
            }
        }
        TerrainDestroy(t);
        // Destroying the terrain must close all its geosets; the next quality then starts from an
        // empty set.
        EXPECT_TRUE(g_live.empty());
    }
}

TEST(TerrainUpdate, TheWindowFollowsTheViewerByWholeChunks) {
    FakeGraphics fake;
    Terrain*     t = RollingTerrain(3);
    t->update.viewChunks = 8;
    TerrainSetViewScale(2);
    TerrainUpdateView(t, {8 * 3072 + 10, 8 * 3072 - 10, 0}, {0, 0, 0}, false);
    EXPECT_EQ(0u, t->update.rect.x0);  // a = 12, clamped to the 16-chunk grid
    EXPECT_EQ(16u, t->update.rect.x1);
    TerrainSetViewScale(1);
    t->update.viewChunks = 3;
    // 3100 is 28 units past the next chunk border, so the viewer stands in column 9. With 3 chunks
    // to either side the window runs from 9 - 3 = 6 to 9 + 3 + 1 = 13, exclusive. In y the viewer
    // is in row 8, so row 15 has to go as well.
    TerrainUpdateView(t, {8 * 3072 + 3100, 8 * 3072 - 10, 0}, {0, 0, 0}, false);
    // The window shrank on both sides of each axis: every chunk outside it is released.
    EXPECT_EQ(6u, t->update.rect.x0);
    EXPECT_EQ(13u, t->update.rect.x1);
    for (uint32_t x = 0; x < 16; ++x)
        EXPECT_EQ(x >= 6 && x < 13, t->chunkMgr.Get({x, 8}) != nullptr) << x;
    EXPECT_EQ(nullptr, t->chunkMgr.Get({9, 15}));
    RunToEnd(t);
    // Read once the earlier work has finished, so the difference counts what the next move causes.
    uint32_t before = g_created;
    // One chunk further: the window becomes 7 to 14, column 6 leaves and column 13 enters. The
    // limit below is 7 * 2 + 49 = 63 geosets, which leaves no room for building all 49 chunks
    // twice over.
    TerrainUpdateView(t, {8 * 3072 + 3100 + 3072, 8 * 3072 - 10, 0}, {0, 0, 0}, false);
    EXPECT_EQ(nullptr, t->chunkMgr.Get({6, 8}));
    EXPECT_NE(nullptr, t->chunkMgr.Get({13, 8}));
    RunToEnd(t);
    EXPECT_LE(g_created - before, 7u * 2u + 49u);  // the new column, then whatever the levels rebuilt
    TerrainDestroy(t);
}

TEST(TerrainUpdate, RunsRespectTheirUnitsAndTheBoostDecays) {
    FakeGraphics fake;
    Terrain*     t = RollingTerrain(5);
    UpdateRun(t, 0);  // nothing queued: the boost stays
    EXPECT_EQ(3u, t->update.boost);
    t->update.viewChunks = 3;
    TerrainUpdateView(t, {20000, 20000, 0}, {0, 0, 0}, false);
    EXPECT_EQ(5000u, t->update.boost);  // a jump of more than 1536 units
    uint32_t queued = t->taskMgr.count;
    // Four whole builds cost 4 * 1090 = 4360 units and leave 640. That pays for the first phase of
    // the fifth build, 120, but not for its second, 970, so the task stays at the head in phase 1
    // and still counts as queued.
    UpdateRun(t, 5);  // 5000 units: four chunk builds of 120 + 970, and a fifth started
    EXPECT_EQ(3u, t->update.boost);
    EXPECT_EQ(queued - 4, t->taskMgr.count);
    EXPECT_EQ(1u, t->taskMgr.Head(TASK_BUILD)->phase);
    TerrainDestroy(t);
}

// Tasks are queued in an order unlike the expected one. Stamps decide first, so the texture task
// of generation 1 runs before the build of generation 2; within a stamp the order is build,
// decimate, texture.
TEST(TerrainUpdate, OlderGenerationsRunFirstAndKindsInOrder) {
    TaskMgr mgr;
    mgr.Create();
    mgr.Queue(TASK_TEXTURE, 1, {3, 3});
    mgr.QueueDecimate(TASK_DECIMATE, 1);
    mgr.Queue(TASK_BUILD, 1, {4, 4});
    mgr.Queue(TASK_TEXTURE, 2, {1, 1});
    mgr.Queue(TASK_BUILD, 2, {2, 2});
    std::vector<std::pair<uint32_t, uint32_t>> order;
    while (mgr.count) {
        // ActiveStamp also selects the kind of task to run, so it has to be called before
        // m_activeTask is read.
        uint32_t stamp = mgr.ActiveStamp();
        order.push_back({stamp, mgr.m_activeTask});
        mgr.PopHead(mgr.m_activeTask);
    }
    const std::vector<std::pair<uint32_t, uint32_t>> expect = {
        {1, TASK_BUILD}, {1, TASK_DECIMATE}, {1, TASK_TEXTURE}, {2, TASK_BUILD}, {2, TASK_TEXTURE}};
    EXPECT_EQ(expect, order);
    // The loop ends on a PopHead, so taking the last task must itself reset the active kind and
    // the stamp.
    EXPECT_EQ(TASK_NONE, mgr.m_activeTask);
    EXPECT_EQ(0u, mgr.currentStamp);
    mgr.Destroy();
}

TEST(TerrainLod, ErrorsAboveFortySplitTheBoxOnce) {
    Terrain* t = RollingTerrain(9);
    Chunk*   c = t->chunkMgr.Acquire({4, 4});
    // No build task runs here, so the fields that ChunkPredecimate may need are filled in by hand.
    // Rows count down from the top, so row 4 of 16 has its upper edge at (16 - 4) * 3072.
    c->coord = {4, 4};
    c->originX0 = 4 * 3072, c->originY1 = 12 * 3072;
    // With all other errors at zero, only the root can ask for a split. An error of 40 keeps one
    // leaf; 41 gives four, which do not split again.
    memset(c->m_errorField, 0, SPLIT_NODES);
    const float far[3] = {1e7f, 1e7f, 0};
    struct Case {
        uint8_t  error;
        uint32_t leaves;
    };
    for (const Case& k : {Case{40, 1}, Case{41, 4}}) {
        c->m_errorField[0] = k.error;
        TArray<Coord> list;
        c->flags &= ~(CHUNK_FLAG_NEW_CHUNK | CHUNK_FLAG_VERTICES_REBUILT);
        ChunkPredecimate(t, c, far, &list);
        EXPECT_EQ(k.leaves, c->boxes[0].leafCount) << (int)k.error;
        // Uses up the pending triangulation, so the second case does not start with the flag of
        // the first still set.
        if (c->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION))
            ChunkTriangulate(t, c, &list, nullptr);
    }
    // The level 0 flag overrides the errors: although the root's error is still 41, the chunk gets
    // a leaf for each of its 32 x 32 tiles. The checksum then has a fixed value.
    c->flags |= CHUNK_FLAG_LEVEL0;
    TArray<Coord> list;
    ChunkPredecimate(t, c, far, &list);
    EXPECT_EQ(1024u, c->boxes[0].leafCount);
    EXPECT_EQ(0xffffffffu, c->boxes[0].checksum);
    TerrainDestroy(t);
}

TEST(TerrainLod, TextureLevelsFollowTheDistance) {
    Terrain* t = RollingTerrain(11);
    Chunk*   c = t->chunkMgr.Acquire({2, 2});
    c->originX0 = 2 * 3072, c->originY1 = 14 * 3072;
    struct Case {
        float    dx;
        int32_t  level;
        uint32_t flags;
    };
    // The viewer stands dx units beyond the chunk's right edge and level with it in y, so dx is
    // the distance. The rows run from near to far on the same chunk, so the third one also shows
    // that both flags are cleared again.
    const Case cases[] = {{0, 0, CHUNK_FLAG_HIGH_DETAIL | CHUNK_FLAG_LEVEL0},
                          {1, 0, CHUNK_FLAG_HIGH_DETAIL | CHUNK_FLAG_LEVEL0},
                          {3071.7f, 1, 0},
                          {3072 * 3 + 3072, 3, 0}};
    uint32_t saved = TerrainGetPref(2);
    TerrainSetPref(2, 2);
    t->tex.SetQuality(2);
    for (const Case& k : cases) {
        const float viewer[3] = {2 * 3072 + 3072 + k.dx, 14 * 3072 - 100, 0};
        ChunkSetTexLevel(t, c, viewer);
        EXPECT_EQ(k.level, c->texLevel) << k.dx;
        EXPECT_EQ(k.flags, c->flags & (CHUNK_FLAG_HIGH_DETAIL | CHUNK_FLAG_LEVEL0)) << k.dx;
    }
    TerrainSetPref(2, saved);
    TerrainDestroy(t);
}

}  // namespace
