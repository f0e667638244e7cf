// The stored model codecs: delta codes, packed vectors, texture coordinate
// runs, rotation keys, widened records and the failure checksum.
#include "engine/model/mdldecomp/ModelCodec.h"
#include "tests/engine/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The cursor only points into the vector, which must outlive it and must not be resized while the
// cursor is in use. A temporary would leave it dangling.
ModelCodecCursor Over(const std::vector<uint8_t>& bytes) {
    return ModelCodecCursor{bytes.data(), bytes.size()};
}

bool Logged(LogLines* log, const wchar_t* text) {
    bool said = false;
    for (const std::wstring& line : log->Read()) said = said || line.find(text) != std::wstring::npos;
    return said;
}

// In the first byte 0x80 means that another byte follows, 0x40 means minus, and six bits are
// value. The next bytes add theirs from bit 6 and bit 13. So 0xC1, 0x01 is -(1 + 64), and 100
// becomes 35. The third byte may be at most 7, which fills bit 15.
TEST(ModelCodec, SignedDeltaWords) {
    struct Case {
        std::vector<uint8_t> bytes;
        // The word that the delta is added to; the decoder replaces it with the result.
        uint16_t prev;
        bool     ok;
        uint16_t value;
        const wchar_t* failure;
    } cases[] = {
        {{0x45}, 10, true, 5, nullptr},
        {{0x05}, 65534, true, 3, nullptr},  // modulo 65536
        {{0xC1, 0x01}, 100, true, 35, nullptr},
        {{0x81, 0x80, 0x07}, 0, true, 1 + (7 << 13), nullptr},
        {{}, 0, false, 0, L"lvl(0)"},
        {{0x80}, 0, false, 0, L"lvl(1)"},
        {{0x81, 0x80}, 0, false, 0, L"lvl(2)"},
        {{0x81, 0x80, 0x08}, 0, false, 0, L"lvl(3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        LogLines log;
        ModelCodecCursor cursor = Over(c.bytes);
        uint16_t p = c.prev;
        ASSERT_EQ(c.ok, ExpandSignedDeltaVLEToWord(&cursor, &p));
        if (c.ok) {
            EXPECT_EQ(c.value, p);
        } else {
            // Levels 0 to 2 name the byte that was missing, and level 3 a third byte too large for
            // 16 bits.
            EXPECT_TRUE(Logged(&log, c.failure));
        }
    }
}

// Each code changes the step, and the step is then added to the value. Here 0x40 means plus, the
// reverse of the word codes: 0x45, 0x02, 0x41 change the step to 5, 3 and 4, giving 5, 8 and 12.
// The fifth byte starts at bit 27, so 0x1F is its limit. A step that falls below 0 after the first
// value is an error, as with 5 - 8.
TEST(ModelCodec, DeltaDeltaStreams) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t count;
        bool     ok;
        // The running values, not the steps between them.
        std::vector<uint32_t> values;
        const wchar_t* failure;
    } cases[] = {
        {{0x45, 0x02, 0x41}, 3, true, {5, 8, 12}, nullptr},
        {{0x01}, 1, true, {4294967295u}, nullptr},  // a wrap below 0 is not caught
        {{0xC0, 0x81, 0x81, 0x81, 0x1F}, 1, true, {(1u << 6) + (1u << 13) + (1u << 20) + (0x1Fu << 27)}, nullptr},
        {{0x45, 0x08}, 2, false, {}, L"decomp error 2 5 0 8"},
        {{0xC0, 0x81, 0x81, 0x81, 0x20}, 1, false, {}, L"lvl(4)"},
        {{0xC0}, 1, false, {}, L"lvl(0)"},
        {{0xC0, 0x81, 0x81, 0x81}, 1, false, {}, L"lvl(3)"},
        {{0x45}, 2, false, {}, nullptr},  // a missing first byte says nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        LogLines log;
        ModelCodecCursor cursor = Over(c.bytes);
        std::vector<uint32_t> out;
        ASSERT_EQ(c.ok, ExpandUnsignedDeltaDeltaVLEToDword(&cursor, c.count, &out));
        if (c.ok) {
            EXPECT_EQ(c.values, out);
        }
        // Three outcomes are told apart: a failure with its message, a failure that must stay
        // silent, and a success, for which the log is not examined.
        if (c.failure) {
            EXPECT_TRUE(Logged(&log, c.failure));
        } else if (!c.ok) {
            EXPECT_TRUE(log.Read().empty());
        }
    }
}

