// Channels: the object behind every channel handle.
//
// A channel keeps what the application sees (volume, frequency, pan or
// speaker levels, mute, pause, group, 3D state) and forwards every change to
// its real channels, one per sub-channel of what it plays. The system owns a
// fixed array of channels on three lists: free, playing (used) and sorted by
// priority. The handle of a channel is a 32-bit value: system index in bits
// 28..31, channel index in bits 16..27, generation in bits 0..15; the handle
// goes stale by one generation when the sound ends (AURAL_RESULT_INVALID_HANDLE)
// and by two once the slot is reused (AURAL_RESULT_CHANNEL_STOLEN).
//
// Setters forward to every real channel and return the first failure;
// without a real channel they answer AURAL_RESULT_INVALID_HANDLE; 3D calls on
// a 2D channel answer AURAL_RESULT_NEEDS_3D.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_channelreal.h"
#include "External/Src/Aural/src/aural_globals.h"

namespace Aural {

class SystemI;
class SoundI;
class DSPI;
class ChannelGroupI;
struct SyncPoint;

enum {
    CHANNELI_PAUSED        = 0x1,
    CHANNELI_MUTED         = 0x2,
    CHANNELI_VIRTUAL_SWAP  = 0x4,
    CHANNELI_SILENCED      = 0x8,
    CHANNELI_3D_CHANGED    = 0x10,
    CHANNELI_FORCE_VIRTUAL = 0x40,
    CHANNELI_FIRST_UNPAUSE = 0x100,
    CHANNELI_END_DELAY     = 0x400,
};

enum {
    LEVEL_MODE_PAN          = 0,
    LEVEL_MODE_SPEAKER_MIX  = 1,
    LEVEL_MODE_SPEAKER_LEVELS = 2,
};

// What saveState records and restoreState applies.
struct ChannelState {
    ChannelReal*            realChannel;
    float*                  levels;
    unsigned int            mode;
    unsigned int            position;
    unsigned int            loopStart;
    unsigned int            loopEnd;
    SoundI*                 sound;
    DSPI*                   dsp;
    int                     loopCount;
    bool                    mute;
    bool                    paused;
    ReverbChannelProperties reverb;
};

class ChannelI {
public:
    // Handle fields.
    static uint32_t handleSystem(uint32_t handle) { return handle >> 28; }
    static uint32_t handleIndex(uint32_t handle) { return (handle >> 16) & 0xFFF; }
    static uint32_t handleGeneration(uint32_t handle) { return handle & 0xFFFF; }
    static uint32_t makeHandle(uint32_t system, uint32_t index, uint32_t generation) {
        return (system << 28) | ((index & 0xFFF) << 16) | (generation & 0xFFFF);
    }

    // Target null: AURAL_RESULT_INVALID_PARAM, else cleared first. No system of
    // that index or an index past its channels: AURAL_RESULT_INVALID_HANDLE;
    // the system not initialised: AURAL_RESULT_UNINITIALIZED; a generation one
    // behind the channel's: INVALID_HANDLE, two or more: AURAL_RESULT_CHANNEL_STOLEN.
    // Generation 0 matches any.
    static AURAL_RESULT validate(Channel* channel, ChannelI** channelI);

    ChannelI();
    AURAL_RESULT init(int index, SystemI* system);

