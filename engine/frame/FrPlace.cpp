// Frame placement: a frame's screen rectangle from its position record, its
// form control, what it answers when measured and its default size; the
// margins calls that stack children inside a shrinking rectangle; and the
// coordinate calls.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"

#include <cmath>

// Measuring without a limit.
constexpr float NO_LIMIT = 100000;

// Each axis falls back separately: an own default of {120, 0} with a form default of {80, 24}
// gives {120, 24}. The form is not asked when both axes are set.
FrameSize FrameDefaultSize(const Frame* frame) {
    FrameSize size = {(float)frame->rect.defaultSize[0], (float)frame->rect.defaultSize[1]};
    if (size.width == 0 || size.height == 0) {
        FrameSize form = FrameFormGetDefaultSize(frame);
        if (size.width == 0)
            size.width = form.width;
        if (size.height == 0)
            size.height = form.height;
    }
    return size;
}

// Asks up to three sources in turn: the frame's answer to the measure message, the form's design
// size, then the layout. Each fills only an axis that is still 0, so an earlier answer wins. The
// result includes the insets.
FrameSize FrameMeasure(Frame* frame, FrameSize available) {
    uint32_t  id = frame->msg.id;
    FrameSize d  = FrameDefaultSize(frame);
    // Zero or less means the axis is unlimited, which is how FrameGetDesiredSize asks for the
    // natural size.
    float     w  = available.width <= 0 ? NO_LIMIT : available.width;
    float     h  = available.height <= 0 ? NO_LIMIT : available.height;
    // The frame is never measured in less than its default size: 50 available against a default of
    // 120 measures with 120. The result itself is not raised to the default here; FramePlacement
    // does that.
    w            = fmaxf(w, d.width);
    h            = fmaxf(h, d.height);
    FrameRect insets;
    if (!FrameRectQueryInsets(frame, &insets))
        return {0, 0};
    // Handlers see the room inside the insets. With 100 available and insets of 10 on either side
    // they get 80, and an answer of 60 is returned as 80. The floor of 0 covers insets larger than
    // the room.
    FrameSize       inner  = {fmaxf(w - insets.left - insets.right, 0), fmaxf(h - insets.bottom - insets.top, 0)};
    FrameSize       wanted = {0, 0};
    FrameMeasureMsg msg    = {inner.width, inner.height, &wanted};
    FrameMsgDispatch(frame, FRAME_MSG_MEASURE, &msg, nullptr);
    // The handler may have destroyed the frame; from here on the pointer is usable only if the
    // saved id still validates.
    if (!FrameIdValidate(id))
        return {0, 0};
    if (wanted.width == 0 || wanted.height == 0) {
        FrameSize design = FrameFormGetDesignSize(frame);
        // The design size is capped at the room available, whereas an answer from the measure
        // message is taken as it is.
        if (wanted.width == 0)
            wanted.width = fminf(design.width, inner.width);
        if (wanted.height == 0)
            wanted.height = fminf(design.height, inner.height);
    }
    if (wanted.width == 0 || wanted.height == 0) {
        // Comes last and runs only for an axis still undecided. It can end the frame as well,
        // hence another check.
        FrameSize layout = FrameLayoutMeasure(frame, inner);
        if (!FrameIdValidate(id))
            return {0, 0};
        if (wanted.width == 0)
            wanted.width = layout.width;
        if (wanted.height == 0)
            wanted.height = layout.height;
    }
    return {wanted.width + insets.left + insets.right, wanted.height + insets.bottom + insets.top};
}

