// The model operations that change or query a model's materials.
#include "engine/model/ModelObject.h"
#include "engine/gr/grmodel/GrModel.h"
#include "base/os/win32/exe/Err.h"

namespace {

CModel* Resolve(HModel model) {
    CModel* iModel = static_cast<CModel*>(HandleGetObject(model, MODEL_HANDLE_KEY));
    ASSERT(iModel);
    return iModel;
}

// v x 255 truncated, kept inside 0..255.
uint32_t Channel(float v) {
    const float c = v * 255.0f;
    return c >= 255.0f ? 255u : c > 0.0f ? static_cast<uint32_t>(c) : 0u;
}

}  // namespace

void ModelSetBlitTexture(HModel model, uint32_t blitTexId, HGrTexture texture) {
    ASSERT(blitTexId < MODEL_NUM_TEX_BLITIDS);
    CModel* m = Resolve(model);
    HandleCloseSafe(m->m_blitTexs[blitTexId]);
    m->m_blitTexs[blitTexId] = texture ? reinterpret_cast<HGrTexture>(HandleDuplicate(texture)) : nullptr;
    if (!m->m_geom) return;
    ModelLoadMaterialTextures(m->m_geom, m->m_flags & 0x80, m->m_blitTexs, m->m_flags);
    // Acquiring over the old set releases it and swaps the set flags.
    const uint32_t slot = m->m_skel ? m->m_skel->header.texAnimCount : 0;
    uint32_t scratch = m->m_flags;
    ModelMtlsAcquire(m->m_geom, MODEL_MTLS_KEY_PLAIN, m->m_blitTexs, slot, &m->m_iOpaqueMtls, &m->m_flags);
    ModelMtlsAcquire(m->m_geom, MODEL_MTLS_KEY_TRANSLUCENT, m->m_blitTexs, slot, &m->m_iTranslucentMtls, &scratch);
    m->ApplyMaterials();
}

void ModelSetParam(HModel model, uint32_t index, const float value[4]) {
    ASSERT(index < 4);
    CModel* m = Resolve(model);
    for (uint32_t i = 0; i < 4; ++i) m->m_params[index][i] = value[i];
    if (!m->m_grModel) return;
    if (index == 0 && (m->m_flags & MODEL_FLAG_EFFECT_COLOUR)) ModelApplyEffectColor(m);
    if (index == 3) m->m_flags |= MODEL_FLAG_REAPPLY_COLOURS;
}

void ModelApplyEffectColor(CModel* m) {
    if (!m->m_grModel || !m->m_geom) return;
    const float* p = m->m_params[0];
    const uint32_t color = 0xFF000000u | Channel(p[0]) << 16 | Channel(p[1]) << 8 | Channel(p[2]);
    // The geoset submodels come first (cloth submodels join them once cloths are built).
    const uint32_t geosets = static_cast<uint32_t>(m->m_geom->geosets.size());
    for (uint32_t i = 0; i < geosets; ++i) GrModelSetSubmodelColor(m->m_grModel, i, &color);
}

uint32_t ModelAreMaterialsReady(HModel model) {
    return ModelMtlsAreReady(Resolve(model)->m_iOpaqueMtls);
}
