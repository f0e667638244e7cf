// Big numbers: schoolbook multiplication and squaring column by column from
// the top, division with a one-word estimate and correction, and a 2-bit window
// modular exponentiation in a domain scaled by the modulus's normalising shift.
#include "base/services/BigNum.h"
#include "base/crypt/Crypt.h"
#include "base/rtl/Math.h"

#include <cstring>

static const uint32_t VAL_BITS = 8 * sizeof(Val);
// Temporaries up to this many words live on the stack.
static const uint32_t TEMP_STACK_WORDS = 400;

// A temporary number with its words on the stack (on the heap when larger).
class CBigNumTemp : public CBigNum {
public:
    explicit CBigNumTemp(uint32_t words) {
        if (words <= TEMP_STACK_WORDS)
            UseBuffer(m_stack, TEMP_STACK_WORDS);
        else
            Resize(words, 0);
    }

private:
    Val m_stack[TEMP_STACK_WORDS];
};

CBigNum::CBigNum(Val* buffer, uint32_t alloc) : m_external(false) {
    UseBuffer(buffer, alloc);
}

void CBigNum::UseBuffer(Val* buffer, uint32_t alloc) {
    ASSERT(!m_data);
    m_external = true;
    m_data     = buffer;
    m_alloc    = alloc;
    m_count    = 0;
}

CBigNum::~CBigNum() {
    if (m_external) {
        m_data  = nullptr;
        m_alloc = m_count = 0;
    }
}

void CBigNum::SetWordCount(uint32_t count) {
    if (m_external) {
        ASSERT(count <= m_alloc);
        m_count = count;
        return;
    }
    Resize(count, count);
}

void CBigNum::Trim(uint32_t count) {
    ASSERT(count <= Count());
    while (count && !m_data[count - 1])
        --count;
    m_count = count;
}

void CBigNum::SetU32(uint32_t value) {
    SetWordCount(value ? 1 : 0);
    if (value)
        m_data[0] = value;
}

void CBigNum::FromBytes(uint32_t bytes, const void* data) {
    ASSERT(data || !bytes);
    uint32_t words = (bytes + 3) / 4;
    SetWordCount(words);
    if (words) {
        m_data[words - 1] = 0;
        memcpy(m_data, data, bytes);
    }
    Trim(words);
}

const void* CBigNum::GetData(uint32_t* bytes) const {
    if (bytes)
        *bytes = 4 * m_count;
    return m_data;
}

void CBigNum::Copy(const CBigNum& source) {
    if (&source == this)
        return;
    SetWordCount(source.m_count);
    if (source.m_count)
        memcpy(m_data, source.m_data, source.m_count * sizeof(Val));
}

int CBigNum::Compare(const CBigNum& a) const {
    uint32_t thisCount = m_count, compCount = a.m_count;
    ASSERT(!thisCount || (*this)[thisCount - 1]);
    ASSERT(!compCount || a[compCount - 1]);
    if (thisCount != compCount)
        return thisCount > compCount ? 1 : -1;
    for (uint32_t k = thisCount; k-- > 0;) {
        if (m_data[k] != a.m_data[k])
            return m_data[k] > a.m_data[k] ? 1 : -1;
    }
    return 0;
}

void CBigNum::SetBits(uint32_t start, uint32_t count) {
    if (!count) {
        SetWordCount(0);
        return;
    }
    uint32_t end   = start + count;
    uint32_t words = (end + VAL_BITS - 1) / VAL_BITS;
    SetWordCount(words);
    for (uint32_t k = 0; k < words; ++k) {
        uint32_t lo = k * VAL_BITS, hi = lo + VAL_BITS;
        uint32_t from = start > lo ? start - lo : 0;
        uint32_t to   = end < hi ? end - lo : VAL_BITS;
        Val w = 0;
        if (from < to)
            w = (to - from == VAL_BITS) ? ~0u : (((1u << (to - from)) - 1) << from);
        m_data[k] = w;
    }
    Trim(words);
}

