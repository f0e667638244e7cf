// The completion display on the frame tests' root: the model each notice
// plays (and the notices the server's values drop), the rewards' texts and
// chat lines, and the notes' and rewards' timeline on the timer clock the
// test steps.
#include "GmAnnounceTest.h"

#include "sk/ui/game/GmQuestComplete.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/msg/UiMsgQuestComplete.h"

#include <gtest/gtest.h>

namespace {

// Checks first, without any frame, which model a notice leads to, then sends notices to a live
// display and reads its texts, the chat and its lifetime. A notice is a message number with a
// record whose layout depends on that number. One that is refused must leave texts and chat alone,
// while an accepted one replaces what the display showed and restarts its timing. The display
// destroys itself when neither texts nor a model are left, and recording functions can stand in
// for the model to log when it is created and closed.
constexpr uint32_t PRIMARY = COMPLETION_FLAG_PRIMARY, SECONDARY = COMPLETION_FLAG_SECONDARY;

// Medals count only in notice 3, held and gained goals only in notice 4; notices 1, 2 and 5 have a
// fixed model, which notice 2 plays even with type 7 in the alternate mode. For goals the sequence
// depends on both sets: gaining the primary goal plays 0xEED59343 with nothing held but 0xCB8A2E7F
// with the secondary one held. In the alternate mode a held secondary goal shows even with nothing
// gained, while outside it a held primary goal alone is dropped.
TEST(GmQuestCompleteModel, EachNoticePlaysItsModelAndUnlistedValuesDropIt) {
    struct Case {
        uint32_t msg, medal, held, gained, type;
        bool     alt;
        uint32_t file, sequence;   // file 0: dropped
    } cases[] = {
        {UI_MSG_COMPLETION_NOTICE_1, 0, 0, 0, 0, false, 301094, 0x35E6AE29},
        {UI_MSG_COMPLETION_NOTICE_2, 0, 0, 0, 7, true, 301107, 0x35E6AE29},
        {UI_MSG_COMPLETION_NOTICE_5, 0, 0, 0, 0, false, 293044, 0xD08981E2},
        // Medals by the mission's type, and in the alternate mode.
        {UI_MSG_COMPLETION_NOTICE_3, 1, 0, 0, 2, false, 175190, 0x31E4DA33},
        {UI_MSG_COMPLETION_NOTICE_3, 2, 0, 0, 4, false, 229493, 0x36375250},
        {UI_MSG_COMPLETION_NOTICE_3, 3, 0, 0, 5, false, 229493, 0x3000A470},
        {UI_MSG_COMPLETION_NOTICE_3, 1, 0, 0, 4, true, 293044, 0xEED59343},
        {UI_MSG_COMPLETION_NOTICE_3, 4, 0, 0, 2, false, 0, 0},
        {UI_MSG_COMPLETION_NOTICE_3, 0, 0, 0, 2, false, 0, 0},
        {UI_MSG_COMPLETION_NOTICE_3, 1, 0, 0, 3, false, 0, 0},
        {UI_MSG_COMPLETION_NOTICE_3, 1, 0, 0, 0, true, 0, 0},
        // Goals without medals: what was held and what is gained.
        {UI_MSG_COMPLETION_NOTICE_4, 0, 0, PRIMARY, 0, false, 9179, 0xEED59343},
        {UI_MSG_COMPLETION_NOTICE_4, 0, SECONDARY, PRIMARY, 1, false, 9179, 0xCB8A2E7F},
        {UI_MSG_COMPLETION_NOTICE_4, 0, PRIMARY, SECONDARY, 0, false, 9179, 0xB23844D1},
        {UI_MSG_COMPLETION_NOTICE_4, 0, 0, SECONDARY, 0, false, 9179, 0xEFFC3528},
        {UI_MSG_COMPLETION_NOTICE_4, 0, PRIMARY, 0, 0, false, 0, 0},
        {UI_MSG_COMPLETION_NOTICE_4, 0, 0, PRIMARY, 2, false, 0, 0},
        {UI_MSG_COMPLETION_NOTICE_4, 0, SECONDARY, PRIMARY, 0, true, 293044, 0x36375250},
        {UI_MSG_COMPLETION_NOTICE_4, 0, 0, PRIMARY, 0, true, 293044, 0xEED59343},
        {UI_MSG_COMPLETION_NOTICE_4, 0, SECONDARY, 0, 1, true, 293044, 0xEFFC3528},
        {UI_MSG_COMPLETION_NOTICE_4, 0, 0, 0, 1, true, 0, 0},
    };
    for (const Case& c : cases) {
        const UiMsgQuestCompleteMission         medal = {nullptr, 0, nullptr, c.medal};
        const UiMsgQuestCompleteMissionNonMedal goals = {nullptr, 0, nullptr, c.held, c.gained};
        // The record travels as an untyped pointer and the message number alone tells its layout,
        // so notice 4 must get the goals record. With the wrong one, held goals would be read as a
        // medal.
        const void* record = c.msg == UI_MSG_COMPLETION_NOTICE_4 ? (const void*)&goals : (const void*)&medal;
        GmQuestCompleteModel model = {};
        const char*          reason = "";
        const bool           shown = GmQuestCompleteChooseModel(c.msg, record, c.type, c.alt, &model, &reason);
        const std::string    what = "notice " + std::to_string(c.msg - UI_MSG_COMPLETION_NOTICE_1 + 1) + " medal " +
                                 std::to_string(c.medal) + " held " + std::to_string(c.held) + " gained " +
                                 std::to_string(c.gained) + " type " + std::to_string(c.type) + (c.alt ? " alt" : "");
        EXPECT_EQ(c.file != 0, shown) << what;
        // The model is compared only when one is both expected and chosen; a dropped notice is
        // judged by the return value alone.
        if (c.file && shown) {
            EXPECT_EQ(c.file, model.fileId) << what;
            EXPECT_EQ(c.sequence, model.sequenceId) << what;
        }
    }
}

class GmQuestCompleteTest : public GmAnnounceTest {
protected:
    void SetUp() override {
        GmAnnounceTest::SetUp();
        m_display = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 8, GmQuestCompleteProc, nullptr, nullptr);
    }
    void TearDown() override {
        // A test that runs to the display's end leaves a frame that has already destroyed itself,
        // which must not be destroyed a second time.
        if (FrameIsValid(m_display))
            FrameDestroy(m_display);
        GmAnnounceTest::TearDown();
    }
    void Send(uint32_t msg, const void* record) { FrameSendMsg(m_display, msg, (void*)record, nullptr); }
    // Fetched afresh every time, because a later notice replaces the text; 0 means there is none.
    uint32_t Notes() { return FrameGetChild(m_display, GM_QUEST_COMPLETE_CHILD_NOTES); }
    uint32_t Rewards() { return FrameGetChild(m_display, GM_QUEST_COMPLETE_CHILD_REWARDS); }

