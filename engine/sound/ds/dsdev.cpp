// The DirectSound device: one DirectSound buffer per device sound (the
// IDirectSoundBuffer8 pointer is the device sound, its DirectSound reference
// count the sound's count), DirectSound3D for positioned sounds and the
// listener, hardware voices where the voice mode allows them, EAX 2.0 and 3.0
// properties through the property-set interface, and the crash report's
// "DirectSound Device Info" section.
//
// "dsound.dll" is loaded at Init from the program's folder or the system
// folder. Faults inside DirectSound's Init and CommitDeferredSettings are
// caught (OsCallGuarded) and turn into a log line. The device takes no lock of
// its own: the game thread and the decode thread call it for different
// buffers.
#include "engine/sound/ds/dsdev.h"
#include "engine/sound/SndPrivate.h"

#include "External/Src/Aural/win32/src/aural_eax.h"

#include "base/os/win32/OsLibrary.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

using Aural::Eax2Buffer;
using Aural::Eax2Listener;
using Aural::Eax3Buffer;
using Aural::Eax3Listener;
using Aural::kEax2Buffer;
using Aural::kEax2Listener;
using Aural::kEax3Buffer;
using Aural::kEax3Listener;
using Aural::kIidPropertySet;

// Interface and algorithm identifiers, kept here so that no import library
// is needed.
const GUID kIidBuffer8          = {0x6825a449, 0x7524, 0x4d82, {0x92, 0x0f, 0x50, 0xe3, 0x6a, 0xb3, 0xab, 0x1e}};
// InitBody asks the primary buffer for this interface; a buffer made without DSBCAPS_CTRL3D
// refuses it.
const GUID kIidListener         = {0x279afa84, 0x4981, 0x11ce, {0xa5, 0x21, 0x00, 0x20, 0xaf, 0x0b, 0xe5, 0x60}};
const GUID kIid3dBuffer         = {0x279afa86, 0x4981, 0x11ce, {0xa5, 0x21, 0x00, 0x20, 0xaf, 0x0b, 0xe5, 0x60}};
// Not a real device: GetDeviceID turns it into the identifier of the current default playback
// device, which EnumerateDevice compares with each device it is given.
const GUID kDefaultPlayback     = {0xdef00000, 0x9c6d, 0x47ed, {0xaa, 0xf1, 0x4d, 0xda, 0x8f, 0x2b, 0x5c, 0x03}};
// Chosen in CreateSound for software 3D sounds at quality 2 or lower; higher qualities take
// kAlgStream.
const GUID kAlgNoVirtualization = {0xc241333f, 0x1c1b, 0x11d2, {0x94, 0xf5, 0x00, 0xc0, 0x4f, 0xc2, 0x8a, 0xca}};
const GUID kAlgStream           = {0, 0, 0, {0, 0, 0, 0xc0, 0, 0, 0, 0}};


// One property set and one property in it. A device counts as supporting the entry when that
// property can be both read and written (SetSupported).
struct EaxSet {
    GUID     set;
    uint32_t property;
};
// DetectEax passes the number of rows of these tables as a literal, 6 or 2, so adding or removing
// a row means changing the count there too.
const EaxSet kEax5[] = {
    {{0x57e13437, 0xb932, 0x4ab2, {0xb8, 0xbd, 0x52, 0x66, 0xc1, 0xa8, 0x87, 0xee}}, 1},
    {{0x91f9590f, 0xc388, 0x407a, {0x84, 0xb0, 0x1b, 0xae, 0x0e, 0xf7, 0x1a, 0xbc}}, 0x10001},
    {{0x8f5f7aca, 0x9608, 0x4965, {0x81, 0x37, 0x82, 0x13, 0xc7, 0xb9, 0xd9, 0xde}}, 0x10001},
    {{0x3c0f5252, 0x9834, 0x46f0, {0xa1, 0xd8, 0x5b, 0x95, 0xc4, 0xa0, 0x0a, 0x30}}, 0x10001},
    {{0xe2eb0eaa, 0xe806, 0x45e7, {0x9f, 0x86, 0x06, 0xc1, 0x57, 0x1a, 0x6f, 0xa3}}, 0x10001},
    {{0x5edf82f0, 0x24a7, 0x4f38, {0x8e, 0x64, 0x2f, 0x09, 0xca, 0x05, 0xde, 0xe1}}, 1},
};
const EaxSet kEax4[] = {
    {{0x1d4870ad, 0x0def, 0x43c0, {0xa4, 0x0c, 0x52, 0x36, 0x32, 0x29, 0x63, 0x42}}, 1},
    {{0xc4d79f1e, 0xf1ac, 0x436b, {0xa8, 0x1d, 0xa7, 0x38, 0xe7, 0x04, 0x54, 0x69}}, 0x10001},
    {{0x08c00e96, 0x74be, 0x4491, {0x93, 0xaa, 0xe8, 0xad, 0x35, 0xa4, 0x91, 0x17}}, 0x10001},
    {{0x1d433b88, 0xf0f6, 0x4637, {0x91, 0x9f, 0x60, 0xe7, 0xe0, 0x6b, 0x5e, 0xdd}}, 0x10001},
    {{0xefff08ea, 0xc7d8, 0x44ab, {0x93, 0xad, 0x6d, 0xbd, 0x5f, 0x91, 0x00, 0x64}}, 0x10001},
    {{0x1b86b823, 0x22df, 0x4eae, {0x8b, 0x3c, 0x12, 0x78, 0xce, 0x54, 0x42, 0x27}}, 1},
};
const EaxSet kEax3[] = {{kEax3Listener, 1}, {kEax3Buffer, 1}};
const EaxSet kEax2[] = {{kEax2Listener, 1}, {kEax2Buffer, 1}};


// The description's full and short forms: 36 and 20 bytes in the 32-bit
// product.
constexpr DWORD    DESC_FULL          = sizeof(DSBUFFERDESC);
// The short form ends just before guid3DAlgorithm and is otherwise laid out the same, so one
// DSBUFFERDESC serves both sizes. Once the short form is in use, an algorithm set by CreateSound
// is not read.
constexpr DWORD    DESC_SHORT         = sizeof(DSBUFFERDESC1);
// Cap for each kind of buffer in ChannelTest, so a device that never refuses cannot keep the loop
// running.
constexpr uint32_t CHANNEL_TEST_LIMIT = 256;
// Includes the terminator: longer names are cut to 47 characters.
constexpr uint32_t NAME_CHARS         = 48;
// Size of the static block in EnumerateDevice. A driver with a larger version resource is counted
// but not described.
constexpr uint32_t VERSION_BLOCK_MAX  = 8192;
// The buffer's memory was taken away; Lock restores it and tries once more.
constexpr HRESULT  ERR_BUFFER_LOST    = (HRESULT)0x88780096;
// No driver to play through: the calls that test for it set s_ds.failed, which HasFailed reports.
constexpr HRESULT  ERR_NO_DRIVER      = (HRESULT)0x88780078;

