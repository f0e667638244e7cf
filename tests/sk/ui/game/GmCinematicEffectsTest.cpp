// The cinematic layer on the frame tests' root (1024 x 768), driven by the
// cinematic UI messages over a cinematic client whose server is scripted
// here: the bar heights, the children a start and a stop make and take, the
// subtitle's time, the fades, the one skip request and the letterbox key.
#include "GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/frame/FrPrivate.h"
#include "sk/cinematic/CinematicCli.h"
#include "sk/cinematic/cli/CineCli.h"
#include "sk/ui/game/GmCinematicEffects.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The first word of every record the client sends, in order; SetUp empties it, so a test sees its
// own sends alone.
std::vector<uint32_t> s_sent;

// Stands in for the network: it keeps the message id and drops the rest of the record.
void Record(uint32_t, const void* record) { s_sent.push_back(*(const uint32_t*)record); }
// Carries the client's UI messages into the frame system, which is how a scripted server record
// reaches the layer.
void Broadcast(uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); }
// Plays one server record into the client. The words are padded with zeros to 64, so a handler
// reading past those given finds 0 and not foreign memory. The call is synchronous: a test may
// look at the children right after it.
void Server(std::initializer_list<uint32_t> words) {
    std::vector<uint32_t> record(words);
    record.resize(64, 0);
    CinematicCliDispatch(record.data(), nullptr);
}

// The limits bind the two bars together and each bar gets half: at 1600 x 900 the lower limit is
// 900 / 8 = 112.5, so 56.25 each; at 800 x 2000 the upper one is 2000 / 2 = 1000, so 500 each.
TEST(GmCinematicBars, HeightOfEachBar) {
    struct Case {
        float w, h, bar;
    } const cases[] = {
        {1600, 900, 56.25f},    // the excess is below h / 8
        {1024, 768, 107.25f},   // the excess itself
        {800, 2000, 500.0f},    // no more than h / 2
        {1920, 1080, 67.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GmCinematicBarHeight(c.w, c.h), c.bar, 0.01f) << c.w << " x " << c.h;
}

class GmCinematicEffectsTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        s_sent.clear();
        CinematicCliReset();
        CinematicCliSetSendProc(Record);
        CinematicCliSetBroadcastProc(Broadcast);
    }
    // The reverse of SetUp: the hooks are cleared before the client is reset, so the reset cannot
    // call back into Record or the frames, and the frames go last.
    void TearDown() override {
        CinematicCliSetSendProc(nullptr);
        CinematicCliSetBroadcastProc(nullptr);
        CinematicCliReset();
        GmViewFrameTest::TearDown();
    }
    // Makes the layer and lays it out at the size the 107.25 bars belong to. It overwrites
    // m_layer, so a test that calls it in a loop destroys the old layer first.
    void Create(uint32_t styles = 0) {
        m_layer = FrameCreate(0, styles, 1, GmCinematicEffectsProc, nullptr, L"CinematicEffects");
        FrameSetRect(m_layer, {0, 0}, {1024, 768});
        FrameRectLayoutPass();
    }
    // 0 when the layer has no such child, which the tests read as "gone".
    uint32_t  Child(uint32_t code) const { return FrameGetChild(m_layer, code); }
    // The layout pass comes first because a child made by a message since the last pass has no
    // rectangle of its own yet.
    FrameRect Rect(uint32_t code) {
        FrameRectLayoutPass();
        return FrameGetRect(Child(code));
    }
    // Sends the key straight to the layer, so the result does not depend on the keyboard focus.
    void Key(uint32_t modifiers) {
        FrameKeyMsg key = {66, 0, modifiers};
        FrameMsgDispatch(FrameLookup(m_layer), FRAME_MSG_KEY_DOWN, &key, nullptr);
    }

    uint32_t m_layer = 0;
};

