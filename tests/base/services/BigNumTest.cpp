// Big numbers against the reference library: bytes, shifts, products, division,
// powers and misuse.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "../crypt/CryptRef.h"
#include "base/services/BigNum.h"

#include <algorithm>
#include <string>

// Conversions between CBigNum and libgcrypt's MPI (big-endian byte strings).
static gcry_mpi_t ToMpi(const CBigNum& n) {
    // In each test ToMpi is the first step into libgcrypt, even where gcry_mpi_new stands in the
    // same declaration, because declarators are evaluated from left to right. That is why the
    // library is set up here.
    RefInit();
    uint32_t bytes;
    const uint8_t* p = (const uint8_t*)n.GetData(&bytes);
    std::vector<uint8_t> be(p, p + bytes);
    // GetData gives the low byte first and the scan wants the high byte first. The bytes 01 02 03
    // 04 05 00 00 00 become 00 00 00 05 04 03 02 01; leading zeros do not change the value.
    std::reverse(be.begin(), be.end());
    gcry_mpi_t m = nullptr;
    gcry_mpi_scan(&m, GCRYMPI_FMT_USG, be.data(), be.size(), nullptr);
    // The caller owns the result and must free it with gcry_mpi_release.
    return m;
}

// Undoes ToMpi and brings the value to the form Bytes gives: low byte first, no zero words on top,
// length a multiple of four. 2^32 prints as 01 00 00 00 00 and ends as eight bytes, 0 0 0 0 1 0 0
// 0. Zero becomes an empty vector.
static std::vector<uint8_t> FromMpi(gcry_mpi_t m) {
    // The largest values here stay within 4200 bits, or 525 bytes. Tests with larger numbers need
    // a larger buffer.
    uint8_t buf[1024];
    size_t  len = 0;
    gcry_mpi_print(GCRYMPI_FMT_USG, buf, sizeof(buf), &len, m);
    std::vector<uint8_t> le(buf, buf + len);
    std::reverse(le.begin(), le.end());
    while (!le.empty() && !le.back())
        le.pop_back();
    while (le.size() % 4)
        le.push_back(0);
    return le;
}

// Copies the stored words without trimming, so a comparison with FromMpi also fails when a result
// carries a zero word on top.
static std::vector<uint8_t> Bytes(const CBigNum& n) {
    uint32_t bytes;
    const uint8_t* p = (const uint8_t*)n.GetData(&bytes);
    return std::vector<uint8_t>(p, p + bytes);
}

// A random number of exactly the given bits (top bit set) or fewer.
static CBigNum RandomNum(uint32_t bits, uint32_t seed, bool topBit = true) {
    std::vector<uint8_t> b = TestBytes((bits + 7) / 8, seed);
    // Clears the bits above the wanted size in the last, highest byte. For 13 bits there are two
    // bytes, the mask is 0x1F and the top bit set below is 0x10. A multiple of 8 needs no mask.
    if (bits % 8)
        b.back() &= (uint8_t)((1u << (bits % 8)) - 1);
    // Zero bits give no bytes, and then there is no last byte to change.
    if (topBit && !b.empty())
        b.back() |= (uint8_t)(1u << ((bits - 1) % 8));
    return CBigNum((uint32_t)b.size(), b.data());
}

// Builds a number from words, lowest first, so Words({0, 1}) is 2^32.
static CBigNum Words(std::initializer_list<Val> words) {
    CBigNum n;
    n.SetWordCount((uint32_t)words.size());
    uint32_t k = 0;
    for (Val w : words)
        n[k++] = w;
    // Trimming has to wait until the words are filled in. Compare asserts that the top word is not
    // zero.
    n.Trim(n.Count());
    return n;
}

