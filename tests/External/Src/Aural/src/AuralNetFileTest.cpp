// Net files against a loopback server of our own: URLs, the request and its
// credentials (kept from other servers a redirection names), statuses and
// redirections, SHOUTcast metadata taken out of the audio and made tags,
// chunked bodies, mms refused, and a stream of raw PCM over HTTP.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AuralTestSystem.h"
#include "TestWait.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_netfile.h"
#include "External/Src/Aural/src/aural_stream.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// Serves one scripted response per connection and keeps the requests.
class FakeServer {
public:
    // Binding to port 0 lets the system pick any free port, so servers can run side by side, as in
    // the credentials test. The responder gets the number of the connection, counted from 0, and
    // the request's head, and returns the raw bytes to send, status line included. It runs on the
    // worker thread, so whatever it captures by reference must outlive the server: declare those
    // variables first.
    explicit FakeServer(std::function<std::string(int, const std::string&)> respond) : mRespond(respond) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        mListener          = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at     = {};
        at.sin_family      = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(mListener, (sockaddr*)&at, sizeof(at));
        listen(mListener, 8);
        int length = sizeof(at);
        // The port chosen by bind is known only now; url() and the responders that name a port
        // depend on it.
        getsockname(mListener, (sockaddr*)&at, &length);
        port    = ntohs(at.sin_port);
        // Started last: serve() uses the listener at once, so it has to be bound and listening by
        // then.
        mWorker = std::thread([this] { serve(); });
    }
    // serve() looks at the flag at least every 100 ms while idle, so the join is short once the
    // current client is gone. The listener is closed after the join, since the worker may still be
    // in select() or accept() on it before that.
    ~FakeServer() {
        mStop = true;
        mWorker.join();
        closesocket(mListener);
        WSACleanup();
    }
    // Gives a copy taken under the lock, because the worker may append while a test looks at the
    // list.
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mLock);
        return mRequests;
    }
    // The user part goes in as it stands and must bring its own '@', as in "user:secret@"; left
    // empty, the URL names no credentials.
    std::string url(const std::string& path, const std::string& user = "") const {
        return "http://" + user + "127.0.0.1:" + std::to_string(port) + path;
    }

    unsigned short port = 0;

private:
    void serve() {
        // The index moves on only when a connection is answered, not on a round that timed out.
        for (int index = 0; !mStop;) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(mListener, &ready);
            // Zero seconds and 100000 microseconds: a blocking accept() would never notice mStop.
            // select() changes the set it is given, so the set is built again each round.
            timeval poll = {0, 100000};
            if (select(0, &ready, nullptr, nullptr, &poll) <= 0)
                continue;
            SOCKET client = accept(mListener, nullptr, nullptr);
            if (client == INVALID_SOCKET)
                continue;
            std::string request;
            char        c = 0;
            // Reading one byte at a time stops right after the blank line that ends the request's
            // head. It also stops if the client closes early, and then the partial request is kept
            // and answered like any other.
            while (request.find("\r\n\r\n") == std::string::npos && recv(client, &c, 1, 0) == 1)
                request += c;
            {
                // Recorded before the response goes out, so a test that has its answer also finds
                // the request in requests(). The inner scope frees the lock before the responder
                // runs, which may wait for a while.
                std::lock_guard<std::mutex> lock(mLock);
                mRequests.push_back(request);
            }
            std::string response = mRespond(index++, request);
            send(client, response.data(), (int)response.size(), 0);
            // Ends the sending side first, so the client sees the end of the data, then reads
            // until the client closes too. Closing with received bytes still unread could reset
            // the connection and lose part of the response. The next connection waits in the
            // backlog meanwhile.
            shutdown(client, SD_SEND);
            while (recv(client, &c, 1, 0) > 0) {
            }
            closesocket(client);
        }
    }

    std::function<std::string(int, const std::string&)> mRespond;
    SOCKET                                              mListener;
    std::thread                                         mWorker;
    std::atomic<bool>                                   mStop{false};
    std::mutex                                          mLock;
    std::vector<std::string>                            mRequests;
};

