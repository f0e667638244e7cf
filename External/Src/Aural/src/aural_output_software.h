// The two outputs every system has besides its chosen back-end: the software
// output "Aural Software Output", which owns the software mixer's channels and
// makes the data blocks of software samples, and the emulated output, which
// owns the virtual channels.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_output.h"

namespace Aural {

class Sample;
class SampleSoftware;
class ChannelSoftware;
class ChannelEmulated;
struct CodecWaveFormat;

// The memory of one sample's data. The block holds byteLength + 2 x guard +
// 16 bytes; data is the first 16-byte boundary at or after block + guard, so
// at least `guard` bytes precede and follow the data. The guard is the bytes
// of 4 frames (0 for the compressed and 64/36 block formats). The loop save
// area takes `guard` bytes: inside the record when that is at most 8, else
// its own allocation.
struct SampleStorage {
    void*        block;      // owned; null with AURAL_MODE_OPEN_MEMORY_POINT
    void*        data;
    unsigned int byteLength;
    unsigned int guard;
    void*        loopSave;   // loopSaveInline or owned
    uint8_t      loopSaveInline[8];
    int          format;
    unsigned int length;     // samples
};

class OutputSoftware : public Output {
public:
    static constexpr unsigned int kMemoryTypeSampleHW = 0x400000;

    OutputSoftware();

    // Releases the pool (closing every channel) and the channels first.
    AURAL_RESULT release(bool freeMemory = true) override;
    // One software channel per voice, in one pool used for 2D and 3D; each
    // channel is connected to the master channel group's unit. Nothing for
    // 0; no system: AURAL_RESULT_UNINITIALIZED; no memory: AURAL_RESULT_MEMORY.
    AURAL_RESULT createChannels(int count);
    // Allocates a sample's data memory for `length` samples. Sizes are
    // computed in 64 bits: a block of 2^31 bytes or more gives
    // AURAL_RESULT_MEMORY. `byteLength` is used for the formats whose size is
    // not a function of the length (64/36 blocks and the compressed formats).
    // Unknown formats: AURAL_RESULT_FORMAT. On failure nothing stays allocated.
    // Gives `*sample` (made by `make` in `objectSize` bytes when null) the
    // storage of the wave format; a sample made here is freed again when that
    // fails. No format: the sample as it is.
    static AURAL_RESULT fillSample(unsigned int mode, const CodecWaveFormat* waveFormat, Sample** sample,
                                   SampleSoftware* (*make)(void* memory), unsigned int objectSize);
    static AURAL_RESULT createSampleStorage(unsigned int mode, int format, int channels, unsigned int length,
                                            unsigned int byteLength, SampleStorage* storage);
    static void  releaseSampleStorage(SampleStorage* storage);
    // A software sample with its data memory for the wave format (formats
    // 7, 9 and 10 by its byte length). A sample passed in (*sample not null)
    // is filled instead of a new one. No memory: AURAL_RESULT_MEMORY,
    // nothing kept.
    AURAL_RESULT createSample(unsigned int mode, const CodecWaveFormat* waveFormat, Sample** sample);

    static int getSampleMaxChannels(OutputState* state, unsigned int mode, int format);

    ChannelSoftware* mChannels    = nullptr;
    int              mNumChannels = 0;
};

class OutputEmulated : public Output {
public:
    AURAL_RESULT release(bool freeMemory = true) override;
    // As the software output's, with emulated channels and no group unit.
    AURAL_RESULT createChannels(int count);

    ChannelEmulated* mChannels    = nullptr;
    int              mNumChannels = 0;
};

}  // namespace Aural