TEST_F(GmCinematicEffectsTest, StartAndStopMakeAndTakeTheChildren) {
    Create();
    Server({CINE_MSG_START, 1});
    EXPECT_TRUE(Child(GM_CINEMATIC_CHILD_SKIP));
    EXPECT_TRUE(Child(GM_CINEMATIC_CHILD_SKIP_COUNT));
    EXPECT_FALSE(Child(GM_CINEMATIC_CHILD_FADE));   // parameter 1 does not go black
    const FrameRect top = Rect(GM_CINEMATIC_CHILD_BAR_TOP), bottom = Rect(GM_CINEMATIC_CHILD_BAR_BOTTOM);
    // y grows upward here: the top bar spans 660.75 to 768 and the bottom one 0 to 107.25.
    EXPECT_NEAR(top.top - top.bottom, 107.25f, 0.01f);
    EXPECT_NEAR(top.top, 768.0f, 0.01f);
    EXPECT_NEAR(bottom.bottom, 0.0f, 0.01f);
    EXPECT_NEAR(bottom.top, 107.25f, 0.01f);
    EXPECT_NEAR(top.right - top.left, 1024.0f, 0.01f);

    // A second start is ignored: the children stay as they are.
    const uint32_t skip = Child(GM_CINEMATIC_CHILD_SKIP);
    // Sent past the client, so the layer itself has to ignore it; the parameter travels in the
    // pointer's value. An unchanged frame id below shows that the button was not remade.
    FrameBroadcastMsg(UI_MSG_CINEMATIC_STARTED, (void*)(uintptr_t)1, nullptr);
    EXPECT_EQ(Child(GM_CINEMATIC_CHILD_SKIP), skip);

    Server({CINE_MSG_STOP});
    for (uint32_t code : {GM_CINEMATIC_CHILD_SKIP, GM_CINEMATIC_CHILD_SKIP_COUNT, GM_CINEMATIC_CHILD_BAR_TOP,
                          GM_CINEMATIC_CHILD_BAR_BOTTOM, GM_CINEMATIC_CHILD_SUBTITLE})
        EXPECT_FALSE(Child(code)) << code;
    // A stop with none running changes nothing either.
    FrameBroadcastMsg(UI_MSG_CINEMATIC_STOPPED, nullptr, nullptr);
    // Bars without a cinematic: if the layer acted on the stop that follows, it would take them
    // away.
    Server({CINE_MSG_LETTERBOX, 1});
    FrameBroadcastMsg(UI_MSG_CINEMATIC_STOPPED, nullptr, nullptr);
    EXPECT_TRUE(Child(GM_CINEMATIC_CHILD_BAR_TOP));
}

// A layer made while a cinematic runs (the view comes after the map) starts
// with it, with the letterbox and the shade the messages before it left.
TEST_F(GmCinematicEffectsTest, ALayerMadeDuringACinematicJoinsIt) {
    // The records are dispatched while no layer exists, so the layer can learn of them only from
    // the client's state. A scene fade counts as finished: no time passes here, yet the fade in
    // gives no black and the fade out gives full black.
    const struct {
        std::vector<std::vector<uint32_t>> before;
        bool                               bars, black;
    } cases[] = {
        {{{CINE_MSG_START, 1}}, true, false},
        {{{CINE_MSG_START, 0}}, true, true},
        {{{CINE_MSG_START, 0}, {CINE_MSG_SCENE, 1500, CINE_SCENE_FADE_IN}}, true, false},
        {{{CINE_MSG_START, 1}, {CINE_MSG_LETTERBOX, 0}}, false, false},
        {{{CINE_MSG_START, 1}, {CINE_MSG_SCENE, 500, CINE_SCENE_FADE_OUT}}, true, true},
    };
    for (const auto& c : cases) {
        for (const auto& words : c.before) {
            std::vector<uint32_t> record(words);
            record.resize(64, 0);
            CinematicCliDispatch(record.data(), nullptr);
        }
        Create();
        EXPECT_TRUE(Child(GM_CINEMATIC_CHILD_SKIP)) << c.before.size();
        EXPECT_EQ(c.bars, Child(GM_CINEMATIC_CHILD_BAR_TOP) != 0) << c.before.size();
        const uint32_t fade = Child(GM_CINEMATIC_CHILD_FADE);
        EXPECT_EQ(c.black, fade && FrameGetOpacity(fade) == 1.0f) << c.before.size() << " " << c.bars;
        // Ends the cinematic in the client too, or the next case would begin with this one still
        // running.
        Server({CINE_MSG_STOP});
        EXPECT_FALSE(Child(GM_CINEMATIC_CHILD_BAR_TOP));
        FrameDestroy(m_layer);
    }
}

TEST_F(GmCinematicEffectsTest, StartZeroGoesBlackAndFadesBackOnStop) {
    Create();
    Server({CINE_MSG_START, 0});
    ASSERT_TRUE(Child(GM_CINEMATIC_CHILD_FADE));
    EXPECT_FLOAT_EQ(FrameGetOpacity(Child(GM_CINEMATIC_CHILD_FADE)), 1.0f);
    Server({CINE_MSG_STOP});
    // The fade back takes half a second: 0.25 leaves half the black, and 0.25 + 0.3 is past the
    // end.
    FrameContentUpdate(0.25f);
    ASSERT_TRUE(Child(GM_CINEMATIC_CHILD_FADE));
    EXPECT_NEAR(FrameGetOpacity(Child(GM_CINEMATIC_CHILD_FADE)), 0.5f, 0.05f);
    FrameContentUpdate(0.3f);
    FrameContentUpdate(0);   // an ended fade's frame goes at the next update
    EXPECT_FALSE(Child(GM_CINEMATIC_CHILD_FADE));
}

