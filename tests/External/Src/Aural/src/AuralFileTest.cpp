// The sound library's file layer: reads and seeks inside a region, deciphering,
// double buffering on the file thread, failed fills and disk files.
#include "External/Src/Aural/src/aural_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "External/Src/Aural/src/aural_memory.h"

using namespace Aural;

namespace {

// The i / 251 term breaks the 256-byte period of i * 7: bytes 0 and 256 are 0 and 1. Data taken
// from a neighbouring 256-byte or 2048-byte block therefore does not compare equal.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = (uint8_t)(i * 7 + i / 251);
    return data;
}

// A memory device that cannot seek (as a net stream) and can be told to fail
// one read.
class TestFile : public MemoryFile {
public:
    // Read in deviceOpen, so it has to be set before the file is opened; a later change has no
    // effect.
    bool         seekable  = true;
    int          failRead  = -1;  // the read call (0-based) that fails with FILE_BAD
    int          reads     = 0;
    AURAL_RESULT deviceOpen(const char* name, unsigned int* deviceSize) override {
        AURAL_RESULT result = MemoryFile::deviceOpen(name, deviceSize);
        // Cleared after the base class has opened the device, so the base call cannot set the flag
        // again.
        if (!seekable)
            mFlags &= ~FILE_FLAG_SEEKABLE;
        return result;
    }
    AURAL_RESULT deviceRead(void* buffer, unsigned int bytes, unsigned int* bytesRead) override {
        // Counts device reads, not calls of read(), which the file may answer from its buffer. The
        // failing call is counted too, so exactly one fails and the next works again.
        if (reads++ == failRead) {
            *bytesRead = 0;
            return AURAL_RESULT_FILE_BAD;
        }
        return MemoryFile::deviceRead(buffer, bytes, bytesRead);
    }
};

// Keeps a TestFile open for one scope. The tests declare the data ahead of it, so the bytes
// outlive the file. The constructor uses EXPECT because ASSERT contains a return, which does not
// compile in a constructor.
struct Opened {
    explicit Opened(const std::vector<uint8_t>& data, const char* key = nullptr, bool seekable = true) {
        file.seekable = seekable;
        EXPECT_EQ(AURAL_RESULT_OK, file.open((const char*)data.data(), (unsigned int)data.size(), false, key));
    }
    ~Opened() { file.close(); }
    TestFile file;
};

TEST(AuralFile, ReadsAtTheEndAreCutOrRefused) {
    std::vector<uint8_t> data = Pattern(5000);
    Opened               o(data);
    uint8_t              buffer[16] = {};
    unsigned int         got        = 0;
    // Four bytes before the end of 5000 is position 4996, so a request for 10 yields 4 bytes
    // together with FILE_EOF.
    ASSERT_EQ(AURAL_RESULT_OK, o.file.seek(-4, 2));
    EXPECT_EQ(AURAL_RESULT_FILE_EOF, o.file.read(buffer, 1, 10, &got));
    EXPECT_EQ(4u, got);
    EXPECT_EQ(0, memcmp(buffer, &data[4996], 4));
    // Past the end by a region that ends before the device's end.
    o.file.setStartOffset(0);
    // The fields are set directly to place the position behind the region, 101 against a length of
    // 100. That is reported as FILE_BAD, unlike a read that merely reaches the end.
    o.file.mLength = 100;
    o.file.mPosition = 101;
    EXPECT_EQ(AURAL_RESULT_FILE_BAD, o.file.read(buffer, 1, 1, &got));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, o.file.read(nullptr, 1, 1, &got));
}

TEST(AuralFile, SeeksClampToTheRegion) {
    std::vector<uint8_t> data = Pattern(3000);
    Opened               o(data);
    unsigned int         at = 0;
    // The rows build on each other and must keep their order: origin 1 counts from the current
    // position, so -30 gives 70 only after the seek to 100. The unknown origin 3 is refused and
    // leaves the position at 2990.
    struct {
        int          offset, origin;
        AURAL_RESULT result;
        unsigned int position;
    } cases[] = {{-5, 0, AURAL_RESULT_OK, 0},     {5, 2, AURAL_RESULT_OK, 3000}, {100, 0, AURAL_RESULT_OK, 100},
                 {-30, 1, AURAL_RESULT_OK, 70},   {-10, 2, AURAL_RESULT_OK, 2990},
                 {0, 3, AURAL_RESULT_INVALID_PARAM, 2990}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, o.file.seek(c.offset, c.origin)) << c.offset << "," << c.origin;
        ASSERT_EQ(AURAL_RESULT_OK, o.file.tell(&at));
        EXPECT_EQ(c.position, at) << c.offset << "," << c.origin;
    }
    // Region: the length follows the device size and tell counts from the start.
    o.file.setStartOffset(1000);
    EXPECT_EQ(2000u, o.file.mLength);
    // Offsets now count from the region's start, so 10 is byte 1010 of the device.
    ASSERT_EQ(AURAL_RESULT_OK, o.file.seek(10, 0));
    uint8_t b = 0;
    ASSERT_EQ(AURAL_RESULT_OK, o.file.read(&b, 1, 1, nullptr));
    EXPECT_EQ(data[1010], b);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, o.file.tell(nullptr));
}

