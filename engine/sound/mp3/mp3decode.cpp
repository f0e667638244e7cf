// Layer III frame decoding up to the hybrid lines: frame search, side
// information, the bit reservoir, scale factors, Huffman values,
// requantisation, stereo processing, reordering and alias reduction.
//
// Every read of the caller's data goes through Mp3ReadSource (bounded by the
// data's size); every read of the reservoir and of the side information goes
// through the bounded bit reader, so corrupt lengths and counts yield zero
// bits rather than reads outside the record.
#include "engine/sound/mp3/mp3priv.h"

#include "base/os/Mem.h"

#include <cmath>
#include <cstring>

// Start lines of the 22 long and 13 short scale-factor bands per rate.
const uint16_t g_mp3LongBands[MP3_BAND_ROWS][23] = {
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 42, 50, 60, 72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 54, 66, 82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 12, 24, 36, 48, 60, 72, 88, 108, 132, 160, 192, 232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576},
};
const uint16_t g_mp3ShortBands[MP3_BAND_ROWS][14] = {
    {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192},
    {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192},
    {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 8, 16, 24, 36, 52, 72, 96, 124, 160, 162, 164, 166, 192},
};

// In kbit/s, by MPEG-1 flag and bitrate index. AcceptHeader refuses index 15, which has no column
// here. Index 0 gives a rate of 0, and Mp3ReadSideInfo then clamps the main data length to 0.
static const int kBitrates[2][15] = {
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
};
// Indexed by (MPEG-2.5 flag x 2 + MPEG-1 flag) and the rate index.
static const int kRates[4][3] = {
    {22050, 24000, 16000}, {44100, 48000, 32000}, {11025, 12000, 8000}, {44100, 48000, 32000}};

// Added to the scale factors of the long bands when preflag is set.
static const int kPretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};

float*  g_mp3Pow43;
// Powers 2^(-i/2). The largest index Mp3Requantize forms is 62: a 5-bit scale factor of 31 with
// the doubled scale.
float   g_mp3GainA[256];
float   g_mp3GainB[256];
int16_t g_mp3Reorder[MP3_BAND_ROWS][576];
float   g_mp3AliasCs[8];
float   g_mp3AliasCa[8];

// Rows 0 to 2 are MPEG-2, 3 to 5 MPEG-1 and 6 to 8 MPEG-2.5. The MPEG-1 flag is tested first
// because mpeg25 can be set along with it. AcceptHeader refuses rate index 3, so the row never
// passes 8.
int Mp3BandRow(const Mp3Stream* s) {
    if (s->hdr.mpeg1)
        return 3 + s->hdr.rateIndex;
    return (s->hdr.mpeg25 ? 6 : 0) + s->hdr.rateIndex;
}

static bool IsShortBlock(const Mp3GranuleInfo* g) { return g->windowSwitching && g->blockType == 2; }

// Frame search ---------------------------------------------------------------

uint32_t Mp3ReadSource(Mp3Stream* s, uint32_t, void* dst, uint32_t count, int32_t pos) {
    // A position of -1 continues where the previous read ended.
    if (pos != -1)
        s->readPos = (uint32_t)pos;
    // The comparison comes before the subtraction because a position past the end would wrap the
    // unsigned difference into a huge count.
    uint32_t left = s->readPos < s->srcSize ? s->srcSize - s->readPos : 0;
    if (count > left)
        count = left;
    if (count)
        memcpy(dst, s->src + s->readPos, count);
    s->readPos += count;
    return count;
}

// For the bytes FF FB 90 64 this gives MPEG-1, Layer III, no CRC, bitrate index 9 (128 kbit/s),
// rate index 0 (44100 Hz), joint stereo and modeExt 2, which is middle/side.
static void UnpackHeader(const uint8_t h[4], Mp3Header* hd) {
    hd->mpeg25       = !((h[1] >> 4) & 1);
    hd->mpeg1        = (h[1] >> 3) & 1;
    hd->layer        = (h[1] >> 1) & 3;
    hd->protection   = h[1] & 1;
    hd->bitrateIndex = h[2] >> 4;
    hd->rateIndex    = (h[2] >> 2) & 3;
    hd->padding      = (h[2] >> 1) & 1;
    hd->privateBit   = h[2] & 1;
    hd->mode         = h[3] >> 6;
    hd->modeExt      = (h[3] >> 4) & 3;
    hd->copyright    = (h[3] >> 3) & 1;
    hd->original     = (h[3] >> 2) & 1;
    hd->emphasis     = h[3] & 3;
}

// Keeps bitrateIndex and rateIndex inside kBitrates, kRates and the band tables, which are indexed
// later without a further test.
static bool AcceptHeader(const Mp3Stream* s, const Mp3Header* hd) {
    if (hd->bitrateIndex == 15 || hd->rateIndex == 3 || hd->layer != 1)
        return false;
    // Once a first frame is known, a header with another version or rate counts as a chance match
    // in the data. Bitrate and channel mode may change from frame to frame.
    if (s->haveRef && (hd->mpeg1 != s->ref.mpeg1 || hd->mpeg25 != s->ref.mpeg25 || hd->rateIndex != s->ref.rateIndex))
        return false;
    return true;
}

