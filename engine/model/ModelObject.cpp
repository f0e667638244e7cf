// Model objects (ModelObject.h): creation and destruction, links to child
// models, alpha, materials and render layer, and the queries of a model's file.
#include "engine/model/ModelObject.h"
#include "engine/model/ModelImpostor.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/gr/grmodel/GrModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

uint32_t           s_liveModels        = 0;
constexpr uint32_t BOUNDING_SPHERE_KEY = 0x64b0b3fa;

// The result is passed on unchecked: ModelIsLoaded and ModelGetSkeletonClassFlags turn a null into
// 0, while the other wrappers below that use the model assert it first.
CModel* Resolve(HModel model) { return static_cast<CModel*>(HandleGetObject(model, MODEL_HANDLE_KEY)); }

}  // namespace

// Only the data side is set up here. The graphics models and material sets stay null, which is why
// later methods test for them before use.
CModel::CModel(ModelGeometryData* geom, ModelSkeletonData* skel, const float position[3], uint32_t creationFlags)
    : m_geom(geom),
      m_skel(skel),
      m_impostorDistSq(std::numeric_limits<float>::infinity()),
      m_flags(creationFlags | MODEL_FLAG_DIRTY | MODEL_FLAG_ORIENTED) {
    memcpy(m_position, position, sizeof(m_position));
    if (m_geom)
        ModelDataAcquire(m_geom);
    if (m_skel) {
        ModelDataAcquire(m_skel);
        if (!m_skel->sequences.empty()) {
            // The channel points into the skeleton's own sequence array, so it stays good only
            // while the reference taken above is held.
            m_seq.seq  = &m_skel->sequences[0];
            m_seq.time = static_cast<int32_t>(m_seq.seq->start);
        }
        // Slots run parallel to the skeleton's key list: slot i carries key i. Keys may repeat,
        // and Link then uses the first match.
        m_actionPoints.resize(m_skel->actionPointKeys.size());
        const float far = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < m_actionPoints.size(); ++i) {
            ModelActionPointSlot& slot = m_actionPoints[i];
            // Infinity marks a point that no pose has placed yet; ModelGetLinkPoints reads slot
            // positions only once the model is posed.
            slot.position[0] = slot.position[1] = slot.position[2] = far;
            slot.key                                               = m_skel->actionPointKeys[i];
        }
    }
    if (!(creationFlags & MODEL_FLAG_NO_IMPOSTOR) && m_geom && m_skel &&
        (m_skel->skeletonFlags & MODEL_SKELETON_FLAG_IMPOSTOR)) {
        m_impostor = ModelImpostorCreate(m_geom, m_skel, m_position, m_forward, m_up, MODEL_IMPOSTOR_ANGLES,
                                         creationFlags & MODEL_IMPOSTOR_OPTION);
        m_flags |= MODEL_FLAG_IMPOSTOR_IN_USE;
        // The distance is kept squared, so 50 is stored as 2500. A model that gets no impostor
        // here keeps the infinity from the initializer list.
        m_impostorDistSq = m_skel->impostorDistance * m_skel->impostorDistance;
    }
    ++s_liveModels;
}

CModel::~CModel() {
    ModelMtlsRelease(m_iOpaqueMtls);
    ModelMtlsRelease(m_iTranslucentMtls);
    for (HGrLight light : m_lights)
        HandleCloseSafe(light);
    for (HGrTexture& tex : m_blitTexs)
        HandleCloseSafe(tex);
    for (const ModelSound& s : m_eventSounds)
        HandleCloseSafe(s.sound);
    for (const ModelSound& s : m_sounds)
        HandleCloseSafe(s.sound);
    for (size_t i = m_actionPoints.size(); i-- > 0;) {
        // The list is null for a point that never had a child, and may be empty after unlinking.
        std::vector<CModel*>* children = m_actionPoints[i].children;
        if (!children)
            continue;
        for (CModel* child : *children) {
            // A child may outlive this model if someone else holds a reference. The flag has to go
            // before the release, or Link would refuse that child from then on.
            child->m_flags &= ~MODEL_FLAG_LINKED;
            child->Release();
        }
        delete children;
    }
    ReleaseEffects();
    HandleCloseSafe(m_grModel);
    HandleCloseSafe(m_grEffectModel);
    ModelImpostorDestroy(m_impostor);
    if (m_geom)
        ModelDataRelease(m_geom, true);
    if (m_skel)
        ModelDataRelease(m_skel, true);
    // This comes after the model's own data references are given back, so the data it held can go
    // in the same purge. The decrement stands first in the condition and therefore runs whatever
    // the retain setting is.
    if (!--s_liveModels && !ModelGetDataRetain()) {
        ModelDestroyUnusedData();
        ModelTexShutdown();
    }
}

