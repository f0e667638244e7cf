// Materials: a texture set, a shading description, material flags and a sort
// order. Texture sets, descriptions and materials are shared: equal ones are
// stored once and reference counted, so the devices see few distinct ids and
// the model renderer can sort by them. Shared tables hold no reference; an
// object leaves its table when its last reference goes.
#include "engine/gr/GrInt.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"

#include <map>
#include <tuple>

// The textures of a material (id type 0 once shared) and their device ids,
// re-read when a texture was copied on write since they were taken.
class CIGrTextureSet : public IGrIdObject {
public:
    CIGrTextureSet() : IGrIdObject(DDI_IDS) {}
    ~CIGrTextureSet() override;

    void Refresh();

    std::vector<CGrTexture*>  m_texture;
    std::vector<uint32_t>     m_ids;
    // The texture addresses in order, kept so that the destructor can find its own entry in
    // s_textureSets.
    std::vector<uintptr_t>    m_key;
    // The global clone count at which m_ids was last read; Refresh re-reads the ids when the two
    // differ.
    uint32_t                  m_generation = 0;
    // Bit i is set when texture i is a cube map, so cubes at places 0 and 2 give 0x5.
    uint32_t                  m_cubeMask = 0;
    // Latched to 1 by IGrMaterialIsReady once every texture was found ready, and shared by all
    // materials on this set.
    uint32_t                  m_allReady = 0;
};

// Owns one reference on its texture set and one on its description; both are given back in the
// destructor. The four fields that form the table key must not change while the material is
// listed, unless its entry is moved as Prepare does.
class CIGrMaterial : public CRefObject {
public:
    ~CIGrMaterial() override;

    CIGrTextureSet* m_set = nullptr;
    CIGrShader*     m_shader = nullptr;
    uint32_t        m_flags = 0;
    uint32_t        m_sortOrder = GR_SORT_DEFAULT;
    uint32_t        m_valid = 1;
    uint32_t        m_prepared = 1;  // binary descriptions: 0 until checked against the textures
};

namespace {

// The last field is the sort order in s_materials and 0 in s_binaryMaterials.
typedef std::tuple<CIGrTextureSet*, CIGrShader*, uint32_t, uint32_t> MaterialKey;

// Addresses can serve as keys because a listed set holds references on its textures, so none of
// them can be freed and its address reused while the entry stands.
std::map<std::vector<uintptr_t>, CIGrTextureSet*> s_textureSets;
std::map<MaterialKey, CIGrMaterial*>               s_materials;
// Binary materials, by (texture set, description, flags): their sort order
// comes from the image when they are prepared.
std::map<MaterialKey, CIGrMaterial*>               s_binaryMaterials;

// Leaves the sort order out, because Prepare changes it while the material is listed and the entry
// must still be found afterwards.
MaterialKey BinaryKeyOf(const CIGrMaterial* m) { return MaterialKey(m->m_set, m->m_shader, m->m_flags, 0); }

MaterialKey KeyOf(const CIGrMaterial* m) { return MaterialKey(m->m_set, m->m_shader, m->m_flags, m->m_sortOrder); }

// The shared set of these textures in this order, with one reference added.
CIGrTextureSet* TextureSetCreate(uint32_t count, CGrTexture* const* textures) {
    std::vector<uintptr_t> key;
    for (uint32_t i = 0; i < count; ++i)
        key.push_back((uintptr_t)textures[i]);
    // Order and repeats count: {A, B} and {B, A} are two sets, and {A, A} is a set of two. A count
    // of zero gives the empty key, so all materials without textures share one set.
    auto it = s_textureSets.find(key);
    if (it != s_textureSets.end()) {
        it->second->AddRef();
        return it->second;
    }
    CIGrTextureSet* set = new CIGrTextureSet;
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT(textures[i]);
        textures[i]->AddRef();
        set->m_texture.push_back(textures[i]);
        // The mask has 32 bits and a shift by 32 or more is undefined, so later textures leave no
        // mark.
        if (IGrTextureGetType(textures[i]) == DDI_TEXTURE_CUBE && i < 32)
            set->m_cubeMask |= 1u << i;
    }
    set->m_ids.resize(count);
    // One off the current count, so that Refresh does not return early and fills m_ids for the
    // first time. With a count of 0 this wraps to 0xffffffff, which still differs.
    set->m_generation = IGrTextureGetCloneCount() - 1;
    set->Refresh();
    set->m_key = std::move(key);
    s_textureSets[set->m_key] = set;
    set->AcquireId(DDI_ID_TEXTURE_SET);
    set->AddRef();
    return set;
}

