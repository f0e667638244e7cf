// The frame-rate cap of the event loop, which the graphics options change.
// Declared here, below the windows that change it; the interface start-up
// keeps it (UiApi.cpp). Game thread.
#pragma once
#include <cstdint>

// Recomputes the frame-rate cap; 0 asks for the highest allowed rate.
void UiUpdateFrameRateLimit(uint32_t rate);