// Every refusal comes before the first write, so a false result leaves both models as they were.
bool CModel::Link(uint32_t key, CModel* child, uint32_t options) {
    if (child->m_flags & MODEL_FLAG_LINKED) {
        LogMsg(2, "ModelLink(): Trying to link model that is already linked");
        return false;
    }
    auto slot = std::find_if(m_actionPoints.begin(), m_actionPoints.end(),
                             [key](const ModelActionPointSlot& s) { return s.key == key; });
    if (slot == m_actionPoints.end())
        return false;
    if ((options & MODEL_LINK_STOPPING) && !(child->m_flags & MODEL_FLAG_VALID)) {
        std::wstring name = child->m_skel ? ModelFileIdText(child->m_skel->name.c_str()) : std::wstring();
        LogMsg(2, "Model %S: invalid model file cannot be linked", name.c_str());
        return false;
    }
    if (!slot->children)
        slot->children = new std::vector<CModel*>;
    slot->children->push_back(child);
    child->m_flags |= MODEL_FLAG_LINKED;
    if (options & MODEL_LINK_STOPPING)
        child->m_flags |= MODEL_FLAG_STOPPING;
    ++m_linkCount;
    // This is the parent's reference on the child. Unlink or the parent's destructor gives it
    // back, so the caller may drop its own reference after linking.
    child->AddRef();
    if (options & MODEL_LINK_DRAW_HIDDEN)
        child->m_flags |= MODEL_FLAG_DRAW_HIDDEN_POINT;
    if (!(options & MODEL_LINK_OWN_ALPHA)) {
        child->m_flags |= MODEL_FLAG_FOLLOW_ALPHA;
        // The flag makes later ApplyAlpha calls on the parent reach this child; the call brings it
        // in step now. Only the target is passed: with a parent target of 128, a valid child gets
        // target 128 and keeps its current alpha.
        child->ApplyAlpha(m_targetAlpha, true);
    }
    if (!(options & MODEL_LINK_OWN_SEQUENCE)) {
        child->m_flags |= MODEL_FLAG_FOLLOW_SEQUENCE;
        // The child starts the parent's sequence by id, because the two models may have different
        // skeletons, and keeps its own channel flags as the play mode.
        if (m_seq.seq)
            child->PlaySequenceById(m_seq.seq->id, child->m_seq.flags);
    }
    if (options & MODEL_LINK_NOT_DRAWN)
        child->m_flags |= MODEL_FLAG_NOT_DRAWN_BY_PARENT;
    m_flags |= MODEL_FLAG_DIRTY;
    if (m_flags & MODEL_FLAG_FINEST_DETAIL)
        child->m_flags |= MODEL_FLAG_FINEST_DETAIL;
    AttachSurfaceEmitters(child, true);
    return true;
}

// The key must be the one given to Link. The search picks the first slot with that key, as Link
// does, and returns false with nothing changed if the child is not in that slot.
bool CModel::Unlink(uint32_t key, CModel* child) {
    if (!(child->m_flags & MODEL_FLAG_LINKED))
        return false;
    auto slot = std::find_if(m_actionPoints.begin(), m_actionPoints.end(),
                             [key](const ModelActionPointSlot& s) { return s.key == key; });
    if (slot == m_actionPoints.end() || !slot->children)
        return false;
    std::vector<CModel*>& children = *slot->children;
    auto                  at       = std::find(children.begin(), children.end(), child);
    if (at == children.end())
        return false;
    *at = children.back();
    children.pop_back();
    // These flags describe the child's place under this parent. Clearing the linked flag lets it
    // be linked again elsewhere.
    child->m_flags &= ~(MODEL_FLAG_FOLLOW_ALPHA | MODEL_FLAG_FOLLOW_SEQUENCE | MODEL_FLAG_NOT_DRAWN_BY_PARENT |
                        MODEL_FLAG_STOPPING | MODEL_FLAG_LINKED);
    child->m_flags |= MODEL_FLAG_DIRTY;
    --m_linkCount;
    AttachSurfaceEmitters(child, false);
    // The parent's reference goes last because it may be the final one; the child must not be
    // touched after this.
    child->Release();
    return true;
}

