// Helpers of the decoder tests: files beside the test executable and whole
// stream decoding.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/sound/mp3/mp3api.h"

inline std::vector<uint8_t> Mp3ReadFile(const char* path) {
    std::vector<uint8_t> data;
    if (FILE* f = fopen(path, "rb")) {
        uint8_t buf[65536];
        size_t  n;
        while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
            data.insert(data.end(), buf, buf + n);
        fclose(f);
    }
    return data;
}

// Decodes every frame (stops at the first result other than 1), handing each
// frame's PCM to onFrame(data, bytes); false when the stream does not open.
template <class F>
bool Mp3DecodeEach(const std::vector<uint8_t>& data, Mp3WaveFormat* fmt, F onFrame) {
    Mp3Startup();
    static Mp3Stream stream;
    if (!Mp3Open(&stream, data.data(), (uint32_t)data.size(), fmt))
        return false;
    uint8_t frame[MP3_MAX_FRAME_BYTES];
    for (;;) {
        uint8_t* dst  = frame;
        uint32_t left = sizeof(frame);
        if (Mp3Decode(&stream, &dst, &left) != 1)
            return true;
        onFrame(frame, (uint32_t)(dst - frame));
    }
}

inline std::vector<int16_t> Mp3DecodeAll(const std::vector<uint8_t>& data, Mp3WaveFormat* fmt = nullptr) {
    std::vector<int16_t> pcm;
    Mp3DecodeEach(data, fmt, [&](const uint8_t* frame, uint32_t bytes) {
        pcm.insert(pcm.end(), (const int16_t*)frame, (const int16_t*)(frame + bytes));
    });
    return pcm;
}
