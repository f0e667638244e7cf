// Model building: a CModel from its file's loaded geometry and skeleton.
//
// The file is outside input: before anything is made from it, the build
// checks the rules that the animation and the materials rely on (track
// lengths, rising key times, transform stack pops, slots the materials
// need, emitters, streak sources and lights reached by the transforms,
// transforms that are the skeleton's bones). A file that breaks one is
// logged and drawn as the placeholder, like a file with nothing to draw or
// one whose effects the builders all left out.
#include "engine/model/ModelObject.h"
#include "engine/model/ModelDebug.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/gr/grbuild/GrBuild.h"
#include "engine/gr/grfvf/GrFvf.h"
#include "engine/gr/grmodel/GrModel.h"

#include <cmath>
#include <cstring>

namespace {

// Deepest transform hierarchy a skeleton may have: the pose keeps one stack
// level per ancestor, and the world stack holds 29 levels.
constexpr uint32_t MODEL_MAX_TRANSFORM_DEPTH = 24;
constexpr uint32_t TEX_FLAG_PROJECTED        = 0x800;

template <class T>
T At(const std::vector<uint8_t>& chunk, uint32_t at) {
    return ModelChunkRead<T>(chunk, at);
}

// The 1-based index of a track id among the records of keyed list `list`
// (0 when absent).
uint32_t KeyedIndex(const ModelSkeletonData* s, uint32_t list, uint32_t id) {
    for (uint32_t i = 0; i < s->keyedLists[list].size(); ++i)
        if (At<uint32_t>(s->chunk, s->keyedLists[list][i]) == id)
            return i + 1;
    return 0;
}

// The 0-based index of the texture animation with a transform hash (0 when
// absent).
uint32_t TexAnimIndex(const ModelSkeletonData* s, uint32_t hash) {
    for (uint32_t i = 0; i < s->texAnims.size(); ++i)
        if (s->texAnims[i].head.transformHash == hash)
            return i;
    return 0;
}

// A key track of n keys whose times start at `at`: no track, or at least two
// keys at rising times.
const char* CheckTrack(const std::vector<uint8_t>& chunk, uint32_t at, uint32_t n) {
    if (n == 1)
        return "a key track of one key";
    for (uint32_t i = 1; i < n; ++i)
        if (At<int32_t>(chunk, at + 4 * i) <= At<int32_t>(chunk, at + 4 * (i - 1)))
            return "key times that do not rise";
    return nullptr;
}

// Tracks given as {u16 counts...} followed by each track's times and values.
const char* CheckTrackBlock(const std::vector<uint8_t>& chunk, uint32_t countsAt, uint32_t tracks,
                            const uint32_t* valueBytes) {
    uint32_t at = countsAt + 2 * tracks;
    for (uint32_t k = 0; k < tracks; ++k) {
        const uint32_t n = At<uint16_t>(chunk, countsAt + 2 * k);
        if (const char* fault = CheckTrack(chunk, at, n))
            return fault;
        at += n * (4 + valueBytes[k]);
    }
    return nullptr;
}

const char* CheckSkeleton(const ModelSkeletonData* s) {
    static const uint32_t       BONE_VALUES[3] = {12, 16, 12}, TEX_VALUES[2] = {12, 12};
    const std::vector<uint8_t>& c = s->chunk;
    for (const auto& t : s->transforms)
        if (const char* fault = CheckTrackBlock(c, t.keys, 3, BONE_VALUES))
            return fault;
    for (const auto& t : s->texAnims)
        if (const char* fault = CheckTrackBlock(c, t.keys, 2, TEX_VALUES))
            return fault;
    for (const auto& list : s->keyedLists)
        for (uint32_t record : list)
            if (const char* fault = CheckTrack(c, record + 8, At<uint32_t>(c, record + 4)))
                return fault;
    // Each transform pushes one level of the world stack and first climbs its
    // pop count; the final pop must bring the stack back to where it began.
    {
        int32_t depth = 0;
        for (const auto& t : s->transforms) {
            depth += 1 - static_cast<int32_t>(t.head.flags & MDLEXP_GEOANIMFLAG_POPCOUNTMASK);
            if (depth < 1)
                return "a transform that climbs past the root";
            if (depth > static_cast<int32_t>(MODEL_MAX_TRANSFORM_DEPTH))
                return "transforms nested too deep";
        }
        const uint32_t last = s->header.chunkFlags & MDLEXP_CHUNKFLAG_LASTPOPCOUNTMASK;
        if (!last)
            return "a final pop count of 0";
        if (static_cast<int32_t>(last) != depth)
            return "a final pop count that does not return to the root";
    }
    return nullptr;
}

const char* CheckGeometry(const ModelGeometryData* g, const ModelSkeletonData* s) {
    const uint32_t texAnims = static_cast<uint32_t>(s->texAnims.size());
    for (uint32_t record : g->keyedTracks) {
        const ModelKeyedTrackHead head = At<ModelKeyedTrackHead>(g->chunk, record);
        if (!head.lightId || head.lightId > g->lights.size())
            return "a light track of a light the geometry lacks";
        static const uint32_t VALUES[4] = {3, 4, 4, 4};
        uint32_t              at        = record + sizeof(head);
        for (uint32_t k = 0; k < 4; ++k) {
            if (const char* fault = CheckTrack(g->chunk, at, head.counts[k]))
                return fault;
            at += head.counts[k] * (4 + VALUES[k]);
        }
    }
    for (const ModelLayeredShader& sh : g->layeredShaders) {
        if (sh.arrayCode >= 0)
            continue;
        if (!(sh.texFlags & TEX_FLAG_PROJECTED) && sh.texTransformHash)
            return "an animated projected texture";
        if ((sh.texFlags & TEX_FLAG_PROJECTED) && !texAnims)
            return "a projected texture without its animation";
    }
    for (const ModelBinaryUvAnim& uv : g->binaryUvAnims) {
        if (uv.hash)
            continue;
        const uint32_t need = (uv.flags & 0x1) ? MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM
                                               : MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM;
        if (!(g->geometryFlags & need))
            return "a texture transform in a slot the geometry does not reserve";
    }
    // Every transform that a geoset group, cloud or streak names is one of the
    // skeleton's bones: the graphics model keeps tables of its transforms.
    if (g->transformCount > s->transforms.size())
        return "a transform past the skeleton's bones";
    const uint32_t mtlCount = g->layeredMtlCount + g->binaryMtlCount;
    for (uint32_t record : g->geosets)
        if (At<ModelGeosetHeader>(g->chunk, record).material >= mtlCount)
            return "a material index past the materials";

    // The transforms reach the action points in order; the emitters and the
    // streak sources of each point follow one another.
    uint32_t       point = 0, emitter = 0, streak = 0, lights = 0;
    const uint32_t emitters = g->header.emitterBytes ? g->header.emitterCount : 0;
    const uint32_t streaks  = static_cast<uint32_t>(g->streakEmitters.size());
    for (const auto& t : s->transforms) {
        if (t.head.flags & MODEL_TRANSFORM_FLAG_LIGHT)
            ++lights;
        const uint32_t points = (t.head.flags & MODEL_TRANSFORM_POINTS_MASK) >> MODEL_TRANSFORM_POINTS_SHIFT;
        for (uint32_t k = 0; k < points; ++k, ++point) {
            while (
                emitter < emitters &&
                At<ModelEmitterRecord>(g->chunk, g->emitterOffset + emitter * sizeof(ModelEmitterRecord)).actionPoint ==
                    point)
                ++emitter;
            while (streak < streaks && At<uint32_t>(g->chunk, g->streakEmitters[streak] + 12) == point)
                ++streak;
        }
    }
    if (emitter != emitters)
        return "particle emitters that no action point places";
    if (streak != streaks)
        return "streak sources that no action point places";
    if (lights > g->lights.size())
        return "more lights on transforms than the geometry has";
    return nullptr;
}

// Once per geometry: the track indices of the materials against the
// skeleton it is first built with.
void BindGeometry(ModelGeometryData* g, ModelSkeletonData* s) {
    const uint32_t texAnims     = static_cast<uint32_t>(s->texAnims.size());
    const uint32_t identitySlot = texAnims;
    const uint32_t projectionSlot =
        texAnims + ((g->geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM) ? 1 : 0);
    for (ModelLayeredMtl& m : g->layeredMtls)
        if (m.colourTrack)
            m.colourTrackIndex = KeyedIndex(s, 0, m.colourTrack);
    for (ModelBinaryMtl& m : g->binaryMtls)
        if (m.colourTrack)
            m.colourTrackIndex = KeyedIndex(s, 0, m.colourTrack);
    for (ModelLayeredShader& sh : g->layeredShaders) {
        if (sh.texTransformHash)
            sh.texTransformSlot = TexAnimIndex(s, sh.texTransformHash);
        if (sh.arrayCode >= 0)
            continue;
        if (!(sh.texFlags & TEX_FLAG_PROJECTED)) {
            sh.texTransformSlot = projectionSlot;
            sh.texFlags |= TEX_FLAG_PROJECTED;
        } else {
            s->texAnims[sh.texTransformSlot].head.flags |= MODEL_TEX_ANIM_FLAG_CENTRED;
        }
    }
    // Constant kinds: bits 1-2 of the flags choose keyed list E, A, C or D.
    static const uint32_t CONST_LIST[4] = {4, 2, 0, 3};
    for (ModelBinaryConst& k : g->binaryConsts)
        k.trackIndex = k.track ? KeyedIndex(s, CONST_LIST[(k.flags >> 1) & 3], k.track) : 0;
    for (ModelBinaryUvAnim& uv : g->binaryUvAnims) {
        if (uv.hash)
            uv.slot = TexAnimIndex(s, uv.hash);
        else
            uv.slot = (uv.flags & 0x1) ? projectionSlot : identitySlot;
    }
    g->bound = true;
}

void LogCannotBuild(const ModelSkeletonData* s, const char* fault) {
    LogMsg(2, "Model: '%S' cannot be built: %s", ModelFileIdText(s->name.c_str()).c_str(), fault);
}

bool Usable(const ModelGeometryData* g, const ModelSkeletonData* s) {
    if (!g || !s || !g->loaded || !s->loaded || s->sequences.empty())
        return false;
    return !g->geosets.empty() || g->CloudCount() || !g->cloths.empty() || !g->lightnings.empty() ||
           !g->streakSystems.empty();
}

}  // namespace