// The first word gives x over its full 16 bits. The second gives y in its low 15 bits and the sign
// of z in its top bit, while the size of z follows from unit length.
TEST(ModelCodec, PackedVectorsAreUnitLength) {
    float v[3];
    ModelUnpackVector(0x7FFF, 0x7FFF, v);
    EXPECT_NEAR(0.0f, v[0], 1e-4f);
    EXPECT_NEAR(1.0f, v[1], 1e-4f);
    EXPECT_EQ(0.0f, v[2]);
    // Zero and minus zero compare equal, so the sign bit has to be tested by itself to see that
    // bit 15 arrived.
    EXPECT_FALSE(std::signbit(v[2]));
    ModelUnpackVector(0x7FFF, 0xFFFF, v);
    EXPECT_EQ(0.0f, v[2]);
    EXPECT_TRUE(std::signbit(v[2]));
    // x and y are the single-precision scales applied in double.
    ModelUnpackVector(0, 0x8000 | 16383, v);
    EXPECT_EQ(-1.0f, v[0]);
    EXPECT_EQ(static_cast<float>(16383 * double(6.103702e-05f) - 1.0), v[1]);
    EXPECT_NEAR(1.0f, v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1e-5f);
    // Many of these pairs lie outside the unit circle, such as (0, 0), which gives x = y = -1.
    // There 1 - x * x - y * y is negative, and a bare square root would give a NaN.
    for (uint32_t x = 0; x < 65536; x += 4099)
        for (uint32_t y = 0; y < 65536; y += 5003) {
            ModelUnpackVector(static_cast<uint16_t>(x), static_cast<uint16_t>(y), v);
            EXPECT_FALSE(std::isnan(v[2]));
        }
}

TEST(ModelCodec, TextureCoordinateRuns) {
    // U runs {3, 1} with integer parts {0, -1}; one V run of 4 with part 2.
    FixtureBytes b;
    // The order is the number of U runs, the number of V runs, the lengths of both, then the
    // integer parts of both. 0xFFFF is read as -1.
    b.U16(2).U16(1).U16(3).U16(1).U16(4).U16(0).U16(0xFFFF).U16(2);
    const uint16_t fractions[4][2] = {{0, 0}, {65535, 1}, {32768, 2}, {1, 65535}};
    for (const auto& f : fractions) b.U16(f[0]).U16(f[1]);
    ModelCodecCursor c = Over(b.bytes);
    std::vector<float> uv;
    ASSERT_TRUE(ModelDecodeTexCoords(&c, 1, 4, &uv));
    ASSERT_EQ(8u, uv.size());
    // The scale is a single-precision constant widened to double, and the sum is rounded to float
    // once at the end. The comparisons are exact, so doing the same sum in float could miss the
    // last bit.
    const double s = double(1.5259022e-05f);
    EXPECT_EQ(0.0f, uv[0]);
    EXPECT_EQ(static_cast<float>(65535 * s), uv[2]);
    EXPECT_EQ(static_cast<float>(32768 * s), uv[4]);
    // The fourth U belongs to the second run and takes its part of -1; V, read from the same
    // pairs, stays in its one run with part 2.
    EXPECT_EQ(static_cast<float>(1 * s - 1), uv[6]);
    EXPECT_EQ(static_cast<float>(65535 * s + 2), uv[7]);
    EXPECT_EQ(b.bytes.size(), c.pos);

    // Runs that end before the coordinates, and fractions past the end.
    ModelCodecCursor shortRuns = Over(b.bytes);
    uv.clear();
    // Asking for two sets needs twice the coordinates that the runs cover.
    EXPECT_FALSE(ModelDecodeTexCoords(&shortRuns, 2, 4, &uv));
    std::vector<uint8_t> cut(b.bytes.begin(), b.bytes.end() - 1);
    ModelCodecCursor shortBytes = Over(cut);
    EXPECT_FALSE(ModelDecodeTexCoords(&shortBytes, 1, 4, &uv));
}

