// Attribute states: rank costs, pending changes by sequence, the server's
// points, and which attributes an agent holds.
#include "CharTestSupport.h"

#include "sk/const/Const.h"

using namespace CharClient;

namespace {

// A raise or a lowering takes effect on the client at once: it changes the rank and the points
// left, sends a message and stays pending under a sequence number until AttribOnModAck names it.
// The tests read the outcome from the attribute's entry, the available points and the sent
// messages, where 15 is a raise and 14 a lowering. SetUp gives the agent professions 1 and 2 and
// an attribute state, then picks the first attribute of profession 1 for the tests to change.
class CharAttrib : public CharFixture {
protected:
    static constexpr uint32_t AGENT = 10;
    void SetUp() override {
        CharFixture::SetUp();
        ProfessionSet(AGENT, 1, 2, 0);
        AttribStateCreate(AGENT, 0, 0);
        AttribSetAll(AGENT, 0, nullptr, nullptr, nullptr);
        uint32_t cursor = 0;
        m_attrib = ConstAttribNext(1, &cursor);
        // The enumeration ends with 51 or more, so this stops the test when profession 1 yields no
        // attribute.
        ASSERT_LT(m_attrib, 51u);
    }
    // The entry is looked up on each call, so a check after a change reads the current one.
    const AttribEntry& Entry() { return *CharCliAttribGet(AGENT, m_attrib); }
    void SetPoints(uint32_t points) { AttribSetPointsAvail(AGENT, points); }
    bool Holds(uint32_t agent, uint32_t attrib) {
        uint32_t cursor = 0, a;
        while (CharCliAttribEnum(agent, &cursor, &a)) {
            if (a == attrib)
                return true;
        }
        return false;
    }
    uint32_t m_attrib = 0;
};

}  // namespace

TEST_F(CharAttrib, RankTwelveIsTheLastAndCostsTwenty) {
    AttribSet(AGENT, m_attrib, 11, 11);
    EXPECT_EQ(20, Entry().nextRankCost);
    SetPoints(20);
    CharCliAttribIncrease(AGENT, m_attrib);
    EXPECT_EQ(12, Entry().baseValue);
    // A cost of -1 marks that no further rank exists.
    EXPECT_EQ(-1, Entry().nextRankCost);
    EXPECT_EQ(0, CharCliAttribGetPointsAvail(AGENT));
    ASSERT_EQ(1u, SentOf(15).size());
    EXPECT_EQ(m_attrib, SentOf(15)[0].U32(12));
    // With 50 points at hand, only the rank limit can stop the second raise.
    SetPoints(50);
    CharCliAttribIncrease(AGENT, m_attrib);
    EXPECT_EQ(1u, SentOf(15).size());
}

TEST_F(CharAttrib, LoweringRankOneRefundsOnePointAndRankZeroStays) {
    // The base rank is 1 and the effective value 3; lowering takes one from both, leaving 0 and 2.
    AttribSet(AGENT, m_attrib, 1, 3);
    CharCliAttribDecrease(AGENT, m_attrib);
    EXPECT_EQ(0, Entry().baseValue);
    EXPECT_EQ(2, Entry().value);
    EXPECT_EQ(1, CharCliAttribGetPointsAvail(AGENT));
    CharCliAttribDecrease(AGENT, m_attrib);
    EXPECT_EQ(1u, SentOf(14).size());
}

TEST_F(CharAttrib, PendingRaisesSpendPointsAndTheServerClampsThem) {
    SetPoints(3);
    AttribSet(AGENT, m_attrib, 1, 1);   // next rank costs 2
    CharCliAttribIncrease(AGENT, m_attrib);
    CharCliAttribIncrease(AGENT, m_attrib);   // 1 left, 3 needed
    EXPECT_EQ(1u, SentOf(15).size());
    EXPECT_EQ(1, CharCliAttribGetPointsAvail(AGENT));
    SetPoints(0);   // the pending raise can no longer take its 2 points
    EXPECT_EQ(0, CharCliAttribGetPointsAvail(AGENT));
    // The change's own cost is cut to 0 together with the total, so the two still agree.
    EXPECT_EQ(0, Context()->attribStates[0].mods[0].pointsDelta);
}

TEST_F(CharAttrib, AcknowledgedSequencesAreReusedLastInFirstOut) {
    SetPoints(100);
    CharCliAttribIncrease(AGENT, m_attrib);
    CharCliAttribIncrease(AGENT, m_attrib);
    EXPECT_EQ(0u, SentOf(15)[0].U32(8));
    EXPECT_EQ(1u, SentOf(15)[1].U32(8));
    // Sequence 0 is older and still pending, so this is logged and changes nothing; 1 is
    // acknowledged again after 0 below.
    AttribOnModAck(AGENT, 1);
    EXPECT_TRUE(Logged(L"AttribOnModAck (agent 10, sequence 1): not the oldest pending change"));
    AttribOnModAck(AGENT, 0);
    AttribOnModAck(AGENT, 1);
    CharTest().sent.clear();
    CharCliAttribIncrease(AGENT, m_attrib);
    CharCliAttribIncrease(AGENT, m_attrib);
    ASSERT_EQ(2u, SentOf(15).size());
    // Freed numbers are stacked: 0 went in first and 1 on top of it, so 1 comes out first.
    EXPECT_EQ(1u, SentOf(15)[0].U32(8));
    EXPECT_EQ(0u, SentOf(15)[1].U32(8));
}

TEST_F(CharAttrib, HeldAttributesFollowProfessionsAndChapterAccess) {
    // 51 stands for none found, and the check below is then skipped.
    uint32_t cursor = 0, secondaryPrimary = 51;
    for (uint32_t a = ConstAttribNext(2, &cursor); a < 51; a = ConstAttribNext(2, &cursor)) {
        if (ConstAttribIsPrimary(a))
            secondaryPrimary = a;
    }
    EXPECT_TRUE(Holds(AGENT, m_attrib));
    if (secondaryPrimary < 51) {
        // Profession 2 is only the agent's secondary one, so its primary attribute is not held.
        EXPECT_FALSE(Holds(AGENT, secondaryPrimary));
    }
    // The controlled agent needs the account's access to each chapter; a
    // hero has every chapter.
    CharTest().pvmAccess = 0;
    MakeControlled(1, 20);
    ProfessionSet(20, 1, 2, 0);
    AttribStateCreate(20, 0, 0);
    AttribSetAll(20, 0, nullptr, nullptr, nullptr);
    EXPECT_FALSE(Holds(20, m_attrib));
    // The attributes are set again now that access is 0, so the next check does not rest on what
    // SetUp left.
    AttribSetAll(AGENT, 0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Holds(AGENT, m_attrib));
}
