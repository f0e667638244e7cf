// The template load and save windows (TemplatesLoadSave.h). Both show the
// folder they are in as a list: the parent entry (away from the root), the
// folders, then the templates, in the list's order; a row's param is its list
// code, and the selection is kept by code when the list is rebuilt.
#include "sk/ui/game/templates/TemplatesLoadSave.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/const/ConstText.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/templates/TemplatesActions.h"
#include "sk/ui/game/templates/TemplatesHelpers.h"
#include "sk/ui/game/templates/TemplatesList.h"
#include "sk/ui/game/templates/TemplatesListRules.h"
#include "sk/ui/game/templates/TemplatesSummary.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr uint32_t BUTTON_STYLES     = 0x20100;
constexpr uint32_t EDIT_STYLES       = 0x20100;
constexpr uint32_t LABEL_STYLES      = 0x100;
constexpr uint32_t LABEL_COLOR       = 0xFFFFEAB8;
constexpr uint32_t WARNING_STYLES    = 0x24080;
constexpr uint32_t WARNING_COLOR     = 0xFFFC423B;
constexpr uint32_t TEXT_CLOSE        = 24;
constexpr uint32_t TEXT_PARENT       = 27;
constexpr uint32_t TEXT_APPLY        = 50491;
constexpr uint32_t TEXT_SAVE         = 50492;
constexpr uint32_t TEXT_NAME_LABEL   = 50801;
constexpr uint32_t TEXT_REFRESH      = 59046;
constexpr uint32_t TEXT_OPEN         = 59775;
constexpr uint32_t TEXT_LOAD_WARNING = 54099;
constexpr uint32_t TEXT_SAVE_WARNING = 55528;
constexpr uint32_t SUMMARY_STYLES    = 0x100 | TEMPLATES_SUMMARY_STYLE_CODE_BUTTON;
constexpr uint32_t TEXT_NONE         = 3;
constexpr uint32_t TEXT_HEADING_EQUIP  = 58903;
constexpr uint32_t TEXT_HEADING_SKILLS = 58904;

const UiMsgId s_listMsgs[] = {UI_MSG_TEMPLATE_ADDED, UI_MSG_TEMPLATE_REMOVED, UI_MSG_TEMPLATES_READY,
                              UI_MSG_TEMPLATE_CHANGED};

bool IsStoreMsg(uint32_t msgId) {
    for (UiMsgId msg : s_listMsgs)
        if (msgId == msg)
            return true;
    return false;
}


// The window's template list (TemplatesList.h), read and driven through its
// class messages; the list keeps its folder and rebuilds itself on the
// store's broadcasts.
struct FolderList {
    uint32_t type  = ACCOUNT_TEMPLATE_TYPE_SKILL;
    uint32_t frame = 0;

