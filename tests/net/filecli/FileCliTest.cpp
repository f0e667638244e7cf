// The file client end to end: requests and tasks, the real server side fed
// by a fake file server through the socket notifications, storing into a
// real archive. The clock, lookups, timers and event contexts are fakes the
// test drives.
#include "net/filecli/FileCli.h"
#include "net/filecli/FcArchive.h"
#include "net/filecli/FcDep.h"
#include "net/filecli/FcSrv.h"
#include "net/filecli/FcStore.h"
#include "net/filecli/FcStoreData.h"
#include "base/compress/Cmp.h"
#include "base/os/IoSocket.h"
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "base/rtl/exe/ArcFile.h"
#include "FcFakeServer.h"
#include "FcTestArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Made-up addresses that are told apart by value; nothing in this test reads through them.
EventContext* const CLIENT = (EventContext*)(uintptr_t)0x1000;
EventContext* const OTHER = (EventContext*)(uintptr_t)0x2000;

// Everything the platform functions below record or return. They are plain function pointers and
// can capture nothing, so their state has to be global; assigning a new Fake resets it.
struct Fake {
    uint32_t                  connects = 0;
    EventContext*             active = CLIENT;
    // Signals and posts in the order they happened, so a test can check the order as well as the
    // count.
    std::vector<std::string>  events;
    // The delay asked for, or -1 for a timer that is not set. Settle treats every delay from 0 up
    // as due.
    int32_t                   timers[FILECLI_TIMERS] = { -1, -1 };
    // The handler the client registers for the program's end; Stop calls it.
    void                      (*quit)() = nullptr;
} g;

IoSocket* const SOCKET = (IoSocket*)(uintptr_t)0x5000;

// The entries are matched by position. A signal to a context other than CLIENT is recorded with a
// different text, so it fails the comparison of events.
const FileCliPlatform s_cliPlatform = {
    [] { return g.active; },
    [](EventContext* context, uint32_t id) {
        g.events.push_back((context == CLIENT ? "signal " : "signal elsewhere ") + std::to_string(id));
    },
    [](EventContext*, uint32_t id) { g.events.push_back("post " + std::to_string(id)); },
    [](void (*proc)()) { g.quit = proc; },
    [](uint32_t timer, int32_t delay) { g.timers[timer] = delay; },
    [](uint32_t timer) { g.timers[timer] = -1; },
};

// The seed is written in each row, so two files differ even where their numbers agree; seed 0, for
// example, gives row 0 throughout.
std::string Text(uint32_t seed, uint32_t rows = 300) {
    std::string text;
    for (uint32_t i = 0; i < rows; ++i)
        text += "row " + std::to_string(i * seed % 89) + " of file " + std::to_string(seed) + "\n";
    return text;
}

// The ids the fake server's hello announces: the program file and the dependency table. The table
// is stored under base id 4097.
constexpr uint32_t PROGRAM = 77, TABLE = 9000;

