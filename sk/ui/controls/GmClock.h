// The recharge clock's sweep: a translucent dark polygon over a skill icon
// that starts as the whole rectangle and shrinks clockwise from 12 o'clock
// as time passes, so the uncovered part shows the elapsed part of the time.
// The owner constructs one with the recharge time, builds its model for the
// icon's rectangle, advances it every frame and drops it when Advance says
// the time is over.
//
// Every sweep draws with one shared material (black at alpha 0xA0, made with
// the first sweep and closed with the last). A rebuild writes at most
// GM_CLOCK_VERTICES vertices into the sweep's own vertex set and allocates
// nothing once the set holds that many. When the time is over, or the total
// is 0, a rebuild keeps the geometry it had.
//
// Game thread only.
#pragma once
#include "engine/gr/Gr.h"
#include "engine/gr/grdyn/GrDyn.h"

#include <cstdint>

constexpr uint32_t GM_CLOCK_VERTICES = 15;  // three per segment, five segments
constexpr uint32_t GM_CLOCK_COLOR    = 0xA0000000;

class GmClock {
public:
    explicit GmClock(float totalSeconds);
    ~GmClock();
    GmClock(const GmClock&)            = delete;
    GmClock& operator=(const GmClock&) = delete;

    // elapsed <= total (asserted).
    void SetTime(float elapsedSeconds, float totalSeconds);
    // Elapsed grows by seconds, to the total at most; true while time is left.
    bool Advance(float seconds);
    // A new model of the sweep over rect {x0, y0, x1, y1} (y0 the bottom),
    // render layer 6, identity transform; the caller owns it, and later
    // rebuilds show through it.
    HGrModel BuildModel(const float rect[4]);

    float           Elapsed() const { return m_elapsed; }
    float           Total() const { return m_total; }
    static uint32_t LiveCountForTest();

private:
    void Rebuild();

    HGrDynaset m_vertices = nullptr;
    float      m_elapsed  = 0;
    float      m_rect[4]  = {0, 0, 0, 0};
    float      m_total    = 0;
};

// The sweep's triangles for elapsed of total over rect, as (x, y) pairs of
// three points each into points (room for GM_CLOCK_VERTICES); the count of
// points, 0 when the time is over or the total is not positive.
uint32_t GmClockSweep(const float rect[4], float elapsed, float total, float points[GM_CLOCK_VERTICES][2]);
// The point where a hand of tangent t meets a side of the rectangle (0 left,
// 1 bottom, 2 right, 3 top); rect must be valid.
void GmClockEdgePoint(const float rect[4], uint32_t side, float t, float point[2]);
