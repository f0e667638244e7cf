// The arrays, bit arrays and block pool against the standard containers, and
// their misuse.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/Array.h"
#include "base/rtl/ArrayBits.h"

#include <random>
#include <string>
#include <vector>

// Checks the growable arrays, the bit set and the block pool against hand-worked tables or a
// std::vector driven through the same operations. Sizes are compared along with contents, because
// allocation counts, growth chunks and word counts are part of the expected behaviour. The growth
// policy is tested on its own first, and the array tests then meet the same numbers through Add.
// Tests named DISABLED_ break a precondition on purpose: gtest skips them in a normal run, and
// MisuseFailsItsAssertion lists them with the assertion text each must fail with.
TEST(ArrayCalcAlloc, GrowthPolicyTable) {
    const struct { uint32_t n, a, chunk, expect, chunkAfter; } cases[] = {
        {5, 0, 64, 5, 64},          // first allocation is exact
        {11, 10, 64, 20, 64},       // doubles below the chunk
        {81, 80, 64, 144, 64},      // one chunk more
        {170, 100, 64, 192, 64},    // a chunk beyond: rounded to the chunk
        {300, 100, 64, 300, 64},    // twice the allocation or more: exact
        {1001, 1000, 64, 1064, 64}, // just below 16 chunks
        {1101, 1100, 64, 1228, 128},// 16 chunks or more: the chunk doubles
        {192, 100, 64, 192, 64},    // a chunk beyond, already a multiple
        {128, 100, 64, 164, 64},    // less than a chunk beyond: one chunk more
    };
    for (auto& c : cases) {
        // A writable copy, since the function may raise the chunk through the pointer: 1100 is at
        // least 16 * 64 = 1024, so the chunk becomes 128 and the result 1100 + 128 = 1228.
        uint32_t chunk = c.chunk;
        EXPECT_EQ(c.expect, ArrayCalcAlloc(c.n, c.a, &chunk)) << "n=" << c.n << " a=" << c.a;
        EXPECT_EQ(c.chunkAfter, chunk) << "n=" << c.n << " a=" << c.a;
    }
}

TEST(Array, AddGrowsByThePolicy) {
    TArray<uint32_t> a;
    std::vector<uint32_t> allocs;
    for (uint32_t i = 0; i < 2400; ++i) {
        uint32_t before = a.AllocCount();
        EXPECT_EQ(i, a.Add(i));
        if (a.AllocCount() != before)
            allocs.push_back(a.AllocCount());
    }
    std::vector<uint32_t> expect = {1, 2, 4, 8, 16, 32, 64, 128};
    // At 1024 the allocation reaches 16 chunks of 64, so the step becomes 128; at 2048 it reaches
    // 16 chunks of 128 and the step becomes 256. 2304 is still too small for 2400 items, so a last
    // step ends at 2560.
    for (uint32_t n = 192; n <= 1024; n += 64)
        expect.push_back(n);
    for (uint32_t n = 1152; n <= 2048; n += 128)
        expect.push_back(n);
    expect.push_back(2304);
    expect.push_back(2560);
    EXPECT_EQ(expect, allocs);
    EXPECT_EQ(256u, a.Chunk());
    for (uint32_t i = 0; i < a.Count(); ++i)
        ASSERT_EQ(i, a[i]);
}

TEST(Array, ExactSizesAndShrinking) {
    TArray<int> a;
    a.SetCount(10);
    EXPECT_EQ(10u, a.AllocCount());
    a.Resize(4, 3);  // never shrinks the block, but sets the count
    EXPECT_EQ(10u, a.AllocCount());
    EXPECT_EQ(3u, a.Count());
    // Unlike Resize, SetAlloc does shrink the block, here from 10 to 5.
    a.SetAlloc(5, 2);
    EXPECT_EQ(5u, a.AllocCount());
    EXPECT_EQ(2u, a.Count());
    // Reserve counts from the items in use: 2 present plus 100 more need room for at least 102.
    a.Reserve(100);
    EXPECT_GE(a.AllocCount(), 102u);
    EXPECT_EQ(2u, a.Count());
    a.SetCount(0);  // frees the block
    EXPECT_EQ(nullptr, a.Ptr());
    EXPECT_EQ(0u, a.AllocCount());
    EXPECT_EQ(0u, a.Count());

    TBaseArray<int> b;  // always exact
    for (int i = 0; i < 5; ++i)
        b.Add(i);
    EXPECT_EQ(5u, b.AllocCount());
    b.RemoveAt(4);  // the last index only lowers the count
    EXPECT_EQ(4u, b.Count());
    EXPECT_EQ(5u, b.AllocCount());
}

