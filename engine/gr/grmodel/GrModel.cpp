// Graphics models, their combiner, the render rows of the devices and the
// cache count.
#include "engine/gr/grmodel/GrModelInt.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t MODEL_KEY = HandleKey("grmd");
// Closes a section of the combine program. No slot number can equal it, so Update's range check
// also rejects a misplaced one.
constexpr uint32_t END = 0xFFFFFFFFu;
constexpr uint32_t NONE = 0xFFFFFFFFu;
constexpr uint32_t POST_GROUP = 16;
constexpr uint32_t OP_EFFECT_SHADER = DDI_MATERIAL_OP_EFFECT;  // sizes the second texture-transform array
constexpr uint32_t BAD_TRANSFORM_LOGS = 8;
// A translation of this size or more along any axis marks a transform as bad.
constexpr float    FAR_TRANSLATION = 1000000.0f;

// Performance counters the queue adds to.
enum : uint32_t {
    COUNTER_MODEL_MATRICES   = 1,
    COUNTER_SUBMODELS        = 10,
    COUNTER_SUBMODELS_DRAWN  = 11,
    COUNTER_TRIANGLES        = 12,
    COUNTER_VERTICES         = 13,
};

// Goes on counting after the log limit is reached, until IGrCombinerResetBadTransformCount clears
// it.
uint32_t s_badTransforms;  // program-wide

}  // namespace

namespace {

// Group layout of a submodel's geometry.
struct Layout {
    uint32_t        groupCount;
    // One count per group. The indices below are stored group after group, so counts {1, 2} mean
    // that group 0 uses index 0 and group 1 uses indices 1 and 2 of that list. Both arrays belong
    // to the geometry.
    const uint32_t* transformCounts;
    const uint32_t* transformIndices;
    uint32_t        transformCount;
};

// Reads a static geoset or a dynamic geometry into one form. SetGeometry fills one of the two
// pointers and clears the other, so testing geoset is enough.
Layout LayoutOf(const GrSubmodel& s) {
    Layout l;
    if (s.geoset) {
        l.groupCount = IGrGeosetGetGroupCount(s.geoset);
        IGrGeosetGetGroupTransforms(s.geoset, &l.transformCounts, &l.transformIndices);
        l.transformCount = IGrGeosetGetTransformCount(s.geoset);
    } else {
        l.groupCount = s.dynamic->groups.groupCount;
        IGrGeometryGetGroupTransforms(s.dynamic, &l.transformCounts, &l.transformIndices);
        l.transformCount = s.dynamic->groups.transformCount;
    }
    return l;
}

// Grows only. Existing matrices stay, and a smaller count changes nothing.
void GrowZeroed(std::vector<GrMatrix>* array, uint32_t count) {
    if (array->size() < count)
        array->resize(count, GrMatrix{});
}

// Sets the geometry of a submodel, taking its references.
void SetGeometry(CIGrModel* model, GrSubmodel* s, IGrIdObject* geometry) {
    ASSERT(geometry);
    if (geometry->m_type == DDI_ID_GEOSET) {
        // geoset and drawnGeoset each own a reference, even while they point to the same object,
        // so that ReleaseGeometry can release them separately.
        s->geoset = s->drawnGeoset = (IGrGeoset*)geometry;
        IGrGeosetAddRef(s->geoset);
        IGrGeosetAddRef(s->drawnGeoset);
        s->dynamic = nullptr;
        // Of the two ids, the one that does not apply is set to NONE, so the item names a single
        // kind of geometry.
        s->item.geometryId = NONE;
        s->item.geosetDataId = geometry->m_id;
    } else {
        s->dynamic = static_cast<IGrGeometry*>(geometry);
        s->dynamic->AddRef();
        s->geoset = s->drawnGeoset = nullptr;
        s->item.geometryId = geometry->m_id;
        s->item.geosetDataId = NONE;
    }
    s->item.modelId = model->m_id;
}

// Gives back what SetGeometry took. The pointers are cleared so that a second call releases
// nothing.
void ReleaseGeometry(GrSubmodel* s) {
    if (s->dynamic)
        s->dynamic->Release();
    if (s->geoset)
        IGrGeosetRelease(s->geoset);
    if (s->drawnGeoset)
        IGrGeosetRelease(s->drawnGeoset);
    s->dynamic = nullptr;
    s->geoset = s->drawnGeoset = nullptr;
}

// Stores a material and copies its fields; the texture-transform count.
uint32_t SetMaterialFields(GrSubmodel* s, CIGrMaterial* material) {
    ASSERT(material);
    // The new reference is taken here, while the caller still holds the submodel's old material.
    // The old one is released after this returns.
    IGrMaterialAddRef(material);
    s->material = material;
    // The render item keeps copies of these fields, so a submodel has to come through here again
    // to pick up another material's values.
    IGrMaterialGetDdi(material, &s->item.shaderId, &s->item.ddiFlags, &s->item.textureSetId,
                      &s->item.materialFlags, &s->item.sortGroup);
    uint32_t range = 0;
    IGrMaterialGetTexTransformRange(material, &range);
    return range;
}

// A model appears once for each time it was queued on the device, matching its m_renderRefCount.
// The rows hold plain pointers without a reference, which is why the destructor insists on a zero
// count.
std::vector<std::vector<CIGrModel*>> s_rows;  // render rows by device id

}  // namespace

CIGrModel::~CIGrModel() {
    // The rows still point to the model while this count is above zero, so destroying it then
    // would leave dangling pointers for IGrModelReleaseRenderRefs.
    if (m_renderRefCount) {
        LogMsg(2, "Model 0x%x closed while queued for render.\n", m_tag);
        ASSERT(!"Model closed while in render queue");
    }
    if (m_cachedCount) {
        LogMsg(2, "Model 0x%x closed while cached.\n", m_tag);
        ASSERT(!"Model closed while cached");
    }
    // Submodels do not release anything themselves. Their material and geometry references are
    // given back here by hand.
    for (size_t i = m_submodel.size(); i-- > 0;) {
        GrSubmodel& s = m_submodel[i];
        IGrMaterialRelease(s.material);
        ReleaseGeometry(&s);
    }
    if (m_frustum)
        IGrTransformStateRelease(m_frustum);
    if (m_lightZone)
        IGrLightZoneRelease(m_lightZone);
    if (m_extraLightZone)
        IGrLightZoneRelease(m_extraLightZone);
}

