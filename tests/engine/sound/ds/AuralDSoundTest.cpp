// The sound library's DirectSound output on wine's DirectSound: the ring of
// mixer blocks holds at least half a second, and the library's signed 8-bit
// samples reach DirectSound unsigned. Its hardware voices: the pools, the
// channel's volume, pan and frequency read back from its DirectSound buffer,
// 3D voices without pan, the listener written on update, EAX through a
// property-set stand-in (wine has none), and a tone on a hardware voice that
// capture-tone.sh records from the sink's monitor.
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_reverbi.h"
#include "External/Src/Aural/src/aural_stream.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/win32/src/aural_output_dsound.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>

#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

using namespace Aural;

// Interface id of IDirectSound3DListener, for the QueryInterface on the primary buffer in the
// listener test.
const GUID kListenerIid = {0x279afa84, 0x4981, 0x11ce, {0xa5, 0x21, 0x00, 0x20, 0xaf, 0x0b, 0xe5, 0x60}};

TEST(AuralDSound, RingHoldsHalfASecond) {
    // Half a second is rate / 2 samples, rounded up to whole blocks, less the blocks the mixer
    // already has. 1024 at 48000: 24000 / 1024 = 23.4, so 24 blocks, and 24 - 4 leaves 20. 4096 at
    // 44100 needs 6 blocks and has 8, so the result stops at 0 and does not go negative.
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
    // One byte per sample, mono: byte offsets in the locks below are also sample offsets.
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 44100, 44100, 1, 8, 0};
    DSBUFFERDESC description = {};
    description.dwSize        = sizeof(description);
    description.dwFlags       = DSBCAPS_CTRLVOLUME;
    description.dwBufferBytes = 1024;
    description.lpwfxFormat   = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(DS_OK, ds->CreateSoundBuffer(&description, &buffer, nullptr));

    Aural::SampleDSound sample;
    // The sample only borrows the buffer; the reference stays with this test.
    sample.mBuffer = buffer;
    sample.mFormat = 1;  // signed 8-bit PCM
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // A range past the end comes back in two parts; both are converted.
    ASSERT_EQ(AURAL_RESULT_OK, sample.lockInternal(1022, 4, &p1, &p2, &l1, &l2));
    // The buffer has 1024 bytes, so 2 of the 4 lie before its end and the other 2 wrap round to
    // offset 0.
    ASSERT_EQ(2u, l1);
    ASSERT_EQ(2u, l2);
    // Unsigned 8-bit PCM has its silence at 128, so each value moves up by 128: 0 to 128, 127 to
    // 255, -128 to 0, -1 to 127. The cases cover silence, both extremes and the step below zero.
    const int8_t written[4] = {0, 127, -128, -1};
    memcpy(p1, written, 2);
    memcpy(p2, written + 2, 2);
    ASSERT_EQ(AURAL_RESULT_OK, sample.unlockInternal(p1, p2, l1, l2));
    DWORD a = 0, b = 0;
    // Locks the DirectSound buffer directly, past the sample, so no conversion back to signed can
    // hide what is really stored.
    ASSERT_EQ(DS_OK, buffer->Lock(1022, 4, &p1, &a, &p2, &b, 0));
    const uint8_t stored[4] = {128, 255, 0, 127};
    EXPECT_EQ(0, memcmp(stored, p1, 2));
    EXPECT_EQ(0, memcmp(stored + 2, p2, 2));
    buffer->Unlock(p1, a, p2, b);
    // Wrapping holds for the length only: an offset that itself lies past the 1024 bytes is
    // refused.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, sample.lockInternal(4096, 4, &p1, &p2, &l1, &l2));
    // Detached before the release, so the sample does not go out of scope with a pointer to a
    // released buffer.
    sample.mBuffer = nullptr;
    buffer->Release();
    ds->Release();
}

TEST(AuralDSound, PanInMillibels) {
    struct {
        // The value is how far the opposite side is turned down: 2000 log10(1 - 0.5) = -602 for
        // half, with the sign choosing the side. At full pan the logarithm has no finite value and
        // DirectSound's limit of 10000 stands in. The tolerance of 1 allows for rounding of
        // 602.06.
        float pan;
        long  millibels;
    } cases[] = {{-1.0f, -10000}, {0.0f, 0}, {1.0f, 10000}, {0.5f, 602}, {-0.5f, -602}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.millibels, DSoundPanMillibels(c.pan), 1) << c.pan;
}