    void Create(uint32_t parent, uint32_t code, uint32_t agent) {
        frame = FrameCreate(parent, 0, code, TemplatesListProc, nullptr, L"List");
        FrameSendMsg(frame, TEMPLATES_LIST_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        FrameSendMsg(frame, TEMPLATES_LIST_MSG_SET_TYPE, (void*)(uintptr_t)type, nullptr);
    }
    void SetAgent(uint32_t agent) const {
        FrameSendMsg(frame, TEMPLATES_LIST_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
    }
    void Refresh() const { FrameSendMsg(frame, TEMPLATES_LIST_MSG_REFRESH, nullptr, nullptr); }

    std::wstring Path() const {
        wchar_t path[TEMPLATES_LIST_PATH_CHARS] = {};
        FrameSendMsg(frame, TEMPLATES_LIST_MSG_GET_PATH, nullptr, path);
        return path[0] ? path : L"\\";
    }
    TemplatesListSelection Selection() const { return TemplatesListGetSelection(frame); }
    // The selected template's id, 0 for none.
    uint32_t SelectedTemplate() const {
        const TemplatesListSelection s = Selection();
        return s.isTemplate ? s.id : 0;
    }
    bool FolderSelected() const { return !Selection().isTemplate; }
    bool ParentSelected() const {
        const TemplatesListSelection s = Selection();
        return !s.isTemplate && !s.id;
    }
    // Selects the item of the code, or nothing.
    void Select(uint32_t code, bool any) const {
        const TemplatesListSelection s = any ? TemplatesListSelection{code / 2, code & 1} : TemplatesListSelection{0, 1};
        FrameSendMsg(frame, TEMPLATES_LIST_MSG_SELECT, (void*)&s, nullptr);
    }
    void OpenSelected() const { FrameSendMsg(frame, TEMPLATES_LIST_MSG_OPEN_SELECTED, nullptr, nullptr); }
};

uint32_t MakeButton(uint32_t parent, uint32_t code, uint32_t text, const wchar_t* name) {
    return FrameCreate(parent, BUTTON_STYLES, code, UiCtlBtnProc, TextEncodeId(text), name);
}

uint32_t MakeSummary(uint32_t parent, uint32_t code, uint32_t agent) {
    const uint32_t summary = FrameCreate(parent, SUMMARY_STYLES, code, TemplatesSummaryProc, nullptr, L"Summary");
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
    return summary;
}

uint32_t MakeWarning(uint32_t parent, uint32_t code, uint32_t text, uint32_t agent) {
    CodedString line  = TextEncode(text, {TextParam(TEXT_PARAM_CODED1, CharCliAgentGetName(agent))});
    uint32_t    frame = FrameCreate(parent, WARNING_STYLES, code, CtlTextProc, line, L"TxtWarning");
    CtlTextSetColor(frame, WARNING_COLOR);
    return frame;
}

void ShowOpenOrAction(uint32_t open, uint32_t action, const FolderList& list) {
    const bool folder = list.FolderSelected();
    FrameShow(open, folder ? 1 : 0);
    FrameShow(action, folder ? 0 : 1);
    if (folder)
        CtlBtnSetCodedText(open, TextEncodeId(list.ParentSelected() ? TEXT_PARENT : TEXT_OPEN));
}

// What both windows share: the list, the agent, and the broadcasts that
// rebuild the list or concern the agent.
class TemplatesWindow : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* base, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        TemplatesWindow* self = static_cast<TemplatesWindow*>(base);
        if (IsStoreMsg(hdr->msgId)) {
            self->UpdateButtons();
        } else if (hdr->msgId == UI_MSG_HERO_DEACTIVATED) {
            if (param && self->m_agent && *(const uint32_t*)param == self->m_agent)
                self->AgentLeft();
        } else if (hdr->msgId == UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED) {
            self->UpdateButtons();
        } else if (hdr->msgId == UI_MSG_ITEM_PVP_SPEC_READY) {
            if (param)
                self->PvpSpecReady(*(const uint32_t*)param);
        } else {
            return false;
        }
        *answer = 0;
        return true;
    }

protected:
    FolderList m_list;
    uint32_t   m_agent = 0;   // the load window's target, the save window's source

    virtual void UpdateButtons() = 0;
    virtual void AgentLeft()     = 0;
    virtual void PvpSpecReady(uint32_t) {}
};

class TemplatesLoad : public TemplatesWindow {
public:
    void OnCreate(void* record) override {
        const TemplatesLoadCreate* create = (const TemplatesLoadCreate*)CreateParam(record);
        ASSERT(create && "msg.createParam");
        ASSERT((!create || create->type < ACCOUNT_TEMPLATE_TYPES) && "type < TEMPLATE_TYPES");
        if (create && create->type < ACCOUNT_TEMPLATE_TYPES) {
            m_list.type = create->type;
            m_agent    = create->target;
        }
        if (!m_agent)
            LogMsg(2, "Template load window without a target: nothing can be applied");
        MakeButton(m_frameId, TEMPLATES_LOAD_CHILD_CLOSE, TEXT_CLOSE, L"BtnClose");
        MakeButton(m_frameId, TEMPLATES_LOAD_CHILD_APPLY, TEXT_APPLY, L"BtnApply");
        MakeButton(m_frameId, TEMPLATES_LOAD_CHILD_OPEN, TEXT_OPEN, L"BtnOpen");
        MakeButton(m_frameId, TEMPLATES_LOAD_CHILD_REFRESH, TEXT_REFRESH, L"BtnRefresh");
        MakeSummary(m_frameId, TEMPLATES_LOAD_CHILD_SUMMARY, m_agent);
        m_list.Create(m_frameId, TEMPLATES_LOAD_CHILD_LIST, m_agent);
        for (UiMsgId msg : s_listMsgs)
            FrameRegisterMsg(m_frameId, msg);
        FrameRegisterMsg(m_frameId, UI_MSG_HERO_DEACTIVATED);
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);
        UpdateButtons();
        FrameApplyForm(m_frameId, L"TemplatesLoad");
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        switch (note->childCode) {
        case TEMPLATES_LOAD_CHILD_CLOSE:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameDestroy(m_frameId);
            break;
        case TEMPLATES_LOAD_CHILD_APPLY:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                Apply();
            break;
        case TEMPLATES_LOAD_CHILD_OPEN:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED) {
                m_list.OpenSelected();
                UpdateButtons();
            }
            break;
        case TEMPLATES_LOAD_CHILD_REFRESH:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                m_list.Refresh();
            break;
        case TEMPLATES_LOAD_CHILD_LIST:
            if (note->notifyId == TEMPLATES_LIST_NOTIFY_CHANGED || note->notifyId == TEMPLATES_LIST_NOTIFY_SELECTED)
                UpdateButtons();
            else if (note->notifyId == TEMPLATES_LIST_NOTIFY_ACTIVATED)
                Apply();
            break;
        default: break;
        }
    }