// Once per geometry: every geoset at its three detail levels. A lower level
// whose list is as long as the level above it is that level's geoset.
void ModelBuildGeosets(ModelGeometryData* g) {
    if (!g->lodGeosets.empty())
        return;
    const uint32_t count = static_cast<uint32_t>(g->geosets.size());
    g->lodGeosets.assign(3 * count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        const ModelGeosetHeader h  = At<ModelGeosetHeader>(g->chunk, g->geosets[i]);
        uint32_t                at = g->geosets[i] + sizeof(h);
        std::vector<uint16_t>   lists[3];
        for (uint32_t k = 0; k < 3; ++k) {
            if (k && h.indexCount[k] == h.indexCount[k - 1])
                continue;
            lists[k].resize(h.indexCount[k]);
            memcpy(lists[k].data(), g->chunk.data() + at, 2u * h.indexCount[k]);
            at += 2 * h.indexCount[k];
        }
        const uint8_t* vertices = g->chunk.data() + at;
        at += h.vertexCount * GrFvfGetVertexSize(h.fvf);
        std::vector<uint32_t> groups(h.groupCount), transforms(h.groupTransformTotal);
        memcpy(groups.data(), g->chunk.data() + at, 4u * h.groupCount);
        at += 4 * h.groupCount;
        memcpy(transforms.data(), g->chunk.data() + at, 4u * h.groupTransformTotal);
        HGrGeoset full =
            GrGeosetCreateGrouped(h.vertexCount, h.fvf, vertices, h.indexCount[0], lists[0].data(), h.groupCount,
                                  groups.data(), h.groupTransformTotal, transforms.data(), 0);
        HGrGeoset middle             = lists[1].empty() ? reinterpret_cast<HGrGeoset>(HandleDuplicate(full))
                                                        : GrGeosetCopyWithIndices(full, h.indexCount[1], lists[1].data(), 0);
        HGrGeoset low                = lists[2].empty() ? reinterpret_cast<HGrGeoset>(HandleDuplicate(middle))
                                                        : GrGeosetCopyWithIndices(full, h.indexCount[2], lists[2].data(), 0);
        g->lodGeosets[i]             = full;
        g->lodGeosets[count + i]     = middle;
        g->lodGeosets[2 * count + i] = low;
    }
}