TEST(AuralFile, AFileThatCannotSeekKeepsToItsWindow) {
    std::vector<uint8_t> data = Pattern(10000);
    {
        // A fresh file can move only within its first 2048 bytes: 2047 is the last position
        // accepted.
        Opened o(data, nullptr, false);
        EXPECT_EQ(AURAL_RESULT_FILE_COULD_NOT_SEEK, o.file.seek(2048, 0));
        EXPECT_EQ(AURAL_RESULT_OK, o.file.seek(2047, 0));
    }
    Opened  o(data, nullptr, false);
    uint8_t buffer[3000];
    ASSERT_EQ(AURAL_RESULT_OK, o.file.read(buffer, 1, 3000, nullptr));  // window 2048..4096
    EXPECT_EQ(0, memcmp(buffer, data.data(), 3000));
    // The read ended at 3000, so the window is 2048 to 4095. Position 2047 lies just before it and
    // 6144 beyond it; 2048 is still held and can be read again.
    EXPECT_EQ(AURAL_RESULT_FILE_COULD_NOT_SEEK, o.file.seek(2047, 0));
    EXPECT_EQ(AURAL_RESULT_FILE_COULD_NOT_SEEK, o.file.seek(4096 + 2048, 0));
    EXPECT_EQ(AURAL_RESULT_OK, o.file.seek(2048, 0));
    ASSERT_EQ(AURAL_RESULT_OK, o.file.read(buffer, 1, 10, nullptr));
    EXPECT_EQ(0, memcmp(buffer, &data[2048], 10));
}

TEST(AuralFile, DecipheringFollowsTheAbsolutePosition) {
    const char           key[] = "\x5A\xC3\x0F";
    std::vector<uint8_t> data(12);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (uint8_t)key[i % 3] ^ (i % 2 ? 0x01 : 0x00);  // odd bytes differ in bit 0 only
    Opened       o(data, key);
    uint8_t      out[12] = {};
    unsigned int got     = 0;
    // Six elements of two bytes fill the 12-byte buffer, and got counts elements, not bytes. XOR
    // with the key leaves 0x00 at even positions and 0x01 at odd ones, which reverses to 0x80.
    ASSERT_EQ(AURAL_RESULT_OK, o.file.read(out, 2, 6, &got));
    EXPECT_EQ(6u, got);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(i % 2 ? 0x80 : 0x00, out[i]) << i;
    // After a seek the key index follows the position (6 is key byte 0).
    ASSERT_EQ(AURAL_RESULT_OK, o.file.seek(6, 0));
    ASSERT_EQ(AURAL_RESULT_OK, o.file.read(out, 1, 3, &got));
    EXPECT_EQ(0x00, out[0]);
    EXPECT_EQ(0x80, out[1]);
    EXPECT_EQ(0x00, out[2]);
    // A general byte: bit-reverse(byte XOR key byte).
    std::vector<uint8_t> one = {0x5A ^ 0x01};  // 0x01 reversed is 0x80
    Opened               p(one, "\x5A");
    ASSERT_EQ(AURAL_RESULT_OK, p.file.read(out, 1, 1, &got));
    EXPECT_EQ(0x80, out[0]);
}

