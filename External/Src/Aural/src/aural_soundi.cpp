// Sound object and sample base: settings, loop points, lengths, data reads,
// sub-sounds and sentences, sync points, release, and the container lock
// that interleaves the parts of a multi-sample.
#include "External/Src/Aural/src/aural_soundi.h"

#include "External/Src/Aural/src/aural_async.h"

#include <cmath>
#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_file.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_metadata.h"
#include "External/Src/Aural/src/aural_soundgroupi.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

static const char kSrc[] = "External/Src/Aural/src/aural_soundi";

static const unsigned int kLoopBits = AURAL_MODE_LOOP_OFF | AURAL_MODE_LOOP_NORMAL | AURAL_MODE_LOOP_BIDI;
static const unsigned int kRolloffBits =
    AURAL_MODE_3D_LOG_ROLLOFF | AURAL_MODE_3D_LINEAR_ROLLOFF | AURAL_MODE_3D_CUSTOM_ROLLOFF;

AURAL_RESULT SoundI::validate(Sound* sound, SoundI** soundI) {
    if (!soundI)
        return AURAL_RESULT_INVALID_PARAM;
    if (!sound)
        return AURAL_RESULT_INVALID_HANDLE;
    *soundI = (SoundI*)sound;
    return AURAL_RESULT_OK;
}

SoundI::SoundI()
    : mNode(this), mType(0), mFormat(0), mMode(0), mName(nullptr), mPosition(0), mLength(0), mLengthBytes(0),
      mLoopStart(0), mLoopLength(0), mLoopCount(-1), mFlags(0), mCodec(nullptr), mChannels(1), mDefaultVolume(1.0f),
      mDefaultFrequency(44100.0f), mDefaultPan(0.0f), mDefaultPriority(128), mChannelMask(0),
      mFrequencyVariation(0.0f), mVolumeVariation(0.0f), mPanVariation(0.0f), mMinDistance(1.0f),
      mMaxDistance(10000.0f), mConeInsideAngle(360.0f), mConeOutsideAngle(360.0f), mConeOutsideVolume(1.0f),
      mRolloffPoints(nullptr), mNumRolloffPoints(0), mSubSound(nullptr), mNumSubSounds(0), mNumFilledSubSounds(0),
      mParent(nullptr), mSubSoundIndex(0), mSentence(nullptr), mSentenceCount(0), mSampleOwner(nullptr),
      mUserData(nullptr), mSystem(nullptr), mMemoryUsed(0), mSyncPoints(nullptr), mNumSyncPoints(0),
      mOpenState(AURAL_OPENSTATE_READY), mAsync(nullptr), mOpenResult(AURAL_RESULT_OK), mSoundGroup(nullptr), mSoundGroupNode(this), mPcmReadCallback(nullptr),
      mPcmSetPosCallback(nullptr), mCallbackSound(nullptr), mPlayingChannels(0) {
    mSampleOwner = (Sample*)this;
}

SoundI::~SoundI() {}