TEST(BigNum, BytesAndCompare) {
    const uint8_t five[] = {1, 2, 3, 4, 5};
    CBigNum a(5, five);
    // Five bytes need two words; the bytes missing from the second count as zero.
    ASSERT_EQ(2u, a.Count());
    EXPECT_EQ(0x04030201u, a[0]);
    EXPECT_EQ(5u, a[1]);
    const uint8_t zeros[4] = {};
    // Zero has one form, no words at all, whether it comes from zero bytes, from no bytes or from
    // the value 0.
    EXPECT_EQ(0u, CBigNum(4, zeros).Count());
    EXPECT_EQ(0u, CBigNum(0, nullptr).Count());
    EXPECT_EQ((std::vector<uint8_t>{5, 0, 0, 0}), Bytes(CBigNum(5)));
    EXPECT_EQ(0u, CBigNum(0u).Count());

    EXPECT_EQ(0, CBigNum().Compare(CBigNum()));
    // 2^32 against 2^32 - 1: the longer number is greater although its low word is smaller. With
    // equal lengths the highest differing word decides.
    EXPECT_EQ(1, Words({0, 1}).Compare(Words({0xFFFFFFFF})));
    EXPECT_EQ(-1, Words({0xFFFFFFFF}).Compare(Words({1, 1})));
    EXPECT_EQ(-1, Words({1, 1}).Compare(Words({2, 1})));
    EXPECT_EQ(0, Words({2, 1}).Compare(Words({2, 1})));

    CBigNum bits;
    // The arguments are the first bit and the count. Bits 4 to 43 fill the low word from bit 4 up
    // and the lowest 12 bits of the next word. Each call replaces the old value, so the next one
    // leaves bit 64 alone.
    bits.SetBits(4, 40);
    EXPECT_EQ(Words({0xFFFFFFF0, 0xFFF}).Compare(bits), 0);
    bits.SetBits(64, 1);
    EXPECT_EQ(Words({0, 0, 1}).Compare(bits), 0);
    bits.SetBits(3, 0);
    EXPECT_EQ(0u, bits.Count());
}

TEST(BigNum, ShiftsIntoOtherAndSelf) {
    CBigNum top(0x80000000u), r;
    // The top bit moves into a new word. The shift back, done in place, must drop that word again.
    r.ShiftLeft(top, 1);
    EXPECT_EQ(0, r.Compare(Words({0, 1})));
    r.ShiftRight(r, 1);
    EXPECT_EQ(0, r.Compare(top));
    CBigNum self(0x80000000u);
    self.ShiftLeft(self, 1);
    EXPECT_EQ(0, self.Compare(Words({0, 1})));
    // 300 bits are nine words and 12 bits. Right shifts by 13 and 31 therefore empty the top word,
    // and a left shift by 31 needs one more.
    CBigNum x = RandomNum(300, 1);
    // The full range allowed is 0 to 31. Zero is a case of its own, since a carry computed with a
    // shift by 32 - 0 would be undefined for a 32-bit word.
    for (uint32_t bits : {0u, 1u, 13u, 31u}) {
        CBigNum l, back;
        l.ShiftLeft(x, bits);
        // A left shift loses nothing, so shifting back must restore x. A right shift drops low
        // bits, so it is compared with the reference instead.
        back.ShiftRight(l, bits);
        EXPECT_EQ(0, back.Compare(x)) << bits;
        gcry_mpi_t m = ToMpi(x);
        gcry_mpi_rshift(m, m, bits);
        CBigNum rr;
        rr.ShiftRight(x, bits);
        EXPECT_EQ(FromMpi(m), Bytes(rr)) << bits;
        gcry_mpi_release(m);
    }
}

TEST(BigNum, MultiplyAndSquareMatchReference) {
    for (uint32_t k = 0; k < 30; ++k) {
        // The steps of 97 and 61 bits give operands of unequal length that mostly end inside a
        // word. At k = 0 both have one bit and are therefore 1.
        uint32_t bitsA = 1 + (k * 97) % 2100, bitsB = 1 + (k * 61) % 1300;
        CBigNum  a = RandomNum(bitsA, k), b = RandomNum(bitsB, k + 100);
        gcry_mpi_t ma = ToMpi(a), mb = ToMpi(b), mr = gcry_mpi_new(0);
        gcry_mpi_mul(mr, ma, mb);
        CBigNum r;
        r.Multiply(a, b);
        EXPECT_EQ(FromMpi(mr), Bytes(r)) << k;
        // The result may be either operand.
        CBigNum a2 = a, b2 = b;
        a2.Multiply(a2, b);
        b2.Multiply(a, b2);
        EXPECT_EQ(0, a2.Compare(r));
        EXPECT_EQ(0, b2.Compare(r));
        // Reuses mr for the square, which is possible only after the product above has been
        // compared.
        gcry_mpi_mul(mr, ma, ma);
        CBigNum sq, sqSelf = a;
        sq.Square(a);
        sqSelf.Square(sqSelf);
        EXPECT_EQ(FromMpi(mr), Bytes(sq)) << k;
        EXPECT_EQ(0, sqSelf.Compare(sq));
        gcry_mpi_release(ma);
        gcry_mpi_release(mb);
        gcry_mpi_release(mr);
    }
    CBigNum z, x = RandomNum(100, 5);
    z.Multiply(x, CBigNum());
    EXPECT_EQ(0u, z.Count());
    CBigNum allOnes;
    // All-ones words give the largest partial products and long carries: (2^256 - 1)^2 is 2^512 -
    // 2^257 + 1. Square and Multiply must agree on it.
    allOnes.SetBits(0, 256);
    CBigNum sq;
    sq.Square(allOnes);
    CBigNum prod;
    prod.Multiply(allOnes, allOnes);
    EXPECT_EQ(0, sq.Compare(prod));
}

