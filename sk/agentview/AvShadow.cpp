// Shadows: the texture pool and its groups, blob and silhouette overlays,
// the distance fade, and the proximity transitions.
#include "sk/agentview/AvShadow.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvManager.h"
#include "sk/pref/Pref.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Prop.h"
#include "engine/gr/Gr.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Keeps a map overlay under each model and decides which overlays show a rendered silhouette and
// which the common blob. A shadow with index 0 or above holds one pool texture, taken from the
// free list of its group; with index -1 it shows the blob. AvShadowUpdate without arguments ranks
// the shadows by distance and starts or finishes a texture swap, while the per-shadow
// AvShadowUpdate advances the fade that the swap waits for, so both must run each frame. The pool
// lives from AvShadowStartup to AvShadowShutdown.
struct AvShadow {
    TLink<AvShadow> listLink;
    float           extentR = 0.0f, extentH = 0.0f;
    float           periodR = 0.0f, periodH = 0.0f;
    uint32_t        periodFrames = 0;
    float           fade = 1.0f, fadeRate = 0.0f;
    HMapOverlay     overlay = nullptr;
    MathVec3        owner = {};
    float           key = 0.0f;
    bool            rebuild = false;
    int32_t         group = -1, index = -1, target = -1;
    bool            inTransition = false;
    bool            priority = false;
};

