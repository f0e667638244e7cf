// Level of detail of the terrain's chunks: box sets chosen from the viewer's
// distance, their triangulation with splits shared across box and chunk
// edges, the index buffer and the installation of new geometry.
//
// Box quadtree: node 0 is the chunk (32 tiles); node n has the children
// 4n + 1 .. 4n + 4 (top-left, top-right, bottom-left, bottom-right); sizes
// 32 .. 1. The 341 boxes of sizes 32 .. 2 carry error and peak data. Each box
// is two triangles split along the diagonal from its top-right to its
// bottom-left corner; a box's local bintree has its halves at 0 and 1 and the
// children of node j at 2j + 2 and 2j + 3.
#pragma once
#include "engine/map/terrain/TrnTerrain.h"

#include <cstdint>

namespace ITerrain {

struct Terrain;

void ChunkBoxCreate(ChunkBox* box, ChainPool* pool);
void ChunkBoxReset(ChunkBox* box);  // the single root box
void ChunkBoxFree(ChunkBox* box);

// The vertex number of grid point (x, y) of a chunk (0..32 each): coarse
// points come before fine ones, so a coarse index buffer uses a prefix of the
// vertex set.
uint16_t ChunkVertexIndex(uint32_t x, uint32_t y);

// The level-of-detail factor k of every terrain (1 / max(0.1, scale)).
float ChunkLodFactor();
void  ChunkSetLodFactor(float factor);

void ChunkComputeErrors(Terrain* terrain, Coord coord);
void ChunkComputePeaks(Terrain* terrain, Coord coord);
// Chooses the chunk's boxes from the viewer; queues the chunk (and the
// neighbours whose shared edges changed) for triangulation.
void ChunkPredecimate(Terrain* terrain, Chunk* chunk, const float viewer[3], TArray<Coord>* triangulateList);
// Triangulates the chosen boxes so that every box edge and every chunk edge
// holds the same vertices on both sides; collects the edge splits the
// neighbours must receive.
uint32_t ChunkTriangulate(Terrain* terrain, Chunk* chunk, TArray<Coord>* triangulateList,
                          TArray<SendRecord>* sendList);
void ChunkQueueSends(Terrain* terrain, Chunk* chunk, TArray<SendRecord>* sendList);
// Applies the sender's splits for a direction to its neighbour there.
void ChunkReceiveSplits(Terrain* terrain, Chunk* sender, Chunk* receiver, uint32_t direction,
                        TArray<SendRecord>* sendList);
void ChunkBuildIndexBuffer(Chunk* chunk);
void ChunkInstall(Terrain* terrain, Chunk* chunk);
// The displayed mesh of a chunk with decimated geometry (a built chunk that
// is not drawn at high detail). Points are chunk-grid coordinates 0..32,
// rows downwards.
class ChunkMeshVisitor {
public:
    enum : uint32_t { BOX_SKIP = 0, BOX_ENTER = 1, BOX_DONE = 2 };
    // Box n at (x, y) of size cells: skip it, enter it (descend when it is
    // split, else walk its triangles) or take it as handled whole.
    virtual uint32_t Box(uint32_t n, uint32_t x, uint32_t y, uint32_t size) = 0;
    // A triangle of an entered leaf box, its vertices clockwise seen from
    // above (y up); for a split one, true walks its two children.
    virtual bool Triangle(const int32_t points[3][2], bool split) = 0;

protected:
    ~ChunkMeshVisitor() = default;
};
// True when the chunk draws decimated geometry that ChunkWalkMesh can walk.
bool ChunkHasMesh(const Chunk* chunk);
// Box 0 alone when it is not split; else its boxes depth first, children in
// number order.
void ChunkWalkMesh(Chunk* chunk, ChunkMeshVisitor* visitor);
// The displayed triangle holding chunk-grid point (px, py) (bounds included):
// the leaf box of the highest child number first, then its bintree leaf.
// False when rounding leaves the point in no triangle.
bool ChunkMeshTriangleAt(Chunk* chunk, float px, float py, int32_t out[3][2]);
// The smallest height of a box of 2 cells or more (its peak vertex).
float ChunkBoxPeak(Terrain* terrain, Chunk* chunk, uint32_t n);

// 0 nothing, 1 a full rebuild, 2 new textures only.
uint32_t ChunkSetTexLevel(Terrain* terrain, Chunk* chunk, const float viewer[3]);

}  // namespace ITerrain
