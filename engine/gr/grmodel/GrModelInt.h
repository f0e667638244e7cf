// The model objects behind HGrModel: submodel records (each starting with
// the render item the device reads), the combiner and the model itself.
#pragma once
#include "engine/gr/grmodel/GrModel.h"

#include <utility>
#include <vector>

// Keeps what the device reads about a model beside the engine's own data. Each submodel record
// pairs a render item with the constants and objects behind it, and the model holds those records
// together with one combiner that works on them through Update. Submodel bounds follow the
// transforms only after that update, so the ray test runs a dirty combiner before it reads
// item.sphere.
struct GrSubmodel {
    GrRenderItem                  item{};  // what the device reads
    std::vector<DdiMatConstEntry> constants;
    IGrGeometry*                  dynamic = nullptr;
    IGrGeoset*                    geoset = nullptr;
    // The ray test passes over a submodel where this is null or visible is 0.
    IGrGeoset*                    drawnGeoset = nullptr;
    CIGrMaterial*                 material = nullptr;
    uint32_t                      visible = 1;

    // The item borrows the vector's storage, so call this after each change to constants: growth
    // can move the entries and leave matConsts dangling. A copied record needs it too, since its
    // item still points into the source's vector.
    void SyncConstants() {
        item.matConsts = constants.empty() ? nullptr : constants.data();
        item.matConstAlloc = (uint32_t)constants.capacity();
        item.matConstCount = (uint32_t)constants.size();
    }
};

struct GrCombiner {
    std::vector<std::pair<IGrGeometry*, uint32_t>> dynasetToBound;  // geometry, its first group
    std::vector<GrBound>                           combinedBound;
    uint32_t                                       dirty = 0;
    std::vector<uint32_t>                          groupOffset;
    std::vector<GrMatrix>                          combined;
    std::vector<GrSphere>                          transformedBound;
    std::vector<uint32_t>                          program;
    std::vector<uint32_t>                          worldToCombined;

    void Build(const std::vector<GrSubmodel>& submodels);
    void Update(std::vector<GrSubmodel>& submodels, uint32_t tag);
    void SetTransform(uint32_t index, uint32_t tag);
    void SaveTransforms(std::vector<GrMatrix>* out) const;
    void RestoreTransforms(const std::vector<GrMatrix>& saved);
    const GrMatrix* GetSubmodelRange(uint32_t submodel, uint32_t* count) const;
};

class CIGrModel : public IGrIdObject {
public:
    CIGrModel() : IGrIdObject(DDI_ID_MODEL) {}
    ~CIGrModel() override;

    bool HasDynamic() const { return !m_combiner.dynasetToBound.empty(); }
    // Dynamic geometry forces an update on every call, even when nothing is marked dirty.
    void UpdateIfNeeded() {
        if (m_combiner.dirty || HasDynamic())
            m_combiner.Update(m_submodel, m_tag);
    }
    // The reference lasts only until m_submodel grows or shrinks.
    GrSubmodel& Submodel(uint32_t index) {
        ASSERT(index < m_submodel.size());
        return m_submodel[index];
    }

    uint32_t                m_cachedCount = 0;
    GrCombiner              m_combiner;
    uint32_t                m_tag = 0;
    CIGrTransformState*     m_frustum = nullptr;
    CGrLightZone*           m_lightZone = nullptr;
    CGrLightZone*           m_extraLightZone = nullptr;
    uint32_t                m_layer = 0;
    std::vector<GrMatrix>   m_textureTransform2;
    uint32_t                m_renderRefCount = 0;
    std::vector<GrSubmodel> m_submodel;
    std::vector<GrMatrix>   m_textureTransform;
};

