// The DirectSound device on wine's DirectSound (into the test run's null
// sink): buffers made, filled, played and read back (volume, pan, frequency),
// duplicates, the clamps of out-of-range volumes; and a tone that
// capture-tone.sh records from the sink's monitor.
#include "engine/sound/SndPrivate.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cmath>
#include <vector>

namespace {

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

SndWaveFormat Format(uint32_t rate, uint16_t channels) {
    return SndWaveFormat{SND_WAVE_FORMAT_PCM, channels, rate, rate * 2u * channels, (uint16_t)(2 * channels), 16, 0};
}

class DsDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = CreateWindowExW(0, L"STATIC", L"DsDeviceTest", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        SndSetWindow(window);
        device = DsDeviceGet();
        ASSERT_TRUE(device->Init()) << "wine's DirectSound did not start";
    }
    void TearDown() override {
        if (device)
            device->Shutdown();
        SndSetWindow(nullptr);
        DestroyWindow(window);
    }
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
    ASSERT_EQ(bytes, b1);
    EXPECT_EQ(0, memcmp(p1, tone.data(), bytes));
    device->Unlock(s, p1, b1, p2, b2);

    SndPlayInfo info;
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
    EXPECT_EQ(-1200, volume);
    EXPECT_EQ(5000, pan);
    EXPECT_EQ(33075u, hz);
    EXPECT_TRUE(device->IsPlaying(s));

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
    ASSERT_TRUE(device->Lock(copy, 0, bytes, &p1, &b1, &p2, &b2));
    EXPECT_EQ(0, memcmp(p1, tone.data(), bytes));
    device->Unlock(copy, p1, b1, p2, b2);
    EXPECT_EQ(0, device->GetHardwareSoundCount());

    // A looping buffer told to end its loop stops at the end of its pass.
    device->EndLoop(s);
    for (int i = 0; i < 400 && device->IsPlaying(s); ++i)
        Sleep(10);
    EXPECT_FALSE(device->IsPlaying(s));
    device->ReleaseSound(copy);
    device->ReleaseSound(s);
}

TEST_F(DsDeviceTest, StreamingAndPositionedBuffers) {
    std::vector<int16_t> silence(4096, 0);
    SndWaveFormat format = Format(44100, 1);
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
    EXPECT_LT(position, 8192u);

    SndDeviceSound* positioned =
        device->CreateSound(SND_FLAG_3D, &format, (uint32_t)silence.size() * 2, silence.data());
    ASSERT_NE(nullptr, positioned);
    info.flags = SND_TYPE_EFFECTS | SND_FLAG_3D | SND_FLAG_DISTANCE;
    info.distanceScale = 100.0f;
    info.position = SndVector{10, 20, 30};
    device->Play(&info, &format, positioned);
    device->UpdateListener(SndVector{0, 0, 0}, SndVector{0, 1, 0});
    EXPECT_FALSE(device->HasFailed());
    device->ReleaseSound(positioned);
    device->ReleaseSound(stream);
}

// Played for capture-tone.sh: 330 Hz, panned left, 1.5 s.
TEST_F(DsDeviceTest, ToneForTheSink) {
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
    Sleep(1500);
    device->ReleaseSound(s);
}

}  // namespace
