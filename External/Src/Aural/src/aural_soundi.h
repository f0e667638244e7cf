// Sounds: the object behind a public sound handle, and the sample base.
//
// A SoundI carries everything a sound is: format and length, loop settings,
// the defaults a channel takes when it starts playing it, its 3D defaults,
// sub-sounds and sentence, sync points, name, tags, open state and the codec
// it reads from. Samples (all data in memory) derive from Sample; the
// software sample keeps its data in the software mixer's memory.
//
// Getters write only non-null outs; a setter's argument rules are given at
// its declaration. Sounds are made by SystemI::createSound and end with
// release, once.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"

namespace Aural {

class Codec;
class SystemI;
struct AsyncRecord;
class Sample;
class SoundGroupI;
struct TagInfo;

enum {
    SOUND_FLAG_READING     = 0x1,
    SOUND_FLAG_THREAD_READ = 0x2,
    SOUND_FLAG_STREAM_SEEN = 0x4,
    SOUND_FLAG_END_OF_DATA = 0x8,
    SOUND_FLAG_REFILLED    = 0x10,
    SOUND_FLAG_RELEASING   = 0x20,
};

struct SyncPoint {
    LinkedListNode node;
    unsigned int   offset;  // PCM samples
    int            subSound;
    int            index;
    char*          name;    // null when created without one
};

struct SentenceEntry {
    int          index;
    unsigned int length;
};

class SoundI {
public:
    // Null target: AURAL_RESULT_INVALID_PARAM (tested first); null handle:
    // AURAL_RESULT_INVALID_HANDLE. Any other value is taken as a living sound.
    static AURAL_RESULT validate(Sound* sound, SoundI** soundI);

    SoundI();
    virtual ~SoundI();

