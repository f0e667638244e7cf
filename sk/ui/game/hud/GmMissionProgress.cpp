// The mission progress container, its items and their bars.
#include "sk/ui/game/hud/GmMissionProgress.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlProgress.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlProgress.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <cwchar>

namespace {

// Shows the mission client's progress entries as a tree of frames: the container holds items, an
// item holds a bar and a label, and a bar holds its fill. An entry's index is the link throughout:
// it is the item's child id and the create parameter of item and bar, which read the entry again
// when a change message names it. Layout runs down the tree: the container picks the orientation
// from its shape, sends it to its items, and they pass it on to their bars. The container adds and
// fades out items on the added and removed messages.
constexpr uint32_t ART_ITEM = 143005;   // 32 x 32 nine-grid
constexpr float    FADE_IN = 0.2f, FADE_OUT = 0.4f;
constexpr float    ROW_GAP = 3, COLUMN_GAP = 2;
constexpr float    BAR_THICK = 16, BAR_MIN_LENGTH = 150;
constexpr float    SMOOTH_SECONDS = 0.5f;
constexpr uint32_t ITEM_STYLES = 0x100, BAR_STYLES = 0x300, LABEL_STYLES = 0x80300, FILL_STYLES = 0x80;

// The create parameter is the index itself in the pointer's bits, not an address, so a null
// parameter is entry 0 and must not be followed or refused.
uint32_t IndexOf(const void* record) { return (uint32_t)(uintptr_t)CUiCtl::CreateParam(record); }

// On false the callers return at once, before they touch a child frame, which is what keeps the
// old text and bar in place.
bool Read(uint32_t index, MissionCliProgress* entry) {
    if (MissionCliGetProgress(index, entry))
        return true;
    LogMsg(2, "Mission progress: entry %u is gone, its item stays as it was", index);
    return false;
}

bool Gliding() { return MissionCliGetMission() == GM_MISSION_PROGRESS_GLIDING_MISSION; }

bool ValidOrientation(uint32_t orientation) {
    if (orientation < MISSION_PROGRESS_ORIENTATIONS)
        return true;
    LogMsg(2, "Mission progress: orientation %u ignored", orientation);
    return false;
}

// --- The bar ---------------------------------------------------------------------------

class GmMissionProgressBar : public CUiCtl {
public:
    // The fill gets its maximum before Update gives it a position, as positions count in steps up
    // to that maximum. The frame registers for changes last, once the fill and the first values
    // are in place.
    void OnCreate(void* record) override {
        m_index = IndexOf(record);
        uint32_t fill = FrameCreate(m_frameId, FILL_STYLES, GM_MISSION_PROGRESS_BAR_CHILD_FILL, UiCtlProgressFillProc,
                                    nullptr, nullptr);
        if (FrameIsValid(fill))
            CtlProgressSetMax(fill, GM_MISSION_PROGRESS_MAX);
        MissionCliProgress entry;
        // Shown and target start equal, so in the gliding mission a new bar stands at its value
        // instead of gliding up from 0. The entry is asked for directly here; a missing one is
        // logged by the Read in Update.
        if (MissionCliGetProgress(m_index, &entry))
            m_shown = m_target = entry.value;
        if (Gliding())
            FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
        Update();
        FrameRegisterMsg(m_frameId, UI_MSG_MISSION_PROGRESS_CHANGED);
    }
    // The step goes toward the target the last Update stored; the Update after it draws the new
    // m_shown and takes up a changed value as the target of the next step.
    void OnTime(void* record) override {
        if (!record)
            return;
        GmMissionProgressGlide(&m_shown, &m_velocity, m_target, ((const FrameTimeMsg*)record)->elapsed);
        Update();
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        // The bar takes the length it is offered but asks for at least 150, and its thickness is
        // fixed: across, an offer of 100 gives 150 x 16 and an offer of 240 gives 240 x 16.
        // Upright swaps the two sides.
        if (m_orientation == GM_MISSION_PROGRESS_ORIENTATION_ACROSS)
            *m->wanted = {m->width > BAR_MIN_LENGTH ? m->width : BAR_MIN_LENGTH, BAR_THICK};
        else
            *m->wanted = {BAR_THICK, m->height > BAR_MIN_LENGTH ? m->height : BAR_MIN_LENGTH};
        Answer(0);
    }
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            FrameSetRect(FrameGetChild(m_frameId, GM_MISSION_PROGRESS_BAR_CHILD_FILL), {0, 0},
                         {size->contentWidth, size->contentHeight});
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmMissionProgressBar* self = static_cast<GmMissionProgressBar*>(ctl);
        switch (hdr->msgId) {
        case UI_MSG_MISSION_PROGRESS_CHANGED:
            if ((uint32_t)(uintptr_t)param == self->m_index)
                self->Update();
            return false;
        case GM_MISSION_PROGRESS_MSG_SET_ORIENTATION:
            // The container sends the orientation at each of its layouts, so a repeated value has
            // to be dropped here; otherwise each layout would invalidate the bar's size again.
            if (ValidOrientation((uint32_t)(uintptr_t)param) && self->m_orientation != (uint32_t)(uintptr_t)param) {
                self->m_orientation = (uint32_t)(uintptr_t)param;
                FrameInvalidateSize(self->m_frameId);
            }
            *answer = 0;
            return true;
        default:
            return false;
        }
    }

private:
    void Update() {
        MissionCliProgress entry;
        uint32_t           fill = FrameGetChild(m_frameId, GM_MISSION_PROGRESS_BAR_CHILD_FILL);
        if (!fill || !Read(m_index, &entry))
            return;
        // When gliding, the entry's value becomes the target and the fill is set from m_shown,
        // which OnTime moves. Otherwise the value goes straight to the fill with the entry's
        // speed, scaled by the same 2048 so that both count in steps: a value of 0.5 is step 1024
        // and a speed of 0.25 is 512 steps.
        if (Gliding()) {
            m_target = entry.value;
            CtlProgressSetCurrent(fill, GmMissionProgressPosition(m_shown));
        } else {
            CtlProgressSetCurrent(fill, GmMissionProgressPosition(entry.value));
            CtlProgressSetSpeed(fill, entry.speed * GM_MISSION_PROGRESS_MAX);
        }
        // The fill kind travels in the parameter's bits, the two colours by address. Those
        // addresses point into the local entry, which ends with this call.
        FrameSendMsg(fill, UICTL_FILL_MSG_SET_ARROWS, (void*)(uintptr_t)entry.fillKind, nullptr);
        FrameSendMsg(fill, UICTL_FILL_MSG_SET_FILL_COLOR, &entry.fillColor, nullptr);
        FrameSendMsg(fill, UICTL_FILL_MSG_SET_BORDER_COLOR, &entry.borderColor, nullptr);
    }

