// ASIO output and its host layer.
#include "External/Src/Aural/win32/src/aural_output_asio.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_dsp_units.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_os_misc.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/win32/src/asio/asiolist.h"

namespace Aural {

namespace {

const char kSrc[] = "External/Src/Aural/win32/src/aural_output_asio";

// The mix channel each output channel plays, by its place among the output
// channels below the mix's channel count; 8 plays nothing.
constexpr int kAsioChannelTable[16] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 0, 1, 0, 1, 0, 1};
constexpr int kNoSource = 8;

// The host layer: operations on the one driver that is loaded (the list's
// current driver), each -1000 without one.
class AsioHost {
public:
    // Takes the address of the owner's list pointer, because the list is created later and Close
    // sets the pointer back to null; the host sees both changes.
    explicit AsioHost(AsioDriverList** list) : mList(list) {}

    // Null without a list, without a loaded driver, or after a failed initialise. The calls below
    // test it, so they can be made in any of these states.
    AsioDriver* driver() const { return mForgotten || !*mList ? nullptr : (*mList)->current(); }

    long initialise(AsioDriverInfo* info) {
        // Cleared before driver() is asked; otherwise one failed attempt would hide the next
        // driver loaded.
        mForgotten = false;
        info->driverVersion = 0;
        strcpy(info->name, "No ASIO Driver");
        AsioDriver* d = driver();
        if (!d)
            return kAsioNotPresent;
        if (d->init(info->systemHandle)) {
            strcpy(info->errorMessage, "No ASIO Driver Error");
            d->getDriverName(info->name);
            info->name[sizeof(info->name) - 1] = 0;
            info->driverVersion = (int32_t)d->getDriverVersion();
            return 0;
        }
        // The message is fetched while the driver can still be reached. Setting mForgotten then
        // makes the other calls answer kAsioNotPresent, though the driver stays in the list until
        // exit.
        d->getErrorMessage(info->errorMessage);
        info->errorMessage[sizeof(info->errorMessage) - 1] = 0;
        mForgotten = true;
        return kAsioNotPresent;
    }
    // Goes to the list directly instead of through driver(), so a driver that failed to initialise
    // is removed too.
    long exit() {
        if (*mList)
            (*mList)->removeCurrent();
        mForgotten = false;
        return 0;
    }
    long start() { return driver() ? driver()->start() : kAsioNotPresent; }
    long stop() { return driver() ? driver()->stop() : kAsioNotPresent; }
    long disposeBuffers() { return driver() ? driver()->disposeBuffers() : kAsioNotPresent; }
    long outputReady() { return driver() ? driver()->outputReady() : kAsioNotPresent; }
    long channels(long* inputs, long* outputs) {
        *inputs = *outputs = 0;
        return driver() ? driver()->getChannels(inputs, outputs) : kAsioNotPresent;
    }
    // The values are zeroed first, so a caller that finds no driver reads zeros and not leftovers;
    // channels, sampleRate and samplePosition do the same.
    long bufferSizes(long* minimum, long* maximum, long* preferred, long* granularity) {
        *minimum = *maximum = *preferred = *granularity = 0;
        return driver() ? driver()->getBufferSize(minimum, maximum, preferred, granularity) : kAsioNotPresent;
    }
    long sampleRate(double* rate) {
        *rate = 0;
        return driver() ? driver()->getSampleRate(rate) : kAsioNotPresent;
    }
    long samplePosition(int64_t* position, int64_t* stamp) {
        *position = *stamp = 0;
        return driver() ? driver()->getSamplePosition(position, stamp) : kAsioNotPresent;
    }
    long channelInfo(AsioChannelRecord* info) {
        if (driver())
            return driver()->getChannelInfo(info);
        info->group = -1;
        info->type = 0;
        strcpy(info->name, "None");
        return kAsioNotPresent;
    }
    long createBuffers(AsioBufferRecord* records, long count, long size, AsioCallbacks* callbacks) {
        if (driver())
            return driver()->createBuffers(records, count, size, callbacks);
        // Without a driver the halves become null, which process and recordInputs take as a
        // channel to skip.
        for (long i = 0; i < count; ++i)
            records[i].halves[0] = records[i].halves[1] = nullptr;
        return kAsioNotPresent;
    }

private:
    AsioDriverList** mList;
    bool             mForgotten = false;  // a driver that failed to initialise
};

// Connects one driver to the mixer. Init loads the driver and has it create two halves of
// mPreferred frames for each channel. After Start the driver calls Switch or SwitchWithTime, and
// process stores that half's inputs, mixes, and fills its outputs. The callbacks carry no user
// pointer, so they find the object through sCurrent, which holds one output at a time. Close
// undoes all of this, also after an init that stopped halfway.
class OutputASIO : public Output {
public:
    OutputASIO() : mHost(&mList) {}
    // A system released without init never closes its output: what a driver
    // query or a failed start left (the list, COM) is closed here.
    ~OutputASIO() override;