// The functions are fetched by name at run time, so the compiler cannot check these types against
// the library; signature and calling convention must match the exports exactly.
typedef HRESULT(WINAPI* CreateProc)(LPCGUID, IDirectSound8**, IUnknown*);
typedef HRESULT(WINAPI* EnumerateProc)(LPDSENUMCALLBACKA, void*);
typedef HRESULT(WINAPI* DeviceIdProc)(LPCGUID, LPGUID);

// Device state: from Init to Shutdown, but the device information (once a run).
struct DsState {
    void*                   library                = nullptr;
    IDirectSound8*          ds                     = nullptr;
    IDirectSoundBuffer*     primary                = nullptr;
    // Null when the primary buffer came without 3D control. The 3D paths test it, and CreateSound
    // then makes sounds flagged 3D without 3D control.
    IDirectSound3DListener* listener               = nullptr;
    // Holds no audible sound. It exists because propertySet is queried from it, and stays null
    // when a test supplies the property set.
    IDirectSoundBuffer8*    propertyBuffer         = nullptr;
    IKsPropertySet*         propertySet            = nullptr;
    // Description size for every CreateSoundBuffer call. InitBody starts it at the full form;
    // CreateBuffer may lower it while making the primary buffer, and later buffers follow.
    DWORD                   descSize               = DESC_FULL;
    // Sticky: neither Init nor Shutdown resets it, only ClearFailure.
    bool                    failed                 = false;
    // Live buffers that CreateSound or DuplicateSound placed in hardware. Raised after such a
    // buffer is complete, lowered in ReleaseSound when its last reference goes, and held against
    // m_hardwareLimit.
    int32_t                 hardwareSounds         = 0;
    int32_t                 channels2d             = 0;
    int32_t                 channels3d             = 0;
    int32_t                 speakerMode            = 0;
    uint32_t                optimizeStereo         = 0;
    // What the driver offers, up to 5, kept for GetEaxVersion and the report. eaxInUse is what the
    // code drives: at most 3, and back to 0 once a listener property is refused.
    int32_t                 eaxDetected            = 0;
    int32_t                 eaxInUse               = 0;
    char                    deviceName[NAME_CHARS] = "Unknown Device";
    char                    vendorName[NAME_CHARS] = "Unknown Vendor";
    int32_t                 deviceCount            = 0;
    // Not reset by Shutdown, so a second Init keeps the names and report text of the first.
    bool                    infoGathered           = false;
    // Faults caught in CommitDeferredSettings over the whole run. The first is only logged; from
    // the second on the device is marked failed.
    int32_t                 exceptions             = 0;
    bool                    priority               = false;
    char                    info[2048]             = {};
};
// Shared by the free functions and by DsDevice, whose own members hold only settings. A second
// DsDevice object would therefore work on the same device.
DsState         s_ds;
// Borrowed from the test until InitBody takes its own reference, which Shutdown gives back.
IKsPropertySet* s_propertySetForTest;

// Does nothing on a null interface, so Shutdown can clean up after an InitBody that stopped
// halfway.
template <class T>
void ReleaseClear(T** p) {
    if (*p)
        (*p)->Release();
    *p = nullptr;
}

// Only a cast: it takes no reference, so the result must not be released on its own.
IDirectSoundBuffer8* Buffer(SndDeviceSound* sound) { return (IDirectSoundBuffer8*)sound; }

// Writes over the terminator of the text so far. vsnprintf gets the room left, at least one byte,
// and terminates what it writes, so text beyond 2047 characters is cut off rather than
// overrunning.
void AppendInfo(const char* format, ...) {
    size_t  used = strlen(s_ds.info);
    va_list args;
    va_start(args, format);
    vsnprintf(s_ds.info + used, sizeof(s_ds.info) - used, format, args);
    va_end(args);
}

// 16-bit mono: 2 bytes a frame, 44100 * 2 = 88200 bytes a second.
WAVEFORMATEX MonoFormat() {
    WAVEFORMATEX f    = {};
    f.wFormatTag      = WAVE_FORMAT_PCM;
    f.nChannels       = 1;
    f.nSamplesPerSec  = 44100;
    f.nAvgBytesPerSec = 88200;
    f.nBlockAlign     = 2;
    f.wBitsPerSample  = 16;
    return f;
}

// A buffer through the description size in use; for the primary buffer, a
// refused 36-byte description is retried in the 20-byte form, which then
// stays.
HRESULT CreateBuffer(DSBUFFERDESC* desc, IDirectSoundBuffer** out, bool fallback) {
    // Overwrites whatever the caller put in dwSize, so callers leave it zero.
    desc->dwSize = s_ds.descSize;
    HRESULT hr   = s_ds.ds->CreateSoundBuffer(desc, out, nullptr);
    // Only a full-size attempt is worth retrying; if the short form is already in use, the first
    // refusal stands.
    if (FAILED(hr) && fallback && s_ds.descSize == DESC_FULL) {
        desc->dwSize = DESC_SHORT;
        hr           = s_ds.ds->CreateSoundBuffer(desc, out, nullptr);
        // The short size stays only if it worked. If both forms fail, the next call begins with
        // the full form again, which InitBody's second try without 3D control relies on.
        if (SUCCEEDED(hr))
            s_ds.descSize = DESC_SHORT;
    }
    return hr;
}

// A secondary buffer as IDirectSoundBuffer8 (the first interface released).
HRESULT CreateBuffer8(DSBUFFERDESC* desc, IDirectSoundBuffer8** out) {
    *out                   = nullptr;
    IDirectSoundBuffer* b  = nullptr;
    // No fallback for secondary buffers: the primary buffer, made first, has already settled the
    // size.
    HRESULT             hr = CreateBuffer(desc, &b, false);
    if (FAILED(hr))
        return hr;
    // QueryInterface adds a reference for the new pointer; releasing the first interface
    // afterwards leaves exactly one, the caller's. If the query fails, that release destroys the
    // buffer.
    hr = b->QueryInterface(kIidBuffer8, (void**)out);
    b->Release();
    return hr;
}

