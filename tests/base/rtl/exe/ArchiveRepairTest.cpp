// Damaged archives: bad headers, broken tables found again by scanning,
// counters that wrapped, ids and chains that do not match, truncation and
// random garbling. None of them may crash the loader or hand out bad data.
#include "ArcTestModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Ids from 1 to 30 cover the files 1 to 10 and the linked id 20 of the fixture, plus some that
// were never written, so a comparison also notices an id that turns up from nowhere.
const uint32_t IDS = 30;

// An archive with two committed states: A (files 1..5, 20 linked to 1) and
// B (A plus files 6..10). A's tables are still intact in the file.
struct TwoCommits {
    // The constructor leaves the archive closed, so a test may edit the bytes in disk.m_disk
    // directly and then open it to see how the loader copes.
    TestArcDisk  disk;
    TestArcModel a, b;
    // File offsets of the tables of each state, taken from the header after each commit. Tests use
    // them to damage one state and leave the other alone.
    uint64_t     mftA = 0, mftB = 0;

    TwoCommits() {
        disk.Open(true);
        disk.Pump();
        ArchiveMgr* mgr = disk.m_mgr;
        ArchiveMgrSetAutoCommit(mgr, false);
        // The seed is fixed, so each TwoCommits has the same sizes and bytes, and cases that build
        // their own copy start from equal contents. Sizes run from 100 to 3099 bytes.
        std::mt19937 rng(3);
        TestArcModel model;
        for (uint32_t id = 1; id <= 5; ++id)
            model.Write(mgr, id, 0, TestArcBytes(rng, 100 + rng() % 3000));
        // This second stream makes file 2 the one file with a chain of two entries. The chain
        // tests below follow nextStream from its first entry and depend on it.
        model.Write(mgr, 2, 1, TestArcBytes(rng, 700));
        model.Link(mgr, 20, 1);
        ArchiveMgrSetAutoCommit(mgr, false);
        disk.Pump();
        a = model;
        // State A has to be on disk by now: this offset is later used as the place where A's
        // tables lie, even after B has moved the header on.
        mftA = ArchiveMgrGetHeader(mgr).mftOffset;
        for (uint32_t id = 6; id <= 10; ++id)
            model.Write(mgr, id, 0, TestArcBytes(rng, 100 + rng() % 3000));
        ArchiveMgrSetAutoCommit(mgr, false);
        disk.Pump();
        b = model;
        mftB = ArchiveMgrGetHeader(mgr).mftOffset;
        disk.Close();
        // Both logs are emptied so that a test which looks for a message, or for none, sees just
        // what its own opens produced.
        disk.m_log.clear();
        TestLogTake();
    }
};

// The descriptor occupies the slot of entry 0 and its entryCount includes that slot, so the copy
// of the entries starts at the same offset again. The count is used unchecked: offset must point
// at an intact table.
std::vector<MftEntry> ReadMftAt(const TestArcDisk& disk, uint64_t offset) {
    MftDescriptor d;
    memcpy(&d, disk.m_disk.data() + offset, sizeof(d));
    std::vector<MftEntry> entries(d.entryCount);
    memcpy(entries.data(), disk.m_disk.data() + offset, entries.size() * sizeof(MftEntry));
    return entries;
}

// Rewrites the MFT at offset with a fresh MFT CRC.
void WriteMftAt(TestArcDisk* disk, uint64_t offset, std::vector<MftEntry> entries) {
    const uint8_t* bytes = (const uint8_t*)entries.data();
    uint32_t total = (uint32_t)(entries.size() * sizeof(MftEntry));
    // The CRC is built in two pieces that go around the bytes between the two skip marks, the
    // second call continuing from the first one's result. It is stored inside the table it covers,
    // so its own field must not count.
    uint32_t crc = CrcCompute(0, bytes, MFT_CRC_SKIP_START);
    entries[INDEX_MFT].crc = CrcCompute(crc, bytes + MFT_CRC_SKIP_END, total - MFT_CRC_SKIP_END);
    // Written over the old table in place, with the header left alone. The entry count must
    // therefore stay as it was, or bytes behind the table are overwritten.
    memcpy(disk->m_disk.data() + offset, entries.data(), total);
}

// Goes through memcpy because slot 0 holds a descriptor rather than an entry. WriteMftAt renews
// the CRC, so the table differs in its age but still passes as valid.
void SetCounterAt(TestArcDisk* disk, uint64_t offset, uint32_t counter) {
    std::vector<MftEntry> entries = ReadMftAt(*disk, offset);
    MftDescriptor d;
    memcpy(&d, &entries[0], sizeof(d));
    d.counter = counter;
    memcpy(&entries[0], &d, sizeof(d));
    WriteMftAt(disk, offset, entries);
}

