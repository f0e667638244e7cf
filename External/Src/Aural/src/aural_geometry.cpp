// Geometry objects, their integer-key polygon tree and the occlusion test
// (see aural_geometry.h).
#include "External/Src/Aural/src/aural_geometry.h"

#include <cmath>
#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

// Works out how much direct sound and reverb the polygons between two points block. Edits store
// values and queue the object; lineTestAll() first flushes that queue, which recomputes normals
// and boxes and moves nodes in the trees, then walks the manager's tree with the segment. An
// object reached there moves the segment into its local space and walks its own polygon tree. Both
// walks share one GeometryTest record, whose transmissions are scaled down by the polygons
// crossed. Boxes and tree places therefore lag behind edits until the next flush.
static const char* const kSrc = "aural_geometry.cpp";

// A walk stops once both transmissions are below this: two polygons of 0.8 occlusion leave 0.2 *
// 0.2 = 0.04.
static const float kStopTransmission = 0.05f;
// The origin has key 2^30, so origin - worldSize lands on 0 and origin + worldSize on 2^31.
static const float kKeyUnit           = 1073741824.0f;  // 2^30

// Isolates the highest set bit: 12 (binary 1100) gives 8, and 0 stays 0.
static uint32_t HighBit(uint32_t v) {
    if (!v)
        return 0;
    uint32_t bit = 1;
    while (v >>= 1)
        bit <<= 1;
    return bit;
}

// The nearest integer of a key value, kept inside 0..2^31.
static uint32_t KeyFromFloat(float v) {
    // The negated comparison also sends NaN to 0.
    if (!(v > 0.0f))
        return 0;
    if (v > 2.0f * kKeyUnit)
        return 0x80000000u;
    return (uint32_t)std::lround(v);
}

static bool IsElement(const GeometryTreeNode* n) { return (n->flags & GEOMNODE_ELEMENT) != 0; }
static int  Axis(const GeometryTreeNode* n) { return (int)(n->flags & GEOMNODE_AXIS_MASK); }

// Grows `out` until it encloses `b`; even slots are minima, odd slots maxima.
static void Join(float out[6], const float b[6]) {
    for (int i = 0; i < 6; i += 2) {
        if (b[i] < out[i])
            out[i] = b[i];
        if (b[i + 1] > out[i + 1])
            out[i + 1] = b[i + 1];
    }
}

// An element's bounds with those of its list.
static void SubtreeBounds(const GeometryTreeNode* n, float out[6]) {
    memcpy(out, n->bounds, sizeof(n->bounds));
    // An internal node's bounds already include its list (see refreshBounds), while an element's
    // bounds are its own box only.
    if (IsElement(n))
        for (const GeometryTreeNode* e = n->next; e; e = e->next)
            Join(out, e->bounds);
}

static void ClearLinks(GeometryTreeNode* n) {
    n->parent = n->child[0] = n->child[1] = n->next = nullptr;
}

GeometryTree::GeometryTree(float worldSize) : mScale(1.0f / worldSize) {}

void GeometryTree::giveSpare(GeometryTreeNode* node) {
    memset(node, 0, sizeof(*node));
    node->flags = GEOMNODE_FREE;
    node->next  = mFree;
    mFree       = node;
}

GeometryTreeNode* GeometryTree::takeSpare() {
    GeometryTreeNode* node = mFree;
    if (node) {
        mFree = node->next;
        memset(node, 0, sizeof(*node));
    }
    return node;
}

// Keys come from the centre of the box, the size class from its longest side, so the bounds must
// be set first. With a world size of 10000, a centre at 5000 gets the key 1.5 * 2^30; a longest
// side of 100 becomes about 10737418, whose high bit 2^23 is the size.
void GeometryTree::quantise(GeometryTreeNode* e) const {
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float lo = e->bounds[2 * i], hi = e->bounds[2 * i + 1];
        e->key[i] = KeyFromFloat(((lo + hi) * 0.5f - mOrigin[i]) * mScale * kKeyUnit + kKeyUnit);
        if (hi - lo > largest)
            largest = hi - lo;
    }
    e->size = HighBit(KeyFromFloat(mScale * largest * kKeyUnit));
}

