// The sight data of a bloat: the placements of the props and zone props
// with the solids of their models, filed into a kd tree over the map
// rectangle (a leaf splits when a fifth small enough placement arrives; a
// placement larger than a quarter of a node stays there; one spanning a
// split is filed in both halves; a node narrower than ST_MIN_NODE_SIDE on
// its axis is never split, so placements of no area in one spot end in a
// leaf instead of splitting without end) and written as the tree, the
// placements and the models. A placement whose bounds are not finite, and a
// solid of more than ST_MAX_PLANES planes, are left out.
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/map/services/MsChunk.h"
#include "engine/map/sight/StData.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The most planes of a solid: its corners are found over every triple of
// its planes (a convex solid of a prop has a few dozen at most).
constexpr size_t ST_MAX_PLANES = 128;

// The narrowest node that is still split (world units on its axis: a
// terrain tile). Below it a leaf keeps whatever reaches it.
constexpr float ST_MIN_NODE_SIDE = 96.0f;

struct StSolid {
    uint32_t             flags;
    std::vector<StPlane> planes;
};

// A model as FindModel reads it, one per name. Its corners are worked out once, on first need, for
// all its placements; byteOffset stays 0xFFFFFFFF until StWriteModels stores the model, so many
// placements still give one copy.
struct StModel {
    std::wstring         name;
    std::vector<StSolid> solids;
    uint32_t             byteOffset = 0xFFFFFFFF;
    bool                 cornersDone = false;
    bool                 usable = true;
    std::vector<float>   vertices;  // x, y, z of every corner of every solid
};

// A placement that spans a split is held by several nodes, so index, 0xFFFFFFFF until
// StWritePlacements stores it, tells what is already written. bounds is {x0, y0, x1, y1} in world
// units, m the model-to-world rows.
struct StBuildPlacement {
    uint32_t index = 0xFFFFFFFF;
    StModel* model;
    float    bounds[4];
    float    m[3][4];
    int32_t  key;
};

// A node has both children or none, so tests look at children[0] alone. The axis of split is not
// kept: it is x at the root and changes with each level, and callers pass it along.
struct StTreeNode {
    std::unique_ptr<StTreeNode>    children[2];
    uint32_t                       byteOffset = 0xFFFFFFFF;
    float                          split;
    float                          rect[4];
    std::vector<StBuildPlacement*> models;
};

float StRectArea(const float r[4]) {
    ASSERT(r[2] >= r[0] && r[3] >= r[1] && "MathRectIsValid(rect)");
    return (r[2] - r[0]) * (r[3] - r[1]);
}

void StTreeInsert(StBuildPlacement* p, StTreeNode* node, int axis);

// With a split at 500, an extent of 480 to 520 goes to both children, 480 to 500 to the lower only
// and 500 to 520 to the upper only. A placement outside the node's rectangle still lands in the
// child on its side.
void StTreePushDown(StBuildPlacement* p, StTreeNode* node, int axis) {
    ASSERT(node->children[0] && node->children[1] && "node->children[0] && node->children[1]");
    float lo = axis == 0 ? p->bounds[0] : p->bounds[1];
    float hi = axis == 0 ? p->bounds[2] : p->bounds[3];
    if (node->split <= lo) {
        StTreeInsert(p, node->children[1].get(), !axis);
        return;
    }
    StTreeInsert(p, node->children[0].get(), !axis);
    if (node->split < hi)
        StTreeInsert(p, node->children[1].get(), !axis);
}

void StTreeSplit(StTreeNode* node, int axis) {
    for (int i = 0; i < 2; ++i) {
        StTreeNode* child = new StTreeNode();
        memcpy(child->rect, node->rect, sizeof(child->rect));
        // The lower child gets a new far edge, the upper one a new near edge: {0, 0, 1000, 800}
        // split at 500 on x gives {0, 0, 500, 800} and {500, 0, 1000, 800}, both with split 400 on
        // y.
        child->rect[axis + (i == 0 ? 2 : 0)] = node->split;
        child->split = axis == 0 ? (child->rect[1] + child->rect[3]) / 2 : (child->rect[0] + child->rect[2]) / 2;
        node->children[i].reset(child);
    }
    std::vector<StBuildPlacement*> list;
    list.swap(node->models);
    for (StBuildPlacement* p : list)
        StTreePushDown(p, node, axis);
}