// Clears every MFT descriptor in the file but those at the given offsets.
void KeepOnlyMfts(TestArcDisk* disk, std::vector<uint64_t> keep) {
    // Looks at 512-byte boundaries, and the bound keeps the 4-byte read inside a file whose last
    // piece is shorter. Clearing the signature is enough to hide a table; the rest of it stays.
    for (uint64_t pos = 0; pos + 4 <= disk->m_disk.size(); pos += 512) {
        uint32_t word;
        memcpy(&word, disk->m_disk.data() + pos, 4);
        if (word == MFT_SIGNATURE && std::find(keep.begin(), keep.end(), pos) == keep.end())
            memset(disk->m_disk.data() + pos, 0, 4);
    }
}

// Makes the header name no usable MFT, so that the loader scans.
void LoseHeaderMft(TestArcDisk* disk) {
    ArchiveHeader h = disk->Header();
    // The offset is derived from the present file size, so call this after any resize. Growing the
    // file later could bring the offset back inside it.
    h.mftOffset = disk->m_disk.size() + 4096;
    disk->SetHeader(h);
}

// Returns 0 for an id that is not in the directory. Slot 0 is the descriptor, so a caller that
// uses the result as an index must pass an id that exists, or it edits the descriptor instead.
uint32_t FirstStreamIndex(const TestArcDisk& disk, uint32_t fileId) {
    for (const DirEntry& d : disk.Directory()) {
        if (d.fileId == fileId)
            return d.mftIndex;
    }
    return 0;
}

// Every stream the manager lists reads back with its CRC.
void ExpectListedStreamsIntact(ArchiveMgr* mgr) {
    TArray<ArcFileRec> list;
    ArchiveMgrListFiles(mgr, &list);
    // Each record is read through its highest id alone; other ids sharing the file are not tried
    // here. An empty list passes, so callers that expect certain files need a model as well.
    for (const ArcFileRec& rec : list) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(TestArcRead(mgr, rec.highestFileId, rec.stream, &bytes)) << rec.highestFileId;
    }
}

// The callback has no context argument, so its calls collect in this static. It outlives a test:
// clear it before each open whose progress is to be checked.
std::vector<std::pair<uint32_t, uint32_t>> s_progress;
void RecordProgress(uint32_t numerator, uint32_t denominator) { s_progress.push_back({numerator, denominator}); }

} // namespace

// With the header unusable there is no archive to repair. A read-only open must return null and
// change no byte, while a writable open starts a new, empty archive. Compare the truncation test,
// where a header without tables keeps the file even when writable.
TEST(ArchiveRepair, UnreadableHeaderGivesANewArchiveOrNothing) {
    struct Case {
        const char*                          name;
        std::function<void(TestArcDisk*)>    damage;
    };
    const Case cases[] = {
        {"header crc", [](TestArcDisk* d) { d->m_disk[12] ^= 1; }},
        {"magic", [](TestArcDisk* d) { ArchiveHeader h = d->Header(); h.magic = ARCHIVE_MAGIC_BASE; d->SetHeader(h); }},
        {"block size 0", [](TestArcDisk* d) { ArchiveHeader h = d->Header(); h.blockSize = 0; d->SetHeader(h); }},
        {"block size 3", [](TestArcDisk* d) { ArchiveHeader h = d->Header(); h.blockSize = 3; d->SetHeader(h); }},
        {"block size 128 KiB", [](TestArcDisk* d) { ArchiveHeader h = d->Header(); h.blockSize = 131072; d->SetHeader(h); }},
        {"header size 31", [](TestArcDisk* d) { ArchiveHeader h = d->Header(); h.headerSize = 31; d->SetHeader(h); }},
        {"20 bytes", [](TestArcDisk* d) { d->m_disk.resize(20); }},
    };
    for (const Case& c : cases) {
        TwoCommits f;
        c.damage(&f.disk);
        // Taken after the damage and before the open, so the comparison shows whether the failed
        // open itself wrote anything.
        std::vector<uint8_t> damaged = f.disk.m_disk;
        EXPECT_EQ(nullptr, f.disk.Open(false)) << c.name;
        f.disk.m_mgr = nullptr;
        EXPECT_EQ(damaged, f.disk.m_disk) << c.name;

        ASSERT_NE(nullptr, f.disk.Open(true)) << c.name;
        f.disk.Close();
        EXPECT_EQ(1024u, f.disk.m_disk.size()) << c.name;
        ASSERT_NE(nullptr, f.disk.Open(false)) << c.name;
        // A model with nothing in it expects that no id up to IDS exists: the new archive must not
        // pick up old files.
        TestArcModel().Expect(f.disk.m_mgr, IDS);
    }
    TestLogTake();
}

