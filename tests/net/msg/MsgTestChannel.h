// A test protocol with one row per field type, registered on its own channel
// for both directions, and a fixture that opens an enciphered connection on a
// recording fake socket with the test peer on the other side.
#pragma once
#include "MsgTestPeer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

constexpr int32_t MSG_TEST_CHANNEL = 41;
// Every row of the test channel and TEST_MSG_MIXED, whose record is the
// largest.
constexpr int32_t MSG_TEST_MIXED_CHANNEL = 42;

enum : uint32_t {
    TEST_MSG_NONE = 1,     // (none)
    TEST_MSG_WORDS = 2,    // u32/1, u32b, u32x2, u32x3/5
    TEST_MSG_INTS = 3,     // u8, u16, u32, u16*
    TEST_MSG_BLOCKS = 4,   // blk6, blk2*, u32
    TEST_MSG_ARRAYS = 5,   // arr8x2, arr4x4 (type 10), u8
    TEST_MSG_STRING = 6,   // str8, u16
    TEST_MSG_GROUP = 7,    // u16, rep3{u8, str4}
    TEST_MSG_GROUP_ARR = 8,  // rep2{arr4x1}
    TEST_MSG_REFUSED = 9,  // u8; its handler refuses
    TEST_MSG_MIXED = 10,   // on MSG_TEST_MIXED_CHANNEL only: u8, u32/2, u32x2, blk4, arr4x2, str6, u16*, rep3{u8, str4, arr4x1, u32}
};

// What the handlers received, one record per message.
struct MsgTestReceived {
    std::vector<std::string> records;
    std::vector<void*>       params;
    uint32_t                 refuse = 0;
};
MsgTestReceived& MsgTestGetReceived();
uint32_t         MsgTestRecordBytes(uint32_t code);

// A message record built field by field.
class CRecord {
public:
    explicit CRecord(uint32_t code) { U32(code); }
    CRecord& U32(uint32_t v) { return Raw(&v, 4); }
    CRecord& Raw(const void* p, size_t n) {
        m_bytes.append((const char*)p, n);
        return *this;
    }
    // A string slot of `chars` characters, zero-filled behind the text.
    CRecord& Str(const wchar_t* s, size_t chars) {
        std::string slot(2 * chars, '\0');
        memcpy(&slot[0], s, 2 * wcslen(s));
        m_bytes += slot;
        return *this;
    }
    CRecord& Zeros(size_t n) {
        m_bytes.append(n, '\0');
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

uint32_t MsgTestCallback(void* param, uint32_t status);
struct MsgTestCallbackLog {
    std::vector<uint32_t> statuses;
    uint32_t              result = 1;
};
MsgTestCallbackLog& MsgTestGetCallbackLog();

// An enciphered connection on the test channel, its fake socket and its peer.
class MsgConnFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MsgTestGetReceived() = MsgTestReceived();
        MsgTestGetCallbackLog() = MsgTestCallbackLog();
        Open(&m_conn, &m_peer, CRecordingSockets::Fake(1));
    }
    void TearDown() override {
        if (m_conn)
            MsgConnClose(m_conn, 0, 0);
    }

    // Creates a connection and completes its handshake.
    void Open(MsgConn** conn, CMsgTestPeer* peer, IoSocket* socket) {
        uint32_t    paramBytes;
        const void* params = MsgConnGetKeyParams(&paramBytes);
        *conn = MsgConnCreate(socket, m_channel, MsgTestCallback, paramBytes, params, 0, nullptr);
        ASSERT_TRUE(*conn);
        std::string hello = m_sockets.Take(socket);
        std::string seed;
        ASSERT_TRUE(peer->Accept(&hello, &seed));
        EXPECT_TRUE(hello.empty());
        ASSERT_EQ(1u, MsgConnReceive(*conn, seed.data(), (uint32_t)seed.size(), this));
        ASSERT_EQ(MSGCONN_MODE_ENCRYPTED, MsgConnGetMode(*conn));
    }

    // Sends a record and returns the plaintext the peer reads.
    std::string SendAndRead(const std::string& record) {
        MsgConnSend(m_conn, (uint32_t)record.size(), record.data());
        MsgConnFlushPending(m_conn);
        return m_peer.Decipher(m_sockets.Take(CRecordingSockets::Fake(1)));
    }

    // Feeds plaintext from the peer in the given pieces.
    uint32_t Feed(const std::string& plain, const std::vector<size_t>& cuts = {}) {
        std::string cipher = m_peer.Encipher(plain);
        size_t      start = 0;
        uint32_t    result = 1;
        std::vector<size_t> ends = cuts;
        ends.push_back(cipher.size());
        for (size_t end : ends) {
            result = MsgConnReceive(m_conn, cipher.data() + start, (uint32_t)(end - start), this);
            start = end;
            if (!result)
                break;
        }
        return result;
    }

    int32_t           m_channel = MSG_TEST_CHANNEL;
    CRecordingSockets m_sockets;
    CMsgTestPeer      m_peer;
    MsgConn*          m_conn = nullptr;
};

// The same on the channel with the mixed row.
class MsgMixedFixture : public MsgConnFixture {
protected:
    MsgMixedFixture() { m_channel = MSG_TEST_MIXED_CHANNEL; }
};
