// Expansion of stored model chunks into their run-time form.
#pragma once
#include "engine/gr/grfvf/GrFvf.h"

#include <cstdint>
#include <vector>

struct ModelCodecCursor;

// The lower detail levels of a geoset: each reduced from the full list with
// its threshold (0: not reduced) and kept only when below 0.9 of the full
// list (and below 65535 indices); else it repeats the level before.
void ModelBuildLodIndices(GrFvf fvf, uint32_t stride, uint32_t vertexCount, const void* vertices,
                          uint32_t indexCount, const uint16_t* indices, const std::vector<uint16_t>& locks,
                          float reduce1, float reduce2, std::vector<uint16_t>* level1, std::vector<uint16_t>* level2);

// Expands the stored geoset at the cursor and appends its run-time record
// (head, index lists, vertices, groups, seams) to out. groupsAlways: every
// vertex carries its group (geometry section flag 0x1). False when the
// record does not fit or breaks its limits.
bool ModelDecompressGeoset(ModelCodecCursor* c, bool groupsAlways, float reduce1, float reduce2,
                           std::vector<uint8_t>* out);
