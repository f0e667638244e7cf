// Model objects: one drawable, animatable instance of a model file, handed
// out as an HModel handle (key "mdl ").
//
// A model does not own its file data: it holds one reference on the shared
// geometry and one on the shared skeleton of its file (ModelLoad.h), released
// in the delayed form, so data nobody holds waits at least a second on the
// unused list. When the last live model goes while data retain is 0, the
// unused list is emptied at once.
//
// Children are linked at the first action point of the parent with a given
// key; a child has one parent at a time. Unlinking moves the last child of the
// slot into the hole. The target alpha passes down to children linked without
// option 0x2; the current alpha choosing 255 or below selects the opaque or the
// translucent material set.
//
// Game thread only.
#pragma once
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelMtl.h"
#include "engine/gr/Gr.h"
#include "engine/gr/grcloth/GrCloth.h"
#include "engine/gr/grcloud/GrCloud.h"
#include "engine/gr/grlightning/GrLightning.h"
#include "engine/gr/grstreak/GrStreak.h"
#include "engine/sound/Snd.h"
#include "base/rtl/Handle.h"

#include <cstdint>
#include <array>
#include <string>
#include <vector>

HANDLE_DECLARE(HModel);

constexpr uint32_t MODEL_HANDLE_KEY = HandleKey("mdl ");

// Model flags (CModel::m_flags). Creation flags keep the low bits.
enum : uint32_t {
    MODEL_FLAG_NO_SLOT_TEXTURES    = 0x1,
    MODEL_FLAG_NO_IMPOSTOR         = 0x2,
    MODEL_FLAG_NO_SOUNDS           = 0x4,
    MODEL_FLAG_ALT_SOUND_PLAY      = 0x8,
    MODEL_FLAG_FINEST_DETAIL       = 0x10,
    MODEL_FLAG_MTLS_READY          = 0x20,
    MODEL_FLAG_HIGH_DETAIL_TEXS    = 0x80,
    MODEL_FLAG_EFFECT_TRANSFORM    = 0x400,  // the effect model takes transform slot 0 too
    MODEL_FLAG_EFFECT_COLOUR       = 0x1000,
    MODEL_FLAG_FOLLOW_ALPHA        = 0x2000,
    MODEL_FLAG_FOLLOW_SEQUENCE     = 0x4000,
    MODEL_FLAG_NOT_DRAWN_BY_PARENT = 0x8000,
    MODEL_FLAG_TIMED_BLEND         = 0x10000,
    MODEL_FLAG_ORIENTED            = 0x20000,
    MODEL_FLAG_ANIMATE             = 0x40000,  // evaluated on every pass
    MODEL_FLAG_STOPPING            = 0x80000,
    MODEL_FLAG_EMITTERS_STOPPED    = 0x100000,
    MODEL_FLAG_DRAW_HIDDEN_POINT   = 0x200000,
    MODEL_FLAG_SOUNDS_PLAYING      = 0x400000,
    MODEL_FLAG_LINKED              = 0x800000,
    MODEL_FLAG_VALID               = 0x1000000,
    MODEL_FLAG_POSED               = 0x2000000,
    MODEL_FLAG_DIRTY               = 0x4000000,
    MODEL_FLAG_IMPOSTOR_IN_USE     = 0x8000000,
    MODEL_FLAG_CLOUDS_ALIVE        = 0x10000000,
    MODEL_FLAG_REAPPLY_COLOURS     = 0x20000000,
    MODEL_FLAG_COLOUR_TRACKS       = 0x40000000,
    MODEL_FLAG_MTL_CONSTANTS       = 0x80000000,
    MODEL_FLAGS_EVALUATE           = 0xFC000000,  // any of these takes the full pass
};

// m_flags2: the detail level one-hot in bits 0-2, then the pass state.
enum : uint32_t {
    MODEL_FLAG2_LEVEL_MASK     = 0x7,
    MODEL_FLAG2_CLOTH_COARSE   = 0x8,
    MODEL_FLAG2_FADE_IN        = 0x10,
    MODEL_FLAG2_MTLS_READY     = 0x20,
    MODEL_FLAG2_CLOUDS_HIDDEN  = 0x40,
    MODEL_FLAG2_GEOSETS_HIDDEN = 0x80,
};

