// The skill tooltip (GmSk.h): the name (child 12) left in a header row with
// the skill's stats (children by stat type) on its right, the description
// (child 11) below it. None of its children takes the mouse. The
// description follows the agent's attribute and the skill's title (for the
// agent's level) and the concise-description preference.
#include "sk/ui/controls/GmSk.h"

#include "base/os/Err.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/char/CharCliTypes.h"
#include "sk/const/Const.h"
#include "sk/const/ConstText.h"
#include "sk/ui/controls/GmCtlSkStat.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>

namespace {

constexpr uint32_t CHILD_STYLES = 0x300;
constexpr uint32_t PLACE_NAME = 148, PLACE_STAT = 152, PLACE_DESC = 20;
// The smallest width a stat gets, the shift of the stats against the header, the gaps, and the
// header width below which the description may widen the tip. Layout and Measure share the first
// three values. If only one of them changed, the tip would be sized for a different arrangement
// than the one it shows.
constexpr float    STAT_MIN_WIDTH = 35, STAT_RAISE = 4, DESC_GAP = 5, NAME_GAP = 2, NARROW = 200;
constexpr uint32_t TEXT_LINE_BREAK = 7, TEXT_KEY_HINT = 54515, TEXT_AI_HINT = 56680;
constexpr uint32_t SKILLFLAG_SPECIAL_COST = 0x1;
// The stats in the order they are created and the order they are placed
// (from the right).
constexpr uint32_t CREATE_ORDER[] = {
    GM_CTL_SKILL_STAT_ADRENALINE, GM_CTL_SKILL_STAT_ENERGY,     GM_CTL_SKILL_STAT_SACRIFICE, GM_CTL_SKILL_STAT_SPECIAL,
    GM_CTL_SKILL_STAT_RECHARGE,   GM_CTL_SKILL_STAT_ACTIVATION, GM_CTL_SKILL_STAT_UPKEEP};
// Holds the same seven types as CREATE_ORDER. A type missing here would get a child that is
// neither placed nor measured.
constexpr uint32_t PLACE_ORDER[] = {
    GM_CTL_SKILL_STAT_RECHARGE, GM_CTL_SKILL_STAT_ACTIVATION, GM_CTL_SKILL_STAT_ADRENALINE, GM_CTL_SKILL_STAT_ENERGY,
    GM_CTL_SKILL_STAT_SPECIAL,  GM_CTL_SKILL_STAT_SACRIFICE,  GM_CTL_SKILL_STAT_UPKEEP};
// A stat's type doubles as its child code, so a type that reached the description's code would
// make the two children collide.
static_assert(GM_CTL_SKILL_STAT_TYPES <= TIP_SKILL_CHILD_DESC, "stat children stand below the texts");

// UI_MSG_AGENT_SKILLBAR_CHANGED's record: the agent and its attribute entry.
struct AttribChange {
    uint32_t                       agent;
    // Can be null; ClassMsg tests it before it reads the attribute.
    const CharClient::AttribEntry* entry;
};

// Whether the row has the stat (a stat child is made only then).
bool HasStat(const ConstSkillData* row, uint32_t stat) {
    switch (stat) {
    case GM_CTL_SKILL_STAT_ADRENALINE: return row->adrenaline != 0;
    // The row holds an index, not a cost, so the cost is looked up: a nonzero index may still
    // stand for no energy.
    case GM_CTL_SKILL_STAT_ENERGY: return ConstSkillGetEnergy(row->energyIndex) != 0;
    case GM_CTL_SKILL_STAT_SACRIFICE: return row->healthSacrifice != 0;
    // Both are needed: a cost without the flag shows no stat.
    case GM_CTL_SKILL_STAT_SPECIAL: return row->specialCost != 0 && (row->flags & SKILLFLAG_SPECIAL_COST);
    // SKILL_RECHARGE_NEVER is a marker, not a time, so it must not be shown as one.
    case GM_CTL_SKILL_STAT_RECHARGE: return row->recharge != 0 && row->recharge != SKILL_RECHARGE_NEVER;
    case GM_CTL_SKILL_STAT_ACTIVATION: return row->activationTime != 0.0f;
    case GM_CTL_SKILL_STAT_UPKEEP: return row->duration == SKILL_DURATION_UPKEEP;
    default: return false;
    }
}

// The name of the first keyboard key bound to the hint's key code, or the
// key code's own name.
CodedString HintKeyName() {
    uint32_t index = 0, osKey = 0;
    // The call is repeated with the same index until it reports no more keys. Keys at or past
    // CONST_KEY_CODES are skipped, so such a binding does not end the search.
    while (FrameEnumKeys(TIP_SKILL_HINT_KEY_CODE, &index, &osKey))
        if (osKey < CONST_KEY_CODES)
            return ConstKeyEncodeName(osKey);
    return ConstKeyEncodeName(TIP_SKILL_HINT_KEY_CODE);
}

// OnCreate copies the record and makes the children. After that the class keeps no pointers to
// them: each use finds its child by code, and a stat without a child is passed over. Later
// messages either rebuild the description text from m_create or lay out and measure the same
// children.
class GmTipSkill : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }

    void OnCreate(void* record) override {
        const TipSkillMsgCreate* create = (const TipSkillMsgCreate*)CreateParam(record);
        if (!create)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        // Kept by value because the description is rebuilt from it long after creation.
        m_create = *create;
        // Tested before the range check below: a zero id from the caller is an error, while an id
        // that is too large is turned into 0 and accepted.
        if (!m_create.skillId)
            ErrAssert("m_skillId", __FILE__, __LINE__);
        // A skill from outside the table shows as the empty skill.
        if (m_create.skillId >= CONST_SKILLS)
            m_create.skillId = 0;
        const ConstSkillData* row = ConstSkillGetData(m_create.skillId);
        for (uint32_t stat : CREATE_ORDER) {
            if (!HasStat(row, stat))
                continue;
            GmCtlSkillStatCreate param = {m_create.skillId, stat};
            Quiet(FrameCreate(m_frameId, CHILD_STYLES, stat, GmCtlSkillStatProc, &param, nullptr));
        }
        uint32_t name =
            Quiet(FrameCreate(m_frameId, CHILD_STYLES, TIP_SKILL_CHILD_NAME, CtlTextMlProc, nullptr, nullptr));
        CtlTextMlSetTextColor(name, TIP_SKILL_NAME_COLOR);
        CtlTextMlSetCodedText(name, TextEncodeId(row->nameText));
        uint32_t desc =
            Quiet(FrameCreate(m_frameId, CHILD_STYLES, TIP_SKILL_CHILD_DESC, CtlTextMlProc, nullptr, nullptr));
        CtlTextMlSetTextColor(desc, TIP_SKILL_DESC_COLOR);
        // Must follow the creation of the description child, which it looks up by code.
        SetDescription();
        // Only this power type reads the agent's level; the other two take nothing from the agent,
        // so changes to it can't alter their text.
        if (m_create.powerType == TIP_SKILL_POWER_AGENT) {
            FrameRegisterMsg(m_frameId, UI_MSG_AGENT_SKILLBAR_CHANGED);
            FrameRegisterMsg(m_frameId, UI_MSG_CHAR_TITLE_CHANGED);
        }
        // Registered for every power type, since the concise preference is not tied to an agent.
        FrameRegisterMsg(m_frameId, UI_MSG_PREF_FLAG_CHANGED);
    }

    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Layout(size->contentWidth, size->contentHeight);
    }

    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = Measure(m->width, m->height);
        // Answered even when there is nowhere to write the size, so FrameDefProc does not run for
        // this message.
        Answer(1);
    }

    // Takes the three registered messages. It returns true for each of them with answer 0, also
    // when the change concerns another agent, attribute or title and the text stays as it is.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmTipSkill* self = static_cast<GmTipSkill*>(ctl);
        *answer          = 0;
        switch (hdr->msgId) {
        case UI_MSG_AGENT_SKILLBAR_CHANGED: {
            const AttribChange* change = (const AttribChange*)param;
            // The entry must be for this tip's agent and for the attribute in the skill's row, so
            // a change to another attribute rebuilds nothing.
            if (change && change->entry && change->agent == self->m_create.agentId &&
                change->entry->attrib == ConstSkillGetData(self->m_create.skillId)->byte42)
                self->SetDescription();
            return true;
        }
        case UI_MSG_CHAR_TITLE_CHANGED:
            // Here the parameter is itself the value compared, not a pointer to it as in the
            // preference message below.
            if ((uint32_t)(uintptr_t)param == ConstSkillGetData(self->m_create.skillId)->byte43)
                self->SetDescription();
            return true;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (param && *(const uint32_t*)param == GM_SK_PREF_CONCISE)
                self->SetDescription();
            return true;
        default: return false;
        }
    }