class NetFileTest : public testing::Test {
protected:
    // The network layer's lookup lock lives as long as the process uses the
    // network (a system's release ends it).
    void SetUp() override {
        OsNetInit();
        // Measured after OsNetInit(), so that what the network layer keeps for the whole process
        // is part of the starting value and not counted as a leak.
        mBefore = gGlobal->memPool->bytesInUse();
    }
    void TearDown() override {
        // A test that released a system has ended the network layer; starting it again brings the
        // pool back to the state SetUp() measured. For the other tests the layer is still up.
        OsNetInit();
        EXPECT_EQ(mBefore, gGlobal->memPool->bytesInUse());
    }
    // Everything the file delivers, and the result that ended it.
    static std::string ReadAll(NetFile& file, AURAL_RESULT* end) {
        // Reads in pieces of 64 bytes. The bytes are appended before the result is looked at, so
        // data that arrive together with the end of the file are not lost. A read that succeeds
        // with nothing delivered also ends the loop.
        std::string body;
        char        buffer[64];
        for (;;) {
            unsigned int got = 0;
            *end             = file.read(buffer, 1, sizeof(buffer), &got);
            body.append(buffer, got);
            if (*end != AURAL_RESULT_OK || got == 0)
                return body;
        }
    }
    static std::string Tag(NetFile& file, const char* name) {
        TagInfo info;
        if (file.mTags.getTag(name, 0, &info) != AURAL_RESULT_OK)
            return "<none>";
        return std::string((const char*)info.data);
    }
    int mBefore = 0;
};

TEST_F(NetFileTest, UrlsSplitIntoHostPortPathAndCredentials) {
    // The rows pin the finer rules: the scheme's case does not matter, backslashes count as
    // slashes, trailing white space is cut, an absent path becomes "/", and the port is 80 unless
    // the URL names one, for mms too. An '@' behind the first slash of the path belongs to the
    // path and makes no credentials.
    struct {
        const char*    url;
        AURAL_RESULT   result;
        const char*    host;
        unsigned short port;
        const char*    path;
        // The user part in Base64, everything before the '@': for user:pa:ss the second colon
        // stays in the password. Its 10 bytes become 16 characters, two of them padding.
        const char*    credentials;
        bool           mms;
    } cases[] = {
        {"http://user:pa:ss@radio.example:8000/live", AURAL_RESULT_OK, "radio.example", 8000, "/live",
         "dXNlcjpwYTpzcw==", false},
        {"http://radio.example", AURAL_RESULT_OK, "radio.example", 80, "/", "", false},
        {"HTTP:\\\\h/a/b.mp3 \t\n", AURAL_RESULT_OK, "h", 80, "/a/b.mp3", "", false},
        {"https://h:443/x", AURAL_RESULT_OK, "h", 443, "/x", "", false},
        {"mms://h/x", AURAL_RESULT_OK, "h", 80, "/x", "", true},
        {"http://h/a@b", AURAL_RESULT_OK, "h", 80, "/a@b", "", false},
        {"ftp://h/x", AURAL_RESULT_INVALID_PARAM, "", 0, "", "", false},
    };
    for (const auto& c : cases) {
        char           host[256] = {}, path[256] = {}, credentials[64] = {};
        unsigned short port = 0;
        bool           mms  = false;
        ASSERT_EQ(c.result, NetFile::parseUrl(c.url, host, 256, credentials, 64, &port, path, 256, &mms)) << c.url;
        // For a refused URL only the result counts; what the outputs then hold is not checked.
        if (c.result != AURAL_RESULT_OK)
            continue;
        EXPECT_STREQ(c.host, host) << c.url;
        EXPECT_EQ(c.port, port) << c.url;
        EXPECT_STREQ(c.path, path) << c.url;
        EXPECT_STREQ(c.credentials, credentials) << c.url;
        EXPECT_EQ(c.mms, mms) << c.url;
    }
    // Sizes include the terminator. Sixteen letters of host need 17 bytes, and so does the path
    // below, a slash and fifteen letters; both are refused with 16 instead of being cut short.
    char           host[16], path[16];
    unsigned short port = 0;
    std::string    longHost = "http://" + std::string(16, 'h') + "/x";
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM,
              NetFile::parseUrl(longHost.c_str(), host, 16, nullptr, 0, &port, path, 16, nullptr));
    std::string longPath = "http://h/" + std::string(15, 'p');
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM,
              NetFile::parseUrl(longPath.c_str(), host, 16, nullptr, 0, &port, path, 16, nullptr));
}

