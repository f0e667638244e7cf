// AuralPlay: plays a WAV file through a chain of the sound library's
// built-in effects, on the default output or into a WAV file, so each effect
// can be heard with chosen parameters.
//
//   AuralPlay.exe --list
//   AuralPlay.exe [--out FILE.wav | --output NAME] [--spectrum] [--profile] INPUT.wav [EFFECT[:INDEX=VALUE,...]]...
//
// --spectrum prints the voice's loudest frequency twice a second; --profile
// starts the profiling server (port 9264 on the loopback address) for a tool.
// --output plays on the named output: dsound, winmm, wasapi, asio or openal
// (the build's stand-in drivers: asio needs tools/asio-standin.sh; openal
// finds the stand-in library in the folder "openal" beside AuralPlay.exe,
// which logs its calls into the file SK_OPENAL_STANDIN_LOG names).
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
#include <thread>
#include <vector>

#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_channelreal.h"
#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"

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
            "       AuralPlay.exe [--out FILE.wav] [--spectrum] [--profile] INPUT.wav [EFFECT[:INDEX=VALUE,...]]...\n");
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

}  // namespace

int main(int argc, char** argv) {
    const char*              out   = nullptr;
    const char*              input = nullptr;
    bool                     list  = false;
    bool                     spectrum = false;
    unsigned int             flags    = 0;
    int                      output   = 0;
    std::vector<std::string> chain;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--list"))
            list = true;
        else if (!strcmp(argv[i], "--spectrum"))
            spectrum = true;
        else if (!strcmp(argv[i], "--profile"))
            flags |= 0x20;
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
    if (!list && !input)
        return Usage();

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
    result = system->createSound(input, AURAL_MODE_2D | AURAL_MODE_SOFTWARE | AURAL_MODE_LOOP_OFF, nullptr, &sound);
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
    for (int n = 0; n < 1000000; ++n) {
        system->update();
        bool playing = false;
        if (!tailEnd && (!channel || channel->isPlaying(&playing) != AURAL_RESULT_OK || !playing))
            tailEnd = system->mDSPClock + tailSamples;
        if (tailEnd && system->mDSPClock >= tailEnd)
            break;
        if (spectrum && !tailEnd && n % (out ? 10 : 50) == 0)
            PrintPeak(channel, (float)system->mSoftwareRate);
        if (!out)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sound->release(true);
    for (DSPI* unit : units)
        unit->release();
    system->release();
    return 0;
}
