// Multi-precision unsigned integers for public-key arithmetic.
//
// A CBigNum is an array of 32-bit words, least significant first, always in
// canonical form: no leading zero word, and zero is the number with no words.
// Byte strings are little-endian (byte k holds bits 8k..8k+7); GetData exposes
// the words themselves, which on this platform are that byte string.
//
// Arithmetic writes its result into the object it is called on, which may be
// any operand unless said otherwise. Misuse (a non-canonical input, a zero
// divisor, shifts of 32 bits or more) fails an assertion. A number belongs to
// one thread; nothing is locked.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

typedef uint32_t Val;

class CBigNum : public TArray<Val> {
public:
    CBigNum() : m_external(false) {}
    explicit CBigNum(uint32_t value) : m_external(false) { SetU32(value); }
    CBigNum(uint32_t bytes, const void* data) : m_external(false) { FromBytes(bytes, data); }
    // A number whose words live in the caller's buffer of alloc words; it never
    // grows beyond it and does not free it.
    CBigNum(Val* buffer, uint32_t alloc);
    CBigNum(const CBigNum& source) : TArray<Val>(source), m_external(false) {}
    CBigNum& operator=(const CBigNum& source) {
        Copy(source);
        return *this;
    }
    ~CBigNum();

    // Storage.
    void        SetWordCount(uint32_t count); // new words are not cleared
    void        Trim(uint32_t count);         // count of the first count words without leading zeros
    void        SetU32(uint32_t value);
    void        FromBytes(uint32_t bytes, const void* data);
    // The words as bytes: 4 * Count() of them (0 for zero). bytes may be null.
    const void* GetData(uint32_t* bytes) const;
    void        Copy(const CBigNum& source);

    // Arithmetic.
    int  Compare(const CBigNum& other) const; // 1, 0 or -1
    void SetBits(uint32_t start, uint32_t count);
    void ShiftLeft(const CBigNum& source, uint32_t bits);  // bits 0..31
    void ShiftRight(const CBigNum& source, uint32_t bits); // bits 0..31
    void Multiply(const CBigNum& a, const CBigNum& b);
    void Square(const CBigNum& a);
    // remainder = numer mod denom, quotient = numer div denom. Either output may
    // be null but not both, and they must differ; the remainder may be numer.
    static void Divide(const CBigNum& numer, const CBigNum& denom, CBigNum* remainder, CBigNum* quotient);
    // The same for a divisor whose top bit is set.
    static void DivideNormalized(const CBigNum& numer, const CBigNum& denom, CBigNum* remainder,
                                 CBigNum* quotient);
    void ModNormalized(const CBigNum& a, const CBigNum& denom);
    // base^exponent mod modulus; an exponent of 0 gives 1.
    void PowMod(const CBigNum& base, const CBigNum& exponent, const CBigNum& modulus);
    // A number of at most bits bits from the word generators held in seed,
    // which advance and rotate; seed must not be this number. Reproducible:
    // only for values that need not be secret.
    void Randomize(uint32_t bits, CBigNum* seed);
    // A number of at most bits bits from the operating system's secure random
    // source: the form for private key values.
    void RandomizeSecure(uint32_t bits);

protected:
    // Puts the words in the caller's buffer; only on a number with no block.
    void UseBuffer(Val* buffer, uint32_t alloc);

private:
    bool m_external;
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(CBigNum) == 20, "words, allocation, count, chunk, buffer flag");
#endif
