// Event recording and replay: record sizes, bad records, replays, secret input
// and limits.
#include "engine/event/EventPrivate.h"

#include "base/os/Exe.h"
#include "base/rtl/Log.h"
#include "base/rtl/Product.h"
#include "TestChild.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Binary mode keeps Windows from changing line endings or stopping at a 0x1A byte. A file that
// cannot be opened gives an empty string, which the callers' size checks catch.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

// Widens each char by itself, which is right for plain ASCII paths.
std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

// Builds the 8-byte file header: the magic number, then the build id, 4 bytes each. The tests
// change one of them at a time to see which one is refused.
std::string Header(uint32_t magic, uint32_t buildId) {
    std::string h(8, '\0');
    memcpy(&h[0], &magic, 4);
    memcpy(&h[4], &buildId, 4);
    return h;
}

// Runs the program's main loop until the last context ends; false (after a
// shutdown request) when it did not end within the limit.
bool RunToEnd(std::chrono::milliseconds limit = std::chrono::milliseconds(TEST_WAIT_MS)) {
    // The loop runs on another thread so that this one can watch the time limit.
    std::future<void> run = std::async(std::launch::async, [] { ExeRun(); });
    if (run.wait_for(limit) == std::future_status::ready)
        return true;
    EventShutdown();
    // The wait after the shutdown request makes sure the loop has left before the caller reads or
    // resets the shared session.
    run.wait();
    return false;
}

}  // namespace

// --- The writer and the parser ------------------------------------------------------

TEST(EventRecord, RecordSizesAndWhatParsingGivesBack) {
    std::string path = TestTempDir("EventRecordSizes") + "\\sizes.rec";
    EventRecWriter writer;
    writer.limit = EVENT_RECORD_LIMIT;
    // Twelve header bytes and three bytes of data make the 15 bytes that the record has to give
    // back.
    uint8_t posted[15] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xA, 0xB, 0xC};
    EventKeyPayload key{65, 1, 0};
    // A record is one id byte plus the payload, and ids of variable size add a 16-bit length. The
    // key record takes 1 + 12 = 13 bytes and the post 1 + 2 + 15 = 18. The empty create record
    // still needs its length, so it takes 3.
    struct Case {
        uint32_t    id;
        uint32_t    bytes;
        const void* payload;
        bool        source;
        uint32_t    recordBytes;
    } cases[] = {
        {EVENT_POSTED, 15, posted, true, 18},   // id, u16 length, payload
        {EVENT_QUIT, 0, nullptr, false, 1},     // the id byte alone
        {EVENT_KEY_DOWN, 12, &key, true, 13},
        {EVENT_CREATE, 0, nullptr, false, 3},
    };
    uint32_t total = 0;
    for (const Case& c : cases) {
        ASSERT_EQ(1u, EventRecWrite(&writer, c.id, c.bytes, c.payload, c.source));
        total += c.recordBytes;
        EXPECT_EQ(total, writer.written) << c.id;
    }
    EventRecSave(&writer, Wide(path).c_str());
    std::string file = ReadBytes(path);
    // The writer's count leaves out the file header: the four records are 18 + 1 + 13 + 3 = 35
    // bytes and the file is 43.
    ASSERT_EQ(8u + total, file.size());
    EXPECT_EQ(Header(EVENT_RECORD_MAGIC, ProductGetBuildId()), file.substr(0, 8));
    EXPECT_EQ(std::string("\xA3\x0F\x00", 3), file.substr(8, 3));   // 35 | source, length 15

    const uint8_t* at = (const uint8_t*)file.data();
    const uint8_t* term = at + file.size();
    uint32_t buildId = 0;
    ASSERT_EQ(1u, EventRecCheckHeader(&at, term, &buildId));
    EXPECT_EQ(ProductGetBuildId(), buildId);
    for (const Case& c : cases) {
        // The outputs start with values that no case expects, and the source flag starts inverted,
        // so an output the parser fails to set is noticed.
        uint32_t id = 99, bytes = 99;
        bool source = !c.source;
        const void* payload = EventRecParse(&at, term, &id, &bytes, &source);
        ASSERT_NE(nullptr, payload) << c.id;
        EXPECT_EQ(c.id, id);
        EXPECT_EQ(c.bytes, bytes);
        EXPECT_EQ(c.source, source);
        // Cases without a payload hold a null pointer here, so the comparison is skipped for them.
        // The parser itself must return non-null even then, as null means it stopped.
        EXPECT_TRUE(!c.bytes || !memcmp(c.payload, payload, c.bytes));
    }
    EXPECT_EQ(term, at);
    EventRecFree(&writer);
    EXPECT_EQ(0u, writer.written);

    // The limit: a record that would pass it is refused whole.
    writer.limit = 20;
    EXPECT_EQ(1u, EventRecWrite(&writer, EVENT_POSTED, 15, posted, true));
    EXPECT_EQ(0u, EventRecWrite(&writer, EVENT_KEY_DOWN, 12, &key, true));
    EXPECT_EQ(1u, EventRecWrite(&writer, EVENT_QUIT, 0, nullptr, true));
    EXPECT_EQ(19u, writer.written);
}

