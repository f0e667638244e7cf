// Frame rectangles: the position record, the dirty list and the layout pass
// that turns records into screen rectangles, the element test, snapping to the
// interface pixel scale and the projections set for drawing a frame.
//
// Only frames on the dirty list are placed, once per render tick, parents
// always before their children: a child found before its parent was ever
// placed waits until the parent's first placement marks it again. Every step
// that follows a message re-tests the frame by its id.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"

#include <cmath>

// Game thread: the dirty list, the root size and the interface pixel scale.
static TList<FrameRectPart> s_rectDirtyList(LIST_OFFSET(FrameRectPart, m_dirtyLink));
// Stands in for the parent's content size when a frame has no parent, and bounds popups, top-level
// frames and the root.
FrameSize s_rootSize = {1024, 768};
// Screen units per interface pixel; snapping divides by it, so it must not be zero.
float     s_interfaceScale = 1;

// Rectangles closer than this in every coordinate are equal.
constexpr float RECT_EPSILON = 0.1f;
// Snapping tolerance, in pixels.
constexpr float SNAP_TOLERANCE = 0.01f;

// Zero width or height still passes, so a rectangle can be valid and empty at once.
bool FrameRectIsValid(const FrameRect& rect) { return rect.right >= rect.left && rect.top >= rect.bottom; }

// The test is negated so that a NaN edge, for which every comparison fails, also counts as empty.
bool FrameRectIsEmpty(const FrameRect& rect) { return !(rect.right > rect.left && rect.top > rect.bottom); }

// ApplyRect compares with the stored rectangle and stores only on a difference, so slow drift adds
// up against the old value until one edge is 0.1 or more away.
bool FrameRectEqual(const FrameRect& a, const FrameRect& b) {
    return fabsf(a.left - b.left) < RECT_EPSILON && fabsf(a.bottom - b.bottom) < RECT_EPSILON &&
           fabsf(a.right - b.right) < RECT_EPSILON && fabsf(a.top - b.top) < RECT_EPSILON;
}

// Kept apart from the rectangle test because a pure move changes the edges but not the size, and
// only a new size calls for a size message.
static bool SizeEqual(FrameSize a, FrameSize b) {
    return fabsf(a.width - b.width) < RECT_EPSILON && fabsf(a.height - b.height) < RECT_EPSILON;
}

FrameSize FrameRectSize(const FrameRect& rect) { return {rect.right - rect.left, rect.top - rect.bottom}; }

// Rounds outward to whole interface pixels, low edges down and high edges up. The tolerance keeps
// float noise from adding a pixel: at scale 1 an extent 10.995..20.005 becomes 11..20, while
// 10.4..20.4 becomes 10..21.
FrameRect FrameRectSnap(const FrameRect& rect) {
    float s = s_interfaceScale;
    return {floorf(rect.left / s + SNAP_TOLERANCE) * s, floorf(rect.bottom / s + SNAP_TOLERANCE) * s,
            ceilf(rect.right / s - SNAP_TOLERANCE) * s, ceilf(rect.top / s - SNAP_TOLERANCE) * s};
}

// One axis of the record: edges lo and hi inside an extent of n.
static void DecodeAxis(uint32_t flags, uint32_t loFlag, uint32_t hiFlag, float v0, float v1, float n, float* lo,
                       float* hi) {
    // The meaning of v0 and v1 depends on which edges are anchored; EncodeAxis must stay the exact
    // inverse of this switch.
    switch (flags & (loFlag | hiFlag)) {
    // No edge anchored: v0 reaches down and v1 up from the parent's centre. With n = 200, v0 = 30
    // and v1 = 50 the extent is 70..150.
    case 0:
        *lo = n / 2 - v0;
        *hi = v1 + n / 2;
        break;
    // Both edges: v0 and v1 are insets, so 10 and 20 in 200 give 10..180, and in 25 the extent
    // shrinks to 10..10. Low edge: both count from 0. High edge: both count back from n, so v0 is
    // the larger, as 60 and 10 in 200 give 140..190.
    default:
        if ((flags & (loFlag | hiFlag)) == (loFlag | hiFlag)) {
            *lo = v0;
            *hi = fmaxf(v0, n - v1);
        } else if (flags & loFlag) {
            *lo = v0;
            *hi = v1;
        } else {
            *lo = n - v0;
            *hi = n - v1;
        }
        break;
    }
    // A reversed pair collapses to zero length at hi, which keeps the result valid for the
    // assertion in ApplyRect.
    if (*hi < *lo)
        *lo = *hi;
}

