// DirectSound output and its samples.
#include "External/Src/Aural/win32/src/aural_output_dsound.h"

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_channelgroupi.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_channelreal.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_output_polled.h"
#include "External/Src/Aural/src/aural_reverbi.h"
#include "External/Src/Aural/src/aural_soundgroupi.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/win32/src/aural_eax.h"
#include "External/Src/Aural/win32/src/aural_output_dsound_record.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

namespace {

// Each pool allocation and free below passes this string together with __LINE__, so a block can be
// traced back to its call site.
const char kSrc[] = "External/Src/Aural/win32/src/aural_output_dsound";

// Identifiers, kept here so that no import library is needed.
const GUID kIidListener = {0x279afa84, 0x4981, 0x11ce, {0xa5, 0x21, 0x00, 0x20, 0xaf, 0x0b, 0xe5, 0x60}};
const GUID kIid3dBuffer = {0x279afa86, 0x4981, 0x11ce, {0xa5, 0x21, 0x00, 0x20, 0xaf, 0x0b, 0xe5, 0x60}};
const GUID kIidBuffer8 = {0x6825a449, 0x7524, 0x4d82, {0x92, 0x0f, 0x50, 0xe3, 0x6a, 0xb3, 0xab, 0x1e}};
const GUID kAlgNoVirtualization = {0xc241333f, 0x1c1b, 0x11d2, {0x94, 0xf5, 0x00, 0xc0, 0x4f, 0xc2, 0x8a, 0xca}};
const GUID kAlgHrtfFull = {0xc2413340, 0x1c1b, 0x11d2, {0x94, 0xf5, 0x00, 0xc0, 0x4f, 0xc2, 0x8a, 0xca}};
const GUID kAlgHrtfLight = {0xc2413342, 0x1c1b, 0x11d2, {0x94, 0xf5, 0x00, 0xc0, 0x4f, 0xc2, 0x8a, 0xca}};
const GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
const GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The FX slot of each EAX 4.0 reverb instance, and the source flags a
// channel's reverb properties carry (the rest are the driver's).
constexpr int          kEax4InstanceSlot[3] = {0, 2, 3};
// When a channel's flags are written, only these three bits of the driver's own flags are
// replaced. The higher bits of the caller's flags pick FX slots and must not reach the source
// record.
constexpr unsigned int kEax4SourceFlags     = 0x7;

// EAX levels in use.
constexpr int kEax4 = 2;
constexpr int kEax3 = 3;
constexpr int kEax2 = 4;

// The buffer records share their first three fields.
struct EaxBufferRecord {
    // Both layouts cover the same bytes. The accessors below go through the eax3 member at every
    // level, which holds only as long as direct, directHf and room stay the first three fields of
    // both records. The flags field is not shared that way, so callers pick eax2.flags or
    // eax3.flags by level.
    union {
        Eax2Buffer eax2;
        Eax3Buffer eax3;
    };
    int32_t& direct() { return eax3.direct; }
    int32_t& directHF() { return eax3.directHf; }
    int32_t& room() { return eax3.room; }
};

// When set, this stands in for the driver's property set in OpenProbe and propertySet, and it also
// makes the EAX probing run on devices without hardware 3D voices. The setter takes no reference;
// each place that stores the pointer calls AddRef itself, which balances its later Release.
IKsPropertySet* sPropertySetForTest = nullptr;

// The objects an EAX probe holds: a 3D buffer and its property set, and the
// listener properties found readable and writable.
struct EaxProbe {
    IDirectSoundBuffer*   buffer = nullptr;
    IDirectSound3DBuffer* buffer3D = nullptr;
    IKsPropertySet*       set = nullptr;
    // Bit n is set when listener property n can be read and written. ProbeEax4 sets just the bit
    // of kEaxAllParameters, the bit SetReverbProperties tests before it writes anything.
    uint32_t              found = 0;
};

constexpr int          kMaxDrivers = 32;
constexpr unsigned int kMode3D = 0x10;
constexpr unsigned int kModeFixedBuffer = 0x20000;  // the sample's own buffer plays, in a fixed place
// If any of these init flags is given, loadLibrary also loads dsound3d.dll. createSample then
// looks at them one at a time to choose the algorithm of a software 3D buffer.
constexpr unsigned int kInit3DAlgorithms = 0x200 | 0x400 | 0x800;
// The least length of the mix ring in milliseconds. DSoundExtraBlocks adds blocks until the ring
// reaches it.
constexpr unsigned int kRingMs = 500;

// The entry points are looked up at run time, so these types must match the exported functions
// exactly, calling convention included.
typedef HRESULT(WINAPI* CreateProc)(LPCGUID, void**, IUnknown*);
typedef HRESULT(WINAPI* EnumerateProc)(LPDSENUMCALLBACKA, void*);

// The name is a block from the memory pool, owned by this entry until Close frees it.
struct DriverEntry {
    char* name;
    GUID  guid;
};

// The DirectSound output object. OutputPolled drives the software mix through GetPosition, Lock
// and Unlock on mMixSample, while the two pools hold voices that play samples directly. The driver
// list and library handles are filled on first use, so queries work before InitEx, and Close puts
// all of them back to their starting state so that the object can be initialised again.
class OutputDSound : public OutputPolled {
public:
    bool                 mLoaded = false;
    void*                mLibrary = nullptr;
    void*                mLibrary3D = nullptr;
    int                  mVersion = 0;
    CreateProc           mCreate = nullptr;
    EnumerateProc        mEnumerate = nullptr;
    void*                mCaptureCreate = nullptr;
    void*                mCaptureEnumerate = nullptr;
    bool                 mComInitialised = false;
    bool                 mDesktopWindow = false;
    unsigned int         mInitFlags = 0;
    int                  mSpeakerMode = AURAL_SPEAKERMODE_STEREO;
    IDirectSound*        mDevice = nullptr;
    IDirectSound3DListener* mListener = nullptr;
    int                  mDriverCount = 0;
    DriverEntry          mDrivers[kMaxDrivers] = {};
    bool                 mDriversListed = false;
    // These two record that the driver offered no hardware voices, taken before InitEx replaces
    // the zero count with 32 software ones. createSample reads them to place buffers and to mark
    // samples as software voices.
    bool                 mNoHardware2D = false;
    bool                 mNoHardware3D = false;
    // The frequency range given to hardware voices in ChannelDSound::alloc. InitEx takes it from
    // the driver's caps, or keeps 100 to 200000 when there are no hardware 3D voices.
    float                mMinRate = 100.0f;
    float                mMaxRate = 200000.0f;
    int                  mHardware3D = 0;
    // The same pool objects are also reachable through the base members mChannelPool and
    // mChannelPool3D. createPool sets both pointers and releasePools clears both, so neither may
    // be changed alone.
    ChannelPool*         mPool2D = nullptr;
    ChannelPool*         mPool3D = nullptr;
    ChannelDSound*       mChannels2D = nullptr;
    int                  mNumChannels2D = 0;
    ChannelDSound*       mChannels3D = nullptr;
    int                  mNumChannels3D = 0;
    // Listener settings last written (-1 until then) and a deferred commit.
    float                mCachedDoppler = -1.0f;
    float                mCachedDistance = -1.0f;
    float                mCachedRolloff = -1.0f;
    // Set whenever a playing voice or the listener was written with DS3D_DEFERRED. Those settings
    // stay inaudible until Update calls CommitDeferredSettings and clears this flag.
    bool                 mCommitPending = false;
    int                  mEaxLevel = 0;
    EaxProbe             mProbe;
    bool                 mSlotLoaded[4] = {};  // EAX 4.0: the reverb effect went into the slot
    SampleDSound*        mMixSample = nullptr;
    // Bytes of all buffers createSample has made and SampleDSound::release has not yet given back;
    // mBytesHeldMax keeps the highest value reached.
    unsigned int         mBytesHeld = 0;
    unsigned int         mBytesHeldMax = 0;
    DSoundRecord         mRecord;

    static OutputDSound* of(OutputState* state) { return (OutputDSound*)state->output; }

