// DirectSound recording: capture driver list and capture buffer.
#include "External/Src/Aural/win32/src/aural_output_dsound_record.h"

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>

#include <cstring>

#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_string.h"

namespace Aural {

namespace {

// Lists the DirectSound capture drivers and runs one capture buffer shaped after a record sound.
// enumerate fills a fixed table through the KeepDriver callback, and start takes an index into
// that table to choose the device. start opens the device, then the buffer, and stores the sound
// last; position, lock and unlock work on that state until stop releases it. The library's entry
// points arrive as untyped pointers and are cast to the typedefs below, so their signatures must
// match exactly.
const char kSrc[] = "External/Src/Aural/win32/src/aural_output_dsound_record";

const GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
const GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// KeepDriver and start cast pointers between the two identifier types.
static_assert(sizeof(AURAL_GUID) == sizeof(GUID), "a driver identifier is 16 bytes");

typedef HRESULT(WINAPI* CaptureCreateProc)(LPCGUID, IDirectSoundCapture**, IUnknown*);
typedef HRESULT(WINAPI* CaptureEnumerateProc)(LPDSENUMCALLBACKA, void*);

BOOL CALLBACK KeepDriver(LPGUID guid, LPCSTR description, LPCSTR, LPVOID context) {
    ((DSoundRecord*)context)->keep((const AURAL_GUID*)guid, description);
    // TRUE asks for the next driver. Once the table is full the rest are still visited, and keep
    // drops them.
    return TRUE;
}

}  // namespace

void DSoundRecord::keep(const AURAL_GUID* guid, const char* description) {
    // DirectSound reports its primary driver with a null identifier; that entry gets no id in the
    // list.
    if (!guid || mDriverCount >= kMaxDrivers)
        return;
    // The text is copied because it belongs to the enumeration. A null description becomes an
    // empty name, so each counted entry has a name for driverInfo's strlen.
    char* name = StrDup(description ? description : "");
    if (!name)
        return;
    mDrivers[mDriverCount].name = name;
    mDrivers[mDriverCount].guid = *guid;
    ++mDriverCount;
}

void DSoundRecord::enumerate(void* enumerateProc) {
    if (mEnumerated)
        return;
    freeDrivers();
    if (enumerateProc)
        ((CaptureEnumerateProc)enumerateProc)(KeepDriver, this);
    // Set even when nothing was listed: an empty list stays until freeDrivers clears the flag.
    mEnumerated = true;
}

void DSoundRecord::freeDrivers() {
    for (int i = 0; i < mDriverCount; ++i)
        if (mDrivers[i].name)
            gGlobal->memPool->free(mDrivers[i].name, kSrc, __LINE__);
    memset(mDrivers, 0, sizeof(mDrivers));
    mDriverCount = 0;
    mEnumerated = false;
}

AURAL_RESULT DSoundRecord::driverInfo(int id, char* name, int length, AURAL_GUID* guid) const {
    if (id < 0 || id >= mDriverCount)
        return AURAL_RESULT_INVALID_PARAM;
    if (name && length > 0) {
        // The end mark takes one of the length characters: "Microphone" with length 5 gives
        // "Micr", and length 1 gives an empty name.
        size_t n = strlen(mDrivers[id].name);
        if (n > (size_t)length - 1)
            n = (size_t)length - 1;
        memcpy(name, mDrivers[id].name, n);
        name[n] = 0;
    }
    if (guid)
        *guid = mDrivers[id].guid;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSoundRecord::start(void* createProc, int driver, SoundI* sound, bool loop, int* rate) {
    if (!sound)
        return AURAL_RESULT_INVALID_PARAM;
    // A running capture ends here, even if the new one then fails. A null sound returns earlier
    // and leaves it running.
    stop();
    if (!createProc)
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    // An index outside the list passes a null identifier, which DirectSound takes as the default
    // capture device.
    const GUID* guid = driver >= 0 && driver < mDriverCount ? (const GUID*)&mDrivers[driver].guid : nullptr;
    if (FAILED(((CaptureCreateProc)createProc)(guid, &mDevice, nullptr)) || !mDevice) {
        mDevice = nullptr;
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    }
    mFormat = sound->mFormat;
    mLength = sound->mLength;
    int bits = 0;
    FormatGetBits((AURAL_FORMAT)mFormat, &bits);
    int channels = sound->mChannels;
    WAVEFORMATEXTENSIBLE wave;
    memset(&wave, 0, sizeof(wave));
    wave.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    wave.Format.nChannels = (WORD)channels;
    wave.Format.wBitsPerSample = (WORD)bits;
    wave.Samples.wValidBitsPerSample = (WORD)bits;
    // The bytes of WAVEFORMATEXTENSIBLE that follow its WAVEFORMATEX part.
    wave.Format.cbSize = 22;
    wave.Format.nSamplesPerSec = (DWORD)sound->mDefaultFrequency;
    // Bytes per frame: 16 bits in stereo give 16 * 2 / 8 = 4, or 176400 bytes per second at 44100
    // Hz.
    wave.Format.nBlockAlign = (WORD)(bits * channels / 8);
    wave.Format.nAvgBytesPerSec = wave.Format.nSamplesPerSec * wave.Format.nBlockAlign;
    wave.SubFormat = mFormat == AURAL_FORMAT_PCMFLOAT ? kSubtypeFloat : kSubtypePcm;
    if (rate)
        *rate = (int)wave.Format.nSamplesPerSec;
    // The buffer's size in 64 bits, so that a long sound cannot wrap it.
    uint64_t bytes = (uint64_t)wave.Format.nBlockAlign * mLength;
    DSCBUFFERDESC desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwBufferBytes = (DWORD)bytes;
    desc.lpwfxFormat = &wave.Format;
    // The test uses the 64-bit size, not the cut one in desc: 0x40000000 frames of 4 bytes would
    // read there as 0.
    if (bytes == 0 || bytes > 0x7FFFFFFFu || FAILED(mDevice->CreateCaptureBuffer(&desc, &mBuffer, nullptr)) ||
        !mBuffer) {
        mBuffer = nullptr;
        stop();
        return AURAL_RESULT_FORMAT;
    }
    if (FAILED(mBuffer->Start(loop ? DSCBSTART_LOOPING : 0))) {
        stop();
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    }
    // Set last, so position fails until the capture runs.
    mSound = sound;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSoundRecord::position(int* samples) const {
    if (!samples)
        return AURAL_RESULT_INVALID_PARAM;
    DWORD capture = 0, read = 0;
    if (!mBuffer || !mSound || FAILED(mBuffer->GetCurrentPosition(&capture, &read)))
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    unsigned int bytes = 0;
    int          bits = 0;
    SamplesToBytes(mSound->mLength, &bytes, mSound->mChannels, (AURAL_FORMAT)mSound->mFormat);
    FormatGetBits((AURAL_FORMAT)mSound->mFormat, &bits);
    // For 16-bit stereo, a read offset of 8000 bytes gives 8000 * 8 / 16 / 2 = 2000 samples.
    if (read >= bytes || bits <= 0 || mSound->mChannels <= 0) {
        *samples = 0;
        return AURAL_RESULT_OUTPUT_DRIVER_CALL;
    }
    *samples = (int)(read * 8 / (unsigned int)bits / (unsigned int)mSound->mChannels);
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSoundRecord::lock(unsigned int offset, unsigned int length, void** p1, void** p2, unsigned int* l1,
                                unsigned int* l2) {
    if (!p1 || !p2 || !l1 || !l2)
        return AURAL_RESULT_INVALID_PARAM;
    *p1 = *p2 = nullptr;
    *l1 = *l2 = 0;
    // Without a buffer the caller gets null parts of length 0 and still AURAL_RESULT_OK. The
    // second part is used when the range wraps past the buffer's end.
    if (mBuffer) {
        DWORD a = 0, b = 0;
        mBuffer->Lock(offset, length, p1, &a, p2, &b, 0);
        *l1 = a;
        *l2 = b;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSoundRecord::unlock(void* p1, void* p2, unsigned int l1, unsigned int l2) {
    if (mBuffer)
        mBuffer->Unlock(p1, l1, p2, l2);
    return AURAL_RESULT_OK;
}

void DSoundRecord::stop() {
    // The buffer goes before the device that created it. Nulling the pointers lets start call this
    // on a half-opened capture and lets it be repeated.
    if (mBuffer) {
        mBuffer->Stop();
        mBuffer->Release();
    }
    mBuffer = nullptr;
    if (mDevice)
        mDevice->Release();
    mDevice = nullptr;
    mSound = nullptr;
}

bool DSoundRecord::bufferFormat(unsigned int* bytes, bool* isFloat) const {
    if (!mBuffer)
        return false;
    DSCBCAPS caps;
    memset(&caps, 0, sizeof(caps));
    // DirectSound requires the structure's size to be set before GetCaps.
    caps.dwSize = sizeof(caps);
    WAVEFORMATEXTENSIBLE wave;
    memset(&wave, 0, sizeof(wave));
    DWORD got = 0;
    if (FAILED(mBuffer->GetCaps(&caps)) || FAILED(mBuffer->GetFormat(&wave.Format, sizeof(wave), &got)))
        return false;
    *bytes = caps.dwBufferBytes;
    *isFloat = wave.Format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && memcmp(&wave.SubFormat, &kSubtypeFloat, 16) == 0;
    return true;
}

}  // namespace Aural
