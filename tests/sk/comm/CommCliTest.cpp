// The chat's connection: the sent line's record, the shown messages with
// their player names, and the four received rows, of which a line with a
// channel out of range, a coded text that does not validate, a player id
// with class bits or a name or tag with a control character is dropped with
// a log line.
#include "tests/sk/chat/ChatTestSupport.h"
#include "GcLoopbackServer.h"
#include "tests/sk/pref/PrefTestSupport.h"
#include "base/rtl/Str.h"
#include "net/msg/Msg.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/net/cli/GcCatalogue.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Drives the chat's connection in both directions and reads the outcome from g_chatFake. Lines to
// send and messages to show go in by direct calls, while received ones are built as bytes by
// Record and handed by Dispatch to the handler of their row in GC_COMM_MSG_CATALOGUE. Record adds
// fields in the order of the calls, so a test must follow the row's own field order and slot
// sizes. The fixture adds nothing to ChatTest, whose set-up empties the recorders and the
// remembered partners.
class CommCliTest : public ChatTest {};

// Skips the four-byte message code and reads up to the terminator, so it fits only records whose
// text is the first field.
std::wstring SentLine(const std::vector<uint8_t>& record) {
    return std::wstring((const wchar_t*)(record.data() + 4));
}
uint32_t U32At(const std::vector<uint8_t>& record, size_t offset) {
    uint32_t v;
    // Copied bytewise, as a byte offset need not be aligned for a uint32_t.
    memcpy(&v, record.data() + offset, 4);
    return v;
}

TEST_F(CommCliTest, ASentLineIsMessage106CutTo137CharactersWithItsAgent) {
    // The last line has 201 characters and is cut to 137: the # and 136 of the 200 letters.
    const struct {
        std::wstring line, sent;
        uint32_t     agent;
    } cases[] = {
        {L"!hello", L"!hello", 0},
        {L"/.examine 12", L"/.examine 12", 77},
        {L"#" + std::wstring(200, L'a'), L"#" + std::wstring(136, L'a'), 5},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that sent[0] is this case's record.
        g_chatFake.sent.clear();
        CommCliSendChat(c.line.c_str(), c.agent);
        ASSERT_EQ(1u, g_chatFake.sent.size());
        const std::vector<uint8_t>& r = g_chatFake.sent[0];
        // Four bytes of code, two for each character of the slot and four of agent: the size stays
        // the same however short the line is.
        ASSERT_EQ(4u + 2 * COMM_CHAT_LINE_CHARS + 4, r.size());
        EXPECT_EQ(106u, U32At(r, 0));
        EXPECT_EQ(c.sent, SentLine(r));
        EXPECT_EQ(c.agent, U32At(r, 4 + 2 * COMM_CHAT_LINE_CHARS));
    }
    // The record is what the channel's row encodes.
    const GcCatalogue& comm = GC_COMM_MSG_CATALOGUE;
    ASSERT_EQ(1u, comm.sendCount);
    EXPECT_EQ(g_chatFake.sent[0].size(),
              MsgChannelCalcMsgBytes(comm.send[0].fields, comm.send[0].count, MSG_FIELD_MAX_SEND_BYTES));
}

TEST_F(CommCliTest, AWhisperRemembersItsPartnerWithoutTheTag) {
    // A whisper is a quote mark, the name, a comma and the text; the bracketed tag and the space
    // before it are cut from the name.
    CommCliSendChat(L"\"Ann Lee [GLD],hi", 0);
    EXPECT_EQ(L"Ann Lee", std::wstring(CommCliGetLastPartner()));
    EXPECT_EQ(L"Ann Lee", std::wstring(ChatEditGetLastWhisperName()));
    // Without a comma there is no name to take, so the earlier partner stays.
    CommCliSendChat(L"\"no comma", 0);
    EXPECT_EQ(L"Ann Lee", std::wstring(CommCliGetLastPartner()));
    CommCliClearPartners();
    EXPECT_EQ(nullptr, CommCliGetLastPartner());
    EXPECT_EQ(nullptr, ChatEditGetLastWhisperName());
}