// Drives the client without threads or sockets. Start opens it, Connect brings a server and says
// hello, and Settle alternates due timers with server answers until both are quiet. Bytes go in
// through Feed, which also notices a dropped connection. Stop ends a run, and a test may call
// Start again on the same archive to play the next run of the program.
class FileCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = Fake();
        m_server = FakeServer();
        m_archive = FcTestOpenArchive("FileCli");
        ASSERT_NE(nullptr, m_archive);
        ArchiveSetDefault(m_archive);
        FcTestGetLink() = FcTestLink();
        // Both platforms have to be in place before Start, since the client calls them from then
        // on.
        FcSrvSetPlatform(&FcTestLinkPlatform());
        FileCliSetPlatform(&s_cliPlatform);
    }
    void TearDown() override {
        // Stop comes first because closing and quitting still use the platforms and the archive,
        // which are taken away below.
        Stop();
        FcSrvSetAllocCapForTest(0);
        FcStoreSetKindHook(nullptr);
        FileCliSetPlatform(nullptr);
        FcSrvSetPlatform(nullptr);
        HandleClose(m_archive);
    }

    void Start() {
        FileCliStartup(m_archive, 0);
        m_running = true;
    }
    // The client's quit, then shutdown, as the program ends.
    void Stop() {
        // Lets a test stop the client itself and TearDown stop it again without a second shutdown.
        if (!m_running)
            return;
        // The connection ends before the quit handler runs, and the handler before the shutdown.
        // Downloads waiting for the client context are parked on the way, which needs the archive
        // open.
        if (m_connected)
            Closed();
        if (g.quit)
            g.quit();
        FileCliShutdown();
        m_running = false;
    }
    void Closed() {
        FcTestGetLink().dropped = false;
        // The client still gets its connection word with this notice, so the word is cleared only
        // afterwards. Unconsumed bytes go too, or they would be read as the start of the next
        // server's stream.
        FcSrvSocketNotify(SOCKET, IO_SOCKET_CLOSED, nullptr, &m_word);
        m_connected = false;
        m_word = 0;
        m_pending.clear();
    }

    // A server at 127.0.0.1 connects and says hello.
    void Connect() {
        FcTestGetLink().now += 10001;  // past the wait between attempts
        ExeAddrRecord record = {};
        record.addr.family = 2;
        record.addr.addr = 0x0100007F + (m_serverCount++ << 24);
        ExeAddrSetPort(6112, &record.addr);
        // A finished lookup makes the client start an attempt, which leaves its parameter in
        // connectParams.
        FcSrvLookupDone(0, 1, &record);
        ASSERT_FALSE(FcTestGetLink().connectParams.empty());
        IoSocketConnectInfo info = {};
        // Handed back as a socket would do it, so the client can tell which attempt succeeded;
        // taken off the list so that the next Connect finds its own.
        info.connectParam = FcTestGetLink().connectParams.back();
        FcTestGetLink().connectParams.pop_back();
        m_word = 0;
        // The client may set m_word here; the same word goes with each later notice of this
        // connection.
        ASSERT_NE(FcSrvSocketNotify(SOCKET, IO_SOCKET_CONNECTED, &info, &m_word), 0u);
        m_connected = true;
        m_server.seq = 0xF1;
        // Skips everything sent so far, to earlier servers or while connecting, so Serve reads
        // only what follows the hello.
        m_server.parsed = FcTestGetLink().sent.size();
        FcTestGetLink().now += 20;
        Feed(FcTestHello(0xF1, PROGRAM, TABLE));
        Settle();
    }

    // Feeds server bytes in pieces as the socket would deliver them.
    void Feed(const std::string& bytes, size_t piece = 1460) {
        // The loop ends as soon as the connection is closed, so the rest of the answer is lost as
        // on a real socket. An answer of 3000 bytes arrives as 1460, 1460 and 80.
        for (size_t at = 0; at < bytes.size() && m_connected; at += piece) {
            m_pending += bytes.substr(at, piece);
            IoSocketReceiveInfo info = {};
            info.data = (uint8_t*)m_pending.data();
            info.bytes = (uint32_t)m_pending.size();
            uint32_t result = FcSrvSocketNotify(SOCKET, IO_SOCKET_RECEIVED, &info, &m_word);
            // Only consumed bytes are removed. If 400 stay, the next notice shows 400 + 1460 =
            // 1860 bytes, so messages split between pieces are tested as well.
            m_pending.erase(0, info.consumed);
            if (!result || FcTestGetLink().dropped)
                Closed();
        }
    }

    // Runs due timers and lets the server answer until nothing moves.
    void Settle() {
        // The bound turns an endless exchange of timers and answers into a test failure.
        for (int round = 0; round < 1000; ++round) {
            bool moved = false;
            // Timers run on a thread without an event context.
            EventContext* active = g.active;
            g.active = nullptr;
            for (uint32_t timer = 0; timer < FILECLI_TIMERS; ++timer) {
                if (g.timers[timer] < 0)
                    continue;
                // Cleared before the run, so that a timer the client sets again while running is
                // not wiped out.
                g.timers[timer] = -1;
                // std::max takes references, so the slot is read after the timer has run.
                // Whichever asks for another run wins: set again to 50 with -1 returned gives 50,
                // and two times -1 leaves it off.
                g.timers[timer] = std::max(g.timers[timer], FileCliRunTimer(timer));
                moved = true;
            }
            g.active = active;
            // A timer run can drop the link as well, so this is checked before the server reads
            // what was sent.
            if (m_connected && FcTestGetLink().dropped)
                Closed();
            if (m_connected) {
                std::string answer = m_server.Serve(FcTestGetLink().sent);
                if (!answer.empty()) {
                    Feed(answer);
                    moved = true;
                }
            }
            if (!moved)
                return;
        }
        FAIL() << "the client never settles";
    }

    std::string Content(uint32_t id, uint32_t stream = 0) { return FcTestContent(m_archive, id, stream); }
    std::string Range(uint32_t id) { return FcTestRange(m_archive, id); }
    // Writes straight to the archive, to set up what an earlier run would have stored.
    void Put(uint32_t fileId, uint32_t baseId, const std::string& content) {
        ASSERT_TRUE(FcStoreWrite(m_archive, fileId, baseId, content.data(), (uint32_t)content.size()));
    }
    // The ids asked for, in order.
    std::vector<uint32_t> Asked() {
        std::vector<uint32_t> ids;
        for (const FcRequestEntry& entry : m_server.requests)
            ids.push_back(entry.fileId);
        return ids;
    }

    // Answers withheld files now.
    void Deliver(const std::vector<uint32_t>& ids) {
        std::string answer;
        for (uint32_t id : ids) {
            uint32_t held = 0;
            // The last matching request wins, so a file asked for again whole is answered whole
            // and not as a delta.
            for (const FcRequestEntry& entry : m_server.requests)
                if (entry.fileId == id)
                    held = entry.heldFileId;
            answer += m_server.Answer(id, held);
        }
        // The answers go out as one stream whether or not the files are withheld, so messages also
        // meet inside a piece.
        Feed(answer);
        Settle();
    }
    std::string Snapshot(const std::vector<uint32_t>& ids) { return FcTestSnapshot(m_archive, ids); }

    HArchive    m_archive = nullptr;
    FakeServer  m_server;
    bool        m_running = false;
    bool        m_connected = false;
    uintptr_t   m_word = 0;
    std::string m_pending;
    uint32_t    m_serverCount = 0;
};

