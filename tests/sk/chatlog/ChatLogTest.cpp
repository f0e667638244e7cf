// The chat log's ring: what is kept, in which order, and when it is emptied.
#include "tests/sk/chat/ChatTestSupport.h"
#include "sk/chatlog/ChatLog.h"

#include <gtest/gtest.h>

namespace {

// Runs the chat log on a clock the test sets by hand and reads it back whole through its
// enumerator. The fixture installs Clock and turns recording on; Lines then collects the kept
// lines so that count, order, channel and time can be compared.
uint64_t s_now;
uint64_t Clock() { return s_now; }

struct Line {
    std::wstring text;
    uint32_t     channel;
    uint64_t     time;
};
std::vector<Line> Lines() {
    std::vector<Line> lines;
    uint32_t index = 0, channel;
    uint64_t time;
    while (const wchar_t* text = ChatLogEnumLines(&index, &channel, &time))
        lines.push_back({text, channel, time});
    // At the end the enumerator sets the channel to COMM_TYPES, also for an empty log, where
    // nothing else would have set it.
    EXPECT_EQ(COMM_TYPES, channel);
    return lines;
}
std::wstring Coded(uint32_t n) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, std::to_wstring(n).c_str())}); }

class ChatLogTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        ChatLogSetClockForTest(Clock);
        // Needed after the base SetUp, whose ChatLogClear stops recording.
        ChatLogEnable();
    }
    void TearDown() override {
        ChatLogSetClockForTest(nullptr);
        ChatTest::TearDown();
    }
};

TEST_F(ChatLogTest, KeepsTheLast512LinesOldestFirstWithTheirChannelAndTime) {
    for (uint32_t n = 0; n < CHAT_LOG_LINES + 3; ++n) {
        s_now = 1000 + n;
        ChatLogAdd(Coded(n).c_str(), n % 7 == 0 ? 3 : n % 7);
    }
    std::vector<Line> lines = Lines();
    ASSERT_EQ(CHAT_LOG_LINES, lines.size());
    EXPECT_EQ(Coded(3), lines.front().text);
    EXPECT_EQ(1003u, lines.front().time);
    EXPECT_EQ(3u, lines.front().channel);
    EXPECT_EQ(Coded(CHAT_LOG_LINES + 2), lines.back().text);
    EXPECT_EQ(uint64_t(1000 + CHAT_LOG_LINES + 2), lines.back().time);
}

TEST_F(ChatLogTest, NoticesOutOfRangeChannelsAndLinesWhileNotRecordingAreNotKept) {
    ChatLogAdd(Coded(1).c_str(), CHAT_CHANNEL_NOT_LOGGED);
    ChatLogAdd(Coded(2).c_str(), COMM_TYPES);
    ChatLogAdd(Coded(3).c_str(), 0xffffffff);
    ChatLogAdd(nullptr, 3);
    // The one line of the six that is kept: its channel is in range, its text is not null and
    // recording is on.
    ChatLogAdd(Coded(4).c_str(), 14);
    ChatLogDisable();
    ChatLogAdd(Coded(5).c_str(), 3);
    std::vector<Line> lines = Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(Coded(4), lines[0].text);

    ChatLogEnable();
    ChatLogReset();
    EXPECT_TRUE(Lines().empty());
    ChatLogAdd(Coded(6).c_str(), 3);
    EXPECT_EQ(1u, Lines().size());  // a reset keeps recording
    ChatLogClear();
    ChatLogAdd(Coded(7).c_str(), 3);
    EXPECT_TRUE(Lines().empty());   // a clear stops it
}

}  // namespace
