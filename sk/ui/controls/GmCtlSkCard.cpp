// The skill card: one skill in full, with its icon, name, optional tag
// line, stat row and description; its icon can be dragged out.
#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/GmCtlSkCard.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/GmCtlSkListSort.h"
#include "sk/ui/controls/GmCtlSkStat.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

// Builds the card from child frames and keeps them in step with three stored values: skill, flags
// and agent. A class message stores its new value and then messages the icon directly, runs
// Refresh, or does both. Refresh rewrites the description, name and tag line from the stored
// values, so it can run at any time after OnCreate. SetSkill also rebuilds the stat children,
// because the skill decides which of them exist. Broadcasts about attributes, titles and
// preferences run Refresh when they match what the card depends on.
enum : uint32_t {
    CHILD_ICON  = 0,
    CHILD_STAT2 = 1,  // 1-4: "SkillStat2" (cost), "SkillStat3", "SkillStat4", "SkillStat1"
    CHILD_STAT1 = 4,
    CHILD_DESC  = 5,
    CHILD_TAG   = 6,
    CHILD_NAME  = 7,
};
// Index i names the child with code CHILD_STAT2 + i, so this order has to follow the codes: index
// 3, "SkillStat1", is code 4.
const wchar_t* const STAT_NAMES[4] = {L"SkillStat2", L"SkillStat3", L"SkillStat4", L"SkillStat1"};
constexpr uint32_t DESC_STYLES = 0x20000, NAME_STYLES = 0x80000, TAG_STYLES = 0x88000;
constexpr int32_t  NAME_TEXT_STYLE = 8, TAG_TEXT_STYLE = 2;
constexpr uint32_t TEXT_NONE = 1, TEXT_TAG_903 = 903, TEXT_TAG_904 = 904;
constexpr uint32_t FLAG_GREYED = 0x1, FLAG_TAG_903 = 0x2, FLAG_TAG_904 = 0x4;
constexpr float    DRAG_SIDE = 56;
const wchar_t* const FORM_TAG = L"GmCtlSkList-Description-Tag";
const wchar_t* const FORM_NO_TAG = L"GmCtlSkList-Description-NoTag";

// UI_MSG_AGENT_SKILLBAR_CHANGED: an attribute of the agent changed (the
// attribute record begins with its index).
struct AttributeChange {
    uint32_t        agent;
    const uint32_t* attribute;
};

class GmCtlSkillCard : public CUiCtl {
public:
    // m_skillId is 0 or an id that passed GmCtlSkillImageCheckSkill, so a non-zero test is enough
    // before ConstSkillGetData. An m_agent of 0 selects the default levels.
    uint32_t m_skillId = 0, m_flags = 0, m_agent = 0;

    // Creates the children that every skill uses; the stat frames are left to SetSkill. The
    // closing Refresh gives a new card its no-skill texts.
    void OnCreate(void*) override {
        // The icon gives up its mouse flags, as the selection control does, so that the card
        // handles the press that starts a drag.
        if (uint32_t icon = FrameCreate(m_frameId, 0, CHILD_ICON, GmCtlSkillImageProc, nullptr, L"ImgIcon"))
            FrameSetMouseFlags(icon, 0, 0xFFFFFFFF);
        // The description is a text control inside a scrolling view: Refresh has to go through
        // CtlViewGetPage to set its text, while scrolling addresses the view itself.
        const CtlViewChild page = {0, CtlTextMlProc, nullptr};
        FrameCreate(m_frameId, DESC_STYLES, CHILD_DESC, UiCtlViewProc, &page, L"TxtDesc");
        if (uint32_t name = FrameCreate(m_frameId, NAME_STYLES, CHILD_NAME, CtlTextProc, nullptr, L"TxtName"))
            FrameSetTextStyle(name, NAME_TEXT_STYLE);
        if (uint32_t tag = FrameCreate(m_frameId, TAG_STYLES, CHILD_TAG, CtlTextProc, nullptr, L"TxtTag")) {
            FrameSetTextStyle(tag, TAG_TEXT_STYLE);
            FrameShow(tag, 0);
        }
        FrameApplyForm(m_frameId, FORM_NO_TAG);
        for (uint32_t msg : {UI_MSG_AGENT_SKILLBAR_CHANGED, UI_MSG_CHAR_TITLE_CHANGED, UI_MSG_PREF_FLAG_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
        Refresh();
    }

    // Without a skill a press does nothing, so Drag can count on a non-zero m_skillId for its
    // payload.
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && mouse->button == 0 && m_skillId)
            Drag(mouse->button);
    }

