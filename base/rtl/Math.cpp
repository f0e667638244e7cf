// Fast float-to-integer conversions, table approximations, bit positions and
// 2D/3D geometry primitives.
#include "base/rtl/Math.h"
#include "base/rtl/MathRecip.h"
#include "base/os/Err.h"

#include <cmath>
#include <cstring>

#if (defined(__i386__) || defined(_M_IX86)) && defined(__GNUC__) && !defined(__SSE2_MATH__)
#error "the float-to-integer conversions need single-precision SSE arithmetic (-msse2 -mfpmath=sse)"
#endif

static inline uint32_t MathBits(float f) {
    uint32_t b;
    memcpy(&b, &f, 4);
    return b;
}

static inline float MathFromBits(uint32_t b) {
    float f;
    memcpy(&f, &b, 4);
    return f;
}

// Adding 1.75 * 2^23 leaves the rounded integer in the low mantissa bits.
static inline int32_t MathNearestSigned(float val) {
    float shifted = val + 14680064.0f;
    return int32_t(MathBits(shifted) & 0x3FFFFF) - 0x200000;
}

// Adding 1.5 * 2^23 does the same for 0..0x3FFFFF.
static inline uint32_t MathNearestUnsigned(float val) {
    float shifted = val + 12582912.0f;
    return MathBits(shifted) & 0x3FFFFF;
}

int32_t MathFloatToInt(float val) {
    ASSERT(val >= -0x001FFFFF);
    ASSERT(val <= 0x001FFFFF);
    return MathNearestSigned(val);
}

int32_t MathFloatToIntCeil(float val) {
    ASSERT(val >= -0x001FFFFF);
    ASSERT(val <= 0x001FFFFF);
    int32_t result = MathNearestSigned(val);
    return (float)result < val ? result + 1 : result;
}

int32_t MathFloatToIntFloor(float val) {
    ASSERT(val >= -0x001FFFFF);
    ASSERT(val <= 0x001FFFFF);
    int32_t result = MathNearestSigned(val);
    return (float)result > val ? result - 1 : result;
}

uint32_t MathFloatToUnsigned(float val) {
    ASSERT(val >= -0.5f);
    ASSERT(val <= 0x003FFFFF);
    return MathNearestUnsigned(val);
}

uint32_t MathFloatToUnsignedCeil(float val) {
    ASSERT(val >= -0.5f);
    ASSERT(val <= 0x003FFFFF);
    uint32_t result = MathNearestUnsigned(val);
    return (float)result < val ? result + 1 : result;
}

uint32_t MathFloatToUnsignedFloor(float val) {
    ASSERT(val >= 0);
    ASSERT(val <= 0x003FFFFF);
    uint32_t result = MathNearestUnsigned(val);
    return (float)result > val ? result - 1 : result;
}

float MathRound(float val) { return (float)MathFloatToInt(val); }
float MathCeil(float val) { return (float)MathFloatToIntCeil(val); }
float MathFloor(float val) { return (float)MathFloatToIntFloor(val); }

