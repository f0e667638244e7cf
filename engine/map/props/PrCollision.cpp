// The props' collision outlines, built once when a map is bloated: each
// prop's outline points at ground level, then its model's collision points
// thinned, turned, scaled and moved into the world, with layer numbers made
// unique over the map and a table from layer to prop. Each model's
// collision file is read once per build through a cache.
#include "engine/map/props/PrPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/model/ModelCollision.h"

#include <cmath>

using namespace IProps;

namespace {

// The radius follows the two-byte name index and ten floats (position, up, forward, scale), at
// byte 42. The bloat writes zero there and BuildOne fills it in.
constexpr uint32_t RADIUS_FIELD = 2 + 40;
constexpr uint32_t POINT_GROWTH = 65536;
constexpr float    DROP_DISTANCE = 2.0f;
// 2097151 fits both an int and the 24-bit precision of a float, so rounding to a whole number and
// back loses nothing.
constexpr float    ROUND_LIMIT = (float)0x001FFFFF;

// Describes the slice of Cache::points that starts at first. It holds an index because that array
// can move as more models are read.
struct CacheEntry {
    THashLink<CacheEntry> link;
    std::wstring          name;
    uint32_t              count = 0, first = 0;
    float                 radius = 0;

    // Ignores case to agree with StrHashI, which supplies the hash when entries are added.
    bool operator==(const CHashKeyStrI& key) const { return !StrCmpI(name.c_str(), key.GetString()); }
};

struct Cache {
    TArray<PropModelPoint>                 points;
    THashTable<CacheEntry, CHashKeyStrI>   entries;

