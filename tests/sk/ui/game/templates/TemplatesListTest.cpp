// The template list window over the scratch store, driven by its class
// messages and its items' notifications: the parent entry only below the
// root, folders before templates in natural order, the selection kept across
// a rebuild, a template that cannot be applied sorted last and greyed, saved
// templates added and deleted ones removed, and what the parent is told.
#include "tests/sk/ui/game/templates/TemplatesTestWindows.h"

#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "base/rtl/File.h"
#include "sk/ui/game/templates/TemplatesList.h"
#include "sk/ui/game/templates/TemplatesListRules.h"
#include "sk/ui/game/templates/TemplatesSummary.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives the list window under a parent that records what it is told. HearingParent turns each
// notification into a Told entry in s_told, which SetUp empties, and the tests read the last one.
// A test fills the scratch store, sends the template type, then selects, double-clicks or changes
// the store and compares the items as one string with the selection in brackets. Item codes carry
// the id doubled, plus one for a template, so folders and templates with equal ids stay apart.
struct Told {
    uint32_t  notifyId;
    uintptr_t param;
};
std::vector<Told> s_told;

// Notifications are swallowed after being recorded; other messages take the default path.
uint32_t HearingParent(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // A selection arrives as a pointer to a struct, so it is flattened to a number at once
        // instead of keeping the pointer. Template 6 becomes 6 * 2 + 1 = 13, the same number as
        // its item code.
        uintptr_t value = n->notifyId == TEMPLATES_LIST_NOTIFY_SELECTED
                              ? ((const TemplatesListSelection*)n->param)->id * 2 +
                                    ((const TemplatesListSelection*)n->param)->isTemplate
                              : n->param;
        s_told.push_back({n->notifyId, value});
        return 1;
    }
    return FrameDefProc(hdr, param, result);
}

class TemplatesListWindow : public TemplatesWindowTest {
protected:
    // The list must be a child of m_owner, or its notifications would not reach HearingParent. No
    // type is set yet, which lets a test prepare the store before the list is filled.
    void SetUp() override {
        TemplatesWindowTest::SetUp();
        s_told.clear();
        m_owner = FrameCreate(m_parent, 0, 5, HearingParent, nullptr, nullptr);
        m_list  = FrameCreate(m_owner, 0, 1, TemplatesListProc, nullptr, nullptr);
    }
    uint32_t     Page() const { return TemplatesListPage(m_list); }
    std::wstring Items() const { return TemplatesListItems(m_list); }
    uint32_t Item(uint32_t code) const { return CtlFrameListGetItemFrameId(Page(), code); }
    // Finds a folder directly in the root by its path with the leading backslash, such as \PvP,
    // and returns its item code. 0xffffffff means it was not found.
    uint32_t FolderCode(const wchar_t* relative) const {
        uint32_t cursor = 0, id = 0;
        while (AccountCliTemplateDirEnum(ACCOUNT_TEMPLATE_TYPE_SKILL, L"\\", &cursor, &id))
            if (std::wstring(AccountCliTemplateDirGetName(id)) == relative)
                return TemplatesListFolderCode(id);
        return 0xffffffff;
    }
    void DoubleClick(uint32_t code) { TemplatesPressItem(Item(code), true); }
    // Takes a store id, not an item code. Id 0 with isTemplate 0 stands for the parent entry.
    void Select(uint32_t id, uint32_t isTemplate) {
        const TemplatesListSelection s = {id, isTemplate};
        FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SELECT, (void*)&s, nullptr);
    }

    uint32_t m_owner = 0, m_list = 0;
};

TEST_F(TemplatesListWindow, FoldersComeFirstInNaturalOrderAndTheParentOnlyBelowTheRoot) {
    // Set 10 is made before Set 2, so neither creation order nor plain text order gives the
    // expected list.
    fs::create_directories(m_skills / "Set 10");
    fs::create_directories(m_skills / "Set 2");
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_TYPE, (void*)(uintptr_t)ACCOUNT_TEMPLATE_TYPE_SKILL, nullptr);
    EXPECT_EQ(L"PvP Set 2 Set 10 Top ", Items());

    DoubleClick(FolderCode(L"\\PvP"));
    EXPECT_EQ(L".. Deep Runner ", Items());
    wchar_t path[TEMPLATES_LIST_PATH_CHARS] = {};
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_GET_PATH, nullptr, path);
    EXPECT_STREQ(L"\\PvP\\", path);
    // Guards the back() calls below, which need at least one entry.
    ASSERT_FALSE(s_told.empty());
    EXPECT_EQ(TEMPLATES_LIST_NOTIFY_CHANGED, s_told.back().notifyId);   // opened by a double click
    // A folder opened by a double click reports 0, whereas a deselected template reports its id.
    EXPECT_EQ(0u, s_told.back().param);

    Select(0, 0);   // the parent entry, which exists here
    EXPECT_EQ(L"[..] Deep Runner ", Items());
    // Opening the selected parent entry goes up, just as opening a folder goes down.
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_OPEN_SELECTED, nullptr, nullptr);
    EXPECT_EQ(L"PvP Set 2 Set 10 Top ", Items());
}

