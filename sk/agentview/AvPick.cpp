// Picking and target cycling. Picking finds the view under the cursor ray
// (its cylinder first, else its drawn models) and keeps the views the ray
// passes near, which show their name tags; a view must stay a little
// farther from the ray to enter that set than to stay in it. Cycling steps
// through the candidates around the view agent: the nearest by distance and
// angle from its facing, then on in a remembered order, or sideways across
// the screen. Game thread.
#include "sk/agentview/AvSelect.h"
#include "base/rtl/Math.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvManager.h"
#include "base/os/Err.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"

#include <cmath>

using IAgentView::CAgent;

namespace {

// Finds the view under a cursor ray and steps a target through the views around the view agent.
// ManagerPickAgent turns a screen point into a ray for ManagerPickAgentRay, which in one pass over
// the agents renews the under-cursor list and scores the hits, lower being better. The cycle
// functions share one Cycle: its mask and reference point must be set, by Begin or by Reset and
// Reference, before Score can judge a view, and Choose records the pick in the history. Both the
// current pointer and the history refer to live views, so ManagerCycleForget has to be called
// before a view goes away.
constexpr float PICK_LENGTH = 5000.0f;
constexpr float PICK_NEAREST_WITHOUT_VIEW = 500.0f;
constexpr float PICK_VIEW_AGENT_FRACTION = 0.9f;
constexpr float MARGIN_STAY = 0.125f;
constexpr float MARGIN_ENTER = 0.025f;
constexpr float PRIORITY_PICK_WEIGHT = 200.0f;
constexpr float MODEL_SCORE_MIN = 20.0f;
constexpr float ANGLE_WEIGHT = 3.1830988f;
constexpr float PRIORITY_CYCLE_WEIGHT = 750.0f;
constexpr float CYCLE_SCORE_MAX = 4500.0f;

// The result is not divided by depth. ManagerCycleSide divides x and y by z itself, so a
// projection put in its place must leave that division undone too.
MathVec3 GraphicsProject(const MathVec3& world) {
    GrVec3 p = { world.x, world.y, world.z };
    GrTransformPoints(GR_TRANSFORM_VIEW, false, 1, &p);
    GrTransformPoints(GR_TRANSFORM_PROJECTION, false, 1, &p);
    return MathVec3{ p.x, p.y, p.z };
}

// Lives as long as the agent view; the history links views through their
// m_selectLink in the order they were chosen.
struct Cycle {
    CAgent*       current = nullptr;
    uint32_t      mask = 0;
    float         refX = 0.0f, refY = 0.0f, refFacing = 0.0f;
    TList<CAgent> history{ RtlMemberOffset(&CAgent::m_selectLink) };
    AvScreenProjectProc project = GraphicsProject;
};
Cycle& C() {
    static Cycle cycle;
    return cycle;
}

// A character hidden through the API is not drawn, so the cursor finds
// neither it nor its cylinder.
bool Visible(const CAgent* view, int32_t stamp) {
    if (view->GetType() == AV_TYPE_CHAR &&
        (static_cast<const IAgentView::CChar*>(view)->GetViewFlags() & CHAR_VIEW_HIDDEN))
        return false;
    // A view counts as visible when either of its two stamps equals the current one, so older
    // stamps expire without being cleared.
    return view->m_visStamp[0] == stamp || view->m_visStamp[1] == stamp;
}

// A cursor ray straight down has no horizontal part: nothing is beside it.
bool CursorNear(CAgent* view, const MathVec3& start, const MathVec3& direction, float length, float margin) {
    if (direction.x == 0.0f && direction.y == 0.0f)
        return false;
    return view->CursorCylinderHit(start, direction, length, margin);
}

// Takes the under-cursor flag from the views that no longer qualify, then empties the list but
// leaves the flag on the rest. The pick loop reads that leftover flag to put them back without the
// entry test, so this must run before it. While the manager is disabled every listed view loses
// its flag.
void RefreshUnderCursor(uint32_t mask, const MathVec3& start, const MathVec3& direction, float length) {
    TArray<CAgent*>* list = ManagerUnderCursor();
    int32_t          stamp = ManagerGetVisibleStamp();
    bool             enabled = ManagerIsEnabled();
    for (CAgent* view : *list) {
        float priority;
        if (!Visible(view, stamp) || !view->FilterTest(mask, &priority) || !enabled ||
            !CursorNear(view, start, direction, length, MARGIN_STAY))
            view->SetFlag(AV_FLAG_UNDER_CURSOR, false);
    }
    list->SetCount(0);
}

float Angle(float x, float y) {
    float a = atan2f(y, x);
    // atan2f gives -pi to pi; negative angles move up a full turn, so (0, -1) becomes 4.712
    // instead of -1.571.
    return a < 0.0f ? a + MATH_TWO_PI : a;
}

bool Reference() {
    Cycle&  c = C();
    CAgent* viewAgent = ManagerFindAgent(ManagerGetViewAgent());
    if (!viewAgent)
        return false;
    // Read anew on each cycling call, so views already in the history are judged from where the
    // view agent stands now, not from where it stood when they were chosen.
    c.refX = viewAgent->GetPosition().x;
    c.refY = viewAgent->GetPosition().y;
    c.refFacing = Angle(viewAgent->GetFacing().x, viewAgent->GetFacing().y);
    return true;
}

// Whether the view is a candidate of the cycle, and its score (lower is
// nearer and more ahead).
bool Score(CAgent* view, float* score) {
    Cycle& c = C();
    float  priority = 0.0f;
    if (!view || !view->FilterTest(c.mask, &priority))
        return false;
    float dx = view->GetPosition().x - c.refX, dy = view->GetPosition().y - c.refY;
    // Folds the difference into 0 to pi, so left and right count alike. Facing 0.1 and direction
    // 6.2 give -6.1, then 0.183 after adding a full turn; a difference of 4 becomes 2.283.
    float diff = fmodf(c.refFacing - Angle(dx, dy), MATH_TWO_PI);
    if (diff < 0.0f)
        diff += MATH_TWO_PI;
    if (diff > MATH_PI)
        diff = MATH_TWO_PI - diff;
    *score = diff * ANGLE_WEIGHT + sqrtf(dx * dx + dy * dy) + priority * PRIORITY_CYCLE_WEIGHT;
    // Distance and priority outweigh the angle: a view 1000 units away, straight behind, with
    // priority 1 scores 10 + 1000 + 750 = 1760. A score of exactly 4500 still counts.
    return *score <= CYCLE_SCORE_MAX;
}

bool IsCandidate(CAgent* view) {
    float score;
    return Score(view, &score);
}

void Reset(uint32_t mask) {
    Cycle& c = C();
    c.current = nullptr;
    while (CAgent* view = c.history.Head())
        c.history.Unlink(view);
    c.mask = mask;
}

// Starts over on a new mask; false without a view agent to cycle around.
bool Begin(uint32_t mask) {
    // An unchanged mask keeps the history, which lets repeated calls go on from the current view
    // instead of starting over.
    if (mask != C().mask)
        Reset(mask);
    return Reference();
}

CAgent* Choose(CAgent* view, uint32_t linkType) {
    C().history.Link(view, linkType, nullptr);
    C().current = view;
    return view;
}

// Walks the history from view (exclusive) forward or backward, letting go
// of the views that are no longer candidates; the first candidate or null.
CAgent* Walk(CAgent* from, bool forward) {
    TList<CAgent>& history = C().history;
    CAgent*        view = from ? (forward ? history.Next(from) : history.Prev(from))
                               : (forward ? history.Head() : history.Tail());
    while (view) {
        // The neighbour is fetched first, because unlinking the view below would lose the way
        // onward.
        CAgent* next = forward ? history.Next(view) : history.Prev(view);
        if (IsCandidate(view))
            return view;
        history.Unlink(view);
        view = next;
    }
    return nullptr;
}

// The candidate outside the history with the lowest (or highest) score; on
// equal scores the later in id order.
CAgent* Outside(bool lowest) {
    CAgent* best = nullptr;
    float   bestScore = 0.0f;
    for (uint32_t id = 0; id < ManagerGetCount(); ++id) {
        CAgent* view = ManagerFindAgent(id);
        float   score;
        // A linked view is already in the history, so the link itself serves as the test for
        // having been chosen before.
        if (!view || view->m_selectLink.IsLinked() || !Score(view, &score))
            continue;
        if (!best || (lowest ? score <= bestScore : score >= bestScore)) {
            best = view;
            bestScore = score;
        }
    }
    return best;
}

// Looks in three places in turn: the history beyond the current view, the candidates not yet
// chosen, and the history from its other end. With A, B and C in rising score and nothing chosen
// yet, three forward calls give A, B and C, and the fourth comes round to A. A lone candidate that
// is already current is given back by the last search.
CAgent* Step(uint32_t mask, bool forward) {
    if (!Begin(mask))
        return nullptr;
    Cycle&  c = C();
    CAgent* previous = c.current;
    if (previous) {
        if (CAgent* found = Walk(previous, forward)) {
            c.current = found;
            return found;
        }
    }
    // New picks going backward are linked at the opposite end from those going forward, so the
    // history keeps its order in both directions.
    uint32_t end = forward ? LIST_LINK_BEFORE : LIST_LINK_AFTER;
    if (CAgent* fresh = Outside(forward))
        return Choose(fresh, end);
    if (previous) {
        if (CAgent* wrapped = Walk(nullptr, forward))
            return Choose(wrapped, end);
    }
    c.current = nullptr;
    return nullptr;
}

}  // namespace