TEST(ArchiveRepair, BrokenTablesAreFoundAgainByScanning) {
    struct Case {
        const char*                                   name;
        std::function<void(TwoCommits*)>              damage;
        char                                          expected; // 'A' or 'B'
    };
    // Damage to B's tables or directory must send the loader back to A, the older intact state.
    // Where just the header's pointer is lost, B's own tables are still good and the scan must
    // prefer them to A's.
    const Case cases[] = {
        {"MFT CRC", [](TwoCommits* f) { f->disk.m_disk[f->mftB + 400] ^= 0x40; }, 'A'},
        {"MFT beyond the file", [](TwoCommits* f) { LoseHeaderMft(&f->disk); }, 'B'},
        {"chain loop", [](TwoCommits* f) {
             std::vector<MftEntry> e = f->disk.Mft();
             uint32_t first = FirstStreamIndex(f->disk, 2);
             // File 2's second entry now points back to its first, so a walk that merely waits for
             // nextStream to be 0 would not end.
             e[e[first].nextStream].nextStream = first;
             f->disk.SetMft(e);
         }, 'A'},
        {"chain out of range", [](TwoCommits* f) {
             std::vector<MftEntry> e = f->disk.Mft();
             // The table holds an entry for each of B's eleven file streams, so 5 is not past its
             // end. The case is about the low end: a chain may not point at the slots before the
             // files.
             e[FirstStreamIndex(f->disk, 3)].nextStream = 5;
             f->disk.SetMft(e);
         }, 'A'},
        {"overlapping extents", [](TwoCommits* f) {
             std::vector<MftEntry> e = f->disk.Mft();
             // Files 3 and 4 now claim the same place in the file. Both entries look fine alone;
             // the clash shows when extents are compared with each other.
             e[FirstStreamIndex(f->disk, 4)].offset = e[FirstStreamIndex(f->disk, 3)].offset;
             f->disk.SetMft(e);
         }, 'A'},
        {"extent beyond the file", [](TwoCommits* f) {
             std::vector<MftEntry> e = f->disk.Mft();
             // An offset of 1 TiB, far past the end of the file and too large for 32 bits, so a
             // check done in 32-bit arithmetic would see 0.
             e[FirstStreamIndex(f->disk, 4)].offset = 1ull << 40;
             f->disk.SetMft(e);
         }, 'A'},
        {"misaligned extent", [](TwoCommits* f) {
             std::vector<MftEntry> e = f->disk.Mft();
             e[FirstStreamIndex(f->disk, 4)].offset += 8;
             f->disk.SetMft(e);
         }, 'A'},
        {"duplicate file id", [](TwoCommits* f) {
             std::vector<DirEntry> d = f->disk.Directory();
             // Two directory entries for one id leave it open which file is meant, so the whole
             // state is given up for A. A single id with a bad index costs just that file, as the
             // mismatch test below shows.
             d[1].fileId = d[0].fileId;
             f->disk.SetDirectory(d);
         }, 'A'},
        {"directory CRC", [](TwoCommits* f) {
             // The byte is flipped in place and not through SetDirectory, because the stale CRC is
             // the damage wanted here.
             f->disk.m_disk[f->disk.Mft()[INDEX_DIRECTORY].offset] ^= 1;
         }, 'A'},
        {"huge MFT count", [](TwoCommits* f) {
             std::vector<MftEntry> e = f->disk.Mft();
             MftDescriptor d;
             memcpy(&d, &e[0], sizeof(d));
             d.entryCount = 0x0AAAAAAA;
             memcpy(&e[0], &d, sizeof(d));
             f->disk.SetMft(e);
             ArchiveHeader h = f->disk.Header();
             // 0x0AAAAAAA * 24 is 0xFFFFFFF0, the largest multiple of 24 that fits in 32 bits. The
             // header agrees with the descriptor's count, so comparing the two finds nothing
             // wrong; the size has to be held against the file.
             h.mftBytes = 0x0AAAAAAAu * 24u;
             f->disk.SetHeader(h);
         }, 'A'},
    };
    for (const Case& c : cases) {
        TwoCommits f;
        c.damage(&f);
        ArchiveMgr* mgr = f.disk.Open(true);
        ASSERT_NE(nullptr, mgr) << c.name;
        EXPECT_TRUE(TestLogHas(TestLogTake(), "Repairing corrupt archive")) << c.name;
        (c.expected == 'A' ? f.a : f.b).Expect(mgr, IDS);
        f.disk.Close();
        // The repair was committed: the next open needs none.
        ASSERT_NE(nullptr, f.disk.Open(false)) << c.name;
        EXPECT_FALSE(TestLogHas(TestLogTake(), "Repairing")) << c.name;
        (c.expected == 'A' ? f.a : f.b).Expect(f.disk.m_mgr, IDS);
        // Stops at the first failing case and names it, since failures inside Expect do not
        // mention the case.
        if (HasFailure())
            FAIL() << c.name;
    }
}