// The request; the credentials go to the server the URL names and not to
// the one it redirects to.
TEST_F(NetFileTest, RequestsCarryCredentialsOnlyToTheirServer) {
    // Declared before the first server, whose responder reads this one's port; it is therefore
    // listening before any redirection can name it, and it is destroyed after the other.
    FakeServer target([](int, const std::string&) {
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789");
    });
    // The location has no scheme, just host, port and path, and must be followed all the same.
    FakeServer first([&](int, const std::string&) {
        return "HTTP/1.1 302 Found\r\nServer: x\r\nLocation: 127.0.0.1:" + std::to_string(target.port) +
               "/moved.mp3\r\n\r\n";
    });
    NetFile file;
    ASSERT_EQ(AURAL_RESULT_OK, file.open(first.url("/song.mp3", "user:secret@").c_str(), 0, false, nullptr));
    // The length is that of the final answer; the redirection itself gave none.
    EXPECT_EQ(10u, file.mLength);
    AURAL_RESULT end  = AURAL_RESULT_OK;
    EXPECT_EQ("0123456789", ReadAll(file, &end));
    EXPECT_EQ(AURAL_RESULT_FILE_EOF, end);
    EXPECT_EQ(NetFile::SERVER_HTTP, file.mServer);
    EXPECT_EQ(NetFile::HINT_MP3, file.mHint);  // from the name asked for
    file.close();
    ASSERT_EQ(1u, first.requests().size());
    // The whole text is compared, so the order of the header lines and the missing space after
    // "Icy-MetaData:" count too. The second request must be the same but for its path and the
    // Authorization line, which it must not have.
    EXPECT_EQ("GET /song.mp3 HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Aural/22.2\r\nIcy-MetaData:1\r\n"
              "Authorization: Basic dXNlcjpzZWNyZXQ=\r\nConnection: close\r\n\r\n",
              first.requests()[0]);
    ASSERT_EQ(1u, target.requests().size());
    EXPECT_EQ("GET /moved.mp3 HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Aural/22.2\r\nIcy-MetaData:1\r\n"
              "Connection: close\r\n\r\n",
              target.requests()[0]);
}

