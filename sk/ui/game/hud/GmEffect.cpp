// The effects window's frame: its icons by code, their sort groups and
// order, the grid they stand in, the quadrant of the screen that turns the
// fill direction and the tooltips' side, and the character client's buff
// messages that add icons.
#include "sk/ui/game/hud/GmEffect.h"
#include "base/rtl/Log.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/api/GmApiHelpGuide.h"
#include "sk/ui/game/hud/GmEffectPrivate.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cmath>
#include <vector>

using CharClient::BuffSource;
using CharClient::BuffTarget;

namespace {

// Keeps one window of effect icons for one agent, showing either the effects on it or, with the
// upkeep style, the effects it keeps up. Choosing an agent rebuilds the icons from the character
// client's lists, and later messages add to them through the same methods. The child code
// identifies an icon and prevents duplicates, while its frame user value holds its sort group.
// Activate puts icons in sibling order by group, and Layout turns that order into grid positions,
// so the sibling order is the only record of where an icon belongs. The free functions at the end
// hold the sorting, blinking, grid and tooltip arithmetic without window state.
constexpr uint32_t ICON_STYLES           = 0x300;
constexpr uint32_t ICON_STYLES_COMMANDER = 0x1300;
constexpr uint32_t STYLE_ICONS_COMMANDER = 0x4000;

// Sort groups of the skill types that have one of their own; every other
// type from 1 to 29 is group 13.
struct TypeGroup {
    uint32_t type, group;
};
// Pairs of skill type and group: type 8 goes to group 4, ahead of type 4 in group 5. Lower groups
// stand earlier in the window.
constexpr TypeGroup TYPE_GROUPS[] = {{8, 4},  {4, 5},   {22, 6},  {5, 7},  {10, 8},
                                     {3, 9},  {19, 10}, {12, 11}, {6, 12}};
// Groups 0 to 3 are chosen by an icon's code, 4 to 12 through the table above, and 13 takes the
// remaining valid types.
constexpr uint32_t GROUP_MODE = 0, GROUP_MORALE = 1, GROUP_COUNTER = 2, GROUP_UPKEEP = 3, GROUP_OTHER_TYPE = 13;
constexpr uint32_t SKILL_TYPES = 30;
// Effects of this skill type are not among the help guide's recent skills.
constexpr uint32_t SKILL_TYPE_UNGUIDED = 8;

// Code 0 and codes from the upkeep limit on are other children, which sorting and layout must pass
// over.
bool IsEffectIcon(uint32_t code) { return code && code < GM_EFFECT_CODE_UPKEEP_TERM; }

// Where the HUD's two windows stand until a placement moves them: right of
// the skill bar, the kept-up effects above the effects, beside the bars.
const FramePosition s_effectsPlace = {FRAME_ANCHOR_BOTTOM, 200, 40, 460, 92};
const FramePosition s_upkeepPlace  = {FRAME_ANCHOR_BOTTOM, 156, 96, 416, 148};

const uint32_t s_messages[] = {UI_MSG_AGENT_COUNTER_CHANGED, UI_MSG_AGENT_MORALE_CHANGED, UI_MSG_BUFF_TARGET_ADDED,
                               UI_MSG_BUFF_SOURCE_ADDED};

class EffectWnd : public CUiCtl {
public:
    // Zero means no agent. The message handlers test for it so that an empty window does not react
    // to a record naming agent 0.
    uint32_t m_agentId  = 0;
    // Counts up with each icon made or popped, giving the latest one the highest layer number.
    uint32_t m_layer    = 0;
    // The flags last sent to the icons. A new icon is sent them at creation, since it missed the
    // earlier broadcast.
    uint32_t m_quadrant = 0;
    float    m_iconSize = GM_EFFECT_ICON_SIZE;
    float    m_width = 0, m_height = 0;  // the last size laid out
    uint32_t m_styles = 0;               // the window's styles at creation