namespace {

struct Group {
    uint32_t count, width, height;
};

// Indexed by preference: 0 and 1 have no textures, 2 has one, 3 has nine and 4 has 32 larger ones.
// It must stay above s_sh, whose initializer copies entry 3, because objects in one source file
// are constructed in order of definition.
const std::vector<Group> s_groupsOfPref[5] = {
    {}, {}, { { 1, 128, 128 } }, { { 9, 128, 128 } }, { { 32, 256, 256 } },
};

constexpr float    SHADOW_MAX_RADIUS = 150.0f;
constexpr float    SHADOW_MAX_HEIGHT = 200.0f;
constexpr uint32_t SHADOW_PERIOD_FRAMES = 500;
constexpr float    SHADOW_SWAP_RATE = 4.0f;

// Process state: the preference and the procedures in use. Map state: the
// rest, from AvShadowStartup to AvShadowShutdown.
struct ShadowState {
    // Null means the device's procedures; P() resolves this on each call.
    const AvShadowProcs*      procs = nullptr;
    uint32_t                  pref = 3;
    std::vector<Group>        groups = s_groupsOfPref[3];
    std::vector<TArray<uint32_t>> freeIndices;
    // For each group, how many shadows in the running transition are due a texture from it.
    // AvShadowCreate leaves that many free textures alone.
    std::vector<uint32_t>     incoming;
    TArray<HGrTexture>        textures;
    TList<AvShadow>           list{ RtlMemberOffset(&AvShadow::listLink) };
    // The shadows of the running swap, not owned. While it is not empty, AvShadowProximity starts
    // no other.
    std::vector<AvShadow*>    transition;
    float                     sunSin = 0.0f, sunCos = 0.0f, sunCot = 0.0f;
    HGrTexture                blob = nullptr;
    bool                      sharedTarget = false;
    bool                      started = false;
} s_sh;

const AvShadowProcs& P() {
    return s_sh.procs ? *s_sh.procs : AvShadowDeviceProcs();
}

HGrTexture TextureOf(const AvShadow* shadow) {
    return shadow->index >= 0 ? s_sh.textures[(uint32_t)shadow->index] : s_sh.blob;
}

// Must run before the shadow's group is changed, because the group names the free list that the
// index goes back to.
void ReturnTexture(AvShadow* shadow) {
    if (shadow->index >= 0) {
        ASSERT((uint32_t)shadow->group < s_sh.freeIndices.size());
        s_sh.freeIndices[(uint32_t)shadow->group].Add((uint32_t)shadow->index);
    }
    shadow->index = -1;
}

// Takes a free texture of the shadow's group; a blob when there is none.
void TakeTexture(AvShadow* shadow) {
    shadow->index = -1;
    if (shadow->group < 0)
        return;
    TArray<uint32_t>& free = s_sh.freeIndices[(uint32_t)shadow->group];
    if (!free.Count()) {
        // Clearing the group along with the index keeps the two in step: a shadow without a
        // texture belongs to no group, and a later ranking can offer it one again.
        shadow->group = -1;
        return;
    }
    shadow->index = (int32_t)*free.Top();
    free.Pop();
}

void ShowTexture(AvShadow* shadow) {
    TakeTexture(shadow);
    P().overlaySetTexture(shadow->overlay, TextureOf(shadow));
}

void BuildPool() {
    s_sh.freeIndices.assign(s_sh.groups.size(), {});
    s_sh.incoming.assign(s_sh.groups.size(), 0);
    // The free lists exist but stay empty when there are no render targets, so code that indexes
    // them by group still works and finds nothing to take.
    if (!P().renderTargets())
        return;
    for (uint32_t g = 0; g < s_sh.groups.size(); ++g) {
        for (uint32_t i = 0; i < s_sh.groups[g].count; ++i) {
            // The index counts across the whole pool, not within the group: a second group would
            // carry on where the first ended.
            s_sh.freeIndices[g].Add(s_sh.textures.Count());
            s_sh.textures.Add(P().createTarget(s_sh.groups[g].width, s_sh.groups[g].height));
        }
    }
}

void ReleasePool() {
    for (HGrTexture texture : s_sh.textures)
        P().closeTexture(texture);
    s_sh.textures.SetCount(0);
    s_sh.freeIndices.clear();
    s_sh.incoming.clear();
}

// Drops a running swap on the spot. The shadows keep the textures they hold and return to full
// strength, and no group has textures reserved any more.
void EndTransitions() {
    for (AvShadow* shadow : s_sh.transition) {
        shadow->target = -1;
        shadow->inTransition = false;
        shadow->fade = 1.0f;
        shadow->fadeRate = 0.0f;
    }
    s_sh.transition.clear();
    std::fill(s_sh.incoming.begin(), s_sh.incoming.end(), 0u);
}

// The shadow list, nearest the point first, priority shadows before all.
std::vector<AvShadow*> Sorted(const MathVec3& point) {
    std::vector<AvShadow*> sorted;
    for (AvShadow* s = s_sh.list.Head(); s; s = s_sh.list.Next(s)) {
        float dx = s->owner.x - point.x, dy = s->owner.y - point.y, dz = s->owner.z - point.z;
        // The small constant keeps ordinary keys above 0, so a priority shadow sorts first even
        // against one standing exactly at the point. Squared distance is enough for ordering.
        s->key = s->priority ? 0.0f : dx * dx + dy * dy + dz * dz + 0.0001f;
        sorted.push_back(s);
    }
    // Equal keys keep their list order, so tied shadows do not trade places, and textures, from
    // frame to frame.
    std::stable_sort(sorted.begin(), sorted.end(), [](const AvShadow* a, const AvShadow* b) { return a->key < b->key; });
    return sorted;
}

// The group each place of the sorted order belongs to; -1 past the pool.
int32_t GroupOfPlace(uint32_t place) {
    for (uint32_t g = 0; g < s_sh.groups.size(); ++g) {
        if (place < s_sh.groups[g].count)
            return (int32_t)g;
        place -= s_sh.groups[g].count;
    }
    return -1;
}

// Hands the textures out at once, without the fades of a transition.
void Distribute(const MathVec3& point) {
    EndTransitions();
    std::vector<AvShadow*> changed;
    std::vector<AvShadow*> sorted = Sorted(point);
    for (uint32_t place = 0; place < sorted.size(); ++place) {
        AvShadow* shadow = sorted[place];
        int32_t group = GroupOfPlace(place);
        if (shadow->group == group)
            continue;
        // All changed shadows give up their textures in this loop and take new ones only in the
        // next. Taking at once could find the list empty while a shadow further down still held
        // the texture due to be freed.
        ReturnTexture(shadow);
        // Only a change between blob and silhouette needs the overlay's shape rebuilt; a move
        // between two groups keeps its extents.
        if (shadow->group < 0 || group < 0)
            shadow->rebuild = true;
        shadow->group = group;
        changed.push_back(shadow);
    }
    for (AvShadow* shadow : changed)
        ShowTexture(shadow);
}

void BlobOverlay(AvShadow* shadow, HModel model) {
    float radius = 0.0f, top = 0.0f, bottom = 0.0f;
    AvModel().getCylinder(model, 1, &radius, &top, &bottom);
    float size = fminf(0.75f * AvModel().getScale(model) * radius, SHADOW_MAX_RADIUS);
    if (shadow->overlay)
        P().overlaySetSize(shadow->overlay, size);
    else
        shadow->overlay = P().overlayCreate(size, s_sh.blob);
}

// Keeps the overlay's rectangle large enough for the model without resizing it each frame. Growth
// applies at once with a margin of 10: radius 40 sets the extent to 50, and nothing changes until
// the radius passes 50.
void SilhouetteRect(AvShadow* shadow, float radius, float lowest) {
    float r = fminf(radius, SHADOW_MAX_RADIUS);
    // As z grows downwards, this difference is the height of the prepared model above the shadow's
    // position.
    float h = fminf(shadow->owner.z - lowest, SHADOW_MAX_HEIGHT);
    // Zeroed extents make the next positive radius or height count as growth, which forces a new
    // rectangle after the overlay was a blob.
    if (shadow->rebuild) {
        shadow->extentR = shadow->extentH = 0.0f;
        shadow->rebuild = false;
    }
    bool changed = false;
    if (r > shadow->extentR) {
        shadow->extentR = r + 10.0f;
        changed = true;
    }
    if (h > shadow->extentH) {
        shadow->extentH = h + 10.0f;
        changed = true;
    }
    // Shrinking waits. The largest radius and height are gathered over 500 updates without growth,
    // and then become the extents with no margin. Any growth starts the period over.
    if (!changed) {
        shadow->periodR = fmaxf(shadow->periodR, r);
        shadow->periodH = fmaxf(shadow->periodH, h);
        if (++shadow->periodFrames >= SHADOW_PERIOD_FRAMES) {
            shadow->extentR = shadow->periodR;
            shadow->extentH = shadow->periodH;
            changed = true;
        }
    }
    if (!changed)
        return;
    shadow->periodR = shadow->periodH = 0.0f;
    shadow->periodFrames = 0;
    float R = shadow->extentR, H = shadow->extentH;
    // The light travels towards +x, so a height H lengthens the shadow by H times the cotangent on
    // that side only. With the sun at 45 degrees, R 50 and H 100, the rectangle runs from -50 to
    // 150 in x and from -50 to 50 in y.
    const float rect[4] = { -R, -R, R + H * s_sh.sunCot, R };
    if (shadow->overlay)
        P().overlaySetRect(shadow->overlay, rect);
    else if (rect[2] > rect[0] && rect[3] > rect[1])
        shadow->overlay = P().overlayCreateRect(rect, TextureOf(shadow));
}

// The distance fade, the timed fade and the map's darkness; the visibility.
float FadeStep(AvShadow* shadow, float elapsed, float distance) {
    float v = 1.0f;
    if (distance > 1000.0f) {
        // Full strength up to 1000 units, then a straight fall to nothing at the far limit: at
        // 1250 with a limit of 1500 the result is 0.5.
        float far = P().farShadows() ? 2500.0f : 1500.0f;
        v = std::clamp((far - distance) / (far - 1000.0f), 0.0f, 1.0f);
    }
    if (shadow->fadeRate != 0.0f) {
        // A positive rate fades out and a negative one fades in. A rate of 4 takes a quarter of a
        // second either way.
        shadow->fade = std::clamp(shadow->fade - shadow->fadeRate * elapsed, 0.0f, 1.0f);
        v = fminf(v, shadow->fade);
        if (shadow->fade == 0.0f || shadow->fade == 1.0f)
            shadow->fadeRate = 0.0f;
    }
    // Reaching 0 is the signal AvShadowTransitionStep waits for; the shadow stays in the
    // transition list until that step swaps its texture.
    if (shadow->inTransition && shadow->fade == 0.0f)
        shadow->inTransition = false;
    AvLight ambient;
    AvMap().getLight(0, &ambient);
    auto channel = [](uint32_t color, uint32_t shift) { return (float)((color >> shift) & 0xFF); };
    float luma = (0.71516f * channel(ambient.color, 8) + 0.212671f * channel(ambient.color, 16) +
                  0.072169f * channel(ambient.color, 0)) * ambient.intensity;
    // White ambient light at intensity 1 with no offset gives 0 and black gives 1, capped to 0.75.
    // At full visibility a shade channel of 255 then gives 255 for white and 64 for black.
    float darkness = fminf(1.0f - luma / 255.0f + ambient.offset, 0.75f);
    // A light brighter than white (intensity above 1) or a negative offset
    // makes the darkness negative: the channel stays a byte rather than
    // spilling into its neighbour.
    uint32_t color = 0xFF000000;
    for (uint32_t shift : { 16u, 8u, 0u }) {
        float c = std::clamp(v * (255.0f - darkness * channel(ambient.shade, shift)), 0.0f, 255.0f);
        color |= (uint32_t)lroundf(c) << shift;
    }
    P().overlaySetColor(shadow->overlay, color);
    return v;
}

void RenderSilhouette(AvShadow* shadow, HModel model, const MathVec3& position, float plane, float seconds) {
    AvShadowPass pass = {};
    pass.point = { position.x, position.y, plane };
    P().overlayUpdate(shadow->overlay, pass.point);
    float radius = 0.0f, lowest = 0.0f;
    // The radius and lowest point come from the prepared model, so this must precede
    // SilhouetteRect; the extents are read only after that call, as it may change them.
    P().prepare(model, seconds, &radius, &lowest);
    SilhouetteRect(shadow, radius, lowest);
    float R = shadow->extentR, H = shadow->extentH;
    // Half the width of the box as seen along the light. It matches the overlay rectangle: at 45
    // degrees with R 50 and H 100, g is about 70.7, and the rectangle's length of 200 seen at that
    // angle is 141.4, or 2g. Changing one formula without the other would stretch or shift the
    // shadow on the ground.
    float g = R * s_sh.sunSin + H * 0.5f * s_sh.sunCos;
    pass.ortho[0] = -g;
    pass.ortho[1] = -R;
    pass.ortho[2] = g;
    pass.ortho[3] = R;
    pass.depth = 25000.0f;
    pass.target = { position.x, position.y, position.z - H * 0.5f };
    // The eye sits 12500 units back towards the sun from the middle of the model, half of the
    // pass's depth. Subtracting from z raises it, as z grows downwards.
    pass.eye = { position.x - 12500.0f * s_sh.sunCos, position.y, pass.target.z - 12500.0f * s_sh.sunSin };
    pass.up = { 0.0f, 1.0f, 0.0f };
    // The viewport leaves a thin border on all four sides, so the silhouette does not touch the
    // edge of the texture.
    pass.viewport[0] = pass.viewport[1] = 0.01015625f;
    pass.viewport[2] = pass.viewport[3] = 0.9898437f;
    pass.fogColor = 0xFFFFFFFF;
    pass.fogNear = 0.0009765625f;
    pass.fogFar = 1.0009766f;
    P().renderSilhouette(pass, TextureOf(shadow));
}

}  // namespace

