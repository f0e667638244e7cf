// What the device tests share: a child test sets its own tick handler, run
// once the product's start-up has finished, and the parent runs the child in
// a copy of the program beside the development archive.
#pragma once
#include "engine/event/Event.h"

#include <cstdint>

// The tick handler of the running product (null: the start-up tests' own).
extern EventHandler g_uiDeviceTicks;
// Runs the child test in a copy of this program in a scratch folder with the
// development archive; its exit code (0xFFFFFFFF: not started or timed out).
uint32_t UiDeviceRunCopy(const char* child, uint32_t ms);
