// Big numbers: schoolbook multiplication and squaring column by column from
// the top, division with a one-word estimate and correction, and a 2-bit window
// modular exponentiation in a domain scaled by the modulus's normalising shift.
//
// The exponentiation runs on limbs of the machine's widest multiply (64 bits
// where the compiler has a 128-bit product, else the 32-bit words): row by row
// multiplication, squaring as its own loop (each cross product once, doubled),
// and remainders by long division whose quotient digits are estimated from
// two words of the remainder and corrected by the divisor's second word
// (at most one add-back). Every step is exact, so the results are the same
// numbers whatever the limb.
#include "base/services/BigNum.h"
#include "base/crypt/Crypt.h"
#include "base/os/Mem.h"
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

//===========================================================================
// Limb arithmetic of the exponentiation
//===========================================================================

namespace {

#if defined(__SIZEOF_INT128__)
typedef uint64_t          Limb;
typedef unsigned __int128 DLimb;
#else
typedef uint32_t Limb;
typedef uint64_t DLimb;
#endif
constexpr uint32_t LIMB_BITS      = 8 * sizeof(Limb);
constexpr uint32_t WORDS_PER_LIMB = sizeof(Limb) / sizeof(Val);

// (hi:lo) / d and its remainder, for hi < d.
inline Limb DivideWide(Limb hi, Limb lo, Limb d, Limb* remainder) {
    Limb q, r;
#if defined(__x86_64__) && defined(__SIZEOF_INT128__)
    __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d));
#elif (defined(__i386__) || defined(__x86_64__)) && !defined(__SIZEOF_INT128__)
    __asm__("divl %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d));
#else
    DLimb n = (DLimb)hi << LIMB_BITS | lo;
    q = (Limb)(n / d);
    r = (Limb)(n % d);
#endif
    *remainder = r;
    return q;
}

// r[0 .. na + nb) = a * b; r overlaps neither operand.
void LimbMultiply(Limb* r, const Limb* a, uint32_t na, const Limb* b, uint32_t nb) {
    Limb carry = 0;
    for (uint32_t j = 0; j < nb; ++j) {
        DLimb p = (DLimb)a[0] * b[j] + carry;
        r[j]    = (Limb)p;
        carry   = (Limb)(p >> LIMB_BITS);
    }
    r[nb] = carry;
    for (uint32_t i = 1; i < na; ++i) {
        Limb* row = r + i;
        carry     = 0;
        for (uint32_t j = 0; j < nb; ++j) {
            DLimb p = (DLimb)a[i] * b[j] + row[j] + carry;
            row[j]  = (Limb)p;
            carry   = (Limb)(p >> LIMB_BITS);
        }
        row[nb] = carry;
    }
}

// r[0 .. 2n) = a * a; r does not overlap a. The products a[i] a[j], i < j,
// once each, then doubled, then the squares a[i]^2 added.
void LimbSquare(Limb* r, const Limb* a, uint32_t n) {
    memset(r, 0, 2 * n * sizeof(Limb));
    for (uint32_t i = 0; i + 1 < n; ++i) {
        Limb* row   = r + i;
        Limb  carry = 0;
        for (uint32_t j = i + 1; j < n; ++j) {
            DLimb p = (DLimb)a[i] * a[j] + row[j] + carry;
            row[j]  = (Limb)p;
            carry   = (Limb)(p >> LIMB_BITS);
        }
        row[n] = carry;
    }
    Limb high = 0;
    for (uint32_t k = 0; k < 2 * n; ++k) {
        Limb v = r[k];
        r[k]   = v << 1 | high;
        high   = v >> (LIMB_BITS - 1);
    }
    Limb carry = 0;
    for (uint32_t i = 0; i < n; ++i) {
        DLimb p  = (DLimb)a[i] * a[i];
        DLimb lo = (DLimb)r[2 * i] + (Limb)p + carry;
        r[2 * i] = (Limb)lo;
        DLimb hi = (DLimb)r[2 * i + 1] + (Limb)(p >> LIMB_BITS) + (Limb)(lo >> LIMB_BITS);
        r[2 * i + 1] = (Limb)hi;
        carry        = (Limb)(hi >> LIMB_BITS);
    }
}

