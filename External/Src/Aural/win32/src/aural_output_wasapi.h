// The WASAPI output: one render endpoint of the Windows Core Audio interfaces
// in shared or exclusive mode, fed by the timer-driven mixer feed, which
// writes mixed blocks straight into the device buffer whenever the device has
// room for a whole block.
#pragma once
#include "External/Src/Aural/src/aural_output.h"

namespace Aural {

OutputDescription* OutputWASAPI_GetDescription();

// The endpoint GUID carried in an endpoint id ("{0.0.0.00000000}.{guid}").
// False when the id is too short.
bool WasapiGuidFromId(const wchar_t* id, AURAL_GUID* guid);

}  // namespace Aural