// A record that cannot be parsed gives null and leaves the read position where it was, so a caller
// can tell how far the valid data went.
TEST(EventRecord, IncompleteAndInvalidRecordsStopParsing) {
    LogQueue* log = LogQueueOpen(0);
    struct Case {
        std::string bytes;
        const char* why;
    } cases[] = {
        {std::string("\x19\x41\x00\x00", 4), "a key record short of its 12 bytes"},
        {std::string("\x23\x05", 2), "a posted record without its whole length"},
        {std::string("\x23\x05\x00\x01\x02", 5), "a posted record short of its payload"},
        {std::string("\x2A\x00", 2), "id 42"},
        {std::string(), "nothing left"},
    };
    for (const Case& c : cases) {
        const uint8_t* start = (const uint8_t*)c.bytes.data();
        const uint8_t* at = start;
        uint32_t id, bytes;
        EXPECT_EQ(nullptr, EventRecParse(&at, start + c.bytes.size(), &id, &bytes, nullptr)) << c.why;
        EXPECT_EQ(start, at) << c.why;
    }
    uint32_t severity;
    // Five bad inputs give a single line. It belongs to the unknown id; a record that is merely
    // cut short, or an empty rest, is not reported.
    const wchar_t* line = LogQueueRead(log, &severity);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(std::wstring(L"Event log file invalid"), line);
    EXPECT_EQ(2u, severity);
    EXPECT_EQ(nullptr, LogQueueRead(log, &severity));
    LogQueueClose(log);

    std::string header = Header(EVENT_RECORD_MAGIC, 7);
    const uint8_t* at = (const uint8_t*)header.data();
    uint32_t buildId = 0;
    // Seven bytes are one short of a header. The failed check must not move the position, because
    // the next call measures its end from it.
    EXPECT_EQ(0u, EventRecCheckHeader(&at, at + 7, &buildId));
    EXPECT_EQ(1u, EventRecCheckHeader(&at, at + 8, &buildId));
    EXPECT_EQ(7u, buildId);
    std::string bad = Header(0x12345678, 7);
    at = (const uint8_t*)bad.data();
    EXPECT_EQ(0u, EventRecCheckHeader(&at, at + 8, &buildId));
}

// --- A scripted session, recorded and replayed -----------------------------------