// The material of the key (texture set, description, flags) in the table, or
// a new one listed there; takes over the caller's references on the set and
// description.
CIGrMaterial* ShareIn(std::map<MaterialKey, CIGrMaterial*>& table, const MaterialKey& key, uint32_t sortOrder,
                      uint32_t prepared) {
    auto it = table.find(key);
    if (it != table.end()) {
        // The material found already holds its own references on this set and description, so the
        // caller's two are surplus and would keep both alive for good. Neither object can go here,
        // since the material still holds them.
        std::get<0>(key)->Release();
        std::get<1>(key)->Release();
        it->second->AddRef();
        return it->second;
    }
    CIGrMaterial* material = new CIGrMaterial;
    material->m_set = std::get<0>(key);
    material->m_shader = std::get<1>(key);
    material->m_flags = std::get<2>(key);
    material->m_sortOrder = sortOrder;
    material->m_prepared = prepared;
    table[key] = material;
    // This reference is the caller's; the table entry counts for none.
    material->AddRef();
    return material;
}

// Chooses and checks the sort order, then finds or makes the shared
// material; takes over the caller's references on the set and description.
CIGrMaterial* MaterialShare(CIGrTextureSet* set, CIGrShader* shader, uint32_t flags, uint32_t sortOrder) {
    ASSERT(sortOrder < GR_SORTS);
    const bool translucent = shader->IsTranslucent();
    if (sortOrder == GR_SORT_DEFAULT) {
        // The flags are tested in this order and the first one set wins: with both FIRST and
        // SECOND the order is 12.
        if (flags & GR_MATERIAL_SORT_FIRST)
            sortOrder = 12;
        else if (flags & GR_MATERIAL_SORT_SECOND)
            sortOrder = 13;
        else if (flags & GR_MATERIAL_SORT_THIRD)
            sortOrder = 14;
        else
            sortOrder = translucent ? 11 : 2;
    }
    // Runs on chosen defaults as well as on orders asked for. A translucent material asking for 2
    // is moved to 11, and an opaque one asking for 11 is moved to 2; 12 to 14 pass for both kinds.
    if (translucent && sortOrder >= 1 && sortOrder <= 3) {
        LogMsg(2, "Sort order %u not valid for translucent material", sortOrder);
        sortOrder = 11;
    } else if (!translucent && !((sortOrder >= 1 && sortOrder <= 3) || (sortOrder >= 12 && sortOrder <= 14))) {
        LogMsg(2, "Sort order %u not valid for opaque material", sortOrder);
        sortOrder = 2;
    }
    // Drops flags that make no difference to this description, so that materials differing in
    // nothing else share one entry. It must follow the choice of sort order, which reads the
    // flags, and precede the key.
    if (!(shader->m_ddiFlags & DDI_MATERIAL_ORDER_DEPENDENT))
        flags &= ~GR_MATERIAL_ORDER_FLAGS;
    return ShareIn(s_materials, MaterialKey(set, shader, flags, sortOrder), sortOrder, 1);
}

