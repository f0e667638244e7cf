// The skill monitor with its agent monitors, and the warm-up bar.
#include "sk/ui/game/hud/GmSkMonitor.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/ui/controls/GmCtlSkProgress.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/api/GmApiHelpGuide.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cmath>

namespace {

// Two HUD windows turn the skill messages into icons that stand for a while and then fade out. The
// skill monitor creates one child per agent and hands it the message that caused it; from then on
// that child hears the messages itself and adds, ends and times its own icons. The warm-up bar
// does the same for the controlled character alone, without a child per agent. Icons are not
// stored anywhere: each is found again by its child code, so the running code counters are the
// state that ties a start message to its end message.
constexpr uint32_t MONITOR_STYLES = FRAME_STYLE_FILL_PARENT;
constexpr uint32_t ICON_STYLES = FRAME_STYLE_RELAYOUT_PARENT;
constexpr uint32_t WARMUP_ICON_STYLES = GM_CTL_SKILL_PROGRESS_STYLE_BAR_ONLY | FRAME_STYLE_FILL_PARENT;
constexpr float    SELECT_FADE = 0.1f, ICON_FADE_IN = 0.1f, ICON_FADE_OUT = 1.0f;
constexpr float    WARMUP_FADE_IN = 1.0f, WARMUP_FADE_DONE = 1.0f, WARMUP_FADE_STOPPED = 2.0f;
constexpr float    WARMUP_HEIGHT_SHARE = 0.08f, WARMUP_MIN_HEIGHT = 20.0f;
constexpr uint32_t NOTIFY_PROGRESS_ENDED = 6, NOTIFY_ICON_CLICKED = 7;
constexpr uint32_t FADE_OUT_FLAGS = FRAME_FADE_DESTROY | FRAME_FADE_FROM_SOURCE;

// Default places, told from the bottom centre (x0 left of the centre, x1
// right of it): the monitor right of the target's bar, the warm-up bar above
// them.
const FramePosition s_monitorPlace = {FRAME_ANCHOR_BOTTOM, -156, 150, 216, 210};
// Read as left, bottom, right and top, this is 150 + 150 = 300 wide and 24 high, starting at 216,
// 6 above the monitor's top of 210. GmSkWarmupHeight gives the same 24 for a width of 300.
const FramePosition s_warmupPlace  = {FRAME_ANCHOR_BOTTOM, 150, 216, 150, 240};

// The agent and skill every skill message begins with.
struct SkillMsg {
    uint32_t agent, skill;
};
// A null record reads as agent 0 and skill 0. No caller acts on agent 0, so the callers need no
// null check of their own.
SkillMsg ReadSkillMsg(const void* param) {
    const uint32_t* words = (const uint32_t*)param;
    return words ? SkillMsg{words[0], words[1]} : SkillMsg{0, 0};
}
// The activation's seconds of UI_MSG_SKILL_WARMING_UP.
float ActivationSeconds(const void* param) {
    return param ? ((const GmSkActivationMsg*)param)->seconds : 0.0f;
}

bool IsSkillMsg(uint32_t msgId) {
    return msgId == UI_MSG_SKILL_WARMING_UP || msgId == UI_MSG_SKILL_EXECUTED || msgId == UI_MSG_SKILL_INTERRUPTED ||
           msgId == UI_MSG_SKILL_USED;
}

// An agent the monitor can keep a child for; anything else is the server's
// fault and is logged.
bool AgentInRange(uint32_t agent, const char* what) {
    if (agent && agent < GM_SK_MONITOR_AGENT_TERM)
        return true;
    LogMsg(2, "Skill monitor: %s names agent %u, outside 1..%u; dropped", what, agent, GM_SK_MONITOR_AGENT_TERM - 1);
    return false;
}

// The range is half open: first belongs to it, term does not.
bool InRange(uint32_t code, uint32_t first, uint32_t term) { return code >= first && code < term; }

// Sets no mouse flag and clears all 32. It is applied to the windows and the agent monitors, not
// to the icons, whose clicks OnNotify still waits for.
void TakeNoMouse(uint32_t frame) { FrameSetMouseFlags(frame, 0, 0xFFFFFFFF); }

// A skill progress control for skill with its activation time (0: none).
uint32_t CreateIcon(uint32_t parent, uint32_t styles, uint32_t code, uint32_t skill, float seconds) {
    uint32_t icon = FrameCreate(parent, styles, code, GmCtlSkillProgressProc, nullptr, nullptr);
    if (!FrameIsValid(icon))
        return 0;
    FrameSendMsg(icon, GM_CTL_SKILL_PROGRESS_MSG_SET_SKILL, (void*)(uintptr_t)skill, nullptr);
    // A duration that is zero, negative or not a number fails this test and the icon is set to
    // completed at once, which is how the skills without activation time are shown.
    if (seconds > 0)
        FrameSendMsg(icon, GM_CTL_SKILL_PROGRESS_MSG_SET_DURATION, &seconds, nullptr);
    else
        FrameSendMsg(icon, GM_CTL_SKILL_PROGRESS_MSG_FINISH_COMPLETED, nullptr, nullptr);
    return icon;
}

// --- The agent monitor ------------------------------------------------------------

class GmSkMonitorAgent : public CUiCtl {
public:
    uint32_t m_agentId = 0;
    // While an activation runs this is its icon's code, which is how the end message finds it.
    // After the end it has moved on to the code for the next activation.
    uint32_t m_warmupCode = GM_SK_WARMUP_FIRST;
    // The code the next instant skill will take; it moves on right after each use, since no later
    // message has to find that icon.
    uint32_t m_fastBoostCode = GM_SK_FAST_BOOST_FIRST;
    // Counts up with each icon, so a newer icon gets a higher layer than the ones it overlaps.
    int32_t  m_layer = 0;

