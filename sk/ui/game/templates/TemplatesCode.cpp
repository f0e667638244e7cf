// The template code windows (TemplatesCode.h).
#include "sk/ui/game/templates/TemplatesCode.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/account/AccountTemplate.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/templates/TemplatesHelpers.h"
#include "sk/ui/game/templates/TemplatesLoadSave.h"
#include "sk/ui/game/templates/TemplatesSummary.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"

#include <cstring>
#include <string>

namespace {

// Runs a window that shows one template as a code, a name and a summary, and lets the user apply,
// save or link it. The template comes from an agent's skills at once, from an agent's equipment
// when its PvP setup arrives, or from a code given at opening or typed later. ShowCode turns the
// held template into code text and Decode does the reverse; both end in UpdateButtons, which
// decides what the user may do. Apply, Save and Link act on the held template and trust the
// enabled state of their buttons.
constexpr uint32_t BUTTON_STYLES       = 0x20300;
constexpr uint32_t LABEL_STYLES        = 0x20300;
constexpr uint32_t CODE_EDIT_STYLES    = 0x300;
constexpr uint32_t NAME_EDIT_STYLES    = 0x20300;
constexpr uint32_t SUMMARY_STYLES      = 0x300;
// Handed to FrameTextDecode by ShowCode and compared with the key in OnTextReady, so both places
// must use the same value.
constexpr uint32_t NAME_DECODE_FLAGS   = TEMPLATES_CODE_NAME_KEY;
constexpr uint32_t TEXT_CLOSE          = 24;
constexpr uint32_t TEXT_APPLY          = 50491;
constexpr uint32_t TEXT_SAVE           = 50492;
constexpr uint32_t TEXT_LINK           = 59954;
constexpr uint32_t TEXT_CODE_LABEL     = 59956;
constexpr uint32_t TEXT_NAME_LABEL     = 50801;
constexpr uint32_t TEXT_HEADING_EQUIP  = 58903;
constexpr uint32_t TEXT_HEADING_SKILLS = 58904;
constexpr uint32_t TEXT_NAME_EQUIP     = 59955;
constexpr uint32_t TEXT_NAME_SKILLS    = 44160;
constexpr uint32_t CODE_CHARS          = ACCOUNT_TEMPLATE_CODE_CHARS;
constexpr float    EDIT_WIDTH          = 300;
constexpr float    BUTTON_MIN_WIDTH    = 100;
// Offered as the height when children are measured, large enough not to limit them.
constexpr float    MEASURE_HEIGHT      = 10000;

// Holds the template in m_skill or m_equip, chosen by m_type. UpdateButtons resets both when the
// code is not valid, so a broken code leaves an empty template, not the previous one.
class CodeWindow : public CUiCtlArranged {
public:
    static bool ClassMsg(CUiCtl* base, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CodeWindow* self = static_cast<CodeWindow*>(base);
        if (hdr->msgId == UI_MSG_ITEM_PVP_SPEC_READY) {
            if (param)
                self->PvpSpecReady(*(const uint32_t*)param);
        } else if (hdr->msgId == UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED) {
            // The lock enters only into the apply rule for skills, so the buttons are worked out
            // again with the code state unchanged.
            self->UpdateButtons(self->m_codeOk);
        } else {
            return false;
        }
        *answer = 0;
        return true;
    }