// Scans byte by byte for an acceptable header from start, or from streamPos when start is -1. On
// success streamPos lies at the frame's main data, which Mp3DecodeFrame then reads, and the side
// information is already parsed.
int Mp3FindFrame(Mp3Stream* s, int32_t start) {
    s->produced = 0;
    if (start != -1)
        s->streamPos = start;
    const uint32_t origin = (uint32_t)s->streamPos;
    uint32_t       window = 0;
    for (;;) {
        if ((uint32_t)s->streamPos - origin > 4096)
            return 0;
        uint8_t byte;
        if (Mp3ReadSource(s, s->srcHandle, &byte, 1, s->streamPos) != 1)
            return 0;
        s->streamPos++;
        // Bytes enter at the top, so the oldest of four ends in the low byte: FF FB 90 64 gives
        // 0x6490FBFF. The mask then tests the 11 sync bits. With fewer than four bytes read the
        // low byte is still 0 and the test fails.
        window = (window >> 8) | ((uint32_t)byte << 24);
        if ((window & 0xE0FF) != 0xE0FF)
            continue;
        uint8_t   h[4] = {(uint8_t)window, (uint8_t)(window >> 8), (uint8_t)(window >> 16), (uint8_t)(window >> 24)};
        Mp3Header hd;
        UnpackHeader(h, &hd);
        // A refused candidate costs one byte only, so a real header that overlaps it is still
        // found.
        if (!AcceptHeader(s, &hd))
            continue;
        s->hdr = hd;
        if (!s->haveRef) {
            s->haveRef = 1;
            s->ref     = hd;
        }
        // The header is stored in front of the side information, so bit positions in side count
        // from the start of the frame: parsing begins at bit 32, or at bit 48 after a CRC word.
        memcpy(s->side, h, 4);
        s->headerLen = 4;
        s->sideBit   = 32;
        if (!hd.protection) {
            if (Mp3ReadSource(s, s->srcHandle, s->side + 4, 2, s->streamPos) != 2)
                return 0;
            s->streamPos += 2;
            s->sideBit += 16;
            s->headerLen = 6;
        }
        s->decodeFrame  = Mp3DecodeFrame;
        s->readSideInfo = Mp3ReadSideInfo;
        return s->readSideInfo(s);
    }
}

// Side information -------------------------------------------------------------

int Mp3ReadSideInfo(Mp3Stream* s) {
    const Mp3Header* hd   = &s->hdr;
    const bool       mono = hd->mode == 3;
    // The lengths match the fields read below exactly. MPEG-1 stereo: 9 + 3 + 8 + 4 x 59 = 256
    // bits, 32 bytes. MPEG-2 mono: 8 + 1 + 63 = 72 bits, 9 bytes.
    const int        len  = hd->mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    uint8_t*         si   = s->side + s->headerLen;
    if (Mp3ReadSource(s, s->srcHandle, si, (uint32_t)len, s->streamPos) != (uint32_t)len)
        return 0;
    s->streamPos += len;
    s->sideLen  = len;
    s->channels = mono ? 1 : 2;
    s->granules = hd->mpeg1 ? 2 : 1;

    const uint32_t end  = (uint32_t)(s->headerLen + len);
    int32_t*       pos  = &s->sideBit;
    auto           bits = [&](int n) { return (int)Mp3GetBits(s->side, end, pos, n); };
    // Counts how many bytes before this frame's own main data its first granule begins: up to 511
    // in MPEG-1, up to 255 otherwise.
    s->mainDataBegin    = bits(hd->mpeg1 ? 9 : 8);
    // Private bits, read only to step over them.
    bits(hd->mpeg1 ? (mono ? 5 : 3) : (mono ? 1 : 2));
    memset(s->scfsi, 0, sizeof(s->scfsi));
    if (hd->mpeg1)
        for (int ch = 0; ch < s->channels; ++ch)
            for (int g = 0; g < 4; ++g)
                s->scfsi[ch][g] = bits(1);
    for (int gr = 0; gr < s->granules; ++gr)
        for (int ch = 0; ch < s->channels; ++ch) {
            Mp3GranuleInfo* g   = &s->gi[gr][ch];
            g->part23Length     = bits(12);
            g->bigValues        = bits(9);
            g->globalGain       = bits(8);
            g->scalefacCompress = bits(hd->mpeg1 ? 4 : 9);
            g->windowSwitching  = bits(1);
            // Both branches consume 22 bits, so the fields after them stay in step. With window
            // switching the stream holds two table numbers and no region counts; Mp3ReadSpectrum
            // derives the regions from the block type instead.
            if (g->windowSwitching) {
                g->blockType      = bits(2);
                g->mixedBlock     = bits(1);
                g->tableSelect[0] = bits(5);
                g->tableSelect[1] = bits(5);
                g->tableSelect[2] = 0;
                for (int w = 0; w < 3; ++w)
                    g->subblockGain[w] = bits(3);
                g->region0Count = g->region1Count = 0;
            } else {
                g->blockType = g->mixedBlock = 0;
                for (int r = 0; r < 3; ++r)
                    g->tableSelect[r] = bits(5);
                g->subblockGain[0] = g->subblockGain[1] = g->subblockGain[2] = 0;
                g->region0Count                                              = bits(4);
                g->region1Count                                              = bits(3);
            }
            // Outside MPEG-1 the flag is not in the side information; Mp3ReadScaleFactorsLsf sets
            // it from scalefacCompress.
            g->preflag       = hd->mpeg1 ? bits(1) : 0;
            g->scalefacScale = bits(1);
            g->count1Table   = bits(1);
        }

    s->bitrate     = kBitrates[hd->mpeg1][hd->bitrateIndex] * 1000;
    s->sampleRate  = kRates[hd->mpeg25 * 2 + hd->mpeg1][hd->rateIndex];
    // Whole bytes without padding: 128000 x 144 / 44100 gives 417. The factor is halved outside
    // MPEG-1, where a frame has one granule of 576 samples instead of two.
    s->frameLength = s->bitrate * (hd->mpeg1 ? 144 : 72) / s->sampleRate;
    // What remains up to the next header: 417 + 0 - 32 - 4 = 381 bytes for MPEG-1 stereo without
    // CRC. It turns negative when the bitrate is 0, hence the clamp.
    int main       = s->frameLength + hd->padding - s->sideLen - s->headerLen;
    s->mainLength  = main > 0 ? main : 0;
    return 1;
}

