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
// more than the section holds, falling key times, and vertex positions (of
// geosets, cloths and collision layers) that are not finite. The section
// with flag 0x400 has no reader: its records are stepped over.
#pragma once
#include "engine/model/ModelFile.h"
#include "engine/gr/grfvf/GrFvf.h"
#include "engine/gr/Gr.h"
#include "base/services/Riff.h"
#include "base/rtl/File.h"

#include <cstdint>
#include <memory>
#include <string>
#include <cstring>
#include <vector>

struct ModelMtls;

// Materials as loading converts them from their stored codes.
struct ModelLayeredShader {
    uint32_t texFlags;
    int32_t  arrayCode;
    uint32_t texTransformHash;
    uint32_t texOp;
    uint32_t pathIndex;             // bits 0-6 the texture path, bit 7 a cube map
    uint32_t blitSlot;              // 0-5, 6 none; bit 0x20 kept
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
    uint32_t colourTrackIndex = 0;  // 1-based in the skeleton's colour tracks; resolved by the model build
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
    uint32_t    trackIndex = 0;  // 1-based in the keyed list of its kind; resolved by the model build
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
    uint32_t colourTrackIndex = 0;  // as for layered materials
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
    uint32_t     expiry        = 0;      // tick after which an unused object may go
    bool         unused        = false;  // on the unused list
    bool         uncached      = false;  // a model's private copy: deleted by its last release
    virtual ~ModelFileData()   = default;
};

struct ModelGeometryData : ModelFileData {
    ModelGeometryData()                                    = default;
    ModelGeometryData(const ModelGeometryData&)            = delete;
    ModelGeometryData& operator=(const ModelGeometryData&) = delete;
    ~ModelGeometryData() override;

