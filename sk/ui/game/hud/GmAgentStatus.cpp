// The agent status control: its children by style, the display flags that
// follow the selection and the agent's presence, the two bars refreshed
// every tick, clicks that select the agent, and the layout.
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlProgress.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlProgress.h"
#include "sk/ui/game/hud/GmAgentName.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/hud/GmCoreAction.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>

namespace {

constexpr uint32_t NAME_FORMAT = 0x10;
// Character status bit that makes RefreshHealth draw the bar at 0.8 of its length.
constexpr uint32_t STATUS_SMALL = 0x20;
constexpr uint32_t SKIN_INACTIVE = 2, SKIN_ENERGY = 3, SKIN_HEALTH = 5, SKIN_EMPTY = 8, SKIN_RESET = 9;
constexpr uint32_t COLOR_NONE = UI_CTL_PROGRESS_TEAM_NONE, COLOR_INVALID = 7;
constexpr uint32_t NOTIFY_SELECTED = 6;
constexpr uint32_t INTERACT_DEAD = 0, INTERACT_ENERGY = 1, INTERACT_HEALTH = 5;
constexpr uint32_t MOUSE_ON = FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER;

// The control's state; its handlers are StatusCtl's below.
struct StatusObj : CUiCtl {
    // The agent on show, 0 for none. A nonzero player takes over the naming and the selecting, and
    // stops FollowControlled from changing the agent.
    uint32_t agent  = 0;
    uint32_t player = 0;
    // AGENT_STATUS_ bits. The look is derived from these, so code that changes them calls
    // RefreshLook afterwards.
    uint32_t flags  = 0;
};

bool Style(const StatusObj* o, uint32_t bits) { return FrameTestStyles(o->m_frameId, bits) != 0; }
bool InOutpost() { return MissionCliGetMap() == MISSION_MAP_OUTPOST; }
// Skips frame 0, so callers can pass the result of Child for a child that may not exist.
void Send(uint32_t frame, uint32_t msg, uintptr_t value) {
    if (frame)
        FrameSendMsg(frame, msg, (void*)value, nullptr);
}
uint32_t Child(const StatusObj* o, uint32_t code) { return FrameGetChild(o->m_frameId, code); }

// Turns NaN and both infinities into 0, so the comparisons and roundings that follow work on
// ordinary numbers.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
// Maps 0 to 1 onto 0 to AGENT_STATUS_RANGE, rounded to the nearest step. The clamp comes before
// the cast because converting a negative or too large float to an unsigned integer is undefined.
uint32_t Range(float v) {
    float r = std::round(v * AGENT_STATUS_RANGE);
    return r <= 0 ? 0 : r >= AGENT_STATUS_RANGE ? AGENT_STATUS_RANGE : (uint32_t)r;
}

void SendBar(uint32_t bar, const GmAgentStatusBar& fill, uint32_t skin, uint32_t color) {
    if (!bar)
        return;
    Send(bar, CTL_PROGRESS_MSG_SET_CURRENT, fill.value);
    // Without a number a null text is sent, so that a number from an earlier fill does not have to
    // be cleared separately.
    CodedString text = fill.hasNumber ? TextEncode(4, {TextParam(TEXT_PARAM_NUM1, fill.number)}) : nullptr;
    Send(bar, CTL_PROGRESS_MSG_SET_CODED_TEXT, (uintptr_t)text);
    // The pips are signed. Going through uint32_t first keeps them to 32 bits in the wider
    // parameter: -2 travels as 0xfffffffe.
    Send(bar, UICTL_STAT_MSG_SET_ARROWS, (uintptr_t)(uint32_t)fill.pips);
    Send(bar, UICTL_STAT_MSG_SET_TEAM, color);
    Send(bar, UICTL_STAT_MSG_SET_SKIN, skin);
}

// Sends a complete fill of value 0 with no number and no pips, so nothing of the previous agent's
// reading is kept.
void SendEmpty(uint32_t bar, uint32_t skin) {
    SendBar(bar, GmAgentStatusBar{0, AGENT_STATUS_RANGE, false, 0, 0}, skin, COLOR_NONE);
}

bool IsDead(uint32_t agent) { return AvIsCharacter(agent) && (AvGetCharStatus(agent) & AV_CHAR_STATUS_DEAD); }

// The bar to fill; 0 when it is missing or was emptied for an inactive control.
uint32_t ActiveBar(StatusObj* o, uint32_t code) {
    uint32_t bar = Child(o, code);
    if (bar && (o->flags & AGENT_STATUS_INACTIVE)) {
        // Emptying happens here so that RefreshEnergy and RefreshHealth can both just return on 0.
        SendEmpty(bar, SKIN_INACTIVE);
        return 0;
    }
    return bar;
}

void RefreshEnergy(StatusObj* o) {
    uint32_t bar = ActiveBar(o, AGENT_STATUS_CHILD_ENERGY);
    if (!bar)
        return;
    if (AvIsCharacter(o->agent)) {
        AvCharStat stat;
        AvGetEnergy(o->agent, &stat);
        bool statBar = Style(o, AGENT_STATUS_STYLE_STAT_BAR);
        // Energy counts one pip per 0.33 points: a regeneration of 0.04 with a maximum of 25 is 1
        // point, and 1 / 0.33 rounds to 3 pips. The minimum is 0, so a living character can show 0
        // energy.
        SendBar(bar, GmAgentStatusFill(stat, statBar, IsDead(o->agent), 0.33f, 0, 0), SKIN_ENERGY, COLOR_NONE);
    } else {
        SendEmpty(bar, SKIN_EMPTY);
    }
}

void RefreshHealth(StatusObj* o) {
    uint32_t bar = ActiveBar(o, AGENT_STATUS_CHILD_HEALTH);
    if (!bar)
        return;
    if (AvIsCharacter(o->agent)) {
        AvCharStat stat;
        AvGetHealth(o->agent, &stat);
        uint32_t status = AvGetCharStatus(o->agent);
        uint32_t skin = GmAgentStatusHealthSkin(status), color = COLOR_NONE;
        // This style replaces the skin chosen from the status, so the bar shows the team colour
        // and not conditions such as those GmAgentStatusHealthSkin picks out.
        if (Style(o, AGENT_STATUS_STYLE_COLOR_BY_AGENT)) {
            skin = SKIN_HEALTH;
            color = AvValidate(o->agent) ? AvGetCharTeamColor(o->agent) : COLOR_INVALID;
        }
        float scale = (status & STATUS_SMALL) ? 0.8f : 0.0f;
        bool statBar = Style(o, AGENT_STATUS_STYLE_STAT_BAR);
        // The minimum of 1 keeps a living character from showing 0 health when only a fraction of
        // a point is left; a dead one shows 0. Health counts one pip per 2 points.
        SendBar(bar, GmAgentStatusFill(stat, statBar, IsDead(o->agent), 2.0f, 1, scale), skin, color);
    } else if (Style(o, AGENT_STATUS_STYLE_ALWAYS_HEALTH)) {
        // A stat made up here rather than read from the agent view, so the bar is filled even when
        // the view does not know the agent as a character.
        AvCharStat full = {1, 1, 0, 1, 0};
        SendBar(bar, GmAgentStatusFill(full, Style(o, AGENT_STATUS_STYLE_STAT_BAR), false, 2.0f, 1, 0), SKIN_HEALTH,
                COLOR_NONE);
    } else {
        SendEmpty(bar, SKIN_EMPTY);
    }
}

// Reads the values afresh at each call. OnTime calls it every tick, so changes of health and
// energy need no message of their own.
void RefreshBars(StatusObj* o) {
    RefreshEnergy(o);
    RefreshHealth(o);
}

void RefreshLook(StatusObj* o) {
    // Only controls with this style pass hover and selection on to their bars; the name colour
    // below is sent in either case.
    if (Style(o, AGENT_STATUS_STYLE_HIGHLIGHT)) {
        for (uint32_t code : {AGENT_STATUS_CHILD_HEALTH, AGENT_STATUS_CHILD_ENERGY}) {
            Send(Child(o, code), UICTL_STAT_MSG_SET_FLAG0, (o->flags & AGENT_STATUS_HOVER) ? 1 : 0);
            Send(Child(o, code), UICTL_STAT_MSG_SET_FLAG1, (o->flags & AGENT_STATUS_SELECTED) ? 1 : 0);
        }
    }
    uint32_t color = GmAgentStatusNameColor(o->flags, Style(o, AGENT_STATUS_STYLE_HIGHLIGHT));
    Send(Child(o, AGENT_STATUS_CHILD_NAME), GM_AGENT_NAME_MSG_SET_COLOR, color);
}

void RecomputeFlags(StatusObj* o) {
    // Inactive and hover describe the control and outlive a change of agent. Dead, selected and
    // gone describe the agent, so they are dropped and worked out again.
    uint32_t keep = o->flags & (AGENT_STATUS_INACTIVE | AGENT_STATUS_HOVER);
    o->flags = keep;
    if (IsDead(o->agent))
        o->flags |= AGENT_STATUS_DEAD;
    // The test for a nonzero agent keeps an empty control from counting as selected while there is
    // no manual agent.
    if (o->agent && o->agent == AvGetManualAgent())
        o->flags |= AGENT_STATUS_SELECTED;
    if (Style(o, AGENT_STATUS_STYLE_TRACK_PRESENCE) && !AvValidate(o->agent))
        o->flags |= AGENT_STATUS_GONE;
}

void SetName(StatusObj* o) {
    uint32_t name = Child(o, AGENT_STATUS_CHILD_NAME);
    if (!name)
        return;
    // The label names the agent or the party's player and follows their
    // changes; a name that has not arrived shows as the empty text.
    if (o->player)
        Send(name, GM_AGENT_NAME_MSG_SET_PLAYER, o->player);
    else
        Send(name, GM_AGENT_NAME_MSG_SET_AGENT, o->agent);
}

// The one way to change what the control shows. The ids are stored first, since RecomputeFlags
// reads the agent, and RefreshLook in turn reads the flags.
void ShowAgent(StatusObj* o, uint32_t agent, uint32_t player) {
    // Only a real change of agent resets the bars, so the old agent's team colour and skin are
    // gone before RefreshBars sends the new ones.
    if (agent != o->agent) {
        for (uint32_t code : {AGENT_STATUS_CHILD_HEALTH, AGENT_STATUS_CHILD_ENERGY}) {
            Send(Child(o, code), UICTL_STAT_MSG_SET_TEAM, COLOR_NONE);
            Send(Child(o, code), UICTL_STAT_MSG_SET_SKIN, SKIN_RESET);
        }
    }
    o->agent = agent;
    o->player = player;
    RecomputeFlags(o);
    RefreshLook(o);
    SetName(o);
    if (uint32_t core = Child(o, AGENT_STATUS_CHILD_CORE_ACTIONS))
        if (!agent || AvValidate(agent))
            Send(core, GM_CORE_ACTION_MSG_SET_AGENT, agent);
    if (uint32_t dot = Child(o, AGENT_STATUS_CHILD_DOT)) {
        Send(dot, 70, agent);
        FrameShow(dot, !(o->flags & AGENT_STATUS_INACTIVE));
    }
    // Turns mouse input on with each subject, whatever SetActive or OnEnable chose before.
    FrameSetMouseFlags(o->m_frameId, MOUSE_ON, 0);
    RefreshBars(o);
}

uint32_t CreateBar(StatusObj* o, uint32_t code) {
    uint32_t style = Style(o, AGENT_STATUS_STYLE_STRETCH) ? 0x18100 : 0x8100;
    if (Style(o, AGENT_STATUS_STYLE_ALT_SKIN))
        style |= UICTL_STAT_STYLE_NO_FADE;
    uint32_t bar = FrameCreate(o->m_frameId, style, code, UiCtlProgressStatProc, nullptr, nullptr);
    FrameSetLayer(bar, -1);
    // GmAgentStatusFill gives its values in steps of AGENT_STATUS_RANGE, so the bar's maximum has
    // to be the same.
    Send(bar, CTL_PROGRESS_MSG_SET_MAX, AGENT_STATUS_RANGE);
    return bar;
}

void Create(StatusObj* o, const void* param) {
    const uint32_t frame = o->m_frameId;
    // 4352 is 0x1100, the plain 256 plus GM_AGENT_NAME_STYLE_NO_LEVEL, so a control with the
    // NO_DOT style names its agent without the level.
    uint32_t nameStyle = Style(o, AGENT_STATUS_STYLE_NO_DOT) ? 4352 : 256;
    if (Style(o, AGENT_STATUS_STYLE_ALT_SKIN))
        nameStyle |= GM_AGENT_NAME_STYLE_HALF;
    // Lets the label show professions even when the agent view does not type the agent as a
    // character.
    if (Style(o, AGENT_STATUS_STYLE_ALWAYS_HEALTH))
        nameStyle |= GM_AGENT_NAME_STYLE_CHAR;
    uint32_t name = FrameCreate(frame, nameStyle, AGENT_STATUS_CHILD_NAME, GmAgentNameProc, nullptr, nullptr);
    Send(name, GM_AGENT_NAME_MSG_SET_FORMAT, NAME_FORMAT);
    if (Style(o, AGENT_STATUS_STYLE_CORE_ACTIONS))
        FrameCreate(frame, 256, AGENT_STATUS_CHILD_CORE_ACTIONS, GmCoreActionProc, nullptr, nullptr);
    bool bars = false;
    if (Style(o, AGENT_STATUS_STYLE_SHOW_HEALTH))
        bars = CreateBar(o, AGENT_STATUS_CHILD_HEALTH) != 0;
    // The creating call has to stand left of the ||. With bars first, a health bar already made
    // would cut the expression short and no energy bar would be created.
    if (Style(o, AGENT_STATUS_STYLE_SHOW_ENERGY))
        bars = CreateBar(o, AGENT_STATUS_CHILD_ENERGY) != 0 || bars;
    if (!Style(o, AGENT_STATUS_STYLE_NO_DOT | AGENT_STATUS_STYLE_STAT_BAR))
        FrameCreate(frame, 256, AGENT_STATUS_CHILD_DOT, GmAgentStatusDotProc, nullptr, nullptr);
    // The creation parameter points at a pointer to the agent id. Either one being null starts the
    // control with agent 0.
    const uint32_t* agentParam = param ? *(const uint32_t* const*)param : nullptr;
    uint32_t        agent = agentParam ? *agentParam : 0;
    // Follows the creation of the children because it fills them by code; those missing by style
    // are skipped.
    ShowAgent(o, agent, 0);
    // Without a bar there are no ticks, and so no FollowControlled either, which only OnTime
    // calls.
    if (bars)
        FrameRegisterMsg(frame, FRAME_MSG_TIME);
    for (uint32_t msg : {UI_MSG_AGENT_CHAR_CREATED, UI_MSG_AGENT_REMOVED, UI_MSG_CHAR_STATUS_CHANGED,
                         UI_MSG_AGENT_SELECTION_CHANGED})
        FrameRegisterMsg(frame, msg);
}

void SetActive(StatusObj* o, uint32_t active) {
    // The flag is set before the refreshes at the end: they read it to pick the grey name and to
    // empty the bars.
    o->flags = active ? o->flags & ~AGENT_STATUS_INACTIVE : o->flags | AGENT_STATUS_INACTIVE;
    if (uint32_t dot = Child(o, AGENT_STATUS_CHILD_DOT))
        FrameShow(dot, active != 0);
    // An inactive control freezes its label at the last name; activating it makes the label
    // refresh itself.
    Send(Child(o, AGENT_STATUS_CHILD_NAME), GM_AGENT_NAME_MSG_SET_UPDATES, active ? 1 : 0);
    // In an outpost even an inactive control keeps taking the mouse.
    if (active || InOutpost())
        FrameSetMouseFlags(o->m_frameId, MOUSE_ON, 0);
    else
        FrameSetMouseFlags(o->m_frameId, 0, MOUSE_ON);
    RefreshLook(o);
    RefreshBars(o);
}

void SelectionChanged(StatusObj* o) {
    bool selected = o->agent && o->agent == AvGetManualAgent();
    bool was = (o->flags & AGENT_STATUS_SELECTED) != 0;
    // In an outpost the loss of the manual selection is ignored, so the mark stays until a message
    // or a new subject changes it.
    if (InOutpost() && !selected)
        return;
    o->flags = selected ? o->flags | AGENT_STATUS_SELECTED : o->flags & ~AGENT_STATUS_SELECTED;
    RefreshLook(o);
    // The parent hears only of the step from unselected to selected, so a repeated message for the
    // same agent does not notify it twice.
    if (InOutpost() && selected && !was)
        FrameNotifyParent(o->m_frameId, NOTIFY_SELECTED, 1, 0);
}

void Click(StatusObj* o, const FrameMouseMsg* m) {
    if (!m || m->button != 0)
        return;
    const bool statBar = Style(o, AGENT_STATUS_STYLE_STAT_BAR);
    // With the call key held, a click on a stat bar control also calls out the agent's state. A
    // dead agent gets the one dead call; a living one gets health, then energy, for the bars the
    // styles give. The selection below still follows.
    if (statBar && Style(o, AGENT_STATUS_STYLE_SHOW_HEALTH | AGENT_STATUS_STYLE_SHOW_ENERGY) &&
        GmChatIsCallTargetHeld() && AvIsCharacter(o->agent)) {
        if (IsDead(o->agent)) {
            CharCliAgentInteract(INTERACT_DEAD, o->agent);
        } else {
            if (Style(o, AGENT_STATUS_STYLE_SHOW_HEALTH))
                CharCliAgentInteract(INTERACT_HEALTH, o->agent);
            if (Style(o, AGENT_STATUS_STYLE_SHOW_ENERGY))
                CharCliAgentInteract(INTERACT_ENERGY, o->agent);
        }
    }
    // With a player set, both the id and the message kind are the player's; otherwise both are the
    // agent's.
    GmViewSelectRecord select = {GmAgentStatusSelectFlags(statBar, m->doubleClick != 0), o->player ? o->player : o->agent};
    FrameBroadcastMsg(o->player ? UI_MSG_SELECT_PLAYER : UI_MSG_SELECT_AGENT, &select, nullptr);
    // Unlike SelectionChanged, a click notifies the parent even if the agent was already selected.
    if (InOutpost())
        FrameNotifyParent(o->m_frameId, NOTIFY_SELECTED, 1, 0);
}

// The children share one rectangle that is narrowed step by step, so the order of placing matters.
// An empty size leaves the old layout in place.
void Arrange(StatusObj* o, float width, float height) {
    if (width <= 0 || height <= 0)
        return;
    FrameRect m = {0, 0, width, height};
    if (uint32_t core = Child(o, AGENT_STATUS_CHILD_CORE_ACTIONS))
        FramePlaceInMargins(core, 134, &m, nullptr);
    FrameMarginsShrink(3, FRAME_EDGE_LEFT, &m);
    uint32_t health = Child(o, AGENT_STATUS_CHILD_HEALTH), energy = Child(o, AGENT_STATUS_CHILD_ENERGY);
    // Beside a health bar the energy bar gets a fixed strip of 12, the same 12 that Measure adds
    // for two bars. Alone it is placed just as a lone health bar would be.
    if (energy) {
        FrameMarginsParams p = {};
        if (health) {
            p.inputMask = FRAME_MARGINS_FIXED_HEIGHT;
            p.height = 12;
        }
        FramePlaceInMargins(energy, health ? 289 : 96, &m, &p);
    }
    if (health)
        FramePlaceInMargins(health, 96, &m, nullptr);
    FrameMarginsShrink(3, FRAME_EDGE_LEFT, &m);
    FrameMarginsShrink(4, FRAME_EDGE_RIGHT, &m);
    if (uint32_t party = Child(o, AGENT_STATUS_CHILD_PARTY))
        FramePlaceInMargins(party, 134, &m, nullptr);
    uint32_t dot = Child(o, AGENT_STATUS_CHILD_DOT);
    // Only a shown dot narrows the room for the name; hiding it in SetActive does not by itself
    // rearrange the children.
    if (dot && FrameIsShown(dot)) {
        FramePlaceInMargins(dot, 138, &m, nullptr);
        FrameMarginsShrink(4, FRAME_EDGE_RIGHT, &m);
    }
    if (uint32_t name = Child(o, AGENT_STATUS_CHILD_NAME)) {
        bool indent = (AvValidate(o->agent) && AvIsCharacter(o->agent)) || Style(o, AGENT_STATUS_STYLE_ALWAYS_HEALTH);
        if (indent)
            FrameMarginsShrink(2, FRAME_EDGE_LEFT, &m);
        FramePlaceInMargins(name, indent ? 6 : 2, &m, nullptr);
    }
}

void Measure(StatusObj* o, const FrameMeasureMsg* m) {
    if (!m || !m->wanted)
        return;
    FrameSize size = {m->width, 22};
    if (Style(o, AGENT_STATUS_STYLE_STRETCH)) {
        // The bar runs along the longer side and is 8 percent of it thick, at most what is offered
        // but at least 4. So 300 by 100 gives 300 by 24, 300 by 10 gives 300 by 10, and 40 by 30
        // gives 40 by 4 since 3.2 is too thin. The minimum is applied last and wins over the
        // offer.
        bool wide = m->width >= m->height;
        float along = wide ? m->width : m->height, offered = wide ? m->height : m->width;
        float across = 0.08f * along;
        across = across > offered ? offered : across;
        across = across < 4 ? 4 : across;
        size = wide ? FrameSize{along, across} : FrameSize{across, along};
    }
    // Two bars without the stretch style ask for 22 + 12 = 34.
    if (Child(o, AGENT_STATUS_CHILD_HEALTH) && Child(o, AGENT_STATUS_CHILD_ENERGY))
        size.height += 12;
    *m->wanted = size;
}

uint32_t AgentOf(const void* param) { return param ? *(const uint32_t*)param : 0; }

// The player's own bars without an agent of their own follow the controlled character.
void FollowControlled(StatusObj* o) {
    if (!Style(o, AGENT_STATUS_STYLE_STAT_BAR) || o->player)
        return;
    uint32_t controlled = CharCliAgentGetControlled();
    // The comparison spares the children a full reset on each tick while the controlled character
    // stays the same.
    if (controlled != o->agent)
        ShowAgent(o, controlled, 0);
}

uint32_t UiMessage(StatusObj* o, uint32_t msg, const void* param) {
    switch (msg) {
    case UI_MSG_AGENT_CHAR_CREATED:
    case UI_MSG_AGENT_REMOVED:
        // Presence is followed only with this style. The nonzero test keeps an empty control from
        // reacting to id 0.
        if (Style(o, AGENT_STATUS_STYLE_TRACK_PRESENCE) && AgentOf(param) == o->agent && o->agent) {
            o->flags = msg == UI_MSG_AGENT_REMOVED ? o->flags | AGENT_STATUS_GONE : o->flags & ~AGENT_STATUS_GONE;
            RefreshLook(o);
        }
        return 1;
    case UI_MSG_CHAR_STATUS_CHANGED: {
        const uint32_t* words = (const uint32_t*)param;
        // The words are the agent, its new status and the mask of the bits concerned. Only a mask
        // with the dead bit matters, and the status then decides: a status of 0 with that mask
        // clears the dead flag.
        if (words && o->agent && words[0] == o->agent && (words[2] & AV_CHAR_STATUS_DEAD)) {
            o->flags = (words[1] & AV_CHAR_STATUS_DEAD) ? o->flags | AGENT_STATUS_DEAD : o->flags & ~AGENT_STATUS_DEAD;
            RefreshLook(o);
        }
        return 1;
    }
    case UI_MSG_AGENT_SELECTION_CHANGED: SelectionChanged(o); return 1;
    default: return 0;
    }
}

class StatusCtl : public StatusObj {
public:
    void OnCreate(void* param) override {
        Create(this, param);
        Answer(1);
    }
    void OnTime(void*) override {
        // Runs before the bars so that a newly controlled character is shown within the same tick.
        FollowControlled(this);
        RefreshBars(this);
        Answer(1);
    }
    void OnMouseDown(void* param) override {
        Click(this, (const FrameMouseMsg*)param);
        Answer(1);
    }
    void OnMouseFocus(void* param) override {
        flags = param ? flags | AGENT_STATUS_HOVER : flags & ~AGENT_STATUS_HOVER;
        RefreshLook(this);
    }
    // Switches the mouse flags only; the inactive flag and the look stay as they are.
    void OnEnable(void* param) override { FrameSetMouseFlags(m_frameId, param ? MOUSE_ON : 0, param ? 0 : MOUSE_ON); }
    void OnSize(void* param) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)param)
            Arrange(this, size->contentWidth, size->contentHeight);
        Answer(1);
    }
    void OnMeasure(void* param) override {
        Measure(this, (const FrameMeasureMsg*)param);
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        StatusObj* o = static_cast<StatusCtl*>(ctl);
        switch (hdr->msgId) {
        // Passing 0 as the player ends an earlier player subject, so name and clicks go by the
        // agent again.
        case AGENT_STATUS_MSG_SET_AGENT: ShowAgent(o, (uint32_t)(uintptr_t)param, 0); break;
        case AGENT_STATUS_MSG_SET_ACTIVE: SetActive(o, (uint32_t)(uintptr_t)param); break;
        case AGENT_STATUS_MSG_SET_PLAYER: {
            uint32_t player = (uint32_t)(uintptr_t)param;
            // The player is kept even if it has no agent, so the label can still name it and a
            // click can still select it.
            ShowAgent(o, player ? CharCliPlayerGetAgent(player) : 0, player);
            break;
        }
        case AGENT_STATUS_MSG_SET_SELECTED:
            // Sets the mark without asking for the manual agent; it holds until the next selection
            // message or new subject works it out again.
            o->flags = param ? o->flags | AGENT_STATUS_SELECTED : o->flags & ~AGENT_STATUS_SELECTED;
            RefreshLook(o);
            break;
        default:
            // Lower messages go to the default handling. From FRAME_MSG_UI up each one counts as
            // handled, with answer 0 if UiMessage does not know it.
            if (hdr->msgId < FRAME_MSG_UI)
                return false;
            *answer = UiMessage(o, hdr->msgId, param);
            return true;
        }
        *answer = 1;
        return true;
    }
};

}  // namespace

