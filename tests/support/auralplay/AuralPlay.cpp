// AuralPlay: plays a WAV file through a chain of the sound library's
// built-in effects, on the default output or into a WAV file, so each effect
// can be heard with chosen parameters.
//
//   AuralPlay.exe --list
//   AuralPlay.exe [--out FILE.wav | --output NAME] [--hardware] [--spectrum] [--profile] INPUT.wav
//                 [EFFECT[:INDEX=VALUE,...]]...
//   AuralPlay.exe [--output NAME] --record SECONDS OUT.wav [INPUT.wav]
//
// --record records SECONDS (1-600) of the output's first capture driver
// (DirectSound unless --output names another; under tools/test-env.sh the
// null sink's monitor) into a sample and writes it to OUT.wav as 16-bit
// stereo 44100 Hz, in the WAV writer's layout; INPUT.wav, when given, loops
// on the output meanwhile.
// --spectrum prints the voice's loudest frequency twice a second; --profile
// starts the profiling server (port 9264 on the loopback address) for a tool.
// --output plays on the named output: dsound, winmm, wasapi, asio or openal
// (the build's stand-in drivers: asio needs tools/asio-standin.sh; openal
// finds the stand-in library in the folder "openal" beside AuralPlay.exe,
// which logs its calls into the file SK_OPENAL_STANDIN_LOG names).
// --hardware plays the file on one of the output's hardware voices (openal:
// the voice's own sources, refilled after every mixed block; the effect
// chain then hears nothing of it), where the output has them.
//
// An effect is named by its registered name in lower case without spaces
// and without the leading "aural" ("compressor", "sfxreverb"); the chain
// runs in the order given, the first effect next to the voice.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_channelreal.h"
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "tests/support/TestWait.h"
#include "tests/support/SupportWav.h"

#include <windows.h>

using namespace Aural;

