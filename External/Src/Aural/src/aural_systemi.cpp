// System object: creation and release, output choice, settings, init and
// close, the per-frame update with its voice hand-over and group fades,
// listeners and 3D settings, and playing sounds on channels.
#include "External/Src/Aural/src/aural_async.h"
#include "External/Src/Aural/src/aural_systemi.h"

#include <cmath>
#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_channelgroupi.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_codec_builtin.h"
#include "External/Src/Aural/src/aural_dsp_effects.h"
#include "External/Src/Aural/src/aural_dsp_units.h"
#include "External/Src/Aural/src/aural_file.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_output_nosound.h"
#include "External/Src/Aural/src/aural_output_software.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_soundgroupi.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_stream.h"
#include "External/Src/Aural/src/aural_profiler.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_thread.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

// Handed with __LINE__ to the memory pool calls below, so an allocation or a free names its place
// in the source.
static const char kSrc[] = "External/Src/Aural/src/aural_systemi";

static const char kMasterGroupName[] = "Aural master group";

// Null selects the operating system's clock. Being a file static, a replacement clock applies to
// every system in the process, not to one object.
static unsigned int (*sClockForTest)() = nullptr;

static unsigned int NowMs() {
    if (sClockForTest)
        return sClockForTest();
    unsigned int now = 0;
    OsTimeGetMs(&now);
    return now;
}

// Passing null goes back to the system clock. mLastUpdateMs keeps its value from the old clock, so
// a switch between two updates shows up in the next elapsed time.
void SystemI::setClockForTest(unsigned int (*clock)()) {
    sClockForTest = clock;
}

// Entry point for the stream thread. init() passes the SystemI as the thread's argument, so the
// cast is right only for that use.
static AURAL_RESULT StreamThreadPass(void* system) {
    return ((SystemI*)system)->updateStreams();
}

// Hands a channel its voices: a sample's voices in order; a stream's real
// voices go to the stream's own channel, which becomes the channel's one
// real channel (an emulated voice plays the stream directly).
static void AttachVoices(ChannelI* channel, SoundI* sound, ChannelReal** voices, int count) {
    // All slots are emptied first, because the channel may have held more voices for its last
    // sound than it gets now.
    for (ChannelReal*& r : channel->mRealChannel)
        r = nullptr;
    bool emulated = false;
    // count is tested before voices[0] is read. An emulated voice falls through to the plain case
    // below, where it sits in slot 0 like a sample's voice.
    if (sound && sound->isStream() && count > 0 && voices[0]->isVirtual(&emulated) == AURAL_RESULT_OK && !emulated) {
        ChannelStream* stream = &((Stream*)sound)->mChannel;
        for (ChannelReal*& r : stream->mRealChannels)
            r = nullptr;
        // With a stream of two voices, both end up in stream->mRealChannels while the channel
        // itself counts one real channel. Code that needs the true number of voices, such as
        // giveVoicesToVirtualChannels, therefore has to read mRealChannelCount of the stream
        // channel.
        stream->mRealChannelCount = count;
        for (int i = 0; i < count; ++i) {
            voices[i]->mSubChannelIndex = i;
            stream->mRealChannels[i]    = voices[i];
        }
        stream->mSubChannelIndex    = 0;
        channel->mNumRealChannels   = 1;
        channel->mRealChannel[0]    = stream;
        return;
    }
    channel->mNumRealChannels = count;
    for (int i = 0; i < count; ++i) {
        voices[i]->mSubChannelIndex = i;
        channel->mRealChannel[i]    = voices[i];
    }
}

// Serves the open stream channels one at a time. mStreamListLock guards the walk and
// mStreamUpdateLock guards the channel being served, so decoding does not hold up other users of
// the list. Runs on the stream thread, or from update() with SYSTEM_INIT_STREAM_FROM_UPDATE.
AURAL_RESULT SystemI::updateStreams() {
    mStreamMeter.stampIn();
    OsCriticalSectionEnter(mStreamListLock);
    LinkedListNode* node = mStreamChannels.next;
    while (node && node != &mStreamChannels) {
        // The next node is kept in a member and read back once the list lock is held again. A
        // local copy could not be moved on by other code if that node left the list in between.
        mStreamCursor          = node->next;
        ChannelStream* channel = (ChannelStream*)node->owner;
        // Taken before the list is let go: a channel being stopped waits for
        // this update and only then leaves the list (its stream may go then).
        OsCriticalSectionEnter(mStreamUpdateLock);
        OsCriticalSectionLeave(mStreamListLock);
        // Tested under the update lock, so a channel marked as finished before its turn is not
        // filled again.
        if (!channel->mFinished)
            channel->updateStream();
        OsCriticalSectionLeave(mStreamUpdateLock);
        OsCriticalSectionEnter(mStreamListLock);
        node = mStreamCursor;
    }
    mStreamCursor = nullptr;
    OsCriticalSectionLeave(mStreamListLock);
    mStreamMeter.stampOut(95);
    return AURAL_RESULT_OK;
}

// Record reader: runs inside Output::mix (DSP and mixer locks held) while
// recording. Everything the device captured since the last call is copied
// into the record sound at its write position, through the float scratch.
static AURAL_RESULT RecordReader(Output* output) {
    // The exits that find nothing to do, or a device that gives no data, return OK, so a recording
    // problem does not look like a mixing error to the caller.
    SystemI*                 system = output->mSystem;
    SoundI*                  sound  = (SoundI*)output->mRecordSound;
    const OutputDescription& d      = output->mDescription;
    unsigned int             ring   = output->mRecordRingLength;
    if (!system || !sound || !d.recordGetPosition || !d.recordLock || ring == 0 || !system->mRecordScratch ||
        sound->mLength == 0)
        return AURAL_RESULT_OK;
    int device = 0;
    if (d.recordGetPosition(&output->mState, &device) != AURAL_RESULT_OK || device < 0 || (unsigned int)device >= ring)
        return AURAL_RESULT_OK;
    // Distance from the read position to the device position, taken round the ring. With a ring of
    // 4800 frames, a device at 100 and a read position of 4700, it is (100 + 4800 - 4700) % 4800 =
    // 200 frames. Adding ring before subtracting keeps the unsigned value from going below zero.
    // Equal positions mean nothing new.
    unsigned int available = ((unsigned int)device + ring - output->mRecordReadPosition % ring) % ring;
    int          channels  = sound->mChannels;
    // A driver that leaves mRecordFormat at 0 is taken to capture in the sound's own format;
    // mRecordRate falls back to the sound's rate in the same way.
    int          format    = output->mRecordFormat ? output->mRecordFormat : sound->mFormat;
    unsigned int frame     = 0;
    if (channels < 1 || SamplesToBytes(1, &frame, channels, format) != AURAL_RESULT_OK || frame == 0)
        return AURAL_RESULT_OK;
    float soundRate  = sound->mDefaultFrequency;
    float recordRate = output->mRecordRate > 0 ? (float)output->mRecordRate : soundRate;
    float* scratch   = system->mRecordScratch;
    // Works in blocks no longer than the scratch buffer, so a long gap between two calls takes
    // several rounds instead of a larger buffer.
    while (available > 0) {
        unsigned int n = available < system->mRecordScratchFrames ? available : system->mRecordScratchFrames;
        void *       p1 = nullptr, *p2 = nullptr;
        unsigned int l1 = 0, l2 = 0;
        if (d.recordLock(&output->mState, output->mRecordReadPosition * frame, n * frame, &p1, &p2, &l1, &l2) !=
            AURAL_RESULT_OK)
            return AURAL_RESULT_OK;
        // The locked range may wrap at the end of the ring and come back in two parts. Their sum
        // is held to n frames, since the scratch has room for no more than that in one round.
        unsigned int frames1 = l1 / frame, frames2 = l2 / frame;
        if (frames1 > n)
            frames1 = n;
        if (frames1 + frames2 > n)
            frames2 = n - frames1;
        void* parts[2] = {p1, p2};
        unsigned int counts[2] = {frames1, frames2}, done = 0;
        for (int k = 0; k < 2; ++k) {
            if (!parts[k] || counts[k] == 0)
                continue;
            // Flips the top bit in place to go between unsigned and signed 8-bit samples: the
            // unsigned midpoint 0x80 becomes 0. This changes the device's own buffer, so it must
            // happen once per captured sample and before the conversion.
            if (format == AURAL_FORMAT_PCM8)
                for (unsigned int i = 0; i < counts[k] * (unsigned int)channels; ++i)
                    ((uint8_t*)parts[k])[i] ^= 0x80;
            // The second part is written right behind the first, done frames into the scratch, so
            // the resampling below sees one unbroken run.
            convertSamples(scratch + (size_t)done * channels, parts[k], AURAL_FORMAT_PCMFLOAT, format,
                           counts[k] * (unsigned int)channels, 1, 1, 1.0f);
            done += counts[k];
        }
        if (d.recordUnlock)
            d.recordUnlock(&output->mState, p1, p2, l1, l2);
        // Without this exit a lock that yields no whole frame would leave available unchanged and
        // the loop would not end.
        if (done == 0)
            return AURAL_RESULT_OK;
        output->mRecordReadPosition = (output->mRecordReadPosition + done) % ring;
        available -= done < available ? done : available;
        // To the sound's rate (nearest frame) and into the sound.
        unsigned int out = recordRate > 0.0f ? (unsigned int)((double)done * soundRate / recordRate) : done;
        // out is the block's length at the sound's rate: 1024 frames captured at 48000 for a sound
        // at 24000 give 512. The inner loop runs more than once when the block crosses the end of
        // the sound.
        for (unsigned int written = 0; written < out;) {
            unsigned int at    = output->mRecordWritePosition;
            unsigned int chunk = out - written;
            // Cutting the chunk at the end of the sound keeps the locked range in one piece, which
            // is why just q1 is written below.
            if (chunk > sound->mLength - at)
                chunk = sound->mLength - at;
            unsigned int offset = 0, bytes = 0;
            SamplesToBytes(at, &offset, channels, sound->mFormat);
            SamplesToBytes(chunk, &bytes, channels, sound->mFormat);
            void *       q1 = nullptr, *q2 = nullptr;
            unsigned int m1 = 0, m2 = 0;
            if (sound->lock(offset, bytes, &q1, &q2, &m1, &m2) != AURAL_RESULT_OK || !q1)
                return AURAL_RESULT_OK;
            for (unsigned int j = 0; j < chunk; ++j) {
                // Maps a target frame back to its captured frame. With done = 1024 and out = 512,
                // target frame 3 reads source frame 3 * 1024 / 512 = 6. The product is formed in
                // 64 bits so that it cannot overflow.
                unsigned int source = out == done ? written + j
                                                  : (unsigned int)((uint64_t)(written + j) * done / out);
                unsigned int step   = 0;
                SamplesToBytes(j, &step, channels, sound->mFormat);
                // Converted one frame at a time, because neighbouring target frames need not come
                // from neighbouring source frames. Passing channels as the sample count keeps the
                // interleaved channels of a frame together.
                convertSamples((uint8_t*)q1 + step, scratch + (size_t)source * channels, sound->mFormat,
                               AURAL_FORMAT_PCMFLOAT, (unsigned int)channels, 1, 1, 1.0f);
            }
            sound->unlock(q1, q2, m1, m2);
            written += chunk;
            output->mRecordWritePosition = at + chunk;
            if (output->mRecordWritePosition >= sound->mLength) {
                // A recording that does not loop ends when the sound is full. recordStop() frees
                // the scratch buffer this loop reads from, so the function has to leave here at
                // once.
                if (!output->mRecordLoop)
                    return system->recordStop();
                output->mRecordWritePosition = 0;
            }
        }
    }
    return AURAL_RESULT_OK;
}