// Turns a stat into what a bar shows. The number and pips are filled in only for a stat bar; the
// length is worked out in either case, and a dead agent changes only the number.
GmAgentStatusBar GmAgentStatusFill(const AvCharStat& stat, bool statBar, bool dead, float pipStep,
                                   uint32_t minimum, float scale) {
    const float fraction = Finite(stat.fraction), pending = Finite(stat.pending);
    // The lower of the two readings drives both the length and the number, so the bar does not run
    // ahead of either.
    const float level = fraction < pending ? fraction : pending;
    GmAgentStatusBar bar = {};
    if (statBar) {
        bar.hasNumber = true;
        float shown = level * stat.maximum;
        shown = shown > (float)minimum ? shown : (float)minimum;
        // The small addition makes up for float error before truncation: 49.9995 shows as 50, not
        // 49. With a minimum of 1, a level of 0.004 of 100 is 0.4 points and shows as 1.
        bar.number = dead ? 0 : (uint32_t)std::trunc(shown + 0.001f);
        // Regeneration is a share of the maximum: 0.02 of 300 is 6 points, which at a step of 2
        // makes 3 pips. A loss gives negative pips. The clamp below comes before the cast so that
        // the value fits an int32_t.
        float pips = pipStep > 0 ? std::round(Finite(stat.regeneration) * stat.maximum / pipStep) : 0;
        bar.pips = pips > 1000 ? 1000 : pips < -1000 ? -1000 : (int32_t)pips;
    }
    // A scale shortens the whole bar: at 0.8 a level of 0.5 fills 0.4 of the range and the mark
    // sits at 0.8.
    if (scale > 0) {
        bar.value = Range(level * scale);
        bar.mark = Range(scale);
    } else {
        bar.value = Range(level);
        bar.mark = Range(pending);
    }
    // Matters when a scale is used with a level above 1: 1.2 at 0.8 would reach 0.96 and is held
    // at 0.8. Without a scale the level is already no higher than pending.
    if (bar.value > bar.mark)
        bar.value = bar.mark;
    return bar;
}

