// The model operations that change or query a model's materials.
#include "engine/model/ModelObject.h"
#include "base/os/Err.h"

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
    // The model stores its own duplicate, so the caller still owns the handle it passed; a null
    // texture leaves the slot empty.
    m->m_blitTexs[blitTexId] = texture ? reinterpret_cast<HGrTexture>(HandleDuplicate(texture)) : nullptr;
    if (!m->m_geom || !(m->m_flags & MODEL_FLAG_VALID))
        return;
    // The sets must be rebuilt first, since ApplyMaterials hands out their entries.
    m->AcquireMaterialSets();
    m->ApplyMaterials();
}

uint32_t ModelAreMaterialsReady(HModel model) { return ModelMtlsAreReady(Resolve(model)->m_iOpaqueMtls); }
