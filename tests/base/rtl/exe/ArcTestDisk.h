// An archive file held in memory for the archive tests: the manager's I/O
// callbacks queue their operations, Pump runs them in order (as the platform
// workers do) and reports flushes and barriers back to the manager. A crash
// point stops the file after a given number of writes: later operations are
// lost and no completion is reported.
#pragma once
#include "base/rtl/exe/ArchiveMgr.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class TestArcDisk {
public:
    enum OpKind { OP_WRITE, OP_FLUSH, OP_BARRIER };
    struct Op {
        OpKind               kind;
        uint64_t             offset;
        std::vector<uint8_t> bytes;
    };

    std::vector<uint8_t> m_disk;
    std::deque<Op>       m_queue;
    std::vector<Op>      m_log;          // every operation run, in order
    ArchiveMgr*          m_mgr = nullptr;
    uint32_t             m_writes = 0;   // writes that reached the disk
    uint32_t             m_crashAfter = 0xFFFFFFFF;
    bool                 m_crashed = false;

    ~TestArcDisk();
    // Builds a manager over the disk (null when it cannot be loaded).
    ArchiveMgr* Open(bool writable, ArcProgressProc progress = nullptr);
    // Runs the queued operations until none is left.
    void Pump();
    // Pumps, destroys the manager and cuts the disk back to the end of data.
    void Close();

    ArchiveHeader Header() const;
    std::vector<MftEntry> Mft() const;          // the MFT the header names
    void SetMft(std::vector<MftEntry> entries); // rewrites it in place with a fresh MFT CRC
    std::vector<DirEntry> Directory() const;
    void SetDirectory(const std::vector<DirEntry>& slots); // in place, fresh CRCs
    void SetHeader(const ArchiveHeader& header);           // raw, with a fresh header CRC

    void Apply(const Op& op);
    static ArchiveMgrCallbacks Callbacks(TestArcDisk* disk, bool writable);
};

// Reads a stream through the manager and checks its CRC; false when absent.
bool TestArcRead(ArchiveMgr* mgr, uint32_t fileId, uint32_t stream, std::vector<uint8_t>* bytes);

// The lines logged since the last call (the runtime log's stand-in records them).
std::vector<std::string> TestLogTake();
bool TestLogHas(const std::vector<std::string>& lines, const char* text);