// ---------------------------------------------------------------------------
// Combiner

void GrCombiner::Build(const std::vector<GrSubmodel>& submodels) {
    // Lays out the matrix slots and writes the program that fills them. Slots 0 to R - 1 belong to
    // the groups of all submodels in order; slots from R on hold world transforms that found no
    // place in a group's slot. W is the largest transform count of any submodel, as the submodels
    // share one numbering.
    uint32_t W = 0;
    // Running sums with one entry more than there are submodels: group counts 2 and 3 give {0, 2,
    // 5}. Submodel i owns slots groupOffset[i] up to, but not including, groupOffset[i + 1].
    groupOffset.assign(1, 0);
    std::vector<Layout> layouts;
    for (const GrSubmodel& s : submodels) {
        layouts.push_back(LayoutOf(s));
        W = std::max(W, layouts.back().transformCount);
        groupOffset.push_back(groupOffset.back() + layouts.back().groupCount);
    }
    const uint32_t combinedTransformRange = groupOffset.back();
    const uint32_t R = combinedTransformRange;
    ASSERT(combinedTransformRange);

    // Each world transform goes to one of the groups using it with the fewest
    // transforms, the highest group winning ties.
    std::vector<uint32_t> best(W, NONE);
    worldToCombined.assign(W, NONE);
    uint32_t totalTransformCount = 0;
    for (size_t i = 0; i < layouts.size(); ++i) {
        const Layout& l = layouts[i];
        for (uint32_t local = 0, pos = 0; local < l.groupCount; pos += l.transformCounts[local], ++local) {
            const uint32_t g = groupOffset[i] + local, n = l.transformCounts[local];
            totalTransformCount += n;
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t t = l.transformIndices[pos + k];
                // Packs both criteria into one number where smaller is better. Fewer transforms
                // win first, then the higher group: n = 1, g = 3 gives 0x00FFFFFD, which beats n =
                // 1, g = 2 at 0x00FFFFFE and any key with n = 2. This needs group numbers below
                // 0x1000000.
                const uint32_t key = n * 0x1000000u - g;
                if (key < best[t]) {
                    best[t] = key;
                    worldToCombined[t] = g;
                }
            }
        }
    }
    uint32_t slot = R, directPlacements = 0;
    // Runs from the highest index down, so that the entries below t still hold their first choice
    // when the sharing test looks at them.
    for (uint32_t t = W; t-- > 0;) {
        // A key this small means n = 1: the group uses this transform alone. Setting the transform
        // then writes the group's final matrix directly, and no instruction is needed.
        if (best[t] <= 0x1000000u) {
            ++directPlacements;
        } else if (worldToCombined[t] == NONE) {
            // No group uses this transform. It still gets a slot, so that setting or reading it
            // has somewhere to go.
            worldToCombined[t] = slot++;
        } else {
            bool shared = false;
            // Transforms of a blended group may have picked the same slot. The lowest index keeps
            // it and the others move to extra slots. With one group using transforms 0 and 1, R is
            // 1, transform 1 moves to slot 1 and transform 0 stays in slot 0.
            for (uint32_t u = 0; u < t && !shared; ++u)
                shared = worldToCombined[u] == worldToCombined[t];
            if (shared)
                worldToCombined[t] = slot++;
        }
    }
    // The matrices restart at zero. A caller that wants to keep the transforms has to save them
    // before Build and restore them after.
    combined.assign(slot, GrMatrix{});
    ASSERT(combinedTransformRange >= directPlacements);
    ASSERT(totalTransformCount >= combinedTransformRange);

    // An instruction is a destination and its n sources, which sums to R + totalTransformCount
    // words. Each direct placement saves two words, and four section ends are added. One direct
    // group and one group of two give 2 + 3 - 2 + 4 = 7.
    const uint32_t instructionCount = R + totalTransformCount - 2 * directPlacements + 4;
    program.clear();
    program.reserve(instructionCount);
    // The order matters because a blend overwrites a slot that may hold a source. A transform sits
    // in its smallest group, and in the highest one on a tie. Going from four transforms down to
    // one, with groups ascending, lets the other groups read the slot before its own group
    // replaces it.
    for (uint32_t n = 4; n >= 1; --n) {
        for (size_t i = 0; i < layouts.size(); ++i) {
            const Layout& l = layouts[i];
            for (uint32_t local = 0, pos = 0; local < l.groupCount; pos += l.transformCounts[local], ++local) {
                const uint32_t transformCount = l.transformCounts[local];
                ASSERT(transformCount);
                ASSERT(transformCount <= 4);
                if (transformCount != n)
                    continue;
                const uint32_t g = groupOffset[i] + local;
                // The transform already lives in this group's slot, so a copy onto itself is left
                // out. Other groups with the same single transform still copy from it.
                if (n == 1 && worldToCombined[l.transformIndices[pos]] == g)
                    continue;
                program.push_back(g);
                for (uint32_t k = 0; k < n; ++k)
                    program.push_back(worldToCombined[l.transformIndices[pos + k]]);
            }
        }
        // Written even when the section is empty, because Update steps over one end word for each
        // of the four sizes.
        program.push_back(END);
    }
    const uint32_t instruction = (uint32_t)program.size();
    ASSERT(instruction == instructionCount);

    combinedBound.assign(R, GrBound{});
    transformedBound.assign(R, GrSphere{});
    dynasetToBound.clear();
    for (size_t i = 0; i < submodels.size(); ++i) {
        const GrSubmodel& s = submodels[i];
        const uint32_t    first = groupOffset[i], count = groupOffset[i + 1] - first;
        // A submodel without groups has no entry to point at: first could equal R, one past the
        // end of the arrays.
        if (!count)
            continue;
        if (s.geoset) {
            IGrGeosetGetGroupBounds(s.geoset, &combinedBound[first]);
            transformedBound[first] = GrSphere{combinedBound[first].centre, combinedBound[first].radius};
        } else {
            IGrGeometryGetGroupBounds(s.dynamic, &combinedBound[first]);
            // A dynamic geometry can change its bound between frames, so Update reads it again
            // through this pair. The pointer is borrowed from the submodel's reference.
            dynasetToBound.emplace_back(s.dynamic, first);
        }
    }
    // The program has not run yet, so the group matrices are not valid until the next Update.
    dirty = 1;
}