// Checks one division in full and then with either output left out. The divisor must not be zero;
// the text names the case in a failure message.
static void CheckDivide(const CBigNum& n, const CBigNum& d, const char* what) {
    gcry_mpi_t mn = ToMpi(n), md = ToMpi(d), mq = gcry_mpi_new(0), mr = gcry_mpi_new(0);
    gcry_mpi_div(mq, mr, mn, md, 0);
    CBigNum q, r;
    // Divide takes the remainder before the quotient, the reverse of gcry_mpi_div. The 0 passed to
    // the reference asks for truncation.
    CBigNum::Divide(n, d, &r, &q);
    EXPECT_EQ(FromMpi(mq), Bytes(q)) << what;
    EXPECT_EQ(FromMpi(mr), Bytes(r)) << what;
    // Remainder only, into the numerator itself.
    CBigNum self = n;
    CBigNum::Divide(self, d, &self, nullptr);
    EXPECT_EQ(0, self.Compare(r)) << what;
    // Quotient only.
    CBigNum qOnly;
    CBigNum::Divide(n, d, nullptr, &qOnly);
    EXPECT_EQ(0, qOnly.Compare(q)) << what;
    gcry_mpi_release(mn);
    gcry_mpi_release(md);
    gcry_mpi_release(mq);
    gcry_mpi_release(mr);
}

TEST(BigNum, DivideMatchesReference) {
    CBigNum q, r;
    // An equal numerator gives 1 remainder 0, and a smaller one is itself the remainder. Both
    // calls use the same outputs, so old contents must be replaced.
    CBigNum::Divide(CBigNum(7), CBigNum(7), &r, &q);
    EXPECT_EQ(0u, r.Count());
    EXPECT_EQ(0, q.Compare(CBigNum(1)));
    CBigNum::Divide(CBigNum(6), CBigNum(7), &r, &q);
    EXPECT_EQ(0, r.Compare(CBigNum(6)));
    EXPECT_EQ(0u, q.Count());

    for (uint32_t k = 0; k < 30; ++k) {
        CBigNum n = RandomNum(64 + (k * 131) % 4100, k), d = RandomNum(1 + (k * 37) % 2100, k + 50);
        CheckDivide(n, d, "random");
    }
    // Divisors whose top word is 0xFFFFFFFF estimate with t = 2^32; numerators
    // of all-ones words make the largest quotient digits.
    for (uint32_t words : {1u, 2u, 5u, 16u}) {
        CBigNum d = RandomNum(32 * words, words + 7);
        // Only the top word changes and its top bit stays set, so the divisor keeps its length of
        // exactly 32 * words bits.
        d[words - 1] = 0xFFFFFFFF;
        CBigNum n;
        n.SetBits(0, 32 * (words + 6));
        CheckDivide(n, d, "t = 2^32, all ones");
        CheckDivide(RandomNum(32 * (words + 9), words), d, "t = 2^32");
        CBigNum almost;
        // The quotient must be d itself and the remainder zero, so an estimate that is off by one
        // shows at once.
        almost.Multiply(d, d);
        CheckDivide(almost, d, "square of divisor");
    }
    // Exact top bit: no normalising shift.
    CBigNum d = RandomNum(512, 3), n = RandomNum(1024, 4);
    CheckDivide(n, d, "normalised");
    CBigNum rem;
    // ModNormalized needs a divisor with the top bit of its top word set. 512 bits fill 16 words
    // exactly, so d can be passed without a shift.
    rem.ModNormalized(n, d);
    CBigNum::Divide(n, d, &r, nullptr);
    EXPECT_EQ(0, rem.Compare(r));
}

