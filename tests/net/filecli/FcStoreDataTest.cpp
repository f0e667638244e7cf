// Saved downloads, expansion against the held version and table comparison.
#include "net/filecli/FcStoreData.h"
#include "base/compress/Cmp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The output buffer is as long as the input, so the result has to fit in that; the reported count
// then trims it. With held the result is a delta that needs the same held bytes to expand, with
// null it stands alone.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& data, const std::vector<uint8_t>* held) {
    std::vector<uint8_t> out(data.size());
    uint32_t             bytes = 0;
    CmpCompress(out.data(), &bytes, data.data(), (uint32_t)data.size(), held ? held->data() : nullptr,
                held ? (uint32_t)held->size() : 0, 0);
    out.resize(bytes);
    return out;
}

// The same seed gives the same bytes, and the numbers repeat every 97 rows, so the text compresses
// well. With seed 3, row 33 holds 99 % 97 = 2.
std::vector<uint8_t> Content(uint32_t seed) {
    std::string text;
    for (uint32_t i = 0; i < 400; ++i)
        text += "line " + std::to_string(i * seed % 97) + " of the content\n";
    return Bytes(text);
}

TEST(FcStoreData, ExpandsAgainstTheHeldVersionAndChecksTheCrc) {
    std::vector<uint8_t> held = Content(3), now = Content(3);
    // One changed byte keeps the two versions nearly equal, which is what makes the delta the
    // shorter transfer.
    now[100] = 'X';
    const uint32_t       fileId = 5000;
    // The crc covers the file id and the expanded bytes, not the transfer, so one value serves
    // both the delta and the plain form.
    uint32_t             crc = FcFileCrc(fileId, now.data(), (uint32_t)now.size());
    std::vector<uint8_t> delta = Compress(now, &held), plain = Compress(now, nullptr);
    ASSERT_LT(delta.size(), plain.size());
    std::vector<uint8_t> out;
    EXPECT_TRUE(FcExpandReceived(fileId, crc, (uint32_t)now.size(), delta.data(), (uint32_t)delta.size(),
                                 held.data(), (uint32_t)held.size(), &out));
    EXPECT_EQ(out, now);
    EXPECT_TRUE(FcExpandReceived(fileId, crc, (uint32_t)now.size(), plain.data(), (uint32_t)plain.size(), nullptr,
                                 0, &out));
    EXPECT_EQ(out, now);

    struct Case {
        const char*          name;
        uint32_t             fileId;
        uint32_t             outputBytes;
        std::vector<uint8_t> transfer;
        bool                 withHeld;
    };
    std::vector<uint8_t> flipped = plain;
    flipped[flipped.size() / 2] ^= 0x10;
    // A transfer as long as the output is the content itself, with nothing to expand, so the
    // changed byte can be noticed by the crc alone.
    std::vector<uint8_t> stored = now;
    stored[7] ^= 1;
    // Each row spoils one thing and keeps the crc of the intact file. 0x3F00001 is one byte more
    // than the largest output accepted, 0x3F00000.
    const Case cases[] = {
        { "flipped byte", fileId, (uint32_t)now.size(), flipped, false },
        { "stored form with a changed byte", fileId, (uint32_t)now.size(), stored, false },
        { "other file id", fileId + 1, (uint32_t)now.size(), plain, false },
        { "delta without its held version", fileId, (uint32_t)now.size(), delta, false },
        { "truncated", fileId, (uint32_t)now.size(), std::vector<uint8_t>(plain.begin(), plain.end() - 9), false },
        { "output beyond the largest file", fileId, 0x3F00001, plain, false },
        { "no output", fileId, 0, plain, false },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(FcExpandReceived(c.fileId, crc, c.outputBytes, c.transfer.data(), (uint32_t)c.transfer.size(),
                                      c.withHeld ? held.data() : nullptr, c.withHeld ? (uint32_t)held.size() : 0,
                                      &out))
            << c.name;
        // A failed expansion leaves no bytes behind: out still held the good content when the
        // first row ran.
        EXPECT_TRUE(out.empty()) << c.name;
    }
}