// A mono 16-bit sine; level 1 is full scale, so 0.5 peaks near 16384. The sample count is cut to a
// whole number. Frequencies that fit a whole number of cycles into the length loop without a jump,
// such as 770 Hz over one second.
std::vector<int16_t> Tone(int rate, float seconds, float hz, float level) {
    std::vector<int16_t> out((size_t)(rate * seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (int16_t)std::lround(32767.0 * level * std::sin(2.0 * 3.14159265358979323846 * hz * i / rate));
    return out;
}

// Runs a library system on the DirectSound output and keeps the sounds a test makes, so that
// TearDown can release them. Sounds are asked for as hardware sounds and start paused, which lets
// a test inspect or set a voice before its cursor moves.
class AuralHardwareVoice : public testing::Test {
protected:
    void SetUp() override {
        System* handle = nullptr;
        ASSERT_EQ(AURAL_RESULT_OK, System_Create(&handle));
        // The tests read internals such as mOutput, so the public handle is kept as the
        // implementation type.
        system = (SystemI*)handle;
        // The output is chosen before init, which starts the library on it.
        ASSERT_EQ(AURAL_RESULT_OK, system->setOutput(AURAL_OUTPUTTYPE_DSOUND));
        ASSERT_EQ(AURAL_RESULT_OK, system->init(32, 0, nullptr)) << "the library did not start on DirectSound";
    }
    // Runs even when an assertion in SetUp failed, so system may still be null here. Sounds go
    // first, while the system they were made from still exists.
    void TearDown() override {
        for (SoundI* sound : sounds)
            sound->release(true);
        if (system)
            system->release();
    }
    // Makes a sound from raw mono PCM in memory. Without a header the library learns the layout
    // from info alone. Returns null when creation fails, after recording the failure, so callers
    // assert on the result.
    SoundI* sound(const std::vector<int16_t>& pcm, unsigned int mode, unsigned int decodeBuffer = 0) {
        AURAL_CREATESOUNDEXINFO info = {};
        info.size                    = sizeof(info);
        // In bytes, not samples: two per 16-bit sample.
        info.length                  = (unsigned int)pcm.size() * 2;
        info.numChannels             = 1;
        // Fixed, so tones passed in must be made at 22050 Hz to keep their pitch and length.
        info.defaultFrequency        = 22050;
        info.format                  = AURAL_FORMAT_PCM16;
        info.decodeBufferSize        = decodeBuffer;
        SoundI* made                 = nullptr;
        // EXPECT and not ASSERT: gtest's fatal assertions return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(AURAL_RESULT_OK, system->createSound((const char*)pcm.data(),
                                                       mode | AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW |
                                                           AURAL_MODE_HARDWARE,
                                                       &info, &made));
        if (made)
            sounds.push_back(made);
        return made;
    }
    // Starts the sound paused on a free channel and turns the public handle into the internal
    // channel. The result is null if the handle does not validate.
    ChannelI* play(SoundI* s) {
        Channel* handle = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, system->playSound(AURAL_CHANNEL_FREE, s, true, &handle));
        ChannelI* channel = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, ChannelI::validate(handle, &channel));
        return channel;
    }
    // The hardware voice behind a channel.
    static ChannelDSound* voice(ChannelI* channel) {
        // The cast gives null when the real channel is of another kind, for instance a software
        // one, so a non-null result proves that a hardware voice was assigned.
        return channel ? dynamic_cast<ChannelDSound*>(channel->mRealChannel[0]) : nullptr;
    }

    SystemI*             system = nullptr;
    // Released in TearDown; a test that releases the system itself has to empty this list.
    std::vector<SoundI*> sounds;
};

