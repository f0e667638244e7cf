// WinMM output and recording.
#include "External/Src/Aural/win32/src/aural_output_winmm.h"

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <objbase.h>

#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_output_polled.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_thread.h"

namespace Aural {

namespace {

// Plays mixed sound through one endlessly looping WinMM buffer and records through a ring of small
// input blocks. Playback opens the device and prepares the ring in Init, queues it in Start, and
// lets the mixer reach its memory through Lock while the device reads it. Recording runs apart
// from that on its own handle: the driver callback counts filled blocks and wakes a thread, and
// that thread hands blocks back to the driver. Both halves share one OutputWinMM object, reached
// through the OutputState. The description at the end publishes these functions as a table of
// pointers.
const char kSrc[] = "External/Src/Aural/win32/src/aural_output_winmm";

// Both GUIDs differ only in the first field, which carries the wave format tag: 1 for integer PCM,
// 3 for float.
const GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
const GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// 100 blocks of 5 ms make a recording ring of about half a second.
constexpr int          kRecordBlocks = 100;
constexpr unsigned int kRecordBlockMs = 5;
// Capability probes use this one rate, so their result says nothing about other rates.
constexpr int          kTestRate = 44100;

// The driver keeps using a WAVEHDR by address from prepare to unprepare, so a block must not move
// or be cleared in between.
struct Block {
    WAVEHDR header;
    void*   data;  // copy of the header's data pointer
};

// Playback and recording state live side by side here. mBlock and the record blocks are embedded
// in the object, so the object has to outlive the open devices.
class OutputWinMM : public OutputPolled {
public:
    bool         mComInitialised = false;
    HWAVEOUT     mWaveOut = nullptr;
    bool         mStarted = false;
    uint8_t*     mRing = nullptr;
    Block        mBlock = {};
    int          mBlockCount = 0;
    unsigned int mRingSize = 0;
    HWAVEIN      mWaveIn = nullptr;
    Thread       mRecordThread;
    volatile bool mRecordingNow = false;
    // Count of blocks the record thread has dealt with. It trails mCompleted, and modulo
    // kRecordBlocks it gives both the next block to handle and the record position.
    volatile LONG mRequeued = 0;
    // Count of blocks the driver has filled, raised in WaveInProc and reset only in RecordStart.
    volatile LONG mCompleted = 0;
    Block        mRecordBlocks[kRecordBlocks] = {};
    uint8_t*     mRecordBuffer = nullptr;
    unsigned int mRecordBlockSize = 0;
    unsigned int mRecordBlockAlign = 0;

