// DSP units and the DSP graph.
//
// All audio of the software mixer passes through a graph of units. The graph
// is pulled: once per mix block the output asks its root unit for a block;
// every unit first reads each of its inputs, mixes them through their
// connections into one buffer, then runs its own read callback over the
// result. Connections carry a level matrix and a volume (aural_dsp_connectioni.h).
//
// Editing the graph:
// - The API forms (addInput, disconnectFrom, disconnectAll) only queue a
//   request; requests are applied in order before every mix, on locked
//   queries and on the spot when the system's 1024 request records run out.
//   addInput hands its connection back at once, before it is linked.
// - The immediate forms (...Internal) are for the mixer's own units and the
//   request flush. Every path takes the system's mixer lock before its
//   connection lock.
// - A connection that would close a cycle, or make the tree deeper than the
//   system's level buffers, is refused with AURAL_RESULT_DSP_CONNECTION and
//   changes nothing.
//
// A unit with several outputs is executed once per block; its later parents
// receive the block it produced, kept in its private buffer.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_dsp_connectioni.h"
#include "External/Src/Aural/src/aural_globals.h"

namespace Aural {

class DSPI;
class SystemI;
struct DSPState;

typedef AURAL_RESULT (*DSP_CREATECALLBACK)(DSPState* state);
typedef AURAL_RESULT (*DSP_RELEASECALLBACK)(DSPState* state);
typedef AURAL_RESULT (*DSP_RESETCALLBACK)(DSPState* state);
typedef AURAL_RESULT (*DSP_READCALLBACK)(DSPState* state, float* inBuffer, float* outBuffer, unsigned int length,
                                         int inChannels, int outChannels);
typedef AURAL_RESULT (*DSP_SETPOSITIONCALLBACK)(DSPState* state, unsigned int position);
typedef AURAL_RESULT (*DSP_SETPARAMCALLBACK)(DSPState* state, int index, float value);
// `text` holds 32 bytes.
typedef AURAL_RESULT (*DSP_GETPARAMCALLBACK)(DSPState* state, int index, float* value, char* text);
typedef AURAL_RESULT (*DSP_DIALOGCALLBACK)(DSPState* state, void* window, int show);

struct DspParameterDesc {
    float       min;
    float       max;
    float       defaultVal;
    char        name[16];
    char        label[16];
    const char* description;  // may be null
};

// Unit categories: the class a unit is built as and its rule on channels.
enum {
    DSP_CATEGORY_FILTER     = 0,  // effects, mixer and group units, channel heads
    DSP_CATEGORY_CODEC      = 4,  // 1..4: codec-driven
    DSP_CATEGORY_SOUNDCARD  = 5,
    DSP_CATEGORY_WAVETABLE  = 6,
    DSP_CATEGORY_RESAMPLER  = 7,
};

enum {
    DSP_TYPE_MIXER  = 1,
    DSP_TYPE_PLUGIN = 14,  // also listed among the system's plug-in units
};

struct DSPDescription {
    // Public part, accepted from callers by SystemI::createDSP.
    char                    name[32];
    unsigned int            version;
    int                     channels;  // 0: as delivered by the input; n > 0: the read callback produces n
    DSP_CREATECALLBACK      create;
    DSP_RELEASECALLBACK     release;
    DSP_RESETCALLBACK       reset;
    DSP_READCALLBACK        read;
    DSP_SETPOSITIONCALLBACK setPosition;
    int                     numParameters;
    DspParameterDesc*       paramDesc;
    DSP_SETPARAMCALLBACK    setParameter;
    DSP_GETPARAMCALLBACK    getParameter;
    DSP_DIALOGCALLBACK      config;
    int                     configWidth;
    int                     configHeight;
    void*                   userData;
    // Filled by the library.
    LinkedListNode          factoryNode;
    int                     format;  // 5: 32-bit float
    int                     type;
    unsigned int            instanceSize;
    int                     category;
    uint32_t                reserved1;
    void*                   plugin;
    int                     blockLength;
    uint32_t                reserved2;
};

// What every callback receives first.
struct DSPState {
    DSPI*    instance;    // set immediately before each callback
    void*    pluginData;  // owned by the unit type
    uint16_t speakerMask;
};

enum {
    DSP_FLAG_EXECUTED      = 0x1,
    DSP_FLAG_ACTIVE        = 0x2,
    DSP_FLAG_BYPASS        = 0x4,
    DSP_FLAG_FINISHED      = 0x8,
    DSP_FLAG_NOOUTPUT      = 0x10,
    DSP_FLAG_DISCONNECTING = 0x100,
};

class DSPI {
public:
    DSPI();
    virtual ~DSPI();

