// What the chat modules' tests share: a recorder of the chat broadcasts and
// the sent records, and fakes of the character client's player names.
#pragma once
#include "tests/engine/frame/FrameTestSupport.h"
#include "base/rtl/Prop.h"
#include "engine/text/Text.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ChatBroadcastRecord {
    uint32_t     msgId;
    uint32_t     channel;
    std::wstring text, sender, tag;  // coded texts as broadcast
    uint32_t     playerId;
};

struct ChatFake {
    std::vector<ChatBroadcastRecord>  broadcasts;
    std::vector<std::vector<uint8_t>> sent;        // records handed to the connection
    std::map<uint32_t, std::wstring>  playerNames; // coded names by player id
    bool                              toFrames = false;  // broadcasts also reach the frames
    // What the modules the chat window asks answer.
    uint32_t                          targetAgent = 0, manualAgent = 0;
    bool                              gameMaster = false, textUnrestricted = false;
    std::map<std::wstring, uint32_t>  templateTypes;  // codes that are templates
};
extern ChatFake g_chatFake;

// Installs the recorders and empties them and the chat modules' state.
void ChatTestReset();

// A fresh root frame, preference store, property context with the string
// count, and chat state per test.
class ChatTest : public FrameTest {
protected:
    void SetUp() override;
    void TearDown() override;
    PropContext* m_context = nullptr;
};
// The coded name of a player of playerNames, or null.
CodedString ChatTestPlayerName(uint32_t playerId);
