// Property contexts, random numbers and the product's identity.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/Product.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Rand.h"

#include <string>
#include <thread>
#include <vector>

// Two test slots that record the order of their procedures.
static std::vector<std::string> s_events;
// Runs inside PropContextCreate and reads a slot, which shows that the new context is already
// current at that point and that the random slot was filled first. The returned 0x40 is only a
// mark, seen as 64 in the events.
static void* TestCreate4() {
    s_events.push_back("create4 sees slot0=" + std::string(PropGetValue(PROP_SLOT_RANDOM) ? "set" : "null"));
    return (void*)uintptr_t(0x40);
}
// Finds 64 in slot 4 only if that slot's procedure has run before and its result has been stored.
static void* TestCreate5() {
    s_events.push_back("create5 sees slot4=" + std::to_string((uintptr_t)PropGetValue(4)));
    return (void*)uintptr_t(0x50);
}
// Logs the value it is given, so the test can tell that each slot's own value reaches its own
// procedure.
static void TestDestroy4(void* v) { s_events.push_back("destroy4 " + std::to_string((uintptr_t)v)); }
static void TestDestroy5(void* v) { s_events.push_back("destroy5 " + std::to_string((uintptr_t)v)); }
// Registration happens during static initialisation, before any test runs. From then on every
// context created with its procedures adds events, also in the Rand tests, which is why the Prop
// tests clear the list first.
static uint32_t s_reg[] = {PropRegisterCreateProc(4, TestCreate4), PropRegisterCreateProc(5, TestCreate5),
                           PropRegisterDestroyProc(4, TestDestroy4), PropRegisterDestroyProc(5, TestDestroy5)};

TEST(Prop, CreateAscendingDestroyDescending) {
    s_events.clear();
    PropContext* before = PropContextGet();
    PropContext* c = PropContextCreate(PROP_FLAG_INTERACTIVE);
    // Creation makes the new context current only for its procedures; afterwards the caller's
    // context is back.
    EXPECT_EQ(before, PropContextGet());
    ASSERT_EQ(2u, s_events.size());
    EXPECT_EQ("create4 sees slot0=set", s_events[0]);
    EXPECT_EQ("create5 sees slot4=64", s_events[1]);

    PropContextSet(c);
    EXPECT_TRUE(PropIsInteractive());
    EXPECT_EQ((void*)uintptr_t(0x50), PropGetValue(5));
    PropSetValue(7, (void*)uintptr_t(7));
    EXPECT_EQ((void*)uintptr_t(7), PropGetValue(7));
    // Slot 7 was set in c alone, so it reads as null again once the earlier context returns.
    PropContextSet(before);
    EXPECT_EQ(nullptr, PropGetValue(7));

    s_events.clear();
    // c is no longer current here, so destroying it must leave the thread's own context in place.
    PropContextDestroy(c);
    ASSERT_EQ(2u, s_events.size());
    EXPECT_EQ("destroy5 80", s_events[0]);
    EXPECT_EQ("destroy4 64", s_events[1]);
    EXPECT_EQ(before, PropContextGet());
}

TEST(Prop, NoCreateContextHasEmptySlotsAndRunsNoDestroy) {
    s_events.clear();
    PropContext* c = PropContextCreate(PROP_FLAG_NO_CREATE);
    PropContextSet(c);
    for (uint32_t slot = 0; slot < PROP_SLOTS; ++slot)
        EXPECT_EQ(nullptr, PropGetValue(slot)) << slot;
    EXPECT_FALSE(PropIsInteractive());
    // Destroying the current context leaves the thread with none.
    PropContextDestroy(c);
    EXPECT_TRUE(s_events.empty());
    // With no context set the getter returns null, yet property reads still work: they fall back
    // to a default context, which is interactive and holds the default generator.
    EXPECT_EQ(nullptr, PropContextGet());
    EXPECT_TRUE(PropIsInteractive());  // the default context
    EXPECT_EQ(&s_randDefaultGenerator, PropGetValue(PROP_SLOT_RANDOM));
}

TEST(PropChild, DISABLED_SetOnMarkedThread) {
    // A thread marked with PROP_CONTEXT_NONE differs from one with no context: it gets no default,
    // so reads give null and writes fail an assertion.
    PropContextSet(PROP_CONTEXT_NONE);
    EXPECT_EQ(nullptr, PropGetValue(0));
    PropSetValue(2, nullptr);
}

TEST(PropChild, DISABLED_RandWithoutGenerator) {
    // A context made without its procedures has an empty random slot, so there is no generator to
    // draw from.
    PropContextSet(PropContextCreate(PROP_FLAG_NO_CREATE));
    RandGetUnsigned();
}

TEST(Prop, MisuseFailsAssertions) {
    TestChildResult r = TestRunChild("PropChild.DISABLED_SetOnMarkedThread");
    EXPECT_EQ(1u, r.exitCode) << r.output;
    // A failed expectation inside the child would also give exit code 1. The absence of the word
    // Failure shows that the null read passed and that only the write stopped the child.
    EXPECT_EQ(std::string::npos, r.output.find("Failure")) << r.output;
    TestExpectAssertions({{"PropChild.DISABLED_RandWithoutGenerator", "context"}});
}