uint32_t CModel::BaseColour() const {
    return m_alpha << 24 | static_cast<uint32_t>(m_params[3][0] * 255.0f) << 16 |
           static_cast<uint32_t>(m_params[3][1] * 255.0f) << 8 | static_cast<uint32_t>(m_params[3][2] * 255.0f);
}

void CModel::AcquireMaterialSets() {
    ModelLoadMaterialTextures(m_geom, m_flags & MODEL_FLAG_HIGH_DETAIL_TEXS, m_blitTexs, m_flags);
    // Acquiring over a held set releases it and swaps the set flags; the
    // translucent set's flags are not kept.
    const uint32_t slot    = m_skel ? static_cast<uint32_t>(m_skel->texAnims.size()) : 0;
    uint32_t       scratch = m_flags;
    ModelMtlsAcquire(m_geom, MODEL_MTLS_KEY_PLAIN, m_blitTexs, slot, &m_iOpaqueMtls, &m_flags);
    ModelMtlsAcquire(m_geom, MODEL_MTLS_KEY_TRANSLUCENT, m_blitTexs, slot, &m_iTranslucentMtls, &scratch);
}

void CModel::BuildPlaceholder() {
    m_flags &= ~MODEL_FLAG_VALID;
    m_flags2 |= 0x1;
    if (m_flags & MODEL_FLAG_MTLS_READY)
        m_flags2 |= MODEL_FLAG2_MTLS_READY;
    const uint32_t white    = MODEL_PLACEHOLDER_COLOUR;
    HGrMaterial    material = GrMaterialCreateSolid(&white);
    const float    z[2]     = {-MODEL_PLACEHOLDER_HEIGHT, 0.0f};
    m_grModel =
        GrBuildCylinderModel(GrVec3{0.0f, 0.0f, 0.0f}, MODEL_PLACEHOLDER_RADIUS, z, MODEL_PLACEHOLDER_SIDES, material);
    HandleClose(material);
    m_grTransformCount = IGrModelGetWorldTransformCount(IGrModelFromHandle(m_grModel));
}

