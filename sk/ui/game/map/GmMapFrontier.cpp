// The frontier lines: control points, the influence field, the raster and
// its marching squares, the chains' canonical nodes and the ribbon.
#include "sk/ui/game/map/GmMapFrontier.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"

#include <algorithm>
#include <cmath>

namespace {

// Changes within these tolerances are dropped without being stored. Later values are still
// compared with the last stored one, so a slow drift registers once it adds up.
constexpr float    POINT_SAME = 0.001f, PARAM_SAME = 0.01f, THRESHOLD_SAME = 0.0001f;
constexpr float    HALF_WIDTH = GM_MAP_FRONTIER_WIDTH / 2;
constexpr float    DEFAULT_END = 1000.0f;
// Indices are 16 bits wide; with this many vertices the highest index is 65534.
constexpr uint32_t MAX_VERTICES = 0xFFFF;

// A NaN on either side compares as not near, so it counts as a change.
bool Near(float a, float b, float within) { return std::fabs(a - b) <= within; }

GmMapPoint Lerp(GmMapPoint a, GmMapPoint b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// A zero or non-finite length yields the zero vector. BuildRibbon then puts all three edge points
// of that node on the line itself.
GmMapPoint Normalised(GmMapPoint v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0 && std::isfinite(length) ? GmMapPoint{v.x / length, v.y / length} : GmMapPoint{0, 0};
}

float Distance(GmMapPoint a, GmMapPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Links b after a.
void Link(GmMapIntercept* a, GmMapIntercept* b) {
    // Overwrites a's next and b's prev, so a must be a tail and b a head or the rest of a chain is
    // cut off.
    a->next = b;
    b->prev = a;
}

// Continues the chain end e into x: after e when e is the chain's tail,
// before it when its head.
void Continue(GmMapIntercept* e, GmMapIntercept* x) {
    // A lone node is both head and tail; it counts as a tail here and x goes after it. Either way
    // x becomes the new open end.
    if (e->IsTail())
        Link(e, x);
    else
        Link(x, e);
}

// Turns the chain of node around, node by node.
void Reverse(GmMapIntercept* node) {
    // Needs an open chain, because the walk back to the head would not end on a ring.
    GmMapIntercept* n = node;
    while (n->prev)
        n = n->prev;
    while (n) {
        // Saved before the swap, after which next points back to the node just handled.
        GmMapIntercept* after = n->next;
        std::swap(n->prev, n->next);
        n = after;
    }
}

// Joins two chain ends so that the chains meet end to end.
void Join(GmMapIntercept* b, GmMapIntercept* l) {
    // Both nodes must be chain ends. When they are the two ends of one chain, one is its tail and
    // the other its head, so a direct link closes the ring and Reverse is not reached.
    if (b->IsTail() && l->IsHead()) {
        Link(b, l);
    } else if (l->IsTail() && b->IsHead()) {
        Link(l, b);
    } else {
        // Both are heads or both are tails, so b's chain is turned around. With two tails, b
        // becomes a head and follows l.
        Reverse(b);
        ASSERT((b->IsHead() || b->IsTail()) && "IsHead ()");
        if (b->IsTail()) {
            ASSERT(l->IsHead() && "targetHead->IsHead()");
            Link(b, l);
        } else {
            ASSERT(l->IsTail() && "IsTail ()");
            Link(l, b);
        }
    }
}

GmMapIntercept* Canonical(GmMapIntercept* hook) {
    GmMapIntercept* n = hook;
    // Coming back to hook means a ring; running out of prev means n is the head of an open chain.
    while (n->prev && n->prev != hook)
        n = n->prev;
    if (!n->prev)
        return n;
    // A ring has no natural start, so the lowest id stands in. Every hook on the same ring
    // therefore yields the same node, which lets TraceChains drop duplicates.
    GmMapIntercept* lowest = hook;
    for (GmMapIntercept* r = hook->next; r && r != hook; r = r->next)
        if (r->id < lowest->id)
            lowest = r;
    return lowest;
}

}  // namespace

void GmMapInterceptConnect(GmMapIntercept* b, GmMapIntercept* l, GmMapIntercept* r, GmMapIntercept* t,
                           GmMapIntercept** outRight, GmMapIntercept** outTop,
                           std::vector<GmMapIntercept*>* chainHooks) {
    // Right and top must be fresh nodes, since linking them overwrites their pointers.
    ASSERT((!r || !r->IsLinked()) && "!rightIntercept || !rightIntercept->IsLinked()");
    ASSERT((!t || !t->IsLinked()) && "!topIntercept || !topIntercept->IsLinked()");
    *outRight = *outTop = nullptr;
    if (b && l) {
        // The same node given twice is not joined to itself.
        if (b != l)
            Join(b, l);
        // Cleared so that a saddle falls through and its right and top start a chain of their own.
        b = l = nullptr;
    }
    if (b || l) {
        // The one chain entering the cell leaves through right or top. Without either, which a
        // corner value of exactly 0 can cause, the chain ends here.
        GmMapIntercept* e = b ? b : l;
        if (r) {
            Continue(e, r);
            *outRight = r;
        } else if (t) {
            Continue(e, t);
            *outTop = t;
        }
        return;
    }
    *outRight = r;
    *outTop   = t;
    if (r && t)
        Link(t, r);
    if (t || r) {
        ASSERT(chainHooks && "chainHook");
        // The hook is top when present, as right was linked after it. Later cells may extend or
        // reverse the chain, so a hook need not stay its head.
        chainHooks->push_back(t ? t : r);
    }
}

// --- CGmMapFrontier ----------------------------------------------------------------------

CGmMapFrontier::CGmMapFrontier() { SetFalloff(1, 0, DEFAULT_END, 0); }

CGmMapFrontier::~CGmMapFrontier() {
    for (auto& f : m_factions) {
        HandleCloseSafe(f.second.model);
        HandleCloseSafe(f.second.material);
    }
}

// Creates a missing faction with default values, already dirty.
CGmMapFrontier::Faction& CGmMapFrontier::GetFaction(uint32_t faction) { return m_factions[faction]; }

void CGmMapFrontier::MarkDirty() {
    // Each field is a faction's own influence minus everyone else's, so one changed point can move
    // every faction's line.
    for (auto& f : m_factions)
        f.second.dirty = true;
}

bool CGmMapFrontier::IsDirty(uint32_t faction) const {
    auto it = m_factions.find(faction);
    return it == m_factions.end() || it->second.dirty;
}

void CGmMapFrontier::SetControlPoint(uint32_t mission, uint32_t faction, GmMapPoint position) {
    auto it = m_points.find(mission);
    if (it != m_points.end() && it->second.faction == faction && Near(it->second.position.x, position.x, POINT_SAME) &&
        Near(it->second.position.y, position.y, POINT_SAME))
        return;
    m_points[mission] = {faction, position};
    // Makes sure the owner has an entry, even if it was never given a material.
    GetFaction(faction);
    MarkDirty();
}

void CGmMapFrontier::RemoveControlPoint(uint32_t mission) {
    if (m_points.erase(mission))
        MarkDirty();
}

void CGmMapFrontier::SetFalloff(float a, float start, float end, float threshold) {
    ASSERT(start < end && "falloffStartDistance < falloffEndDistance");
    float k = 1 / a;
    // The members start out equal to the constructor's arguments, so without the m_endSquared test
    // that first call would return here and leave the derived values at 0.
    if (Near(k, m_k, PARAM_SAME) && Near(start, m_start, PARAM_SAME) && Near(end, m_end, PARAM_SAME) &&
        Near(threshold, m_threshold, THRESHOLD_SAME) && m_endSquared > 0)
        return;
    m_k          = k;
    m_start      = start;
    m_end        = end;
    m_threshold  = threshold;
    // The curve 1 / (k * d + 1) holds up to start; from its value there a straight line falls to 0
    // at end. With a 1, start 0 and end 1000, the slope is 0.001 and the offset 1, so a point 250
    // away counts 1 - 0.25 = 0.75.
    m_startValue = 1 / (start * k + 1);
    m_endSquared = end * end;
    m_slope      = m_startValue / (end - start);
    m_tailOffset = end * m_slope;
    MarkDirty();
}

void CGmMapFrontier::SetCellSize(float cell) {
    if (!Near(cell, m_cell, PARAM_SAME)) {
        m_cell = cell;
        MarkDirty();
    }
}

void CGmMapFrontier::SetAlphaRamp(float transparent, float opaque) {
    if (!Near(transparent, m_rampLow, PARAM_SAME) || !Near(opaque, m_rampHigh, PARAM_SAME)) {
        m_rampLow  = transparent;
        m_rampHigh = opaque;
        MarkDirty();
    }
}

void CGmMapFrontier::SetMaterial(uint32_t faction, HGrMaterial material, float textureScale) {
    Faction& f = GetFaction(faction);
    HandleCloseSafe(f.material);
    // Keeps its own duplicate, which the destructor or the next call closes.
    f.material     = material ? (HGrMaterial)HandleDuplicate(material) : nullptr;
    f.textureScale = textureScale;
    // An existing model takes the new material at once, without retracing.
    if (f.model && f.material)
        GrModelSetSubmodelMaterial(f.model, 0, f.material);
}

GmMapFrontierSample CGmMapFrontier::EvaluateField(uint32_t faction, GmMapPoint p) const {
    // All factions other than the asked one are pooled into a single sum.
    float      own = 0, other = 0;
    GmMapPoint ownGrad{0, 0}, otherGrad{0, 0};
    for (const auto& entry : m_points) {
        const ControlPoint& cp = entry.second;
        float dx = cp.position.x - p.x, dy = cp.position.y - p.y, d2 = dx * dx + dy * dy;
        // Written negated so that a NaN distance is skipped too.
        if (!(d2 < m_endSquared))
            continue;
        float d = std::sqrt(d2), e, g;
        if (d < m_start) {
            e = 1 / (m_k * d + 1);
            // The curve's steepness is k * e * e. The division by d is there because dx and dy,
            // multiplied in below, already have length d; at d = 0 there is no direction, so the
            // term is 0.
            g = d > 0 ? m_k * e * e / d : 0;
        } else {
            e = m_tailOffset - d * m_slope;
            g = m_slope / d;
        }
        // The field rises towards a faction's points: its gradient there
        // points at them.
        float&      sum  = cp.faction == faction ? own : other;
        GmMapPoint& grad = cp.faction == faction ? ownGrad : otherGrad;
        sum += e;
        grad.x += g * dx;
        grad.y += g * dy;
    }
    // Maps each sum from 0 upwards into 0 to 1: own 1 and other 0.25 give 0.5 - 0.2 = 0.3 before
    // the threshold.
    float sO = 1 - 1 / (own + 1), sT = 1 - 1 / (other + 1);
    // Works out to 1 / (sum + 1); the test avoids 0 / 0 where no point is in reach.
    float fo = own > 0 ? sO / own : 0, ft = other > 0 ? sT / other : 0;
    return {sO - sT - m_threshold,
            {ownGrad.x * fo - otherGrad.x * ft, ownGrad.y * fo - otherGrad.y * ft},
            other};
}

bool CGmMapFrontier::RasterBounds(float b[4], uint32_t* columns, uint32_t* rows) const {
    float end = std::isnan(m_end) ? DEFAULT_END : m_end;
    bool  first = true;
    for (const auto& entry : m_points) {
        GmMapPoint p = entry.second.position;
        ASSERT(!std::isnan(p.x) && "!isnan(controlPoint->position.x)");
        ASSERT(!std::isnan(p.y) && "!isnan(controlPoint->position.y)");
        if (first) {
            // Order is x low, x high, y low, y high. Each point is widened by the falloff end: one
            // point at the origin with end 1000 and cell 100 gives 20 columns and 20 rows.
            b[0] = p.x - end, b[1] = p.x + end, b[2] = p.y - end, b[3] = p.y + end;
            first = false;
        } else {
            b[0] = std::min(b[0], p.x - end), b[1] = std::max(b[1], p.x + end);
            b[2] = std::min(b[2], p.y - end), b[3] = std::max(b[3], p.y + end);
        }
    }
    *columns = *rows = 0;
    // Without points the bounds are left unset, so they may be read only after a true result.
    if (first)
        return false;
    float width = b[1] - b[0], height = b[3] - b[2];
    if (std::isnan(width) || std::isnan(height)) {
        LogMsg(2, "NaN from CalculateRasterBounds: %g, %g, %g, %g, %g, %g", b[0], b[1], b[2], b[3], width, height);
        return false;
    }
    *columns = (uint32_t)std::ceil(width / m_cell);
    *rows    = (uint32_t)std::ceil(height / m_cell);
    return true;
}

GmMapIntercept* CGmMapFrontier::NewIntercept(GmMapPoint position, const GmMapFrontierSample& from,
                                             const GmMapFrontierSample& to, float t) {
    // A deque keeps its elements in place when it grows at the end, which the chains' raw pointers
    // rely on. Ids start at 1.
    m_nodes.emplace_back();
    GmMapIntercept* n = &m_nodes.back();
    n->id             = (uint32_t)m_nodes.size();
    n->position       = position;
    n->gradient       = Lerp(from.gradient, to.gradient, t);
    n->strength       = from.strength + (to.strength - from.strength) * t;
    return n;
}

std::vector<GmMapIntercept*> CGmMapFrontier::TraceChains(uint32_t faction) {
    // Frees the nodes of the previous trace, so hooks from it must no longer be used.
    m_nodes.clear();
    std::vector<GmMapIntercept*> hooks;
    float    b[4];
    uint32_t columns = 0, rows = 0;
    if (!RasterBounds(b, &columns, &rows))
        return hooks;
    // Default corners have value 0 and no intercepts, so the first row and column find no crossing
    // towards the border. Entry 0 is never written and serves as the left neighbour of column 1.
    std::vector<Corner> cache(columns + 1);
    for (uint32_t i = 1; i <= rows; ++i) {
        float y = b[2] + (float)i * m_cell;
        for (uint32_t j = 1; j <= columns; ++j) {
            float               x = b[0] + (float)j * m_cell;
            GmMapFrontierSample s = EvaluateField(faction, {x, y});
            // Entry j still holds the row below, while entry j - 1 was already replaced by this
            // row.
            const Corner &      below = cache[j], &left = cache[j - 1];
            GmMapIntercept *    r = nullptr, *t = nullptr;
            float               vb = below.sample.value, vl = left.sample.value, v = s.value;
            // Only a strict change of sign makes an intercept; a corner value of 0 makes none.
            if (vb * v < 0) {
                // The zero's share of the way from the lower corner to this one: vb = -1 and v = 3
                // give 0.25, which puts the node three quarters of a cell below y.
                float f = -vb / (v - vb);
                r       = NewIntercept({x, y - (1 - f) * m_cell}, below.sample, s, f);
            }
            if (vl * v < 0) {
                float f = -vl / (v - vl);
                t       = NewIntercept({x - (1 - f) * m_cell, y}, left.sample, s, f);
            }
            Corner next;
            GmMapInterceptConnect(below.top, left.right, r, t, &next.right, &next.top, &hooks);
            next.sample = s;
            // Stored last, because below refers to this same entry and is read until here.
            cache[j]    = next;
        }
    }
    // Done only after the whole raster, as any later cell can join or reverse chains.
    for (GmMapIntercept*& hook : hooks) {
        ASSERT(hook && "chainHooks");
        hook = Canonical(hook);
    }
    // Sorting puts equal hooks side by side, as unique needs, and fixes the drawing order by
    // creation.
    std::sort(hooks.begin(), hooks.end(), [](GmMapIntercept* a, GmMapIntercept* c) { return a->id < c->id; });
    hooks.erase(std::unique(hooks.begin(), hooks.end()), hooks.end());
    return hooks;
}

uint8_t CGmMapFrontier::Alpha(float s) const {
    // NaN ends here as 0. With low and high equal, any strength above them gives 255 before the
    // division is reached.
    if (!(s > m_rampLow))
        return 0;
    if (s >= m_rampHigh)
        return 255;
    return (uint8_t)std::floor(255 * (s - m_rampLow) / (m_rampHigh - m_rampLow));
}

GmMapFrontierRibbon CGmMapFrontier::BuildRibbon(uint32_t faction, const std::vector<GmMapIntercept*>& hooks) const {
    GmMapFrontierRibbon ribbon;
    auto                it    = m_factions.find(faction);
    float               scale = it != m_factions.end() ? it->second.textureScale : 1.0f;
    struct Edge {
        GmMapPoint line, middle, outer;
        uint8_t    alpha;
    };
    auto edgeOf = [&](const GmMapIntercept* n) {
        GmMapPoint d = Normalised(n->gradient);
        // The gradient points into the faction's own side, so subtracting it moves the middle and
        // outer points to the others' side.
        return Edge{n->position,
                    {n->position.x - HALF_WIDTH * d.x, n->position.y - HALF_WIDTH * d.y},
                    {n->position.x - GM_MAP_FRONTIER_WIDTH * d.x, n->position.y - GM_MAP_FRONTIER_WIDTH * d.y},
                    Alpha(n->strength)};
    };
    auto emit = [&](GmMapPoint p, float u, float v, uint8_t alpha) {
        // Alpha sits in the top byte over white.
        ribbon.vertices.push_back({p.x, p.y, 0, (uint32_t)alpha << 24 | 0xFFFFFF, u, v});
    };
    bool full = false;
    for (const GmMapIntercept* hook : hooks) {
        ASSERT(hook && "*chainHeadPtr");
        float u       = 0;
        bool  restart = true;
        // A chain of a single node has no next and draws nothing.
        for (const GmMapIntercept* n = hook; n->next && !full;) {
            const GmMapIntercept* m = n->next;
            Edge                  a = edgeOf(n), c = edgeOf(m);
            GmMapPoint innerMid = Lerp(a.line, c.line, 0.5f), outerMid = Lerp(a.outer, c.outer, 0.5f);
            float      across = Distance(innerMid, outerMid);
            // Texture advance is the segment's length along the middle over its width: 64 units of
            // a straight ribbon 32 wide add 2 at scale 1. A width of 0 adds nothing and avoids the
            // division.
            float      next   = u + (across > 0 ? Distance(a.middle, c.middle) / across * scale : 0);
            if (next > GM_MAP_FRONTIER_U_WRAP || next < -GM_MAP_FRONTIER_U_WRAP) {
                float back = next > 0 ? GM_MAP_FRONTIER_U_WRAP : -GM_MAP_FRONTIER_U_WRAP;
                // Both ends shift by the same amount, so the segment keeps its length in the
                // texture: 999 to 1001 becomes -1 to 1. The restart is needed because the shared
                // vertices carry the old u.
                u -= back, next -= back;
                restart = true;
            }
            // Segments invisible at both ends are skipped, yet u still advances below, so the
            // texture does not slip.
            if (!a.alpha && !c.alpha) {
                restart = true;
            } else if (ribbon.vertices.size() + 4 > MAX_VERTICES) {
                LogMsg(2, "Frontier of faction %u: more than %u vertices, the rest not drawn", faction, MAX_VERTICES);
                full = true;
                break;
            } else {
                // Only a restart emits the near pair; otherwise the pair of the previous segment
                // is shared.
                if (restart) {
                    emit(a.outer, u, 1, a.alpha);
                    emit(a.line, u, 0, a.alpha);
                    restart = false;
                }
                emit(c.outer, next, 1, c.alpha);
                emit(c.line, next, 0, c.alpha);
                uint16_t last = (uint16_t)(ribbon.vertices.size() - 1);
                // After a restart on an empty ribbon, last is 3 and the triangles are 0, 1, 2 and
                // 2, 1, 3.
                for (uint16_t k : {uint16_t(last - 3), uint16_t(last - 2), uint16_t(last - 1), uint16_t(last - 1),
                                   uint16_t(last - 2), last})
                    ribbon.indices.push_back(k);
            }
            u = next;
            n = m;
            // Tested after drawing, so a ring gets its closing segment before the walk stops.
            if (n == hook)
                break;
        }
    }
    return ribbon;
}
