// Sound formats and size conversions.
#include "External/Src/Aural/src/aural_format.h"

#include <cstdint>

namespace Aural {

// Converts lengths between frames and bytes by a switch on the format: PCM sizes come from the bit
// table, the block formats from a fixed block length, and the two compressed formats count one
// byte per sample. The table is indexed by the format value, so its order must follow the format
// enum; a zero marks a format without a fixed bit width. Results go through out pointers, which
// are left untouched on an error.
static const int kFormatBits[] = {0, 8, 16, 24, 32, 32, 0, 0, 0, 0, 0};

AURAL_RESULT FormatGetBits(AURAL_FORMAT format, int* bits) {
    if (format < 0 || format > AURAL_FORMAT_COMPRESSED_10)
        return AURAL_RESULT_FORMAT;
    // A null `bits` turns the call into a plain check of the format value.
    if (bits)
        *bits = kFormatBits[format];
    return AURAL_RESULT_OK;
}

AURAL_RESULT SamplesToBytes64(uint64_t samples, uint64_t* bytes, int channels, AURAL_FORMAT format) {
    if (!bytes)
        return AURAL_RESULT_INVALID_PARAM;
    uint64_t ch = (uint64_t)(unsigned int)channels;
    switch (format) {
    case AURAL_FORMAT_NONE: *bytes = 0; return AURAL_RESULT_OK;
    case AURAL_FORMAT_PCM8:
    case AURAL_FORMAT_PCM16:
    case AURAL_FORMAT_PCM24:
    case AURAL_FORMAT_PCM32:
    case AURAL_FORMAT_PCMFLOAT: *bytes = samples * (uint64_t)kFormatBits[format] / 8u * ch; return AURAL_RESULT_OK;
    // Rounds up to whole blocks per channel: 15 mono samples give 28 / 14 = 2 blocks, so 16 bytes.
    case AURAL_FORMAT_ADPCM_14_8: *bytes = (samples + 13) / 14 * 8 * ch; return AURAL_RESULT_OK;
    case AURAL_FORMAT_ADPCM_64_36: *bytes = (samples + 63) / 64 * 36 * ch; return AURAL_RESULT_OK;
    case AURAL_FORMAT_ADPCM_28_16: *bytes = (samples + 27) / 28 * 16 * ch; return AURAL_RESULT_OK;
    case AURAL_FORMAT_COMPRESSED_9:
    case AURAL_FORMAT_COMPRESSED_10: *bytes = samples; return AURAL_RESULT_OK;
    default: return AURAL_RESULT_FORMAT;
    }
}

// PCM sizes wrap in 32 bits before the division, as callers of this form expect.
AURAL_RESULT SamplesToBytes(unsigned int samples, unsigned int* bytes, int channels, AURAL_FORMAT format) {
    if (!bytes)
        return AURAL_RESULT_INVALID_PARAM;
    // With PCM16, 0x10000000 mono samples times 16 is exactly 2^32, so the size comes out as 0.
    if (format >= AURAL_FORMAT_PCM8 && format <= AURAL_FORMAT_PCMFLOAT) {
        *bytes = samples * (unsigned int)kFormatBits[format] / 8u * (unsigned int)channels;
        return AURAL_RESULT_OK;
    }
    // The other formats are sized in 64 bits, and only the finished size is cut to its low 32
    // bits.
    uint64_t     wide   = 0;
    AURAL_RESULT result = SamplesToBytes64((uint64_t)samples, &wide, channels, format);
    if (result == AURAL_RESULT_OK)
        *bytes = (unsigned int)wide;
    return result;
}

AURAL_RESULT BytesToSamples(unsigned int bytes, unsigned int* samples, int channels, AURAL_FORMAT format) {
    if (!samples)
        return AURAL_RESULT_INVALID_PARAM;
    if (channels == 0)
        return AURAL_RESULT_INVALID_PARAM;
    unsigned int ch = (unsigned int)channels;
    switch (format) {
    case AURAL_FORMAT_NONE: *samples = 0; return AURAL_RESULT_OK;
    // Widened to 64 bits because bytes * 8 would wrap from 2^29 bytes on.
    case AURAL_FORMAT_PCM8:
    case AURAL_FORMAT_PCM16:
    case AURAL_FORMAT_PCM24:
    case AURAL_FORMAT_PCM32:
    case AURAL_FORMAT_PCMFLOAT:
        *samples = (unsigned int)((uint64_t)bytes * 8u / (uint64_t)kFormatBits[format] / ch);
        return AURAL_RESULT_OK;
    case AURAL_FORMAT_ADPCM_14_8: *samples = bytes * 14 / 8 / ch; return AURAL_RESULT_OK;
    case AURAL_FORMAT_ADPCM_64_36: *samples = bytes * 64 / 36 / ch; return AURAL_RESULT_OK;
    case AURAL_FORMAT_ADPCM_28_16: *samples = bytes * 28 / 16 / ch; return AURAL_RESULT_OK;
    case AURAL_FORMAT_COMPRESSED_9:
    case AURAL_FORMAT_COMPRESSED_10: *samples = bytes; return AURAL_RESULT_OK;
    default: return AURAL_RESULT_FORMAT;
    }
}

}  // namespace Aural