// Main data and the granule loop ---------------------------------------------------

int Mp3DecodeFrame(Mp3Stream* s) {
    const int32_t cap = (int32_t)MP3_RESERVOIR_BYTES;
    // Drops the older half when the new data might not fit. A frame has fewer than 1442 bytes, so
    // fill is above 6700 here and more than 2600 bytes remain, well over the 511 that
    // mainDataBegin can reach back.
    if (s->fill + s->mainLength >= cap - 4 && s->fill >= cap / 2) {
        memmove(s->reservoir, s->reservoir + cap / 2, cap / 2);
        s->fill -= cap / 2;
        s->mainBit -= cap / 2 * 8;
    }
    // Frame lengths stay below 1442 bytes, so this never cuts a frame; it only
    // keeps the copy inside the reservoir whatever the header said.
    int32_t len = s->mainLength;
    if (len > cap - s->fill)
        len = cap - s->fill;
    uint32_t got = Mp3ReadSource(s, s->srcHandle, s->reservoir + s->fill, (uint32_t)len, s->streamPos);
    // When the source ends inside the frame, the rest is zeroed so that no stale reservoir bytes
    // are decoded. fill still grows by the full length.
    memset(s->reservoir + s->fill + got, 0, (size_t)len - got);
    const int32_t before = s->fill;
    s->streamPos += s->mainLength;
    s->fill += len;
    // With 1000 bytes held before this frame and mainDataBegin 200, decoding starts at byte 800,
    // bit 6400.
    s->mainBit = (before - s->mainDataBegin) * 8;
    // The frame needs data from before the bytes held, as happens when a stream starts in the
    // middle. Nothing is produced, but the frame's bytes are already stored above, so later frames
    // can refer back to them.
    if (s->mainBit < 0)
        return 1;

    int16_t values[2][578];
    float   xr[2][576];
    float   hybrid[2][576];
    // mainBit runs on from channel to channel and granule to granule, so the reading order is
    // fixed. Stereo processing needs the lines and non-zero counts of both channels, so it waits
    // for the inner loop to finish.
    for (int gr = 0; gr < s->granules; ++gr) {
        for (int ch = 0; ch < s->channels; ++ch) {
            Mp3ReadSpectrum(s, gr, ch, values[ch]);
            Mp3Requantize(s, gr, ch, values[ch], xr[ch]);
        }
        Mp3ProcessStereo(s, gr, xr, hybrid);
        for (int ch = 0; ch < s->channels; ++ch)
            Mp3AliasReduce(s, gr, ch, hybrid[ch]);
        Mp3Synthesize(s, gr, hybrid);
        // One granule is 576 samples of 2 bytes per channel.
        s->produced += 1152u * (uint32_t)s->channels;
    }
    return 1;
}

// Scale factors ------------------------------------------------------------------

static int ReadWidth(Mp3Stream* s, int width) {
    return width ? (int)Mp3GetBits(s->reservoir, (uint32_t)s->fill, &s->mainBit, width) : 0;
}

