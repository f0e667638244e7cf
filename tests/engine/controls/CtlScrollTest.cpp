// The scroll bar: geometry, drawn parts, notifications of presses, repeats,
// drags, keys, smooth scrolls and ensure-visible.
#include "engine/controls/Ctl.h"
#include "../frame/FrameInputSupport.h"
#include "engine/event/Event.h"

#include <cmath>
#include <sstream>

namespace {

TEST(CtlScroll, LayoutOfButtonsTrackAndThumb) {
    struct Case {
        float          len, thickness, button;
        uint32_t       size;
        CtlScrollRange range;
        int32_t        pos;
        bool           reverse;
        float          expButton, expThumb, expBack, expStep;
    } cases[] = {
        {100, 10, 0, 5, {0, 9}, 0, false, 10, 40, 10, 8},
        {100, 10, 0, 5, {0, 9}, 5, false, 10, 40, 50, 8},
        {100, 10, 0, 10, {0, 9}, 0, false, 10, 80, 10, 0},   // the size covers the range
        {100, 10, 0, 50, {0, 9}, 0, false, 10, 80, 10, 0},
        {100, 10, 0, 1, {0, 999}, 0, false, 10, 32, 10, 48.0f / 999},  // long range: 32 units
        {60, 10, 0, 1, {0, 999}, 0, false, 10, 20, 10, 20.0f / 999},   // short track: half of it
        {40, 10, 30, 1, {0, 1}, 0, false, 20, 0, 20, 0},               // buttons at most half each
        // Reversed: the first position puts the thumb at the forward end, also
        // with a range that does not start at 0.
        {100, 10, 0, 5, {5, 14}, 5, true, 10, 40, 50, 8},
        {100, 10, 0, 5, {5, 14}, 10, true, 10, 40, 10, 8},
    };
    for (const Case& c : cases) {
        CtlScrollGeometry g = CtlScrollLayout(c.len, c.thickness, c.button, c.size, c.range, c.pos, c.reverse);
        std::string at = std::to_string(c.len) + " size " + std::to_string(c.size) + " pos " + std::to_string(c.pos);
        EXPECT_FLOAT_EQ(c.expButton, g.button) << at;
        EXPECT_FLOAT_EQ(c.expThumb, g.thumb) << at;
        EXPECT_FLOAT_EQ(c.expBack, g.thumbBack) << at;
        EXPECT_FLOAT_EQ(c.expStep, g.step) << at;
    }
}

// A parent that logs its children's control notifications as "<id>(<param>)" and,
// when following, sets the bar to every position it is sent to.
Lines s_notes;
bool  s_follow = false;
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
    if (hdr->msgId == FRAME_MSG_NOTIFY && n->notifyId >= FRAME_NOTIFY_EX) {
        s_notes.push_back(std::to_string(n->notifyId) + "(" + std::to_string((intptr_t)n->param) + ")");
        if (s_follow && n->notifyId == CTLSCROLL_NOTIFY_GOTO)
            CtlScrollSetPos(n->childId, (int32_t)(intptr_t)n->param);
    }
    return FrameDefProc(hdr, param, result);
}

// A skin that logs the parts asked of it and answers the metrics query.
Lines s_parts;
float s_metrics[2] = {0, 0};
uint32_t SkinProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_ADD_RECT && ((const FrameAddRectMsg*)param)->kind) {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        std::ostringstream line;
        line << add->kind << "@" << add->layer << " " << add->rect.left << "," << add->rect.bottom << ","
             << add->rect.right << "," << add->rect.top;
        s_parts.push_back(line.str());
        return 1;
    }
    if (hdr->msgId == CTLSCROLL_MSG_METRICS) {
        ((float*)result)[0] = s_metrics[0];
        ((float*)result)[1] = s_metrics[1];
        return 1;
    }
    return FrameDefProc(hdr, param, result);
}

class CtlScrollTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        s_notes.clear();
        s_parts.clear();
        s_follow = false;
        s_metrics[0] = s_metrics[1] = 0;
        m_parent = FrameCreate(0, 0, 0, ParentProc, nullptr, nullptr);
        InputPlace(m_parent, 0, 0, 1024, 768);
    }
    // A bar placed at (100, 100), range 0..9, size 5, painted once.
    uint32_t Bar(uint32_t styles, float w, float h, bool skin = false) {
        uint32_t bar = FrameCreate(m_parent, styles, 0, CtlScrollProc, nullptr, nullptr);
        if (skin)
            FrameSubclass(bar, SkinProc, 0);
        CtlScrollSetRange(bar, {0, 9});
        CtlScrollSetSize(bar, 5);
        InputPlace(bar, 100, 100, w, h);
        FrameContentUpdate(0);
        return bar;
    }
    Lines Notes() {
        Lines out;
        out.swap(s_notes);
        return out;
    }
    uint32_t m_parent = 0;
};