uint32_t GmAgentStatusHealthSkin(uint32_t status) {
    // The order is the priority when several bits are set: a status of 0x41 gives 7, not 0. With
    // none of them the result is the plain health skin.
    return (status & 0x40) ? 7 : (status & 1) ? 0 : (status & 0x400) ? 1 : 5;
}

uint32_t GmAgentStatusSelectFlags(bool statBar, bool doubleClick) {
    // A stat bar keeps NO_INTERACT even on a double click. Elsewhere a double click is the one
    // case that drops it.
    if (statBar)
        return UiMsgGameSelect::FLAG_DUE_TO_CLICK | UiMsgGameSelect::FLAG_NO_INTERACT |
               (doubleClick ? UiMsgGameSelect::FLAG_DBL_CLICK : 0u);
    return doubleClick ? UiMsgGameSelect::FLAG_DBL_CLICK | UiMsgGameSelect::FLAG_DUE_TO_CLICK
                       : UiMsgGameSelect::FLAG_DUE_TO_CLICK | UiMsgGameSelect::FLAG_NO_INTERACT;
}

// The first match wins, so a dead agent that is selected shows the dead grey and not the
// highlight. Selection counts only when highlight is set.
uint32_t GmAgentStatusNameColor(uint32_t flags, bool highlight) {
    if (flags & AGENT_STATUS_INACTIVE)
        return 0xff808080;
    if (flags & AGENT_STATUS_DEAD)
        return 0xffa0a0a0;
    if (flags & AGENT_STATUS_GONE)
        return 0xffc0c0c0;
    if ((flags & AGENT_STATUS_SELECTED) && highlight)
        return 0xffffeb46;
    return 0xffffffff;
}