// Starts capturing into sound, whose memory is then written by RecordReader from the mixing side.
// The sound must outlive the recording; stopSound() ends the recording when it is given that
// sound.
AURAL_RESULT SystemI::recordStart(int driver, SoundI* sound, bool loop) {
    if (!mInitialised)
        return AURAL_RESULT_UNINITIALIZED;
    // The reader writes by frame position into a sound of fixed length, so streams and sounds
    // without length or channels are refused.
    if (!sound || sound->isStream() || sound->mLength == 0 || sound->mChannels < 1)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mOutput || !mOutput->mDescription.recordStart)
        return AURAL_RESULT_RECORD;
    // An earlier recording is ended first; otherwise its scratch buffer would be lost when the
    // pointer is overwritten below.
    recordStop();
    const unsigned int kScratchFrames = 1024;
    // Computed in 64 bits and checked before it is narrowed for the pool. A stereo sound needs
    // 1024 * 2 * 4 = 8192 bytes.
    uint64_t bytes = (uint64_t)kScratchFrames * (unsigned int)sound->mChannels * sizeof(float);
    mRecordScratch = bytes < 0x7FFFFFF0u ? (float*)gGlobal->memPool->calloc((unsigned int)bytes, kSrc, __LINE__)
                                        : nullptr;
    if (!mRecordScratch)
        return AURAL_RESULT_MEMORY;
    mRecordScratchFrames = kScratchFrames;
    // RecordReader runs with the DSP lock held, so under this lock it sees either none of the new
    // recording or all of it.
    lockDSP();
    Output* out                = mOutput;
    out->mRecordSound          = sound;
    out->mRecordLoop           = loop;
    out->mRecordWritePosition  = 0;
    out->mRecordReadPosition   = 0;
    // Ring length, rate and format start at zero before the driver is called, so nothing carries
    // over from the last recording. A ring length still at 0 makes the reader return without
    // copying; a zero rate or format makes it use the sound's.
    out->mRecordRingLength     = 0;
    out->mRecordRate           = 0;
    out->mRecordFormat         = 0;
    AURAL_RESULT result        = out->mDescription.recordStart(&out->mState, driver, sound, loop);
    if (result == AURAL_RESULT_OK) {
        out->mRecordReader = RecordReader;
        out->mRecording    = true;
    } else {
        // A driver that refuses leaves no trace: without mRecordSound the reader does nothing, and
        // the scratch buffer is given back at once.
        out->mRecordSound = nullptr;
        gGlobal->memPool->free(mRecordScratch, kSrc, __LINE__);
        mRecordScratch       = nullptr;
        mRecordScratchFrames = 0;
    }
    unlockDSP();
    return result;
}

// Can be called with nothing being recorded: it then frees any scratch buffer and returns OK.
// Before init() has finished it does nothing at all, and closeEx() frees the buffer itself.
AURAL_RESULT SystemI::recordStop() {
    if (!mInitialised || !mOutput)
        return AURAL_RESULT_OK;
    lockDSP();
    Output* out       = mOutput;
    // Remembered before mRecordSound is cleared, because the driver's recordStop is to be called
    // just when a recording was really under way.
    bool    recording = out->mRecordSound != nullptr;
    out->mRecording   = false;
    out->mRecordSound = nullptr;
    AURAL_RESULT result = recording && out->mDescription.recordStop ? out->mDescription.recordStop(&out->mState)
                                                                    : AURAL_RESULT_OK;
    if (mRecordScratch)
        gGlobal->memPool->free(mRecordScratch, kSrc, __LINE__);
    mRecordScratch       = nullptr;
    mRecordScratchFrames = 0;
    unlockDSP();
    return result;
}

