// The connection: handshake records, the key exchange against the test peer
// and an independent transcript, the send buffer and the flush queue.
#include "MsgTestChannel.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"

#include <cmath>

namespace {

std::string Bytes(std::initializer_list<uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A connection still in its handshake, with the peer's reply ready.
class MsgHandshakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        MsgTestGetReceived() = MsgTestReceived();
        MsgTestGetCallbackLog() = MsgTestCallbackLog();
        uint32_t    paramBytes;
        const void* params = MsgConnGetKeyParams(&paramBytes);
        m_conn = MsgConnCreate(SOCKET, MSG_TEST_CHANNEL, MsgTestCallback, paramBytes, params, 0, nullptr);
        ASSERT_TRUE(m_conn);
        std::string hello = m_sockets.Take(SOCKET);
        ASSERT_GE(hello.size(), 2u);
        EXPECT_EQ(0, hello[0]);
        EXPECT_EQ(hello.size(), (uint8_t)hello[1]);
        EXPECT_LE(hello.size(), 66u);
        ASSERT_TRUE(m_peer.Accept(&hello, &m_seed));
    }
    void TearDown() override { MsgConnClose(m_conn, 0, 0); }

    uint32_t Receive(const std::string& bytes) {
        return MsgConnReceive(m_conn, bytes.data(), (uint32_t)bytes.size(), nullptr);
    }

    static inline IoSocket* const SOCKET = CRecordingSockets::Fake(3);
    CRecordingSockets m_sockets;
    CMsgTestPeer      m_peer;
    MsgConn*          m_conn = nullptr;
    std::string       m_seed;
};

TEST_F(MsgHandshakeTest, SeedAndFirstMessageInOneArrivalAreBothHandled) {
    EXPECT_EQ(1u, Receive(m_seed + m_peer.Encipher(Bytes({ 1, 0 }))));
    EXPECT_EQ(std::vector<uint32_t>{ 0 }, MsgTestGetCallbackLog().statuses);
    EXPECT_EQ(1u, MsgTestGetReceived().records.size());
}

TEST_F(MsgHandshakeTest, ARecordSplitAtAnyByteIsKeptUntilWhole) {
    std::string arrival = m_seed + m_peer.Encipher(Bytes({ 1, 0 }));
    for (size_t k = 0; k < arrival.size(); ++k)
        ASSERT_EQ(1u, Receive(arrival.substr(k, 1))) << k;
    EXPECT_EQ(MSGCONN_MODE_ENCRYPTED, MsgConnGetMode(m_conn));
    EXPECT_EQ(1u, MsgTestGetReceived().records.size());
}

TEST_F(MsgHandshakeTest, AStatusRecordReportsItsCodeAndFails) {
    EXPECT_EQ(0u, Receive(Bytes({ 2, 6, 7, 0, 0, 0 })));
    EXPECT_EQ(std::vector<uint32_t>{ 7 }, MsgTestGetCallbackLog().statuses);
    EXPECT_EQ(0u, Receive(m_seed));
}

TEST_F(MsgHandshakeTest, AnOwnerThatRefusesTheSeedFailsTheConnection) {
    MsgTestGetCallbackLog().result = 0;
    EXPECT_EQ(0u, Receive(m_seed));
}

TEST(MsgHandshake, MalformedRecordsFail) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "length 0", Bytes({ 1, 0 }) },
        { "type 3", Bytes({ 3, 2 }) },
        { "client record from the server", Bytes({ 0, 3, 9 }) },
        { "seed of 21 bytes", Bytes({ 1, 21 }) + std::string(19, 'x') },
        { "seed of 23 bytes", Bytes({ 1, 23 }) + std::string(21, 'x') },
        { "status of 5 bytes", Bytes({ 2, 5, 7, 0, 0 }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsgConn* conn = MsgConnCreate(nullptr, MSG_TEST_CHANNEL, MsgTestCallback, 0, nullptr, 0, nullptr);
        ASSERT_TRUE(conn);
        EXPECT_EQ(0u, MsgConnReceive(conn, c.bytes.data(), (uint32_t)c.bytes.size(), nullptr));
        EXPECT_EQ(MSGCONN_MODE_HANDSHAKE, MsgConnGetMode(conn));
        MsgConnClose(conn, 0, 0);
    }
}

