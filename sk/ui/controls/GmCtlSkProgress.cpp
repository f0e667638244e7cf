// The skill progress control (icon, timed bar, start and end glows) and
// its glow frames.
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "engine/controls/CtlProgress.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/GmCtlSkProgress.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlProgress.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cmath>
#include <string>

namespace {

// Shows a skill as an icon with a timed bar, and plays fading glows over the icon when the skill
// starts or finishes. Messages arrive in ClassMsg, which sets the skill, starts the timing or
// switches to the start or finish look; the bar and icon are child frames driven by further
// messages. OnSize places the children with GmCtlSkillProgressBarRect, using the screen half that
// OnRectChanged recorded. Each glow is a child frame of its own class, which runs its fades from
// the values it was created with.
constexpr uint32_t ICON_STYLES = 0x100, BAR_STYLES = 0x100;
constexpr uint32_t SKIN_START = 0, SKIN_END = 2, SKIN_TIMED = 3;
constexpr float    WIDE_RATIO = 1.2f, MS_PER_SECOND = 1000;
constexpr uint32_t GLOW_TIMER = 0, GLOW_FADE_IN_FLAGS = 4, GLOW_FADE_OUT_FLAGS = 1, GLOW_BLEND = 7;
constexpr uint32_t GLOW_LAYER_MASK = 0x20, GLOW_PAINT_LAYER = 5;
constexpr uint32_t NOTIFY_CHILD_FORWARD = 5, NOTIFY_FORWARDED = 7, NOTIFY_BAR = 6;

// The settings of one glow: the child code it occupies, its layer and art, and its fade times in
// seconds around the peak opacity.
struct Glow {
    uint32_t code;
    int32_t  layer;
    uint32_t art;
    float    fadeIn, opacity, fadeOut;
};
// The fade-out begins when the fade-in ends, so this glow lasts 0.2 + 0.7 = 0.9 s, while
// GLOW_START2 lingers for 1.3 + 2.5 = 3.8 s.
const Glow GLOW_START1 = {GM_CTL_SKILL_PROGRESS_CHILD_GLOW1, 3, 155929, 0.2f, 1.0f, 0.7f};
const Glow GLOW_START2 = {GM_CTL_SKILL_PROGRESS_CHILD_GLOW2, 2, 155931, 1.3f, 0.7f, 2.5f};
const Glow GLOW_END    = {GM_CTL_SKILL_PROGRESS_CHILD_END_GLOW, 4, 155927, 0.2f, 0.8f, 1.1f};

class GmCtlSkillProgress : public CUiCtl {
public:
    // m_skillId holds the id after checking, with 0 from the start, so setting skill 0 on a new
    // control changes nothing. m_upperHalf is a flag kept by OnRectChanged and read by OnSize.
    uint32_t m_skillId = 0, m_upperHalf = 0;

    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        if (!BarOnly())
            if (uint32_t icon = FrameCreate(m_frameId, ICON_STYLES, GM_CTL_SKILL_PROGRESS_CHILD_ICON,
                                            GmCtlSkillImageProc, nullptr, nullptr))
                FrameSetLayer(icon, 1);
        if (uint32_t bar = FrameCreate(m_frameId, BAR_STYLES, GM_CTL_SKILL_PROGRESS_CHILD_BAR, UiCtlProgressActionProc,
                                       nullptr, nullptr)) {
            FrameSetLayer(bar, 0);
            FrameSetMouseFlags(bar, 0, 0xFFFFFFFF);
            Bar(UICTL_ACTION_MSG_SET_SKIN, SKIN_TIMED);
        }
    }

