// Run-time model file: chunk ids and the fixed records of the geometry and
// skeleton chunks.
//
// A model file is a chunk container (type 2, or 5 with an interface
// picture). Chunk 4000 holds the geometry, 4001 the skeleton; both start with
// the version word 38 and continue with their header and then sections back
// to back, without padding. Section sizes follow from header counts and from
// the heads of their records. All numbers little-endian; times in units of
// 1/100000 s unless a field says seconds.
#pragma once
#include <cstdint>

constexpr uint32_t MODEL_TIME_UNITS         = 100000;
constexpr uint32_t MODEL_FILE_VERSION       = 38;
constexpr uint8_t  MODEL_RIFF_TYPE          = 2;
constexpr uint8_t  MODEL_RIFF_TYPE_WITH_PIC = 5;

enum : uint32_t {
    MODEL_CHUNK_GEOMETRY         = 4000,
    MODEL_CHUNK_SKELETON         = 4001,
    MODEL_CHUNK_UI_PICTURE       = 4003,
    MODEL_CHUNK_COLLISION_PATHS  = 4004,
    MODEL_CHUNK_TEXTURE_PATHS    = 4005,
    MODEL_CHUNK_SOUND_FILES      = 4006,
    MODEL_CHUNK_CYLINDERS        = 4007,
    MODEL_CHUNK_PARTIAL_SKELS    = 4008,
    MODEL_CHUNK_CARRIED          = 4009,
    MODEL_CHUNK_UI_SECOND        = 4010,
    MODEL_CHUNK_COLLISION_PLANES = 4011,
    MODEL_CHUNK_COLLISION_SIG    = 4012,
    MODEL_CHUNK_MATERIAL_FILES   = 4013,
    MODEL_CHUNK_SKELETON_NAMES   = 4014,
};

// Archive streams of one model file id.
enum : uint32_t {
    MODEL_STREAM_STORED    = 0,
    MODEL_STREAM_PICTURE   = 1,
    MODEL_STREAM_RUNTIME   = 2,
    MODEL_STREAM_COLLISION = 11,
    MODEL_STREAM_SECOND    = 12,
};

// Section flags of the geometry header, in section order: lights, keyed
// tracks, (layered and binary materials always), cloths, lightning, geosets,
// collision layers, the skipped section, streaks, visibility lists, emitters.
enum : uint32_t {
    MODEL_GEO_GROUP_ALWAYS   = 0x1,
    MODEL_GEO_SECT_LIGHTS    = 0x2,
    MODEL_GEO_SECT_EMITTERS  = 0x4,
    MODEL_GEO_SECT_GEOSETS   = 0x8,
    MODEL_GEO_SECT_COLLISION = 0x10,
    MODEL_GEO_SECT_CLOTHS    = 0x20,
    MODEL_GEO_SECT_KEYED     = 0x40,
    MODEL_GEO_SECT_LIGHTNING = 0x80,
    MODEL_GEO_SECT_VISLISTS  = 0x100,
    MODEL_GEO_SECT_STREAKS   = 0x200,
    MODEL_GEO_SECT_SKIPPED   = 0x400,
};

constexpr uint8_t MDLEXP_PIXELSHADER_AMAT = 8;

// The skeleton's chunk flags: the low byte is the pop count that returns the
// world transform stack to where it was before the first transform.
constexpr uint32_t MDLEXP_CHUNKFLAG_LASTPOPCOUNTMASK = 0xFF;
// Transform flags: the low byte is the number of stack levels to climb before
// the transform (in a composited skeleton: the 1-based parent), bits 8-12
// its action points.
constexpr uint32_t MDLEXP_GEOANIMFLAG_POPCOUNTMASK = 0xFF;
enum : uint32_t {
    MODEL_TRANSFORM_POINTS_SHIFT = 8,
    MODEL_TRANSFORM_POINTS_MASK  = 0x1F00,
    MODEL_TRANSFORM_FLAG_LIGHT   = 0x4000000,   // the next light of the geometry rides on it
    MODEL_TRANSFORM_FLAG_NO_SLOT = 0x10000000,  // no transform slot of its own
    MODEL_TRANSFORM_FLAG_FACING  = 0x40000000,  // faces the eye
    MODEL_TRANSFORM_FLAG_UPRIGHT = 0x80000000,  // faces the eye upright
};

