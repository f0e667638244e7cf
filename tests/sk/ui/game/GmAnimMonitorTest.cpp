// The animation monitor and the bundle button on the frame tests' root: the
// monitor's one row per agent, shown while it has rows and only hidden by a
// close, its column geometry; the bundle button following the controlled
// character's link and nobody else's.
#include "GmTestWindows.h"
#include "GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/frame/FrPrivate.h"
#include "sk/ui/game/GmAnimMonitor.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharCliTypes.h"
#include "sk/ui/game/GmBundle.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives both windows with broadcast UI messages and reads the result back from their frames. The
// monitor tests add or update rows through Row and find them with Item; the bundle tests ask the
// frame for its link through Linked. The last test goes a step further back and lets the character
// client produce the link broadcast itself.
std::wstring Literal(const wchar_t* text) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)}); }

// The coded text of a row's column, without its terminator.
std::wstring CellText(uint32_t row, uint32_t column) {
    TArray<wchar_t> text;
    CtlTextGetCodedText(FrameGetChild(row, GM_ANIM_ROW_CHILD_AGENT + column), &text);
    std::wstring s(text.Ptr(), text.Count());
    // Literal's strings carry no counted terminator, so one kept here would make equal texts
    // compare unequal.
    while (!s.empty() && s.back() == 0)
        s.pop_back();
    return s;
}

class GmAnimMonitorTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        m_monitor = FrameCreate(0, 0, 0, GmAnimMonitorProc, nullptr, L"AnimMonitor");
    }
    void TearDown() override {
        FrameDestroy(m_monitor);
        GmViewFrameTest::TearDown();
    }
    void Row(uint32_t agent, const wchar_t* sequence) {
        // The row holds bare pointers into these strings, so they have to live until the broadcast
        // returns.
        const std::wstring name = Literal(L"Ogre"), seq = Literal(sequence), anim = Literal(L"idle");
        GmAnimMonitorRow   row = {agent, name.c_str(), seq.c_str(), anim.c_str()};
        FrameBroadcastMsg(UI_MSG_ANIM_MONITOR, &row, nullptr);
    }
    // Gives 0 when the agent has no row, which the removal test relies on.
    uint32_t Item(uint32_t agent) { return CtlFrameListGetItemFrameId(GmAnimMonitorGetList(m_monitor), agent); }

    uint32_t m_monitor = 0;
};

TEST_F(GmAnimMonitorTest, ASecondRowOfAnAgentUpdatesItsRow) {
    EXPECT_FALSE(FrameIsShown(m_monitor)) << "hidden until it has a row";
    Row(7, L"walk");
    const uint32_t row = Item(7);
    ASSERT_NE(0u, row);
    EXPECT_TRUE(FrameIsShown(m_monitor));
    Row(7, L"run");
    EXPECT_EQ(row, Item(7)) << "the same row";
    // Nothing follows agent 7 in the list, so the second message did not append another row.
    EXPECT_EQ(0u, CtlFrameListGetRelatedItem(GmAnimMonitorGetList(m_monitor), CTL_FRAMELIST_AFTER, 7, nullptr));
    EXPECT_EQ(Literal(L"run"), CellText(row, 2));
    EXPECT_EQ(Literal(L"idle"), CellText(row, 3));
}

TEST_F(GmAnimMonitorTest, RemovingTheLastRowHidesItAndANewRowShowsItAgain) {
    Row(7, L"walk");
    Row(8, L"walk");
    // Agent 9 has no row, so this removal must leave 7 and 8 alone. The message carries the agent
    // id in the pointer value itself, not an address.
    FrameBroadcastMsg(UI_MSG_ANIM_MONITOR_REMOVE, (void*)(uintptr_t)9, nullptr);
    FrameBroadcastMsg(UI_MSG_ANIM_MONITOR_REMOVE, (void*)(uintptr_t)7, nullptr);
    EXPECT_EQ(0u, Item(7));
    EXPECT_TRUE(FrameIsShown(m_monitor)) << "agent 8 is still listed";
    FrameBroadcastMsg(UI_MSG_ANIM_MONITOR_REMOVE, (void*)(uintptr_t)8, nullptr);
    EXPECT_FALSE(FrameIsShown(m_monitor));
    Row(9, L"walk");
    EXPECT_TRUE(FrameIsShown(m_monitor));
    FrameClose(m_monitor);
    EXPECT_TRUE(FrameIsValid(m_monitor)) << "a close only hides it";
    EXPECT_FALSE(FrameIsShown(m_monitor));
}

