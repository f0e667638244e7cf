// Streaks: the ribbon's segments, their fade and the graphics they show in.
#include "sk/agentview/AvStreak.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvModules.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Prop.h"
#include "engine/gr/grdyn/GrDyn.h"

#include <cmath>
#include <cstring>

namespace {

// segments is both the number laid over the streak's whole duration and the limit on it; fadeTime
// is the seconds a segment takes from full alpha to nothing.
struct StreakClass {
    uint32_t segments;
    float    fadeTime;
    uint32_t textureFileId;  // 0: a plain colour
    // Hue in hundredths of a turn, then saturation and brightness as changes in per cent;
    // OpenGraphics converts them.
    int8_t   hsv[3];
    uint8_t  alpha;
};

// Row 0 is empty; weapon swings, missiles and spells use the rest.
const StreakClass s_classes[STREAK_CLASSES] = {
    { 0, 0.0f, 0, { 0, 0, 0 }, 0 },
    { 128, 0.1f, 0, { 0, 0, 0 }, 64 },
    { 128, 0.15f, 0, { 20, -30, 10 }, 96 },
    { 128, 0.2f, 0, { -40, -20, 20 }, 96 },
    { 128, 0.2f, 0, { 60, 0, 20 }, 128 },
    { 128, 0.25f, 0, { -80, 10, 30 }, 128 },
    { 128, 0.3f, 0, { 0, -100, 40 }, 80 },
    { 128, 0.3f, 0, { 30, 20, 0 }, 80 },
    { 128, 0.2f, 0, { -20, 40, 10 }, 112 },
    { 128, 0.1f, 0, { 0, -60, 0 }, 64 },
    { 128, 0.12f, 0, { 10, -80, 0 }, 72 },
    { 128, 0.15f, 0, { 50, 30, 20 }, 96 },
};

// One line across the ribbon, from the source model's two action points.
struct Edge {
    MathVec3 a, b;
};

}  // namespace

// Counted by refs: one reference for the live list and one for the caller unless the streak is
// detached. It is deleted when the last one goes, so a held handle stays readable after the streak
// has ended.
struct AvStreak {
    int32_t                refs = 0;
    float                  age = 0.0f;
    const StreakClass*     row = nullptr;
    uint8_t                alpha = 0;
    float                  createRate = 0.0f;
    TArray<AvStreakVertex> vertices;
    float                  fadeRate = 0.0f;
    void*                  graphics = nullptr;
    // The edges read at the last two growth steps. They are the first two points of the curve that
    // in-between segments follow to the new edge.
    Edge                   beforeLast = {}, last = {};
    // The slot the next segment joins on to, or -1 when there is none or it has faded out.
    int32_t                newest = -1;
    // Starts inverted so that the first point added sets both ends. The box only grows; faded
    // segments do not shrink it.
    MathVec3               min = { INFINITY, INFINITY, INFINITY };
    MathVec3               max = { -INFINITY, -INFINITY, -INFINITY };
    // Segments made so far, including those whose slots have since been reused, so it never falls.
    uint32_t               created = 0;
    HModel                 source = nullptr;
    bool                   listed = false;
    TLink<AvStreak>        listLink;
};