// The graphics model of a file that cannot be built: a white square prism.
constexpr uint32_t MODEL_PLACEHOLDER_COLOUR = 0xFFFFFFFF;
constexpr float    MODEL_PLACEHOLDER_RADIUS = 36.0f;
constexpr float    MODEL_PLACEHOLDER_HEIGHT = 72.0f;
constexpr uint32_t MODEL_PLACEHOLDER_SIDES  = 4;
// Tag of a model's graphics model: the base, the bit of a geometry with a
// file name, and the archive file id of the skeleton.
constexpr uint32_t MODEL_TAG_BASE     = 0xE0000000;
constexpr uint32_t MODEL_TAG_GEOMETRY = 0x10000000;

// Link options.
enum : uint32_t {
    MODEL_LINK_STOPPING     = 0x1,
    MODEL_LINK_OWN_ALPHA    = 0x2,
    MODEL_LINK_DRAW_HIDDEN  = 0x4,
    MODEL_LINK_NOT_DRAWN    = 0x8,
    MODEL_LINK_OWN_SEQUENCE = 0x10,
};

// Play flags of the model's sounds: emitters loop and move with the model;
// event sounds move with it, and are important for models made with
// MODEL_FLAG_ALT_SOUND_PLAY.
// The time of a model event that fires when the model is built: the model
// it names stays linked for the model's whole life.
constexpr uint32_t MODEL_EVENT_LASTING = 0x7FFFFFFF;
// Models that model events make may make models of their own, this deep.
constexpr uint32_t MODEL_EVENT_MAX_DEPTH = 8;

constexpr uint32_t MODEL_SOUND_EMITTER_FLAGS   = 0x811;
constexpr uint32_t MODEL_SOUND_EVENT_FLAGS     = 0x801;
constexpr uint32_t MODEL_SOUND_EVENT_ALT_FLAGS = 0x2801;

struct ModelSeqChannel {
    uint32_t                   flags = 0;
    int32_t                    time  = 0;
    const ModelLoadedSequence* seq   = nullptr;
};

// Channel flags; a play request adds 0x1 and 0x10 to them.
enum : uint32_t {
    MODEL_SEQ_FROM_END  = 0x1,   // play: start at the end
    MODEL_SEQ_CUT       = 0x2,   // play: no cross-fade; channel: no seam smoothing
    MODEL_SEQ_ONCE      = 0x4,   // the time stops at the end
    MODEL_SEQ_HOLD      = 0x8,   // the time does not move
    MODEL_SEQ_KEEP_TIME = 0x10,  // play: the sequence playing runs on
};
constexpr int32_t  MODEL_CROSSFADE_UNITS    = 20000;
constexpr int32_t  MODEL_SEAM_UNITS         = 10000;
constexpr uint32_t MODEL_LINK_KEY_KEEP_TIME = 0x8EBF;

// A channel that overrides one bone with a sequence of its own.
struct ModelOverrideChannel {
    ModelSeqChannel channel;
    uint32_t        bone;
    float           weight;
};

// A sound of the model with its offset in model space.
struct ModelSound {
    HSound sound;
    float  offset[3];
};

class CModel;

// The effect objects a model made from its geometry's records, one slot per
// record: a record the build refused keeps its slot with no object (and no
// submodel).
struct ModelCloudSlot {
    uint32_t on       = 1;
    HGrCloud cloud    = nullptr;
    uint32_t submodel = 0;
};
struct ModelClothSlot {
    HGrCloth cloth              = nullptr;
    uint32_t submodel           = 0;
    uint32_t iterations         = 0;
    float    mass               = 0.0f;
    uint32_t colliderTransforms = 0;  // highest collider transform + 1
};
struct ModelLightningSlot {
    HGrLightning lightning   = nullptr;
    uint32_t     submodel    = 0;
    uint32_t     flags       = 0;
    uint32_t     firstSource = 0, firstTarget = 0;  // in the geometry's shared arrays
};
struct ModelStreakSlot {
    HGrStreak streak    = nullptr;
    uint32_t  submodel  = 0;
    uint32_t  transform = 0;
};
struct ModelStreakSource {
    uint32_t colourTrack  = 0;  // 1-based in the skeleton's colour tracks, 0 none
    float    velocityA[3] = {}, velocityB[3] = {};
    uint32_t emitter = ~0u;  // its emitter in its streak; ~0u: none
};

struct ModelActionPointSlot {
    float                 position[3];
    float                 direction[3] = {0.0f, 0.0f, 0.0f};
    uint32_t              visible      = 1;
    uint32_t              key          = 0;
    std::vector<CModel*>* children     = nullptr;  // made on the first link
};

class CModel : public CRefObject {
public:
    // Takes one reference on each data object (either may be null).
    CModel(ModelGeometryData* geom, ModelSkeletonData* skel, const float position[3], uint32_t creationFlags);
    ~CModel() override;

