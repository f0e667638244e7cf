// The template save and load windows driven through their children's
// notifications over a scratch store: typing a name opens folders, goes up
// or picks the template to overwrite; saving writes the file in the folder
// shown and closes the window; the load window's apply stays off where the
// rule fails and a folder double-click opens it.
#include "../GmTestWindows.h"
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlList.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/templates/TemplatesActions.h"
#include "sk/ui/game/templates/TemplatesLoadSave.h"
#include "sk/ui/game/templates/TemplatesSummary.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/sk/ui/game/templates/TemplatesTestWindows.h"
#include "tests/support/TestChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Plays a user in the save and load windows by setting child controls and sending the
// notifications those controls would send. Rows turns the list into one string with the selected
// row in brackets, so folder moves and selections are checked together. Results are looked for
// outside the window: files in the scratch store, chat channels in s_channels and messages
// recorded by m_char. A finished save or apply closes its window, so tests that end without one
// destroy it themselves.
std::vector<uint32_t>& s_channels = TemplatesHeardChannels();

class TemplatesLoadSave : public TemplatesWindowTest {
protected:
    // Hands over a small skill template with primary profession 3, the character's own, so that
    // once saved it can also be applied.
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
        // The window reacts to the notification, so it is sent along with the text, as typing
        // would do.
        FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    static std::wstring Name(uint32_t window) {
        wchar_t text[64] = {};
        // The limit is one below the buffer size, so the last zero of the cleared buffer still
        // ends a full-length text.
        CtlEditGetText(FrameGetChild(window, TEMPLATES_SAVE_CHILD_NAME), 63, text);
        return text;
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
            // Decodes the row's number: 0 is the parent entry, an odd number a template, an even
            // one a folder, and half of it is the id. So 13 is template 6 and 12 is folder 6.
            std::wstring text = item.param == 0 ? L".."
                                : item.param & 1 ? AccountCliTemplateGetName(item.param / 2)
                                                 : AccountCliTemplateDirGetName(item.param / 2);
            // Folder names come as paths, so only the part after the last backslash is kept:
            // \PvP\Deep becomes Deep. A name without a backslash stays whole.
            text = text.substr(text.rfind(L'\\') == std::wstring::npos ? 0 : text.rfind(L'\\') + 1);
            out += row == selected ? L"[" + text + L"] " : text + L" ";
        }
        return out;
    }
    // Selects the row first and notifies afterwards, so a window that asks the list for its
    // selection finds the new row.
    static void Pick(uint32_t window, uint32_t code, uint32_t row, uint32_t notify) {
        uint32_t list = FrameGetChild(window, code);
        CtlListSelect(list, row);
        FrameNotifyParent(list, notify, row, 0);
    }
};

TEST_F(TemplatesLoadSave, TypedNamesOpenFoldersGoUpAndPickTheTemplateToOverwrite) {
    uint32_t window = SaveWindow();
    uint32_t list   = FrameGetChild(window, TEMPLATES_SAVE_CHILD_LIST);
    uint32_t save   = FrameGetChild(window, TEMPLATES_SAVE_CHILD_SAVE);
    EXPECT_EQ(L"PvP Top ", Rows(list));
    EXPECT_FALSE(FrameIsEnabled(save));   // no name yet

    // The typed backslash opens the folder at once, in any case, and the name is emptied so that
    // the next text starts a new name.
    Type(window, L"pvp\\");
    EXPECT_EQ(L".. Deep Runner ", Rows(list));
    EXPECT_EQ(L"", Name(window));

    // A match in any case selects the template that would be overwritten.
    Type(window, L"RUNNER");
    EXPECT_EQ(L".. Deep [Runner] ", Rows(list));
    EXPECT_TRUE(FrameIsEnabled(save));
    // One more character makes it a new name, so the selection must go, or the list would point at
    // a file that is not meant.
    Type(window, L"Runner2");
    EXPECT_EQ(L".. Deep Runner ", Rows(list));

    Type(window, L"nowhere\\");   // no such folder: nothing changes
    EXPECT_EQ(L".. Deep Runner ", Rows(list));
    EXPECT_EQ(L"nowhere\\", Name(window));

    // The parent step empties the name just like opening a folder.
    Type(window, L"..\\");
    EXPECT_EQ(L"PvP Top ", Rows(list));
    EXPECT_EQ(L"", Name(window));
    FrameDestroy(window);
}