// Turns a low edge and a size into the pair DecodeAxis reads back. For at = 10, size = 50, n =
// 200: both edges give 10 and 140, the low edge 10 and 60, the high edge 190 and 140, the centre
// 90 and -40; each decodes to 10..60.
static void EncodeAxis(uint32_t flags, uint32_t loFlag, uint32_t hiFlag, float at, float size, float n, float* v0,
                       float* v1) {
    uint32_t both = loFlag | hiFlag;
    if ((flags & both) == both) {
        *v0 = at;
        *v1 = n - at - size;
    } else if (flags & loFlag) {
        *v0 = at;
        *v1 = at + size;
    } else if (flags & hiFlag) {
        *v1 = n - at - size;
        *v0 = n - at;
    } else {
        *v0 = n / 2 - at;
        *v1 = at + size - n / 2;
    }
}

// The result is relative to the lower left corner of an area w by h, with y growing upward; it is
// not yet a screen rectangle.
FrameRect FrameRectDecode(const FramePosition& position, float w, float h) {
    FrameRect r;
    DecodeAxis(position.anchorFlags, FRAME_ANCHOR_LEFT, FRAME_ANCHOR_RIGHT, position.x0, position.x1, w, &r.left,
               &r.right);
    DecodeAxis(position.anchorFlags, FRAME_ANCHOR_BOTTOM, FRAME_ANCHOR_TOP, position.y0, position.y1, h, &r.bottom,
               &r.top);
    return r;
}

// The record reproduces position and size exactly for this w and h; in a parent of another size
// the anchors decide which edges move.
FramePosition FrameRectEncode(uint32_t anchorFlags, FramePoint position, FrameSize size, float w, float h) {
    FramePosition p;
    // Stored whole, including bits that the two axis calls do not look at.
    p.anchorFlags = anchorFlags;
    EncodeAxis(anchorFlags, FRAME_ANCHOR_LEFT, FRAME_ANCHOR_RIGHT, position.x, size.width, w, &p.x0, &p.x1);
    EncodeAxis(anchorFlags, FRAME_ANCHOR_BOTTOM, FRAME_ANCHOR_TOP, position.y, size.height, h, &p.y0, &p.y1);
    return p;
}

// A new extent keeping the anchored edge (the centre when neither is).
static void ResizeAxis(uint32_t flags, uint32_t loFlag, uint32_t hiFlag, float size, float* v0, float* v1) {
    // A negative size is replaced by 1, while 0 is kept as a real value.
    if (size < 0)
        size = 1;
    // With both edges anchored the extent follows the parent, so a requested size has no place in
    // the record and is dropped.
    uint32_t both = loFlag | hiFlag;
    if ((flags & both) == both)
        return;
    if (flags & loFlag) {
        *v1 = *v0 + size;
    } else if (flags & hiFlag) {
        *v0 = *v1 + size;
    } else {
        // c is how far the frame's middle lies from the parent's centre. From v0 = 30, v1 = 50 it
        // is 10; a new size of 100 gives 40 and 60, whose middle is still 10 off.
        float c = (*v1 - *v0) / 2;
        *v0   = size / 2 - c;
        *v1   = c + size / 2;
    }
}

// Reads the placed content rectangle, which is zero until the parent's first placement. Records
// encoded before that from a high edge, both edges or the centre are measured against an extent of
// 0.
FrameSize FrameRectParentSize(const Frame* frame) {
    const Frame* parent = FrameRelGetParent(frame);
    return parent ? FrameRectSize(parent->rect.content) : s_rootSize;
}

void FrameRectMarkDirty(Frame* frame, bool size) {
    // The size flag outlives the list entry and makes ApplyRect send FRAME_MSG_SIZE even if the
    // content size turns out the same.
    if (size)
        FrameStateChange(frame, FRAME_STATE_SIZE_DUE, 0, 0);
    s_rectDirtyList.Link(&frame->rect, LIST_LINK_BEFORE, nullptr);
}

