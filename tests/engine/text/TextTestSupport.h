// The text tests' fixture: a property context of their own (with its text
// context) made current for each test, the log lines written meanwhile, and
// coded strings written as word lists.
#pragma once
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "engine/text/TextPrivate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

typedef std::vector<uint16_t> Words;

inline Words WordsOf(const TextWord* coded) {
    Words words;
    do
        words.push_back((uint16_t)*coded);
    while (*coded++);
    return words;
}

inline std::wstring Wide(const char* text) {
    std::wstring out;
    for (; *text; ++text)
        out.push_back((wchar_t)(uint8_t)*text);
    return out;
}

class TextFixture : public testing::Test {
protected:
    void SetUp() override {
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        m_log = LogQueueOpen(0);
    }
    void TearDown() override {
        LogQueueClose(m_log);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    // The log lines written since the last call.
    std::vector<std::wstring> TakeLog() {
        std::vector<std::wstring> lines;
        uint32_t severity;
        while (const wchar_t* text = LogQueueRead(m_log, &severity))
            lines.push_back(text);
        return lines;
    }
    PropContext* m_context = nullptr;
    LogQueue*    m_log = nullptr;
};
