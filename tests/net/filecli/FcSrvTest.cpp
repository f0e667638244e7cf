// File-server connections on a fake platform: a clock the test moves, lookups
// the test answers, connects and sends recorded per socket. The parser is fed
// exactly the bytes a socket notification would carry.
#include "net/filecli/FcSrv.h"
#include "net/filecli/FileCli.h"
#include "base/os/IoSocket.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/services/Profile.h"
#include "FcTestArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One connect attempt as the client made it. The param has to be handed back in the answer, since
// that is how the client recognises the attempt; block holds the bytes passed along with the
// connect.
struct Connect {
    ExeSockAddr addr;
    uintptr_t   param;
    std::string block;
    bool        answered;
};

// Everything the fakes record or answer from. It is global because the platform and handler tables
// hold captureless lambdas, which can reach nothing in the fixture.
struct Fake {
    uint32_t                           now = 1000000;
    std::vector<Connect>               connects;
    std::vector<uint32_t>              lookups;
    std::map<IoSocket*, std::string>   sent;
    std::vector<IoSocket*>             disconnected;
    std::vector<std::string>           calls;
    // The file handler returns this entry. A file id never entered here reads as false, which
    // makes the client drop the connection.
    std::map<uint32_t, bool>           outstanding;
    std::vector<std::string>           files;
} g;

const FcSrvPlatform s_fake = {
    [] { return g.now; },
    [](uint32_t* key, const ExeSockAddr* addr, IoSocketNotifyProc, uintptr_t param, const void* data,
       uint32_t length) -> uint32_t {
        g.connects.push_back({ *addr, param, std::string((const char*)data, length), false });
        *key = (uint32_t)g.connects.size() * 2 + 1;
        // This is WSAEWOULDBLOCK, the usual result of a non-blocking connect under way; the
        // outcome comes later through a notification.
        return 10035;
    },
    // Cancelling fails every connect the test left unanswered, as the socket layer does.
    [](IoSocketNotifyProc notify, uint32_t) {
        for (Connect& connect : g.connects) {
            if (connect.answered)
                continue;
            // Marks the attempt so that a later cancel does not report it a second time.
            connect.answered = true;
            IoSocketConnectInfo info = {};
            info.connectParam = connect.param;
            uintptr_t word = 0;
            notify(nullptr, IO_SOCKET_FAILED, &info, &word);
        }
    },
    [](IoSocket* socket, const void* data, uint32_t length) -> uint32_t {
        g.sent[socket].append((const char*)data, length);
        return 1;
    },
    [](IoSocket* socket) { g.disconnected.push_back(socket); },
    [](IoSocket*) {},
    [](uint32_t index, const wchar_t*, uint16_t) { g.lookups.push_back(index); },
    // Cancelled lookups still report, with no address.
    [] {
        for (uint32_t index : g.lookups)
            FcSrvLookupDone(index, 0, nullptr);
    },
    [] { return false; },
    [] {},
};

const FcSrvHandler s_handler = {
    [](uint32_t program, uint32_t dep, uint32_t word) {
        g.calls.push_back("current " + std::to_string(program) + " " + std::to_string(dep) + " " +
                          std::to_string(word));
    },
    [] { g.calls.push_back("lost"); },
    [](uint32_t fileId, uint32_t crc, uint32_t output, uint32_t transfer, std::vector<uint8_t>* buffer) {
        EXPECT_EQ(transfer, buffer->size());
        g.files.push_back(std::string(buffer->begin(), buffer->end()));
        g.calls.push_back("file " + std::to_string(fileId) + " " + std::to_string(crc) + " " +
                          std::to_string(output));
        // The call is logged before the answer, so even a refused file appears in the calls,
        // followed by "lost".
        return g.outstanding[fileId];
    },
    [](uint32_t fileId) { g.calls.push_back("cancel " + std::to_string(fileId)); },
};

std::string U32(uint32_t v) { return std::string((const char*)&v, 4); }

// Frames a message: sequence byte, type byte, 16-bit little-endian length, body. The length counts
// the 4 header bytes, so an empty body gives 4 and a single word gives 8. Bodies above 65531 bytes
// would overflow it.
std::string Msg(uint8_t seq, uint8_t type, const std::string& body) {
    uint16_t length = (uint16_t)(4 + body.size());
    return std::string(1, (char)seq) + std::string(1, (char)type) + std::string((const char*)&length, 2) + body;
}

