// The program's view wiring dresses a character in the costume the
// character client keeps for its agent: the body of the costume's
// appearance and its pieces, the hat by its hat set.
#include "MainWorldTestSupport.h"
#include "GcLoopbackServer.h"

#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvModules.h"
#include "sk/const/Const.h"
#include "base/rtl/Time.h"

#include <vector>

// Swaps the view's composite calls for recorders and checks what the view asks of them for two
// characters with a costume and one without. The costumes are set by agent number before those
// agents exist; creating the agents and one step of the server's clock then makes the views, which
// call into the recording table. Its costume entry adds a record and its piece entry fills that
// record, while the plain entry only raises a counter. The records and the counter outlive a test,
// so SetUp empties them.
void MainFightQuietGraphics(bool on);

namespace {

// What the view asked of the composites.
struct Dressed {
    uint32_t agent, appearance;
    std::vector<std::vector<uint32_t>> pieces;   // {index, piece, dye}
};
std::vector<Dressed> s_costumes;
uint32_t             s_plain;

// The entries are matched by position, so they must keep the order of AvCompositeProcs' members.
const AvCompositeProcs s_recording = {
    [](uint32_t, uint32_t, bool, uint32_t, uint32_t, const MathVec3&, HModel*, float*) {
        ++s_plain;
        return AvCompositeWord(0);
    },
    [](AvCompositeWord) {},
    [](AvCompositeWord) {},
    [](AvCompositeWord, uint32_t, uint32_t) {},
    [](uint32_t, uint32_t*) { return false; },
    [](uint32_t, uint32_t) { return 0u; },
    nullptr, nullptr, nullptr, nullptr, nullptr,
    [](uint32_t agent, uint32_t appearance, uint32_t, uint32_t, const MathVec3&, HModel*, float*) {
        s_costumes.push_back({agent, appearance, {}});
        // The handle counts from one: the first costume gets 1 and the piece entry finds it at
        // index 0, while 0 stays the handle of a plain composite.
        return AvCompositeWord(s_costumes.size());
    },
    [](AvCompositeWord composite, uint32_t index, uint32_t piece, uint32_t dye) -> HModel {
        s_costumes[composite - 1].pieces.push_back({index, piece, dye});
        return nullptr;
    },
};

class MainCostumeTest : public MainWorldTest {
protected:
    void SetUp() override {
        MainWorldTest::SetUp();
        TimeSetRealTime(TIME_EPOCH_FILETIME, 1000);
        MainFightQuietGraphics(true);
        AvSetCompositeProcs(&s_recording);
        AvStartup();
        // Emptied after the startup, so that only what the test's own agents cause is counted.
        s_costumes.clear();
        s_plain = 0;
    }
    void TearDown() override {
        AvShutdown();
        MainFightQuietGraphics(false);
        MainWorldTest::TearDown();
    }
    CGcTestArchive m_archive{"MainCostume"};
};

}  // namespace

TEST_F(MainCostumeTest, TheViewDressesACharacterInTheCostumeTheCharacterClientKeeps) {
    const uint32_t hat = ConstCostumeGetHat(5, 3);
    const CharClient::Costume coat = {0x1234, {0x50011, 0, hat, 0, 0x33}, {7, 0, 8, 0, 9}, 3};
    CharCliCostumeSet(10, &coat);
    // A profession beyond the table chooses no hat set: the piece is worn
    // as it is.
    const CharClient::Costume odd = {0x1234, {0, 0, hat, 0, 0}, {0, 0, 1, 0, 0}, 200};
    CharCliCostumeSet(11, &odd);
    Server(CGcRecord(AGENT_MSG_SET_TIME).U32(1000));
    Server(GcTestAgentCreate(10, SK_AGENTDEF_CHAR, 500, 500, CHAR_CLASS_PLAYER_BASE + 1));
    Server(GcTestAgentCreate(11, SK_AGENTDEF_CHAR, 530, 500, CHAR_CLASS_PLAYER_BASE + 2));
    Server(GcTestAgentCreate(90, SK_AGENTDEF_CHAR, 560, 500, CHAR_CLASS_MONSTER_BASE + 1));
    ServerTime(1);
    ASSERT_EQ(AV_TYPE_CHAR, AvGetType(10));
    ASSERT_EQ(AV_TYPE_CHAR, AvGetType(90));

    ASSERT_EQ(2u, s_costumes.size()) << "only the agents with a costume";
    EXPECT_EQ(10u, s_costumes[0].agent);
    EXPECT_EQ(0x1234u, s_costumes[0].appearance);
    const uint32_t set = ConstCostumeFindHatSet(hat, 3);
    ASSERT_NE(0u, set);
    // Slots 1 and 3 are 0 and left out. 0x50011 already has a high word and passes unchanged; 0x33
    // has none and gets 43 there, which makes 0x2B0033.
    const std::vector<std::vector<uint32_t>> pieces = {
        {0, 0x50011, 7}, {2, set | 43u << 16, 8}, {4, 0x33 | 43u << 16, 9}};
    EXPECT_EQ(pieces, s_costumes[0].pieces) << "worn pieces only; the hat by its set for the record's profession";
    EXPECT_EQ(11u, s_costumes[1].agent);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{2, hat | 43u << 16, 1}}), s_costumes[1].pieces);
    EXPECT_GE(s_plain, 1u) << "the other character in its own look";
}
