// Expansion of stored model chunks into their run-time form.
#pragma once
#include "engine/gr/grfvf/GrFvf.h"
#include "base/services/Riff.h"
#include "engine/model/mdldecomp/ModelCodec.h"

#include <cstdint>
#include <string>
#include <vector>

// The lower detail levels of a geoset: each reduced from the full list with
// its threshold (0: not reduced) and kept only when below 0.9 of the full
// list (and below 65535 indices); else it repeats the level before.
void ModelBuildLodIndices(GrFvf fvf, uint32_t stride, uint32_t vertexCount, const void* vertices, uint32_t indexCount,
                          const uint16_t* indices, const std::vector<uint16_t>& locks, float reduce1, float reduce2,
                          std::vector<uint16_t>* level1, std::vector<uint16_t>* level2);

// Expands the stored geoset at the cursor and appends its run-time record
// (head, index lists, vertices, groups, seams) to out. groupsAlways: every
// vertex carries its group (geometry section flag 0x1). False when the
// record does not fit or breaks its limits.
bool ModelDecompressGeoset(ModelCodecCursor* c, bool groupsAlways, float reduce1, float reduce2,
                           std::vector<uint8_t>* out);

// Expands count stored cloth records at the cursor, appending the run-time
// records. False when a record does not fit or breaks its limits (counts,
// indices, degenerate triangles, unused vertices, soft locks on locked
// vertices, rest lengths of 0.001 or less).
bool ModelClothDecompress(ModelCodecCursor* c, uint32_t count, std::vector<uint8_t>* out);
// True when every edge of the level is connected to one of the locked
// vertices 0 to locks - 1 (which must all be used); else one log line.
bool ModelClothValidate(uint32_t vertexCount, uint32_t indexCount, const uint16_t* indices, uint32_t locks);

// The run-time geometry chunk of a stored one (empty for fewer than 5
// bytes); classFlags receives the header's class flags. False when a
// section does not fit or breaks its limits.
bool ModelDecompressGeometry(const void* data, uint32_t bytes, std::vector<uint8_t>* out, uint32_t* classFlags);

// The run-time skeleton chunk of a stored one (empty for fewer than 5
// bytes), with its class flags and its bounding cylinder records (for the
// collision file). Sound effects bind to this file's sequences; records
// without their sequence are logged with name and dropped.
// With in (the stored container, of archive file selfId), its partial
// skeleton files join (MdlBloat) and partials receives their names.
bool ModelDecompressSkeleton(const std::wstring& name, const void* data, uint32_t bytes, std::vector<uint8_t>* out,
                             uint32_t* classFlags, std::vector<uint8_t>* cylinders, uint32_t* cylinderCount,
                             HRiff in = nullptr, uint32_t selfId = 0, std::vector<std::wstring>* partials = nullptr);

// A skeleton taking part in a sequence merge: its name, its 23-byte
// sequence records and its sequence key table.
struct ModelPartialSkeleton {
    std::wstring          name;
    std::vector<uint8_t>  sequences;
    std::vector<uint32_t> keyTimes;
    std::vector<uint8_t>  keyValues;
};

// Appends to list the partial skeleton files that the stored list (chunk
// 3005) of container names, and those their own stored lists name, whose
// run-time skeleton matches the signatures and transform count. Partial
// files are archive files (pseudo paths); a file being joined already, or
// nested deeper than 8, is refused. Each refused file logs "failed to
// combine skeleton %S".
void MdlBloat(HRiff container, uint32_t selfId, uint32_t modelSignature, uint32_t transforms, uint32_t visSignature,
              std::vector<ModelPartialSkeleton>* list);

// The merged sequences (23-byte records, skelIndex = the record's position)
// and sequence key table (times, then values) of records, the first being
// the expanded skeleton: each id keeps the sequences of the first record
// that defines it. False when the merged key table passes 255 keys.
bool ModelMergeSequences(const std::vector<ModelPartialSkeleton>& records, std::vector<uint8_t>* sequences,
                         std::vector<uint8_t>* keyTable);

// Expands every stored chunk of in into model and collision; a chunk that
// fails is logged (its name, id, size and a checksum) and left out. False
// when any chunk failed.
bool ModelDecompressFile(const wchar_t* name, HRiff in, HRiff model, HRiff collision);

// A stored chunk locked while it lives.
struct ModelLockedChunk {
    HRiff       riff;
    uint32_t    id;
    uint32_t    bytes = 0;
    const void* data;
    ModelLockedChunk(HRiff r, uint32_t chunk) : riff(r), id(chunk), data(RiffChunkLock(r, chunk, &bytes)) {}
    ~ModelLockedChunk() {
        if (data)
            RiffChunkUnlock(riff, id);
    }
    ModelLockedChunk(const ModelLockedChunk&)            = delete;
    ModelLockedChunk& operator=(const ModelLockedChunk&) = delete;
};
