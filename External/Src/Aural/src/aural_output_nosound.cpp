// NoSound, NoSound non-real-time and WavWriter non-real-time outputs, and
// the output registry's platform functions.
#include "External/Src/Aural/src/aural_output_nosound.h"

#include <cstdio>
#include <cstring>

#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"
#include "External/Src/Aural/win32/src/aural_output_dsound.h"
#include "External/Src/Aural/win32/src/aural_output_openal.h"
#include "External/Src/Aural/win32/src/aural_output_asio.h"
#include "External/Src/Aural/win32/src/aural_output_wasapi.h"
#include "External/Src/Aural/win32/src/aural_output_winmm.h"

namespace Aural {

// Implements three software sinks as tables of callbacks, and also hands the device outputs to the
// plugin factory and picks a default type. Each sink's init stores a heap block in
// state->pluginData; the later callbacks read it back, and close frees it and clears the pointer.
// The polled sink exposes a position and a lock so that a mixer thread can write into its ring,
// while the two non-real-time sinks pull one block per update through readFromMixer. The WAV sink
// also needs start before update can write anything, and stop to put the final sizes in the
// header.
static const char kSrc[] = "External/Src/Aural/src/aural_output_nosound";

static const char kDefaultFile[] = "auraloutput.wav";

// Shared by both NoSound outputs, which is why they can share NoSoundClose. NoSoundInit leaves
// length at 0, because only NrtUpdate reads it.
struct NoSoundState {
    uint8_t*     buffer;
    unsigned int size;    // bytes
    unsigned int length;  // samples of the non-real-time buffer
};

// The format fields are fixed at init and describe both the mix buffer and the header. file is
// non-null only between a successful WavStart and WavStop.
struct WavWriterState {
    uint8_t*     buffer;
    unsigned int length;  // samples
    unsigned int size;    // bytes
    int          channels;
    int          rate;
    int          bits;
    int          format;
    unsigned int dataBytes;  // bytes that reached the file
    FILE*        file;
    bool         failed;  // a write fell short
    char         name[256];
};

static AURAL_RESULT GetNumDrivers(OutputState*, int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = 1;
    return AURAL_RESULT_OK;
}

// A null or empty destination counts as nothing to copy, not as an error. With length 8 the copy
// limit is 7 and name[7] is set to 0, so the text ends inside the caller's buffer.
static AURAL_RESULT CopyName(char* name, int length, const char* text) {
    if (!name || length <= 0)
        return AURAL_RESULT_OK;
    StrCopyN(name, text, length - 1);
    name[length - 1] = 0;
    return AURAL_RESULT_OK;
}

static AURAL_RESULT GetDriverName(OutputState*, int, char* name, int length) {
    return CopyName(name, length, "NoSound Driver");
}

// Reports the default file name even when init was given another one, since the state is not
// consulted.
static AURAL_RESULT GetWavDriverName(OutputState*, int, char* name, int length) {
    return CopyName(name, length, kDefaultFile);
}

// The bits are ORed in, so the caller must initialise *caps; bits that are already set survive.
static AURAL_RESULT GetDriverCaps(OutputState*, int, int* caps) {
    if (caps)
        *caps |= 0xFC;
    return AURAL_RESULT_OK;
}

static SystemI* SystemOf(OutputState* state) {
    return state && state->output ? state->output->mSystem : nullptr;
}

// The ring the polled mixer fills.
static AURAL_RESULT NoSoundInit(OutputState* state, int, unsigned int, int*, int outputChannels, int* format,
                                unsigned int blockLength, int blockCount, void*) {
    // Counted in 64 bits so that a large block length times block count is still exact when the
    // limit below is tested. 1024 samples by 4 blocks is 4096 samples, or 16384 bytes in 16-bit
    // stereo.
    uint64_t bytes = 0;
    AURAL_RESULT result =
        SamplesToBytes64((uint64_t)blockLength * (unsigned int)blockCount, &bytes, outputChannels, *format);
    if (result != AURAL_RESULT_OK)
        return result;
    // A zero size must not get through, because NoSoundLock takes offsets modulo the size. The
    // upper limit keeps the cast to unsigned int lossless.
    if (bytes == 0 || bytes > 0x7FFFFFF0u)
        return AURAL_RESULT_MEMORY;
    NoSoundState* s = (NoSoundState*)gGlobal->memPool->calloc(sizeof(NoSoundState), kSrc, __LINE__);
    if (!s)
        return AURAL_RESULT_MEMORY;
    s->size   = (unsigned int)bytes;
    s->buffer = (uint8_t*)gGlobal->memPool->calloc(s->size, kSrc, __LINE__);
    if (!s->buffer) {
        // pluginData is assigned only once both allocations have succeeded, so a failed init
        // publishes no half-built state.
        gGlobal->memPool->free(s, kSrc, __LINE__);
        return AURAL_RESULT_MEMORY;
    }
    state->pluginData = s;
    return AURAL_RESULT_OK;
}

// Also closes the non-real-time NoSound output. Clearing pluginData turns a second close into a
// no-op.
static AURAL_RESULT NoSoundClose(OutputState* state) {
    NoSoundState* s = (NoSoundState*)state->pluginData;
    if (s) {
        if (s->buffer)
            gGlobal->memPool->free(s->buffer, kSrc, __LINE__);
        gGlobal->memPool->free(s, kSrc, __LINE__);
    }
    state->pluginData = nullptr;
    return AURAL_RESULT_OK;
}

// With no device to ask, the play position is worked out from the millisecond clock: 48000 Hz at
// 500 ms gives sample 24000. It is not reduced to the ring size, as OutputPolled::refill applies
// its own modulo.
static AURAL_RESULT NoSoundGetPosition(OutputState* state, unsigned int* position) {
    SystemI* system = SystemOf(state);
    if (!position || !system)
        return AURAL_RESULT_INVALID_PARAM;
    unsigned int ms = 0;
    OsTimeGetMs(&ms);
    *position = (unsigned int)system->mSoftwareRate * ms / 1000u;
    return AURAL_RESULT_OK;
}

static AURAL_RESULT NoSoundLock(OutputState* state, unsigned int offset, unsigned int length, void** p1, void** p2,
                                unsigned int* l1, unsigned int* l2) {
    NoSoundState* s = (NoSoundState*)state->pluginData;
    if (!s || !p1 || !p2 || !l1 || !l2 || s->size == 0)
        return AURAL_RESULT_INVALID_PARAM;
    // Offsets past the end wrap: in a 4096-byte ring, 5120 becomes 1024. The length is then capped
    // at one full ring.
    offset %= s->size;
    if (length > s->size)
        length = s->size;
    *p1 = s->buffer + offset;
    // A range that crosses the end is split in two. In a 4096-byte ring, offset 3072 with length
    // 2048 gives 1024 bytes at p1 and 1024 at the start of the buffer through p2.
    if ((uint64_t)offset + length > s->size) {
        *l1 = s->size - offset;
        *p2 = s->buffer;
        *l2 = length - *l1;
    } else {
        *l1 = length;
        *p2 = nullptr;
        *l2 = 0;
    }
    return AURAL_RESULT_OK;
}

// Allocates a single block and ignores the block count, since each update overwrites the same
// buffer.
static AURAL_RESULT NrtInit(OutputState* state, int, unsigned int, int*, int outputChannels, int* format,
                            unsigned int blockLength, int, void*) {
    unsigned int bytes  = 0;
    AURAL_RESULT result = SamplesToBytes(blockLength, &bytes, outputChannels, *format);
    if (result != AURAL_RESULT_OK)
        return result;
    NoSoundState* s = (NoSoundState*)gGlobal->memPool->calloc(sizeof(NoSoundState), kSrc, __LINE__);
    if (!s)
        return AURAL_RESULT_MEMORY;
    s->size   = bytes;
    s->length = blockLength;
    // A size of zero leaves the buffer null and so ends in AURAL_RESULT_MEMORY, the same as a
    // failed allocation.
    s->buffer = bytes ? (uint8_t*)gGlobal->memPool->calloc(bytes, kSrc, __LINE__) : nullptr;
    if (!s->buffer) {
        gGlobal->memPool->free(s, kSrc, __LINE__);
        return AURAL_RESULT_MEMORY;
    }
    state->pluginData = s;
    return AURAL_RESULT_OK;
}

static AURAL_RESULT NrtUpdate(OutputState* state) {
    NoSoundState* s = (NoSoundState*)state->pluginData;
    if (!s)
        return AURAL_RESULT_UNINITIALIZED;
    return state->readFromMixer(state, s->buffer, s->length);
}

// Stores byte by byte, so the file layout does not depend on the host's byte order: 0x1234 becomes
// 34 12.
static void PutLe16(uint8_t* p, unsigned int v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void PutLe32(uint8_t* p, unsigned int v) {
    PutLe16(p, v & 0xFFFF);
    PutLe16(p + 2, v >> 16);
}

// 12 bytes of RIFF and WAVE, 8 + 40 of "fmt " and 8 of "data" heading. Samples start right after
// them, so the offsets in WriteHeader must add up to this.
static const unsigned int kHeaderBytes = 68;

// Builds the whole header from the state, so the same code serves start, with dataBytes at 0, and
// stop, with the final count.
static void WriteHeader(WavWriterState* s) {
    static const uint8_t kPcm[16]   = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    static const uint8_t kFloat[16] = {3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    uint8_t      h[kHeaderBytes] = {};
    bool         extensible      = s->channels > 2;
    bool         floats          = s->format == AURAL_FORMAT_PCMFLOAT;
    // More than two channels takes precedence over float, so six float channels get 0xFFFE and the
    // choice of 16-byte table below tells float from integer.
    unsigned int tag             = extensible ? 0xFFFE : floats ? 3 : 1;
    memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own 8-byte heading: 68 - 8 = 60. With 4096 data bytes the field
    // holds 4156.
    PutLe32(h + 4, s->dataBytes + 60);
    memcpy(h + 8, "WAVE", 4);
    memcpy(h + 12, "fmt ", 4);
    // The chunk is 40 bytes for the plain tags too, which keeps "data" at offset 60 for every
    // format.
    PutLe32(h + 16, 40);
    PutLe16(h + 20, tag);
    PutLe16(h + 22, (unsigned int)s->channels);
    PutLe32(h + 24, (unsigned int)s->rate);
    // Bytes per second, then bytes per sample frame: 16 bits, 48000 Hz and 2 channels give 192000
    // and 4.
    PutLe32(h + 28, (unsigned int)(s->bits * s->rate * s->channels / 8));
    PutLe16(h + 32, (unsigned int)(s->bits * s->channels / 8));
    PutLe16(h + 34, (unsigned int)s->bits);
    PutLe16(h + 36, extensible ? 22 : 0);
    PutLe16(h + 38, extensible ? (unsigned int)s->bits : 0);
    if (extensible)
        memcpy(h + 44, floats ? kFloat : kPcm, 16);
    memcpy(h + 60, "data", 4);
    PutLe32(h + 64, s->dataBytes);
    // At stop the stream stands after the samples, so it must go back to overwrite the first
    // header. At start this write leaves the stream at byte 68, where WavUpdate continues.
    fseek(s->file, 0, SEEK_SET);
    if (fwrite(h, 1, sizeof(h), s->file) != sizeof(h))
        s->failed = true;
}

// Takes rate, format and channels from the system and ignores the format arguments, so the header
// and the buffer size rest on the same values. The disk is not touched until WavStart.
static AURAL_RESULT WavInit(OutputState* state, int, unsigned int, int*, int, int*, unsigned int blockLength, int,
                            void* extraData) {
    SystemI* system = SystemOf(state);
    if (!system)
        return AURAL_RESULT_UNINITIALIZED;
    WavWriterState* s = (WavWriterState*)gGlobal->memPool->calloc(sizeof(WavWriterState), kSrc, __LINE__);
    if (!s)
        return AURAL_RESULT_MEMORY;
    AURAL_RESULT result = system->getSoftwareFormat(&s->rate, &s->format, &s->channels, nullptr, nullptr, &s->bits);
    if (result == AURAL_RESULT_OK)
        result = SamplesToBytes(blockLength, &s->size, s->channels, s->format);
    if (result == AURAL_RESULT_OK) {
        s->length = blockLength;
        s->buffer = s->size ? (uint8_t*)gGlobal->memPool->calloc(s->size, kSrc, __LINE__) : nullptr;
        if (!s->buffer)
            result = AURAL_RESULT_MEMORY;
    }
    // Allocating the buffer is the last step that can fail, so only the state block needs freeing
    // here.
    if (result != AURAL_RESULT_OK) {
        gGlobal->memPool->free(s, kSrc, __LINE__);
        return result;
    }
    // extraData is read as a C string and copied, so it need not outlive init. Names are cut at
    // 255 characters.
    StrCopyN(s->name, extraData ? (const char*)extraData : kDefaultFile, 255);
    s->name[255]      = 0;
    state->pluginData = s;
    return AURAL_RESULT_OK;
}

static AURAL_RESULT WavStart(OutputState* state) {
    WavWriterState* s = (WavWriterState*)state->pluginData;
    if (!s)
        return AURAL_RESULT_UNINITIALIZED;
    // Mode "wb" empties an existing file of that name, so each start begins a new recording.
    s->file = fopen(s->name, "wb");
    if (!s->file)
        return AURAL_RESULT_FILE_NOT_FOUND;
    s->dataBytes = 0;
    s->failed    = false;
    // Reserves the header's 68 bytes ahead of the samples; its sizes are provisional until
    // WavStop.
    WriteHeader(s);
    return AURAL_RESULT_OK;
}

static AURAL_RESULT WavUpdate(OutputState* state) {
    WavWriterState* s = (WavWriterState*)state->pluginData;
    if (!s)
        return AURAL_RESULT_UNINITIALIZED;
    // Mixing comes before the file test, so the mixer still advances when update runs before start
    // or after stop.
    AURAL_RESULT result = state->readFromMixer(state, s->buffer, s->length);
    if (result != AURAL_RESULT_OK || !s->file)
        return result;
    size_t written = fwrite(s->buffer, 1, s->size, s->file);
    // Counts what was really written: if 1000 of 4096 bytes go out, only 1000 are added. Update
    // still returns OK, and the failed flag carries the problem to WavStop.
    s->dataBytes += (unsigned int)written;
    if (written != s->size)
        s->failed = true;
    return AURAL_RESULT_OK;
}

// Without an open file this does nothing and returns OK, so it may be called twice or before
// start.
static AURAL_RESULT WavStop(OutputState* state) {
    WavWriterState* s = (WavWriterState*)state->pluginData;
    if (!s || !s->file)
        return AURAL_RESULT_OK;
    WriteHeader(s);
    // fclose flushes buffered data, so a write error may show up only here. The stream is gone
    // even when it fails, hence file is cleared either way.
    if (fclose(s->file) != 0)
        s->failed = true;
    s->file = nullptr;
    return s->failed ? AURAL_RESULT_FILE_BAD : AURAL_RESULT_OK;
}

static AURAL_RESULT WavClose(OutputState* state) {
    WavWriterState* s = (WavWriterState*)state->pluginData;
    if (s) {
        // Finishes a recording that was never stopped, so the header gets its real sizes before
        // the state is freed.
        if (s->file)
            WavStop(state);
        if (s->buffer)
            gGlobal->memPool->free(s->buffer, kSrc, __LINE__);
        gGlobal->memPool->free(s, kSrc, __LINE__);
    }
    state->pluginData = nullptr;
    return AURAL_RESULT_OK;
}

// Hands out the FILE pointer itself, which is null outside start and stop. WavStop closes it, so a
// caller must not use it after that.
static AURAL_RESULT WavGetHandle(OutputState* state, void** handle) {
    WavWriterState* s = (WavWriterState*)state->pluginData;
    if (!handle)
        return AURAL_RESULT_INVALID_PARAM;
    *handle = s ? s->file : nullptr;
    return AURAL_RESULT_OK;
}

// Resets the whole description first, so callbacks that an output does not set keep their
// defaults. The getters pass the same static object each time; calling one again also resets its
// node.
static void Describe(OutputDescription* d, const char* name, int type, int polling) {
    *d               = OutputDescription();
    d->name          = name;
    d->version       = 0x00010100;
    d->polling       = polling;
    d->outputType    = type;
    d->getNumDrivers = GetNumDrivers;
    d->getDriverName = GetDriverName;
    d->getDriverCaps = GetDriverCaps;
    d->node.initNode();
}

// Polling is on and there is no update callback: getPosition and lock are what
// OutputPolled::refill works through.
OutputDescription* OutputNoSound_GetDescription() {
    static OutputDescription d;
    Describe(&d, "Aural NoSound Output", AURAL_OUTPUTTYPE_NOSOUND, 1);
    d.init        = NoSoundInit;
    d.close       = NoSoundClose;
    d.getPosition = NoSoundGetPosition;
    d.lock        = NoSoundLock;
    return &d;
}

OutputDescription* OutputNoSoundNRT_GetDescription() {
    static OutputDescription d;
    Describe(&d, "Aural NoSound Output - Non real-time", AURAL_OUTPUTTYPE_NOSOUND_NRT, 0);
    d.init   = NrtInit;
    d.close  = NoSoundClose;
    d.update = NrtUpdate;
    return &d;
}

OutputDescription* OutputWavWriterNRT_GetDescription() {
    static OutputDescription d;
    Describe(&d, "Aural WavWriter Output - Non real-time", AURAL_OUTPUTTYPE_WAVWRITER_NRT, 0);
    // Must follow Describe, which installs the generic driver name callback.
    d.getDriverName = GetWavDriverName;
    d.init          = WavInit;
    d.close         = WavClose;
    d.update        = WavUpdate;
    d.getHandle     = WavGetHandle;
    d.start         = WavStart;
    d.stop          = WavStop;
    return &d;
}

// The device outputs, one row each, in the order the factory lists them
// (and setOutput searches them): DirectSound, WinMM, WASAPI, ASIO, OpenAL.
// An output joins by adding its description getter as a row.
static OutputDescription* (*const kPlatformOutputs[])() = {
    OutputDSound_GetDescription,
    OutputWinMM_GetDescription,
    OutputWASAPI_GetDescription,
    OutputASIO_GetDescription,
    OutputOpenAL_GetDescription,
};

// Stops at the first failure and returns it; outputs registered before that stay registered.
AURAL_RESULT registerPlatformOutputs(PluginFactory* factory) {
    if (!factory)
        return AURAL_RESULT_INVALID_PARAM;
    for (OutputDescription* (*getter)() : kPlatformOutputs) {
        AURAL_RESULT result = factory->registerOutput(getter(), nullptr, nullptr);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT getDefaultOutputType(AURAL_OUTPUTTYPE* type) {
    if (!type)
        return AURAL_RESULT_INVALID_PARAM;
    // Preset to 6, so WASAPI is chosen if the version query leaves the value untouched.
    int major = 6;
    OsGetVersionMajor(&major);
    *type = major < 6 ? AURAL_OUTPUTTYPE_DSOUND : AURAL_OUTPUTTYPE_WASAPI;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