static void GrCombinerLogProgram(const std::vector<uint32_t>& program, uint32_t at, uint32_t tag) {
    const uint32_t count = (uint32_t)program.size();
    LogMsg(2, "GrCombiner: Invalid combine instruction at %u of %u for model 0x%x", at, count, tag);
    std::string line;
    char        word[16];
    uint32_t    from = 0, to = count;
    // Short programs are printed whole. Longer ones are printed from the bad instruction on, up to
    // 8 words: with 20 words and a fault at 15, words 15 to 19 appear.
    if (count < 8) {
        line = "GrCombiner: All instructions: ";
    } else {
        line = "GrCombiner: Instructions: ";
        from = at;
        to = std::min(count, at + 8);
    }
    for (uint32_t i = from; i < to; ++i) {
        snprintf(word, sizeof word, "%08x ", program[i]);
        line += word;
    }
    LogMsg(2, "%s", line.c_str());
}

void GrCombiner::Update(std::vector<GrSubmodel>& submodels, uint32_t tag) {
    // Without a changed matrix or a dynamic geometry there is nothing to recompute, so callers
    // have to check before calling.
    ASSERT(dirty || dynasetToBound.size());
    // Runs the program only after a transform changed. The bounds below are recomputed on every
    // call, since dynamic geometry may have changed them without touching a matrix.
    if (dirty) {
        dirty = 0;
        const uint32_t slots = (uint32_t)combined.size(), length = (uint32_t)program.size();
        // Indexed by the number of transforms. Every source has the same weight, 1/n.
        static const float FACTOR[5] = {0, 1, 0.5f, 0.33333334f, 0.25f};
        uint32_t           pos = 0;
        for (uint32_t n = 4; n >= 1; --n) {
            while (pos < length && program[pos] != END) {
                const uint32_t at = pos;
                // The last operand must lie inside the program and every word must name an
                // existing slot. Checking this before any matrix is touched keeps a damaged
                // program from reading or writing outside the array.
                bool           valid = pos + n < length;
                for (uint32_t k = 0; valid && k <= n; ++k)
                    valid = program[pos + k] < slots;
                if (!valid) {
                    GrCombinerLogProgram(program, at, tag);
                    // Build writes a new program, zeroes the matrices and sets dirty again, so the
                    // next update runs the new program. This one stops before the bounds.
                    Build(submodels);
                    return;
                }
                GrMatrix& dest = combined[program[pos]];
                if (n == 1) {
                    dest = combined[program[pos + 1]];
                } else {
                    // The sum is built in a local matrix because the destination slot may also be
                    // one of its sources.
                    GrMatrix sum = combined[program[pos + 1]];
                    for (uint32_t k = 2; k <= n; ++k) {
                        const GrMatrix& src = combined[program[pos + k]];
                        for (int r = 0; r < 3; ++r)
                            for (int c = 0; c < 4; ++c)
                                sum.m[r][c] += src.m[r][c];
                        // A blend counts as rotated or scaled when any source is, so the bounds
                        // below take the general path for it.
                        sum.flags |= src.flags;
                    }
                    for (int r = 0; r < 3; ++r)
                        for (int c = 0; c < 4; ++c)
                            sum.m[r][c] *= FACTOR[n];
                    // From here on the slot holds the blend, in place of any world transform that
                    // was stored in it.
                    dest = sum;
                }
                pos += n + 1;
            }
            ++pos;  // the section's end
        }
    }
    // Only the entry of the first group is refreshed from a dynamic geometry.
    for (const auto& pair : dynasetToBound)
        combinedBound[pair.second] = pair.first->bound;
    ASSERT(transformedBound.size());
    ASSERT(transformedBound.size() == combinedBound.size());
    for (size_t g = combinedBound.size(); g-- > 0;) {
        const GrMatrix& m = combined[g];
        const GrBound&  b = combinedBound[g];
        GrSphere&       out = transformedBound[g];
        // With neither rotation nor scale, adding the translation gives the same sphere without a
        // full matrix product.
        if (!(m.flags & (GR_MATRIX_ROTATION | GR_MATRIX_SCALE))) {
            out.centre = GrVec3{b.centre.x + m.m[0][3], b.centre.y + m.m[1][3], b.centre.z + m.m[2][3]};
            out.radius = b.radius;
        } else {
            out.centre = GrMatrixTransformPoint(&m, b.centre);
            // The largest scale keeps the sphere big enough in every direction: radius 2 under
            // scales of 1, 1 and 3 becomes 6.
            out.radius = b.radius * GrMatrixGetMaxScale(&m);
        }
    }
    for (size_t i = 0; i < submodels.size(); ++i) {
        const uint32_t a = groupOffset[i], b = groupOffset[i + 1];
        GrBound        bound{};
        if (b == a)
            continue;
        const GrMatrix& m = combined[a];
        // A single group that is only translated keeps its whole bound, moved along. In the other
        // cases the bound is rebuilt from the transformed spheres of the submodel's groups.
        if (b - a == 1 && !(m.flags & (GR_MATRIX_ROTATION | GR_MATRIX_SCALE))) {
            bound = combinedBound[a];
            bound.centre = GrVec3{bound.centre.x + m.m[0][3], bound.centre.y + m.m[1][3], bound.centre.z + m.m[2][3]};
        } else {
            GrBoundFromSpheres(&bound, b - a, &transformedBound[a]);
        }
        // The item's sphere field stores a complete GrBound, not just a centre and radius.
        // IGrModelQueueRender copies it back out in the same way.
        memcpy(submodels[i].item.sphere, &bound, sizeof bound);
    }
}

void GrCombiner::SetTransform(uint32_t index, uint32_t tag) {
    // Takes a copy of the current world matrix, so the caller must have loaded it beforehand.
    // Shear is refused.
    GrMatrix m = *IGrTransformGetMatrix(GR_TRANSFORM_WORLD);
    ASSERT(!(m.flags & GR_MATRIX_SHEAR));
    float lengths[3];
    bool  bad = false;
    for (int r = 0; r < 3; ++r) {
        const float x = m.m[r][0] * m.m[r][0], y = m.m[r][1] * m.m[r][1], z = m.m[r][2] * m.m[r][2];
        // These are squared row lengths. Elements beyond about 1.8e19 overflow to infinity when
        // squared, and the test below catches that.
        lengths[r] = x + y + z;
        bad = bad || std::isinf(lengths[r]) || std::fabs(m.m[r][3]) >= FAR_TRANSLATION;
    }
    if (bad) {
        // The counter is shared by all models, so the first eight bad transforms are logged in
        // total, not per model.
        if (s_badTransforms++ < BAD_TRANSFORM_LOGS) {
            LogMsg(2, "Bad transform (index %d) set on model 0x%x. (%f, %f, %f)", (int)index, tag, lengths[0],
                   lengths[1], lengths[2]);
            for (int r = 0; r < 3; ++r)
                LogMsg(2, "(%f, %f, %f, %f)", m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]);
        }
        // A bad matrix is replaced by the identity, so the model keeps a finite position and
        // finite bounds.
        GrMatrixSetIdentity(&m);
    }
    ASSERT(index < worldToCombined.size());
    // index is a world transform, not a matrix slot. Writing the slot alone would leave blended
    // groups and bounds stale, hence the dirty mark.
    combined[worldToCombined[index]] = m;
    dirty = 1;
}

