// The frame render cache: runs by depth and viewport, order, off-screen frames and
// scrolled views.
#include "FrameTestSupport.h"

#include "base/rtl/Log.h"

#include <algorithm>
#include <cstring>

namespace {

typedef FrameTest FrameCacheTest;

// Places, rebuilds and draws one tick; returns the device calls.
Lines Render() {
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    GrTakeLog();
    FrCacheRender(0.5f);
    return GrTakeLog({"Viewport", "Render"});
}

// "name:depth" of every frame in the draw order.
Lines Order() {
    uint32_t count;
    Frame**  order = FrCacheGetOrder(&count);
    Lines    lines;
    for (uint32_t i = 0; i < count; ++i) {
        char text[64];
        snprintf(text, sizeof(text), "%u:%u", order[i]->msg.id, order[i]->cache.depth);
        lines.push_back(text);
    }
    return lines;
}

std::string At(uint32_t id, uint32_t depth) { return std::to_string(id) + ":" + std::to_string(depth); }
uint32_t    Root() { return FrameGetRoot()->msg.id; }

TEST_F(FrameCacheTest, FramesOfOneDepthAndViewportShareRunsLayerByLayer) {
    uint32_t a = TestCreate(0, "a");
    uint32_t b = TestCreate(0, "b");
    uint32_t c = TestCreate(0, "c");
    FrameSetRect(a, {0, 0}, {512, 384});
    FrameSetRect(b, {0, 0}, {512, 384});
    FrameSetRect(c, {512, 384}, {512, 384});
    TestPaintModels("a", {{0, "a0"}, {4, "a4"}});
    TestPaintModels("b", {{1, "b1"}, {4, "b4"}, {9, "b9"}});
    TestPaintModels("c", {{2, "c2"}});
    EXPECT_EQ((Lines{"Viewport(0,0,1,1)", "Viewport(0,0,0.5,0.5)", "Render(a0,b1)", "Render(a4,b4)", "Render(b9)",
                     "Viewport(0.5,0.5,1,1)", "Render(c2)", "Viewport(0,0,1,1)"}),
              Render());
    EXPECT_EQ(6, GrTestCachedCount());
    // A steady interface draws the same list without rebuilding it.
    FrCacheRender(0.5f);
    EXPECT_EQ(Lines{}, GrTakeLog({"Acquire", "Release"}));
    // New content rebuilds the commands; the old models are let go first.
    FrameClearContentLayers(c, 1u << 2);
    EXPECT_EQ(Lines{"Release(a0,b1,a4,b4,b9,c2)"}, GrTakeLog({"Release"}));
    Render();
    EXPECT_EQ(6, GrTestCachedCount());
}

TEST_F(FrameCacheTest, OrderFollowsLayersPopupsOverlaysAndVisibility) {
    uint32_t low  = TestCreate(0, "low");
    uint32_t high = TestCreate(0, "high");
    uint32_t mid  = TestCreate(0, "mid");
    FrameSetLayer(high, 2);
    uint32_t lowChild  = TestCreate(low, "lowChild");
    uint32_t highChild = TestCreate(high, "highChild");
    uint32_t u1 = TestCreate(0, "u1", TC_A, FRAME_STYLE_POPUP);
    uint32_t u2 = TestCreate(0, "u2", TC_A, FRAME_STYLE_POPUP);
    uint32_t o  = TestCreate(0, "o", TC_A, FRAME_STYLE_OVERLAY);
    FrameSetLayer(u1, 3);
    // Root 0; low, mid and their children from 1; the higher layer starts
    // above everything drawn so far under the root; then the overlay, then the
    // popups by layer.
    EXPECT_EQ((Lines{At(Root(), 0), At(low, 1), At(mid, 1), At(lowChild, 2), At(high, 3), At(highChild, 4), At(o, 5),
                     At(u2, 6), At(u1, 7)}),
              Order());
    EXPECT_EQ(3u, FrCacheGetDepth(FrameLookup(high)));

    // Hidden frames leave with their subtree; showing empties the order again.
    FrameShow(high, 0);
    EXPECT_EQ((Lines{At(Root(), 0), At(low, 1), At(mid, 1), At(lowChild, 2), At(o, 3), At(u2, 4), At(u1, 5)}), Order());
    FrameShow(high, 1);
    EXPECT_EQ(9u, Order().size());

    // Hiding the interface takes out the frames hidden with it (their
    // children stay), until it is shown again.
    for (uint32_t f : {Root(), low, high, highChild, o, u1, u2})
        FrameSetHideWithUi(f, 0);
    FrameShowUi(0);
    EXPECT_EQ((Lines{At(Root(), 0), At(low, 1), At(high, 3), At(highChild, 4), At(o, 5), At(u2, 6), At(u1, 7)}),
              Order());
    FrameShowUi(1);
    EXPECT_EQ(9u, Order().size());
}

// Every frame of a later layer starts above what the layers below reached:
// the second of two siblings in it does not fall back beneath the first layer.
TEST_F(FrameCacheTest, SiblingsOfALaterLayerShareItsDepth) {
    uint32_t bar    = TestCreate(0, "bar");
    uint32_t button = TestCreate(0, "button");
    uint32_t text   = TestCreate(0, "text");
    FrameSetLayer(bar, 1);
    FrameSetLayer(button, 2);
    FrameSetLayer(text, 2);
    uint32_t label = TestCreate(button, "label");
    EXPECT_EQ((Lines{At(Root(), 0), At(bar, 1), At(button, 2), At(text, 2), At(label, 3)}), Order());
}

TEST_F(FrameCacheTest, OffScreenFramesDrawNothingAndCustomRenderersAreAsked) {
    uint32_t off = TestCreate(0, "off");
    FrameSetRect(off, {2000, 0}, {100, 100});
    TestPaintModels("off", {{0, "o0"}, {4, "o4"}});
    uint32_t cr = TestCreate(0, "cr", TC_A, FRAME_STYLE_CLIP_CHILDREN);
    FrameSetRect(cr, {256, 192}, {512, 384});
    TestPaintModels("cr", {{5, "c5"}});
    float insets[4] = {0, 96, 0, 96};
    TestOn("cr", FRAME_MSG_QUERY_RECT, [&](const FrameMsgHdr*, void*, void* result) {
        memcpy(result, insets, sizeof(insets));
        return 0u;
    });
    std::vector<FrameRenderCustomMsg> custom;
    TestOn("cr", FRAME_MSG_RENDER_CUSTOM, [&](const FrameMsgHdr*, void* param, void*) {
        custom.push_back(*(const FrameRenderCustomMsg*)param);
        GrTestNote("custom");
        return 0u;
    });
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    GrTakeLog();
    FrCacheRender(0.5f);
    // The frame rectangle's viewport, then the content's for layers 4 to 8.
    EXPECT_EQ((Lines{"Viewport(0,0,1,1)", "Viewport(0.25,0.25,0.75,0.75)", "Viewport(0.25,0.375,0.75,0.625)", "custom",
                     "Render(c5)", "Viewport(0,0,1,1)"}),
              GrTakeLog({"Viewport", "Render", "custom"}));
    ASSERT_EQ(1u, custom.size());
    EXPECT_FLOAT_EQ(0.375f, custom[0].viewport.bottom);
    EXPECT_FLOAT_EQ(0.75f, custom[0].viewport.right);
    EXPECT_FLOAT_EQ(0.5f, custom[0].elapsed);

    FrameEnableCustomRender(cr, 0);
    FrCacheRender(0.5f);
    EXPECT_EQ(Lines{"Render(c5)"}, GrTakeLog({"Render", "custom"}));

    // The content moves off the screen without changing size: the commands
    // stay, and its viewport is logged and skipped when they run.
    LogQueue* reader = LogQueueOpen(0);
    insets[0] = -1024;
    insets[2] = 1024;
    FrameInvalidatePosition(cr);
    FrameRectLayoutPass();
    FrCacheRender(0.5f);
    EXPECT_EQ((Lines{"Viewport(0,0,1,1)", "Viewport(0.25,0.25,0.75,0.75)", "Render(c5)", "Viewport(0,0,1,1)"}),
              GrTakeLog({"Viewport", "Render"}));
    uint32_t       severity;
    const wchar_t* text = LogQueueRead(reader, &severity);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(std::wstring(L"FrCache: ignored invalid client viewport rect (0.000000,0.375000,-0.250000,0.625000)"),
              text);
    EXPECT_EQ(1u, severity);
    LogQueueClose(reader);
}

// A scrolled page shows only inside its view: the child's viewport is its own
// rectangle cut to the clip its parent gives; a frame without a clipping parent
// keeps its own rectangle.
TEST_F(FrameCacheTest, AChildOfAScrolledViewIsCutToTheView) {
    uint32_t view = TestCreate(0, "view");
    FrameSetRect(view, {256, 256}, {512, 256});
    FrameSetContentOffset(view, {0, 64});
    uint32_t page = TestCreate(view, "page");
    FrameSetRect(page, {0, -128}, {512, 512});
    TestPaintModels("page", {{0, "p0"}});
    uint32_t free = TestCreate(0, "free");
    FrameSetRect(free, {0, 0}, {256, 128});
    TestPaintModels("free", {{0, "f0"}});
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    GrTakeLog();
    FrCacheRender(0);
    Lines log = GrTakeLog({"Viewport", "Render"});
    auto  at  = [&](const std::string& model) {
        auto it = std::find(log.begin(), log.end(), "Render(" + model + ")");
        return it == log.begin() || it == log.end() ? std::string() : *(it - 1);
    };
    EXPECT_EQ("Viewport(0.25,0.333,0.75,0.667)", at("p0")) << "the page within the view";
    EXPECT_EQ("Viewport(0,0,0.25,0.167)", at("f0"));
}

// The last frame of the order may have no size yet (a text not measured):
// the models gathered before it still draw, and the cache keeps no model it
// has not counted, so a model closed after the tick (its content rebuilt) is
// not listed again, which asserted on the closed handle.
TEST_F(FrameCacheTest, AnEmptyFrameAtTheEndLeavesNoModelBehind) {
    uint32_t a = TestCreate(0, "a");
    FrameSetRect(a, {0, 0}, {512, 384});
    TestPaintModels("a", {{0, "a0"}});
    uint32_t empty = TestCreate(0, "empty");
    FrameSetRect(empty, {100, 100}, {0, 0});
    TestPaintModels("empty", {{0, "e0"}});
    EXPECT_EQ((Lines{"Viewport(0,0,1,1)", "Viewport(0,0,0.5,0.5)", "Render(a0)", "Viewport(0,0,1,1)"}), Render());
    EXPECT_EQ(1, GrTestCachedCount());
    FrameClearContentLayers(a, 1u << 0);
    EXPECT_EQ((Lines{"Viewport(0,0,1,1)", "Viewport(0,0,0.5,0.5)", "Render(a0)", "Viewport(0,0,1,1)"}), Render());
    EXPECT_EQ(1, GrTestCachedCount());
}

}  // namespace