TEST_F(AuralHardwareVoice, SettingsReachTheVoiceBuffer) {
    int num2D = 0, num3D = 0, total = 0;
    ASSERT_EQ(AURAL_RESULT_OK, system->getHardwareChannels(&num2D, &num3D, &total));
    EXPECT_GT(num2D, 0);
    // The total is the sum of the two pools, with no voice counted in both.
    EXPECT_EQ(num2D + num3D, total);
    SoundI* s = sound(Tone(22050, 0.5f, 440.0f, 0.5f), AURAL_MODE_2D | AURAL_MODE_LOOP_NORMAL);
    ASSERT_NE(nullptr, s);
    EXPECT_TRUE(s->mMode & AURAL_MODE_HARDWARE);
    ChannelI*      channel = play(s);
    ChannelDSound* v       = voice(channel);
    ASSERT_NE(nullptr, v) << "the sound did not get a hardware voice";
    ASSERT_NE(nullptr, v->mVoice);
    LONG  level = 0;
    DWORD rate  = 0;
    // Linear volume to DirectSound's hundredths of a decibel: 2000 log10(0.5) = -602. Zero maps to
    // the floor of -10000, and 2.0 is held at 0 because a DirectSound buffer can only attenuate.
    struct {
        float volume;
        LONG  millibels;
    } volumes[] = {{1.0f, 0}, {0.5f, -602}, {0.0f, -10000}, {2.0f, 0}};
    for (const auto& c : volumes) {
        ASSERT_EQ(AURAL_RESULT_OK, channel->setVolume(c.volume));
        ASSERT_EQ(DS_OK, v->mVoice->GetVolume(&level));
        EXPECT_NEAR(c.millibels, level, 1) << c.volume;
    }
    const float pans[] = {-1.0f, 1.0f, 0.0f};
    for (float pan : pans) {
        ASSERT_EQ(AURAL_RESULT_OK, channel->setPan(pan));
        ASSERT_EQ(DS_OK, v->mVoice->GetPan(&level));
        // Compared exactly, since the voice should use the same conversion; PanInMillibels checks
        // that function's own numbers.
        EXPECT_EQ(DSoundPanMillibels(pan), level) << pan;
    }
    ASSERT_EQ(AURAL_RESULT_OK, channel->setFrequency(33075.0f));
    ASSERT_EQ(DS_OK, v->mVoice->GetFrequency(&rate));
    EXPECT_EQ(33075u, rate);
    // Still paused, so the cursor stays where it is put and can be compared exactly.
    ASSERT_EQ(AURAL_RESULT_OK, channel->setPosition(250, AURAL_TIMEUNIT_MS));
    unsigned int position = 0;
    ASSERT_EQ(AURAL_RESULT_OK, v->getPosition(&position, AURAL_TIMEUNIT_PCM));
    // The sound's own rate counts here, not the 33075 Hz just set, which would give 8268.
    EXPECT_EQ(5512u, position);  // 250 ms x 22.05, truncated
    // The voice itself knows no position in raw bytes and refuses the unit.
    EXPECT_EQ(AURAL_RESULT_FORMAT, v->getPosition(&position, AURAL_TIMEUNIT_RAWBYTES));
    ASSERT_EQ(AURAL_RESULT_OK, channel->setPaused(false));
    bool playing = false;
    EXPECT_EQ(AURAL_RESULT_OK, v->isPlaying(&playing));
    EXPECT_TRUE(playing);
    EXPECT_EQ(AURAL_RESULT_OK, channel->stop());
    // Stopping takes the DirectSound buffer away from the voice, while the voice object can still
    // be read.
    EXPECT_EQ(nullptr, v->mVoice);
}

TEST_F(AuralHardwareVoice, ThreeDimensionalVoicesAndTheListener) {
    int num3D = 0;
    // Each count is optional: null is accepted for those not wanted.
    ASSERT_EQ(AURAL_RESULT_OK, system->getHardwareChannels(nullptr, &num3D, nullptr));
    if (num3D == 0)
        GTEST_SKIP() << "this DirectSound offers no 3D listener";
    SoundI* s = sound(Tone(22050, 0.5f, 440.0f, 0.5f), AURAL_MODE_3D | AURAL_MODE_LOOP_NORMAL);
    ASSERT_NE(nullptr, s);
    ChannelI*      channel = play(s);
    ChannelDSound* v       = voice(channel);
    ASSERT_NE(nullptr, v);
    ASSERT_NE(nullptr, v->mVoice3D);
    // DirectSound does not combine pan control with 3D control on one buffer, so the voice answers
    // with an error.
    EXPECT_EQ(AURAL_RESULT_FORMAT, v->setPan(0.5f, 1.0f));

    const AURAL_VECTOR where = {1.0f, 2.0f, 3.0f}, forward = {0.0f, 0.0f, 1.0f}, up = {0.0f, 1.0f, 0.0f};
    ASSERT_EQ(AURAL_RESULT_OK, system->set3DListenerAttributes(0, &where, nullptr, &forward, &up));
    // The middle value is the distance factor: 0.5 here, so DirectSound must show 1 / 0.5 = 2. A
    // factor of 1 would look the same with or without the inversion.
    ASSERT_EQ(AURAL_RESULT_OK, system->set3DSettings(1.0f, 0.5f, 1.0f));
    ASSERT_EQ(AURAL_RESULT_OK, system->update());
    void* device = nullptr;
    // Takes the output's own DirectSound device, because a listener from a second device would not
    // show what the library wrote.
    ASSERT_EQ(AURAL_RESULT_OK, system->mOutput->mDescription.getHandle(&system->mOutput->mState, &device));
    DSBUFFERDESC description = {};
    description.dwSize       = sizeof(description);
    // A device has one primary buffer, so this description leads to the listener the library uses
    // and not to a fresh one. CTRL3D is needed to query the listener interface.
    description.dwFlags      = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(DS_OK, ((IDirectSound*)device)->CreateSoundBuffer(&description, &primary, nullptr));
    IDirectSound3DListener* listener = nullptr;
    ASSERT_EQ(DS_OK, primary->QueryInterface(kListenerIid, (void**)&listener));
    D3DVECTOR position = {};
    D3DVALUE  factor   = 0;
    EXPECT_EQ(DS_OK, listener->GetPosition(&position));
    EXPECT_EQ(DS_OK, listener->GetDistanceFactor(&factor));
    EXPECT_FLOAT_EQ(1.0f, position.x);
    EXPECT_FLOAT_EQ(2.0f, position.y);
    EXPECT_FLOAT_EQ(3.0f, position.z);
    EXPECT_FLOAT_EQ(2.0f, factor);  // one over the library's distance factor
    // Gives back the two references taken here before TearDown shuts the output down.
    listener->Release();
    primary->Release();
}