// u[0 .. n) = u[0 .. nu) mod d[0 .. n), d's top limb having its top bit set;
// u has room for nu + 1 limbs (the long division's extra top limb).
void LimbModulo(Limb* u, uint32_t nu, const Limb* d, uint32_t n) {
    while (nu && !u[nu - 1])
        --nu;
    if (nu < n) {
        memset(u + nu, 0, (n - nu) * sizeof(Limb));
        return;
    }
    const Limb top = d[n - 1];
    if (n == 1) {
        Limb r = 0;
        for (uint32_t i = nu; i-- > 0;)
            DivideWide(r, u[i], top, &r);
        u[0] = r;
        return;
    }
    const Limb second = d[n - 2];
    u[nu] = 0;
    for (uint32_t j = nu - n + 1; j-- > 0;) {
        Limb* w = u + j;  // the n + 1 limbs this digit works on
        // Estimate from the top two limbs, corrected by the second divisor
        // limb: at most one too large afterwards.
        Limb q, rem;
        bool remWide = false;
        if (w[n] >= top) {
            q   = ~(Limb)0;
            rem = w[n - 1] + top;
            remWide = rem < top;
        } else {
            q = DivideWide(w[n], w[n - 1], top, &rem);
        }
        while (!remWide && (DLimb)q * second > ((DLimb)rem << LIMB_BITS | w[n - 2])) {
            --q;
            rem += top;
            remWide = rem < top;
        }
        // w -= q * d.
        Limb carry = 0, borrow = 0;
        for (uint32_t i = 0; i < n; ++i) {
            DLimb p   = (DLimb)q * d[i] + carry;
            carry     = (Limb)(p >> LIMB_BITS);
            Limb pl   = (Limb)p;
            Limb t    = w[i] - pl;
            Limb less = w[i] < pl;
            w[i]      = t - borrow;
            borrow    = less | (t < borrow);
        }
        Limb t    = w[n] - carry;
        Limb less = w[n] < carry;
        w[n]      = t - borrow;
        if (less | (t < borrow)) {
            // One too many: add the divisor back.
            Limb c = 0;
            for (uint32_t i = 0; i < n; ++i) {
                DLimb sum = (DLimb)w[i] + d[i] + c;
                w[i]      = (Limb)sum;
                c         = (Limb)(sum >> LIMB_BITS);
            }
            w[n] += c;
        }
    }
}

// r[0 .. n) = a[0 .. n) >> s, 0 <= s < LIMB_BITS.
void LimbShiftRight(Limb* r, const Limb* a, uint32_t n, uint32_t s) {
    if (!s) {
        memmove(r, a, n * sizeof(Limb));
        return;
    }
    for (uint32_t i = 0; i + 1 < n; ++i)
        r[i] = a[i] >> s | a[i + 1] << (LIMB_BITS - s);
    r[n - 1] = a[n - 1] >> s;
}

// r[0 .. n + 1) = a[0 .. n) << s, 0 <= s < LIMB_BITS.
void LimbShiftLeft(Limb* r, const Limb* a, uint32_t n, uint32_t s) {
    Limb high = 0;
    for (uint32_t i = 0; i < n; ++i) {
        r[i] = a[i] << s | high;
        high = s ? a[i] >> (LIMB_BITS - s) : 0;
    }
    r[n] = high;
}

uint32_t LimbCount(uint32_t words) {
    return (words + WORDS_PER_LIMB - 1) / WORDS_PER_LIMB;
}

// The number's words as limbs, zero-filled to count limbs.
void ToLimbs(Limb* out, uint32_t count, const CBigNum& n) {
    memset(out, 0, count * sizeof(Limb));
    uint32_t bytes;
    const void* words = n.GetData(&bytes);
    if (bytes)
        memcpy(out, words, bytes);  // words and limbs are both least significant first
}

