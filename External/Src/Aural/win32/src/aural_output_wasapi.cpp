// WASAPI output.
#include "External/Src/Aural/win32/src/aural_output_wasapi.h"

#include <windows.h>
#include <mmdeviceapi.h>
#include <audioclient.h>
#include <propidl.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>

#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"
#include "External/Src/Aural/win32/src/aural_output_timer.h"

namespace Aural {

namespace {

// Plays the software mix on a Windows audio endpoint and records from another into a ring, both
// through WASAPI. The callbacks gathered in the description table find their OutputWASAPI object
// through the OutputState they are given. A driver index is a place in the lists that enumerate()
// builds, so callbacks that take an index run it first. InitEx opens and primes the stream, Start
// arms the inherited timer, and its tick then works through GetPosition, Lock and Unlock.
// Recording has its own client, timer and lock, and CaptureTick moves its packets into the ring.
const char kSrc[] = "External/Src/Aural/win32/src/aural_output_wasapi";

// Interface identifiers, kept here so that no import library is needed.
const GUID kClsidEnumerator = {0xbcde0395, 0xe52f, 0x467c, {0x8e, 0x3d, 0xc4, 0x57, 0x92, 0x91, 0x69, 0x2e}};
const GUID kIidEnumerator = {0xa95664d2, 0x9614, 0x4f35, {0xa7, 0x46, 0xde, 0x8d, 0xb6, 0x36, 0x17, 0xe6}};
const GUID kIidAudioClient = {0x1cb9ad4c, 0xdbfa, 0x4c32, {0xb1, 0x78, 0xc2, 0xf5, 0x68, 0xa7, 0x03, 0xb2}};
const GUID kIidRenderClient = {0xf294acfc, 0x3146, 0x4483, {0xa7, 0xbf, 0xad, 0xdc, 0xa7, 0xc2, 0x60, 0xe2}};
const GUID kIidCaptureClient = {0xc8adbd64, 0xe71e, 0x48a0, {0xa4, 0xde, 0x18, 0x5c, 0x39, 0x5c, 0xd3, 0x17}};
const GUID kIidClock = {0xcd63314f, 0x3fba, 0x4a1b, {0x81, 0x2c, 0xef, 0x96, 0x35, 0x87, 0x28, 0xe7}};
const GUID kIidEndpoint = {0x1be09788, 0x6894, 0x4089, {0x85, 0x86, 0x9a, 0x2a, 0x6c, 0x26, 0x5a, 0xc5}};
const GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
const GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
const PROPERTYKEY kDeviceDesc = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 2};
const PROPERTYKEY kAdapterName = {{0x026e516e, 0xb814, 0x414b, {0x83, 0xcd, 0x85, 0x6d, 0x6f, 0xef, 0x48, 0x22}}, 2};

constexpr HRESULT kNotFound = (HRESULT)0x80070490;
// Append drops endpoints beyond this number and still reports success.
constexpr int     kMaxDrivers = 32;
// Size of each half of a name and of the joined name as well, so a long pair is cut when joined.
constexpr unsigned kNameBytes = 512;

// The two strings come from different allocators: the name goes back to the memory pool, the id to
// CoTaskMemFree. freeList keeps them apart.
struct Driver {
    wchar_t* id;
    char*    name;
};

// Takes the pointer by reference and clears it, so releasing the same field twice, or one that was
// never set, does nothing.
template <typename T> void Release(T*& p) {
    if (p)
        p->Release();
    p = nullptr;
}

// The base class supplies the playback timer and the block cursor; this class adds the endpoint
// lists and the COM interfaces. The playback interfaces are held until Close, the recording ones
// until RecordStop or Close.
class OutputWASAPI : public OutputTimer {
public:
    // Pairs CoInitialize in enumerate() with CoUninitialize in Close, so that repeated enumeration
    // does not initialise COM again.
    bool                 mComInitialised = false;
    // Set as the last step of InitEx. Stop tests it because mAudioClient may be null before that.
    bool                 mInitialised = false;
    // Chosen in InitEx from the flags and read by RecordStart too, so recording follows the
    // playback stream's share mode.
    bool                 mExclusive = false;
    int                  mRenderCount = 0;
    // Entry 0 is the default endpoint when there is one, because enumerate() adds it before the
    // others.
    Driver               mRender[kMaxDrivers] = {};
    IAudioClient*        mAudioClient = nullptr;
    IAudioClock*         mClock = nullptr;
    IAudioRenderClient*  mRenderClient = nullptr;
    // Points into the render client's own buffer; it is not ours to free.
    BYTE*                mPrimed = nullptr;
    // The size the client granted in frames, which may differ from the size asked for. Play
    // positions wrap at it.
    UINT32               mBufferFrames = 0;
    int                  mCaptureCount = 0;
    Driver               mCapture[kMaxDrivers] = {};
    IAudioClient*        mRecordClient = nullptr;
    IAudioCaptureClient* mCaptureClient = nullptr;
    uint8_t*             mRecordBuffer = nullptr;
    // Bytes of one frame as stored in the ring, counted with the sound's channels. Under mKeepLeft
    // a frame of the stream is twice as large.
    unsigned int         mRecordFrameSize = 0;
    float                mRecordPeriod = 0.0f;
    // Ring frame where the next packet goes, from 0 to mRecordRingLength - 1.
    unsigned int         mRecordCursor = 0;
    // True when a mono sound is recorded through a stereo stream; CaptureTick then stores the
    // first sample of each pair.
    bool                 mKeepLeft = false;
    bool                 mRecordSchedulerRegistered = false;
    // Created in InitEx and not in RecordStart, so recording needs an initialised output.
    OsCriticalSection*   mRecordLock = nullptr;
    UINT                 mRecordTimer = 0;

