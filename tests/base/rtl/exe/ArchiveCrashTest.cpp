// Crash safety: the same run of changes is stopped after each single write
// in turn; the reloaded archive must hold exactly the last committed state.
#include "ArcTestModel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Committed {
    TestArcModel model;
    uint64_t     mftOffset;
};

const uint32_t IDS = 30;

// Changes with auto-commit on, pumped now and then so that changes also
// land while commits are in flight. Notes every commit with the model it
// holds.
void RunChanges(TestArcDisk* disk, std::vector<Committed>* commits) {
    ArchiveMgr* mgr = disk->m_mgr;
    TestArcModel model;
    std::mt19937 rng(99);
    uint32_t counter = ArchiveMgrGetCounter(mgr);
    auto note = [&] {
        if (ArchiveMgrGetCounter(mgr) != counter) {
            counter = ArchiveMgrGetCounter(mgr);
            commits->push_back({model, ArchiveMgrGetHeader(mgr).mftOffset});
        }
    };
    for (int step = 0; step < 60; ++step) {
        uint32_t id = rng() % IDS + 1;
        uint32_t what = rng() % 10;
        if (what < 6)
            model.Write(mgr, id, rng() % 3, TestArcBytes(rng, rng() % 2500));
        else if (what < 8)
            model.Delete(mgr, id);
        else
            model.Link(mgr, id, rng() % IDS + 1);
        note();
        if (rng() % 3 == 0) {
            disk->Pump();
            note();
        }
    }
    disk->Pump();
    note();
}

// Write numbers (1-based) at which each commit's header write reached the disk.
std::vector<uint32_t> DurablePoints(const std::vector<TestArcDisk::Op>& log, uint64_t firstMft,
                                    const std::vector<Committed>& commits) {
    std::vector<uint32_t> points;
    uint64_t current = firstMft;
    uint32_t writes = 0;
    for (const TestArcDisk::Op& op : log) {
        if (op.kind != TestArcDisk::OP_WRITE)
            continue;
        ++writes;
        if (op.offset != 16 || op.bytes.size() != 16)
            continue;
        uint64_t named;
        memcpy(&named, op.bytes.data(), 8);
        if (named != current) {
            current = named;
            points.push_back(writes);
            EXPECT_EQ(commits[points.size() - 1].mftOffset, named);
        }
    }
    return points;
}

} // namespace

TEST(ArchiveCrash, EveryStopPointReloadsTheLastCommittedState) {
    TestArcDisk base;
    ASSERT_NE(nullptr, base.Open(true));
    base.Close();
    uint64_t firstMft = base.Header().mftOffset;

    TestArcDisk full;
    full.m_disk = base.m_disk;
    full.Open(true);
    std::vector<Committed> commits;
    RunChanges(&full, &commits);
    uint32_t total = full.m_writes;
    std::vector<uint32_t> points = DurablePoints(full.m_log, firstMft, commits);
    ASSERT_EQ(commits.size(), points.size());
    ASSERT_GT(commits.size(), 10u);

    TestLogTake();
    for (uint32_t stop = 0; stop <= total; ++stop) {
        TestArcDisk disk;
        disk.m_disk = base.m_disk;
        disk.Open(true);
        disk.m_crashAfter = stop;
        std::vector<Committed> ignored;
        RunChanges(&disk, &ignored);
        disk.Close();
        disk.m_crashed = false;
        disk.m_crashAfter = 0xFFFFFFFF;

        TestArcModel expected;
        for (size_t c = 0; c < points.size() && points[c] <= stop; ++c)
            expected = commits[c].model;
        ArchiveMgr* mgr = disk.Open(true);
        ASSERT_NE(nullptr, mgr) << "stop " << stop;
        std::vector<std::string> logged = TestLogTake();
        EXPECT_TRUE(logged.empty()) << "stop " << stop << ": " << logged[0];
        expected.Expect(mgr, IDS);
        if (HasFailure())
            FAIL() << "stop after write " << stop << " of " << total;

        // The space found free again holds nothing the reloaded state needs.
        std::mt19937 rng(stop);
        for (int i = 0; i < 10; ++i)
            expected.Write(mgr, rng() % IDS + 1, 0, TestArcBytes(rng, rng() % 3000));
        disk.Close();
        ASSERT_NE(nullptr, disk.Open(false));
        expected.Expect(disk.m_mgr, IDS);
        if (HasFailure())
            FAIL() << "reuse after stop " << stop;
    }
}
