// The cell window that follows the eye, and the wave animation.
//
// Window cell (i, j) stands for map cell (origin.x + i, origin.y + j); the
// active cells are the 10 x 10 around the eye's cell, clipped to the map.
// When the eye changes cell the cells that leave are released, the kept
// ones move to their new window place with their models, and the cells
// that enter are built.
#include "engine/map/shore/ShrPrivate.h"
#include "base/rtl/Math.h"
#include "base/rtl/Prop.h"
#include "engine/gr/grmodel/GrModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Each update first moves the window and then animates the cells it holds. Moving rebuilds only
// when the eye enters another cell and the clipped active rectangle changes; the origin ties map
// cells to grid slots throughout. The animation turns the running time into a phase per strip and
// layer and writes it to the models as texture shift and colour.
constexpr float  LAYER_B_U = -0.65f;

ShoreCell& CellAt(ShoreMap& m, int32_t x, int32_t y) {
    return m.grid[(y - m.origin[1]) * (int32_t)SHORE_GRID + (x - m.origin[0])];
}

void EyeCell(const ShoreMap& m, const MathVec3& eye, int32_t cell[2]) {
    cell[0] = (int32_t)floorf((eye.x - m.rect[0]) / SHORE_CELL_SIZE);
    cell[1] = (int32_t)floorf((eye.y - m.rect[1]) / SHORE_CELL_SIZE);
}

bool Overlap(const ShoreRect& a, const ShoreRect& b) {
    return !a.Empty() && !b.Empty() && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Moves every kept cell to its place under the new origin.
void Scroll(ShoreMap& m, int32_t x0, int32_t y0) {
    // Cells pass through a second grid, since moving in place could displace one not yet moved.
    // From origin 5 to 6, slot 1 goes to slot 0, and slot 0 would go to -1, so it stays behind.
    ShoreCell moved[SHORE_GRID * SHORE_GRID];
    for (int32_t j = 0; j < (int32_t)SHORE_GRID; ++j)
        for (int32_t i = 0; i < (int32_t)SHORE_GRID; ++i) {
            int32_t x = m.origin[0] + i - x0, y = m.origin[1] + j - y0;
            if (x >= 0 && y >= 0 && x < (int32_t)SHORE_GRID && y < (int32_t)SHORE_GRID)
                std::swap(moved[y * SHORE_GRID + x], m.grid[j * SHORE_GRID + i]);
        }
    for (uint32_t k = 0; k < SHORE_GRID * SHORE_GRID; ++k) {
        // What stayed behind still holds its handles, and a ShoreCell does not release them by
        // itself.
        ShoreCellRelease(&m.grid[k]);
        std::swap(m.grid[k], moved[k]);
    }
    m.origin[0] = x0, m.origin[1] = y0;
}

void MoveWindow(MapShore* shore, const MathVec3& eye) {
    ShoreMap& m = shore->map;
    MathVec3  e = {std::min(std::max(eye.x, m.rect[0]), m.rect[2]), std::min(std::max(eye.y, m.rect[1]), m.rect[3]),
                   eye.z};
    if (e.x == m.eye.x && e.y == m.eye.y && e.z == m.eye.z)
        return;
    int32_t before[2], cell[2];
    EyeCell(m, m.eye, before);
    EyeCell(m, e, cell);
    // Stored before the early returns below, because drawing centres the visibility test on it
    // even when the cell stays the same.
    m.eye = e;
    if (before[0] == cell[0] && before[1] == cell[1])
        return;
    const int32_t half = (int32_t)SHORE_ACTIVE / 2;
    // On a map 20 cells wide, eye cell 7 gives 2..12 and eye cell 2 gives 0..7, the end excluded.
    ShoreRect     wanted = {std::max(cell[0] - half, 0), std::max(cell[1] - half, 0),
                            std::min(cell[0] + half, m.mapCells[0]), std::min(cell[1] + half, m.mapCells[1])};
    if (wanted == m.active)
        return;
    ShoreRect old = m.active;
    bool      keep = Overlap(old, wanted);
    // Must come before the origin changes, as CellAt counts from the old one.
    for (int32_t y = old.y0; y < old.y1; ++y)
        for (int32_t x = old.x0; x < old.x1; ++x)
            if (!keep || !wanted.Holds(x, y))
                ShoreCellRelease(&CellAt(m, x, y));
    if (keep)
        Scroll(m, wanted.x0, wanted.y0);
    else
        m.origin[0] = wanted.x0, m.origin[1] = wanted.y0;
    m.active = wanted;
    // Must come after the origin changes, as ShoreCellBuild derives the cell's map rectangle from
    // it.
    for (int32_t y = wanted.y0; y < wanted.y1; ++y)
        for (int32_t x = wanted.x0; x < wanted.x1; ++x)
            if (!keep || !old.Holds(x, y))
                ShoreCellBuild(shore, (uint32_t)(x - m.origin[0]), (uint32_t)(y - m.origin[1]));
}

// strip numbers the submodel and its texture transform alike; ShoreCellBuild fills both in the
// order of the periods.
void ApplyPhase(const ShoreMap& m, HGrModel model, uint32_t strip, float phase, float u) {
    float alpha, v;
    ShorePhase(phase, &alpha, &v);
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, {u, v, 0});
    GrModelSetTextureTransform(model, strip);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    uint32_t a = MathFloatToUnsignedFloor(std::min(255.0f, std::max(0.0f, alpha * 255)));
    uint32_t colour = a << 24 | (uint32_t)m.colour[2] << 16 | (uint32_t)m.colour[1] << 8 | m.colour[0];
    GrModelSetSubmodelColor(model, strip, &colour);
}

// The whole part is removed in double, so a long running time does not cost the phase its
// precision.
float Fraction(double value) { return (float)(value - floor(value)); }

void Animate(ShoreMap& m, float seconds, float waterHeight) {
    m.time += seconds;
    for (ShoreCell& cell : m.grid) {
        if (!cell.Strips() || !cell.a)
            continue;
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, {0, 0, std::min(waterHeight, 0.0f)});
        GrModelSetTransform(cell.a, 0);
        GrModelSetTransform(cell.b, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        for (uint32_t k = 0; k < cell.Strips(); ++k) {
            double T = cell.periods[k];
            // Period 4 at time 1 gives phases 0.25 and 0.75. Period 0 holds both layers at 0.5,
            // the point of strongest alpha.
            float  a = T == 0 ? 0.5f : Fraction(m.time / T), b = T == 0 ? 0.5f : Fraction((m.time + T / 2) / T);
            ApplyPhase(m, cell.a, k, a, 0);
            ApplyPhase(m, cell.b, k, b, LAYER_B_U);
        }
    }
}

}  // namespace

void ShorePhase(float phase, float* alpha, float* offset) {
    double p = phase, o;
    if (p < 0.5) {
        *alpha = (float)(pow(2 * p, 8) * 0.4 + 0.5);
        o = sin(p * MATH_PI_DOUBLE);
    } else {
        *alpha = (float)(cos((p - 0.5) * MATH_PI_DOUBLE) * 0.9);
        o = cos((p - 0.5) * MATH_PI_DOUBLE / 2);
    }
    *offset = (float)(o * 1.0625 - 1);
}

void ShoreUpdate(MapShore* shore, float seconds, float waterHeight, const MathVec3& eye) {
    ASSERT(shore && "shore");
    // Geometry needs the graphics device: without one the window waits.
    if (!PropIsInteractive() || !GrDeviceHasDefault())
        return;
    // Moving first lets cells built now get their phase and height in the same frame.
    MoveWindow(shore, eye);
    Animate(shore->map, seconds, waterHeight);
}