TEST_F(GmCinematicEffectsTest, BlackStyleAndFades) {
    Create(GM_CINEMATIC_STYLE_BLACK);
    ASSERT_TRUE(Child(GM_CINEMATIC_CHILD_FADE));
    EXPECT_FLOAT_EQ(FrameGetOpacity(Child(GM_CINEMATIC_CHILD_FADE)), 1.0f);
    // Seconds, passed by address: 1.0 of 2.0 leaves half the black, and 1.0 + 1.1 is past the end.
    // No cinematic needs to be running for it.
    float two = 2.0f;
    FrameBroadcastMsg(UI_MSG_CINEMATIC_FADE_IN, &two, nullptr);
    FrameContentUpdate(1.0f);
    EXPECT_NEAR(FrameGetOpacity(Child(GM_CINEMATIC_CHILD_FADE)), 0.5f, 0.05f);
    FrameContentUpdate(1.1f);
    FrameContentUpdate(0);
    EXPECT_FALSE(Child(GM_CINEMATIC_CHILD_FADE));
    // A first field of 0 means no fading time: the layer is fully black with no update in between.
    CinematicFadeOutMsg now = {0, 0xffffffff, 7};
    FrameBroadcastMsg(UI_MSG_CINEMATIC_FADE_OUT, &now, nullptr);
    EXPECT_FLOAT_EQ(FrameGetOpacity(Child(GM_CINEMATIC_CHILD_FADE)), 1.0f);
}

TEST_F(GmCinematicEffectsTest, SubtitleLastsItsTimeAndIsReplaced) {
    Create();
    Server({CINE_MSG_START, 1});
    // Times in milliseconds. The first would end at 3.0 s; the second, shown at 2.0 s, ends at 3.5
    // s. The ticks reach 3.2 s, where a leftover timer of the first would take the second away,
    // and then 3.6 s.
    CinematicSubtitleMsg first = {TextEncodeId(1234), 3000};
    FrameBroadcastMsg(UI_MSG_CINEMATIC_SUBTITLE, &first, nullptr);
    const uint32_t sub = Child(GM_CINEMATIC_CHILD_SUBTITLE);
    ASSERT_TRUE(sub);
    FrameTimerTick(2.0f);
    CinematicSubtitleMsg second = {TextEncodeId(1235), 1500};
    FrameBroadcastMsg(UI_MSG_CINEMATIC_SUBTITLE, &second, nullptr);
    EXPECT_TRUE(Child(GM_CINEMATIC_CHILD_SUBTITLE));
    FrameTimerTick(1.2f);   // past the first one's end: the second stays
    EXPECT_TRUE(Child(GM_CINEMATIC_CHILD_SUBTITLE));
    FrameTimerTick(0.4f);
    EXPECT_FALSE(Child(GM_CINEMATIC_CHILD_SUBTITLE));
}

TEST_F(GmCinematicEffectsTest, SkipIsAskedOnce) {
    Create();
    Server({CINE_MSG_START, 1});
    const uint32_t skip = Child(GM_CINEMATIC_CHILD_SKIP);
    CtlBtnClick(skip);
    CtlBtnClick(skip);
    // Notifies the layer without going through the button, so the disabled button alone cannot be
    // what keeps this third request from being sent.
    FrameNotifyParent(skip, CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ(s_sent, (std::vector<uint32_t>{CINE_MSG_SKIP}));
    EXPECT_FALSE(FrameIsEnabled(skip));
    Server({CINE_MSG_SKIP_COUNT, 1, 4});
    EXPECT_TRUE(Child(GM_CINEMATIC_CHILD_SKIP_COUNT));
}

TEST_F(GmCinematicEffectsTest, LetterboxKeyNeedsPlayerFlagTwo) {
    GmTestInstance instance;
    // Flag two is the bit 1 << 2 = 4. With it the key toggles: the first press brings the bars,
    // the second takes them. Without it no bars appear at any step.
    for (uint32_t flags : {0u, 4u}) {
        instance.Enter(1, 1, flags);   // an explorable map
        Create();
        Key(6);
        EXPECT_EQ(Child(GM_CINEMATIC_CHILD_BAR_TOP) != 0, flags == 4) << flags;
        Key(2);   // Ctrl alone does nothing
        EXPECT_EQ(Child(GM_CINEMATIC_CHILD_BAR_TOP) != 0, flags == 4) << flags;
        Key(6);
        EXPECT_FALSE(Child(GM_CINEMATIC_CHILD_BAR_TOP));
        FrameDestroy(m_layer);
    }
}

}  // namespace
