// The store: setters and their messages, save scheduling on a driven clock,
// the filter level and the graphics recommendation.
#include <gtest/gtest.h>
#include "PrefTestSupport.h"
#include "TestChild.h"
#include "sk/pref/Pref.h"

namespace {

// Drives the preference store through the fake services and checks what it posts, when it arms
// save timers and what it uploads. Tests change a preference, then read the lists in g_prefFake,
// clearing them where earlier messages would disturb a count. The recommendation is tested as a
// plain function of its inputs. The misuse cases are disabled tests that run in child processes,
// because they are meant to fail an assertion.
class PrefStore : public testing::Test {
protected:
    void SetUp() override { PrefTestReset(); }
};

TEST_F(PrefStore, SettersPostOnlyWhatTheyShould) {
    PrefSetValue(PREF_VALUE_VOL_MUSIC, PrefGetValue(PREF_VALUE_VOL_MUSIC));
    ASSERT_EQ(1u, g_prefFake.msgIds.size()) << "an unchanged value still posts";
    EXPECT_EQ(UI_MSG_PREF_VALUE_CHANGED, g_prefFake.msgIds[0]);

    g_prefFake.msgIds.clear();
    // Three calls, two messages: unlike the value above, a flag call that changes nothing posts
    // nothing.
    PrefSetFlag(21, 0);
    PrefSetFlag(21, 1);
    EXPECT_EQ(1u, PrefSetFlag(21, 2)) << "2 is on like 1";
    EXPECT_EQ(2u, g_prefFake.msgIds.size());

    g_prefFake.msgIds.clear();
    PrefSetEnum(PREF_ENUM_UI_SCALE, 2);
    EXPECT_EQ(2u, PrefGetEnum(PREF_ENUM_UI_SCALE));
    // Moving from 2 to the fallback is still a change, so this call posts the second message.
    PrefSetEnum(PREF_ENUM_UI_SCALE, 7);
    EXPECT_EQ(0xffffffffu, PrefGetEnum(PREF_ENUM_UI_SCALE)) << "an unknown value selects the first allowed one";
    EXPECT_EQ(2u, g_prefFake.msgIds.size());

    g_prefFake.msgIds.clear();
    PrefSetString(PREF_STRING_EMAIL, L"Me@Example.org");
    // Differs from the stored text in case alone, so it counts as equal and the first spelling
    // stays.
    PrefSetString(PREF_STRING_EMAIL, L"me@example.org");
    EXPECT_STREQ(L"Me@Example.org", PrefGetString(PREF_STRING_EMAIL)) << "e-mail compares without case";
    std::wstring longText(300, L'x');
    PrefSetString(PREF_STRING_SLOT_ORDER, longText.c_str());
    // Of 300 characters 255 are kept. The setters for strings post no message here, as the empty
    // list shows.
    EXPECT_EQ(255u, wcslen(PrefGetString(PREF_STRING_SLOT_ORDER)));
    EXPECT_TRUE(g_prefFake.msgIds.empty());
}

TEST_F(PrefStore, MappedValuesKeepTheirStoredValue) {
    // The preference has one numbering for callers and another for storage, and they are not a
    // fixed offset apart: 3 is stored as 7, while 7 is stored as 6.
    struct {
        uint32_t client, stored;
    } const sort[] = {{0, 0}, {3, 7}, {4, 3}, {7, 6}};
    for (const auto& c : sort) {
        PrefSetValue(17, c.client);
        EXPECT_EQ(c.stored, PrefGetValueStored(17));
    }
    PrefSetValue(0, 0);
    EXPECT_EQ(1u, PrefGetValueStored(0));
}

TEST_F(PrefStore, WindowsCompareRoundedAndConvertToPlacements) {
    PrefWindow w = {3 | 4 | 0x20, 10.2f, 20.0f, 30.0f, 40.0f};
    PrefSetWindow(5, w);
    g_prefFake.msgIds.clear();
    // Both 10.2 and 9.8 round to 10, so the second set is no change.
    w.c1 = 9.8f;
    PrefSetWindow(5, w);
    EXPECT_TRUE(g_prefFake.msgIds.empty()) << "equal after rounding";
    PrefPlacement p;
    PrefWindowToPlacement(&w, &p);
    // The window's 0x20 bit is absent from the placement flags, which come to 7. The coordinates
    // keep their fractions, since rounding belongs to the comparison.
    EXPECT_EQ(2u | 1u | 4u, p.flags);
    EXPECT_EQ(9.8f, p.p1);
    EXPECT_EQ(40.0f, p.p2);
    PrefWindow back;
    PrefGetWindowWithDefaults(5, p, &back);
    EXPECT_TRUE(PrefWindowEqual(w, back));
    PrefResetWindow(5);
    EXPECT_EQ(1u, PrefGetWindowDefault(5));
}

TEST_F(PrefStore, SavesAreScheduledFromTheFirstChange) {
    // The window change arms a 30 second timer and the flag change wants an earlier save. The
    // figures fit a three second delay counted from the first change: after 1000 ms 2 seconds
    // remain, after 10000 ms none.
    struct {
        uint32_t gapMs;
        float    seconds;   // of the timer the flag change arms
    } const cases[] = {{10000, 0.0f}, {1000, 2.0f}};
    for (const auto& c : cases) {
        PrefTestReset();
        PrefSetWindowVisible(60, 1);   // an account window
        ASSERT_EQ(1u, g_prefFake.timers.size());
        EXPECT_EQ(30.0f, g_prefFake.timers[0].second);
        g_prefFake.now += c.gapMs;
        PrefSetFlag(0, 1);
        ASSERT_EQ(2u, g_prefFake.timers.size());
        EXPECT_EQ(c.seconds, g_prefFake.timers[1].second) << c.gapMs;
        // One upload carries both pending changes, so firing the timer again finds nothing to
        // send.
        PrefTestFireTimer(PREF_LOCATION_ACCT);
        ASSERT_EQ(1u, g_prefFake.accountUploads.size());
        PrefTestFireTimer(PREF_LOCATION_ACCT);
        EXPECT_EQ(1u, g_prefFake.accountUploads.size()) << "nothing left to save";
    }
    PrefTestReset();
    PrefSetFlag(11, 0);
    PrefTestFireTimer(PREF_LOCATION_CHAR);
    EXPECT_EQ(1u, g_prefFake.charUploads.size());

    PrefTestReset();
    // Set after the reset, because PrefTestReset replaces the whole fake and would clear it.
    g_prefFake.playback = true;
    PrefSetFlag(0, 1);
    EXPECT_TRUE(g_prefFake.timers.empty()) << "nothing is marked while a record file plays";
}

TEST_F(PrefStore, FilterLevel) {
    // In region 0 the high flag wins over the off flag, as the fourth row shows. Regions 5 and 6
    // give level 3 even with the off or high flag set, while region 4 still obeys the off flag.
    struct {
        uint32_t region, high, off, level;
    } const cases[] = {{0, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 0}, {0, 1, 1, 2}, {5, 0, 1, 3}, {6, 1, 0, 3}, {4, 0, 1, 0}};
    for (const auto& c : cases) {
        g_prefFake.region = c.region;
        PrefSetFlag(PREF_FLAG_FILTER_HIGH, c.high);
        PrefSetFlag(PREF_FLAG_FILTER_OFF, c.off);
        EXPECT_EQ(c.level, PrefGetFilterLevel()) << c.region << c.high << c.off;
    }
    // The round trip needs a region whose level follows the flags; in region 5 or 6 it would read
    // 3.
    g_prefFake.region = 0;
    for (uint32_t level : {0u, 1u, 2u}) {
        PrefSetFilterLevel(level);
        EXPECT_EQ(level, PrefGetFilterLevel());
    }
}

TEST(PrefRecommend, FromCapabilitiesMemoryAndMetrics) {
    const uint32_t MB = 1u << 20;
    // The uneven sizes test rounding to whole megabytes. 0x80000 is half a megabyte, so the third
    // row has 63.5 MB, and 8 MB + 0x7ffff is one byte short of 8.5 MB. With equal capabilities, 9
    // MB ends in 1 and this last size in 2.
    struct {
        PrefGraphicsInputs in;
        PrefGraphicsRecommendation out;
    } const cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 1, 1, 2}},
        {{0x808100, 128 * MB, 2, 2}, {1, 1, 3, 2, 3, 0}},
        {{0x808100, 64 * MB - 0x80000, 1, 0}, {0, 1, 1, 1, 3, 0}},
        {{0x100, 32 * MB, 0, 1}, {0, 0, 2, 1, 2, 0}},
        {{0x100, 16 * MB, 0, 0}, {0, 0, 0, 1, 1, 1}},
        {{0x8100, 9 * MB, 1, 1}, {0, 0, 0, 1, 1, 1}},
        {{0x8100, 8 * MB + 0x7ffff, 1, 1}, {0, 0, 0, 1, 1, 2}},
    };
    for (const auto& c : cases) {
        PrefGraphicsRecommendation r;
        PrefRecommendGraphicsFrom(c.in, &r);
        EXPECT_EQ(c.out.extra, r.extra);
        EXPECT_EQ(c.out.postProcess, r.postProcess);
        EXPECT_EQ(c.out.reflections, r.reflections);
        EXPECT_EQ(c.out.shadowQuality, r.shadowQuality);
        EXPECT_EQ(c.out.terrainQuality, r.terrainQuality);
        EXPECT_EQ(c.out.textureLod, r.textureLod) << c.in.caps << " " << c.in.videoMemory;
    }
}

TEST(PrefStoreChild, DISABLED_ClientValueOutOfRange) {
    PrefTestReset();
    // The value is clamped to its range and the setter asserts that clamping left it unchanged,
    // which 101 does not satisfy.
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 101);
}
TEST(PrefStoreChild, DISABLED_FlagOutOfRange) {
    PrefTestReset();
    // PREF_FLAGS is the first index past the last flag.
    PrefGetFlag(PREF_FLAGS);
}

TEST(PrefStoreMisuse, FailsItsAssertions) {
    // Pairs a child test with the text of the assertion that has to stop it.
    const TestAssertCase cases[] = {
        {"PrefStoreChild.DISABLED_ClientValueOutOfRange", "clampedValue == clientValue"},
        {"PrefStoreChild.DISABLED_FlagOutOfRange", "pref < PREF_FLAGS"},
    };
    TestExpectAssertions(cases);
}

}  // namespace