private:
    // After OnCreate the skill id is below CONST_SKILLS, which is why the table lookups in
    // ClassMsg need no range check.
    TipSkillMsgCreate m_create = {};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Hands the frame id back so that it can wrap FrameCreate. An id of 0 is passed through
    // untouched.
    static uint32_t Quiet(uint32_t child) {
        if (child)
            FrameSetMouseFlags(child, 0, 0xFFFFFFFF);
        return child;
    }

    // The description at the level the power type names; the agent's level
    // needs an agent (without one: the default levels).
    CodedString Description() const {
        const uint32_t skill = m_create.skillId;
        switch (m_create.powerType) {
        case TIP_SKILL_POWER_AGENT:
            // Both ids must be nonzero: the empty skill (0) also gets the default description,
            // even with an agent.
            return skill && m_create.agentId
                       ? GmSkDescriptionAtLevel(skill, GmSkGetAttributeLevel(skill, m_create.agentId))
                       : GmSkDescriptionDefault(skill);
        case TIP_SKILL_POWER_DEFAULT: return GmSkDescriptionDefault(skill);
        case TIP_SKILL_POWER_GIVEN: return GmSkDescriptionAtLevel(skill, m_create.attributeLevel);
        default: ASSERT_NO_CASE(m_powerType);
        }
    }

    // Builds the whole text anew and replaces the child's, so a repeated call never adds a second
    // hint. The two hint flags exclude each other.
    void SetDescription() {
        const uint32_t flags = m_create.flags;
        if ((flags & TipSkillMsgCreate::FLAG_KEY_HINT) && (flags & TipSkillMsgCreate::FLAG_SHOW_ENABLE_AI_HINT))
            ErrAssert("!(m_tipSkillFlags & TipSkillMsgCreate::FLAG_SHOW_ENABLE_AI_HINT)", __FILE__, __LINE__);
        std::wstring   text = Description();
        // 0 means no hint, and the text then ends with the description.
        const uint32_t hint = (flags & TipSkillMsgCreate::FLAG_KEY_HINT)              ? TEXT_KEY_HINT
                              : (flags & TipSkillMsgCreate::FLAG_SHOW_ENABLE_AI_HINT) ? TEXT_AI_HINT
                                                                                      : 0;
        if (hint) {
            // The line break goes in first so that the hint starts on its own line. The key's name
            // is passed as the parameter of either hint text.
            const std::wstring broken = TextEncodeAppendId(text.c_str(), TEXT_LINE_BREAK);
            const std::wstring key    = HintKeyName();
            text = TextEncodeAppend(broken.c_str(), hint, {TextParam(TEXT_PARAM_CODED1, key.c_str())});
        }
        CtlTextMlSetCodedText(Child(TIP_SKILL_CHILD_DESC), text.c_str());
    }

    // The stat children that exist, in placing order.
    template <typename F>
    void ForStats(F f) const {
        for (uint32_t stat : PLACE_ORDER)
            if (uint32_t child = Child(stat))
                f(child);
    }

    // Places the name, then the stats, then the description in what is left under the taller of
    // the first two. The header height must be worked out as in Measure, or the description won't
    // fit the size the tip asked for.
    void Layout(float width, float height) {
        FrameRect          margins = {0, 0, width, height};
        FrameMarginsParams name    = {};
        FramePlaceInMargins(Child(TIP_SKILL_CHILD_NAME), PLACE_NAME, &margins, &name);
        float header = std::max(name.placedHeight, 0.0f);
        margins.top += STAT_RAISE;
        float tallest = 0;
        ForStats([&](uint32_t child) {
            // The minimum width matches the 35 that Measure counts for a narrower stat.
            FrameMarginsParams params = {FRAME_MARGINS_MIN_WIDTH, STAT_MIN_WIDTH, 0, 0, 0, 0, 0};
            FramePlaceInMargins(child, PLACE_STAT, &margins, &params);
            tallest = std::max(tallest, params.placedHeight);
        });
        // The stats are shifted by 4, so they take up 4 less of the header than their height. With
        // a name 18 high and stats 24 high the header is max(18, 24 - 4) = 20.
        header         = std::max(header, std::max(tallest - STAT_RAISE, 0.0f));
        // Starts again from the full content area, because margins has been shifted for the stats.
        FrameRect rest = {0, 0, width, height};
        FrameMarginsShrink(header, FRAME_EDGE_TOP, &rest);
        FrameMarginsShrink(DESC_GAP, FRAME_EDGE_TOP, &rest);
        FramePlaceInMargins(Child(TIP_SKILL_CHILD_DESC), PLACE_DESC, &rest, nullptr);
    }

    // The header decides the width, and the description wraps to it unless the header is narrow.
    // The result is one header row, the gap and the description's height.
    FrameSize Measure(float width, float height) const {
        const FrameSize name  = FrameMeasureSize(Child(TIP_SKILL_CHILD_NAME), {width, height});
        float           total = name.width + NAME_GAP, tallest = 0;
        ForStats([&](uint32_t child) {
            const FrameSize stat = FrameMeasureSize(child, {width, height});
            total += std::max(stat.width, STAT_MIN_WIDTH);
            tallest = std::max(tallest, stat.height);
        });
        const uint32_t desc = Child(TIP_SKILL_CHILD_DESC);
        // A name 100 wide with stats of 30 and 40 gives 100 + 2 + 35 + 40 = 177, which is below
        // 200. The description is then measured at 200: if it comes out 190 wide the tip becomes
        // 190, and if 150 it stays 177.
        if (total < NARROW)
            total = std::max(total, FrameMeasureSize(desc, {NARROW, height}).width);
        const float header = std::max(name.height, std::max(tallest - STAT_RAISE, 0.0f));
        // The description is measured again at the final width, since its height depends on where
        // its lines wrap.
        return {total, header + DESC_GAP + FrameMeasureSize(desc, {total, height}).height};
    }
};

}  // namespace

uint32_t GmTipSkillProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmTipSkill>(hdr, param, result);
}

// A zero skill removes the tooltip, so OnCreate never gets a zero id by this way. An id past the
// table is let through and becomes the empty skill there.
void GmTipSkillSet(uint32_t frameId, const TipSkillMsgCreate& record) {
    if (!record.skillId) {
        FrameClearTooltip(frameId);
        return;
    }
    FrameSetTooltip(frameId, 0, GmTipSkillProc, &record, sizeof(record));
}
