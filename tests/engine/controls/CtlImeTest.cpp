// The input method's candidate and reading windows: pages, numbers, paging
// controls, the page text, picking with the mouse, the bar, and the reading's
// size and drawing.
#include "engine/controls/CtlIme.h"
#include "engine/controls/CtlTextBtn.h"
#include "CtlNotes.h"
#include "engine/event/Event.h"

#include <string>

namespace {

// Candidate strings packed as the input method hands them.
std::wstring Pack(uint32_t first, uint32_t n) {
    std::wstring s;
    for (uint32_t i = 0; i < n; ++i)
        s += L"c" + std::to_wstring(first + i) + L'\0';
    return s;
}

std::string Text(uint32_t row) {
    TArray<wchar_t> text;
    CtlTextSelectableGetText(row, &text);
    std::wstring w = text.Count() ? text.Ptr() : L"";
    return std::string(w.begin(), w.end());
}

std::string PageText(uint32_t label) {
    TArray<wchar_t> text;
    CtlTextGetText(label, &text);
    std::wstring w = text.Count() ? text.Ptr() : L"";
    return std::string(w.begin(), w.end());
}

class CtlImeCandTest : public CtlNotesTest {
protected:
    void SetUp() override {
        CtlNotesTest::SetUp();
        cand = FrameCreate(parent, 0, 1, CtlImeCandProc, nullptr, nullptr);
        InputPlace(cand, 100, 100, 400, 30);
        GrTakeLog();
    }
    // vertical, count, first number, selection, page start, page size, filled rows.
    void Set(uint32_t vertical, uint32_t count, uint32_t first, int32_t selection, uint32_t pageStart,
             uint32_t pageSize, uint32_t filled) {
        strings = Pack(pageStart, filled);
        FrameImeListMsg list = {{vertical, count, first, (uint32_t)selection, pageStart, pageSize, filled,
                                 (uint32_t)(strings.size() * sizeof(wchar_t))},
                                strings.data()};
        FrameSendMsg(cand, CTLIMECAND_MSG_SET_CANDIDATES, &list, nullptr);
        FrameRectLayoutPass();
        FrameContentUpdate(0);
    }
    uint32_t Child(uint32_t code) { return FrameGetChild(cand, code); }
    uint32_t cand = 0;
    std::wstring strings;
};

TEST_F(CtlImeCandTest, AFullPageNumbersItsRowsOneToNineAndZero) {
    Set(0, 25, 1, 12, 10, 10, 10);
    for (uint32_t i = 0; i < 10; ++i) {
        uint32_t row = Child(CHILD_CANDIDATE_FIRST + i);
        ASSERT_NE(0u, row);
        EXPECT_TRUE(FrameIsShown(row) && FrameIsEnabled(row)) << i;
        EXPECT_EQ(i == 9 ? 0 : (int32_t)i + 1, CtlTextSelectableGetNumber(row).number);
        EXPECT_EQ(16.0f, CtlTextSelectableGetNumber(row).width);
        EXPECT_EQ("c" + std::to_string(10 + i), Text(row));
        // The selection (12) is the third row of the page starting at 10.
        EXPECT_EQ(i == 2 ? 1u : 0u, CtlTextSelectableIsSelected(row)) << i;
    }
    EXPECT_EQ("13/25", PageText(Child(CTLIMECAND_CHILD_PAGE_TEXT)));
    EXPECT_TRUE(FrameIsShown(Child(CTLIMECAND_CHILD_NEXT)) && FrameIsEnabled(Child(CTLIMECAND_CHILD_NEXT)));
    EXPECT_TRUE(FrameIsShown(Child(CTLIMECAND_CHILD_PREV)) && FrameIsEnabled(Child(CTLIMECAND_CHILD_PREV)));
    EXPECT_FALSE(FrameIsShown(Child(CTLIMECAND_CHILD_SCROLL)));
    // The highlight follows the selection to another row and off the page.
    Set(0, 25, 1, 17, 10, 10, 10);
    EXPECT_EQ(0u, CtlTextSelectableIsSelected(Child(4)));
    EXPECT_EQ(1u, CtlTextSelectableIsSelected(Child(9)));
    Set(0, 25, 1, 3, 10, 10, 10);
    EXPECT_EQ(0u, CtlTextSelectableIsSelected(Child(9)));
}

TEST_F(CtlImeCandTest, PagingControlsAndPageTextByPosition) {
    struct Case {
        int32_t     selection;
        uint32_t    pageStart, filled;
        bool        buttons, nextEnabled, prevEnabled;
        const char* pageText;
    } cases[] = {
        {0, 0, 9, true, true, false, "1/25"},     // first page: no previous page
        {22, 18, 7, true, false, true, "23/25"},  // last page, partly filled: no next page
        {-1, 9, 9, false, true, true, "2/3"},     // no selection: page number and pages
        {-1, 18, 7, false, false, true, "3/3"},
    };
    for (const Case& c : cases) {
        Set(0, 25, 1, c.selection, c.pageStart, 9, c.filled);
        uint32_t next = Child(CTLIMECAND_CHILD_NEXT), prev = Child(CTLIMECAND_CHILD_PREV);
        EXPECT_EQ(c.buttons, FrameIsShown(next) && FrameIsShown(prev) != 0) << c.pageStart;
        EXPECT_EQ(c.nextEnabled, FrameIsEnabled(next) != 0) << c.pageStart;
        EXPECT_EQ(c.prevEnabled, FrameIsEnabled(prev) != 0) << c.pageStart;
        EXPECT_EQ(c.pageText, PageText(Child(CTLIMECAND_CHILD_PAGE_TEXT)));
        // Rows past the page size are hidden; those past the filled rows are disabled and empty.
        for (uint32_t i = 0; i < 10; ++i) {
            uint32_t row = Child(CHILD_CANDIDATE_FIRST + i);
            EXPECT_EQ(i < 9, FrameIsShown(row) != 0) << i;
            if (i >= 9)
                continue;
            EXPECT_EQ(i < c.filled, FrameIsEnabled(row) != 0) << i;
            EXPECT_EQ(c.selection >= 0, CtlTextSelectableIsSelectable(row) != 0) << i;
            if (i >= c.filled) {
                EXPECT_EQ("", Text(row));
            }
        }
    }
}

TEST_F(CtlImeCandTest, AVerticalListScrollsWithItsBar) {
    InputPlace(cand, 100, 100, 200, 200);
    Set(1, 30, 1, 7, 5, 5, 5);
    uint32_t bar = Child(CTLIMECAND_CHILD_SCROLL);
    EXPECT_TRUE(FrameIsShown(bar));
    EXPECT_FALSE(FrameIsShown(Child(CTLIMECAND_CHILD_NEXT)) || FrameIsShown(Child(CTLIMECAND_CHILD_PAGE_TEXT)));
    EXPECT_EQ(29, CtlScrollGetRange(bar).max);
    EXPECT_EQ(5u, CtlScrollGetSize(bar));
    EXPECT_EQ(5, CtlScrollGetPos(bar));
    EXPECT_EQ(24.0f, CtlTextSelectableGetNumber(Child(2)).width);
    // Rows are stacked from the top, left of the bar.
    auto first = FrameGetRect(Child(2)), second = FrameGetRect(Child(3)), barRect = FrameGetRect(bar);
    EXPECT_GT(first.bottom, second.bottom);
    EXPECT_LE(first.right, barRect.left);
    // Each notification of the bar moves the page and tells the input method.
    struct Case {
        uint32_t  notifyId;
        uintptr_t value;
        int32_t   expect;
    } cases[] = {
        {CTLSCROLL_NOTIFY_STEP_FORWARD, 0, 6}, {CTLSCROLL_NOTIFY_STEP_BACK, 0, 5},
        {CTLSCROLL_NOTIFY_PAGE_FORWARD, 0, 9}, {CTLSCROLL_NOTIFY_PAGE_BACK, 0, 5},
        {CTLSCROLL_NOTIFY_GOTO, 20, 20},       {CTLSCROLL_NOTIFY_GOTO, 99, 25},  // held to the last page
    };
    for (const Case& c : cases) {
        FrameNotifyParent(bar, c.notifyId, c.value, 0);
        EXPECT_EQ(c.expect, CtlScrollGetPos(bar));
        EXPECT_EQ((Lines{"ImeCommand(4," + std::to_string(c.expect) + ",0)"}), GrTakeLog({"ImeCommand"}));
    }
}

TEST_F(CtlImeCandTest, AClickedRowChoosesItsCandidate) {
    Set(0, 25, 1, 12, 10, 10, 10);
    // At its measured size the rows and the paging controls lie side by side.
    FrameSize size = FrameMeasureSize(cand, {1000, 30});
    InputPlace(cand, 100, 100, size.width, 30);
    EXPECT_LE(FrameGetRect(Child(11)).right, FrameGetRect(Child(CTLIMECAND_CHILD_PREV)).left);
    auto row = FrameGetRect(Child(5));
    ASSERT_GT(row.right, row.left);
    float x = (row.left + row.right) / 2, y = (row.bottom + row.top) / 2;
    InputMouse(EVENT_MOUSE_DOWN, 0, x, y, 1);
    InputMouse(EVENT_MOUSE_UP, 0, x, y, 0);
    EXPECT_EQ((Lines{"ImeCommand(3,13,0)", "ImeCommand(2,0,0)"}), GrTakeLog({"ImeCommand"}));
    // The paging buttons press Page Down and Page Up on the system's keyboard
    // (down only).
    struct Case {
        uint32_t    code;
        const char* key;
    } cases[] = {{CTLIMECAND_CHILD_NEXT, "SendKey(34,1)"}, {CTLIMECAND_CHILD_PREV, "SendKey(33,1)"}};
    for (const Case& c : cases) {
        auto button = FrameGetRect(Child(c.code));
        x = (button.left + button.right) / 2, y = (button.bottom + button.top) / 2;
        InputMouse(EVENT_MOUSE_DOWN, 0, x, y, 1);
        InputMouse(EVENT_MOUSE_UP, 0, x, y, 0);
        EXPECT_EQ((Lines{c.key}), GrTakeLog({"SendKey", "ImeCommand"}));
    }
}

TEST_F(CtlImeCandTest, TheInputMethodsDataIsHeldToTheRowsAndBytesThereAre) {
    // A page larger than the rows, and strings running past their bytes.
    const wchar_t packed[] = {L'a', 0, L'b', L'c', L'd'};
    FrameImeListMsg list = {{0, 40, 1, 0, 0, 15, 15, 6}, packed};
    FrameSendMsg(cand, CTLIMECAND_MSG_SET_CANDIDATES, &list, nullptr);
    EXPECT_TRUE(FrameIsShown(Child(11)));
    EXPECT_EQ("a", Text(Child(2)));
    EXPECT_EQ("b", Text(Child(3)));
    EXPECT_EQ("", Text(Child(4)));
    // An empty page size still gives a page text.
    FrameImeListMsg empty = {{0, 3, 1, 0xFFFFFFFF, 0, 0, 0, 0}, nullptr};
    FrameSendMsg(cand, CTLIMECAND_MSG_SET_CANDIDATES, &empty, nullptr);
    EXPECT_EQ("1/3", PageText(Child(CTLIMECAND_CHILD_PAGE_TEXT)));
    EXPECT_FALSE(FrameIsShown(Child(2)));
}

// Logs the reading's text messages and the marked line.
Lines s_reading;
uint32_t ReadingLogProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = CtlImeReadingProc; return 0;
    case CTLIMEREADING_MSG_DRAW_TEXT: {
        const FrameTextMsg* t = (const FrameTextMsg*)param;
        std::wstring w(t->text);
        s_reading.push_back(std::string(w.begin(), w.end()) + " " + std::to_string((int)t->rect[0]) + ".." +
                            std::to_string((int)t->rect[2]) + " top " + std::to_string((int)t->rect[3]));
        break;
    }
    case FRAME_MSG_ADD_RECT: {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        if (add->kind == 1)
            s_reading.push_back("mark@" + std::to_string(add->layer) + " top " + std::to_string((int)add->rect.top));
        break;
    }
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

TEST_F(CtlNotesTest, TheReadingWindowMeasuresAndDrawsItsStrings) {
    uint32_t reading = FrameCreate(parent, 0, 2, ReadingLogProc, nullptr, nullptr);
    const float fh = FrameGetFontHeight(reading);
    const float one = FrameMeasureText(reading, L"a", -1, {0, 0, 500, 500}, 16, -1, 0).width;
    const wchar_t two[] = L"a\0b";
    // Stacked, two strings still leave room for four lines (insets 3, 2, 3, 2).
    FrameImeReadingMsg msg = {{0, 2, 1, sizeof(two)}, two};
    FrameSendMsg(reading, CTLIMEREADING_MSG_SET_READING, &msg, nullptr);
    FrameSize size = FrameMeasureSize(reading, {500, 500});
    EXPECT_FLOAT_EQ(4 * fh + 6 + 4, size.height);
    EXPECT_FLOAT_EQ(std::max(fh, one) + 6, size.width);
    InputPlace(reading, 100, 100, 60, 4 * fh + 10);
    s_reading.clear();
    FrameContentUpdate(0);
    const std::string top = std::to_string((int)(4 * fh + 8)), next = std::to_string((int)(3 * fh + 6));
    EXPECT_EQ((Lines{"a 3..57 top " + top, "mark@4 top " + next, "b 3..57 top " + next}), s_reading);
    // Side by side: the widths and a gap of 3; one line high.
    FrameImeReadingMsg side = {{1, 2, 0, sizeof(two)}, two};
    FrameSendMsg(reading, CTLIMEREADING_MSG_SET_READING, &side, nullptr);
    size = FrameMeasureSize(reading, {500, 500});
    const float w0 = FrameMeasureText(reading, L"a", -1, {0, 0, 500, 500}, 20, -1, 0).width;
    const float w1 = FrameMeasureText(reading, L"b", -1, {0, 0, 500, 500}, 20, -1, 0).width;
    EXPECT_FLOAT_EQ(w0 + w1 + 3 + 6, size.width);
    EXPECT_FLOAT_EQ(fh + 4, size.height);
    // More than 20 strings keep the first 20.
    std::wstring many;
    for (int i = 0; i < 25; ++i)
        many += std::wstring(1, (wchar_t)(L'a' + i)) + L'\0';
    FrameImeReadingMsg lots = {{1, 25, 0, (uint32_t)(many.size() * 2)}, many.data()};
    FrameSendMsg(reading, CTLIMEREADING_MSG_SET_READING, &lots, nullptr);
    InputPlace(reading, 0, 100, 1000, fh + 4);
    s_reading.clear();
    FrameContentUpdate(0);
    EXPECT_EQ(20u, s_reading.size());
    FrameDestroy(reading);
}

}  // namespace