void CBigNum::ShiftLeft(const CBigNum& source, uint32_t b) {
    ASSERT(b < 8 * sizeof(Val));
    if (!b) {
        Copy(source);
        return;
    }
    uint32_t count = source.m_count;
    SetWordCount(count + 1);
    const Val* s = &source == this ? m_data : source.m_data;
    m_data[count] = count ? s[count - 1] >> (VAL_BITS - b) : 0;
    for (uint32_t k = count; k-- > 0;)
        m_data[k] = (s[k] << b) | (k ? s[k - 1] >> (VAL_BITS - b) : 0);
    Trim(count + 1);
}

void CBigNum::ShiftRight(const CBigNum& source, uint32_t b) {
    ASSERT(b < 8 * sizeof(Val));
    if (!b) {
        Copy(source);
        return;
    }
    uint32_t count = source.m_count;
    if (&source != this)
        SetWordCount(count);
    const Val* s = &source == this ? m_data : source.m_data;
    for (uint32_t k = 0; k < count; ++k)
        m_data[k] = (s[k] >> b) | (k + 1 < count ? s[k + 1] << (VAL_BITS - b) : 0);
    Trim(count);
}

// Adds a 64-bit value into r[index..], propagating the carry upward. The words
// above must have room for it (the product's size guarantees it).
static inline void AddUp(Val* r, uint32_t index, uint64_t value) {
    while (value) {
        uint64_t sum = (uint64_t)r[index] + (uint32_t)value;
        r[index++]   = (Val)sum;
        value        = (value >> 32) + (sum >> 32);
    }
}

void CBigNum::Multiply(const CBigNum& a, const CBigNum& b) {
    uint32_t na = a.m_count, nb = b.m_count;
    if (!na || !nb) {
        SetWordCount(0);
        return;
    }
    uint32_t total = na + nb;
    SetWordCount(total);
    const Val* pa = &a == this ? m_data : a.m_data;
    const Val* pb = &b == this ? m_data : b.m_data;
    Val*       r  = m_data;
    r[total - 1]  = 0;
    // Column c reads operand words up to c and writes words c and above only,
    // so the result may share storage with either operand.
    for (uint32_t c = total - 1; c-- > 0;) {
        uint32_t lo = c >= nb ? c - nb + 1 : 0;
        uint32_t hi = c < na ? c : na - 1;
        uint64_t low = 0, high = 0;
        for (uint32_t i = lo; i <= hi; ++i) {
            uint64_t p = (uint64_t)pa[i] * pb[c - i];
            low  += (uint32_t)p;
            high += p >> 32;
        }
        r[c] = (Val)low;
        AddUp(r, c + 1, high + (low >> 32));
    }
    Trim(total);
}

void CBigNum::Square(const CBigNum& a) {
    uint32_t n = a.m_count;
    if (!n) {
        SetWordCount(0);
        return;
    }
    uint32_t total = 2 * n;
    SetWordCount(total);
    const Val* pa = &a == this ? m_data : a.m_data;
    Val*       r  = m_data;
    r[total - 1]  = 0;
    for (uint32_t c = total - 1; c-- > 0;) {
        uint32_t lo = c >= n ? c - n + 1 : 0;
        uint32_t hi = c < n ? c : n - 1;
        uint64_t low = 0, high = 0;
        for (uint32_t i = lo, j = hi; i < j; ++i, --j) {
            uint64_t p = (uint64_t)pa[i] * pa[j];
            low  += (uint32_t)p;
            high += p >> 32;
        }
        low  *= 2;
        high *= 2;
        if (!(c & 1)) {
            uint64_t p = (uint64_t)pa[c / 2] * pa[c / 2];
            low  += (uint32_t)p;
            high += p >> 32;
        }
        r[c] = (Val)low;
        AddUp(r, c + 1, high + (low >> 32));
    }
    Trim(total);
}

static void AssertDivisor(const CBigNum& b) {
    ASSERT(b.Count() && b[b.Count() - 1]);
}

static void AssertNormalized(const CBigNum& b) {
    AssertDivisor(b);
    ASSERT(MathHighBitPos(b[b.Count() - 1]) == 8 * sizeof(Val) - 1);
}

