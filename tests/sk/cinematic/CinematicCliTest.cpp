// The cinematic client over recorded sends and broadcasts: the server's
// messages become the layer's UI messages, a repeated start or stop and the
// malformed ones are dropped, and the skip goes out only while a cinematic
// runs.
#include "sk/cinematic/CinematicCli.h"
#include "sk/cinematic/cli/CineCli.h"
#include "net/msg/Msg.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds hand-built server records to CinematicCliDispatch and compares what comes out at two
// recorders: Broadcast flattens a UI message into a Heard, and Send keeps the code of a sent
// record. Both write to globals, which the fixture clears before it resets the client and installs
// them. Server builds records from plain words and Scene the one that carries text. The last test
// leaves the recorders aside and looks at the message channel's own rows.
struct Heard {
    uint32_t     msgId;
    uint32_t     a = 0, b = 0;
    float        seconds = 0;
    std::wstring text;
};
std::vector<Heard>    s_heard;
std::vector<uint32_t> s_sent;

// What param is depends on the id: a pointer to a struct, a pointer to a float, or the value
// itself. A new message needs a case of the right kind here, or only its id is recorded.
void Broadcast(uint32_t msgId, void* param) {
    Heard h;
    h.msgId = msgId;
    switch (msgId) {
    case UI_MSG_CINEMATIC_SKIP_COUNT:
        h.a = ((const CinematicSkipCountMsg*)param)->count;
        h.b = ((const CinematicSkipCountMsg*)param)->total;
        break;
    case UI_MSG_CINEMATIC_STARTED:
    // The value travels in the pointer itself, so a start with 1 arrives as address 1 and must not
    // be dereferenced.
    case UI_MSG_CINEMATIC_LETTERBOX: h.a = (uint32_t)(uintptr_t)param; break;
    case UI_MSG_CINEMATIC_SUBTITLE:
        h.text = ((const CinematicSubtitleMsg*)param)->codedText;
        h.a = ((const CinematicSubtitleMsg*)param)->ms;
        break;
    case UI_MSG_CINEMATIC_FADE_IN: h.seconds = *(const float*)param; break;
    case UI_MSG_CINEMATIC_FADE_OUT:
        h.seconds = ((const CinematicFadeOutMsg*)param)->seconds;
        h.a = ((const CinematicFadeOutMsg*)param)->color;
        h.b = ((const CinematicFadeOutMsg*)param)->blendMode;
        break;
    default: break;
    }
    s_heard.push_back(h);
}
void Send(uint32_t bytes, const void* record) {
    // A failed ASSERT returns from this function, so a record of another size is neither read nor
    // listed.
    ASSERT_EQ(bytes, 4u);
    uint32_t code;
    memcpy(&code, record, 4);
    s_sent.push_back(code);
}

void Server(std::initializer_list<uint32_t> words) {
    std::vector<uint32_t> record(words);
    // Pads the record to 64 words, so fields a test leaves out, as in {CINE_MSG_STOP}, read as
    // zero.
    record.resize(64, 0);
    CinematicCliDispatch(record.data(), nullptr);
}
// Row 260 with its text (UTF-16 units from word 3).
void Scene(uint32_t ms, uint32_t kind, const wchar_t* text) {
    // Two UTF-16 units fit in a word, so the text slot takes half as many words as it has
    // characters, after the three words of code, time and kind.
    std::vector<uint32_t> record(3 + CINE_SCENE_TEXT_CHARS / 2, 0);
    record[0] = CINE_MSG_SCENE;
    record[1] = ms;
    record[2] = kind;
    // Copies no terminator; the zeroed record supplies it as long as the text is shorter than the
    // slot.
    memcpy(&record[3], text, 2 * wcslen(text));
    CinematicCliDispatch(record.data(), nullptr);
}

class CinematicCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_heard.clear();
        s_sent.clear();
        // Runs before the recorders go in, so nothing the reset might report ends up in a test's
        // lists.
        CinematicCliReset();
        CinematicCliSetBroadcastProc(Broadcast);
        CinematicCliSetSendProc(Send);
    }
    void TearDown() override {
        CinematicCliSetBroadcastProc(nullptr);
        CinematicCliSetSendProc(nullptr);
        // Runs after the recorders are taken out, for the same reason.
        CinematicCliReset();
    }
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const Heard& h : s_heard)
            ids.push_back(h.msgId);
        return ids;
    }
};