// Counts channels by making tiny buffers until the device refuses one or the limit is reached,
// then releases them and returns how many there were. Needs s_ds.ds and the settled description
// size. The number is what is free at that moment, so InitBody calls it before any sound exists.
uint32_t ChannelTest(bool check3D, bool check2D) {
    ASSERT(check3D || check2D);
    WAVEFORMATEX         f = MonoFormat();
    // Room for both kinds at their limit, 2 * 256 = 512 pointers, so n cannot pass the end.
    IDirectSoundBuffer8* made[2 * CHANNEL_TEST_LIMIT];
    bool                 more[2]  = {check3D, check2D};
    uint32_t             count[2] = {0, 0};
    uint32_t             n        = 0;
    // Kind 0 is 3D, kind 1 is 2D. With both asked for, the kinds alternate 0, 1, 0, 1; once one is
    // finished the step stays on the other, and the loop ends when both are. The step also runs
    // after the continue below.
    for (int kind = check3D ? 0 : 1; more[0] || more[1]; kind = more[1 - kind] ? 1 - kind : kind) {
        DSBUFFERDESC desc      = {};
        desc.dwFlags           = 0x100a4 | (kind == 0 ? DSBCAPS_CTRL3D : DSBCAPS_CTRLPAN);
        // Eight mono frames: the buffers are only counted, not played.
        desc.dwBufferBytes     = 16;
        desc.lpwfxFormat       = &f;
        IDirectSoundBuffer8* b = nullptr;
        // The first refusal ends this kind for good, whatever the error.
        if (FAILED(CreateBuffer8(&desc, &b)) || !b) {
            more[kind] = false;
            continue;
        }
        made[n++] = b;
        if (++count[kind] >= CHANNEL_TEST_LIMIT)
            more[kind] = false;
    }
    // Released only after the loop: each buffer has to keep its channel while the next is asked
    // for, or the count would never reach the device's end.
    for (uint32_t i = 0; i < n; ++i)
        made[i]->Release();
    return n;
}

// True only if each entry can be read and written: bit 1 of the answer is get, bit 2 is set, so an
// answer of 1 (read only) gives 1 & 3 = 1 and fails. Needs a non-null propertySet, which DetectEax
// checks.
bool SetSupported(const EaxSet* sets, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        ULONG support = 0;
        if (FAILED(s_ds.propertySet->QuerySupport(sets[i].set, sets[i].property, &support)) || (support & 3) != 3)
            return false;
    }
    return true;
}

// Tries the highest version first and returns the first one whose sets are all there. A limit of 3
// skips the tests for 5 and 4; a limit of 1 tests nothing and gives 0. Version 1 is never
// returned.
int32_t DetectEax(int32_t limit) {
    if (!s_ds.propertySet)
        return 0;
    if (limit > 4 && SetSupported(kEax5, 6))
        return 5;
    if (limit > 3 && SetSupported(kEax4, 6))
        return 4;
    if (limit > 2 && SetSupported(kEax3, 2))
        return 3;
    if (limit > 1 && SetSupported(kEax2, 2))
        return 2;
    return 0;
}

// Called once for each playback device. Returns TRUE on every path so that the enumeration goes on
// and deviceCount covers the remaining devices; only the default playback device gets past the
// identifier test and is described from its driver file's version resource.
BOOL CALLBACK EnumerateDevice(LPGUID guid, LPCSTR description, LPCSTR module, LPVOID context) {
    // DirectSound lists the default device first under a null identifier; skipping that entry
    // keeps the device from being counted twice.
    if (!guid || !description || !module)
        return TRUE;
    ++s_ds.deviceCount;
    GUID         id = {}, want = {};
    DeviceIdProc deviceId = (DeviceIdProc)OsLibraryGetProc(s_ds.library, "GetDeviceID");
    // Both identifiers go through GetDeviceID so that they are compared in the same resolved form.
    if (!deviceId || FAILED(deviceId(guid, &id)) || FAILED(deviceId(&kDefaultPlayback, &want)) ||
        memcmp(&id, &want, sizeof(id)))
        return TRUE;
    (void)context;
    wchar_t path[MAX_PATH];
    UINT    n = GetSystemDirectoryW(path, MAX_PATH);
    wchar_t moduleWide[MAX_PATH];
    if (!n || !MultiByteToWideChar(CP_ACP, 0, module, -1, moduleWide, MAX_PATH))
        return TRUE;
    // n leaves out the terminator, hence the + 1. With a 19-character system folder, 19 + 9 + 1 =
    // 29, leaving 231 characters for the module name. The test also catches GetSystemDirectoryW
    // returning a needed size larger than the buffer, before the appends below.
    if (n + wcslen(L"\\drivers\\") + wcslen(moduleWide) + 1 > MAX_PATH)
        return TRUE;
    wcscat(path, L"\\drivers\\");
    wcscat(path, moduleWide);
    DWORD handle = 0;
    DWORD size   = GetFileVersionInfoSizeW(path, &handle);
    if (!size || size > VERSION_BLOCK_MAX)
        return TRUE;
    // Static to keep 8 KB off the stack. The pointers VerQueryValueA returns point into it, so
    // they are used before the function returns.
    static uint8_t block[VERSION_BLOCK_MAX];
    if (!GetFileVersionInfoW(path, 0, size, block))
        return TRUE;
    VS_FIXEDFILEINFO* fixed  = nullptr;
    UINT              length = 0;
    // The root entry holds the binary version numbers. Without it the device name stays "Unknown
    // Device", though the company may still be found below.
    if (VerQueryValueA(block, "\\", (void**)&fixed, &length) && fixed && length >= sizeof(*fixed)) {
        AppendInfo("Description  = %s\r\nModule       = %s\r\nVersion (MS) = 0x%08x\r\nVersion (LS) = 0x%08x\r\n",
                   description, module, (unsigned)fixed->dwFileVersionMS, (unsigned)fixed->dwFileVersionLS);
        snprintf(s_ds.deviceName, NAME_CHARS, "%s", description);
    }
    WORD* translation = nullptr;
    // Two 16-bit values, hence at least 4 bytes. 1033 is 0x0409 (US English) and 1200 is 0x04b0
    // (Unicode), which together spell the "040904b0" in the path below. Only the first language
    // pair of the file is looked at.
    if (VerQueryValueA(block, "\\VarFileInfo\\Translation", (void**)&translation, &length) && translation &&
        length >= 4 && translation[0] == 1033 && translation[1] == 1200) {
        char* company = nullptr;
        if (VerQueryValueA(block, "\\StringFileInfo\\040904b0\\CompanyName", (void**)&company, &length) && company &&
            length) {
            AppendInfo("Company      = %s\r\n", company);
            snprintf(s_ds.vendorName, NAME_CHARS, "%s", company);
        }
    }
    return TRUE;
}

