// The template summary and its two sub-summaries (TemplatesSummary.h).
#include "sk/const/ConstText.h"
#include "sk/ui/game/templates/TemplatesSummary.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/account/AccountCli.h"
#include "sk/account/AccountTemplate.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/templates/TemplatesCode.h"
#include "sk/ui/game/templates/TemplatesHelpers.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <string>

namespace {

// Shows a template as text lines with skill or item images, in an outer summary that holds at most
// one sub-summary. Messages give the outer summary a record or a stored template's id; Refresh
// reads the template if there is one, swaps the sub-summary through SetType and sends it the agent
// and the record. The sub-summaries share their message handling through a base template and redo
// their children when something differs. Layout has two modes, chosen by the wanted pointer: set,
// it measures; null, it places children from the top down.
constexpr uint32_t CHILD_STYLES          = 0x300;
constexpr uint32_t BUTTON_STYLES         = 0x20300;
constexpr uint32_t HEADING_TEXT_STYLE    = 7;
constexpr uint32_t HEADING_COLOR         = 0xFFFFEAB8;
constexpr uint32_t PASSIVE_SUB_STYLES    = 0x1300;
constexpr uint32_t MISSION_FLAG_PVP_BARS = 0x40000;
constexpr uint32_t REGION_TYPE_PVP       = 4;
constexpr uint32_t SKILL_FLAG_ALTERNATIVE = 0x400000;
constexpr uint32_t TIP_POWER_TYPE        = 2;
constexpr uint32_t EQUIP_POSITIONS       = 9;
constexpr float    UNITS                 = 2;
constexpr float    ITEM_COLUMN           = 29.25f;
constexpr float    ITEM_CELL             = 36;
constexpr float    PASSIVE_SKILL_SQUARE  = 32;
constexpr float    MEASURE_HEIGHT        = 10000;


CodedString ProfessionName(uint32_t profession) {
    return TextEncodeId(ConstCharGetProfessionName(profession));
}

// Items in these two slots get no column in the equipment summary, and their upgrades stay hidden
// with them.
bool IsSlotShown(uint32_t slot) {
    return slot != 7 && slot != 8;
}

void ClearMouse(uint32_t frame) {
    FrameSetMouseFlags(frame, 0, ~0u);
}

float HalfLine(uint32_t frame) {
    return FrameGetFontHeight(frame) / 2;
}

// Takes the frame from the top of the margins, or adds its measured height.
void Stack(uint32_t child, FrameRect* m, FrameSize* wanted, float width) {
    // A missing or hidden child takes no room in either mode, so callers may pass the result of
    // FrameGetChild unchecked.
    if (!child || !FrameIsShown(child))
        return;
    // Placing consumes height from the margins, which is what puts the next stacked child below
    // this one.
    if (!wanted) {
        FramePlaceInMargins(child, FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_V, m, nullptr);
        return;
    }
    // Heights add up while the width keeps the largest. Children of 80 by 12 and 120 by 20 add 32
    // to the height and raise the width to at least 120.
    FrameSize s = FrameMeasureSize(child, {width, MEASURE_HEIGHT});
    wanted->height += s.height;
    if (s.width > wanted->width)
        wanted->width = s.width;
}

// Follows the same two modes as Stack. Both must get the same wanted pointer in one pass, or the
// measured height would not match the placed one.
void Gap(float gap, FrameRect* m, FrameSize* wanted) {
    if (wanted)
        wanted->height += gap;
    else
        FrameMarginsShrink(gap, FRAME_EDGE_TOP, m);
}

// The skill shown for a slotted one: in PvP bars a skill with an
// alternative shows it; in a sealed-deck mission 411 shows as 3068.
uint32_t DisplayedSkill(uint32_t skill) {
    // Zero and ids past the table both come back as 0, which the caller treats as an empty slot.
    // The check also keeps the table lookup below in range.
    if (skill == 0 || skill >= CONST_SKILLS)
        return 0;
    if ((MissionCliGetMissionFlags() & MISSION_FLAG_PVP_BARS) || MissionCliGetRegionType() == REGION_TYPE_PVP) {
        const ConstSkillData* row = ConstSkillGetData(skill);
        // A link of CONST_SKILLS or more leaves the skill as it is, and so does the flag, which
        // keeps a skill that is itself an alternative from being swapped again.
        if (row->linkedSkill < CONST_SKILLS && !(row->flags & SKILL_FLAG_ALTERNATIVE))
            skill = row->linkedSkill;
        // Tests the id after the swap above, and only within the PvP branch, so a skill whose link
        // leads to TEMPLATES_SKILL_STORED_AS is replaced as well.
        if (ConstSealedDeckIsMission(MissionCliGetMission()) && skill == TEMPLATES_SKILL_STORED_AS)
            skill = TEMPLATES_SKILL_REPLACED;
    }
    return skill;
}

// What both sub-summaries share: the data record of their type, the agent the
// rules are judged for, and whether they are passive.
template <class Data>
class SubSummary : public CUiCtlArranged {
public:
    // Returns true with an answer of 0 for the messages it knows, even when nothing changed; false
    // reports the message as not handled here.
    static bool ClassMsg(CUiCtl* base, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        SubSummary* self = static_cast<SubSummary*>(base);
        switch (hdr->msgId) {
        case TEMPLATES_SUB_SUMMARY_MSG_SET_AGENT:
            // The agent id travels in the pointer value itself, while the record and the
            // profession message below pass real pointers.
            if ((uint32_t)(uintptr_t)param != self->m_agent) {
                self->m_agent = (uint32_t)(uintptr_t)param;
                self->AgentChanged();
            }
            break;
        case TEMPLATES_SUB_SUMMARY_MSG_SET_DATA:
            // Compares the whole record, including entries beyond its counts, so a difference
            // there also causes a rebuild. The sender must point at a full record of this class's
            // Data type, because sizeof(m_data) bytes are read.
            if (param && memcmp(param, &self->m_data, sizeof(self->m_data)) != 0) {
                memcpy(&self->m_data, param, sizeof(self->m_data));
                self->Rebuild();
            }
            break;
        case UI_MSG_PROFESSION_SECONDARY_CHANGED:
            // The message carries a pointer to the id of the agent that changed. Other agents are
            // ignored, and with no agent set nothing is redone. Of the two sub-summaries only
            // SkillSummary registers for it.
            if (param && self->m_agent && *(const uint32_t*)param == self->m_agent)
                self->AgentChanged();
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

protected:
    Data     m_data    = {};
    uint32_t m_agent   = 0;
    bool     m_passive = false;

    // Redoes just the part that is judged for the agent, which in both subclasses is the
    // profession line; the images stay as they are.
    virtual void AgentChanged() = 0;
    // Redoes the children from m_data. Both subclasses also call it at the end of OnCreate,
    // because a first record equal to the zeroed m_data would count as unchanged and trigger
    // nothing.
    virtual void Rebuild()      = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // Makes a child; a passive sub-summary's children take no mouse input.
    uint32_t Make(uint32_t code, FrameProc proc, const wchar_t* name) const {
        const uint32_t child = FrameCreate(m_frameId, CHILD_STYLES, code, proc, nullptr, name);
        if (m_passive)
            ClearMouse(child);
        return child;
    }
};

// --- Skill sub-summary ---------------------------------------------------------------

class SkillSummary : public SubSummary<AccountTemplateDataSkill> {
public:
    void OnCreate(void*) override {
        // Must come before the first Make, which reads m_passive to decide whether a child takes
        // mouse input.
        m_passive = FrameTestStyles(m_frameId, TEMPLATES_SUB_SUMMARY_STYLE_PASSIVE) != 0;
        // The slot number is the child code, so Child(slot) finds the image later. The codes of
        // the two text children must stay clear of this range.
        for (uint32_t slot = 0; slot < ACCOUNT_TEMPLATE_SKILLS; ++slot)
            Make(slot, GmCtlSkillImageProc, L"Skill");
        // Starts hidden; Attributes shows it once there is a line to display.
        FrameShow(Make(TEMPLATES_SKILL_SUMMARY_CHILD_ATTRIBS, CtlTextMlProc, L"TxtAttribs"), 0);
        Make(TEMPLATES_SKILL_SUMMARY_CHILD_PROFESSIONS, CtlTextMlProc, L"TxtProfessions");
        FrameRegisterMsg(m_frameId, UI_MSG_PROFESSION_SECONDARY_CHANGED);
        Rebuild();
    }

private:
    void AgentChanged() override { Professions(); }

    void Rebuild() override {
        Professions();
        // Starts at zero so that an attribute the template does not list counts as 0 points in the
        // tooltips.
        uint32_t points[CONST_ATTRIBUTES] = {};
        // The record's count is limited to the array size before it is used as a loop bound. If an
        // attribute is listed twice, the later value wins.
        const uint32_t count = m_data.attribCount < ACCOUNT_TEMPLATE_ATTRIBS ? m_data.attribCount
                                                                            : ACCOUNT_TEMPLATE_ATTRIBS;
        for (uint32_t i = 0; i < count; ++i)
            if (m_data.attrib[i] < CONST_ATTRIBUTES)
                points[m_data.attrib[i]] = m_data.attribValue[i];
        // Runs from the last slot down to 0. The test comes before the decrement, so the unsigned
        // counter is never used after wrapping.
        for (uint32_t slot = ACCOUNT_TEMPLATE_SKILLS; slot-- > 0;) {
            const uint32_t skill = DisplayedSkill(m_data.skill[slot]);
            const uint32_t image = Child(slot);
            FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)skill, nullptr);
            // An image is reused when the record changes, so the tooltip of the skill it showed
            // before has to be cleared when the slot becomes empty.
            if (m_passive || !skill) {
                FrameClearTooltip(image);
                continue;
            }
            // The tooltip is given the template's points, not the agent's. If the template sets an
            // attribute to 12, a skill whose byte42 names that attribute gets 12; an index outside
            // the table gives 0.
            const uint32_t    attrib = ConstSkillGetData(skill)->byte42;
            TipSkillMsgCreate tip    = {skill, 0, TIP_POWER_TYPE, 0, attrib < CONST_ATTRIBUTES ? points[attrib] : 0};
            GmTipSkillSet(image, tip);
        }
        Attributes();
    }