TEST_F(CinematicCliTest, ACinematicFromStartToStop) {
    Server({CINE_MSG_START, 0});
    EXPECT_TRUE(CinematicCliIsRunning());
    Server({CINE_MSG_LETTERBOX, 1});
    Scene(2500, CINE_SCENE_SUBTITLE, L"\x0108");
    Server({CINE_MSG_SKIP_COUNT, 1, 3});
    Server({CINE_MSG_SKIP_DISABLE});
    Scene(2000, CINE_SCENE_FADE_IN, L"");
    Scene(500, CINE_SCENE_FADE_OUT, L"");
    // Handled without a UI message: the expected ids go straight from the fade out to the stop.
    Server({CINE_MSG_STATEMENTS, 4, 1, 2, 3, 4});
    Server({CINE_MSG_STOP});
    EXPECT_FALSE(CinematicCliIsRunning());
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{UI_MSG_CINEMATIC_STARTED, UI_MSG_CINEMATIC_LETTERBOX,
                                            UI_MSG_CINEMATIC_SUBTITLE, UI_MSG_CINEMATIC_SKIP_COUNT,
                                            UI_MSG_CINEMATIC_SKIP_DISABLE, UI_MSG_CINEMATIC_FADE_IN,
                                            UI_MSG_CINEMATIC_FADE_OUT, UI_MSG_CINEMATIC_STOPPED}));
    EXPECT_EQ(s_heard[0].a, 0u);
    EXPECT_EQ(s_heard[1].a, 1u);
    EXPECT_EQ(s_heard[2].text, L"\x0108");
    EXPECT_EQ(s_heard[2].a, 2500u);
    EXPECT_EQ(s_heard[3].a, 1u);
    EXPECT_EQ(s_heard[3].b, 3u);
    // Fades are broadcast in seconds, 2000 ms becoming 2.0 and 500 ms becoming 0.5, while the
    // subtitle above keeps its milliseconds.
    EXPECT_FLOAT_EQ(s_heard[5].seconds, 2.0f);
    EXPECT_FLOAT_EQ(s_heard[6].seconds, 0.5f);
    // The record carries neither a colour nor a blend mode, so the opaque black here and the 7
    // below are the client's own values.
    EXPECT_EQ(s_heard[6].a, 0xff000000u);
    EXPECT_EQ(s_heard[6].b, 7u);
}

// A repeated start or stop, a skip count above its total and an unknown
// scene, an empty subtitle and one that is no coded text are dropped; the running flag stays as it was.
TEST_F(CinematicCliTest, MalformedMessagesAreDropped) {
    // No cinematic has started yet, so this stop is already a repeated one.
    Server({CINE_MSG_STOP});
    EXPECT_FALSE(CinematicCliIsRunning());
    Server({CINE_MSG_START, 1});
    // Sent with 0 where the first start had 1, so the check of s_heard[0].a at the end shows that
    // the first one counted.
    Server({CINE_MSG_START, 0});
    EXPECT_TRUE(CinematicCliIsRunning());
    Server({CINE_MSG_SKIP_COUNT, 4, 3});
    Scene(100, 3, L"\x0108");
    Scene(100, CINE_SCENE_SUBTITLE, L"");
    Scene(100, CINE_SCENE_SUBTITLE, L"\x0108\x0101");   // not coded text
    Server({CINE_MSG_STOP});
    Server({CINE_MSG_STOP});
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{UI_MSG_CINEMATIC_STARTED, UI_MSG_CINEMATIC_STOPPED}));
    EXPECT_EQ(s_heard[0].a, 1u);
}

TEST_F(CinematicCliTest, SkipGoesOutOnlyWhileACinematicRuns) {
    EXPECT_FALSE(CinematicCliSendSkip());
    Server({CINE_MSG_START, 1});
    EXPECT_TRUE(CinematicCliSendSkip());
    Server({CINE_MSG_STOP});
    EXPECT_FALSE(CinematicCliSendSkip());
    // Three calls but one record: the refused skips before the start and after the stop sent
    // nothing.
    EXPECT_EQ(s_sent, (std::vector<uint32_t>{CINE_MSG_SKIP}));
}

// The game server's channel hands rows 256-263 to the client.
TEST(CinematicCliRows, TheChannelDispatchesToTheClient) {
    uint32_t    maxBytes = 0;
    MsgChannel* channel = MsgChannelAcquire(0, nullptr, &maxBytes);
    ASSERT_TRUE(channel);
    // Includes both ends. The check inside is an EXPECT, so one wrong row hides no other and the
    // channel is still released.
    for (uint32_t code = CINE_MSG_SKIP_DISABLE; code <= CINE_MSG_CAMERA_DONE; ++code) {
        const MsgRecvDef* row = MsgChannelGetRecvMsg(channel, code);
        EXPECT_TRUE(row && row->dispatch == CinematicCliDispatch) << code;
    }
    MsgChannelRelease(channel);
}

}  // namespace