    uint32_t m_display = 0;
};

// Numbers take consecutive parameter kinds from TEXT_PARAM_NUM1 on, so Text(61802, {50, 7}) puts
// 50 in the first and 7 in the second. The switch is there because TextEncode is given a braced
// list, whose length is fixed when compiled. Pass at most three numbers.
std::wstring Text(uint32_t id, std::initializer_list<uint32_t> numbers) {
    std::vector<TextParam> params;
    uint32_t               kind = TEXT_PARAM_NUM1;
    for (uint32_t n : numbers)
        params.push_back(TextParam(kind++, n));
    switch (params.size()) {
    case 1: return TextEncode(id, {params[0]});
    case 2: return TextEncode(id, {params[0], params[1]});
    case 3: return TextEncode(id, {params[0], params[1], params[2]});
    default: return TextEncodeId(id);
    }
}

TEST_F(GmQuestCompleteTest, ASimpleRewardShowsTheTextOfTheNumbersItHas) {
    // A first value of 0 gives text 3 whatever the others are, as {0, 5, 6} shows. In {50, 0, 9}
    // the 9 keeps the third parameter's place, so that text is encoded directly; Text would number
    // it as the second.
    struct Case {
        uint32_t     values[3];
        std::wstring text;
    } cases[] = {
        {{0, 5, 6}, TextEncodeId(3)},
        {{50, 0, 0}, Text(1237, {50})},
        {{50, 7, 0}, Text(61802, {50, 7})},
        {{50, 0, 9}, TextEncode(64899, {TextParam(TEXT_PARAM_NUM1, 50u), TextParam(TEXT_PARAM_NUM1 + 2, 9u)})},
        {{50, 7, 9}, Text(61803, {50, 7, 9})},
    };
    for (const Case& c : cases) {
        const UiQuestReward      reward = {UI_QUEST_REWARD_SIMPLE, {c.values[0], c.values[1], c.values[2]}, {}};
        const UiMsgQuestComplete msg = {nullptr, 1, &reward};
        // All cases share one display and one chat, so the earlier lines must go before the count
        // of one is checked.
        s_chat.clear();
        Send(UI_MSG_COMPLETION_NOTICE_2, &msg);
        ASSERT_NE(0u, Rewards()) << c.values[0] << " " << c.values[1] << " " << c.values[2];
        EXPECT_EQ(c.text, Coded(Rewards())) << c.values[0] << " " << c.values[1] << " " << c.values[2];
        ASSERT_EQ(1u, s_chat.size()) << "the rewards go to the chat";
        EXPECT_EQ(10u, s_chat[0].first);
        EXPECT_EQ(c.text, s_chat[0].second);
    }
    EXPECT_EQ(0u, Notes()) << "no notes, no notes text";
}

