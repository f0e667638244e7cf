// The frontier lines of the world whose towns change hands: every mission
// of the world with an icon is a control point owned by a faction; each
// faction's influence is a smooth field around its points, and a faction's
// frontier is the zero contour of its own influence minus the others',
// traced on a raster by marching squares into chains of intercept nodes and
// drawn as a 32-unit ribbon on the others' side that fades in only where the
// others are present.
//
// Positions are render-space points (map x, -map y) in map units. A
// faction's lines are rebuilt only when it is marked dirty (a control point
// or a parameter changed); the tracing keeps one cached row of raster
// corners. A raster corner out of reach of a faction's points has an own sum
// of 0, whose normalised gradient term counts as zero. Game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "engine/gr/Gr.h"
#include "sk/ui/game/map/GmMapHelpers.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

constexpr float GM_MAP_FRONTIER_WIDTH = 32.0f;
constexpr float GM_MAP_FRONTIER_U_WRAP = 1000.0f;

// One intercept of the contour with a raster edge; a chain's nodes are linked
// both ways and a closed contour forms a ring. The id orders nodes by
// creation.
struct GmMapIntercept {
    GmMapIntercept* prev = nullptr;
    GmMapIntercept* next = nullptr;
    GmMapPoint      position{}, gradient{};
    float           strength = 0;
    uint32_t        id = 0;
    bool IsLinked() const { return prev || next; }
    bool IsHead() const { return !prev; }
    bool IsTail() const { return !next; }
};

// Joins a cell's intercepts: bottom and left come from the cells below and
// to the left, right and top are the cell's own. Bottom and left present:
// they are joined end to end; one of them: it continues into right, else
// top, which is passed on; neither: right and top are passed on, right
// linked after top, and the new chain's start is added to the hooks. A
// saddle (all four) pairs bottom with left and starts a chain of top and
// right. *outRight and *outTop get what the cell passes on.
void GmMapInterceptConnect(GmMapIntercept* bottom, GmMapIntercept* left, GmMapIntercept* right,
                           GmMapIntercept* top, GmMapIntercept** outRight, GmMapIntercept** outTop,
                           std::vector<GmMapIntercept*>* chainHooks);

// The field of one faction at a point: own minus others' normalised sums,
// less the threshold; its gradient points into the faction's own side;
// strength is the others' raw sum.
struct GmMapFrontierSample {
    float      value;
    GmMapPoint gradient;
    float      strength;
};
// The ribbon's vertices (format 265: position, colour, one coordinate pair)
// and its triangles.
struct GmMapFrontierVertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
};
static_assert(sizeof(GmMapFrontierVertex) == 24, "vertex format 265");
struct GmMapFrontierRibbon {
    std::vector<GmMapFrontierVertex> vertices;
    std::vector<uint16_t>            indices;
};

class CGmMapFrontier {
public:
    CGmMapFrontier();
    ~CGmMapFrontier();
    CGmMapFrontier(const CGmMapFrontier&)            = delete;
    CGmMapFrontier& operator=(const CGmMapFrontier&) = delete;

    // Creates or moves a point; a point of the same faction moved by no more
    // than 0.001 on each axis changes nothing. Any change marks every faction
    // dirty.
    void SetControlPoint(uint32_t mission, uint32_t faction, GmMapPoint position);
    void RemoveControlPoint(uint32_t mission);
    // Core radius a, falloff start and end (start < end), threshold.
    void SetFalloff(float coreRadius, float start, float end, float threshold);
    void SetCellSize(float cell);
    void SetAlphaRamp(float transparent, float opaque);
    // The faction's material (a reference is kept) and texture scale.
    void SetMaterial(uint32_t faction, HGrMaterial material, float textureScale);

    // A new handle on the faction's model (rebuilt when dirty), or null when
    // it has no lines. The caller closes it.
    HGrModel GetModel(uint32_t faction);

    GmMapFrontierSample EvaluateField(uint32_t faction, GmMapPoint point) const;
    // The faction's contour chains, each by its canonical node (an open
    // chain's first node, a ring's node of the lowest id), once each; the
    // nodes live until the next trace.
    std::vector<GmMapIntercept*> TraceChains(uint32_t faction);
    // The ribbon of the chains of the last trace.
    GmMapFrontierRibbon BuildRibbon(uint32_t faction, const std::vector<GmMapIntercept*>& hooks) const;
    bool                IsDirty(uint32_t faction) const;

private:
    struct ControlPoint {
        uint32_t   faction;
        GmMapPoint position;
    };
    struct Faction {
        HGrMaterial material = nullptr;
        float       textureScale = 1.0f;
        HGrModel    model = nullptr;
        bool        dirty = true;
    };
    struct Corner {
        GmMapIntercept*     right = nullptr;
        GmMapIntercept*     top = nullptr;
        GmMapFrontierSample sample{};
    };

    Faction&        GetFaction(uint32_t faction);
    void            MarkDirty();
    bool            RasterBounds(float bounds[4], uint32_t* columns, uint32_t* rows) const;
    GmMapIntercept* NewIntercept(GmMapPoint position, const GmMapFrontierSample& from,
                                 const GmMapFrontierSample& to, float t);
    uint8_t         Alpha(float strength) const;

    std::map<uint32_t, ControlPoint> m_points;
    std::map<uint32_t, Faction>      m_factions;
    std::deque<GmMapIntercept>       m_nodes;
    float m_k = 1, m_start = 0, m_end = 1000, m_threshold = 0;
    float m_endSquared = 0, m_startValue = 0, m_slope = 0, m_tailOffset = 0;
    float m_cell = 100, m_rampLow = 0, m_rampHigh = 0;
};

// The frontier of one world, as the map view holds it: only the frontier
// world has factions (0 and 1, each with its texture).
class CGmMapFrontierSet {
public:
    explicit CGmMapFrontierSet(uint32_t world);
    // Reads the control points from the world's missions again.
    void RefreshControlPoints();
    // Appends each faction's model (asserts an empty list).
    void BuildModels(TArray<HGrModel>* models);
    CGmMapFrontier& Frontier() { return m_frontier; }

private:
    uint32_t       m_world;
    CGmMapFrontier m_frontier;
};