    virtual bool         isStream() { return false; }
    // The PCM data the wave table reads; null for sounds without it. Data
    // without margins has nothing readable before or after its mLength
    // frames.
    virtual void*        sampleData() { return nullptr; }
    virtual bool         sampleDataHasMargins() const { return true; }
    virtual AURAL_RESULT setPosition(unsigned int position);
    virtual AURAL_RESULT getPosition(unsigned int* position);
    virtual AURAL_RESULT release(bool freeThis);
    virtual AURAL_RESULT getSystemObject(SystemI** system);
    // Not a sample: AURAL_RESULT_BAD_COMMAND.
    virtual AURAL_RESULT lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2,
                              unsigned int* len1, unsigned int* len2);
    virtual AURAL_RESULT unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);
    // Volume 0..1, pan -1..1, priority 0..256 (clamped); frequency as given.
    virtual AURAL_RESULT setDefaults(float frequency, float volume, float pan, int priority);
    AURAL_RESULT         getDefaults(float* frequency, float* volume, float* pan, int* priority);
    // Each value is stored only when it is 0 or more.
    virtual AURAL_RESULT setVariations(float frequency, float volume, float pan);
    AURAL_RESULT         getVariations(float* frequency, float* volume, float* pan);
    // AURAL_RESULT_INVALID_PARAM unless 0 <= minimum <= maximum.
    virtual AURAL_RESULT set3DMinMaxDistance(float minimum, float maximum);
    AURAL_RESULT         get3DMinMaxDistance(float* minimum, float* maximum);
    virtual AURAL_RESULT set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    AURAL_RESULT         get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume);
    // Points ascending in x with y in 0..1; referenced, not copied.
    AURAL_RESULT         set3DCustomRolloff(AURAL_VECTOR* points, int count);
    AURAL_RESULT         get3DCustomRolloff(AURAL_VECTOR** points, int* count);
    AURAL_RESULT         setSubSound(int index, SoundI* sound);
    AURAL_RESULT         getSubSound(int index, SoundI** sound);
    AURAL_RESULT         setSubSoundSentence(const int* indices, int count);
    // At most min(length, 256) characters; "(null)" without a name buffer.
    AURAL_RESULT         getName(char* name, int length);
    AURAL_RESULT         getLength(unsigned int* length, AURAL_TIMEUNIT unit);
    AURAL_RESULT         getFormat(int* type, int* format, int* channels, int* bits);
    AURAL_RESULT         getNumSubSounds(int* count);
    AURAL_RESULT         getNumTags(int* count, int* updated);
    AURAL_RESULT         getTag(const char* name, int index, TagInfo* tag);
    AURAL_RESULT         getOpenState(int* state, unsigned int* percentBuffered, bool* starving);
    // Reads decoded bytes from the codec at the sound's position.
    AURAL_RESULT         readData(void* buffer, unsigned int bytes, unsigned int* bytesRead);
    AURAL_RESULT         seekData(unsigned int position);
    // Null: the system's master sound group.
    AURAL_RESULT         setSoundGroup(SoundGroupI* group);
    AURAL_RESULT         getSoundGroup(SoundGroupI** group);
    AURAL_RESULT         getNumSyncPoints(int* count);
    AURAL_RESULT         getSyncPoint(int index, SyncPoint** point);
    AURAL_RESULT         getSyncPointInfo(SyncPoint* point, char* name, int nameLength, unsigned int* offset,
                                          AURAL_TIMEUNIT unit);
    // Points stay in the order of their offsets, a new one after those of its
    // offset; added in that order each joins the end of the list at once.
    AURAL_RESULT         addSyncPoint(unsigned int offset, AURAL_TIMEUNIT unit, const char* name, SyncPoint** point,
                                      int subSound, bool renumber);
    // Every point's index becomes its place in the list.
    void                 numberSyncPoints();
    AURAL_RESULT         deleteSyncPoint(SyncPoint* point);
    virtual AURAL_RESULT setMode(unsigned int mode);
    AURAL_RESULT         getMode(unsigned int* mode);
    // 0: loop off; any other count (-1 endless too): loop normal.
    virtual AURAL_RESULT setLoopCount(int count);
    AURAL_RESULT         getLoopCount(int* count);
    // Units 1, 2, 4 (else AURAL_RESULT_FORMAT); an end of 0 or past the
    // length means the last sample.
    virtual AURAL_RESULT setLoopPoints(unsigned int start, AURAL_TIMEUNIT startUnit, unsigned int end,
                                       AURAL_TIMEUNIT endUnit);
    AURAL_RESULT         getLoopPoints(unsigned int* start, AURAL_TIMEUNIT startUnit, unsigned int* end,
                                       AURAL_TIMEUNIT endUnit);
    AURAL_RESULT         setUserData(void* userData);
    AURAL_RESULT         getUserData(void** userData);

    // Creation and loading (the system's side).
    // Fills [offset, offset + length) of the sound's own data from its codec
    // (samples, or bytes for a compressed sample); *read gets the samples.
    AURAL_RESULT readIntoSample(unsigned int offset, unsigned int length, unsigned int* read);
    AURAL_RESULT clearData(unsigned int offset, unsigned int length);
    AURAL_RESULT setSubSoundIndex(int index);
    // A sub-sound's length: the codec's, when the codec owns the sub-sounds
    // (one object may then stand for them all).
    unsigned int subSoundLength(int index) const;
    // Before a release: a sound still queued for the non-blocking loader
    // leaves the queue; one being loaded is waited for.
    void         waitForLoader();
    // Removes the sound from its group's list and the system's sound list.
    void         unlinkLists();
    // Releases every sub-sound (one object standing for several once) and
    // the array; sub-sounds reading through this sound's codec let it be.
    void         releaseSubSounds();

    LinkedListNode                mNode;  // in the system's sound list
    int                           mType;
    int                           mFormat;
    unsigned int                  mMode;
    char*                         mName;  // 256 characters, or null
    unsigned int                  mPosition;
    unsigned int                  mLength;  // PCM samples; 0xFFFFFFFF for an open-ended stream
    unsigned int                  mLengthBytes;
    unsigned int                  mLoopStart;
    unsigned int                  mLoopLength;
    int                           mLoopCount;
    unsigned int                  mFlags;
    Codec*                        mCodec;
    int                           mChannels;
    float                         mDefaultVolume;
    float                         mDefaultFrequency;
    float                         mDefaultPan;
    int                           mDefaultPriority;
    unsigned int                  mChannelMask;
    float                         mFrequencyVariation;
    float                         mVolumeVariation;
    float                         mPanVariation;
    float                         mMinDistance;
    float                         mMaxDistance;
    float                         mConeInsideAngle;
    float                         mConeOutsideAngle;
    float                         mConeOutsideVolume;
    AURAL_VECTOR*                 mRolloffPoints;
    int                           mNumRolloffPoints;
    SoundI**                      mSubSound;
    int                           mNumSubSounds;
    int                           mNumFilledSubSounds;
    SoundI*                       mParent;
    int                           mSubSoundIndex;
    SentenceEntry*                mSentence;
    int                           mSentenceCount;
    Sample*                       mSampleOwner;  // the container a part belongs to, else itself
    void*                         mUserData;
    SystemI*                      mSystem;
    int                           mMemoryUsed;
    LinkedListNode                mSyncPoints;
    int                           mNumSyncPoints;
    int                           mOpenState;
    AsyncRecord*                  mAsync;       // a non-blocking creation's request
    AURAL_RESULT                  mOpenResult;  // why the open state is 2 (error)
    SoundGroupI*                  mSoundGroup;
    LinkedListNode                mSoundGroupNode;
    AURAL_SOUND_PCMREADCALLBACK   mPcmReadCallback;
    AURAL_SOUND_PCMSETPOSCALLBACK mPcmSetPosCallback;
    SoundI*                       mCallbackSound;
    int                           mPlayingChannels;  // channels playing the sound now