TEST_F(GmQuestCompleteTest, MedalRewardsListEveryMedalAndTheChatNamesTheMission) {
    // Row value 2 selects a mission of a type in which medal 1 is accepted; in another type the
    // notice could be dropped before any reward is listed.
    const uint32_t mission = FindMission([](uint32_t, const uint32_t* row) { return row[2] == 2; });
    ASSERT_LT(mission, CONST_MISSIONS);
    m_instance->Enter(mission, 1);
    const std::wstring notes = GmLiteral(L"The fort is yours");
    // The first value of a reward is its kind, and for medals also the medal's number: 1 and 3 are
    // listed, 9 is no medal. The medal in the message itself is separate and does not limit which
    // rewards are listed.
    const UiQuestReward rewards[] = {{1, {10, 20, 30}, {}}, {9, {1, 1, 1}, {}}, {3, {40, 50, 60}, {}}};
    const UiMsgQuestCompleteMission msg = {notes.c_str(), 3, rewards, 1};
    Send(UI_MSG_COMPLETION_NOTICE_3, &msg);

    EXPECT_EQ(notes, Coded(Notes()));
    const std::wstring gold = TextEncodeId(ConstCharGetMissionMedalName(1));
    const std::wstring bronze = TextEncodeId(ConstCharGetMissionMedalName(3));
    auto entry = [](uint32_t id, uint32_t a, uint32_t b, uint32_t c, const std::wstring& medal) {
        return std::wstring(TextEncode(id, {TextParam(TEXT_PARAM_NUM1, a), TextParam(TEXT_PARAM_NUM1 + 1, b),
                                            TextParam(TEXT_PARAM_NUM1 + 2, c),
                                            TextParam(TEXT_PARAM_CODED1, medal.c_str())}));
    };
    // Builds the expected text in the display's order: the heading 33631, then text 2 and an entry
    // 33630 for each medal. The coded strings are compared whole, so an extra separator or a
    // swapped entry would fail.
    std::wstring blurb = TextEncodeId(33631);
    for (const std::wstring& part : {std::wstring(TextEncodeId(2)), entry(33630, 10, 20, 30, gold),
                                     std::wstring(TextEncodeId(2)), entry(33630, 40, 50, 60, bronze)})
        blurb = TextAppendCoded(blurb.c_str(), part.c_str());
    EXPECT_EQ(blurb, Coded(Rewards())) << "the entry of kind 9 is left out";

    ASSERT_EQ(3u, s_chat.size()) << "the notes and one line per medal";
    EXPECT_EQ(notes, s_chat[0].second);
    const std::wstring name = TextEncodeId(ConstMissionGetClientData(mission)[MISSION_CLIENT_DATA_NAME_TEXT]);
    // The chat has its own text, 33632, which takes the mission's name as a second coded
    // parameter; the entry on the display carries no name.
    EXPECT_EQ(std::wstring(TextEncode(33632, {TextParam(TEXT_PARAM_NUM1, 10u), TextParam(TEXT_PARAM_NUM1 + 1, 20u),
                                              TextParam(TEXT_PARAM_NUM1 + 2, 30u),
                                              TextParam(TEXT_PARAM_CODED1, gold.c_str()),
                                              TextParam(TEXT_PARAM_CODED1 + 1, name.c_str())})),
              s_chat[1].second);
}

