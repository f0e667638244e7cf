// The model frame pass: the model clock, placements, the view stack, the
// detail level by distance, and the pass that advances, poses and lists a
// model and its linked children.
#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/model/ModelPreload.h"
#include "engine/model/ModelAnim.h"
#include "engine/model/ModelImpostor.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/gr/grmodel/GrModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t  MODEL_PURGE_UNITS   = 1000000;
constexpr int32_t  MODEL_FADE_UNITS    = 40000;
constexpr uint32_t MODEL_VIEW_ABUSE    = 10;
// Both limits apply to squared distance scaled by 72 / size. A model of size 72 leaves level 1 at
// distance 500 (500 x 500 = 250000) and reaches level 4 at 1250. One of size 288 leaves level 1 at
// 1000, since 1000000 x 0.25 = 250000.
constexpr float    MODEL_LEVEL2_METRIC = 250000.0f;
constexpr float    MODEL_LEVEL4_METRIC = 1562500.0f;
// Children whose skeleton class flags have these bits.
constexpr uint32_t CLASS_DRAW_HIDDEN = 0x4, CLASS_AT_PARENT = 0x40, CLASS_PARENT_PLACEMENT = 0x80, CLASS_CLOUDY = 0xF2;

int32_t                s_clock  = 0;
int32_t                s_purge  = 0;
uint32_t               s_toggle = 0;
GrVec3                 s_wind   = {0.0f, 0.0f, 0.0f};
// The bottom view is there from the start, so back() is valid without a push.
std::vector<ModelView> s_modelView(1, ModelView{});

CModel* Resolve(HModel model) {
    CModel* iModel = static_cast<CModel*>(HandleGetObject(model, MODEL_HANDLE_KEY));
    ASSERT(iModel);
    return iModel;
}

// Common end of the placement setters. The oriented flag is cleared first, so it survives only if
// the caller passes it; ModelSetPositionOnly does not, and ModelLoadPlacement then translates
// without rotating.
void StorePlacement(CModel* m, const float position[3], const float forward[3], const float up[3], uint32_t flags) {
    memcpy(m->m_position, position, sizeof(m->m_position));
    memcpy(m->m_forward, forward, sizeof(m->m_forward));
    memcpy(m->m_up, up, sizeof(m->m_up));
    m->m_flags = (m->m_flags & ~MODEL_FLAG_ORIENTED) | flags;
    ModelImpostorSetPosition(m->m_impostor, m->m_position, m->m_forward, m->m_up);
}

const float DEFAULT_FORWARD[3] = {0.0f, 1.0f, 0.0f};
const float DEFAULT_UP[3]      = {0.0f, 0.0f, -1.0f};

float LengthSq(const float v[3]) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

// Alpha zero drops the main model from the list, but the effect model is added regardless of
// alpha.
void AppendOwn(CModel* m, TArray<HGrModel>* list) {
    if (m->m_alpha)
        list->Add(m->m_grModel);
    if (m->m_grEffectModel)
        list->Add(m->m_grEffectModel);
}

// Appending without evaluating: the model and the children of its visible
// action points as they stand.
void AppendAsIs(CModel* m, TArray<HGrModel>* list) {
    AppendOwn(m, list);
    if (!(m->m_flags & MODEL_FLAG_VALID) || !m->m_linkCount)
        return;
    for (const ModelActionPointSlot& slot : m->m_actionPoints)
        if (slot.visible && slot.children)
            for (CModel* child : *slot.children)
                AppendAsIs(child, list);
}

