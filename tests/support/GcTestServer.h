// Fakes for the network client's tests (and the client's end-to-end login
// test, which runs the product against the same login server): a server that speaks the server side
// of a message connection over real Winsock on a loopback address (the login
// server on channel 3's tables, the game server on the control rows), and a
// game thread: a background event context that runs posted jobs and records
// every result the client posts.
//
// The server side decodes the client's messages with the message layer's own
// codec on a test channel whose receive rows are the client's send rows (and
// the other way round), keyed with the session key the test peer derives, so
// every message is checked against the tables field by field.
#pragma once
#include "tests/base/os/win32/exe/LoopbackServer.h"
#include "tests/net/msg/MsgTestPeer.h"
#include "tests/support/GcTestRecord.h"

#include "base/os/Exe.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "engine/event/Event.h"
#include "net/msg/MsgPrivate.h"
#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcCatalogue.h"
#include "sk/net/cli/GcPrivate.h"
#include "TestChild.h"
#include "TestWait.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

constexpr int32_t GC_TEST_AUTH_CHANNEL = 0x83;
constexpr int32_t GC_TEST_GAME_CHANNEL = 0x80;
// The loopback game server's channel: every row of the client's game-server
// channel (control and every module's), reversed.
constexpr int32_t GC_TEST_LOOPBACK_CHANNEL = 0x84;

// --- Server side ------------------------------------------------------------

class CGcTestServer;

inline std::vector<MsgSendDef>& GcTestSendRows(int32_t channel) {
    static std::vector<MsgSendDef> rows[3];
    return rows[channel == GC_TEST_AUTH_CHANNEL ? 0 : channel == GC_TEST_LOOPBACK_CHANNEL ? 2 : 1];
}

inline uint32_t GcTestDispatch(const void* record, void* param);

// Registers the reversed tables once per process.
inline void GcTestRegisterChannels() {
    static bool done = false;
    if (done)
        return;
    done = true;
    static std::vector<MsgRecvDef> recv[2];
    struct {
        int32_t channel;
        void (*get)(const MsgSendDef**, uint32_t*, const MsgRecvDef**, uint32_t*);
    } channels[2] = { { GC_TEST_AUTH_CHANNEL, GcAuthGetTables }, { GC_TEST_GAME_CHANNEL, GcGameGetTables } };
    for (int i = 0; i < 2; ++i) {
        const MsgSendDef* send;
        const MsgRecvDef* rows;
        uint32_t sendCount, recvCount;
        channels[i].get(&send, &sendCount, &rows, &recvCount);
        for (uint32_t k = 0; k < sendCount; ++k)
            recv[i].push_back({ send[k].fields, send[k].count, GcTestDispatch });
        for (uint32_t k = 0; k < recvCount; ++k)
            GcTestSendRows(channels[i].channel).push_back({ rows[k].fields, rows[k].count });
        if (channels[i].channel == GC_TEST_GAME_CHANNEL) {
            // The agent protocol shares the game server's channel.
            const GcCatalogue& agent = GC_AGENT_MSG_CATALOGUE;
            for (uint32_t k = 0; k < agent.sendCount; ++k)
                recv[i].push_back({ agent.send[k].fields, agent.send[k].count, GcTestDispatch });
            for (uint32_t k = 0; k < agent.recvCount; ++k)
                GcTestSendRows(channels[i].channel).push_back({ agent.recv[k].fields, agent.recv[k].count });
        }
        MsgChannelRegisterProtocol(channels[i].channel, nullptr, GcTestSendRows(channels[i].channel).data(),
                                   (uint32_t)GcTestSendRows(channels[i].channel).size(), recv[i].data(),
                                   (uint32_t)recv[i].size());
    }
}

class CGcTestServer {
public:
    // host: the loopback address in host order (0x7F000001...); port 0: any.
    CGcTestServer(int32_t channel, uint32_t host, uint16_t port = 0)
        : m_channel(channel), m_server(host, port), m_host(host) {
        GcTestRegisterChannels();
    }
    ~CGcTestServer() { Close(); }
    CGcTestServer(const CGcTestServer&) = delete;
    CGcTestServer& operator=(const CGcTestServer&) = delete;