TEST_F(CtlScrollTest, DrawsThumbTrackAndButtonsAsParts) {
    uint32_t bar = Bar(0, 12, 100, true);
    CtlScrollSetPos(bar, 5);
    s_parts.clear();
    FrameContentUpdate(0);  // only the thumb's layer again
    // b = 12, track 76, thumb 38, step 7.6: position 5 puts the thumb at 50 from the top.
    EXPECT_EQ((Lines{"4@5 0,12,12,50"}), s_parts);
    s_parts.clear();
    FrameClearContent(bar);
    FrameContentUpdate(0);
    EXPECT_EQ((Lines{"4@5 0,12,12,50", "3@4 0,12,12,88", "2@4 0,88,12,100", "1@4 0,0,12,12"}), s_parts);

    uint32_t horz = Bar(CTLSCROLL_STYLE_HORZ | CTLSCROLL_STYLE_BUTTONS_ONLY, 100, 12, true);
    (void)horz;
    EXPECT_EQ((Lines{"4@5 0,12,12,50", "3@4 0,12,12,88", "2@4 0,88,12,100", "1@4 0,0,12,12", "2@4 0,0,12,12",
                     "1@4 88,0,100,12"}),
              s_parts);

    // Without a skin the bar draws its own quads.
    uint32_t plain = Bar(0, 12, 100);
    EXPECT_EQ(3u, FrameLookup(plain)->content.m_layers[4].Count());
    EXPECT_EQ(1u, FrameLookup(plain)->content.m_layers[5].Count());
}

TEST_F(CtlScrollTest, ThumbFollowsManyMovesWithoutNewTexturesOrMaterialsOrRepeatedGeosets) {
    uint32_t bar = Bar(0, 12, 100);
    GrTakeLog();
    for (int32_t i = 0; i < 60; ++i) {
        int32_t pos = (i * 7) % 6;
        CtlScrollSetPos(bar, pos);
        FrameContentUpdate(0);
        // b = 12, thumb 38, step 7.6, measured from the top of the 100 high bar;
        // the quad grows out to whole pixels.
        // A place the thumb held before gets the geoset it had there again.
        char quad[64];
        snprintf(quad, sizeof(quad), "Geoset(4,0,%g,12,%g)", std::floor(50 - 7.6 * pos), std::ceil(88 - 7.6 * pos));
        Lines made = GrTakeLog({"TextureColor", "Material", "Geoset"});
        if (i > 0 && i < 6) {
            EXPECT_EQ(Lines{quad}, made) << pos;
        } else if (i >= 6) {
            EXPECT_EQ(Lines{}, made) << pos;
        }
        EXPECT_EQ(1u, FrameLookup(bar)->content.m_layers[5].Count());
    }
    // A full rebuild draws the same thumb on the same material.
    FrameClearContent(bar);
    FrameContentUpdate(0);
    EXPECT_EQ(3u, GrTakeLog({"Material"}).size());  // the track and the two buttons
}

TEST_F(CtlScrollTest, MeasuresThicknessAndMinimumLength) {
    uint32_t vert = Bar(0, 12, 100, true);
    uint32_t only = Bar(CTLSCROLL_STYLE_BUTTONS_ONLY, 12, 100, true);
    uint32_t horz = Bar(CTLSCROLL_STYLE_HORZ, 100, 12, true);
    struct Case {
        uint32_t  bar;
        float     metrics[2];
        FrameSize offered, expect;
    } cases[] = {
        {vert, {0, 0}, {50, 300}, {12, 300}}, {vert, {0, 0}, {50, 10}, {12, 24}},
        {only, {0, 0}, {50, 300}, {12, 24}},  {horz, {8, 20}, {30, 50}, {40, 8}},
        {horz, {8, 20}, {300, 50}, {300, 8}},
    };
    for (const Case& c : cases) {
        s_metrics[0] = c.metrics[0];
        s_metrics[1] = c.metrics[1];
        FrameSize size = FrameMeasureSize(c.bar, c.offered);
        EXPECT_EQ(c.expect.width, size.width) << c.bar << " " << c.offered.width;
        EXPECT_EQ(c.expect.height, size.height) << c.bar << " " << c.offered.height;
    }
}