void GeometryTree::insert(GeometryTreeNode* e) {
    if (e->flags & GEOMNODE_INSERTED)
        return;
    ClearLinks(e);
    e->flags = (e->flags & ~(GEOMNODE_AXIS_MASK | GEOMNODE_LISTED | GEOMNODE_FREE)) | GEOMNODE_ELEMENT |
               GEOMNODE_INSERTED;
    quantise(e);
    // A lone element is the root itself; an internal node is needed only to separate two entries.
    if (!mRoot) {
        mRoot = e;
        return;
    }
    place(e, mRoot);
}

// Puts `with` where the tree node `old` was (as a child or the root).
void GeometryTree::replaceInParent(GeometryTreeNode* old, GeometryTreeNode* with) {
    GeometryTreeNode* parent = old->parent;
    if (with)
        with->parent = parent;
    if (!parent)
        mRoot = with;
    else if (parent->child[0] == old)
        parent->child[0] = with;
    else
        parent->child[1] = with;
}

// Puts the entries of a detached list back into the tree one by one. They still carry
// GEOMNODE_INSERTED and valid keys, so they go through place(); insert() would return at once.
void GeometryTree::placeList(GeometryTreeNode* first, GeometryTreeNode* start) {
    while (first) {
        // Read first, because ClearLinks() wipes the chain.
        GeometryTreeNode* next = first->next;
        ClearLinks(first);
        first->flags &= ~GEOMNODE_LISTED;
        if (!start) {
            mRoot = first;
            start = first;
        } else {
            place(first, start);
        }
        first = next;
    }
}

// Descends from `n` until the element can be split off from what is there or has to join a list.
// The split uses the highest differing key bit that is larger than the element's size class, so no
// cell boundary is drawn at a scale finer than the element. On equal bits the lowest axis wins.
void GeometryTree::place(GeometryTreeNode* e, GeometryTreeNode* n) {
    for (;;) {
        int      axis = -1;
        uint32_t bit  = 0;
        for (int i = 0; i < 3; ++i) {
            // Keys 5 (0101) and 12 (1100) first differ at bit 8, so with sizes of 1 the split bit
            // is 8.
            uint32_t diff = n->key[i] ^ e->key[i];
            if (IsElement(n)) {
                uint32_t c = HighBit(diff);
                if (c > e->size && c > n->size && c > bit) {
                    bit  = c;
                    axis = i;
                }
            } else {
                // Differences below the node's split bit are settled further down, so they are
                // masked out. What counts is a higher bit, which means the element lies outside
                // the node's cell, or the same bit on an earlier axis; either needs a new node
                // above this one.
                uint32_t mask = n->size ? ~(n->size - 1) : ~0u;
                uint32_t c    = HighBit(diff & mask);
                if (c > e->size && (c > n->size || (c == n->size && i < Axis(n))) && c > bit) {
                    bit  = c;
                    axis = i;
                }
            }
        }
        if (axis >= 0) {
            GeometryTreeNode* s = takeSpare();
            // Without a spare node the element still goes on to a list or a child below.
            if (s) {
                s->flags            = (uint32_t)axis;
                s->size             = bit;
                bool eHasBit        = (e->key[axis] & bit) != 0;
                // The list is detached because the new node may now be the right holder for its
                // entries; placeList() sorts them in again once the new links and boxes stand.
                GeometryTreeNode* list = n->next;
                n->next                = nullptr;
                replaceInParent(n, s);
                s->child[0]  = eHasBit ? e : n;
                s->child[1]  = eHasBit ? n : e;
                n->parent    = s;
                e->parent    = s;
                uint32_t h   = bit / 2;
                for (int i = 0; i < 3; ++i) {
                    // The key is the middle of the new node's cell. Both sides agree at this bit
                    // on the axes before `axis`, so the cell is half as wide there and its middle
                    // uses bit / 2. For the keys 5 and 12 the split axis gets (12 & ~7) | 8 = 8.
                    uint32_t b = (i < axis) ? h : bit;
                    s->key[i]  = b ? ((e->key[i] & ~(b - 1)) | b) : e->key[i];
                }
                // An internal `n` has just lost its list, so its own box is rebuilt before the
                // ones above it; an element's box does not change.
                refreshBounds(IsElement(n) ? s : n);
                placeList(list, s->parent ? s->parent : mRoot);
                return;
            }
        }
        // Too large for the halves of this node, or not separable from the element found here:
        // share its list.
        if (e->size >= n->size || IsElement(n)) {
            joinList(n, e);
            return;
        }
        // The node's key on its axis is the split plane. Keys at or above it have the split bit
        // set and go to child 0.
        n = e->key[Axis(n)] < n->key[Axis(n)] ? n->child[1] : n->child[0];
    }
}

