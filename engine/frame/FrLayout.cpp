// Layout anchors: children placed at one of nine points of the parent's
// content (corners, edge middles, centre) or next to a sibling placed before
// them.
//
// A run over a content size W x H keeps nine occupied areas, one per point:
//     7 6 8     top row
//     4 3 5     middle row
//     1 0 2     bottom row
// each starting empty at its point and growing over every child recorded
// there. A child placed against a sibling is recorded at the sibling's point,
// so a chain of siblings shares the point of its first member. The layout
// pass places the children; measuring runs the same steps without moving
// anything and adds up what the areas need.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"

#include <algorithm>
#include <cmath>

constexpr uint32_t DIR_ACROSS_H = FRAME_LAYOUT_RIGHT_OF | FRAME_LAYOUT_LEFT_OF; // across is the height
constexpr uint32_t DIR_ACROSS_W = FRAME_LAYOUT_ABOVE | FRAME_LAYOUT_BELOW;      // across is the width
// With none of these rules set, m_first is the child's fixed width and height, and a zero there
// leaves that side to be measured.
constexpr uint32_t PAIR_RULES   = FRAME_LAYOUT_LIMIT | FRAME_LAYOUT_MINIMUM | FRAME_LAYOUT_OFFSET;

// One spacing is the font height of text style 0, so gaps scale with that font.
float FrameLayoutSpacing() {
    float height;
    FrameFontGet(FrameGetTextStyleData(0)->font, nullptr, &height, nullptr);
    return height;
}

namespace {

// codes, anchorFlags and rects run in parallel, one entry per recorded child. anchorIndex has one
// entry per anchor instead, so the two counts differ once an anchor is skipped.
struct LayoutState {
    FrameRect         areas[9];
    bool              used[9];
    float             W, H;
    TArray<uint32_t>  anchorFlags; // recorded word of each placed child
    TArray<int32_t>   codes;
    TArray<FrameRect> rects;
    TArray<int32_t>   anchorIndex; // per anchor: its entry, -1 when skipped
};

// Bottom wins over top and left over right when both bits are set; an axis with neither bit falls
// to the middle. Top with right gives 8, left alone gives 4, no bits give 3.
uint32_t PointOf(uint32_t flags) {
    if (flags & FRAME_LAYOUT_BOTTOM)
        return (flags & FRAME_LAYOUT_LEFT) ? 1 : (flags & FRAME_LAYOUT_RIGHT) ? 2 : 0;
    if (flags & FRAME_LAYOUT_TOP)
        return (flags & FRAME_LAYOUT_LEFT) ? 7 : (flags & FRAME_LAYOUT_RIGHT) ? 8 : 6;
    return (flags & FRAME_LAYOUT_LEFT) ? 4 : (flags & FRAME_LAYOUT_RIGHT) ? 5 : 3;
}

// 0 left, 1 centre, 2 right column; 0 bottom, 1 middle, 2 top row.
uint32_t ColumnOf(uint32_t point) { return point == 1 || point == 4 || point == 7 ? 0 : point == 0 || point == 3 || point == 6 ? 1 : 2; }
uint32_t RowOf(uint32_t point) { return point / 3; }

// y grows upwards, so the bottom row sits at 0 and the top row at H. For 200 x 100, point 8 starts
// at (200, 100) and point 3 at (100, 50).
void StateInit(LayoutState* s, FrameSize size) {
    s->W = size.width;
    s->H = size.height;
    static const float PX[9] = {0.5f, 0, 1, 0.5f, 0, 1, 0.5f, 0, 1};
    static const float PY[9] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};
    for (uint32_t i = 0; i < 9; ++i) {
        float x = PX[i] * s->W, y = PY[i] * s->H;
        s->areas[i] = {x, y, x, y};
        s->used[i]  = false;
    }
}

// In the centre column the width is twice the farther reach from the middle line, since the area
// has to stay centred. With W 200, an area from 90 to 130 counts as 2 * max(10, 30) = 60, not 40.
float AreaWidth(const LayoutState& s, uint32_t i) {
    const FrameRect& r = s.areas[i];
    if (ColumnOf(i) == 1)
        return 2 * std::max(s.W / 2 - r.left, r.right - s.W / 2);
    return r.right - r.left;
}

