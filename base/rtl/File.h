// File API: names of files, open flags, error codes and the CRC.
//
// A file is named either by an ordinary path or by an archive file id, which
// travels through the same path arguments as a pseudo path: two or three wide
// characters, each at least 256, then the terminator. No ordinary path is read
// as a file id unless it is made only of two or three such characters (a short
// name in a non-Latin script would be; there is no escape for it).
//
// Pseudo path of (fileId, stream): unit 0 = (fileId - 1) mod 65280 + 256,
// unit 1 = (fileId - 1) div 65280 + 256, then for stream s > 0 the unit
// 0x100 + s, then 0. The id functions are pure and safe on every thread.
//
// The archive layer (base/rtl/exe) reads the flags and codes here; the handle
// calls below are routed to it and to stand-alone files from above it, in
// base/rtl/file.
#pragma once
#include <cstdint>

#include "base/rtl/Crc.h"
#include "base/rtl/Handle.h"

// Open flags.
enum : uint32_t {
    FILE_OPEN_READ          = 1,
    FILE_OPEN_WRITE         = 2,
    FILE_OPEN_ORDERED_WRITE = 4,  // stand-alone files: ordered writes
    FILE_OPEN_SHARED        = 8,  // stand-alone files: shared reading, no exclusive attempt
};

// Codes written to a caller's error out.
enum FileError : uint32_t {
    FILE_SUCCESS             = 0,
    FILE_ERROR_NO_ARCHIVE    = 1,  // no default archive or no path; a pseudo path given to ArchiveOpen
    FILE_ERROR_NOT_FOUND     = 2,
    FILE_ERROR_BAD_PATH      = 3,  // no full path could be made, or a path or network-name error
    FILE_ERROR_ACCESS        = 4,  // access denied, the file exists, or a delete failed
    FILE_ERROR_IN_USE        = 5,  // sharing violation, or the path is open in another way
    FILE_ERROR_ARCHIVE_LOAD  = 6,  // the archive failed to load and was not created
};

constexpr uint32_t FILE_ID_UNUSED       = 0;
constexpr uint32_t FILE_ID_RESERVED_BIT = 0x80000000;  // ids of older versions the file client keeps
constexpr uint32_t FILE_ID_MAX          = 65280u * 65280u;  // the largest id a pseudo path can hold
constexpr uint32_t FILE_ID_MAX_PATH     = 4;           // wide characters of the longest pseudo path
constexpr uint32_t FILE_STREAM_MAX      = 255;

// Writes the pseudo path of fileId (1..FILE_ID_MAX) and stream (0..255) into
// buffer, which holds at least FILE_ID_MAX_PATH characters.
void EmbedArchiveFileId(uint32_t fileId, uint32_t stream, wchar_t* buffer);

// The file id a path names, with its stream in *stream when stream is not
// null; 0 (and stream 0) for an ordinary path.
uint32_t ExtractArchiveFileId(const wchar_t* path, uint32_t* stream);

//---------------------------------------------------------------------------
// Files and archives behind handles
//
// HFile and HArchive are handles (Handle.h, access key 'file'), closed with
// HandleClose; every lock must be undone before the close. A null HArchive
// means the process's default archive; with none, the call fails the
// assertion "archivePtr". Missing files and bad paths come back as a null
// handle and a FileError in *error; nothing is logged here. Wrong use fails
// an assertion. Any thread.
//---------------------------------------------------------------------------

HANDLE_DECLARE(HFile);
HANDLE_DECLARE(HArchive);

// Progress of an archive being repaired while it opens; may be null.
typedef void (*ArchiveProgressProc)(uint32_t numerator, uint32_t denominator);

// A pseudo path opens that file id and stream of the default archive; any
// other path is made a full path (error 3 when it cannot be) and opened as a
// stand-alone file, whose *error then tells why it is read-only when it is.
// FILE_OPEN_READ starts reading the whole file; FileLock waits for it.
HFile FileOpen(const wchar_t* path, uint32_t flags, uint32_t* error);
// As FileOpen, always as a stand-alone file: for names that come from outside
// (a response file's name), which may look like a pseudo path.
HFile FileOpenStandalone(const wchar_t* path, uint32_t flags, uint32_t* error);
// Stream 0 of fileId in the default archive. Error 2 when it is missing,
// unless FILE_OPEN_WRITE is given (the first FileWrite makes it).
HFile FileOpenId(uint32_t fileId, uint32_t flags, uint32_t* error);
HFile FileOpenStream(HArchive archive, uint32_t fileId, uint32_t stream, uint32_t flags, uint32_t* error);
// Opens (loading, repairing or creating) an archive; a pseudo path fails the
// assertion "!ExtractArchiveFileId(path, 0)".
HArchive ArchiveOpen(const wchar_t* path, uint32_t flags, uint32_t* error, ArchiveProgressProc progress);
// Makes archive the default one; called once from a thread without a
// property context. The default ends when its object does.
void ArchiveSetDefault(HArchive archive);
// 1 while a default archive is set.
bool ArchiveHasDefault();
void ArchiveSetAutoCommit(HArchive archive, bool on);
// The archive object (ExeArchive*) of an HArchive or archive file, or the
// stand-alone file object (ExeDiskFile*) of a stand-alone HFile.
void* FileGetArchive(const void* handle);

// 1 when the file's read has finished (file opened with FILE_OPEN_READ).
bool        FileIsReady(HFile file);
// Waits for the read; the bytes, followed by two zero bytes, and their count.
// A damaged archive stream locks as 0 bytes.
const void* FileLock(HFile file, uint32_t* bytes);
// As FileLock, as UTF-16 text starting with the mark 0xFEFF and ending in a
// zero unit after its *bytes bytes (always even: an odd last byte is dropped).
const void* FileLockText(HFile file, uint32_t* bytes);
void        FileUnlock(HFile file, const void* data);
// Replaces the file's bytes (an archive file is stored compressed when that
// pays); the write completes in the background.
void        FileWrite(HFile file, const void* buffer, uint32_t bytes);
// Archive files only: replaces the file's `bytes` bytes by a compressed form
// of them the caller already holds and has checked (made without an old
// source; packedBytes + 8 <= bytes), stored as it is.
void        FileWritePacked(HFile file, const void* packed, uint32_t packedBytes, uint32_t bytes);

bool FileDelete(HArchive archive, uint32_t fileId);
// A pseudo path deletes every stream of its id from the default archive
// (error 2 when absent); another path deletes the stand-alone file (3 bad
// path, 4 failed, 5 open in this process).
bool FileDeletePath(const wchar_t* path, uint32_t* error);
bool FileExists(HArchive archive, uint32_t fileId, uint32_t stream);
// The id and stream a pseudo path names; an ordinary path fails "fileId".
bool FileExistsPath(HArchive archive, const wchar_t* path);
bool FileGetIdRange(HArchive archive, uint32_t fileId, uint32_t* lowestFileId, uint32_t* highestFileId);
// Last-write time (Windows file time) of a stand-alone file, or of the
// archive's own file for an archive file, as reported when it was opened.
uint64_t FileGetTime(HFile file);
