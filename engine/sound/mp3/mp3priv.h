// Shared by the decoder's own files: tables built by Mp3Startup, the bit
// reader and the stages of one frame.
#pragma once
#include "engine/sound/mp3/mp3api.h"

#include <cstdint>
#include <cstring>

// Band rows: 0..2 MPEG-2 (22050, 24000, 16000 Hz), 3..5 MPEG-1 (44100, 48000,
// 32000 Hz), 6..8 MPEG-2.5 (11025, 12000, 8000 Hz).
constexpr int         MP3_BAND_ROWS = 9;
extern const uint16_t g_mp3LongBands[MP3_BAND_ROWS][23];
extern const uint16_t g_mp3ShortBands[MP3_BAND_ROWS][14];
int                   Mp3BandRow(const Mp3Stream* stream);

// Huffman decoder of one code list: a tree of up to 512 nodes {child 0,
// child 1, x, y} (x = -1 marks an inner node, child 0 means none) and two
// tables indexed by the next 8 bits: value (x | y << 4) and code length
// (a length above 8 marks the prefix of a longer code).
//
// The spectrum reader looks first in `fast`, indexed by the next
// MP3_HUFF_FAST_BITS bits: bits 0..4 the bits the entry takes (0: no code
// that short starts there; the caller decodes as Mp3HuffDecodeCached does),
// bits 8..15 the value. With MP3_HUFF_SIGNED set the entry takes the signs
// too: bit 16 + k is the sign of value k (x, y; count1 lists v, w, x, y),
// 0 for a zero value. Without it the entry takes the code alone and the caller
// reads escapes and signs (a value 15 of a list read with escape bits, or
// code and signs longer than the index).
constexpr int      MP3_TREE_NODES     = 512;
constexpr int      MP3_HUFF_FAST_BITS = 10;
constexpr uint32_t MP3_HUFF_SIGNED    = 32;
struct Mp3HuffDecoder {
    int16_t (*tree)[4];
    uint8_t  value[256];
    uint8_t  length[256];
    int16_t  node8[256];  // for a longer code's prefix: its tree node after 8 bits
    uint32_t fast[1 << MP3_HUFF_FAST_BITS];
};

// One code list of the standard: dimension (0 for the count1 lists, whose
// entry i carries the quadruple vwxy = i), codes (first bit in the most
// significant of `length` bits) and lengths.
struct Mp3CodeList {
    int             dim;
    int             count;
    const uint16_t* code;
    const uint8_t*  length;
};

constexpr int MP3_HUFF_TABLES = 34;  // 0..31 big values, 32 and 33 count1
// The list behind table i, or null (tables 0 and those the standard leaves out).
const Mp3CodeList*   Mp3HuffList(int table);
extern const uint8_t g_mp3Linbits[32];
// The decoder of table i, or null when the table has no list.
const Mp3HuffDecoder* Mp3HuffGet(int table);
void                  Mp3HuffBuild();
void                  Mp3HuffFree();

// Tables of requantisation and stereo processing (Mp3Startup).
constexpr int  MP3_POW_ENTRIES = 8208;
extern float*  g_mp3Pow43;       // i^(4/3)
extern float   g_mp3GainA[256];  // 2^(-i/2)
extern float   g_mp3GainB[256];  // 2^(-2i)
extern int16_t g_mp3Reorder[MP3_BAND_ROWS][576];
extern float   g_mp3AliasCs[8];
extern float   g_mp3AliasCa[8];
void           Mp3DecodeTablesInit();
void           Mp3DecodeTablesFree();
void           Mp3SynthInit();
void           Mp3SseInit();

// Bit reader over a buffer that holds `end` valid bytes: bytes at or past the
// end read as zero, so no read leaves the buffer whatever the position.
// 1 <= n <= 25.
static inline uint32_t Mp3Load32(const uint8_t* buf, uint32_t end, uint32_t byte) {
    if (byte < end && end - byte >= 4)
        return ((uint32_t)buf[byte] << 24) | ((uint32_t)buf[byte + 1] << 16) | ((uint32_t)buf[byte + 2] << 8) |
               buf[byte + 3];
    uint32_t w = 0;
    for (uint32_t i = 0; i < 4; ++i)
        w = (w << 8) | (byte + i < end ? buf[byte + i] : 0u);
    return w;
}

static inline uint32_t Mp3GetBits(const uint8_t* buf, uint32_t end, int32_t* pos, int n) {
    uint32_t p = (uint32_t)*pos;
    uint32_t w = Mp3Load32(buf, end, p >> 3) << (p & 7);
    *pos += n;
    return w >> (32 - n);
}

// Bit cache over the same kind of buffer for the Huffman stage: up to 64 bits
// held, bytes past the end read as zero. After Refill at least 57 bits are
// held, enough for a code word with both escapes and signs.
struct Mp3BitCache {
    const uint8_t* buf;
    uint32_t       end;
    uint32_t       next;   // byte loaded next
    uint64_t       cache;  // held bits, first at the top
    int            held;