float AreaHeight(const LayoutState& s, uint32_t i) {
    const FrameRect& r = s.areas[i];
    if (RowOf(i) == 1)
        return 2 * std::max(s.H / 2 - r.bottom, r.top - s.H / 2);
    return r.top - r.bottom;
}

// The edges of the column or row a point belongs to.
void ColumnEdges(const LayoutState& s, uint32_t point, float* left, float* right) {
    uint32_t       col     = ColumnOf(point);
    static const uint32_t MEMBERS[3][3] = {{1, 4, 7}, {0, 3, 6}, {2, 5, 8}};
    // The start values are the far ends, so the first area compared replaces them. Unused areas
    // take part too, with both edges at their point; the outer edge of a side column is then
    // pinned to the parent's edge.
    float          minLeft = s.W, maxRight = 0;
    for (uint32_t m : MEMBERS[col]) {
        minLeft  = std::min(minLeft, s.areas[m].left);
        maxRight = std::max(maxRight, s.areas[m].right);
    }
    *left  = col == 0 ? 0 : minLeft;
    *right = col == 2 ? s.W : maxRight;
}

void RowEdges(const LayoutState& s, uint32_t point, float* bottom, float* top) {
    uint32_t row       = RowOf(point);
    float    minBottom = s.H, maxTop = 0;
    for (uint32_t m = row * 3; m < row * 3 + 3; ++m) {
        minBottom = std::min(minBottom, s.areas[m].bottom);
        maxTop    = std::max(maxTop, s.areas[m].top);
    }
    *bottom = row == 0 ? 0 : minBottom;
    *top    = row == 2 ? s.H : maxTop;
}

// x or y against the parent, by the alignment bits of flags.
float AlignX(uint32_t flags, float W, float w) {
    // For W 200 and w 50 this gives 0 for left, 150 for right and 75 with neither bit. A child
    // wider than the parent gets a negative result here, which Place clamps later.
    return (flags & FRAME_LAYOUT_LEFT) ? 0 : (flags & FRAME_LAYOUT_RIGHT) ? W - w : (W - w) / 2;
}
float AlignY(uint32_t flags, float H, float h) {
    return (flags & FRAME_LAYOUT_BOTTOM) ? 0 : (flags & FRAME_LAYOUT_TOP) ? H - h : (H - h) / 2;
}

}  // namespace

// --- Anchor classes -------------------------------------------------------------------------

class FrameLayoutItem {
public:
    // FrameLayoutDestroy deletes anchors through this base type, so the destructor has to be
    // virtual.
    virtual ~FrameLayoutItem() {}
    // The anchor's share of the needed size, after every anchor has run.
    virtual void MeasureContribution(const LayoutState*, uint32_t, FrameSize*) const {}
    // Returns false when the parent died.
    virtual bool Place(LayoutState*, Frame*, bool) { return true; }
    virtual bool Matches(int32_t) const { return false; }
};

class FrameAnchor : public FrameLayoutItem {
public:
    FrameAnchor(int32_t childCode, uint32_t anchorFlags, int32_t siblingCode)
        : m_childCode(childCode), m_anchorFlags(anchorFlags), m_siblingCode(siblingCode) {}
    void MeasureContribution(const LayoutState* s, uint32_t index, FrameSize* need) const override;
    bool Place(LayoutState* s, Frame* parent, bool placing) override;
    bool Matches(int32_t code) const override { return code == m_childCode; }

private:
    int32_t  SiblingIndex(const LayoutState& s, int32_t own) const;

    int32_t  m_childCode;
    uint32_t m_anchorFlags;
    int32_t  m_siblingCode;
    // The meaning depends on the flags: a fixed size, an offset, a minimum or a limit. When
    // minimum and limit are both set, m_first is the minimum and m_second the limit.
    float    m_first[2]  = {0, 0};
    float    m_second[2] = {0, 0};
};

// The entry of the sibling among the first `own` entries, -1 for none.
int32_t FrameAnchor::SiblingIndex(const LayoutState& s, int32_t own) const {
    // A sibling code of -1 means the entry recorded just before; for the first entry that yields
    // -1, no sibling.
    if (m_siblingCode == -1)
        return own - 1;
    // Searching backwards makes the latest entry win when a code was recorded twice.
    for (int32_t i = own; i-- > 0;) {
        if (s.codes[i] == m_siblingCode)
            return i;
    }
    return -1;
}