    uint32_t m_index = 0, m_orientation = GM_MISSION_PROGRESS_ORIENTATION_ACROSS;
    // These are shares of a full bar, not steps; GmMissionProgressPosition converts them when the
    // fill is set. The velocity has to last from one time message to the next for the glide to
    // stay smooth.
    float    m_shown = 0, m_target = 0, m_velocity = 0;
};

uint32_t BarProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmMissionProgressBar>(hdr, param, result);
}

// --- An item ---------------------------------------------------------------------------

class GmMissionProgressItem : public CUiCtl {
public:
    void OnCreate(void* record) override {
        m_index = IndexOf(record);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        // The bar gets the item's own create parameter unchanged, so both read the same entry and
        // answer to the same index in change messages.
        FrameCreate(m_frameId, BAR_STYLES, GM_MISSION_PROGRESS_ITEM_CHILD_BAR, BarProc, CreateParam(record), nullptr);
        FrameCreate(m_frameId, LABEL_STYLES, GM_MISSION_PROGRESS_ITEM_CHILD_LABEL, CtlTextProc, nullptr, nullptr);
        // The pair 10, 12 belongs to m_left being false, its initial value. OnRectChanged sets the
        // style just when the side changes, so this line and that initial value must agree.
        FrameSetTooltipStyle(m_frameId, 10, 12, FramePoint{0, 0});
        Update();
        FrameRegisterMsg(m_frameId, UI_MSG_MISSION_PROGRESS_CHANGED);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & 1))
            UiArtGrid(m_frameId, paint->frame, ART_ITEM, 32, 32, 0);
    }
    void OnRectChanged(void* record) override {
        const FrameRectChangedMsg* r = (const FrameRectChangedMsg*)record;
        if (!r)
            return;
        // The item's middle decides the side: in a parent 800 wide, an item at x 100 and 200 wide
        // has its middle at 200, which is left of 400. A middle exactly on the line counts as
        // right.
        const bool left = r->x + r->width / 2 < r->parentWidth / 2;
        if (left != m_left) {
            m_left = left;
            FrameSetTooltipStyle(m_frameId, left ? 12 : 10, left ? 10 : 12, FramePoint{0, 0});
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, h = size->contentHeight;
        uint32_t    bar = FrameGetChild(m_frameId, GM_MISSION_PROGRESS_ITEM_CHILD_BAR);
        uint32_t    label = FrameGetChild(m_frameId, GM_MISSION_PROGRESS_ITEM_CHILD_LABEL);
        if (m_orientation == GM_MISSION_PROGRESS_ORIENTATION_ACROSS) {
            // The label is measured first because the bar gets what it leaves. With y running up,
            // the label takes the top: at height 30 and a label of 14, the label starts at y 16
            // and the bar fills 0 to 16. If the label is higher than the item, the bar's height
            // stops at 0 instead of going negative.
            const float lh = FrameMeasureSize(label, {w, h}).height;
            FrameSetRect(label, {0, h - lh}, {w, lh});
            FrameSetRect(bar, {0, 0}, {w, h - lh > 0 ? h - lh : 0});
        } else {
            FrameSetRect(bar, {0, 0}, {w, h});
        }
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        *m->wanted = Measure(m->width, m->height);
        Answer(0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmMissionProgressItem* self = static_cast<GmMissionProgressItem*>(ctl);
        switch (hdr->msgId) {
        case UI_MSG_MISSION_PROGRESS_CHANGED:
            if ((uint32_t)(uintptr_t)param == self->m_index)
                self->Update();
            return false;
        case GM_MISSION_PROGRESS_MSG_SET_ORIENTATION:
            if (ValidOrientation((uint32_t)(uintptr_t)param) && self->m_orientation != (uint32_t)(uintptr_t)param)
                self->SetOrientation((uint32_t)(uintptr_t)param);
            *answer = 0;
            return true;
        default:
            return false;
        }
    }

private:
    // Across, the item keeps the offered width and adds up the heights: a bar of 16 and a label of
    // 14 make 30. Upright, it is as wide as its bar and takes the offered height; the label is
    // hidden then and does not count. OnSize divides the space by the same rule.
    FrameSize Measure(float width, float height) const {
        const FrameSize available = {width, height};
        const FrameSize bar = FrameMeasureSize(FrameGetChild(m_frameId, GM_MISSION_PROGRESS_ITEM_CHILD_BAR), available);
        if (m_orientation != GM_MISSION_PROGRESS_ORIENTATION_ACROSS)
            return {bar.width, height};
        const FrameSize label = FrameMeasureSize(FrameGetChild(m_frameId, GM_MISSION_PROGRESS_ITEM_CHILD_LABEL), available);
        return {width, bar.height + label.height};
    }
    void Update() {
        MissionCliProgress entry;
        if (!Read(m_index, &entry))
            return;
        CtlTextSetCodedText(FrameGetChild(m_frameId, GM_MISSION_PROGRESS_ITEM_CHILD_LABEL), entry.label);
        // The tooltip's size is in bytes and includes the closing zero, so a text of 5 characters
        // passes the bytes of 6. An entry without a tooltip clears the one an earlier update may
        // have set.
        if (entry.tooltip)
            FrameSetTooltip(m_frameId, 0, UiTipPlainProc, entry.tooltip,
                            (uint32_t)((wcslen(entry.tooltip) + 1) * sizeof(wchar_t)));
        else
            FrameClearTooltip(m_frameId);
    }
    // Expects a value ClassMsg has found valid and different from the current one. The bar is told
    // and the label shown or hidden before the size is invalidated, so that the next measure finds
    // both children in the new orientation.
    void SetOrientation(uint32_t orientation) {
        m_orientation = orientation;
        FrameSendMsg(FrameGetChild(m_frameId, GM_MISSION_PROGRESS_ITEM_CHILD_BAR), GM_MISSION_PROGRESS_MSG_SET_ORIENTATION,
                     (void*)(uintptr_t)orientation, nullptr);
        FrameShow(FrameGetChild(m_frameId, GM_MISSION_PROGRESS_ITEM_CHILD_LABEL),
                  orientation == GM_MISSION_PROGRESS_ORIENTATION_ACROSS);
        FrameInvalidateSize(m_frameId);
    }

    uint32_t m_index = 0, m_orientation = GM_MISSION_PROGRESS_ORIENTATION_ACROSS;
    bool     m_left = false;
};

uint32_t ItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmMissionProgressItem>(hdr, param, result);
}

