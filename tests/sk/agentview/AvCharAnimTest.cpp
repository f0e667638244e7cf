// Character animations: ids, weapon classes, fallbacks and random members.
#include "AvTestSupport.h"

#include <set>

namespace {

// Drives the character animation cache and the sequence helpers through fake models whose sequence
// ids are built by hand. The fixture replaces the cache's clock with a counter that tests advance
// themselves, so expiry needs no waiting. A typical test adds a model, gets its shared data,
// resolves an animation for a weapon class into an id and index, then releases the data. Every get
// is paired with a release, because the reference counts decide when data becomes idle.
class AvCharAnimTest : public CAvTest {
protected:
    static uint32_t Clock() { return s_now; }
    void SetUp() override {
        CAvTest::SetUp();
        // The counter is static so that a plain function can read it, which means it outlives each
        // test object and has to be reset here.
        s_now = 100000;
        CharAnimSetClockForTest(Clock);
    }
    void TearDown() override {
        CharAnimShutdown();
        CharAnimSetClockForTest(nullptr);
        CAvTest::TearDown();
    }
    // A model whose sequences are the base id lettered with each given
    // weapon class's letter.
    HModel ModelWith(const wchar_t* name, uint32_t base, std::initializer_list<uint32_t> classes) {
        CFakeModels::Model model;
        model.name = name;
        for (uint32_t c : classes)
            model.sequenceIds.push_back(CharAnimLetteredId(base, CHAR_WEAPON_CLASS_TABLE[c].letter));
        return m_models.Add(model);
    }
    static inline uint32_t s_now = 0;
};

// The index is not simply the letter minus 'a': 'k' shares 9 with 'j', 'l' to 'u' sit one lower,
// and 'w' and 'y' two lower. No letter gives 0 - 97, hence the 0x61 below. The sums are unsigned
// and wrap: 0x12345 * 23 is 0x1a2b33, so 'a' gives 0xe01a2b33.
TEST_F(AvCharAnimTest, LetteredIdsSkipTheLettersTheTableFolds) {
    struct Case {
        char    letter;
        int32_t idx;
    } cases[] = {
        { 'a', 0 },  { 'j', 9 },  { 'k', 9 },  { 'l', 10 }, { 'u', 19 }, { 'v', 15 },
        { 'w', 20 }, { 'y', 22 }, { 'z', 21 }, { '\0', -97 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(0x12345u * 23 + (uint32_t)c.idx - 0x20000000u, CharAnimLetteredId(0x12345, c.letter)) << c.letter;
    EXPECT_EQ(0x337c96c1u * 23 - 0x20000061u, CharAnimLetteredId(0x337c96c1, '\0'));
}

TEST_F(AvCharAnimTest, WeaponClassesAreTriedInTheirOrderThenTheRestAscending) {
    const uint32_t base = 0x33e48df5;  // animation 0's sequence A
    struct Case {
        std::initializer_list<uint32_t> available;
        // Index into the weapon class table of the class that must win when class 2 asks. { 0, 1 }
        // and { 7, 6 } pick the higher number, which a purely ascending search could not do.
        uint32_t                        chosen;
    } cases[] = {
        { { 0, 1 }, 1 }, { { 7, 6 }, 7 }, { { 8, 6 }, 6 }, { { 11, 10 }, 10 }, { { 4, 3 }, 3 }, { { 2 }, 2 },
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case needs its own model name: data is shared by name and stays cached after
        // release, so a repeated name would return the previous case's sequences.
        std::wstring name = L"w" + std::to_wstring(n++);
        CharAnimData* data = CharAnimGet(ModelWith(name.c_str(), base, c.available), false);
        uint32_t      id, index;
        ASSERT_TRUE(CharAnimResolve(data, 2, 0, &id, &index));
        EXPECT_EQ(CharAnimLetteredId(base, CHAR_WEAPON_CLASS_TABLE[c.chosen].letter), id) << n;
        CharAnimRelease(data);
    }
    CharAnimData* none = CharAnimGet(ModelWith(L"none", 0x1234, { 0, 1, 2 }), false);
    // Starting values differ from the expected results, so the checks prove that a failed resolve
    // writes both outputs.
    uint32_t      id = 0, index = 7;
    EXPECT_FALSE(CharAnimResolve(none, 2, 0, &id, &index));
    EXPECT_EQ(SEQ_NONE, id);
    EXPECT_EQ(0u, index);
    EXPECT_FALSE(CharAnimResolve(none, 2, 0, &id, &index)) << "resolved once to nothing";
    CharAnimRelease(none);
}

TEST_F(AvCharAnimTest, AnOwnClassOnlyAnimationReachesOtherClassesThroughItsFallbacks) {
    // Animation 44: sequence A 0x34d2901f, fallbacks 0x337c96c1 and 0x3712868a.
    CFakeModels::Model model;
    model.name = L"own";
    model.sequenceIds = { CharAnimLetteredId(0x34d2901f, 'u') };
    CharAnimData* data = CharAnimGet(m_models.Add(model), false);
    uint32_t      id, index;
    EXPECT_FALSE(CharAnimResolve(data, 2, 44, &id, &index)) << "attempt 0 tries only class 'w'";
    EXPECT_TRUE(CharAnimResolve(data, 0, 44, &id, &index)) << "the own class 'u'";
    CharAnimRelease(data);

    // A new name is required, since "own" is still cached without the sequence added next. The 'u'
    // sequence of animation 44 itself stays in the list.
    model.name = L"own2";
    model.sequenceIds.push_back(CharAnimLetteredId(0x337c96c1, 'u'));
    data = CharAnimGet(m_models.Add(model), false);
    ASSERT_TRUE(CharAnimResolve(data, 2, 44, &id, &index));
    EXPECT_EQ(CharAnimLetteredId(0x337c96c1, 'u'), id) << "attempt 1: every class";
    CharAnimRelease(data);

    // Step 0 is the id itself and later steps walk the chain: 0x34d2901f, 0x337c96c1, 0x3712868a,
    // then SEQ_NONE. An id without fallbacks ends at step 1.
    EXPECT_EQ(0x337c96c1u, AvSeqFallback(0x337c96c1, 0));
    EXPECT_EQ(0x3712868au, AvSeqFallback(0x337c96c1, 1));
    EXPECT_EQ(SEQ_NONE, AvSeqFallback(0x337c96c1, 2));
    EXPECT_EQ(0x3712868au, AvSeqFallback(0x34d2901f, 2));
    EXPECT_EQ(SEQ_NONE, AvSeqFallback(0x12345678, 1));
}

TEST_F(AvCharAnimTest, RunsOfEqualIdsGiveARandomMemberAndTheFirstIndex) {
    CFakeModels::Model model;
    model.name = L"runs";
    uint32_t idle = 0x33e48df5;
    // The three equal ids occupy indices 1 to 3, with a different id on either side to expose a
    // pick that strays outside the run.
    model.sequenceIds = { 5, CharAnimLetteredId(idle, 'w'), CharAnimLetteredId(idle, 'w'),
                          CharAnimLetteredId(idle, 'w'), 0x313ac9d1, 0x3036f616, 0x30000004 };
    model.recordIds = { 30, 10, 20 };
    CharAnimData* data = CharAnimGet(m_models.Add(model), true);
    std::set<uint32_t> seen;
    // With an even draw, the chance that 64 tries miss one of three members is about 2 in 10^11,
    // so the size check below is effectively stable.
    for (int i = 0; i < 64; ++i) {
        uint32_t id, index;
        ASSERT_TRUE(CharAnimResolve(data, 2, 0, &id, &index));
        EXPECT_GE(index, 1u);
        EXPECT_LE(index, 3u);
        seen.insert(index);
    }
    EXPECT_EQ(3u, seen.size());
    uint32_t first;
    ASSERT_TRUE(CharAnimFindFirst(data, 2, idle, &first));
    EXPECT_EQ(1u, first);
    EXPECT_FALSE(CharAnimFindFirst(data, 0, idle, &first)) << "'u', 's', 'd', 'u'";
    EXPECT_FALSE(CharAnimFindFirst(data, 6, idle, &first)) << "'p', 'h', 'b', 'u'";
    EXPECT_TRUE(CharAnimHasId(data, 20));
    EXPECT_FALSE(CharAnimHasId(data, 25));
    std::set<uint32_t> idles;
    for (int i = 0; i < 64; ++i)
        idles.insert(CharAnimRandomIdle(data));
    EXPECT_EQ((std::set<uint32_t>{ 0x313ac9d1, 0x3036f616 }), idles) << "the idle ids among the model's";
    CharAnimRelease(data);

    uint32_t set, clear;
    // Bit 0x20 is in both masks here, so the order in which a caller applies them decides whether
    // it ends up set.
    CharAnimActionMasks(17, 35, &set, &clear);
    EXPECT_EQ(0x20u, set);
    EXPECT_EQ(0x28u, clear);
    CharAnimActionMasks(CHAR_ANIM_NONE, 3, &set, &clear);
    EXPECT_EQ(0u, set);
    EXPECT_EQ(0u, clear) << "animation 3 keeps flag 0x20";
}

TEST_F(AvCharAnimTest, ModelsShareTheirDataUntilAMinuteAfterTheLastRelease) {
    CFakeModels::Model model;
    model.name = L"Shared.mdl";
    HModel        first = m_models.Add(model);
    model.name = L"SHARED.MDL";
    HModel        second = m_models.Add(model);
    CharAnimData* a = CharAnimGet(first, false);
    CharAnimData* b = CharAnimGet(second, false);
    EXPECT_EQ(a, b) << "one per model file name, case aside";
    EXPECT_EQ(3, CharAnimGetRefCount(a)) << "two characters and the cache";
    CharAnimRelease(a);
    CharAnimRelease(b);
    // Reading the count after both releases is valid because the cache still holds its own
    // reference.
    EXPECT_EQ(1, CharAnimGetRefCount(a)) << "idle";
    s_now += 30000;
    CharAnimData* again = CharAnimGet(first, false);
    EXPECT_EQ(a, again) << "a get takes it off the idle list";
    CharAnimRelease(again);
    // The clock is now 190000, 90 s after the first releases but exactly 60 s after the latest
    // one. Surviving shows that the wait restarts at each last release and that the limit itself
    // still counts as kept.
    s_now += 60000;
    CharAnimData* kept = CharAnimGet(second, false);
    EXPECT_EQ(a, kept) << "released 60 s ago, not more";
    CharAnimRelease(kept);
    s_now += 60001;
    model.name = L"other";
    CharAnimRelease(CharAnimGet(m_models.Add(model), false));  // sweeps
    CharAnimData* fresh = CharAnimGet(first, false);
    EXPECT_EQ(2, CharAnimGetRefCount(fresh)) << "made anew";
    CharAnimRelease(fresh);
}

TEST_F(AvCharAnimTest, SequenceQueriesAndTheFallbacksOfTheModels) {
    CFakeModels::Model model;
    model.name = L"seq";
    model.rangeCount = 3;
    model.rangeStart = 10;
    model.infos = { { 1, 2.5f, 1.0f } };
    model.triggers = { { 0x77, 0.25f }, { 0x88, 0.5f } };
    HModel handle = m_models.Add(model);
    // Both results fit a one-based pick that wraps within the range: (5 - 1) % 3 = 1 gives 10 + 1,
    // and (1 - 1) % 3 = 0 gives 10.
    EXPECT_EQ(11u, ModelFindSequence(handle, 4, 5));
    EXPECT_EQ(10u, ModelFindSequence(handle, 4, 1));
    m_models.models[handle].rangeCount = 1;
    EXPECT_EQ(10u, ModelFindSequence(handle, 4, 0));
    m_models.models[handle].rangeCount = 0;
    EXPECT_EQ(SEQ_NONE, ModelFindSequence(handle, 4, 2));
    EXPECT_EQ(2.5f, AvSeqDuration(handle, 0));
    EXPECT_EQ(1.0f, AvSeqDuration(handle, SEQ_NONE));
    EXPECT_EQ(0.5f, AvSeqTriggerTime(handle, 0, 0x88));
    // A missing trigger or sequence yields infinity, a time that playback never reaches, rather
    // than 0, which would read as a trigger at the start.
    EXPECT_TRUE(std::isinf(AvSeqTriggerTime(handle, 0, 0x99)));
    EXPECT_TRUE(std::isinf(AvSeqTriggerTime(handle, SEQ_NONE, 0x88)));

    // Registration is remembered outside the fixture, so it is cleared first; otherwise an earlier
    // registration in the same process would leave no call to count.
    AvSeqForgetFallbacksForTest();
    AvSeqRegisterFallbacks();
    AvSeqRegisterFallbacks();
    ASSERT_EQ(1u, m_models.fallbackCalls.size()) << "once per run";
    const std::vector<uint32_t>& pairs = m_models.fallbackCalls[0];
    EXPECT_EQ(2u * 9 * 37, pairs.size()) << "nine lettered ids for each of the 37 rows with a model fallback";
    EXPECT_EQ(CharAnimLetteredId(0x337c96c1, 'b'), pairs[0]);
    EXPECT_EQ(0x9f04883fu, pairs[1]);
    // Ids and their fallbacks alternate, so index 16 is the ninth id of the first row, the one
    // without a letter.
    EXPECT_EQ(0x337c96c1u * 23 - 0x20000061u, pairs[16]);
}

}  // namespace