TEST_F(FileCliTest, FetchesTheTableThenFilesWithTheirDependenciesAndSignalsTheTask) {
    // Each record is file id, base id, then the base ids it depends on: 9101 and 9103 both need
    // 8201.
    m_server.files[TABLE] = FcTestTable({ { 9101, 8200, 8201 }, { 9102, 8201 }, { 9103, 8300, 8201 } });
    m_server.files[9101] = Text(1);
    m_server.files[9102] = Text(2);
    m_server.files[9103] = Text(3);
    Start();
    // Asked before any server: kept until one is current.
    const uint32_t wanted[] = { 8200, 8300, 5555 /* unknown */ };
    uint32_t       task = FileCliRequestFiles(wanted, 3, 1 | FILECLI_REQUEST_POST);
    EXPECT_NE(task, 0u);
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_NO_SERVER);
    Connect();
    // The table comes first, since it turns base ids into file ids. 9102 is asked for before 9101,
    // which depends on it, and just once although 9103 needs it too. The unknown 5555 is not asked
    // for and does not hold up the task.
    EXPECT_EQ(Asked(), std::vector<uint32_t>({ TABLE, 9102, 9101, 9103 }));
    // The post follows the signal and is there because of FILECLI_REQUEST_POST; the second task
    // below lacks the flag and gets a signal alone.
    EXPECT_EQ(g.events, std::vector<std::string>({ "signal " + std::to_string(task), "post " + std::to_string(task) }));
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_COMPLETE);
    EXPECT_EQ(Content(8200), Text(1));
    EXPECT_EQ(Content(8201), Text(2));
    EXPECT_EQ(Range(8300), "206c-238f");
    EXPECT_EQ(Content(4097), m_server.files[TABLE]);

    // Stored and current files are never asked for again; a task of them
    // completes at once. Two tasks needing one file share its request.
    m_server.requests.clear();
    g.events.clear();
    const uint32_t again[] = { 8300 };
    uint32_t       second = FileCliRequestFiles(again, 1, 0);
    EXPECT_EQ(second, task + 1);
    // No Settle comes before this check, so the signal was sent from within the request call.
    EXPECT_EQ(g.events, std::vector<std::string>({ "signal " + std::to_string(second) }));
    EXPECT_TRUE(m_server.requests.empty());

    FileCliProgress progress;
    EXPECT_EQ(FileCliGetProgress(&progress), FILECLI_STATE_COMPLETE);
    EXPECT_EQ(progress.downloadIndex, progress.indexTotal);
    EXPECT_EQ(progress.bloatIndex, progress.indexTotal);
    // The table and the three files it led to.
    EXPECT_EQ(progress.indexTotal, 4u);
    uint32_t program = 0;
    EXPECT_EQ(FileCliGetProgramFileId(&program), FILECLI_STATE_COMPLETE);
    EXPECT_EQ(program, PROGRAM);
}