TEST(Array, AttachDetachAndAppendFromItself) {
    TArray<int> a;
    for (int i = 0; i < 5; ++i)
        a.Add(i);
    a.Append(a.Ptr() + 1, 3);  // source inside the array that may move
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 1, 2, 3}), std::vector<int>(a.begin(), a.end()));
    // The source is the 1 and 2 at indexes 5 and 6 of the same block that Assign writes to, so the
    // block must not be freed before they are copied.
    a.Assign(a.Ptr() + 5, 2);
    EXPECT_EQ((std::vector<int>{1, 2}), std::vector<int>(a.begin(), a.end()));
    // The argument refers into the array's own block, so its value has to outlive a reallocation
    // inside Add.
    a.Add(a[0]);
    EXPECT_EQ(1, *a.Top());

    TArray<int> b;
    // Read before the call below: Detach empties the array, and C++ does not fix the order in
    // which the two arguments of Attach are evaluated.
    uint32_t count = a.Count();
    b.Attach(a.Detach(), count);
    EXPECT_EQ(nullptr, a.Ptr());
    EXPECT_EQ(0u, a.AllocCount());
    EXPECT_EQ(3u, b.Count());
    EXPECT_GE(b.AllocCount(), 3u);
    EXPECT_EQ(2, b[1]);
}

TEST(Array, RandomOperationsMatchStdVector) {
    // The fixed seed repeats the same sequence in each run, so a failing step can be reproduced.
    std::mt19937 rng(99);
    TArray<uint16_t> a;
    std::vector<uint16_t> ref;
    for (int step = 0; step < 20000; ++step) {
        uint32_t n = (uint32_t)ref.size();
        switch (rng() % 9) {
            case 0: case 1: {
                uint16_t v = (uint16_t)rng();
                EXPECT_EQ(n, a.Add(v));
                ref.push_back(v);
                break;
            }
            case 2:
                if (n) {
                    uint32_t i = rng() % n;
                    a.RemoveAt(i);
                    ref.erase(ref.begin() + i);
                }
                break;
            case 3:
                if (n) {
                    a.Pop();
                    ref.pop_back();
                }
                break;
            case 4: {
                uint16_t buf[7];
                uint32_t k = rng() % 7;
                for (uint32_t i = 0; i < k; ++i)
                    buf[i] = (uint16_t)rng();
                EXPECT_EQ(n, a.Append(buf, k));
                ref.insert(ref.end(), buf, buf + k);
                break;
            }
            case 5:
                if (n) {
                    uint32_t count = rng() % (n + 1);
                    // Both starts are at most n - count, so neither range passes the end: with n =
                    // 10 and count = 4 they lie in 0 to 6. A count of 0 is possible and must
                    // change nothing.
                    uint32_t src = rng() % (n - count + 1), dst = rng() % (n - count + 1);
                    a.Move(dst, src, count);
                    // The two ranges may overlap, so the reference goes through a temporary copy.
                    // Move must give the same result, as memmove would, with the source read as it
                    // was before the call.
                    std::vector<uint16_t> run(ref.begin() + src, ref.begin() + src + count);
                    std::copy(run.begin(), run.end(), ref.begin() + dst);
                }
                break;
            case 6:
                if (n) {
                    uint32_t i = rng() % n, count = rng() % (n - i + 1);
                    a.Zero(i, count);
                    std::fill(ref.begin() + i, ref.begin() + i + count, 0);
                }
                break;
            case 7: {
                uint32_t k = rng() % 5;
                // New appends k elements and returns the first of them. The pointer is used before
                // the next call on the array, which could move the block; with k = 0 it is never
                // read.
                uint16_t* p = a.New(k);
                for (uint32_t i = 0; i < k; ++i)
                    p[i] = (uint16_t)(step + i);
                for (uint32_t i = 0; i < k; ++i)
                    ref.push_back((uint16_t)(step + i));
                break;
            }
            case 8:
                // Trimming happens in about one step of 72. Done more often, it would keep the
                // array too short for the larger allocations to be reached.
                if (n && rng() % 8 == 0) {
                    uint32_t k = rng() % (n + 1);
                    a.Trim(k);
                    ref.resize(k);
                }
                break;
        }
        // ASSERT ends the test at the first difference, because later steps take their indexes
        // from ref and would be out of range for a shorter array.
        ASSERT_EQ(ref.size(), a.Count());
        ASSERT_LE(a.Count(), a.AllocCount());
    }
    EXPECT_EQ(ref, std::vector<uint16_t>(a.begin(), a.end()));
}

