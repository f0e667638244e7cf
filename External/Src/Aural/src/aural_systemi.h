// The object behind a public system handle: what the public layer reads of it
// (list link, system index, channel array) and the operations it forwards to.
// Operations of a system's own work answer AURAL_RESULT_UNSUPPORTED until the
// system object is built out.
#pragma once
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_dsp_connectioni.h"
#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_output_polled.h"

namespace Aural {

class ChannelI;
class SoundI;
class DSPI;
class Output;
struct DSPDescription;
struct OsCriticalSection;

// A queued edit of the DSP graph.
struct DSPConnectionRequest {
    enum {
        ADD_INPUT            = 0,  // no cycle check
        ADD_INPUT_CHECKED    = 1,
        DISCONNECT_FROM      = 2,  // a null input: every input and output
        DISCONNECT_INPUTS    = 3,
        DISCONNECT_OUTPUTS   = 4,
        DISCONNECT_ALL       = 5,
    };
    LinkedListNode  node;
    DSPI*           target;
    DSPI*           input;
    DSPConnectionI* connection;
    int             type;
};

// What the mixer side of a system is built with; the system's init fills it
// from its settings and the chosen output.
struct MixerSettings {
    int          outputRate;
    int          outputChannels;       // software output channels, at least 2 for the pool
    int          maxInputChannels;
    int          speakerMode;
    int          softwareFormat;       // the root unit mixes 32-bit float (5)
    unsigned int blockLength;          // samples per mixer block
    int          numBlocks;            // blocks in the output's ring
    int          maxSoftwareChannels;
    unsigned int initFlags;
};

class SystemI {
public:
    static constexpr int kMaxSystems = 15;

    constexpr SystemI() : mNode(this), mIndex(0), mChannel(nullptr), mNumChannels(0), mInitialised(false) {}

    // Null handle: AURAL_RESULT_INVALID_HANDLE; null target: AURAL_RESULT_INVALID_PARAM;
    // a handle that is not a living system (compared by address only): INVALID_HANDLE.
    static AURAL_RESULT validate(System* system, SystemI** systemI);
    // The living system with that index; none gives AURAL_RESULT_INVALID_PARAM.
    static AURAL_RESULT getInstance(int index, SystemI** systemI);

    // Unlinks the system (closing it when initialised) and frees it.
    AURAL_RESULT release();
    AURAL_RESULT setOutput(AURAL_OUTPUTTYPE output);
    AURAL_RESULT getNumDrivers(int* numDrivers);
    AURAL_RESULT getDriverInfo(int id, char* name, int nameLen, AURAL_GUID* guid);
    AURAL_RESULT getDriverCaps(int id, AURAL_CAPS* caps, int* minFrequency, int* maxFrequency,
                               AURAL_SPEAKERMODE* speakerMode);
    AURAL_RESULT getDriver(int* driver);
    AURAL_RESULT setSoftwareChannels(int numSoftwareChannels);
    AURAL_RESULT setDSPBufferSize(unsigned int bufferLength, int numBuffers);
    AURAL_RESULT setSpeakerMode(AURAL_SPEAKERMODE speakerMode);
    AURAL_RESULT init(int maxChannels, AURAL_INITFLAGS flags, void* extraDriverData);
    AURAL_RESULT update();
    AURAL_RESULT set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    AURAL_RESULT set3DListenerAttributes(int listener, const AURAL_VECTOR* pos, const AURAL_VECTOR* vel,
                                         const AURAL_VECTOR* forward, const AURAL_VECTOR* up);
    AURAL_RESULT getHardwareChannels(int* num2D, int* num3D, int* total);
    AURAL_RESULT createSound(const char* nameOrData, AURAL_MODE mode, AURAL_CREATESOUNDEXINFO* exInfo,
                             SoundI** sound);
    // Channel handles in and out are handle values (see ChannelI).
    AURAL_RESULT playSound(AURAL_CHANNELINDEX channelId, SoundI* sound, bool paused, Channel** channel);
    AURAL_RESULT getChannel(int channelId, Channel** channel);

