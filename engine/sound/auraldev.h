// The library device (AuralDeviceGet, SndDevice.h) and its test seams.
#pragma once

// Test seam: the output type Init chooses in place of its own choice (0: its
// own choice). Before Init.
void AuralDeviceSetOutputForTest(int outputType);

// What Init chose: the library's output type and the mixer buffer count.
int AuralDeviceGetOutputType();
int AuralDeviceGetBufferCount();
