// The status dot control: four condition dots and a combo-state icon for a
// character, packed from the right edge. At most one control of the class
// shows a combo icon: a combo change of another agent hides this one's.
// Each child paints its cell of the dot or combo art; a combo state out of
// range (from the server) is logged and hides the icon.
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "sk/ui/game/hud/GmHudArt.h"
#include "sk/ui/game/hud/GmHudPrivate.h"
#include "base/rtl/Log.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

constexpr uint32_t CHILD_COMBO = 0, CHILDREN = 5;
constexpr uint32_t DOT_CHANGE_MASK = 0x8882;
constexpr uint32_t CHAR_COMBO_STATES = 4;
constexpr float    SIDE_MAX = 16;

struct DotObj {
    uint32_t frame;
    uint32_t agent;
};

DotObj* Obj(uint32_t frame) { return GmHudObj<DotObj>(frame); }
bool IsCharView(uint32_t agent) { return AvValidate(agent) && AvGetType(agent) == AV_TYPE_CHAR; }

void ShowDots(DotObj* o, uint32_t status) {
    uint32_t mask = IsCharView(o->agent) ? GmAgentStatusDotMask(status) : 0;
    for (uint32_t i = 0; i < 4; ++i)
        if (uint32_t dot = FrameGetChild(o->frame, 1 + i))
            FrameShow(dot, (mask >> i) & 1);
}

void ShowCombo(DotObj* o, uint32_t state) {
    uint32_t combo = FrameGetChild(o->frame, CHILD_COMBO);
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
        uint32_t child = FrameGetChild(o->frame, code);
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
        if (uint32_t child = FrameGetChild(o->frame, code))
            width += FrameIsShown(child) ? side : 0;
    *m->wanted = FrameSize{width, side};
}

// A dot (children 1..4: dot images 0..3) or the combo icon (child 0: the
// image in its user value, plus one; 0 none).
uint32_t DotImageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_PAINT && param) {
        uint32_t code = FrameGetChildCode(hdr->frameId);
        uint32_t combo = (uint32_t)FrameGetUserValue(hdr->frameId);
        if (code != CHILD_COMBO)
            GmHudPaintCell(hdr->frameId, *(const FramePaintMsg*)param, GM_HUD_ART_DOTS, code - 1);
        else if (combo)
            GmHudPaintCell(hdr->frameId, *(const FramePaintMsg*)param, GM_HUD_ART_COMBO, combo - 1);
    }
    return FrameDefProc(hdr, param, result);
}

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
    if (hdr->msgId == FRAME_MSG_CREATE) {
        DotObj* o = new DotObj{hdr->frameId, 0};
        FrameSetUserValue(hdr->frameId, (uintptr_t)o);
        for (uint32_t code = 0; code < CHILDREN; ++code)
            FrameCreate(hdr->frameId, FRAME_STYLE_HIDDEN, code, DotImageProc, nullptr, nullptr);
        FrameSetMouseFlags(hdr->frameId, 0, ~0u);
        FrameRegisterMsg(hdr->frameId, UI_MSG_CHAR_STATUS_CHANGED);
        FrameRegisterMsg(hdr->frameId, UI_MSG_CHAR_COMBO_CHANGED);
        return 1;
    }
    DotObj* o = Obj(hdr->frameId);
    if (!o)
        return FrameDefProc(hdr, param, result);
    const uint32_t* words = (const uint32_t*)param;
    switch (hdr->msgId) {
    case FRAME_MSG_DESTROY: GmHudObjFree<DotObj>(hdr->frameId); break;
    case 70: ShowAgent(o, (uint32_t)(uintptr_t)param); return 1;
    case UI_MSG_CHAR_STATUS_CHANGED:
        if (words && o->agent && words[0] == o->agent && (words[2] & DOT_CHANGE_MASK))
            ShowDots(o, words[1]);
        return 1;
    case UI_MSG_CHAR_COMBO_CHANGED:
        if (words && o->agent && words[0] == o->agent)
            ShowCombo(o, words[1]);
        else if (words)
            ShowCombo(o, 0);
        return 1;
    case FRAME_MSG_SIZE:
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)param)
            Arrange(o, size->contentWidth, size->contentHeight);
        return 1;
    case FRAME_MSG_MEASURE: Measure(o, (const FrameMeasureMsg*)param); return 1;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}