// Works in four steps: find the reference rectangle, settle the size, derive the position, record
// the result. The record is written when measuring too, because later anchors look up their
// sibling in it.
bool FrameAnchor::Place(LayoutState* s, Frame* parent, bool placing) {
    uint32_t f        = m_anchorFlags;
    uint32_t parentId = parent->msg.id;
    uint32_t childId  = FrameGetChild(parentId, (uint32_t)m_childCode);
    Frame*   child    = childId ? FrameFromId(childId) : nullptr;
    // A top-level child takes no room in its parent, so measuring records no entry for it. The -1
    // keeps anchorIndex in step with the anchor list.
    if (!placing && child && (child->styles & FRAME_STYLE_TOP_LEVEL)) {
        s->anchorIndex.Add(-1);
        return true;
    }
    float W = s->W, H = s->H;
    float e  = (f & FRAME_LAYOUT_SPACING) ? FrameLayoutSpacing() : 0;
    float ox = (f & FRAME_LAYOUT_OFFSET) ? m_first[0] : 0;
    float oy = (f & FRAME_LAYOUT_OFFSET) ? m_first[1] : 0;

    bool      againstParent = (f & FRAME_LAYOUT_PARENT) != 0;
    // The current entry count is the index this child will get, so the search covers every child
    // recorded so far. If none matches, the reference is an empty rectangle at the origin and the
    // word is 0, which means the middle point.
    int32_t   sib           = againstParent ? -1 : SiblingIndex(*s, (int32_t)s->codes.Count());
    FrameRect ref           = sib >= 0 ? s->rects[sib] : FrameRect{0, 0, 0, 0};
    uint32_t  sibWord       = sib >= 0 ? s->anchorFlags[sib] : 0;
    float     sibW = ref.right - ref.left, sibH = ref.top - ref.bottom;
    // Moves the edge facing the child out to the edge of the sibling's whole column or row, so
    // that neighbours line up. If the sibling ends at 40 but another child in its column ends at
    // 70, a child to the right starts from 70.
    if (sib >= 0 && (f & FRAME_LAYOUT_ROW)) {
        uint32_t point = PointOf(sibWord);
        float    lo, hi;
        if (f & FRAME_LAYOUT_RIGHT_OF) {
            ColumnEdges(*s, point, &lo, &hi);
            ref.right = hi;
        } else if (f & FRAME_LAYOUT_LEFT_OF) {
            ColumnEdges(*s, point, &lo, &hi);
            ref.left = lo;
        } else if (f & FRAME_LAYOUT_ABOVE) {
            RowEdges(*s, point, &lo, &hi);
            ref.top = hi;
        } else if (f & FRAME_LAYOUT_BELOW) {
            RowEdges(*s, point, &lo, &hi);
            ref.bottom = lo;
        }
    }

    float w = 0, h = 0;
    // A missing or hidden child keeps zero size but is still recorded below, so siblings that
    // refer to it find a position.
    bool  empty = !child || ((f & FRAME_LAYOUT_HIDDEN_EMPTY) && child->state.Test(FRAME_STATE_INVISIBLE));
    if (!empty) {
        if (!(f & PAIR_RULES)) {
            w = m_first[0];
            h = m_first[1];
        }
        float aw, ah;
        if (child->styles & FRAME_STYLE_TOP_LEVEL) {
            aw = ah = 1;
        } else if (againstParent) {
            aw = W;
            ah = H;
        } else {
            // aw and ah are the room left from the reference to the parent's edge. With W 200, a
            // sibling ending at 60 and spacing 10, the room to its right is 130. A centred child
            // grows both ways, so the nearer edge counts: a centre at 50 leaves 100.
            float cx = (ref.left + ref.right) / 2, cy = (ref.bottom + ref.top) / 2;
            aw = (f & FRAME_LAYOUT_RIGHT_OF) ? W - ref.right - ox - e
               : (f & FRAME_LAYOUT_LEFT_OF)  ? ox + ref.left - e
               : (f & FRAME_LAYOUT_LEFT)     ? W - ref.left - ox
               : (f & FRAME_LAYOUT_CENTER)   ? 2 * std::min(W - cx - ox, cx + ox)
               : (f & FRAME_LAYOUT_RIGHT)    ? ox + ref.right
                                             : W;
            ah = (f & FRAME_LAYOUT_ABOVE)    ? H - ref.top - oy - e
               : (f & FRAME_LAYOUT_BELOW)    ? oy + ref.bottom - e
               : (f & FRAME_LAYOUT_BOTTOM)   ? H - ref.bottom - oy
               : (f & FRAME_LAYOUT_CENTER)   ? 2 * std::min(H - cy - oy, cy + oy)
               : (f & FRAME_LAYOUT_TOP)      ? oy + ref.top
                                             : H;
            // An offset towards the parent's edge can push the room past the parent's own size,
            // hence the cap.
            aw = std::min(aw, W);
            ah = std::min(ah, H);
        }
        // Filling applies only when placing; if measuring filled as well, the need would just echo
        // the available size. The value is taken before the limits below, which then bear on sides
        // still to be measured.
        if (placing && (f & FRAME_LAYOUT_FILL_WIDTH))
            w = aw;
        if (placing && (f & FRAME_LAYOUT_FILL_HEIGHT))
            h = ah;
        if (f & FRAME_LAYOUT_LIMIT) {
            const float* limit = (f & FRAME_LAYOUT_MINIMUM) ? m_second : m_first;
            // A zero limit leaves that side unlimited.
            if (limit[0])
                aw = std::min(aw, limit[0]);
            if (limit[1])
                ah = std::min(ah, limit[1]);
        }
        if (f & FRAME_LAYOUT_MAX_ACROSS) {
            if (f & DIR_ACROSS_H)
                ah = std::min(ah, sibH);
            else if (f & DIR_ACROSS_W)
                aw = std::min(aw, sibW);
        }
        // Applied after the limit, so the minimum wins: limit 80 with minimum 100 offers 100.
        if (f & FRAME_LAYOUT_MINIMUM) {
            aw = std::max(aw, m_first[0]);
            ah = std::max(ah, m_first[1]);
        }
        if (f & FRAME_LAYOUT_MIN_ACROSS) {
            if (f & DIR_ACROSS_W)
                aw = std::max(aw, sibW);
            else if (f & DIR_ACROSS_H)
                ah = std::max(ah, sibH);
        }
        if (f & FRAME_LAYOUT_COPY_ACROSS) {
            if (f & DIR_ACROSS_H)
                h = sibH;
            else if (f & DIR_ACROSS_W)
                w = sibW;
        }
        // Zero means the side is still open. An open side is offered aw or ah, a settled one is
        // passed as it stands, and only open sides take the measured result.
        if (w == 0 || h == 0) {
            FrameSize m = FrameMeasure(child, {w ? w : aw, h ? h : ah});
            // Measuring can destroy the parent, so its id is checked before anything else is
            // touched.
            if (!FrameIdValidate(parentId))
                return false;
            if (w == 0)
                w = m.width;
            if (h == 0)
                h = m.height;
            // The child may have died as well, so the old pointer is dropped. Its measured size is
            // still recorded, but it is not moved.
            child = FrameIdValidate(childId) ? FrameFromId(childId) : nullptr;
            // Its size changes now lay this parent out again.
            if (child)
                child->styles |= FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_REMEASURE_PARENT;
        }
        // The minimums are applied again because a child may measure smaller than the room it was
        // offered.
        if (f & FRAME_LAYOUT_MINIMUM) {
            w = std::max(w, m_first[0]);
            h = std::max(h, m_first[1]);
        }
        if (f & FRAME_LAYOUT_MIN_ACROSS) {
            if (f & DIR_ACROSS_H)
                h = std::max(h, sibH);
            else if (f & DIR_ACROSS_W)
                w = std::max(w, sibW);
        }
        // Such a child adds nothing to the need on that side but still gets its real size when
        // placed.
        if (!placing && (f & FRAME_LAYOUT_NO_WIDTH))
            w = 0;
        if (!placing && (f & FRAME_LAYOUT_NO_HEIGHT))
            h = 0;
        // The room beside a sibling can be negative, and a fill would carry that into the size;
        // recorded rectangles must not be inverted.
        w = std::max(w, 0.0f);
        h = std::max(h, 0.0f);
    }

    float    x, y;
    uint32_t word;
    if (againstParent) {
        x    = AlignX(f, W, w);
        y    = AlignY(f, H, h);
        word = f;
    } else {
        // The order of cases matches the one used for the room above. With no horizontal rule the
        // child follows the sibling's own alignment, so one placed below a right-aligned sibling
        // is right-aligned too.
        x = (f & FRAME_LAYOUT_RIGHT_OF) ? ref.right + e
          : (f & FRAME_LAYOUT_LEFT_OF)  ? ref.left - w - e
          : (f & FRAME_LAYOUT_LEFT)     ? ref.left
          : (f & FRAME_LAYOUT_CENTER)   ? (ref.left + ref.right) / 2 - w / 2
          : (f & FRAME_LAYOUT_RIGHT)    ? ref.right - w
                                        : AlignX(sibWord, W, w);
        y = (f & FRAME_LAYOUT_ABOVE)    ? ref.top + e
          : (f & FRAME_LAYOUT_BELOW)    ? ref.bottom - h - e
          : (f & FRAME_LAYOUT_BOTTOM)   ? ref.bottom
          : (f & FRAME_LAYOUT_CENTER)   ? (ref.bottom + ref.top) / 2 - h / 2
          : (f & FRAME_LAYOUT_TOP)      ? ref.top - h
                                        : AlignY(sibWord, H, h);
        word = sibWord;
    }
    x += ox;
    y += oy;
    // Popups may leave the parent. For the others the clamp to 0 comes last, so a child of width
    // 120 in a parent of 100 starts at 0 and overflows on the right.
    if (!child || !(child->styles & FRAME_STYLE_POPUP)) {
        x = std::max(std::min(x, W - w), 0.0f);
        y = std::max(std::min(y, H - h), 0.0f);
    }

    uint32_t   point = PointOf(word);
    FrameRect& area  = s->areas[point];
    area             = {std::min(area.left, x), std::min(area.bottom, y), std::max(area.right, x + w),
                        std::max(area.top, y + h)};
    s->used[point]   = true;
    // Must come before codes grows: the count at this moment is the index of the entry about to be
    // added.
    s->anchorIndex.Add((int32_t)s->codes.Count());
    s->codes.Add(m_childCode);
    s->anchorFlags.Add(word);
    s->rects.Add({x, y, x + w, y + h});

    if (placing && child) {
        FrameMoveTo(childId, {x, y});
        FrameSetSize(childId, {w, h});
    }
    return true;
}

