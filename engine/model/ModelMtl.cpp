// Model materials and textures (ModelMtl.h): the material sets built for each
// key, the builtin textures and the mip-level views.
#include "engine/model/ModelMtl.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelAmatData.h"
#include "engine/model/ModelEffects.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/GrImage.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Path.h"
#include "base/rtl/Str.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Builds, shares and retires the sets of materials that models of one geometry draw with.
// ModelMtlsAcquire looks among the geometry's sets for one with the same key, creation flags and
// blit textures, and otherwise has Build make one, with an entry per layered material followed by
// one per binary material. ModelLoadMaterialTextures should run before that, since LayerTexture
// reads the textures it fills in and shows the missing texture in their place. A set whose last
// holder lets go waits in s_retired, where Acquire can revive it until the clock of ModelMtlsPurge
// runs it out. Builtin textures and materials are made on first need and stand in wherever a
// texture or material cannot be made.
uint32_t CoreValidateMaterial(HGrDevice device, HGrMaterial material) {
    return GrDeviceValidateMaterial(device, material);
}

// Cube and 2D texture handles name the same kind of owner object.
HGrTexture CoreTextureCubeLoad(const wchar_t* filename, uint32_t flags) {
    return (HGrTexture)GrTextureCubeLoad(filename, flags);
}

// The entries are matched to the members of ModelGrCore by position, so a change of order there
// must be repeated here.
const ModelGrCore GR_CORE = {
    GrDeviceGetMetric,
    CoreValidateMaterial,
    GrMaterialCreate,
    GrMaterialCreatePasses,
    GrMaterialCreatePixelProgram,
    GrMaterialCreateFromData,
    GrMaterialLoad,
    GrMaterialProgramCreate,
    GrMaterialIsReady,
    GrTextureCreateColor,
    GrTextureLoad,
    GrTextureClone,
    CoreTextureCubeLoad,
};

// Never null: ModelSetGrCore puts GR_CORE back when it is given null, so callers use it without a
// test.
const ModelGrCore*    s_core         = &GR_CORE;
// While this is null, a layered material that needs an effect gets the error material; see
// GenericLayered.
ModelEffectLayersProc s_effectLayers = nullptr;
// While this is null, binary materials ignore the effect key and load their own material file.
ModelEffectBinaryProc s_effectBinary = nullptr;

// The effects table that serves a geometry.
uint32_t EffectTable(const ModelGeometryData* g) { return (g->geometryFlags & 0x40) ? 1 : 0; }

// Guards the builtins below. Their handles are null before ModelTexInitialize and again after
// ModelTexShutdown, so code that needs one tests this first.
bool               s_texInitialized                = false;
HGrTexture         s_textures[MODEL_TEX_BUILTINS]  = {};
// Stands for a model without blit textures: with each slot null, LayerTexture goes on to the
// geometry's base textures.
const HGrTexture   s_noBlit[MODEL_NUM_TEX_BLITIDS] = {};
HGrMaterial        s_materials[MODEL_MTL_BUILTINS] = {};
HGrMaterialProgram s_glow                          = nullptr;

// Running sum of the time given to ModelMtlsPurge. Released sets are stamped with it, and it
// starts again at 0 when the sum leaves the int32_t range.
int32_t                 s_releaseClock = 0;
std::vector<ModelMtls*> s_retired;  // oldest first
// Nesting depth of ModelSetImmediateMaterials; anything above 0 changes the creation flags and
// makes each set count as ready.
uint32_t                s_immediate  = 0;
// Kept at 0 or 1. Materials take it in when they are created, so a change does not reach those
// already made.
uint32_t                s_overbright = 0;

constexpr uint32_t GLOW_CONSTANTS                      = 12;
const char* const  GLOW_CONSTANT_NAMES[GLOW_CONSTANTS] = {
     "grConstColor", "mdlGlowExtrude", "grCamera",     "mdlGlowAnim",  "mdlGlowColor", "grZhot",
     "grViewProjT0", "grViewProjT1",   "grViewProjT2", "grViewProjT3", "grOne",        "grHalf",
};

// Size in characters of Resolve's stack buffers, given as the limit to each path call that fills
// one.
constexpr uint32_t PATH_CHARS           = 260;

// Gives a set its own handle to a builtin material, so that Destroy can close each entry alike and
// the builtin itself stays open. Null passes through.
HGrMaterial Duplicate(HGrMaterial material) {
    return material ? reinterpret_cast<HGrMaterial>(HandleDuplicate(material)) : nullptr;
}

// The shader ids that are sent to PixelProgramMaterial first; any other id goes straight to the
// ordinary layered path.
bool IsProgramId(uint32_t id) { return id == 1 || id == 2; }

// The graphics core asserts on layer flags outside its rules and on texture
// coordinate arrays that do not run from 0 without gaps: file data that does
// not keep them makes no material.
bool Usable(uint32_t count, const uint32_t* texFlags, const int32_t* texArrays, const HGrTexture* textures) {
    if (IGrLayerFlagsFault(count, texFlags))
        return false;
    // Bit n is set when some layer reads texture coordinate array n.
    uint32_t bits = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // A layer without a texture, with identity coordinates or with a negative array code reads
        // no stored array and so cannot leave a gap.
        if (!textures[i] || (texFlags[i] & GR_TEXFLAG_TEXTURE_IDENTITY) || texArrays[i] < 0)
            continue;
        // A shift by 32 or more is undefined on a 32-bit value, so such codes are refused before
        // the shift.
        if (texArrays[i] >= 32)
            return false;
        bits |= 1u << texArrays[i];
    }
    // Zero only when the set bits run from bit 0 without a gap. Arrays 0 and 1 give 3, and 3 & 4
    // is 0: usable. Arrays 0 and 2 give 5, and 5 & 6 is 4: refused. No arrays at all gives 0 and
    // passes.
    return !(bits & (bits + 1));
}

// Places a relative path in the folder of base. The path comes back unchanged when there is no
// base, when base is an archive file id, which has no folder, or when the path is not relative.
std::wstring Resolve(const wchar_t* base, const wchar_t* path) {
    if (!base || ExtractArchiveFileId(base, nullptr) || !PathIsRelative(path))
        return path;
    wchar_t folder[PATH_CHARS];
    PathGetDirectory(folder, base, PATH_CHARS);
    if (!folder[0])
        return path;
    wchar_t full[PATH_CHARS];
    PathJoin(full, folder, path, PATH_CHARS);
    // Lower case is applied to joined paths alone; a path returned early keeps its spelling.
    StrLower(full, PATH_CHARS);
    return full;
}

// A borrowed handle, null while the builtins do not exist; whoever stores or clones it must have
// them initialized first.
HGrTexture Missing() { return s_textures[MODEL_TEX_MISSING]; }