private:

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Whether the template can be applied to the target; when a rule fails
    // its text (or none) goes into *tip. A locked party membership keeps a
    // skill template off without a text.
    bool CanApply(uint32_t id, CodedString* tip) const {
        *tip = nullptr;
        if (!id || !m_agent)
            return false;
        uint32_t error = 0;
        if (m_list.type == ACCOUNT_TEMPLATE_TYPE_SKILL) {
            AccountTemplateDataSkill data;
            if (!AccountCliTemplateGetSkill(id, &data, nullptr))
                return false;
            if (!TemplatesSkillsCanApply(m_agent, data, &error)) {
                *tip = TemplatesGetApplyErrorText(m_agent, error, data.profPrimary, data.profSecondary);
                return false;
            }
            return !PartyCliIsMembershipLocked();
        }
        AccountTemplateDataEquip data;
        uint32_t                 profession = 0;
        if (!AccountCliTemplateGetEquip(id, &data, nullptr))
            return false;
        if (!TemplatesEquipmentCanApply(m_agent, data, &error, &profession)) {
            *tip = TemplatesGetApplyErrorText(m_agent, error, profession, 0);
            return false;
        }
        return true;
    }

    void UpdateButtons() override {
        const uint32_t apply = Child(TEMPLATES_LOAD_CHILD_APPLY);
        ShowOpenOrAction(Child(TEMPLATES_LOAD_CHILD_OPEN), apply, m_list);
        CodedString tip = nullptr;
        const bool  can = !m_list.FolderSelected() && CanApply(m_list.SelectedTemplate(), &tip);
        FrameEnable(apply, can ? 1 : 0);
        if (tip)
            FrameSetTooltip(apply, 0, UiTipPlainProc, tip, (uint32_t)((wcslen(tip) + 1) * sizeof(wchar_t)));
        else
            FrameClearTooltip(apply);
        FrameSendMsg(Child(TEMPLATES_LOAD_CHILD_SUMMARY), TEMPLATES_SUMMARY_MSG_SET_TEMPLATE,
                     (void*)(uintptr_t)m_list.SelectedTemplate(), nullptr);
    }

    void Apply() {
        const uint32_t id = m_list.SelectedTemplate();
        if (!id || !FrameIsEnabled(Child(TEMPLATES_LOAD_CHILD_APPLY)))
            return;
        TemplatesApplyStored(m_agent, id);
        FrameDestroy(m_frameId);
    }

    void AgentLeft() override {
        MakeWarning(m_frameId, TEMPLATES_LOAD_CHILD_WARNING, TEXT_LOAD_WARNING, m_agent);
        m_agent = 0;
        m_list.SetAgent(0);
        FrameSendMsg(Child(TEMPLATES_LOAD_CHILD_SUMMARY), TEMPLATES_SUMMARY_MSG_SET_AGENT, nullptr, nullptr);
        UpdateButtons();
    }
};