// Saves by world-transform index, because Build may assign the same transform to a different slot.
void GrCombiner::SaveTransforms(std::vector<GrMatrix>* out) const {
    out->resize(worldToCombined.size());
    for (size_t t = 0; t < worldToCombined.size(); ++t)
        (*out)[t] = combined[worldToCombined[t]];
}

void GrCombiner::RestoreTransforms(const std::vector<GrMatrix>& saved) {
    // The new geometry may use more or fewer transforms than were saved. Surplus saved ones are
    // dropped, and additional transforms keep the zero matrix from Build until they are set.
    const size_t count = std::min(saved.size(), worldToCombined.size());
    for (size_t t = 0; t < count; ++t)
        combined[worldToCombined[t]] = saved[t];
    dirty = 1;
}

// The pointer leads into the combiner's own array, and a later Build invalidates it. The count is
// the submodel's number of groups, whose matrices lie side by side.
const GrMatrix* GrCombiner::GetSubmodelRange(uint32_t submodel, uint32_t* count) const {
    const uint32_t offset = groupOffset[submodel];
    *count = groupOffset[submodel + 1] - offset;
    ASSERT(offset + *count <= combinedBound.size());
    return combined.data() + offset;
}

void IGrCombinerResetBadTransformCount() { s_badTransforms = 0; }

// ---------------------------------------------------------------------------
// Creation

static void GrModelSizeTextureTransforms(CIGrModel* model, uint32_t n, uint32_t n2) {
    GrowZeroed(&model->m_textureTransform, n);
    GrowZeroed(&model->m_textureTransform2, n2);
}

CIGrModel* IGrModelCreate(uint32_t count, IGrIdObject* const* geometry, CIGrMaterial* const* materials,
                          const uint32_t* visible, const uint32_t* colors) {
    CIGrModel* model = new CIGrModel;
    model->m_submodel.resize(count);
    // n is the largest texture-transform count over all submodels, and n2 the same over those
    // whose material has the effect flag.
    uint32_t n = 0, n2 = 0;
    for (uint32_t i = 0; i < count; ++i) {
        GrSubmodel& s = model->m_submodel[i];
        SetGeometry(model, &s, geometry[i]);
        s.item.submodel = i;
        const uint32_t range = SetMaterialFields(&s, materials[i]);
        n = std::max(n, range);
        if (s.item.ddiFlags & OP_EFFECT_SHADER)
            n2 = std::max(n2, range);
        // Without the optional arrays, submodels start visible and opaque white.
        s.visible = visible ? visible[i] : 1;
        s.item.color = colors ? colors[i] : 0xFFFFFFFFu;
        s.item.stateId = NONE;
    }
    // Slots added here start zeroed: nothing sets them before the material's
    // texture transforms are given.
    GrModelSizeTextureTransforms(model, n, n2);
    // Has to follow the loop, since the slot layout depends on the geometry of all submodels.
    model->m_combiner.Build(model->m_submodel);
    model->AddRef();
    return model;
}

// Consumes the caller's reference: once the handle exists, the creation reference is released and
// the handle keeps the model.
static HGrModel GrModelMakeHandle(CIGrModel* model) {
    ASSERT(PropIsInteractive());
    HGrModel handle = (HGrModel)HandleCreate(model, "HGrModel", MODEL_KEY, nullptr, nullptr);
    model->Release();
    return handle;
}

HGrModel GrModelCreate(uint32_t count, const HGrGeoset* geosets, const HGrMaterial* materials,
                       const uint32_t* visible, const uint32_t* colors) {
    ASSERT(geosets && "geoset");
    ASSERT(materials && "material");
    std::vector<IGrIdObject*>  geometry(count);
    std::vector<CIGrMaterial*> mats(count);
    for (uint32_t i = 0; i < count; ++i) {
        geometry[i] = IGrGeometryFromHandle(geosets[i]);
        mats[i] = IGrMaterialFromHandle(materials[i]);
        // Every geometry and material handle must resolve. The arrays are read up to count, so
        // they must be at least that long.
        const bool result = geometry[i] && mats[i];
        ASSERT(result);
    }
    return GrModelMakeHandle(IGrModelCreate(count, geometry.data(), mats.data(), visible, colors));
}

CIGrModel* IGrModelFromHandle(HGrModel model) {
    return static_cast<CIGrModel*>(IGrIdObjectFromHandle(model, MODEL_KEY, DDI_ID_MODEL));
}

void IGrModelRelease(CIGrModel* model) { model->Release(); }

