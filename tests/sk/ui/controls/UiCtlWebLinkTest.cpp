// Web links: the page each kind of target opens, what the tooltip shows of
// it, targets refused from bad ids, and the notifications.
#include "../UiCtlSkinSupport.h"

#include "base/rtl/Array.h"
#include "base/services/Url.h"
#include "engine/text/Text.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/controls/UiCtlWebLink.h"

#include <string>
#include <vector>

namespace {

class UiCtlWebLinkTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Sets the language for each test, so a choice made by an earlier one does not carry over.
        UrlSetLanguage(0);
    }
};

// Builds the page in a local buffer and returns it as a string, so the text outlives the call. The
// size argument comes before the buffer.
std::string Page(const UiWebLinkTarget& target) {
    char page[256];
    UiWebLinkPage(target, sizeof(page), page);
    return page;
}

UiWebLinkTarget Target(UiWebLinkType type, uint32_t id, uint32_t map = 0, const wchar_t* guild = L"") {
    UiWebLinkTarget t;
    t.type  = type;
    t.id    = id;
    t.map   = map;
    t.guild = guild;
    return t;
}

std::vector<std::string> s_launched;
std::vector<uint32_t>    s_notes;
// Copies the address and the notification id while the message is being handled, then lets the
// default procedure have every message.
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == UI_MSG_LAUNCH_URL)
        s_launched.push_back((const char*)param);
    if (hdr->msgId == FRAME_MSG_NOTIFY)
        s_notes.push_back(((const FrameNotifyMsg*)param)->notifyId);
    return FrameDefProc(hdr, param, result);
}

}  // namespace

TEST_F(UiCtlWebLinkTest, PageNamesByKindOfTarget) {
    struct Case {
        UiWebLinkTarget target;
        uint32_t        dataType;
        const char*     tail;
    } cases[] = {
        {Target(UIWEBLINK_QUEST, 7), 0, "Game_link:Quest_7"},
        {Target(UIWEBLINK_GUILD, 0, 0, L"The Red \u00c9p\u00e9e"), 0, "Guild:The_Red_%C3%89p%C3%A9e"},
        {Target(UIWEBLINK_MISSION, 12, 0), 2, "Game_link:Outpost_12"},
        {Target(UIWEBLINK_MISSION, 12, 1), 2, "Game_link:Explorable_12"},
        {Target(UIWEBLINK_MISSION, 12, 1), 1, "Game_link:Mission_12"},
        {Target(UIWEBLINK_SKILL, 3421), 0, "Game_link:Skill_3421"},
        {Target(UIWEBLINK_PROFESSION, 10), 0, "Game_link:Skills_for_profession_10"},
    };
    for (const Case& c : cases) {
        g_uiFake.dataType = c.dataType;
        std::string page = Page(c.target);
        // Must stop the test on failure: with a page shorter than the tail, the unsigned
        // subtraction below would wrap and substr would throw.
        ASSERT_GT(page.size(), strlen(c.tail)) << c.tail;
        EXPECT_EQ(c.tail, page.substr(page.size() - strlen(c.tail))) << page;
        EXPECT_EQ(0u, page.find("https://")) << page;
    }
    // The fake is global, so the type of the last case is taken back.
    g_uiFake.dataType = 0;
}

