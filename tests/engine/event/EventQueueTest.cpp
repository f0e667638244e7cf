// The event queue: order, quitting, layout, refused payloads and threads.
#include "engine/event/EventQueue.h"

#include "base/rtl/Log.h"
#include "engine/event/Event.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <thread>
#include <vector>

namespace {

// Holds a copy of the payload, so it can be compared after the reader's memory has been released.
struct ReadEvent {
    uint32_t             id;
    bool                 source;
    std::vector<uint8_t> payload;
};

// Takes everything queued so far and copies it out. The loop ends at a null pointer, which means
// there are no more events; an event without a payload still gives a non-null pointer. The reader
// is released only after the last copy, since the data pointers belong to it.
std::vector<ReadEvent> ReadAll(EventQueue* queue) {
    std::vector<ReadEvent> out;
    EventQueueReader reader;
    EventQueueTake(queue, &reader);
    uint32_t id, bytes;
    bool source;
    while (const void* data = EventQueueRead(&reader, &id, &bytes, &source)) {
        EXPECT_EQ(0u, (uintptr_t)data & 3) << "payloads are 4-byte aligned";
        out.push_back({id, source, std::vector<uint8_t>((const uint8_t*)data, (const uint8_t*)data + bytes)});
    }
    EventQueueRelease(&reader);
    return out;
}

// Fills a buffer with bytes that step by 7 and wrap at 256. Neighbouring bytes differ, so a
// shifted or cut copy shows up in a comparison, and different seeds keep the buffers of one test
// apart.
std::vector<uint8_t> Pattern(uint32_t bytes, uint8_t seed) {
    std::vector<uint8_t> v(bytes);
    for (uint32_t i = 0; i < bytes; ++i)
        v[i] = (uint8_t)(seed + i * 7);
    return v;
}

// Covers payload sizes that are not multiples of four, the form that joins two buffers into one
// payload, and both ways of setting the source flag.
TEST(EventQueue, EventsComeBackInOrderWithIdSizeAndSourceFlag) {
    EventQueue queue;
    std::vector<uint8_t> a = Pattern(1, 1), b = Pattern(3, 2), c = Pattern(5, 3), d = Pattern(6, 4);
    EXPECT_EQ(1u, EventQueueAppend(&queue, EVENT_TICK, 0, nullptr));
    EXPECT_EQ(1u, EventQueueAppend(&queue, EVENT_CHAR, 1, a.data()));
    // Sets the flag for appends that do not name one themselves, so the EVENT_SIZE below gets
    // true. The EVENT_WAKE passes false explicitly and keeps it.
    EventQueueSetSource(&queue, true);
    EXPECT_EQ(1u, EventQueueAppend(&queue, EVENT_SIZE, 3, b.data()));
    EXPECT_EQ(1u, EventQueueAppend(&queue, EVENT_WAKE, 5, c.data(), 6, d.data(), false));
    EXPECT_FALSE(EventQueueIsEmpty(&queue));
    // Each event takes a 4-byte header plus its payload rounded up to a multiple of 4. Sizes 0, 1
    // and 3 give 4, 8 and 8; the joined 5 + 6 = 11 bytes round up to 12 and give 16, for 36 in
    // all.
    EXPECT_EQ(4u + 8 + 8 + 16, EventQueueBytes(&queue));

    std::vector<ReadEvent> got = ReadAll(&queue);
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ(EVENT_TICK, got[0].id);
    EXPECT_TRUE(got[0].payload.empty());
    EXPECT_FALSE(got[0].source);
    EXPECT_EQ(a, got[1].payload);
    EXPECT_EQ(EVENT_SIZE, got[2].id);
    EXPECT_TRUE(got[2].source);
    EXPECT_EQ(b, got[2].payload);
    std::vector<uint8_t> joined = c;
    joined.insert(joined.end(), d.begin(), d.end());
    EXPECT_EQ(EVENT_WAKE, got[3].id);
    EXPECT_FALSE(got[3].source) << "explicit source bit wins";
    EXPECT_EQ(joined, got[3].payload);
    EXPECT_TRUE(EventQueueIsEmpty(&queue));
    EXPECT_EQ(0u, EventQueueBytes(&queue));
}

// Once EVENT_QUIT is in, both appends and posts return 0 and add nothing. Reading the quit event
// is not shown to reopen the queue; clearing it does.
TEST(EventQueue, QuitClosesTheQueueBehindItself) {
    EventQueue queue;
    EXPECT_EQ(1u, EventQueueAppend(&queue, EVENT_QUIT, 0, nullptr));
    EXPECT_EQ(0u, EventQueueAppend(&queue, EVENT_TICK, 0, nullptr));
    uint32_t word = 5;
    EventPiece piece{&word, 4};
    EXPECT_EQ(0u, EventQueuePost(&queue, 1, 2, &piece, 1));
    std::vector<ReadEvent> got = ReadAll(&queue);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(EVENT_QUIT, got[0].id);
    EventQueueClear(&queue);
    EXPECT_EQ(1u, EventQueueAppend(&queue, EVENT_TICK, 0, nullptr)) << "cleared queues open again";
}

TEST(EventQueue, PostLaysOutItsHeaderAndPiecesInOneBlock) {
    EventQueue queue;
    // Nearly fill the first block so that the post cannot fit behind it.
    std::vector<uint8_t> filler = Pattern(8000, 9);
    ASSERT_EQ(1u, EventQueueAppend(&queue, EVENT_RESERVED_12, (uint32_t)filler.size(), filler.data()));
    std::vector<uint8_t> p1 = Pattern(150, 1), p2 = Pattern(77, 2);
    // The empty piece in the middle adds nothing, so a null pointer with length 0 is allowed and
    // the second pattern directly follows the first.
    EventPiece pieces[] = {{p1.data(), 150}, {nullptr, 0}, {p2.data(), 77}};
    ASSERT_EQ(1u, EventQueuePost(&queue, 0x1234, 42, pieces, 3));

    std::vector<ReadEvent> got = ReadAll(&queue);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(filler, got[0].payload);
    EXPECT_EQ(EVENT_POSTED, got[1].id);
    // The payload is a 12-byte header followed by the pieces. The header's byte count covers the
    // pieces alone, 150 + 77 = 227, and the second pattern starts at 12 + 150 = 162.
    ASSERT_EQ(12u + 150 + 77, got[1].payload.size());
    EventPostedPayload head;
    memcpy(&head, got[1].payload.data(), sizeof(head));
    EXPECT_EQ(42u, head.msgId);
    EXPECT_EQ(0x1234u, head.key);
    EXPECT_EQ(227u, head.bytes);
    EXPECT_EQ(0, memcmp(got[1].payload.data() + 12, p1.data(), 150));
    EXPECT_EQ(0, memcmp(got[1].payload.data() + 162, p2.data(), 77));
}

// The largest payload is 0xFFFF bytes. Refused events must leave their neighbours intact, so
// accepted ones are placed before, between and after them, and exactly five have to come back.
TEST(EventQueue, PayloadsOf64KiBOrMoreAreRefusedWithoutHarm) {
    // The log is opened before the appends so that it catches the refusal messages counted at the
    // end.
    LogQueue* log = LogQueueOpen(0);
    EventQueue queue;
    std::vector<uint8_t> big = Pattern(70000, 5);
    EXPECT_EQ(1u, EventQueueAppend(&queue, EVENT_TICK, 0, nullptr));
    EXPECT_EQ(1u, EventQueueAppend(&queue, EVENT_RESERVED_12, 10000, big.data())) << "larger than a block";
    EXPECT_EQ(1u, EventQueueAppend(&queue, EVENT_RESERVED_13, 0xFFFF, big.data())) << "largest payload";
    EXPECT_EQ(0u, EventQueueAppend(&queue, EVENT_RESERVED_14, 0x10000, big.data()));
    // Each half fits by itself, but together they make 0x10000 bytes, so the limit applies to the
    // sum.
    EXPECT_EQ(0u, EventQueueAppend(&queue, EVENT_RESERVED_14, 0x8000, big.data(), 0x8000, big.data(), true));
    // The 12-byte header counts towards the limit. The first piece with the header makes exactly
    // 0xFFFF and is accepted; the second piece adds one byte too many.
    EventPiece pieces[] = {{big.data(), 0xFFFF - 12}, {big.data(), 1}};
    EXPECT_EQ(0u, EventQueuePost(&queue, 0, 1, pieces, 2));
    EXPECT_EQ(1u, EventQueuePost(&queue, 0, 1, pieces, 1)) << "exactly 64 KiB - 1 with its header";
    EXPECT_EQ(1u, EventQueueAppend(&queue, EVENT_SIZE, 4, big.data()));

    std::vector<ReadEvent> got = ReadAll(&queue);
    ASSERT_EQ(5u, got.size());
    EXPECT_EQ(EVENT_TICK, got[0].id);
    EXPECT_EQ(std::vector<uint8_t>(big.begin(), big.begin() + 10000), got[1].payload);
    EXPECT_EQ(0xFFFFu, got[2].payload.size());
    EXPECT_EQ(EVENT_POSTED, got[3].id);
    EXPECT_EQ(0xFFFFu, got[3].payload.size());
    EXPECT_EQ(EVENT_SIZE, got[4].id);

    uint32_t severity, refusals = 0;
    while (const wchar_t* text = LogQueueRead(log, &severity))
        refusals += wcsstr(text, L"refused") != nullptr;
    EXPECT_EQ(3u, refusals) << "each refusal is logged";
    LogQueueClose(log);
}

// A reader may stop early without losing events. The tick is used up, the render event is put
// back, and releasing the reader returns the rest to the front of the queue, ahead of the
// EVENT_SIZE appended in between.
TEST(EventQueue, UnreadEventsComeFirstAtTheNextTake) {
    EventQueue queue;
    uint32_t value = 16;
    EventQueueAppend(&queue, EVENT_TICK, 4, &value);
    EventQueueAppend(&queue, EVENT_RENDER, 4, &value);
    EventQueueAppend(&queue, EVENT_CHAR, 0, nullptr);
    {
        EventQueueReader reader;
        EventQueueTake(&queue, &reader);
        uint32_t id, bytes;
        bool source;
        ASSERT_NE(nullptr, EventQueueRead(&reader, &id, &bytes, &source));
        ASSERT_NE(nullptr, EventQueueRead(&reader, &id, &bytes, &source));
        ASSERT_EQ(EVENT_RENDER, id);
        // Stop at the render event: put it back, and more arrives meanwhile.
        EventQueuePutBack(&reader, id, bytes, source);
        EventQueueAppend(&queue, EVENT_SIZE, 0, nullptr);
        EventQueueRelease(&reader);
    }
    std::vector<ReadEvent> got = ReadAll(&queue);
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(EVENT_RENDER, got[0].id);
    EXPECT_EQ(EVENT_CHAR, got[1].id);
    EXPECT_EQ(EVENT_SIZE, got[2].id);
}

// Four threads post while this one keeps reading. Order is promised only within a thread, so the
// key carries the thread number and the message id its running count.
TEST(EventQueue, AppendsFromManyThreadsArriveWholeAndInOrderPerThread) {
    EventQueue queue;
    constexpr uint32_t THREADS = 4, EACH = 4000;
    std::atomic<uint32_t> done{0};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (uint32_t i = 0; i < EACH; ++i) {
                uint32_t words[3] = {t, i, t ^ i};
                // The size cycles through 4, 8 and 12 bytes, so events of different lengths mix in
                // the queue and a torn or misplaced header would show in the checks below.
                EventPiece piece{words, (uint32_t)(4 + 4 * (i % 3))};
                EventQueuePost(&queue, t, i, &piece, 1);
            }
            done++;
        });
    }
    std::vector<uint32_t> next(THREADS, 0);
    uint32_t total = 0;
    for (;;) {
        // The flag is read before the queue is drained. If it is already true, all posts have been
        // made and this drain gets the last of them. Reading it afterwards could miss events
        // posted between the drain and the check.
        bool finished = done == THREADS;
        for (const ReadEvent& e : ReadAll(&queue)) {
            EventPostedPayload head;
            memcpy(&head, e.payload.data(), sizeof(head));
            ASSERT_LT(head.key, THREADS);
            // The next message expected from this thread. A lost, repeated or reordered event
            // breaks the count at once.
            ASSERT_EQ(next[head.key], head.msgId);
            ASSERT_EQ(4u + 4 * (head.msgId % 3), head.bytes);
            next[head.key]++;
            total++;
        }
        if (finished)
            break;
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(THREADS * EACH, total);
}

}  // namespace