// What a DirectSound buffer can hold: a 3D sample has one or two channels;
// a 6-channel sample without a mask takes the 5.1 mask of the speaker mode.
TEST(AuralDSoundSamples, FormatsAndDriverIndex) {
    System* handle = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, System_Create(&handle));
    SystemI* system = (SystemI*)handle;
    ASSERT_EQ(AURAL_RESULT_OK, system->setOutput(AURAL_OUTPUTTYPE_DSOUND));
    // Set before init like the output; the 6-channel case below depends on this mode for its
    // speaker mask.
    ASSERT_EQ(AURAL_RESULT_OK, system->setSpeakerMode(5));
    ASSERT_EQ(AURAL_RESULT_OK, system->init(8, 0, nullptr));
    Output* output = system->mOutput;
    char    name[64];
    // An index past the end of the device list is refused, and the name is not asked for from a
    // missing device.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, output->mDescription.getDriverInfo(&output->mState, 32, name, 64, nullptr));
    struct {
        unsigned int mode;
        int          channels;
        AURAL_RESULT result;
    } cases[] = {{AURAL_MODE_3D, 3, AURAL_RESULT_FORMAT}, {AURAL_MODE_3D, 1, AURAL_RESULT_OK},
                 {AURAL_MODE_2D, 6, AURAL_RESULT_OK}};
    for (const auto& c : cases) {
        // createSample is called on the output directly, so the test supplies the wave description
        // that a codec would otherwise give.
        CodecWaveFormat wave = {};
        wave.format          = AURAL_FORMAT_PCM16;
        wave.channels        = c.channels;
        wave.frequency       = 44100;
        wave.lengthPcm       = 1024;
        SampleDSound* sample = nullptr;
        ASSERT_EQ(c.result, output->mDescription.createSample(&output->mState, c.mode, &wave, (void**)&sample))
            << c.channels << " channels";
        // The refused case leaves the pointer null, and there is nothing to inspect or release.
        if (!sample)
            continue;
        if (c.channels == 6) {
            WAVEFORMATEXTENSIBLE format = {};
            DWORD                bytes  = 0;
            // The size of the whole extensible structure is passed with a pointer to its first
            // member; with the size of the plain format the channel mask would not come back.
            ASSERT_EQ(DS_OK, sample->mBuffer->GetFormat(&format.Format, sizeof(format), &bytes));
            EXPECT_EQ(WAVE_FORMAT_EXTENSIBLE, format.Format.wFormatTag);
            // Six bits for six channels: front left, front right, centre, low frequency, back left
            // and back right.
            EXPECT_EQ(0x3Fu, format.dwChannelMask);
            EXPECT_EQ(44100u, format.Format.nSamplesPerSec);
        }
        // The sample was made past the system, so its owner is filled in by hand before the
        // release.
        sample->mSystem = system;
        EXPECT_EQ(AURAL_RESULT_OK, sample->release(true));
    }
    EXPECT_EQ(AURAL_RESULT_OK, handle->release());
}

// A stream on hardware voices: the stream thread follows the DirectSound
// cursor and refills the ring behind it until the stream has played out.
TEST_F(AuralHardwareVoice, AStreamPlaysOutOnHardwareVoices) {
    // One second is 22050 samples, well over the decode buffer of 4096, so the tone cannot end
    // correctly from the first fill alone.
    SoundI* made = sound(Tone(22050, 1.0f, 440.0f, 0.5f), AURAL_MODE_2D | AURAL_MODE_LOOP_OFF | AURAL_MODE_CREATE_STREAM,
                         4096);
    ASSERT_NE(nullptr, made);
    Stream* stream = (Stream*)made;
    ASSERT_TRUE(stream->mRing->mMode & AURAL_MODE_HARDWARE);
    ChannelI* channel = play(stream);
    ASSERT_NE(nullptr, channel);
    // The channel's real channel is the stream's own wrapper, so voice() would not find the
    // DirectSound voice. It sits one level down, in the stream's inner channel.
    ASSERT_TRUE(channel->mRealChannel[0]->isStream());
    ASSERT_NE(nullptr, dynamic_cast<ChannelDSound*>(stream->mChannel.mRealChannels[0]));
    ASSERT_EQ(AURAL_RESULT_OK, channel->setPaused(false));
    bool playing = true;
    EXPECT_TRUE(TestWaitFor([&] {
        system->update();
        // An error also ends the wait: the channel may stop being valid once the stream has ended.
        return channel->isPlaying(&playing) != AURAL_RESULT_OK || !playing;
    })) << "the stream never ended";
    EXPECT_TRUE(stream->mFlags & 0x8) << "the decoder never reached the end";
    // With looping off, the position must stop exactly at the length, neither short of it nor
    // beyond.
    EXPECT_EQ(stream->mLength, stream->mPosition);
}