    bool                      loaded = false;
    std::vector<std::wstring> texturePaths;
    std::vector<std::wstring> materialFiles;
    ModelGeometryHeader       header = {};
    std::vector<uint8_t>      chunk;  // checked, converted copy of chunk 4000
    uint32_t                  geometryFlags   = 0;
    uint32_t                  transformCount  = 0;
    uint32_t                  layeredMtlCount = 0;
    uint32_t                  binaryMtlCount  = 0;
    // Record tables: one entry per record of a section, the offset of the
    // record (or of its head) in chunk.
    std::vector<uint32_t>           lights;             // ModelLightRecord
    std::vector<uint32_t>           keyedTracks;        // ModelKeyedTrackHead, then times (units) and values
    std::vector<uint32_t>           cloths;             // cloth record heads, MODEL_CLOTH_HEAD_BYTES each
    std::vector<uint32_t>           lightnings;         // ModelLightningRecord
    std::vector<uint32_t>           lightningSources;   // 24 bytes each
    std::vector<uint32_t>           lightningTargets;   // 16 bytes each
    std::vector<uint32_t>           geosets;            // ModelGeosetHeader, then the lists and vertices
    std::vector<uint32_t>           streakSystems;      // ModelStreakSystemRecord
    std::vector<uint32_t>           streakEmitters;     // 84 bytes each
    std::vector<uint32_t>           visLists;           // {u32 n, n x {u32 type, u32 index}}
    std::vector<uint32_t>           clouds;             // ModelCloudRecord
    std::vector<uint32_t>           planes;             // 20 bytes each; the type words follow all planes
    std::vector<uint32_t>           emitterCloud;       // per sorted emitter: its cloud (cloudCount: none)
    std::vector<uint32_t>           emitterRank;        // per sorted emitter: its rank within the cloud
    uint32_t                        emitterOffset = 0;  // offset of the emitter records in chunk
    std::vector<ModelLayeredMtl>    layeredMtls;
    std::vector<ModelLayeredShader> layeredShaders;
    std::vector<ModelBinaryMtl>     binaryMtls;
    std::vector<ModelBinaryTex>     binaryTexs;
    std::vector<ModelBinaryConst>   binaryConsts;
    std::vector<ModelBinaryUvAnim>  binaryUvAnims;
    std::vector<HGrGeoset>          collisionLayers;  // position-only geosets
    // Made by the first model build of the geometry and shared by every model
    // of it: the track indices of the materials resolved against the
    // skeleton, and the geosets at the three detail levels (full detail at i,
    // middle at G + i, low at 2G + i).
    bool                   bound = false;
    std::vector<HGrGeoset> lodGeosets;
    uint32_t               CloudCount() const { return static_cast<uint32_t>(clouds.size()); }
    // Textures and material sets (ModelMtl.h), owned.
    std::vector<HGrTexture> baseTexs;             // per texture path, loaded on first need
    HGrTexture              slotTexs[6]    = {};  // per blit slot
    HGrTexture              altSlotTexs[6] = {};
    std::vector<ModelMtls*> mtlSets;      // least recently released last
    std::vector<HGrTexture> mipViewTexs;  // per texture path, made by the first mip view
    // Debug overlay geosets per geoset (ModelDebug.h), made on first need;
    // null for a geoset without positions.
    bool                   debugGeosetsBuilt = false;
    std::vector<HGrGeoset> normalLineGeosets;
    std::vector<HGrGeoset> weightGeosets;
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

// A transform or texture animation of a skeleton: its head and the offset
// of its key block in the skeleton's chunk.
template <class Head>
struct ModelKeyedEntry {
    Head     head;
    uint32_t keys;
};

struct ModelLoadedKey {
    uint32_t value;
    float    seconds;
};
static_assert(sizeof(ModelLoadedSequence) == 32, "ModelLoadedSequence");
static_assert(sizeof(ModelLoadedKey) == 8, "ModelLoadedKey");
static_assert(sizeof(ModelKeyedEntry<ModelTransformHead>) == 20, "transform entry");
static_assert(sizeof(ModelKeyedEntry<ModelTexAnimHead>) == 24, "texture animation entry");

enum : uint32_t {
    MODEL_SKELETON_FLAG_IMPOSTOR   = 0x1,
    MODEL_SKELETON_FLAG_ANIMATED   = 0x2,
    MODEL_SKELETON_FLAG_COMPOSITED = 0x4,
};

enum : uint32_t {
    MODEL_GEOMETRY_FLAG_NO_TRANSFORM                     = 0x1,
    MODEL_GEOMETRY_FLAG_DYNAMIC                          = 0x2,
    MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM   = 0x4,
    MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM = 0x8,
    MODEL_GEOMETRY_FLAG_BLIT_FILTER                      = 0x10,  // combining drops materials of absent blit slots
    MODEL_GEOMETRY_FLAG_CLASS_0x1000                     = 0x20,
    MODEL_GEOMETRY_FLAG_PLAIN_PATH                       = 0x40,
};

struct ModelSkeletonData : ModelFileData {
    ModelSkeletonData()                                    = default;
    ModelSkeletonData(const ModelSkeletonData&)            = delete;
    ModelSkeletonData& operator=(const ModelSkeletonData&) = delete;
    ~ModelSkeletonData() override;