// Mantissas of 1/x at the middle of each of 256 intervals of [1, 2), and of
// 1/sqrt(x) and sqrt(x) at the upper end of each of 128 intervals of [1, 2)
// and of [2, 4) (index bit 7 is the exponent's lowest bit), with carry into
// the exponent.
extern const uint32_t MATH_RECIP_TABLE[256] = {
    0x7F8040, 0x7E823D, 0x7D8631, 0x7C8C16, 0x7B93E6, 0x7A9D9D, 0x79A934, 0x78B6A6,
    0x77C5EE, 0x76D705, 0x75E9E8, 0x74FE91, 0x7414FA, 0x732D1F, 0x7246FB, 0x716289,
    0x707FC4, 0x6F9EA8, 0x6EBF2F, 0x6DE156, 0x6D0518, 0x6C2A70, 0x6B515A, 0x6A79D1,
    0x69A3D2, 0x68CF59, 0x67FC60, 0x672AE4, 0x665AE2, 0x658C54, 0x64BF38, 0x63F389,
    0x632943, 0x626063, 0x6198E5, 0x60D2C6, 0x600E01, 0x5F4A93, 0x5E887A, 0x5DC7B0,
    0x5D0834, 0x5C4A01, 0x5B8D14, 0x5AD16A, 0x5A1700, 0x595DD3, 0x58A5DF, 0x57EF21,
    0x573997, 0x56853D, 0x55D210, 0x55200D, 0x546F32, 0x53BF7C, 0x5310E7, 0x526371,
    0x51B717, 0x510BD7, 0x5061AE, 0x4FB899, 0x4F1095, 0x4E69A0, 0x4DC3B8, 0x4D1ED9,
    0x4C7B02, 0x4BD830, 0x4B3660, 0x4A9590, 0x49F5BF, 0x4956E8, 0x48B90B, 0x481C24,
    0x478032, 0x46E532, 0x464B22, 0x45B201, 0x4519CB, 0x44827F, 0x43EC1A, 0x43569B,
    0x42C1FF, 0x422E45, 0x419B6A, 0x41096D, 0x40784B, 0x3FE803, 0x3F5892, 0x3EC9F8,
    0x3E3C31, 0x3DAF3C, 0x3D2318, 0x3C97C2, 0x3C0D39, 0x3B837B, 0x3AFA86, 0x3A7258,
    0x39EAF0, 0x39644D, 0x38DE6C, 0x38594B, 0x37D4EA, 0x375147, 0x36CE5F, 0x364C32,
    0x35CABE, 0x354A01, 0x34C9FA, 0x344AA7, 0x33CC07, 0x334E19, 0x32D0DA, 0x32544A,
    0x31D867, 0x315D2F, 0x30E2A2, 0x3068BE, 0x2FEF82, 0x2F76EB, 0x2EFEFA, 0x2E87AB,
    0x2E1100, 0x2D9AF5, 0x2D258A, 0x2CB0BD, 0x2C3C8D, 0x2BC8FA, 0x2B5601, 0x2AE3A1,
    0x2A71DA, 0x2A00AA, 0x299010, 0x29200B, 0x28B099, 0x2841BA, 0x27D36C, 0x2765AE,
    0x26F880, 0x268BDF, 0x261FCC, 0x25B445, 0x254948, 0x24DED5, 0x2474EB, 0x240B89,
    0x23A2AD, 0x233A57, 0x22D286, 0x226B39, 0x22046E, 0x219E25, 0x21385D, 0x20D315,
    0x206E4C, 0x200A01, 0x1FA633, 0x1F42E1, 0x1EE00A, 0x1E7DAE, 0x1E1BCB, 0x1DBA61,
    0x1D596E, 0x1CF8F3, 0x1C98ED, 0x1C395D, 0x1BDA41, 0x1B7B99, 0x1B1D63, 0x1ABF9F,
    0x1A624D, 0x1A056A, 0x19A8F7, 0x194CF3, 0x18F15D, 0x189634, 0x183B77, 0x17E126,
    0x178740, 0x172DC4, 0x16D4B2, 0x167C08, 0x1623C7, 0x15CBEC, 0x157478, 0x151D6A,
    0x14C6C2, 0x14707D, 0x141A9D, 0x13C51F, 0x137005, 0x131B4C, 0x12C6F4, 0x1272FC,
    0x121F65, 0x11CC2C, 0x117953, 0x1126D7, 0x10D4B8, 0x1082F7, 0x103191, 0x0FE087,
    0x0F8FD8, 0x0F3F83, 0x0EEF87, 0x0E9FE5, 0x0E509C, 0x0E01AA, 0x0DB310, 0x0D64CC,
    0x0D16DF, 0x0CC948, 0x0C7C05, 0x0C2F18, 0x0BE27E, 0x0B9638, 0x0B4A45, 0x0AFEA5,
    0x0AB356, 0x0A6859, 0x0A1DAC, 0x09D350, 0x098944, 0x093F88, 0x08F61A, 0x08ACFB,
    0x08642A, 0x081BA6, 0x07D36F, 0x078B84, 0x0743E6, 0x06FC93, 0x06B58B, 0x066ECD,
    0x06285A, 0x05E231, 0x059C50, 0x0556B9, 0x05116A, 0x04CC63, 0x0487A3, 0x04432A,
    0x03FEF8, 0x03BB0C, 0x037766, 0x033405, 0x02F0E9, 0x02AE12, 0x026B7F, 0x02292F,
    0x01E723, 0x01A559, 0x0163D3, 0x01228E, 0x00E18B, 0x00A0C9, 0x006048, 0x002008,
};

