// Performance counters.
//
// The counters only grow (wrapping like any u32). Every frame end stores a
// snapshot of all of them; the window of snapshots starts with the newest one
// that is at least 1000 ms old, so the averages cover a little more than a
// second once the program has run that long.
#include "engine/gr/GrInt.h"

#include "base/os/OsString.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"

#include <cwchar>
#include <vector>

namespace {

struct GrPerfFrame {
    uint32_t counters[GR_COUNTERS];
    uint32_t timeMs;
};

// Snapshots oldest first; the vector keeps its allocation, so a frame
// allocates nothing once the window has reached its length.
struct GrPerfState {
    uint32_t                 counters[GR_COUNTERS] = {};
    std::vector<GrPerfFrame> frames;
    GrPerfState() { frames.push_back(GrPerfFrame{{}, TimeGetRealMs()}); }
};

GrPerfState& Perf() {
    static GrPerfState state;
    return state;
}

}  // namespace

void IGrPerfAdd(uint32_t counter, uint32_t amount) {
    ASSERT(counter < GR_COUNTERS);
    Perf().counters[counter] += amount;
}

void IGrPerfCountFrame() {
    GrPerfState& perf = Perf();
    ++perf.counters[GR_COUNTER_FRAMES];
    ASSERT(perf.counters[GR_COUNTER_FRAMES] == perf.frames.back().counters[GR_COUNTER_FRAMES] + 1);
    GrPerfFrame frame;
    memcpy(frame.counters, perf.counters, sizeof(frame.counters));
    frame.timeMs = TimeGetMs();
    perf.frames.push_back(frame);
    size_t oldest = 0;
    while (oldest + 1 < perf.frames.size() && frame.timeMs - perf.frames[oldest + 1].timeMs >= 1000)
        ++oldest;
    perf.frames.erase(perf.frames.begin(), perf.frames.begin() + (ptrdiff_t)oldest);
}

uint32_t GrPerfGetCounter(uint32_t counter, uint32_t period) {
    ASSERT(counter < GR_COUNTERS);
    ASSERT(period < GR_PERIODS);
    const GrPerfState& perf = Perf();
    const GrPerfFrame& newest = perf.frames.back();
    const GrPerfFrame& oldest = perf.frames.front();
    switch (period) {
    case GR_PERIOD_AVERAGE: {
        uint32_t frames = newest.counters[GR_COUNTER_FRAMES] - oldest.counters[GR_COUNTER_FRAMES];
        ASSERT(frames);
        return (newest.counters[counter] - oldest.counters[counter] + frames / 2) / frames;
    }
    case GR_PERIOD_CURRENT: return perf.counters[counter] - newest.counters[counter];
    case GR_PERIOD_LAST_FRAME: {
        const GrPerfFrame& previous = perf.frames.size() > 1 ? perf.frames[perf.frames.size() - 2] : newest;
        return newest.counters[counter] - previous.counters[counter];
    }
    case GR_PERIOD_WINDOW: return newest.counters[counter] - oldest.counters[counter];
    case GR_PERIOD_TOTAL: return newest.counters[counter];
    default: ASSERT_NO_CASE(period);
    }
}

void DdiPerfAddCounter(uint32_t counter, uint32_t amount) {
    ASSERT((counter == GR_COUNTER_DRAW_CALLS) || (counter == GR_COUNTER_MATERIALS) ||
           (counter == GR_COUNTER_MATERIAL_PASSES) || (counter == GR_COUNTER_VERTICES_HARDWARE_TRANSFORM) ||
           (counter == GR_COUNTER_VERTICES_SOFTWARE_TRANSFORM) || (counter == GR_COUNTER_VIDMEM_RESOURCES) ||
           (counter == GR_COUNTER_VIDMEM_TOTAL));
    Perf().counters[counter] += amount;
}

void GrPerfReportSlowBlit(const char* file, int line, const char* caller, uint32_t destFormat, uint32_t sourceFormat,
                          uint32_t flags) {
    char destName[64], sourceName[64];
    OsStrToNarrow(destName, ImgFmtGetName((EGrFormat)destFormat), sizeof(destName));
    OsStrToNarrow(sourceName, ImgFmtGetName((EGrFormat)sourceFormat), sizeof(sourceName));
    char message[256];
    StrPrintf(message, sizeof(message), "%s: No direct blitter for conversion from %s to %s%s%s%s", caller,
              sourceName, destName, (flags & 1) ? " (blending)" : "", (flags & 4) ? " (preserve rgb)" : "",
              (flags & 2) ? " (preserve alpha)" : "");
    // The debug output ignores it.
    (void)file;
    (void)line;
}

void IGrPerfResetForTest() {
    GrPerfState& perf = Perf();
    perf.frames.clear();
    GrPerfFrame frame;
    memcpy(frame.counters, perf.counters, sizeof(frame.counters));
    frame.timeMs = TimeGetMs();
    perf.frames.push_back(frame);
}
