// Nested rows and columns that place the child frames of one frame.
//
// The owner of a frame describes a tree in one pass (push a row or a column,
// add frames and spaces, pop), then asks for the size the tree needs
// (Measure) when its frame is measured and places the children (Arrange)
// when its frame is sized. An owner that places its children itself adds no
// nodes: an empty layout measures {0, 0}, arranges nothing and needs no frame.
//
// Each node carries placement flags: where it sits in its parent (left,
// right, centred or filling horizontally; bottom, top, centred or filling
// vertically) and whether it takes room along its parent's direction
// (STACK_H inside a row, STACK_V inside a column). A placement that is
// CENTER alone in an axis centres in that axis. Nodes have optional size
// limits and four margins. Rectangles are {left, bottom, right, top}, y up.
//
// Nodes come from one block pool shared by all layouts; the layout owns
// them. Misuse (unbalanced push and pop, contradictory flags, walking an
// unbound or incomplete tree) is a fatal assertion, where it is made: a Pop,
// frame or space with no container open, or a second outermost container,
// fails at that call. A child frame that does not exist counts as hidden.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

namespace Ui {

class CLayoutBase {
public:
    virtual ~CLayoutBase() {}
    // The flags a space node is placed with; the base leaves them as they are.
    virtual uint32_t NormalizeFlags(uint32_t marginFlags) const { return marginFlags; }
};

class CLayout : public CLayoutBase {
public:
    enum : uint32_t {
        BOTTOM  = 0x01,
        CENTER  = 0x02,  // both axes
        LEFT    = 0x04,
        RIGHT   = 0x08,
        TOP     = 0x10,
        FILL_H  = 0x20,
        FILL_V  = 0x40,
        STACK_H = 0x80,   // takes width inside a row
        STACK_V = 0x100,  // takes height inside a column
        HORIZONTAL_MASK = 0x2e,
        VERTICAL_MASK   = 0x53,
    };
    enum : uint32_t { CODE_COLUMN = 0, CODE_FRAME = 1, CODE_SPACE = 2, CODE_ROW = 3 };
    // Kinds of size limits.
    enum : uint32_t { DIMS_MAX = 0, DIMS_MIN = 1, DIMS_FIXED = 2 };
    // Bits of SizeNode::flags.
    enum : uint8_t { NODE_DIMS_MAX = 1, NODE_DIMS_MIN = 2, NODE_DIMS_FIXED = 4, NODE_KEEP_HIDDEN = 8 };

    class SizeNode {
    public:
        virtual ~SizeNode() {}
        // DIMS_MAX: a 0 component means unlimited; DIMS_MIN: raises the size;
        // DIMS_FIXED: a 0 component leaves that axis to the child.
        virtual void SetDims(FramePoint dims, uint32_t dimsType);
        virtual void SetMargins(float left, float bottom, float right, float top);
        // A hidden frame keeps its room.
        virtual void SetKeepWhenHidden(bool keep);

        union {
            uint32_t code;   // frame node: the child frame's code
            float    space;  // space node: its size
        };
        float    dims[2];
        uint8_t  flags;
        float    margins[4];  // left, bottom, right, top
        uint32_t m_marginFlags;
        uint32_t m_nodeType;
    };

    CLayout();
    ~CLayout() override;
    CLayout(const CLayout&) = delete;
    CLayout& operator=(const CLayout&) = delete;

    uint32_t NormalizeFlags(uint32_t marginFlags) const override;

    // Binds the layout to the frame whose children it places.
    void SetFrame(uint32_t frameId) { m_frameId = frameId; }
    // Returns every node and keeps the storage for a new tree.
    void Reset();

    // hPlace 0 left, 1 centre, 2 right, 3 fill; vPlace 0 top, 1 centre,
    // 2 bottom, 3 fill; stacks adds the stack bits of the axes not centred.
    static uint32_t GetPlaceFlags(uint32_t hPlace, uint32_t vPlace, bool stacks);
    static void     CheckMarginFlags(uint32_t marginFlags);

    // Open a container (closed by Pop); unlimited in size.
    SizeNode* PushColumn(uint32_t hPlace, uint32_t vPlace, bool stacks);
    SizeNode* PushRow(uint32_t hPlace, uint32_t vPlace, bool stacks);
    // A leaf for the child frame of that code; the node may be given limits
    // and margins afterwards.
    SizeNode* PushFrame(uint32_t childCode, uint32_t hPlace, uint32_t vPlace, bool stacks);
    SizeNode* AddFrame(uint32_t childCode, uint32_t marginFlags, FramePoint dims, uint32_t dimsType);
    // Room of that size against the edge the placement names.
    SizeNode* AddSpace(float size, uint32_t hPlace, uint32_t vPlace);
    void      Pop();

    // The size the tree needs within the maximum (a 0 component: unlimited).
    FrameSize Measure(FramePoint maximum) const;
    // Places the children inside the rectangle of the frame's content.
    void      Arrange(const FrameRect& rect) const;

    uint32_t NodeCount() const { return m_nodes.Count(); }
    const SizeNode* Node(uint32_t index) const { return m_nodes[index]; }

private:
    SizeNode* NewNode(uint32_t type, uint32_t marginFlags);
    SizeNode* Push(uint32_t type, uint32_t hPlace, uint32_t vPlace, bool stacks);
    void      FreeNodes();
    void      CheckTree() const;
    bool      IsVisible(const SizeNode* node) const;
    FrameSize MeasureNode(uint32_t* index, FrameSize maximum, uint32_t axis) const;
    void      ArrangeNode(uint32_t* index, FrameRect* room, uint32_t axis) const;

    uint32_t          m_frameId;
    uint32_t          m_open;  // containers pushed and not yet popped
    TArray<SizeNode*> m_nodes;
};

}  // namespace Ui
