// The WinMM output: one waveOut device playing a single header that loops
// over the whole mix ring, written in place by the polled mixer thread; and
// recording from one waveIn device into a ring of 100 blocks of 5 ms, the
// block filled last held back while the library copies it.
#pragma once
#include "External/Src/Aural/src/aural_output.h"

namespace Aural {

OutputDescription* OutputWinMM_GetDescription();

}  // namespace Aural