// A looping tone on a hardware voice panned right, until the recorder heard it.
TEST_F(AuralHardwareVoice, ToneForTheSink) {
    SoundI* s = sound(Tone(22050, 1.0f, 770.0f, 0.5f), AURAL_MODE_2D | AURAL_MODE_LOOP_NORMAL);
    ASSERT_NE(nullptr, s);
    ChannelI* channel = play(s);
    ASSERT_NE(nullptr, voice(channel)) << "the sound did not get a hardware voice";
    ASSERT_EQ(AURAL_RESULT_OK, channel->setPan(0.7f));
    ASSERT_EQ(AURAL_RESULT_OK, channel->setPaused(false));
    wchar_t stop[MAX_PATH];
    DWORD   chars = GetEnvironmentVariableW(L"SK_TONE_STOP_FILE", stop, MAX_PATH);
    // The call returns 0 when the variable is not set, and the size needed when the path does not
    // fit; in both cases stop holds no usable path. Without the variable the test ends once the
    // tone has started.
    if (chars && chars < MAX_PATH) {
        EXPECT_TRUE(TestWaitFor(
            [&] {
                system->update();
                // The recorder signals by creating the file; its contents do not matter. The
                // system is updated on each pass while the tone loops.
                return GetFileAttributesW(stop) != INVALID_FILE_ATTRIBUTES;
            },
            std::chrono::minutes(2)))
            << "the recorder never heard the tone";
    }
}

// Sets by the first word of their GUID.
constexpr uint32_t kEax2ListenerSet = 0x0306a6a8, kEax2BufferSet = 0x0306a6a7;
constexpr uint32_t kEax3ListenerSet = 0xa8fa6882, kEax3BufferSet = 0xa8fa6881;
constexpr uint32_t kEax4ContextSet = 0x1d4870ad, kEax4SourceSet = 0x1b86b823;
// Indexed by slot number, 0 to 3.
constexpr uint32_t kEax4SlotSet[4] = {0xc4d79f1e, 0x08c00e96, 0x1d433b88, 0xefff08ea};
constexpr uint32_t kReverbEffect = 0x0cf95c8f;

bool IsEax4Set(uint32_t d1) {
    return d1 == kEax4ContextSet || d1 == kEax4SourceSet || d1 == kEax4SlotSet[0] || d1 == kEax4SlotSet[1] ||
           d1 == kEax4SlotSet[2] || d1 == kEax4SlotSet[3];
}

// Wine has no property sets: a stand-in that offers the EAX 2.0 sets
// (level 2), the EAX 3.0 ones (level 3) or the EAX 4.0 context, slots and
// source (level 4), and keeps what is written. `refuseEffects` makes the FX
// slots refuse an effect to load.
class PropertySetStandIn final : public IKsPropertySet {
public:
    int  level = 0;
    bool refuseEffects = false;
    // Starts at 1 for the test's own reference. Release never deletes, since the object belongs to
    // a test or fixture, so a count back at 1 shows that the library's references balance.
    ULONG refs = 1;
    // The last bytes written, by first GUID word and property id. The id is kept whole, high bits
    // included, so 1 and 0x10001 are separate entries.
    std::map<std::pair<uint32_t, ULONG>, std::vector<uint8_t>> written;