namespace {

// The script's settings together with the log that its handlers write. Record and replay are
// compared through this log alone, so anything a test wants to see has to be noted in it.
struct Session {
    std::vector<std::string> log;
    uint32_t                 frames = 0;
    uint32_t                 wakeOffset = 0;   // added to the wake values set
    uint32_t                 bigPosts = 0;     // frames that post 60000 bytes
    bool                     live = false;     // the user's input happens only in the live run
    bool                     secret = false;   // frames 3 and 4 hold secret input (a password typed)
};
// The handlers receive nothing of the test's own, so they share this object. A test resets it
// before it creates a context and reads it only after RunToEnd has returned.
Session s_session;

// Some formats use only the first number; the extra argument is then ignored.
void Note(const char* format, uint32_t a, uint32_t b = 0) {
    char text[96];
    snprintf(text, sizeof(text), format, a, b);
    s_session.log.push_back(text);
}

void OnTick(const EventMsg* msg, const void*) { Note("tick %u", msg->bytes); }

void OnPosted(const EventMsg* msg, const void* payload) {
    EventPostedPayload head;
    memcpy(&head, payload, sizeof(head));
    Note("posted %u of %u bytes", head.msgId, msg->bytes);
}

void OnKey(const EventMsg*, const void* payload) {
    EventKeyPayload key;
    memcpy(&key, payload, sizeof(key));
    Note("key %u", key.key);
}

// Drives the whole script from the frame count, so a replay that renders the same frames makes the
// same posts and quits at the same point. Nothing here may depend on real time, or the two logs
// would differ.
void OnRender(const EventMsg* msg, const void*) {
    uint32_t frame = ++s_session.frames;
    Note("render %u", frame);
    // These two results are the wake values that playback compares with the recorded ones. The
    // offset is 0 except in the replay that provokes a difference.
    msg->result->value0 = frame + s_session.wakeOffset;
    msg->result->value1 = 2 * frame;
    EventContext* self = EventContextGetActive();
    if (frame == 2) {
        uint8_t data[3] = {1, 2, 3};
        EventPost(self, 0, 500, data, 3);
        EventPost(self, 0, 501, nullptr, 0);
    }
    // Secret input has to begin before the key below is queued in the same frame. It ends two
    // frames later, which leaves time for the key to be handled first.
    if (frame == 3 && s_session.secret)
        EventRecordSecretBegin();
    if (frame == 5 && s_session.secret)
        EventRecordSecretEnd();
    // Stands for the user's typing. It is queued only in the live run, so a key seen in a replay
    // can only have come from the file; queueing it there as well would make it appear twice.
    if (frame == 3 && s_session.live) {
        EventKeyPayload key{77, 0, 0};
        EventQueueAppend(EventContextQueue(self), EVENT_KEY_DOWN, sizeof(key), &key);
    }
    // Each post is 60000 bytes, which with its header stays under the queue's 64 KiB limit. Only
    // the sum over many frames is meant to be too large.
    if (frame <= s_session.bigPosts) {
        static uint8_t big[60000];
        EventPost(self, 0, 600, big, sizeof(big));
    }
    // Without big posts the session quits at frame 6, after all scripted steps. With 90 of them it
    // quits at frame 96.
    if (frame == 6 + s_session.bigPosts)
        EventPostQuit();
}

void OnDiverged(const EventMsg*, const void* payload) {
    EventDivergedPayload d;
    memcpy(&d, payload, sizeof(d));
    Note("diverged %u -> %u", d.recorded[0], d.live[0]);
}

void OnQuit(const EventMsg*, const void*) { Note("quit %u", 0); }

// Noting the creation data shows that the replay gets it from the file. The other handlers are set
// only here, so an event that arrives before the create event leaves nothing in the log.
void OnCreate(const EventMsg* msg, const void* payload) {
    EventCreatePayload head;
    memcpy(&head, payload, sizeof(head));
    Note("create with %u bytes: %u", head.dataBytes, ((const uint8_t*)payload)[sizeof(head)]);
    (void)msg;
    EventSetHandler(EVENT_TICK, OnTick, 0);
    EventSetHandler(EVENT_POSTED, OnPosted, 0);
    EventSetHandler(EVENT_KEY_DOWN, OnKey, 0);
    EventSetHandler(EVENT_RENDER, OnRender, 0);
    EventSetHandler(EVENT_PLAYBACK_DIVERGED, OnDiverged, 0);
    EventSetHandler(EVENT_QUIT, OnQuit, 0);
}

// Runs the script live with a path, which makes the context record itself. The single data byte 42
// appears in the first log line.
std::vector<std::string> Record(const std::string& path) {
    s_session = Session();
    s_session.live = true;
    uint8_t data = 42;
    EXPECT_NE(nullptr, EventContextCreate(OnCreate, 1, &data, Wide(path).c_str()));
    EXPECT_TRUE(RunToEnd());
    return s_session.log;
}

// Replays with the same creation handler but without creation data or live input; both have to
// come from the file. It replaces the session, so a caller needs its own copy of the earlier log.
std::vector<std::string> Replay(const std::string& path, uint32_t wakeOffset) {
    s_session = Session();
    s_session.wakeOffset = wakeOffset;
    EXPECT_NE(nullptr, EventContextCreatePlayback(OnCreate, Wide(path).c_str()));
    EXPECT_TRUE(RunToEnd());
    return s_session.log;
}

// Drops the lines that begin with the prefix: compare returns 0 for those and non-zero for the
// lines that are kept.
std::vector<std::string> Without(std::vector<std::string> log, const char* prefix) {
    std::vector<std::string> kept;
    for (const std::string& line : log) {
        if (line.compare(0, strlen(prefix), prefix))
            kept.push_back(line);
    }
    return kept;
}

}  // namespace