// On the wire dep precedes program, the reverse of the parameters. The leading 7 comes back as the
// third value of the "current" call, and a non-zero alternative replaces the program id.
std::string Hello(uint8_t seq, uint32_t program, uint32_t dep, uint32_t alternative = 0) {
    return Msg(seq, FC_MSG_SERVER_HELLO,
               U32(7) + U32(dep) + U32(program) + std::string(12, '\0') + U32(alternative));
}

std::string Header(uint8_t seq, uint32_t fileId, uint32_t output, uint32_t transfer, uint32_t crc = 0x1234) {
    return Msg(seq, FC_MSG_FILE_HEADER, U32(fileId) + U32(output) + U32(transfer) + U32(crc));
}

ExeAddrRecord Address(uint32_t host, uint16_t port = 6112) {
    ExeAddrRecord record = {};
    record.addr.family = 2;
    record.addr.addr = host;
    ExeAddrSetPort(port, &record.addr);
    return record;
}

// Made-up pointers that serve as identities and are never dereferenced by the fakes: connect 0 is
// 0x1000, connect 1 is 0x1010. They must not be null, which stands for a connect that failed.
IoSocket* SocketOf(size_t n) { return (IoSocket*)(uintptr_t)(0x1000 + 16 * n); }

class FcSrvTest : public ::testing::Test {
protected:
    // The archive, platform and handler have to be in place before FcSrvStartup, which starts the
    // name lookups at once. Some tests call TearDown and SetUp themselves to begin again, so the
    // pair must leave nothing behind.
    void SetUp() override {
        g = Fake();
        m_archive = FcTestOpenArchive("FcSrv");
        ASSERT_NE(nullptr, m_archive);
        ArchiveSetDefault(m_archive);
        FcSrvSetPlatform(&s_fake);
        FcSrvSetHandler(&s_handler);
        FcSrvStartup(0);
    }
    void TearDown() override {
        // Sockets whose word is still set are reported closed first, as the socket layer would do,
        // and the shutdown then runs with the fakes still installed. The loop does not use
        // Closed(), which erases from the map being walked.
        for (auto& [n, word] : m_words)
            if (word)
                FcSrvSocketNotify(SocketOf(n), IO_SOCKET_CLOSED, nullptr, &word);
        FcSrvShutdown();
        FcSrvSetHandler(nullptr);
        FcSrvSetPlatform(nullptr);
        m_words.clear();
        m_pending.clear();
        HandleClose(m_archive);
        m_archive = nullptr;
    }

    // Answers the connect numbered n; returns false when refused.
    bool Connected(size_t n) {
        IoSocketConnectInfo info = {};
        info.connectParam = g.connects.at(n).param;
        g.connects[n].answered = true;
        m_words[n] = 0;
        return FcSrvSocketNotify(SocketOf(n), IO_SOCKET_CONNECTED, &info, &m_words[n]) != 0;
    }
    // Feeds bytes as one notification; returns the result and what stays.
    uint32_t Feed(size_t n, std::string* pending, const std::string& bytes) {
        *pending += bytes;
        // Hands over all unconsumed bytes, then removes what the client consumed. If 3 bytes are
        // pending and none are taken, the next call offers those 3 with the new ones behind them.
        // The info points into pending, so the string must not change until the notification
        // returns.
        IoSocketReceiveInfo info = {};
        info.data = (uint8_t*)pending->data();
        info.bytes = (uint32_t)pending->size();
        uint32_t result = FcSrvSocketNotify(SocketOf(n), IO_SOCKET_RECEIVED, &info, &m_words[n]);
        pending->erase(0, info.consumed);
        return result;
    }
    uint32_t Feed(size_t n, const std::string& bytes) { return Feed(n, &m_pending[n], bytes); }
    void Failed(size_t n) {
        IoSocketConnectInfo info = {};
        info.connectParam = g.connects.at(n).param;
        g.connects[n].answered = true;
        // A failed connect never had a socket, so a throwaway word is enough and m_words gets no
        // entry.
        uintptr_t word = 0;
        FcSrvSocketNotify(nullptr, IO_SOCKET_FAILED, &info, &word);
    }
    // The entries go after the notification, which still needs the word. With them gone, TearDown
    // does not report the same socket closed again.
    void Closed(size_t n) {
        FcSrvSocketNotify(SocketOf(n), IO_SOCKET_CLOSED, nullptr, &m_words[n]);
        m_words.erase(n);
        m_pending.erase(n);
    }