// Texture of a layer or texture entry: the missing texture past the path
// list, the model's blit texture of the slot, else the geometry's base
// texture.
HGrTexture LayerTexture(const ModelGeometryData* g, uint32_t pathIndex, uint32_t blitSlot, const HGrTexture* blit) {
    // Bit 7 marks a cube map and is no part of the index: 0x83 reads path 3.
    const uint32_t index = pathIndex & 0x7F;
    if (index >= g->texturePaths.size())
        return Missing();
    // Drops bit 0x20, which asks for an alternate texture and does not change the slot. Slot code
    // 6, none, fails the range test below.
    const uint32_t slot = blitSlot & 0x1F;
    if (slot < MODEL_NUM_TEX_BLITIDS && blit[slot])
        return blit[slot];
    // The base list can be shorter than the path list, or hold null, until
    // ModelLoadMaterialTextures has filled it.
    HGrTexture base = index < g->baseTexs.size() ? g->baseTexs[index] : nullptr;
    return base ? base : Missing();
}

// Copies a material's shader records into parallel arrays that the effect and fallback code may
// change without touching the geometry. The texture handles are borrowed.
ModelMtlLayers LayersOf(const ModelGeometryData* g, const ModelLayeredMtl& m, const HGrTexture* blit) {
    ModelMtlLayers l;
    // Shaders beyond the fixed arrays are dropped instead of being written past their end.
    l.count = std::min<uint32_t>(m.shaderCount, MODEL_MTL_LAYERS);
    for (uint32_t k = 0; k < l.count; ++k) {
        const ModelLayeredShader& sh = g->layeredShaders[m.firstShader + k];
        l.textures[k]                = LayerTexture(g, sh.pathIndex, sh.blitSlot, blit);
        l.texOps[k]                  = sh.texOp;
        l.texFlags[k]                = sh.texFlags;
        l.texArrays[k]               = sh.arrayCode;
        l.texTransforms[k]           = static_cast<int32_t>(sh.texTransformSlot);
    }
    return l;
}

// Gives null when the stages break the core's rules, when creation fails, or when the device does
// not validate the result. Callers take null as the sign to try a simpler form.
HGrMaterial CreatePasses(uint32_t passCount, const uint32_t* bufferOps, const uint32_t* stageCounts, uint32_t stages,
                         const uint32_t* args, const HGrTexture* textures, const uint32_t* colorOps,
                         const uint32_t* alphaOps, const uint32_t* texFlags, const int32_t* texArrays,
                         const int32_t* texTransforms, uint32_t flags, uint32_t sortOrder) {
    if (!Usable(stages, texFlags, texArrays, textures))
        return nullptr;
    HGrMaterial material =
        s_core->materialCreatePasses(passCount, bufferOps, stageCounts, stages, args, textures, colorOps, alphaOps,
                                     texFlags, texArrays, texTransforms, flags, sortOrder);
    // A material that fails validation is closed here, since the caller sees null and could not
    // close it.
    if (material && !s_core->validateMaterial(nullptr, material)) {
        HandleClose(material);
        material = nullptr;
    }
    return material;
}

// A pass material of stages taken from layers.
struct StageList {
    // Number of stages filled so far, and the index at which Add writes next.
    uint32_t   count = 0;
    uint32_t   args[MODEL_MTL_LAYERS], colorOps[MODEL_MTL_LAYERS], alphaOps[MODEL_MTL_LAYERS];
    uint32_t   texFlags[MODEL_MTL_LAYERS];
    HGrTexture textures[MODEL_MTL_LAYERS];
    int32_t    texArrays[MODEL_MTL_LAYERS], texTransforms[MODEL_MTL_LAYERS];

    // Appends one stage with the texture, array and transform of the given layer. The same layer
    // may be added several times with other operations. The count is not tested against the array
    // size: the longest list built here has five stages, for four layers in PixelProgramMaterial.
    void Add(const ModelMtlLayers& l, uint32_t layer, uint32_t arg, uint32_t colorOp, uint32_t alphaOp,
             uint32_t flags) {
        args[count]          = arg;
        textures[count]      = l.textures[layer];
        colorOps[count]      = colorOp;
        alphaOps[count]      = alphaOp;
        texFlags[count]      = flags;
        texArrays[count]     = l.texArrays[layer];
        texTransforms[count] = l.texTransforms[layer];
        ++count;
    }
    // The stage counts must add up to count, because the passes take their stages one after
    // another from the same arrays.
    HGrMaterial Create(uint32_t passCount, const uint32_t* bufferOps, const uint32_t* stageCounts, uint32_t flags,
                       uint32_t sortOrder) const {
        return CreatePasses(passCount, bufferOps, stageCounts, count, args, textures, colorOps, alphaOps, texFlags,
                            texArrays, texTransforms, flags, sortOrder);
    }
};

