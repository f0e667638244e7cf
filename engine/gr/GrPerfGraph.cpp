// Performance graphs: id objects (type 6) drawn by the device interface in
// its performance overlay. The latest values of a graph go to the default
// device with command 30 (the address of the values), so the device sees the
// last values added before a submission.
#include "engine/gr/GrInt.h"

#include "base/rtl/Prop.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// Holds a graph's title, series names, colours, range and toggle names as its own copies, with the
// latest value of each series. Creation fixes the number of series, and adding values overwrites
// the one stored set and queues a command carrying the graph's id and the address of that set. The
// device side then uses the id to ask for the descriptive data and to write back the toggle word.
// What it gets are pointers into the graph, so they hold only while the graph lives.
class CIGrPerfGraph : public IGrIdObject {
public:
    CIGrPerfGraph() : IGrIdObject(DDI_ID_PERF_GRAPH) {}
    ~CIGrPerfGraph() override {
        // The vectors free only their arrays of pointers; the strings come from GrPerfCopy and
        // need delete[] one by one.
        for (wchar_t* name : m_seriesNames)
            delete[] name;
        for (wchar_t* name : m_toggleNames)
            delete[] name;
        delete[] m_title;
    }

    wchar_t*              m_title = nullptr;
    std::vector<wchar_t*> m_seriesNames;
    std::vector<uint32_t> m_seriesColors;
    float                 m_range[2] = {};
    std::vector<wchar_t*> m_toggleNames;
    // Starts with all bits set, and a 32-bit word is why creation accepts at most 32 toggles.
    uint32_t              m_toggles = 0xffffffffu;
    std::vector<float>    m_values;
};

wchar_t* GrPerfCopy(const wchar_t* text) {
    // The count includes the terminator, so a title of two characters takes three.
    size_t   chars = wcslen(text) + 1;
    wchar_t* copy = new wchar_t[chars];
    wmemcpy(copy, text, chars);
    return copy;
}

}  // namespace

CRefObject* IGrPerfGraphCreate(const wchar_t* title, uint32_t seriesCount, const wchar_t* const* seriesNames,
                               const uint32_t* seriesColors, const float range[2], uint32_t toggleCount,
                               const wchar_t* const* toggleNames) {
    ASSERT(title);
    ASSERT(seriesCount);
    ASSERT(seriesNames);
    ASSERT(seriesColors);
    ASSERT(toggleCount <= 32);
    CIGrPerfGraph* graph = new CIGrPerfGraph;
    // This reference belongs to the caller; GrPerfGraphCreate gives it up once the handle exists.
    graph->AddRef();
    graph->m_title = GrPerfCopy(title);
    for (uint32_t i = 0; i < seriesCount; ++i) {
        ASSERT(seriesNames[i]);
        graph->m_seriesNames.push_back(GrPerfCopy(seriesNames[i]));
        graph->m_seriesColors.push_back(seriesColors[i]);
    }
    graph->m_range[0] = range[0];
    graph->m_range[1] = range[1];
    for (uint32_t i = 0; i < toggleCount; ++i)
        graph->m_toggleNames.push_back(GrPerfCopy(toggleNames[i]));
    // One zero per series, so the array has its final size before its address is ever put into a
    // command.
    graph->m_values.assign(seriesCount, 0.0f);
    return graph;
}

HGrPerfGraph GrPerfGraphCreate(const wchar_t* title, uint32_t seriesCount, const wchar_t* const* seriesNames,
                               const uint32_t* seriesColors, const float range[2], uint32_t toggleCount,
                               const wchar_t* const* toggleNames) {
    CRefObject* graph =
        IGrPerfGraphCreate(title, seriesCount, seriesNames, seriesColors, range, toggleCount, toggleNames);
    ASSERT(PropIsInteractive());
    HGrPerfGraph handle = (HGrPerfGraph)HandleCreate(graph, "HGrPerfGraph", HandleKey("grpg"), nullptr, nullptr);
    graph->Release();
    return handle;
}

void IGrPerfGraphAddValues(CRefObject* object, const float* values) {
    CIGrPerfGraph* graph = static_cast<CIGrPerfGraph*>(object);
    ASSERT(graph);
    // The caller must pass one float per series: a graph of three series reads 12 bytes. The copy
    // comes before the device check, so the values are kept even when nothing can draw them.
    memcpy(graph->m_values.data(), values, graph->m_values.size() * sizeof(float));
    uint32_t deviceId = IGrDeviceGetDefaultId();
    if (deviceId == DDI_INVALID_ID)
        return;  // no device to draw it
    DdiCmdPerfGraphValues* cmd = (DdiCmdPerfGraphValues*)IGrDeviceAllocCommandById(
        deviceId, 2, DdiCmdSize(sizeof(DdiCmdPerfGraphValues)));
    cmd->hdr.type = DDI_CMD_PERF_GRAPH_VALUES;
    cmd->graphId = graph->m_id;
    // Points at the graph's own array, not the caller's, so the caller may reuse its buffer at
    // once.
    cmd->values = graph->m_values.data();
}

void GrPerfGraphAddValues(HGrPerfGraph graph, const float* values) {
    IGrPerfGraphAddValues(IGrIdObjectFromHandle(graph, HandleKey("grpg"), DDI_ID_PERF_GRAPH), values);
}

void DdiPerfGraphGetInfo(uint32_t graphId, const wchar_t** title, uint32_t* seriesCount,
                         const wchar_t* const** seriesNames, const uint32_t** seriesColors, float range[2],
                         uint32_t* toggleCount, const wchar_t* const** toggleNames, uint32_t* toggleState) {
    // For an id that is not valid only the two counts are written; the title, arrays, range and
    // toggle state stay as they were, so a caller must look at the counts first.
    if (!IGrIdGetMgr(DDI_ID_PERF_GRAPH).Validate(graphId)) {
        *seriesCount = 0;
        *toggleCount = 0;
        return;
    }
    CIGrPerfGraph* graph = static_cast<CIGrPerfGraph*>(IGrIdLookup(DDI_ID_PERF_GRAPH, graphId));
    *title = graph->m_title;
    *seriesCount = (uint32_t)graph->m_seriesNames.size();
    *seriesNames = graph->m_seriesNames.data();
    *seriesColors = graph->m_seriesColors.data();
    range[0] = graph->m_range[0];
    range[1] = graph->m_range[1];
    *toggleCount = (uint32_t)graph->m_toggleNames.size();
    *toggleNames = graph->m_toggleNames.data();
    *toggleState = graph->m_toggles;
}

void DdiPerfGraphSetToggles(uint32_t graphId, uint32_t toggles) {
    // Replaces the whole word, so bits that should stay set must be passed again.
    static_cast<CIGrPerfGraph*>(IGrIdLookup(DDI_ID_PERF_GRAPH, graphId))->m_toggles = toggles;
}
