// OpenAL output and EAX environment.
#include "External/Src/Aural/win32/src/aural_output_openal.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_channelreal.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_reverbi.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/win32/src/aural_channel_openal.h"
#include "External/Src/Aural/win32/src/aural_eax.h"
#include "External/Src/Aural/win32/src/aural_openal.h"
#include "External/Src/Aural/win32/src/aural_output_timer.h"

namespace Aural {

namespace {

// Plays the software mix through one OpenAL source fed by a ring of queued buffers, and offers the
// other sources as hardware voices. enumerate opens each listed device briefly; initOutput opens
// the chosen one and creates sources, buffers and channels; Start queues the ring and plays it.
// The mixer then asks GetPosition, fills memory from Lock and returns it through Unlock, which
// requeues played buffers. Close undoes all of this, also after a failed init. The library handle,
// the applied 3D settings, the slot flags and the refill cursor are shared by the whole process.
const char kSrc[] = "External/Src/Aural/win32/src/aural_output_openal";

constexpr int   kMaxDrivers = 32;
constexpr int   kRate = 44100;
constexpr float kSpeedOfSound = 340.0f;

// OpenALLoad stores the addresses by index, so this order must be the order of the pointers in
// OpenALEntries.
const char* const kEntryNames[] = {
#define AURAL_OPENAL_NAME(name, result, params) #name,
    AURAL_OPENAL_ENTRIES(AURAL_OPENAL_NAME)
#undef AURAL_OPENAL_NAME
};
// The same 67 bounds the loop in OpenALLoad; a new entry point changes both.
static_assert(sizeof(kEntryNames) / sizeof(kEntryNames[0]) == 67, "one name per entry point");

// EAX levels.
constexpr int kEax5 = 1, kEax4 = 2, kEax3 = 3, kEax2 = 4;

constexpr ALuint kEax5SpeakerConfig = 7;
constexpr ALuint kEax5SessionSet = 8;
constexpr ALuint kSlotLock = 0x10004;
constexpr ALuint kSlotLoadedEffect = 0x10002;
constexpr ALuint kSlotAll = 0x10001;
constexpr ALuint kEnvironmentAll = 1;

// Handed to the driver as raw bytes by prepareSlot, so field order and size must not change: 16
// bytes of GUID and five 4-byte fields.
struct Eax5FxSlot {
    GUID     effect;
    int32_t  volume;
    int32_t  lock;
    uint32_t flags;
    int32_t  occlusion;
    float    occlusionLfRatio;
};
static_assert(sizeof(Eax5FxSlot) == 36, "EAX 5.0 FX slot record");

typedef OpenALSourceRecord SourceRecord;

// Process-wide: the bound library, the 3D settings applied last, the FX
// slots prepared, the post-mix cursor.
HMODULE sLibrary = nullptr;
// Update compares the system's settings with these and skips the driver calls when nothing has
// changed.
struct Applied3D {
    float doppler, distance, rolloff;
};
Applied3D sApplied = {};
// A flag is set once prepareSlot has succeeded for that slot, and cleared when an output closes,
// because slots live in the context.
bool      sEax5SlotReady[4] = {};
bool      sEax4SlotReady[3] = {};
int       sPostMixCursor = 0;

// The output object behind the callbacks. mSources is one array in two ranges: hardware voices
// from 0 up to mFirstMixSource, then mOutputChannels sources kept for the mix, of which the first
// carries the sound. The entry table may be called only while mBound is true.
class OutputOpenAL : public OutputTimer {
public:
    // A system released without init never closes its output: the library
    // that a driver query bound is let go here.
    ~OutputOpenAL() override;

    OpenALEntries        al = {};
    bool                 mBound = false;
    bool                 mInitialised = false;
    ALCdevice*           mDevice = nullptr;
    ALCcontext*          mContext = nullptr;
    int                  mDriverCount = 0;
    char*                mDrivers[kMaxDrivers] = {};
    int                  mBuffers = 0;      // N
    int                  mBlockLength = 0;  // L
    int                  mBlockBytes = 0;
    // In samples: the ring position of the oldest buffer still in the mix source's queue. Unlock
    // advances it and GetPosition counts from it.
    unsigned int         mHead = 0;
    // The ring in system memory, mBuffers blocks of mBlockBytes. The mixer writes here and Unlock
    // copies blocks into OpenAL buffers.
    uint8_t*             mMix = nullptr;
    int                  mHardwareChannels = 0;
    int                  mSourceCount = 0;
    SourceRecord*        mSources = nullptr;
    int                  mFirstMixSource = 0;
    ALenum               mMixFormat = 0;
    // The most sources to create, mix sources included. mSourceCount holds how many the driver
    // really gave.
    int                  mVoices = 0;
    int                  mOutputChannels = 0;
    int                  mEaxLevel = 0;
    bool                 mMixSourcesMuted = false;
    EAXSetProc           mEaxSet = nullptr;
    EAXGetProc           mEaxGet = nullptr;
    EAXSetBufferModeProc mSetBufferMode = nullptr;
    EAXGetBufferModeProc mGetBufferMode = nullptr;
    // The hardware voices: what they share of the output, and the channels.
    OpenALVoices         mVoiceShare = {};
    ChannelOpenAL*       mChannels = nullptr;
    int                  mChannelCount = 0;

    static OutputOpenAL* of(OutputState* state) { return (OutputOpenAL*)state->output; }