    void OnCreate(void* record) override {
        // The creation parameter is the agent id itself, not a pointer to it. Zero is asserted
        // against because ReadSkillMsg yields agent 0 for a null record, which would then count as
        // this agent's.
        m_agentId = (uint32_t)(uintptr_t)CreateParam(record);
        if (!m_agentId)
            ErrAssert("m_agentId", __FILE__, __LINE__);
        TakeNoMouse(m_frameId);
        for (uint32_t msg : {UI_MSG_SKILL_WARMING_UP, UI_MSG_SKILL_EXECUTED, UI_MSG_SKILL_INTERRUPTED, UI_MSG_SKILL_USED})
            FrameRegisterMsg(m_frameId, msg);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // Activation icons start at the origin, while instant icons are shifted by half the
        // shorter side so that they leave part of the activation icon visible. In a monitor of 60
        // x 60 the shift is {30, -30}. A child with a code outside both ranges has no layout rule
        // here and asserts.
        const float w = size->contentWidth, h = size->contentHeight, m = std::fmin(w, h);
        for (uint32_t child = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelative(child, FRAME_REL_NEXT_SIBLING, 0)) {
            const uint32_t code = FrameGetChildCode(child);
            if (InRange(code, GM_SK_WARMUP_FIRST, GM_SK_WARMUP_TERM))
                FrameSetRect(child, {0, 0}, {w, h});
            else if (InRange(code, GM_SK_FAST_BOOST_FIRST, GM_SK_FAST_BOOST_TERM))
                FrameSetRect(child, {m / 2, -m / 2}, {w, h});
            else
                ErrAssert("childCode in an icon range", __FILE__, __LINE__);
        }
    }

    // AddIcon uses the icon's child code as the timer's code, so the expired timer alone says
    // which icon to fade. If that icon is already gone, nothing happens. The fade also destroys
    // the frame, which frees its code for reuse.
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || !IsIconCode(timer->code))
            ErrAssert("the timer is an icon's code", __FILE__, __LINE__);
        if (uint32_t icon = FrameGetChild(m_frameId, timer->code))
            FrameFade(icon, 1.0f, 0.0f, ICON_FADE_OUT, FRAME_FADE_DESTROY);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (note->notifyId != NOTIFY_ICON_CLICKED || !IsIconCode(note->childCode) || note->param != 0)
            return;
        if (!GmChatIsCallTargetHeld())
            return;
        // The icon writes its skill through the result pointer; the zero is what remains if it
        // writes nothing.
        uint32_t skill = 0;
        FrameSendMsg(note->childId, GM_CTL_SKILL_PROGRESS_MSG_GET_SKILL, nullptr, &skill);
        CharCliSkillMonitorRequest(m_agentId, skill);
    }

    // Only the four skill messages are claimed here; returning false leaves all others to the base
    // class handling.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (!IsSkillMsg(hdr->msgId))
            return false;
        *answer = 0;
        static_cast<GmSkMonitorAgent*>(ctl)->OnSkill(hdr->msgId, param);
        return true;
    }