// Marks direct children only. Grandchildren follow from ApplyRect, once their own parent's content
// or clip has really changed.
void FrameRectMarkChildrenDirty(Frame* frame) {
    for (Frame* child = FrameRelGetRelative(frame, FRAME_REL_FIRST_CHILD, nullptr); child;
         child = FrameRelGetRelative(frame, FRAME_REL_NEXT_SIBLING, child))
        FrameRectMarkDirty(child, false);
}

// FrameConstruct calls this before FrameRelInit, so nothing here may ask for the parent. Linking
// the part at once is what gets a new frame its first placement.
void FrameRectInit(Frame* frame) {
    FrameRectPart* part = &frame->rect;
    part->position      = {FRAME_ANCHOR_FORM, 0, 0, 0, 0};
    part->content = part->clip = part->frame = {0, 0, 0, 0};
    part->maxSize[0] = part->maxSize[1] = 0;
    part->defaultSize[0] = part->defaultSize[1] = 0;
    part->contentOffset[0] = part->contentOffset[1] = 0;
    part->m_frame = frame;
    s_rectDirtyList.Link(part, LIST_LINK_BEFORE, nullptr);
}

void FrameRectDestroy(Frame* frame) {
    // The list holds a pointer into the frame's record, so the part must leave it before FrameFree
    // releases the memory.
    s_rectDirtyList.Unlink(&frame->rect);
    // A parent whose size follows its children's is laid out again.
    Frame* parent = FrameRelGetParent(frame);
    // A parent that is itself being destroyed is left alone, since it destroys its children first
    // and a new layout of it would be wasted.
    if (parent && (frame->styles & FRAME_STYLE_RELAYOUT_PARENT) && !parent->state.Test(FRAME_STATE_DESTROYING))
        FrameRectMarkDirty(parent, true);
}

// Puts a whole subtree back to the state before its first placement. Frames are marked before
// their children, so the next pass meets them in the order it needs.
void FrameRectReset(Frame* frame) {
    // Without PLACED the children wait for this frame again, and ApplyRect reports the rectangle
    // even if it ends up equal to the zero one.
    FrameStateChange(frame, 0, FRAME_STATE_PLACED, 0);
    frame->rect.content = frame->rect.clip = frame->rect.frame = {0, 0, 0, 0};
    FrameRectMarkDirty(frame, false);
    for (Frame* child = FrameRelGetRelative(frame, FRAME_REL_FIRST_CHILD, nullptr); child;
         child = FrameRelGetRelative(frame, FRAME_REL_NEXT_SIBLING, child))
        FrameRectReset(child);
}

// The area this frame may appear in, before any cut of its own. It is snapped outward to interface
// pixels, unlike the clip ApplyRect stores, so rounding does not pile up from parent to child.
FrameRect FrameRectClipGiven(const Frame* frame) {
    const Frame* parent = FrameRelGetParent(frame);
    if (parent && !FrameRelIsTopLevel(frame))
        return FrameRectSnap(parent->rect.clip);
    return {0, 0, s_rootSize.width, s_rootSize.height};
}

// Returns false when the handler destroyed the frame; the caller must then not touch the record,
// although insets has been filled in.
bool FrameRectQueryInsets(Frame* frame, FrameRect* insets) {
    uint32_t id = frame->msg.id;
    // Zeros stand for no border when no handler answers. The order is left, bottom, right, top, as
    // in FrameRect.
    float    result[4] = {0, 0, 0, 0};
    FrameMsgDispatch(frame, FRAME_MSG_QUERY_RECT, nullptr, result);
    *insets = {result[0], result[1], result[2], result[3]};
    return FrameIdValidate(id);
}

// Rectangles that do not meet give a reversed result; the caller has to collapse it before use.
static FrameRect Intersect(const FrameRect& a, const FrameRect& b) {
    return {fmaxf(a.left, b.left), fmaxf(a.bottom, b.bottom), fminf(a.right, b.right), fminf(a.top, b.top)};
}