// Compares one power with the reference. The modulus must not be zero.
static void CheckPowMod(const CBigNum& b, const CBigNum& e, const CBigNum& m, const char* what) {
    gcry_mpi_t mb = ToMpi(b), me = ToMpi(e), mm = ToMpi(m), mr = gcry_mpi_new(0);
    gcry_mpi_powm(mr, mb, me, mm);
    CBigNum r;
    r.PowMod(b, e, m);
    EXPECT_EQ(FromMpi(mr), Bytes(r)) << what;
    gcry_mpi_release(mb);
    gcry_mpi_release(me);
    gcry_mpi_release(mm);
    gcry_mpi_release(mr);
}

TEST(BigNum, PowModMatchesReference) {
    for (uint32_t k = 0; k < 4; ++k) {
        // Key exchange sizes: 512-bit prime-sized modulus, generator 2 and a random base.
        CBigNum m = RandomNum(512, k), x = RandomNum(512, k + 10, false);
        // An odd modulus, as a prime or an RSA modulus is. The top bit is untouched, so the size
        // stays 512 bits.
        m[0] |= 1;
        CheckPowMod(CBigNum(2), x, m, "512, generator");
        CheckPowMod(RandomNum(500, k + 20), x, m, "512");
    }
    // RSA sizes: 2048-bit modulus, exponent 65537 and a full-size exponent.
    CBigNum m = RandomNum(2048, 77);
    m[0] |= 1;
    CheckPowMod(RandomNum(2040, 78), CBigNum(65537), m, "2048, e = 65537");
    // The base has one bit less than the modulus and is therefore already below it.
    CheckPowMod(RandomNum(2047, 79), RandomNum(2048, 80), m, "2048");
    // Leading zero digits, a base above the modulus, even and one-word moduli.
    CheckPowMod(RandomNum(700, 81), CBigNum(0x00000013u), RandomNum(300, 82), "base above modulus");
    // The exponent is 2^30, a single set bit: 30 squarings of 3 with no other factor.
    CheckPowMod(CBigNum(3), CBigNum(0x40000000u), CBigNum(1000003), "one word");
    CheckPowMod(RandomNum(90, 83), RandomNum(70, 84), CBigNum(0xFFFFFFFFu), "t = 2^32 modulus");
}

TEST(BigNum, PowModEdgeCasesAndAliasing) {
    CBigNum r;
    r.PowMod(CBigNum(4), CBigNum(), CBigNum(97));
    EXPECT_EQ(0, r.Compare(CBigNum(1)));
    // An empty exponent gives 1 without a reduction, so the result is 1 even for the modulus 1.
    r.PowMod(CBigNum(4), CBigNum(), CBigNum(1));
    EXPECT_EQ(0, r.Compare(CBigNum(1)));
    r.PowMod(CBigNum(), CBigNum(5), CBigNum(97));
    EXPECT_EQ(0u, r.Count());

    CBigNum b = RandomNum(200, 1), e = RandomNum(64, 2), m = RandomNum(256, 3), expect;
    // Computed with four separate objects, as the measure for the runs where the result is also
    // the base or the exponent.
    expect.PowMod(b, e, m);
    CBigNum asBase = b;
    asBase.PowMod(asBase, e, m);
    EXPECT_EQ(0, asBase.Compare(expect));
    CBigNum asExp = e;
    asExp.PowMod(b, asExp, m);
    EXPECT_EQ(0, asExp.Compare(expect));
    // Repeated multiplication for a small exponent with leading zero digits.
    CBigNum slow(1);
    // Reducing after each product keeps the number within the size of m. Five rounds from 1 give
    // b^5 mod m.
    for (int k = 0; k < 5; ++k) {
        slow.Multiply(slow, b);
        CBigNum::Divide(slow, m, &slow, nullptr);
    }
    r.PowMod(b, CBigNum(5), m);
    EXPECT_EQ(0, r.Compare(slow));
}

