// Where characters have walked on the current map: one 16-bit word per
// 1152-unit cell of the ground's rectangle, columns from its west edge and
// rows from its north (largest y) edge. 0 is a cell not visited; else bits
// 0..5 hold the x and bits 6..11 the y (measured from the cell's north
// edge) of the first point laid in it, in 63rds of the cell. The map view
// draws the trail from it. Kept from the first footprint laid until the
// footprints' shut-down.
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvFootprint.h"
#include "sk/agentview/AvGround.h"

#include <cmath>
#include <vector>

namespace {

constexpr float    CELL = 1152.0f;
constexpr float    STEPS = 63.0f;
constexpr uint32_t MAX_CELLS = 1u << 20;  // a map of 1.2 million units a side

struct Grid {
    float                 rect[4] = {};
    uint32_t              columns = 0, rows = 0;
    std::vector<uint16_t> words;
};
Grid s_grid;

// The grid of the ground's rectangle, made anew when the rectangle changed.
bool Fit() {
    float rect[4];
    AvGround().getRect(rect);
    if (!(rect[2] > rect[0] && rect[3] > rect[1]) || !std::isfinite(rect[2] - rect[0]) ||
        !std::isfinite(rect[3] - rect[1]))
        return false;
    if (!s_grid.words.empty() && rect[0] == s_grid.rect[0] && rect[1] == s_grid.rect[1] &&
        rect[2] == s_grid.rect[2] && rect[3] == s_grid.rect[3])
        return true;
    double columns = std::ceil((rect[2] - rect[0]) / CELL), rows = std::ceil((rect[3] - rect[1]) / CELL);
    if (columns * rows > MAX_CELLS)
        return false;
    for (int i = 0; i < 4; ++i)
        s_grid.rect[i] = rect[i];
    s_grid.columns = (uint32_t)columns;
    s_grid.rows = (uint32_t)rows;
    s_grid.words.assign((size_t)s_grid.columns * s_grid.rows, 0);
    return true;
}

}  // namespace

void AvFootprintVisit(const MathVec3& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !Fit())
        return;
    float fx = (position.x - s_grid.rect[0]) / CELL, fy = (s_grid.rect[3] - position.y) / CELL;
    if (!(fx >= 0.0f && fy >= 0.0f && fx < (float)s_grid.columns && fy < (float)s_grid.rows))
        return;
    uint32_t  column = (uint32_t)fx, row = (uint32_t)fy;
    uint16_t& word = s_grid.words[(size_t)row * s_grid.columns + column];
    if (word)
        return;
    uint32_t x = (uint32_t)lroundf((fx - (float)column) * STEPS), y = (uint32_t)lroundf((fy - (float)row) * STEPS);
    // A point on the north-west corner itself still marks the cell.
    word = (uint16_t)(x | (y << 6));
    if (!word)
        word = 1;
}

void AvFootprintGridShutdown() {
    s_grid = Grid{};
}

const uint16_t* AvGetFootprintGrid(uint32_t* width, uint32_t* height) {
    *width = s_grid.columns;
    *height = s_grid.rows;
    return s_grid.words.empty() ? nullptr : s_grid.words.data();
}