TEST_F(FileCliTest, NewerVersionComesAsADeltaAndAFlippedByteIsFetchedWholeThenFromAnotherServer) {
    const uint32_t base = 8200, v1 = 9100, v2 = 9101;
    std::string    one = Text(4), two = Text(4);
    two.replace(100, 10, "changed!!!");
    // With the table already stored, the requests counted below are for the file alone.
    Put(TABLE, 4097, FcTestTable({ { v2, base } }));
    Put(v1, base, one);
    m_server.files[v1] = one;
    m_server.files[v2] = two;
    m_server.corrupt.insert(v2);
    const std::vector<uint32_t> ids = { base, v1, v2, base | FILE_ID_RESERVED_BIT, v1 | FILE_ID_RESERVED_BIT };
    Start();
    const uint32_t wanted[] = { base };
    uint32_t       task = FileCliRequestFiles(wanted, 1, 2);
    Connect();
    std::string before = Snapshot(ids);
    // The old version was moved to its reserved ids when the new one was looked up: 9100 is 238c
    // in hex.
    EXPECT_EQ(Range(v1 | FILE_ID_RESERVED_BIT), "80002008-8000238c");
    // Asked with the held version; on the failed check asked again whole; a
    // second failure drops the server. Nothing stored changed.
    ASSERT_EQ(m_server.requests.size(), 2u);
    EXPECT_EQ(m_server.requests[0].heldFileId, v1);
    EXPECT_EQ(m_server.requests[1].fileId, v2);
    // No held version this time, so a bad delta base cannot be the reason for a second failure.
    EXPECT_EQ(m_server.requests[1].heldFileId, 0u);
    EXPECT_FALSE(m_connected);
    EXPECT_EQ(Snapshot(ids), before);
    // The task outlives the dropped server and waits for the next one.
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_KNOWN);

    // The next server serves it right.
    m_server.corrupt.clear();
    m_server.requests.clear();
    Connect();
    ASSERT_EQ(m_server.requests.size(), 1u);
    // Version one is still kept, but after the failed delta the file is asked for whole from the
    // new server too.
    EXPECT_EQ(m_server.requests[0].heldFileId, 0u);
    EXPECT_EQ(Content(base), two);
    EXPECT_EQ(Range(base), "2008-238d");
    EXPECT_EQ(Range(v1 | FILE_ID_RESERVED_BIT), "none");
    EXPECT_EQ(Range(base | FILE_ID_RESERVED_BIT), "none");
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_COMPLETE);
}

TEST_F(FileCliTest, DeltaAgainstTheHeldVersionIsStoredAndTheOldVersionGoes) {
    const uint32_t base = 8200, v1 = 9100, v2 = 9101;
    // A file of 2000 rows with six letters changed, so that the delta is tiny next to the whole.
    std::string    one = Text(6, 2000), two = one;
    two.replace(5000, 6, "edited");
    Put(TABLE, 4097, FcTestTable({ { v2, base } }));
    Put(v1, base, one);
    m_server.files[v1] = one;
    m_server.files[v2] = two;
    Start();
    const uint32_t wanted[] = { base };
    FileCliRequestFiles(wanted, 1, 0);
    Connect();
    ASSERT_EQ(m_server.requests.size(), 1u);
    EXPECT_EQ(m_server.requests[0].heldFileId, v1);
    EXPECT_EQ(Content(base), two);
    EXPECT_EQ(Range(base), "2008-238d");
    EXPECT_EQ(Range(v1 | FILE_ID_RESERVED_BIT), "none");
    FileCliProgress progress;
    FileCliGetProgress(&progress);
    // The file has about 33,800 bytes, so the limit is near 1,690 for all bytes received.
    EXPECT_LT(progress.totalReceived, one.size() / 20);  // the delta, not the file
}

// Files whose content must be expanded on the client context.
const FcStoreKindHook s_clientKind = {
    [](uint32_t bytes, const void* data) -> uint32_t {
        // The length is checked first, so memcmp does not read past a shorter file. 1 marks
        // content that has to wait for the client context.
        return bytes >= 4 && !memcmp(data, "CLNT", 4) ? 1u : 0u;
    },
    [](uint32_t, uint32_t, const void*, bool* failed, TArray<uint8_t>*, void**) { *failed = false; },
};

