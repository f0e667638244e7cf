// The file client over real sockets: a fake file server on a loopback
// address answers the client's requests from its own thread. Only the host
// lookups are faked (the file servers' names do not resolve here); the
// socket layer, the timers and the archive are real.
#include "net/filecli/FileCli.h"
#include "net/filecli/FcSrv.h"
#include "net/filecli/FcStore.h"
#include "base/os/win32/exe/ExeAddr.h"
#include "base/rtl/Handle.h"
#include "tests/base/os/win32/exe/LoopbackServer.h"
#include "FcFakeServer.h"
#include "FcTestArchive.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

uint16_t s_port = 0;

void AnswerLookup(uint32_t index, const wchar_t*, uint16_t) {
    if (index != 0) {
        FcSrvLookupDone(index, 0, nullptr);
        return;
    }
    ExeAddrRecord record = {};
    record.addr.family = 2;
    record.addr.addr = 0x0100007F;
    ExeAddrSetPort(s_port, &record.addr);
    FcSrvLookupDone(0, 1, &record);
}

// Serves one connection until the client closes it or `stop` is set.
void Serve(CLoopbackServer* listener, FakeServer* server, std::atomic<bool>* stop, std::atomic<bool>* connected) {
    if (!listener->Accept(20000))
        return;
    connected->store(true);
    std::string block = listener->Receive(FC_CONNECT_BLOCK_BYTES);
    if (block.size() < FC_CONNECT_BLOCK_BYTES)
        return;
    listener->Send(FcTestHello(0xF1, 77, 9000));
    std::string sent;
    while (!stop->load()) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(listener->Client(), &set);
        timeval wait = { 0, 20000 };
        if (select(0, &set, nullptr, nullptr, &wait) != 1)
            continue;
        char buffer[4096];
        int  got = recv(listener->Client(), buffer, sizeof(buffer), 0);
        if (got <= 0)
            return;
        sent.append(buffer, (size_t)got);
        listener->Send(server->Serve(sent));
    }
}

TEST(FcLoopback, FilesArriveOverASocketAreCheckedAndStored) {
    CLoopbackServer listener;
    ASSERT_TRUE(listener.Bound());
    s_port = listener.Port();
    HArchive archive = FcTestOpenArchive("FcLoopback");
    ASSERT_NE(nullptr, archive);
    ArchiveSetDefault(archive);

    // An older version held for a delta, a large file split by the socket as
    // it likes, and a file the server spoils once.
    std::string older(150000, 'o'), newer, large;
    for (uint32_t i = 0; i < older.size(); i += 97)
        older[i] = (char)(i >> 3);
    newer = older;
    newer.replace(70000, 5, "fresh");
    for (uint32_t i = 0; i < 400000; ++i)
        large += (char)((i * 2654435761u) >> 24);
    ASSERT_TRUE(FcStoreWrite(archive, 9100, 8200, older.data(), (uint32_t)older.size()));
    FakeServer server;
    server.parsed = 0;
    server.files[9000] = FcTestTable({ { 9101, 8200, 8201 }, { 9102, 8201 }, { 9103, 8202 } });
    server.files[9100] = older;
    server.files[9101] = newer;
    server.files[9102] = large;
    server.files[9103] = "small";
    server.corruptOnce.insert(9103);

    FcSrvPlatform platform = FcSrvGetRealPlatform();
    platform.lookup = AnswerLookup;
    platform.cancelLookups = [] {};
    FcSrvSetPlatform(&platform);
    std::atomic<bool> stop{ false }, connected{ false };
    std::thread       thread(Serve, &listener, &server, &stop, &connected);
    FileCliStartup(archive, 0);
    const uint32_t wanted[] = { 8200, 8202 };
    uint32_t       task = FileCliRequestFiles(wanted, 2, 1);
    bool done = TestWaitFor([task] { return FileCliGetTaskState(task) == FILECLI_STATE_COMPLETE; });
    EXPECT_TRUE(done);
    FileCliProgress progress = {};
    FileCliGetProgress(&progress);
    FileCliShutdown();
    stop = true;
    thread.join();
    FcSrvSetPlatform(nullptr);

    EXPECT_TRUE(connected.load());
    EXPECT_TRUE(FcTestContent(archive, 8200) == newer);
    EXPECT_TRUE(FcTestContent(archive, 8201) == large);
    EXPECT_EQ(FcTestContent(archive, 8202), "small");
    EXPECT_EQ(FcTestRange(archive, 9100 | FILE_ID_RESERVED_BIT), "none");
    // The delta came small; the spoiled file came twice, the second time whole.
    std::vector<uint32_t> asked;
    for (const FcRequestEntry& entry : server.requests)
        asked.push_back(entry.fileId);
    EXPECT_EQ(asked, std::vector<uint32_t>({ 9000, 9102, 9101, 9103, 9103 }));
    EXPECT_LT(progress.totalReceived, large.size() + 20000);
    HandleClose(archive);
}

}  // namespace
