// Outputs that need no sound hardware:
// - "Aural NoSound Output" (type 2): mixes in real time, through the polled
//   mixer thread, into a ring that nobody plays.
// - "Aural NoSound Output - Non real-time" (type 4) and "Aural WavWriter
//   Output - Non real-time" (type 5): mix one buffer per system update; the
//   WavWriter appends it to a RIFF WAVE file ("auraloutput.wav" unless the
//   system's init names another in its extra driver data).
//
// WavWriter file: a 68-byte header (RIFF size = data bytes + 60; "fmt " of
// 40 bytes with tag 0xFFFE above two channels, 3 for float, else 1; "data"
// with the data bytes), written at start and again with the final sizes at
// stop, then the mixed PCM. The header counts only bytes that reached the
// file; a failed write is reported by stop (AURAL_RESULT_FILE_BAD).
#pragma once
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_output.h"

namespace Aural {

class PluginFactory;

OutputDescription* OutputNoSound_GetDescription();
OutputDescription* OutputNoSoundNRT_GetDescription();
OutputDescription* OutputWavWriterNRT_GetDescription();

// Registers the platform's device outputs with the factory, in their order.
AURAL_RESULT registerPlatformOutputs(PluginFactory* factory);
// 6 (DirectSound) below Windows major version 6, else 9 (WASAPI).
AURAL_RESULT getDefaultOutputType(AURAL_OUTPUTTYPE* type);

}  // namespace Aural
