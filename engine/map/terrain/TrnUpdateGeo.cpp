// The steps of the terrain's tasks: chunk builds with their vertex sets,
// predecimation, decimation, lighting and texturing, each with its cost in
// budget units. A step that cannot afford its cost does nothing and reports
// false.
#include "engine/map/terrain/TrnLod.h"
#include "engine/map/terrain/TrnGraphics.h"
#include "engine/map/terrain/TrnSteps.h"

#include <cstring>

namespace ITerrain {

// u and v of vertex column and row i of a normal chunk.
static float TexRamp(uint32_t i) { return 1.0f / 2048 + (i / 32.0f) * (2047.0f / 2048 - 1.0f / 2048); }

// Nothing is charged unless the full cost is there, so units never goes negative and the caller
// can repeat the step later.
static bool Afford(int64_t* units, int64_t cost) {
    if (*units < cost)
        return false;
    *units -= cost;
    return true;
}

static float H(Terrain* t, int32_t x, int32_t y, int32_t fx, int32_t fy) {
    // A point off the map takes the height of the vertex it was asked for, so the border needs no
    // extra rows. Equality with dims is allowed because there is one more vertex than cells on
    // each axis.
    if (x < 0 || y < 0 || x > (int32_t)t->dims.x || y > (int32_t)t->dims.y)
        x = fx, y = fy;
    return t->mapMgr.heightMap.At((uint32_t)x, (uint32_t)y);
}

// The unnormalised normal of vertex (x, y) of the terrain.
static MathVec3 Normal(Terrain* t, int32_t x, int32_t y) {
    // Central differences over two cells, which is why z is -2 and not -1. Level ground gives (0,
    // 0, -2). The y term is taken the other way round because rows run against world y.
    return {(H(t, x + 1, y, x, y) - H(t, x - 1, y, x, y)) / XY_DIST,
            (H(t, x, y - 1, x, y) - H(t, x, y + 1, x, y)) / XY_DIST, -2.0f};
}

static void BuildNormalVertices(Terrain* t, Chunk* c) {
    Update& u = t->update;
    // The coordinate is the sole key of this cache, so changed heights show after bufferCoord has
    // been reset or another chunk has filled the buffer.
    if (u.bufferCoord[0] == (int32_t)c->coord.x && u.bufferCoord[1] == (int32_t)c->coord.y)
        return;
    float* base = (float*)u.vertexBuffer.Ptr();
    for (uint32_t j = 0; j <= CHUNK_SIZE; ++j) {
        for (uint32_t i = 0; i <= CHUNK_SIZE; ++i) {
            int32_t  gx = (int32_t)(c->coord.x * CHUNK_SIZE + i), gy = (int32_t)(c->coord.y * CHUNK_SIZE + j);
            float*   v = base + 8 * ChunkVertexIndex(i, j);
            MathVec3 n = Normal(t, gx, gy);
            // Eight floats per vertex: position, normal, then u and v. Positions start at the
            // chunk's upper left corner and y falls with each row.
            v[0] = c->originX0 + XY_DIST * i;
            v[1] = c->originY1 - XY_DIST * j;
            v[2] = t->mapMgr.heightMap.At((uint32_t)gx, (uint32_t)gy);
            v[3] = n.x, v[4] = n.y, v[5] = n.z;
            v[6] = TexRamp(i), v[7] = TexRamp(j);
        }
    }
    u.bufferCoord[0] = (int32_t)c->coord.x;
    u.bufferCoord[1] = (int32_t)c->coord.y;
}

static void BuildHighDetailVertices(Terrain* t, Chunk* c) {
    Update& u = t->update;
    // A build that was dropped between its two phases can leave a buffer behind, so it is freed
    // before a new one is made.
    MemFree(u.hdVertexBuffer);
    // 56 bytes are 14 floats: position, normal, 24 bytes of blend data, u and v. Cells do not
    // share vertices because each has its own blend data, so 1024 cells need 4096 vertices.
    u.hdVertexBuffer = (uint8_t*)MEMALLOC(HD_VERTICES * 56, 0);
    t->tex.SortTileTypes(t, c);
    t->tex.SeedChunk(c->coord.x, c->coord.y);
    // Normals are worked out once per grid point, since an inner point is used by four cells.
    MathVec3 normals[CHUNK_VERTS * CHUNK_VERTS];
    for (uint32_t j = 0; j <= CHUNK_SIZE; ++j)
        for (uint32_t i = 0; i <= CHUNK_SIZE; ++i)
            normals[j * CHUNK_VERTS + i] =
                Normal(t, (int32_t)(c->coord.x * CHUNK_SIZE + i), (int32_t)(c->coord.y * CHUNK_SIZE + j));
    uint32_t tilesX = t->dims.x;
    for (uint32_t j = 0; j < CHUNK_SIZE; ++j) {
        for (uint32_t i = 0; i < CHUNK_SIZE; ++i) {
            uint32_t gx = c->coord.x * CHUNK_SIZE + i, gy = c->coord.y * CHUNK_SIZE + j;
            // The tiles at the cell's four corners, in the same order as k below. The last cells
            // read one column and row beyond the chunk's own cells.
            uint8_t  corners[4] = {t->mapMgr.tileMap.At(gx, gy), t->mapMgr.tileMap.At(gx + 1, gy),
                                   t->mapMgr.tileMap.At(gx, gy + 1), t->mapMgr.tileMap.At(gx + 1, gy + 1)};
            uint32_t cell = gy * tilesX + gx;
            // Two bits per cell, four cells to a byte, lowest bits first: cell 6 is in byte 1,
            // shifted by 4.
            uint32_t flag = (t->mapMgr.tileFlagMap[cell / 4] >> (2 * (cell % 4))) & 3;
            uint8_t  blend[24 * 4];
            t->tex.CellLayers(t, corners, t->tex.CellOrder(i, j), flag, blend);
            for (uint32_t k = 0; k < 4; ++k) {
                uint32_t dx = k & 1, dy = k >> 1;
                // Corner k has its right and lower offsets in bits 0 and 1. For i = 2, j = 1 and k
                // = 3 this is vertex 139, at byte 7784. The index loop in StepBuild relies on this
                // order.
                float*   v = (float*)(u.hdVertexBuffer + ((j * CHUNK_SIZE + i) * 4 + k) * 56);
                MathVec3 n = normals[(j + dy) * CHUNK_VERTS + i + dx];
                v[0] = c->originX0 + XY_DIST * (i + dx);
                v[1] = c->originY1 - XY_DIST * (j + dy);
                v[2] = t->mapMgr.heightMap.At(gx + dx, gy + dy);
                v[3] = n.x, v[4] = n.y, v[5] = n.z;
                memcpy(v + 6, blend + 24 * k, 24);
                v[12] = (i + dx) / 32.0f;
                v[13] = (j + dy) / 32.0f;
            }
        }
    }
}

static void AwaitInstall(Terrain* t, Chunk* c) {
    // The flag keeps a chunk from being listed twice when its vertices, indices and texture finish
    // in the same generation. ReleaseRect counts on flag and list agreeing.
    if (c->ChunkIsBuilt() && !c->FlagTest(CHUNK_FLAG_AWAITING_INSTALL)) {
        c->flags |= CHUNK_FLAG_AWAITING_INSTALL;
        t->update.installList.Add(c->coord);
    }
}

static void LinkNeighbours(Terrain* t, Chunk* c) {
    static const int32_t dx[DIRECTIONS] = {-1, 1, 0, 0}, dy[DIRECTIONS] = {0, 0, -1, 1};
    for (uint32_t d = 0; d < DIRECTIONS; ++d) {
        int32_t x = (int32_t)c->coord.x + dx[d], y = (int32_t)c->coord.y + dy[d];
        Chunk*  n = nullptr;
        if (x >= 0 && y >= 0 && x < (int32_t)t->chunkDims.x && y < (int32_t)t->chunkDims.y)
            n = t->chunkMgr.Get({(uint32_t)x, (uint32_t)y});
        // A neighbour is linked just when it is built, and in both directions, so of two adjacent
        // chunks the one built later makes the link. The caller sets the built flag after this.
        if (n && n->ChunkIsBuilt()) {
            c->neighbours[d] = n;
            n->neighbours[d ^ 1] = c;
            // Each side's bit tells it that the chunk across the edge has splits there.
            if (c->splits[d].Count())
                n->edgeBits |= (uint8_t)(1 << (d ^ 1));
            if (n->splits[d ^ 1].Count())
                c->edgeBits |= (uint8_t)(1 << d);
        } else {
            c->neighbours[d] = nullptr;
        }
    }
}

bool StepBuild(Terrain* t, int64_t* units) {
    Task*  task = t->taskMgr.Head(TASK_BUILD);
    Chunk* c = t->chunkMgr.Get(task->coord);
    ASSERT(c);
    // The work is split in two so that it can spread over frames: phase 0 fills the vertex buffer,
    // phase 1 turns it into a vertex set and pops the task.
    if (task->phase == 0) {
        if (!Afford(units, c->FlagTest(CHUNK_FLAG_HIGH_DETAIL) ? 1000 : 120))
            return false;
        // The setup for a chunk's first build; later rebuilds skip it and keep the links, origin
        // and corner heights.
        if (!c->ChunkIsBuilt()) {
            ASSERT(!c->FlagTest(CHUNK_FLAG_DESTROYED));
            c->coord = task->coord;
            c->originX0 = t->mapRect.x0 + CHUNK_DIMS_UNITS * c->coord.x;
            c->originY1 = t->mapRect.y1 - CHUNK_DIMS_UNITS * c->coord.y;
            LinkNeighbours(t, c);
            uint32_t x = c->coord.x * CHUNK_SIZE, y = c->coord.y * CHUNK_SIZE;
            CTileMap<float>& h = t->mapMgr.heightMap;
            c->cornerHeights[0] = h.At(x, y), c->cornerHeights[1] = h.At(x + CHUNK_SIZE, y);
            c->cornerHeights[2] = h.At(x, y + CHUNK_SIZE), c->cornerHeights[3] = h.At(x + CHUNK_SIZE, y + CHUNK_SIZE);
            ChunkSetTexLevel(t, c, t->update.viewer);
            c->flags |= CHUNK_FLAG_BUILT;
        }
        if (c->FlagTest(CHUNK_FLAG_HIGH_DETAIL))
            BuildHighDetailVertices(t, c);
        else
            BuildNormalVertices(t, c);
        // The queued flag is dropped now, so a change that arrives between the phases can queue
        // another build. VERTICES_PENDING tells ReleaseRect that the head task belongs to this
        // chunk.
        c->flags = (c->flags & ~CHUNK_FLAG_BUILD_QUEUED) | CHUNK_FLAG_VERTICES_PENDING;
        task->phase = 1;
        return true;
    }
    ASSERT(c->ChunkIsBuilt());
    bool hd = c->FlagTest(CHUNK_FLAG_HIGH_DETAIL);
    // Changed geometry has to pay for errors and peaks too: a normal chunk costs 970 with them and
    // 100 without.
    if (!Afford(units, c->FlagTest(CHUNK_FLAG_NEW_GEOMETRY) ? (hd ? 1000 : 970) : (hd ? 130 : 100)))
        return false;
    if (c->FlagTest(CHUNK_FLAG_NEW_GEOMETRY)) {
        ChunkComputeErrors(t, c->coord);
        ChunkComputePeaks(t, c->coord);
        c->flags &= ~CHUNK_FLAG_NEW_GEOMETRY;
    }
    const TerrainGraphics* gr = TerrainGetGraphics();
    HGrGeoset              set;
    if (hd) {
        ASSERT(t->update.hdVertexBuffer && "vertex");
        uint16_t indices[HD_INDICES];
        // Two triangles per cell that share the edge between corners 1 and 2: q = 1 gives 4, 5, 6
        // and 6, 5, 7. The highest index is 4095, which fits 16 bits.
        for (uint16_t q = 0; q < 1024; ++q) {
            uint16_t* p = indices + 6 * q;
            p[0] = (uint16_t)(4 * q), p[1] = (uint16_t)(4 * q + 1), p[2] = (uint16_t)(4 * q + 2);
            p[3] = (uint16_t)(4 * q + 2), p[4] = (uint16_t)(4 * q + 1), p[5] = (uint16_t)(4 * q + 3);
        }
        set = gr->geosetCreate(HD_VERTICES, TERRAIN_FVF_CHUNK_HD, t->update.hdVertexBuffer, HD_INDICES, indices);
        MemFree(t->update.hdVertexBuffer);
        // The high detail buffer lives from phase 0 to here, while the normal one is kept for
        // reuse.
        t->update.hdVertexBuffer = nullptr;
    } else {
        set = gr->geosetCreate(CHUNK_VERTS * CHUNK_VERTS, TERRAIN_FVF_CHUNK, t->update.vertexBuffer.Ptr(), 0, nullptr);
    }
    // A set that was built but is still pending is closed as the new one replaces it.
    gr->close(c->pendingVertexSet);
    c->pendingVertexSet = set;
    // Records the vertex format of this set separately, because HIGH_DETAIL can change before the
    // next build.
    c->flags = hd ? c->flags | CHUNK_FLAG_VERTEXSET_HD : c->flags & ~CHUNK_FLAG_VERTEXSET_HD;
    c->flags = (c->flags & ~CHUNK_FLAG_VERTICES_PENDING) | CHUNK_FLAG_VERTICES_REBUILT;
    AwaitInstall(t, c);
    t->taskMgr.PopHead(TASK_BUILD);
    return true;
}

bool StepPredecimate(Terrain* t, int64_t* units) {
    if (!Afford(units, 45))
        return false;
    Task*  task = t->taskMgr.Head(TASK_PREDECIMATE);
    Chunk* c = t->chunkMgr.Get(task->coord);
    // The chunk may be gone or not yet built; the task is then simply popped, at the same cost.
    if (c && c->ChunkIsBuilt()) {
        c->flags &= ~CHUNK_FLAG_PREDECIMATE_QUEUED;
        ChunkPredecimate(t, c, t->update.viewer, &t->update.triangulateList);
    }
    t->taskMgr.PopHead(TASK_PREDECIMATE);
    return true;
}

static void AwaitModeling(Terrain* t, Chunk* c) {
    if (!c->FlagTest(CHUNK_FLAG_AWAITING_MODELING)) {
        c->flags |= CHUNK_FLAG_AWAITING_MODELING;
        t->update.modelList.Add(c->coord);
    }
    AwaitInstall(t, c);
}

static Chunk* Built(Terrain* t, Coord coord) {
    Chunk* c = t->chunkMgr.Get(coord);
    return c && c->ChunkIsBuilt() ? c : nullptr;
}

// Three phases: triangulate the listed chunks, pass splits across chunk edges, then build index
// buffers. The cursors live in Update, so a step that runs out of units resumes at the same entry.
bool StepDecimate(Terrain* t, int64_t* units) {
    Task*   task = t->taskMgr.Head(TASK_DECIMATE);
    Update& u = t->update;
    switch (task->phase) {
        case 0:
            // ChunkTriangulate may add to the list while it is being walked, so the count is read
            // anew each time and entries are reached by index.
            for (; u.triangulateCursor < u.triangulateList.Count(); ++u.triangulateCursor) {
                Chunk* c = Built(t, u.triangulateList[u.triangulateCursor]);
                if (!c || !c->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION))
                    continue;
                // About 200 plus 1.4 per leaf: 100 leaves cost 339, and from 572 leaves on the cap
                // of 1000 applies.
                int64_t cost = (1433 * (int64_t)c->boxes[0].leafCount + 204800) / 1024;
                if (!Afford(units, cost < 1000 ? cost : 1000))
                    return false;
                ChunkTriangulate(t, c, &u.triangulateList, &u.sendList);
                ChunkQueueSends(t, c, &u.sendList);
                AwaitModeling(t, c);
            }
            task->phase = u.sendList.Count() > u.sendCursor ? 1 : 2;
            return true;
        case 1:
            for (; u.sendCursor < u.sendList.Count(); ++u.sendCursor) {
                // Copied, not referenced, because ChunkReceiveSplits is given the list and may add
                // to it, which can move its storage.
                SendRecord s = u.sendList[u.sendCursor];
                Chunk*     sender = t->chunkMgr.Get({s.x, s.y});
                Chunk*     receiver = sender && sender->ChunkIsBuilt() ? sender->neighbours[s.direction] : nullptr;
                if (!receiver || !receiver->ChunkIsBuilt()) {
                    if (sender)
                        sender->m_splitsToBeSent &= (uint8_t) ~(1 << s.direction);
                    continue;
                }
                if (!Afford(units, 5))
                    return false;
                ChunkReceiveSplits(t, sender, receiver, s.direction, &u.sendList);
                AwaitModeling(t, receiver);
            }
            task->phase = 2;
            return true;
        case 2:
            for (; u.modelCursor < u.modelList.Count(); ++u.modelCursor) {
                Chunk* c = Built(t, u.modelList[u.modelCursor]);
                if (!c || !c->FlagTest(CHUNK_FLAG_AWAITING_MODELING))
                    continue;
                int64_t cost = (int64_t)c->inUse->leafCount + 100;
                if (!Afford(units, cost < 1000 ? cost : 1000))
                    return false;
                MemFree(c->indices);
                c->indices = nullptr;
                ChunkBuildIndexBuffer(c);
            }
            // Lists and cursors are reset together; a cursor left behind would skip entries of the
            // next decimation.
            u.triangulateList.SetCount(0), u.sendList.SetCount(0), u.modelList.SetCount(0);
            u.triangulateCursor = u.sendCursor = u.modelCursor = 0;
            t->taskMgr.PopHead(TASK_DECIMATE);
            return true;
        default: ASSERT_NO_CASE(phase);
    }
}