// Keep-on-screen: shifted inside, then clamped to the screen.
static void KeepOnScreen(FrameRect* r) {
    float w = s_rootSize.width, h = s_rootSize.height;
    // At most one shift per axis, with the low edge tested first. On a width of 1024, -20..100
    // moves to 0..120 and 1000..1100 to 924..1024.
    float dx = r->left < 0 ? -r->left : r->right > w ? w - r->right : 0;
    float dy = r->bottom < 0 ? -r->bottom : r->top > h ? h - r->top : 0;
    r->left += dx;
    r->right += dx;
    r->bottom += dy;
    r->top += dy;
    // Matters only for a frame larger than the screen: 100..1200 shifts to -76..1024 and is cut
    // here to 0..1024, so it loses size, not just position.
    r->left   = fmaxf(r->left, 0);
    r->bottom = fmaxf(r->bottom, 0);
    r->right  = fminf(r->right, w);
    r->top    = fminf(r->top, h);
}

// Stores rect r on frame f and tells it; false when f died on the way.
static bool ApplyRect(Frame* f, FrameRect r) {
    ASSERT(FrameRectIsValid(r));
    uint32_t       id     = f->msg.id;
    FrameRectPart& part   = f->rect;
    Frame*         parent = FrameRelGetParent(f);
    if (f->styles & FRAME_STYLE_POPUP)
        KeepOnScreen(&r);

    // Both comparisons need the old frame rectangle, so they come before the store below.
    bool frameChanged = !FrameRectEqual(r, part.frame);
    bool sizeChanged  = !SizeEqual(FrameRectSize(r), FrameRectSize(part.frame));
    if (frameChanged)
        part.frame = r;

    // Strict comparisons: a frame that merely touches the edge of the given area, or has no size
    // but lies within it, is not clipped out. The state is changed only when the answer flips.
    FrameRect given   = FrameRectClipGiven(f);
    bool      outside = fminf(r.right, given.right) < fmaxf(r.left, given.left) ||
                   fminf(r.top, given.top) < fmaxf(r.bottom, given.bottom);
    if (outside != f->state.Test(FRAME_STATE_CLIPPED_OUT))
        FrameStateChange(f, outside ? (uint32_t)FRAME_STATE_CLIPPED_OUT : 0u,
                         outside ? 0u : (uint32_t)FRAME_STATE_CLIPPED_OUT, 0);

    FrameRect insets;
    // The handler may have freed f, and part is a reference into it, so a false answer must end
    // the function here.
    if (!FrameRectQueryInsets(f, &insets))
        return false;
    FrameRect content = {r.left + insets.left, r.bottom + insets.bottom, r.right - insets.right, r.top - insets.top};
    // Insets larger than the frame collapse the content instead of reversing it: 0..10 with 6 on
    // each side gives 6..4, which becomes 4..4.
    if (content.left > content.right)
        content.left = content.right;
    if (content.bottom > content.top)
        content.bottom = content.top;
    ASSERT(FrameRectIsValid(content));
    bool contentChanged     = !FrameRectEqual(content, part.content);
    bool contentSizeChanged = !SizeEqual(FrameRectSize(content), FrameRectSize(part.content));
    if (contentChanged)
        part.content = content;

    FrameRect clip;
    // A frame that clips its children, or shifts them by a content offset, hands down its content
    // cut by the parent's clip; others pass the parent's clip on, or the whole screen for the root
    // and top-level frames.
    if (parent && ((f->styles & FRAME_STYLE_CLIP_CHILDREN) || f->state.Test(FRAME_STATE_CONTENT_OFFSET)))
        clip = Intersect(part.content, parent->rect.clip);
    else if (parent && !FrameRelIsTopLevel(f))
        clip = parent->rect.clip;
    else
        clip = {0, 0, s_rootSize.width, s_rootSize.height};
    // Content outside the parent's clip makes a reversed intersection; it becomes an empty
    // rectangle that FrameRectIsEmpty recognises.
    clip.left   = fminf(clip.left, clip.right);
    clip.bottom = fminf(clip.bottom, clip.top);
    bool clipChanged = !FrameRectEqual(clip, part.clip);
    if (clipChanged)
        part.clip = clip;

    FrameContentInvalidate(&f->content, sizeChanged ? 2 : 3, 0);
    if (contentSizeChanged)
        FrameContentInvalidate(&f->content, 0, 0);
    else if (contentChanged || clipChanged)
        FrameContentInvalidate(&f->content, 1, 0);
    // Children are placed and clipped from these two rectangles, so a change of the outer frame
    // alone does not reach them.
    if (contentChanged || clipChanged)
        FrameRectMarkChildrenDirty(f);

    if (contentSizeChanged || f->state.Test(FRAME_STATE_SIZE_DUE)) {
        // Cleared before the message, so that a handler which asks for another size pass sets the
        // flag anew and is not overruled.
        FrameStateChange(f, 0, FRAME_STATE_SIZE_DUE, 0);
        // The frame's edges are given relative to the content origin. With a frame of 100..200 and
        // content of 110..190 the width is 80 and the frame runs from -10 to 90.
        FrameSizeMsg size = {part.content.right - part.content.left, part.content.top - part.content.bottom,
                             {part.frame.left - part.content.left, part.frame.bottom - part.content.bottom,
                              part.frame.right - part.content.left, part.frame.top - part.content.bottom}};
        FrameMsgDispatch(f, FRAME_MSG_SIZE, &size, nullptr);
        if (!FrameIdValidate(id))
            return false;
    }
    // The PLACED test lets the first placement through, so a frame hears its rectangle once even
    // if it equals the initial zeros.
    if (!frameChanged && f->state.Test(FRAME_STATE_PLACED))
        return true;
    // Position is relative to the parent's content, and the parent's size goes along. The root has
    // nothing to relate to and gets no such message.
    if (parent) {
        FrameSize           ps  = FrameRectSize(parent->rect.content);
        FrameRectChangedMsg msg = {part.frame.left - parent->rect.content.left,
                                   part.frame.bottom - parent->rect.content.bottom,
                                   part.frame.right - part.frame.left,
                                   part.frame.top - part.frame.bottom,
                                   ps.width,
                                   ps.height};
        FrameMsgDispatch(f, FRAME_MSG_RECT_CHANGED, &msg, nullptr);
        if (!FrameIdValidate(id))
            return false;
    }
    return true;
}

