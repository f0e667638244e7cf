// Effect ids of a model: adding or removing one rebuilds the model's opaque
// material set for the new key and applies it.
#include "engine/model/ModelEffects.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelObject.h"

#include "base/os/Err.h"

namespace {

// Builds the key from m_effectIds as they stand, so callers must change the ids first.
void ReacquireOpaque(CModel* m, bool added) {
    const uint32_t slot = m->m_skel ? static_cast<uint32_t>(m->m_skel->texAnims.size()) : 0;
    ModelMtlsAcquire(m->m_geom, ModelEffectIdsKey(m->m_effectIds), m->m_blitTexs, slot, &m->m_iOpaqueMtls, &m->m_flags);
    // Reads the effect entries of the set just acquired, so it must follow ModelMtlsAcquire.
    ModelBindEffectConstants(m->m_grModel, m->m_iOpaqueMtls, static_cast<uint32_t>(m->m_submodelMaterials.size()),
                             m->m_submodelMaterials.data());
    if (added && (m->m_flags & MODEL_FLAG_EFFECT_COLOUR))
        m->ApplyEffectColor();
    if (added && (m->m_flags & MODEL_MTLS_FLAG_PROJECTION) &&
        !(m->m_geom->geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM)) {
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{0.5f, 0.5f, 0.0f});
        GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, GrVec3{0.5f, -0.5f, 1.0f});
        // A reserved identity transform shifts the projection up by one: with 3 texture animations
        // it goes to index 4, otherwise to 3.
        const uint32_t identity =
            (m->m_geom->geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM) ? 1 : 0;
        GrModelSetTextureTransform(m->m_grModel, slot + identity);
    }
    m->ApplyMaterials();
}

}  // namespace

void ModelAddEffect(HModel model, uint32_t id) {
    ASSERT(id <= 255);
    CModel* m = ModelFromHandle(model);
    // Zero, an id already held, or one below four larger ids changes nothing and skips the
    // rebuild. A full list drops its smallest: 7 into {9, 5, 3, 1} gives {9, 7, 5, 3}.
    if ((m->m_flags & MODEL_FLAG_VALID) && m->m_geom && ModelEffectIdsInsert(m->m_effectIds, id))
        ReacquireOpaque(m, true);
}

void ModelRemoveEffect(HModel model, uint32_t id) {
    ASSERT(id <= 255);
    CModel* m = ModelFromHandle(model);
    // An id not held leaves the materials alone.
    if ((m->m_flags & MODEL_FLAG_VALID) && m->m_geom && ModelEffectIdsRemove(m->m_effectIds, id))
        ReacquireOpaque(m, false);
}

// Ids stay in descending order, the largest in the low byte: {9, 5, 0, 0} gives 0x509 whichever
// was added first.
uint32_t ModelGetEffectKey(HModel model) { return ModelEffectIdsKey(ModelFromHandle(model)->m_effectIds); }