// --- The container -----------------------------------------------------------------------

class GmMissionProgress : public CUiCtl {
public:
    // Entries that exist before the container does are picked up here; those that come later
    // arrive through the added message.
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        for (uint32_t index = 0; index < MISSION_PROGRESS_ENTRIES; ++index) {
            MissionCliProgress entry;
            if (MissionCliGetProgress(index, &entry))
                Add(index);
        }
        FrameRegisterMsg(m_frameId, UI_MSG_MISSION_PROGRESS_ADDED);
        FrameRegisterMsg(m_frameId, UI_MSG_MISSION_PROGRESS_REMOVED);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        GmMissionProgress* self = static_cast<GmMissionProgress*>(ctl);
        const uint32_t     index = (uint32_t)(uintptr_t)param;
        if (hdr->msgId == UI_MSG_MISSION_PROGRESS_ADDED)
            self->Add(index);
        else if (hdr->msgId == UI_MSG_MISSION_PROGRESS_REMOVED)
            if (uint32_t item = FrameGetChild(self->m_frameId, index))
                FrameFade(item, 1, 0, FADE_OUT, FRAME_FADE_DESTROY);
        return false;
    }
    void OnRectChanged(void* record) override {
        const FrameRectChangedMsg* r = (const FrameRectChangedMsg*)record;
        if (!r)
            return;
        // With y running up, a middle above half the parent's height means the upper half: at y
        // 500 and height 80 in a parent of 600, the middle is 540 against 300. The two flags
        // choose the corner OnSize stacks from, so a change of either asks for a new layout.
        const bool upper = r->y + r->height / 2 > r->parentHeight / 2, left = r->x + r->width / 2 < r->parentWidth / 2;
        if (upper != m_upper || left != m_left) {
            m_upper = upper, m_left = left;
            FrameInvalidateSize(m_frameId);
        }
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        // The container takes whatever space it is offered; its items have no say in its size.
        if (m && m->wanted)
            *m->wanted = {m->width, m->height};
        Answer(0);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float    w = size->contentWidth, h = size->contentHeight;
        // A container wider than it is high stacks its items as rows; a square or higher one sets
        // them as columns.
        const uint32_t orientation = w > h ? GM_MISSION_PROGRESS_ORIENTATION_ACROSS : GM_MISSION_PROGRESS_ORIENTATION_UPRIGHT;
        float          along = 0;
        for (uint32_t item = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); item;
             item = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, item)) {
            // The orientation must arrive before the measure on the next line, because the item's
            // size depends on it.
            FrameSendMsg(item, GM_MISSION_PROGRESS_MSG_SET_ORIENTATION, (void*)(uintptr_t)orientation, nullptr);
            const FrameSize s = FrameMeasureSize(item, {w, h});
            // y runs up: the upper half stacks down from the top.
            if (orientation == GM_MISSION_PROGRESS_ORIENTATION_ACROSS) {
                // In the upper half y counts down from the top: at height 200, items 30 high stand
                // at y 170 and then 137, with the gap of 3 between them. In the lower half they
                // stand at 0 and 33.
                const float x = m_left ? 0 : w - s.width, y = m_upper ? h - along - s.height : along;
                FrameSetRect(item, {x, y}, s);
                along += s.height + ROW_GAP;
            } else {
                // Columns grow away from the side the container is on: at width 100, items 16 wide
                // stand at x 0 and 18 on the left, or at 84 and 66 on the right.
                const float x = m_left ? along : w - along - s.width, y = m_upper ? h - s.height : 0;
                FrameSetRect(item, {x, y}, s);
                along += s.width + COLUMN_GAP;
            }
        }
    }

