// The event system's graphics hook: the graphics device the frame system
// draws with, held for the life of the interactive context.
#pragma once
#include "engine/gr/Gr.h"

// Keeps a handle of its own to the device (the caller keeps its handle) until
// the interactive context is destroyed, when it is closed, and sends the
// device its pending state (GrDeviceValidate; a refusal is logged as "Failed
// to validate Gr device"). Called once by the frame system's start-up, on the
// game thread.
void      EvtGrSetDevice(HGrDevice device);
// The device handed in, or null.
HGrDevice EvtGrGetDevice();
