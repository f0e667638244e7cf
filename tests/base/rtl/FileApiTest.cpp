// The file API: archive files by id and pseudo path, stand-alone files, streams
// and wrong use.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "base/rtl/File.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A fresh writable archive in a scratch folder, made the default one.
struct ArchiveFixture {
    HArchive archive = nullptr;
    std::wstring dir;
    explicit ArchiveFixture(const char* name) {
        dir = Wide(TestTempDir(name)) + L"\\";
        uint32_t error = 99;
        archive = ArchiveOpen((dir + L"Test.arc").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        EXPECT_NE(nullptr, archive);
        ArchiveSetDefault(archive);
    }
    ~ArchiveFixture() { HandleClose(archive); }
};

}  // namespace

TEST(FileApi, ArchiveFilesThroughIdsAndPseudoPaths) {
    ArchiveFixture fx("FileApiArchive");
    uint32_t error = 0;
    EXPECT_EQ(nullptr, FileOpenId(77, FILE_OPEN_READ, &error));
    EXPECT_EQ(uint32_t(FILE_ERROR_NOT_FOUND), error);

    HFile file = FileOpenId(77, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_NE(nullptr, file);
    EXPECT_FALSE(FileExists(nullptr, 77, 0));
    FileWrite(file, "hello", 5);
    EXPECT_TRUE(FileExists(nullptr, 77, 0));
    HandleClose(file);

    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(77, 0, path);
    EXPECT_TRUE(FileExistsPath(nullptr, path));
    file = FileOpen(path, FILE_OPEN_READ, &error);
    ASSERT_NE(nullptr, file);
    EXPECT_NE(0u, FileGetTime(file));
    uint32_t bytes = 0;
    const char* data = static_cast<const char*>(FileLock(file, &bytes));
    ASSERT_EQ(5u, bytes);
    EXPECT_EQ(0, memcmp(data, "hello\0\0", 7));  // followed by two zero bytes
    FileUnlock(file, data);
    HandleClose(file);

    EXPECT_TRUE(FileDeletePath(path, &error));
    EXPECT_FALSE(FileExists(nullptr, 77, 0));
    EXPECT_FALSE(FileDeletePath(path, &error));
    EXPECT_EQ(uint32_t(FILE_ERROR_NOT_FOUND), error);
}

TEST(FileApi, StandAloneFilesAndBadPaths) {
    std::wstring dir = Wide(TestTempDir("FileApiDisk")) + L"\\";
    std::wstring path = dir + L"plain.txt";
    uint32_t error = 99;
    HFile file = FileOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(0u, error);
    FileWrite(file, "abc", 3);
    EXPECT_NE(0u, FileGetTime(file));
    uint32_t bytes = 0;
    const char* data = static_cast<const char*>(FileLock(file, &bytes));
    EXPECT_EQ(3u, bytes);
    EXPECT_EQ(0, memcmp(data, "abc\0\0", 5));
    FileUnlock(file, data);
    HandleClose(file);

    std::wstring tooLong = dir + std::wstring(300, L'x');
    EXPECT_EQ(nullptr, FileOpen(tooLong.c_str(), FILE_OPEN_READ, &error));
    EXPECT_EQ(uint32_t(FILE_ERROR_BAD_PATH), error);
    // The write finishes in the background; until then the file is in use.
    EXPECT_TRUE(TestWaitFor([&] {
        if (FileDeletePath(path.c_str(), &error))
            return true;
        EXPECT_EQ(uint32_t(FILE_ERROR_IN_USE), error);
        return false;
    }));
    EXPECT_FALSE(FileDeletePath(path.c_str(), &error));
}

// A second stream of the same id, through its pseudo path.
TEST(FileApi, StreamsOfOneIdAreSeparateFiles) {
    ArchiveFixture fx("FileApiStreams");
    uint32_t error = 0;
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(65281, 3, path);
    HFile s3 = FileOpen(path, FILE_OPEN_WRITE, &error);
    ASSERT_NE(nullptr, s3);
    FileWrite(s3, "three", 5);
    HandleClose(s3);
    EXPECT_TRUE(FileExists(fx.archive, 65281, 3));
    EXPECT_FALSE(FileExists(fx.archive, 65281, 0));
    HFile s3read = FileOpenStream(fx.archive, 65281, 3, FILE_OPEN_READ, &error);
    ASSERT_NE(nullptr, s3read);
    uint32_t bytes;
    const void* data = FileLock(s3read, &bytes);
    EXPECT_EQ(5u, bytes);
    EXPECT_EQ(0, memcmp(data, "three", 5));
    FileUnlock(s3read, data);
    HandleClose(s3read);
}

TEST(FileApiChild, DISABLED_LockBeforeTheFirstWrite) {
    ArchiveFixture fx("FileApiChild");
    uint32_t error;
    HFile file = FileOpenId(5, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    uint32_t bytes;
    FileLock(file, &bytes);
}

TEST(FileApiChild, DISABLED_NullFile) {
    uint32_t bytes;
    FileLock(nullptr, &bytes);
}
TEST(FileApiChild, DISABLED_NoDefaultArchive) {
    uint32_t error;
    FileOpenId(5, FILE_OPEN_READ, &error);
}
TEST(FileApiChild, DISABLED_PseudoPathAsArchive) {
    uint32_t error;
    ArchiveOpen(L"\x100\x100", FILE_OPEN_READ, &error, nullptr);
}

TEST(FileApi, WrongUseFailsItsAssertion) {
    const struct {
        const char* test;
        const char* expect;
    } cases[] = {
        {"FileApiChild.DISABLED_LockBeforeTheFirstWrite", "file"},
        {"FileApiChild.DISABLED_NullFile", "filePtr"},
        {"FileApiChild.DISABLED_NoDefaultArchive", "archivePtr"},
        {"FileApiChild.DISABLED_PseudoPathAsArchive", "!ExtractArchiveFileId(path, 0)"},
    };
    std::vector<std::string> names;
    for (const auto& c : cases)
        names.push_back(c.test);
    std::vector<TestChildResult> results = TestRunChildren(names);
    for (size_t i = 0; i < names.size(); ++i) {
        const auto& c = cases[i];
        const TestChildResult& r = results[i];
        EXPECT_EQ(1u, r.exitCode) << c.test << "\n" << r.output;
        std::string line = std::string("Assertion: ") + c.expect;
        size_t at = r.output.find(line);
        ASSERT_NE(std::string::npos, at) << c.test << "\n" << r.output;
        char next = r.output[at + line.size()];
        EXPECT_TRUE(next == '\r' || next == '\n') << c.test << "\n" << r.output;
    }
}