    void Professions() {
        // Stays 0 without an agent, so the names are then shown without warning colour.
        uint32_t flags = 0;
        if (m_agent) {
            const uint32_t can = TemplatesSkillsCanApply(m_agent, m_data, &flags);
            // A template that can be applied must come back with no error flags, since the colours
            // below are chosen from the flags alone.
            ASSERT(!(can && flags) && "!canApply || !flags");
        }
        CodedString line = nullptr;
        // A primary of 0 or out of range gives the no-profession text, and the secondary is then
        // not looked at.
        if (m_data.profPrimary != 0 && m_data.profPrimary < CHAR_PROFESSIONS) {
            line = ProfessionName(m_data.profPrimary);
            if (flags & TEMPLATE_APPLY_ERROR_PROFESSION)
                line = TemplatesWarningText(line);
            // The second name appears only if the account client says the template uses its
            // secondary. Each name is coloured by its own flags, so a locked secondary can be
            // marked while the primary stays plain.
            if (AccountCliSkillTemplateUsesSecondary(m_data) && m_data.profSecondary < CHAR_PROFESSIONS) {
                CodedString second = ProfessionName(m_data.profSecondary);
                const uint32_t secondaryFlags = TEMPLATE_APPLY_ERROR_SECONDARY_LOCKED |
                                                TEMPLATE_APPLY_ERROR_NO_PVM_ACCESS |
                                                TEMPLATE_APPLY_ERROR_NO_PVP_ACCESS;
                if (flags & secondaryFlags)
                    second = TemplatesWarningText(second);
                line = TextEncode(TEMPLATES_TEXT_TWO_PROFESSIONS,
                                  {TextParam(TEXT_PARAM_CODED1, line), TextParam(TEXT_PARAM_CODED1 + 1, second)});
            }
        } else {
            line = TextEncodeId(TEMPLATES_TEXT_NO_PROFESSION);
        }
        CtlTextMlSetCodedText(Child(TEMPLATES_SKILL_SUMMARY_CHILD_PROFESSIONS), line);
    }

