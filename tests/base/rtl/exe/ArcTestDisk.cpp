// The archive tests' file held in memory (ArcTestDisk.h).
#include "ArcTestDisk.h"

#include "base/os/Err.h"

#include <algorithm>
#include <cstring>

// Plays the archive's file: the callbacks either queue an operation or act on m_disk at once, and
// Pump takes queued ones through Apply, which logs them and stores the writes. Flushes and
// barriers change no bytes; they count as completions, which Pump reports to the manager once the
// operations queued ahead of them have run. Header, Mft, Directory and their setters work on
// m_disk directly, so they see nothing still queued: Pump or Close first.
static void DiskFlush(uintptr_t user) {
    ((TestArcDisk*)user)->m_queue.push_back({TestArcDisk::OP_FLUSH, 0, {}});
}

static void DiskBarrier(uintptr_t user) {
    ((TestArcDisk*)user)->m_queue.push_back({TestArcDisk::OP_BARRIER, 0, {}});
}

static void DiskReadSync(uintptr_t user, uint64_t offset, void* buffer, uint32_t bytes) {
    const std::vector<uint8_t>& disk = ((TestArcDisk*)user)->m_disk;
    // Bytes past the end of the disk read as zero instead of failing. Writes still queued are not
    // seen here.
    memset(buffer, 0, bytes);
    if (offset < disk.size())
        memcpy(buffer, disk.data() + offset, (size_t)std::min<uint64_t>(bytes, disk.size() - offset));
}

// Runs as if queued: it sees the writes queued before it.
static uint32_t DiskReadAsync(uintptr_t user, uint64_t offset, void* buffer, uint32_t bytes) {
    DiskReadSync(user, offset, buffer, bytes);
    // Going in queue order lets a later write win over an earlier one. A read of 50 bytes at 100
    // over a write of 10 bytes at 120 gives from 120 and to 130, copied to buffer + 20.
    for (const TestArcDisk::Op& op : ((TestArcDisk*)user)->m_queue) {
        uint64_t from = std::max(offset, op.offset);
        uint64_t to = std::min(offset + bytes, op.offset + op.bytes.size());
        if (op.kind == TestArcDisk::OP_WRITE && from < to)
            memcpy((uint8_t*)buffer + (from - offset), op.bytes.data() + (from - op.offset), (size_t)(to - from));
    }
    return 1;
}

// Queues a copy of the bytes, so the caller's buffer need not last until Pump.
static void DiskWriteAsync(uintptr_t user, uint64_t offset, const void* bytes, uint32_t count) {
    const uint8_t* p = (const uint8_t*)bytes;
    ((TestArcDisk*)user)->m_queue.push_back({TestArcDisk::OP_WRITE, offset, std::vector<uint8_t>(p, p + count)});
}

// Skips the queue, landing ahead of writes that wait there, yet is logged and counts toward the
// crash point.
static void DiskWriteSync(uintptr_t user, uint64_t offset, const void* bytes, uint32_t count) {
    const uint8_t* p = (const uint8_t*)bytes;
    ((TestArcDisk*)user)->Apply({TestArcDisk::OP_WRITE, offset, std::vector<uint8_t>(p, p + count)});
}

ArchiveMgrCallbacks TestArcDisk::Callbacks(TestArcDisk* disk, bool writable) {
    ArchiveMgrCallbacks cb = {};
    cb.readAsync = DiskReadAsync;
    cb.readSync = DiskReadSync;
    if (writable) {
        cb.flush = DiskFlush;
        cb.barrier = DiskBarrier;
        cb.writeAsync = DiskWriteAsync;
        cb.writeSync = DiskWriteSync;
    }
    cb.user = (uintptr_t)disk;
    return cb;
}

TestArcDisk::~TestArcDisk() {
    if (m_mgr)
        ArchiveMgrDestroy(m_mgr, nullptr);
}

ArchiveMgr* TestArcDisk::Open(bool writable, ArcProgressProc progress) {
    ArchiveMgrCallbacks cb = Callbacks(this, writable);
    cb.progress = progress;
    // Replaces m_mgr without destroying it, so Close comes before a second Open.
    m_mgr = ArchiveMgrCreate(m_disk.size(), writable, cb);
    return m_mgr;
}

