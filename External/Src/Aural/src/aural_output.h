// Outputs: the back-ends that move mixed audio to a device, a file or
// nowhere, and the mix entry that runs the DSP graph for them.
//
// A back-end supplies an OutputDescription (its callbacks; an empty callback
// means the operation is not offered). Every callback receives the output's
// OutputState first; the state's readFromMixer is the entry a back-end calls
// to have a buffer filled, which is Output::mix.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_globals.h"

namespace Aural {

class SystemI;
class ChannelPool;
class ChannelGroupI;
class Output;
struct OutputState;

typedef AURAL_RESULT (*OUTPUT_READFROMMIXER)(OutputState* state, void* buffer, unsigned int samples);

struct OutputState {
    void*                pluginData;     // owned by the back-end
    OUTPUT_READFROMMIXER readFromMixer;  // Output::mix
    Output*              output;         // the output this state lives in
};

typedef AURAL_RESULT (*OUTPUT_GETNUMDRIVERS)(OutputState*, int* count);
typedef AURAL_RESULT (*OUTPUT_GETDRIVERNAME)(OutputState*, int id, char* name, int nameLength);
typedef AURAL_RESULT (*OUTPUT_GETDRIVERCAPS)(OutputState*, int id, int* caps);
typedef AURAL_RESULT (*OUTPUT_INIT)(OutputState*, int driver, unsigned int flags, int* rate, int outputChannels,
                                    int* format, unsigned int blockLength, int blockCount, void* extraData);
typedef AURAL_RESULT (*OUTPUT_CLOSE)(OutputState*);
typedef AURAL_RESULT (*OUTPUT_UPDATE)(OutputState*);
typedef AURAL_RESULT (*OUTPUT_GETHANDLE)(OutputState*, void** handle);
typedef AURAL_RESULT (*OUTPUT_GETPOSITION)(OutputState*, unsigned int* position);
typedef AURAL_RESULT (*OUTPUT_LOCK)(OutputState*, unsigned int offset, unsigned int length, void** p1, void** p2,
                                    unsigned int* l1, unsigned int* l2);
typedef AURAL_RESULT (*OUTPUT_UNLOCK)(OutputState*, void* p1, void* p2, unsigned int l1, unsigned int l2);
typedef int (*OUTPUT_GETSAMPLEMAXCHANNELS)(OutputState*, unsigned int mode, int format);
typedef AURAL_RESULT (*OUTPUT_GETDRIVERINFO)(OutputState*, int id, char* name, int nameLength, AURAL_GUID* guid);
typedef AURAL_RESULT (*OUTPUT_GETDRIVERCAPSEX)(OutputState*, int id, int* caps, int* minRate, int* maxRate,
                                               int* speakerMode);
typedef AURAL_RESULT (*OUTPUT_GETDRIVERCAPSEX2)(OutputState*, int id, int* caps, int* minRate, int* maxRate,
                                                int* speakerMode, int* num2D, int* num3D, int* total);
typedef AURAL_RESULT (*OUTPUT_INITEX)(OutputState*, int driver, unsigned int flags, int* rate, int outputChannels,
                                      int* format, int* speakerMode, unsigned int blockLength, int blockCount,
                                      void* reserved1, void* reserved2, void* extraData);
typedef AURAL_RESULT (*OUTPUT_START)(OutputState*);
typedef AURAL_RESULT (*OUTPUT_STOP)(OutputState*);
typedef AURAL_RESULT (*OUTPUT_CREATESAMPLE)(OutputState*, unsigned int mode, void* waveFormat, void** sample);
typedef AURAL_RESULT (*OUTPUT_GETMEMORYUSED)(OutputState*);
typedef AURAL_RESULT (*OUTPUT_POSTMIX)(OutputState*);
typedef AURAL_RESULT (*OUTPUT_RECORDGETNUMDRIVERS)(OutputState*, int* count);
typedef AURAL_RESULT (*OUTPUT_RECORDGETDRIVERCAPS)(OutputState*, int id, int* caps, int* minRate, int* maxRate);
typedef AURAL_RESULT (*OUTPUT_RECORDSTART)(OutputState*, int id, void* sound, bool loop);
typedef AURAL_RESULT (*OUTPUT_RECORDSTOP)(OutputState*);
typedef AURAL_RESULT (*OUTPUT_RECORDGETPOSITION)(OutputState*, int* position);
typedef AURAL_RESULT (*OUTPUT_SETREVERBPROPERTIES)(OutputState*, const void* properties);
// Builds the back-end's own object (a class derived from Output) in memory of
// objectSize bytes.
typedef Output* (*OUTPUT_CONSTRUCT)(void* memory);

// Output types.
enum {
    AURAL_OUTPUTTYPE_SOFTWARE       = -2,
    AURAL_OUTPUTTYPE_NOSOUND        = 2,
    AURAL_OUTPUTTYPE_NOSOUND_NRT    = 4,
    AURAL_OUTPUTTYPE_WAVWRITER_NRT  = 5,
    AURAL_OUTPUTTYPE_DSOUND         = 6,
    AURAL_OUTPUTTYPE_WINMM          = 7,
    AURAL_OUTPUTTYPE_OPENAL         = 8,
    AURAL_OUTPUTTYPE_WASAPI         = 9,
    AURAL_OUTPUTTYPE_ASIO           = 10,
};

struct OutputDescription {
    const char*                 name;
    unsigned int                version;  // 0x00010100
    int                         polling;  // non-zero: fed by the polled mixer thread
    OUTPUT_GETNUMDRIVERS        getNumDrivers;
    OUTPUT_GETDRIVERNAME        getDriverName;
    OUTPUT_GETDRIVERCAPS        getDriverCaps;
    OUTPUT_INIT                 init;
    OUTPUT_CLOSE                close;
    OUTPUT_UPDATE               update;
    OUTPUT_GETHANDLE            getHandle;
    OUTPUT_GETPOSITION          getPosition;
    OUTPUT_LOCK                 lock;
    OUTPUT_UNLOCK               unlock;
    LinkedListNode              node;  // the factory's list of registered outputs
    int                         outputType;
    unsigned int                objectSize;  // bytes of the back-end's object
    uint32_t                    reserved1;
    OUTPUT_GETSAMPLEMAXCHANNELS getSampleMaxChannels;
    OUTPUT_GETDRIVERINFO        getDriverInfo;
    OUTPUT_GETDRIVERCAPSEX      getDriverCapsEx;
    OUTPUT_GETDRIVERCAPSEX2     getDriverCapsEx2;
    OUTPUT_INITEX               initEx;
    OUTPUT_START                start;
    OUTPUT_STOP                 stop;
    uint32_t                    reserved2;
    OUTPUT_CREATESAMPLE         createSample;
    OUTPUT_GETMEMORYUSED        getMemoryUsed;
    OUTPUT_POSTMIX              postMix;
    OUTPUT_RECORDGETNUMDRIVERS  recordGetNumDrivers;
    OUTPUT_GETDRIVERINFO        recordGetDriverInfo;
    OUTPUT_RECORDGETDRIVERCAPS  recordGetDriverCaps;
    OUTPUT_RECORDSTART          recordStart;
    OUTPUT_RECORDSTOP           recordStop;
    OUTPUT_RECORDGETPOSITION    recordGetPosition;
    OUTPUT_LOCK                 recordLock;
    OUTPUT_UNLOCK               recordUnlock;
    OUTPUT_SETREVERBPROPERTIES  setReverbProperties;
    OUTPUT_CONSTRUCT            construct;  // empty: Output, or OutputPolled when polling
};

// The region of `length` bytes from `offset` (below `size`) of a ring of
// `size` bytes at `ring`, split at the ring's end.
inline void OutputRingRegion(uint8_t* ring, unsigned int size, unsigned int offset, unsigned int length, void** p1,
                             void** p2, unsigned int* l1, unsigned int* l2) {
    *p1 = ring + offset;
    if (offset + length > size) {
        *l1 = size - offset;
        *p2 = ring;
        *l2 = offset + length - size;
    } else {
        *l1 = length;
        *p2 = nullptr;
        *l2 = 0;
    }
}

// A record lock on a ring of `total` bytes: the length is cut to the ring; an
// offset at or beyond its end (or no ring) gives AURAL_RESULT_INVALID_PARAM
// with every out cleared.
inline AURAL_RESULT OutputRecordRegion(uint8_t* ring, unsigned int total, unsigned int offset, unsigned int length,
                                       void** p1, void** p2, unsigned int* l1, unsigned int* l2) {
    if (!p1 || !p2 || !l1 || !l2)
        return AURAL_RESULT_INVALID_PARAM;
    if (length > total)
        length = total;
    if (offset >= total || !ring) {
        *p1 = *p2 = nullptr;
        *l1 = *l2 = 0;
        return AURAL_RESULT_INVALID_PARAM;
    }
    OutputRingRegion(ring, total, offset, length, p1, p2, l1, l2);
    return AURAL_RESULT_OK;
}

// Runs inside Output::mix while the recording flag is set; the recording
// code installs it.
typedef AURAL_RESULT (*OUTPUT_RECORDREADER)(Output* output);

class Output {
public:
    Output();
    virtual ~Output();

