// The codecs of the stored model chunks (ModelCodec.h): the delta codes, the
// packed vectors, the texture coordinates, the rotation keys, the widened
// records and the checksum.
#include "engine/model/mdldecomp/ModelCodec.h"
#include "base/rtl/Log.h"
#include "engine/model/mdldecomp/ModelDecompBytes.h"

#include <cmath>
#include <cstring>

namespace {

using ModelDecompBytes::Load;

// The level says where the code broke off: 0 to 2 is the index of the byte that was missing, 3 a
// third byte above 7.
bool SignedFail(int level) {
    LogMsg(2, "ExpandSignedDeltaVLEToWord() parse error lvl(%d)", level);
    return false;
}

// Levels 0 to 3 mean the second to fifth byte was missing, 4 a fifth byte with bits 5-7 set, 5 a
// value below its predecessor.
bool DeltaDeltaFail(int level) {
    LogMsg(2, "ExpandUnsignedDeltaDeltaVLEToDword() parse error lvl(%d)", level);
    return false;
}

// The single-precision scale constants of the stored forms.
constexpr float UNIT_X_SCALE = 3.0518044e-05f;  // 2 / 65535
constexpr float UNIT_Y_SCALE = 6.103702e-05f;   // 2 / 32767
constexpr float TEX_FRACTION = 1.5259022e-05f;  // 1 / 65535
constexpr float ANGLE_SCALE  = 9.5875264e-05f;  // 2 pi / 65535
constexpr float ANGLE_OFFSET = 3.1415927f;      // pi

}  // namespace

// The magnitude is built low bits first from 6, 7 and 3 bits, with bit 7 of the first two bytes
// announcing another byte. Bit 6 of the first byte subtracts. Bytes 0x85 0x02 give 5 + (2 << 6) =
// 133 to add; 0xC5 0x02 subtracts 133. *prev changes only on success.
bool ExpandSignedDeltaVLEToWord(ModelCodecCursor* c, uint16_t* prev) {
    uint8_t b0, b1, b2;
    if (!c->Read(&b0))
        return SignedFail(0);
    uint32_t v = b0 & 0x3F;
    if (b0 & 0x80) {
        if (!c->Read(&b1))
            return SignedFail(1);
        v += uint32_t(b1 & 0x7F) << 6;
        if (b1 & 0x80) {
            if (!c->Read(&b2))
                return SignedFail(2);
            // Three bits are left of the 16, so the largest magnitude is 63 + 127 * 64 + 7 * 8192
            // = 65535.
            if (b2 & 0xF8)
                return SignedFail(3);
            v += uint32_t(b2) << 13;
        }
    }
    *prev = static_cast<uint16_t>((b0 & 0x40) ? *prev - v : *prev + v);
    return true;
}

// Each value is predicted by repeating the last step, and the stream holds only the correction.
// The values 0, 33, 66 can be stored as 0x40, 0x61, 0x40: the third is predicted as 33 + 33, so
// its correction is 0. Values decoded before a failure stay in out.
bool ExpandUnsignedDeltaDeltaVLEToDword(ModelCodecCursor* c, uint32_t count, std::vector<uint32_t>* out) {
    static const uint32_t SHIFTS[3] = {6, 13, 20};
    uint32_t              last1 = 0, last2 = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t b;
        if (!c->Read(&b))
            return false;
        // Taken now because the loop reuses b for the following bytes. A set bit adds here, the
        // reverse of the signed word code.
        const bool add = b & 0x40;
        uint32_t   v   = b & 0x3F;
        for (uint32_t k = 0; b & 0x80; ++k) {
            if (!c->Read(&b))
                return DeltaDeltaFail(static_cast<int>(k));
            if (k < 3) {
                v += uint32_t(b & 0x7F) << SHIFTS[k];
                continue;
            }
            // The fifth byte supplies bits 27 to 31. Its own bit 7 is refused too, so a code never
            // runs to a sixth byte.
            if (b & 0xE0)
                return DeltaDeltaFail(4);
            v += uint32_t(b) << 27;
            break;
        }
        const uint32_t prediction = last1 + (last1 - last2);
        const uint32_t value      = add ? prediction + v : prediction - v;
        if (value < last1) {
            LogMsg(2, "ExpandUnsignedDeltaDeltaVLEToDword() decomp error %u %u %u %u", value, last1, last2, v);
            return DeltaDeltaFail(5);
        }
        last2 = last1;
        last1 = value;
        out->push_back(value);
    }
    return true;
}