// Reads the MPEG-1 scale factors at mainBit, slen1 bits each for the lower bands and slen2 bits
// for the upper ones. In short blocks the three windows of a band are stored together, before the
// next band.
int Mp3ReadScaleFactors(Mp3Stream* s, int gr, int ch) {
    static const uint8_t  kSlen[2][16] = {{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
                                          {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3}};
    const Mp3GranuleInfo* g            = &s->gi[gr][ch];
    // A scalefacCompress of 15 selects widths of 4 and 3 bits; 0 selects no bits at all, and each
    // factor is then 0.
    const int             slen1 = kSlen[0][g->scalefacCompress & 15], slen2 = kSlen[1][g->scalefacCompress & 15];
    int*                  sfl = s->sfLong[gr][ch];
    int(*sfs)[MP3_SF_SHORT]   = s->sfShort[gr][ch];
    if (IsShortBlock(g)) {
        int first = 0;
        if (g->mixedBlock) {
            for (int b = 0; b < 8; ++b)
                sfl[b] = ReadWidth(s, slen1);
            first = 3;
        }
        for (int b = first; b < 12; ++b)
            for (int w = 0; w < 3; ++w)
                sfs[w][b] = ReadWidth(s, b < 6 ? slen1 : slen2);
        // The last band has no factor in the stream, yet Mp3Requantize reads one for it. The
        // arrays outlive the frame, so it has to be cleared.
        for (int w = 0; w < 3; ++w)
            sfs[w][12] = 0;
        return 1;
    }
    static const int kGroups[5] = {0, 6, 11, 16, 21};
    for (int grp = 0; grp < 4; ++grp) {
        // Granule 1 can take over a group of factors from granule 0. A copied group consumes no
        // bits.
        const bool copy = gr == 1 && s->scfsi[ch][grp];
        for (int b = kGroups[grp]; b < kGroups[grp + 1]; ++b)
            sfl[b] = copy ? s->sfLong[0][ch][b] : ReadWidth(s, grp < 2 ? slen1 : slen2);
    }
    sfl[21] = 0;
    return 1;
}

int Mp3ReadScaleFactorsLsf(Mp3Stream* s, int gr, int ch) {
    // Factor counts by row, block kind (long, short, mixed) and part. The parts of an entry add up
    // to 21 long factors, 36 short ones (12 bands x 3 windows) or 33 mixed ones (6 + 27).
    static const uint8_t kCounts[6][3][4] = {
        {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},       {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
        {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}}, {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
        {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},     {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
    };
    Mp3GranuleInfo* g   = &s->gi[gr][ch];
    int             sfc = g->scalefacCompress;
    int             slen[4], row;
    const bool      intensity = ch == 1 && (s->hdr.modeExt == 1 || s->hdr.modeExt == 3);
    if (intensity) {
        // For the right channel of an intensity frame the low bit is the intensity scale, which
        // Mp3ProcessStereo turns into isK. The rest codes the widths: 151 gives scale 1 and 75,
        // hence widths 2, 0, 3, 0 in row 3.
        s->isScale = sfc & 1;
        sfc >>= 1;
        g->preflag = 0;
        if (sfc < 180) {
            slen[0] = sfc / 36, slen[1] = (sfc % 36) / 6, slen[2] = sfc % 6, slen[3] = 0, row = 3;
        } else if (sfc < 244) {
            sfc -= 180;
            slen[0] = (sfc & 63) >> 4, slen[1] = (sfc & 15) >> 2, slen[2] = sfc & 3, slen[3] = 0, row = 4;
        } else {
            sfc -= 244;
            slen[0] = sfc / 3, slen[1] = sfc % 3, slen[2] = slen[3] = 0, row = 5;
        }
    } else if (sfc < 400) {
        // A value of 300 splits into 18 and 12, which gives widths 3, 3, 3 and 0.
        slen[0] = (sfc >> 4) / 5, slen[1] = (sfc >> 4) % 5, slen[2] = (sfc & 15) >> 2, slen[3] = sfc & 3, row = 0;
        g->preflag = 0;
    } else if (sfc < 500) {
        sfc -= 400;
        slen[0] = (sfc >> 2) / 5, slen[1] = (sfc >> 2) % 5, slen[2] = sfc & 3, slen[3] = 0, row = 1;
        g->preflag = 0;
    } else {
        sfc -= 500;
        slen[0] = sfc / 3, slen[1] = sfc % 3, slen[2] = slen[3] = 0, row = 2;
        g->preflag = 1;
    }
    const int kind          = IsShortBlock(g) ? (g->mixedBlock ? 2 : 1) : 0;
    int*      sfl           = s->sfLong[gr][ch];
    int(*sfs)[MP3_SF_SHORT] = s->sfShort[gr][ch];
    // The items read below never reach long band 21 or short band 12, and a block fills only the
    // arrays of its kind, so the remainder has to be 0.
    memset(sfl, 0, sizeof(s->sfLong[0][0]));
    memset(sfs, 0, sizeof(s->sfShort[0][0]));
    if (intensity) {
        memset(s->isIllegalLong, 0, sizeof(s->isIllegalLong));
        memset(s->isIllegalShort, 0, sizeof(s->isIllegalShort));
    }
    // Items in order: long bands, or (mixed) six long bands then short bands
    // from band 3, each short band once per window.
    int item = 0;
    for (int part = 0; part < 4; ++part) {
        // The all-ones value of a width means no intensity position: 7 for 3 bits. For a width of
        // 0 it is 0, the only value such a band can have, so the band is never intensity-coded.
        const int width = slen[part], illegal = (1 << width) - 1;
        for (int n = 0; n < kCounts[row][kind][part]; ++n, ++item) {
            const int value = ReadWidth(s, width);
            if (kind == 0 || (kind == 2 && item < 6)) {
                if (item >= MP3_SF_LONG - 1)
                    continue;
                sfl[item] = value;
                if (intensity)
                    s->isIllegalLong[item] = illegal;
            } else {
                // In a mixed block item 13 gives j = 7, which is band 2 + 3 = 5, window 1.
                const int j = kind == 2 ? item - 6 : item, b = j / 3 + (kind == 2 ? 3 : 0), w = j % 3;
                if (b >= MP3_SF_SHORT - 1)
                    continue;
                sfs[w][b] = value;
                if (intensity)
                    s->isIllegalShort[w][b] = illegal;
            }
        }
    }
    return 1;
}

// Huffman values -------------------------------------------------------------------

// The tree walk on a copy of the cache, so that the reader's own cache never
// has its address taken and stays in registers.
static int SlowDecode(const Mp3HuffDecoder* dec, Mp3BitCache* bits) {
    Mp3BitCache copy  = *bits;
    const int   value = Mp3HuffDecodeCached(dec, &copy);
    *bits             = copy;
    return value;
}

int Mp3ReadSpectrum(Mp3Stream* s, int gr, int ch, int16_t* v) {
    const Mp3GranuleInfo* g     = &s->gi[gr][ch];
    const uint8_t*        buf   = s->reservoir;
    const uint32_t        end   = (uint32_t)s->fill;
    // Taken before the scale factors are read because part23Length counts their bits as well as
    // the Huffman bits.
    const int32_t         part2 = s->mainBit;
    if (s->hdr.mpeg1)
        Mp3ReadScaleFactors(s, gr, ch);
    else
        Mp3ReadScaleFactorsLsf(s, gr, ch);
    const int32_t   endBit = part2 + g->part23Length;
    const int       row    = Mp3BandRow(s);
    const uint16_t* lb     = g_mp3LongBands[row];
    const uint16_t* sb     = g_mp3ShortBands[row];

    // bigValues has 9 bits and counts pairs, so it can claim up to 1022 lines; the limit keeps the
    // writes inside v.
    const int bv2 = g->bigValues * 2 < 576 ? g->bigValues * 2 : 576;
    int       r1, r2;
    if (!g->windowSwitching && g->blockType == 0) {
        r1 = lb[g->region0Count + 1];
        if (r1 > bv2) {
            r1 = r2 = bv2;
        } else {
            // In row 3, counts 5 and 3 put the borders at lb[6] = 24 and lb[10] = 52; with 20
            // pairs the second is cut to 40. The sum can reach 24, past the end of the row, so
            // anything above 21 means 576.
            const int b2 = g->region0Count + g->region1Count + 2;
            r2           = b2 > 21 ? 576 : lb[b2];
            if (r2 > bv2)
                r2 = bv2;
        }
    } else {
        r1 = (g->blockType == 2 && !g->mixedBlock) ? 3 * sb[3] : lb[8];
        if (r1 > bv2)
            r1 = bv2;
        // Leaves the third region empty, matching the two table numbers read with window
        // switching.
        r2 = bv2;
    }

    Mp3BitCache bits;
    bits.Start(buf, end, s->mainBit);
    int       line         = 0;
    const int regionEnd[3] = {r1, r2, bv2};
    for (int r = 0; r < 3; ++r) {
        const int             table = g->tableSelect[r];
        const Mp3HuffDecoder* dec   = Mp3HuffGet(table);
        const int             stop  = regionEnd[r];
        // A table number without a decoder stands for a region of zeros and consumes no bits.
        if (!dec) {
            for (; line < stop; ++line)
                v[line] = 0;
            continue;
        }
        const int linbits = g_mp3Linbits[table];
        for (; line < stop; line += 2) {
            bits.Refill();
            // The lookup has three outcomes. A signed entry holds both values with their signs, an
            // entry with a length in its low 5 bits holds the pair without signs, and a length of
            // 0 leaves the code to SlowDecode.
            const uint32_t e = dec->fast[bits.Peek(MP3_HUFF_FAST_BITS)];
            if (e & MP3_HUFF_SIGNED) {
                bits.Skip((int)(e & 31));
                // Values are stored as a magnitude with the sign in bit 14, not as negative
                // numbers: x = 3 with entry bit 16 set becomes 0x4003. Mp3Requantize passes this
                // form on to the dequantiser.
                v[line]     = (int16_t)(((e >> 8) & 15) | ((e >> 2) & 0x4000));
                v[line + 1] = (int16_t)(((e >> 12) & 15) | ((e >> 3) & 0x4000));
                continue;
            }
            int pair;
            if (e & 31) {
                bits.Skip((int)(e & 31));
                pair = (int)((e >> 8) & 255);
            } else {
                pair = SlowDecode(dec, &bits);
            }
            int xy[2] = {pair & 15, pair >> 4};
            for (int k = 0; k < 2; ++k) {
                // The stream order is extra bits of x, sign of x, extra bits of y, sign of y. A
                // zero has no sign bit. Layer III uses at most 13 extra bits, so 15 + 8191 = 8206
                // stays clear of the sign bit.
                if (xy[k] == 15 && linbits)
                    xy[k] += (int)bits.Get(linbits);
                if (xy[k] && bits.Get(1))
                    xy[k] |= 0x4000;
            }
            v[line]     = (int16_t)xy[0];
            v[line + 1] = (int16_t)xy[1];
        }
    }

    const Mp3HuffDecoder* quad = Mp3HuffGet(32 + g->count1Table);
    // After the pairs come groups of four values of magnitude 0 or 1, until the bits of this
    // granule and channel are used up or the spectrum is full.
    while (bits.Pos() < endBit && line < 576) {
        bits.Refill();
        const uint32_t e = quad->fast[bits.Peek(MP3_HUFF_FAST_BITS)];
        if (e & MP3_HUFF_SIGNED) {
            bits.Skip((int)(e & 31));
            for (int k = 0; k < 4; ++k)
                v[line + k] = (int16_t)(((e >> (11 - k)) & 1) | ((e >> (2 + k)) & 0x4000));
            line += 4;
            continue;
        }
        const int vwxy = SlowDecode(quad, &bits) & 15;
        for (int k = 0; k < 4; ++k) {
            int value = (vwxy >> (3 - k)) & 1;
            if (value && bits.Get(1))
                value |= 0x4000;
            v[line + k] = (int16_t)value;
        }
        line += 4;
    }
    // Set from the declared length, not from where the reader stopped, so unused bits or an
    // overrun do not shift the start of the next channel.
    s->mainBit   = endBit;
    // line can end at 578. The count marks the end of the decoded lines, so some lines below it
    // can be zero, but every line from it on is. Requantisation, stereo processing and alias
    // reduction rely on that.
    const int nz = line < 576 ? line : 576;
    for (int i = nz; i < 576; ++i)
        v[i] = 0;
    s->nonZero[ch]   = nz;
    s->zeroCount[ch] = 576 - nz;
    return 1;
}

// Requantisation -------------------------------------------------------------------

void Mp3DequantLines(const int16_t* v, int count, float mult, float* xr) {
    for (int i = 0; i < count; ++i)
        xr[i] = Mp3Dequant(v[i], mult);
}

int Mp3Requantize(Mp3Stream* s, int gr, int ch, const int16_t* v, float* xr) {
    const Mp3GranuleInfo* g    = &s->gi[gr][ch];
    const int             row  = Mp3BandRow(s);
    const uint16_t*       lb   = g_mp3LongBands[row];
    const uint16_t*       sb   = g_mp3ShortBands[row];
    const int             nz   = s->nonZero[ch];
    const int             sfs1 = g->scalefacScale + 1;
    // Four steps of globalGain double the amplitude: 210 gives 1, 214 gives 2 and 206 gives 0.5.
    const float           gain = (float)std::pow(2.0, (g->globalGain - 210) / 4.0);
    const int*            sfl  = s->sfLong[gr][ch];
    int                   i    = 0;

    const Mp3Kernels* k         = Mp3ActiveKernels();
    auto              longBands = [&](int lastBand) {
        for (int b = 0; b < lastBand && i < nz; ++b) {
            // With scalefacScale 1, preflag set and a factor of 3 in band 20, the index is 2 x (3
            // + 2) = 10 and the band is scaled by 2^-5.
            const float mult = gain * g_mp3GainA[sfs1 * (sfl[b] + g->preflag * kPretab[b])];
            const int   stop = lb[b + 1] < nz ? lb[b + 1] : nz;
            k->dequant(v + i, stop - i, mult, xr + i);
            i = stop;
        }
    };
    auto shortBands = [&](int firstBand) {
        for (int b = firstBand; b < 13 && i < nz; ++b) {
            const int width = sb[b + 1] - sb[b];
            for (int w = 0; w < 3 && i < nz; ++w) {
                // Each step of subblockGain divides the whole window by 4, on top of the scale
                // factor of the band.
                const float mult  = gain * g_mp3GainB[g->subblockGain[w]] * g_mp3GainA[sfs1 * s->sfShort[gr][ch][w][b]];
                const int   count = width < nz - i ? width : nz - i;
                k->dequant(v + i, count, mult, xr + i);
                i += count;
            }
        }
    };
    if (!IsShortBlock(g)) {
        longBands(22);
    } else if (!g->mixedBlock) {
        shortBands(0);
    } else {
        longBands(8);
        shortBands(3);
    }
    // The caller's array is uninitialised, and later stages read all 576 lines.
    for (; i < 576; ++i)
        xr[i] = 0.0f;
    return 1;
}

// Stereo processing ----------------------------------------------------------------

void Mp3IntensityLsfFactors(int position, float k, int line, float* left, float* right) {
    float l = 1.0f, r = 1.0f;
    if (position) {
        // Odd positions attenuate the left channel, even ones the right, and 0 leaves both at 1.
        // Position 3 gives left k^2 and position 4 gives right k^2, which is 0.5 for k = 0.7071.
        const int n = (position & 1) ? (position + 1) / 2 : position / 2;
        float     f = 1.0f;
        if (n <= 16)
            for (int j = 0; j < n; ++j)
                f *= k;
        else
            f = std::pow(k, (float)n);
        (position & 1) ? (l = f) : (r = f);
    }
    left[line]  = l;
    right[line] = r;
}

// Marks the lines [first, last) as intensity-coded with `position` unless it
// is the band's illegal position.
static void SetIntensity(Mp3Stream* s, int first, int last, int position, int illegal) {
    // The band stays unmarked, so Mp3ProcessStereo decodes it as middle/side or as plain left and
    // right.
    if (position == illegal)
        return;
    for (int i = first; i < last; ++i) {
        s->isOn[i] = 1;
        // The angle is position x 15 degrees. Position 0 sends the line to the right, 3 (ratio 1)
        // splits it evenly and 6 sends practically all of it to the left.
        if (s->hdr.mpeg1)
            s->isRatio[i] = std::tan((float)position * 0.2617993950843811f);
        else
            Mp3IntensityLsfFactors(position, s->isK, i, s->isLeft, s->isRight);
    }
}

static bool AnyNonZero(const float* x, int first, int last) {
    for (int i = first; i < last; ++i)
        if (x[i] != 0.0f)
            return true;
    return false;
}

// Intensity positions of the long bands from the one after the last non-zero
// right line below `limitLine` up to lastBand (band 21 repeats band 20).
static void IntensityLong(Mp3Stream* s, int gr, const float* right, int lastBand, int limitLine) {
    const uint16_t* lb   = g_mp3LongBands[Mp3BandRow(s)];
    int             last = -1;
    for (int i = limitLine - 1; i >= 0 && last < 0; --i)
        if (right[i] != 0.0f)
            last = i;
    int start = 0;
    // In row 3 a last non-zero line of 40 lies in band 8 (36 to 44), so start becomes 9. An
    // all-zero right channel leaves start at 0, and every band up to lastBand is considered.
    if (last >= 0)
        while (start < 22 && lb[start] <= last)
            ++start;
    const bool mpeg1 = s->hdr.mpeg1;
    for (int b = start; b <= lastBand; ++b) {
        const int src  = b == 21 ? 20 : b;
        const int stop = lb[b + 1] < limitLine ? lb[b + 1] : limitLine;
        SetIntensity(s, lb[b], stop, s->sfLong[gr][1][src], mpeg1 ? 7 : s->isIllegalLong[src]);
    }
}

// Per window: the short bands above the highest one holding a non-zero right
// line, from firstBand (band 12 repeats band 11). Returns whether some
// window's intensity region starts above firstBand.
static bool IntensityShort(Mp3Stream* s, int gr, const float* right, int firstBand) {
    const uint16_t* sb    = g_mp3ShortBands[Mp3BandRow(s)];
    bool            above = false;
    for (int w = 0; w < 3; ++w) {
        // Stays one below firstBand when the window is silent, so the loop further down covers all
        // of its bands.
        int top = firstBand - 1;
        for (int b = 12; b >= firstBand; --b) {
            const int width = sb[b + 1] - sb[b], first = 3 * sb[b] + w * width;
            if (AnyNonZero(right, first, first + width)) {
                top = b;
                break;
            }
        }
        if (top >= firstBand)
            above = true;
        for (int b = top + 1; b <= 12; ++b) {
            const int width = sb[b + 1] - sb[b], first = 3 * sb[b] + w * width;
            const int src = b == 12 ? 11 : b;
            const int ill = s->hdr.mpeg1 ? 7 : s->isIllegalShort[w][src];
            SetIntensity(s, first, first + width, s->sfShort[gr][1][w][src], ill);
        }
    }
    return above;
}

static void WriteHybrid(const Mp3Stream* s, const Mp3GranuleInfo* g, const float* in, float* out) {
    if (!IsShortBlock(g)) {
        memcpy(out, in, 576 * sizeof(float));
        return;
    }
    // Puts short-block lines, stored by band and window, into the order of the subbands. The lines
    // are scattered, so in and out must be different arrays.
    const int16_t* perm  = g_mp3Reorder[Mp3BandRow(s)];
    const int      first = g->mixedBlock ? 36 : 0;
    for (int i = 0; i < first; ++i)
        out[i] = in[i];
    for (int i = first; i < 576; ++i)
        out[perm[i]] = in[i];
}

int Mp3ProcessStereo(Mp3Stream* s, int gr, float xr[2][576], float hybrid[2][576]) {
    if (s->channels == 1) {
        WriteHybrid(s, &s->gi[gr][0], xr[0], hybrid[0]);
        return 1;
    }
    // modeExt counts only in joint stereo mode.
    const bool ms        = s->hdr.mode == 1 && (s->hdr.modeExt & 2);
    const bool intensity = s->hdr.mode == 1 && (s->hdr.modeExt & 1);
    // SetIntensity only sets marks, so those of the previous granule have to go first.
    memset(s->isOn, 0, sizeof(s->isOn));
    // 2^(-1/2) or 2^(-1/4). Set before the marking below, which computes the MPEG-2 factors from
    // it.
    s->isK = s->isScale == 1 ? 0.70710678f : 0.84089642f;
    if (intensity) {
        const Mp3GranuleInfo* left = &s->gi[gr][0];
        if (!IsShortBlock(left))
            IntensityLong(s, gr, xr[1], 21, 576);
        else if (!left->mixedBlock)
            IntensityShort(s, gr, xr[1], 0);
        else if (!IntensityShort(s, gr, xr[1], 3))
            IntensityLong(s, gr, xr[1], 7, 36);
    }
    const float c = 0.70710677f;
    // Lines at or past both channels' non-zero counts are zero in and out.
    const int lines = s->nonZero[0] > s->nonZero[1] ? s->nonZero[0] : s->nonZero[1];
    if (!intensity) {
        if (ms) {
            float* left  = xr[0];
            float* right = xr[1];
            for (int i = 0; i < lines; ++i) {
                const float m = left[i], sd = right[i];
                left[i]  = (m + sd) * c;
                right[i] = (m - sd) * c;
            }
        }
        for (int ch = 0; ch < 2; ++ch)
            WriteHybrid(s, &s->gi[gr][ch], xr[ch], hybrid[ch]);
        return 1;
    }
    for (int i = 0; i < 576; ++i) {
        const float m = xr[0][i], sd = xr[1][i];
        // Both methods can occur in one granule: lines without an intensity mark still get
        // middle/side decoding when the header asks for it.
        if (!s->isOn[i]) {
            if (ms) {
                xr[0][i] = (m + sd) * c;
                xr[1][i] = (m - sd) * c;
            }
        } else if (s->hdr.mpeg1) {
            const float r = s->isRatio[i];
            // The two shares add up to m: a ratio of 1 gives each side half of it.
            xr[0][i]      = m * r / (1.0f + r);
            xr[1][i]      = m / (1.0f + r);
        } else {
            xr[0][i] = m * s->isLeft[i];
            xr[1][i] = m * s->isRight[i];
        }
    }
    for (int ch = 0; ch < 2; ++ch)
        WriteHybrid(s, &s->gi[gr][ch], xr[ch], hybrid[ch]);
    return 1;
}

// Alias reduction ---------------------------------------------------------------------

int Mp3AliasReduce(Mp3Stream* s, int gr, int ch, float* x) {
    if (IsShortBlock(&s->gi[gr][ch]))
        return 1;
    // Boundaries whose lines are all at or past the channels' non-zero
    // counts mix zeros only.
    int nz = s->nonZero[0];
    // Uses the larger count because stereo processing can fill lines of one channel from the
    // other.
    if (s->channels == 2 && s->nonZero[1] > nz)
        nz = s->nonZero[1];
    const int last = nz ? ((nz - 1) / 18 + 1 < 31 ? (nz - 1) / 18 + 1 : 31) : 0;
    Mp3ActiveKernels()->alias(x, last);
    return 1;
}

// Mixes the eight lines on either side of each subband boundary as mirrored pairs, nearest first.
// last must not exceed 31, or x is overrun.
void Mp3AliasEdges(float* x, int last) {
    for (int sb = 1; sb <= last; ++sb) {
        float* lo = x + 18 * sb - 1;
        float* hi = x + 18 * sb;
        for (int i = 0; i < 8; ++i) {
            // Both inputs are saved first because each output needs both old values.
            const float u = lo[-i], d = hi[i];
            lo[-i] = u * g_mp3AliasCs[i] - d * g_mp3AliasCa[i];
            hi[i]  = d * g_mp3AliasCs[i] + u * g_mp3AliasCa[i];
        }
    }
}

// Tables ------------------------------------------------------------------------------

void Mp3DecodeTablesInit() {
    g_mp3Pow43 = (float*)MEMALLOC(MP3_POW_ENTRIES * sizeof(float), 0);
    // The exponent is 4/3 in float precision, so entry 8 holds 16.
    for (int i = 0; i < MP3_POW_ENTRIES; ++i)
        g_mp3Pow43[i] = (float)std::pow((double)i, 1.3333333730697632);
    for (int i = 0; i < 256; ++i) {
        g_mp3GainA[i] = (float)std::pow(2.0, -i / 2.0);
        g_mp3GainB[i] = (float)std::pow(2.0, -2.0 * i);
    }
    for (int row = 0; row < MP3_BAND_ROWS; ++row) {
        const uint16_t* sb = g_mp3ShortBands[row];
        for (int b = 0; b < 13; ++b) {
            const int width = sb[b + 1] - sb[b];
            for (int w = 0; w < 3; ++w)
                for (int k = 0; k < width; ++k) {
                    // f is the line within its window. Each subband of 18 lines takes 6 from every
                    // window: in row 3, band 3, window 2, k = 1 the source is 36 + 8 + 1 = 45, f
                    // is 13 and the target is 36 + 12 + 1 = 49.
                    const int f                                  = sb[b] + k;
                    g_mp3Reorder[row][3 * sb[b] + w * width + k] = (int16_t)((f / 6) * 18 + 6 * w + f % 6);
                }
        }
    }
    static const double kAlias[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
    for (int i = 0; i < 8; ++i) {
        // Makes the squares of each pair add up to 1, so the mixing is a rotation that keeps the
        // energy: -0.6 gives about 0.857 and -0.514.
        const double root = std::sqrt(1.0 + kAlias[i] * kAlias[i]);
        g_mp3AliasCs[i]   = (float)(1.0 / root);
        g_mp3AliasCa[i]   = (float)(kAlias[i] / root);
    }
}

void Mp3DecodeTablesFree() {
    MemFree(g_mp3Pow43);
    g_mp3Pow43 = nullptr;
}