    AsioDriverList*    mList = nullptr;
    AsioHost           mHost;
    // mBuffers and mChannels run in parallel over mInputs + mOutputs entries, inputs first.
    int32_t            mInputs = 0, mOutputs = 0;
    // Buffer sizes in frames as the driver reports them; mPreferred is the one used, as the length
    // of a half and of each mix.
    int32_t            mMinimum = 0, mMaximum = 0, mPreferred = 0, mGranularity = 0;
    bool               mOutputReady = false;
    // Interleaved floats, mPreferred frames of mMixChannels channels; process refuses a wider mix
    // so as not to write past the end.
    float*             mMix = nullptr;
    int                mMixChannels = 0;  // channels the mix buffer holds
    float*             mRecordBuffer = nullptr;
    // In frames, the place in the recording ring where the next half goes.
    uint32_t           mRecordPosition = 0;
    bool               mRecordLoopFlag = false;
    AsioCallbacks      mCallbacks = {};
    AsioBufferRecord*  mBuffers = nullptr;
    AsioChannelRecord* mChannels = nullptr;

    static OutputASIO* of(OutputState* state) { return (OutputASIO*)state->output; }

    // Created on first need, since drivers can be counted and named before init. The object is
    // built in pool memory, so Close must run its destructor by hand before freeing it.
    AURAL_RESULT list() {
        if (mList)
            return AURAL_RESULT_OK;
        void* memory = gGlobal->memPool->calloc(sizeof(AsioDriverList), kSrc, __LINE__);
        if (!memory)
            return AURAL_RESULT_MEMORY;
        mList = new (memory) AsioDriverList();
        return AURAL_RESULT_OK;
    }
    // The pointers are cleared so that a second call does nothing, and so that Close can tell from
    // mBuffers whether the driver has buffers to dispose of.
    void freeRecords() {
        if (mBuffers)
            gGlobal->memPool->free(mBuffers, kSrc, __LINE__);
        if (mChannels)
            gGlobal->memPool->free(mChannels, kSrc, __LINE__);
        mBuffers = nullptr;
        mChannels = nullptr;
    }
    void freeMix() {
        if (mMix)
            gGlobal->memPool->free(mMix, kSrc, __LINE__);
        mMix = nullptr;
    }
    void process(long half);
    void recordInputs(long half, unsigned int n);
};

// The output the driver's callbacks work on; set by init, cleared by close.
OutputASIO* volatile sCurrent = nullptr;

// A driver channel's type as a library sample format; 0 for the types sent
// as zeros, -1 for those left alone.
int FormatOfType(int type, int* bytes) {
    switch (type) {
    case ASIO_TYPE_INT16: case ASIO_TYPE_INT16_LSB: *bytes = 2; return AURAL_FORMAT_PCM16;
    case ASIO_TYPE_INT24: case ASIO_TYPE_INT24_LSB: *bytes = 3; return AURAL_FORMAT_PCM24;
    case ASIO_TYPE_INT32: case ASIO_TYPE_INT32_LSB: *bytes = 4; return AURAL_FORMAT_PCM32;
    case ASIO_TYPE_FLOAT32: case ASIO_TYPE_FLOAT32_LSB: *bytes = 4; return AURAL_FORMAT_PCMFLOAT;
    // 6 stands here for 64-bit floats; process and recordInputs copy these samples themselves
    // instead of calling convertSamples.
    case ASIO_TYPE_FLOAT64: case ASIO_TYPE_FLOAT64_LSB: *bytes = 8; return 6;
    default: break;
    }
    *bytes = 4;
    // These types sit in 4-byte containers, so *bytes stays 4 and process clears n * 4 bytes for
    // them.
    if ((type >= ASIO_TYPE_INT32_16 && type <= ASIO_TYPE_INT32_24) ||
        (type >= ASIO_TYPE_INT32_LSB16 && type <= ASIO_TYPE_INT32_LSB24))
        return 0;
    return -1;
}

// Writes one half of each matching input into the ring, interleaved by the sound's channel count.
// RecordStart sizes the buffer with that count, so mRecordSound must have the same number of
// channels as the sound given there.
void OutputASIO::recordInputs(long half, unsigned int n) {
    SoundI* sound = (SoundI*)mRecordSound;
    if (!mRecording || !sound || !mRecordBuffer)
        return;
    int channels = sound->mChannels;
    for (int i = 0; i < mInputs + mOutputs; ++i) {
        const AsioBufferRecord& b = mBuffers[i];
        if (!b.isInput || b.channel < 0 || b.channel >= channels || !b.halves[half])
            continue;
        // First sample of this channel: at position 512 with 2 channels, channel 1 starts at float
        // 512 * 2 + 1 = 1025, and the next frame's sample is 2 floats further on.
        float* to = mRecordBuffer + (size_t)mRecordPosition * channels + b.channel;
        int    bytes = 0;
        int    format = FormatOfType(mChannels[i].type, &bytes);
        if (format == 6) {
            const double* from = (const double*)b.halves[half];
            for (unsigned int j = 0; j < n; ++j)
                to[(size_t)j * channels] = (float)from[j];
        } else if (format == 0) {
            for (unsigned int j = 0; j < n; ++j)
                to[(size_t)j * channels] = 0.0f;
        } else if (format > 0) {
            convertSamples(to, b.halves[half], AURAL_FORMAT_PCMFLOAT, format, n, channels, 1, 1.0f);
        }
    }
    mRecordPosition += n;
    // The ring holds two halves. With mPreferred 512 the position goes 0, 512, 1024; at 1024 a
    // looping recording returns to 0 and a single one ends.
    unsigned int ring = 2u * (unsigned int)mPreferred;
    if (mRecordPosition >= ring) {
        if (mRecordLoopFlag)
            mRecordPosition -= ring;
        else
            mRecording = false;
    }
}

// Runs in the driver's callback, once for each half. Inputs are stored before the mix, and
// outputReady comes last because it tells the driver that the output half is filled.
void OutputASIO::process(long half) {
    int outputChannels = 0;
    if (!mSystem || mSystem->getSoftwareFormat(nullptr, nullptr, &outputChannels, nullptr, nullptr, nullptr) !=
                        AURAL_RESULT_OK)
        return;
    // A mix wider than the buffer made at init is not mixed.
    if (outputChannels < 1 || outputChannels > mMixChannels)
        return;
    unsigned int n = (unsigned int)mPreferred;
    // The driver calls from its own thread: the recording's buffer is made
    // again under the DSP lock when a recording starts, so it is written
    // under that lock too.
    if (mSystem->mDSPLock)
        OsCriticalSectionEnter(mSystem->mDSPLock);
    recordInputs(half, n);
    if (mSystem->mDSPLock)
        OsCriticalSectionLeave(mSystem->mDSPLock);
    if (mix(mMix, n) != AURAL_RESULT_OK)
        return;
    // Counts the output channels below the mix's width, so it equals b.channel here. It advances
    // before the checks on `to` and `format`, so a skipped channel keeps its place.
    int k = 0;
    for (int i = 0; i < mInputs + mOutputs; ++i) {
        const AsioBufferRecord& b = mBuffers[i];
        if (b.isInput || b.channel >= outputChannels)
            continue;
        // The mask repeats the table after 16 channels. In a 10-channel mix, output 8 plays mix
        // channel 0 and output 9 plays channel 1. The entry is at most k, so `m` stays below
        // outputChannels.
        int   m = kAsioChannelTable[k++ & 15];
        void* to = b.halves[half];
        int   bytes = 0;
        int   format = FormatOfType(mChannels[i].type, &bytes);
        if (!to || format < 0)
            continue;
        if (format == 0 || m == kNoSource) {
            memset(to, 0, (size_t)n * bytes);
        } else if (format == 6) {
            double* out = (double*)to;
            for (unsigned int j = 0; j < n; ++j)
                out[j] = mMix[(size_t)j * outputChannels + m];
        } else {
            // Source step outputChannels, target step 1: the reverse of the call in recordInputs,
            // which spreads one plain channel over interleaved frames.
            convertSamples(to, mMix + m, format, AURAL_FORMAT_PCMFLOAT, n, 1, outputChannels, 1.0f);
        }
    }
    // Called just for drivers that accepted it when InitDriver tried it.
    if (mOutputReady)
        mHost.outputReady();
}

AsioTimeRecord* SwitchWithTime(AsioTimeRecord*, long half, long) {
    OutputASIO* output = sCurrent;
    // `half` indexes the two-entry `halves` arrays, so other values are dropped. sCurrent is read
    // once, so the null test and the call use the same pointer.
    if (output && (half == 0 || half == 1))
        output->process(half);
    return nullptr;
}

// Entry for drivers that call without a time record. It builds one and passes it on, so both
// callbacks share the same checks; if the position cannot be read, flags stays 0 and the half is
// still processed.
void Switch(long half, long directProcess) {
    OutputASIO* output = sCurrent;
    if (!output)
        return;
    AsioTimeRecord time;
    memset(&time, 0, sizeof(time));
    if (output->mHost.samplePosition(&time.samplePosition, &time.systemTime) == 0)
        time.flags = 3;
    SwitchWithTime(&time, half, directProcess);
}

// The callback table needs an entry here; the rate stays the one InitDriver read.
void RateChanged(double) {}

long Message(long selector, long value, void*, double*) {
    switch (selector) {
    case 1:
        // With selector 1, value 8 gives 1 and value 4 gives 0. Selector 8 itself has no case
        // below and answers 0.
        return value == 2 || value == 3 || (value >= 5 && value <= 9) ? 1 : 0;
    case 2:
        return 2;
    case 3: case 5: case 6: case 7:
        return 1;
    default:
        return 0;
    }
}

AURAL_RESULT GetNumDrivers(OutputState* state, int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    OutputASIO*  self = OutputASIO::of(state);
    AURAL_RESULT result = self->list();
    *count = result == AURAL_RESULT_OK ? self->mList->count() : 0;
    return result;
}

// AURAL_RESULT_OK means that the list exists, not that `id` was found in it. A null name or a
// length of zero or less is accepted and writes nothing.
AURAL_RESULT GetDriverName(OutputState* state, int id, char* name, int length) {
    if (!name || length <= 0)
        return AURAL_RESULT_OK;
    OutputASIO*  self = OutputASIO::of(state);
    AURAL_RESULT result = self->list();
    if (result == AURAL_RESULT_OK)
        self->mList->name(id, name, length);
    return result;
}

// Leaves its last two arguments alone; the result just tells whether the list has a driver at all.
AURAL_RESULT GetDriverCaps(OutputState* state, int, int*) {
    OutputASIO*  self = OutputASIO::of(state);
    AURAL_RESULT result = self->list();
    if (result != AURAL_RESULT_OK)
        return result;
    return self->mList->count() > 0 ? AURAL_RESULT_OK : AURAL_RESULT_OUTPUT_NO_DRIVERS;
}

AURAL_RESULT Close(OutputState* state);

// The order matters: the list names the driver, load makes it current, initialise wakes it, and
// only then can it be asked for sizes, rate and channels. Early returns may leave the driver and
// list open, because Init calls Close on failure.
AURAL_RESULT InitDriver(OutputState* state, int driver, int* rate, int outputChannels, int* format,
                        void* extraData) {
    OutputASIO* self = OutputASIO::of(state);
    // Comes before list(), which allocates from gGlobal's pool.
    if (self->mGlobal)
        gGlobal = self->mGlobal;
    if (self->list() != AURAL_RESULT_OK)
        return AURAL_RESULT_MEMORY;
    if (self->mList->count() == 0)
        return AURAL_RESULT_OUTPUT_INIT;
    if (driver < 0)
        driver = 0;
    char name[256] = {};
    if (self->mList->name(driver, name, sizeof(name)) != 0 || !self->mList->load(name))
        return AURAL_RESULT_OUTPUT_INIT;
    if (format)
        *format = AURAL_FORMAT_PCMFLOAT;
    AsioDriverInfo info;
    memset(&info, 0, sizeof(info));
    info.systemHandle = extraData;
    long   minimum = 0, maximum = 0, preferred = 0, granularity = 0;
    double current = 0;
    // Evaluated left to right, so initialise runs before the queries. The limit on `preferred`
    // also bounds the mix buffer: 65536 frames * 32 channels * 4 bytes is 8388608, well within
    // unsigned int.
    if (self->mHost.initialise(&info) != 0 ||
        self->mHost.bufferSizes(&minimum, &maximum, &preferred, &granularity) != 0 ||
        self->mHost.sampleRate(&current) != 0 || preferred <= 0 || preferred > 65536)
        return AURAL_RESULT_OUTPUT_INIT;
    self->mMinimum = (int32_t)minimum;
    self->mMaximum = (int32_t)maximum;
    self->mPreferred = (int32_t)preferred;
    self->mGranularity = (int32_t)granularity;
    if (rate)
        *rate = (int)current;
    // A trial call: a driver without this feature returns an error, and process then leaves the
    // call out.
    self->mOutputReady = self->mHost.outputReady() == 0;
    long inputs = 0, outputs = 0;
    if (self->mHost.channels(&inputs, &outputs) != 0 || inputs < 0 || outputs < 0 || inputs + outputs > 1024)
        return AURAL_RESULT_OUTPUT_INIT;
    self->mInputs = (int32_t)inputs;
    self->mOutputs = (int32_t)outputs;
    int total = self->mInputs + self->mOutputs;
    // At least one record is allocated, so a null result means that memory ran out and not that
    // the driver has no channels.
    unsigned int records = total > 0 ? (unsigned int)total : 1;
    self->mBuffers = (AsioBufferRecord*)gGlobal->memPool->calloc(records * sizeof(AsioBufferRecord), kSrc, __LINE__);
    self->mChannels =
        (AsioChannelRecord*)gGlobal->memPool->calloc(records * sizeof(AsioChannelRecord), kSrc, __LINE__);
    if (!self->mBuffers || !self->mChannels) {
        self->freeRecords();
        return AURAL_RESULT_MEMORY;
    }
    if (outputChannels < 1 || outputChannels > 32)
        outputChannels = 2;
    self->mMixChannels = outputChannels;
    self->mMix = (float*)gGlobal->memPool->calloc((unsigned int)preferred * (unsigned int)outputChannels *
                                                      sizeof(float), kSrc, __LINE__);
    if (!self->mMix) {
        self->freeRecords();
        return AURAL_RESULT_MEMORY;
    }
    // Output numbers start again at 0. With 2 inputs and 4 outputs, record 1 is input 1, record 2
    // is output 0 and record 5 is output 3.
    for (int i = 0; i < total; ++i) {
        self->mBuffers[i].isInput = i < self->mInputs;
        self->mBuffers[i].channel = i < self->mInputs ? i : i - self->mInputs;
    }
    // The table is a member and not a local because the driver goes on using it after
    // createBuffers returns.
    self->mCallbacks.bufferSwitch = Switch;
    self->mCallbacks.sampleRateChanged = RateChanged;
    self->mCallbacks.message = Message;
    self->mCallbacks.bufferSwitchTimeInfo = SwitchWithTime;
    // Set before createBuffers, so that a callback arriving as soon as the buffers exist finds its
    // output.
    sCurrent = self;
    if (self->mHost.createBuffers(self->mBuffers, total, preferred, &self->mCallbacks) != 0) {
        sCurrent = nullptr;
        // The records are freed here, before Init calls Close: with mBuffers null, Close does not
        // ask the driver to dispose of buffers it failed to create.
        self->freeRecords();
        self->freeMix();
        return AURAL_RESULT_OUTPUT_CREATE_BUFFER;
    }
    // Fills in the sample types that process and recordInputs choose their conversion by, so it
    // must be done before Start. An error ends the loop but not the init.
    for (int i = 0; i < total; ++i) {
        self->mChannels[i].channel = self->mBuffers[i].channel;
        self->mChannels[i].isInput = self->mBuffers[i].isInput;
        if (self->mHost.channelInfo(&self->mChannels[i]) != 0)
            break;
    }
    return AURAL_RESULT_OK;
}

// A failed init closes what it opened: the driver, its buffers and the list.
AURAL_RESULT Init(OutputState* state, int driver, unsigned int, int* rate, int outputChannels, int* format,
                  unsigned int, int, void* extraData) {
    AURAL_RESULT result = InitDriver(state, driver, rate, outputChannels, format, extraData);
    if (result != AURAL_RESULT_OK)
        Close(state);
    return result;
}

// Clears the callbacks' output first, so that a switch arriving after close
// finds nothing to mix into.
AURAL_RESULT Close(OutputState* state) {
    OutputASIO* self = OutputASIO::of(state);
    // Compared first, so that closing one output does not cut off another that has since become
    // current.
    if (sCurrent == self)
        sCurrent = nullptr;
    // The driver lets go of its buffers while it is still loaded; exit then removes it, which
    // needs the list, so the list goes last.
    if (self->mBuffers)
        self->mHost.disposeBuffers();
    self->freeRecords();
    self->mHost.exit();
    self->freeMix();
    if (self->mRecordBuffer)
        gGlobal->memPool->free(self->mRecordBuffer, kSrc, __LINE__);
    self->mRecordBuffer = nullptr;
    if (self->mList) {
        self->mList->~AsioDriverList();
        gGlobal->memPool->free(self->mList, kSrc, __LINE__);
    }
    self->mList = nullptr;
    return AURAL_RESULT_OK;
}

OutputASIO::~OutputASIO() {
    // Close sets these four pointers to null, so after a normal close nothing is done here.
    if (mList || mMix || mBuffers || mRecordBuffer)
        Close(&mState);
}

// The handle is the driver list, still owned by the output: null before the first query or init,
// and invalid after Close.
AURAL_RESULT GetHandle(OutputState* state, void** handle) {
    if (!handle)
        return AURAL_RESULT_INVALID_PARAM;
    *handle = OutputASIO::of(state)->mList;
    return AURAL_RESULT_OK;
}

// A missing driver counts as a failed driver call, so starting before init returns
// AURAL_RESULT_OUTPUT_DRIVER_CALL.
AURAL_RESULT Start(OutputState* state) {
    return OutputASIO::of(state)->mHost.start() != 0 ? AURAL_RESULT_OUTPUT_DRIVER_CALL : AURAL_RESULT_OK;
}

AURAL_RESULT Stop(OutputState* state) {
    return OutputASIO::of(state)->mHost.stop() != 0 ? AURAL_RESULT_OUTPUT_DRIVER_CALL : AURAL_RESULT_OK;
}

AURAL_RESULT RecordGetNumDrivers(OutputState*, int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = 1;
    return AURAL_RESULT_OK;
}

AURAL_RESULT RecordGetDriverInfo(OutputState* state, int id, char* name, int length, AURAL_GUID*) {
    if (id != 0)
        return AURAL_RESULT_INVALID_PARAM;
    return GetDriverName(state, 0, name, length);
}

// Prepares the ring but does not set mRecording, which recordInputs waits for. It takes no lock
// itself, so the caller must hold mDSPLock while the old buffer is replaced, or the driver's
// thread could write into freed memory.
AURAL_RESULT RecordStart(OutputState* state, int, void* sound, bool loop) {
    OutputASIO* self = OutputASIO::of(state);
    SoundI*     target = (SoundI*)sound;
    if (!target || target->mChannels < 1)
        return AURAL_RESULT_INVALID_PARAM;
    self->mRecordLoopFlag = loop;
    self->mRecordRingLength = 2u * (unsigned int)self->mPreferred;
    self->mRecordFormat = AURAL_FORMAT_PCMFLOAT;
    if (self->mRecordBuffer)
        gGlobal->memPool->free(self->mRecordBuffer, kSrc, __LINE__);
    // Multiplied in 64 bits so that the range check sees the true size. 512 preferred frames in
    // stereo give 1024 * 2 * 4 = 8192 bytes; before init mPreferred is 0, and the result is
    // AURAL_RESULT_MEMORY.
    uint64_t bytes = (uint64_t)self->mRecordRingLength * (unsigned int)target->mChannels * sizeof(float);
    self->mRecordBuffer =
        bytes > 0 && bytes < 0x7FFFFFF0u ? (float*)gGlobal->memPool->calloc((unsigned int)bytes, kSrc, __LINE__)
                                         : nullptr;
    if (!self->mRecordBuffer)
        return AURAL_RESULT_MEMORY;
    self->mRecordPosition = 0;
    return AURAL_RESULT_OK;
}

// The ring is kept, so recorded data can still be read until the next RecordStart or Close.
AURAL_RESULT RecordStop(OutputState*) {
    return AURAL_RESULT_OK;
}

// In frames, and moved on by whole halves, so it advances in steps of mPreferred.
AURAL_RESULT RecordGetPosition(OutputState* state, int* position) {
    if (!position)
        return AURAL_RESULT_INVALID_PARAM;
    *position = (int)OutputASIO::of(state)->mRecordPosition;
    return AURAL_RESULT_OK;
}

AURAL_RESULT RecordLock(OutputState* state, unsigned int offset, unsigned int length, void** p1, void** p2,
                        unsigned int* l1, unsigned int* l2) {
    OutputASIO* self = OutputASIO::of(state);
    SoundI*     sound = (SoundI*)self->mRecordSound;
    if (!sound)
        return AURAL_RESULT_INTERNAL;
    // The ring's size in bytes, the same product as in RecordStart; the regions are cut from the
    // ring itself, so RecordUnlock has nothing to copy back.
    unsigned int total = self->mRecordRingLength * (unsigned int)sound->mChannels * (unsigned int)sizeof(float);
    return OutputRecordRegion((uint8_t*)self->mRecordBuffer, total, offset, length, p1, p2, l1, l2);
}

AURAL_RESULT RecordUnlock(OutputState*, void*, void*, unsigned int, unsigned int) {
    return AURAL_RESULT_OK;
}

// `memory` must hold at least the objectSize bytes given in the description.
Output* Construct(void* memory) {
    return new (memory) OutputASIO();
}

}  // namespace