// A binary material is checked against its textures once, the first time it
// is used; a failure leaves it invalid (never drawn).
void Prepare(CIGrMaterial* m) {
    if (m->m_prepared)
        return;
    // Set before the check, so a failed material is not checked again on each use.
    m->m_prepared = 1;
    // Looked up before the check, which may replace m_shader and with it the key.
    auto it = s_binaryMaterials.find(BinaryKeyOf(m));
    // The key may belong to another material, as the emplace below keeps an entry that is already
    // there.
    const bool listed = it != s_binaryMaterials.end() && it->second == m;
    uint32_t sortOrder = m->m_sortOrder;
    // Passes the description by address because the check may swap it for another one, releasing
    // the old reference. The sort order is written on success alone; after a failure it keeps its
    // earlier value.
    m->m_valid = IGrShaderPrepareBinary(&m->m_shader, (uint32_t)m->m_set->m_texture.size(), m->m_set->m_cubeMask,
                                        m->m_flags, &sortOrder);
    m->m_sortOrder = sortOrder;
    // The old key names a description this material no longer holds, which may be gone already;
    // the address is compared here but not followed. Leaving the entry would let a later
    // description at the same address match it. If the new key is taken, emplace does nothing and
    // this material stays unlisted, though it works as before.
    if (listed && it->first != BinaryKeyOf(m)) {  // moved to another description
        s_binaryMaterials.erase(it);
        s_binaryMaterials.emplace(BinaryKeyOf(m), m);
    }
}

}  // namespace

// Takes over the caller's reference on the description. A new material starts with sort order 2
// and unprepared; when an equal one exists it is returned with whatever result its check already
// had.
CIGrMaterial* IGrMaterialCreateBinary(uint32_t textureCount, CGrTexture* const* textures, CIGrShader* shader,
                                      uint32_t materialFlags) {
    CIGrTextureSet* set = TextureSetCreate(textureCount, textures);
    return ShareIn(s_binaryMaterials, MaterialKey(set, shader, materialFlags, 0), 2, 0);
}

// Consumes the caller's reference, so the material pointer must not be used afterwards unless
// another reference is held.
HGrMaterial IGrMaterialMakeHandle(CIGrMaterial* material) {
    ASSERT(PropIsInteractive());
    HGrMaterial handle = (HGrMaterial)HandleCreate(material, "HGrMaterial", HandleKey("grmt"), nullptr, nullptr);
    material->Release();  // the handle holds its own reference
    return handle;
}

// Appends to out and adds no references itself; TextureSetCreate takes those. On failure the
// textures found so far stay in out, so callers drop the whole list.
bool IGrMaterialResolveTextures(uint32_t count, const HGrTexture* handles, std::vector<CGrTexture*>* out) {
    for (uint32_t i = 0; i < count; ++i) {
        CGrTexture* texture = IGrTextureFromHandleChecked(handles[i]);
        if (!texture) {
            LogMsg(2, "Material texture %u names no texture", i);
            return false;
        }
        out->push_back(texture);
    }
    return true;
}

CIGrTextureSet::~CIGrTextureSet() {
    auto it = s_textureSets.find(m_key);
    // Erases the entry only when it is this set's own.
    if (it != s_textureSets.end() && it->second == this)
        s_textureSets.erase(it);
    for (CGrTexture* texture : m_texture)
        texture->Release();
}

void CIGrTextureSet::Refresh() {
    const uint32_t generation = IGrTextureGetCloneCount();
    if (generation == m_generation)
        return;
    // The clone count is global and does not tell which texture was copied, so every id is read
    // again. The ids are overwritten in place and the array keeps its size and address.
    for (size_t i = 0; i < m_texture.size(); ++i)
        m_ids[i] = IGrTextureGetId(m_texture[i]);
    m_generation = generation;
}

CIGrMaterial::~CIGrMaterial() {
    // No field tells which table lists the material, so both are searched, and comparing the entry
    // with this keeps an equal material's entry in place. The entries go before the references,
    // since their keys hold the addresses of the set and description.
    auto it = s_materials.find(KeyOf(this));
    if (it != s_materials.end() && it->second == this)
        s_materials.erase(it);
    auto binary = s_binaryMaterials.find(BinaryKeyOf(this));
    if (binary != s_binaryMaterials.end() && binary->second == this)
        s_binaryMaterials.erase(binary);
    m_set->Release();
    m_shader->Release();
}

