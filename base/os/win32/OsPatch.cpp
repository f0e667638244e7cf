// Self-update: the patch mutex, side files, writing images and relaunching.
#include "base/os/win32/OsPatch.h"
#include "base/os/win32/OsFile.h"
#include "base/os/win32/OsLog.h"
#include "base/os/win32/OsPath.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/os/Exe.h"
#include "base/os/win32/exe/ExeSys.h"
#include "base/rtl/Array.h"
#include "base/rtl/Path.h"
#include "base/rtl/Str.h"

#include <windows.h>

constexpr uint32_t PATCH_PIECE_BYTES   = 65536;
constexpr uint32_t PATCH_ASIDE_NAMES   = 100;   // .000 .. .099
constexpr uint32_t PATCH_IMAGE_NAMES   = 1000;  // .000 .. .999
constexpr uint32_t PATCH_COMMAND_CHARS = 520;

// The patch mutex, owned by this process from the first patch operation until
// OsPatchApplyImage releases it.
static HANDLE s_mutex;

void OsPatchLock() {
    if (s_mutex)
        return;
    s_mutex = CreateMutexW(nullptr, TRUE, L"CV-Mutex-OsPatch");
    ASSERT(s_mutex);
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return;
    // Another process owns (or owned) it: wait without limit. An abandoned
    // mutex (its owner ended without releasing it, as an update does on
    // purpose) belongs to this thread once the wait returns.
    DWORD wait = WaitForSingleObject(s_mutex, INFINITE);
    ASSERT(wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED);
}

// The path with the numbered extension ".%03u".
static void OsPatchNumberedName(wchar_t* dst, const wchar_t* path, uint32_t number) {
    wchar_t ext[8];
    StrPrintf(ext, 8, L".%03u", number);
    PathSetExtension(dst, path, ext, PATH_CHARS);
}

// Moves the file aside to the first numbered name (.000 .. .099) that can be
// freed.
static void OsPatchMoveAside(const wchar_t* path) {
    for (uint32_t i = 0; i < PATCH_ASIDE_NAMES; ++i) {
        wchar_t aside[PATH_CHARS];
        OsPatchNumberedName(aside, path, i);
        OsDeleteFile(aside);
        if (OsMoveFile(path, aside))
            return;
    }
}