namespace {

// An output by name; -1 for an unknown one.
int OutputByName(const char* name) {
    static const struct {
        const char* name;
        int         type;
    } kOutputs[] = {{"dsound", AURAL_OUTPUTTYPE_DSOUND}, {"winmm", AURAL_OUTPUTTYPE_WINMM},
                    {"wasapi", AURAL_OUTPUTTYPE_WASAPI}, {"asio", AURAL_OUTPUTTYPE_ASIO},
                    {"openal", AURAL_OUTPUTTYPE_OPENAL}};
    for (const auto& o : kOutputs)
        if (!strcmp(o.name, name))
            return o.type;
    return -1;
}

// The folder "openal" beside the program joins the library search.
void AddStandInFolder() {
    wchar_t path[MAX_PATH];
    DWORD   n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    while (n > 0 && path[n - 1] != L'\\' && path[n - 1] != L'/')
        --n;
    if (n == 0 || n + 7 >= MAX_PATH)
        return;
    wcscpy(path + n, L"openal");
    AddDllDirectory(path);
}

std::string ShortName(const char* name) {
    std::string s;
    for (const char* p = name; *p; ++p) {
        if (*p != ' ')
            s += (char)tolower((unsigned char)*p);
    }
    return s.compare(0, 5, "aural") == 0 ? s.substr(5) : s;
}

void List(SystemI* system) {
    int count = 0;
    system->mPluginFactory->getNumDSPs(&count);
    for (int i = 0; i < count; ++i) {
        DSPDescription* d = nullptr;
        if (system->mPluginFactory->getDSP(i, &d) != AURAL_RESULT_OK || d->type == 0)
            continue;
        printf("%s  (\"%s\", type %d)\n", ShortName(d->name).c_str(), d->name, d->type);
        for (int p = 0; p < d->numParameters; ++p) {
            const DspParameterDesc& r = d->paramDesc[p];
            printf("  %d  %-16s %g..%g, default %g %s\n", p, r.name, r.min, r.max, r.defaultVal, r.label);
        }
    }
}

int FindType(SystemI* system, const std::string& name) {
    int count = 0;
    system->mPluginFactory->getNumDSPs(&count);
    for (int i = 0; i < count; ++i) {
        DSPDescription* d = nullptr;
        if (system->mPluginFactory->getDSP(i, &d) == AURAL_RESULT_OK && ShortName(d->name) == name)
            return d->type;
    }
    return 0;
}

// "name:0=-20,3=6" -> a unit with those parameters set, or null.
DSPI* MakeEffect(SystemI* system, const std::string& setting) {
    size_t      colon = setting.find(':');
    std::string name  = setting.substr(0, colon);
    int         type  = FindType(system, name);
    DSPI*       unit  = nullptr;
    if (!type || system->createDSPByType(type, &unit) != AURAL_RESULT_OK) {
        fprintf(stderr, "AuralPlay: no effect \"%s\" (see --list)\n", name.c_str());
        return nullptr;
    }
    for (size_t at = colon; at != std::string::npos && at + 1 < setting.size();) {
        size_t      next  = setting.find(',', at + 1);
        std::string item  = setting.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        int         index = 0;
        float       value = 0.0f;
        if (sscanf(item.c_str(), "%d=%f", &index, &value) != 2 || unit->setParameter(index, value) != AURAL_RESULT_OK) {
            fprintf(stderr, "AuralPlay: %s: bad parameter \"%s\"\n", name.c_str(), item.c_str());
            unit->release();
            return nullptr;
        }
        at = next;
    }
    unit->setActive(true);
    return unit;
}

int Usage() {
    fprintf(stderr,
            "usage: AuralPlay.exe --list\n"
            "       AuralPlay.exe [--out FILE.wav | --output NAME] [--hardware] [--spectrum] [--profile] INPUT.wav\n"
            "                     [EFFECT[:INDEX=VALUE,...]]...\n"
            "       AuralPlay.exe [--output NAME] --record SECONDS OUT.wav [INPUT.wav]\n");
    return 2;
}

// The loudest bin of channel 0 over 2048 frames, in Hz.
void PrintPeak(ChannelI* channel, float rate) {
    static float bins[1024];
    if (!channel || !channel->mRealChannel[0] ||
        channel->mRealChannel[0]->getSpectrum(bins, 1024, 0, 3) != AURAL_RESULT_OK)
        return;
    int peak = 0;
    for (int i = 1; i < 1024; ++i)
        if (bins[i] > bins[peak])
            peak = i;
    printf("peak %.0f Hz (%.3f)\n", peak * rate / 2048.0f, bins[peak]);
}

// Records `seconds` of capture driver 0 into a sample and writes it to
// `path`. The sample does not loop, so the recording ends by itself when it
// is full; the write position is followed too, as some capture devices wrap
// anyway. A recording that makes no progress for 10 s is an error.
int Record(SystemI* system, int seconds, const char* path, const char* input) {
    const int               rate = 44100, channels = 2;
    const unsigned int      frames = (unsigned int)(seconds * rate);
    AURAL_CREATESOUNDEXINFO info;
    memset(&info, 0, sizeof(info));
    info.size = (int)sizeof(info);
    info.length = frames * channels * 2;
    info.numChannels = channels;
    info.defaultFrequency = rate;
    info.format = AURAL_FORMAT_PCM16;
    SoundI* target = nullptr;
    AURAL_RESULT result = system->createSound(nullptr, AURAL_MODE_SOFTWARE | AURAL_MODE_2D | AURAL_MODE_OPEN_USER |
                                                           AURAL_MODE_LOOP_OFF,
                                              &info, &target);
    if (result != AURAL_RESULT_OK) {
        fprintf(stderr, "AuralPlay: no sample to record into (result %d)\n", (int)result);
        return 1;
    }
    SoundI* sound = nullptr;
    if (input) {
        result = system->createSound(input, AURAL_MODE_2D | AURAL_MODE_LOOP_NORMAL | AURAL_MODE_SOFTWARE, nullptr,
                                     &sound);
        if (result != AURAL_RESULT_OK) {
            fprintf(stderr, "AuralPlay: %s does not open (result %d)\n", input, (int)result);
            target->release(true);
            return 1;
        }
        system->playSound(AURAL_CHANNEL_FREE, sound, false, nullptr);
    }
    if ((result = system->recordStart(0, target, false)) != AURAL_RESULT_OK) {
        fprintf(stderr, "AuralPlay: the recording does not start (result %d)\n", (int)result);
        if (sound)
            sound->release(true);
        target->release(true);
        return 1;
    }
    // The recorder runs at the capture device's pace: wait, looking every
    // 10 ms, until the sample is full or recording ends, with room for a
    // machine whose cores are all busy.
    uint64_t     recorded = 0;
    unsigned int last = 0;
    const bool   done = TestWaitFor(
        [&] {
            system->update();
            bool         recording = false;
            unsigned int position = 0;
            system->getRecordPosition(&position);
            if (system->isRecording(&recording) != AURAL_RESULT_OK || !recording)
                return true;
            if (position != last) {
                recorded += position > last ? position - last : frames - last + position;
                last = position;
            }
            return recorded >= frames;
        },
        std::chrono::milliseconds(seconds * 1000 + TEST_WAIT_MS), std::chrono::milliseconds(10));
    const bool stalled = !done;
    system->recordStop();
    if (sound)
        sound->release(true);
    int   rc = 1;
    FILE* file = stalled ? nullptr : fopen(path, "wb");
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int n1 = 0, n2 = 0;
    if (stalled)
        fprintf(stderr, "AuralPlay: the recording stopped moving\n");
    else if (!file)
        fprintf(stderr, "AuralPlay: %s does not open for writing\n", path);
    else if (target->lock(0, info.length, &p1, &p2, &n1, &n2) != AURAL_RESULT_OK)
        fprintf(stderr, "AuralPlay: the recorded sample does not lock\n");
    else {
        bool ok = SupportWavHeader(file, channels, rate, 0) && fwrite(p1, 1, n1, file) == n1 &&
                  (!p2 || fwrite(p2, 1, n2, file) == n2) && SupportWavHeader(file, channels, rate, n1 + n2);
        target->unlock(p1, p2, n1, n2);
        if (ok)
            rc = 0;
        else
            fprintf(stderr, "AuralPlay: %s: write failed\n", path);
    }
    if (file && fclose(file) != 0)
        rc = 1;
    target->release(true);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    const char*              out   = nullptr;
    const char*              input = nullptr;
    bool                     list  = false;
    bool                     spectrum = false;
    bool                     hardware = false;
    unsigned int             flags    = 0;
    int                      output   = 0;
    int                      recordSeconds = 0;
    const char*              recordPath    = nullptr;
    std::vector<std::string> chain;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--list"))
            list = true;
        else if (!strcmp(argv[i], "--hardware"))
            hardware = true;
        else if (!strcmp(argv[i], "--spectrum"))
            spectrum = true;
        else if (!strcmp(argv[i], "--profile"))
            flags |= 0x20;
        else if (!strcmp(argv[i], "--record") && i + 2 < argc) {
            recordSeconds = atoi(argv[++i]);
            recordPath = argv[++i];
            if (recordSeconds < 1 || recordSeconds > 600)
                return Usage();
        }
        else if (!strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!strcmp(argv[i], "--output") && i + 1 < argc) {
            if ((output = OutputByName(argv[++i])) < 0)
                return Usage();
        }
        else if (!input)
            input = argv[i];
        else
            chain.push_back(argv[i]);
    }
    if (!list && !input && !recordPath)
        return Usage();
    if (recordPath && (out || list))
        return Usage();
    if (recordPath && !output)
        output = AURAL_OUTPUTTYPE_DSOUND;