TEST(EventRecord, ARecordedSessionReplaysWithTheSameHandlerCalls) {
    std::string dir = TestTempDir("EventRecordSession");
    std::string path = dir + "\\session.rec";
    std::vector<std::string> live = Record(path);
    ASSERT_GE(live.size(), 10u);
    EXPECT_EQ("create with 1 bytes: 42", live[0]);
    EXPECT_EQ("quit 0", live.back());
    std::string file = ReadBytes(path);
    ASSERT_GT(file.size(), 8u);

    std::vector<std::string> replayed = Replay(path, 0);
    EXPECT_EQ(live, replayed);

    // Wake values that differ from the recorded ones are reported after each frame.
    replayed = Replay(path, 100);
    // Divergence is only reported. Apart from those lines, the handler calls still have to match
    // the live run.
    EXPECT_EQ(live, Without(replayed, "diverged"));
    std::vector<std::string> diverged;
    for (const std::string& line : replayed) {
        if (!line.compare(0, 8, "diverged"))
            diverged.push_back(line);
    }
    ASSERT_FALSE(diverged.empty());
    // Frame 1 recorded the wake value 1, and the replay returns 1 + 100 = 101.
    EXPECT_EQ("diverged 1 -> 101", diverged[0]);

    // A file of the header alone replays nothing; the context ends at once.
    std::string empty = dir + "\\empty.rec";
    WriteBytes(empty, file.substr(0, 8));
    // Without a create record the creation handler never runs, so not even a quit line is noted.
    EXPECT_EQ(std::vector<std::string>{}, Replay(empty, 0));

    // Ticks before the creation (the clock has no real time yet) are handled
    // without advancing it.
    std::string early = dir + "\\early.rec";
    // The added record is 5 bytes: id 1 with the source bit 0x80, then a 4-byte payload of 16. It
    // goes between the 8-byte header and the first real record.
    WriteBytes(early, file.substr(0, 8) + std::string("\x81\x10\x00\x00\x00", 5) + file.substr(8));
    std::vector<std::string> withEarlyTick = Replay(early, 0);
    ASSERT_FALSE(withEarlyTick.empty());
    EXPECT_EQ(live.back(), withEarlyTick.back());

    // A truncated last record is ignored.
    std::string cut = dir + "\\cut.rec";
    WriteBytes(cut, file.substr(0, file.size() - 1));
    std::vector<std::string> partial = Replay(cut, 0);
    EXPECT_FALSE(partial.empty());
    EXPECT_EQ("quit 0", partial.back());

    // An invalid id ends the file there, with one log line.
    std::string invalid = dir + "\\invalid.rec";
    // The bytes go behind the last valid record, so the whole session has to replay before the bad
    // id 127 is met.
    WriteBytes(invalid, file + std::string("\x7F\x06\x06", 3));
    LogQueue* log = LogQueueOpen(0);
    EXPECT_EQ(live, Replay(invalid, 0));
    uint32_t severity, lines = 0;
    while (const wchar_t* text = LogQueueRead(log, &severity))
        lines += std::wstring(text) == L"Event log file invalid";
    EXPECT_EQ(1u, lines);
    LogQueueClose(log);
}

// Compares a live run that holds a key press with a replay of its file. The log is copied first
// because Replay resets the session.
TEST(EventRecord, SecretInputIsHandledButNeverRecorded) {
    std::string path = TestTempDir("EventRecordSecret") + "\\secret.rec";
    s_session = Session();
    s_session.live = s_session.secret = true;
    uint8_t data = 42;
    ASSERT_NE(nullptr, EventContextCreate(OnCreate, 1, &data, Wide(path).c_str()));
    EXPECT_TRUE(RunToEnd());
    std::vector<std::string> live = s_session.log;
    // The difference in length is the number of "key 77" lines, so the key must have been handled
    // exactly once.
    ASSERT_EQ(1u, live.size() - Without(live, "key 77").size()) << "handled live";
    // The replay has neither live nor secret set. If the key had been recorded, it would turn up
    // here as an extra line.
    EXPECT_EQ(Without(live, "key 77"), Replay(path, 0)) << "absent from the file";
}