TEST(ArchiveRepair, ScanKeepsTheNewestCounterAcrossTheWrap) {
    // Runs both ways round, so that neither the position in the file nor the plain larger number
    // can pass for age. Counter 1 must win over 0xFFFFFFFF, as it follows after the wrap.
    for (int newerIsA = 0; newerIsA < 2; ++newerIsA) {
        TwoCommits f;
        SetCounterAt(&f.disk, f.mftA, newerIsA ? 1 : 0xFFFFFFFF);
        SetCounterAt(&f.disk, f.mftB, newerIsA ? 0xFFFFFFFF : 1);
        // Tables of other states in the file carry counters of their own and could win the
        // comparison, so just the two under test are left.
        KeepOnlyMfts(&f.disk, {f.mftA, f.mftB});
        LoseHeaderMft(&f.disk);
        ArchiveMgr* mgr = f.disk.Open(false);
        ASSERT_NE(nullptr, mgr);
        EXPECT_EQ(1u, ArchiveMgrGetCounter(mgr));
        (newerIsA ? f.a : f.b).Expect(mgr, IDS);
    }
    TestLogTake();
}

TEST(ArchiveRepair, CheckFlagVerifiesEveryStreamAndDropsBadFiles) {
    TwoCommits f;
    // Damage the stored bytes of file 2's second stream and ask for a check.
    std::vector<MftEntry> e = f.disk.Mft();
    uint32_t first = FirstStreamIndex(f.disk, 2);
    // The tables and their CRCs stay correct, so an ordinary load would not notice this. It takes
    // reading the stream, which the check flag set below asks for.
    f.disk.m_disk[e[e[first].nextStream].offset + 5] ^= 0xFF;
    ArchiveHeader h = f.disk.Header();
    h.flags |= HEADER_FLAG_CHECK;
    f.disk.SetHeader(h);

    s_progress.clear();
    ArchiveMgr* mgr = f.disk.Open(true, RecordProgress);
    ASSERT_NE(nullptr, mgr);
    EXPECT_TRUE(TestLogHas(TestLogTake(), "Repairing corrupt archive"));
    // Tables loaded: no scan, ten verify steps, then the end.
    ASSERT_EQ(11u, s_progress.size());
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(std::make_pair(i, 10u), s_progress[i]);
    EXPECT_EQ(std::make_pair(10u, 10u), s_progress[10]);
    TestArcModel expected = f.b;
    // Stream 0 of file 2 is undamaged, but a file with one bad stream is dropped whole.
    expected.Forget(2);
    expected.Expect(mgr, IDS);
    f.disk.Close();
    // The flag must be gone once the repair is committed, or each later open would check the
    // archive again. The read-only open below confirms it by logging nothing.
    EXPECT_EQ(0u, f.disk.Header().flags);
    ASSERT_NE(nullptr, f.disk.Open(false));
    EXPECT_TRUE(TestLogTake().empty());
    expected.Expect(f.disk.m_mgr, IDS);
}

