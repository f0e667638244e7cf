// What the props layer's own files share: the collection and the prop record.
#pragma once
#include "engine/map/props/Props.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/Hash.h"
#include "base/rtl/Log.h"
#include "engine/services/Partition.h"

#include <cstring>
#include <string>

// The bytes of a prop's record in its bloated form, which the bloat step
// writes from the file's stripped records and the import and collision
// readers walk.
constexpr uint32_t PR_BLOATED_RECORD = 48;

namespace IProps {

// One per distinct model file name, shared by its props.
struct ModelData {
    THashLink<ModelData> link;
    std::wstring         name;
    float                radius = 0, top = 0, bottom = 0;
    uint32_t             flags = 0;

    bool operator==(const CHashKeyStrI& key) const { return !StrCmpI(name.c_str(), key.GetString()); }
};

enum : uint32_t {
    MODEL_DATA_CYLINDER = 0x01,
    MODEL_DATA_NO_FADE  = 0x02,
    MODEL_DATA_REFUSED  = 0x04,  // not an archive file: never loaded
};

struct IdEntry {
    THashLink<IdEntry> link;
    uint32_t           id = 0;
    uint32_t           propIndex = 0;

    bool operator==(uint32_t key) const { return id == key; }
};

struct ColorAdjust {
    uint32_t key;
    float    values[5];
};

struct TextureCallback {
    PropsTextureProc callback;
    uintptr_t        user;
};

struct Prop {
    uint16_t        colorAdjust;
    uint16_t        textureCallback;
    PartitionRecord part;
    uint32_t        mainStamp, reflectionStamp;
    uint32_t        index;
    MathVec3        position, forward, up;
    float           scale;
    ModelData*      modelData;
    HModel          model;
    uint32_t        lastFrame, updateStamp;
    uint32_t        grIndex, grCount;
    uint32_t        sequence[2];
    uint32_t        flags;
    float           opacity, fadeTimer;
    uint32_t        outlineCount, outlineFirst;
    IdEntry*        idEntry;
    wchar_t*        textureName;
    float           radius;  // the radius the partition holds
};

}  // namespace IProps

struct MapProps {
    TArray<IProps::IdEntry*>                              idEntries;
    THashTable<IProps::IdEntry, uint32_t>                 ids;
    THashTable<IProps::ModelData, CHashKeyStrI>           models;
    TArray<IProps::ColorAdjust>                           colorAdjusts;
    TArray<IProps::TextureCallback>                       textureCallbacks;
    TArray<MathVec2>                                      outline;
    float                                                 viewRange;
    uint32_t                                              fadeOff;
    uint32_t                                              visMode;
    TArray<IProps::Prop*>                                 alwaysVisible;
    CPartition                                            partition;
    PartRect                                              bounds;
    uint32_t                                              gatherStamp;
    TArray<IProps::Prop*>                                 propArray;
    CBlockPool                                            pool;
    TArray<HGrModel>                                      grModels;
    TArray<IProps::Prop*>                                 reflectionList;
    uint32_t                                              updateCounter;
    TArray<IProps::Prop*>                                 mainList;
    TArray<PropCollisionPoint>                            collisionPoints;
    TArray<uint16_t>                                      layerProps;
    TArray<MathVec2>                                      portalPoints;
    HGrTexture                                            postTexture;
    float                                                 viewDistance;
    MathVec3                                              eye, toTarget, viewDir;
};

namespace IProps {

// A new prop record at the end of the list (index = its place), placed.
Prop* PropAdd(MapProps* props, const wchar_t* modelName, const MathVec3& position, const MathVec3& forward,
              const MathVec3& up, float scale, float radius, uint32_t flags);
void  PropCreateModel(MapProps* props, Prop* prop);
// One step of a prop's fade: blocked props hold full opacity while the timer
// runs down, then fade to 0.2; clear ones wait 0.5 s, then return to 1 and
// re-arm the timer to 1.5 s.
void  PropFadeStep(bool blocked, float dt, float* opacity, float* timer);
PropsGrModelRayProc PropGrModelRay();
Prop* PropAt(const MapProps* props, uint32_t index);

// The i-th string of a packed name list: offsets of each string's start.
void           NameIndexBuild(const wchar_t* names, TArray<uint32_t>* index);
const wchar_t* NameAt(const wchar_t* names, const TArray<uint32_t>& index, uint32_t i);

// Runs a chunk's reading steps in order; false (and one log line naming
// the chunk's form) at the first that fails.
template <class State, size_t N>
bool RunSteps(bool (*const (&steps)[N])(State*, ByteReader*), State* state, ByteReader* cursor,
              const char* form) {
    for (size_t i = 0; i < N; ++i) {
        if (!steps[i](state, cursor)) {
            LogMsg(2, "Props: %s chunk refused at step %u", form, (uint32_t)i);
            return false;
        }
    }
    return true;
}

}  // namespace IProps