HGrModel GrModelCreateInstances(uint32_t count, const HGrGeoset* geosets, HGrMaterial material,
                                const float (*xWorld)[4], const float (*yWorld)[4], const float (*zWorld)[4],
                                const float (*xTexture)[3], const float (*yTexture)[3], uint32_t fill) {
    ASSERT(geosets && "geoset");
    ASSERT(xWorld && "xWorldTransform");
    ASSERT(yWorld && "yWorldTransform");
    ASSERT(zWorld && "zWorldTransform");
    ASSERT(xTexture && "xTextureTransform");
    ASSERT(yTexture && "yTextureTransform");
    // Bakes all instances into a single geoset with one submodel and one material. World and
    // texture matrices are applied to the vertices here, so an instance cannot be moved separately
    // afterwards.
    CIGrMaterial* mat = IGrMaterialFromHandle(material);
    ASSERT(mat);
    std::vector<IGrGeoset*> sets(count);
    for (uint32_t i = 0; i < count; ++i) {
        IGrIdObject* g = IGrGeometryFromHandle(geosets[i]);
        ASSERT(g && g->m_type == DDI_ID_GEOSET);
        sets[i] = (IGrGeoset*)g;
        // An instance is written with one world matrix, so geosets with several transform groups
        // are not accepted.
        ASSERT(IGrGeosetGetGroupCount(sets[i]) <= 1);
    }
    uint32_t texCount = 0;
    IGrMaterialGetTexArrayRange(mat, &texCount);
    // fill holds four bits for each texture coordinate set, the lowest bits for set 0. Its highest
    // used digit decides how many sets are needed: 0x120 has top bit 8, and 8 / 4 + 1 = 3 sets.
    // The result is capped at 8 below.
    const uint32_t fillSets = fill ? MathHighBitPos(fill) / 4 + 1 : 0;
    texCount = std::min(std::max(texCount, fillSets), 8u);
    uint32_t fvf = 0, size = 0;
    GrFvfBuild(1, texCount, 1, &fvf, &size);

    // The indices are 16-bit: an instance whose vertices would end past
    // 65,536 cannot be reached by them and is left out.
    constexpr uint32_t MAX_VERTICES = 0x10000;
    std::vector<uint8_t> keep(count, 0);
    uint32_t             vertexCount = 0, indexCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t v = IGrGeosetGetTotalVertexCount(sets[i]);
        // The test is made per instance, so a smaller one later may still fit. After 40,000
        // vertices an instance of 30,000 is left out, while a following one of 20,000 is kept.
        // Exactly 65,536 is allowed, since the highest index is then 65,535.
        if (vertexCount + v > MAX_VERTICES) {
            LogMsg(2, "GrModelCreateInstances: instance %u of %u left out: %u vertices past 65536", i, count,
                   vertexCount + v);
            continue;
        }
        keep[i] = 1;
        vertexCount += v;
        indexCount += IGrGeosetGetIndexCount(sets[i]);
    }
    // Asks for at least one byte, so the request is not zero when no instance is kept.
    uint8_t*  vertices = (uint8_t*)MEMALLOC(std::max<size_t>((size_t)vertexCount * size, 1), 0);
    uint16_t* indices = (uint16_t*)MEMALLOC(std::max<size_t>((size_t)indexCount * 2, 1), 0);
    uint32_t  vertexOffset = 0, indexOffset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!keep[i])
            continue;
        GrMatrix world, texture;
        GrMatrixSetRows(&world, xWorld[i], yWorld[i], zWorld[i]);
        GrMatrixSet2d(&texture, xTexture[i], yTexture[i]);
        // Remembered because the output call moves vertexOffset on, and the fill below needs the
        // start of this instance.
        const uint32_t first = vertexOffset;
        IGrGeosetOutputVertices(sets[i], vertices, fvf, indices, &vertexOffset, &indexOffset, &world, &texture);
        uint8_t* instance = vertices + (size_t)first * size;
        // Stops at the highest used digit. The test k < 8 comes first because shifting a 32-bit
        // value by 32 is undefined. Codes other than 1 and 2 leave the set as it was output.
        for (uint32_t k = 0; k < 8 && (fill >> (4 * k)); ++k) {
            const uint32_t code = (fill >> (4 * k)) & 0xF;
            if (code == 1) {
                const float xy[2] = {world.m[0][3], world.m[1][3]};
                IGrGeosetFillTexCoord(sets[i], instance, fvf, size, xy, k);
            } else if (code == 2) {
                IGrGeosetZeroTexCoord(sets[i], instance, fvf, size, k);
            }
        }
    }
    // Both passes must agree: the buffers were sized by the first one and filled by the second.
    ASSERT(vertexOffset == vertexCount);
    ASSERT(indexOffset == indexCount);
    // The flags hand both buffers over to the geoset, so they are not freed here.
    IGrGeoset*   geoset = IGrGeosetCreate(vertexCount, fvf, vertices, indexCount, indices,
                                          GR_GEOSET_TAKE_INDICES | GR_GEOSET_TAKE_VERTICES);
    IGrIdObject* geometry = (IGrIdObject*)geoset;
    CIGrModel* model = IGrModelCreate(1, &geometry, &mat, nullptr, nullptr);
    IGrGeosetRelease(geoset);
    return GrModelMakeHandle(model);
}

HGrModel GrModelClone(HGrModel handle) {
    CIGrModel* src = IGrModelFromHandle(handle);
    CIGrModel* model = new CIGrModel;
    // Copies the current matrices along with the layout, so the clone starts in the same pose. The
    // tag and render layer are not copied.
    model->m_combiner = src->m_combiner;
    model->m_textureTransform = src->m_textureTransform;
    model->m_textureTransform2 = src->m_textureTransform2;
    model->m_submodel = src->m_submodel;
    for (GrSubmodel& s : model->m_submodel) {
        // The submodels were copied member by member, so their items still name the source model
        // and their pointers carry no reference yet. This loop corrects both.
        s.item.modelId = model->m_id;
        s.SyncConstants();
        if (s.dynamic)
            s.dynamic->AddRef();
        if (s.geoset)
            IGrGeosetAddRef(s.geoset);
        if (s.drawnGeoset)
            IGrGeosetAddRef(s.drawnGeoset);
        IGrMaterialAddRef(s.material);
    }
    model->m_frustum = src->m_frustum;
    if (model->m_frustum)
        model->m_frustum->AddRef();
    model->m_lightZone = src->m_lightZone;
    if (model->m_lightZone)
        IGrLightZoneAddRef(model->m_lightZone);
    // Unlike the captured state and the light zone, which are shared, the extra light zone is
    // duplicated for the clone.
    if (src->m_extraLightZone)
        model->m_extraLightZone = GrLightZoneClone(src->m_extraLightZone);
    // GrModelMakeHandle releases one reference, so one has to be added first.
    return GrModelMakeHandle((model->AddRef(), model));
}

// ---------------------------------------------------------------------------
// Submodel setters

static void GrModelReplaceGeometry(CIGrModel* model, uint32_t count, const void* const* handles, uint32_t first) {
    // Queued items belong to the submodels, so geometry must not change before the render
    // references are released.
    ASSERT(model->m_renderRefCount == 0);
    for (uint32_t i = 0; i < count; ++i) {
        IGrIdObject* geometryPtr = IGrGeometryFromHandle(handles[i]);
        ASSERT(geometryPtr);
        GrSubmodel& s = model->Submodel(first + i);
        ReleaseGeometry(&s);
        SetGeometry(model, &s, geometryPtr);
    }
    // Build discards the matrices, so they are carried across it. This lets a caller swap geometry
    // without setting the pose again.
    std::vector<GrMatrix> saved;
    model->m_combiner.SaveTransforms(&saved);
    model->m_combiner.Build(model->m_submodel);
    model->m_combiner.RestoreTransforms(saved);
    IGrIdRelease(DDI_ID_MODEL, model->m_id);
}

