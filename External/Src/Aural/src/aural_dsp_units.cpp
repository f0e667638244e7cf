// Unit classes by category, and the sound card unit.
#include "External/Src/Aural/src/aural_dsp_units.h"

#include <new>

#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

// Builds units from a description's category and implements the unit that delivers the mix in the
// output's sample format. DSPUnitCreate sizes and constructs a unit in pool memory, lets the
// unit's alloc take over the description, links it into the system's list and then calls the
// create callback. DSPSoundCard reads its inputs through DSPFilter::read into a float block of its
// own and converts the result into the caller's scratch buffer.
static const char kSrc[] = "External/Src/Aural/src/aural_dsp_units";

unsigned int DSPUnitSize(int category) {
    switch (category) {
    case DSP_CATEGORY_FILTER: return sizeof(DSPFilter);
    case DSP_CATEGORY_SOUNDCARD: return sizeof(DSPSoundCard);
    case DSP_CATEGORY_WAVETABLE: return sizeof(DSPWaveTable);
    case DSP_CATEGORY_RESAMPLER: return sizeof(DSPResamplerUnit);
    default: return 0;
    }
}

DSPI* DSPUnitConstruct(int category, void* memory) {
    switch (category) {
    case DSP_CATEGORY_FILTER: return new (memory) DSPFilter();
    case DSP_CATEGORY_SOUNDCARD: return new (memory) DSPSoundCard();
    case DSP_CATEGORY_WAVETABLE: return new (memory) DSPWaveTable();
    case DSP_CATEGORY_RESAMPLER: return new (memory) DSPResamplerUnit();
    default: return nullptr;
    }
}

AURAL_RESULT DSPUnitCreate(SystemI* system, const DSPDescription* description, DSPI** dsp) {
    if (!description || !dsp)
        return AURAL_RESULT_INVALID_PARAM;
    DSPI* unit  = *dsp;
    void* owned = nullptr;
    if (!unit) {
        int category = description->category;
        if (category >= 1 && category <= 3)
            return AURAL_RESULT_FORMAT;
        unsigned int size = DSPUnitSize(category);
        if (size == 0)
            return AURAL_RESULT_INVALID_PARAM;
        // A description may ask for more bytes than the class needs; it can enlarge the block but
        // not shrink it below the class size.
        if (description->instanceSize > size)
            size = description->instanceSize;
        owned = gGlobal->memPool->calloc(size, kSrc, __LINE__);
        if (!owned)
            return AURAL_RESULT_MEMORY;
        unit = DSPUnitConstruct(category, owned);
    }
    // Must precede alloc, which reads the system's mixer settings to check channel counts and to
    // size the sound card's float block.
    unit->mSystem       = system;
    AURAL_RESULT result = unit->alloc(description);
    if (result == AURAL_RESULT_OK) {
        if (system)
            unit->mNode.addAfter(system->mDSPHead.prev);
        if (unit->mDescription.create) {
            unit->mState.instance = unit;
            result                = unit->mDescription.create(&unit->mState);
            if (result != AURAL_RESULT_OK)
                unit->mNode.removeNode();
        }
    }
    if (result != AURAL_RESULT_OK) {
        // Only memory taken here is destroyed and freed; a unit passed in through dsp stays with
        // the caller.
        if (owned) {
            unit->~DSPI();
            gGlobal->memPool->free(owned, kSrc, __LINE__);
        }
        return result;
    }
    *dsp = unit;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPSoundCard::alloc(const DSPDescription* description) {
    AURAL_RESULT result = DSPFilter::alloc(description);
    if (result != AURAL_RESULT_OK)
        return result;
    if (mDescription.format != AURAL_FORMAT_PCMFLOAT && mSystem) {
        // One float per sample of a full mixer block: 1024 frames of 6 channels make 6144 floats.
        unsigned int floats = mSystem->mMixer.blockLength * (unsigned int)(mDescription.channels > 0 ? mDescription.channels : 1);
        result = SystemI::allocAligned(floats, &mFloatBlock, &mFloatBuffer, kSrc, __LINE__);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPSoundCard::release(bool freeMemory) {
    // The float block goes first, because DSPFilter::release may free this object.
    if (mFloatBlock)
        gGlobal->memPool->free(mFloatBlock, kSrc, __LINE__);
    mFloatBlock  = nullptr;
    mFloatBuffer = nullptr;
    return DSPFilter::release(freeMemory);
}

AURAL_RESULT DSPSoundCard::execute(float* scratch, float** outBuffer, unsigned int* length, int wantedChannels,
                                   int* outChannels, int speakerMode) {
    if (!mFloatBuffer)
        return read(scratch, outBuffer, length, wantedChannels, outChannels, speakerMode);
    float*       mixed  = nullptr;
    AURAL_RESULT result = read(mFloatBuffer, &mixed, length, wantedChannels, outChannels, speakerMode);
    if (result != AURAL_RESULT_OK)
        return result;
    // Converts from mixed, not mFloatBuffer, since read may hand back another buffer, and uses the
    // length and channel count that read wrote back.
    result = convertSamples(scratch, mixed, mDescription.format, AURAL_FORMAT_PCMFLOAT,
                            *length * (unsigned int)*outChannels, 1, 1, 1.0f);
    *outBuffer = scratch;
    return result;
}

}  // namespace Aural