namespace {
// Counts its living objects: each constructor adds one, the destructor takes one away and
// assignment leaves the count alone. A moved-from object is still destroyed, so the move
// constructor has to count too. The string makes a missing construction or a plain byte copy do
// real damage.
struct Counted {
    static int s_live;
    std::string text;
    Counted() { ++s_live; }
    Counted(const Counted& o) : text(o.text) { ++s_live; }
    Counted(Counted&& o) noexcept : text(std::move(o.text)) { ++s_live; }
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) = default;
    ~Counted() { --s_live; }
};
int Counted::s_live = 0;
}  // namespace

TEST(Array, ElementsWithConstructorsAreBuiltAndDestroyed) {
    Counted::s_live = 0;
    {
        TArray<Counted> a;
        Counted c;
        for (int i = 0; i < 100; ++i) {
            c.text = "item " + std::to_string(i);
            a.Add(c);
        }
        // 100 elements and the local c; temporaries made while the block grew must be gone by now.
        EXPECT_EQ(101, Counted::s_live);
        a.RemoveAt(0);
        a.Pop();
        EXPECT_EQ(99, Counted::s_live);
        EXPECT_EQ("item 1", a[0].text);
        EXPECT_EQ("item 98", a.Top()->text);
        a.New(3);  // default-constructed
        EXPECT_EQ("", a.Top()->text);
        a.Trim(10);
        // New brought the array to 101 elements; Trim must destroy 91 of them, which leaves 10 and
        // c.
        EXPECT_EQ(11, Counted::s_live);
        TArray<Counted> copy(a);
        EXPECT_EQ(10u, copy.AllocCount());
        EXPECT_EQ("item 10", copy[9].text);
        a.SetCount(0);
        // The 10 elements of the copy and c remain, so emptying a did not touch the copy.
        EXPECT_EQ(11, Counted::s_live);
    }
    EXPECT_EQ(0, Counted::s_live);

    TArray<TArray<int>> nested;
    nested.SetCount(3);
    EXPECT_EQ(0u, nested[2].Count());
    EXPECT_EQ(64u, nested[2].Chunk());
    for (int i = 0; i < 300; ++i)
        nested[i % 3].Add(i);
    // SetCount(3) allocated exactly 3, so this Add has to grow while its argument still refers
    // into the old block. nested[1] holds 1, 4, 7 and so on up to 298, 100 values in all.
    nested.Add(nested[1]);
    EXPECT_EQ(100u, nested[3].Count());
    EXPECT_EQ(298, *nested[3].Top());
}

TEST(BitArray, SetTestAndTrim) {
    CBitArray bits;
    EXPECT_FALSE(bits.BitTest(0));
    EXPECT_FALSE(bits.BitTest(100000));
    bits.SetBit(200, true);  // far beyond the end: zero words below
    // Bit 200 lies in word 200 / 32 = 6, so seven words are needed.
    EXPECT_EQ(7u, bits.Words());
    EXPECT_TRUE(bits.BitTest(200));
    EXPECT_FALSE(bits.BitTest(199));
    // Bits 30 and 31 are the top two of word 0, and bits 32 and 33 the lowest two of word 1.
    bits.SetBits(30, 4, 0xF);  // straddles words 0 and 1
    EXPECT_EQ(0xC0000000u, bits[0]);
    EXPECT_EQ(0x3u, bits[1]);
    bits.SetBits(0, 32, 0xFFFFFFFFu);
    EXPECT_EQ(0xFFFFFFFFu, bits[0]);
    bits.SetBit(200, false);  // clearing the highest bit trims trailing zero words
    EXPECT_EQ(2u, bits.Words());

    CBitArray other;
    other.SetBit(0, true);
    other.SetBit(33, true);
    other.SetBit(32, true);
    other.SetBit(34, true);
    other.SetBits(32, 3, 0);
    other.SetBits(0, 1, 0);
    EXPECT_EQ(0u, other.Words());  // same bits as a fresh set: same word count

    uint8_t bytes[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0x80};
    // Byte 8 holds 0x80, which is bit 8 * 8 + 7 = 71. Nine bytes fill two words and a quarter of a
    // third, whose other bytes must read as zero.
    other.SetBytes(bytes, sizeof(bytes));
    EXPECT_EQ(3u, other.Words());
    EXPECT_TRUE(other.BitTest(0));
    EXPECT_TRUE(other.BitTest(71));
    // The argument is longer than the set, so Or has to grow it from 2 words to 3 and keep its own
    // bit 33.
    bits.Or(other);
    EXPECT_EQ(3u, bits.Words());
    EXPECT_TRUE(bits.BitTest(71));
    EXPECT_TRUE(bits.BitTest(33));
}