// Message is local to this file; this lets a test check its answers without a driver.
long OutputASIOMessageForTest(long selector, long value) {
    return Message(selector, value, nullptr, nullptr);
}

OutputDescription* OutputASIO_GetDescription() {
    static OutputDescription d;
    // The one static description is reset and filled again on each call, so changes a caller made
    // to it are lost and earlier pointers see the new contents.
    d = OutputDescription();
    d.name = "Aural ASIO Output";
    d.version = 0x10100;
    // No polling, because the driver's callbacks ask for each mix.
    d.polling = 0;
    d.outputType = AURAL_OUTPUTTYPE_ASIO;
    d.objectSize = sizeof(OutputASIO);
    d.getNumDrivers = GetNumDrivers;
    d.getDriverName = GetDriverName;
    d.getDriverCaps = GetDriverCaps;
    d.init = Init;
    d.close = Close;
    d.getHandle = GetHandle;
    d.start = Start;
    d.stop = Stop;
    d.recordGetNumDrivers = RecordGetNumDrivers;
    d.recordGetDriverInfo = RecordGetDriverInfo;
    d.recordStart = RecordStart;
    d.recordStop = RecordStop;
    d.recordGetPosition = RecordGetPosition;
    d.recordLock = RecordLock;
    d.recordUnlock = RecordUnlock;
    d.construct = Construct;
    d.node.initNode();
    return &d;
}

}  // namespace Aural