// Covers a child aligned to the parent that also names a direction to a sibling. Place ignores the
// direction for it, so the need must be large enough to keep the two areas apart.
void FrameAnchor::MeasureContribution(const LayoutState* s, uint32_t anchor, FrameSize* need) const {
    uint32_t f = m_anchorFlags;
    if (!(f & FRAME_LAYOUT_PARENT) || !(f & (DIR_ACROSS_H | DIR_ACROSS_W)))
        return;
    int32_t own = s->anchorIndex[anchor];
    if (own < 0)
        return;
    // Passing own limits the search to entries recorded before this one, the same set Place could
    // see.
    int32_t sib = SiblingIndex(*s, own);
    if (m_siblingCode == -1)
        ASSERT(sib >= 0 && (uint32_t)sib < s->anchorFlags.Count());
    if (sib < 0)
        return;
    uint32_t ownPoint = PointOf(s->anchorFlags[own]);
    uint32_t sibPoint = PointOf(s->anchorFlags[sib]);
    float    e        = FrameLayoutSpacing();
    if (f & DIR_ACROSS_H) {
        float fw = AreaWidth(*s, sibPoint), g = AreaWidth(*s, ownPoint);
        // A centred area needs equal room on both sides. With a sibling area of 40, an own area of
        // 30 and spacing 10: own centred gives (40 + 10) * 2 + 30 = 130, sibling centred (30 + 10)
        // * 2 + 40 = 120, neither centred 80.
        float v  = ColumnOf(ownPoint) == 1 ? (fw + e) * 2 + g : ColumnOf(sibPoint) == 1 ? (g + e) * 2 + fw : e + fw + g;
        need->width = std::max(need->width, v);
    } else {
        float fh = AreaHeight(*s, sibPoint), g = AreaHeight(*s, ownPoint);
        float v  = RowOf(ownPoint) == 1 ? (fh + e) * 2 + g : RowOf(sibPoint) == 1 ? (g + e) * 2 + fh : e + fh + g;
        need->height = std::max(need->height, v);
    }
}

