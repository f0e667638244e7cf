// The quest log: the rules that file a quest into its group, give its
// entry a code, split its objectives and decide the abandon button; and the
// window on the frame tests' root over the real character client on a
// recording session: what it selects when it opens, a selection sent as the
// active quest once, and the abandon confirmation (refused outside an
// outpost, closed when its quest goes).
#include "GmViewTestBase.h"
#include "GmTestWindows.h"

#include "base/rtl/Str.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/dialog/DlgMsg.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/ui/game/GmQuest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The checks run in order of strength: mission type or flag 0x10 beats 0x20, which beats 0x40, and
// what is left is filed as other. The second case sets all three flags and still lands in the
// mission's group. The mission and primary groups have the fixed keys 0 and 1 and ignore the name;
// the area and other groups are keyed by the name's hash, so one name gives both the same key and
// only the sort code tells them apart.
TEST(GmQuestRules, GroupsByFlagsAndName) {
    const wchar_t* area = L"\x0105";
    const struct {
        uint32_t       type, flags;
        const wchar_t* name;
        uint32_t       key, sortCode;
    } cases[] = {
        {QUEST_TYPE_MISSION, 0, L"", 0, QUEST_GROUP_MISSION},
        {QUEST_TYPE_CHALLENGE, 0x10 | 0x20 | 0x40, area, 0, QUEST_GROUP_MISSION},
        {QUEST_TYPE_CHALLENGE, 0x20 | 0x40, area, 1, QUEST_GROUP_PRIMARY},
        {QUEST_TYPE_CHALLENGE, 0x40 | 0x08, area, StrHash(area), QUEST_GROUP_AREA},
        {QUEST_TYPE_CHALLENGE, 0x04, area, StrHash(area), QUEST_GROUP_OTHER},
        {QUEST_TYPE_CHALLENGE, 0, L"", StrHash(L""), QUEST_GROUP_OTHER},
    };
    for (const auto& c : cases) {
        QuestGroup g = QuestGroupOf(c.type, c.flags, c.name);
        EXPECT_EQ(c.key, g.key) << "flags 0x" << std::hex << c.flags;
        EXPECT_EQ(c.sortCode, g.sortCode) << "flags 0x" << std::hex << c.flags;
    }
}

// The server's quest ids reach the list: one without an entry code is
// dropped, never asserted.
TEST(GmQuestRules, EntryCodesOfServerIds) {
    // A quest's code is its id with the top bit set: 5 becomes 0x80000005. The mission's entry has
    // code 0, so the two kinds can't collide. 0x7FFFFFFE is the last id with a code; 0x7FFFFFFF
    // would come out as 0xFFFFFFFF and is refused, as is an id that already has the top bit.
    const struct {
        QuestTag tag;
        bool     has;
        uint32_t code;
    } cases[] = {
        {QuestTagChallenge(5), true, 0x80000005},
        {QuestTagChallenge(0x7FFFFFFE), true, 0xFFFFFFFE},
        {QuestTagChallenge(0x7FFFFFFF), false, 0},
        {QuestTagChallenge(0xFFFFFFFF), false, 0},
        {QUEST_TAG_MISSION, true, 0},
        {QUEST_TAG_NONE, false, 0},
    };
    for (const auto& c : cases) {
        // The start value is none of the expected codes, so a call that reports success without
        // writing the code fails. After a refusal the value is not checked.
        uint32_t code = 0xABCD;
        EXPECT_EQ(c.has, QuestEntryGetCode(c.tag, &code)) << c.tag.challengeCode;
        if (c.has) {
            EXPECT_EQ(c.code, code) << c.tag.challengeCode;
        }
    }
}

TEST(GmQuestRules, ObjectivesSplitAtTheMarkersWithoutCase) {
    using Lines = std::vector<std::pair<std::wstring, bool>>;
    // A marker decides the state of the text after it, and text before the first marker counts as
    // open. Pieces without text are dropped, so a lone marker gives no objective. In the last case
    // the unknown {b} still starts a new piece, but it stays in the text and the piece stays open:
    // "a " with its space, then "{b} c".
    const struct {
        const wchar_t* text;
        Lines          lines;
    } cases[] = {
        {L"{s}Find the well.{sc}Drink.", {{L"Find the well.", false}, {L"Drink.", true}}},
        {L"{S}Find{SC}Drink{Sc}", {{L"Find", false}, {L"Drink", true}}},
        {L"One whole text", {{L"One whole text", false}}},
        {L"Before{sc}After", {{L"Before", false}, {L"After", true}}},
        {L"{sc}", {}},
        {L"{s}", {}},
        {L"", {}},
        {L"{s}a {b} c", {{L"a ", false}, {L"{b} c", false}}},
    };
    for (const auto& c : cases) {
        Lines got;
        for (const QuestObjective& o : QuestParseObjectives(c.text))
            got.push_back({o.text, o.completed});
        EXPECT_EQ(c.lines, got) << std::string(c.text, c.text + StrLen(c.text));
    }
}

