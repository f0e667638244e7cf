// The object behind a public system handle.
//
// A system holds the software format and buffer settings that must be fixed
// before start, chooses and drives one output back-end, and on init builds
// the playback machinery: the software output, the DSP graph's root units,
// the connection pool, the master channel and sound groups, the channel
// array and the emulated (virtual) output. Most setters are allowed only
// before init (AURAL_RESULT_INITIALIZED after); operations that need an
// initialised system answer AURAL_RESULT_UNINITIALIZED before.
//
// The system object is constant-initialised (the static head of the system
// list is one), so every member has a constant default.
#pragma once
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_dsp_connectioni.h"
#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_output_polled.h"
#include "External/Src/Aural/src/aural_reverbi.h"

namespace Aural {

class ChannelI;
class ChannelGroupI;
class SoundI;
class Sample;
class SoundGroupI;
class DSPI;
class Output;
class OutputSoftware;
class OutputEmulated;
class PluginFactory;
class Stream;
class Codec;
class File;
class Thread;
struct CodecWaveFormat;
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

// Init flags.
enum : unsigned int {
    SYSTEM_INIT_STREAM_FROM_UPDATE = 0x1,  // no stream thread: update decodes the streams
    SYSTEM_INIT_3D_RIGHTHANDED     = 0x2,
    SYSTEM_INIT_DISABLE_SOFTWARE   = 0x4,
    SYSTEM_INIT_OCCLUSION_LOWPASS  = 0x8,   // software channels get a low-pass unit
    SYSTEM_INIT_HRTF_LOWPASS       = 0x10,  // the low-pass also follows the source angle
    SYSTEM_INIT_ENABLE_PROFILE     = 0x20,
    SYSTEM_INIT_REVERB_FROM_HEAD   = 0x40,
    SYSTEM_INIT_VOL0_BECOMES_VIRTUAL = 0x80,
    SYSTEM_INIT_SYNCMIXERWITHUPDATE = 0x400000,
};

// Speaker modes.
enum {
    AURAL_SPEAKERMODE_RAW         = 0,
    AURAL_SPEAKERMODE_MONO        = 1,
    AURAL_SPEAKERMODE_STEREO      = 2,
    AURAL_SPEAKERMODE_QUAD        = 3,
    AURAL_SPEAKERMODE_SURROUND    = 4,
    AURAL_SPEAKERMODE_5POINT1     = 5,
    AURAL_SPEAKERMODE_7POINT1     = 6,
    AURAL_SPEAKERMODE_PROLOGIC    = 7,
};

struct SpeakerRecord {
    int   speaker;
    float x, y, z;
    int   angle;  // whole degrees, clockwise from ahead
    bool  active;
};

struct Listener {
    AURAL_VECTOR position, positionCopy;
    AURAL_VECTOR velocity, velocityPrevious;
    AURAL_VECTOR up, upPrevious;
    AURAL_VECTOR forward, forwardPrevious;
    AURAL_VECTOR right;
    bool         moved, rotated;
};

// Occlusion by level geometry between two points (aural_geometry.h). The
// system has no geometry until the library makes some; until then every line
// passes unoccluded.
class Geometry;
class GeometryTree;
struct GeometryMgr {
    bool          changed = true;  // cleared by every update, set by a changed object
    bool          hasTree = false;
    GeometryTree* tree    = nullptr;
    Geometry*     queue   = nullptr;  // objects with pending changes
    Geometry*     all     = nullptr;  // every object, for the release
    // Flushes the queue and walks the tree; occlusions are 1 - transmission.
    AURAL_RESULT lineTestAll(const AURAL_VECTOR* from, const AURAL_VECTOR* to, float* direct, float* reverb);
    // An empty, active object at the origin with the identity orientation.
    AURAL_RESULT createGeometry(int maxPolygons, int maxVertices, Geometry** geometry);
    // Frees every object and the tree.
    void         releaseAll();
};

// Whether a sound name is a URL (http, https or mms, either slash, any case).
bool SystemNameIsNet(const char* name, bool unicode);
// A stream's block and ring lengths in samples for a codec block and a
// decode length.
void SystemStreamRing(unsigned int codecBlock, unsigned int decodeLength, unsigned int* block, unsigned int* ring);

class SystemI {
public:
    static constexpr int kMaxSystems = 15;
    static constexpr int kMaxChannels = 4095;