TEST_F(CtlScrollTest, HeldButtonRepeatsAfterAPauseAndOnlyWhileThePointerStaysOnIt) {
    uint32_t bar = Bar(0, 12, 100);
    // Forward button: the bottom 12 units (y 100..112 on the screen).
    InputMouse(EVENT_MOUSE_DOWN, 0, 106, 105, 1);
    EXPECT_EQ(CTLSCROLL_FORWARD, CtlScrollGetElement(bar));
    EXPECT_EQ((Lines{"6(0)"}), Notes());
    FrameTimerTick(0.4f);
    EXPECT_EQ(Lines{}, Notes());
    FrameTimerTick(0.1f);
    FrameTimerTick(0.1f);
    EXPECT_EQ((Lines{"6(0)", "6(0)"}), Notes());
    InputMouse(EVENT_MOUSE_MOVE, 0, 106, 150, 1);  // onto the track: paused
    FrameTimerTick(0.1f);
    FrameTimerTick(0.1f);
    EXPECT_EQ(Lines{}, Notes());
    InputMouse(EVENT_MOUSE_MOVE, 0, 106, 105, 1);
    FrameTimerTick(0.1f);
    EXPECT_EQ((Lines{"6(0)"}), Notes());
    InputMouse(EVENT_MOUSE_UP, 0, 106, 105, 0);
    EXPECT_EQ(CTLSCROLL_NONE, CtlScrollGetElement(bar));
    FrameTimerTick(1);
    EXPECT_EQ(Lines{}, Notes());

    // Back button, page areas, and the same on a reversed bar.
    uint32_t reversed = Bar(CTLSCROLL_STYLE_REVERSE, 12, 100);
    FrameSetRect(reversed, {200, 100}, {12, 100});
    FrameRectLayoutPass();
    CtlScrollSetPos(bar, 2);  // thumb over screen y 134.8..172.8
    struct Case {
        float       x, y;
        const char* note;
    } cases[] = {
        {106, 195, "7(0)"}, {106, 180, "9(0)"}, {106, 120, "8(0)"}, {106, 150, nullptr},
        {206, 105, "7(0)"}, {206, 195, "6(0)"}, {206, 180, "8(0)"},
    };
    for (const Case& c : cases) {
        InputMouse(EVENT_MOUSE_DOWN, 0, c.x, c.y, 1);
        InputMouse(EVENT_MOUSE_UP, 0, c.x, c.y, 0);
        EXPECT_EQ(c.note ? Lines{c.note} : Lines{}, Notes()) << c.x << "," << c.y;
    }
}

TEST_F(CtlScrollTest, DraggingTheThumbSendsPositionsItDoesNotTake) {
    uint32_t bar = Bar(0, 12, 100);
    // Thumb at position 0: 38 long from the back button (screen y 150..188).
    InputMouse(EVENT_MOUSE_DOWN, 0, 106, 180, 1);
    EXPECT_EQ(CTLSCROLL_THUMB, CtlScrollGetElement(bar));
    EXPECT_EQ(Lines{}, Notes());
    InputMouse(EVENT_MOUSE_MOVE, 0, 106, 178, 1);  // 2 units: under half a step
    EXPECT_EQ(Lines{}, Notes());
    InputMouse(EVENT_MOUSE_MOVE, 0, 106, 164.8f, 1);  // 15.2 units: two steps
    EXPECT_EQ((Lines{"10(2)"}), Notes());
    InputMouse(EVENT_MOUSE_MOVE, 0, 106, 20, 1);  // past the end: the last position
    EXPECT_EQ((Lines{"10(5)"}), Notes());
    EXPECT_EQ(0, CtlScrollGetPos(bar));
    InputMouse(EVENT_MOUSE_UP, 0, 106, 20, 0);
    // With the whole range in view a drag always means the first position.
    CtlScrollSetSize(bar, 20);
    FrameContentUpdate(0);
    InputMouse(EVENT_MOUSE_DOWN, 0, 106, 150, 1);
    InputMouse(EVENT_MOUSE_MOVE, 0, 106, 120, 1);
    EXPECT_EQ(Lines{}, Notes());
}