private:
    static bool IsIconCode(uint32_t code) {
        return InRange(code, GM_SK_FAST_BOOST_FIRST, GM_SK_FAST_BOOST_TERM) ||
               InRange(code, GM_SK_WARMUP_FIRST, GM_SK_WARMUP_TERM);
    }

    // Keeps the counters in step with the messages. For example, a first activation takes code
    // 0x2000000; its end message finds that icon and moves the counter to 0x2000001. The end is
    // matched by the counter, not by comparing skills.
    void OnSkill(uint32_t msgId, const void* param) {
        const SkillMsg m = ReadSkillMsg(param);
        if (m.agent != m_agentId)
            return;
        if (!m.skill) {
            LogMsg(2, "Skill monitor: agent %u used skill 0; dropped", m.agent);
            return;
        }
        switch (msgId) {
        case UI_MSG_SKILL_USED:
            AddIcon(m_fastBoostCode, m.skill, 0);
            m_fastBoostCode = GmSkMonitorNextCode(m_fastBoostCode, GM_SK_FAST_BOOST_FIRST, GM_SK_FAST_BOOST_TERM);
            break;
        case UI_MSG_SKILL_WARMING_UP:
            // An icon still standing at the counter belongs to an activation whose end was never
            // reported. Moving on first keeps two children from sharing one code; the counter then
            // stays on the new icon until its end arrives.
            if (FrameGetChild(m_frameId, m_warmupCode))
                m_warmupCode = GmSkMonitorNextCode(m_warmupCode, GM_SK_WARMUP_FIRST, GM_SK_WARMUP_TERM);
            AddIcon(m_warmupCode, m.skill, ActivationSeconds(param));
            break;
        default:
            // Executed and interrupted both land here. With no icon at the counter there is
            // nothing to end, and the counter must stay put for the next activation.
            if (uint32_t icon = FrameGetChild(m_frameId, m_warmupCode)) {
                const uint32_t end = msgId == UI_MSG_SKILL_EXECUTED ? GM_CTL_SKILL_PROGRESS_MSG_FINISH
                                                                    : GM_CTL_SKILL_PROGRESS_MSG_START;
                FrameSendMsg(icon, end, nullptr, nullptr);
                // Moving on now, while the ended icon is still on show, keeps a second end message
                // from reaching it again.
                m_warmupCode = GmSkMonitorNextCode(m_warmupCode, GM_SK_WARMUP_FIRST, GM_SK_WARMUP_TERM);
            }
            break;
        }
        // The skills of the agent the player targets are the ones the help
        // guide offers first.
        if (AvGetTargetAgent() == m_agentId)
            HelpGuideGetSkillEntry(m.skill);
    }

    // Layout, timer and later lookup all depend on the code passed here, so it has to be free and
    // within one of the two icon ranges.
    void AddIcon(uint32_t code, uint32_t skill, float seconds) {
        uint32_t icon = CreateIcon(m_frameId, ICON_STYLES, code, skill, seconds);
        if (!icon)
            return;
        FrameFade(icon, 0.0f, 1.0f, ICON_FADE_IN, FRAME_FADE_FROM_SOURCE);
        // The timer belongs to the monitor, not to the icon. An activation of 2 s starts to fade
        // after 2 + 5 = 7 s, an instant skill after 5 s.
        FrameSetTimer(m_frameId, code, seconds + GM_SK_MONITOR_ICON_STAY);
        FrameSetLayer(icon, m_layer++);
    }
};

// --- The skill monitor ------------------------------------------------------------

class GmSkMonitor : public CUiCtl {
public:
    // The agent selected by hand, 0 for none. It is kept even when that agent has no monitor yet,
    // so that EnsureAgent can show the monitor as soon as it is made.
    uint32_t m_selectedAgentId = 0;
    int32_t  m_layer = 0;

