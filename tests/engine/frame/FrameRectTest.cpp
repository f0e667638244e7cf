// Frame rectangles: anchors, snapping, the layout pass, pop-ups and clipping.
#include "FrameTestSupport.h"

#include "TestChild.h"

#include <cmath>

namespace {

// Checks how frame rectangles are stored, computed and reported. The tests set a frame's record
// through the setters or the margin calls, run FrameRectLayoutPass to turn records into
// rectangles, and compare them through RectIs. Insets and Wants install message handlers that
// stand for a frame's own answers during the pass. The log of sent messages shows what a frame was
// told and in which order, so it is emptied before a step whose messages matter. Misuse that ends
// the process is run in child processes started by the last test.
typedef FrameTest FrameRectTest;

// The frame answers message 19 with these insets.
void Insets(const char* name, float l, float b, float r, float t) {
    // The handler runs later, during layout passes after Insets has returned, so the lambda must
    // capture the four numbers by value. The order of the result is left, bottom, right, top, the
    // same as in a FrameRect.
    TestOn(name, FRAME_MSG_QUERY_RECT, [=](const FrameMsgHdr*, void*, void* result) {
        float* insets = (float*)result;
        insets[0] = l;
        insets[1] = b;
        insets[2] = r;
        insets[3] = t;
        return 0u;
    });
}

// The frame answers message 52 with this size.
void Wants(const char* name, float w, float h) {
    // The answer goes through the message's wanted pointer and not through the return value or the
    // result argument. As in Insets, the capture by value keeps the size alive for later passes.
    TestOn(name, FRAME_MSG_MEASURE, [=](const FrameMsgHdr*, void* param, void*) {
        *((FrameMeasureMsg*)param)->wanted = {w, h};
        return 0u;
    });
}

::testing::AssertionResult RectIs(const FrameRect& expected, const FrameRect& actual) {
    // Each edge is compared on its own with an absolute tolerance of 0.001, since encoding and
    // decoding go through float arithmetic and exact equality would be too strict.
    if (fabsf(expected.left - actual.left) < 1e-3f && fabsf(expected.bottom - actual.bottom) < 1e-3f &&
        fabsf(expected.right - actual.right) < 1e-3f && fabsf(expected.top - actual.top) < 1e-3f)
        return ::testing::AssertionSuccess();
    // The actual edges are put in the failure text because gtest would otherwise report no more
    // than a false result.
    return ::testing::AssertionFailure() << "{" << actual.left << ", " << actual.bottom << ", " << actual.right
                                         << ", " << actual.top << "}";
}

TEST_F(FrameRectTest, EveryAnchorCombinationRoundTripsAndResizesFromItsAnchoredEdge) {
    // Each axis has four choices: no edge, either edge, or both. Together with the vertical list
    // below, the loops cover 16 combinations.
    const uint32_t horizontal[] = {0, FRAME_ANCHOR_LEFT, FRAME_ANCHOR_RIGHT, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_RIGHT};
    const uint32_t vertical[] = {0, FRAME_ANCHOR_BOTTOM, FRAME_ANCHOR_TOP, FRAME_ANCHOR_BOTTOM | FRAME_ANCHOR_TOP};
    for (uint32_t h : horizontal) {
        for (uint32_t v : vertical) {
            uint32_t      flags = h | v | FRAME_ANCHOR_FORM;
            // A frame at (30, 40) of size 100 x 50 spans 30..130 by 40..90. Decoding against the
            // same 400 x 300 parent must return exactly that, whichever edges the record is
            // measured from.
            FramePosition p     = FrameRectEncode(flags, {30, 40}, {100, 50}, 400, 300);
            EXPECT_EQ(flags, p.anchorFlags);
            EXPECT_TRUE(RectIs({30, 40, 130, 90}, FrameRectDecode(p, 400, 300))) << std::hex << flags;
        }
    }

    // A new width keeps the anchored edge, the centre when neither edge is
    // anchored, and nothing changes for a frame anchored at both.
    struct {
        // Each row starts from a frame spanning 30..130 and sets a new width. With the right edge
        // anchored, 130 stays and the left becomes 130 - 60 = 70. With no edge, the centre 80
        // stays and gives 50..110.
        uint32_t  flags;
        float     width;
        FrameRect expected;
    } cases[] = {
        {FRAME_ANCHOR_LEFT, 60, {30, 40, 90, 90}},
        {FRAME_ANCHOR_RIGHT, 60, {70, 40, 130, 90}},
        {0, 60, {50, 40, 110, 90}},
        {FRAME_ANCHOR_LEFT | FRAME_ANCHOR_RIGHT, 60, {30, 40, 130, 90}},
        {FRAME_ANCHOR_LEFT, -5, {30, 40, 31, 90}},  // negative becomes 1
    };
    uint32_t f = TestCreate(0, "f");
    FrameRectLayoutPass();  // records are encoded against the root's content
    for (const auto& c : cases) {
        // Setting the whole rectangle again undoes the width of the previous row, so the rows do
        // not depend on each other although they share one frame.
        FrameSetAnchoredRect(f, {30, 40}, {100, 50}, c.flags | FRAME_ANCHOR_BOTTOM);
        FrameSetWidth(f, c.width);
        FramePosition p;
        FrameGetPosition(f, &p);
        // The record is decoded against 1024 x 768, the size of the root's content here. Another
        // size would shift the edges that are measured from the right or the centre.
        EXPECT_TRUE(RectIs(c.expected, FrameRectDecode(p, 1024, 768))) << std::hex << c.flags;
    }
    // The height of a centred frame grows equally up and down.
    FrameSetAnchoredRect(f, {0, 300}, {10, 100}, FRAME_ANCHOR_LEFT);
    // The flags name no vertical edge, so the centre at 300 + 50 = 350 is kept and a height of 200
    // spans 250..450.
    FrameSetHeight(f, 200);
    FramePosition p;
    FrameGetPosition(f, &p);
    EXPECT_TRUE(RectIs({0, 250, 10, 450}, FrameRectDecode(p, 1024, 768)));
    // Anchored at both sides the right edge never passes the left one.
    p = {FRAME_ANCHOR_LEFT | FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_BOTTOM, 300, 0, 300, 10};
    // A right margin of 300 in a parent 500 wide would put the right edge at 200, left of the left
    // edge at 300, so the frame collapses to zero width at 300.
    EXPECT_TRUE(RectIs({300, 0, 300, 10}, FrameRectDecode(p, 500, 100)));
}

// Works on plain numbers and needs no frames, hence no fixture. The functions read the global
// s_interfaceScale, which the test sets directly.
TEST(FrameRectCodec, SnapsOutwardWithToleranceAndComparesWithinATenth) {
    struct {
        // The scale is the size of one pixel in interface units. At 0.5 the edges fall on
        // multiples of 0.5, so left 0.3 goes down to 0 and right 1.1 goes up to 1.5. At 1, an edge
        // 0.005 off a pixel still counts as on it, while one 0.02 off moves outward.
        float     scale;
        FrameRect in, out;
    } cases[] = {
        {1, {0.995f, 1.0f, 9.005f, 9.0f}, {1, 1, 9, 9}},
        {1, {0.98f, 1.5f, 9.02f, 8.5f}, {0, 1, 10, 9}},
        {0.5f, {0.3f, 0.74f, 1.1f, 1.26f}, {0, 0.5f, 1.5f, 1.5f}},
    };
    for (const auto& c : cases) {
        s_interfaceScale = c.scale;
        EXPECT_TRUE(RectIs(c.out, FrameRectSnap(c.in))) << c.scale;
    }
    s_interfaceScale = 1.25f;
    // 1.3 is 1.04 pixels of 1.25 units and goes up to 2 pixels, or 2.5. In the next check 1.26 is
    // 1.008 pixels, within the tolerance, and stays at 1 pixel.
    EXPECT_FLOAT_EQ(2.5f, FrameSnapToPixel(1.3f));
    EXPECT_FLOAT_EQ(1.25f, FrameSnapToPixel(1.26f));
    // In contrast to the snap above, 1.8 is 1.44 pixels and becomes 1 pixel, and 0.6 is 0.48
    // pixels and becomes 0.
    FramePoint rounded = FrameRoundToPixel({1.8f, 0.6f});
    EXPECT_FLOAT_EQ(1.25f, rounded.x);
    EXPECT_FLOAT_EQ(0, rounded.y);
    // The scale is global, so it goes back to 1 for the comparisons below and for tests that run
    // later in this process.
    s_interfaceScale = 1;
    // The limit holds per edge and in both directions: four edges each off by 0.09 are equal, and
    // one edge off by 0.1 is enough to differ.
    EXPECT_TRUE(FrameRectEqual({0, 0, 10, 10}, {0.09f, -0.09f, 10.09f, 9.91f}));
    EXPECT_FALSE(FrameRectEqual({0, 0, 10, 10}, {0, 0, 10.1f, 10}));
}

TEST_F(FrameRectTest, LayoutPassPlacesParentsFirstAndTellsOnlyChanges) {
    uint32_t p = TestCreate(0, "p");
    Insets("p", 5, 5, 5, 5);
    // The rectangle spans 100..300 by 100..200. With insets of 5 its content starts at (105, 105)
    // and measures 190 x 90, and children are placed in that content.
    FrameSetRect(p, {100, 100}, {200, 100});
    // Created under a parent that was never placed, and ahead of it on the
    // dirty list: waits for the parent's first placement.
    uint32_t c = TestCreate(p, "c");
    FrameSetRect(c, {10, 10}, {50, 20});
    FrameInvalidatePosition(p);
    TestTakeLog();
    FrameRectLayoutPass();
    // For each frame the pass asks for the insets (19), then sends the content size (51) and the
    // rectangle (48). 51 needs the insets first: 200 - 5 - 5 = 190. 48 carries the full size, with
    // the position relative to the parent's content.
    EXPECT_EQ((Lines{"A:19@p", "A:51(190 90)@p", "A:48(100 100 200 100)@p", "A:19@c", "A:51(50 20)@c",
                     "A:48(10 10 50 20)@c"}),
              TestTakeLog({FRAME_MSG_QUERY_RECT, FRAME_MSG_SIZE, FRAME_MSG_RECT_CHANGED}));
    // Frame rectangles are in screen units: the parent's content starts at 105, so an offset of 10
    // gives 115.
    EXPECT_TRUE(RectIs({115, 115, 165, 135}, FrameGetRect(c)));
    EXPECT_TRUE(FrameLookup(c)->state.Test(FRAME_STATE_PLACED));

    // Nothing changed: asked for its insets again, but no 48 or 51.
    FrameSetAnchoredRect(c, {10, 10}, {50, 20}, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_BOTTOM);
    FrameRectLayoutPass();
    EXPECT_EQ((Lines{"A:19@c"}), TestTakeLog({FRAME_MSG_QUERY_RECT, FRAME_MSG_SIZE, FRAME_MSG_RECT_CHANGED}));

    // The parent widens: the child keeps both margins and hears of its new size.
    FrameSetSize(p, {300, 100});
    FrameRectLayoutPass();
    // In the old content, 190 wide, c left a right margin of 190 - 60 = 130. The content is now
    // 290 wide, so c ends at 160 in it and is 150 wide: 115 + 150 = 265.
    EXPECT_TRUE(RectIs({115, 115, 265, 135}, FrameGetRect(c)));
    EXPECT_EQ((Lines{"A:19@p", "A:51(290 90)@p", "A:48(100 100 300 100)@p", "A:19@c", "A:51(150 20)@c",
                     "A:48(10 10 150 20)@c"}),
              TestTakeLog({FRAME_MSG_QUERY_RECT, FRAME_MSG_SIZE, FRAME_MSG_RECT_CHANGED}));

    // A frame that dies while answering leaves the pass; its children with it.
    uint32_t d = TestCreate(c, "d");
    // Gives d pending layout work of its own, so that it is waiting for the pass when its parent
    // dies.
    FrameSetRect(d, {0, 0}, {5, 5});
    TestOn("c", FRAME_MSG_QUERY_RECT, [](const FrameMsgHdr* hdr, void*, void*) {
        // Destroys the frame from inside the question the pass is asking it, so the pass must not
        // use the frame after the message returns.
        FrameDestroy(hdr->frameId);
        return 0u;
    });
    FrameInvalidatePosition(c);
    FrameRectLayoutPass();
    EXPECT_EQ(0u, FrameIsValid(d));
}

TEST_F(FrameRectTest, PopupsStayOnScreenAndChildrenOutsideTheClipAreClippedOut) {
    uint32_t u = TestCreate(0, "u", TC_A, FRAME_STYLE_POPUP);
    // The popup sticks out at the left by 50 and at the top by 32 (700 + 100 against 768). It is
    // moved, not cut: 0..200 by 668..768.
    FrameSetRect(u, {-50, 700}, {200, 100});
    uint32_t big = TestCreate(0, "big", TC_A, FRAME_STYLE_POPUP);
    // Too wide to fit by moving, so it is reduced to the screen's width of 1024. Its height fits,
    // and it moves up by 10.
    FrameSetRect(big, {-10, -10}, {2000, 100});
    uint32_t p = TestCreate(0, "p", TC_A, FRAME_STYLE_CLIP_CHILDREN);
    FrameSetRect(p, {0, 0}, {100, 100});
    uint32_t in  = TestCreate(p, "in");
    uint32_t out = TestCreate(p, "out");
    FrameSetRect(in, {10, 10}, {10, 10});
    // Starts at 150, beyond the parent's right edge at 100, so nothing of it lies inside the clip.
    FrameSetRect(out, {150, 10}, {10, 10});
    FrameRectLayoutPass();
    EXPECT_TRUE(RectIs({0, 668, 200, 768}, FrameGetRect(u)));
    EXPECT_TRUE(RectIs({0, 0, 1024, 100}, FrameGetRect(big)));
    EXPECT_EQ(1u, FrameIsVisible(in));
    EXPECT_EQ(0u, FrameIsVisible(out));
    // Tells the reason for the invisibility: the frame was not hidden by a call, the layout pass
    // marked it.
    EXPECT_TRUE(FrameLookup(out)->state.Test(FRAME_STATE_CLIPPED_OUT));

    // The element test: outside the given clip nothing, inside the frame 1
    // (the frame may answer otherwise), with points relative to each rectangle.
    Frame* inFrame = FrameLookup(in);
    // The point lies inside the frame's own rectangle of 150..160, so the 0 comes from the clip
    // alone.
    EXPECT_EQ(0u, FrameRectElementTest(FrameLookup(out), {155, 15}));
    EXPECT_EQ(0u, FrameRectElementTest(inFrame, {5, 5}));
    TestTakeLog();
    // With no handler for either message both are sent, 21 and then 20, and the result falls back
    // to 1.
    EXPECT_EQ(1u, FrameRectElementTest(inFrame, {12, 13}));
    EXPECT_EQ((Lines{"A:21@in", "A:20@in"}), TestTakeLog());
    TestOn("in", FRAME_MSG_HIT_FRAME, [](const FrameMsgHdr*, void* param, void*) {
        FrameHitMsg* hit = (FrameHitMsg*)param;
        // The frame starts at (10, 10), so the point (12, 13) arrives as (2, 3).
        EXPECT_FLOAT_EQ(2, hit->x);
        EXPECT_FLOAT_EQ(3, hit->y);
        *hit->element = 5;
        return 0u;
    });
    EXPECT_EQ(5u, FrameRectElementTest(inFrame, {12, 13}));
    // Once message 21 has named an element, message 20 is no longer sent.
    EXPECT_EQ((Lines{"A:21@in"}), TestTakeLog());

    // A content offset moves the children and clips them to the content.
    uint32_t q = TestCreate(0, "q");
    FrameSetRect(q, {300, 300}, {100, 100});
    uint32_t qc = TestCreate(q, "qc");
    FrameSetRect(qc, {10, 10}, {200, 10});
    FrameRectLayoutPass();
    // Without a clipping style or a content offset the frame does not narrow the clip, which is
    // still the whole screen.
    EXPECT_TRUE(RectIs({0, 0, 1024, 768}, FrameGetClipRect(q)));
    FrameSetContentOffset(q, {-4.4f, 5.6f});
    EXPECT_TRUE(FrameLookup(q)->state.Test(FRAME_STATE_CONTENT_OFFSET));
    FrameRectLayoutPass();
    EXPECT_TRUE(RectIs({300, 300, 400, 400}, FrameGetClipRect(q)));
    // The offset is rounded to whole pixels, -4 and 6, before it is added: 300 + 10 - 4 = 306 and
    // 300 + 10 + 6 = 316. The child keeps its width and reaches past the parent at 400, as the
    // clip limits drawing and not the rectangle.
    EXPECT_TRUE(RectIs({306, 316, 506, 326}, FrameGetRect(qc)));
}

TEST_F(FrameRectTest, PlacementMeasuresFramesWithoutASize) {
    uint32_t f = TestCreate(0, "f");
    Insets("f", 1, 2, 3, 4);
    FrameSetDefaultSize(f, 40, 20);
    // Measuring without a limit passes 100000 less the insets.
    TestTakeLog();
    FrameSize desired = FrameGetDesiredSize(f);
    EXPECT_EQ((Lines{"A:52(99996 99994)@f"}), TestTakeLog({FRAME_MSG_MEASURE}));
    // The frame has no handler for message 52, so the wanted content is 0 and what remains is the
    // insets: 1 + 3 wide and 2 + 4 high.
    EXPECT_FLOAT_EQ(4, desired.width);
    EXPECT_FLOAT_EQ(6, desired.height);
    // A zero-size record is raised to the default size.
    FrameSetRect(f, {10, 10}, {0, 0});
    FrameRectLayoutPass();
    EXPECT_TRUE(RectIs({10, 10, 50, 30}, FrameGetRect(f)));

    // What the frame wants, for each zero component; top-anchored zero height grows down.
    uint32_t g = TestCreate(0, "g");
    Wants("g", 70, 30);
    // The position names the anchored edge here: the top stays at 700 and the wanted height of 30
    // puts the bottom at 670.
    FrameSetAnchoredRect(g, {5, 700}, {0, 0}, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP);
    FrameRectLayoutPass();
    EXPECT_TRUE(RectIs({5, 670, 75, 700}, FrameGetRect(g)));

    // Dying while measured: no rectangle, no message 48.
    uint32_t h = TestCreate(0, "h");
    // No rectangle is set, so the pass has to measure the new frame and the handler is certain to
    // run.
    TestOn("h", FRAME_MSG_MEASURE, [](const FrameMsgHdr* hdr, void*, void*) {
        FrameDestroy(hdr->frameId);
        return 0u;
    });
    TestTakeLog();
    FrameRectLayoutPass();
    EXPECT_EQ(0u, FrameIsValid(h));
    EXPECT_EQ(Lines{}, TestTakeLog({FRAME_MSG_RECT_CHANGED}));

    // A modal popup is centred on the screen; fill takes the parent's content.
    uint32_t m = TestCreate(0, "m", TC_A, FRAME_STYLE_MODAL | FRAME_STYLE_POPUP);
    FrameSetRect(m, {0, 0}, {100, 50});
    uint32_t fill = TestCreate(f, "fill", TC_A, FRAME_STYLE_FILL_PARENT);
    FrameRectLayoutPass();
    // The position (0, 0) is ignored: (1024 - 100) / 2 = 462 and (768 - 50) / 2 = 359.
    EXPECT_TRUE(RectIs({462, 359, 562, 409}, FrameGetRect(m)));
    // The parent spans 10..50 by 10..30. Less its insets of 1, 2, 3 and 4 that leaves 11..47 by
    // 12..26.
    EXPECT_TRUE(RectIs({11, 12, 47, 26}, FrameGetRect(fill)));

    FramePoint pos;
    FrameSize  size, parent;
    uint32_t   anchors;
    // The position is relative to the parent's content, so a filling frame is at 0. Its size
    // equals the parent's content, 36 x 14.
    FrameGetPlacement(fill, &pos, &size, &parent, &anchors);
    EXPECT_FLOAT_EQ(0, pos.x);
    EXPECT_FLOAT_EQ(36, size.width);
    EXPECT_FLOAT_EQ(14, parent.height);
    EXPECT_EQ((uint32_t)FRAME_ANCHOR_FORM, anchors);
    // Frame 0 stands for the root. Outputs the caller does not want may be null, here the position
    // and the anchors.
    FrameGetPlacement(0, nullptr, &size, &parent, nullptr);
    EXPECT_FLOAT_EQ(768, parent.height);

    // Points between content rectangles; 0 is the screen.
    FramePoint mapped = FrameMapPoint(0, {20, 20}, f);
    // The content of f starts at (11, 12) on the screen, so (20, 20) becomes (9, 8).
    EXPECT_FLOAT_EQ(9, mapped.x);
    EXPECT_FLOAT_EQ(8, mapped.y);
    mapped = FrameMapPoint(fill, {1, 1}, m);
    // The result is -450: a point outside the target frame is mapped all the same and not clamped.
    EXPECT_FLOAT_EQ(11 + 1 - 462, mapped.x);
    FramePoint local = FrameUnitToLocal(f, {0, 1});
    // Unit coordinates run from -1 to 1 with 0 at the centre. In a content of 36 x 14, x = 0 gives
    // 18 and y = 1 gives the top, 14.
    EXPECT_FLOAT_EQ(18, local.x);
    EXPECT_FLOAT_EQ(14, local.y);
}

TEST_F(FrameRectTest, MarginsStackFramesAndShrink) {
    uint32_t f = TestCreate(0, "f");
    Wants("f", 100, 50);
    // A frame of 100 x 50 goes into margins of 300 x 200. Placed left with CONSUME_H it moves the
    // left margin to 100; centred without a consume flag it leaves the margins alone. In the last
    // row the frame uses up the whole width, and the margins meet in the middle at 150 instead of
    // crossing.
    struct {
        uint32_t  flags;
        FrameRect placed, margins;
    } cases[] = {
        {FRAME_PLACE_LEFT | FRAME_PLACE_BOTTOM | FRAME_PLACE_CONSUME_H, {0, 0, 100, 50}, {100, 0, 300, 200}},
        {FRAME_PLACE_RIGHT | FRAME_PLACE_BOTTOM | FRAME_PLACE_CONSUME_H, {200, 0, 300, 50}, {0, 0, 200, 200}},
        {FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V | FRAME_PLACE_BOTTOM, {0, 0, 300, 50}, {0, 50, 300, 200}},
        {FRAME_PLACE_CENTER, {100, 75, 200, 125}, {0, 0, 300, 200}},
        {FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_H, {0, 150, 300, 200}, {150, 0, 150, 200}},
    };
    for (const auto& c : cases) {
        // The call changes the margins it is given, so each row starts with fresh ones.
        FrameRect margins = {0, 0, 300, 200};
        FramePlaceInMargins(f, c.flags, &margins, nullptr);
        // The margins are updated by the call itself, but the rectangle is not there until the
        // pass has run.
        FrameRectLayoutPass();
        EXPECT_TRUE(RectIs(c.placed, FrameGetRect(f))) << std::hex << c.flags;
        EXPECT_TRUE(RectIs(c.margins, margins)) << std::hex << c.flags;
    }

    // Input bits limit the measured size; measuring only adds to the occupied dims.
    FrameMarginsParams params = {FRAME_MARGINS_MAX_WIDTH | FRAME_MARGINS_MIN_HEIGHT, 80, 60, 0, 0, 0, 0};
    FrameRect          margins  = {0, 0, 300, 200};
    FrameSize          occupied = {10, 10};
    FrameMeasureInMargins(f, FRAME_PLACE_LEFT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_H, &margins, &occupied, &params);
    // The wanted width of 100 is cut to the maximum of 80, and the wanted height of 50 is raised
    // to the minimum of 60. Placed at the top, the frame starts at 200 - 60 = 140.
    EXPECT_FLOAT_EQ(80, params.placedWidth);
    EXPECT_FLOAT_EQ(60, params.placedHeight);
    EXPECT_FLOAT_EQ(140, params.y);
    // The direction that is consumed adds up, 10 + 80. The other one takes the larger value, the
    // 60 of the frame over the 10 there before.
    EXPECT_FLOAT_EQ(90, occupied.width);
    EXPECT_FLOAT_EQ(60, occupied.height);
    EXPECT_TRUE(RectIs({80, 0, 300, 200}, margins));

    FrameRect shrink = {0, 0, 30, 20};
    FrameSize dims   = {0, 0};
    FrameMarginsReserve(15, FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT | FRAME_EDGE_TOP, &shrink, &dims);
    EXPECT_TRUE(RectIs({15, 0, 15, 5}, shrink));
    // Left and right both count, 15 + 15, while the height gets the top alone.
    EXPECT_FLOAT_EQ(30, dims.width);
    EXPECT_FLOAT_EQ(15, dims.height);
}

TEST_F(FrameRectTest, ProjectionsFollowTheClip) {
    uint32_t f = TestCreate(0, "f");
    FrameSetRect(f, {100, 100}, {200, 100});
    FrameRectLayoutPass();
    GrTakeLog();
    FrameSet2dProjection({100, 100, 300, 200});
    // The matrix maps the rectangle onto -0.5..0.5: x = 100 gives 100 * 0.005 - 1 = -0.5, and y =
    // 200 gives 200 * 0.01 - 1.5 = 0.5.
    EXPECT_EQ((Lines{"Identity(0)", "Identity(1)", "ScaleTranslate(0,0.005,0.01,0.5,-1,-1.5)"}), GrTakeLog());
    // A rectangle of zero width has no finite scale, so the identity matrices stay in place.
    FrameSet2dProjection({5, 5, 5, 10});
    EXPECT_EQ((Lines{"Identity(0)", "Identity(1)"}), GrTakeLog());
    FrameSetProjection(f, 1, 100, 0);
    // The last argument selects how the angle is read: 0 uses it as given, 2 converts it first and
    // passes on the converted value. The aspect 1.333 is that of the screen, not the 2 : 1 of f,
    // as f does not clip its children.
    FrameSetProjection(f, 1, 100, 2);
    EXPECT_EQ((Lines{"Identity(0)", "Perspective(0,1,100,1.333,0)", "Identity(0)", "ConvertFov(1,1.333,2)",
                     "Perspective(0,2,100,1.333,2)"}),
              GrTakeLog());

    // A frame that clips its children has its own view: clip space is mapped
    // onto its rectangle of the 1024 x 768 screen before the perspective, as
    // the device's viewport only cuts.
    uint32_t g = TestCreate(0, "g");
    FrameSetRect(g, {256, 192}, {256, 384});
    // A zero offset moves nothing but still gives the frame a clip of its own, which is what this
    // case needs.
    FrameSetContentOffset(g, {0, 0});
    FrameRectLayoutPass();
    GrTakeLog();
    FrameSetProjection(g, 1, 100, 0);
    // 256..512 of 1024 is -0.5..0 in clip space and 192..576 of 768 is -0.5..0.5. The aspect is
    // now that of the frame, 256 / 384 = 0.667.
    EXPECT_EQ((Lines{"Identity(0)", "MapRect(0,-1,-1,1,1,-0.5,-0.5,0,0.5,0,0,1,1,projective)",
                     "Perspective(0,1,100,0.667,0)"}),
              GrTakeLog());
}

// Misuse ends the process with the assertion's text.
TEST(FrameRectChild, DISABLED_MapToItself) {
    // The DISABLED_ prefix keeps these tests out of a normal run, where they would end the whole
    // process. They use no fixture, so each creates the root itself.
    FrameRootCreate();
    uint32_t a = TestCreate(0, "a");
    FrameMapPoint(a, {0, 0}, a);
}
TEST(FrameRectChild, DISABLED_NoHorizontalPlacement) {
    FrameRootCreate();
    uint32_t  a       = TestCreate(0, "a");
    FrameRect margins = {0, 0, 10, 10};
    FramePlaceInMargins(a, FRAME_PLACE_BOTTOM, &margins, nullptr);
}
TEST(FrameRectChild, DISABLED_BadInputMask) {
    FrameRootCreate();
    uint32_t           a       = TestCreate(0, "a");
    FrameRect          margins = {0, 0, 10, 10};
    // The mask 0x40 lies beyond the valid input bits. The placement flags below name both
    // directions, so this mask is what fails.
    FrameMarginsParams params  = {0x40, 0, 0, 0, 0, 0, 0};
    FramePlaceInMargins(a, FRAME_PLACE_BOTTOM | FRAME_PLACE_LEFT, &margins, &params);
}
TEST(FrameRectChild, DISABLED_ZeroFov) {
    FrameRootCreate();
    FrameSetProjection(TestCreate(0, "a"), 0, 1, 0);
}

TEST(FrameRect, MisuseFailsItsAssertion) {
    struct {
        const char* test;
        const char* text;
    } cases[] = {
        {"DISABLED_MapToItself", "Assertion: srcFrameId != dstFrameId"},
        {"DISABLED_NoHorizontalPlacement", "Assertion: No horizontal placement flags were specified."},
        {"DISABLED_BadInputMask", "Assertion: params->inputMask < FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST"},
        {"DISABLED_ZeroFov", "Assertion: fov > 0.0f"},
    };
    std::vector<std::string> names;
    for (const auto& c : cases)
        names.push_back(std::string("FrameRectChild.") + c.test);
    std::vector<TestChildResult> results = TestRunChildren(names);
    // Results are matched to the cases by index, so names must keep the order of the table.
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(1u, results[i].exitCode) << names[i];
        // The exit code alone would also fit a different assertion, so the text is checked too.
        EXPECT_NE(std::string::npos, results[i].output.find(cases[i].text)) << names[i] << ": " << results[i].output;
    }
}

}  // namespace
