// A connection over real Winsock through the platform sockets, with the test
// peer speaking the server side on 127.0.0.1: handshake, RC4 both ways,
// traffic that arrives a byte at a time, a status record and a sticky failure.
#include "MsgTestChannel.h"
#include "tests/base/os/win32/exe/LoopbackServer.h"
#include "TestWait.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// The client's socket events; arrivals are handed to the test thread, which
// owns the connection as the game thread would.
struct ClientSocket {
    // ClientNotify changes the fields below under this lock, and the test thread takes it to wait
    // on them or to pop an arrival.
    std::mutex              mutex;
    std::condition_variable changed;
    IoSocket*               socket = nullptr;
    bool                    closed = false;
    std::deque<std::string> arrivals;

    template <class Pred>
    bool WaitUntil(Pred done) {
        // The predicate runs with the mutex held, so it may read the fields but must not lock
        // again. False means TEST_WAIT ran out with the predicate still false.
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, TEST_WAIT, [&] { return done(); });
    }
};

uint32_t ClientNotify(IoSocket* socket, uint32_t code, void* info, uintptr_t* userWord) {
    // The user word holds the client pointer only once the connected branch below has stored it.
    // Connected and failed events therefore take the pointer from the connect parameter, and later
    // events from the user word.
    ClientSocket* client = code == IO_SOCKET_CONNECTED || code == IO_SOCKET_FAILED
                               ? reinterpret_cast<ClientSocket*>(static_cast<IoSocketConnectInfo*>(info)->connectParam)
                               : reinterpret_cast<ClientSocket*>(*userWord);
    std::lock_guard<std::mutex> lock(client->mutex);
    if (code == IO_SOCKET_CONNECTED) {
        client->socket = socket;
        *userWord = reinterpret_cast<uintptr_t>(client);
    } else if (code == IO_SOCKET_RECEIVED) {
        IoSocketReceiveInfo* receive = static_cast<IoSocketReceiveInfo*>(info);
        // The bytes are copied because the test thread reads them after this call has returned.
        client->arrivals.emplace_back((const char*)receive->data, receive->bytes);
        // The whole arrival is taken even when it ends inside a message; joining the pieces is
        // left to MsgConnReceive.
        receive->consumed = receive->bytes;
    } else if (code == IO_SOCKET_CLOSED || code == IO_SOCKET_FAILED) {
        client->closed = true;
    }
    client->changed.notify_all();
    return 1;
}

class MsgLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both logs are process-wide statics, so what an earlier test left would count towards
        // this one's expectations.
        MsgTestGetReceived() = MsgTestReceived();
        MsgTestGetCallbackLog() = MsgTestCallbackLog();
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(m_server.Port());
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        uint32_t key;
        IoSocketConnect(&key, &addr, ClientNotify, reinterpret_cast<uintptr_t>(&m_client), nullptr, 0, 65535,
                        65535);
        ASSERT_TRUE(m_server.Accept());
        // The server's accept does not show that the client's event has run, and MsgConnCreate
        // needs the socket pointer which that event delivers.
        ASSERT_TRUE(m_client.WaitUntil([&] { return m_client.socket != nullptr; }));
        // Without this, Nagle's algorithm could hold back and join the peer's one-byte sends, and
        // the byte-at-a-time test would see larger pieces.
        BOOL noDelay = TRUE;
        setsockopt(m_server.Client(), IPPROTO_TCP, TCP_NODELAY, (const char*)&noDelay, sizeof(noDelay));

        uint32_t    paramBytes;
        const void* params = MsgConnGetKeyParams(&paramBytes);
        m_conn = MsgConnCreate(m_client.socket, MSG_TEST_CHANNEL, MsgTestCallback, paramBytes, params, 0, nullptr);
        ASSERT_TRUE(m_conn);
        // Byte 1 of the hello is the length of the whole record, these two bytes included. If it
        // says 66, 64 more are fetched. The casts keep lengths above 127 from turning negative.
        m_hello = m_server.Receive(2);
        ASSERT_GE(m_hello.size(), 2u);
        while (m_hello.size() < (uint8_t)m_hello[1])
            m_hello += m_server.Receive((uint8_t)m_hello[1] - m_hello.size());
    }
    void TearDown() override {
        IoSocketDisconnect(m_client.socket, 1);
        // m_client has to outlive the close event, which still reaches it through the user word.
        EXPECT_TRUE(m_client.WaitUntil([&] { return m_client.closed; }));
        if (m_conn)
            MsgConnClose(m_conn, 1, 0);
    }

    // Feeds every arrival until `count` messages were handled or one failed.
    uint32_t Pump(size_t count) {
        // The count is a total since SetUp, not a number of further messages. 0 means that
        // MsgConnReceive refused an arrival; 1 means that the count was reached or that no arrival
        // came within TEST_WAIT.
        for (;;) {
            if (MsgTestGetReceived().records.size() >= count)
                return 1;
            if (!m_client.WaitUntil([&] { return !m_client.arrivals.empty(); }))
                return 1;
            std::string arrival;
            {
                // Held for the pop alone, so that ClientNotify can queue more while the handlers
                // run.
                std::lock_guard<std::mutex> lock(m_client.mutex);
                arrival = m_client.arrivals.front();
                m_client.arrivals.pop_front();
            }
            ++m_arrivals;
            if (!MsgConnReceive(m_conn, arrival.data(), (uint32_t)arrival.size(), this))
                return 0;
        }
    }

    CLoopbackServer m_server;
    ClientSocket    m_client;
    MsgConn*        m_conn = nullptr;
    // Holds one RC4 stream per direction, so texts must be enciphered in the order in which they
    // are sent.
    CMsgTestPeer    m_peer;
    std::string     m_hello;
    uint32_t        m_arrivals = 0;
};