bool StCanSplit(const StTreeNode* node, int axis) {
    return node->rect[axis + 2] - node->rect[axis] >= ST_MIN_NODE_SIDE;
}

// In a node of 1000 by 1000 the size limit is 250000, so 500 by 500 may go down and 500 by 501
// stays. StTreePushDown calls back here one level deeper; a placement of area 0 passes the size
// test everywhere, and only StCanSplit ends the recursion when five of them share a spot.
void StTreeInsert(StBuildPlacement* p, StTreeNode* node, int axis) {
    float a = StRectArea(node->rect), b = StRectArea(p->bounds);
    if ((node->children[0] || (node->models.size() + 1 >= 5 && StCanSplit(node, axis))) && b <= a * 0.25f) {
        if (!node->children[0])
            StTreeSplit(node, axis);
        StTreePushDown(p, node, axis);
        return;
    }
    node->models.push_back(p);
}

// Preorder, the upper child's subtree before the lower one's.
void StTreeWalk(StTreeNode* root, std::vector<StTreeNode*>* order) {
    std::vector<StTreeNode*> stack = {root};
    while (!stack.empty()) {
        StTreeNode* node = stack.back();
        stack.pop_back();
        order->push_back(node);
        // A parent enters the order before its children. StWriteTree thus puts the root at offset
        // 0 and each child behind its parent, which CheckTree demands on import.
        if (node->children[0]) {
            stack.push_back(node->children[0].get());
            stack.push_back(node->children[1].get());
        }
    }
}

// The point where three planes meet; false when they do not meet in one.
bool StPlaneIntersect(const StPlane& a, const StPlane& b, const StPlane& c, float out[3]) {
    // Cramer's rule on n.p = -d, in doubles. The planes x = 1, y = 2 and z = 3 have d of -1, -2
    // and -3; they give det 1 and the point (1, 2, 3).
    double bc[3] = {(double)b.ny * c.nz - (double)b.nz * c.ny, (double)b.nz * c.nx - (double)b.nx * c.nz,
                    (double)b.nx * c.ny - (double)b.ny * c.nx};
    double det = a.nx * bc[0] + a.ny * bc[1] + a.nz * bc[2];
    // Near 0 two planes are almost parallel, or all three almost share a direction, and the
    // division would throw the point far off.
    if (fabs(det) <= 0.01)
        return false;
    double ca[3] = {(double)c.ny * a.nz - (double)c.nz * a.ny, (double)c.nz * a.nx - (double)c.nx * a.nz,
                    (double)c.nx * a.ny - (double)c.ny * a.nx};
    double ab[3] = {(double)a.ny * b.nz - (double)a.nz * b.ny, (double)a.nz * b.nx - (double)a.nx * b.nz,
                    (double)a.nx * b.ny - (double)a.ny * b.nx};
    for (int i = 0; i < 3; ++i)
        out[i] = (float)(-(a.d * bc[i] + b.d * ca[i] + c.d * ab[i]) / det);
    return true;
}

// Tries each triple of planes and keeps the points inside the solid. A box has 20 triples: 12
// contain two opposite faces and meet in no point, 8 give the corners. At 128 planes there are
// 341376 triples, each tested against the planes again.
void StComputeCorners(StModel* model) {
    model->cornersDone = true;
    for (const StSolid& solid : model->solids) {
        size_t n = solid.planes.size(), before = model->vertices.size();
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                for (size_t k = j + 1; k < n; ++k) {
                    float p[3];
                    if (!StPlaneIntersect(solid.planes[i], solid.planes[j], solid.planes[k], p))
                        continue;
                    bool inside = true;
                    // Rounding to float can put a point slightly outside its own three planes; the
                    // slack of 0.01 keeps it. A corner shared by more than three planes is stored
                    // repeatedly, which does not change the bounds.
                    for (const StPlane& q : solid.planes)
                        inside = inside && q.nx * p[0] + q.ny * p[1] + q.nz * p[2] + q.d <= 0.01f;
                    if (inside)
                        model->vertices.insert(model->vertices.end(), p, p + 3);
                }
        if (model->vertices.size() == before)
            model->usable = false;
    }
}