    static OutputWASAPI* of(OutputState* state) { return (OutputWASAPI*)state->output; }

    void freeList(Driver* list, int* count) {
        for (int i = 0; i < *count; ++i) {
            if (list[i].name)
                gGlobal->memPool->free(list[i].name, kSrc, __LINE__);
            if (list[i].id)
                CoTaskMemFree(list[i].id);
            list[i] = Driver();
        }
        *count = 0;
    }

    AURAL_RESULT enumerate();
    AURAL_RESULT openClient(const Driver& driver, IAudioClient** client, WAVEFORMATEX** mix);
    // Gives the mix's channels and format, or stereo 16-bit without a system. Lock and Unlock
    // convert between bytes and frames with these, and they must agree with the values tick() used
    // for its byte counts. The return value carries nothing.
    unsigned int channelsAndFormat(int* channels, int* format) const {
        int c = 2, f = AURAL_FORMAT_PCM16;
        if (mSystem)
            mSystem->getSoftwareFormat(nullptr, &f, &c, nullptr, nullptr, nullptr);
        *channels = c;
        *format = f;
        return 0;
    }
};

// "description (adapter)" of an endpoint, cut to the buffer.
void EndpointName(IPropertyStore* store, char* name) {
    // Both are initialised up front so that the clears at the end are valid even when a GetValue
    // fails.
    PROPVARIANT desc, adapter;
    PropVariantInit(&desc);
    PropVariantInit(&adapter);
    // Zeroed and converted with one byte held back, so each half stays terminated whatever the
    // conversion does. A property that cannot be read leaves its half empty, as in "Speakers ()".
    char a[kNameBytes] = {}, b[kNameBytes] = {};
    if (SUCCEEDED(store->GetValue(kDeviceDesc, &desc)) && desc.vt == VT_LPWSTR && desc.pwszVal)
        WideCharToMultiByte(CP_ACP, 0, desc.pwszVal, -1, a, (int)sizeof(a) - 1, nullptr, nullptr);
    if (SUCCEEDED(store->GetValue(kAdapterName, &adapter)) && adapter.vt == VT_LPWSTR && adapter.pwszVal)
        WideCharToMultiByte(CP_ACP, 0, adapter.pwszVal, -1, b, (int)sizeof(b) - 1, nullptr, nullptr);
    snprintf(name, kNameBytes, "%s (%s)", a, b);
    PropVariantClear(&desc);
    PropVariantClear(&adapter);
}

// Reads the display name and id of an endpoint.
AURAL_RESULT Describe(IMMDevice* device, char* name, wchar_t** id) {
    IPropertyStore* store = nullptr;
    if (FAILED(device->OpenPropertyStore(STGM_READ, &store)))
        return AURAL_RESULT_OUTPUT_INIT;
    EndpointName(store, name);
    store->Release();
    // The id is optional. When asked for, the string belongs to the caller, who frees it with
    // CoTaskMemFree.
    if (id && FAILED(device->GetId(id)))
        return AURAL_RESULT_OUTPUT_INIT;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Append(Driver* list, int* count, const char* name, IMMDevice* device) {
    // The default endpoint, added first, turns up again in the full collection; comparing with
    // entry 0 drops that second copy. Names are not compared with later entries. A full list also
    // returns OK, so enumeration goes on.
    if (*count >= kMaxDrivers || (*count > 0 && !strcmp(list[0].name, name)))
        return AURAL_RESULT_OK;
    char* copy = StrDup(name);
    if (!copy)
        return AURAL_RESULT_MEMORY;
    wchar_t* id = nullptr;
    if (FAILED(device->GetId(&id))) {
        // The entry is not in the list yet, so freeList would not find this copy.
        gGlobal->memPool->free(copy, kSrc, __LINE__);
        return AURAL_RESULT_OUTPUT_INIT;
    }
    // Written once both strings exist; every entry below the count is therefore complete.
    list[*count].name = copy;
    list[*count].id = id;
    ++*count;
    return AURAL_RESULT_OK;
}

AURAL_RESULT AddDefault(IMMDeviceEnumerator* enumerator, EDataFlow flow, Driver* list, int* count) {
    IMMDevice* device = nullptr;
    HRESULT    hr = enumerator->GetDefaultAudioEndpoint(flow, eConsole, &device);
    // Having no endpoint in this direction is no error: a machine without a microphone still gets
    // its render list.
    if (hr == kNotFound)
        return AURAL_RESULT_OK;
    if (FAILED(hr))
        return AURAL_RESULT_OUTPUT_INIT;
    char         name[kNameBytes];
    AURAL_RESULT result = Describe(device, name, nullptr);
    if (result == AURAL_RESULT_OK)
        result = Append(list, count, name, device);
    device->Release();
    return result;
}

// Builds both lists once and keeps them until Close. A failure leaves mEnumerated false, so the
// next call starts again from empty lists.
AURAL_RESULT OutputWASAPI::enumerate() {
    if (mEnumerated)
        return AURAL_RESULT_OK;
    if (!mComInitialised) {
        // Has to come before the first use of the memory pool, which freeList and Append reach
        // through gGlobal.
        gGlobal = mGlobal;
        CoInitialize(nullptr);
        mComInitialised = true;
    }
    // Entries left by an earlier run that failed part way are dropped here; otherwise they would
    // be listed twice.
    freeList(mRender, &mRenderCount);
    freeList(mCapture, &mCaptureCount);
    IMMDeviceEnumerator* enumerator = nullptr;
    if (FAILED(CoCreateInstance(kClsidEnumerator, nullptr, CLSCTX_ALL, kIidEnumerator, (void**)&enumerator)))
        return AURAL_RESULT_COM;
    // The defaults go in first, which makes index 0 the default device and gives Append the entry
    // to compare with.
    AURAL_RESULT result = AddDefault(enumerator, eRender, mRender, &mRenderCount);
    if (result == AURAL_RESULT_OK)
        result = AddDefault(enumerator, eCapture, mCapture, &mCaptureCount);
    IMMDeviceCollection* collection = nullptr;
    UINT                 n = 0;
    // Both directions are fetched in one collection and sorted by data flow below.
    if (result == AURAL_RESULT_OK &&
        (FAILED(enumerator->EnumAudioEndpoints(eAll, DEVICE_STATE_ACTIVE, &collection)) ||
         FAILED(collection->GetCount(&n))))
        result = AURAL_RESULT_OUTPUT_INIT;
    for (UINT i = 0; result == AURAL_RESULT_OK && i < n; ++i) {
        IMMDevice* device = nullptr;
        if (FAILED(collection->Item(i, &device))) {
            result = AURAL_RESULT_OUTPUT_INIT;
            break;
        }
        char name[kNameBytes];
        result = Describe(device, name, nullptr);
        // An endpoint whose direction cannot be read stays at eAll and goes into both lists.
        EDataFlow    flow = eAll;
        IMMEndpoint* endpoint = nullptr;
        if (SUCCEEDED(device->QueryInterface(kIidEndpoint, (void**)&endpoint))) {
            if (FAILED(endpoint->GetDataFlow(&flow)))
                flow = eAll;
            endpoint->Release();
        }
        if (result == AURAL_RESULT_OK && (flow == eRender || flow == eAll))
            result = Append(mRender, &mRenderCount, name, device);
        if (result == AURAL_RESULT_OK && (flow == eCapture || flow == eAll))
            result = Append(mCapture, &mCaptureCount, name, device);
        // Reached on failure too; the loop condition then ends the pass.
        device->Release();
    }
    Release(collection);
    enumerator->Release();
    if (result == AURAL_RESULT_OK)
        mEnumerated = true;
    return result;
}

// Opens an endpoint by its stored id and reads its mix format. The caller owns both outputs. On
// failure either may already be set, for instance the client when GetMixFormat fails, so callers
// free the mix format on that path as well.
AURAL_RESULT OutputWASAPI::openClient(const Driver& driver, IAudioClient** client, WAVEFORMATEX** mix) {
    IMMDeviceEnumerator* enumerator = nullptr;
    IMMDevice*           device = nullptr;
    AURAL_RESULT         result = AURAL_RESULT_OUTPUT_INIT;
    // Each step needs the pointer made by the one before, and the chain stops at the first
    // failure.
    if (SUCCEEDED(CoCreateInstance(kClsidEnumerator, nullptr, CLSCTX_ALL, kIidEnumerator, (void**)&enumerator)) &&
        SUCCEEDED(enumerator->GetDevice(driver.id, &device)) &&
        SUCCEEDED(device->Activate(kIidAudioClient, CLSCTX_ALL, nullptr, (void**)client)) &&
        SUCCEEDED((*client)->GetMixFormat(mix)))
        result = AURAL_RESULT_OK;
    // The client keeps its own references, so the device and enumerator can go at once.
    Release(device);
    Release(enumerator);
    return result;
}

AURAL_RESULT ListCount(OutputState* state, bool capture, int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    OutputWASAPI* self = OutputWASAPI::of(state);
    AURAL_RESULT  result = self->enumerate();
    *count = capture ? self->mCaptureCount : self->mRenderCount;
    return result;
}

AURAL_RESULT ListInfo(OutputState* state, bool capture, int id, char* name, int length, AURAL_GUID* guid) {
    OutputWASAPI* self = OutputWASAPI::of(state);
    AURAL_RESULT  result = self->enumerate();
    if (result != AURAL_RESULT_OK)
        return result;
    int           count = capture ? self->mCaptureCount : self->mRenderCount;
    const Driver* list = capture ? self->mCapture : self->mRender;
    if (id < 0 || id >= count)
        return AURAL_RESULT_INVALID_PARAM;
    // strncpy adds no terminator when the name fills the space, so the last byte is set by hand. A
    // length of 1 gives an empty string.
    if (name && length >= 1) {
        strncpy(name, list[id].name, (size_t)length - 1);
        name[length - 1] = 0;
    }
    // An id too short to parse leaves the caller's GUID as it was, and the call still succeeds.
    if (guid)
        WasapiGuidFromId(list[id].id, guid);
    return AURAL_RESULT_OK;
}

AURAL_RESULT GetNumDrivers(OutputState* state, int* count) {
    return ListCount(state, false, count);
}

AURAL_RESULT GetDriverInfo(OutputState* state, int id, char* name, int length, AURAL_GUID* guid) {
    return ListInfo(state, false, id, name, length, guid);
}

AURAL_RESULT RecordGetNumDrivers(OutputState* state, int* count) {
    return ListCount(state, true, count);
}

AURAL_RESULT RecordGetDriverInfo(OutputState* state, int id, char* name, int length, AURAL_GUID* guid) {
    return ListInfo(state, true, id, name, length, guid);
}

// Caps of an endpoint of the list from its mix format.
AURAL_RESULT EndpointCaps(OutputWASAPI* self, const Driver& driver, int* caps, int* minRate, int* maxRate,
                          int* speakerMode) {
    IAudioClient* client = nullptr;
    WAVEFORMATEX* mix = nullptr;
    AURAL_RESULT  result = self->openClient(driver, &client, &mix);
    if (result == AURAL_RESULT_OK) {
        // Channel counts without a case, such as 1 or 3, are reported as stereo.
        int mode = AURAL_SPEAKERMODE_STEREO;
        switch (mix->nChannels) {
        case 4: mode = AURAL_SPEAKERMODE_QUAD; break;
        case 6: mode = AURAL_SPEAKERMODE_5POINT1; break;
        case 8: mode = AURAL_SPEAKERMODE_7POINT1; break;
        default: break;
        }
        if (speakerMode)
            *speakerMode = mode;
        // The mix format has a single rate, so the lowest and highest rate come out equal.
        if (minRate)
            *minRate = (int)mix->nSamplesPerSec;
        if (maxRate)
            *maxRate = (int)mix->nSamplesPerSec;
        // More than two channels adds bit 0x04; the other bits are the same in both masks.
        if (caps)
            *caps = mix->nChannels > 2 ? 0xFC : 0xF8;
    }
    // Runs after a failed open too, where either output may have been filled.
    if (mix)
        CoTaskMemFree(mix);
    Release(client);
    return result;
}

AURAL_RESULT ListCaps(OutputState* state, bool capture, int id, int* caps, int* minRate, int* maxRate,
                      int* speakerMode) {
    OutputWASAPI* self = OutputWASAPI::of(state);
    AURAL_RESULT  result = self->enumerate();
    if (result != AURAL_RESULT_OK)
        return result;
    if (id < 0 || id >= (capture ? self->mCaptureCount : self->mRenderCount))
        return AURAL_RESULT_INVALID_PARAM;
    return EndpointCaps(self, capture ? self->mCapture[id] : self->mRender[id], caps, minRate, maxRate, speakerMode);
}

AURAL_RESULT GetDriverCapsEx(OutputState* state, int id, int* caps, int* minRate, int* maxRate, int* speakerMode) {
    return ListCaps(state, false, id, caps, minRate, maxRate, speakerMode);
}

AURAL_RESULT RecordGetDriverCaps(OutputState* state, int id, int* caps, int* minRate, int* maxRate) {
    return ListCaps(state, true, id, caps, minRate, maxRate, nullptr);
}

// A channel count with no matching mode, such as 3, keeps the mode passed in.
int SpeakerModeFor(int channels, int mode) {
    switch (channels) {
    case 1: return AURAL_SPEAKERMODE_MONO;
    case 2: return AURAL_SPEAKERMODE_STEREO;
    case 4: return AURAL_SPEAKERMODE_QUAD;
    case 6: return AURAL_SPEAKERMODE_5POINT1;
    case 8: return AURAL_SPEAKERMODE_7POINT1;
    default: return mode;
    }
}

// The stream format: the mix format's channels at the caller's rate, bits
// and sample type.
WAVEFORMATEXTENSIBLE StreamFormat(int channels, int rate, int bits, bool isFloat) {
    WAVEFORMATEXTENSIBLE f;
    memset(&f, 0, sizeof(f));
    f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    f.Format.nChannels = (WORD)channels;
    f.Format.nSamplesPerSec = (DWORD)rate;
    f.Format.wBitsPerSample = (WORD)bits;
    // The derived fields have to agree with the basic ones or the format is refused. Six channels
    // of 16 bits give 12 bytes a frame, and at 48000 Hz 576000 bytes a second.
    f.Format.nBlockAlign = (WORD)(bits * channels / 8);
    f.Format.nAvgBytesPerSec = f.Format.nSamplesPerSec * f.Format.nBlockAlign;
    // Counts the bytes after the WAVEFORMATEX part, not the whole structure.
    f.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
    f.Samples.wValidBitsPerSample = (WORD)bits;
    // Zero assigns no speaker positions to the channels.
    f.dwChannelMask = 0;
    f.SubFormat = isFloat ? kSubtypeFloat : kSubtypePcm;
    return f;
}

// Opens the render stream in a fixed order: client, format, Initialize, services, priming. It may
// change the caller's rate and speaker mode to those of the device, and the caller has to mix with
// the values it gets back. Interfaces obtained before a failure stay in the object, where Close
// releases them.
AURAL_RESULT InitEx(OutputState* state, int driver, unsigned int flags, int* rate, int, int* format, int* speakerMode,
                    unsigned int blockLength, int blockCount, void*, void*, void*) {
    OutputWASAPI* self = OutputWASAPI::of(state);
    AURAL_RESULT  result = self->enumerate();
    if (result != AURAL_RESULT_OK)
        return result;
    // An empty list takes precedence over a null pointer, so a machine without an output device
    // reports OUTPUT_INIT.
    if (self->mRenderCount == 0 || !rate || !format || !speakerMode)
        return self->mRenderCount == 0 ? AURAL_RESULT_OUTPUT_INIT : AURAL_RESULT_INVALID_PARAM;
    if (driver < 0 || driver >= self->mRenderCount)
        return AURAL_RESULT_INVALID_PARAM;
    if (flags & 0x100)
        self->mExclusive = true;
    WAVEFORMATEX* mix = nullptr;
    result = self->openClient(self->mRender[driver], &self->mAudioClient, &mix);
    if (result != AURAL_RESULT_OK) {
        if (mix)
            CoTaskMemFree(mix);
        return result;
    }
    int bits = 0;
    result = FormatGetBits(*format, &bits);
    if (result != AURAL_RESULT_OK) {
        CoTaskMemFree(mix);
        return result;
    }
    // Raw mode is left to the caller, but the stream below still takes the endpoint's channel
    // count.
    if (*speakerMode != AURAL_SPEAKERMODE_RAW)
        *speakerMode = SpeakerModeFor(mix->nChannels, *speakerMode);
    WAVEFORMATEXTENSIBLE stream = StreamFormat(mix->nChannels, *rate, bits, *format == AURAL_FORMAT_PCMFLOAT);
    AUDCLNT_SHAREMODE    share = self->mExclusive ? AUDCLNT_SHAREMODE_EXCLUSIVE : AUDCLNT_SHAREMODE_SHARED;
    WAVEFORMATEX*        closest = nullptr;
    // Exclusive mode has no closest match and takes null here. In shared mode the suggestion is
    // freed without being read.
    HRESULT              hr = self->mAudioClient->IsFormatSupported(share, &stream.Format,
                                                                     self->mExclusive ? nullptr : &closest);
    if (closest)
        CoTaskMemFree(closest);
    // Only the rate falls back to the device's; channels and bits stay. Asking for 44100 on a
    // 48000 Hz endpoint sets *rate to 48000, so the mix is made at the device's rate. The byte
    // rate follows, while the frame size does not depend on the rate.
    if (hr == AUDCLNT_E_UNSUPPORTED_FORMAT || hr == S_FALSE) {
        stream.Format.nSamplesPerSec = mix->nSamplesPerSec;
        stream.Format.nAvgBytesPerSec = mix->nSamplesPerSec * stream.Format.nBlockAlign;
        *rate = (int)mix->nSamplesPerSec;
    }
    CoTaskMemFree(mix);
    REFERENCE_TIME defaultPeriod = 0, minimumPeriod = 0;
    if (FAILED(self->mAudioClient->GetDevicePeriod(&defaultPeriod, &minimumPeriod)))
        return AURAL_RESULT_OUTPUT_INIT;
    REFERENCE_TIME period = self->mExclusive ? minimumPeriod : defaultPeriod;
    // Converted to units of 100 ns: 4 blocks of 1024 at 48000 Hz give 853333, about 85 ms. The
    // product is already 40960000000 there, so it needs 64 bits.
    REFERENCE_TIME duration =
        (REFERENCE_TIME)((int64_t)blockLength * blockCount * 10000000LL / (int64_t)stream.Format.nSamplesPerSec);
    // The periodicity must be 0 in shared mode, so the period is passed in exclusive mode alone.
    hr = self->mAudioClient->Initialize(share, 0, duration, self->mExclusive ? period : 0, &stream.Format, nullptr);
    if (hr == AUDCLNT_E_UNSUPPORTED_FORMAT)
        return AURAL_RESULT_OUTPUT_FORMAT;
    // The services exist only after Initialize. The last two calls take and release the whole
    // buffer once, so the stream starts with a full queue and the first ticks do not race an empty
    // one.
    if (FAILED(hr) || FAILED(self->mAudioClient->GetBufferSize(&self->mBufferFrames)) ||
        FAILED(self->mAudioClient->GetService(kIidRenderClient, (void**)&self->mRenderClient)) ||
        FAILED(self->mAudioClient->GetService(kIidClock, (void**)&self->mClock)) ||
        FAILED(self->mRenderClient->GetBuffer(self->mBufferFrames, &self->mPrimed)) ||
        FAILED(self->mRenderClient->ReleaseBuffer(self->mBufferFrames, 0)))
        return AURAL_RESULT_OUTPUT_INIT;
    result = OsCriticalSectionCreate(&self->mRecordLock, false);
    if (result != AURAL_RESULT_OK)
        return result;
    self->mInitialised = true;
    return AURAL_RESULT_OK;
}

// Releases the interfaces first and leaves COM afterwards, since none may be used once COM is shut
// down. No timer is killed here, so Stop and RecordStop have to come before it. Pointers and flags
// are reset, which lets a later enumerate() start COM and the lists anew.
AURAL_RESULT Close(OutputState* state) {
    OutputWASAPI* self = OutputWASAPI::of(state);
    Release(self->mClock);
    Release(self->mRenderClient);
    Release(self->mAudioClient);
    Release(self->mCaptureClient);
    Release(self->mRecordClient);
    self->freeList(self->mRender, &self->mRenderCount);
    self->freeList(self->mCapture, &self->mCaptureCount);
    if (self->mRecordBuffer)
        gGlobal->memPool->free(self->mRecordBuffer, kSrc, __LINE__);
    self->mRecordBuffer = nullptr;
    if (self->mComInitialised)
        CoUninitialize();
    if (self->mRecordLock)
        OsCriticalSectionFree(self->mRecordLock);
    self->mRecordLock = nullptr;
    self->mInitialised = false;
    self->mEnumerated = false;
    self->mComInitialised = false;
    return AURAL_RESULT_OK;
}

// Lends the render client without adding a reference, so the caller must not release it. It is
// null before InitEx.
AURAL_RESULT GetHandle(OutputState* state, void** handle) {
    if (!handle)
        return AURAL_RESULT_INVALID_PARAM;
    *handle = OutputWASAPI::of(state)->mRenderClient;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Start(OutputState* state) {
    OutputWASAPI* self = OutputWASAPI::of(state);
    // The timer goes first. A tick that arrives before the client starts finds the primed buffer
    // full, and Lock grants it nothing.
    AURAL_RESULT  result = self->start();
    if (result != AURAL_RESULT_OK)
        return result;
    return SUCCEEDED(self->mAudioClient->Start()) ? AURAL_RESULT_OK : AURAL_RESULT_OUTPUT_DRIVER_CALL;
}

AURAL_RESULT Stop(OutputState* state) {
    OutputWASAPI* self = OutputWASAPI::of(state);
    if (!self->mInitialised)
        return AURAL_RESULT_OK;
    // Ends the ticks before the client is stopped, so no Lock or Unlock is in progress at that
    // point.
    self->stop();
    return SUCCEEDED(self->mAudioClient->Stop()) ? AURAL_RESULT_OK : AURAL_RESULT_OUTPUT_DRIVER_CALL;
}

// Derives the play position from the device clock, as a frame within the buffer, and moves the
// feed's cursor when the queue has run dry.
AURAL_RESULT GetPosition(OutputState* state, unsigned int* position) {
    OutputWASAPI* self = OutputWASAPI::of(state);
    UINT64        clock = 0, frequency = 0;
    if (!position || !self->mClock || FAILED(self->mClock->GetPosition(&clock, nullptr)) ||
        FAILED(self->mClock->GetFrequency(&frequency)) || frequency == 0 || self->mBufferFrames == 0)
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    int rate = 0;
    self->mSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Clock over frequency is seconds played; multiplying by the rate first keeps the fraction. At
    // 48000 Hz, clock 5000000 and frequency 10000000 give 24000 frames, which is 3520 in a buffer
    // of 4096.
    unsigned int frames = (unsigned int)((UINT64)rate * clock / frequency);
    *position = frames % self->mBufferFrames;
    UINT32 padding = 0;
    if (FAILED(self->mAudioClient->GetCurrentPadding(&padding)))
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    // Nothing is queued, so the old cursor says nothing about what is still to be played. It moves
    // to the block after the played one, and the tick refills every other block: playing block 3
    // of 4 sets it to 0, and 0, 1 and 2 are mixed. This works because tick() reads the cursor
    // after this call.
    if (padding == 0) {
        unsigned int length = 0;
        int          blocks = 0;
        self->mSystem->getDSPBufferSize(&length, &blocks);
        if (length && blocks > 0)
            self->mNextBlock = (int)(((*position / length) % (unsigned int)blocks + 1) % (unsigned int)blocks);
    }
    return AURAL_RESULT_OK;
}

// The offset is ignored: the render client is a queue that hands out the next free frames, not a
// ring to be addressed. For the same reason there is no second region.
AURAL_RESULT Lock(OutputState* state, unsigned int, unsigned int length, void** p1, void** p2, unsigned int* l1,
                  unsigned int* l2) {
    OutputWASAPI* self = OutputWASAPI::of(state);
    UINT32        padding = 0;
    if (FAILED(self->mAudioClient->GetCurrentPadding(&padding)))
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    int channels = 0, format = 0;
    self->channelsAndFormat(&channels, &format);
    unsigned int frames = 0;
    AURAL_RESULT result = BytesToSamples(length, &frames, channels, format);
    if (result != AURAL_RESULT_OK)
        return result;
    *p1 = nullptr;
    *l1 = 0;
    // The block is granted when more than its size is free. With 4096 frames, 3500 of them queued,
    // 596 are free and a block of 1024 gets an empty region. That is still OK, so the tick mixes 0
    // samples and moves its cursor on.
    if (self->mBufferFrames - padding > frames) {
        BYTE* data = nullptr;
        if (FAILED(self->mRenderClient->GetBuffer(frames, &data)))
            return AURAL_RESULT_OUTPUT_DRIVER_CALL;
        *p1 = data;
        *l1 = length;
    }
    *p2 = nullptr;
    *l2 = 0;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Unlock(OutputState* state, void*, void*, unsigned int l1, unsigned int) {
    OutputWASAPI* self = OutputWASAPI::of(state);
    int           channels = 0, format = 0;
    self->channelsAndFormat(&channels, &format);
    unsigned int frames = 0;
    // The count released has to match the count taken in Lock; a region that was refused arrives
    // as l1 of 0 and releases 0 frames.
    AURAL_RESULT result = BytesToSamples(l1, &frames, channels, format);
    if (result != AURAL_RESULT_OK)
        return result;
    return SUCCEEDED(self->mRenderClient->ReleaseBuffer(frames, 0)) ? AURAL_RESULT_OK
                                                                     : AURAL_RESULT_OUTPUT_DRIVER_CALL;
}

// Drains the capture packets into the record ring.
AURAL_RESULT CaptureTick(OutputWASAPI* self) {
    // Done here because it has to run on the capture timer's thread; RecordStart runs on the
    // caller's.
    if (!self->mRecordSchedulerRegistered) {
        OsRegisterProAudioThread();
        self->mRecordSchedulerRegistered = true;
    }
    unsigned int ring = self->mRecordRingLength, frameSize = self->mRecordFrameSize;
    UINT32       packet = 0;
    // A ring length of 0 would divide by zero in the wrapping below.
    if (!self->mCaptureClient || ring == 0 || FAILED(self->mCaptureClient->GetNextPacketSize(&packet)))
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    while (packet != 0) {
        BYTE*  data = nullptr;
        UINT32 frames = 0;
        DWORD  flags = 0;
        if (FAILED(self->mCaptureClient->GetBuffer(&data, &frames, &flags, nullptr, nullptr)))
            return AURAL_RESULT_OUTPUT_DRIVER_CALL;
        // Packet frames are two samples wide here and ring frames one. For 16-bit mono, packet
        // frame 3 is read at byte 12 and 2 bytes go to ring frame cursor + 3.
        if (self->mKeepLeft) {
            for (UINT32 f = 0; f < frames; ++f)
                memcpy(self->mRecordBuffer + (size_t)((self->mRecordCursor + f) % ring) * frameSize,
                       data + (size_t)f * frameSize * 2, frameSize);
        } else {
            // Splits a packet at the end of the ring: with 1000 frames, the cursor at 900 and a
            // packet of 240, 100 go to the end and 140 to the start. One wrap is enough, because
            // the ring is as long as the client's buffer and no packet is longer.
            UINT32 first = frames < ring - self->mRecordCursor ? frames : ring - self->mRecordCursor;
            memcpy(self->mRecordBuffer + (size_t)self->mRecordCursor * frameSize, data, (size_t)first * frameSize);
            if (frames > first)
                memcpy(self->mRecordBuffer, data + (size_t)first * frameSize, (size_t)(frames - first) * frameSize);
        }
        // The packet has to be given back before the next one can be taken; its data pointer is
        // invalid from here on.
        if (FAILED(self->mCaptureClient->ReleaseBuffer(frames)))
            return AURAL_RESULT_OUTPUT_DRIVER_CALL;
        self->mRecordCursor = (self->mRecordCursor + frames) % ring;
        if (FAILED(self->mCaptureClient->GetNextPacketSize(&packet)))
            return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    }
    return AURAL_RESULT_OK;
}

void CALLBACK CaptureTimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    OutputWASAPI* self = (OutputWASAPI*)user;
    // Holds the lock for the whole drain, so RecordStop cannot free the ring in the middle of a
    // copy. The result is dropped and the next tick tries again.
    OsCriticalSectionEnter(self->mRecordLock);
    if (self->mRecording)
        CaptureTick(self);
    OsCriticalSectionLeave(self->mRecordLock);
}

// Opens the capture stream in the sound's format, or the nearest one CaptureTick can store, and
// starts the timer that drains it. The target supplies the format; its sample data is not touched
// here. A failure part way leaves the client in the object, where RecordStop can still release it.
AURAL_RESULT RecordStart(OutputState* state, int driver, void* target, bool) {
    OutputWASAPI* self = OutputWASAPI::of(state);
    SoundI*       sound = (SoundI*)target;
    if (!sound || sound->mLength == 0)
        return AURAL_RESULT_INVALID_PARAM;
    AURAL_RESULT result = self->enumerate();
    if (result != AURAL_RESULT_OK)
        return result;
    // The lock is missing until InitEx has succeeded, and the timer callback enters it without a
    // test.
    if (self->mCaptureCount == 0 || !self->mRecordLock)
        return AURAL_RESULT_OUTPUT_INIT;
    if (driver < 0 || driver >= self->mCaptureCount)
        return AURAL_RESULT_INVALID_PARAM;
    WAVEFORMATEX* mix = nullptr;
    result = self->openClient(self->mCapture[driver], &self->mRecordClient, &mix);
    int bits = 0;
    if (result == AURAL_RESULT_OK)
        result = FormatGetBits(sound->mFormat, &bits);
    if (result != AURAL_RESULT_OK) {
        if (mix)
            CoTaskMemFree(mix);
        return result;
    }
    // Unlike playback, this begins with the sound's own channel count and not the endpoint's.
    WAVEFORMATEXTENSIBLE stream =
        StreamFormat(sound->mChannels, (int)sound->mDefaultFrequency, bits, sound->mFormat == AURAL_FORMAT_PCMFLOAT);
    REFERENCE_TIME defaultPeriod = 0, minimumPeriod = 0;
    if (FAILED(self->mRecordClient->GetDevicePeriod(&defaultPeriod, &minimumPeriod))) {
        CoTaskMemFree(mix);
        return AURAL_RESULT_OUTPUT_INIT;
    }
    REFERENCE_TIME    period = self->mExclusive ? minimumPeriod : defaultPeriod;
    AUDCLNT_SHAREMODE share = self->mExclusive ? AUDCLNT_SHAREMODE_EXCLUSIVE : AUDCLNT_SHAREMODE_SHARED;
    self->mKeepLeft = false;
    WAVEFORMATEX* closest = nullptr;
    HRESULT hr = self->mRecordClient->IsFormatSupported(share, &stream.Format, self->mExclusive ? nullptr : &closest);
    if (closest)
        CoTaskMemFree(closest);
    if (hr == AUDCLNT_E_UNSUPPORTED_FORMAT || hr == S_FALSE) {
        // A mono sound on a stereo endpoint is captured in stereo and thinned to one channel by
        // CaptureTick. Other channel mismatches are left for Initialize to judge.
        if (sound->mChannels == 1 && mix->nChannels == 2) {
            stream.Format.nChannels = 2;
            stream.Format.nBlockAlign = (WORD)(bits * 2 / 8);
            self->mKeepLeft = true;
        }
        if (mix->nSamplesPerSec != stream.Format.nSamplesPerSec)
            stream.Format.nSamplesPerSec = mix->nSamplesPerSec;
        // Recomputed after both changes: 16-bit mono at 44100 on a stereo 48000 Hz endpoint
        // becomes 4 bytes a frame and 192000 bytes a second.
        stream.Format.nAvgBytesPerSec = stream.Format.nSamplesPerSec * stream.Format.nBlockAlign;
    }
    CoTaskMemFree(mix);
    // 5000000 units of 100 ns ask for half a second, which is 24000 frames at 48000 Hz.
    hr = self->mRecordClient->Initialize(share, 0, 5000000, self->mExclusive ? period : 0, &stream.Format, nullptr);
    if (hr == AUDCLNT_E_UNSUPPORTED_FORMAT)
        return AURAL_RESULT_FORMAT;
    if (FAILED(hr))
        return AURAL_RESULT_OUTPUT_INIT;
    // The rate really captured, which can differ from the sound's own after the fallback above.
    self->mRecordRate = (int)stream.Format.nSamplesPerSec;
    self->mRecordFormat = sound->mFormat;
    // Uses the sound's channels, not the stream's, so the ring holds mono frames even under
    // mKeepLeft.
    self->mRecordFrameSize = (unsigned int)(bits / 8 * sound->mChannels);
    UINT32 frames = 0;
    if (FAILED(self->mRecordClient->GetBufferSize(&frames)) ||
        FAILED(self->mRecordClient->GetService(kIidCaptureClient, (void**)&self->mCaptureClient)))
        return AURAL_RESULT_OUTPUT_INIT;
    // The ring takes the length of the client's buffer, which CaptureTick relies on to wrap at
    // most once per packet.
    self->mRecordRingLength = frames;
    unsigned int bytes = self->mRecordFrameSize * frames;
    self->mRecordBuffer = (uint8_t*)gGlobal->memPool->calloc(bytes ? bytes : 1, kSrc, __LINE__);
    if (!self->mRecordBuffer)
        return AURAL_RESULT_MEMORY;
    // The ring and its cursor must be ready before the timer is set, since its callback can run at
    // once.
    self->mRecordCursor = 0;
    self->mRecordSchedulerRegistered = false;
    // From units of 100 ns to milliseconds: a period of 100000 becomes 10.
    self->mRecordPeriod = (float)period * 0.0001f;
    self->mRecordTimer = timeSetEvent((UINT)self->mRecordPeriod, 0, CaptureTimerProc, (DWORD_PTR)self,
                                      TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
    if (!self->mRecordTimer || FAILED(self->mRecordClient->Start()))
        return AURAL_RESULT_OUTPUT_INIT;
    return AURAL_RESULT_OK;
}

AURAL_RESULT RecordStop(OutputState* state) {
    OutputWASAPI* self = OutputWASAPI::of(state);
    // Without a client there is nothing to stop, so a second call does nothing. With one, the lock
    // is sure to exist, as RecordStart checked it before opening the client.
    if (!self->mRecordClient)
        return AURAL_RESULT_OK;
    // Killed before the lock is taken. The kill waits for a running callback and that callback may
    // be waiting for the lock, so holding it here would deadlock.
    if (self->mRecordTimer)
        timeKillEvent(self->mRecordTimer);
    self->mRecordTimer = 0;
    OsCriticalSectionEnter(self->mRecordLock);
    self->mRecordClient->Stop();
    Release(self->mCaptureClient);
    Release(self->mRecordClient);
    if (self->mRecordBuffer)
        gGlobal->memPool->free(self->mRecordBuffer, kSrc, __LINE__);
    // Cleared so that Close does not free the ring again.
    self->mRecordBuffer = nullptr;
    OsCriticalSectionLeave(self->mRecordLock);
    return AURAL_RESULT_OK;
}

// The position is the write cursor, in ring frames and not in bytes.
AURAL_RESULT RecordGetPosition(OutputState* state, int* position) {
    if (!position)
        return AURAL_RESULT_INVALID_PARAM;
    *position = (int)OutputWASAPI::of(state)->mRecordCursor;
    return AURAL_RESULT_OK;
}

AURAL_RESULT RecordLock(OutputState* state, unsigned int offset, unsigned int length, void** p1, void** p2,
                        unsigned int* l1, unsigned int* l2) {
    OutputWASAPI* self = OutputWASAPI::of(state);
    // The ring's size is given in bytes: 24000 frames of 2 bytes make 48000.
    return OutputRecordRegion(self->mRecordBuffer, self->mRecordFrameSize * self->mRecordRingLength, offset, length,
                              p1, p2, l1, l2);
}

// Builds the object in memory supplied by the caller, which must hold at least the objectSize
// given in the description.
Output* Construct(void* memory) {
    return new (memory) OutputWASAPI();
}

// Reads hex digits from the highest down: "1f" gives 1 * 16 + 15 = 31. A character that is no hex
// digit counts as 0, and the caller must make sure the string is long enough.
unsigned int HexAt(const wchar_t* id, int at, int digits) {
    unsigned int value = 0;
    for (int i = 0; i < digits; ++i) {
        wchar_t c = id[at + i];
        unsigned int d = c >= L'0' && c <= L'9' ? (unsigned)(c - L'0')
                         : c >= L'a' && c <= L'f' ? (unsigned)(c - L'a' + 10)
                         : c >= L'A' && c <= L'F' ? (unsigned)(c - L'A' + 10)
                                                  : 0;
        value = value * 16 + d;
    }
    return value;
}

}  // namespace

bool WasapiGuidFromId(const wchar_t* id, AURAL_GUID* guid) {
    // The last digit read is at index 53, so 54 characters are the least that will do.
    if (!id || !guid || wcslen(id) < 54)
        return false;
    // The id is a prefix of 17 characters, a brace and then the GUID text, so its digits start at
    // 18. The gaps between the offsets, such as 26 before 27, step over the dashes.
    guid->Data1 = HexAt(id, 18, 8);
    guid->Data2 = (uint16_t)HexAt(id, 27, 4);
    guid->Data3 = (uint16_t)HexAt(id, 32, 4);
    guid->Data4[0] = (uint8_t)HexAt(id, 37, 2);
    guid->Data4[1] = (uint8_t)HexAt(id, 39, 2);
    // The last six bytes are consecutive digit pairs from index 42 to 53.
    for (int i = 0; i < 6; ++i)
        guid->Data4[2 + i] = (uint8_t)HexAt(id, 42 + 2 * i, 2);
    return true;
}

// Fills one static table and returns the same address on each call. The table is reset first, its
// list node included, so a call made while the node is linked into a list would wipe the links.
OutputDescription* OutputWASAPI_GetDescription() {
    static OutputDescription d;
    d = OutputDescription();
    d.name = "Aural WASAPI Output";
    d.version = 0x10100;
    d.polling = 0;
    d.outputType = AURAL_OUTPUTTYPE_WASAPI;
    // Tells the creator how much memory Construct needs; it has to follow the class as fields are
    // added.
    d.objectSize = sizeof(OutputWASAPI);
    d.getNumDrivers = GetNumDrivers;
    d.getDriverInfo = GetDriverInfo;
    d.getDriverCapsEx = GetDriverCapsEx;
    d.initEx = InitEx;
    d.close = Close;
    d.getHandle = GetHandle;
    d.start = Start;
    d.stop = Stop;
    d.getPosition = GetPosition;
    d.lock = Lock;
    d.unlock = Unlock;
    d.recordGetNumDrivers = RecordGetNumDrivers;
    d.recordGetDriverInfo = RecordGetDriverInfo;
    d.recordGetDriverCaps = RecordGetDriverCaps;
    d.recordStart = RecordStart;
    d.recordStop = RecordStop;
    d.recordGetPosition = RecordGetPosition;
    d.recordLock = RecordLock;
    d.construct = Construct;
    d.node.initNode();
    return &d;
}

}  // namespace Aural
