// The performance display: the server's load as it is shown, and the line
// that is set each second, on the frame tests' root.
#include "GmViewTestBase.h"

#include "base/rtl/Array.h"
#include "engine/controls/Ctl.h"
#include "engine/frame/FrPrivate.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/game/GmPerf.h"

#include <gtest/gtest.h>

namespace {

TEST(GmPerfFormat, ServerLoadInPercent) {
    struct Case {
        float          load;
        const wchar_t* shown;
    } const cases[] = {{0.1234f, L"12.34%"}, {0, L"0.00%"}, {1, L"100.00%"}, {0.5f, L"50.00%"}};
    for (const Case& c : cases)
        EXPECT_EQ(GmPerfFormatServerCpu(c.load), c.shown) << c.load;
}

// The graph's calls, recorded: created, samples added, closed.
int s_created = 0, s_samples = 0, s_closed = 0;
int s_token;
const GmPerfGraphOps s_ops = {
    [](const wchar_t*, uint32_t count, const wchar_t* const*, const uint32_t*, const float*) -> void* {
        EXPECT_EQ(count, 5u);
        ++s_created;
        return &s_token;
    },
    [](void*, const float*) { ++s_samples; },
    [](void*) { ++s_closed; },
};

class GmPerfTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        s_created = s_samples = s_closed = 0;
        GmPerfSetGraphOps(&s_ops);
    }
    void TearDown() override {
        GmPerfSetGraphOps(nullptr);
        GmViewFrameTest::TearDown();
    }
};

TEST_F(GmPerfTest, TheLineIsSetEverySecond) {
    uint32_t perf = FrameCreate(0, 0, 7, GmPerfProc, nullptr, L"Perf");
    uint32_t text = FrameGetChild(perf, GM_PERF_CHILD_TEXT);
    ASSERT_TRUE(text);
    TArray<wchar_t> coded;
    CtlTextGetCodedText(text, &coded);
    EXPECT_TRUE(coded.Count() == 0 || coded[0] == 0) << "nothing before the first second";
    FrameTimerTick(1.01f);
    CtlTextGetCodedText(text, &coded);
    ASSERT_GT(coded.Count(), 0u);
    EXPECT_NE(coded[0], 0);
    // Each render feeds the one graph, which a second display shares; it
    // goes with the last display.
    uint32_t second = FrameCreate(0, 0, 8, GmPerfProc, nullptr, L"Perf2");
    FrameMsgBroadcast(FRAME_MSG_RENDER, nullptr, nullptr);
    EXPECT_EQ(s_created, 1);
    EXPECT_EQ(s_samples, 2);
    FrameDestroy(second);
    EXPECT_EQ(s_closed, 0);
    FrameTimerTick(1.01f);
    CtlTextGetCodedText(text, &coded);
    EXPECT_GT(coded.Count(), 0u);
    FrameDestroy(perf);
    EXPECT_EQ(s_closed, 1);
}

}  // namespace
