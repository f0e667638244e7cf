// Operating-system path splitting and joining, and the program's own path.
//
// Paths are wide strings of at most PATH_MAX_CHARS characters (terminator
// included); '\\' and '/' both separate. A path that starts with two
// separators and a server name is a UNC path: its drive part is the two
// separators, the server and, when present, a separator and the share name.
#pragma once
#include <cstdint>

constexpr uint32_t PATH_MAX_CHARS = 260;
// Buffers of PathSplit's file-name and extension parts.
constexpr uint32_t PATH_PART_CHARS = 256;

// Joins the parts (each may be null or empty; none may be dst): the drive
// (which must not end with a separator), the directory with a '\\' added when
// missing, the file name without one leading separator, the extension with a
// '.' added when missing; '/' becomes '\\'. The result is cut at dstChars - 1
// and terminated; nothing is written for dstChars 0. Returns 0.
int  PathMake(wchar_t* dst, uint32_t dstChars, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname,
              const wchar_t* ext);
// Splits path into drive, directory (with its trailing separator), file name
// and extension (with its dot). Each output may be null; none may be path.
// drive and dir take PATH_MAX_CHARS characters, fname and ext PATH_PART_CHARS;
// longer parts are cut.
void PathSplit(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);

// The module's file name as a full path; an empty dst (and a log line of
// severity 2) on failure. A null module is the program's executable.
void PathGetModulePath(void* module, wchar_t* dst, uint32_t dstChars);
void PathGetProgramName(wchar_t* dst, uint32_t dstChars);
