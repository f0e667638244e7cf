// Software and emulated outputs and the data blocks of software samples.
#include "External/Src/Aural/src/aural_output_software.h"

#include <cstring>

#include <new>

#include "External/Src/Aural/src/aural_channel_emulated.h"
#include "External/Src/Aural/src/aural_channel_software.h"
#include "External/Src/Aural/src/aural_channelgroupi.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_sample_software.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

static const char kSrc[] = "External/Src/Aural/src/aural_output_software";

// The total is compared with this limit in 64 bits, so the casts to unsigned int that follow the
// check cannot cut a size short.
static const uint64_t kMaxBlockBytes = 0x80000000u;

OutputSoftware::OutputSoftware() {
    mDescription.name                 = "Aural Software Output";
    mDescription.version              = 0x00010100;
    mDescription.polling              = 0;
    mDescription.outputType           = AURAL_OUTPUTTYPE_SOFTWARE;
    mDescription.objectSize           = sizeof(OutputSoftware);
    mDescription.getSampleMaxChannels = getSampleMaxChannels;
}

int OutputSoftware::getSampleMaxChannels(OutputState*, unsigned int, int) {
    return 16;
}

// A pool of `count` channels of type T, its primary and 3D pool.
template <typename T>
static AURAL_RESULT CreatePool(Output* output, int count, DSPI* groupHead, T** channels, int* numChannels) {
    // Steps that fail return without undoing the earlier ones. What was made stays reachable
    // through the output and the two out parameters, and ReleasePool takes it down.
    SystemI* system = output->mSystem;
    if (!system)
        return AURAL_RESULT_UNINITIALIZED;
    // A count of zero or less succeeds and leaves the pool pointers, the array and the count as
    // they were.
    if (count <= 0)
        return AURAL_RESULT_OK;
    void* memory = gGlobal->memPool->calloc(sizeof(ChannelPool), kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    ChannelPool* pool      = new (memory) ChannelPool();
    output->mChannelPool   = pool;
    // Both pointers name one pool, so it is released through one of them and both are cleared
    // together.
    output->mChannelPool3D = pool;
    AURAL_RESULT result    = pool->init(system, output, count);
    if (result != AURAL_RESULT_OK)
        return result;
    // Multiplying in 64 bits keeps a large count from wrapping to a small allocation that the
    // loops below would overrun; it ends as a memory error instead.
    uint64_t bytes = (uint64_t)sizeof(T) * (uint64_t)count;
    T*       array = bytes < 0x7FFFFFF0u ? (T*)gGlobal->memPool->calloc((unsigned int)bytes, kSrc, __LINE__) : nullptr;
    if (!array)
        return AURAL_RESULT_MEMORY;
    // All elements are constructed before the array and its count are handed out, so ReleasePool
    // does not run destructors on raw memory, even when setChannel fails later.
    for (int i = 0; i < count; ++i)
        new (&array[i]) T();
    *channels    = array;
    *numChannels = count;
    for (int i = 0; i < count; ++i) {
        result = pool->setChannel(i, &array[i], groupHead);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return AURAL_RESULT_OK;
}

template <typename T>
static void ReleasePool(Output* output, T** channels, int* numChannels) {
    // The pool was given pointers to the channels by setChannel, so it has to go while they still
    // exist.
    if (output->mChannelPool)
        output->mChannelPool->release();
    output->mChannelPool   = nullptr;
    output->mChannelPool3D = nullptr;
    if (*channels) {
        // The channels were built by placement new in one block, so each destructor is called by
        // hand and the block is freed once. Clearing the pointer and count afterwards makes a
        // second release find nothing.
        for (int i = 0; i < *numChannels; ++i)
            (*channels)[i].~T();
        gGlobal->memPool->free(*channels, kSrc, __LINE__);
    }
    *channels    = nullptr;
    *numChannels = 0;
}

AURAL_RESULT OutputSoftware::createChannels(int count) {
    SystemI* system = mSystem;
    // A missing master group gives a null head and is no error here; a missing system is reported
    // by CreatePool.
    DSPI*    head   = system && system->mMasterChannelGroup ? system->mMasterChannelGroup->mHeadUnit : nullptr;
    return CreatePool(this, count, head, &mChannels, &mNumChannels);
}

AURAL_RESULT OutputSoftware::release(bool freeMemory) {
    // The channels go first, while this object's members can still be used; the base call is the
    // last to touch it.
    ReleasePool(this, &mChannels, &mNumChannels);
    return Output::release(freeMemory);
}

AURAL_RESULT OutputEmulated::createChannels(int count) {
    return CreatePool(this, count, nullptr, &mChannels, &mNumChannels);
}

AURAL_RESULT OutputEmulated::release(bool freeMemory) {
    ReleasePool(this, &mChannels, &mNumChannels);
    return Output::release(freeMemory);
}

AURAL_RESULT OutputSoftware::createSampleStorage(unsigned int mode, int format, int channels, unsigned int length,
                                                 unsigned int byteLength, SampleStorage* storage) {
    if (!storage)
        return AURAL_RESULT_INVALID_PARAM;
    int          bits   = 0;
    // The bit count is not used; the call turns a bad format away before the caller's record is
    // written.
    AURAL_RESULT result = FormatGetBits(format, &bits);
    if (result != AURAL_RESULT_OK)
        return result;
    // With every pointer null, releaseSampleStorage can be run on the record after any later
    // failure.
    memset(storage, 0, sizeof(*storage));
    storage->format = format;
    storage->length = length;
    uint64_t bytes = 0, guard = 0;
    if (format == AURAL_FORMAT_ADPCM_64_36 || format == AURAL_FORMAT_COMPRESSED_9 ||
        format == AURAL_FORMAT_COMPRESSED_10) {
        bytes = byteLength;
    } else {
        result = SamplesToBytes64(length, &bytes, channels, format);
        if (result == AURAL_RESULT_OK)
            result = SamplesToBytes64(4, &guard, channels, format);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    // For 1000 samples of 16-bit stereo PCM, bytes is 4000 and guard is 16, so the block takes
    // 4000 + 32 + 16 = 4048 bytes.
    uint64_t blockBytes = bytes + 2 * guard + 16;
    if (blockBytes >= kMaxBlockBytes)
        return AURAL_RESULT_MEMORY;
    storage->byteLength = (unsigned int)bytes;
    storage->guard      = (unsigned int)guard;
    // Four frames of 16-bit mono take 8 bytes and fit in the record; in stereo they take 16 and
    // need an allocation.
    if (guard > sizeof(storage->loopSaveInline)) {
        storage->loopSave = gGlobal->memPool->calloc((unsigned int)guard, kSrc, __LINE__);
        if (!storage->loopSave)
            return AURAL_RESULT_MEMORY;
    } else {
        // This points into the record itself, so a record must not be copied or moved by value:
        // the copy's loopSave would differ from its own inline area and be freed as if it were
        // owned.
        storage->loopSave = storage->loopSaveInline;
    }
    // The sizes and the loop save area are ready at this point, but block and data stay null and
    // no sample memory is allocated.
    if (mode & AURAL_MODE_OPEN_MEMORY_POINT)
        return AURAL_RESULT_OK;
    // The special memory type needs both the mode flag and its bit in the global mask; otherwise
    // the request falls back to ordinary memory.
    unsigned int type = (mode & AURAL_MODE_SAMPLE_MEMORY_HW) && (gGlobal->memoryTypeMask & kMemoryTypeSampleHW)
                            ? kMemoryTypeSampleHW
                            : 0;
    storage->block = gGlobal->memPool->calloc((unsigned int)blockBytes, kSrc, __LINE__, type);
    if (!storage->block) {
        releaseSampleStorage(storage);
        return AURAL_RESULT_MEMORY;
    }
    // The 15 spare bytes allow rounding up. With a block at 0x1008 and a guard of 16, data is
    // 0x1020, which is 24 bytes into the block.
    storage->data = (void*)(((uintptr_t)storage->block + (uintptr_t)guard + 15) & ~(uintptr_t)15);
    return AURAL_RESULT_OK;
}

void OutputSoftware::releaseSampleStorage(SampleStorage* storage) {
    if (storage->loopSave && storage->loopSave != storage->loopSaveInline)
        gGlobal->memPool->free(storage->loopSave, kSrc, __LINE__);
    if (storage->block)
        gGlobal->memPool->free(storage->block, kSrc, __LINE__);
    storage->loopSave = nullptr;
    storage->block    = nullptr;
    // This is cleared but not freed, because it is an address inside block or memory the record
    // does not own.
    storage->data     = nullptr;
}

AURAL_RESULT OutputSoftware::fillSample(unsigned int mode, const CodecWaveFormat* waveFormat, Sample** sample,
                                        SampleSoftware* (*make)(void* memory), unsigned int objectSize) {
    SampleSoftware* created = (SampleSoftware*)*sample;
    // Stays null when the caller passed a sample in, which tells the failure path below to leave
    // that sample alive.
    void*           memory  = nullptr;
    if (!created) {
        memory = gGlobal->memPool->calloc(objectSize, kSrc, __LINE__);
        if (!memory)
            return AURAL_RESULT_MEMORY;
        created = make(memory);
    }
    if (waveFormat) {
        AURAL_RESULT result = createSampleStorage(mode, waveFormat->format, waveFormat->channels,
                                                  waveFormat->lengthPcm, waveFormat->lengthBytes,
                                                  &created->mStorage);
        if (result != AURAL_RESULT_OK) {
            if (memory) {
                created->~SampleSoftware();
                gGlobal->memPool->free(memory, kSrc, __LINE__);
            }
            return result;
        }
        created->mFormat = waveFormat->format;
        created->mLength = waveFormat->lengthPcm;
    }
    *sample = created;
    return AURAL_RESULT_OK;
}

AURAL_RESULT OutputSoftware::createSample(unsigned int mode, const CodecWaveFormat* waveFormat, Sample** sample) {
    if (!sample)
        return AURAL_RESULT_INVALID_PARAM;
    if (waveFormat) {
        int          bits   = 0;
        AURAL_RESULT result = FormatGetBits(waveFormat->format, &bits);
        if (result != AURAL_RESULT_OK)
            return result;
        // This compares enum values, so it depends on the order of the format constants: from this
        // one upwards a bit count of zero is accepted.
        bool block = waveFormat->format >= AURAL_FORMAT_ADPCM_14_8;
        if (bits == 0 && waveFormat->format != AURAL_FORMAT_NONE && !block)
            return AURAL_RESULT_FORMAT;
    }
    // The lambda captures nothing, so it converts to the plain function pointer fillSample takes.
    // The size passed must match the type it constructs.
    return fillSample(mode, waveFormat, sample, [](void* memory) { return new (memory) SampleSoftware(); },
                      sizeof(SampleSoftware));
}

}  // namespace Aural