    // A property never written reads as an empty vector, since the lookup adds an empty entry.
    const std::vector<uint8_t>& at(uint32_t set, ULONG id) { return written[{set, id}]; }
    template <typename T>
    T field(uint32_t set, ULONG id, size_t offset) {
        // Stays zero when the stored bytes are too short for the field. An expected zero therefore
        // proves nothing by itself, and the tests check the size as well where that matters.
        T value{};
        const std::vector<uint8_t>& bytes = at(set, id);
        if (bytes.size() >= offset + sizeof(T))
            memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE Get(REFGUID set, ULONG id, void*, ULONG, void* data, ULONG bytes, ULONG* got) override {
        const std::vector<uint8_t>& stored = at(set.Data1, id);
        // Bytes not covered by an earlier write read as zero, and the full size asked for is
        // reported, so reading an unset property succeeds.
        memset(data, 0, bytes);
        memcpy(data, stored.data(), stored.size() < bytes ? stored.size() : bytes);
        if (got)
            *got = bytes;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Set(REFGUID set, ULONG id, void*, ULONG, void* data, ULONG bytes) override {
        // Only loading an effect fails; other writes still go through and are recorded.
        if (refuseEffects && id == 0x10001)
            return E_FAIL;
        // Replaces the earlier value whole, so the stored size is that of the latest write.
        written[{set.Data1, id}].assign((uint8_t*)data, (uint8_t*)data + bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QuerySupport(REFGUID set, ULONG id, ULONG* support) override {
        uint32_t d1    = set.Data1;
        // A set belongs to exactly one level. An unknown set needs 9, which no test uses, so it
        // never counts as writable.
        int      needs = (d1 == 0x0306a6a7 || d1 == 0x0306a6a8)   ? 2
                         : (d1 == 0xa8fa6881 || d1 == 0xa8fa6882) ? 3
                         : IsEax4Set(d1)                          ? 4
                                                                  : 9;
        // The highest id differs by set. At level 3, id 25 of the listener set answers 3, which is
        // get and set, while id 26 answers 1, get only. The call succeeds either way, so the
        // caller has to look at the bits. Set and Get do not apply these limits.
        bool     known = d1 == 0x0306a6a8 ? id <= 15 : d1 == 0xa8fa6882 ? id <= 25 : id <= 1;
        *support       = level == needs && known ? 3 : 1;
        return S_OK;
    }
};

TEST(AuralDSoundEax, DriverCapsNameTheLevelFound) {
    struct {
        int          level;
        unsigned int bits;
    } cases[] = {{0, 0}, {2, 0x100}, {3, 0x200}, {4, 0x400}};
    for (const auto& c : cases) {
        PropertySetStandIn set;
        set.level = c.level;
        // In place before the caps are asked for, because that query probes for property sets even
        // without init.
        OutputDSoundSetPropertySetForTest(&set);
        System* system = nullptr;
        ASSERT_EQ(AURAL_RESULT_OK, System_Create(&system));
        ASSERT_EQ(AURAL_RESULT_OK, system->setOutput(AURAL_OUTPUTTYPE_DSOUND));
        AURAL_CAPS caps = 0;
        EXPECT_EQ(AURAL_RESULT_OK, system->getDriverCaps(0, &caps, nullptr, nullptr, nullptr));
        // The mask keeps only the three EAX bits, so other capabilities of the device do not
        // matter, and at most the bit of the level found may be set.
        EXPECT_EQ(c.bits, caps & 0x700u) << "level " << c.level;
        EXPECT_EQ(AURAL_RESULT_OK, system->release());
        // Taken out before set leaves scope at the end of the pass.
        OutputDSoundSetPropertySetForTest(nullptr);
        EXPECT_EQ(1u, set.refs) << "the probe's property set was not released";
    }
}

class AuralEaxVoice : public AuralHardwareVoice, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        set.level = GetParam();
        OutputDSoundSetPropertySetForTest(&set);
        AuralHardwareVoice::SetUp();
    }
    void TearDown() override {
        AuralHardwareVoice::TearDown();
        OutputDSoundSetPropertySetForTest(nullptr);
    }
    PropertySetStandIn set;
};

TEST_P(AuralEaxVoice, ReverbReachesTheListenerAndTheVoices) {
    // The two levels carry the same values under different sets, property ids and offsets, so each
    // check below picks its number by level.
    bool     eax3     = GetParam() == 3;
    uint32_t listener = eax3 ? kEax3ListenerSet : kEax2ListenerSet;
    uint32_t buffer   = eax3 ? kEax3BufferSet : kEax2BufferSet;
    // The probe leaves the room silent.
    EXPECT_EQ(-10000, set.field<int32_t>(listener, eax3 ? 5 : 2, 0));

    ReverbProperties reverb = {};
    reverb.environment      = -1;
    reverb.environmentSize  = 7.5f;
    reverb.room             = -1234;
    reverb.decayTime        = 2.5f;
    reverb.flags            = 0x33F;
    Output* output          = system->mOutput;
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, output->mDescription.setReverbProperties(&output->mState, nullptr));
    ASSERT_EQ(AURAL_RESULT_OK, output->mDescription.setReverbProperties(&output->mState, &reverb));
    // Property 1 takes the whole listener block: 28 fields of 4 bytes for EAX 3.0, 14 for EAX 2.0.
    // Checking the size first keeps the zero expected for the environment from passing on missing
    // data.
    ASSERT_EQ(eax3 ? 112u : 56u, set.at(listener, 1).size());
    EXPECT_EQ(0u, set.field<uint32_t>(listener, 1, eax3 ? 0 : 36));  // environment -1 goes as 0
    EXPECT_EQ(-1234, set.field<int32_t>(listener, 1, eax3 ? 12 : 0));
    EXPECT_FLOAT_EQ(2.5f, set.field<float>(listener, 1, eax3 ? 24 : 12));
    EXPECT_EQ(0x3Fu, set.field<uint32_t>(listener, 1, eax3 ? 108 : 52));  // flags: the low byte

    int num3D = 0;
    ASSERT_EQ(AURAL_RESULT_OK, system->getHardwareChannels(nullptr, &num3D, nullptr));
    ASSERT_GT(num3D, 0);
    SoundI* s = sound(Tone(22050, 0.5f, 440.0f, 0.5f), AURAL_MODE_3D | AURAL_MODE_LOOP_NORMAL);
    ASSERT_NE(nullptr, s);
    ChannelDSound* v = voice(play(s));
    ASSERT_NE(nullptr, v);
    // mEax is not the EAX level: it is 4 at level 2, 3 at level 3 and, in the test further down, 2
    // at level 4.
    EXPECT_EQ(eax3 ? 3 : 4, v->mEax);
    ReverbChannelProperties send = {-500, -700, 0x10};
    ASSERT_EQ(AURAL_RESULT_OK, v->setReverbProperties(&send));
    ASSERT_EQ(eax3 ? 72u : 52u, set.at(buffer, 1).size());
    ReverbChannelProperties back = {};
    ASSERT_EQ(AURAL_RESULT_OK, v->getReverbProperties(&back));
    EXPECT_EQ(-500, back.direct);
    EXPECT_EQ(-700, back.room);
    EXPECT_EQ(0x10u, back.flags);
    // Occlusion in millibels: direct a quarter of 2000 log10(1 - 0.5), direct HF
    // all of it, room 2000 log10(1 - 0.75).
    ASSERT_EQ(AURAL_RESULT_OK, v->set3DOcclusion(0.5f, 0.75f));
    // 2000 log10(0.5) = -602.06, and a quarter of it rounds to -151. The occlusion replaces the
    // direct level: added to the -500 set before, it would be -651.
    EXPECT_EQ(-151, set.field<int32_t>(buffer, 1, 0));
    EXPECT_EQ(-602, set.field<int32_t>(buffer, 1, 4));
    EXPECT_EQ(-1204, set.field<int32_t>(buffer, 1, 8));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, v->setReverbProperties(nullptr));
}