std::string Wire(std::initializer_list<uint8_t> bytes) {
    // The range constructor keeps zero bytes, at which a C string would end.
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(MsgLoopbackTest, BothDirectionsCarryEncipheredMessages) {
    std::string seed;
    // Takes the hello off m_hello and keys the peer, so it has to come before any Encipher or
    // Decipher.
    ASSERT_TRUE(m_peer.Accept(&m_hello, &seed));
    // The seed record and the first message leave in one send.
    m_server.Send(seed + m_peer.Encipher(Wire({ 3, 0, 0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0x78, 0x56 })));
    ASSERT_EQ(1u, Pump(1));
    EXPECT_EQ(std::vector<uint32_t>{ 0 }, MsgTestGetCallbackLog().statuses);
    // Fields are packed on the wire but take at least four bytes each in the record: code at 0,
    // 0xAB at 4, 0x1234 at 8, and EF BE AD DE at 12, low byte first.
    EXPECT_EQ(0xDEADBEEFu, *(const uint32_t*)(MsgTestGetReceived().records[0].data() + 12));

    MsgConnSetNagle(m_conn, 0);
    std::string record = CRecord(TEST_MSG_STRING).Str(L"hello", 8).U32(9).Bytes();
    MsgConnSend(m_conn, (uint32_t)record.size(), record.data());
    MsgConnSend(m_conn, (uint32_t)record.size(), record.data());
    MsgConnFlushPending(m_conn);
    // The wire form is the code, the character count, the five characters and the number: 2 + 2 +
    // 10 + 2 = 16 bytes. The record has 24, as its string slot is padded to eight characters.
    std::string one = Wire({ 6, 0, 5, 0, 'h', 0, 'e', 0, 'l', 0, 'l', 0, 'o', 0, 9, 0 });
    EXPECT_EQ(one + one, m_peer.Decipher(m_server.Receive(2 * one.size())));

    // A message sent a byte at a time, then three at once.
    std::string cipher = m_peer.Encipher(one);
    for (char c : cipher) {
        m_server.Send(std::string(1, c));
        // Gives each byte time to arrive alone; the expected result is the same if some arrive
        // together.
        Sleep(2);
    }
    ASSERT_EQ(1u, Pump(2));
    m_server.Send(m_peer.Encipher(one + one + one));
    ASSERT_EQ(1u, Pump(5));
    const std::string& last = MsgTestGetReceived().records[4];
    EXPECT_STREQ(L"hello", (const wchar_t*)(last.data() + 4));
    // The number follows the code and the full slot, 4 + 2 * 8 = 20, however short the text is.
    EXPECT_EQ(9u, *(const uint32_t*)(last.data() + 20));
}

TEST_F(MsgLoopbackTest, AStatusRecordEndsTheHandshake) {
    // Type 2, length 6, then the status 7 as four bytes, low byte first. It goes out in plain, as
    // no keys exist yet.
    m_server.Send(Wire({ 2, 6, 7, 0, 0, 0 }));
    EXPECT_EQ(0u, Pump(1));
    EXPECT_EQ(std::vector<uint32_t>{ 7 }, MsgTestGetCallbackLog().statuses);
}

TEST_F(MsgLoopbackTest, AFailedStreamStaysFailed) {
    std::string seed;
    ASSERT_TRUE(m_peer.Accept(&m_hello, &seed));
    // The seed is good, so the handshake succeeds and the failure comes from code 0x63, for which
    // the channel has no row.
    m_server.Send(seed + m_peer.Encipher(Wire({ 0x63, 0 })));
    EXPECT_EQ(0u, Pump(1));
    // Code 1 is a complete message without fields that a healthy connection would take, so the
    // second 0 comes from the earlier failure.
    m_server.Send(m_peer.Encipher(Wire({ 1, 0 })));
    EXPECT_EQ(0u, Pump(1));
    EXPECT_TRUE(MsgTestGetReceived().records.empty());
}

}  // namespace