// Translates material flags to device flags. Beyond the culling choice, f = 0x401 with sort order
// 1 gives 0x2 and 0x800 from the table, 0x20000000 for 0x400, and 0x2000 for the sort order:
// 0x20002802 together.
uint32_t IGrMaterialConvertFlags(uint32_t f, uint32_t sortOrder) {
    // Exactly one of the three bits is set; disabled culling wins over the second sort flag.
    uint32_t ddi = (f & GR_MATERIAL_DISABLE_CULLING) ? 0x10 : (f & GR_MATERIAL_SORT_SECOND) ? 0x8 : 0x4;
    static const uint32_t SIMPLE[][2] = {
        {0x1, 0x2}, {0x8, 0x20}, {0x10, 0x40}, {0x40, 0x100}, {0x20, 0x80},
        {0x1000000, 0x80000}, {0x800000, 0x20000}, {0x400, 0x800}, {0x8000, 0x8000},
    };
    for (const auto& pair : SIMPLE) {
        if (f & pair[0])
            ddi |= pair[1];
    }
    // At most one of these applies, and the earlier row wins: 0x300000 gives 0x800000 alone.
    static const uint32_t FIRST_OF[][2] = {
        {0x100000, 0x800000}, {0x200000, 0x1000000}, {0x400000, 0x2000000}, {0x10000, 0x10000},
    };
    for (const auto& pair : FIRST_OF) {
        if (f & pair[0]) {
            ddi |= pair[1];
            break;
        }
    }
    // Adds to the bits that 0x400 and 0x8000 already gave in the first table.
    if (f & 0x8400)
        ddi |= 0x20000000;
    if (sortOrder == 1)
        ddi |= 0x2000;
    return ddi;
}

CIGrMaterial* IGrMaterialCreate(uint32_t layerCount, CGrTexture* const* textures, const uint32_t* texOps,
                                const uint32_t* layerFlags, const int32_t* texArrays, const int32_t* texTransforms,
                                uint32_t materialFlags, uint32_t sortOrder) {
    // One texture for each layer, so a layer's number is also its texture's place in the set. The
    // references on the set and the description both pass to MaterialShare.
    CIGrTextureSet* set = TextureSetCreate(layerCount, textures);
    CIGrShader*     shader = IGrShaderCreateLayers(layerCount, texOps, layerFlags, texArrays, texTransforms,
                                                   IGrMaterialConvertFlags(materialFlags, sortOrder));
    return MaterialShare(set, shader, materialFlags, sortOrder);
}

HGrMaterial GrMaterialCreatePasses(uint32_t passCount, const uint32_t* bufferOps, const uint32_t* stageCounts,
                                   uint32_t stageTotalCount, const uint32_t* args, const HGrTexture* textures,
                                   const uint32_t* texColorOps, const uint32_t* texAlphaOps,
                                   const uint32_t* texFlags, const int32_t* texArrays, const int32_t* texTransforms,
                                   uint32_t materialFlags, uint32_t sortOrder) {
    ASSERT(passCount);
    ASSERT(bufferOps);
    ASSERT(stageCounts);
    ASSERT(stageTotalCount);
    ASSERT(textures);
    ASSERT(texColorOps);
    ASSERT(texAlphaOps);
    uint32_t total = 0;
    for (uint32_t p = 0; p < passCount; ++p)
        total += stageCounts[p];
    // The stage arrays are flat, pass after pass, so the counts must add up to their length.
    ASSERT(total == stageTotalCount);
    std::vector<CGrTexture*> objects;
    std::vector<int32_t>     texIndex;
    for (uint32_t i = 0; i < stageTotalCount; ++i) {
        // A stage without a texture gets index -1 and takes no place in the set: {A, none, B}
        // gives the set {A, B} and the indices 0, -1, 1.
        if (!textures[i]) {
            texIndex.push_back(-1);
            continue;
        }
        // Nothing shared has been created yet, so returning here leaves no reference to give back.
        if (!IGrMaterialResolveTextures(1, &textures[i], &objects))
            return nullptr;
        texIndex.push_back((int32_t)objects.size() - 1);
    }
    CIGrTextureSet* set = TextureSetCreate((uint32_t)objects.size(), objects.data());
    CIGrShader*     shader =
        IGrShaderCreatePasses(passCount, bufferOps, stageCounts, args, texIndex.data(), texColorOps, texAlphaOps,
                              texFlags, texArrays, texTransforms, IGrMaterialConvertFlags(materialFlags, sortOrder));
    return IGrMaterialMakeHandle(MaterialShare(set, shader, materialFlags, sortOrder));
}