INSTANTIATE_TEST_SUITE_P(Levels, AuralEaxVoice, ::testing::Values(2, 3));

// EAX 4.0: the listener's reverb goes to the FX slot of its instance (slots
// 2 and 3 get the reverb effect first), a voice feeds the slots its flags
// name, and the probe's release leaves slots 2 and 3 empty.
class AuralEax4Voice : public AuralEaxVoice {};

TEST_P(AuralEax4Voice, ReverbInstancesAreFxSlots) {
    // The probe leaves slot 0's room silent.
    EXPECT_EQ(-10000, set.field<int32_t>(kEax4SlotSet[0], 5, 0));
    Output*          output = system->mOutput;
    ReverbProperties reverb = {};
    reverb.environment      = -1;
    reverb.room             = -1234;
    reverb.flags            = 0x13F;
    // Slot 1 is skipped, so instance 1 lands in slot 2 and instance 2 in slot 3. Instance 3 has no
    // slot of its own and falls back to slot 0.
    struct {
        int      instance;
        uint32_t slot;
    } instances[] = {{0, kEax4SlotSet[0]}, {1, kEax4SlotSet[2]}, {2, kEax4SlotSet[3]}, {3, kEax4SlotSet[0]}};
    for (const auto& c : instances) {
        reverb.instance = c.instance;
        // A different room value for each instance, so old data cannot pass: slot 0 holds -1000
        // after instance 0 and must hold -1003 after instance 3.
        reverb.room     = -1000 - c.instance;
        ASSERT_EQ(AURAL_RESULT_OK, output->mDescription.setReverbProperties(&output->mState, &reverb));
        ASSERT_EQ(112u, set.at(c.slot, 1).size()) << "instance " << c.instance;
        EXPECT_EQ(0u, set.field<uint32_t>(c.slot, 1, 0));
        EXPECT_EQ(-1000 - c.instance, set.field<int32_t>(c.slot, 1, 12));
        EXPECT_EQ(0x3Fu, set.field<uint32_t>(c.slot, 1, 108));
    }
    EXPECT_TRUE(set.at(kEax4SlotSet[1], 1).empty()) << "slot 1 is the driver's";
    // Slots 2 and 3 got the reverb effect, silent, locked, flags 1.
    for (int slot : {2, 3}) {
        // A 16-byte effect GUID followed by three 4-byte fields, volume, lock and flags, at 16, 20
        // and 24.
        ASSERT_EQ(28u, set.at(kEax4SlotSet[slot], 0x10001).size());
        EXPECT_EQ(kReverbEffect, set.field<uint32_t>(kEax4SlotSet[slot], 0x10001, 0));
        EXPECT_EQ(0, set.field<int32_t>(kEax4SlotSet[slot], 0x10001, 16));
        EXPECT_EQ(1, set.field<int32_t>(kEax4SlotSet[slot], 0x10001, 20));
        EXPECT_EQ(1u, set.field<uint32_t>(kEax4SlotSet[slot], 0x10001, 24));
    }

    SoundI* s = sound(Tone(22050, 0.5f, 440.0f, 0.5f), AURAL_MODE_3D | AURAL_MODE_LOOP_NORMAL);
    ASSERT_NE(nullptr, s);
    ChannelDSound* v = voice(play(s));
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(2, v->mEax);
    // Flag 0x8 selects slot 0, 0x10 slot 2 and 0x20 slot 3. With none of them the voice feeds slot
    // 0, and 0x8 is added when the flags are read back, as in the first case.
    struct {
        unsigned int flags;
        uint32_t     first, second;  // active slots (0: none)
        unsigned int readBack;
    } sends[] = {
        {0x0, kEax4SlotSet[0], 0, 0x8},
        {0x8 | 0x1, kEax4SlotSet[0], 0, 0x9},
        {0x10 | 0x20 | 0x4, kEax4SlotSet[2], kEax4SlotSet[3], 0x34},
        {0x8 | 0x20, kEax4SlotSet[0], kEax4SlotSet[3], 0x28},
    };
    for (const auto& c : sends) {
        ReverbChannelProperties send = {-500, -700, c.flags};
        ASSERT_EQ(AURAL_RESULT_OK, v->setReverbProperties(&send)) << std::hex << c.flags;
        // Two slot GUIDs of 16 bytes each, at offsets 0 and 16; a zero first word in the second
        // means that only one slot is fed.
        ASSERT_EQ(32u, set.at(kEax4SourceSet, 27).size());
        EXPECT_EQ(c.first, set.field<uint32_t>(kEax4SourceSet, 27, 0));
        EXPECT_EQ(c.second, set.field<uint32_t>(kEax4SourceSet, 27, 16));
        ASSERT_EQ(72u, set.at(kEax4SourceSet, 1).size());
        EXPECT_EQ(-500, set.field<int32_t>(kEax4SourceSet, 1, 0));
        EXPECT_EQ(-700, set.field<int32_t>(kEax4SourceSet, 1, 8));
        // Only the low three bits reach the source: 0x34 arrives as 0x4, while the slot choice
        // travels in property 27.
        EXPECT_EQ(c.flags & 0x7u, set.field<uint32_t>(kEax4SourceSet, 1, 68)) << "instance bits stay out";
        ReverbChannelProperties back = {};
        ASSERT_EQ(AURAL_RESULT_OK, v->getReverbProperties(&back));
        EXPECT_EQ(-500, back.direct);
        EXPECT_EQ(-700, back.room);
        EXPECT_EQ(c.readBack, back.flags) << std::hex << c.flags;
    }
    // A source has room for two active slots here, so naming three is refused and none is dropped
    // silently.
    ReverbChannelProperties three = {0, 0, 0x8 | 0x10 | 0x20};
    EXPECT_EQ(AURAL_RESULT_UNSUPPORTED, v->setReverbProperties(&three));

    ASSERT_EQ(AURAL_RESULT_OK, system->release());
    system = nullptr;
    sounds.clear();
    for (int slot : {2, 3}) {
        // The 4-byte write has replaced the 112-byte reverb block. The size is what proves it,
        // since the value 0 would also be read from an empty entry.
        ASSERT_EQ(4u, set.at(kEax4SlotSet[slot], 1).size()) << "slot " << slot;
        EXPECT_EQ(0, set.field<int32_t>(kEax4SlotSet[slot], 1, 0));
    }
}

