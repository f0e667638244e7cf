// The table reciprocal, square root and reciprocal square root of Math.h in a
// form the compiler can inline into a hot loop; they give the same bits as
// MathRecip, MathSqrt and MathRecipSqrt. The square-root tables are indexed by
// the exponent's lowest bit and the top seven mantissa bits, (bits >> 16) & 0xFF.
#pragma once
#include <cstdint>
#include <cstring>

extern const uint32_t MATH_RECIP_TABLE[256];
extern const uint32_t MATH_SQRT_TABLE[256];
extern const uint32_t MATH_RECIP_SQRT_TABLE[256];

// A float's bits and back.
inline uint32_t MathFloatBits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return bits;
}
inline float MathBitsFloat(uint32_t bits) {
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

inline float MathRecipInline(float value) {
    uint32_t bits = MathFloatBits(value);
    return MathBitsFloat(MATH_RECIP_TABLE[(bits >> 15) & 0xFF] - (bits & 0xFF800000) + 0x7E800001);
}

inline float MathSqrtInline(float value) {
    uint32_t bits = MathFloatBits(value);
    return MathBitsFloat(MATH_SQRT_TABLE[(bits >> 16) & 0xFF] + (((bits >> 24) + 63) << 23));
}

inline float MathRecipSqrtInline(float value) {
    uint32_t bits = MathFloatBits(value);
    return MathBitsFloat(MATH_RECIP_SQRT_TABLE[(bits >> 16) & 0xFF] - ((bits >> 24) << 23) + 0x5E800000);
}