// A refusal has to come before anything is changed. Notes from an accepted notice are put up
// first, so that a dropped one clearing or replacing them would be noticed.
TEST_F(GmQuestCompleteTest, DroppedNoticesLeaveTheTextsAndTheChatAsTheyWere) {
    const uint32_t mission = FindMission([](uint32_t, const uint32_t* row) { return row[2] == 2; });
    ASSERT_LT(mission, CONST_MISSIONS);
    m_instance->Enter(mission, 1);
    const std::wstring notes = GmLiteral(L"Done");
    const UiMsgQuestComplete shown = {notes.c_str(), 0, nullptr};
    Send(UI_MSG_COMPLETION_NOTICE_1, &shown);
    s_chat.clear();
    // Medals past the last or none, and goals in a mission of medals.
    const UiQuestReward reward = {1, {1, 2, 3}, {}};
    const std::wstring  other = GmLiteral(L"Other");
    // One below the first medal, one past the last, and the largest unsigned value, which a signed
    // comparison would take for -1 and let under an upper limit.
    for (uint32_t medal : {0u, 4u, 0xFFFFFFFFu}) {
        const UiMsgQuestCompleteMission msg = {other.c_str(), 1, &reward, medal};
        Send(UI_MSG_COMPLETION_NOTICE_3, &msg);
    }
    const UiMsgQuestCompleteMissionNonMedal goals = {other.c_str(), 1, &reward, 0, PRIMARY};
    Send(UI_MSG_COMPLETION_NOTICE_4, &goals);
    EXPECT_TRUE(s_chat.empty());
    EXPECT_EQ(notes, Coded(Notes()));
    EXPECT_EQ(0u, Rewards());

    const wchar_t unreadable[] = {0x0101, 0x0001, 0};
    const UiMsgQuestComplete bad = {unreadable, 0, nullptr};
    Send(UI_MSG_COMPLETION_NOTICE_1, &bad);
    // Unlike the dropped notices above, this one is accepted: the old notes are removed even
    // though the new ones cannot be shown.
    EXPECT_EQ(0u, Notes()) << "unreadable notes show nothing";
    EXPECT_TRUE(s_chat.empty());
}

