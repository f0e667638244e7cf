// The message catalogue: ids as the screens name them, ascending and unique.
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

TEST(UiMsg, IdsAgreeWithTheScreensThatUseThem) {
    // The numbers are written out by hand, so a constant that changes in the catalogue fails here
    // instead of quietly changing for its senders and receivers. The name is spelled as text to
    // check the lookup as well; a renamed message needs both edited.
    struct Case {
        uint32_t    id, expected;
        const char* name;
    } const cases[] = {
        {UI_MSG_AGENT_INIT_REPORTING, 0x1000006f, "UI_MSG_AGENT_INIT_REPORTING"},
        {UI_MSG_CHAR_CREATE_START, 0x10000093, "UI_MSG_CHAR_CREATE_START"},
        {UI_MSG_CINEMATIC_STARTED, 0x10000075, "UI_MSG_CINEMATIC_STARTED"},
        {UI_MSG_GAME_LEFT, 0x1000010e, "UI_MSG_GAME_LEFT"},
        {UI_MSG_GET_UI_STATE, 0x10000170, "UI_MSG_GET_UI_STATE"},
        {UI_MSG_GUILD_CHANGED, 0x100000c9, "UI_MSG_GUILD_CHANGED"},
        {UI_MSG_GUILD_LIST_RESET, 0x100000ca, "UI_MSG_GUILD_LIST_RESET"},
        {UI_MSG_GUILD_MEMBER_ADDED, 0x100000d6, "UI_MSG_GUILD_MEMBER_ADDED"},
        {UI_MSG_GUILD_MEMBER_UPDATED, 0x100000d8, "UI_MSG_GUILD_MEMBER_UPDATED"},
        {UI_MSG_GUILD_ROSTER_CHANGED, 0x100000d7, "UI_MSG_GUILD_ROSTER_CHANGED"},
        {UI_MSG_LAUNCH_URL, 0x1000017b, "UI_MSG_LAUNCH_URL"},
        {UI_MSG_LEAVE_GAME, 0x1000009b, "UI_MSG_LEAVE_GAME"},
        {UI_MSG_LOADING_START, 0x1000010f, "UI_MSG_LOADING_START"},
        {UI_MSG_MAP_LOAD, 0x10000096, "UI_MSG_MAP_LOAD"},
        {UI_MSG_PARTY_CHANGED, 0x10000112, "UI_MSG_PARTY_CHANGED"},
        {UI_MSG_PARTY_MEMBER_ADDED, 0x10000121, "UI_MSG_PARTY_MEMBER_ADDED"},
        {UI_MSG_PARTY_MEMBER_REMOVED, 0x10000126, "UI_MSG_PARTY_MEMBER_REMOVED"},
        {UI_MSG_PLAYER_CHAR_RESET, 0x10000013, "UI_MSG_PLAYER_CHAR_RESET"},
        {UI_MSG_PLAY_CANCELLED, 0x10000171, "UI_MSG_PLAY_CANCELLED"},
        {UI_MSG_PLAY_RESULT, 0x10000110, "UI_MSG_PLAY_RESULT"},
        {UI_MSG_PLAY_STATE_CHANGED, 0x10000050, "UI_MSG_PLAY_STATE_CHANGED"},
        {UI_MSG_QUERY_CHAR_CREATE_ACTIVE, 0x10000167, "UI_MSG_QUERY_CHAR_CREATE_ACTIVE"},
        {UI_MSG_QUERY_CHAR_CREATE_OWNS_GAME, 0x10000168, "UI_MSG_QUERY_CHAR_CREATE_OWNS_GAME"},
        {UI_MSG_RATING_NOTICE_START, 0x10000142, "UI_MSG_RATING_NOTICE_START"},
        {UI_MSG_RATING_NOTICE_STOP, 0x10000143, "UI_MSG_RATING_NOTICE_STOP"},
        {UI_MSG_SHOW_LEAVE_DIALOG, 0x1000016c, "UI_MSG_SHOW_LEAVE_DIALOG"},
        {UI_MSG_SHOW_MESSAGE, 0x1000007e, "UI_MSG_SHOW_MESSAGE"},
        {UI_MSG_SHOW_NOTICE, 0x100000a8, "UI_MSG_SHOW_NOTICE"},
        {UI_MSG_SHOW_OPTIONS, 0x1000016d, "UI_MSG_SHOW_OPTIONS"},
        {UI_MSG_SHOW_QUESTION, 0x1000013c, "UI_MSG_SHOW_QUESTION"},
        {UI_MSG_SHOW_RETURN_PROMPT, 0x1000017e, "UI_MSG_SHOW_RETURN_PROMPT"},
        {UI_MSG_UPLOAD_CHAR_SUMMARY, 0x10000099, "UI_MSG_UPLOAD_CHAR_SUMMARY"},
        {UI_MSG_URL_LAUNCHED, 0x1000017d, "UI_MSG_URL_LAUNCHED"},
        {UI_MSG_URL_LAUNCH_DECLINED, 0x1000017c, "UI_MSG_URL_LAUNCH_DECLINED"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.id) << c.name;
        // An ASSERT, since the next line compares C strings and a missing name would be null. It
        // ends the test at the first missing name, so later rows are not reported in that run.
        ASSERT_TRUE(UiMsgGetName(c.expected)) << c.name;
        EXPECT_STREQ(c.name, UiMsgGetName(c.expected));
    }
}

TEST(UiMsg, ListIsAscendingWithinTheRangeAndUnnamedIdsHaveNoName) {
    // UI_MSG_LIST applies the macro to each entry, and this one keeps only the id and a comma,
    // which makes the array follow the list's own order. The macro is removed again right after,
    // so its name stays free.
    const uint32_t ids[] = {
#define UI_MSG_ID(name, id) id,
        UI_MSG_LIST(UI_MSG_ID)
#undef UI_MSG_ID
    };
    for (size_t i = 0; i < sizeof(ids) / sizeof(ids[0]); ++i) {
        EXPECT_GE(ids[i], 0x10000001u);
        EXPECT_LE(ids[i], 0x100008bfu);   // the last of the ranges handed out
        if (i) {
            // Strictly less than, so the same check catches an id used twice as well as one out of
            // order. The first entry has nothing before it, hence the test of i.
            EXPECT_LT(ids[i - 1], ids[i]) << std::hex << ids[i];
        }
    }
    // 0x10000000 lies just below the lowest id allowed above, 0 lies far outside, and the other
    // three are inside the range but have no entry. The lookup must answer null for these rather
    // than the name of a neighbour.
    for (uint32_t unnamed : {0x10000000u, 0x10000115u, 0x100001bau, 0x100001bbu, 0u})
        EXPECT_EQ(nullptr, UiMsgGetName(unnamed)) << std::hex << unnamed;
}
