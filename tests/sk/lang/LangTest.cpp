// Languages: the order offered for a locale, the audio clamp and the name texts.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/os/win32/OsSysInfo.h"
#include "sk/lang/Lang.h"

#include <vector>

namespace {

// Stands for the system's locale and puts the real one back afterwards.
class LangFixture : public testing::Test {
protected:
    // The order is shared state that outlives a test, so it is rebuilt from the real system
    // language.
    void TearDown() override { LangOrderBuild(OsGetSystemLanguage()); }
    static std::vector<uint32_t> Order() {
        std::vector<uint32_t> ids;
        for (uint32_t k = 0; k < LangGetCount(); ++k)
            ids.push_back(LangGetOrdered(k));
        return ids;
    }
};

TEST_F(LangFixture, TheLocalesLanguageIsOfferedFirst) {
    struct {
        uint32_t lcid, first;
    } cases[] = {
        {0x0404, 6}, {0x1004, 7}, {0x0004, 0}, {0x0403, 5}, {0x042d, 5}, {0x0456, 5}, {0x0411, 8}, {0x0413, 0},
    };
    for (const auto& c : cases) {
        // The sublanguage can decide: 0x0404, 0x1004 and 0x0004 share primary language 4 yet give
        // 6, 7 and 0.
        LangOrderBuild(OsLanguageFromLocale(c.lcid));
        EXPECT_EQ(c.first, LangGetOrdered(0)) << std::hex << c.lcid;
    }
    LangOrderBuild(OsLanguageFromLocale(0x0407));
    // Language 3 moves to the front and the rest stay ascending. Ids skip from 10 to 17, so a
    // position is not an id.
    EXPECT_EQ((std::vector<uint32_t>{3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 17}), Order());
    // Takes a position: 0 is language 3 here, and 1 is language 0.
    EXPECT_EQ(2566u, LangGetOrderedNameText(0));
    EXPECT_EQ(2563u, LangGetOrderedNameText(1));
    LangOrderBuild(LANGUAGES);  // not a language: English first
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17}), Order());
}

TEST_F(LangFixture, AudioFallsBackToTheSystemLanguageThenEnglish) {
    struct {
        uint32_t system, id, audio;
    } cases[] = {
        {8, 8, 0}, {3, 9, 3}, {3, 7, 7}, {2, 2, 2}, {7, 6, 7}, {10, 17, 0}, {1, 10, 1},
    };
    for (const auto& c : cases) {
        LangOrderBuild(c.system);
        // With system 3, 9 becomes 3 but 7 stays; with system 10, 17 ends at 0.
        EXPECT_EQ(c.audio, LangValidateAudio(c.id)) << c.system << " " << c.id;
    }
    // Text and audio differ: 7 is kept for audio above, while 17 is not.
    EXPECT_FALSE(LangIsValidForText(7));
    EXPECT_TRUE(LangIsValidForText(17));
}

TEST_F(LangFixture, NameTexts) {
    EXPECT_EQ(2563u, LangGetNameText(0));
    EXPECT_EQ(57795u, LangGetNameText(8));
    EXPECT_EQ(2572u, LangGetNameText(17));
    EXPECT_EQ(58782u, LangGetNativeNameText(10));
    // 11 lies in the id gap and 18 past the last id; both get the same fallback text.
    EXPECT_EQ(100298u, LangGetNameText(11));
    EXPECT_EQ(100298u, LangGetNativeNameText(18));
}

}  // namespace

// Twelve languages make 11 the last valid position. The DISABLED_ prefix keeps gtest from running
// this by default.
TEST(LangChild, DISABLED_PositionOutOfRange) { LangGetOrdered(12); }

TEST(LangMisuse, PositionOutOfRangeStops) {
    const TestAssertCase cases[] = {{"LangChild.DISABLED_PositionOutOfRange", "index < arrsize(s_langEnumLUT)"}};
    TestExpectAssertions(cases);
}
