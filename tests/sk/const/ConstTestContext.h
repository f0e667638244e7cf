// The fixture of the constant tables' coded-text tests: a property context of
// their own (with its text context) made current for each test, so the
// thread buffers the texts are built in belong to the test.
#pragma once
#include "base/rtl/Prop.h"

#include <gtest/gtest.h>

class ConstTextContextTest : public testing::Test {
protected:
    void SetUp() override {
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
    }
    void TearDown() override {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    PropContext* m_context = nullptr;
};