TEST_F(MsgHandshakeTest, MessagesSentBeforeTheHandshakeVanish) {
    uint32_t    writes = m_sockets.Writes(SOCKET);  // the handshake record
    std::string record = CRecord(TEST_MSG_NONE).Bytes();
    MsgConnSend(m_conn, (uint32_t)record.size(), record.data());
    ASSERT_EQ(1u, Receive(m_seed));
    MsgConnFlushPending(m_conn);
    EXPECT_EQ(writes, m_sockets.Writes(SOCKET));
}

TEST(MsgConnCreate, AnUnknownChannelGivesNoConnection) {
    EXPECT_EQ(nullptr, MsgConnCreate(nullptr, 99, nullptr, 0, nullptr, 0, nullptr));
}

// The transcript of a fixed private exponent and seed, computed apart from
// this code: the public value, then the first enciphered message.
TEST(MsgConnTranscript, AFixedExponentGivesTheKnownBytes) {
    static const uint8_t exponent[64] = {
        0x03, 0x14, 0x25, 0x36, 0x47, 0x58, 0x69, 0x7a, 0x8b, 0x9c, 0xad, 0xbe, 0xcf, 0xe0, 0xf1, 0x02,
        0x13, 0x24, 0x35, 0x46, 0x57, 0x68, 0x79, 0x8a, 0x9b, 0xac, 0xbd, 0xce, 0xdf, 0xf0, 0x01, 0x12,
        0x23, 0x34, 0x45, 0x56, 0x67, 0x78, 0x89, 0x9a, 0xab, 0xbc, 0xcd, 0xde, 0xef, 0x00, 0x11, 0x22,
        0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff, 0x10, 0x21, 0x32,
    };
    static const uint8_t seed[22] = { 1,    22,   0xa0, 0xa3, 0xa6, 0xa9, 0xac, 0xaf, 0xb2, 0xb5, 0xb8,
                                      0xbb, 0xbe, 0xc1, 0xc4, 0xc7, 0xca, 0xcd, 0xd0, 0xd3, 0xd6, 0xd9 };
    static const uint8_t hello[66] = {
        0x00, 0x42, 0x51, 0xdb, 0x47, 0x33, 0xde, 0x22, 0x2d, 0x81, 0xbc, 0x41, 0x38, 0x94, 0xe6, 0x7b, 0xb0,
        0x38, 0x74, 0xd6, 0x77, 0x8d, 0x4d, 0x88, 0x08, 0xfe, 0x1e, 0xb8, 0x45, 0x63, 0xd6, 0x73, 0xa2, 0xcf,
        0xbf, 0x33, 0xa6, 0x1b, 0xb4, 0xcc, 0x4f, 0xb2, 0x22, 0x62, 0x0b, 0x64, 0xe4, 0x1b, 0x13, 0xab, 0xd6,
        0x54, 0x72, 0xf9, 0x05, 0x0b, 0x25, 0xf1, 0x26, 0xb8, 0x16, 0xe5, 0x83, 0x03, 0xc0, 0x89,
    };
    // Message 3 {u8 0xAB, u16 0x1234, u32 0xDEADBEEF, u16 0x5678}, enciphered.
    static const uint8_t message[11] = { 0x3a, 0x3e, 0x78, 0x10, 0x18, 0x88, 0x19, 0xdb, 0x5f, 0x2e, 0x58 };

    MsgTestGetReceived() = MsgTestReceived();
    CRecordingSockets sockets;
    IoSocket*         socket = CRecordingSockets::Fake(4);
    MsgConnSetExponentForTest(exponent, sizeof(exponent));
    uint32_t    paramBytes;
    const void* params = MsgConnGetKeyParams(&paramBytes);
    MsgConn*    conn = MsgConnCreate(socket, MSG_TEST_CHANNEL, nullptr, paramBytes, params, 0, nullptr);
    MsgConnSetExponentForTest(nullptr, 0);
    ASSERT_TRUE(conn);
    EXPECT_EQ(std::string((const char*)hello, sizeof(hello)), sockets.Take(socket));
    ASSERT_EQ(1u, MsgConnReceive(conn, seed, sizeof(seed), nullptr));

    std::string record = CRecord(TEST_MSG_INTS).U32(0xAB).U32(0x1234).U32(0xDEADBEEF).U32(0x5678).Bytes();
    MsgConnSend(conn, (uint32_t)record.size(), record.data());
    MsgConnFlushPending(conn);
    EXPECT_EQ(std::string((const char*)message, sizeof(message)), sockets.Take(socket));
    // The server's first bytes use the same keystream start.
    ASSERT_EQ(1u, MsgConnReceive(conn, message, sizeof(message), nullptr));
    ASSERT_EQ(1u, MsgTestGetReceived().records.size());
    EXPECT_EQ(record, MsgTestGetReceived().records[0]);
    MsgConnClose(conn, 0, 0);
}

