// A stand-in ASIO driver: an in-process COM server that serves the classes
// its state lists (any other class gets the first entry's settings), answers
// the driver slots from those settings and records what it is asked. The
// test drives the buffer switches itself through the recorded callbacks.
//
// Unconfigured (no class listed, as in a program that is not a test) it is a
// playing driver: two inputs and two outputs of 32-bit samples, 512 frames
// at 44100 Hz, a thread of its own switching the halves in real time, and
// outputs 0 and 1 written as a 16-bit stereo 44100 Hz WAV to the file the
// environment variable SK_ASIO_STANDIN_WAV names (nothing is written without
// it); the header's sizes are fixed up after every switch and at the stop.
#include "AsioStandIn.h"

#include "tests/support/SupportWav.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstring>

namespace {

// Serves an ASIO driver through COM, with this one state shared by the test, the driver and the
// player thread. DllGetClassObject makes a Factory, whose CreateInstance makes a Driver holding
// its own copy of the class settings. createBuffers stores the host's records and callbacks here;
// with no class listed, start then runs Play, which calls the host's buffer switch and passes the
// filled half to WriteOutputs. Buffers therefore have to be created before the player has anything
// to switch.
AsioStandInState s_state;

AsioStandInClass DefaultClass() {
    AsioStandInClass c = {};
    strcpy(c.name, "Skarnhold stand-in ASIO");
    c.version = 1;
    c.inputs = 2;
    c.outputs = 2;
    // Equal limits leave the host one size to choose.
    c.minimum = c.maximum = c.preferred = 512;
    c.granularity = 0;
    c.rate = 44100.0;
    for (int k = 0; k < kAsioStandInChannels; ++k)
        c.types[k] = Aural::ASIO_TYPE_INT32_LSB;
    return c;
}

// Never returns null. The pointer may lead into s_state, where the test can change the entry, so
// Driver copies what it points at.
AsioStandInClass* ClassOf(REFCLSID id) {
    static AsioStandInClass s_default = DefaultClass();
    for (int i = 0; i < s_state.classCount; ++i)
        if (IsEqualGUID(s_state.classes[i].classId, id))
            return &s_state.classes[i];
    return s_state.classCount > 0 ? &s_state.classes[0] : &s_default;
}

// The playing driver's thread: one switch per half, on a clock that does not
// drift, until the stop event.
struct Player {
    HANDLE  thread = nullptr;
    HANDLE  stop = nullptr;
    FILE*   wav = nullptr;
    uint32_t dataBytes = 0;
    long    frames = 0;
    // Frames switched since the start; getSamplePosition reports it.
    int64_t position = 0;
};

Player s_player;

// Takes the records as two inputs followed by two outputs, so records 2 and 3 are left and right.
// With fewer than four records nothing is written.
void WriteOutputs(long half) {
    Aural::AsioBufferRecord* r = s_state.records;
    if (!s_player.wav || !r || s_state.createdCount < 4)
        return;
    const int32_t* left = (const int32_t*)r[2].halves[half];
    const int32_t* right = (const int32_t*)r[3].halves[half];
    int16_t        frame[2];
    for (long j = 0; j < s_player.frames; ++j) {
        // Keeps the upper 16 bits of the sample: 0x12345678 becomes 0x1234.
        frame[0] = (int16_t)(left[j] >> 16);
        frame[1] = (int16_t)(right[j] >> 16);
        // Compared before the addition, so the 32-bit byte count cannot wrap.
        if (s_player.dataBytes > 0xFFFFFFFFu - 60 - sizeof(frame))
            break;  // a WAV holds at most 4 GiB
        if (fwrite(frame, sizeof(frame), 1, s_player.wav) == 1)
            s_player.dataBytes += sizeof(frame);
    }
    SupportWavHeader(s_player.wav, 2, 44100, s_player.dataBytes);
}

DWORD WINAPI Play(void*) {
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int64_t n = 0;; ++n) {
        QueryPerformanceCounter(&now);
        // Each due time is counted from the start, not from the last switch, so rounding and late
        // wake-ups do not add up. With 512 frames, switch 1 is due at 11.6 ms and switch 100 at
        // 1161 ms. A late thread waits 0 ms and catches up.
        double due = (double)(n * s_player.frames) / 44100.0;
        double at = (double)(now.QuadPart - start.QuadPart) / (double)frequency.QuadPart;
        DWORD  wait = due > at ? (DWORD)((due - at) * 1000.0) : 0;
        // The wait is both the pacing and the stop check, so a stop interrupts it at once.
        if (WaitForSingleObject(s_player.stop, wait) == WAIT_OBJECT_0)
            return 0;
        long half = (long)(n & 1);
        // The host fills the half during this call, so WriteOutputs has to come after it. A
        // position read inside the call does not yet count this half.
        if (s_state.callbacks && s_state.callbacks->bufferSwitch)
            s_state.callbacks->bufferSwitch(half, 0);
        s_player.position += s_player.frames;
        WriteOutputs(half);
    }
}