TEST_F(FileCliTest, QuitMidDownloadParksFilesAndTheNextRunFinishesThemWithoutTraffic) {
    m_server.files[TABLE] = FcTestTable({ { 9201, 8201 }, { 9202, 8202 }, { 9203, 8203 } });
    for (uint32_t id : { 9201, 9202, 9203 })
        m_server.files[id] = "CLNT" + Text(id);
    // Set before Start, so that each file of this test is recognised by its first four bytes.
    FcStoreSetKindHook(&s_clientKind);
    Start();
    const uint32_t wanted[] = { 8201, 8202, 8203 };
    uint32_t       task = FileCliRequestFiles(wanted, 3, 0);
    Connect();
    EXPECT_EQ(m_server.requests.size(), 4u);
    // Waiting for the client context: a poll elsewhere does nothing.
    g.active = OTHER;
    // The poll returns 0 on another context and leaves the files waiting.
    EXPECT_EQ(FileCliPoll(), 0u);
    g.active = CLIENT;
    // All the bytes have arrived, but nothing is stored under the file id until the client context
    // polls.
    EXPECT_TRUE(Content(8201) == "none");
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_CURRENT);
    // Quitting writes the waiting downloads to their saved streams, which is all the next run has
    // to go on.
    Stop();
    for (uint32_t id : { 9201, 9202, 9203 })
        EXPECT_NE(Content(id, FC_SAVED_STREAM), "none") << id;

    // A damaged trailer: that file alone is fetched again.
    std::string saved = Content(9203, FC_SAVED_STREAM);
    uint32_t    huge = 0xFFFFFF;
    // Replaces the transfer size in the last word of the trailer by 16777215, more than the stream
    // holds.
    saved.replace(saved.size() - 4, 4, (const char*)&huge, 4);
    uint32_t error = 0;
    HFile    out = FileOpenStream(m_archive, 9203, FC_SAVED_STREAM, FILE_OPEN_WRITE, &error);
    ASSERT_NE(out, nullptr);
    FileWrite(out, saved.data(), (uint32_t)saved.size());
    HandleClose(out);

    // Stands for a new process: no timers, events or quit handler are left, while the archive and
    // the kind hook stay.
    g = Fake();
    m_server.requests.clear();
    Start();
    task = FileCliRequestFiles(wanted, 3, 0);
    Connect();
    // Each poll finishes waiting files on the client context, and Settle then runs whatever
    // requests or timers came of it. The loop ends with the first poll that returns 0, or after
    // ten.
    for (int i = 0; i < 10 && FileCliPoll(); ++i)
        Settle();
    // 9201 and 9202 come from their saved streams and the table was stored by the first run, so
    // only the damaged file causes traffic.
    EXPECT_EQ(Asked(), std::vector<uint32_t>({ 9203 }));
    for (uint32_t id : { 9201, 9202, 9203 }) {
        EXPECT_TRUE(Content(id) == "CLNT" + Text(id)) << id;
        EXPECT_EQ(Content(id, FC_SAVED_STREAM), "none") << id;
    }
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_COMPLETE);
}

