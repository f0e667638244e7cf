// The credits control: categories by chapter from the credits data, the
// roll's speed and its end, the window's chapter list, and one category's
// lines and pairs.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/CtlDropList.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/GmCredits.h"

namespace {

uint32_t s_now;
uint32_t Clock() { return s_now; }

class GmCreditsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        s_now = 1000;
        GmCreditsSetClockForTest(Clock);
    }
    void TearDown() override {
        GmCreditsSetClockForTest(nullptr);
        UiTest::TearDown();
    }
    static void Tick(uint32_t frame, uint32_t ms) {
        s_now += ms;
        FrameTimeMsg tick = {ms / 1000.0f, ms / 1000.0f};
        FrameMsgDispatch(FrameLookup(frame), FRAME_MSG_TIME, &tick, nullptr);
    }
};

// The categories of a chapter, as the credits data gives them.
uint32_t ChapterRows(uint32_t chapter) {
    uint32_t cursor = 0, count = 0;
    while (ConstCreditsEnum(chapter, &cursor))
        ++count;
    return count;
}

TEST_F(GmCreditsTest, RollMovesSixteenUnitsASecondAndEndsWhenOut) {
    // The roll fills its parent; it ends after (its height + the list's) / 16 s.
    // Chapter 1 has no credits, chapter 2 its rows of the credits data.
    for (uint32_t chapter : {1u, 2u}) {
        uint32_t roll = FrameCreate(0, 128, 2, GmCreditsProc, nullptr, nullptr);
        FrameSendMsg(roll, GMCREDITS_MSG_SHOW_CHAPTER, (void*)(uintptr_t)chapter, nullptr);
        SkinTick();
        uint32_t  listFrame = FrameGetChild(roll, GMCREDITS_CHILD_LIST);
        FrameRect list = FrameGetRect(listFrame);
        float     rows = 0;
        for (uint32_t code = 0; code < CONST_CREDITS; ++code) {
            if (uint32_t item = CtlFrameListGetItemFrameId(listFrame, code)) {
                FrameRect r = FrameGetRect(item);
                rows += r.top - r.bottom;
            }
        }
        EXPECT_EQ(rows, list.top - list.bottom) << chapter;
        EXPECT_EQ(chapter == 1, rows == 0) << chapter;
        EXPECT_EQ(0.0f, list.top) << "starts below the frame's bottom edge";
        FrameRect frame = FrameGetRect(roll);
        uint32_t  endMs = (uint32_t)((frame.top - frame.bottom + rows) / GMCREDITS_ROLL_SPEED * 1000);
        Tick(roll, endMs - 100);
        ASSERT_TRUE(FrameIsValid(roll)) << chapter;
        Tick(roll, 200);
        EXPECT_FALSE(FrameIsValid(roll)) << chapter;
    }
    // One long pause may end the roll at once.
    uint32_t roll = FrameCreate(0, 128, 2, GmCreditsProc, nullptr, nullptr);
    FrameSendMsg(roll, GMCREDITS_MSG_SHOW_CHAPTER, (void*)(uintptr_t)2, nullptr);
    SkinTick();
    Tick(roll, 600000);
    EXPECT_FALSE(FrameIsValid(roll));
}

TEST_F(GmCreditsTest, WindowChapterListReplacesTheCategories) {
    ASSERT_EQ(41u, ChapterRows(2));
    ASSERT_EQ(85u, ChapterRows(3));
    uint32_t window = FrameCreate(0, GMCREDITS_STYLE_WINDOW, 3, GmCreditsProc, nullptr, nullptr);
    uint32_t chapters = FrameGetChild(window, GMCREDITS_CHILD_CHAPTERS);
    ASSERT_TRUE(chapters);
    EXPECT_EQ(5u, CtlDropListGetCount(chapters));
    FrameSendMsg(window, GMCREDITS_MSG_SHOW_CHAPTER, (void*)(uintptr_t)2, nullptr);
    EXPECT_EQ(1u, CtlDropListGetSelection(chapters));
    uint32_t page = 0;
    FrameSendMsg(FrameGetChild(window, GMCREDITS_CHILD_LIST), 0x7ffffffc, nullptr, &page);
    ASSERT_TRUE(page);
    // The item codes are the cursor values: 0, then the rows that follow.
    EXPECT_TRUE(CtlFrameListGetItemFrameId(page, 0));
    EXPECT_TRUE(CtlFrameListGetItemFrameId(page, 40));
    EXPECT_FALSE(CtlFrameListGetItemFrameId(page, 41));
    CtlDropListSelect(chapters, 2);
    FrameNotifyParent(chapters, CTL_DROPLIST_NOTIFY_SELECTION, 2, 0);
    EXPECT_TRUE(CtlFrameListGetItemFrameId(page, 41 + 84)) << "chapter 3's last row";
    EXPECT_FALSE(CtlFrameListGetItemFrameId(page, 40)) << "chapter 2's rows are gone";
    CtlDropListSelect(chapters, 0);
    FrameNotifyParent(chapters, CTL_DROPLIST_NOTIFY_SELECTION, 0, 0);
    EXPECT_FALSE(CtlFrameListGetItemFrameId(page, 0)) << "chapter 1 has none";
    FrameDestroy(window);
}