    AURAL_RESULT loadLibrary();
    AURAL_RESULT enumerate();
    // CoInitialize is counted per call, so the flag limits this object to one, which Close matches
    // with one CoUninitialize.
    void         initCom() {
        if (!mComInitialised) {
            CoInitialize(nullptr);
            mComInitialised = true;
        }
    }
    AURAL_RESULT createDevice(int driver, IDirectSound** device) {
        // An index outside the list gives a null GUID, which DirectSound takes as the default
        // playback device. So driver -1 opens the default device and does not fail.
        const GUID* guid = driver >= 0 && driver < mDriverCount ? &mDrivers[driver].guid : nullptr;
        *device = nullptr;
        if (!mCreate || FAILED(mCreate(guid, (void**)device, nullptr)) || !*device)
            return AURAL_RESULT_OUTPUT_INIT;
        return AURAL_RESULT_OK;
    }
    AURAL_RESULT createSample(unsigned int mode, const CodecWaveFormat* format, SampleDSound** sample);
    AURAL_RESULT createPool(int count, bool threeD);
    void         releasePools();
};

BOOL CALLBACK ListDriver(LPGUID guid, LPCSTR description, LPCSTR, LPVOID context) {
    OutputDSound* self = (OutputDSound*)context;
    // DirectSound reports the primary driver first with a null GUID; it is skipped, so index 0 is
    // the first real device. Returning TRUE keeps the enumeration going, and entries beyond
    // kMaxDrivers or without memory for a name are passed over.
    if (!guid || self->mDriverCount >= kMaxDrivers)
        return TRUE;
    size_t length = strlen(description ? description : "");
    // One byte more than the text is requested, and no terminator is written afterwards: the
    // string ends correctly because the block arrives zeroed.
    char*  name = (char*)gGlobal->memPool->calloc((unsigned int)length + 1, kSrc, __LINE__);
    if (!name)
        return TRUE;
    memcpy(name, description ? description : "", length);
    self->mDrivers[self->mDriverCount].name = name;
    self->mDrivers[self->mDriverCount].guid = *guid;
    // The count goes up last, once name and GUID are both stored, so the entries below
    // mDriverCount are complete.
    ++self->mDriverCount;
    return TRUE;
}

bool SystemFileExists(const char* file) {
    char path[MAX_PATH];
    UINT n = GetSystemDirectoryA(path, MAX_PATH);
    // The sum counts the directory, the backslash and the file name. It has to stay below MAX_PATH
    // so that the terminating zero still fits in path.
    if (n == 0 || n + 1 + strlen(file) >= MAX_PATH)
        return false;
    strcat(path, "\\");
    strcat(path, file);
    void*        handle = nullptr;
    unsigned int size = 0;
    if (OsFileOpen(path, nullptr, 0, &size, &handle) != AURAL_RESULT_OK)
        return false;
    OsFileClose(handle);
    return true;
}

// Loads dsound.dll and finds its entry points once; later calls return at once through mLoaded. It
// sets mVersion to 3 when only DirectSoundCreate exists, 8 with DirectSoundCreate8, and 9 when
// d3d9.dll is in the system directory as well. That number later decides the descriptor size and
// whether multichannel, float or deeper formats are allowed.
AURAL_RESULT OutputDSound::loadLibrary() {
    if (mLoaded)
        return AURAL_RESULT_OK;
    if (OsLibraryLoad("dsound.dll", &mLibrary) != AURAL_RESULT_OK)
        return AURAL_RESULT_OUTPUT_INIT;
    // The result is ignored: without this library the output still works, and Close frees the
    // handle only if it was filled.
    if (mInitFlags & kInit3DAlgorithms)
        OsLibraryLoad("dsound3d.dll", &mLibrary3D);
    void* address = nullptr;
    if (OsLibraryGetProcAddress(mLibrary, "DirectSoundCreate8", &address) == AURAL_RESULT_OK && address) {
        mVersion = 8;
    } else if (OsLibraryGetProcAddress(mLibrary, "DirectSoundCreate", &address) == AURAL_RESULT_OK && address) {
        mVersion = 3;
    } else {
        return AURAL_RESULT_OUTPUT_INIT;
    }
    mCreate = (CreateProc)address;
    OsLibraryGetProcAddress(mLibrary, "DirectSoundEnumerateA", &address);
    mEnumerate = (EnumerateProc)address;
    if (mVersion == 8 && SystemFileExists("d3d9.dll"))
        mVersion = 9;
    // Capture is optional. If neither name is exported, mCaptureCreate stays null and RecordStart
    // refuses, while playback is not affected.
    if (OsLibraryGetProcAddress(mLibrary, "DirectSoundCaptureCreate8", &mCaptureCreate) != AURAL_RESULT_OK)
        OsLibraryGetProcAddress(mLibrary, "DirectSoundCaptureCreate", &mCaptureCreate);
    OsLibraryGetProcAddress(mLibrary, "DirectSoundCaptureEnumerateA", &mCaptureEnumerate);
    mLoaded = true;
    return AURAL_RESULT_OK;
}

// Lists the drivers once per open library. The list lasts until Close clears mDriversListed, so
// devices added in the meantime appear only after that.
AURAL_RESULT OutputDSound::enumerate() {
    AURAL_RESULT result = loadLibrary();
    if (result != AURAL_RESULT_OK)
        return result;
    if (mDriversListed)
        return AURAL_RESULT_OK;
    if (mEnumerate)
        mEnumerate(ListDriver, this);
    mDriversListed = true;
    return AURAL_RESULT_OK;
}

int SpeakerModeOf(DWORD config, int mode) {
    // DSSPEAKER_CONFIG drops the geometry bits, which hold the stereo speaker angle, so a stereo
    // setup matches whatever its angle. An unlisted configuration hands back the caller's mode
    // unchanged.
    switch (DSSPEAKER_CONFIG(config)) {
    case DSSPEAKER_MONO: return AURAL_SPEAKERMODE_MONO;
    case DSSPEAKER_QUAD: return AURAL_SPEAKERMODE_QUAD;
    case DSSPEAKER_SURROUND: return AURAL_SPEAKERMODE_SURROUND;
    case DSSPEAKER_5POINT1: return AURAL_SPEAKERMODE_5POINT1;
    case DSSPEAKER_7POINT1:
    case DSSPEAKER_7POINT1_SURROUND: return AURAL_SPEAKERMODE_7POINT1;
    case DSSPEAKER_HEADPHONE:
    case DSSPEAKER_STEREO: return AURAL_SPEAKERMODE_STEREO;
    default: return mode;
    }
}

// Hardware 3D voices a driver offers (none from an emulated driver or an
// implausible count).
int Hardware3D(const DSCAPS& caps) {
    if (caps.dwMaxHw3DAllBuffers == 0 || caps.dwMaxHw3DAllBuffers > 200 || (caps.dwFlags & DSCAPS_EMULDRIVER))
        return 0;
    // The driver's total only decides whether it is believed; the result is the number of voices
    // free now. That can be zero too, and callers then treat the device as one without hardware
    // 3D.
    return (int)caps.dwFreeHw3DStreamingBuffers;
}

// Releases in reverse order of acquisition, then resets the record to nulls. Because of the reset
// a second call does nothing, which lets ReleaseEax run on a probe that was never opened or has
// already been closed.
void CloseProbe(EaxProbe* probe) {
    if (probe->set)
        probe->set->Release();
    if (probe->buffer3D)
        probe->buffer3D->Release();
    if (probe->buffer)
        probe->buffer->Release();
    *probe = EaxProbe();
}

// A temporary 3D buffer (one channel, 16-bit, 44100 Hz, 1024 samples) and
// its property set.
AURAL_RESULT OpenProbe(IDirectSound* device, bool noHardware3D, EaxProbe* probe) {
    *probe = EaxProbe();
    // Block align is 2 bytes (one 16-bit channel), hence 88200 bytes per second. The source is
    // mono because DirectSound spatialises single-channel buffers.
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
    DSBUFFERDESC description;
    memset(&description, 0, sizeof(description));
    description.dwSize = sizeof(DSBUFFERDESC);
    // The probe buffer is put where the real 3D voices will live, since a driver's property sets
    // belong to the kind of buffer they are queried from.
    description.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY |
                          (noHardware3D ? DSBCAPS_LOCSOFTWARE : DSBCAPS_LOCHARDWARE);
    description.dwBufferBytes = 1024 * 2;
    description.lpwfxFormat = &format;
    // CloseProbe accepts any partly filled probe, so one failure path serves both a refused buffer
    // and a missing 3D interface.
    if (!device || FAILED(device->CreateSoundBuffer(&description, &probe->buffer, nullptr)) || !probe->buffer ||
        FAILED(probe->buffer->QueryInterface(kIid3dBuffer, (void**)&probe->buffer3D))) {
        CloseProbe(probe);
        return AURAL_RESULT_OUTPUT_CREATE_BUFFER;
    }
    if (sPropertySetForTest) {
        probe->set = sPropertySetForTest;
        probe->set->AddRef();
    } else if (FAILED(probe->buffer3D->QueryInterface(kIidPropertySet, (void**)&probe->set))) {
        probe->set = nullptr;
    }
    if (!probe->set) {
        CloseProbe(probe);
        return AURAL_RESULT_UNSUPPORTED;
    }
    return AURAL_RESULT_OK;
}

// Readable and writable.
bool EaxFound(IKsPropertySet* set, const GUID& guid, ULONG id) {
    ULONG support = 0;
    const ULONG both = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
    // Both directions are needed because the channel code reads a record, changes some fields and
    // writes it back. A property offering only one of the two counts as missing.
    return SUCCEEDED(set->QuerySupport(guid, id, &support)) && (support & both) == both;
}

void EaxSetRoom(IKsPropertySet* set, const GUID& guid, ULONG id) {
    // The value is in hundredths of a decibel, so -10000 is -100 dB. The driver's answer is not
    // examined; silencing the room is best effort.
    LONG room = -10000;
    set->Set(guid, id, nullptr, 0, &room, sizeof(room));
}

// Listener properties tried in `order` until one is missing; the level is
// there when property 0 was found; its room then starts silent.
bool ProbeEax(EaxProbe* probe, const GUID& listener, const ULONG* order, int count, ULONG room) {
    probe->found = 0;
    // Stops at the first property that is missing, so found describes a prefix of order, not a
    // full survey. For example, with kEax2Order, if property 12 fails, found is bits 0, 1 and 11
    // (0x803) and the later entries are not asked about.
    for (int i = 0; i < count && EaxFound(probe->set, listener, order[i]); ++i)
        probe->found |= 1u << order[i];
    if (!(probe->found & 1u))
        return false;
    if (probe->found & (1u << room))
        EaxSetRoom(probe->set, listener, room);
    return true;
}

// EAX 4.0: the context, the four FX slots and the source must all be there;
// the reverb of slot 0 then starts silent.
bool ProbeEax4(EaxProbe* probe) {
    probe->found = 0;
    // The first missing part ends the search through the && chain and the loop condition, so a
    // driver with an older EAX costs only a few queries before the next level is tried.
    bool all     = EaxFound(probe->set, kEax4Context, kEaxAllParameters) &&
               EaxFound(probe->set, kEax4Source, kEaxAllParameters);
    for (int i = 0; all && i < 4; ++i)
        all = EaxFound(probe->set, kEax4FxSlot[i], kEaxAllParameters);
    if (!all)
        return false;
    probe->found = 1u << kEaxAllParameters;
    EaxSetRoom(probe->set, kEax4FxSlot[0], 5);
    return true;
}

const ULONG kEax3Order[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                            13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
// The queries follow this order and not the numeric one. Since ProbeEax stops at the first gap,
// moving an entry changes which bits a partial driver ends up with.
const ULONG kEax2Order[] = {0, 1, 11, 12, 13, 2, 3, 5, 6, 7, 8, 9, 10, 14, 4, 15};
constexpr ULONG kEax3Room = 5;
constexpr ULONG kEax2Room = 2;

// The first level the driver has (EAX 4.0, 3.0, then 2.0): its probe
// objects are kept; none: they are released and 0 returned.
int ProbeEaxLevels(IDirectSound* device, bool noHardware3D, EaxProbe* probe) {
    // On success the probe stays open, because its property set is the one later used for listener
    // reverb. On a return of 0 the probe has already been emptied, so callers may pass it to
    // ReleaseEax either way.
    if (OpenProbe(device, noHardware3D, probe) != AURAL_RESULT_OK)
        return 0;
    if (ProbeEax4(probe))
        return kEax4;
    if (ProbeEax(probe, kEax3Listener, kEax3Order, 26, kEax3Room))
        return kEax3;
    if (ProbeEax(probe, kEax2Listener, kEax2Order, 16, kEax2Room))
        return kEax2;
    CloseProbe(probe);
    return 0;
}

// Leaves the room silent and releases the probe's objects.
void ReleaseEax(EaxProbe* probe, int level) {
    // The found bit is tested so that the room is silenced only where ProbeEax could have set it.
    if (probe->set && level == kEax3 && (probe->found & (1u << kEax3Room)))
        EaxSetRoom(probe->set, kEax3Listener, kEax3Room);
    if (probe->set && level == kEax2 && (probe->found & (1u << kEax2Room)))
        EaxSetRoom(probe->set, kEax2Listener, kEax2Room);
    if (probe->set && level == kEax4) {
        for (int slot = 2; slot < 4; ++slot) {
            LONG zero = 0;
            probe->set->Set(kEax4FxSlot[slot], kEaxAllParameters, nullptr, 0, &zero, sizeof(zero));
        }
    }
    CloseProbe(probe);
}

AURAL_RESULT GetNumDrivers(OutputState* state, int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    OutputDSound* self = OutputDSound::of(state);
    // The count is stored even when enumeration fails, so the caller reads the number of entries
    // known so far beside the error.
    AURAL_RESULT  result = self->enumerate();
    *count = self->mDriverCount;
    return result;
}

AURAL_RESULT GetDriverInfo(OutputState* state, int id, char* name, int length, AURAL_GUID* guid) {
    OutputDSound* self = OutputDSound::of(state);
    AURAL_RESULT  result = self->enumerate();
    if (result != AURAL_RESULT_OK)
        return result;
    if (id < 0 || id >= self->mDriverCount)
        return AURAL_RESULT_INVALID_PARAM;
    if (name && length >= 1) {
        // Copies at most length - 1 characters and then writes the terminator, since strncpy adds
        // none when it cuts a name. With length 8, a longer name keeps its first 7 characters.
        strncpy(name, self->mDrivers[id].name, (size_t)length - 1);
        name[length - 1] = 0;
    }
    if (guid)
        memcpy(guid, &self->mDrivers[id].guid, sizeof(*guid));
    return AURAL_RESULT_OK;
}

// Opens the device just for this query, reads its caps, EAX level and speaker setup, and releases
// it again. Any output pointer may be null. speakerMode works both ways: the value passed in is
// the answer when the configuration cannot be read or mapped.
AURAL_RESULT GetDriverCapsEx2(OutputState* state, int id, int* caps, int* minRate, int* maxRate, int* speakerMode,
                              int* num2D, int* num3D, int* total) {
    OutputDSound* self = OutputDSound::of(state);
    AURAL_RESULT  result = self->enumerate();
    if (result != AURAL_RESULT_OK)
        return result;
    if (self->mDriverCount == 0)
        return AURAL_RESULT_OUTPUT_INIT;
    self->initCom();
    IDirectSound* device = nullptr;
    result = self->createDevice(id, &device);
    if (result != AURAL_RESULT_OK)
        return result;
    DSCAPS dscaps;
    memset(&dscaps, 0, sizeof(dscaps));
    dscaps.dwSize = sizeof(dscaps);
    if (FAILED(device->GetCaps(&dscaps))) {
        device->Release();
        return AURAL_RESULT_OUTPUT_INIT;
    }
    int minimum = (int)dscaps.dwMinSecondarySampleRate, maximum = (int)dscaps.dwMaxSecondarySampleRate;
    // A driver without free hardware mixing buffers is reported as having 32 voices, the same
    // substitute InitEx uses, so the query agrees with what a later init offers before the
    // system's limits.
    int voices2D = dscaps.dwFreeHwMixingStreamingBuffers ? (int)dscaps.dwFreeHwMixingStreamingBuffers : 32;
    int voices3D = Hardware3D(dscaps);
    int bits = (dscaps.dwFlags & DSCAPS_EMULDRIVER) ? 0x2 : 0;
    // Bit 0x1 marks hardware 3D. Without it voices are mixed in software, and the rate range
    // becomes 100 to 200000 in place of the driver's figures, as in InitEx.
    if (voices3D)
        bits |= 0x1;
    else
        minimum = 100, maximum = 200000;
    if (self->mVersion == 9)
        bits |= 0xFC;
    if (voices3D > 0 || sPropertySetForTest) {
        EaxProbe probe;
        // The probe exists only to learn the level. An EAX 3.0 device, for instance, adds 0x200,
        // and ReleaseEax then leaves its room silent before the device goes.
        int      level = ProbeEaxLevels(device, voices3D == 0, &probe);
        bits |= level == kEax4 ? 0x400 : level == kEax3 ? 0x200 : level == kEax2 ? 0x100 : 0;
        ReleaseEax(&probe, level);
    }
    DWORD config = 0;
    int   mode = speakerMode ? *speakerMode : AURAL_SPEAKERMODE_STEREO;
    if (SUCCEEDED(device->GetSpeakerConfig(&config)))
        mode = SpeakerModeOf(config, mode);
    device->Release();
    if (caps)
        *caps = bits;
    if (minRate)
        *minRate = minimum;
    if (maxRate)
        *maxRate = maximum;
    if (speakerMode)
        *speakerMode = mode;
    if (num2D)
        *num2D = voices2D;
    if (num3D)
        *num3D = voices3D;
    if (total)
        *total = voices2D + voices3D;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Close(OutputState* state);

// Opens the chosen device, fetches its listener, detects EAX and builds the voice pools. Every
// failure after the first step goes through Close, which copes with a half-built output because it
// tests each pointer. The pools come last, as their channels copy the EAX level found before.
AURAL_RESULT InitEx(OutputState* state, int driver, unsigned int flags, int* rate, int, int*, int* speakerMode,
                    unsigned int blockLength, int blockCount, void*, void*, void* window) {
    OutputDSound* self = OutputDSound::of(state);
    self->mInitFlags = flags;
    if (speakerMode)
        self->mSpeakerMode = *speakerMode;
    AURAL_RESULT result = self->enumerate();
    if (result == AURAL_RESULT_OK && self->mDriverCount == 0)
        result = AURAL_RESULT_OUTPUT_INIT;
    if (result == AURAL_RESULT_OK) {
        self->initCom();
        result = self->createDevice(driver, &self->mDevice);
    }
    if (result == AURAL_RESULT_OK) {
        HWND owner = (HWND)window;
        // Remembered because buffers owned by the desktop window need DSBCAPS_GLOBALFOCUS in
        // createSample; otherwise they fall silent while another window has the focus.
        self->mDesktopWindow = owner == nullptr;
        if (!owner)
            owner = GetDesktopWindow();
        // The priority level is required by DirectSound for SetFormat on the primary buffer
        // further down, so this must come first.
        if (FAILED(self->mDevice->SetCooperativeLevel(owner, DSSCL_PRIORITY)))
            result = AURAL_RESULT_OUTPUT_ALLOCATED;
    }
    DSCAPS caps;
    memset(&caps, 0, sizeof(caps));
    caps.dwSize = sizeof(caps);
    if (result == AURAL_RESULT_OK && FAILED(self->mDevice->GetCaps(&caps)))
        result = AURAL_RESULT_OUTPUT_INIT;
    if (result != AURAL_RESULT_OK) {
        Close(state);
        return result;
    }
    SystemI* system = self->mSystem;
    self->mMinRate = (float)caps.dwMinSecondarySampleRate;
    self->mMaxRate = (float)caps.dwMaxSecondarySampleRate;
    int voices2D = (int)caps.dwFreeHwMixingStreamingBuffers;
    // The flag is taken before the substitute count goes in. From here voices2D = 32 no longer
    // tells whether the voices are hardware ones.
    self->mNoHardware2D = voices2D == 0;
    if (voices2D == 0)
        voices2D = 32;
    int voices3D = Hardware3D(caps);
    self->mNoHardware3D = voices3D == 0;
    // A driver without hardware 3D gets 32 software voices and the software frequency range. Note
    // that this sets the range for the 2D voices as well, since both pools share mMinRate and
    // mMaxRate.
    if (voices3D == 0) {
        voices3D = 32;
        self->mMinRate = 100.0f;
        self->mMaxRate = 200000.0f;
    }
    if (system) {
        // Fewer voices than the system's minimum means none at all, more than its maximum are cut.
        // With a minimum of 16 and a maximum of 64, a driver with 8 gives 0, one with 32 gives 32
        // and one with 128 gives 64.
        if (voices2D < system->mMinHardware2D)
            voices2D = 0;
        if (voices2D > system->mMaxHardware2D)
            voices2D = system->mMaxHardware2D;
        if (voices3D < system->mMinHardware3D)
            voices3D = 0;
        if (voices3D > system->mMaxHardware3D)
            voices3D = system->mMaxHardware3D;
    }
    // Fixed here because Start sizes the ring with it and GetPosition chooses its cursor by it. A
    // missing rate counts as 48000.
    self->mExtraBlocks = DSoundExtraBlocks(blockLength, blockCount, rate ? *rate : 48000);

    DSBUFFERDESC description;
    memset(&description, 0, sizeof(description));
    // DirectSound before version 8 knows only the shorter descriptor without the 3D algorithm GUID
    // and checks dwSize, so the size has to follow the loaded version.
    description.dwSize = self->mVersion >= 8 ? sizeof(DSBUFFERDESC) : sizeof(DSBUFFERDESC1);
    description.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    IDirectSoundBuffer* primary = nullptr;
    if (FAILED(self->mDevice->CreateSoundBuffer(&description, &primary, nullptr)) || !primary) {
        Close(state);
        return AURAL_RESULT_OUTPUT_CREATE_BUFFER;
    }
    WAVEFORMATEX format;
    memset(&format, 0, sizeof(format));
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    if (FAILED(primary->SetFormat(&format))) {
        primary->Release();
        Close(state);
        return AURAL_RESULT_OUTPUT_FORMAT;
    }
    int max3D = system ? system->mMaxHardware3D : 1000;
    self->mHardware3D = 0;
    // Without a listener mHardware3D stays 0, and then neither the EAX probe nor the 3D pool is
    // made. The output goes on with 2D voices alone.
    if (SUCCEEDED(primary->QueryInterface(kIidListener, (void**)&self->mListener)) && self->mListener)
        self->mHardware3D = voices3D < max3D ? voices3D : max3D;
    // The listener interface holds its own reference, so the primary buffer can be let go here.
    primary->Release();
    self->mEaxLevel = 0;
    memset(self->mSlotLoaded, 0, sizeof(self->mSlotLoaded));
    // The level must be known before createPool(…, true) runs, because each 3D channel receives it
    // there. Software 3D voices are not probed, except with the test property set.
    if (self->mHardware3D > 0 && (!self->mNoHardware3D || sPropertySetForTest))
        self->mEaxLevel = ProbeEaxLevels(self->mDevice, self->mNoHardware3D, &self->mProbe);
    result = voices2D > 0 ? self->createPool(voices2D, false) : AURAL_RESULT_OK;
    if (result == AURAL_RESULT_OK && self->mHardware3D > 0)
        result = self->createPool(self->mHardware3D, true);
    if (result != AURAL_RESULT_OK) {
        Close(state);
        return result;
    }
    self->mNum2DChannels  = self->mNumChannels2D;
    self->mNum3DChannels  = self->mNumChannels3D;
    self->mTotalChannels  = self->mNumChannels2D + self->mNumChannels3D;
    // No setting is expected to equal -1, so the first Update sees a change and writes the whole
    // listener.
    self->mCachedDoppler  = self->mCachedDistance = self->mCachedRolloff = -1.0f;
    self->mCommitPending  = false;
    return AURAL_RESULT_OK;
}

AURAL_RESULT OutputDSound::createPool(int count, bool threeD) {
    void* memory = gGlobal->memPool->calloc(sizeof(ChannelPool), kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    // The pool is stored in the members before init is called, so that a failure in any later step
    // still lets Close find and release it.
    ChannelPool* pool = new (memory) ChannelPool();
    (threeD ? mPool3D : mPool2D) = pool;
    (threeD ? mChannelPool3D : mChannelPool) = pool;
    AURAL_RESULT result = pool->init(mSystem, this, count);
    if (result != AURAL_RESULT_OK)
        return result;
    ChannelDSound* channels = (ChannelDSound*)gGlobal->memPool->calloc(sizeof(ChannelDSound) * (unsigned int)count,
                                                                       kSrc, __LINE__);
    if (!channels)
        return AURAL_RESULT_MEMORY;
    // All channels are constructed before their array and count are published, since releasePools
    // runs a destructor for each of the count entries. 2D channels get level 0, which sends their
    // reverb calls to ChannelReal.
    for (int i = 0; i < count; ++i) {
        new (&channels[i]) ChannelDSound();
        channels[i].mEax = threeD ? mEaxLevel : 0;
    }
    (threeD ? mChannels3D : mChannels2D) = channels;
    (threeD ? mNumChannels3D : mNumChannels2D) = count;
    for (int i = 0; i < count; ++i) {
        result = pool->setChannel(i, &channels[i], nullptr);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return AURAL_RESULT_OK;
}

void OutputDSound::releasePools() {
    ChannelPool**   pools[2]    = {&mPool2D, &mPool3D};
    ChannelDSound** channels[2] = {&mChannels2D, &mChannels3D};
    int*            counts[2]   = {&mNumChannels2D, &mNumChannels3D};
    for (int k = 0; k < 2; ++k) {
        // The pool goes before its channels because it was given pointers to them by setChannel.
        // The channels came from one raw block, so each destructor is called by hand before the
        // block is freed.
        if (*pools[k])
            (*pools[k])->release();
        *pools[k] = nullptr;
        if (*channels[k]) {
            for (int i = 0; i < *counts[k]; ++i)
                (*channels[k])[i].~ChannelDSound();
            gGlobal->memPool->free(*channels[k], kSrc, __LINE__);
        }
        *channels[k] = nullptr;
        *counts[k]   = 0;
    }
    // These base pointers named the pools just released and would otherwise dangle.
    mChannelPool = mChannelPool3D = nullptr;
    mNum2DChannels = mNum3DChannels = mTotalChannels = 0;
}

// Undoes InitEx from the top down: recording, voices, EAX, listener, device, libraries, names and
// finally COM. The interfaces must be released while dsound.dll is still loaded, as their code
// lives there. Each pointer is tested and cleared, so it can run after a failed init or twice in a
// row.
AURAL_RESULT Close(OutputState* state) {
    OutputDSound* self = OutputDSound::of(state);
    self->mRecord.stop();
    self->releasePools();
    ReleaseEax(&self->mProbe, self->mEaxLevel);
    self->mEaxLevel = 0;
    if (self->mListener)
        self->mListener->Release();
    self->mListener = nullptr;
    if (self->mDevice)
        self->mDevice->Release();
    self->mDevice = nullptr;
    if (self->mLibrary)
        OsLibraryFree(self->mLibrary);
    if (self->mLibrary3D)
        OsLibraryFree(self->mLibrary3D);
    self->mLibrary = nullptr;
    self->mLibrary3D = nullptr;
    // Clearing this together with the entry points makes the next query load the library anew; a
    // stale true would leave calls going through null or unloaded addresses.
    self->mLoaded = false;
    self->mCreate = nullptr;
    self->mEnumerate = nullptr;
    self->mRecord.freeDrivers();
    self->mCaptureCreate = nullptr;
    self->mCaptureEnumerate = nullptr;
    for (int i = 0; i < self->mDriverCount; ++i)
        if (self->mDrivers[i].name)
            gGlobal->memPool->free(self->mDrivers[i].name, kSrc, __LINE__);
    self->mDriverCount = 0;
    self->mDriversListed = false;
    if (self->mComInitialised)
        CoUninitialize();
    self->mComInitialised = false;
    return AURAL_RESULT_OK;
}

// Channel masks by speaker mode for samples without one.
DWORD MaskForSpeakerMode(int mode) {
    // Each bit is one speaker position in the Windows channel mask. Quad is 0x33, front left and
    // right (0x3) plus back left and right (0x30); an unknown mode gives 0, which names no
    // positions.
    switch (mode) {
    case AURAL_SPEAKERMODE_MONO: return 0x4;
    case AURAL_SPEAKERMODE_STEREO: return 0x3;
    case AURAL_SPEAKERMODE_QUAD: return 0x33;
    case AURAL_SPEAKERMODE_SURROUND: return 0x37;
    case AURAL_SPEAKERMODE_5POINT1: return 0x3F;
    case AURAL_SPEAKERMODE_7POINT1: return 0x63F;
    default: return 0;
    }
}

// Makes the DirectSound buffer behind a sample. With no format given it only creates an empty
// object; a later call that passes this object in *sample fills it. Formats are checked first,
// then location and control flags are chosen, and the object's fields are set once the buffer
// exists.
AURAL_RESULT OutputDSound::createSample(unsigned int mode, const CodecWaveFormat* wave, SampleDSound** sample) {
    if (!sample || !mDevice)
        return AURAL_RESULT_INVALID_PARAM;
    if (!wave) {
        // An empty sample, its buffer made once the format is known.
        if (!*sample) {
            void* memory = gGlobal->memPool->calloc(sizeof(SampleDSound), kSrc, __LINE__);
            if (!memory)
                return AURAL_RESULT_MEMORY;
            *sample = new (memory) SampleDSound();
        }
        return AURAL_RESULT_OK;
    }
    int          bits = 0;
    AURAL_RESULT result = FormatGetBits(wave->format, &bits);
    if (result != AURAL_RESULT_OK)
        return result;
    // Formats without a fixed sample width cannot be put in a DirectSound buffer. Two of them
    // answer NEEDS_SOFTWARE, a result distinct from the plain refusal given to the rest.
    if (bits == 0 && wave->format != AURAL_FORMAT_NONE)
        return wave->format == AURAL_FORMAT_ADPCM_64_36 || wave->format == AURAL_FORMAT_COMPRESSED_10
                   ? AURAL_RESULT_NEEDS_SOFTWARE
                   : AURAL_RESULT_FORMAT;
    if (mVersion < 9 && (bits > 16 || wave->channels > 2))
        return AURAL_RESULT_FORMAT;
    // The formats every supported version accepts with the plain WAVE_FORMAT_PCM tag. 3D samples
    // must be one of these; other formats are treated as software voices and described by the
    // extensible header.
    bool plainPcm = wave->channels <= 2 && (wave->format == AURAL_FORMAT_PCM8 || wave->format == AURAL_FORMAT_PCM16);
    if ((mode & kMode3D) && !plainPcm)
        return AURAL_RESULT_FORMAT;
    SampleDSound* created = *sample;
    void*         memory = nullptr;
    if (!created) {
        memory = gGlobal->memPool->calloc(sizeof(SampleDSound), kSrc, __LINE__);
        if (!memory)
            return AURAL_RESULT_MEMORY;
        created = new (memory) SampleDSound();
    }
    // Computed in 64 bits so that a product above 4 GB is seen and not wrapped. One second of
    // 16-bit stereo at 44100 is 44100 * 2 * 2 = 176400 bytes. The cast into dwBufferBytes may cut
    // a larger value, but the size test before CreateSoundBuffer rejects it first.
    uint64_t size64 = (uint64_t)wave->lengthPcm * (uint64_t)(bits / 8) * (uint64_t)wave->channels;
    DSBUFFERDESC description;
    memset(&description, 0, sizeof(description));
    description.dwSize = mVersion >= 8 ? sizeof(DSBUFFERDESC) : sizeof(DSBUFFERDESC1);
    description.dwBufferBytes = (DWORD)size64;
    // DirectSound refuses SetVolume and SetFrequency on buffers made without these control flags,
    // and duplicates inherit them, so every later voice depends on this line.
    description.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY;
    if (mDesktopWindow)
        description.dwFlags |= DSBCAPS_GLOBALFOCUS;
    // With LOCDEFER the choice between hardware and software is made at Play, which is why
    // ChannelDSound::play passes a location for such sounds. A fixed buffer gets its place here
    // and must be played without one.
    if (!(mode & kModeFixedBuffer))
        description.dwFlags |= DSBCAPS_LOCDEFER;
    if (mode & kMode3D) {
        description.dwFlags |= DSBCAPS_CTRL3D;
        if (mode & kModeFixedBuffer)
            description.dwFlags |= mNoHardware3D ? DSBCAPS_LOCSOFTWARE : DSBCAPS_LOCHARDWARE;
        // DirectSound takes an algorithm only for software 3D buffers. If several flags are set
        // the first tested wins: 0x600 gives kAlgNoVirtualization.
        if (mNoHardware3D)
            description.guid3DAlgorithm = (mInitFlags & 0x200)   ? kAlgNoVirtualization
                                          : (mInitFlags & 0x400) ? kAlgHrtfLight
                                          : (mInitFlags & 0x800) ? kAlgHrtfFull
                                                                 : GUID();
        created->mSoftwareVoice = mNoHardware3D;
    } else {
        // Pan and 3D control exclude each other in DirectSound, so only the 2D branch asks for
        // pan, and ChannelDSound::setPan turns 3D voices away.
        description.dwFlags |= DSBCAPS_CTRLPAN;
        if (mode & kModeFixedBuffer)
            description.dwFlags |= mNoHardware2D ? DSBCAPS_LOCSOFTWARE : DSBCAPS_LOCHARDWARE;
        created->mSoftwareVoice = mNoHardware2D || !plainPcm;
    }
    WAVEFORMATEXTENSIBLE format;
    memset(&format, 0, sizeof(format));
    format.Format.nChannels = (WORD)wave->channels;
    // The buffer is always declared at 44100 whatever wave->frequency says. The real speed comes
    // from SetFrequency, called by Start for the mix and by ChannelDSound::setFrequency for
    // voices.
    format.Format.nSamplesPerSec = 44100;
    format.Format.wBitsPerSample = (WORD)bits;
    format.Format.nBlockAlign = (WORD)(bits / 8 * wave->channels);
    format.Format.nAvgBytesPerSec = 44100u * format.Format.nBlockAlign;
    if (mVersion < 9 || (mode & kMode3D) || plainPcm) {
        format.Format.wFormatTag = WAVE_FORMAT_PCM;
    } else {
        format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        format.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
        format.Samples.wValidBitsPerSample = (WORD)bits;
        // Only the low 20 bits of the sample's own mask are used. If they are empty the mask
        // follows the output's speaker mode, so a 5.1 output gives 0x3F.
        DWORD mask = wave->channelMask & 0xFFFFF;
        format.dwChannelMask = mask ? mask : MaskForSpeakerMode(mSpeakerMode);
        format.SubFormat = wave->format == AURAL_FORMAT_PCMFLOAT ? kSubtypeFloat : kSubtypePcm;
    }
    description.lpwfxFormat = &format.Format;
    IDirectSoundBuffer* buffer = nullptr;
    // The size test stands first so that DirectSound is not called with a truncated length.
    if (size64 > 0xFFFFFFFFu || FAILED(mDevice->CreateSoundBuffer(&description, &buffer, nullptr)) || !buffer) {
        // memory is set only when this call made the object. A sample handed in by the caller
        // stays the caller's and is left alive.
        if (memory) {
            created->~SampleDSound();
            gGlobal->memPool->free(memory, kSrc, __LINE__);
        }
        return AURAL_RESULT_OUTPUT_CREATE_BUFFER;
    }
    created->mBuffer = buffer;
    created->mBytes = (unsigned int)size64;
    mBytesHeld += created->mBytes;
    if (mBytesHeld > mBytesHeldMax)
        mBytesHeldMax = mBytesHeld;
    // Only a fixed sample keeps a 3D interface of its own, because its buffer is itself the voice.
    // For other samples ChannelDSound::alloc queries the interface on each duplicate.
    if ((mode & kMode3D) && (mode & kModeFixedBuffer) &&
        FAILED(buffer->QueryInterface(kIid3dBuffer, (void**)&created->mBuffer3D)))
        return AURAL_RESULT_OUTPUT_CREATE_BUFFER;
    void* p1 = nullptr;
    DWORD l1 = 0;
    // Locking from 0 over the full length gives one unbroken span, so the second pointer and
    // length can be left out.
    if (created->mBytes && SUCCEEDED(buffer->Lock(0, created->mBytes, &p1, &l1, nullptr, nullptr, 0))) {
        memset(p1, 0, l1);
        buffer->Unlock(p1, l1, nullptr, 0);
    }
    buffer->SetCurrentPosition(0);
    created->mLength = wave->lengthPcm;
    created->mFormat = wave->format;
    created->mChannels = wave->channels;
    // The owner is kept so that release can take mBytes off the right output's mBytesHeld.
    created->mOwner = this;
    *sample = created;
    return AURAL_RESULT_OK;
}

AURAL_RESULT CreateSample(OutputState* state, unsigned int mode, void* wave, void** sample) {
    return OutputDSound::of(state)->createSample(mode, (const CodecWaveFormat*)wave, (SampleDSound**)sample);
}

// Creates the looping ring that the software mix is written to, and starts OutputPolled before
// playback. It needs InitEx to have run, for both the device and mExtraBlocks.
AURAL_RESULT Start(OutputState* state) {
    OutputDSound* self = OutputDSound::of(state);
    SystemI*      system = self->mSystem;
    if (!system)
        return AURAL_RESULT_UNINITIALIZED;
    int rate = 0, format = 0, channels = 0;
    system->getSoftwareFormat(&rate, &format, &channels, nullptr, nullptr, nullptr);
    unsigned int length = 0;
    int          blocks = 0;
    system->getDSPBufferSize(&length, &blocks);
    CodecWaveFormat wave;
    memset(&wave, 0, sizeof(wave));
    wave.format = format;
    wave.channels = channels;
    wave.frequency = rate;
    // The ring holds the configured blocks plus the extra ones. With 1024 samples, 4 blocks and 20
    // extra it is 24576 samples, 512 ms at 48000.
    wave.lengthPcm = length * (unsigned int)(blocks + self->mExtraBlocks);
    SampleDSound* sample = nullptr;
    AURAL_RESULT  result = self->createSample(AURAL_MODE_2D, &wave, &sample);
    if (result != AURAL_RESULT_OK)
        return result;
    // createSample does not set the system, and SampleDSound::release refuses to work without one,
    // so Stop could not free the ring if this were dropped.
    sample->mSystem = system;
    self->mMixSample = sample;
    result = self->start();
    if (result != AURAL_RESULT_OK)
        return result;
    IDirectSoundBuffer* buffer = sample->mBuffer;
    // Brings the buffer from its declared 44100 to the mixer's rate, at full volume and centred,
    // before it starts looping.
    if (FAILED(buffer->SetVolume(0)) || FAILED(buffer->SetFrequency((DWORD)rate)) || FAILED(buffer->SetPan(0)) ||
        FAILED(buffer->Play(0, 0, DSBPLAY_LOOPING)))
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Stop(OutputState* state) {
    OutputDSound* self = OutputDSound::of(state);
    if (!self->mMixSample)
        return AURAL_RESULT_UNINITIALIZED;
    if (self->mMixSample->mBuffer)
        self->mMixSample->mBuffer->Stop();
    // The polled side is stopped while mMixSample still exists, because GetPosition, Lock and
    // Unlock reach the ring through it. Only afterwards is the sample released and the pointer
    // cleared.
    self->stop();
    self->mMixSample->release(true);
    self->mMixSample = nullptr;
    return AURAL_RESULT_OK;
}

AURAL_RESULT GetHandle(OutputState* state, void** handle) {
    if (!handle)
        return AURAL_RESULT_INVALID_PARAM;
    *handle = OutputDSound::of(state)->mDevice;
    return AURAL_RESULT_OK;
}

AURAL_RESULT GetPosition(OutputState* state, unsigned int* position) {
    OutputDSound* self = OutputDSound::of(state);
    if (!position || !self->mMixSample || !self->mMixSample->mBuffer)
        return AURAL_RESULT_INVALID_PARAM;
    DWORD play = 0, write = 0;
    if (FAILED(self->mMixSample->mBuffer->GetCurrentPosition(&play, &write)))
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    int format = 0, channels = 0;
    self->mSystem->getSoftwareFormat(nullptr, &format, &channels, nullptr, nullptr, nullptr);
    // A ring lengthened by extra blocks is followed by its write cursor, which runs ahead of the
    // play cursor by the part DirectSound has already committed. At its configured length the play
    // cursor is used. The byte offset becomes samples in the mixer's format.
    return BytesToSamples(self->mExtraBlocks ? write : play, position, channels, format);
}

// Hands out part of the mix ring. Positions are in bytes, and a range that runs past the end comes
// back as two spans, so Unlock must be given both pointers and both lengths.
AURAL_RESULT Lock(OutputState* state, unsigned int offset, unsigned int length, void** p1, void** p2,
                  unsigned int* l1, unsigned int* l2) {
    OutputDSound* self = OutputDSound::of(state);
    if (!self->mMixSample)
        return AURAL_RESULT_INVALID_PARAM;
    return self->mMixSample->lockInternal(offset, length, p1, p2, l1, l2);
}

AURAL_RESULT Unlock(OutputState* state, void* p1, void* p2, unsigned int l1, unsigned int l2) {
    OutputDSound* self = OutputDSound::of(state);
    if (!self->mMixSample)
        return AURAL_RESULT_INVALID_PARAM;
    return self->mMixSample->unlockInternal(p1, p2, l1, l2);
}

int GetSampleMaxChannels(OutputState*, unsigned int mode, int) {
    // DirectSound places only mono sources in space, hence one channel in 3D mode.
    return (mode & kMode3D) ? 1 : 8;
}

AURAL_RESULT GetMemoryUsed(OutputState*) {
    return AURAL_RESULT_OK;
}

}  // namespace

// Hardware voices.

namespace {

constexpr unsigned int kCustomRolloff = 0x200000 | 0x4000000;
constexpr unsigned int kHeadRelative = 0x40000;

float Millibels(float level) {
    // Turns a linear gain into hundredths of a decibel: 1 gives 0, 0.5 about -602 and 0.25 about
    // -1204. The floor of 0.00001 keeps log10f away from zero and negative input and gives about
    // -10000, DirectSound's minimum.
    return 2000.0f * log10f(level > 0.00001f ? level : 0.00001f);
}

OutputDSound* Owner(const ChannelDSound* channel) {
    return (OutputDSound*)channel->mOutput;
}

}  // namespace

// The wide range set here is the one software voices keep; alloc replaces it with the driver's
// limits for hardware voices.
AURAL_RESULT ChannelDSound::init(int index, SystemI* system, Output* output, DSPI* groupHead) {
    AURAL_RESULT result = ChannelReal::init(index, system, output, groupHead);
    mVoice = nullptr;
    mVoice3D = nullptr;
    mMinFrequency = 100.0f;
    mMaxFrequency = 200000.0f;
    return result;
}

SampleDSound* ChannelDSound::sample() const {
    // The cast is valid only for sounds made by this output, which the hardware mode bit marks. A
    // software sound gives null here, and alloc then refuses it.
    return mSound && (mSound->mMode & AURAL_MODE_HARDWARE) ? (SampleDSound*)mSound : nullptr;
}

bool ChannelDSound::customRolloff() const {
    // Either the channel's own mode or a system-wide callback moves distance attenuation from
    // DirectSound to the library. Several methods below depend on this answer and must agree on
    // it.
    return (mMode & kCustomRolloff) || (mSystem && mSystem->mRolloffCallback);
}

unsigned long ChannelDSound::apply() const {
    // A voice that is not yet running is written at once, so that its first sound already has the
    // right place. A running voice is deferred, to change together with the others and the
    // listener at the next Update. Whoever writes with a deferred result must also set
    // mCommitPending.
    return (mFlags & (CHANNELREAL_ALLOCATED | CHANNELREAL_PAUSED)) ? DS3D_IMMEDIATE : DS3D_DEFERRED;
}

AURAL_RESULT ChannelDSound::frameBytes(unsigned int* bytes) const {
    *bytes = 0;
    // The size of one sample across all channels, 4 bytes for 16-bit stereo. Position code divides
    // by it, so callers reject zero first.
    return mSound ? SamplesToBytes(1, bytes, mSound->mChannels, mSound->mFormat) : AURAL_RESULT_INVALID_PARAM;
}

// Obtains a DirectSound buffer for the channel's sound and, for 3D, writes the parent's full 3D
// state into it before playback. stop gives these interfaces back. ChannelReal::alloc runs last,
// so it is reached only when the voice is complete.
AURAL_RESULT ChannelDSound::alloc() {
    SampleDSound* s = sample();
    if (!s || !s->mBuffer)
        return AURAL_RESULT_INVALID_PARAM;
    OutputDSound* out = Owner(this);
    if (!out || !out->mDevice)
        return AURAL_RESULT_UNINITIALIZED;
    bool fixed = (s->mMode & kModeFixedBuffer) != 0;
    // A fixed sound lends its only buffer, so just one channel can play it independently.
    // Otherwise the duplicate shares the sample memory but has its own position, volume and
    // reference, which stop has to release.
    if (fixed) {
        mVoice = s->mBuffer;
    } else if (FAILED(out->mDevice->DuplicateSoundBuffer(s->mBuffer, &mVoice)) || !mVoice) {
        mVoice = nullptr;
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    }
    mSoftwareVoice = s->mSoftwareVoice;
    // A hardware voice is held to the rates the driver reported; setFrequency clamps to these two
    // values.
    if (!mSoftwareVoice) {
        mMinFrequency = out->mMinRate;
        mMaxFrequency = out->mMaxRate;
    }
    if (out->mNumChannels3D > 0 && (s->mMode & kMode3D)) {
        if (fixed)
            mVoice3D = s->mBuffer3D;
        else if (FAILED(mVoice->QueryInterface(kIid3dBuffer, (void**)&mVoice3D)))
            mVoice3D = nullptr;
        if (!mVoice3D)
            return AURAL_RESULT_OUTPUT_DRIVER_CALL;
        if (mParent) {
            // DirectSound's coordinates are left-handed. For a right-handed system every z is
            // negated, so a source at z = 5 is sent as -5; position, velocity and cone direction
            // must all be flipped alike.
            bool rh = mSystem && (mSystem->mInitFlags & SYSTEM_INIT_3D_RIGHTHANDED);
            float outside = mParent->mConeOutsideVolume;
            // Outside volume becomes hundredths of a decibel: 0.5 gives -602, and the two ends are
            // set to exactly -10000 and 0 to avoid rounding.
            LONG  coneVolume = outside < 0.00001f ? -10000 : outside > 0.9999f ? 0 : (LONG)Millibels(outside);
            DS3DBUFFER all;
            memset(&all, 0, sizeof(all));
            all.dwSize = sizeof(all);
            all.vPosition = {mParent->mPosition3D.x, mParent->mPosition3D.y,
                             rh ? -mParent->mPosition3D.z : mParent->mPosition3D.z};
            all.vVelocity = {mParent->mVelocity3D.x, mParent->mVelocity3D.y,
                             rh ? -mParent->mVelocity3D.z : mParent->mVelocity3D.z};
            all.dwInsideConeAngle = (DWORD)mParent->mConeInsideAngle;
            all.dwOutsideConeAngle = (DWORD)mParent->mConeOutsideAngle;
            all.vConeOrientation = {mParent->mConeOrientation.x, mParent->mConeOrientation.y,
                                    rh ? -mParent->mConeOrientation.z : mParent->mConeOrientation.z};
            all.lConeOutsideVolume = coneVolume;
            all.flMinDistance = mParent->mMinDistance;
            all.flMaxDistance = mParent->mMaxDistance;
            all.dwMode = (mMode & kHeadRelative) ? DS3DMODE_HEADRELATIVE : DS3DMODE_NORMAL;
            mVoice3D->SetAllParameters(&all, DS3D_IMMEDIATE);
        }
    }
    return ChannelReal::alloc();
}

AURAL_RESULT ChannelDSound::play() {
    // Location flags are valid only for buffers made with DSBCAPS_LOCDEFER, which createSample
    // sets when the sound is not fixed. They must match how the sound was classed in
    // mSoftwareVoice.
    DWORD flags = 0;
    if (mSound && !(mSound->mMode & kModeFixedBuffer))
        flags = mSoftwareVoice ? DSBPLAY_LOCSOFTWARE : DSBPLAY_LOCHARDWARE;
    // A loop mode with a loop count of 0 plays the sound once. Any other count loops in the
    // buffer, which does no counting itself.
    if ((mMode & (AURAL_MODE_LOOP_NORMAL | AURAL_MODE_LOOP_BIDI)) && mLoopCount != 0)
        flags |= DSBPLAY_LOOPING;
    HRESULT hr = mVoice->Play(0, 0, flags);
    if (hr == DSERR_OUTOFMEMORY)
        return AURAL_RESULT_MEMORY;
    return FAILED(hr) ? AURAL_RESULT_OUTPUT_DRIVER_CALL : AURAL_RESULT_OK;
}

AURAL_RESULT ChannelDSound::start() {
    if (!mVoice || !mSound)
        return AURAL_RESULT_INVALID_PARAM;
    if (!Owner(this))
        return AURAL_RESULT_UNINITIALIZED;
    // A paused channel reports success without sounding. The later setPaused(false) makes the Play
    // call.
    if (mFlags & CHANNELREAL_PAUSED)
        return AURAL_RESULT_OK;
    return play();
}

// Stops and rewinds the buffer, then drops the interfaces. Rewinding matters for a fixed sound,
// whose buffer lives on and would otherwise begin its next play in the middle.
AURAL_RESULT ChannelDSound::stop(bool first, bool reset) {
    if (mVoice) {
        mVoice->Stop();
        mVoice->SetCurrentPosition(0);
    }
    // The cached property set belongs to this buffer and must not survive it, or the next voice
    // would write its EAX values to the old one.
    if (mProperties)
        mProperties->Release();
    mProperties = nullptr;
    // For a fixed sound mVoice and mVoice3D are the sample's own interfaces, taken without a
    // reference, so releasing them here would pull them from under the sample. mSound has to be
    // read before ChannelReal::stop is called.
    bool fixed = mSound && (mSound->mMode & kModeFixedBuffer);
    if (!fixed) {
        if (mVoice3D)
            mVoice3D->Release();
        if (mVoice)
            mVoice->Release();
    }
    mVoice3D = nullptr;
    mVoice = nullptr;
    return ChannelReal::stop(first, reset);
}

AURAL_RESULT ChannelDSound::setPaused(bool paused) {
    if (!mVoice || !mSound)
        return AURAL_RESULT_INVALID_PARAM;
    if (!Owner(this))
        return AURAL_RESULT_UNINITIALIZED;
    if (paused) {
        mVoice->Stop();
    } else if (mFlags & CHANNELREAL_PAUSED) {
        AURAL_RESULT result = play();
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return ChannelReal::setPaused(paused);
}

// Turns the gain from hardwareGain into a DirectSound level. A channel without a voice accepts the
// call and does nothing. Without EAX and with custom rolloff, hardwareGain is told so through its
// two flags.
AURAL_RESULT ChannelDSound::setVolume(float volume) {
    if (!mVoice)
        return AURAL_RESULT_OK;
    float v = hardwareGain(volume, !mEax, customRolloff());
    LONG level;
    if (v == 1.0f)
        level = 0;
    else if (v > 0.0f)
        level = (LONG)Millibels(v);
    else
        level = mSound && mSound->mFormat == AURAL_FORMAT_PCMFLOAT ? -8000 : DSBVOLUME_MIN;
    // DirectSound refuses levels above full: louder than 1 plays at full.
    if (level > DSBVOLUME_MAX)
        level = DSBVOLUME_MAX;
    if (level < DSBVOLUME_MIN)
        level = DSBVOLUME_MIN;
    return FAILED(mVoice->SetVolume(level)) ? AURAL_RESULT_OUTPUT_DRIVER_CALL : AURAL_RESULT_OK;
}

AURAL_RESULT ChannelDSound::setFrequency(float frequency) {
    if (!mVoice)
        return AURAL_RESULT_OK;
    // The group's pitch multiplies the channel's frequency before the clamp. For example 44100 *
    // 1.5 = 66150, which a driver limited to 48000 plays at 48000.
    ChannelGroupI* group = mParent ? mParent->mChannelGroup : nullptr;
    float f = frequency * (group ? group->mEffectivePitch : 1.0f);
    f = f < mMinFrequency ? mMinFrequency : f > mMaxFrequency ? mMaxFrequency : f;
    return FAILED(mVoice->SetFrequency((DWORD)f)) ? AURAL_RESULT_OUTPUT_DRIVER_CALL : AURAL_RESULT_OK;
}

AURAL_RESULT ChannelDSound::setPan(float pan, float) {
    // 3D voices get their direction from their position, and their buffers were made without pan
    // control.
    if (mVoice3D || (mMode & kMode3D))
        return AURAL_RESULT_FORMAT;
    if (!mVoice)
        return AURAL_RESULT_OK;
    LONG level = DSoundPanMillibels(pan);
    return FAILED(mVoice->SetPan(level)) ? AURAL_RESULT_OUTPUT_DRIVER_CALL : AURAL_RESULT_OK;
}

// Converts the position to bytes, requires it to lie inside the sound and moves the play cursor.
// The result is a multiple of the frame size in every unit, since a cursor inside a frame would
// swap or garble channels.
AURAL_RESULT ChannelDSound::setPosition(unsigned int position, AURAL_TIMEUNIT unit) {
    if (unit != AURAL_TIMEUNIT_MS && unit != AURAL_TIMEUNIT_PCM && unit != AURAL_TIMEUNIT_PCMBYTES)
        return AURAL_RESULT_FORMAT;
    if (!mVoice || !mSound)
        return AURAL_RESULT_INVALID_PARAM;
    unsigned int frame = 0;
    AURAL_RESULT result = frameBytes(&frame);
    if (result != AURAL_RESULT_OK || frame == 0)
        return result != AURAL_RESULT_OK ? result : AURAL_RESULT_FORMAT;
    // 64 bits keep the products from wrapping before the range test. With a 4-byte frame at 44100,
    // 1000 ms is 44100 * 4 = 176400 bytes, and a byte position of 1003 is cut to 1000.
    uint64_t bytes = position;
    if (unit == AURAL_TIMEUNIT_MS)
        bytes = (uint64_t)((double)position * mSound->mDefaultFrequency * 0.001) * frame;
    else if (unit == AURAL_TIMEUNIT_PCM)
        bytes = (uint64_t)position * frame;
    else
        bytes -= bytes % frame;
    // The sound's length itself is already out of range; the last valid position is the start of
    // its last frame.
    if (bytes >= (uint64_t)mSound->mLength * frame)
        return AURAL_RESULT_INVALID_PARAM;
    mPosition = (unsigned int)(bytes / frame);
    return FAILED(mVoice->SetCurrentPosition((DWORD)bytes)) ? AURAL_RESULT_OUTPUT_DRIVER_CALL : AURAL_RESULT_OK;
}

AURAL_RESULT ChannelDSound::getPosition(unsigned int* position, AURAL_TIMEUNIT unit) {
    if (!position)
        return AURAL_RESULT_INVALID_PARAM;
    if (unit != AURAL_TIMEUNIT_MS && unit != AURAL_TIMEUNIT_PCM && unit != AURAL_TIMEUNIT_PCMBYTES)
        return AURAL_RESULT_FORMAT;
    if (!mVoice || !mSound)
        return AURAL_RESULT_INVALID_PARAM;
    DWORD play = 0;
    if (FAILED(mVoice->GetCurrentPosition(&play, nullptr)))
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    unsigned int frame = 0;
    AURAL_RESULT result = frameBytes(&frame);
    if (result != AURAL_RESULT_OK || frame == 0)
        return result != AURAL_RESULT_OK ? result : AURAL_RESULT_FORMAT;
    // Dividing first drops any partial frame, and mPosition keeps the result in samples. A cursor
    // at 88200 bytes with a 4-byte frame is sample 22050, or 500 ms at 44100.
    unsigned int samples = play / frame;
    mPosition = samples;
    if (unit == AURAL_TIMEUNIT_PCMBYTES)
        *position = samples * frame;
    else if (unit == AURAL_TIMEUNIT_MS)
        *position = mSound->mDefaultFrequency > 0.0f
                        ? (unsigned int)((double)samples / mSound->mDefaultFrequency * 1000.0)
                        : 0;
    else
        *position = samples;
    return AURAL_RESULT_OK;
}

// Writes position, velocity and distances from the parent to the 3D voice, now or deferred as
// apply() decides. It does nothing on 2D voices. Update calls it again for voices whose placement
// depends on the listener.
AURAL_RESULT ChannelDSound::set3DAttributes() {
    if (!mVoice3D || !mParent || !mSystem)
        return AURAL_RESULT_OK;
    bool            rh = (mSystem->mInitFlags & SYSTEM_INIT_3D_RIGHTHANDED) != 0;
    const Listener& listener = mSystem->mListeners[0];
    AURAL_VECTOR    position = mParent->mPosition3D;
    AURAL_VECTOR    velocity = mParent->mVelocity3D;
    // With several listeners Update does not move DirectSound's listener. The voice is put
    // straight along z at the parent's mDistance, which keeps distance attenuation but gives up
    // direction and Doppler.
    if (mSystem->mNumListeners > 1) {
        position = {0.0f, 0.0f, mParent->mDistance};
        velocity = {0.0f, 0.0f, 0.0f};
    }
    DWORD   when = apply();
    HRESULT hr = S_OK;
    if (customRolloff()) {
        // The library attenuates by itself: the voice sits at unit distance
        // in the source's direction.
        AURAL_VECTOR d = {position.x - listener.position.x, position.y - listener.position.y,
                          position.z - listener.position.z};
        // For a listener at the origin and a source at (3, 0, 4), length is 5 and the voice goes
        // to (0.6, 0, 0.8) with a distance factor of 1. A source exactly at the listener has no
        // direction and keeps its position.
        float length = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
        float unit = mSystem->mDistanceFactor;
        if (length > 0.0f)
            position = {listener.position.x + d.x / length * unit, listener.position.y + d.y / length * unit,
                        listener.position.z + d.z / length * unit};
        // Equal minimum and maximum distances leave DirectSound no range to attenuate over. The
        // loss with distance is then applied through setVolume alone.
        hr = mVoice3D->SetMinDistance(1.0f, when);
        if (SUCCEEDED(hr))
            hr = mVoice3D->SetMaxDistance(1.0f, when);
        setVolume(mParent->mVolume);
    } else {
        hr = mVoice3D->SetMinDistance(mParent->mMinDistance, when);
        if (SUCCEEDED(hr))
            hr = mVoice3D->SetMaxDistance(mParent->mMaxDistance, when);
        // A cone below 360 degrees makes loudness depend on the direction the source faces, so the
        // volume is worked out again after a move.
        if (mParent->mConeInsideAngle < 360.0f || mParent->mConeOutsideAngle < 360.0f)
            setVolume(mParent->mVolume);
    }
    if (SUCCEEDED(hr))
        hr = mVoice3D->SetPosition(position.x, position.y, rh ? -position.z : position.z, when);
    if (SUCCEEDED(hr))
        hr = mVoice3D->SetVelocity(velocity.x, velocity.y, rh ? -velocity.z : velocity.z, when);
    if (when == DS3D_DEFERRED && Owner(this))
        Owner(this)->mCommitPending = true;
    return FAILED(hr) ? AURAL_RESULT_OUTPUT_DRIVER_CALL : AURAL_RESULT_OK;
}

AURAL_RESULT ChannelDSound::set3DMinMaxDistance() {
    // Under custom rolloff set3DAttributes holds both distances at 1, and writing the parent's
    // values here would attenuate twice.
    if (!mVoice3D || !mParent || customRolloff())
        return AURAL_RESULT_OK;
    DWORD   when = apply();
    HRESULT hr = mVoice3D->SetMinDistance(mParent->mMinDistance, when);
    if (SUCCEEDED(hr))
        hr = mVoice3D->SetMaxDistance(mParent->mMaxDistance, when);
    if (when == DS3D_DEFERRED && Owner(this))
        Owner(this)->mCommitPending = true;
    return FAILED(hr) ? AURAL_RESULT_OUTPUT_DRIVER_CALL : AURAL_RESULT_OK;
}

IKsPropertySet* ChannelDSound::propertySet() {
    // The set is fetched once per voice and kept until stop releases it. The pointer returned is
    // not an extra reference, so callers must not release it.
    if (mProperties || !mVoice3D)
        return mProperties;
    // A voice that has not played yet holds no hardware, and a driver's
    // property set comes with the hardware: a paused voice takes it first.
    OutputDSound* owner = Owner(this);
    if ((mFlags & CHANNELREAL_PAUSED) && owner && owner->mVersion >= 8 && mVoice) {
        IDirectSoundBuffer8* voice8 = nullptr;
        if (SUCCEEDED(mVoice->QueryInterface(kIidBuffer8, (void**)&voice8)) && voice8) {
            DWORD location = 0;
            if (mSound && !(mSound->mMode & kModeFixedBuffer))
                location = mSoftwareVoice ? DSBPLAY_LOCSOFTWARE : DSBPLAY_LOCHARDWARE;
            // The location has to be the one play() will ask for later, and 0 for a fixed buffer.
            // A failure is not reported here; the query below then decides whether there is a
            // property set.
            voice8->AcquireResources(location, 0, nullptr);
            voice8->Release();
        }
    }
    if (sPropertySetForTest) {
        mProperties = sPropertySetForTest;
        mProperties->AddRef();
    } else if (FAILED(mVoice3D->QueryInterface(kIidPropertySet, (void**)&mProperties))) {
        mProperties = nullptr;
    }
    return mProperties;
}

AURAL_RESULT ChannelDSound::eaxBuffer(void* record, bool write) {
    if (!Owner(this))
        return AURAL_RESULT_UNINITIALIZED;
    IKsPropertySet* set = propertySet();
    if (!set)
        return AURAL_RESULT_UNSUPPORTED;
    // EAX 4.0 keeps its own GUID but uses the 3.0 record, so only level 2.0 needs the shorter
    // size. The size must match the record the driver expects for the GUID.
    const GUID& guid = mEax == kEax4 ? kEax4Source : mEax == kEax3 ? kEax3Buffer : kEax2Buffer;
    ULONG size = mEax == kEax2 ? sizeof(Eax2Buffer) : sizeof(Eax3Buffer);
    ULONG got = 0;
    HRESULT hr = write ? set->Set(guid, kEaxAllParameters, nullptr, 0, record, size)
                       : set->Get(guid, kEaxAllParameters, nullptr, 0, record, size, &got);
    return FAILED(hr) ? AURAL_RESULT_INVALID_PARAM : AURAL_RESULT_OK;
}

// Reads the driver's record, replaces direct, room and flags, and writes the whole back, so that
// fields such as occlusion keep their values. Channels without EAX are handled by ChannelReal.
AURAL_RESULT ChannelDSound::setReverbProperties(const ReverbChannelProperties* properties) {
    if (!mEax)
        return ChannelReal::setReverbProperties(properties);
    if (!Owner(this))
        return AURAL_RESULT_UNINITIALIZED;
    if (!properties)
        return AURAL_RESULT_INVALID_PARAM;
    EaxBufferRecord record;
    memset(&record, 0, sizeof(record));
    AURAL_RESULT result = eaxBuffer(&record, false);
    if (result == AURAL_RESULT_UNSUPPORTED)
        return result;
    record.direct() = properties->direct;
    record.room() = properties->room;
    if (mEax == kEax4) {
        // Slots are assigned before the record is written, so an unsupported choice of instances
        // leaves the record untouched.
        result = eax4Slots(properties->flags);
        if (result != AURAL_RESULT_OK)
            return result;
        // Only the low three bits come from the caller. If the driver holds 0x19 and the caller
        // passes 0x0A, the result is 0x18 | 0x2 = 0x1A; the caller's 0x8 has already been used to
        // select instance 0.
        record.eax3.flags = (record.eax3.flags & ~kEax4SourceFlags) | (properties->flags & kEax4SourceFlags);
    } else if (mEax == kEax3) {
        record.eax3.flags = properties->flags;
    } else {
        record.eax2.flags = properties->flags;
    }
    return eaxBuffer(&record, true);
}

// The reverb instances a source feeds, by flag: 0x8, 0x10, 0x20 for
// instances 0, 1 and 2 (FX slots 0, 2 and 3); at most two; none feeds slot 0.
AURAL_RESULT ChannelDSound::eax4Slots(unsigned int flags) {
    GUID active[2];
    memset(active, 0, sizeof(active));
    int used = 0;
    for (int instance = 0; instance < 3; ++instance) {
        if (!(flags & (0x8u << instance)))
            continue;
        // A third instance is refused before anything is sent. Flags 0x18 choose instances 0 and
        // 1, so FX slots 0 and 2; 0x38 would need three and returns UNSUPPORTED.
        if (used == 2)
            return AURAL_RESULT_UNSUPPORTED;
        active[used++] = kEax4FxSlot[kEax4InstanceSlot[instance]];
    }
    if (used == 0)
        active[0] = kEax4FxSlot[0];
    IKsPropertySet* set = propertySet();
    if (!set)
        return AURAL_RESULT_UNSUPPORTED;
    HRESULT hr = set->Set(kEax4Source, kEax4ActiveSlots, nullptr, 0, active, sizeof(active));
    return FAILED(hr) ? AURAL_RESULT_REVERB_INSTANCE : AURAL_RESULT_OK;
}

AURAL_RESULT ChannelDSound::getReverbProperties(ReverbChannelProperties* properties) {
    if (!mEax)
        return ChannelReal::getReverbProperties(properties);
    if (!properties)
        return AURAL_RESULT_INVALID_PARAM;
    EaxBufferRecord record;
    memset(&record, 0, sizeof(record));
    AURAL_RESULT result = eaxBuffer(&record, false);
    if (result != AURAL_RESULT_OK)
        return result;
    properties->direct = record.direct();
    properties->room = record.room();
    properties->flags = mEax == kEax2 ? record.eax2.flags : record.eax3.flags;
    if (mEax == kEax4) {
        // The slot bits of the result must come from the active slots and not from the driver's
        // flags, so everything above the low three is removed first.
        properties->flags &= kEax4SourceFlags;
        GUID  active[2];
        ULONG got = 0;
        memset(active, 0, sizeof(active));
        // propertySet() cannot be null here, because eaxBuffer has just succeeded through the same
        // cached set.
        if (FAILED(propertySet()->Get(kEax4Source, kEax4ActiveSlots, nullptr, 0, active, sizeof(active), &got)))
            return AURAL_RESULT_INVALID_PARAM;
        unsigned int instances = 0;
        // The reverse of eax4Slots: slots 0 and 2 give 0x8 | 0x10 = 0x18. A source with none of
        // the three slots active is reported as feeding instance 0.
        for (const GUID& slot : active)
            for (int instance = 0; instance < 3; ++instance)
                if (IsEqualGUID(slot, kEax4FxSlot[kEax4InstanceSlot[instance]]))
                    instances |= 0x8u << instance;
        properties->flags |= instances ? instances : 0x8u;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelDSound::set3DOcclusion(float direct, float reverb) {
    // Without EAX there is no filter to set, so occlusion is carried by the volume alone.
    if (!mEax)
        return mParent ? setVolume(mParent->mVolume) : AURAL_RESULT_OK;
    ChannelGroupI* group = mParent ? mParent->mChannelGroup : nullptr;
    float factor = group ? group->mFactor1 : 1.0f;
    // Occlusion 0 means an open path. With a group factor of 1, direct = 0.5 gives d = -602; full
    // occlusion gives about -10000.
    int32_t d = (int32_t)Millibels((1.0f - direct) * factor);
    int32_t r = (int32_t)Millibels((1.0f - reverb) * factor);
    EaxBufferRecord record;
    memset(&record, 0, sizeof(record));
    AURAL_RESULT result = eaxBuffer(&record, false);
    if (result != AURAL_RESULT_OK)
        return result;
    // The overall direct level takes a quarter of the loss and the high frequencies all of it, so
    // an obstacle muffles more than it silences. For d = -602 the shift rounds downwards to -151.
    record.direct() = d >> 2;
    record.directHF() = d;
    record.room() = r;
    return eaxBuffer(&record, true);
}

AURAL_RESULT ChannelDSound::isPlaying(bool* playing, bool) {
    if (!playing)
        return AURAL_RESULT_INVALID_PARAM;
    // A voice that is allocated but not started, or paused, counts as playing although its buffer
    // is still. Asking DirectSound here would report it finished and let its channel be taken.
    if (mFlags & (CHANNELREAL_ALLOCATED | CHANNELREAL_PAUSED)) {
        *playing = true;
        return AURAL_RESULT_OK;
    }
    DWORD status = 0;
    if (!mVoice) {
        *playing = false;
    } else if (FAILED(mVoice->GetStatus(&status))) {
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    } else {
        *playing = (status & DSBSTATUS_PLAYING) != 0;
    }
    // Once the buffer has ended by itself, every flag outside these two is cleared.
    if (!*playing)
        mFlags &= CHANNELREAL_ALLOCATED | CHANNELREAL_PLAYING;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChannelDSound::setMode(unsigned int mode) {
    // The base call comes first because the head-relative bit is read from mMode, which holds the
    // mode as the base class accepted it.
    AURAL_RESULT result = ChannelReal::setMode(mode);
    if (result != AURAL_RESULT_OK || !mVoice3D)
        return result;
    DWORD when = apply();
    HRESULT hr = mVoice3D->SetMode((mMode & kHeadRelative) ? DS3DMODE_HEADRELATIVE : DS3DMODE_NORMAL, when);
    if (when == DS3D_DEFERRED && Owner(this))
        Owner(this)->mCommitPending = true;
    return FAILED(hr) ? AURAL_RESULT_OUTPUT_DRIVER_CALL : AURAL_RESULT_OK;
}

namespace {

// The listener: written deferred when a setting or listener 0 changed,
// then the hardware 3D voices that place themselves are refreshed, and what
// is pending is committed.
AURAL_RESULT Update(OutputState* state) {
    OutputDSound* self = OutputDSound::of(state);
    SystemI*      system = self->mSystem;
    // Without a 3D pool nothing depends on the listener, so the call succeeds with no work.
    if (!self->mListener || !self->mPool3D || !system)
        return AURAL_RESULT_OK;
    bool rh = (system->mInitFlags & SYSTEM_INIT_3D_RIGHTHANDED) != 0;
    const Listener& l = system->mListeners[0];
    float doppler = 0, distance = 0, rolloff = 0;
    system->get3DSettings(&doppler, &distance, &rolloff);
    // Compared with the values last written successfully, and joined with the movement flags of
    // listener 0, so a still scene costs no listener calls.
    bool changed = doppler != self->mCachedDoppler || distance != self->mCachedDistance ||
                   rolloff != self->mCachedRolloff || l.moved || l.rotated;
    if (changed) {
        IDirectSound3DListener* listener = self->mListener;
        float z = rh ? -1.0f : 1.0f;
        HRESULT hr = S_OK;
        // With several listeners DirectSound's single listener stays where it is, as
        // set3DAttributes places the voices relative to no particular one.
        if (system->mNumListeners == 1) {
            hr = listener->SetPosition(l.position.x, l.position.y, z * l.position.z, DS3D_DEFERRED);
            if (SUCCEEDED(hr))
                hr = listener->SetVelocity(l.velocity.x, l.velocity.y, z * l.velocity.z, DS3D_DEFERRED);
            if (SUCCEEDED(hr))
                hr = listener->SetOrientation(l.forward.x, l.forward.y, z * l.forward.z, l.up.x, l.up.y, z * l.up.z,
                                              DS3D_DEFERRED);
        }
        if (SUCCEEDED(hr))
            hr = listener->SetDopplerFactor(doppler, DS3D_DEFERRED);
        // DirectSound wants metres per unit, the reciprocal of the setting here: 100 becomes 0.01.
        // Zero or less falls back to 1 and avoids the division.
        if (SUCCEEDED(hr))
            hr = listener->SetDistanceFactor(distance > 0.0f ? 1.0f / distance : 1.0f, DS3D_DEFERRED);
        if (SUCCEEDED(hr))
            hr = listener->SetRolloffFactor(rolloff, DS3D_DEFERRED);
        if (FAILED(hr))
            return AURAL_RESULT_OUTPUT_DRIVER_CALL;
        // Stored only after every call has succeeded, so a setting that failed still differs next
        // time and is sent again.
        self->mCachedDoppler = doppler;
        self->mCachedDistance = distance;
        self->mCachedRolloff = rolloff;
        self->mCommitPending = true;
        for (int i = 0; i < self->mNumChannels3D; ++i) {
            ChannelDSound& channel = self->mChannels3D[i];
            // Other voices keep an absolute position that DirectSound relates to the listener
            // itself. These ones were placed from listener data, so they go stale when it moves.
            if (channel.mVoice3D && (system->mNumListeners > 1 || channel.customRolloff()))
                channel.set3DAttributes();
        }
    }
    // This also runs without a listener change, because channels that wrote deferred values raise
    // the flag on their own. After a failed commit it stays set and the next Update tries again.
    if (self->mCommitPending) {
        if (FAILED(self->mListener->CommitDeferredSettings()))
            return AURAL_RESULT_OUTPUT_DRIVER_CALL;
        self->mCommitPending = false;
    }
    return AURAL_RESULT_OK;
}

// EAX 4.0 slots 2 and 3 hold no effect until the first reverb for them: the
// reverb effect goes in, silent and locked. A slot that refuses it may hold
// it already.
AURAL_RESULT LoadReverbEffect(OutputDSound* self, int slot) {
    // Slot 0 is used as it is. For the others the flag makes the load happen once; InitEx clears
    // the flags for each new device.
    if (slot == 0 || self->mSlotLoaded[slot])
        return AURAL_RESULT_OK;
    Eax4FxSlot record = {kEaxReverbEffect, 0, 1, 1};
    IKsPropertySet* set = self->mProbe.set;
    if (FAILED(set->Set(kEax4FxSlot[slot], kEax4SlotAll, nullptr, 0, &record, sizeof(record)))) {
        GUID  held;
        ULONG got = 0;
        memset(&held, 0, sizeof(held));
        // A refusal is accepted if the slot already reports the reverb effect, and is an error if
        // it holds anything else or cannot be read.
        if (FAILED(set->Get(kEax4FxSlot[slot], kEax4SlotEffect, nullptr, 0, &held, sizeof(held), &got)) ||
            !IsEqualGUID(held, kEaxReverbEffect))
            return AURAL_RESULT_REVERB_INSTANCE;
    }
    self->mSlotLoaded[slot] = true;
    return AURAL_RESULT_OK;
}

// The reverb of the EAX level in use onto the listener's properties (EAX
// 4.0: onto the FX slot of the record's instance).
AURAL_RESULT SetReverbProperties(OutputState* state, const void* record) {
    OutputDSound* self = OutputDSound::of(state);
    // Without EAX the call succeeds and does nothing, so callers need not know whether the device
    // has hardware reverb.
    if (!self->mEaxLevel)
        return AURAL_RESULT_OK;
    const ReverbProperties* p = (const ReverbProperties*)record;
    if (!p)
        return AURAL_RESULT_INVALID_PARAM;
    // The probe's property set doubles as the path to the listener. A driver that offers the level
    // but not the combined record cannot take this write.
    if (!self->mProbe.set || !(self->mProbe.found & (1u << kEaxAllParameters)))
        return AURAL_RESULT_UNSUPPORTED;
    // A negative environment is sent as 0, since the unsigned field would turn it into a huge
    // number.
    uint32_t environment = p->environment < 0 ? 0 : (uint32_t)p->environment;
    HRESULT  hr;
    if (self->mEaxLevel == kEax3 || self->mEaxLevel == kEax4) {
        const GUID* target = &kEax3Listener;
        if (self->mEaxLevel == kEax4) {
            // Instance 1 goes to FX slot 2 and instance 2 to slot 3; anything else uses slot 0.
            int slot = p->instance == 1 ? 2 : p->instance == 2 ? 3 : 0;
            AURAL_RESULT loaded = LoadReverbEffect(self, slot);
            if (loaded != AURAL_RESULT_OK)
                return loaded;
            target = &kEax4FxSlot[slot];
        }
        Eax3Listener l;
        l.environment = environment;
        // The 26 values from environment size to room rolloff factor lie in
        // the same order and widths in both records.
        static_assert(offsetof(Eax3Listener, flags) - offsetof(Eax3Listener, environmentSize) ==
                          offsetof(ReverbProperties, diffusion) - offsetof(ReverbProperties, environmentSize),
                      "the reverb record's EAX 3.0 part");
        memcpy(&l.environmentSize, (const uint8_t*)p + offsetof(ReverbProperties, environmentSize),
               offsetof(Eax3Listener, flags) - offsetof(Eax3Listener, environmentSize));
        // Only the low eight flag bits are passed to the driver.
        l.flags = p->flags & 0xFF;
        hr = self->mProbe.set->Set(*target, kEaxAllParameters, nullptr, 0, &l, sizeof(l));
    } else {
        // This initialiser depends on the field order of Eax2Listener, which puts the room values
        // first and the environment in the middle, so the 3.0 copy above cannot be reused.
        Eax2Listener l = {p->room,         p->roomHF,      p->roomRolloffFactor, p->decayTime,
                          p->decayHFRatio,  p->reflections, p->reflectionsDelay,  p->reverb,
                          p->reverbDelay,   environment,    p->environmentSize,   p->environmentDiffusion,
                          p->airAbsorptionHF, p->flags & 0xFF};
        hr = self->mProbe.set->Set(kEax2Listener, kEaxAllParameters, nullptr, 0, &l, sizeof(l));
    }
    return FAILED(hr) ? AURAL_RESULT_INVALID_PARAM : AURAL_RESULT_OK;
}

// Recording: the capture drivers and buffer of DSoundRecord.
AURAL_RESULT RecordGetNumDrivers(OutputState* state, int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    OutputDSound* self = OutputDSound::of(state);
    *count = 0;
    // Loads the library by itself, so capture drivers can be listed before any playback device is
    // opened.
    if (self->loadLibrary() != AURAL_RESULT_OK)
        return AURAL_RESULT_OUTPUT_INIT;
    self->mRecord.enumerate(self->mCaptureEnumerate);
    *count = self->mRecord.driverCount();
    return AURAL_RESULT_OK;
}

AURAL_RESULT RecordGetDriverInfo(OutputState* state, int id, char* name, int length, AURAL_GUID* guid) {
    OutputDSound* self = OutputDSound::of(state);
    if (self->loadLibrary() != AURAL_RESULT_OK)
        return AURAL_RESULT_OUTPUT_INIT;
    self->mRecord.enumerate(self->mCaptureEnumerate);
    return self->mRecord.driverInfo(id, name, length, guid);
}

AURAL_RESULT RecordStart(OutputState* state, int driver, void* sound, bool loop) {
    OutputDSound* self = OutputDSound::of(state);
    if (!sound)
        return AURAL_RESULT_INVALID_PARAM;
    // Playback may work on a system whose library exports no capture function; recording is
    // refused then.
    if (self->loadLibrary() != AURAL_RESULT_OK || !self->mCaptureCreate)
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    self->mRecord.enumerate(self->mCaptureEnumerate);
    int          rate = 0;
    AURAL_RESULT result = self->mRecord.start(self->mCaptureCreate, driver, (SoundI*)sound, loop, &rate);
    if (result != AURAL_RESULT_OK)
        return result;
    SoundI* target = (SoundI*)sound;
    // The base class's view of the record ring is set only after the start succeeded, from the
    // sound being recorded into and the rate DSoundRecord reported.
    self->mRecordFormat = target->mFormat;
    self->mRecordRingLength = target->mLength;
    self->mRecordRate = rate;
    return AURAL_RESULT_OK;
}

AURAL_RESULT RecordStop(OutputState* state) {
    OutputDSound::of(state)->mRecord.stop();
    return AURAL_RESULT_OK;
}

AURAL_RESULT RecordGetPosition(OutputState* state, int* position) {
    return OutputDSound::of(state)->mRecord.position(position);
}

AURAL_RESULT RecordLock(OutputState* state, unsigned int offset, unsigned int length, void** p1, void** p2,
                        unsigned int* l1, unsigned int* l2) {
    return OutputDSound::of(state)->mRecord.lock(offset, length, p1, p2, l1, l2);
}

AURAL_RESULT RecordUnlock(OutputState* state, void* p1, void* p2, unsigned int l1, unsigned int l2) {
    return OutputDSound::of(state)->mRecord.unlock(p1, p2, l1, l2);
}

Output* Construct(void* memory) {
    // Builds the object in memory supplied by the caller, which must hold at least the objectSize
    // given in the description.
    return new (memory) OutputDSound();
}

}  // namespace

bool OutputDSoundRecordBufferForTest(Output* output, unsigned int* bytes, bool* isFloat) {
    // The output type is checked before the cast, since another kind of output has no mRecord at
    // this place.
    return output && output->mDescription.outputType == AURAL_OUTPUTTYPE_DSOUND &&
           ((OutputDSound*)output)->mRecord.bufferFormat(bytes, isFloat);
}

void OutputDSoundSetPropertySetForTest(IKsPropertySet* set) {
    sPropertySetForTest = set;
}

long DSoundPanMillibels(float pan) {
    // Maps pan from -1..1 to 0..1 and attenuates only the side turned away from. Centre gives 0;
    // pan 0.5 gives a = 0.75 and -Millibels(0.5), about 602, which lowers the left; pan -0.5 gives
    // about -602. The ends reach about 10000 either way, DirectSound's limits.
    float a = (pan + 1.0f) * 0.5f;
    if (a >= 0.5f)
        return (long)-Millibels(2.0f * (1.0f - a));
    return (long)Millibels(2.0f * a);
}

int DSoundExtraBlocks(unsigned int blockLength, int blocks, int rate) {
    if (rate <= 0)
        return 0;
    int total = blocks;
    // With 1024 samples, 4 blocks and 48000 Hz, 23 blocks come to 490 ms and 24 to 512, so the
    // result is 24 - 4 = 20. A ring that already lasts 500 ms gets none. The product is taken in
    // 64 bits so that long blocks do not wrap.
    while ((uint64_t)blockLength * (uint64_t)total * 1000u / (uint64_t)rate < kRingMs)
        ++total;
    return total - blocks;
}

AURAL_RESULT SampleDSound::lockInternal(unsigned int offset, unsigned int length, void** ptr1, void** ptr2,
                                        unsigned int* len1, unsigned int* len2) {
    if (!mBuffer)
        return AURAL_RESULT_INVALID_PARAM;
    DWORD   a = 0, b = 0;
    // offset and length are bytes. A range crossing the end of the buffer comes back in two
    // pieces; otherwise the second pointer is null and its length 0.
    HRESULT hr = mBuffer->Lock(offset, length, ptr1, &a, ptr2, &b, 0);
    if (hr == DSERR_INVALIDPARAM)
        return AURAL_RESULT_INVALID_PARAM;
    if (FAILED(hr))
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    if (len1)
        *len1 = a;
    if (len2)
        *len2 = b;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SampleDSound::unlockInternal(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2) {
    if (!mBuffer)
        return AURAL_RESULT_INVALID_PARAM;
    // The library's 8-bit samples are signed while DirectSound's are unsigned. Subtracting 128
    // modulo 256 shifts them, so 0 becomes 128 and -128 becomes 0. It must happen before Unlock,
    // while the memory still belongs to the caller, and once for each locked span.
    if (mFormat == AURAL_FORMAT_PCM8) {
        for (unsigned int i = 0; ptr1 && i < len1; ++i)
            ((uint8_t*)ptr1)[i] -= 128;
        for (unsigned int i = 0; ptr2 && i < len2; ++i)
            ((uint8_t*)ptr2)[i] -= 128;
    }
    return SUCCEEDED(mBuffer->Unlock(ptr1, len1, ptr2, len2)) ? AURAL_RESULT_OK : AURAL_RESULT_OUTPUT_DRIVER_CALL;
}

// Waits for loading to end and stops the channels using this sample before its buffers go, because
// a fixed voice plays mBuffer directly. If stopping fails, nothing has been released and the call
// can be repeated.
AURAL_RESULT SampleDSound::release(bool freeThis) {
    if (!mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    waitForLoader();
    AURAL_RESULT result = mSystem->stopSound(this);
    if (result != AURAL_RESULT_OK)
        return result;
    if (mOwner)
        ((OutputDSound*)mOwner)->mBytesHeld -= mBytes;
    if (mBuffer3D)
        mBuffer3D->Release();
    if (mBuffer)
        mBuffer->Release();
    mBuffer3D = nullptr;
    mBuffer = nullptr;
    // Comes last because with freeThis the object itself may be gone afterwards, so no member can
    // be touched after it.
    return Sample::release(freeThis);
}

OutputDescription* OutputDSound_GetDescription() {
    // One shared record is refilled on every call, so callers receive the same pointer each time
    // and must copy the description if they want to change it.
    static OutputDescription d;
    d = OutputDescription();
    d.name = "Aural DirectSound Output";
    d.version = 0x10100;
    d.polling = 1;
    d.outputType = AURAL_OUTPUTTYPE_DSOUND;
    d.objectSize = sizeof(OutputDSound);
    d.getNumDrivers = GetNumDrivers;
    d.getDriverInfo = GetDriverInfo;
    d.getDriverCapsEx2 = GetDriverCapsEx2;
    d.initEx = InitEx;
    d.close = Close;
    d.start = Start;
    d.update = Update;
    d.setReverbProperties = SetReverbProperties;
    d.stop = Stop;
    d.getHandle = GetHandle;
    d.getPosition = GetPosition;
    d.lock = Lock;
    d.unlock = Unlock;
    d.getSampleMaxChannels = GetSampleMaxChannels;
    d.createSample = CreateSample;
    d.getMemoryUsed = GetMemoryUsed;
    d.recordGetNumDrivers = RecordGetNumDrivers;
    d.recordGetDriverInfo = RecordGetDriverInfo;
    d.recordStart = RecordStart;
    d.recordStop = RecordStop;
    d.recordGetPosition = RecordGetPosition;
    d.recordLock = RecordLock;
    d.recordUnlock = RecordUnlock;
    d.construct = Construct;
    // The list node is set up after the assignment above, which would have overwritten its links.
    d.node.initNode();
    return &d;
}

}  // namespace Aural