extern const uint32_t MATH_RECIP_SQRT_TABLE[256] = {
    0xB450FD, 0xB39F1A, 0xB2EF42, 0xB2416A, 0xB1958A, 0xB0EB96, 0xB04387, 0xAF9D54,
    0xAEF8F3, 0xAE565C, 0xADB588, 0xAD166D, 0xAC7904, 0xABDD46, 0xAB432B, 0xAAAAAB,
    0xAA13C0, 0xA97E63, 0xA8EA8C, 0xA85836, 0xA7C759, 0xA737F0, 0xA6A9F4, 0xA61D60,
    0xA5922D, 0xA50855, 0xA47FD4, 0xA3F8A3, 0xA372BD, 0xA2EE1E, 0xA26ABF, 0xA1E89C,
    0xA167AF, 0xA0E7F5, 0xA06968, 0x9FEC04, 0x9F6FC4, 0x9EF4A5, 0x9E7AA0, 0x9E01B3,
    0x9D89D9, 0x9D130E, 0x9C9D4F, 0x9C2896, 0x9BB4E1, 0x9B422C, 0x9AD073, 0x9A5FB2,
    0x99EFE7, 0x99810D, 0x991320, 0x98A61F, 0x983A06, 0x97CED0, 0x97647C, 0x96FB07,
    0x96926C, 0x962AAA, 0x95C3BD, 0x955DA2, 0x94F858, 0x9493DA, 0x943026, 0x93CD3B,
    0x936B14, 0x9309B0, 0x92A90C, 0x924925, 0x91E9FA, 0x918B87, 0x912DCB, 0x90D0C3,
    0x90746D, 0x9018C7, 0x8FBDCE, 0x8F6381, 0x8F09DD, 0x8EB0E1, 0x8E5889, 0x8E00D6,
    0x8DA9C3, 0x8D5350, 0x8CFD7A, 0x8CA840, 0x8C53A0, 0x8BFF98, 0x8BAC26, 0x8B5948,
    0x8B06FE, 0x8AB544, 0x8A641A, 0x8A137E, 0x89C36E, 0x8973E9, 0x8924EC, 0x88D678,
    0x888889, 0x883B1F, 0x87EE38, 0x87A1D3, 0x8755EE, 0x870A87, 0x86BF9F, 0x867532,
    0x862B40, 0x85E1C8, 0x8598C8, 0x85503E, 0x85082B, 0x84C08C, 0x847960, 0x8432A6,
    0x83EC5C, 0x83A683, 0x836118, 0x831C1A, 0x82D789, 0x829362, 0x824FA6, 0x820C53,
    0x81C967, 0x8186E3, 0x8144C4, 0x81030B, 0x80C1B5, 0x8080C2, 0x804031, 0x800000,
    0x7F017F, 0x7E05ED, 0x7D0D3E, 0x7C1765, 0x7B2452, 0x7A33FA, 0x79464E, 0x785B43,
    0x7772CB, 0x768CDC, 0x75A969, 0x74C867, 0x73E9CB, 0x730D8A, 0x72339A, 0x715BEF,
    0x708681, 0x6FB345, 0x6EE232, 0x6E133E, 0x6D4661, 0x6C7B91, 0x6BB2C5, 0x6AEBF6,
    0x6A271A, 0x69642A, 0x68A31E, 0x67E3EE, 0x672692, 0x666B03, 0x65B139, 0x64F92F,
    0x6442DC, 0x638E39, 0x62DB41, 0x6229ED, 0x617A36, 0x60CC16, 0x601F87, 0x5F7483,
    0x5ECB04, 0x5E2305, 0x5D7C80, 0x5CD76E, 0x5C33CC, 0x5B9193, 0x5AF0BF, 0x5A514A,
    0x59B330, 0x59166B, 0x587AF7, 0x57E0CF, 0x5747EF, 0x56B051, 0x5619F3, 0x5584CE,
    0x54F0DF, 0x545E23, 0x53CC93, 0x533C2E, 0x52ACEF, 0x521ED1, 0x5191D1, 0x5105EC,
    0x507B1D, 0x4FF162, 0x4F68B6, 0x4EE116, 0x4E5A7F, 0x4DD4EE, 0x4D505E, 0x4CCCCD,
    0x4C4A38, 0x4BC89C, 0x4B47F4, 0x4AC840, 0x4A497B, 0x49CBA2, 0x494EB3, 0x48D2AC,
    0x485788, 0x47DD46, 0x4763E2, 0x46EB5B, 0x4673AD, 0x45FCD6, 0x4586D4, 0x4511A3,
    0x449D43, 0x4429AF, 0x43B6E7, 0x4344E7, 0x42D3AD, 0x426337, 0x41F384, 0x418490,
    0x411659, 0x40A8DE, 0x403C1D, 0x3FD012, 0x3F64BE, 0x3EFA1C, 0x3E902C, 0x3E26EC,
    0x3DBE59, 0x3D5672, 0x3CEF35, 0x3C88A0, 0x3C22B1, 0x3BBD67, 0x3B58C0, 0x3AF4BB,
    0x3A9154, 0x3A2E8C, 0x39CC60, 0x396ACF, 0x3909D6, 0x38A975, 0x3849AB, 0x37EA74,
    0x378BD1, 0x372DBF, 0x36D03D, 0x36734A, 0x3616E4, 0x35BB0A, 0x355FBA, 0x3504F4,
};