// At a width of 1000 each of the first three columns ends 15 before the next one starts: 0 + 85
// against 100, 100 + 335 against 450, 450 + 160 against 625.
TEST(GmAnimMonitorColumns, ColumnsStandAtSharesOfTheWidth) {
    struct Case {
        uint32_t column;
        float    start, width;
    } cases[] = {{0, 0, 85}, {1, 100, 335}, {2, 450, 160}, {3, 625, 390}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.start, GmAnimMonitorColumnStart(c.column, 1000)) << c.column;
        EXPECT_FLOAT_EQ(c.width, GmAnimMonitorColumnWidth(c.column, 1000)) << c.column;
    }
    // A negative width of the whole row must clamp to 0 instead of giving the column a negative
    // width.
    EXPECT_FLOAT_EQ(0.0f, GmAnimMonitorColumnWidth(3, -10)) << "never negative";
}

class GmBundleTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        // The character is built before the base set-up and enters after it; TearDown undoes these
        // steps in the opposite order, with the bundle frame going first.
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        m_char->Enter();
        m_bundle = FrameCreate(0, 0, 11, GmBundleProc, nullptr, L"Bundle");
    }
    void TearDown() override {
        FrameDestroy(m_bundle);
        m_char->Leave();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    uint32_t Linked() {
        // Starts at a value no test expects, so a message left unanswered cannot pass for 0, which
        // means no link.
        uint32_t linked = ~0u;
        FrameSendMsg(m_bundle, GM_BUNDLE_MSG_GET_LINKED, nullptr, &linked);
        return linked;
    }
    uint32_t Button() { return FrameGetChild(m_bundle, GM_BUNDLE_CHILD_BUTTON); }

    std::unique_ptr<GmTestControlled> m_char;
    uint32_t                          m_bundle = 0;
};

TEST_F(GmBundleTest, TheButtonFollowsTheControlledCharactersLinkOnly) {
    EXPECT_EQ(0u, Linked());
    EXPECT_FALSE(FrameIsEnabled(Button())) << "made disabled";
    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(Button())) << "and transparent";
    // A link message points to two words, the agent and what it is linked to. This one differs
    // from the later one only in the agent.
    uint32_t other[2] = {GmTestControlled::AGENT + 1, 55};
    FrameBroadcastMsg(UI_MSG_AGENT_LINKED, other, nullptr);
    EXPECT_EQ(0u, Linked()) << "another agent's link changes nothing";

    uint32_t own[2] = {GmTestControlled::AGENT, 55};
    FrameBroadcastMsg(UI_MSG_AGENT_LINKED, own, nullptr);
    EXPECT_EQ(55u, Linked());
    EXPECT_TRUE(FrameIsEnabled(Button()));
    // Runs slightly past the fade time, so the opacity has reached its end value and can be
    // compared with exactly 1.
    FrameContentUpdate(GM_BUNDLE_FADE_SECONDS + 0.05f);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(Button())) << "faded in";

    FrameBroadcastMsg(UI_MSG_AGENT_UNLINKED, (void*)(uintptr_t)(GmTestControlled::AGENT + 1), nullptr);
    EXPECT_EQ(55u, Linked()) << "another agent's unlink changes nothing";
    FrameBroadcastMsg(UI_MSG_AGENT_UNLINKED, (void*)(uintptr_t)GmTestControlled::AGENT, nullptr);
    EXPECT_EQ(0u, Linked());
    EXPECT_FALSE(FrameIsEnabled(Button()));
    FrameContentUpdate(GM_BUNDLE_FADE_SECONDS + 0.05f);
    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(Button())) << "faded out";
}

}  // namespace

namespace {

// The controlled character picks a bundle up: its items are bundles here and
// the character client's broadcasts reach the frames.
TEST_F(GmBundleTest, PressingTheButtonReleasesTheCarriedBundle) {
    const CharCliSession* fixture = &CharCliGetSession();
    // A copy keeps the fixture's other hooks; just the item lookup and the broadcast are replaced.
    // Every item id then reads as a bundle.
    CharCliSession        carrying = *fixture;
    carrying.itemGetData = [](uint32_t, CharCliItemData* out) {
        *out = CharCliItemData{};
        out->type = CHAR_ITEM_TYPE_BUNDLE;
        return true;
    };
    carrying.broadcast = [](uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); };
    CharCliSetSession(&carrying);
    const uint32_t bundle = 77;
    // The test broadcasts no link itself: the 77 read back below has to come from the client's
    // handling of the equipment.
    CharCliOnEquipment(GmTestControlled::AGENT, 0, 1, &bundle);
    EXPECT_EQ(bundle, Linked()) << "the character client's link message";
    // Drops what was recorded so far, so the comparison below sees just what the click sends.
    m_char->Clear();
    FrameNotifyParent(Button(), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ(std::vector<uint32_t>{52}, m_char->Codes()) << "one link release";
    // The replaced session is a local, so the fixture's is put back before it goes out of scope.
    CharCliSetSession(fixture);
}

}  // namespace