    // Notification 5 from any child goes up renumbered as 7. Number 6 goes up unchanged, but only
    // from the bar. Others stop here.
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note->notifyId == NOTIFY_CHILD_FORWARD)
            FrameNotifyParent(m_frameId, NOTIFY_FORWARDED, note->param, note->data);
        else if (note->notifyId == NOTIFY_BAR && note->childCode == GM_CTL_SKILL_PROGRESS_CHILD_BAR)
            FrameNotifyParent(m_frameId, NOTIFY_BAR, note->param, note->data);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, h = size->contentHeight;
        // The side of the icon's square. With the bar-only style it is 0, which leaves the full
        // width to a wide bar.
        const float s = BarOnly() ? 0 : std::fmin(w, h);
        uint32_t    bar = Child(GM_CTL_SKILL_PROGRESS_CHILD_BAR);
        // The bar reports the height it wants for the space on offer; a missing bar counts as 0.
        const float m = bar ? FrameMeasureSize(bar, FrameSize{w, h}).height : 0;
        // The glows take the same square as the icon. Glows exist only after a start or finish, so
        // absent children are skipped.
        for (uint32_t code : {(uint32_t)GM_CTL_SKILL_PROGRESS_CHILD_ICON, (uint32_t)GM_CTL_SKILL_PROGRESS_CHILD_END_GLOW,
                              (uint32_t)GM_CTL_SKILL_PROGRESS_CHILD_GLOW1, (uint32_t)GM_CTL_SKILL_PROGRESS_CHILD_GLOW2})
            if (uint32_t child = Child(code))
                FrameSetRect(child, {0, h - s}, {s, s});
        GmCtlSkillProgressBar r = GmCtlSkillProgressBarRect(w, h, s, m, m_upperHalf != 0);
        if (bar)
            FrameSetRect(bar, {r.x, r.y}, {r.width, r.height});
    }

    // The control's centre above or below the middle of the screen.
    void OnRectChanged(void*) override {
        const FrameRect rect = FrameGetRect(m_frameId), root = FrameGetRect(0);
        const uint32_t  upper = (rect.bottom + rect.top) / 2 > (root.bottom + root.top) / 2 ? 1 : 0;
        // A new layout is requested only when the half changes, not on every move. A centre
        // exactly on the middle counts as 0.
        if (upper != m_upperHalf) {
            m_upperHalf = upper;
            FrameInvalidatePosition(m_frameId);
        }
    }

    // Returns true for the messages handled here and false for the rest; the answer is 0 in both
    // cases.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmCtlSkillProgress* self = static_cast<GmCtlSkillProgress*>(ctl);
        *answer                  = 0;
        switch (hdr->msgId) {
        case GM_CTL_SKILL_PROGRESS_MSG_FINISH:
        case GM_CTL_SKILL_PROGRESS_MSG_FINISH_COMPLETED:
            self->Finish(hdr->msgId == GM_CTL_SKILL_PROGRESS_MSG_FINISH_COMPLETED);
            return true;
        case GM_CTL_SKILL_PROGRESS_MSG_START: self->Start(); return true;
        case GM_CTL_SKILL_PROGRESS_MSG_GET_SKILL:
            if (!result)
                ErrAssert("skillId", __FILE__, __LINE__);
            *(uint32_t*)result = self->m_skillId;
            return true;
        // The id travels in the pointer value itself, whereas the duration below is passed as a
        // pointer to a float.
        case GM_CTL_SKILL_PROGRESS_MSG_SET_SKILL: self->SetSkill((uint32_t)(uintptr_t)param); return true;
        case GM_CTL_SKILL_PROGRESS_MSG_SET_DURATION:
            if (!param)
                ErrAssert("seconds", __FILE__, __LINE__);
            self->SetDuration(*(const float*)param);
            return true;
        default: return false;
        }
    }

private:
    bool     BarOnly() const { return FrameTestStyles(m_frameId, GM_CTL_SKILL_PROGRESS_STYLE_BAR_ONLY) != 0; }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     Bar(uint32_t msg, uint32_t value) const {
        FrameSendMsg(Child(GM_CTL_SKILL_PROGRESS_CHILD_BAR), msg, (void*)(uintptr_t)value, nullptr);
    }
    // Sends the address of its own parameter, which is valid only until this call returns.
    void BarSpeed(float perSecond) const {
        FrameSendMsg(Child(GM_CTL_SKILL_PROGRESS_CHILD_BAR), CTL_PROGRESS_MSG_SET_SPEED, &perSecond, nullptr);
    }

    void MakeGlow(const Glow& glow) {
        if (BarOnly())
            return;
        // Removing the earlier glow restarts the effect from its first frame and keeps a single
        // child under this code.
        if (uint32_t old = Child(glow.code))
            FrameDestroy(old);
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(glow.art, path);
        // The path points into a local buffer; the glow copies the name in its OnCreate.
        const GmCtlSkillGlowCreate create = {path, {16, 16}, {8, 8, 4, 4}, glow.fadeIn, glow.opacity, glow.fadeOut};
        if (uint32_t frame = FrameCreate(m_frameId, 0, glow.code, GmCtlSkillGlowProc, &create, nullptr))
            FrameSetLayer(frame, glow.layer);
    }

    void Finish(bool completed) {
        MakeGlow(GLOW_END);
        Bar(UICTL_ACTION_MSG_SET_SKIN, SKIN_END);
        Bar(UICTL_ACTION_MSG_FLASH1, 0);
        // Current 1 of maximum 1 shows a full bar. Without completion, the bar keeps the progress
        // it had reached.
        if (completed) {
            Bar(CTL_PROGRESS_MSG_SET_MAX, 1);
            Bar(CTL_PROGRESS_MSG_SET_CURRENT, 1);
        }
    }

    void Start() {
        // Halts the bar's advance; SetDuration sets it running again.
        BarSpeed(0);
        MakeGlow(GLOW_START1);
        MakeGlow(GLOW_START2);
        Bar(UICTL_ACTION_MSG_SET_SKIN, SKIN_START);
        Bar(UICTL_ACTION_MSG_FLASH0, 0);
    }

    // A skill off the table (a server's) shows as no skill.
    void SetSkill(uint32_t skill) {
        skill = GmCtlSkillImageCheckSkill(skill);
        // Repeating the current skill sends nothing to the icon, its tip or the bar's text.
        if (skill == m_skillId)
            return;
        if (!BarOnly()) {
            uint32_t icon = Child(GM_CTL_SKILL_PROGRESS_CHILD_ICON);
            if (!icon)
                ErrAssert("iconFrameId", __FILE__, __LINE__);
            FrameSendMsg(icon, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)skill, nullptr);
            GmTipSkillSet(icon, {skill, 0, TIP_SKILL_POWER_DEFAULT, 0, 0});
        }
        CodedString name = TextEncodeId(ConstSkillGetData(skill)->nameText);
        FrameSendMsg(Child(GM_CTL_SKILL_PROGRESS_CHILD_BAR), CTL_PROGRESS_MSG_SET_CODED_TEXT, (void*)name, nullptr);
        m_skillId = skill;
    }

    void SetDuration(float seconds) {
        // Rounds up, so any positive duration gives at least 1 ms: 1.5 s gives 1500, and 0.0004 s
        // gives 1.
        double ms = std::ceil((double)seconds * MS_PER_SECOND);
        // Zero, negative and NaN durations, and those of 4e9 ms or more, give a maximum of 0. The
        // check also keeps the conversion to uint32_t in range.
        Bar(CTL_PROGRESS_MSG_SET_MAX, ms > 0 && ms < 4e9 ? (uint32_t)ms : 0);
        Bar(CTL_PROGRESS_MSG_SET_CURRENT, 0);
        // The maximum is in milliseconds and the bar advances 1000 per second, so it fills in the
        // given duration.
        BarSpeed(MS_PER_SECOND);
        Bar(UICTL_ACTION_MSG_SET_SKIN, SKIN_TIMED);
    }
};

