// Frame state: showing, enabling, hiding, timers, opacity and fades.
#include "FrameTestSupport.h"

#include <cmath>

// Checks the switches and time-driven state of frames: shown, enabled, hidden with the interface,
// timers, opacity and fades. A setter is called and the message log is compared, an empty log
// meaning that nothing changed. Time does not pass by itself: timers advance by FrameTimerTick and
// fades by FrameContentUpdate, with the seconds given. State held by one frame is told apart from
// state that depends on its parents, such as visibility, enabling in the tree and the combined
// opacity.
typedef FrameTest FrameStateTest;

TEST_F(FrameStateTest, ShowAndEnableTellOnlyOnChange) {
    uint32_t f = TestCreate(0, "f", TC_A, FRAME_STYLE_HIDDEN | FRAME_STYLE_DISABLED);
    EXPECT_EQ(0u, FrameIsShown(f));
    EXPECT_EQ(0u, FrameIsEnabled(f));
    // The odd value 7 makes it visible when FrameShow returns the handler's answer and not the
    // state.
    TestOn("f", FRAME_MSG_SHOW, [](const FrameMsgHdr*, void*, void*) { return 7u; });
    TestTakeLog();
    // The rows run in order on one frame, each starting from the state the row before left, so
    // they cannot be reordered.
    struct {
        uint32_t (*call)(uint32_t, uint32_t);
        uint32_t value;
        uint32_t result;
        Lines    log;
    } cases[] = {
        {FrameShow, 0, 0, {}},
        {FrameShow, 2, 7, {"A:50=2@f"}},  // the value as given
        {FrameShow, 1, 1, {}},
        {FrameShow, 0, 7, {"A:50=0@f"}},
        {FrameEnable, 1, 0, {"A:12=1@f"}},
        {FrameEnable, 1, 1, {}},
        {FrameEnable, 0, 0, {"A:12=0@f"}},
    };
    for (const auto& c : cases) {
        // On a change the result is the answer to the message, 7 for showing and 0 for enabling,
        // which has no handler. Without a change it is the present state, so the second
        // FrameEnable of 1 gives 1.
        EXPECT_EQ(c.result, c.call(f, c.value));
        EXPECT_EQ(c.log, TestTakeLog());
    }
    EXPECT_EQ(0u, FrameIsShown(f));
    EXPECT_EQ(0u, FrameIsEnabled(f));
}

TEST_F(FrameStateTest, VisibilityAndEnablingWalkUpTheTree) {
    uint32_t p = TestCreate(0, "p");
    uint32_t c = TestCreate(p, "c");
    FrameShow(p, 0);
    // Being shown is the frame's own flag. Being visible also needs every parent to be shown.
    EXPECT_EQ(1u, FrameIsShown(c));
    EXPECT_EQ(0u, FrameIsVisible(c));
    FrameShow(p, 1);
    EXPECT_EQ(1u, FrameIsVisible(c));

    // The enabled walk ends at a popup.
    uint32_t popup = TestCreate(p, "u", TC_A, FRAME_STYLE_POPUP);
    uint32_t inner = TestCreate(popup, "i");
    FrameEnable(p, 0);
    EXPECT_EQ(0u, FrameIsEnabledInTree(c));
    // The popup is a child of the disabled p, yet p does not count for the frame inside it.
    EXPECT_EQ(1u, FrameIsEnabledInTree(inner));
    FrameEnable(popup, 0);
    // The walk ends at the popup but includes it, so its own flag still counts.
    EXPECT_EQ(0u, FrameIsEnabledInTree(inner));

    FrameSetHideWithUi(c, 0);
    EXPECT_FALSE(FrameLookup(c)->state.Test(FRAME_STATE_HIDE_WITH_UI));
    FrameSetOpacityByMsg(c, 1);
    EXPECT_TRUE(FrameLookup(c)->state.Test(FRAME_STATE_OPACITY_BY_MSG));
    FrameEnableCustomRender(c, 0);
    // This flag is inverted: enabling with 0 sets it.
    EXPECT_TRUE(FrameLookup(c)->state.Test(FRAME_STATE_NO_CUSTOM_RENDER));
}