// The icon cell an item drew from the list's icon art (-1: none), and where.
struct DrawnIcon {
    int32_t   cell = -1;
    FrameRect rect = {};
};
// Goes through all models in the item's content layers and keeps those whose first texture is the
// list's icon art; if several match, the last one counts. An item without such a model returns
// cell -1.
DrawnIcon IconOf(uint32_t item) {
    DrawnIcon   icon;
    const auto& layers = FrameLookup(item)->content.m_layers;
    for (uint32_t layer = 0; layer < layers.Count(); ++layer)
        for (HGrModel model : layers[layer]) {
            GrTestObject* object = GrTestObjectOf(model);
            if (!object || !object->material || object->material->textures.empty() ||
                ExtractArchiveFileId(object->material->textures[0]->file.c_str(), nullptr) != 0x1045A56)
                continue;
            // Column 3 of the vertices is read as the horizontal texture coordinate, columns 0 and
            // 1 as the position.
            std::vector<float> u = GrTestColumn(model, 3), x = GrTestColumn(model, 0), y = GrTestColumn(model, 1);
            // The art is a strip of four cells, so the left edge times 4 is the cell: 0.25 gives
            // 1. Adding 0.01 keeps a value such as 0.4999 from being cut down to cell 1 instead of
            // 2.
            icon.cell = (int32_t)(*std::min_element(u.begin(), u.end()) * 4 + 0.01f);
            icon.rect = {*std::min_element(x.begin(), x.end()), *std::min_element(y.begin(), y.end()),
                         *std::max_element(x.begin(), x.end()), *std::max_element(y.begin(), y.end())};
        }
    return icon;
}

TEST_F(TemplatesListWindow, ItemsShowTheFolderIconOpenWhileSelectedAndTheTemplateIcon) {
    // Owner and list get a real size, as the icons are measured after layout.
    FrameSetRect(m_owner, {0, 0}, {300, 300});
    FrameSetRect(m_list, {0, 0}, {300, 300});
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_TYPE, (void*)(uintptr_t)ACCOUNT_TEMPLATE_TYPE_SKILL, nullptr);
    const uint32_t top = TemplateId(ACCOUNT_TEMPLATE_TYPE_SKILL, L"\\", L"Top");
    const uint32_t pvp = FolderCode(L"\\PvP");
    // Layout runs first, so that the content is built for the rectangles it has just set.
    auto update = [] {
        FrameRectLayoutPass();
        FrameContentUpdate(0);
    };
    update();
    const DrawnIcon folder = IconOf(Item(pvp)), templ = IconOf(Item(TemplatesListTemplateCode(top)));
    EXPECT_EQ(1, folder.cell) << "a closed folder";
    EXPECT_EQ(2, templ.cell);
    FrameSize size = {};
    FrameGetPlacement(Item(pvp), nullptr, &size, nullptr, nullptr);
    EXPECT_EQ(16.0f, folder.rect.right - folder.rect.left);
    // Top minus bottom is positive because y grows upward here.
    EXPECT_EQ(16.0f, folder.rect.top - folder.rect.bottom);
    EXPECT_EQ(size.height - 4, folder.rect.top) << "4 below the item's top, at its left edge";
    // Halving the folder's code gives back the id that Select expects.
    Select(pvp / 2, 0);
    update();
    EXPECT_EQ(0, IconOf(Item(pvp)).cell) << "an open folder while selected";
}

TEST_F(TemplatesListWindow, SelectingThePathsOwnParentOrNoTemplateClearsTheSelection) {
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_TYPE, (void*)(uintptr_t)ACCOUNT_TEMPLATE_TYPE_SKILL, nullptr);
    const uint32_t top = TemplateId(ACCOUNT_TEMPLATE_TYPE_SKILL, L"\\", L"Top");
    Select(top, 1);
    EXPECT_EQ(L"PvP [Top] ", Items());
    EXPECT_EQ(TEMPLATES_LIST_NOTIFY_SELECTED, s_told.back().notifyId);
    // The recorded selection and the template's item code agree because both are the id doubled
    // plus one.
    EXPECT_EQ(TemplatesListTemplateCode(top), s_told.back().param);
    const TemplatesListSelection s = TemplatesListGetSelection(m_list);
    EXPECT_EQ(top, s.id);
    EXPECT_EQ(1u, s.isTemplate);

    // Selecting something that is not in the list still clears the old selection, and the parent
    // hears which template lost it.
    Select(0, 0);   // no parent entry at the root
    EXPECT_EQ(L"PvP Top ", Items());
    EXPECT_EQ(TEMPLATES_LIST_NOTIFY_CHANGED, s_told.back().notifyId);   // the template was deselected
    EXPECT_EQ(top, s_told.back().param);
    Select(top, 1);
    Select(0, 1);
    EXPECT_EQ(L"PvP Top ", Items());
    const TemplatesListSelection none = TemplatesListGetSelection(m_list);
    EXPECT_EQ(0u, none.id);
    // isTemplate stays 1 with nothing selected, so a caller has to test the id to know whether
    // there is a selection.
    EXPECT_EQ(1u, none.isTemplate);
}