    // False (nothing linked) when the child is already linked (logged), the
    // key names no action point, or option 0x1 meets an invalid child (logged).
    bool Link(uint32_t key, CModel* child, uint32_t options);
    bool Unlink(uint32_t key, CModel* child);
    void ApplyAlpha(uint32_t alpha, bool target);
    void ApplyMaterials();
    void ApplyRenderLayer(uint32_t layer);

    // Sounds. A model-space offset through the placement (no scale).
    void PlaceOffset(const float offset[3], float world[3]) const;
    // Starts the skeleton's sound emitters (the trailing sound effects whose
    // sequence index is past the sequences) into m_sounds; nothing with
    // MODEL_FLAG_NO_SOUNDS.
    void StartSoundEmitters();
    // Plays sound file fileIndex of the skeleton at a model-space offset as an
    // event sound (kept in m_eventSounds).
    void StartEventSound(uint32_t fileIndex, const int16_t offset[3], float distanceScale);
    // Moves the playing sounds with the model; event sounds that ended are
    // closed and forgotten.
    void RefreshSoundPositions();
    // Sets a script value on every sound of the model now and on every one
    // started later.
    void SetSoundValue(uint32_t key, uint32_t value);
    // Sets the submodel colour of every geoset and cloth from m_params[0].
    void ApplyEffectColor();

    // The build (once per construction): the graphics model with its
    // submodels, materials, tag and texture slots, the lights and the sound
    // emitters; a file that cannot be used (nothing drawable, no sequences,
    // or records that break the format's rules, logged) gets the placeholder.
    void Build();
    void BuildPlaceholder();
    // Loads the textures the materials need and acquires the opaque and the
    // translucent material sets.
    void AcquireMaterialSets();
    // The base submodel colour: m_alpha with the colour of m_params[3].
    uint32_t BaseColour() const;
    // Effect builders: each appends the graphics objects it made (in record
    // order) and their material indices, and returns how many it made.
    uint32_t BuildClouds(std::vector<HGrGeoset>* components, std::vector<uint32_t>* materials);
    uint32_t BuildCloths(std::vector<HGrGeoset>* components, std::vector<uint32_t>* materials);
    uint32_t BuildLightnings(std::vector<HGrGeoset>* components, std::vector<uint32_t>* materials);
    uint32_t BuildStreaks(std::vector<HGrGeoset>* components, std::vector<uint32_t>* materials);
    // Points the child's surface emitters at this model's geosets (attach)
    // or at nothing.
    void AttachSurfaceEmitters(CModel* child, bool attach = true);
    // The effect steps of the frame pass.
    void     UpdateSubmodelColours();
    void     UpdateMaterialConstants();
    void     UpdateSwitches();
    void     ApplySwitchActions(uint32_t track, uint32_t on);
    void     UpdateLightTracks();
    uint32_t UpdateClouds(int32_t units);
    void     UpdateCloths(int32_t units, bool maySwitchLevel);
    void     UpdateLightnings(int32_t units);
    void     UpdateStreaks(int32_t units);
    // Action point index of the pose: places the emitters and streak
    // sources that hang on it.
    void PlaceEffectSources(uint32_t point, const float local[3]);
    void ReleaseEffects();
    // Model events of a skeleton whose times t satisfy from <= t < to (the
    // lasting event: its exact time): each names a model file that is made
    // and linked at the action point of its link key.
    void FireModelEvents(const ModelSkeletonData* skel, int32_t from, int32_t to);
    void FireModelEvent(const ModelSkeletonData* skel, uint32_t index);

    // Animation. A channel's advance fires the sound events (times from the
    // sequence start, from <= t < to) and model events it passes, and returns
    // 1 when the channel moved.
    uint32_t AdvanceChannel(ModelSeqChannel* channel, int32_t units);
    // Advances the primary, blend and override channels; the weight of the
    // secondary channel in the pose.
    float AdvanceAnimation(int32_t units);
    // Builds every transform's world matrix on the world stack (the placement
    // already on it) into the transform slots, places lights, action points
    // and children, and evaluates the texture animations.
    void EvaluatePose(float w);
    // The skeleton that holds a sequence's animation: the model's own or a
    // partial skeleton of its lineage (the own one when that is missing).
    const ModelSkeletonData* SequenceSkeleton(const ModelLoadedSequence* seq) const;
    // Pose steps of a transform: a light of the geometry through the world
    // transform; an action point's slot and the children linked there.
    void PlaceLight(uint32_t index);
    void PlaceActionPoint(uint32_t index);
    void FireSoundEvents(const ModelLoadedSequence* seq, int32_t from, int32_t to);

