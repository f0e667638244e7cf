// The file layer over real files and the platform's queued operations.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"

#include "ArcTestDisk.h"
#include "base/compress/Cmp.h"
#include "base/os/win32/exe/w9x/W9xPrivate.h"
#include "base/rtl/exe/ArcFile.h"
#include "base/rtl/exe/ExeFile.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Each caller passes its own test name, which keeps its files apart from those of other tests. The
// directory is widened one char at a time, which suits ASCII paths.
std::wstring TempPath(const char* test, const wchar_t* name) {
    std::string dir = TestTempDir(test);
    return std::wstring(dir.begin(), dir.end()) + L"\\" + name;
}

// Any failure to open gives "<missing>", not just an absent file, so a sharing conflict reads the
// same way. DiskBecomes can therefore poll with it while the file is still in use.
std::string ReadWhole(const std::wstring& path) {
    // Sharing write access lets this open succeed beside a handle that is still writing; without
    // FILE_SHARE_WRITE it would fail until that handle closed.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string data(GetFileSize(h, nullptr), '\0');
    DWORD done = 0;
    if (!data.empty())
        ReadFile(h, &data[0], (DWORD)data.size(), &done, nullptr);
    CloseHandle(h);
    return data;
}

// Replaces the whole file. The share mode of 0 makes the open fail while another handle exists, so
// tests call Settle before they rewrite a file that the layer had open.
void WriteWhole(const std::wstring& path, const std::string& data) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A fatal assertion leaves only this helper; the calling test runs on with the failure
    // recorded.
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << "error " << GetLastError();
    DWORD done = 0;
    WriteFile(h, data.data(), (DWORD)data.size(), &done, nullptr);
    CloseHandle(h);
    EXPECT_EQ(data.size(), done);
}

// Waits until the file on disk holds expected.
bool DiskBecomes(const std::wstring& path, const std::string& expected) {
    return TestWaitFor([&] { return ReadWhole(path) == expected; });
}

// Waits until every released file has finished its I/O and closed.
void Settle() {
    // Releasing an archive or disk file does not end its queued I/O. Reopening the path, or
    // reading it raw, before the open count reaches 0 would race with that work, so each release
    // of the last handle is followed by this wait.
    EXPECT_TRUE(TestWaitFor([] { return ExeFileOpenCount() == 0; }));
}

// The bytes come from the caller's generator, which the tests seed with a constant, so every run
// gets the same data. Such noise does not compress, which the tests use to get streams stored
// plain.
std::vector<uint8_t> Random(std::mt19937& rng, uint32_t bytes) {
    std::vector<uint8_t> v(bytes);
    for (uint8_t& b : v)
        b = (uint8_t)rng();
    return v;
}

// Writes a stream and closes it.
void Put(ExeArchive* arc, uint32_t fileId, uint32_t stream, const std::vector<uint8_t>& bytes, uint32_t flags = 0) {
    // ArcFileWrite fills opened and ArcFileClose takes it back, so the pair must share one
    // variable.
    uint32_t opened = 0;
    ArcFileWrite(arc, fileId, stream, bytes.data(), (uint32_t)bytes.size(), flags, &opened);
    ArcFileClose(arc, fileId, stream, &opened);
}

// Reads a stream whole; false when it is absent.
bool Get(ExeArchive* arc, uint32_t fileId, uint32_t stream, std::vector<uint8_t>* bytes) {
    uint32_t opened = 0;
    // Only an absent stream gives false. A corrupt one still opens and locks, and so returns true
    // with no bytes; tests tell it from an empty stream by the log.
    if (!ArcFileOpen(arc, fileId, stream, FILE_OPEN_READ, &opened))
        return false;
    uint32_t size = 0;
    // The lock follows the open at once with no ArcFileIsReady poll, so every caller also tests
    // that a lock copes with a read still under way.
    const uint8_t* data = (const uint8_t*)ArcFileLock(arc, fileId, stream, &size);
    bytes->assign(data, data + size);
    // Two zero bytes must follow the data, outside the reported size, so that a reader of 8-bit or
    // 16-bit text finds a terminator. For an empty stream these are the first two bytes of the
    // buffer.
    EXPECT_EQ(0, data[size]);
    EXPECT_EQ(0, data[size + 1]);
    // The copy into bytes is made before this, because the pointer is only held until the unlock;
    // the close comes last.
    ArcFileUnlock(data);
    ArcFileClose(arc, fileId, stream, &opened);
    return true;
}

// The trailer of a compressed stream that expands to size bytes.
std::vector<uint8_t> CompressedTrailer(uint32_t size) {
    // One record, little-endian: a 16-bit length of 8 that includes its own header, the 16-bit
    // type 0x8001, then the 32-bit expanded size. For 20000, which is 0x4E20, the last four bytes
    // are 20 4E 00 00.
    return {8, 0, 1, 0x80, (uint8_t)size, (uint8_t)(size >> 8), (uint8_t)(size >> 16), (uint8_t)(size >> 24)};
}

// Bytes compressed; empty when they do not shrink by 8 bytes or more.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> packed(bytes.size());
    uint32_t packedBytes = 0;
    CmpCompress(packed.data(), &packedBytes, bytes.data(), (uint32_t)bytes.size(), nullptr, 0, 0);
    // The 8 bytes are the size of the trailer, so a result is kept only if payload and trailer
    // together are no larger than the input. With 100 bytes in, 92 packed bytes are kept and 93
    // give an empty vector.
    packed.resize(packedBytes + 8 <= bytes.size() ? packedBytes : 0);
    return packed;
}

// Linked ids share one record that spans a range of ids, so the test is for a range and not for
// equality. The first match in list order wins, and the pointer is good only while the list is
// unchanged.
const ArcFileRec* FindRec(const TArray<ArcFileRec>& list, uint32_t fileId, uint32_t stream) {
    for (const ArcFileRec& r : list) {
        if (r.lowestFileId <= fileId && fileId <= r.highestFileId && r.stream == stream)
            return &r;
    }
    return nullptr;
}

} // namespace

