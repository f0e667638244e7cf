// The codec: wire forms per field type, round trips split at every byte, the
// parser's failures, and the table and sender checks that end the process.
#include "MsgTestChannel.h"
#include "TestChild.h"
#include "base/rtl/Log.h"

namespace {

struct RoundTripCase {
    const char* name;
    std::string record;
    std::string wire;  // expected plaintext on the wire
};

// Bytes from hex digits; spaces only group them.
std::string Hex(const char* hex) {
    std::string digits;
    for (const char* p = hex; *p; ++p)
        if (*p != ' ')
            digits.push_back(*p);
    std::string out;
    for (size_t k = 0; k + 1 < digits.size(); k += 2)
        out.push_back((char)std::stoi(digits.substr(k, 2), nullptr, 16));
    return out;
}

std::vector<RoundTripCase> Cases() {
    uint8_t  block6[6] = { 1, 2, 3, 4, 5, 6 };
    uint16_t arr[8] = { 0x1111, 0x2222, 0x3333 };
    uint32_t arr4[4] = { 0xA1A2A3A4 };
    uint8_t  bytes4[4] = { 9, 8, 7, 6 };
    return {
        { "no fields", CRecord(TEST_MSG_NONE).Bytes(), Hex("0100") },
        { "words", CRecord(TEST_MSG_WORDS).U32(0x11223344).U32(5).U32(6).U32(7).U32(8).U32(9).U32(10).Bytes(),
          Hex("0200 44332211 05000000 06000000 07000000 08000000 09000000 0a000000") },
        { "integers", CRecord(TEST_MSG_INTS).U32(0xAB).U32(0x1234).U32(0xDEADBEEF).U32(0x5678).Bytes(),
          Hex("0300 ab 3412 efbeadde 7856") },
        { "blocks", CRecord(TEST_MSG_BLOCKS).Raw(block6, 6).Raw("xy", 2).U32(77).Bytes(),
          Hex("0400 010203040506 7879 4d000000") },
        { "arrays", CRecord(TEST_MSG_ARRAYS).U32(3).Raw(arr, 16).U32(1).Raw(arr4, 16).U32(0x5A).Bytes(),
          Hex("0500 0300 111122223333 0100 a4a3a2a1 5a") },
        { "empty array", CRecord(TEST_MSG_ARRAYS).U32(0).Zeros(16).U32(0).Zeros(16).U32(0x5A).Bytes(),
          Hex("0500 0000 0000 5a") },
        { "string", CRecord(TEST_MSG_STRING).Str(L"abc", 8).U32(0x0102).Bytes(),
          Hex("0600 0300 610062006300 0201") },
        { "longest string", CRecord(TEST_MSG_STRING).Str(L"1234567", 8).U32(1).Bytes(),
          Hex("0600 0700 31003200330034003500360037 00 0100") },
        { "empty string", CRecord(TEST_MSG_STRING).Str(L"", 8).U32(2).Bytes(), Hex("0600 0000 0200") },
        { "group of two", CRecord(TEST_MSG_GROUP).U32(0x0A0B).U32(2).U32(1).Str(L"p", 4).U32(2).Str(L"qr", 4)
                              .Zeros(12).Bytes(),
          Hex("0700 0b0a 02 01 0100 7000 02 0200 71007200") },
        { "group of none", CRecord(TEST_MSG_GROUP).U32(0x0C).U32(0).Zeros(36).Bytes(), Hex("0700 0c00 00") },
        { "group of arrays", CRecord(TEST_MSG_GROUP_ARR).U32(2).U32(1).Raw(bytes4, 4).U32(4).Raw(bytes4, 4).Bytes(),
          Hex("0800 02 0100 09 0400 09080706") },
    };
}

TEST_F(MsgConnFixture, EachFieldTypeHasItsWireFormAndSurvivesEverySplit) {
    for (RoundTripCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(MsgTestRecordBytes(*(const uint32_t*)c.record.data()), c.record.size());
        std::string wire = SendAndRead(c.record);
        EXPECT_EQ(c.wire, wire);

        // Whole, split in two at every byte, and one byte per arrival.
        std::vector<std::vector<size_t>> splits = { {} };
        for (size_t s = 1; s < wire.size(); ++s)
            splits.push_back({ s });
        std::vector<size_t> each;
        for (size_t s = 1; s < wire.size(); ++s)
            each.push_back(s);
        splits.push_back(each);
        for (const std::vector<size_t>& cuts : splits) {
            MsgTestGetReceived().records.clear();
            ASSERT_EQ(1u, Feed(wire, cuts));
            ASSERT_EQ(1u, MsgTestGetReceived().records.size());
            // The decoded record encodes to the same wire bytes.
            EXPECT_EQ(wire, SendAndRead(MsgTestGetReceived().records[0]));
        }
    }
}

TEST_F(MsgConnFixture, DecodedSlotsAreZeroExtendedTerminatedAndInPlace) {
    // A message full of ones first, so stale bytes would show.
    std::string ones = CRecord(TEST_MSG_INTS).U32(~0u).U32(~0u).U32(~0u).U32(~0u).Bytes();
    ASSERT_EQ(1u, Feed(SendAndRead(ones)));
    ASSERT_EQ(1u, Feed(Hex("0300 01 0200 03000000 0400")));
    ASSERT_EQ(1u, Feed(Hex("0500 0000 0000 5a")));
    ASSERT_EQ(1u, Feed(Hex("0600 0200 61006200 0300")));
    MsgTestReceived& got = MsgTestGetReceived();
    ASSERT_EQ(4u, got.records.size());
    const uint32_t* ints = (const uint32_t*)got.records[1].data();
    EXPECT_EQ(1u, ints[1]);
    EXPECT_EQ(2u, ints[2]);
    EXPECT_EQ(3u, ints[3]);
    EXPECT_EQ(4u, ints[4]);
    // An empty array still skips its whole slot: the u8 lands at 4 + 4 + 16 + 4 + 16.
    EXPECT_EQ(0x5Au, *(const uint32_t*)(got.records[2].data() + 44));
    const wchar_t* text = (const wchar_t*)(got.records[3].data() + 4);
    EXPECT_STREQ(L"ab", text);
    EXPECT_EQ(3u, *(const uint32_t*)(got.records[3].data() + 20));
    EXPECT_EQ((void*)this, got.params[3]);
}

TEST_F(MsgConnFixture, SeveralMessagesInOneArrivalAreAllDispatched) {
    std::string wire = SendAndRead(CRecord(TEST_MSG_NONE).Bytes()) +
                       SendAndRead(CRecord(TEST_MSG_INTS).U32(1).U32(2).U32(3).U32(4).Bytes()) +
                       SendAndRead(CRecord(TEST_MSG_NONE).Bytes());
    ASSERT_EQ(1u, Feed(wire));
    EXPECT_EQ(3u, MsgTestGetReceived().records.size());
}

TEST_F(MsgConnFixture, ArgumentArraysEncodeLikeRecords) {
    uint16_t arr[2] = { 0x1111, 0x2222 };
    uint32_t arr4[1] = { 7 };
    const wchar_t* p = L"p";
    const wchar_t* qr = L"qr";
    std::vector<uintptr_t> arrays = { TEST_MSG_ARRAYS, 2, (uintptr_t)arr, 1, (uintptr_t)arr4, 0x5A };
    std::vector<uintptr_t> group = { TEST_MSG_GROUP, 0x0A0B, 2, 1, (uintptr_t)p, 2, (uintptr_t)qr };
    std::vector<uintptr_t> words = { TEST_MSG_WORDS, 1, 2, 3, 4, 5, 6, 7 };
    struct Case {
        const std::vector<uintptr_t>* args;
        std::string                   wire;
    } cases[] = {
        { &arrays, Hex("0500 0200 11112222 0100 07000000 5a") },
        { &group, Hex("0700 0b0a 02 01 0100 7000 02 0200 71007200") },
        { &words, Hex("0200 01000000 02000000 03000000 04000000 05000000 06000000 07000000") },
    };
    for (const Case& c : cases) {
        MsgConnSendFields(m_conn, c.args->data(), (uint32_t)c.args->size());
        MsgConnFlushPending(m_conn);
        EXPECT_EQ(c.wire, m_peer.Decipher(m_sockets.Take(CRecordingSockets::Fake(1))));
    }
}

// Every receive error fails the connection for good.
TEST_F(MsgConnFixture, BadMessagesFailTheConnectionForGood) {
    struct Case {
        const char* name;
        std::string wire;
    } cases[] = {
        { "unregistered code", Hex("6300") },
        { "code above the highest", Hex("f401") },
        { "code with an empty row", Hex("0000") },
        { "string length equal to its count", Hex("0600 0800") },
        { "array count over its limit", Hex("0500 0900") },
        { "repeat count over its limit", Hex("0700 0000 04") },
        { "handler refuses", Hex("0900 01") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsgConn*     conn;
        CMsgTestPeer peer;
        Open(&conn, &peer, CRecordingSockets::Fake(2));
        std::string cipher = peer.Encipher(c.wire);
        EXPECT_EQ(0u, MsgConnReceive(conn, cipher.data(), (uint32_t)cipher.size(), this));
        EXPECT_EQ(0u, MsgConnIsAlive(conn));
        std::string good = peer.Encipher(Hex("0100"));
        EXPECT_EQ(0u, MsgConnReceive(conn, good.data(), (uint32_t)good.size(), this));
        MsgConnClose(conn, 0, 0);
    }
}

// A message of every field type between two others, the group with a full
// item and an empty one: split in two at any byte it decodes as in one run.
TEST_F(MsgMixedFixture, MixedMessagesDecodeAlikeWhateverTheSplit) {
    uint16_t    arr[4] = { 0x1111, 0x2222, 0x3333 };
    std::string mixed = CRecord(TEST_MSG_MIXED).U32(7).U32(0x11223344).U32(5).U32(6).Raw("abcd", 4).U32(3)
                            .Raw(arr, 8).Str(L"hi", 6).U32(0xBEEF).U32(2)
                            .U32(9).Str(L"x", 4).U32(2).Raw("\x01\x02\0\0", 4).U32(0xCAFEF00D)
                            .U32(10).Str(L"", 4).U32(0).Zeros(4).U32(42)
                            .Zeros(24).Bytes();
    ASSERT_EQ(MsgTestRecordBytes(TEST_MSG_MIXED), mixed.size());
    std::string ints = SendAndRead(CRecord(TEST_MSG_INTS).U32(1).U32(0x203).U32(4).U32(5).Bytes());
    std::string wire = ints + SendAndRead(mixed) + SendAndRead(CRecord(TEST_MSG_NONE).Bytes());

    // Twice whole first: every later feed then finds the record area alike.
    ASSERT_EQ(1u, Feed(wire));
    MsgTestGetReceived().records.clear();
    ASSERT_EQ(1u, Feed(wire));
    std::vector<std::string> whole = MsgTestGetReceived().records;
    ASSERT_EQ(3u, whole.size());
    EXPECT_EQ(wire.substr(ints.size(), wire.size() - ints.size() - 2), SendAndRead(whole[1]));
    for (size_t cut = 1; cut < wire.size(); ++cut) {
        SCOPED_TRACE(cut);
        MsgTestGetReceived().records.clear();
        ASSERT_EQ(1u, Feed(wire, { cut }));
        EXPECT_EQ(whole, MsgTestGetReceived().records);
    }
}

std::vector<std::wstring>& LoggedLines() {
    static std::vector<std::wstring> lines;
    return lines;
}
void KeepLogLine(uint32_t, const wchar_t* text) {
    LoggedLines().push_back(text);
}

// A bad field fails the connection with one line naming it, whether its
// message came in one run or in two pieces cut at any byte. Bytes follow the
// bad field, enough for what it would claim, so a missed check would show.
TEST_F(MsgMixedFixture, BadFieldsFailWithTheirLineWhateverTheSplit) {
    const std::string head = Hex("0a00 07 44332211 05000000 06000000 61626364");
    const std::string tail(40, '\0');
    struct Case {
        const char*    name;
        std::string    wire;
        const wchar_t* line;
    } cases[] = {
        { "string over its limit", head + Hex("0000 0600") + tail,
          L"MsgConn (channel 42): message 10: string over its limit (6)" },
        { "array count over its limit", head + Hex("0500") + tail,
          L"MsgConn (channel 42): message 10: array count over its limit (5)" },
        { "repeat count over its limit", head + Hex("0000 0000 efbe 04") + tail,
          L"MsgConn (channel 42): message 10: repeat count over its limit (4)" },
        { "string in a group item", head + Hex("0000 0000 efbe 01 09 0400") + tail,
          L"MsgConn (channel 42): message 10: string over its limit (4)" },
        { "array in a group item", head + Hex("0000 0000 efbe 01 09 0000 0500") + tail,
          L"MsgConn (channel 42): message 10: array count over its limit (5)" },
        { "unknown code after a message", Hex("0100 6300"),
          L"MsgConn (channel 42): message 0: unknown message code (99)" },
        { "handler refuses", Hex("0100 0900 01"),
          L"MsgConn (channel 42): message 9: handler refused the message (0)" },
    };
    LogSinkRegister(KeepLogLine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t cut = 0; cut < c.wire.size(); ++cut) {
            SCOPED_TRACE(cut);
            MsgConn*     conn;
            CMsgTestPeer peer;
            Open(&conn, &peer, CRecordingSockets::Fake(2));
            LoggedLines().clear();
            std::string cipher = peer.Encipher(c.wire);
            uint32_t    first = cut ? MsgConnReceive(conn, cipher.data(), (uint32_t)cut, this) : 1;
            if (first) {
                EXPECT_EQ(0u, MsgConnReceive(conn, cipher.data() + cut, (uint32_t)(cipher.size() - cut), this));
            }
            EXPECT_EQ(0u, MsgConnIsAlive(conn));
            EXPECT_EQ(std::vector<std::wstring>{ c.line }, LoggedLines());
            MsgConnClose(conn, 0, 0);
        }
    }
    LogSinkUnregister(KeepLogLine);
}

// Received bytes are outside input: whatever arrives, the connection either
// goes on or fails, and never reaches an assertion or writes outside its
// record.
TEST_F(MsgConnFixture, ArbitraryBytesEitherParseOrFailTheConnection) {
    uint32_t seed = 12345;
    auto     next = [&] {
        seed = seed * 1664525 + 1013904223;
        return seed >> 16;
    };
    uint32_t failed = 0;
    for (int round = 0; round < 100; ++round) {
        MsgConn*     conn;
        CMsgTestPeer peer;
        Open(&conn, &peer, CRecordingSockets::Fake(2));
        for (int arrival = 0; arrival < 16; ++arrival) {
            std::string plain;
            // Mostly known codes with random fields, so the parser goes deep.
            size_t length = next() % 48;
            for (size_t k = 0; k < length; ++k)
                plain.push_back((char)(k == 0 ? next() % 10 : k == 1 ? 0 : next()));
            std::string cipher = peer.Encipher(plain);
            if (!MsgConnReceive(conn, cipher.data(), (uint32_t)cipher.size(), this)) {
                ++failed;
                break;
            }
        }
        MsgConnClose(conn, 0, 0);
    }
    EXPECT_GT(failed, 0u);
}

TEST(MsgBitReader, ValuesSplitAcrossRunsResume) {
    const uint8_t first[] = { 0x78 };
    const uint8_t second[] = { 0x56, 0x34, 0x12, 0xFF };
    MsgBitReader  reader = { first, first + 1, 0, 0 };
    uint32_t      value = 0;
    EXPECT_EQ(0u, MsgBitReaderRead(&reader, 32, 0xFFFFFFFF, &value, 4));
    reader.cur = second;
    reader.end = second + 4;
    EXPECT_EQ(1u, MsgBitReaderRead(&reader, 32, 0xFFFFFFFF, &value, 4));
    EXPECT_EQ(0x12345678u, value);
    uint16_t small = 0;
    EXPECT_EQ(1u, MsgBitReaderRead(&reader, 8, 0x0F, &small, 2));
    EXPECT_EQ(0x0Fu, small);
}

TEST(MsgChannel, RecordSizesFollowTheTables) {
    const MsgField none[] = { 1 };
    const MsgField group[] = { 2, MSG_U8, MSG_REP(64), MSG_U32 };
    const MsgField mixed[] = { 3, MSG_STR(64), MSG_ARR(1024, 0), MSG_BLK(8), MSG_U32X3_TAG(0) };
    EXPECT_EQ(4u, MsgChannelCalcMsgBytes(none, 1, 512));
    EXPECT_EQ(4u + 4 + 4 + 64 * 4, MsgChannelCalcMsgBytes(group, 4, 512));
    EXPECT_EQ(4u + 128 + 4 + 1024 + 8 + 12, MsgChannelCalcMsgBytes(mixed, 6, 4096));
}

TEST(MsgChannel, AcquireKnowsTheLargestReceiveRecord) {
    uint32_t    bytes = 1;
    MsgChannel* channel = MsgChannelAcquire(MSG_TEST_CHANNEL, nullptr, &bytes);
    ASSERT_TRUE(channel);
    EXPECT_EQ(48u, bytes);  // the group rows
    EXPECT_TRUE(MsgChannelGetRecvMsg(channel, TEST_MSG_GROUP));
    EXPECT_FALSE(MsgChannelGetRecvMsg(channel, 0));
    EXPECT_FALSE(MsgChannelGetRecvMsg(channel, 5000));
    MsgChannelRelease(channel);
    EXPECT_FALSE(MsgChannelAcquire(77, nullptr, &bytes));
    EXPECT_EQ(0u, bytes);
}

TEST(MsgChannel, UnregisteringLeavesHeldChannelsAlive) {
    const MsgField row[] = { 3, MSG_U8 };
    MsgRecvDef     recv = { row, 2, MsgDispatchAccept };
    MsgChannelRegisterProtocol(60, nullptr, nullptr, 0, &recv, 1);
    MsgChannel* held = MsgChannelAcquire(60, nullptr, nullptr);
    ASSERT_TRUE(held);
    MsgChannelUnregisterProtocol(60, nullptr);
    EXPECT_FALSE(MsgChannelAcquire(60, nullptr, nullptr));
    EXPECT_TRUE(MsgChannelGetRecvMsg(held, 3));
    MsgChannelRelease(held);
}

// Children: table errors stop at registration, sender errors at the send.
void Register(int32_t channel, const MsgField* fields, uint32_t count, bool send) {
    MsgSendDef s = { fields, count };
    MsgRecvDef r = { fields, count, MsgDispatchAccept };
    if (send)
        MsgChannelRegisterProtocol(channel, nullptr, &s, 1, nullptr, 0);
    else
        MsgChannelRegisterProtocol(channel, nullptr, nullptr, 0, &r, 1);
}

TEST(MsgChannelChild, DISABLED_DuplicateCode) {
    const MsgField row[] = { 5, MSG_U8 };
    Register(70, row, 2, false);
    Register(70, row, 2, false);
}
TEST(MsgChannelChild, DISABLED_OversizedRecord) {
    const MsgField row[] = { 5, MSG_REP(128), MSG_BLK(65) };
    Register(71, row, 3, false);
}
TEST(MsgChannelChild, DISABLED_UnknownType) {
    const MsgField row[] = { 5, 13 };
    Register(73, row, 2, false);
}
TEST(MsgChannelChild, DISABLED_CountWithoutBlock) {
    const MsgField row[] = { 5, MSG_FIELD(MSG_FIELD_VAR_COUNT, 0, 4), MSG_U8 };
    Register(74, row, 3, false);
}

TEST_F(MsgConnFixture, DISABLED_SendUnknownCode) {
    MsgConnSend(m_conn, 4, CRecord(99).Bytes().data());
}
TEST_F(MsgConnFixture, DISABLED_SendWrongRecordSize) {
    std::string record = CRecord(TEST_MSG_INTS).U32(1).Bytes();
    MsgConnSend(m_conn, (uint32_t)record.size(), record.data());
}
TEST_F(MsgConnFixture, DISABLED_SendOverlongString) {
    std::string record = CRecord(TEST_MSG_STRING).Str(L"12345678", 8).U32(1).Bytes();
    MsgConnSend(m_conn, (uint32_t)record.size(), record.data());
}
TEST_F(MsgConnFixture, DISABLED_FlushBeforeHandshake) {
    uint32_t    paramBytes;
    const void* params = MsgConnGetKeyParams(&paramBytes);
    MsgConn*    conn = MsgConnCreate(nullptr, MSG_TEST_CHANNEL, nullptr, paramBytes, params, 0, nullptr);
    MsgConnFlush(conn);
}

// One run for every misuse child of the message layer (they start in parallel).
TEST(MsgMisuse, TableSenderAndCounterErrorsStopWithTheirRule) {
    const TestAssertCase cases[] = {
        { "MsgChannelChild.DISABLED_DuplicateCode", "!dst->count" },
        { "MsgChannelChild.DISABLED_OversizedRecord", "bytes <= MSG_MAX_BUFFER_SIZE" },
        { "MsgChannelChild.DISABLED_UnknownType", "No valid case for switch variable 'cmds[i]'" },
        { "MsgChannelChild.DISABLED_CountWithoutBlock", "!lastFieldMaxVarBytes" },
        { "MsgConnFixture.DISABLED_SendUnknownCode", "messageId < channel->m_sendMsgs.Count()" },
        { "MsgConnFixture.DISABLED_SendWrongRecordSize", "MsgDefErr: 3" },
        { "MsgConnFixture.DISABLED_SendOverlongString", "strLen < MSG_FIELD_COUNT_GET(f)" },
        { "MsgConnFixture.DISABLED_FlushBeforeHandshake", "mc->mode == MSGCONN_MODE_ENCRYPTED" },
        { "MsgPropChild.DISABLED_RemoveUnknownConnection", "index < m_count" },
        { "MsgPropChild.DISABLED_BadCounter", "counter < sizeof(s_tables)" },
    };
    TestExpectAssertions(cases);
}

}  // namespace
