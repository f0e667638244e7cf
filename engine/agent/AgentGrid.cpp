// The agent grid: square cells of AGENT_CELL_SIZE units over the world
// dimensions, two layers (0 collision extent, 1 visibility extent), each cell
// of a layer a bit set of agent ids. An agent marks its id in every cell of
// one rectangle per layer; queries OR the sets of a rectangle of cells.
#include "engine/agent/AgentPrivate.h"
#include "base/os/Err.h"

#include <cmath>

// A NaN fails the first comparison and so comes out as -128. The cast truncates toward zero, which
// loses nothing here because CellRectOf passes whole numbers.
static int8_t CellCoord(float value) {
    // Cells are signed 8-bit coordinates: a value beyond them is the nearest.
    if (!(value > -128.0f))
        return -128;
    if (value > 127.0f)
        return 127;
    return (int8_t)value;
}

// x1 and y1 are exclusive: x -2..3 and y 0..4 give 5 * 4 = 20 cells per layer. Cell indices derive
// from these dimensions, so a rectangle marked under earlier ones no longer addresses the same
// cells.
void CAgentGrid::SetDims(const AgentCellRect& dims) {
    ASSERT(dims.x1 >= dims.x0 && dims.y1 >= dims.y0);
    m_dims = dims;
    uint32_t count = (uint32_t)(dims.x1 - dims.x0) * (uint32_t)(dims.y1 - dims.y0);
    for (uint32_t link = 0; link < AGENT_LINKS; ++link) {
        m_cells[link].SetCount(0);
        m_cells[link].SetCount(count);
    }
}

AgentCellRect CAgentGrid::CellRectOf(float x, float y, float r) {
    const float scale = 1.0f / AGENT_CELL_SIZE;
    AgentCellRect rect;
    // An edge lying exactly on a cell line takes in the neighbour too. In cell units, 2.0 to 3.0
    // gives x0 = 1 and x1 = 4 (cells 1, 2, 3), while 2.3 to 3.3 gives cells 2 and 3.
    rect.x0 = CellCoord(ceilf((x - r) * scale) - 1.0f);
    rect.y0 = CellCoord(ceilf((y - r) * scale) - 1.0f);
    rect.x1 = CellCoord(floorf((x + r) * scale) + 1.0f);
    rect.y1 = CellCoord(floorf((y + r) * scale) + 1.0f);
    return rect;
}

// A rectangle wholly outside collapses onto the nearest edge: 12..15 against 0..10 becomes 10..10,
// which covers no cell.
void CAgentGrid::Clamp(AgentCellRect* rect) const {
    ASSERT(rect->x1 >= rect->x0);
    ASSERT(rect->y1 >= rect->y0);
    auto clamp = [](int8_t v, int8_t lo, int8_t hi) { return v < lo ? lo : v > hi ? hi : v; };
    rect->x0 = clamp(rect->x0, m_dims.x0, m_dims.x1);
    rect->x1 = clamp(rect->x1, m_dims.x0, m_dims.x1);
    rect->y0 = clamp(rect->y0, m_dims.y0, m_dims.y1);
    rect->y1 = clamp(rect->y1, m_dims.y0, m_dims.y1);
    ASSERT(rect->x1 >= rect->x0);
    ASSERT(rect->y1 >= rect->y0);
}

CBitArray& CAgentGrid::Cell(uint32_t link, int32_t x, int32_t y) {
    // Rows run along x. With x -2..3 and y from 0, cell (1, 2) is 2 * 5 + 3 = 13. Coordinates are
    // not checked here.
    return m_cells[link][(uint32_t)((y - m_dims.y0) * (m_dims.x1 - m_dims.x0) + (x - m_dims.x0))];
}

const CBitArray& CAgentGrid::Cell(uint32_t link, int32_t x, int32_t y) const {
    return m_cells[link][(uint32_t)((y - m_dims.y0) * (m_dims.x1 - m_dims.x0) + (x - m_dims.x0))];
}

void CAgentGrid::Mark(uint32_t link, uint32_t id, const AgentCellRect& rect, bool on) {
    ASSERT(link < AGENT_LINKS);
    // Leaving before the bounds asserts lets Move pass its zeroed rectangle even when 0 lies
    // outside the dimensions.
    if (rect.IsEmpty())
        return;
    ASSERT(rect.x1 >= rect.x0);
    ASSERT(rect.y1 >= rect.y0);
    ASSERT(rect.x0 >= m_dims.x0);
    ASSERT(rect.y0 >= m_dims.y0);
    ASSERT(rect.x1 <= m_dims.x1);
    ASSERT(rect.y1 <= m_dims.y1);
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        for (int32_t x = rect.x0; x < rect.x1; ++x)
            Cell(link, x, y).SetBit(id, on);
    }
}

bool CAgentGrid::Move(uint32_t link, uint32_t id, AgentCellRect* stored, const AgentCellRect& rect) {
    AgentCellRect clamped = rect;
    if (!clamped.IsEmpty())
        Clamp(&clamped);
    // All empty results share one zeroed form, so an agent that stays off the grid compares equal
    // to its stored rectangle.
    if (clamped.IsEmpty())
        clamped = {};
    if (clamped == *stored)
        return false;
    // Clear before set: in the other order, cells common to both rectangles would lose the id.
    Mark(link, id, *stored, false);
    Mark(link, id, clamped, true);
    *stored = clamped;
    return true;
}

void CAgentGrid::Query(CBitArray* result, uint32_t link, AgentCellRect rect) const {
    ASSERT(link < AGENT_LINKS);
    Clamp(&rect);
    result->SetCount(0);
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        for (int32_t x = rect.x0; x < rect.x1; ++x)
            result->Or(Cell(link, x, y));
    }
}

bool CAgentGrid::Contains(float x, float y) const {
    // Both edges are inclusive, although cells x1 and y1 do not exist; a NaN coordinate is never
    // contained.
    return x >= m_dims.x0 * AGENT_CELL_SIZE && x <= m_dims.x1 * AGENT_CELL_SIZE && y >= m_dims.y0 * AGENT_CELL_SIZE &&
           y <= m_dims.y1 * AGENT_CELL_SIZE;
}

uint32_t CAgentGrid::CellWords(uint32_t link, int32_t x, int32_t y) const {
    return Cell(link, x, y).Words();
}