// Texture animation flags.
enum : uint32_t {
    MODEL_TEX_ANIM_FLAG_CLOCK   = 0x8000000,   // runs on the model clock
    MODEL_TEX_ANIM_FLAG_CENTRED = 0x20000000,  // centred projection transform
};

// Collision file (stream 11): path points, bounding cylinders, convex
// volumes and the signature of the geometry and skeleton it was made from.
constexpr uint32_t MODEL_COLLISION_PATHS_VERSION  = 2;
constexpr uint32_t MODEL_COLLISION_RECORD_VERSION = 1;
enum : uint8_t {
    MODEL_FLAG_COLLISION_SINGLE = 0x1,  // a point of its own
    MODEL_FLAG_COLLISION_END    = 0x2,  // the last point of a path
};
constexpr uint32_t MODEL_CLOTH_HEAD_BYTES = 46;
constexpr uint32_t MODEL_NO_TRANSFORM     = 0xFFFFFFFF;
constexpr uint32_t MODEL_MAX_LIGHTS       = 4;
constexpr uint32_t MODEL_MAX_GEOSETS      = 254;
constexpr uint32_t MODEL_MAX_SHADERS      = 16;  // shaders of one layered material

#pragma pack(push, 1)
struct ModelGeometryHeader {
    uint32_t version;
    uint32_t unread4;
    uint32_t sectionFlags;
    uint32_t modelSignature;
    uint32_t visSignature;
    uint32_t unread20;
    uint8_t  layeredMtlCount;
    uint8_t  binaryMtlCount;
    uint16_t binaryConstCount;
    uint8_t  layeredShaderCount;
    uint8_t  binaryTexCount;
    uint16_t binaryUvAnimCount;
    uint32_t blitSlots;
    uint32_t classFlags;
    float    reduction[2];
    uint8_t  lightCount;
    uint8_t  streakSystemCount;
    uint8_t  streakEmitterCount;
    uint8_t  zero;
    uint32_t emitterBytes;
    uint32_t cloudCount;
    uint32_t emitterCount;
    uint32_t planeCount;
    uint32_t geosetCount;
    uint32_t visListCount;
    uint16_t collisionCount;
    uint16_t skippedCount;
    uint16_t keyedTrackCount;
    uint16_t lightningCount;
};
static_assert(sizeof(ModelGeometryHeader) == 84, "ModelGeometryHeader");

struct ModelLightRecord {
    uint8_t type;
    uint8_t colour[3];
    float   intensity;
    float   nearRange;
    float   farRange;
    float   vector[3];
};
static_assert(sizeof(ModelLightRecord) == 28, "ModelLightRecord");

// Light record types: 1 is a directional light, whose vector is its
// direction and which has no range; 0, and any type the format does not name,
// is an omni light, whose vector is its position.
constexpr uint8_t MODEL_LIGHT_DIRECTIONAL = 1;
inline bool       ModelLightIsDirectional(const ModelLightRecord& r) { return r.type == MODEL_LIGHT_DIRECTIONAL; }

struct ModelKeyedTrackHead {
    uint32_t lightId;
    uint32_t unread;
    uint32_t counts[4];  // colour, intensity, near, far keys
};
static_assert(sizeof(ModelKeyedTrackHead) == 24, "ModelKeyedTrackHead");

struct ModelLayeredMtlRecord {
    uint8_t  flags;
    uint8_t  sortOrder;
    uint32_t colourTrack;
    uint8_t  pixelShaderId;
    uint8_t  shaderCount;
};
static_assert(sizeof(ModelLayeredMtlRecord) == 8, "ModelLayeredMtlRecord");

