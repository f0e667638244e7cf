// The 16-bit PCM WAV the sound library's WAV writer produces (a 68-byte
// header: "fmt " of 40 bytes, "data" at 60), for the development tools that
// write what they play or record. The sizes are written again by
// SupportWavHeader at each fix-up, so a file cut short still plays.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

constexpr unsigned int kSupportWavHeaderBytes = 68;

inline void SupportWavPut(uint8_t* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        p[i] = (uint8_t)(v >> (8 * i));
}

// Writes the header at the start of `file` and returns to its end.
inline bool SupportWavHeader(FILE* file, unsigned int channels, unsigned int rate, uint32_t dataBytes) {
    uint8_t h[kSupportWavHeaderBytes] = {};
    memcpy(h, "RIFF", 4);
    SupportWavPut(h + 4, dataBytes + 60, 4);
    memcpy(h + 8, "WAVE", 4);
    memcpy(h + 12, "fmt ", 4);
    SupportWavPut(h + 16, 40, 4);
    SupportWavPut(h + 20, 1, 2);
    SupportWavPut(h + 22, channels, 2);
    SupportWavPut(h + 24, rate, 4);
    SupportWavPut(h + 28, rate * channels * 2, 4);
    SupportWavPut(h + 32, channels * 2, 2);
    SupportWavPut(h + 34, 16, 2);
    memcpy(h + 60, "data", 4);
    SupportWavPut(h + 64, dataBytes, 4);
    bool ok = fseek(file, 0, SEEK_SET) == 0 && fwrite(h, 1, sizeof(h), file) == sizeof(h);
    fseek(file, 0, SEEK_END);
    return ok && fflush(file) == 0;
}