// Sets either the target or the current alpha and passes it down to the children that follow. An
// invalid model returns at once, so nothing below it hears of the change either.
void CModel::ApplyAlpha(uint32_t alpha, bool target) {
    if (!(m_flags & MODEL_FLAG_VALID))
        return;
    if (target) {
        // An unchanged target ends here, before the child loop. The current alpha has no such
        // shortcut and is passed down even when it equals the old value.
        if (alpha == m_targetAlpha)
            return;
        m_targetAlpha = alpha;
    } else if (alpha != m_alpha) {
        uint32_t old = m_alpha;
        m_alpha      = alpha;
        // The material set depends only on whether alpha is 255 or below. Going from 255 to 200
        // switches sets, while 200 to 100 stays translucent and needs no new materials.
        if (old == 255 || alpha == 255)
            ApplyMaterials();
    }
    m_flags |= MODEL_FLAG_DIRTY | MODEL_FLAG_REAPPLY_COLOURS;
    for (ModelActionPointSlot& slot : m_actionPoints) {
        if (!slot.children)
            continue;
        for (CModel* child : *slot.children)
            if (child->m_flags & MODEL_FLAG_FOLLOW_ALPHA)
                child->ApplyAlpha(alpha, target);
    }
}

void CModel::ApplyMaterials() {
    ModelMtls* set = m_iOpaqueMtls;
    // With the effect colour flag the opaque set is used at every alpha.
    if (!(m_flags & MODEL_FLAG_EFFECT_COLOUR) && m_alpha < 255)
        set = m_iTranslucentMtls;
    // The choice is recorded even when there is no graphics model yet and the function returns
    // just below.
    m_appliedMtls = set;
    if (!set || !m_grModel || !m_geom)
        return;
    for (uint32_t i = 0; i < m_geom->geosets.size(); ++i) {
        ModelGeosetHeader head;
        // The header is copied out because the chunk is raw bytes and a geoset's offset need not
        // suit the struct's alignment.
        memcpy(&head, m_geom->chunk.data() + m_geom->geosets[i], sizeof(head));
        // Material indices were checked against the materials at load.
        uint32_t mtlIndex = head.material;
        ASSERT(mtlIndex < set->mtls.size() && set->mtls[mtlIndex]);
        GrModelSetSubmodelMaterial(m_grModel, i, set->mtls[mtlIndex]);
    }
    // Submodels are numbered geosets first, then clouds, then cloths. With 5 geosets and 2 clouds,
    // the first cloth is submodel 7. Clouds are skipped here and keep the materials they have.
    const uint32_t firstCloth = static_cast<uint32_t>(m_geom->geosets.size()) + m_cloudCount;
    for (uint32_t j = 0; j < m_clothCount; ++j) {
        uint32_t mtlIndex;
        // A cloth record holds its material index 8 bytes from its start.
        memcpy(&mtlIndex, m_geom->chunk.data() + m_geom->cloths[j] + 8, sizeof(mtlIndex));
        ASSERT(mtlIndex < set->mtls.size() && set->mtls[mtlIndex]);
        GrModelSetSubmodelMaterial(m_grModel, firstCloth + j, set->mtls[mtlIndex]);
    }
}

void CModel::ApplyRenderLayer(uint32_t layer) {
    if (m_grModel)
        GrModelSetRenderLayer(m_grModel, layer);
    if (m_grEffectModel)
        GrModelSetRenderLayer(m_grEffectModel, layer);
}

CModel* ModelFromHandle(HModel model) { return Resolve(model); }

uint32_t ModelGetLiveCount() { return s_liveModels; }

void ModelLink(HModel parent, uint32_t key, HModel child, uint32_t options) {
    CModel* iModel = Resolve(parent);
    CModel* iLink  = Resolve(child);
    ASSERT(iModel);
    ASSERT(iLink);
    // The result is dropped, so a caller of this function is not told about a refused link.
    iModel->Link(key, iLink, options);
}

void ModelUnlink(HModel parent, uint32_t key, HModel child) {
    CModel* iModel = Resolve(parent);
    CModel* iLink  = Resolve(child);
    ASSERT(iModel);
    ASSERT(iLink);
    iModel->Unlink(key, iLink);
}

void ModelSetAlpha(HModel model, uint8_t alpha) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    // Sets the target only; the current alpha that selects the material set is not changed by this
    // call.
    iModel->ApplyAlpha(alpha, true);
}

void ModelSetRenderLayer(HModel model, uint32_t layer) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    iModel->ApplyRenderLayer(layer);
}