TEST_F(CommCliTest, AShownMessageCarriesThePlayersNames) {
    g_chatFake.playerNames[4] = TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"Ann")});
    // Player 4 has a name in the fake and player 9 has none, so the one message covers both
    // outcomes.
    std::wstring coded = TextEncode(1862, {TextParam(TEXT_PARAM_ID1, 4u), TextParam(14, 9u)});
    CommCliShowMessage(10, coded.c_str());
    ASSERT_EQ(1u, g_chatFake.broadcasts.size());
    const ChatBroadcastRecord& b = g_chatFake.broadcasts[0];
    EXPECT_EQ(UI_MSG_SHOW_MESSAGE, b.msgId);
    EXPECT_EQ(10u, b.channel);
    // The id of player 4 has become a coded-text parameter with the name, and that of player 9 a
    // string parameter with an empty text.
    std::wstring want = TextEncode(1862, {TextParam(TEXT_PARAM_CODED1, g_chatFake.playerNames[4].c_str()),
                                          TextParam(8, L"")});
    EXPECT_EQ(want, b.text);
}

// A player-id parameter comes from the server's text: one with class bits
// names no player and is never looked up.
TEST_F(CommCliTest, APlayerIdWithClassBitsNamesNoPlayer) {
    // Listed under the full id on purpose: a lookup would find Ann, so the empty name below shows
    // that none was made.
    g_chatFake.playerNames[0x30000004] = TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"Ann")});
    std::wstring coded = TextEncode(1862, {TextParam(TEXT_PARAM_ID1, 0x30000004u)});
    CommCliShowMessage(10, coded.c_str());
    ASSERT_EQ(1u, g_chatFake.broadcasts.size());
    EXPECT_EQ(TextEncode(1862, {TextParam(TEXT_PARAM_STR1, L"")}), g_chatFake.broadcasts[0].text);
}

// Received records as the codec hands them over: the code, then the fields.
struct Record {
    std::vector<uint8_t> bytes;
    Record(uint32_t code) { U32(code); }
    Record& U32(uint32_t v) {
        // Appended in the machine's byte order and without padding, as the next field follows
        // directly.
        bytes.insert(bytes.end(), (uint8_t*)&v, (uint8_t*)&v + 4);
        return *this;
    }
    Record& Str(const std::wstring& text, uint32_t chars) {
        // A slot has a fixed size and is zero-filled. At most chars - 1 units are copied, so it
        // ends in a null: a slot of 8 takes 7 characters. chars must be at least 1.
        std::vector<wchar_t> slot(chars, 0);
        std::copy(text.begin(), text.begin() + std::min<size_t>(text.size(), chars - 1), slot.begin());
        bytes.insert(bytes.end(), (uint8_t*)slot.data(), (uint8_t*)(slot.data() + chars));
        return *this;
    }
};

// Looks for the row whose first field is the record's code and returns what its handler returns. A
// code without a row fails the test and gives 0.
uint32_t Dispatch(const Record& r) {
    uint32_t code = 0;
    memcpy(&code, r.bytes.data(), 4);
    const GcCatalogue& comm = GC_COMM_MSG_CATALOGUE;
    for (uint32_t i = 0; i < comm.recvCount; ++i) {
        if (comm.recv[i].fields[0] != code)
            continue;
        // Catches a record built with a wrong slot size, which would shift the fields after it.
        EXPECT_EQ(r.bytes.size(),
                  MsgChannelCalcMsgBytes(comm.recv[i].fields, comm.recv[i].count, MSG_FIELD_MAX_RECV_BYTES));
        return comm.recv[i].dispatch(r.bytes.data(), nullptr);
    }
    ADD_FAILURE() << "no row " << code;
    return 0;
}