    void OnCreate(void* record) override {
        const TemplatesCodeOpen* open = (const TemplatesCodeOpen*)CreateParam(record);
        ASSERT(open && "msg.createParam");
        // With a missing record or a bad type, m_type keeps ACCOUNT_TEMPLATE_TYPES and m_source
        // stays 0; Decode then returns at once.
        if (open && open->type < ACCOUNT_TEMPLATE_TYPES) {
            m_type   = open->type;
            m_source = open->agent;
        } else {
            LogMsg(2, "Template code window: type %u is none", open ? open->type : ACCOUNT_TEMPLATE_TYPES);
        }
        ASSERT(m_type < ACCOUNT_TEMPLATE_TYPES && "m_templateType < ACCOUNT_TEMPLATE_TYPES");
        if (m_source) {
            CodedString name = CharCliAgentGetName(m_source);
            if (!name)
                LogMsg(2, "Template code window: agent %u has no name yet", m_source);
            // A copy is kept because the name is used again after creation, when an equipment
            // setup arrives. An agent without a name gets an empty one.
            m_sourceName = name ? name : L"";
        }
        // The children must exist first: everything below finds the summary and the edit fields by
        // their child codes.
        MakeChildren();
        FrameSendMsg(Child(TEMPLATES_CODE_CHILD_SUMMARY), TEMPLATES_SUMMARY_MSG_SET_AGENT,
                     (void*)(uintptr_t)m_source, nullptr);
        // Skills can be read from the agent directly, so code, buttons and summary are complete
        // when creation ends.
        if (m_source && m_type == ACCOUNT_TEMPLATE_TYPE_SKILL) {
            TemplatesSkillsFromAgent(m_source, &m_skill);
            m_valid = true;
            ShowCode();
        } else if (m_source) {
            // The inventory id is kept so that PvpSpecReady can tell this agent's setup from those
            // of others.
            m_inventory = GmItemGetAgentInventory(m_source);
            UpdateButtons(false);   // until the setup comes
            if (m_inventory)
                ItemCliRequestPvpSpec(m_inventory);
            else
                LogMsg(2, "Template code window: agent %u has no inventory; no equipment to show", m_source);
        } else {
            // No agent: the window starts from a given name and code. Missing ones become empty
            // fields, and Decode runs even on an empty code to set the buttons.
            const wchar_t* name = open && open->name ? open->name : L"";
            FrameSendMsg(Child(TEMPLATES_CODE_CHILD_SUMMARY), TEMPLATES_SUMMARY_MSG_SET_NAME, (void*)name, nullptr);
            SetEdit(TEMPLATES_CODE_CHILD_NAME, name);
            SetEdit(TEMPLATES_CODE_CHILD_CODE, open && open->code ? open->code : L"");
            Decode();
        }
        // Needed in all three cases; for equipment still awaited it sends the summary a null
        // template.
        UpdateSummary();
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_PVP_SPEC_READY);
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        const bool click = note->notifyId == CTLBTN_NOTIFY_CLICKED;
        switch (note->childCode) {
        case TEMPLATES_CODE_CHILD_CLOSE:
            if (click)
                FrameDestroy(m_frameId);
            break;
        case TEMPLATES_CODE_CHILD_APPLY:
            if (click)
                Apply();
            break;
        case TEMPLATES_CODE_CHILD_SAVE:
            if (click)
                Save();
            break;
        case TEMPLATES_CODE_CHILD_LINK:
            if (click)
                Link();
            break;
        case TEMPLATES_CODE_CHILD_CODE:
        case TEMPLATES_CODE_CHILD_NAME:
            // A changed name also goes through Decode, because the link button depends on the name
            // field. Changes made by SetEdit are skipped through m_filling.
            if (note->notifyId == CTLEDIT_NOTIFY_CHANGED && !m_filling)
                Decode();
            break;
        default: break;
        }
    }

    void OnTextReady(void* record) override {
        const FrameTextReadyMsg* ready = (const FrameTextReadyMsg*)record;
        // The proposed name from ShowCode comes back here, already decoded for the edit field.
        if (ready && ready->key == NAME_DECODE_FLAGS) {
            SetEdit(TEMPLATES_CODE_CHILD_NAME, ready->text ? ready->text : L"");
            // SetEdit keeps its own change from reaching Decode, so the link button, which needs a
            // name, must be updated here.
            UpdateButtons(m_codeOk);
        }
    }

private:
    // ACCOUNT_TEMPLATE_TYPES stands for no type until OnCreate has accepted one.
    uint32_t                 m_type      = ACCOUNT_TEMPLATE_TYPES;
    // The agent whose template is shown, or 0 for a window opened from a code. Apply does not use
    // it: it acts on the controlled agent.
    uint32_t                 m_source    = 0;
    uint32_t                 m_inventory = 0;   // whose PvP setup is awaited
    std::wstring             m_sourceName;      // coded
    // Whether the summary may show the held template. Decode sets it even for a code that fails,
    // whose template is then the empty one, so it says less than m_codeOk.
    bool                     m_valid     = false;
    bool                     m_codeOk    = false;   // the shown code decoded (or came whole)
    // True only while SetEdit writes a field, to tell the window's own changes from the user's.
    bool                     m_filling   = false;
    AccountTemplateDataEquip m_equip     = {};
    AccountTemplateDataSkill m_skill     = {};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    bool     Skills() const { return m_type == ACCOUNT_TEMPLATE_TYPE_SKILL; }