// Builds the crash report's section once a run. It prints the channel counts and eaxDetected, so
// InitBody must have set them before this call.
void GatherInfo() {
    if (s_ds.infoGathered)
        return;
    s_ds.infoGathered = true;
    snprintf(s_ds.deviceName, NAME_CHARS, "Unknown Device");
    snprintf(s_ds.vendorName, NAME_CHARS, "Unknown Vendor");
    s_ds.info[0] = 0;
    // Runs before the lines below because it fills deviceCount, and its device lines come first in
    // the text. Without the export only the counts are reported.
    if (EnumerateProc enumerate = (EnumerateProc)OsLibraryGetProc(s_ds.library, "DirectSoundEnumerateA"))
        enumerate(EnumerateDevice, nullptr);
    // Indexed by eaxDetected, 0 to 5: a new level in DetectEax needs a name here.
    static const char* const names[] = {"None", "EAX 1", "EAX 2", "EAX 3", "EAX 4", "EAX 5"};
    AppendInfo("3D channels  = %i\r\n2D channels  = %i\r\nEAX support  = %s\r\nDevice count = %i\r\n", s_ds.channels3d,
               s_ds.channels2d, names[s_ds.eaxDetected], s_ds.deviceCount);
    // s_ds.info is static storage, so the pointer stays good until the program ends.
    ErrReportSection("DirectSound Device Info", s_ds.info);
}

class DsDevice;

// Carries InitBody's result out through the single void* argument, because OsCallGuarded's own
// result tells only whether the call ran through without a fault.
struct InitCall {
    DsDevice* device;
    bool      ok;
};

// The device behind the SndDevice interface. Its members are settings that outlive Shutdown; the
// DirectSound objects and counters are in s_ds. Most sound methods only cast the handle and call
// the buffer, so a handle must be non-null and hold a live reference.
class DsDevice final : public SndDevice {
public:
    // Read by InitBody, so a change after Init waits for the next Init.
    int32_t  m_eaxLimit      = 5;
    // Play multiplies the sound's distance by these two. With the defaults and no distance of its
    // own, a sound gets a minimum of 600 * 0.15 = 90 and a maximum of 600 * 15 = 9000 units.
    float    m_minFactor     = 0.15f;
    float    m_maxFactor     = 15.0f;
    float    m_distance      = 600.0f;
    float    m_rolloff       = 1.0f;
    // Checked only in DuplicateSound. Hardware streams made by CreateSound count towards it but
    // are not held back by it.
    uint32_t m_hardwareLimit = 256;

    bool InitBody();

    // Each reference taken here needs its own ReleaseSound.
    void AddRefSound(SndDeviceSound* sound) override {
        ASSERT(sound);
        Buffer(sound)->AddRef();
    }
    SndDeviceSound* CreateSound(uint32_t flags, const SndWaveFormat* format, uint32_t bytes,
                                const void* initialData) override;
    // The library goes last, because the code behind every interface lives in it. InitBody also
    // calls this on its failure paths, with some pointers still null. Sounds still held by callers
    // are not released here.
    void            Shutdown() override {
        ReleaseClear(&s_ds.propertyBuffer);
        ReleaseClear(&s_ds.propertySet);
        ReleaseClear(&s_ds.listener);
        ReleaseClear(&s_ds.primary);
        ReleaseClear(&s_ds.ds);
        OsLibraryFree(s_ds.library);
        s_ds.library = nullptr;
    }
    SndDeviceSound* DuplicateSound(SndDeviceSound* sound) override;
    bool            HasFailed() override { return s_ds.failed; }
    int32_t         GetHardwareSoundCount() override { return s_ds.hardwareSounds; }
    const char*     GetDeviceName() override { return s_ds.deviceName; }
    int32_t         GetEaxVersion() override { return s_ds.eaxDetected; }
    int32_t         GetHardware2dChannels() override { return s_ds.channels2d; }
    int32_t         GetHardware3dChannels() override { return s_ds.channels3d; }
    // The play cursor as a byte offset into the buffer; on failure position is set to 0 and the
    // result is false.
    bool            GetPosition(SndDeviceSound* sound, uint32_t* position) override {
        ASSERT(sound);
        DWORD   play = 0;
        HRESULT hr   = Buffer(sound)->GetCurrentPosition(&play, nullptr);
        *position    = play;
        return SUCCEEDED(hr);
    }
    int32_t     GetSpeakerMode() override { return s_ds.speakerMode; }
    const char* GetVendorName() override { return s_ds.vendorName; }
    bool        Init() override;
    bool        Lock(SndDeviceSound* sound, uint32_t offset, uint32_t bytes, void** p1, uint32_t* b1, void** p2,
                     uint32_t* b2) override;
    void        Play(const SndPlayInfo* info, const SndWaveFormat* format, SndDeviceSound* sound) override;
    // A failed status call reads as not playing, and a missing driver also marks the device
    // failed.
    bool        IsPlaying(SndDeviceSound* sound) override {
        ASSERT(sound);
        DWORD   status = 0;
        HRESULT hr     = Buffer(sound)->GetStatus(&status);
        if (hr == ERR_NO_DRIVER)
            s_ds.failed = true;
        return SUCCEEDED(hr) && (status & DSBSTATUS_PLAYING);
    }
    // The caps are read first because the buffer is gone after its last Release. The count drops
    // only at zero references: with two held, the first call leaves hardwareSounds alone.
    void ReleaseSound(SndDeviceSound* sound) override {
        ASSERT(sound);
        DSBCAPS caps = {};
        caps.dwSize  = sizeof(caps);
        Buffer(sound)->GetCaps(&caps);
        if (Buffer(sound)->Release() == 0 && (caps.dwFlags & DSBCAPS_LOCHARDWARE))
            --s_ds.hardwareSounds;
    }
    void SetMaxEaxVersion(int32_t level) override { m_eaxLimit = level; }
    // The unsigned cast turns a negative count into a huge limit, so DuplicateSound is then not
    // held back.
    void SetMaxHardwareSounds(int32_t count) override { m_hardwareLimit = (uint32_t)count; }
    // Read by InitBody, so it has to be set before Init.
    void SetOptimizeStereo(uint32_t flag) override { s_ds.optimizeStereo = flag; }
    // The rolloff reaches an open listener at once, and otherwise the next InitBody applies it.
    // The distances are read by Play, so sounds already started keep their old ones.
    void Set3dSettings(float rolloff, float minFactor, float maxFactor, float distance) override {
        m_rolloff   = rolloff;
        m_minFactor = minFactor;
        m_maxFactor = maxFactor;
        m_distance  = distance;
        if (s_ds.listener)
            s_ds.listener->SetRolloffFactor(rolloff, DS3D_IMMEDIATE);
    }
    void ClearFailure() override { s_ds.failed = false; }
    // Playing a buffer that already plays does not restart it but replaces its flags: without the
    // looping flag it runs on to its end and stops. On a stopped buffer the same call would start
    // it.
    void EndLoop(SndDeviceSound* sound) override {
        ASSERT(sound);
        Buffer(sound)->Play(0, 0, 0);
    }
    // Nothing to do here: the deferred 3D settings are committed in UpdateListener.
    void Update() override {}
    // Takes effect only on buffers created with SND_FLAG_FREQUENCY.
    void SetFrequency(SndDeviceSound* sound, uint32_t hz) override {
        ASSERT(sound);
        Buffer(sound)->SetFrequency(hz);
    }
    void UpdateListener(const SndVector& position, const SndVector& forward) override;
    void SetEnvironment(const SndEnvPreset* preset) override;
    // DirectSound pans in hundredths of a decibel from -10000 (left) to 10000 (right): 0.5 becomes
    // 5000, the left channel 50 dB down. The buffer needs pan control, which CreateSound does not
    // give to 3D sounds.
    void SetPan(SndDeviceSound* sound, float pan) override {
        ASSERT(sound);
        Buffer(sound)->SetPan((LONG)(pan * 10000.0f));
    }
    // Does nothing without a listener or for a buffer without 3D control, which has no 3D
    // interface. The position is deferred: it is heard from the next UpdateListener on.
    void Set3dPosition(SndDeviceSound* sound, const SndVector& p) override {
        ASSERT(sound);
        IDirectSound3DBuffer* b3 = nullptr;
        if (!s_ds.listener || FAILED(Buffer(sound)->QueryInterface(kIid3dBuffer, (void**)&b3)) || !b3)
            return;
        b3->SetPosition(p.x, p.y, p.z, DS3D_DEFERRED);
        b3->Release();
    }
    void SetSoundEaxProperties(SndDeviceSound* sound, const SndEnvSoundProps* props) override;
    // Hundredths of a decibel, 0 for full volume and -10000 for silence: 250 is sent as 0, -12000
    // as -10000.
    void SetVolume(SndDeviceSound* sound, int32_t millibels) override {
        ASSERT(sound);
        // Outside the range DirectSound refuses the call: clamped both ways.
        if (millibels > DSBVOLUME_MAX)
            millibels = DSBVOLUME_MAX;
        Buffer(sound)->SetVolume(millibels < DSBVOLUME_MIN ? DSBVOLUME_MIN : millibels);
    }
    // Takes back exactly the pointers from Lock with the bytes written; p2 is null and b2 is 0
    // when the locked range did not wrap.
    void Unlock(SndDeviceSound* sound, void* p1, uint32_t b1, void* p2, uint32_t b2) override {
        ASSERT(sound);
        Buffer(sound)->Unlock(p1, b1, p2, b2);
    }
};

