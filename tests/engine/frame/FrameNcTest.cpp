// Moving, resizing and closing windows by their title bars, edges and close
// boxes, and title texts decoded by the text layer.
#include "FrameInputSupport.h"

namespace {

// Drives window frames with made-up mouse events and checks moving, edge sizing, closing and title
// decoding. The fixture's hit handler turns a point into a frame element, Drag presses, moves and
// releases from there, and a layout pass follows before the rectangle is read. This list narrows
// the log to element changes and the starts and ends of moves and resizes. TearDown moves the
// mouse away and drains the decodes before the base fixture goes.
constexpr std::initializer_list<uint32_t> NC_MSGS = {FRAME_MSG_NC_ELEMENT, FRAME_MSG_MOVE_START, FRAME_MSG_MOVE_END,
                                                      FRAME_MSG_SIZE_START, FRAME_MSG_SIZE_END};

// A window of 200 x 150 at (100, 100): a 10-unit title bar with a close box
// at its right end, 4-unit left and right edges.
class FrameNcTest : public FrameTest {
protected:
    uint32_t w = 0;

    void SetUp() override {
        FrameTest::SetUp();
        w = TestCreate(0, "w");
        InputPlace(w, 100, 100, 200, 150);
        // Coordinates are relative to the window's lower left corner, with y growing upwards. The
        // top strip is tested before the sides, so the upper corners belong to the title bar or
        // the close box: (295, 245) becomes x 195, y 145, which passes 190 and 140 and gives the
        // close box, while (101, 150) becomes x 1, y 50 and gives the left edge.
        TestOn("w", FRAME_MSG_HIT_FRAME, [](const FrameMsgHdr*, void* param, void*) {
            FrameHitMsg* hit = (FrameHitMsg*)param;
            if (*hit->element != FRAME_NC_CLIENT)
                return 0u;
            if (hit->y >= hit->height - 10)
                *hit->element = hit->x >= hit->width - 10 ? FRAME_NC_CLOSE : FRAME_NC_TITLE;
            else if (hit->x < 4)
                *hit->element = FRAME_NC_LEFT;
            else if (hit->x >= hit->width - 4)
                *hit->element = FRAME_NC_RIGHT;
            return 0u;
        });
        TestTakeLog();
    }
    void TearDown() override {
        InputMouse(EVENT_MOUSE_LEAVE, BUTTONS, 0, 0, 0);
        InputMouse(EVENT_MOUSE_MOVE, BUTTONS, 1000, 700, 0);
        DecodeSetMode(DECODE_AT_PUMP);
        DecodePump();
        FrameTest::TearDown();
    }
    // The first move sets the hovered element before the press. Two moves follow with the button
    // held, so a test can stay within a distance on the first and cross it on the second.
    void Drag(uint32_t button, float x0, float y0, float x1, float y1, float x2, float y2) {
        InputMouse(EVENT_MOUSE_MOVE, BUTTONS, x0, y0, 0);
        InputMouse(EVENT_MOUSE_DOWN, button, x0, y0, 1u << button);
        InputMouse(EVENT_MOUSE_MOVE, BUTTONS, x1, y1, 1u << button);
        InputMouse(EVENT_MOUSE_MOVE, BUTTONS, x2, y2, 1u << button);
        InputMouse(EVENT_MOUSE_UP, button, x2, y2, 0);
        FrameRectLayoutPass();
    }
};

TEST_F(FrameNcTest, TitleBarMovesTheWindowOnlyPastFourUnits) {
    struct Case {
        float       dx;
        float       left;
        Lines       log;
    } cases[] = {
        {3, 100, {"A:41(0 12 mask4097)@w", "A:41(12 12 mask4097)@w", "A:41(0 12 mask4097)@w"}},
        {5, 105, {"A:41(12 12 mask4097)@w", "A:56@w", "A:57@w", "A:41(0 12 mask4097)@w"}},
    };
    for (const Case& c : cases) {
        InputPlace(w, 100, 100, 200, 150);
        TestTakeLog();
        // With dx 3 the moves of 1.5 and 3 start nothing. With dx 5 the second move starts it, and
        // the window shifts by the full 5, not just by the part past the limit. Message 41 logs
        // the pressed element, the hovered one and a mask of the old and new element bits: 4097 is
        // bit 12 plus bit 0. The second case has no hover line because the mouse still rests on
        // the title bar.
        Drag(0, 150, 245, 150 + c.dx / 2, 245, 150 + c.dx, 245);
        EXPECT_EQ(c.log, TestTakeLog(NC_MSGS)) << c.dx << " units";
        EXPECT_FLOAT_EQ(c.left, FrameGetRect(w).left);
        EXPECT_FLOAT_EQ(250, FrameGetRect(w).top);
    }
    EXPECT_FALSE(FrameLookup(w)->state.Test(FRAME_STATE_MOVING));
}

TEST_F(FrameNcTest, LeftEdgeStopsAtTheMinimumOrDefaultWidthWithTheRightEdgeStill) {
    struct Case {
        int32_t defaultWidth;
        float   width;
    } cases[] = {{0, 10}, {40, 40}};
    for (const Case& c : cases) {
        InputPlace(w, 100, 100, 200, 150);
        FrameSetDefaultSize(w, c.defaultWidth, 0);
        TestTakeLog();
        // The mouse goes to 400, past the right edge at 300, so the width would turn negative
        // without a stop. It ends at 10 with no default width or at the default 40, which puts the
        // left edge at 290 or 260.
        Drag(0, 101, 150, 150, 150, 400, 150);
        FrameRect r = FrameGetRect(w);
        EXPECT_FLOAT_EQ(c.width, r.right - r.left);
        EXPECT_FLOAT_EQ(300, r.right);
        EXPECT_FLOAT_EQ(150, r.top - r.bottom);
        EXPECT_EQ((Lines{"A:41(0 11 mask2049)@w", "A:41(11 11 mask2049)@w", "A:58@w", "A:59@w",
                         "A:41(0 0 mask2049)@w"}),
                  TestTakeLog(NC_MSGS));
    }
}

TEST_F(FrameNcTest, TopEdgeKeepsAnAutomaticWidthAndStopsAtTheMaximumHeight) {
    uint32_t a = TestCreate(0, "auto");
    TestOn("auto", FRAME_MSG_MEASURE, [](const FrameMsgHdr*, void* param, void*) {
        *((FrameMeasureMsg*)param)->wanted = {200, 150};
        return 0u;
    });
    TestOn("auto", FRAME_MSG_HIT_FRAME, [](const FrameMsgHdr*, void* param, void*) {
        FrameHitMsg* hit = (FrameHitMsg*)param;
        if (*hit->element == FRAME_NC_CLIENT && hit->y >= hit->height - 4)
            *hit->element = FRAME_NC_TOP;
        return 0u;
    });
    InputPlace(a, 500, 100, 0, 150);
    FrameSetMaxSize(a, 0, 160);
    FrameRectLayoutPass();
    Drag(0, 550, 248, 550, 258, 550, 278);
    FrameRect r = FrameGetRect(a);
    EXPECT_FLOAT_EQ(200, r.right - r.left) << "the width is still measured";
    EXPECT_FLOAT_EQ(100, r.bottom);
    EXPECT_FLOAT_EQ(260, r.top) << "raised by 30, stopped at the maximum of 160";
    FramePosition position;
    // Equal x0 and x1 keep the width automatic; storing the measured 200 here would fix it.
    FrameGetPosition(a, &position);
    EXPECT_FLOAT_EQ(position.x0, position.x1) << "no width was stored";
}

TEST_F(FrameNcTest, CloseBoxClosesOnlyOnAReleaseOverIt) {
    Drag(0, 295, 245, 250, 200, 250, 200);
    EXPECT_EQ(1u, FrameIsValid(w)) << "the mouse left the box before the release";
    // The press stays on element 2, the close box, while the hover changes to 1, the client area,
    // where the release then closes nothing.
    EXPECT_EQ((Lines{"A:41(0 2 mask5)@w", "A:41(2 2 mask5)@w", "A:41(2 1 mask6)@w", "A:41(0 1 mask5)@w"}),
              TestTakeLog(NC_MSGS));

    TestOn("w", FRAME_MSG_CLOSE, [](const FrameMsgHdr*, void*, void* result) {
        *(uint32_t*)result = 1;
        return 0u;
    });
    // Both moves stay inside the box, so the close is requested, and the 1 written by the handler
    // refuses it.
    Drag(0, 295, 245, 296, 245, 295, 246);
    EXPECT_EQ(1u, FrameIsValid(w)) << "the window vetoed";
    uint32_t closing = TestCreate(0, "closing");
    InputPlace(closing, 500, 500, 50, 50);
    TestOn("closing", FRAME_MSG_HIT_FRAME, [](const FrameMsgHdr*, void* param, void*) {
        *((FrameHitMsg*)param)->element = FRAME_NC_CLOSE;
        return 0u;
    });
    Drag(0, 510, 510, 511, 510, 512, 510);
    EXPECT_EQ(0u, FrameIsValid(closing));
}

TEST_F(FrameNcTest, RightButtonOnTheTitleBarStartsNothing) {
    FrameSetMouseFlags(w, FRAME_MOUSE_RIGHT, 0);
    Drag(2, 150, 245, 170, 245, 190, 245);
    EXPECT_FLOAT_EQ(100, FrameGetRect(w).left);
    // Starting at 7 shows that the call really writes: click must come back as 0.
    uint32_t click = 7, track = 7;
    FrameGetNcElements(w, &click, &track);
    EXPECT_EQ(0u, click);
    EXPECT_EQ(Lines{}, TestTakeLog({FRAME_MSG_MOVE_START}));
}

TEST_F(FrameNcTest, TitlesAreDecodedAndRedecodedAndForgottenWithTheFrame) {
    const wchar_t title[] = {0x105, 0};
    const wchar_t hotkey[] = {0x107, 0};
    FrameSetTitle(w, title);
    EXPECT_STREQ(L"", FrameGetTitleText(w)) << "until the text layer answers";
    EXPECT_EQ(1, DecodePump());
    EXPECT_STREQ(L"text 5", FrameGetTitleText(w));
    EXPECT_STREQ(L"", FrameGetHotkeyText(w));

    uint32_t onlyHotkey = TestCreate(0, "h");
    DecodeSetMode(DECODE_IN_CALL);
    FrameSetHotkey(onlyHotkey, hotkey);
    EXPECT_STREQ(L"text 7", FrameGetHotkeyText(onlyHotkey));
    EXPECT_STREQ(L"", FrameGetTitleText(onlyHotkey)) << "a frame with only a hot key has an empty title";

    DecodeSetMode(DECODE_AT_PUMP);
    // Only w has a title, so this queues one decode and leaves its text empty until the next pump.
    FrameNcRedecodeTitles();
    EXPECT_STREQ(L"", FrameGetTitleText(w));
    EXPECT_STREQ(L"text 7", FrameGetHotkeyText(onlyHotkey)) << "hot keys are not decoded again";
    // A second title replaces a pending decode of the first.
    const wchar_t second[] = {0x106, 0};
    FrameSetTitle(w, second);
    EXPECT_EQ(1, DecodePending());
    FrameDestroy(w);
    EXPECT_EQ(0, DecodePending()) << "the frame's pending decodes are cancelled";
    FrameDestroy(onlyHotkey);
}

}  // namespace