    // Maps a null state to a null object, so callers can cover both cases with a single test.
    static OutputWinMM* of(OutputState* state) { return state ? (OutputWinMM*)state->output : nullptr; }
};

// The wave format of a sound format, channel count and rate; extensible
// above 16 bits or 2 channels, or when asked for.
AURAL_RESULT MakeFormat(int format, int channels, int rate, bool extensible, WAVEFORMATEXTENSIBLE* out) {
    int          bits = 0;
    AURAL_RESULT result = FormatGetBits(format, &bits);
    if (result != AURAL_RESULT_OK)
        return result;
    memset(out, 0, sizeof(*out));
    // The plain PCM tag can describe neither float samples nor more than two channels, hence the
    // longer structure for those.
    if (extensible || bits > 16 || channels > 2) {
        out->Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        // The 22 bytes that WAVEFORMATEXTENSIBLE adds after WAVEFORMATEX; the driver reads them
        // only if this size announces them.
        out->Format.cbSize = 22;
        out->Samples.wValidBitsPerSample = (WORD)bits;
        // Zero leaves the channels without assigned speaker positions.
        out->dwChannelMask = 0;
        out->SubFormat = format == AURAL_FORMAT_PCMFLOAT ? kSubtypeFloat : kSubtypePcm;
    } else {
        out->Format.wFormatTag = WAVE_FORMAT_PCM;
    }
    out->Format.nChannels = (WORD)channels;
    out->Format.wBitsPerSample = (WORD)bits;
    // Bytes per frame over all channels: 16 bits with 6 channels gives 16 * 6 / 8 = 12, and at
    // 48000 Hz the byte rate below becomes 576000.
    out->Format.nBlockAlign = (WORD)(bits * channels / 8);
    out->Format.nSamplesPerSec = (DWORD)rate;
    out->Format.nAvgBytesPerSec = out->Format.nBlockAlign * (DWORD)rate;
    return AURAL_RESULT_OK;
}

// Really opens the device and closes it again. Any failure to open counts as an unsupported
// format, including a device that is busy.
AURAL_RESULT TestFormat(int driver, int format, int channels) {
    WAVEFORMATEXTENSIBLE wave;
    if (MakeFormat(format, channels, kTestRate, false, &wave) != AURAL_RESULT_OK)
        return AURAL_RESULT_FORMAT;
    HWAVEOUT handle = nullptr;
    if (waveOutOpen(&handle, (UINT)driver, &wave.Format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        return AURAL_RESULT_FORMAT;
    waveOutClose(handle);
    return AURAL_RESULT_OK;
}

AURAL_RESULT GetNumDrivers(OutputState*, int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = (int)waveOutGetNumDevs();
    return AURAL_RESULT_OK;
}

AURAL_RESULT GetDriverName(OutputState*, int id, char* name, int length) {
    if (name && length > 0) {
        WAVEOUTCAPSA caps;
        // If the query fails, the zeroed structure yields an empty name instead of stack contents.
        memset(&caps, 0, sizeof(caps));
        waveOutGetDevCapsA((UINT_PTR)id, &caps, sizeof(caps));
        caps.szPname[MAXPNAMELEN - 1] = 0;
        StrCopyN(name, caps.szPname, length);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT GetDriverCaps(OutputState*, int id, int* caps) {
    static const struct {
        int format, channels, bit;
    } tests[] = {{AURAL_FORMAT_PCM16, 8, 0x4},  {AURAL_FORMAT_PCM8, 2, 0x8},  {AURAL_FORMAT_PCM16, 2, 0x10},
                 {AURAL_FORMAT_PCM24, 2, 0x20}, {AURAL_FORMAT_PCM32, 2, 0x40}, {AURAL_FORMAT_PCMFLOAT, 2, 0x80}};
    // A null caps is accepted and simply skips the probing.
    if (!caps)
        return AURAL_RESULT_OK;
    // Bits are only ORed in, so whatever the caller already had in caps is kept. Each entry costs
    // one open and close of the device.
    for (const auto& t : tests)
        if (TestFormat(id, t.format, t.channels) == AURAL_RESULT_OK)
            *caps |= t.bit;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Init(OutputState* state, int driver, unsigned int, int* rate, int channels, int* format, unsigned int,
                  int, void*) {
    OutputWinMM* self = OutputWinMM::of(state);
    if (!self || !rate || !format)
        return AURAL_RESULT_INVALID_PARAM;
    // The pool allocations below and in Close go through gGlobal, so it must be set before the
    // first of them.
    gGlobal = self->mGlobal;
    // The flag keeps a repeated Init on the same object from initialising COM again.
    if (!self->mComInitialised) {
        CoInitialize(nullptr);
        self->mComInitialised = true;
    }
    WAVEFORMATEXTENSIBLE wave;
    AURAL_RESULT         result = MakeFormat(*format, channels, *rate, false, &wave);
    if (result != AURAL_RESULT_OK)
        return result;
    // CALLBACK_NULL: the device reports nothing back, so progress is read by asking for the
    // position.
    MMRESULT opened = waveOutOpen(&self->mWaveOut, (UINT)driver, &wave.Format, 0, 0, CALLBACK_NULL);
    if (opened == WAVERR_BADFORMAT)
        return AURAL_RESULT_FORMAT;
    if (opened == MMSYSERR_ALLOCATED)
        return AURAL_RESULT_OUTPUT_ALLOCATED;
    if (opened != MMSYSERR_NOERROR)
        return AURAL_RESULT_OUTPUT_INIT;
    unsigned int length = 0;
    int          blocks = 0;
    self->mSystem->getDSPBufferSize(&length, &blocks);
    // The ring holds all DSP blocks at once: 4 blocks of 1024 samples give 4096 samples, which for
    // 16-bit stereo is 16384 bytes.
    result = SamplesToBytes(length * (unsigned int)blocks, &self->mRingSize, channels, *format);
    if (result != AURAL_RESULT_OK)
        return result;
    // However many DSP blocks there are, the device sees a single buffer. Close and Start loop
    // over this count, so it stays 0 if Init fails earlier and nothing is unprepared then.
    self->mBlockCount = 1;
    self->mRing = (uint8_t*)gGlobal->memPool->calloc(self->mRingSize, kSrc, __LINE__);
    if (!self->mRing)
        return AURAL_RESULT_MEMORY;
    WAVEHDR& header = self->mBlock.header;
    memset(&header, 0, sizeof(header));
    header.lpData = (LPSTR)self->mRing;
    header.dwBufferLength = self->mRingSize;
    header.dwUser = 0;
    // Both loop flags on the same header make the device repeat this one buffer, and the maximum
    // loop count keeps it going until waveOutReset. No further buffers are queued during playback.
    header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header.dwLoops = 0xFFFFFFFF;
    self->mBlock.data = self->mRing;
    // A header must be prepared before waveOutWrite accepts it; preparing it once here serves
    // every later Start.
    if (waveOutPrepareHeader(self->mWaveOut, &header, sizeof(header)) != MMSYSERR_NOERROR) {
        self->mStarted = false;
        return AURAL_RESULT_OUTPUT_CREATE_BUFFER;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT Close(OutputState* state) {
    OutputWinMM* self = OutputWinMM::of(state);
    if (!self)
        return AURAL_RESULT_INVALID_PARAM;
    self->mStarted = false;
    // Unprepare comes before the ring is freed, because a prepared header still refers to that
    // memory.
    for (int i = 0; i < self->mBlockCount; ++i) {
        waveOutUnprepareHeader(self->mWaveOut, &self->mBlock.header, sizeof(WAVEHDR));
        // Cleared whatever the unprepare call returned, so the header no longer counts as
        // prepared.
        self->mBlock.header.dwFlags &= ~WHDR_PREPARED;
        self->mBlock.data = nullptr;
    }
    self->mBlockCount = 0;
    if (self->mRing)
        gGlobal->memPool->free(self->mRing, kSrc, __LINE__);
    self->mRing = nullptr;
    if (self->mWaveOut)
        waveOutClose(self->mWaveOut);
    self->mWaveOut = nullptr;
    return AURAL_RESULT_OK;
}

// Lends out the HWAVEOUT, which is null while no device is open. Ownership stays here and Close
// still closes it.
AURAL_RESULT GetHandle(OutputState* state, void** handle) {
    OutputWinMM* self = OutputWinMM::of(state);
    if (!handle || !self)
        return AURAL_RESULT_INVALID_PARAM;
    *handle = self->mWaveOut;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Start(OutputState* state) {
    OutputWinMM* self = OutputWinMM::of(state);
    AURAL_RESULT result = self->start();
    if (result != AURAL_RESULT_OK)
        return result;
    self->mStarted = true;
    // Queuing the looping block is what sets the device playing; from then on it reads the ring
    // continuously.
    for (int i = 0; i < self->mBlockCount; ++i) {
        if (waveOutWrite(self->mWaveOut, &self->mBlock.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            self->mStarted = false;
            return AURAL_RESULT_OUTPUT_DRIVER_CALL;
        }
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT Stop(OutputState* state) {
    OutputWinMM* self = OutputWinMM::of(state);
    AURAL_RESULT result = self->stop();
    if (result != AURAL_RESULT_OK)
        return result;
    self->mStarted = false;
    // Ends the endless loop, returns the block and sets the device position back to zero. The
    // header stays prepared, so Start can write it again.
    waveOutReset(self->mWaveOut);
    return AURAL_RESULT_OK;
}

// Gives the position in frames since playback began. It is not wrapped to the ring.
AURAL_RESULT GetPosition(OutputState* state, unsigned int* position) {
    OutputWinMM* self = OutputWinMM::of(state);
    if (!position || !self)
        return AURAL_RESULT_INVALID_PARAM;
    MMTIME time;
    memset(&time, 0, sizeof(time));
    time.wType = TIME_BYTES;
    waveOutGetPosition(self->mWaveOut, &time, sizeof(time));
    int rate = 0, channels = 0, bits = 0;
    self->mSystem->getSoftwareFormat(&rate, nullptr, &channels, nullptr, nullptr, &bits);
    // Guards the two divisions below against zero.
    if (bits <= 0 || channels <= 0)
        return AURAL_RESULT_FORMAT;
    *position = (unsigned int)time.u.cb * 8u / (unsigned int)bits / (unsigned int)channels;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Lock(OutputState* state, unsigned int offset, unsigned int length, void** p1, void** p2,
                  unsigned int* l1, unsigned int* l2) {
    OutputWinMM* self = OutputWinMM::of(state);
    // An empty ring is refused here, which also keeps the modulo below from dividing by zero.
    if (!self || !self->mRingSize || !p1 || !p2 || !l1 || !l2)
        return AURAL_RESULT_INVALID_PARAM;
    if (length > self->mRingSize)
        length = self->mRingSize;
    // Offsets may run past the end: with a ring of 16384 bytes, offset 20000 becomes 3616. Two
    // pointer and length pairs are returned because a region can cross the end of the ring.
    OutputRingRegion(self->mRing, self->mRingSize, offset % self->mRingSize, length, p1, p2, l1, l2);
    return AURAL_RESULT_OK;
}

AURAL_RESULT RecordGetNumDrivers(OutputState*, int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = (int)waveInGetNumDevs();
    return AURAL_RESULT_OK;
}

// The GUID argument is left untouched, since nothing here fills it.
AURAL_RESULT RecordGetDriverInfo(OutputState*, int id, char* name, int length, AURAL_GUID*) {
    if (name && length > 0) {
        WAVEINCAPSA caps;
        memset(&caps, 0, sizeof(caps));
        waveInGetDevCapsA((UINT_PTR)id, &caps, sizeof(caps));
        caps.szPname[MAXPNAMELEN - 1] = 0;
        // One character is held back for the terminator written next; a length of 1 therefore
        // gives an empty string.
        StrCopyN(name, caps.szPname, length - 1);
        name[length - 1] = 0;
    }
    return AURAL_RESULT_OK;
}

// The driver calls this on its own thread, where calling wave functions can deadlock. So it only
// counts the block and leaves the real work to Requeue. Open and close messages are ignored, as
// are blocks returned once mRecordingNow is false.
void CALLBACK WaveInProc(HWAVEIN, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    OutputWinMM* self = (OutputWinMM*)instance;
    if (self->mRecordingNow && message == WIM_DATA) {
        InterlockedIncrement(&self->mCompleted);
        self->mRecordThread.wakeThread();
    }
}

// Hands the block before the one filled last back to the driver.
AURAL_RESULT Requeue(void* user) {
    OutputWinMM* self = (OutputWinMM*)user;
    // Works off the whole backlog, so several completions behind a single wake-up are not lost.
    while (self->mRecordingNow && self->mRequeued < self->mCompleted) {
        int i = (int)(self->mRequeued % kRecordBlocks);
        waveInUnprepareHeader(self->mWaveIn, &self->mRecordBlocks[i].header, sizeof(WAVEHDR));
        // One block is always held back from the driver. When block 0 is filled, block 99 goes in;
        // when block 1 is filled, block 0 follows, already unprepared by the previous turn. The
        // newest block thus stays out of the queue until the next one is complete.
        int j = i == 0 ? kRecordBlocks - 1 : i - 1;
        waveInPrepareHeader(self->mWaveIn, &self->mRecordBlocks[j].header, sizeof(WAVEHDR));
        waveInAddBuffer(self->mWaveIn, &self->mRecordBlocks[j].header, sizeof(WAVEHDR));
        InterlockedIncrement(&self->mRequeued);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT RecordStart(OutputState* state, int driver, void* target, bool) {
    OutputWinMM* self = OutputWinMM::of(state);
    SoundI*      sound = (SoundI*)target;
    if (!self || !sound || sound->mLength == 0)
        return AURAL_RESULT_INVALID_PARAM;
    self->mRecordFormat = sound->mFormat;
    int                  rate = (int)sound->mDefaultFrequency;
    WAVEFORMATEXTENSIBLE wave;
    // Recording always asks for the extensible format, even for 16-bit stereo.
    AURAL_RESULT         result = MakeFormat(sound->mFormat, sound->mChannels, rate, true, &wave);
    if (result != AURAL_RESULT_OK)
        return result;
    // Rounds down: 44100 Hz gives 220 frames per block, which for 16-bit stereo is 880 bytes, and
    // a ring of 22000 frames. Rates below 200 Hz give 0.
    unsigned int frames = (unsigned int)rate * kRecordBlockMs / 1000u;
    self->mRecordBlockSize = frames * wave.Format.nBlockAlign;
    self->mRecordBlockAlign = wave.Format.nBlockAlign;
    self->mRecordRingLength = frames * kRecordBlocks;
    MMRESULT opened = waveInOpen(&self->mWaveIn, (UINT)driver, &wave.Format, (DWORD_PTR)WaveInProc, (DWORD_PTR)self,
                                 CALLBACK_FUNCTION);
    if (opened == MMSYSERR_ALLOCATED)
        return AURAL_RESULT_OUTPUT_ALLOCATED;
    if (opened == WAVERR_BADFORMAT)
        return AURAL_RESULT_OUTPUT_FORMAT;
    if (opened != MMSYSERR_NOERROR)
        return AURAL_RESULT_OUTPUT_CREATE_BUFFER;
    unsigned int total = self->mRecordBlockSize * kRecordBlocks;
    // Requests at least one byte, so a zero-sized ring still gets a non-null buffer.
    self->mRecordBuffer = (uint8_t*)gGlobal->memPool->calloc(total ? total : 1, kSrc, __LINE__);
    if (!self->mRecordBuffer)
        return AURAL_RESULT_MEMORY;
    for (int i = 0; i < kRecordBlocks; ++i) {
        WAVEHDR& header = self->mRecordBlocks[i].header;
        memset(&header, 0, sizeof(header));
        // The blocks lie back to back in one allocation, so RecordLock can treat them as a single
        // ring.
        header.lpData = (LPSTR)(self->mRecordBuffer + (size_t)i * self->mRecordBlockSize);
        header.dwBufferLength = self->mRecordBlockSize;
        header.dwBytesRecorded = self->mRecordBlockSize;
        header.dwUser = (DWORD_PTR)i;
        self->mRecordBlocks[i].data = header.lpData;
    }
    // The last block is deliberately not queued: Requeue adds it when block 0 is complete. Queuing
    // it here would submit it twice.
    for (int i = 0; i < kRecordBlocks - 1; ++i) {
        WAVEHDR& header = self->mRecordBlocks[i].header;
        if (waveInPrepareHeader(self->mWaveIn, &header, sizeof(header)) != MMSYSERR_NOERROR ||
            waveInAddBuffer(self->mWaveIn, &header, sizeof(header)) != MMSYSERR_NOERROR) {
            self->mRecordingNow = false;
            return AURAL_RESULT_OUTPUT_CREATE_BUFFER;
        }
    }
    // The counters and the flag are set before the thread and the device start, because both
    // Requeue and WaveInProc ignore everything while the flag is false.
    self->mRequeued = 0;
    self->mCompleted = 0;
    self->mRecordingNow = true;
    result = self->mRecordThread.initThread("Aural Record thread", Requeue, self, 3, nullptr, 0, true, 0);
    if (result != AURAL_RESULT_OK)
        return result;
    if (waveInStart(self->mWaveIn) != MMSYSERR_NOERROR) {
        self->mRecordingNow = false;
        return AURAL_RESULT_RECORD;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT RecordStop(OutputState* state) {
    OutputWinMM* self = OutputWinMM::of(state);
    if (!self)
        return AURAL_RESULT_INVALID_PARAM;
    // Lowering the flag first ends the loop in Requeue and makes the callback ignore the blocks
    // that the reset returns.
    self->mRecordingNow = false;
    // The thread goes before the device, so it cannot queue a block during the reset.
    self->mRecordThread.closeThread();
    if (self->mWaveIn) {
        // Makes the driver give back all queued blocks; waveInClose fails while any are still
        // pending.
        waveInReset(self->mWaveIn);
        waveInClose(self->mWaveIn);
        for (int i = 0; i < kRecordBlocks; ++i) {
            waveInUnprepareHeader(self->mWaveIn, &self->mRecordBlocks[i].header, sizeof(WAVEHDR));
            self->mRecordBlocks[i].data = nullptr;
        }
    }
    self->mWaveIn = nullptr;
    if (self->mRecordBuffer)
        gGlobal->memPool->free(self->mRecordBuffer, kSrc, __LINE__);
    self->mRecordBuffer = nullptr;
    return AURAL_RESULT_OK;
}

// The position moves in whole blocks and follows the requeued count: with 103 requeued and
// 880-byte blocks of 4-byte frames it is 3 * 880 / 4 = 660 frames.
AURAL_RESULT RecordGetPosition(OutputState* state, int* position) {
    OutputWinMM* self = OutputWinMM::of(state);
    if (!position || !self)
        return AURAL_RESULT_INVALID_PARAM;
    // The block alignment is zero until a RecordStart has worked out a format, and it is the
    // divisor below.
    if (self->mRecordBlockAlign == 0)
        return AURAL_RESULT_INTERNAL;
    *position = (int)((unsigned int)(self->mRequeued % kRecordBlocks) * self->mRecordBlockSize /
                      self->mRecordBlockAlign);
    return AURAL_RESULT_OK;
}

AURAL_RESULT RecordLock(OutputState* state, unsigned int offset, unsigned int length, void** p1, void** p2,
                        unsigned int* l1, unsigned int* l2) {
    OutputWinMM* self = OutputWinMM::of(state);
    if (!self)
        return AURAL_RESULT_INVALID_PARAM;
    return OutputRecordRegion(self->mRecordBuffer, self->mRecordBlockSize * kRecordBlocks, offset, length, p1, p2,
                              l1, l2);
}

// Builds the object in memory the caller provides, which must hold at least objectSize bytes;
// nothing is allocated here.
Output* Construct(void* memory) {
    return new (memory) OutputWinMM();
}

}  // namespace

OutputDescription* OutputWinMM_GetDescription() {
    // Every call refills and returns the same static object, so the pointer stays valid but
    // callers must not free it.
    static OutputDescription d;
    d = OutputDescription();
    d.name = "Aural WinMM Output";
    d.version = 0x10100;
    d.polling = 1;
    d.outputType = AURAL_OUTPUTTYPE_WINMM;
    d.objectSize = sizeof(OutputWinMM);
    d.getNumDrivers = GetNumDrivers;
    d.getDriverName = GetDriverName;
    d.getDriverCaps = GetDriverCaps;
    d.init = Init;
    d.close = Close;
    d.getHandle = GetHandle;
    d.getPosition = GetPosition;
    d.lock = Lock;
    d.start = Start;
    d.stop = Stop;
    d.recordGetNumDrivers = RecordGetNumDrivers;
    d.recordGetDriverInfo = RecordGetDriverInfo;
    d.recordStart = RecordStart;
    d.recordStop = RecordStop;
    d.recordGetPosition = RecordGetPosition;
    d.recordLock = RecordLock;
    d.construct = Construct;
    // Comes after the assignment from a fresh description, which would otherwise overwrite the
    // node's links.
    d.node.initNode();
    return &d;
}

}  // namespace Aural
