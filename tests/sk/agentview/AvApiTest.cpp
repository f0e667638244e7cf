// The agent view's entry points: answers with a view, from the character
// data record without one, and the defaults when there is neither.
#include "AvTestSupport.h"
#include "sk/agentview/AvChar.h"

namespace {

// Starts the agent view on top of the common fixture and stops it before that goes away. The
// allegiance, flag and profession tables are shared by the tests, so they are emptied before each
// one.
class AvApiTest : public CAvTest {
protected:
    void SetUp() override {
        CAvTest::SetUp();
        g_avTestAllegiance.clear();
        g_avTestCharFlags.clear();
        g_avTestCharProfession.clear();
        AvStartup();
    }
    void TearDown() override {
        AvShutdown();
        CAvTest::TearDown();
    }
    // Makes the agent first and its view second, as a player when a player number is given. The
    // agent stands at x = 100 * id, so id 3 is at 300, which the rectangle queries rely on.
    // Callers check the result for null.
    IAgentView::CChar* Char(uint32_t id, uint32_t player = 0) {
        Create(id, 100.0f * id, 0);
        player ? AvCreatePlayerChar(id, 0, player) : AvCreateChar(id, 0);
        return static_cast<IAgentView::CChar*>(AvFindChar(id));
    }
};

TEST_F(AvApiTest, WithoutAViewOrRecordTheQueriesGiveTheirDefaults) {
    const uint32_t nobody = 40;
    EXPECT_EQ(0u, AvGetType(nobody));
    EXPECT_EQ(7u, AvGetAllegiance(nobody));
    EXPECT_EQ(255u, AvGetCharLevel(nobody));
    EXPECT_EQ(0u, AvGetCharPlayer(nobody));
    EXPECT_EQ(0u, AvGetCharStatus(nobody));
    EXPECT_FALSE(AvIsCharacter(nobody));
    EXPECT_FALSE(AvIsPlayerChar(nobody));
    EXPECT_FALSE(AvIsCharFlagged(nobody));
    EXPECT_EQ(nullptr, AvGetCharView(nobody));
    EXPECT_FALSE(AvMatchesFilter(nobody, 0xffffffff));
    // The nines show that both outputs are written even when nothing is known about the agent.
    uint32_t primary = 9, secondary = 9;
    AvGetProfessions(nobody, &primary, &secondary);
    EXPECT_EQ(0u, primary);
    EXPECT_EQ(0u, secondary);
    AvCharStat health;
    AvGetHealth(nobody, &health);
    EXPECT_EQ(1.0f, health.fraction) << "a full bar";
    EXPECT_EQ(0u, health.maximum);
    EXPECT_EQ(0.0f, health.pending);
    // The velocity query works the other way round: when it returns false it leaves the caller's
    // vector alone, so the result must be checked before use.
    MathVec3 v = { 7, 7, 7 };
    EXPECT_FALSE(AvGetVelocity(&v, nobody));
    EXPECT_EQ(7.0f, v.x);
    AvSetAlphaLimit(nobody, 3);
    // Get makes a record on demand, so a query that used it would leave one behind for every id
    // ever asked about. Such a record with a level would also count as a character.
    EXPECT_FALSE(AvCharDataKnown(nobody)) << "reading made no record";
}

TEST_F(AvApiTest, AnIdOfTheInterfacesRangeMakesNoViewAndGrowsNoTable) {
    // The first id past the table's range and one near the top of 32 bits. Ids index the view
    // table, so accepting such an id would ask for a huge table.
    for (uint32_t id : { AV_AGENT_ID_LIMIT, 0xFFFFFFF0u }) {
        AvCreateChar(id, 0);
        AvCreatePlayerChar(id, 0, 3);
        EXPECT_EQ(0u, AvGetType(id)) << id;
    }
    EXPECT_EQ(0u, ManagerGetCount()) << "the table stays empty";
}

TEST_F(AvApiTest, TheDataRecordAnswersForACharacterWithoutAView) {
    // Creates the record while no agent or view exists for id 41. The level set next is what makes
    // it count as a character.
    IAgentView::CCharData* data = AvCharDataGet(41);
    data->level = 12;
    data->primary = 3;
    data->secondary = 5;
    EXPECT_TRUE(AvIsCharacter(41)) << "a record with a level";
    EXPECT_EQ(12u, AvGetCharLevel(41));
    uint32_t primary, secondary;
    AvGetProfessions(41, &primary, &secondary);
    EXPECT_EQ(3u, primary);
    EXPECT_EQ(5u, secondary);
    // The shown value trails the current one after a change. The answer takes the smaller, here
    // 0.4 of 0.4 and 0.6.
    data->stats[AV_CHAR_STAT_HEALTH].shown = 0.4f;
    data->stats[AV_CHAR_STAT_HEALTH].current = 0.6f;
    data->stats[AV_CHAR_STAT_HEALTH].maximum = 480;
    AvCharStat health;
    AvGetHealth(41, &health);
    EXPECT_FLOAT_EQ(0.4f, health.fraction) << "the smaller of the two";
    EXPECT_EQ(480u, health.maximum);
    // Death empties the bar whatever the stored values are, and the 0.4 moves to the pending part.
    data->status = AV_CHAR_STATUS_DEAD;
    AvGetHealth(41, &health);
    EXPECT_EQ(0.0f, health.fraction);
    EXPECT_FLOAT_EQ(0.4f, health.pending) << "dead without a view: the stored value";
    EXPECT_EQ(AV_CHAR_STATUS_DEAD, health.status);
    AvResetCharData(41);
    EXPECT_EQ(255u, AvGetCharLevel(41));
}

TEST_F(AvApiTest, AViewAnswersForItself) {
    IAgentView::CChar* view = Char(3, 7);
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(AvIsCharacter(3));
    EXPECT_TRUE(AvIsPlayerChar(3));
    EXPECT_EQ(view, AvGetCharView(3));
    EXPECT_TRUE(AvMatchesFilter(3, AV_TYPE_CHAR | 0x100));
    g_avTestCharFlags[3] = 0x10;
    EXPECT_TRUE(AvIsCharFlagged(3));
    // Set on the view's own data and not on the pooled record, so the answer shows which of the
    // two is asked when both exist.
    view->DataVisible().status = AV_CHAR_STATUS_DEAD;
    AvCharStat health;
    AvGetHealth(3, &health);
    EXPECT_EQ(0.0f, health.fraction);
    EXPECT_EQ(0.0f, health.regeneration);
    EXPECT_EQ(1.0f, health.pending) << "dead with a view: the whole bar pending";
    // A view faded to nothing is still enumerated below.
    AvSetAlphaLimit(3, 0);
    TArray<uint32_t> ids;
    AvEnumAgents(AV_TYPE_CHAR | 0x100, &ids);
    ASSERT_EQ(1u, ids.Count());
    EXPECT_EQ(3u, ids[0]);
    // The list is emptied by hand between calls, so each count belongs to one query.
    ids.SetCount(0);
    // The agent at x = 300 lies between 250 and 350 and outside the second rectangle, which starts
    // at 1000.
    AvEnumAgentsInRect(AgentRect{ 250, -50, 350, 50 }, AV_TYPE_CHAR | 0x100, &ids);
    EXPECT_EQ(1u, ids.Count());
    ids.SetCount(0);
    AvEnumAgentsInRect(AgentRect{ 1000, -50, 1100, 50 }, AV_TYPE_CHAR | 0x100, &ids);
    EXPECT_EQ(0u, ids.Count());
}

TEST_F(AvApiTest, AViewWithoutAPrimaryProfessionTakesItsRecordsWhenTheRecordHasOne) {
    const struct {
        uint32_t shownPrimary, recordFlags, recordPrimary, primary;
    } cases[] = {
        { 0, 0x10, 6, 6 }, { 0, 0x20, 6, 6 }, { 0, 0x2000, 6, 6 },
        { 0, 0x8, 6, 0 },   // a record kind without a profession
        { 4, 0x10, 6, 4 },  // the view's own primary stands
        { 0, 0x10, 0, 0 },
    };
    uint32_t id = 50;
    // A new id for each case, beginning at 51, so no view or data of an earlier case is reused.
    for (const auto& c : cases) {
        IAgentView::CChar* view = Char(++id);
        ASSERT_NE(nullptr, view);
        view->DataVisible().primary = (uint8_t)c.shownPrimary;
        view->DataVisible().secondary = 2;
        g_avTestCharFlags[id] = c.recordFlags;
        g_avTestCharProfession[id] = c.recordPrimary;
        uint32_t primary = 9, secondary = 9;
        AvGetProfessions(id, &primary, &secondary);
        EXPECT_EQ(c.primary, primary) << "flags " << c.recordFlags << ", shown " << c.shownPrimary;
        // The secondary comes from the view in every case, even where the primary was taken from
        // the client record.
        EXPECT_EQ(2u, secondary);
    }
    // Without a view the data record's bytes stand as they are.
    AvCharDataGet(70)->level = 3;
    // Flags and profession would qualify in the table above, yet the primary stays 0 because this
    // lookup is for views.
    g_avTestCharFlags[70] = 0x10;
    g_avTestCharProfession[70] = 6;
    uint32_t primary = 9, secondary = 9;
    AvGetProfessions(70, &primary, &secondary);
    EXPECT_EQ(0u, primary);
}

}  // namespace
