// Sound-library voices: 16, 64 and 128 looping 16-bit mono voices at
// 44.1 kHz resampled (linear) and mixed into 1024-frame blocks of 16-bit
// stereo at 48 kHz, one block per system update on the NoSound
// non-real-time output; beside, when tools/build-mikmod-ref.sh has built it,
// a software mixer reference mixing the same voices from the same source
// into the same format (its interpolating mixer, sound-effect voices).
// Figures are blocks per second; ratio = ours / reference (target >= 0.5).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchGoal.h"
#include "BenchTime.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"

#if defined(SK_REF_MIKMOD)
#define MIKMOD_STATIC
#include <mikmod.h>
#endif

using namespace Aural;

// Both mixers produce blocks of this size: the library through setDSPBufferSize, the reference
// through a buffer of 1024 * 2 samples, or 4096 bytes. The two rates compare only while they
// agree.
static const unsigned int kBlock  = 1024;
static const int          kRate   = 48000;
// Kept different from kRate so that each voice has to be interpolated: a voice moves 44100 / 48000
// = 0.91875 source frames per output frame.
static const int          kSource = 44100;

// The two sines add up to at most 8000 + 3000 = 11000, so the cast to 16 bits cannot overflow.
static std::vector<int16_t> MakeSource(unsigned int frames) {
    std::vector<int16_t> data(frames);
    for (unsigned int i = 0; i < frames; ++i)
        data[i] = (int16_t)(8000.0 * sin(i * 0.031) + 3000.0 * sin(i * 0.17));
    return data;
}

// Returns blocks per second, or 0 when the system cannot be created or initialised; checksum is
// then left as the caller set it.
static double RunAural(int voices, const std::vector<int16_t>& source, int16_t* checksum) {
    System* handle = nullptr;
    if (System_Create(&handle) != AURAL_RESULT_OK)
        return 0;
    SystemI* system = (SystemI*)handle;
    system->setOutput(AURAL_OUTPUTTYPE_NOSOUND_NRT);
    system->setSoftwareFormat(kRate, AURAL_FORMAT_PCM16, 2);
    system->setSoftwareChannels(voices);
    system->setDSPBufferSize(kBlock, 4);
    if (system->init(voices, 0, nullptr) != AURAL_RESULT_OK) {
        system->release();
        return 0;
    }
    AURAL_CREATESOUNDEXINFO info = {};
    info.size                    = sizeof(info);
    // A length in bytes, not frames: 44100 mono frames of 2 bytes are 88200.
    info.length                  = (unsigned int)(source.size() * 2);
    info.numChannels             = 1;
    info.defaultFrequency        = kSource;
    info.format                  = AURAL_FORMAT_PCM16;
    SoundI* sound                = nullptr;
    // Raw data has no header, so info alone describes the samples. Looping keeps the load
    // constant: one pass of the source lasts 48000 output frames, about 47 blocks, and a voice
    // that stopped there would make later blocks cheaper.
    system->createSound((const char*)source.data(),
                        AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW | AURAL_MODE_SOFTWARE | AURAL_MODE_2D |
                            AURAL_MODE_LOOP_NORMAL,
                        &info, &sound);
    // sound stays null when createSound fails, and then no voice is started.
    for (int v = 0; sound && v < voices; ++v) {
        Channel* channel = nullptr;
        if (system->playSound(AURAL_CHANNEL_FREE, sound, false, &channel) == AURAL_RESULT_OK)
            channel->setVolume(0.1f);
    }
    // One call is one block, so the runs per second are the blocks per second.
    double rate = Rate([&] { system->update(); });
    *checksum   = 0;
    // Reads one sample of the output's block, which has to happen before the system is released.
    // Index 2001 of the interleaved stereo is the right channel of frame 1000; the cast relies on
    // the plugin data beginning with the pointer to the block.
    if (system->mOutput && system->mOutput->mState.pluginData)
        *checksum = (*(int16_t**)system->mOutput->mState.pluginData)[2001];
    if (sound)
        sound->release(true);
    system->release();
    return rate;
}

