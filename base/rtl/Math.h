// Math helpers: fast float-to-integer conversions, table-driven reciprocal and
// square-root approximations, bit positions and small 2D/3D geometry.
//
// Floats are 32-bit. The float-to-integer conversions add a large constant so
// that the integer lands in the low mantissa bits; they need single-precision
// arithmetic (SSE), and accept |val| <= 0x001FFFFF (signed forms) or
// -0.5 <= val <= 0x003FFFFF (unsigned forms; floor forms 0 <= val). Out of
// range is a failed assertion. Ties round as the hardware does (to even).
// Everything here is pure and may be called on any thread.
#pragma once
#include <cstdint>
#include <limits>

// The circle's constants and infinity, in single precision; pi in double for
// the builders that compute in double.
constexpr float  MATH_PI        = 3.14159265f;
constexpr float  MATH_TWO_PI    = 6.2831855f;
constexpr float  MATH_DEGREE    = 0.017453292f;  // one degree in radians
constexpr double MATH_PI_DOUBLE = 3.14159265358979323846;
constexpr float  MATH_INF       = std::numeric_limits<float>::infinity();

struct MathVec2 { float x, y; };
struct MathVec3 { float x, y, z; };
struct MathCircle { float x, y, radius; };
struct MathPlane { float x, y, z, distance; };  // unit normal, then -(normal . point)

int32_t  MathFloatToInt(float val);
int32_t  MathFloatToIntCeil(float val);
int32_t  MathFloatToIntFloor(float val);
uint32_t MathFloatToUnsigned(float val);
uint32_t MathFloatToUnsignedCeil(float val);
uint32_t MathFloatToUnsignedFloor(float val);
float    MathRound(float val);
float    MathCeil(float val);
float    MathFloor(float val);

// Approximations in place, to about 8 bits.
void MathRecip(float* val);
void MathRecipSqrt(float* val);
void MathSqrt(float* val);

// Index of the highest (lowest) set bit; 0 for 0.
uint32_t MathHighBitPos(uint32_t value);
uint32_t MathLowBitPos(uint32_t value);

// True for a power of two (not for 0).
inline bool MathIsPow2(uint32_t value) { return value && !(value & (value - 1)); }
// value rounded up to a multiple of a power of two; asserts "multiple" and
// "MathIsPow2(multiple)".
uint32_t MathNextMultiplePow2(uint32_t value, uint32_t multiple);

// src divided by its length; a zero-length vector gives the zero vector (the
// in-place forms leave it unchanged).
void MathNormalize(MathVec3* dst, const MathVec3& src);
void MathNormalize2d(MathVec2* dst, const MathVec2& src);
void MathNormalizeInPlace(MathVec3* v);
void MathNormalize2dInPlace(MathVec2* v);
// src times the table reciprocal square root of its squared length (about 8
// bits); a zero vector is not tested for and gives non-finite values.
void MathNormalizeFast3f(MathVec3* dst, const MathVec3& src);

// The point of segment a..b nearest to point.
void  MathClosestPointOnSegment(MathVec3* out, const MathVec3& point, const MathVec3& a, const MathVec3& b);
// Squared distance from point to segment a..b (parameter clamped to 0..1).
float MathDistSqPointSegment2d(const MathVec2& point, const MathVec2& a, const MathVec2& b);
float MathDistSqPointSegment2d(const MathVec2& point, const MathVec2& a, const MathVec2& b, float* param);
// Lines p + d * t. 0 when parallel; else 1 and the parameter along each line.
int MathIntersectLines(const MathVec2& p1, const MathVec2& d1, const MathVec2& p2, const MathVec2& d2,
                       float* t1, float* t2);
// 0 when d is zero or the line misses; else 1 and t1 <= t2.
int MathIntersectLineCircle(const MathCircle& circle, const MathVec2& p, const MathVec2& d, float* t1, float* t2);
// As MathIntersectLineCircle, and 1 only when the segment (t in 0..1) meets
// the circle or lies inside it.
int MathIntersectSegmentCircle(const MathCircle& circle, const MathVec2& p, const MathVec2& d, float* t1,
                               float* t2);
// 1 when p1 + d1 * s and p2 + d2 * t meet for s and t in 0..1; 0 when parallel.
int MathSegmentsIntersect2d(const MathVec2& p1, const MathVec2& d1, const MathVec2& p2, const MathVec2& d2);
// Plane through a, b and c with the unit normal of (c - b) x (a - b).
void MathPlaneFromPoints(MathPlane* out, const MathVec3& a, const MathVec3& b, const MathVec3& c);
// The same with the normal scaled by the table reciprocal square root (within
// about half a percent of unit length, the distance likewise).
void MathTriangleNormal(MathPlane* out, const MathVec3& a, const MathVec3& b, const MathVec3& c);

// --- Small helpers of the interface --------------------------------------------

// {x0, y0, x1, y1} = {pos.x, pos.y, pos.x + size.x, pos.y + size.y}; no
// normalisation (a negative size gives x1 < x0). Returns out.
float* MathRectFromPosSize(float out[4], const float pos[2], const float size[2]);
// out[i] = b[i] + a[i] for four floats; out may be a or b. Returns out.
float* MathAdd4f(float out[4], const float a[4], const float b[4]);

// The number of set bits of a (0..32), by three-bit groups.
inline uint32_t MathBitCount(uint32_t a) {
    uint32_t d = a - ((a >> 1) & 0x5b6db6db) - ((a >> 2) & 0x09249249);
    uint32_t s = (d + (d >> 3)) & 0xc71c71c7;
    s          = s + (s >> 6);
    return (s + (s >> 12) + (s >> 24)) & 0x3f;
}

// Reciprocal tables of the terrain height codec: four equal 16-bit lanes per
// entry. recip[i] = min(0xFFFF, 0x30000 / i) (recip[0] = 1),
// half[i] = 0x8000 / recip[i] (half[0] = 0x8000), index[i] = i.
constexpr uint32_t MATH_TERRAIN_ENTRIES = 440;
struct MathTerrainTables {
    alignas(16) uint64_t recip[MATH_TERRAIN_ENTRIES];
    alignas(16) uint64_t half[MATH_TERRAIN_ENTRIES];
    alignas(16) uint64_t index[MATH_TERRAIN_ENTRIES];
};
extern const MathTerrainTables MATH_TERRAIN_TABLES;
