// What the shore's own files share: the chain record, the cell window and
// the strip builder.
#pragma once
#include "engine/map/shore/Shore.h"

#include <string>
#include <vector>

constexpr float    SHORE_CELL_SIZE = 3072.0f;
constexpr uint32_t SHORE_GRID = 11;    // window cells a side
constexpr uint32_t SHORE_ACTIVE = 10;  // active cells a side
constexpr uint32_t SHORE_MATERIAL_UNTRIED = 0x1, SHORE_MATERIAL_ACCEPTED = 0x2;

// One point chain and its texture's size (0 until asked).
struct ShoreChain {
    float                 frequency;
    float                 bounds[4];  // min x, min y, max x, max y
    float                 depth;
    uint32_t              loop;
    float                 opacity;
    uint32_t              textureWidth, textureHeight;
    std::wstring          texture;
    std::vector<MathVec2> points;
};

// A window cell: its strips' wave periods and the two layers' models (B a
// clone of A).
struct ShoreCell {
    std::vector<float> periods;
    HGrModel           a = nullptr, b = nullptr;
    uint32_t           Strips() const { return (uint32_t)periods.size(); }
};

// A rectangle of map cells [x0, x1) x [y0, y1).
struct ShoreRect {
    int32_t x0, y0, x1, y1;
    bool    operator==(const ShoreRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
    bool    Empty() const { return x0 >= x1 || y0 >= y1; }
    bool    Holds(int32_t x, int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct ShoreMap {
    MathVec3  eye;
    ShoreCell grid[SHORE_GRID * SHORE_GRID];
    ShoreRect active;
    int32_t   mapCells[2];
    int32_t   origin[2];  // the map cell of window cell (0, 0)
    double    time;
    MathVec3  light;
    uint8_t   colour[3];  // B, G, R
    float     rect[4];
    uint32_t  materialFlags;
    TArray<HGrModel> visible;
};

struct MapShore {
    std::vector<ShoreChain*> chains;
    ShoreMap                 map;
};

// The strip vertex (format 265).
struct ShoreVertex {
    float    x, y, z;
    uint32_t colour;
    float    u, v;
};
static_assert(sizeof(ShoreVertex) == 24, "shore vertex");
constexpr uint32_t SHORE_FVF = 265;

// The chain's texture size, read from the file's header once; 128 x 128
// (logged) when it cannot be read.
void ShoreChainTextureSize(ShoreChain* chain, uint32_t* width, uint32_t* height);

// The unit outward direction at point index of a chain (a zero sum stays 0).
MathVec2 ShoreCalcNormal(uint32_t count, const MathVec2* points, bool loop, uint32_t index);
// The strip of the chain's segments that start inside the cell rectangle
// {x0, y0, x1, y1}, as vertices and indices; false when none starts there.
bool ShoreBuildStripData(const float cell[4], uint32_t count, const MathVec2* points, float depth, bool loop,
                         uint32_t textureWidth, uint32_t textureHeight, float opacity,
                         std::vector<ShoreVertex>* vertices, std::vector<uint16_t>* indices);
// The same as a geoset, or null.
HGrGeoset ShoreBuildStrip(const float cell[4], uint32_t count, const MathVec2* points, float depth, bool loop,
                          uint32_t textureWidth, uint32_t textureHeight, float opacity);

// Releases the cell's models and periods.
void ShoreCellRelease(ShoreCell* cell);
// Builds the cell of window offset (i, j) from the chains that overlap it.
void ShoreCellBuild(MapShore* shore, uint32_t i, uint32_t j);
// The wave layer of a phase: the band's alpha and its texture offset v.
void ShorePhase(float phase, float* alpha, float* offset);