TEST_F(FileCliTest, AtMost32OutstandingAndANewBatchOnlyWith16SlotsFree) {
    std::vector<std::vector<uint32_t>> records;
    std::vector<uint32_t>              wanted, files;
    for (uint32_t i = 0; i < 60; ++i) {
        records.push_back({ 10000 + i, 8200 + i });
        wanted.push_back(8200 + i);
        files.push_back(10000 + i);
        m_server.files[10000 + i] = Text(i, 3);
        // Withheld, so the test alone decides when a slot becomes free.
        m_server.withhold.insert(10000 + i);
    }
    Put(TABLE, 4097, FcTestTable(records));
    Start();
    FileCliRequestFiles(wanted.data(), (uint32_t)wanted.size(), 0);
    Connect();
    // Two messages with 16 files each fill the 32 slots; the other 28 files wait.
    EXPECT_EQ(m_server.requestMessages, 2u);
    EXPECT_EQ(m_server.requests.size(), 32u);
    // 20 outstanding: only 12 slots free, no batch starts. Files arriving
    // out of order are stored while the earlier ones still wait.
    Deliver(std::vector<uint32_t>(files.begin() + 20, files.begin() + 32));
    // Twelve arrived, which leaves 20 outstanding and 12 slots free. That is below 16, so the
    // total stays at 32.
    EXPECT_EQ(m_server.requests.size(), 32u);
    EXPECT_EQ(Content(8231), Text(31, 3));
    // 16 outstanding: one batch of 16; at 31 it takes one more and stops.
    Deliver(std::vector<uint32_t>(files.begin() + 16, files.begin() + 20));
    // Four more bring it down to 16 outstanding. Now 16 slots are free, and one message asks for
    // files 32 to 47.
    EXPECT_EQ(m_server.requestMessages, 3u);
    EXPECT_EQ(m_server.requests.size(), 48u);
    Deliver({ files[0] });
    // One arrival frees one slot, far from 16, so nothing new is asked for.
    EXPECT_EQ(m_server.requests.size(), 48u);
    // Has to be cleared before the delivery: the Settle inside Deliver asks for the last twelve
    // files, and the server must answer them at once.
    m_server.withhold.clear();
    std::vector<uint32_t> rest(files.begin() + 1, files.begin() + 16);
    // Files 1 to 15 and 32 to 47, the 31 still outstanding.
    rest.insert(rest.end(), files.begin() + 32, files.begin() + 48);
    Deliver(rest);
    EXPECT_EQ(m_server.requests.size(), 60u);
    for (uint32_t i = 0; i < 60; ++i)
        ASSERT_EQ(Content(8200 + i), Text(i, 3)) << i;
}

TEST_F(FileCliTest, CancellingTheLastTaskTellsTheServerOnce) {
    std::vector<std::vector<uint32_t>> records;
    for (uint32_t i = 0; i < 4; ++i) {
        records.push_back({ 10000 + i, 8200 + i });
        m_server.files[10000 + i] = Text(i);
        // Keeps all four requests outstanding while the tasks are cancelled.
        m_server.withhold.insert(10000 + i);
    }
    Put(TABLE, 4097, FcTestTable(records));
    Start();
    const uint32_t first[] = { 8200, 8201 }, second[] = { 8202, 8203 };
    uint32_t       a = FileCliRequestFiles(first, 2, 0), b = FileCliRequestFiles(second, 2, 0);
    Connect();
    EXPECT_EQ(m_server.requests.size(), 4u);
    // Another task remains: nothing goes to the server, and its files still arrive.
    FileCliCancelTask(a);
    Settle();
    // Files of a cancelled task stay outstanding while another task is left, so 10000 is accepted
    // and stored below.
    EXPECT_EQ(m_server.cancels, 0u);
    Deliver({ 10000 });
    EXPECT_EQ(Content(8200), Text(0));
    FileCliCancelTask(b);
    // The repeated cancel finds no task and must not send a second message.
    FileCliCancelTask(b);
    Settle();
    EXPECT_EQ(m_server.cancels, 1u);
    // The server was serving 10001; the later ones are released and asked again later.
    Feed(FcTestMsg(m_server.seq, FC_MSG_CANCEL, FcTestU32(10001)));
    // The server's answer named 10001 as the file in progress, so it is still expected and stored,
    // while 10002 and 10003 are no longer outstanding.
    Deliver({ 10001 });
    EXPECT_EQ(Content(8201), Text(1));
    m_server.withhold.clear();
    m_server.requests.clear();
    const uint32_t again[] = { 8202, 8203 };
    uint32_t       c = FileCliRequestFiles(again, 2, 0);
    Settle();
    // Released files can be asked for again on the same connection.
    EXPECT_EQ(Asked(), std::vector<uint32_t>({ 10002, 10003 }));
    EXPECT_EQ(FileCliGetTaskState(c), FILECLI_STATE_COMPLETE);
}

TEST_F(FileCliTest, ANewTableComesAsADeltaAndTheFilesOnlyTheOldOneNamedGo) {
    const std::string oldTable = FcTestTable({ { 9300, 8300 }, { 9101, 8200 } });
    // The table is versioned like any file: 8999 under base 4097 is the older one.
    Put(8999, 4097, oldTable);
    Put(9300, 8300, "dropped by the new table");
    m_server.files[8999] = oldTable;
    m_server.files[TABLE] = FcTestTable({ { 9101, 8200 } });
    m_server.files[9101] = Text(1);
    Start();
    const uint32_t wanted[] = { 8200 };
    uint32_t       task = FileCliRequestFiles(wanted, 1, 0);
    Connect();
    ASSERT_EQ(Asked(), std::vector<uint32_t>({ TABLE, 9101 }));
    // The old table is named as held, so the new one can come as a delta.
    EXPECT_EQ(m_server.requests[0].heldFileId, 8999u);
    EXPECT_EQ(Content(4097), m_server.files[TABLE]);
    // Base 8300 is missing from the new table, so its content goes under both ids. The kept old
    // table goes as well once the new one is stored.
    EXPECT_EQ(Range(8300), "none");
    EXPECT_EQ(Range(9300), "none");
    EXPECT_EQ(Range(8999 | FILE_ID_RESERVED_BIT), "none");
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_COMPLETE);
}