struct ModelBinaryMtlRecord {
    uint8_t  flags;
    uint8_t  amatIndex;
    uint32_t colourTrack;
    uint8_t  texCount;
    uint8_t  constCount;
    uint8_t  uvAnimCount;
};
static_assert(sizeof(ModelBinaryMtlRecord) == 9, "ModelBinaryMtlRecord");

struct ModelLightningRecord {
    uint32_t flags;
    uint32_t material;
    float    lifetime[2];
    float    flickerRate;
    uint32_t segments;
    float    scrollRate;
    float    textureLength;
    float    halfWidth;
    float    amplitude;
    uint32_t sourceCount;
    uint32_t targetCount;
};
static_assert(sizeof(ModelLightningRecord) == 48, "ModelLightningRecord");

struct ModelGeosetHeader {
    uint16_t material;
    uint16_t flags;
    uint32_t indexCount[3];
    uint32_t vertexCount;
    uint32_t fvf;
    uint32_t groupCount;
    uint32_t groupTransformTotal;
    uint32_t seamCount;
};
static_assert(sizeof(ModelGeosetHeader) == 36, "ModelGeosetHeader");

struct ModelStreakSystemRecord {
    uint32_t unread0;
    uint32_t material;
    uint32_t transform;
    uint32_t unread12;
};
static_assert(sizeof(ModelStreakSystemRecord) == 16, "ModelStreakSystemRecord");

struct ModelCloudRecord {
    uint32_t flags;
    uint32_t transform;
    uint32_t material;
    uint32_t scaleTrack;
    float    scale;
    uint32_t unread20;
    float    drag;
    float    force[3];
    float    acceleration[3];
    float    lifetime[2];
    uint32_t cellsAcross;
    uint32_t cellsDown;
    uint32_t firstCell;
    uint32_t cellCount;
    float    cellsPerSecond;
    uint32_t emitterCount;
    uint32_t planeCount;
};
static_assert(sizeof(ModelCloudRecord) == 88, "ModelCloudRecord");

struct ModelEmitterRecord {
    uint32_t transform;
    float    position[3];
    uint32_t actionPoint;  // low byte: the emitter's order key
    uint32_t shape;
    float    period;
    float    offset[2];
    float    velocity[3];
    float    inherit[2];
    float    speed[2];
    float    jitter[2];
    float    mass[2];
};
static_assert(sizeof(ModelEmitterRecord) == 80, "ModelEmitterRecord");

struct ModelSkeletonHeader {
    uint32_t version;
    uint32_t unread4;
    uint32_t flags;
    uint32_t modelSignature;
    uint32_t visSignature;
    uint32_t cylinderCount;
    uint32_t sequenceCount;
    uint32_t classFlags;
    float    impostorDistance;
    uint32_t linkKey;
    float    linkScale;
    uint32_t transformCount;
    uint32_t chunkFlags;
    uint32_t actionPointCount;
    uint32_t visTrackCount;
    uint16_t seqKeyCount;
    uint16_t eventCount;
    uint32_t soundCount;
    uint32_t soundExtraCount;
    uint32_t texAnimCount;
    uint32_t texAnimParam;
    uint16_t keyedACount;
    uint16_t transformListCount;
    uint8_t  keyedBCount;
    uint8_t  keyedCCount;
    uint8_t  keyedDCount;
    uint8_t  keyedECount;
};
static_assert(sizeof(ModelSkeletonHeader) == 88, "ModelSkeletonHeader");

struct ModelCylinderRecord {
    uint32_t slot;
    float    radius;
    float    top;
    float    bottom;
};
static_assert(sizeof(ModelCylinderRecord) == 16, "ModelCylinderRecord");

struct ModelActionPointRecord {
    uint32_t key;
    float    pos[3];
    uint32_t transform;
    uint32_t visTrack;
};
static_assert(sizeof(ModelActionPointRecord) == 24, "ModelActionPointRecord");

