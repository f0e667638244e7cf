// Byte-rate counters over an interactive context's clock, and the property
// module's check of the connection it removes.
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "net/msg/Msg.h"

#include <gtest/gtest.h>

namespace {

// A context whose clock the test moves; each test starts far from the last
// one's buckets so that they are all too old.
class MsgPerfTest : public ::testing::Test {
protected:
    void SetUp() override {
        static uint32_t s_start = 1000000;
        s_start += 1000000;
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        m_previous = PropContextGet();
        PropContextSet(m_context);
        TimeEnableContextClock();
        TimeSetRealTime(TIME_EPOCH_FILETIME, s_start);
    }
    void TearDown() override {
        TimeDisableContextClock();
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
    }
    PropContext* m_context = nullptr;
    PropContext* m_previous = nullptr;
};

TEST_F(MsgPerfTest, ARateWithinTheFirstPeriodIsZero) {
    MsgPerfAddBytes(MSG_PERF_SEND, 1000);
    EXPECT_EQ(0u, MsgPerfGetBytesPerSec(MSG_PERF_SEND));
    TimeAdvance(100);
    EXPECT_EQ(0u, MsgPerfGetBytesPerSec(MSG_PERF_SEND));
}

TEST_F(MsgPerfTest, ASteadyFlowIsMeasuredOverTheLastWindow) {
    // 512 bytes every 512 ms for 10 s: 1000 bytes per second.
    for (int k = 0; k < 20; ++k) {
        MsgPerfAddBytes(MSG_PERF_RECV, 512);
        TimeAdvance(512);
    }
    MsgPerfAddBytes(MSG_PERF_RECV, 512);
    EXPECT_EQ(1000u, MsgPerfGetBytesPerSec(MSG_PERF_RECV));
    EXPECT_EQ(0u, MsgPerfGetBytesPerSec(MSG_PERF_SEND));
}

TEST_F(MsgPerfTest, EveryBucketTooOldGivesZero) {
    MsgPerfAddBytes(MSG_PERF_SEND, 300);
    TimeAdvance(512);
    MsgPerfAddBytes(MSG_PERF_SEND, 300);
    TimeAdvance(512);
    // The oldest bucket holds the total up to its own end: 300 bytes in 1024 ms.
    EXPECT_EQ(300u * 1000 / 1024, MsgPerfGetBytesPerSec(MSG_PERF_SEND));
    TimeAdvance(5000);
    EXPECT_EQ(0u, MsgPerfGetBytesPerSec(MSG_PERF_SEND));
}

// Children of the misuse test in MsgCodecTest.cpp.
TEST(MsgPropChild, DISABLED_RemoveUnknownConnection) {
    PropContextSet(PropContextCreate(0));
    MsgPropRemoveConn(reinterpret_cast<MsgConn*>(16), 3);
}
TEST(MsgPropChild, DISABLED_BadCounter) {
    MsgPerfGetBytesPerSec(2);
}

}  // namespace
