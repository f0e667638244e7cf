// The account edit screen (start states, the change menu, the password
// reset) on the recording login-server client, and the content list's
// rules over tables of rows.
#include "../UiGcApiFakes.h"
#include "../UiTestSupport.h"

#include "engine/controls/Ctl.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/account/ActContent.h"
#include "sk/ui/account/ActEdit.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// The style bit 0x4000 gives state 23 and lets the account kind pick the next state, or -1 when
// there is none, as for kind 8. Without it 0x2000 gives 13, and with neither the kind alone
// decides. 0x6000 shows that 0x4000 wins over 0x2000, and kind 99 that an unknown kind is treated
// like 0.
TEST(ActEditStart, StylesAndTheAccountKindChooseTheFirstState) {
    struct Case {
        uint32_t styles, kind, state;
        int32_t  next;
    } cases[] = {
        {0, 0, 15, -1},       {0, 4, 19, -1},       {0, 13, 19, -1},      {0, 8, 21, -1},
        {0, 9, 18, -1},       {0, 10, 16, -1},      {0, 12, 16, -1},      {0, 99, 15, -1},
        {0x2000, 8, 13, -1},  {0x4000, 4, 23, 6},   {0x4000, 13, 23, 6},  {0x4000, 9, 23, 7},
        {0x4000, 10, 23, 4},  {0x4000, 12, 23, 4},  {0x4000, 8, 23, -1},  {0x6000, 9, 23, 7},
    };
    for (const Case& c : cases) {
        ActEditStart start = ActEditStartState(c.styles, c.kind);
        EXPECT_EQ(c.state, start.state) << c.styles << " " << c.kind;
        EXPECT_EQ(c.next, start.next) << c.styles << " " << c.kind;
    }
}

// --- The content list's rules ---------------------------------------------------------------

uint32_t g_products[200];
// A plain function, so it can be handed over as the account's product lookup. Ids past the table
// count as not owned.
uint32_t Products(uint32_t id) { return id < 200 ? g_products[id] : 0; }

ActAccountState Account(uint32_t region, uint32_t kind, uint64_t content, uint64_t unlock) {
    return {region, kind, content, unlock, Products};
}

// Keeps just the text numbers, in order, so a comparison checks both which lines are listed and
// their sequence.
std::vector<uint32_t> Texts(const std::vector<ActContentLine>& lines) {
    std::vector<uint32_t> texts;
    for (const ActContentLine& line : lines)
        texts.push_back(line.text);
    return texts;
}

TEST(ActContentRules, CampaignsRegionsAndProductsChooseTheLines) {
    memset(g_products, 0, sizeof(g_products));
    const ActContentRow campaigns[] = {
        {0, 0, 0x1, 0, 0, 0, 0, 0, 1, 91, ACT_TEXT_NONE, 0},
        {0, 0, 0x2, 0, 0, 0, 0, 0, 2, 92, ACT_TEXT_NONE, 0},
        {0, 0, 0, 0x40000000, 0, 0, 0, 0, 0, 86, ACT_TEXT_NONE, 0},
    };
    // The first field is a bit mask over regions and the second one over account kinds; 0 sets no
    // limit. The last two texts are for a row not yet owned and an owned one, so the first row
    // reads 119 once unlock bit 0x100 is set.
    const ActContentRow extras[] = {
        {1u << 1, 0, 0, 0, 0x100, 0, 0x100, 0, 0, 112, 119, 0},  // region 1 only
        {0, 1u << 10, 0, 0, 0, 0, 0, 0, 0, 114, 114, 0},         // kind 10 only, never owned
    };
    const ActContentRow upgrades[] = {{0, 0, 0, 0, 0, 0, 0x10000000, 0, 0, 43667, 43668, 0}};
    // An id and a text come first. Product 6 is counted in a line with text 97 nested in it, while
    // product 7 has text 0 and so gets no line even when it is owned.
    const ActProductRow products[] = {{5, 96, 0}, {6, 97, 1}, {7, 0, 1}};

    std::vector<ActContentLine> major, minor;
    ActContentFillFrom(campaigns, 3, extras, 2, upgrades, 1, products, 3, Account(0, 0, 0x2, 0x100), &major, &minor);
    EXPECT_EQ((std::vector<uint32_t>{92}), Texts(major)) << "the second campaign only";
    EXPECT_EQ((std::vector<uint32_t>{43667}), Texts(minor)) << "the region-1 row is not listed for region 0";
    EXPECT_EQ(2u, major[0].chapter);

    // Emptied before each call, so that the lines of one account cannot be mistaken for those of
    // the next.
    major.clear();
    minor.clear();
    ActContentFillFrom(campaigns, 3, extras, 2, upgrades, 1, products, 3, Account(0, 0, 0, 0), &major, &minor);
    EXPECT_EQ((std::vector<uint32_t>{125}), Texts(major)) << "no campaign, an upgrade not owned";

    major.clear();
    minor.clear();
    g_products[6] = 3;
    g_products[7] = 2;  // no text: never listed
    ActContentFillFrom(campaigns, 3, extras, 2, upgrades, 1, products, 3,
                       Account(1, 10, 0x2, 0x100 | 0x10000000), &major, &minor);
    EXPECT_EQ((std::vector<uint32_t>{119, 114, 43668, 120}), Texts(minor));
    EXPECT_EQ(3u, minor.back().number);
    EXPECT_EQ(97u, minor.back().nested);
    EXPECT_EQ((std::vector<uint32_t>{92}), Texts(major)) << "every upgrade owned: no 125";
}