TEST_F(FrameStateTest, InterfaceHidingNests) {
    EXPECT_EQ(1u, FrameIsUiShown());
    EXPECT_EQ(0u, FrameShowUi(0));
    EXPECT_EQ(0u, FrameShowUi(0));
    // Two hides need two shows. After the first show one hide is still open, so the result is 0
    // and the interface stays hidden.
    EXPECT_EQ(0u, FrameShowUi(1));
    EXPECT_EQ(0u, FrameIsUiShown());
    EXPECT_EQ(1u, FrameShowUi(1));
    EXPECT_EQ(1u, FrameIsUiShown());
}

TEST_F(FrameStateTest, TimersFireOnce) {
    uint32_t f = TestCreate(0, "f");
    float elapsed = 0;
    TestOn("f", FRAME_MSG_TIMER, [&](const FrameMsgHdr*, void* param, void*) {
        elapsed = ((const FrameMsgTimer*)param)->elapsed;
        return 0u;
    });
    FrameSetTimer(f, 7, 0);
    FrameSetTimer(f, 8, 0.25f);
    TestTakeLog();
    FrameTimerTick(0.1f);
    EXPECT_EQ(Lines{"A:55(t7)@f"}, TestTakeLog());
    EXPECT_FLOAT_EQ(0.1f, elapsed);
    FrameTimerTick(0.1f);
    EXPECT_EQ(Lines{}, TestTakeLog());
    FrameTimerTick(0.1f);
    EXPECT_EQ(Lines{"A:55(t8)@f"}, TestTakeLog());
    // The timer was set for 0.25 s and fires at the third tick of 0.1. It reports the time since
    // it was set, 0.3, and neither the requested time nor the length of the last tick.
    EXPECT_FLOAT_EQ(0.3f, elapsed);
    FrameTimerTick(1);
    EXPECT_EQ(Lines{}, TestTakeLog());

    // Two timers of one id go together.
    FrameSetTimer(f, 7, 0);
    FrameSetTimer(f, 9, 0);
    FrameSetTimer(f, 7, 0.5f);
    // Removes both timers with id 7, the due one and the later one. The next call shows that an
    // unknown id changes nothing.
    FrameKillTimer(f, 7);
    FrameKillTimer(f, 42);
    FrameTimerTick(1);
    EXPECT_EQ(Lines{"A:55(t9)@f"}, TestTakeLog());
}

TEST_F(FrameStateTest, TimerHandlersMayDestroyAndRearm) {
    uint32_t a = TestCreate(0, "a");
    uint32_t b = TestCreate(0, "b");
    TestOn("a", FRAME_MSG_TIMER, [&](const FrameMsgHdr*, void*, void*) {
        FrameDestroy(a);
        return 0u;
    });
    // b re-arms a timer of 0 seconds every time it fires: once per tick.
    TestOn("b", FRAME_MSG_TIMER, [&](const FrameMsgHdr*, void*, void*) {
        FrameSetTimer(b, 2, 0);
        return 0u;
    });
    FrameSetTimer(a, 1, 0);
    // This second timer is due in the same tick, but its frame is gone by then, so t3 must not
    // show up in the log.
    FrameSetTimer(a, 3, 0);
    FrameSetTimer(b, 2, 0);
    // The re-arming does not count a tick twice for b's other timer.
    FrameSetTimer(b, 4, 0.25f);
    TestTakeLog();
    FrameTimerTick(0.1f);
    EXPECT_EQ((Lines{"A:55(t1)@a", "A:55(t2)@b"}), TestTakeLog({FRAME_MSG_TIMER}));
    EXPECT_EQ(0u, FrameIsValid(a));
    FrameTimerTick(0.1f);
    EXPECT_EQ(Lines{"A:55(t2)@b"}, TestTakeLog({FRAME_MSG_TIMER}));
    FrameTimerTick(0.1f);
    // 0.3 s have passed for timer 4. Timer 2 was set again during the tick before and so stands
    // behind it.
    EXPECT_EQ((Lines{"A:55(t4)@b", "A:55(t2)@b"}), TestTakeLog({FRAME_MSG_TIMER}));
}