    AURAL_RESULT bind() {
        // Allocation and freeing here go through gGlobal's pool, so it is pointed at this output's
        // globals before anything else, even when the library is already bound.
        if (mGlobal)
            gGlobal = mGlobal;
        if (mBound)
            return AURAL_RESULT_OK;
        if (!OpenALLoad(nullptr, &al))
            return AURAL_RESULT_OUTPUT_INIT;
        mBound = true;
        return AURAL_RESULT_OK;
    }
    void freeNames() {
        for (int i = 0; i < mDriverCount; ++i)
            if (mDrivers[i])
                gGlobal->memPool->free(mDrivers[i], kSrc, __LINE__);
        memset(mDrivers, 0, sizeof(mDrivers));
        mDriverCount = 0;
    }
    // Opens a device with a current context; false (nothing left open) when
    // any step fails.
    bool openDevice(const char* name, ALCdevice** device, ALCcontext** context) {
        *device = al.alcOpenDevice(name);
        *context = nullptr;
        // alcOpenDevice returns null for a device it cannot open, and there is nothing to close
        // then.
        if (!*device)
            return false;
        *context = al.alcCreateContext(*device, nullptr);
        if (*context) {
            // Drops an older error, so that the check below speaks of making the context current.
            al.alcGetError(*device);
            if (al.alcMakeContextCurrent(*context) && al.alcGetError(*device) == ALC_NO_ERROR)
                return true;
            // A context must not be current when it is destroyed, and a device closes only after
            // its contexts are gone.
            al.alcMakeContextCurrent(nullptr);
            al.alcDestroyContext(*context);
        }
        al.alcCloseDevice(*device);
        *device = nullptr;
        *context = nullptr;
        return false;
    }
    // Takes a null context or device, so Close can use it on a half-opened output. The context is
    // released from use first, then destroyed, then its device closed.
    void closeDevice(ALCdevice* device, ALCcontext* context) {
        al.alcMakeContextCurrent(nullptr);
        if (context)
            al.alcDestroyContext(context);
        if (device)
            al.alcCloseDevice(device);
    }
    AURAL_RESULT enumerate();
    AURAL_RESULT initOutput(int driver, int* rate, int channels, int* format, unsigned int length, int blocks);
    void         probeEax();
    AURAL_RESULT muteMixSources();
    AURAL_RESULT createChannels();
    void         releaseChannels();
    AURAL_RESULT prepareSlot(const GUID& slot, bool eax5);
    // Clears old AL errors, makes the call, and returns the driver's own result or else the AL
    // error it left. A missing entry point gives -1, which callers see as a failure because it is
    // not AL_NO_ERROR.
    ALenum       eaxSet(const GUID& guid, ALuint property, ALuint source, void* data, ALuint size) {
        al.alGetError();
        ALenum result = mEaxSet ? mEaxSet(&guid, property, source, data, size) : -1;
        return result != AL_NO_ERROR ? result : al.alGetError();
    }
    ALenum eaxGet(const GUID& guid, ALuint property, ALuint source, void* data, ALuint size) {
        al.alGetError();
        ALenum result = mEaxGet ? mEaxGet(&guid, property, source, data, size) : -1;
        return result != AL_NO_ERROR ? result : al.alGetError();
    }
};

// Rebuilds the driver list by opening each device the library names. A failure leaves mEnumerated
// false, so the next query starts again and freeNames drops the partial list.
AURAL_RESULT OutputOpenAL::enumerate() {
    AURAL_RESULT result = bind();
    if (result != AURAL_RESULT_OK)
        return result;
    freeNames();
    const char* list = al.alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    // The list is a run of zero-ended names closed by an empty one. For "A", "BC" and the empty
    // end, the names start at offsets 0 and 2, and the loop stops at offset 5.
    for (const char* name = list; name && *name && mDriverCount < kMaxDrivers; name += strlen(name) + 1) {
        ALCdevice*  device = nullptr;
        ALCcontext* context = nullptr;
        if (!openDevice(name, &device, &context))
            continue;
        ALint major = 0, minor = 0;
        al.alcGetIntegerv(device, ALC_MAJOR_VERSION, 1, &major);
        al.alcGetIntegerv(device, ALC_MINOR_VERSION, 1, &minor);
        // The name comes from the opened device, as it may differ from the listed one. A version
        // 1.0 device yields null and is left out.
        const char* own = major >= 1 && minor >= 1 ? al.alcGetString(device, ALC_DEVICE_SPECIFIER) : nullptr;
        bool        listed = false;
        // Several listed names can open the same device; its own name is kept once.
        for (int i = 0; own && i < mDriverCount && !listed; ++i)
            listed = strcmp(mDrivers[i], own) == 0;
        if (own && !listed) {
            char* copy = StrDup(own);
            if (!copy) {
                closeDevice(device, context);
                return AURAL_RESULT_MEMORY;
            }
            mDrivers[mDriverCount++] = copy;
        }
        closeDevice(device, context);
    }
    mEnumerated = true;
    return AURAL_RESULT_OK;
}

// Finds the highest EAX level of the current context and the voice limit that goes with it. Needs
// openDevice to have succeeded, since extensions are asked of the current context.
void OutputOpenAL::probeEax() {
    static const struct {
        const char* name;
        int         level, voices;
    } kLevels[] = {{"EAX5.0", kEax5, 128}, {"EAX4.0", kEax4, 60}, {"EAX3.0", kEax3, 60}, {"EAX2.0", kEax2, 30}};
    mEaxLevel = 0;
    mVoices = 8;
    // Ordered from the highest level down, and the first hit ends the search, so a driver that
    // reports several levels gets its best one. With none, level 0 and 8 voices remain.
    for (const auto& l : kLevels)
        if (al.alIsExtensionPresent(l.name)) {
            mEaxLevel = l.level;
            mVoices = l.voices;
            break;
        }
    mEaxGet = (EAXGetProc)al.alGetProcAddress("EAXGet");
    mEaxSet = (EAXSetProc)al.alGetProcAddress("EAXSet");
    // EAX needs both calls. The voice limit found above stays even when the level falls back to 0.
    if (!mEaxGet || !mEaxSet)
        mEaxLevel = 0;
    // Buffer modes are a separate extension. Without it mSetBufferMode stays null, and initOutput
    // skips the storage choice.
    if (al.alIsExtensionPresent("EAX-RAM")) {
        mGetBufferMode = (EAXGetBufferModeProc)al.alGetProcAddress("EAXGetBufferMode");
        mSetBufferMode = (EAXSetBufferModeProc)al.alGetProcAddress("EAXSetBufferMode");
    }
    if (mEaxLevel == kEax5) {
        int32_t session[2] = {6, 2};
        eaxSet(kEax5Context, kEax5SessionSet, 0, session, sizeof(session));
    }
}

AURAL_RESULT Close(OutputState* state);

// Builds the shared voice data, the channel pool and one ChannelOpenAL for each hardware source.
// On failure the parts already held by members are left for releaseChannels, which Init reaches
// through Close.
AURAL_RESULT OutputOpenAL::createChannels() {
    mVoiceShare = {&al, mSources, mHardwareChannels, mBuffers, mBlockLength, mEaxLevel, mEaxSet, mEaxGet, nullptr};
    // With every source taken by the mix there are no hardware voices, which is not an error: the
    // output then runs on the software mix alone.
    if (mHardwareChannels <= 0 || !mSystem)
        return AURAL_RESULT_OK;
    // Sixteen floats for each sample of a block, as many as the channels GetSampleMaxChannels
    // allows.
    mVoiceShare.scratch = (float*)gGlobal->memPool->calloc((unsigned int)(mBlockLength * 16 * sizeof(float)), kSrc,
                                                           __LINE__);
    void* memory = gGlobal->memPool->calloc(sizeof(ChannelPool), kSrc, __LINE__);
    mChannels = (ChannelOpenAL*)gGlobal->memPool->calloc(
        (unsigned int)(mHardwareChannels * sizeof(ChannelOpenAL)), kSrc, __LINE__);
    if (!mVoiceShare.scratch || !memory || !mChannels) {
        // The pool's memory has no owner yet, so releaseChannels could not find it.
        if (memory)
            gGlobal->memPool->free(memory, kSrc, __LINE__);
        return AURAL_RESULT_MEMORY;
    }
    // One pool serves both 2D and 3D requests, and releaseChannels must therefore release it once,
    // not once per pointer.
    mChannelPool = mChannelPool3D = new (memory) ChannelPool();
    AURAL_RESULT result = mChannelPool->init(mSystem, this, mHardwareChannels);
    // All channels are constructed even if the pool's init failed, because releaseChannels runs
    // the destructor on mChannelCount of them.
    for (int i = 0; i < mHardwareChannels; ++i) {
        new (&mChannels[i]) ChannelOpenAL();
        mChannels[i].mVoices = &mVoiceShare;
    }
    mChannelCount = mHardwareChannels;
    for (int i = 0; i < mHardwareChannels && result == AURAL_RESULT_OK; ++i)
        result = mChannelPool->setChannel(i, &mChannels[i], nullptr);
    return result;
}

void OutputOpenAL::releaseChannels() {
    // The pool goes first, while the channels it was given by setChannel still exist.
    if (mChannelPool)
        mChannelPool->release();
    mChannelPool = mChannelPool3D = nullptr;
    if (mChannels) {
        // The channels were built in place in pool memory, so their destructors are called by hand
        // before the block is freed.
        for (int i = 0; i < mChannelCount; ++i)
            mChannels[i].~ChannelOpenAL();
        gGlobal->memPool->free(mChannels, kSrc, __LINE__);
    }
    mChannels = nullptr;
    mChannelCount = 0;
    if (mVoiceShare.scratch)
        gGlobal->memPool->free(mVoiceShare.scratch, kSrc, __LINE__);
    mVoiceShare = {};
}

AURAL_RESULT OutputOpenAL::initOutput(int driver, int* rate, int channels, int* format, unsigned int length,
                                      int blocks) {
    // Cleared before the first possible return: a failed init runs Close, which would otherwise
    // release handles left from an earlier use.
    mDevice = nullptr;
    mContext = nullptr;
    mSources = nullptr;
    mSourceCount = 0;
    mMix = nullptr;
    mEaxSet = nullptr;
    mEaxGet = nullptr;
    mSetBufferMode = nullptr;
    mGetBufferMode = nullptr;
    mMixSourcesMuted = false;
    // After an earlier enumeration the names are still good and binding is enough. Otherwise the
    // list is built now, as the driver index refers to it.
    AURAL_RESULT result = mEnumerated ? bind() : enumerate();
    if (result != AURAL_RESULT_OK)
        return result;
    if (mDriverCount == 0)
        return AURAL_RESULT_OUTPUT_INIT;
    // An index outside the list falls back to the first driver.
    if (driver < 0 || driver >= mDriverCount)
        driver = 0;
    // Rate and format are dictated, not negotiated: whatever the caller asked for is replaced by
    // 44100 Hz and 16-bit PCM.
    if (rate)
        *rate = kRate;
    if (format)
        *format = AURAL_FORMAT_PCM16;
    // These limits also keep the ring size within an int: 64 blocks * 2 bytes * 8 channels *
    // 0x100000 samples is 0x40000000 bytes.
    if (channels < 1 || channels > 8 || length == 0 || length > 0x100000 || blocks < 1 || blocks > 64)
        return AURAL_RESULT_INVALID_PARAM;
    mOutputChannels = channels;
    mBuffers = blocks;
    mBlockLength = (int)length;
    // Two bytes per sample and channel: 1024 samples in stereo make a block of 4096 bytes.
    mBlockBytes = 2 * channels * (int)length;
    if (!openDevice(mDrivers[driver], &mDevice, &mContext))
        return AURAL_RESULT_OUTPUT_INIT;
    al.alSpeedOfSound(kSpeedOfSound);
    if (al.alcGetError(mDevice) != ALC_NO_ERROR)
        return AURAL_RESULT_OUTPUT_INIT;
    probeEax();
    // Errors left by the EAX probing would otherwise be taken for a failure of the first
    // alGenSources below.
    al.alGetError();
    al.alcGetError(mDevice);
    // The system's limit on 3D voices also caps the mix sources: 128 voices under a limit of 32
    // give 32 sources, 2 of them for a stereo mix and 30 for hardware channels.
    int maxHardware = mSystem ? mSystem->mMaxHardware3D : mVoices;
    if (mVoices > maxHardware)
        mVoices = maxHardware;
    if (mVoices < channels)
        return AURAL_RESULT_OUTPUT_INIT;
    // Zeroed memory is silence in signed 16-bit PCM; it fills the new buffers here and the first
    // queued blocks in Start.
    mMix = (uint8_t*)gGlobal->memPool->calloc((unsigned int)(mBuffers * mBlockBytes), kSrc, __LINE__);
    mSources = (SourceRecord*)gGlobal->memPool->calloc((unsigned int)(mVoices * sizeof(SourceRecord)), kSrc,
                                                       __LINE__);
    if (!mMix || !mSources)
        return AURAL_RESULT_MEMORY;
    ALint storage = mSetBufferMode ? al.alGetEnumValue("AL_STORAGE_ACCESSIBLE") : 0;
    while (mSourceCount < mVoices) {
        SourceRecord& s = mSources[mSourceCount];
        al.alGenSources(1, &s.source);
        // Running out of sources is normal and ends the loop; what counts is whether enough remain
        // for the mix.
        if (al.alGetError() != AL_NO_ERROR)
            break;
        // Counted before its buffer names are allocated, so that Close deletes the source if that
        // allocation fails.
        ++mSourceCount;
        s.inUse = 0;
        s.buffers = (ALuint*)gGlobal->memPool->calloc((unsigned int)(mBuffers * sizeof(ALuint)), kSrc, __LINE__);
        if (!s.buffers)
            return AURAL_RESULT_MEMORY;
        // Each source gets its own set of mBuffers buffers, filled with one block of mono silence
        // so that a shortage of driver memory shows now and not while playing.
        bool whole = true;
        for (int j = 0; j < mBuffers && whole; ++j) {
            al.alGenBuffers(1, &s.buffers[j]);
            if (mSetBufferMode)
                mSetBufferMode(1, &s.buffers[j], storage);
            al.alBufferData(s.buffers[j], AL_FORMAT_MONO16, mMix, 2 * mBlockLength, kRate);
            whole = al.alGetError() == AL_NO_ERROR;
        }
        if (!whole) {
            // A source without all its buffers is not kept: the library gave
            // all it has.
            al.alDeleteBuffers(mBuffers, s.buffers);
            al.alDeleteSources(1, &s.source);
            gGlobal->memPool->free(s.buffers, kSrc, __LINE__);
            s.buffers = nullptr;
            // Takes back the count from above, so that Close does not delete this source again.
            --mSourceCount;
            break;
        }
    }
    // The last sources go to the mix: 32 created with 2 output channels put the mix at index 30
    // and leave 0 to 29 as voices. Fewer sources than output channels gives a negative number and
    // the init fails.
    mHardwareChannels = mFirstMixSource = mSourceCount - channels;
    if (mHardwareChannels < 0)
        return AURAL_RESULT_OUTPUT_INIT;
    AURAL_RESULT pool = createChannels();
    if (pool != AURAL_RESULT_OK)
        return pool;
    static const char* const kFormats[9] = {nullptr, "AL_FORMAT_MONO16", "AL_FORMAT_STEREO16", nullptr,
                                            "AL_FORMAT_QUAD16", nullptr, "AL_FORMAT_51CHN16",
                                            "AL_FORMAT_61CHN16", "AL_FORMAT_71CHN16"};
    // There is no OpenAL format here for 3 or 5 channels, so those layouts are refused.
    if (!kFormats[channels])
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    // Multichannel formats come from extensions, so their values are looked up by name at run
    // time.
    mMixFormat = al.alGetEnumValue(kFormats[channels]);
    mInitialised = true;
    return AURAL_RESULT_OK;
}

// A failed init closes what it opened (sources, buffers, context, device).
AURAL_RESULT Init(OutputState* state, int driver, unsigned int, int* rate, int channels, int* format,
                  unsigned int length, int blocks, void*) {
    OutputOpenAL* self = OutputOpenAL::of(state);
    AURAL_RESULT  result = self->initOutput(driver, rate, channels, format, length, blocks);
    if (result != AURAL_RESULT_OK)
        Close(state);
    return result;
}

// Also runs after an init that stopped anywhere and from the destructor, so each step tests what
// exists. Channels go first because they use the sources, then sources and buffers while the
// context is still current, then the context and device, and the library last.
AURAL_RESULT Close(OutputState* state) {
    OutputOpenAL* self = OutputOpenAL::of(state);
    self->releaseChannels();
    // The effect slots belong to the context closed here: the next one sets
    // them up again.
    memset(sEax5SlotReady, 0, sizeof(sEax5SlotReady));
    memset(sEax4SlotReady, 0, sizeof(sEax4SlotReady));
    if (self->mSources) {
        for (int i = 0; i < self->mSourceCount; ++i) {
            SourceRecord& s = self->mSources[i];
            // The source goes before its buffers: OpenAL refuses to delete a buffer that is still
            // attached to a source.
            self->al.alDeleteSources(1, &s.source);
            if (s.buffers) {
                self->al.alDeleteBuffers(self->mBuffers, s.buffers);
                gGlobal->memPool->free(s.buffers, kSrc, __LINE__);
            }
        }
        gGlobal->memPool->free(self->mSources, kSrc, __LINE__);
    }
    self->mSources = nullptr;
    self->mSourceCount = 0;
    if (self->mMix)
        gGlobal->memPool->free(self->mMix, kSrc, __LINE__);
    self->mMix = nullptr;
    if (self->mBound && (self->mContext || self->mDevice))
        self->closeDevice(self->mDevice, self->mContext);
    self->mContext = nullptr;
    self->mDevice = nullptr;
    if (self->mBound)
        self->freeNames();
    if (self->mBound)
        OpenALUnload();
    // The entry table points into the unloaded library from here on. Clearing both flags makes the
    // next use bind and enumerate again.
    self->mBound = false;
    self->mEnumerated = false;
    self->mInitialised = false;
    return AURAL_RESULT_OK;
}

OutputOpenAL::~OutputOpenAL() {
    // mBound is false after a normal Close, so the work is not done twice.
    if (mBound)
        Close(&mState);
}

AURAL_RESULT GetNumDrivers(OutputState* state, int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    OutputOpenAL* self = OutputOpenAL::of(state);
    *count = 0;
    // The list is built on the first query and reused until Close. On failure the count stays 0.
    AURAL_RESULT result = self->mEnumerated ? AURAL_RESULT_OK : self->enumerate();
    if (result == AURAL_RESULT_OK)
        *count = self->mDriverCount;
    return result;
}

AURAL_RESULT GetDriverName(OutputState* state, int id, char* name, int length) {
    OutputOpenAL* self = OutputOpenAL::of(state);
    AURAL_RESULT  result = self->mEnumerated ? AURAL_RESULT_OK : self->enumerate();
    if (result != AURAL_RESULT_OK)
        return result;
    if (id < 0 || id >= self->mDriverCount)
        return AURAL_RESULT_INVALID_PARAM;
    // The name is cut to leave room for the end mark: "MMSYSTEM" with length 4 gives "MMS". A null
    // name or a length below 1 still checks the id.
    if (name && length >= 1) {
        size_t n = strlen(self->mDrivers[id]);
        if (n > (size_t)length - 1)
            n = (size_t)length - 1;
        memcpy(name, self->mDrivers[id], n);
        name[n] = 0;
    }
    return AURAL_RESULT_OK;
}

// Translates the speaker setting read from EAX 5.0. A value outside the list, such as the initial
// -1 in GetDriverCapsEx2, keeps the mode passed in.
int SpeakerModeOfConfig(int32_t config, int mode) {
    switch (config) {
    case 0: case 1: return AURAL_SPEAKERMODE_STEREO;
    case 2: return 3;
    case 3: return 5;
    case 4: return 0;
    case 5: return 6;
    default: return mode;
    }
}

// Opens the device for the length of the query to read its extensions. The output pointers may
// each be null.
AURAL_RESULT GetDriverCapsEx2(OutputState* state, int id, int* caps, int* minRate, int* maxRate, int* speakerMode,
                              int* num2D, int* num3D, int* total) {
    OutputOpenAL* self = OutputOpenAL::of(state);
    AURAL_RESULT  result = self->mEnumerated ? AURAL_RESULT_OK : self->enumerate();
    if (result != AURAL_RESULT_OK)
        return result;
    if (id < 0 || id >= self->mDriverCount)
        return AURAL_RESULT_INVALID_PARAM;
    const char* name = self->mDrivers[id];
    // Bits the caller has already set in *caps are kept; the ones found here are added.
    int         c = caps ? *caps : 0;
    bool        software = !strcmp(name, "Generic Software") || !strcmp(name, "DirectSound") || !strcmp(name, "MMSYSTEM");
    // A "Generic Software" device starting from 0 gets 0x12. Another name gets 0x11, and with EAX
    // 5.0 that becomes 0x811.
    c |= (software ? 0x2 : 0x1) | 0x10;
    if (minRate)
        *minRate = kRate;
    if (maxRate)
        *maxRate = kRate;
    ALCdevice*  device = nullptr;
    ALCcontext* context = nullptr;
    if (!self->openDevice(name, &device, &context))
        return AURAL_RESULT_OUTPUT_INIT;
    int voices = 8;
    // Tested from the highest level down, so one level bit is added at most. *speakerMode is
    // written in this branch alone; for other devices the caller's value stays.
    if (self->al.alIsExtensionPresent("EAX5.0")) {
        c |= 0x800;
        voices = 128;
        int mode = AURAL_SPEAKERMODE_STEREO;
        EAXGetProc get = (EAXGetProc)self->al.alGetProcAddress("EAXGet");
        EAXSetProc set = (EAXSetProc)self->al.alGetProcAddress("EAXSet");
        if (get && set) {
            int32_t session[2] = {6, 2};
            int32_t config = -1;
            self->al.alGetError();
            set(&kEax5Context, kEax5SessionSet, 0, session, sizeof(session));
            get(&kEax5Context, kEax5SpeakerConfig, 0, &config, sizeof(config));
            // The speaker setting is believed only if neither EAX call left an error; otherwise
            // stereo stands.
            if (self->al.alGetError() == AL_NO_ERROR)
                mode = SpeakerModeOfConfig(config, mode);
        }
        if (speakerMode)
            *speakerMode = mode;
    } else if (self->al.alIsExtensionPresent("EAX4.0")) {
        c |= 0x400;
        voices = 64;
    } else if (self->al.alIsExtensionPresent("EAX3.0")) {
        c |= 0x200;
        voices = 64;
    } else if (self->al.alIsExtensionPresent("EAX2.0")) {
        c |= 0x100;
        voices = 32;
    }
    self->closeDevice(device, context);
    // Written after the device has been opened, so a device that fails to open leaves *caps as it
    // was.
    if (caps)
        *caps = c;
    if (num2D)
        *num2D = voices;
    if (num3D)
        *num3D = voices;
    if (total)
        *total = voices;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Start(OutputState* state) {
    OutputOpenAL* self = OutputOpenAL::of(state);
    if (!self->mInitialised)
        return AURAL_RESULT_OUTPUT_INIT;
    // The queue starts with block 0, so the oldest queued buffer is at sample 0.
    self->mHead = 0;
    // All sources set aside for the mix are marked as taken, although one multichannel source
    // plays it.
    for (int i = 0; i < self->mOutputChannels; ++i)
        self->mSources[self->mFirstMixSource + i].inUse = 1;
    SourceRecord& mix = self->mSources[self->mFirstMixSource];
    // Queued in ring order, which GetPosition and Unlock rely on. alBufferData also changes the
    // buffers from the mono format of initOutput to the mix format.
    for (int j = 0; j < self->mBuffers; ++j) {
        self->al.alBufferData(mix.buffers[j], self->mMixFormat, self->mMix + (size_t)j * self->mBlockBytes,
                              self->mBlockBytes, kRate);
        self->al.alSourceQueueBuffers(mix.source, 1, &mix.buffers[j]);
    }
    AURAL_RESULT result = self->OutputTimer::start();
    if (result != AURAL_RESULT_OK)
        return result;
    self->al.alSourcef(mix.source, AL_GAIN, 1.0f);
    self->al.alSourcef(mix.source, AL_PITCH, 1.0f);
    // A looping source does not report its buffers as processed, and the ring could not advance.
    self->al.alSourcei(mix.source, AL_LOOPING, 0);
    self->al.alSourcePlay(mix.source);
    return AURAL_RESULT_OK;
}

AURAL_RESULT Stop(OutputState* state) {
    OutputOpenAL* self = OutputOpenAL::of(state);
    if (!self->mInitialised)
        return AURAL_RESULT_OK;
    // The timer stops before the queue is taken apart. If it refuses, the source keeps its queue.
    AURAL_RESULT result = self->OutputTimer::stop();
    if (result != AURAL_RESULT_OK)
        return result;
    SourceRecord& mix = self->mSources[self->mFirstMixSource];
    self->al.alSourceStop(mix.source);
    // Setting buffer 0 detaches the whole queue, which OpenAL permits only on a stopped source.
    // The buffers themselves survive for the next Start.
    self->al.alSourcei(mix.source, AL_BUFFER, 0);
    for (int i = 0; i < self->mOutputChannels; ++i)
        self->mSources[self->mFirstMixSource + i].inUse = 0;
    return AURAL_RESULT_OK;
}

// The play position in samples within the ring, in whole blocks. With 4 blocks of 1024, mHead at
// 1024 and 2 buffers processed, it is (1024 + 2048) % 4096 = 3072.
AURAL_RESULT GetPosition(OutputState* state, unsigned int* position) {
    OutputOpenAL* self = OutputOpenAL::of(state);
    if (!position)
        return AURAL_RESULT_INVALID_PARAM;
    if (!self->mInitialised)
        return AURAL_RESULT_OUTPUT_INIT;
    SourceRecord& mix = self->mSources[self->mFirstMixSource];
    ALint         processed = 0;
    self->al.alGetSourcei(mix.source, AL_BUFFERS_PROCESSED, &processed);
    if (processed < 0)
        processed = 0;
    // Every buffer has been played: the source has run dry and stopped. It is started again on the
    // same queue, and the position returns to mHead.
    if (processed >= self->mBuffers) {
        self->al.alSourcePlay(mix.source);
        processed = 0;
    }
    unsigned int ring = (unsigned int)(self->mBuffers * self->mBlockLength);
    *position = (self->mHead + (unsigned int)processed * (unsigned int)self->mBlockLength) % ring;
    return AURAL_RESULT_OK;
}

// Offsets and lengths are in bytes of the mix ring. A range is cut at the ring's end and not
// wrapped, so the second part is always empty and the rest must be locked from offset 0.
AURAL_RESULT Lock(OutputState* state, unsigned int offset, unsigned int length, void** p1, void** p2,
                  unsigned int* l1, unsigned int* l2) {
    OutputOpenAL* self = OutputOpenAL::of(state);
    if (!self->mMix || !p1 || !p2 || !l1 || !l2)
        return AURAL_RESULT_INVALID_PARAM;
    unsigned int total = (unsigned int)(self->mBuffers * self->mBlockBytes);
    if (offset >= total)
        return AURAL_RESULT_INVALID_PARAM;
    // With a ring of 16384 bytes, offset 12288 and length 8192 give 4096 bytes.
    if (length > total - offset)
        length = total - offset;
    *p1 = self->mMix + offset;
    *l1 = length;
    *p2 = nullptr;
    *l2 = 0;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Unlock(OutputState* state, void* p1, void*, unsigned int l1, unsigned int) {
    OutputOpenAL* self = OutputOpenAL::of(state);
    if (!self->mMix)
        return AURAL_RESULT_INVALID_PARAM;
    SourceRecord& mix = self->mSources[self->mFirstMixSource];
    uint8_t*      block = (uint8_t*)p1;
    unsigned int  ring = (unsigned int)(self->mBuffers * self->mBlockLength);
    // Whole blocks only; a remainder shorter than a block is not queued. Blocks must come back in
    // ring order and after GetPosition has passed them, because OpenAL unqueues nothing but
    // processed buffers, oldest first.
    for (unsigned int left = l1; block && left >= (unsigned int)self->mBlockBytes; left -= self->mBlockBytes) {
        ALuint buffer = 0;
        self->al.alSourceUnqueueBuffers(mix.source, 1, &buffer);
        self->al.alBufferData(buffer, self->mMixFormat, block, self->mBlockBytes, kRate);
        self->al.alSourceQueueBuffers(mix.source, 1, &buffer);
        // Unqueuing lowers the processed count by one while mHead grows by one block, so
        // GetPosition gives the same answer before and after.
        self->mHead = (self->mHead + (unsigned int)self->mBlockLength) % ring;
        block += self->mBlockBytes;
    }
    ALint playing = 0;
    self->al.alGetSourcei(mix.source, AL_SOURCE_STATE, &playing);
    // A source whose queue ran out stops by itself and does not resume when buffers are added.
    if (playing != AL_PLAYING)
        self->al.alSourcePlay(mix.source);
    return AURAL_RESULT_OK;
}

// Brings listener and 3D settings to the driver when something has changed, then refreshes the
// channels that need it.
AURAL_RESULT Update(OutputState* state) {
    OutputOpenAL* self = OutputOpenAL::of(state);
    SystemI*      system = self->mSystem;
    if (!self->mInitialised || !system)
        return AURAL_RESULT_OK;
    int listeners = 0;
    system->get3DNumListeners(&listeners);
    // With more than one listener these defaults are what OpenAL gets, a listener at the origin,
    // and the channels are set again one by one below.
    AURAL_VECTOR position = {0, 0, 0}, velocity = {0, 0, 0}, forward = {0, 0, 1}, up = {0, 1, 0};
    if (listeners == 1)
        system->get3DListenerAttributes(0, &position, &velocity, &forward, &up);
    float doppler = 0, distance = 0, rolloff = 0;
    system->get3DSettings(&doppler, &distance, &rolloff);
    const Listener& first = system->mListeners[0];
    if (doppler == sApplied.doppler && distance == sApplied.distance && rolloff == sApplied.rolloff &&
        !first.moved && !first.rotated)
        return AURAL_RESULT_OK;
    // OpenAL is right-handed. For a left-handed system z is negated, so forward (0, 0, 1) becomes
    // (0, 0, -1), provided the channels place their sources by the same rule.
    if (!(system->mInitFlags & SYSTEM_INIT_3D_RIGHTHANDED)) {
        position.z = -position.z;
        velocity.z = -velocity.z;
        forward.z = -forward.z;
        up.z = -up.z;
    }
    OpenALEntries& al = self->al;
    al.alListener3f(AL_POSITION, position.x, position.y, position.z);
    al.alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    // OpenAL takes the forward vector first, then the up vector, in one array.
    ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    al.alListenerfv(AL_ORIENTATION, orientation);
    // Roll-off belongs to each source in OpenAL, whereas the Doppler factor and speed of sound
    // below belong to the context.
    for (int i = 0; i < self->mSourceCount; ++i)
        al.alSourcef(self->mSources[i].source, AL_ROLLOFF_FACTOR, rolloff);
    al.alDopplerFactor(doppler);
    // The speed is given in the program's own units: a distance factor of 100 makes it 34000 units
    // per second.
    al.alSpeedOfSound(distance * kSpeedOfSound);
    sApplied = {doppler, distance, rolloff};
    for (int i = 0; i < self->mChannelCount; ++i) {
        ChannelOpenAL& channel = self->mChannels[i];
        // Channels with linear or custom roll-off are set again after a change; with several
        // listeners all channels are.
        if (listeners > 1 || (channel.mMode & (AURAL_MODE_3D_LINEAR_ROLLOFF | AURAL_MODE_3D_CUSTOM_ROLLOFF)))
            channel.set3DAttributes();
    }
    return AURAL_RESULT_OK;
}

// Half of the hardware channels refill per mixed block, in turn.
AURAL_RESULT PostMix(OutputState* state) {
    OutputOpenAL* self = OutputOpenAL::of(state);
    int           count = self->mChannelCount;
    if (!self->mChannels || count <= 0)
        return AURAL_RESULT_OK;
    // Rounds up for an odd count: 5 channels refill 0, 1, 2 in one call and 3, 4, 0 in the next,
    // so two calls reach every channel.
    for (int i = 0; i < count; i += 2) {
        // The cursor is shared by the process and may come from an output with more channels.
        if (sPostMixCursor < 0 || sPostMixCursor >= count)
            sPostMixCursor = 0;
        ChannelOpenAL& channel = self->mChannels[sPostMixCursor];
        sPostMixCursor = (sPostMixCursor + 1) % count;
        channel.refill();
    }
    return AURAL_RESULT_OK;
}

// A hardware sample: the software sample's data block (compressed data of
// no bits cannot play on a source).
AURAL_RESULT CreateSample(OutputState*, unsigned int mode, void* format, void** out) {
    if (!out)
        return AURAL_RESULT_INVALID_PARAM;
    const CodecWaveFormat* wave = (const CodecWaveFormat*)format;
    if (wave) {
        int          bits = 0;
        AURAL_RESULT result = FormatGetBits(wave->format, &bits);
        if (result != AURAL_RESULT_OK)
            return result;
        // AURAL_FORMAT_NONE has no bits either but is let through.
        if (bits == 0 && wave->format != AURAL_FORMAT_NONE)
            return AURAL_RESULT_FORMAT;
    }
    // The shared software routine does the work; the function and the size passed here make the
    // object it builds a SampleOpenAL.
    return OutputSoftware::fillSample(mode, wave, (Sample**)out,
                                      [](void* memory) -> SampleSoftware* { return new (memory) SampleOpenAL(); },
                                      sizeof(SampleOpenAL));
}

// Hands out the ALCdevice, which the output still owns. It is null before init and after Close.
AURAL_RESULT GetHandle(OutputState* state, void** handle) {
    if (!handle)
        return AURAL_RESULT_INVALID_PARAM;
    *handle = OutputOpenAL::of(state)->mDevice;
    return AURAL_RESULT_OK;
}

// The mix sources' reverb sends off, once after init.
AURAL_RESULT OutputOpenAL::muteMixSources() {
    if (mMixSourcesMuted)
        return AURAL_RESULT_OK;
    // Each EAX level addresses a source through its own property set, and in EAX 2.0 the property
    // number differs as well.
    const GUID* guid = mEaxLevel == kEax5 ? &kEax5Source
                       : mEaxLevel == kEax4 ? &kEax4Source
                       : mEaxLevel == kEax3 ? &kEax3Buffer
                                            : &kEax2Buffer;
    ALuint property = mEaxLevel == kEax2 ? 4 : 7;
    for (int i = 0; i < mOutputChannels; ++i) {
        // In hundredths of a decibel: -100 dB, which is silence.
        int32_t off = -10000;
        if (eaxSet(*guid, property, mSources[mFirstMixSource + i].source, &off, sizeof(off)) != AL_NO_ERROR)
            return AURAL_RESULT_INTERNAL;
    }
    // Set only when every mix source accepted the change, so a failure is tried again at the next
    // SetReverbProperties.
    mMixSourcesMuted = true;
    return AURAL_RESULT_OK;
}

// Makes sure an effect slot holds the reverb effect before an environment is written to it.
AURAL_RESULT OutputOpenAL::prepareSlot(const GUID& slot, bool eax5) {
    int32_t locked = 0;
    if (eaxGet(slot, kSlotLock, 0, &locked, sizeof(locked)) != AL_NO_ERROR)
        return AURAL_RESULT_REVERB_INSTANCE;
    // A locked slot cannot take another effect. It is usable if the reverb is already loaded
    // there, and refused otherwise.
    if (locked) {
        GUID effect = {};
        if (eaxGet(slot, kSlotLoadedEffect, 0, &effect, sizeof(effect)) != AL_NO_ERROR ||
            memcmp(&effect, &kEaxReverbEffect, sizeof(GUID)) != 0)
            return AURAL_RESULT_REVERB_INSTANCE;
        return AURAL_RESULT_OK;
    }
    ALenum error;
    if (eax5) {
        // Loads the reverb and locks the slot in one write, so a later call finds it locked with
        // the right effect and leaves it alone.
        Eax5FxSlot record = {kEaxReverbEffect, 0, 1, 3, 0, 0.25f};
        error = eaxSet(slot, kSlotAll, 0, &record, sizeof(record));
    } else {
        Eax4FxSlot record = {kEaxReverbEffect, 0, 1, 1};
        error = eaxSet(slot, kSlotAll, 0, &record, sizeof(record));
    }
    return error == AL_NO_ERROR ? AURAL_RESULT_OK : AURAL_RESULT_REVERB_INSTANCE;
}

// Builds one EAX 3.0 style environment from the library's record and sends it in the form the
// driver's EAX level takes.
AURAL_RESULT SetReverbProperties(OutputState* state, const void* record) {
    OutputOpenAL* self = OutputOpenAL::of(state);
    if (!record)
        return AURAL_RESULT_INVALID_PARAM;
    // Without EAX the settings are accepted and have no effect, so callers need not ask first.
    if (self->mEaxLevel == 0 || !self->mInitialised)
        return AURAL_RESULT_OK;
    AURAL_RESULT result = self->muteMixSources();
    if (result != AURAL_RESULT_OK)
        return result;
    const ReverbProperties* p = (const ReverbProperties*)record;
    Eax3Listener environment;
    static_assert(offsetof(ReverbProperties, roomRolloffFactor) - offsetof(ReverbProperties, environmentSize) ==
                      25 * 4,
                  "26 words from the environment size to the room roll-off factor");
    memset(&environment, 0, sizeof(environment));
    environment.environment = p->environment < 0 ? 0u : (uint32_t)p->environment;
    // Copies 26 consecutive 4-byte fields in one go: the offset between the first and last is 25 *
    // 4, and the last one counts too. Both records must keep these fields in the same order.
    memcpy(&environment.environmentSize, &p->environmentSize, 26 * 4);
    environment.flags = p->flags & 0xFF;
    ALenum error = AL_NO_ERROR;
    if (self->mEaxLevel == kEax5 || self->mEaxLevel == kEax4) {
        bool eax5 = self->mEaxLevel == kEax5;
        // An instance without a slot at this level falls back to slot 0: instance 3 is slot 3 on
        // EAX 5.0 but slot 0 on EAX 4.0.
        int  slot = eax5 ? (p->instance >= 1 && p->instance <= 3 ? p->instance : 0)
                         : (p->instance >= 1 && p->instance <= 2 ? p->instance : 0);
        const GUID& guid = eax5 ? kEax5FxSlot[slot] : kOpenALEax4Slot[slot];
        bool*       ready = eax5 ? &sEax5SlotReady[slot] : &sEax4SlotReady[slot];
        // Slot 0 of EAX 4.0 is written without preparation; the others are prepared on first use,
        // until Close clears the flags.
        if ((eax5 || slot > 0) && !*ready) {
            result = self->prepareSlot(guid, eax5);
            if (result != AURAL_RESULT_OK)
                return result;
            *ready = true;
        }
        error = self->eaxSet(guid, kEnvironmentAll, 0, &environment, sizeof(environment));
    } else if (self->mEaxLevel == kEax3) {
        error = self->eaxSet(kEax3Listener, kEnvironmentAll, 0, &environment, sizeof(environment));
    } else {
        // The EAX 2.0 record orders its fields differently, so they are listed one by one. The
        // environment number is taken from the record above, where negative values are already 0.
        Eax2Listener l = {p->room,        p->roomHF,         p->roomRolloffFactor, p->decayTime,
                          p->decayHFRatio, p->reflections,   p->reflectionsDelay,  p->reverb,
                          p->reverbDelay,  environment.environment, p->environmentSize, p->environmentDiffusion,
                          p->airAbsorptionHF, p->flags & 0xFF};
        error = self->eaxSet(kEax2Listener, kEnvironmentAll, 0, &l, sizeof(l));
    }
    return error == AL_NO_ERROR ? AURAL_RESULT_OK : AURAL_RESULT_OUTPUT_DRIVER_CALL;
}

int GetSampleMaxChannels(OutputState*, unsigned int, int) {
    return 16;
}

// Builds the object in memory of the description's objectSize bytes; the two must name the same
// class.
Output* Construct(void* memory) {
    return new (memory) OutputOpenAL();
}

}  // namespace

// Loads the library if needed and fills the whole table, or returns false.
bool OpenALLoad(const char* path, OpenALEntries* table) {
    if (!table)
        return false;
    // The handle is kept for the process, so path matters only while no library is loaded.
    if (!sLibrary) {
        // The default folders: the program's, the system's and those added to
        // the search, never the current folder.
        sLibrary = LoadLibraryExA(path ? path : "openal32.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        if (!sLibrary)
            return false;
    }
    memset(table, 0, sizeof(*table));
    void** slots = (void**)table;
    for (int i = 0; i < 67; ++i) {
        slots[i] = (void*)GetProcAddress(sLibrary, kEntryNames[i]);
        // One missing name rejects the library. The table is then partly filled and must not be
        // used, which is why bind sets mBound only on success.
        if (!slots[i]) {
            OpenALUnload();
            return false;
        }
    }
    return true;
}

void OpenALUnload() {
    if (sLibrary)
        FreeLibrary(sLibrary);
    sLibrary = nullptr;
}

// Resets the shared state except the library handle, which stays loaded.
void OutputOpenALResetForTest() {
    sApplied = {};
    memset(sEax5SlotReady, 0, sizeof(sEax5SlotReady));
    memset(sEax4SlotReady, 0, sizeof(sEax4SlotReady));
    sPostMixCursor = 0;
}

OutputDescription* OutputOpenAL_GetDescription() {
    // One static record, reset and refilled at each call, so the returned pointer stays valid but
    // its contents are rewritten.
    static OutputDescription d;
    d = OutputDescription();
    d.name = "Aural OpenAL Output";
    d.version = 0x10100;
    d.polling = 1;
    d.outputType = AURAL_OUTPUTTYPE_OPENAL;
    d.objectSize = sizeof(OutputOpenAL);
    d.getNumDrivers = GetNumDrivers;
    d.getDriverName = GetDriverName;
    d.getDriverCapsEx2 = GetDriverCapsEx2;
    d.init = Init;
    d.close = Close;
    d.update = Update;
    d.getHandle = GetHandle;
    d.getPosition = GetPosition;
    d.lock = Lock;
    d.unlock = Unlock;
    d.start = Start;
    d.stop = Stop;
    d.setReverbProperties = SetReverbProperties;
    d.createSample = CreateSample;
    d.postMix = PostMix;
    d.getSampleMaxChannels = GetSampleMaxChannels;
    d.construct = Construct;
    d.node.initNode();
    return &d;
}

}  // namespace Aural
