// Entry points of the device interfaces.
//
// The null interface refuses every buffer. The Direct3D 9 command processor
// is not built yet: until it is, its entry point answers that there is no
// device, so no graphics device can be created on it.
#include "engine/gr/GrDdi.h"

uint32_t NullDdiProcess(uint32_t, uint32_t, const void*) {
    return DDI_RESULT_REFUSED;
}

uint32_t IDxDdiProcess(uint32_t, uint32_t, const void*) {
    return DDI_RESULT_NO_DEVICE;
}