// The tables are empty, so what appears comes from the fallback rules. The kind counts before the
// products: kind 12 with product 68 gives 59770, while kind 0 with the same product gives 82857.
TEST(ActContentRules, AnEmptyMajorListSaysWhyAndAnEmptyMinorListSaysSo) {
    struct Case {
        uint32_t kind, product;
        uint64_t content;
        std::vector<uint32_t> major;
    } cases[] = {
        {0, 0, 0, {123}}, {10, 0, 0, {59770}}, {12, 68, 0, {59770}}, {0, 68, 0, {82857}}, {0, 70, 0, {91381}},
        {0, 0, ACT_CONTENT_TIMED, {}},  // the timed content's answer fills it later
    };
    for (const Case& c : cases) {
        // Without this the product of an earlier case would still be owned and could decide a
        // later one.
        memset(g_products, 0, sizeof(g_products));
        if (c.product)
            g_products[c.product] = 1;
        std::vector<ActContentLine> major, minor;
        ActContentFillFrom(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, Account(0, c.kind, c.content, 0), &major,
                           &minor);
        EXPECT_EQ(c.major, Texts(major)) << c.kind << " " << c.product;
        // The minor list says 124 in each case, even in the one where the major list stays empty.
        EXPECT_EQ((std::vector<uint32_t>{124}), Texts(minor));
    }
}

// --- The screen on frames ----------------------------------------------------------------------

std::vector<std::string> s_notes;
uint32_t                 s_urls = 0;

// Notes are written as child code and notification, so 2:6 is the screen at code 2 reporting 6. A
// website launch is counted and answered with 1, and it goes no further to the default handling.
uint32_t HostProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId >= FRAME_NOTIFY_EX)
            s_notes.push_back(std::to_string(n->childCode) + ":" + std::to_string(n->notifyId));
    } else if (hdr->msgId == UI_MSG_LAUNCH_URL) {
        ++s_urls;
        return 1;
    }
    return FrameDefProc(hdr, param, result);
}

class ActEditTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        s_notes.clear();
        s_urls = 0;
        g_uiGcFake = UiGcFake();
        m_host = FrameCreate(0, 0x80, 3, HostProc, nullptr, nullptr);
        // Registered on the host so that launches asked for by the screen below it arrive in
        // HostProc, where they are counted.
        FrameRegisterMsg(m_host, UI_MSG_LAUNCH_URL);
    }
    void TearDown() override {
        FrameDestroy(m_host);
        UiTest::TearDown();
    }
    // False for a hidden child and also for one that does not exist, so a negative check does not
    // tell the two apart.
    bool Shown(uint32_t screen, uint32_t code) {
        uint32_t child = FrameGetChild(screen, code);
        return child && FrameIsShown(child);
    }
    uint32_t m_host = 0;
};