    System* handle = nullptr;
    if (System_Create(&handle) != AURAL_RESULT_OK)
        return 1;
    SystemI*     system = (SystemI*)handle;
    if (output == AURAL_OUTPUTTYPE_OPENAL)
        AddStandInFolder();
    AURAL_RESULT result = system->setOutput(out ? AURAL_OUTPUTTYPE_WAVWRITER_NRT : (AURAL_OUTPUTTYPE)output);
    if (result == AURAL_RESULT_OK)
        result = system->init(32, flags, (void*)out);
    if (result != AURAL_RESULT_OK) {
        fprintf(stderr, "AuralPlay: the sound system does not start (result %d)\n", (int)result);
        return 1;
    }
    if (list) {
        List(system);
        system->release();
        return 0;
    }
    if (recordPath) {
        int rc = Record(system, recordSeconds, recordPath, input);
        system->release();
        return rc;
    }

    std::vector<DSPI*> units;
    DSPI *             root = nullptr, *below = nullptr;
    system->getDSPHead(&root);
    root->getInput(0, &below, nullptr, true);
    root->disconnectFrom(below);
    for (const std::string& setting : chain) {
        DSPI* unit = MakeEffect(system, setting);
        if (!unit) {
            system->release();
            return 1;
        }
        unit->addInput(below, nullptr);
        units.push_back(unit);
        below = unit;
    }
    root->addInput(below, nullptr);

    SoundI* sound = nullptr;
    result = system->createSound(input, AURAL_MODE_2D | AURAL_MODE_LOOP_OFF |
                                            (hardware ? AURAL_MODE_HARDWARE : AURAL_MODE_SOFTWARE),
                                 nullptr, &sound);
    if (result != AURAL_RESULT_OK) {
        fprintf(stderr, "AuralPlay: %s does not open (result %d)\n", input, (int)result);
        system->release();
        return 1;
    }
    Channel*  channelHandle = nullptr;
    ChannelI* channel       = nullptr;
    system->playSound(AURAL_CHANNEL_FREE, sound, false, &channelHandle);
    ChannelI::validate(channelHandle, &channel);
    // Two seconds of mixed samples after the voice ends, so reverbs ring
    // out. On the default output the mixer runs at the device's pace, so the
    // loop looks at the mixed-sample clock every 10 ms until the tail is
    // out; into a file it mixes as fast as updates come.
    const uint64_t tailSamples = 2ull * (uint64_t)system->mSoftwareRate;
    uint64_t       tailEnd = 0;
    uint64_t       looks = 0;
    auto           mixedOut = [&] {
        system->update();
        bool playing = false;
        if (!tailEnd && (!channel || channel->isPlaying(&playing) != AURAL_RESULT_OK || !playing))
            tailEnd = system->mDSPClock + tailSamples;
        if (tailEnd && system->mDSPClock >= tailEnd)
            return true;
        if (spectrum && !tailEnd && looks++ % (out ? 10 : 50) == 0)
            PrintPeak(channel, (float)system->mSoftwareRate);
        return false;
    };
    bool ended = false;
    if (out) {
        for (int n = 0; n < 1000000 && !ended; ++n)
            ended = mixedOut();
    } else {
        // The sound's own length plus the tail, with room for a busy machine.
        unsigned int lengthMs = 0;
        sound->getLength(&lengthMs, AURAL_TIMEUNIT_MS);
        ended = TestWaitFor(mixedOut, std::chrono::milliseconds((uint64_t)lengthMs + 2000 + TEST_WAIT_MS),
                            std::chrono::milliseconds(10));
    }
    if (!ended)
        fprintf(stderr, "AuralPlay: the sound did not play out\n");
    sound->release(true);
    for (DSPI* unit : units)
        unit->release();
    system->release();
    return ended ? 0 : 1;
}
