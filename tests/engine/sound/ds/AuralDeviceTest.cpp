// The library device: on the library's file output a played tone comes out at
// its frequency and level; the mixer buffer count follows the quality; sounds
// without data start silent (also beyond the scratch source); sounds that
// never got a channel answer their channel calls harmlessly. On wine's WASAPI
// (the output the library picks here) a tone plays that capture-tone.sh
// records from the sink's monitor.
#include "engine/sound/SndPrivate.h"
#include "engine/sound/auraldev.h"
#include "TestWait.h"
#include "support/asiostandin/AsioStandInRegistry.h"
#include "base/rtl/Log.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int OUTPUT_WAVWRITER = 5;
const char    kWavFile[] = "auraloutput.wav";

std::vector<int16_t> Tone(uint32_t rate, float seconds, float hz, float level) {
    std::vector<int16_t> out((size_t)(rate * seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (int16_t)std::lround(32767.0 * level * std::sin(2.0 * 3.14159265358979323846 * hz * i / rate));
    return out;
}

SndWaveFormat Mono(uint32_t rate) {
    return SndWaveFormat{SND_WAVE_FORMAT_PCM, 1, rate, rate * 2u, 2, 16, 0};
}

// The left channel of a 16-bit stereo wave file and its rate.
std::vector<int16_t> ReadLeft(const char* path, uint32_t* rate) {
    std::vector<int16_t> left;
    FILE* f = fopen(path, "rb");
    if (!f)
        return left;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    if (bytes.size() < 44)
        return left;
    memcpy(rate, &bytes[24], 4);
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size;
        memcpy(&size, &bytes[at + 4], 4);
        if (!memcmp(&bytes[at], "data", 4)) {
            size_t end = std::min(bytes.size(), at + 8 + (size_t)size);
            for (size_t i = at + 8; i + 4 <= end; i += 4) {
                int16_t v;
                memcpy(&v, &bytes[i], 2);
                left.push_back(v);
            }
            break;
        }
        at += 8 + size;
    }
    return left;
}

double Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to && i < s.size(); ++i)
        peak = std::max(peak, std::abs((int)s[i]));
    return peak;
}

// Rising zero crossings per second.
double Frequency(const std::vector<int16_t>& s, size_t from, size_t to, uint32_t rate) {
    int crossings = 0;
    for (size_t i = from + 1; i < to && i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0)
            ++crossings;
    return crossings * (double)rate / (double)(to - from);
}

class AuralDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = CreateWindowExW(0, L"STATIC", L"AuralDeviceTest", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        SndSetWindow(window);
        device = AuralDeviceGet();
    }
    void TearDown() override {
        if (device)
            device->Shutdown();
        AuralDeviceSetOutputForTest(0);
        SndSetGlobal(SND_GLOBAL_FAST_BUFFER, 0);
        SndSetGlobal(SND_GLOBAL_OUTPUT_WINMM, 0);
        SndSetGlobal(SND_GLOBAL_OUTPUT_ASIO, 0);
        SndSetWindow(nullptr);
        DestroyWindow(window);
        remove(kWavFile);
    }

    HWND       window = nullptr;
    SndDevice* device = nullptr;
};

TEST_F(AuralDeviceTest, ToneOnTheFileOutputHasItsFrequencyAndLevel) {
    AuralDeviceSetOutputForTest(OUTPUT_WAVWRITER);
    ASSERT_TRUE(device->Init());
    EXPECT_STREQ("Unknown Vendor", device->GetVendorName());
    EXPECT_EQ(0, device->GetHardwareSoundCount());
    EXPECT_FALSE(device->HasFailed());
    device->Set3dSettings(1.0f, 0.3f, 100.0f, 1080.0f);
    std::vector<int16_t> tone = Tone(44100, 1.0f, 330.0f, 0.5f);
    SndWaveFormat format = Mono(44100);
    SndDeviceSound* s = device->CreateSound(SND_FLAG_LOOPING, &format, (uint32_t)tone.size() * 2, tone.data());
    ASSERT_NE(nullptr, s);
    SndPlayInfo info;
    info.flags = SND_TYPE_EFFECTS | SND_FLAG_LOOPING;
    info.totalVolume = 300;  // above 0: full level
    device->Play(&info, &format, s);
    EXPECT_TRUE(device->IsPlaying(s));
    // The file output writes one block of the mix per update.
    for (int i = 0; i < 40; ++i)
        device->Update();
    device->SetVolume(s, -600);
    for (int i = 0; i < 40; ++i)
        device->Update();
    uint32_t position = 0;
    EXPECT_TRUE(device->GetPosition(s, &position));
    EXPECT_EQ(0u, position % 2);
    device->ReleaseSound(s);
    device->Shutdown();

    uint32_t rate = 0;
    std::vector<int16_t> left = ReadLeft(kWavFile, &rate);
    ASSERT_GT(rate, 0u);
    ASSERT_GE(left.size(), 80u * 1024u);
    // Skip the first blocks of each half (the volume ramps there).
    size_t half = left.size() / 2;
    double loud = Peak(left, 4096, half);
    double quiet = Peak(left, half + 4096, left.size());
    EXPECT_GT(loud, 0.5 * 32767 * 0.6) << "full level";
    EXPECT_NEAR(0.501, quiet / loud, 0.02) << "-600 mB";
    EXPECT_NEAR(330.0, Frequency(left, 4096, half, rate), 6.0);
}