TEST_F(TemplatesLoadSave, SavingWritesTheFileInTheFolderShownAndClosesTheWindow) {
    uint32_t window = SaveWindow();
    // Changes the folder shown; Fresh is then saved under PvP and not in the root.
    Type(window, L"PvP\\");
    Type(window, L"Fresh");
    // Enter in the name field saves like the button does.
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
    // Open and save take each other's place, depending on whether a folder is picked.
    EXPECT_TRUE(FrameIsShown(FrameGetChild(window, TEMPLATES_SAVE_CHILD_OPEN)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(window, TEMPLATES_SAVE_CHILD_SAVE)));
    EXPECT_EQ(L"[PvP] Top ", Rows(list));
    // Top is picked again to bring its name back, since picking the folder emptied it and the
    // double click saves under the name.
    Pick(window, TEMPLATES_SAVE_CHILD_LIST, 1, CTL_LIST_NOTIFY_SELECTION);
    Pick(window, TEMPLATES_SAVE_CHILD_LIST, 1, CTL_LIST_NOTIFY_DOUBLE_CLICK);
    EXPECT_FALSE(FrameIsValid(window));
    // Top.txt starts out in the scratch store holding x, which is no template code.
    std::ifstream top(m_skills / "Top.txt");
    std::string   line;
    std::getline(top, line);
    EXPECT_NE("x", line);   // overwritten with the code of the data
    // One channel entry for each of the two saves.
    EXPECT_EQ(2u, s_channels.size());
}

TEST_F(TemplatesLoadSave, LoadKeepsApplyOffWhereTheRuleFailsAndOpensFolders) {
    // The window is opened for agent 7, the id the deactivation message at the end refers to.
    const TemplatesLoadCreate create = {ACCOUNT_TEMPLATE_TYPE_SKILL, 7};
    uint32_t window = FrameCreate(m_parent, 0, 1, TemplatesLoadProc, &create, nullptr);
    uint32_t list   = FrameGetChild(window, TEMPLATES_LOAD_CHILD_LIST);
    uint32_t apply  = FrameGetChild(window, TEMPLATES_LOAD_CHILD_APPLY);
    EXPECT_EQ(L"PvP Top ", Rows(list));
    EXPECT_FALSE(FrameIsEnabled(apply));   // nothing picked

    Pick(window, TEMPLATES_LOAD_CHILD_LIST, 0, CTL_LIST_NOTIFY_DOUBLE_CLICK);
    EXPECT_EQ(L".. Deep Runner ", Rows(list));
    // Inside PvP the parent entry is row 0 and Deep row 1, so Runner is row 2.
    Pick(window, TEMPLATES_LOAD_CHILD_LIST, 2, CTL_LIST_NOTIFY_SELECTION);
    EXPECT_TRUE(FrameIsShown(apply));
    EXPECT_FALSE(FrameIsEnabled(apply));   // "x" is no template: it does not read
    Click(window, TEMPLATES_LOAD_CHILD_APPLY);
    EXPECT_TRUE(FrameIsValid(window));     // a disabled apply does nothing
    // No chat line shows that the click did not even try to apply.
    EXPECT_TRUE(s_channels.empty());

    // Row 0 is the parent entry here. It is handled as a folder, with open shown in place of
    // apply.
    Pick(window, TEMPLATES_LOAD_CHILD_LIST, 0, CTL_LIST_NOTIFY_SELECTION);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(window, TEMPLATES_LOAD_CHILD_OPEN)));
    EXPECT_FALSE(FrameIsShown(apply));
    Click(window, TEMPLATES_LOAD_CHILD_OPEN);
    EXPECT_EQ(L"PvP Top ", Rows(list));

    // The first word of the message is the hero's agent id. Afterwards the window has its warning
    // child.
    uint32_t hero[4] = {7};
    FrameBroadcastMsg(UI_MSG_HERO_DEACTIVATED, hero, nullptr);
    EXPECT_TRUE(FrameGetChild(window, TEMPLATES_LOAD_CHILD_WARNING));
    FrameDestroy(window);
}

