// The score summary on the frame tests' root: the two team texts in their
// team colours or the one white text, the ring flash only on a team text that
// changed, and records whose texts do not decode.
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/game/score/ScoreSummary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// There is no SetUp: each test calls Create with its own first record, then changes the summary
// with Set and looks at the children. A text is compared in coded form, against the same encoding
// of the expected words.
class ScoreSummaryTest : public GmViewFrameTest {
protected:
    void TearDown() override {
        // The id is still 0 if a test ended before it created a summary.
        if (m_summary)
            FrameDestroy(m_summary);
        GmViewFrameTest::TearDown();
    }
    static std::wstring Coded(const wchar_t* plain) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, plain)}); }
    // The first record arrives as the creation parameter, later ones by message. That lets the
    // tests tell a first showing, which must not flash, from a change.
    void Create(const ScoreSummaryRecord& r) {
        m_summary = FrameCreate(0, 0x100, 100, ScoreSummaryProc, &r, L"ScoreSummary");
        ASSERT_TRUE(FrameIsValid(m_summary));
    }
    void Set(const ScoreSummaryRecord& r) { FrameSendMsg(m_summary, SCORE_SUMMARY_MSG_SET, (void*)&r, nullptr); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_summary, code); }
    std::wstring Shown(uint32_t code) const {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(Child(code), &coded);
        // The added terminator makes an empty text a valid empty string, since the array could
        // otherwise have no element to point at. After a text that already ends in zero it has no
        // effect.
        coded.Add(L'\0');
        return coded.Ptr();
    }

    uint32_t m_summary = 0;
};

TEST_F(ScoreSummaryTest, TeamTextsShowInTheirColoursAndFlashOnlyWhenTheyChange) {
    const std::wstring red = Coded(L"Red 3"), blue = Coded(L"Blue 1"), red4 = Coded(L"Red 4");
    Create({1, red.c_str(), 2, blue.c_str(), 0});
    ASSERT_TRUE(Child(SCORE_SUMMARY_CHILD_TEXT_A) && Child(SCORE_SUMMARY_CHILD_TEXT_B));
    EXPECT_FALSE(Child(SCORE_SUMMARY_CHILD_SINGLE));
    EXPECT_FALSE(Child(SCORE_SUMMARY_CHILD_FLASH_A)) << "nothing flashes on creation";
    uint32_t colorA = 0, colorB = 0;
    // The expected colours are looked up by the same team numbers, 1 and 2, that the record
    // carries.
    ConstColorGetSecondary(&colorA, 1);
    ConstColorGetSecondary(&colorB, 2);
    EXPECT_EQ(colorA, CtlTextGetColor(Child(SCORE_SUMMARY_CHILD_TEXT_A)));
    EXPECT_EQ(colorB, CtlTextGetColor(Child(SCORE_SUMMARY_CHILD_TEXT_B)));
    EXPECT_EQ(red, Shown(SCORE_SUMMARY_CHILD_TEXT_A));

    Set({1, red.c_str(), 2, blue.c_str(), 0});
    EXPECT_FALSE(Child(SCORE_SUMMARY_CHILD_FLASH_A) || Child(SCORE_SUMMARY_CHILD_FLASH_B)) << "same texts";
    // Only team A's text differs from the previous record, so a flash on B would mean the two
    // sides are not compared separately.
    Set({1, red4.c_str(), 2, blue.c_str(), 0});
    EXPECT_TRUE(Child(SCORE_SUMMARY_CHILD_FLASH_A)) << "team A's text changed";
    EXPECT_FALSE(Child(SCORE_SUMMARY_CHILD_FLASH_B));
    EXPECT_EQ(red4, Shown(SCORE_SUMMARY_CHILD_TEXT_A));

    // The encoded "Blue 2" is a temporary that lives until the end of this statement, which is
    // long enough for the message to be handled.
    Set({1, nullptr, 2, Coded(L"Blue 2").c_str(), 0});
    EXPECT_TRUE(Child(SCORE_SUMMARY_CHILD_FLASH_B));
}

TEST_F(ScoreSummaryTest, NoTeamsShowOneWhiteTextThatNeverFlashes) {
    const std::wstring a = Coded(L"Hold the altar"), b = Coded(L"Defend the altar");
    // Starting with two teams makes the next record a switch of layout, so the team texts have to
    // be removed and not merely left out.
    Create({1, a.c_str(), 2, a.c_str(), 0});
    // With both team numbers 0, the first text field supplies the single text.
    Set({0, a.c_str(), 0, nullptr, 0});
    EXPECT_FALSE(Child(SCORE_SUMMARY_CHILD_TEXT_A) || Child(SCORE_SUMMARY_CHILD_TEXT_B)) << "team texts go";
    ASSERT_TRUE(Child(SCORE_SUMMARY_CHILD_SINGLE));
    EXPECT_EQ(0xFFFFFFFFu, CtlTextGetColor(Child(SCORE_SUMMARY_CHILD_SINGLE)));
    EXPECT_EQ(a, Shown(SCORE_SUMMARY_CHILD_SINGLE));
    // The text does change here, from a to b, yet neither flash child may appear.
    Set({0, b.c_str(), 0, nullptr, 0});
    EXPECT_FALSE(Child(SCORE_SUMMARY_CHILD_FLASH_A) || Child(SCORE_SUMMARY_CHILD_FLASH_B));
    EXPECT_EQ(b, Shown(SCORE_SUMMARY_CHILD_SINGLE));
}

TEST_F(ScoreSummaryTest, TeamTextsShareTheWidthSideBySideAtTheSameHeight) {
    const std::wstring red = Coded(L"Red 3"), blue = Coded(L"Blue 1");
    Create({1, red.c_str(), 2, blue.c_str(), 0});
    // The summary is 400 wide, so each team text should get 400 / 2 = 200, with A's right edge
    // meeting B's left.
    FrameSetRect(m_summary, {100, 0}, {400, 200});
    // The children's rectangles are read after this pass, which applies the new size to them.
    FrameRectLayoutPass();
    const FrameRect whole = FrameGetRect(m_summary);
    const FrameRect a = FrameGetRect(Child(SCORE_SUMMARY_CHILD_TEXT_A));
    const FrameRect b = FrameGetRect(Child(SCORE_SUMMARY_CHILD_TEXT_B));
    EXPECT_FLOAT_EQ(whole.left, a.left);
    EXPECT_FLOAT_EQ(whole.left + 200, a.right);
    EXPECT_FLOAT_EQ(whole.left + 200, b.left);
    EXPECT_FLOAT_EQ(whole.right, b.right);
    EXPECT_FLOAT_EQ(a.bottom, b.bottom);
    EXPECT_FLOAT_EQ(a.top, b.top);
    EXPECT_FLOAT_EQ(whole.top, a.top) << "no single text above them";
}

TEST_F(ScoreSummaryTest, AnUnreadableTextShowsEmptyAndDoesNotFlash) {
    const std::wstring red = Coded(L"Red 3");
    const wchar_t      broken[] = {0x0104, 0x010a, 0x0105, 0};   // a nested string without its end
    Create({1, red.c_str(), 2, red.c_str(), 0});
    // Going from "Red 3" to a text that cannot be decoded is a change, but it must not flash. The
    // old words may not stay on show either.
    Set({1, broken, 2, red.c_str(), 0});
    EXPECT_EQ(L"", Shown(SCORE_SUMMARY_CHILD_TEXT_A));
    EXPECT_FALSE(Child(SCORE_SUMMARY_CHILD_FLASH_A));
}

}  // namespace