    // Pulls one block (see DSPFilter::read). `length` is clamped to the
    // mixer block length on the way in.
    virtual AURAL_RESULT read(float* scratch, float** outBuffer, unsigned int* length, int wantedChannels,
                              int* outChannels, int speakerMode);
    // The root's entry: runs this unit's read.
    virtual AURAL_RESULT execute(float* scratch, float** outBuffer, unsigned int* length, int wantedChannels,
                                 int* outChannels, int speakerMode);
    virtual AURAL_RESULT alloc(const DSPDescription* description);
    virtual AURAL_RESULT setPosition(unsigned int position, bool recurse);
    // Stops the channels playing the unit, disconnects it, calls the release
    // callback and frees the object when asked. The only way a unit ends.
    virtual AURAL_RESULT release(bool freeMemory = true);
    AURAL_RESULT         getSystemObject(SystemI** system);
    AURAL_RESULT         addInput(DSPI* input, DSPConnectionI** connection);
    AURAL_RESULT         remove();
    AURAL_RESULT         reset();
    AURAL_RESULT         setParameter(int index, float value);
    // Copies at most min(textLength, 16) characters and always terminates
    // within textLength (when it is positive).
    AURAL_RESULT         getParameter(int index, float* value, char* text, int textLength);
    AURAL_RESULT         getNumParameters(int* count);
    AURAL_RESULT         getParameterInfo(int index, char* name, char* label, char* descriptionText,
                                          int descriptionLength, float* minimum, float* maximum);
    AURAL_RESULT         showConfigDialog(void* window, bool show);
    AURAL_RESULT         getInfo(char* name, unsigned int* version, int* channels, int* configWidth,
                                 int* configHeight);
    AURAL_RESULT         getType(int* type);
    AURAL_RESULT         setDefaults(float frequency, float volume, float pan, int priority);
    AURAL_RESULT         getDefaults(float* frequency, float* volume, float* pan, int* priority);
    AURAL_RESULT         setUserData(uint32_t value);
    AURAL_RESULT         getUserData(uint32_t* value);

    // With `lock` pending requests are applied first and the count is read
    // under the connection lock.
    AURAL_RESULT getNumInputs(int* count, bool lock);
    AURAL_RESULT getNumOutputs(int* count, bool lock);
    // AURAL_RESULT_INVALID_PARAM past the end, AURAL_RESULT_INTERNAL for an
    // empty list; inputs in the order they were connected.
    AURAL_RESULT getInput(int index, DSPI** unit, DSPConnectionI** connection, bool lock);
    AURAL_RESULT getOutput(int index, DSPI** unit, DSPConnectionI** connection, bool lock);

    // Queued edits (see the file comment). A preset connection's levels and
    // volume are copied into the new one.
    AURAL_RESULT addInputQueued(DSPI* input, bool check, DSPConnectionI* preset, DSPConnectionI** connection);
    AURAL_RESULT disconnectFrom(DSPI* input);
    AURAL_RESULT disconnectAll(bool inputs, bool outputs);

    // Immediate edits.
    AURAL_RESULT addInputInternal(DSPI* input, bool check, DSPConnectionI* connection, bool lock,
                                  DSPConnectionI** connectionOut);
    AURAL_RESULT disconnectFromInternal(DSPI* input, DSPConnectionI* connection, bool lock);
    AURAL_RESULT disconnectAllInternal(bool inputs, bool outputs);
    AURAL_RESULT removeInternal(bool lock);

    // Not finished: at once. Finished with `now`: at once under the mixer
    // lock; else at the end of the current block.
    AURAL_RESULT setFinished(bool finished, bool now);
    void         setOwner(void* object) { mDescription.userData = object; }
    void         clearExecuted();
    // Depth-first through the inputs; a unit reaches itself.
    bool         reaches(const DSPI* target, int depth = 0) const;

    void setActive(bool active) {
        if (active)
            mFlags |= DSP_FLAG_ACTIVE;
        else
            mFlags &= ~DSP_FLAG_ACTIVE;
    }
    void setBypass(bool bypass) {
        if (bypass)
            mFlags |= DSP_FLAG_BYPASS;
        else
            mFlags &= ~DSP_FLAG_BYPASS;
    }

    LinkedListNode mNode;  // in the system's list of units
    SystemI*       mSystem;
    Global*        mGlobal;
    DSPState       mState;
    LinkedListNode mInputHead;   // connections through their mInputNode
    LinkedListNode mOutputHead;  // connections through their mOutputNode
    int            mNumInputs;
    int            mNumOutputs;
    void*          mPrivateMemory;  // only while the unit has more than one output
    float*         mPrivateBuffer;  // 16-byte aligned inside mPrivateMemory
    uint32_t       mUserData;
    int            mTreeLevel;  // -1 until reached from the root
    int            mLastChannels;
    DSPDescription mDescription;
    float          mDefaultFrequency;
    float          mDefaultVolume;
    float          mDefaultPan;
    int            mDefaultPriority;
    float*         mOutputBuffer;
    unsigned int   mFlags;
    uint8_t*       mFinishedDeferred;  // points at mFinishedByte unless an owner redirects it
    uint8_t        mFinishedByte;

protected:
    AURAL_RESULT updateTreeLevel(int level);
    // Deepest distance to a leaf through the inputs, stopping past `limit`.
    int          subtreeDepth(int limit, int depth = 0) const;
    AURAL_RESULT makePrivateBuffer();
    void         dropPrivateBuffer();
    void         setLevelBuffer();
};

class DSPFilter : public DSPI {
public:
    AURAL_RESULT read(float* scratch, float** outBuffer, unsigned int* length, int wantedChannels,
                      int* outChannels, int speakerMode) override;
    AURAL_RESULT release(bool freeMemory = true) override;

    // The history ring: every block the unit produces, interleaved with the
    // block's channel count, `length` frames of room for the widest format
    // the mixer hands out. Starting again with the same length keeps it.
    AURAL_RESULT startBuffering(unsigned int length);
    AURAL_RESULT getHistoryBuffer(float** buffer, unsigned int* position, unsigned int* length);
    AURAL_RESULT stopBuffering();

    float*       mHistoryBuffer   = nullptr;
    unsigned int mHistoryPosition = 0;
    unsigned int mHistoryLength   = 0;
    int          mHistoryChannels = 0;  // floats per frame of room in the ring

private:
    void appendHistory(const float* block, unsigned int length, int channels);

public:
    int          mCachedChannels  = 0;  // of a multi-output unit's kept block
};

}  // namespace Aural