// Running past the limit must not disturb the session, which still reaches its quit. Only the file
// is given up, and no shortened one is left in its place.
TEST(EventRecord, ARecordPastItsLimitIsNotSaved) {
    std::string path = TestTempDir("EventRecordLimit") + "\\big.rec";
    s_session = Session();
    s_session.bigPosts = 90;   // 90 x 60 KB passes 5 MB
    EXPECT_NE(nullptr, EventContextCreate(OnCreate, 0, nullptr, Wide(path).c_str()));
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ("quit 0", s_session.log.back());
    EXPECT_EQ(nullptr, fopen(path.c_str(), "rb"));
}

// Passes if every replay returns; what the handlers noted is not checked, since damaged records
// can mean anything.
TEST(EventRecord, MutatedRecordFilesReplayWithoutACrash) {
    std::string dir = TestTempDir("EventRecordMutated");
    std::string path = dir + "\\session.rec";
    Record(path);
    std::string original = ReadBytes(path);
    ASSERT_GT(original.size(), 8u);
    // The fixed seed makes the same files on every run, so a failing round can be repeated.
    std::mt19937 random(2912);
    for (int round = 0; round < 12; ++round) {
        std::string bytes = original;
        uint32_t changes = 1 + random() % 8;
        // The offset of 8 spares the header. A changed header would be refused as fatal before a
        // single record was parsed.
        for (uint32_t i = 0; i < changes; ++i)
            bytes[8 + random() % (bytes.size() - 8)] = (char)random();
        // Rounds 2, 5, 8 and 11 are also cut at a random length. At least the 8 header bytes
        // remain, so the cut falls among the records.
        if (round % 3 == 2)
            bytes.resize(8 + random() % (bytes.size() - 8));
        std::string mutated = dir + "\\mutated" + std::to_string(round) + ".rec";
        WriteBytes(mutated, bytes);
        s_session = Session();
        ASSERT_NE(nullptr, EventContextCreatePlayback(OnCreate, Wide(mutated).c_str()));
        // A record may make playback wait for a signal nobody gives: shut down then.
        RunToEnd(3000ms);
    }
}

// --- Fatal playback files ---------------------------------------------------------------

namespace {

// Empty bytes mean that no file is written at all, which makes the missing file case. A file of
// length zero would be a different one.
void PlaybackOf(const std::string& bytes, const char* name) {
    std::string path = TestTempDir("EventRecordFatal") + "\\" + name;
    if (!bytes.empty())
        WriteBytes(path, bytes);
    EventContextCreatePlayback(OnCreate, Wide(path).c_str());
}

}  // namespace

TEST(EventRecordChild, DISABLED_MissingFile) { PlaybackOf("", "missing.rec"); }
// Five bytes are too few for the 8-byte header.
TEST(EventRecordChild, DISABLED_ShortFile) { PlaybackOf(std::string("rtve\x01", 5), "short.rec"); }
// The build id is the right one, so only the magic number can cause the refusal. The next case
// turns this round with a valid magic number and build 1.
TEST(EventRecordChild, DISABLED_BadMagic) { PlaybackOf(Header(0x65767473, ProductGetBuildId()), "magic.rec"); }
TEST(EventRecordChild, DISABLED_OtherBuild) { PlaybackOf(Header(EVENT_RECORD_MAGIC, 1), "build.rec"); }

// Each case ends its process, so it runs in a child and is recognised by a part of its message.
// The last one also checks that both build ids are named, the one found and the one expected.
TEST(EventRecord, UnreadablePlaybackFilesAreFatal) {
    TestAssertCase cases[] = {
        {"EventRecordChild.DISABLED_MissingFile", "Failed to open playback file '"},
        {"EventRecordChild.DISABLED_ShortFile", "Invalid playback file '"},
        {"EventRecordChild.DISABLED_BadMagic", "Invalid playback file '"},
        {"EventRecordChild.DISABLED_OtherBuild", "build.rec': found 1, expected 36992"},
    };
    TestExpectAssertions(cases);
}