// Limbs for the exponentiation: on the stack up to a 4096-bit modulus.
class CLimbSpace {
public:
    explicit CLimbSpace(uint32_t limbs)
        : m_heap(limbs > STACK_LIMBS ? static_cast<Limb*>(MEMALLOC(limbs * sizeof(Limb), 0)) : nullptr) {}
    ~CLimbSpace() {
        if (m_heap)
            MemFree(m_heap);
    }
    Limb* Get() { return m_heap ? m_heap : m_stack; }

private:
    static constexpr uint32_t STACK_LIMBS = 16 * 4096 / LIMB_BITS;
    Limb* m_heap;
    Limb  m_stack[STACK_LIMBS];
};

}  // namespace

void CBigNum::PowMod(const CBigNum& baseIn, const CBigNum& exponentIn, const CBigNum& modulusIn) {
    AssertDivisor(modulusIn);
    // The modulus m in limbs, shifted by its normalising shift s: the scaled
    // domain holds x as x * 2^s, reduced by m * 2^s.
    const uint32_t words  = modulusIn.Count();
    const uint32_t n      = LimbCount(words);
    const uint32_t nBase  = LimbCount(baseIn.Count());
    const uint32_t widest = nBase > 2 * n ? nBase : 2 * n;
    CLimbSpace     space(5 * n + 1 + 2 * widest + 2);
    Limb* m    = space.Get();  // n + 1: m * 2^s
    Limb* t1   = m + n + 1;    // n: base^2 mod m
    Limb* t2   = t1 + n;       // n: base^3 mod m
    Limb* b    = t2 + n;       // n: base mod m
    Limb* x    = b + n;        // n: the scaled power
    Limb* work = x + n;        // 2 * widest + 2: products and remainders
    ToLimbs(work, n, modulusIn);
    Limb top = work[n - 1];
    uint32_t s = 0;
    while (!(top >> (LIMB_BITS - 1 - s) & 1))
        ++s;
    LimbShiftLeft(m, work, n, s);

    // out = X mod m for X of count limbs in work: through the scaled divisor
    // (in the count + 2 limbs behind X) and back.
    auto reduce = [&](Limb* out, uint32_t count) {
        Limb* scaled = work + count;
        LimbShiftLeft(scaled, work, count, s);
        LimbModulo(scaled, count + 1, m, n);
        LimbShiftRight(out, scaled, n, s);
    };
    ToLimbs(work, nBase, baseIn);
    reduce(b, nBase);
    LimbSquare(work, b, n);
    reduce(t1, 2 * n);
    LimbMultiply(work, b, n, t1, n);
    reduce(t2, 2 * n);
    const Limb* table[4] = {nullptr, b, t1, t2};

    memset(x, 0, n * sizeof(Limb));
    x[0] = (Limb)1 << s;
    bool seen = false;
    for (uint32_t w = exponentIn.Count(); w-- > 0;) {
        Val e = exponentIn[w];
        for (int shift = VAL_BITS - 2; shift >= 0; shift -= 2) {
            if (seen) {
                for (int k = 0; k < 2; ++k) {
                    LimbSquare(work, x, n);
                    LimbShiftRight(work, work, 2 * n, s);
                    LimbModulo(work, 2 * n, m, n);
                    memcpy(x, work, n * sizeof(Limb));
                }
            }
            uint32_t digit = (e >> shift) & 3;
            if (digit) {
                LimbMultiply(work, x, n, table[digit], n);
                LimbModulo(work, 2 * n, m, n);
                memcpy(x, work, n * sizeof(Limb));
                seen = true;
            }
        }
    }
    // The result is below the modulus: its words hold it.
    LimbShiftRight(x, x, n, s);
    SetWordCount(words);
    memcpy(m_data, x, words * sizeof(Val));
    Trim(words);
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