// Materials drawn with pixel programs where the device runs them, else in
// passes that leave layer 0 out.
HGrMaterial PixelProgramMaterial(const ModelMtlLayers& l, uint32_t flags, uint32_t sortOrder, uint32_t effectFlags,
                                 bool translucent) {
    const uint32_t caps     = s_core->getMetric(nullptr, GR_METRIC_CAPS);
    // Translucent callers pass sort order 15 as well as the flag, so they always get the blending
    // variants.
    const bool     opaque   = sortOrder == 2 && !translucent;
    const bool     programs = caps & GR_CAPS_PS_11;
    if (programs && (caps & GR_CAPS_PROGRAMS) && l.count == 2) {
        // Devices with full program support run the shared s_glow program on exactly two layers.
        // If that gives null, control falls out of the branches to the pass version below.
        const uint32_t textureCount = 2, blend = opaque ? 0 : 7;
        HGrMaterial    material =
            s_core->materialCreatePixelProgram(1, &s_glow, nullptr, &textureCount, &blend, l.textures, l.texFlags,
                                               l.texArrays, l.texTransforms, flags | 0x1800000, sortOrder);
        if (material)
            return material;
    } else if (programs && !(caps & GR_CAPS_PROGRAMS) && l.count == 2) {
        // Devices with pixel shaders but without GR_CAPS_PROGRAMS use ready-made material data,
        // chosen by opacity and overbright mode.
        const uint8_t* data = opaque
                                  ? (s_overbright ? MODEL_AMAT_TWO_LAYER_OPAQUE_DOUBLED : MODEL_AMAT_TWO_LAYER_OPAQUE)
                                  : (s_overbright ? MODEL_AMAT_TWO_LAYER_DOUBLED : MODEL_AMAT_TWO_LAYER);
        // Repeats the choice made for data, so the size always belongs to the same array; change
        // both together.
        const uint32_t bytes =
            opaque ? (s_overbright ? sizeof(MODEL_AMAT_TWO_LAYER_OPAQUE_DOUBLED) : sizeof(MODEL_AMAT_TWO_LAYER_OPAQUE))
                   : (s_overbright ? sizeof(MODEL_AMAT_TWO_LAYER_DOUBLED) : sizeof(MODEL_AMAT_TWO_LAYER));
        HGrMaterial material = s_core->materialCreateFromData(bytes, data, 2, l.textures, 0, nullptr, flags);
        if (material)
            return material;
    } else if (programs && !(caps & GR_CAPS_PROGRAMS) && l.count == 3 && l.texOps[2] == 14 && s_overbright) {
        // The three-layer data is used for one case alone: overbright on and operation 14 in the
        // third layer. Other three-layer materials go on to the passes.
        HGrMaterial material = s_core->materialCreateFromData(sizeof(MODEL_AMAT_THREE_LAYER), MODEL_AMAT_THREE_LAYER, 3,
                                                              l.textures, 0, nullptr, flags);
        if (material)
            return material;
    }
    // The passes leave out layer 0, so a material with fewer than two layers has nothing for them
    // to draw.
    if (l.count < 2)
        return nullptr;
    // M is the colour operation that follows the overbright mode, and B the buffer operation of
    // the first pass: 0 when opaque, 7 when blending.
    const uint32_t M = s_overbright ? 14 : 13, B = opaque ? 0 : 7;
    // With effectFlags 0, which each caller passes, L is 3 and C is 0.
    const uint32_t L = (effectFlags & 1) ? 0x303 : 3, C = (effectFlags & 1) ? 13 : 0;
    // The buffer operation of a later pass comes from its layer's own operation, with 3 turned
    // into 4.
    auto           O = [&](uint32_t k) { return l.texOps[k] == 3 ? 4u : l.texOps[k]; };
    auto           A = [&](uint32_t k) { return l.texOps[k] == 7 ? 21u : 16u; };
    // Stages after the first also carry the sticky flag.
    auto      F = [&](uint32_t k, bool later) { return l.texFlags[k] | (later ? uint32_t(GR_TEXFLAG_STICKY) : 0u); };
    StageList s;
    if (l.count == 2) {
        // Two layers come down to a single stage that shows layer 1.
        s.Add(l, 1, 0x603, 14, 14, F(1, false));
        const uint32_t bufferOps[1] = {B}, counts[1] = {1};
        return s.Create(1, bufferOps, counts, flags, sortOrder);
    }
    // With three or more layers, the first pass draws layer 1. Each later pass then pairs one
    // further layer with layer 1 again.
    s.Add(l, 1, 0xC03, M, 14, F(1, false));
    if (l.count == 3) {
        s.Add(l, 2, L, C, A(2), F(2, true));
        s.Add(l, 1, 2, 16, 14, F(1, true));
        // Three stages in two passes: layer 1 alone, then layers 2 and 1. The counts 1 and 2 match
        // the three Add calls.
        const uint32_t bufferOps[2] = {B, O(2)}, counts[2] = {1, 2};
        return s.Create(2, bufferOps, counts, flags, sortOrder);
    }
    s.Add(l, 2, 3, 0, A(2), F(2, true));
    s.Add(l, 1, 2, 16, 14, F(1, true));
    s.Add(l, 3, L, C, A(3), F(3, true));
    s.Add(l, 1, 2, 16, 14, F(1, true));
    // Five stages in three passes: layer 1, layers 2 and 1, layers 3 and 1. Layers from index 4 up
    // are not drawn in this form.
    const uint32_t bufferOps[3] = {B, O(2), O(3)}, counts[3] = {1, 2, 2};
    return s.Create(3, bufferOps, counts, flags, sortOrder);
}

HGrMaterial GenericLayered(const ModelGeometryData* g, const ModelLayeredMtl& m, uint32_t key, const HGrTexture* blit,
                           uint32_t creation, uint32_t transformSlot, uint32_t* setFlags) {
    // A local copy, because the effect procedure rewrites the layers in place.
    ModelMtlLayers l = LayersOf(g, m, blit);
    // Key 0 means no effect. Materials with sort order 11, without layers, or whose first layer
    // has operation 3 keep their own look under any key.
    if (key && m.sortOrder != 11 && l.count && l.texOps[0] != 3) {
        // The procedure can also set bits in setFlags. Build passes the set's own flags here, and
        // ModelMtlsAcquire copies them on to the model.
        if (!s_effectLayers || !s_effectLayers(EffectTable(g), key, transformSlot, &l, setFlags)) {
            LogMsg(1, "no effect found for 0x%x", key);
            return Duplicate(s_materials[MODEL_MTL_ERROR]);
        }
    }
    const uint32_t flags = m.flags | creation;
    // A null from the pixel program path is no failure: the ordinary layered material is tried
    // next.
    if (IsProgramId(m.pixelShaderId))
        if (HGrMaterial material = PixelProgramMaterial(l, flags, m.sortOrder, 0, false))
            return material;
    return ModelCreateLayeredMaterial(l, flags, m.sortOrder);
}

// True when at least one layer has both bits 0x20 and 0x2; one of the two alone does not count.
bool AnyBoth22(const ModelMtlLayers& l) {
    for (uint32_t k = 0; k < l.count; ++k)
        if ((l.texFlags[k] & 0x22) == 0x22)
            return true;
    return false;
}

