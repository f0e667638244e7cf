// The working tables of one combine call, shared by its three files:
// materials and paths (MdlCombine.cpp), the skeleton, groups, visibility
// lists, clouds and cloths (MdlCombineSkel.cpp), vertices and seams
// (MdlCombineGeo.cpp).
#pragma once
#include "engine/model/mdlcombine/MdlCombine.h"
#include "engine/model/ModelMtl.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace MdlCombine {

constexpr uint32_t NONE                 = 0xFFFFFFFF;
constexpr uint32_t MAX_TRANSFORM_IDS    = 4;
constexpr uint32_t MAX_ACTION_POINTS    = 30;  // on one transform
constexpr uint32_t BINARY_MTL           = 1;
constexpr uint32_t CLOTH_COLLIDER_BYTES = 36;

inline uint32_t Rotl3(uint32_t h) { return h << 3 | h >> 29; }

template <class T>
T Read(const uint8_t* base, uint32_t at) {
    T v;
    memcpy(&v, base + at, sizeof(T));
    return v;
}
template <class T>
void Write(uint8_t* base, uint32_t at, const T& v) {
    memcpy(base + at, &v, sizeof(T));
}

// A vertex group of one set: the sorted transforms it blends.
struct GroupData {
    uint32_t              hash                          = 0;
    uint32_t              flags                         = 0;     // GROUP_DRAWN, GROUP_CLOTH
    uint32_t              number                        = NONE;  // in the set's geoset
    uint32_t              count                         = 0;
    uint32_t              transforms[MAX_TRANSFORM_IDS] = {};
    std::vector<uint32_t> verts;  // copy vertices, in order
};
enum : uint32_t { GROUP_DRAWN = 0x1, GROUP_CLOTH = 0x2 };

// A run of consecutive source vertices of one group.
struct CopyVertex {
    uint32_t vertexCount = 0;
    uint32_t srcIndex    = 0;     // first vertex of the run in its geoset
    uint32_t srcGeoset   = 0;     // position of the geoset in its set
    uint32_t seamVert    = NONE;  // the seam vertex whose written vertex this run leads
};

// One distinct seam key pair.
struct SeamCopyCmd {
    uint32_t              lead = NONE;  // copy vertex written
    std::vector<uint32_t> verts;        // copy vertices merged into it
    GroupData*            group = nullptr;
    uint32_t              set   = NONE;
};
struct SeamVertex {
    uint32_t                key1 = 0, key2 = 0;
    float                   position[3] = {};
    float                   normal[3]   = {};
    std::vector<uint32_t>   cmds;    // SeamCopyCmd numbers
    std::vector<GroupData*> groups;  // one per vertex that met it
};

struct ComboGeoset {
    const ModelGeometryData* part = nullptr;
    uint32_t                 at   = 0;    // its header in the part's chunk
    std::vector<GroupData*>  groupRemap;  // per source group
    std::vector<uint32_t>    copyMap;     // per source vertex: its combined vertex
};

struct ComboCloth {
    const ModelGeometryData* part  = nullptr;
    uint32_t                 at    = 0;
    uint32_t                 bytes = 0;
};

// One distinct material as the pieces use it. Sets are copied only while
// gathering, before any group exists.
struct ComboSet {
    uint32_t                 hash                            = 0;
    uint32_t                 mtlType                         = 0;  // 0 layered, BINARY_MTL
    const ModelGeometryData* part                            = nullptr;
    uint32_t                 srcMtl                          = 0;  // in its kind's table of the part
    uint32_t                 number                          = NONE;
    uint32_t                 visTrack                        = 0;
    uint32_t                 amatPath                        = NONE;  // binary sets
    uint32_t                 texCount                        = 0;     // shaders or textures
    uint32_t                 texPathIndex[MODEL_MAX_SHADERS] = {};
    uint32_t                 srcPathWord[MODEL_MAX_SHADERS]  = {};
    std::vector<uint32_t>    shaderHashes;  // layered sets

    GrFvf                            fvf            = 0;
    uint32_t                         vertexSize     = 0;
    uint32_t                         texCoordSets   = 0;
    uint32_t                         vertexTotal    = 0;
    uint32_t                         indexCounts[3] = {};
    std::vector<ComboGeoset>         geosets;
    std::vector<ComboCloth>          cloths;
    std::vector<ModelCloudRecord>    clouds;
    std::vector<ModelEmitterRecord>  emitters;
    std::vector<uint32_t>            emitterCloud;  // per emitter: its cloud among the set's clouds
    std::vector<ModelCollisionPlane> obPlanes;
    std::vector<float>               obDrags;
    std::vector<uint32_t>            obTypes;

