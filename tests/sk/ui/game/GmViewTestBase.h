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
