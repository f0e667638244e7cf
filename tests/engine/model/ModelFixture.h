// Writes small run-time model files for the tests: chunk 4000 and 4001 bytes
// from a plain description, and whole files through the chunk container.
#pragma once
#include "engine/model/ModelFile.h"
#include "base/rtl/Log.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct FixtureBytes {
    std::vector<uint8_t> bytes;

    template <class T>
    FixtureBytes& Put(const T& value) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
        return *this;
    }
    FixtureBytes& U8(uint8_t v) { return Put(v); }
    FixtureBytes& U16(uint16_t v) { return Put(v); }
    FixtureBytes& U32(uint32_t v) { return Put(v); }
    FixtureBytes& F32(float v) { return Put(v); }
    FixtureBytes& Zeros(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    FixtureBytes& Text(const char* s) {
        bytes.insert(bytes.end(), s, s + strlen(s) + 1);
        return *this;
    }
};

struct FixtureGeoset {
    uint16_t material = 0;
    uint32_t indexCount[3] = {6, 6, 6};
    uint32_t vertexCount = 4;
    uint32_t fvf = 0x1;                // position only: 12 bytes a vertex
    std::vector<uint16_t> indices;     // the full list (index i % vertexCount when empty)
    std::vector<uint32_t> groups = {1};
    std::vector<uint32_t> transforms = {0};
    uint32_t seams = 0;
    std::vector<std::array<uint32_t, 3>> seamList;  // {vertex, key 1, key 2}, in place of seams
    uint32_t groupWord = 0;            // of every vertex, when the format has one
    std::vector<float> vertexData;     // every vertex, when given (else positions (v & 1, v >> 1, 0))
};

struct FixtureLayeredShader {
    uint16_t texFlags = 0x0001;
    int8_t   arrayCode = 0;
    uint8_t  pathIndex = 0;
    uint8_t  opCode = 1;
    uint32_t hash = 0;                 // texture transform hash
};

struct FixtureCloud {
    uint32_t transform = 0;
    uint32_t material = 0;
    uint32_t planes = 0;
    std::vector<uint8_t> emitterKeys;  // order key (byte 16) of each emitter
};

struct FixtureGeometry {
    uint32_t version = MODEL_FILE_VERSION;
    uint32_t classFlags = 0;
    uint32_t modelSignature = 0;
    uint32_t lights = 0;
    std::vector<ModelLightRecord> lightRecords;  // written after the `lights` zero records
    std::vector<std::vector<float>> keyedTracks;  // colour key times (seconds) per track
    std::vector<std::vector<FixtureLayeredShader>> layered = {{FixtureLayeredShader{}}};
    uint8_t  layeredShaderId = 0;
    uint8_t  mtlFlagBits = 0;          // stored flag bits of every layered and binary material
    std::vector<uint8_t> binaryAmat;   // AMAT index per binary material
    std::vector<uint8_t> binaryTexPath;  // texture path of each binary material's texture (0 when not given)
    bool     cloth = false;
    uint32_t clothCount = 1;            // records written: one
    uint32_t clothMaterial = 0;
    uint16_t clothVertices = 3;
    std::vector<uint16_t> clothIndices = {0, 1, 2};
    std::vector<float> clothPositions;  // x, y, z of the first cloth vertices (0 when not given)
    bool     lightning = false;
    std::vector<FixtureGeoset> geosets = {FixtureGeoset{}};
    std::vector<uint32_t> collisionLayers;   // vertex count per layer (3 indices each)
    struct CollisionMesh {
        std::vector<uint16_t> indices;
        std::vector<float> positions;        // x, y, z per vertex
    };
    std::vector<CollisionMesh> collisionMeshes;  // layers after those
    std::vector<uint32_t> skipped;           // a of {u32, a, b = 1} per record
    uint32_t streakSystems = 0, streakEmitters = 0;
    std::vector<std::vector<uint32_t>> visLists;  // object types per list
    std::vector<FixtureCloud> clouds;
    uint32_t extraEmitters = 0;
    uint32_t extraPlanes = 0;
};