class TemplatesSave : public TemplatesWindow {
public:
    void OnCreate(void* record) override {
        const TemplatesSaveCreate* create = (const TemplatesSaveCreate*)CreateParam(record);
        ASSERT(create && "msg.createParam");
        ASSERT((!create || create->type < ACCOUNT_TEMPLATE_TYPES) && "type < TEMPLATE_TYPES");
        if (create && create->type < ACCOUNT_TEMPLATE_TYPES)
            Fill(*create);
        MakeButton(m_frameId, TEMPLATES_SAVE_CHILD_CLOSE, TEXT_CLOSE, L"BtnClose");
        MakeButton(m_frameId, TEMPLATES_SAVE_CHILD_OPEN, TEXT_OPEN, L"BtnOpen");
        MakeButton(m_frameId, TEMPLATES_SAVE_CHILD_SAVE, TEXT_SAVE, L"BtnSave");
        MakeButton(m_frameId, TEMPLATES_SAVE_CHILD_REFRESH, TEXT_REFRESH, L"BtnRefresh");
        uint32_t edit = FrameCreate(m_frameId, EDIT_STYLES, TEMPLATES_SAVE_CHILD_NAME, UiCtlEditFieldProc, nullptr,
                                    L"EditName");
        FrameSendMsg(edit, CTLEDIT_MSG_SET_MAX_CHARS, (void*)(uintptr_t)TEMPLATES_NAME_MAX_CHARS, nullptr);
        MakeSummary(m_frameId, TEMPLATES_SAVE_CHILD_SUMMARY, m_agent);
        m_list.Create(m_frameId, TEMPLATES_SAVE_CHILD_LIST, 0);
        uint32_t label = FrameCreate(m_frameId, LABEL_STYLES, TEMPLATES_SAVE_CHILD_LABEL, CtlTextProc,
                                     TextEncodeId(TEXT_NAME_LABEL), L"TxtName");
        CtlTextSetColor(label, LABEL_COLOR);
        for (UiMsgId msg : s_listMsgs)
            FrameRegisterMsg(m_frameId, msg);
        FrameRegisterMsg(m_frameId, UI_MSG_HERO_DEACTIVATED);
        if (m_inventory)
            FrameRegisterMsg(m_frameId, UI_MSG_ITEM_PVP_SPEC_READY);
        UpdateButtons();
        FrameApplyForm(m_frameId, L"TemplatesSave");
        FrameSetKeyFocus(edit);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        const bool click = note->notifyId == CTLBTN_NOTIFY_CLICKED;
        switch (note->childCode) {
        case TEMPLATES_SAVE_CHILD_CLOSE:
            if (click)
                FrameDestroy(m_frameId);
            break;
        case TEMPLATES_SAVE_CHILD_OPEN:
            if (click)
                OpenFolder();
            break;
        case TEMPLATES_SAVE_CHILD_SAVE:
            if (click)
                Save();
            break;
        case TEMPLATES_SAVE_CHILD_REFRESH:
            if (click)
                m_list.Refresh();
            break;
        case TEMPLATES_SAVE_CHILD_NAME:
            if (note->notifyId == CTLEDIT_NOTIFY_CHANGED)
                LookUpName();
            else if (note->notifyId == CTLEDIT_NOTIFY_ENTER)
                Enter();
            else if (note->notifyId == CTLEDIT_NOTIFY_ESCAPE)
                FrameSetKeyFocus(0);
            break;
        case TEMPLATES_SAVE_CHILD_LIST:
            if (note->notifyId == TEMPLATES_LIST_NOTIFY_SELECTED)
                Selected();
            else if (note->notifyId == TEMPLATES_LIST_NOTIFY_CHANGED)
                UpdateButtons();
            else if (note->notifyId == TEMPLATES_LIST_NOTIFY_ACTIVATED)
                Save();
            break;
        default: break;
        }
    }

private:
    bool                     m_valid  = false;
    uint32_t                 m_inventory = 0;   // whose PvP setup is awaited
    bool                     m_filling = false;
    AccountTemplateDataSkill m_skill  = {};
    AccountTemplateDataEquip m_equip  = {};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void Fill(const TemplatesSaveCreate& create) {
        m_list.type = create.type;
        m_agent    = create.source;
        if (create.type == ACCOUNT_TEMPLATE_TYPE_SKILL) {
            if (m_agent)
                TemplatesSkillsFromAgent(m_agent, &m_skill);
            else
                m_skill = create.skill;
            m_valid = true;
        } else if (!m_agent) {
            m_equip = create.equip;
            m_valid = true;
        } else {
            m_inventory = GmItemGetAgentInventory(m_agent);
            ItemCliRequestPvpSpec(m_inventory);
        }
    }

    // The agent's PvP setup as equipment data; the rows of slots 7 and 8 are
    // no part of a template.
    void PvpSpecReady(uint32_t inventory) override {
        ItemCliPvpSpec setup;
        if (m_valid || !m_inventory || inventory != m_inventory || !ItemCliGetPvpSpec(inventory, &setup))
            return;
        TemplatesEquipFromPvpSpec(setup, &m_equip);
        m_valid = true;
        UpdateButtons();
    }

