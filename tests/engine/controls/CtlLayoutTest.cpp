// The layout tree: trees of rows, columns, frames and spaces against the
// rectangles their children are placed in.
#include "engine/controls/CtlLayout.h"
#include "../frame/FrameTestSupport.h"
#include "TestChild.h"

#include <map>

namespace {

using Ui::CLayout;

// Child frames measure as the size kept for their code; a negative width
// answers whatever room they are offered.
std::map<uint32_t, FrameSize> s_sizes;

uint32_t SizedProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        FrameMeasureMsg* m = (FrameMeasureMsg*)param;
        FrameSize size = s_sizes[FrameGetChildCode(hdr->frameId)];
        *m->wanted = size.width < 0 ? FrameSize{m->width, m->height} : size;
        return 0;
    }
    return FrameDefProc(hdr, param, result);
}

class CtlLayoutTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        s_sizes.clear();
        parent = FrameCreate(0, 0, 0, SizedProc, nullptr, nullptr);
        FrameSetRect(parent, {0, 0}, {400, 300});
        layout.SetFrame(parent);
    }
    uint32_t Child(uint32_t code, float w, float h) {
        s_sizes[code] = {w, h};
        return FrameCreate(parent, 0, code, SizedProc, nullptr, nullptr);
    }
    // The child's rectangle after arranging in the parent's 400 x 300.
    FrameRect Placed(uint32_t child) {
        layout.Arrange({0, 0, 400, 300});
        FrameRectLayoutPass();
        return FrameGetRect(child);
    }
    uint32_t parent = 0;
    CLayout  layout;
};

TEST_F(CtlLayoutTest, StackedFramesInARowFollowEachOtherWithBothMargins) {
    uint32_t a = Child(1, 50, 20), b = Child(2, 30, 20);
    layout.PushColumn(3, 3, false);
    layout.PushRow(0, 0, true);
    layout.PushFrame(1, 0, 0, true)->SetMargins(5, 0, 7, 0);
    layout.PushFrame(2, 0, 0, true)->SetMargins(3, 0, 0, 0);
    layout.Pop();
    layout.Pop();
    FrameRect ra = Placed(a), rb = Placed(b);
    EXPECT_EQ(5.0f, ra.left);
    EXPECT_EQ(55.0f, ra.right);
    EXPECT_EQ(280.0f, ra.bottom);  // against the top
    EXPECT_EQ(65.0f, rb.left);     // 5 + 50 + 7 + 3
    EXPECT_EQ(95.0f, rb.right);
}

TEST_F(CtlLayoutTest, ACentredFrameTakesNoWidthAndAHiddenOneNoneUnlessKept) {
    Child(1, 40, 20);
    uint32_t centred = Child(2, 10, 10);
    uint32_t after = Child(3, 30, 20);
    uint32_t hidden = Child(4, 25, 20);
    uint32_t last = Child(5, 5, 5);
    FrameShow(hidden, 0);
    layout.PushColumn(3, 3, false);
    layout.PushRow(0, 0, true);
    layout.PushFrame(1, 0, 0, true);
    layout.PushFrame(2, 1, 0, true);
    layout.PushFrame(3, 0, 0, true);
    CLayout::SizeNode* kept = layout.PushFrame(4, 0, 0, true);
    layout.PushFrame(5, 0, 0, true);
    layout.PushFrame(99, 0, 0, true);  // no such child: hidden
    layout.Pop();
    layout.Pop();
    EXPECT_EQ(40.0f, Placed(after).left);
    FrameRect c = Placed(centred);
    EXPECT_FLOAT_EQ(c.left - 40, 75 - c.right);  // centred in what the row left over
    EXPECT_EQ(70.0f, Placed(last).left);
    kept->SetKeepWhenHidden(true);
    EXPECT_EQ(95.0f, Placed(last).left);
}

TEST_F(CtlLayoutTest, MeasuresSumsAlongTheColumnAndLimits) {
    Child(1, 50, 20);
    Child(2, 30, 10);
    Child(3, -1, -1);
    layout.PushColumn(0, 0, true)->SetMargins(1, 2, 3, 4);
    layout.PushFrame(1, 0, 0, true);
    layout.PushFrame(2, 0, 0, true);
    layout.Pop();
    FrameSize size = layout.Measure({0, 0});
    EXPECT_EQ(54.0f, size.width);
    EXPECT_EQ(36.0f, size.height);

    layout.Reset();
    layout.PushColumn(0, 0, true);
    layout.PushFrame(3, 0, 0, true);
    layout.Pop();
    size = layout.Measure({0, 0});  // a maximum of 0 is unlimited
    EXPECT_EQ(100000.0f, size.width);
    EXPECT_EQ(100000.0f, size.height);
    size = layout.Measure({80, 60});
    EXPECT_EQ(80.0f, size.width);
    EXPECT_EQ(60.0f, size.height);

    layout.Reset();
    layout.PushColumn(0, 0, true);
    layout.AddFrame(1, CLayout::LEFT | CLayout::TOP | CLayout::STACK_V, {120, 0}, CLayout::DIMS_FIXED);
    layout.AddSpace(7, 0, 0);
    layout.Pop();
    size = layout.Measure({0, 0});
    EXPECT_EQ(120.0f, size.width);  // fixed width, the child's height
    EXPECT_EQ(27.0f, size.height);
}