TEST_F(TemplatesListWindow, TheSelectionOutlivesARebuildAndStoreChangesReachTheList) {
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_TYPE, (void*)(uintptr_t)ACCOUNT_TEMPLATE_TYPE_SKILL, nullptr);
    const uint32_t top = TemplateId(ACCOUNT_TEMPLATE_TYPE_SKILL, L"\\", L"Top");
    Select(top, 1);
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_REFRESH, nullptr, nullptr);
    EXPECT_EQ(L"PvP [Top] ", Items());

    // No message goes to the list here: it has to learn of the save from the store, and it keeps
    // the selection while it inserts the item.
    SaveSkills(L"Mine");
    EXPECT_EQ(L"PvP Mine [Top] ", Items());
    AccountTemplateDataSkill elsewhere = {};
    ASSERT_EQ(1u, AccountCliSkillTemplateSave(0, L"\\PvP\\Other", elsewhere, nullptr));
    EXPECT_EQ(L"PvP Mine [Top] ", Items());   // not in this folder
    uint32_t error = 0;
    // Deleting the selected template removes its item, and no other item takes over the selection.
    ASSERT_EQ(1u, AccountCliTemplateDelete(top, &error));
    EXPECT_EQ(L"PvP Mine ", Items());

    uint32_t activated = TemplateId(ACCOUNT_TEMPLATE_TYPE_SKILL, L"\\", L"Mine");
    // On a template a double click only tells the parent; the list itself opens nothing.
    DoubleClick(TemplatesListTemplateCode(activated));
    EXPECT_EQ(TEMPLATES_LIST_NOTIFY_ACTIVATED, s_told.back().notifyId);
    EXPECT_EQ(TemplatesListTemplateCode(activated), s_told.back().param);
}

TEST_F(TemplatesListWindow, TemplatesTheAgentCannotTakeAreGreyedAndSortedLast) {
    SaveSkills(L"A Other", 5);   // another profession's bar
    SaveSkills(L"B Mine");
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_TYPE, (void*)(uintptr_t)ACCOUNT_TEMPLATE_TYPE_SKILL, nullptr);
    EXPECT_EQ(L"PvP A Other B Mine Top ", Items());   // no agent: everything applies
    // Setting the agent alone reorders the items: B Mine moves ahead of A Other, which is now
    // barred.
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_AGENT, (void*)(uintptr_t)AGENT, nullptr);
    EXPECT_EQ(L"PvP B Mine A Other Top ", Items());   // "x" in Top does not read
    // The item's frame id is kept and used again after the template is rewritten, so the item has
    // to be updated in place, not recreated.
    const uint32_t other = Item(TemplatesListTemplateCode(TemplateId(ACCOUNT_TEMPLATE_TYPE_SKILL, L"\\", L"A Other")));
    EXPECT_EQ(TEMPLATES_ITEM_COLOR_BARRED, CtlTextGetColor(FrameGetChild(other, 0)));
    EXPECT_TRUE(FrameHasTooltip(other));

    // With profession 5, A Other returns to the front group. B Mine follows it whether or not it
    // is judged again, so the expected order says nothing about B Mine's own state.
    ProfessionSet(AGENT, 5, 0, 0);   // now it fits
    SaveSkills(L"A Other", 5);       // rewritten: the item reads it again
    EXPECT_EQ(L"PvP A Other B Mine Top ", Items());
    EXPECT_EQ(TEMPLATES_ITEM_COLOR, CtlTextGetColor(FrameGetChild(other, 0)));
}

TEST_F(TemplatesListWindow, TheTooltipHoldsAPassiveSummaryOfTheTemplate) {
    const uint32_t mine = SaveSkills(L"Mine");
    // The tooltip is created from the template id and the agent it is judged for.
    const TemplatesTipCreate create = {mine, AGENT};
    const uint32_t tip = FrameCreate(m_parent, 0, 9, TemplatesTipProc, &create, nullptr);
    const uint32_t summary = FrameGetChild(tip, 0);
    ASSERT_TRUE(summary);
    EXPECT_TRUE(FrameTestStyles(summary, TEMPLATES_SUMMARY_STYLE_PASSIVE));
    EXPECT_TRUE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));
    // A passive summary shows the skills but leaves out the code field.
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_CODE));
}

}  // namespace