    // Mixer side. initMixer builds the locks, the connection pool, the
    // request records, the scratch buffers and the root unit (a mixer unit
    // until the sound card unit exists); closeMixer frees them. On failure
    // initMixer leaves nothing allocated.
    static constexpr int kNumRequests    = 1024;
    static constexpr int kNumLevelBuffers = 128;

    AURAL_RESULT initMixer(const MixerSettings& settings);
    AURAL_RESULT closeMixer();
    // The lock that callers may take to keep the mixer out (held for every
    // whole mix call).
    AURAL_RESULT lockDSP();
    AURAL_RESULT unlockDSP();
    // Applies every pending request in order; nothing while a flush is
    // already running on this thread. Takes the mixer lock first when asked
    // (the immediate edits take it anyway).
    AURAL_RESULT flushDSPConnectionRequests(bool mixerLock = true);
    // Queues a request; applies the queue on the spot when no record is free.
    AURAL_RESULT queueDSPConnectionRequest(int type, DSPI* target, DSPI* input, DSPConnectionI* connection);
    // Category 0 units from a caller's description (its first 16 fields).
    AURAL_RESULT createDSP(const DSPDescription* description, DSPI** dsp);
    // Type 1 is the "Aural Mixer unit"; other types need the plug-in factory
    // (AURAL_RESULT_PLUGIN_MISSING until then).
    AURAL_RESULT createDSPByType(int type, DSPI** dsp);
    // Stops every channel playing the unit.
    AURAL_RESULT stopDSP(DSPI* dsp);
    // The shared buffer of a tree level, allocated on first use. Levels
    // 1..127; others give AURAL_RESULT_DSP_CONNECTION.
    AURAL_RESULT getLevelBuffer(int level, float** buffer);
    float*       levelBuffer(int level) const {
        return level > 0 && level < kNumLevelBuffers ? mLevelBuffers[level] : nullptr;
    }
    // Floats of every scratch, level and private buffer.
    unsigned int mixBufferFloats() const;
    // A zeroed block of `floats` floats whose data starts at a 16-byte boundary.
    static AURAL_RESULT allocAligned(unsigned int floats, void** memory, float** aligned, const char* file,
                                     int line);

    LinkedListNode mNode;         // in the system list; owner is the system
    int            mIndex;        // 1..15; 0 for the static head
    ChannelI*      mChannel;      // channel array, null until initialised
    int            mNumChannels;  // entries of mChannel
    bool           mInitialised;

    OsCriticalSection*    mDSPLock           = nullptr;
    OsCriticalSection*    mDSPConnectionLock = nullptr;
    OsCriticalSection*    mMixerLock         = nullptr;
    DSPConnectionPool     mConnectionPool;
    DSPConnectionRequest* mRequests = nullptr;
    LinkedListNode        mRequestFree;
    LinkedListNode        mRequestPending;
    unsigned int          mFlushThread = 0;  // thread running the flush, 0 when none
    void*                 mScratchMemory[2] = {};
    float*                mScratch[2]       = {};
    int                   mScratchIndex     = 0;
    void*                 mLevelMemory[kNumLevelBuffers]  = {};
    float*                mLevelBuffers[kNumLevelBuffers] = {};
    bool                  mInMix    = false;
    uint64_t              mDSPClock = 0;  // samples mixed
    MixerSettings         mMixer    = {};
    DSPI*                 mSoundCardUnit = nullptr;  // root of the graph
    LinkedListNode        mDSPHead;                  // every unit of the system
    Output*               mOutput = nullptr;
    TimeStamp             mMixerMeter;
    TimeStamp             mUpdateMeter;
    TimeStamp             mStreamMeter;
    SpeakerLevelsPool     mSpeakerLevelsPool;
};

}  // namespace Aural
