// Model materials and textures.
//
// A material set holds one graphics material for every material of a model
// geometry (layered materials first, then binary ones), built for one key:
// the model's packed effect ids, or 1 (the translucent set drawn while a model
// fades), 2 (the clear-layer set), 0xFFFFFFFE (every material flat) or
// 0xFFFFFFFF (mip view). Models of one geometry share a set when key, the six
// blit textures and the creation flags agree; a set nobody holds is retired
// and destroyed once the release clock has run 1,000,000 model-clock units
// past its release, so a model made again within that time takes it as it is.
//
// Textures load on demand and stay with the geometry: one base texture per
// texture path and one texture per blit slot (with an alternate); each model
// holds its own clone of a slot texture.
//
// A material that cannot be made (a variant the device refuses, a file
// material that does not load, layers the graphics core cannot take) becomes
// a handle on the builtin error material, logged, so every slot of a set has
// a material. Pixel shader ids other than 1 and 2 draw as plain layered
// materials.
//
// Game thread only.
#pragma once
#include "engine/gr/Gr.h"
#include "engine/model/Model.h"

#include <cstdint>
#include <vector>

struct ModelGeometryData;
struct ModelBinaryMtl;

constexpr uint32_t MODEL_MTL_LAYERS = 16;  // layers of one layered material, effect layers included

enum : uint32_t {
    MODEL_MTLS_KEY_PLAIN       = 0,
    MODEL_MTLS_KEY_TRANSLUCENT = 1,
    MODEL_MTLS_KEY_CLEAR_LAYER = 2,
    MODEL_MTLS_KEY_FLAT        = 0xFFFFFFFE,
    MODEL_MTLS_KEY_MIP_VIEW    = 0xFFFFFFFF,
};

// Set flags, OR-ed into the owning model's flags while the set is installed.
enum : uint32_t {
    MODEL_MTLS_FLAG_PROJECTION   = 0x800,
    MODEL_MTLS_FLAG_EFFECT_COLOR = 0x1000,
    MODEL_MTLS_FLAG_TRANSLUCENT  = 0x20000000,
};

constexpr int32_t MODEL_MTLS_RETIRE_UNITS = 1000000;

struct ModelMtls {
    ModelGeometryData*       geometry                        = nullptr;
    uint32_t                 key                             = 0;
    HGrTexture               blitTexs[MODEL_NUM_TEX_BLITIDS] = {};  // identity only, not owned
    uint32_t                 creationFlags                   = 0;
    uint32_t                 flags                           = 0;
    std::vector<HGrMaterial> mtls;           // owned
    std::vector<uint32_t>    constRanges;    // first and end into animatedConsts, per material
    std::vector<const void*> effectEntries;  // per binary material: the effect that replaced it
    const void*              effectData = nullptr;
    std::vector<uint32_t>    animatedConsts;  // geometry constant indexes
    uint32_t                 refCount    = 1;
    int32_t                  releaseTime = 0;
    bool                     retired     = false;
};

// The layers of one layered material as the graphics core takes them.
struct ModelMtlLayers {
    uint32_t   count                           = 0;
    HGrTexture textures[MODEL_MTL_LAYERS]      = {};
    uint32_t   texOps[MODEL_MTL_LAYERS]        = {};
    uint32_t   texFlags[MODEL_MTL_LAYERS]      = {};
    int32_t    texArrays[MODEL_MTL_LAYERS]     = {};
    int32_t    texTransforms[MODEL_MTL_LAYERS] = {};
};

// Finds or builds the set for (key, blit textures, creation flags of the
// model flags) and installs it in *slot: the set the slot held is released
// and its flags leave *modelFlags, the new set's flags join them.
void ModelMtlsAcquire(ModelGeometryData* geometry, uint32_t key, const HGrTexture* blitTexs, uint32_t transformSlot,
                      ModelMtls** slot, uint32_t* modelFlags);
