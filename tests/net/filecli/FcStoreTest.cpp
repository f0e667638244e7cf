// Storing into a real archive: current files, kept versions for a delta
// download, and the ids after a newer version is stored.
#include "net/filecli/FcStore.h"
#include "net/filecli/FcStoreData.h"
#include "net/filecli/FcDep.h"
#include "base/compress/Cmp.h"
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "base/rtl/exe/ArcFile.h"
#include "FcTestArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Every test gets an archive of its own, so ids can be reused between tests without meeting stored
// files from another one.
class FcStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_archive = FcTestOpenArchive("FcStore");
        ASSERT_NE(nullptr, m_archive);
    }
    void TearDown() override { HandleClose(m_archive); }

    std::string Range(uint32_t id) { return FcTestRange(m_archive, id); }

    std::string Content(uint32_t id, uint32_t stream = 0) { return FcTestContent(m_archive, id, stream); }
    std::string Snapshot(const std::vector<uint32_t>& ids) { return FcTestSnapshot(m_archive, ids); }

    HArchive m_archive = nullptr;
};

// Builds what a finished download hands to the store: crc and output size describe the expanded
// content, data and transferBytes the compressed form. If held is given, heldId must name the
// stored file with exactly those bytes, or the delta will not expand.
FcReceivedFile Received(uint32_t fileId, uint32_t baseId, uint32_t heldId, const std::string& content,
                        const std::string* held) {
    FcReceivedFile file;
    file.fileId = fileId;
    file.baseId = baseId;
    file.heldId = heldId;
    file.crc = FcFileCrc(fileId, content.data(), (uint32_t)content.size());
    file.outputBytes = (uint32_t)content.size();
    file.data.resize(content.size());
    uint32_t bytes = 0;
    CmpCompress(file.data.data(), &bytes, content.data(), (uint32_t)content.size(), held ? held->data() : nullptr,
                held ? (uint32_t)held->size() : 0, 0);
    file.data.resize(bytes);
    file.transferBytes = bytes;
    return file;
}

// Rows repeat every 89 lines, so the text compresses and the damage cases hit a compressed
// transfer, not a plain copy.
std::string Text(uint32_t seed) {
    std::string text;
    for (uint32_t i = 0; i < 300; ++i)
        text += "row " + std::to_string(i * seed % 89) + " of the stored file\n";
    return text;
}

TEST_F(FcStoreTest, NewerVersionUsesTheOldOneAsItsBaseAndReplacesIt) {
    const uint32_t base = 300, v1 = 5000, v2 = 5001;
    std::vector<uint8_t> one = Bytes("version one of the file"), two = Bytes("version two of the file");
    // A value that cannot be a right answer, so the next check proves the query writes 0 when
    // nothing is held.
    uint32_t held = 99;
    EXPECT_EQ(FcStoreQuery(m_archive, v1, base, &held), 0u);
    EXPECT_EQ(held, 0u);
    ASSERT_TRUE(FcStoreWrite(m_archive, v1, base, one.data(), (uint32_t)one.size()));
    // Ranges are in hex: 300 is 12c and 5000 is 1388. Base id and file id are linked to the same
    // content.
    EXPECT_EQ(Range(base), "12c-1388");
    EXPECT_EQ(FcStoreQuery(m_archive, v1, base, &held), 1u);

    // The newer version: the old one becomes the kept base of the delta.
    EXPECT_EQ(FcStoreQuery(m_archive, v2, base, &held), 0u);
    // The query itself changes the archive: asking for a newer version moves the old content from
    // its normal ids to the reserved ones, and reports its file id for the delta request.
    EXPECT_EQ(held, v1);
    EXPECT_EQ(Range(base), "none");
    EXPECT_EQ(Range(v1), "none");
    EXPECT_EQ(Range(v1 | FILE_ID_RESERVED_BIT), "8000012c-80001388");
    std::vector<uint8_t> kept;
    ASSERT_TRUE(FcStoreReadKept(m_archive, v1, &kept));
    EXPECT_EQ(kept, one);
    // Asking again changes nothing.
    EXPECT_EQ(FcStoreQuery(m_archive, v2, base, &held), 0u);
    EXPECT_EQ(held, v1);

    ASSERT_TRUE(FcStoreWrite(m_archive, v2, base, two.data(), (uint32_t)two.size()));
    // Storing the new version links base 300 to 5001 (1389) and deletes the kept one under both
    // reserved ids, so reading it back fails below.
    EXPECT_EQ(Range(base), "12c-1389");
    EXPECT_EQ(Range(v1 | FILE_ID_RESERVED_BIT), "none");
    EXPECT_EQ(Range(base | FILE_ID_RESERVED_BIT), "none");
    EXPECT_EQ(FcStoreQuery(m_archive, v2, base, &held), 1u);
    EXPECT_FALSE(FcStoreReadKept(m_archive, v1, &kept));
}

