// The placement control over a game window of the window layout page.
#include "sk/ui/controls/UiCtlPlace.h"

#include "base/os/Err.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/shared/UiDistrictCounts.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

constexpr uint32_t TARGET_STYLE_FORCED = 0x800;  // the target keeps an anchor on both axes
constexpr uint32_t LAYER_OUTLINE       = 0;
constexpr uint32_t LAYER_TITLE         = 3;
constexpr uint32_t TITLE_LAYOUT        = 0x40;
constexpr uint32_t PATTERN_SOLID       = 0xffffffff;
constexpr uint32_t PATTERN_DASHED      = 0x0f0f0f0f;
// This is 8 squared. A difference of 8 in one direction alone is not enough, but 6 in both is,
// since 36 + 36 = 72.
constexpr float    SIZE_SLACK_SQ       = 64;  // squared size difference that shows the frame's own outline

enum : uint32_t {
    KEY_DOWN  = 0x1c,
    KEY_LEFT  = 0x1d,
    KEY_RIGHT = 0x1e,
    KEY_UP    = 0x1f,
};

// The control: what it was made for, and where a drag or a wait stands.
class Place : public CUiCtl {
public:
    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= FRAME_STYLE_POPUP; }

    void OnCreate(void* record) override;
    void OnPaint(void* record) override;
    void OnKeyDown(void* record) override;
    // The outline colour depends on mouse focus, so a change has to redraw it.
    void OnMouseFocus(void*) override { FrameClearContent(m_frameId); }
    void OnRectChanged(void* record) override;
    void OnTime(void*) override;
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer);

    // Nonzero exactly while the frame is registered for time ticks. Change it only through
    // SetWaiting, which keeps the two in step.
    uint32_t   waitingForClientPosition = 0;
    // The child id of the window being placed, looked up under this frame's own parent.
    uint32_t   targetCode               = 0;
    // The element of the latest press. It is not cleared on release, and Follow reads it to decide
    // which edges stay fixed.
    uint32_t   activePart               = 0;
    uint32_t   windowPref               = 0;
    // The preference as it was when this control was created; a double click on the title area
    // brings it back.
    PrefWindow created                  = {};
};

// A corner counts for both of its sides, so the top left handle is a left handle and also a top
// handle.
bool IsLeftHandle(uint32_t part) { return part == FRAME_NC_TOP_LEFT || part == FRAME_NC_BOTTOM_LEFT || part == FRAME_NC_LEFT; }
bool IsTopHandle(uint32_t part) { return part == FRAME_NC_TOP_LEFT || part == FRAME_NC_TOP_RIGHT || part == FRAME_NC_TOP; }

// The point of handle part (4..11) on rectangle r.
FramePoint HandlePoint(const FrameRect& r, uint32_t part) {
    float midX = (r.left + r.right) / 2, midY = (r.bottom + r.top) / 2;
    switch (part) {
    case FRAME_NC_TOP_LEFT:     return {r.left, r.top};
    case FRAME_NC_TOP_RIGHT:    return {r.right, r.top};
    case FRAME_NC_BOTTOM_RIGHT: return {r.right, r.bottom};
    case FRAME_NC_BOTTOM_LEFT:  return {r.left, r.bottom};
    case FRAME_NC_TOP:          return {midX, r.top};
    case FRAME_NC_RIGHT:        return {r.right, midY};
    case FRAME_NC_BOTTOM:       return {midX, r.bottom};
    // Stands for FRAME_NC_LEFT, the last part of the range; any part outside the range would land
    // here too.
    default:                    return {r.left, midY};
    }
}

FrameRect HandleBox(const FrameRect& r, uint32_t part) {
    FramePoint p = HandlePoint(r, part);
    // The box is centred on the point, so part of every handle lies outside the frame. HitTest and
    // Paint share this function, which keeps the clickable area and the drawn box the same.
    const float h = UICTLPLACE_HANDLE_HALF;
    return {p.x - h, p.y - h, p.x + h, p.y + h};
}

uint32_t Target(const Place* place) {
    // The window is looked up again at each use and not remembered, so callers get 0 once it is
    // gone and have to check for it.
    uint32_t parent = FrameGetParent(place->m_frameId);
    return parent ? FrameGetChild(parent, place->targetCode) : 0;
}