// Drops one holder (null allowed); the last retires the set.
void ModelMtlsRelease(ModelMtls* mtls);
// Advances the release clock and destroys the retired sets that have waited
// MODEL_MTLS_RETIRE_UNITS; a clock driven negative restarts at 0 and
// destroys every retired set.
void     ModelMtlsPurge(int32_t elapsed);
void     ModelMtlsPurgeAll();
uint32_t ModelMtlsRetiredCount();
// Destroys the geometry's sets (none may be held) and closes its textures.
void ModelMtlsUnloadGeometry(ModelGeometryData* geometry);

// Loads the textures the geometry's materials need and fills the model's
// empty blit textures with clones of the geometry's slot textures.
void ModelLoadMaterialTextures(ModelGeometryData* geometry, uint32_t highDetail, HGrTexture* blitTexs,
                               uint32_t modelFlags);
// A texture loaded relative to the model file's folder.
HGrTexture ModelLoadTexture(const wchar_t* modelFile, const wchar_t* texturePath, uint32_t cube, uint32_t texFlags);
// A material from a material file, relative to the base's folder (base null
// or an archive pseudo path: the path as it is).
HGrMaterial ModelCreateBinaryMaterial(const wchar_t* base, const wchar_t* materialPath, uint32_t textureCount,
                                      const HGrTexture* textures, uint32_t texTransformCount,
                                      const uint32_t* texTransforms, uint32_t materialFlags);
// GrMaterialCreate with the overbright rule for layers that take the vertex
// colour.
HGrMaterial ModelCreateLayeredMaterial(const ModelMtlLayers& layers, uint32_t materialFlags, uint32_t sortOrder);

// The builtin textures, materials and glow program; made on the first
// acquire, closed (with every retired set) by the shutdown.
void ModelTexInitialize();
void ModelTexShutdown();
bool ModelTexIsInitialized();
enum : uint32_t {
    MODEL_TEX_CLEAR,
    MODEL_TEX_MISSING,
    MODEL_TEX_RED,
    MODEL_TEX_GREEN,
    MODEL_TEX_WHITE,
    MODEL_TEX_TRANSLUCENT_RED,
    MODEL_TEX_TRANSLUCENT_GREEN,
    MODEL_TEX_TRANSLUCENT_BLUE,
    MODEL_TEX_BUILTINS
};
enum : uint32_t {
    MODEL_MTL_RED,
    MODEL_MTL_GREEN,
    MODEL_MTL_WHITE,
    MODEL_MTL_MARKED_WHITE,
    MODEL_MTL_ERROR,
    MODEL_MTL_TRANSLUCENT_RED,
    MODEL_MTL_TRANSLUCENT_GREEN,
    MODEL_MTL_TRANSLUCENT_BLUE,
    MODEL_MTL_FLAT,
    MODEL_MTL_BUILTINS
};
// Builtins (null before the initialisation); not new references.
HGrTexture  ModelTexGetBuiltin(uint32_t which);
HGrMaterial ModelMtlGetBuiltin(uint32_t which);

// Changing the mode destroys every retired set first.
void     ModelSetOverbright(uint32_t mode);
uint32_t ModelGetOverbright();
// Non-zero enters, zero leaves; while entered, sets are built without
// waiting for their textures and models count their materials as ready.
void     ModelSetImmediateMaterials(int enter);
uint32_t ModelGetImmediateMaterials();
// 1 while immediate; else whether every material of the set that the
// geosets use is ready.
uint32_t ModelMtlsAreReady(const ModelMtls* mtls);

// The mip-level view of a model's texture: a DXT1, DXT3 or DXT5 image with
// level 1 red, level 2 green and the smaller levels blue; the white texture
// for any other image or one that cannot be read (logged).
HGrTexture MdlTexLoadMipView(const wchar_t* modelFile, const wchar_t* texPath);
// Paints the colour blocks of levels 1 on of a DXT image (the level table
// levels, GR_FORMAT_DXT1, 3 or 5) in place; answers the number of levels
// (while both halved sides stay above 0).
uint32_t MdlTexRecolorMipLevels(uint32_t format, uint8_t* const* levels, uint32_t width, uint32_t height);