void FrameRectLayoutPass() {
    while (FrameRectPart* part = s_rectDirtyList.Head()) {
        // Unlinked before the work, so a mark set by a handler during this placement queues the
        // frame again. The loop runs until the list is empty: a handler that marks a frame on
        // every layout would keep it from ending.
        s_rectDirtyList.Unlink(part);
        Frame* f      = part->m_frame;
        Frame* parent = FrameRelGetParent(f);
        // The entry is dropped, not put back; the parent's first placement marks its children
        // again.
        if (parent && !parent->state.Test(FRAME_STATE_PLACED))
            continue;
        uint32_t  id = f->msg.id;
        FrameRect r  = FramePlacement(f);
        // Placement and the messages of ApplyRect can both destroy the frame, so neither step's
        // result is used without a test.
        if (!FrameIdValidate(id) || !ApplyRect(f, r))
            continue;
        // Arranging needs the content size that ApplyRect has just stored.
        FrameLayoutArrange(f, FrameRectSize(f->rect.content));
        if (!FrameIdValidate(id))
            continue;
        // PLACED must be set before the pass reaches the children, or they would be dropped again.
        // ApplyRect alone is not enough to mark them, since it does so only when content or clip
        // differ from the old values.
        if (!f->state.Test(FRAME_STATE_PLACED)) {
            // Children that waited for this first placement.
            FrameStateChange(f, FRAME_STATE_PLACED, 0, 0);
            FrameRectMarkChildrenDirty(f);
        }
    }
}

// Low edges belong to the rectangle and high edges do not, so x = 100 hits a frame at 100..200 but
// not its neighbour at 0..100.
static bool Inside(const FrameRect& r, FramePoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.bottom && p.y < r.top;
}

// Yields 0 for no hit, 1 for a plain hit, or whatever a handler writes through the message. A
// point outside the given clip is refused without asking.
uint32_t FrameRectElementTest(Frame* frame, FramePoint p) {
    if (!Inside(FrameRectClipGiven(frame), p))
        return 0;
    uint32_t         id      = frame->msg.id;
    const FrameRect& r       = frame->rect.frame;
    uint32_t         element = Inside(r, p) ? 1 : 0;
    // Sent even when the point lies outside the frame rectangle but inside the clip, so a handler
    // can claim it or turn a hit down.
    FrameHitMsg      hit     = {p.x - r.left, p.y - r.bottom, r.right - r.left, r.top - r.bottom, &element};
    FrameMsgDispatch(frame, FRAME_MSG_HIT_FRAME, &hit, nullptr);
    // The content is asked only if the frame handler left the plain hit as it was and the frame
    // still exists; coordinates now count from the content's corner.
    if (element == 1 && FrameIdValidate(id)) {
        const FrameRect& c = frame->rect.content;
        hit = {p.x - c.left, p.y - c.bottom, c.right - c.left, c.top - c.bottom, &element};
        FrameMsgDispatch(frame, FRAME_MSG_HIT_CONTENT, &hit, nullptr);
    }
    return element;
}