bool StPlacementBounds(StBuildPlacement* p) {
    StModel* model = p->model;
    if (!model->cornersDone)
        StComputeCorners(model);
    if (!model->usable)
        return false;
    // An edge that no corner moves stays infinite and fails the test at the end. That also catches
    // a matrix of NaN values, since std::min and std::max keep their first argument when the
    // second is NaN.
    p->bounds[0] = p->bounds[1] = INFINITY;
    p->bounds[2] = p->bounds[3] = -INFINITY;
    for (size_t i = 0; i < model->vertices.size(); i += 3) {
        const float* v = &model->vertices[i];
        float        x = p->m[0][0] * v[0] + p->m[0][1] * v[1] + p->m[0][2] * v[2] + p->m[0][3];
        float        y = p->m[1][0] * v[0] + p->m[1][1] * v[1] + p->m[1][2] * v[2] + p->m[1][3];
        p->bounds[0] = std::min(p->bounds[0], x);
        p->bounds[1] = std::min(p->bounds[1], y);
        p->bounds[2] = std::max(p->bounds[2], x);
        p->bounds[3] = std::max(p->bounds[3], y);
    }
    for (float edge : p->bounds)
        if (!std::isfinite(edge))
            return false;
    return true;
}

// [R | t] to [R^-1 | -R^-1 t]; a transform whose determinant is at most
// 1e-8 (singular or mirroring) is kept as it is.
void StInvertTransform(const float m[3][4], float out[3][4]) {
    float c[3][3];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            // Taking the next two rows and columns in a cycle gives each cofactor its sign without
            // a factor of -1.
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
            c[r][k] = m[r1][k1] * m[r2][k2] - m[r1][k2] * m[r2][k1];
        }
    float det = m[0][0] * c[0][0] + m[0][1] * c[0][1] + m[0][2] * c[0][2];
    memcpy(out, m, sizeof(float) * 12);
    if (det <= 1e-8f)
        return;
    // The last value of a row is made from its first three, so it comes after them. A scale of 2
    // with an x shift of 10 gives 0.5 and -5, which takes world x 10 to 0.
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k)
            out[r][k] = c[k][r] / det;
        out[r][3] = -(out[r][0] * m[0][3] + out[r][1] * m[1][3] + out[r][2] * m[2][3]);
    }
}

// Appends the value as it lies in memory, so T decides the stored size: counts are cast to
// uint32_t because a size_t would take eight bytes on a 64-bit platform.
template <class T>
void Put(TArray<uint8_t>* out, const T& value) {
    out->Append((const uint8_t*)&value, sizeof(T));
}

void StWriteModels(const std::vector<StTreeNode*>& order, TArray<uint8_t>* out) {
    for (StTreeNode* node : order)
        for (StBuildPlacement* p : node->models) {
            StModel* model = p->model;
            if (model->byteOffset != 0xFFFFFFFF)
                continue;
            ASSERT(model->solids.size() && "model.solids.Count()");
            model->byteOffset = out->Count();
            Put(out, (uint32_t)model->solids.size());
            uint32_t table = out->Count();
            // The table's room is taken before the solids, whose places are known only as they are
            // written. It is remembered as an index, since appending may move the buffer.
            for (size_t i = 0; i < model->solids.size(); ++i)
                Put(out, (uint32_t)0);
            for (size_t i = 0; i < model->solids.size(); ++i) {
                const StSolid& solid = model->solids[i];
                ASSERT(solid.planes.size() && "solid.planes.Count()");
                uint32_t at = out->Count() - model->byteOffset;
                memcpy(out->Ptr() + table + 4 * i, &at, 4);
                Put(out, solid.flags);
                Put(out, (uint32_t)solid.planes.size());
                out->Append((const uint8_t*)solid.planes.data(), (uint32_t)(solid.planes.size() * sizeof(StPlane)));
            }
        }
}