    // One server in data centre 0, connected and current.
    void MakeCurrent() {
        // Name 0 resolves, its connect succeeds and the hello follows after 20 ms, quick enough to
        // become current without waiting for other data centres. The calls are cleared at the end
        // so that tests compare from an empty list. A failed assertion here leaves only this
        // helper, not the calling test.
        ExeAddrRecord record = Address(0x0100007F);
        FcSrvLookupDone(0, 1, &record);
        ASSERT_EQ(g.connects.size(), 1u);
        ASSERT_TRUE(Connected(0));
        g.now += 20;
        ASSERT_EQ(Feed(0, Hello(0xF1, 11, 22)), 1u);
        ASSERT_EQ(FcSrvGetState(), FILECLI_STATE_CURRENT);
        g.calls.clear();
    }

    HArchive                      m_archive = nullptr;
    // The word the client keeps for each socket, by connect number; zero means nothing is
    // attached. A std::map keeps a word at its address while others are added.
    std::map<size_t, uintptr_t>   m_words;
    std::map<size_t, std::string> m_pending;
};

TEST_F(FcSrvTest, LooksUpTwelveNamesAndSendsTheConnectBlock) {
    EXPECT_EQ(g.lookups.size(), 12u);
    EXPECT_EQ(FcSrvGetState(), FILECLI_STATE_NO_SERVER);
    ExeAddrRecord none[1] = {};
    for (uint32_t index = 0; index < 12; ++index)
        FcSrvLookupDone(index, 0, none);
    EXPECT_EQ(FcSrvGetState(), FILECLI_STATE_CONNECT_FAILURE);
    FcSrvLookupDone(99, 1, none);  // an index out of range is ignored

    ExeAddrRecord record = Address(0x0100007F);
    FcSrvLookupDone(0, 1, &record);
    EXPECT_EQ(FcSrvGetState(), FILECLI_STATE_KNOWN);
    ASSERT_EQ(g.connects.size(), 1u);
    std::string block = g.connects[0].block;
    // Five leading bytes and one message of 16: its header reads sequence F1, type 0, length
    // 0x0010, and 5 + 16 = 21. The program id is the first word of its body, at offset 9.
    ASSERT_EQ(block.size(), 21u);
    EXPECT_EQ(block.substr(0, 5), std::string("\x01\0\0\0\0", 5));
    EXPECT_EQ(block.substr(5, 4), std::string("\xF1\x00\x10\x00", 4));
    EXPECT_EQ(block.substr(9, 4), U32(1));  // the program id

    // A resolved name is not looked up again; the others are, after 30 s.
    g.lookups.clear();
    g.now += 30000;
    FcSrvTimerTick();
    EXPECT_EQ(g.lookups.size(), 11u);
    for (uint32_t index : g.lookups)
        EXPECT_NE(index, 0u);
}