// A second start while the thread runs changes nothing.
void StartPlayer(long frames) {
    if (s_player.thread)
        return;
    s_player.frames = frames;
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("SK_ASIO_STANDIN_WAV", path, sizeof(path));
    // For a path that does not fit, the call returns the size it needs, which the upper bound
    // rejects; 0 means the variable is unset or empty.
    if (n > 0 && n < sizeof(path) && (s_player.wav = fopen(path, "wb")) != nullptr)
        SupportWavHeader(s_player.wav, 2, 44100, 0);
    // The event must exist before the thread, which waits on it from its first pass.
    s_player.stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    s_player.thread = CreateThread(nullptr, 0, Play, nullptr, 0, nullptr);
}

// Waits for the thread to end before closing the file and handles it uses. It must not be called
// from within the buffer switch, where the player thread would wait for itself. Calling it again
// is harmless: the reset below clears the thread handle.
void StopPlayer() {
    if (!s_player.thread)
        return;
    SetEvent(s_player.stop);
    WaitForSingleObject(s_player.thread, INFINITE);
    CloseHandle(s_player.thread);
    CloseHandle(s_player.stop);
    if (s_player.wav) {
        SupportWavHeader(s_player.wav, 2, 44100, s_player.dataBytes);
        fclose(s_player.wav);
    }
    s_player = Player();
}