// Stops the emitters of the model and its linked children, on hidden action points too, and
// returns the largest value any cloud reported. Pass takes 0 to mean that a stopping model is
// finished. With mark set, ChooseDetail hides the geosets from then on.
float StopEmitters(CModel* m, bool mark) {
    if (mark)
        m->m_flags |= MODEL_FLAG_EMITTERS_STOPPED;
    float longest = 0.0f;
    for (ModelCloudSlot& slot : m->m_iClouds)
        if (slot.cloud)
            longest = std::max(longest, GrCloudStopEmitters(slot.cloud));
    for (const ModelActionPointSlot& slot : m->m_actionPoints)
        if (slot.children)
            for (CModel* child : *slot.children)
                longest = std::max(longest, StopEmitters(child, mark));
    return longest;
}

// Submodels are numbered geosets first, then clouds: with 5 geosets and 2 clouds, the clouds are 5
// and 6.
void SetSubmodelsVisible(CModel* m, uint32_t first, uint32_t count, uint32_t visible) {
    for (uint32_t i = first; i < first + count; ++i)
        GrModelSetSubmodelVisible(m->m_grModel, i, visible);
}

// Picks level 1, 2 or 4 from the distance to the current view, then applies the hide requests. It
// relies on m_position being current, which PassChildren ensures for children.
void ChooseDetail(CModel* m, uint32_t renderFlags) {
    if (!(m->m_flags & MODEL_FLAG_VALID))
        return;
    const ModelGeometryData* g       = m->m_geom;
    const uint32_t           geosets = static_cast<uint32_t>(g->geosets.size());
    if (!(renderFlags & MODEL_RENDER_KEEP_DETAIL)) {
        const ModelView& view = s_modelView.back();
        float            d2   = 0.0f;
        for (int k = 0; k < 3; ++k)
            d2 += (m->m_position[k] - view.eye[k]) * (m->m_position[k] - view.eye[k]);
        const ModelCylinderRecord& c      = m->m_skel->cylinders[0];
        // The larger of the cylinder's width and height, so a big model keeps its detail further
        // away.
        const float                size   = std::max(2.0f * c.radius, c.top - c.bottom);
        const float                metric = d2 * (72.0f / size);
        uint32_t                   level  = metric < MODEL_LEVEL2_METRIC ? 1 : metric < MODEL_LEVEL4_METRIC ? 2 : 4;
        if (ModelGetFullDetailCount() || (m->m_flags & MODEL_FLAG_FINEST_DETAIL))
            level = 1;
        // The level is stored as a bit in m_flags2, so an unchanged level costs no calls and does
        // not mark the model dirty.
        if (!(m->m_flags2 & level) && geosets) {
            for (uint32_t i = 0; i < geosets; ++i) {
                ModelGeosetHeader head;
                memcpy(&head, g->chunk.data() + g->geosets[i], sizeof(head));
                // Geosets with this bit are shown at levels 1 and 2 and hidden at level 4.
                if (head.flags & 0x1)
                    GrModelSetSubmodelVisible(m->m_grModel, i, level == 4 ? 0 : 1);
            }
            // lodGeosets holds three lists of geosets entries one after the other. With 5 geosets,
            // level 4 uses list 2, starting at entry 10.
            const uint32_t list = level == 1 ? 0 : level == 2 ? 1 : 2;
            GrModelSetGeosets(m->m_grModel, geosets, g->lodGeosets.data() + list * geosets);
            m->m_flags2 = (m->m_flags2 & ~MODEL_FLAG2_LEVEL_MASK) | level;
            m->m_flags |= MODEL_FLAG_DIRTY;
        }
    }
    if (m->m_flags & MODEL_FLAG_EMITTERS_STOPPED)
        renderFlags |= MODEL_RENDER_NO_GEOSETS;
    // Hiding is repeated on each call that asks for it, while showing happens once, when the
    // hidden flag is still set from an earlier call.
    if (renderFlags & MODEL_RENDER_NO_CLOUDS) {
        SetSubmodelsVisible(m, geosets, m->m_cloudCount, 0);
        m->m_flags2 |= MODEL_FLAG2_CLOUDS_HIDDEN;
    } else if (m->m_flags2 & MODEL_FLAG2_CLOUDS_HIDDEN) {
        SetSubmodelsVisible(m, geosets, m->m_cloudCount, 1);
        m->m_flags2 &= ~MODEL_FLAG2_CLOUDS_HIDDEN;
    }
    // Comes after the level change, which may have just made geosets visible again.
    if (renderFlags & MODEL_RENDER_NO_GEOSETS) {
        SetSubmodelsVisible(m, 0, geosets, 0);
        m->m_flags2 |= MODEL_FLAG2_GEOSETS_HIDDEN;
    } else if (m->m_flags2 & MODEL_FLAG2_GEOSETS_HIDDEN) {
        SetSubmodelsVisible(m, 0, geosets, 1);
        m->m_flags2 &= ~MODEL_FLAG2_GEOSETS_HIDDEN;
    }
}

