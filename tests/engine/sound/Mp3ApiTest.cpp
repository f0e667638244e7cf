// Decoder calls on real streams and on damaged ones: frame boundaries, the
// search reach, destination sizes, and data that must never make a call do
// anything but return 1, 0 or -2.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mp3TestUtil.h"
#include "engine/sound/mp3/mp3priv.h"

namespace {

std::vector<uint8_t> Fixture(const char* name) {
    return Mp3ReadFile((std::string("mp3/") + name + ".mp3").c_str());
}

// Offsets of the frames of a clean stream (no padding tricks, no junk).
std::vector<size_t> FrameOffsets(const std::vector<uint8_t>& d) {
    static const int kRate[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    static const int kKbps[2][15] = {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    std::vector<size_t> offsets;
    for (size_t at = 0; at + 4 <= d.size();) {
        const int version = (d[at + 1] >> 3) & 3, mpeg1 = version == 3;
        const int bytes   = kKbps[mpeg1][d[at + 2] >> 4] * 1000 * (mpeg1 ? 144 : 72) /
                          kRate[version][(d[at + 2] >> 2) & 3] + ((d[at + 2] >> 1) & 1);
        offsets.push_back(at);
        at += bytes;
    }
    return offsets;
}

// Decodes to the end with a destination of `room` bytes per call; every
// result must be 1, 0 or -2.
std::vector<int> Results(const void* data, uint32_t bytes, uint32_t room = MP3_MAX_FRAME_BYTES,
                         Mp3Stream* record = nullptr) {
    Mp3Startup();
    static Mp3Stream own;
    Mp3Stream&       stream = record ? *record : own;
    std::vector<int> results;
    if (!Mp3Open(&stream, data, bytes, nullptr))
        return results;
    std::vector<uint8_t> out(room + 1);
    for (int calls = 0; calls < 10000; ++calls) {
        uint8_t* dst  = out.data();
        uint32_t left = room;
        const int r   = Mp3Decode(&stream, &dst, &left);
        results.push_back(r);
        EXPECT_TRUE(r == 1 || r == 0 || r == -2) << r;
        EXPECT_LE((size_t)(dst - out.data()), (size_t)room);
        if (r == 0)
            break;
    }
    return results;
}

TEST(Mp3Api, FirstDecodeReturnsTheFirstFrameAndFrameSizes) {
    struct Case {
        const char* name;
        uint32_t    frameBytes;
    } cases[] = {{"tone44j", 4608}, {"tone24m", 1152}, {"clicks8j", 2304}, {"noise32m", 2304}};
    Mp3Startup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data = Fixture(c.name);
        std::vector<int16_t> ref  = Mp3DecodeAll(data);
        static Mp3Stream     s;
        Mp3WaveFormat        fmt;
        ASSERT_EQ(1, Mp3Open(&s, data.data(), (uint32_t)data.size(), &fmt));
        EXPECT_EQ(1, fmt.formatTag);
        EXPECT_EQ(fmt.channels * 2u, fmt.blockAlign);
        EXPECT_EQ(fmt.samplesPerSec * fmt.blockAlign, fmt.avgBytesPerSec);
        EXPECT_EQ(c.frameBytes, Mp3GetFrameBytes(fmt.samplesPerSec, fmt.channels, 2));
        uint8_t  frame[MP3_MAX_FRAME_BYTES];
        uint8_t* dst  = frame;
        uint32_t left = sizeof(frame);
        ASSERT_EQ(1, Mp3Decode(&s, &dst, &left));
        EXPECT_EQ(c.frameBytes, (uint32_t)(dst - frame));
        EXPECT_EQ(0, memcmp(frame, ref.data(), c.frameBytes));
    }
}

TEST(Mp3Api, SmallDestinationLosesOnlyThatFrame) {
    std::vector<uint8_t> data = Fixture("tone44j");
    std::vector<int16_t> ref  = Mp3DecodeAll(data);
    static Mp3Stream     s;
    ASSERT_EQ(1, Mp3Open(&s, data.data(), (uint32_t)data.size(), nullptr));
    uint8_t  frame[MP3_MAX_FRAME_BYTES];
    uint8_t* dst  = frame;
    uint32_t left = 4607;
    EXPECT_EQ(-2, Mp3Decode(&s, &dst, &left));
    EXPECT_EQ(frame, dst);
    EXPECT_EQ(4607u, left);
    left = sizeof(frame);
    ASSERT_EQ(1, Mp3Decode(&s, &dst, &left));
    EXPECT_EQ(0, memcmp(frame, ref.data() + 2304, 4608));
}

TEST(Mp3Api, SearchReachAndRejectedData) {
    std::vector<uint8_t> real = Fixture("tone44j");
    real.resize(FrameOffsets(real)[3]);
    static Mp3Stream s;
    Mp3Startup();
    for (uint32_t junk : {0u, 1u, 4093u, 4094u}) {
        std::vector<uint8_t> d(junk, 0x11);
        d.insert(d.end(), real.begin(), real.end());
        EXPECT_EQ(junk <= 4093 ? 1 : 0, Mp3Open(&s, d.data(), (uint32_t)d.size(), nullptr)) << junk;
    }
    EXPECT_EQ(0, Mp3Open(&s, real.data(), 3, nullptr));
    EXPECT_EQ(0, Mp3Open(&s, nullptr, 0, nullptr));
    std::vector<uint8_t> junk(4097, 0x11);
    EXPECT_EQ(0, Mp3Open(&s, junk.data(), (uint32_t)junk.size(), nullptr));
}

// A frame whose rate differs from the first frame's is skipped; the search
// goes on behind it.
TEST(Mp3Api, FrameOfAnotherRateIsSkipped) {
    std::vector<uint8_t> d       = Fixture("tone44j");
    std::vector<size_t>  offsets = FrameOffsets(d);
    const size_t         total   = Results(d.data(), (uint32_t)d.size()).size();
    d[offsets[5] + 2] ^= 0x04;  // 44100 -> 48000 Hz
    std::vector<int> r = Results(d.data(), (uint32_t)d.size());
    EXPECT_EQ(total - 1, r.size());
    EXPECT_EQ(std::vector<int>(total - 2, 1), std::vector<int>(r.begin(), r.end() - 1));
}

TEST(Mp3Api, ReservedVersionBitsReadAsMpeg1) {
    std::vector<uint8_t> d = Fixture("tone44j");
    for (size_t at : FrameOffsets(d))
        d[at + 1] &= ~0x10;  // version bits 11 -> 01
    static Mp3Stream s;
    Mp3WaveFormat    fmt;
    Mp3Startup();
    ASSERT_EQ(1, Mp3Open(&s, d.data(), (uint32_t)d.size(), &fmt));
    EXPECT_EQ(44100u, fmt.samplesPerSec);
    EXPECT_EQ(2, s.granules);
    EXPECT_EQ(Mp3DecodeAll(Fixture("tone44j")), Mp3DecodeAll(d));
}

TEST(Mp3Api, MainDataBeforeTheFirstByteGivesNothing) {
    std::vector<uint8_t> d = Fixture("clicks44j");
    std::vector<size_t>  offsets = FrameOffsets(d);
    // The first frame whose main data begins in an earlier frame.
    for (size_t i = 1; i < offsets.size(); ++i) {
        const uint8_t* side = d.data() + offsets[i] + 4 + (d[offsets[i] + 1] & 1 ? 0 : 2);
        if ((side[0] << 1 | side[1] >> 7) == 0)
            continue;
        EXPECT_EQ(std::vector<int>{0}, Results(d.data() + offsets[i], (uint32_t)(d.size() - offsets[i])));
        return;
    }
    FAIL() << "no frame uses the reservoir";
}

TEST(Mp3Api, StereoFrameInMonoStreamIsTooLarge) {
    std::vector<uint8_t> mono = Fixture("tone24m");
    std::vector<size_t> m = FrameOffsets(mono);
    // A joint-stereo frame of the same version and rate: the mono stream's own
    // third frame relabelled as stereo (its side information reads as stereo).
    std::vector<uint8_t> d(mono.begin(), mono.begin() + m[4]);
    d[m[2] + 3] = (uint8_t)(d[m[2] + 3] & 0x3F);
    std::vector<int> r = Results(d.data(), (uint32_t)d.size(), 1152);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(1, r[0]);
    EXPECT_EQ(1, r[1]);
    EXPECT_EQ(-2, r[2]);
}

// Every prefix of a few frames, and seeded bit flips over whole streams.
TEST(Mp3Hostile, TruncationAndBitFlipsReturnOnlyResults) {
    for (const char* name : {"tone44j", "clicks12j", "tone24m", "clicks8j"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> d = Fixture(name);
        std::vector<size_t>  offsets = FrameOffsets(d);
        const size_t         prefix  = offsets.size() > 3 ? offsets[3] : d.size();
        for (size_t n = 0; n <= prefix; n += 1)
            Results(d.data(), (uint32_t)n);
        uint32_t seed = 1234567;
        for (int round = 0; round < 30; ++round) {
            std::vector<uint8_t> bad(d);
            for (int flips = 0; flips < 40; ++flips) {
                seed = seed * 1103515245u + 12345u;
                bad[(seed >> 8) % bad.size()] ^= (uint8_t)(1u << ((seed >> 4) & 7));
            }
            Results(bad.data(), (uint32_t)bad.size());
        }
    }
}

// Headers and side information at their extremes: every field all ones, big
// values past part2_3_length, escapes everywhere.
TEST(Mp3Hostile, ExtremeSideInformation) {
    std::vector<uint8_t> d = Fixture("tone44j");
    std::vector<size_t>  offsets = FrameOffsets(d);
    for (uint8_t fillByte : {0xFF, 0x00, 0xAA}) {
        std::vector<uint8_t> bad(d);
        for (size_t at : offsets)
            for (int k = 4; k < 4 + 32 && at + k < bad.size(); ++k)
                bad[at + k] = fillByte;
        Results(bad.data(), (uint32_t)bad.size());
        // Main data of all ones as well.
        std::fill(bad.begin(), bad.end(), 0xFF);
        for (size_t i = 0; i < offsets.size(); ++i)
            memcpy(bad.data() + offsets[i], d.data() + offsets[i], 4);
        Results(bad.data(), (uint32_t)bad.size());
    }
}

// Memory of `bytes` bytes whose last byte sits right before a page that
// cannot be touched.
struct GuardedBlock {
    uint8_t* base = nullptr;
    size_t   span = 0;
    explicit GuardedBlock(size_t bytes) {
        span = (bytes / 4096 + 2) * 4096;
        base = (uint8_t*)VirtualAlloc(nullptr, span, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        DWORD old;
        if (base && !VirtualProtect(base + span - 4096, 4096, PAGE_NOACCESS, &old))
            base = nullptr;
    }
    ~GuardedBlock() {
        if (base)
            VirtualFree(base, 0, MEM_RELEASE);
    }
    uint8_t* End() const { return base + span - 4096; }
};

// The data, and the stream record, each ending at a page that cannot be read.
TEST(Mp3Hostile, DataAndRecordEndingAtNoAccessPage) {
    std::vector<uint8_t> d = Fixture("clicks44j");
    GuardedBlock         data(d.size()), record(sizeof(Mp3Stream));
    ASSERT_TRUE(data.base && record.base);
    Mp3Stream* stream = (Mp3Stream*)(record.End() - ((sizeof(Mp3Stream) + 15) & ~(size_t)15));
    for (size_t cut : {d.size(), d.size() / 2, (size_t)1000}) {
        uint8_t* at = data.End() - cut;
        memcpy(at, d.data(), cut);
        Results(at, (uint32_t)cut, MP3_MAX_FRAME_BYTES, stream);
        // All ones after every header (main data beginning in the frame): the
        // longest lengths and counts.
        memset(at, 0xFF, cut);
        for (size_t offset : FrameOffsets(d))
            if (offset + 6 <= cut) {
                memcpy(at + offset, d.data() + offset, 4);
                at[offset + 4] = 0;
                at[offset + 5] = 0x7F;
            }
        EXPECT_GT(Results(at, (uint32_t)cut, MP3_MAX_FRAME_BYTES, stream).size(), 1u);
    }
}

// Every code of every list decodes to its pair through the lookup table (short
// codes) or the tree (long codes), and uses exactly its length.
TEST(Mp3Huffman, EveryCodeOfEveryList) {
    Mp3Startup();
    for (int t = 1; t < MP3_HUFF_TABLES; ++t) {
        const Mp3CodeList*    list = Mp3HuffList(t);
        const Mp3HuffDecoder* dec  = Mp3HuffGet(t);
        ASSERT_EQ(list == nullptr, dec == nullptr) << t;
        if (!list)
            continue;
        for (int i = 0; i < list->count; ++i) {
            uint8_t buf[8] = {};
            const int len = list->length[i];
            const uint32_t code = list->code[i];
            for (int b = 0; b < len; ++b)
                if ((code >> (len - 1 - b)) & 1)
                    buf[b / 8] |= (uint8_t)(0x80 >> (b % 8));
            int32_t pos = 0;
            const int v = Mp3HuffDecode(dec, buf, sizeof(buf), &pos);
            const int x = list->dim ? i / list->dim : i, y = list->dim ? i % list->dim : i;
            EXPECT_EQ((x & 15) | ((y & 15) << 4), v) << "table " << t << " code " << i;
            EXPECT_EQ(len, pos) << "table " << t << " code " << i;
        }
    }
}

// Every first-level entry, on every index followed by either filling, gives
// what the tree decoder and the plain escape and sign reading give: the value,
// the signs it claims, and the bits taken. Empty entries start no code that
// short; half entries leave escapes or signs that would not fit.
TEST(Mp3Huffman, FirstLevelEntriesMatchTheTree) {
    Mp3Startup();
    constexpr int W = MP3_HUFF_FAST_BITS;
    for (int t = 1; t < MP3_HUFF_TABLES; ++t) {
        const Mp3HuffDecoder* dec = Mp3HuffGet(t);
        if (!dec)
            continue;
        const bool quad = t >= 32;
        const int  linbits = quad ? 0 : g_mp3Linbits[t];
        int        signedEntries = 0;
        for (uint32_t index = 0; index < (1u << W); ++index) {
            const uint32_t e = dec->fast[index];
            for (uint8_t fill : {0x00, 0xFF}) {
                uint8_t buf[8];
                memset(buf, fill, sizeof(buf));
                const uint32_t top = index << (16 - W) | (fill ? (1u << (16 - W)) - 1 : 0);
                buf[0] = (uint8_t)(top >> 8), buf[1] = (uint8_t)top;
                int32_t   pos   = 0;
                const int value = Mp3HuffDecode(dec, buf, sizeof(buf), &pos);
                const int codeLen = pos;
                if (!(e & 31)) {
                    const Mp3CodeList* list = Mp3HuffList(t);
                    for (int i = 0; i < list->count; ++i)
                        EXPECT_FALSE(list->length[i] <= W && index >> (W - list->length[i]) == list->code[i])
                            << "table " << t << " index " << index << " code " << i;
                    continue;
                }
                EXPECT_EQ(value, (int)((e >> 8) & 255)) << "table " << t << " index " << index;
                if (!(e & MP3_HUFF_SIGNED)) {
                    EXPECT_EQ(codeLen, (int)(e & 31)) << "table " << t << " index " << index;
                    continue;
                }
                ++signedEntries;
                const int parts[4] = {quad ? (value >> 3) & 1 : value & 15, quad ? (value >> 2) & 1 : value >> 4,
                                      (value >> 1) & 1, value & 1};
                for (int k = 0; k < (quad ? 4 : 2); ++k) {
                    EXPECT_FALSE(linbits && parts[k] == 15) << "table " << t << " index " << index;
                    const uint32_t sign = parts[k] ? Mp3GetBits(buf, sizeof(buf), &pos, 1) : 0;
                    EXPECT_EQ(sign, (e >> (16 + k)) & 1) << "table " << t << " index " << index << " k " << k;
                }
                EXPECT_EQ(pos, (int)(e & 31)) << "table " << t << " index " << index;
                EXPECT_LE(pos, W);
            }
        }
        EXPECT_GT(signedEntries, 0) << "table " << t;
    }
}

TEST(Mp3Huffman, BitsPastTheEndReadAsZero) {
    const uint8_t buf[2] = {0xFF, 0xFF};
    int32_t       pos    = 12;
    EXPECT_EQ(0xF0u, Mp3GetBits(buf, sizeof(buf), &pos, 8));
    EXPECT_EQ(20, pos);
    pos = 1 << 20;
    EXPECT_EQ(0u, Mp3GetBits(buf, sizeof(buf), &pos, 25));
}

}  // namespace

namespace {

// MPEG-1 intensity positions 9 to 15: position 9 divides by 1 + tan(3 pi / 4),
// which is 0. Every frame still decodes; the infinities clip and NaN gives 0.
TEST(Mp3Hostile, IntensityPositionNineDecodes) {
    std::vector<uint8_t> d = Fixture("intensity9");
    ASSERT_FALSE(d.empty());
    for (uint32_t path : {0u, (uint32_t)MP3_CPU_SSE}) {
        Mp3CpuAllow(path);
        std::vector<int> r = Results(d.data(), (uint32_t)d.size());
        EXPECT_EQ(std::vector<int>({1, 1, 1, 1, 1, 1, 0}), r);
    }
    Mp3CpuAllow(~0u);
}

}  // namespace
