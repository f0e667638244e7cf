// The HUD clock: what ClockMode shows and how soon a change shows, and the
// time of day in each clock format.
#include "../UiTestSupport.h"

#include "base/os/win32/OsTime.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/const/ConstTime.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiStClock.h"
#include "sk/ui/msg/UiMsg.h"

#include <string>

namespace {

// Checks the clock control through its frame and the clock formatter by direct calls. The fixture
// keeps the clock mode preference from before the test and gives the clock a parent frame. Tests
// then change the preference, drive the frame timer by hand and look at the clock's text child.
class UiStClockTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_saved = PrefGetValue(PREF_VALUE_CLOCK_MODE);
        m_parent = TestCreate(0, "hud");
    }
    // The parent goes first and the preference is put back without a broadcast, so the next test
    // starts from the stored mode.
    void TearDown() override {
        FrameDestroy(m_parent);
        PrefSetValue(PREF_VALUE_CLOCK_MODE, m_saved);
        UiTest::TearDown();
    }
    // Stores the value before broadcasting, so a handler that reads the preference back already
    // finds the new mode.
    void SetMode(uint32_t mode) {
        PrefSetValue(PREF_VALUE_CLOCK_MODE, mode);
        uint32_t change[2] = {PREF_VALUE_CLOCK_MODE, mode};
        FrameBroadcastMsg(UI_MSG_PREF_VALUE_CHANGED, change, nullptr);
    }
    uint32_t Text() { return FrameGetChild(m_clock, 0); }
    // The added terminator lets the array be read as a C string even when the text is empty.
    std::wstring Coded() {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(Text(), &coded);
        coded.Add(L'\0');
        return coded.Ptr();
    }
    uint32_t m_parent = 0, m_clock = 0, m_saved = 0;
};

}  // namespace

TEST_F(UiStClockTest, AModeChangeShowsOnTheNextFrameAndModeNoneHidesTheClock) {
    PrefSetValue(PREF_VALUE_CLOCK_MODE, CLOCK_MODE_NONE);
    m_clock = FrameCreate(m_parent, 0, 15, StClockProc, nullptr, L"StClock");
    ASSERT_TRUE(FrameIsValid(Text()));
    FrameTimerTick(1.0f);
    EXPECT_FALSE(FrameIsShown(Text()));

    SetMode(CLOCK_MODE_SERVER);
    FrameTimerTick(0);  // the next frame, not a second later
    EXPECT_TRUE(FrameIsShown(Text()));
    const uint32_t server = OsTimeGetClockFlags() | 8;
    // The minute can turn between the clock's draw and this check, so the text for a slightly
    // earlier time passes too.
    std::wstring   before = ConstTimeFormatClock(MissionCliGetServerTime() - 600000000ull, server);
    std::wstring   now    = ConstTimeFormatClock(MissionCliGetServerTime(), server);
    EXPECT_TRUE(Coded() == now || Coded() == before) << "the server's time with the server flag";

    SetMode(CLOCK_MODE_NONE);
    FrameTimerTick(0);
    EXPECT_FALSE(FrameIsShown(Text()));
    SetMode(CLOCK_MODE_LOCAL);
    FrameTimerTick(0);
    EXPECT_TRUE(FrameIsShown(Text()));

    // Another preference's change leaves the second's tick where it was.
    FrameTimerTick(1.0f);
    // Set without SetMode, so no message names the clock mode. The broadcast below carries a
    // different preference's id, and only the full second's tick may hide the text.
    PrefSetValue(PREF_VALUE_CLOCK_MODE, CLOCK_MODE_NONE);
    uint32_t other[2] = {PREF_VALUE_CLOCK_MODE - 1, 0};
    FrameBroadcastMsg(UI_MSG_PREF_VALUE_CHANGED, other, nullptr);
    FrameTimerTick(0);
    EXPECT_TRUE(FrameIsShown(Text())) << "not redrawn for another preference";
    FrameTimerTick(1.0f);
    EXPECT_FALSE(FrameIsShown(Text())) << "the next second's tick reads the mode";
}

namespace {

class ConstTimeFormatClockTest : public UiTest {};

constexpr uint32_t SERVER = 8, H24 = OS_TIME_FORMAT_24H, AMPM = OS_TIME_FORMAT_AMPM, LEAD = OS_TIME_FORMAT_LEADING;

uint64_t Utc(uint32_t hour, uint32_t minute) {
    OsTimeDesc desc = {2027, 1, 1, 0, hour, minute, 0};
    return OsTimeFromDesc(&desc);
}

// The formatter returns coded text, so the expected string is encoded the same way before
// comparing.
std::wstring Literal(const wchar_t* text) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)}); }

}  // namespace

TEST_F(ConstTimeFormatClockTest, TheServersTimeInEachClockFormat) {
    struct Case {
        uint32_t       hour, minute, flags;
        const wchar_t* text;
    };
    // The edges are midnight and noon: 0:30 gives 12:30 AM and 12:00 gives 12:00 PM, while 0:00
    // stays 0:00 in 24-hour form. With no flags, 23:59 becomes 11:59 without a suffix.
    const Case cases[] = {
        {13, 5, H24, L"13:05"},         {9, 7, H24 | LEAD, L"09:07"},  {9, 7, H24, L"9:07"},
        {13, 5, AMPM, L"1:05 PM"},      {13, 5, AMPM | LEAD, L"01:05 PM"},
        {0, 30, AMPM, L"12:30 AM"},     {12, 0, AMPM, L"12:00 PM"},    {23, 59, 0, L"11:59"},
        {0, 0, H24, L"0:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Literal(c.text), std::wstring(ConstTimeFormatClock(Utc(c.hour, c.minute), c.flags | SERVER)))
            << c.hour << ":" << c.minute << " flags " << c.flags;
}
