// The game view tests' common frame: the frame system with fresh preferences,
// a property context, a fixed real-time clock, a text table of 200000 strings
// and the selection fake reset.
#pragma once

#include "../../../engine/frame/FrameTestSupport.h"
#include "../../pref/PrefTestSupport.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/text/Text.h"

#include "GmTestSelection.h"
#include "net/msg/Msg.h"
#include "sk/mission/MissionCli.h"

class GmViewFrameTest : public FrameTest {
protected:
    void SetUp() override {
        GmTestSel() = GmTestSelection{};
        FrameTest::SetUp();
        PrefTestReset();
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        TimeSetRealTime(0x01d9000000000000ull, 1000);
        static uint8_t bits[200000 / 8] = {};
        TextSetStringCount(200000, bits);
    }
    void TearDown() override {
        TextRecycleBuffers();
        FrameTest::TearDown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }

    PropContext* m_context = nullptr;
};

// The mission client's instance, as the game server's row 414 sets it, for
// the life of the object (no instance again afterwards).
class GmTestInstance {
public:
    GmTestInstance() {
        uint32_t maxBytes = 0;
        m_channel = MsgChannelAcquire(0, nullptr, &maxBytes);
        m_row414 = m_channel ? MsgChannelGetRecvMsg(m_channel, 414) : nullptr;
        EXPECT_TRUE(m_row414 && m_row414->dispatch);
        MissionCliStartup();
    }
    ~GmTestInstance() {
        Enter(MISSION_NONE, MISSION_MAP_NONE);
        MissionCliShutdown();
        if (m_channel)
            MsgChannelRelease(m_channel);
    }
    // Player flags: bit 0 observing.
    void Enter(uint32_t mission, uint32_t mapKind, uint32_t playerFlags = 0) {
        uint32_t record[16] = {414, 1, mission, mapKind, 3, playerFlags};
        if (m_row414 && m_row414->dispatch)
            m_row414->dispatch(record, nullptr);
    }

private:
    MsgChannel*       m_channel = nullptr;
    const MsgRecvDef* m_row414 = nullptr;
};