// The pointer is kept, not copied, so the procedures must outlive their use here; null goes back
// to the device's.
void AvShadowSetProcsForTest(const AvShadowProcs* procs) {
    s_sh.procs = procs;
}

void AvShadowStartup() {
    AvLight sun;
    AvMap().getLight(1, &sun);
    // Limits the sun to between 40 and 85 degrees. The sine therefore never nears zero, and the
    // cotangent stays below 1.2, so a height of 200 lengthens a shadow by at most about 238 units.
    float elevation = std::clamp(sun.elevation, 0.69813174f, 1.4835298f);
    s_sh.sunSin = sinf(elevation);
    s_sh.sunCos = cosf(elevation);
    s_sh.sunCot = s_sh.sunCos / s_sh.sunSin;
    s_sh.blob = P().loadBlob();
    s_sh.sharedTarget = s_sh.pref >= 2;
    P().shared(s_sh.sharedTarget);
    BuildPool();
    s_sh.started = true;
}

// Shadows holding a texture must be closed first: ReturnTexture would later look for their group
// in free lists that no longer exist. The preference and its groups survive for the next startup.
void AvShadowShutdown() {
    EndTransitions();
    ReleasePool();
    P().closeTexture(s_sh.blob);
    s_sh.blob = nullptr;
    if (s_sh.sharedTarget)
        P().shared(false);
    s_sh.sharedTarget = false;
    s_sh.started = false;
}

