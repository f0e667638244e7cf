// The controlled character's scale row (191) tells the windows of the
// character again; they read the agent through the message's pointer, as
// they do for the agent view's own message of the same id.
#include "CharTestSupport.h"

#include "tests/support/GcHostile.h"
#include "tests/support/GcTestRecord.h"

TEST_F(CharFixture, TheControlledCharactersScaleRowNamesItsAgentThroughAPointer) {
    MakeControlled(1, 100);
    Clear();
    GcHostileResult result = GcHostileFeed(CGcRecord(191).U32(100).Bytes());
    EXPECT_EQ("", result.fault);
    const std::vector<CharTestBroadcast> told = BroadcastsOf(UI_MSG_AGENT_CHAR_CREATED);
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(100u, told[0].Word(0)) << "the record holds the agent";
    Clear();
    GcHostileFeed(CGcRecord(191).U32(101).Bytes());
    EXPECT_TRUE(BroadcastsOf(UI_MSG_AGENT_CHAR_CREATED).empty()) << "another agent";
}
