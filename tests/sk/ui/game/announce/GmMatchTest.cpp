// The match-up display on the frame tests' root with the mission client's
// teams set by the test: when it shows, the panels' order by rating, their
// delays and places on the circle, the rating line and the display's end.
#include "GmAnnounceTest.h"

#include "sk/const/ConstChar.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/game/GmMatch.h"

#include <gtest/gtest.h>

#include <cmath>

// What the emblem figures were sent (GmAnnounceNeighbours.cpp).
extern std::vector<std::pair<uint32_t, uint32_t>> g_dollMsgs;

namespace {

// Fills the mission client with made-up teams, shows the match-up display on a parent frame and
// reads the panels back through the frame tree. A panel's child code is its team id, so the same
// number finds a team in the ratings, in the expected order and on the screen. The team data is
// shared beyond the fixture and is emptied after each test, once the parent and the display on it
// are gone.
class GmMatchTest : public GmAnnounceTest {
protected:
    void SetUp() override {
        GmAnnounceTest::SetUp();
        m_parent = CreateParent();
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        MissionCliSetTeamsForTest(nullptr, 0);
        GmAnnounceTest::TearDown();
    }
    // Teams 1..n with one party each (party 100 + team), rated as given,
    // and the display of them.
    void Show(std::initializer_list<uint32_t> ratings) {
        m_names.clear();
        std::vector<MissionCliTeamPartyForTest> parties;
        std::vector<uint32_t>                   ids;
        uint32_t                                team = 1;
        for (uint32_t rating : ratings) {
            m_names.push_back(GmLiteral((L"Team " + std::to_wstring(team)).c_str()));
            // The last value is the team's colour, kept within 1 to 7: team 1 gets 2, team 6 gets
            // 7 and team 7 would get 1.
            parties.push_back({team, 100 + team, nullptr, rating, 0, 1, 1 + team % 7});
            ids.push_back(team++);
        }
        // The names are linked only after the last push_back. Growing m_names can move its
        // strings, and a pointer taken earlier would then dangle.
        for (size_t i = 0; i < parties.size(); ++i)
            parties[i].name = m_names[i].c_str();
        MissionCliSetTeamsForTest(parties.data(), (uint32_t)parties.size());
        GmMatchShow(m_parent, ids.data(), (uint32_t)ids.size());
    }
    // Looked up anew on each call, since the display removes itself at its end; 0 then means it is
    // gone.
    uint32_t Display() { return FrameGetChild(m_parent, 0); }
    // The panels' team ids in child order.
    std::vector<uint32_t> Order() {
        std::vector<uint32_t> teams;
        for (uint32_t p = FrameGetRelative(Display(), FRAME_REL_FIRST_CHILD, 0); p;
             p = FrameGetRelative(Display(), FRAME_REL_NEXT_SIBLING, p))
            teams.push_back(FrameGetChildCode(p));
        return teams;
    }

    uint32_t                  m_parent = 0;
    // Owns the characters the parties' name pointers refer to; the next Show replaces them.
    std::vector<std::wstring> m_names;
};

// Needs map 1, one of the regions 3, 12 or 16, and at least two teams. The failing cases break one
// condition at a time: a single team, map 0 or 2, and the regions 2 and 4 on either side of 3.
TEST(GmMatchGate, OnlyACompetitiveExplorableGameOfTeamsShowsIt) {
    struct Case {
        uint32_t map, region, teams;
        bool     shown;
    } cases[] = {{1, 3, 2, true},  {1, 12, 5, true}, {1, 16, 2, true}, {1, 3, 1, false},
                 {0, 3, 2, false}, {2, 16, 2, false}, {1, 2, 4, false}, {1, 4, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, GmMatchIsShown(c.map, c.region, c.teams)) << c.map << " " << c.region << " " << c.teams;
}

TEST_F(GmMatchTest, ATeamWithoutAPartyIsLeftOutAndTheDollGetsTheTeamsColours) {
    // The list is global and may hold messages of an earlier test, while the comparison below is
    // exact in content and order.
    g_dollMsgs.clear();
    MissionCliTeamPartyForTest party = {1, 101, nullptr, 1500, 0, 1, 3};
    MissionCliSetTeamsForTest(&party, 1);
    const uint32_t ids[] = {1, 2};
    GmMatchShow(m_parent, ids, 2);
    ASSERT_NE(0u, Display());
    EXPECT_EQ(std::vector<uint32_t>{1}, Order()) << "team 2 has no party";
    uint32_t primary = 0;
    ConstColorGetPrimary(&primary, 3);
    // As an unsigned value -129 is 0xFFFFFF7F, a mask with every bit set but bit 7. The colour 3
    // given to the party comes back as the primary colour and as the override id.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{GMDOLL_MSG_PART_MASK, (uint32_t)-129},
                                                         {GMDOLL_MSG_BACKDROP, primary},
                                                         {GMDOLL_MSG_CAPE, 0},
                                                         {GMDOLL_MSG_OVERRIDE_ID, 3},
                                                         {GMDOLL_MSG_PRESET, 0},
                                                         {GMDOLL_MSG_ALPHA, 0}}),
              g_dollMsgs);
}