FrameRect FramePlacement(Frame* f) {
    Frame* p = FrameRelGetParent(f);
    // A frame without a parent covers the whole root area, whatever its position record says.
    if (!p)
        return {0, 0, s_rootSize.width, s_rootSize.height};
    const FrameRect& pc = p->rect.content;
    // Returns the parent's content rectangle as it is; content offset, default size and anchors
    // play no part.
    if (f->styles & FRAME_STYLE_FILL_PARENT)
        return pc;
    uint32_t  id    = f->msg.id;
    FrameSize psize = FrameRectSize(pc);
    FrameRect r     = FrameRectDecode(f->rect.position, psize.width, psize.height);
    // An extent of 0 means the axis is automatic. It is then settled by the form's control size
    // and, failing that, by measuring.
    float     w     = r.right - r.left;
    float     h     = r.top - r.bottom;
    if (w == 0 || h == 0) {
        FrameSize form = FrameFormGetControlSize(f, psize);
        if (w == 0)
            w = roundf(form.width);
        if (h == 0)
            h = roundf(form.height);
        if (w == 0 || h == 0) {
            // A known extent is passed as the limit and an unknown one is replaced by the root's,
            // so a frame 200 wide with automatic height is measured at 200 by the root height.
            // That lets the height follow from the width.
            FrameSize m = FrameMeasure(f, {w ? w : s_rootSize.width, h ? h : s_rootSize.height});
            if (!FrameIdValidate(id))
                return {0, 0, 0, 0};
            if (w == 0)
                w = m.width;
            if (h == 0)
                h = m.height;
        }
    }
    // The default size acts as a minimum for explicit extents as well as automatic ones. It has to
    // come before the position is worked out, which depends on the final height.
    FrameSize d = FrameDefaultSize(f);
    w           = fmaxf(w, d.width);
    h           = fmaxf(h, d.height);

    FramePoint at = {0, 0};
    uint32_t   anchors = f->rect.position.anchorFlags;
    if (!(anchors & FRAME_ANCHOR_FORM)) {
        at = {r.left, r.bottom};
        // With an automatic height the decoded top and bottom coincide at the anchored top edge,
        // so the box must hang below it: an edge at 300 and a height of 40 put the bottom at 260.
        if ((anchors & FRAME_ANCHOR_TOP) && r.top == r.bottom)
            at.y = r.bottom - h;
    } else if (FrameFormHasControl(f)) {
        // The form places controls by distance downwards from the top, while rectangles here grow
        // upwards, so the reference point is flipped on the way in.
        FramePoint ref = {roundf(pc.left), roundf(s_rootSize.height - pc.top)};
        FramePoint pos = FrameFormPlace(f, ref, psize, {roundf(w), roundf(h)});
        // Flips the result back to a bottom edge: in a parent 400 high, a control 50 high placed
        // 30 below the top has its bottom at 320.
        at             = {pos.x, psize.height - pos.y - h};
    }

    FrameRect out;
    // Such a frame is centred on the root and ignores its parent and anchors: 200 wide in a root
    // of 1000 starts at 400.
    if ((f->styles & FRAME_STYLE_MODAL) && (f->styles & FRAME_STYLE_POPUP)) {
        out.left   = s_rootSize.width / 2 - w / 2;
        out.bottom = s_rootSize.height / 2 - h / 2;
    } else {
        // The parent's content offset is added here, so changing it shifts the children without
        // touching their position records.
        out.left   = p->rect.contentOffset[0] + pc.left + at.x;
        out.bottom = p->rect.contentOffset[1] + pc.bottom + at.y;
    }
    out.right = out.left + w;
    out.top   = out.bottom + h;
    // Keeps the rectangle from being inverted: a negative extent collapses to an empty one.
    if (out.right < out.left)
        out.left = out.right;
    if (out.top < out.bottom)
        out.bottom = out.top;
    return out;
}

// --- Calls ----------------------------------------------------------------------

static Frame* FrameOf(uint32_t frameId) {
    // Id 0 is refused here, while FrameGetPlacement and FrameMapPoint take it to mean the root.
    ASSERT(frameId);
    return FrameFromId(frameId);
}

FrameSize FrameMeasureSize(uint32_t frameId, FrameSize available) { return FrameMeasure(FrameOf(frameId), available); }

FrameSize FrameGetDesiredSize(uint32_t frameId) { return FrameMeasure(FrameOf(frameId), {0, 0}); }

FrameSize FrameGetDefaultSize(uint32_t frameId) { return FrameDefaultSize(FrameOf(frameId)); }

void FrameGetPlacement(uint32_t frameId, FramePoint* position, FrameSize* size, FrameSize* parentSize,
                       uint32_t* anchorFlags) {
    Frame* frame  = frameId ? FrameFromId(frameId) : FrameGetRoot();
    Frame* parent = FrameRelGetParent(frame);
    const FrameRect& r = frame->rect.frame;
    // The position is measured from the lower left corner of the parent's content area, using the
    // frame's current rectangle, not its position record. Each output pointer may be null when
    // that value is not wanted.
    if (position)
        *position = parent ? FramePoint{r.left - parent->rect.content.left, r.bottom - parent->rect.content.bottom}
                           : FramePoint{0, 0};
    if (size)
        *size = FrameRectSize(r);
    if (parentSize)
        *parentSize = parent ? FrameRectSize(parent->rect.content) : s_rootSize;
    if (anchorFlags)
        *anchorFlags = frame->rect.position.anchorFlags;
}

FrameRect FrameGetInsets(uint32_t frameId) {
    FrameRect insets;
    FrameRectQueryInsets(FrameOf(frameId), &insets);
    return insets;
}

FrameRect FrameGetClipRect(uint32_t frameId) { return FrameOf(frameId)->rect.clip; }