TEST_F(FcSrvTest, HelloMakesTheServerCurrentAndFilesArriveSplitAtEveryByte) {
    MakeCurrent();
    FcRequestEntry entries[2] = { { 100, 0 }, { 101, 55 } };
    g.outstanding[100] = true;
    // Busy mode holds back the acknowledgement, so the check further down can expect nothing sent
    // for these 3000 bytes.
    FcSrvSetBusy(true);
    FcSrvSendRequests(2, entries);
    std::string& sent = g.sent[SocketOf(0)];
    // The send sequence advances once the server echoed it.
    EXPECT_EQ(sent, Msg(0xF2, FC_MSG_REQUEST, U32(100) + U32(0) + U32(101) + U32(55)));
    sent.clear();

    std::string payload(3000, '\0');
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = (char)(i * 7);
    std::string stream = Header(0xF2, 100, 5000, 3000) + Msg(0xF2, FC_MSG_FILE_DATA, payload.substr(0, 1000)) +
                         Msg(0xF2, FC_MSG_FILE_DATA, payload.substr(1000)) + Msg(0xF2, FC_MSG_DONE, "");
    ASSERT_GT(stream.size(), 1460u);  // the second data message is reassembled
    // The stream is 20 + 1004 + 2004 + 4 = 3032 bytes, so this splits it inside every header and
    // payload. A result of 1 keeps the connection open.
    for (size_t i = 0; i < stream.size(); ++i)
        ASSERT_EQ(Feed(0, stream.substr(i, 1)), 1u) << i;
    ASSERT_EQ(g.files.size(), 1u);
    EXPECT_EQ(g.files[0], payload);
    // The checksum 0x1234 prints as 4660, and the size is the 5000 output bytes, not the 3000
    // transferred.
    EXPECT_EQ(g.calls, std::vector<std::string>({ "file 100 4660 5000" }));
    // Busy and below the window: no acknowledgement yet. Idle: at once.
    EXPECT_EQ(sent, "");
    FcSrvProgress progress;
    FcSrvGetProgress(&progress);
    // Counts payload alone, without the 32 bytes of headers and framing.
    EXPECT_EQ(progress.totalReceived, 3000u);
    EXPECT_EQ(progress.fileTransfer, 0u);

    FcSrvSetBusy(false);
    g.outstanding[101] = true;
    ASSERT_EQ(Feed(0, Header(0xF2, 101, 3, 3) + Msg(0xF2, FC_MSG_FILE_DATA, "abc")), 1u);
    // One acknowledgement covers what was held back and the new data: 3000 + 3 = 3003.
    EXPECT_EQ(sent, Msg(0xF2, FC_MSG_RECEIVED, U32(3003)));
    sent.clear();

    // The cancel echo names the file the server was still serving.
    ASSERT_EQ(Feed(0, Msg(0xF2, FC_MSG_CANCEL, U32(101))), 1u);
    EXPECT_EQ(g.calls.back(), "cancel 101");
}

TEST_F(FcSrvTest, ProtocolErrorsDropTheConnection) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The length is 4 + 32769 = 32773 or 0x8005, low byte first. The case feeds only the 4 header
    // bytes, so the message must be refused by its length before any body arrives.
    std::string big = Msg(0xF1, FC_MSG_FILE_DATA, std::string(32769, 'x'));
    big[2] = (char)0x05;  // 32773 bytes
    big[3] = (char)0x80;
    const Case cases[] = {
        { "sequence neither current nor next", Msg(0xF3, FC_MSG_ACK, U32(0)) },
        { "length below the header", std::string("\xF1\x01\x03\x00", 4) },
        { "length above the largest message", big.substr(0, 4) },
        { "type 16 or more", Msg(0xF1, 16, U32(0)) },
        { "type the client sends", Msg(0xF1, FC_MSG_REQUEST, U32(0) + U32(0)) },
        { "short ack", Msg(0xF1, FC_MSG_ACK, "") },
        { "header while a file is in progress",
          Header(0xF1, 100, 10, 10) + Header(0xF1, 101, 10, 10) },
        { "header with no output bytes", Header(0xF1, 100, 0, 10) },
        { "header beyond the largest file", Header(0xF1, 100, 10, 0x3F00001) },
        { "data without a header", Msg(0xF1, FC_MSG_FILE_DATA, "abc") },
        { "data past the transfer", Header(0xF1, 100, 10, 2) + Msg(0xF1, FC_MSG_FILE_DATA, "abc") },
        { "empty data", Header(0xF1, 100, 10, 2) + Msg(0xF1, FC_MSG_FILE_DATA, "") },
        { "file that is not outstanding", Header(0xF1, 200, 2, 2) + Msg(0xF1, FC_MSG_FILE_DATA, "ab") },
    };
    for (const Case& c : cases) {
        // Each case ends with a lost connection, so it needs a fresh client. TearDown comes first
        // because the fixture has already run SetUp once.
        TearDown();
        SetUp();
        MakeCurrent();
        // File 100 is expected, so in the cases that use it the drop is due to the malformed
        // bytes; the last case uses 200, which is not.
        g.outstanding[100] = true;
        EXPECT_EQ(Feed(0, c.bytes), 0u) << c.name;
        EXPECT_EQ(g.calls.back(), "lost") << c.name;
        // The server falls back to known and not to a connect failure, since its address is still
        // resolved.
        EXPECT_EQ(FcSrvGetState(), FILECLI_STATE_KNOWN) << c.name;
        FcSrvProgress progress;
        FcSrvGetProgress(&progress);
        EXPECT_EQ(progress.fileTransfer, 0u) << c.name;  // the partial file is gone
        // A result of 0 asks for the socket to be closed; this reports that close as the socket
        // layer would.
        Closed(0);
    }
}