    void OnCreate(void*) override {
        m_styles = Msg().styles;
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        if (m_styles & GM_EFFECT_STYLE_HUD)
            FrameSetPosition(m_frameId, (m_styles & GM_EFFECT_STYLE_UPKEEP) ? &s_upkeepPlace : &s_effectsPlace);
        for (uint32_t msg : s_messages)
            FrameRegisterMsg(m_frameId, msg);
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || !IsEffectIcon(note->childCode))
            return;
        if (note->notifyId == GM_EFFECT_ICON_NOTIFY_ACTIVE)
            Activate(note->childId, note->childCode);
        else if (note->notifyId == GM_EFFECT_ICON_NOTIFY_GONE)
            FrameDestroy(note->childId);
        Answer(1);
    }
    // Heights grow upwards here, so top is greater than bottom. On a screen of 1600 by 1200, a
    // window from 200 to 460 across and 40 to 92 up has its centre at 330, 66: it is low, not
    // right and not tall.
    void OnRectChanged(void*) override {
        const FrameRect r    = FrameGetRect(m_frameId);
        const FrameSize root = FrameGetRootSize();
        uint32_t        flags = 0;
        if ((r.left + r.right) / 2 >= root.width / 2)
            flags |= GM_EFFECT_QUAD_RIGHT;
        if ((r.bottom + r.top) / 2 < root.height / 2)
            flags |= GM_EFFECT_QUAD_LOW;
        if (r.right - r.left < r.top - r.bottom)
            flags |= GM_EFFECT_QUAD_TALL;
        // A move within the same quadrant needs nothing from the icons. When the flags do change
        // they are stored first, because Layout reads them.
        if (flags == m_quadrant)
            return;
        m_quadrant = flags;
        for (uint32_t icon : Icons())
            FrameSendMsg(icon, GM_EFFECT_ICON_MSG_QUADRANT, (void*)(uintptr_t)m_quadrant, nullptr);
        Layout();
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // The size is kept because Layout also runs on occasions that bring no size, such as a new
        // icon size or a change of quadrant.
        m_width  = size->contentWidth;
        m_height = size->contentHeight;
        Layout();
        Answer(1);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        // The HUD windows take the size they are offered; others ask for one that follows from
        // their number of icons.
        if (m_styles & GM_EFFECT_STYLE_HUD)
            *measure->wanted = {measure->width, measure->height};
        else
            *measure->wanted = GmEffectMeasure(measure->width, measure->height, m_iconSize, (uint32_t)Icons().size());
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        EffectWnd*      self  = static_cast<EffectWnd*>(ctl);
        // Decides which messages the window obeys. Both kinds register for all four, so each case
        // has to test it.
        const bool      upkeep = (self->m_styles & GM_EFFECT_STYLE_UPKEEP) != 0;
        const uint32_t* words = (const uint32_t*)param;
        *answer               = 1;
        switch (hdr->msgId) {
        case GM_EFFECT_MSG_SET_AGENT: self->SetAgent((uint32_t)(uintptr_t)param, upkeep); return true;
        case GM_EFFECT_MSG_SET_ICON_SIZE:
            if (param && *(const float*)param != self->m_iconSize) {
                self->m_iconSize = *(const float*)param;
                self->Layout();
            }
            return true;
        case UI_MSG_AGENT_COUNTER_CHANGED:
            if (words && words[0] == self->m_agentId && self->m_agentId && !upkeep)
                self->EnsureCounter();
            return true;
        case UI_MSG_AGENT_MORALE_CHANGED:
            if (words && words[0] == self->m_agentId && self->m_agentId && !upkeep)
                self->EnsureMorale();
            return true;
        case UI_MSG_BUFF_TARGET_ADDED: {
            const CharClient::BuffTargetAddedMsg* added = (const CharClient::BuffTargetAddedMsg*)param;
            if (added && added->record && added->agent == self->m_agentId && self->m_agentId && !upkeep)
                self->AddSkillEffect(*added->record);
            return true;
        }
        case UI_MSG_BUFF_SOURCE_ADDED: {
            const CharClient::BuffSourceAddedMsg* added = (const CharClient::BuffSourceAddedMsg*)param;
            if (added && added->record && added->agent == self->m_agentId && self->m_agentId && upkeep)
                self->AddUpkeep(*added->record);
            return true;
        }
        default: *answer = 0; return false;
        }
    }

private:
    // The effect icons in sibling order.
    std::vector<uint32_t> Icons() const {
        std::vector<uint32_t> icons;
        for (uint32_t child = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, child))
            if (IsEffectIcon(FrameGetChildCode(child)))
                icons.push_back(child);
        return icons;
    }

    // Setting the same agent again is a no-op, so its icons are not rebuilt. The new number is
    // stored before the icons are made, because the methods below read it from the member.
    void SetAgent(uint32_t agent, bool upkeep) {
        if (agent == m_agentId)
            return;
        m_agentId = agent;
        FrameDestroyChildren(m_frameId);
        if (!agent)
            return;
        // The enumeration starts at 0 and carries its position in the cursor until it returns
        // null.
        uint32_t cursor = 0;
        if (upkeep) {
            while (const BuffSource* source = CharCliBuffEnumSources(agent, &cursor))
                AddUpkeep(*source);
            return;
        }
        EnsureCounter();
        EnsureMorale();
        while (const BuffTarget* target = CharCliBuffEnumTargets(agent, &cursor))
            AddSkillEffect(*target);
    }

    // Makes the icon if it is absent and the value is not 0; an icon that is already there is left
    // alone, so this may be called on every change.
    void EnsureCounter() {
        if (!FrameGetChild(m_frameId, GM_EFFECT_CODE_COUNTER) && CharCliGetAgentValue(m_agentId)) {
            GmEffectAgentIconCreate create = {m_agentId, m_styles};
            CreateIcon(GM_EFFECT_CODE_COUNTER, GmEffectCounterIconProc, &create);
        }
    }
    void EnsureMorale() {
        const uint32_t morale = MoraleGet(m_agentId);
        // A morale of 0 or of 100 gets no icon; 85 or 110 would.
        if (!FrameGetChild(m_frameId, GM_EFFECT_CODE_MORALE) && morale && morale != 100) {
            GmEffectAgentIconCreate create = {m_agentId, m_styles};
            CreateIcon(GM_EFFECT_CODE_MORALE, GmEffectMoraleIconProc, &create);
        }
    }

    void AddSkillEffect(const BuffTarget& buff) {
        // Checked before the number is used to look up the skill table below.
        if (!buff.skill || buff.skill >= CONST_SKILLS) {
            LogMsg(2, "Effects: skill %u of buff %u is not in the skill table; no icon", buff.skill, buff.buffId);
            return;
        }
        if (ConstSkillGetData(buff.skill)->type != SKILL_TYPE_UNGUIDED)
            HelpGuideGetSkillEntry(buff.skill);
        // This skill has a code and an icon procedure of its own, so it must leave before the
        // general skill code is formed.
        if (buff.skill == GM_EFFECT_SKILL_MODE) {
            if (!FrameGetChild(m_frameId, GM_EFFECT_CODE_MODE)) {
                GmEffectAgentIconCreate create = {m_agentId, m_styles};
                CreateIcon(GM_EFFECT_CODE_MODE, GmEffectModeIconProc, &create);
            }
            return;
        }
        // The code depends on the skill and not on the buff, so several buffs of one skill share
        // an icon.
        const uint32_t code = GM_EFFECT_CODE_SKILL_FIRST + buff.skill;
        if (FrameGetChild(m_frameId, code))
            return;  // the icon takes the buff from the same message
        GmEffectSkillIconCreate create = {m_agentId, buff.skill};
        // A new icon is handed its first buff directly, as the create parameter carries only the
        // agent and the skill.
        if (uint32_t icon = CreateIcon(code, GmEffectSkillIconProc, &create))
            FrameSendMsg(icon, GM_EFFECT_ICON_MSG_ADD_BUFF, (void*)&buff, nullptr);
    }

    void AddUpkeep(const BuffSource& source) {
        // The limit on the id keeps the code formed below inside the upkeep range, where
        // IsEffectIcon and the sort group recognise it.
        if (source.buffId >= GM_EFFECT_ID_LIMIT || !source.buffId || !source.skill || source.skill >= CONST_SKILLS) {
            LogMsg(2, "Effects: kept-up effect %u (skill %u) is out of range; no icon", source.buffId, source.skill);
            return;
        }
        // Keyed by buff, unlike the skill icons: one skill kept up as two buffs gets two icons.
        const uint32_t code = GM_EFFECT_CODE_UPKEEP_FIRST + source.buffId;
        if (FrameGetChild(m_frameId, code))
            return;
        GmEffectUpkeepIconCreate create = {m_agentId, source};
        CreateIcon(code, GmEffectUpkeepIconProc, &create);
    }

    // The code must still be free, which the callers test first. Returns 0 when the frame could
    // not be made, so a caller can skip what it would send to the icon.
    uint32_t CreateIcon(uint32_t code, FrameProc proc, const void* create) {
        if (FrameGetChild(m_frameId, code))
            ErrAssert("!FrameGetChild(m_frameId, code)", __FILE__, __LINE__);
        const uint32_t styles = (m_styles & STYLE_ICONS_COMMANDER) ? ICON_STYLES_COMMANDER : ICON_STYLES;
        uint32_t       icon   = FrameCreate(m_frameId, styles, code, proc, create, nullptr);
        if (!icon || !FrameIsValid(icon))
            return 0;
        FrameSetLayer(icon, (int32_t)++m_layer);
        FrameSendMsg(icon, GM_EFFECT_ICON_MSG_QUADRANT, (void*)(uintptr_t)m_quadrant, nullptr);
        // The marker tells Activate that the icon still needs its group and is to be popped even
        // if it already stands in the right place. It has to be set before that call.
        FrameSetUserValue(icon, GM_EFFECT_GROUP_NEW);
        FrameSetSiblingOrder(icon, 1, 0);
        Activate(icon, code);
        return icon;
    }

    // Sorts a new icon into its group (after the icons of its group and
    // below), moves a known one back to its place, and pops it.
    void Activate(uint32_t icon, uint32_t code) {
        const bool isNew = FrameGetUserValue(icon) == GM_EFFECT_GROUP_NEW;
        if (isNew)
            FrameSetUserValue(icon, GmEffectSortGroup(code));
        const uintptr_t group  = FrameGetUserValue(icon);
        uint32_t        before = 0;
        // Finds the first icon of a higher group, with 0 standing for the end. For groups 1, 5, 5,
        // 13 a new icon of group 5 goes before the 13.
        for (uint32_t other : Icons())
            if (FrameGetUserValue(other) > group) {
                before = other;
                break;
            }
        // A known icon also moves when others of its group follow it: with A and B in group 5,
        // activating A puts it behind B, while activating B changes nothing.
        const bool moved = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, icon) != before;
        if (moved) {
            FrameSetSiblingOrder(icon, 1, before);
            Layout();
        }
        // A known icon already in its place is neither popped nor raised.
        if (!isNew && !moved)
            return;
        const bool hud = (m_styles & GM_EFFECT_STYLE_HUD) != 0;
        FrameSendMsg(icon, GM_EFFECT_ICON_MSG_ACTIVATE, (void*)(uintptr_t)hud, nullptr);
        FrameSetLayer(icon, (int32_t)++m_layer);
    }

    // Positions follow from an icon's rank in sibling order, so this has to run after the order
    // has changed.
    void Layout() {
        const GmEffectGrid grid  = GmEffectGridFor(m_width, m_height, m_iconSize);
        uint32_t           index = 0;
        for (uint32_t icon : Icons())
            FrameSetRect(icon, GmEffectIconAt(grid, m_width, m_height, m_quadrant, index++),
                         FrameSize{grid.edge, grid.edge});
    }
};

}  // namespace