void GrModelSetSubmodelGeometry(HGrModel handle, uint32_t submodel, const void* geometry) {
    const void* handles[1] = {geometry};
    GrModelReplaceGeometry(IGrModelFromHandle(handle), 1, handles, submodel);
}

void GrModelSetGeosets(HGrModel handle, uint32_t count, const HGrGeoset* geosets) {
    CIGrModel* model = IGrModelFromHandle(handle);
    ASSERT(count);
    ASSERT(geosets && "geoset");
    // Replaces the first count submodels. Any after them keep their geometry.
    ASSERT(count <= model->m_submodel.size());
    std::vector<const void*> handles(geosets, geosets + count);
    GrModelReplaceGeometry(model, count, handles.data(), 0);
}

static void GrModelSetMaterialOf(CIGrModel* model, uint32_t submodel, CIGrMaterial* materialPtr) {
    ASSERT(materialPtr);
    ASSERT(model->m_renderRefCount == 0);
    GrSubmodel&   s = model->Submodel(submodel);
    CIGrMaterial* old = s.material;
    const uint32_t t = SetMaterialFields(&s, materialPtr);
    // Released after the new material has its reference, so setting the same material again cannot
    // destroy it in between.
    IGrMaterialRelease(old);
    // Slots added here start zeroed, as those of the setters.
    GrModelSizeTextureTransforms(model, t, t);
    IGrIdRelease(DDI_ID_MODEL, model->m_id);
}

void GrModelSetSubmodelMaterial(HGrModel handle, uint32_t submodel, HGrMaterial material) {
    GrModelSetMaterialOf(IGrModelFromHandle(handle), submodel, IGrMaterialFromHandle(material));
}

void GrModelSetMaterial(HGrModel handle, HGrMaterial material) {
    CIGrModel*    model = IGrModelFromHandle(handle);
    CIGrMaterial* materialPtr = IGrMaterialFromHandle(material);
    for (uint32_t i = (uint32_t)model->m_submodel.size(); i-- > 0;)
        GrModelSetMaterialOf(model, i, materialPtr);
}

void GrModelSetColor(HGrModel handle, const uint32_t* color) {
    for (GrSubmodel& s : IGrModelFromHandle(handle)->m_submodel)
        s.item.color = *color;
}

void GrModelSetSubmodelColor(HGrModel handle, uint32_t submodel, const uint32_t* color) {
    IGrModelFromHandle(handle)->Submodel(submodel).item.color = *color;
}

void GrModelSetAlpha(HGrModel handle, uint8_t alpha) {
    // Replaces the top byte and keeps the colour: 0xFF336699 with alpha 0x80 becomes 0x80336699.
    for (GrSubmodel& s : IGrModelFromHandle(handle)->m_submodel)
        s.item.color = (s.item.color & 0x00FFFFFFu) | ((uint32_t)alpha << 24);
}

void GrModelSetVisible(HGrModel handle, uint32_t visible) {
    for (GrSubmodel& s : IGrModelFromHandle(handle)->m_submodel)
        s.visible = visible;
}

void GrModelSetSubmodelVisible(HGrModel handle, uint32_t submodel, uint32_t visible) {
    IGrModelFromHandle(handle)->Submodel(submodel).visible = visible;
}

void GrModelSetSubmodelConstant(HGrModel handle, uint32_t submodel, uint32_t constantId, const float value[4]) {
    GrSubmodel& s = IGrModelFromHandle(handle)->Submodel(submodel);
    // The entries stay sorted by id without duplicates, so an existing constant is found by binary
    // search and overwritten in place.
    auto        at = std::lower_bound(s.constants.begin(), s.constants.end(), constantId,
                                      [](const DdiMatConstEntry& e, uint32_t id) { return e.id < id; });
    if (at == s.constants.end() || at->id != constantId) {
        // Kept as an index because reserve may move the storage and invalidate the iterator.
        const size_t index = at - s.constants.begin();
        if (s.constants.size() == s.constants.capacity())
            s.constants.reserve(s.constants.size() + 12);  // grows by 12 entries
        at = s.constants.insert(s.constants.begin() + index, DdiMatConstEntry{constantId, {}});
    }
    memcpy(at->value, value, sizeof at->value);
    // Needed after each change: the insert may have moved the entries or changed their number.
    s.SyncConstants();
}

// ---------------------------------------------------------------------------
// Model setters

void GrModelSetTag(HGrModel handle, uint32_t tag) { IGrModelFromHandle(handle)->m_tag = tag; }

void IGrModelSetRenderLayer(CIGrModel* model, uint32_t layer) {
    // The layer later serves as a bit number for the category mask and as an index into the
    // triangle totals, so it must stay in range.
    ASSERT(layer < GR_RENDER_LAYERS);
    model->m_layer = layer;
}

void GrModelSetRenderLayer(HGrModel handle, uint32_t layer) { IGrModelSetRenderLayer(IGrModelFromHandle(handle), layer); }

static void GrModelCapture(CIGrModel* model, CIGrTransformState* state) {
    ASSERT(model->m_renderRefCount == 0);
    // The new state is referenced before the old one is released, so capturing the same state
    // twice is harmless. A model needs a captured state before it can be culled.
    state->AddRef();
    if (model->m_frustum)
        IGrTransformStateRelease(model->m_frustum);
    model->m_frustum = state;
}

void GrModelCaptureTransforms(HGrModel handle) { GrModelCapture(IGrModelFromHandle(handle), IGrTransformStateGetCurrent()); }

void GrModelArrayCaptureTransforms(uint32_t count, const HGrModel* models) {
    // Fetched once, so all the models share the same captured state.
    CIGrTransformState* state = IGrTransformStateGetCurrent();
    for (uint32_t i = 0; i < count; ++i)
        GrModelCapture(IGrModelFromHandle(models[i]), state);
}