    Cache() { entries.Initialize(HASH_OFFSET(CacheEntry, link)); }
    ~Cache() { entries.DeleteAll(); }
};

// The model's collision points and radius; false when the archive lacks the
// model the name points at.
bool CacheGet(Cache* cache, const wchar_t* name, const CacheEntry** out) {
    if ((*out = cache->entries.Find(CHashKeyStrI(name))) != nullptr)
        return true;
    uint32_t stream = 0;
    uint32_t fileId = ExtractArchiveFileId(name, &stream);
    // Only a name that yields a file id is checked here. If that file is absent the call fails,
    // and the whole build with it.
    if (fileId && !FileExists(nullptr, fileId, stream)) {
        LogMsg(2, "Prop FileExists: %08x", fileId);
        return false;
    }
    CacheEntry* entry = new CacheEntry;
    entry->name = name;
    entry->first = cache->points.Count();
    // Added before the file is opened, so a model without a collision file is remembered with no
    // points and radius 0, and is not opened again.
    cache->entries.Add(entry, StrHashI(name));
    *out = entry;
    HFile file = ModelOpenCollisionFile(name, nullptr);
    if (!file)
        return true;
    std::vector<ModelCollisionPoint> points;
    std::vector<ModelCylinderRecord> radii;
    uint32_t                         skeleton = 0, geometry = 0;
    ModelReadCollisionData(file, &skeleton, &geometry, &points, &radii);
    HandleClose(file);
    // The cast below reads one struct as the other. This checks their sizes only, so the order and
    // types of the fields must be kept alike by hand.
    static_assert(sizeof(ModelCollisionPoint) == sizeof(PropModelPoint), "collision point");
    if (!points.empty())
        cache->points.Append((const PropModelPoint*)points.data(), (uint32_t)points.size());
    entry->count = (uint32_t)points.size();
    // The record with slot 0 supplies the radius wherever it stands; if there is none, the last
    // record read does.
    for (const ModelCylinderRecord& r : radii) {
        entry->radius = r.radius;
        if (!r.slot)
            break;
    }
    return true;
}

// Tells whether b may go: it must not end a run, must match a in flags and layers, and must lie
// less than 2 units from the line through a and c. With a (0, 0), b (5, 1) and c (10, 0) the
// distance is 1, so b is dropped.
bool Droppable(const PropModelPoint& a, const PropModelPoint& b, const PropModelPoint& c) {
    if ((b.flags & PROP_POINT_RUN_END) || b.flags != a.flags || b.layer != a.layer ||
        b.portalLayer != a.portalLayer)
        return false;
    float nx = c.y - a.y, ny = a.x - c.x;
    float length = sqrtf(nx * nx + ny * ny);
    // When a and c coincide there is no line to measure from, so b is kept.
    if (!(length > 0))
        return false;
    return fabsf(((b.x - a.x) * nx + (b.y - a.y) * ny) / length) < DROP_DISTANCE;
}

struct Builder {
    const wchar_t*             names;
    TArray<uint32_t>           nameIndex;
    Cache                      cache;
    // The highest layer and portal numbers given out so far. Model-local numbers are added to
    // them, which keeps the numbers of different props apart.
    uint32_t                   layerBase = 0, portalBase = 0;
    TArray<uint16_t>           layerProps;
    TArray<PropCollisionPoint> ground, layered;
    TArray<PropModelPoint>     tmp;
};

// Moves one prop's model points into the world; false when a coordinate
// lies beyond what the path data can hold.
bool TransformPoints(Builder* b, const PropModelPoint* points, uint32_t count, const float* record, uint32_t prop) {
    // PropsSimplifyRun appends, so the scratch array must start empty; both ways out of this
    // function clear it.
    ASSERT(!b->tmp.Count());
    PropsSimplifyRun(points, count, &b->tmp);
    const float px = record[0], py = record[1], pz = record[2], fx = record[6], fy = record[7], s = record[9];
    uint32_t    maxLayer = 0, maxPortal = 0;
    bool        havePrev = false;
    PropCollisionPoint prev = {};
    uint8_t            prevLayer = 0;
    for (const PropModelPoint& m : b->tmp) {
        // Turns the model so that its y axis points along the prop's forward. With forward (1, 0)
        // and scale 2, the model point (0, 10) lands 20 units along x from the prop.
        float x = px + s * (fy * m.x + fx * m.y), y = py + s * (fy * m.y - fx * m.x);
        // Written as a negation so that a NaN coordinate is refused as well.
        if (!(fabsf(x) <= ROUND_LIMIT && fabsf(y) <= ROUND_LIMIT)) {
            LogMsg(2, "Props: prop %u collision point (%g, %g) out of range", prop, x, y);
            b->tmp.SetCount(0);
            return false;
        }
        PropCollisionPoint p = {(float)MathFloatToInt(x), (float)MathFloatToInt(y), pz + s * m.z, 0, m.flags, 0, 0};
        if (havePrev && p.x == prev.x && p.y == prev.y && p.z == prev.z && m.layer == prevLayer &&
            !(prev.flags & PROP_POINT_RUN_END))
            continue;
        // Layer 0 is the ground and stays 0. With a base of 5, the model's layer 2 becomes 7.
        if (m.layer)
            p.layer = m.layer + b->layerBase;
        if (m.portalLayer) {
            p.flags |= PROP_POINT_PORTAL;
            p.portalLayer = (uint16_t)(m.portalLayer + b->portalBase);
            p.portalLink = m.portalLink ? (uint16_t)(m.portalLink + b->layerBase) : 0;
        }
        (m.layer ? b->layered : b->ground).Add(p);
        prev = p;
        prevLayer = m.layer;
        havePrev = true;
        maxLayer = std::max<uint32_t>(maxLayer, m.layer);
        maxPortal = std::max<uint32_t>(maxPortal, m.portalLayer);
    }
    b->tmp.SetCount(0);
    // The bases move only after the last point, so that all points of one prop are numbered from
    // the same start.
    b->portalBase += maxPortal;
    if (maxLayer) {
        uint32_t old = b->layerProps.Count();
        // One more than the highest layer, as the table is indexed by layer number and slot 0
        // belongs to no layer. For the first prop with two layers the table gets three slots, and
        // 1 and 2 name the prop.
        uint32_t wanted = b->layerBase + maxLayer + 1;
        if (wanted > old) {
            b->layerProps.SetCount(wanted);
            b->layerProps.Zero(old, wanted - old);
        }
        for (uint32_t k = b->layerBase + 1; k <= b->layerBase + maxLayer; ++k)
            b->layerProps[k] = (uint16_t)prop;
        b->layerBase += maxLayer;
    }
    return true;
}

// Checks the space for the fixed part, then for the outline, before reading either. The cursor
// moves on only when the prop succeeds.
bool BuildOne(Builder* b, uint32_t i, uint8_t** cursor, const uint8_t* end) {
    uint8_t* rec = *cursor;
    if ((size_t)(end - rec) < PR_BLOATED_RECORD)
        return false;
    uint16_t nameIndex;
    float    v[11];
    // Records are packed with no alignment, so fields are copied out and not read through a cast
    // pointer.
    memcpy(&nameIndex, rec, 2);
    memcpy(v, rec + 2, sizeof(v));
    uint8_t flags = rec[46], n = rec[47];
    if ((size_t)(end - rec - PR_BLOATED_RECORD) < (size_t)n * sizeof(MathVec2))
        return false;
    const wchar_t* name = NameAt(b->names, b->nameIndex, nameIndex);
    const CacheEntry* model = nullptr;
    if (!name || !CacheGet(&b->cache, name, &model))
        return false;
    for (uint32_t k = 0; k < n; ++k) {
        MathVec2 q;
        memcpy(&q, rec + PR_BLOATED_RECORD + k * sizeof(MathVec2), sizeof(q));
        // The placed outline goes to the ground list at height 0, and its last point closes the
        // run so that the next prop's outline does not join on.
        b->ground.Add({q.x, q.y, 0, 0, k + 1 == n ? PROP_POINT_RUN_END : 0u, 0, 0});
    }
    float radius = v[9] * model->radius;
    // Writes into the caller's bloated record, so the radius ends up in the output data.
    memcpy(rec + RADIUS_FIELD, &radius, 4);
    if (model->count && !(flags & PROP_FLAG_NO_COLLISION) &&
        !TransformPoints(b, b->cache.points.Ptr() + model->first, model->count, v, i))
        return false;
    *cursor = rec + PR_BLOATED_RECORD + (size_t)n * sizeof(MathVec2);
    return true;
}

}  // namespace