TEST(ModelCodec, RotationKeys) {
    // Words near the middle give angles near 0: the identity.
    for (uint16_t word : {uint16_t(32767), uint16_t(32768)}) {
        // The middle of the range, 32767.5, lies between the two words, so neither gives exactly
        // zero and the checks need a tolerance. The last component is compared without its sign
        // because q and -q are the same rotation.
        const uint16_t words[3] = {word, word, word};
        float q[4];
        ModelRotationWordsToQuat(words, q);
        EXPECT_NEAR(0.0f, q[0], 1e-4f);
        EXPECT_NEAR(0.0f, q[1], 1e-4f);
        EXPECT_NEAR(0.0f, q[2], 1e-4f);
        EXPECT_NEAR(1.0f, std::fabs(q[3]), 1e-4f);
    }
    // Two keys: times 0 and 100; the first key's words are 32767 each (from
    // 0: +32767 is 0xBF 0xFF 0x03), the second turns the first angle by a
    // half turn (-16384: 0xC0 0x80 0x02) and keeps the others.
    FixtureBytes b;
    b.U8(0x40).U8(0x80 | 0x40 | 0x24).U8(0x01);  // times 0, then +100
    // Traced, 0xBF gives 63, 0xFF adds 127 * 64 = 8128 and 0x03 adds 3 * 8192 = 24576, in sum
    // 32767.
    for (int i = 0; i < 3; ++i) b.U8(0xBF).U8(0xFF).U8(0x03);
    // The first word goes from 32767 to 16383; the two zero bytes leave the other words as they
    // were. Deltas run from key to key, each word against its own predecessor.
    b.U8(0xC0).U8(0x80).U8(0x02).U8(0x00).U8(0x00);
    ModelCodecCursor c = Over(b.bytes);
    std::vector<uint32_t> times;
    std::vector<float> quats;
    ASSERT_TRUE(ModelDecodeRotationKeys(&c, 2, &times, &quats));
    EXPECT_EQ((std::vector<uint32_t>{0, 100}), times);
    ASSERT_EQ(8u, quats.size());
    EXPECT_GE(quats[3], 0.0f);
    // The second key is on the first key's side, unit length.
    float dot = 0.0f, length = 0.0f;
    // Of q and -q the decoder must choose the one nearer to the previous key, so that blending
    // between the keys takes the short way round.
    for (int i = 0; i < 4; ++i) dot += quats[i] * quats[4 + i], length += quats[4 + i] * quats[4 + i];
    EXPECT_GE(dot, 0.0f);
    EXPECT_NEAR(1.0f, length, 1e-5f);
    EXPECT_NEAR(0.7071f, std::fabs(quats[4]), 1e-3f);  // a quarter turn about x
    EXPECT_EQ(b.bytes.size(), c.pos);

    // This removes the deltas of the last two words, so the times and the first key are still
    // complete when decoding fails.
    std::vector<uint8_t> cut(b.bytes.begin(), b.bytes.end() - 2);
    ModelCodecCursor shortBytes = Over(cut);
    EXPECT_FALSE(ModelDecodeRotationKeys(&shortBytes, 2, &times, &quats));
}

TEST(ModelCodec, WidenedRecordsAndTheChecksum) {
    FixtureBytes seq;
    // The stored record has 22 bytes and the wide one 23: a zero byte is put in front, and the
    // last two fields change places.
    seq.U32(7).U32(100).U32(900).U8(2).U8(5).F32(1.5f).U32(300);
    uint8_t wide[23];
    ModelWidenSequence(seq.bytes.data(), wide);
    FixtureBytes expect;
    expect.U8(0).U32(7).U32(100).U32(900).U8(2).U8(5).U32(300).F32(1.5f);
    EXPECT_EQ(0, memcmp(expect.bytes.data(), wide, 23));

    FixtureBytes sound;
    // Here the ninth byte grows to 16 bits, taking the record from 20 to 21 bytes and moving
    // everything behind it by one.
    sound.Put(int32_t(-20)).U32(0xD3BDF2C9).U8(2).U8(9).F32(0.5f).U16(1).U16(0xFFFE).U16(3);
    uint8_t wider[21];
    ModelWidenSoundEffect(sound.bytes.data(), wider);
    FixtureBytes expectSound;
    expectSound.Put(int32_t(-20)).U32(0xD3BDF2C9).U16(2).U8(9).F32(0.5f).U16(1).U16(0xFFFE).U16(3);
    EXPECT_EQ(0, memcmp(expectSound.bytes.data(), wider, 21));

    // Fixed results pin the algorithm down, so any change to its steps or constants shows here.
    EXPECT_EQ(0x105ABCF6u, ModelDecompChecksum("abc", 3));
    EXPECT_EQ(0xA20B56F5u, ModelDecompChecksum("", 0));
}

}  // namespace