static void GrModelSetZone(CIGrModel* model, CGrLightZone* zone) {
    ASSERT(model->m_renderRefCount == 0);
    // A null zone clears the setting, and the model is then drawn with the zone current at queue
    // time.
    if (zone)
        IGrLightZoneAddRef(zone);
    if (model->m_lightZone)
        IGrLightZoneRelease(model->m_lightZone);
    model->m_lightZone = zone;
}

void GrModelArraySetLightZone(uint32_t count, const HGrModel* models, HGrLightZone zone) {
    CGrLightZone* zonePtr = zone ? IGrLightZoneFromHandle(zone) : nullptr;
    // A null handle is allowed and clears the zone, but any other handle must resolve.
    ASSERT(!zone || zonePtr);
    for (uint32_t i = 0; i < count; ++i)
        GrModelSetZone(IGrModelFromHandle(models[i]), zonePtr);
}

void GrModelArraySetDefaultLightZone(uint32_t count, const HGrModel* models) {
    for (uint32_t i = 0; i < count; ++i)
        GrModelSetZone(IGrModelFromHandle(models[i]), IGrLightZoneGetDefault());
}

void GrModelSetTransform(HGrModel handle, uint32_t index) {
    CIGrModel* model = IGrModelFromHandle(handle);
    model->m_combiner.SetTransform(index, model->m_tag);
}

const GrMatrix* IGrModelGetTransform(CIGrModel* model, uint32_t index) {
    ASSERT(index < model->m_combiner.worldToCombined.size());
    // Points into the combiner's array, so the matrix must be used before the model's geometry is
    // replaced.
    return &model->m_combiner.combined[model->m_combiner.worldToCombined[index]];
}

void GrModelLoadTransform(HGrModel handle, uint32_t index) {
    GrTransformLoadMatrix(GR_TRANSFORM_WORLD, IGrModelGetTransform(IGrModelFromHandle(handle), index));
}

void IGrModelResetTransform(CIGrModel* model, uint32_t index) {
    ASSERT(index < model->m_combiner.worldToCombined.size());
    GrMatrixSetIdentity(&model->m_combiner.combined[model->m_combiner.worldToCombined[index]]);
    model->m_combiner.dirty = 1;
}

void GrModelSetTextureTransform(HGrModel handle, uint32_t index) {
    CIGrModel* model = IGrModelFromHandle(handle);
    // Grows the array to reach index. Slots skipped on the way are zero matrices until they are
    // set.
    GrowZeroed(&model->m_textureTransform, index + 1);
    model->m_textureTransform[index] = *IGrTransformGetMatrix(GR_TRANSFORM_TEXTURE);
}

void GrModelSetTextureTransform2(HGrModel handle, uint32_t index) {
    CIGrModel* model = IGrModelFromHandle(handle);
    GrowZeroed(&model->m_textureTransform2, index + 1);
    model->m_textureTransform2[index] = *IGrTransformGetMatrix(GR_TRANSFORM_PERTURB);
}

// ---------------------------------------------------------------------------
// Queries

uint32_t IGrModelGetTag(CIGrModel* model) { return model->m_tag; }

IGrIdObject* IGrModelGetSubmodelGeometry(CIGrModel* model, uint32_t submodel) {
    GrSubmodel& s = model->Submodel(submodel);
    return s.dynamic ? (IGrIdObject*)s.dynamic : (IGrIdObject*)s.geoset;
}

const GrMatrix* IGrModelGetSubmodelMatrix(IGrIdObject* object, uint32_t submodel, uint32_t* count) {
    CIGrModel* model = static_cast<CIGrModel*>(object);
    ASSERT(submodel < model->m_submodel.size());
    // Matrices change only when dirty is set, so a new bound in a dynamic geometry does not cause
    // an update here.
    if (model->m_combiner.dirty)
        model->m_combiner.Update(model->m_submodel, model->m_tag);
    return model->m_combiner.GetSubmodelRange(submodel, count);
}

const GrMatrix* IGrModelGetPerturbMatrices(IGrIdObject* object, uint32_t* count) {
    return IGrModelGetTextureTransforms2(static_cast<CIGrModel*>(object), count);
}

const GrMatrix* IGrModelGetTextureMatrices(IGrIdObject* object, uint32_t* count) {
    return IGrModelGetTextureTransforms(static_cast<CIGrModel*>(object), count);
}

const GrSphere* IGrModelGetTransformedBounds(CIGrModel* model, uint32_t* count) {
    // Transforms may have been set since the last update, so the spheres are brought up to date
    // before they are handed out.
    model->UpdateIfNeeded();
    *count = (uint32_t)model->m_combiner.transformedBound.size();
    return model->m_combiner.transformedBound.data();
}

const GrMatrix* IGrModelGetTextureTransforms(CIGrModel* model, uint32_t* count) {
    *count = (uint32_t)model->m_textureTransform.size();
    return model->m_textureTransform.data();
}

const GrMatrix* IGrModelGetTextureTransforms2(CIGrModel* model, uint32_t* count) {
    *count = (uint32_t)model->m_textureTransform2.size();
    return model->m_textureTransform2.data();
}

const GrRenderItem* IGrModelGetSubmodelItem(CIGrModel* model, uint32_t submodel) {
    // Returns the live item, not a copy, so later setters and queueing show through the pointer.
    return &model->Submodel(submodel).item;
}

uint32_t IGrModelGetSubmodelVisible(CIGrModel* model, uint32_t submodel) { return model->Submodel(submodel).visible; }
uint32_t IGrModelGetSubmodelCount(CIGrModel* model) { return static_cast<uint32_t>(model->m_submodel.size()); }
uint32_t IGrModelGetWorldTransformCount(CIGrModel* model) { return (uint32_t)model->m_combiner.worldToCombined.size(); }
const std::vector<uint32_t>& IGrModelGetProgram(CIGrModel* model) { return model->m_combiner.program; }
const std::vector<uint32_t>& IGrModelGetWorldToCombined(CIGrModel* model) {
    return model->m_combiner.worldToCombined;
}
uint32_t IGrModelGetRenderRefCount(CIGrModel* model) { return model->m_renderRefCount; }
uint32_t IGrModelGetCachedCount(CIGrModel* model) { return model->m_cachedCount; }

