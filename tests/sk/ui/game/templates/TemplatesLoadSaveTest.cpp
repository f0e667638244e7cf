// The template save and load windows driven through their children's
// notifications over a scratch store: typing a name opens folders, goes up
// or picks the template to overwrite; saving writes the file in the folder
// shown and closes the window; the load window's apply stays off where the
// rule fails and a folder double-click opens it.
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlList.h"
#include "sk/account/AccountCli.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/ui/game/templates/TemplatesActions.h"
#include "sk/ui/game/templates/TemplatesLoadSave.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/TestChild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<uint32_t> s_channels;
void HearChat(uint32_t msg, void* param) {
    if (msg == UI_MSG_SHOW_MESSAGE)
        s_channels.push_back(((const CommChatShow*)param)->channel);
}

class TemplatesLoadSave : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        m_user   = fs::path(TestTempDir("templatewindows"));
        m_skills = m_user / "Templates" / "Skills";
        for (const char* f : {"PvP/Runner.txt", "PvP/Deep/x.txt", "Top.txt"}) {
            fs::create_directories((m_skills / f).parent_path());
            std::ofstream(m_skills / f) << "x";
        }
        AccountCliTemplateSetUserFolderForTest(m_user.wstring().c_str());
        AccountCliTemplateLoad(0);
        s_channels.clear();
        ChatSetBroadcastProc(HearChat);
        m_parent = FrameCreate(0, 0, 0, CtlDefDlgProc, nullptr, nullptr);
    }
    void TearDown() override {
        if (m_parent && FrameIsValid(m_parent))
            FrameDestroy(m_parent);
        ChatSetBroadcastProc(nullptr);
        AccountCliTemplateSetUserFolderForTest(nullptr);
        GmViewFrameTest::TearDown();
    }

    uint32_t SaveWindow() {
        TemplatesSaveCreate create;
        memset(&create, 0, sizeof(create));
        create.type              = ACCOUNT_TEMPLATE_TYPE_SKILL;
        create.skill.profPrimary = 3;
        create.skill.skill[0]    = 5;
        return FrameCreate(m_parent, 0, 1, TemplatesSaveProc, &create, nullptr);
    }
    static void Type(uint32_t window, const wchar_t* text) {
        uint32_t edit = FrameGetChild(window, TEMPLATES_SAVE_CHILD_NAME);
        CtlEditSetText(edit, text);
        FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    static std::wstring Name(uint32_t window) {
        wchar_t text[64] = {};
        CtlEditGetText(FrameGetChild(window, TEMPLATES_SAVE_CHILD_NAME), 63, text);
        return text;
    }
    static void Click(uint32_t window, uint32_t code) {
        FrameNotifyParent(FrameGetChild(window, code), CTLBTN_NOTIFY_CLICKED, 0, 0);
    }
    // The list's rows by the names their codes stand for, the selected one in
    // brackets.
    static std::wstring Rows(uint32_t list) {
        std::wstring   out;
        const uint32_t selected = CtlListGetSelection(list);
        for (uint32_t row = 0; row < CtlListGetRowCount(list); ++row) {
            CtlListItem item = {};
            item.fieldMask   = CtlListItem::FIELD_PARAM;
            item.row         = row;
            CtlListGetItem(list, &item);
            std::wstring text = item.param == 0 ? L".."
                                : item.param & 1 ? AccountCliTemplateGetName(item.param / 2)
                                                 : AccountCliTemplateDirGetName(item.param / 2);
            text = text.substr(text.rfind(L'\\') == std::wstring::npos ? 0 : text.rfind(L'\\') + 1);
            out += row == selected ? L"[" + text + L"] " : text + L" ";
        }
        return out;
    }
    static void Pick(uint32_t window, uint32_t code, uint32_t row, uint32_t notify) {
        uint32_t list = FrameGetChild(window, code);
        CtlListSelect(list, row);
        FrameNotifyParent(list, notify, row, 0);
    }

    fs::path m_user, m_skills;
    uint32_t m_parent = 0;
};

TEST_F(TemplatesLoadSave, TypedNamesOpenFoldersGoUpAndPickTheTemplateToOverwrite) {
    uint32_t window = SaveWindow();
    uint32_t list   = FrameGetChild(window, TEMPLATES_SAVE_CHILD_LIST);
    uint32_t save   = FrameGetChild(window, TEMPLATES_SAVE_CHILD_SAVE);
    EXPECT_EQ(L"PvP Top ", Rows(list));
    EXPECT_FALSE(FrameIsEnabled(save));   // no name yet

    Type(window, L"pvp\\");
    EXPECT_EQ(L".. Deep Runner ", Rows(list));
    EXPECT_EQ(L"", Name(window));

    Type(window, L"RUNNER");
    EXPECT_EQ(L".. Deep [Runner] ", Rows(list));
    EXPECT_TRUE(FrameIsEnabled(save));
    Type(window, L"Runner2");
    EXPECT_EQ(L".. Deep Runner ", Rows(list));

    Type(window, L"nowhere\\");   // no such folder: nothing changes
    EXPECT_EQ(L".. Deep Runner ", Rows(list));
    EXPECT_EQ(L"nowhere\\", Name(window));

    Type(window, L"..\\");
    EXPECT_EQ(L"PvP Top ", Rows(list));
    EXPECT_EQ(L"", Name(window));
    FrameDestroy(window);
}