uint32_t AvShadowGetPref() {
    return s_sh.pref;
}

void AvShadowSetPref(uint32_t value) {
    if (value == s_sh.pref)
        return;
    if (value > 4) {
        AvLog(2, "Shadow preference %u refused", value);
        return;
    }
    s_sh.pref = value;
    bool wantShared = value >= 2 && s_sh.started;
    // Before startup nothing is created; AvShadowStartup makes the shared target from the stored
    // preference.
    if (wantShared != s_sh.sharedTarget && (value < 2 || s_sh.started)) {
        s_sh.sharedTarget = wantShared;
        P().shared(wantShared);
    }
    const std::vector<Group>& groups = s_groupsOfPref[value];
    bool same = groups.size() == s_sh.groups.size() &&
                std::equal(groups.begin(), groups.end(), s_sh.groups.begin(), [](const Group& a, const Group& b) {
                    return a.count == b.count && a.width == b.width && a.height == b.height;
                });
    // Equal pools need no rebuild, as between preferences 0 and 1, which are both empty. The
    // groups are still stored.
    if (!P().renderTargets() || same) {
        s_sh.groups = groups;
        return;
    }
    s_sh.groups = groups;
    if (!s_sh.started)
        return;
    // Overlays are switched to the blob before ReleasePool closes the textures they show. The
    // indices are simply dropped and not returned, because the free lists are about to be
    // replaced. A later AvShadowProximity hands out the new textures.
    for (AvShadow* shadow = s_sh.list.Head(); shadow; shadow = s_sh.list.Next(shadow)) {
        if (shadow->index < 0)
            continue;
        shadow->group = shadow->index = -1;
        shadow->rebuild = true;
        P().overlaySetTexture(shadow->overlay, s_sh.blob);
    }
    EndTransitions();
    ReleasePool();
    BuildPool();
}