uint32_t Pass(CModel* m, int32_t units, TArray<HGrModel>* list, uint32_t renderFlags);

// Runs from Pass only when there is a list, so list is not tested for null here. Each child gets
// its world transform and detail level before its own Pass, which recurses into its children.
void PassChildren(CModel* m, int32_t units, TArray<HGrModel>* list, uint32_t renderFlags) {
    uint32_t accumulated = 0;
    for (ModelActionPointSlot& slot : m->m_actionPoints) {
        if (!slot.children)
            continue;
        // The index moves on only when the child stays; after an unlink the same index holds a
        // different child.
        for (size_t c = 0; c < slot.children->size();) {
            CModel*        child      = (*slot.children)[c];
            const uint32_t classFlags = child->m_skel ? child->m_skel->header.classFlags : 0;
            // A child skipped here gets no Pass, so its animation does not advance either. A
            // hidden point skips its children unless the child or its class asks to be drawn
            // anyway.
            if (!(slot.visible || (child->m_flags & MODEL_FLAG_DRAW_HIDDEN_POINT) ||
                  (classFlags & CLASS_DRAW_HIDDEN)) ||
                (child->m_flags & MODEL_FLAG_NOT_DRAWN_BY_PARENT)) {
                ++c;
                continue;
            }
            uint32_t childFlags = renderFlags;
            // The child is kept off the list but is still advanced and posed.
            if ((renderFlags & MODEL_RENDER_NO_CLOUDS) && (classFlags & CLASS_CLOUDY))
                childFlags |= MODEL_RENDER_NO_SELF;
            if (child->m_grTransformCount)
                GrModelLoadTransform(child->m_grModel, 0);
            if (child->m_scale != 1.0f)
                GrTransformScale(GR_TRANSFORM_WORLD, child->m_scale);
            // A linked child takes its parent's position, so its detail level follows the parent's
            // distance.
            memcpy(child->m_position, m->m_position, sizeof(child->m_position));
            // These classes start again from identity and take only the parent's translation or
            // its full placement. When both bits are set, translation wins.
            if (classFlags & (CLASS_AT_PARENT | CLASS_PARENT_PLACEMENT)) {
                GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
                if (classFlags & CLASS_AT_PARENT) {
                    GrTransformTranslate(GR_TRANSFORM_WORLD,
                                         GrVec3{m->m_position[0], m->m_position[1], m->m_position[2]});
                } else {
                    float rows[3][4];
                    ModelBuildPlacementRows(m->m_position, m->m_forward, m->m_up, 1.0f, rows);
                    GrTransformMultiply(GR_TRANSFORM_WORLD, rows[0], rows[1], rows[2]);
                }
                if (child->m_grTransformCount)
                    GrModelSetTransform(child->m_grModel, 0);
            }
            const uint32_t before = list->Count();
            ChooseDetail(child, childFlags);
            const uint32_t result = Pass(child, units, list, childFlags);
            // A stopping child stays while its result is dirty; Pass raises that flag as long as
            // its emitters still report time.
            if (!(child->m_flags & MODEL_FLAG_STOPPING) || (result & MODEL_FLAG_DIRTY)) {
                accumulated |= result;
                ++c;
                continue;
            }
            // A finished stopping child appended nothing; unlinking moves the
            // last child into its place.
            ASSERT(before == list->Count());
            m->Unlink(slot.key, child);
        }
    }
    // Children are reached only through their parent, so the parent is marked dirty to be
    // evaluated again next frame.
    if (accumulated & MODEL_FLAGS_EVALUATE)
        m->m_flags |= MODEL_FLAG_DIRTY;
}