    void Attributes() {
        CodedString line = nullptr;
        for (uint32_t i : TemplatesSummaryAttribOrder(m_data)) {
            // A skipped attribute leaves no stray separator, because the join text is added only
            // between two entries that were really built.
            if (m_data.attrib[i] >= CONST_ATTRIBUTES)
                continue;
            CodedString one = TextEncode(TEMPLATES_TEXT_ATTRIBUTE,
                                         {TextParam(TEXT_PARAM_NUM1, m_data.attribValue[i]),
                                          TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstAttribGetName(m_data.attrib[i])))});
            line = line ? TextAppendCoded(TextAppendCoded(line, TextEncodeId(TEMPLATES_TEXT_JOIN)), one) : one;
        }
        const uint32_t child = Child(TEMPLATES_SKILL_SUMMARY_CHILD_ATTRIBS);
        if (line)
            CtlTextMlSetCodedText(child, line);
        // With no line the old text stays in the child, but hiding it makes Arrange drop both the
        // child and the gap above it.
        FrameShow(child, line ? 1 : 0);
    }

    void Arrange(float width, float height, FrameSize* wanted) override {
        FrameRect m = {0, 0, width, wanted ? MEASURE_HEIGHT : height};
        Stack(Child(TEMPLATES_SKILL_SUMMARY_CHILD_PROFESSIONS), &m, wanted, width);
        const uint32_t attribs = Child(TEMPLATES_SKILL_SUMMARY_CHILD_ATTRIBS);
        if (FrameIsShown(attribs)) {
            Gap(UNITS, &m, wanted);
            Stack(attribs, &m, wanted, width);
        }
        Gap(UNITS, &m, wanted);
        // When measured, a passive summary asks for 32 per slot whatever width it is offered. When
        // placed, and when not passive, the slots share the given width equally.
        const float square = wanted && m_passive ? PASSIVE_SKILL_SQUARE : width / ACCOUNT_TEMPLATE_SKILLS;
        if (wanted) {
            wanted->height += square;
            if (square * ACCOUNT_TEMPLATE_SKILLS > wanted->width)
                wanted->width = square * ACCOUNT_TEMPLATE_SKILLS;
            return;
        }
        for (uint32_t slot = 0; slot < ACCOUNT_TEMPLATE_SKILLS; ++slot) {
            FrameMarginsParams p = {};
            p.inputMask          = FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT;
            p.width = p.height = square;
            // Consuming width moves the left margin past each square, so the slots run left to
            // right in the order of this loop.
            FramePlaceInMargins(Child(slot), FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &m, &p);
        }
    }
};