// x uses all 16 bits for -1 to 1; y uses 15, its top bit being the sign of z. Only z is computed,
// from the unit length.
void ModelUnpackVector(uint16_t x, uint16_t y, float out[3]) {
    const float fx = static_cast<float>(double(x) * double(UNIT_X_SCALE) - 1.0);
    const float fy = static_cast<float>(double(y & 0x7FFF) * double(UNIT_Y_SCALE) - 1.0);
    double      s  = double(fx) * fx + double(fy) * fy;
    // x and y can name a point outside the unit circle. For x = 65535, y = 32767 the sum is about
    // 2, and the root of 1 - s would be NaN; clamped, z is 0.
    if (s > 1.0)
        s = 1.0;
    const float z = static_cast<float>(std::sqrt(1.0 - s));
    out[0]        = fx;
    out[1]        = fy;
    out[2]        = (y & 0x8000) ? -z : z;
}

bool ModelDecodeTexCoords(ModelCodecCursor* c, uint32_t sets, uint32_t vertices, std::vector<float>* out) {
    const uint8_t* head = c->Take(4);
    if (!head)
        return false;
    // The blocks lie in the order taken here: both length lists, both integer lists, then the
    // fractions as interleaved u, v words.
    const uint32_t uRuns = Load<uint16_t>(head), vRuns = Load<uint16_t>(head + 2);
    const uint8_t* uLengths  = c->Take(2 * size_t(uRuns));
    const uint8_t* vLengths  = c->Take(2 * size_t(vRuns));
    const uint8_t* uInts     = c->Take(2 * size_t(uRuns));
    const uint8_t* vInts     = c->Take(2 * size_t(vRuns));
    const uint64_t pairs     = uint64_t(sets) * vertices;
    const uint8_t* fractions = c->TakeArray(pairs, 4);
    if (!uLengths || !vLengths || !uInts || !vInts || !fractions)
        return false;

    // One coordinate stream: its runs give the integer parts in turn.
    struct Stream {
        const uint8_t* lengths;
        const uint8_t* ints;
        uint32_t       runs, run = 0, left = 0;
        bool           Next(double* integer) {
                      // A loop rather than a test, so that runs of length 0 are skipped. *integer
                      // is written only when a run starts, so the caller's variable must keep it
                      // between calls. Lengths 3, 2 with integers 0, -1 yield 0, 0, 0, -1, -1.
                      while (!left) {
                          if (run >= runs)
                    return false;
                left     = Load<uint16_t>(lengths + 2 * run);
                          *integer = Load<int16_t>(ints + 2 * run);
                          ++run;
            }
                      --left;
                      return true;
        }
    };
    Stream u{uLengths, uInts, uRuns}, v{vLengths, vInts, vRuns};
    double uInt = 0.0, vInt = 0.0;
    // Reserved only after the fractions of all pairs were found in the input, so a huge count
    // fails before it can ask for memory.
    out->reserve(out->size() + 2 * size_t(pairs));
    for (uint64_t k = 0; k < pairs; ++k) {
        if (!u.Next(&uInt) || !v.Next(&vInt))
            return false;
        // The fraction counts upward from a signed integer part: integer -1 with fraction 32768
        // gives about -0.49999.
        out->push_back(static_cast<float>(Load<uint16_t>(fractions + 4 * k) * double(TEX_FRACTION) + uInt));
        out->push_back(static_cast<float>(Load<uint16_t>(fractions + 4 * k + 2) * double(TEX_FRACTION) + vInt));
    }
    return true;
}

