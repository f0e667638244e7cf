// Line-of-sight queries: a walk of the kd tree along the segment (thin, or
// wide by a radius), each placement tested once per query against the
// segment in its model's coordinates.
#include "engine/map/sight/StData.h"
#include "base/rtl/Log.h"

#include <cstring>

namespace {

// Pulls both enter and exit back a hair towards the start in SolidHit. It only counts for
// distances near zero: 1 - 1e-8 rounds back to 1 in a float.
constexpr float HIT_EPSILON = 1e-8f;

// Copies the bytes out, so offset need not be aligned for T. Nothing is range-checked: offset +
// sizeof(T) must lie within bytes.
template <class T>
T Read(const TArray<uint8_t>& bytes, uint32_t offset) {
    T value;
    memcpy(&value, bytes.Ptr() + offset, sizeof(T));
    return value;
}

float Max(float a, float b) { return a > b ? a : b; }
float Min(float a, float b) { return a < b ? a : b; }

// Above 0 is outside. With a unit normal, a point 5 in front of the plane gives -3 for a grow of 8
// and so counts as inside.
float Side(const StPlane& p, const MathVec3& v, float grow) { return p.nx * v.x + p.ny * v.y + p.nz * v.z + p.d - grow; }

// The hit fraction of the segment F-T with the solid (planes grown by
// radius when wide), or a negative value for none.
float SolidHit(const TArray<uint8_t>& models, uint32_t offset, const MathVec3& from, const MathVec3& to, float radius,
               bool wide) {
    uint32_t planeCount = Read<uint32_t>(models, offset + 4);
    // Without planes nothing bounds the solid: a wide query is blocked at its start, while a thin
    // one falls through to the miss below.
    if (wide && !planeCount)
        return 0;
    float enter = -1, exit = 1;
    bool  startOutside = false, endOutside = false;
    for (uint32_t i = 0; i < planeCount; ++i) {
        StPlane p = Read<StPlane>(models, offset + 8 + i * (uint32_t)sizeof(StPlane));
        float   f = Side(p, from, wide ? radius : 0), t = Side(p, to, wide ? radius : 0);
        // The solid is convex, so both ends outside one plane rule out a hit.
        if (f > 0 && t > 0)
            return -1;
        if (f > 0)
            startOutside = true;
        bool bothInside = f < 0 && t < 0;
        bool runsInto = !wide || p.nx * (to.x - from.x) + p.ny * (to.y - from.y) + p.nz * (to.z - from.z) < 0;
        if (!bothInside && runsInto) {
            // Falling distance enters through this plane, rising distance leaves: f = 3, t = -1
            // gives enter 0.75; f = -1, t = 3 gives exit 0.25. With f = t = 0 the quotient is
            // infinite and Min leaves exit alone.
            if (f > t)
                enter = Max(enter, (f - HIT_EPSILON) / (f - t));
            else
                exit = Min(exit, (f + HIT_EPSILON) / (f - t));
        }
        if (t > 0)
            endOutside = true;
    }
    // A thin segment starting inside or on the solid ignores it; a wide one is blocked at once.
    if (!startOutside)
        return wide ? 0 : -1;
    if ((enter >= exit && endOutside) || !(enter > -1))
        return -1;
    return Max(enter, 0);
}

// An affine transform keeps ratios along a line, so hit fractions from different models compare
// directly. The radius is not transformed.
MathVec3 ToModel(const StPlacement& p, const MathVec3& v) {
    MathVec3 out;
    float*   o = &out.x;
    for (int r = 0; r < 3; ++r)
        o[r] = p.m[r][0] * v.x + p.m[r][1] * v.y + p.m[r][2] * v.z + p.m[r][3];
    return out;
}

// Serves one query: Run takes pieces off a stack, tests the placements at each node, then lets
// Descend push the children. It writes the stamps of the shared StSight, so queries on one StSight
// must not overlap.
class CLineQuery {
public:
    CLineQuery(StSight* sight, const MathVec3& from, const MathVec3& to, uint32_t mask, float radius)
        : m_sight(sight), m_data(*sight->data), m_from(from), m_to(to), m_mask(mask), m_radius(radius) {}

    float Run();

private:
    struct Piece {
        // Byte offset in the tree data, not an index.
        uint32_t node;
        MathVec3 a, b;
        uint32_t axis;
        bool     wide;
    };

    void TestPlacements(uint32_t node);
    void Descend(const Piece& piece);