HGrMaterial TranslucentLayered(const ModelGeometryData* g, const ModelLayeredMtl& m, const HGrTexture* blit,
                               uint32_t creation) {
    // Tries forms from the most exact to the most general: pixel program, one blended pass, a
    // special two-layer form, all layers added, and last the ordinary layered material. Each step
    // is reached when those before it do not fit or give null.
    const ModelMtlLayers l     = LayersOf(g, m, blit);
    const uint32_t       flags = m.flags | creation;
    if (IsProgramId(m.pixelShaderId))
        if (HGrMaterial material = PixelProgramMaterial(l, flags, 15, 0, true))
            return material;
    if (!l.count)
        return nullptr;
    const uint32_t op0       = l.texOps[0];
    const uint32_t blendOnly = 7, ob = s_overbright ? 14 : 13;
    const bool     firstBlends = op0 == 1 || op0 == 2 || op0 == 7 || op0 == 8;
    // One pass will do for up to four layers when the first has operation 0, 1, 2, 7 or 8 and each
    // later one has 13 or 14.
    bool           single      = l.count <= 4 && (op0 == 0 || firstBlends);
    for (uint32_t k = 1; single && k < l.count; ++k)
        single = l.texOps[k] == 13 || l.texOps[k] == 14;
    if (single) {
        const bool both = AnyBoth22(l);
        StageList  s;
        // The argument is put together from two choices. First operation 0 without a doubly
        // flagged layer gives 0x201 | 0x20 = 0x221; operation 7 with one gives 0x601 | 0x02 =
        // 0x603. The mask takes out flag bits that the stage must not inherit from the layer.
        s.Add(l, 0, (both ? 0x601 : 0x201) | (op0 == 0 ? 0x20 : 0x02), both ? ob : 0, 13, l.texFlags[0] & ~0x4007Bu);
        // Later layers carrying all bits of 0x200022 are left out, so s.count can be smaller than
        // l.count; the pass count below therefore uses s.count.
        for (uint32_t k = 1; k < l.count; ++k)
            if ((l.texFlags[k] & 0x200022) != 0x200022)
                s.Add(l, k, 1, l.texOps[k], 16, l.texFlags[k] & ~0x4007Bu);
        const uint32_t counts[1] = {s.count};
        // A material that already had sort order 11, or whose first layer blends, moves to 15;
        // others get 11.
        const uint32_t sort      = (m.sortOrder == 11 || firstBlends) ? 15 : 11;
        if (HGrMaterial material = s.Create(1, &blendOnly, counts, flags, sort))
            return material;
    }
    // The remaining forms look at the material's own sort order alone; the first layer's operation
    // no longer matters.
    const uint32_t sort = m.sortOrder == 11 ? 15 : 11;
    // For operation 0 followed by 5 with a doubly flagged second layer, the stages are swapped:
    // layer 1 comes first and layer 0 is applied to it.
    if (l.count == 2 && op0 == 0 && l.texOps[1] == 5 && (l.texFlags[1] & 0x22) == 0x22) {
        StageList s;
        s.Add(l, 1, 0xC03, ob, 0, l.texFlags[1] & ~0x7Bu);
        s.Add(l, 0, 9, 19, 0, l.texFlags[0] & ~0x7Bu);
        const uint32_t counts[1] = {2};
        if (HGrMaterial material = s.Create(1, &blendOnly, counts, flags, sort))
            return material;
    }
    // Stays true when each layer has operation 3 and none of the low three flag bits.
    bool added = true;
    for (uint32_t k = 0; k < l.count; ++k)
        added = added && l.texOps[k] == 3 && !(l.texFlags[k] & 0x7);
    if (added) {
        // Operation 3 becomes 4 on a copy, so that l still holds the stored values if this attempt
        // fails.
        ModelMtlLayers a = l;
        for (uint32_t k = 0; k < a.count; ++k) {
            a.texOps[k] = 4;
            a.texFlags[k] |= 0x12;
        }
        // Calls the core directly, so the checks of ModelCreateLayeredMaterial have to be made
        // here. Its overbright change of layer flags is not applied to this form.
        if (Usable(a.count, a.texFlags, a.texArrays, a.textures))
            if (HGrMaterial material = s_core->materialCreate(a.count, a.textures, a.texOps, a.texFlags, a.texArrays,
                                                              a.texTransforms, flags, sort))
                return material;
    }
    // GenericLayered needs somewhere to write effect flags, but with key 0 it looks up no effect
    // and leaves this at 0.
    uint32_t unused = 0;
    return GenericLayered(g, m, 0, blit, creation, 0, &unused);
}

HGrMaterial ClearLayered(const ModelGeometryData* g, const ModelLayeredMtl& m, const HGrTexture* blit,
                         uint32_t creation) {
    ModelMtlLayers l = LayersOf(g, m, blit);
    if (!l.count)
        return nullptr;
    const uint32_t n     = l.count;
    // Adds the clear texture as one more layer on top. Array code -1 means that it reads no
    // texture coordinates, so Usable ignores it.
    l.textures[n]        = s_textures[MODEL_TEX_CLEAR];
    l.texOps[n]          = 1;
    l.texFlags[n]        = 0;
    l.texArrays[n]       = -1;
    l.texTransforms[n]   = 0;
    l.count              = n + 1;
    // The material's own flags are replaced, not extended: just the creation flags and 0x10 are
    // used.
    const uint32_t flags = creation | 0x10;
    // The added layer counts here, so a material stored with one layer arrives as a two-layer one.
    if (IsProgramId(m.pixelShaderId))
        if (HGrMaterial material = PixelProgramMaterial(l, flags, m.sortOrder, 0, false))
            return material;
    if (l.texOps[0] != 0)
        return ModelCreateLayeredMaterial(l, flags, 0);
    // When the first operation is 0, all layers give way to a single white one that keeps the
    // first layer's flags, coordinates and transform.
    ModelMtlLayers one;
    one.count            = 1;
    one.textures[0]      = s_textures[MODEL_TEX_WHITE];
    one.texOps[0]        = l.texOps[0];
    one.texFlags[0]      = l.texFlags[0];
    one.texArrays[0]     = l.texArrays[0];
    one.texTransforms[0] = l.texTransforms[0];
    return ModelCreateLayeredMaterial(one, flags, 0);
}

HGrMaterial GenericBinary(const ModelGeometryData* g, const ModelBinaryMtl& m, const HGrTexture* blit,
                          uint32_t creation, uint32_t key, const void** entry) {
    // Handles borrowed from the geometry or the model; the vector frees just its own storage.
    std::vector<HGrTexture> textures(m.texCount);
    for (uint32_t t = 0; t < m.texCount; ++t) {
        const ModelBinaryTex& e = g->binaryTexs[m.firstTex + t];
        textures[t]             = LayerTexture(g, e.pathIndex, e.blitSlot, blit);
    }
    // An effect key looks the material up in the effects table.
    HGrMaterial replaced = nullptr;
    // A true result settles the matter, even with no material: null then becomes the error
    // material. A false result falls through to the material's own file.
    if (key && s_effectBinary && s_effectBinary(EffectTable(g), key, g, m, textures.data(), creation, &replaced, entry))
        return replaced ? replaced : Duplicate(s_materials[MODEL_MTL_ERROR]);
    // The material call wants a plain array of slots, so they are gathered from the records, in
    // record order.
    std::vector<uint32_t> slots(m.uvAnimCount);
    for (uint32_t u = 0; u < m.uvAnimCount; ++u)
        slots[u] = g->binaryUvAnims[m.firstUvAnim + u].slot;
    return ModelCreateBinaryMaterial(g->name.c_str(), g->materialFiles[m.amatIndex].c_str(), m.texCount,
                                     textures.data(), m.uvAnimCount, slots.data(), m.flags | creation);
}

// Turns model flags into material creation flags. For example, 0x140 outside immediate mode gives
// 2 | 0x1000 | 0x800 = 0x1802. The result is part of what Acquire compares, so models that differ
// in these bits do not share a set.
uint32_t CreationFlags(uint32_t modelFlags) {
    uint32_t flags = ((modelFlags & 0x20) || s_immediate) ? 0 : 2;
    if (modelFlags & 0x40)
        flags |= 0x1000;
    if (modelFlags & 0x80)
        flags |= 0x100;
    if (modelFlags & 0x100)
        flags |= 0x800;
    return flags;
}

HGrMaterial MipViewLayered(ModelGeometryData* g, const ModelLayeredMtl& m, uint32_t creation);
HGrMaterial MipViewBinary(ModelGeometryData* g, const ModelBinaryMtl& m);

