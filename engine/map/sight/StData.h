// The sight data of one map: the kd tree over the placements, the
// placements and the models' convex solids, as stored and in memory.
//
// Tree node at a byte offset of the tree: {u32 child0, u32 child1, f32
// split, u32 count, count x u32 placement index}; the root is at 0 and
// splits on x, its children on y and so on; child0 holds the side at or
// below the split, child1 the side above; an offset of 0 is no child.
// Model at a byte offset of the models: {u32 solid count, count x u32 solid
// offset}; solid: {u32 flags, u32 plane count, planes {nx, ny, nz, d}}, a
// point is inside when every plane gives n.p + d <= 0.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Hash.h"
#include "engine/map/sight/Sight.h"

#include <cstdint>

#pragma pack(push, 1)
struct StPlacement {
    uint32_t model;    // byte offset of its model in the models
    float    m[3][4];  // world to model, row by row
    int32_t  key;      // -1 when none
};
struct StNode {
    uint32_t child[2];
    float    split;
    uint32_t count;
};
struct StPlane {
    float nx, ny, nz, d;
};
#pragma pack(pop)
static_assert(sizeof(StPlacement) == 56, "stored placement");
static_assert(sizeof(StNode) == 16, "stored tree node");
static_assert(sizeof(StPlane) == 16, "stored plane");

struct StKey {
    int32_t          key;
    THashLink<StKey> link;
    uint32_t         placement;
    bool operator==(uint32_t other) const { return (uint32_t)key == other; }
};

class StData : public CRefObject {
public:
    StData();
    ~StData() override;

    uint32_t                     check[4];
    TArray<uint8_t>              tree;
    TArray<StPlacement>          placements;
    TArray<uint8_t>              models;
    float                        rect[4];
    TArray<StKey>                keys;
    THashTable<StKey, uint32_t>  keyTable;
};

struct StSight {
    StData*          data;
    TArray<uint32_t> stamps;
    TArray<uint32_t> values;
    uint32_t         counter;
};

// A new layer over the data (stamps and values sized to its placements).
StSight* StNewSight(StData* data);