// A transform with its key tracks (times in units).
struct FixtureBone {
    std::array<float, 3> pivot = {};
    uint32_t flags = 0;  // pop count in the low byte
    std::vector<uint32_t> posTimes;
    std::vector<std::array<float, 3>> pos;
    std::vector<uint32_t> rotTimes;
    std::vector<std::array<float, 4>> rot;  // x, y, z, w
    std::vector<uint32_t> scaleTimes;
    std::vector<std::array<float, 3>> scale;
};

struct FixtureSequence {
    uint32_t id;
    uint32_t start;
    uint32_t end;
    uint32_t loopStart = 0;
    uint8_t  skelIndex = 0;
};

// A transform list {sequence id, part, transform numbers from 1}.
struct FixtureDeformer {
    uint32_t id;
    uint32_t part;
    std::vector<uint32_t> bones;
};

struct FixtureSkeleton {
    uint32_t version = MODEL_FILE_VERSION;
    uint32_t flags = 0;
    std::vector<std::pair<uint32_t, float>> cylinders;  // slot, radius (top = 2 x radius)
    float    impostorDistance = 0.0f;
    uint32_t actionPoints = 0;
    std::vector<uint32_t> actionPointKeys;                // key of point i (i when not given)
    std::vector<uint16_t> translationKeys = {0};         // per transform
    uint32_t firstTransformFlags = 0;
    uint32_t chunkFlags = 1;                             // final pop count 1
    std::vector<FixtureBone> bones;                      // when given, in place of translationKeys
    std::vector<std::array<float, 3>> actionPointPos;    // position of point i (0 when not given)
    std::vector<uint32_t> actionPointBone;               // transform of point i (0 when not given)
    std::vector<uint32_t> visTrackTimes;                 // one track
    std::vector<uint32_t> seqKeyTimes;
    uint32_t sequences = 1;
    std::vector<FixtureSequence> sequenceList;            // when given, in place of sequences
    std::vector<FixtureDeformer> deformers;
    uint8_t  seqFirstKey = 0, seqEndKey = 0;
    uint32_t sounds = 0;                                  // each names sound file 0
    struct Sound {
        uint32_t seq, file;
        int16_t  offset[3];
        int32_t  time = 0;
    };
    std::vector<Sound> soundList;                         // after those

    std::vector<std::pair<uint32_t, uint32_t>> keyFiles;  // {sound file index, key} table records
    uint32_t keyedA = 0;
    std::vector<uint32_t> eventNames;                     // name index per event
};

std::vector<uint8_t> FixtureGeometryChunk(const FixtureGeometry& g);
std::vector<uint8_t> FixtureSkeletonChunk(const FixtureSkeleton& s);

// A collision file (type 2): path points, cylinder records, volumes of
// planes per kind, and the signature.
struct FixtureCollision {
    std::vector<ModelCollisionPoint> points;
    std::vector<ModelCylinderRecord> cylinders;
    std::vector<std::pair<uint32_t, std::vector<ModelCollisionPlane>>> volumes;
    ModelCollisionSignature signature = {MODEL_COLLISION_RECORD_VERSION, 0, 0};
};
std::vector<uint8_t> FixtureCollisionFile(const FixtureCollision& c);

// A string list chunk's bytes.
std::vector<uint8_t> FixtureStringList(const std::vector<std::wstring>& names);

// A material image ("AMAT") of one layer that loads texture 0.
std::vector<uint8_t> FixtureOneLayerImage();

// A whole model file (type 2) of the given chunks, serialised.
std::vector<uint8_t> FixtureModelFile(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& chunks,
                                      uint8_t type = MODEL_RIFF_TYPE);

// The log lines written while it lives.
struct LogLines {
    LogQueue* queue = LogQueueOpen(0);
    ~LogLines() { LogQueueClose(queue); }
    std::vector<std::wstring> Read() {
        std::vector<std::wstring> lines;
        uint32_t severity;
        while (const wchar_t* text = LogQueueRead(queue, &severity)) lines.emplace_back(text);
        return lines;
    }
};