void FrameSet2dProjection(const FrameRect& r) {
    GrTransformLoadIdentity(0);
    GrTransformLoadIdentity(1);
    // Both transforms are already identity at this point; returning here avoids dividing by a zero
    // width or height.
    if (FrameRectIsEmpty(r))
        return;
    float  z     = GrTransformScreenToWorld(0, 0, false).z;
    // The move is multiplied by the scale because it applies to scaled coordinates. For 0..1024
    // the scale is 2/1024 * z and the move -z, so x = 0 lands at -z and x = 1024 at z.
    GrVec3 scale = {2 / (r.right - r.left) * z, 2 / (r.top - r.bottom) * z, z};
    GrVec3 move  = {-(r.left + r.right) / 2 * scale.x, -(r.bottom + r.top) / 2 * scale.y, 0};
    GrTransformScaleTranslate(0, scale, move);
}

// The device's projection spans its whole target and its viewport only cuts
// the picture (the render cache sets it to the frame's or content rectangle):
// the models are projected from the whole screen so that they land at their
// own screen places and sizes.
void FrameRectSetDrawTransforms(FramePoint origin) {
    FrameSet2dProjection({0, 0, s_rootSize.width, s_rootSize.height});
    GrTransformLoadIdentity(1);
    float s         = s_interfaceScale;
    // The origin is rounded to a whole interface pixel: at scale 2 an x of 5.2 becomes 2.6 pixels,
    // then 3, then 6 units.
    GrVec3 offset   = {roundf(origin.x / s) * s, roundf(origin.y / s) * s, 1};
    GrTransformTranslate(1, offset);
}

// --- Calls ----------------------------------------------------------------------

static Frame* FrameOf(uint32_t frameId) {
    // Id 0 is refused here and a dead id in FrameFromId, so the calls below expect a living frame.
    ASSERT(frameId);
    return FrameFromId(frameId);
}

void FrameGetPosition(uint32_t frameId, FramePosition* position) {
    Frame* frame = FrameOf(frameId);
    ASSERT(position);
    *position = frame->rect.position;
}

void FrameSetPosition(uint32_t frameId, const FramePosition* position) {
    Frame* frame = FrameOf(frameId);
    ASSERT(position);
    // Only the record changes now; FrameGetRect keeps returning the old rectangle until the next
    // layout pass.
    frame->rect.position = *position;
    FrameRectMarkDirty(frame, false);
}

// Replaces the old anchors. The parent's size is taken at this moment, so later changes of the
// parent move the frame as the new anchors say.
void FrameSetAnchoredRect(uint32_t frameId, FramePoint position, FrameSize size, uint32_t anchorFlags) {
    Frame*    frame  = FrameOf(frameId);
    FrameSize parent = FrameRectParentSize(frame);
    frame->rect.position = FrameRectEncode(anchorFlags, position, size, parent.width, parent.height);
    FrameRectMarkDirty(frame, false);
}

void FrameSetRect(uint32_t frameId, FramePoint position, FrameSize size) {
    FrameSetAnchoredRect(frameId, position, size, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM);
}

// The size the record gives now.
static FrameSize DecodedSize(const Frame* frame) {
    // Decoded from the record instead of read from the placed rectangle, so changes made since the
    // last pass already count.
    FrameSize parent = FrameRectParentSize(frame);
    return FrameRectSize(FrameRectDecode(frame->rect.position, parent.width, parent.height));
}

void FrameMoveTo(uint32_t frameId, FramePoint position) {
    // The current size is frozen and the anchors become left and bottom, so a frame that stretched
    // with its parent stops doing so.
    FrameSetAnchoredRect(frameId, position, DecodedSize(FrameOf(frameId)), FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM);
}