// --- Picking -------------------------------------------------------------------------------

CAgent* ManagerPickAgent(uint32_t mask, const MathVec2& screenPoint) {
    GrVec3   n = GrTransformScreenToWorld(screenPoint.x, screenPoint.y, false);
    GrVec3   f = GrTransformScreenToWorld(screenPoint.x, screenPoint.y, true);
    MathVec3 d = { f.x - n.x, f.y - n.y, f.z - n.z };
    float    length = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
    // The negated comparison also turns away NaN, and the finite test an infinite length, so the
    // division below yields a usable unit direction.
    if (!(length > 0.0f) || !std::isfinite(length))
        return nullptr;
    return ManagerPickAgentRay(mask, MathVec3{ n.x, n.y, n.z }, MathVec3{ d.x / length, d.y / length, d.z / length });
}

CAgent* ManagerPickAgentRay(uint32_t mask, const MathVec3& start, const MathVec3& direction) {
    float length = PICK_LENGTH;
    if (MapIsCreated()) {
        float ground = PICK_LENGTH;
        // Terrain nearer than 5000 units shortens the ray; if there is no map or no hit, the full
        // length stays.
        if (MapIntersectTerrain(start, direction, &ground) && ground < length)
            length = ground;
    }
    float nearest = PICK_NEAREST_WITHOUT_VIEW;
    if (CAgent* viewAgent = ManagerFindAgent(ManagerGetViewAgent())) {
        const MathVec3& p = viewAgent->GetPosition();
        float dx = p.x - start.x, dy = p.y - start.y, dz = p.z - start.z;
        // Cylinder hits scoring at or under this value are passed over: with the view agent 1000
        // units from the ray's start, the limit is 900. It keeps things close to the camera from
        // taking the pick. Model hits have their own, much lower limit.
        nearest = PICK_VIEW_AGENT_FRACTION * sqrtf(dx * dx + dy * dy + dz * dz);
    }
    RefreshUnderCursor(mask, start, direction, length);

    TArray<CAgent*>*        underCursor = ManagerUnderCursor();
    const TArray<HGrModel>& rayModels = ManagerGetRayTestModels();
    int32_t                 stamp = ManagerGetVisibleStamp();
    bool                    enabled = ManagerIsEnabled();
    CAgent *                bestCylinder = nullptr, *bestModel = nullptr;
    float                   bestCylinderScore = length, bestModelScore = length;
    for (uint32_t id = 0; id < ManagerGetCount(); ++id) {
        CAgent* view = ManagerFindAgent(id);
        float   priority = 0.0f;
        if (!view || !Visible(view, stamp) || !view->FilterTest(mask, &priority))
            continue;
        if (enabled) {
            // A view that kept its flag goes straight back on the list, while a new one must first
            // pass with the entry margin. This stands before the hit tests so that the list is
            // complete even for views that are not picked.
            if (view->GetFlags() & AV_FLAG_UNDER_CURSOR) {
                underCursor->Add(view);
            } else if (CursorNear(view, start, direction, length, MARGIN_ENTER)) {
                underCursor->Add(view);
                view->SetFlag(AV_FLAG_UNDER_CURSOR, true);
            }
        }
        float distance = bestCylinderScore;
        if (view->CylinderRayHit(start, direction, &distance)) {
            // Each unit of priority counts as 200 units of distance: a hit at 800 with priority 1
            // scores 1000 and loses to one at 900 with priority 0. The cap at the ray's length
            // lets a distant hit with a high priority still win when nothing better is found. On
            // equal scores the later id wins.
            float score = fminf(priority * PRIORITY_PICK_WEIGHT + distance, length);
            if (score > nearest && score <= bestCylinderScore) {
                bestCylinderScore = score;
                bestCylinder = view;
            }
        }
        // A cylinder hit beats any model hit in the result, so once there is one the models need
        // no more testing.
        if (bestCylinder)
            continue;
        float modelDistance = bestModelScore;
        bool  hit = false;
        // The view's models are a range in the shared ray test list, and the check against its
        // count guards a range that reaches past the end. The call stands before the || so that
        // each model in the range is tested even after a hit; the other way round the first hit
        // would end the testing.
        for (uint32_t i = view->m_rayFirst; i < (uint32_t)view->m_rayFirst + view->m_rayCount && i < rayModels.Count();
             ++i)
            hit = view->ModelRayHit(rayModels[i], start, direction, &modelDistance) || hit;
        if (hit) {
            float score = fminf(priority * PRIORITY_PICK_WEIGHT + modelDistance, length);
            if (score > MODEL_SCORE_MIN && score <= bestModelScore) {
                bestModelScore = score;
                bestModel = view;
            }
        }
    }
    return bestCylinder ? bestCylinder : bestModel;
}

