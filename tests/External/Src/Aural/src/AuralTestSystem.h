// A sound library system on a non-real-time output for the tests: NoSound
// (mixes on every update into a buffer nobody reads) or the WavWriter
// (appends every update's block to a WAV file the test reads back).
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace AuralTest {

using namespace Aural;

struct TestSystemSetup {
    int          output       = AURAL_OUTPUTTYPE_NOSOUND_NRT;
    int          rate         = 48000;
    int          format       = AURAL_FORMAT_PCM16;
    int          speakerMode  = 2;
    int          softwareChannels = 16;
    int          channels     = 32;
    unsigned int flags        = 0;
    unsigned int block        = 1024;
    const char*  file         = nullptr;  // the WavWriter's
};

inline SystemI* MakeTestSystem(const TestSystemSetup& setup) {
    System* handle = nullptr;
    EXPECT_EQ(AURAL_RESULT_OK, System_Create(&handle));
    SystemI* system = (SystemI*)handle;
    EXPECT_EQ(AURAL_RESULT_OK, system->setOutput(setup.output));
    EXPECT_EQ(AURAL_RESULT_OK, system->setSoftwareFormat(setup.rate, setup.format, 6));
    EXPECT_EQ(AURAL_RESULT_OK, system->setSpeakerMode(setup.speakerMode));
    EXPECT_EQ(AURAL_RESULT_OK, system->setSoftwareChannels(setup.softwareChannels));
    EXPECT_EQ(AURAL_RESULT_OK, system->setDSPBufferSize(setup.block, 4));
    EXPECT_EQ(AURAL_RESULT_OK, system->init(setup.channels, setup.flags, (void*)setup.file));
    return system;
}

// Releases the units made on a test system, then the system (if any); both
// are left empty.
inline void ReleaseTestSystem(SystemI*& system, std::vector<DSPI*>& units) {
    for (DSPI* unit : units)
        unit->release();
    units.clear();
    if (system) {
        EXPECT_EQ(AURAL_RESULT_OK, system->release());
    }
    system = nullptr;
}

// A creation record describing PCM data: its bytes, channels, rate and format.
inline AURAL_CREATESOUNDEXINFO PcmRecord(unsigned int bytes, int channels, int rate, int format) {
    AURAL_CREATESOUNDEXINFO info = {};
    info.size                    = sizeof(info);
    info.length                  = bytes;
    info.numChannels             = channels;
    info.defaultFrequency        = rate;
    info.format                  = format;
    return info;
}

// A raw PCM sound from memory, copied (the game's road).
inline SoundI* MakeRawSound(SystemI* system, const void* data, unsigned int bytes, int channels, int rate,
                            int format, unsigned int mode = AURAL_MODE_2D | AURAL_MODE_LOOP_OFF) {
    AURAL_CREATESOUNDEXINFO info = PcmRecord(bytes, channels, rate, format);
    SoundI*                 sound = nullptr;
    EXPECT_EQ(AURAL_RESULT_OK,
              system->createSound((const char*)data,
                                  mode | AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW | AURAL_MODE_SOFTWARE, &info,
                                  &sound));
    return sound;
}

// The caller's bytes end where a page ends, and the pages before and after
// the pages holding them are not accessible: a sample over them that read
// or wrote past them would fault. Bytes of whole pages start a page too.
class CallersPage {
public:
    explicit CallersPage(size_t bytes) {
        const size_t pages = (bytes + kPage - 1) / kPage;
        mBase = (uint8_t*)VirtualAlloc(nullptr, (pages + 2) * kPage, MEM_RESERVE, PAGE_NOACCESS);
        if (mBase && VirtualAlloc(mBase + kPage, pages * kPage, MEM_COMMIT, PAGE_READWRITE))
            mData = mBase + (pages + 1) * kPage - bytes;
    }
    ~CallersPage() {
        if (mBase)
            VirtualFree(mBase, 0, MEM_RELEASE);
    }
    CallersPage(const CallersPage&)            = delete;
    CallersPage& operator=(const CallersPage&) = delete;
    uint8_t*     data() const { return mData; }

private:
    static constexpr size_t kPage = 4096;
    uint8_t*                mBase = nullptr;
    uint8_t*                mData = nullptr;
};

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> data;
    FILE*                f = fopen(path.c_str(), "rb");
    if (!f)
        return data;
    uint8_t buffer[4096];
    size_t  n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    fclose(f);
    return data;
}

}  // namespace AuralTest
