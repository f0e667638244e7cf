// Reading the run-time chunks of a model file into loaded geometry and
// skeleton data.
//
// The parsers take a chunk's bytes (file memory, never kept), check every
// section against the end of the chunk and every count, index and offset
// against what it indexes, and on success keep a private copy of the chunk in
// which times, vertex formats and emitter order are converted. Any fault
// leaves the data empty and gives the chunk's load result (ModelFile.h); no
// byte of the file reaches an assertion.
//
// Geometry faults beyond what a section's size shows, each failing with the
// section's result: texture array codes below -3, pixel shader id 8 in a
// layered record, 16 or more shaders in one layered material, AMAT indices
// past the material file list, material indices past the materials, indices
// at or past the geoset's vertex count, group transform counts outside 1-4
// or not adding up to the total, emitter counts of the clouds adding up to
// more than the section holds, and falling key times. The section with flag
// 0x400 has no reader: its records are stepped over.
#pragma once
#include "engine/model/ModelFile.h"
#include "engine/gr/grfvf/GrFvf.h"
#include "engine/gr/Gr.h"
#include "base/services/Riff.h"
#include "base/rtl/File.h"

#include <cstdint>
#include <string>
#include <vector>

struct ModelMtls;

// Materials as loading converts them from their stored codes.
struct ModelLayeredShader {
    uint32_t texFlags;
    int32_t  arrayCode;
    uint32_t texTransformHash;
    uint32_t texOp;
    uint32_t pathIndex;  // bits 0-6 the texture path, bit 7 a cube map
    uint32_t blitSlot;   // 0-5, 6 none; bit 0x20 kept
    uint32_t texTransformSlot = 0;  // resolved by the model build
};

struct ModelLayeredMtl {
    uint32_t flags;
    uint32_t flags2;
    uint32_t sortOrder;
    uint32_t colourTrack;
    uint32_t pixelShaderId;
    uint32_t firstShader;
    uint32_t shaderCount;
};

struct ModelBinaryTex {
    uint32_t texFlags;
    uint32_t pathIndex;
    uint32_t blitSlot;
};

struct ModelBinaryConst {
    uint32_t    flags;
    uint32_t    track;
    std::string name;
    uint32_t    constId;
};

struct ModelBinaryUvAnim {
    uint32_t hash;
    uint32_t flags;
    uint32_t slot = 0;  // texture-transform slot, resolved by the model build
};

struct ModelBinaryMtl {
    uint32_t flags;
    uint32_t flags2;
    uint32_t amatIndex;
    uint32_t colourTrack;
    uint32_t firstTex, texCount;
    uint32_t firstConst, constCount;
    uint32_t firstUvAnim, uvAnimCount;
};

// The shared data of one model file, one object per (kind, name): kind 1 the
// geometry, 0 the skeleton. Holders (models, lineage owners) count
// themselves in instanceCount; an object nobody holds waits on the unused
// list for at least a second before it may be destroyed.
struct ModelFileData {
    enum : uint32_t { KIND_SKELETON = 0, KIND_GEOMETRY = 1 };
    uint32_t     kind = 0;
    std::wstring name;
    uint32_t     instanceCount = 0;
    uint32_t     expiry = 0;       // tick after which an unused object may go
    bool         unused = false;   // on the unused list
    virtual ~ModelFileData() = default;
};

struct ModelGeometryData : ModelFileData {
    ModelGeometryData() = default;
    ModelGeometryData(const ModelGeometryData&) = delete;
    ModelGeometryData& operator=(const ModelGeometryData&) = delete;
    ~ModelGeometryData() override;

    bool     loaded = false;
    std::vector<std::wstring> texturePaths;
    std::vector<std::wstring> materialFiles;
    ModelGeometryHeader header = {};
    std::vector<uint8_t> chunk;          // checked, converted copy of chunk 4000
    uint32_t geometryFlags  = 0;
    uint32_t transformCount = 0;
    uint32_t layeredMtlCount = 0;
    uint32_t binaryMtlCount  = 0;
    std::vector<uint32_t> geosets;       // offsets of the geoset heads in chunk
    std::vector<uint32_t> emitterCloud;  // per sorted emitter: its cloud (cloudCount: none)
    std::vector<uint32_t> emitterRank;   // per sorted emitter: its rank within the cloud
    uint32_t emitterOffset = 0;          // offset of the emitter records in chunk
    std::vector<ModelLayeredMtl>    layeredMtls;
    std::vector<ModelLayeredShader> layeredShaders;
    std::vector<ModelBinaryMtl>     binaryMtls;
    std::vector<ModelBinaryTex>     binaryTexs;
    std::vector<ModelBinaryConst>   binaryConsts;
    std::vector<ModelBinaryUvAnim>  binaryUvAnims;
    std::vector<HGrGeoset>          collisionLayers;  // position-only geosets
    // Textures and material sets (ModelMtl.h), owned.
    std::vector<HGrTexture> baseTexs;    // per texture path, loaded on first need
    HGrTexture slotTexs[6] = {};         // per blit slot
    HGrTexture altSlotTexs[6] = {};
    std::vector<ModelMtls*> mtlSets;     // least recently released last
};

struct ModelLoadedSequence {
    uint32_t id;
    uint32_t skelIndex;
    uint32_t start;
    uint32_t end;
    float    rate;
    uint32_t loopStart;
    uint32_t keyCount;
    uint32_t firstKey;
};

struct ModelLoadedKey {
    uint32_t value;
    float    seconds;
};

enum : uint32_t {
    MODEL_SKELETON_FLAG_IMPOSTOR   = 0x1,
    MODEL_SKELETON_FLAG_ANIMATED   = 0x2,
    MODEL_SKELETON_FLAG_COMPOSITED = 0x4,
};