// Writes one stream for each way of storing data, reopens the archive and checks both the listed
// sizes and the bytes read back.
TEST(ArcFile, StreamsRoundTripCompressedOrPlain) {
    std::wstring path = TempPath("ArcFileRoundTrip", L"data.dat");
    uint32_t error = 99;
    ExeArchive* arc = ArcOpen(path.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    std::mt19937 rng(1);
    // Zeros compress well, noise does not compress, and the empty vector checks a write of 0
    // bytes, whose data() may be null.
    std::vector<uint8_t> zeros(10000, 0), noise = Random(rng, 5000), empty;
    std::string text(3000, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = "the archive keeps every game file "[i % 34];
    std::vector<uint8_t> words(text.begin(), text.end());
    Put(arc, 1, 0, zeros);
    Put(arc, 2, 0, noise);
    Put(arc, 2, 9, words);
    Put(arc, 3, 0, empty);
    Put(arc, 4, 0, zeros, ARC_WRITE_UNCOMPRESSED);
    // Links id 5 to file 2, so 5 has to show every stream of 2, including stream 9, without
    // storing anything again.
    EXPECT_EQ(1u, ArcFileLink(arc, 5, 2));
    ArcRelease(arc);
    Settle();

    arc = ArcOpen(path.c_str(), 0, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    TArray<ArcFileRec> list;
    ArcListFiles(arc, &list);
    // The streams are 1/0, 2/0, 2/9, 3/0 and 4/0. The link adds an id to existing records and no
    // record of its own.
    EXPECT_EQ(5u, list.Count());
    // Stored size plus trailer bytes: compressed streams carry the 8-byte trailer.
    ASSERT_NE(nullptr, FindRec(list, 1, 0));
    EXPECT_LT(FindRec(list, 1, 0)->bytes, 500u);
    // Noise is listed at exactly its own size, so it was stored plain and without a trailer. The
    // same holds below for the zeros written with ARC_WRITE_UNCOMPRESSED, which would otherwise
    // shrink like file 1.
    EXPECT_EQ(5000u, FindRec(list, 2, 0)->bytes);
    EXPECT_EQ(10000u, FindRec(list, 4, 0)->bytes);
    struct Case {
        uint32_t                    id, stream;
        const std::vector<uint8_t>* bytes;
    } cases[] = {{1, 0, &zeros}, {2, 0, &noise}, {2, 9, &words}, {5, 9, &words}, {3, 0, &empty}, {4, 0, &zeros}};
    for (const Case& c : cases) {
        std::vector<uint8_t> read;
        // The case for id 5 reads stream 9 through the link, and the one for id 3 must come back
        // present but empty.
        ASSERT_TRUE(Get(arc, c.id, c.stream, &read)) << c.id;
        EXPECT_EQ(*c.bytes, read) << c.id;
    }
    std::vector<uint8_t> read;
    // File 2 exists with streams 0 and 9, so this shows that an absent stream fails on its own and
    // not because its file is absent.
    EXPECT_FALSE(Get(arc, 2, 1, &read));
    EXPECT_EQ(1u, ArcFileExists(arc, 5, 0));
    EXPECT_EQ(0u, ArcFileExists(arc, 6, 0));
    ArcRelease(arc);
    Settle();
}

TEST(ArcFile, OpenFlagsEmptyStreamsAndLockingTwice) {
    std::wstring path = TempPath("ArcFileOpenFlags", L"data.dat");
    uint32_t error = 0;
    ExeArchive* arc = ArcOpen(path.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    std::vector<uint8_t> zeros(4000, 0);
    Put(arc, 7, 0, zeros);
    Put(arc, 8, 0, {});

    uint32_t opened = 0;
    EXPECT_EQ(1u, ArcFileOpen(arc, 7, 0, 0, &opened));                  // exists
    EXPECT_EQ(0u, ArcFileOpen(arc, 9, 0, 0, &opened));
    EXPECT_EQ(1u, ArcFileOpen(arc, 9, 0, FILE_OPEN_WRITE, &opened));    // made by the first write
    // The open succeeds, but there is no stream yet to hold open, so opened stays 0 and no close
    // is needed.
    EXPECT_EQ(0u, opened);
    EXPECT_EQ(0u, ArcFileOpen(arc, 9, 0, FILE_OPEN_READ, &opened));
    // Adding FILE_OPEN_WRITE turns the failure for an absent file into success, even when reading
    // is asked for as well.
    EXPECT_EQ(1u, ArcFileOpen(arc, 9, 0, FILE_OPEN_READ | FILE_OPEN_WRITE, &opened));
    EXPECT_EQ(0u, opened);

    // An empty stream is ready at once and locks as 0 bytes.
    ASSERT_EQ(1u, ArcFileOpen(arc, 8, 0, FILE_OPEN_READ, &opened));
    EXPECT_EQ(1u, ArcFileIsReady(arc, 8, 0));
    // Starts at 99 so that the 0 expected below can only have been written by the lock.
    uint32_t bytes = 99;
    const void* data = ArcFileLock(arc, 8, 0, &bytes);
    EXPECT_EQ(0u, bytes);
    ArcFileUnlock(data);
    ArcFileClose(arc, 8, 0, &opened);

    // A compressed stream expands on the first lock only.
    ASSERT_EQ(1u, ArcFileOpen(arc, 7, 0, FILE_OPEN_READ, &opened));
    const void* first = ArcFileLock(arc, 7, 0, &bytes);
    EXPECT_EQ(4000u, bytes);
    const void* second = ArcFileLock(arc, 7, 0, &bytes);
    // Equal pointers show that both locks share one expanded buffer. Each lock still needs its own
    // unlock.
    EXPECT_EQ(first, second);
    ArcFileUnlock(first);
    ArcFileUnlock(second);
    ArcFileClose(arc, 7, 0, &opened);
    ArcRelease(arc);
    Settle();
}

// Damages one of two streams on disk, then follows it through two opens: the first finds the
// damage while reading, the second repairs the archive and must keep the intact stream.
TEST(ArcFile, CorruptStreamLocksEmptyAndIsDroppedAtTheNextOpen) {
    std::wstring path = TempPath("ArcFileCorrupt", L"data.dat");
    uint32_t error = 0;
    ExeArchive* arc = ArcOpen(path.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    std::mt19937 rng(2);
    // Random bytes are stored plain, so a flipped byte lands in the data itself and not in a
    // compressed stream or a trailer.
    std::vector<uint8_t> a = Random(rng, 3000), b = Random(rng, 2000);
    Put(arc, 1, 0, a);
    Put(arc, 2, 0, b);
    TArray<ArcFileRec> list;
    ArcListFiles(arc, &list);
    // The position in the file is taken while the archive is open, since the damage is done later
    // through the raw file.
    uint64_t offset = FindRec(list, 1, 0)->offset;
    ArcRelease(arc);
    Settle();

    std::string disk = ReadWhole(path);
    ASSERT_LT(offset + 100, disk.size());
    // XOR with a nonzero value is certain to change the byte, whatever it was.
    disk[(size_t)offset + 100] ^= 0x55;
    WriteWhole(path, disk);
    // Empties the log so that the check below sees only lines from this open and read.
    TestLogTake();
    arc = ArcOpen(path.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    std::vector<uint8_t> read;
    // The stream is still listed, so the open succeeds; the damage shows at the lock, which gives
    // 0 bytes and a log line.
    ASSERT_TRUE(Get(arc, 1, 0, &read));
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(TestLogHas(TestLogTake(), "File 0x1 stream 0x0 is corrupt"));
    ArcRelease(arc);
    Settle();

    arc = ArcOpen(path.c_str(), 0, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    // The repair happens although this open does not ask for write access. Afterwards file 1 is
    // gone, not merely empty, and file 2 reads as before.
    EXPECT_TRUE(TestLogHas(TestLogTake(), "Repairing corrupt archive"));
    EXPECT_EQ(0u, ArcFileExists(arc, 1, 0));
    ASSERT_TRUE(Get(arc, 2, 0, &read));
    EXPECT_EQ(b, read);
    ArcRelease(arc);
    Settle();
}

TEST(ArcFile, OnePathIsOpenOnceInOneWay) {
    std::wstring path = TempPath("ArcFileOnePath", L"plain.bin");
    WriteWhole(path, "0123456789");
    uint32_t error = 99;
    ExeDiskFile* a = DiskFileOpen(path.c_str(), FILE_OPEN_READ, &error);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(0u, error);
    ExeDiskFile* b = DiskFileOpen(path.c_str(), FILE_OPEN_READ, &error);
    // The same path opened again as a disk file gives the same object with one more reference,
    // which is why two releases follow.
    EXPECT_EQ(a, b);
    // While the path is open as a disk file, neither opening it as an archive nor deleting it may
    // succeed; both report error 5.
    EXPECT_EQ(nullptr, ArcOpen(path.c_str(), 0, &error, nullptr));
    EXPECT_EQ(5u, error);
    EXPECT_EQ(0u, DiskFileDelete(path.c_str(), &error));
    EXPECT_EQ(5u, error);
    DiskFileRelease(b);
    DiskFileRelease(a);
    Settle();
    // Works only after both releases and the wait, because the delete is refused while the file is
    // open. A second delete then finds nothing and reports 4 instead of 5.
    EXPECT_EQ(1u, DiskFileDelete(path.c_str(), &error));
    EXPECT_EQ("<missing>", ReadWhole(path));
    EXPECT_EQ(0u, DiskFileDelete(path.c_str(), &error));
    EXPECT_EQ(4u, error);
}

TEST(ArcFile, ReadOnlyArchiveLoadsButNeverWrites) {
    std::wstring path = TempPath("ArcFileReadOnly", L"data.dat");
    uint32_t error = 0;
    ExeArchive* arc = ArcOpen(path.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    Put(arc, 1, 0, std::vector<uint8_t>(700, 3));
    ArcRelease(arc);
    Settle();
    // Snapshot of the closed archive, compared at the end to show that opening and reading changed
    // no byte.
    std::string before = ReadWhole(path);

    // Another reader keeps the read-write attempt from succeeding.
    HANDLE other = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    arc = ArcOpen(path.c_str(), 0, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    std::vector<uint8_t> read;
    EXPECT_TRUE(Get(arc, 1, 0, &read));
    EXPECT_EQ(700u, read.size());
    uint32_t writeError = 0;
    // The archive is already open without write access, so a request to write is refused with
    // error 5 instead of being given the read-only object.
    EXPECT_EQ(nullptr, ArcOpen(path.c_str(), FILE_OPEN_WRITE, &writeError, nullptr));
    EXPECT_EQ(5u, writeError);
    ArcRelease(arc);
    Settle();
    // Held until the archive has settled, so that no step of the archive's life could have gained
    // write access.
    CloseHandle(other);
    EXPECT_EQ(before, ReadWhole(path));

    // Reading only, though nothing else holds the file: no writable handle later.
    arc = ArcOpen(path.c_str(), 0, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    EXPECT_EQ(nullptr, ArcOpen(path.c_str(), FILE_OPEN_WRITE, &writeError, nullptr));
    EXPECT_EQ(5u, writeError);
    ArcRelease(arc);
    Settle();

    // A file that is no archive cannot be opened for reading only.
    std::wstring junk = TempPath("ArcFileReadOnly2", L"junk.dat");
    WriteWhole(junk, std::string(3000, 'j'));
    EXPECT_EQ(nullptr, ArcOpen(junk.c_str(), 0, &error, nullptr));
    EXPECT_EQ(6u, error);
    Settle();
}

// Each case starts from the same 10 bytes and checks three views in turn: the old contents in
// memory, the new contents in memory right after the write, and the file on disk after the
// release.
TEST(DiskFile, WritesReachTheDiskInOrderAndSizesFollow) {
    std::wstring path = TempPath("DiskFileWrites", L"f.bin");
    WriteWhole(path, "0123456789");
    struct Case {
        const char* name;
        const char* data;
        // Handed to DiskFileWrite as its last argument. Both settings must leave the same result
        // on disk, also when the new data is shorter and the old tail has to go.
        bool        ordered;
        const char* after;   // on disk once released
    } cases[] = {
        {"ordered longer", "abcdefghijklmnopqrst", true, "abcdefghijklmnopqrst"},
        {"ordered shorter", "abcde", true, "abcde"},
        {"unordered shorter", "abcde", false, "abcde"},
        {"ordered empty", "", true, ""},
        {"unordered empty", "", false, ""},   // nothing written; cut to the size at close
    };
    for (const Case& c : cases) {
        WriteWhole(path, "0123456789");
        uint32_t error = 0;
        ExeDiskFile* f = DiskFileOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
        ASSERT_NE(nullptr, f) << c.name;
        uint32_t bytes = 0;
        const void* data = DiskFileLock(f, &bytes);
        EXPECT_EQ(std::string("0123456789"), std::string((const char*)data, bytes)) << c.name;
        ArcFileUnlock(data);
        DiskFileWrite(f, c.data, (uint32_t)strlen(c.data), c.ordered);
        // Locks again without waiting for the disk: the new bytes and the new size must be visible
        // at once.
        data = DiskFileLock(f, &bytes);
        EXPECT_EQ(std::string(c.data), std::string((const char*)data, bytes)) << c.name;
        ArcFileUnlock(data);
        DiskFileRelease(f);
        Settle();
        EXPECT_TRUE(DiskBecomes(path, c.after)) << c.name << ": " << ReadWhole(path);
    }
}

TEST(DiskFile, WritesInARowAndEmptyFiles) {
    std::wstring path = TempPath("DiskFileRow", L"f.bin");
    WriteWhole(path, "");
    uint32_t error = 0;
    ExeDiskFile* f = DiskFileOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_NE(nullptr, f);
    // With nothing to read, the file has to be ready straight after the open, without a wait.
    EXPECT_EQ(1u, DiskFileIsReady(f));
    std::string last;
    for (int i = 0; i < 50; ++i) {
        // The length jumps up and down, for example 396 at i = 8 and 133 at i = 9, so a late or
        // reordered write would leave a wrong tail or size. The last turn, i = 49, writes 113
        // times 'x'.
        last = std::string(100 + (i * 37) % 300, (char)('a' + i % 26));
        // Alternates ordered and unordered writes. The last one is unordered and still has to win
        // over all queued before it.
        DiskFileWrite(f, last.data(), (uint32_t)last.size(), i % 2 == 0);
    }
    DiskFileRelease(f);
    Settle();
    EXPECT_TRUE(DiskBecomes(path, last)) << ReadWhole(path).size();
}

TEST(FileData, TextIsMarkedUtf16) {
    // The strings hold zero bytes, so their lengths are given explicitly. The mark is a separate
    // literal because 'a' is a hex digit and would be read as part of the \xFE escape.
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"marked", std::string("\xFF\xFE" "a\0b\0", 6), std::string("\xFF\xFE" "a\0b\0", 6)},
        {"swapped", std::string("\xFE\xFF\0a\0b", 6), std::string("\xFF\xFE" "a\0b\0", 6)},
        {"narrow", "abc", std::string("\xFF\xFE" "a\0b\0c\0", 8)},
        {"empty", "", std::string("\xFF\xFE", 2)},
    };
    std::wstring path = TempPath("FileDataText", L"t.txt");
    for (const Case& c : cases) {
        WriteWhole(path, c.in);
        uint32_t error = 0;
        ExeDiskFile* f = DiskFileOpen(path.c_str(), FILE_OPEN_READ, &error);
        ASSERT_NE(nullptr, f);
        uint32_t bytes = 0, textBytes = 0;
        const void* data = DiskFileLock(f, &bytes);
        // Unmarked bytes are widened to 16-bit units behind a new mark, so "abc" grows from 3 to 8
        // bytes; swapped input is put in little-endian order; an empty file still gets its mark.
        const void* text = FileDataToText(data, bytes, &textBytes);
        EXPECT_EQ(c.out, std::string((const char*)text, textBytes)) << c.name;
        // The one lock is given back through text. The pointer from DiskFileLock is not unlocked
        // as well.
        ArcFileUnlock(text);
        DiskFileRelease(f);
        Settle();
    }
}

// Readers stop at a zero unit: it must follow the last whole unit whatever
// the byte count, or they read on past the buffer.
TEST(FileData, Utf16TextEndsInAZeroUnitAfterItsLastWholeUnit) {
    const struct {
        const char* name;
        std::string mark;
        bool        swap;
    } kinds[] = {{"marked", "\xFF\xFE", false}, {"swapped", "\xFE\xFF", true}, {"narrow", "", false}};
    std::wstring path = TempPath("FileDataTextEnd", L"t.txt");
    for (const auto& kind : kinds) {
        // Covers odd and even byte counts, from a bare mark of 2 bytes upwards.
        for (uint32_t length = 2; length <= 7; ++length) {
            std::string in = kind.mark;
            while (in.size() < length)
                in += (char)('a' + in.size());
            WriteWhole(path, in);
            uint32_t error = 0;
            ExeDiskFile* f = DiskFileOpen(path.c_str(), FILE_OPEN_READ, &error);
            ASSERT_NE(nullptr, f);
            uint32_t bytes = 0, textBytes = 0;
            const void* data = DiskFileLock(f, &bytes);
            const uint16_t* text = (const uint16_t*)FileDataToText(data, bytes, &textBytes);
            // Narrow input doubles and gains the mark: 3 bytes give 8. Marked input loses an odd
            // last byte: 5 bytes give 4.
            uint32_t expected = kind.mark.empty() ? 2 * length + 2 : length & ~1u;
            EXPECT_EQ(expected, textBytes) << kind.name << " " << length;
            EXPECT_EQ(0xFEFF, text[0]) << kind.name << " " << length;
            for (uint32_t k = 1; k < textBytes / 2; ++k) {
                // For marked input with 'c' and 'd' at bytes 2 and 3, unit 1 is 0x6463; for
                // swapped input it is 0x6364. Narrow text has no mark of its own, so unit k comes
                // from byte k - 1.
                uint16_t unit = kind.mark.empty() ? (uint8_t)in[k - 1]
                                : kind.swap       ? (uint16_t)((uint8_t)in[2 * k] << 8 | (uint8_t)in[2 * k + 1])
                                                  : (uint16_t)((uint8_t)in[2 * k + 1] << 8 | (uint8_t)in[2 * k]);
                EXPECT_EQ(unit, text[k]) << kind.name << " " << length << " unit " << k;
            }
            // The zero unit lies just past the reported size. With 5 marked bytes it is text[2],
            // where the dropped odd byte 'e' stood, so the conversion has to clear that place too.
            EXPECT_EQ(0, text[textBytes / 2]) << kind.name << " " << length;
            ArcFileUnlock(text);
            DiskFileRelease(f);
            Settle();
        }
    }
}

TEST(ArcFile, CopyFillsTheDestinationGroupByGroup) {
    std::wstring srcPath = TempPath("ArcFileCopy", L"src.dat");
    std::wstring dstPath = TempPath("ArcFileCopy2", L"dst.dat");
    uint32_t error = 0;
    ExeArchive* src = ArcOpen(srcPath.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    ExeArchive* dst = ArcOpen(dstPath.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    std::mt19937 rng(4);
    std::vector<std::vector<uint8_t>> data;
    for (uint32_t id = 1; id <= 20; ++id) {
        // Sizes run from 200 to 3199 bytes, and data[id - 1] is the content of file id.
        data.push_back(Random(rng, 200 + rng() % 3000));
        Put(src, id, 0, data.back());
        if (id % 3 == 0)
            Put(src, id, 2, data.back());
    }
    ArcFileLink(src, 30, 3);             // group {3, 30}
    // The destination already holds some: an old copy of 5, all of 7.
    Put(dst, 5, 0, std::vector<uint8_t>(50, 1));
    // data[6] belongs to id 7, so this file is already complete in the destination.
    Put(dst, 7, 0, data[6]);
    Put(dst, 6, 0, std::vector<uint8_t>(10, 2)); // 6 lacks stream 2: copied whole

    TArray<ArcFileRec> files;
    ArcListFiles(src, &files);
    uint32_t canceled = 0;
    // Static because the callback is a lambda without captures and could not reach a local
    // variable. The reset on the next line keeps a repeated run in one process from starting with
    // an old count.
    static uint32_t s_calls;
    s_calls = 0;
    ArcCopyFiles(src, dst, &files, [](uintptr_t, uint64_t done, uint64_t total) -> uint32_t {
        ++s_calls;
        // Progress past the total would return 0 instead of 1; the test expects canceled to stay
        // 0.
        return done <= total ? 1u : 0u;
    }, 0, &canceled);
    EXPECT_EQ(0u, canceled);
    EXPECT_GT(s_calls, 0u);

    for (uint32_t id = 1; id <= 20; ++id) {
        std::vector<uint8_t> read;
        ASSERT_TRUE(Get(dst, id, 0, &read)) << id;
        // File 5 has every stream that the source has, so it stays at its old 50 bytes although
        // the contents differ. File 6 lacked a stream and therefore has its old stream 0 replaced
        // as well.
        if (id == 5)
            EXPECT_EQ(50u, read.size());  // present: not copied
        else
            EXPECT_EQ(data[id - 1], read) << id;
        if (id % 3 == 0) {
            ASSERT_TRUE(Get(dst, id, 2, &read)) << id;
            EXPECT_EQ(data[id - 1], read) << id;
        }
    }
    uint32_t lo, hi;
    // Asked through id 30, the range must be 3 to 30: the link was copied along with the data.
    EXPECT_EQ(1u, ArcFileGetIdRange(dst, 30, &lo, &hi));
    EXPECT_EQ(3u, lo);
    EXPECT_EQ(30u, hi);
    TArray<ArcFileRec> after;
    ArcListFiles(dst, &after);
    // The copy must leave no reserved id behind. FILE_ID_RESERVED_BIT is the top bit, so checking
    // the highest id of a record covers the whole record.
    for (const ArcFileRec& r : after)
        EXPECT_FALSE(r.highestFileId & FILE_ID_RESERVED_BIT) << r.highestFileId;
    ArcRelease(src);
    ArcRelease(dst);
    Settle();
}

// A stream handed over already compressed is stored as it is and reads back
// as its bytes, also after the archive is opened again.
TEST(ArcFile, PackedStreamsReadAsTheirBytes) {
    std::wstring path = TempPath("ArcFilePacked", L"data.dat");
    uint32_t     error = 0;
    ExeArchive*  arc = ArcOpen(path.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    std::vector<uint8_t> bytes(20000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (uint8_t)("packed stream "[i % 14]);
    std::vector<uint8_t> packed(bytes.size());
    uint32_t             packedBytes = 0;
    CmpCompress(packed.data(), &packedBytes, bytes.data(), (uint32_t)bytes.size(), nullptr, 0, 0);
    // Makes sure that the payload and its 8-byte trailer come out smaller than the plain bytes
    // before they are handed over as compressed.
    ASSERT_LT(packedBytes + 8, bytes.size());
    uint32_t opened = 0;
    // Takes two sizes: packedBytes for the data handed over and bytes.size() for what a lock must
    // return after expanding it.
    ArcFileWritePacked(arc, 40, 0, packed.data(), packedBytes, (uint32_t)bytes.size(), &opened);
    ArcFileClose(arc, 40, 0, &opened);
    std::vector<uint8_t> read;
    ASSERT_TRUE(Get(arc, 40, 0, &read));
    EXPECT_EQ(bytes, read);
    ArcRelease(arc);
    Settle();
    arc = ArcOpen(path.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    // This read can rely only on what is on disk, so it shows that the expanded size was stored
    // with the stream.
    ASSERT_TRUE(Get(arc, 40, 0, &read));
    EXPECT_EQ(bytes, read);
    ArcRelease(arc);
    Settle();
}

// Copies never use the ids the file client keeps older versions under: a
// kept version whose id is a copied group's id with bit 31 survives the copy,
// even while it is open.
TEST(ArcFile, CopyLeavesKeptVersionsAlone) {
    std::wstring srcPath = TempPath("ArcFileCopyKept", L"src.dat");
    std::wstring dstPath = TempPath("ArcFileCopyKept2", L"dst.dat");
    uint32_t     error = 0;
    ExeArchive*  src = ArcOpen(srcPath.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    ExeArchive*  dst = ArcOpen(dstPath.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    std::vector<uint8_t> newer(500, 3), older(400, 4), keptA(300, 5), keptB(200, 6);
    // The source has the group {6, 9100}. The destination has 9000 with the reserved form of 6
    // linked to it, plus separate files under the reserved forms of 9000 and 9100.
    Put(src, 9100, 0, newer);
    ArcFileLink(src, 6, 9100);
    Put(dst, 9000, 0, older);
    ArcFileLink(dst, 6 | FILE_ID_RESERVED_BIT, 9000);
    Put(dst, 9000 | FILE_ID_RESERVED_BIT, 0, keptA);
    Put(dst, 9100 | FILE_ID_RESERVED_BIT, 0, keptB);
    uint32_t opened = 0;
    // Holds one kept version open during the copy, so the copy may not depend on deleting or
    // replacing it.
    ASSERT_EQ(1u, ArcFileOpen(dst, 9100 | FILE_ID_RESERVED_BIT, 0, FILE_OPEN_READ, &opened));

    TArray<ArcFileRec> files;
    ArcListFiles(src, &files);
    uint32_t canceled = 0;
    ArcCopyFiles(src, dst, &files, [](uintptr_t, uint64_t, uint64_t) -> uint32_t { return 1; }, 0, &canceled);
    ArcFileClose(dst, 9100 | FILE_ID_RESERVED_BIT, 0, &opened);

    std::vector<uint8_t> read;
    ASSERT_TRUE(Get(dst, 6, 0, &read));
    EXPECT_EQ(newer, read);
    uint32_t lo, hi;
    // Id 6 now belongs to the copied group 6 to 9100, while its reserved form still leads to the
    // older data of 9000.
    ASSERT_EQ(1u, ArcFileGetIdRange(dst, 6, &lo, &hi));
    EXPECT_EQ(6u, lo);
    EXPECT_EQ(9100u, hi);
    ASSERT_TRUE(Get(dst, 9000 | FILE_ID_RESERVED_BIT, 0, &read));
    EXPECT_EQ(keptA, read);
    ASSERT_TRUE(Get(dst, 9100 | FILE_ID_RESERVED_BIT, 0, &read));
    EXPECT_EQ(keptB, read);
    ASSERT_TRUE(Get(dst, 6 | FILE_ID_RESERVED_BIT, 0, &read));
    EXPECT_EQ(older, read);
    // Nothing else is left behind.
    TArray<ArcFileRec> after;
    ArcListFiles(dst, &after);
    // The four are the copied group {6, 9100}, 9000 with the reserved 6, and the reserved 9000 and
    // 9100.
    EXPECT_EQ(4u, after.Count());
    ArcRelease(src);
    ArcRelease(dst);
    Settle();
}

// Streams with hand-made trailers, stored through the manager and read
// through the layer.
TEST(ArcFile, TrailersAreParsedOrMakeTheStreamCorrupt) {
    std::vector<uint8_t> payload(300);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = (uint8_t)(i * 7);
    // Builds a record from a 16-bit length, a 16-bit type and the data, little-endian. The length
    // counts the 4-byte header, so a correct record with 2 data bytes says 6. It is passed
    // separately from the data so that a case can give a wrong one.
    auto rec = [](uint16_t length, uint16_t type, std::vector<uint8_t> data) {
        std::vector<uint8_t> r = {(uint8_t)length, (uint8_t)(length >> 8), (uint8_t)type, (uint8_t)(type >> 8)};
        r.insert(r.end(), data.begin(), data.end());
        return r;
    };
    // Types 0x0005, 1 and 0x7FFF are skipped, while the unknown 0x9000 makes the stream corrupt.
    // Type 0x8001 needs a length of exactly 8 and a believable size: {44, 1} is 300 but sits in a
    // 12-byte record, 10 is below the 300-byte payload, and {0x40, 1} claims 320 for bytes that do
    // not expand.
    struct Case {
        const char*          name;
        std::vector<uint8_t> trailer;
        bool                 readable;
    } cases[] = {
        {"optional record skipped", rec(6, 0x0005, {1, 2}), true},
        {"two optional records", [&] { auto a = rec(4, 0x7FFF, {}); auto b = rec(5, 1, {9}); a.insert(a.end(), b.begin(), b.end()); return a; }(), true},
        {"compressed record of 12 bytes", rec(12, 0x8001, {44, 1, 0, 0, 0, 0, 0, 0}), false},
        {"unknown required type", rec(8, 0x9000, {0, 0, 0, 0}), false},
        {"record of length 0", rec(0, 0x0005, {0, 0, 0, 0}), false},
        {"record beyond the trailer", rec(9, 0x0005, {0, 0}), false},
        {"size below the payload", rec(8, 0x8001, {10, 0, 0, 0}), false},
        {"size too large to allocate", rec(8, 0x8001, {0xF0, 0xFF, 0xFF, 0x7F}), false},
        {"payload not compressed", rec(8, 0x8001, {0x40, 1, 0, 0}), false},
    };
    TestArcDisk image;
    image.Open(true);
    uint32_t id = 1;
    for (const Case& c : cases) {
        std::vector<uint8_t> stored = payload;
        stored.insert(stored.end(), c.trailer.begin(), c.trailer.end());
        // The stored size includes the trailer and the last argument says how much of the end it
        // takes. Going through the manager matters, because the file layer would build trailers of
        // its own.
        ArchiveMgrWriteStream(image.m_mgr, id++, 0, stored.data(), (uint32_t)stored.size(), (uint32_t)c.trailer.size());
    }
    // The image is closed before its bytes are copied to a real file for the layer to open.
    image.Close();
    std::wstring path = TempPath("ArcFileTrailers", L"data.dat");
    WriteWhole(path, std::string(image.m_disk.begin(), image.m_disk.end()));

    uint32_t error = 0;
    ExeArchive* arc = ArcOpen(path.c_str(), 0, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    TestLogTake();
    id = 1;
    for (const Case& c : cases) {
        std::vector<uint8_t> read;
        ASSERT_TRUE(Get(arc, id, 0, &read)) << c.name;
        // Taking the log on every turn ties each line to its own stream; otherwise one corrupt
        // stream would count against the next.
        bool corrupt = TestLogHas(TestLogTake(), "is corrupt");
        EXPECT_EQ(!c.readable, corrupt) << c.name;
        // A readable stream gives the payload without its trailer, and a corrupt one gives nothing
        // at all.
        EXPECT_EQ(c.readable ? payload : std::vector<uint8_t>(), read) << c.name;
        ++id;
    }
    ArcRelease(arc);
    Settle();
}

// Compressed streams whose trailer claims more than their payload can expand
// to: each locks as corrupt without the claimed allocation, and the streams
// around them stay readable.
TEST(ArcFile, LyingUncompressedSizesAreCorruptAndTheRestReadable) {
    std::vector<uint8_t> text(20000);
    // The repeating pattern shifts by one every 1000 bytes, so the text compresses well without
    // being the same throughout.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = (uint8_t)("abcabcabd"[i % 9] + i / 1000);
    std::vector<uint8_t> packed = Pack(text);
    ASSERT_FALSE(packed.empty());
    // Each payload gets a well-formed trailer, so only the claimed size or the payload can be at
    // fault. The last two cases share one real stream and differ by a single byte in the claim.
    struct Case {
        const char*          name;
        std::vector<uint8_t> payload;
        uint32_t             claimed;
    } cases[] = {
        {"2 GiB over 4 bytes", {0, 1, 2, 3}, 0x7FFFFFFE},
        {"1 GiB over 8 bytes", std::vector<uint8_t>(8, 0x55), 0x40000000},
        {"one byte past the bound", std::vector<uint8_t>(16, 0x55), (uint32_t)CmpMaxDecompressedBytes(16) + 1},
        {"within the bound but not a stream", std::vector<uint8_t>(16, 0x55), 1 << 20},
        {"a real stream claiming one byte more", packed, (uint32_t)text.size() + 1},
        {"a real stream claiming its size", packed, (uint32_t)text.size()},
    };
    TestArcDisk image;
    image.Open(true);
    std::vector<uint8_t> plain(700, 9);
    // Plain streams go in before and after the cases, as id 1 and as the id that follows the last
    // case.
    ArchiveMgrWriteStream(image.m_mgr, 1, 0, plain.data(), (uint32_t)plain.size(), 0);
    uint32_t id = 2;
    for (const Case& c : cases) {
        std::vector<uint8_t> stored = c.payload, t = CompressedTrailer(c.claimed);
        stored.insert(stored.end(), t.begin(), t.end());
        ArchiveMgrWriteStream(image.m_mgr, id++, 0, stored.data(), (uint32_t)stored.size(), (uint32_t)t.size());
    }
    ArchiveMgrWriteStream(image.m_mgr, id, 0, plain.data(), (uint32_t)plain.size(), 0);
    image.Close();
    std::wstring path = TempPath("ArcFileLyingSizes", L"data.dat");
    WriteWhole(path, std::string(image.m_disk.begin(), image.m_disk.end()));

    uint32_t error = 0;
    ExeArchive* arc = ArcOpen(path.c_str(), 0, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    TestLogTake();
    std::vector<uint8_t> read;
    id = 2;
    for (const Case& c : cases) {
        ASSERT_TRUE(Get(arc, id++, 0, &read)) << c.name;
        // Only the last case is good: the real stream with its true size. The claim of one byte
        // more fails the first half of the condition.
        bool good = c.claimed == text.size() && c.payload == packed;
        EXPECT_EQ(!good, TestLogHas(TestLogTake(), "is corrupt")) << c.name;
        EXPECT_EQ(good ? text : std::vector<uint8_t>(), read) << c.name;
    }
    // The loop has left id one past the last case, which is the closing plain stream, here 8.
    for (uint32_t plainId : {1u, id}) {
        ASSERT_TRUE(Get(arc, plainId, 0, &read));
        EXPECT_EQ(plain, read);
    }
    ArcRelease(arc);
    Settle();
}

TEST(ArcFileChild, DISABLED_DeleteWhileOpen) {
    std::wstring path = TempPath("ArcFileDeleteOpen", L"data.dat");
    uint32_t error = 0, opened = 0;
    ExeArchive* arc = ArcOpen(path.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    Put(arc, 1, 0, std::vector<uint8_t>(100, 1));
    ArcFileOpen(arc, 1, 0, FILE_OPEN_READ, &opened);
    ArcFileDelete(arc, 1);
    // The file was opened and then deleted, so this query no longer finds it and has to fail the
    // assertion that the next test looks for.
    ArcFileIsReady(arc, 1, 0);
}

TEST(ArcFile, LockingADeletedStreamFailsItsAssertion) {
    TestChildResult r = TestRunChild("ArcFileChild.DISABLED_DeleteWhileOpen");
    EXPECT_EQ(1u, r.exitCode);
    size_t at = r.output.find("Assertion: file");
    ASSERT_NE(std::string::npos, at) << r.output;
    // "Assertion: file" is 15 characters long. Requiring a line end right after it rules out a
    // longer expression that merely starts with the same word.
    EXPECT_TRUE(r.output[at + 15] == '\r' || r.output[at + 15] == '\n') << r.output;
}

// Many writes, deletes and links through the platform's workers with
// auto-commit on, read back after a reopen.
TEST(ArcFile, ManyChangesSurviveAReopen) {
    std::wstring path = TempPath("ArcFileMany", L"data.dat");
    uint32_t error = 0;
    ExeArchive* arc = ArcOpen(path.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    std::mt19937 rng(77);
    // Holds what the archive should contain: a write replaces the entry and a delete removes it.
    std::map<uint32_t, std::vector<uint8_t>> model; // ids here are never linked
    for (int step = 0; step < 400; ++step) {
        uint32_t id = rng() % 60 + 1;
        // Four steps in five write and one deletes. With only 60 ids for 400 steps, most ids are
        // overwritten or deleted several times.
        if (rng() % 5) {
            std::vector<uint8_t> bytes = Random(rng, rng() % 5000);
            // About half of the writes get a constant first half, which mixes compressible and
            // plain streams of changing sizes, empty ones included.
            if (rng() % 2)
                std::fill(bytes.begin(), bytes.begin() + bytes.size() / 2, (uint8_t)7);
            Put(arc, id, 0, bytes);
            model[id] = bytes;
        } else {
            // The result of the delete is 1 for a file that exists and 0 for one that does not,
            // which matches the count in the model.
            EXPECT_EQ(model.count(id), ArcFileDelete(arc, id));
            model.erase(id);
        }
    }
    ArcRelease(arc);
    Settle();
    arc = ArcOpen(path.c_str(), 0, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    // An empty log means that the reopen found nothing to repair.
    EXPECT_TRUE(TestLogTake().empty());
    for (uint32_t id = 1; id <= 60; ++id) {
        std::vector<uint8_t> read;
        // Checks all 60 ids, so a deleted file that came back fails just like a lost one.
        ASSERT_EQ(model.count(id) != 0, Get(arc, id, 0, &read)) << id;
        if (model.count(id)) {
            EXPECT_EQ(model[id], read) << id;
        }
    }
    ArcRelease(arc);
    Settle();
}

// Data is stored compressed only when that saves 8 bytes or more.
TEST(ArcFile, CompressedOnlyWhenItSavesEightBytes) {
    // Find 100-byte inputs whose compressed stream saves 4..7 bytes and 8..12.
    std::mt19937 rng(9);
    std::vector<uint8_t> small, enough;
    uint32_t enoughK = 0;
    // Searches until both inputs are found, or gives up after 20000 tries and lets the assertions
    // below report it.
    for (int tries = 0; tries < 20000 && (small.empty() || enough.empty()); ++tries) {
        // Bytes from an alphabet of a varying size, with a run of varying length.
        std::vector<uint8_t> data = Random(rng, 100);
        // The alphabet has 2 to 255 values and the run 0 to 59 bytes. Fewer values or a longer run
        // compress better, which spreads the results over both sides of the limit.
        uint32_t alphabet = 2 + rng() % 254;
        for (uint8_t& byte : data)
            byte = (uint8_t)(byte % alphabet);
        uint32_t run = rng() % 60;
        std::fill(data.begin(), data.begin() + run, (uint8_t)'a');
        std::vector<uint8_t> out(100);
        uint32_t k = 0;
        CmpCompress(out.data(), &k, data.data(), 100, nullptr, 0, 0);
        // Accepts any saving of 1 to 7 bytes, so k from 93 to 99.
        if (k < 100 && 100 - k < 8 && small.empty())
            small = data;
        // Accepts k from 88 to 92. The upper limit on the saving keeps the input close to the
        // boundary, where an error of a few bytes would show.
        if (k < 100 && 100 - k >= 8 && 100 - k <= 12 && enough.empty()) {
            enough = data;
            enoughK = k;
        }
    }
    ASSERT_FALSE(small.empty());
    ASSERT_FALSE(enough.empty());
    std::wstring path = TempPath("ArcFileSaving", L"data.dat");
    uint32_t error = 0;
    ExeArchive* arc = ArcOpen(path.c_str(), FILE_OPEN_WRITE, &error, nullptr);
    Put(arc, 1, 0, small);
    Put(arc, 2, 0, enough);
    TArray<ArcFileRec> list;
    ArcListFiles(arc, &list);
    EXPECT_EQ(100u, FindRec(list, 1, 0)->bytes);                // plain, no trailer
    // The listed count adds the trailer once more to what is stored: k = 90 takes 98 bytes and is
    // listed as 106.
    EXPECT_EQ(enoughK + 8 + 8, FindRec(list, 2, 0)->bytes);     // stored k + 8, trailer 8
    std::vector<uint8_t> read;
    ASSERT_TRUE(Get(arc, 1, 0, &read));
    EXPECT_EQ(small, read);
    ASSERT_TRUE(Get(arc, 2, 0, &read));
    EXPECT_EQ(enough, read);
    ArcRelease(arc);
    Settle();
}

// A stream read in the background is expanded by the worker that reads it:
// the read counts as done only once the expanded buffer is attached, locks
// take it (one buffer however often the stream is opened and locked), and
// every other stored form, a payload that is no stream and a stream whose
// CRC fails lock as before. Nothing outlives the stream's last close, locked
// or not.
TEST(ArcFile, WorkersExpandCompressedStreamsForTheirLocks) {
    std::vector<uint8_t> text(30000);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = (uint8_t)("worker expands "[i % 15] + i / 2000);
    std::vector<uint8_t> packed = Pack(text);
    ASSERT_FALSE(packed.empty());
    std::vector<uint8_t> plain(900);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = (uint8_t)(i * 13);
    // Both corrupt cases have a proper trailer. The decoder rejects the 16-byte payload itself,
    // while the CRC mismatch is caught without a decoder message, hence the separate decodeFails.
    struct Case {
        const char*          name;
        std::vector<uint8_t> payload, trailer;
        bool                 onWorker;  // expanded by the worker
        bool                 corrupt;
        bool                 decodeFails;
    } cases[] = {
        {"compressed", packed, CompressedTrailer((uint32_t)text.size()), true, false, false},
        {"plain", plain, {}, false, false, false},
        {"uncompressed trailer", plain, {6, 0, 5, 0, 1, 2}, false, false, false},
        {"payload that is no stream", std::vector<uint8_t>(16, 0x55), CompressedTrailer(1 << 20), false, true, true},
        {"CRC mismatch", packed, CompressedTrailer((uint32_t)text.size()), false, true, false},
    };
    // Ids start at 1, so this is the fifth case, the one whose bytes are damaged on disk further
    // down.
    const uint32_t crcCase = 5;
    TestArcDisk image;
    image.Open(true);
    uint32_t id = 1;
    for (const Case& c : cases) {
        std::vector<uint8_t> stored = c.payload;
        stored.insert(stored.end(), c.trailer.begin(), c.trailer.end());
        ArchiveMgrWriteStream(image.m_mgr, id++, 0, stored.data(), (uint32_t)stored.size(), (uint32_t)c.trailer.size());
    }
    image.Close();
    std::wstring path = TempPath("ArcFileWorkerExpand", L"data.dat");
    std::string disk(image.m_disk.begin(), image.m_disk.end());
    WriteWhole(path, disk);
    uint32_t error = 0;
    ExeArchive* arc = ArcOpen(path.c_str(), 0, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    TArray<ArcFileRec> list;
    ArcListFiles(arc, &list);
    ASSERT_NE(nullptr, FindRec(list, crcCase, 0));
    // The position is only known once an archive has been opened, so the file is opened, listed,
    // closed, patched and written again before the real test.
    uint64_t offset = FindRec(list, crcCase, 0)->offset;
    ArcRelease(arc);
    Settle();
    // Byte 20 lies inside the compressed payload. The trailer stays whole, so the CRC is what
    // gives the damage away.
    disk[(size_t)offset + 20] ^= 0x40;
    WriteWhole(path, disk);

    arc = ArcOpen(path.c_str(), 0, &error, nullptr);
    ASSERT_NE(nullptr, arc);
    auto count = [](const std::vector<std::string>& lines, const char* text) {
        size_t n = 0;
        for (const std::string& line : lines)
            n += line.find(text) != std::string::npos;
        return n;
    };
    id = 1;
    for (const Case& c : cases) {
        // The buffer counts below are differences from this value, taken afresh for each case.
        const uint32_t base = ExeFileBufferCount();
        // Opened and closed without a lock.
        uint32_t a = 0, b = 0;
        ASSERT_EQ(1u, ArcFileOpen(arc, id, 0, FILE_OPEN_READ, &a)) << c.name;
        EXPECT_TRUE(TestWaitFor([&] { return ArcFileIsReady(arc, id, 0) != 0; })) << c.name;
        // A stream expanded by the worker holds two buffers until its first lock, the bytes as
        // read and the expanded ones. In the other cases only the read buffer exists.
        EXPECT_EQ(base + (c.onWorker ? 2 : 1), ExeFileBufferCount()) << c.name;
        ArcFileClose(arc, id, 0, &a);
        EXPECT_EQ(base, ExeFileBufferCount()) << c.name;

        // Opened twice while the read is held back, then locked through both.
        W9xHoldOps(true);
        ASSERT_EQ(1u, ArcFileOpen(arc, id, 0, FILE_OPEN_READ, &a)) << c.name;
        EXPECT_EQ(0u, ArcFileIsReady(arc, id, 0)) << c.name;
        ASSERT_EQ(1u, ArcFileOpen(arc, id, 0, FILE_OPEN_READ, &b)) << c.name;
        // The second open joins the read under way and adds no buffer.
        EXPECT_EQ(base + 1, ExeFileBufferCount()) << c.name;
        W9xHoldOps(false);
        EXPECT_TRUE(TestWaitFor([&] { return ArcFileIsReady(arc, id, 0) != 0; })) << c.name;
        EXPECT_EQ(base + (c.onWorker ? 2 : 1), ExeFileBufferCount()) << c.name;
        TestLogTake();
        uint32_t firstBytes = 99, secondBytes = 99;
        const uint8_t* first = (const uint8_t*)ArcFileLock(arc, id, 0, &firstBytes);
        const uint8_t* second = (const uint8_t*)ArcFileLock(arc, id, 0, &secondBytes);
        std::vector<std::string> log = TestLogTake();
        EXPECT_EQ(first, second) << c.name;
        EXPECT_EQ(firstBytes, secondBytes) << c.name;
        // A corrupt stream is expected to be empty, one expanded by the worker gives the text, and
        // the others give their payload without any trailer. The reference keeps the temporary
        // result of the conditional alive to the end of the turn.
        const std::vector<uint8_t>& expected =
            c.corrupt ? std::vector<uint8_t>() : c.onWorker ? text : c.payload;
        EXPECT_EQ(expected, std::vector<uint8_t>(first, first + firstBytes)) << c.name;
        EXPECT_EQ(0, first[firstBytes]) << c.name;
        EXPECT_EQ(0, first[firstBytes + 1]) << c.name;
        // Each lock of a corrupt stream says so, and the decoder reports a
        // bad stream once, for the first lock: the worker's attempt is silent.
        EXPECT_EQ(c.corrupt ? 2u : 0u, count(log, "is corrupt")) << c.name;
        EXPECT_EQ(c.decodeFails ? 1u : 0u, count(log, "CmpDecompress(): corrupt data")) << c.name;
        // After the locks one buffer is left in every case: where the worker had expanded the
        // stream, the bytes as read are gone.
        EXPECT_EQ(base + 1, ExeFileBufferCount()) << c.name;
        ArcFileUnlock(first);
        ArcFileUnlock(second);
        ArcFileClose(arc, id, 0, &a);
        ArcFileClose(arc, id, 0, &b);
        // Two opens need two closes, and only after the second must the count be back at its
        // start.
        EXPECT_EQ(base, ExeFileBufferCount()) << c.name;
        ++id;
    }
    ArcRelease(arc);
    Settle();
}