// The position is in frames within the record sound. It returns to 0 at each loop, and after a
// stop it keeps its last value until the next recordStart().
AURAL_RESULT SystemI::getRecordPosition(unsigned int* position) {
    if (!position)
        return AURAL_RESULT_INVALID_PARAM;
    *position = mOutput ? mOutput->mRecordWritePosition : 0;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::isRecording(bool* recording) {
    if (!recording)
        return AURAL_RESULT_INVALID_PARAM;
    *recording = mOutput && mOutput->mRecording && mOutput->mRecordSound;
    return AURAL_RESULT_OK;
}

// The list of systems is circular and its head holds no system. The walks below start at
// head->next and end when they are back at the head.
static LinkedListNode* SystemListHead() {
    return &gGlobal->systemHead->mNode;
}

AURAL_RESULT System_Create(System** system) {
    if (!system)
        return AURAL_RESULT_INVALID_PARAM;
    // The pool returns plain memory, so the object is built by placement new. It therefore has to
    // be torn down by an explicit destructor call followed by a pool free, as release() does.
    void*    memory = gGlobal->memPool->calloc(sizeof(SystemI), kSrc, __LINE__, 0);
    SystemI* created = memory ? new (memory) SystemI() : nullptr;
    *system          = (System*)created;
    if (!created)
        return AURAL_RESULT_MEMORY;

    // Finds the lowest free index: with systems 1 and 3 alive, the new one becomes 2. Slot 0 stays
    // unused, because indexes start at 1. getChannel() puts this number into the top four bits of
    // a 32-bit channel handle, so it has to stay small.
    bool            taken[SystemI::kMaxSystems + 1] = {};
    LinkedListNode* head                            = SystemListHead();
    for (LinkedListNode* node = head->next; node != head; node = node->next) {
        int index = ((SystemI*)node->owner)->mIndex;
        if (index >= 1 && index <= SystemI::kMaxSystems)
            taken[index] = true;
    }
    int index = 1;
    while (index <= SystemI::kMaxSystems && taken[index])
        ++index;
    if (index > SystemI::kMaxSystems) {
        // The object is not in the list yet, so it is destroyed directly and the caller's pointer
        // is reset to null.
        created->~SystemI();
        gGlobal->memPool->free(created, kSrc, __LINE__, 0);
        *system = nullptr;
        return AURAL_RESULT_MEMORY;
    }
    created->mIndex = index;
    // From here on validate() and getInstance() can find the system.
    created->mNode.addAfter(head);
    return AURAL_RESULT_OK;
}

// Turns a public handle into the object by looking for its address in the list. The handle is
// compared but not dereferenced, so a pointer that belongs to no living system gives
// AURAL_RESULT_INVALID_HANDLE.
AURAL_RESULT SystemI::validate(System* system, SystemI** systemI) {
    if (!system)
        return AURAL_RESULT_INVALID_HANDLE;
    if (!systemI)
        return AURAL_RESULT_INVALID_PARAM;
    LinkedListNode* head = SystemListHead();
    for (LinkedListNode* node = head->next; node != head; node = node->next) {
        if ((System*)node->owner == system) {
            *systemI = (SystemI*)node->owner;
            return AURAL_RESULT_OK;
        }
    }
    return AURAL_RESULT_INVALID_HANDLE;
}

// Finds a system by the index that System_Create gave it. systemI must not be null, and it is left
// untouched when no system has the index.
AURAL_RESULT SystemI::getInstance(int index, SystemI** systemI) {
    LinkedListNode* head = SystemListHead();
    for (LinkedListNode* node = head->next; node != head; node = node->next) {
        SystemI* system = (SystemI*)node->owner;
        if (system->mIndex == index) {
            *systemI = system;
            return AURAL_RESULT_OK;
        }
    }
    return AURAL_RESULT_INVALID_PARAM;
}

// Closes the system if needed, then destroys the object itself; neither the pointer nor any member
// may be used after an OK. If close() reports an error the object stays alive, but it is closed by
// then, so a second call skips that step and completes.
AURAL_RESULT SystemI::release() {
    if (mInitialised) {
        AURAL_RESULT result = close();
        if (result != AURAL_RESULT_OK)
            return result;
    }
    // close() has already let go of the output of an initialised system. This covers an output
    // that setOutput() made for a system that was not initialised. It goes before the factory that
    // created it.
    if (mOutput) {
        mOutput->release(true);
        mOutput = nullptr;
    }
    if (mPluginFactory)
        mPluginFactory->release();
    mPluginFactory = nullptr;
    mNode.removeNode();
    this->~SystemI();
    gGlobal->memPool->free(this, kSrc, __LINE__, 0);
    return AURAL_RESULT_OK;
}

// Makes the factory on first need and hands it the plugin path held at that moment. Later calls
// return at once.
AURAL_RESULT SystemI::ensureFactory() {
    if (mPluginFactory)
        return AURAL_RESULT_OK;
    void* memory = gGlobal->memPool->calloc(sizeof(PluginFactory), kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    mPluginFactory = new (memory) PluginFactory();
    mPluginFactory->setSystem(this);
    return mPluginFactory->setPluginPath(mPluginPath);
}

// Registers the built-in outputs, codecs and effects, stopping at the first failure.
// mPluginsRegistered is set when the whole chain has succeeded, and setOutput() tests it to do
// this work once.
AURAL_RESULT SystemI::registerPlugins() {
    AURAL_RESULT result = ensureFactory();
    if (result != AURAL_RESULT_OK)
        return result;
    PluginFactory* f = mPluginFactory;
    result           = registerPlatformOutputs(f);
    if (result == AURAL_RESULT_OK)
        result = f->registerOutput(OutputWavWriterNRT_GetDescription(), nullptr, nullptr);
    if (result == AURAL_RESULT_OK)
        result = f->registerOutput(OutputNoSound_GetDescription(), nullptr, nullptr);
    if (result == AURAL_RESULT_OK)
        result = f->registerOutput(OutputNoSoundNRT_GetDescription(), nullptr, nullptr);
    if (result == AURAL_RESULT_OK)
        result = f->registerCodec(CodecTag_GetDescription(), nullptr, nullptr);
    // The index of the wave codec is kept in mWavCodecIndex; the other codecs are registered
    // without asking for theirs.
    if (result == AURAL_RESULT_OK)
        result = f->registerCodec(CodecWav_GetDescription(), nullptr, &mWavCodecIndex);
    if (result == AURAL_RESULT_OK)
        result = f->registerCodec(CodecRaw_GetDescription(), nullptr, nullptr);
    if (result == AURAL_RESULT_OK)
        result = DSPEffectsRegister(f);
    if (result == AURAL_RESULT_OK)
        result = f->registerCodec(CodecUser_GetDescription(), nullptr, nullptr);
    if (result == AURAL_RESULT_OK)
        mPluginsRegistered = true;
    return result;
}

// Replaces the output object. This is allowed before init() alone, since the mixer and channels
// built by init() depend on the output. init(), getNumDrivers() and getHardwareChannels() also
// call it to make sure that an output exists.
AURAL_RESULT SystemI::setOutput(AURAL_OUTPUTTYPE output) {
    if (mInitialised)
        return AURAL_RESULT_INITIALIZED;
    if (mOutput && mOutput->mDescription.outputType == output && output != 0)
        return AURAL_RESULT_OK;
    if (!mPluginsRegistered) {
        AURAL_RESULT result = registerPlugins();
        if (result != AURAL_RESULT_OK)
            return result;
    }
    // Type 0 asks for the platform's default. Once that is known, the comparison with the current
    // output is made again, because the first one leaves out type 0.
    if (output == 0) {
        AURAL_RESULT result = getDefaultOutputType(&output);
        if (result != AURAL_RESULT_OK)
            return result;
        if (mOutput && mOutput->mDescription.outputType == output)
            return AURAL_RESULT_OK;
    }
    // The loop has no end condition of its own: it finishes when a description of the wanted type
    // is found or when the factory has no output at index i.
    for (int i = 0;; ++i) {
        OutputDescription* description = nullptr;
        if (mPluginFactory->getOutput(i, &description) != AURAL_RESULT_OK)
            return AURAL_RESULT_PLUGIN_MISSING;
        if (description->outputType != output)
            continue;
        // The old output is released before the new one is created, so if createOutput fails the
        // system is left with no output rather than the old one.
        if (mOutput) {
            mOutput->release(true);
            mOutput = nullptr;
        }
        Output*      created = nullptr;
        AURAL_RESULT result  = mPluginFactory->createOutput(description, &created);
        if (result != AURAL_RESULT_OK)
            return result;
        mOutput      = created;
        mOutputIndex = i;
        // Stores the resolved type, not 0. After an automatic choice, the next init() asks for the
        // same output by its type.
        mOutputType  = output;
        return AURAL_RESULT_OK;
    }
}

AURAL_RESULT SystemI::getOutput(AURAL_OUTPUTTYPE* output) {
    if (!output)
        return AURAL_RESULT_INVALID_PARAM;
    *output = mOutput ? mOutput->mDescription.outputType : mOutputType;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::getNumDrivers(int* numDrivers) {
    if (!numDrivers)
        return AURAL_RESULT_INVALID_PARAM;
    // Before init() there may be no output to ask yet, so the chosen type is created first. A
    // failure reports zero drivers along with the error.
    if (!mInitialised) {
        AURAL_RESULT result = setOutput(mOutputType);
        if (result != AURAL_RESULT_OK) {
            *numDrivers = 0;
            return result;
        }
    }
    // When the system reports a change of devices, mEnumerated is cleared before the output is
    // asked for its count. update() does the same in its periodic check.
    bool changed = false;
    if (OsCheckDriverListChanged(&changed, false) == AURAL_RESULT_OK && changed && mOutput)
        mOutput->mEnumerated = false;
    *numDrivers = 0;
    if (!mOutput || !mOutput->mDescription.getNumDrivers)
        return AURAL_RESULT_OK;
    return mOutput->mDescription.getNumDrivers(&mOutput->mState, numDrivers);
}

AURAL_RESULT SystemI::getDriverInfo(int id, char* name, int nameLen, AURAL_GUID* guid) {
    int          count  = 0;
    AURAL_RESULT result = getNumDrivers(&count);
    if (result != AURAL_RESULT_OK)
        return result;
    // This also covers a missing output: getNumDrivers() then reports 0, so no id passes and
    // mOutput can be used below without a test.
    if (id < 0 || id >= count)
        return AURAL_RESULT_INVALID_PARAM;
    OutputDescription& d = mOutput->mDescription;
    // Falls back to the plain name call for outputs without getDriverInfo; guid is then left as
    // the caller set it.
    if (d.getDriverInfo)
        return d.getDriverInfo(&mOutput->mState, id, name, nameLen, guid);
    if (d.getDriverName)
        return d.getDriverName(&mOutput->mState, id, name, nameLen);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::getDriverCaps(int id, AURAL_CAPS* caps, int* minFrequency, int* maxFrequency,
                                    AURAL_SPEAKERMODE* speakerMode) {
    // Must come before init(), since the query writes channel counts into the output object. After
    // init() the counts come from the channel pools instead.
    if (mInitialised)
        return AURAL_RESULT_INITIALIZED;
    int          count  = 0;
    AURAL_RESULT result = getNumDrivers(&count);
    if (result != AURAL_RESULT_OK)
        return result;
    if (id < 0 || id >= count)
        return AURAL_RESULT_INVALID_PARAM;
    int                capsValue = 0, minimum = 0, maximum = 0, mode = AURAL_SPEAKERMODE_STEREO;
    int                num2D = 0, num3D = 0, total = 0;
    OutputDescription& d = mOutput->mDescription;
    // The fullest query the output offers is used. Values that a simpler one cannot give keep
    // their defaults: with getDriverCaps alone the caller gets the caps, frequencies of 0 and
    // stereo.
    if (d.getDriverCapsEx2)
        result = d.getDriverCapsEx2(&mOutput->mState, id, &capsValue, &minimum, &maximum, &mode, &num2D, &num3D,
                                    &total);
    else if (d.getDriverCapsEx)
        result = d.getDriverCapsEx(&mOutput->mState, id, &capsValue, &minimum, &maximum, &mode);
    else if (d.getDriverCaps)
        result = d.getDriverCaps(&mOutput->mState, id, &capsValue);
    if (result != AURAL_RESULT_OK)
        return result;
    // Kept for getHardwareChannels(), which returns these three numbers while the system is not
    // initialised.
    mOutput->mNum2DChannels = num2D;
    mOutput->mNum3DChannels = num3D;
    mOutput->mTotalChannels = total;
    if (caps)
        *caps = (AURAL_CAPS)capsValue;
    if (minFrequency)
        *minFrequency = minimum;
    if (maxFrequency)
        *maxFrequency = maximum;
    if (speakerMode)
        *speakerMode = mode;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::getDriver(int* driver) {
    if (!driver)
        return AURAL_RESULT_INVALID_PARAM;
    *driver = mDriver;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::getHardwareChannels(int* num2D, int* num3D, int* total) {
    int a = 0, b = 0, c = 0;
    if (mInitialised) {
        // The software output's pools are left out, so the numbers cover voices of the device
        // output alone.
        if (mOutput && mOutput->mChannelPool && mOutput != (Output*)mSoftware)
            mOutput->mChannelPool->getNumChannels(&a);
        if (mOutput && mOutput->mChannelPool3D && mOutput != (Output*)mSoftware)
            mOutput->mChannelPool3D->getNumChannels(&b);
        c = a + b;
    } else {
        AURAL_RESULT result = setOutput(mOutputType);
        if (result != AURAL_RESULT_OK)
            return result;
        a = mOutput->mNum2DChannels;
        b = mOutput->mNum3DChannels;
        c = mOutput->mTotalChannels;
    }
    if (num2D)
        *num2D = a;
    if (num3D)
        *num3D = b;
    if (total)
        *total = c;
    return AURAL_RESULT_OK;
}

// Fixed once init() has run, because the number has by then sized the mixer and the software
// channels.
AURAL_RESULT SystemI::setSoftwareChannels(int numSoftwareChannels) {
    if (numSoftwareChannels < 0)
        return AURAL_RESULT_INVALID_PARAM;
    if (mInitialised)
        return AURAL_RESULT_INITIALIZED;
    mNumSoftwareChannels = numSoftwareChannels;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::setDSPBufferSize(unsigned int bufferLength, int numBuffers) {
    if (mInitialised)
        return AURAL_RESULT_INITIALIZED;
    // A length of 0 would make init() divide by zero, as it recovers the number of blocks from
    // mDSPBufferTotal / mDSPBufferLength.
    if (bufferLength == 0 || numBuffers < 2)
        return AURAL_RESULT_INVALID_PARAM;
    mDSPBufferLength = bufferLength;
    // The total is stored instead of the count. Four blocks of 1024 frames are kept as 4096, and
    // getDSPBufferSize() divides again to return 4.
    mDSPBufferTotal  = bufferLength * (unsigned int)numBuffers;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::getDSPBufferSize(unsigned int* bufferLength, int* numBuffers) {
    if (bufferLength)
        *bufferLength = mDSPBufferLength;
    if (numBuffers)
        *numBuffers = mDSPBufferLength ? (int)(mDSPBufferTotal / mDSPBufferLength) : 0;
    return AURAL_RESULT_OK;
}

// Sets what init() will ask the device for. The rate must lie from 8000 to 192000 and the input
// channels from 1 to 16. The device may change rate and format during init(), so
// getSoftwareFormat() can return other values afterwards.
AURAL_RESULT SystemI::setSoftwareFormat(int rate, int format, int maxInputChannels) {
    if (mInitialised)
        return AURAL_RESULT_INITIALIZED;
    if (rate < 8000 || rate > 192000 || format < AURAL_FORMAT_PCM8 || format > AURAL_FORMAT_PCMFLOAT ||
        maxInputChannels < 1 || maxInputChannels > 16)
        return AURAL_RESULT_INVALID_PARAM;
    mSoftwareRate     = rate;
    mSoftwareFormat   = format;
    mMaxInputChannels = maxInputChannels;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels,
                                        int* resampleMethod, int* bits) {
    if (rate)
        *rate = mSoftwareRate;
    if (format)
        *format = mSoftwareFormat;
    if (outputChannels)
        *outputChannels = mOutputChannels;
    if (maxInputChannels)
        *maxInputChannels = mMaxInputChannels;
    if (resampleMethod)
        *resampleMethod = mResampleMethod;
    if (bits)
        return FormatGetBits(mSoftwareFormat, bits);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::setSpeakerMode(AURAL_SPEAKERMODE speakerMode) {
    if (mInitialised)
        return AURAL_RESULT_INITIALIZED;
    applySpeakerMode(speakerMode);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::set3DSpeakerPosition(int speaker, float x, float y, bool active) {
    if (speaker < 0 || speaker > 7)
        return AURAL_RESULT_INVALID_PARAM;
    SpeakerRecord& record = mSpeakers[speaker];
    record.x              = x;
    record.y              = y;
    record.z              = 0;
    record.active         = active;
    // The angle is worked out from whole numbers in 1/256 units: x = -0.5 becomes -128.
    // Differences smaller than 1/256 are cut off.
    record.angle          = SpeakerAngleFromXY((int)(x * 256.0f), (int)(y * 256.0f));
    // Must follow the change of angle and active state, so that the speaker order matches the new
    // layout.
    updateSpeakerOrder();
    return AURAL_RESULT_OK;
}

// The master groups and any other group are made the same way.
static AURAL_RESULT MakeChannelGroup(SystemI* system, const char* name, ChannelGroupI** group) {
    void* memory = gGlobal->memPool->calloc(sizeof(ChannelGroupI), kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    ChannelGroupI* created = new (memory) ChannelGroupI();
    created->mSystem       = system;
    if (name) {
        created->mName = StrDup(name);
        if (!created->mName) {
            created->releaseInternal();
            return AURAL_RESULT_MEMORY;
        }
    }
    // The group gets a DSP unit when the software mixer and its group target exist. With
    // SYSTEM_INIT_DISABLE_SOFTWARE the group is made without one.
    if (system->mSoundCardUnit && system->mChannelGroupTarget) {
        DSPDescription description = DSPDescription();
        StrCopy(description.name, "ChannelGroup");
        // The prefix and the colon take 13 characters and at most 18 of the name are added, so the
        // unit's name stays within 31 characters plus the terminator. "Aural master group" has
        // exactly 18 and fits whole.
        if (name) {
            StrCat(description.name, ":");
            StrCatN(description.name, name, 18);
        }
        description.version = 0x00010100;
        DSPI*        unit   = nullptr;
        AURAL_RESULT result = system->createDSP(&description, &unit);
        if (result != AURAL_RESULT_OK) {
            created->releaseInternal();
            return result;
        }
        unit->setDefaults((float)system->mSoftwareRate, -1.0f, -1.0f, -1);
        unit->setActive(true);
        // One unit serves as both the head and the target of the new group. Both are set before
        // the unit is connected, so releaseInternal() knows about it if the connection fails.
        created->mHeadUnit   = unit;
        created->mTargetUnit = unit;
        result               = system->mChannelGroupTarget->addInputQueued(unit, false, nullptr, nullptr);
        if (result != AURAL_RESULT_OK) {
            created->releaseInternal();
            return result;
        }
    }
    *group = created;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::createChannelGroup(const char* name, ChannelGroupI** group) {
    if (!group)
        return AURAL_RESULT_INVALID_PARAM;
    ChannelGroupI* created = nullptr;
    AURAL_RESULT   result  = MakeChannelGroup(this, name, &created);
    if (result != AURAL_RESULT_OK)
        return result;
    // Adding after prev puts the group at the end of the list, which keeps the groups in the order
    // of their creation.
    created->mNode.addAfter(mChannelGroups.prev);
    // Before init() there is no master group, and the new group then stays without a parent here.
    if (mMasterChannelGroup)
        mMasterChannelGroup->addGroup(created);
    // A group named exactly "music" is also reported to the output, through mMusicChannelGroup.
    if (name && StrCmp(name, "music") == 0 && mOutput)
        mOutput->mMusicChannelGroup = created;
    *group = created;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::createSoundGroup(const char* name, SoundGroupI** group) {
    if (!group)
        return AURAL_RESULT_INVALID_PARAM;
    void* memory = gGlobal->memPool->calloc(sizeof(SoundGroupI), kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    SoundGroupI* created = new (memory) SoundGroupI();
    created->mSystem     = this;
    if (name && !(created->mName = StrDup(name))) {
        created->release();
        return AURAL_RESULT_MEMORY;
    }
    // The lock is shared by all systems and is created by the first init(), so it may not exist
    // yet. Where it does, it guards the group lists.
    OsCriticalSection* lock = gGlobal->soundListLock;
    if (lock)
        OsCriticalSectionEnter(lock);
    // New groups start in the active list. The next updateSoundGroups() moves them to the inactive
    // one unless they have sounds playing under the mute behaviour.
    created->mNode.addAfter(&mSoundGroupsActive);
    if (lock)
        OsCriticalSectionLeave(lock);
    *group = created;
    return AURAL_RESULT_OK;
}

// The pointer is written even when the system is not initialised, in which case the result says
// so.
AURAL_RESULT SystemI::getMasterChannelGroup(ChannelGroupI** group) {
    if (!group)
        return AURAL_RESULT_INVALID_PARAM;
    *group = mMasterChannelGroup;
    return mInitialised ? AURAL_RESULT_OK : AURAL_RESULT_UNINITIALIZED;
}

AURAL_RESULT SystemI::getDSPHead(DSPI** unit) {
    if (!unit)
        return AURAL_RESULT_INVALID_PARAM;
    *unit = mSoundCardUnit;
    return mSoundCardUnit ? AURAL_RESULT_OK : AURAL_RESULT_INTERNAL;
}

// Builds the system from the outside in: output device, software mixer, group target unit, master
// groups, software voices, emulated voices, channels, locks, stream thread, reverbs. Later steps
// use earlier ones, so the order matters. From the mixer on, a failing step makes the following
// ones fall through to one close() near the end.
AURAL_RESULT SystemI::init(int maxChannels, AURAL_INITFLAGS flags, void* extraDriverData) {
    if (maxChannels < 0 || maxChannels > kMaxChannels)
        return AURAL_RESULT_INVALID_PARAM;
    // Clears away the graph and channels of an earlier use but keeps the output object, which the
    // settings calls may have created already.
    AURAL_RESULT result = closeEx(true);
    if (result != AURAL_RESULT_OK)
        return result;
    mInitFlags = flags;
    OsThreadGetCurrentId(&mInitThread);
    result = setOutput(mOutputType);
    if (result != AURAL_RESULT_OK)
        return result;

    OutputDescription& d      = mOutput->mDescription;
    int                blocks = (int)(mDSPBufferTotal / mDSPBufferLength);
    // Rate, format and speaker mode go in by pointer, so the device may replace them with what it
    // can really do. That is why the device is opened before the mixer: the mixer settings below
    // are filled from the values that come back.
    if (d.initEx) {
        int mode = mSpeakerMode;
        result   = d.initEx(&mOutput->mState, mDriver, flags, &mSoftwareRate, mOutputChannels, &mSoftwareFormat, &mode,
                            mDSPBufferLength, blocks, nullptr, nullptr, extraDriverData);
        if (result == AURAL_RESULT_OK && mode != mSpeakerMode)
            applySpeakerMode(mode);
    } else if (d.init) {
        result = d.init(&mOutput->mState, mDriver, flags, &mSoftwareRate, mOutputChannels, &mSoftwareFormat,
                        mDSPBufferLength, blocks, extraDriverData);
    }
    if (result != AURAL_RESULT_OK)
        return result;

    if (!(flags & SYSTEM_INIT_DISABLE_SOFTWARE)) {
        void* memory = gGlobal->memPool->calloc(sizeof(OutputSoftware), kSrc, __LINE__);
        if (!memory) {
            close();
            return AURAL_RESULT_MEMORY;
        }
        mSoftware = new (memory) OutputSoftware();
        mSoftware->attach(this);
        // The mixer's input side is raised to at least the output's width, for instance from 6 to
        // 8 for an output with 8 channels.
        if (mMaxInputChannels < mOutputChannels)
            mMaxInputChannels = mOutputChannels;
        MixerSettings settings       = {};
        settings.outputRate          = mSoftwareRate;
        settings.outputChannels      = mOutputChannels;
        settings.maxInputChannels    = mMaxInputChannels;
        settings.speakerMode         = mSpeakerMode;
        settings.softwareFormat      = mSoftwareFormat;
        settings.blockLength         = mDSPBufferLength;
        settings.numBlocks           = blocks;
        settings.maxSoftwareChannels = mNumSoftwareChannels;
        settings.initFlags           = flags;
        result                       = initMixer(settings);
        // The unit that collects all channel groups has to exist before the master group is made,
        // because MakeChannelGroup connects new group units to it.
        if (result == AURAL_RESULT_OK) {
            DSPDescription description = DSPDescription();
            StrCopy(description.name, "Aural ChannelGroup Target Unit");
            description.version = 0x00010100;
            description.format  = 5;
            DSPI* unit          = nullptr;
            result              = DSPUnitCreate(this, &description, &unit);
            if (result == AURAL_RESULT_OK) {
                mChannelGroupTarget = unit;
                unit->setDefaults((float)mSoftwareRate, 1.0f, 0.0f, 128);
                unit->setActive(true);
                result = mSoundCardUnit->addInputInternal(unit, false, nullptr, true, nullptr);
            }
        }
    }
    if (result == AURAL_RESULT_OK)
        result = MakeChannelGroup(this, kMasterGroupName, &mMasterChannelGroup);
    if (result == AURAL_RESULT_OK) {
        void* memory = gGlobal->memPool->calloc(sizeof(SoundGroupI), kSrc, __LINE__);
        if (memory) {
            mMasterSoundGroup          = new (memory) SoundGroupI();
            mMasterSoundGroup->mSystem = this;
            mMasterSoundGroup->mName   = StrDup(kMasterGroupName);
        }
        result = mMasterSoundGroup && mMasterSoundGroup->mName ? AURAL_RESULT_OK : AURAL_RESULT_MEMORY;
    }
    // The device is started once the graph and the software voices are ready, since it may ask for
    // mixed data as soon as it runs.
    if (result == AURAL_RESULT_OK && !(flags & SYSTEM_INIT_DISABLE_SOFTWARE)) {
        result = mSoftware->createChannels(mNumSoftwareChannels);
        if (result == AURAL_RESULT_OK) {
            if (d.start)
                result = d.start(&mOutput->mState);
            else if (d.polling)
                result = ((OutputPolled*)mOutput)->start();
        }
    }
    // There are as many emulated voices as channels, so every channel can be virtual at the same
    // time. With maxChannels = 0 neither is created, and playSound() answers
    // AURAL_RESULT_CHANNEL_ALLOC.
    if (result == AURAL_RESULT_OK && maxChannels > 0) {
        void* memory = gGlobal->memPool->calloc(sizeof(OutputEmulated), kSrc, __LINE__);
        if (memory) {
            mEmulated = new (memory) OutputEmulated();
            mEmulated->attach(this);
            result = mEmulated->createChannels(maxChannels);
        } else {
            result = AURAL_RESULT_MEMORY;
        }
        if (result == AURAL_RESULT_OK) {
            // One block holds all channels, which lets getChannel() and playSound() work with
            // plain indexes. The objects are constructed in place one by one, and closeEx()
            // destroys them the same way.
            memory   = gGlobal->memPool->calloc(sizeof(ChannelI) * (unsigned int)maxChannels, kSrc, __LINE__);
            mChannel = (ChannelI*)memory;
            result   = memory ? AURAL_RESULT_OK : AURAL_RESULT_MEMORY;
        }
        if (result == AURAL_RESULT_OK) {
            mNumChannels = maxChannels;
            for (int i = 0; i < maxChannels; ++i) {
                ChannelI* channel = new (&mChannel[i]) ChannelI();
                channel->init(i, this);
                // Each channel is put at the front of the free list, so the list runs backwards:
                // with 32 channels the first one handed out is number 31.
                channel->mNode.addAfter(&mChannelFree);
                channel->setChannelGroupInternal(mMasterChannelGroup, false);
            }
        }
    }
    // This lock belongs to all systems together, so it is created by the first and found ready by
    // the others.
    if (result == AURAL_RESULT_OK && !gGlobal->soundListLock)
        result = OsCriticalSectionCreate(&gGlobal->soundListLock, false);
    if (result == AURAL_RESULT_OK)
        result = OsCriticalSectionCreate(&mSampleLock, false);
    if (result == AURAL_RESULT_OK)
        result = OsCriticalSectionCreate(&mStreamDataLock, false);
    if (result == AURAL_RESULT_OK)
        result = OsCriticalSectionCreate(&mStreamListLock, false);
    if (result == AURAL_RESULT_OK)
        result = OsCriticalSectionCreate(&mStreamLock, false);
    if (result == AURAL_RESULT_OK)
        result = OsCriticalSectionCreate(&mStreamUpdateLock, false);
    // The thread starts after the stream locks exist, because its first pass enters them. With
    // SYSTEM_INIT_STREAM_FROM_UPDATE no thread is made and update() does the work.
    if (result == AURAL_RESULT_OK && !mStreamThread && !(flags & SYSTEM_INIT_STREAM_FROM_UPDATE)) {
        void* memory = gGlobal->memPool->calloc(sizeof(Thread), kSrc, __LINE__);
        mStreamThread = memory ? new (memory) Thread() : nullptr;
        result        = mStreamThread ? mStreamThread->initThread("Aural stream thread", StreamThreadPass, this, 2,
                                                                  nullptr, 16384, false, 10)
                                      : AURAL_RESULT_MEMORY;
    }
    if (result == AURAL_RESULT_OK)
        result = File::createLock();
    if (result == AURAL_RESULT_OK)
        result = initReverbs();
    if (result == AURAL_RESULT_OK && (mInitFlags & SYSTEM_INIT_ENABLE_PROFILE)) {
        result = Profiler::create(mProfilePort);
        if (result == AURAL_RESULT_OK)
            result = Profiler::createDspModule();
        if (result == AURAL_RESULT_OK)
            result = Profiler::createCpuModule();
    }
    // mInitialised is still false here, so close() frees what was built but runs no closing update
    // and leaves the count of initialised systems alone.
    if (result != AURAL_RESULT_OK) {
        close();
        return result;
    }
    mSpeakerLevelsPool.init(this);
    // Makes the first update() start its clock afresh, so the time spent before it does not count
    // as elapsed.
    mUpdated      = false;
    // Set last and together with the count. closeEx() relies on the pair: it lowers the count just
    // for a system that has this flag.
    mInitialised  = true;
    gGlobal->initialisedSystems++;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::close() {
    return closeEx(false);
}

// Takes down what init() built. With partial set, as init() calls it, the channels are not
// stopped, no update runs, and the output, the stream thread and the shared services stay. Members
// are reset as they are freed, so it can run after an init() that got only part of the way.
AURAL_RESULT SystemI::closeEx(bool partial) {
    AURAL_RESULT stopped = AURAL_RESULT_OK;
    recordStop();
    if (!partial) {
        for (int i = 0; i < mNumChannels; ++i)
            if (mChannel[i].mRealChannel[0])
                mChannel[i].stop();
        // The output stops first, so that the closing update feeds no device
        // (a file output is complete before it).
        if (mOutput && mInitialised) {
            OutputDescription& d = mOutput->mDescription;
            if (d.stop)
                stopped = d.stop(&mOutput->mState);
            else if (d.polling)
                ((OutputPolled*)mOutput)->stop();
        }
        // Runs while mInitialised is still true, since update() refuses to work without it.
        if (mInitialised)
            update();
        // The thread is ended well before the stream locks are freed further down, because
        // updateStreams() enters them.
        if (mStreamThread) {
            mStreamThread->closeThread();
            mStreamThread->~Thread();
            gGlobal->memPool->free(mStreamThread, kSrc, __LINE__);
            mStreamThread = nullptr;
        }
        // The count still includes this system, so 1 means that it is the last. The list lock, the
        // async loader and the file layer serve all systems and go with the last one.
        if (gGlobal->initialisedSystems <= 1 && mInitialised) {
            if (gGlobal->soundListLock) {
                OsCriticalSectionFree(gGlobal->soundListLock);
                gGlobal->soundListLock = nullptr;
            }
            AsyncLoader::shutdown();
            File::shutDown();
        }
    }
    if (mMasterChannelGroup)
        mMasterChannelGroup->releaseInternal();
    mMasterChannelGroup = nullptr;
    // The loop ends because releaseInternal() takes the group out of this list; a group that
    // stayed in it would be released again and again.
    while (!mChannelGroups.isEmpty())
        ((ChannelGroupI*)mChannelGroups.next->owner)->releaseInternal();
    if (mMasterSoundGroup)
        mMasterSoundGroup->release();
    mMasterSoundGroup = nullptr;
    // The device goes before the reverbs and the graph it was fed from; the
    // output object itself is made again by the next init.
    if (mOutput && !partial && mOutput->mDescription.close)
        mOutput->mDescription.close(&mOutput->mState);
    closeReverbs();
    if (mOutput && !partial) {
        mOutput->release(true);
        mOutput = nullptr;
    }
    if (mSoftware)
        mSoftware->release(true);
    mSoftware = nullptr;
    if (mEmulated)
        mEmulated->release(true);
    mEmulated = nullptr;
    if (mChannel) {
        // Level arrays go back to their pool before the channel that holds them is destroyed. The
        // pool itself is released later in this function, so this order has to stay.
        for (int i = 0; i < mNumChannels; ++i) {
            if (mChannel[i].mLevels)
                mSpeakerLevelsPool.free(mChannel[i].mLevels);
            mChannel[i].~ChannelI();
        }
        gGlobal->memPool->free(mChannel, kSrc, __LINE__);
    }
    mChannel     = nullptr;
    mNumChannels = 0;
    // The list heads still point at nodes inside the channel block that has just been freed, so
    // they are made empty again before anything walks them.
    mChannelFree.initNode();
    mChannelUsed.initNode();
    mChannelSorted.initNode();
    mChannelGroupTarget = nullptr;
    mGeometry.releaseAll();
    closeMixer();
    // The server and its modules serve every system: the last one out frees them.
    if (!partial && (mInitFlags & SYSTEM_INIT_ENABLE_PROFILE) &&
        gGlobal->initialisedSystems <= (mInitialised ? 1 : 0)) {
        // An initialised system is still in the count, hence the limit of 1; one whose init()
        // failed was never counted, hence 0. Either way no other system is left to use the
        // profiler.
        Profiler::releaseCpuModule();
        Profiler::releaseDspModule();
        Profiler::release();
    }
    if (mRecordScratch)
        gGlobal->memPool->free(mRecordScratch, kSrc, __LINE__);
    mRecordScratch       = nullptr;
    mRecordScratchFrames = 0;
    mStreamChannels.initNode();
    mStreamCursor = nullptr;
    OsCriticalSection** locks[] = {&mSampleLock, &mStreamDataLock, &mStreamListLock, &mStreamLock,
                                   &mStreamUpdateLock};
    // Freed after the thread, the channels and the mixer, which are the users of these locks.
    // init() may have failed before creating some of them, so each is tested.
    for (OsCriticalSection** lock : locks) {
        if (*lock)
            OsCriticalSectionFree(*lock);
        *lock = nullptr;
    }
    mSpeakerLevelsPool.release();
    if (!partial && mInitialised)
        gGlobal->initialisedSystems--;
    mInitialised = false;
    // Reports the result of stopping the output and nothing else; the remaining steps were carried
    // out even if that failed.
    return stopped;
}

AURAL_RESULT SystemI::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) {
    // Written as negated comparisons so that a NaN is refused too: every comparison with NaN is
    // false. The distance factor must be above zero, while the two scales may be zero.
    if (!(dopplerScale >= 0.0f) || !(distanceFactor > 0.0f) || !(rolloffScale >= 0.0f))
        return AURAL_RESULT_INVALID_PARAM;
    mDopplerScale   = dopplerScale;
    mDistanceFactor = distanceFactor;
    mRolloffScale   = rolloffScale;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) {
    if (dopplerScale)
        *dopplerScale = mDopplerScale;
    if (distanceFactor)
        *distanceFactor = mDistanceFactor;
    if (rolloffScale)
        *rolloffScale = mRolloffScale;
    return AURAL_RESULT_OK;
}

// An exact comparison without tolerance: the smallest change of a component counts as a move or a
// turn.
static bool Differs(const AURAL_VECTOR& a, const AURAL_VECTOR& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

// Null vectors leave their part of the listener as it was. The moved and rotated flags are only
// ever set here and stay set until update() clears them, so several calls between two updates add
// up.
AURAL_RESULT SystemI::set3DListenerAttributes(int listener, const AURAL_VECTOR* pos, const AURAL_VECTOR* vel,
                                              const AURAL_VECTOR* forward, const AURAL_VECTOR* up) {
    if (listener < 0 || listener > 3)
        return AURAL_RESULT_INVALID_PARAM;
    Listener& l = mListeners[listener];
    if (forward) {
        if (Differs(*forward, l.forward))
            l.rotated = true;
        l.forwardPrevious = l.forward;
        l.forward         = *forward;
    }
    if (up) {
        if (Differs(*up, l.up))
            l.rotated = true;
        l.upPrevious = l.up;
        l.up         = *up;
    }
    if (pos) {
        if (Differs(*pos, l.position))
            l.moved = true;
        l.position     = *pos;
        l.positionCopy = *pos;
    }
    if (vel) {
        if (Differs(*vel, l.velocity))
            l.moved = true;
        l.velocityPrevious = l.velocity;
        l.velocity         = *vel;
    }
    // Local copies are mirrored for a right-handed world; the stored vectors stay as the caller
    // gave them.
    AURAL_VECTOR u = l.up, f = l.forward;
    if (mInitFlags & SYSTEM_INIT_3D_RIGHTHANDED) {
        u.z = -u.z;
        f.z = -f.z;
    }
    // The right vector is up x forward. Up (0,1,0) and forward (0,0,1) give (1,0,0). With the
    // right-handed flag, forward (0,0,-1) is mirrored first and gives the same result. Nothing is
    // normalised, so unit-length perpendicular inputs are needed for a unit-length result.
    l.right.x = u.y * f.z - f.y * u.z;
    l.right.y = f.x * u.z - u.x * f.z;
    l.right.z = u.x * f.y - f.x * u.y;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::get3DListenerAttributes(int listener, AURAL_VECTOR* pos, AURAL_VECTOR* vel,
                                              AURAL_VECTOR* forward, AURAL_VECTOR* up) {
    if (listener < 0 || listener > 3)
        return AURAL_RESULT_INVALID_PARAM;
    const Listener& l = mListeners[listener];
    if (pos)
        *pos = l.position;
    if (vel)
        *vel = l.velocity;
    if (forward)
        *forward = l.forward;
    if (up)
        *up = l.up;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::get3DNumListeners(int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = mNumListeners;
    return AURAL_RESULT_OK;
}

// The total is the plain sum of the three meters. update() pauses its meter around the output's
// update call and serves streams after stamping out, so that work is not counted as update time.
AURAL_RESULT SystemI::getCPUUsage(float* mixer, float* stream, float* update, float* total) {
    float a = 0, b = 0, c = 0;
    mMixerMeter.getCPUUsage(&a);
    mStreamMeter.getCPUUsage(&b);
    mUpdateMeter.getCPUUsage(&c);
    if (mixer)
        *mixer = a;
    if (stream)
        *stream = b;
    if (update)
        *update = c;
    if (total)
        *total = a + b + c;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::getReverbFlag(bool* flag) {
    if (flag)
        *flag = mReverbFlag;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::setReverbFlag(bool flag) {
    mReverbFlag = flag;
    return AURAL_RESULT_OK;
}

// The sorted list runs from the channel with the best claim to a voice to the one with the least:
// the voice hand-over favours its front, and both it and allocateChannel() take from its end.
ChannelI* SystemI::sortedFirst() const {
    LinkedListNode* node = mChannelSorted.next;
    return node == &mChannelSorted ? nullptr : (ChannelI*)node->owner;
}

// A node whose next is itself is in no list. Treating that as the end keeps a loop from circling
// on a channel that has been taken out.
ChannelI* SystemI::sortedNext(const ChannelI* channel) const {
    LinkedListNode* node = channel->mSortNode.next;
    return node == &mChannelSorted || node == &channel->mSortNode ? nullptr : (ChannelI*)node->owner;
}

// One step of the system: reverbs, channels and group fades first, then the output. The order lets
// the output work with the state of this update. An error in one of these stages ends the step
// early, after the meter has been stamped out.
AURAL_RESULT SystemI::update() {
    if (!mInitialised)
        return AURAL_RESULT_UNINITIALIZED;
    mUpdateMeter.stampIn();
    AsyncLoader::releaseFinished();
    unsigned int now = NowMs();
    // The first update after init() takes its own time as the last one, so its elapsed time is 0.
    if (!mUpdated) {
        mLastUpdateMs = now;
        mUpdated      = true;
    }
    // If the clock reads less than last time, as after a wrap to zero, just the time since zero is
    // counted. The subtraction would be unsigned, and the test keeps a clock that went back from
    // giving a huge value.
    unsigned int elapsed = now >= mLastUpdateMs ? now - mLastUpdateMs : now;
    mLastUpdateMs        = now;
    AURAL_RESULT result  = update3DReverbs();
    if (result == AURAL_RESULT_OK)
        result = updateChannels(elapsed);
    if (result == AURAL_RESULT_OK)
        result = updateSoundGroups(elapsed);
    if (result != AURAL_RESULT_OK) {
        mUpdateMeter.stampOut(95);
        return result;
    }
    // Without the software mixer the clocks are moved on from here. At a rate of 48000, an update
    // 20 ms after the last adds 48000 * 20 / 1000 = 960 samples. The product is formed in 64 bits.
    if (!mSoftware) {
        gGlobal->clockMs = now;
        gGlobal->elapsedMs += elapsed;
        mDSPClock += (uint64_t)(unsigned int)mSoftwareRate * elapsed / 1000u;
    }
    if (mOutput && mOutput->mDescription.update) {
        // The output's update may run the mixer, so the update meter is paused to keep that time
        // out of its figure.
        mUpdateMeter.setPaused(true);
        mOutput->mState.readFromMixer = Output::readFromMixer;
        result                        = mOutput->mDescription.update(&mOutput->mState);
        mUpdateMeter.setPaused(false);
        if (result != AURAL_RESULT_OK) {
            mUpdateMeter.stampOut(95);
            return result;
        }
    }
    if (gGlobal->systemCallback) {
        // Devices are checked about once a second, and only when a callback is there to be told.
        // With updates every 20 ms the check comes on every fiftieth one.
        if (mDeviceCheckMs >= 1000) {
            mDeviceCheckMs = 0;
            bool changed   = false;
            if (OsCheckDriverListChanged(&changed, false) == AURAL_RESULT_OK && changed) {
                if (mOutput)
                    mOutput->mEnumerated = false;
                gGlobal->systemCallback((System*)this, AURAL_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
            }
        }
        mDeviceCheckMs += elapsed;
    }
    // The change flags are cleared once the channels and reverbs have been updated; clearing them
    // earlier would hide a listener's movement from that work.
    for (int i = 0; i < mNumListeners; ++i)
        mListeners[i].moved = mListeners[i].rotated = false;
    mGeometry.changed = false;
    mUpdateMeter.stampOut(95);
    if (mInitFlags & SYSTEM_INIT_STREAM_FROM_UPDATE)
        updateStreams();
    if ((mInitFlags & SYSTEM_INIT_SYNCMIXERWITHUPDATE) && mOutput && mOutput->mDescription.polling)
        ((OutputPolled*)mOutput)->wake();
    // A tool's network trouble stays with the tool: the update goes on.
    if (mInitFlags & SYSTEM_INIT_ENABLE_PROFILE)
        Profiler::update(this, elapsed);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::updateChannels(unsigned int elapsedMs) {
    LinkedListNode* node = mChannelUsed.next;
    while (node != &mChannelUsed) {
        // Read in advance, because stopEx() may take the channel out of this list.
        LinkedListNode* next    = node->next;
        ChannelI*       channel = (ChannelI*)node->owner;
        bool            playing = false;
        channel->isPlaying(&playing);
        if (playing) {
            channel->update((int)elapsedMs);
            // Asked again after the update, since a sound may reach its end there. The channel is
            // then freed in this pass and not in the next.
            channel->isPlaying(&playing);
        }
        if (!playing)
            channel->stopEx(true, true, true, true, true, false, false);
        node = next;
    }
    // The hand-over is skipped unless an emulated voice is in use, as there is then no channel
    // waiting for a real one.
    if (mEmulated && mEmulated->mChannelPool && mEmulated->mChannelPool->mChannelsUsed > 0)
        return giveVoicesToVirtualChannels();
    return AURAL_RESULT_OK;
}

// Voice category of a channel: software sounds share one pool.
static int SubSamples(SoundI* sound);

// The result, 0 to 2, indexes the cursors of the hand-over; voices are exchanged within one
// category. Normally software is 2, and otherwise 3D is 0 and 2D is 1. When the device uses one
// pool for 2D and 3D, hardware sounds share category 2. A channel without a voice has mode 0 and
// ends up as 1.
static int Category(const SystemI* system, const ChannelI* channel) {
    const ChannelReal* first = channel->mRealChannel[0];
    unsigned int       mode  = first ? first->mMode : 0;
    const Output*      out   = system->mOutput;
    bool samePools = out && out->mChannelPool && out->mChannelPool == out->mChannelPool3D && out != (Output*)system->mSoftware;
    if (samePools)
        return (mode & AURAL_MODE_HARDWARE) ? 2 : (mode & AURAL_MODE_3D) ? 0 : 1;
    return (mode & AURAL_MODE_SOFTWARE) ? 2 : (mode & AURAL_MODE_3D) ? 0 : 1;
}

// A channel without a voice, or one whose voice cannot answer, counts as not virtual.
static bool IsVirtual(ChannelI* channel) {
    bool v = false;
    return channel->mRealChannel[0] && channel->mRealChannel[0]->isVirtual(&v) == AURAL_RESULT_OK && v;
}

// Plays what a channel played before on new real channels, with its state.
static void Replay(ChannelI* channel, ChannelReal** voices, int count, const ChannelState& state) {
    // The channel is started paused, then gets its saved state and its group back, and its pause
    // state is restored last. Nothing is heard from a wrong position or at a wrong volume this
    // way.
    ChannelGroupI* group = channel->mChannelGroup;
    AttachVoices(channel, state.sound, voices, count);
    if (state.sound)
        channel->play(state.sound, true, false, false);
    else if (state.dsp)
        channel->playDSP(state.dsp, true, false, false);
    channel->restoreState(&state);
    channel->setChannelGroup(group);
    channel->mFlags &= ~CHANNELI_FIRST_UNPAUSE;
    channel->setPaused(state.paused);
}

// Moves real voices to the virtual channels with the best claim. The sorted list is walked from
// the front; a virtual channel first looks for free voices and then gathers them from channels at
// the end of the list. Channels with CHANNELI_FORCE_VIRTUAL are passed over.
AURAL_RESULT SystemI::giveVoicesToVirtualChannels() {
    ChannelI* cursor[3] = {nullptr, nullptr, nullptr};
    LinkedListNode* last = mChannelSorted.prev;
    // All three cursors begin at the last channel. Each moves towards the front on its own, so a
    // channel looked at as a victim in one category is not looked at there again in this pass.
    for (ChannelI*& c : cursor)
        c = last == &mChannelSorted ? nullptr : (ChannelI*)last->owner;
    ChannelI* channel = sortedFirst();
    int       guard   = 0;
    // Not every branch steps on to the next channel, so the guard bounds the work: with 32
    // channels at most 4 * 33 = 132 rounds.
    while (channel && guard++ < 4 * (mNumChannels + 1)) {
        // A channel where a cursor stands is the pass's last: it may still
        // take free voices, but no channel behind it is a victim.
        bool last = channel == cursor[0] || channel == cursor[1] || channel == cursor[2];
        if (!IsVirtual(channel) || (channel->mFlags & CHANNELI_FORCE_VIRTUAL)) {
            if (last)
                break;
            channel = sortedNext(channel);
            continue;
        }
        SoundI* sound = nullptr;
        channel->getCurrentSound(&sound);
        DSPI* dsp = channel->mRealChannel[0]->mDSP;
        if (!sound && !dsp)
            return AURAL_RESULT_INTERNAL;
        unsigned int mode   = sound ? sound->mMode : channel->mRealChannel[0]->mMode;
        // A sound made of several parts needs one voice for each; a DSP played directly needs one.
        int          needed = sound ? SubSamples(sound) : 1;
        bool compressed = (mode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE) != 0;
        int  category   = Category(this, channel);
        Output* pool    = (mode & AURAL_MODE_HARDWARE) ? mOutput : (Output*)mSoftware;
        ChannelReal* gathered[16] = {};
        int          found        = 0;
        if (pool && !compressed)
            pool->getFreeChannel(mode, (void**)gathered, needed, 0, &found, false);
        // A sound plays with all its voices or none. A partial find is dropped, and the gathering
        // below starts again from slot 0.
        if (found < needed)
            found = 0;
        ChannelI* victims[16] = {};
        int       numVictims  = 0;
        // The walk goes from the cursor towards the front and stops at the waiting channel itself,
        // so a channel does not lose its voices to one that stands behind it in the order.
        for (ChannelI* v = cursor[category]; v && v != channel && found < needed;) {
            ChannelI* previous = v->mSortNode.prev == &mChannelSorted ? nullptr : (ChannelI*)v->mSortNode.prev->owner;
            // A victim must hold real voices of the same category. For a compressed sound in
            // category 2 the formats must match as well, when both sounds are known.
            if (!IsVirtual(v) && Category(this, v) == category && v->mRealChannel[0] &&
                (!compressed || category != 2 || !sound || !v->mRealChannel[0]->mSound ||
                 v->mRealChannel[0]->mSound->mFormat == sound->mFormat)) {
                // A stream's voices are under its stream channel.
                ChannelReal* first  = v->mRealChannel[0];
                int          voices = first->isStream() ? first->mRealChannelCount : v->mNumRealChannels;
                // The limit of 16 is the size of the gathered array; SubSamples() caps the number
                // needed at the same value.
                for (int i = 0; i < voices && found < 16; ++i) {
                    ChannelReal* voice = first->isStream() ? first->mRealChannels[i] : v->mRealChannel[i];
                    if (voice)
                        gathered[found++] = voice;
                }
                if (numVictims < 16)
                    victims[numVictims++] = v;
            }
            v                  = previous;
            cursor[category]   = v;
        }
        if (found < needed) {
            channel->mFlags &= ~CHANNELI_VIRTUAL_SWAP;
            if (last)
                break;
            continue;
        }
        // Free voices were enough, so no other channel is touched. The state is saved before the
        // stop, and the next channel is looked up before it too, because stopping and replaying
        // may change the channel's place in the list.
        if (numVictims == 0) {
            ChannelState state;
            channel->saveState(&state);
            ChannelI* next = sortedNext(channel);
            channel->stopEx(false, false, false, true, false, false, false);
            channel->mFlags &= ~CHANNELI_VIRTUAL_SWAP;
            Replay(channel, gathered, needed, state);
            if (last)
                break;
            channel = next;
            continue;
        }
        // Each victim goes on playing virtually: its state is saved, its voices are let go, and it
        // is replayed on an emulated voice. It can win real voices back in a later update.
        for (int i = 0; i < numVictims; ++i) {
            ChannelI*    victim = victims[i];
            ChannelState state;
            victim->saveState(&state);
            victim->stopEx(false, false, false, true, false, false, false);
            ChannelReal* emulated = nullptr;
            int          one      = 0;
            if (mEmulated->getFreeChannel(state.mode, (void**)&emulated, 1, 0, &one, false) != AURAL_RESULT_OK)
                continue;
            Replay(victim, &emulated, 1, state);
        }
        // A victim may have held more voices than are needed. If one was needed and the victim had
        // two, the second is marked stopped and no longer allocated, which leaves it for others.
        for (int i = needed; i < found; ++i) {
            gathered[i]->mFlags &= ~(CHANNELREAL_ALLOCATED | CHANNELREAL_PLAYING | CHANNELREAL_RESERVED);
            gathered[i]->mFlags |= CHANNELREAL_STOPPED;
        }
    }
    return AURAL_RESULT_OK;
}

// Works in two passes. The first, under the list lock, sorts out which groups need fading; the
// second moves the fade volume of the channels and runs only if such a group was found.
AURAL_RESULT SystemI::updateSoundGroups(unsigned int elapsedMs) {
    OsCriticalSection* lock = gGlobal->soundListLock;
    if (lock)
        OsCriticalSectionEnter(lock);
    bool            fade = false;
    LinkedListNode* node = mSoundGroupsActive.next;
    while (node != &mSoundGroupsActive) {
        LinkedListNode* next  = node->next;
        SoundGroupI*    group = (SoundGroupI*)node->owner;
        group->mPlayCount     = 0;
        int playing           = 0;
        if (group->mBehavior == SOUNDGROUP_BEHAVIOR_MUTE)
            group->getNumPlaying(&playing);
        // A group stays active while it uses the mute behaviour and has something playing; any
        // other goes to the inactive list. Its node was stepped past beforehand, as moving it
        // changes its links.
        if (group->mBehavior != SOUNDGROUP_BEHAVIOR_MUTE || playing == 0) {
            group->mNode.removeNode();
            group->mNode.addAfter(&mSoundGroupsInactive);
        } else {
            fade = true;
        }
        node = next;
    }
    if (lock)
        OsCriticalSectionLeave(lock);
    if (!fade)
        return AURAL_RESULT_OK;
    for (ChannelI* channel = sortedFirst(); channel; channel = sortedNext(channel)) {
        SoundI* sound = nullptr;
        channel->getCurrentSound(&sound);
        SoundGroupI* group = sound ? sound->mSoundGroup : nullptr;
        if (!group)
            continue;
        // Channels are counted in sorted order, so the ones with the best claim stay audible. With
        // mMaxAudible = 2 the third channel of the group counts 3 and fades to 0, while the first
        // two fade to 1. A negative limit turns this off.
        if (group->mBehavior == SOUNDGROUP_BEHAVIOR_MUTE && group->mMaxAudible >= 0) {
            ++group->mPlayCount;
            channel->mFadeTarget = group->mPlayCount > group->mMaxAudible ? 0.0f : 1.0f;
        }
        if (channel->mFadeVolume == channel->mFadeTarget)
            continue;
        // Fade speeds under a millisecond jump straight to the target, which also avoids a
        // division by zero below.
        if (group->mFadeSpeed < 0.001f) {
            channel->mFadeVolume = channel->mFadeTarget;
        } else {
            // mFadeSpeed is the time in seconds for a full fade. At 2 seconds, an update of 20 ms
            // moves the volume by 20 / 2000 = 0.01. The last step is cut off at the target, so the
            // equality test above ends the fade.
            float step = (float)elapsedMs / (group->mFadeSpeed * 1000.0f);
            if (channel->mFadeVolume < channel->mFadeTarget)
                channel->mFadeVolume = channel->mFadeVolume + step > channel->mFadeTarget ? channel->mFadeTarget
                                                                                          : channel->mFadeVolume + step;
            else
                channel->mFadeVolume = channel->mFadeVolume - step < channel->mFadeTarget ? channel->mFadeTarget
                                                                                          : channel->mFadeVolume - step;
        }
        // The channel is given its own volume again, so that the new fade factor reaches its
        // voices while the volume set by the user stays the same.
        channel->setVolume(channel->mVolume, true);
    }
    return AURAL_RESULT_OK;
}

// Builds the handle from numbers instead of a pointer: the system index above 12 bits of channel
// number, all shifted up by 16. System 1 and channel 5 give 0x10050000. Before init() there are no
// channels, so every id is refused.
AURAL_RESULT SystemI::getChannel(int channelId, Channel** channel) {
    if (!channel || channelId < 0 || channelId >= mNumChannels)
        return AURAL_RESULT_INVALID_PARAM;
    *channel = (Channel*)(uintptr_t)(((uint32_t)mIndex << 12 | ((uint32_t)channelId & 0xFFF)) << 16);
    return AURAL_RESULT_OK;
}

// Number of voices a sound needs, held to 1..16 to fit the voice arrays of the callers. A stream's
// parts are counted on its ring sample.
static int SubSamples(SoundI* sound) {
    Sample* owner = sound->isStream() ? ((Stream*)sound)->mRing : (Sample*)sound;
    int     n     = owner ? owner->mNumParts : 0;
    return n < 1 ? 1 : n > 16 ? 16 : n;
}

// Picks a channel and gives it voices, without starting the sound. sound must not be null. channel
// is read as well as written: with AURAL_CHANNEL_REUSE it brings in the channel to use again, or
// null to fall back to a free one.
AURAL_RESULT SystemI::allocateChannel(AURAL_CHANNELINDEX channelId, SoundI* sound, ChannelI** channel) {
    if (!channel)
        return AURAL_RESULT_INVALID_PARAM;
    unsigned int mode = sound->mMode;
    // Other plays of a unique sound are stopped before a channel is chosen, so the channel they
    // leave can be the one taken here.
    if (mode & AURAL_MODE_UNIQUE)
        stopSound(sound);
    ChannelI* chosen = nullptr;
    if (channelId == AURAL_CHANNEL_REUSE) {
        chosen = *channel;
        if (chosen && chosen->mRealChannel[0] && !(chosen->mRealChannel[0]->mFlags & CHANNELREAL_STOPPED)) {
            chosen->stopEx(false, false, false, true, false, false, false);
        } else if (chosen) {
            chosen->stopEx(false, true, false, true, true, false, false);
        } else {
            channelId = AURAL_CHANNEL_FREE;
        }
    }
    if (channelId == AURAL_CHANNEL_FREE) {
        if (!mChannelFree.isEmpty()) {
            chosen = (ChannelI*)mChannelFree.next->owner;
        } else {
            // With no free channel, the last in sorted order is stopped and taken over. An empty
            // sorted list means that there is nothing to take.
            LinkedListNode* last = mChannelSorted.prev;
            if (last == &mChannelSorted)
                return AURAL_RESULT_CHANNEL_ALLOC;
            chosen = (ChannelI*)last->owner;
            chosen->stopEx(true, true, true, true, true, false, false);
            chosen->updateHandle(false);
        }
    } else if (channelId >= 0) {
        if (channelId >= mNumChannels)
            return AURAL_RESULT_INVALID_PARAM;
        chosen = &mChannel[channelId];
        if (chosen->mRealChannel[0])
            chosen->stopEx(true, true, true, true, true, false, false);
    }
    if (!chosen)
        return AURAL_RESULT_CHANNEL_ALLOC;
    // Moved to the end of the used list. The removal comes first because the channel may still be
    // in the free list or in the used one.
    chosen->mNode.removeNode();
    chosen->mNode.addAfter(mChannelUsed.prev);
    int          needed = SubSamples(sound);
    ChannelReal* voices[16] = {};
    int          found      = 0;
    // Compressed samples that are mixed in software, or played through OpenAL, start on an
    // emulated voice.
    bool         useVirtual = ((mode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE) &&
                       ((mode & AURAL_MODE_SOFTWARE) || (mOutput && mOutput->mDescription.outputType == AURAL_OUTPUTTYPE_OPENAL)));
    if (!useVirtual) {
        Output* pool = !(mode & AURAL_MODE_SOFTWARE) && mOutput && mOutput->mChannelPool && mOutput != (Output*)mSoftware
                           ? mOutput
                           : (Output*)mSoftware;
        // Too few real voices is not an error: the sound starts virtually and waits for
        // giveVoicesToVirtualChannels().
        if (!pool || pool->getFreeChannel(mode, (void**)voices, needed, 0, &found, false) != AURAL_RESULT_OK ||
            found < needed)
            useVirtual = true;
    }
    if (useVirtual) {
        if (!mEmulated)
            return AURAL_RESULT_CHANNEL_ALLOC;
        AURAL_RESULT result = mEmulated->getFreeChannel(mode, (void**)voices, 1, 0, &found, false);
        if (result != AURAL_RESULT_OK)
            return result;
        // An emulated voice stands for the whole sound, so one is enough however many parts the
        // sound has.
        needed = 1;
    }
    bool emulated = false;
    voices[0]->isVirtual(&emulated);
    if (emulated)
        chosen->mFlags |= CHANNELI_VIRTUAL_SWAP;
    AttachVoices(chosen, sound, voices, needed);
    *channel = chosen;
    return AURAL_RESULT_OK;
}

// Starts a sound and returns a handle to its channel. Refusals after the first check write null to
// the caller's handle, so an old one is not mistaken for the new sound. channel may be null, and
// then no handle is returned.
AURAL_RESULT SystemI::playSound(AURAL_CHANNELINDEX channelId, SoundI* sound, bool paused, Channel** channel) {
    if (!mInitialised)
        return AURAL_RESULT_UNINITIALIZED;
    ChannelI* reuse = nullptr;
    // A handle that no longer validates leaves reuse null, and allocateChannel() then takes a free
    // channel instead.
    if (channelId == AURAL_CHANNEL_REUSE && channel)
        ChannelI::validate(*channel, &reuse);
    AURAL_RESULT refused = AURAL_RESULT_OK;
    if (!sound)
        refused = AURAL_RESULT_INVALID_PARAM;
    else if (sound->mOpenState != AURAL_OPENSTATE_READY)
        refused = AURAL_RESULT_NOT_READY;
    else if (sound->mType == CODEC_TYPE_CONTAINER)
        refused = AURAL_RESULT_FORMAT;
    if (refused != AURAL_RESULT_OK) {
        if (channel)
            *channel = nullptr;
        return refused;
    }
    // The case of a system initialised with no channels.
    if (!mChannel) {
        if (channel)
            *channel = nullptr;
        return AURAL_RESULT_CHANNEL_ALLOC;
    }
    bool         startMuted = false;
    SoundGroupI* group      = sound->mSoundGroup;
    // A negative mMaxAudible means no limit. At the limit the group's behaviour decides: refuse
    // the sound, start it muted, or take over a channel of the same group.
    if (group && group->mMaxAudible >= 0) {
        int playing = 0;
        group->getNumPlaying(&playing);
        if (playing >= group->mMaxAudible) {
            if (group->mBehavior == SOUNDGROUP_BEHAVIOR_FAIL) {
                if (channel)
                    *channel = nullptr;
                return AURAL_RESULT_MAX_AUDIBLE;
            }
            if (group->mBehavior == SOUNDGROUP_BEHAVIOR_MUTE) {
                startMuted = true;
            } else {
                // Searched from the end, so the group's channel with the least claim gives way.
                // Its index replaces the requested channel, and allocateChannel() stops what plays
                // there.
                for (LinkedListNode* node = mChannelSorted.prev; node != &mChannelSorted; node = node->prev) {
                    ChannelI* candidate = (ChannelI*)node->owner;
                    SoundI*   playingSound = nullptr;
                    candidate->getCurrentSound(&playingSound);
                    if (playingSound && playingSound->mSoundGroup == group) {
                        channelId = candidate->mIndex;
                        break;
                    }
                }
            }
        }
    }
    ChannelI*    chosen = reuse;
    AURAL_RESULT result = allocateChannel(channelId, sound, &chosen);
    if (result == AURAL_RESULT_OK)
        result = chosen->play(sound, paused, true, startMuted);
    if (result != AURAL_RESULT_OK) {
        if (channel)
            *channel = nullptr;
        // A channel that got voices but could not be started is stopped, so it does not stay in
        // use without playing.
        if (chosen && chosen->mRealChannel[0])
            chosen->stopEx(true, true, true, true, true, false, false);
        return result;
    }
    chosen->updatePriority();
    // A reused channel takes its current handle from mHandlePlay instead of being given a new one
    // by updateHandle(). If the old handle was invalid, reuse is null and the channel gets a new
    // one.
    if (channelId == AURAL_CHANNEL_REUSE && reuse && channel && *channel)
        chosen->mHandleCurrent = chosen->mHandlePlay;
    else
        chosen->updateHandle(true);
    if (channel)
        *channel = (Channel*)(uintptr_t)chosen->mHandleCurrent;
    return AURAL_RESULT_OK;
}

// Stops all channels playing the sound, and a recording into it, so that nothing reads or writes
// its memory afterwards through them.
AURAL_RESULT SystemI::stopSound(SoundI* sound) {
    if (!sound)
        return AURAL_RESULT_INVALID_PARAM;
    if (mOutput && mOutput->mRecordSound == sound)
        recordStop();
    // Software sounds are read by the mixer, so the DSP lock is held over the whole walk and they
    // stop together between two mixes. Without a mixer there is no such lock.
    bool lock = (sound->mMode & AURAL_MODE_SOFTWARE) && mDSPLock;
    if (lock)
        OsCriticalSectionEnter(mDSPLock);
    LinkedListNode* node = mChannelUsed.next;
    while (node != &mChannelUsed) {
        LinkedListNode* next    = node->next;
        ChannelI*       channel = (ChannelI*)node->owner;
        SoundI*         current = nullptr;
        channel->getCurrentSound(&current);
        // Both the channel's current sound and the one held by its first voice are compared, so a
        // channel where just one of them matches is stopped as well.
        if (current == sound || (channel->mRealChannel[0] && channel->mRealChannel[0]->mSound == sound))
            channel->stop();
        node = next;
    }
    if (lock)
        OsCriticalSectionLeave(mDSPLock);
    return AURAL_RESULT_OK;
}

}  // namespace Aural