// Advances, fades, lists and poses one model, then its children, and returns the flags
// PassChildren uses to decide whether a child stays. Without a list only the animation advances
// and the dirty flag is left for a later pass that does pose.
uint32_t Pass(CModel* m, int32_t units, TArray<HGrModel>* list, uint32_t renderFlags) {
    if (m->m_flags & MODEL_FLAG_SOUNDS_PLAYING)
        m->RefreshSoundPositions();
    if (!(m->m_flags & MODEL_FLAG_VALID) || !(m->m_flags & (MODEL_FLAG_ANIMATE | MODEL_FLAG_DIRTY))) {
        if (list) {
            if (m->m_grTransformCount)
                GrModelSetTransform(m->m_grModel, 0);
            AppendOwn(m, list);
        }
        return m->m_flags;
    }
    // Cleared before the work rather than after it, so that whatever marks the model dirty during
    // this pass still counts for the next one.
    if (list)
        m->m_flags &= ~MODEL_FLAG_DIRTY;
    const float w = m->AdvanceAnimation(units);
    // A stopping model whose animation no longer marks it dirty lives on only for its emitters. At
    // 0 it returns unlisted and not dirty, which lets the parent unlink it.
    if ((m->m_flags & MODEL_FLAG_STOPPING) && !(m->m_flags & MODEL_FLAG_DIRTY)) {
        if (StopEmitters(m, true) == 0.0f)
            return m->m_flags;
        m->m_flags |= MODEL_FLAG_DIRTY;
    }
    if (!list)
        return m->m_flags;

    if (!(m->m_flags2 & MODEL_FLAG2_MTLS_READY)) {
        m->m_flags |= MODEL_FLAG_MTLS_READY;
        if (ModelMtlsAreReady(m->m_iOpaqueMtls)) {
            // The fade starts when the materials become ready. The fade-in flag is set only by a
            // pass that found them unready, so a model ready at its first check appears at once.
            m->m_flags2 |= MODEL_FLAG2_MTLS_READY;
            m->m_fadeStart = s_clock;
        } else {
            m->m_flags2 |= MODEL_FLAG2_FADE_IN;
        }
    }
    if (m->m_fadeStart && (m->m_flags2 & MODEL_FLAG2_FADE_IN)) {
        float a = static_cast<float>(m->m_targetAlpha) / 255.0f;
        // With a target alpha of 255, 10000 units into the 40000 give 0.25 x 255 = 63.75,
        // truncated to 63. Once the time is up the flag is dropped and the full target applies.
        if (s_clock < m->m_fadeStart + MODEL_FADE_UNITS)
            a *= static_cast<float>(s_clock - m->m_fadeStart) / static_cast<float>(MODEL_FADE_UNITS);
        else
            m->m_flags2 &= ~MODEL_FLAG2_FADE_IN;
        m->ApplyAlpha(static_cast<uint32_t>(a * 255.0f), false);
    } else if (m->m_targetAlpha != m->m_alpha && (!m->m_impostor || ModelImpostorGetFade(m->m_impostor) == -1)) {
        m->ApplyAlpha(m->m_targetAlpha, false);
    }
    // Follows the alpha steps because AppendOwn leaves out a model at alpha zero.
    if (!(renderFlags & MODEL_RENDER_NO_SELF) && (m->m_flags2 & MODEL_FLAG2_MTLS_READY))
        AppendOwn(m, list);

    m->EvaluatePose(w);
    m->m_flags |= MODEL_FLAG_POSED;
    m->UpdateSubmodelColours();
    m->UpdateMaterialConstants();
    m->UpdateSwitches();
    if (!m->m_iClouds.empty()) {
        if (m->UpdateClouds(units))
            m->m_flags |= MODEL_FLAG_CLOUDS_ALIVE;
        else
            m->m_flags &= ~MODEL_FLAG_CLOUDS_ALIVE;
    }
    m->UpdateCloths(units, !(renderFlags & MODEL_RENDER_KEEP_DETAIL));
    m->UpdateLightnings(units);
    if (!m->m_streaks.empty())
        m->UpdateStreaks(units);
    m->UpdateLightTracks();
    if (m->m_linkCount)
        PassChildren(m, units, list, renderFlags);
    return m->m_flags;
}

}  // namespace

