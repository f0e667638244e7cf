// The chat tests' recorder and player-name fakes (ChatTestSupport.h).
#include "ChatTestSupport.h"
#include "tests/sk/pref/PrefTestSupport.h"
#include "base/rtl/Time.h"
#include "engine/controls/CtlEditAutoComplete.h"
#include "engine/frame/Frame.h"
#include "sk/chat/Chat.h"
#include "sk/chatlog/ChatLog.h"
#include "sk/comm/CommCli.h"
#include "sk/account/AccountCli.h"
#include "sk/agentview/AgentView.h"
#include "sk/const/ConstTime.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/msg/UiMsg.h"

// Stands in for what the chat code talks to: one global holds what it broadcast and sent, and the
// answers it gets from other modules. ChatTestReset installs Record, Send and the name lookup and
// then empties that global; the fakes at the end of the code answer from its fields. ChatTest runs
// the reset as the last step of SetUp, so a test can fill in fields, run chat code and read the
// results.
ChatFake g_chatFake;

namespace {

// Casts param by message id and copies its texts into strings of the record, so a test can read
// them after the sender's buffers are gone.
void Record(uint32_t msgId, void* param) {
    ChatBroadcastRecord r = {msgId, 0, L"", L"", L"", 0};
    switch (msgId) {
    case UI_MSG_SHOW_MESSAGE: {
        const CommChatShow* m = (const CommChatShow*)param;
        r.channel = m->channel;
        r.text = m->text;
        break;
    }
    case UI_MSG_CHAT_FROM_NAME:
    case UI_MSG_CHAT_FROM_NAME_TAG: {
        const CommChatFromName* m = (const CommChatFromName*)param;
        r.channel = m->channel;
        r.text = m->text;
        r.sender = m->sender;
        r.tag = m->tag;
        break;
    }
    case UI_MSG_CHAT_FROM_PLAYER: {
        const CommChatFromPlayer* m = (const CommChatFromPlayer*)param;
        r.channel = m->channel;
        r.text = m->text;
        r.playerId = m->playerId;
        break;
    }
    case UI_MSG_CHAT_NAME_COMPLETIONS_CHANGED: {
        const CtlEditAutoCompleteCandidates* m = (const CtlEditAutoCompleteCandidates*)param;
        // Taken by length and not up to the first null, so a list of several null-separated
        // strings would be kept whole.
        r.text.assign(m->strings, m->length);
        break;
    }
    // Other messages are still recorded, with their id and empty fields.
    default: break;
    }
    g_chatFake.broadcasts.push_back(r);
    // Recorded before it is passed on, so a broadcast made by a frame in answer comes later in the
    // list.
    if (g_chatFake.toFrames)
        FrameBroadcastMsg(msgId, param, nullptr);
}

void Send(uint32_t bytes, const void* record) {
    g_chatFake.sent.emplace_back((const uint8_t*)record, (const uint8_t*)record + bytes);
}

}  // namespace

void ChatTestReset() {
    ChatSetBroadcastProc(Record);
    CommCliSetSendProc(Send);
    CommCliSetPlayerNameProcForTest(ChatTestPlayerName);
    CommCliClearPartners();
    ChatLogClear();
    ChatEditHistoryReset();
    ChatEditSetMessageFragment(L"", false);
    ChatEditSetWhisperNameFragment(L"", false);
    // Comes last: whatever the resets above broadcast or send goes to the recorders just installed
    // and is thrown away here.
    g_chatFake = ChatFake();
}

// The character client's player table, as far as the chat reads it.
CodedString ChatTestPlayerName(uint32_t playerId) {
    auto it = g_chatFake.playerNames.find(playerId);
    // The pointer leads into the map's own string, so it holds until that entry changes or the
    // next reset.
    return it == g_chatFake.playerNames.end() ? nullptr : it->second.c_str();
}

void ChatTest::SetUp() {
    FrameTest::SetUp();
    PrefTestReset();
    m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(m_context);
    TimeSetRealTime(0x01d9000000000000ull, 1000);
    // 200000 / 8 makes 25,000 bytes, one bit for each string id; being static, the array outlives
    // SetUp.
    static uint8_t bits[200000 / 8] = {};
    TextSetStringCount(200000, bits);
    ChatTestReset();
}

void ChatTest::TearDown() {
    ChatLogClear();
    TextRecycleBuffers();
    FrameTest::TearDown();
    // Unset before it is destroyed, so the current context is never a dead one, and after the
    // frame teardown, which still runs with it.
    PropContextSet(nullptr);
    PropContextDestroy(m_context);
}

// --- What the chat window reads of modules the tests do not run ---------------------------

uint32_t AvGetTargetAgent() { return g_chatFake.targetAgent; }
uint32_t AvGetManualAgent() { return g_chatFake.manualAgent; }
void     AvSetManualAgent(uint32_t agent) { g_chatFake.manualAgent = agent; }
// The agent view itself (its models and graphics) is not linked here.
bool     AvValidate(uint32_t agent) { return agent != 0; }
bool     MissionCliIsGameMaster() { return g_chatFake.gameMaster; }
bool     MissionCliIsTextUnrestricted() { return g_chatFake.textUnrestricted; }
uint32_t AccountCliTemplateGetType(const wchar_t* code) {
    auto it = g_chatFake.templateTypes.find(code);
    // A code the test did not list gives ACCOUNT_TEMPLATE_TYPES.
    return it == g_chatFake.templateTypes.end() ? ACCOUNT_TEMPLATE_TYPES : it->second;
}
const wchar_t* ConstTimeFormatClock(uint64_t time, uint32_t) {
    // The time's plain digits, so 1000 reads "1000" and expected texts depend on no clock format.
    return TextEncode(8, {TextParam(TEXT_PARAM_STR1, std::to_wstring(time).c_str())});
}