// --- Margins --------------------------------------------------------------------

void FrameMarginsShrink(float size, uint32_t marginsFlags, FrameRect* margins) {
    ASSERT(margins);
    ASSERT(marginsFlags & FRAME_EDGE_FLAGS);
    // An edge stops at the opposite one, so the rectangle can become empty but not inverted. The
    // edges are handled in sequence, each seeing the earlier change: taking 60 from both left and
    // right of 0 to 100 moves left to 60, then stops right at 60.
    if (marginsFlags & FRAME_EDGE_BOTTOM)
        margins->bottom = fminf(margins->bottom + size, margins->top);
    if (marginsFlags & FRAME_EDGE_LEFT)
        margins->left = fminf(margins->left + size, margins->right);
    if (marginsFlags & FRAME_EDGE_RIGHT)
        margins->right = fmaxf(margins->right - size, margins->left);
    if (marginsFlags & FRAME_EDGE_TOP)
        margins->top = fmaxf(margins->top - size, margins->bottom);
}

void FrameMarginsReserve(float size, uint32_t marginsFlags, FrameRect* margins, FrameSize* occupiedDims) {
    ASSERT(margins);
    ASSERT(occupiedDims);
    FrameRect before = *margins;
    FrameMarginsShrink(size, marginsFlags, margins);
    // Counts what was really taken, not the size requested: reserving 150 from a rectangle 100
    // wide adds 100.
    occupiedDims->width += (margins->left - before.left) + (before.right - margins->right);
    occupiedDims->height += (margins->bottom - before.bottom) + (before.top - margins->top);
}

// One axis of the margins algorithm: the extent from the fill flag, the input
// bits and the measured value.
static float MarginsExtent(bool fill, float marginsExtent, uint32_t mask, uint32_t fixedBit, float given,
                           float measured) {
    // The order sets the priority: filling beats a fixed extent, which beats an upper limit, then
    // a lower limit. The two limit bits sit directly above fixedBit in the mask. For a given 100
    // and a measured 140 the fixed and upper-limit cases yield 100, the lower-limit and unmarked
    // ones 140.
    if (fill)
        return marginsExtent;
    if (mask & fixedBit)
        return given;
    if (mask & (fixedBit << 1))
        return fminf(given, measured);
    if (mask & (fixedBit << 2))
        return fmaxf(given, measured);
    return measured;
}

static void Margins(uint32_t frameId, uint32_t flags, FrameRect* margins, FrameMarginsParams* params, bool place) {
    ASSERT(frameId);
    ASSERT(margins);
    ASSERT(FrameRectIsValid(*margins));
    FrameMarginsParams none = {};
    if (!params)
        params = &none;
    ASSERT(params->inputMask < FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST);
    Frame*    frame = FrameFromId(frameId);
    uint32_t  mask  = params->inputMask;
    FrameSize have  = FrameRectSize(*margins);
    // A fixed extent replaces the room in the margins, so the other axis is measured against the
    // extent the frame will really get.
    FrameSize avail = {(mask & FRAME_MARGINS_FIXED_WIDTH) ? params->width : have.width,
                       (mask & FRAME_MARGINS_FIXED_HEIGHT) ? params->height : have.height};
    bool fillW = (flags & FRAME_PLACE_FILL_WIDTH) != 0;
    bool fillH = (flags & FRAME_PLACE_FILL_HEIGHT) != 0;
    FrameSize measured = {0, 0};
    // Measuring sends messages and can run a whole layout, so it is skipped when both axes are
    // already decided by filling or a fixed extent.
    if (!((fillW || (mask & FRAME_MARGINS_FIXED_WIDTH)) && (fillH || (mask & FRAME_MARGINS_FIXED_HEIGHT))))
        measured = FrameMeasure(frame, avail);
    float width  = MarginsExtent(fillW, have.width, mask, FRAME_MARGINS_FIXED_WIDTH, params->width, measured.width);
    float height = MarginsExtent(fillH, have.height, mask, FRAME_MARGINS_FIXED_HEIGHT, params->height,
                                 measured.height);

    float x = 0, y = 0;
    if (flags & (FRAME_PLACE_LEFT | FRAME_PLACE_FILL_WIDTH))
        x = margins->left;
    else if (flags & FRAME_PLACE_RIGHT)
        x = margins->right - width;
    else if (flags & FRAME_PLACE_CENTER)
        x = margins->left + 0.5f * (have.width - width);
    else
        ErrAssert("No horizontal placement flags were specified.", __FILE__, __LINE__);
    if (flags & (FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_HEIGHT))
        y = margins->bottom;
    else if (flags & FRAME_PLACE_TOP)
        y = margins->top - height;
    else if (flags & FRAME_PLACE_CENTER)
        y = margins->bottom + 0.5f * (have.height - height);
    else
        ErrAssert("No vertical placement flags were specified.", __FILE__, __LINE__);

    // Measuring may have destroyed the frame. Placement is then skipped, but the margins are still
    // consumed and the results still reported.
    if (place && FrameIdValidate(frameId))
        FrameSetRect(frameId, {x, y}, {width, height});
    // The margins shrink only after x and y are known, since these are taken from the rectangle
    // before the frame uses it up.
    if (flags & FRAME_PLACE_CONSUME_H) {
        if (fillW)
            margins->left = margins->right = (margins->left + margins->right) / 2;
        else
            FrameMarginsShrink(width, flags & (FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT), margins);
    }
    if (flags & FRAME_PLACE_CONSUME_V) {
        if (fillH)
            margins->bottom = margins->top = (margins->bottom + margins->top) / 2;
        else
            FrameMarginsShrink(height, flags & (FRAME_EDGE_BOTTOM | FRAME_EDGE_TOP), margins);
    }
    params->x            = x;
    params->y            = y;
    params->placedWidth  = width;
    params->placedHeight = height;
}

