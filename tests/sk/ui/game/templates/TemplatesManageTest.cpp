// The template manager over the scratch store: the page of the initial type
// (2 reads as skills), delete at once with a chat line, the buttons a folder
// or a template selection offers, rename through its dialog in the folder
// shown, a refused rename keeping the file, and close.
#include "tests/sk/ui/game/templates/TemplatesTestWindows.h"

#include "engine/controls/CtlPage.h"
#include "sk/ui/game/templates/TemplatesActions.h"
#include "sk/ui/game/templates/TemplatesList.h"
#include "sk/ui/game/templates/TemplatesManage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Drives the manager window through its child frames and checks the files on disk along with the
// button states. The window tests open the manager under the fixture's parent dialog, reach a page
// through the page control, send that page's list a selection and press buttons by raising their
// click notification. Selections go by store id, so the ids are looked up in the store first. The
// last test makes no manager and calls the rename and delete functions directly. Chat lines are
// gathered from the moment SetUp makes the store, so the counts cover a whole test.
class TemplatesManage : public TemplatesWindowTest {
protected:
    uint32_t Open(uint32_t type) {
        // The record is a local array, so its address is good only while FrameCreate runs.
        const uint32_t record[2] = {type, 0};
        return FrameCreate(m_parent, 0, 1, TemplatesManageProc, record, nullptr);
    }
    static uint32_t Page(uint32_t manager, int32_t type) {
        return CtlPageGetPageFrame(FrameGetChild(manager, TEMPLATES_MANAGE_CHILD_PAGES), type);
    }
    // An id of 0 with isTemplate 0 is the entry that leads to the parent folder, so a failed
    // folder lookup passed on here selects that entry instead of nothing.
    static void Select(uint32_t page, uint32_t id, uint32_t isTemplate) {
        const TemplatesListSelection s = {id, isTemplate};
        FrameSendMsg(FrameGetChild(page, TEMPLATES_MANAGE_PAGE_CHILD_LIST), TEMPLATES_LIST_MSG_SELECT, (void*)&s,
                     nullptr);
    }
    static bool Shown(uint32_t page, uint32_t code) { return FrameIsShown(FrameGetChild(page, code)) != 0; }
    static bool On(uint32_t page, uint32_t code) { return FrameIsEnabled(FrameGetChild(page, code)) != 0; }
    // Walks the folders from the root and compares each name with the path including its leading
    // backslash, so PvP is asked for as "\\PvP". The cursor carries the position between calls and
    // starts at 0. Gives 0 when no folder matches.
    uint32_t FolderId(const wchar_t* relative) const {
        uint32_t cursor = 0, id = 0;
        while (AccountCliTemplateDirEnum(ACCOUNT_TEMPLATE_TYPE_SKILL, L"\\", &cursor, &id))
            if (std::wstring(AccountCliTemplateDirGetName(id)) == relative)
                return id;
        return 0;
    }
};

TEST_F(TemplatesManage, TheInitialTypePicksThePage) {
    for (auto [initial, page] : {std::pair<uint32_t, int32_t>{2, 0}, {0, 0}, {1, 1}}) {
        const uint32_t manager = Open(initial);
        // Starts at a value no case expects, so a page control that leaves the result unwritten
        // fails the check.
        int32_t        current = -1;
        FrameSendMsg(FrameGetChild(manager, TEMPLATES_MANAGE_CHILD_PAGES), CTL_PAGE_MSG_GET_CURRENT_PAGE, nullptr,
                     &current);
        EXPECT_EQ(page, current) << initial;
        // Open uses child code 1 under the same parent for each manager, so one goes before the
        // next is made.
        FrameDestroy(manager);
    }
}