    constexpr SystemI() : mNode(this), mIndex(0), mChannel(nullptr), mNumChannels(0), mInitialised(false) {
        const float positions[8][2] = {{-1, 1}, {1, 1}, {0, 1}, {0, 0}, {-1, -1}, {1, -1}, {-1, 0}, {1, 0}};
        for (int i = 0; i < 8; ++i) {
            mSpeakers[i].speaker = i;
            mSpeakers[i].x       = positions[i][0];
            mSpeakers[i].y       = positions[i][1];
            mSpeakers[i].z       = 0;
            mSpeakers[i].angle   = SpeakerAngleFromXY((int)(positions[i][0] * 256), (int)(positions[i][1] * 256));
            mSpeakers[i].active  = true;
        }
        for (int i = 0; i < 4; ++i) {
            mListeners[i].up = mListeners[i].upPrevious = AURAL_VECTOR{0, 1, 0};
            mListeners[i].forward = mListeners[i].forwardPrevious = AURAL_VECTOR{0, 0, 1};
            mListeners[i].right = AURAL_VECTOR{1, 0, 0};
        }
        applySpeakerMode(AURAL_SPEAKERMODE_STEREO);
    }

    // Null handle: AURAL_RESULT_INVALID_HANDLE; null target: AURAL_RESULT_INVALID_PARAM;
    // a handle that is not a living system (compared by address only): INVALID_HANDLE.
    static AURAL_RESULT validate(System* system, SystemI** systemI);
    // The living system with that index; none gives AURAL_RESULT_INVALID_PARAM.
    static AURAL_RESULT getInstance(int index, SystemI** systemI);

    // Whole degrees 0..359 clockwise from ahead of a direction (x to the
    // right, y ahead), both scaled by 256; integer arithmetic throughout.
    static constexpr int SpeakerAngleFromXY(int X, int Y) {
        if (X == 0 && Y == 0)
            return 0;
        int x = X * 1024, y = Y * 1024, a = (x < 0 ? -x : x) + 1;
        int t = 0;
        if (y >= 0) {
            int r = (y - a) / ((a + y) >> 10);
            t     = 804 - ((r * 804) >> 10);
        } else {
            int r = (y + a) / ((a - y) >> 10);
            t     = 2412 - ((r * 804) >> 10);
        }
        if (X < 0)
            t = -t;
        int angle = t * 180 / 3216;
        if (angle < 0)
            angle += 360;
        if (angle >= 360)
            angle -= 360;
        return angle;
    }