// --- Equipment sub-summary -----------------------------------------------------------

class EquipSummary : public SubSummary<AccountTemplateDataEquip> {
public:
    void OnCreate(void*) override {
        m_passive = FrameTestStyles(m_frameId, TEMPLATES_SUB_SUMMARY_STYLE_PASSIVE) != 0;
        Make(TEMPLATES_EQUIP_SUMMARY_CHILD_PROFESSION, CtlTextMlProc, L"TxtProfession");
        // Item k has child code k and its upgrade j has j * TEMPLATES_EQUIP_SUMMARY_UPGRADE_STEP +
        // k; upgrade 2 of item 3 is twice the step plus 3. The step must be larger than
        // ACCOUNT_TEMPLATE_EQUIP_ITEMS, or codes of different items would collide.
        for (uint32_t k = 1; k <= ACCOUNT_TEMPLATE_EQUIP_ITEMS; ++k) {
            Make(k, GmCtlItemImageProc, L"Item");
            for (uint32_t j = 1; j <= ACCOUNT_TEMPLATE_UNLOCKS; ++j)
                Make(j * TEMPLATES_EQUIP_SUMMARY_UPGRADE_STEP + k, GmCtlItemImageProc, L"Upgrade");
        }
        Rebuild();
    }

private:
    void AgentChanged() override { Profession(); }

    void Profession() {
        // Without an agent of its own the summary judges the template for the controlled agent,
        // unlike the skill summary, which then makes no check.
        const uint32_t target     = m_agent ? m_agent : CharCliAgentGetControlled();
        uint32_t       flags      = 0;
        // CHAR_PROFESSIONS stands for no profession. If the check leaves it there, the line is
        // hidden and takes no height.
        uint32_t       profession = CHAR_PROFESSIONS;
        const uint32_t can        = TemplatesEquipmentCanApply(target, m_data, &flags, &profession);
        ASSERT(!(can && flags) && "!canApply || !flags");
        const uint32_t line = Child(TEMPLATES_EQUIP_SUMMARY_CHILD_PROFESSION);
        if (profession >= CHAR_PROFESSIONS) {
            FrameShow(line, 0);
            return;
        }
        CodedString name = ProfessionName(profession);
        CtlTextMlSetCodedText(line, flags & TEMPLATE_APPLY_ERROR_PROFESSION ? TemplatesWarningText(name) : name);
        FrameShow(line, 1);
    }

    // A hidden image is not sent a new item. It keeps its old one, so showing it again has to go
    // through here with the current values.
    void ShowImage(uint32_t code, uint32_t color, uint32_t row, uint32_t type, bool show) {
        const uint32_t image = Child(code);
        if (show) {
            GmCtlItemImageItem item = {color, row, type};
            FrameSendMsg(image, GMCTLITEMIMAGE_MSG_SET_ITEM, &item, nullptr);
        }
        FrameShow(image, show ? 1 : 0);
    }

