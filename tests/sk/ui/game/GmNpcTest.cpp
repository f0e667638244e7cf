// The NPC dialogue window on the frame tests' root over a recording
// character client: the icon and anchor tables, then the one answer for each
// kind of answer (server buttons, a window button, web links, the text's
// anchors, the close), a send refused without a living character, and the
// object dialogue's answer.
#include "GmViewTestBase.h"
#include "GmTestWindows.h"

#include "base/services/Url.h"
#include "engine/controls/Ctl.h"
#include "engine/frame/FrPrivate.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "sk/ui/game/GmNpc.h"
#include "sk/ui/game/GmViewDialogMsg.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Kinds choose an image list and an index in it; kinds without an image, including 0xFFFFFFFF far
// outside the table, give GM_NPC_ICON_NONE with index 0.
TEST(GmNpc, IconsAndAnchorKinds) {
    const struct {
        uint32_t kind, list, index;
    } icons[] = {
        {0, GM_NPC_ICON_LARGE, 20}, {3, GM_NPC_ICON_LARGE, 2},   {17, GM_NPC_ICON_LARGE, 2},
        {11, GM_NPC_ICON_SMALL, 0}, {12, GM_NPC_ICON_NONE, 0},   {24, GM_NPC_ICON_SMALL, 10},
        {26, GM_NPC_ICON_SMALL, 14}, {27, GM_NPC_ICON_SKILL, 0}, {28, GM_NPC_ICON_SMALL, 16},
        {29, GM_NPC_ICON_NONE, 0},  {0xFFFFFFFF, GM_NPC_ICON_NONE, 0},
    };
    for (const auto& c : icons) {
        GmNpcIcon icon = GmNpcIconOf(c.kind);
        EXPECT_EQ(c.list, icon.list) << c.kind;
        EXPECT_EQ(c.index, icon.index) << c.kind;
    }
    // Only 127, 128 and 130 have a kind of their own. Every other value tested gives 11, even 129,
    // which lies between them, so the special values are not a range.
    const uint32_t anchors[][2] = {{127, 26}, {128, 15}, {130, 21}, {129, 11}, {0, 11}, {5, 11}};
    for (const auto& a : anchors)
        EXPECT_EQ(a[1], GmNpcAnchorKind(a[0])) << a[0];
}