TEST_F(TemplatesLoadSave, AHerosEquipmentSavesOnlyOnceItsPvpSetupArrived) {
    TemplatesSaveCreate create;
    memset(&create, 0, sizeof(create));
    create.type   = ACCOUNT_TEMPLATE_TYPE_EQUIP;
    // The window gets no equipment at creation, only the agent whose setup it has to wait for.
    create.source = AGENT;
    uint32_t window = FrameCreate(m_parent, 0, 1, TemplatesSaveProc, &create, nullptr);
    uint32_t save   = FrameGetChild(window, TEMPLATES_SAVE_CHILD_SAVE);
    Type(window, L"Arena");
    // With a name typed, only the absent data can be holding save back.
    EXPECT_TRUE(FrameIsShown(save));
    EXPECT_FALSE(FrameIsEnabled(save));

    // The third value is the number of entries, and each entry holds slot, item, number of unlocks
    // and the unlocks. Slots 2, 7 and 4 come in; the template read back below has two items, with
    // slot 4 moved up to index 1.
    ItemMsgPvpSpec setup = {ITEM_MSG_PVP_SPEC, INVENTORY, 3, {}};
    setup.entries[0] = {2, 12, 1, {5}};
    setup.entries[1] = {7, 13, 0, {}};   // a costume slot: not kept
    setup.entries[2] = {4, 20, 0, {}};
    // Delivers the setup through the item client's own dispatch, so the window has to pick it up
    // by itself.
    ItemCliDispatchRow((const uint32_t*)&setup, nullptr);
    EXPECT_TRUE(FrameIsEnabled(save));
    Click(window, TEMPLATES_SAVE_CHILD_SAVE);
    EXPECT_FALSE(FrameIsValid(window));
    // The store holds no other equipment template in the root, so the first one listed is the one
    // just saved.
    uint32_t cursor = 0, id = 0;
    ASSERT_TRUE(AccountCliTemplateEnum(ACCOUNT_TEMPLATE_TYPE_EQUIP, L"\\", &cursor, &id));
    AccountTemplateDataEquip back;
    ASSERT_EQ(1u, AccountCliTemplateGetEquip(id, &back, nullptr));
    EXPECT_EQ(2u, back.count);
    EXPECT_EQ(12u, back.item[0].pvpItemIndex);
    EXPECT_EQ(5u, back.item[0].unlockId[0]);
    EXPECT_EQ(4u, back.item[1].equipSlot);
}