// Keeps each list in ascending size. A tree element counts as the first entry of its own list, so
// a new element that is no larger takes over its place in the tree.
void GeometryTree::joinList(GeometryTreeNode* n, GeometryTreeNode* e) {
    e->flags |= GEOMNODE_LISTED;
    if (!IsElement(n) && !n->next) {
        n->next   = e;
        e->parent = n;
        e->next   = nullptr;
        refreshBounds(n);
        return;
    }
    GeometryTreeNode* first = IsElement(n) ? n : n->next;
    GeometryTreeNode* prev  = IsElement(n) ? nullptr : n;
    GeometryTreeNode* at    = first;
    while (at && at->size < e->size) {
        prev = at;
        at   = at->next;
    }
    if (at == n) {
        // E takes the element's place in the tree; the element heads E's list.
        replaceInParent(n, e);
        e->flags &= ~GEOMNODE_LISTED;
        e->next   = n;
        n->parent = e;
        n->flags |= GEOMNODE_LISTED;
        refreshBounds(e->parent);
        return;
    }
    // `prev` is set by now: it starts as `n` for an internal node, and for an element the loop has
    // passed at least `n` itself.
    prev->next = e;
    e->parent  = prev;
    e->next    = at;
    if (at)
        at->parent = e;
    GeometryTreeNode* owner = n;
    refreshBounds(IsElement(owner) ? owner->parent : owner);
}

// Rebuilds the boxes from `n` up to the root out of children and list entries. They are recomputed
// rather than grown, so they also shrink after a removal.
void GeometryTree::refreshBounds(GeometryTreeNode* n) {
    for (; n; n = n->parent) {
        if (IsElement(n))
            continue;
        float b[6];
        bool  any = false;
        for (GeometryTreeNode* c : n->child) {
            if (!c)
                continue;
            float cb[6];
            SubtreeBounds(c, cb);
            if (!any)
                memcpy(b, cb, sizeof(b));
            else
                Join(b, cb);
            any = true;
        }
        for (GeometryTreeNode* l = n->next; l; l = l->next) {
            if (!any)
                memcpy(b, l->bounds, sizeof(b));
            else
                Join(b, l->bounds);
            any = true;
        }
        if (any)
            memcpy(n->bounds, b, sizeof(b));
        n->flags |= GEOMNODE_BOUNDS;
    }
}

// A list member is just unlinked. A tree element hands its place to its list or, without one,
// takes its parent node out with it, so no internal node is left with a single child.
void GeometryTree::remove(GeometryTreeNode* e) {
    if (!(e->flags & GEOMNODE_INSERTED))
        return;
    if (e->flags & GEOMNODE_LISTED) {
        GeometryTreeNode* prev = e->parent;
        prev->next             = e->next;
        if (e->next)
            e->next->parent = prev;
        GeometryTreeNode* owner = prev;
        // A list member's parent is the previous entry, so climbing past the listed ones reaches
        // the tree node that holds the list.
        while (owner && (owner->flags & GEOMNODE_LISTED))
            owner = owner->parent;
        if (owner)
            refreshBounds(IsElement(owner) ? owner->parent : owner);
    } else {
        GeometryTreeNode* parent = e->parent;
        GeometryTreeNode* first  = e->next;
        // The next entry is the smallest one left, so it can take the tree place and the list
        // stays sorted.
        if (first || !parent) {
            replaceInParent(e, first);
            if (first)
                first->flags &= ~GEOMNODE_LISTED;
            refreshBounds(parent);
        } else {
            // The parent collapses: its other child takes its place.
            GeometryTreeNode* other = parent->child[0] == e ? parent->child[1] : parent->child[0];
            GeometryTreeNode* list  = parent->next;
            replaceInParent(parent, other);
            refreshBounds(other ? other->parent : nullptr);
            placeList(list, other);
            // Comes last, because giveSpare() zeroes the node whose parent link and list are used
            // above.
            giveSpare(parent);
        }
    }
    ClearLinks(e);
    // Bounds, owner and the remaining flags survive, so update() can insert the element again
    // straight away.
    e->flags &= ~(0x1Fu | GEOMNODE_INSERTED);
}

