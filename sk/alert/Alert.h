// Stand-alone alert windows, drawn without the 3D device: for errors during
// start-up and the graphics device's failure notices. Both pump window
// messages themselves until the window closes; main thread or game thread.
#pragma once
#include <cstdint>

// A notice with one button. The flags choose the layout and web link.
void     AlertShow(const char* text, uint32_t flags);
// A question with two answers: non-zero when the user chose to continue.
uint32_t AlertAsk(const char* text, const char* question, uint32_t flags);
