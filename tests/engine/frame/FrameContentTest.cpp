// Frame content: painting invalid layers, the caret layer and modal overlays.
#include "FrameTestSupport.h"

#include "TestChild.h"
#include "base/rtl/Log.h"

namespace {

// Runs frames through layout and content updates and compares the paint messages and graphics
// calls they cause with exact lists. Tick does both steps in order, and tests that only need time
// to pass call FrameContentUpdate themselves. Taking a log also removes the lines taken, so a
// later check sees just what happened in between. The last test starts a disabled test in a child
// process, because the assertion it provokes ends that process.
typedef FrameTest FrameContentTest;

// Places the frames and rebuilds what is invalid.
void Tick(float seconds = 0) {
    FrameRectLayoutPass();
    FrameContentUpdate(seconds);
}

TEST_F(FrameContentTest, OnlyInvalidLayersOfVisibleFramesWithContentArePainted) {
    uint32_t a = TestCreate(0, "a");
    uint32_t h = TestCreate(0, "h", TC_A, FRAME_STYLE_HIDDEN);
    uint32_t z = TestCreate(0, "z");
    uint32_t c = TestCreate(h, "c");
    for (uint32_t f : {a, h, c})
        FrameSetRect(f, {0, 0}, {50, 50});
    FrameSetRect(z, {10, 10}, {0, 0});
    TestPaintModels("a", {{4, "a4"}, {6, "a6"}});
    Tick();
    // 1023 is the mask of layers 0 to 9 (2^10 - 1): the first paint asks for them all.
    EXPECT_EQ((Lines{"A:8(1023)@a"}), TestTakeLog({FRAME_MSG_PAINT}));
    Tick();
    EXPECT_EQ(Lines{}, TestTakeLog({FRAME_MSG_PAINT}));

    // Layer 4 again: only its model is replaced.
    FrameClearContentLayers(a, 1u << 4);
    GrTakeLog();
    Tick();
    EXPECT_EQ((Lines{"A:8(16)@a"}), TestTakeLog({FRAME_MSG_PAINT}));
    Lines models;
    for (HGrModel m : FrameLookup(a)->content.m_layers[4])
        models.push_back(GrTestModelName(m));
    // A single a4 shows that the repaint emptied layer 4 before filling it; appending would leave
    // two.
    EXPECT_EQ(Lines{"a4"}, models);
    EXPECT_EQ(1u, FrameLookup(a)->content.m_layers[6].Count());

    // The hidden frame and its child wait until shown; then every layer.
    FrameClearContentLayers(h, 1u << 4);
    Tick();
    EXPECT_EQ(Lines{}, TestTakeLog({FRAME_MSG_PAINT}));
    FrameShow(h, 1);
    Tick();
    // Clearing layer 4 of a frame that was never painted does not narrow the mask, so h still gets
    // 1023 and not 16.
    EXPECT_EQ((Lines{"A:8(1023)@c", "A:8(1023)@h"}), TestTakeLog({FRAME_MSG_PAINT}));

    // A frame that becomes transparent loses visibility; its layers are rebuilt
    // when it comes back.
    FrameSetOpacity(a, 0);
    Tick();
    EXPECT_EQ(Lines{}, TestTakeLog({FRAME_MSG_PAINT}));
    EXPECT_EQ(0u, FrameLookup(a)->content.m_layers[4].Count());
    FrameSetOpacity(a, 0.5f);
    GrTakeLog();
    Tick();
    EXPECT_EQ((Lines{"A:8(1023)@a"}), TestTakeLog({FRAME_MSG_PAINT}));
    // 0.5 * 255 = 127.5, which reaches the models as 128.
    EXPECT_EQ((Lines{"Alpha(a4,128)", "Alpha(a6,128)"}), GrTakeLog({"Alpha"}));
}

TEST_F(FrameContentTest, APaintThatInvalidatesItselfIsLoggedOncePerTick) {
    uint32_t a = TestCreate(0, "a");
    FrameSetRect(a, {0, 0}, {50, 50});
    TestOn("a", FRAME_MSG_PAINT, [](const FrameMsgHdr* hdr, void*, void*) {
        FrameClearContentLayers(hdr->frameId, 1u << 5);
        return 0u;
    });
    LogQueue* reader = LogQueueOpen(0);
    Tick();
    Tick();
    // The layer cleared during the paint waits for the next tick, which asks for 1 << 5 = 32
    // alone, so the paint cannot loop within a tick.
    EXPECT_EQ((Lines{"A:8(1023)@a", "A:8(32)@a"}), TestTakeLog({FRAME_MSG_PAINT}));
    uint32_t severity;
    std::vector<std::wstring> logged;
    while (const wchar_t* text = LogQueueRead(reader, &severity))
        logged.push_back(text);
    LogQueueClose(reader);
    EXPECT_EQ((std::vector<std::wstring>{L"Frame: Cyclical model invalidation detected (layers:32)",
                                         L"Frame: Cyclical model invalidation detected (layers:32)"}),
              logged);
}

TEST_F(FrameContentTest, CaretLayerBlinksWhileTheFrameHasKeyFocus) {
    uint32_t a = TestCreate(0, "a");
    FrameSetRect(a, {0, 0}, {50, 50});
    TestPaintModels("a", {{FRAME_LAYER_CARET, "caret"}, {6, "text"}});
    Tick();
    EXPECT_EQ(Lines{"Visible(caret,0)"}, GrTakeLog({"Visible"}));
    Frame* frame = FrameLookup(a);
    FrameStateChange(frame, FRAME_STATE_KEY_FOCUS, 0, 0);
    EXPECT_EQ(Lines{"Visible(caret,1)"}, GrTakeLog({"Visible"}));
    FrameContentUpdate(0.25f);
    EXPECT_EQ(Lines{}, GrTakeLog({"Visible"}));
    // The two quarter seconds add up to the half second after which the caret changes over.
    FrameContentUpdate(0.25f);
    EXPECT_EQ(Lines{"Visible(caret,0)"}, GrTakeLog({"Visible"}));
    FrameContentUpdate(0.5f);
    EXPECT_EQ(Lines{"Visible(caret,1)"}, GrTakeLog({"Visible"}));
    // Rebuilt while focused and shown: the new caret model stays visible.
    FrameClearContent(a);
    Tick();
    EXPECT_EQ(Lines{}, GrTakeLog({"Visible"}));
    FrameStateChange(frame, 0, FRAME_STATE_KEY_FOCUS, 0);
    EXPECT_EQ(Lines{"Visible(caret,0)"}, GrTakeLog({"Visible"}));
    FrameContentUpdate(0.5f);
    EXPECT_EQ(Lines{}, GrTakeLog({"Visible"}));
}

TEST_F(FrameContentTest, ModalOverlaysRiseToAlpha51AndShareOneMaterial) {
    uint32_t m1 = TestCreate(0, "m1", TC_A, FRAME_STYLE_MODAL);
    uint32_t m2 = TestCreate(0, "m2", TC_A, FRAME_STYLE_MODAL);
    FrameSetRect(m1, {100, 100}, {50, 50});
    FrameSetRect(m2, {0, 0}, {50, 50});
    EXPECT_EQ((Lines{"TextureColor(ff000000,0)", "Material(1,7,18,992,10)"}), GrTakeLog({"TextureColor", "Material"}));
    // m1 stands at (100, 100), so in its own coordinates the screen runs from -100, -100 to 1024 -
    // 100 = 924 and 768 - 100 = 668.
    Tick();
    // The quad covers the whole screen from the frame's corner; the same tick
    // then advances both overlays by 0 s.
    EXPECT_EQ((Lines{"Geoset(4,-100,-100,924,668)", "Alpha(quad,0)", "Geoset(4,0,0,1024,768)", "Alpha(quad,0)",
                     "Alpha(quad,0)", "Alpha(quad,0)"}),
              GrTakeLog({"Geoset", "Alpha"}));
    FrameContentUpdate(0.125f);
    EXPECT_EQ((Lines{"Alpha(quad,38)", "Alpha(quad,38)"}), GrTakeLog({"Alpha"}));
    // At the same rate this step would give about 76, so 51 is the cap; once there, no more alpha
    // calls are made.
    FrameContentUpdate(0.125f);
    EXPECT_EQ((Lines{"Alpha(quad,51)", "Alpha(quad,51)"}), GrTakeLog({"Alpha"}));
    FrameContentUpdate(0.125f);
    EXPECT_EQ(Lines{}, GrTakeLog({"Alpha"}));
    // The overlay goes first into layer 0's run, even for a frame without
    // layers of its own.
    TArray<HGrModel> models;
    // The call returns false and still appends the overlay, so the result does not tell whether
    // the array is empty.
    EXPECT_FALSE(FrameContentGetLayerModels(&FrameLookup(m1)->content, 0, &models));
    ASSERT_EQ(1u, models.Count());
    EXPECT_EQ("quad", GrTestModelName(models[0]));
    FrameDestroy(m1);
    EXPECT_EQ(1, GrTestModelsAlive());
    FrameDestroy(m2);
    EXPECT_EQ(0, GrTestModelsAlive());
}

// GoogleTest skips names that begin with DISABLED_, which keeps this aborting test out of a normal
// run. It has no fixture, so it makes the root itself.
TEST(FrameContentChild, DISABLED_AddOutsideAPaint) {
    FrameRootCreate();
    uint32_t a     = TestCreate(0, "a");
    HGrModel model = GrTestModel("m");
    FrameAddModels(a, 1, &model, 3);
}

TEST(FrameContent, AddingToALayerThatIsNotBeingPaintedFailsItsAssertion) {
    TestChildResult r = TestRunChild("FrameContentChild.DISABLED_AddOutsideAPaint");
    // A failed test would also exit with 1, so the assertion text is needed to tell the two apart.
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("Assertion: s_layerInvalid & 1 << layer")) << r.output;
}

}  // namespace
