// The effects window's icons: what every icon shares (the pop through an
// effect floater over its image, the tooltip's side), the skill effect icon
// with its buffs, level, countdown and blinking, and the icon of an effect
// the agent keeps up on another.
#include "sk/ui/game/hud/GmEffect.h"
#include "sk/ui/game/hud/GmEffectIconBase.h"
#include "base/rtl/Log.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/GmEffectFloater.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/GmUpkeepInfo.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/hud/GmEffectPrivate.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <vector>

using CharClient::BuffTarget;

// --- What every icon shares -------------------------------------------------------------------

namespace {

constexpr uint32_t FLOATER_STYLES = GM_EFFECT_FLOATER_STYLE_RELATIVE | FRAME_STYLE_FILL_PARENT;
constexpr float    POP_SECONDS = 0.2f, SETTLE_SECONDS = 0.3f;
constexpr float    POP_SCALE_HUD = 1.6f, POP_SCALE = 4.0f;

}  // namespace

// Asks the image child for its model and rectangle. With no image child, or one that leaves the
// record alone, the result is a null model and the rectangle 0, 0, 1, 1. The rectangle is written
// in both cases; the caller closes the returned handle, as Pop does.
HGrModel CGmEffectIcon::NewModel(float rect[4]) {
    GmCtlSkillImageIconModel icon = {nullptr, 0, 0, 1, 1};
    if (uint32_t image = FrameGetChild(m_frameId, ImageCode()))
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_GET_ICON_MODEL, nullptr, &icon);
    rect[0] = icon.x0, rect[1] = icon.y0, rect[2] = icon.x1, rect[3] = icon.y1;
    return icon.model;
}

// Hides the image and plays its model in a floater child that fades in, grows from a quarter size
// past full size and settles at 1. The image comes back in EndPop, either when OnNotify hears that
// the floater is done or when a new pop cuts this one short.
void CGmEffectIcon::Pop(bool hud) {
    // A pop still running is ended first, so an icon has at most one floater and m_floater names
    // the current one.
    if (m_floater)
        EndPop();
    float    rect[4] = {0, 0, 1, 1};
    HGrModel model   = NewModel(rect);
    // This leaves before the image is hidden, so an icon without a model keeps showing its plain
    // image.
    if (!model)
        return;  // nothing to pop (an image without its picture yet)
    const GmEffectFloaterKey      alpha[] = {{0, 0, 0.0f}, {POP_SECONDS, GM_EFFECT_FLOATER_CUBE_ROOT, 1.0f}};
    const GmEffectFloaterPointKey pivot[] = {{0, 0, 0.5f, 0.5f}};
    const GmEffectFloaterKey      scale[] = {{0, 0, 0.25f},
                                             {POP_SECONDS, GM_EFFECT_FLOATER_CUBE_ROOT, hud ? POP_SCALE_HUD : POP_SCALE},
                                             {SETTLE_SECONDS, GM_EFFECT_FLOATER_CUBIC, 1.0f}};
    // The record points at the key arrays on this stack frame, so those pointers are good only
    // until Pop returns. The counts 2, 1 and 3 must follow the lengths of the alpha, pivot and
    // scale arrays.
    GmEffectFloaterCreate create = {model, {rect[0], rect[1], rect[2], rect[3]}, {1, 1}, alpha, 2, pivot, 1, scale, 3};
    if (uint32_t image = FrameGetChild(m_frameId, ImageCode()))
        FrameShow(image, 0);
    m_floater = FrameCreate(m_frameId, FLOATER_STYLES, FloaterCode(), GmEffectFloaterProc, &create, nullptr);
    // Pop closes its own handle whether or not the floater was made; an early return above this
    // line would leak it unless the model is null.
    HandleCloseSafe(model);
    if (m_floater) {
        FrameSetMouseFlags(m_floater, 0, ~0u);
        FrameSetLayer(m_floater, FloaterLayer());
    }
}

// Shows the image again before the floater goes, so the icon is not left blank between the two.
void CGmEffectIcon::EndPop() {
    if (uint32_t image = FrameGetChild(m_frameId, ImageCode()))
        FrameShow(image, 1);
    const uint32_t floater = m_floater;
    // Cleared before the destroy, so a notification that arrives during it no longer matches in
    // OnNotify and cannot end the pop twice.
    m_floater              = 0;
    if (floater && FrameIsValid(floater))
        FrameDestroy(floater);
}