// --- Clock and module state -------------------------------------------------------

int32_t ModelGetClock() { return s_clock; }

void ModelAdvanceFrame(float seconds) {
    // Uses the clock before this frame's advance.
    ModelImpostorsService(s_clock);
    const int32_t delta = ModelSecondsToUnit(seconds);
    // Added as unsigned so that a long run wraps around instead of overflowing a signed integer.
    s_clock             = static_cast<int32_t>(static_cast<uint32_t>(s_clock) + static_cast<uint32_t>(delta));
    ModelPreloadUpdate();
    s_purge += delta;
    if (s_purge >= MODEL_PURGE_UNITS) {
        // Restarts from zero, so time beyond the limit is not carried into the next interval.
        s_purge = 0;
        ModelPurgeUnusedData();
    }
    ModelMtlsPurge(delta);
}

void ModelResetClockForTest() {
    s_clock = 0;
    s_purge = 0;
    s_modelView.assign(1, ModelView{});
}

int32_t ModelGetPurgeAccumulator() { return s_purge; }

void ModelSetWind(const GrVec3& wind) { s_wind = wind; }

const GrVec3& ModelGetWind() { return s_wind; }

uint32_t ModelToggleFlag() {
    // Alternates 1, 0, 1 from the first call on.
    s_toggle ^= 1;
    return s_toggle;
}

// --- View stack ----------------------------------------------------------------------