void CModel::Build() {
    ASSERT(!m_grModel);
    if (!Usable(m_geom, m_skel)) {
        BuildPlaceholder();
        return;
    }
    const char* fault = CheckSkeleton(m_skel);
    if (!fault)
        fault = CheckGeometry(m_geom, m_skel);
    if (fault) {
        LogCannotBuild(m_skel, fault);
        BuildPlaceholder();
        return;
    }
    ModelGeometryData* g = m_geom;
    ModelSkeletonData* s = m_skel;

    if (!g->bound)
        BindGeometry(g, s);
    ModelBuildGeosets(g);

    const uint32_t         geosets = static_cast<uint32_t>(g->geosets.size());
    std::vector<HGrGeoset> components(g->lodGeosets.begin(), g->lodGeosets.begin() + geosets);
    std::vector<uint32_t>  materials;
    for (uint32_t record : g->geosets)
        materials.push_back(At<ModelGeosetHeader>(g->chunk, record).material);
    m_cloudCount     = BuildClouds(&components, &materials);
    m_clothCount     = BuildCloths(&components, &materials);
    m_lightningCount = BuildLightnings(&components, &materials);
    m_streakCount    = BuildStreaks(&components, &materials);
    // Effects the builders left out (logged) may leave nothing to draw.
    if (components.empty()) {
        LogCannotBuild(s, "nothing left to draw");
        ReleaseEffects();
        m_cloudCount = m_clothCount = m_lightningCount = m_streakCount = 0;
        BuildPlaceholder();
        return;
    }

    m_flags |= MODEL_FLAG_VALID;
    if ((s->skeletonFlags & MODEL_SKELETON_FLAG_ANIMATED) || (g->geometryFlags & MODEL_GEOMETRY_FLAG_DYNAMIC) ||
        !g->lights.empty() || !g->keyedTracks.empty() || !g->cloths.empty() || !g->streakEmitters.empty() ||
        !g->lightnings.empty() || !s->texAnims.empty())
        m_flags |= MODEL_FLAG_ANIMATE;
    if (!s->keyedLists[0].empty())
        m_flags |= MODEL_FLAG_COLOUR_TRACKS | MODEL_FLAG_ANIMATE;
    if (!g->binaryMtls.empty())
        m_flags |= MODEL_FLAG_MTL_CONSTANTS | MODEL_FLAG_ANIMATE;

    AcquireMaterialSets();
    std::vector<HGrMaterial> mtls;
    std::vector<uint32_t>    colours(components.size(), BaseColour());
    for (uint32_t index : materials) {
        // Material indices were checked against the materials; every entry of a set is made.
        ASSERT(index < m_iOpaqueMtls->mtls.size() && m_iOpaqueMtls->mtls[index]);
        mtls.push_back(m_iOpaqueMtls->mtls[index]);
    }
    ASSERT(mtls.size() == components.size());
    m_grModel = GrModelCreate(static_cast<uint32_t>(components.size()), components.data(), mtls.data(), nullptr,
                              colours.data());
    m_submodelMaterials = materials;
    if (m_alpha != 255)
        ApplyMaterials();
    m_flags2 |= 0x1;
    if (m_flags & MODEL_FLAG_MTLS_READY)
        m_flags2 |= MODEL_FLAG2_MTLS_READY;
    GrModelSetTag(m_grModel, MODEL_TAG_BASE | (g->name.empty() ? 0 : MODEL_TAG_GEOMETRY) |
                                 ExtractArchiveFileId(s->name.c_str(), nullptr));
    m_grTransformCount = IGrModelGetWorldTransformCount(IGrModelFromHandle(m_grModel));
    // A collider rides on a transform of the model: one past them leaves its
    // cloth hidden and still.
    for (uint32_t i = 0; i < m_iCloths.size(); ++i) {
        ModelClothSlot& slot = m_iCloths[i];
        if (!slot.cloth || slot.colliderTransforms <= m_grTransformCount)
            continue;
        LogMsg(2, "Model: '%S' cloth %u left out: a collider transform past the model's",
               ModelFileIdText(g->name.c_str()).c_str(), i);
        GrModelSetSubmodelVisible(m_grModel, slot.submodel, 0);
        slot.iterations = 0;
    }

    const uint32_t texAnims = static_cast<uint32_t>(s->texAnims.size());
    uint32_t       slot     = texAnims;
    if (g->geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM) {
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrModelSetTextureTransform(m_grModel, slot++);
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    }
    if (g->geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM) {
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{0.5f, 0.5f, 0.0f});
        GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, GrVec3{0.5f, -0.5f, 1.0f});
        GrModelSetTextureTransform(m_grModel, slot);
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    }
    if (g->geometryFlags & MODEL_GEOMETRY_FLAG_NO_TRANSFORM) {
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        for (uint32_t index : {g->transformCount, 0u})
            if (index < m_grTransformCount)
                GrModelSetTransform(m_grModel, index);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
    }

    for (uint32_t record : g->lights) {
        const ModelLightRecord r           = At<ModelLightRecord>(g->chunk, record);
        const uint32_t         colour      = r.colour[0] | r.colour[1] << 8 | r.colour[2] << 16;
        const bool             directional = ModelLightIsDirectional(r);
        HGrLight light = GrLightCreate(directional ? GR_LIGHT_DIRECTIONAL : GR_LIGHT_OMNI, &colour, r.intensity);
        if (!directional && r.farRange != 0.0f)
            GrLightSetRange(light, r.nearRange, r.farRange);
        m_lights.push_back(light);
    }
    StartSoundEmitters();
    ModelDebugRebuild(this);

    if (m_linkCount)
        for (ModelActionPointSlot& point : m_actionPoints)
            if (point.children)
                for (CModel* child : *point.children)
                    AttachSurfaceEmitters(child);
    const uint32_t events = s->header.eventCount;
    if (events && At<uint32_t>(s->chunk, s->eventTimes + 4 * (events - 1)) == MODEL_EVENT_LASTING)
        FireModelEvent(s, events - 1);
}

