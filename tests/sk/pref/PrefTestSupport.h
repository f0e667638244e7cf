// A driven clock, recorded timers, messages and uploads for the preference
// store, and an archive on disk as the default one for the local profile.
#pragma once
#include "base/rtl/File.h"
#include "sk/pref/PrefInt.h"

#include <cstdint>
#include <string>
#include <vector>

struct PrefFake {
    uint32_t                          now = 1000;
    uint32_t                          region = 0;
    bool                              playback = false;
    bool                              haveGraphics = false;
    PrefGraphicsInputs                graphics = {};
    std::vector<std::pair<uint32_t, float>> timers;   // location, seconds (every add)
    std::vector<PrefUiMsg>            msgs;           // msgId in .pref's place is kept apart
    std::vector<uint32_t>             msgIds;
    std::vector<std::vector<uint8_t>> accountUploads, charUploads;
    uint32_t                          remaps = 0;
    bool                              toFrames = false;  // messages also reach the frames
};
extern PrefFake g_prefFake;

// Every line logged while it is open.
struct PrefLogCapture {
    PrefLogCapture();
    ~PrefLogCapture();
    std::vector<std::wstring> Take();
    struct LogQueue* queue;
};

// Installs the fake, initialises the store once (with a scratch archive as
// the default one) and puts the server locations back to their defaults.
void PrefTestReset();
// Runs the timer of a location as the event system would.
void PrefTestFireTimer(uint32_t location);
// The archive the local profile is kept in.
HArchive PrefTestArchive();