    void MakeChildren() {
        struct Button {
            uint32_t       code, text;
            const wchar_t* name;
        };
        for (const Button& b : {Button{TEMPLATES_CODE_CHILD_CLOSE, TEXT_CLOSE, L"BtnClose"},
                                Button{TEMPLATES_CODE_CHILD_APPLY, TEXT_APPLY, L"BtnApply"},
                                Button{TEMPLATES_CODE_CHILD_SAVE, TEXT_SAVE, L"BtnSave"},
                                Button{TEMPLATES_CODE_CHILD_LINK, TEXT_LINK, L"BtnLink"}})
            FrameCreate(m_frameId, BUTTON_STYLES, b.code, UiCtlBtnProc, TextEncodeId(b.text), b.name);
        FrameCreate(m_frameId, LABEL_STYLES, TEMPLATES_CODE_CHILD_CODE_LABEL, CtlTextProc,
                    TextEncodeId(TEXT_CODE_LABEL), L"TxtCode");
        FrameCreate(m_frameId, LABEL_STYLES, TEMPLATES_CODE_CHILD_NAME_LABEL, CtlTextProc,
                    TextEncodeId(TEXT_NAME_LABEL), L"TxtName");
        const uint32_t code = FrameCreate(m_frameId, CODE_EDIT_STYLES, TEMPLATES_CODE_CHILD_CODE, UiCtlEditFieldProc,
                                          nullptr, L"EditCode");
        CtlEditSetMaxChars(code, CODE_CHARS);
        const uint32_t name = FrameCreate(m_frameId, NAME_EDIT_STYLES, TEMPLATES_CODE_CHILD_NAME, UiCtlEditFieldProc,
                                          nullptr, L"EditName");
        // The same limit is used in Link to size the buffer for reading the name back.
        CtlEditSetMaxChars(name, TEMPLATES_NAME_MAX_CHARS);
        FrameCreate(m_frameId, SUMMARY_STYLES, TEMPLATES_CODE_CHILD_SUMMARY, TemplatesSummaryProc, nullptr,
                    L"Summary");
    }

    void SetEdit(uint32_t code, const wchar_t* text) {
        // A change notification raised during CtlEditSetText would otherwise start Decode in the
        // middle of filling the fields, for instance before the code field has its text.
        m_filling = true;
        CtlEditSetText(Child(code), text);
        m_filling = false;
    }

    std::wstring Edit(uint32_t code, uint32_t chars) const {
        // One character more than the limit leaves room for the terminator; the resize then cuts
        // the string at it. For "abc" and a limit of 20, a buffer of 21 shrinks to 3.
        std::wstring text(chars + 1, L'\0');
        CtlEditGetText(Child(code), chars + 1, &text[0]);
        text.resize(wcslen(text.c_str()));
        return text;
    }

    std::wstring Encoded(bool forLink) const {
        std::wstring code;
        if (Skills()) {
            // Works on a copy: for a link each skill is replaced by its TemplatesStoredSkill
            // value, while the held template, which Apply and Save use, keeps its own.
            AccountTemplateDataSkill data = m_skill;
            if (forLink)
                for (uint32_t& skill : data.skill)
                    skill = TemplatesStoredSkill(skill);
            AccountCliSkillTemplateEncode(data, &code);
        } else {
            AccountCliEquipTemplateEncode(m_equip, &code);
        }
        return code;
    }

    // The agent's PvP setup arrived: the equipment of an agent's window.
    void PvpSpecReady(uint32_t inventory) {
        ItemCliPvpSpec setup;
        // Setups of other inventories are ignored, and so is any that comes once m_valid is set,
        // so a repeated message does not overwrite a code the user has edited since.
        if (m_valid || !m_source || Skills() || inventory != m_inventory)
            return;
        const bool got = ItemCliGetPvpSpec(inventory, &setup);
        ASSERT(got && "equipValid");
        if (!got)
            return;
        // The template must be filled before ShowCode, which encodes it and tests whether it can
        // be applied.
        TemplatesEquipFromPvpSpec(setup, &m_equip);
        m_valid = true;
        ShowCode();
        UpdateSummary();
    }

