// The chunk grid: chunks acquired when the scheduler first touches a grid
// cell, released when they leave the update rectangle and reused first in,
// first out; and the pool of chain nodes the chunks' box lists share.
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/map/terrain/TrnGraphics.h"
#include "engine/map/terrain/TrnLod.h"

#include <cstring>

namespace ITerrain {

// --- Chain nodes ----------------------------------------------------------------

void ChainPool::Init() {
    // Node 0 is a placeholder that is not handed out, so index 0 can stand for "no node" in next,
    // in freeHead and in a chain's ends.
    nodes.SetCount(1);
    nodes[0].next = 0;
    freeHead = 0;
}

// Takes the last freed node if there is one, else grows the array. Chains keep indices and not
// pointers, so growth that moves the nodes does not disturb them.
uint16_t ChainPool::Alloc() {
    if (freeHead) {
        uint16_t index = freeHead;
        freeHead = nodes[index].next;
        nodes[index].next = 0;
        return index;
    }
    ASSERT(nodes.Count() < (1 << 16) - 1 && "m_chunkBuffer.Count() < (1 << 16) - 1");
    uint16_t index = (uint16_t)nodes.Count();
    nodes.New(1)->next = 0;
    return index;
}

// Pushes the node on the free list through its next link. Index 0 must not be passed: it would set
// freeHead to 0 and lose the rest of the list.
void ChainPool::Free(uint16_t index) {
    ASSERT(index < nodes.Count());
    nodes[index].next = freeHead;
    freeHead = index;
}

void Chain::Init(ChainPool* pool) {
    m_allocator = pool;
    m_first = m_last = m_count = 0;
}

void Chain::Clear() {
    for (uint16_t node = m_first; node;) {
        // Free overwrites next with the free-list link, so it has to be read first.
        uint16_t next = m_allocator->nodes[node].next;
        m_allocator->Free(node);
        node = next;
    }
    m_first = m_last = m_count = 0;
}

// The first 4 entries sit in the chain itself, later ones in nodes of 16. Entry 4 gives slot 0 and
// takes a node, entries 5 to 19 fill it, and entry 20 gives slot 0 again and links a second node.
void Chain::Add(uint16_t entry) {
    if (m_count < 4) {
        m_inline[m_count++] = entry;
        return;
    }
    uint32_t slot = (m_count - 4) % 16;
    if (!slot) {
        uint16_t node = m_allocator->Alloc();
        if (m_last)
            m_allocator->nodes[m_last].next = node;
        else
            m_first = node;
        m_last = node;
    }
    m_allocator->nodes[m_last].entries[slot] = entry;
    ++m_count;
}

// Index 25 becomes 21 past the inline entries, steps over one node and reads entries[5] of the
// second.
uint16_t Chain::Get(uint32_t index) const {
    ASSERT(index < m_count);
    if (index < 4)
        return m_inline[index];
    index -= 4;
    uint16_t node = m_first;
    for (; index >= 16; index -= 16)
        node = m_allocator->nodes[node].next;
    return m_allocator->nodes[node].entries[index];
}

// Only the indices change hands while the nodes stay where they are, which is why both chains must
// share a pool.
void Chain::MoveFrom(Chain* rhs) {
    ASSERT(rhs->m_allocator == m_allocator);
    Clear();
    memcpy(m_inline, rhs->m_inline, sizeof(m_inline));
    m_first = rhs->m_first;
    m_last = rhs->m_last;
    m_count = rhs->m_count;
    rhs->m_first = rhs->m_last = rhs->m_count = 0;
}

// --- Chunk grid -----------------------------------------------------------------

void ChunkMgr::Create(Dims gridDims) {
    m_chunkBuffer.Init();
    m_gridDims = gridDims;
    grid.SetCount(gridDims.x * gridDims.y);
    grid.Zero(0, grid.Count());
    destroyed.SetCount(0);
}

// m_errorField is not freed here because it points into the m_peakField block.
static void FreeChunk(Chunk* chunk) {
    for (ChunkBox& box : chunk->boxes)
        ChunkBoxFree(&box);
    MemFree(chunk->m_peakField);
    MemFree(chunk->indices);
    delete chunk;
}

void ChunkMgr::Destroy() {
    // Release moves the live chunks to destroyed, so the one loop below frees them all. The nodes
    // go last, since ChunkBoxFree still returns leaves to them.
    for (uint32_t i = 0; i < grid.Count(); ++i) {
        if (grid[i]) {
            Release({i % m_gridDims.x, i / m_gridDims.x});
        }
    }
    for (Chunk* chunk : destroyed)
        FreeChunk(chunk);
    destroyed.SetCount(0);
    grid.SetCount(0);
    m_chunkBuffer.nodes.SetCount(0);
}

Chunk* ChunkMgr::Get(Coord coord) {
    ASSERT(coord.x < m_gridDims.x);
    ASSERT(coord.y < m_gridDims.y);
    return grid[coord.y * m_gridDims.x + coord.x];
}

Chunk* ChunkMgr::Acquire(Coord coord) {
    if (Chunk* chunk = Get(coord))
        return chunk;
    Chunk* chunk;
    if (destroyed.Count()) {
        chunk = destroyed[0];
        ASSERT(chunk->FlagTest(CHUNK_FLAG_DESTROYED));
        destroyed.RemoveAt(0);
    } else {
        chunk = new Chunk();
        for (ChunkBox& box : chunk->boxes)
            ChunkBoxCreate(&box, &m_chunkBuffer);
    }
    // The coordinates, origin and corner heights are left at zero and not derived from the
    // argument, so the caller has to set them.
    chunk->coord = {0, 0};
    chunk->originX0 = chunk->originY1 = 0;
    memset(chunk->neighbours, 0, sizeof(chunk->neighbours));
    memset(chunk->cornerHeights, 0, sizeof(chunk->cornerHeights));
    chunk->distance = 0;
    // One block holds SPLIT_NODES 16-bit peaks and then SPLIT_NODES error bytes. A reused chunk
    // keeps the block, with its old values until they are computed again.
    if (!chunk->m_peakField) {
        ASSERT(!chunk->m_errorField);
        chunk->m_peakField = (uint8_t*)MEMALLOC(SPLIT_NODES * 3, 2);
        chunk->m_errorField = chunk->m_peakField + SPLIT_NODES * 2;
    }
    for (ChunkBox& box : chunk->boxes)
        ChunkBoxReset(&box);
    chunk->inUse = &chunk->boxes[0];
    chunk->flags = CHUNK_FLAGS_INITIAL;
    // -1 differs from every real level, so the first level chosen counts as a change.
    chunk->texLevel = chunk->appliedTexLevel = -1;
    chunk->triangleCount = 0;
    for (TArray<uint16_t>& list : chunk->splits)
        list.SetCount(0);
    chunk->edgeBits = chunk->m_splitsToBeSent = 0;
    chunk->vertexSet = chunk->pendingVertexSet = nullptr;
    chunk->material = chunk->pendingMaterial = nullptr;
    chunk->model = chunk->debugModel = nullptr;
    chunk->texture = nullptr;
    chunk->materialWaiting = false;
    chunk->darkness.SetCount(0);
    chunk->darknessSide = 0;
    chunk->indexCount = chunk->vertexCount = 0;
    grid[coord.y * m_gridDims.x + coord.x] = chunk;
    return chunk;
}

void ChunkMgr::Release(Coord coord) {
    Chunk* chunk = Get(coord);
    ASSERT(chunk);
    const TerrainGraphics* gr = TerrainGetGraphics();
    void* handles[] = {chunk->vertexSet, chunk->pendingVertexSet, chunk->material, chunk->pendingMaterial,
                       chunk->model, chunk->texture, chunk->debugModel};
    for (void* handle : handles)
        gr->close(handle);
    chunk->vertexSet = chunk->pendingVertexSet = nullptr;
    chunk->material = chunk->pendingMaterial = nullptr;
    chunk->model = chunk->debugModel = nullptr;
    chunk->texture = nullptr;
    MemFree(chunk->indices);
    chunk->indices = nullptr;
    chunk->indexCount = 0;
    // The nodes go back to the shared pool now, not when the chunk is reused.
    for (ChunkBox& box : chunk->boxes)
        box.leaves.Clear();
    chunk->flags |= CHUNK_FLAG_DESTROYED;
    destroyed.Add(chunk);
    grid[coord.y * m_gridDims.x + coord.x] = nullptr;
}

}  // namespace ITerrain