// Chooses anchors for the new place from its position and size within the parent. Every move asks
// again, because a window carried to another part of the screen may need other anchors.
uint32_t Anchors(uint32_t target, FramePoint at, FrameSize size) {
    FrameSize parent = {0, 0};
    FrameGetPlacement(target, nullptr, nullptr, &parent, nullptr);
    const float position[2] = {at.x, at.y}, extent[2] = {size.width, size.height};
    const float screen[2]   = {parent.width, parent.height};
    return UiPlacementChooseAnchors(position, extent, screen, FrameTestStyles(target, TARGET_STYLE_FORCED) != 0);
}

void SetWaiting(Place* place, bool waiting) {
    // Returning when nothing changes keeps the calls paired: one registration when a wait starts
    // and one removal when it ends.
    if ((place->waitingForClientPosition != 0) == waiting)
        return;
    place->waitingForClientPosition = waiting ? 1 : 0;
    if (waiting)
        FrameRegisterMsg(place->m_frameId, FRAME_MSG_TIME);
    else
        FrameUnregisterMsg(place->m_frameId, FRAME_MSG_TIME);
}

// Lays the frame over its target once the target has a size; waits on time
// ticks until then.
void Position(Place* place) {
    bool positioned = false;
    if (uint32_t target = Target(place)) {
        FramePoint at   = {0, 0};
        FrameSize  size = {0, 0};
        FrameGetPlacement(target, &at, &size, nullptr, nullptr);
        // One nonzero side is enough to count as laid out; only a window with neither is waited
        // for.
        if (size.width > 0 || size.height > 0) {
            FrameSetAnchoredRect(place->m_frameId, at, size, Anchors(target, at, size));
            positioned = true;
        }
    }
    // The wait ends only after the frame has been placed, so a rectangle change delivered during
    // that placement is ignored by OnRectChanged and not sent back to the window.
    SetWaiting(place, !positioned);
}

// The target's position into its window preference.
void Store(const Place* place) {
    uint32_t target = Target(place);
    // Without a window there is nothing to read, and the saved preference stays as it is.
    if (!target)
        return;
    FramePosition position;
    FrameGetPosition(target, &position);
    PrefPlacement placement = {position.anchorFlags, position.x0, position.y0, position.x1, position.y1};
    PrefWindow    window;
    PrefGetWindowWithDefaults(place->windowPref, placement, &window);
    PrefSetWindow(place->windowPref, window);
}

uint32_t HitTest(const FrameHitMsg* hit) {
    const FrameRect r = {0, 0, hit->width, hit->height};
    // Handles are tested before the title area, so they win where they cover it. On a small frame
    // whose handle boxes overlap, the lowest part number wins.
    for (uint32_t part = FRAME_NC_TOP_LEFT; part <= FRAME_NC_LEFT; ++part) {
        FrameRect box = HandleBox(r, part);
        if (box.left <= hit->x && hit->x < box.right && box.bottom <= hit->y && hit->y < box.top)
            return part;
    }
    // The right and top limits are exclusive: on a frame 200 wide, x = 200 is outside the title
    // area, though it can still hit a handle on that edge.
    if (0 <= hit->x && hit->x < hit->width && 0 <= hit->y && hit->y < hit->height)
        return FRAME_NC_TITLE;
    return FRAME_NC_NONE;
}

void Press(Place* place, const FrameNcElementMsg* press) {
    uint32_t part = press->clickElement;
    // A press on no element leaves the key focus where it is.
    if (part)
        FrameSetKeyFocus(place->m_frameId);
    // Visibility is read before the old preference is restored and written back afterwards, so the
    // reset changes the placement without showing or hiding the window.
    if ((press->doubleClick & 1) && part == FRAME_NC_TITLE) {
        uint32_t shown = PrefGetWindowVisible(place->windowPref);
        PrefSetWindow(place->windowPref, place->created);
        PrefSetWindowVisible(place->windowPref, shown);
    }
    place->activePart = part;
    FrameClearContentLayers(place->m_frameId, 1);
}