    // Unlinks the system (closing it when initialised) and frees it.
    AURAL_RESULT release();
    AURAL_RESULT setOutput(AURAL_OUTPUTTYPE output);
    AURAL_RESULT getOutput(AURAL_OUTPUTTYPE* output);
    AURAL_RESULT getNumDrivers(int* numDrivers);
    AURAL_RESULT getDriverInfo(int id, char* name, int nameLen, AURAL_GUID* guid);
    AURAL_RESULT getDriverCaps(int id, AURAL_CAPS* caps, int* minFrequency, int* maxFrequency,
                               AURAL_SPEAKERMODE* speakerMode);
    AURAL_RESULT getDriver(int* driver);
    AURAL_RESULT setSoftwareChannels(int numSoftwareChannels);
    AURAL_RESULT setDSPBufferSize(unsigned int bufferLength, int numBuffers);
    AURAL_RESULT getDSPBufferSize(unsigned int* bufferLength, int* numBuffers);
    AURAL_RESULT setSoftwareFormat(int rate, int format, int maxInputChannels);
    AURAL_RESULT getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels,
                                   int* resampleMethod, int* bits);
    AURAL_RESULT setSpeakerMode(AURAL_SPEAKERMODE speakerMode);
    AURAL_RESULT set3DSpeakerPosition(int speaker, float x, float y, bool active);
    AURAL_RESULT init(int maxChannels, AURAL_INITFLAGS flags, void* extraDriverData);
    AURAL_RESULT close();
    AURAL_RESULT closeEx(bool partial);
    AURAL_RESULT update();
    AURAL_RESULT set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    AURAL_RESULT get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
    AURAL_RESULT set3DListenerAttributes(int listener, const AURAL_VECTOR* pos, const AURAL_VECTOR* vel,
                                         const AURAL_VECTOR* forward, const AURAL_VECTOR* up);
    AURAL_RESULT get3DListenerAttributes(int listener, AURAL_VECTOR* pos, AURAL_VECTOR* vel, AURAL_VECTOR* forward,
                                         AURAL_VECTOR* up);
    AURAL_RESULT get3DNumListeners(int* count);
    AURAL_RESULT getHardwareChannels(int* num2D, int* num3D, int* total);
    AURAL_RESULT getCPUUsage(float* mixer, float* stream, float* update, float* total);
    AURAL_RESULT createSound(const char* nameOrData, AURAL_MODE mode, AURAL_CREATESOUNDEXINFO* exInfo,
                             SoundI** sound);
    AURAL_RESULT createSoundInternal(const char* nameOrData, AURAL_MODE mode, AURAL_CREATESOUNDEXINFO* exInfo,
                                     SoundI** sound);
    // The ends of createSoundInternal once a codec took the data: the
    // sample with all data read, or the parent sample holding one such sample
    // per sub-sound (the file is released unless open-only); the container of
    // a codec of type 15 (it keeps the file); or the stream with its ring
    // decoded once and its file double-buffered from `initialBuffer`, the
    // block the file was lent for the creation. On failure buildSample and
    // buildContainer release what they built and leave a pre-made object as
    // it was; buildStream leaves the partly built stream in *made for the
    // caller to release.
    AURAL_RESULT buildSample(const char* nameOrData, File* file, Codec* codec, unsigned int mode,
                             AURAL_CREATESOUNDEXINFO* exInfo, int numSubSounds, SoundI** made);
    AURAL_RESULT buildContainer(Codec* codec, unsigned int mode, AURAL_CREATESOUNDEXINFO* exInfo, int count,
                                SoundI** made);
    AURAL_RESULT buildStream(File* file, Codec* codec, unsigned int mode, unsigned int requested,
                             AURAL_CREATESOUNDEXINFO* exInfo, CodecWaveFormat w, int numSubSounds,
                             void* initialBuffer, Stream** made);
    // One sample of the codec's sub-sound `index` with its data, into a
    // pre-made *made when given; `parent` holds it when the sound has
    // sub-sounds. On failure a sample it made is released, the codec is not.
    AURAL_RESULT loadSample(const char* nameOrData, File* file, Codec* codec, unsigned int mode,
                            AURAL_CREATESOUNDEXINFO* exInfo, int index, Sample* parent, Sample** made);
    // The empty sample object that holds sub-sounds (see buildSample).
    AURAL_RESULT makeHolder(Codec* codec, unsigned int mode, AURAL_CREATESOUNDEXINFO* exInfo, int count,
                            SoundI** made);
    AURAL_RESULT createNonBlocking(const char* nameOrData, AURAL_MODE mode, AURAL_CREATESOUNDEXINFO* exInfo,
                                   SoundI** sound);
    AURAL_RESULT buildSubStream(Codec* codec, unsigned int mode, Stream* stream, int count, int initial);
    // An empty name buffer takes the codec's title tag, else the file name.
    void         nameFromTagsOrFile(SoundI* sound, Codec* codec, const char* nameOrData, bool memory, bool unicode);
    // Settles a sample's mode and has the right output make it (a container
    // of mono parts when the output holds fewer channels per sample).
    AURAL_RESULT createSample(unsigned int mode, const CodecWaveFormat* waveFormat, Sample** sample);
    AURAL_RESULT createSoundGroup(const char* name, SoundGroupI** group);
    AURAL_RESULT createChannelGroup(const char* name, ChannelGroupI** group);
    AURAL_RESULT getMasterChannelGroup(ChannelGroupI** group);
    AURAL_RESULT getDSPHead(DSPI** unit);
    // Channel handles in and out are handle values (see ChannelI).
    AURAL_RESULT playSound(AURAL_CHANNELINDEX channelId, SoundI* sound, bool paused, Channel** channel);
    AURAL_RESULT allocateChannel(AURAL_CHANNELINDEX channelId, SoundI* sound, ChannelI** channel);
    AURAL_RESULT getChannel(int channelId, Channel** channel);
    // Stops every channel playing the sound.
    AURAL_RESULT stopSound(SoundI* sound);
    // One pass over the playing stream channels (the stream thread's, or
    // update's with SYSTEM_INIT_STREAM_FROM_UPDATE).
    AURAL_RESULT updateStreams();
    // Recording into a sample through the output's record callbacks: the
    // output base's reader copies what the device captured into the sound
    // on every mix. Without loop the recording stops when the sound is full.
    AURAL_RESULT recordStart(int driver, SoundI* sound, bool loop);
    AURAL_RESULT recordStop();
    // The write position in the sound (PCM samples).
    AURAL_RESULT getRecordPosition(unsigned int* position);
    AURAL_RESULT isRecording(bool* recording);
    AURAL_RESULT getReverbFlag(bool* flag);
    AURAL_RESULT setReverbFlag(bool flag);
    // Reverbs (aural_reverbi.cpp). The record's instance picks the global
    // reverb's instance (69 outside 0..3); an instance gets its unit when
    // its environment is not -1 or when forced (66 without an "SFX Reverb"
    // unit type). The ambient reverb is the system 3D reverb's instance 0.
    AURAL_RESULT setReverbProperties(const ReverbProperties* properties, bool force = false);
    AURAL_RESULT getReverbProperties(ReverbProperties* properties);
    AURAL_RESULT setReverbAmbientProperties(const ReverbProperties* properties, bool force = false);
    AURAL_RESULT getReverbAmbientProperties(ReverbProperties* properties);
    // An environment other than -1 sets the reverb flag.
    AURAL_RESULT setDefaultReverb(const ReverbProperties* properties);
    AURAL_RESULT getDefaultReverb(ReverbProperties* properties);
    // User 3D reverbs of mode 1 and of mode 2.
    int          countOwnUnitReverbs() const;
    int          countBlendedReverbs() const;
    // Blends the user 3D reverbs heard at listener 0 into the system 3D
    // reverb; run by every update.
    AURAL_RESULT update3DReverbs();
    // A user 3D reverb (REVERB_MODE_OWN or REVERB_MODE_BLENDED) in the
    // system's list; the library's own, no public call makes one. Released
    // with ReverbI::release(true) or at close.
    AURAL_RESULT createReverb3D(int mode, ReverbI** reverb);
    // Channels of the priority-sorted list from its front.
    ChannelI*    sortedFirst() const;
    ChannelI*    sortedNext(const ChannelI* channel) const;