HGrMaterial GrMaterialCreatePixelProgram(uint32_t passCount, const HGrMaterialProgram* pixelPrograms,
                                         const HGrMaterialProgram* vertexPrograms, const uint32_t* textureCounts,
                                         const uint32_t* frameBlends, const HGrTexture* textures,
                                         const uint32_t* texFlags, const int32_t* texArrays,
                                         const int32_t* texTransforms, uint32_t materialFlags, uint32_t sortOrder) {
    ASSERT(passCount);
    ASSERT(pixelPrograms);
    ASSERT(textureCounts);
    ASSERT(frameBlends);
    uint32_t textureCount = 0;
    // Textures are listed pass after pass: counts {2, 1} mean the first two belong to pass 0 and
    // the third to pass 1. The list may be null when the sum is 0.
    for (uint32_t p = 0; p < passCount; ++p)
        textureCount += textureCounts[p];
    ASSERT(!textureCount || textures);
    std::vector<CGrTexture*> objects;
    if (!IGrMaterialResolveTextures(textureCount, textures, &objects))
        return nullptr;
    std::vector<IGrIdObject*> pixel(passCount), vertex(passCount);
    for (uint32_t p = 0; p < passCount; ++p) {
        pixel[p] = IGrMaterialProgramFromHandle(pixelPrograms[p], GR_PROGRAM_PIXEL);
        vertex[p] = vertexPrograms ? IGrMaterialProgramFromHandle(vertexPrograms[p], GR_PROGRAM_VERTEX) : nullptr;
        // A pixel program is required for each pass. A vertex program may be left out, for all
        // passes by a null array or for one by a null entry, but a handle given must name one.
        if (!pixel[p] || (vertexPrograms && vertexPrograms[p] && !vertex[p])) {
            LogMsg(2, "Material pass %u names no program", p);
            return nullptr;
        }
    }
    // Created after all handles have been checked, so the early returns above have no references
    // to release.
    CIGrTextureSet* set = TextureSetCreate(textureCount, objects.data());
    CIGrShader*     shader = IGrShaderCreatePrograms(passCount, pixel.data(), vertex.data(), textureCounts,
                                                     frameBlends, texFlags, texArrays, texTransforms,
                                                     IGrMaterialConvertFlags(materialFlags, sortOrder));
    return IGrMaterialMakeHandle(MaterialShare(set, shader, materialFlags, sortOrder));
}

CIGrMaterial* IGrMaterialFromHandle(HGrMaterial material) {
    // The key must be the one used in IGrMaterialMakeHandle, as it is what makes this cast hold.
    return static_cast<CIGrMaterial*>(HandleGetObject(material, HandleKey("grmt")));
}
void IGrMaterialAddRef(CIGrMaterial* material) { material->AddRef(); }
void IGrMaterialRelease(CIGrMaterial* material) { material->Release(); }

void IGrMaterialGetDdi(CIGrMaterial* material, uint32_t* shaderId, uint32_t* ddiFlags, uint32_t* textureSetId,
                       uint32_t* materialFlags, uint32_t* sortOrder) {
    // Must come first: for a binary material it may replace the description and sets the sort
    // order, so values read earlier could be out of date. Validity is not reported here;
    // IGrMaterialIsValid tells it.
    Prepare(material);
    ASSERT(material->m_sortOrder != GR_SORT_DEFAULT);
    ASSERT(material->m_shader);
    *shaderId = material->m_shader->GetId();
    *ddiFlags = material->m_shader->m_ddiFlags;
    *textureSetId = material->m_set->GetId();
    *materialFlags = material->m_flags;
    *sortOrder = material->m_sortOrder;
}

