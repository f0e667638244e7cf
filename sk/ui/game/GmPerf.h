// The performance display ("Perf", the game view's child 7 with the -perf
// switch): one line of figures refreshed every second (the frame rate, the
// frame count of the last second, the larger message byte rate and the
// server's load) and, every rendered frame, one sample of the sound layer's
// figures in the process-wide "Sounds" graph, which lives while a display
// does. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <string>

uint32_t GmPerfProc(const FrameMsgHdr* hdr, void* param, void* result);

// The server's load as shown: 0.1234 -> "12.34%".
std::wstring GmPerfFormatServerCpu(float load);

// The graph's calls (the graphics core's GrPerfGraph*, handed in at start-up
// so that the window does not tie the graphics device to its users); none
// set: no graph.
struct GmPerfGraphOps {
    void* (*create)(const wchar_t* title, uint32_t seriesCount, const wchar_t* const* seriesNames,
                    const uint32_t* seriesColors, const float range[2]);
    void (*addValues)(void* graph, const float* values);
    void (*close)(void* graph);
};
void GmPerfSetGraphOps(const GmPerfGraphOps* ops);

// The child that shows the line.
constexpr uint32_t GM_PERF_CHILD_TEXT = 1;