// Makes a complete set for one key. The caller must have initialized the builtins, because flat
// and error entries are duplicates of them, and must add the set to the geometry's list.
ModelMtls* Build(ModelGeometryData* g, uint32_t key, const HGrTexture* blit, uint32_t creation,
                 uint32_t transformSlot) {
    ModelMtls* set = new ModelMtls;
    set->geometry  = g;
    set->key       = key;
    // Copies the handle values, which Acquire compares later to find the set again.
    std::copy_n(blit, MODEL_NUM_TEX_BLITIDS, set->blitTexs);
    set->creationFlags = creation;
    const uint32_t L   = static_cast<uint32_t>(g->layeredMtls.size());
    const uint32_t B   = static_cast<uint32_t>(g->binaryMtls.size());
    // Layered materials take entries 0 to L - 1 and binary ones L to L + B - 1. The material index
    // of a geoset counts in this same order.
    set->mtls.assign(L + B, nullptr);
    // A begin and end pair per material into animatedConsts. Layered materials keep 0, 0, an empty
    // range.
    set->constRanges.assign(2 * (L + B), 0);
    set->effectEntries.assign(B, nullptr);
    const uint32_t buildKey = key;
    for (uint32_t i = 0; i < L; ++i) {
        const ModelLayeredMtl& m   = g->layeredMtls[i];
        HGrMaterial&           out = set->mtls[i];
        // The special keys each have their own builder. Any other key goes to GenericLayered,
        // which takes a nonzero one as an effect key.
        if (buildKey == MODEL_MTLS_KEY_FLAT)
            out = Duplicate(s_materials[MODEL_MTL_FLAT]);
        else if (buildKey == MODEL_MTLS_KEY_MIP_VIEW)
            out = MipViewLayered(g, m, creation);
        else if (buildKey == MODEL_MTLS_KEY_TRANSLUCENT)
            out = TranslucentLayered(g, m, blit, creation);
        else if (buildKey == MODEL_MTLS_KEY_CLEAR_LAYER)
            out = ClearLayered(g, m, blit, creation);
        else
            out = GenericLayered(g, m, buildKey, blit, creation, transformSlot, &set->flags);
    }
    // Flat, translucent and clear-layer sets record no constants, so their ranges come out empty.
    const bool allConstants = buildKey != MODEL_MTLS_KEY_FLAT && buildKey != MODEL_MTLS_KEY_TRANSLUCENT &&
                              buildKey != MODEL_MTLS_KEY_CLEAR_LAYER;
    for (uint32_t j = 0; j < B; ++j) {
        const ModelBinaryMtl& m       = g->binaryMtls[j];
        // Binary materials have no translucent or clear-layer form: those keys are passed to the
        // effect procedure like any other.
        set->mtls[L + j]              = buildKey == MODEL_MTLS_KEY_FLAT ? Duplicate(s_materials[MODEL_MTL_FLAT])
                                        : buildKey == MODEL_MTLS_KEY_MIP_VIEW
                                            ? MipViewBinary(g, m)
                                            : GenericBinary(g, m, blit, creation, buildKey, &set->effectEntries[j]);
        // Begin is the list size before the material's constants are added, and end the size
        // after. Two materials with 2 and 3 constants get the ranges 0 to 2 and 2 to 5.
        set->constRanges[2 * (L + j)] = static_cast<uint32_t>(set->animatedConsts.size());
        if (allConstants)
            for (uint32_t k = 0; k < m.constCount; ++k)
                set->animatedConsts.push_back(m.firstConst + k);
        set->constRanges[2 * (L + j) + 1] = static_cast<uint32_t>(set->animatedConsts.size());
    }
    // Null entries are replaced by the error material, so that drawing and ModelMtlsAreReady find
    // a handle for each material.
    for (uint32_t i = 0; i < L + B; ++i) {
        if (set->mtls[i])
            continue;
        LogMsg(2, "Model: material %u of '%S' could not be made", i, ModelFileIdText(g->name.c_str()).c_str());
        set->mtls[i] = Duplicate(s_materials[MODEL_MTL_ERROR]);
    }
    if (key == MODEL_MTLS_KEY_TRANSLUCENT)
        set->flags |= MODEL_MTLS_FLAG_TRANSLUCENT;
    return set;
}

// The set must have no holder. It is taken out of both the geometry's list and s_retired, so
// neither keeps a dangling pointer, and loops that call this until a list is empty do end.
void Destroy(ModelMtls* set) {
    ASSERT(!set->refCount);
    for (HGrMaterial material : set->mtls)
        HandleCloseSafe(material);
    std::vector<ModelMtls*>& list = set->geometry->mtlSets;
    list.erase(std::remove(list.begin(), list.end(), set), list.end());
    s_retired.erase(std::remove(s_retired.begin(), s_retired.end(), set), s_retired.end());
    delete set;
}

void DestroyRetired() {
    while (!s_retired.empty())
        Destroy(s_retired.front());
}

// The index must lie within texturePaths; callers test it beforehand. Relative paths start from
// the folder of the model file.
HGrTexture LoadGeometryTexture(const ModelGeometryData* g, uint32_t index, uint32_t cube, uint32_t flags) {
    return ModelLoadTexture(g->name.c_str(), g->texturePaths[index].c_str(), cube, flags);
}

// The mip view of a texture path: the missing texture past the list.
HGrTexture MipViewTexture(ModelGeometryData* g, uint32_t pathIndex) {
    const uint32_t index = pathIndex & 0x7F;
    if (index >= g->texturePaths.size())
        return Missing();
    // The list is sized on the first mip view, so geometries never shown this way hold no slots
    // for it.
    if (g->mipViewTexs.size() < g->texturePaths.size())
        g->mipViewTexs.resize(g->texturePaths.size(), nullptr);
    // Loaded once and then owned by the geometry. A failed load gives a duplicate of the white
    // texture, so it is not tried again on each call.
    if (!g->mipViewTexs[index])
        g->mipViewTexs[index] = MdlTexLoadMipView(g->name.c_str(), g->texturePaths[index].c_str());
    return g->mipViewTexs[index];
}

// The mip view of a layered material: every layer shows its texture's mip
// view (blit textures are not used).
HGrMaterial MipViewLayered(ModelGeometryData* g, const ModelLayeredMtl& m, uint32_t creation) {
    // Takes operations, array codes and transforms from the stored layers; the textures found here
    // are all replaced in the loop.
    ModelMtlLayers l = LayersOf(g, m, s_noBlit);
    for (uint32_t k = 0; k < l.count; ++k) {
        l.textures[k] = MipViewTexture(g, g->layeredShaders[m.firstShader + k].pathIndex);
        l.texFlags[k] |= 0x10000;
    }
    return ModelCreateLayeredMaterial(l, m.flags | creation, m.sortOrder);
}

// Loads the same material file as the ordinary set, with the mip views as its textures and without
// any effect lookup.
HGrMaterial MipViewBinary(ModelGeometryData* g, const ModelBinaryMtl& m) {
    std::vector<HGrTexture> textures(m.texCount);
    for (uint32_t t = 0; t < m.texCount; ++t)
        textures[t] = MipViewTexture(g, g->binaryTexs[m.firstTex + t].pathIndex);
    std::vector<uint32_t> slots(m.uvAnimCount);
    for (uint32_t u = 0; u < m.uvAnimCount; ++u)
        slots[u] = g->binaryUvAnims[m.firstUvAnim + u].slot;
    return ModelCreateBinaryMaterial(g->name.c_str(), g->materialFiles[m.amatIndex].c_str(), m.texCount,
                                     textures.data(), m.uvAnimCount, slots.data(), m.flags);
}

}  // namespace

