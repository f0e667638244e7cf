// The graphics hook: the device handle kept until the interactive context ends.
#include "engine/event/EvtGr.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/event/Event.h"

static HGrDevice s_grDevice;

// The event system's device-release callback, called once when the
// interactive context is destroyed; the context itself is not touched.
static void EvtGrReleaseDevice() {
    ASSERT(s_grDevice);
    HandleClose(s_grDevice);
    s_grDevice = nullptr;
}

void EvtGrSetDevice(HGrDevice device) {
    ASSERT(device);
    ASSERT(!s_grDevice);
    s_grDevice = (HGrDevice)HandleDuplicate(device);
    EventSetShutdownCallback(EvtGrReleaseDevice);
    // Whether the device takes its pending state is the device's condition,
    // not the program's: a refusal is logged, and the render tick validates
    // again before every frame.
    if (!GrDeviceValidate(s_grDevice))
        LogMsg(2, "Failed to validate Gr device");
}

HGrDevice EvtGrGetDevice() {
    return s_grDevice;
}
