// Speaker gains to level matrix: eight gains, one per speaker position
// (front left, front right, centre, low frequency, back left, back right,
// side left, side right), become one row per output channel of a speaker
// mode and one column per channel of a sound, with fixed down- and up-mix
// rules. The matrix is written row by row (row r, column c at r x columns
// + c); the caller provides rows x channels floats.
#pragma once
#include "External/Src/Aural/src/aural.h"

namespace Aural {

// Speaker map: 0 ordinary, 1 every channel mono, 2 stereo pairs. A
// combination without a rule leaves *columns 0 and writes nothing.
AURAL_RESULT speakerGainsToLevels(float fl, float fr, float c, float lfe, float bl, float br, float sl, float sr,
                                  int speakerMode, int channels, int speakerMap, float* levels, int* columns);

// Rows of a speaker mode's matrix (0 for modes without one).
int speakerModeRows(int speakerMode);

}  // namespace Aural
