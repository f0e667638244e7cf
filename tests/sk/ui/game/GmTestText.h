// Frame tests that read coded texts back: a property context with the
// string count set for each test, and helpers to read a marked-up text's
// coded words and to make literal texts.
#pragma once
#include "../../../engine/frame/FrameTestSupport.h"

#include "base/rtl/Prop.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"

#include <string>

class GmTextFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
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

inline std::wstring GmCoded(CodedString text) { return text ? text : L""; }
// The coded words a marked-up text frame holds.
inline std::wstring GmCoded(uint32_t frame) {
    TArray<wchar_t> coded;
    CtlTextMlGetCodedText(frame, &coded);
    return coded.Count() ? coded.Ptr() : L"";
}
// "%str1%" with the text.
inline CodedString GmLiteral(const wchar_t* text) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)}); }
