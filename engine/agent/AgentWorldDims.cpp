// The world the agents live in (its own file: the interface's tests put a
// recording in its place). A new world ends the agents of the one before.
#include "engine/agent/AgentPrivate.h"

#include <cmath>

void AgentSetWorldDims(const float rect[4]) {
    AgentContext* context = AgentContextGet();
    AgentRect     dims = { rect[0] - 1024.0f, rect[1] - 1024.0f, rect[2] + 1024.0f, rect[3] + 1024.0f };
    auto cell = [](float v, float add) {
        float c = floorf(v / AGENT_CELL_SIZE) + add;
        return (int8_t)(c < -128.0f ? -128.0f : c > 127.0f ? 127.0f : c);
    };
    AgentCellRect cells = { cell(dims.x0, 0.0f), cell(dims.y0, 0.0f), cell(dims.x1, 1.0f), cell(dims.y1, 1.0f) };
    // A map larger than the grid's coordinates can hold keeps to the part of
    // it that they cover.
    dims.x0 = fmaxf(dims.x0, cells.x0 * AGENT_CELL_SIZE);
    dims.y0 = fmaxf(dims.y0, cells.y0 * AGENT_CELL_SIZE);
    dims.x1 = fminf(dims.x1, cells.x1 * AGENT_CELL_SIZE);
    dims.y1 = fminf(dims.y1, cells.y1 * AGENT_CELL_SIZE);
    const AgentRect& old = context->worldDims;
    bool same = dims.x0 == old.x0 && dims.y0 == old.y0 && dims.x1 == old.x1 && dims.y1 == old.y1 &&
                cells == context->world[WORLD_SYNC].grid.Dims();
    if (same)
        return;
    // The agents of another map have no place in this world: they leave it
    // (their removal is delivered with the next flush) while the grids still
    // hold their cells.
    if (context->ids.Next(0))
        AgentClearAll(0);
    context->worldDims = dims;
    for (uint32_t world = 0; world < AGENT_WORLDS; ++world)
        context->world[world].grid.SetDims(cells);
}
