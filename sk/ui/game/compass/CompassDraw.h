// What the compass's parts draw with: a batch of textured quads in frame
// units (vertex format 265: position, colour, one texture coordinate set)
// rewritten every render, shown through one model of render layer 6 with an
// identity transform. The frame adds the model to its content layer once
// per paint; later renders change only the vertices.
//
// Game thread only.
#pragma once
#include "engine/gr/Gr.h"
#include "engine/gr/grdyn/GrDyn.h"
#include "sk/ui/game/compass/CompassGeom.h"

#include <cstdint>
#include <vector>

struct CompassVertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
};
static_assert(sizeof(CompassVertex) == 24, "vertex format 265");

class CCompassQuads {
public:
    // A batch drawing the art file (archive file id; 0: untextured colour)
    // with texture op texOp and layer flags; with tint (the five values of a
    // team colour's record, see GrTextureAdjustColor) the art is loaded as a
    // texture of its own and adjusted by them.
    CCompassQuads(uint32_t artFile, uint32_t texOp, uint32_t layerFlags, uint32_t sortOrder,
                  const float* tint = nullptr);
    ~CCompassQuads();
    CCompassQuads(const CCompassQuads&) = delete;
    CCompassQuads& operator=(const CCompassQuads&) = delete;

    void Clear() { m_vertices.clear(); }
    // An axis-aligned quad {x0, y0, x1, y1} with texture region {u0, v0, u1,
    // v1} (v0 at y1: the art's top row at the top).
    void Add(const CompassRect& rect, const float uv[4], uint32_t color);
    // A quad of four corners (top-left, top-right, bottom-left, bottom-right)
    // with their texture coordinates.
    void AddCorners(const CompassVec p[4], const CompassVec t[4], uint32_t color);
    // A quad of side `size` centred on a point, turned by angle (radians).
    void AddTurned(CompassVec centre, float size, float angle, const float uv[4], uint32_t color);
    // Writes the vertices and their indices (0, 1, 2, 2, 1, 3 a quad).
    void Commit();

    uint32_t QuadCount() const { return (uint32_t)(m_vertices.size() / 4); }
    HGrModel Model() const { return m_model; }

private:
    std::vector<CompassVertex> m_vertices;
    HGrDynaset                 m_set = nullptr;
    HGrModel                   m_model = nullptr;
};