    void ShowCode() {
        if (!m_valid)
            return;
        SetEdit(TEMPLATES_CODE_CHILD_CODE, Encoded(false).c_str());
        // Only the controlled agent's own window proposes a name. The text is decoded by the frame
        // and arrives through OnTextReady; for other agents the name field is left alone.
        if (m_source && m_source == CharCliAgentGetControlled()) {
            CodedString proposed = TextEncode(Skills() ? TEXT_NAME_SKILLS : TEXT_NAME_EQUIP,
                                              {TextParam(TEXT_PARAM_CODED1, m_sourceName.c_str())});
            FrameTextDecode(m_frameId, proposed, NAME_DECODE_FLAGS);
        }
        // Set without decoding, since the code was just made from a whole template.
        m_codeOk = true;
        UpdateButtons(true);
    }

    void Decode() {
        if (m_type >= ACCOUNT_TEMPLATE_TYPES)
            return;
        const std::wstring code  = Edit(TEMPLATES_CODE_CHILD_CODE, CODE_CHARS);
        uint32_t           error = 3;
        // The decoder writes straight into the held template, so whatever a failed decode leaves
        // there has to be cleared by UpdateButtons.
        const uint32_t     ok    = Skills() ? AccountCliSkillTemplateDecode(code.c_str(), &m_skill, &error)
                                            : AccountCliEquipTemplateDecode(code.c_str(), &m_equip, &error);
        if (!ok)
            LogMsg(2, "Template code window: the code does not decode (error %u)", error);
        m_codeOk = ok != 0;
        // Must come before UpdateSummary: for a bad code it resets the template, and the summary
        // then shows an empty one.
        UpdateButtons(m_codeOk);
        m_valid = true;   // the summary shows the decoded (or empty) template of the type
        UpdateSummary();
    }

    void UpdateButtons(bool codeValid) {
        const uint32_t player = CharCliAgentGetControlled();
        bool           can    = false;
        // The rule is tested against the controlled agent, not m_source. Skills also need an
        // unlocked party membership; equipment does not.
        if (codeValid)
            can = Skills() ? TemplatesSkillsCanApply(player, m_skill, nullptr) && !PartyCliIsMembershipLocked()
                           : TemplatesEquipmentCanApply(player, m_equip, nullptr, nullptr) != 0;
        FrameEnable(Child(TEMPLATES_CODE_CHILD_APPLY), codeValid && can ? 1 : 0);
        // Saving needs only a valid code, so a template that the player cannot use can still be
        // stored.
        FrameEnable(Child(TEMPLATES_CODE_CHILD_SAVE), codeValid ? 1 : 0);
        // A link also needs a name, hence the updates whenever the name field changes.
        FrameEnable(Child(TEMPLATES_CODE_CHILD_LINK),
                    codeValid && CtlEditGetTextLength(Child(TEMPLATES_CODE_CHILD_NAME)) ? 1 : 0);
        // Resets both templates, so pass false only when the held one may be lost.
        if (!codeValid) {
            m_skill = {};
            m_equip = {};
        }
    }