// --- Target cycling ----------------------------------------------------------------------------

void ManagerCycleReset() {
    Reset(0);
}

CAgent* ManagerCycleCurrent() {
    return C().current;
}

CAgent* ManagerCycleNearest(uint32_t mask) {
    // Starts over even on an unchanged mask, and before the view agent is looked up, so a failed
    // call also leaves no current view and an empty history.
    Reset(mask);
    if (!Reference())
        return nullptr;
    CAgent* best = nullptr;
    float   bestScore = CYCLE_SCORE_MAX;
    for (uint32_t id = 0; id < ManagerGetCount(); ++id) {
        CAgent* view = ManagerFindAgent(id);
        float   score;
        // The strict comparison gives equal scores to the earlier id and turns away a score of
        // exactly 4500, which the other cycling calls accept.
        if (view && Score(view, &score) && score < bestScore) {
            best = view;
            bestScore = score;
        }
    }
    return best ? Choose(best, LIST_LINK_BEFORE) : nullptr;
}

CAgent* ManagerCycleNext(uint32_t mask) {
    return Step(mask, true);
}

CAgent* ManagerCyclePrevious(uint32_t mask) {
    return Step(mask, false);
}

// Picks the candidate on the screen next to the current one in the given direction, 1 for rising x
// and -1 for falling x. With the current view at x 0.2 and others at 0.5 and -0.6, direction 1
// gives offsets 0.3 and -0.8 and picks the one at 0.5. If that one were missing, the lowest offset
// would wrap round to -0.6.
CAgent* ManagerCycleSide(uint32_t mask, int32_t direction) {
    if (!Begin(mask))
        return nullptr;
    Cycle& c = C();
    float  currentX = 0.0f;
    if (c.current) {
        MathVec3 s = c.project(c.current->GetPosition());
        // Without a current view, or with one whose depth is not positive, the search starts from
        // the middle of the screen.
        currentX = s.z >= 0.0f && s.z != 0.0f ? s.x / s.z : 0.0f;
    }
    CAgent *side = nullptr, *wrap = nullptr;
    float   sideOffset = 0.0f, wrapOffset = 0.0f;
    for (uint32_t id = 0; id < ManagerGetCount(); ++id) {
        CAgent* view = ManagerFindAgent(id);
        if (!view || view == c.current || !IsCandidate(view))
            continue;
        MathVec3 s = c.project(view->GetPosition());
        // Drops views with zero, negative or NaN depth before the division; a point behind the
        // camera could otherwise land inside the screen range.
        if (!(s.z > 0.0f))
            continue;
        float x = s.x / s.z, y = s.y / s.z;
        if (x < -1.0f || x > 1.0f || y < -1.0f || y > 1.0f)
            continue;
        float o = (float)direction * (x - currentX);
        if (o > 0.0f) {
            if (!side || o < sideOffset) {
                side = view;
                sideOffset = o;
            }
        } else if (!wrap || o < wrapOffset) {
            // An offset of 0 or less is on the other side or level with the current view; the
            // smallest one lies farthest back, which is where wrapping resumes.
            wrap = view;
            wrapOffset = o;
        }
    }
    CAgent* chosen = side ? side : wrap;
    // With no other candidate on the screen the current view stays, and the result is null if
    // there was none.
    if (!chosen)
        return c.current;
    return Choose(chosen, LIST_LINK_BEFORE);
}

void ManagerCycleForget(CAgent* view) {
    Cycle& c = C();
    if (!view->m_selectLink.IsLinked()) {
        if (c.current == view)
            c.current = nullptr;
        return;
    }
    if (c.current == view) {
        // The neighbours must be read before the view is unlinked. The next one takes over, else
        // the previous, so cycling goes on from the same place; the neighbour is not tested as a
        // candidate here. For the last view in the history the current one becomes null.
        CAgent* next = c.history.Next(view);
        c.current = next ? next : c.history.Prev(view);
    }
    c.history.Unlink(view);
}

void ManagerCycleSetProjectionForTest(AvScreenProjectProc project) {
    // Null restores the graphics projection. Reset does not touch this setting, so a replacement
    // stays until it is set again.
    C().project = project ? project : GraphicsProject;
}
