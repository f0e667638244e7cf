// Operating-system path operations on wide paths of at most 260 characters
// (PATH_CHARS, terminator included).
//
// Both '\\' and '/' are separators. A path that starts with two separators is
// a UNC path whose prefix runs over the server and the share name. Functions
// that write a path take the destination size in characters and never write
// beyond it; a failure leaves the destination empty. Pointer and size
// arguments are asserted. Everything is safe on any thread except GetDir and
// PathSetCurrentToProgramDir, which change the process-wide current folder.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

constexpr uint32_t PATH_CHARS = 260;

// Full path of src (dst may be src); 1, or 0 when the call fails, the result
// is empty or does not fit.
uint32_t PathFromString(wchar_t* dst, const wchar_t* src, uint32_t dstChars);
// The module's file name as a full path; empty on failure (logged). A null
// module is the program's executable.
void     PathGetModulePath(void* module, wchar_t* dst, uint32_t dstChars);
void     PathGetProgramName(wchar_t* dst, uint32_t dstChars);
// path resolved against baseDir (by way of the current folder, restored).
uint32_t GetDir(wchar_t* dst, const wchar_t* path, uint32_t dstChars, const wchar_t* baseDir);
// The user's documents folder (created when missing); dstChars >= PATH_CHARS.
// Returns the length, 0 on failure.
uint32_t GetPersonalDir(wchar_t* dst, uint32_t dstChars);
// The temporary folder, or "C:\\temp\\" when it cannot be read or does not fit.
void     PathGetTempDir(wchar_t* dst, uint32_t dstChars);
// Makes the program's folder the current folder.
bool     PathSetCurrentToProgramDir();

// Joins drive, directory, file name and extension (each may be null or empty,
// none may be dst): separators become '\\', one '\\' between directory and
// name, a '.' before the extension. Writes at most dstChars - 1 characters
// and a terminator; nothing with dstChars 0. Returns 0.
uint32_t PathMake(wchar_t* dst, uint32_t dstChars, const wchar_t* drive, const wchar_t* dir,
                  const wchar_t* fname, const wchar_t* ext);
// Splits path; each output may be null. drive and dir hold PATH_CHARS
// characters, fname and ext PATH_PART_CHARS.
constexpr uint32_t PATH_PART_CHARS = 256;
void PathSplit(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);
// After the last '\\', '/' or ':' (and at least after a UNC prefix).
const wchar_t* PathGetFilename(const wchar_t* path);
// The last '.' of the file-name part, or the terminator.
const wchar_t* PathGetExtension(const wchar_t* path);
// 1 for an empty path; 0 when it starts with a separator or has ':' second.
uint32_t PathIsRelative(const wchar_t* path);
uint32_t PathIsFile(const wchar_t* path);
uint32_t PathDeleteFile(const wchar_t* path);

enum : uint32_t {
    PATH_CREATE_PARENTS    = 1,  // create every missing parent
    PATH_CREATE_MUST_BE_NEW = 2, // an existing directory is an error
    PATH_CREATE_SYSERR     = 4,  // return system error codes
    PATH_CREATE_IS_FILE    = 8,  // the path names a file: use its folder
};
// Without PATH_CREATE_SYSERR: 0 created or existing (not MUST_BE_NEW), 1 other
// failure, 2 access denied, 3 a file of that name exists, 4 the directory
// exists with MUST_BE_NEW. With it: 0 or the system error.
uint32_t PathCreateDirectory(const wchar_t* path, uint32_t flags);

enum : uint32_t {
    PATH_REMOVE_EMPTY_PARENTS = 1,
    PATH_REMOVE_IS_FILE       = 8,
};
// Removes the directory; with flag 1 also its empty parents.
void PathRemoveDirectory(const wchar_t* path, uint32_t flags);

enum : uint32_t {
    PATH_FIND_FILES   = 1,
    PATH_FIND_DIRS    = 2,
    PATH_FIND_HIDDEN  = 4,
    PATH_FIND_SYSTEM  = 8,
    PATH_FIND_RECURSE = 16,
};
// kind: 1 file, 2 directory, + 4 hidden, + 8 system.
struct PathFindEntry {
    uint32_t kind;
    uint32_t reserved;
    uint64_t size;
    uint64_t writeTime;  // file time
    wchar_t  path[PATH_CHARS];
};
// Appends the entries matching pattern; "**" in the pattern, or
// PATH_FIND_RECURSE, searches the subfolders as well (each folder's own
// entries before those of its subfolders).
void PathFindFiles(TArray<PathFindEntry>* entries, const wchar_t* pattern, uint32_t flags);

enum : uint32_t { PATH_REL_IS_DIR = 2 };
// The relative path from from's folder to to's folder (or to the paths
// themselves with PATH_REL_IS_DIR). 0 when they share no component or the
// result does not fit.
uint32_t PathMakeRelative(wchar_t* dst, uint32_t fromFlags, const wchar_t* from, uint32_t toFlags,
                          const wchar_t* to, uint32_t dstChars);

// Bytes free for the caller on the volume of path; 0 on failure.
uint64_t OsGetDiskFreeSpace(const wchar_t* path);
// The system's message text for an error code on one line.
void OsFormatSystemError(uint32_t code, uint32_t dstChars, wchar_t* dst);