    void Rebuild() override {
        Profession();
        const uint32_t count = m_data.count < ACCOUNT_TEMPLATE_EQUIP_ITEMS ? m_data.count
                                                                          : ACCOUNT_TEMPLATE_EQUIP_ITEMS;
        for (uint32_t k = 1; k <= ACCOUNT_TEMPLATE_EQUIP_ITEMS; ++k) {
            const AccountTemplateEquipItem& r = m_data.item[k - 1];
            // Three conditions must hold: the entry lies within the record's count, its slot is
            // one that is shown, and it has an item index. Entries past the count are still
            // visited so that images left from a longer record get hidden.
            const bool item = k <= count && IsSlotShown(r.equipSlot) && r.pvpItemIndex != 0;
            ShowImage(k, r.color, r.pvpItemIndex, GM_CTL_ITEM_PVP, item);
            // Upgrades are hidden along with their item. The loop is bound by the array size, so
            // an unlockCount above it cannot read past unlockId; a count of 1 shows just the first
            // upgrade.
            for (uint32_t j = 0; j < ACCOUNT_TEMPLATE_UNLOCKS; ++j)
                ShowImage((j + 1) * TEMPLATES_EQUIP_SUMMARY_UPGRADE_STEP + k, 0, r.unlockId[j], GM_CTL_ITEM_UNLOCK,
                          item && j < r.unlockCount);
        }
    }

    void Arrange(float width, float height, FrameSize* wanted) override {
        FrameRect m = {0, 0, width, wanted ? MEASURE_HEIGHT : height};
        FrameSize line = {0, 0};
        const uint32_t profession = Child(TEMPLATES_EQUIP_SUMMARY_CHILD_PROFESSION);
        if (FrameIsShown(profession))
            line = FrameMeasureSize(profession, {width, MEASURE_HEIGHT});
        uint32_t columns = 0, tallest = 0;
        for (uint32_t k = 1; k <= ACCOUNT_TEMPLATE_EQUIP_ITEMS; ++k) {
            if (!FrameIsShown(Child(k)))
                continue;
            // Starts at 1 for the item itself. Rebuild shows upgrades from the first one without
            // holes, so the number of shown cells is also the depth of the column.
            uint32_t cells = 1;
            for (uint32_t j = 1; j <= ACCOUNT_TEMPLATE_UNLOCKS; ++j)
                cells += FrameIsShown(Child(j * TEMPLATES_EQUIP_SUMMARY_UPGRADE_STEP + k)) ? 1 : 0;
            tallest = cells > tallest ? cells : tallest;
            ++columns;
        }
        if (wanted) {
            const float items = ITEM_CELL * columns;
            *wanted = {line.width > items ? line.width : items, line.height + UNITS + ITEM_CELL * tallest};
            return;
        }
        if (FrameIsShown(profession))
            FramePlaceInMargins(profession, FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_V, &m, nullptr);
        FrameMarginsShrink(UNITS, FRAME_EDGE_TOP, &m);
        float x = 0;
        for (uint32_t k = 1; k <= ACCOUNT_TEMPLATE_EQUIP_ITEMS; ++k) {
            // A hidden item does not advance x, so the shown columns close up without a hole.
            if (!FrameIsShown(Child(k)))
                continue;
            for (uint32_t cell = 0; cell <= ACCOUNT_TEMPLATE_UNLOCKS; ++cell) {
                const uint32_t image = Child(cell * TEMPLATES_EQUIP_SUMMARY_UPGRADE_STEP + k);
                // The vertical axis grows upwards and the fields run left, bottom, right, top.
                // With m.top at 200, the item spans 164 to 200 and its first upgrade 128 to 164.
                FrameRect      at = {m.left + x, m.top - ITEM_CELL * (cell + 1), m.left + x + ITEM_COLUMN,
                                     m.top - ITEM_CELL * cell};
                FrameMarginsParams p = {};
                p.inputMask          = FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT;
                p.width              = ITEM_COLUMN;
                p.height             = ITEM_CELL;
                if (FrameIsShown(image))
                    FramePlaceInMargins(image, FRAME_PLACE_TOP | FRAME_PLACE_LEFT, &at, &p);
            }
            x += ITEM_COLUMN;
        }
    }
};

// --- Summary -------------------------------------------------------------------------

