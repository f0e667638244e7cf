// The template code window driven through its children: a code from a chat
// link decodes into its summary with save on and the chat link only once a
// name is there, a code that does not decode leaves only close, the link is
// the name and the code in brackets, save hands the data to the save window,
// and an agent's equipment waits for that agent's PvP setup, without the
// records of slots 7 and 8.
#include "tests/sk/ui/game/templates/TemplatesTestWindows.h"

#include "sk/ui/game/templates/TemplatesCode.h"
#include "sk/ui/game/templates/TemplatesSummary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TemplatesCode : public TemplatesWindowTest {
protected:
    uint32_t Open(uint32_t agent, uint32_t type, const wchar_t* code, const wchar_t* name) {
        const TemplatesCodeOpen open = {agent, type, code, name};
        return FrameCreate(m_parent, 0, 1, TemplatesCodeProc, &open, nullptr);
    }
    static std::wstring SkillCode(uint32_t primary) {
        AccountTemplateDataSkill data = {};
        data.profPrimary              = primary;
        data.skill[1]                 = 5;
        std::wstring code;
        EXPECT_EQ(1u, AccountCliSkillTemplateEncode(data, &code));
        return code;
    }
    static void Type(uint32_t window, uint32_t code, const wchar_t* text) {
        const uint32_t edit = FrameGetChild(window, code);
        CtlEditSetText(edit, text);
        FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    // Which of apply, save and link are enabled, as "ASL" with '-' for off.
    static std::string Enabled(uint32_t window) {
        std::string out;
        for (auto [code, letter] : {std::pair<uint32_t, char>{TEMPLATES_CODE_CHILD_APPLY, 'A'},
                                    {TEMPLATES_CODE_CHILD_SAVE, 'S'}, {TEMPLATES_CODE_CHILD_LINK, 'L'}})
            out += FrameIsEnabled(FrameGetChild(window, code)) ? letter : '-';
        return out;
    }
};

TEST_F(TemplatesCode, ACodeWithoutANameSavesButLinksOnlyOnceNamed) {
    const std::wstring code   = SkillCode(3);
    const uint32_t     window = Open(0, ACCOUNT_TEMPLATE_TYPE_SKILL, code.c_str(), L"");
    EXPECT_EQ("AS-", Enabled(window));
    EXPECT_TRUE(FrameGetChild(FrameGetChild(window, TEMPLATES_CODE_CHILD_SUMMARY), TEMPLATES_SUMMARY_CHILD_SKILLS));

    Type(window, TEMPLATES_CODE_CHILD_NAME, L"Run;ner]");
    EXPECT_EQ("ASL", Enabled(window));
    Click(window, TEMPLATES_CODE_CHILD_LINK);
    EXPECT_EQ(L"[Runner;" + code + L"]", TemplatesHeardMsgs().chat);

    Click(window, TEMPLATES_CODE_CHILD_SAVE);
    const TemplatesHeard& heard = TemplatesHeardMsgs();
    ASSERT_EQ(UI_MSG_OPEN_TEMPLATE_SAVE, heard.msgs.back());
    EXPECT_EQ(ACCOUNT_TEMPLATE_TYPE_SKILL, heard.save.type);
    EXPECT_EQ(0u, heard.save.source);
    EXPECT_EQ(3u, heard.save.skill.profPrimary);
    EXPECT_EQ(5u, heard.save.skill.skill[1]);
    EXPECT_TRUE(FrameIsValid(window));

    m_char->Clear();
    Click(window, TEMPLATES_CODE_CHILD_APPLY);
    const std::vector<uint32_t> codes = m_char->Codes();
    EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), 99u));
}

TEST_F(TemplatesCode, CodesThatDoNotDecodeLeaveOnlyClose) {
    struct Case {
        uint32_t       type;
        std::wstring   code;
        const char*    enabled;
    } cases[] = {
        {ACCOUNT_TEMPLATE_TYPE_SKILL, L"", "---"},
        {ACCOUNT_TEMPLATE_TYPE_SKILL, L"not a code at all", "---"},
        {ACCOUNT_TEMPLATE_TYPE_EQUIP, SkillCode(3), "---"},        // a skill code in the equipment window
        {ACCOUNT_TEMPLATE_TYPE_SKILL, SkillCode(5), "-SL"},        // decodes, but is another profession's
        {ACCOUNT_TEMPLATE_TYPE_SKILL, std::wstring(5000, L'A'), "---"},
    };
    for (const Case& c : cases) {
        const uint32_t window = Open(0, c.type, c.code.c_str(), L"Named");
        EXPECT_EQ(c.enabled, Enabled(window)) << c.type << " " << c.code.size();
        FrameSendMsg(window, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED, nullptr, nullptr);
        EXPECT_EQ(c.enabled, Enabled(window)) << "a party lock change keeps what the code allows";
        EXPECT_TRUE(FrameIsEnabled(FrameGetChild(window, TEMPLATES_CODE_CHILD_CLOSE)));
        const uint32_t summary = FrameGetChild(window, TEMPLATES_CODE_CHILD_SUMMARY);
        EXPECT_TRUE(FrameGetChild(summary, c.type + 1));   // an empty template of the type
        Click(window, TEMPLATES_CODE_CHILD_APPLY);         // disabled: nothing is sent
        Click(window, TEMPLATES_CODE_CHILD_CLOSE);
        EXPECT_FALSE(FrameIsValid(window));
    }
    EXPECT_TRUE(TemplatesHeardMsgs().msgs.empty());
}

TEST_F(TemplatesCode, AnAgentsEquipmentWaitsForItsOwnSetupWithoutSlotsSevenAndEight) {
    const uint32_t window = Open(AGENT, ACCOUNT_TEMPLATE_TYPE_EQUIP, nullptr, nullptr);
    EXPECT_EQ("---", Enabled(window));

    ItemMsgPvpSpec other = {ITEM_MSG_PVP_SPEC, INVENTORY + 1, 1, {}};
    other.entries[0]     = {2, 12, 0, {}};
    ItemCliDispatchRow((const uint32_t*)&other, nullptr);
    EXPECT_EQ("---", Enabled(window));   // another inventory's

    ItemMsgPvpSpec setup = {ITEM_MSG_PVP_SPEC, INVENTORY, 4, {}};
    setup.entries[0]     = {2, 12, 1, {5}};
    setup.entries[1]     = {7, 13, 0, {}};
    setup.entries[2]     = {8, 14, 0, {}};
    setup.entries[3]     = {4, 20, 0, {}};
    ItemCliDispatchRow((const uint32_t*)&setup, nullptr);
    wchar_t code[ACCOUNT_TEMPLATE_CODE_CHARS + 1] = {};
    CtlEditGetText(FrameGetChild(window, TEMPLATES_CODE_CHILD_CODE), ACCOUNT_TEMPLATE_CODE_CHARS + 1, code);
    AccountTemplateDataEquip back;
    ASSERT_EQ(1u, AccountCliEquipTemplateDecode(code, &back, nullptr));
    EXPECT_EQ(2u, back.count);
    EXPECT_EQ(2u, back.item[0].equipSlot);
    EXPECT_EQ(5u, back.item[0].unlockId[0]);
    EXPECT_EQ(4u, back.item[1].equipSlot);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(window, TEMPLATES_CODE_CHILD_SAVE)));
}

}  // namespace