DsDevice s_device;

void InitGuarded(void* arg) {
    InitCall* call = (InitCall*)arg;
    call->ok       = call->device->InitBody();
}

// Needs a listener; UpdateListener checks for one before the guarded call.
void CommitGuarded(void*) { s_ds.listener->CommitDeferredSettings(); }

}  // namespace

// A static object: the caller does not own it and must not delete it.
SndDevice* DsDeviceGet() { return &s_device; }

// Read in InitBody, so it must be set before Init; null goes back to the real property set.
void DsDeviceSetPropertySetForTest(IKsPropertySet* set) { s_propertySetForTest = set; }

// Opens the device by running InitBody under the fault guard. Without a window it stops before
// loading anything, since SetCooperativeLevel needs one.
bool DsDevice::Init() {
    s_ds.deviceCount    = 0;
    s_ds.hardwareSounds = 0;
    if (!SndGetWindow())
        return false;
    InitCall call = {this, false};
    if (OsCallGuarded(InitGuarded, &call))
        return call.ok;
    LogMsg(2, "DirectSound initialization exception caught");
    // After a fault the pointers are dropped, not released: a Release would call into the library
    // that has just faulted, this time outside the guard. The library stays loaded for the same
    // reason.
    s_ds.library        = nullptr;
    s_ds.ds             = nullptr;
    s_ds.primary        = nullptr;
    s_ds.listener       = nullptr;
    s_ds.propertyBuffer = nullptr;
    s_ds.propertySet    = nullptr;
    return false;
}