void FrameMoveToFromTop(uint32_t frameId, float x, float fromTop) {
    Frame*    frame  = FrameOf(frameId);
    FrameSize size   = DecodedSize(frame);
    FrameSize parent = FrameRectParentSize(frame);
    // Converts to a bottom edge because FrameRectEncode takes the lower left corner. In a parent
    // 600 high, 20 from the top with height 50 gives 530, stored with the top anchor as 70 and 20.
    FramePoint at    = {x, parent.height - fromTop - size.height};
    frame->rect.position =
        FrameRectEncode(FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP, at, size, parent.width, parent.height);
    FrameRectMarkDirty(frame, false);
}

// Uses placed rectangles, so a FrameMoveToFromTop shows up here only after the next layout pass.
// The root answers 0, 0.
FramePoint FrameGetPositionFromTop(uint32_t frameId) {
    Frame* frame  = FrameOf(frameId);
    Frame* parent = FrameRelGetParent(frame);
    if (!parent)
        return {0, 0};
    return {frame->rect.frame.left - parent->rect.content.left, parent->rect.content.top - frame->rect.frame.top};
}

// Anchors are kept, and the edge or centre they name stays where it is.
void FrameSetWidth(uint32_t frameId, float width) {
    Frame*         frame = FrameOf(frameId);
    FramePosition& p     = frame->rect.position;
    ResizeAxis(p.anchorFlags, FRAME_ANCHOR_LEFT, FRAME_ANCHOR_RIGHT, width, &p.x0, &p.x1);
    FrameRectMarkDirty(frame, false);
}

void FrameSetHeight(uint32_t frameId, float height) {
    Frame*         frame = FrameOf(frameId);
    FramePosition& p     = frame->rect.position;
    ResizeAxis(p.anchorFlags, FRAME_ANCHOR_BOTTOM, FRAME_ANCHOR_TOP, height, &p.y0, &p.y1);
    FrameRectMarkDirty(frame, false);
}

void FrameSetSize(uint32_t frameId, FrameSize size) {
    FrameSetWidth(frameId, size.width);
    FrameSetHeight(frameId, size.height);
}

static void SetPair(uint32_t frameId, uint16_t (&pair)[2], int32_t width, int32_t height) {
    Frame* frame = FrameOf(frameId);
    // Compared after the same 16-bit cast that is used for storing; an unchanged pair costs no
    // layout.
    if (pair[0] == (uint16_t)width && pair[1] == (uint16_t)height)
        return;
    pair[0] = (uint16_t)width;
    pair[1] = (uint16_t)height;
    FrameRectMarkDirty(frame, false);
}

void FrameSetMaxSize(uint32_t frameId, int32_t width, int32_t height) {
    SetPair(frameId, FrameOf(frameId)->rect.maxSize, width, height);
}

void FrameSetDefaultSize(uint32_t frameId, int32_t width, int32_t height) {
    SetPair(frameId, FrameOf(frameId)->rect.defaultSize, width, height);
}

void FrameSetContentOffset(uint32_t frameId, FramePoint offset) {
    Frame*  frame = FrameOf(frameId);
    // Rounded to whole units, halves away from zero (2.5 gives 3, -2.5 gives -3), and kept in 16
    // signed bits.
    int16_t x     = (int16_t)lroundf(offset.x);
    int16_t y     = (int16_t)lroundf(offset.y);
    bool    has   = frame->state.Test(FRAME_STATE_CONTENT_OFFSET);
    // The state is part of the test, so a first call with 0, 0 still turns the offset on.
    if (has && frame->rect.contentOffset[0] == x && frame->rect.contentOffset[1] == y)
        return;
    frame->rect.contentOffset[0] = x;
    frame->rect.contentOffset[1] = y;
    FrameRectMarkChildrenDirty(frame);
    // A later offset moves just the children. The first one also changes how ApplyRect picks this
    // frame's clip, so the frame itself must be laid out too.
    if (!has) {
        FrameStateChange(frame, FRAME_STATE_CONTENT_OFFSET, 0, 0);
        FrameRectMarkDirty(frame, false);
    }
}