    void UpdateSummary() {
        const uint32_t summary = Child(TEMPLATES_CODE_CHILD_SUMMARY);
        if (m_source) {
            CodedString heading = TextEncode(Skills() ? TEXT_HEADING_SKILLS : TEXT_HEADING_EQUIP,
                                             {TextParam(TEXT_PARAM_CODED1, m_sourceName.c_str())});
            FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_HEADING, (void*)heading, nullptr);
        }
        // A null template tells the summary that there is nothing to show yet, as while an
        // equipment setup is awaited.
        if (!m_valid)
            FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_TEMPLATE, nullptr, nullptr);
        else if (Skills())
            FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_SKILL, &m_skill, nullptr);
        else
            FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_EQUIP, &m_equip, nullptr);
        // The summary's size can change with its content, and Arrange derives the window's size
        // from it.
        FrameInvalidateSize(m_frameId);
    }

    void Apply() {
        // The enabled state carries the result of the last UpdateButtons, so the rules are not
        // tested again here.
        if (!FrameIsEnabled(Child(TEMPLATES_CODE_CHILD_APPLY)))
            return;
        const uint32_t player = CharCliAgentGetControlled();
        if (Skills())
            TemplatesSkillsApply(player, m_skill);
        else
            TemplatesEquipmentApply(player, m_equip);
    }

    void Save() {
        if (!FrameIsEnabled(Child(TEMPLATES_CODE_CHILD_SAVE)))
            return;
        TemplatesSaveCreate save;
        // The template half that the type does not use stays zero.
        memset(&save, 0, sizeof(save));
        save.type = m_type;
        if (Skills())
            save.skill = m_skill;
        else
            save.equip = m_equip;
        // The record is a local that ends with this method, so a receiver must copy what it wants
        // to keep.
        FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_SAVE, &save, nullptr);
    }

    void Link() {
        if (!FrameIsEnabled(Child(TEMPLATES_CODE_CHILD_LINK)))
            return;
        // The name is read from the field at this moment, so the link carries the user's edits.
        // The string ends with this method, like the record in Save.
        const std::wstring link =
            TemplatesChatLink(Edit(TEMPLATES_CODE_CHILD_NAME, TEMPLATES_NAME_MAX_CHARS).c_str(), Encoded(true));
        FrameBroadcastMsg(UI_MSG_CHAT_INSERT_TEXT, (void*)link.c_str(), nullptr);
    }

    // The summary on top; the name row, the code row; the buttons from the
    // right: close, save, apply, then the chat link.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // Half the font height serves as the gap everywhere below. The method runs in two modes:
        // with wanted set it only adds up sizes, without it it places the children.
        const float L = FrameGetFontHeight(m_frameId) / 2;
        FrameRect   m = {0, 0, width, wanted ? MEASURE_HEIGHT : height};
        FrameSize   need = {0, 0};
        auto        row = [&](uint32_t label, uint32_t edit) {
            const FrameSize e = FrameMeasureSize(Child(edit), {EDIT_WIDTH, MEASURE_HEIGHT});
            const FrameSize l = FrameMeasureSize(Child(label), {width, MEASURE_HEIGHT});
            const float     h = e.height > l.height ? e.height : l.height;
            if (!wanted) {
                FrameSetRect(Child(label), {m.left, m.top - h}, {l.width, h});
                FrameSetRect(Child(edit), {m.left + l.width + L, m.top - h}, {EDIT_WIDTH, h});
                // The top edge moves down by the same h + L that is added to need.height; the two
                // must stay equal or the measured height will not fit the placed rows.
                FrameMarginsShrink(h + L, FRAME_EDGE_TOP, &m);
            }
            need.width = need.width > l.width + L + EDIT_WIDTH ? need.width : l.width + L + EDIT_WIDTH;
            need.height += h + L;
        };
        const uint32_t  summary = Child(TEMPLATES_CODE_CHILD_SUMMARY);
        const FrameSize s       = FrameMeasureSize(summary, {width, MEASURE_HEIGHT});
        if (!wanted) {
            // Centred, with one gap above it and one below, which is the 2 * L taken from the top.
            FrameSetRect(summary, {(width - s.width) / 2, m.top - L - s.height}, s);
            FrameMarginsShrink(s.height + 2 * L, FRAME_EDGE_TOP, &m);
        }
        // Assigned before the row calls, which widen and add to it. With L 8, a summary 100 high,
        // two rows of 20 and buttons 24 high, the height is 116 + 28 + 28 + 24 = 196.
        need = {s.width, s.height + 2 * L};
        row(TEMPLATES_CODE_CHILD_NAME_LABEL, TEMPLATES_CODE_CHILD_NAME);
        row(TEMPLATES_CODE_CHILD_CODE_LABEL, TEMPLATES_CODE_CHILD_CODE);
        float right = width, buttons = 0, tallest = 0;
        for (uint32_t code : {TEMPLATES_CODE_CHILD_CLOSE, TEMPLATES_CODE_CHILD_SAVE, TEMPLATES_CODE_CHILD_APPLY,
                              TEMPLATES_CODE_CHILD_LINK}) {
            FrameSize b = FrameMeasureSize(Child(code), {width, MEASURE_HEIGHT});
            // With a width of 500 and L 8, a close button measuring 60 is widened to 100 and put
            // at x 400; the next one ends at 392.
            b.width     = b.width > BUTTON_MIN_WIDTH ? b.width : BUTTON_MIN_WIDTH;
            if (!wanted)
                FrameSetRect(Child(code), {right - b.width, m.top - b.height}, b);
            right -= b.width + L;
            buttons += b.width + L;
            tallest = b.height > tallest ? b.height : tallest;
        }
        // The width is that of the widest part. Each button counts with a gap, so four of the
        // minimum width need 4 * 108 = 432 when L is 8.
        if (wanted)
            *wanted = {need.width > buttons ? need.width : buttons, need.height + tallest};
    }
};

}  // namespace

uint32_t TemplatesCodeProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CodeWindow>(hdr, param, result);
}
