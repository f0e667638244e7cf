// The store's files: asked for and announced once.
#include "StoreTestSupport.h"
#include "TestChild.h"
#include "TestWait.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "sk/ui/store/StoreFile.h"

typedef std::vector<std::string> Lines;

namespace {

void WriteArchiveFile(uint32_t fileId, const char* bytes) {
    uint32_t error = 0;
    HFile    file  = FileOpenId(fileId, FILE_OPEN_WRITE, &error);
    ASSERT_TRUE(file) << error;
    FileWrite(file, bytes, (uint32_t)strlen(bytes));
    HandleClose(file);
}

// Asks until the archive's read completes (a generous deadline).
uint32_t RequestUntilReady(uint32_t fileId, uint32_t closeWhenReady) {
    TestWaitFor([&] { return StoreFileRequest(fileId, closeWhenReady) != 0; });
    return StoreFileRequest(fileId, closeWhenReady);
}

}  // namespace

class StoreFileChild : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        std::string  dir = TestTempDir("StoreFile");
        std::wstring path(dir.begin(), dir.end());
        uint32_t     error   = 0;
        HArchive archive = ArchiveOpen((path + L"\\Store.arc").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error,
                                       nullptr);
        ASSERT_TRUE(archive) << error;
        std::thread([archive] { ArchiveSetDefault(archive); }).join();
    }
};

TEST_F(StoreFileChild, DISABLED_FilesAreAskedForOnceAndAnnouncedOnce) {
    StoreRecorder rec;
    UiTakeCalls();
    EXPECT_EQ(0u, StoreFileRequest(0, 1));  // no file: nothing happens
    EXPECT_TRUE(UiTakeCalls({"DownloadRequestFiles"}).empty());

    // Missing: one download request however often it is asked for.
    EXPECT_EQ(0u, StoreFileRequestClose(391000));
    EXPECT_EQ(0u, StoreFileRequestClose(391000));
    EXPECT_EQ((Lines{"DownloadRequestFiles 391000 16"}), UiTakeCalls({"DownloadRequestFiles"}));
    // It arrives: ready once, announced once.
    WriteArchiveFile(391000, "tile picture");
    EXPECT_EQ(1u, RequestUntilReady(391000, 1));
    EXPECT_EQ((Lines{"MSG 6 391000"}), rec.Take());
    EXPECT_EQ(1u, StoreFileRequestClose(391000));
    EXPECT_TRUE(rec.Take().empty());

    // In the archive at the first request: ready (at once or after the read),
    // still announced once.
    WriteArchiveFile(391001, "second picture");
    EXPECT_EQ(1u, RequestUntilReady(391001, 0));
    EXPECT_EQ((Lines{"MSG 6 391001"}), rec.Take());
    EXPECT_EQ((Lines{"DownloadRequestFiles 391001 16"}), UiTakeCalls({"DownloadRequestFiles"}));

    // A new store frame's table announces it again.
    StoreFileDestroyAll();
    EXPECT_EQ(1u, RequestUntilReady(391000, 1));
    EXPECT_EQ((Lines{"MSG 6 391000"}), rec.Take());

    // Prefetch keeps files open; a later close-when-ready request answers 1
    // without a second announcement.
    WriteArchiveFile(391002, "third");
    WriteArchiveFile(391003, "fourth");
    WriteArchiveFile(391010, "pack");
    Lines announced;
    TestWaitFor([&] {
        StoreFilePrefetch(*ConstStoreGetCategory(0));
        for (const std::string& line : rec.Take())
            announced.push_back(line);
        return announced.size() >= 4;
    });
    std::sort(announced.begin(), announced.end());
    EXPECT_EQ((Lines{"MSG 6 391001", "MSG 6 391002", "MSG 6 391003", "MSG 6 391010"}), announced);
    EXPECT_EQ(1u, StoreFileRequestClose(391002));
    EXPECT_TRUE(rec.Take().empty());
    StoreFileDestroyAll();
}

TEST(StoreFile, FilesAreAskedForOnceAndAnnouncedOnce) {
    TestChildResult r = TestRunChild("StoreFileChild.DISABLED_FilesAreAskedForOnceAndAnnouncedOnce");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}