void TestArcDisk::Apply(const Op& op) {
    m_log.push_back(op);
    if (op.kind != OP_WRITE || m_crashed)
        return;
    // With m_crashAfter at 3, writes 1 to 3 land; the fourth sets m_crashed and is dropped, though
    // m_log has it already.
    if (m_writes == m_crashAfter) {
        m_crashed = true;
        return;
    }
    ++m_writes;
    uint64_t end = op.offset + op.bytes.size();
    if (end > m_disk.size())
        m_disk.resize((size_t)end);
    if (!op.bytes.empty())
        memcpy(m_disk.data() + op.offset, op.bytes.data(), op.bytes.size());
}

void TestArcDisk::Pump() {
    while (!m_queue.empty()) {
        // Taken off the queue before it runs, since a notification can make the manager queue
        // more, which this same loop then runs.
        Op op = std::move(m_queue.front());
        m_queue.pop_front();
        Apply(op);
        if (m_crashed) {
            m_queue.clear();
            return;
        }
        if (op.kind == OP_FLUSH)
            ArchiveMgrNotify(m_mgr, ARCHIVE_NOTIFY_FLUSH);
        else if (op.kind == OP_BARRIER)
            ArchiveMgrNotify(m_mgr, ARCHIVE_NOTIFY_BARRIER);
    }
}

void TestArcDisk::Close() {
    Pump();
    uint64_t end = 0;
    ArchiveMgrDestroy(m_mgr, &end);
    m_mgr = nullptr;
    // After a crash the manager's end of data may count writes that never landed, so the disk
    // keeps its size.
    if (!m_crashed)
        m_disk.resize((size_t)end);
}

ArchiveHeader TestArcDisk::Header() const {
    ArchiveHeader h;
    memcpy(&h, m_disk.data(), sizeof(h));
    return h;
}

std::vector<MftEntry> TestArcDisk::Mft() const {
    ArchiveHeader h = Header();
    // A new archive's 384 bytes give 16 entries.
    std::vector<MftEntry> entries(h.mftBytes / sizeof(MftEntry));
    memcpy(entries.data(), m_disk.data() + h.mftOffset, h.mftBytes);
    return entries;
}

void TestArcDisk::SetMft(std::vector<MftEntry> entries) {
    const uint8_t* bytes = (const uint8_t*)entries.data();
    uint32_t total = (uint32_t)(entries.size() * sizeof(MftEntry));
    // The CRC runs over the table in two pieces, the first result seeding the second, and leaves
    // out the bytes between the two skip marks. It goes in last, after any other change to the
    // entries.
    uint32_t crc = CrcCompute(0, bytes, MFT_CRC_SKIP_START);
    entries[INDEX_MFT].crc = CrcCompute(crc, bytes + MFT_CRC_SKIP_END, total - MFT_CRC_SKIP_END);
    ArchiveHeader h = Header();
    ASSERT(total == h.mftBytes);
    memcpy(m_disk.data() + h.mftOffset, entries.data(), total);
}

std::vector<DirEntry> TestArcDisk::Directory() const {
    MftEntry e = Mft()[INDEX_DIRECTORY];
    std::vector<DirEntry> slots(e.size / sizeof(DirEntry));
    memcpy(slots.data(), m_disk.data() + e.offset, e.size);
    return slots;
}

void TestArcDisk::SetDirectory(const std::vector<DirEntry>& slots) {
    std::vector<MftEntry> entries = Mft();
    MftEntry& e = entries[INDEX_DIRECTORY];
    ASSERT(e.size == slots.size() * sizeof(DirEntry));
    memcpy(m_disk.data() + e.offset, slots.data(), e.size);
    // The directory's CRC lives in its MFT entry, so the MFT must be rewritten after it, with its
    // own CRC renewed.
    e.crc = CrcCompute(0, slots.data(), e.size);
    SetMft(entries);
}

void TestArcDisk::SetHeader(const ArchiveHeader& header) {
    ArchiveHeader h = header;
    h.headerCrc = CrcCompute(0, &h, ARCHIVE_HEADER_CRC_BYTES);
    memcpy(m_disk.data(), &h, sizeof(h));
}

bool TestArcRead(ArchiveMgr* mgr, uint32_t fileId, uint32_t stream, std::vector<uint8_t>* bytes) {
    uint32_t index, size, extra;
    if (!ArchiveMgrGetStream(mgr, fileId, stream, &index, &size, &extra))
        return false;
    bytes->assign(size, 0);
    if (!size)
        return true;
    uint32_t crc = 0;
    ArchiveMgrReadStream(mgr, index, bytes->data(), &crc);
    // A reported CRC of 0 is accepted without comparing.
    return !crc || crc == CrcCompute(0, bytes->data(), size);
}

bool TestLogHas(const std::vector<std::string>& lines, const char* text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}