uint32_t GmEffectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<EffectWnd>(hdr, param, result);
}

// The three fixed codes are tested first, then the upkeep range, and what remains is read as a
// skill code. The result is a group from 0 to 13, or GM_EFFECT_GROUP_NEW when none applies.
uint32_t GmEffectSortGroup(uint32_t code) {
    switch (code) {
    case GM_EFFECT_CODE_MODE: return GROUP_MODE;
    case GM_EFFECT_CODE_MORALE: return GROUP_MORALE;
    case GM_EFFECT_CODE_COUNTER: return GROUP_COUNTER;
    default: break;
    }
    if (code >= GM_EFFECT_CODE_UPKEEP_FIRST)
        return code < GM_EFFECT_CODE_UPKEEP_TERM ? GROUP_UPKEEP : GM_EFFECT_GROUP_NEW;
    // The subtraction is unsigned: a code below the first skill code wraps to a huge number, fails
    // the table test and ends as type 0, which has no group.
    const uint32_t skill = code - GM_EFFECT_CODE_SKILL_FIRST;
    const uint32_t type  = skill < CONST_SKILLS ? ConstSkillGetData(skill)->type : 0;
    for (const TypeGroup& row : TYPE_GROUPS)
        if (row.type == type)
            return row.group;
    if (type >= 1 && type < SKILL_TYPES)
        return GROUP_OTHER_TYPE;
    LogMsg(2,
           "GmEffect::ActivateEffect() ERROR: Skill type %u could not be assigned to a sort group. (Skill: %u) \n "
           "PLEASE REPORT THIS ERROR IN THE FORUMS!",
           type, skill);
    return GM_EFFECT_GROUP_NEW;
}