    // The mixer clock's millisecond source, for tests: null restores the
    // platform clock.
    static void setClockForTest(unsigned int (*clock)());

    // Mixer side. initMixer builds the locks, the connection pool, the
    // request records, the scratch buffers and the root unit (the sound card
    // unit in the software format); closeMixer frees them. On failure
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
    // A zeroed block of `floats` floats whose data starts at a 64-byte boundary
    // (a cache line; at least the 16 bytes the vector loops need).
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

    // Settings (fixed by init).
    unsigned int mInitFlags           = 0;
    unsigned short mProfilePort       = 0;  // the profiling server's; 0 is its default
    unsigned int mInitThread          = 0;  // the thread that called init
    int          mOutputType          = 0;  // 0: chosen by the operating system
    int          mOutputIndex         = 0;
    int          mDriver              = 0;
    int          mSoftwareRate        = 48000;
    int          mSoftwareFormat      = 2;  // 16-bit PCM
    int          mOutputChannels      = 2;
    int          mMaxInputChannels    = 6;
    int          mResampleMethod      = 1;  // linear
    unsigned int mDSPBufferLength     = 1024;
    unsigned int mDSPBufferTotal      = 4096;
    int          mNumSoftwareChannels = 64;
    // Hardware voices an output may offer: fewer than the minimum give none,
    // more than the maximum are cut.
    int          mMinHardware2D       = 0;
    int          mMaxHardware2D       = 1000;
    int          mMinHardware3D       = 0;
    int          mMaxHardware3D       = 1000;
    unsigned int mStreamFileBufferSize = 16384;
    unsigned int mStreamFileBufferUnit = 8;  // raw file bytes
    unsigned int mStreamDecodeMs       = 400;
    float        mLowpassMinAngle      = 180.0f;
    float        mLowpassMaxAngle      = 360.0f;
    float        mLowpassFrequency     = 4000.0f;
    float        mVirtualThreshold     = 0.0f;
    int          mSpeakerMode          = AURAL_SPEAKERMODE_STEREO;
    SpeakerRecord mSpeakers[8]         = {};
    int          mSpeakerOrder[8]      = {};  // speakers by angle
    int          mNumSpeakerOrder      = 0;
    Listener     mListeners[4]         = {};
    int          mNumListeners         = 1;
    float        mDopplerScale         = 1.0f;
    float        mDistanceFactor       = 1.0f;
    float        mRolloffScale         = 1.0f;
    float (*mRolloffCallback)(Channel* channel, float distance) = nullptr;