TEST_F(FcSrvTest, SequenceWrapsAndWindowMovesAfterFourRoundTrips) {
    MakeCurrent();
    std::string& sent = g.sent[SocketOf(0)];
    FcRequestEntry entry = { 100, 0 };
    // Follows the sequence the client moves to with each echoed request: 4 trips lead from 0xF1 to
    // 0xF5, and 16 more pass 0xFF and end at 0x05.
    uint8_t seq = 0xF1;
    // Four fast round trips double the window; the sequence wraps 0xFF -> 0x00.
    for (int i = 0; i < 4; ++i) {
        FcSrvSendRequests(1, &entry);
        seq = (uint8_t)(seq + 1);
        g.now += 10;
        // The echo of the new sequence completes a round trip, here 10 ms after the request.
        ASSERT_EQ(Feed(0, Msg(seq, FC_MSG_ACK, U32(0))), 1u);
    }
    EXPECT_NE(sent.find(Msg(0xF5, FC_MSG_WINDOW, U32(4) + U32(32768))), std::string::npos);
    sent.clear();
    for (int i = 0; i < 16; ++i) {
        FcSrvSendRequests(1, &entry);
        seq = (uint8_t)(seq + 1);
        g.now += 10;
        ASSERT_EQ(Feed(0, Msg(seq, FC_MSG_ACK, U32(0))), 1u) << i;
    }
    EXPECT_EQ(seq, 0x05);
    // The pattern is a type byte and the little-endian length 12. It omits the sequence byte in
    // front so that it matches at any sequence.
    EXPECT_EQ(sent.find(std::string("\x10\x0C\x00", 3)), std::string::npos) << "never above 32768";

    // Mode 1 (500 ms target, 512 start): slow round trips never go below 512.
    FcSrvSetWindowMode(1);
    // Changing the mode announces the new window at once; the message is 12 bytes, a 4-byte header
    // and two words.
    EXPECT_EQ(sent.substr(sent.size() - 12), Msg(0x05, FC_MSG_WINDOW, U32(4) + U32(512)));
    sent.clear();
    // Trips of 1000 ms are twice the target, yet no new window may be sent, because the size is
    // already at its lower limit.
    for (int i = 0; i < 8; ++i) {
        FcSrvSendRequests(1, &entry);
        seq = (uint8_t)(seq + 1);
        g.now += 1000;
        ASSERT_EQ(Feed(0, Msg(seq, FC_MSG_ACK, U32(0))), 1u);
    }
    EXPECT_EQ(sent.find(std::string("\x10\x0C\x00", 3)), std::string::npos);
}

TEST_F(FcSrvTest, KeepAliveAndIdleLimits) {
    MakeCurrent();
    std::string& sent = g.sent[SocketOf(0)];
    // The limits are tested to the millisecond: a keep-alive at 300000 ms of silence, then a drop
    // after another 60000 without an answer. The keep-alive carries the current sequence, 0xF1,
    // and does not advance it.
    g.now += 299999;
    FcSrvTimerTick();
    EXPECT_EQ(sent, "");
    g.now += 1;
    FcSrvTimerTick();
    EXPECT_EQ(sent, Msg(0xF1, FC_MSG_KEEP_ALIVE, ""));
    g.now += 59999;
    FcSrvTimerTick();
    EXPECT_EQ(FcSrvGetState(), FILECLI_STATE_CURRENT);
    g.now += 1;
    FcSrvTimerTick();
    EXPECT_EQ(g.calls, std::vector<std::string>({ "lost" }));
    EXPECT_EQ(g.disconnected, std::vector<IoSocket*>({ SocketOf(0) }));
    Closed(0);

    // Busy: 30 s without data drops the server.
    TearDown();
    SetUp();
    MakeCurrent();
    FcSrvSetBusy(true);
    g.now += 29999;
    FcSrvTimerTick();
    EXPECT_EQ(FcSrvGetState(), FILECLI_STATE_CURRENT);
    g.now += 1;
    FcSrvTimerTick();
    EXPECT_EQ(g.calls, std::vector<std::string>({ "lost" }));
}