void CGmEffectIcon::OnNotify(const FrameNotifyMsg* note) {
    // The id must be that of the current floater; a late notice from one that was already replaced
    // is ignored.
    if (note && m_floater && note->childId == m_floater && note->notifyId == GM_EFFECT_FLOATER_NOTIFY_DONE) {
        EndPop();
        Answer(1);
    }
}

// Handles the messages common to both icon classes and returns true when it took one. The ClassMsg
// methods call it first and go on to their own switch only on false. Neither parameter is a
// pointer to read: ACTIVATE tests it for non-null to choose the HUD pop, QUADRANT carries the
// flags in its value.
bool CGmEffectIcon::IconMsg(CGmEffectIcon* self, const FrameMsgHdr* hdr, void* param) {
    switch (hdr->msgId) {
    case GM_EFFECT_ICON_MSG_ACTIVATE: self->Pop(param != nullptr); return true;
    case GM_EFFECT_ICON_MSG_QUADRANT: {
        const GmEffectTipPlace place = GmEffectTooltipPlacement((uint32_t)(uintptr_t)param);
        FrameSetTooltipStyle(self->m_frameId, place.anchor, place.placement, FramePoint{0, 0});
        return true;
    }
    default: return false;
    }
}

bool CGmEffectIcon::TipsOff() { return PrefGetFlag(GM_EFFECT_PREF_NO_TIPS) != 0; }

// Makes the image child under the given code and hands it the skill id by value in the message
// parameter. Returns 0 if the frame could not be made, which callers must allow for.
uint32_t CGmEffectIcon::CreateSkillImage(uint32_t code, uint32_t styles, uint32_t skill) {
    uint32_t image = FrameCreate(m_frameId, styles, code, GmCtlSkillImageProc, nullptr, nullptr);
    if (!image)
        return 0;
    FrameSetMouseFlags(image, 0, ~0u);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)skill, nullptr);
    return image;
}

// --- The skill effect icon --------------------------------------------------------------------

namespace {

constexpr uint32_t SKILL_IMAGE_STYLES = GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME | FRAME_STYLE_FILL_PARENT;
constexpr uint32_t CHILD_SKILL_IMAGE  = 0;
constexpr uint32_t LEVEL_BONUS        = 100;  // a level above 99 is shown less 100
constexpr uint32_t SKILL_INTERACT     = 2854; // its icon interacts rather than announces
constexpr uint32_t INTERACT_EFFECT    = 8;

// The layout in which UI_MSG_BUFF_TARGET_EXTENDED is read; it must match what the sender passes.
// It names no agent, so Extend goes by the buff id alone.
struct Extended {
    uint32_t buffId, level;
    float    duration;
};

const uint32_t s_skillMessages[] = {UI_MSG_BUFF_TARGET_ADDED, UI_MSG_BUFF_TARGET_EXTENDED, UI_MSG_BUFF_TARGET_REMOVED,
                                    UI_MSG_PREF_FLAG_CHANGED};

// One icon stands for one skill on one agent and gathers all buffs of that skill in m_buffs. The
// last entry gives the level shown, while the countdown is kept apart from the entries and follows
// the longest time left that was reported.
class SkillIcon : public CGmEffectIcon {
public:
    struct Entry {
        uint32_t buffId, caster, level;
    };
    uint32_t           m_agentId = 0, m_skillId = 0;
    std::vector<Entry> m_buffs;  // by level, ascending
    uint32_t           m_level = 0;
    // m_elapsed and m_nextBlink are seconds on the same clock, which starts at 0 with each
    // StartTimer; m_longest only grows and serves as the full length for the image's countdown.
    float              m_duration = 0, m_elapsed = 0, m_longest = 0, m_nextBlink = 0;
    bool               m_counting = false;

    uint32_t ImageCode() const override { return CHILD_SKILL_IMAGE; }
    uint32_t FloaterCode() const override { return 1; }
    int32_t  FloaterLayer() const override { return 1; }