TEST(AuralFile, DoubleBufferingBlockSizesAndDataThroughTheFileThread) {
    std::vector<uint8_t> data = Pattern(60000);
    // A request of 1000 bytes is raised to a block of 2048 and one of 5000 lowered to 4096. The
    // buffer holds two blocks.
    struct {
        unsigned int bytes, block, buffer;
    } cases[] = {{1000, 2048, 4096}, {5000, 4096, 8192}};
    for (const auto& c : cases) {
        Opened       o(data);
        uint8_t      head[100];
        // Moves the position to 100 before the switch, so the comparison below also shows that
        // double buffering goes on from there.
        ASSERT_EQ(AURAL_RESULT_OK, o.file.read(head, 1, 100, nullptr));
        ASSERT_EQ(AURAL_RESULT_OK, o.file.startDoubleBuffering(c.bytes, nullptr));
        EXPECT_EQ(c.block, o.file.mBlockSize);
        EXPECT_EQ(c.buffer, o.file.mBufferSize);
        std::vector<uint8_t> rest(data.size() - 100);
        unsigned int         done = 0;
        while (done < rest.size()) {
            // 777 does not divide either block size, so many reads cross from one block into the
            // next. The last of the 59900 bytes come as a shorter read of 71.
            unsigned int want = (unsigned int)rest.size() - done < 777 ? (unsigned int)rest.size() - done : 777;
            unsigned int got  = 0;
            AURAL_RESULT r    = o.file.read(&rest[done], 1, want, &got);
            // A read that reaches the end may report FILE_EOF although it delivered everything
            // asked for, so the byte count decides.
            ASSERT_TRUE(r == AURAL_RESULT_OK || r == AURAL_RESULT_FILE_EOF) << r;
            ASSERT_EQ(want, got);
            done += got;
        }
        EXPECT_EQ(0, memcmp(rest.data(), &data[100], rest.size()));
    }
    // Stops the file thread once both files are closed; each Opened ends with its turn of the
    // loop.
    File::shutDown();
}

TEST(AuralFile, AFailedFillStaysReported) {
    std::vector<uint8_t> data = Pattern(8000);
    Opened               o(data);
    // The first device read fills the buffer for bytes 0 to 99. Reading 100 bytes from 2040 finds
    // 8 of them there and needs a second fill for the rest, which fails.
    o.file.failRead = 1;
    uint8_t      buffer[100];
    unsigned int got = 0;
    ASSERT_EQ(AURAL_RESULT_OK, o.file.read(buffer, 1, 100, &got));
    ASSERT_EQ(AURAL_RESULT_OK, o.file.seek(2040, 0));
    EXPECT_EQ(AURAL_RESULT_FILE_BAD, o.file.read(buffer, 1, 100, &got));
    // The device works again, the file still reports the failure.
    ASSERT_EQ(AURAL_RESULT_OK, o.file.seek(0, 0));
    EXPECT_EQ(AURAL_RESULT_FILE_BAD, o.file.read(buffer, 1, 10, &got));
}

TEST(AuralFile, DiskFilesByNameAndRegion) {
    DiskFile empty;
    EXPECT_EQ(AURAL_RESULT_FILE_NOT_FOUND, empty.open("", 0, false, nullptr));
    DiskFile missing;
    EXPECT_EQ(AURAL_RESULT_FILE_NOT_FOUND, missing.open("no-such-aural-file.wav", 0, false, nullptr));
    std::string longName(3000, 'a');
    DiskFile    tooLong;
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, tooLong.open(longName.c_str(), 0, false, nullptr));

    std::vector<uint8_t> data = Pattern(9000);
    char                 path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    strcat(path, "aural_file_test.bin");
    FILE* f = fopen(path, "wb");
    ASSERT_TRUE(f);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    DiskFile disk;
    ASSERT_EQ(AURAL_RESULT_OK, disk.open(path, 0, false, nullptr));
    EXPECT_EQ(9000u, disk.mLength);
    EXPECT_STREQ(path, disk.mName);
    disk.setStartOffset(500);
    std::vector<uint8_t> out(8500);
    unsigned int         got = 0;
    // Puts the position at the start of the new region, byte 500 of the file, which leaves exactly
    // 8500 bytes to read.
    ASSERT_EQ(AURAL_RESULT_OK, disk.seek(0, 0));
    ASSERT_EQ(AURAL_RESULT_OK, disk.read(out.data(), 1, 8500, &got));  // straight from the device in blocks
    EXPECT_EQ(8500u, got);
    EXPECT_EQ(0, memcmp(out.data(), &data[500], 8500));
    // Closed before the deletion, since Windows does not normally delete a file that is still
    // open.
    EXPECT_EQ(AURAL_RESULT_OK, disk.close());
    DeleteFileA(path);
}

TEST(AuralFile, WideNameHelpers) {
    const uint16_t a[] = {'H', 't', 'T', 'p', 0};
    const uint16_t b[] = {'h', 'T', 't', 'P', 's', 0};
    EXPECT_EQ(4, StrLenW(a));
    EXPECT_EQ(0, StrNCaseCmpW(a, b, 4));
    // The fifth unit compares the terminator of a with the 's' of b.
    EXPECT_NE(0, StrNCaseCmpW(a, b, 5));
    // 0xC4 is a capital letter in Latin-1 but comes back unchanged, so folding does not extend to
    // it.
    EXPECT_EQ(0xC4, ToLowerW(0xC4));
}

}  // namespace