void GrModelsGetBoundingCylinder(uint32_t count, const HGrModel* models, const float centreXY[2], float* outRadius,
                                 float outZRange[2]) {
    *outRadius = 0;
    // The range starts inverted, so the first sphere sets both ends. If no sphere counts, it stays
    // inverted and the radius stays 0.
    outZRange[0] = INFINITY;
    outZRange[1] = -INFINITY;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t        n = 0;
        const GrSphere* spheres = IGrModelGetTransformedBounds(IGrModelFromHandle(models[i]), &n);
        for (uint32_t k = 0; k < n; ++k) {
            const GrSphere& s = spheres[k];
            // Spheres of zero radius count as empty and must not pull the cylinder toward their
            // centre.
            if (s.radius == 0)
                continue;
            const float dx = s.centre.x - centreXY[0], dy = s.centre.y - centreXY[1];
            float       d = dx * dx + dy * dy;
            // Takes the root in place. A sphere of radius 2 at offset (3, 4) has distance 5 and
            // needs a cylinder radius of 7.
            MathSqrt(&d);
            *outRadius = std::max(*outRadius, d + s.radius);
            outZRange[0] = std::min(outZRange[0], s.centre.z - s.radius);
            outZRange[1] = std::max(outZRange[1], s.centre.z + s.radius);
        }
    }
}

// ---------------------------------------------------------------------------
// Render rows and caches

void IGrModelQueueRender(uint32_t deviceId, IGrIdObject* object, float* categoryTriangles, uint32_t categoryMask,
                         uint32_t flags, GrSortGroup* groups) {
    CIGrModel* model = static_cast<CIGrModel*>(object);
    // The reference and the row entry are taken before any early exit, so
    // IGrModelReleaseRenderRefs balances them for models that draw nothing too.
    ++model->m_renderRefCount;
    if (s_rows.size() <= deviceId)
        s_rows.resize(deviceId + 1);
    s_rows[deviceId].push_back(model);
    if (!(categoryMask & (1u << (model->m_layer & 31))))
        return;
    // Must come before culling, which reads the sphere that the combiner writes into each item.
    model->UpdateIfNeeded();
    ASSERT(model->m_frustum);
    uint32_t       stateId = 0, occluderPlanes = 0;
    const GrPlane* planes = nullptr;
    const GrPlane* occluders = nullptr;
    float          depthRange = 0;
    IGrTransformStateGetCullInfo(model->m_frustum, &stateId, &planes, &depthRange, &occluderPlanes, &occluders);
    // Detail 3 is used when there is no device or it has no shader quality set. Higher settings
    // are capped at 3.
    uint32_t detail = 3;
    if (CIGrDevice* device = IGrDeviceFromId(deviceId)) {
        if (device->m_metricMasks[device->m_mode] & (1u << GR_METRIC_SHADER_QUALITY))
            detail = std::min(device->m_metrics[device->m_mode][GR_METRIC_SHADER_QUALITY], 3u);
    }
    void* zone = model->m_lightZone ? model->m_lightZone : IGrLightZoneGetCurrent();
    const bool post = (flags & GR_RENDER_POST_PROCESSING) != 0;
    uint32_t   queued = 0;
    for (GrSubmodel& s : model->m_submodel) {
        GrRenderItem& item = s.item;
        // A submodel whose material is not ready is left out of this pass and tested again the
        // next time the model is queued.
        if (!s.visible || !IGrMaterialIsReady(s.material))
            continue;
        GrBound bound;
        memcpy(&bound, item.sphere, sizeof bound);
        float depth = 0;
        // Occluder planes come in fives, so the division turns planes into occluders: 10 planes
        // make 2.
        if (!GrBoundCullFrustum(&bound, planes, depthRange, occluderPlanes / 5, occluders, &depth))
            continue;
        item.depth = (depth > 0) ? depth : 0;  // negative and NaN become 0
        // Post-processing submodels are queued only when the post flag is given, and the rest only
        // without it.
        if ((item.sortGroup == POST_GROUP) != post)
            continue;
        uint32_t triangles, vertexCount;
        if (s.geoset) {
            triangles = IGrGeosetGetIndexCount(s.geoset) / 3;
            vertexCount = IGrGeosetGetVertexCount(s.geoset);
        } else {
            const uint32_t indices = s.dynamic->GetIndexCount();
            vertexCount = s.dynamic->GetVertexCount();
            // Geometry without indices uses three vertices for each triangle.
            triangles = indices ? indices / 3 : vertexCount / 3;
        }
        if (!triangles)
            continue;
        ASSERT(vertexCount);
        item.stateId = stateId;
        item.lightZone = zone;
        item.extraLightZone = model->m_extraLightZone;
        ASSERT(item.sortGroup < GR_SORTS);
        // The group is given the address of the item inside the model. This is why the setters
        // that replace geometry, material, state or zone refuse to run while the model is queued.
        groups[item.sortGroup].Add(&item);
        IGrMaterialTouchTextures(s.material, deviceId, detail, item.depth);
        categoryTriangles[model->m_layer] += (float)triangles;
        IGrPerfAdd(COUNTER_TRIANGLES, triangles);
        IGrPerfAdd(COUNTER_VERTICES, vertexCount);
        ++queued;
    }
    // Counts all submodels of the model, culled or not. Models skipped by the layer mask returned
    // earlier and are not counted.
    IGrPerfAdd(COUNTER_SUBMODELS, (uint32_t)model->m_submodel.size());
    IGrPerfAdd(COUNTER_SUBMODELS_DRAWN, queued);
    IGrPerfAdd(COUNTER_MODEL_MATRICES,
               (uint32_t)(model->m_combiner.worldToCombined.size() + model->m_textureTransform.size()));
}

void IGrModelReleaseRenderRefs(uint32_t deviceId) {
    if (deviceId >= s_rows.size())
        return;
    // Undoes one count per entry, so a model queued twice is decremented twice. Rows of other
    // devices keep their own counts.
    for (CIGrModel* model : s_rows[deviceId]) {
        ASSERT(model->m_renderRefCount);
        --model->m_renderRefCount;
    }
    s_rows[deviceId].clear();
}

void GrModelArrayAcquireCache(uint32_t count, const HGrModel* models) {
    // Acquire and release must balance for each model, as the destructor refuses a model that is
    // still cached.
    for (uint32_t i = 0; i < count; ++i)
        ++IGrModelFromHandle(models[i])->m_cachedCount;
}

void GrModelArrayReleaseCache(uint32_t count, const HGrModel* models) {
    for (uint32_t i = 0; i < count; ++i) {
        CIGrModel* model = IGrModelFromHandle(models[i]);
        ASSERT(model->m_cachedCount);
        --model->m_cachedCount;
    }
}
