// The template summary driven by its class messages: the attributes line's
// order, equipment records of slots 7 and 8 never shown, a stored template
// read, shown again when it changes and removed with id 0, the code button
// handing the shown data to the code window, and a passive summary without
// skill tooltips.
#include "tests/sk/ui/game/templates/TemplatesTestWindows.h"

#include "sk/ui/game/templates/TemplatesSummary.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the summary's helper functions directly and then the summary window through its messages.
// The window tests create a summary under the fixture's parent, send it a skill record, an
// equipment record or a stored template's id, and look at which child frames exist, are shown or
// have a tooltip. The stored template test also relies on the fixture passing the account client's
// broadcasts to the frames, since that is how the summary learns that a file changed.
TEST(TemplatesSummaryOrder, AttributesAreListedFromTheSmallestValueUp) {
    struct Case {
        std::vector<uint32_t> values, order;
    } cases[] = {
        {{12, 9, 3}, {2, 1, 0}},
        {{3, 9, 12}, {0, 1, 2}},
        {{5, 1, 5}, {1, 2, 0}},   // equal values keep their order before the line is read from its end
        {{}, {}},
    };
    for (const Case& c : cases) {
        AccountTemplateDataSkill data = {};
        data.attribCount              = (uint32_t)c.values.size();
        for (uint32_t i = 0; i < data.attribCount; ++i) {
            // Ids are one more than their index, so a result made of ids would not match: the
            // first case would give 3, 2, 1.
            data.attrib[i]      = i + 1;
            data.attribValue[i] = c.values[i];
        }
        EXPECT_EQ(c.order, TemplatesSummaryAttribOrder(data));
    }
    AccountTemplateDataSkill hostile = {};
    hostile.attribCount              = 1000;   // never more than the record holds
    // The order is cut to the size of the arrays; following the count of 1000 would read past
    // their end.
    EXPECT_EQ(ACCOUNT_TEMPLATE_ATTRIBS, TemplatesSummaryAttribOrder(hostile).size());
}

// Code 0 stands for text that was read but does not decode, the case the stored "x" meets in a
// later test. 3 has no text of its own and falls to the general one.
TEST(TemplatesSummaryOrder, ReadErrorsPickTheirText) {
    EXPECT_EQ(TEMPLATES_TEXT_READ_UNDECODABLE, TemplatesSummaryReadErrorText(0));
    EXPECT_EQ(TEMPLATES_TEXT_READ_UNREADABLE, TemplatesSummaryReadErrorText(ACCOUNT_TEMPLATE_ERROR_WRITE));
    EXPECT_EQ(TEMPLATES_TEXT_READ_OTHER, TemplatesSummaryReadErrorText(3));
}

class TemplatesSummary : public TemplatesWindowTest {
protected:
    uint32_t Summary(uint32_t styles) {
        return FrameCreate(m_parent, styles, 1, TemplatesSummaryProc, nullptr, nullptr);
    }
};

TEST_F(TemplatesSummary, EquipmentOfSlotsSevenAndEightIsNeverShown) {
    uint32_t                 summary = Summary(0);
    AccountTemplateDataEquip data    = {};
    data.count                       = 4;
    // The first number is the slot, and the 2 counts the upgrades in use, 3 and 4. They appear as
    // children 11 and 21 of the equipment frame: the position plus ten for each upgrade.
    data.item[0]                     = {0, 5, 2, {3, 4, 0}, 0};
    data.item[1]                     = {7, 6, 0, {}, 0};
    data.item[2]                     = {8, 8, 1, {9, 0, 0}, 0};
    data.item[3]                     = {2, 7, 0, {}, 0};
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_EQUIP, &data, nullptr);
    uint32_t equip = FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_EQUIP);
    ASSERT_TRUE(equip);
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));
    // Positions follow the record's index, not the slot. The items at positions 2 and 3 are hidden
    // without the fourth moving up, and positions 5 to 7 have no item.
    const bool shown[ACCOUNT_TEMPLATE_EQUIP_ITEMS] = {true, false, false, true, false, false, false};
    for (uint32_t k = 1; k <= ACCOUNT_TEMPLATE_EQUIP_ITEMS; ++k)
        EXPECT_EQ(shown[k - 1], FrameIsShown(FrameGetChild(equip, k)) != 0) << "position " << k;
    EXPECT_TRUE(FrameIsShown(FrameGetChild(equip, 11)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(equip, 21)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(equip, 31)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(equip, 13)));   // slot 8's upgrade
}

