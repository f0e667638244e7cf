// The layout tree: nodes in build order (a container, its children, a null
// end marker), measured and arranged by walking that array.
#include "engine/controls/CtlLayout.h"
#include "base/os/Err.h"

#include <cmath>
#include <new>

namespace Ui {

namespace {

// Builds a tree of rows, columns, frames and spaces in one flat array and walks it to measure and
// to place. Push opens a container, the Add methods append to the one that is open and Pop closes
// it with a null entry; measuring and arranging need the tree fully closed. The walks share an
// index passed by pointer, which each node moves past itself and its descendants. Room flows down
// as a maximum size or a rectangle, and what a stacked node uses is taken from what its later
// siblings get.
constexpr float UNLIMITED = 100000;
constexpr uint32_t STACKS = CLayout::STACK_H | CLayout::STACK_V;

// Shared by the layouts: NewNode makes its nodes in this pool and FreeNodes gives them back.
CBlockPool s_nodePool;

// Inside a parent whose axis is STACK_H (a row) or STACK_V (a column): only
// the parent's stack bit counts, and a node placed CENTER alone takes no room.
uint32_t EffectiveFlags(uint32_t flags, uint32_t axis) {
    // In a row, LEFT | TOP | STACK_H | STACK_V comes out as LEFT | TOP | STACK_H.
    uint32_t place = flags & ~STACKS;
    if (place == CLayout::CENTER)
        return place;
    return place | (flags & axis);
}

// CENTER is one flag for both axes, so it counts on this axis only when no edge or fill flag of
// the axis is set: LEFT | CENTER is centred vertically but not horizontally.
bool CentredH(uint32_t flags) {
    return (flags & CLayout::HORIZONTAL_MASK) == CLayout::CENTER;
}
bool CentredV(uint32_t flags) {
    return (flags & CLayout::VERTICAL_MASK) == CLayout::CENTER;
}

FrameSize RectSize(const FrameRect& r) { return {r.right - r.left, r.top - r.bottom}; }
bool      RectValid(const FrameRect& r) { return r.right >= r.left && r.top >= r.bottom; }

}  // namespace

void CLayout::SizeNode::SetDims(FramePoint d, uint32_t dimsType) {
    // A node has one kind of limit at a time, so the earlier kind is cleared first;
    // NODE_KEEP_HIDDEN stays.
    flags &= (uint8_t)~(NODE_DIMS_MAX | NODE_DIMS_MIN | NODE_DIMS_FIXED);
    switch (dimsType) {
    case DIMS_MAX:
        // Zero means no limit here, so {200, 0} is stored as {200, 100000}. For the other two
        // kinds a zero is kept and tested for later.
        dims[0] = d.x == 0 ? UNLIMITED : d.x;
        dims[1] = d.y == 0 ? UNLIMITED : d.y;
        flags |= NODE_DIMS_MAX;
        break;
    case DIMS_MIN:
        dims[0] = d.x;
        dims[1] = d.y;
        flags |= NODE_DIMS_MIN;
        break;
    case DIMS_FIXED:
        dims[0] = d.x;
        dims[1] = d.y;
        flags |= NODE_DIMS_FIXED;
        break;
    default:
        ASSERT_NO_CASE(dimsType);
    }
}

void CLayout::SizeNode::SetMargins(float left, float bottom, float right, float top) {
    margins[0] = left;
    margins[1] = bottom;
    margins[2] = right;
    margins[3] = top;
}

void CLayout::SizeNode::SetKeepWhenHidden(bool keep) {
    if (keep)
        flags |= NODE_KEEP_HIDDEN;
    else
        flags &= (uint8_t)~NODE_KEEP_HIDDEN;
}

CLayout::CLayout() : m_frameId(0), m_open(0) {}

CLayout::~CLayout() {
    FreeNodes();
    m_nodes.SetAlloc(0, 0);
}

void CLayout::FreeNodes() {
    for (SizeNode* node : m_nodes) {
        if (!node)
            continue;
        // Nodes are made with placement new, so the destructor is called by hand before the memory
        // goes back. m_nodes still holds the dead pointers afterwards, and the caller must empty
        // it.
        node->~SizeNode();
        s_nodePool.Free(node);
    }
}

void CLayout::Reset() {
    FreeNodes();
    m_nodes.Trim(0);
    m_open = 0;
}

// Drops the placement on an axis along which the node does not stack. A space relies on this so
// that only its parent's direction counts.
uint32_t CLayout::NormalizeFlags(uint32_t marginFlags) const {
    if (!(marginFlags & STACK_H))
        marginFlags &= ~(uint32_t)HORIZONTAL_MASK;
    if (!(marginFlags & STACK_V))
        marginFlags &= ~(uint32_t)VERTICAL_MASK;
    return marginFlags;
}

uint32_t CLayout::GetPlaceFlags(uint32_t hPlace, uint32_t vPlace, bool stacks) {
    // Indexed by the place arguments, 0 to 3. Index 1 is CENTER on both axes, which is why it adds
    // no stack flag below.
    static const uint32_t hFlags[4] = {LEFT, CENTER, RIGHT, FILL_H};
    static const uint32_t vFlags[4] = {TOP, CENTER, BOTTOM, FILL_V};
    if (hPlace > 3)
        ASSERT_NO_CASE(hPlace);
    if (vPlace > 3)
        ASSERT_NO_CASE(vPlace);
    uint32_t flags = hFlags[hPlace] | vFlags[vPlace];
    if (stacks) {
        if (hPlace != 1)
            flags |= STACK_H;
        if (vPlace != 1)
            flags |= STACK_V;
    }
    return flags;
}

void CLayout::CheckMarginFlags(uint32_t marginFlags) {
    // Each axis needs a placement, and CENTER counts for both; opposite edges, or a fill with an
    // edge on the same axis, exclude each other.
    ASSERT(marginFlags & HORIZONTAL_MASK);
    ASSERT(marginFlags & VERTICAL_MASK);
    ASSERT(!((marginFlags & LEFT) && (marginFlags & RIGHT)));
    ASSERT(!((marginFlags & BOTTOM) && (marginFlags & TOP)));
    ASSERT(!((marginFlags & FILL_H) && (marginFlags & (LEFT | RIGHT))));
    ASSERT(!((marginFlags & FILL_V) && (marginFlags & (BOTTOM | TOP))));
}

CLayout::SizeNode* CLayout::NewNode(uint32_t type, uint32_t marginFlags) {
    SizeNode* node = new (s_nodePool.Alloc(sizeof(SizeNode), __FILE__)) SizeNode;
    node->code = 0;
    node->dims[0] = node->dims[1] = INFINITY;
    node->flags = 0;
    node->margins[0] = node->margins[1] = node->margins[2] = node->margins[3] = 0;
    node->m_marginFlags = marginFlags;
    node->m_nodeType = type;
    // Starts as a maximum with no bound, so a caller may leave the limits alone.
    node->SetDims({0, 0}, DIMS_MAX);
    m_nodes.Add(node);
    return node;
}

CLayout::SizeNode* CLayout::Push(uint32_t type, uint32_t hPlace, uint32_t vPlace, bool stacks) {
    uint32_t flags = GetPlaceFlags(hPlace, vPlace, stacks);
    if (flags || m_nodes.Count())
        CheckMarginFlags(flags);
    // A tree has one outermost container: once it is closed, only Reset
    // starts another.
    ASSERT(m_open || !m_nodes.Count());
    // Counts the containers still waiting for Pop; frames and spaces do not raise it.
    ++m_open;
    return NewNode(type, flags);
}

CLayout::SizeNode* CLayout::PushColumn(uint32_t hPlace, uint32_t vPlace, bool stacks) {
    return Push(CODE_COLUMN, hPlace, vPlace, stacks);
}

CLayout::SizeNode* CLayout::PushRow(uint32_t hPlace, uint32_t vPlace, bool stacks) {
    return Push(CODE_ROW, hPlace, vPlace, stacks);
}

CLayout::SizeNode* CLayout::PushFrame(uint32_t childCode, uint32_t hPlace, uint32_t vPlace, bool stacks) {
    // Adds a leaf, not a container: m_open is unchanged, so it takes no Pop.
    AddFrame(childCode, GetPlaceFlags(hPlace, vPlace, stacks), {0, 0}, DIMS_MAX);
    return *m_nodes.Top();
}

CLayout::SizeNode* CLayout::AddFrame(uint32_t childCode, uint32_t marginFlags, FramePoint dims, uint32_t dimsType) {
    ASSERT(m_nodes.Count() != 0);
    ASSERT(m_open != 0);
    CheckMarginFlags(marginFlags);
    SizeNode* node = NewNode(CODE_FRAME, marginFlags);
    node->code = childCode;
    node->SetDims(dims, dimsType);
    return node;
}

CLayout::SizeNode* CLayout::AddSpace(float size, uint32_t hPlace, uint32_t vPlace) {
    ASSERT(m_nodes.Count() != 0);
    ASSERT(m_open != 0);
    uint32_t marginFlags = GetPlaceFlags(hPlace, vPlace, true);
    ASSERT(marginFlags);
    if (marginFlags & (LEFT | RIGHT))
        marginFlags |= STACK_H;
    if (marginFlags & (BOTTOM | TOP))
        marginFlags |= STACK_V;
    ASSERT(!(marginFlags & (FILL_H | FILL_V)));
    SizeNode* node = NewNode(CODE_SPACE, marginFlags);
    node->space = size;
    return node;
}

void CLayout::Pop() {
    ASSERT(m_nodes.Count());
    ASSERT(m_open != 0);
    --m_open;
    // The end marker that stops the child loops in MeasureNode and ArrangeNode.
    m_nodes.Add(nullptr);
}

void CLayout::CheckTree() const {
    ASSERT(m_frameId);
    ASSERT(!m_open);
    ASSERT(m_nodes[m_nodes.Count() - 1] == nullptr);
}

bool CLayout::IsVisible(const SizeNode* node) const {
    if (node->m_nodeType != CODE_FRAME)
        return true;
    // A child that does not exist is treated as hidden even with NODE_KEEP_HIDDEN; one that exists
    // but is hidden keeps its room only with that flag.
    uint32_t child = FrameGetChild(m_frameId, node->code);
    return child && (FrameIsShown(child) || (node->flags & NODE_KEEP_HIDDEN));
}

FrameSize CLayout::MeasureNode(uint32_t* index, FrameSize maximum, uint32_t axis) const {
    const SizeNode* node = m_nodes[(*index)++];
    uint32_t effective = EffectiveFlags(node->m_marginFlags, axis);
    FrameSize avail = maximum;
    bool fullyFixed = false;
    if (node->flags & NODE_DIMS_MAX) {
        avail.width = fminf(avail.width, node->dims[0]);
        avail.height = fminf(avail.height, node->dims[1]);
    }
    if (node->flags & NODE_DIMS_FIXED) {
        // With both sizes fixed the frame need not be asked; with only one, that one limits the
        // measuring of the other.
        if (node->dims[0] != 0 && node->dims[1] != 0)
            fullyFixed = true;
        else if (node->dims[0] != 0)
            avail.width = node->dims[0];
        else if (node->dims[1] != 0)
            avail.height = node->dims[1];
    }
    const float* m = node->margins;
    avail.width = fmaxf(avail.width - (m[0] + m[2]), 0);
    avail.height = fmaxf(avail.height - (m[1] + m[3]), 0);
    FrameSize size = {0, 0};
    bool visible = IsVisible(node);

    switch (node->m_nodeType) {
    case CODE_FRAME:
        if (visible && !fullyFixed)
            size = FrameMeasureSize(FrameGetChild(m_frameId, node->code), avail);
        break;
    case CODE_SPACE: {
        uint32_t flags = NormalizeFlags(effective);
        if (flags & (LEFT | RIGHT))
            size.width = node->space;
        else if (flags & (BOTTOM | TOP))
            size.height = node->space;
        break;
    }
    default: {
        bool row = node->m_nodeType == CODE_ROW;
        uint32_t childAxis = row ? STACK_H : STACK_V;
        FrameSize room = avail;
        while (const SizeNode* child = m_nodes[*index]) {
            ASSERT(child->m_marginFlags & (row ? HORIZONTAL_MASK : VERTICAL_MASK));
            uint32_t childFlags = EffectiveFlags(child->m_marginFlags, childAxis);
            FrameSize got = MeasureNode(index, room, childAxis);
            // Cut to the room that is left, so that a child asking for too much cannot drive the
            // room below zero for the next ones.
            got.width = fminf(got.width, room.width);
            got.height = fminf(got.height, room.height);
            bool stacked = (childFlags & STACKS) != 0;
            if (row) {
                // A stacked child uses up width; an unstacked one overlaps the others and counts
                // only for the row's height. With a room of 100, stacked widths of 30 and 50 give
                // a width of 80 and leave 20.
                if (stacked) {
                    size.width += got.width;
                    room.width -= got.width;
                    ASSERT(room.width >= 0.0f);
                }
                size.height = fmaxf(size.height, got.height);
            } else {
                if (stacked) {
                    size.height += got.height;
                    room.height -= got.height;
                    ASSERT(room.height >= 0.0f);
                }
                size.width = fmaxf(size.width, got.width);
            }
        }
        ++*index;  // the end marker
        break;
    }
    }

    if (visible) {
        if (node->flags & NODE_DIMS_FIXED) {
            if (node->dims[0] != 0)
                size.width = node->dims[0];
            if (node->dims[1] != 0)
                size.height = node->dims[1];
        }
        if (node->flags & NODE_DIMS_MIN) {
            if (node->dims[0] != 0)
                size.width = fmaxf(size.width, node->dims[0]);
            if (node->dims[1] != 0)
                size.height = fmaxf(size.height, node->dims[1]);
        }
        // Margins are added outside fixed and minimum sizes but were taken from inside a maximum
        // above. With margins of 10 and 10, a fixed width of 100 measures 120, while a maximum of
        // 100 leaves 80 for the content.
        size.width += m[0] + m[2];
        size.height += m[1] + m[3];
    }
    // When limits and margins leave nothing on an axis, the node claims the whole maximum there.
    if (avail.width == 0)
        size.width = maximum.width;
    if (avail.height == 0)
        size.height = maximum.height;
    return size;
}

FrameSize CLayout::Measure(FramePoint maximum) const {
    if (!m_nodes.Count())
        return {0, 0};
    CheckTree();
    FrameSize limit = {maximum.x == 0 ? UNLIMITED : maximum.x, maximum.y == 0 ? UNLIMITED : maximum.y};
    uint32_t index = 0;
    // The root is measured as if it stood in a column; Arrange passes the same axis, so both see
    // the same effective flags.
    FrameSize size = MeasureNode(&index, limit, STACK_V);
    ASSERT(index == m_nodes.Count());
    return size;
}

void CLayout::ArrangeNode(uint32_t* index, FrameRect* room, uint32_t axis) const {
    // Kept so that a container can be measured again from its own entry.
    uint32_t first = *index;
    const SizeNode* node = m_nodes[(*index)++];
    FrameRect local = *room;
    // Taken before the margins come off, since MeasureNode subtracts them itself.
    FrameSize inner = RectSize(local);
    if (node->flags & NODE_DIMS_MAX) {
        inner.width = fminf(inner.width, node->dims[0]);
        inner.height = fminf(inner.height, node->dims[1]);
    }
    uint32_t effective = EffectiveFlags(node->m_marginFlags, axis);
    bool visible = IsVisible(node);
    const float* m = node->margins;
    bool centreH = CentredH(effective) || (effective & FILL_H);
    bool centreV = CentredV(effective) || (effective & FILL_V);

    if (visible) {
        // Only the edges the node rests on are moved in now; for a centred or filled axis that is
        // both. The far margin of a stacked node follows after its content.
        if ((effective & LEFT) || centreH)
            FrameMarginsShrink(m[0], FRAME_EDGE_LEFT, &local);
        if ((effective & RIGHT) || centreH)
            FrameMarginsShrink(m[2], FRAME_EDGE_RIGHT, &local);
        if ((effective & BOTTOM) || centreV)
            FrameMarginsShrink(m[1], FRAME_EDGE_BOTTOM, &local);
        if ((effective & TOP) || centreV)
            FrameMarginsShrink(m[3], FRAME_EDGE_TOP, &local);
    }

    switch (node->m_nodeType) {
    case CODE_FRAME: {
        // room is left as it was, so the next sibling takes the place of the hidden frame.
        if (!visible)
            return;
        FrameMarginsParams size = {};
        float w = node->dims[0], h = node->dims[1];
        bool fixed = (node->flags & NODE_DIMS_FIXED) != 0;
        if (w != 0) {
            // A fixed size on a filled axis is treated as a maximum, less the margins.
            if (fixed && !(effective & FILL_H)) {
                size.inputMask |= FRAME_MARGINS_FIXED_WIDTH;
                size.width = w;
            } else if (node->flags & NODE_DIMS_MIN) {
                size.inputMask |= FRAME_MARGINS_MIN_WIDTH;
                size.width = w;
            } else {
                size.inputMask |= FRAME_MARGINS_MAX_WIDTH;
                size.width = fmaxf(w - m[0] - m[2], 0);
            }
        }
        if (h != 0) {
            if (fixed && !(effective & FILL_V)) {
                size.inputMask |= FRAME_MARGINS_FIXED_HEIGHT;
                size.height = h;
            } else if (node->flags & NODE_DIMS_MIN) {
                size.inputMask |= FRAME_MARGINS_MIN_HEIGHT;
                size.height = h;
            } else {
                size.inputMask |= FRAME_MARGINS_MAX_HEIGHT;
                size.height = fmaxf(h - m[1] - m[3], 0);
            }
        }
        FramePlaceInMargins(FrameGetChild(m_frameId, node->code), effective, &local, &size);
        break;
    }
    case CODE_SPACE: {
        uint32_t flags = NormalizeFlags(effective) & FRAME_EDGE_FLAGS;
        if (flags)
            FrameMarginsShrink(node->space, flags, &local);
        break;
    }
    default: {
        bool row = node->m_nodeType == CODE_ROW;
        uint32_t childAxis = row ? STACK_H : STACK_V;
        // A second index, because *index must stay at the first child for the loop below.
        uint32_t measureIndex = first;
        FrameSize content = MeasureNode(&measureIndex, inner, axis);
        content.width = fmaxf(content.width - (m[0] + m[2]), 0);
        content.height = fmaxf(content.height - (m[1] + m[3]), 0);
        // The box for the children: the content's size at an edge or in the middle, or the full
        // extent for a fill. With local from 0 to 100 in height and a content height of 40,
        // centring gives 30 to 70.
        FrameRect fixedRect = local;
        if (effective & BOTTOM) {
            fixedRect.top = fixedRect.bottom + content.height;
        } else if (effective & TOP) {
            fixedRect.bottom = fixedRect.top - content.height;
        } else if (CentredV(effective)) {
            float mid = (local.bottom + local.top) / 2;
            fixedRect.bottom = mid - content.height / 2;
            fixedRect.top = mid + content.height / 2;
        }
        if (effective & LEFT) {
            fixedRect.right = fixedRect.left + content.width;
        } else if (effective & RIGHT) {
            fixedRect.left = fixedRect.right - content.width;
        } else if (CentredH(effective)) {
            float mid = (local.left + local.right) / 2;
            fixedRect.left = mid - content.width / 2;
            fixedRect.right = mid + content.width / 2;
        }
        ASSERT(RectValid(fixedRect));
        while (const SizeNode* child = m_nodes[*index]) {
            ASSERT(node->m_nodeType != CODE_ROW || (child->m_marginFlags & HORIZONTAL_MASK));
            ASSERT(node->m_nodeType != CODE_COLUMN || (child->m_marginFlags & VERTICAL_MASK));
            // Each stacked child takes its share off fixedRect, so the children must be arranged
            // in build order.
            ArrangeNode(index, &fixedRect, childAxis);
        }
        ++*index;  // the end marker
        if (effective & STACK_V) {
            if (effective & BOTTOM)
                FrameMarginsShrink(content.height, FRAME_EDGE_BOTTOM, &local);
            else if (effective & TOP)
                FrameMarginsShrink(content.height, FRAME_EDGE_TOP, &local);
        } else if (effective & STACK_H) {
            if (effective & LEFT)
                FrameMarginsShrink(content.width, FRAME_EDGE_LEFT, &local);
            else if (effective & RIGHT)
                FrameMarginsShrink(content.width, FRAME_EDGE_RIGHT, &local);
        }
        break;
    }
    }

    if (visible) {
        // The margin on the far side comes off last: a left-placed container with side margins of
        // 5 and 10 and a content width of 40 puts the next sibling 55 further on.
        if (effective & STACK_H) {
            if (effective & LEFT)
                FrameMarginsShrink(m[2], FRAME_EDGE_LEFT, &local);
            else if (effective & RIGHT)
                FrameMarginsShrink(m[0], FRAME_EDGE_RIGHT, &local);
        } else if (m[0] != 0 || m[2] != 0) {
            // Across the stacking direction the margins were this node's alone, so the full extent
            // is given back; otherwise one indented child of a column would indent those below it.
            local.left = room->left;
            local.right = room->right;
        }
        if (effective & STACK_V) {
            if (effective & BOTTOM)
                FrameMarginsShrink(m[3], FRAME_EDGE_BOTTOM, &local);
            else if (effective & TOP)
                FrameMarginsShrink(m[1], FRAME_EDGE_TOP, &local);
        } else if (m[1] != 0 || m[3] != 0) {
            local.bottom = room->bottom;
            local.top = room->top;
        }
    }
    ASSERT(RectValid(local));
    *room = local;
}

void CLayout::Arrange(const FrameRect& rect) const {
    if (!m_nodes.Count())
        return;
    CheckTree();
    // A copy, as ArrangeNode shrinks the rectangle it is given.
    FrameRect room = rect;
    uint32_t index = 0;
    ArrangeNode(&index, &room, STACK_V);
    ASSERT(index == m_nodes.Count());
}

}  // namespace Ui
