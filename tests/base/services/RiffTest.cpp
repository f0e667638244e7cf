// The chunk container: parsing, bad input, writing, strings and locks.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/Log.h"
#include "base/services/Riff.h"

#include <cstring>
#include <string>
#include <vector>

// Builds container bytes: header, then {id, declared size, bytes} chunks.
struct Chunk {
    uint32_t             id;
    // Written into the chunk header as given, independently of bytes.size(), so a case can state a
    // size its data does not have.
    uint32_t             declared;
    std::vector<uint8_t> bytes;
};
// Lays the chunks out back to back, without padding, after a 5-byte header: the four letters and
// the type. A chunk takes 8 bytes plus its data, so {10, 3, {1, 2, 3}} adds 11.
static std::vector<uint8_t> Container(uint8_t type, const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> out = {'f', 'f', 'c', 'v', type};
    for (const Chunk& c : chunks) {
        // Copied as raw memory, so id and size land in the host's byte order. The hand-written
        // byte lists in these tests put the low byte first, which agrees on a little-endian
        // machine.
        const uint32_t hdr[2] = {c.id, c.declared};
        out.insert(out.end(), (const uint8_t*)hdr, (const uint8_t*)hdr + 8);
        out.insert(out.end(), c.bytes.begin(), c.bytes.end());
    }
    return out;
}

static std::vector<uint8_t> Serialize(HRiff riff) {
    TArray<uint8_t> out;
    RiffSerialize(riff, &out);
    return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
}

// Returns a copy, so the lock ends inside the call and the result outlives the container. A chunk
// without data gives a null pointer, must report 0 bytes and is not unlocked; it comes back as an
// empty vector.
static std::vector<uint8_t> Lock(HRiff riff, uint32_t id) {
    // Starts nonzero so that the check for 0 proves RiffChunkLock wrote the size itself when it
    // returned null.
    uint32_t bytes = 0xFFFF;
    const uint8_t* p = (const uint8_t*)RiffChunkLock(riff, id, &bytes);
    if (!p) {
        EXPECT_EQ(0u, bytes);
        return {};
    }
    std::vector<uint8_t> v(p, p + bytes);
    RiffChunkUnlock(riff, id);
    return v;
}

// Types 2 and 8 are accepted and bytes after the header do not matter. The answer is 0 for a
// header one byte short, for type 9 and for a wrong fourth letter.
TEST(Riff, GetType) {
    struct Case {
        std::vector<uint8_t> data;
        uint8_t              type;
    } cases[] = {
        {{'f', 'f', 'c', 'v', 2}, 2},
        {{'f', 'f', 'c', 'v', 8, 1, 2, 3}, 8},
        {{'f', 'f', 'c', 'v'}, 0},
        {{'f', 'f', 'c', 'v', 9}, 0},
        {{'f', 'f', 'c', 'w', 2}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, RiffGetType((uint32_t)c.data.size(), c.data.data()));
}

TEST(Riff, ParseKeepsWholeChunksAndDropsEmptyOnes) {
    // Opened before the first parse, because the messages logged by all the parses are counted at
    // the end.
    LogQueue* log = LogQueueOpen(0);
    std::vector<uint8_t> data = Container(2, {{10, 3, {1, 2, 3}}, {11, 0, {}}, {12, 2, {4, 5}}});
    std::vector<uint8_t> expected = Container(2, {{10, 3, {1, 2, 3}}, {12, 2, {4, 5}}});
    // Tails that must be ignored: a fragment shorter than a chunk header, a
    // chunk running past the end, and sizes that would wrap a 32-bit sum.
    std::vector<std::vector<uint8_t>> tails = {
        {},
        {7, 0, 0},
        {13, 0, 0, 0, 9, 0, 0, 0, 1, 2},
        {14, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1},
        {15, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4},
    };
    // In the last two tails, adding the 8 header bytes to the declared size in 32 bits would give
    // 7 and 4. Both would seem to fit in the 9 and 12 bytes present, so a parser must compare
    // without that sum.
    for (const auto& tail : tails) {
        std::vector<uint8_t> bytes = data;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        // Both creation modes must give the same chunks. The source bytes stay alive and unchanged
        // until the handle is closed.
        for (uint32_t flags : {0u, (uint32_t)RIFF_CREATE_IN_PLACE}) {
            HRiff riff = RiffCreateFromData(flags, (uint32_t)bytes.size(), bytes.data());
            ASSERT_TRUE(riff);
            EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), Lock(riff, 10));
            EXPECT_EQ((std::vector<uint8_t>{4, 5}), Lock(riff, 12));
            EXPECT_TRUE(Lock(riff, 11).empty());
            EXPECT_TRUE(Lock(riff, 13).empty());
            // Neither chunk 11 nor the tail comes back: 5 header bytes, 11 for chunk 10 and 10 for
            // chunk 12 make 26.
            EXPECT_EQ(expected, Serialize(riff));
            HandleClose(riff);
        }
    }
    uint32_t severity, dropped = 0;
    while (const wchar_t* text = LogQueueRead(log, &severity))
        dropped += !wcscmp(text, L"Riff: Discarding zero byte chunk 11") && severity == 1;
    // One message for each parse: five tails in two modes make 10. The tails themselves must not
    // add a message of this text.
    EXPECT_EQ(2 * tails.size(), dropped);
    LogQueueClose(log);
}