// The table is not copied, so it must live as long as it is in use. Null brings back the default.
void ModelSetGrCore(const ModelGrCore* core) { s_core = core ? core : &GR_CORE; }

void ModelMtlsSetEffectBinaryProc(ModelEffectBinaryProc proc) { s_effectBinary = proc; }

void ModelMtlsSetEffectLayersProc(ModelEffectLayersProc proc) { s_effectLayers = proc; }

void ModelTexInitialize() {
    // Must not run twice without a shutdown between; the callers here test s_texInitialized first.
    ASSERT(!s_texInitialized);
    s_texInitialized = true;
    // Registers the matching shutdown, so whoever calls that hook need not know this module.
    ModelSetTexShutdownProc(ModelTexShutdown);
    // Indexed by builtin texture number: entry i becomes s_textures[i], so the order must follow
    // the MODEL_TEX constants.
    static const uint32_t COLORS[MODEL_TEX_BUILTINS] = {0x00000000, 0xFF300000, 0xFFFF0000, 0xFF00FF00,
                                                        0xFFFFFFFF, 0x60FF0000, 0x6000FF00, 0x600000FF};
    for (uint32_t i = 0; i < MODEL_TEX_BUILTINS; ++i)
        s_textures[i] = s_core->textureCreateColor(&COLORS[i]);
    struct Builtin {
        uint32_t texture, texOp, texFlags, flags;
    };
    // Indexed by builtin material number. The textures above must exist already, since each entry
    // refers to one by its index.
    static const Builtin MATERIALS[MODEL_MTL_BUILTINS] = {
        {MODEL_TEX_RED, 0, 0, 0x80},
        {MODEL_TEX_GREEN, 0, 0, 0x80},
        {MODEL_TEX_WHITE, 0, 0, 0x80},
        {MODEL_TEX_WHITE, 0, 0x400000, 0x80},
        {MODEL_TEX_WHITE, 0, 0x400062, 0x80},
        {MODEL_TEX_TRANSLUCENT_RED, 7, 0, 0x80},
        {MODEL_TEX_TRANSLUCENT_GREEN, 7, 0, 0x80},
        {MODEL_TEX_TRANSLUCENT_BLUE, 7, 0, 0x80},
        {MODEL_TEX_WHITE, 7, 0x1A, 0},
    };
    for (uint32_t i = 0; i < MODEL_MTL_BUILTINS; ++i) {
        const Builtin& b = MATERIALS[i];
        s_materials[i] =
            s_core->materialCreate(1, &s_textures[b.texture], &b.texOp, &b.texFlags, nullptr, nullptr, b.flags, 0);
    }
    // The program that PixelProgramMaterial draws with on devices that run full programs.
    s_glow = s_core->programCreate(GR_PROGRAM_PIXEL, sizeof(MODEL_GLOW_PROGRAM), MODEL_GLOW_PROGRAM, GLOW_CONSTANTS,
                                   GLOW_CONSTANT_NAMES);
}

// Releases effects and retired sets even when the builtins were never made. A second call stops at
// the test below.
void ModelTexShutdown() {
    ModelEffectsRelease();
    ModelMtlsPurgeAll();
    if (!s_texInitialized)
        return;
    // Cleared so that a later Acquire can make the builtins anew; the handles below are nulled for
    // the same reason.
    s_texInitialized = false;
    for (HGrMaterial& m : s_materials) {
        HandleCloseSafe(m);
        m = nullptr;
    }
    for (HGrTexture& t : s_textures) {
        HandleCloseSafe(t);
        t = nullptr;
    }
    HandleCloseSafe(s_glow);
    s_glow = nullptr;
}

bool ModelTexIsInitialized() { return s_texInitialized; }

// The handle stays owned by this module: duplicate it to keep it. It is null before
// initialization.
HGrTexture ModelTexGetBuiltin(uint32_t which) {
    ASSERT(which < MODEL_TEX_BUILTINS);
    return s_textures[which];
}

// Borrowed in the same way as a builtin texture. Sets take duplicates, never this handle itself.
HGrMaterial ModelMtlGetBuiltin(uint32_t which) {
    ASSERT(which < MODEL_MTL_BUILTINS);
    return s_materials[which];
}

// Puts the set for the given key into *slot and releases the one that was there. Each successful
// call adds one holder, to be given back through ModelMtlsRelease or by a later Acquire on the
// same slot.
void ModelMtlsAcquire(ModelGeometryData* g, uint32_t key, const HGrTexture* blitTexs, uint32_t transformSlot,
                      ModelMtls** slot, uint32_t* modelFlags) {
    ASSERT(blitTexs);
    // Build duplicates builtin materials and may need the missing texture, so they have to exist
    // before it runs.
    if (!s_texInitialized)
        ModelTexInitialize();
    const uint32_t creation = CreationFlags(*modelFlags);
    ModelMtls*     set      = nullptr;
    // A set is shared when key, creation flags and each blit texture handle agree; one differing
    // handle means another set.
    for (ModelMtls* m : g->mtlSets) {
        if (m->key == key && m->creationFlags == creation &&
            std::equal(blitTexs, blitTexs + MODEL_NUM_TEX_BLITIDS, m->blitTexs)) {
            set = m;
            break;
        }
    }
    if (set) {
        // A set without holders is still on the retired list. Without its removal there, the next
        // purge would destroy a set in use.
        if (!set->refCount) {
            set->retired = false;
            s_retired.erase(std::remove(s_retired.begin(), s_retired.end(), set), s_retired.end());
        }
        ++set->refCount;
    } else {
        // The count is not raised for a new set, so it relies on ModelMtls starting out with its
        // first holder counted.
        set = Build(g, key, blitTexs, creation, transformSlot);
        g->mtlSets.push_back(set);
    }
    // The old set goes after the new one is held. When both are the same set, its count therefore
    // never touches 0 and it is not retired in between. The old flags are cleared before the new
    // are added, so bits that both sets have stay on.
    if (ModelMtls* old = *slot) {
        *modelFlags &= ~old->flags;
        ModelMtlsRelease(old);
    }
    *modelFlags |= set->flags;
    *slot = set;
}

// Gives up one holder; null is accepted. The set is not destroyed here, so an Acquire soon after
// can take it back without building again.
void ModelMtlsRelease(ModelMtls* set) {
    if (!set)
        return;
    ASSERT(set->refCount);
    std::vector<ModelMtls*>& list = set->geometry->mtlSets;
    auto                     at   = std::find(list.begin(), list.end(), set);
    ASSERT(at != list.end());
    // Each release moves the set to the end of the geometry's list, even when other holders
    // remain.
    list.erase(at);
    list.push_back(set);
    if (--set->refCount)
        return;
    // Stamping and appending together keep s_retired in order of release, which lets
    // ModelMtlsPurge look at the front alone.
    set->releaseTime = s_releaseClock;
    set->retired     = true;
    s_retired.push_back(set);
}