TEST_F(NetFileTest, StatusesAndRedirectionsGiveTheirResults) {
    // The responder needs the server's port, but the server is built from the responder. The
    // pointer is captured by reference and set right after construction, before the first open()
    // can cause a request.
    FakeServer* self = nullptr;
    FakeServer  server([&](int index, const std::string& request) -> std::string {
        if (request.find("/loop") != std::string::npos)
            return "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:" + std::to_string(self->port) + "/loop\r\n\r\n";
        if (request.find("/nolocation") != std::string::npos)
            return "HTTP/1.1 307 Moved\r\n\r\n";
        // Same order as the results in expected[] below; the two lists have to be changed
        // together.
        static const char* const statuses[] = {"404 Not Found", "401 No", "403 No", "407 Proxy", "408 Late",
                                               "503 Busy",      "418 Teapot"};
        if (request.find("/garbage") != std::string::npos)
            return "SPDY/9 200 OK\r\n\r\n";
        // More header lines than a response may have, or than a redirection
        // is searched for its location.
        std::string lines;
        // Every line has the same length, so half of the string is half of the lines, given an
        // even limit. One line above the limit fails (/talkative), half of it passes (/chatty),
        // and a location behind a full limit of lines is not found (/far).
        for (int i = 0; i < NetFile::kMaxHeaderLines; ++i)
            lines += "icy-name: station\r\n";
        if (request.find("/talkative") != std::string::npos)
            return "ICY 200 OK\r\n" + lines + "icy-genre: more\r\n\r\nabc";
        if (request.find("/chatty") != std::string::npos)
            return "ICY 200 OK\r\n" + lines.substr(0, lines.size() / 2) + "\r\nabc";
        if (request.find("/far") != std::string::npos)
            return "HTTP/1.1 302 Found\r\n" + lines + "Location: http://127.0.0.1:" + std::to_string(self->port) +
                   "/chatty\r\n\r\n";
        (void)index;
        // Only the /status requests get this far, so each takes the next status. A run makes seven
        // of them, after which the remainder is back at 0, and a repeated run in the same process
        // starts with 404 again.
        static int next = 0;
        return std::string("HTTP/1.0 ") + statuses[next++ % 7] + "\r\n\r\n";
    });
    self = &server;
    AURAL_RESULT expected[] = {AURAL_RESULT_FILE_NOT_FOUND,   AURAL_RESULT_HTTP_ACCESS,  AURAL_RESULT_HTTP_ACCESS,
                               AURAL_RESULT_HTTP_PROXY_AUTH,  AURAL_RESULT_HTTP_TIMEOUT, AURAL_RESULT_HTTP_SERVER_ERROR,
                               AURAL_RESULT_HTTP};
    // 401 and 403 share one result, and 418, which has none of its own, gives the general HTTP
    // error.
    for (AURAL_RESULT want : expected) {
        NetFile file;
        EXPECT_EQ(want, file.open(server.url("/status").c_str(), 0, false, nullptr));
    }
    NetFile garbage;
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, garbage.open(server.url("/garbage").c_str(), 0, false, nullptr));
    NetFile nowhere;
    EXPECT_EQ(AURAL_RESULT_HTTP, nowhere.open(server.url("/nolocation").c_str(), 0, false, nullptr));
    NetFile talkative, chatty, distant;
    EXPECT_EQ(AURAL_RESULT_HTTP, talkative.open(server.url("/talkative").c_str(), 0, false, nullptr));
    ASSERT_EQ(AURAL_RESULT_OK, chatty.open(server.url("/chatty").c_str(), 0, false, nullptr));
    int tags = 0;
    chatty.mTags.getNumTags(&tags, nullptr);
    // All these lines carry the same name, and still each one becomes a tag of its own instead of
    // replacing the one before.
    EXPECT_EQ(NetFile::kMaxHeaderLines / 2, tags);
    chatty.close();
    // The location leads to /chatty, which opens well on its own, so the failure can only come
    // from the search for the location.
    EXPECT_EQ(AURAL_RESULT_HTTP, distant.open(server.url("/far").c_str(), 0, false, nullptr));
    // Sixteen redirections are followed; the seventeenth fails.
    size_t  before = server.requests().size();
    NetFile loop;
    EXPECT_EQ(AURAL_RESULT_HTTP, loop.open(server.url("/loop").c_str(), 0, false, nullptr));
    // The first request and sixteen followed redirections make 17 connections; the answer to the
    // last of them is one redirection too many.
    EXPECT_EQ(17u, server.requests().size() - before);
    // mms is refused without a connection.
    before = server.requests().size();
    NetFile mms;
    EXPECT_EQ(AURAL_RESULT_UNSUPPORTED,
              mms.open(("mms://127.0.0.1:" + std::to_string(server.port) + "/x").c_str(), 0, false, nullptr));
    // The URL names a server that is listening, so a connection attempt that sent a request would
    // show in the count.
    EXPECT_EQ(before, server.requests().size());
}