TEST_F(AuralDeviceTest, SilentSoundsAndSoundsWithoutAChannel) {
    AuralDeviceSetOutputForTest(OUTPUT_WAVWRITER);
    ASSERT_TRUE(device->Init());
    SndWaveFormat format = Mono(44100);
    // Beyond the 1411200-byte scratch source: a zeroed buffer of its own.
    for (uint32_t bytes : {4096u, 1411200u, 1411202u}) {
        SndDeviceSound* s = device->CreateSound(SND_FLAG_STREAMING, &format, bytes, nullptr);
        ASSERT_NE(nullptr, s) << bytes;
        void *p1 = nullptr, *p2 = nullptr;
        uint32_t b1 = 0, b2 = 0;
        ASSERT_TRUE(device->Lock(s, 0, bytes, &p1, &b1, &p2, &b2)) << bytes;
        EXPECT_EQ(bytes, b1 + b2);
        std::vector<uint8_t> zero(b1, 0);
        EXPECT_EQ(0, memcmp(p1, zero.data(), b1)) << bytes;
        memset(p1, 0x11, b1);
        device->Unlock(s, p1, b1, p2, b2);

        // Never played: no channel, and the channel calls do nothing.
        EXPECT_FALSE(device->IsPlaying(s));
        uint32_t position = 77;
        EXPECT_FALSE(device->GetPosition(s, &position));
        EXPECT_EQ(77u, position);
        device->SetVolume(s, -100);
        device->SetPan(s, 0.5f);
        device->SetFrequency(s, 22050);
        device->EndLoop(s);
        device->Set3dPosition(s, SndVector{1, 2, 3});

        // A duplicate shares the data; the data go with the last reference.
        SndDeviceSound* copy = device->DuplicateSound(s);
        ASSERT_NE(nullptr, copy);
        device->ReleaseSound(s);
        ASSERT_TRUE(device->Lock(copy, 0, 2, &p1, &b1, &p2, &b2));
        EXPECT_EQ(0x11, ((uint8_t*)p1)[0]);
        device->Unlock(copy, p1, b1, p2, b2);
        device->ReleaseSound(copy);
    }
}

TEST_F(AuralDeviceTest, MixerBuffersFollowTheQuality) {
    struct {
        int32_t quality;
        int32_t fast;
        int     buffers;
    } cases[] = {{0, 0, 8}, {1, 0, 8}, {2, 0, 6}, {3, 0, 4}, {4, 0, 4}, {0, 1, 4}};
    int32_t before = SndGetQuality();
    for (const auto& c : cases) {
        SndSetGlobal(SND_GLOBAL_OUTPUT_WINMM, 0);
        SndSetQuality(c.quality);
        SndSetGlobal(SND_GLOBAL_FAST_BUFFER, c.fast);
        AuralDeviceSetOutputForTest(OUTPUT_WAVWRITER);
        ASSERT_TRUE(device->Init()) << c.quality;
        EXPECT_EQ(c.buffers, AuralDeviceGetBufferCount()) << c.quality << " fast " << c.fast;
        device->Shutdown();
    }
    // The wave output always takes ten buffers.
    SndSetQuality(3);
    AuralDeviceSetOutputForTest(0);
    SndSetGlobal(SND_GLOBAL_OUTPUT_WINMM, 1);
    ASSERT_TRUE(device->Init()) << "wine's wave output did not open";
    EXPECT_EQ(7, AuralDeviceGetOutputType());
    EXPECT_EQ(10, AuralDeviceGetBufferCount());
    SndSetQuality(before);
}

std::vector<std::wstring> s_logLines;
void KeepLogLine(uint32_t, const wchar_t* text) { s_logLines.push_back(text); }

// The stand-in ASIO driver, registered as tools/asio-standin.sh registers it
// for the product.
AsioStandInState* RegisterStandIn() {
    if (!AsioStandInRegister("1 first", "{5A3C0001-0000-4000-8000-00000000A510}", "Skarnhold stand-in ASIO",
                             AsioStandInPath()))
        return nullptr;
    return AsioStandInLoad();
}

