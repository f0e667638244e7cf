// The floating labels on the frame tests' root: the hold times a message
// gives, a label's timeline on the timer clock the test steps, one label at
// a time, the layout of its two texts and the arrival label by the map.
#include "GmAnnounceTest.h"

#include "sk/guild/GuildCli.h"
#include "sk/ui/game/GmLabel.h"
#include "tests/support/GcTestGuild.h"
#include "sk/ui/game/api/GmApi.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Puts labels on a parent frame of its own and moves the timer clock by hand, so a label's opacity
// and lifetime can be read at chosen moments. The tests send a message through Create, or enter a
// mission and ask for the arrival label, then find the result as the parent's last child. The
// registered count and the frames are separate things: a label that is being replaced leaves the
// count at once, while its frame lives on until its fade ends. Rects are read only after a layout
// pass.
class GmLabelTest : public GmAnnounceTest {
protected:
    void SetUp() override {
        GmAnnounceTest::SetUp();
        m_parent = CreateParent();
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        GmAnnounceTest::TearDown();
    }
    // The newest label is the last child, and 0 means the parent has none. While an older label is
    // still fading it can be the one found here, so tests that expect no label must first let the
    // old ones go.
    uint32_t Label() { return FrameGetRelative(m_parent, FRAME_REL_LAST_CHILD, 0); }
    // Returns whatever is last on the parent afterwards, so a refused message can hand back an
    // earlier label instead of 0.
    uint32_t Create(const wchar_t* main, const wchar_t* sub, float seconds, uint32_t large = 0) {
        const UiMsgShowLabel msg = {main, sub, large, seconds, 0};
        GmLabelCreate(m_parent, 0, &msg);
        return Label();
    }

    uint32_t m_parent = 0;
};

// The seconds are rounded to the nearest whole number, so 2.6 holds for 3 and 2.4 for 2. Zero,
// negative and NaN all fall back to 4; NaN has a case of its own because it compares false with
// everything and could slip past a plain test for zero or less.
TEST_F(GmLabelTest, TheHoldTimeIsTheMessagesWholeSecondsOrFour) {
    const std::wstring main = GmLiteral(L"Shrine claimed"), sub = GmLiteral(L"Loopback field");
    struct Case {
        float    seconds;
        uint32_t hold;
    } cases[] = {{0, 4}, {-1, 4}, {2.6f, 3}, {2.4f, 2}, {5, 5}, {NAN, 4}};
    for (const Case& c : cases) {
        uint32_t label = Create(main.c_str(), sub.c_str(), c.seconds);
        uint32_t hold = 0, fade = 0;
        ASSERT_TRUE(GmLabelGetTimes(label, &hold, &fade)) << c.seconds;
        EXPECT_EQ(c.hold, hold) << c.seconds;
        EXPECT_EQ(2u, fade) << c.seconds;
    }
    // The sub text is large only with the flag and a sub text.
    struct Style {
        const wchar_t* sub;
        uint32_t       flag;
        float          height;
    } styles[] = {{sub.c_str(), 1, FrameGetTextStyleHeight(GM_LABEL_STYLE_SUB_LARGE)},
                  {sub.c_str(), 0, FrameGetTextStyleHeight(GM_LABEL_STYLE_SUB_SMALL)},
                  {nullptr, 1, FrameGetTextStyleHeight(GM_LABEL_STYLE_SUB_SMALL)}};
    for (const Style& s : styles) {
        uint32_t label = Create(main.c_str(), s.sub, 0, s.flag);
        EXPECT_FLOAT_EQ(s.height, FrameGetFontHeight(FrameGetChild(label, GM_LABEL_CHILD_SUB))) << s.flag;
    }
}

