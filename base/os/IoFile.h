// Platform files: operating-system files whose reads, writes, flushes and
// barriers run as operations queued to the "W9xWorker" threads.
//
// Operations on one file run strictly in the order they were queued, one at a
// time, although two workers take operations from the queue. Each may call the
// file's notify procedure on the worker when done, with the operation's code
// and its IoFileOpInfo. Reads never fail (missing bytes are zero); a full disk
// during a write shows "Disk full!" and ends the process; other write failures
// are logged only. The file object holds one reference for its opener and one
// per queued operation; IoFileSetSize gives up the opener's, after which the
// opener must not use the file. The calls below are the wrappers of s_api
// slots 6 and 8-17 (see Exe.h); any thread.
#pragma once
#include <cstdint>

#include "base/os/Exe.h"

// Operation codes, as passed to the notify procedure.
enum : uint32_t {
    IO_FILE_OP_FLUSH   = 0,
    IO_FILE_OP_READ    = 1,
    IO_FILE_OP_BARRIER = 2,
    IO_FILE_OP_WRITE   = 3,
};

// IoFileOpen flags.
enum : uint32_t {
    IO_FILE_OPEN_WRITE       = 1,  // read-write; creates a missing file; no read-only fallback
    IO_FILE_OPEN_MUST_EXIST  = 4,  // with IO_FILE_OPEN_WRITE: never create
    IO_FILE_OPEN_SHARED_READ = 8,  // read-only, shared with other readers; error 5 reported
};

// IoFileRead and IoFileWrite flags.
enum : uint32_t {
    IO_FILE_NOTIFY = 1,  // call the notify procedure when done
    IO_FILE_NOW    = 2,  // run at once on the calling thread: nothing queued or notified, result 0
};

// What the notify procedure gets for one operation.
struct IoFileOpInfo {
    uintptr_t param;  // the caller's parameter
    uint32_t  opId;   // filled when the operation runs
    union {
        struct {
            uint32_t offsetLow, offsetHigh;
            void*    buffer;
            uint32_t bytes;
        } rw;  // read and write
        struct {
            uint32_t result;  // 0, or the file error of the failed flush
            uint32_t unused;
            uint32_t sizeLow, sizeHigh;  // size cut to, or IO_FILE_DONT_TRUNCATE
        } flush;
    };
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(IoFileOpInfo) == 24, "notify info is 24 bytes");
#endif

// A block for file data (MemAlloc); freed with MemFree.
void* IoAlloc(size_t bytes);

// Opens fullPath. Without IO_FILE_OPEN_SHARED_READ it first tries exclusive
// read-write access (creating a missing file when IO_FILE_OPEN_WRITE is given
// without IO_FILE_OPEN_MUST_EXIST); unless writing was asked, it then falls
// back to reading shared with other readers. *errorOut is always written: 0,
// or the file error of the first attempt when only the fallback succeeded (5
// with IO_FILE_OPEN_SHARED_READ), or the error when null is returned (2 also
// for a directory or device). sizeOut and timeOut (last-write file time) may
// be null. IO_FILE_OPEN_WRITE and IO_FILE_OPEN_SHARED_READ together fail an
// assertion.
IoFile* IoFileOpen(const wchar_t* fullPath, IoFileNotifyProc notify, uint32_t* errorOut, uint32_t flags,
                   uintptr_t userValue, uint64_t* sizeOut, uint64_t* timeOut);
// The same with the caller's CreateFile values; *errorOut is the mapped error
// of the call even on success.
IoFile* IoFileOpenEx(const wchar_t* path, IoFileNotifyProc notify, uint32_t* errorOut, uint32_t access,
                     uint32_t creationDisposition, uint32_t shareMode, uint32_t attributes, uintptr_t userValue,
                     uint64_t* sizeOut, uint64_t* timeOut);
// Cuts or extends the file to size (unless IO_FILE_DONT_TRUNCATE) at once, then
// releases the opener's reference. The handle closes once the opener has let
// go and every queued operation has run, without waiting for the workers to
// finish notifying: with nothing left to run (also when called from the last
// notification), the path is free when this returns.
void IoFileSetSize(IoFile* file, uint64_t size);
// Queue a read or write (flags IO_FILE_NOTIFY, IO_FILE_NOW) and return its
// operation id, or run it at once with IO_FILE_NOW and return 0. The buffer
// stays the caller's and must live until the operation has run.
uint32_t IoFileRead(IoFile* file, uint64_t offset, void* buffer, uint32_t bytes, uint32_t flags, uintptr_t param);
uint32_t IoFileWrite(IoFile* file, uint64_t offset, const void* buffer, uint32_t bytes, uint32_t flags,
                     uintptr_t param);
// Queues a flush, cutting the file to size first unless IO_FILE_DONT_TRUNCATE;
// its result goes into the notify info.
uint32_t IoFileFlush(IoFile* file, uint64_t size, uint32_t notifyFlag, uintptr_t param);
// Queues an empty operation: its completion says every operation queued
// before it on the file has run.
uint32_t IoFileBarrier(IoFile* file, uint32_t notifyFlag, uintptr_t param);
// Sets the last-write time at once; non-zero on success.
uint32_t IoFileSetTime(IoFile* file, uint64_t fileTime);
