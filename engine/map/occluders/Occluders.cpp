// The occluder layer: the chunk reader, the sphere tree and its query.
//
// Tree node: two occluders (sides 0 and 1), the radius of each side's subtree
// (the largest distance from that side's occluder centre to the centre of any
// occluder below it on that side), the number of occluders below each side
// and a child per side. An occluder goes down the side whose occluder centre
// is strictly nearer; at equal distances (occluders sharing one centre) the
// side holding fewer, side 1 when both hold as many, so occluders stacked on
// one spot make a balanced tree instead of a chain. The tree is built lazily
// on the first query after occluders were added, in array order.
#include "engine/map/occluders/Occluders.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MsChunk.h"

#include <cmath>

namespace {

constexpr uint32_t OCCLUDERS_MAGIC = 0x46554342;
constexpr uint32_t OCCLUDERS_VERSION = 1;
constexpr uint32_t CORNERS = 4;

struct Occluder {
    uint32_t         value;
    TArray<MathVec3> points;
    MathVec3         centre;
    HGrModel         display = nullptr;
    ~Occluder() { HandleCloseSafe(display); }
};

struct Node {
    Occluder* planes[2] = {nullptr, nullptr};
    float     radius[2] = {0, 0};
    uint32_t  below[2] = {0, 0};
    Node*     child[2] = {nullptr, nullptr};
};

float DistSq(const MathVec3& a, const MathVec3& b) {
    float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

}  // namespace

// The tree's nodes are owned by the node list (the tree may be as deep as it
// is long, so nothing walks it recursively).
struct MapOccluders {
    TArray<Occluder*> occluders;
    TArray<Node*>     nodes;
    bool              rebuild = true;
    bool              display = false;
    ~MapOccluders() {
        FreeTree();
        for (uint32_t i = 0; i < occluders.Count(); ++i)
            delete occluders[i];
    }
    Node* NewNode() {
        nodes.Add(new Node());
        return nodes[nodes.Count() - 1];
    }
    void FreeTree() {
        for (uint32_t i = 0; i < nodes.Count(); ++i)
            delete nodes[i];
        nodes.Trim(0);
    }
};

namespace {

void Add(MapOccluders* o, uint32_t value, const MathVec3* points, uint32_t count) {
    Occluder* occluder = new Occluder();
    occluder->value = value;
    occluder->points.Assign(points, count);
    MathVec3 sum = {0, 0, 0};
    for (uint32_t i = 0; i < count; ++i)
        sum = MathVec3{sum.x + points[i].x, sum.y + points[i].y, sum.z + points[i].z};
    occluder->centre = MathVec3{sum.x / (float)count, sum.y / (float)count, sum.z / (float)count};
    o->occluders.Add(occluder);
    o->rebuild = true;
}

void Insert(MapOccluders* o, Node* node, Occluder* occluder) {
    for (;;) {
        if (!node->planes[0]) {
            node->planes[0] = occluder;
            return;
        }
        if (!node->planes[1]) {
            node->planes[1] = occluder;
            return;
        }
        float    d0 = DistSq(occluder->centre, node->planes[0]->centre);
        float    d1 = DistSq(occluder->centre, node->planes[1]->centre);
        uint32_t side = d0 < d1 ? 0 : d1 < d0 ? 1 : node->below[0] < node->below[1] ? 0 : 1;
        float    d = side ? d1 : d0;
        ++node->below[side];
        if (!node->child[side])
            node->child[side] = o->NewNode();
        if (node->radius[side] * node->radius[side] < d)
            node->radius[side] = std::sqrt(d);
        node = node->child[side];
    }
}

// Depth first, side 0 then side 1, a side's subtree completely before the
// next side. The walk keeps its own stack: a tree of many occluders in a row
// is as deep as it is long.
void Query(const Node* root, const MathVec3& eye, float radius, TArray<const Occluder*>* taken) {
    struct Frame {
        const Node* node;
        uint32_t    side;
    };
    TArray<Frame> stack;
    stack.Add(Frame{root, 0});
    while (stack.Count()) {
        Frame& top = stack[stack.Count() - 1];
        if (top.side == 2) {
            stack.Trim(stack.Count() - 1);
            continue;
        }
        const Node* node = top.node;
        uint32_t    k = top.side++;
        if (!node->planes[k])
            continue;
        float d = DistSq(eye, node->planes[k]->centre);
        if (radius * radius >= d)
            taken->Add(node->planes[k]);
        if (node->child[k] && std::sqrt(d) <= radius + node->radius[k])
            stack.Add(Frame{node->child[k], 0});
    }
}

bool ReadOccluders(MapOccluders* o, ByteReader* in) {
    uint16_t count;
    if (!MsChunkRead(MAP_STAGE_STRIP, in, 0, nullptr) || !in->Read(&count))
        return false;
    o->occluders.Reserve(count);
    TArray<MathVec3> points;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t  n;
        uint32_t value;
        if (!in->Read(&n) || !in->Read(&value) || !in->FitsArray(n, sizeof(MathVec3)))
            return false;
        points.SetCount(n);
        in->Copy(points.Ptr(), n * sizeof(MathVec3));
        if (n)
            Add(o, value, points.Ptr(), n);
    }
    return true;
}

}  // namespace