// Every 16 audio bytes a metadata block: its length byte times 16 bytes.
TEST_F(NetFileTest, ShoutcastMetadataLeavesTheAudioAndBecomesTags) {
    // The title splits at " - " into the artist Band and the title Song. The text is padded with
    // zeros to 64 bytes, which is a length byte of 4.
    std::string block = "StreamTitle='Band - Song';StreamUrl='http://x';";
    block.resize(64, '\0');
    // Padded to 32 bytes, a length byte of 2. Without a separator the whole title goes to the
    // artist.
    std::string plain = "StreamTitle='Solo';";
    plain.resize(32, '\0');
    std::string audio = "AAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBCCCCCCCCCCCCCCCCDDDD";
    // Audio 16, block of 64, audio 16, empty block, audio 16, block of 32, audio 4. The zero
    // length byte is added as a character, which the string keeps; it stands alone, with no block
    // after it. The 52 audio bytes must come out without a gap.
    std::string body  = audio.substr(0, 16) + '\x04' + block + audio.substr(16, 16) + '\0' + audio.substr(32, 16) +
                       '\x02' + plain + audio.substr(48);
    FakeServer server([&](int, const std::string&) {
        return "ICY 200 OK\r\nicy-name: Radio One\r\nicy-metaint:16\r\nicy-br:128\r\n\r\n" + body;
    });
    NetFile file;
    ASSERT_EQ(AURAL_RESULT_OK, file.open(server.url("/").c_str(), 0, false, nullptr));
    EXPECT_EQ(NetFile::SERVER_SHOUTCAST, file.mServer);
    // No Content-Length was sent, and this value means that the length is unknown.
    EXPECT_EQ(0xFFFFFFFFu, file.mLength);
    EXPECT_EQ("Radio One", Tag(file, "icy-name"));
    EXPECT_EQ("128", Tag(file, "icy-br"));
    AURAL_RESULT end = AURAL_RESULT_OK;
    // One read asks for 64 bytes, more than all the audio, so a single call may have to cross all
    // three metadata positions.
    EXPECT_EQ(audio, ReadAll(file, &end));
    EXPECT_EQ(AURAL_RESULT_FILE_EOF, end);
    // The last block seen names an artist without a title; the earlier
    // title stays as it was.
    EXPECT_EQ("Solo", Tag(file, "ARTIST"));
    EXPECT_EQ("Song", Tag(file, "TITLE"));
    EXPECT_EQ("http://x", Tag(file, "StreamUrl"));
    file.close();
}

TEST_F(NetFileTest, ChunkedBodiesEndAtTheEmptyChunk) {
    FakeServer server([](int, const std::string&) {
        // The sizes 5 and 6 count only the data and not the line ends around them. None of this
        // framing may reach the reader, who gets 11 bytes, and the zero chunk must end the file as
        // a known length would.
        return std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                           "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n");
    });
    NetFile file;
    ASSERT_EQ(AURAL_RESULT_OK, file.open(server.url("/x.ogg").c_str(), 0, false, nullptr));
    EXPECT_EQ(NetFile::HINT_OGG, file.mHint);
    AURAL_RESULT end = AURAL_RESULT_OK;
    EXPECT_EQ("hello world", ReadAll(file, &end));
    EXPECT_EQ(AURAL_RESULT_FILE_EOF, end);
    file.close();
}