void StWritePlacements(const std::vector<StTreeNode*>& order, TArray<uint8_t>* out) {
    for (StTreeNode* node : order)
        for (StBuildPlacement* p : node->models) {
            if (p->index != 0xFFFFFFFF)
                continue;
            ASSERT(out->Count() % sizeof(StPlacement) == 0 && "buffer->Count() % sizeof(StPlacement) == 0");
            ASSERT(p->model->byteOffset != 0xFFFFFFFF && "placement.model->byteOffset != (unsigned)-1");
            // Counted in records: after 112 bytes the next index is 2.
            p->index = out->Count() / (uint32_t)sizeof(StPlacement);
            StPlacement stored = {};
            stored.model = p->model->byteOffset;
            StInvertTransform(p->m, stored.m);
            stored.key = p->key;
            Put(out, stored);
        }
}

// Two passes, because a child comes later in the order and has no offset yet when its parent is
// written. A root with three placements takes 16 + 3 * 4 = 28 bytes, so the next node starts at
// 28. Leaves keep the zeros of the first pass.
void StWriteTree(const std::vector<StTreeNode*>& order, TArray<uint8_t>* out) {
    for (StTreeNode* node : order) {
        ASSERT(node->byteOffset == 0xFFFFFFFF && "node->byteOffset == (unsigned)-1");
        node->byteOffset = out->Count();
        StNode stored = {{0, 0}, node->split, (uint32_t)node->models.size()};
        Put(out, stored);
        for (const StBuildPlacement* p : node->models) {
            ASSERT(p->index != 0xFFFFFFFF && "node.models[i]->index != (unsigned)-1");
            Put(out, p->index);
        }
    }
    for (StTreeNode* node : order) {
        ASSERT(node->byteOffset != 0xFFFFFFFF && "node->byteOffset != (unsigned)-1");
        if (!node->children[0])
            continue;
        uint32_t child[2] = {node->children[0]->byteOffset, node->children[1]->byteOffset};
        memcpy(out->Ptr() + node->byteOffset, child, sizeof(child));
    }
}

// Names match regardless of case. A model that could not be read stays in the list without solids,
// so it is not read again for the next placement. The list owns models through pointers, so a
// returned StModel stays in place when the list grows.
StModel* FindModel(std::vector<std::unique_ptr<StModel>>* models, const std::wstring& name,
                   const SightModelProcs& procs) {
    for (auto& model : *models)
        if (!StrCmpI(model->name.c_str(), name.c_str()))
            return model.get();
    models->emplace_back(new StModel());
    StModel* model = models->back().get();
    model->name = name;
    TArray<uint32_t> flags, counts;
    TArray<float>    planes;
    if (!procs.readSolids || !procs.readSolids(name.c_str(), &flags, &counts, &planes))
        return model;
    ASSERT(flags.Count() == counts.Count() && "flags.Count() == planeCounts.Count()");
    // Runs on through the planes of all solids. With counts of 6 and 6 but only 40 floats, the
    // first solid gets 6 planes and the second the remaining 4.
    uint32_t at = 0;
    for (uint32_t i = 0; i < flags.Count(); ++i) {
        StSolid solid;
        solid.flags = flags[i] & 0xF;
        for (uint32_t k = 0; k < counts[i] && (at + 4) <= planes.Count(); ++k, at += 4)
            solid.planes.push_back({planes[at], planes[at + 1], planes[at + 2], planes[at + 3]});
        // A solid without planes (a zero count in its collision file, or the
        // planes ran out) bounds nothing: it is left out.
        if (solid.planes.empty()) {
            LogMsg(2, "Sight: solid %u of '%S' has no planes, left out", i, name.c_str());
            continue;
        }
        // Tested after the planes are read, so that the next solid starts at its own planes.
        if (solid.planes.size() > ST_MAX_PLANES) {
            LogMsg(2, "Sight: solid %u of '%S' has %u planes, over %u: left out", i, name.c_str(),
                   (uint32_t)solid.planes.size(), (uint32_t)ST_MAX_PLANES);
            continue;
        }
        model->solids.push_back(std::move(solid));
    }
    return model;
}

}  // namespace