extern const uint32_t MATH_SQRT_TABLE[256] = {
    0x35B99D, 0x366D95, 0x3720DC, 0x37D375, 0x388560, 0x3936A0, 0x39E738, 0x3A9728,
    0x3B4673, 0x3BF51A, 0x3CA320, 0x3D5086, 0x3DFD4E, 0x3EA979, 0x3F5509, 0x400000,
    0x40AA5F, 0x415428, 0x41FD5C, 0x42A5FD, 0x434E0D, 0x43F58C, 0x449C7D, 0x4542E1,
    0x45E8B8, 0x468E05, 0x4732C9, 0x47D706, 0x487ABB, 0x491DEB, 0x49C098, 0x4A62C1,
    0x4B0469, 0x4BA591, 0x4C463A, 0x4CE664, 0x4D8612, 0x4E2544, 0x4EC3FC, 0x4F623A,
    0x500000, 0x509D4E, 0x513A26, 0x51D689, 0x527277, 0x530DF3, 0x53A8FC, 0x544394,
    0x54DDBC, 0x557774, 0x5610BE, 0x56A99B, 0x57420B, 0x57DA0F, 0x5871A9, 0x5908D8,
    0x599F9F, 0x5A35FE, 0x5ACBF5, 0x5B6185, 0x5BF6B0, 0x5C8B76, 0x5D1FD8, 0x5DB3D7,
    0x5E4773, 0x5EDAAD, 0x5F6D86, 0x600000, 0x609219, 0x6123D4, 0x61B530, 0x624630,
    0x62D6D2, 0x636719, 0x63F704, 0x648694, 0x6515CB, 0x65A4A8, 0x66332D, 0x66C15A,
    0x674F2F, 0x67DCAD, 0x6869D6, 0x68F6A9, 0x698326, 0x6A0F50, 0x6A9B26, 0x6B26A8,
    0x6BB1D9, 0x6C3CB7, 0x6CC743, 0x6D517F, 0x6DDB6A, 0x6E6506, 0x6EEE52, 0x6F7750,
    0x700000, 0x708861, 0x711076, 0x71983E, 0x721FBA, 0x72A6EA, 0x732DCF, 0x73B469,
    0x743AB9, 0x74C0C0, 0x75467D, 0x75CBF2, 0x76511E, 0x76D602, 0x775A9F, 0x77DEF5,
    0x786305, 0x78E6CE, 0x796A52, 0x79ED90, 0x7A708A, 0x7AF33F, 0x7B75B1, 0x7BF7DF,
    0x7C79CA, 0x7CFB72, 0x7D7CD8, 0x7DFDFB, 0x7E7EDE, 0x7EFF7F, 0x7F7FDF, 0x800000,
    0x807FC0, 0x80FF01, 0x817DC6, 0x81FC0F, 0x8279DE, 0x82F734, 0x837412, 0x83F07B,
    0x846C6E, 0x84E7EE, 0x8562FB, 0x85DD98, 0x8657C4, 0x86D182, 0x874AD2, 0x87C3B6,
    0x883C2E, 0x88B43D, 0x892BE2, 0x89A31F, 0x8A19F6, 0x8A9066, 0x8B0672, 0x8B7C19,
    0x8BF15E, 0x8C6641, 0x8CDAC2, 0x8D4EE4, 0x8DC2A7, 0x8E360B, 0x8EA912, 0x8F1BBC,
    0x8F8E0B, 0x900000, 0x90719A, 0x90E2DB, 0x9153C4, 0x91C456, 0x923490, 0x92A475,
    0x931405, 0x938341, 0x93F228, 0x9460BD, 0x94CF00, 0x953CF1, 0x95AA92, 0x9617E2,
    0x9684E3, 0x96F196, 0x975DFA, 0x97CA11, 0x9835DB, 0x98A159, 0x990C8C, 0x997773,
    0x99E211, 0x9A4C64, 0x9AB66F, 0x9B2031, 0x9B89AB, 0x9BF2DE, 0x9C5BCA, 0x9CC470,
    0x9D2CD0, 0x9D94EB, 0x9DFCC2, 0x9E6454, 0x9ECBA3, 0x9F32AF, 0x9F9978, 0xA00000,
    0xA06645, 0xA0CC4A, 0xA1320E, 0xA19792, 0xA1FCD6, 0xA261DC, 0xA2C6A2, 0xA32B2A,
    0xA38F75, 0xA3F382, 0xA45752, 0xA4BAE6, 0xA51E3E, 0xA5815A, 0xA5E43B, 0xA646E1,
    0xA6A94D, 0xA70B7E, 0xA76D76, 0xA7CF35, 0xA830BB, 0xA89209, 0xA8F31F, 0xA953FD,
    0xA9B4A4, 0xAA1513, 0xAA754C, 0xAAD550, 0xAB351D, 0xAB94B4, 0xABF417, 0xAC5345,
    0xACB23E, 0xAD1103, 0xAD6F94, 0xADCDF2, 0xAE2C1D, 0xAE8A15, 0xAEE7DB, 0xAF456E,
    0xAFA2D0, 0xB00000, 0xB05CFE, 0xB0B9CC, 0xB11669, 0xB172D6, 0xB1CF13, 0xB22B20,
    0xB286FD, 0xB2E2AC, 0xB33E2B, 0xB3997C, 0xB3F49E, 0xB44F93, 0xB4AA5A, 0xB504F3,
};