enum : uint32_t {
    MODEL_GEOMETRY_FLAG_NO_TRANSFORM = 0x1,
    MODEL_GEOMETRY_FLAG_DYNAMIC      = 0x2,
    MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM   = 0x4,
    MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM = 0x8,
    MODEL_GEOMETRY_FLAG_CLASS_0x1000 = 0x20,
    MODEL_GEOMETRY_FLAG_PLAIN_PATH   = 0x40,
};

struct ModelSkeletonData : ModelFileData {
    ModelSkeletonData() = default;
    ModelSkeletonData(const ModelSkeletonData&) = delete;
    ModelSkeletonData& operator=(const ModelSkeletonData&) = delete;
    ~ModelSkeletonData() override;

    bool     loaded = false;
    std::vector<std::wstring> soundFiles;
    std::vector<std::wstring> partialSkeletons;
    std::vector<std::wstring> skeletonNames;
    ModelSkeletonHeader header = {};
    std::vector<uint8_t> chunk;          // checked copy of chunk 4001
    ModelCylinderRecord cylinders[3] = {};
    uint32_t skeletonFlags = 0;
    float    impostorDistance = 0.0f;
    std::vector<ModelLoadedSequence> sequences;
    std::vector<ModelLoadedKey> seqKeys;
    std::vector<uint32_t> actionPointKeys;   // in action-point order
    // The key-to-file table of the sound section in file order (stored
    // sorted by key): {key, index into soundFiles}.
    std::vector<std::pair<uint32_t, uint32_t>> keyFiles;
    std::vector<ModelSkeletonData*> lineage;  // one slot per partial skeleton name
};

// Runs the geometry and skeleton parsers over a chunk. The lists the chunk
// indexes (texture paths, material files; sound files, partial skeletons,
// skeleton names) must be read into the data first.
uint32_t ModelGeometryParse(const void* data, uint32_t bytes, ModelGeometryData* geometry);
uint32_t ModelSkeletonParse(const void* data, uint32_t bytes, ModelSkeletonData* skeleton);
void     ModelGeometryUnload(ModelGeometryData* geometry);
void     ModelSkeletonUnload(ModelSkeletonData* skeleton);

// A string list chunk {u32 count, count zero-terminated UTF-16 strings}; a
// missing chunk is an empty list. False (list emptied) when the count does
// not match the strings the chunk holds.
bool ModelReadStringList(HRiff riff, uint32_t chunkId, std::vector<std::wstring>* list);

// Stored codes to their run-time values: texture flags, texture operations,
// texture array codes (-1..-3 and 0 up; other codes are not in the format),
// blit slot codes (pathIndex: the shader's texture path index), material flag
// bits (first and second word) and layered sort order codes.
uint32_t ModelConvertTexFlags(uint32_t stored);
uint32_t ModelConvertTexOp(uint32_t stored);
int32_t  ModelConvertArrayCode(int32_t stored);
uint32_t ModelConvertBlitSlot(uint32_t stored, uint32_t pathIndex);
void     ModelConvertMtlFlags(uint32_t stored, uint32_t* flags, uint32_t* flags2);
uint32_t ModelConvertSortOrder(uint32_t stored);

//---------------------------------------------------------------------------
// Opening model files (game thread)
//
// ModelFileOpen finds each wanted data object in the model data cache by
// (kind, path, case-insensitive) or creates, caches and loads it. A cached
// object is handed out as it is, loaded or not: a file that failed to load
// stays cached, empty. The run-time stream (2) of an archive file that is
// missing is made from the stored stream (0) by the expansion; a skeleton
// that fails to load is loaded once more after a fresh expansion. With file
// given, the caller receives the open run-time file and closes it.
//
// Partial skeleton names must be archive pseudo paths or relative paths
// without "..", resolved against the model's folder; a chain of them deeper
// than 8 or leading back to a file being loaded fails the skeleton with 4.
//
// Log lines: "Model: file '%S' could not be opened (%u)",
// "Model: invalid model file '%S'", "Model: rebloating '%S'" and
// "Model: load failed on '%S' (%u)"; an archive file shows as its id.
//---------------------------------------------------------------------------

// The expansion of a stored model file; null until one is installed (no
// expansion then happens).
typedef uint32_t (*ModelRebloatProc)(uint32_t fileId, uint32_t bytes, const void* data, void** incremental);
void ModelSetRebloatProc(ModelRebloatProc proc);
// A file name as messages show it: an archive pseudo path as its file id
// ("%#08x"), any other name as it is.
std::wstring ModelFileIdText(const wchar_t* path);

void  ModelFileOpen(const wchar_t* path, ModelGeometryData** geometry, ModelSkeletonData** skeleton, HFile* file);
// The run-time stream of path; null (logged unless FILE_OPEN_WRITE) when it
// cannot be opened or made.
HFile ModelFileOpenStream(const wchar_t* path, uint32_t flags);
// Destroys every cached data object.
void  ModelDataCacheClear();
uint32_t ModelDataCacheCount();

// Holders of shared data. Release with delayed set puts an object nobody
// holds on the unused list for 1000 ms; else it is destroyed at once.
void ModelDataAcquire(ModelFileData* data);
void ModelDataRelease(ModelFileData* data, bool delayed);
// Destroys the expired objects at the head of the unused list (an unexpired
// head keeps those behind it).
void ModelPurgeUnusedData();
// Destroys every object on the unused list.
void ModelDestroyUnusedData();
// 1: data stays on the unused list when the last model goes (set at start-up).
void ModelSetDataRetain(uint32_t on);
uint32_t ModelGetDataRetain();