// Blinking takes up the last fifth of the time, but at least 2 and at most 4 seconds: 15 starts at
// 12, 5 at 3 and 60 at 56. A time under 2 blinks from 0.
float GmEffectBlinkStart(float t) { return std::max(0.0f, t - std::clamp(0.2f * t, 2.0f, 4.0f)); }

// An eighth of the blinking time within fixed bounds: for a time of 5 starting at 3 it is 0.25,
// while 60 starting at 56 would give 0.5 and is cut to 0.333.
float GmEffectBlinkStep(float t, float blinkAt) { return std::clamp((t - blinkAt) / 8.0f, 0.0625f, 0.333f); }

GmEffectGrid GmEffectGridFor(float width, float height, float iconSize) {
    // The edge shrinks to the window's shorter side, but not below 1, so the divisions below are
    // never by zero. A window of 260 by 52 with icon size 48 gives 5 columns and 1 row.
    const float edge = std::max(1.0f, std::min(std::min(width, height), iconSize));
    // Negative quotients are raised to 0 before the conversion, because a negative float has no
    // valid unsigned value.
    return {edge, (uint32_t)std::max(0.0f, std::floor(width / edge)), (uint32_t)std::max(0.0f, std::floor(height / edge))};
}

// Places an icon by its index, starting at the corner the flags name and filling along the longer
// side first. With edge 50, 4 columns and 2 rows in 200 by 100, index 5 is the second icon of the
// second line: low and left gives 50, 50, and low and right gives 100, 50.
FramePoint GmEffectIconAt(const GmEffectGrid& grid, float width, float height, uint32_t flags, uint32_t index) {
    const float    s    = grid.edge;
    const bool     tall = width < height;
    // Icons per line, and whether a second line fits; a window too small
    // for one icon (capacity 0) keeps every icon on one line.
    const uint32_t perLine = tall ? grid.rows : grid.cols;
    const uint32_t lines   = tall ? grid.cols : grid.rows;
    const bool     wrap    = lines > 1 && perLine > 0;
    // Without wrapping the index runs straight on, so icons beyond the capacity continue past the
    // window's edge instead of covering earlier ones.
    const uint32_t along   = wrap ? index % perLine : index;
    const uint32_t across  = wrap ? index / perLine : 0;
    // In a tall window a line is a column, so the two counts change roles.
    const uint32_t col = tall ? across : along, row = tall ? along : across;
    const float    x0 = (flags & GM_EFFECT_QUAD_RIGHT) ? width - s : 0.0f;
    const float    dx = (flags & GM_EFFECT_QUAD_RIGHT) ? -s : s;
    // As y grows upwards, a low window fills from the bottom up and any other from the top down.
    const float    y0 = (flags & GM_EFFECT_QUAD_LOW) ? 0.0f : height - s;
    const float    dy = (flags & GM_EFFECT_QUAD_LOW) ? s : -s;
    return {x0 + dx * (float)col, y0 + dy * (float)row};
}