// A bit number from outside may be anything: clearing it past the end, or
// writing zeros there, leaves the set's words as they are; a set bit still
// grows the set to hold it.
TEST(BitArray, ClearingPastTheEndNeverGrows) {
    const struct { uint32_t pos, count, value, words, highest; } cases[] = {
        {0xFFFFFFFFu, 1, 0, 1, 3},      // the highest bit number
        {4096, 32, 0, 1, 3},            // a whole word of zeros far out
        {20, 32, 0x3u, 1, 21},          // the zeros above bit 21 are not stored
        {40, 8, 0x80u, 2, 47},          // bit 47 set: one word more
    };
    for (const auto& c : cases) {
        CBitArray bits;
        // Gives each case a set of one word whose highest bit is 3, the state that the zero writes
        // must leave as it is.
        bits.SetBit(3, true);
        bits.SetBits(c.pos, c.count, c.value);
        EXPECT_EQ(c.words, bits.Words()) << c.pos;
        EXPECT_TRUE(bits.BitTest(3)) << c.pos;
        EXPECT_TRUE(bits.BitTest(c.highest)) << c.pos;
    }
    CBitArray empty;
    empty.SetBit(0xFFFFFFFFu, false);
    // The end of this range, 0xFFFFFFE0 + 32, is 2^32 and wraps to 0 in 32 bits, so an end
    // computed that way cannot be compared with the size.
    empty.SetBits(0xFFFFFFE0u, 32, 0);
    EXPECT_EQ(0u, empty.Words());
}

TEST(BitArray, FindNext) {
    CBitArray bits;
    EXPECT_EQ(-1, bits.FindNextSet(0, 0xFFFFFFFFu));
    EXPECT_EQ(-1, bits.FindNextClear(0, 0xFFFFFFFFu));
    bits.SetBit(3, true);
    bits.SetBit(40, true);
    bits.SetBits(64, 32, 0xFFFFFFFFu);
    // The mask applies to the starting word alone, and the result is a bit number counted from the
    // start of the set. Mask 0xFFFFFE00 on word 1 skips bits 32 to 40, so the next set bit is 64
    // and the next clear one 41. Word 2 is full and last, so no clear bit is found: bits past the
    // end do not count as clear.
    const struct { uint32_t word, mask; int32_t set, clear; } cases[] = {
        {0, 0xFFFFFFFFu, 3, 0},
        {0, 0xFFFFFFF0u, 40, 4},
        {1, 0xFFFFFFFFu, 40, 32},
        {1, 0xFFFFFE00u, 64, 41},
        {2, 0xFFFFFFFFu, 64, -1},
        {3, 0xFFFFFFFFu, -1, -1},  // at or past the end
        {9, 0xFFFFFFFFu, -1, -1},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.set, bits.FindNextSet(c.word, c.mask)) << c.word << " " << c.mask;
        EXPECT_EQ(c.clear, bits.FindNextClear(c.word, c.mask)) << c.word << " " << c.mask;
    }
}

