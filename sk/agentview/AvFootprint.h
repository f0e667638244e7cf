// Footprints: small textured quads that walking characters leave on the
// ground. Each print is cut along the terrain's triangle grid (96 x 96 cells
// split along x - y = const) so that every piece lies on one terrain
// triangle, one unit above it (z grows downwards), and goes into the vertex
// ring of its area (3072 x 3072 units). An area's oldest prints are written
// over once it holds 512 vertices; of more than 256 areas the least recently
// printed on or drawn goes. Prints never fade. Game thread.
//
// Plain mode draws vertex format 257 with one texture layer; bump mode
// (capability bits 0x808000 without 0x200, and a bump material at hand)
// draws format 309 with the ground normal, tangent and binormal, through
// programs of our own (tools/make-footprint-programs.py) that shade the
// ground by the sole's normals towards the draw's first directional light,
// faded by the haze; a device that refuses them gets plain mode.
#pragma once
#include "engine/agent/Agent.h"
#include "engine/gr/Gr.h"
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"

#include <cstdint>

constexpr uint32_t AV_FOOTPRINT_MAX_AREAS = 256;
constexpr uint32_t AV_FOOTPRINT_RING_VERTICES = 512;
constexpr float    AV_FOOTPRINT_AREA_SIZE = 3072.0f;
constexpr float    AV_FOOTPRINT_CELL_SIZE = 96.0f;
constexpr uint32_t AV_FOOTPRINT_TEXTURE_FILE = 87548;
constexpr uint32_t AV_FOOTPRINT_BUMP_TEXTURE_FILE = 191423;

struct AvFootprintVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(AvFootprintVertex) == 20, "vertex format 257");
struct AvFootprintBumpVertex {
    float x, y, z;
    float normal[3], tangent[3], binormal[3];
    float u, v;
};
static_assert(sizeof(AvFootprintBumpVertex) == 56, "vertex format 309");

// True when the device's capability word asks for bump mode.
bool AvFootprintWantsBump(uint32_t caps);

// AvFootprintStartup and AvFootprintShutdown (AvModules.h) choose the mode
// and build the material, and destroy every area.

// One print: mapPoint the agent's {x, y, plane}, position the foot's world
// point, facing a horizontal direction, foot 0..3 (prints of feet 1 and 3 are
// mirrored). Nothing near the map's edge, within 3 units of the last print,
// off the ground plane, on surfaces 8, 12, 28 and 40, or when the print is
// cut into more vertices than its area's ring holds (logged).
void AvFootprintLay(const AgentPoint& mapPoint, const MathVec3& position, const MathVec2& facing, float size,
                    uint32_t foot);
// Appends the models of the area under the camera and its eight neighbours.
void AvFootprintRender(TArray<HGrModel>* renderList);

// Cuts a convex polygon of ground vertices (x, y, u, v given; z is lifted onto
// the ground) along the terrain grid into triangles: the pieces' vertices are
// appended to vertices and their 16-bit triangle indices (numbered from
// indexBase plus the vertices' positions in the array) to indices. The
// polygon's own corners come first.
void AvFootprintCut(const AvFootprintVertex* corners, uint32_t count, TArray<AvFootprintVertex>* vertices,
                    TArray<uint16_t>* indices, uint32_t indexBase);

// What an area holds (tests).
struct AvFootprintArea {
    int32_t  x, y;
    uint32_t vertexCount, indexCount, ringPosition, freedCredit, prints;
    float    lowZ, highZ;
    const AvFootprintVertex*     vertices;      // plain mode
    const AvFootprintBumpVertex* bumpVertices;  // bump mode
    const uint16_t*              indices;
};
bool     AvFootprintGetArea(int32_t areaX, int32_t areaY, AvFootprintArea* area);
uint32_t AvFootprintGetAreaCount();

// The graphics behind the areas; tests run without.
struct AvFootprintGraphics {
    // The mode's material; false when there is none (no prints).
    bool     (*open)(bool bump);
    void     (*close)();
    void*    (*openArea)(bool bump);
    void     (*upload)(void* area, const void* vertices, uint32_t count, uint32_t vertexBytes, const uint16_t* indices,
                       uint32_t indexCount, const MathVec3& min, const MathVec3& max);
    HGrModel (*model)(void* area);
    void     (*closeArea)(void* area);
};
// Takes effect at the next start-up; bump chooses the mode there (false: the
// device's). Null restores the graphics layer's.
void AvFootprintSetGraphicsForTest(const AvFootprintGraphics* graphics, bool bump);

// The trail grid (AvGetFootprintGrid): a print's point marks its cell the
// first time; the shut-down forgets the map's grid.
void AvFootprintVisit(const MathVec3& position);
void AvFootprintGridShutdown();