// The result 0 stands both for a frame without this controller and for a control with no flag set.
uint32_t GmAgentStatusGetFlags(uint32_t frameId) {
    StatusObj* o = UiCtlFind<StatusCtl>(frameId);
    return o ? o->flags : 0;
}

uint32_t GmAgentStatusGetAgent(uint32_t frameId) {
    StatusObj* o = UiCtlFind<StatusCtl>(frameId);
    return o ? o->agent : 0;
}

// A header that names the frame but carries no class word (a caller that
// hands a message to the procedure itself) reaches the frame's controller.
uint32_t GmAgentStatusProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // The base query and the class start and end messages are left out, so they take the normal
    // path below even without a class word.
    if (!hdr->param && hdr->frameId && hdr->msgId != FRAME_MSG_GET_BASE && hdr->msgId != FRAME_MSG_CLASS_INIT &&
        hdr->msgId != FRAME_MSG_CLASS_TERM) {
        // The cast to CUiCtl comes before the one to an integer, so the word holds the base class
        // pointer. The copied header points at this local word, which is valid only for the length
        // of the call.
        uintptr_t   word = (uintptr_t)static_cast<CUiCtl*>(UiCtlFind<StatusCtl>(hdr->frameId));
        FrameMsgHdr own  = *hdr;
        own.param        = &word;
        // A frame that has no controller of this class falls back to the frame default.
        return word ? UiCtlInstanceProc<StatusCtl>(&own, param, result) : FrameDefProc(hdr, param, result);
    }
    return UiCtlInstanceProc<StatusCtl>(hdr, param, result);
}