void MathRecip(float* val) {
    *val = MathRecipInline(*val);
}

void MathRecipSqrt(float* val) {
    *val = MathRecipSqrtInline(*val);
}

void MathSqrt(float* val) {
    *val = MathSqrtInline(*val);
}

uint32_t MathHighBitPos(uint32_t value) {
    return value ? 31u - (uint32_t)__builtin_clz(value) : 0;
}

uint32_t MathNextMultiplePow2(uint32_t value, uint32_t multiple) {
    ASSERT(multiple);
    ASSERT(MathIsPow2(multiple));
    return (value + multiple - 1) & ~(multiple - 1);
}

uint32_t MathLowBitPos(uint32_t value) {
    return value ? (uint32_t)__builtin_ctz(value) : 0;
}

void MathNormalize(MathVec3* dst, const MathVec3& src) {
    float len = std::sqrt(src.x * src.x + src.y * src.y + src.z * src.z);
    if (len == 0.0f) {
        *dst = MathVec3{0.0f, 0.0f, 0.0f};
        return;
    }
    *dst = MathVec3{src.x / len, src.y / len, src.z / len};
}

void MathNormalize2d(MathVec2* dst, const MathVec2& src) {
    float len = std::sqrt(src.x * src.x + src.y * src.y);
    if (len == 0.0f) {
        *dst = MathVec2{0.0f, 0.0f};
        return;
    }
    *dst = MathVec2{src.x / len, src.y / len};
}