TEST_F(FcStoreTest, IdsThatCannotServeAreDropped) {
    std::vector<uint8_t> data = Bytes("content");
    // A file id above the one asked for goes; the content stays kept under
    // the base id, which then serves as the held version.
    ASSERT_TRUE(FcStoreWrite(m_archive, 7000, 400, data.data(), (uint32_t)data.size()));
    uint32_t held = 0;
    // The stored id 7000 is above the wanted 6000, so it cannot be an older version of it and is
    // unlinked.
    EXPECT_EQ(FcStoreQuery(m_archive, 6000, 400, &held), 0u);
    EXPECT_EQ(held, 400u);
    EXPECT_EQ(Range(7000), "none");
    // Low and high are equal since 400 (190 in hex) is the only id left on the content.
    EXPECT_EQ(Range(400 | FILE_ID_RESERVED_BIT), "80000190-80000190");
    // A file that is its own base id.
    ASSERT_TRUE(FcStoreWrite(m_archive, 8000, 8000, data.data(), (uint32_t)data.size()));
    // With equal ids there is a single link, and the query must still report the file as current.
    EXPECT_EQ(FcStoreQuery(m_archive, 8000, 8000, &held), 1u);
}

TEST_F(FcStoreTest, FailedChecksLeaveTheArchiveAsItWas) {
    const uint32_t base = 500, v1 = 9000, v2 = 9001;
    std::string    one = Text(5), two = Text(5);
    two[40] = '#';
    FcReceivedFile first = Received(v1, base, 0, one, nullptr);
    ASSERT_EQ(FcStoreFinish(m_archive, &first), FC_STORE_DONE);
    EXPECT_EQ(Content(base), one);
    uint32_t held = 0;
    // Needed before the snapshot: the query moves version one to its reserved ids, and that is the
    // state a failed store must preserve.
    ASSERT_EQ(FcStoreQuery(m_archive, v2, base, &held), 0u);
    ASSERT_EQ(held, v1);
    // Both the normal and the reserved ids are compared, so a half-stored new version and a lost
    // delta base would each show up.
    const std::vector<uint32_t> ids = { base, v1, v2, base | FILE_ID_RESERVED_BIT, v1 | FILE_ID_RESERVED_BIT };
    std::string before = Snapshot(ids);

    FcReceivedFile good = Received(v2, base, v1, two, &one);
    struct Case {
        const char*                           name;
        std::function<void(FcReceivedFile*)> damage;
    };
    // The truncated row lowers transferBytes together with the data, so the sizes still agree and
    // the failure has to come from expanding. The last row sets transferBytes to 0, which marks
    // the data as already expanded and leaves only the crc to refuse it.
    const Case cases[] = {
        { "flipped byte", [](FcReceivedFile* f) { f->data[f->data.size() / 2] ^= 0x20; } },
        { "truncated", [](FcReceivedFile* f) { f->data.resize(f->data.size() - 5), f->transferBytes -= 5; } },
        { "wrong crc", [](FcReceivedFile* f) { f->crc ^= 1; } },
        { "expanded data with a changed byte", [&two](FcReceivedFile* f) {
              f->data.assign(two.begin(), two.end()), f->transferBytes = 0, f->data[3] ^= 1; } },
    };
    for (const Case& c : cases) {
        // FcStoreFinish takes a pointer it may write through, so each row damages a fresh copy and
        // the good file stays usable for the end of the test.
        FcReceivedFile bad = good;
        c.damage(&bad);
        EXPECT_EQ(FcStoreFinish(m_archive, &bad), FC_STORE_REFETCH) << c.name;
        EXPECT_EQ(Snapshot(ids), before) << c.name;
    }
    // A failing expansion by kind changes nothing either.
    FcStoreKindHook failing = { nullptr, [](uint32_t, uint32_t, const void*, bool* failed, TArray<uint8_t>*,
                                            void**) { *failed = true; } };
    FcStoreSetKindHook(&failing);
    FcReceivedFile refused = good;
    EXPECT_EQ(FcStoreFinish(m_archive, &refused), FC_STORE_REFETCH);
    EXPECT_EQ(Snapshot(ids), before);
    // Has to come off before the intact file is finished, which the hook would refuse as well.
    FcStoreSetKindHook(nullptr);

    // The delta still expands after all those refusals, which shows that version one was kept
    // whole as its base.
    ASSERT_EQ(FcStoreFinish(m_archive, &good), FC_STORE_DONE);
    EXPECT_EQ(Content(base), two);
    EXPECT_EQ(Range(v1 | FILE_ID_RESERVED_BIT), "none");
}