    void OnCreate(void* record) override {
        const GmEffectSkillIconCreate* create = (const GmEffectSkillIconCreate*)CreateParam(record);
        if (!create || !create->agent || !create->skill)
            ErrAssert("m_agentId && m_skillId", __FILE__, __LINE__);
        m_agentId = create->agent;
        m_skillId = create->skill;
        CreateSkillImage(CHILD_SKILL_IMAGE, SKILL_IMAGE_STYLES, m_skillId);
        SetTip();
        for (uint32_t msg : s_skillMessages)
            FrameRegisterMsg(m_frameId, msg);
    }
    // Runs only while a countdown does, since StartTimer registers the time message and the end of
    // the countdown unregisters it.
    void OnTime(void* record) override {
        const FrameTimeMsg* time = (const FrameTimeMsg*)record;
        if (!time || !m_counting)
            return;
        m_elapsed += time->elapsed;
        const uint32_t image = FrameGetChild(m_frameId, CHILD_SKILL_IMAGE);
        // Running out only dims the image and stops the clock. The entries stay, and the icon
        // reports itself gone only when the removal messages have emptied the list.
        if (m_elapsed > m_duration) {
            if (image)
                FrameSetOpacity(image, GM_EFFECT_BLINK_DIM);
            m_counting = false;
            FrameUnregisterMsg(m_frameId, FRAME_MSG_TIME);
            return;
        }
        if (m_elapsed < m_nextBlink)
            return;
        if (image)
            FrameSetOpacity(image, FrameGetOpacity(image) <= GM_EFFECT_BLINK_DIM ? 1.0f : GM_EFFECT_BLINK_DIM);
        // The next toggle is counted from the planned time, not from m_elapsed, so a slow frame
        // does not shift the rhythm. For 10 seconds the toggles fall at 8, 8.25 and about 8.47,
        // closer together towards the end.
        m_nextBlink += GmEffectBlinkStep(m_duration, m_nextBlink);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // Only a left press with no other button held counts; other presses go unanswered.
        if (!mouse || mouse->button != 0 || (mouse->buttonState & ~1u))
            return;
        // Walks from the back of the list, where higher levels are inserted, and selects the first
        // caster that still validates. Casters that are 0 or no longer valid are passed over, and
        // if none is left nothing is selected.
        for (auto it = m_buffs.rbegin(); it != m_buffs.rend(); ++it) {
            if (it->caster && AvValidate(it->caster)) {
                GmViewSelectRecord select = {
                    UiMsgGameSelect::FLAG_DUE_TO_CLICK | UiMsgGameSelect::FLAG_NO_INTERACT |
                        (mouse->doubleClick ? UiMsgGameSelect::FLAG_DBL_CLICK : 0u),
                    it->caster};
                FrameBroadcastMsg(UI_MSG_SELECT_AGENT, &select, nullptr);
                break;
            }
        }
        if (GmChatIsCallTargetHeld()) {
            if (m_skillId == SKILL_INTERACT)
                CharCliAgentInteract(INTERACT_EFFECT, m_agentId);
            else
                CharCliAgentRequest39(m_agentId, m_skillId);
        }
        Answer(1);
    }