void MathNormalizeInPlace(MathVec3* v) {
    float len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (len == 0.0f)
        return;
    *v = MathVec3{v->x / len, v->y / len, v->z / len};
}

void MathNormalize2dInPlace(MathVec2* v) {
    float len = std::sqrt(v->x * v->x + v->y * v->y);
    if (len == 0.0f)
        return;
    *v = MathVec2{v->x / len, v->y / len};
}

void MathNormalizeFast3f(MathVec3* dst, const MathVec3& src) {
    float scale = src.x * src.x + src.y * src.y + src.z * src.z;
    MathRecipSqrt(&scale);
    *dst = MathVec3{src.x * scale, src.y * scale, src.z * scale};
}

void MathClosestPointOnSegment(MathVec3* out, const MathVec3& point, const MathVec3& a, const MathVec3& b) {
    MathVec3 ab{b.x - a.x, b.y - a.y, b.z - a.z};
    float t = (point.x - a.x) * ab.x + (point.y - a.y) * ab.y + (point.z - a.z) * ab.z;
    float lenSq = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    if (t <= 0.0f) {
        *out = a;
    } else if (t >= lenSq) {
        *out = b;
    } else {
        t /= lenSq;
        *out = MathVec3{a.x + ab.x * t, a.y + ab.y * t, a.z + ab.z * t};
    }
}

float MathDistSqPointSegment2d(const MathVec2& point, const MathVec2& a, const MathVec2& b, float* param) {
    MathVec2 ab{b.x - a.x, b.y - a.y};
    float lenSq = ab.x * ab.x + ab.y * ab.y;
    float t = 0.0f;
    if (lenSq > 0.0f) {
        t = ((point.x - a.x) * ab.x + (point.y - a.y) * ab.y) / lenSq;
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    }
    float dx = a.x + ab.x * t - point.x;
    float dy = a.y + ab.y * t - point.y;
    if (param)
        *param = t;
    return dx * dx + dy * dy;
}

float MathDistSqPointSegment2d(const MathVec2& point, const MathVec2& a, const MathVec2& b) {
    return MathDistSqPointSegment2d(point, a, b, nullptr);
}

static inline float MathCross2d(const MathVec2& a, const MathVec2& b) {
    return a.x * b.y - a.y * b.x;
}

int MathIntersectLines(const MathVec2& p1, const MathVec2& d1, const MathVec2& p2, const MathVec2& d2,
                       float* t1, float* t2) {
    float denom = MathCross2d(d1, d2);
    if (denom == 0.0f)
        return 0;
    MathVec2 delta{p2.x - p1.x, p2.y - p1.y};
    *t1 = MathCross2d(delta, d2) / denom;
    *t2 = MathCross2d(delta, d1) / denom;
    return 1;
}

