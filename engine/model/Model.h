// Models: loading, caching and animation of model files.
#pragma once
#include <cstdint>

// 1 keeps the data of released models cached (the data-retain switch).
void ModelSetKeepCache(uint32_t keep);
// Counters raised by 1 (on) or lowered by 1 (off): while the first is not 0
// no model is drawn as an impostor; while the second is not 0 every model
// uses its finest detail level. ModelSuspendImpostors returns the amount
// added.
int32_t ModelSuspendImpostors(uint32_t on);
void    ModelForceFullDetail(uint32_t on);
int32_t ModelGetImpostorSuspendCount();
int32_t ModelGetFullDetailCount();
// The names the game uses for them.
inline void ModelSuspendAnimation(uint32_t flag) { ModelSuspendImpostors(flag); }
inline void ModelForceFullAnimRate(uint32_t flag) { ModelForceFullDetail(flag); }
// A further counter, raised (1) and lowered (0) around a render from a camera
// outside the game view (the loading screen's picture of the map).
void    ModelSetOffscreenView(uint32_t on);
int32_t ModelGetOffscreenViewCount();
// At game shutdown: destroys the preload queue and every unused data object
// and shuts the model texture and material state down.
void ModelShutdown();
// The texture and material state names its shutdown when it starts, so that
// a program that never made a material does not link it.
void ModelSetTexShutdownProc(void (*shutdown)());

// Expands a downloaded compact model file and stores the result for the file
// itself. Nonzero on success. May run in steps: *incremental (when given)
// holds the state, non-null while unfinished.
uint32_t ModelRebloat(uint32_t fileId, uint32_t bytes, const void* data, void** incremental);

// Impostors (distant models drawn as pictures): made at interface start-up,
// released at shutdown.
void ModelImpostorsCreate();
void ModelImpostorsRelease();
// Reads the model effects files (file names or embedded archive file ids;
// null: none): the first serves every geometry, the second those with
// geometry flag 0x40.
void ModelEffectsStartup(const wchar_t* first, const wchar_t* second);

// --- Scene models ----------------------------------------------------------------
#include "engine/gr/Gr.h"
#include "base/rtl/Array.h"

// Models are made with ModelCreate (ModelObject.h) and closed with HandleClose.
HANDLE_DECLARE(HModel);

// Blit texture slots of a model: textures a model owns and its owner paints.
constexpr uint32_t MODEL_NUM_TEX_BLITIDS = 6;

// Render flags of ModelPrepareRender (passed on to the children).
enum : uint32_t {
    MODEL_RENDER_IMPOSTOR_ONLY = 0x1,
    MODEL_RENDER_KEEP_DETAIL   = 0x2,  // no detail-level choice
    MODEL_RENDER_NO_CLOUDS     = 0x4,
    MODEL_RENDER_NO_SELF       = 0x8,  // the children only
    MODEL_RENDER_NO_GEOSETS    = 0x10,
};

// The frame pass. ModelAdvanceFrame runs once a frame (the model clock,
// preloads, purges); ModelPrepareRender brings a model and its linked
// children up to date for the seconds elapsed and appends the graphics
// models to draw to list (null: the animation only advances). Seconds
// become model time units (1/100000 s) truncated toward zero.
void    ModelAdvanceFrame(float seconds);
void    ModelPrepareRender(HModel model, float seconds, TArray<HGrModel>* list, uint32_t renderFlags);
int32_t ModelGetClock();
int32_t ModelGetPurgeAccumulator();
void    ModelResetClockForTest();

// Placement: forward and up must be unit vectors (else logged; the position
// with forward takes the given forward, the full form the defaults
// (0, 1, 0) and (0, 0, -1)). The position alone places without turning.
uint32_t ModelSetPosition(HModel model, const float position[3], const float forward[3], const float up[3]);
void     ModelSetPositionFwd(HModel model, const GrVec3& position, const GrVec3& forward);
void     ModelSetPositionOnly(HModel model, const float position[3]);
// 0 < scale < MODEL_SCALE_LIMIT (asserted).
constexpr float MODEL_SCALE_LIMIT = 10000.0f;
void            ModelSetScale(HModel model, float scale);
float           ModelGetScale(HModel model);

// The view the models are prepared for: a stack of at most 9 records, never
// empty; ModelSetView fills the current one (a straight-down direction sets
// the eye only).
struct ModelView {
    float eye[3];
    float facing[3][4];   // rows turning a transform to face the eye
    float upright[3][4];  // rows turning it about the vertical only
};
void             ModelSetView(const GrVec3& position, const GrVec3& direction);
void             ModelPushView();
void             ModelPopView();
const ModelView& ModelGetCurrentView();
uint32_t         ModelGetViewDepth();

// The wind that cloth and foliage read.
void          ModelSetWind(const GrVec3& wind);
const GrVec3& ModelGetWind();
// Flips a module flag that nothing reads; returns its new value.
uint32_t ModelToggleFlag();
// Stops the particle emitters of the model and its children; the longest
// time, in seconds, that one of their particles still lives.
float ModelStopEmitters(HModel model, uint32_t mark);

// --- Sequences ---------------------------------------------------------------------
// A model plays sequences of its skeleton by id (mode: MODEL_SEQ_* of
// ModelObject.h). An id the skeleton lacks plays its fallback from the
// program's table (one step), else the first sequence.
void ModelPlaySequence(HModel model, uint32_t id, uint32_t mode);
void ModelPlaySequenceIndex(HModel model, uint32_t index, uint32_t mode);
// A timed blend of a second sequence over the playing one (seconds; 0 < ratio
// <= 1); ignored while one runs.
void ModelBlendSequenceIndex(HModel model, uint32_t index, float startOffset, float blendTime, float rampIn,
                             float rampOut, float blendRatio);
void ModelGetSequenceRange(HModel model, uint32_t id, uint32_t* count, uint32_t* startIndex);
struct ModelSequenceInfo {
    uint32_t id;
    float    seconds;
    float    rate;
};
// An index past the sequences logs and answers for sequence 0 (a skeleton
// without sequences: zeros).
void ModelQuerySequence(HModel model, uint32_t index, ModelSequenceInfo* data);
struct ModelLoadedKey;
const ModelLoadedKey* ModelGetSequenceKeys(HModel model, uint32_t index, uint32_t* count);
void                  ModelGetSequenceIds(HModel model, TArray<uint32_t>* sequenceArray);
// Deformer channels of a sequence laid over the pose (weight 0..1).
void ModelAddSequenceChannels(HModel model, uint32_t id, float weight, uint32_t flags);
void ModelSetSequenceChannelTime(HModel model, uint32_t id, float fraction);
void ModelRemoveSequenceChannels(HModel model, uint32_t id);
// The program's table of fallback ids ({id, fallback id} pairs; fallback
// 0xFFFFFFFF: none), made once.
void ModelSetSequenceFallbacks(uint32_t count, const uint32_t (*pairs)[2]);
void ModelClearSequenceFallbacksForTest();
// One geoset, one texture and two flags per simple model file, for drawing
// many of them as one batch (outputs: fileNameCount entries each).
void ModelGetClusterInfo(uint32_t fileNameCount, const wchar_t* const* fileNames, HGrGeoset* geosets,
                         uint32_t* textureCount, uint32_t* textureIndices, HGrTexture* textures,
                         uint32_t* clusterFlags);