TEST(ArchiveRepair, ScanProgressCountsMegabyteSteps) {
    // 3.5 MiB with a broken MFT: four scan steps and ten verify steps.
    TwoCommits f;
    // Grows the file with zeros. 3.5 MiB in steps of 1 MiB makes four, the last one half full, so
    // the total is 4 + 10 = 14.
    f.disk.m_disk.resize(3 * 1024 * 1024 + 512 * 1024);
    LoseHeaderMft(&f.disk);
    s_progress.clear();
    ASSERT_NE(nullptr, f.disk.Open(false, RecordProgress));
    ASSERT_GE(s_progress.size(), 5u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(std::make_pair(i, 14u), s_progress[i]);
    EXPECT_EQ(std::make_pair(14u, 14u), s_progress.back());
    f.b.Expect(f.disk.m_mgr, IDS);
    TestLogTake();
}

// Ids and entries that do not match are dropped at load without a repair;
// no id may size a table beyond the MFT.
TEST(ArchiveRepair, MismatchedIdsAndEntriesAreDropped) {
    struct Case {
        const char*                      name;
        std::function<void(TwoCommits*)> damage;
        std::vector<uint32_t>            lost;   // ids that go
        const char*                      logged;
    };
    // Unlike the broken tables above, these states stay usable: the loader drops the files or
    // streams in doubt, logs each reason and keeps the rest of B. Falling back to A would lose
    // files 6 to 10 for nothing.
    const Case cases[] = {
        {"huge index", [](TwoCommits* f) {
             std::vector<DirEntry> d = f->disk.Directory();
             // 0x7FFFFFF0 is the 2147483632 of the expected message. It is positive even as a
             // signed number, so a table sized by it would be enormous.
             for (DirEntry& s : d) if (s.fileId == 3) s.mftIndex = 0x7FFFFFF0;
             f->disk.SetDirectory(d);
         }, {3}, "Entry 2147483632 exists in directory but not mft"},
        {"negative index", [](TwoCommits* f) {
             std::vector<DirEntry> d = f->disk.Directory();
             // The top bit is set, so the index is negative when taken as a signed 32-bit number
             // and would slip past a check of the upper bound alone.
             for (DirEntry& s : d) if (s.fileId == 3) s.mftIndex = 0x80000001;
             f->disk.SetDirectory(d);
         }, {3}, "exists in directory but not mft"},
        {"reserved index", [](TwoCommits* f) {
             std::vector<DirEntry> d = f->disk.Directory();
             for (DirEntry& s : d) if (s.fileId == 3) s.mftIndex = INDEX_DIRECTORY;
             f->disk.SetDirectory(d);
         }, {3}, "Entry 2 exists in directory but not mft"},
        {"id naming a later stream", [](TwoCommits* f) {
             std::vector<MftEntry> e = f->disk.Mft();
             // This entry is in use and belongs to file 2, but it is not the first of a chain. An
             // id may name first streams only, so file 3 goes and file 2 keeps both streams.
             uint32_t second = e[FirstStreamIndex(f->disk, 2)].nextStream;
             std::vector<DirEntry> d = f->disk.Directory();
             for (DirEntry& s : d) if (s.fileId == 3) s.mftIndex = second;
             f->disk.SetDirectory(d);
         }, {3}, "exists in directory but not mft"},
        {"unnamed file", [](TwoCommits* f) {
             std::vector<DirEntry> d = f->disk.Directory();
             for (DirEntry& s : d) if (s.fileId == 4) s = DirEntry{0, 0};
             f->disk.SetDirectory(d);
         }, {4}, "exists in mft but not directory"},
        {"chains sharing an entry", [](TwoCommits* f) {
             std::vector<MftEntry> e = f->disk.Mft();
             // Files 2 and 5 now both lead to file 2's second stream. Nothing in the tables tells
             // whose it is, so both files are lost.
             e[FirstStreamIndex(f->disk, 5)].nextStream = e[FirstStreamIndex(f->disk, 2)].nextStream;
             f->disk.SetMft(e);
         }, {2, 5}, "has a broken stream chain"},
        {"chain into a first stream", [](TwoCommits* f) {
             std::vector<MftEntry> e = f->disk.Mft();
             e[FirstStreamIndex(f->disk, 5)].nextStream = FirstStreamIndex(f->disk, 6);
             f->disk.SetMft(e);
         }, {5, 6}, "has a broken stream chain"},
        {"repeated stream number", [](TwoCommits* f) {
             std::vector<MftEntry> e = f->disk.Mft();
             // File 2 then has two streams numbered 0, and a read of stream 0 could mean either.
             e[e[FirstStreamIndex(f->disk, 2)].nextStream].stream = 0;
             f->disk.SetMft(e);
         }, {2}, "has a broken stream chain"},
        {"stream of no file", [](TwoCommits* f) {
             std::vector<MftEntry> e = f->disk.Mft();
             // Cuts the chain after the first stream. File 2 stays with stream 0, and its old
             // second entry is still in use but reachable from no file.
             e[FirstStreamIndex(f->disk, 2)].nextStream = 0;
             f->disk.SetMft(e);
         }, {}, "belongs to no file"},
    };
    for (const Case& c : cases) {
        TwoCommits f;
        c.damage(&f);
        TestArcModel expected = f.b;
        for (uint32_t id : c.lost)
            expected.Forget(id);
        // Forget would remove the whole file, but here just stream 1 goes, so it is erased from
        // the group that id 2 belongs to.
        if (std::string(c.name) == "stream of no file")
            expected.m_streams[expected.m_group[2]].erase(1);
        ArchiveMgr* mgr = f.disk.Open(true);
        ASSERT_NE(nullptr, mgr) << c.name;
        std::vector<std::string> logged = TestLogTake();
        EXPECT_FALSE(TestLogHas(logged, "Repairing")) << c.name;
        EXPECT_TRUE(TestLogHas(logged, c.logged)) << c.name;
        expected.Expect(mgr, IDS);
        // Changes and a reload work on the cleaned tables.
        std::mt19937 rng(8);
        // The ids 1 to 12 take in files that survived, files just dropped and the new ids 11 and
        // 12, so entries freed by the load are put back to use.
        for (uint32_t id = 1; id <= 12; ++id)
            expected.Write(mgr, id, 1, TestArcBytes(rng, 900));
        f.disk.Close();
        ASSERT_NE(nullptr, f.disk.Open(false)) << c.name;
        expected.Expect(f.disk.m_mgr, IDS);
        TestLogTake();
        if (HasFailure())
            FAIL() << c.name;
    }
}

TEST(ArchiveRepair, TruncatedArchiveLoadsWhatIsIntact) {
    // The sizes go from cuts that may leave some tables down to 100 bytes. Either outcome is
    // accepted: null with the file untouched, or a load in which each listed stream reads back.
    for (uint32_t keep : {24u * 1024, 8u * 1024, 2000u, 600u, 100u}) {
        TwoCommits f;
        if (keep < f.disk.m_disk.size())
            f.disk.m_disk.resize(keep);
        std::vector<uint8_t> cut = f.disk.m_disk;
        ArchiveMgr* mgr = f.disk.Open(true);
        if (!mgr) {
            // No tables left to find: the archive is kept, never replaced.
            EXPECT_EQ(cut, f.disk.m_disk) << keep;
            EXPECT_EQ(nullptr, f.disk.Open(false)) << keep;
            f.disk.m_mgr = nullptr;
            continue;
        }
        ExpectListedStreamsIntact(mgr);
        f.disk.Close();
        ASSERT_NE(nullptr, f.disk.Open(false)) << keep;
        ExpectListedStreamsIntact(f.disk.m_mgr);
    }
    TestLogTake();
}

// Random damage to the header, the tables and the data, some of it with
// the CRCs made to match again so that it reaches the deeper checks.
TEST(ArchiveRepair, GarbledArchivesNeverCrashOrServeBadData) {
    // With a fixed seed the rounds repeat exactly, so the round number in a failure message is
    // enough to find the same damage again.
    std::mt19937 rng(2024);
    TwoCommits pristine;
    for (int round = 0; round < 300; ++round) {
        TestArcDisk disk;
        disk.m_disk = pristine.disk.m_disk;
        uint32_t kind = rng() % 3;
        if (kind == 0) {
            // One to four bytes anywhere are changed and no CRC is renewed. The mask runs from 1
            // to 255, never 0, so each hit really alters its byte.
            for (int i = rng() % 4 + 1; i > 0; --i)
                disk.m_disk[rng() % disk.m_disk.size()] ^= (uint8_t)(1 + rng() % 255);
        } else {
            std::vector<MftEntry> e = disk.Mft();
            for (int i = rng() % 3 + 1; i > 0; --i) {
                uint8_t* bytes = (uint8_t*)e.data();
                // Picks a byte behind the reserved entries, so the descriptor and the entries for
                // the tables themselves stay sound. Kind 1 then replaces the byte and kind 2 flips
                // one of its bits.
                size_t at = INDEX_FIRST_FILE * sizeof(MftEntry) + rng() % ((e.size() - INDEX_FIRST_FILE) * sizeof(MftEntry));
                bytes[at] = kind == 1 ? (uint8_t)rng() : bytes[at] ^ (uint8_t)(1u << (rng() % 8));
            }
            disk.SetMft(e);
            if (rng() % 2) {
                std::vector<DirEntry> d = disk.Directory();
                // Half of the new values are any 32-bit number and half lie from 0 to 39, where
                // they are likely to collide with a real id or index.
                DirEntry& s = d[rng() % d.size()];
                (rng() % 2 ? s.fileId : s.mftIndex) = rng() % 2 ? rng() : rng() % 40;
                disk.SetDirectory(d);
            }
        }
        bool writable = rng() % 2;
        std::vector<uint8_t> before = disk.m_disk;
        ArchiveMgr* mgr = disk.Open(writable);
        if (!mgr) {
            // An archive that cannot be loaded is left as it was.
            EXPECT_EQ(before, disk.m_disk) << "round " << round;
            continue;
        }
        // Damaged data may fail its CRC here: the reader reports it and asks
        // for a check, which must then leave only intact streams.
        TArray<ArcFileRec> list;
        ArchiveMgrListFiles(mgr, &list);
        for (const ArcFileRec& rec : list) {
            std::vector<uint8_t> bytes;
            TestArcRead(mgr, rec.highestFileId, rec.stream, &bytes);
        }
        if (writable) {
            std::vector<uint8_t> bytes = TestArcBytes(rng, 1500);
            // Id 1000 is far above the fixture's ids. Writing, deleting and reloading on tables
            // that were just cleaned shows whether the load left them consistent, and the new
            // stream must survive the requested check.
            ArchiveMgrWriteStream(mgr, 1000, 7, bytes.data(), 1500, 0);
            ArchiveMgrDeleteFile(mgr, 6);
            ArchiveMgrRequestCheck(mgr);
            disk.Close();
            ASSERT_NE(nullptr, disk.Open(false)) << "round " << round;
            ExpectListedStreamsIntact(disk.m_mgr);
            std::vector<uint8_t> read;
            EXPECT_TRUE(TestArcRead(disk.m_mgr, 1000, 7, &read));
            EXPECT_EQ(bytes, read);
        }
        TestLogTake();
        if (HasFailure())
            FAIL() << "round " << round;
    }
}

namespace {

// The readable streams of an archive opened for reading only: (id, stream)
// to bytes, for every id up to IDS that reads back with its CRC.
std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> ReadableStreams(TestArcDisk* disk) {
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> readable;
    ArchiveMgr* mgr = disk->Open(false);
    if (!mgr)
        return readable;
    TArray<ArcFileRec> list;
    ArchiveMgrListFiles(mgr, &list);
    for (const ArcFileRec& rec : list) {
        // Tries each id of the record's range, since several ids can share a file. The cap at IDS
        // keeps the loop short when damaged tables yield a very wide range.
        for (uint32_t id = rec.lowestFileId; id <= rec.highestFileId && id <= IDS; ++id) {
            std::vector<uint8_t> bytes;
            if (TestArcRead(mgr, id, rec.stream, &bytes))
                readable[{id, rec.stream}] = bytes;
        }
    }
    ArchiveMgrDestroy(mgr, nullptr);
    // The manager was destroyed directly and not through Close, so the disk must forget the
    // pointer before it is used again.
    disk->m_mgr = nullptr;
    return readable;
}

// Moves an entry's bytes to a new extent at the end of the file.
void MoveToTheEnd(TestArcDisk* disk, std::vector<MftEntry>* e, uint32_t index) {
    MftEntry& entry = (*e)[index];
    // Rounds up to the next 512-byte boundary: 1000 becomes 1024, and 1024 stays. The length is
    // rounded the same way, so a stream of 700 bytes takes 1024.
    uint64_t end = (disk->m_disk.size() + 511) / 512 * 512;
    disk->m_disk.resize((size_t)(end + (entry.size + 511) / 512 * 512));
    memcpy(disk->m_disk.data() + end, disk->m_disk.data() + entry.offset, entry.size);
    // Just the caller's copy of the entry changes. The move takes effect on disk once the caller
    // passes the entries to SetMft; the old bytes stay where they were.
    entry.offset = end;
}

} // namespace

// An entry the load drops while the tables on disk still name it, its
// extent last in the file: a writable open and close must not cut bytes the
// disk's tables still name, so that the archive loads again with every file.
TEST(ArchiveRepair, EntriesDroppedAtLoadAreCommittedBeforeTheFileIsCut) {
    enum Kind { STREAM_OF_NO_FILE, CHAINED_FROM_A_RESERVED_ENTRY };
    for (Kind kind : {STREAM_OF_NO_FILE, CHAINED_FROM_A_RESERVED_ENTRY}) {
        SCOPED_TRACE(kind);
        TwoCommits f;
        std::vector<MftEntry> e = f.disk.Mft();
        uint32_t first = FirstStreamIndex(f.disk, 2);
        uint32_t second = e[first].nextStream;
        e[first].nextStream = 0;
        if (kind == CHAINED_FROM_A_RESERVED_ENTRY) {
            // Entry 4 is marked as used and leads to the cut-off stream. It is no file, so being
            // chained from it must not count as having an owner.
            e[4].flags = FLAG_ENTRY_USED;
            e[4].nextStream = second;
        }
        // Puts the doomed stream last in the file, where closing could cut it off. It must come
        // before SetMft, which writes the new offset.
        MoveToTheEnd(&f.disk, &e, second);
        f.disk.SetMft(e);
        TestArcModel expected = f.b;
        expected.m_streams[expected.m_group[2]].erase(1);
        std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> before = ReadableStreams(&f.disk);

        ASSERT_NE(nullptr, f.disk.Open(true));
        EXPECT_TRUE(TestLogHas(TestLogTake(), "belongs to no file"));
        f.disk.Close();
        ASSERT_NE(nullptr, f.disk.Open(false));
        expected.Expect(f.disk.m_mgr, IDS);
        f.disk.Close();
        // What was readable before the writable open must be readable after it, no more and no
        // less. The stream dropped at load was in neither set, as no file led to it.
        EXPECT_EQ(before, ReadableStreams(&f.disk));
        ASSERT_NE(nullptr, f.disk.Open(true));
        expected.Expect(f.disk.m_mgr, IDS);
        TestLogTake();
    }
}

// An unnamed first stream chained to the last MFT entry, which the directory
// names under another id: freeing the chain removes that entry, and the id
// naming it goes as well instead of pointing past the table.
TEST(ArchiveRepair, AnIdNamingAnEntryFreedWithAChainIsDropped) {
    for (bool writable : {false, true}) {
        TwoCommits f;
        std::vector<MftEntry> e = f.disk.Mft();
        uint32_t last = (uint32_t)e.size() - 1;
        std::vector<DirEntry> d = f.disk.Directory();
        uint32_t owner = 0;
        for (const DirEntry& s : d)
            owner = s.mftIndex == last ? s.fileId : owner;
        ASSERT_NE(0u, owner) << "the last entry is some file's first stream";
        ASSERT_EQ(0u, e[last].nextStream);
        // The file to lose its name must differ from the owner, so 5 steps in when the last entry
        // belongs to file 4.
        uint32_t unnamed = owner == 4 ? 5 : 4;
        uint32_t first = FirstStreamIndex(f.disk, unnamed);
        e[first].nextStream = last;
        // Keeps the used flag and clears the others, so the entry no longer counts as a first
        // stream. As stream 1 it follows the unnamed file's stream 0 in a well-formed chain.
        e[last].flags = FLAG_ENTRY_USED;
        e[last].stream = 1;
        f.disk.SetMft(e);
        for (DirEntry& s : d)
            s = s.fileId == unnamed ? DirEntry{0, 0} : s;
        f.disk.SetDirectory(d);
        TestArcModel expected = f.b;
        expected.Forget(unnamed);
        // The owner is lost too, although its directory entry was not touched: the entry it names
        // has become part of the unnamed file's chain and is freed with it.
        expected.Forget(owner);

        ASSERT_NE(nullptr, f.disk.Open(writable));
        std::vector<std::string> logged = TestLogTake();
        EXPECT_TRUE(TestLogHas(logged, "exists in mft but not directory"));
        EXPECT_TRUE(TestLogHas(logged, ("Entry " + std::to_string(last) + " exists in directory but not mft").c_str()));
        expected.Expect(f.disk.m_mgr, IDS);
        f.disk.Close();
        ASSERT_NE(nullptr, f.disk.Open(false));
        expected.Expect(f.disk.m_mgr, IDS);
        TestLogTake();
    }
}

// Table damage by mutation, with the CRCs made to match: whatever loads,
// a writable open and close keeps every stream that read back before it.
TEST(ArchiveRepair, MutatedTablesKeepWhatWasReadableThroughAWritableOpen) {
    std::mt19937 rng(77);
    TwoCommits pristine;
    for (int round = 0; round < 200; ++round) {
        TestArcDisk disk;
        disk.m_disk = pristine.disk.m_disk;
        std::vector<MftEntry> e = disk.Mft();
        for (int i = rng() % 3 + 1; i > 0; --i) {
            // Starts at entry 4, so the first four slots are spared. The reference stays valid
            // through the switch, because MoveToTheEnd changes an entry but does not resize the
            // vector.
            MftEntry& m = e[4 + rng() % (e.size() - 4)];
            switch (rng() % 5) {
                case 0: m.flags = (uint8_t)(rng() % 4); break;
                case 1: m.nextStream = rng() % 2 ? 0 : (uint32_t)(rng() % e.size()); break;
                case 2: m.stream = (uint8_t)(rng() % 3); break;
                case 3: MoveToTheEnd(&disk, &e, (uint32_t)(&m - e.data())); break;
                // A size one byte short no longer fits the stream's CRC. An empty entry stays at
                // 0, as 0 - 1 would wrap to a huge unsigned size.
                default: m.size = m.size ? m.size - 1 : 0; break;
            }
        }
        disk.SetMft(e);
        if (rng() % 2) {
            std::vector<DirEntry> d = disk.Directory();
            DirEntry& s = d[rng() % d.size()];
            (rng() % 2 ? s.fileId : s.mftIndex) = rng() % 2 ? (uint32_t)(rng() % e.size()) : 0;
            disk.SetDirectory(d);
        }
        // The baseline comes from a read-only open of the mutated image, so streams already
        // spoiled by the mutation are not held against the writable open.
        std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> before = ReadableStreams(&disk);
        std::vector<uint8_t> image = disk.m_disk;
        if (!disk.Open(true)) {
            EXPECT_EQ(image, disk.m_disk) << "round " << round;
            continue;
        }
        disk.Close();
        std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> after = ReadableStreams(&disk);
        // Compares one way: each stream readable before must still be there with the same bytes,
        // while additional ones would not fail. The count check comes first because after[] would
        // otherwise insert an empty stream.
        for (const auto& r : before)
            EXPECT_TRUE(after.count(r.first) && after[r.first] == r.second)
                << "round " << round << " file " << r.first.first << ":" << r.first.second;
        TestLogTake();
        if (HasFailure())
            FAIL() << "round " << round;
    }
}