    void AddBuff(const BuffTarget& buff) {
        // The same buff can arrive by the parent's ADD_BUFF and by the broadcast; the second
        // arrival is dropped, without a new timer or notice.
        for (const Entry& e : m_buffs)
            if (e.buffId == buff.buffId)
                return;
        auto at = m_buffs.begin();
        // A new entry goes before entries of equal level: 12 added to 5, 12 gives 5, new 12, old
        // 12, so the older one stays last and is tried first on a click.
        while (at != m_buffs.end() && at->level < buff.value)
            ++at;
        m_buffs.insert(at, Entry{buff.buffId, buff.sourceAgent, buff.value});
        // The server's duration: only a finite, positive one counts down.
        if (buff.duration > 0 && std::isfinite(buff.duration)) {
            // The buff may have started earlier: 30 seconds that began 12000 ms ago leave 18. If
            // nothing is left the buff is still listed, just without a countdown.
            const float left = buff.duration - (float)(CharNow() - buff.startMs) / 1000.0f;
            if (left > 0)
                StartTimer(left);
        }
        LevelChanged();
        FrameNotifyParent(m_frameId, GM_EFFECT_ICON_NOTIFY_ACTIVE, 0, 0);
    }
    // Updates a listed buff in place; an unknown id is ignored. Unlike in AddBuff the duration is
    // taken as the time left from now, with no start time to subtract.
    void Extend(const Extended& ext) {
        for (Entry& e : m_buffs) {
            if (e.buffId != ext.buffId)
                continue;
            e.level = ext.level;
            if (ext.duration > 0 && std::isfinite(ext.duration))
                StartTimer(ext.duration);
            LevelChanged();
            FrameNotifyParent(m_frameId, GM_EFFECT_ICON_NOTIFY_ACTIVE, 0, 0);
            return;
        }
    }
    // Erases the entry and tells the parent when the last one is gone; the icon does not destroy
    // its own frame. Nothing of the object is touched after that notice, which matters if the
    // parent destroys the icon in answer.
    void Remove(uint32_t buffId) {
        for (size_t i = m_buffs.size(); i-- > 0;) {
            if (m_buffs[i].buffId != buffId)
                continue;
            m_buffs.erase(m_buffs.begin() + (ptrdiff_t)i);
            LevelChanged();
            if (m_buffs.empty())
                FrameNotifyParent(m_frameId, GM_EFFECT_ICON_NOTIFY_GONE, 0, 0);
            return;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        SkillIcon* self = static_cast<SkillIcon*>(ctl);
        *answer         = 1;
        if (IconMsg(self, hdr, param))
            return true;
        switch (hdr->msgId) {
        case GM_EFFECT_ICON_MSG_ADD_BUFF:
            if (param)
                self->AddBuff(*(const BuffTarget*)param);
            return true;
        case UI_MSG_BUFF_TARGET_ADDED: {
            const CharClient::BuffTargetAddedMsg* added = (const CharClient::BuffTargetAddedMsg*)param;
            // The broadcast reaches icons of other agents and skills too, so both must match
            // before the buff is taken.
            if (added && added->record && added->agent == self->m_agentId && added->record->skill == self->m_skillId)
                self->AddBuff(*added->record);
            return true;
        }
        case UI_MSG_BUFF_TARGET_EXTENDED:
            if (param)
                self->Extend(*(const Extended*)param);
            return true;
        // Here the parameter is the buff id itself, not a pointer as in the two cases above.
        case UI_MSG_BUFF_TARGET_REMOVED: self->Remove((uint32_t)(uintptr_t)param); return true;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (param && *(const uint32_t*)param == GM_EFFECT_PREF_NO_TIPS)
                self->SetTip();
            return true;
        default: *answer = 0; return false;
        }
    }

private:
    // Restarts the countdown only if t outlasts what is left. With 20 seconds of which 5 have
    // passed, 10 is ignored, while 18 starts anew and the image gets 18 of 20. Callers pass t
    // above 0, so a fresh or run-out countdown always gives way.
    void StartTimer(float t) {
        if (m_duration - m_elapsed >= t)
            return;
        m_longest  = std::fmax(m_longest, t);
        m_elapsed  = 0;
        m_duration = t;
        m_nextBlink = GmEffectBlinkStart(t);
        m_counting = true;
        if (uint32_t image = FrameGetChild(m_frameId, CHILD_SKILL_IMAGE)) {
            // Undoes the dimming that a blink or a run-out countdown may have left.
            FrameSetOpacity(image, 1.0f);
            GmCtlSkillImageTime time = {t, m_longest};
            FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_DURATION, &time, nullptr);
        }
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
    }
    // Works on a copy, so the entries keep the raw level: 112 is shown as 12 yet is inserted above
    // a 15. An empty list counts as level 0, and the tooltip is rebuilt only when the shown number
    // changes.
    void LevelChanged() {
        uint32_t level = m_buffs.empty() ? 0 : m_buffs.back().level;
        if (level >= LEVEL_BONUS)
            level -= LEVEL_BONUS;
        if (level == m_level)
            return;
        m_level = level;
        SetTip();
    }
    // Has to run again whenever the level or the tooltip preference changes, because the level is
    // handed over as a number at this moment.
    void SetTip() {
        if (TipsOff()) {
            FrameClearTooltip(m_frameId);
            return;
        }
        GmTipSkillSet(m_frameId, TipSkillMsgCreate{m_skillId, 0, TIP_SKILL_POWER_GIVEN, m_agentId, m_level});
    }
};

// --- The icon of a kept-up effect -------------------------------------------------------------

constexpr uint32_t CHILD_UPKEEP_IMAGE = 1;
constexpr uint32_t UPKEEP_IMAGE_STYLES = FRAME_STYLE_FILL_PARENT;

// Stands for exactly one buff that m_sourceAgentId keeps up on another agent, so it needs no list
// and no timer. Image and floater have codes 1 and 0, the reverse of SkillIcon, which is why the
// shared code asks ImageCode and FloaterCode.
class UpkeepIcon : public CGmEffectIcon {
public:
    uint32_t               m_sourceAgentId = 0;
    CharClient::BuffSource m_sourceBuff    = {};