// Opens the window as the game does, with a dialogue message at its creation and a broadcast for
// each button, then presses buttons and reads what the character client recorded as sent. Web
// pages go to a listener frame that notes the addresses.
class GmNpcTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        // The client is made before the frames and released after them, and the character enters
        // and leaves while they exist. TearDown keeps the exact reverse order.
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        m_char->Enter();
        UrlSetLanguage(0);   // as the start-up sets it
        m_urls = GmTestListenForUrls();
        // The list of launched addresses is shared by all tests, so it is emptied here.
        GmTestLaunchedUrls().clear();
    }
    void TearDown() override {
        // A test may have opened no window, or its window may have closed on an answer, so both
        // are checked before destroying it.
        if (m_window && FrameIsValid(m_window))
            FrameDestroy(m_window);
        FrameDestroy(m_urls);
        m_char->Leave();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    // The window for a character (kind 1) or an object (kind 0).
    void Open(uint32_t kind) {
        CodedString    text = TextEncodeId(55);
        GmNpcDialogMsg msg = {kind, 40, text};
        m_window = FrameCreate(0, 0x20, 43, GmNpcInteractProc, &msg, L"NPCInteract");
        ASSERT_TRUE(FrameIsValid(m_window));
    }
    // The window must already be open to hear the broadcast. What extra means depends on the kind:
    // the web link tests pass a URL id and the skill offers a skill.
    void Button(uint32_t kind, uint32_t value, uint32_t extra = 0) {
        GmNpcButtonMsg msg = {kind, TextEncodeId(56), value, extra};
        FrameBroadcastMsg(UI_MSG_NPC_DIALOG_BUTTON, &msg, nullptr);
    }
    // The page is the view's current content, so it is looked up on each call and not kept.
    uint32_t Page() const { return CtlViewGetPage(FrameGetChild(m_window, GM_NPC_CHILD_VIEW)); }
    // The page's buttons in child order (server and link buttons).
    std::vector<uint32_t> PageButtons() const {
        // Follows the sibling chain, so the result has the order in which the page holds its
        // buttons. The tests index into it, and the text child is left out so that index 0 is the
        // first button.
        std::vector<uint32_t> out;
        for (uint32_t c = FrameGetRelative(Page(), FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(Page(), FRAME_REL_NEXT_SIBLING, c))
            if (FrameGetChildCode(c) != GM_NPC_PAGE_TEXT)
                out.push_back(c);
        return out;
    }
    // A click of the left button over the button.
    static void Press(uint32_t button) {
        // The page's buttons are pressed with real mouse messages: down and then up at the same
        // point make the click.
        FrameMouseMsg mouse = {0, 0, 4, 4, 1, 0, 0};
        FrameMsgDispatch(FrameLookup(button), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
        FrameMsgDispatch(FrameLookup(button), FRAME_MSG_MOUSE_UP, &mouse, nullptr);
    }
    // Reads the 32-bit value at offset 4 of each sent record with this code, in the order sent.
    std::vector<uint32_t> Answers(uint32_t code) const {
        std::vector<uint32_t> values;
        for (const GcTestRecord& r : m_char->SentOf(code))
            values.push_back(r.U32(4));
        return values;
    }

    static std::string Address(uint32_t urlId) {
        char url[256];
        UrlGet(urlId, sizeof(url), url);
        return url;
    }

    std::unique_ptr<GmTestControlled> m_char;
    uint32_t                          m_window = 0, m_urls = 0;
};

// Three presses on two buttons must leave one record with the value 5. The window stays open after
// the answer, so the page itself has to refuse the later presses.
TEST_F(GmNpcTest, TheFirstClickIsTheOnlyAnswer) {
    Open(1);
    Button(1, 5);
    Button(3, 6);
    std::vector<uint32_t> buttons = PageButtons();
    ASSERT_EQ(2u, buttons.size());
    Press(buttons[0]);
    Press(buttons[1]);
    Press(buttons[0]);
    EXPECT_EQ(std::vector<uint32_t>{5}, Answers(65)) << "one answer, the first";
    EXPECT_TRUE(Answers(89).empty());
    EXPECT_TRUE(GmNpcHasAnswered(m_window));
}

// Only the kind in the opening message differs from a character's dialogue, and that alone moves
// the answer from message 65 to message 89.
TEST_F(GmNpcTest, AnObjectIsAnsweredWithItsOwnMessage) {
    Open(0);
    Button(1, 7);
    Press(PageButtons().at(0));
    EXPECT_EQ(std::vector<uint32_t>{7}, Answers(89));
    EXPECT_TRUE(Answers(65).empty());
}

TEST_F(GmNpcTest, AWindowButtonStandsInTheWindowAndAnswersThroughThePage) {
    Open(1);
    Button(GM_NPC_KIND_WINDOW_BUTTON, 9);
    EXPECT_TRUE(PageButtons().empty()) << "not in the page";
    uint32_t button = FrameGetChild(m_window, GM_NPC_CHILD_WINDOW_BTN);
    ASSERT_NE(0u, button);
    EXPECT_EQ(button, FrameGetRelative(m_window, FRAME_REL_FIRST_CHILD, 0)) << "first in the window's order";
    // This one is an ordinary button control, so it is clicked through the control's own call and
    // not with the mouse messages the page's buttons take.
    CtlBtnClick(button);
    EXPECT_EQ(std::vector<uint32_t>{9}, Answers(65));
}

TEST_F(GmNpcTest, TheCloseValueClosesUnsent) {
    Open(1);
    Button(1, GM_NPC_VALUE_CLOSE);
    Press(PageButtons().at(0));
    EXPECT_FALSE(FrameIsValid(m_window)) << "closed";
    EXPECT_TRUE(m_char->Codes().empty()) << "nothing sent";
}

TEST_F(GmNpcTest, AWebLinkAnswersOnceAfterTheLaunchOrItsRefusal) {
    // 20 and 51 ask the root to open a page, and the answer waits for its reply. 52 and 0xFFFFFFFF
    // ask nothing and are answered at once, as if declined.
    const struct {
        uint32_t urlId;
        bool     launched;   // the page asked of the root; else refused, answered as declined
    } cases[] = {{20, true}, {51, true}, {52, false}, {0xFFFFFFFF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.urlId);
        // Sent records pile up in the client, so each case starts from an empty list; otherwise
        // the single 11 of one case would count in the next.
        m_char->Clear();
        GmTestLaunchedUrls().clear();
        Open(1);
        Button(GM_NPC_KIND_WEB_LINK, 11, c.urlId);
        Press(PageButtons().at(0));
        EXPECT_EQ(c.launched ? std::vector<std::string>{Address(c.urlId)} : std::vector<std::string>{},
                  GmTestLaunchedUrls());
        EXPECT_EQ(c.launched, Answers(65).empty()) << "a launch waits for the root's answer";
        // Both replies are sent in every case. For a launch the first brings the answer and the
        // second must add nothing; for a refusal neither may add one.
        FrameBroadcastMsg(UI_MSG_URL_LAUNCHED, nullptr, nullptr);
        FrameBroadcastMsg(UI_MSG_URL_LAUNCH_DECLINED, nullptr, nullptr);
        EXPECT_EQ(std::vector<uint32_t>{11}, Answers(65)) << "once, whatever the root says after";
        // The next case overwrites m_window, and TearDown destroys only the last window, so each
        // case destroys its own.
        FrameDestroy(m_window);
    }
    // Declined first: the same one answer.
    m_char->Clear();
    Open(1);
    Button(GM_NPC_KIND_WEB_LINK, 12, 20);
    Press(PageButtons().at(0));
    FrameBroadcastMsg(UI_MSG_URL_LAUNCH_DECLINED, nullptr, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{12}, Answers(65));
}

TEST_F(GmNpcTest, TheTextsAnchorsBecomeLiteralButtonsAfterTheFirstServerButton) {
    Open(1);
    Button(1, 5);
    Button(1, 6);
    wchar_t yes[] = L"Yes <b>", bye[] = L"Bye", maybe[] = L"Maybe", other[] = L"Other";
    const CtlTextMlAnchor list[] = {{127, yes}, {128, bye}, {130, maybe}, {4, other}};
    CtlTextMlAnchors      anchors = {list, 4};
    uint32_t              text = FrameGetChild(Page(), GM_NPC_PAGE_TEXT);
    // The whole list is sent at each notification, so the buttons of the earlier one are replaced.
    // Two server buttons and four anchors make 6; adding them again would make 10.
    FrameNotifyParent(text, CTL_TEXTML_NOTIFY_ANCHORS, (uintptr_t)&anchors, 0);
    FrameNotifyParent(text, CTL_TEXTML_NOTIFY_ANCHORS, (uintptr_t)&anchors, 0);   // again: rebuilt, not added
    std::vector<uint32_t> buttons = PageButtons();
    ASSERT_EQ(6u, buttons.size());
    // The anchors stand between the two server buttons, right after the first. Their icons come
    // through both tables: 127 gives kind 26 and so image 14 of the small list, and 4 falls to
    // kind 11 and so image 0.
    const uint32_t codes[] = {1, 2, 2, 2, 2, 1}, values[] = {5, 127, 128, 130, 4, 6};
    const int32_t  icons[] = {12, 14, 2, 6, 0, 12};   // the small list's plain images
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(codes[i], FrameGetChildCode(buttons[i])) << i;
        EXPECT_EQ(values[i], FrameGetUserValue(buttons[i])) << i;
        EXPECT_EQ(icons[i], CtlImageListGetIndex(FrameGetChild(buttons[i], GM_NPC_BUTTON_ICON))) << i;
    }
    TArray<wchar_t> label;
    CtlTextMlGetCodedText(FrameGetChild(buttons[1], GM_NPC_BUTTON_TEXT), &label);
    // The array's text is ended by hand here, because the wide string below is built from a bare
    // pointer and needs a terminator.
    label.Add(L'\0');
    // The text "Yes <b>" has to stay wrapped as a string parameter. Passed on as markup, its <b>
    // would be taken for a tag and vanish from the button.
    EXPECT_EQ(std::wstring(TextEncode(8, {TextParam(TEXT_PARAM_STR1, yes)})), std::wstring(label.Ptr()))
        << "the anchor's text as a literal";
    Press(buttons[2]);
    EXPECT_FALSE(FrameIsValid(m_window)) << "the anchor 128 closes";
    EXPECT_TRUE(m_char->Codes().empty());
}

TEST_F(GmNpcTest, ASendRefusedLeavesThePageUnanswered) {
    Open(1);
    Button(1, 5);
    Button(1, 6);
    // The answered state may be set only once a send has gone out. If the refused press set it,
    // the second button would be dead after the character is alive again.
    m_char->SetDead(true);
    Press(PageButtons().at(0));
    EXPECT_TRUE(m_char->Codes().empty()) << "a dead character sends nothing";
    EXPECT_FALSE(GmNpcHasAnswered(m_window));
    m_char->SetDead(false);
    Press(PageButtons().at(1));
    EXPECT_EQ(std::vector<uint32_t>{6}, Answers(65)) << "the page could still answer";
    EXPECT_TRUE(GmNpcHasAnswered(m_window));
}

TEST_F(GmNpcTest, ANarrowWindowIsStill272WideAndALongDialogueScrollsInItsView) {
    Open(1);
    // Only 100 units are offered, and the window still asks for at least 272, so the caller has to
    // allow for more width than it gave.
    FrameSize narrow = FrameMeasureSize(m_window, {100, 10000});
    EXPECT_GE(narrow.width, 272.0f);
    for (uint32_t value = 1; value <= 60; ++value)
        Button(1, value);
    // The page alone measures above 350 with sixty buttons, while the window stays within 350 plus
    // one line of text. The difference is what the view scrolls.
    FrameSize tall = FrameMeasureSize(m_window, {300, 10000});
    FrameSize page = FrameMeasureSize(Page(), {300, 10000});
    EXPECT_GT(page.height, 350.0f) << "sixty answers";
    EXPECT_LE(tall.height, 350.0f + FrameGetFontHeight(m_window)) << "the view is measured at most 350 high";
}

TEST_F(GmNpcTest, ASkillOfferShowsTheSkillWithItsTooltip) {
    Open(1);
    // The third argument is the skill. 5000 lies beyond the table and still makes a button with a
    // skill image, but without a tooltip, so the offer can be pressed all the same.
    Button(GM_NPC_KIND_SKILL_OFFER, 20, 7);
    Button(GM_NPC_KIND_SKILL_OFFER, 21, 5000);   // off the skill table
    std::vector<uint32_t> buttons = PageButtons();
    ASSERT_EQ(2u, buttons.size());
    EXPECT_NE(0u, FrameGetChild(buttons[0], GM_NPC_BUTTON_SKILL));
    EXPECT_TRUE(FrameHasTooltip(buttons[0]));
    EXPECT_NE(0u, FrameGetChild(buttons[1], GM_NPC_BUTTON_SKILL));
    EXPECT_FALSE(FrameHasTooltip(buttons[1])) << "the empty skill has no tooltip";
    // The skill's image takes the place of the icon, so a skill offer has no icon child to look
    // up.
    EXPECT_EQ(0u, FrameGetChild(buttons[0], GM_NPC_BUTTON_ICON));
}

}  // namespace
