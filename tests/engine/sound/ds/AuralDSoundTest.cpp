// The sound library's DirectSound output on wine's DirectSound: the ring of
// mixer blocks holds at least half a second, and the library's signed 8-bit
// samples reach DirectSound unsigned.
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/win32/src/aural_output_dsound.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>

namespace {

TEST(AuralDSound, RingHoldsHalfASecond) {
    struct {
        unsigned int length;
        int          blocks, rate, extra;
    } cases[] = {{1024, 4, 48000, 20}, {1024, 4, 44100, 18}, {1024, 10, 48000, 14}, {4096, 8, 44100, 0},
                 {512, 4, 48000, 43}};
    for (const auto& c : cases)
        EXPECT_EQ(c.extra, Aural::DSoundExtraBlocks(c.length, c.blocks, c.rate)) << c.length << "x" << c.blocks;
}

TEST(AuralDSound, SignedBytesReachDirectSoundUnsigned) {
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &ds, nullptr)) << "wine's DirectSound did not start";
    ASSERT_EQ(DS_OK, ds->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY));
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 44100, 44100, 1, 8, 0};
    DSBUFFERDESC description = {};
    description.dwSize        = sizeof(description);
    description.dwFlags       = DSBCAPS_CTRLVOLUME;
    description.dwBufferBytes = 1024;
    description.lpwfxFormat   = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(DS_OK, ds->CreateSoundBuffer(&description, &buffer, nullptr));

    Aural::SampleDSound sample;
    sample.mBuffer = buffer;
    sample.mFormat = 1;  // signed 8-bit PCM
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // A range past the end comes back in two parts; both are converted.
    ASSERT_EQ(AURAL_RESULT_OK, sample.lockInternal(1022, 4, &p1, &p2, &l1, &l2));
    ASSERT_EQ(2u, l1);
    ASSERT_EQ(2u, l2);
    const int8_t written[4] = {0, 127, -128, -1};
    memcpy(p1, written, 2);
    memcpy(p2, written + 2, 2);
    ASSERT_EQ(AURAL_RESULT_OK, sample.unlockInternal(p1, p2, l1, l2));
    DWORD a = 0, b = 0;
    ASSERT_EQ(DS_OK, buffer->Lock(1022, 4, &p1, &a, &p2, &b, 0));
    const uint8_t stored[4] = {128, 255, 0, 127};
    EXPECT_EQ(0, memcmp(stored, p1, 2));
    EXPECT_EQ(0, memcmp(stored + 2, p2, 2));
    buffer->Unlock(p1, a, p2, b);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, sample.lockInternal(4096, 4, &p1, &p2, &l1, &l2));
    sample.mBuffer = nullptr;
    buffer->Release();
    ds->Release();
}

}  // namespace