// Each word spans -pi to pi (32768 is just above 0). The three axis rotations are multiplied as x,
// then y, then z, and the quaternion is read off the product matrix.
void ModelRotationWordsToQuat(const uint16_t words[3], float quat[4]) {
    float cs[3], sn[3];
    for (int i = 0; i < 3; ++i) {
        const float a = static_cast<float>(double(words[i]) * double(ANGLE_SCALE) - double(ANGLE_OFFSET));
        cs[i]         = static_cast<float>(std::cos(double(a)));
        sn[i]         = static_cast<float>(std::sin(double(a)));
    }
    const float A[3][3] = {{1, 0, 0}, {0, cs[0], sn[0]}, {0, -sn[0], cs[0]}};
    const float B[3][3] = {{cs[1], 0, -sn[1]}, {0, 1, 0}, {sn[1], 0, cs[1]}};
    const float C[3][3] = {{cs[2], sn[2], 0}, {-sn[2], cs[2], 0}, {0, 0, 1}};
    float       AB[3][3], m[3][3];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            AB[r][k] = A[r][0] * B[0][k] + A[r][1] * B[1][k] + A[r][2] * B[2][k];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            m[r][k] = AB[r][0] * C[0][k] + AB[r][1] * C[1][k] + AB[r][2] * C[2][k];

    float&      x     = quat[0];
    float&      y     = quat[1];
    float&      z     = quat[2];
    float&      w     = quat[3];
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // Here r is twice w and above 1, so the division needs no guard. The other branches solve
    // first for the component with the largest diagonal entry, which keeps the divisor away from
    // 0; a tie goes to x, then z.
    if (trace > 0.0f) {
        const float r = std::sqrt(trace + 1.0f);
        const float k = 0.5f / r;
        w             = r / 2;
        x             = (m[1][2] - m[2][1]) * k;
        y             = (m[2][0] - m[0][2]) * k;
        z             = (m[0][1] - m[1][0]) * k;
    } else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        const float r = std::sqrt(m[0][0] - m[1][1] - m[2][2] + 1.0f);
        const float k = r ? 0.5f / r : 0.0f;
        x             = r / 2;
        w             = (m[1][2] - m[2][1]) * k;
        y             = (m[0][1] + m[1][0]) * k;
        z             = (m[2][0] + m[0][2]) * k;
    } else if (m[2][2] >= m[1][1]) {
        const float r = std::sqrt(m[2][2] - m[0][0] - m[1][1] + 1.0f);
        const float k = r ? 0.5f / r : 0.0f;
        z             = r / 2;
        w             = (m[0][1] - m[1][0]) * k;
        x             = (m[2][0] + m[0][2]) * k;
        y             = (m[2][1] + m[1][2]) * k;
    } else {
        const float r = std::sqrt(m[1][1] - m[0][0] - m[2][2] + 1.0f);
        const float k = r ? 0.5f / r : 0.0f;
        y             = r / 2;
        w             = (m[2][0] - m[0][2]) * k;
        z             = (m[2][1] + m[1][2]) * k;
        x             = (m[0][1] + m[1][0]) * k;
    }
}

bool ModelDecodeRotationKeys(ModelCodecCursor* c, uint32_t count, std::vector<uint32_t>* times,
                             std::vector<float>* quats) {
    // The time stream comes whole before the first angle word. If a later word fails, times and
    // quats keep what was already appended.
    if (!ExpandUnsignedDeltaDeltaVLEToDword(c, count, times))
        return false;
    uint16_t words[3]  = {0, 0, 0};
    float    before[4] = {};
    for (uint32_t i = 0; i < count; ++i) {
        // The words carry over from key to key, starting at 0. Their sums wrap at 16 bits, so an
        // angle can pass from pi to -pi in a small step: 65530 + 10 becomes 4.
        for (uint16_t& word : words)
            if (!ExpandSignedDeltaVLEToWord(c, &word))
                return false;
        float q[4];
        ModelRotationWordsToQuat(words, q);
        // q and -q are the same rotation. The sign is chosen to give a dot product of at least 0
        // with the key before, and the first key gets w of at least 0.
        const bool flip =
            i ? q[0] * before[0] + q[1] * before[1] + q[2] * before[2] + q[3] * before[3] < 0.0f : q[3] < 0.0f;
        if (flip)
            for (float& part : q)
                part = -part;
        // Saved after the flip, because the next key must align with the sign that was really
        // output.
        memcpy(before, q, sizeof(q));
        quats->insert(quats->end(), q, q + 4);
    }
    return true;
}

void ModelWidenSequence(const uint8_t stored[22], uint8_t out[23]) {
    out[0] = 0;
    memcpy(out + 1, stored, 14);       // id, start, end, first key, end key
    memcpy(out + 15, stored + 18, 4);  // loop start
    memcpy(out + 19, stored + 14, 4);  // rate, bit for bit
}

void ModelWidenSoundEffect(const uint8_t stored[20], uint8_t out[21]) {
    memcpy(out, stored, 8);  // time, sequence id
    // Together with the 0 after it this makes a little-endian 16-bit variant; the remaining 11
    // bytes move up by one.
    out[8] = stored[8];      // variant, zero-extended
    out[9] = 0;
    memcpy(out + 10, stored + 9, 11);  // file index, distance scale, offsets
}

// No bytes give the start value itself; the single byte 0x01 gives (0xA20B56F5 ^ 1 ^ 4) << 1 =
// 0x4416ADE0, the top bit falling off.
uint32_t ModelDecompChecksum(const void* data, size_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t       c = 0xA20B56F5u;
    for (size_t i = 0; i < bytes; ++i)
        c = (c ^ p[i] ^ (uint32_t(p[i]) << 2)) << 1;
    return c;
}