// A tag that is no quest, or flag 0x10, hides the button whatever the map or the other flags. For
// a shown button flag 0x08 is decided before the map, so its tooltip 73947 appears in an outpost
// and outside alike. Only then does a map other than an outpost, no map included, disable it with
// 1119.
TEST(GmQuestRules, AbandonButtonStates) {
    const struct {
        QuestTag tag;
        uint32_t flags, map;
        bool     shown, enabled;
        uint32_t tooltip;
    } cases[] = {
        {QuestTagChallenge(3), 0, MISSION_MAP_OUTPOST, true, true, 0},
        {QuestTagChallenge(3), 0x10, MISSION_MAP_OUTPOST, false, false, 0},
        {QuestTagChallenge(3), 0x18, MISSION_MAP_GAME, false, false, 0},
        {QuestTagChallenge(3), 0x08, MISSION_MAP_OUTPOST, true, false, 73947},
        {QuestTagChallenge(3), 0x08, MISSION_MAP_GAME, true, false, 73947},
        {QuestTagChallenge(3), 0, MISSION_MAP_GAME, true, false, 1119},
        {QuestTagChallenge(3), 0, MISSION_MAP_NONE, true, false, 1119},
        {QUEST_TAG_MISSION, 0, MISSION_MAP_OUTPOST, false, false, 0},
        {QUEST_TAG_NONE, 0, MISSION_MAP_OUTPOST, false, false, 0},
    };
    for (const auto& c : cases) {
        QuestAbandonState s = QuestAbandonStateOf(c.tag, c.flags, c.map);
        EXPECT_EQ(c.shown, s.shown) << c.flags << "/" << c.map;
        EXPECT_EQ(c.enabled, s.enabled) << c.flags << "/" << c.map;
        EXPECT_EQ(c.tooltip, s.tooltip) << c.flags << "/" << c.map;
    }
}

// --- The window --------------------------------------------------------------------------------

constexpr uint32_t OUTPOST_MISSION = 12;

