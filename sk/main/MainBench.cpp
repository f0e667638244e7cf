// The report the client benchmark (bench/client.cpp) reads: with the
// development build's switch "benchreport" the program writes one line per
// presented frame to its standard output, from the device layer's frame hook
// (engine/gr/dx9/DxStats.h):
//
//   skbench frame <ticks> <ticks per second> <draws> <clears> <states>
//                 <texture uploads> <texture bytes> <buffer uploads>
//                 <buffer bytes> <drawn bytes> <made> <textures held>
//                 <their bytes> <geosets held> <world> <heap bytes>
//                 <handles> <private bytes> <heaps' bytes> <their bytes in
//                 use> <run-time heap's bytes> <stacks' bytes> <other
//                 bytes> <largest other>
//
// ticks: the performance counter when the frame's present returned, a clock
// every process of the machine shares; world: 1 when the player's character
// (the agent view's view agent) was among the frame's models, else 0; heap
// bytes: the bytes of the blocks in use in the run-time heap (the program's
// and the system libraries' own allocations), handles: the handle records
// in use (base/rtl/Handle.h), and the committed private memory by owner
// (base/os/Mem.h, MemCensus: the heaps' allocations, the bytes in use in
// them, the run-time heap's share, the threads' stacks, the rest and the
// largest allocation of the rest), all read every 2 s (a walk of the heaps
// and the address space) and afresh on every frame whose world differs
// from the frame before, so that the first frame of each visit reads them
// at the same moment. The
// lines go out in batches (a full buffer, or a quarter of a second of
// frames), except that the first frame and every frame whose world differs
// from the frame before go out at once: the benchmark sees the login screen
// and the world come as they come. Everything here runs on the game thread,
// which presents the frames.
#include "sk/main/MainPrivate.h"
#include "base/os/Mem.h"
#include "base/rtl/Handle.h"
#include "engine/gr/dx9/DxStats.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvChar.h"
#include "sk/param/Param.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

constexpr size_t   BENCH_BATCH_BYTES = 4096;
constexpr uint64_t BENCH_BATCHES_PER_SECOND = 4;
constexpr uint64_t BENCH_HEAP_SECONDS = 2;

// Game thread state, from MainBenchStart to MainBenchStop.
struct BenchReport {
    std::string pending;
    uint64_t    flushedTicks = 0;
    uint32_t    frames = 0;
    uint32_t    world = 0;
    uint64_t    heapTicks = 0;  // when the memory was walked last
    MemCensus   memory = {};
    uint32_t    handles = 0;    // records in use then
} s_bench;

void Flush(uint64_t ticks) {
    if (!s_bench.pending.empty()) {
        fwrite(s_bench.pending.data(), 1, s_bench.pending.size(), stdout);
        fflush(stdout);
    }
    s_bench.pending.clear();
    s_bench.flushedTicks = ticks;
}

// Whether the view agent's character view put models in the last draw list.
uint32_t CharacterDrawn() {
    uint32_t           agent = AvGetViewAgent();
    IAgentView::CChar* view = agent ? AvGetCharView(agent) : nullptr;
    return view && view->m_rayCount ? 1 : 0;
}

void OnFrame(uint32_t, const DxFrameStats& f) {
    uint32_t world = CharacterDrawn();
    if (!s_bench.frames || world != s_bench.world ||
        f.presentTicks - s_bench.heapTicks >= f.ticksPerSecond * BENCH_HEAP_SECONDS) {
        uint32_t chunks = 0;
        s_bench.heapTicks = f.presentTicks;
        MemGetCensus(&s_bench.memory);
        HandleGetCounts(&s_bench.handles, &chunks);
    }
    const MemCensus& m = s_bench.memory;
    char             line[384];
    int              n = snprintf(line, sizeof(line),
                                  "skbench frame %" PRIu64 " %" PRIu64 " %u %u %u %u %u %u %u %u %u %u %u %u %u %" PRIu64
                                  " %u %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64
                                  "\n",
                                  f.presentTicks, f.ticksPerSecond, f.draws, f.clears, f.states, f.textureUploads,
                                  f.textureBytes, f.bufferUploads, f.bufferBytes, f.drawnBytes, f.made, f.textures,
                                  f.textureMemory, f.geosets, world, m.runtimeInUse, s_bench.handles, m.privateBytes,
                                  m.heapBytes, m.heapInUse, m.runtimeBytes, m.stackBytes, m.otherBytes, m.otherLargest);
    if (n > 0)
        s_bench.pending.append(line, (size_t)n < sizeof(line) ? (size_t)n : sizeof(line) - 1);
    bool now = !s_bench.frames++ || world != s_bench.world || s_bench.pending.size() >= BENCH_BATCH_BYTES ||
               f.presentTicks - s_bench.flushedTicks >= f.ticksPerSecond / BENCH_BATCHES_PER_SECOND;
    s_bench.world = world;
    if (now)
        Flush(f.presentTicks);
}

}  // namespace

void MainBenchStart() {
    if (!ParamGetFlag(PARAM_BENCHREPORT))
        return;
    s_bench.pending.reserve(2 * BENCH_BATCH_BYTES);
    s_bench.frames = s_bench.world = 0;
    DxSetFrameHook(OnFrame);
}

void MainBenchStop() {
    DxSetFrameHook(nullptr);
    Flush(0);
}
