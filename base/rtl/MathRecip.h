// The table reciprocal of Math.h in a form the compiler can inline into a
// hot loop; it gives the same bits as MathRecip.
#pragma once
#include <cstdint>
#include <cstring>

extern const uint32_t MATH_RECIP_TABLE[256];

inline float MathRecipInline(float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    bits = MATH_RECIP_TABLE[(bits >> 15) & 0xFF] - (bits & 0xFF800000) + 0x7E800001;
    float out;
    memcpy(&out, &bits, 4);
    return out;
}