protected:
    AURAL_RESULT releaseBase(bool freeThis);
};

// Samples: a sound whose whole data lives in memory of an output.
class Sample : public SoundI {
public:
    static constexpr int          kMaxParts        = 16;
    static constexpr unsigned int kSharedBufferSize = 16384;

    AURAL_RESULT release(bool freeThis) override;
    AURAL_RESULT lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                      unsigned int* len2) override;
    AURAL_RESULT unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2) override;
    AURAL_RESULT setDefaults(float frequency, float volume, float pan, int priority) override;
    AURAL_RESULT setVariations(float frequency, float volume, float pan) override;
    AURAL_RESULT set3DMinMaxDistance(float minimum, float maximum) override;
    AURAL_RESULT set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume) override;
    AURAL_RESULT setMode(unsigned int mode) override;
    AURAL_RESULT setLoopCount(int count) override;
    AURAL_RESULT setLoopPoints(unsigned int start, AURAL_TIMEUNIT startUnit, unsigned int end,
                               AURAL_TIMEUNIT endUnit) override;

    // Raw access to the sample's own memory (no parts).
    virtual AURAL_RESULT lockInternal(unsigned int offset, unsigned int length, void** ptr1, void** ptr2,
                                      unsigned int* len1, unsigned int* len2);
    virtual AURAL_RESULT unlockInternal(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);
    virtual AURAL_RESULT setBufferData(void* data);

    // Takes the system's shared scratch buffer (a container's lock area).
    AURAL_RESULT acquireSharedBuffer();

    int     mNumParts = 0;
    Sample* mParts[kMaxParts] = {};
    void*   mSharedBuffer     = nullptr;  // held while a container exists
    unsigned int mLockOffset  = 0;
    unsigned int mLockLength  = 0;

private:
    // Moves a locked range between the scratch buffer and the parts.
    AURAL_RESULT interleave(unsigned int offset, unsigned int length, bool fromParts);
};

}  // namespace Aural