TEST_F(TemplatesLoadSave, SavingWritesTheFileInTheFolderShownAndClosesTheWindow) {
    uint32_t window = SaveWindow();
    Type(window, L"PvP\\");
    Type(window, L"Fresh");
    FrameNotifyParent(FrameGetChild(window, TEMPLATES_SAVE_CHILD_NAME), CTLEDIT_NOTIFY_ENTER, 0, 0);
    EXPECT_FALSE(FrameIsValid(window));
    ASSERT_TRUE(fs::exists(m_skills / "PvP" / "Fresh.txt"));
    EXPECT_EQ(std::vector<uint32_t>{TEMPLATES_CHAT_CHANNEL}, s_channels);

    // Picking a template fills its name in; a double click saves over it.
    window = SaveWindow();
    uint32_t list = FrameGetChild(window, TEMPLATES_SAVE_CHILD_LIST);
    Pick(window, TEMPLATES_SAVE_CHILD_LIST, 1, CTL_LIST_NOTIFY_SELECTION);
    EXPECT_EQ(L"Top", Name(window));
    Pick(window, TEMPLATES_SAVE_CHILD_LIST, 0, CTL_LIST_NOTIFY_SELECTION);   // a folder empties the name
    EXPECT_EQ(L"", Name(window));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(window, TEMPLATES_SAVE_CHILD_OPEN)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(window, TEMPLATES_SAVE_CHILD_SAVE)));
    EXPECT_EQ(L"[PvP] Top ", Rows(list));
    Pick(window, TEMPLATES_SAVE_CHILD_LIST, 1, CTL_LIST_NOTIFY_SELECTION);
    Pick(window, TEMPLATES_SAVE_CHILD_LIST, 1, CTL_LIST_NOTIFY_DOUBLE_CLICK);
    EXPECT_FALSE(FrameIsValid(window));
    std::ifstream top(m_skills / "Top.txt");
    std::string   line;
    std::getline(top, line);
    EXPECT_NE("x", line);   // overwritten with the code of the data
    EXPECT_EQ(2u, s_channels.size());
}

TEST_F(TemplatesLoadSave, LoadKeepsApplyOffWhereTheRuleFailsAndOpensFolders) {
    const TemplatesLoadCreate create = {ACCOUNT_TEMPLATE_TYPE_SKILL, 7};
    uint32_t window = FrameCreate(m_parent, 0, 1, TemplatesLoadProc, &create, nullptr);
    uint32_t list   = FrameGetChild(window, TEMPLATES_LOAD_CHILD_LIST);
    uint32_t apply  = FrameGetChild(window, TEMPLATES_LOAD_CHILD_APPLY);
    EXPECT_EQ(L"PvP Top ", Rows(list));
    EXPECT_FALSE(FrameIsEnabled(apply));   // nothing picked

    Pick(window, TEMPLATES_LOAD_CHILD_LIST, 0, CTL_LIST_NOTIFY_DOUBLE_CLICK);
    EXPECT_EQ(L".. Deep Runner ", Rows(list));
    Pick(window, TEMPLATES_LOAD_CHILD_LIST, 2, CTL_LIST_NOTIFY_SELECTION);
    EXPECT_TRUE(FrameIsShown(apply));
    EXPECT_FALSE(FrameIsEnabled(apply));   // "x" is no template: it does not read
    Click(window, TEMPLATES_LOAD_CHILD_APPLY);
    EXPECT_TRUE(FrameIsValid(window));     // a disabled apply does nothing
    EXPECT_TRUE(s_channels.empty());

    Pick(window, TEMPLATES_LOAD_CHILD_LIST, 0, CTL_LIST_NOTIFY_SELECTION);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(window, TEMPLATES_LOAD_CHILD_OPEN)));
    EXPECT_FALSE(FrameIsShown(apply));
    Click(window, TEMPLATES_LOAD_CHILD_OPEN);
    EXPECT_EQ(L"PvP Top ", Rows(list));

    uint32_t hero[4] = {7};
    FrameBroadcastMsg(UI_MSG_HERO_DEACTIVATED, hero, nullptr);
    EXPECT_TRUE(FrameGetChild(window, TEMPLATES_LOAD_CHILD_WARNING));
    FrameDestroy(window);
}

}  // namespace