// Carries a changed measure upward: parents that measure by this child come first, then a parent
// that lays out by it is marked, then the frame is notified.
static void InvalidateSize(Frame* f) {
    Frame* parent = FrameRelGetParent(f);
    if (!parent)
        return;
    uint32_t id = f->msg.id;
    if (f->styles & FRAME_STYLE_REMEASURE_PARENT)
        InvalidateSize(parent);
    if (f->styles & FRAME_STYLE_RELAYOUT_PARENT)
        FrameRectMarkDirty(parent, true);
    FrameMsgNotify(f, FRAME_NOTIFY_RESIZED, 0, 0);
    if (!FrameIdValidate(id))
        return;
    // Read after the notification so that a handler's changes count. The frame is marked only if,
    // on some axis, neither its record nor its form gives an extent.
    FrameSize decoded = DecodedSize(f);
    FrameSize form    = FrameFormGetControlSize(f, FrameRectParentSize(f));
    if ((decoded.width == 0 && form.width == 0) || (decoded.height == 0 && form.height == 0))
        FrameRectMarkDirty(f, false);
}

void FrameInvalidateSize(uint32_t frameId) { InvalidateSize(FrameOf(frameId)); }

void FrameInvalidatePosition(uint32_t frameId) { FrameRectMarkDirty(FrameOf(frameId), false); }

// Unlike FrameInvalidatePosition this also forces a size message, even when the content size stays
// the same.
void FrameInvalidateArrangement(uint32_t frameId) { FrameRectMarkDirty(FrameOf(frameId), true); }

// The device's viewport only cuts what is drawn (a scissor over the whole
// target): a 3D view of a frame that does not fill the screen is mapped from
// clip space onto the frame's own rectangle of the target, so that the view
// stands in the frame, not centred on the screen behind its cut.
bool FrameProjectOntoFrame(uint32_t frameId, bool perspective) {
    Frame* frame = FrameOf(frameId);
    GrTransformLoadIdentity(0);
    const FrameRect& clip = frame->rect.clip;
    // False tells the caller there is nothing to draw into; FrameSetProjection relies on this to
    // keep its aspect ratio from dividing by zero.
    if (FrameRectIsEmpty(clip))
        return false;
    const FrameSize root = FrameGetRootSize();
    if (!(root.width > 0.0f && root.height > 0.0f))
        return true;
    const GrRect whole = {-1.0f, -1.0f, 1.0f, 1.0f};
    // Maps 0..root to -1..1. On a root width of 1024 a clip of 256..768 gives -0.5..0.5.
    const GrRect place = {2.0f * clip.left / root.width - 1.0f, 2.0f * clip.bottom / root.height - 1.0f,
                          2.0f * clip.right / root.width - 1.0f, 2.0f * clip.top / root.height - 1.0f};
    // A clip that covers the root exactly needs no mapping, and the identity loaded above stays.
    if (place.x0 != whole.x0 || place.y0 != whole.y0 || place.x1 != whole.x1 || place.y1 != whole.y1) {
        const float offset[2] = {0.0f, 0.0f}, scale[2] = {1.0f, 1.0f};
        GrTransformMapRect(0, &whole, &place, offset, scale, perspective);
    }
    return true;
}

void FrameSetProjection(uint32_t frameId, float fov, float zFar, uint32_t kind) {
    Frame* frame = FrameOf(frameId);
    ASSERT(fov > 0.0f);
    ASSERT(zFar > 0.0f);
    // The mapping is put into transform 0 first, because it starts by loading the identity and
    // would wipe out a perspective set earlier.
    if (!FrameProjectOntoFrame(frameId))
        return;
    const FrameRect& clip = frame->rect.clip;
    // For a nonzero kind, fov is taken as a diagonal angle and converted; for kind 0 it is passed
    // on unchanged.
    if (kind)
        fov = GrTransformConvertFov(fov, 1.3333334f, GR_PERSPECTIVE_DIAGONAL, kind);
    GrTransformPerspective(0, fov, zFar, (clip.right - clip.left) / (clip.top - clip.bottom), kind);
}

// Screen coordinates as of the last layout pass, all zero before the frame's first placement.
FrameRect FrameGetRect(uint32_t frameId) { return FrameOf(frameId)->rect.frame; }

FrameRect FrameGetContentRect(uint32_t frameId) { return FrameOf(frameId)->rect.content; }
