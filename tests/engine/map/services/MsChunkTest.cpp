// Sub-chunk framing: cursor movement on good and short input, and the
// lengths the writer patches.
#include "engine/map/services/MsChunk.h"
#include "engine/map/services/MsProgress.h"

#include "TestChild.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MsChunk, ReadMovesTheCursorBehindTheHeaderWhateverTheTagOrBodySay) {
    // Tag 3 in one byte, length 2 in four bytes with the low byte first, then two body bytes: a
    // five-byte header and seven bytes in all.
    const std::vector<uint8_t> raw = {0x03, 0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB};
    struct Case {
        const char* name;
        uint32_t    stage;
        uint32_t    bytes;  // of raw handed to the reader
        uint32_t    tag;
        bool        result;
        // A header that fits is consumed even when the read fails, so a short body and a wrong tag
        // still leave the cursor at 5. With four bytes or none the header does not fit, and cursor
        // and length keep their starting values.
        uint32_t    cursorAt;
        uint32_t    length;  // expected when the header fits (raw stages)
    };
    const Case cases[] = {
        {"raw, tag 3", MAP_STAGE_RAW, 7, 3, true, 5, 2},
        {"bloated, tag 3", MAP_STAGE_BLOATED, 7, 3, true, 5, 2},
        {"body one byte short", MAP_STAGE_RAW, 6, 3, false, 5, 2},
        {"wrong tag", MAP_STAGE_BLOATED, 7, 4, false, 5, 2},
        {"four bytes left", MAP_STAGE_RAW, 4, 3, false, 0, 0},
        {"nothing left", MAP_STAGE_RAW, 0, 3, false, 0, 0},
    };
    for (const Case& c : cases) {
        const uint8_t* cursor = raw.data();
        uint32_t       length = 0;
        EXPECT_EQ(c.result, MsChunkRead(c.stage, &cursor, raw.data() + c.bytes, c.tag, &length)) << c.name;
        EXPECT_EQ(c.cursorAt, (uint32_t)(cursor - raw.data())) << c.name;
        EXPECT_EQ(c.length, length) << c.name;
    }

    // The stripped header is the tag byte alone. It too is consumed when the tag is the wrong one.
    const std::vector<uint8_t> stripped = {0x03, 0xAA};
    for (uint32_t tag : {3u, 4u}) {
        const uint8_t* cursor = stripped.data();
        EXPECT_EQ(tag == 3, MsChunkRead(MAP_STAGE_STRIP, &cursor, stripped.data() + 2, tag, nullptr));
        EXPECT_EQ(stripped.data() + 1, cursor);
    }
    const uint8_t* cursor = stripped.data();
    EXPECT_FALSE(MsChunkRead(MAP_STAGE_STRIP, &cursor, stripped.data(), 3, nullptr));
    EXPECT_EQ(stripped.data(), cursor);
    const uint8_t* none = nullptr;
    EXPECT_FALSE(MsChunkRead(MAP_STAGE_RAW, &none, stripped.data(), 3, nullptr));

    uint32_t tag = 0, length = 0;
    cursor = raw.data();
    EXPECT_TRUE(MsChunkReadAny(MAP_STAGE_RAW, &cursor, raw.data() + 7, &tag, &length));
    EXPECT_EQ(3u, tag);
    cursor = raw.data();
    // Skip lands behind the body, 5 header bytes + length 2 = 7. With only six bytes to read from,
    // the body does not fit and the skip fails.
    EXPECT_TRUE(MsChunkSkip(MAP_STAGE_RAW, &cursor, raw.data() + 7));
    EXPECT_EQ(raw.data() + 7, cursor);
    cursor = raw.data();
    EXPECT_FALSE(MsChunkSkip(MAP_STAGE_RAW, &cursor, raw.data() + 6));
}

