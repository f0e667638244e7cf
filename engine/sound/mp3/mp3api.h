// MPEG-1, MPEG-2 and MPEG-2.5 Audio Layer III decoder: an in-memory stream to
// 16-bit signed little-endian PCM at the stream's own rate, one or two
// interleaved channels, one whole frame per call.
//
// Mp3Startup builds the shared read-only tables once (the decode thread calls
// it before its first stream). Each stream lives in an Mp3Stream record that
// the caller owns; the decoder allocates nothing per stream or per frame, and
// every piece of per-stream state (intensity work arrays included) is in the
// record, so different streams may be decoded on different threads at once.
// One stream is used by one thread at a time.
//
// Results: Mp3Open 1 or 0; Mp3Decode 1 (one frame delivered), 0 (nothing:
// end of data, no header within reach, unreadable side information, main
// data that begins before the data held) or -2 (the destination is smaller
// than the frame: that frame is dropped, the next call returns the next one).
// Bad stream data never reaches an unchecked index: every read of the
// compressed data and of the bit reservoir is bounded, bits past the data
// read as zero. Misuse by the caller (no startup, null arguments) fails an
// assertion.
#pragma once
#include <cstdint>

constexpr uint32_t MP3_RESERVOIR_BYTES = 8192;
constexpr uint32_t MP3_PCM_BYTES       = 32768;  // one frame uses at most 4608
constexpr uint32_t MP3_MAX_FRAME_BYTES = 4608;   // 1152 samples x 2 channels x 2 bytes

// The wave format Mp3Open reports (PCM, little-endian, as stored in wave files).
struct Mp3WaveFormat {
    uint16_t formatTag;  // 1: PCM
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;  // channels x rate x 2
    uint16_t blockAlign;      // channels x 2
    uint16_t bitsPerSample;   // 16
    uint16_t extraSize;       // 0
};

struct Mp3Header {
    int mpeg1;       // MPEG-1 flag (also set by the reserved version bits 01)
    int mpeg25;      // MPEG-2.5 flag as read (only meaningful when mpeg1 is 0)
    int layer;       // 1 = Layer III
    int protection;  // 0: a CRC word follows the header
    int bitrateIndex;
    int rateIndex;
    int padding;
    int privateBit;
    int mode;     // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int modeExt;  // joint stereo: bit 1 middle/side, bit 0 intensity
    int copyright;
    int original;
    int emphasis;
};

struct Mp3GranuleInfo {
    int part23Length;
    int bigValues;
    int globalGain;
    int scalefacCompress;
    int windowSwitching;
    int blockType;
    int mixedBlock;
    int tableSelect[3];
    int subblockGain[3];
    int region0Count;
    int region1Count;
    int preflag;
    int scalefacScale;
    int count1Table;
};

constexpr int MP3_SF_LONG  = 22;
constexpr int MP3_SF_SHORT = 13;

struct Mp3Stream;
typedef int (*Mp3StageFn)(Mp3Stream* stream);

// Per-stream record. Cleared by Mp3Open; the caller only embeds it.
struct Mp3Stream {
    // Polyphase history per channel: 16 time slots of the 64 matrixed values
    // (newest at synthPos), and the second halves of the previous granule's
    // inverse transforms.
    float* synth;  // 16-byte-aligned start inside synthBuf
    float  synthBuf[2 * 16 * 64 + 4];
    float  overlap[2][32][18];
    int    synthPos[2];  // 0..15, the slot written next

    // Source (the caller's data, read on demand and never past srcSize).
    const uint8_t* src;
    uint32_t       srcSize;
    uint32_t       readPos;
    uint32_t       srcHandle;  // passed to the source reader, unused
    int32_t        streamPos;  // next byte to consume

    // Bit reservoir of main data.
    uint8_t reservoir[MP3_RESERVOIR_BYTES];
    int32_t fill;
    int32_t mainBit;

    // Header word, the skipped CRC and the side information as read.
    uint8_t side[4 + 2 + 32];
    int32_t sideBit;
    int32_t headerLen;  // 4, or 6 with a CRC word
    int32_t sideLen;    // 9, 17 or 32

    int16_t* pcm;  // 16-byte-aligned start inside pcmBuf
    uint8_t  pcmBuf[MP3_PCM_BYTES + 16];
    uint32_t produced;
    uint32_t delivered;

    Mp3Header hdr;
    int       haveRef;
    Mp3Header ref;  // of the first accepted frame

    int            mainDataBegin;
    int            scfsi[2][4];
    Mp3GranuleInfo gi[2][2];  // [granule][channel]
    int            sfLong[2][2][MP3_SF_LONG];
    int            sfShort[2][2][3][MP3_SF_SHORT];
    // MPEG-2 intensity: the illegal position of each band of the right channel
    // and the intensity scale.
    int isIllegalLong[MP3_SF_LONG];
    int isIllegalShort[3][MP3_SF_SHORT];
    int isScale;

    int     bitrate;
    int     sampleRate;
    int     frameLength;
    int     mainLength;
    int     channels;
    int     granules;
    int     nonZero[2];
    int     zeroCount[2];
    int32_t restart;  // 0 after Mp3Open, -1 afterwards

    Mp3StageFn decodeFrame;
    Mp3StageFn readSideInfo;

    // Intensity work of the current granule (per line).
    uint8_t isOn[576];
    float   isRatio[576];
    float   isLeft[576];
    float   isRight[576];
    float   isK;
};

// Builds the shared tables on the first call; later calls return at once. -> 1.
int Mp3Startup();
// Frees the allocated tables (program exit). -> 1.
int Mp3FreeTables();

// Opens a stream on `bytes` bytes at `data` (which stay valid and unchanged
// while the stream is used): 1 when an acceptable frame header lies in the
// first 4097 bytes and its side information reads whole, else 0. `format`
// (optional) receives that frame's wave format.
int Mp3Open(Mp3Stream* stream, const void* data, uint32_t bytes, Mp3WaveFormat* format);

// Decodes the next frame into *dst (advanced) within *dstBytes (reduced):
// 1, 0 or -2 as described above. The first call after Mp3Open returns the
// first frame of the data.
int Mp3Decode(Mp3Stream* stream, uint8_t** dst, uint32_t* dstBytes);

// PCM bytes of one frame: (576 below 32000 Hz, else 1152) x channels x bytes
// per sample. channels must be 1 or 2 and bytesPerSample 2.
uint32_t Mp3GetFrameBytes(uint32_t sampleRate, uint32_t channels, uint32_t bytesPerSample);

// CPU paths. Features are read once; Mp3CpuAllow caps them (tests and
// benchmarks choose the plain path with 0). Call it only while no stream is
// being decoded; the choice holds for frames decoded afterwards.
enum : uint32_t {
    MP3_CPU_MMX   = 1,
    MP3_CPU_3DNOW = 2,
    MP3_CPU_SSE   = 4,
};
uint32_t CpuGetFeatures();
void     Mp3CpuAllow(uint32_t mask);
// The features in use (CpuGetFeatures capped by Mp3CpuAllow).
uint32_t Mp3CpuFeatures();