TEST_F(FrameStateTest, OpacityReachesTheSubtreeButNotTopLevelFrames) {
    uint32_t p = TestCreate(0, "p");
    uint32_t c = TestCreate(p, "c");
    uint32_t g = TestCreate(c, "g");
    uint32_t popup = TestCreate(c, "u", TC_A, FRAME_STYLE_POPUP);
    // Message 33 goes to frames with this switch on. p is left without it and so does not appear
    // in the log.
    for (uint32_t id : {c, g, popup})
        FrameSetOpacityByMsg(id, 1);
    FrameSetOpacity(c, 0.5f);
    TestTakeLog();
    FrameSetOpacity(p, 0.5f);
    // Opacities multiply down the tree: 0.5 * 0.5 gives 25 percent for c, and g with its own 1
    // gets the same. The popup starts anew and hears nothing.
    EXPECT_EQ((Lines{"A:33=25@c", "A:33=25@g"}), TestTakeLog());
    EXPECT_FLOAT_EQ(0.5f, FrameGetOpacity(p));
    FrameSetOpacity(p, 0.5f);  // no change
    EXPECT_EQ(Lines{}, TestTakeLog());

    // Models take the alpha byte; an opacity that rounds to 0 makes the frame
    // transparent, and so not visible.
    HGrModel models[2] = {GrTestModel("m1"), GrTestModel("m2")};
    Frame* pf = FrameLookup(p);
    // The models are put straight into a layer, without a paint message, so that the opacity
    // change has something to act on.
    pf->content.m_layers.SetCount(4);
    pf->content.m_layers[3].Append(models, 2);
    g_grAlphaCalls.clear();
    FrameSetOpacity(p, 0.001f);
    ASSERT_EQ(2u, g_grAlphaCalls.size());
    EXPECT_EQ(models[1], g_grAlphaCalls[1].model);
    // 0.001 * 255 is about 0.26, which rounds to an alpha of 0.
    EXPECT_EQ(0, g_grAlphaCalls[1].alpha);
    EXPECT_EQ(0u, FrameIsVisible(g));
    EXPECT_TRUE(FrameLookup(popup)->content.opacity == 1);
    FrameSetOpacity(p, 1);
    EXPECT_EQ(255, g_grAlphaCalls.back().alpha);
    EXPECT_EQ(1u, FrameIsVisible(g));
    // Takes the models out of the frame before their handles are closed, so that it does not keep
    // closed handles.
    pf->content.m_layers.SetCount(0);
    for (HGrModel model : models)
        HandleClose(model);
}

TEST_F(FrameStateTest, FadesRunByTheTickAndMayDestroy) {
    uint32_t f = TestCreate(0, "f");
    FrameSetOpacity(f, 0.5f);
    FrameFade(f, 1, 0, 2, 0);  // from the current opacity: 1 s left
    FrameContentUpdate(0.5f);
    // A fade from 1 to 0 in 2 s stands at 0.5 after one second, so half the time is left. Another
    // 0.5 s brings it to 0.25.
    EXPECT_FLOAT_EQ(0.25f, FrameGetOpacity(f));
    FrameContentUpdate(0.5f);
    EXPECT_FLOAT_EQ(0, FrameGetOpacity(f));
    FrameContentUpdate(0.5f);
    // Further updates leave a finished fade at its target.
    EXPECT_FLOAT_EQ(0, FrameGetOpacity(f));

    // Setting the opacity during a fade re-times it from there.
    FrameFade(f, 0, 1, 1, FRAME_FADE_FROM_SOURCE);
    FrameContentUpdate(0.25f);
    EXPECT_FLOAT_EQ(0.25f, FrameGetOpacity(f));
    FrameSetOpacity(f, 0.75f);
    FrameContentUpdate(0.125f);
    // At 0.75 a quarter of the one-second fade remains, and 0.125 s of it adds 0.125.
    EXPECT_FLOAT_EQ(0.875f, FrameGetOpacity(f));

    // A fade of 0 s ends at the next tick; with the destroy flag the frame
    // goes at the tick after.
    FrameFade(f, 1, 0, 0, FRAME_FADE_DESTROY);
    FrameContentUpdate(0.01f);
    // The frame lives through the update in which the fade ends, so its final opacity can still be
    // read.
    EXPECT_EQ(1u, FrameIsValid(f));
    EXPECT_FLOAT_EQ(0, FrameGetOpacity(f));
    TestTakeLog();
    FrameContentUpdate(0.01f);
    EXPECT_EQ(0u, FrameIsValid(f));
    EXPECT_EQ(Lines{"A:11@f"}, TestTakeLog({FRAME_MSG_DESTROY}));
}
