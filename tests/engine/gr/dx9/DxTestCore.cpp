// The graphics core on the real Direct3D 9 layer, for the real-device tests
// (DxTestCore.h).
#include "DxTestCore.h"

#include "base/rtl/Prop.h"

#include <gtest/gtest.h>
#include <windows.h>

// Stands between the core and the Direct3D 9 layer: opening a device stores the test's table here
// and installs the process routine below, which patches command buffers on their way to the layer.
// The model functions further down answer the core's calls from DxTestModel's item list. The table
// is shared by all devices, so the last one opened decides it.
static const DdiCallbacks* s_seamTable;

static uint32_t DxTestSeamProcess(uint32_t deviceId, uint32_t bytes, const void* buffer) {
    // The incoming buffer is const, so the table pointer is written into a copy.
    std::vector<uint8_t> copy((const uint8_t*)buffer, (const uint8_t*)buffer + bytes);
    for (uint32_t at = 0; at + sizeof(DdiCmd) <= bytes;) {
        DdiCmd* cmd = (DdiCmd*)(copy.data() + at);
        if (cmd->type == DDI_CMD_CREATE_DEVICE)
            ((DdiCmdCreateDevice*)cmd)->callbacks = s_seamTable;
        // A size of zero would never advance the walk and would loop forever.
        if (!cmd->bytes)
            break;
        at += cmd->bytes;
    }
    return IDxDdiProcess(deviceId, bytes, copy.data());
}

HGrDevice DxTestOpenDevice(uint32_t side, const DdiCallbacks* table) {
    static bool interactive;
    if (!interactive) {
        PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));
        interactive = true;
    }
    s_seamTable = table;
    // Must precede GrDeviceCreate, or the create command would miss the table swap.
    IGrDeviceSetDx9Process(DxTestSeamProcess);
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    EXPECT_TRUE(device);
    if (!device)
        return nullptr;
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, side);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, side);
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    EXPECT_TRUE(GrDeviceValidate(device));
    return device;
}

void DxTestCloseDevice(HGrDevice device) {
    HandleCloseSafe(device);
    IGrDeviceSetDx9Process(IDxDdiProcess);
    MSG msg;
    // A null window filter takes every message of this thread, so a leftover WM_QUIT can't end a
    // later test's pump.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void DxTestFrame::Read(HGrDevice device) {
    // The fill makes pixels the readback leaves untouched show up as 0xadbeef in Quadrant.
    pixels.assign(side * side, 0xdeadbeef);
    const uint32_t size[2] = {side, side};
    GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
    GrDeviceEndFrame(device);
}

uint32_t DxTestFrame::Quadrant(uint32_t q) const {
    // Bit 0 of q picks right, bit 1 bottom: with side 128, q = 1 gives x = 96, y = 32.
    uint32_t x = (q & 1) ? side * 3 / 4 : side / 4, y = (q & 2) ? side * 3 / 4 : side / 4;
    return pixels[y * side + x] & 0xffffff;
}

void            IGrModelReleaseRenderRefs(uint32_t) {}
const GrMatrix* IGrModelGetSubmodelMatrix(IGrIdObject*, uint32_t, uint32_t* count) { return *count = 0, nullptr; }
const GrMatrix* IGrModelGetPerturbMatrices(IGrIdObject*, uint32_t* count) { return *count = 0, nullptr; }
const GrMatrix* IGrModelGetTextureMatrices(IGrIdObject*, uint32_t* count) { return *count = 0, nullptr; }

void IGrModelQueueRender(uint32_t, IGrIdObject* model, float*, uint32_t, uint32_t flags, GrSortGroup* groups) {
    const bool post = (flags & GR_RENDER_POST_PROCESSING) != 0;
    for (GrRenderItem& item : static_cast<DxTestModel*>(model)->items) {
        // Group 16 is queued only in the post-processing pass, all other groups only in the normal
        // one.
        if ((item.sortGroup == 16) == post)
            groups[item.sortGroup].Add(&item);
    }
}

HGrModel DxTestModelHandle(DxTestModel* model) {
    return (HGrModel)HandleCreate(model, "HGrModel", HandleKey("grmd"), nullptr, nullptr);
}
