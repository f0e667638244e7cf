// Skeleton-only models and recomposition.
//
// A composite character is made from its skeleton file alone and then told
// which geometry files to wear; every change of equipment recomposes it in
// place. The model holds a private copy of the shared skeleton (and of each
// member of its lineage), not in the model data cache, which every
// composition resets to the shared state before combining rewrites it, and a
// private geometry that combining fills. The handle, the children linked at
// action points whose keys survive, and the playing override channels are
// kept across a recomposition.
#include "engine/model/mdlcombine/MdlCombine.h"
#include "engine/model/ModelObject.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"

#include <limits>

namespace {

// The loaded state of src given to dst (whose lineage must be detached).
void TakeState(ModelSkeletonData* dst, const ModelSkeletonData* src) {
    // The three lists are copied even when the parse below then fails, whereas the flags and the
    // distance are copied after a successful parse.
    dst->soundFiles       = src->soundFiles;
    dst->partialSkeletons = src->partialSkeletons;
    dst->skeletonNames    = src->skeletonNames;
    // Parsing the source's raw chunk again, instead of copying its records, gives dst sequence
    // records of its own that combining may rewrite. A source that is not loaded, or a parse that
    // returns nonzero, leaves dst unloaded.
    if (!src->loaded || ModelSkeletonParse(src->chunk.data(), static_cast<uint32_t>(src->chunk.size()), dst)) {
        ModelSkeletonUnload(dst);
        return;
    }
    dst->skeletonFlags    = src->skeletonFlags;
    dst->impostorDistance = src->impostorDistance;
}

// Makes a private copy one level deep: the parent must be a shared skeleton, not itself a copy.
// The lineage of the copy is left empty for the caller to fill.
ModelSkeletonData* CopySkeleton(ModelSkeletonData* parent) {
    ASSERT(!parent->parent && "!m_parent");
    ModelSkeletonData* copy = new ModelSkeletonData;
    copy->kind              = ModelFileData::KIND_SKELETON;
    copy->name              = parent->name;
    copy->uncached          = true;
    copy->parent            = parent;
    // The copy needs its parent for as long as it lives, because each ResetSkeleton parses the
    // parent's chunk again.
    ModelDataAcquire(parent);
    TakeState(copy, parent);
    return copy;
}

// Brings a copy and its lineage members back to the state of their shared parents. The
// ModelSkeletonData objects stay the same, so pointers to them hold, but pointers to their
// sequence records do not.
void ResetSkeleton(ModelSkeletonData* copy) {
    ASSERT(copy->parent && "m_parent");
    std::vector<ModelSkeletonData*> lineage = std::move(copy->lineage);
    // A moved-from vector is valid but not sure to be empty, and TakeState needs the lineage
    // detached.
    copy->lineage.clear();
    // A partial skeleton that failed to load has no copy: nothing combines.
    for (ModelSkeletonData* member : lineage)
        if (member)
            TakeState(member, member->parent);
    TakeState(copy, copy->parent);
    copy->lineage = std::move(lineage);
}

// The previous build's objects that the next build makes again.
void ReleaseBuild(CModel* m) {
    ModelMtlsRelease(m->m_iOpaqueMtls);
    ModelMtlsRelease(m->m_iTranslucentMtls);
    // m_appliedMtls gets no release of its own; it is reset with the two lists so that it cannot
    // go on naming a released one.
    m->m_iOpaqueMtls = m->m_iTranslucentMtls = m->m_appliedMtls = nullptr;
    m->ReleaseEffects();
    m->m_submodelMaterials.clear();
    HandleCloseSafe(m->m_grModel);
    m->m_grModel = nullptr;
    HandleCloseSafe(m->m_grEffectModel);  // built for the old model; the build makes it again
    m->m_grEffectModel = nullptr;
    m->m_flags &= ~MODEL_FLAG_EFFECT_TRANSFORM;
    m->m_grTransformCount = 0;
    for (HGrLight light : m->m_lights)
        HandleCloseSafe(light);
    m->m_lights.clear();
    for (const ModelSound& s : m->m_sounds)
        HandleCloseSafe(s.sound);
    m->m_sounds.clear();
    m->m_cloudCount = m->m_clothCount = m->m_lightningCount = m->m_streakCount = 0;
}

// True for a loaded geometry with at least one kind of content, so a file with nothing but a cloth
// counts; null gives false.
bool Drawable(const ModelGeometryData* g) {
    return g && g->loaded &&
           (!g->geosets.empty() || g->CloudCount() || !g->cloths.empty() || !g->lightnings.empty() ||
            !g->streakSystems.empty());
}

// Fills m_geom from the named files, or leaves it unloaded. Everything must fit for anything to be
// combined: one part that cannot be drawn, one lineage member that is null or has no sequences, or
// a skeleton without the composited flag makes the model empty rather than partly dressed.
void ComposeGeometry(CModel* m, uint32_t count, const wchar_t* const* names, uint32_t* partFlags) {
    ModelSkeletonData*              s = m->m_skel;
    std::vector<ModelGeometryData*> parts(count, nullptr);
    bool                            usable = !s->sequences.empty();
    for (uint32_t i = 0; i < count; ++i) {
        // Each part is opened and acquired even once usable is false, so that the release loop at
        // the end can treat them all alike.
        ModelFileOpen(names[i], &parts[i], nullptr, nullptr);
        ModelDataAcquire(parts[i]);
        usable = usable && Drawable(parts[i]);
    }
    for (const ModelSkeletonData* member : s->lineage)
        usable = usable && member && !member->sequences.empty();
    // Testing usable first keeps this message for the case where the flag is the sole obstacle.
    if (usable && !(s->skeletonFlags & MODEL_SKELETON_FLAG_COMPOSITED)) {
        LogMsg(2, "Model: '%S' is not a composited skeleton", ModelFileIdText(s->name.c_str()).c_str());
        usable = false;
    }
    // Combining writes to both the geometry and the skeleton copy, so a failure halfway has to
    // undo both.
    if (usable && !MdlCombineGeometry(m->m_geom, count, parts.data(), s, m->m_blitTexs, partFlags)) {
        ModelGeometryUnload(m->m_geom);
        ResetSkeleton(s);
    }
    for (ModelGeometryData* part : parts)
        ModelDataRelease(part, true);
}

// Makes one slot for each key of the recomposed skeleton, then moves the old slots over by key. It
// has to run after ComposeGeometry, since combining can change actionPointKeys.
void NewActionPointSlots(CModel* m) {
    std::vector<ModelActionPointSlot> old = std::move(m->m_actionPoints);
    m->m_actionPoints.assign(m->m_skel->actionPointKeys.size(), ModelActionPointSlot{});
    // A slot whose key is new starts at infinity, whereas a matched one takes over its old
    // position below.
    const float far = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < m->m_actionPoints.size(); ++i) {
        ModelActionPointSlot& slot = m->m_actionPoints[i];
        slot.position[0] = slot.position[1] = slot.position[2] = far;
        slot.key                                               = m->m_skel->actionPointKeys[i];
    }
    for (ModelActionPointSlot& was : old) {
        // The search stops at the first match, so if the new list repeats a key, the first slot
        // with it gets the children.
        auto at = std::find_if(m->m_actionPoints.begin(), m->m_actionPoints.end(),
                               [&was](const ModelActionPointSlot& s) { return s.key == was.key; });
        if (at == m->m_actionPoints.end())
            continue;
        // Saved before the slot is overwritten. If old slots 0 and 2 share a key and hold the
        // lists {A} and {B}, the second pass saves {A}, copies slot 2 with {B}, appends B to the
        // saved list, deletes the emptied-out vector and leaves {A, B}.
        std::vector<CModel*>* children = at->children;
        *at                            = was;
        at->visible                    = 1;
        // The list now belongs to the new slot; without this the loop below would release children
        // that are still linked.
        was.children                   = nullptr;
        // Two old points of one key land in one slot: both keep their children.
        if (children) {
            if (at->children)
                children->insert(children->end(), at->children->begin(), at->children->end());
            delete at->children;
            at->children = children;
        }
    }
    // Lists still held by old slots belong to keys that are gone. The flag is cleared before
    // Release because that may drop the child's last reference.
    for (size_t i = old.size(); i-- > 0;) {
        std::vector<CModel*>* children = old[i].children;
        if (!children)
            continue;
        for (CModel* child : *children) {
            child->m_flags &= ~MODEL_FLAG_LINKED;
            child->Release();
            --m->m_linkCount;
        }
        delete children;
    }
}