FrameSize GmEffectMeasure(float width, float height, float iconSize, uint32_t count) {
    const GmEffectGrid g = GmEffectGridFor(width, height, iconSize);
    const float        s = g.edge;
    // A line capacity of 0 (a window below one unit) is not divided by.
    auto lines = [count](uint32_t capacity) {
        // Rounds up: 5 icons at 2 per line need 3 lines, and no icons need 0.
        const uint32_t c = std::max(1u, capacity);
        return (float)((count + c - 1) / c);
    };
    if (width < height)
        return {s * (float)std::min(g.cols, count), s * (g.rows > 1 ? lines(g.cols) : 1.0f)};
    return {s * (g.cols > 1 ? lines(g.rows) : 1.0f), s * (float)std::min(g.rows, count)};
}

// Both results combine one horizontal and one vertical bit. The anchor depends on the quadrant
// alone. The placement swaps the anchor's horizontal bit for a tall window and its vertical bit
// for any other: right and low gives anchor 10, with placement 12 when tall and 3 when not.
GmEffectTipPlace GmEffectTooltipPlacement(uint32_t f) {
    const bool right = (f & GM_EFFECT_QUAD_RIGHT) != 0, low = (f & GM_EFFECT_QUAD_LOW) != 0;
    GmEffectTipPlace place;
    place.anchor    = (right ? 2u : 4u) | (low ? 8u : 1u);
    place.placement = (f & GM_EFFECT_QUAD_TALL) ? ((right ? 4u : 2u) | (low ? 8u : 1u))
                                                : ((right ? 2u : 4u) | (low ? 1u : 8u));
    return place;
}