// Tests play the server by calling the CharCliOn... functions, whose broadcasts reach the open
// log's frames; what the log sends back is read from the records in m_char. Selection and page are
// asked for by message, from the list and the details child separately, so a test sees whether one
// followed the other.
class GmQuestLogTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        // The current session is copied and only its broadcast replaced, so the rest, recording
        // included, works as before. The copy is a member because it is handed over by address and
        // has to outlive SetUp.
        m_session = CharCliGetSession();
        m_session.broadcast = [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); };
        CharCliSetSession(&m_session);
        GmViewFrameTest::SetUp();
        m_char->Enter();
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(OUTPOST_MISSION, MISSION_MAP_OUTPOST);
    }
    void TearDown() override {
        // The log goes first, while the client and the instance behind it still exist; the rest is
        // undone in the reverse order of SetUp. The check covers tests that never opened a log.
        if (FrameIsValid(m_log))
            FrameDestroy(m_log);
        m_instance.reset();
        m_char->Leave();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    static std::wstring Coded(const wchar_t* plain) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, plain)}); }
    void AddQuest(uint32_t id, uint32_t flags, const wchar_t* name, const wchar_t* group) {
        CharCliOnChallengeAdd(id, flags, Coded(name).c_str(), Coded(group).c_str(), L"", 0);
    }
    // Each call overwrites m_log and TearDown destroys just the last one, so a test that opens the
    // log twice destroys the first itself.
    void Open() { m_log = FrameCreate(0, 0x20, 57, QuestLogProc, nullptr, L"Quest"); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_log, code); }
    QuestTag Selected() const {
        // Preset, so that a list that gives no answer reads as nothing selected.
        QuestTag tag = QUEST_TAG_NONE;
        FrameSendMsg(Child(QUEST_LOG_CHILD_LIST), QUEST_LIST_MSG_SELECTED, nullptr, &tag);
        return tag;
    }
    QuestTag Shown() const {
        QuestTag tag = QUEST_TAG_NONE;
        FrameSendMsg(Child(QUEST_LOG_CHILD_DETAILS), QUEST_PAGE_MSG_TAG, nullptr, &tag);
        return tag;
    }
    // The entry of a tag, found through its group as a player sees it.
    uint32_t Entry(const QuestTag& tag) const {
        // The group frames are the children of child 0 of the list's page, and each group keeps
        // its entries in a frame list at child 1. The entry's code is the item's key there.
        uint32_t groups = FrameGetChild(CtlViewGetPage(Child(QUEST_LOG_CHILD_LIST)), 0), code = 0;
        if (!QuestEntryGetCode(tag, &code))
            return 0;
        for (uint32_t g = FrameGetRelative(groups, FRAME_REL_FIRST_CHILD, 0); g;
             g = FrameGetRelative(groups, FRAME_REL_NEXT_SIBLING, g))
            if (uint32_t entry = CtlFrameListGetItemFrameId(FrameGetChild(g, 1), code))
                return entry;
        return 0;
    }
    uint32_t Groups() const {
        uint32_t groups = FrameGetChild(CtlViewGetPage(Child(QUEST_LOG_CHILD_LIST)), 0), n = 0;
        for (uint32_t g = FrameGetRelative(groups, FRAME_REL_FIRST_CHILD, 0); g;
             g = FrameGetRelative(groups, FRAME_REL_NEXT_SIBLING, g))
            ++n;
        return n;
    }
    // A press on the entry, as its row reports it.
    void Click(const QuestTag& tag) {
        uint32_t entry = Entry(tag);
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_NE(0u, entry) << tag.challengeCode;
        FrameNotifyParent(entry, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, 0);
    }
    // Reading doesn't empty the records, so an unchanged result after a second click means that
    // nothing more was sent.
    std::vector<uint32_t> ActiveSent() const {
        std::vector<uint32_t> ids;
        for (const GcTestRecord& r : m_char->SentOf(22))
            ids.push_back(r.U32(4));
        return ids;
    }

    std::unique_ptr<GmTestControlled> m_char;
    std::unique_ptr<GmTestInstance>   m_instance;
    CharCliSession                    m_session;
    uint32_t                          m_log = 0;
};

// The mission's group is missing too: it appears only once the mission has objectives.
TEST_F(GmQuestLogTest, AnEmptyLogSelectsNothingAndHidesTheButton) {
    Open();
    EXPECT_EQ(0u, Groups());
    EXPECT_TRUE(QuestTagEqual(QUEST_TAG_NONE, Selected()));
    EXPECT_TRUE(QuestTagEqual(QUEST_TAG_NONE, Shown()));
    EXPECT_FALSE(FrameIsShown(Child(QUEST_LOG_CHILD_ABANDON)));
}

// Opening shows the active quest when it has a marker; without one, the
// mission's objectives win. A click on another quest sends it as the active
// quest once; a click on the mission entry clears the active quest.
TEST_F(GmQuestLogTest, OpeningSelectsTheActiveQuestAndAClickSendsItOnce) {
    AddQuest(4, 0, L"Bandits", L"Vale");
    AddQuest(9, 0x40, L"Herbs", L"Marsh");
    CharCliOnChallengeActivate(4, CharClient::Point{10, 20, 0, 0}, OUTPOST_MISSION);
    // Gives the mission an objective, and with it the third group.
    CharCliOnKeyedTextAdd(3, 1, Coded(L"Hold the gate").c_str());
    // Drops what the setup sent, so that the check below speaks of the opening alone.
    m_char->Clear();
    Open();
    EXPECT_EQ(3u, Groups()) << "the mission's, Vale's and Marsh's";
    EXPECT_TRUE(QuestTagEqual(QuestTagChallenge(4), Selected()));
    EXPECT_TRUE(QuestTagEqual(QuestTagChallenge(4), Shown()));
    EXPECT_TRUE(ActiveSent().empty()) << "already the active quest";
    EXPECT_TRUE(FrameIsShown(Child(QUEST_LOG_CHILD_ABANDON)));

    Click(QuestTagChallenge(9));
    EXPECT_EQ(std::vector<uint32_t>{9}, ActiveSent());
    EXPECT_TRUE(QuestTagEqual(QuestTagChallenge(9), Shown()));
    // No server reply has come in between, so holding back the repeat can't depend on one.
    Click(QuestTagChallenge(9));
    EXPECT_EQ(std::vector<uint32_t>{9}, ActiveSent()) << "once";
    // Clearing is a message of its own, 20, not a 22 with an empty id.
    Click(QUEST_TAG_MISSION);
    EXPECT_EQ(1u, m_char->SentOf(20).size()) << "the active quest cleared";
    EXPECT_FALSE(FrameIsShown(Child(QUEST_LOG_CHILD_ABANDON)));

    FrameDestroy(m_log);
    // Quest 4 is active again, but infinite coordinates mean that it has no marker.
    CharCliOnChallengeActivate(4, CharClient::Point{CharInf(), CharInf(), 0, 0}, OUTPOST_MISSION);
    Open();
    EXPECT_TRUE(QuestTagEqual(QUEST_TAG_MISSION, Selected())) << "no marker: the mission's objectives";
}