// One category: its texts as decoded, laid out in a 400-unit row.
class CreditsCategoryTest : public GmCreditsTest {
protected:
    uint32_t Make(const ConstCreditsDef& def) {
        m_row = FrameCreate(0, 0, 5, CreditsCategoryProc, &def, nullptr);
        FrameSetRect(m_row, {0, 0}, {400, 600});
        return m_row;
    }
    void Decoded(uint32_t key, const wchar_t* text) {
        FrameTextReadyMsg ready = {key, text};
        FrameMsgDispatch(FrameLookup(m_row), FRAME_MSG_TEXT_READY, &ready, nullptr);
        SkinTick();
    }
    std::wstring Line(uint32_t code) {
        uint32_t child = FrameGetChild(m_row, code);
        if (!child)
            return L"-";
        TArray<wchar_t> text;
        CtlTextGetText(child, &text);
        return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
    }
    FrameRect Rect(uint32_t code) { return FrameGetRect(FrameGetChild(m_row, code)); }
    uint32_t m_row = 0;
};

constexpr uint32_t LINES = 2, PAIRS = 0x1000003, NONE = CONST_NO_TEXT;

}  // namespace

TEST_F(CreditsCategoryTest, LinesCentredAndPairsInTwoColumns) {
    Make({2, 7, NONE, 8, 9});
    EXPECT_TRUE(FrameGetChild(m_row, 0)) << "the heading";
    EXPECT_FALSE(FrameGetChild(m_row, 1)) << "no subheading";
    Decoded(LINES, L"first;second");
    Decoded(PAIRS, L"Lead;Ann;Helper;Bo");
    EXPECT_EQ((std::vector<std::wstring>{L"first", L"second", L"-"}),
              (std::vector<std::wstring>{Line(2), Line(3), Line(4)}));
    EXPECT_EQ((std::vector<std::wstring>{L"Lead", L"Ann", L"Helper", L"Bo", L"-"}),
              (std::vector<std::wstring>{Line(PAIRS), Line(PAIRS + 1), Line(PAIRS + 2), Line(PAIRS + 3),
                                         Line(PAIRS + 4)}));
    // The heading over the lines, both centred; roles end at the middle,
    // names begin there, each pair on one height below the lines.
    FrameRect heading = Rect(0), first = Rect(2), second = Rect(3);
    EXPECT_NEAR(200, (heading.left + heading.right) / 2, 0.5f);
    EXPECT_NEAR(200, (first.left + first.right) / 2, 0.5f);
    EXPECT_LE(first.top, heading.bottom);
    EXPECT_LE(second.top, first.bottom);
    for (uint32_t pair : {0u, 2u}) {
        FrameRect role = Rect(PAIRS + pair), name = Rect(PAIRS + pair + 1);
        EXPECT_NEAR(200, role.right, 0.5f) << pair;
        EXPECT_NEAR(200, name.left, 0.5f) << pair;
        EXPECT_EQ(role.top, name.top) << pair;
        EXPECT_LE(role.top, second.bottom) << pair;
    }
    // The row measures its centred part and its taller column.
    FrameSize wanted = FrameMeasureSize(m_row, {400, 0});
    float     centred = (heading.top - heading.bottom) + (first.top - first.bottom) + (second.top - second.bottom);
    float     column = (Rect(PAIRS).top - Rect(PAIRS).bottom) * 2;
    EXPECT_NEAR(centred + column, wanted.height, 0.5f);
    EXPECT_EQ(400.0f, wanted.width);
}

TEST_F(CreditsCategoryTest, ShorterTextsLeaveNoStaleLinesAndALonePairIsCentred) {
    // A language change decodes both texts again; fewer lines remove the rest.
    Make({3, NONE, 7, 8, 9});
    EXPECT_FALSE(FrameGetChild(m_row, 0));
    EXPECT_TRUE(FrameGetChild(m_row, 1)) << "the subheading";
    Decoded(LINES, L"a;b;c");
    Decoded(PAIRS, L"r1;n1;r2;n2");
    Decoded(LINES, L"a");
    Decoded(PAIRS, L"r1;n1");
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"-", L"-"}), (std::vector<std::wstring>{Line(2), Line(3), Line(4)}));
    EXPECT_EQ((std::vector<std::wstring>{L"r1", L"n1", L"-"}),
              (std::vector<std::wstring>{Line(PAIRS), Line(PAIRS + 1), Line(PAIRS + 2)}));

    // Without a lines text a single pair text is a centred line; with more
    // than one line it stays in the columns.
    FrameDestroy(m_row);
    Make({3, NONE, NONE, NONE, 9});
    Decoded(PAIRS, L"With thanks");
    EXPECT_EQ(L"With thanks", Line(LINES));
    EXPECT_EQ(L"-", Line(PAIRS));
    EXPECT_NEAR(200, (Rect(LINES).left + Rect(LINES).right) / 2, 0.5f);
    Decoded(PAIRS, L"Lead;Ann");
    EXPECT_EQ(L"Lead", Line(PAIRS));
    EXPECT_EQ(L"Ann", Line(PAIRS + 1));
}