struct ModelTransformHead {
    float    pivot[3];
    uint32_t flags;
};
static_assert(sizeof(ModelTransformHead) == 16, "ModelTransformHead");

struct ModelSequenceRecord {
    uint8_t  skelIndex;
    uint32_t id;
    uint32_t start;
    uint32_t end;
    uint8_t  firstKey;
    uint8_t  endKey;
    uint32_t loopStart;
    float    rate;
};
static_assert(sizeof(ModelSequenceRecord) == 23, "ModelSequenceRecord");

struct ModelSoundRecord {
    int32_t  time;
    uint32_t soundFile;
    float    distanceScale;
    int16_t  offset[3];
};
static_assert(sizeof(ModelSoundRecord) == 18, "ModelSoundRecord");

// Chunks 4004, 4007 and 4011 start {u32 version, u32 count}.
struct ModelCollisionChunkHead {
    uint32_t version;
    uint32_t count;
};
static_assert(sizeof(ModelCollisionChunkHead) == 8, "ModelCollisionChunkHead");

struct ModelCollisionPoint {
    uint8_t unread0;
    uint8_t flags;
    uint8_t kind;
    uint8_t unread3;
    float   pos[3];
};
static_assert(sizeof(ModelCollisionPoint) == 16, "ModelCollisionPoint");

// A convex volume of chunk 4011: its head, then planeCount planes.
struct ModelCollisionVolumeHead {
    uint32_t kind;
    uint32_t planeCount;
};
static_assert(sizeof(ModelCollisionVolumeHead) == 8, "ModelCollisionVolumeHead");

struct ModelCollisionPlane {
    float plane[4];  // a, b, c, d
};
static_assert(sizeof(ModelCollisionPlane) == 16, "ModelCollisionPlane");

struct ModelCollisionSignature {
    uint32_t version;
    uint32_t geometryClassFlags;
    uint32_t skeletonClassFlags;
};
static_assert(sizeof(ModelCollisionSignature) == 12, "ModelCollisionSignature");

struct ModelTexAnimHead {
    float    base[3];
    uint32_t flags;
    uint32_t transformHash;
};
static_assert(sizeof(ModelTexAnimHead) == 20, "ModelTexAnimHead");
#pragma pack(pop)

// Load results of the geometry and skeleton chunks (0 success).
enum : uint32_t {
    MODEL_LOAD_OK              = 0,
    MODEL_LOAD_HEADER          = 3,
    MODEL_LOAD_TRAILING        = 4,
    MODEL_LOAD_VERSION         = 6,
    MODEL_LOAD_SEQUENCES       = 8,
    MODEL_LOAD_ACTION_POINTS   = 9,
    MODEL_LOAD_MATERIALS       = 11,
    MODEL_LOAD_TRANSFORMS      = 12,
    MODEL_LOAD_TEX_ANIMS       = 13,
    MODEL_LOAD_GEOSETS         = 14,
    MODEL_LOAD_EMITTERS        = 15,
    MODEL_LOAD_KEYED_B         = 15,
    MODEL_LOAD_CLOTHS          = 16,
    MODEL_LOAD_VIS_TRACKS      = 17,
    MODEL_LOAD_KEYED_A         = 18,
    MODEL_LOAD_CYLINDERS       = 19,
    MODEL_LOAD_KEYED_TRACKS    = 20,
    MODEL_LOAD_SEQ_KEYS        = 23,
    MODEL_LOAD_SOUNDS          = 25,
    MODEL_LOAD_LIGHTNING       = 27,
    MODEL_LOAD_VIS_LISTS       = 28,
    MODEL_LOAD_STREAKS         = 29,
    MODEL_LOAD_KEYED_C         = 30,
    MODEL_LOAD_KEYED_D         = 31,
    MODEL_LOAD_KEYED_E         = 32,
    MODEL_LOAD_TRANSFORM_LISTS = 33,
    MODEL_LOAD_EVENTS          = 34,
};