TEST_F(TemplatesSummary, AStoredTemplateIsReadShownAgainWhenChangedAndRemovedWithIdZero) {
    uint32_t summary = Summary(TEMPLATES_SUMMARY_STYLE_CODE_BUTTON);
    uint32_t top     = TemplateId(ACCOUNT_TEMPLATE_TYPE_SKILL, L"\\", L"Top");   // holds "x"
    ASSERT_TRUE(top);
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_TEMPLATE, (void*)(uintptr_t)top, nullptr);
    uint32_t error = FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_ERROR);
    ASSERT_TRUE(error);
    EXPECT_EQ(GmCoded(TextEncodeId(TEMPLATES_TEXT_READ_UNDECODABLE)), GmCoded(error));
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));
    // The style asks for a code button, but there is none while the template has no data to hand
    // over.
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_CODE));
    EXPECT_TRUE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_HEADING));   // its name

    // No message is sent to the summary here; saving under the same name has to reach it through
    // the store's broadcast, and the error then gives way to the skills.
    SaveSkills(L"Top");   // written over: the store says it changed
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_ERROR));
    EXPECT_TRUE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));
    EXPECT_TRUE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_CODE));

    // A null parameter is the id 0, which takes the skills and the code button away.
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_TEMPLATE, nullptr, nullptr);
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_CODE));
}

TEST_F(TemplatesSummary, TheCodeButtonOpensTheCodeWindowWithTheShownData) {
    uint32_t                 summary = Summary(TEMPLATES_SUMMARY_STYLE_CODE_BUTTON);
    AccountTemplateDataSkill data    = {};
    data.profPrimary                 = 3;
    data.attribCount                 = 1;
    data.attrib[0]                   = 4;
    data.attribValue[0]              = 12;
    // Only the third skill is set, so the comparison at the end also shows that empty slots before
    // it keep their place.
    data.skill[2]                    = 99;
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_SKILL, &data, nullptr);
    Click(summary, TEMPLATES_SUMMARY_CHILD_CODE);
    const TemplatesHeard& heard = TemplatesHeardMsgs();
    // Asserted first, because the payload fields below are filled only when the message has been
    // heard.
    ASSERT_EQ(std::vector<uint32_t>{UI_MSG_OPEN_TEMPLATE}, heard.msgs);
    EXPECT_EQ(0u, heard.code.agent);
    EXPECT_EQ(ACCOUNT_TEMPLATE_TYPE_SKILL, heard.code.type);
    AccountTemplateDataSkill back;
    ASSERT_EQ(1u, AccountCliSkillTemplateDecode(heard.codeText.c_str(), &back, nullptr));
    // Compares whole records byte by byte. back has no initial value, so this holds only when the
    // decoder writes the entire record.
    EXPECT_EQ(0, memcmp(&data, &back, sizeof(data)));
}

TEST_F(TemplatesSummary, APassiveSummaryGivesItsSkillsNoTooltips) {
    AccountTemplateDataSkill data = {};
    data.profPrimary              = 3;
    data.skill[0]                 = 5;
    for (uint32_t styles : {0u, (uint32_t)TEMPLATES_SUMMARY_STYLE_PASSIVE}) {
        uint32_t summary = Summary(styles);
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_SKILL, &data, nullptr);
        uint32_t skills = FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS);
        ASSERT_TRUE(skills);
        // One check covers both rounds: the skill has a tooltip with style 0 and none with the
        // passive style.
        EXPECT_EQ(styles == 0, FrameHasTooltip(FrameGetChild(skills, 0)) != 0);
        EXPECT_FALSE(FrameHasTooltip(FrameGetChild(skills, 1)));   // an empty slot has none
        // The record has no attributes, so their line exists but stays hidden.
        EXPECT_FALSE(FrameIsShown(FrameGetChild(skills, TEMPLATES_SKILL_SUMMARY_CHILD_ATTRIBS)));
        FrameDestroy(summary);
    }
}

}  // namespace
