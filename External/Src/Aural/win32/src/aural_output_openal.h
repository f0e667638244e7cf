// The OpenAL output: the software mix streamed as 16-bit blocks through N
// rotating buffers of one OpenAL source, fed by the timer feed, with EAX 2.0
// to 5.0 for the reverb environment when the device offers it. The library
// is "openal32.dll", bound at run time (aural_openal.h). The sources beyond
// the mix's are kept for hardware voices.
#pragma once
#include "External/Src/Aural/src/aural_output.h"

namespace Aural {

OutputDescription* OutputOpenAL_GetDescription();

// The process-wide records the output keeps between systems (last applied 3D
// settings, prepared FX slots, post-mix cursor), cleared.
void OutputOpenALResetForTest();

}  // namespace Aural