void* OsPatchOpen(const wchar_t* path, uint32_t forWrite, uint32_t waitMs) {
    ASSERT(path);
    for (uint32_t attempt = 0;; ++attempt) {
        HANDLE file = forWrite
                          ? OsCreateFile(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                          : OsCreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        DWORD error = GetLastError();
        if (!attempt) {
            OsPatchMoveAside(path);
            continue;
        }
        if (error != ERROR_SHARING_VIOLATION || !waitMs)
            return INVALID_HANDLE_VALUE;
        uint32_t ms = waitMs < 50 ? waitMs : 50;
        Sleep(ms);
        waitMs -= ms;
    }
}

uint32_t OsPatch(const wchar_t* path, const void* bytes, uint32_t count, uint32_t waitMs) {
    ASSERT(path);
    ASSERT(bytes || !count);
    DWORD attributes = OsGetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        OsFileSetAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    HANDLE file = OsPatchOpen(path, 1, waitMs);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    bool           written = true;
    const uint8_t* data    = (const uint8_t*)bytes;
    for (uint32_t done = 0; done < count;) {
        DWORD piece = count - done < PATCH_PIECE_BYTES ? count - done : PATCH_PIECE_BYTES;
        DWORD wrote = 0;
        if (!WriteFile(file, data + done, piece, &wrote, nullptr) || wrote != piece) {
            OsLogError("OsPatch: write failed [%u]", (unsigned)GetLastError());
            written = false;
            break;
        }
        done += piece;
    }
    if (written && (!SetEndOfFile(file) || !FlushFileBuffers(file))) {
        OsLogError("OsPatch: set end of file failed [%u]", (unsigned)GetLastError());
        written = false;
    }
    if (!CloseHandle(file))
        OsLogError("OsPatch: close failed [%u]", (unsigned)GetLastError());
    if (!written)
        return 0;
    OsFileSetOpenSecurity(path);
    return 1;
}

// The arguments of a command line: everything from the end of its first token
// (quoted: up to the closing quotation mark; an unmatched one leaves none).
const wchar_t* OsPatchArguments(const wchar_t* commandLine) {
    ASSERT(commandLine);
    if (commandLine[0] == L'"') {
        const wchar_t* close = wcschr(commandLine + 1, L'"');
        return close ? close + 1 : L"";
    }
    const wchar_t* space = wcschr(commandLine, L' ');
    return space ? space : L"";
}

void OsPatchBuildCommand(wchar_t* dst, uint32_t dstChars, const wchar_t* exePath, const wchar_t* commandLine,
                         uint32_t imageFlag) {
    ASSERT(dst && dstChars && exePath && commandLine);
    StrPrintf(dst, dstChars, L"\"%s\"%s%s", exePath, OsPatchArguments(commandLine), imageFlag ? L" -image" : L"");
}

uint32_t OsPatchLaunch(const wchar_t* exePath, uint32_t imageFlag) {
    ASSERT(exePath);
    wchar_t command[PATCH_COMMAND_CHARS];
    OsPatchBuildCommand(command, PATCH_COMMAND_CHARS, exePath, GetCommandLineW(), imageFlag);
    STARTUPINFOW        startup = {};
    PROCESS_INFORMATION process = {};
    startup.cb = sizeof(startup);
    BOOL started;
    if (OsIsAnsiOnly()) {
        char          narrowExe[MAX_PATH], narrowCommand[PATCH_COMMAND_CHARS];
        STARTUPINFOA  startupA = {};
        startupA.cb = sizeof(startupA);
        OsStrToNarrow(narrowExe, exePath, MAX_PATH);
        OsStrToNarrow(narrowCommand, command, PATCH_COMMAND_CHARS);
        started = CreateProcessA(narrowExe, narrowCommand, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startupA,
                                 &process);
    } else {
        started = CreateProcessW(exePath, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    }
    if (started) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return 1;
    }
    DWORD error = GetLastError();
    OsLogError("CreateProcess(%S) failed [%u]", command, (unsigned)error);
    char narrow[PATCH_COMMAND_CHARS];
    OsStrToNarrow(narrow, command, PATCH_COMMAND_CHARS);
    UINT result = WinExec(narrow, SW_SHOW);
    if (result >= 32)
        return 1;
    OsLogError("WinExec(%S) failed [%u, %u]", command, (unsigned)result, (unsigned)GetLastError());
    return 0;
}

uint32_t OsPatchInstall(const void* image, uint32_t count, const wchar_t* targetPath, uint32_t imageFlag) {
    // Nothing is written before the image's signature is known to be good.
    if (count && !OsPatchVerifyImage(image, count, nullptr)) {
        OsLogError("OsPatch: update image refused; the running program goes on");
        return 0;
    }
    OsPatchLock();
    wchar_t target[PATH_CHARS];
    if (targetPath && PathIsFile(targetPath))
        StrCopy(target, targetPath, PATH_CHARS);
    else
        PathGetProgramName(target, PATH_CHARS);
    if (count) {
        wchar_t candidate[PATH_CHARS];
        PathSetExtension(candidate, target, L".tmp", PATH_CHARS);
        for (uint32_t number = 0; !OsPatch(candidate, image, count, 0); ++number) {
            if (!PathIsFile(candidate) || number == PATCH_IMAGE_NAMES)
                ExeFatal("Unable to write patch file '%S'", candidate);
            OsPatchNumberedName(candidate, target, number);
        }
        StrCopy(target, candidate, PATH_CHARS);
    }
    if (!OsPatchLaunch(target, imageFlag))
        ExeFatal("Unable to execute patch file '%S'", target);
    return 1;
}

// The update copy: writes its own bytes over the .exe and starts it. 1 when
// the real executable was started.
static uint32_t OsPatchApplyCopy(const wchar_t* program) {
    HANDLE file = OsPatchOpen(program, 0, 0);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER  size  = {};
    TArray<uint8_t> bytes;
    DWORD          read  = 0;
    bool           whole = GetFileSizeEx(file, &size) && size.QuadPart < 0x7FFFFFFF;
    if (whole) {
        bytes.SetCount((uint32_t)size.QuadPart);
        whole = ReadFile(file, bytes.Ptr(), bytes.Count(), &read, nullptr) && read == bytes.Count();
    }
    CloseHandle(file);
    if (!whole)
        return 0;
    wchar_t exe[PATH_CHARS];
    PathSetExtension(exe, program, L".exe", PATH_CHARS);
    return OsPatch(exe, bytes.Ptr(), bytes.Count(), 2000) && OsPatchLaunch(exe, 0);
}

// The real executable after an update: an empty .tmp, no moved-aside images.
static void OsPatchCleanUp(const wchar_t* program) {
    wchar_t side[PATH_CHARS];
    PathSetExtension(side, program, L".tmp", PATH_CHARS);
    OsPatch(side, nullptr, 0, 0);
    for (uint32_t i = 0; i < PATCH_ASIDE_NAMES; ++i) {
        OsPatchNumberedName(side, program, i);
        if (!OsDeleteFile(side))
            break;
    }
}

uint32_t OsPatchApplyImage() {
    OsPatchLock();
    wchar_t program[PATH_CHARS];
    PathGetProgramName(program, PATH_CHARS);
    if (StrCmpI(PathGetExtension(program), L".exe")) {
        if (OsPatchApplyCopy(program))
            return 0;   // s_mutex passes to the new process when this one ends
    } else {
        OsPatchCleanUp(program);
    }
    BOOL result = ReleaseMutex(s_mutex);
    ASSERT(result);
    CloseHandle(s_mutex);
    s_mutex = nullptr;
    return 1;
}