    void Start(const uint8_t* data, uint32_t bytes, int32_t bitPos) {
        buf   = data;
        end   = bytes;
        next  = (uint32_t)bitPos >> 3;
        cache = 0;
        held  = 0;
        Refill();
        Skip(bitPos & 7);
    }
    void Refill() {
        if (held > 56)
            return;
        if (end >= 8 && next <= end - 8) {
            // Whole bytes at once while eight are left to read.
            uint64_t word;
            memcpy(&word, buf + next, 8);
            word            = __builtin_bswap64(word);
            const int bytes = (64 - held) >> 3;
            const int bits  = 8 * bytes;
            cache |= (bits == 64 ? word : word >> (64 - bits)) << (64 - bits - held);
            held += bits;
            next += (uint32_t)bytes;
            return;
        }
        for (; held <= 56; held += 8, ++next)
            cache |= (uint64_t)(next < end ? buf[next] : 0) << (56 - held);
    }
    // Bit position of the first held bit.
    int32_t  Pos() const { return (int32_t)(next * 8) - held; }
    uint32_t Peek8() const { return (uint32_t)(cache >> 56); }
    // 1 <= n <= held.
    uint32_t Peek(int n) const { return (uint32_t)(cache >> (64 - n)); }
    void     Skip(int n) {
            cache <<= n;
            held -= n;
    }
    // 1 <= n <= held.
    uint32_t Get(int n) {
        const uint32_t v = (uint32_t)(cache >> (64 - n));
        Skip(n);
        return v;
    }
};

// Decodes one code word: x | y << 4 (count1 lists: vwxy). A walk of the tree
// stops at a missing child or after 19 bits and then yields 0. The cache must
// hold at least 19 bits.
int Mp3HuffDecodeCached(const Mp3HuffDecoder* dec, Mp3BitCache* bits);
// The same at a bit position of a buffer of `end` bytes.
int Mp3HuffDecode(const Mp3HuffDecoder* dec, const uint8_t* buf, uint32_t end, int32_t* pos);

// Stages.
uint32_t Mp3ReadSource(Mp3Stream* s, uint32_t handle, void* dst, uint32_t count, int32_t pos);
int      Mp3FindFrame(Mp3Stream* s, int32_t start);
int      Mp3ReadSideInfo(Mp3Stream* s);
int      Mp3DecodeFrame(Mp3Stream* s);
int      Mp3ReadSpectrum(Mp3Stream* s, int gr, int ch, int16_t* values);
int      Mp3ReadScaleFactors(Mp3Stream* s, int gr, int ch);
int      Mp3ReadScaleFactorsLsf(Mp3Stream* s, int gr, int ch);
int      Mp3Requantize(Mp3Stream* s, int gr, int ch, const int16_t* values, float* xr);
// Both take the lines at or past the channels' non-zero counts (nonZero) as
// zero and leave them so.
int  Mp3ProcessStereo(Mp3Stream* s, int gr, float xr[2][576], float hybrid[2][576]);
int  Mp3AliasReduce(Mp3Stream* s, int gr, int ch, float* hybrid);
void Mp3IntensityLsfFactors(int position, float k, int line, float* left, float* right);
// Inverse transforms, polyphase synthesis and PCM of one granule (both channels).
void Mp3Synthesize(Mp3Stream* s, int gr, float hybrid[2][576]);

// Kernels of the transforms and synthesis, plain (extended precision) or SSE.
struct Mp3Kernels {
    void (*imdct36)(float* in, int sb, float* out, float* overlap, const float* window);
    // Sub-bands sb..sb+3 with one window: in, out and overlap advance 18 a band.
    void (*imdct36x4)(float* in, int sb, float* out, float* overlap, const float* window);
    void (*imdct12)(float* in, int sb, float* out, float* overlap);
    // Matrixing of four time slots at once: the sample of sub-band sb in slot
    // t (t = 0..3) at bands[18 * sb + t]; v34 gets four sets of the 34
    // distinct matrixed values (V0..V16, V32..V48), 34 floats a slot.
    void (*dct32x4)(const float* bands, float* v34);
    // 32 samples from the 16 slots of ring, newest at pos; dst stride in samples.
    void (*window)(const float* ring, int pos, int16_t* dst, int stride);
    // Mp3ExpandSlot's values.
    void (*expand)(const float* a, const float* b, float* slot);
    // Alias reduction of one granule's lines at the sub-band edges 1..last.
    void (*alias)(float* x, int last);
    // Mp3Dequant of count values with one multiplier.
    void (*dequant)(const int16_t* v, int count, float mult, float* xr);
    // A granule's 576 left and 576 right samples as 576 stereo frames.
    void (*interleave)(const int16_t* left, const int16_t* right, int16_t* dst);
};
// A Huffman value (magnitude, sign mark 0x4000) times mult: magnitude^(4/3)
// from the table, the product's sign bit flipped by the mark.
static inline float Mp3Dequant(int16_t v, float mult) {
    const float m = g_mp3Pow43[v & 0x3FFF] * mult;
    uint32_t    bits;
    memcpy(&bits, &m, 4);
    bits ^= (uint32_t)(v & 0x4000) << 17;
    float out;
    memcpy(&out, &bits, 4);
    return out;
}
void Mp3DequantLines(const int16_t* v, int count, float mult, float* xr);
void Mp3ExpandSlot(const float* a, const float* b, float* slot);
void Mp3AliasEdges(float* x, int last);
// Long transform rows: 18 distinct outputs, z0..z8 and z18..z26.
static inline int       Mp3ImdctRow(int r) { return r < 9 ? r : 9 + r; }
void                    Mp3ImdctUnfold(const float* unique, float* z);
extern const Mp3Kernels g_mp3PlainKernels;
extern const Mp3Kernels g_mp3SseKernels;
// The SSE set with the window stage eight samples wide; the same samples.
extern const Mp3Kernels g_mp3AvxKernels;
bool                    Mp3HasAvx();
const Mp3Kernels*       Mp3ActiveKernels();
extern float            g_mp3BlockWindow[4][36];
// Synthesis window D of the standard, times 32767.
extern float g_mp3SynthWindow[512];
