// Software sample: lock, unlock and the loop area.
#include "External/Src/Aural/src/aural_sample_software.h"

#include <cstring>

#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

// Bytes of one sample of one channel. The 0 for other formats makes loopEnd fail, which switches
// off all loop area work for them.
static int SampleBytes(int format) {
    switch (format) {
    case AURAL_FORMAT_PCM8: return 1;
    case AURAL_FORMAT_PCM16: return 2;
    case AURAL_FORMAT_PCM24: return 3;
    case AURAL_FORMAT_PCM32:
    case AURAL_FORMAT_PCMFLOAT: return 4;
    default: return 0;
    }
}

// Gives the byte offset just past the loop, called E below, where the guard-sized loop area
// starts. A stereo PCM16 loop with start 100 and length 400 ends at frame 500, so E is 2000. E may
// equal byteLength; the area then lies wholly behind the sample data.
bool SampleSoftware::loopEnd(unsigned int* offset) const {
    if (SampleBytes(mFormat) == 0 || !mStorage.loopSave || !mStorage.data || mStorage.guard == 0)
        return false;
    // Added in 64 bits so that a large start plus length cannot wrap to a small offset.
    uint64_t end = (uint64_t)mLoopStart + mLoopLength;
    uint64_t bytes = 0;
    if (SamplesToBytes64(end, &bytes, mChannels, mFormat) != AURAL_RESULT_OK || bytes > mStorage.byteLength)
        return false;
    *offset = (unsigned int)bytes;
    return true;
}

// In the caller's memory the area has to end within byteLength: with 4000 bytes and a guard of 16,
// E may be at most 3984. Other storage is taken to have guard bytes behind its data.
bool SampleSoftware::loopAreaWritable(unsigned int offset) const {
    return !callersData() || (uint64_t)offset + mStorage.guard <= mStorage.byteLength;
}

