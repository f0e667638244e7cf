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
#include "engine/sound/Snd.h"
#include "base/rtl/Handle.h"

#include <cstdint>
#include <array>
#include <vector>

HANDLE_DECLARE(HModel);

constexpr uint32_t MODEL_HANDLE_KEY = HandleKey("mdl ");

// Model flags (CModel::m_flags). Creation flags keep the low bits.
enum : uint32_t {
    MODEL_FLAG_NO_SLOT_TEXTURES = 0x1,
    MODEL_FLAG_NO_IMPOSTOR      = 0x2,
    MODEL_FLAG_NO_SOUNDS        = 0x4,
    MODEL_FLAG_ALT_SOUND_PLAY   = 0x8,
    MODEL_FLAG_FINEST_DETAIL    = 0x10,
    MODEL_FLAG_MTLS_READY       = 0x20,
    MODEL_FLAG_EFFECT_COLOUR    = 0x1000,
    MODEL_FLAG_FOLLOW_ALPHA     = 0x2000,
    MODEL_FLAG_FOLLOW_SEQUENCE  = 0x4000,
    MODEL_FLAG_NOT_DRAWN_BY_PARENT = 0x8000,
    MODEL_FLAG_ORIENTED         = 0x20000,
    MODEL_FLAG_STOPPING         = 0x80000,
    MODEL_FLAG_DRAW_HIDDEN_POINT = 0x200000,
    MODEL_FLAG_LINKED           = 0x800000,
    MODEL_FLAG_VALID            = 0x1000000,
    MODEL_FLAG_POSED            = 0x2000000,
    MODEL_FLAG_DIRTY            = 0x4000000,
    MODEL_FLAG_IMPOSTOR_IN_USE  = 0x8000000,
    MODEL_FLAG_REAPPLY_COLOURS  = 0x20000000,
};

// Link options.
enum : uint32_t {
    MODEL_LINK_STOPPING        = 0x1,
    MODEL_LINK_OWN_ALPHA       = 0x2,
    MODEL_LINK_DRAW_HIDDEN     = 0x4,
    MODEL_LINK_NOT_DRAWN       = 0x8,
    MODEL_LINK_OWN_SEQUENCE    = 0x10,
};

struct ModelSeqChannel {
    uint32_t flags = 0;
    int32_t  time = 0;
    const ModelLoadedSequence* seq = nullptr;
};

// A sound of the model with its offset in model space.
struct ModelSound {
    HSound sound;
    float  offset[3];
};

class CModel;

struct ModelActionPointSlot {
    float    position[3];
    float    direction[3] = {0.0f, 0.0f, 0.0f};
    uint32_t visible = 1;
    uint32_t key = 0;
    std::vector<CModel*>* children = nullptr;  // made on the first link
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

    ModelGeometryData* m_geom;
    ModelSkeletonData* m_skel;
    float    m_position[3];
    float    m_forward[3] = {0.0f, 1.0f, 0.0f};
    float    m_up[3] = {0.0f, 0.0f, -1.0f};
    float    m_scale = 1.0f;
    HGrModel m_grModel = nullptr;
    HGrModel m_grEffectModel = nullptr;
    uint32_t m_impostor = 0;
    float    m_impostorDistSq;
    uint32_t m_linkCount = 0;
    ModelSeqChannel m_seq;
    ModelSeqChannel m_blendSeq;
    ModelMtls* m_iOpaqueMtls = nullptr;
    ModelMtls* m_iTranslucentMtls = nullptr;
    ModelMtls* m_appliedMtls = nullptr;  // the set last given to the submodels
    std::vector<ModelActionPointSlot> m_actionPoints;
    HGrTexture m_blitTexs[MODEL_NUM_TEX_BLITIDS] = {};
    std::vector<ModelSound> m_eventSounds;   // started by sequence events
    std::vector<ModelSound> m_sounds;        // one per sound emitter of the skeleton
    std::vector<std::pair<uint32_t, uint32_t>> m_soundValues;  // script values by key
    uint32_t m_switchMask = 0xFFFFFFFFu;
    uint32_t m_targetAlpha = 255;
    uint32_t m_alpha = 255;
    uint32_t m_flags;
    uint32_t m_flags2 = 0;
    float    m_params[4][4] = {{}, {}, {}, {0.4f, 0.4f, 0.5f, 1.0f}};
};

// Models of a file (its data found or loaded through ModelFileOpen). The
// model is valid when the file gave drawable parts and sequences; blit
// textures (six, null entries allowed) are duplicated.
HModel ModelCreate(const wchar_t* filename, const float position[3], uint32_t flags, const HGrTexture* blitTextures);
CModel* ModelFromHandle(HModel model);
uint32_t ModelGetLiveCount();

void     ModelLink(HModel parent, uint32_t key, HModel child, uint32_t options);
void     ModelUnlink(HModel parent, uint32_t key, HModel child);
void     ModelSetAlpha(HModel model, uint8_t alpha);
void     ModelSetRenderLayer(HModel model, uint32_t layer);
void     ModelSetImpostorDistance(HModel model, float distance);

uint32_t ModelIsLoaded(HModel model);
uint32_t ModelIsPosed(HModel model);
void     ModelGetFileName(HModel model, uint32_t chars, wchar_t* filename);
uint32_t ModelGetFileFlags(HModel model);
uint32_t ModelGetSkeletonClassFlags(HModel model);
uint32_t ModelGetLinkKey(HModel model);
float    ModelGetLinkScale(HModel model);
void     ModelGetLinkPointKeys(HModel model, std::vector<uint32_t>* keys);
// Valid models only: per action point with the key, its placed position
// (and direction) once posed, else the model's position (and forward).
void     ModelGetLinkPoints(HModel model, uint32_t key, std::vector<std::array<float, 3>>* positions,
                            std::vector<std::array<float, 3>>* directions);
void     ModelGetCylinder(HModel model, uint32_t index, float* radius, float* top, float* bottom);
// 1 only for index 2 when exactly one action point has the key 0x64b0b3fa.
uint32_t ModelGetBoundingSphere(HModel model, uint32_t index, float centre[3], float* radius);
// Blit texture blitTexId (below MODEL_NUM_TEX_BLITIDS) becomes a handle on
// texture (null: none); the material sets are made again for the new look.
void     ModelSetBlitTexture(HModel model, uint32_t blitTexId, HGrTexture texture);
// 1 while materials are immediate, else whether the opaque set's materials
// of the geosets are all ready.
uint32_t ModelAreMaterialsReady(HModel model);
// Appends the sound files the skeleton's key-to-file table lists for key.
void     ModelGetKeyFiles(HModel model, uint32_t key, std::vector<const wchar_t*>* files);