    // Sequences.
    const ModelLoadedSequence* FindSequence(uint32_t id) const;  // no fallback
    void                       FindSequences(uint32_t id, uint32_t* count, uint32_t* first) const;
    void                       PlaySequence(const ModelLoadedSequence* seq, uint32_t mode);
    void                       PlaySequenceById(uint32_t id, uint32_t mode);
    void                       PropagateSequence(uint32_t id);
    void                       SortChannels();
    void AddSequenceDeformers(const ModelLoadedSequence* seq, uint32_t part, float weight, uint32_t flags);
    void SetSequenceDeformerTime(const ModelLoadedSequence* seq, float fraction);
    void RemoveSequenceDeformers(const ModelLoadedSequence* seq);

    ModelGeometryData* m_geom;
    ModelSkeletonData* m_skel;
    float              m_position[3];
    float              m_forward[3]       = {0.0f, 1.0f, 0.0f};
    float              m_up[3]            = {0.0f, 0.0f, -1.0f};
    float              m_scale            = 1.0f;
    HGrModel           m_grModel          = nullptr;
    HGrModel           m_grEffectModel    = nullptr;
    uint32_t           m_grTransformCount = 0;  // world transform slots of m_grModel
    // Effect submodels of m_grModel after the geosets, as the builders made them.
    uint32_t                          m_cloudCount = 0, m_clothCount = 0, m_lightningCount = 0, m_streakCount = 0;
    std::vector<ModelCloudSlot>       m_iClouds;
    std::vector<ModelClothSlot>       m_iCloths;
    std::vector<ModelLightningSlot>   m_iLightnings;
    std::vector<ModelStreakSlot>      m_streaks;
    std::vector<ModelStreakSource>    m_streakSources;
    std::vector<uint32_t>             m_submodelMaterials;  // material index of every submodel of m_grModel
    uint32_t                          m_impostor = 0;
    float                             m_impostorDistSq;
    int32_t                           m_blendElapsed = 0;  // time units into the running sequence blend
    float                             m_blendRatio   = 1.0f;
    int32_t                           m_blendTime    = 0;
    int32_t                           m_rampIn = 0, m_rampOut = 0;
    int32_t                           m_fadeStart = 0;  // model clock when the fade-in after material loading began
    uint32_t                          m_linkCount = 0;
    ModelSeqChannel                   m_seq;
    ModelSeqChannel                   m_blendSeq;
    std::vector<HGrLight>             m_lights;  // one per light of the geometry
    int32_t                           m_cloudTime        = 0;
    ModelMtls*                        m_iOpaqueMtls      = nullptr;
    ModelMtls*                        m_iTranslucentMtls = nullptr;
    ModelMtls*                        m_appliedMtls      = nullptr;  // the set last given to the submodels
    std::vector<ModelActionPointSlot> m_actionPoints;
    std::vector<ModelOverrideChannel> m_channels;
    HGrTexture                        m_blitTexs[MODEL_NUM_TEX_BLITIDS] = {};
    uint8_t                           m_effectIds[4]                    = {};  // sorted descending, 0 free
    uint32_t                          m_debugMtlMode                    = 0;
    uint32_t                          m_debugOverlay                    = 0;
    std::vector<ModelSound>           m_eventSounds;           // started by sequence events
    std::vector<ModelSound>           m_sounds;                // one per sound emitter of the skeleton
    std::vector<std::pair<uint32_t, uint32_t>> m_soundValues;  // script values by key
    uint32_t                                   m_switchMask  = 0xFFFFFFFFu;
    uint32_t                                   m_targetAlpha = 255;
    uint32_t                                   m_alpha       = 255;
    uint32_t                                   m_flags;
    uint32_t                                   m_flags2       = 0;
    float                                      m_params[4][4] = {{}, {}, {}, {0.4f, 0.4f, 0.5f, 1.0f}};
};

// The material record of a material index (layered first, then binary):
// its option bits and resolved colour track (1-based, 0 none).
void ModelMaterialTrack(const ModelGeometryData* g, uint32_t index, uint32_t* options, uint32_t* track);

