// The page that chooses the kind of a new character: a kind the account may
// not create is dimmed, disabled and not preselected, its reason shows while
// the mouse is over its card, and the buttons report to the parent.
#include "sk/ui/cards/UiCardSelect.h"

#include "../../../engine/frame/FrameInputSupport.h"
#include "base/rtl/Prop.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <string>
#include <vector>

namespace {

uint32_t                 s_pvmAccess = 1, s_pvpAccess = 1;
std::vector<std::wstring> s_adjusted;  // the texture files dimmed

}  // namespace

uint32_t MissionCliGetPvmAccess() { return s_pvmAccess; }
uint32_t MissionCliGetPvpAccess() { return s_pvpAccess; }
void     GrTextureAdjustColor(HGrTexture texture, float, float, float, float, float) {
    s_adjusted.push_back(GrTestObjectOf(texture)->file);
}

namespace {

class CardSelectPageTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        static uint8_t bits[100000 / 8] = {};
        TextSetStringCount(100000, bits);
        s_adjusted.clear();
        m_parent = TestCreate(0, "parent");
        TestOn("parent", FRAME_MSG_NOTIFY, [this](const FrameMsgHdr*, void* param, void*) {
            const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
            if (n->notifyId >= 6)  // the page's own, not the frame system's
                m_notes.push_back({n->notifyId, (int32_t)n->param});
            return 0u;
        });
    }
    void TearDown() override {
        s_pvmAccess = s_pvpAccess = 1;
        TextRecycleBuffers();
        FrameTest::TearDown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    uint32_t Create() { return m_page = FrameCreate(m_parent, 0x80, 2, PvpPvmPageProc, nullptr, nullptr); }
    uint32_t Carousel() const { return FrameGetChild(m_page, 2); }
    int32_t  Selected() const {
        int32_t selected = -2;
        FrameSendMsg(Carousel(), CARDSELECT_MSG_GET_SELECTED, nullptr, &selected);
        return selected;
    }
    // What a child reports to the page.
    void Notify(uint32_t childCode, uint32_t notifyId, uintptr_t param) {
        FrameNotifyMsg n = {FrameGetChild(m_page, childCode), childCode, notifyId, param, 0};
        FrameMsgDispatch(FrameFromId(m_page), FRAME_MSG_NOTIFY, &n, nullptr);
    }

    PropContext*                              m_context = nullptr;
    uint32_t                                  m_parent = 0, m_page = 0;
    std::vector<std::pair<uint32_t, int32_t>> m_notes;
};

TEST_F(CardSelectPageTest, BothKindsAllowedPreselectsPveAndNextReportsIt) {
    ASSERT_NE(0u, Create());
    ASSERT_NE(0u, Carousel());
    EXPECT_TRUE(s_adjusted.empty());
    EXPECT_EQ(0, Selected());
    Notify(4, 6, 0);  // "Next" clicked
    ASSERT_EQ(1u, m_notes.size());
    EXPECT_EQ(7u, m_notes[0].first);
    EXPECT_EQ(0, m_notes[0].second);
    // A double click on a card chooses too; a single click does not.
    CardSelectNotify single = {0, 0}, twice = {1, 0};
    Notify(2, CARDSELECT_NOTIFY_CHOSEN, (uintptr_t)&single);
    EXPECT_EQ(1u, m_notes.size());
    Notify(2, CARDSELECT_NOTIFY_CHOSEN, (uintptr_t)&twice);
    EXPECT_EQ(2u, m_notes.size());
    // "Back" disables the page and reports 6.
    Notify(3, 6, 0);
    ASSERT_EQ(3u, m_notes.size());
    EXPECT_EQ(6u, m_notes[2].first);
    EXPECT_FALSE(FrameIsEnabled(m_page));
}

TEST_F(CardSelectPageTest, ADeniedKindIsDimmedAndItsReasonFollowsTheMouse) {
    struct Case {
        uint32_t pvm, pvp;
        int32_t  preselected;
        uint32_t dimmed;  // the card whose art is dimmed, 2 none
    } const cases[] = {{0, 1, 1, 0}, {1, 0, 0, 1}, {0, 0, -1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pvm " << c.pvm << " pvp " << c.pvp);
        s_pvmAccess = c.pvm;
        s_pvpAccess = c.pvp;
        s_adjusted.clear();
        ASSERT_NE(0u, Create());
        EXPECT_EQ(c.preselected, Selected());
        EXPECT_EQ(c.dimmed == 2 ? 2u : 1u, s_adjusted.size());
        if (c.dimmed < 2) {
            wchar_t art[32];
            UiArtPath(c.dimmed ? 164473 : 164471, art);
            EXPECT_EQ(std::wstring(art), s_adjusted[0]);
            // The reason appears under the mouse only for the denied card.
            uint32_t reason = 5 + c.dimmed, other = 6 - c.dimmed;
            CardSelectNotify on = {1, 1 - c.dimmed}, hit = {1, c.dimmed}, off = {0, c.dimmed};
            Notify(2, CARDSELECT_NOTIFY_HIGHLIGHT, (uintptr_t)&on);
            EXPECT_EQ(0u, FrameGetChild(m_page, other));
            Notify(2, CARDSELECT_NOTIFY_HIGHLIGHT, (uintptr_t)&hit);
            uint32_t text = FrameGetChild(m_page, reason);
            ASSERT_NE(0u, text);
            Notify(2, CARDSELECT_NOTIFY_HIGHLIGHT, (uintptr_t)&off);
            Notify(2, CARDSELECT_NOTIFY_HIGHLIGHT, (uintptr_t)&hit);
            EXPECT_EQ(text, FrameGetChild(m_page, reason)) << "made once, then only faded";
        }
        // With nothing chosen, Next reports -1.
        m_notes.clear();
        Notify(4, 6, 0);
        ASSERT_EQ(1u, m_notes.size());
        EXPECT_EQ(c.preselected, m_notes[0].second);
        FrameDestroy(m_page);
    }
}

}  // namespace

// The page shown again (the pre-game scene hides and shows its screen) keeps
// its cards and its choice.
TEST_F(CardSelectPageTest, ShowingThePageAgainKeepsItsChoice) {
    ASSERT_NE(0u, Create());
    FrameShow(m_page, 0);
    FrameShow(m_page, 1);
    EXPECT_TRUE(FrameIsShown(m_page));
    EXPECT_EQ(0, Selected());
}