    void OnCreate(void*) override {
        const uint32_t manual = AvGetManualAgent();
        // The selection may predate this window, so it is read once here; afterwards the selection
        // message keeps it current.
        m_selectedAgentId = manual < GM_SK_MONITOR_AGENT_TERM ? manual : 0;
        TakeNoMouse(m_frameId);
        FrameSetPosition(m_frameId, &s_monitorPlace);
        // The executed and interrupted messages are left out because they concern icons that exist
        // already, and those are handled by the agent monitors.
        for (uint32_t msg : {UI_MSG_AGENT_REMOVED, UI_MSG_AGENT_SELECTION_CHANGED, UI_MSG_SKILL_USED,
                             UI_MSG_SKILL_WARMING_UP})
            FrameRegisterMsg(m_frameId, msg);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmSkMonitor* self = static_cast<GmSkMonitor*>(ctl);
        *answer = 0;
        switch (hdr->msgId) {
        case UI_MSG_SKILL_USED:
        case UI_MSG_SKILL_WARMING_UP: self->EnsureAgent(hdr->msgId, param); return true;
        case UI_MSG_AGENT_SELECTION_CHANGED:
            if (param)
                self->Select(((const AvSelectionChange*)param)->manualAgent);
            return true;
        case UI_MSG_AGENT_REMOVED:
            // Destroying the monitor takes its icons with it. An agent without a monitor, or with
            // an id out of range, gives 0 and is passed over.
            if (uint32_t monitor = param ? self->Monitor(*(const uint32_t*)param) : 0)
                FrameDestroy(monitor);
            return true;
        default: return false;
        }
    }

private:
    // Checks the range before adding, so no id can reach a child code beyond the monitors' range.
    // Unlike AgentInRange it does not log, as having no monitor is an ordinary case.
    uint32_t Monitor(uint32_t agent) const {
        return agent && agent < GM_SK_MONITOR_AGENT_TERM ? FrameGetChild(m_frameId, GM_SK_MONITOR_CHILD_FIRST + agent)
                                                         : 0;
    }

    // The agent's monitor, made on its first skill and handed that skill.
    void EnsureAgent(uint32_t msgId, void* param) {
        const uint32_t agent = ReadSkillMsg(param).agent;
        // An existing monitor is registered for the messages itself; passing the message on to it
        // as well would add a second icon for the same skill.
        if (!AgentInRange(agent, "a skill message") || Monitor(agent))
            return;
        uint32_t monitor = FrameCreate(m_frameId, MONITOR_STYLES, GM_SK_MONITOR_CHILD_FIRST + agent,
                                       GmSkMonitorAgentProc, (const void*)(uintptr_t)agent, nullptr);
        if (!FrameIsValid(monitor))
            return;
        FrameSendMsg(monitor, msgId, param, nullptr);
        // Opacity 0 instead of delaying creation lets the hidden monitor run its icons and timers
        // as usual until Select fades it in.
        if (agent != m_selectedAgentId)
            FrameSetOpacity(monitor, 0.0f);
        else
            FrameSetLayer(monitor, m_layer++);
    }

    void Select(uint32_t manual) {
        // Agent 0 is a valid value here and means that nothing is selected. For an id past the
        // range AgentInRange is called for its log line alone, and the selection is treated as
        // none.
        if (manual >= GM_SK_MONITOR_AGENT_TERM) {
            AgentInRange(manual, "the selection");
            manual = 0;
        }
        // The old monitor must be looked up before m_selectedAgentId is overwritten. If the same
        // agent is selected again, both fades go to one monitor, with the fade-in requested last.
        if (uint32_t old = Monitor(m_selectedAgentId))
            FrameFade(old, 1.0f, 0.0f, SELECT_FADE, FRAME_FADE_FROM_SOURCE);
        if (uint32_t now = Monitor(manual)) {
            FrameFade(now, 0.0f, 1.0f, SELECT_FADE, FRAME_FADE_FROM_SOURCE);
            FrameSetLayer(now, m_layer++);
        }
        m_selectedAgentId = manual;
    }
};

// --- The warm-up bar --------------------------------------------------------------

class GmSkWarmup : public CUiCtl {
public:
    // Names the newest bar while it runs. It moves on both before a bar is made and after one has
    // ended, so from start code F the first bar is F + 1, its end moves the counter to F + 2, and
    // the next bar is F + 3.
    uint32_t m_code = GM_SK_FAST_BOOST_FIRST;
    int32_t  m_layer = 0;

