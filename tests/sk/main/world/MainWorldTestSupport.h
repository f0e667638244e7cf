// The program's character world under test: the character client on the
// program's world table with a session that records what it sends, on a
// fresh interactive property context; the server's agent messages as the
// codec hands them over, and the game view's time steps.
#pragma once
// The frame header before the fake server's, which brings windows.h.
#include "engine/frame/Frame.h"
#include "sk/ui/game/GmView.h"

#include "GcTestAgents.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/agent/Agent.h"
#include "engine/agent/AgentMsg.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharCliTypes.h"
#include "sk/main/MainPrivate.h"
#include "sk/agentview/AgentView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

class MainWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sent().clear();
        // The character context registers its definition as the property
        // context is made: the world is set before, as the program does.
        CharCliSetWorld(MainCharWorld());
        m_session = CharCliGetSession();
        m_session.msgSend = RecordSend;
        CharCliSetSession(&m_session);
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        TextSetStringCount(100298, nullptr);
        const float map[4] = {0, 0, 4096, 4096};
        AgentSetWorldDims(map);
    }
    void TearDown() override {
        AgentClearAll(1);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        CharCliSetWorld(nullptr);
        CharCliSetSession(nullptr);
    }

    // The records the character client sent, in order.
    static std::vector<std::vector<uint8_t>>& Sent() {
        static std::vector<std::vector<uint8_t>> sent;
        return sent;
    }
    static uint32_t Code(const std::vector<uint8_t>& record) {
        uint32_t code = 0;
        if (record.size() >= 4)
            memcpy(&code, record.data(), 4);
        return code;
    }
    static std::vector<uint32_t> SentCodes() {
        std::vector<uint32_t> codes;
        for (const std::vector<uint8_t>& record : Sent())
            codes.push_back(Code(record));
        return codes;
    }

    static void Server(const CGcRecord& record) { AgentMsgDispatch(record.Bytes().data(), nullptr); }
    // The server's clock goes on by ms: the sync world fires what falls due.
    static void ServerTime(uint32_t ms) { Server(CGcRecord(AGENT_MSG_TIME_STEP).U32(ms)); }
    // One frame of the game view of the given seconds.
    static void ViewFrame(float seconds) {
        FrameMsgHdr  hdr = {};
        FrameTimeMsg time = {seconds, seconds};
        hdr.msgId = FRAME_MSG_TIME;
        GmViewProc(&hdr, &time, nullptr);
    }

    PropContext*   m_context = nullptr;
    CharCliSession m_session = {};

private:
    static void RecordSend(uint32_t bytes, const void* record) {
        const uint8_t* p = (const uint8_t*)record;
        Sent().emplace_back(p, p + bytes);
    }
};

// Characters go without composite models, footprints and shadows (MainFightViews.cpp).
void MainFightQuietGraphics(bool on);

// The world with the agent view started, its effect ghosts and items loading
// their models on the model files' clock, and quiet graphics.
class MainQuietViewTest : public MainWorldTest {
protected:
    void SetUp() override {
        MainWorldTest::SetUp();
        TimeSetRealTime(TIME_EPOCH_FILETIME, 1000);
        MainFightQuietGraphics(true);
        AvStartup();
    }
    void TearDown() override {
        AvShutdown();
        MainFightQuietGraphics(false);
        MainWorldTest::TearDown();
    }
};