// A slot that refuses the reverb effect and does not hold it already: 69.
// The slots refuse from the start: the system's init already sends its
// switched-off reverb to every instance.
class AuralEax4RefusingVoice : public AuralEax4Voice {
protected:
    void SetUp() override {
        set.refuseEffects = true;
        // The assertion on init in the base SetUp also shows that refusing slots do not keep the
        // library from starting.
        AuralEax4Voice::SetUp();
    }
};

TEST_P(AuralEax4RefusingVoice, ASlotWithoutTheReverbEffectIsRefused) {
    Output*          output = system->mOutput;
    ReverbProperties reverb = {};
    // Instance 1 uses slot 2, one of the two that need the effect loaded first.
    reverb.instance         = 1;
    EXPECT_EQ(AURAL_RESULT_REVERB_INSTANCE, output->mDescription.setReverbProperties(&output->mState, &reverb));
    // The refusal comes before the reverb block is written, so the slot stays untouched, also
    // after init.
    EXPECT_TRUE(set.at(kEax4SlotSet[2], 1).empty());
    // Holding it already is as good.
    std::vector<uint8_t>& held = set.written[{kEax4SlotSet[2], 0x10002}];
    GUID effect = {0x0cf95c8f, 0xa3cc, 0x4849, {0xb0, 0xb6, 0x83, 0x2e, 0xcc, 0x18, 0x22, 0xdf}};
    held.assign((uint8_t*)&effect, (uint8_t*)&effect + sizeof(effect));
    // Loading is still refused; the call succeeds because the slot reports the reverb effect's
    // full GUID.
    EXPECT_EQ(AURAL_RESULT_OK, output->mDescription.setReverbProperties(&output->mState, &reverb));
    EXPECT_EQ(112u, set.at(kEax4SlotSet[2], 1).size());
}

INSTANTIATE_TEST_SUITE_P(Eax4, AuralEax4Voice, ::testing::Values(4));
// gtest does not pass parameters on to derived fixtures, so each class needs its own line to run
// at all.
INSTANTIATE_TEST_SUITE_P(Eax4, AuralEax4RefusingVoice, ::testing::Values(4));

}  // namespace