TEST(BlockPool, ChunksGrowGeometricallyAndBlocksAreReused) {
    // Each list ends with its largest value twice, which shows that the doubling stops there: at
    // 2048 blocks of 16 bytes and at 512 blocks of 300.
    const struct { uint32_t size; std::vector<uint32_t> chunks; } cases[] = {
        {16, {16, 32, 64, 128, 256, 512, 1024, 2048, 2048}},
        {300, {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 512}},
    };
    for (auto& c : cases) {
        CBlockPool pool;
        std::vector<uint32_t> seen;
        std::vector<uint8_t*> blocks;
        uint32_t total = 0;
        for (uint32_t chunk : c.chunks) {
            total += chunk;
            // Allocates exactly until the current chunk is used up, so the first Alloc of the next
            // round has to open a new chunk.
            while (blocks.size() < total) {
                uint8_t* b = (uint8_t*)pool.Alloc(c.size, __FILE__);
                // Writes the whole block, so blocks that overlapped, or ran into the pool's own
                // data, could disturb the later allocations.
                memset(b, 0xAB, c.size);
                blocks.push_back(b);
            }
            seen.push_back(pool.BlocksPerChunk());
        }
        EXPECT_EQ(c.chunks, seen) << c.size;
        pool.Free(blocks[5]);
        EXPECT_EQ(blocks[5], pool.Alloc(c.size, __FILE__));
        pool.FreeAll();
        // FreeAll also resets the growth, so the next chunk is again of the first size. The
        // pointers in blocks are dead from here on.
        EXPECT_EQ(0u, pool.BlocksPerChunk());
        pool.Alloc(c.size, __FILE__);
        EXPECT_EQ(c.chunks[0], pool.BlocksPerChunk());
    }
}

TEST(ArrayChild, DISABLED_IndexPastCount) {
    TArray<int> a;
    a.Add(1);
    // Index 1 equals the count, the first index that is out of range.
    a[1] = 0;
}
TEST(ArrayChild, DISABLED_TopOfEmpty) {
    TArray<int> a;
    a.Top();
}
TEST(ArrayChild, DISABLED_MovePastCount) {
    TArray<int> a;
    a.SetCount(4);
    // The source 0 to 2 fits in 4 elements, but the destination would end at 2 + 3 = 5.
    a.Move(2, 0, 3);
}
TEST(ArrayChild, DISABLED_BitsValueTooWide) {
    CBitArray bits;
    // 8 needs four bits: 8 >> 3 is 1, not 0. The assertion treats a full 32-bit count apart,
    // because shifting a 32-bit value by 32 is undefined in C++.
    bits.SetBits(0, 3, 8);
}

TEST(Array, MisuseFailsItsAssertion) {
    // The names and texts are plain strings that the compiler does not check, so renaming a test
    // above or rewording an assertion means changing them here as well.
    const TestAssertCase cases[] = {
        {"ArrayChild.DISABLED_IndexPastCount", "index < m_count"},
        {"ArrayChild.DISABLED_TopOfEmpty", "Assertion: m_count"},
        {"ArrayChild.DISABLED_MovePastCount", "destIndex + count <= this->m_count"},
        {"ArrayChild.DISABLED_BitsValueTooWide", "(count == 8 * sizeof(value)) || !(value >> count)"},
    };
    TestExpectAssertions(cases);
}

TEST(Array, AssigningNothingEmptiesAndKeepsTheAllocation) {
    TArray<uint16_t> a;
    const uint16_t text[5] = {1, 2, 3, 4, 5};
    a.Assign(text, 5);
    uint32_t alloc = a.AllocCount();
    // Differs from SetCount(0), which frees the block: here the 5 elements' room stays for reuse.
    a.Assign(text, 0);
    EXPECT_EQ(0u, a.Count());
    EXPECT_EQ(alloc, a.AllocCount());
    EXPECT_NE(nullptr, a.Ptr());
}

// BitArraySet on a plain word array: growth zeroes the new words, the
// result is the word that holds the bit, and a bit set again changes nothing.
TEST(BitArraySet, GrowsWithZeroWordsAndAnswersTheWord) {
    TArray<uint32_t> a;
    EXPECT_EQ(1u, BitArraySet(a, 0));
    EXPECT_EQ(1u, a.Count());

    TArray<uint32_t> b;
    b.Add(0x80000000u);
    b.Add(0xFFFFFFFFu);   // a word past the count must not leak back
    b.SetCount(1);
    // Bit 100 is bit 4 of word 3, so the answer is 1 << 4 = 0x10 and the count goes from 1 to 4.
    EXPECT_EQ(0x10u, BitArraySet(b, 100));
    ASSERT_EQ(4u, b.Count());
    EXPECT_EQ((std::vector<uint32_t>{0x80000000u, 0, 0, 0x10u}), std::vector<uint32_t>(b.Ptr(), b.Ptr() + 4));
    EXPECT_EQ(0x10u, BitArraySet(b, 100));
    EXPECT_EQ(4u, b.Count());
    // The answer is the whole word after the change, with the old top bit still in it, not just
    // the new bit.
    EXPECT_EQ(0x80000001u, BitArraySet(b, 0));
    EXPECT_EQ(64u, b.Chunk()) << "the array's growth step is kept";
}
