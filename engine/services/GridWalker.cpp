// The grid walker: a segment or a ray across equal cells, one cell per step.
// Each cell keeps its four edges as a start point and a vector: top from
// (x0, y1) along +x, bottom from (x1, y0) along -x, left from (x0, y0) along
// +y, right from (x1, y1) along -y.
#include "engine/services/Partition.h"
#include "base/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

void CGridWalker::Init(const PartRect& bounds, uint32_t countX, uint32_t countY) {
    m_restricted = 0;
    m_bounds = bounds;
    m_countX = countX;
    m_countY = countY;
    m_width = (bounds.x1 - bounds.x0) / (float)countX;
    m_height = (bounds.y1 - bounds.y0) / (float)countY;
}

bool CGridWalker::Start(const float from[2], const float to[2]) {
    float dx = to[0] - from[0], dy = to[1] - from[1];
    if (dx != 0 || dy != 0) {
        float length = std::sqrt(dx * dx + dy * dy);
        m_remaining = length;
        m_dirX = dx / length;
        m_dirY = dy / length;
    } else {
        m_remaining = 0;
        m_dirX = m_dirY = 0;
    }
    m_pointX = from[0];
    m_pointY = from[1];
    return Enter();
}

bool CGridWalker::StartRay(const float origin[2], const float direction[2], const PartRect& rect) {
    m_restricted = 1;
    m_pointX = origin[0];
    m_pointY = origin[1];
    m_dirX = direction[0];
    m_dirY = direction[1];
    m_remaining = std::numeric_limits<float>::infinity();
    m_allowed.x0 = MathFloatToUnsignedFloor((std::max(rect.x0, m_bounds.x0) - m_bounds.x0) / m_width);
    m_allowed.y0 = MathFloatToUnsignedFloor((m_bounds.y1 - std::min(rect.y1, m_bounds.y1)) / m_height);
    m_allowed.x1 = MathFloatToUnsignedCeil((std::min(rect.x1, m_bounds.x1) - m_bounds.x0) / m_width);
    m_allowed.y1 = MathFloatToUnsignedCeil((m_bounds.y1 - std::max(rect.y0, m_bounds.y0)) / m_height);
    return Enter();
}

bool CGridWalker::Allowed(uint32_t x, uint32_t y) const {
    if (m_restricted)
        return x >= m_allowed.x0 && x < m_allowed.x1 && y >= m_allowed.y0 && y < m_allowed.y1;
    return x < m_countX && y < m_countY;
}

bool CGridWalker::Enter() {
    const PartRect& b = m_bounds;
    bool inside = m_pointX >= b.x0 && m_pointX < b.x1 && m_pointY >= b.y0 && m_pointY < b.y1;
    if (!inside) {
        if (m_dirX == 0 && m_dirY == 0)
            return false;
        const Edge edges[EDGES] = {{b.x0, b.y1, b.x1 - b.x0, 0},
                                   {b.x1, b.y0, b.x0 - b.x1, 0},
                                   {b.x0, b.y0, 0, b.y1 - b.y0},
                                   {b.x1, b.y1, 0, b.y0 - b.y1}};
        float best = -1;
        for (const Edge& edge : edges) {
            float e, t;
            if (!MathIntersectLines({edge.x, edge.y}, {edge.dx, edge.dy}, {m_pointX, m_pointY}, {m_dirX, m_dirY}, &e,
                                    &t))
                continue;
            if (e >= 0 && e <= 1 && t >= 0 && t <= m_remaining && (best < 0 || t < best))
                best = t;
        }
        if (best < 0)
            return false;
        m_remaining -= best;
        m_pointX += best * m_dirX;
        m_pointY += best * m_dirY;
    }
    float x = std::min(std::max(m_pointX, b.x0), b.x1), y = std::min(std::max(m_pointY, b.y0), b.y1);
    m_cellX = std::min(MathFloatToUnsignedFloor((x - b.x0) / m_width), m_countX - 1);
    m_cellY = std::min(MathFloatToUnsignedFloor((b.y1 - y) / m_height), m_countY - 1);
    if (m_restricted && !Allowed(m_cellX, m_cellY))
        return false;
    SetCellEdges();
    return true;
}

void CGridWalker::SetCellEdges() {
    float x0 = m_width * (float)m_cellX + m_bounds.x0, y1 = m_bounds.y1 - m_height * (float)m_cellY;
    float y0 = y1 - m_height, x1 = x0 + m_width;
    m_cellRect = PartRect{x0, y0, x1, y1};
    m_edges[EDGE_TOP] = Edge{x0, y1, m_width, 0};
    m_edges[EDGE_BOTTOM] = Edge{x1, y0, -m_width, 0};
    m_edges[EDGE_LEFT] = Edge{x0, y0, 0, m_height};
    m_edges[EDGE_RIGHT] = Edge{x1, y1, 0, -m_height};
}

void CGridWalker::MoveEdges(float dx, float dy) {
    for (Edge& edge : m_edges) {
        edge.x += dx;
        edge.y += dy;
    }
    m_cellRect = PartRect{m_cellRect.x0 + dx, m_cellRect.y0 + dy, m_cellRect.x1 + dx, m_cellRect.y1 + dy};
}

bool CGridWalker::CrossEdge(const Edge& edge) {
    float e, t;
    if (!MathIntersectLines({edge.x, edge.y}, {edge.dx, edge.dy}, {m_pointX, m_pointY}, {m_dirX, m_dirY}, &e, &t))
        return false;
    if (e < 0 || e > 1 || t < 0 || t > m_remaining)
        return false;
    m_pointX += t * m_dirX;
    m_pointY += t * m_dirY;
    m_remaining -= t;
    return true;
}

bool CGridWalker::Step() {
    if (m_dirY > 0 && CrossEdge(m_edges[EDGE_TOP])) {
        --m_cellY;
        MoveEdges(0, m_height);
    } else if (m_dirY < 0 && CrossEdge(m_edges[EDGE_BOTTOM])) {
        ++m_cellY;
        MoveEdges(0, -m_height);
    } else if (m_dirX > 0) {
        if (!CrossEdge(m_edges[EDGE_RIGHT]))
            return false;
        ++m_cellX;
        MoveEdges(m_width, 0);
    } else if (m_dirX < 0) {
        if (!CrossEdge(m_edges[EDGE_LEFT]))
            return false;
        --m_cellX;
        MoveEdges(-m_width, 0);
    } else {
        return false;
    }
    return Allowed(m_cellX, m_cellY);
}
