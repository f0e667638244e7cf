// The graphics hook: the device handle kept until the interactive context ends.
#include "engine/event/EvtGr.h"

#include "base/os/win32/exe/Err.h"
#include "engine/event/Event.h"

static HGrDevice s_grDevice;

// Called once when the interactive context is destroyed; the context itself
// is not touched.
static void EvtGrShutdown() {
    ASSERT(s_grDevice);
    HandleClose(s_grDevice);
    s_grDevice = nullptr;
}

void EvtGrSetDevice(HGrDevice device) {
    ASSERT(device);
    ASSERT(!s_grDevice);
    s_grDevice = (HGrDevice)HandleDuplicate(device);
    EventSetShutdownCallback(EvtGrShutdown);
}

HGrDevice EvtGrGetDevice() {
    return s_grDevice;
}