// The frame was moved or resized: the target follows, keeping the edges
// opposite the handle dragged where its own minimum size stops it.
void Follow(Place* place, const FrameRectChangedMsg* rect) {
    uint32_t target = Target(place);
    if (!target)
        return;
    // The window may not accept the frame's size. A side measured as zero counts as no opinion and
    // takes the frame's value.
    FrameSize measured = FrameMeasureSize(target, {rect->width, rect->height});
    if (measured.width == 0)
        measured.width = rect->width;
    if (measured.height == 0)
        measured.height = rect->height;
    FramePoint at;
    // With a left handle the right edge stays put: a frame at x 100 with width 50 ends at 150, so
    // a window that needs 80 is placed at x 70. Otherwise the left edge is kept.
    at.x = IsLeftHandle(place->activePart) ? rect->x + rect->width - measured.width : rect->x;
    // The y axis points up, so y is the bottom edge. A top handle keeps the bottom, and every
    // other part keeps the top: y 100 and height 50 with 80 needed give y 70, and the top stays at
    // 150.
    at.y = IsTopHandle(place->activePart) ? rect->y : rect->y + rect->height - measured.height;
    FrameSetAnchoredRect(target, at, measured, Anchors(target, at, measured));
    FrameClearContentLayers(place->m_frameId, 1);
}

bool MoveByKey(Place* place, uint32_t key) {
    // One key press moves by the interface scale, so the step grows with the interface.
    float step = FrameGetScale();
    float dx = 0, dy = 0;
    switch (key) {
    case KEY_DOWN:  dy = -step; break;
    case KEY_LEFT:  dx = -step; break;
    case KEY_RIGHT: dx = step; break;
    case KEY_UP:    dy = step; break;
    default:        return false;
    }
    uint32_t target = Target(place);
    // The arrow key counts as used even without a window, so OnKeyDown still answers it.
    if (!target)
        return true;
    FramePoint at   = {0, 0};
    FrameSize  size = {0, 0};
    FrameGetPlacement(target, &at, &size, nullptr, nullptr);
    at.x += dx;
    at.y += dy;
    uint32_t anchors = Anchors(target, at, size);
    // Window and frame get the same place and anchors, both taken from the window's placement. The
    // result is stored here because this path does not depend on the message that ends a drag.
    FrameSetAnchoredRect(target, at, size, anchors);
    FrameSetAnchoredRect(place->m_frameId, at, size, anchors);
    Store(place);
    return true;
}

void Outline(uint32_t frameId, const FrameRect& rect, uint32_t color, uint32_t pattern) {
    // The record only points to the rectangle, so the rectangle has to live until the call below
    // returns. The boxes passed as temporaries do.
    FrameDashedRectRec rec = {frameId, &rect, color, pattern, LAYER_OUTLINE, nullptr};
    FrameAddDashedRect(&rec);
}

void Paint(const Place* place, const FramePaintMsg* paint) {
    uint32_t target = Target(place);
    if (!target)
        return;
    bool focus = FrameHasKeyFocus(place->m_frameId) != 0;
    if (paint->layers & 1) {
        // Key focus wins over mouse focus, so a focused frame keeps its colour while the mouse is
        // over it.
        uint32_t color = focus                                ? UICTLPLACE_COLOR_FOCUS
                         : FrameHasMouseFocus(place->m_frameId) ? UICTLPLACE_COLOR_HOVER
                                                              : UICTLPLACE_COLOR_IDLE;
        FrameRect mine = FrameGetRect(place->m_frameId), theirs = FrameGetRect(target);
        // Moves the window's rectangle into the frame's paint space by the offset between the two:
        // with the frame at left 100, the window at 90 and painting from 0, the outline starts at
        // -10.
        FrameRect outline = {paint->frame.left + theirs.left - mine.left, paint->frame.bottom + theirs.bottom - mine.bottom,
                             paint->frame.left + theirs.right - mine.left, paint->frame.bottom + theirs.top - mine.bottom};
        Outline(place->m_frameId, outline, color, PATTERN_SOLID);
        float dw = (theirs.right - theirs.left) - (mine.right - mine.left);
        float dh = (theirs.top - theirs.bottom) - (mine.top - mine.bottom);
        // When the window did not take the frame's size, the dashed line shows how far the frame
        // itself was dragged, next to the solid outline of the window.
        if (dw * dw + dh * dh > SIZE_SLACK_SQ)
            Outline(place->m_frameId, paint->frame, color, PATTERN_DASHED);
        if (focus) {
            // Handles are drawn only with key focus, but HitTest finds them without it, so the
            // first press can already start a resize.
            for (uint32_t part = FRAME_NC_TOP_LEFT; part <= FRAME_NC_LEFT; ++part)
                Outline(place->m_frameId, HandleBox(paint->frame, part), color, PATTERN_SOLID);
        }
    }
    if (paint->layers & (1u << LAYER_TITLE)) {
        const wchar_t* title = FrameGetTitleText(target);
        if (title && *title) {
            // Both edges of each axis move by one, so the title is shifted right and up without
            // changing its area.
            FrameRect r = {paint->frame.left + 1, paint->frame.bottom + 1, paint->frame.right + 1, paint->frame.top + 1};
            FrameAddText(place->m_frameId, title, -1, r, TITLE_LAYOUT, FRAME_TEXT_STYLE_DEFAULT, 0, UICTLPLACE_COLOR_FOCUS, nullptr, nullptr,
                         LAYER_TITLE);
        }
    }
}