// Two fades are at work: the texts have their own opacity for coming in, and the label has another
// for going out. The texts can therefore be read as full while the label as a whole is already
// fading.
TEST_F(GmLabelTest, ALabelFadesInItsTextsHoldsAndGoes) {
    const std::wstring main = GmLiteral(L"Shrine claimed"), sub = GmLiteral(L"Loopback field");
    uint32_t           label = Create(main.c_str(), sub.c_str(), 3);
    uint32_t           mainText = FrameGetChild(label, GM_LABEL_CHILD_MAIN), subText = FrameGetChild(label, GM_LABEL_CHILD_SUB);
    ASSERT_TRUE(mainText && subText);
    EXPECT_EQ(main, Coded(mainText));
    EXPECT_EQ(sub, Coded(subText));
    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(mainText));
    Step(0.01f);
    // The clock stands at 1.01 s, so a fade of 2 s is at about 0.505, inside the 0.02 allowed.
    Step(1);
    EXPECT_NEAR(0.5f, FrameGetOpacity(mainText), 0.02f) << "the main text fades in over 2 s at once";
    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(subText)) << "the sub text a second later";
    // Now 2.51 s: the main text's 2 s are over, the sub text is partway through its own, and the
    // hold of 3 s has not run out.
    Step(1.5f);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(mainText));
    EXPECT_GT(FrameGetOpacity(subText), 0.0f);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(label)) << "held for 3 s";
    Step(1);
    // At 4.01 s the hold is past, so the label's own opacity must have dropped.
    Step(0.5f);
    EXPECT_LT(FrameGetOpacity(label), 1.0f) << "then it fades out over 2 s";
    Step(2);
    // At 6.02 s the 3 s of hold and 2 s of fade are both over, and the frame has destroyed itself
    // without any call from the test.
    Step(0.01f);
    EXPECT_FALSE(FrameIsValid(label));
    EXPECT_EQ(0u, GmLabelCountRegistered());
}

TEST_F(GmLabelTest, ASecondLabelFadesTheFirstOutOverASecond) {
    const std::wstring one = GmLiteral(L"One"), two = GmLiteral(L"Two");
    uint32_t           first = Create(one.c_str(), nullptr, 0);
    Step(0.5f);
    uint32_t second = Create(two.c_str(), nullptr, 0);
    EXPECT_NE(first, second);
    // The first label is already out of the count although its frame is valid for another second.
    EXPECT_EQ(1u, GmLabelCountRegistered());
    Step(0.5f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(first), 0.02f);
    // With the 0.01 s step below, this makes 1.11 s since the second label came, just past the
    // first one's fade of a second. The second, holding for the default 4 s, is untouched.
    Step(0.6f);
    Step(0.01f);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_TRUE(FrameIsValid(second));
    GmLabelInit();
    EXPECT_EQ(0u, GmLabelCountRegistered()) << "a cinematic's start fades every label";

    const wchar_t bad[] = {0x0101, 0x0001, 0x0000};
    const size_t  before = GmLabelCountRegistered();
    Create(bad, nullptr, 0);
    // The count is compared, not what Create returns, since the second label may still be fading
    // as the parent's last child.
    EXPECT_EQ(before, GmLabelCountRegistered()) << "an unreadable text makes no label";
}

// Heights grow upwards here, so the sub text's bottom minus the main text's top is the gap. With a
// main text 20 high, a sub text 30 high and the label's centre at 300, the pair is 62 high: main
// 269 to 289, sub 301 to 331, and (269 + 331) / 2 is 300 again.
TEST_F(GmLabelTest, TheSubTextSitsTwelveUnitsAboveTheMainTextBothCentred) {
    const std::wstring main = GmLiteral(L"Shrine claimed"), sub = GmLiteral(L"Loopback field of the test");
    uint32_t           label = Create(main.c_str(), sub.c_str(), 0, 1);
    FrameRectLayoutPass();
    const FrameRect whole = FrameGetRect(label), m = FrameGetRect(FrameGetChild(label, GM_LABEL_CHILD_MAIN)),
                    s = FrameGetRect(FrameGetChild(label, GM_LABEL_CHILD_SUB));
    EXPECT_NEAR(12.0f, s.bottom - m.top, 0.01f);
    EXPECT_NEAR((whole.left + whole.right) / 2, (m.left + m.right) / 2, 0.01f);
    EXPECT_NEAR((whole.left + whole.right) / 2, (s.left + s.right) / 2, 0.01f);
    EXPECT_NEAR((whole.bottom + whole.top) / 2, (m.bottom + s.top) / 2, 0.01f) << "the pair centred";
}