TEST(MsgConnTranscript, TwoConnectionsDrawDifferentExponents) {
    CRecordingSockets sockets;
    uint32_t          paramBytes;
    const void*       params = MsgConnGetKeyParams(&paramBytes);
    MsgConn* a = MsgConnCreate(CRecordingSockets::Fake(5), MSG_TEST_CHANNEL, nullptr, paramBytes, params, 20,
                               "same key material...");
    MsgConn* b = MsgConnCreate(CRecordingSockets::Fake(6), MSG_TEST_CHANNEL, nullptr, paramBytes, params, 20,
                               "same key material...");
    EXPECT_NE(sockets.Take(CRecordingSockets::Fake(5)), sockets.Take(CRecordingSockets::Fake(6)));
    MsgConnClose(a, 0, 0);
    MsgConnClose(b, 0, 0);
}

TEST(MsgConnKeyParams, AnotherBlockCanBeInstalledAndAWrongVersionAgreesNothing) {
    uint32_t bytes;
    const MsgKeyParams* product = (const MsgKeyParams*)MsgConnGetKeyParams(&bytes);
    EXPECT_EQ(MSG_KEY_PARAMS_BYTES, bytes);
    EXPECT_EQ(1u, product->version);
    EXPECT_EQ(4u, product->generator);
    EXPECT_EQ(0x8C, product->prime[63]);  // a full 512-bit prime

    MsgKeyParams other = *product;
    other.version = 2;
    MsgConnSetKeyParamsForTest(&other, sizeof(other));
    const void* installed = MsgConnGetKeyParams(&bytes);
    MsgConnSetKeyParamsForTest(nullptr, 0);
    EXPECT_EQ(&other, installed);

    // Without agreement the public value is empty and the key is the seed.
    CRecordingSockets sockets;
    IoSocket*         socket = CRecordingSockets::Fake(7);
    MsgConn* conn = MsgConnCreate(socket, MSG_TEST_CHANNEL, nullptr, sizeof(other), &other, 0, nullptr);
    EXPECT_EQ(Bytes({ 0, 2 }), sockets.Take(socket));
    std::string seed = Bytes({ 1, 22 }) + std::string(20, '\x33');
    ASSERT_EQ(1u, MsgConnReceive(conn, seed.data(), (uint32_t)seed.size(), nullptr));
    CMsgTestPeer peer;
    peer.Key((const uint8_t*)seed.data() + 2);
    std::string record = CRecord(TEST_MSG_NONE).Bytes();
    MsgConnSend(conn, 4, record.data());
    MsgConnFlushPending(conn);
    EXPECT_EQ(Bytes({ 1, 0 }), peer.Decipher(sockets.Take(socket)));
    MsgConnClose(conn, 0, 0);
}