void StBuild(const float rect[4], const SightBuildInput& input, const SightModelProcs& procs, TArray<uint8_t>* tree,
             TArray<uint8_t>* placements, TArray<uint8_t>* models) {
    ASSERT(rect && tree && placements && models);
    ASSERT(procs.placementMatrix);
    StTreeNode root;
    memcpy(root.rect, rect, sizeof(root.rect));
    root.split = (rect[0] + rect[2]) / 2;
    std::vector<std::unique_ptr<StModel>>          modelList;
    std::vector<std::unique_ptr<StBuildPlacement>> list;
    auto add = [&](const std::wstring& name, const float position[3], const float forward[3], const float up[3],
                   float scale, int32_t key) {
        StBuildPlacement* p = new StBuildPlacement();
        p->model = FindModel(&modelList, name, procs);
        procs.placementMatrix(position, forward, up, scale, p->m);
        p->key = key;
        list.emplace_back(p);
    };
    for (const SightPropRecord& r : input.props)
        if (!((int8_t)(r.flags & 0xFF) < 0))
            add(r.model, r.position, r.forward, r.up, r.scale, r.id);
    static const float FORWARD[3] = {0, 1, 0};
    for (const SightZoneRecord& r : input.zones)
        add(r.model, r.position, FORWARD, r.up, r.scale, -1);
    // Models without solids must stay out of the tree, as StWriteModels asserts that there are
    // some. Nodes keep plain pointers, so both lists have to live until everything is written.
    for (auto& p : list)
        if (!p->model->solids.empty() && StPlacementBounds(p.get()))
            StTreeInsert(p.get(), &root, 0);
    std::vector<StTreeNode*> order;
    StTreeWalk(&root, &order);
    // The order is fixed: a placement stores the byte offset of its model, and a node stores the
    // indices of its placements.
    StWriteModels(order, models);
    StWritePlacements(order, placements);
    StWriteTree(order, tree);
}

// The stripped chunk is checked before the first append, so out is unchanged when the result is
// false.
bool SightBloat(const float rect[4], const SightBuildInput& input, const SightModelProcs& procs, uint32_t bytes,
                const void* data, TArray<uint8_t>* out) {
    ASSERT((data || !bytes) && "stripData || !stripDataLength");
    ASSERT(out && "buffer");
    ByteReader in(data, bytes);
    uint32_t   header[2] = {};
    if (!in.Read(&header) || header[0] != SIGHT_MAGIC || header[1] != SIGHT_VERSION) {
        LogMsg(2, "Sight: stripped chunk: bad header");
        return false;
    }
    if (!MsChunkRead(MAP_STAGE_STRIP, &in, MS_CHUNK_END_TAG, nullptr)) {
        LogMsg(2, "Sight: stripped chunk: no end");
        return false;
    }
    out->Append((const uint8_t*)header, sizeof(header));
    TArray<uint8_t> bodies[3];
    StBuild(rect, input, procs, &bodies[0], &bodies[1], &bodies[2]);
    // The index in bodies is the tag, in the order the import's ReadBody asks for them. With no
    // placement filed the tree still holds its root, 16 bytes with a count of 0.
    for (uint32_t tag = 0; tag < 3; ++tag) {
        MsChunkWrite(MAP_STAGE_BLOATED, tag, bodies[tag].Count(), nullptr, out);
        out->Append(bodies[tag].Ptr(), bodies[tag].Count());
    }
    MsChunkWrite(MAP_STAGE_BLOATED, MS_CHUNK_END_TAG, 0, nullptr, out);
    return true;
}