void FramePlaceInMargins(uint32_t frameId, uint32_t flags, FrameRect* margins, FrameMarginsParams* params) {
    // The margins are changed in place, so successive calls stack children: taking 30 off the top
    // of 0 to 200 leaves 0 to 170 for the next one.
    Margins(frameId, flags, margins, params, true);
}

void FrameMeasureInMargins(uint32_t frameId, uint32_t flags, FrameRect* margins, FrameSize* occupiedDims,
                           FrameMarginsParams* params) {
    ASSERT(margins);
    ASSERT(occupiedDims);
    FrameMarginsParams local = {};
    if (params)
        local = *params;
    // Leaves the frame where it is but still shrinks the margins, so a run of these calls predicts
    // what the same placing calls would do.
    Margins(frameId, flags, margins, &local, false);
    if (params)
        *params = local;
    // Extents add up along a consumed axis and take the maximum along the other. Starting from
    // zero, rows of 100 by 30 and 150 by 40 consumed vertically give 150 by 70. The caller
    // supplies the starting value.
    if (flags & FRAME_PLACE_CONSUME_H)
        occupiedDims->width += local.placedWidth;
    else
        occupiedDims->width = fmaxf(occupiedDims->width, local.placedWidth);
    if (flags & FRAME_PLACE_CONSUME_V)
        occupiedDims->height += local.placedHeight;
    else
        occupiedDims->height = fmaxf(occupiedDims->height, local.placedHeight);
}

// --- Coordinates ----------------------------------------------------------------

float FrameGetScale() { return s_interfaceScale; }

// Rounds up to a whole pixel, with a hundredth of a pixel of tolerance so that float noise does
// not cost an extra one. At a scale of 0.5, 1.2 becomes 1.5 but 1.002 becomes 1.
float FrameSnapToPixel(float value) { return ceilf(value / s_interfaceScale - 0.01f) * s_interfaceScale; }

FramePoint FrameRoundToPixel(FramePoint point) {
    float s = s_interfaceScale;
    // Rounds to the nearest pixel, unlike FrameSnapToPixel: at a scale of 0.5, 1.2 becomes 1.
    return {roundf(point.x / s) * s, roundf(point.y / s) * s};
}

FramePoint FrameMapPoint(uint32_t srcFrameId, FramePoint point, uint32_t dstFrameId) {
    if (srcFrameId == dstFrameId) {
        ErrAssert("srcFrameId != dstFrameId", __FILE__, __LINE__);
        return {0, 0};
    }
    const Frame* src = srcFrameId ? FrameFromId(srcFrameId) : FrameGetRoot();
    const Frame* dst = dstFrameId ? FrameFromId(dstFrameId) : FrameGetRoot();
    // Goes through root coordinates, both points being relative to their frame's content corner.
    // With content starting at 300 in the source and 100 in the destination, x 10 becomes 210.
    return {point.x + src->rect.content.left - dst->rect.content.left,
            point.y + src->rect.content.bottom - dst->rect.content.bottom};
}

FramePoint FrameUnitToLocal(uint32_t frameId, FramePoint unit) {
    FrameSize c = FrameRectSize(FrameOf(frameId)->rect.content);
    // Maps -1 to 1 onto the content area from its lower left corner: in a width of 200, -1 gives
    // 0, 0 gives 100 and 0.5 gives 150. Values outside that range are not clamped.
    return {(unit.x + 1) / 2 * c.width, (unit.y + 1) / 2 * c.height};
}
