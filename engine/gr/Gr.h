// Graphics core: the calls the frame system makes.
//
// Models are handles, closed with HandleClose. Every call runs on the game
// thread.
#pragma once
#include "base/rtl/Handle.h"

#include <cstdint>

HANDLE_DECLARE(HGrModel);

// Sets the alpha of every submodel of the model.
void GrModelSetAlpha(HGrModel model, uint8_t alpha);

// The graphics device: the call the client start-up makes.
HANDLE_DECLARE(HGrDevice);
// The current display mode 0..2 of the device (null: the default device).
uint32_t GrDeviceGetMode(HGrDevice device);