// Replaces the storage with a fresh copy. A failed allocation leaves the old storage in place;
// success changes the data address, so pointers from an earlier lock no longer point into the
// sample.
AURAL_RESULT SampleSoftware::takeOwnCopy() {
    SampleStorage own;
    AURAL_RESULT  result = OutputSoftware::createSampleStorage(mMode & ~AURAL_MODE_OPEN_MEMORY_POINT, mStorage.format,
                                                               mChannels, mStorage.length, mStorage.byteLength, &own);
    if (result != AURAL_RESULT_OK)
        return result;
    memcpy(own.data, mStorage.data, mStorage.byteLength);
    memcpy(own.loopSave, mStorage.loopSave, mStorage.guard);
    bool inlineSave = own.loopSave == own.loopSaveInline;
    OutputSoftware::releaseSampleStorage(&mStorage);
    mStorage = own;
    // The struct copy left loopSave pointing into the local `own`, which dies on return.
    if (inlineSave)
        mStorage.loopSave = mStorage.loopSaveInline;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SampleSoftware::updateLoopArea() {
    unsigned int E = 0;
    if (!loopEnd(&E))
        return AURAL_RESULT_OK;
    if (!loopAreaWritable(E)) {
        // Nothing of the caller's lies there to restore.
        if (!(mMode & (AURAL_MODE_LOOP_BIDI | AURAL_MODE_LOOP_NORMAL)))
            return AURAL_RESULT_OK;
        AURAL_RESULT result = takeOwnCopy();
        if (result != AURAL_RESULT_OK)
            return result;
    }
    uint8_t*     data = (uint8_t*)mStorage.data;
    unsigned int W    = mStorage.guard;
    // The bytes at the loop end are saved while they are the sample's own;
    // once the area holds frames written here, saving again would lose them.
    if ((mMode & (AURAL_MODE_LOOP_BIDI | AURAL_MODE_LOOP_NORMAL)) && !mLoopSaved) {
        memcpy(mStorage.loopSave, data + E, W);
        mLoopSaved = true;
    }
    // With one PCM16 channel and E = 2000, offsets 2000, 2002, 2004 and 2006 receive the samples
    // from 1998, 1996, 1994 and 1992, so reading on past the end runs backwards.
    if (mMode & AURAL_MODE_LOOP_BIDI) {
        int sb     = SampleBytes(mFormat);
        int count  = 4 * mChannels;
        for (int i = 0; i < count; ++i) {
            int64_t from = (int64_t)E - (int64_t)(mChannels + i) * sb;
            // Before the front margin there is nothing to mirror.
            if (from < -(int64_t)W)
                break;
            memmove(data + E + (size_t)i * sb, data + from, (size_t)sb);
        }
    } else if (mMode & AURAL_MODE_LOOP_NORMAL) {
        uint64_t S = 0;
        SamplesToBytes64(mLoopStart, &S, mChannels, mFormat);
        // Start 100 in stereo PCM16 gives S = 400, so the bytes from 400 on are repeated at E. A
        // loop shorter than the guard makes the two ranges overlap, hence memmove.
        memmove(data + E, data + S, W);
    } else if (mMode & AURAL_MODE_LOOP_OFF) {
        restoreLoopArea();
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT SampleSoftware::restoreLoopArea() {
    unsigned int E = 0;
    if (mLoopSaved && loopEnd(&E) && loopAreaWritable(E))
        memcpy((uint8_t*)mStorage.data + E, mStorage.loopSave, mStorage.guard);
    // Cleared even when nothing was copied back, so the next updateLoopArea with a loop mode saves
    // afresh.
    mLoopSaved = false;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SampleSoftware::setLoopPoints(unsigned int start, AURAL_TIMEUNIT startUnit, unsigned int end,
                                           AURAL_TIMEUNIT endUnit) {
    // Must run before the loop points change, because E is computed from them; afterwards the
    // saved bytes would land at the new loop end.
    restoreLoopArea();
    AURAL_RESULT result = Sample::setLoopPoints(start, startUnit, end, endUnit);
    AURAL_RESULT loop   = updateLoopArea();
    return result != AURAL_RESULT_OK ? result : loop;
}

AURAL_RESULT SampleSoftware::setMode(unsigned int mode) {
    AURAL_RESULT result = Sample::setMode(mode);
    // E does not depend on the mode, so the saved bytes stay valid across a switch between loop
    // modes.
    AURAL_RESULT loop   = updateLoopArea();
    return result != AURAL_RESULT_OK ? result : loop;
}

AURAL_RESULT SampleSoftware::lockInternal(unsigned int offset, unsigned int length, void** ptr1, void** ptr2,
                                          unsigned int* len1, unsigned int* len2) {
    // A range that reaches into the loop area gets the sample's own bytes.
    unsigned int E = 0, total = mStorage.byteLength;
    if (loopEnd(&E) && offset < total && length <= total) {
        uint64_t end     = (uint64_t)offset + length;
        uint64_t wrapped = end > total ? end - total : 0;
        uint64_t first   = end > total ? total : end;
        // The wrapped part starts at offset 0, so it reaches the area as soon as it is longer than
        // E.
        if ((offset < (uint64_t)E + mStorage.guard && first > E) || wrapped > E)
            restoreLoopArea();
    }
    if (offset < total && length <= total && mStorage.data) {
        uint8_t* data = (uint8_t*)mStorage.data;
        if (ptr1)
            *ptr1 = data + offset;
        // With total 4000, offset 3900 and length 200, the first part is 100 bytes at 3900 and the
        // second 100 bytes at the start.
        if ((uint64_t)offset + length > total) {
            if (len1)
                *len1 = total - offset;
            if (ptr2)
                *ptr2 = data;
            if (len2)
                *len2 = offset + length - total;
        } else {
            if (len1)
                *len1 = length;
            if (ptr2)
                *ptr2 = nullptr;
            if (len2)
                *len2 = 0;
        }
        return AURAL_RESULT_OK;
    }
    if (ptr1)
        *ptr1 = nullptr;
    if (ptr2)
        *ptr2 = nullptr;
    if (len1)
        *len1 = 0;
    if (len2)
        *len2 = 0;
    return AURAL_RESULT_INVALID_PARAM;
}

AURAL_RESULT SampleSoftware::unlockInternal(void*, void*, unsigned int, unsigned int) {
    // If the lock restored the area, mLoopSaved is clear and the bytes now there, edits included,
    // are saved before the loop frames are written again.
    return updateLoopArea();
}

AURAL_RESULT SampleSoftware::setBufferData(void* data) {
    mStorage.data = data;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SampleSoftware::release(bool freeThis) {
    if (!mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    if (mFlags & SOUND_FLAG_RELEASING)
        return AURAL_RESULT_INVALID_HANDLE;
    waitForLoader();
    AURAL_RESULT result = mSystem->stopSound(this);
    if (result != AURAL_RESULT_OK)
        return result;
    unlinkLists();
    // Reached only once the loader is done and the sound has stopped; a failed stop returns with
    // the storage intact. It precedes Sample::release, which may free the object holding mStorage.
    OutputSoftware::releaseSampleStorage(&mStorage);
    return Sample::release(freeThis);
}

}  // namespace Aural
