// The archive manager: the container logic of one data archive.
//
// The manager owns the header copy, the MFT, the file-id index and the free
// space, and decides where each stream goes. It performs no I/O itself: it
// calls the callbacks it was created with, passing the user value first.
// Reads and writes issued through the asynchronous callbacks must run in the
// order issued; each flush must complete after the writes issued before it,
// and the barrier after the flush before it. Completions of flushes and
// barriers come back through ArchiveMgrNotify.
//
// Crash safety: a commit writes the directory and the MFT to fresh space,
// flushes, rewrites the header's second half, flushes and issues a barrier.
// Space freed by committed changes becomes reusable only at that barrier, so
// the tables named by any header that may be on disk describe intact data.
//
// Not thread-safe: every call runs under the caller's lock (the file layer's).
// Preconditions and the manager's own invariants are assertions; damage found
// in the file is repaired or reported, never asserted.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Crc.h"
#include "base/rtl/exe/ArcFormat.h"

#include <cstdint>
#include <vector>

struct ArchiveMgr;

typedef void     (*ArcFlushProc)(uintptr_t user);
typedef void     (*ArcBarrierProc)(uintptr_t user);
// Asynchronous read of a stream into a buffer; its result is handed back by
// ArchiveMgrReadStream.
typedef uint32_t (*ArcReadAsyncProc)(uintptr_t user, uint64_t offset, void* buffer, uint32_t bytes);
// Synchronous read, done at once; bytes beyond the end of the file read as 0.
typedef void     (*ArcReadSyncProc)(uintptr_t user, uint64_t offset, void* buffer, uint32_t bytes);
// Writes; the asynchronous one must copy the bytes unless it owns them.
typedef void     (*ArcWriteProc)(uintptr_t user, uint64_t offset, const void* bytes, uint32_t count);
// Repair progress; may be absent.
typedef void     (*ArcProgressProc)(uint32_t numerator, uint32_t denominator);

struct ArchiveMgrCallbacks {
    ArcFlushProc     flush;      // null, with barrier and both writes, for a read-only file
    ArcReadAsyncProc readAsync;
    ArcReadSyncProc  readSync;
    ArcProgressProc  progress;   // may be null
    ArcBarrierProc   barrier;
    ArcWriteProc     writeAsync;
    ArcWriteProc     writeSync;  // the full header of a new archive
    uintptr_t        user;
};

enum : uint32_t {
    ARCHIVE_NOTIFY_FLUSH   = 0,
    ARCHIVE_NOTIFY_BARRIER = 2,
};

// Builds a manager over a file of fileSize bytes with auto-commit on and
// loads the archive, repairing it when needed. When it cannot be loaded and
// the file is writable, a new empty archive is written over it (the old
// contents are abandoned). Returns null when nothing could be loaded from a
// read-only file. A writable manager needs flush, barrier and both writes.
ArchiveMgr* ArchiveMgrCreate(uint64_t fileSize, bool writable, const ArchiveMgrCallbacks& callbacks);
// Frees the manager with all its tables; gives the end of data (the file
// may be cut back to it).
void ArchiveMgrDestroy(ArchiveMgr* mgr, uint64_t* endOfData);

// Commits the pending changes (asserts that there are some and that no
// commit is in flight). Called by the changes themselves while auto-commit is on.
void ArchiveMgrCommit(ArchiveMgr* mgr);
// A flush (ARCHIVE_NOTIFY_FLUSH) or barrier (ARCHIVE_NOTIFY_BARRIER)
// completed; other codes are ignored.
void ArchiveMgrNotify(ArchiveMgr* mgr, uint32_t code);
// Stores the flag, then commits when changes are pending and no commit is in flight.
void ArchiveMgrSetAutoCommit(ArchiveMgr* mgr, bool on);
// Makes the next open verify every stream.
void ArchiveMgrRequestCheck(ArchiveMgr* mgr);

// Stream lookups: 1 and the MFT index of the stream (its unique id), or 0 and
// index 0. GetStream also gives the stored size (0 without data) and the trailer bytes.
uint32_t ArchiveMgrFindStream(ArchiveMgr* mgr, uint32_t fileId, uint32_t stream, uint32_t* index);
uint32_t ArchiveMgrGetStream(ArchiveMgr* mgr, uint32_t fileId, uint32_t stream, uint32_t* index,
                             uint32_t* size, uint32_t* extraBytes);
// Starts the read of the stream at index into buffer (its stored size) through
// the asynchronous read and returns what that returns; crc gets the stored
// CRC (0 = unchecked) for the completion check.
uint32_t ArchiveMgrReadStream(ArchiveMgr* mgr, uint32_t index, void* buffer, uint32_t* crc);
// Stores size bytes (extraBytes of them the trailer) as the stream, creating
// the file and the stream as needed; returns the stream's MFT index. The
// bytes go out through the asynchronous write callback.
uint32_t ArchiveMgrWriteStream(ArchiveMgr* mgr, uint32_t fileId, uint32_t stream, const void* bytes,
                               uint32_t size, uint32_t extraBytes);
// 1 when the id existed; its streams are freed when no other id names them.
uint32_t ArchiveMgrDeleteFile(ArchiveMgr* mgr, uint32_t fileId);
// Makes linkFileId name the streams of existingFileId (dropping its own);
// 0 when existingFileId is absent.
uint32_t ArchiveMgrLinkFile(ArchiveMgr* mgr, uint32_t linkFileId, uint32_t existingFileId);
// Lowest and highest id linked with fileId; 0 with 0, 0 when absent.
uint32_t ArchiveMgrGetIdRange(ArchiveMgr* mgr, uint32_t fileId, uint32_t* lowest, uint32_t* highest);
// Appends one record per stream, grouped by linked file.
void ArchiveMgrListFiles(ArchiveMgr* mgr, TArray<ArcFileRec>* files);

// Inspection for tests and tools.
uint64_t ArchiveMgrGetEndOfData(const ArchiveMgr* mgr);
uint32_t ArchiveMgrGetCounter(const ArchiveMgr* mgr);
const ArchiveHeader& ArchiveMgrGetHeader(const ArchiveMgr* mgr);
uint32_t ArchiveMgrGetEntryCount(const ArchiveMgr* mgr);
const MftEntry& ArchiveMgrGetEntry(const ArchiveMgr* mgr, uint32_t index);
bool ArchiveMgrIsDirty(const ArchiveMgr* mgr);
uint32_t ArchiveMgrGetWriteState(const ArchiveMgr* mgr);
// Free extents in offset order as {offset, size} pairs.
void ArchiveMgrGetFreeExtents(const ArchiveMgr* mgr, std::vector<std::pair<uint64_t, uint64_t>>* extents);