void ModelSetImpostorDistance(HModel model, float distance) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    if (!(iModel->m_skel->skeletonFlags & MODEL_SKELETON_FLAG_IMPOSTOR) || !(iModel->m_flags & MODEL_FLAG_VALID))
        return;
    // Zero asks for the distance stored in the skeleton file.
    if (distance == 0.0f)
        distance = iModel->m_skel->impostorDistance;
    // Squares the distance but keeps its sign: 20 gives 400 and -20 gives -400.
    iModel->m_impostorDistSq = distance * std::fabs(distance);
    // Only positive infinity switches the impostor off. The object itself is kept, so a later
    // finite distance can switch it on again.
    if (std::isinf(distance) && distance > 0.0f) {
        iModel->m_flags &= ~MODEL_FLAG_IMPOSTOR_IN_USE;
        iModel->m_flags |= MODEL_FLAG_DIRTY;
    } else if (iModel->m_impostor) {
        // The flag is set only when an impostor exists, so a model created without one never
        // claims to use it.
        iModel->m_flags |= MODEL_FLAG_IMPOSTOR_IN_USE;
    }
}

uint32_t ModelIsLoaded(HModel model) {
    CModel* iModel = Resolve(model);
    // A null model counts as not loaded instead of asserting.
    return iModel && (iModel->m_flags & MODEL_FLAG_VALID) ? 1 : 0;
}

uint32_t ModelIsPosed(HModel model) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    return (iModel->m_flags & MODEL_FLAG_POSED) ? 1 : 0;
}

void ModelGetFileName(HModel model, uint32_t chars, wchar_t* filename) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    ASSERT(filename);
    StrCopy(filename, iModel->m_skel->name.c_str(), chars);
}

uint32_t ModelGetFileFlags(HModel model) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    return iModel->m_geom->header.classFlags;
}

uint32_t ModelGetSkeletonClassFlags(HModel model) {
    CModel* iModel = Resolve(model);
    return iModel ? iModel->m_skel->header.classFlags : 0;
}

uint32_t ModelGetLinkKey(HModel model) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    return iModel->m_skel->header.linkKey;
}

float ModelGetLinkScale(HModel model) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    const float scale = iModel->m_skel->header.linkScale;
    if (scale == 0.0f)
        return 1.0f;
    // The file's value goes on to ModelSetScale: one that is not a scale it
    // takes (NaN among them) stands for 1.0 as 0 does.
    if (!(scale > 0.0f && scale < MODEL_SCALE_LIMIT)) {
        LOG_MSG_ONCE(2, "Model: link scale %g of '%S' is out of range; 1.0 is used", scale,
                     ModelFileIdText(iModel->m_skel->name.c_str()).c_str());
        return 1.0f;
    }
    return scale;
}

void ModelGetLinkPointKeys(HModel model, std::vector<uint32_t>* keys) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    // Keys are appended to what the list already holds, in slot order and with repeats kept.
    keys->reserve(keys->size() + iModel->m_actionPoints.size());
    for (const ModelActionPointSlot& slot : iModel->m_actionPoints)
        keys->push_back(slot.key);
}

void ModelGetLinkPoints(HModel model, uint32_t key, std::vector<std::array<float, 3>>* positions,
                        std::vector<std::array<float, 3>>* directions) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    // An invalid model adds nothing, so callers must be ready for lists that did not grow.
    if (!(iModel->m_flags & MODEL_FLAG_VALID))
        return;
    const bool posed = iModel->m_flags & MODEL_FLAG_POSED;
    for (const ModelActionPointSlot& slot : iModel->m_actionPoints) {
        if (slot.key != key)
            continue;
        // Before the first pose the slots still hold infinity and a zero direction, so the model's
        // own placement stands in. Two points with the same key then yield the same position
        // twice.
        const float* p = posed ? slot.position : iModel->m_position;
        const float* d = posed ? slot.direction : iModel->m_forward;
        positions->push_back({p[0], p[1], p[2]});
        if (directions)
            directions->push_back({d[0], d[1], d[2]});
    }
}

void ModelGetCylinder(HModel model, uint32_t index, float* radius, float* top, float* bottom) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    ASSERT(index < 3);
    // All three outputs are written, so none of the pointers may be null.
    const ModelCylinderRecord& c = iModel->m_skel->cylinders[index];
    *radius                      = c.radius;
    *top                         = c.top;
    *bottom                      = c.bottom;
}