namespace {

void* OpenGraphics(uint32_t textureFileId, const int8_t hsv[3]);
void  Upload(void* graphics, const AvStreakVertex* vertices, uint32_t count, const MathVec3& min, const MathVec3& max);
HGrModel ModelOf(void* graphics);
void  CloseGraphics(void* graphics);

const AvStreakGraphics s_gr = { OpenGraphics, Upload, ModelOf, CloseGraphics };

// Map state: the live streaks and the scratch list of free slots.
struct StreakState {
    TList<AvStreak>         list{ RtlMemberOffset(&AvStreak::listLink) };
    // Shared by all streaks but meaningful only within one streak's update, which clears it, fills
    // it while fading and draws on it while growing.
    TArray<uint32_t>        freeSlots;
    const AvStreakGraphics* graphics = &s_gr;
} s_streaks;

void Release(AvStreak* streak) {
    if (--streak->refs)
        return;
    AvModel().close(streak->source);
    if (streak->graphics)
        s_streaks.graphics->close(streak->graphics);
    delete streak;
}

// A second-order curve through p0 (t = -1), p1 (t = 0) and p2 (t = 1).
MathVec3 MathCurve3Points3f(float t, const MathVec3& p0, const MathVec3& p1, const MathVec3& p2) {
    // The parabola through the three values. With 0, 1 and 4, t = 0.5 gives 1 + 1 + 0.25 = 2.25,
    // while t = 1 gives 4 exactly.
    auto axis = [t](float a, float b, float c) { return b + t * 0.5f * (c - a) + t * t * 0.5f * (a - 2.0f * b + c); };
    return { axis(p0.x, p1.x, p2.x), axis(p0.y, p1.y, p2.y), axis(p0.z, p1.z, p2.z) };
}

void Extend(AvStreak* streak, const MathVec3& p) {
    streak->min = { fminf(streak->min.x, p.x), fminf(streak->min.y, p.y), fminf(streak->min.z, p.z) };
    streak->max = { fmaxf(streak->max.x, p.x), fmaxf(streak->max.y, p.y), fmaxf(streak->max.z, p.z) };
}

uint8_t AlphaOf(const AvStreakVertex& v) {
    return (uint8_t)(v.color >> 24);
}

AvStreakVertex Vertex(const MathVec3& p, uint8_t alpha, float u, float v) {
    return { p.x, p.y, p.z, ((uint32_t)alpha << 24) | 0x00FFFFFF, u, v };
}

void BuildSegment(AvStreak* streak, uint32_t slot, float t, const Edge& next) {
    MathVec3 prevA = streak->last.a, prevB = streak->last.b;
    uint8_t  alphaA = streak->alpha, alphaB = streak->alpha;
    // Joins the leading edge of the newest segment, taking its present, partly faded alpha so that
    // no seam shows. Without one, the segment starts at the last edge read, at full alpha.
    if (streak->newest >= 0) {
        const AvStreakVertex* n = &streak->vertices[(uint32_t)streak->newest * 6];
        prevA = { n[4].x, n[4].y, n[4].z };
        prevB = { n[5].x, n[5].y, n[5].z };
        alphaA = AlphaOf(n[4]);
        alphaB = AlphaOf(n[5]);
    }
    MathVec3 newA = next.a, newB = next.b;
    uint8_t  newAlphaA = streak->alpha, newAlphaB = streak->alpha;
    // Only in-between segments are curved and blended; the last of a step takes the measured edge
    // and full alpha. With full alpha 64, a joined alpha of 32 and t = 0.5, the new edge gets 48.
    if (t < 1.0f) {
        newA = MathCurve3Points3f(t, streak->beforeLast.a, streak->last.a, next.a);
        newB = MathCurve3Points3f(t, streak->beforeLast.b, streak->last.b, next.b);
        newAlphaA = (uint8_t)lroundf(t * (float)(streak->alpha - alphaA) + alphaA);
        newAlphaB = (uint8_t)lroundf(t * (float)(streak->alpha - alphaB) + alphaB);
    }
    // Each segment spans 0.1 of the texture's length, so this one begins where the previous one
    // ended. It relies on created being raised only after the call.
    float u = 0.1f * (float)streak->created;
    AvStreakVertex* v = &streak->vertices[slot * 6];
    // Two triangles sharing the diagonal from the old b to the new a. The new edge must stay in
    // vertices 4 and 5, where the next segment reads it.
    v[0] = Vertex(prevB, alphaB, u, 0.0f);
    v[1] = Vertex(prevA, alphaA, u, 1.0f);
    v[2] = Vertex(newA, newAlphaA, u + 0.1f, 1.0f);
    v[3] = v[0];
    v[4] = v[2];
    v[5] = Vertex(newB, newAlphaB, u + 0.1f, 0.0f);
    Extend(streak, newA);
    Extend(streak, newB);
}

// Fades every slot; true while one still shows.
bool Fade(AvStreak* streak, float elapsed) {
    bool showing = false;
    // Whole alpha steps for this update: at 640 a second, 0.016 seconds take off 10.
    int32_t fade = (int32_t)lroundf(elapsed * streak->fadeRate);
    uint32_t slots = streak->vertices.Count() / 6;
    for (uint32_t slot = 0; slot < slots; ++slot) {
        AvStreakVertex* v = &streak->vertices[slot * 6];
        // The four distinct corners; vertices 3 and 4 are copied afterwards so that both triangles
        // agree along their shared diagonal.
        for (uint32_t i : { 0u, 1u, 2u, 5u }) {
            int32_t a = (int32_t)AlphaOf(v[i]) - fade;
            v[i].color = (v[i].color & 0x00FFFFFF) | ((uint32_t)(a > 0 ? a : 0) << 24);
        }
        v[3].color = v[0].color;
        v[4].color = v[2].color;
        // The leading edge alone decides: it never starts with less alpha than the trailing edge
        // and both lose the same amount, so when it reaches zero the whole segment is invisible.
        if (AlphaOf(v[2]) || AlphaOf(v[5])) {
            showing = true;
        } else {
            s_streaks.freeSlots.Add(slot);
            // A freed slot may be overwritten in this same update, so it must no longer serve as
            // the joint.
            if (streak->newest == (int32_t)slot)
                streak->newest = -1;
        }
    }
    return showing;
}

bool ReadEdge(HModel source, Edge* edge) {
    MathVec3 points[2];
    // An infinite first coordinate counts as having no edge, even when the call itself succeeds.
    if (!AvGetActionPoints(source, STREAK_LINK_KEY, 2, points) || points[0].x == INFINITY)
        return false;
    *edge = { points[0], points[1] };
    return true;
}

// Adds the segments due; false when the source went away.
bool Grow(AvStreak* streak, bool* grew) {
    // The number of segments that should exist by now. At 256 a second and an age of 0.1 that is
    // 25, and it stops at the class's count.
    float target = floorf(fminf(streak->age * streak->createRate, (float)streak->row->segments));
    *grew = false;
    // The source is not read when nothing is due, so its loss goes unnoticed until the next
    // segment, and does not matter once all are made.
    if ((float)streak->created >= target)
        return true;
    Edge next;
    if (!ReadEdge(streak->source, &next))
        return false;
    if (!streak->created) {
        Extend(streak, next.a);
        Extend(streak, next.b);
    }
    uint32_t count = (uint32_t)(target - (float)streak->created);
    for (uint32_t i = 1; i <= count; ++i) {
        uint32_t slot;
        // Slots faded out in this update are used first, so the vertex array grows only when none
        // is free.
        if (s_streaks.freeSlots.Count()) {
            slot = *s_streaks.freeSlots.Top();
            s_streaks.freeSlots.Pop();
        } else {
            slot = streak->vertices.Count() / 6;
            streak->vertices.SetCount(streak->vertices.Count() + 6);
        }
        // Three segments due get t of 1/3, 2/3 and exactly 1, so the ribbon ends on the edge just
        // read.
        BuildSegment(streak, slot, i == count ? 1.0f : (float)i / (float)count, next);
        ++streak->created;
        streak->newest = (int32_t)slot;
    }
    // Moved on only after the whole batch, since each segment in it is curved through the same two
    // earlier edges.
    streak->beforeLast = streak->last;
    streak->last = next;
    *grew = true;
    return true;
}

// True when the streak is finished.
bool UpdateOne(AvStreak* streak, float elapsed) {
    s_streaks.freeSlots.SetCount(0);
    // Fading comes before growing: it supplies the free slots, and new segments are first shown at
    // the alpha they were built with.
    bool showing = Fade(streak, elapsed);
    streak->age += elapsed;
    ASSERT(streak->age >= 0.0f && streak->createRate >= 0.0f);
    bool grew = false;
    // A lost source ends the streak at once, even if older segments are still visible.
    if (!Grow(streak, &grew))
        return true;
    if (streak->graphics)
        s_streaks.graphics->upload(streak->graphics, streak->vertices.Ptr(), streak->vertices.Count(), streak->min,
                                   streak->max);
    // Requiring created keeps a young streak alive until its first segment is due.
    return !showing && !grew && streak->created;
}

// --- The graphics layer ----------------------------------------------------------

struct Graphics {
    HGrDynaset dynaset;
    HGrModel   model;
};

void* OpenGraphics(uint32_t textureFileId, const int8_t hsv[3]) {
    // With null graphics the streak still grows, fades and ends; it is just not uploaded or listed
    // for drawing.
    if (!PropIsInteractive())
        return nullptr;
    HGrTexture texture = nullptr;
    if (textureFileId) {
        wchar_t name[FILE_ID_MAX_PATH + 1] = {};
        EmbedArchiveFileId(textureFileId, 0, name);
        texture = GrTextureLoad(name, 64);
    } else {
        // A colour rather than a grey, because turning the hue of a grey changes nothing.
        const uint32_t color = 0xffc04040;
        texture = GrTextureCreateColorEx(&color, 64);
    }
    if (!texture)
        return nullptr;
    // Hundredths of a turn to radians, negative values wrapped first: -40 becomes 60, about 3.77.
    // The other two become factors, so -30 gives 0.7 and 10 gives 1.1.
    float hue = (float)(hsv[0] < 0 ? hsv[0] + 100 : hsv[0]) * 0.06283186f;
    GrTextureAdjustColor(texture, 0.0f, 1.0f, hue, 1.0f + 0.01f * hsv[1], 1.0f + 0.01f * hsv[2]);
    const uint32_t ops[] = { 7 }, layerFlags[] = { 66 };
    HGrMaterial material = GrMaterialCreate(1, &texture, ops, layerFlags, nullptr, nullptr, 194, 0);
    HandleClose(texture);
    if (!material)
        return nullptr;
    Graphics* g = new Graphics;
    g->dynaset = GrDynasetCreate(265, 0);
    g->model = GrModelCreate(1, (const HGrGeoset*)&g->dynaset, &material);
    HandleClose(material);
    // The ribbon's vertices are world points: the identity transform (a new
    // model's is all zero), leaving the caller's world as it was.
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(g->model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    GrModelSetRenderLayer(g->model, 2);
    return g;
}

void Upload(void* graphics, const AvStreakVertex* vertices, uint32_t count, const MathVec3& min, const MathVec3& max) {
    Graphics* g = (Graphics*)graphics;
    void* target = GrDynasetLockVertices(g->dynaset, count);
    if (count)
        memcpy(target, vertices, count * sizeof(AvStreakVertex));
    // The bounds are passed as the address of x, which relies on x, y and z lying next to each
    // other in MathVec3.
    GrDynasetUnlockVertices(g->dynaset, &min.x, &max.x);
}

HGrModel ModelOf(void* graphics) {
    return ((Graphics*)graphics)->model;
}

void CloseGraphics(void* graphics) {
    Graphics* g = (Graphics*)graphics;
    HandleClose(g->model);
    HandleClose(g->dynaset);
    delete g;
}

}  // namespace

HStreak AvStreakCreate(uint32_t streakClass, HModel sourceModel, float duration, uint32_t flags) {
    if (streakClass >= STREAK_CLASSES) {
        AvLog(2, "Streak class %u refused", streakClass);
        return nullptr;
    }
    if (duration >= 60.0f) {
        AvLog(2, "Streak duration %.1f s cut to %.1f s", (double)duration, (double)STREAK_MAX_DURATION);
        duration = STREAK_MAX_DURATION;
    }
    const StreakClass& row = s_classes[streakClass];
    Edge edge;
    // The negated comparison also refuses a NaN duration, and class 0 is refused for having no
    // segments. The edge is read before anything is allocated, so a refusal has nothing to undo.
    if (!sourceModel || !(duration > 0.0f) || !row.segments || !ReadEdge(sourceModel, &edge))
        return nullptr;
    AvStreak* streak = new AvStreak;
    streak->row = &row;
    streak->alpha = row.alpha;
    // 128 segments over half a second make 256 a second. Likewise an alpha of 64 with a fade time
    // of 0.1 loses 640 steps a second.
    streak->createRate = (float)row.segments / duration;
    streak->fadeRate = (float)row.alpha / row.fadeTime;
    // Both start at the same edge, so the first batch leaves it gently: t = 0.5 lies 0.375 of the
    // way to the next edge.
    streak->beforeLast = streak->last = edge;
    streak->source = AvModel().duplicate(sourceModel);
    streak->graphics = s_streaks.graphics->open(row.textureFileId, row.hsv);
    // The list's reference, given up by AvStreakUpdate or AvStreakShutdown when they unlink the
    // streak.
    streak->refs = 1;
    streak->listed = true;
    s_streaks.list.Link(streak, LIST_LINK_BEFORE, nullptr);
    // A detached streak runs from the list alone. The null here is not a refusal, though the
    // caller cannot tell the two apart.
    if (flags & STREAK_FLAG_DETACHED)
        return nullptr;
    ++streak->refs;
    return streak;
}

void AvStreakClose(HStreak streak) {
    // Gives up only the caller's reference; a streak still in the list goes on until it finishes.
    if (streak)
        Release(streak);
}

bool AvStreakUpdate(float elapsedSeconds, TArray<HGrModel>* renderList) {
    uint32_t before = renderList->Count();
    for (AvStreak* streak = s_streaks.list.Head(); streak;) {
        // Taken first, because the release below may delete the streak.
        AvStreak* next = s_streaks.list.Next(streak);
        if (UpdateOne(streak, elapsedSeconds)) {
            s_streaks.list.Unlink(streak);
            streak->listed = false;
            Release(streak);
        } else if (streak->graphics) {
            renderList->Add(s_streaks.graphics->model(streak->graphics));
        }
        streak = next;
    }
    uint32_t added = renderList->Count() - before;
    // Covers just the models added here, not what the caller already had in the list, and skips
    // replacement graphics, whose models need not be real ones.
    if (added && s_streaks.graphics == &s_gr)
        GrModelArrayCaptureTransforms(added, renderList->Ptr() + before);
    return added != 0;
}

void AvStreakShutdown() {
    while (AvStreak* streak = s_streaks.list.Head()) {
        // Unlinked before the release, which may delete it; a streak a caller still holds survives
        // with listed false.
        s_streaks.list.Unlink(streak);
        streak->listed = false;
        Release(streak);
    }
    s_streaks.freeSlots.SetCount(0);
}

const TArray<AvStreakVertex>& AvStreakGetVertices(HStreak streak) {
    return streak->vertices;
}

uint32_t AvStreakGetCreated(HStreak streak) {
    return streak->created;
}

bool AvStreakIsListed(HStreak streak) {
    return streak->listed;
}

void AvStreakSetGraphicsForTest(const AvStreakGraphics* graphics) {
    // Open graphics are uploaded and closed through whichever set is current, so switch only while
    // no streak is alive.
    s_streaks.graphics = graphics ? graphics : &s_gr;
}
