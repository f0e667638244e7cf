// The performance display (GmPerf.h).
#include "sk/ui/game/GmPerf.h"

#include "engine/controls/Ctl.h"
#include "engine/gr/Gr.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "net/msg/Msg.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/controls/UiCtl.h"

#include <algorithm>
#include <cstdio>

namespace {

// Once a second a display rebuilds its coded text line, and on a render message it pushes one
// sample of sound figures into a graph. The graph handle and the display count are file-wide, so
// creating and destroying displays must go through GraphAcquire and GraphRelease in pairs.
enum : uint32_t { TEXT_FIGURES = 1115, TEXT_SERVER_CPU = 1864 };
constexpr uint32_t TIMER_TEXT = 0;
constexpr float    TEXT_SECONDS = 1.0f;
constexpr uint32_t GRAPH_SERIES = 5;
// A factor, not a size: a byte count times this gives mebibytes, so 52428800 becomes 50 and fits
// the graph's range of 0 to 100.
constexpr float    MEBIBYTE = 1.0f / (1024.0f * 1024.0f);

// The graph all displays feed, while any exists.
const GmPerfGraphOps* s_ops = nullptr;
void*                 s_graph = nullptr;
uint32_t              s_displays = 0;

void GraphAcquire() {
    if (s_displays++)
        return;
    static const wchar_t* const names[GRAPH_SERIES] = {L"Sounds", L"Streams", L"Scripts", L"Memory", L"Cache Misses"};
    static const uint32_t colors[GRAPH_SERIES] = {0xFF00FF00, 0xFFFFFF40, 0xFF8080FF, 0xFFFF0000, 0xFFFF00FF};
    const float range[2] = {0, 100};
    // Made only when the count leaves 0, so a call table set while a display exists brings no
    // graph until the last display has gone and a new one is created.
    s_graph = s_ops ? s_ops->create(L"Sounds", GRAPH_SERIES, names, colors, range) : nullptr;
}
void GraphRelease() {
    // The first test keeps the unsigned count from wrapping below 0; the second leaves while other
    // displays remain, so 2 becomes 1 and returns, 1 becomes 0 and closes.
    if (!s_displays || --s_displays)
        return;
    if (s_graph && s_ops)
        s_ops->close(s_graph);
    s_graph = nullptr;
}

CodedString Figures() {
    float load = 0;
    GcApiGetServerPerfValue(&load);
    // The busier direction, not the sum: 3000 received and 800 sent show as 3000.
    const uint32_t rate = std::max(MsgPerfGetBytesPerSec(MSG_PERF_RECV), MsgPerfGetBytesPerSec(MSG_PERF_SEND));
    CodedString figures = TextEncode(TEXT_FIGURES, {TextParam(TEXT_PARAM_NUM1, GrPerfGetCounter(12, GR_PERIOD_LAST_FRAME)),
                                                    TextParam(TEXT_PARAM_NUM1 + 1, GrPerfGetCounter(4, GR_PERIOD_WINDOW)),
                                                    TextParam(TEXT_PARAM_NUM1 + 2, rate)});
    // Kept in a local because the text parameter below takes a pointer into it.
    const std::wstring cpu = GmPerfFormatServerCpu(load);
    return TextEncodeAppend(figures, TEXT_SERVER_CPU,
                            {TextParam(TEXT_PARAM_STR1, L" SrvCpu"), TextParam(TEXT_PARAM_STR1 + 1, cpu.c_str())});
}

class GmPerf : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER);
        uint32_t text = FrameCreate(m_frameId, 0, GM_PERF_CHILD_TEXT, CtlTextProc, nullptr, L"TxtPerf");
        FrameSetMouseFlags(text, 0, ~0u);
        GraphAcquire();
        FrameSetTimer(m_frameId, TIMER_TEXT, TEXT_SECONDS);
    }
    void OnDestroy() override { GraphRelease(); }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != TIMER_TEXT)
            return;
        if (uint32_t text = FrameGetChild(m_frameId, GM_PERF_CHILD_TEXT)) {
            CtlTextSetCodedText(text, Figures());
            FrameInvalidatePosition(m_frameId);
        }
        FrameSetTimer(m_frameId, TIMER_TEXT, TEXT_SECONDS);
    }
    void OnRender(void*) override {
        if (!s_graph || !s_ops)
            return;
        // The order must match the series names in GraphAcquire, as samples carry no names.
        const float values[GRAPH_SERIES] = {(float)SndGetStat(0), (float)SndGetStat(1), (float)SndGetStat(2),
                                            (float)SndGetStat(3) * MEBIBYTE, (float)SndGetStat(4)};
        s_ops->addValues(s_graph, values);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (uint32_t text = FrameGetChild(m_frameId, GM_PERF_CHILD_TEXT); size && text)
            FrameSetRect(text, {0, 0}, {size->contentWidth, size->contentHeight});
    }
};

}  // namespace

uint32_t GmPerfProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmPerf>(hdr, param, result);
}

void GmPerfSetGraphOps(const GmPerfGraphOps* ops) { s_ops = ops; }

// The load is a fraction and is not clamped: 1.5 gives "150.00%".
std::wstring GmPerfFormatServerCpu(float load) {
    wchar_t text[32];
    swprintf(text, 32, L"%.2f%%", (double)load * 100.0);
    return text;
}