// The second notice comes at 5 s, and the times that follow are measured from it: full at 1 s and
// 6.5 s, fading at 8 s, gone at 10 s.
TEST_F(GmQuestCompleteTest, ANewNoticeReplacesTheTextsAndTheDisplayEndsAfterTheLast) {
    const std::wstring first = GmLiteral(L"First"), second = GmLiteral(L"Second");
    const UiMsgQuestComplete a = {first.c_str(), 0, nullptr}, b = {second.c_str(), 0, nullptr};
    Send(UI_MSG_COMPLETION_NOTICE_1, &a);
    ASSERT_NE(0u, Notes());
    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(Notes())) << "it fades in";
    Step(5);
    Send(UI_MSG_COMPLETION_NOTICE_1, &b);
    EXPECT_EQ(second, Coded(Notes())) << "the second notice's notes replace the first's";
    // Counts all children of the display, so an old text left fading beside the new one would be
    // caught.
    EXPECT_EQ(1u, [&] {
        uint32_t n = 0;
        for (uint32_t c = FrameGetRelative(m_display, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(m_display, FRAME_REL_NEXT_SIBLING, c))
            ++n;
        return n;
    }()) << "one notes text";
    Step(1);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(Notes()));
    Step(5.5f);
    // The clock is at 11.5 s. Had the timer kept counting from the first notice, the display would
    // have ended at 10 s.
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(Notes())) << "the timer restarted: 6.5 s after the second notice";
    Step(1);
    Step(0.5f);
    ASSERT_NE(0u, Notes()) << "fading out";
    EXPECT_LT(FrameGetOpacity(Notes()), 1.0f);
    EXPECT_TRUE(FrameIsValid(m_display));
    for (int i = 0; i < 4; ++i)
        Step(0.5f);
    EXPECT_FALSE(FrameIsValid(m_display)) << "gone within a second after its last text, 10 s after the notice";
}

// The models the display asks for, each playing for s_modelSeconds.
std::vector<std::string> s_models;
// Read when a model is created, so set it before sending the notice.
float                    s_modelSeconds = 0;
// Only its address is used, as a handle that is not null.
int                      s_modelToken = 0;
void* RecordCreate(const GmQuestCompleteModel& model, float* seconds) {
    s_models.push_back("create " + std::to_string(model.fileId));
    *seconds = s_modelSeconds;
    return &s_modelToken;
}
// Draws are not logged; the list then holds only creates and closes and can be compared whole.
void RecordDraw(void*, uint32_t, float) {}
void RecordClose(void*) { s_models.push_back("close"); }
const GmQuestCompleteModelOps s_recordOps = {RecordCreate, RecordDraw, RecordClose};

TEST_F(GmQuestCompleteTest, TheModelPlaysItsSequenceAndALongOneKeepsTheDisplay) {
    // These functions are set for every display, so the test puts the default back at its end. It
    // uses EXPECT throughout, as a failing ASSERT would return before that.
    GmQuestCompleteSetModelOps(&s_recordOps);
    s_models.clear();
    s_modelSeconds = 3;
    const UiMsgQuestComplete plain = {nullptr, 0, nullptr};
    Send(UI_MSG_COMPLETION_NOTICE_1, &plain);
    Send(UI_MSG_COMPLETION_NOTICE_2, &plain);
    EXPECT_EQ((std::vector<std::string>{"create 301094", "close", "create 301107"}), s_models)
        << "the second notice replaces the model";
    Step(2.9f);
    EXPECT_TRUE(GmQuestCompleteHasModel(m_display));
    // At 3.1 s the 3 s sequence is over. There are no notes or rewards, so nothing else keeps the
    // display, and it goes within the next second.
    Step(0.2f);
    EXPECT_FALSE(GmQuestCompleteHasModel(m_display)) << "closed at the end of its sequence";
    Step(1);
    EXPECT_FALSE(FrameIsValid(m_display)) << "nothing left to show";

    // The first display has destroyed itself, so a new one is needed; storing it in m_display lets
    // TearDown look after it.
    m_display = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 8, GmQuestCompleteProc, nullptr, nullptr);
    // Longer than the 10 s after which a display with only texts is gone, so at 11 s the model
    // alone must be keeping it.
    s_modelSeconds = 12;
    Send(UI_MSG_COMPLETION_NOTICE_5, &plain);
    for (int i = 0; i < 11; ++i)
        Step(1);
    EXPECT_TRUE(FrameIsValid(m_display)) << "the model still plays at 11 s";
    // The first of these two steps passes the model's end at 12 s, the second the display's last
    // second.
    Step(1.1f);
    Step(1.1f);
    EXPECT_FALSE(FrameIsValid(m_display)) << "gone within a second after the model";
    EXPECT_EQ("close", s_models.back());
    GmQuestCompleteSetModelOps(nullptr);
}

}  // namespace
