// What the party client's tests share: the requests it sends (as words,
// the code first), a count of its log lines (the sink runs on the logging
// thread), and a property context with the string table in which the
// client starts empty and sends and broadcasts to the test.
#pragma once
#include "sk/party/cli/PartyCli.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "engine/text/Text.h"
#include "tests/support/TestWait.h"

#include <atomic>
#include <cstring>
#include <cwchar>
#include <vector>

namespace PartyCliTest {

using Words = std::vector<uint32_t>;

inline std::vector<Words>& Sent() {
    static std::vector<Words> sent;
    return sent;
}
inline std::atomic<uint32_t>& Lines() {
    static std::atomic<uint32_t> lines;
    return lines;
}

inline void Record(const void* record, uint32_t bytes) {
    Words w(bytes / 4);
    memcpy(w.data(), record, w.size() * 4);
    Sent().push_back(w);
}

inline void Sink(uint32_t, const wchar_t* text) {
    if (wcsstr(text, L"Party client"))
        ++Lines();
}

// Waits, with the tests' generous deadline, for the line count to reach count.
inline bool LinesReach(uint32_t count) {
    return TestWaitFor([count] { return Lines() >= count; });
}

// For its lifetime: the context, the client reset, its broadcasts to tell
// and its requests recorded.
class CSession {
public:
    explicit CSession(void (*tell)(uint32_t, void*)) {
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        static uint8_t bits[60000 / 8] = {};
        TextSetStringCount(60000, bits);
        PartyCliReset();
        PartyCliSetBroadcastProc(tell);
        PartyCliSetSendProc(Record);
        LogSinkRegister(Sink);
        Sent().clear();
    }
    ~CSession() {
        LogSinkUnregister(Sink);
        PartyCliSetBroadcastProc(nullptr);
        PartyCliSetSendProc(nullptr);
        PartyCliReset();
        TextRecycleBuffers();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

private:
    PropContext* m_context = nullptr;
};

}  // namespace PartyCliTest