TEST(Riff, BadInputIsRefused) {
    // The first array ends before the type byte; the second is long enough but names type 9, so
    // the two fail for different reasons.
    const uint8_t four[] = {'f', 'f', 'c', 'v'}, badType[] = {'f', 'f', 'c', 'v', 9};
    EXPECT_EQ(nullptr, RiffCreateFromData(0, 0, nullptr));
    EXPECT_EQ(nullptr, RiffCreateFromData(0, sizeof(four), four));
    EXPECT_EQ(nullptr, RiffCreateFromData(0, sizeof(badType), badType));
    // A header with no chunks is still a valid container and serialises to the same 5 bytes.
    const uint8_t empty[] = {'f', 'f', 'c', 'v', 2};
    HRiff riff = RiffCreateFromData(0, sizeof(empty), empty);
    ASSERT_TRUE(riff);
    EXPECT_EQ(std::vector<uint8_t>(empty, empty + 5), Serialize(riff));
    HandleClose(riff);
}

// A repeated id keeps the later data in the first chunk's place, and the
// serialised size matches what is written.
TEST(Riff, RepeatedIdKeepsTheLaterChunk) {
    // The two chunks with id 5 differ in length, so a size total that still counted the replaced
    // one would show: the result is 5 + 11 + 9 = 25 bytes, not 35.
    std::vector<uint8_t> data = Container(1, {{5, 2, {1, 1}}, {6, 1, {2}}, {5, 3, {3, 3, 3}}});
    HRiff riff = RiffCreateFromData(0, (uint32_t)data.size(), data.data());
    EXPECT_EQ((std::vector<uint8_t>{3, 3, 3}), Lock(riff, 5));
    EXPECT_EQ(Container(1, {{5, 3, {3, 3, 3}}, {6, 1, {2}}}), Serialize(riff));
    HandleClose(riff);
}

TEST(Riff, WriteRewriteAndOrder) {
    HRiff riff = RiffCreate(7);
    // The ids are out of numeric order, so the expected bytes show that chunks keep the order of
    // their first write and are not sorted.
    for (uint32_t id : {3u, 1u, 2u}) {
        // The returned array collects the chunk's bytes. Each write is ended before the chunk is
        // locked or serialised, since locking a chunk that is still being written fails an
        // assertion.
        TArray<uint8_t>* w = RiffChunkBeginWrite(riff, id);
        w->Add((uint8_t)id);
        RiffChunkEndWrite(riff, id);
    }
    RiffChunkBeginWrite(riff, 9); // written with no bytes: no data, not serialised
    RiffChunkEndWrite(riff, 9);
    EXPECT_TRUE(Lock(riff, 9).empty());
    // Writing an existing id again starts from nothing: the result holds 7, 7, 7 without the old
    // 1, and the chunk stays in second place.
    TArray<uint8_t>* w = RiffChunkBeginWrite(riff, 1);
    const uint8_t more[] = {7, 7, 7};
    w->Append(more, 3);
    RiffChunkEndWrite(riff, 1);
    std::vector<uint8_t> bytes = Serialize(riff);
    EXPECT_EQ(Container(7, {{3, 1, {3}}, {1, 3, {7, 7, 7}}, {2, 1, {2}}}), bytes);
    HandleClose(riff);

    // Append mode adds chunks to a parsed container.
    riff = RiffCreateFromData(RIFF_CREATE_APPEND, (uint32_t)bytes.size(), bytes.data());
    // Append mode takes new ids only; beginning a write on a parsed chunk fails an assertion, as
    // the child test below shows.
    RiffChunkBeginWrite(riff, 4)->Add(4);
    RiffChunkEndWrite(riff, 4);
    EXPECT_EQ(Container(7, {{3, 1, {3}}, {1, 3, {7, 7, 7}}, {2, 1, {2}}, {4, 1, {4}}}), Serialize(riff));
    HandleClose(riff);
}