TEST_F(GmLabelTest, TheArrivalLabelShowsByTheMapsKind) {
    // Builds a search for a mission of the given icon kind. The mission that gets no arrival label
    // is kept out, because it would fail the cases that expect one.
    const auto kind = [](uint32_t k) {
        return [k](uint32_t m, const uint32_t*) { return m != GM_LABEL_NO_ARRIVAL_MISSION && GmMissionGetMapIconKind(m) == k; };
    };
    const uint32_t explorable = FindMission(kind(2)), special = FindMission(kind(14)), plain = FindMission(kind(17));
    // A search without a match does not give a valid mission index, so stop before it is used to
    // enter a mission.
    ASSERT_LT(explorable, CONST_MISSIONS);
    ASSERT_LT(special, CONST_MISSIONS);
    ASSERT_LT(plain, CONST_MISSIONS);
    struct Case {
        uint32_t mission, map;
        bool     shown;
        uint32_t subText;   // 0: none
    } cases[] = {
        {explorable, 1, true, 23681}, {special, 1, true, 23681}, {plain, 0, true, 0},
        {plain, 1, false, 0},         {GM_LABEL_NO_ARRIVAL_MISSION, 0, false, 0},
    };
    for (const Case& c : cases) {
        m_instance->Enter(c.mission, c.map);
        // Clears the label of the previous case; the 1.11 s stepped next outlast its fade.
        // Otherwise Label would find it in a case that expects none.
        GmLabelInit();
        Step(1.1f);
        Step(0.01f);
        GmLabelShowMapName(m_parent);
        const uint32_t label = Label();
        EXPECT_EQ(c.shown, label != 0) << c.mission << " on map kind " << c.map;
        if (!label)
            continue;
        const uint32_t name = ConstMissionGetClientData(c.mission)[MISSION_CLIENT_DATA_NAME_TEXT];
        EXPECT_EQ(std::wstring(TextEncodeId(name)), Coded(FrameGetChild(label, GM_LABEL_CHILD_MAIN))) << c.mission;
        EXPECT_EQ(c.subText ? std::wstring(TextEncodeId(c.subText)) : std::wstring(),
                  Coded(FrameGetChild(label, GM_LABEL_CHILD_SUB)))
            << c.mission;
        uint32_t hold = 0, fade = 0;
        GmLabelGetTimes(label, &hold, &fade);
        // The arrival label holds for 6 s, not the 4 s a message without a time gets.
        EXPECT_EQ(6u, hold);
        Step(2.9f);
        EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(FrameGetChild(label, GM_LABEL_CHILD_MAIN))) << "after a delay of 3 s";
    }
}

// A town an alliance controls names it, as literal text 510 under text
// 33061, in the large style; released, the label names no alliance.
TEST_F(GmLabelTest, TheArrivalLabelOfAControlledTownNamesItsAlliance) {
    const std::wstring alliance(TextEncode(510, {TextParam(TEXT_PARAM_STR1, L"Wardens"), TextParam(TEXT_PARAM_STR1 + 1, L"%num%")}));
    GuildCliDispatch(GcTestTownRow(25, L"Wardens", L"%num%", 1, 1200).Bytes().data(), nullptr);
    // The order matters: the second round sends the release over the control set before the loop,
    // so it shows that a later row replaces the earlier one.
    for (bool controlled : {true, false}) {
        if (!controlled)
            GuildCliDispatch(GcTestTownRow(25, L"", L"", 0, 0, {}, 0).Bytes().data(), nullptr);
        m_instance->Enter(25, 0);
        GmLabelInit();
        Step(1.1f);
        Step(0.01f);
        GmLabelShowMapName(m_parent);
        const uint32_t label = Label();
        ASSERT_NE(0u, label) << controlled;
        const uint32_t     sub  = FrameGetChild(label, GM_LABEL_CHILD_SUB);
        const std::wstring text = Coded(sub);
        // The alliance is only a part of the sub text, so it is searched for inside the whole
        // coded string.
        EXPECT_EQ(controlled, text.find(alliance) != std::wstring::npos) << controlled;
        if (controlled) {
            EXPECT_FLOAT_EQ(FrameGetTextStyleHeight(GM_LABEL_STYLE_SUB_LARGE), FrameGetFontHeight(sub));
        }
    }
}

}  // namespace
