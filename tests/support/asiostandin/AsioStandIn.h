// The stand-in ASIO driver's shared state: what a test configures for each
// class it registers, and what the driver was asked. The test loads the
// stand-in DLL by the same path the registry names, so the output's driver
// and the test see one state (AsioStandInState exported by the DLL).
#pragma once
#include <cstdint>

#include "External/Src/Aural/win32/src/asio/asio_driver.h"

constexpr int kAsioStandInClasses = 4;
constexpr int kAsioStandInChannels = 16;
constexpr int kAsioStandInFrames = 1024;

struct AsioStandInClass {
    CLSID   classId;
    bool    refuseCreate;  // the class factory is not handed out
    bool    failInit;
    char    name[64];
    long    version;
    long    inputs, outputs;
    long    minimum, maximum, preferred, granularity;
    double  rate;
    int32_t types[kAsioStandInChannels];  // by record: inputs first, then outputs
    long    outputReadyResult;
    long    createBuffersResult;
};

struct AsioStandInState {
    AsioStandInClass classes[kAsioStandInClasses];
    int              classCount;
    // What the driver was asked.
    int              creates, releases, inits, starts, stops, disposes, outputReadies;
    void*            systemHandle;
    long             createdCount, createdSize;
    Aural::AsioBufferRecord* records;
    Aural::AsioCallbacks*    callbacks;
    // The halves handed out, per record.
    uint8_t          halves[kAsioStandInChannels][2][kAsioStandInFrames * 8];
};

typedef AsioStandInState* (*AsioStandInStateProc)();