// Advances the clock by elapsed and destroys the sets that have waited long enough.
void ModelMtlsPurge(int32_t elapsed) {
    // Added in 64 bits, so the sum can be tested before it is cut back to 32.
    const int64_t clock = int64_t(s_releaseClock) + elapsed;
    if (clock < 0 || clock > INT32_MAX) {
        // Stamps from before a restart would lie ahead of the clock and mean nothing, so all
        // retired sets go at once.
        s_releaseClock = 0;
        DestroyRetired();
        return;
    }
    s_releaseClock = static_cast<int32_t>(clock);
    // A set released at 100 goes on the first call that brings the clock to 100 +
    // MODEL_MTLS_RETIRE_UNITS or more. The front has waited longest, so the loop stops at the
    // first that is too young.
    while (!s_retired.empty() && int64_t(s_releaseClock) - s_retired.front()->releaseTime >= MODEL_MTLS_RETIRE_UNITS)
        Destroy(s_retired.front());
}

// Touches just the sets without holders; those in use stay.
void ModelMtlsPurgeAll() { DestroyRetired(); }

uint32_t ModelMtlsRetiredCount() { return static_cast<uint32_t>(s_retired.size()); }

// Destroys all of the geometry's sets, retired or not. No model may still hold one, because
// Destroy asserts a count of 0.
void ModelMtlsUnloadGeometry(ModelGeometryData* g) {
    while (!g->mtlSets.empty())
        Destroy(g->mtlSets.back());
    for (HGrTexture& t : g->baseTexs)
        HandleCloseSafe(t);
    g->baseTexs.clear();
    for (HGrTexture& t : g->mipViewTexs)
        HandleCloseSafe(t);
    g->mipViewTexs.clear();
    // The slots are nulled after closing, so a second unload finds nothing to close and a later
    // load starts afresh.
    for (uint32_t i = 0; i < MODEL_NUM_TEX_BLITIDS; ++i) {
        HandleCloseSafe(g->slotTexs[i]);
        HandleCloseSafe(g->altSlotTexs[i]);
        g->slotTexs[i] = g->altSlotTexs[i] = nullptr;
    }
}

// Loads the textures that the materials name and fills the empty entries of blit. Textures already
// loaded, and blit entries the caller has set, are kept, so repeated calls load just what is
// lacking.
void ModelLoadMaterialTextures(ModelGeometryData* g, uint32_t highDetail, HGrTexture* blit, uint32_t modelFlags) {
    const uint32_t paths = static_cast<uint32_t>(g->texturePaths.size());
    if (g->baseTexs.size() < paths)
        g->baseTexs.resize(paths, nullptr);
    auto visit = [&](uint32_t pathIndex, uint32_t blitSlot, uint32_t texFlags) {
        // Path index 0x83 means path 3 as a cube map. With blit slot 0x22 it goes to slot 2 and,
        // through bit 0x20, also loads path 4 as the alternate.
        const uint32_t index = pathIndex & 0x7F, cube = (pathIndex & 0x80) ? 1 : 0;
        if (index >= paths)
            return;
        const uint32_t slot = blitSlot & 0x1F;
        if (slot >= MODEL_NUM_TEX_BLITIDS) {
            // Each path is loaded once, with the flags of the first material that reaches it.
            if (!g->baseTexs[index])
                g->baseTexs[index] = LoadGeometryTexture(g, index, cube, texFlags);
            return;
        }
        // A texture supplied by the model wins, and the file's own one for that slot is not loaded
        // for it.
        if (blit[slot])
            return;
        if (!g->slotTexs[slot] && !(modelFlags & 0x1))
            g->slotTexs[slot] =
                LoadGeometryTexture(g, index, cube, texFlags | (cube ? 0 : 0x40) | (highDetail ? 0x80 : 0));
        // The alternate is the path that follows in the list, so the last path cannot have one.
        if ((blitSlot & 0x20) && !g->altSlotTexs[slot] && index + 1 < paths)
            g->altSlotTexs[slot] = LoadGeometryTexture(g, index + 1, 0, 0);
        // A slot texture never loaded (model flag 0x1) clones the missing one.
        if (!g->slotTexs[slot] && !s_texInitialized)
            ModelTexInitialize();
        // The model gets a clone of its own, while the geometry keeps the original for the next
        // model.
        blit[slot] = s_core->textureClone(g->slotTexs[slot] ? g->slotTexs[slot] : Missing());
    };
    // Layered materials are visited before binary ones, so their flags decide for a path that both
    // use.
    for (const ModelLayeredMtl& m : g->layeredMtls)
        for (uint32_t k = 0; k < m.shaderCount; ++k) {
            const ModelLayeredShader& sh = g->layeredShaders[m.firstShader + k];
            visit(sh.pathIndex, sh.blitSlot, (m.flags2 & 0x8) ? 0x20 : 0);
        }
    for (const ModelBinaryMtl& m : g->binaryMtls)
        for (uint32_t t = 0; t < m.texCount; ++t) {
            const ModelBinaryTex& e = g->binaryTexs[m.firstTex + t];
            visit(e.pathIndex, e.blitSlot, 0);
        }
}

// Loads by way of s_core after Resolve, so a relative texture path is taken from the model file's
// folder.
HGrTexture ModelLoadTexture(const wchar_t* modelFile, const wchar_t* texturePath, uint32_t cube, uint32_t texFlags) {
    const std::wstring path = Resolve(modelFile, texturePath);
    return cube ? s_core->textureCubeLoad(path.c_str(), texFlags) : s_core->textureLoad(path.c_str(), texFlags);
}

// Paints the smaller levels of a DXT image in place, so that the level in use shows on screen. The
// top level is left alone. Returns the number of levels including the top one, and levels must
// hold a pointer for each of them.
uint32_t MdlTexRecolorMipLevels(uint32_t format, uint8_t* const* levels, uint32_t width, uint32_t height) {
    // Level 1 uses the first pair, level 2 the second, and all further levels the third. In each
    // pair the first value is the greater, which the mode test below depends on.
    static const uint16_t COLOURS[3][2] = {{0xF800, 0xF000}, {0x07E0, 0x07D0}, {0x001F, 0x001E}};
    const bool            dxt1          = format == GR_FORMAT_DXT1;
    // A DXT1 block is 8 bytes and starts with its two colours. In DXT3 and DXT5 blocks, 8 bytes of
    // alpha come before them.
    const uint32_t        blockBytes = dxt1 ? 8 : 16, colourAt = dxt1 ? 0 : 8;
    uint32_t              count = 1;
    // Ends when either side reaches 0. For 8 x 4 it visits 4 x 2 and 2 x 1, stops at 1 x 0, and
    // the count is 3.
    for (uint32_t w = width >> 1, h = height >> 1; w && h; w >>= 1, h >>= 1, ++count) {
        const uint16_t* colour = COLOURS[count < 3 ? count - 1 : 2];
        // One block covers 16 texels. A level with fewer gives 0, so it is counted but keeps its
        // colours.
        const uint32_t  blocks = w * h / 16;
        for (uint32_t b = 0; b < blocks; ++b) {
            uint8_t* block = levels[count] + b * blockBytes + colourAt;
            uint16_t c0, c1;
            // Copied bytewise, because the image data is not assumed to be aligned for 16-bit
            // access.
            memcpy(&c0, block, 2);
            memcpy(&c1, block + 2, 2);
            // A DXT1 block keeps its mode: with the smaller colour first it
            // has a transparent index.
            const bool greaterFirst = !dxt1 || c0 > c1;
            // Just the two end colours change. The texel indices stay, so traces of the texture's
            // pattern remain visible.
            memcpy(block, &colour[greaterFirst ? 0 : 1], 2);
            memcpy(block + 2, &colour[greaterFirst ? 1 : 0], 2);
        }
    }
    return count;
}