// Opens in a fixed order: library and device, cooperative level, primary buffer and listener,
// channel counts, EAX, report. Later steps use what earlier ones set. Only a missing device or
// primary buffer makes it fail; lacking 3D, priority or EAX just leaves those features off.
bool DsDevice::InitBody() {
    s_ds.library      = OsLibraryLoadBesideOrSystem(L"dsound.dll");
    CreateProc create = (CreateProc)OsLibraryGetProc(s_ds.library, "DirectSoundCreate8");
    // A null identifier picks the default playback device.
    if (!create || FAILED(create(nullptr, &s_ds.ds, nullptr)) || !s_ds.ds) {
        Shutdown();
        return false;
    }
    s_ds.descSize = DESC_FULL;
    DSCAPS caps   = {};
    caps.dwSize   = sizeof(caps);
    s_ds.ds->GetCaps(&caps);
    DWORD config = 0;
    s_ds.ds->GetSpeakerConfig(&config);
    // The low byte is the speaker layout; higher bits carry the speaker angle and would spoil the
    // comparison. A failed query leaves config at 0, which gives mode 0.
    switch (config & 0xff) {
    case DSSPEAKER_QUAD: s_ds.speakerMode = 1; break;
    case DSSPEAKER_SURROUND: s_ds.speakerMode = 2; break;
    case DSSPEAKER_5POINT1: s_ds.speakerMode = 3; break;
    case DSSPEAKER_7POINT1: s_ds.speakerMode = 4; break;
    default: s_ds.speakerMode = 0; break;
    }
    // Comes after the query above, so speakerMode keeps the layout found before this change.
    if (s_ds.optimizeStereo)
        s_ds.ds->SetSpeakerConfig(DSSPEAKER_COMBINED(DSSPEAKER_STEREO, 4));
    HWND window   = (HWND)SndGetWindow();
    // DirectSound lets a program set the primary buffer's format only at priority level, so the
    // result also decides whether SetFormat is called below.
    s_ds.priority = SUCCEEDED(s_ds.ds->SetCooperativeLevel(window, DSSCL_PRIORITY));
    if (!s_ds.priority)
        s_ds.ds->SetCooperativeLevel(window, DSSCL_NORMAL);

    DSBUFFERDESC desc = {};
    // The listener can be had only from a primary buffer with 3D control. A primary buffer's
    // description carries no size and no format.
    desc.dwFlags      = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    bool with3d       = SUCCEEDED(CreateBuffer(&desc, &s_ds.primary, true));
    if (!with3d) {
        desc         = DSBUFFERDESC{};
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
        if (FAILED(CreateBuffer(&desc, &s_ds.primary, true))) {
            Shutdown();
            return false;
        }
    }
    if (with3d && SUCCEEDED(s_ds.primary->QueryInterface(kIidListener, (void**)&s_ds.listener)) && s_ds.listener) {
        // Metres per game unit: 0.0254 makes a unit one inch, so the default distance of 600 is
        // 15.24 m. Both settings wait for the first commit in UpdateListener.
        s_ds.listener->SetDistanceFactor(0.0254f, DS3D_DEFERRED);
        s_ds.listener->SetRolloffFactor(m_rolloff, DS3D_DEFERRED);
    }
    // 16-bit stereo: 4 bytes a frame, 44100 * 4 = 176400 bytes a second. A refusal is ignored and
    // the mixer keeps its own format.
    if (s_ds.priority) {
        WAVEFORMATEX f    = {};
        f.wFormatTag      = WAVE_FORMAT_PCM;
        f.nChannels       = 2;
        f.nSamplesPerSec  = 44100;
        f.nAvgBytesPerSec = 176400;
        f.nBlockAlign     = 4;
        f.wBitsPerSample  = 16;
        s_ds.primary->SetFormat(&f);
    }
    // Looping the primary buffer keeps the mixer running through silence, so it need not stop and
    // start again between sounds.
    s_ds.primary->Play(0, 0, DSBPLAY_LOOPING);
    // Each test releases its buffers before returning, so the 2D test starts with the same free
    // channels as the 3D one.
    s_ds.channels3d = (int32_t)ChannelTest(true, false);
    s_ds.channels2d = (int32_t)ChannelTest(false, true);

    WAVEFORMATEX mono  = MonoFormat();
    desc               = DSBUFFERDESC{};
    desc.dwFlags       = DSBCAPS_CTRL3D | DSBCAPS_LOCHARDWARE;
    desc.dwBufferBytes = 16;
    desc.lpwfxFormat   = &mono;
    // The added reference balances the Release in Shutdown, so the test keeps its own.
    if (s_propertySetForTest) {
        s_ds.propertySet = s_propertySetForTest;
        s_ds.propertySet->AddRef();
    } else if (SUCCEEDED(CreateBuffer8(&desc, &s_ds.propertyBuffer)) && s_ds.propertyBuffer) {
        // The property set works through this buffer, so both are kept. Without the interface the
        // buffer is released, giving its hardware voice back.
        s_ds.propertyBuffer->QueryInterface(kIidPropertySet, (void**)&s_ds.propertySet);
        if (!s_ds.propertySet)
            ReleaseClear(&s_ds.propertyBuffer);
    }
    s_ds.eaxDetected = DetectEax(m_eaxLimit);
    GatherInfo();
    int32_t level = s_ds.eaxDetected < m_eaxLimit ? s_ds.eaxDetected : m_eaxLimit;
    // SetEnvironment and SetSoundEaxProperties fill only the version 2 and 3 structures, so a
    // device with version 5 and a limit of 5 is driven as 3.
    s_ds.eaxInUse = level < 3 ? level : 3;
    return true;
}

// Makes a buffer holding one reference, which the caller gives up through ReleaseSound. Only
// streams in voice mode 0 go to hardware here; other sounds start in software and may get a
// hardware copy in DuplicateSound. Returns null if the buffer cannot be made or filled.
SndDeviceSound* DsDevice::CreateSound(uint32_t flags, const SndWaveFormat* format, uint32_t bytes,
                                      const void* initialData) {
    WAVEFORMATEX f = {};
    // SndWaveFormat must match the front of WAVEFORMATEX and be no larger than it; whatever it
    // does not cover stays zero.
    memcpy(&f, format, sizeof(SndWaveFormat));
    DSBUFFERDESC desc  = {};
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat   = &f;
    desc.dwFlags       = DSBCAPS_CTRLVOLUME;
    bool hardware      = false;
    if (flags & SND_FLAG_STREAMING) {
        desc.dwFlags |= DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
        if (SndGetVoiceMode() == 0) {
            desc.dwFlags |= DSBCAPS_LOCHARDWARE;
            desc.guid3DAlgorithm = kAlgStream;
            hardware             = true;
        } else {
            desc.dwFlags |= DSBCAPS_LOCSOFTWARE;
        }
    } else {
        desc.dwFlags |= DSBCAPS_GLOBALFOCUS | DSBCAPS_LOCSOFTWARE;
    }
    if (flags & SND_FLAG_FREQUENCY)
        desc.dwFlags |= DSBCAPS_CTRLFREQUENCY;
    // 3D and pan control exclude each other, as DirectSound refuses a buffer with both. A sound
    // flagged for both gets pan only when there is no listener.
    if ((flags & SND_FLAG_3D) && s_ds.listener) {
        desc.dwFlags |= DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE;
        if (!hardware)
            desc.guid3DAlgorithm = SndGetQuality() <= 2 ? kAlgNoVirtualization : kAlgStream;
    } else if (flags & SND_FLAG_PAN) {
        desc.dwFlags |= DSBCAPS_CTRLPAN;
    }
    IDirectSoundBuffer8* b  = nullptr;
    HRESULT              hr = CreateBuffer8(&desc, &b);
    if (FAILED(hr) || !b) {
        if (hr == ERR_NO_DRIVER)
            s_ds.failed = true;
        LogMsg(2, "DsDevice::CreateSound() failed %#x", (unsigned)hr);
        return nullptr;
    }
    if (initialData) {
        void* p1 = nullptr;
        DWORD b1 = 0;
        // Starting at offset 0 for the whole length cannot wrap, so no second region is asked for.
        hr       = b->Lock(0, bytes, &p1, &b1, nullptr, nullptr, 0);
        if (FAILED(hr)) {
            LogMsg(2, "DsDev::CreateSound() lock failed %#x", (unsigned)hr);
            b->Release();
            return nullptr;
        }
        memcpy(p1, initialData, b1 < bytes ? b1 : bytes);
        hr = b->Unlock(p1, b1, nullptr, 0);
        // Only logged: the data is already written and the buffer is still returned.
        if (FAILED(hr))
            LogMsg(0, "DsDev::CreateSound() unlock failed %#x", (unsigned)hr);
    }
    // Counted last, so the failure returns above have nothing to undo.
    if (hardware)
        ++s_ds.hardwareSounds;
    return (SndDeviceSound*)b;
}