class Summary : public CUiCtlArranged {
public:
    static bool ClassMsg(CUiCtl* base, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        Summary* self = static_cast<Summary*>(base);
        switch (hdr->msgId) {
        case TEMPLATES_SUMMARY_MSG_SET_HEADING:
            // Kept apart from the text so that a heading set by the caller wins over the names in
            // Refresh even if it has no characters. A null parameter gives the heading back to
            // them.
            self->m_hasHeading = param != nullptr;
            self->m_heading    = param ? (const wchar_t*)param : L"";
            self->Refresh();
            break;
        // Stores the name without a Refresh, so it appears with the next message that causes one.
        case TEMPLATES_SUMMARY_MSG_SET_NAME: self->m_name = param ? (const wchar_t*)param : L""; break;
        case TEMPLATES_SUMMARY_MSG_SET_AGENT:
            if ((uint32_t)(uintptr_t)param != self->m_agent) {
                self->m_agent = (uint32_t)(uintptr_t)param;
                self->Refresh();
            }
            break;
        case TEMPLATES_SUMMARY_MSG_SET_EQUIP:
            if (param) {
                memcpy(&self->m_equip, param, sizeof(self->m_equip));
                // Drops the link to a stored template; otherwise Refresh would read that template
                // again and overwrite the record just copied. SetType has to run here because
                // Refresh picks a type only for a stored template.
                self->m_template = 0;
                self->SetType(ACCOUNT_TEMPLATE_TYPE_EQUIP);
                self->Refresh();
            }
            break;
        case TEMPLATES_SUMMARY_MSG_SET_TEMPLATE:
            // Setting the same id again does nothing. A change to the template's contents arrives
            // as UI_MSG_TEMPLATE_CHANGED instead. Id 0 removes the sub-summary, while for other
            // ids Refresh finds the type.
            if ((uint32_t)(uintptr_t)param != self->m_template) {
                self->m_template = (uint32_t)(uintptr_t)param;
                if (!self->m_template)
                    self->SetType(ACCOUNT_TEMPLATE_TYPES);
                self->Refresh();
            }
            break;
        case TEMPLATES_SUMMARY_MSG_SET_SKILL:
            if (param) {
                memcpy(&self->m_skill, param, sizeof(self->m_skill));
                self->m_template = 0;
                self->SetType(ACCOUNT_TEMPLATE_TYPE_SKILL);
                self->Refresh();
            }
            break;
        case UI_MSG_TEMPLATE_CHANGED:
            if (param && self->m_template && *(const uint32_t*)param == self->m_template)
                self->Refresh();
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

    void OnCreate(void*) override {
        m_codeButton = FrameTestStyles(m_frameId, TEMPLATES_SUMMARY_STYLE_CODE_BUTTON) != 0;
        m_passive    = FrameTestStyles(m_frameId, TEMPLATES_SUMMARY_STYLE_PASSIVE) != 0;
        ASSERT(!(m_codeButton && m_passive) && "!FrameTestStyles(m_frameId, TEMPLATES_SUMMARY_STYLE_CODE_BUTTON)");
        // Passive wins if both styles are set and the assert lets execution go on: no button is
        // ever made.
        if (m_passive) {
            m_codeButton = false;
            ClearMouse(m_frameId);
        }
        FrameRegisterMsg(m_frameId, UI_MSG_TEMPLATE_CHANGED);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->childCode != TEMPLATES_SUMMARY_CHILD_CODE || note->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        ASSERT(m_activeType != ACCOUNT_TEMPLATE_TYPES && "ACCOUNT_TEMPLATE_TYPES != m_activeSummaryType");
        if (m_activeType >= ACCOUNT_TEMPLATE_TYPES)
            return;
        // Encodes the record held here, which is the one on display, so this works for records
        // that were never stored as a template.
        std::wstring code;
        if (m_activeType == ACCOUNT_TEMPLATE_TYPE_SKILL)
            AccountCliSkillTemplateEncode(m_skill, &code);
        else
            AccountCliEquipTemplateEncode(m_equip, &code);
        // Reads the text back from the heading child, so the code window gets what is displayed,
        // whichever source it came from. Without that child the text is empty.
        TArray<wchar_t> heading;
        if (uint32_t child = Child(TEMPLATES_SUMMARY_CHILD_HEADING))
            CtlTextGetText(child, &heading);
        // The code and heading pointers lead into local variables and are valid only until this
        // method returns; a receiver that keeps the text must copy it.
        TemplatesCodeOpen open = {0, m_activeType, code.c_str(), heading.Count() ? heading.Ptr() : L""};
        FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE, &open, nullptr);
    }

private:
    uint32_t                 m_agent      = 0;
    // The type of the sub-summary that currently exists, with ACCOUNT_TEMPLATE_TYPES for none.
    // That child's code is the type plus 1.
    uint32_t                 m_activeType = ACCOUNT_TEMPLATE_TYPES;
    AccountTemplateDataEquip m_equip      = {};
    AccountTemplateDataSkill m_skill      = {};
    // When not 0, each Refresh reads the record from the account client again; 0 means the record
    // was handed in directly or there is none.
    uint32_t                 m_template   = 0;
    // Plain text, unlike m_heading: Refresh wraps it as a literal before display.
    std::wstring             m_name;
    std::wstring             m_heading;   // coded
    bool                     m_hasHeading = false;
    bool                     m_codeButton = false;
    bool                     m_passive    = false;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void SetType(uint32_t type) {
        ASSERT(type <= ACCOUNT_TEMPLATE_TYPES && "templateType <= ACCOUNT_TEMPLATE_TYPES");
        // The same type keeps the existing sub-summary, which then just receives new data.
        if (type == m_activeType || type > ACCOUNT_TEMPLATE_TYPES)
            return;
        if (m_activeType < ACCOUNT_TEMPLATE_TYPES) {
            const uint32_t old = Child(m_activeType + 1);
            ASSERT(old && "summaryFrameId");
            if (old)
                FrameDestroy(old);
        }
        // A new sub-summary starts with a zeroed record and no agent, so a Refresh has to follow
        // to fill it. The passive setting reaches it through the creation styles, which its
        // OnCreate tests.
        m_activeType = type;
        if (type < ACCOUNT_TEMPLATE_TYPES)
            FrameCreate(m_frameId, m_passive ? PASSIVE_SUB_STYLES : CHILD_STYLES, type + 1,
                        type == ACCOUNT_TEMPLATE_TYPE_SKILL ? TemplatesSkillSummaryProc : TemplatesEquipSummaryProc,
                        nullptr, type == ACCOUNT_TEMPLATE_TYPE_SKILL ? L"Skills" : L"Equipment");
        if (!m_codeButton)
            return;
        const uint32_t button = Child(TEMPLATES_SUMMARY_CHILD_CODE);
        // The button is kept when one type replaces another, and goes away only when no template
        // is left to encode.
        if (type < ACCOUNT_TEMPLATE_TYPES && !button)
            FrameCreate(m_frameId, BUTTON_STYLES, TEMPLATES_SUMMARY_CHILD_CODE, UiCtlBtnProc,
                        TextEncodeId(TEMPLATES_TEXT_CODE_BUTTON), L"BtnCode");
        else if (type == ACCOUNT_TEMPLATE_TYPES && button)
            FrameDestroy(button);
    }

    void Refresh() {
        std::wstring heading, error;
        if (m_template) {
            heading = ConstTextLiteral(AccountCliTemplateGetName(m_template));
            // If the type is neither of the two, no read runs: ok stays 0 and the starting value
            // of err chooses the error text.
            uint32_t       err  = 3, ok = 0;
            const uint32_t type = AccountCliTemplateGetType(m_template);
            if (type == ACCOUNT_TEMPLATE_TYPE_SKILL)
                ok = AccountCliTemplateGetSkill(m_template, &m_skill, &err);
            else if (type == ACCOUNT_TEMPLATE_TYPE_EQUIP)
                ok = AccountCliTemplateGetEquip(m_template, &m_equip, &err);
            if (ok) {
                SetType(type);
            } else {
                // A failed read removes the sub-summary, so the error text is not shown next to an
                // older record. The template's name remains as heading.
                error = TextEncodeId(TemplatesSummaryReadErrorText(err));
                SetType(ACCOUNT_TEMPLATE_TYPES);
            }
        }
        // The heading sources override each other in order: the stored template's name, then
        // m_name, then the heading set by message.
        if (!m_name.empty())
            heading = ConstTextLiteral(m_name.c_str());
        if (m_activeType < ACCOUNT_TEMPLATE_TYPES) {
            const uint32_t sub = Child(m_activeType + 1);
            // Sent on every Refresh while a type is active; the sub-summary ignores an agent or
            // record equal to the one it has. The record must match the type of the child, which
            // is why both are chosen by m_activeType.
            FrameSendMsg(sub, TEMPLATES_SUB_SUMMARY_MSG_SET_AGENT, (void*)(uintptr_t)m_agent, nullptr);
            FrameSendMsg(sub, TEMPLATES_SUB_SUMMARY_MSG_SET_DATA,
                         m_activeType == ACCOUNT_TEMPLATE_TYPE_SKILL ? (void*)&m_skill : (void*)&m_equip, nullptr);
        }
        if (m_hasHeading)
            heading = m_heading;
        // An empty string removes the child, so an error from an earlier read disappears at the
        // next Refresh that succeeds.
        SetText(TEMPLATES_SUMMARY_CHILD_ERROR, error, CtlTextMlProc, L"TxtError");
        SetText(TEMPLATES_SUMMARY_CHILD_HEADING, heading, CtlTextProc, L"TxtHeading");
        // Children may have appeared, gone or changed their text, so the size measured before no
        // longer holds.
        FrameInvalidateSize(m_frameId);
    }

    void SetText(uint32_t code, const std::wstring& text, FrameProc proc, const wchar_t* name) {
        uint32_t child = Child(code);
        if (text.empty()) {
            if (child)
                FrameDestroy(child);
            return;
        }
        // Mouse flags, format and colour are set once at creation and hold for later texts. A
        // given code must always come with the same proc, since the proc also selects the setter
        // below.
        if (!child) {
            child = FrameCreate(m_frameId, CHILD_STYLES, code, proc, nullptr, name);
            if (m_passive)
                ClearMouse(child);
            if (code == TEMPLATES_SUMMARY_CHILD_HEADING) {
                CtlTextSetFormat(child, HEADING_TEXT_STYLE);
                CtlTextSetColor(child, HEADING_COLOR);
            }
        }
        if (proc == CtlTextMlProc)
            CtlTextMlSetCodedText(child, text.c_str());
        else
            CtlTextSetCodedText(child, text.c_str());
    }

    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted && m_passive && m_activeType < ACCOUNT_TEMPLATE_TYPES) {
            const FrameSize sub = FrameMeasureSize(Child(m_activeType + 1), {width, MEASURE_HEIGHT});
            if (m_activeType == ACCOUNT_TEMPLATE_TYPE_EQUIP) {
                // Measures a passive equipment summary at the sub-summary's width, capped by the
                // offered width but at least 400. Offered 600, a sub-summary of 250 gives 400, one
                // of 500 gives 500 and one of 700 gives 600.
                const float narrowed = sub.width < width ? sub.width : width;
                width                = narrowed > 400 ? narrowed : 400;
            } else {
                // Skills take the sub-summary's own width with no cap or minimum, so the heading
                // and error text are measured against the row of squares.
                width = sub.width;
            }
        }
        FrameRect m = {0, 0, width, wanted ? MEASURE_HEIGHT : height};
        const float L = HalfLine(m_frameId);
        Stack(Child(TEMPLATES_SUMMARY_CHILD_HEADING), &m, wanted, width);
        // The gaps here count even when the child beside them is absent. The calls run in the same
        // order for measuring and placing, which keeps the two heights equal.
        Gap(UNITS, &m, wanted);
        if (m_activeType < ACCOUNT_TEMPLATE_TYPES)
            Stack(Child(m_activeType + 1), &m, wanted, width);
        Gap(L, &m, wanted);
        Stack(Child(TEMPLATES_SUMMARY_CHILD_ERROR), &m, wanted, width);
        Gap(L, &m, wanted);
        Stack(Child(TEMPLATES_SUMMARY_CHILD_CODE), &m, wanted, width);
    }
};

}  // namespace