    void OnCreate(void*) override {
        TakeNoMouse(m_frameId);
        FrameSetPosition(m_frameId, &s_warmupPlace);
        for (uint32_t msg : {UI_MSG_SKILL_WARMING_UP, UI_MSG_SKILL_EXECUTED, UI_MSG_SKILL_INTERRUPTED})
            FrameRegisterMsg(m_frameId, msg);
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // Takes the full width offered and derives the height from it. The measurement is answered
        // only when there is somewhere to write it.
        if (measure && measure->wanted) {
            *measure->wanted = {measure->width, GmSkWarmupHeight(measure->width, measure->height)};
            Answer(1);
        }
    }

    // Covers a bar that fills up without an end message. It is found through the notification and
    // not through the counter, so an older bar already replaced by a newer one also fades and is
    // destroyed.
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note->notifyId == NOTIFY_PROGRESS_ENDED && InRange(note->childCode, GM_SK_FAST_BOOST_FIRST, GM_SK_FAST_BOOST_TERM))
            FrameFade(note->childId, 1.0f, 0.0f, WARMUP_FADE_DONE, FADE_OUT_FLAGS);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_SKILL_WARMING_UP && hdr->msgId != UI_MSG_SKILL_EXECUTED &&
            hdr->msgId != UI_MSG_SKILL_INTERRUPTED)
            return false;
        *answer = 0;
        static_cast<GmSkWarmup*>(ctl)->OnSkill(hdr->msgId, param);
        return true;
    }

private:
    void Advance() { m_code = GmSkMonitorNextCode(m_code, GM_SK_FAST_BOOST_FIRST, GM_SK_FAST_BOOST_TERM); }

    void OnSkill(uint32_t msgId, const void* param) {
        const SkillMsg m = ReadSkillMsg(param);
        // The controlled character is asked for on every message, so a change of character needs
        // no message of its own. The test for 0 keeps a null record from matching when no
        // character is controlled.
        if (!m.agent || m.agent != CharCliAgentGetControlled())
            return;
        if (msgId == UI_MSG_SKILL_WARMING_UP) {
            float seconds = ActivationSeconds(param);
            // Written as a negated comparison so that a duration that is not a number is turned
            // away too; exactly 1.5 s is shown. Returning before Advance means a short activation
            // leaves the counter alone.
            if (!(seconds >= GM_SK_WARMUP_MIN_SECONDS))
                return;
            Advance();
            if (uint32_t icon = CreateIcon(m_frameId, WARMUP_ICON_STYLES, m_code, m.skill, seconds)) {
                FrameSetLayer(icon, m_layer++);
                FrameFade(icon, 0.0f, 1.0f, WARMUP_FADE_IN, FRAME_FADE_FROM_SOURCE);
            }
            return;
        }
        // After a completed bar the counter points at an unused code, so the end of an activation
        // too short to be shown finds no icon and changes nothing.
        uint32_t icon = FrameGetChild(m_frameId, m_code);
        if (!icon)
            return;
        const bool done = msgId == UI_MSG_SKILL_EXECUTED;
        FrameSendMsg(icon, done ? GM_CTL_SKILL_PROGRESS_MSG_FINISH : GM_CTL_SKILL_PROGRESS_MSG_START, nullptr, nullptr);
        FrameFade(icon, 1.0f, 0.0f, done ? WARMUP_FADE_DONE : WARMUP_FADE_STOPPED, FADE_OUT_FLAGS);
        Advance();
    }
};

}  // namespace

// For first 10 and term 13 the codes run 10, 11, 12 and back to 10. A code below first, such as 5,
// also gives first, so a counter cannot stay under its range.
uint32_t GmSkMonitorNextCode(uint32_t code, uint32_t first, uint32_t term) {
    return code + 1 >= term || code < first ? first : code + 1;
}

// The minimum is applied last and wins over the height offered: a width of 200 gives 16 and is
// raised to 20, a width of 500 with 30 offered gives 30, and an offer of 10 still gives 20.
float GmSkWarmupHeight(float width, float height) {
    return std::fmax(std::fmin(width * WARMUP_HEIGHT_SHARE, height), WARMUP_MIN_HEIGHT);
}

uint32_t GmSkMonitorProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmSkMonitor>(hdr, param, result);
}

// EnsureAgent creates frames with this procedure and passes the agent id as the creation
// parameter, which must not be 0.
uint32_t GmSkMonitorAgentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmSkMonitorAgent>(hdr, param, result);
}

uint32_t GmSkWarmupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmSkWarmup>(hdr, param, result);
}
