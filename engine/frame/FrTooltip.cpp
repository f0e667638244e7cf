// Tooltips: a frame's tip record (procedure, create parameter, anchor and
// placement), and the one tip window, a top-level child of the root with
// child code -1 that the mouse never hits, shown for the frame under the
// mouse (the active tooltip part).
//
// The tip is sized by its own content measured with nothing available and
// placed with its placement point on the anchor point of its owner's frame
// rectangle, plus the offset. It stays while the mouse is over the tip window
// itself. Game thread only.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <cstring>

// The record; a copied create parameter follows it in the same block.
struct FrameTip {
    uint32_t    styles;
    FrameProc   proc;
    const void* param;
    uint32_t    capacity;
    uint32_t    anchorFlags;
    uint32_t    placementFlags;
    float       offset[2];
};

constexpr uint32_t TIP_DEFAULT_ANCHOR    = FRAME_TIP_RIGHT | FRAME_TIP_TOP;
constexpr uint32_t TIP_DEFAULT_PLACEMENT = FRAME_TIP_LEFT | FRAME_TIP_BOTTOM;

// Game thread: the frame whose tooltip part is active, and the tip window.
static Frame*   s_active;
static uint32_t s_tipId;

static uint32_t TipWindowId() { return s_tipId && FrameIdValidate(s_tipId) ? s_tipId : 0; }

bool FrameIsTipWindow(const Frame* frame) {
    return frame && frame->msg.childCode == FRAME_CODE_TOOLTIP && FrameRelGetParent(frame) == FrameGetRoot();
}

static void DestroyTipWindow() {
    uint32_t id = TipWindowId();
    s_tipId     = 0;
    if (id)
        FrameDestroy(id);
}

// Picks lo with loBit, else hi with hiBit, else the middle.
static float Pick(uint32_t flags, uint32_t loBit, uint32_t hiBit, float lo, float hi) {
    return (flags & loBit) ? lo : (flags & hiBit) ? hi : (lo + hi) / 2;
}

static void BuildTip() {
    ASSERT(s_active);
    FrameTip* tip = s_active->tip;
    if (!tip || !tip->proc)
        return;
    Frame* owner = s_active;
    Frame* frame = FrameCreateByRecord(FrameGetRoot(), tip->styles | FRAME_STYLE_POPUP, FRAME_CODE_TOOLTIP,
                                       tip->proc, tip->param, nullptr);
    ASSERT(frame);
    uint32_t id = frame->msg.id;
    s_tipId     = id;
    FrameSetMouseFlags(id, 0, 0xFFFFFFFF);
    FrameSize size = FrameMeasure(frame, {0, 0});
    if (!FrameIdValidate(id) || s_active != owner)
        return;
    tip               = owner->tip;
    const FrameRect r = owner->rect.frame;
    float ax = Pick(tip->anchorFlags, FRAME_TIP_LEFT, FRAME_TIP_RIGHT, r.left, r.right);
    float ay = Pick(tip->anchorFlags, FRAME_TIP_BOTTOM, FRAME_TIP_TOP, r.bottom, r.top);
    float x  = Pick(tip->placementFlags, FRAME_TIP_LEFT, FRAME_TIP_RIGHT, ax, ax - size.width);
    float y  = Pick(tip->placementFlags, FRAME_TIP_BOTTOM, FRAME_TIP_TOP, ay, ay - size.height);
    FrameMoveTo(id, {x + tip->offset[0], y + tip->offset[1]});
}

// A showing tip of this frame is built again.
static void Rebuild(Frame* frame) {
    if (s_active != frame)
        return;
    DestroyTipWindow();
    if (s_active == frame)
        BuildTip();
}

void FrameTooltipSetActive(Frame* frame) {
    if (frame == s_active)
        return;
    uint32_t tipId = TipWindowId();
    if (tipId && frame && FrameIsAncestor(tipId, frame->msg.id))
        return;
    uint32_t id = frame ? frame->msg.id : 0;
    DestroyTipWindow();
    s_active = frame;
    if (!frame)
        return;
    ASSERT(FrameIdValidate(id));
    BuildTip();
}

void FrameTooltipDestroy(Frame* frame) {
    if (frame->msg.id == s_tipId)
        s_tipId = 0;
    if (s_active == frame) {
        s_active = nullptr;
        DestroyTipWindow();
    }
    MemFree(frame->tip);
    frame->tip = nullptr;
}

static FrameTip* NewRecord(uint32_t capacity, const FrameTip* old) {
    FrameTip* tip = (FrameTip*)MEMALLOC(sizeof(FrameTip) + capacity, MEM_FLAG_ZERO);
    tip->capacity = capacity;
    if (old) {
        tip->anchorFlags    = old->anchorFlags;
        tip->placementFlags = old->placementFlags;
        tip->offset[0]      = old->offset[0];
        tip->offset[1]      = old->offset[1];
    } else {
        tip->anchorFlags    = TIP_DEFAULT_ANCHOR;
        tip->placementFlags = TIP_DEFAULT_PLACEMENT;
    }
    return tip;
}

void FrameSetTooltip(uint32_t frameId, uint32_t styles, FrameProc frameProc, const void* createParam,
                     uint32_t paramSize) {
    ASSERT(frameId);
    ASSERT(frameProc);
    ASSERT(!paramSize || createParam);
    Frame* frame = FrameFromId(frameId);
    if (!frame->tip || frame->tip->capacity < paramSize) {
        FrameTip* tip = NewRecord(paramSize, frame->tip);
        MemFree(frame->tip);
        frame->tip = tip;
    }
    FrameTip* tip = frame->tip;
    tip->styles   = styles;
    tip->proc     = frameProc;
    if (paramSize) {
        memcpy(tip + 1, createParam, paramSize);
        tip->param = tip + 1;
    } else {
        tip->param = createParam;
    }
    Rebuild(frame);
}

void FrameSetTooltipStyle(uint32_t frameId, uint32_t anchorFlags, uint32_t placementFlags, FramePoint offset) {
    ASSERT(frameId);
    Frame* frame = FrameFromId(frameId);
    if (!frame->tip) {
        frame->tip = (FrameTip*)MEMALLOC(sizeof(FrameTip), MEM_FLAG_ZERO);
    }
    FrameTip* tip       = frame->tip;
    tip->anchorFlags    = anchorFlags;
    tip->placementFlags = placementFlags;
    tip->offset[0]      = offset.x;
    tip->offset[1]      = offset.y;
    Rebuild(frame);
}

void FrameClearTooltip(uint32_t frameId) {
    ASSERT(frameId);
    Frame* frame = FrameFromId(frameId);
    if (FrameTip* tip = frame->tip) {
        tip->styles   = 0;
        tip->proc     = nullptr;
        tip->param    = nullptr;
        tip->capacity = 0;
    }
    if (s_active == frame)
        DestroyTipWindow();
}

uint32_t FrameHasTooltip(uint32_t frameId) {
    ASSERT(frameId);
    const FrameTip* tip = FrameFromId(frameId)->tip;
    return tip && tip->proc ? 1 : 0;
}
