// The model operations that change or query a model's materials.
#include "engine/model/ModelObject.h"
#include "base/os/win32/exe/Err.h"

namespace {

CModel* Resolve(HModel model) {
    CModel* iModel = static_cast<CModel*>(HandleGetObject(model, MODEL_HANDLE_KEY));
    ASSERT(iModel);
    return iModel;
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

uint32_t ModelAreMaterialsReady(HModel model) {
    return ModelMtlsAreReady(Resolve(model)->m_iOpaqueMtls);
}
