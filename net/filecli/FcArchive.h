// Storing's records: one per file on its way into the archive, from the
// query that finds it missing to the moment it is written and linked.
//
// Records sit in two work lists, each walked in descending priority and
// arrival order within a priority: the background list, worked by a timer,
// and the client list, worked by FileCliPoll on the client's event context
// for content whose expansion must run there. A record that cannot be
// finished before the program ends is parked in stream 0xFF of its file id
// and finished in the next run.
//
// Received data held in memory is capped at FC_ARCHIVE_MEMORY_CAP bytes;
// files arriving beyond it are parked on disk at once and read back when
// their turn comes.
//
// Locks: storing's lock is taken after the request layer's, never before;
// it is released around each record's processing, and every call into the
// request layer comes without it.
#pragma once
#include "base/rtl/File.h"

#include <cstdint>
#include <vector>

constexpr uint64_t FC_ARCHIVE_MEMORY_CAP = 64u << 20;

void     FcArchiveStartup(HArchive archive);
// The calling thread's event context becomes the client context (the
// request layer's platform says which it is) and gets the quit handler.
void     FcArchiveSetClientContext();
// Flushes both lists (parking what cannot be finished) and forgets the archive.
void     FcArchiveShutdown();

// 1 when the file is stored and current. Otherwise 0 with *held the delta
// base the record will use and *pending 1 when the file is already here to
// be finished (in memory, parked on disk or being processed). A record is
// made for the file on first asking; asking with a higher priority raises
// it and the records of the files it depends on. priority < 3, ids nonzero.
uint32_t FcArchiveQuery(uint32_t priority, uint32_t fileId, uint32_t baseId, uint32_t* held, uint32_t* pending);
// Takes the contents of `data` (the transfer bytes, or the output when
// transfer bytes is 0), leaving it empty. A file without a record, or whose
// record already holds data, is refused with a log line.
void     FcArchiveFileReceived(uint32_t fileId, uint32_t heldId, uint32_t crc, uint32_t outputBytes,
                               uint32_t transferBytes, std::vector<uint8_t>* data);
// Files of a priority below `threshold` (0-3) are parked on disk at once and
// not worked; with `defer`, expansions that may wait do.
void     FcArchiveSetMode(uint32_t threshold, bool defer);
void     FcArchiveResetPriorities();
// After the dependency table is loaded from the archive.
void     FcArchiveCleanUp();

// One run of the background timer; the next delay (-1: until woken).
int32_t  FcArchiveTimerRun();
// One step of the client list on the client context; 1 when a record was
// finished.
uint32_t FcArchivePollClient();
// The quit handler's work: finishes or parks the client list, then forgets
// the client context.
void     FcArchiveQuit();
// Bytes of received data held in memory.
uint64_t FcArchiveMemoryBytes();