TEST_F(FcSrvTest, SlowServersWaitUntilEveryDataCentreIsSettled) {
    // Data centres 0 (name 1), 1 (name 2) and 2 (name 3).
    ExeAddrRecord a = Address(0x0100007F), b = Address(0x0200007F), c = Address(0x0300007F);
    // Each answered name starts its own connect at once, so connect numbers 0 to 2 match the data
    // centres. Number 2 is never answered here; TearDown's shutdown cancels it.
    FcSrvLookupDone(0, 1, &a);
    FcSrvLookupDone(1, 1, &b);
    FcSrvLookupDone(2, 1, &c);
    ASSERT_EQ(g.connects.size(), 3u);
    ASSERT_TRUE(Connected(0));
    ASSERT_TRUE(Connected(1));
    g.now += 300;
    // Data centre 1 says hello first, but both took 300 ms, so the order of arrival must not
    // decide.
    ASSERT_EQ(Feed(1, Hello(0xF1, 12, 23, 99)), 1u);  // the alternative program id wins
    ASSERT_EQ(Feed(0, Hello(0xF1, 11, 22)), 1u);
    EXPECT_EQ(FcSrvGetState(), FILECLI_STATE_KNOWN);  // data centre 2 is still connecting
    // Brings the time since the attempt to exactly 300 + 2700 = 3000 ms, which is not yet enough.
    g.now += 2700;
    FcSrvTimerTick();
    EXPECT_EQ(FcSrvGetState(), FILECLI_STATE_KNOWN);
    g.now += 1;  // 3001 ms after its attempt, data centre 2 counts as settled
    FcSrvTimerTick();
    EXPECT_EQ(FcSrvGetState(), FILECLI_STATE_CURRENT);
    // A tie goes to the earlier data centre; the other connection is closed.
    EXPECT_EQ(g.calls, std::vector<std::string>({ "current 11 22 7" }));
    EXPECT_EQ(g.disconnected, std::vector<IoSocket*>({ SocketOf(1) }));
}

TEST_F(FcSrvTest, PortsAlternateAfterFailures) {
    ExeAddrRecord a = Address(0x0100007F);
    FcSrvLookupDone(0, 1, &a);
    Failed(0);
    // The retry is due 10000 ms after the failure, so one millisecond less must not start another
    // connect. The ports then run 6112, 80, 6112, 80.
    g.now += 9999;
    FcSrvTimerTick();
    ASSERT_EQ(g.connects.size(), 1u);
    g.now += 1;
    FcSrvTimerTick();
    ASSERT_EQ(g.connects.size(), 2u);
    EXPECT_EQ(ExeAddrGetPort(&g.connects[1].addr), 80);
    Failed(1);
    g.now += 10000;
    FcSrvTimerTick();
    ASSERT_EQ(g.connects.size(), 3u);
    EXPECT_EQ(ExeAddrGetPort(&g.connects[2].addr), 6112);
    // Closed before the hello: the other port again; a fast hello there becomes current.
    ASSERT_TRUE(Connected(2));
    // A connection that opens and closes without a hello counts as a failure too, so it also waits
    // 10 s and switches the port.
    Closed(2);
    g.now += 10000;
    FcSrvTimerTick();
    ASSERT_EQ(g.connects.size(), 4u);
    EXPECT_EQ(ExeAddrGetPort(&g.connects[3].addr), 80);
    ASSERT_TRUE(Connected(3));
    ASSERT_EQ(Feed(3, Hello(0xF1, 13, 24)), 1u);
    EXPECT_EQ(FcSrvGetState(), FILECLI_STATE_CURRENT);
    EXPECT_EQ(FcSrvGetClientPort(), 80u);
    EXPECT_EQ(FileCliGetClientPort(), 80u);

    // The port is saved in the settings 17 ticks later and read at the next start.
    for (int i = 0; i < 16; ++i)
        FcSrvTimerTick();
    EXPECT_FALSE(FileExists(nullptr, 1, 0));
    // The clock stands still through these calls, so the delay is counted in ticks and not in
    // milliseconds.
    FcSrvTimerTick();
    EXPECT_TRUE(FileExists(nullptr, 1, 0));
    Closed(3);
    FcSrvShutdown();
    // No lookup has been answered since this start, so the port 80 read below can only come from
    // the saved settings.
    FcSrvStartup(0);
    EXPECT_EQ(FcSrvGetClientPort(), 80u);
}

}  // namespace