uint32_t ModelGetBoundingSphere(HModel model, uint32_t index, float centre[3], float* radius) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    ASSERT(radius);
    if (index != 2)
        return 0;
    std::vector<std::array<float, 3>> points;
    // Going through the link points means an invalid model finds none and the answer is 0. An
    // unposed model with one such point gets its own position as the centre.
    ModelGetLinkPoints(model, BOUNDING_SPHERE_KEY, &points, nullptr);
    if (points.size() != 1)
        return 0;
    // The outputs are written only on success; after a 0 the caller's values are unchanged.
    memcpy(centre, points[0].data(), 3 * sizeof(float));
    *radius = iModel->m_skel->cylinders[2].radius;
    return 1;
}

void ModelGetKeyFiles(HModel model, uint32_t key, std::vector<const wchar_t*>* files) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    ASSERT(files);
    const ModelSkeletonData* s  = iModel->m_skel;
    // The binary search relies on the table being sorted by key. Entries with an equal key lie
    // together, so the loop below collects them until the key changes.
    auto                     at = std::lower_bound(s->keyFiles.begin(), s->keyFiles.end(), key,
                                                   [](const std::pair<uint32_t, uint32_t>& r, uint32_t k) { return r.first < k; });
    for (; at != s->keyFiles.end() && at->first == key; ++at)
        files->push_back(s->soundFiles[at->second].c_str());
}

void CModel::ApplyEffectColor() {
    if (!m_grModel || !m_geom || !(m_flags & MODEL_FLAG_VALID))
        return;
    // Packs red, green and blue under a full alpha byte. The fractions are cut off: 1.0, 0.5, 0.0
    // becomes 0xFFFF7F00. Components must lie in 0 to 1, as a larger value would spill into the
    // neighbouring channel.
    const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(m_params[0][0] * 255.0f) << 16 |
                            static_cast<uint32_t>(m_params[0][1] * 255.0f) << 8 |
                            static_cast<uint32_t>(m_params[0][2] * 255.0f);
    const uint32_t geosets = static_cast<uint32_t>(m_geom->geosets.size());
    for (uint32_t i = 0; i < geosets; ++i)
        GrModelSetSubmodelColor(m_grModel, i, &colour);
    // Uses the same submodel order as ApplyMaterials, so the two must change together.
    const uint32_t firstCloth = geosets + m_cloudCount;
    for (uint32_t j = 0; j < m_clothCount; ++j)
        GrModelSetSubmodelColor(m_grModel, firstCloth + j, &colour);
}

void ModelSetParam(HModel model, uint32_t index, const float value[4]) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    ASSERT(index < 4);
    // The value is stored even before a graphics model exists, and is then there to be read once
    // one does.
    memcpy(iModel->m_params[index], value, sizeof(iModel->m_params[index]));
    if (!iModel->m_grModel)
        return;
    if (index == 0 && (iModel->m_flags & MODEL_FLAG_EFFECT_COLOUR))
        iModel->ApplyEffectColor();
    // Index 3 is not applied at once. The flag is one of MODEL_FLAGS_EVALUATE, so it leaves the
    // recolouring to a full pass.
    if (index == 3)
        iModel->m_flags |= MODEL_FLAG_REAPPLY_COLOURS;
}

void ModelUpdateBlitTexture(HModel model, uint32_t blitTexId) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    ASSERT(blitTexId < MODEL_NUM_TEX_BLITIDS);
    HGrTexture own  = iModel->m_blitTexs[blitTexId];
    HGrTexture slot = iModel->m_geom ? iModel->m_geom->slotTexs[blitTexId] : nullptr;
    // Both textures are needed: the copy overwrites the contents of the model's texture and never
    // creates one.
    if (!own || !slot)
        return;
    const uint32_t at[2] = {0, 0};
    GrTextureCopy(own, at, slot, 0);
}

void ModelGetTexture(HModel model, uint32_t blitTexId, HGrTexture* modelTexture, HGrTexture* altTexture) {
    CModel* iModel = Resolve(model);
    ASSERT(iModel);
    ASSERT(blitTexId < MODEL_NUM_TEX_BLITIDS);
    // Null is kept as null, so an empty slot reads as no texture. Either output pointer may be
    // null when the caller does not want that texture, and no handle is made for it.
    auto dup = [](HGrTexture t) { return t ? reinterpret_cast<HGrTexture>(HandleDuplicate(t)) : nullptr; };
    if (modelTexture)
        *modelTexture = dup(iModel->m_blitTexs[blitTexId]);
    if (altTexture)
        *altTexture = dup(iModel->m_geom ? iModel->m_geom->altSlotTexs[blitTexId] : nullptr);
}