// Each successful call returns the string at the cursor and moves the cursor past its terminator.
// Two zeros in a row therefore give an empty string, and only a null result means the block has no
// more strings.
TEST(Riff, StringsInBlocks) {
    const wchar_t block[] = {L'a', L'b', 0, 0, L'c', 0, L'd'};
    const wchar_t* cursor = block;
    const wchar_t* end    = block + 7;
    EXPECT_STREQ(L"ab", StrNextInBlock(&cursor, end));
    EXPECT_STREQ(L"", StrNextInBlock(&cursor, end));
    EXPECT_STREQ(L"c", StrNextInBlock(&cursor, end));
    EXPECT_EQ(nullptr, StrNextInBlock(&cursor, end));
    // The last letter has no terminator before the end, so it is not returned and the cursor stays
    // on it.
    EXPECT_EQ(block + 6, cursor);
    // A half character before the end is not a terminator.
    const wchar_t* odd = block + 2;
    // The cursor is on a zero character, but the end lies one byte after its start, so the
    // character is not wholly inside the block.
    EXPECT_EQ(nullptr, StrNextInBlock(&odd, (const wchar_t*)((const char*)(block + 2) + 1)));
    const char narrow[] = {'x', 0, 'y'};
    const char* n = narrow;
    EXPECT_STREQ("x", StrNextInBlock(&n, narrow + 3));
    EXPECT_EQ(nullptr, StrNextInBlock(&n, narrow + 3));
}

// The DISABLED_ prefix keeps this out of a normal run, where the failed assertion would end the
// whole test program; the parent test below starts it by name in a child process.
TEST(RiffChild, DISABLED_RewriteReadLocked) {
    HRiff riff = RiffCreate(1);
    RiffChunkBeginWrite(riff, 1)->Add(1);
    RiffChunkEndWrite(riff, 1);
    uint32_t bytes;
    // The lock is never released, so the write that follows meets a chunk that is still being
    // read.
    RiffChunkLock(riff, 1, &bytes);
    RiffChunkBeginWrite(riff, 1);
}

TEST(RiffChild, DISABLED_RewriteInAppendMode) {
    // Type 1 with one chunk: id 5, size 1, data 9. The chunk has to come from the parse, because
    // the assertion concerns chunks that append mode found already there.
    const uint8_t data[] = {'f', 'f', 'c', 'v', 1, 5, 0, 0, 0, 1, 0, 0, 0, 9};
    HRiff riff = RiffCreateFromData(RIFF_CREATE_APPEND, sizeof(data), data);
    RiffChunkBeginWrite(riff, 5);
}

TEST(RiffChild, DISABLED_LockWhileWriting) {
    HRiff riff = RiffCreate(1);
    // The write is left open on purpose, so the lock below finds the chunk still being written.
    RiffChunkBeginWrite(riff, 1);
    uint32_t bytes;
    RiffChunkLock(riff, 1, &bytes);
}

TEST(Riff, LockMisuseFailsItsAssertion) {
    // Pairs each child test with the text of the assertion it must fail, so changing one of those
    // conditions in the container code means changing it here too.
    const TestAssertCase cases[] = {
        {"RiffChild.DISABLED_RewriteReadLocked", "!chunk->readLock"},
        {"RiffChild.DISABLED_RewriteInAppendMode", "!(riff->m_flags & RIFF_CREATE_APPEND)"},
        {"RiffChild.DISABLED_LockWhileWriting", "!(chunk->flags & CHUNK_FLAG_WRITE_LOCK)"},
    };
    TestExpectAssertions(cases);
}