// Covers the whole way from the save window through the store to the load window and on to the
// messages for the character.
TEST_F(TemplatesLoadSave, ASavedSkillTemplateLoadsAndIsAppliedToTheCharacter) {
    uint32_t window = SaveWindow();   // primary profession 3, as the character's
    Type(window, L"Mine");
    Click(window, TEMPLATES_SAVE_CHILD_SAVE);
    ASSERT_TRUE(fs::exists(m_skills / "Mine.txt"));

    const TemplatesLoadCreate create = {ACCOUNT_TEMPLATE_TYPE_SKILL, AGENT};
    window = FrameCreate(m_parent, 0, 1, TemplatesLoadProc, &create, nullptr);
    uint32_t list = FrameGetChild(window, TEMPLATES_LOAD_CHILD_LIST);
    ASSERT_EQ(L"PvP Mine Top ", Rows(list));
    uint32_t apply = FrameGetChild(window, TEMPLATES_LOAD_CHILD_APPLY);
    EXPECT_FALSE(FrameHasTooltip(apply));   // "x" does not read: no rule, no text
    AccountTemplateDataSkill other = {};
    other.profPrimary              = 5;
    // Saved directly to the store while the load window is open. The window has to add the row,
    // which makes Other row 2 and leaves Mine in row 1.
    ASSERT_EQ(1u, AccountCliSkillTemplateSave(0, L"Other", other, nullptr));
    ASSERT_EQ(L"PvP Mine Other Top ", Rows(list));
    Pick(window, TEMPLATES_LOAD_CHILD_LIST, 2, CTL_LIST_NOTIFY_SELECTION);
    EXPECT_FALSE(FrameIsEnabled(apply));   // another profession's bar
    // The tooltip gives the reason apply is off. It has to go again when a template that fits is
    // picked, as checked below for Mine.
    EXPECT_TRUE(FrameHasTooltip(apply));
    Pick(window, TEMPLATES_LOAD_CHILD_LIST, 1, CTL_LIST_NOTIFY_SELECTION);
    EXPECT_TRUE(FrameIsEnabled(apply));
    EXPECT_FALSE(FrameHasTooltip(apply));
    // Drops what was recorded so far, including the chat line of the first save, so that the
    // checks below see the apply alone.
    m_char->Clear();
    s_channels.clear();
    // A double click on a template applies it and closes the window, with no need for the button.
    Pick(window, TEMPLATES_LOAD_CHILD_LIST, 1, CTL_LIST_NOTIFY_DOUBLE_CLICK);
    EXPECT_FALSE(FrameIsValid(window));
    const std::vector<uint32_t> codes = m_char->Codes();
    // Both codes must be among the recorded messages; their order and any further messages are
    // left open.
    EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), 16u));
    EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), 99u));
    EXPECT_EQ(std::vector<uint32_t>{TEMPLATES_CHAT_CHANNEL}, s_channels);
}

}  // namespace

namespace {

TEST_F(TemplatesLoadSave, TheSummariesShowTheSelectedTemplateAndWhatIsSaved) {
    SaveSkills(L"Mine");
    const TemplatesLoadCreate create = {ACCOUNT_TEMPLATE_TYPE_SKILL, AGENT};
    uint32_t window  = FrameCreate(m_parent, 0, 1, TemplatesLoadProc, &create, nullptr);
    // The same summary frame is used throughout: a pick changes its children and does not replace
    // it.
    uint32_t summary = FrameGetChild(window, TEMPLATES_LOAD_CHILD_SUMMARY);
    ASSERT_TRUE(summary);
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));   // nothing picked
    ASSERT_EQ(L"PvP Mine Top ", Rows(FrameGetChild(window, TEMPLATES_LOAD_CHILD_LIST)));
    Pick(window, TEMPLATES_LOAD_CHILD_LIST, 1, CTL_LIST_NOTIFY_SELECTION);
    EXPECT_TRUE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));
    EXPECT_TRUE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_CODE));
    Pick(window, TEMPLATES_LOAD_CHILD_LIST, 0, CTL_LIST_NOTIFY_SELECTION);   // a folder
    // Picking a folder takes the skills away again, so the summary does not keep showing the
    // template picked before.
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));
    FrameDestroy(window);

    window  = SaveWindow();
    summary = FrameGetChild(window, TEMPLATES_SAVE_CHILD_SUMMARY);
    ASSERT_TRUE(summary);
    // The skills are there before any name is typed, since the data came with the window's
    // creation.
    EXPECT_TRUE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));   // the data handed over
    Type(window, L"Fresh");   // the typed name heads it
    TArray<wchar_t> heading;
    CtlTextGetCodedText(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_HEADING), &heading);
    // Stops the test on an empty array, whose pointer could not be read as a string below.
    ASSERT_TRUE(heading.Count());
    // The heading is compared in its coded form, so the expected name is coded the same way
    // instead of being given as plain text.
    EXPECT_EQ(GmCoded(GmLiteral(L"Fresh")), std::wstring(heading.Ptr()));
    FrameDestroy(window);
}

}  // namespace