bool StepLight(Terrain* t, int64_t* units) {
    if (!Afford(units, 1000))
        return false;
    Task*  task = t->taskMgr.Head(TASK_LIGHT);
    Chunk* c = Built(t, task->coord);
    if (c) {
        c->flags = (c->flags & ~CHUNK_FLAG_LIGHT_QUEUED) | CHUNK_FLAG_LIGHTING;
        uint32_t x = c->coord.x * CHUNK_SIZE, y = c->coord.y * CHUNK_SIZE;
        // The rect's end is exclusive and covers the vertices, one more than the cells on each
        // axis. The border vertices are thus recomputed for both adjacent chunks, and LightPass
        // reads them for its last cells.
        TerrainUpdateIntensity(t, {x, y, x + CHUNK_VERTS, y + CHUNK_VERTS});
        c->flags &= ~CHUNK_FLAG_LIGHTING;
    }
    t->taskMgr.PopHead(TASK_LIGHT);
    return true;
}

// Phase 0 prepares, 1 decodes shadows, 2 makes the light image, 3 and 4 blend and 5 installs. High
// detail chunks go from 2 to 5.
bool StepTexture(Terrain* t, int64_t* units) {
    Task*  task = t->taskMgr.Head(TASK_TEXTURE);
    Chunk* c = t->chunkMgr.Get(task->coord);
    switch (task->phase) {
        case 0:
            if (!c || !c->ChunkIsBuilt()) {
                t->taskMgr.PopHead(TASK_TEXTURE);
                return true;
            }
            // The level is fixed for the whole task here. texLevel may change while later phases
            // run over several frames, but LightPass and BuildLightImage must agree on the size of
            // the work buffer.
            c->appliedTexLevel = c->texLevel;
            // TEXTURING replaces the queued flag, so a new request can be queued meanwhile and
            // ReleaseRect knows to drop the images of the head task.
            c->flags = (c->flags & ~CHUNK_FLAG_TEXTURE_QUEUED) | CHUNK_FLAG_TEXTURING;
            t->tex.SortTileTypes(t, c);
            task->phase = 1;
            return true;
        case 1:
        case 2:
        case 3:
        case 4:
            // A terrain that draws nothing builds no textures.
            if (!t->tex.Interactive()) {
                // Moves on one phase per call at no cost until phase 5.
                task->phase += 1;
                return true;
            }
            switch (task->phase) {
                case 1: return t->tex.ShadowStep(t, task, units);
                case 2: return t->tex.LightStep(t, task, units);
                case 3: return t->tex.BlendStep(t, task, units);
                default: return t->tex.BlendMipsStep(t, task, units);
            }
        case 5: {
            ASSERT(c && "chunk");
            if (t->tex.Interactive()) {
                bool done = c->FlagTest(CHUNK_FLAG_HIGH_DETAIL) ? t->tex.InstallHighDetail(t, task, units)
                                                                : t->tex.InstallBlended(t, task, units);
                if (!done)
                    return false;
            } else {
                // The chunk still has to pass through the install, so it is marked as having a
                // material waiting, although that material is null.
                c->pendingMaterial = nullptr;
                c->materialWaiting = true;
            }
            c->flags = c->FlagTest(CHUNK_FLAG_HIGH_DETAIL) ? c->flags | CHUNK_FLAG_TEXTURE_HD
                                                           : c->flags & ~CHUNK_FLAG_TEXTURE_HD;
            AwaitInstall(t, c);
            c->flags &= ~CHUNK_FLAG_TEXTURING;
            // Popped last, after the flag is cleared; a failed install step above returns with
            // both kept, so that phase 5 is repeated.
            t->taskMgr.PopHead(TASK_TEXTURE);
            return true;
        }
        default: ASSERT_NO_CASE(task->phase);
    }
}

}  // namespace ITerrain