// The switch sndasio without a usable ASIO driver (the registered one refuses
// to be made): the device starts on the library's own choice and says so once.
TEST_F(AuralDeviceTest, WithoutAnAsioOutputTheDefaultOutputPlays) {
    AsioStandInState* standIn = RegisterStandIn();
    ASSERT_NE(nullptr, standIn);
    memset(standIn, 0, sizeof(*standIn));
    standIn->classCount = 1;
    standIn->classes[0].refuseCreate = true;
    SndSetGlobal(SND_GLOBAL_OUTPUT_ASIO, 1);
    s_logLines.clear();
    LogSinkRegister(KeepLogLine);
    bool started = device->Init();
    LogSinkUnregister(KeepLogLine);
    standIn->classCount = 0;
    ASSERT_TRUE(started) << "no sound with the switch sndasio";
    EXPECT_EQ(0, AuralDeviceGetOutputType());
    int said = 0;
    for (const std::wstring& line : s_logLines)
        said += line.find(L"ASIO") != std::wstring::npos;
    EXPECT_EQ(1, said);
    std::vector<int16_t> tone = Tone(22050, 0.1f, 440.0f, 0.5f);
    SndWaveFormat format = Mono(22050);
    SndDeviceSound* s = device->CreateSound(0, &format, (uint32_t)tone.size() * 2, tone.data());
    ASSERT_NE(nullptr, s);
    SndPlayInfo info;
    info.flags = SND_TYPE_EFFECTS;
    device->Play(&info, &format, s);
    EXPECT_TRUE(device->IsPlaying(s));
    device->ReleaseSound(s);
}

// With the stand-in driver playing, the switch sndasio mixes in its buffer
// switches.
TEST_F(AuralDeviceTest, TheSwitchSndasioPlaysThroughTheAsioDriver) {
    AsioStandInState* standIn = RegisterStandIn();
    ASSERT_NE(nullptr, standIn);
    memset(standIn, 0, sizeof(*standIn));
    SndSetGlobal(SND_GLOBAL_OUTPUT_ASIO, 1);
    ASSERT_TRUE(device->Init());
    EXPECT_EQ(10, AuralDeviceGetOutputType());
    EXPECT_EQ(1, standIn->starts);
    EXPECT_EQ(4, standIn->createdCount) << "two inputs and two outputs";
    EXPECT_TRUE(TestWaitFor([&] { return standIn->outputReadies > 20; })) << "the driver's thread switches halves";
}

TEST_F(AuralDeviceTest, WithoutTheGameWindowInitFails) {
    SndSetWindow(nullptr);
    EXPECT_FALSE(device->Init());
}

// Played for capture-tone.sh until the recorder has heard it: hz, panned to
// pan.
void PlayForTheSink(SndDevice* device, float hz, float pan) {
    std::vector<int16_t> tone = Tone(44100, 1.0f, hz, 0.5f);
    SndWaveFormat format = Mono(44100);
    SndDeviceSound* s = device->CreateSound(SND_FLAG_LOOPING, &format, (uint32_t)tone.size() * 2, tone.data());
    ASSERT_NE(nullptr, s);
    SndPlayInfo info;
    info.flags = SND_TYPE_EFFECTS | SND_FLAG_PAN | SND_FLAG_LOOPING;
    info.pan = pan;
    device->Play(&info, &format, s);
    EXPECT_TRUE(device->IsPlaying(s));
    wchar_t stop[MAX_PATH];
    DWORD   chars = GetEnvironmentVariableW(L"SK_TONE_STOP_FILE", stop, MAX_PATH);
    if (chars && chars < MAX_PATH) {
        EXPECT_TRUE(TestWaitFor(
            [&] {
                device->Update();
                return GetFileAttributesW(stop) != INVALID_FILE_ATTRIBUTES;
            },
            std::chrono::minutes(2)))
            << "the recorder never heard the tone";
    }
    device->ReleaseSound(s);
}

// On the library's own choice of output (WASAPI on this system).
TEST_F(AuralDeviceTest, ToneForTheSink) {
    ASSERT_TRUE(device->Init()) << "the library did not start on wine's output";
    EXPECT_EQ(0, AuralDeviceGetOutputType());
    PlayForTheSink(device, 523.0f, 0.6f);
}

// On the library's DirectSound output.
TEST_F(AuralDeviceTest, DirectSoundToneForTheSink) {
    AuralDeviceSetOutputForTest(6);
    ASSERT_TRUE(device->Init()) << "the library did not start on wine's DirectSound";
    PlayForTheSink(device, 440.0f, -0.6f);
}

// On the library's wave output (the switch sndwinmm).
TEST_F(AuralDeviceTest, WinMMToneForTheSink) {
    SndSetGlobal(SND_GLOBAL_OUTPUT_WINMM, 1);
    ASSERT_TRUE(device->Init()) << "the library did not start on wine's wave output";
    EXPECT_EQ(7, AuralDeviceGetOutputType());
    PlayForTheSink(device, 660.0f, 0.0f);
}

}  // namespace