// Loads a texture with recoloured levels. On any failure the caller gets its own handle to the
// white texture instead, to be closed like a loaded one.
HGrTexture MdlTexLoadMipView(const wchar_t* modelFile, const wchar_t* texPath) {
    const std::wstring path    = Resolve(modelFile, texPath);
    ImgBits            bits    = nullptr;
    EGrFormat          format  = GR_FORMATS;
    Coord2u            dims    = {0, 0};
    uint32_t           levels  = 0;
    HGrTexture         texture = nullptr;
    // Both sides must be nonzero powers of two: 256 & 255 is 0 and passes, 96 & 95 is 64 and
    // fails. Formats other than DXT1, DXT3 and DXT5 end up white without a log line.
    if (!GrImageLoadFile(path.c_str(), &bits, nullptr, &format, &dims, &levels)) {
        LogMsg(2, "MdlTex: can't load texture '%S'", path.c_str());
    } else if (!dims.x || !dims.y || (dims.x & (dims.x - 1)) || (dims.y & (dims.y - 1))) {
        LogMsg(2, "MdlTex: Invalid texture dimensions for '%S'", path.c_str());
    } else if (format == GR_FORMAT_DXT1 || format == GR_FORMAT_DXT3 || format == GR_FORMAT_DXT5) {
        // The count covers the chain down to the last level with both sides nonzero, and the
        // texture is created with that number, not with the one the loader reported.
        const uint32_t count   = MdlTexRecolorMipLevels(format, bits, dims.x, dims.y);
        const uint32_t size[2] = {dims.x, dims.y};
        texture                = GrTextureCreate(bits, format, size, count, 1);
    }
    // Done on each path, and after GrTextureCreate has read the bits.
    GrImageFree(bits);
    if (texture)
        return texture;
    if (!s_texInitialized)
        ModelTexInitialize();
    return reinterpret_cast<HGrTexture>(HandleDuplicate(s_textures[MODEL_TEX_WHITE]));
}

HGrMaterial ModelCreateBinaryMaterial(const wchar_t* base, const wchar_t* materialPath, uint32_t textureCount,
                                      const HGrTexture* textures, uint32_t texTransformCount,
                                      const uint32_t* texTransforms, uint32_t materialFlags) {
    // Tells the loaded material that overbright is off; the layered path handles the mode through
    // its layer flags instead.
    if (!s_overbright)
        materialFlags |= 0x4000;
    return s_core->materialLoad(Resolve(base, materialPath).c_str(), textureCount, textures, texTransformCount,
                                texTransforms, materialFlags);
}

// The common last step for layered materials. Null means no layers or layers the core would not
// accept; Build then puts in the error material.
HGrMaterial ModelCreateLayeredMaterial(const ModelMtlLayers& layers, uint32_t materialFlags, uint32_t sortOrder) {
    if (!layers.count)
        return nullptr;
    ModelMtlLayers l = layers;
    if (s_overbright) {
        for (uint32_t k = 0; k < l.count; ++k) {
            if ((l.texFlags[k] & 0x22) != 0x22)
                continue;
            // In overbright mode, a layer with both 0x20 and 0x2 trades 0x2 for 0x4, so 0x22
            // becomes 0x24, and the material is marked with 0x2000.
            l.texFlags[k] = (l.texFlags[k] & ~0x2u) | 0x4;
            materialFlags |= 0x2000;
        }
    }
    // Layers below the last load are not drawn: only the kept ones count.
    uint32_t first = 0;
    // Searches from the top down and stops at index 1, since a load in layer 0 hides nothing. With
    // four layers and a load in layer 2, first is 2.
    for (uint32_t k = l.count; k-- > 1;)
        if (l.texOps[k] == GR_TEXOP_LOAD) {
            first = k;
            break;
        }
    // Tests layers from first up, so a fault in a hidden layer does not cost the material. The
    // core still receives the full list.
    if (!Usable(l.count - first, l.texFlags + first, l.texArrays + first, l.textures + first))
        return nullptr;
    return s_core->materialCreate(l.count, l.textures, l.texOps, l.texFlags, l.texArrays, l.texTransforms,
                                  materialFlags, sortOrder);
}

void ModelSetOverbright(uint32_t mode) {
    // Reduced to 0 or 1, so that two different nonzero modes do not count as a change.
    mode = mode ? 1 : 0;
    if (mode == s_overbright)
        return;
    // Retired sets were made for the old mode, and Acquire does not compare the mode; left in
    // place, they could be revived.
    ModelMtlsPurgeAll();
    s_overbright = mode;
}

uint32_t ModelGetOverbright() { return s_overbright; }

// Calls nest: the mode ends when each enter has had its leave. A leave too many is ignored, so the
// unsigned count cannot wrap.
void ModelSetImmediateMaterials(int enter) {
    if (enter)
        ++s_immediate;
    else if (s_immediate)
        --s_immediate;
}

uint32_t ModelGetImmediateMaterials() { return s_immediate; }

// In immediate mode the answer is 1 even for a null set; otherwise null is not ready.
uint32_t ModelMtlsAreReady(const ModelMtls* set) {
    if (s_immediate)
        return 1;
    if (!set)
        return 0;
    const ModelGeometryData* g = set->geometry;
    // Just the materials that geosets use are asked, so an unused one still loading does not hold
    // the model back. A geometry without geosets is ready.
    for (uint32_t offset : g->geosets) {
        ModelGeosetHeader head;
        // Copied out because records in the chunk keep no alignment.
        memcpy(&head, g->chunk.data() + offset, sizeof(head));
        ASSERT(head.material < set->mtls.size() && set->mtls[head.material]);
        if (!s_core->materialIsReady(set->mtls[head.material]))
            return 0;
    }
    return 1;
}

HGrTexture ModelCreateWhiteTexture(uint32_t texFlags) {
    static const uint8_t BLOCK[8]  = {0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA};
    // One 8-byte DXT1 block is enough for a 4 x 4 level and for the 2 x 2 and 1 x 1 levels below
    // it, so all three share the same data.
    const uint8_t*       levels[4] = {BLOCK, BLOCK, BLOCK, nullptr};
    const uint32_t       dims[2]   = {4, 4};
    return GrTextureCreate(levels, GR_FORMAT_DXT1, dims, 3, texFlags);
}