AURAL_RESULT SoundI::setPosition(unsigned int position) {
    mPosition = position;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getPosition(unsigned int* position) {
    if (!position)
        return AURAL_RESULT_INVALID_PARAM;
    *position = mPosition;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getSystemObject(SystemI** system) {
    if (!system)
        return AURAL_RESULT_INVALID_PARAM;
    *system = mSystem;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::lock(unsigned int, unsigned int, void**, void**, unsigned int*, unsigned int*) {
    return AURAL_RESULT_BAD_COMMAND;
}

AURAL_RESULT SoundI::unlock(void*, void*, unsigned int, unsigned int) {
    return AURAL_RESULT_BAD_COMMAND;
}

static float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

AURAL_RESULT SoundI::setDefaults(float frequency, float volume, float pan, int priority) {
    mDefaultFrequency = frequency;
    mDefaultVolume    = Clamp(volume, 0.0f, 1.0f);
    mDefaultPan       = Clamp(pan, -1.0f, 1.0f);
    mDefaultPriority  = priority < 0 ? 0 : priority > 256 ? 256 : priority;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getDefaults(float* frequency, float* volume, float* pan, int* priority) {
    if (frequency)
        *frequency = mDefaultFrequency;
    if (volume)
        *volume = mDefaultVolume;
    if (pan)
        *pan = mDefaultPan;
    if (priority)
        *priority = mDefaultPriority;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::setVariations(float frequency, float volume, float pan) {
    if (frequency >= 0.0f)
        mFrequencyVariation = frequency;
    if (volume >= 0.0f)
        mVolumeVariation = volume;
    if (pan >= 0.0f)
        mPanVariation = pan;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getVariations(float* frequency, float* volume, float* pan) {
    if (frequency)
        *frequency = mFrequencyVariation;
    if (volume)
        *volume = mVolumeVariation;
    if (pan)
        *pan = mPanVariation;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::set3DMinMaxDistance(float minimum, float maximum) {
    if (!(minimum >= 0.0f && minimum <= maximum))
        return AURAL_RESULT_INVALID_PARAM;
    mMinDistance = minimum;
    mMaxDistance = maximum;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::get3DMinMaxDistance(float* minimum, float* maximum) {
    if (minimum)
        *minimum = mMinDistance;
    if (maximum)
        *maximum = mMaxDistance;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume) {
    mConeInsideAngle   = Clamp(insideAngle, 0.0f, 360.0f);
    mConeOutsideAngle  = Clamp(outsideAngle, 0.0f, 360.0f);
    mConeOutsideVolume = Clamp(outsideVolume, 0.0f, 1.0f);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume) {
    if (insideAngle)
        *insideAngle = mConeInsideAngle;
    if (outsideAngle)
        *outsideAngle = mConeOutsideAngle;
    if (outsideVolume)
        *outsideVolume = mConeOutsideVolume;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::set3DCustomRolloff(AURAL_VECTOR* points, int count) {
    if (count < 0)
        return AURAL_RESULT_INVALID_PARAM;
    if (points) {
        for (int i = 0; i < count; ++i) {
            if (i > 0 && !(points[i].x > points[i - 1].x))
                return AURAL_RESULT_INVALID_PARAM;
            if (i > 0 && !(points[i].y >= 0.0f && points[i].y <= 1.0f))
                return AURAL_RESULT_INVALID_PARAM;
        }
    }
    mRolloffPoints    = points;
    mNumRolloffPoints = count;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::get3DCustomRolloff(AURAL_VECTOR** points, int* count) {
    if (points)
        *points = mRolloffPoints;
    if (count)
        *count = mNumRolloffPoints;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getName(char* name, int length) {
    if (!name)
        return AURAL_RESULT_INVALID_PARAM;
    if (length <= 0)
        return AURAL_RESULT_OK;
    int         n      = length < 256 ? length : 256;
    const char* source = mName ? mName : "(null)";
    int         i      = 0;
    for (; i < n - 1 && source[i]; ++i)
        name[i] = source[i];
    name[i] = 0;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getLength(unsigned int* length, AURAL_TIMEUNIT unit) {
    if (!length)
        return AURAL_RESULT_INVALID_PARAM;
    switch (unit) {
    case AURAL_TIMEUNIT_SENTENCE: *length = (unsigned int)mSentenceCount; return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_PCM: *length = mLength; return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_MS:
        if (mDefaultFrequency == 0.0f || mLength == 0xFFFFFFFFu)
            *length = 0xFFFFFFFFu;
        else
            *length = (unsigned int)((uint64_t)mLength * 1000u / (uint64_t)mDefaultFrequency);
        return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_PCMBYTES:
        if (mLength == 0xFFFFFFFFu)
            *length = 0xFFFFFFFFu;
        else if (mMode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE)
            *length = mLength * (unsigned int)mChannels * 2;
        else
            return SamplesToBytes(mLength, length, mChannels, mFormat);
        return AURAL_RESULT_OK;
    default:
        if (!mCodec)
            return AURAL_RESULT_INVALID_PARAM;
        return mCodec->getLength(length, unit);
    }
}

AURAL_RESULT SoundI::getFormat(int* type, int* format, int* channels, int* bits) {
    if (type)
        *type = mType;
    if (format)
        *format = mFormat;
    if (channels)
        *channels = mChannels;
    if (bits)
        return FormatGetBits(mFormat, bits);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getNumSubSounds(int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = mNumSubSounds;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getNumTags(int* count, int* updated) {
    if (!count && !updated)
        return AURAL_RESULT_INVALID_PARAM;
    if (count)
        *count = 0;
    if (updated)
        *updated = 0;
    if (!mCodec || !mCodec->mTags)
        return AURAL_RESULT_OK;
    return mCodec->mTags->getNumTags(count, updated);
}

AURAL_RESULT SoundI::getTag(const char* name, int index, TagInfo* tag) {
    if (!tag)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mCodec || !mCodec->mTags)
        return AURAL_RESULT_TAG_NOT_FOUND;
    return mCodec->mTags->getTag(name, index, tag);
}

AURAL_RESULT SoundI::getOpenState(int* state, unsigned int* percentBuffered, bool* starving) {
    int open = mOpenState;
    AURAL_RESULT failed = open == AURAL_OPENSTATE_ERROR ? mOpenResult : AURAL_RESULT_OK;
    if (open == AURAL_OPENSTATE_READY && (mFlags & SOUND_FLAG_READING))
        open = AURAL_OPENSTATE_BUFFERING;
    if (open == AURAL_OPENSTATE_READY && isStream() && (mFlags & SOUND_FLAG_STREAM_SEEN) &&
        !(mFlags & SOUND_FLAG_END_OF_DATA) && mSystem && !(mSystem->mInitFlags & SYSTEM_INIT_STREAM_FROM_UPDATE))
        open = AURAL_OPENSTATE_STREAMING;
    if (state)
        *state = open;
    File* file = mCodec ? mCodec->mState.file : nullptr;
    if (percentBuffered)
        *percentBuffered =
            file && (open == AURAL_OPENSTATE_READY || open == AURAL_OPENSTATE_BUFFERING) ? file->mPercentBuffered : 0;
    if (starving)
        *starving = file && (file->mFlags & FILE_FLAG_WAITING) != 0;
    return failed;
}

AURAL_RESULT SoundI::readData(void* buffer, unsigned int bytes, unsigned int* bytesRead) {
    if (bytesRead)
        *bytesRead = 0;
    if (!mCodec)
        return AURAL_RESULT_PLUGIN_MISSING;
    if (!buffer)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mCodec->mState.file)
        return AURAL_RESULT_UNSUPPORTED;
    OsCriticalSection* lock = nullptr;
    if (mSystem) {
        unsigned int thread = 0;
        OsThreadGetCurrentId(&thread);
        if (thread != mSystem->mInitThread && mSystem->mStreamDataLock) {
            mFlags |= SOUND_FLAG_READING | SOUND_FLAG_THREAD_READ;
            lock = mSystem->mStreamDataLock;
            OsCriticalSectionEnter(lock);
        }
    }
    CodecWaveFormat waveFormat;
    AURAL_RESULT    result = mCodec->getWaveFormat(mCodec->mSubSound, &waveFormat);
    unsigned int    total  = 0;
    if (result == AURAL_RESULT_OK) {
        unsigned int block = isStream() ? mCodec->mBlockSize : waveFormat.blockAlign;
        unsigned int pass  = block ? 16384u - 16384u % block : 16384u;
        if (pass == 0)
            pass = block;
        bool compressed = (mMode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE) != 0;
        while (total < bytes) {
            unsigned int n   = bytes - total < pass ? bytes - total : pass;
            unsigned int got = 0;
            uint8_t*     at  = (uint8_t*)buffer + total;
            result = compressed ? mCodec->mState.file->read(at, 1, n, &got) : mCodec->read(at, n, &got);
            if (result != AURAL_RESULT_OK && result != AURAL_RESULT_FILE_EOF)
                break;
            if (got > n)
                got = n;
            if (mPcmReadCallback && got)
                mPcmReadCallback((Sound*)mCallbackSound, at, got);
            total += got;
            unsigned int samples = 0;
            if (!compressed && BytesToSamples(got, &samples, mChannels, mFormat) == AURAL_RESULT_OK)
                mPosition = (uint64_t)mPosition + samples > mLength ? mLength : mPosition + samples;
            if (result == AURAL_RESULT_FILE_EOF)
                break;
            if (got == 0) {
                // A codec that delivers nothing has reached its end.
                result = AURAL_RESULT_FILE_EOF;
                break;
            }
        }
    }
    mFlags &= ~SOUND_FLAG_READING;
    if (lock)
        OsCriticalSectionLeave(lock);
    if (bytesRead)
        *bytesRead = total;
    return result;
}

AURAL_RESULT SoundI::seekData(unsigned int position) {
    if (!mCodec)
        return AURAL_RESULT_PLUGIN_MISSING;
    mCodec->reset();
    if (!mCodec->mState.file)
        return AURAL_RESULT_FILE_COULD_NOT_SEEK;
    AURAL_RESULT result = mCodec->setPosition(-1, position, AURAL_TIMEUNIT_PCM);
    if (result != AURAL_RESULT_OK)
        return result;
    mPosition = position;
    if (mPcmSetPosCallback)
        mPcmSetPosCallback((Sound*)mCallbackSound, mSubSoundIndex, position, AURAL_TIMEUNIT_PCM);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::setSoundGroup(SoundGroupI* group) {
    if (!group && mSystem)
        group = mSystem->mMasterSoundGroup;
    mSoundGroup             = group;
    OsCriticalSection* lock = gGlobal->soundListLock;
    if (lock)
        OsCriticalSectionEnter(lock);
    mSoundGroupNode.removeNode();
    if (group) {
        mSoundGroupNode.addAfter(group->mSoundHead.prev);
        if (group->mSystem && group != group->mSystem->mMasterSoundGroup) {
            group->mNode.removeNode();
            group->mNode.addAfter(&group->mSystem->mSoundGroupsActive);
        }
    }
    if (lock)
        OsCriticalSectionLeave(lock);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getSoundGroup(SoundGroupI** group) {
    if (!group)
        return AURAL_RESULT_INVALID_PARAM;
    *group = mSoundGroup;
    return AURAL_RESULT_OK;
}

void SoundI::unlinkLists() {
    OsCriticalSection* lock = gGlobal->soundListLock;
    if (lock)
        OsCriticalSectionEnter(lock);
    mNode.removeNode();
    mSoundGroupNode.removeNode();
    mSoundGroup = nullptr;
    if (lock)
        OsCriticalSectionLeave(lock);
}

static SyncPoint* PointOf(LinkedListNode* node) {
    return (SyncPoint*)node->owner;
}

AURAL_RESULT SoundI::getNumSyncPoints(int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = mNumSyncPoints;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getSyncPoint(int index, SyncPoint** point) {
    if (!point || index < 0 || index >= mNumSyncPoints)
        return AURAL_RESULT_INVALID_PARAM;
    LinkedListNode* node = mSyncPoints.next;
    for (int i = 0; i < index; ++i)
        node = node->next;
    *point = PointOf(node);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getSyncPointInfo(SyncPoint* point, char* name, int nameLength, unsigned int* offset,
                                      AURAL_TIMEUNIT unit) {
    if (!point)
        return AURAL_RESULT_INVALID_PARAM;
    if (name && nameLength > 0) {
        StrCopyN(name, point->name ? point->name : "", nameLength - 1);
        name[nameLength - 1] = 0;
    }
    if (offset) {
        if (unit == AURAL_TIMEUNIT_PCM)
            *offset = point->offset;
        else if (unit == AURAL_TIMEUNIT_PCMBYTES)
            return SamplesToBytes(point->offset, offset, mChannels, mFormat);
        else if (unit == AURAL_TIMEUNIT_MS)
            *offset = mDefaultFrequency > 0.0f
                          ? (unsigned int)((double)point->offset * 1000.0 / mDefaultFrequency)
                          : 0;
        else
            return AURAL_RESULT_FORMAT;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::addSyncPoint(unsigned int offset, AURAL_TIMEUNIT unit, const char* name, SyncPoint** point,
                                  int subSound, bool renumber) {
    if (point)
        *point = nullptr;
    unsigned int samples = offset;
    if (unit == AURAL_TIMEUNIT_PCMBYTES)
        BytesToSamples(offset, &samples, mChannels, mFormat);
    else if (unit == AURAL_TIMEUNIT_MS)
        samples = (unsigned int)((double)offset * mDefaultFrequency * 0.001);
    else if (unit != AURAL_TIMEUNIT_PCM)
        return AURAL_RESULT_INVALID_PARAM;
    SyncPoint* created = (SyncPoint*)gGlobal->memPool->calloc(sizeof(SyncPoint), kSrc, __LINE__);
    if (!created)
        return AURAL_RESULT_MEMORY;
    new (&created->node) LinkedListNode(created);
    if (name) {
        created->name = (char*)gGlobal->memPool->calloc(256, kSrc, __LINE__);
        if (!created->name) {
            gGlobal->memPool->free(created, kSrc, __LINE__);
            return AURAL_RESULT_MEMORY;
        }
        StrCopyN(created->name, name, 255);
    }
    created->offset   = samples;
    created->subSound = subSound;
    // After every point at or before the offset: at the end unless the last
    // one lies further on.
    LinkedListNode* before = &mSyncPoints;
    if (!mSyncPoints.isEmpty() && PointOf(mSyncPoints.prev)->offset > samples) {
        before = mSyncPoints.next;
        while (PointOf(before)->offset <= samples)
            before = before->next;
    }
    created->node.addAfter(before->prev);
    ++mNumSyncPoints;
    if (renumber)
        numberSyncPoints();
    if (point)
        *point = created;
    return AURAL_RESULT_OK;
}

void SoundI::numberSyncPoints() {
    int i = 0;
    for (LinkedListNode* node = mSyncPoints.next; node != &mSyncPoints; node = node->next)
        PointOf(node)->index = i++;
}

AURAL_RESULT SoundI::deleteSyncPoint(SyncPoint* point) {
    if (!point)
        return AURAL_RESULT_INVALID_PARAM;
    point->node.removeNode();
    if (point->name)
        gGlobal->memPool->free(point->name, kSrc, __LINE__);
    gGlobal->memPool->free(point, kSrc, __LINE__);
    --mNumSyncPoints;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::setMode(unsigned int mode) {
    if (mode & kLoopBits) {
        unsigned int loop = (mode & AURAL_MODE_LOOP_OFF)      ? AURAL_MODE_LOOP_OFF
                            : (mode & AURAL_MODE_LOOP_NORMAL) ? AURAL_MODE_LOOP_NORMAL
                                                              : AURAL_MODE_LOOP_BIDI;
        mMode = (mMode & ~kLoopBits) | loop;
        if (loop != AURAL_MODE_LOOP_OFF)
            mFlags &= ~SOUND_FLAG_END_OF_DATA;
    }
    if (mode & AURAL_MODE_3D_HEAD_RELATIVE)
        mMode = (mMode & ~AURAL_MODE_3D_WORLD_RELATIVE) | AURAL_MODE_3D_HEAD_RELATIVE;
    else if (mode & AURAL_MODE_3D_WORLD_RELATIVE)
        mMode = (mMode & ~AURAL_MODE_3D_HEAD_RELATIVE) | AURAL_MODE_3D_WORLD_RELATIVE;
    if (mode & AURAL_MODE_3D_LOG_ROLLOFF)
        mMode = (mMode & ~kRolloffBits) | AURAL_MODE_3D_LOG_ROLLOFF;
    else if (mode & AURAL_MODE_3D_LINEAR_ROLLOFF)
        mMode = (mMode & ~kRolloffBits) | AURAL_MODE_3D_LINEAR_ROLLOFF;
    else if (mode & AURAL_MODE_3D_CUSTOM_ROLLOFF)
        mMode = (mMode & ~kRolloffBits) | AURAL_MODE_3D_CUSTOM_ROLLOFF;
    if (mode & AURAL_MODE_3D_IGNORE_GEOMETRY)
        mMode |= AURAL_MODE_3D_IGNORE_GEOMETRY;
    else
        mMode &= ~AURAL_MODE_3D_IGNORE_GEOMETRY;
    if (!(mMode & AURAL_MODE_HARDWARE)) {
        if (mode & AURAL_MODE_2D)
            mMode = (mMode & ~AURAL_MODE_3D) | AURAL_MODE_2D;
        else if (mode & AURAL_MODE_3D)
            mMode = (mMode & ~AURAL_MODE_2D) | AURAL_MODE_3D;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getMode(unsigned int* mode) {
    if (!mode)
        return AURAL_RESULT_INVALID_PARAM;
    *mode = mMode;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::setLoopCount(int count) {
    AURAL_RESULT result = setMode(count == 0 ? AURAL_MODE_LOOP_OFF : AURAL_MODE_LOOP_NORMAL);
    if (result == AURAL_RESULT_OK)
        mLoopCount = count;
    return result;
}

AURAL_RESULT SoundI::getLoopCount(int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = mLoopCount;
    return AURAL_RESULT_OK;
}

// A position in PCM samples from unit 1, 2 or 4.
static AURAL_RESULT ToSamples(const SoundI* sound, unsigned int value, AURAL_TIMEUNIT unit, unsigned int* samples) {
    switch (unit) {
    case AURAL_TIMEUNIT_PCM: *samples = value; return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_MS:
        *samples = (unsigned int)((double)value * sound->mDefaultFrequency * 0.001);
        return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_PCMBYTES: return BytesToSamples(value, samples, sound->mChannels, sound->mFormat);
    default: return AURAL_RESULT_FORMAT;
    }
}

static AURAL_RESULT FromSamples(const SoundI* sound, unsigned int samples, AURAL_TIMEUNIT unit,
                                unsigned int* value) {
    switch (unit) {
    case AURAL_TIMEUNIT_PCM: *value = samples; return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_MS:
        *value = sound->mDefaultFrequency > 0.0f
                     ? (unsigned int)((uint64_t)samples * 1000u / (uint64_t)sound->mDefaultFrequency)
                     : 0;
        return AURAL_RESULT_OK;
    case AURAL_TIMEUNIT_PCMBYTES: return SamplesToBytes(samples, value, sound->mChannels, sound->mFormat);
    default: return AURAL_RESULT_FORMAT;
    }
}

AURAL_RESULT SoundI::setLoopPoints(unsigned int start, AURAL_TIMEUNIT startUnit, unsigned int end,
                                   AURAL_TIMEUNIT endUnit) {
    if ((startUnit != AURAL_TIMEUNIT_MS && startUnit != AURAL_TIMEUNIT_PCM && startUnit != AURAL_TIMEUNIT_PCMBYTES) ||
        (endUnit != AURAL_TIMEUNIT_MS && endUnit != AURAL_TIMEUNIT_PCM && endUnit != AURAL_TIMEUNIT_PCMBYTES))
        return AURAL_RESULT_FORMAT;
    unsigned int s = 0, e = 0;
    AURAL_RESULT result = ToSamples(this, start, startUnit, &s);
    if (result == AURAL_RESULT_OK)
        result = ToSamples(this, end, endUnit, &e);
    if (result != AURAL_RESULT_OK)
        return result;
    if (s >= mLength)
        s = 0;
    if (e >= mLength || e == 0)
        e = mLength ? mLength - 1 : 0;
    if (s >= e)
        return AURAL_RESULT_INVALID_PARAM;
    mLoopStart  = s;
    mLoopLength = e - s + 1;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getLoopPoints(unsigned int* start, AURAL_TIMEUNIT startUnit, unsigned int* end,
                                   AURAL_TIMEUNIT endUnit) {
    unsigned int s = mLoopStart, e = mLoopStart + mLoopLength - 1;
    AURAL_RESULT result = AURAL_RESULT_OK;
    if (start && (result = FromSamples(this, s, startUnit, start)) != AURAL_RESULT_OK)
        return result;
    if (end && (result = FromSamples(this, e, endUnit, end)) != AURAL_RESULT_OK)
        return result;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::setUserData(void* userData) {
    mUserData = userData;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getUserData(void** userData) {
    if (!userData)
        return AURAL_RESULT_INVALID_PARAM;
    *userData = mUserData;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::setSubSound(int index, SoundI* sound) {
    if (index < 0 || index >= mNumSubSounds || !mSubSound)
        return AURAL_RESULT_INVALID_PARAM;
    if (sound && sound->mParent)
        return AURAL_RESULT_SUBSOUND_ALLOCATED;
    if (mSentence && sound) {
        if (sound->isStream() != isStream() ||
            (sound->mMode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE) != (mMode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE))
            return AURAL_RESULT_SUBSOUND_MODE;
        if (sound->mFormat != mFormat || sound->mChannels != mChannels)
            return AURAL_RESULT_FORMAT;
        if (!(sound->mMode & AURAL_MODE_SOFTWARE) && !sound->isStream())
            return AURAL_RESULT_NEEDS_SOFTWARE;
    }
    OsCriticalSection* lock = (mMode & AURAL_MODE_SOFTWARE) && mSystem ? mSystem->mMixerLock : nullptr;
    if (lock)
        OsCriticalSectionEnter(lock);
    SoundI*      old       = mSubSound[index];
    unsigned int oldLength = old ? old->mLength : 0;
    unsigned int newLength = sound ? sound->mLength : 0;
    if (old) {
        old->mParent = nullptr;
        if (old->mCodec == mCodec)
            old->mCodec = nullptr;
        --mNumFilledSubSounds;
    }
    mSubSound[index] = sound;
    if (sound) {
        sound->mParent        = this;
        sound->mSubSoundIndex = index;
        ++mNumFilledSubSounds;
    }
    if (mSentence) {
        for (int i = 0; i < mSentenceCount; ++i) {
            if (mSentence[i].index == index) {
                mSentence[i].length = newLength;
                mLength             = mLength - oldLength + newLength;
            }
        }
        mLoopStart  = 0;
        mLoopLength = mLength;
    }
    if (lock)
        OsCriticalSectionLeave(lock);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::getSubSound(int index, SoundI** sound) {
    if (!sound || index < 0 || index >= mNumSubSounds || !mSubSound)
        return AURAL_RESULT_INVALID_PARAM;
    SoundI* sub     = mSubSound[index];
    bool    loading = (mMode & AURAL_NONBLOCKING) && isStream();
    if (sub && loading && sub->mOpenState == AURAL_OPENSTATE_SEEKING)
        return AURAL_RESULT_NOT_READY;
    bool shared = sub && mCodec && sub->mCodec == mCodec && sub->isStream();
    bool moved  = false;  // the shared sub-stream now stands for another sub-sound
    if (shared && sub->mSubSoundIndex != index) {
        AURAL_RESULT result = sub->setSubSoundIndex(index);
        if (result != AURAL_RESULT_OK)
            return result;
        moved = true;
    }
    if (sub && loading && (moved || sub->mPosition != 0 || (sub->mFlags & SOUND_FLAG_END_OF_DATA))) {
        // The loader's thread seeks the sub-stream to its start and fills
        // the ring; the sound is seeking meanwhile.
        if (!sub->mAsync) {
            void* block = gGlobal->memPool->calloc(sizeof(AsyncRecord), kSrc, __LINE__);
            if (!block)
                return AURAL_RESULT_MEMORY;
            sub->mAsync        = new (block) AsyncRecord();
            sub->mAsync->sound = sub;
        }
        sub->mOpenState = mOpenState = AURAL_OPENSTATE_SEEKING;
        AURAL_RESULT result        = AsyncLoader::get(sub);
        if (result == AURAL_RESULT_OK)
            result = AsyncLoader::queue(sub);
        if (result != AURAL_RESULT_OK) {
            sub->mOpenState = mOpenState = AURAL_OPENSTATE_ERROR;
            return result;
        }
    }
    *sound = sub;
    return AURAL_RESULT_OK;
}

unsigned int SoundI::subSoundLength(int index) const {
    SoundI* sub = mSubSound[index];
    CodecWaveFormat waveFormat;
    if (mCodec && sub->mCodec == mCodec && mCodec->getWaveFormat(index, &waveFormat) == AURAL_RESULT_OK)
        return waveFormat.lengthPcm;
    return sub->mLength;
}

AURAL_RESULT SoundI::setSubSoundSentence(const int* indices, int count) {
    if (mNumSubSounds <= 0 || !mSubSound || (indices && count <= 0))
        return AURAL_RESULT_INVALID_PARAM;
    if (!(mMode & AURAL_MODE_SOFTWARE) && !isStream())
        return AURAL_RESULT_NEEDS_SOFTWARE;
    if (!indices)
        count = mNumSubSounds;
    if (count <= 0)
        return AURAL_RESULT_INVALID_PARAM;
    SoundI* first = nullptr;
    for (int i = 0; i < count; ++i) {
        int index = indices ? indices[i] : i;
        if (index < 0 || index >= mNumSubSounds)
            return AURAL_RESULT_INVALID_PARAM;
        SoundI* sub = mSubSound[index];
        if (!sub)
            continue;
        if (sub->isStream() != isStream())
            return AURAL_RESULT_SUBSOUND_MODE;
        if (!first)
            first = sub;
        if (sub->mFormat != first->mFormat || sub->mChannels != first->mChannels)
            return AURAL_RESULT_FORMAT;
    }
    SentenceEntry* sentence =
        (SentenceEntry*)gGlobal->memPool->calloc(sizeof(SentenceEntry) * (unsigned int)count, kSrc, __LINE__);
    if (!sentence)
        return AURAL_RESULT_MEMORY;
    uint64_t total = 0;
    for (int i = 0; i < count; ++i) {
        int index          = indices ? indices[i] : i;
        sentence[i].index  = index;
        sentence[i].length = mSubSound[index] ? subSoundLength(index) : 0;
        total += sentence[i].length;
    }
    if (mSentence)
        gGlobal->memPool->free(mSentence, kSrc, __LINE__);
    mSentence      = sentence;
    mSentenceCount = count;
    if (first && !isStream()) {
        mFormat   = first->mFormat;
        mChannels = first->mChannels;
    }
    mLength     = total > 0xFFFFFFFEu ? 0xFFFFFFFEu : (unsigned int)total;
    mLoopStart  = 0;
    mLoopLength = mLength;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::setSubSoundIndex(int index) {
    if (!mCodec)
        return AURAL_RESULT_PLUGIN_MISSING;
    mSubSoundIndex = index;
    CodecWaveFormat waveFormat;
    AURAL_RESULT    result = mCodec->getWaveFormat(index, &waveFormat);
    if (result != AURAL_RESULT_OK)
        return result;
    mFlags &= ~(SOUND_FLAG_STREAM_SEEN | SOUND_FLAG_END_OF_DATA);
    if (mName)
        StrCopyN(mName, waveFormat.name, 255);
    mFormat           = waveFormat.format;
    mChannels         = waveFormat.channels;
    mChannelMask      = waveFormat.channelMask;
    mDefaultFrequency = (float)waveFormat.frequency;
    mLength           = waveFormat.lengthPcm;
    mLoopStart        = waveFormat.loopStart;
    mLoopLength       = waveFormat.loopEnd - waveFormat.loopStart + 1;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::readIntoSample(unsigned int offset, unsigned int length, unsigned int* read) {
    mPosition       = offset;
    bool compressed = (mMode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE) != 0;
    unsigned int byteOffset = offset, byteLength = length;
    if (!compressed) {
        AURAL_RESULT result = SamplesToBytes(offset, &byteOffset, mChannels, mFormat);
        if (result == AURAL_RESULT_OK)
            result = SamplesToBytes(length, &byteLength, mChannels, mFormat);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    if (read)
        *read = 0;
    if (!mCodec)
        return AURAL_RESULT_PLUGIN_MISSING;
    CodecWaveFormat waveFormat;
    AURAL_RESULT    result = mCodec->getWaveFormat(mCodec->mSubSound, &waveFormat);
    if (result != AURAL_RESULT_OK)
        return result;
    unsigned int block = isStream() ? mCodec->mBlockSize : waveFormat.blockAlign;
    unsigned int chunk = block ? 16384u - 16384u % block : 16384u;
    if (chunk == 0)
        chunk = block;
    unsigned int done = 0;
    result            = AURAL_RESULT_OK;
    while (done < byteLength) {
        unsigned int n  = byteLength - done < chunk ? byteLength - done : chunk;
        void *       p1 = nullptr, *p2 = nullptr;
        unsigned int l1 = 0, l2 = 0;
        result          = lock(byteOffset + done, n, &p1, &p2, &l1, &l2);
        if (result != AURAL_RESULT_OK)
            return result;
        if (!p1 && !p2) {
            unlock(p1, p2, l1, l2);
            return AURAL_RESULT_FILE_BAD;
        }
        unsigned int got = 0, got2 = 0;
        result = p1 && l1 ? readData(p1, l1, &got) : AURAL_RESULT_OK;
        if (result == AURAL_RESULT_OK && p2 && l2)
            result = readData(p2, l2, &got2);
        unlock(p1, p2, l1, l2);
        if (result != AURAL_RESULT_OK && result != AURAL_RESULT_FILE_EOF)
            return result;
        done += got + got2;
        if (result == AURAL_RESULT_FILE_EOF || got + got2 == 0)
            break;
    }
    if (read) {
        if (compressed)
            *read = done;
        else
            BytesToSamples(done, read, mChannels, mFormat);
    }
    return result;
}

AURAL_RESULT SoundI::clearData(unsigned int offset, unsigned int length) {
    if (length == 0)
        return AURAL_RESULT_OK;
    unsigned int byteOffset = 0, byteLength = 0;
    AURAL_RESULT result = SamplesToBytes(offset, &byteOffset, mChannels, mFormat);
    if (result == AURAL_RESULT_OK)
        result = SamplesToBytes(length, &byteLength, mChannels, mFormat);
    for (unsigned int done = 0; result == AURAL_RESULT_OK && done < byteLength;) {
        unsigned int n  = byteLength - done < 16384u ? byteLength - done : 16384u;
        void *       p1 = nullptr, *p2 = nullptr;
        unsigned int l1 = 0, l2 = 0;
        result          = lock(byteOffset + done, n, &p1, &p2, &l1, &l2);
        if (result != AURAL_RESULT_OK)
            break;
        if (p1)
            memset(p1, 0, l1);
        if (p2)
            memset(p2, 0, l2);
        unlock(p1, p2, l1, l2);
        done += n;
    }
    return result;
}

AURAL_RESULT SoundI::release(bool freeThis) {
    return releaseBase(freeThis);
}

static bool OwnsCodec(const SoundI* sound) {
    return sound->mCodec && (!sound->mParent || sound->mParent == sound || sound->mParent->mCodec != sound->mCodec);
}

void SoundI::waitForLoader() {
    AsyncLoader::cancel(this);
    while ((mOpenState != AURAL_OPENSTATE_READY && mOpenState != AURAL_OPENSTATE_ERROR) ||
           (mFlags & SOUND_FLAG_READING))
        OsTimeSleep(2);
}

void SoundI::releaseSubSounds() {
    if (!mSubSound)
        return;
    for (int i = 0; i < mNumSubSounds; ++i) {
        SoundI* sub = mSubSound[i];
        if (!sub)
            continue;
        for (int j = i + 1; j < mNumSubSounds; ++j)
            if (mSubSound[j] == sub)
                mSubSound[j] = nullptr;
        mSubSound[i] = nullptr;
        if (sub->mCodec == mCodec)
            sub->mCodec = nullptr;
        sub->mParent = nullptr;
        sub->release(true);
    }
    gGlobal->memPool->free(mSubSound, kSrc, __LINE__);
    mSubSound           = nullptr;
    mNumSubSounds       = 0;
    mNumFilledSubSounds = 0;
}

AURAL_RESULT SoundI::releaseBase(bool freeThis) {
    if (mFlags & SOUND_FLAG_RELEASING)
        return AURAL_RESULT_INVALID_HANDLE;
    waitForLoader();
    mFlags |= SOUND_FLAG_RELEASING;
    if (mCodec && mCodec->mState.file)
        mCodec->mState.file->cancel();
    if (mSystem) {
        AURAL_RESULT result = mSystem->stopSound(this);
        if (result != AURAL_RESULT_OK) {
            mFlags &= ~SOUND_FLAG_RELEASING;
            return result;
        }
    }
    while (mNumSyncPoints > 0 && !mSyncPoints.isEmpty())
        deleteSyncPoint(PointOf(mSyncPoints.next));
    releaseSubSounds();
    if (OwnsCodec(this))
        mCodec->release();
    mCodec = nullptr;
    if (mParent && mParent != this && mParent->mSubSound) {
        for (int i = 0; i < mParent->mNumSubSounds; ++i)
            if (mParent->mSubSound[i] == this)
                mParent->mSubSound[i] = nullptr;
    }
    if (mSentence)
        gGlobal->memPool->free(mSentence, kSrc, __LINE__);
    mSentence = nullptr;
    if (mAsync) {
        mAsync->~AsyncRecord();
        gGlobal->memPool->free(mAsync, kSrc, __LINE__);
    }
    mAsync = nullptr;
    if (mName)
        gGlobal->memPool->free(mName, kSrc, __LINE__);
    mName = nullptr;
    unlinkLists();
    if (freeThis) {
        this->~SoundI();
        gGlobal->memPool->free(this, kSrc, __LINE__);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT Sample::release(bool freeThis) {
    if (mFlags & SOUND_FLAG_RELEASING)
        return AURAL_RESULT_INVALID_HANDLE;
    waitForLoader();
    if (mSystem) {
        AURAL_RESULT result = mSystem->stopSound(this);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    if (mSharedBuffer && mSystem)
        mSystem->mSharedSampleBuffer.release(kSrc, __LINE__);
    mSharedBuffer = nullptr;
    for (int i = 0; i < mNumParts; ++i) {
        if (mParts[i]) {
            mParts[i]->mCodec = nullptr;
            mParts[i]->release(true);
        }
        mParts[i] = nullptr;
    }
    mNumParts = 0;
    return releaseBase(freeThis);
}

AURAL_RESULT Sample::acquireSharedBuffer() {
    if (!mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    mSharedBuffer = mSystem->mSharedSampleBuffer.acquire(kSharedBufferSize, kSrc, __LINE__);
    if (!mSharedBuffer) {
        mSystem->mSharedSampleBuffer.release(kSrc, __LINE__);
        return AURAL_RESULT_MEMORY;
    }
    return AURAL_RESULT_OK;
}

// Bytes of one interleaving unit of a format with `parts` parts; 0 for a
// format the interleaver does not know.
static unsigned int UnitBytes(int format, int parts) {
    switch (format) {
    case AURAL_FORMAT_PCM8:
    case AURAL_FORMAT_COMPRESSED_9: return 1;
    case AURAL_FORMAT_PCM16:
    case AURAL_FORMAT_ADPCM_14_8: return 2;
    case AURAL_FORMAT_PCM24: return 3;
    case AURAL_FORMAT_PCM32:
    case AURAL_FORMAT_PCMFLOAT: return 4;
    case AURAL_FORMAT_ADPCM_64_36:
    case AURAL_FORMAT_ADPCM_28_16: {
        if (format == AURAL_FORMAT_ADPCM_64_36 && parts == 2)
            return 4;
        unsigned int bytes = 0;
        SamplesToBytes(1, &bytes, 1, format);
        return bytes;
    }
    default: return 0;
    }
}

AURAL_RESULT Sample::interleave(unsigned int offset, unsigned int length, bool fromParts) {
    unsigned int unit = UnitBytes(mFormat, mNumParts);
    if (unit == 0)
        return AURAL_RESULT_FORMAT;
    uint8_t*     scratch = (uint8_t*)mSharedBuffer;
    unsigned int share   = length / (unsigned int)mNumParts;
    for (int p = 0; p < mNumParts; ++p) {
        Sample* part = mParts[p];
        if (!part)
            continue;
        void *       p1 = nullptr, *p2 = nullptr;
        unsigned int l1 = 0, l2 = 0;
        AURAL_RESULT result = part->lockInternal(offset / (unsigned int)mNumParts, share, &p1, &p2, &l1, &l2);
        if (result != AURAL_RESULT_OK)
            return result;
        for (unsigned int k = 0; (k + 1) * unit <= share; ++k) {
            unsigned int at   = k * unit;
            uint8_t*     data = at < l1 ? (uint8_t*)p1 + at : (p2 && at - l1 < l2 ? (uint8_t*)p2 + (at - l1) : nullptr);
            if (!data)
                break;
            uint8_t* mixed = scratch + ((size_t)k * mNumParts + p) * unit;
            if (fromParts)
                memcpy(mixed, data, unit);
            else
                memcpy(data, mixed, unit);
        }
        part->unlockInternal(p1, p2, l1, l2);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT Sample::lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                          unsigned int* len2) {
    if (!ptr1 || !len1)
        return AURAL_RESULT_INVALID_PARAM;
    if (mNumParts == 0)
        return lockInternal(offset, length, ptr1, ptr2, len1, len2);
    if (mMode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE)
        return AURAL_RESULT_FORMAT;
    if (!mSharedBuffer)
        return AURAL_RESULT_INTERNAL;
    if (length > kSharedBufferSize)
        length = kSharedBufferSize;
    OsCriticalSectionEnter(mSystem->mSampleLock);
    AURAL_RESULT result = interleave(offset, length, true);
    if (result != AURAL_RESULT_OK) {
        OsCriticalSectionLeave(mSystem->mSampleLock);
        return result;
    }
    mLockOffset = offset;
    mLockLength = length;
    *ptr1       = mSharedBuffer;
    *len1       = length;
    if (ptr2)
        *ptr2 = nullptr;
    if (len2)
        *len2 = 0;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Sample::unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2) {
    if (!ptr1 || !len1)
        return AURAL_RESULT_INVALID_PARAM;
    if (mNumParts == 0)
        return unlockInternal(ptr1, ptr2, len1, len2);
    AURAL_RESULT result = interleave(mLockOffset, mLockLength, false);
    OsCriticalSectionLeave(mSystem->mSampleLock);
    return result;
}

AURAL_RESULT Sample::lockInternal(unsigned int, unsigned int, void**, void**, unsigned int*, unsigned int*) {
    return AURAL_RESULT_SUBSOUNDS;
}

AURAL_RESULT Sample::unlockInternal(void*, void*, unsigned int, unsigned int) {
    return AURAL_RESULT_OK;
}

AURAL_RESULT Sample::setBufferData(void*) {
    return AURAL_RESULT_NEEDS_SOFTWARE;
}

// The base operation, then the same on every part.
template <typename Call>
static AURAL_RESULT OnParts(Sample* sample, AURAL_RESULT result, Call call) {
    if (result != AURAL_RESULT_OK)
        return result;
    for (int i = 0; i < sample->mNumParts; ++i)
        if (sample->mParts[i] && (result = call(sample->mParts[i])) != AURAL_RESULT_OK)
            return result;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Sample::setDefaults(float frequency, float volume, float pan, int priority) {
    return OnParts(this, SoundI::setDefaults(frequency, volume, pan, priority),
                   [&](Sample* p) { return p->setDefaults(frequency, volume, pan, priority); });
}

AURAL_RESULT Sample::setVariations(float frequency, float volume, float pan) {
    return OnParts(this, SoundI::setVariations(frequency, volume, pan),
                   [&](Sample* p) { return p->setVariations(frequency, volume, pan); });
}

AURAL_RESULT Sample::set3DMinMaxDistance(float minimum, float maximum) {
    return OnParts(this, SoundI::set3DMinMaxDistance(minimum, maximum),
                   [&](Sample* p) { return p->set3DMinMaxDistance(minimum, maximum); });
}

AURAL_RESULT Sample::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume) {
    return OnParts(this, SoundI::set3DConeSettings(insideAngle, outsideAngle, outsideVolume),
                   [&](Sample* p) { return p->set3DConeSettings(insideAngle, outsideAngle, outsideVolume); });
}

AURAL_RESULT Sample::setMode(unsigned int mode) {
    return OnParts(this, SoundI::setMode(mode), [&](Sample* p) { return p->setMode(mode); });
}

AURAL_RESULT Sample::setLoopCount(int count) {
    return OnParts(this, SoundI::setLoopCount(count), [&](Sample* p) { return p->setLoopCount(count); });
}

AURAL_RESULT Sample::setLoopPoints(unsigned int start, AURAL_TIMEUNIT startUnit, unsigned int end,
                                   AURAL_TIMEUNIT endUnit) {
    return OnParts(this, SoundI::setLoopPoints(start, startUnit, end, endUnit),
                   [&](Sample* p) { return p->setLoopPoints(start, startUnit, end, endUnit); });
}

}  // namespace Aural