static void BuildTree(MapOccluders* o) {
    if (!o->rebuild)
        return;
    o->rebuild = false;
    o->FreeTree();
    Node* root = o->NewNode();
    for (uint32_t i = 0; i < o->occluders.Count(); ++i)
        Insert(o, root, o->occluders[i]);
}

MapOccluders* OccludersCreate() { return new MapOccluders(); }

MapOccluders* OccludersImport(uint32_t bytes, const void* data) {
    static_assert(sizeof(MathVec3) == 12, "three floats");
    MapOccluders* o = OccludersCreate();
    ByteReader    in(data, bytes);
    if (!MsChunkReadHeader(&in, OCCLUDERS_MAGIC, OCCLUDERS_VERSION) || !ReadOccluders(o, &in) ||
        !MsChunkRead(MAP_STAGE_STRIP, &in, MS_CHUNK_END_TAG, nullptr)) {
        delete o;
        return nullptr;
    }
    return o;
}

void OccludersDestroy(MapOccluders* occluders) { delete occluders; }

void OccludersGetPlanes(MapOccluders* o, const MathVec3& eye, TArray<MathVec3>* points, uint32_t* count) {
    ASSERT(o);
    BuildTree(o);
    TArray<const Occluder*> taken;
    Query(o->nodes[0], eye, OCCLUDERS_QUERY_RADIUS, &taken);
    uint32_t quads = 0;
    for (uint32_t i = 0; i < taken.Count(); ++i) {
        if (taken[i]->points.Count() != CORNERS)
            continue;
        points->Append(taken[i]->points.Ptr(), CORNERS);
        ++quads;
    }
    *count = quads;
}

void OccludersAddDisplayModels(const MapOccluders* o, TArray<HGrModel>* models) {
    ASSERT(o);
    if (!o->display)
        return;
    for (uint32_t i = 0; i < o->occluders.Count(); ++i)
        if (o->occluders[i]->display)
            models->Add(o->occluders[i]->display);
}

void OccludersShowPlanes() { LogMsg(0, "Occlusion plane rendering is only enabled for Dev. build versions."); }

uint32_t OccludersTreeDepthForTest(MapOccluders* o) {
    BuildTree(o);
    struct Frame {
        const Node* node;
        uint32_t    depth;
    };
    TArray<Frame> stack;
    stack.Add(Frame{o->nodes[0], 1});
    uint32_t deepest = 0;
    while (stack.Count()) {
        Frame top = stack[stack.Count() - 1];
        stack.Trim(stack.Count() - 1);
        deepest = top.depth > deepest ? top.depth : deepest;
        for (const Node* child : top.node->child)
            if (child)
                stack.Add(Frame{child, top.depth + 1});
    }
    return deepest;
}
