// The experience bar and its attribute-point hint.
#include "sk/ui/game/GmLevelProgress.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlProgress.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlProgress.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmAttrib.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

// Keeps an experience bar in step with the character's stats and shows a hint button beside it.
// Stat messages arrive in ClassMsg and lead to Update, which reads the current values again. The
// hint is driven by its preference flag alone: a level change, a click or spent points only set or
// clear the flag, and the flag's change message then calls ShowHint. OnRectChanged records where
// the bar lies in its parent, and OnSize uses that to choose the hint's side.
constexpr uint32_t STAT_EXPERIENCE = 0, STAT_LEVEL = 9;
constexpr uint32_t TEXT_LEVEL = 821, TEXT_HINT = 822;
constexpr uint32_t BAR_STYLES = 0x10080, HINT_STYLES = 0x20120;
constexpr uint32_t BAR_SKIN = 4;
constexpr uint32_t BAR_MOUSE_FLAGS = 17;

class GmLevelProgress : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        uint32_t bar = FrameCreate(m_frameId, BAR_STYLES, GM_LEVEL_PROGRESS_CHILD_BAR, UiCtlProgressStatProc, nullptr,
                                   nullptr);
        if (FrameIsValid(bar)) {
            FrameSetMouseFlags(bar, BAR_MOUSE_FLAGS, 0);
            FrameSendMsg(bar, UICTL_STAT_MSG_SET_SKIN, (void*)(uintptr_t)BAR_SKIN, nullptr);
        }
        // The messages registered below report changes only, so the hint and the bar are first
        // filled from the current state.
        ShowHint(PrefGetFlag(GM_LEVEL_PROGRESS_PREF_HINT) != 0);
        Update(true);
        FrameRegisterMsg(m_frameId, UI_MSG_ATTRIB_POINTS_AVAIL_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_STAT_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_PREF_FLAG_CHANGED);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        GmLevelProgress* self = static_cast<GmLevelProgress*>(ctl);
        switch (hdr->msgId) {
        case UI_MSG_ATTRIB_POINTS_AVAIL_CHANGED:
            // The hint goes once the message's second word is 0; a null parameter is ignored.
            if (param && ((const uint32_t*)param)[1] == 0)
                PrefSetFlag(GM_LEVEL_PROGRESS_PREF_HINT, 0);
            break;
        case UI_MSG_CHAR_STAT_CHANGED: {
            // The parameter is the stat's number itself, not a pointer to it.
            const uint32_t stat = (uint32_t)(uintptr_t)param;
            // The bar's text depends on the level only, so an experience change moves the bar
            // without encoding the text again.
            if (stat == STAT_EXPERIENCE) {
                self->Update(false);
            } else if (stat == STAT_LEVEL) {
                self->Update(true);
                // Nothing is shown here directly: the hint appears when the flag's change message
                // comes back to this class.
                PrefSetFlag(GM_LEVEL_PROGRESS_PREF_HINT, 1);
            }
            break;
        }
        case UI_MSG_PREF_FLAG_CHANGED:
            // Changes of other preferences are ignored, and the value is read from the preference,
            // not from the message.
            if (param && ((const PrefUiMsg*)param)->pref == GM_LEVEL_PROGRESS_PREF_HINT)
                self->ShowHint(PrefGetFlag(GM_LEVEL_PROGRESS_PREF_HINT) != 0);
            break;
        default:
            break;
        }
        return false;
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note->childCode == GM_LEVEL_PROGRESS_CHILD_HINT && note->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // The parent is told before the flag is cleared, because clearing it can lead through
            // ShowHint to the destruction of the button that was clicked.
            FrameNotifyParent(m_frameId, GM_LEVEL_PROGRESS_NOTIFY_HINT, 0, 0);
            PrefSetFlag(GM_LEVEL_PROGRESS_PREF_HINT, 0);
        } else if (note->childCode == GM_LEVEL_PROGRESS_CHILD_BAR && note->notifyId == FRAME_NOTIFY_MOUSE_DOWN &&
                   note->param == 0) {
            // The agent is selected only if the agent view knows it, so a click without a valid
            // character does nothing.
            const uint32_t agent = CharCliAgentGetControlled();
            if (AvValidate(agent))
                AvSetManualAgent(agent);
        }
    }
    void OnRectChanged(void* record) override {
        const FrameRectChangedMsg* r = (const FrameRectChangedMsg*)record;
        if (!r)
            return;
        // Compares centres, with y running up. In a parent of 800 by 600, a bar at (10, 560) sized
        // 780 by 20 has its centre at (400, 570): horizontal, upper, and not right, since 400 is
        // not past the middle.
        const bool vertical = r->height > r->width, upper = r->parentHeight / 2 < r->y + r->height / 2,
                   right = r->parentWidth / 2 < r->x + r->width / 2;
        // A new layout is requested only when one of the three facts flips, so moving the bar
        // within the same quarter costs none.
        if (vertical != m_vertical || upper != m_upper || right != m_right) {
            m_vertical = vertical, m_upper = upper, m_right = right;
            FrameInvalidateSize(m_frameId);
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, h = size->contentHeight;
        // The bar fills the whole frame; the hint is placed outside the frame's own rectangle.
        FrameSetRect(FrameGetChild(m_frameId, GM_LEVEL_PROGRESS_CHILD_BAR), {0, 0}, {w, h});
        uint32_t hint = FrameGetChild(m_frameId, GM_LEVEL_PROGRESS_CHILD_HINT);
        if (!hint)
            return;
        FrameSize s = FrameMeasureSize(hint, {w, h});
        // Beside a horizontal bar the hint is at least as wide as the bar.
        if (!m_vertical && s.width < w)
            s.width = w;
        // A hint wider than its bar grows towards the parent's middle: with a bar of 300 and a
        // hint of 340, x is -40 in the right half and 0 in the left. At a vertical bar it is
        // centred, so a width of 8 and a hint of 100 give -46.
        const float x = m_vertical ? (w - s.width) / 2 : m_right ? w - s.width : 0;
        // y runs up: in the upper half the hint hangs under the bar.
        const float y = m_upper ? -1 - s.height : h + 1;
        FrameSetRect(hint, {x, y}, s);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = GmLevelProgressMeasure(measure->width, measure->height);
        Answer(0);
    }

private:
    // Reads everything afresh, so it can be called at any time; without a bar child it does
    // nothing.
    void Update(bool withText) {
        uint32_t bar = FrameGetChild(m_frameId, GM_LEVEL_PROGRESS_CHILD_BAR);
        if (!bar)
            return;
        const uint32_t experience = CharCliStatGet(STAT_EXPERIENCE);
        uint32_t       start = 0, term = 0;
        CharCliLevelGetBounds(experience, &start, &term);
        const GmAttribBar shown = GmAttribExperienceBar(experience, start, term);
        CtlProgressSetMax(bar, shown.max);
        CtlProgressSetCurrent(bar, shown.value);
        if (withText)
            CtlProgressSetCodedText(bar, TextEncode(TEXT_LEVEL, {TextParam(TEXT_PARAM_NUM1, CharCliStatGet(STAT_LEVEL))}));
    }
    // Safe to repeat: the button is created only if absent and destroyed only if present, so the
    // child itself records whether the hint is shown.
    void ShowHint(bool show) {
        uint32_t hint = FrameGetChild(m_frameId, GM_LEVEL_PROGRESS_CHILD_HINT);
        if (show && !hint) {
            hint = FrameCreate(m_frameId, HINT_STYLES, GM_LEVEL_PROGRESS_CHILD_HINT, UiCtlTipButtonProc, nullptr, nullptr);
            if (FrameIsValid(hint))
                FrameSendMsg(hint, CTLBTN_MSG_SET_CODED_TEXT, (void*)TextEncodeId(TEXT_HINT), nullptr);
        } else if (!show && hint) {
            FrameDestroy(hint);
        }
    }

    bool m_vertical = false, m_upper = false, m_right = false;
};

}  // namespace

uint32_t GmLevelProgressProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmLevelProgress>(hdr, param, result);
}

// A square room counts as horizontal, as it does in OnRectChanged. A room of 500 by 100 gives a
// bar 40 thick, 500 by 30 gives 30, and 20 by 10 gives 4 in place of 1.6. The minimum is applied
// last, so it wins over a room thinner than 4.
FrameSize GmLevelProgressMeasure(float width, float height) {
    if (height <= width) {
        float thick = 0.08f * width < height ? 0.08f * width : height;
        return {width, thick < 4 ? 4 : thick};
    }
    float thick = 0.08f * height < width ? 0.08f * height : width;
    return {thick < 4 ? 4 : thick, height};
}
