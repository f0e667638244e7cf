// The doll frame: its camera rules on their own, and the frame's messages
// over the thumbnails' figure stand-in (CrDollStandIn.cpp).
#include "../../../../engine/frame/FrameTestSupport.h"

#include "engine/frame/Frame.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/ui/controls/GmDoll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Tests the doll on two levels: camera and backdrop rules run on plain structs through free
// functions, while the frame tests drive a live doll by messages. A frame test sends or dispatches
// a message, then reads a copy of the doll's state or compares what its figure was told, which
// arrives in the shared globals declared here. Those globals outlive a test, so a test that
// compares the whole log clears it first. Order matters: the figure comes with an appearance
// message and becomes ready in a custom render step, and presets and scaling wait for that step.
extern std::vector<std::string> g_dollLog;
// Overwritten as figures are made, so they describe the latest one: a test reads them right after
// the appearance message that makes the figure.
extern uint32_t                 g_dollKind, g_dollKindFlags;
extern HCompositePlayer         g_dollGiven;
extern std::vector<float>       g_dollHeights;

namespace {

// Returns a snapshot, not a live view, so callers ask again after every message. The zeroed struct
// means a doll that left the message unanswered would read as having no figure and no items.
GmDollState StateOf(uint32_t doll) {
    GmDollState s = {};
    FrameSendMsg(doll, GMDOLL_MSG_GET_STATE, nullptr, &s);
    return s;
}

TEST(GmDollCamera, ZoomStaysBetweenTheDefaultFramingAndThePresetsFocus) {
    GmDollCamera c = GmDollCameraStart(false);
    EXPECT_EQ(GMDOLL_PRESET_NONE, c.preset);
    EXPECT_FLOAT_EQ(GMDOLL_DEFAULT_FOV, c.fov);
    EXPECT_FLOAT_EQ(-34.0f, c.target[2]);
    // Up is negative z here, so a focus at -60 lies above the starting target at -34.
    const float focus[3] = {1.0f, 2.0f, -60.0f};
    GmDollCameraRequest(&c, 4, true, focus, 0.09f);
    EXPECT_FLOAT_EQ(1.0f, c.zoom) << "a preset is framed fully";
    EXPECT_FLOAT_EQ(-60.0f, c.target[2]) << "keep jumps to the focus";
    EXPECT_FLOAT_EQ(0.09f, c.fov);
    // Fifty steps of 0.5 would add up to 25, so a result of exactly 1 shows the clamp and not a
    // lucky sum. The loop below does the same towards 0.
    for (int i = 0; i < 50; ++i)
        GmDollCameraZoom(&c, 0.5f);
    EXPECT_FLOAT_EQ(1.0f, c.zoom) << "never past the focus";
    EXPECT_FLOAT_EQ(-60.0f, c.targetGoal[2]);
    for (int i = 0; i < 50; ++i)
        GmDollCameraZoom(&c, -0.5f);
    EXPECT_FLOAT_EQ(0.0f, c.zoom);
    EXPECT_FLOAT_EQ(-40.12f, c.targetGoal[2]) << "the default point of a doll of normal height";
    EXPECT_FLOAT_EQ(GMDOLL_DEFAULT_FOV, c.fovTarget);
    GmDollCamera tall = GmDollCameraStart(true);
    // A zoom by 0 changes no framing but still recomputes the goal, which exposes the default
    // point of a tall doll: -34, against -40.12 for normal height.
    GmDollCameraZoom(&tall, 0.0f);
    EXPECT_FLOAT_EQ(-34.0f, tall.targetGoal[2]);
}

TEST(GmDollCamera, PresetBlendRules) {
    const float focus[3] = {0.0f, 0.0f, -50.0f};
    struct Case {
        uint32_t first, second;
        float    blendBefore, want;
        const char* what;
    } cases[] = {
        {3, 3, 0.0f, 1.0f, "the same preset again goes straight to the focus"},
        {3, 4, 1.0f, 0.0f, "another preset starts its blend at 0"},
        {3, 6, 0.5f, 0.5f, "6 after another preset keeps the blend"},
        {3, 6, 0.95f, 0.0f, "unless it is past 0.9"},
        {GMDOLL_PRESET_NONE, 6, 0.5f, 0.0f, "6 as the first preset starts at 0"},
    };
    // Each row makes a first request, forces the blend, makes the second request and looks at the
    // blend it leaves. With 3 then 6, a blend of 0.5 survives, while 0.95 is past 0.9 and restarts
    // at 0.
    for (const Case& k : cases) {
        GmDollCamera c = GmDollCameraStart(false);
        // Skipped in the last row, so that 6 meets a camera that has had no preset.
        if (k.first != GMDOLL_PRESET_NONE)
            GmDollCameraRequest(&c, k.first, false, focus, 0.2f);
        // Replaces whatever the first request left, so the outcome depends on just the remembered
        // preset and this value.
        c.blendTarget = k.blendBefore;
        GmDollCameraRequest(&c, k.second, false, focus, 0.2f);
        EXPECT_FLOAT_EQ(k.want, c.blendTarget) << k.what;
        EXPECT_EQ(k.second, c.preset);
    }
    // The eye: 110 away, 7 degrees above the target without the blend,
    // level with it plus the height offset with it.
    GmDollCamera c = GmDollCameraStart(false);
    // With no yaw the whole horizontal distance falls on the x axis, on its negative side.
    c.yaw          = 0.0f;
    c.heightOffset = 5.0f;
    float eye[3];
    GmDollCameraEye(c, eye);
    // The distance of 110 splits into 110 * cos 7 = 109.18 along x and 110 * sin 7 = 13.41 in
    // height, which gives z = -34 - 13.41 = -47.41.
    EXPECT_NEAR(-110.0f * 0.99254614f, eye[0], 1e-3);
    EXPECT_NEAR(-34.0f - 13.405627f, eye[2], 1e-3);
    c.blend = 1.0f;
    GmDollCameraEye(c, eye);
    EXPECT_NEAR(-110.0f, eye[0], 1e-3);
    // At full blend the tilt is gone and just the offset counts: -34 + 5 = -29.
    EXPECT_NEAR(-29.0f, eye[2], 1e-3);
    EXPECT_NEAR(0.17453294f, GmDollDerivedFov(0.0f), 1e-6) << "never below 10 degrees";
    // Half the view spans 0.7 * 60 = 42 units at a distance of 110, so the full angle is 2 *
    // atan(42 / 110), about 0.73 radians or 42 degrees. A height of 0 would give no angle at all,
    // hence the lower limit checked above.
    EXPECT_NEAR(2.0f * std::atan2(0.7f * 60.0f, 110.0f), GmDollDerivedFov(-60.0f), 1e-5);
    EXPECT_EQ(nullptr, GmDollGetPreset(GMDOLL_PRESET_NONE));
    EXPECT_EQ(0x9A20u, GmDollGetPreset(3)->point);
}

// Adds nothing of its own; it gives these tests the running frame system, which the plain struct
// tests do without.
class GmDollFrameTest : public FrameTest {};

TEST_F(GmDollFrameTest, ItemsAppearanceAndWheelFollowTheirMessages) {
    g_dollLog.clear();
    uint32_t doll  = FrameCreate(0, 0, 1, GmDollProc, nullptr, L"Doll");
    uint32_t fixed = FrameCreate(0, DOLL_STYLE_FIXED, 2, GmDollProc, nullptr, L"Fixed");
    ASSERT_TRUE(FrameIsValid(doll) && FrameIsValid(fixed));
    EXPECT_FALSE(StateOf(doll).hasModel) << "the figure comes with its first appearance";
    FrameSendMsg(doll, GMDOLL_MSG_APPEARANCE, (void*)(uintptr_t)0x123, nullptr);
    EXPECT_TRUE(StateOf(doll).hasModel);
    EXPECT_EQ(0x123u, StateOf(doll).appearance);
    const uint32_t item[3] = {77, 4, 9};
    FrameSendMsg(doll, GMDOLL_MSG_SET_ITEM, (void*)item, nullptr);
    FrameSendMsg(fixed, GMDOLL_MSG_SET_ITEM, (void*)item, nullptr);
    EXPECT_EQ(77u, StateOf(doll).items[4]);
    EXPECT_EQ(9u, StateOf(doll).dyes[4]);
    EXPECT_EQ(0u, StateOf(fixed).items[4]) << "a doll of fixed items ignores them";
    // The item went to both dolls but was logged once, so the fixed doll passed nothing on to a
    // figure either.
    EXPECT_EQ((std::vector<std::string>{"item 77 4"}), g_dollLog);
    const uint32_t bad[3] = {5, 9, 0};
    FrameSendMsg(doll, GMDOLL_MSG_SET_ITEM, (void*)bad, nullptr);   // no slot 9: nothing

    // Without a preset the wheel does nothing; with one it zooms out.
    FrameMouseMsg wheel = {(uint32_t)-100, 0, 0.0f, 0.0f, 1, 0, 0};
    FrameMsgDispatch(FrameFromId(doll), FRAME_MSG_MOUSE_WHEEL, &wheel, nullptr);
    EXPECT_FLOAT_EQ(0.0f, StateOf(doll).camera.zoom);
    EXPECT_EQ(GMDOLL_PRESET_NONE, StateOf(doll).camera.preset);
    FrameRenderCustomMsg frame = {{0, 0, 1, 1}, 0.016f};
    // Has to come before the preset request: until a custom render finds the figure ready, the
    // request would stay pending and the zoom checks below would fail.
    FrameMsgDispatch(FrameFromId(doll), FRAME_MSG_RENDER_CUSTOM, &frame, nullptr);   // the figure is ready
    // The words are the preset and the keep flag.
    const uint32_t preset[2] = {3, 1};
    FrameSendMsg(doll, GMDOLL_MSG_PRESET, (void*)preset, nullptr);
    EXPECT_EQ(3u, StateOf(doll).camera.preset);
    EXPECT_FLOAT_EQ(1.0f, StateOf(doll).camera.zoom);
    FrameMsgDispatch(FrameFromId(doll), FRAME_MSG_MOUSE_WHEEL, &wheel, nullptr);
    EXPECT_FLOAT_EQ(0.8f, StateOf(doll).camera.zoom);
    const float alpha = 0.25f;
    FrameSendMsg(doll, GMDOLL_MSG_ALPHA, (void*)&alpha, nullptr);
    EXPECT_EQ("fade 0.250000", g_dollLog.back());
    FrameDestroy(doll);
    FrameDestroy(fixed);
}

// A preset asked for before the figure is ready waits for it.
TEST_F(GmDollFrameTest, APresetRequestWaitsForTheFigure) {
    uint32_t doll = FrameCreate(0, 0, 1, GmDollProc, nullptr, L"Doll");
    const uint32_t preset[2] = {5, 1};
    FrameSendMsg(doll, GMDOLL_MSG_PRESET, (void*)preset, nullptr);
    EXPECT_EQ(GMDOLL_PRESET_NONE, StateOf(doll).camera.preset);
    EXPECT_EQ(5u, StateOf(doll).camera.pendingPreset);
    FrameSendMsg(doll, GMDOLL_MSG_APPEARANCE, (void*)(uintptr_t)0x10, nullptr);
    FrameRenderCustomMsg frame = {{0, 0, 1, 1}, 0.016f};
    // This step applies the waiting preset; the appearance alone does not stand for a ready
    // figure. Applying it also empties the pending field, so it is not requested again.
    FrameMsgDispatch(FrameFromId(doll), FRAME_MSG_RENDER_CUSTOM, &frame, nullptr);
    EXPECT_EQ(5u, StateOf(doll).camera.preset);
    EXPECT_EQ(GMDOLL_PRESET_NONE, StateOf(doll).camera.pendingPreset);
    FrameDestroy(doll);
}

TEST(GmDollBackdrop, ColourFadesAndTheTexturesScrollAndWrap) {
    GmDollBackdrop b = GmDollBackdropStart();
    const uint8_t red[4] = {255, 0, 0, 128};
    GmDollBackdropSetColor(&b, red, false);
    EXPECT_FLOAT_EQ(1.0f, b.color[1]) << "a fade starts where it is";
    // 200 steps of 0.016 make 3.2 seconds: long enough for the fade to settle within 0.001, and
    // 0.32 of scroll.
    for (int i = 0; i < 200; ++i)
        GmDollBackdropStep(&b, 0.016f);
    EXPECT_NEAR(0.0f, b.color[1], 1e-3);
    EXPECT_NEAR(128 / 255.0f, b.color[3], 1e-3);
    EXPECT_NEAR(0.32f, b.scroll, 1e-4) << "a tenth of the elapsed seconds";
    float offsets[2];
    GmDollBackdropScroll(b, offsets);
    // The two textures move at different rates and in opposite directions: 0.32 * 0.4 = 0.128 and
    // 0.32 * -0.6 = -0.192.
    EXPECT_NEAR(0.128f, offsets[0], 1e-4);
    EXPECT_NEAR(-0.192f, offsets[1], 1e-4);
    const uint8_t blue[4] = {0, 0, 255, 255};
    GmDollBackdropSetColor(&b, blue, true);
    EXPECT_FLOAT_EQ(1.0f, b.color[2]) << "the second word sets it at once";
    b.scroll = 4095.99f;
    GmDollBackdropStep(&b, 1.0f);
    // 4095.99 + 0.1 = 4096.09, which leaves 0.09. Floats near 4096 lie up to about 0.0005 apart,
    // so the tolerance is wider than for the scroll above.
    EXPECT_NEAR(0.09f, b.scroll, 1e-2) << "wraps at 4096";
}

TEST_F(GmDollFrameTest, CompositeKindGivenCompositesAndHiddenSlots) {
    g_dollLog.clear();
    g_dollGiven = nullptr;
    uint32_t tall = FrameCreate(0, DOLL_STYLE_KIND7 | DOLL_STYLE_COMPOSITE2, 1, GmDollProc, nullptr, L"Doll7");
    FrameSendMsg(tall, GMDOLL_MSG_APPEARANCE, (void*)(uintptr_t)0x10, nullptr);
    EXPECT_EQ(7u, g_dollKind);
    EXPECT_EQ(1u, g_dollKindFlags);
    FrameDestroy(tall);
    uint32_t doll = FrameCreate(0, 0, 1, GmDollProc, nullptr, L"Doll");
    FrameSendMsg(doll, GMDOLL_MSG_APPEARANCE, (void*)(uintptr_t)0x10, nullptr);
    EXPECT_EQ(6u, g_dollKind);
    EXPECT_EQ(0u, g_dollKindFlags);
    // A tall doll's figure is scaled to 72 once it is ready; others keep theirs.
    g_dollHeights.clear();
    uint32_t scaled = FrameCreate(0, DOLL_STYLE_TALL, 2, GmDollProc, nullptr, L"Tall");
    FrameSendMsg(scaled, GMDOLL_MSG_APPEARANCE, (void*)(uintptr_t)0x10, nullptr);
    FrameRenderCustomMsg ready = {{0, 0, 1, 1}, 0.016f};
    FrameMsgDispatch(FrameFromId(scaled), FRAME_MSG_RENDER_CUSTOM, &ready, nullptr);
    // The second render must not scale the figure again; the list compared below would then hold
    // 72 twice.
    FrameMsgDispatch(FrameFromId(scaled), FRAME_MSG_RENDER_CUSTOM, &ready, nullptr);
    FrameMsgDispatch(FrameFromId(doll), FRAME_MSG_RENDER_CUSTOM, &ready, nullptr);
    EXPECT_EQ((std::vector<float>{72.0f}), g_dollHeights);
    FrameDestroy(scaled);

    // A doll without a backdrop keeps its colour (and logs).
    const uint8_t color[8] = {10, 20, 30, 40, 1, 0, 0, 0};
    FrameSendMsg(doll, GMDOLL_MSG_BACKDROP, (void*)color, nullptr);
    EXPECT_FLOAT_EQ(1.0f, StateOf(doll).backdrop.color[0]);

    // Composite flags: a hidden slot is put on again with its flag; the
    // basic flag applies the cape again.
    const uint32_t item[3] = {77, 4, 0};
    // The slot must hold an item before the flags change, or there would be nothing to put on
    // again.
    FrameSendMsg(doll, GMDOLL_MSG_SET_ITEM, (void*)item, nullptr);
    g_dollLog.clear();
    // The first word holds the flags to clear and the second those to set.
    const uint32_t hide4[2] = {0, GMDOLL_COMPOSITE_HIDE4 | GMDOLL_COMPOSITE_BASIC};
    FrameSendMsg(doll, GMDOLL_MSG_COMPOSITE_FLAGS, (void*)hide4, nullptr);
    // Both lines come from the one message. The cape line reads "no cape" because this doll was
    // never given one.
    EXPECT_EQ((std::vector<std::string>{"no cape", "item 77 4 flags 1"}), g_dollLog);
    g_dollLog.clear();
    FrameSendMsg(doll, GMDOLL_MSG_COMPOSITE_FLAGS, (void*)hide4, nullptr);
    EXPECT_TRUE(g_dollLog.empty()) << "nothing changed";
    const uint32_t show4[2] = {GMDOLL_COMPOSITE_HIDE4, 0};
    FrameSendMsg(doll, GMDOLL_MSG_COMPOSITE_FLAGS, (void*)show4, nullptr);
    // The item returns without its flag. The basic flag did not change, so no cape line appears.
    EXPECT_EQ((std::vector<std::string>{"item 77 4"}), g_dollLog);
    EXPECT_EQ(GMDOLL_COMPOSITE_BASIC, StateOf(doll).compositeFlags);

    // A given composite: the appearance is left alone and only weapons are
    // worn (no item here is one).
    int composite = 0;
    FrameSendMsg(doll, GMDOLL_MSG_COMPOSITE, (void*)&composite, nullptr);
    EXPECT_TRUE(StateOf(doll).givenComposite);
    FrameSendMsg(doll, GMDOLL_MSG_APPEARANCE, (void*)(uintptr_t)0x99, nullptr);
    EXPECT_EQ(0x10u, StateOf(doll).appearance);
    g_dollLog.clear();
    const uint32_t weapon[3] = {55, 0, 0};
    FrameSendMsg(doll, GMDOLL_MSG_SET_ITEM, (void*)weapon, nullptr);
    // Item 55 is no weapon, so slot 0 is worn as empty instead of being left out of the log.
    EXPECT_EQ((std::vector<std::string>{"item 0 0"}), g_dollLog);
    FrameSendMsg(doll, GMDOLL_MSG_COMPOSITE, nullptr, nullptr);
    EXPECT_FALSE(StateOf(doll).givenComposite) << "none goes back to the doll's own";
    const uint32_t model[3] = {3803, 0, 0};
    FrameSendMsg(doll, GMDOLL_MSG_ITEM_MODEL, (void*)model, nullptr);   // past the ids: refused
    FrameDestroy(doll);
}

TEST_F(GmDollFrameTest, TheBackdropDrawsBeforeTheFigureInItsColourAndScrolls) {
    uint32_t doll = FrameCreate(0, DOLL_STYLE_BACKGROUND, 1, GmDollProc, nullptr, L"Backed");
    // Discards what was logged so far, so that the comparison below sees this render alone.
    GrTakeLog();
    // Bytes 4 to 7 form the second word, 1 on a little-endian machine, which sets the colour at
    // once. With a fade the first draw would not be pure red yet.
    const uint8_t color[8] = {255, 0, 0, 255, 1, 0, 0, 0};
    FrameSendMsg(doll, GMDOLL_MSG_BACKDROP, (void*)color, nullptr);
    const float alpha = 0.5f;
    FrameSendMsg(doll, GMDOLL_MSG_ALPHA, (void*)&alpha, nullptr);
    FrameRenderCustomMsg frame = {{0, 0, 1, 1}, 0.5f};
    FrameMsgDispatch(FrameFromId(doll), FRAME_MSG_RENDER_CUSTOM, &frame, nullptr);
    // Without a figure yet only the backdrop draws, in red at half the
    // doll's alpha, both textures on their own transforms.
    EXPECT_EQ((Lines{"TexTransform(quad,0)", "TexTransform(quad,1)", "Color(quad,80ff0000)", "Capture(quad)"}),
              GrTakeLog({"TexTransform", "Color", "Capture"}));
    EXPECT_NEAR(0.05f, StateOf(doll).backdrop.scroll, 1e-5);
    FrameDestroy(doll);
}

}  // namespace