// Models of a file (its data found or loaded through ModelFileOpen). The
// model is valid when the file gave drawable parts and sequences; blit
// textures (six, null entries allowed) are duplicated.
HModel ModelCreate(const wchar_t* filename, const float position[3], uint32_t flags, const HGrTexture* blitTextures);
// ModelCreate with creation flags 0 and no blit textures.
HModel ModelCreateBasic(const wchar_t* filename, const float position[3]);
// A model of data already loaded (each takes one more reference), built.
HModel  ModelCreateFromData(ModelGeometryData* geom, ModelSkeletonData* skel, const float position[3], uint32_t flags);
CModel* ModelFromHandle(HModel model);
// A composite model: the skeleton file alone, with creation flag 0x2 added;
// it draws the placeholder until its first composition.
HModel ModelCreateFromSkeleton(const wchar_t* skelFileName, const float position[3], uint32_t flags,
                               const HGrTexture* blitTextures);
// Rebuilds the model from the named geometry files combined (the handle,
// children linked at surviving action point keys and playing override
// channels are kept). partFlags (optional, count words) receives each
// file's class flags, 0 for a file combining skipped; it is not written
// when nothing is combined.
void ModelCompose(HModel model, uint32_t geomCount, const wchar_t* const* geomFileNames, uint32_t* partFlags);
// ModelCompose with archive file ids.
void     ModelComposeFileIds(HModel model, uint32_t count, const uint32_t* fileIds, uint32_t* partFlags);
uint32_t ModelGetLiveCount();

void ModelLink(HModel parent, uint32_t key, HModel child, uint32_t options);
void ModelUnlink(HModel parent, uint32_t key, HModel child);
void ModelSetAlpha(HModel model, uint8_t alpha);
void ModelSetRenderLayer(HModel model, uint32_t layer);
void ModelSetImpostorDistance(HModel model, float distance);
void ModelSetSoundValue(HModel model, uint32_t key, uint32_t value);
// Index 0..3; a built model re-applies its effect colour (index 0, with
// MODEL_FLAG_EFFECT_COLOUR) or its submodel colours (index 3).
void ModelSetParam(HModel model, uint32_t index, const float value[4]);
// Copies the geometry's slot texture over the model's own texture of a blit
// slot (when it has one).
void ModelUpdateBlitTexture(HModel model, uint32_t blitTexId);
// New handles on the model's texture and the geometry's alternate texture of
// a blit slot (null when there is none); the caller closes them.
void ModelGetTexture(HModel model, uint32_t blitTexId, HGrTexture* modelTexture, HGrTexture* altTexture);
// A sound name of a skeleton as the file to play: a relative name joins the
// folder of a skeleton named by a plain path; other names stay as they are.
std::wstring ModelSoundPath(const std::wstring& skeleton, const std::wstring& sound);
// The world placement rows of a model (rotation elements times scale, the
// translation column unscaled).
void ModelBuildPlacementRows(const float position[3], const float forward[3], const float up[3], float scale,
                             float rows[3][4]);

// Loads the placement into the world transform; with store, into transform
// slot 0 of the graphics models too.
void ModelLoadPlacement(CModel* model, bool store);

uint32_t ModelIsLoaded(HModel model);
uint32_t ModelIsPosed(HModel model);
void     ModelGetFileName(HModel model, uint32_t chars, wchar_t* filename);
uint32_t ModelGetFileFlags(HModel model);
uint32_t ModelGetSkeletonClassFlags(HModel model);
uint32_t ModelGetLinkKey(HModel model);
// The skeleton's link scale: 1.0 for the file's 0, and for a value that is
// not a scale ModelSetScale takes (with a log line).
float ModelGetLinkScale(HModel model);
void  ModelGetLinkPointKeys(HModel model, std::vector<uint32_t>* keys);
// Valid models only: per action point with the key, its placed position
// (and direction) once posed, else the model's position (and forward).
void ModelGetLinkPoints(HModel model, uint32_t key, std::vector<std::array<float, 3>>* positions,
                        std::vector<std::array<float, 3>>* directions);
void ModelGetCylinder(HModel model, uint32_t index, float* radius, float* top, float* bottom);
// 1 only for index 2 when exactly one action point has the key 0x64b0b3fa.
uint32_t ModelGetBoundingSphere(HModel model, uint32_t index, float centre[3], float* radius);
// Blit texture blitTexId (below MODEL_NUM_TEX_BLITIDS) becomes a handle on
// texture (null: none); the material sets are made again for the new look.
void ModelSetBlitTexture(HModel model, uint32_t blitTexId, HGrTexture texture);
// 1 while materials are immediate, else whether the opaque set's materials
// of the geosets are all ready.
uint32_t ModelAreMaterialsReady(HModel model);
// Appends the sound files the skeleton's key-to-file table lists for key.
void ModelGetKeyFiles(HModel model, uint32_t key, std::vector<const wchar_t*>* files);