// A 4 x 4 three-level DXT1 texture of white blocks.
HGrTexture ModelCreateWhiteTexture(uint32_t texFlags);

// The effect layers of a key for a layered material (the effects file
// reader installs it): false when the table has no entry for the key. While
// none is installed, a non-zero key has no entry.
typedef bool (*ModelEffectLayersProc)(uint32_t table, uint32_t key, uint32_t transformSlot, ModelMtlLayers* layers,
                                      uint32_t* setFlags);
// An effect's replacement of a binary material for a key: false when the
// table is not loaded (the material is built as it is); else *material is
// the replacement (null: the error material) and *entry its effect entry.
typedef bool (*ModelEffectBinaryProc)(uint32_t table, uint32_t key, const ModelGeometryData* g, const ModelBinaryMtl& m,
                                      const HGrTexture* ownTextures, uint32_t creation, HGrMaterial* material,
                                      const void** entry);
void ModelMtlsSetEffectBinaryProc(ModelEffectBinaryProc proc);
void ModelMtlsSetEffectLayersProc(ModelEffectLayersProc proc);

// The graphics-core calls the materials make, replaceable as a whole (null
// restores the graphics core).
struct ModelGrCore {
    uint32_t (*getMetric)(HGrDevice device, uint32_t metric);
    uint32_t (*validateMaterial)(HGrDevice device, HGrMaterial material);
    HGrMaterial (*materialCreate)(uint32_t layerCount, const HGrTexture* textures, const uint32_t* texOps,
                                  const uint32_t* layerFlags, const int32_t* texArrays, const int32_t* texTransforms,
                                  uint32_t materialFlags, uint32_t sortOrder);
    HGrMaterial (*materialCreatePasses)(uint32_t passCount, const uint32_t* bufferOps, const uint32_t* stageCounts,
                                        uint32_t stageTotalCount, const uint32_t* args, const HGrTexture* textures,
                                        const uint32_t* texColorOps, const uint32_t* texAlphaOps,
                                        const uint32_t* texFlags, const int32_t* texArrays,
                                        const int32_t* texTransforms, uint32_t materialFlags, uint32_t sortOrder);
    HGrMaterial (*materialCreatePixelProgram)(uint32_t passCount, const HGrMaterialProgram* pixelPrograms,
                                              const HGrMaterialProgram* vertexPrograms, const uint32_t* textureCounts,
                                              const uint32_t* frameBlends, const HGrTexture* textures,
                                              const uint32_t* texFlags, const int32_t* texArrays,
                                              const int32_t* texTransforms, uint32_t materialFlags, uint32_t sortOrder);
    HGrMaterial (*materialCreateFromData)(uint32_t bytes, const void* data, uint32_t textureCount,
                                          const HGrTexture* textures, uint32_t texTransformCount,
                                          const uint32_t* texTransform, uint32_t materialFlags);
    HGrMaterial (*materialLoad)(const wchar_t* filename, uint32_t textureCount, const HGrTexture* textures,
                                uint32_t texTransformCount, const uint32_t* texTransform, uint32_t materialFlags);
    HGrMaterialProgram (*programCreate)(uint32_t kind, uint32_t bytes, const void* data, uint32_t constantCount,
                                        const char* const* constants);
    bool (*materialIsReady)(HGrMaterial material);
    HGrTexture (*textureCreateColor)(const uint32_t* color);
    HGrTexture (*textureLoad)(const wchar_t* filename, uint32_t flags);
    HGrTexture (*textureClone)(HGrTexture texture);
    // A cube texture, handed on as the texture it also is.
    HGrTexture (*textureCubeLoad)(const wchar_t* filename, uint32_t flags);
};
void ModelSetGrCore(const ModelGrCore* core);