TEST_F(CtlScrollTest, KeysNotifyStepsAndPagesSwappedWhenReversed) {
    uint32_t bar = Bar(0, 12, 100);
    uint32_t reversed = Bar(CTLSCROLL_STYLE_REVERSE, 12, 100);
    struct Case {
        uint32_t key;
        const char *note, *reversedNote;
    } cases[] = {{26, "8(0)", "9(0)"}, {27, "9(0)", "8(0)"}, {28, "6(0)", "7(0)"},
                 {30, "6(0)", "7(0)"}, {29, "7(0)", "6(0)"}, {31, "7(0)", "6(0)"}};
    for (const Case& c : cases) {
        FrameSetKeyFocus(bar);
        InputKey(EVENT_KEY_DOWN, c.key);
        InputKey(EVENT_KEY_UP, c.key);
        FrameSetKeyFocus(reversed);
        InputKey(EVENT_KEY_DOWN, c.key);
        InputKey(EVENT_KEY_UP, c.key);
        EXPECT_EQ((Lines{c.note, c.reversedNote}), Notes()) << c.key;
    }
    FrameSetKeyFocus(bar);
    InputKey(EVENT_KEY_DOWN, 24);  // Home: not the bar's
    InputKey(EVENT_KEY_UP, 24);
    EXPECT_EQ(Lines{}, Notes());
}

TEST_F(CtlScrollTest, SmoothScrollEasesOverAQuarterSecond) {
    uint32_t bar = Bar(0, 12, 100);
    CtlScrollSetRange(bar, {0, 99});
    CtlScrollSetSize(bar, 5);
    s_follow = true;
    CtlScrollSmooth(bar, 10);
    FrameTimeMsg tick = {0.05f, 0.05f};
    for (int i = 0; i < 6; ++i)
        FrameMsgBroadcast(FRAME_MSG_TIME, &tick, nullptr);
    // e(t) = 1 - (1 - 4t)^2 at 0.05 steps: 3.6, 2.8, 2, 1.2, 0.4 rounded.
    EXPECT_EQ((Lines{"10(4)", "10(7)", "10(9)", "10(10)"}), Notes());
    EXPECT_EQ(10, CtlScrollGetPos(bar));
    // Backwards, stopped at the first position.
    CtlScrollSmooth(bar, -50);
    for (int i = 0; i < 6; ++i)
        FrameMsgBroadcast(FRAME_MSG_TIME, &tick, nullptr);
    EXPECT_EQ(0, CtlScrollGetPos(bar));
    // A press cancels a smooth scroll.
    Notes();
    CtlScrollSmooth(bar, 10);
    InputMouse(EVENT_MOUSE_DOWN, 0, 106, 150, 1);
    InputMouse(EVENT_MOUSE_UP, 0, 106, 150, 0);
    Notes();
    FrameMsgBroadcast(FRAME_MSG_TIME, &tick, nullptr);
    EXPECT_EQ(Lines{}, Notes());
}

TEST_F(CtlScrollTest, EnsureVisibleAndTheSettersClamp) {
    uint32_t bar = Bar(0, 12, 100);
    CtlScrollSetRange(bar, {0, 99});
    CtlScrollSetPos(bar, 10);
    struct Case {
        CtlScrollRange range;
        Lines          notes;
    } cases[] = {
        {{12, 14}, {}},        // in view
        {{5, 30}, {}},         // over both ends
        {{3, 4}, {"10(3)"}},   // before: to its start
        {{3, 12}, {"10(7)"}},  // overlapping the start
        {{20, 22}, {"10(17)"}},
        {{98, 150}, {"10(95)"}},  // clamped like a position
    };
    for (const Case& c : cases) {
        CtlScrollEnsureVisible(bar, c.range);
        EXPECT_EQ(c.notes, Notes()) << c.range.min << ".." << c.range.max;
    }
    EXPECT_EQ(10, CtlScrollGetPos(bar));

    CtlScrollSetPos(bar, 200);
    EXPECT_EQ(95, CtlScrollGetPos(bar));
    CtlScrollSetSize(bar, 0);
    EXPECT_EQ(1u, CtlScrollGetSize(bar));
    CtlScrollSetRange(bar, {-5, 3});
    EXPECT_EQ(3, CtlScrollGetPos(bar));
    CtlScrollSetSize(bar, 9);  // the whole range: only the first position
    EXPECT_EQ(-5, CtlScrollGetPos(bar));
    CtlScrollSetPos(bar, 2);
    EXPECT_EQ(-5, CtlScrollGetPos(bar));
    CtlScrollRange range = CtlScrollGetRange(bar);
    EXPECT_EQ(-5, range.min);
    EXPECT_EQ(3, range.max);
    EXPECT_EQ(Lines{}, Notes());
}

}  // namespace