    bool     Bound() const { return m_server.Bound(); }
    uint16_t Port() const { return m_server.Port(); }
    ExeAddrRecord Address() const {
        ExeAddrRecord record = {};
        record.addr.family = AF_INET;
        record.addr.port = htons(m_server.Port());
        record.addr.addr = htonl(m_host);
        return record;
    }

    // Accepts a client, reads its connect header and answers the key
    // exchange. The header goes to *header.
    bool Accept(size_t headerBytes, std::string* header, uint32_t ms = TEST_WAIT_MS) {
        Close();
        if (!m_server.Accept(ms))
            return false;
        BOOL noDelay = TRUE;
        setsockopt(m_server.Client(), IPPROTO_TCP, TCP_NODELAY, (const char*)&noDelay, sizeof(noDelay));
        std::string pending = m_server.Receive(headerBytes + 2);
        if (pending.size() < headerBytes + 2)
            return false;
        *header = pending.substr(0, headerBytes);
        pending.erase(0, headerBytes);
        size_t publicBytes = (uint8_t)pending[1];
        if (pending.size() < publicBytes)
            pending += m_server.Receive(publicBytes - pending.size());
        std::string seed;
        uint8_t     key[20];
        CMsgTestPeer peer;
        if (!peer.Accept(&pending, &seed, 0x5E, key))
            return false;
        m_conn = MsgConnCreate(nullptr, m_channel, nullptr, 0, nullptr, 0, nullptr);
        std::string record = seed.substr(0, 2) + std::string((const char*)key, 20);
        if (!m_conn || !MsgConnReceive(m_conn, record.data(), (uint32_t)record.size(), this))
            return false;
        MsgRc4Init(&m_send, 20, key);
        m_server.Send(seed);
        if (!pending.empty())
            Feed(pending);
        return true;
    }

    // Sends one server message (its record in the codec's layout).
    void Send(const CGcRecord& record) {
        uint32_t code;
        memcpy(&code, record.Bytes().data(), 4);
        const MsgSendDef* row = nullptr;
        for (const MsgSendDef& r : GcTestSendRows(m_channel)) {
            if (r.fields[0] == code)
                row = &r;
        }
        ASSERT_NE(nullptr, row) << "server message " << code;
        ASSERT_EQ(MsgChannelCalcMsgBytes(row->fields, row->count, MSG_FIELD_MAX_RECV_BYTES), record.Bytes().size())
            << "record of server message " << code;
        uint8_t  wire[MSG_WIRE_BUFFER_SIZE];
        uint32_t bytes = MsgEncodeRecord(row, record.Bytes().data(), wire);
        std::string cipher(bytes, '\0');
        MsgRc4Crypt(&m_send, bytes, wire, &cipher[0]);
        m_server.Send(cipher);
    }