TEST_F(GmMatchTest, TwoTeamsShowTogetherAfterTwoSecondsAboveAndBelowTheCentre) {
    Show({0, 1500});
    ASSERT_NE(0u, Display());
    EXPECT_EQ((std::vector<uint32_t>{2, 1}), Order()) << "the unrated team last";
    // The child codes are team ids, not places in the order: 2 is the team rated 1500, though it
    // comes first.
    const uint32_t rated = FrameGetChild(Display(), 2), unrated = FrameGetChild(Display(), 1);
    EXPECT_FLOAT_EQ(2.0f, GmMatchTeamGetDelay(rated));
    EXPECT_FLOAT_EQ(2.0f, GmMatchTeamGetDelay(unrated));
    // A team without a rating shows text 537 where a rated one shows its number; the frame around
    // it, text 531, is the same for both.
    EXPECT_EQ(std::wstring(TextEncode(531, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(537)), TextParam(TEXT_PARAM_NUM1, 1000u)})),
              Coded(FrameGetChild(unrated, GM_MATCH_TEAM_CHILD_RATING)));
    const std::wstring number = TextEncode(4, {TextParam(TEXT_PARAM_NUM1, 1500u)});
    EXPECT_EQ(std::wstring(TextEncode(531, {TextParam(TEXT_PARAM_CODED1, number.c_str()), TextParam(TEXT_PARAM_NUM1, 1000u)})),
              Coded(FrameGetChild(rated, GM_MATCH_TEAM_CHILD_RATING)));
    EXPECT_EQ(m_names[1], Coded(FrameGetChild(rated, GM_MATCH_TEAM_CHILD_NAME)));

    FrameRectLayoutPass();
    const FrameRect screen = FrameGetRect(Display());
    const float     cx = (screen.left + screen.right) / 2, cy = (screen.bottom + screen.top) / 2;
    const auto      a = Centre(rated), b = Centre(unrated);
    EXPECT_NEAR(cx, a.first, 0.01f);
    // Heights grow upwards, so subtracting from the centre moves down.
    EXPECT_NEAR(cy - 100, a.second, 0.01f) << "the first 100 below the centre";
    EXPECT_NEAR(cx, b.first, 0.01f);
    EXPECT_NEAR(cy + 100, b.second, 0.01f) << "the second 100 above";

    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(rated));
    Step(1.99f);
    // The delay of 2 s runs out within this short step. Half a second later a fade of one second
    // is at 0.50 or 0.51, whether it counts from 2 s or from the step's end.
    Step(0.02f);
    Step(0.5f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(rated), 0.02f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(unrated), 0.02f) << "both at once";
}

TEST_F(GmMatchTest, SixTeamsComeAFifthOfASecondApartOnTheWideCircleAndTheDisplayEndsWithTheLast) {
    Show({1600, 1200, 0, 1400, 1000, 1800});
    ASSERT_NE(0u, Display());
    // Ratings rise along the order: 1000, 1200, 1400, 1600, 1800 for teams 5, 2, 4, 1 and 6. Team
    // 3 with rating 0 is placed last instead of being sorted as the lowest.
    EXPECT_EQ((std::vector<uint32_t>{5, 2, 4, 1, 6, 3}), Order());
    const std::vector<uint32_t> order = Order();
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_NEAR(2.0f + 0.2f * i, GmMatchTeamGetDelay(FrameGetChild(Display(), order[i])), 1e-5f) << i;
    // The circle is wider for six teams than for three or four; two teams stand only 100 from the
    // centre.
    EXPECT_FLOAT_EQ(240.0f, GmMatchRadius(6));
    EXPECT_FLOAT_EQ(200.0f, GmMatchRadius(3));
    EXPECT_FLOAT_EQ(200.0f, GmMatchRadius(4));

    FrameRectLayoutPass();
    const FrameRect screen = FrameGetRect(Display());
    const float     cx = (screen.left + screen.right) / 2, cy = (screen.bottom + screen.top) / 2;
    for (size_t i = 0; i < order.size(); ++i) {
        // Places start at the bottom and go round by the right. Of six, place 0 is 240 straight
        // below the centre, place 1 at 60 degrees is about 208 to the right and 120 below, and
        // place 3 is at the top.
        const float angle = 6.28318531f * i / 6;
        const auto  at = Centre(FrameGetChild(Display(), order[i]));
        EXPECT_NEAR(cx + 240 * std::sin(angle), at.first, 0.05f) << i;
        EXPECT_NEAR(cy - 240 * std::cos(angle), at.second, 0.05f) << i;
    }

    // The last panel fades in at 3 s and out 10 s later, in half a second.
    for (int i = 0; i < 133; ++i)
        Step(0.1f);
    EXPECT_NE(0u, Display()) << "the last panel still fading out at 13.3 s";
    // Reaches 14.3 s, past the 13.5 s at which the last panel's fade ends.
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_EQ(0u, Display()) << "gone with the last panel";
}

}  // namespace