// Gives a second, separately playable buffer with the same samples. It first tries a full copy in
// hardware, if voice mode and limit allow; otherwise, except in mode 0, it makes a DirectSound
// duplicate. The source must be non-null and keeps its own reference.
SndDeviceSound* DsDevice::DuplicateSound(SndDeviceSound* sound) {
    IDirectSoundBuffer8* old = Buffer(sound);
    ASSERT(old);
    DSBCAPS caps = {};
    caps.dwSize  = sizeof(caps);
    old->GetCaps(&caps);
    uint32_t mode    = SndGetVoiceMode();
    // Mode 2 never copies to hardware, mode 1 only sounds with 3D control, other modes any sound.
    // The limit is exclusive: with 256, a copy is tried at 255 hardware sounds but not at 256.
    bool     tryCopy = mode != 2 && !(mode == 1 && !(caps.dwFlags & DSBCAPS_CTRL3D)) &&
                   (uint32_t)s_ds.hardwareSounds < m_hardwareLimit;
    if (tryCopy) {
        WAVEFORMATEX f = {};
        old->GetFormat(&f, sizeof(f), nullptr);
        DSBUFFERDESC desc         = {};
        // Keeps the source's controls (volume, pan, 3D, frequency) and changes only the location.
        // The two location flags exclude each other, so the software one must be cleared.
        desc.dwFlags              = (caps.dwFlags & ~DSBCAPS_LOCSOFTWARE) | DSBCAPS_LOCHARDWARE;
        desc.dwBufferBytes        = caps.dwBufferBytes;
        desc.lpwfxFormat          = &f;
        IDirectSoundBuffer8* copy = nullptr;
        if (SUCCEEDED(CreateBuffer8(&desc, &copy)) && copy) {
            void *  to = nullptr, *from = nullptr;
            DWORD   toBytes = 0, fromBytes = 0;
            HRESULT hr = copy->Lock(0, caps.dwBufferBytes, &to, &toBytes, nullptr, nullptr, 0);
            if (SUCCEEDED(hr)) {
                hr = old->Lock(0, caps.dwBufferBytes, &from, &fromBytes, nullptr, nullptr, 0);
                // The copy is already locked here and must be unlocked before it is released
                // below.
                if (FAILED(hr))
                    copy->Unlock(to, toBytes, nullptr, 0);
            }
            if (FAILED(hr)) {
                LogMsg(0, "DsDev::DsLock() failed %#x", (unsigned)hr);
                copy->Release();
            } else {
                // The smaller of the two locked sizes, so neither region is overrun.
                memcpy(to, from, toBytes < fromBytes ? toBytes : fromBytes);
                if (FAILED(hr = old->Unlock(from, fromBytes, nullptr, 0)))
                    LogMsg(0, "DsUnlock failed %#x", (unsigned)hr);
                if (FAILED(hr = copy->Unlock(to, toBytes, nullptr, 0)))
                    LogMsg(0, "DsUnlock failed %#x", (unsigned)hr);
                ++s_ds.hardwareSounds;
                return (SndDeviceSound*)copy;
            }
        }
    }
    // Mode 0 accepts hardware only: without a hardware copy there is no sound, and the caller must
    // handle null.
    if (mode == 0)
        return nullptr;
    IDirectSoundBuffer* dup = nullptr;
    // A duplicate shares the source's sample memory instead of copying it, so writing to one
    // changes both. Position, volume and the other controls are its own.
    HRESULT             hr  = s_ds.ds->DuplicateSoundBuffer((IDirectSoundBuffer*)old, &dup);
    if (FAILED(hr) || !dup) {
        if (hr == ERR_NO_DRIVER)
            s_ds.failed = true;
        return nullptr;
    }
    IDirectSoundBuffer8* b = nullptr;
    // If the query fails, b stays null and the Release below frees the duplicate, so the caller
    // gets null.
    dup->QueryInterface(kIidBuffer8, (void**)&b);
    dup->Release();
    return (SndDeviceSound*)b;
}

// Locks a range for writing. A range past the end comes back in two parts: in a 1000-byte buffer,
// offset 900 and 300 bytes give 100 bytes at p1 and 200 at p2, the buffer's start. Each out
// pointer may be null; on failure the others receive null and 0.
bool DsDevice::Lock(SndDeviceSound* sound, uint32_t offset, uint32_t bytes, void** p1, uint32_t* b1, void** p2,
                    uint32_t* b2) {
    ASSERT(sound);
    IDirectSoundBuffer8* b  = Buffer(sound);
    void *               q1 = nullptr, *q2 = nullptr;
    DWORD                n1 = 0, n2 = 0;
    HRESULT              hr = b->Lock(offset, bytes, &q1, &n1, &q2, &n2, 0);
    // Restore brings back the memory but not its contents, so the caller has to write the samples
    // again. Only one retry is made.
    if (hr == ERR_BUFFER_LOST) {
        b->Restore();
        hr = b->Lock(offset, bytes, &q1, &n1, &q2, &n2, 0);
    }
    if (p1)
        *p1 = q1;
    if (b1)
        *b1 = n1;
    if (p2)
        *p2 = q2;
    if (b2)
        *b2 = n2;
    return SUCCEEDED(hr);
}

// Applies the sound's settings, then starts it from its current position; nothing here rewinds the
// buffer. format is read only with SND_FLAG_FREQUENCY.
void DsDevice::Play(const SndPlayInfo* info, const SndWaveFormat* format, SndDeviceSound* sound) {
    ASSERT(sound);
    IDirectSoundBuffer8* b = Buffer(sound);
    SetVolume(sound, info->totalVolume);
    if (info->flags & SND_FLAG_PAN)
        b->SetPan((LONG)(info->pan * 10000.0f));
    // For example, 22050 samples a second at a scale of 2.0 plays at 44100.
    if (info->flags & SND_FLAG_FREQUENCY)
        b->SetFrequency((DWORD)((float)format->samplesPerSec * info->frequencyScale));
    IDirectSound3DBuffer* b3 = nullptr;
    if (!s_ds.failed && (info->flags & SND_FLAG_3D) && s_ds.listener &&
        SUCCEEDED(b->QueryInterface(kIid3dBuffer, (void**)&b3)) && b3) {
        // The sound's own distance replaces the default: 100 with the default factors gives 15 and
        // 1500.
        float d = (info->flags & SND_FLAG_DISTANCE) ? info->distanceScale : m_distance;
        // These three are deferred and take hold at the next commit in UpdateListener.
        b3->SetMinDistance(d * m_minFactor, DS3D_DEFERRED);
        b3->SetMaxDistance(d * m_maxFactor, DS3D_DEFERRED);
        b3->SetPosition(info->position.x, info->position.y, info->position.z, DS3D_DEFERRED);
    }
    // Any one of the loop flags is enough.
    HRESULT hr = b->Play(0, 0, (info->flags & SND_DEVICE_LOOP_FLAGS) ? DSBPLAY_LOOPING : 0);
    if (hr == ERR_NO_DRIVER)
        s_ds.failed = true;
    // b3 is null for sounds that took no 3D path; otherwise this drops the reference from the
    // query above.
    if (b3)
        b3->Release();
}

