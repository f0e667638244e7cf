// The archive-backed file layer: whole-file reads and writes over the
// platform's queued file operations, for streams inside an open data archive
// (Arc...) and for stand-alone operating-system files (DiskFile...).
//
// A file's bytes always live in one reference-counted buffer: opening for
// reading starts one asynchronous read of the whole stream or file, locking
// waits for it and returns the bytes (followed by two zero bytes), writing
// replaces them. Archive streams are checked against their stored CRC and
// expanded when stored compressed; a damaged stream locks as 0 bytes, is
// logged ("File 0x%x stream 0x%x is corrupt") and, in a writable archive,
// makes the next open verify every stream.
//
// One layer lock guards every object here and every archive manager; callers
// may come from any thread, and completions arrive on the platform workers.
// One path is open at most once in the process (archives and stand-alone files
// share the table of open files, compared without regard to case).
// Errors are FileError codes (File.h).
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/exe/ArcFormat.h"

#include <cstdint>

struct ExeArchive;
struct ExeDiskFile;

// Repair progress of an opening archive; may be null.
typedef void (*ArcOpenProgressProc)(uint32_t numerator, uint32_t denominator);
// Copy progress: 0 cancels the copy.
typedef uint32_t (*ArcCopyProgressProc)(uintptr_t value, uint64_t doneBytes, uint64_t totalBytes);

enum : uint32_t {
    ARC_WRITE_UNCOMPRESSED = 1, // ArcFileWrite: store the bytes as given
};

// Opens (loading, repairing or creating) the archive at the full path with
// FILE_OPEN_* flags (FILE_OPEN_WRITE for a writable archive). An archive
// already open is returned with one more reference (asking FILE_OPEN_WRITE of
// one opened for reading only gives 5). Null with *error set on failure (6
// when the archive could not be loaded or created).
ExeArchive* ArcOpen(const wchar_t* path, uint32_t flags, uint32_t* error, ArcOpenProgressProc progress);
// Drops one reference; the last one closes the archive (cutting a modified
// file back to its end of data). Every stream must be closed by then.
void ArcRelease(ExeArchive* archive);
// Last-write time of the archive's file as reported at open.
uint64_t ArcGetTime(ExeArchive* archive);

uint32_t ArcFileExists(ExeArchive* archive, uint32_t fileId, uint32_t stream);
uint32_t ArcFileLink(ExeArchive* archive, uint32_t linkFileId, uint32_t existingFileId);
uint32_t ArcFileDelete(ExeArchive* archive, uint32_t fileId);
uint32_t ArcFileGetIdRange(ExeArchive* archive, uint32_t fileId, uint32_t* lowest, uint32_t* highest);
void     ArcSetAutoCommit(ExeArchive* archive, bool on);
void     ArcListFiles(ExeArchive* archive, TArray<ArcFileRec>* files);
// Copies the listed streams of source that destination lacks, grouped by
// linked ids, paced by a 64 MiB limit of bytes in flight. *canceled is 1 when
// progress answered 0.
void ArcCopyFiles(ExeArchive* source, ExeArchive* destination, TArray<ArcFileRec>* files,
                  ArcCopyProgressProc progress, uintptr_t value, uint32_t* canceled);

// Opens a stream. *opened is the caller's token (0 before the call; 1 while it
// holds the stream). Without read or write in flags: whether the stream
// exists. Write alone: 1 (the stream is made by the first write). Read: starts
// the read; 0 when the stream is absent and FILE_OPEN_WRITE is not in flags.
uint32_t ArcFileOpen(ExeArchive* archive, uint32_t fileId, uint32_t stream, uint32_t flags, uint32_t* opened);
// 1 when the stream's read has finished.
uint32_t ArcFileIsReady(ExeArchive* archive, uint32_t fileId, uint32_t stream);
// Waits for the read and returns the bytes (0 for a damaged stream); every
// lock is undone with ArcFileUnlock.
const void* ArcFileLock(ExeArchive* archive, uint32_t fileId, uint32_t stream, uint32_t* bytes);
// Unlocks data of either file kind.
void ArcFileUnlock(const void* data);
void ArcFileClose(ExeArchive* archive, uint32_t fileId, uint32_t stream, uint32_t* opened);
// Replaces the stream's bytes (compressed when that saves 8 bytes or more,
// unless ARC_WRITE_UNCOMPRESSED); the write runs in the background.
void ArcFileWrite(ExeArchive* archive, uint32_t fileId, uint32_t stream, const void* data, uint32_t bytes,
                  uint32_t flags, uint32_t* opened);

// Replaces the stream's bytes by `bytes` bytes that the caller already holds
// compressed without an old source (a stream the caller has checked against
// its bytes), kept as they are. packedBytes + 8 must not exceed bytes.
void ArcFileWritePacked(ExeArchive* archive, uint32_t fileId, uint32_t stream, const void* packed,
                        uint32_t packedBytes, uint32_t bytes, uint32_t* opened);

// Stand-alone files. DiskFileOpen writes the error of the read-write attempt
// to *error also on success (not 0 when the file is open for reading only).
ExeDiskFile* DiskFileOpen(const wchar_t* path, uint32_t flags, uint32_t* error);
uint32_t     DiskFileIsReady(ExeDiskFile* file);
const void*  DiskFileLock(ExeDiskFile* file, uint32_t* bytes);
// Replaces the file's bytes; ordered (FILE_OPEN_ORDERED_WRITE) writes keep
// the old bytes readable until the new ones are complete on disk.
void         DiskFileWrite(ExeDiskFile* file, const void* data, uint32_t bytes, bool ordered);
uint32_t     DiskFileDelete(const wchar_t* path, uint32_t* error);
uint64_t     DiskFileGetTime(ExeDiskFile* file);
void         DiskFileRelease(ExeDiskFile* file);

// Locked data of either kind as UTF-16 text beginning with the mark 0xFEFF:
// data so marked is returned as is; data marked 0xFFFE is byte-swapped; other
// data is taken as narrow text. The text always ends in a zero unit right
// after its *bytesOut bytes, an even count (marked data of odd length loses
// its last byte, in a copy). The result is locked (the given data may be
// unlocked and replaced); *bytesOut is its size.
const void* FileDataToText(const void* data, uint32_t bytes, uint32_t* bytesOut);

// Bytes of buffer reads and writes issued and not yet completed.
uint32_t ArcGetBytesInFlight();
