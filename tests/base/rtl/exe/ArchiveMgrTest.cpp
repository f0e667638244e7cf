// The archive manager: new archives, commits, free space, links and the files
// it holds, on the in-memory disk.
#include "ArcTestModel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

typedef std::vector<std::pair<uint64_t, uint64_t>> Extents;

Extents FreeExtents(ArchiveMgr* mgr) {
    Extents e;
    ArchiveMgrGetFreeExtents(mgr, &e);
    return e;
}

// A disk holding a committed empty archive, closed.
void MakeEmpty(TestArcDisk* disk) {
    ASSERT_NE(nullptr, disk->Open(true));
    disk->Close();
    disk->m_log.clear();
}

} // namespace

TEST(ArchiveMgr, EmptyFileBecomesA1024ByteArchive) {
    TestArcDisk disk;
    ArchiveMgr* mgr = disk.Open(true);
    ASSERT_NE(nullptr, mgr);
    disk.Pump();
    EXPECT_EQ(1024u, ArchiveMgrGetEndOfData(mgr));
    EXPECT_EQ(1u, ArchiveMgrGetCounter(mgr));
    std::vector<MftEntry> live(16);
    for (uint32_t i = 0; i < 16; ++i)
        live[i] = ArchiveMgrGetEntry(mgr, i);
    disk.Close();
    ASSERT_EQ(1024u, disk.m_disk.size());
    const uint8_t magic[4] = {0x33, 0x43, 0x56, 0x1A};
    EXPECT_EQ(0, memcmp(magic, disk.m_disk.data(), 4));
    ArchiveHeader h = disk.Header();
    EXPECT_EQ(32u, h.headerSize);
    EXPECT_EQ(512u, h.blockSize);
    EXPECT_EQ(512u, h.mftOffset);
    EXPECT_EQ(384u, h.mftBytes);
    EXPECT_EQ(0u, h.flags);
    std::vector<MftEntry> mft = disk.Mft();
    ASSERT_EQ(16u, mft.size());
    EXPECT_EQ(0u, mft[INDEX_HEADER].offset);
    EXPECT_EQ(32u, mft[INDEX_HEADER].size);
    EXPECT_EQ(0u, mft[INDEX_DIRECTORY].size);
    EXPECT_EQ(0u, mft[INDEX_DIRECTORY].offset);
    EXPECT_EQ(512u, mft[INDEX_MFT].offset);
    for (uint32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(FLAG_ENTRY_USED | FLAG_FIRST_STREAM, mft[i].flags);
    EXPECT_EQ(0, memcmp(live.data(), mft.data(), 16 * sizeof(MftEntry)));

    TestLogTake();
    ArchiveMgr* again = disk.Open(false);
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(TestLogTake().empty());
    EXPECT_EQ(1u, ArchiveMgrGetCounter(again));
    EXPECT_EQ(1024u, ArchiveMgrGetEndOfData(again));
}

namespace {

// Commits now: setting the flag commits pending changes whatever its value.
void Commit(ArchiveMgr* mgr) { ArchiveMgrSetAutoCommit(mgr, false); }

// The operations as short texts: "H1"/"H0" a header-half write with the
// modifying flag, "W" any other write, "F" a flush, "B" a barrier.
std::vector<std::string> OpTexts(const std::vector<TestArcDisk::Op>& log) {
    std::vector<std::string> texts;
    for (const TestArcDisk::Op& op : log) {
        if (op.kind == TestArcDisk::OP_FLUSH)
            texts.push_back("F");
        else if (op.kind == TestArcDisk::OP_BARRIER)
            texts.push_back("B");
        else if (op.offset == 16 && op.bytes.size() == 16)
            texts.push_back(op.bytes[12] & HEADER_FLAG_MODIFYING ? "H1" : "H0");
        else
            texts.push_back("W");
    }
    return texts;
}

} // namespace

TEST(ArchiveMgr, CommitWritesTablesThenHeaderThenClearsTheFlag) {
    TestArcDisk disk;
    MakeEmpty(&disk);
    ArchiveMgr* mgr = disk.Open(true);
    std::vector<uint8_t> bytes(100, 7);
    ArchiveMgrWriteStream(mgr, 5, 0, bytes.data(), 100, 0);
    disk.Pump();
    std::vector<std::string> expected = {"H1", "W", "W", "W", "F", "H1", "F", "B", "H0"};
    EXPECT_EQ(expected, OpTexts(disk.m_log));
    // The first header write still names the old MFT, the second the new one.
    uint64_t first, second;
    memcpy(&first, disk.m_log[0].bytes.data(), 8);
    memcpy(&second, disk.m_log[5].bytes.data(), 8);
    EXPECT_EQ(512u, first);
    EXPECT_EQ(disk.m_log[3].offset, second);
    EXPECT_EQ(2u, ArchiveMgrGetCounter(mgr));
}

TEST(ArchiveMgr, ChangeDuringCommitIsCommittedAtTheBarrier) {
    TestArcDisk disk;
    MakeEmpty(&disk);
    ArchiveMgr* mgr = disk.Open(true);
    std::vector<uint8_t> bytes(100, 7);
    ArchiveMgrWriteStream(mgr, 5, 0, bytes.data(), 100, 0);
    ArchiveMgrWriteStream(mgr, 6, 0, bytes.data(), 100, 0);
    EXPECT_TRUE(ArchiveMgrIsDirty(mgr));
    disk.Pump();
    std::vector<std::string> expected = {"H1", "W", "W", "W", "F", "W", "H1", "F", "B",
                                         "W", "W", "F", "H1", "F", "B", "H0"};
    EXPECT_EQ(expected, OpTexts(disk.m_log));
    EXPECT_EQ(3u, ArchiveMgrGetCounter(mgr));
    disk.Close();
    ASSERT_NE(nullptr, disk.Open(false));
    std::vector<uint8_t> read;
    EXPECT_TRUE(TestArcRead(disk.m_mgr, 6, 0, &read));
    EXPECT_EQ(bytes, read);
}

TEST(ArchiveMgr, AutoCommitOffHoldsChangesUntilSetAgain) {
    TestArcDisk disk;
    MakeEmpty(&disk);
    ArchiveMgr* mgr = disk.Open(true);
    ArchiveMgrSetAutoCommit(mgr, false);
    std::vector<uint8_t> bytes(10, 1);
    ArchiveMgrWriteStream(mgr, 5, 0, bytes.data(), 10, 0);
    ArchiveMgrWriteStream(mgr, 5, 1, bytes.data(), 10, 0);
    disk.Pump();
    EXPECT_EQ((std::vector<std::string>{"H1", "W", "W"}), OpTexts(disk.m_log));
    EXPECT_TRUE(ArchiveMgrIsDirty(mgr));
    EXPECT_EQ(1u, ArchiveMgrGetCounter(mgr));
    ArchiveMgrSetAutoCommit(mgr, true);
    disk.Pump();
    EXPECT_FALSE(ArchiveMgrIsDirty(mgr));
    EXPECT_EQ(2u, ArchiveMgrGetCounter(mgr));
    EXPECT_EQ(0u, disk.Header().flags);
}

TEST(ArchiveMgr, ZeroByteStreamHasNoExtent) {
    TestArcDisk disk;
    MakeEmpty(&disk);
    ArchiveMgr* mgr = disk.Open(true);
    uint32_t index = ArchiveMgrWriteStream(mgr, 9, 0, nullptr, 0, 0);
    disk.Pump();
    EXPECT_EQ(0u, ArchiveMgrGetEntry(mgr, index).size);
    EXPECT_EQ(0u, ArchiveMgrGetEntry(mgr, index).offset);
    // Only the directory and the MFT were written besides the header.
    std::vector<std::string> expected = {"H1", "W", "W", "F", "H1", "F", "B", "H0"};
    EXPECT_EQ(expected, OpTexts(disk.m_log));
    std::vector<uint8_t> read(3, 1);
    EXPECT_TRUE(TestArcRead(mgr, 9, 0, &read));
    EXPECT_TRUE(read.empty());
}

// A scripted run whose every placement follows from the rules: best fit at
// the lowest offset, space freed by a commit reusable only after its barrier,
// old tables only after the next commit, neighbours merged, and a free
// extent reaching the end of data shrinking it.
TEST(ArchiveMgr, FreeSpaceFollowsBestFitAndTheBarrier) {
    TestArcDisk disk;
    MakeEmpty(&disk);
    ArchiveMgr* mgr = disk.Open(true);
    ArchiveMgrSetAutoCommit(mgr, false);
    std::vector<uint8_t> block(512, 3);
    uint32_t a = ArchiveMgrWriteStream(mgr, 1, 0, block.data(), 512, 0);
    uint32_t b = ArchiveMgrWriteStream(mgr, 2, 0, block.data(), 512, 0);
    uint32_t c = ArchiveMgrWriteStream(mgr, 3, 0, block.data(), 512, 0);
    EXPECT_EQ(1024u, ArchiveMgrGetEntry(mgr, a).offset);
    EXPECT_EQ(1536u, ArchiveMgrGetEntry(mgr, b).offset);
    EXPECT_EQ(2048u, ArchiveMgrGetEntry(mgr, c).offset);
    Commit(mgr);
    disk.Pump();
    EXPECT_EQ(2560u, ArchiveMgrGetEntry(mgr, INDEX_DIRECTORY).offset);
    EXPECT_EQ(3072u, ArchiveMgrGetEntry(mgr, INDEX_MFT).offset);
    EXPECT_EQ(3584u, ArchiveMgrGetEndOfData(mgr));
    EXPECT_EQ(Extents(), FreeExtents(mgr)); // the first MFT waits for the next commit

    ArchiveMgrDeleteFile(mgr, 2);
    Commit(mgr);
    EXPECT_EQ(Extents(), FreeExtents(mgr)); // nothing reusable before the barrier
    disk.Pump();
    EXPECT_EQ((Extents{{512, 512}, {1536, 512}}), FreeExtents(mgr));
    EXPECT_EQ(4608u, ArchiveMgrGetEndOfData(mgr));

    ArchiveMgrDeleteFile(mgr, 3);
    Commit(mgr);
    EXPECT_EQ(512u, ArchiveMgrGetEntry(mgr, INDEX_DIRECTORY).offset);
    EXPECT_EQ(1536u, ArchiveMgrGetEntry(mgr, INDEX_MFT).offset);
    disk.Pump();
    EXPECT_EQ((Extents{{2048, 1536}}), FreeExtents(mgr));

    ArchiveMgrDeleteFile(mgr, 1);
    Commit(mgr);
    EXPECT_EQ(2048u, ArchiveMgrGetEntry(mgr, INDEX_DIRECTORY).offset);
    EXPECT_EQ(2560u, ArchiveMgrGetEntry(mgr, INDEX_MFT).offset);
    disk.Pump();
    EXPECT_EQ((Extents{{1024, 512}}), FreeExtents(mgr));
    EXPECT_EQ(3072u, ArchiveMgrGetEndOfData(mgr));
}

// Random writes against snapshots of free space: every stream lands in the
// smallest free extent that holds it (lowest offset among equals), or at the
// end of data.
TEST(ArchiveMgr, WritesTakeTheBestFit) {
    TestArcDisk disk;
    MakeEmpty(&disk);
    ArchiveMgr* mgr = disk.Open(true);
    std::mt19937 rng(11);
    for (int round = 0; round < 30; ++round) {
        ArchiveMgrSetAutoCommit(mgr, false);
        for (int i = 0; i < 8; ++i) {
            uint32_t size = rng() % 3000 + 1;
            Extents before = FreeExtents(mgr);
            uint64_t rounded = (size + 511) / 512 * 512;
            uint64_t expected = ArchiveMgrGetEndOfData(mgr);
            uint64_t best = ~0ull;
            for (auto& e : before) {
                if (e.second >= rounded && e.second < best) {
                    best = e.second;
                    expected = e.first;
                }
            }
            std::vector<uint8_t> bytes(size, (uint8_t)i);
            uint32_t index = ArchiveMgrWriteStream(mgr, rng() % 40 + 1, 0, bytes.data(), size, 0);
            ASSERT_EQ(expected, ArchiveMgrGetEntry(mgr, index).offset) << "round " << round;
        }
        for (int i = 0; i < 4; ++i)
            ArchiveMgrDeleteFile(mgr, rng() % 40 + 1);
        Commit(mgr);
        disk.Pump();
    }
}

TEST(ArchiveMgr, LinksShareStreamsUntilTheLastIdGoes) {
    TestArcDisk disk;
    MakeEmpty(&disk);
    ArchiveMgr* mgr = disk.Open(true);
    TestArcModel model;
    std::mt19937 rng(5);
    model.Write(mgr, 10, 0, TestArcBytes(rng, 700));
    model.Write(mgr, 10, 3, TestArcBytes(rng, 50));
    model.Write(mgr, 20, 0, TestArcBytes(rng, 90));

    model.Link(mgr, 10, 10);        // itself: 1, nothing changes
    model.Link(mgr, 11, 99);        // absent existing id: 0
    model.Link(mgr, 12, 10);
    model.Link(mgr, 20, 10);        // drops 20's own streams
    uint32_t lo, hi;
    EXPECT_EQ(1u, ArchiveMgrGetIdRange(mgr, 12, &lo, &hi));
    EXPECT_EQ(10u, lo);
    EXPECT_EQ(20u, hi);
    EXPECT_EQ(0u, ArchiveMgrGetIdRange(mgr, 99, &lo, &hi));
    EXPECT_EQ(0u, lo);
    EXPECT_EQ(0u, hi);
    uint32_t index, size, extra;
    EXPECT_EQ(0u, ArchiveMgrGetStream(mgr, 99, 0, &index, &size, &extra));
    EXPECT_EQ(0u, index);
    model.Expect(mgr, 30);

    model.Delete(mgr, 10);
    model.Delete(mgr, 20);
    model.Expect(mgr, 30);          // 12 still holds the streams
    model.Delete(mgr, 12);
    model.Delete(mgr, 99);
    model.Expect(mgr, 30);
    disk.Pump();
    TArray<ArcFileRec> list;
    ArchiveMgrListFiles(mgr, &list);
    EXPECT_EQ(0u, list.Count());
}

TEST(ArchiveMgr, AFileHoldsAll256Streams) {
    TestArcDisk disk;
    MakeEmpty(&disk);
    ArchiveMgr* mgr = disk.Open(true);
    ArchiveMgrSetAutoCommit(mgr, false);
    TestArcModel model;
    std::mt19937 rng(7);
    for (uint32_t s = 0; s < 256; ++s)
        model.Write(mgr, 77, 255 - s, TestArcBytes(rng, s % 17));
    Commit(mgr);
    disk.Close();
    ASSERT_NE(nullptr, disk.Open(false));
    model.Expect(disk.m_mgr, 80);
    TArray<ArcFileRec> list;
    ArchiveMgrListFiles(disk.m_mgr, &list);
    ASSERT_EQ(256u, list.Count());
    // Chain order: the first stream, then newest to oldest.
    EXPECT_EQ(255u, list[0].stream);
    EXPECT_EQ(0u, list[1].stream);
    EXPECT_EQ(254u, list[255].stream);
}

// Many files of random sizes through commits with changes made while
// commits are in flight, then a reload.
TEST(ArchiveMgr, ManyFilesRoundTripThroughReload) {
    TestArcDisk disk;
    MakeEmpty(&disk);
    ArchiveMgr* mgr = disk.Open(true);
    TestArcModel model;
    std::mt19937 rng(1234);
    const uint32_t ids = 600;
    for (int step = 0; step < 3000; ++step) {
        uint32_t id = rng() % ids + 1;
        uint32_t what = rng() % 20;
        if (what < 14) {
            uint32_t size = rng() % 4 ? rng() % 2000 : rng() % 70000;
            model.Write(mgr, id, rng() % 3 ? 0 : rng() % 256, TestArcBytes(rng, size));
        } else if (what < 17) {
            model.Delete(mgr, id);
        } else {
            model.Link(mgr, id, rng() % ids + 1);
        }
        if (rng() % 8 == 0)
            disk.Pump();
    }
    model.Expect(mgr, ids);
    disk.Close();
    TestLogTake();
    ASSERT_NE(nullptr, disk.Open(true));
    EXPECT_TRUE(TestLogTake().empty());
    model.Expect(disk.m_mgr, ids);
    // Space found again at open is used without disturbing what is stored.
    for (int i = 0; i < 200; ++i)
        model.Write(disk.m_mgr, rng() % ids + 1, 0, TestArcBytes(rng, rng() % 3000));
    disk.Close();
    ASSERT_NE(nullptr, disk.Open(false));
    model.Expect(disk.m_mgr, ids);
}
