// "Aural Lowpass Simple" (type 19): two cascaded one-pole low-passes with a
// history for at most 16 channels. The software channels use it for
// occlusion and the source-angle filter.
#pragma once
#include "External/Src/Aural/src/aural_dspi.h"

namespace Aural {

enum { DSP_TYPE_LOWPASS_SIMPLE = 19 };

// The effect's description (filled on every call, same result each time).
DSPDescription* DSPLowpassSimple_GetDescription();

}  // namespace Aural
