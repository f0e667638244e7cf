// Layout anchors: children placed against the parent's points or their
// siblings, and the size a frame's anchors need.
#include "FrameInputSupport.h"

namespace {

constexpr float SPACING = 14;  // one line of text style 0 at scale 1

class FrameLayoutTest : public FrameTest {
protected:
    // A 400 x 300 parent at the origin.
    uint32_t Parent() {
        uint32_t p = TestCreate(0, "p");
        // Rects here read left, bottom, right, top with y growing upwards, so this parent's top
        // edge is at y = 300.
        FrameSetRect(p, {0, 0}, {400, 300});
        return p;
    }
    // A child that asks for w x h when measured.
    uint32_t Child(uint32_t parent, uint32_t code, float w, float h, uint32_t styles = 0) {
        std::string name = "c" + std::to_string(code);
        // The handler runs later, when the frame is measured, so w and h are captured by value. It
        // is registered by name, which lets it be in place before the frame exists.
        TestOn(name, FRAME_MSG_MEASURE, [w, h](const FrameMsgHdr*, void* param, void*) {
            *((FrameMeasureMsg*)param)->wanted = {w, h};
            return 0u;
        });
        // The code, not the frame id, is what the anchors use to name this child.
        return TestCreate(parent, name.c_str(), TC_A, styles, code);
    }
    static FrameRect Rect(uint32_t frameId) { return FrameGetRect(frameId); }
};

// The checks are non-fatal, so a wrong rect reports every edge that is off, each tagged with the
// case it came from.
void ExpectRect(FrameRect expected, FrameRect got, const char* what) {
    EXPECT_FLOAT_EQ(expected.left, got.left) << what;
    EXPECT_FLOAT_EQ(expected.bottom, got.bottom) << what;
    EXPECT_FLOAT_EQ(expected.right, got.right) << what;
    EXPECT_FLOAT_EQ(expected.top, got.top) << what;
}

// An axis without a flag is centred. For the 50 x 20 child, RIGHT alone gives (300 - 20) / 2 = 140
// as the bottom edge, and BOTTOM alone gives (400 - 50) / 2 = 175 as the left edge. Filling the
// width leaves the height at 20.
TEST_F(FrameLayoutTest, SingleAnchorPutsTheChildAtThePointOfTheParent) {
    struct Case {
        const char* what;
        uint32_t    flags;
        FrameRect   rect;
    } cases[] = {
        {"middle of the right edge", FRAME_LAYOUT_PARENT | FRAME_LAYOUT_RIGHT, {350, 140, 400, 160}},
        {"middle of the left edge", FRAME_LAYOUT_PARENT | FRAME_LAYOUT_LEFT, {0, 140, 50, 160}},
        {"top-left corner", FRAME_LAYOUT_PARENT | FRAME_LAYOUT_TOP | FRAME_LAYOUT_LEFT, {0, 280, 50, 300}},
        {"the first anchor is against the parent", FRAME_LAYOUT_BOTTOM, {175, 0, 225, 20}},
        {"filling the width when placing", FRAME_LAYOUT_FILL_WIDTH | FRAME_LAYOUT_TOP, {0, 280, 400, 300}},
    };
    for (const Case& c : cases) {
        // A new parent per case keeps the anchors of one case out of the next.
        uint32_t p     = Parent();
        uint32_t child = Child(p, 1, 50, 20);
        FrameAddAnchor(p, 1, c.flags, -1);
        FrameRectLayoutPass();
        ExpectRect(c.rect, Rect(child), c.what);
        EXPECT_TRUE(FrameTestStyles(child, FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_REMEASURE_PARENT) ==
                    (FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_REMEASURE_PARENT))
            << "a measured child re-lays out its parent";
        FrameDestroy(p);
    }
}

// The children want heights of 20, 30 and 40. With 14 between them they start at x = 0, 64 and
// 128. The third takes the second's height of 30 in place of its own 40.
TEST_F(FrameLayoutTest, ChainOfSiblingsRunsRightwardsWithSpacingAtTheFirstOnesPoint) {
    uint32_t p = Parent();
    uint32_t c[3];
    for (uint32_t i = 0; i < 3; ++i)
        c[i] = Child(p, i + 1, 50, 20 + 10 * i);
    FrameAddAnchor(p, 1, FRAME_LAYOUT_BOTTOM | FRAME_LAYOUT_LEFT, -1);
    FrameAddAnchor(p, 2, FRAME_LAYOUT_RIGHT_OF | FRAME_LAYOUT_SPACING, -1);
    FrameAddAnchor(p, 3, FRAME_LAYOUT_RIGHT_OF | FRAME_LAYOUT_SPACING | FRAME_LAYOUT_COPY_ACROSS, -1);
    FrameRectLayoutPass();
    ExpectRect({0, 0, 50, 20}, Rect(c[0]), "first");
    ExpectRect({50 + SPACING, 0, 100 + SPACING, 30}, Rect(c[1]), "second");
    ExpectRect({100 + 2 * SPACING, 0, 150 + 2 * SPACING, 30}, Rect(c[2]), "third copies the height across");

    // Measured, the chain shares the bottom-left area.
    FrameSize need = FrameMeasureSize(p, {400, 300});
    // 3 * 50 + 2 * 14 = 178. The height is the largest one placed, 30, because the 40 the third
    // child asked for was replaced.
    EXPECT_FLOAT_EQ(150 + 2 * SPACING, need.width);
    EXPECT_FLOAT_EQ(30, need.height);
}

// The middle child stays centred only if both sides get the room of the wider one: max(30, 40) =
// 40, so 50 + 80 + 28 = 158 rather than the plain sum of 148.
TEST_F(FrameLayoutTest, ThreeBottomPointsNeedTheCentrePlusTwiceTheWiderSidePlusSpacing) {
    uint32_t p = Parent();
    Child(p, 1, 30, 20);
    Child(p, 2, 50, 20);
    Child(p, 3, 40, 10);
    FrameAddAnchor(p, 1, FRAME_LAYOUT_PARENT | FRAME_LAYOUT_BOTTOM | FRAME_LAYOUT_LEFT, -1);
    FrameAddAnchor(p, 2, FRAME_LAYOUT_PARENT | FRAME_LAYOUT_BOTTOM, -1);
    FrameAddAnchor(p, 3, FRAME_LAYOUT_PARENT | FRAME_LAYOUT_BOTTOM | FRAME_LAYOUT_RIGHT, -1);
    FrameSize need = FrameMeasureSize(p, {400, 300});
    EXPECT_FLOAT_EQ(50 + 2 * 40 + 2 * SPACING, need.width) << "spacing applies without the spacing flag";
    EXPECT_FLOAT_EQ(20, need.height);

    // The measuring-only flags and a child that is not there.
    uint32_t q = Parent();
    Child(q, 1, 30, 20);
    // NO_WIDTH drops the child's 30 from the needed width, while its height of 20 still counts.
    FrameAddAnchor(q, 1, FRAME_LAYOUT_TOP | FRAME_LAYOUT_NO_WIDTH, -1);
    // No child has code 9, so this anchor adds neither height nor spacing.
    FrameAddAnchor(q, 9, FRAME_LAYOUT_ABOVE, -1);
    need = FrameMeasureSize(q, {400, 300});
    EXPECT_FLOAT_EQ(0, need.width);
    EXPECT_FLOAT_EQ(20, need.height) << "the missing child occupies its point with nothing";
}

// Right alignment would put the left edge at 400 - 500 = -100. The clamp moves it to 0 and keeps
// the width, so the child runs 100 past the right edge.
TEST_F(FrameLayoutTest, ChildWiderThanItsParentIsClampedToTheLeftEdge) {
    uint32_t p     = Parent();
    uint32_t child = Child(p, 1, 500, 20);
    FrameAddAnchor(p, 1, FRAME_LAYOUT_RIGHT, -1);
    FrameRectLayoutPass();
    EXPECT_FLOAT_EQ(0, Rect(child).left);
    EXPECT_FLOAT_EQ(500, Rect(child).right);
}

TEST_F(FrameLayoutTest, SiblingCodeNamesTheNewestPlacedChildWithThatCode) {
    uint32_t p  = Parent();
    uint32_t c1 = Child(p, 1, 50, 20);
    uint32_t c2 = Child(p, 2, 60, 20);
    uint32_t c3 = Child(p, 3, 70, 20);
    FrameAddAnchor(p, 1, FRAME_LAYOUT_TOP | FRAME_LAYOUT_LEFT, -1);
    FrameAddAnchor(p, 2, FRAME_LAYOUT_PARENT | FRAME_LAYOUT_BOTTOM | FRAME_LAYOUT_RIGHT, -1);
    // The last argument picks the sibling. Code 1 skips the second child, which was placed just
    // before at the bottom right, and the first one's bottom edge of 280 becomes the third's top.
    // Without the spacing flag the two touch.
    FrameAddAnchor(p, 3, FRAME_LAYOUT_BELOW | FRAME_LAYOUT_LEFT, 1);
    FrameRectLayoutPass();
    ExpectRect({0, 280, 50, 300}, Rect(c1), "first");
    ExpectRect({340, 0, 400, 20}, Rect(c2), "second");
    ExpectRect({0, 260, 70, 280}, Rect(c3), "below the first, left edges aligned");
}

}  // namespace