// Keeps a point, then skips followers for as long as each lies near the line from that kept point
// to its own successor. The last point has no successor to test against and so always survives. A
// kept point with the run end or 0x01 flag starts no skipping.
void PropsSimplifyRun(const PropModelPoint* points, uint32_t count, TArray<PropModelPoint>* out) {
    uint32_t i = 0;
    while (i < count) {
        const PropModelPoint& a = points[i];
        out->Add(a);
        uint32_t next = i + 1;
        if (!(a.flags & (PROP_POINT_RUN_END | 0x01))) {
            while (next + 1 < count && Droppable(a, points[next], points[next + 1]))
                ++next;
        }
        i = next;
    }
}

bool PropsBuildCollision(uint32_t count, uint32_t bytes, uint8_t* records, const wchar_t* names,
                         MsProgress* progress, TArray<PropCollisionPoint>* points, TArray<uint16_t>* layerProps,
                         TArray<MathVec2>* portals) {
    Builder b;
    b.names = names;
    NameIndexBuild(names, &b.nameIndex);
    if (count && !b.nameIndex.Count()) {
        LogMsg(2, "Props: props without a name list");
        return false;
    }
    b.ground.Resize(POINT_GROWTH, 0);
    uint8_t*       cursor = records;
    const uint8_t* end = records + bytes;
    for (uint32_t i = 0; i < count; ++i) {
        if (progress)
            progress->Push(1.0f / (float)count);
        bool ok = BuildOne(&b, i, &cursor, end);
        // Popped before the result is looked at, so a refused prop leaves the progress stack
        // balanced.
        if (progress)
            progress->Pop();
        if (!ok) {
            LogMsg(2, "Props: collision of prop %u refused", i);
            return false;
        }
    }
    // The caller's arrays are touched only after all props have passed, so a refusal leaves them
    // as they were. Ground points come before the layered ones.
    points->Append(b.ground.Ptr(), b.ground.Count());
    points->Append(b.layered.Ptr(), b.layered.Count());
    layerProps->Append(b.layerProps.Ptr(), b.layerProps.Count());
    // A ground point with the portal flag forms a segment with the point after it. Writing the
    // bound as k + 1 keeps that second read inside the array and also copes with an empty one.
    for (uint32_t k = 0; k + 1 < b.ground.Count(); ++k) {
        if (b.ground[k].flags & PROP_POINT_PORTAL) {
            portals->Add({b.ground[k].x, b.ground[k].y});
            portals->Add({b.ground[k + 1].x, b.ground[k + 1].y});
        }
    }
    return true;
}