// seq must point into s->sequences or be null; null becomes ~0u, which SequenceAt turns back into
// null.
uint32_t SequenceIndex(const ModelSkeletonData* s, const ModelLoadedSequence* seq) {
    return seq ? static_cast<uint32_t>(seq - s->sequences.data()) : ~0u;
}

// The bounds test covers both the ~0u of SequenceIndex and a table that has become shorter.
const ModelLoadedSequence* SequenceAt(const ModelSkeletonData* s, uint32_t index) {
    return index < s->sequences.size() ? &s->sequences[index] : nullptr;
}

// The order matters: places are noted, the skeleton and geometry are reset, the parts are
// combined, Build makes the model's objects from the result, and the action points and channels
// come last because they depend on the final skeleton.
void Recompose(CModel* m, uint32_t count, const wchar_t* const* names, uint32_t* partFlags) {
    ModelSkeletonData* s = m->m_skel;
    ASSERT(s && s->parent && "m_parent");
    ReleaseBuild(m);
    // Sequence records move when the skeleton copy is reset: keep their places.
    struct Kept {
        uint32_t seq;
        uint32_t flags;
        float    weight;
    };
    // Indices are taken while the old records still exist, since the reset replaces the array that
    // the channel pointers refer to.
    std::vector<Kept> channels;
    for (const ModelOverrideChannel& c : m->m_channels)
        channels.push_back({SequenceIndex(s, c.channel.seq), c.channel.flags, c.weight});
    m->m_channels.clear();
    const uint32_t primary = SequenceIndex(s, m->m_seq.seq), blend = SequenceIndex(s, m->m_blendSeq.seq);

    ResetSkeleton(s);
    ModelGeometryUnload(m->m_geom);
    // The record pointer alone is replaced, so the time of the running sequence carries on. A
    // model without a valid sequence starts at the beginning of the first one.
    m->m_seq.seq      = SequenceAt(s, primary);
    m->m_blendSeq.seq = SequenceAt(s, blend);
    if (!m->m_seq.seq && !s->sequences.empty()) {
        m->m_seq.seq  = &s->sequences[0];
        m->m_seq.time = static_cast<int32_t>(m->m_seq.seq->start);
    }
    if (m->m_flags2 & MODEL_FLAG2_FADE_IN)
        m->m_flags &= ~MODEL_FLAG_MTLS_READY;
    m->m_flags2 = (m->m_flags2 & ~MODEL_FLAG2_LEVEL_MASK) | 0x1;
    // Set after the unload and before combining fills the geometry again, so it has to be repeated
    // on each recomposition.
    if (m->m_flags & MODEL_FLAG_NO_SLOT_TEXTURES)
        m->m_geom->geometryFlags |= MODEL_GEOMETRY_FLAG_BLIT_FILTER;

    ComposeGeometry(m, count, names, partFlags);
    m->Build();
    m->ApplyRenderLayer(1);
    NewActionPointSlots(m);
    // A channel whose place lies past the end of the new table is dropped; the others come back
    // with their weight and flags.
    for (const Kept& k : channels)
        if (const ModelLoadedSequence* seq = SequenceAt(s, k.seq))
            m->AddSequenceDeformers(seq, 0, k.weight, k.flags);
    m->m_switchMask = 0xFFFFFFFFu;
    m->m_flags |= MODEL_FLAG_DIRTY;
    if (m->m_alpha != 255)
        m->m_flags |= MODEL_FLAG_REAPPLY_COLOURS;
}

}  // namespace