    // Frees the object (its memory came from the library's pool) when asked.
    virtual AURAL_RESULT release(bool freeMemory = true);
    // AURAL_RESULT_INVALID_PARAM for a null array; AURAL_RESULT_CHANNEL_ALLOC
    // without the pool the mode asks for (3D with 0x10, else primary).
    virtual AURAL_RESULT getFreeChannel(unsigned int mode, void** channels, int count, int reserved, int* found,
                                        bool allowHeldBack);

    // Mixes `samples` frames of the software format into `buffer`, block by
    // block, under the system's DSP lock and mixer lock. A null buffer, no
    // samples or no root unit: AURAL_RESULT_INVALID_PARAM, nothing produced.
    // Adds the frames to the system's DSP clock and one mixer block per call
    // to the library's millisecond clock.
    AURAL_RESULT        mix(void* buffer, unsigned int samples);
    static AURAL_RESULT readFromMixer(OutputState* state, void* buffer, unsigned int samples);
    // Sets the system and the state's entry; the factory's part of building
    // an output.
    void                attach(SystemI* system);

    LinkedListNode      mNode;
    Global*             mGlobal;
    OutputState         mState;
    ChannelPool*        mChannelPool;
    bool                mEnumerated;
    uint8_t             mFlags2;
    SystemI*            mSystem;
    ChannelPool*        mChannelPool3D;
    int                 mExtraBlocks;  // shifts the block the polled feed fills
    ChannelGroupI*      mMusicChannelGroup;
    int                 mNum2DChannels;
    int                 mNum3DChannels;
    int                 mTotalChannels;
    bool                mRecordEnumerated;
    bool                mRecording;
    unsigned int        mRecordWritePosition;
    bool                mRecordLoop;
    int                 mRecordFormat;
    unsigned int        mRecordReadPosition;
    unsigned int        mRecordRingLength;
    void*               mRecordSound;
    int                 mRecordRate;
    bool                mRecordResample;
    OUTPUT_RECORDREADER mRecordReader;
    OutputDescription   mDescription;
};

}  // namespace Aural