TEST_F(ActEditTest, PortalAndContentAccountsStartOnTheirOwnPages) {
    // Set before the screen is created, since the kind decides the page it starts on. In the table
    // above, kind 8 starts in state 21 and kind 10 in state 16.
    g_uiGcFake.connectionKind = 8;
    uint32_t screen = FrameCreate(m_host, 0, 2, ActEditProc, nullptr, nullptr);
    EXPECT_TRUE(Shown(screen, 23)) << "the portal explanation";
    EXPECT_FALSE(Shown(screen, 18)) << "no account name change for portal accounts";
    EXPECT_TRUE(Shown(screen, 20));
    // Must go before the next screen, which takes the same child code.
    FrameDestroy(screen);

    g_uiGcFake.connectionKind = 10;
    screen = FrameCreate(m_host, 0, 2, ActEditProc, nullptr, nullptr);
    EXPECT_TRUE(Shown(screen, 24)) << "the content list";
    for (uint32_t button : {18u, 20u, 21u})
        EXPECT_FALSE(Shown(screen, button)) << button;
}

TEST_F(ActEditTest, AChosenChangeOpensTheWebsiteAndTheMenuStays) {
    uint32_t screen = FrameCreate(m_host, 0, 2, ActEditProc, nullptr, nullptr);
    uint32_t next = FrameGetChild(screen, 10);
    ASSERT_TRUE(next);
    EXPECT_FALSE(FrameIsEnabled(next)) << "no change chosen";
    // Picking a change just enables the next button; nothing is launched until that button is
    // clicked.
    FrameNotifyParent(FrameGetChild(screen, 21), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_TRUE(FrameIsEnabled(next));
    FrameNotifyParent(next, CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ(1u, s_urls) << "the account website";
    EXPECT_TRUE(Shown(screen, 21)) << "the menu stays";
    EXPECT_FALSE(Shown(screen, 1));
    FrameNotifyParent(FrameGetChild(screen, 7), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ("2:6", s_notes.back());
}

TEST_F(ActEditTest, APasswordResetAsksByNameAndAWebsiteAnswerOpensIt) {
    uint32_t screen = FrameCreate(m_host, ACTEDIT_STYLE_PASSWORD_RESET, 2, ActEditProc, nullptr, nullptr);
    uint32_t reset = FrameGetChild(screen, 12), panel = FrameGetChild(screen, 16);
    ASSERT_TRUE(reset && panel);
    EXPECT_FALSE(FrameIsEnabled(reset)) << "no name yet";
    uint32_t name = FrameGetChild(panel, 2);
    // The field is filled by code, so the change is then reported by hand, as typing would do it.
    CtlEditSetText(name, L"player@example.com");
    FrameNotifyParent(name, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    EXPECT_TRUE(FrameIsEnabled(reset));
    // Drops the calls made so far, so the list below holds just what the click caused.
    UiTakeCalls();
    FrameNotifyParent(reset, CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"GcApiRequestPasswordReset player@example.com"}), UiTakeCalls({"GcApi"}));

    // The posted message points at this result, so the later changes to its fields are what the
    // second broadcast delivers.
    GcApiEmailResult result = {84, {}};
    FramePostedMsg   posted = {GCAPI_EVENT_PASSWORD_RESET, 0, sizeof(result), &result};
    FrameMsgBroadcast(FRAME_MSG_POSTED, &posted, nullptr);
    EXPECT_EQ(1u, s_urls) << "error 84 sends the player to the website";
    EXPECT_FALSE(FrameGetChild(screen, 34)) << "the wait is over";
    EXPECT_TRUE(FrameIsEnabled(screen));

    // The second request works without typing the name again, because the failed one left the
    // field filled and the screen enabled.
    FrameNotifyParent(reset, CTLBTN_NOTIFY_CLICKED, 0, 0);
    result.error = 0;
    wcscpy(result.email, L"player@example.com");
    FrameMsgBroadcast(FRAME_MSG_POSTED, &posted, nullptr);
    ASSERT_TRUE(FrameGetChild(screen, 29)) << "the reset went out";
    // Closing the box ends the screen as well: the host gets 6, the same report as from the menu's
    // button 7.
    FrameNotifyParent(FrameGetChild(screen, 29), 6, 0, 0);
    EXPECT_EQ("2:6", s_notes.back());
}

}  // namespace