    StSight*       m_sight;
    const StData&  m_data;
    MathVec3       m_from, m_to;
    uint32_t       m_mask;
    float          m_radius;
    float          m_fraction = 1;
    TArray<Piece>  m_pending;
};

void CLineQuery::TestPlacements(uint32_t node) {
    uint32_t count = Read<uint32_t>(m_data.tree, node + 12);
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t index = Read<uint32_t>(m_data.tree, node + 16 + k * 4);
        if (m_sight->stamps[index] == m_sight->counter)
            continue;
        // Stamped before testing, as several nodes may list one placement. Once is enough because
        // the test uses the whole segment, not the current piece.
        m_sight->stamps[index] = m_sight->counter;
        const StPlacement& p = m_data.placements[index];
        MathVec3           from = ToModel(p, m_from), to = ToModel(p, m_to);
        uint32_t           solids = Read<uint32_t>(m_data.models, p.model);
        uint32_t           value = m_sight->values[index];
        for (uint32_t s = 0; s < solids; ++s) {
            // Solid offsets count from the start of the models array, not from this model.
            uint32_t solid = Read<uint32_t>(m_data.models, p.model + 4 + s * 4);
            uint32_t flags = Read<uint32_t>(m_data.models, solid);
            if (!(flags & m_mask & (SIGHT_SOLID_A | SIGHT_SOLID_B)))
                continue;
            // A gated solid blocks only while its placement's value matches the gate; one with
            // both gates never does.
            if (((flags & SIGHT_GATE_1) && value != 1) || ((flags & SIGHT_GATE_2) && value != 2))
                continue;
            float hit = SolidHit(m_data.models, solid, from, to, m_radius, m_radius != 0);
            if (hit >= 0)
                m_fraction = Min(m_fraction, hit);
        }
    }
}

// Chooses the children of a node for a piece: one side alone, or the piece
// cut at the split and both sides.
void CLineQuery::Descend(const Piece& piece) {
    StNode      node = Read<StNode>(m_data.tree, piece.node);
    const float* a = &piece.a.x;
    const float* b = &piece.b.x;
    float       va = a[piece.axis] - node.split, vb = b[piece.axis] - node.split;
    float       band = piece.wide ? m_radius : 0;
    uint32_t    axis = piece.axis ^ 1;
    if (va > band && vb > band) {
        // Offset 0 is the root, so as a child it can mean none.
        if (node.child[1])
            m_pending.Add({node.child[1], piece.a, piece.b, axis, piece.wide});
        return;
    }
    // A thin piece lying exactly on the split goes to the low side only.
    if (va <= -band && vb <= -band) {
        if (node.child[0])
            m_pending.Add({node.child[0], piece.a, piece.b, axis, piece.wide});
        return;
    }
    // Within the band of a wide walk the piece is cut at the split itself and
    // both sides are walked thin.
    MathVec3 mid = piece.a;
    // Only a wide piece can get here with equal distances, which would divide by zero. For a thin
    // piece, va = -2 and vb = 6 cut at k = 0.25.
    if (va != vb) {
        float k = va / (va - vb);
        mid = {piece.a.x + k * (piece.b.x - piece.a.x), piece.a.y + k * (piece.b.y - piece.a.y),
               piece.a.z + k * (piece.b.z - piece.a.z)};
    }
    bool     lowFirst = va < vb;
    MathVec3 low0 = lowFirst ? piece.a : mid, low1 = lowFirst ? mid : piece.b;
    MathVec3 high0 = lowFirst ? mid : piece.a, high1 = lowFirst ? piece.b : mid;
    // Pushed in reverse: child0 is walked first.
    if (node.child[1])
        m_pending.Add({node.child[1], high0, high1, axis, false});
    if (node.child[0])
        m_pending.Add({node.child[0], low0, low1, axis, false});
}

float CLineQuery::Run() {
    m_pending.Add({0, m_from, m_to, 0, m_radius > 0});
    while (m_pending.Count()) {
        // Copied before Pop, since Descend adds to the same array.
        Piece piece = *m_pending.Top();
        m_pending.Pop();
        TestPlacements(piece.node);
        Descend(piece);
    }
    return m_fraction;
}

}  // namespace

bool SightTestLine(StSight* sight, const MathVec3& from, const MathVec3& to, uint32_t mask, float* fraction,
                   float radius) {
    ASSERT(sight);
    ASSERT(fraction);
    // Without a tree, *fraction is left unwritten.
    if (!sight->data->tree.Count())
        return false;
    // A new counter value makes every earlier stamp stale without clearing the array; it must
    // change before Run.
    ++sight->counter;
    CLineQuery query(sight, from, to, mask ? mask : SIGHT_SOLID_B, radius);
    *fraction = query.Run();
    // A solid reached exactly at the end leaves the fraction at 1 and does not block.
    return *fraction < 1;
}