class GmCtlSkillGlow : public CUiCtl {
public:
    // An owned copy, since the name in the creation record lives in the caller's buffer and
    // painting needs it later.
    std::wstring m_art;
    uint32_t     m_artDims[2] = {0, 0};
    FrameRect    m_edges      = {0, 0, 0, 0};
    float        m_fadeOut    = 0;

    void OnCreate(void* record) override {
        const GmCtlSkillGlowCreate* create = (const GmCtlSkillGlowCreate*)CreateParam(record);
        if (!create)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        if (!create->artworkStaticFilename)
            ErrAssert("createParam.artworkStaticFilename", __FILE__, __LINE__);
        m_art        = create->artworkStaticFilename;
        m_artDims[0] = create->artDims[0];
        m_artDims[1] = create->artDims[1];
        m_edges      = {create->edges[0], create->edges[1], create->edges[2], create->edges[3]};
        m_fadeOut    = create->fadeOut;
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        FrameFade(m_frameId, 0, create->opacity, create->fadeIn, GLOW_FADE_IN_FLAGS);
        // The timer fires once the fade-in time is over and starts the fade-out. An infinite
        // fade-out sets no timer, so the glow stays.
        if (!std::isinf(create->fadeOut))
            FrameSetTimer(m_frameId, GLOW_TIMER, create->fadeIn);
    }

    void OnTimer(const FrameMsgTimer* timer) override {
        // Fading from the current opacity avoids a jump if the fade-in has not quite reached its
        // peak.
        if (timer && timer->code == GLOW_TIMER)
            FrameFade(m_frameId, FrameGetOpacity(m_frameId), 0, m_fadeOut, GLOW_FADE_OUT_FLAGS);
    }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // The mask is bit 5, matching the layer number that the art is added to.
        if (paint && (paint->layers & GLOW_LAYER_MASK))
            FrameAddArtGrid(m_frameId, paint->frame, m_edges, m_art.c_str(), FrameArtDims{m_artDims[0], m_artDims[1]},
                            GLOW_BLEND, 0, GLOW_PAINT_LAYER, nullptr);
    }
};

}  // namespace

// Below a width to height ratio of 1.2 the bar is stacked against the icon, as wide as the icon.
// With w 40, h 60, s 40 and m 10 the icon spans y 20 to 60; the bar spans 60 to 70, beyond the
// content height, when upperHalf is set, and 10 to 20 otherwise. Testing h first avoids dividing
// by zero.
GmCtlSkillProgressBar GmCtlSkillProgressBarRect(float w, float h, float s, float m, bool upperHalf) {
    if (h > 0 && w / h < WIDE_RATIO)
        return {0, upperHalf ? h : h - s - m, s, m};
    // Beside the icon the bar is centred and never higher than the content. With w 200, h 40, s 40
    // and m 16 it starts at x 40, y 12 and measures 160 by 16.
    const float height = std::fmin(h, m);
    return {s, h / 2 - height / 2, w - s, height};
}

uint32_t GmCtlSkillProgressProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlSkillProgress>(hdr, param, result);
}

uint32_t GmCtlSkillGlowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlSkillGlow>(hdr, param, result);
}
