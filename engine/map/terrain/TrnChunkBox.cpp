// Box sets of a chunk: the box map, the triangle split map and the leaves.
#include "engine/map/terrain/TrnLod.h"

#include <cstring>

namespace ITerrain {

void ChunkBoxCreate(ChunkBox* box, ChainPool* pool) {
    box->maps = (uint8_t*)MEMALLOC(BOX_MAP_BYTES + TRI_MAP_BYTES, 2);
    box->leaves.Init(pool);
    ChunkBoxReset(box);
}

void ChunkBoxReset(ChunkBox* box) {
    memset(box->maps, 0, BOX_MAP_BYTES + TRI_MAP_BYTES);
    box->maps[0] = 255;
    box->leafCount = 1;
    box->checksum = 0;
    box->leaves.Clear();
}

void ChunkBoxFree(ChunkBox* box) {
    box->leaves.Clear();
    MemFree(box->maps);
    box->maps = nullptr;
}

}  // namespace ITerrain