TEST_F(CommCliTest, EachReceivedRowBecomesItsChatMessage) {
    const std::wstring said = TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"hi there")});
    const std::wstring who  = TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"Bo")});
    Dispatch(Record(492).U32(3).Str(said, 256).U32(7));
    Dispatch(Record(493).U32(9).Str(said, 256).Str(who, 64));
    Dispatch(Record(494).U32(14).Str(said, 256).Str(L"Cy Dee", 32).Str(L"TAG", 8));
    Dispatch(Record(495).U32(10).Str(said, 256));
    ASSERT_EQ(5u, g_chatFake.broadcasts.size());  // and the whisper's new completion list
    const ChatBroadcastRecord& player = g_chatFake.broadcasts[0];
    EXPECT_EQ(UI_MSG_CHAT_FROM_PLAYER, player.msgId);
    EXPECT_EQ(3u, player.channel);
    EXPECT_EQ(said, player.text);
    EXPECT_EQ(7u, player.playerId);
    const ChatBroadcastRecord& name = g_chatFake.broadcasts[1];
    EXPECT_EQ(UI_MSG_CHAT_FROM_NAME, name.msgId);
    EXPECT_EQ(9u, name.channel);
    EXPECT_EQ(who, name.sender);
    // Comes before the whisper's own message, so the completion list is already new when the
    // whisper is shown. The line from Bo on channel 9 caused no such change.
    EXPECT_EQ(UI_MSG_CHAT_NAME_COMPLETIONS_CHANGED, g_chatFake.broadcasts[2].msgId);
    const ChatBroadcastRecord& tag = g_chatFake.broadcasts[3];
    EXPECT_EQ(UI_MSG_CHAT_FROM_NAME_TAG, tag.msgId);
    EXPECT_EQ(14u, tag.channel);
    EXPECT_EQ(L"Cy Dee", tag.sender);
    EXPECT_EQ(L"TAG", tag.tag);
    // A received whisper sets the last partner just as a sent one does.
    EXPECT_EQ(L"Cy Dee", std::wstring(CommCliGetLastPartner()));
    const ChatBroadcastRecord& show = g_chatFake.broadcasts[4];
    EXPECT_EQ(UI_MSG_SHOW_MESSAGE, show.msgId);
    EXPECT_EQ(10u, show.channel);
    EXPECT_EQ(said, show.text);
}

TEST_F(CommCliTest, TheLoopbackServersChatRecordsAreShown) {
    Record show(495), from(494);
    CGcRecord line = GcLoopbackChatLine(10, L"Welcome"), echo = GcLoopbackChatFromName(3, L"hi", L"Hero");
    // Replaces everything, including the code the constructor wrote; Dispatch finds the row by the
    // code in the server's own bytes.
    show.bytes.assign(line.Bytes().begin(), line.Bytes().end());
    from.bytes.assign(echo.Bytes().begin(), echo.Bytes().end());
    Dispatch(show);
    Dispatch(from);
    // No completion change this time: the named line is on channel 3 and not a whisper.
    ASSERT_EQ(2u, g_chatFake.broadcasts.size());
    EXPECT_EQ(TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"Welcome")}), g_chatFake.broadcasts[0].text);
    EXPECT_EQ(L"Hero", g_chatFake.broadcasts[1].sender);
}

TEST_F(CommCliTest, AReceivedLineThatFailsItsChecksIsDroppedWithALogLine) {
    const std::wstring good = TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"ok")});
    const std::wstring format = L"%s%s%n";  // no string id: not a coded text
    // Swaps the last unit of a good text for a bad one, so the length stays right and only the
    // content is wrong.
    std::wstring cut = good.substr(0, good.size() - 1);
    cut.push_back(5);  // a word that is never valid
    // COMM_TYPES is the lowest channel out of range and 0xffffffff the highest, so both ends are
    // tried.
    const std::vector<Record> bad = {
        Record(495).U32(3).Str(format, 256),
        Record(495).U32(3).Str(cut, 256),
        Record(495).U32(COMM_TYPES).Str(good, 256),
        Record(492).U32(0xffffffff).Str(good, 256).U32(1),
        Record(493).U32(3).Str(good, 256).Str(format, 64),
        Record(494).U32(3).Str(L"", 256).Str(L"Bo", 32).Str(L"", 8),
        Record(492).U32(3).Str(good, 256).U32(0x30000001),   // a player id with class bits
        Record(494).U32(3).Str(good, 256).Str(L"B\x0005o", 32).Str(L"", 8),
        Record(494).U32(3).Str(good, 256).Str(L"Bo", 32).Str(L"\x001b", 8),
    };
    // Must exist before the records are dispatched, to catch the lines they log.
    PrefLogCapture log;
    for (const Record& r : bad)
        EXPECT_EQ(1u, Dispatch(r));  // the connection goes on
    EXPECT_TRUE(g_chatFake.broadcasts.empty());
    std::vector<std::wstring> lines = log.Take();
    uint32_t dropped = 0;
    for (const std::wstring& line : lines) {
        // Lines logged for other reasons are passed over; the nine bad records must give nine of
        // these.
        if (line.find(L"dropped") != std::wstring::npos) {
            ++dropped;
            EXPECT_EQ(std::wstring::npos, line.find(L"%s"));  // never the text itself
        }
    }
    EXPECT_EQ(bad.size(), dropped);
}

}  // namespace
