// The run-time data model of the path maps and the stored records of the
// "Path" chunk; shared by the path module's own files.
//
// Stored plane (Bloated stage, every sub-chunk {u8 tag, u32 length, body}):
//   0  32 bytes: u32 seed, vertex, trapezoid, X node, Y node, sink node,
//      portal and trapezoid reference counts
//   11 seeds {f32 x, y};  1 vertices {f32 x, y}
//   2  trapezoids, 44 bytes: u32 above[2], below[2] (0xFFFFFFFF none), u16
//      portalLeft, portalRight (0xFFFF none), f32 top y, bottom y, top-left x,
//      top-right x, bottom-left x, bottom-right x
//   3  u8 root type (0 X, 1 Y, 2 sink; node 0 of that type)
//   4  X nodes {u32 first vertex, second vertex, child left, child right}
//   5  Y nodes {u32 vertex, child above, child below}
//   6  sink nodes {u32 trapezoid}; 10 trapezoid references {u32 trapezoid}
//   9  portals, 9 bytes: u16 trapezoid count (< 1024), u16 first reference,
//      u16 target plane, u16 link id, u8 flags (4: not crossable from here)
// Node indices: X from 0, Y from 0x40000000, sink from 0x80000000,
// 0xFFFFFFFF none. Portals pair by (plane << 16 | link id) across planes.
// Obstacle grid (tag 13): u16 across, u16 down, u16 obstacle count, per cell
// (row-major from the top row) {u8 count, u16 first}, obstacles {f32 x, y,
// radius}.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Hash.h"
#include "base/rtl/PriQueue.h"
#include "base/services/IdCache.h"
#include "engine/map/path/Path.h"

#include <cstdint>
#include <cstring>

namespace IPath {

enum : uint32_t {
    X_NODE    = 0,
    Y_NODE    = 1,
    SINK_NODE = 2,
};

constexpr uint32_t FIRST_X_NODE_INDEX    = 0;
constexpr uint32_t FIRST_Y_NODE_INDEX    = 0x40000000;
constexpr uint32_t FIRST_SINK_NODE_INDEX = 0x80000000;
constexpr uint32_t NO_INDEX              = 0xFFFFFFFF;
constexpr uint8_t  PORTAL_ONE_WAY        = 4;
constexpr uint32_t PORTAL_MAX_TRAPEZOIDS = 1024;
constexpr uint32_t PLANE_CLOSED          = 0x1;

#pragma pack(push, 1)
struct StoredCounts {
    uint32_t seeds, vertices, trapezoids, xNodes, yNodes, sinkNodes, portals, trapezoidRefs;
};
struct StoredTrapezoid {
    uint32_t above[2];
    uint32_t below[2];
    uint16_t portalLeft, portalRight;
    float    topY, bottomY, topLeft, topRight, bottomLeft, bottomRight;
};
struct StoredXNode {
    uint32_t vertex[2];
    uint32_t child[2];
};
struct StoredYNode {
    uint32_t vertex;
    uint32_t child[2];
};
struct StoredPortal {
    uint16_t trapezoidCount;
    uint16_t first;
    uint16_t targetPlane;
    uint16_t link;
    uint8_t  flags;
};
struct StoredCell {
    uint8_t  count;
    uint16_t first;
};
#pragma pack(pop)
static_assert(sizeof(StoredCounts) == 32, "plane counts");
static_assert(sizeof(StoredTrapezoid) == 44, "stored trapezoid");
static_assert(sizeof(StoredXNode) == 16, "stored X node");
static_assert(sizeof(StoredYNode) == 12, "stored Y node");
static_assert(sizeof(StoredPortal) == 9, "stored portal");
static_assert(sizeof(StoredCell) == 3, "stored cell");

struct Trapezoid {
    uint32_t   serial;  // over the whole map, in reading order
    Trapezoid* above[2];
    Trapezoid* below[2];
    uint16_t   portalLeft, portalRight;
    float      topLeft, topRight, topY;
    float      bottomLeft, bottomRight, bottomY;
};

struct QueryNode {
    uint32_t type;
    uint32_t serial;  // from 1 over all nodes of all planes
};
// A segment (first vertex the upper end): child 0 left of it, 1 right.
struct XNode : QueryNode {
    float      x, y, dx, dy;
    QueryNode* child[2];
};
// A vertex: child 0 above, 1 below.
struct YNode : QueryNode {
    float      x, y;
    QueryNode* child[2];
};
struct SinkNode : QueryNode {
    Trapezoid* trapezoid;
};

struct Portal {
    uint16_t    plane;
    uint16_t    targetPlane;
    uint8_t     flags;
    Portal*     pair;  // null when the partner was never read: the side blocks
    uint32_t    trapezoidCount;
    Trapezoid** trapezoids;
};

struct SeedPoint {
    float x, y;
};

struct PathMap {
    uint32_t    propIndex;  // 0xFFFFFFFF for plane 0
    uint32_t    layer;
    void*       block;      // every array below
    uint32_t    seedCount;
    SeedPoint*  seeds;
    uint32_t    trapezoidCount;
    Trapezoid*  trapezoids;
    uint32_t    sinkNodeCount;
    SinkNode*   sinkNodes;
    uint32_t    xNodeCount;
    XNode*      xNodes;
    uint32_t    yNodeCount;
    YNode*      yNodes;
    uint32_t    trapezoidRefCount;
    Trapezoid** trapezoidRefs;
    uint32_t    portalCount;
    Portal*     portals;
    QueryNode*  root;
};

struct Obstacle {
    float x, y, radius;
};
struct ObstacleCell {
    uint32_t        count;
    const Obstacle* first;
};
struct ObstacleGrid {
    uint32_t             across, down;
    TArray<ObstacleCell> cells;
    TArray<Obstacle>     obstacles;
};

struct PropLayer {
    uint32_t             key;  // prop index << 16 | layer
    THashLink<PropLayer> link;
    uint32_t             plane;
    bool operator==(uint32_t other) const { return key == other; }
};

class CStaticData : public CRefObject {
public:
    CStaticData();
    ~CStaticData() override;