// Returns indexes into the attribute arrays, smallest value first. Values 9, 12, 9 sort to indexes
// 1, 0, 2 and are returned as 2, 0, 1, so equal values come out in reverse of their stored order.
std::vector<uint32_t> TemplatesSummaryAttribOrder(const AccountTemplateDataSkill& data) {
    // May be 0; the loops add 1 on the left instead of subtracting from count, so the unsigned
    // arithmetic does not wrap and the result is empty.
    const uint32_t count = data.attribCount < ACCOUNT_TEMPLATE_ATTRIBS ? data.attribCount : ACCOUNT_TEMPLATE_ATTRIBS;
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < count; ++i)
        order.push_back(i);
    // Largest first, equal values in their order; then read from the end.
    for (uint32_t pass = 0; pass + 1 < count; ++pass)
        for (uint32_t i = 0; i + 1 < count - pass; ++i)
            if (data.attribValue[order[i]] < data.attribValue[order[i + 1]])
                std::swap(order[i], order[i + 1]);
    return std::vector<uint32_t>(order.rbegin(), order.rend());
}

// Codes other than the two named here fall back to the general text, so a failed read always has a
// message to show.
uint32_t TemplatesSummaryReadErrorText(uint32_t error) {
    switch (error) {
    case 0: return TEMPLATES_TEXT_READ_UNDECODABLE;
    case ACCOUNT_TEMPLATE_ERROR_WRITE: return TEMPLATES_TEXT_READ_UNREADABLE;
    default: return TEMPLATES_TEXT_READ_OTHER;
    }
}

CodedString TemplatesWarningText(CodedString text) { return ConstTextInColour(L"@Warning", text); }

// The three procs differ only in the class they instantiate. SetType chooses between the two
// sub-summary procs by template type.
uint32_t TemplatesSummaryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Summary>(hdr, param, result);
}

uint32_t TemplatesSkillSummaryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<SkillSummary>(hdr, param, result);
}

uint32_t TemplatesEquipSummaryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<EquipSummary>(hdr, param, result);
}