void ModelSetView(const GrVec3& eye, const GrVec3& direction) {
    // Replaces the eye and axes of the top view only; views pushed below it keep theirs.
    ModelView& view = s_modelView.back();
    view.eye[0] = eye.x, view.eye[1] = eye.y, view.eye[2] = eye.z;
    float v[3] = {0.0f - direction.x, 0.0f - direction.y, 0.0f - direction.z};
    // A vertical direction has no horizontal part, and hl would be a zero divisor below. The eye
    // is already stored; the axes stay as they were.
    if (v[0] == 0.0f && v[1] == 0.0f)
        return;
    const float hl   = std::sqrt(v[1] * v[1] + v[0] * v[0]);
    const float h[2] = {v[1] / hl, -v[0] / hl};
    const float vl   = std::sqrt(LengthSq(v));
    if (vl > 0.0f)
        for (float& c : v)
            c /= vl;
    // The columns are the horizontal axis h, the unit vector back against the view direction, and
    // their cross product. Looking along (0, 1, 0) they are (-1, 0, 0), (0, -1, 0) and (0, 0, 1).
    const float facing[3][4]  = {{h[0], v[0], v[2] * h[1], 0.0f},
                                 {h[1], v[1], -h[0] * v[2], 0.0f},
                                 {0.0f, v[2], h[0] * v[1] - h[1] * v[0], 0.0f}};
    // Turns about the vertical axis only, so it ignores how far the view tilts up or down.
    const float upright[3][4] = {{h[0], -h[1], 0.0f, 0.0f}, {h[1], h[0], 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    memcpy(view.facing, facing, sizeof(facing));
    memcpy(view.upright, upright, sizeof(upright));
}

void ModelPushView() {
    // The new view starts as a copy of the current one, so it is usable before ModelSetView is
    // called.
    s_modelView.push_back(s_modelView.back());
    // Allows nine views at most, the bottom one included.
    ASSERT(s_modelView.size() < MODEL_VIEW_ABUSE);
}

void ModelPopView() {
    ASSERT(s_modelView.size() > 1);
    s_modelView.pop_back();
}

const ModelView& ModelGetCurrentView() { return s_modelView.back(); }

uint32_t ModelGetViewDepth() { return static_cast<uint32_t>(s_modelView.size()); }

// --- Placement -------------------------------------------------------------------------

uint32_t ModelSetPosition(HModel model, const float position[3], const float forward[3], const float up[3]) {
    CModel*     m  = Resolve(model);
    const float f2 = LengthSq(forward), u2 = LengthSq(up);
    // The tolerance is on the squared length, so lengths from about 0.995 to 1.005 pass. The
    // negated comparisons also catch NaN. One bad vector replaces both, since a default paired
    // with the other might not be perpendicular.
    if (!(std::fabs(f2 - 1.0f) < 0.01f) || !(std::fabs(u2 - 1.0f) < 0.01f)) {
        LogMsg(2, "ModelSetPosition: Invalid forward(%f,%f,%f) mag %f or up(%f,%f,%f) mag %f", forward[0], forward[1],
               forward[2], f2, up[0], up[1], up[2], u2);
        forward = DEFAULT_FORWARD;
        up      = DEFAULT_UP;
    }
    StorePlacement(m, position, forward, up, MODEL_FLAG_DIRTY | MODEL_FLAG_ORIENTED);
    return 0;
}

void ModelSetPositionFwd(HModel model, const GrVec3& position, const GrVec3& forward) {
    CModel*     m    = Resolve(model);
    const float p[3] = {position.x, position.y, position.z}, f[3] = {forward.x, forward.y, forward.z};
    if (!(std::fabs(LengthSq(f) - 1.0f) < 0.01f))
        LogMsg(2, "ModelSetPosition: Invalid forward(%f,%f,%f)", f[0], f[1], f[2]);
    StorePlacement(m, p, f, DEFAULT_UP, MODEL_FLAG_DIRTY | MODEL_FLAG_ORIENTED);
}

void ModelSetPositionOnly(HModel model, const float position[3]) {
    StorePlacement(Resolve(model), position, DEFAULT_FORWARD, DEFAULT_UP, MODEL_FLAG_DIRTY);
}

void ModelSetScale(HModel model, float scale) {
    CModel* m = Resolve(model);
    ASSERT(scale > 0);
    ASSERT(scale < MODEL_SCALE_LIMIT);
    m->m_scale = scale;
    m->m_flags |= MODEL_FLAG_DIRTY;
}

float ModelGetScale(HModel model) { return Resolve(model)->m_scale; }

// Builds the world transform from the placement, with the scale applied separately afterwards.
// With store set, it is also saved as transform 0 of the model and its effect model.
void ModelLoadPlacement(CModel* m, bool store) {
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    if (m->m_flags & MODEL_FLAG_ORIENTED) {
        float rows[3][4];
        ModelBuildPlacementRows(m->m_position, m->m_forward, m->m_up, 1.0f, rows);
        GrTransformMultiply(GR_TRANSFORM_WORLD, rows[0], rows[1], rows[2]);
    } else {
        GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{m->m_position[0], m->m_position[1], m->m_position[2]});
    }
    if (m->m_scale != 1.0f)
        GrTransformScale(GR_TRANSFORM_WORLD, m->m_scale);
    if (!store)
        return;
    if (m->m_grTransformCount)
        GrModelSetTransform(m->m_grModel, 0);
    if (m->m_grEffectModel)
        GrModelSetTransform(m->m_grEffectModel, 0);
}

float ModelStopEmitters(HModel model, uint32_t mark) { return StopEmitters(Resolve(model), mark != 0); }

// --- The pass ------------------------------------------------------------------------------

namespace {

// The impostor's part of the preparation: true when the quad replaces the
// model this frame.
bool PrepareImpostor(CModel* m, HModel model, TArray<HGrModel>* list, uint32_t renderFlags) {
    // With impostors suspended the model draws itself, so an alpha lowered by an earlier
    // cross-fade goes back to the target.
    if (ModelGetImpostorSuspendCount()) {
        if (m->m_targetAlpha != m->m_alpha)
            m->ApplyAlpha(m->m_targetAlpha, false);
        return false;
    }
    const ModelView& view   = s_modelView.back();
    // Stands in when the eye is directly above or below the model and there is no horizontal
    // direction to normalise. Otherwise an eye at (0, 0) and a model at (3, 4) give (0.6, 0.8).
    float            dir[2] = {0.0f, 1.0f};
    float            h2     = (m->m_position[0] - view.eye[0]) * (m->m_position[0] - view.eye[0]) +
               (m->m_position[1] - view.eye[1]) * (m->m_position[1] - view.eye[1]);
    if (h2 > 0.0f) {
        const float len = std::sqrt(h2);
        dir[0]          = (m->m_position[0] - view.eye[0]) / len;
        dir[1]          = (m->m_position[1] - view.eye[1]) / len;
    }
    uint32_t       used = 0;
    const uint32_t drawable =
        ModelImpostorUpdate(m->m_impostor, view, m->m_impostorDistSq, s_clock, renderFlags, &used);
    // A fade of 0 leaves the quad nothing to show, so the model is drawn alone at its full target
    // alpha.
    if (used && ModelImpostorGetFade(m->m_impostor) == 0) {
        if (m->m_targetAlpha != m->m_alpha)
            m->ApplyAlpha(m->m_targetAlpha, false);
        return false;
    }
    if (!drawable || !((m->m_flags2 & MODEL_FLAG2_MTLS_READY) || ModelAreMaterialsReady(model)))
        return false;
    // True even without a list, so the caller skips the pass for a replaced model either way.
    if (!list)
        return true;
    list->Add(ModelImpostorGetModel(m->m_impostor));
    ModelImpostorPlace(m->m_impostor, view.facing, dir, &m->m_scale);
    if (renderFlags & MODEL_RENDER_IMPOSTOR_ONLY)
        return true;
    uint8_t modelAlpha = 0;
    // Until the quad is fully faded in, both are drawn: the quad is already on the list, and
    // returning false sends the model through the pass with the remaining alpha.
    if (ModelImpostorApplyFade(m->m_impostor, static_cast<float>(m->m_targetAlpha), &modelAlpha))
        return true;
    m->ApplyAlpha(modelAlpha, false);
    return false;
}

}  // namespace

void ModelPrepareRender(HModel model, float seconds, TArray<HGrModel>* list, uint32_t renderFlags) {
    CModel*       m     = Resolve(model);
    const int32_t units = ModelSecondsToUnit(seconds);
    if ((m->m_flags & MODEL_FLAG_IMPOSTOR_IN_USE) && ModelImpostorsEnabled() &&
        PrepareImpostor(m, model, list, renderFlags))
        return;
    // Runs before the flags are tested, because a level change marks the model dirty.
    ChooseDetail(m, renderFlags);
    if (!(m->m_flags & MODEL_FLAGS_EVALUATE)) {
        if (list)
            AppendAsIs(m, list);
        return;
    }
    // The root's transform is set up here, while PassChildren does the same for linked children.
    // Without a list Pass returns before posing and needs none.
    if (list)
        ModelLoadPlacement(m, true);
    Pass(m, units, list, renderFlags);
}
