// The DirectSound device on wine's DirectSound (into the test run's null
// sink): buffers made, filled, played and read back (volume, pan, frequency),
// duplicates, the clamps of out-of-range volumes; and a tone that
// capture-tone.sh records from the sink's monitor.
#include "engine/sound/SndPrivate.h"
#include "engine/sound/ds/dsdev.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cmath>
#include <vector>

namespace {

// Interleaved 16-bit samples, with the same value written to each channel of a frame. The frame
// count is truncated: 22050 Hz for 0.5 s gives 11025 frames. `level` is a fraction of full scale,
// so 0.5 peaks near 16384.
std::vector<int16_t> Tone(uint32_t rate, uint32_t channels, float seconds, float hz, float level) {
    std::vector<int16_t> out;
    uint32_t n = (uint32_t)(rate * seconds);
    for (uint32_t i = 0; i < n; ++i) {
        int16_t v = (int16_t)std::lround(32767.0 * level * std::sin(2.0 * 3.14159265358979323846 * hz * i / rate));
        for (uint32_t c = 0; c < channels; ++c)
            out.push_back(v);
    }
    return out;
}

// Rates and sizes follow from 2 bytes per sample: 22050 Hz mono gives 44100 bytes per second and
// 2-byte frames.
SndWaveFormat Format(uint32_t rate, uint16_t channels) {
    return SndWaveFormat{SND_WAVE_FORMAT_PCM, channels, rate, rate * 2u * channels, (uint16_t)(2 * channels), 16, 0};
}

class DsDeviceTest : public ::testing::Test {
protected:
    // DirectSound ties its cooperative level to a window, so one is made and handed over before
    // Init. A failed ASSERT here skips the test body but not TearDown.
    void SetUp() override {
        window = CreateWindowExW(0, L"STATIC", L"DsDeviceTest", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        SndSetWindow(window);
        device = DsDeviceGet();
        ASSERT_TRUE(device->Init()) << "wine's DirectSound did not start";
    }
    void TearDown() override {
        // Null when SetUp stopped before fetching the device. Shutdown comes before the window it
        // was given is destroyed.
        if (device)
            device->Shutdown();
        SndSetWindow(nullptr);
        DestroyWindow(window);
    }
    // The opaque handle is the DirectSound buffer itself, so a test can ask DirectSound what it
    // holds instead of asking the device under test.
    IDirectSoundBuffer8* Buffer(SndDeviceSound* s) { return (IDirectSoundBuffer8*)s; }

    HWND       window = nullptr;
    SndDevice* device = nullptr;
};

TEST_F(DsDeviceTest, BuffersPlayWithTheirLevelsPansAndFrequencies) {
    std::vector<int16_t> tone = Tone(22050, 1, 0.5f, 330.0f, 0.5f);
    SndWaveFormat format = Format(22050, 1);
    uint32_t bytes = (uint32_t)(tone.size() * 2);
    SndDeviceSound* s = device->CreateSound(SND_FLAG_PAN | SND_FLAG_FREQUENCY, &format, bytes, tone.data());
    ASSERT_NE(nullptr, s);
    // The data are in the buffer.
    void *p1, *p2;
    uint32_t b1, b2;
    ASSERT_TRUE(device->Lock(s, 0, bytes, &p1, &b1, &p2, &b2));
    // Locking the whole buffer from offset 0 never wraps, so all 22050 bytes must be in the first
    // region.
    ASSERT_EQ(bytes, b1);
    EXPECT_EQ(0, memcmp(p1, tone.data(), bytes));
    device->Unlock(s, p1, b1, p2, b2);

    SndPlayInfo info;
    // Looping keeps the half-second buffer running however slowly the checks below proceed;
    // EndLoop later lets it finish.
    info.flags = SND_TYPE_EFFECTS | SND_FLAG_PAN | SND_FLAG_FREQUENCY | SND_FLAG_LOOPING;
    info.pan = 0.5f;
    info.frequencyScale = 1.5f;
    info.totalVolume = -1200;
    device->Play(&info, &format, s);
    LONG volume = 0, pan = 0;
    DWORD hz = 0;
    Buffer(s)->GetVolume(&volume);
    Buffer(s)->GetPan(&pan);
    Buffer(s)->GetFrequency(&hz);
    // Volume passes through in hundredths of a decibel, pan is scaled by 10000 (0.5 becomes 5000),
    // and the frequency is the format's rate times the scale: 22050 * 1.5 = 33075.
    EXPECT_EQ(-1200, volume);
    EXPECT_EQ(5000, pan);
    EXPECT_EQ(33075u, hz);
    EXPECT_TRUE(device->IsPlaying(s));

    // DirectSound accepts -10000 to 0. Values outside are expected at the nearer end, so -12000
    // reads back as -10000 and 300 as 0.
    struct {
        int32_t millibels;
        LONG    sent;
    } volumes[] = {{-12000, -10000}, {-10000, -10000}, {-500, -500}, {0, 0}, {300, 0}};
    for (const auto& v : volumes) {
        device->SetVolume(s, v.millibels);
        Buffer(s)->GetVolume(&volume);
        EXPECT_EQ(v.sent, volume) << v.millibels;
    }
    device->SetPan(s, -0.25f);
    Buffer(s)->GetPan(&pan);
    EXPECT_EQ(-2500, pan);

    // Voice mode 2: duplicates share the data through DirectSound.
    SndDeviceSound* copy = device->DuplicateSound(s);
    ASSERT_NE(nullptr, copy);
    // Nothing was written to the copy after it was made, so finding the tone in it shows that the
    // duplicate reaches the original's data.
    ASSERT_TRUE(device->Lock(copy, 0, bytes, &p1, &b1, &p2, &b2));
    EXPECT_EQ(0, memcmp(p1, tone.data(), bytes));
    device->Unlock(copy, p1, b1, p2, b2);
    EXPECT_EQ(0, device->GetHardwareSoundCount());

    // A looping buffer told to end its loop stops at the end of its pass.
    device->EndLoop(s);
    // One pass is 11025 frames at 33075 Hz, a third of a second, so the stop has to be waited for
    // rather than checked at once.
    EXPECT_TRUE(TestWaitFor([&] { return !device->IsPlaying(s); }));
    device->ReleaseSound(copy);
    device->ReleaseSound(s);
}

TEST_F(DsDeviceTest, StreamingAndPositionedBuffers) {
    std::vector<int16_t> silence(4096, 0);
    SndWaveFormat format = Format(44100, 1);
    // A stream starts without data: 8192 bytes are 4096 mono samples, about 93 ms at 44100 Hz.
    SndDeviceSound* stream = device->CreateSound(SND_FLAG_STREAMING, &format, 8192, nullptr);
    ASSERT_NE(nullptr, stream);
    DSBCAPS caps = {};
    caps.dwSize = sizeof(caps);
    Buffer(stream)->GetCaps(&caps);
    EXPECT_TRUE(caps.dwFlags & DSBCAPS_LOCSOFTWARE);
    EXPECT_TRUE(caps.dwFlags & DSBCAPS_GETCURRENTPOSITION2);
    SndPlayInfo info;
    info.flags = SND_TYPE_MUSIC | SND_FLAG_STREAMING;
    device->Play(&info, &format, stream);
    uint32_t position = 0;
    EXPECT_TRUE(device->GetPosition(stream, &position));
    // The position is a byte offset inside the ring, so it stays below the buffer's size even
    // after the cursor wraps.
    EXPECT_LT(position, 8192u);

    SndDeviceSound* positioned =
        device->CreateSound(SND_FLAG_3D, &format, (uint32_t)silence.size() * 2, silence.data());
    ASSERT_NE(nullptr, positioned);
    info.flags = SND_TYPE_EFFECTS | SND_FLAG_3D | SND_FLAG_DISTANCE;
    info.distanceScale = 100.0f;
    info.position = SndVector{10, 20, 30};
    device->Play(&info, &format, positioned);
    device->UpdateListener(SndVector{0, 0, 0}, SndVector{0, 1, 0});
    // Play and UpdateListener return nothing that is checked here, so the device's failure flag is
    // what tells whether the 3D path worked.
    EXPECT_FALSE(device->HasFailed());
    device->ReleaseSound(positioned);
    device->ReleaseSound(stream);
}

// Wine has no property sets: a stand-in that supports the sets of `level`
// (2 to 5) and records what is set.
class PropertySetStandIn final : public IKsPropertySet {
public:
    int32_t              level = 0;
    // Makes Set return an error. The call is still recorded first, so a test can count attempts
    // that were refused.
    bool                 failSet = false;
    std::vector<GUID>    setIds;
    std::vector<ULONG>   setSizes;
    std::vector<uint8_t> last;
    // The test owns the first reference. Release only counts and never deletes, because the object
    // lives on the test's stack.
    ULONG                refs = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE Get(REFGUID, ULONG, void*, ULONG, void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Set(REFGUID set, ULONG, void*, ULONG, void* data, ULONG bytes) override {
        setIds.push_back(set);
        setSizes.push_back(bytes);
        last.assign((uint8_t*)data, (uint8_t*)data + bytes);
        return failSet ? E_FAIL : S_OK;
    }
    // The result is in the support bits, not the return value: 3 means the property can be read
    // and set, 1 that it can only be read. S_OK comes back either way, so a caller that looks only
    // at the HRESULT would find every level supported.
    HRESULT STDMETHODCALLTYPE QuerySupport(REFGUID set, ULONG, ULONG* support) override {
        // EAX 2 sets start 0306A6A7/8, EAX 3 A8FA6881/2; levels 4 and 5 need
        // sets of their own, which stand for every other identifier here.
        uint32_t d1 = set.Data1;
        int32_t needs = (d1 == 0x0306a6a7 || d1 == 0x0306a6a8) ? 2 : (d1 == 0xa8fa6881 || d1 == 0xa8fa6882) ? 3 : 5;
        if (d1 == 0x1d4870ad || d1 == 0xc4d79f1e || d1 == 0x08c00e96 || d1 == 0x1d433b88 || d1 == 0xefff08ea ||
            d1 == 0x1b86b823)
            needs = 4;
        *support = level >= needs ? 3 : 1;
        return S_OK;
    }
};

TEST(DsDeviceEax, LevelsAreDetectedAndTheEnvironmentGoesInTheEax3Form) {
    HWND window = CreateWindowExW(0, L"STATIC", L"DsDeviceEax", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                                  nullptr, nullptr);
    SndSetWindow(window);
    SndDevice* device = DsDeviceGet();
    SndEnvPreset preset = {};
    preset.room = -1234;
    preset.decayTime = 2.5f;
    struct {
        int32_t level, limit, detected;
        ULONG   bytes;  // of the environment sent; 0: nothing sent
    } cases[] = {{0, 5, 0, 0}, {2, 5, 2, 56}, {3, 5, 3, 112}, {5, 5, 5, 112}, {4, 5, 4, 112}, {5, 2, 2, 56}};
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so Shutdown must give back the device's references
        // before the pass ends; the check of `refs` confirms it.
        PropertySetStandIn set;
        set.level = c.level;
        DsDeviceSetPropertySetForTest(&set);
        device->SetMaxEaxVersion(c.limit);
        ASSERT_TRUE(device->Init());
        EXPECT_EQ(c.detected, device->GetEaxVersion()) << c.level << " " << c.limit;
        device->SetEnvironment(&preset);
        if (!c.bytes) {
            EXPECT_TRUE(set.setSizes.empty());
        } else {
            ASSERT_EQ(1u, set.setSizes.size()) << c.level;
            EXPECT_EQ(c.bytes, set.setSizes[0]);
            // The room: the first field of the 2.0 form, the fourth of the 3.0 form.
            int32_t room = 0;
            // Four-byte fields put the fourth one at offset 12.
            memcpy(&room, set.last.data() + (c.bytes == 56 ? 0 : 12), 4);
            EXPECT_EQ(-1234, room);
        }
        // A refused property gives the set up.
        set.failSet = true;
        device->SetEnvironment(&preset);
        // Counted after the refused call, which may itself have been recorded. The next call must
        // add nothing to it.
        size_t sent = set.setSizes.size();
        device->SetEnvironment(&preset);
        EXPECT_EQ(sent, set.setSizes.size());
        device->Shutdown();
        EXPECT_EQ(1u, set.refs);
    }
    DsDeviceSetPropertySetForTest(nullptr);
    device->SetMaxEaxVersion(5);
    SndSetWindow(nullptr);
    DestroyWindow(window);
}

// Played for capture-tone.sh: 330 Hz, panned left, until the recorder has
// heard it and creates the file SK_TONE_STOP_FILE names (a generous limit
// otherwise). Without that setting the tone only starts and stops.
TEST_F(DsDeviceTest, ToneForTheSink) {
    // One second holds exactly 330 cycles, so the loop joins without a click that would add other
    // frequencies to the recording.
    std::vector<int16_t> tone = Tone(44100, 1, 1.0f, 330.0f, 0.5f);
    SndWaveFormat format = Format(44100, 1);
    SndDeviceSound* s =
        device->CreateSound(SND_FLAG_PAN, &format, (uint32_t)tone.size() * 2, tone.data());
    ASSERT_NE(nullptr, s);
    SndPlayInfo info;
    info.flags = SND_TYPE_EFFECTS | SND_FLAG_PAN | SND_FLAG_LOOPING;
    info.pan = -0.6f;
    info.totalVolume = 0;
    device->Play(&info, &format, s);
    wchar_t stop[MAX_PATH];
    DWORD   chars = GetEnvironmentVariableW(L"SK_TONE_STOP_FILE", stop, MAX_PATH);
    // The call returns 0 when the variable is unset and the required size when the buffer is too
    // short, so in both cases `stop` holds no usable path and the wait is skipped.
    if (chars && chars < MAX_PATH) {
        EXPECT_TRUE(TestWaitFor([&] { return GetFileAttributesW(stop) != INVALID_FILE_ATTRIBUTES; },
                                std::chrono::minutes(2)))
            << "the recorder never heard the tone";
    }
    device->ReleaseSound(s);
}

}  // namespace