    // Returning true ends the handling here, false lets the message go on to the lower classes.
    // The card's own messages and the title broadcast carry their value in param itself; the
    // attribute and preference broadcasts carry a pointer.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmCtlSkillCard* self  = static_cast<GmCtlSkillCard*>(ctl);
        const uint32_t  value = (uint32_t)(uintptr_t)param;
        *answer               = 0;
        switch (hdr->msgId) {
        case FRAME_MSG_DRAG_END: FrameDragFrameClose(); return false;
        case GM_CTL_SKILL_CARD_MSG_SET_AGENT:
            if (value != self->m_agent) {
                self->m_agent = value;
                self->Refresh();
            }
            return true;
        case GM_CTL_SKILL_CARD_MSG_SET_FLAGS: self->SetFlags(value); return true;
        case GM_CTL_SKILL_CARD_MSG_SET_SKILL: self->SetSkill(value); return true;
        case UI_MSG_AGENT_SKILLBAR_CHANGED:
            // Only a change of the shown agent in the attribute named by the skill's byte42 can
            // alter the description. The m_skillId test has to stay ahead of ConstSkillGetData.
            if (const AttributeChange* change = (const AttributeChange*)param)
                if (change->agent == self->m_agent && self->m_skillId && change->attribute &&
                    *change->attribute == ConstSkillGetData(self->m_skillId)->byte42)
                    self->Refresh();
            return true;
        case UI_MSG_CHAR_TITLE_CHANGED:
            if (self->m_skillId && ConstSkillGetData(self->m_skillId)->byte43 == value)
                self->Refresh();
            return true;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (param && *(const uint32_t*)param == GM_SK_PREF_CONCISE)
                self->Refresh();
            return true;
        default: return false;
        }
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Works on the bits that differ: going from 0x1 to 0x3 changes only 0x2, so the tag is
    // refreshed and the icon gets no message.
    void SetFlags(uint32_t flags) {
        if (flags == m_flags)
            return;
        uint32_t changed = flags ^ m_flags;
        m_flags          = flags;
        if (changed & FLAG_GREYED)
            FrameSendMsg(Child(CHILD_ICON), GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED,
                         (void*)(uintptr_t)(flags & FLAG_GREYED), nullptr);
        if (changed & (FLAG_TAG_903 | FLAG_TAG_904))
            Refresh();
    }