    uint32_t ImageCode() const override { return CHILD_UPKEEP_IMAGE; }
    uint32_t FloaterCode() const override { return 0; }
    int32_t  FloaterLayer() const override { return 1; }

    void OnCreate(void* record) override {
        const GmEffectUpkeepIconCreate* create = (const GmEffectUpkeepIconCreate*)CreateParam(record);
        if (!create || !create->sourceAgent || !create->buff.buffId)
            ErrAssert("m_sourceAgentId && m_sourceBuff.buffId", __FILE__, __LINE__);
        m_sourceAgentId = create->sourceAgent;
        m_sourceBuff    = create->buff;
        if (uint32_t image = CreateSkillImage(CHILD_UPKEEP_IMAGE, UPKEEP_IMAGE_STYLES, m_sourceBuff.skill))
            FrameSetLayer(image, 0);
        SetTip();
        FrameRegisterMsg(m_frameId, UI_MSG_BUFF_SOURCE_REMOVED);
        FrameRegisterMsg(m_frameId, UI_MSG_PREF_FLAG_CHANGED);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0 || (mouse->buttonState & ~1u))
            return;
        // A double click asks for the effect to be dropped and does nothing else; a single click
        // selects the target if it is still valid and, with the call key held, announces the
        // effect even if it is not.
        if (mouse->doubleClick) {
            CharCliRequest47(m_sourceBuff.buffId);
        } else {
            if (AvValidate(m_sourceBuff.targetAgent))
                AvSetManualAgent(m_sourceBuff.targetAgent);
            if (GmChatIsCallTargetHeld())
                CharCliAgentRequest38(m_sourceAgentId, m_sourceBuff.buffId);
        }
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        UpkeepIcon* self  = static_cast<UpkeepIcon*>(ctl);
        // Only meaningful for the messages of the switch below; IconMsg's messages carry plain
        // values here, so w must not be read before the message is known.
        const uint32_t* w = (const uint32_t*)param;
        *answer           = 1;
        if (IconMsg(self, hdr, param))
            return true;
        switch (hdr->msgId) {
        case UI_MSG_BUFF_SOURCE_REMOVED:
            // Agent and buff id must both match. As the icon holds a single buff, its removal is
            // reported as gone at once.
            if (w && w[0] == self->m_sourceAgentId && w[1] == self->m_sourceBuff.buffId)
                FrameNotifyParent(self->m_frameId, GM_EFFECT_ICON_NOTIFY_GONE, 0, 0);
            return true;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (w && w[0] == GM_EFFECT_PREF_NO_TIPS)
                self->SetTip();
            return true;
        default: *answer = 0; return false;
        }
    }

private:
    void SetTip() {
        if (TipsOff()) {
            FrameClearTooltip(m_frameId);
            return;
        }
        const GmUpkeepInfoCreate tip = {m_sourceBuff.buffId, m_sourceBuff.skill, m_sourceBuff.targetAgent};
        FrameSetTooltip(m_frameId, 0, GmUpkeepInfoProc, &tip, sizeof(tip));
    }
};

}  // namespace

uint32_t GmEffectSkillIconProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<SkillIcon>(hdr, param, result);
}

uint32_t GmEffectUpkeepIconProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UpkeepIcon>(hdr, param, result);
}

// Returns false and leaves out untouched for a null out or a frame that is no skill icon. After a
// countdown has run out, elapsed stays above duration, so counting tells whether the times are
// live.
bool GmEffectSkillIconGetState(uint32_t icon, GmEffectSkillIconState* out) {
    const SkillIcon* s = UiCtlFind<SkillIcon>(icon);
    if (!s || !out)
        return false;
    *out = {s->m_level, (uint32_t)s->m_buffs.size(), s->m_duration, s->m_elapsed, s->m_nextBlink, s->m_counting};
    return true;
}
