// The party window tests' common frame: the controlled character on a
// mission instance, the real party client fed rows by the tests with its
// broadcasts reaching the frames (and, when asked, its requests recorded),
// and a plain parent frame the tests build their windows under.
#pragma once

#include "../GmTestWindows.h"
#include "../GmViewTestBase.h"

#include "engine/controls/CtlFrameList.h"
#include "sk/party/cli/PartyCli.h"
#include "tests/support/GcTestRecord.h"

#include <cstring>
#include <memory>
#include <vector>

namespace pttest {

// The party requests sent since the tests last cleared them, word by word.
inline std::vector<std::vector<uint32_t>>& Sent() {
    static std::vector<std::vector<uint32_t>> sent;
    return sent;
}

// Party rows as the server sends them.
inline void Row(const CGcRecord& r) { PartyCliDispatch(r.Bytes().data(), nullptr); }
inline CGcRecord Join(uint32_t party, uint32_t player, const wchar_t* name = L"Player") {
    return CGcRecord(452).U32(party).U32(player).Str(name, 20).U32(0).U32(0);
}
inline CGcRecord Pair(uint32_t code, uint32_t a, uint32_t b) { return CGcRecord(code).U32(a).U32(b); }

}  // namespace pttest

class PtPartyTest : public GmViewFrameTest {
protected:
    // The frames, then the controlled character on instance `mission` of
    // map kind `map`.
    void EnterMission(uint32_t mission, uint32_t map) {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        m_char->Enter();
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(mission, map);
    }
    void LeaveMission() {
        m_instance.reset();
        m_char->Leave();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    // The party client from fresh, broadcasting to the frames; with
    // `recordSends` its requests go to pttest::Sent().
    static void StartPartyClient(bool recordSends) {
        PartyCliReset();
        PartyCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        if (recordSends)
            RecordPartySends();
    }
    // The party client's requests from now on go to pttest::Sent().
    static void RecordPartySends() {
        PartyCliSetSendProc([](const void* record, uint32_t bytes) {
            std::vector<uint32_t> w(bytes / 4);
            memcpy(w.data(), record, w.size() * 4);
            pttest::Sent().push_back(w);
        });
    }
    static void StopPartyClient() {
        PartyCliSetSendProc(nullptr);
        PartyCliSetBroadcastProc(nullptr);
        PartyCliReset();
    }
    // The frame of a roster list's item.
    static uint32_t Item(uint32_t roster, uint32_t list, uint32_t code) {
        return CtlFrameListGetItemFrameId(FrameGetChild(roster, list), code);
    }

    std::unique_ptr<GmTestControlled> m_char;
    std::unique_ptr<GmTestInstance>   m_instance;
    uint32_t                          m_parent = 0;
};
