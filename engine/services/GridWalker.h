// A cell-by-cell walk of a segment or a ray over a 2D grid of equal cells.
//
// The grid covers a rectangle {x0, y0, x1, y1} with `across` columns from x0
// and `down` rows from the top edge y1 (row 0 at y1, rows grow towards y0),
// as the map's grids are laid out. Start places the walk in the first cell
// that the segment or ray meets inside the grid (and the clip rectangle when
// one is given); Step moves to the next cell along it. A segment or ray that
// runs exactly along a grid line visits the cells on its positive side; one
// that leaves a cell exactly through a corner takes the step between rows
// first and the step between columns at the next call.
// Plain value object; any thread.
#pragma once
#include "base/rtl/Math.h"

#include <cstdint>

class CGridWalker {
public:
    void Init(const float rect[4], uint32_t across, uint32_t down);
    // The segment from start to end; false when it misses the grid.
    bool Start(const MathVec2& start, const MathVec2& end, const float clip[4] = nullptr);
    // The ray from start along direction (any length); false when it misses.
    bool StartRay(const MathVec2& start, const MathVec2& direction, const float clip[4] = nullptr);
    // The next cell; false when the walk leaves the grid or the clip area.
    bool Step();

    uint32_t Column() const { return m_column; }
    uint32_t Row() const { return m_row; }
    // The current cell's rectangle {x0, y0, x1, y1}.
    void     GetCellRect(float rect[4]) const;
    // Where the walk enters and leaves the current cell.
    MathVec2 Entry() const { return At(m_t); }
    MathVec2 Exit() const;

private:
    bool     Begin(const MathVec2& start, const MathVec2& direction, double tEnd, const float clip[4]);
    bool     Advance(double* next, double stepT, int32_t dir, uint32_t* index, uint32_t count);
    MathVec2 At(double t) const;

    double   m_x0 = 0, m_y1 = 0, m_cellW = 1, m_cellH = 1;
    uint32_t m_across = 0, m_down = 0;
    double   m_px = 0, m_py = 0, m_dx = 0, m_dy = 0;  // in cell units, rows downwards
    double   m_t = 0, m_tEnd = 0;
    double   m_nextX = 0, m_nextY = 0, m_stepTX = 0, m_stepTY = 0;
    int32_t  m_dirX = 0, m_dirY = 0;
    uint32_t m_column = 0, m_row = 0;
};