TEST(BigNum, RandomizeFromSeed) {
    // Expected words from an independent model of the generator.
    CBigNum seed(1), r;
    r.Randomize(64, &seed);
    // Must stop the test on failure, because the next lines index both words.
    ASSERT_EQ(2u, r.Count());
    EXPECT_EQ(0x75D98282u, r[0]);
    EXPECT_EQ(0x651BB684u, r[1]);
    EXPECT_EQ(1u, seed.Count());
    // The call also writes the advanced state back into the seed.
    EXPECT_EQ(0x4CBD651Bu, seed[0]);

    // 512 bits from a 4-word seed: 16 words at most, seed rotated back to word 0.
    const uint8_t seedBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    CBigNum s4(16, seedBytes), big;
    big.Randomize(512, &s4);
    EXPECT_LE(big.Count(), 16u);
    // The top word may come out as zero and be trimmed, so 15 words are accepted as well.
    EXPECT_GE(big.Count(), 15u);
    // 33 bits: the top word is at most 1. A 3-word seed left at index 2 is
    // rotated so that its word 2 comes first.
    CBigNum s3(12, seedBytes), small, s3copy(12, seedBytes);
    small.Randomize(33, &s3);
    EXPECT_LE(small.Count(), 2u);
    EXPECT_LE(small.Count() == 2 ? small[1] : 0u, 1u);
    // 33 bits use two words and so advance states 0 and 1. State 2 is untouched and moves to the
    // front, followed by the changed state 0.
    EXPECT_EQ(s3copy[2], s3[0]);
    EXPECT_NE(s3copy[0], s3[1]);
    // A second call continues from the updated states.
    CBigNum again;
    again.Randomize(33, &s3);
    EXPECT_NE(0, again.Compare(small));

    CBigNum secure, secure2;
    secure.RandomizeSecure(512);
    secure2.RandomizeSecure(512);
    EXPECT_LE(secure.Count(), 16u);
    // Two equal draws of 512 random bits are practically impossible.
    EXPECT_NE(0, secure.Compare(secure2));
    secure.RandomizeSecure(33);
    EXPECT_LE(secure.Count(), 2u);
    EXPECT_LE(secure.Count() == 2 ? secure[1] : 0u, 1u);
}

// GoogleTest skips names that begin with DISABLED_ in a normal run. MisuseFailsItsAssertion names
// each of these tests together with the assertion it must fail.
TEST(BigNumChild, DISABLED_ZeroDivisor) {
    CBigNum r;
    CBigNum::Divide(CBigNum(5), CBigNum(), &r, nullptr);
}
TEST(BigNumChild, DISABLED_SameOutputs) {
    CBigNum r;
    CBigNum::Divide(CBigNum(5), CBigNum(3), &r, &r);
}
TEST(BigNumChild, DISABLED_ShiftOf32) {
    CBigNum r;
    r.ShiftLeft(CBigNum(5), 32);
}
TEST(BigNumChild, DISABLED_NotNormalised) {
    CBigNum r;
    // The top bit of 3 is bit 1, not bit 31, so the divisor is not normalised.
    r.ModNormalized(CBigNum(5), CBigNum(3));
}
TEST(BigNumChild, DISABLED_NonCanonical) {
    CBigNum a;
    // Makes a single zero word by hand and leaves out Trim. Zero must have no words, so Compare
    // refuses the number.
    a.SetWordCount(1);
    a[0] = 0;
    a.Compare(CBigNum(1));
}
TEST(BigNumChild, DISABLED_SeedIsResult) {
    CBigNum r(5);
    // Randomize writes both its result and the new seed state, so they must be two objects.
    r.Randomize(32, &r);
}

TEST(BigNum, MisuseFailsItsAssertion) {
    // The second text is the source of the asserted expression. Rewording an assertion in CBigNum
    // means changing it here too.
    const TestAssertCase cases[] = {
        {"BigNumChild.DISABLED_ZeroDivisor", "b.Count() && b[b.Count() - 1]"},
        {"BigNumChild.DISABLED_SameOutputs", "instance != remainder"},
        {"BigNumChild.DISABLED_ShiftOf32", "b < 8 * sizeof(Val)"},
        {"BigNumChild.DISABLED_NotNormalised", "MathHighBitPos(b[b.Count() - 1]) == 8 * sizeof(Val) - 1"},
        {"BigNumChild.DISABLED_NonCanonical", "!thisCount || (*this)[thisCount - 1]"},
        {"BigNumChild.DISABLED_SeedIsResult", "seed != this"},
    };
    TestExpectAssertions(cases);
}