bool IGrMaterialIsValid(CIGrMaterial* material) {
    // The first call on a binary material may read its file and wait for it.
    Prepare(material);
    return material->m_valid != 0;
}

void IGrMaterialGetTexArrayRange(CIGrMaterial* material, uint32_t* range) {
    // A binary description gets this range from the image header, which is read during the check.
    Prepare(material);
    *range = material->m_shader->m_texArrayRange;
}

void IGrMaterialGetTexTransformRange(CIGrMaterial* material, uint32_t* range) {
    Prepare(material);
    *range = material->m_shader->m_texTransformRange;
}

bool IGrMaterialIsReady(CIGrMaterial* material) {
    Prepare(material);
    // An invalid material is never ready, whether or not it waits for textures.
    if (!material->m_valid)
        return false;
    // Without this flag the material counts as ready while its textures may still be loading.
    if (!(material->m_flags & GR_MATERIAL_WAIT_TEXTURES))
        return true;
    CIGrTextureSet* set = material->m_set;
    if (set->m_allReady)
        return true;
    for (CGrTexture* texture : set->m_texture) {
        if (!IGrTextureIsReady(texture))
            return false;
    }
    set->m_allReady = 1;
    return true;
}

bool GrMaterialIsReady(HGrMaterial material) { return IGrMaterialIsReady(IGrMaterialFromHandle(material)); }

// Does not prepare the material: the texture masks of a binary description are zero until a check
// has filled them from the image. The depth loses its fraction, so 7.9 is passed as 7.
void IGrMaterialTouchTextures(CIGrMaterial* material, uint32_t deviceId, uint32_t detail, float depth) {
    ASSERT(detail < 4);
    ASSERT(depth >= 0);
    CIGrTextureSet* set = material->m_set;
    // Brings the ids up to date before they are passed on, as a texture copied on write may have a
    // new one.
    set->Refresh();
    IGrIdTouchTextures(deviceId, (uint32_t)set->m_ids.size(), set->m_ids.data(),
                       material->m_shader->GetTextureMask(detail), (int32_t)depth);
}

// The array returned belongs to the set: it lasts as long as the set does, and a later Refresh may
// change its contents in place.
void DdiMaterialGetTextureIds(uint32_t textureSetId, uint32_t* count, const uint32_t** ids) {
    CIGrTextureSet* set = static_cast<CIGrTextureSet*>(IGrIdLookup(DDI_ID_TEXTURE_SET, textureSetId));
    set->Refresh();
    *count = (uint32_t)set->m_ids.size();
    *ids = set->m_ids.data();
}

// On entry stageCounts[pass] is the number of stages the caller has room for, and on return the
// number filled in. The result is 1 for a pass of the description and 0 for the default pass.
uint32_t DdiMaterialGetPass(uint32_t shaderId, uint32_t pass, uint32_t* stageCounts, DdiStage* stages,
                            uint32_t* ddiFlags, uint32_t* lastPass) {
    CIGrShader* shader = static_cast<CIGrShader*>(IGrIdLookup(DDI_ID_SHADER, shaderId));
    *ddiFlags = shader->m_ddiFlags;
    *lastPass = 0;
    // A binary description refuses when fewer than two stages are offered or its layer table is
    // missing or bad, which leads to the default pass below.
    if (shader->GetPass(pass, stageCounts, stages, lastPass))
        return 1;
    // The default pass, when the offer holds it.
    if (stageCounts[pass] >= 2) {
        // The default pass takes two stages: an offer of 8 comes back as 2, while an offer of 1
        // comes back as 0 with stages untouched.
        stageCounts[pass] = 2;
        stages[0] = GR_DEFAULT_PASS[0];
        stages[1] = GR_DEFAULT_PASS[1];
    } else {
        stageCounts[pass] = 0;
    }
    *lastPass = 1;
    return 0;
}