TEST_F(MsgConnFixture, TheBufferIsWrittenWhenExactlyFull) {
    IoSocket*   socket = CRecordingSockets::Fake(1);
    uint32_t    writes = m_sockets.Writes(socket);  // the handshake record
    std::string full(MSGCONN_SEND_BYTES, 'a');
    MsgConnAppend(m_conn, (uint32_t)full.size(), full.data());
    EXPECT_EQ(writes + 1, m_sockets.Writes(socket));
    EXPECT_EQ(full, m_peer.Decipher(m_sockets.Take(socket)));

    std::string more(MSGCONN_SEND_BYTES + 1, 'b');
    MsgConnAppend(m_conn, (uint32_t)more.size(), more.data());
    EXPECT_EQ(writes + 2, m_sockets.Writes(socket));
    EXPECT_EQ(more.substr(0, MSGCONN_SEND_BYTES), m_peer.Decipher(m_sockets.Take(socket)));
    MsgConnFlushPending(m_conn);
    EXPECT_EQ(writes + 3, m_sockets.Writes(socket));
    EXPECT_EQ("b", m_peer.Decipher(m_sockets.Take(socket)));
    MsgConnFlushPending(m_conn);
    EXPECT_EQ(writes + 3, m_sockets.Writes(socket));

    MsgConnSetNagle(m_conn, 0);
    EXPECT_EQ(0u, m_sockets.LastOption(socket));
}

TEST(MsgConnFlush, WithoutASocketTheBufferEmptiesUnwritten) {
    MsgConn*    conn = MsgConnCreate(nullptr, MSG_TEST_CHANNEL, nullptr, 0, nullptr, 0, nullptr);
    std::string seed = Bytes({ 1, 22 }) + std::string(20, '\x01');
    ASSERT_EQ(1u, MsgConnReceive(conn, seed.data(), (uint32_t)seed.size(), nullptr));
    std::string record = CRecord(TEST_MSG_NONE).Bytes();
    MsgConnSend(conn, 4, record.data());
    MsgConnFlush(conn);
    MsgConnClose(conn, 0, 0);
}

TEST_F(MsgConnFixture, TheQueueFlushesWhatWasSentAndForgetsIt) {
    // The queue reads the clock of an interactive context set by the test.
    PropContext* context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContext* previous = PropContextGet();
    PropContextSet(context);
    TimeEnableContextClock();
    TimeSetRealTime(TIME_EPOCH_FILETIME, 100000);

    MsgQueue* queue = MsgQueueCreate(16);
    EXPECT_TRUE(std::isinf(MsgQueueGetSecondsToFlush(queue)));
    MsgConnSetQueue(m_conn, queue);
    std::string record = CRecord(TEST_MSG_NONE).Bytes();
    MsgConnSend(m_conn, 4, record.data());
    EXPECT_LE(MsgQueueGetSecondsToFlush(queue), 0.0f);  // the first flush is due at once
    MsgQueueFlush(queue);
    EXPECT_EQ(Bytes({ 1, 0 }), m_peer.Decipher(m_sockets.Take(CRecordingSockets::Fake(1))));
    EXPECT_TRUE(std::isinf(MsgQueueGetSecondsToFlush(queue)));

    MsgConnSend(m_conn, 4, record.data());
    TimeAdvance(10);
    EXPECT_FLOAT_EQ(0.006f, MsgQueueGetSecondsToFlush(queue));
    MsgQueueSetPeriod(queue, 5);
    EXPECT_FLOAT_EQ(-0.005f, MsgQueueGetSecondsToFlush(queue));
    MsgQueueFlush(queue);
    EXPECT_EQ(Bytes({ 1, 0 }), m_peer.Decipher(m_sockets.Take(CRecordingSockets::Fake(1))));
    // A connection attached but not listed forgets a destroyed queue too.
    MsgQueueDestroy(queue);
    MsgConnSend(m_conn, 4, record.data());
    MsgConnFlushPending(m_conn);
    EXPECT_EQ(Bytes({ 1, 0 }), m_peer.Decipher(m_sockets.Take(CRecordingSockets::Fake(1))));

    TimeDisableContextClock();
    PropContextSet(previous);
    PropContextDestroy(context);
}

}  // namespace