void GeometryTree::update(GeometryTreeNode* e) {
    if (e->flags & GEOMNODE_INSERTED) {
        // Quantising a copy keeps the keys the element was placed with for the comparison.
        GeometryTreeNode probe = *e;
        quantise(&probe);
        // Only key bits above the size bit can separate the element from others. With size 8 the
        // mask drops the low four bits: moving from 0x23 to 0x2C stays in the cell, moving to 0x31
        // leaves it.
        uint32_t mask = probe.size ? ~((probe.size << 1) - 1) : ~0u;
        bool same = probe.size == e->size;
        for (int i = 0; i < 3 && same; ++i)
            same = (probe.key[i] & mask) == (e->key[i] & mask);
        if (same) {
            GeometryTreeNode* owner = e;
            while (owner && (owner->flags & GEOMNODE_LISTED))
                owner = owner->parent;
            if (owner)
                refreshBounds(IsElement(owner) ? owner->parent : owner);
            return;
        }
        remove(e);
    }
    insert(e);
}

void GeometryTree::getBounds(float out[6]) const {
    if (!mRoot) {
        memset(out, 0, 6 * sizeof(float));
        return;
    }
    SubtreeBounds(mRoot, out);
}

// Clips the segment to the box; false when it misses.
static bool ClipToBounds(const float box[6], AURAL_VECTOR* a, AURAL_VECTOR* b) {
    for (int plane = 0; plane < 6; ++plane) {
        int   axis = plane / 2;
        bool  isMax = plane & 1;
        float limit = box[plane];
        float* pa   = &a->x + axis;
        float* pb   = &b->x + axis;
        bool  outA  = isMax ? *pa > limit : *pa < limit;
        bool  outB  = isMax ? *pb > limit : *pb < limit;
        // Both ends beyond the same plane is a miss; an end exactly on the plane counts as inside.
        if (outA && outB)
            return false;
        if (outA || outB) {
            // The ends lie on different sides here, so the divisor is not zero. With x from -10 to
            // 10 and a minimum of -5, t is 5 / 20 = 0.25. The coordinate is then set to the limit
            // itself, so rounding cannot leave it outside.
            float t = (limit - *pa) / (*pb - *pa);
            AURAL_VECTOR x = {a->x + t * (b->x - a->x), a->y + t * (b->y - a->y), a->z + t * (b->z - a->z)};
            (&x.x)[axis]   = limit;
            *(outA ? a : b) = x;
        }
    }
    return true;
}

// List entries are reported before the clip and without a box test, because an element's box does
// not cover its list; a callback has to make its own exact test. `a` and `b` are copies, so the
// children get the shortened segment and siblings do not affect each other. A miss returns true,
// since false means that a callback stopped the walk.
bool GeometryTree::walk(const GeometryTreeNode* n, GEOMETRY_SEGMENT_CALLBACK callback, void* context,
                        AURAL_VECTOR a, AURAL_VECTOR b) const {
    for (GeometryTreeNode* l = n->next; l; l = l->next)
        if (!callback(l, context))
            return false;
    if (!ClipToBounds(n->bounds, &a, &b))
        return true;
    if (IsElement(n))
        return callback((GeometryTreeNode*)n, context);
    for (const GeometryTreeNode* c : n->child)
        if (c && !walk(c, callback, context, a, b))
            return false;
    return true;
}

bool GeometryTree::testSegment(GEOMETRY_SEGMENT_CALLBACK callback, void* context, const AURAL_VECTOR* from,
                               const AURAL_VECTOR* to) const {
    if (!mRoot)
        return true;
    return walk(mRoot, callback, context, *from, *to);
}