    // Groups in creation order, found by hash.
    std::deque<GroupData>                         groups;
    std::unordered_multimap<uint32_t, GroupData*> groupTable;
    uint32_t                                      transformSum = 0;

    std::vector<uint16_t> tris[3];
    std::vector<uint8_t>  verts;
};

// A path list without duplicates (compared without case), numbered in
// insertion order.
struct PathTable {
    std::vector<std::wstring>                  paths;
    std::unordered_map<std::wstring, uint32_t> numbers;
    uint32_t                                   Add(const std::wstring& path);
};

struct ComboTable {
    std::vector<ComboSet>                       sets;  // in creation order
    std::unordered_multimap<uint32_t, uint32_t> setTable;
    PathTable                                   texPaths;
    PathTable                                   amatPaths;
    bool                                        slotUsed[MODEL_NUM_TEX_BLITIDS] = {};
    uint32_t                                    slotPath[MODEL_NUM_TEX_BLITIDS] = {NONE, NONE, NONE, NONE, NONE, NONE};
    uint32_t                                    geometryFlags                   = 0;
    uint32_t                                    classFlags                      = 0;
    uint32_t                                    layeredMtlCount = 0, shaderCount = 0;
    uint32_t binaryMtlCount = 0, binaryTextureCount = 0, binaryMtlConstCount = 0, binaryMtlUVAnimCount = 0;
};

// One skeleton transform while the skeleton is remapped.
struct TransformRemap {
    ModelTransformHead head          = {};  // new flags in head.flags
    uint32_t           use           = 0;   // BONE_*
    uint32_t           newIndex      = NONE;
    uint32_t           transform     = NONE;  // matrix number
    uint32_t           actionPtCount = 0;
};
enum : uint32_t { BONE_UNUSED = 0, BONE_DRAWN = 1, BONE_KEPT = 2 };

// The state of one call after gathering.
struct Combiner {
    ModelGeometryData*                     dest     = nullptr;
    ModelSkeletonData*                     skeleton = nullptr;
    ComboTable                             table;
    std::vector<TransformRemap>            remap;
    std::deque<CopyVertex>                 copyVerts;
    std::vector<SeamVertex>                seamVerts;  // in creation order
    std::unordered_map<uint64_t, uint32_t> seamTable;
    std::vector<SeamCopyCmd>               seamCmds;
    // Action points after the merge, and where the skeleton's own points
    // and the emitters went.
    std::vector<ModelActionPointRecord> actionPoints;
    std::vector<uint32_t>               skelPointMap;
    std::vector<uint32_t>               emitterActPtMap;
    uint32_t                            transformsInUse = 0;
    uint32_t                            matrices        = 0;
    uint32_t                            chunkFlags      = 0;
    std::vector<uint8_t>                chunk;  // the destination's records, offsets below
};

// 12.151: groups, used transforms, action points, remap, visibility lists,
// clouds and cloths.
GroupData*  FindGroup(ComboSet* set, uint32_t count, const uint32_t* transforms);
void        MarkTransforms(Combiner* c);
void        MergeActionPoints(Combiner* c);
const char* RemapTransforms(Combiner* c);
void        RewriteSkeleton(Combiner* c, ModelSkeletonData* skeleton);
void        WriteVisLists(Combiner* c);
void        WriteClouds(Combiner* c);
void        WriteCloths(Combiner* c);
void        FilterTexAnims(Combiner* c);
uint32_t    ClothRecordBytes(const uint8_t* chunk, uint32_t at);
uint32_t    ClothCollidersAt(const uint8_t* chunk, uint32_t at);

// 12.152: runs, seams, group numbers, vertices, indices, geosets.
void BuildCopyVertices(Combiner* c);
void UniteSeamGroups(Combiner* c);
void NumberGroups(Combiner* c);
void WriteVertices(Combiner* c);
void WriteIndices(Combiner* c);
void WriteGeosets(Combiner* c);

// A geoset record of a part: its header and where its parts start.
struct GeosetView {
    ModelGeosetHeader head;
    uint32_t          lists[3];  // offsets of the three index lists
    uint32_t          vertices, groupCounts, transforms, seams;
};
GeosetView ViewGeoset(const ModelGeometryData* part, uint32_t at);

}  // namespace MdlCombine
