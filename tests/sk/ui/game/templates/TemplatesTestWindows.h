// The frame of the template windows' tests: the controlled character (agent
// 10, profession 3) in an outpost with its inventory, the scratch template
// store of TemplatesTestStore.h with the account client's broadcasts reaching
// the frames, and a parent dialog the windows are made under.
#pragma once
#include "../GmTestWindows.h"
#include "../GmTestText.h"
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/chat/Chat.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/templates/TemplatesCode.h"
#include "sk/ui/game/templates/TemplatesList.h"
#include "sk/ui/game/templates/TemplatesLoadSave.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/sk/ui/game/templates/TemplatesTestStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The template windows' broadcasts to other windows, heard by a frame made
// for the test: the messages in order, the last code-window and save-window
// payloads and the last text for the chat line.
struct TemplatesHeard {
    std::vector<uint32_t> msgs;
    TemplatesCodeOpen     code = {};
    std::wstring          codeText, codeName;
    TemplatesSaveCreate   save = {};
    std::wstring          chat;
};
inline TemplatesHeard& TemplatesHeardMsgs() {
    static TemplatesHeard heard;
    return heard;
}
inline uint32_t TemplatesEarProc(const FrameMsgHdr* hdr, void* param, void* result) {
    TemplatesHeard& h = TemplatesHeardMsgs();
    switch (hdr->msgId) {
    case UI_MSG_OPEN_TEMPLATE:
        h.code     = *(const TemplatesCodeOpen*)param;
        h.codeText = h.code.code ? h.code.code : L"";
        h.codeName = h.code.name ? h.code.name : L"";
        break;
    case UI_MSG_OPEN_TEMPLATE_SAVE: h.save = *(const TemplatesSaveCreate*)param; break;
    case UI_MSG_CHAT_INSERT_TEXT: h.chat = (const wchar_t*)param; break;
    default: return FrameDefProc(hdr, param, result);
    }
    h.msgs.push_back(hdr->msgId);
    return 0;
}

// The frame list inside a template list window.
inline uint32_t TemplatesListPage(uint32_t list) {
    return CtlViewGetPage(FrameGetChild(list, TEMPLATES_LIST_CHILD_VIEW));
}
// A template list's items in their order by the names they show, the
// selected one in brackets.
inline std::wstring TemplatesListItems(uint32_t list) {
    std::wstring                out;
    const uint32_t              page = TemplatesListPage(list);
    const CtlFrameListSelection sel  = CtlFrameListGetSelection(page);
    uint32_t                    item = 0;
    for (uint32_t code = CtlFrameListGetRelatedItem(page, CTL_FRAMELIST_FIRST, 0, &item); item;
         code          = CtlFrameListGetRelatedItem(page, CTL_FRAMELIST_AFTER, code, &item)) {
        std::wstring text;
        FrameSendMsg(item, TEMPLATES_ITEM_MSG_SORT_TEXT, nullptr, &text);
        text = text.substr(text.rfind(L'\\') == std::wstring::npos ? 0 : text.rfind(L'\\') + 1);
        out += sel.hasSelection && sel.code == code ? L"[" + text + L"] " : text + L" ";
    }
    return out;
}
// A press on a list item (the second of a double click when twice), as the
// frame system hands it over: the item may go (a folder opens) meanwhile.
inline void TemplatesPressItem(uint32_t item, bool twice) {
    FrameMouseMsg press = {};
    press.over          = 1;
    press.doubleClick   = twice ? 1 : 0;
    FrameMsgDispatch(FrameLookup(item), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
}

class TemplatesWindowTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(12, MISSION_MAP_OUTPOST);
        m_char->Enter();
        ProfessionSet(AGENT, 3, 0, 0);
        AttribStateCreate(AGENT, 0, 0);
        m_saved                 = &CharCliGetSession();
        m_session               = *m_saved;
        m_session.missionGetMap = [] { return (uint32_t)MISSION_MAP_OUTPOST; };
        CharCliSetSession(&m_session);
        ItemCliReset();
        ItemCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        std::vector<uint32_t> row = {ITEM_MSG_INVENTORY, AGENT, INVENTORY, 1};
        row.resize(64, 0);
        ItemCliDispatchRow(row.data(), nullptr);
        m_user   = TemplatesScratchStore(StoreName());
        m_skills = m_user / "Templates" / "Skills";
        AccountCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        m_parent = FrameCreate(0, 0, 0, CtlDefDlgProc, nullptr, nullptr);
        TemplatesHeardMsgs() = TemplatesHeard{};
        const uint32_t ear   = FrameCreate(m_parent, 0, 0x7777, TemplatesEarProc, nullptr, nullptr);
        for (uint32_t msg : {UI_MSG_OPEN_TEMPLATE, UI_MSG_OPEN_TEMPLATE_SAVE, UI_MSG_CHAT_INSERT_TEXT})
            FrameRegisterMsg(ear, msg);
    }
    void TearDown() override {
        if (m_parent && FrameIsValid(m_parent))
            FrameDestroy(m_parent);
        ChatSetBroadcastProc(nullptr);
        AccountCliSetBroadcastProc(nullptr);
        AccountCliTemplateSetUserFolderForTest(nullptr);
        CharCliSetSession(m_saved);
        AttribStateRemove(AGENT);
        ProfessionRemove(AGENT);
        ItemCliSetBroadcastProc(nullptr);
        ItemCliReset();
        m_char->Leave();
        m_instance.reset();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    virtual const char* StoreName() const { return "templatewindows"; }

    static void Click(uint32_t window, uint32_t code) {
        FrameNotifyParent(FrameGetChild(window, code), CTLBTN_NOTIFY_CLICKED, 0, 0);
    }
    // A skill template of the character's profession saved under the name.
    static uint32_t SaveSkills(const wchar_t* name, uint32_t primary = 3) {
        AccountTemplateDataSkill data = {};
        data.profPrimary              = primary;
        data.skill[0]                 = 5;
        EXPECT_EQ(1u, AccountCliSkillTemplateSave(0, name, data, nullptr));
        return TemplateId(ACCOUNT_TEMPLATE_TYPE_SKILL, L"\\", name);
    }
    // The id of the template of that name directly in the folder, 0 when none.
    static uint32_t TemplateId(uint32_t type, const wchar_t* folder, const wchar_t* name) {
        uint32_t cursor = 0, id = 0;
        while (AccountCliTemplateEnum(type, folder, &cursor, &id))
            if (std::wstring(AccountCliTemplateGetName(id)) == name)
                return id;
        return 0;
    }

    static constexpr uint32_t AGENT = GmTestControlled::AGENT, INVENTORY = 7;
    std::filesystem::path             m_user, m_skills;
    uint32_t                          m_parent = 0;
    std::unique_ptr<GmTestControlled> m_char;
    std::unique_ptr<GmTestInstance>   m_instance;
    const CharCliSession*             m_saved   = nullptr;
    CharCliSession                    m_session = {};
};