// Tasks belong to the property context they were asked in: ids count per
// context, and destroying the context deletes its tasks.
TEST_F(FileCliTest, TasksGoWithTheirPropertyContext) {
    Start();
    const uint32_t wanted[] = { 8200 };
    PropContext*   caller = PropContextGet();
    PropContext*   other = PropContextCreate(PROP_FLAG_NO_CREATE);
    // Tasks belong to whichever context is current when they are asked for, hence the switch
    // around these two requests.
    PropContextSet(other);
    uint32_t first = FileCliRequestFiles(wanted, 1, 0), second = FileCliRequestFiles(wanted, 1, 0);
    PropContextSet(caller);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    // The state can be read from another context, unlike cancelling, which has no effect from
    // there.
    EXPECT_EQ(FileCliGetTaskState(first), FILECLI_STATE_NO_SERVER);
    // Another context cannot cancel them.
    FileCliCancelTask(first);
    EXPECT_EQ(FileCliGetTaskState(first), FILECLI_STATE_NO_SERVER);
    PropContextDestroy(other);
    // A task id that no longer exists reads as complete, so code waiting for it does not hang.
    EXPECT_EQ(FileCliGetTaskState(first), FILECLI_STATE_COMPLETE);
    EXPECT_EQ(FileCliGetTaskState(second), FILECLI_STATE_COMPLETE);
}

TEST_F(FileCliTest, ATransferCutOffIsAskedForAgainFromTheNextServer) {
    Put(TABLE, 4097, FcTestTable({ { 9101, 8200 } }));
    Put(9100, 8200, Text(1));
    m_server.files[9100] = Text(1);
    // 3000 rows, so that the transfer is long enough to be cut in the middle.
    m_server.files[9101] = Text(2, 3000);
    m_server.truncate.insert(9101);
    const std::vector<uint32_t> ids = { 8200, 9100, 9101, 8200 | FILE_ID_RESERVED_BIT, 9100 | FILE_ID_RESERVED_BIT };
    Start();
    const uint32_t wanted[] = { 8200 };
    uint32_t       task = FileCliRequestFiles(wanted, 1, 0);
    Connect();
    // Taken while the cut transfer is still pending, so the comparison shows that losing the
    // connection stores nothing of it.
    std::string before = Snapshot(ids);
    Closed();
    Settle();
    EXPECT_EQ(Snapshot(ids), before);
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_KNOWN);
    m_server.truncate.clear();
    Connect();
    // One request for each server, since the list was not cleared in between.
    EXPECT_EQ(Asked(), std::vector<uint32_t>({ 9101, 9101 }));
    EXPECT_TRUE(Content(8200) == Text(2, 3000));
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_COMPLETE);
}