    uint32_t                      guid[4];
    TArray<PathMap>               map;
    ObstacleGrid                  obstacles;
    TArray<PropLayer>             propLayers;
    THashTable<PropLayer, uint32_t> propLayerTable;
    TArray<MathVec2>              startPoints;
    uint32_t                      trapezoidTotal;
    bool                          mismatch;
};

struct PathNode;

// The open list of a search: a binary heap whose top is the greatest
// priority (-f, the smallest f); each slot keeps its node's priority beside
// the node's trapezoid serial, and a table by serial keeps each queued
// node's slot (both small and dense: a sift touches no node).
// Its steps are defined in PathFind.cpp and inlined into the search there,
// the one file that uses them.
class PathOpenList {
public:
    void      SetSerials(uint32_t count);  // the map's trapezoid total, before any search
    uint32_t  Count() const { return m_count; }
    void      Add(const PathNode* node);
    uint32_t  Pop();                         // the serial of the top; the list must not be empty
    void      Remove(const PathNode* node);  // nothing when the node is not queued
    void      Clear();

private:
    struct Slot {
        float    priority;
        uint32_t serial;
    };
    void RemoveAt(uint32_t index);
    void SiftUp(Slot slot, uint32_t index);
    void SiftDown(Slot slot, uint32_t index);
    void Place(Slot slot, uint32_t index);

    TArray<Slot>     m_slots;   // its count is the room; m_count slots are used
    TArray<uint32_t> m_slotOf;  // by serial, NO_INDEX when not queued
    uint32_t         m_count = 0;
};

// One trapezoid reached by a search.
struct PathNode {
    uint32_t  closed;
    uint32_t  serial;  // of its trapezoid
    float     g;
    float     priority;
    float     h;     // the estimate of its trapezoid (depends on the goal only)
    PathPoint entry;
    PathNode* parent;  // the next node once the chain is reversed
};

// A portal side crossed by the funnel pass: upper end, lower - upper, and
// what it leads into.
struct Crossing {
    float      x, y, dx, dy;
    uint32_t   plane;
    Trapezoid* trapezoid;
};

struct Path {
    CStaticData*        staticData;
    TArray<uint32_t>    planeFlags;
    TArray<PathNode*>   nodeTable;  // by trapezoid serial
    CIdCache            nodeCache;
    PathOpenList        openList;
    CBlockPool          nodePool;
    TArray<PathNode*>   nodeList;   // the nodes of the current search
    TArray<PathNode*>   nodeSpare;  // pool blocks of past searches, free
    TArray<uint32_t>    nodeSerials;  // the serials of nodeList's nodes, in order
    TArray<Crossing>    crossings;
    TArray<QueryNode*>  nodeStack;
    HGrModel            debugModel;
};

// The plane's map, or null for a plane that does not exist.
inline PathMap* PlaneMap(const Path* path, uint32_t plane) {
    return plane < path->staticData->map.Count() ? &path->staticData->map[plane] : nullptr;
}

// Point location (PathFind.cpp).
Trapezoid* FindTrapezoid(Path* path, float x, float y, uint32_t plane);
Trapezoid* FindBufferTrapezoid(Path* path, float x, float y, uint32_t plane);
float      DistSqPointTrapezoid(const Trapezoid& t, float x, float y);
bool       PointInTrapezoid(const Trapezoid& t, float x, float y);
// The map id of the log lines: the current map's, 0 without one.
uint32_t   LogMapId();
// Bits of a float for the log lines.
uint32_t   FloatBits(float value);

// The direction walk writes its bound line once per run; a test may reset it.
void PathDirResetLogForTest();
// True when the point lies strictly inside an obstacle circle of its cell.
bool PointInObstacle(const Path* path, const float rect[4], float x, float y);

// Lifecycle (PathApi.cpp): a path object over its static data.
Path* NewPath(CStaticData* staticData);

// The obstacle grid of the bloat (PathObstacle.cpp): from obstacle circles
// over the map rectangle, flattened; false when a cell would hold more than
// 255 obstacles or the grid more than 65535 (logged).
bool BuildObstacleGrid(const float rect[4], const TArray<Obstacle>& circles, ObstacleGrid* grid);
void WriteObstacleGrid(const ObstacleGrid& grid, TArray<uint8_t>* out);

}  // namespace IPath

namespace IPath {
namespace IBuild {
struct BuildInput;
}
}  // namespace IPath
// The input of every plane from the bloat state's layers: the ground's
// outline flooded over the terrain, the start points as plane 0's seeds,
// the collision layer's and the props' pathing records, the prop index of
// every plane. False (logged) when the ground gives no outline or a start
// point lies beyond +-131071.
bool PathBuildInput(const MapBloatState& state, const TArray<MathVec2>& starts, IPath::IBuild::BuildInput* input);
// The obstacle circles of the zones' placements (from level 2, radius only).
void PathGetObstacleCircles(const MapBloatState& state, TArray<IPath::Obstacle>* circles);
