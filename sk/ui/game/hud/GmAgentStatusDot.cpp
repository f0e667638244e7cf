// The status dot control: four condition dots and a combo-state icon for a
// character, packed from the right edge. At most one control of the class
// shows a combo icon: a combo change of another agent hides this one's.
// Each child paints its cell of the dot or combo art; a combo state out of
// range (from the server) is logged and hides the icon.
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "sk/ui/game/hud/GmHudArt.h"
#include "sk/ui/controls/UiCtl.h"
#include "base/rtl/Log.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

constexpr uint32_t CHILD_COMBO = 0, CHILDREN = 5;
constexpr uint32_t DOT_CHANGE_MASK = 0x8882;
constexpr uint32_t CHAR_COMBO_STATES = 4;
constexpr float    SIDE_MAX = 16;

// The control's state; its handlers are DotCtl's below.
struct DotObj : CUiCtl {
    uint32_t agent = 0;
};

bool IsCharView(uint32_t agent) { return AvValidate(agent) && AvGetType(agent) == AV_TYPE_CHAR; }

void ShowDots(DotObj* o, uint32_t status) {
    uint32_t mask = IsCharView(o->agent) ? GmAgentStatusDotMask(status) : 0;
    for (uint32_t i = 0; i < 4; ++i)
        if (uint32_t dot = FrameGetChild(o->m_frameId, 1 + i))
            FrameShow(dot, (mask >> i) & 1);
}

void ShowCombo(DotObj* o, uint32_t state) {
    uint32_t combo = FrameGetChild(o->m_frameId, CHILD_COMBO);
    int32_t image = IsCharView(o->agent) ? GmAgentStatusComboImage(state) : -1;
    if (!combo)
        return;
    FrameSetUserValue(combo, image < 0 ? 0 : (uintptr_t)image + 1);
    FrameClearContent(combo);
    FrameShow(combo, image >= 0);
}

void ShowAgent(DotObj* o, uint32_t agent) {
    o->agent = agent;
    ShowDots(o, IsCharView(agent) ? AvGetCharStatus(agent) : 0);
    ShowCombo(o, 0);
}

void Arrange(DotObj* o, float width, float height) {
    float side = height < SIDE_MAX ? height : SIDE_MAX;
    float right = width;
    for (uint32_t code = 0; code < CHILDREN; ++code) {
        uint32_t child = FrameGetChild(o->m_frameId, code);
        if (!child || !FrameIsShown(child))
            continue;
        float bottom = (height - side) / 2;
        FrameSetRect(child, FramePoint{right - side, bottom}, FrameSize{side, side});
        right -= side;
    }
}

void Measure(DotObj* o, const FrameMeasureMsg* m) {
    if (!m || !m->wanted)
        return;
    float side = m->height < SIDE_MAX ? m->height : SIDE_MAX;
    float width = 0;
    for (uint32_t code = 0; code < CHILDREN; ++code)
        if (uint32_t child = FrameGetChild(o->m_frameId, code))
            width += FrameIsShown(child) ? side : 0;
    *m->wanted = FrameSize{width, side};
}

// A dot (children 1..4: dot images 0..3) or the combo icon (child 0: the
// image in its user value, plus one; 0 none).
class DotImage : public CUiCtl {
public:
    void OnPaint(void* param) override {
        if (!param)
            return;
        uint32_t code  = FrameGetChildCode(m_frameId);
        uint32_t combo = (uint32_t)FrameGetUserValue(m_frameId);
        if (code != CHILD_COMBO)
            GmHudPaintCell(m_frameId, *(const FramePaintMsg*)param, GM_HUD_ART_DOTS, code - 1);
        else if (combo)
            GmHudPaintCell(m_frameId, *(const FramePaintMsg*)param, GM_HUD_ART_COMBO, combo - 1);
    }
};

uint32_t DotImageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DotImage>(hdr, param, result);
}

// The control: 70 shows an agent; the status and combo broadcasts follow it.
class DotCtl : public DotObj {
public:
    void OnCreate(void*) override {
        for (uint32_t code = 0; code < CHILDREN; ++code)
            FrameCreate(m_frameId, FRAME_STYLE_HIDDEN, code, DotImageProc, nullptr, nullptr);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_STATUS_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_COMBO_CHANGED);
        Answer(1);
    }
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
        DotObj*         o     = static_cast<DotCtl*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case 70: ShowAgent(o, (uint32_t)(uintptr_t)param); break;
        case UI_MSG_CHAR_STATUS_CHANGED:
            if (words && o->agent && words[0] == o->agent && (words[2] & DOT_CHANGE_MASK))
                ShowDots(o, words[1]);
            break;
        case UI_MSG_CHAR_COMBO_CHANGED:
            if (words && o->agent && words[0] == o->agent)
                ShowCombo(o, words[1]);
            else if (words)
                ShowCombo(o, 0);
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }
};

}  // namespace

uint32_t GmAgentStatusDotMask(uint32_t status) {
    return ((status & 0x80) ? 1u : 0u) | ((status & 0x2) ? 2u : 0u) | ((status & 0x800) ? 4u : 0u) |
           ((status & 0x8000) ? 8u : 0u);
}

int32_t GmAgentStatusComboImage(uint32_t state) {
    if (state >= CHAR_COMBO_STATES) {
        LogMsg(2, "Status dot: combo state %u dropped", state);
        return -1;
    }
    return (int32_t)state - 1;
}

uint32_t GmAgentStatusDotProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DotCtl>(hdr, param, result);
}