    bool                             loaded = false;
    std::vector<std::wstring>        soundFiles;
    std::vector<std::wstring>        partialSkeletons;
    std::vector<std::wstring>        skeletonNames;
    ModelSkeletonHeader              header = {};
    std::vector<uint8_t>             chunk;  // checked copy of chunk 4001
    ModelCylinderRecord              cylinders[3]     = {};
    uint32_t                         skeletonFlags    = 0;
    float                            impostorDistance = 0.0f;
    std::vector<ModelLoadedSequence> sequences;
    std::vector<ModelLoadedKey>      seqKeys;
    std::vector<uint32_t>            actionPointKeys;  // in action-point order
    // Record tables: offsets in chunk, one per record.
    std::vector<uint32_t>                            actionPoints;    // ModelActionPointRecord
    std::vector<ModelKeyedEntry<ModelTransformHead>> transforms;      // keys: 3 x u16 counts, then times and values
    std::vector<uint32_t>                            visTracks;       // {u32 bit, u32 n, u32, n x u32 times}
    std::vector<uint32_t>                            transformLists;  // {u32, u32 id, u32 part, u32 n, n x u32}
    std::vector<ModelKeyedEntry<ModelTexAnimHead>>   texAnims;        // keys: 2 x u16 counts, then times and values
    std::vector<uint32_t> keyedLists[5];   // lists A to E: {u32 id, u32 n, n x u32 times, values}
    uint32_t              eventTimes = 0;  // eventCount x u32 times, then
    uint32_t              events     = 0;  // eventCount x {u32, u32 name index}
    // The key-to-file table of the sound section in file order (stored
    // sorted by key): {key, index into soundFiles}.
    std::vector<std::pair<uint32_t, uint32_t>> keyFiles;
    // The sound effects in file order: each one's sequence index (at or past
    // the sequence count: a sound emitter of the whole model) and record.
    std::vector<uint32_t>           soundSeqIndex;
    std::vector<ModelSoundRecord>   soundRecords;
    std::vector<ModelSkeletonData*> lineage;  // one slot per partial skeleton name
    // A private copy's shared original (held; released when the copy dies).
    ModelSkeletonData* parent = nullptr;
};

// Makes the geometry's geosets at the three detail levels once (the first
// model build or cluster query of the geometry).
void ModelBuildGeosets(ModelGeometryData* geometry);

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
// The layers of an effect (u32 texture operations, u32 texture flags and
// i32 texture array codes, count of each, any alignment) from their stored
// codes, in place. False, with nothing converted, when an array code is
// below -3.
bool ModelConvertEffectLayers(uint32_t count, void* texOps, void* texFlags, const void* texArrays);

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

void ModelFileOpen(const wchar_t* path, ModelGeometryData** geometry, ModelSkeletonData** skeleton, HFile* file);
// The run-time stream of path; null (logged unless FILE_OPEN_WRITE) when it
// cannot be opened or made.
HFile ModelFileOpenStream(const wchar_t* path, uint32_t flags);
// The model data cache: one object per (kind, path compared without case).
// The cache key of a path, and the cache's slot for a kind and key (empty
// until an object is put there).
std::wstring                    ModelDataCacheKey(const wchar_t* path);
std::unique_ptr<ModelFileData>& ModelDataCacheSlot(uint32_t kind, const std::wstring& key);
// Destroys every cached data object.
void     ModelDataCacheClear();
uint32_t ModelDataCacheCount();
// The cached data object of a kind for path, or null; nothing is loaded.
ModelFileData* ModelDataCacheFind(uint32_t kind, const wchar_t* path);

// Holders of shared data. Release with delayed set puts an object nobody
// holds on the unused list for 1000 ms; else it is destroyed at once. An
// uncached object (a model's private copy) is deleted by its last release.
void ModelDataAcquire(ModelFileData* data);
void ModelDataRelease(ModelFileData* data, bool delayed);
// Destroys the expired objects at the head of the unused list (an unexpired
// head keeps those behind it).
void ModelPurgeUnusedData();
// Destroys every object on the unused list.
void ModelDestroyUnusedData();
// 1: data stays on the unused list when the last model goes (set at start-up).
void     ModelSetDataRetain(uint32_t on);
uint32_t ModelGetDataRetain();

// A record or value of a loaded chunk at a byte offset the loader checked
// (the chunk keeps no alignment).
template <class T>
T ModelChunkRead(const std::vector<uint8_t>& chunk, uint32_t at) {
    T v;
    memcpy(&v, chunk.data() + at, sizeof(T));
    return v;
}
// Particle emitter i of a geometry, in its sorted order.
inline ModelEmitterRecord ModelEmitterAt(const ModelGeometryData* g, uint32_t i) {
    return ModelChunkRead<ModelEmitterRecord>(g->chunk,
                                              g->emitterOffset + i * static_cast<uint32_t>(sizeof(ModelEmitterRecord)));
}