TEST(MsChunk, WriterPatchesNestedLengthsAndWritesEndTags) {
    TArray<uint8_t> out;
    uint32_t        outer = 0, inner = 0;
    // The value stored through the pointer is handed back to MsChunkEnd, which fills in the length
    // once the body is written. The outer length counts the inner header too: 5 + 3 = 8.
    MsChunkWrite(MAP_STAGE_BLOATED, 1, 0, &outer, &out);
    MsChunkWrite(MAP_STAGE_BLOATED, 2, 0, &inner, &out);
    uint8_t body[3] = {7, 8, 9};
    out.Append(body, 3);
    MsChunkEnd(MAP_STAGE_BLOATED, inner, &out);
    MsChunkEnd(MAP_STAGE_BLOATED, outer, &out);
    uint32_t empty = 0;
    MsChunkWrite(MAP_STAGE_RAW, 5, 0, &empty, &out);
    MsChunkEnd(MAP_STAGE_RAW, empty, &out);
    MsChunkWrite(MAP_STAGE_RAW, MS_CHUNK_END_TAG, 0, nullptr, &out);
    uint32_t untouched = 77;
    // A stripped header has no length to patch, so nothing is stored through the pointer and the
    // 77 survives.
    MsChunkWrite(MAP_STAGE_STRIP, MS_CHUNK_END_TAG, 0, &untouched, &out);
    const std::vector<uint8_t> expect = {1, 8, 0, 0, 0, 2, 3, 0, 0, 0, 7, 8, 9, 5, 0, 0, 0, 0,
                                         0xFF, 0, 0, 0, 0, 0xFF};
    EXPECT_EQ(expect, std::vector<uint8_t>(out.begin(), out.end()));
    EXPECT_EQ(77u, untouched);

    struct State {
        uint32_t stage;
    };
    for (State state : {State{MAP_STAGE_RAW}, State{MAP_STAGE_STRIP}}) {
        // The nested chunks take 5 + 5 + 3 = 13 bytes and the empty one 5, so the raw end tag
        // starts at 18. It is five bytes long, which puts the stripped one at 23.
        const uint8_t* cursor = out.Ptr() + (state.stage == MAP_STAGE_RAW ? 18 : 23);
        EXPECT_TRUE(MsChunkReadEnd(&state, &cursor, out.Ptr() + out.Count())) << state.stage;
    }
}

TEST(MsProgress, NestedRangesReportTheirEnds) {
    std::vector<float> reports;
    MsProgress         progress([](uintptr_t user, float f) { ((std::vector<float>*)user)->push_back(f); },
                                (uintptr_t)&reports);
    // A cost is a share of the whole enclosing range, not of what is left of it. The outer push
    // covers 0 to 0.5, so its two halves end at 0.25 and 0.5. The last push covers 0.5 to 0.75:
    // Rewind reports its start again and Pop its end.
    progress.Push(0.5f);
    progress.Push(0.5f);
    progress.Pop();
    progress.Push(0.5f);
    progress.Pop();
    progress.Pop();
    progress.Push(0.25f);
    progress.Rewind();
    progress.Pop();
    const std::vector<float> expect = {0.25f, 0.5f, 0.5f, 0.5f, 0.75f};
    EXPECT_EQ(expect, reports);
}

// The DISABLED_ prefix keeps this and the next three tests out of a normal run, since each one
// trips an assertion. MisuseIsAnAssertion names them, so a renamed test must be renamed there too.
// 256 is the first tag that one byte cannot hold.
TEST(MsChunkChild, DISABLED_Tag256) {
    TArray<uint8_t> out;
    MsChunkWrite(MAP_STAGE_RAW, 256, 0, nullptr, &out);
}
TEST(MsChunkChild, DISABLED_LengthInStripped) {
    const uint8_t  byte = 3;
    const uint8_t* cursor = &byte;
    uint32_t       length;
    MsChunkRead(MAP_STAGE_STRIP, &cursor, &byte + 1, 3, &length);
}
TEST(MsChunkChild, DISABLED_EndInStripped) {
    TArray<uint8_t> out;
    MsChunkEnd(MAP_STAGE_STRIP, 0, &out);
}
TEST(MsChunkChild, DISABLED_ProgressCost) {
    MsProgress progress;
    progress.Push(1.5f);
}

TEST(MsChunk, MisuseIsAnAssertion) {
    // Each entry pairs a disabled test with the text of the condition it has to violate, so
    // rewording an assertion means changing this table.
    const TestAssertCase cases[] = {
        {"MsChunkChild.DISABLED_Tag256", "tag < 256"},
        {"MsChunkChild.DISABLED_LengthInStripped", "bytes == NULL"},
        {"MsChunkChild.DISABLED_EndInStripped", "stage != MAP_STAGE_STRIP"},
        {"MsChunkChild.DISABLED_ProgressCost", "cost <= 1.0f"},
    };
    TestExpectAssertions(cases);
}

}  // namespace
