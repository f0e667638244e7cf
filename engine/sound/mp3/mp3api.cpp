// The decoder's calls: table set-up, opening a stream and decoding one frame.
#include "engine/sound/mp3/mp3api.h"

#include "base/os/Err.h"
#include "engine/sound/mp3/mp3priv.h"

#include <cstring>

static int s_mp3Started;

int Mp3Startup() {
    if (s_mp3Started)
        return 1;
    s_mp3Started = 1;
    Mp3SynthInit();
    Mp3SseInit();
    Mp3HuffBuild();
    Mp3DecodeTablesInit();
    return 1;
}

int Mp3FreeTables() {
    Mp3HuffFree();
    Mp3DecodeTablesFree();
    return 1;
}

// Frees the tables at program exit.
static struct Mp3TableOwner {
    ~Mp3TableOwner() {
        if (s_mp3Started)
            Mp3FreeTables();
    }
} s_tableOwner;

// Rounds up to a multiple of 16, moving at most 15 bytes: 0x1004 becomes 0x1010. The 16 spare
// bytes in synthBuf and in pcmBuf make room for that shift.
static void* Align16(void* p) { return (void*)(((uintptr_t)p + 15) & ~(uintptr_t)15); }

int Mp3Open(Mp3Stream* mp, const void* data, uint32_t bytes, Mp3WaveFormat* format) {
    ASSERT(s_mp3Started);
    ASSERT(mp);
    // Must come before the other stores. synth and pcm are then set to point into this same
    // record, so a record copied byte for byte would still use the buffers of its source.
    memset(mp, 0, sizeof(*mp));
    mp->src     = (const uint8_t*)data;
    mp->srcSize = data ? bytes : 0;
    mp->synth   = (float*)Align16(mp->synthBuf);
    mp->pcm     = (int16_t*)Align16(mp->pcmBuf);
    if (!Mp3FindFrame(mp, 0))
        return 0;
    // The search above has already consumed the header and side information, so the first
    // Mp3Decode has to search again from byte 0; continuing from here would lose the first frame.
    mp->restart = 0;
    if (format) {
        format->formatTag      = 1;
        format->channels       = (uint16_t)mp->channels;
        format->samplesPerSec  = (uint32_t)mp->sampleRate;
        format->avgBytesPerSec = (uint32_t)(mp->channels * mp->sampleRate * 2);
        format->blockAlign     = (uint16_t)(mp->channels * 2);
        format->bitsPerSample  = 16;
        format->extraSize      = 0;
    }
    return 1;
}

int Mp3Decode(Mp3Stream* mp, uint8_t** dstPtr, uint32_t* dstBytes) {
    ASSERT(s_mp3Started);
    ASSERT(mp);
    ASSERT(dstPtr);
    ASSERT(dstBytes);
    mp->produced  = 0;
    mp->delivered = 0;
    if (!Mp3FindFrame(mp, mp->restart))
        return 0;
    mp->restart = -1;
    if (!mp->decodeFrame(mp))
        return 0;
    const uint32_t bytes = mp->produced - mp->delivered;
    // The frame is decoded by now and streamPos is past it, so a second call with a larger buffer
    // cannot fetch it.
    if (bytes > *dstBytes)
        return -2;
    memcpy(*dstPtr, (const uint8_t*)mp->pcm + mp->delivered, bytes);
    *dstBytes -= bytes;
    *dstPtr += bytes;
    mp->delivered += bytes;
    return bytes ? 1 : 0;
}

uint32_t Mp3GetFrameBytes(uint32_t sampleRate, uint32_t channels, uint32_t bytesPerSample) {
    ASSERT(channels == 1 || channels == 2);
    ASSERT(bytesPerSample == 2);
    return (sampleRate < 32000 ? 576u : 1152u) * channels * bytesPerSample;
}