// A quest added while the log is open is selected and shown; removing the
// last quest of its group removes the group.
TEST_F(GmQuestLogTest, AddedQuestsShowAndEmptyGroupsGo) {
    AddQuest(4, 0, L"Bandits", L"Vale");
    Open();
    // Flag 0x20 files the quest in the primary group, so its empty group name doesn't matter; with
    // Vale that makes two.
    AddQuest(5, 0x20, L"Letters", L"");
    EXPECT_EQ(2u, Groups());
    EXPECT_TRUE(QuestTagEqual(QuestTagChallenge(5), Shown()));
    CharCliOnChallengeRemove(5);
    EXPECT_EQ(1u, Groups());
    // The page goes blank; it doesn't fall back to quest 4, which is still in the log.
    EXPECT_TRUE(QuestTagEqual(QUEST_TAG_NONE, Shown()));
    CharCliOnChallengeRemove(77);
    EXPECT_EQ(1u, Groups()) << "a quest in no group changes nothing";
}

// The confirmation abandons the quest it holds; a click or a confirmation
// that comes after the player left the outpost is ignored; the confirmation
// closes when its quest goes, and stays for another's.
TEST_F(GmQuestLogTest, AbandonNeedsAConfirmationInAnOutpost) {
    AddQuest(4, 0, L"Bandits", L"Vale");
    AddQuest(6, 0, L"Wolves", L"Vale");
    CharCliOnChallengeActivate(4, CharClient::Point{1, 1, 0, 0}, OUTPOST_MISSION);
    Open();
    uint32_t button = Child(QUEST_LOG_CHILD_ABANDON);
    ASSERT_TRUE(FrameIsShown(button));

    m_instance->Enter(OUTPOST_MISSION, MISSION_MAP_GAME);
    // The notice is sent straight to the parent, as a click that was already under way when the
    // map changed.
    FrameNotifyParent(button, CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ(0u, Child(QUEST_LOG_CHILD_CONFIRM)) << "a late click is ignored";
    EXPECT_FALSE(FrameIsEnabled(button)) << "and the button follows the map";

    m_instance->Enter(OUTPOST_MISSION, MISSION_MAP_OUTPOST);
    // Quest 4 is selected already, so the test goes by way of 6 to make its selection a change.
    Click(QuestTagChallenge(6));
    Click(QuestTagChallenge(4));
    EXPECT_TRUE(FrameIsEnabled(button)) << "a selection in the outpost";
    CtlBtnClick(button);
    uint32_t confirm = Child(QUEST_LOG_CHILD_CONFIRM);
    ASSERT_NE(0u, confirm);
    CharCliOnChallengeRemove(6);
    EXPECT_EQ(confirm, Child(QUEST_LOG_CHILD_CONFIRM)) << "another quest went";

    m_instance->Enter(OUTPOST_MISSION, MISSION_MAP_GAME);
    // A refused confirmation sends nothing, and the same dialog is pressed again once the player
    // is back in the outpost.
    FrameNotifyParent(confirm, DLG_MSG_NOTIFY_BUTTON5, 0, 0);
    EXPECT_TRUE(m_char->SentOf(18).empty()) << "confirmed outside the outpost";
    m_instance->Enter(OUTPOST_MISSION, MISSION_MAP_OUTPOST);
    FrameNotifyParent(confirm, DLG_MSG_NOTIFY_BUTTON5, 0, 0);
    // Stops the test here if nothing was sent, since the next line reads the first record.
    ASSERT_EQ(1u, m_char->SentOf(18).size());
    EXPECT_EQ(4u, m_char->SentOf(18)[0].U32(4));
    CharCliOnChallengeRemove(4);
    EXPECT_FALSE(FrameIsValid(confirm)) << "its quest went";
}

}  // namespace