TEST_F(NetFileTest, AStreamPlaysRawPcmOverHttp) {
    std::vector<int16_t> pcm(3000);
    // Runs from -7000 to 31987, which fits 16 bits without wrapping. No value occurs twice, so
    // data shifted by even one sample fail the comparison.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = (int16_t)(i * 13 - 7000);
    std::string bytes((const char*)pcm.data(), pcm.size() * 2);
    FakeServer  server([&](int, const std::string&) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
    });
    SystemI*                system = MakeTestSystem(TestSystemSetup());
    AURAL_CREATESOUNDEXINFO info   = PcmRecord(0, 1, 8000, AURAL_FORMAT_PCM16);
    info.decodeBufferSize          = 1024;
    SoundI* sound                  = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK,
              system->createSound(server.url("/tone.raw").c_str(),
                                  AURAL_MODE_OPEN_RAW | AURAL_MODE_CREATE_STREAM | AURAL_MODE_SOFTWARE | AURAL_MODE_2D,
                                  &info, &sound));
    ASSERT_TRUE(sound && sound->isStream());
    Stream* stream = (Stream*)sound;
    // The 6000 bytes of the body at 2 bytes per mono sample.
    EXPECT_EQ(3000u, stream->mLength);
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // Creating the stream has already filled the ring once. The lock starts at 0 and spans the
    // whole ring, in bytes, so the first part is compared from the start of the data.
    ASSERT_EQ(AURAL_RESULT_OK, stream->mRing->lock(0, stream->mRingLength * 2, &p1, &p2, &l1, &l2));
    EXPECT_EQ(0, memcmp(p1, pcm.data(), l1));
    stream->mRing->unlock(p1, p2, l1, l2);
    // Decoded on: the rest of the data follows the ring's first fill.
    std::vector<int16_t> rest(pcm.size() - stream->mRingLength);
    unsigned int         decoded = 0;
    // Decodes into the start of the ring again. It may deliver less than asked for near the end of
    // the data, so the lock and the comparison below use the count it reports.
    ASSERT_EQ(AURAL_RESULT_OK, stream->fill(0, stream->mRingLength, &decoded, false));
    ASSERT_EQ(AURAL_RESULT_OK, stream->mRing->lock(0, decoded * 2, &p1, &p2, &l1, &l2));
    EXPECT_EQ(0, memcmp(p1, pcm.data() + stream->mRingLength, decoded * 2));
    stream->mRing->unlock(p1, p2, l1, l2);
    EXPECT_EQ(AURAL_RESULT_OK, sound->release(true));
    EXPECT_EQ(AURAL_RESULT_OK, system->release());
}

// Made non-blocking, a net sound is connecting until the server answers and
// buffering while its first data are decoded, then ready.
std::atomic<int> s_stateWhileDecoding{-1};
// Called as the sound's read callback. The exchange succeeds only while the value is still -1, so
// the state of the first decode is kept and later calls, made when the sound may be ready, do not
// overwrite it.
AURAL_RESULT     KeepState(Sound* sound, void*, unsigned int) {
    int unseen = -1;
    s_stateWhileDecoding.compare_exchange_strong(unseen, ((SoundI*)sound)->mOpenState);
    return AURAL_RESULT_OK;
}

TEST_F(NetFileTest, ANonBlockingNetSoundConnectsThenBuffers) {
    std::string          bytes(6000, '\x11');
    // Hands the sound from the test to the server's thread. Like the other values the responder
    // uses, it is declared before the server and so outlives its thread.
    std::atomic<SoundI*> made{nullptr};
    std::atomic<int>     stateWhileAsked{-1};
    FakeServer           server([&](int, const std::string&) {
        // Holds the answer back until the test has stored the sound. The client is still waiting
        // for its response then, which is the moment whose state is wanted. It works only because
        // the non-blocking createSound() returns without the answer.
        TestWaitFor([&] { return made.load() != nullptr; });
        stateWhileAsked = made.load()->mOpenState;
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
    });
    SystemI*                system = MakeTestSystem(TestSystemSetup());
    AURAL_CREATESOUNDEXINFO info   = PcmRecord(0, 1, 8000, AURAL_FORMAT_PCM16);
    info.decodeBufferSize          = 1024;
    info.pcmReadCallback           = KeepState;
    SoundI* sound                  = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK,
              system->createSound(server.url("/tone.raw").c_str(),
                                  AURAL_MODE_OPEN_RAW | AURAL_MODE_CREATE_STREAM | AURAL_MODE_SOFTWARE |
                                      AURAL_MODE_2D | AURAL_NONBLOCKING,
                                  &info, &sound));
    ASSERT_NE(nullptr, sound);
    // Lets the waiting responder go on; before this the server sends nothing and the sound cannot
    // become ready.
    made      = sound;
    int state = -1;
    // An error ends the wait as well, so a failed open shows at once in the next check instead of
    // after the whole timeout.
    ASSERT_TRUE(TestWaitFor([&] {
        sound->getOpenState(&state, nullptr, nullptr);
        return state == AURAL_OPENSTATE_READY || state == AURAL_OPENSTATE_ERROR;
    }));
    EXPECT_EQ(AURAL_OPENSTATE_READY, state);
    EXPECT_EQ(AURAL_OPENSTATE_CONNECTING, stateWhileAsked.load());
    EXPECT_EQ(AURAL_OPENSTATE_BUFFERING, s_stateWhileDecoding.load());
    EXPECT_EQ(AURAL_RESULT_OK, sound->release(true));
    EXPECT_EQ(AURAL_RESULT_OK, system->release());
}