// One driver instance. Its settings are fixed at construction, so later edits to the state's class
// list reach only drivers created afterwards.
class Driver final : public Aural::AsioDriver {
public:
    Driver(const AsioStandInClass* settings, REFCLSID id) : mSettings(*settings), mId(id) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // ASIO hosts pass the driver's class id as the interface id too, so both are accepted.
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, mId)) {
            AddRef();
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++mRefs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --mRefs;
        if (left == 0) {
            ++s_state.releases;
            delete this;
        }
        return left;
    }
    long init(void* systemHandle) override {
        ++s_state.inits;
        s_state.systemHandle = systemHandle;
        // Here 1 means success and 0 failure, unlike the slots below that return 0 for success.
        return mSettings.failInit ? 0 : 1;
    }
    void getDriverName(char* name) override {
        // strncpy adds no terminator when the name fills all 31 characters; name needs room for
        // 32.
        strncpy(name, mSettings.name, 31);
        name[31] = 0;
    }
    long getDriverVersion() override { return mSettings.version; }
    void getErrorMessage(char* text) override { strcpy(text, "stand-in refused"); }
    long start() override {
        ++s_state.starts;
        // With classes listed, no thread runs and the test makes the switches.
        if (s_state.classCount == 0)
            StartPlayer(mSettings.preferred);
        return 0;
    }
    long stop() override {
        StopPlayer();
        return ++s_state.stops, 0;
    }
    long getChannels(long* inputs, long* outputs) override {
        *inputs = mSettings.inputs;
        *outputs = mSettings.outputs;
        return 0;
    }
    long reserved10(long*, long*) override { return -1; }
    long getBufferSize(long* minimum, long* maximum, long* preferred, long* granularity) override {
        *minimum = mSettings.minimum;
        *maximum = mSettings.maximum;
        *preferred = mSettings.preferred;
        *granularity = mSettings.granularity;
        return 0;
    }
    long reserved12(double) override { return -1; }
    long getSampleRate(double* rate) override {
        *rate = mSettings.rate;
        return 0;
    }
    long reserved14(double) override { return -1; }
    long reserved15(void*, long*) override { return -1; }
    long reserved16(long) override { return -1; }
    long getSamplePosition(int64_t* position, int64_t* stamp) override {
        *position = s_player.position;
        *stamp = 0;
        return 0;
    }
    long getChannelInfo(Aural::AsioChannelRecord* info) override {
        // Types are stored inputs first, then outputs: with two inputs, output 1 is index 3.
        int index = info->isInput ? info->channel : mSettings.inputs + info->channel;
        if (index < 0 || index >= kAsioStandInChannels)
            return -1;
        info->isActive = 1;
        info->group = 0;
        info->type = mSettings.types[index];
        strcpy(info->name, info->isInput ? "stand-in in" : "stand-in out");
        return 0;
    }
    long createBuffers(Aural::AsioBufferRecord* records, long count, long size,
                       Aural::AsioCallbacks* callbacks) override {
        // Recorded before any refusal, so the test can also see what a failed call asked for. The
        // records and callbacks stay the caller's memory and must remain valid while switches run.
        s_state.createdCount = count;
        s_state.createdSize = size;
        s_state.records = records;
        s_state.callbacks = callbacks;
        if (mSettings.createBuffersResult != 0)
            return mSettings.createBuffersResult;
        if (count > kAsioStandInChannels || size > kAsioStandInFrames)
            return -1;
        for (long i = 0; i < count; ++i) {
            records[i].halves[0] = s_state.halves[i][0];
            records[i].halves[1] = s_state.halves[i][1];
        }
        return 0;
    }
    long disposeBuffers() override {
        // The player has to end first, since the host may free its records and callbacks after
        // this call.
        StopPlayer();
        return ++s_state.disposes, 0;
    }
    long reserved21() override { return -1; }
    long reserved22(long, void*) override { return -1; }
    long outputReady() override {
        ++s_state.outputReadies;
        return mSettings.outputReadyResult;
    }

private:
    AsioStandInClass mSettings;
    CLSID            mId;
    ULONG            mRefs = 1;
};

class Factory final : public IClassFactory {
public:
    explicit Factory(REFCLSID id) : mId(id) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IClassFactory)) {
            AddRef();
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++mRefs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        *out = nullptr;
        // Looked up at each creation, so settings changed after the factory was obtained still
        // apply.
        const AsioStandInClass* settings = ClassOf(mId);
        if (outer || !settings)
            return CLASS_E_NOAGGREGATION;
        Driver* driver = new Driver(settings, mId);
        HRESULT hr = driver->QueryInterface(iid, out);
        // Drops the creator's reference. On success the caller's reference remains; on failure
        // this deletes the driver, which counts in releases but not in creates.
        driver->Release();
        if (SUCCEEDED(hr))
            ++s_state.creates;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    CLSID mId;
    ULONG mRefs = 1;
};

}  // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID id, REFIID iid, void** out) {
    *out = nullptr;
    const AsioStandInClass* settings = ClassOf(id);
    // An unlisted class is refused too when the first listed entry has refuseCreate set.
    if (!settings || settings->refuseCreate)
        return CLASS_E_CLASSNOTAVAILABLE;
    Factory* factory = new Factory(id);
    HRESULT  hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    // Refusing to unload keeps the state pointer handed out below valid when COM frees unused
    // libraries.
    return S_FALSE;
}

// Gives the live state, not a copy: the test fills in classes and reads the counters through it.
extern "C" __declspec(dllexport) AsioStandInState* AsioStandInGetState() {
    return &s_state;
}
