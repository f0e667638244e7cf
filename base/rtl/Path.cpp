// Path composition from split parts.
#include "base/rtl/Path.h"
#include "base/rtl/Str.h"
#include "base/os/Err.h"

// Paths are rebuilt by splitting the source into this struct's buffers and having PathMake join
// the wanted parts, with null for a part to leave out. Because the parts are copies, dst may be
// the source itself. PathJoin skips the split, and PathGetProgramDir sends the executable's path
// through PathGetDirectory.
struct PathParts {
    wchar_t drive[PATH_CHARS];
    wchar_t dir[PATH_CHARS];
    wchar_t fname[PATH_PART_CHARS];
    wchar_t ext[PATH_PART_CHARS];
};

static void PathCheckArgs(const wchar_t* dst, uint32_t dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
}

static void PathSplitParts(const wchar_t* src, PathParts* parts) {
    ASSERT(src);
    PathSplit(src, parts->drive, parts->dir, parts->fname, parts->ext);
}

void PathJoin(wchar_t* dst, const wchar_t* directory, const wchar_t* fileName, uint32_t dstChars) {
    PathCheckArgs(dst, dstChars);
    ASSERT(directory);
    ASSERT(fileName);
    // PathMake writes dst as it reads: an argument in dst is copied first.
    wchar_t dirCopy[PATH_CHARS];
    wchar_t nameCopy[PATH_CHARS];
    if (directory == dst) {
        StrCopy(dirCopy, directory, PATH_CHARS);
        directory = dirCopy;
    }
    if (fileName == dst) {
        StrCopy(nameCopy, fileName, PATH_CHARS);
        fileName = nameCopy;
    }
    // No drive or extension is passed separately, because directory and fileName go in whole, with
    // whatever they contain.
    PathMake(dst, dstChars, nullptr, directory, fileName, nullptr);
}

void PathGetDirectory(wchar_t* dst, const wchar_t* src, uint32_t dstChars) {
    PathCheckArgs(dst, dstChars);
    PathParts p;
    PathSplitParts(src, &p);
    PathMake(dst, dstChars, p.drive, p.dir, nullptr, nullptr);
}

void PathGetFileName(wchar_t* dst, const wchar_t* src, uint32_t dstChars) {
    PathCheckArgs(dst, dstChars);
    PathParts p;
    PathSplitParts(src, &p);
    PathMake(dst, dstChars, nullptr, nullptr, p.fname, p.ext);
}

void PathRemoveExtension(wchar_t* dst, const wchar_t* src, uint32_t dstChars) {
    PathCheckArgs(dst, dstChars);
    PathParts p;
    PathSplitParts(src, &p);
    PathMake(dst, dstChars, p.drive, p.dir, p.fname, nullptr);
}

void PathSetExtension(wchar_t* dst, const wchar_t* src, const wchar_t* ext, uint32_t dstChars) {
    PathCheckArgs(dst, dstChars);
    // ext reaches PathMake as the caller's pointer, not as a copy, so writing dst could overwrite
    // it before it is read.
    ASSERT(dst != ext);
    PathParts p;
    PathSplitParts(src, &p);
    PathMake(dst, dstChars, p.drive, p.dir, p.fname, ext);
}

void PathAddDefaultExtension(wchar_t* dst, const wchar_t* src, const wchar_t* ext, uint32_t dstChars) {
    PathCheckArgs(dst, dstChars);
    ASSERT(dst != ext);
    PathParts p;
    PathSplitParts(src, &p);
    // An empty p.ext means that src has no extension; only then is the caller's ext used.
    PathMake(dst, dstChars, p.drive, p.dir, p.fname, p.ext[0] ? p.ext : ext);
}

void PathGetProgramDir(wchar_t* dst, uint32_t dstChars) {
    PathCheckArgs(dst, dstChars);
    // The whole program path goes to a local buffer first, so dst needs room for the directory
    // only.
    wchar_t program[PATH_CHARS];
    PathGetProgramName(program, PATH_CHARS);
    PathGetDirectory(dst, program, dstChars);
}