HModel ModelCreate(const wchar_t* filename, const float position[3], uint32_t flags, const HGrTexture* blitTextures) {
    ASSERT(filename && "fileName");
    ModelGeometryData* g    = nullptr;
    ModelSkeletonData* s    = nullptr;
    HFile              file = nullptr;
    ModelFileOpen(filename, &g, &s, &file);
    CModel* model = new CModel(g, s, position, flags);
    if (blitTextures)
        for (uint32_t i = 0; i < MODEL_NUM_TEX_BLITIDS; ++i)
            if (blitTextures[i])
                model->m_blitTexs[i] = reinterpret_cast<HGrTexture>(HandleDuplicate(blitTextures[i]));
    model->Build();
    HandleCloseSafe(file);
    return reinterpret_cast<HModel>(HandleCreate(model, "HModel", MODEL_HANDLE_KEY, nullptr, nullptr));
}

HModel ModelCreateFromData(ModelGeometryData* geom, ModelSkeletonData* skel, const float position[3], uint32_t flags) {
    CModel* model = new CModel(geom, skel, position, flags);
    model->Build();
    return reinterpret_cast<HModel>(HandleCreate(model, "HModel", MODEL_HANDLE_KEY, nullptr, nullptr));
}

HModel ModelCreateBasic(const wchar_t* filename, const float position[3]) {
    return ModelCreate(filename, position, 0, nullptr);
}