    // What init builds.
    PluginFactory*  mPluginFactory     = nullptr;
    char            mPluginPath[256]   = {};  // handed to the factory; empty in this program
    bool            mPluginsRegistered = false;
    int             mWavCodecIndex     = -1;
    OutputSoftware* mSoftware          = nullptr;
    OutputEmulated* mEmulated          = nullptr;
    DSPI*           mChannelGroupTarget = nullptr;  // "Aural ChannelGroup Target Unit"
    ChannelGroupI*  mMasterChannelGroup = nullptr;
    LinkedListNode  mChannelGroups;
    SoundGroupI*    mMasterSoundGroup   = nullptr;
    LinkedListNode  mSoundGroupsActive;
    LinkedListNode  mSoundGroupsInactive;
    LinkedListNode  mSounds;         // every sound of the system
    LinkedListNode  mChannelFree;    // idle channels, most recently freed first
    LinkedListNode  mChannelUsed;    // channels handed out, newest last
    LinkedListNode  mChannelSorted;  // by priority key, most important first
    OsCriticalSection* mSampleLock     = nullptr;
    OsCriticalSection* mStreamDataLock = nullptr;
    OsCriticalSection* mStreamListLock = nullptr;
    OsCriticalSection* mStreamLock       = nullptr;  // a stream channel's refill state
    OsCriticalSection* mStreamUpdateLock = nullptr;  // one whole stream update, or a seek or stop
    LinkedListNode     mStreamChannels;              // stream channels playing, under the list lock
    LinkedListNode*    mStreamCursor = nullptr;      // the stream thread's next channel
    Thread*            mStreamThread = nullptr;
    // Output-side recording: the sound recorded into, and the reader's
    // scratch of float frames.
    float*             mRecordScratch       = nullptr;
    unsigned int       mRecordScratchFrames = 0;
    SharedBuffer    mSharedSampleBuffer;
    GeometryMgr     mGeometry;
    bool            mReverbFlag        = false;
    ReverbI*        mReverbGlobal      = nullptr;
    ReverbI*        mReverb3D          = nullptr;  // the ambient reverb
    LinkedListNode  mReverbs;                      // user 3D reverbs
    ReverbProperties mReverbDefault    = kReverbPropertiesOff;
    bool            mUpdated           = false;  // an update has stored its time
    unsigned int    mLastUpdateMs      = 0;
    unsigned int    mDeviceCheckMs     = 0;

private:
    AURAL_RESULT initReverbs();
    void         closeReverbs();
    AURAL_RESULT switchReverbOn(ReverbI* reverb, int instance, unsigned int instanceBit);
    constexpr void applySpeakerMode(int mode) {
        mSpeakerMode = mode;
        struct Place {
            int   speaker;
            float x, y;
        };
        const Place stereo[]   = {{0, -1, 0}, {1, 1, 0}};
        const Place quad[]     = {{0, -1, 1}, {1, 1, 1}, {4, -1, -1}, {5, 1, -1}};
        const Place surround[] = {{0, -1, 1}, {1, 1, 1}, {2, 0, 1}, {4, -1, -1}, {5, 1, -1}, {6, -1, 0}, {7, 1, 0}};
        const Place* places    = nullptr;
        int          count     = 0;
        switch (mode) {
        case AURAL_SPEAKERMODE_MONO: mOutputChannels = 1; break;
        case AURAL_SPEAKERMODE_STEREO: mOutputChannels = 2, places = stereo, count = 2; break;
        case AURAL_SPEAKERMODE_QUAD: mOutputChannels = 4, places = quad, count = 4; break;
        case AURAL_SPEAKERMODE_SURROUND: mOutputChannels = 5, places = surround, count = 5; break;
        case AURAL_SPEAKERMODE_5POINT1: mOutputChannels = 6, places = surround, count = 5; break;
        case AURAL_SPEAKERMODE_7POINT1: mOutputChannels = 8, places = surround, count = 7; break;
        case AURAL_SPEAKERMODE_PROLOGIC: mOutputChannels = 2, places = surround, count = 5; break;
        default: break;
        }
        for (int i = 0; i < count; ++i) {
            SpeakerRecord& record = mSpeakers[places[i].speaker];
            record.x              = places[i].x;
            record.y              = places[i].y;
            record.z              = 0;
            record.angle          = SpeakerAngleFromXY((int)(places[i].x * 256), (int)(places[i].y * 256));
            record.active         = true;
        }
        if (mode != AURAL_SPEAKERMODE_RAW)
            updateSpeakerOrder();
    }

