// Device modes and metrics, the device-state callbacks the device interface
// reads them through, and the callback table itself.
//
// Each of the three modes keeps 26 metrics and a mask of the metrics that
// have a value. Changing a metric of the current mode marks the state the
// device interface must apply again (the dirty word, sent with command 17
// when the next sub-frame opens).
#include "engine/gr/GrInt.h"

#include "base/os/win32/OsString.h"
#include "base/os/win32/exe/Mem.h"

#include <cwchar>

// Dirty bits of each metric when it changes in the current mode.
static const uint32_t GR_METRIC_DIRTY[GR_METRICS] = {
    0x1,    0x4,     0x8,    0x10,    0x20,    0x100, 0x400, 0x400, 0x800, 0x1000, 0x2000, 0x2000, 0x4000,
    0x8000, 0x20000, 0x800,  0x82400, 0,       0,     0,     0,     0,     0,      0,      0,      0,
};

void IGrDeviceSetModeMetric(CIGrDevice* device, uint32_t mode, uint32_t metric, uint32_t value, bool markDirty) {
    ASSERT(mode < GR_MODES);
    ASSERT(metric < GR_METRICS);
    device->m_metrics[mode][metric] = value;
    device->m_metricMasks[mode] |= 1u << metric;
    if (markDirty && mode == device->m_mode)
        device->m_dirty |= GR_METRIC_DIRTY[metric];
}

void IGrDeviceSetMode(CIGrDevice* device, uint32_t mode, bool markAllDirty) {
    ASSERT(mode < GR_MODES);
    if (mode == device->m_mode)
        return;
    device->m_mode = mode;
    if (markAllDirty)
        device->m_dirty = GR_DIRTY_ALL_MODE;
}

static CIGrDevice* GrDeviceResolve(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ASSERT(ptr);
    return ptr;
}

// Outside a frame the device interface may still change modes and metrics
// while it applies pending state: apply it before answering.
static void GrDeviceValidateForRead(CIGrDevice* device) {
    if (!device->InFrame() && device->m_dirty)
        IGrDeviceValidate(device);
}

void GrDeviceSetMode(HGrDevice device, uint32_t mode) {
    IGrDeviceSetMode(GrDeviceResolve(device), mode, true);
}

uint32_t GrDeviceGetMode(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    if (!ptr)
        return GR_MODES;
    GrDeviceValidateForRead(ptr);
    return ptr->m_mode;
}

void GrDeviceSetModeMetric(HGrDevice device, uint32_t mode, uint32_t metric, uint32_t value) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    ASSERT(mode < GR_MODES);
    ASSERT(metric < GR_METRICS);
    ASSERT(metric != GR_METRIC_TEXTURE_MAX_CX);
    ASSERT(metric != GR_METRIC_TEXTURE_MAX_CY);
    IGrDeviceSetModeMetric(ptr, mode, metric, value, true);
}

static uint32_t GrDeviceReadMetric(CIGrDevice* device, uint32_t mode, uint32_t metric) {
    ASSERT(metric < GR_METRICS);
    if (mode >= GR_MODES || !(device->m_metricMasks[mode] & (1u << metric)))
        return 0;
    return device->m_metrics[mode][metric];
}

uint32_t GrDeviceGetModeMetric(HGrDevice device, uint32_t mode, uint32_t metric) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    ASSERT(mode < GR_MODES);
    GrDeviceValidateForRead(ptr);
    return GrDeviceReadMetric(ptr, mode, metric);
}

uint32_t GrDeviceGetMetric(HGrDevice device, uint32_t metric) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    GrDeviceValidateForRead(ptr);
    return GrDeviceReadMetric(ptr, ptr->m_mode, metric);
}

void GrDeviceSetTitle(HGrDevice device, const wchar_t* title) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    ASSERT(title);
    MemFree(ptr->m_title);
    uint32_t chars = 4 * (uint32_t)wcslen(title) + 1;
    ptr->m_title = (char*)MemAlloc(chars, 0, __FILE__, __LINE__);
    OsStrToNarrow(ptr->m_title, title, chars);
    ptr->m_dirty |= 0x10000;
}