// --- Runs ---------------------------------------------------------------------------------------

// Places every anchor; false when the frame died meanwhile.
static bool Run(Frame* frame, LayoutState* s, bool placing) {
    // The id is copied first because the frame pointer can't be read once the frame has died.
    uint32_t id = frame->msg.id;
    // Anchors added by a handler during the run wait for the next one.
    uint32_t count = frame->layout.m_items.Count();
    for (uint32_t i = 0; i < count; ++i) {
        // Place checks the parent only after measuring; the second test covers what happens while
        // the child is moved and sized.
        if (!frame->layout.m_items[i]->Place(s, frame, placing) || !FrameIdValidate(id))
            return false;
    }
    return true;
}

// A row's or column's need: the two sides added without a centre, else the
// centre and twice the larger side; plus one spacing per area beyond the first.
static float LineNeed(const LayoutState& s, const uint32_t line[3], float (*size)(const LayoutState&, uint32_t)) {
    uint32_t used = s.used[line[0]] + s.used[line[1]] + s.used[line[2]];
    float    a = size(s, line[0]), c = size(s, line[1]), b = size(s, line[2]);
    // Twice the larger side keeps the centre in the middle. Sides of 30 and 50, a centre of 40 and
    // spacing 10 need 40 + 100 + 20 = 160; without the centre, 30 + 50 + 10 = 90.
    float    need = s.used[line[1]] ? c + 2 * std::max(a, b) : a + b;
    if (used > 1)
        need += (float)(used - 1) * FrameLayoutSpacing();
    return need;
}

