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

// Decodes every frame (stops at the first 0); -2 never happens with a
// destination of one whole frame.
inline std::vector<int16_t> Mp3DecodeAll(const std::vector<uint8_t>& data, Mp3WaveFormat* fmt = nullptr) {
    Mp3Startup();
    static Mp3Stream     stream;
    std::vector<int16_t> pcm;
    if (!Mp3Open(&stream, data.data(), (uint32_t)data.size(), fmt))
        return pcm;
    uint8_t frame[MP3_MAX_FRAME_BYTES];
    for (;;) {
        uint8_t* dst  = frame;
        uint32_t left = sizeof(frame);
        if (Mp3Decode(&stream, &dst, &left) != 1)
            break;
        pcm.insert(pcm.end(), (int16_t*)frame, (int16_t*)dst);
    }
    return pcm;
}