// Runs fn with a fresh context of its own on a new thread.
template <class F>
static void WithFreshContext(F fn) {
    // A new thread keeps the caller's context untouched. The join lets fn use the caller's locals
    // by reference, and also keeps the shared event list from being written by two threads at
    // once.
    std::thread([&] {
        PropContext* c = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(c);
        fn();
        PropContextDestroy(c);
    }).join();
}

TEST(Rand, ContextGeneratorSequence) {
    WithFreshContext([] {
        EXPECT_EQ(0x30ED45A2u, RandGetUnsigned());
        EXPECT_EQ(0x8AF31F06u, RandGetUnsigned());
        EXPECT_EQ(0xF0696900u, RandGetUnsigned());
        // Seeding with zeros restarts the default sequence.
        RandSeed(0, 0);
        EXPECT_EQ(0x30ED45A2u, RandGetUnsigned());
        RandSeed(1, 1);
        // After one step each seed of 1 has become its multiplier: 18000 fills the low part, and
        // 36969, which fits 16 bits, is shifted into the high half.
        EXPECT_EQ(18000u + ((36969u & 0xFFFF) << 16), RandGetUnsigned());
    });
}

TEST(Rand, ContextsAreIndependent) {
    uint32_t a = 0, b = 0;
    WithFreshContext([&] {
        // One draw is thrown away so that the second value is compared; it depends on the state
        // the first draw left behind.
        RandGetUnsigned();
        a = RandGetUnsigned();
    });
    WithFreshContext([&] {
        PropContext* other = PropContextCreate(0);
        PropContext* mine = PropContextGet();
        PropContextSet(other);
        RandGetUnsigned();  // draws from the other context only
        // The thread's own context must be current again before drawing, or both draws would come
        // from the other generator.
        PropContextSet(mine);
        RandGetUnsigned();
        b = RandGetUnsigned();
        PropContextDestroy(other);
    });
    EXPECT_EQ(a, b);
}

TEST(Rand, RangesAndFloats) {
    WithFreshContext([] {
        for (int i = 0; i < 200; ++i) {
            // The upper bound is excluded: from 5 to 6 only 5 is possible. CRandom::NextRange
            // below includes its maximum.
            ASSERT_EQ(5u, RandGetRange(5, 6));
            uint32_t r = RandGetRange(10, 20);
            ASSERT_GE(r, 10u);
            ASSERT_LT(r, 20u);
            float f = RandGetFloat();
            ASSERT_GE(f, 0.0f);
            ASSERT_LT(f, 1.0f);
            float g = RandGetFloatRange(-2.0f, 2.0f);
            ASSERT_GE(g, -2.0f);
            ASSERT_LT(g, 2.0f);
        }
        // An empty range gives its bound instead of dividing by zero.
        EXPECT_EQ(9u, RandGetRange(9, 9));
    });
    // The largest draw stays below 1.
    EXPECT_LT((float)((double)(float)0xFFFFFFFFu * 0x1.fffffep-33), 1.0f);
}

TEST(Rand, CRandomSequence) {
    CRandom r;
    r.Seed(0);
    // A seed of 0 would keep a multiplicative generator at 0 forever, so it is replaced by the
    // default seed.
    EXPECT_EQ(CRandom::DEFAULT_SEED, r.GetSeed());
    const uint32_t expected[] = {264553971, 1346969079, 182032190, 1520243613, 2015741486};
    for (uint32_t e : expected)
        EXPECT_EQ(e, r.Next());
    // Where bit 31 is cleared the sequence leaves the textbook one by one.
    struct Case { uint32_t seed, next; };
    // Seed 1 gives the plain multiplier. For 0x7FFFFFFE, 48271 times the seed modulo 2^31 - 1 is
    // 2147435376, and the row expects 2147435377. Correcting that difference would change every
    // sequence that passes through such a step.
    const Case cases[] = {{1, 48271}, {44488, 2147480249}, {0x7FFFFFFE, 2147435377}, {2000000000, 1872649115}};
    for (const Case& c : cases) {
        CRandom g(c.seed);
        EXPECT_EQ(c.next, g.Next()) << c.seed;
    }
    CRandom f(12345);
    // 12345 x 48271 is 595905495, which is then scaled by 2^31.
    EXPECT_FLOAT_EQ(595905495.0f / 2147483648.0f, f.NextFloat());
    CRandom n(1);
    // 10 to 14 are five values with both ends included; 48271 % 5 is 1, so the result is 11.
    EXPECT_EQ(10u + 48271u % 5u, n.NextRange(10, 14));
    // The full range is allowed and max is reachable.
    CRandom full(1);
    // The number of values, max - min + 1, wraps to 0 in 32 bits here and can't be used as a
    // divisor, so the draw is returned as it is.
    EXPECT_EQ(48271u, full.NextRange(0, 0xFFFFFFFF));
    CRandom same(1);
    EXPECT_EQ(7u, same.NextRange(7, 7));
}

TEST(Product, Identity) {
    EXPECT_STREQ(L"sk1", ProductGetId());
    EXPECT_EQ(1u, ProductGetProgramId());
    EXPECT_STREQ(L"Sk", ProductGetShortName());
    EXPECT_STREQ(L"Skarnhold", ProductGetName());
    EXPECT_EQ(36992u, ProductGetBuildId());
}