// Geometry objects.

static AURAL_VECTOR Sub(const AURAL_VECTOR& a, const AURAL_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
static float        Dot(const AURAL_VECTOR& a, const AURAL_VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static AURAL_VECTOR Cross(const AURAL_VECTOR& a, const AURAL_VECTOR& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
static AURAL_VECTOR Apply(const float m[3][4], const AURAL_VECTOR& v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// The manager's `changed` is raised on every call, but the object is linked once: a second link
// would overwrite mNextQueued and corrupt the queue.
void Geometry::queue() {
    if (mManager)
        mManager->changed = true;
    if (!mQueued && mManager) {
        mQueued     = true;
        mNextQueued = mManager->queue;
        mManager->queue = this;
    }
}

// Lists the polygon once on its object and queues the object, so that the next line test flushes
// both.
void Geometry::markChanged(GeometryPolygon* p) {
    if (!p->changed) {
        p->changed     = true;
        p->nextChanged = mChanged;
        mChanged       = p;
    }
    queue();
}

AURAL_RESULT Geometry::addPolygon(float directOcclusion, float reverbOcclusion, bool doubleSided, int numVertices,
                                  const AURAL_VECTOR* vertices, int* index) {
    // The vertex count is stored in 16 bits, hence the upper limit.
    if (numVertices < 3 || !vertices || numVertices > 0xFFFF)
        return AURAL_RESULT_INVALID_PARAM;
    // Both arrays have the fixed size given to createGeometry() and never move, so the polygons
    // can keep pointers into them.
    if (mNumPolygons >= mMaxPolygons || numVertices > mMaxVertices - mNumVertices)
        return AURAL_RESULT_MEMORY;
    GeometryPolygon* p = &mPolygons[mNumPolygons];
    memset(p, 0, sizeof(*p));
    p->node.owner      = p;
    p->directOcclusion = directOcclusion < 0 ? 0 : directOcclusion > 1 ? 1 : directOcclusion;
    p->reverbOcclusion = reverbOcclusion < 0 ? 0 : reverbOcclusion > 1 ? 1 : reverbOcclusion;
    p->numVertices     = (uint16_t)numVertices;
    p->flags           = doubleSided ? GEOMPOLY_DOUBLE_SIDED : 0;
    p->vertices        = &mVertices[mNumVertices];
    memcpy(p->vertices, vertices, numVertices * sizeof(AURAL_VECTOR));
    mNumVertices += numVertices;
    if (index)
        *index = mNumPolygons;
    ++mNumPolygons;
    // The polygon has no normal, box or tree place until flush() handles it.
    markChanged(p);
    return AURAL_RESULT_OK;
}

AURAL_RESULT Geometry::setPolygonVertex(int index, int vertex, const AURAL_VECTOR* value) {
    if (index < 0 || index >= mNumPolygons || !value || vertex < 0 || vertex >= mPolygons[index].numVertices)
        return AURAL_RESULT_INVALID_PARAM;
    mPolygons[index].vertices[vertex] = *value;
    markChanged(&mPolygons[index]);
    return AURAL_RESULT_OK;
}

AURAL_RESULT Geometry::setPosition(const AURAL_VECTOR* position) {
    if (!position)
        return AURAL_RESULT_INVALID_PARAM;
    mPosition = *position;
    queue();
    return AURAL_RESULT_OK;
}

AURAL_RESULT Geometry::setRotation(const AURAL_VECTOR* xAxis, const AURAL_VECTOR* yAxis, const AURAL_VECTOR* zAxis) {
    if (!xAxis || !yAxis || !zAxis)
        return AURAL_RESULT_INVALID_PARAM;
    const AURAL_VECTOR* cols[3] = {xAxis, yAxis, zAxis};
    float m[3][3];
    for (int k = 0; k < 3; ++k) {
        m[0][k] = cols[k]->x;
        m[1][k] = cols[k]->y;
        m[2][k] = cols[k]->z;
    }
    float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // Rejects axes that span no volume, and NaN, before any matrix entry is written, so a failed
    // call keeps the old rotation.
    if (!(std::fabs(det) > 1e-12f))
        return AURAL_RESULT_INVALID_PARAM;
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) {
            mMatrix[j][k] = m[j][k];
            // Inverse through the cofactors.
            int r0 = (k + 1) % 3, r1 = (k + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
            // The cyclic indices give the cofactors their signs, and taking rows from k and
            // columns from j transposes them. This is a full inverse, so the axes may also be
            // scaled or skewed.
            mInverse[j][k] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
        }
        mMatrix[j][3] = mInverse[j][3] = 0.0f;
    }
    queue();
    return AURAL_RESULT_OK;
}

AURAL_RESULT Geometry::setActive(bool active) {
    mActive = active;
    // Entering or leaving the manager's tree happens in flush().
    queue();
    return AURAL_RESULT_OK;
}

// Works from the inside out: the polygons settle the object's tree, that tree gives the local box,
// and the local box gives the world box under which the object enters the manager's tree.
void Geometry::flush() {
    while (GeometryPolygon* p = mChanged) {
        mChanged    = p->nextChanged;
        p->changed  = false;
        AURAL_VECTOR n = {0, 0, 0};
        const AURAL_VECTOR* v = p->vertices;
        // Sums the cross products of a triangle fan around v[0]. The unit square (0,0,0), (1,0,0),
        // (1,1,0), (0,1,0) gives (0,0,1) twice, so the normal is (0,0,1); the reverse vertex order
        // would flip it.
        for (int i = 1; i + 1 < p->numVertices; ++i) {
            AURAL_VECTOR c = Cross(Sub(v[i], v[0]), Sub(v[i + 1], v[0]));
            n = {n.x + c.x, n.y + c.y, n.z + c.z};
        }
        float length = std::sqrt(Dot(n, n));
        if (length > 0.0f) {
            p->normal = {n.x / length, n.y / length, n.z / length};
            p->flags &= ~GEOMPOLY_DEGENERATE;
        } else {
            // Without an area there is no plane to cross, so the polygon leaves the tree below; a
            // later vertex edit can bring it back.
            p->normal = n;
            p->flags |= GEOMPOLY_DEGENERATE;
        }
        p->planeDistance = Dot(p->normal, v[0]);
        if (!(p->spare.flags & GEOMNODE_SPARE_GIVEN)) {
            mTree.giveSpare(&p->spare);
            p->spare.flags |= GEOMNODE_SPARE_GIVEN;
        }
        float b[6] = {v[0].x, v[0].x, v[0].y, v[0].y, v[0].z, v[0].z};
        for (int i = 1; i < p->numVertices; ++i) {
            float b1[6] = {v[i].x, v[i].x, v[i].y, v[i].y, v[i].z, v[i].z};
            Join(b, b1);
        }
        float largest = 0.0f;
        for (int i = 0; i < 3; ++i)
            largest = std::fmax(largest, b[2 * i + 1] - b[2 * i]);
        // Pads each side by 1% of the longest extent, which gives flat polygons a thickness: a 10
        // by 10 floor at y = 0 gets a box from -0.1 to 0.1 in y.
        for (int i = 0; i < 3; ++i) {
            b[2 * i] -= largest * 0.01f;
            b[2 * i + 1] += largest * 0.01f;
        }
        memcpy(p->node.bounds, b, sizeof(b));
        if (p->flags & GEOMPOLY_DEGENERATE)
            mTree.remove(&p->node);
        else
            mTree.update(&p->node);
    }
    mTree.getBounds(mLocalBounds);
    AURAL_VECTOR centre = {(mLocalBounds[0] + mLocalBounds[1]) * 0.5f, (mLocalBounds[2] + mLocalBounds[3]) * 0.5f,
                           (mLocalBounds[4] + mLocalBounds[5]) * 0.5f};
    float half[3] = {(mLocalBounds[1] - mLocalBounds[0]) * 0.5f, (mLocalBounds[3] - mLocalBounds[2]) * 0.5f,
                     (mLocalBounds[5] - mLocalBounds[4]) * 0.5f};
    AURAL_VECTOR world = Apply(mMatrix, centre);
    world = {world.x + mPosition.x, world.y + mPosition.y, world.z + mPosition.z};
    // The absolute matrix entries give the half size of the axis-aligned box around the rotated
    // one. Turned by 45 degrees about z, half sizes of 1 become about 0.707 + 0.707 = 1.414 in x.
    for (int j = 0; j < 3; ++j) {
        float extent = 0.0f;
        for (int k = 0; k < 3; ++k)
            extent += std::fabs(mMatrix[j][k]) * half[k];
        float c = (&world.x)[j];
        mNode.bounds[2 * j]     = c - extent;
        mNode.bounds[2 * j + 1] = c + extent;
    }
    if (!mManager || !mManager->tree)
        return;
    if (!(mSpare.flags & GEOMNODE_SPARE_GIVEN)) {
        mManager->tree->giveSpare(&mSpare);
        mSpare.flags |= GEOMNODE_SPARE_GIVEN;
    }
    // For an inactive object that is not in the tree, remove() has no effect.
    if (mActive)
        mManager->tree->update(&mNode);
    else
        mManager->tree->remove(&mNode);
}

void Geometry::getWorldBounds(float out[6]) const { memcpy(out, mNode.bounds, sizeof(mNode.bounds)); }

// Tests the full local segment from the record, not the clipped one of the walk, and scales the
// transmissions on a hit. Returning true on a miss keeps the walk going.
static bool PolygonTest(GeometryTreeNode* element, void* context) {
    GeometryTest*          t = (GeometryTest*)context;
    const GeometryPolygon* p = (const GeometryPolygon*)element->owner;
    if (!p || (p->flags & GEOMPOLY_DEGENERATE))
        return true;
    float d0 = Dot(p->normal, t->from) - p->planeDistance;
    float d1 = Dot(p->normal, t->to) - p->planeDistance;
    // Only ends strictly on opposite sides count, so a segment that merely touches the plane with
    // an end passes freely. It also keeps d0 - d1 below from being zero.
    if ((d0 >= 0 && d1 >= 0) || (d0 <= 0 && d1 <= 0))
        return true;
    // A start on the positive side meets the front, which blocks only when double-sided. Swapping
    // the two ends can therefore change the result.
    if (d0 > 0 && !(p->flags & GEOMPOLY_DOUBLE_SIDED))
        return true;
    // With d0 = -1 and d1 = 3 the crossing lies at -1 / -4 = 0.25 of the segment.
    float        f = d0 / (d0 - d1);
    AURAL_VECTOR x = {t->from.x + f * (t->to.x - t->from.x), t->from.y + f * (t->to.y - t->from.y),
                      t->from.z + f * (t->to.z - t->from.z)};
    const AURAL_VECTOR* v = p->vertices;
    // The edge crossed with the normal points out of the polygon, so a positive product puts the
    // point outside that edge. The point has to be inside every edge, which describes the outline
    // correctly only for convex polygons; a point on an edge is a hit.
    for (int i = 0; i < p->numVertices; ++i) {
        const AURAL_VECTOR& a = v[i == 0 ? p->numVertices - 1 : i - 1];
        const AURAL_VECTOR& b = v[i];
        if (Dot(Sub(x, a), Cross(Sub(b, a), p->normal)) > 0.0f)
            return true;
    }
    // Factors multiply: two polygons of 0.5 leave 0.25.
    t->direct *= 1.0f - p->directOcclusion;
    t->reverb *= 1.0f - p->reverbOcclusion;
    return !(t->direct < kStopTransmission && t->reverb < kStopTransmission);
}

// Moves the segment into local space, where the polygons and their tree are kept. The world ends
// are put back afterwards, because the same record goes on to the next object.
bool Geometry::testSegment(GeometryTest* test) {
    AURAL_VECTOR from = test->from, to = test->to;
    test->from = Apply(mInverse, Sub(from, mPosition));
    test->to   = Apply(mInverse, Sub(to, mPosition));
    bool done  = mTree.testSegment(PolygonTest, test, &test->from, &test->to);
    test->from = from;
    test->to   = to;
    return done;
}

// Takes the object out of the manager's queue and object list before its memory goes, since
// lineTestAll() and releaseAll() follow those links. The pointer is invalid after this call.
void Geometry::release() {
    GeometryMgr* manager = mManager;
    if (manager) {
        if (manager->tree)
            manager->tree->remove(&mNode);
        for (Geometry** g = &manager->queue; *g; g = &(*g)->mNextQueued)
            if (*g == this) {
                *g = mNextQueued;
                break;
            }
        for (Geometry** g = &manager->all; *g; g = &(*g)->mNextAll)
            if (*g == this) {
                *g = mNextAll;
                break;
            }
        manager->changed = true;
    }
    this->~Geometry();
    gGlobal->memPool->free(this, kSrc, __LINE__);
}

// The manager.

static bool ObjectTest(GeometryTreeNode* element, void* context) {
    Geometry* g = (Geometry*)element->owner;
    // A false from the polygon walk also ends the walk over the objects.
    return g ? g->testSegment((GeometryTest*)context) : true;
}

// The tree is made with the first object and kept even if the allocation of the object then fails.
// Past the parameter check, *geometry is null on failure.
AURAL_RESULT GeometryMgr::createGeometry(int maxPolygons, int maxVertices, Geometry** geometry) {
    if (!geometry || maxPolygons <= 0 || maxVertices <= 0 || maxPolygons > 0x10000 || maxVertices > 0x100000)
        return AURAL_RESULT_INVALID_PARAM;
    *geometry = nullptr;
    if (!tree) {
        void* memory = gGlobal->memPool->calloc(sizeof(GeometryTree), kSrc, __LINE__);
        if (!memory)
            return AURAL_RESULT_MEMORY;
        tree    = new (memory) GeometryTree();
        hasTree = true;
    }
    // One block holds the object, then its polygons, then its vertices, so a single free releases
    // them all. The limits above keep the sum within 32 bits.
    unsigned int bytes = sizeof(Geometry) + (unsigned int)maxPolygons * sizeof(GeometryPolygon) +
                         (unsigned int)maxVertices * sizeof(AURAL_VECTOR);
    void* memory = gGlobal->memPool->calloc(bytes, kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    Geometry* g    = new (memory) Geometry();
    g->mManager    = this;
    g->mPolygons   = (GeometryPolygon*)(g + 1);
    g->mMaxPolygons = maxPolygons;
    g->mVertices   = (AURAL_VECTOR*)(g->mPolygons + maxPolygons);
    g->mMaxVertices = maxVertices;
    g->mActive     = true;
    g->mNode.owner = g;
    const AURAL_VECTOR x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    // The matrices start as zeros, and a zero inverse would map every point to the origin. The
    // call also queues the new object for its first flush.
    g->setRotation(&x, &y, &z);
    g->mNextAll = all;
    all         = g;
    *geometry   = g;
    return AURAL_RESULT_OK;
}

// Each release() unlinks the object from the head of `all`, which moves the loop on. A later
// createGeometry() makes a new tree.
void GeometryMgr::releaseAll() {
    while (all)
        all->release();
    queue = nullptr;
    if (tree) {
        tree->~GeometryTree();
        gGlobal->memPool->free(tree, kSrc, __LINE__);
        tree = nullptr;
    }
    hasTree = false;
}

// Reports occlusion, which is 1 minus the transmission left at the end: 0 for a free path, also
// when there is no tree or an end is null.
AURAL_RESULT GeometryMgr::lineTestAll(const AURAL_VECTOR* from, const AURAL_VECTOR* to, float* direct, float* reverb) {
    // Pending edits are applied first, even when there is no segment to test. Each object is
    // unlinked and unmarked before its flush, so a later edit can queue it again.
    while (Geometry* g = queue) {
        queue       = g->mNextQueued;
        g->mQueued  = false;
        g->flush();
    }
    GeometryTest test = {};
    if (from)
        test.from = *from;
    if (to)
        test.to = *to;
    test.direct = test.reverb = 1.0f;
    if (tree && from && to)
        tree->testSegment(ObjectTest, &test, &test.from, &test.to);
    if (direct)
        *direct = 1.0f - test.direct;
    if (reverb)
        *reverb = 1.0f - test.reverb;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