// The returned model has an empty geometry and shows nothing of its own until ModelCompose names
// the parts.
HModel ModelCreateFromSkeleton(const wchar_t* skelFileName, const float position[3], uint32_t flags,
                               const HGrTexture* blitTextures) {
    ASSERT(skelFileName && "skelFileName");
    flags |= MODEL_FLAG_NO_IMPOSTOR;
    ModelSkeletonData* shared = nullptr;
    ModelFileOpen(skelFileName, nullptr, &shared, nullptr);
    ModelSkeletonData* copy = CopySkeleton(shared);
    // A null member stays in the list as null, so that ComposeGeometry sees the gap and refuses to
    // combine.
    for (ModelSkeletonData* member : shared->lineage) {
        ModelSkeletonData* memberCopy = member ? CopySkeleton(member) : nullptr;
        if (memberCopy)
            ModelDataAcquire(memberCopy);
        copy->lineage.push_back(memberCopy);
    }
    ModelGeometryData* geometry = new ModelGeometryData;
    geometry->kind              = ModelFileData::KIND_GEOMETRY;
    geometry->uncached          = true;
    CModel* model               = new CModel(geometry, copy, position, flags);
    // The handles are duplicated, so the caller keeps its own and may close them independently of
    // the model.
    if (blitTextures)
        for (uint32_t i = 0; i < MODEL_NUM_TEX_BLITIDS; ++i)
            if (blitTextures[i])
                model->m_blitTexs[i] = reinterpret_cast<HGrTexture>(HandleDuplicate(blitTextures[i]));
    model->Build();
    return reinterpret_cast<HModel>(HandleCreate(model, "HModel", MODEL_HANDLE_KEY, nullptr, nullptr));
}

// partFlags may be null; a zeroed scratch array of geomCount entries then takes its place, so the
// code below needs no test for it.
void ModelCompose(HModel model, uint32_t geomCount, const wchar_t* const* geomFileNames, uint32_t* partFlags) {
    CModel* iModel = ModelFromHandle(model);
    ASSERT(iModel && "iModel");
    ASSERT(geomCount && "geomCount");
    ASSERT(geomFileNames && "geomFileNames");
    std::vector<uint32_t> scratch;
    if (!partFlags) {
        scratch.assign(geomCount, 0);
        partFlags = scratch.data();
    }
    Recompose(iModel, geomCount, geomFileNames, partFlags);
}

void ModelComposeFileIds(HModel model, uint32_t count, const uint32_t* fileIds, uint32_t* partFlags) {
    // Both vectors get their full size up front: names holds pointers into paths, which a later
    // growth would invalidate. The names need to last until ModelCompose returns.
    std::vector<std::array<wchar_t, FILE_ID_MAX_PATH + 1>> paths(count);
    std::vector<const wchar_t*>                            names(count);
    for (uint32_t i = 0; i < count; ++i) {
        paths[i].fill(0);
        EmbedArchiveFileId(fileIds[i], 0, paths[i].data());
        names[i] = paths[i].data();
    }
    ModelCompose(model, count, names.data(), partFlags);
}