void CBigNum::Divide(const CBigNum& numer, const CBigNum& denom, CBigNum* remainder, CBigNum* quotient) {
    AssertDivisor(denom);
    const CBigNum* instance = quotient;
    ASSERT(instance != remainder);
    uint32_t s = VAL_BITS - 1 - MathHighBitPos(denom[denom.Count() - 1]);
    if (!s) {
        DivideNormalized(numer, denom, remainder, quotient);
        return;
    }
    CBigNumTemp n(numer.Count() + 1), d(denom.Count() + 1);
    n.ShiftLeft(numer, s);
    d.ShiftLeft(denom, s);
    DivideNormalized(n, d, remainder, quotient);
    if (remainder)
        remainder->ShiftRight(*remainder, s);
}

// R[j..j+n-1] -= D, returning the borrow out of the top word.
static inline uint32_t SubWords(Val* r, const Val* d, uint32_t n) {
    uint32_t borrow = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t diff = (uint64_t)r[i] - d[i] - borrow;
        r[i]   = (Val)diff;
        borrow = (uint32_t)(diff >> 63);
    }
    return borrow;
}

// Compares R[0..n-1] with D[0..n-1] from the top word down.
static inline bool WordsBelow(const Val* r, const Val* d, uint32_t n) {
    for (uint32_t i = n; i-- > 0;) {
        if (r[i] != d[i])
            return r[i] < d[i];
    }
    return false;
}

void CBigNum::DivideNormalized(const CBigNum& numer, const CBigNum& denom, CBigNum* remainder,
                               CBigNum* quotient) {
    AssertNormalized(denom);
    const CBigNum* instance = quotient;
    ASSERT(instance != remainder);
    uint32_t n = denom.Count(), m = numer.Count();
    if (n > m || denom.Compare(numer) > 0) {
        if (remainder)
            remainder->Copy(numer);
        if (quotient)
            quotient->SetWordCount(0);
        return;
    }
    // The divisor is kept apart from the outputs; the working remainder is the
    // remainder output or a temporary.
    CBigNumTemp    denomCopy(&denom == remainder || &denom == quotient ? n : 0);
    const CBigNum* d = &denom;
    if (&denom == remainder || &denom == quotient) {
        denomCopy.Copy(denom);
        d = &denomCopy;
    }
    CBigNumTemp rTemp(remainder ? 0 : m);
    CBigNum*    r = remainder ? remainder : &rTemp;
    r->Copy(numer);
    if (quotient)
        quotient->SetWordCount(m - n + 1);

    Val*       R  = r->Ptr();
    const Val* D  = d->Ptr();
    uint64_t   t  = (uint64_t)D[n - 1] + 1;
    bool       t32 = t == ((uint64_t)1 << 32);
    for (uint32_t j = m - n + 1; j-- > 0;) {
        uint32_t u    = j + n;
        Val      high = u < m ? R[u] : 0;
        if (!t32)
            ASSERT(high < t);
        uint64_t q = (((uint64_t)high << 32) | R[u - 1]) / t;
        if (q) {
            uint64_t carry = 0;
            uint32_t borrow = 0;
            for (uint32_t i = 0; i < n; ++i) {
                uint64_t p    = q * D[i] + carry;
                carry         = p >> 32;
                uint64_t diff = (uint64_t)R[j + i] - (Val)p - borrow;
                R[j + i]      = (Val)diff;
                borrow        = (uint32_t)(diff >> 63);
            }
            if (u < m) {
                uint64_t diff = (uint64_t)R[u] - carry - borrow;
                R[u]          = (Val)diff;
                borrow        = (uint32_t)(diff >> 63);
                carry         = 0;
            }
            ASSERT(!carry);
            ASSERT(!borrow);
        }
        while ((u < m && R[u]) || !WordsBelow(R + j, D, n)) {
            ++q;
            uint32_t borrow = SubWords(R + j, D, n);
            if (borrow && u < m && R[u]) {
                --R[u];
                borrow = 0;
            }
            ASSERT(!borrow);
        }
        uint32_t quotientIndex = j, denomCount = n, numerCount = m;
        ASSERT((quotientIndex + denomCount == numerCount) || !R[quotientIndex + denomCount]);
        if (quotient)
            (*quotient)[j] = (Val)q;
    }
    r->Trim(n < r->Count() ? n : r->Count());
    if (quotient)
        quotient->Trim(quotient->Count());
}

