/* A stand-in of the music plug-in for the sound tests: its eight entry
   points, a mono 22050 Hz 16-bit stream whose sample k is (int16_t)(k * 7),
   delivered at most 1000 bytes a call, and a volume of -600 millibels. A start
   whose fourth parameter word is 99 is refused. */
#include <stdint.h>

#define EXPORT __declspec(dllexport)

#pragma pack(push, 2)
typedef struct {
    uint16_t formatTag, channels;
    uint32_t samplesPerSec, avgBytesPerSec;
    uint16_t blockAlign, bitsPerSample, extraSize;
} StandInFormat;
#pragma pack(pop)

static uint32_t s_sample;

EXPORT int32_t ArtistryInitialize(void) { return 1; }
EXPORT void ArtistryDestroy(void) {}
EXPORT void ArtistrySetLogging(int32_t on) { (void)on; }
EXPORT int32_t ArtistryStart(const int32_t* params) {
    s_sample = 0;
    return params[3] != 99;
}
EXPORT void ArtistryStop(void) {}
EXPORT int32_t ArtistryGetFormat(StandInFormat* f) {
    f->formatTag = 1;
    f->channels = 1;
    f->samplesPerSec = 22050;
    f->avgBytesPerSec = 44100;
    f->blockAlign = 2;
    f->bitsPerSample = 16;
    f->extraSize = 0;
    return 1;
}
EXPORT uint32_t ArtistryGetData(void* dest, uint32_t bytes) {
    uint32_t n = (bytes < 1000 ? bytes : 1000) / 2;
    uint8_t* out = (uint8_t*)dest;
    for (uint32_t i = 0; i < n; ++i, ++s_sample) {
        uint16_t v = (uint16_t)(int16_t)(s_sample * 7);
        out[2 * i] = (uint8_t)v;
        out[2 * i + 1] = (uint8_t)(v >> 8);
    }
    return 2 * n;
}
EXPORT int32_t ArtistryGetVolume(uint32_t instance) {
    (void)instance;
    return -600;
}