// Buffers whose size the server chose may not be had (a 32-bit client's
// address space runs out): that file's transfer fails, the archive keeps
// what it held, and the file comes once the memory is there.
TEST_F(FileCliTest, AFileTooLargeForTheMemoryFailsItsTransferAndTouchesNoStoredFile) {
    const uint32_t base = 8200, v1 = 9100, v2 = 9101;
    std::string    one = Text(1), two(1 << 20, 'x');  // 1 MiB that travels as a few hundred bytes
    Put(TABLE, 4097, FcTestTable({ { v2, base } }));
    Put(v1, base, one);
    m_server.files[v1] = one;
    m_server.files[v2] = two;
    m_server.oversize.insert(v2);
    const std::vector<uint32_t> ids = { base, v1, v2, base | FILE_ID_RESERVED_BIT, v1 | FILE_ID_RESERVED_BIT };
    // Opened before the client starts, so that both messages checked below are caught.
    LogQueue* log = LogQueueOpen(0);
    // 512 KiB: enough for the small transfers here, but too little for the expanded 1 MiB or the
    // announced 66 MB.
    FcSrvSetAllocCapForTest(512 << 10);
    Start();
    const uint32_t wanted[] = { base };
    uint32_t       task = FileCliRequestFiles(wanted, 1, 0);
    // A header announcing 66 MB: no buffer for it, the connection drops.
    Connect();
    EXPECT_FALSE(m_connected);
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_KNOWN);
    // Taken after the first failure and compared after the second, which gets further and fails
    // only on expanding.
    std::string before = Snapshot(ids);
    EXPECT_EQ(Content(v2), "none");
    EXPECT_EQ(Content(v2, FC_SAVED_STREAM), "none");
    // A small transfer that expands past the memory: asked for again whole,
    // then the server is dropped.
    m_server.oversize.clear();
    Connect();
    EXPECT_FALSE(m_connected);
    EXPECT_EQ(Snapshot(ids), before);
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_KNOWN);
    std::vector<std::string> lines;
    uint32_t                 severity = 0;
    while (const wchar_t* line = LogQueueRead(log, &severity))
        lines.emplace_back(line, line + wcslen(line));
    LogQueueClose(log);
    auto logged = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // 66060288 is 0x3F00000, the largest size accepted for a file, so it is the memory and not the
    // size limit that refuses it.
    EXPECT_TRUE(logged("file server: no memory for the 66060288 bytes of file 9101, dropping the transfer"));
    EXPECT_TRUE(logged("file 0x238d: no memory to expand it to 1048576 bytes"));

    // Zero lifts the cap, and the same task then completes without being asked for again.
    FcSrvSetAllocCapForTest(0);
    Connect();
    EXPECT_TRUE(Content(base) == two);
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_COMPLETE);
}

TEST_F(FileCliTest, FilesNotOutstandingDropTheConnection) {
    Put(TABLE, 4097, FcTestTable({ { 9101, 8200 }, { 9102, 8201 } }));
    m_server.files[9101] = Text(1);
    m_server.files[9102] = Text(2);
    m_server.files[9999] = Text(3);
    m_server.repeat.insert(9101);
    Start();
    const uint32_t wanted[] = { 8200, 8201 };
    uint32_t       task = FileCliRequestFiles(wanted, 2, 0);
    // 9101 comes twice: the second copy is not outstanding any more.
    Connect();
    EXPECT_FALSE(m_connected);
    // The first copy was outstanding and is stored; only the second one costs the connection.
    EXPECT_EQ(Content(8200), Text(1));
    // A file never asked for.
    m_server.repeat.clear();
    // Leaves one request open, so the connection is idle but still in use when the stray file
    // comes.
    m_server.withhold.insert(9102);
    Connect();
    EXPECT_TRUE(m_connected);
    // Built directly, since the client never asks for 9999 and Serve would not send it.
    Feed(m_server.Answer(9999, 0));
    EXPECT_FALSE(m_connected);
    EXPECT_EQ(Content(9999), "none");
    m_server.withhold.clear();
    Connect();
    // The open request survives the drop and is served by the next server.
    EXPECT_EQ(Content(8201), Text(2));
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_COMPLETE);
}

TEST_F(FileCliTest, AnUnreadableTableIsDeletedAndFetchedAgainNeverEndingTheProgram) {
    m_server.files[TABLE] = FcTestU32(5) + FcTestU32(9101) + FcTestU32(8200) + FcTestU32(0);  // the first word must be 0
    Start();
    const uint32_t wanted[] = { 8200 };
    uint32_t       task = FileCliRequestFiles(wanted, 1, 0);
    Connect();
    // Deleted after the first failure and asked for once more; the second failure drops the
    // server.
    EXPECT_EQ(Asked(), std::vector<uint32_t>({ TABLE, TABLE }));
    EXPECT_FALSE(m_connected);
    // The bad table is gone under both its ids, so it cannot be taken for the current one later.
    EXPECT_EQ(Content(4097), "none");
    EXPECT_EQ(Content(TABLE), "none");
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_KNOWN);
    // A good table from the next server lets the task go on.
    m_server.files[TABLE] = FcTestTable({ { 9101, 8200 } });
    m_server.files[9101] = Text(9);
    Connect();
    EXPECT_EQ(Content(8200), Text(9));
    // The task asked for before any table could be read is still the one that completes.
    EXPECT_EQ(FileCliGetTaskState(task), FILECLI_STATE_COMPLETE);
}

}  // namespace
