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
#include "engine/map/terrain/TrnPrivate.h"

#include <cstdint>

namespace ITerrain {

struct Terrain;

void ChunkBoxCreate(ChunkBox* box, ChainPool* pool);
void ChunkBoxReset(ChunkBox* box);  // the single root box
void ChunkBoxFree(ChunkBox* box);

}  // namespace ITerrain
