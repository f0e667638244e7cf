// The stand-in "openal32.dll": its configuration (devices, extensions, the
// answers it fakes) and the log of every call it was asked, one line per
// call ("alSourcePlay 7"). The test loads the same DLL the output loads and
// reaches the state through the exported AlStandInGetState.
#pragma once
#include <cstdint>

constexpr int kAlStandInDevices = 4;
constexpr int kAlStandInCalls = 2048;
constexpr int kAlStandInEaxSets = 64;

struct AlStandInDevice {
    char name[64];
    bool failOpen;
    int  major, minor;
};

struct AlStandInEaxSet {
    uint8_t  guid[16];
    uint32_t property, source, size;
    uint8_t  data[128];
};

struct AlStandInState {
    AlStandInDevice devices[kAlStandInDevices];
    int             deviceCount;
    char            extensions[128];  // present extensions, each followed by a space
    int             processed;        // AL_BUFFERS_PROCESSED of every source
    int             sourceState;      // AL_SOURCE_STATE of every source
    int             maxSources;       // alGenSources fails beyond this many (0: no limit)
    int32_t         slotLocked;       // the FX slots' lock word
    uint8_t         loadedEffect[16];  // the FX slots' loaded effect
    int32_t         speakerConfig;    // the EAX 5.0 speaker configuration
    uint32_t        failEaxProperty;  // EAXSet of this property answers an error (0: none)
    // What was asked.
    int             callCount;
    char            calls[kAlStandInCalls][80];
    int             eaxSetCount;
    AlStandInEaxSet eaxSets[kAlStandInEaxSets];
    unsigned        nextSource, nextBuffer;  // names handed out: sources 1.., buffers 1001..
    int             openDevices, openContexts;
};

typedef AlStandInState* (*AlStandInStateProc)();