TEST_F(CtlLayoutTest, FixedWidthSpacesAndCentringPerAxis) {
    uint32_t a = Child(1, 50, 20), b = Child(2, 50, 20);
    layout.PushColumn(3, 3, false);
    layout.AddFrame(1, CLayout::LEFT | CLayout::TOP | CLayout::STACK_V, {120, 0}, CLayout::DIMS_FIXED);
    layout.AddSpace(10, 0, 0);
    layout.PushColumn(0, 1, false);  // left, centred vertically in the rest
    layout.PushFrame(2, 0, 0, true);
    layout.Pop();
    layout.Pop();
    FrameRect ra = Placed(a);
    EXPECT_EQ(120.0f, ra.right - ra.left);
    EXPECT_EQ(280.0f, ra.bottom);
    FrameRect rb = Placed(b);
    // The rest runs from 0 to 270: the column's 20 units sit around 135.
    EXPECT_EQ(145.0f, rb.top);
    EXPECT_EQ(0.0f, rb.left);
}

TEST_F(CtlLayoutTest, EmptyAndResetLayoutsNeedNoFrameAndPlaceFlags) {
    CLayout fresh;  // never bound to a frame
    EXPECT_EQ(0.0f, fresh.Measure({0, 0}).width);
    fresh.Arrange({0, 0, 10, 10});
    fresh.PushColumn(0, 0, false);
    fresh.PushFrame(1, 1, 1, true);
    fresh.Pop();
    EXPECT_EQ((uint32_t)CLayout::CENTER, fresh.Node(1)->m_marginFlags);
    fresh.Reset();
    EXPECT_EQ(0u, fresh.NodeCount());
    EXPECT_EQ(0.0f, fresh.Measure({5, 5}).height);
    fresh.Arrange({0, 0, 10, 10});

    struct Case {
        uint32_t h, v;
        bool     stacks;
        uint32_t flags;
    } cases[] = {
        {0, 0, false, CLayout::LEFT | CLayout::TOP},
        {2, 2, true, CLayout::RIGHT | CLayout::BOTTOM | CLayout::STACK_H | CLayout::STACK_V},
        {1, 3, true, CLayout::CENTER | CLayout::FILL_V | CLayout::STACK_V},
        {3, 1, true, CLayout::FILL_H | CLayout::CENTER | CLayout::STACK_H},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.flags, CLayout::GetPlaceFlags(c.h, c.v, c.stacks)) << c.h << " " << c.v;
}

// Unbalanced trees fail at the call that unbalances them, not at the first
// walk: a Pop given to a frame as if it were a container (the container it
// closes early leaves one Pop too many at the end), a node after the tree
// is complete, and a walk of a tree left open.
TEST_F(CtlLayoutTest, DISABLED_PopForAFrame) {
    layout.PushRow(3, 3, false);
    layout.PushColumn(3, 0, true);
    layout.PushRow(1, 2, true);
    layout.PushFrame(1, 0, 1, true);
    layout.Pop();  // the frame's: it closes the row
    layout.PushFrame(2, 0, 1, true);
    layout.Pop();
    layout.Pop();
    layout.Pop();
}
TEST_F(CtlLayoutTest, DISABLED_FrameAfterTheTree) {
    layout.PushColumn(3, 3, false);
    layout.Pop();
    layout.PushFrame(1, 0, 0, true);
}
TEST_F(CtlLayoutTest, DISABLED_SecondTree) {
    layout.PushColumn(3, 3, false);
    layout.Pop();
    layout.PushRow(3, 3, false);
}
TEST_F(CtlLayoutTest, DISABLED_MeasureOpenTree) {
    Child(1, 10, 10);
    layout.PushColumn(3, 3, false);
    layout.PushRow(0, 0, true);
    layout.PushFrame(1, 0, 0, true);
    layout.Pop();
    layout.Measure({0, 0});
}

TEST(CtlLayoutMisuse, UnbalancedTreesFailWhereTheyAreBuilt) {
    TestAssertCase cases[] = {
        {"CtlLayoutTest.DISABLED_PopForAFrame", "m_open != 0"},
        {"CtlLayoutTest.DISABLED_FrameAfterTheTree", "m_open != 0"},
        {"CtlLayoutTest.DISABLED_SecondTree", "m_open || !m_nodes.Count()"},
        {"CtlLayoutTest.DISABLED_MeasureOpenTree", "!m_open"},
    };
    TestExpectAssertions(cases);
}

}  // namespace