    // The active speakers but the low-frequency one by ascending angle.
    constexpr void updateSpeakerOrder() {
        int  n      = mSpeakerMode == AURAL_SPEAKERMODE_QUAD || mSpeakerMode == AURAL_SPEAKERMODE_PROLOGIC
                          ? 6
                          : mOutputChannels;
        bool chosen[8] = {};
        mNumSpeakerOrder = 0;
        for (int i = 0; i < 8; ++i)
            mSpeakerOrder[i] = 0;
        for (int pass = 0; pass < n && pass < 8; ++pass) {
            int best = -1;
            for (int k = 0; k < n && k < 8; ++k) {
                if (!mSpeakers[k].active || k == 3 || chosen[k] ||
                    (k == 2 && mSpeakerMode == AURAL_SPEAKERMODE_QUAD) || mSpeakers[k].angle >= 361)
                    continue;
                if (best < 0 || mSpeakers[k].angle < mSpeakers[best].angle)
                    best = k;
            }
            if (best >= 0) {
                chosen[best]                        = true;
                mSpeakerOrder[mNumSpeakerOrder++] = best;
            }
        }
    }

    AURAL_RESULT registerPlugins();
    AURAL_RESULT ensureFactory();
    AURAL_RESULT updateChannels(unsigned int elapsedMs);
    AURAL_RESULT updateSoundGroups(unsigned int elapsedMs);
    AURAL_RESULT giveVoicesToVirtualChannels();
};

}  // namespace Aural