TEST_F(TemplatesManage, ASelectionOffersItsButtonsAndDeleteAsksNothing) {
    const uint32_t manager = Open(0);
    const uint32_t page    = Page(manager, 0);
    EXPECT_TRUE(Shown(page, TEMPLATES_MANAGE_PAGE_CHILD_DELETE));   // no selection reads as a template
    // The delete button is visible but disabled here, which is why being shown and being enabled
    // are checked apart.
    EXPECT_FALSE(On(page, TEMPLATES_MANAGE_PAGE_CHILD_DELETE));
    EXPECT_FALSE(Shown(page, TEMPLATES_MANAGE_PAGE_CHILD_OPEN));

    Select(page, FolderId(L"\\PvP"), 0);
    EXPECT_TRUE(Shown(page, TEMPLATES_MANAGE_PAGE_CHILD_OPEN));
    EXPECT_FALSE(Shown(page, TEMPLATES_MANAGE_PAGE_CHILD_DELETE));
    EXPECT_FALSE(On(page, TEMPLATES_MANAGE_PAGE_CHILD_RENAME));
    Click(page, TEMPLATES_MANAGE_PAGE_CHILD_OPEN);
    Select(page, 0, 0);   // the parent entry, in PvP
    EXPECT_TRUE(Shown(page, TEMPLATES_MANAGE_PAGE_CHILD_OPEN));
    // Goes back up to the root, the folder that holds Top, before Top is selected.
    Click(page, TEMPLATES_MANAGE_PAGE_CHILD_OPEN);

    const uint32_t top = TemplateId(ACCOUNT_TEMPLATE_TYPE_SKILL, L"\\", L"Top");
    Select(page, top, 1);
    EXPECT_TRUE(On(page, TEMPLATES_MANAGE_PAGE_CHILD_DELETE));
    EXPECT_TRUE(On(page, TEMPLATES_MANAGE_PAGE_CHILD_RENAME));
    // No dialog is answered between this click and the check that the file is gone, which is how
    // the test shows that delete does not ask.
    Click(page, TEMPLATES_MANAGE_PAGE_CHILD_DELETE);
    EXPECT_FALSE(fs::exists(m_skills / "Top.txt"));
    EXPECT_EQ(std::vector<uint32_t>{TEMPLATES_CHAT_CHANNEL}, TemplatesHeardChannels());
    EXPECT_FALSE(On(page, TEMPLATES_MANAGE_PAGE_CHILD_DELETE));   // the item went with the file

    // The click is raised on the page, yet the whole manager frame must be gone afterwards.
    Click(page, TEMPLATES_MANAGE_PAGE_CHILD_CLOSE);
    EXPECT_FALSE(FrameIsValid(manager));
}

TEST_F(TemplatesManage, RenameWorksInTheFolderShown) {
    const uint32_t manager = Open(0);
    const uint32_t page    = Page(manager, 0);
    Select(page, FolderId(L"\\PvP"), 0);
    // The folder is opened first because the dialog is given only a bare name; the folder shown
    // decides where the renamed file lands.
    Click(page, TEMPLATES_MANAGE_PAGE_CHILD_OPEN);
    Select(page, TemplateId(ACCOUNT_TEMPLATE_TYPE_SKILL, L"\\PvP\\", L"Runner"), 1);
    Click(page, TEMPLATES_MANAGE_PAGE_CHILD_RENAME);
    const uint32_t dialog = FrameGetChild(page, TEMPLATES_MANAGE_PAGE_CHILD_DIALOG);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(dialog, TEMPLATES_RENAME_CHILD_RENAME)));
    const uint32_t edit = FrameGetChild(dialog, TEMPLATES_RENAME_CHILD_EDIT);
    CtlEditSetText(edit, L"Walker");
    // The test raises the change notification itself, so that the dialog looks at the new text and
    // enables its rename button.
    FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    ASSERT_TRUE(FrameIsEnabled(FrameGetChild(dialog, TEMPLATES_RENAME_CHILD_RENAME)));
    Click(dialog, TEMPLATES_RENAME_CHILD_RENAME);
    EXPECT_FALSE(FrameIsValid(dialog));
    EXPECT_TRUE(fs::exists(m_skills / "PvP" / "Walker.txt"));
    EXPECT_FALSE(fs::exists(m_skills / "PvP" / "Runner.txt"));
    EXPECT_EQ(std::vector<uint32_t>{TEMPLATES_CHAT_CHANNEL}, TemplatesHeardChannels());
}

TEST_F(TemplatesManage, RefusedRenamesKeepTheFileAndSayWhy) {
    // Mine is saved in the root, and the same id is used for all the refused renames and then for
    // the one that succeeds.
    const uint32_t mine = SaveSkills(L"Mine");
    struct Case {
        const wchar_t* folder;
        const wchar_t* name;
        // The text id the rename is expected to return; 0 stands for no text at all.
        uint32_t       text;
    } cases[] = {
        {L"\\", L"Top", TEMPLATES_TEXT_RENAME_FAILED},       // the name is taken
        {L"\\", L"..\\..\\Out", TEMPLATES_TEXT_RENAME_FAILED},   // outside the store
        {L"\\", L"a:b", TEMPLATES_TEXT_RENAME_FAILED},
        {L"\\", L"", 0},                                     // nothing typed: nothing done
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, TemplatesRenameStored(mine, c.folder, c.name)) << c.name;
        EXPECT_TRUE(fs::exists(m_skills / "Mine.txt")) << c.name;
    }
    EXPECT_TRUE(fs::exists(m_skills / "Top.txt"));   // the taken name's template is kept too
    // Four attempts but three lines: the empty name returns 0 and adds none.
    EXPECT_EQ(3u, TemplatesHeardChannels().size());
    // A folder other than the template's own moves the file as well: Mine.txt in the root becomes
    // PvP/Moved.txt, and the count of chat lines goes from 3 to 4.
    EXPECT_EQ(TEMPLATES_TEXT_RENAMED, TemplatesRenameStored(mine, L"\\PvP\\", L"Moved"));
    EXPECT_TRUE(fs::exists(m_skills / "PvP" / "Moved.txt"));
    EXPECT_EQ(0u, TemplatesDeleteStored(123456));   // no such template: nothing shown
    EXPECT_EQ(4u, TemplatesHeardChannels().size());
}

}  // namespace