private:
    // The index also comes from a message, so it is checked against the number of entries before
    // it serves as a child id. Adding an index whose item exists creates no second item but fades
    // the present one in.
    void Add(uint32_t index) {
        if (index >= MISSION_PROGRESS_ENTRIES)
            return;
        uint32_t item = FrameGetChild(m_frameId, index);
        if (!item) {
            item = FrameCreate(m_frameId, ITEM_STYLES, index, ItemProc, (const void*)(uintptr_t)index, nullptr);
            if (!FrameIsValid(item))
                return;
            // A new item starts invisible, so the fade below begins at 0. An item already there
            // fades from the opacity it has and does not blink.
            FrameSetOpacity(item, 0);
        }
        FrameFade(item, FrameGetOpacity(item), 1, FADE_IN, 0);
    }

    bool m_upper = true, m_left = true;
};

}  // namespace

uint32_t GmMissionProgressProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmMissionProgress>(hdr, param, result);
}

uint32_t GmMissionProgressPosition(float value) {
    // Written as a negated test so that a value that is not a number also gives 0 and does not
    // reach lround. As an example of the rounding below, 0.3 is 614.4 and becomes step 614.
    if (!(value > 0))
        return 0;
    if (value >= 1)
        return GM_MISSION_PROGRESS_MAX;
    return (uint32_t)std::lround(value * GM_MISSION_PROGRESS_MAX);
}

// Changes shown and velocity in place, so the caller must pass the same pair at each step, as the
// bar does with its members.
void GmMissionProgressGlide(float* shown, float* velocity, float target, float dt) {
    UiCtlSpringStep(shown, velocity, target, SMOOTH_SECONDS, dt);
}
