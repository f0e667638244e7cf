// Grid walk: the segment in cell units, clipped to the grid and the clip
// rectangle by slabs, then stepped cell boundary by cell boundary.
#include "engine/services/GridWalker.h"

#include <cmath>

void CGridWalker::Init(const float rect[4], uint32_t across, uint32_t down) {
    m_x0 = rect[0];
    m_y1 = rect[3];
    m_across = across;
    m_down = down;
    m_cellW = across ? ((double)rect[2] - rect[0]) / across : 1;
    m_cellH = down ? ((double)rect[3] - rect[1]) / down : 1;
}

MathVec2 CGridWalker::At(double t) const {
    return {(float)(m_x0 + (m_px + t * m_dx) * m_cellW), (float)(m_y1 - (m_py + t * m_dy) * m_cellH)};
}

MathVec2 CGridWalker::Exit() const {
    double next = m_nextX < m_nextY ? m_nextX : m_nextY;
    return At(next < m_tEnd ? next : m_tEnd);
}

// Narrows [*lo, *hi] to where p + t * d lies within [a, b].
static bool Slab(double p, double d, double a, double b, double* lo, double* hi) {
    if (d == 0)
        return p >= a && p <= b;
    double t0 = (a - p) / d, t1 = (b - p) / d;
    if (t0 > t1) {
        double swap = t0;
        t0 = t1;
        t1 = swap;
    }
    *lo = t0 > *lo ? t0 : *lo;
    *hi = t1 < *hi ? t1 : *hi;
    return *lo <= *hi;
}

bool CGridWalker::Begin(const MathVec2& start, const MathVec2& direction, double tEnd, const float clip[4]) {
    if (!m_across || !m_down || !(m_cellW > 0) || !(m_cellH > 0))
        return false;
    m_px = (start.x - m_x0) / m_cellW;
    m_py = (m_y1 - start.y) / m_cellH;
    m_dx = direction.x / m_cellW;
    m_dy = -direction.y / m_cellH;
    double lo = 0, hi = tEnd;
    if (!Slab(m_px, m_dx, 0, m_across, &lo, &hi) || !Slab(m_py, m_dy, 0, m_down, &lo, &hi))
        return false;
    if (clip) {
        double cx0 = (clip[0] - m_x0) / m_cellW, cx1 = (clip[2] - m_x0) / m_cellW;
        double cy0 = (m_y1 - clip[3]) / m_cellH, cy1 = (m_y1 - clip[1]) / m_cellH;
        if (!Slab(m_px, m_dx, cx0, cx1, &lo, &hi) || !Slab(m_py, m_dy, cy0, cy1, &lo, &hi))
            return false;
    }
    m_t = lo;
    m_tEnd = hi;
    double gx = m_px + lo * m_dx, gy = m_py + lo * m_dy;
    double cx = floor(gx), cy = floor(gy);
    if (m_dx < 0 && cx == gx)
        cx -= 1;
    if (m_dy < 0 && cy == gy)
        cy -= 1;
    cx = cx < 0 ? 0 : (cx > m_across - 1 ? m_across - 1 : cx);
    cy = cy < 0 ? 0 : (cy > m_down - 1 ? m_down - 1 : cy);
    m_column = (uint32_t)cx;
    m_row = (uint32_t)cy;
    m_dirX = m_dx > 0 ? 1 : (m_dx < 0 ? -1 : 0);
    m_dirY = m_dy > 0 ? 1 : (m_dy < 0 ? -1 : 0);
    m_stepTX = m_dirX ? 1 / fabs(m_dx) : INFINITY;
    m_stepTY = m_dirY ? 1 / fabs(m_dy) : INFINITY;
    m_nextX = m_dirX ? ((m_dirX > 0 ? cx + 1 : cx) - m_px) / m_dx : INFINITY;
    m_nextY = m_dirY ? ((m_dirY > 0 ? cy + 1 : cy) - m_py) / m_dy : INFINITY;
    return true;
}

bool CGridWalker::Start(const MathVec2& start, const MathVec2& end, const float clip[4]) {
    return Begin(start, {end.x - start.x, end.y - start.y}, 1, clip);
}

bool CGridWalker::StartRay(const MathVec2& start, const MathVec2& direction, const float clip[4]) {
    if (direction.x == 0 && direction.y == 0)
        return false;
    return Begin(start, direction, INFINITY, clip);
}

void CGridWalker::GetCellRect(float rect[4]) const {
    const double x0 = m_x0 + m_column * m_cellW, y1 = m_y1 - m_row * m_cellH;
    rect[0] = (float)x0;
    rect[1] = (float)(y1 - m_cellH);
    rect[2] = (float)(x0 + m_cellW);
    rect[3] = (float)y1;
}

// One step across the next boundary of one axis: false when it lies at or
// past the end of the walk or leads out of the grid.
bool CGridWalker::Advance(double* next, double stepT, int32_t dir, uint32_t* index, uint32_t count) {
    if (*next >= m_tEnd || !dir)
        return false;
    m_t = *next;
    *next += stepT;
    if ((dir < 0 && *index == 0) || (dir > 0 && *index + 1 >= count))
        return false;
    *index += dir;
    return true;
}

// The step between rows wins a tie: through a corner, the walk goes up or
// down first.
bool CGridWalker::Step() {
    if (m_nextY <= m_nextX)
        return Advance(&m_nextY, m_stepTY, m_dirY, &m_row, m_down);
    return Advance(&m_nextX, m_stepTX, m_dirX, &m_column, m_across);
}