int MathIntersectLineCircle(const MathCircle& circle, const MathVec2& p, const MathVec2& d, float* t1, float* t2) {
    float a = d.x * d.x + d.y * d.y;
    if (a == 0.0f)
        return 0;
    float ox = p.x - circle.x;
    float oy = p.y - circle.y;
    float b = 2.0f * (d.x * ox + d.y * oy);
    float c = ox * ox + oy * oy - circle.radius * circle.radius;
    float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return 0;
    float root = std::sqrt(disc);
    *t1 = (-b - root) / (2.0f * a);
    *t2 = (-b + root) / (2.0f * a);
    return 1;
}

int MathIntersectSegmentCircle(const MathCircle& circle, const MathVec2& p, const MathVec2& d, float* t1,
                               float* t2) {
    if (!MathIntersectLineCircle(circle, p, d, t1, t2))
        return 0;
    bool firstIn = *t1 >= 0.0f && *t1 <= 1.0f;
    bool secondIn = *t2 >= 0.0f && *t2 <= 1.0f;
    bool inside = *t1 < 0.0f && *t2 > 1.0f;
    return (firstIn || secondIn || inside) ? 1 : 0;
}

// s = cross(delta, d2) / denom and t = cross(delta, d1) / denom must both lie
// in 0..1; compared against denom by its sign instead of dividing.
int MathSegmentsIntersect2d(const MathVec2& p1, const MathVec2& d1, const MathVec2& p2, const MathVec2& d2) {
    float denom = MathCross2d(d1, d2);
    if (denom == 0.0f)
        return 0;
    MathVec2 delta{p2.x - p1.x, p2.y - p1.y};
    float s = MathCross2d(delta, d2);
    float t = MathCross2d(delta, d1);
    if (denom > 0.0f)
        return (s >= 0.0f && s <= denom && t >= 0.0f && t <= denom) ? 1 : 0;
    return (s <= 0.0f && s >= denom && t <= 0.0f && t >= denom) ? 1 : 0;
}

static void MathPlaneFromCross(MathPlane* out, const MathVec3& a, const MathVec3& b, const MathVec3& c, bool fast) {
    MathVec3 u{c.x - b.x, c.y - b.y, c.z - b.z};
    MathVec3 v{a.x - b.x, a.y - b.y, a.z - b.z};
    MathVec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    if (fast)
        MathNormalizeFast3f(&n, n);
    else
        MathNormalizeInPlace(&n);
    out->x = n.x;
    out->y = n.y;
    out->z = n.z;
    out->distance = -(n.x * a.x + n.y * a.y + n.z * a.z);
}

void MathPlaneFromPoints(MathPlane* out, const MathVec3& a, const MathVec3& b, const MathVec3& c) {
    MathPlaneFromCross(out, a, b, c, false);
}

void MathTriangleNormal(MathPlane* out, const MathVec3& a, const MathVec3& b, const MathVec3& c) {
    MathPlaneFromCross(out, a, b, c, true);
}

static constexpr uint64_t MathLanes(uint32_t value) {
    return uint64_t(value & 0xFFFF) * 0x0001000100010001ull;
}

static constexpr uint32_t MathTerrainRecip(uint32_t i) {
    return i == 0 ? 1 : (0x30000 / i > 0xFFFF ? 0xFFFF : 0x30000 / i);
}

static constexpr MathTerrainTables MathBuildTerrainTables() {
    MathTerrainTables t{};
    for (uint32_t i = 0; i < MATH_TERRAIN_ENTRIES; ++i) {
        uint32_t r = MathTerrainRecip(i);
        t.recip[i] = MathLanes(r);
        t.half[i] = MathLanes(i == 0 ? 0x8000 : 0x8000 / r);
        t.index[i] = MathLanes(i);
    }
    return t;
}

constexpr MathTerrainTables MATH_TERRAIN_TABLES = MathBuildTerrainTables();

float* MathRectFromPosSize(float out[4], const float pos[2], const float size[2]) {
    const float x = pos[0], y = pos[1], w = size[0], h = size[1];
    out[0] = x;
    out[1] = y;
    out[2] = x + w;
    out[3] = y + h;
    return out;
}

float* MathAdd4f(float out[4], const float a[4], const float b[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = b[i] + a[i];
    return out;
}