// Moves the listener and commits. The commit applies the deferred settings of the listener and the
// 3D buffers together, so positions from Play and Set3dPosition wait for this call.
void DsDevice::UpdateListener(const SndVector& p, const SndVector& f) {
    if (!s_ds.listener)
        return;
    s_ds.listener->SetPosition(p.x, p.y, p.z, DS3D_DEFERRED);
    // The up vector is fixed at (0, 0, -1); only the forward direction varies.
    s_ds.listener->SetOrientation(f.x, f.y, f.z, 0.0f, 0.0f, -1.0f, DS3D_DEFERRED);
    if (OsCallGuarded(CommitGuarded, nullptr))
        return;
    LogMsg(2, "DirectSound initialization exception caught");
    // Post-increment: the first fault sees 0 and is forgiven, the second sees 1 and marks the
    // device failed.
    if (s_ds.exceptions++ > 0) {
        s_ds.failed = true;
        LogMsg(2, "DsDevice::UpdateListener(): Unhandled exception in CommitDeferredSettings().");
    }
}

// Sends a reverb preset to the listener in the structure of the EAX version in use. Does nothing
// without a listener, property set or preset, or with EAX off.
void DsDevice::SetEnvironment(const SndEnvPreset* preset) {
    if (!s_ds.listener || !s_ds.propertySet || !preset)
        return;
    const SndEnvPreset& p  = *preset;
    HRESULT             hr = S_OK;
    if (s_ds.eaxInUse == 2) {
        // Filled by position, so the order must follow the structure. The low-frequency, pan, echo
        // and modulation values of the preset have no place in version 2 and are left out.
        Eax2Listener e = {p.room,
                          p.roomHf,
                          p.roomRolloffFactor,
                          p.decayTime,
                          p.decayHfRatio,
                          p.reflections,
                          p.reflectionsDelay,
                          p.reverb,
                          p.reverbDelay,
                          0,
                          7.5f,
                          p.environmentDiffusion,
                          p.airAbsorptionHf,
                          0x20};
        hr             = s_ds.propertySet->Set(kEax2Listener, 1, nullptr, 0, &e, sizeof(e));
    } else if (s_ds.eaxInUse == 3) {
        Eax3Listener e         = {};
        e.environment          = 0;
        e.environmentSize      = 7.5f;
        e.environmentDiffusion = p.environmentDiffusion;
        e.room                 = p.room;
        e.roomHf               = p.roomHf;
        e.roomLf               = p.roomLf;
        e.decayTime            = p.decayTime;
        e.decayHfRatio         = p.decayHfRatio;
        e.decayLfRatio         = p.decayLfRatio;
        e.reflections          = p.reflections;
        e.reflectionsDelay     = p.reflectionsDelay;
        // The size comes from the destination, so the preset's array must be at least that large.
        memcpy(e.reflectionsPan, p.reflectionsPan, sizeof(e.reflectionsPan));
        e.reverb      = p.reverb;
        e.reverbDelay = p.reverbDelay;
        memcpy(e.reverbPan, p.reverbPan, sizeof(e.reverbPan));
        e.echoTime          = p.echoTime;
        e.echoDepth         = p.echoDepth;
        e.modulationTime    = p.modulationTime;
        e.modulationDepth   = p.modulationDepth;
        e.airAbsorptionHf   = p.airAbsorptionHf;
        e.hfReference       = 5000.0f;
        e.lfReference       = 250.0f;
        e.roomRolloffFactor = p.roomRolloffFactor;
        e.flags             = 0x20;
        hr                  = s_ds.propertySet->Set(kEax3Listener, 1, nullptr, 0, &e, sizeof(e));
    } else {
        return;
    }
    // One refusal turns EAX off until the next Init. With eaxInUse at 0, SetSoundEaxProperties
    // returns early too.
    if (FAILED(hr)) {
        ReleaseClear(&s_ds.propertySet);
        ReleaseClear(&s_ds.propertyBuffer);
        s_ds.eaxInUse = 0;
    }
}

// Sends a sound's reverb, obstruction and occlusion values to its own buffer. A refused property
// is ignored and leaves EAX on for other sounds.
void DsDevice::SetSoundEaxProperties(SndDeviceSound* sound, const SndEnvSoundProps* r) {
    ASSERT(sound);
    if (!s_ds.eaxInUse)
        return;
    DSBCAPS caps = {};
    caps.dwSize  = sizeof(caps);
    // Only 3D buffers in hardware are given EAX properties; software buffers are passed over
    // without an error.
    if (FAILED(Buffer(sound)->GetCaps(&caps)) || !(caps.dwFlags & DSBCAPS_CTRL3D) ||
        !(caps.dwFlags & DSBCAPS_LOCHARDWARE))
        return;
    IKsPropertySet* set = nullptr;
    if (FAILED(Buffer(sound)->QueryInterface(kIidPropertySet, (void**)&set)) || !set)
        return;
    if (s_ds.eaxInUse == 2) {
        // Filled by position. roomRolloff is sent only in this version, the two exclusion values
        // only in version 3.
        Eax2Buffer e = {r->direct,
                        r->directHf,
                        r->room,
                        r->roomHf,
                        r->roomRolloff,
                        r->obstruction,
                        r->obstructionLfRatio,
                        r->occlusion,
                        r->occlusionLfRatio,
                        0.5f,
                        0,
                        0.0f,
                        7};
        set->Set(kEax2Buffer, 1, nullptr, 0, &e, sizeof(e));
    } else {
        Eax3Buffer e = {r->direct,
                        r->directHf,
                        r->room,
                        r->roomHf,
                        r->obstruction,
                        r->obstructionLfRatio,
                        r->occlusion,
                        r->occlusionLfRatio,
                        1.5f,
                        1.0f,
                        r->exclusion,
                        r->exclusionLfRatio,
                        0,
                        0.0f,
                        0.0f,
                        0.0f,
                        1.0f,
                        7};
        set->Set(kEax3Buffer, 1, nullptr, 0, &e, sizeof(e));
    }
    // The property set was queried for this call alone; keeping its reference would keep the
    // buffer alive after ReleaseSound.
    set->Release();
}