void AvShadowUpdate() {
    AvShadowProximity(ManagerGetViewAgent());
    AvShadowTransitionStep();
}

HShadow AvShadowCreate(HModel model, const MathVec3& position, bool priority) {
    AvShadow* shadow = new AvShadow;
    shadow->priority = priority;
    shadow->owner = position;
    float radius = 0.0f, top = 0.0f, bottom = 0.0f;
    AvModel().getCylinder(model, 0, &radius, &top, &bottom);
    float scale = AvModel().getScale(model);
    // Models this large stay blobs for good: they are kept out of the list, so no ranking ever
    // offers them a texture.
    bool tooBig = scale * radius >= SHADOW_MAX_RADIUS || scale * (top - bottom) >= SHADOW_MAX_HEIGHT;
    if (!tooBig) {
        for (uint32_t g = 0; g < s_sh.freeIndices.size(); ++g) {
            // Free textures already promised to a running transition are not taken: with two free
            // and two incoming, the new shadow starts as a blob.
            if (s_sh.freeIndices[g].Count() > s_sh.incoming[g]) {
                shadow->group = (int32_t)g;
                TakeTexture(shadow);
                break;
            }
        }
    }
    if (shadow->index < 0) {
        BlobOverlay(shadow, model);
    } else {
        float r = 0.0f, lowest = 0.0f;
        // Zero seconds yields the measurements without advancing the animation.
        P().prepare(model, 0.0f, &r, &lowest);
        SilhouetteRect(shadow, r, lowest);
    }
    if (!tooBig) {
        s_sh.list.Link(shadow, LIST_LINK_BEFORE, nullptr);
        // The shadow must be in the list by now, since Distribute ranks only listed shadows.
        if (priority)
            Distribute(position);
    }
    return shadow;
}