    std::wstring Name() const {
        wchar_t buffer[TEMPLATES_NAME_MAX_CHARS + 1] = {};
        CtlEditGetText(Child(TEMPLATES_SAVE_CHILD_NAME), TEMPLATES_NAME_MAX_CHARS + 1, buffer);
        return buffer;
    }

    void UpdateButtons() override {
        UpdateSummary();
        const uint32_t save = Child(TEMPLATES_SAVE_CHILD_SAVE);
        if (!m_valid) {
            FrameShow(Child(TEMPLATES_SAVE_CHILD_OPEN), 0);
            FrameShow(save, 1);
            FrameEnable(save, 0);
            return;
        }
        ShowOpenOrAction(Child(TEMPLATES_SAVE_CHILD_OPEN), save, m_list);
        FrameEnable(save, Name().empty() ? 0 : 1);
    }

    void OpenFolder() {
        m_list.OpenSelected();
        UpdateButtons();
    }

    // The typed name heads the summary; else the source's build, else none.
    void UpdateSummary() {
        const uint32_t summary = Child(TEMPLATES_SAVE_CHILD_SUMMARY);
        if (!summary)
            return;
        const std::wstring name = Name();
        std::wstring       heading;
        if (!name.empty())
            heading = ConstTextLiteral(name.c_str());
        else if (m_agent && CharCliAgentGetName(m_agent))
            heading = TextEncode(m_list.type == ACCOUNT_TEMPLATE_TYPE_SKILL ? TEXT_HEADING_SKILLS : TEXT_HEADING_EQUIP,
                                 {TextParam(TEXT_PARAM_CODED1, CharCliAgentGetName(m_agent))});
        else
            heading = TextEncodeId(TEXT_NONE);
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_HEADING, (void*)heading.c_str(), nullptr);
        if (!m_valid)
            FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_TEMPLATE, nullptr, nullptr);
        else if (m_list.type == ACCOUNT_TEMPLATE_TYPE_SKILL)
            FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_SKILL, &m_skill, nullptr);
        else
            FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_EQUIP, &m_equip, nullptr);
    }

    void Save() {
        const std::wstring name = Name();
        if (!m_valid || name.empty() || !FrameIsEnabled(Child(TEMPLATES_SAVE_CHILD_SAVE)))
            return;
        TemplatesSaveNamed(m_list.type, m_list.Path().c_str(), name.c_str(), &m_skill, &m_equip);
        FrameDestroy(m_frameId);
    }

    void Enter() {
        if (FrameIsShown(Child(TEMPLATES_SAVE_CHILD_SAVE)))
            Save();
        else
            OpenFolder();
    }

    void SetName(const wchar_t* text) {
        m_filling = true;
        CtlEditSetText(Child(TEMPLATES_SAVE_CHILD_NAME), text);
        m_filling = false;
    }

    void LookUpName() {
        if (m_filling)
            return;
        const std::wstring        name   = Name();
        const TemplatesNameLookup lookup = TemplatesSaveLookupName(m_list.type, m_list.Path().c_str(), name.c_str());
        switch (lookup.kind) {
        case TEMPLATES_NAME_NOTHING: return;
        case TEMPLATES_NAME_FOLDER:
        case TEMPLATES_NAME_PARENT:
            m_list.Select(lookup.kind == TEMPLATES_NAME_FOLDER ? TemplatesListFolderCode(lookup.id)
                                                               : TEMPLATES_LIST_PARENT,
                          true);
            m_list.OpenSelected();
            SetName(L"");
            break;
        default: m_list.Select(TemplatesListTemplateCode(lookup.id), lookup.id != 0); break;
        }
        UpdateButtons();
    }

    void Selected() {
        const TemplatesListSelection s = m_list.Selection();
        if (s.isTemplate && s.id)
            SetName(AccountCliTemplateGetName(s.id));
        else if (!s.isTemplate && s.id)
            SetName(L"");
        UpdateButtons();
    }

    void AgentLeft() override {
        const uint32_t source = m_agent;
        m_agent              = 0;
        if (m_valid)
            return;
        MakeWarning(m_frameId, TEMPLATES_SAVE_CHILD_WARNING, TEXT_SAVE_WARNING, source);
        UpdateButtons();
    }
};

}  // namespace

uint32_t TemplatesLoadProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<TemplatesLoad>(hdr, param, result);
}

uint32_t TemplatesSaveProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<TemplatesSave>(hdr, param, result);
}