TEST_F(UiCtlWebLinkTest, TipDropsTheSchemeAndCutsWikiAddresses) {
    struct Case {
        const char* page;
        const char* tip;
    } cases[] = {
        {"https://wiki.example.com/Game_link:Quest_7", "wiki.example.com"},
        {"http://wiki.example.com/Guild:A", "wiki.example.com"},
        {"https://www.example.com/en/support", "www.example.com/en/support"},
        {"http://www.example.com/", "www.example.com/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.tip, UiWebLinkTip(c.page)) << c.page;
    // The wiki page a link builds is shown by its host only.
    std::string page = Page(Target(UIWEBLINK_QUEST, 7));
    // Ties the tip to the real page: it has no slash, and the scheme, the tip and a slash together
    // form the start of the address.
    std::string tip  = UiWebLinkTip(page.c_str());
    EXPECT_EQ(std::string::npos, tip.find('/')) << tip;
    EXPECT_EQ(0u, page.find("https://" + tip + "/")) << page;
}

TEST_F(UiCtlWebLinkTest, ClickOpensTheTargetAndBadIdsKeepIt) {
    uint32_t parent = FrameCreate(0, 0, 0, ParentProc, nullptr, nullptr);
    // The parent registers for the launch message, through which the test learns what a click
    // opens.
    FrameRegisterMsg(parent, UI_MSG_LAUNCH_URL);
    uint32_t link  = FrameCreate(parent, 0, 3, UiCtlWebLinkProc, nullptr, nullptr);
    uint32_t label = FrameGetChild(link, 0);
    ASSERT_TRUE(label);
    bool available = false;
    FrameSendMsg(link, UICTLWEBLINK_MSG_IS_AVAILABLE, nullptr, &available);
    EXPECT_TRUE(available);
    // A valid target set first, so that each refused one below has something to leave unchanged.
    FrameSendMsg(link, UICTLWEBLINK_MSG_SET_QUEST, (void*)(uintptr_t)7, nullptr);
    // Out of range ids, a missing or empty guild name: the quest stays.
    UiWebLinkMission badMap = {3, 2}, badMission = {877, 0};
    FrameSendMsg(link, UICTLWEBLINK_MSG_SET_QUEST, (void*)(uintptr_t)1440, nullptr);
    // One above the skill id 3421 used in the page test; the profession 11 below is likewise one
    // above 10.
    FrameSendMsg(link, UICTLWEBLINK_MSG_SET_SKILL, (void*)(uintptr_t)3422, nullptr);
    FrameSendMsg(link, UICTLWEBLINK_MSG_SET_PROFESSION, (void*)(uintptr_t)11, nullptr);
    FrameSendMsg(link, UICTLWEBLINK_MSG_SET_URL, (void*)(uintptr_t)URL_IDS, nullptr);
    FrameSendMsg(link, UICTLWEBLINK_MSG_SET_URL, (void*)(uintptr_t)URL_ID_NONE, nullptr);
    FrameSendMsg(link, UICTLWEBLINK_MSG_SET_MISSION, &badMap, nullptr);
    FrameSendMsg(link, UICTLWEBLINK_MSG_SET_MISSION, &badMission, nullptr);
    FrameSendMsg(link, UICTLWEBLINK_MSG_SET_GUILD, (void*)L"", nullptr);
    FrameSendMsg(link, UICTLWEBLINK_MSG_SET_GUILD, nullptr, nullptr);
    s_launched.clear();
    s_notes.clear();
    // Notification 6 from the label acts as the click. Exactly one launch must follow, and it is
    // asserted before the first entry is read.
    FrameNotifyParent(label, 6, 0, 0);
    ASSERT_EQ(1u, s_launched.size());
    EXPECT_EQ(Page(Target(UIWEBLINK_QUEST, 7)), s_launched[0]);
    // The label's notification 8 comes from the link as 7.
    FrameNotifyParent(label, 8, 5, 0);
    // The notes were emptied before the click, so this also shows that the click itself was not
    // passed to the parent as a notification.
    EXPECT_EQ((std::vector<uint32_t>{UICTLWEBLINK_NOTIFY_LABEL}), s_notes);
    EXPECT_TRUE(FrameHasTooltip(label));
    FrameSendMsg(link, UICTLWEBLINK_MSG_SET_GUILD, (void*)L"A B", nullptr);
    s_launched.clear();
    FrameNotifyParent(label, 6, 0, 0);
    ASSERT_EQ(1u, s_launched.size());
    // "A B" and "A_B" give the same page, since spaces turn into underscores.
    EXPECT_EQ(Page(Target(UIWEBLINK_GUILD, 0, 0, L"A_B")), s_launched[0]);
    FrameDestroy(parent);
}