void AvShadowClose(HShadow shadow) {
    if (!shadow)
        return;
    P().overlayClose(shadow->overlay);
    ReturnTexture(shadow);
    shadow->listLink.Unlink();
    // The transition list holds plain pointers, so the shadow has to leave it before the delete,
    // or the next step would use freed memory.
    s_sh.transition.erase(std::remove(s_sh.transition.begin(), s_sh.transition.end(), shadow), s_sh.transition.end());
    delete shadow;
}

void AvShadowUpdate(HShadow shadow, HModel model, const MathVec3& position, float plane, float elapsed, float speed,
                    float distance, bool* visible) {
    shadow->owner = position;
    *visible = FadeStep(shadow, elapsed, distance) != 0.0f;
    if (!*visible)
        return;
    // FadeStep has already run by this point, even for a shadow too far away to show, so its part
    // in a transition still moves on. Only the drawing is skipped.
    if (shadow->index >= 0) {
        RenderSilhouette(shadow, model, position, plane, elapsed * speed);
        return;
    }
    // The overlay may still have a silhouette's rectangle, so it is resized for the blob once.
    if (shadow->rebuild) {
        BlobOverlay(shadow, model);
        shadow->rebuild = false;
    }
    P().overlayUpdate(shadow->overlay, { position.x, position.y, plane });
}

void AvShadowFadeOut(HShadow shadow, float seconds) {
    shadow->fade = 1.0f;
    // Half a second gives a rate of 2 per second; zero seconds avoids the division and sets no
    // timed fade.
    shadow->fadeRate = seconds != 0.0f ? 1.0f / seconds : 0.0f;
}

void AvShadowProximity(uint32_t viewAgentId) {
    if (!s_sh.transition.empty() || s_sh.list.IsEmpty())
        return;
    // Without a view for the agent the distances are measured from the origin.
    MathVec3 point = {};
    if (IAgentView::CAgent* view = ManagerFindAgent(viewAgentId))
        point = view->GetPosition();
    std::vector<AvShadow*> sorted = Sorted(point);
    for (uint32_t place = 0; place < sorted.size(); ++place) {
        AvShadow* shadow = sorted[place];
        int32_t group = GroupOfPlace(place);
        // Only a change of group matters; shadows that trade places within one group keep their
        // textures.
        if (shadow->group == group)
            continue;
        ASSERT(shadow->inTransition == false);
        shadow->target = group;
        if (group >= 0)
            ++s_sh.incoming[(uint32_t)group];
        // Shadows gaining a texture fade out too, so the change of picture happens while none is
        // visible.
        shadow->fade = 1.0f;
        shadow->fadeRate = SHADOW_SWAP_RATE;
        shadow->inTransition = true;
        s_sh.transition.push_back(shadow);
    }
}

void AvShadowTransitionStep() {
    // The first shadow stands for the whole batch, as all were started together at the same rate.
    if (s_sh.transition.empty() || s_sh.transition[0]->inTransition)
        return;
    for (AvShadow* shadow : s_sh.transition) {
        // All textures go back before any is taken. With a full pool, the shadow coming in can
        // only use the one that another in this batch gives up.
        ReturnTexture(shadow);
        shadow->rebuild = true;
    }
    for (AvShadow* shadow : s_sh.transition) {
        shadow->group = shadow->target;
        shadow->target = -1;
        // The negative rate makes FadeStep raise the fade from 0 to 1 over a quarter of a second.
        shadow->fade = 0.0f;
        shadow->fadeRate = -SHADOW_SWAP_RATE;
        shadow->inTransition = false;
        ShowTexture(shadow);
    }
    s_sh.transition.clear();
    std::fill(s_sh.incoming.begin(), s_sh.incoming.end(), 0u);
}

int32_t AvShadowGetGroup(HShadow shadow) {
    return shadow->group;
}

float AvShadowGetFade(HShadow shadow) {
    return shadow->fade;
}

bool AvShadowInTransition(HShadow shadow) {
    return shadow->inTransition;
}