void GrDeviceSetViewport(HGrDevice device, const float rect[4]) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    ASSERT(rect[0] >= 0);
    ASSERT(rect[1] >= 0);
    ASSERT(rect[2] >= rect[0]);
    ASSERT(rect[3] >= rect[1]);
    ASSERT(rect[2] <= 1);
    ASSERT(rect[3] <= 1);
    DdiCmdViewport* cmd = IGrDeviceAllocCmd<DdiCmdViewport>(ptr, 2, DDI_CMD_VIEWPORT);
    cmd->x0 = rect[0];
    cmd->y0 = rect[1];
    cmd->x1 = rect[2];
    cmd->y1 = rect[3];
    cmd->applyNow = ptr->InFrame() ? 1 : 0;
    if (!cmd->applyNow)
        ptr->m_dirty |= 0x40000;
}

bool GrDeviceValidate(HGrDevice device) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    ASSERT(!ptr->InSubFrame());
    return IGrDeviceValidate(ptr);
}

// Callbacks of the device interface, by device id.

static void DdiNop() {}

static const float* DdiDeviceGetMatConsts(uint32_t deviceId, uint32_t* count) {
    CIGrDevice* ptr = IGrDeviceFromId(deviceId);
    *count = ptr->m_matConstValues.Count() / 4;
    return ptr->m_matConstValues.Ptr();
}

static bool DdiDeviceGetMetric(uint32_t deviceId, uint32_t metric, uint32_t* value) {
    CIGrDevice* ptr = IGrDeviceFromId(deviceId);
    uint32_t    mode = ptr->m_mode;
    ASSERT(mode < GR_MODES);
    ASSERT(metric < GR_METRICS);
    if (!(ptr->m_metricMasks[mode] & (1u << metric)))
        return false;
    *value = ptr->m_metrics[mode][metric];
    return true;
}

static bool DdiDeviceGetMode(uint32_t deviceId, uint32_t* mode) {
    CIGrDevice* ptr = IGrDeviceFromId(deviceId);
    if (ptr->m_mode >= GR_MODES)
        return false;
    *mode = ptr->m_mode;
    return true;
}

static void* DdiDeviceGetParentWindow(uint32_t deviceId) {
    return IGrDeviceFromId(deviceId)->m_parentWindow;
}

static const char* DdiDeviceGetTitle(uint32_t deviceId) {
    CIGrDevice* ptr = IGrDeviceFromId(deviceId);
    return ptr->m_title ? ptr->m_title : "Untitled";
}

static void DdiDeviceSetModeMetric(uint32_t deviceId, uint32_t mode, uint32_t metric, uint32_t value,
                                   uint32_t markDirty) {
    IGrDeviceSetModeMetric(IGrDeviceFromId(deviceId), mode, metric, value, markDirty != 0);
}

static void DdiDeviceSetMode(uint32_t deviceId, uint32_t mode, uint32_t markAllDirty) {
    IGrDeviceSetMode(IGrDeviceFromId(deviceId), mode, markAllDirty != 0);
}

static void DdiDeviceNotePresented(uint32_t deviceId) {
    CIGrDevice* ptr = IGrDeviceFromId(deviceId);
    ++ptr->m_frameCount;
    ptr->m_skipPresent = 1;
}

// Slots whose modules are not built yet stay empty until those modules fill them.
const DdiCallbacks g_grDdiCallbacks = {
    nullptr,                     // 0 material texture ids
    DdiNop,                      // 1
    DdiDeviceGetMatConsts,       // 2
    DdiDeviceGetMetric,          // 3
    DdiDeviceGetMode,            // 4
    DdiDeviceGetParentWindow,    // 5
    DdiDeviceGetTitle,           // 6
    DdiDeviceSetModeMetric,      // 7
    DdiDeviceSetMode,            // 8
    DdiDeviceNotePresented,      // 9
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 10..17 geometry
    DdiIdMarkCreated,            // 18
    nullptr,                     // 19 model tag
    nullptr, nullptr, nullptr,   // 20..22 performance counters and graphs
    nullptr,                     // 23 material pass
    GrMatConstRegister,          // 24
    DdiMatConstGetName,          // 25
    nullptr, nullptr, nullptr, nullptr,                                      // 26..29 materials
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 30..37 textures
    DdiTransformStateGet,                // 38
    DdiTransformStateGetSubmodelMatrix,  // 39
    DdiModelGetSubmodelMatrix,           // 40
    DdiModelGetSubmodelMatrices,         // 41
    DdiModelGetPerturbMatrices,          // 42
    DdiModelGetTextureMatrices,          // 43
};