void Place::OnCreate(void* record) {
    const UiCtlPlaceCreate* create = (const UiCtlPlaceCreate*)CreateParam(record);
    if (!create)
        ErrAssert("createParam", __FILE__, __LINE__);
    targetCode = create->targetCode;
    windowPref = create->windowPref;
    // Read before anything here can move or save the window, so the copy holds the settings from
    // before the editing.
    PrefGetWindow(windowPref, &created);
    // Needs targetCode, set above. If the window has no size yet, this already starts the wait on
    // time ticks.
    Position(this);
    FrameRegisterMsg(m_frameId, UI_MSG_CUSTOMIZE_CLOSED);
    FrameRegisterMsg(m_frameId, UI_MSG_OPTIONS_CUSTOMIZE);
    FrameRegisterMsg(m_frameId, UI_MSG_PREF_WINDOW_CHANGED);
}

void Place::OnPaint(void* record) {
    if (record)
        Paint(this, (const FramePaintMsg*)record);
}

void Place::OnKeyDown(void* record) {
    // Keys other than the arrows are left unanswered.
    if (record && MoveByKey(this, ((const FrameKeyMsg*)record)->key))
        Answer(1);
}

void Place::OnRectChanged(void* record) {
    // During a wait the frame has no valid place yet, and passing its rectangle on would force
    // that onto the window.
    if (record && !waitingForClientPosition)
        Follow(this, (const FrameRectChangedMsg*)record);
}

void Place::OnTime(void*) {
    // Ticks are registered only during a wait, so one arriving outside it means the flag and the
    // registration have come apart.
    if (!waitingForClientPosition)
        ErrAssert("m_waitingForClientPosition", __FILE__, __LINE__);
    Position(this);
}

bool Place::ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
    Place*         place   = static_cast<Place*>(ctl);
    const uint32_t frameId = place->m_frameId;
    *answer                = 0;
    switch (hdr->msgId) {
    case FRAME_MSG_HIT_FRAME: {
        const FrameHitMsg* hit = (const FrameHitMsg*)param;
        if (hit && hit->element) {
            // The element is written only on a hit; otherwise the caller's value stays.
            if (uint32_t part = HitTest(hit))
                *hit->element = part;
        }
        return true;
    }
    // Key focus decides the colour and whether the handles are drawn, so everything is repainted.
    case FRAME_MSG_KEY_FOCUS: FrameClearContent(frameId); return false;
    case FRAME_MSG_NC_ELEMENT:
        if (param)
            Press(place, (const FrameNcElementMsg*)param);
        return false;
    case FRAME_MSG_MOVE_END:
    case FRAME_MSG_SIZE_END:
        // Follow has already moved the window, so the frame is first fitted to the size the window
        // really took, and then the window's position is saved.
        Position(place);
        Store(place);
        return false;
    case UI_MSG_PREF_WINDOW_CHANGED: {
        const PrefUiWindowMsg* changed = (const PrefUiWindowMsg*)param;
        // The frame is not moved at once but on a following time tick, which gives the window time
        // to take up its new preference. A wait already running is left alone.
        if (changed && changed->pref == place->windowPref && !place->waitingForClientPosition)
            SetWaiting(place, true);
        return true;
    }
    // The frame goes away with this call, so place must not be used after it.
    case UI_MSG_CUSTOMIZE_CLOSED: FrameDestroy(frameId); return true;
    // The param is used as a flag here, not as an address: null hides the frame and anything else
    // shows it.
    case UI_MSG_OPTIONS_CUSTOMIZE: FrameShow(frameId, param ? 1 : 0); return true;
    default: return false;
    }
}

}  // namespace

uint32_t UiCtlPlaceProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Place>(hdr, param, result);
}