#if defined(SK_REF_MIKMOD)
// A WAV in memory for the reference's sample loader.
static std::vector<char> Wav(const std::vector<int16_t>& source) {
    unsigned int      bytes = (unsigned int)source.size() * 2;
    std::vector<char> wav(44 + bytes);
    auto              put32 = [&](size_t at, unsigned int v) { memcpy(&wav[at], &v, 4); };
    auto              put16 = [&](size_t at, unsigned short v) { memcpy(&wav[at], &v, 2); };
    memcpy(&wav[0], "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 + bytes - 8. For 88200 bytes of samples
    // it is 88236.
    put32(4, 36 + bytes);
    memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, kSource);
    // Bytes per second: mono frames of 2 bytes, so 88200.
    put32(28, kSource * 2);
    put16(32, 2);
    put16(34, 16);
    memcpy(&wav[36], "data", 4);
    put32(40, bytes);
    memcpy(&wav[44], source.data(), bytes);
    return wav;
}

static double RunMikMod(int voices, const std::vector<int16_t>& source, int16_t* checksum) {
    // The driver and the md_ settings have to be in place before MikMod_Init, which opens the
    // driver with them.
    MikMod_RegisterDriver(&drv_nos);
    md_mixfreq     = kRate;
    md_mode        = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_SNDFX | DMODE_INTERP;
    md_reverb      = 0;
    md_volume      = 128;
    md_sndfxvolume = 128;
    if (MikMod_Init(""))
        return 0;
    // -1 leaves the count of music voices alone; only sound-effect voices are mixed here.
    MikMod_SetNumVoices(-1, voices);
    MikMod_EnableOutput();
    std::vector<char> wav    = Wav(source);
    SAMPLE*           sample = Sample_LoadMem(wav.data(), (int)wav.size());
    if (!sample) {
        MikMod_Exit();
        return 0;
    }
    sample->flags |= SF_LOOP;
    sample->loopstart = 0;
    sample->loopend   = sample->length;
    // Voice numbers are passed as a signed byte, so 128 voices, numbered 0 to 127, is the most
    // this loop can address.
    for (int v = 0; v < voices; ++v) {
        Voice_Play((SBYTE)v, sample, 0);
        Voice_SetFrequency((SBYTE)v, kSource);
        // The scale ends at 256, so 26 is about 0.10, close to the 0.1f of the library's voices.
        Voice_SetVolume((SBYTE)v, 26);
        Voice_SetPanning((SBYTE)v, PAN_CENTER);
    }
    std::vector<int16_t> out(kBlock * 2);
    // Mixes straight into out without going through the driver's update; 4096 bytes are the same
    // 1024 stereo frames as one library update.
    double rate = Rate([&] { VC_WriteBytes((SBYTE*)out.data(), kBlock * 4); });
    *checksum   = out[1001];
    Sample_Free(sample);
    MikMod_Exit();
    return rate;
}
#endif

int main() {
    std::vector<int16_t> source = MakeSource(44100);
    printf("voices of 16-bit mono at %d Hz resampled and mixed into 1024 frames of 16-bit stereo at %d Hz "
           "(blocks/s; ratio = ours / reference)\n",
           kSource, kRate);
    for (int voices : {16, 64, 128}) {
        int16_t ours = 0;
        double  aural = RunAural(voices, source, &ours);
        printf("%4d voices: library %9.0f", voices, aural);
#if defined(SK_REF_MIKMOD)
        int16_t theirs    = 0;
        double  reference = RunMikMod(voices, source, &theirs);
        // A rate of 0 means the reference failed to start, so it must not become the divisor.
        if (reference > 0) {
            double ratio = aural / reference;
            printf("  reference mixer %9.0f  ", reference);
            BenchRatio(ratio, 0.5);
        } else {
            BenchFail("the reference mixer did not run");
        }
#endif
        printf("\n");
    }
#if !defined(SK_REF_MIKMOD)
    BenchFail("the reference mixer is not built (tools/build-mikmod-ref.sh)");
#endif
    return BenchGoalSummary();
}