TEST(FcStoreData, SavedDownloads) {
    std::vector<uint8_t> content = Bytes("expanded content");
    FcSavedFile          expanded;
    expanded.crc = FcFileCrc(9000, content.data(), (uint32_t)content.size());
    expanded.outputBytes = (uint32_t)content.size();
    expanded.data = content;
    FcSavedFile received;
    // This crc does not belong to "abcde", yet parsing accepts it below: data still in transfer
    // form is not checked until it is expanded.
    received.crc = 0x12345678;
    received.outputBytes = 100;
    received.transferBytes = 5;
    received.data = Bytes("abcde");

    std::vector<uint8_t> saved = received.data;
    ASSERT_TRUE(FcSavedAppendTrailer(&saved, received.crc, received.outputBytes, received.transferBytes));
    // Five data bytes are padded to 8, then come three words of trailer, 20 bytes in all. The
    // transfer size in the trailer tells the parser to give back 5 bytes and not 8.
    ASSERT_EQ(saved.size(), 8u + 12u);  // padded to a multiple of 4
    FcSavedFile back;
    ASSERT_TRUE(FcSavedParse(9000, saved.data(), (uint32_t)saved.size(), &back));
    EXPECT_EQ(back.data, received.data);
    EXPECT_EQ(back.crc, received.crc);
    EXPECT_EQ(back.outputBytes, 100u);
    EXPECT_EQ(back.transferBytes, 5u);
    std::vector<uint8_t> savedExpanded = expanded.data;
    ASSERT_TRUE(FcSavedAppendTrailer(&savedExpanded, expanded.crc, expanded.outputBytes, expanded.transferBytes));
    ASSERT_TRUE(FcSavedParse(9000, savedExpanded.data(), (uint32_t)savedExpanded.size(), &back));
    EXPECT_EQ(back.data, content);
    // Zero transfer bytes mark data that was saved already expanded; its length is then the output
    // size.
    EXPECT_EQ(back.transferBytes, 0u);
    std::vector<uint8_t> nothing;
    EXPECT_FALSE(FcSavedAppendTrailer(&nothing, 0, 0, 0));
    EXPECT_TRUE(nothing.empty());

    // Overwrites one little-endian word, counted from the end: 4 is the transfer size, 8 the
    // output size. The bytes are passed by value, so the saved original stays intact for the next
    // row.
    auto patched = [](std::vector<uint8_t> bytes, size_t fromEnd, uint32_t value) {
        for (size_t i = 0; i < 4; ++i)
            bytes[bytes.size() - fromEnd + i] = (uint8_t)(value >> (8 * i));
        return bytes;
    };
    std::vector<uint8_t> flipped = savedExpanded;
    // Damages the expanded form, since that is the one whose crc is checked while parsing.
    flipped[3] ^= 1;
    struct Case {
        const char*          name;
        std::vector<uint8_t> bytes;
    };
    // Twelve bytes are a trailer with no data before it. A size of 9 fails because only 8 bytes
    // precede the trailer.
    const Case cases[] = {
        { "twelve bytes", std::vector<uint8_t>(saved.end() - 12, saved.end()) },
        { "empty", {} },
        { "size past the trailer", patched(saved, 4, 9) },
        { "no size", patched(patched(saved, 4, 0), 8, 0) },
        { "output beyond the largest file", patched(saved, 8, 0x3F00001) },
        { "expanded data fails its crc", flipped },
    };
    for (const Case& c : cases)
        EXPECT_FALSE(FcSavedParse(9000, c.bytes.data(), (uint32_t)c.bytes.size(), &back)) << c.name;
}

TEST(FcStoreData, ObsoleteIdsOfAnOldTable) {
    // A table starts with 0, then each record lists its file id and base id and ends with 0.
    const uint32_t oldTable[] = { 0, 100, 10, 0, 101, 11, 0, 102, 12, 0 };
    const uint32_t newTable[] = { 0, 200, 10, 0, 102, 12, 0 };
    std::vector<uint32_t> ids;
    ASSERT_TRUE(FcDepObsoleteIds(oldTable, sizeof(oldTable), newTable, sizeof(newTable), &ids));
    // File 100 is not listed although 200 replaced it, because base 10 is still named. Base 11 is
    // gone, so it and file 101 are listed, each also in its reserved form: 101 | 0x80000000 =
    // 0x80000065.
    EXPECT_EQ(ids, std::vector<uint32_t>({ 101, 0x80000065, 11, 0x8000000B }));
    ids.clear();
    // Six bytes are not a whole number of words, so the table is refused and no id is added.
    EXPECT_FALSE(FcDepObsoleteIds(oldTable, sizeof(oldTable), newTable, 6, &ids));
    EXPECT_TRUE(ids.empty());
}

}  // namespace
