// The connection and download indicator: its icon by the last ping, the
// byte line of its tooltip, and a new indicator at rest.
#include "../../../../engine/frame/FrameTestSupport.h"

#include "base/rtl/Prop.h"
#include "engine/frame/FrPrivate.h"
#include "base/rtl/Time.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiDnStat.h"

// Two tables fix the pure rules at their edges, then a fixture builds a real indicator and looks
// at it at rest. The average only tells a ping of 0 from no ping at all: {0, 300} is fast,
// although a last ping of 300 would be slow.
TEST(UiDnStat, TheIconFollowsTheLastPing) {
    struct Case {
        uint32_t last, average, icon;
    };
    const Case cases[] = {
        {0, 0, DNSTAT_ICON_NONE}, {0, 300, DNSTAT_ICON_FAST}, {249, 0, DNSTAT_ICON_FAST},
        {250, 0, DNSTAT_ICON_SLOW}, {749, 100, DNSTAT_ICON_SLOW}, {750, 100, DNSTAT_ICON_LAG},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.icon, DnStatIcon(c.last, c.average)) << c.last << " " << c.average;
}

TEST(UiDnStat, BytesShowAsWholeKilobytesThenMegabytesWithOneDecimal) {
    struct Case {
        uint32_t bytes, text, whole, tenth;
    };
    // A kilobyte is 1024 bytes but a megabyte is 1000 of those. 1536000 / 1024 = 1500, shown as
    // 1.5; 1023999 still rounds down to 999 kilobytes.
    const Case cases[] = {
        {1023, 47336, 0, 0}, {1023999, 47336, 999, 0}, {1024000, 47337, 1, 0}, {1536000, 47337, 1, 5},
        {0xFFFFFFFF, 47337, 4194, 3},
    };
    for (const Case& c : cases) {
        DnStatBytesPart part = DnStatBytes(c.bytes);
        EXPECT_EQ(c.text, part.text) << c.bytes;
        EXPECT_EQ(c.whole, part.whole) << c.bytes;
        EXPECT_EQ(c.tenth, part.tenth) << c.bytes;
    }
}

class UiDnStatFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Made after the base set-up and destroyed after the base tear-down, so the context
        // outlasts the frames.
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        TimeSetRealTime(0x01d9000000000000ull, 1000);
        // One bit per string id, 25000 bytes, all clear.
        static uint8_t bits[200000 / 8] = {};
        TextSetStringCount(200000, bits);
    }
    void TearDown() override {
        DownloadSetBackgroundAllowed(0);
        TextRecycleBuffers();
        FrameTest::TearDown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    PropContext* m_context = nullptr;
};

TEST_F(UiDnStatFrameTest, WithNothingToDownloadTheActivityStaysHidden) {
    uint32_t indicator = FrameCreate(0, 0, 77, DnStatProc, nullptr, L"DnStat");
    uint32_t activity  = FrameGetChild(indicator, DNSTAT_CHILD_ACTIVITY);
    ASSERT_TRUE(FrameIsValid(activity));
    EXPECT_FALSE(FrameIsShown(activity));
    FrameSize size = FrameMeasureSize(indicator, {200, 200});
    EXPECT_EQ(16.0f, size.width);
    EXPECT_EQ(16.0f, size.height);
    // Permission alone must not show the activity, even after a tick.
    DownloadSetBackgroundAllowed(1);
    FrameOnTimeTick(500);
    EXPECT_FALSE(FrameIsShown(activity));
    FrameDestroy(indicator);
}