    // The next client message with that code; the ones before it are dropped
    // into Skipped(). False after the time-out or when the client closed.
    bool Expect(uint32_t code, GcTestRecord* out = nullptr) {
        for (;;) {
            while (!m_received.empty()) {
                GcTestRecord r = m_received.front();
                m_received.pop_front();
                if (r.code == code) {
                    if (out)
                        *out = r;
                    return true;
                }
                m_skipped.push_back(r.code);
            }
            std::string bytes = m_server.Receive(1);
            if (bytes.empty())
                return false;
            Feed(bytes);
        }
    }
    // Receives what arrives within ms; false once the client closed.
    bool Pump(uint32_t ms) {
        SetTimeout(ms);
        char buffer[4096];
        int  got = recv(m_server.Client(), buffer, (int)sizeof(buffer), 0);
        int  error = got < 0 ? WSAGetLastError() : 0;
        SetTimeout(TEST_WAIT_MS);
        if (got > 0)
            Feed(std::string(buffer, (size_t)got));
        return got > 0 || (got < 0 && error == WSAETIMEDOUT);
    }
    // The records received and not taken yet, oldest first.
    std::vector<GcTestRecord> TakeReceived() {
        std::vector<GcTestRecord> records(m_received.begin(), m_received.end());
        m_received.clear();
        return records;
    }
    // The codes that arrive within ms and were not taken yet.
    std::vector<uint32_t> Drain(uint32_t ms = 300) {
        SetTimeout(ms);
        for (std::string bytes = m_server.Receive(1); !bytes.empty(); bytes = m_server.Receive(1))
            Feed(bytes);
        SetTimeout(TEST_WAIT_MS);
        std::vector<uint32_t> codes;
        for (const GcTestRecord& r : m_received)
            codes.push_back(r.code);
        m_received.clear();
        return codes;
    }
    // True when the client closed the connection within ms.
    bool WaitClosed(uint32_t ms) {
        SetTimeout(ms);
        bool closed = m_server.WaitPeerClose();
        SetTimeout(TEST_WAIT_MS);
        return closed;
    }
    void Close() {
        m_server.CloseClient();
        if (m_conn)
            MsgConnClose(m_conn, 0, 0);
        m_conn = nullptr;
        m_received.clear();
    }
    const std::vector<uint32_t>& Skipped() const { return m_skipped; }

    void OnRecord(const void* record) {
        GcTestRecord r;
        memcpy(&r.code, record, 4);
        const MsgRecvDef* row = MsgChannelGetRecvMsg(m_conn->channel, r.code);
        uint32_t bytes = MsgChannelCalcMsgBytes(row->fields, row->count, MSG_FIELD_MAX_RECV_BYTES);
        r.bytes.assign((const char*)record, bytes);
        m_received.push_back(r);
        m_transcript.append(r.bytes);
    }
    // Every record received so far, decoded, back to back.
    const std::string& Transcript() const { return m_transcript; }

private:
    void SetTimeout(uint32_t ms) {
        DWORD timeout = ms;
        setsockopt(m_server.Client(), SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof(timeout));
    }
    void Feed(const std::string& bytes) {
        EXPECT_EQ(1u, MsgConnReceive(m_conn, bytes.data(), (uint32_t)bytes.size(), this)) << "client stream";
    }

    int32_t                  m_channel;
    CLoopbackServer          m_server;
    uint32_t                 m_host;
    MsgConn*                 m_conn = nullptr;
    MsgRc4                   m_send = {};
    std::deque<GcTestRecord> m_received;
    std::vector<uint32_t>    m_skipped;
    std::string              m_transcript;
};

inline uint32_t GcTestDispatch(const void* record, void* param) {
    static_cast<CGcTestServer*>(param)->OnRecord(record);
    return 1;
}

// --- Login server scripts ------------------------------------------------------

// A session's first messages as the server sees them.
struct GcTestSession {
    std::string  header;   // the 16-byte connect header
    GcTestRecord names;    // 1
    GcTestRecord build;    // 2: build number, machine id
    GcTestRecord keepAlive;  // 0
    GcTestRecord fileCrc;  // 35
};

// Accepts the client's session on the login server: its connect header,
// names (1) and build (2), the server's hello (1: 0x5151, version 7), then
// the client's keep-alive (0) and server-file CRC (35).
inline bool GcTestAcceptSession(CGcTestServer& auth, GcTestSession* out, uint32_t ms = TEST_WAIT_MS) {
    if (!auth.Accept(16, &out->header, ms) || !auth.Expect(1, &out->names) || !auth.Expect(2, &out->build))
        return false;
    auth.Send(CGcRecord(1).U32(0x5151).U32(7).U32(0).U32(0));
    return auth.Expect(0, &out->keepAlive) && auth.Expect(35, &out->fileCrc);
}

// The account the login server answers a login with.
constexpr uint8_t  GC_TEST_ACCOUNT_ID[16] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8,
                                             0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xA0};
