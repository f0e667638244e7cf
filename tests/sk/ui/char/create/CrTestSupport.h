// The fixture of the creation tests: the frame system, fresh preferences, a
// text layer on an interactive property context, and the creation hooks set
// to the test's recording servers for the test's life.
#pragma once
#include "../../../../engine/frame/FrameTestSupport.h"
#include "../../../pref/PrefTestSupport.h"

#include "base/rtl/Prop.h"
#include "engine/text/Text.h"
#include "sk/ui/char/create/CrContext.h"

class CrFixture : public FrameTest {
protected:
    explicit CrFixture(const CrContextNet& net) : m_net(net) {}
    void SetUp() override {
        FrameTest::SetUp();
        PrefTestReset();
        m_props = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_props);
        static uint8_t bits[200000 / 8] = {};
        TextSetStringCount(200000, bits);
        CrContextSetNetForTest(&m_net);
    }
    void TearDown() override {
        CrContextSetNetForTest(nullptr);
        TextRecycleBuffers();
        FrameTest::TearDown();
        PropContextSet(nullptr);
        PropContextDestroy(m_props);
    }

private:
    CrContextNet m_net;
    PropContext* m_props = nullptr;
};