void CBigNum::ModNormalized(const CBigNum& a, const CBigNum& denom) {
    DivideNormalized(a, denom, this, nullptr);
}

void CBigNum::PowMod(const CBigNum& baseIn, const CBigNum& exponentIn, const CBigNum& modulusIn) {
    AssertDivisor(modulusIn);
    // Operands that are the result object are used as they were at entry.
    CBigNum        entry;
    const CBigNum* base     = &baseIn;
    const CBigNum* exponent = &exponentIn;
    const CBigNum* modulus  = &modulusIn;
    if (base == this || exponent == this || modulus == this) {
        entry.Copy(*this);
        if (base == this)
            base = &entry;
        if (exponent == this)
            exponent = &entry;
        if (modulus == this)
            modulus = &entry;
    }
    uint32_t    n = base->Count();
    CBigNumTemp t1(2 * n + 1), t2(3 * n + 1), m(modulus->Count() + 1);
    t1.Square(*base);
    Divide(t1, *modulus, &t1, nullptr);
    t2.Multiply(*base, t1);
    Divide(t2, *modulus, &t2, nullptr);
    const CBigNum* table[4] = {nullptr, base, &t1, &t2};

    uint32_t s = VAL_BITS - 1 - MathHighBitPos((*modulus)[modulus->Count() - 1]);
    m.ShiftLeft(*modulus, s);
    SetBits(s, 1);
    bool seen = false;
    for (uint32_t w = exponent->Count(); w-- > 0;) {
        Val e = (*exponent)[w];
        for (int shift = VAL_BITS - 2; shift >= 0; shift -= 2) {
            if (seen) {
                for (int k = 0; k < 2; ++k) {
                    Square(*this);
                    ShiftRight(*this, s);
                    ModNormalized(*this, m);
                }
            }
            uint32_t digit = (e >> shift) & 3;
            if (digit) {
                Multiply(*this, *table[digit]);
                ModNormalized(*this, m);
                seen = true;
            }
        }
    }
    ShiftRight(*this, s);
}

static inline uint32_t RandomStep(uint32_t c) {
    return (c * 0xBC8F + c / 0xADC8) & 0x7FFFFFFF;
}

void CBigNum::Randomize(uint32_t bits, CBigNum* seed) {
    ASSERT(seed != this);
    uint32_t w = (bits + VAL_BITS - 1) / VAL_BITS;
    SetWordCount(w);
    if (!w)
        return;
    if (!seed->Count()) {
        seed->SetWordCount(1);
        (*seed)[0] = 0;
    }
    uint32_t seedCount = seed->Count();
    Val*     states    = seed->Ptr();
    uint32_t i         = 0;
    for (uint32_t j = 0; j < w; ++j) {
        uint32_t c = states[i];
        if (i == j)
            c ^= 0x075BD924;
        uint32_t c1 = RandomStep(c);
        uint32_t c2 = RandomStep(c1);
        m_data[j]   = (c1 & 0xFFFF) | (c2 << 16);
        states[i]   = c2;
        if (++i == seedCount)
            i = 0;
    }
    if (bits % VAL_BITS)
        m_data[w - 1] &= 0xFFFFFFFFu >> (VAL_BITS * w - bits);
    Trim(w);
    if (i) {
        CBigNumTemp rotated(seedCount);
        rotated.SetWordCount(seedCount);
        for (uint32_t k = 0; k < seedCount; ++k)
            rotated[k] = states[(k + i) % seedCount];
        memcpy(states, rotated.Ptr(), seedCount * sizeof(Val));
    }
}

void CBigNum::RandomizeSecure(uint32_t bits) {
    uint32_t w = (bits + VAL_BITS - 1) / VAL_BITS;
    SetWordCount(w);
    if (!w)
        return;
    CryptRandomFill(m_data, w * (uint32_t)sizeof(Val));
    if (bits % VAL_BITS)
        m_data[w - 1] &= 0xFFFFFFFFu >> (VAL_BITS * w - bits);
    Trim(w);
}