constexpr uint8_t  GC_TEST_DISTRICT_ID[16] = {0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8,
                                              0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xD0};
constexpr uint8_t  GC_TEST_EXTRA[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr uint64_t GC_TEST_CONTENT_MASK = 0x4000000000000001ull;  // all access
constexpr uint64_t GC_TEST_UNLOCK_MASK = 0x10;

// What may change between scripts: the home region, the account value (its
// low byte is the accepted agreement version), the access masks, the e-mail
// status and whether a matrix-card challenge (34) comes with the login.
struct GcTestCharacterRecord {
    uint8_t              id;     // the first byte of the character's id
    uint32_t             value;
    std::wstring         name;
    std::vector<uint8_t> summary;  // at most 64 bytes
};
struct GcTestLoginReply {
    uint32_t region = 2;
    uint32_t value = 9;
    uint64_t contentMask = GC_TEST_CONTENT_MASK;  // 0 with unlockMask 0: neither PvE nor PvP access
    uint64_t unlockMask = GC_TEST_UNLOCK_MASK;
    uint32_t mailStatus = 1;
    uint32_t loginValue = 0x55;  // the account kind word
    bool     matrixCard = true;
    std::vector<GcTestCharacterRecord> characters = {{1, 100, L"Hero", {'a', 'b'}}, {2, 200, L"Alt", {'x', 'y', 'z'}}};
    std::vector<uint16_t>              products   = {9, 2, 3, 5};  // (id, count) pairs
    std::vector<uint8_t>               prefs      = {'p', 'r', 'e', 'f', 's'};  // the account's preference blob
};

// The login server's answer to the login transaction trans: the account
// (17: products 9 x2 and 3 x5, account value 3, counter 41), the reply's
// characters, by default "Hero" (value 100, summary "ab") and "Alt" (200,
// "xyz") (7), the
// preferences blob, by default "prefs" (22), the e-mail status (20), the matrix-card
// challenge (34) and reply 27 (0x61, 0x62) that closes the login.
inline void GcTestSendLoginReplies(CGcTestServer& auth, uint32_t trans, const GcTestLoginReply& reply = {}) {
    const uint32_t productBytes = (uint32_t)(reply.products.size() * 2 < 200 ? reply.products.size() * 2 : 200);
    auth.Send(CGcRecord(17).U32(trans).U32(reply.region).U32(reply.loginValue).Raw(&reply.contentMask, 8)
                  .Raw(&reply.unlockMask, 8).Raw(GC_TEST_ACCOUNT_ID, 16).Raw(GC_TEST_DISTRICT_ID, 16).U32(3)
                  .Arr(reply.products.data(), productBytes, 200).U32(reply.value).U32(41));
    for (const GcTestCharacterRecord& c : reply.characters) {
        const uint8_t id[16] = {c.id};
        auth.Send(CGcRecord(7).U32(trans).Raw(id, 16).U32(c.value).Str(c.name.c_str(), 20)
                      .Arr(c.summary.data(), (uint32_t)c.summary.size(), 64));
    }
    const uint32_t prefBytes = (uint32_t)(reply.prefs.size() < 2048 ? reply.prefs.size() : 2048);
    auth.Send(CGcRecord(22).U32(trans).Arr(reply.prefs.data(), prefBytes, 2048));
    auth.Send(CGcRecord(20).U32(trans).U32(reply.mailStatus));
    if (reply.matrixCard)
        auth.Send(CGcRecord(34).U32(trans).Raw(GC_TEST_EXTRA, 12));
    auth.Send(CGcRecord(27).U32(trans).U32(0x61).U32(0x62).U32(0));
}

// --- Game thread --------------------------------------------------------------

struct GcTestEvent {
    uint32_t    id;
    std::string payload;
};

class CGcGameThread {
public:
    static constexpr uint32_t JOB = 0x7FFF0001;

    CGcGameThread() {
        s_current = this;
        m_context = EventContextCreateBackground(OnCreate, 0, nullptr);
        m_run = std::async(std::launch::async, [] { ExeRun(); });
    }
    ~CGcGameThread() {
        Run([] { GcApiShutdown(); });
        EventShutdown();
        m_run.wait_for(TEST_WAIT);
        s_current = nullptr;
    }
    CGcGameThread(const CGcGameThread&) = delete;
    CGcGameThread& operator=(const CGcGameThread&) = delete;

    struct Job {
        std::function<void()> fn;
        std::promise<void>    done;
    };

    // Runs the job on the game thread and waits for it.
    void Run(std::function<void()> job) {
        Job j{ std::move(job), {} };
        auto future = j.done.get_future();
        Job* pointer = &j;
        EventPost(m_context, 0, JOB, &pointer, sizeof(pointer));
        ASSERT_EQ(std::future_status::ready, future.wait_for(TEST_WAIT));
    }
    template <class T>
    T Get(std::function<T()> query) {
        T value{};
        Run([&] { value = query(); });
        return value;
    }

    // The next result event with that id (earlier ones of other ids stay).
    bool WaitEvent(uint32_t id, GcTestEvent* out = nullptr, uint32_t ms = TEST_WAIT_MS) {
        std::unique_lock<std::mutex> lock(m_lock);
        bool found = m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            for (const GcTestEvent& e : m_events) {
                if (e.id == id)
                    return true;
            }
            return false;
        });
        if (!found)
            return false;
        for (auto it = m_events.begin(); it != m_events.end(); ++it) {
            if (it->id == id) {
                if (out)
                    *out = *it;
                m_events.erase(it);
                break;
            }
        }
        return true;
    }
    EventContext* Context() const { return m_context; }
    uint32_t Count(uint32_t id) {
        std::lock_guard<std::mutex> lock(m_lock);
        uint32_t n = 0;
        for (const GcTestEvent& e : m_events)
            n += e.id == id;
        return n;
    }