    // The public operations.
    AURAL_RESULT stop();
    AURAL_RESULT setPaused(bool paused);
    AURAL_RESULT getPaused(bool* paused);
    AURAL_RESULT setVolume(float volume, bool force = false);
    AURAL_RESULT getVolume(float* volume);
    AURAL_RESULT setFrequency(float frequency);
    AURAL_RESULT getFrequency(float* frequency);
    AURAL_RESULT setPan(float pan, bool apply = true);
    AURAL_RESULT setSpeakerMix(float fl, float fr, float c, float lfe, float bl, float br, float sl, float sr,
                               bool apply = true);
    AURAL_RESULT setSpeakerLevels(int speaker, const float* levels, int count, bool apply = true);
    AURAL_RESULT setMute(bool mute);
    AURAL_RESULT getMute(bool* mute);
    AURAL_RESULT setPriority(int priority);
    // Type 0: end delay in ms (high word); 1: start DSP clock; 2: end DSP clock.
    AURAL_RESULT setDelay(int type, unsigned int high, unsigned int low);
    AURAL_RESULT getSpeakerLevels(int speaker, float* levels, int count);
    AURAL_RESULT setPosition(unsigned int position, AURAL_TIMEUNIT unit);
    AURAL_RESULT getPosition(unsigned int* position, AURAL_TIMEUNIT unit);
    AURAL_RESULT setLoopCount(int loopCount);
    AURAL_RESULT getLoopCount(int* loopCount);
    AURAL_RESULT setLoopPoints(unsigned int start, AURAL_TIMEUNIT startUnit, unsigned int end,
                               AURAL_TIMEUNIT endUnit);
    AURAL_RESULT getLoopPoints(unsigned int* start, AURAL_TIMEUNIT startUnit, unsigned int* end,
                               AURAL_TIMEUNIT endUnit);
    AURAL_RESULT setMode(unsigned int mode);
    AURAL_RESULT getMode(unsigned int* mode);
    AURAL_RESULT setChannelGroup(ChannelGroupI* group);
    AURAL_RESULT isPlaying(bool* isPlaying);
    AURAL_RESULT isVirtual(bool* isVirtual);
    AURAL_RESULT getCurrentSound(SoundI** sound);
    AURAL_RESULT getCurrentDSP(DSPI** dsp);
    AURAL_RESULT getDSPHead(DSPI** unit);
    AURAL_RESULT setReverbProperties(const ReverbChannelProperties* properties);
    AURAL_RESULT getReverbProperties(ReverbChannelProperties* properties);
    AURAL_RESULT set3DAttributes(const AURAL_VECTOR* pos, const AURAL_VECTOR* vel);
    AURAL_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);
    AURAL_RESULT set3DOcclusion(float direct, float reverb, bool alsoTargets = true);
    AURAL_RESULT getAudibility(float* audibility, bool includeFade = false);

    // The system's side.
    AURAL_RESULT play(SoundI* sound, bool paused, bool reset, bool startMuted);
    AURAL_RESULT playDSP(DSPI* dsp, bool paused, bool reset, bool startMuted);
    AURAL_RESULT stopEx(bool resetHandle, bool free, bool clear, bool stopReal, bool resetGroup, bool tail,
                        bool allowEndDelay);
    void         updateHandle(bool playing);
    void         returnToFreeList();
    AURAL_RESULT update(int elapsedMs);
    AURAL_RESULT updatePriority();
    AURAL_RESULT forceVirtual(bool makeVirtual);
    AURAL_RESULT saveState(ChannelState* state);
    AURAL_RESULT restoreState(const ChannelState* state);
    AURAL_RESULT setChannelGroupInternal(ChannelGroupI* group, bool apply);
    AURAL_RESULT calculate3D(int elapsedMs);
    AURAL_RESULT setDefaults();
    // Re-sends what the level mode says (pan, speaker mix or levels).
    AURAL_RESULT applyLevels();
    bool         is3D() const;

    LinkedListNode mNode;      // in the system's free or used list
    LinkedListNode mSortNode;  // in the system's sorted list
    int            mIndex;
    uint32_t       mHandlePlay;     // the handle the last successful play gave out
    SystemI*       mSystem;
    int            mNumRealChannels;
    ChannelReal*   mRealChannel[16];
    uint32_t       mHandleCurrent;  // the handle playSound last gave out for this channel
    unsigned int   mFlags;
    int            mLevelMode;
    int            mPriority;
    uint32_t       mSortKey;
    LinkedListNode* mSyncCursor;
    unsigned int   mSyncLastPosition;
    ChannelGroupI* mChannelGroup;
    LinkedListNode mGroupNode;
    float          mFadeVolume;
    float          mFadeTarget;
    unsigned int   mEndDelay;
    uint64_t       mStartClock;
    uint64_t       mEndClock;
    float          mVolume;
    float          mFrequency;
    float          mPan;
    float          mSpeakerMix[8];
    float          mInputMix[16];
    float*         mLevels;  // output speakers x the system's maximum input channels

    // 3D.
    float          mDirectOcclusionInverse;  // 1 - direct occlusion
    float          mReverbDirectGain;
    float          m3DVolume;
    float          m3DPitch;
    AURAL_VECTOR   mPosition3D;
    AURAL_VECTOR   mVelocity3D;
    float          mDistance;
    float          mMinDistance;
    float          mMaxDistance;
    float          mConeVolume;
    float          mConeInsideAngle;
    float          mConeOutsideAngle;
    float          mConeOutsideVolume;
    AURAL_VECTOR   mConeOrientation;
    float          mDirectOcclusion;
    float          mReverbOcclusion;
    float          mDirectOcclusionTarget;
    float          mReverbOcclusionTarget;
    AURAL_VECTOR*  mRolloffPoints;
    int            mNumRolloffPoints;
    float          mDopplerLevel;

private:
    void         advanceSyncCursor(unsigned int position);
    // What every play with reset sets back.
    void         resetForPlay();
    // Starts the real channels and marks them playing.
    AURAL_RESULT startReal();
};

}  // namespace Aural