    // A skill from outside the table shows as no skill.
    void SetSkill(uint32_t skill) {
        // The id is checked before the comparison, so an id off the table sent to an empty card
        // becomes 0 and returns early.
        skill = GmCtlSkillImageCheckSkill(skill);
        if (skill == m_skillId)
            return;
        m_skillId = skill;
        uint32_t icon = Child(CHILD_ICON);
        FrameSendMsg(icon, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)skill, nullptr);
        // The mark is sent for skill 0 too, as 0, which clears the one left by the previous skill.
        FrameSendMsg(icon, GM_CTL_SKILL_IMAGE_MSG_SET_NOT_ALLOWED,
                     (void*)(uintptr_t)(skill && !GmSkIsSkillAllowed(skill)), nullptr);
        // All old stat frames go first, since the new ones reuse their codes. The loop runs from 4
        // down to 1, and Child gives 0 for a place the old skill left empty.
        for (uint32_t code = CHILD_STAT1; code >= CHILD_STAT2; --code)
            if (uint32_t stat = Child(code))
                FrameDestroy(stat);
        if (skill) {
            SkillListFacts facts;
            SkillListGetFacts(skill, &facts);
            uint32_t kinds[4];
            GmCtlSkillStatRow(facts, kinds);
            // A kind of GM_CTL_SKILL_STAT_TYPES marks an empty place. The others keep their code
            // and name: if only kinds[1] is empty, codes 1, 3 and 4 are created, and code 3 is
            // still "SkillStat4".
            for (uint32_t i = 0; i < 4; ++i) {
                if (kinds[i] == GM_CTL_SKILL_STAT_TYPES)
                    continue;
                GmCtlSkillStatCreate create = {skill, kinds[i]};
                FrameCreate(m_frameId, 0, CHILD_STAT2 + i, GmCtlSkillStatProc, &create, STAT_NAMES[i]);
            }
        }
        // Runs after the stat frames are created, so that the form Refresh applies finds them in
        // place.
        Refresh();
        // Only a new skill returns the description to its top; a Refresh for an agent, attribute
        // or preference change does not reset the scroll position here.
        if (uint32_t desc = Child(CHILD_DESC))
            CtlViewSetVertScrollPos(desc, 0);
    }

    // The description at the agent's level for the skill, at the default
    // levels without an agent.
    void Refresh() {
        CodedString description = TextEncodeId(TEXT_NONE);
        if (m_skillId && m_agent)
            description = GmSkDescriptionAtLevel(m_skillId, GmSkGetAttributeLevel(m_skillId, m_agent));
        else if (m_skillId)
            description = GmSkDescriptionDefault(m_skillId);
        if (uint32_t desc = Child(CHILD_DESC))
            CtlTextMlSetCodedText(CtlViewGetPage(desc), description);
        const uint32_t nameText = m_skillId ? ConstSkillGetData(m_skillId)->nameText : TEXT_NONE;
        CtlTextSetCodedText(Child(CHILD_NAME), TextEncodeId(nameText));
        uint32_t tag = Child(CHILD_TAG);
        // Flag 0x2 is tested first, so flags 0x6 show text 903; 0 means no tag line.
        const uint32_t tagText = (m_flags & FLAG_TAG_903) ? TEXT_TAG_903 : (m_flags & FLAG_TAG_904) ? TEXT_TAG_904 : 0;
        if (tagText) {
            CtlTextSetCodedText(tag, TextEncodeId(tagText));
            FrameShow(tag, 1);
            FrameApplyForm(m_frameId, FORM_TAG);
        } else {
            // Visibility and form change together, in both branches, so the layout always matches
            // whether the tag line is shown.
            FrameShow(tag, 0);
            FrameApplyForm(m_frameId, FORM_NO_TAG);
        }
    }

    // The parent decides: unless it allows the drag, GmCtlSkillImageAskDrag returns false and
    // nothing starts. The size is preset to 56 x 56 and the parent may change it.
    void Drag(uint32_t button) {
        FrameSize size;
        if (!GmCtlSkillImageAskDrag(m_frameId, GM_CTL_SKILL_CARD_NOTIFY_DRAG_ALLOW, GM_CTL_SKILL_CARD_NOTIFY_DRAG_SIZE,
                                    DRAG_SIDE, &size))
            return;
        // The callback captures this copy by value, so the dragged image shows the skill that was
        // pressed and does not need the card.
        const uint32_t skill = m_skillId;
        GmCtlSkillImageStartDrag(m_frameId, button, size, {skill, m_agent, GM_SK_DRAG_NO_HOT_KEY},
                                 [skill](uint32_t image) { GmCtlSkillImageShowSkill(image, skill); });
    }
};

}  // namespace

uint32_t GmCtlSkillCardProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlSkillCard>(hdr, param, result);
}