// Each line lists its centre point second, as LineNeed expects. The widest row sets the width and
// the tallest column the height.
static FrameSize Needed(const LayoutState& s) {
    static const uint32_t ROWS[3][3] = {{1, 0, 2}, {4, 3, 5}, {7, 6, 8}};
    static const uint32_t COLS[3][3] = {{1, 4, 7}, {0, 3, 6}, {2, 5, 8}};
    FrameSize need = {0, 0};
    for (const auto& row : ROWS)
        need.width = std::max(need.width, LineNeed(s, row, AreaWidth));
    for (const auto& col : COLS)
        need.height = std::max(need.height, LineNeed(s, col, AreaHeight));
    return need;
}

FrameSize FrameLayoutMeasure(Frame* frame, FrameSize available) {
    if (!frame->layout.m_items.Count())
        return {0, 0};
    LayoutState s;
    StateInit(&s, available);
    uint32_t id = frame->msg.id;
    if (!Run(frame, &s, false))
        return {0, 0};
    FrameSize need = Needed(s);
    Frame*    live = FrameFromId(id);
    // The contributions wait for the full run because they read the final areas. Both bounds
    // matter: anchors added during the run have no entry in anchorIndex.
    for (uint32_t i = 0; i < s.anchorIndex.Count() && i < live->layout.m_items.Count(); ++i)
        live->layout.m_items[i]->MeasureContribution(&s, i, &need);
    return need;
}

void FrameLayoutArrange(Frame* frame, FrameSize contentSize) {
    if (!frame->layout.m_items.Count())
        return;
    LayoutState s;
    StateInit(&s, contentSize);
    // The result can be ignored, since nothing touches the frame after the run.
    Run(frame, &s, true);
}

void FrameLayoutDestroy(Frame* frame) {
    TArray<FrameLayoutItem*>& items = frame->layout.m_items;
    while (items.Count()) {
        // The frame owns its anchors. Each is taken off the list before it is deleted, so the list
        // never holds a dead pointer.
        FrameLayoutItem* item = items[items.Count() - 1];
        items.Pop();
        delete item;
    }
}

void FrameAddAnchor(uint32_t frameId, int32_t childCode, uint32_t anchorFlags, int32_t siblingCode) {
    ASSERT(frameId);
    Frame* frame = FrameFromId(frameId);
    // The first anchor has no earlier sibling to refer to, so it is placed against the parent
    // whatever the caller passed.
    if (!frame->layout.m_items.Count())
        anchorFlags |= FRAME_LAYOUT_PARENT;
    // Anchors run in the order they were added, so a sibling has to be added before the anchors
    // that name it.
    frame->layout.m_items.Add(new FrameAnchor(childCode, anchorFlags, siblingCode));
    FrameInvalidateSize(frameId);
    FrameRectMarkDirty(frame, false);
}
