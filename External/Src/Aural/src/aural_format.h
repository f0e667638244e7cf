// Sound formats and the conversions between sample counts and byte counts.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"

typedef int AURAL_FORMAT;
enum {
    AURAL_FORMAT_NONE          = 0,
    AURAL_FORMAT_PCM8          = 1,
    AURAL_FORMAT_PCM16         = 2,
    AURAL_FORMAT_PCM24         = 3,
    AURAL_FORMAT_PCM32         = 4,
    AURAL_FORMAT_PCMFLOAT      = 5,
    AURAL_FORMAT_ADPCM_14_8    = 6,  // 8 bytes per started block of 14 samples
    AURAL_FORMAT_ADPCM_64_36   = 7,  // 36 bytes per started block of 64 samples
    AURAL_FORMAT_ADPCM_28_16   = 8,  // 16 bytes per started block of 28 samples
    AURAL_FORMAT_COMPRESSED_9  = 9,  // one byte per sample in total, whatever the channels
    AURAL_FORMAT_COMPRESSED_10 = 10,
};

namespace Aural {

// The highest frequency a channel plays at, in hertz; also the highest rate a
// file may declare for its data.
static constexpr int kMaxFrequency = 1000000;

// Bits per sample of one channel; 0 for the block and compressed formats.
// Formats above 10: AURAL_RESULT_FORMAT.
AURAL_RESULT FormatGetBits(AURAL_FORMAT format, int* bits);
// Bytes of `samples` frames (32-bit unsigned arithmetic). Unknown format:
// AURAL_RESULT_FORMAT.
AURAL_RESULT SamplesToBytes(unsigned int samples, unsigned int* bytes, int channels, AURAL_FORMAT format);
// The same in 64-bit arithmetic, for sizes that must not wrap.
AURAL_RESULT SamplesToBytes64(uint64_t samples, uint64_t* bytes, int channels, AURAL_FORMAT format);
// Frames in `bytes`, truncated. 0 channels: AURAL_RESULT_INVALID_PARAM.
AURAL_RESULT BytesToSamples(unsigned int bytes, unsigned int* samples, int channels, AURAL_FORMAT format);

}  // namespace Aural