private:
    static void OnCreate(const EventMsg*, const void*) {
        EventSetHandler(EVENT_POSTED, OnPosted, 0);
        EventTimerAdd(FLUSH_SECONDS, OnFlush, 0);
    }
    // Output leaves at once, as the game's frames flush it.
    static constexpr float FLUSH_SECONDS = 0.005f;
    static void OnFlush(const EventMsg*, const void*) {
        GcApiFlush(0);
        EventTimerAdd(FLUSH_SECONDS, OnFlush, 0);
    }
    static void OnPosted(const EventMsg* msg, const void* payload) {
        EventPostedPayload head;
        memcpy(&head, payload, sizeof(head));
        const char* data = (const char*)payload + sizeof(head);
        if (head.msgId == JOB) {
            Job* job;
            memcpy(&job, data, sizeof(job));
            job->fn();
            GcApiFlush(0);
            job->done.set_value();
            return;
        }
        (void)msg;
        std::lock_guard<std::mutex> lock(s_current->m_lock);
        s_current->m_events.push_back({ head.msgId, std::string(data, head.bytes) });
        s_current->m_changed.notify_all();
    }

    static inline CGcGameThread* s_current = nullptr;
    EventContext*               m_context = nullptr;
    std::future<void>           m_run;
    std::mutex                  m_lock;
    std::condition_variable     m_changed;
    std::vector<GcTestEvent>    m_events;
};

// A fresh writable archive made the default one.
class CGcTestArchive {
public:
    explicit CGcTestArchive(const char* name) {
        std::string dir = TestTempDir(name) + "\\";
        std::wstring path(dir.begin(), dir.end());
        path += L"Test.arc";
        uint32_t error = 0;
        m_archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        EXPECT_NE(nullptr, m_archive);
        ArchiveSetDefault(m_archive);
        GcAuthForgetRunStateForTest();
    }
    ~CGcTestArchive() { HandleClose(m_archive); }
    CGcTestArchive(const CGcTestArchive&) = delete;
    CGcTestArchive& operator=(const CGcTestArchive&) = delete;

private:
    HArchive m_archive = nullptr;
};
