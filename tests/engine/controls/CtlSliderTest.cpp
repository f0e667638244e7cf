// The slider: the value as a fraction of the range, the walk towards a click
// on the track and its timing, drags that end on whole values, keys, and the
// empty range.
#include "engine/controls/CtlSlider.h"
#include "engine/frame/FrPrivate.h"
#include "base/os/win32/OsInput.h"
#include "CtlNotes.h"

namespace {

typedef std::vector<std::string> Notes;

class CtlSliderTest : public CtlNotesTest {
protected:
    // A horizontal slider 100 x 16 (thumb 8 wide: 92 units of travel).
    uint32_t Slider(int32_t min, int32_t max) {
        CtlSliderRange range = {min, max};
        uint32_t       slider = FrameCreate(parent, 0, 0, CtlSliderProc, &range, nullptr);
        InputPlace(slider, 100, 100, 100, 16);
        FramePaintMsg paint = {0, {0, 0, 100, 16}, {0, 0, 100, 16}};
        FrameMsgDispatch(FrameLookup(slider), FRAME_MSG_PAINT, &paint, nullptr);
        NotesTake();
        return slider;
    }
    void Mouse(uint32_t slider, uint32_t msg, float x, uint32_t buttons) {
        FrameMouseMsg mouse = {0, 0, x, 8, 1, buttons, 0};
        FrameMsgDispatch(FrameLookup(slider), msg, &mouse, nullptr);
    }
    void Key(uint32_t slider, uint32_t key) {
        FrameKeyMsg msg = {key, 0, 0};
        FrameMsgDispatch(FrameLookup(slider), FRAME_MSG_KEY_DOWN, &msg, nullptr);
    }
};

TEST_F(CtlSliderTest, TheRangeChangesTheValueButNotTheThumb) {
    uint32_t slider = Slider(0, 10);
    CtlSliderSetValue(slider, 5);
    CtlSliderSetRange(slider, 0, 100);
    EXPECT_EQ(50, CtlSliderGetValue(slider));
    CtlSliderSetValue(slider, 101);  // outside: ignored
    CtlSliderSetValue(slider, -1);
    EXPECT_EQ(50, CtlSliderGetValue(slider));
    CtlSliderSetRange(slider, -20, -10);
    EXPECT_EQ(-15, CtlSliderGetValue(slider));
    EXPECT_EQ(Notes{}, NotesTake());  // setting never notifies
    FrameSize size = FrameMeasureSize(slider, {500, 500});
    EXPECT_EQ(80.0f, size.width);  // 10 values x 16 / 2
    EXPECT_EQ(16.0f, size.height);
}

TEST_F(CtlSliderTest, AClickOnTheTrackWalksTheThumbOneValueAtATime) {
    uint32_t slider = Slider(0, 10);
    CtlSliderSetValue(slider, 10);
    Mouse(slider, FRAME_MSG_MOUSE_DOWN, 50, FRAME_MOUSE_LEFT);  // the value under 50 is 5
    EXPECT_EQ((Notes{"6:0", "7:9"}), NotesTake());
    FrameTimerTick(0.2f);
    EXPECT_EQ(Notes{}, NotesTake());
    FrameTimerTick(0.06f);  // past 0.25 s: the second step
    EXPECT_EQ(Notes{"7:8"}, NotesTake());
    FrameTimerTick(0.08f);
    EXPECT_EQ(Notes{}, NotesTake());
    FrameTimerTick(0.03f);  // then one step per 1 / 10 s
    EXPECT_EQ(Notes{"7:7"}, NotesTake());
    for (int i = 0; i < 10; ++i)
        FrameTimerTick(0.1f);
    EXPECT_EQ((Notes{"7:6", "7:5"}), NotesTake());  // stops under the pointer
    Mouse(slider, FRAME_MSG_MOUSE_UP, 50, 0);
    EXPECT_EQ(Notes{"8:5"}, NotesTake());
}

TEST_F(CtlSliderTest, ADragEndsOnAWholeValue) {
    uint32_t slider = Slider(0, 10);
    Mouse(slider, FRAME_MSG_MOUSE_DOWN, 6, FRAME_MOUSE_LEFT);  // on the thumb, 2 right of its centre
    EXPECT_EQ(Notes{"6:0"}, NotesTake());
    Mouse(slider, FRAME_MSG_MOUSE_MOVE, 52, FRAME_MOUSE_LEFT);
    EXPECT_EQ(Notes{"7:5"}, NotesTake());
    Mouse(slider, FRAME_MSG_MOUSE_MOVE, 53.2f, FRAME_MOUSE_LEFT);
    Mouse(slider, FRAME_MSG_MOUSE_UP, 53.2f, 0);
    EXPECT_EQ(Notes{"8:5"}, NotesTake());
    // Snapped: one key step lands on 6, not between values.
    Key(slider, KEY_RIGHT);
    EXPECT_EQ(Notes{"7:6"}, NotesTake());
}

TEST_F(CtlSliderTest, KeysAtTheEndsDoNothing) {
    uint32_t slider = Slider(0, 2);
    struct Case {
        uint32_t key;
        Notes    expect;
    } cases[] = {
        {KEY_LEFT, {}}, {KEY_UP, {}}, {KEY_RIGHT, {"7:1"}}, {KEY_DOWN, {"7:2"}}, {KEY_RIGHT, {}}, {KEY_UP, {"7:1"}},
    };
    for (const Case& k : cases) {
        Key(slider, k.key);
        EXPECT_EQ(k.expect, NotesTake()) << k.key;
    }
}

TEST_F(CtlSliderTest, AnEmptyRangeHasOneValueAndNeverSteps) {
    struct Case {
        int32_t min, max;
    } cases[] = {{5, 5}, {10, 0}};
    for (const Case& k : cases) {
        uint32_t slider = Slider(k.min, k.max);
        EXPECT_EQ(k.min, CtlSliderGetValue(slider));
        Key(slider, KEY_RIGHT);
        Mouse(slider, FRAME_MSG_MOUSE_DOWN, 90, FRAME_MOUSE_LEFT);
        FrameTimerTick(1);
        Mouse(slider, FRAME_MSG_MOUSE_UP, 90, 0);
        EXPECT_EQ((Notes{"6:0", "8:" + std::to_string(k.min)}), NotesTake());
        EXPECT_EQ(0.0f, FrameMeasureSize(slider, {500, 500}).width);
        FrameDestroy(slider);
    }
}

}  // namespace