// A SHOUTcast server of raw PCM names no length: the stream is open-ended,
// never ends by its position and ends once the data do, the stream title
// reaching the sound's tags on the way.
TEST_F(NetFileTest, AnOpenEndedStreamEndsWithItsData) {
    std::vector<int16_t> pcm(3000);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = (int16_t)(i * 5 + 1);
    std::string audio((const char*)pcm.data(), pcm.size() * 2);
    // 26 characters padded to 32, hence the length byte of 2 in the body.
    std::string meta = "StreamTitle='Band - Song';";
    meta.resize(32, '\0');
    std::string body;
    // 6000 audio bytes make six pieces with five metadata blocks between them. The last piece gets
    // none, so the connection ends exactly where the next length byte would be due, and that must
    // count as the end of the data.
    for (size_t at = 0; at < audio.size(); at += 1000)
        body += audio.substr(at, 1000) + (at + 1000 < audio.size() ? '\x02' + meta : std::string());
    FakeServer server([&](int, const std::string&) { return "ICY 200 OK\r\nicy-metaint:1000\r\n\r\n" + body; });
    TestSystemSetup setup;
    setup.flags                    = SYSTEM_INIT_STREAM_FROM_UPDATE;
    SystemI*                system = MakeTestSystem(setup);
    AURAL_CREATESOUNDEXINFO info   = PcmRecord(0, 1, 8000, AURAL_FORMAT_PCM16);
    info.decodeBufferSize          = 512;
    SoundI* sound                  = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK,
              system->createSound(server.url("/live").c_str(),
                                  AURAL_MODE_OPEN_RAW | AURAL_MODE_CREATE_STREAM | AURAL_MODE_SOFTWARE | AURAL_MODE_2D,
                                  &info, &sound));
    ASSERT_TRUE(sound && sound->isStream());
    EXPECT_EQ(0xFFFFFFFFu, sound->mLength);
    Channel* channel = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, system->playSound(AURAL_CHANNEL_FREE, sound, false, &channel));
    bool on = true;
    // Bounded, so that a stream that never ends fails the check below instead of hanging the test.
    for (int i = 0; i < 200 && on; ++i) {
        ASSERT_EQ(AURAL_RESULT_OK, system->update());
        ASSERT_EQ(AURAL_RESULT_OK, channel->isPlaying(&on));
    }
    EXPECT_FALSE(on) << "the stream did not end with its data";
    int state = -1;
    EXPECT_EQ(AURAL_RESULT_OK, sound->getOpenState(&state, nullptr, nullptr));
    // Running out of data is the normal end here and must not leave the sound in an error state.
    EXPECT_EQ(AURAL_OPENSTATE_READY, state);
    // 6000 audio bytes at 2 bytes each; the 165 bytes of metadata, five times 1 + 32, must not
    // count as samples.
    EXPECT_EQ(3000u, ((Stream*)sound)->mPosition);
    TagInfo tag;
    ASSERT_NE(nullptr, sound->mCodec->mTags);
    ASSERT_EQ(AURAL_RESULT_OK, sound->mCodec->mTags->getTag("TITLE", 0, &tag));
    EXPECT_STREQ("Song", (const char*)tag.data);
    EXPECT_EQ(AURAL_RESULT_OK, sound->release(true));
    EXPECT_EQ(AURAL_RESULT_OK, system->release());
}

}  // namespace