TEST_F(FcStoreTest, ParkedDownloadsAreFinishedLater) {
    std::string    content = Text(7);
    FcReceivedFile file = Received(9100, 600, 0, content, nullptr);
    ASSERT_TRUE(FcStoreSave(m_archive, &file));
    EXPECT_EQ(Content(9100), "none");  // only the saved stream
    FcReceivedFile back;
    ASSERT_TRUE(FcStoreLoadSaved(m_archive, 9100, &back));
    // The trailer holds the crc and two sizes but no base id, so the caller must supply it before
    // finishing.
    back.baseId = 600;
    EXPECT_EQ(back.data, file.data);
    ASSERT_EQ(FcStoreFinish(m_archive, &back), FC_STORE_DONE);
    EXPECT_EQ(Content(600), content);
    // Finishing also removes the saved stream, so the same download is not finished twice.
    EXPECT_EQ(Content(9100, FC_SAVED_STREAM), "none");

    // A damaged trailer: the stream goes and the file is fetched again.
    FcReceivedFile damaged = Received(9200, 700, 0, content, nullptr);
    ASSERT_TRUE(FcStoreSave(m_archive, &damaged));
    std::string saved = Content(9200, FC_SAVED_STREAM);
    uint32_t    huge = 0xFFFFFF;
    // The last word of the trailer is the transfer size; 0xFFFFFF is far more than the data in
    // front of it, so loading fails and deletes the stream.
    saved.replace(saved.size() - 4, 4, (const char*)&huge, 4);
    uint32_t error = 0;
    HFile    out = FileOpenStream(m_archive, 9200, FC_SAVED_STREAM, FILE_OPEN_WRITE, &error);
    ASSERT_NE(out, nullptr);
    FileWrite(out, saved.data(), (uint32_t)saved.size());
    HandleClose(out);
    EXPECT_FALSE(FcStoreLoadSaved(m_archive, 9200, &back));
    EXPECT_EQ(Content(9200, FC_SAVED_STREAM), "none");
    // The file finished earlier is not touched by the damaged one.
    EXPECT_EQ(Content(600), content);
}

TEST_F(FcStoreTest, CleanUpKeepsOutdatedContentAsTheNextDeltaBase) {
    std::string data = "content";
    // Outdated: the table names file 9501 for base 8200. Current: 8300 -> 9600.
    // Client range: base 100 with an old file. Unknown base 8400.
    ASSERT_TRUE(FcStoreWrite(m_archive, 9500, 8200, data.data(), (uint32_t)data.size()));
    ASSERT_TRUE(FcStoreWrite(m_archive, 9600, 8300, data.data(), (uint32_t)data.size()));
    ASSERT_TRUE(FcStoreWrite(m_archive, 9700, 100, data.data(), (uint32_t)data.size()));
    ASSERT_TRUE(FcStoreWrite(m_archive, 9800, 8400, data.data(), (uint32_t)data.size()));
    // Each record is file id, base id, 0. Base 8400 is left out on purpose, and the record for
    // base 100 names a newer file than the one stored.
    const uint32_t table[] = { 0, 9501, 8200, 0, 9600, 8300, 0, 9701, 100, 0 };
    // The clean-up compares the archive with the loaded table, so loading comes first.
    ASSERT_EQ(FcDepLoad(sizeof(table), table), FC_DEP_LOADED);
    FcStoreCleanUp(m_archive);
    EXPECT_EQ(Range(8200), "none");
    // Content 9500 is behind the table's 9501, so it moves to the reserved ids: 8200 is 2008 and
    // 9500 is 251c in hex.
    EXPECT_EQ(Range(9500 | FILE_ID_RESERVED_BIT), "80002008-8000251c");
    EXPECT_EQ(Range(8300), "206c-2580");
    // File 9700 is outdated too, but base 100 lies in the client range and stays as it is.
    EXPECT_EQ(Range(100), "64-25e4");
    // A base the table does not name is left alone, not deleted.
    EXPECT_EQ(Range(8400), "20d0-2648");
    uint32_t held = 0;
    EXPECT_EQ(FcStoreQuery(m_archive, 9501, 8200, &held), 0u);
    // The content moved by the clean-up is offered as the held version when 9501 is asked for.
    EXPECT_EQ(held, 9500u);
    // The loaded table outlives the archive handle, so it is released here and not left for the
    // next test.
    FcDepFree();
}

}  // namespace
