// Platform files on the workers (s_api slots 6, 8-13, 16 and 17): opening,
// queued reads, writes, flushes and barriers, immediate reads and writes,
// size and time.
//
// A queued operation is a W9xFileOp {code, notify flag, IoFileOpInfo} from
// MemAlloc, handed to IoOpQueue as its parameter; the worker runs it through
// the file's OpRun and frees it in OpComplete.
#include "base/os/IoFile.h"
#include "base/os/win32/exe/w9x/W9xPrivate.h"
#include "base/os/win32/exe/ExeSys.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/os/CritSect.h"
#include "base/os/win32/OsFile.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"

#include <windows.h>

#include <atomic>
#include <cstring>

static const char W9X_FILE_SOURCE[] = "base/os/win32/exe/w9x/w9xfile";

// One queued operation; freed by the file's completion operation.
struct W9xFileOp {
    uint32_t     code;
    uint32_t     notify;
    IoFileOpInfo info;
};

// The platform file: reference counted, one reference for the opener and one
// per queued operation. The handle closes as soon as the opener has let go and
// every queued operation has run, even while the worker still holds the last
// operation's reference through its notification and completion: once its
// owner is gone, the path can be opened again at once.
struct IoFile final : public CIoOpTarget, public CRefObject {
    IoFile(HANDLE handle, IoFileNotifyProc notify, uintptr_t userValue)
        : m_handle(handle), m_notify(notify), m_userValue(userValue) {
        CritSectInit(&m_lock);
        AddRef();  // the opener's
    }
    ~IoFile() override {
        CloseNow();
        CritSectDestroy(&m_lock);
    }

    void OpRun(uintptr_t param, CCritSect* opLock, uint32_t opId) override;
    void OpComplete(uintptr_t param) override { MemFree(reinterpret_cast<W9xFileOp*>(param)); }
    void OpAddRef() override { AddRef(); }
    void OpRelease() override { Release(); }

    void Execute(W9xFileOp* op);
    void Read(uint64_t offset, void* buffer, uint32_t bytes);
    void Write(uint64_t offset, const void* buffer, uint32_t bytes);
    void SetEnd(uint64_t size);
    void CloseNow();
    uint32_t Queue(W9xFileOp* op);

    CCritSect             m_lock;
    HANDLE                m_handle;
    IoFileNotifyProc      m_notify;
    uintptr_t             m_userValue;
    std::atomic<uint32_t> m_unrun{0};        // queued operations that have not run yet
    bool                  m_openerGone = false; // under m_lock
};

static uint64_t JoinSize(uint32_t low, uint32_t high) { return uint64_t(high) << 32 | low; }

// Positions at offset from the start; a failure shows in the read or write.
static void Seek(HANDLE handle, uint64_t offset) {
    LONG high = static_cast<LONG>(offset >> 32);
    SetFilePointer(handle, static_cast<LONG>(offset), &high, FILE_BEGIN);
}

// Brings the destination's pages in before a read, one write a page. The read
// overwrites every byte anyway, but a read into pages never touched pays for
// each page inside the system call, where it costs many times a fault taken
// here (a read of 50 KB into a fresh block took 20 times as long as the read
// into a touched one).
static void TouchPages(void* buffer, uint32_t bytes) {
    constexpr uintptr_t PAGE = 4096;  // a larger page size only touches more often than needed
    volatile uint8_t* at = static_cast<uint8_t*>(buffer);
    for (uint64_t done = 0; done < bytes;) {
        at[done] = 0;
        done += PAGE - (reinterpret_cast<uintptr_t>(at + done) & (PAGE - 1));
    }
}

void IoFile::Read(uint64_t offset, void* buffer, uint32_t bytes) {
    TouchPages(buffer, bytes);
    Seek(m_handle, offset);
    DWORD read = 0;
    if (!ReadFile(m_handle, buffer, bytes, &read, nullptr) || read > bytes)
        read = 0;
    if (read < bytes)
        memset(static_cast<uint8_t*>(buffer) + read, 0, bytes - read);
}

static void DiskFull() {
    MessageBoxA(nullptr, "Disk full!", "Error", MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
    ExitProcess(1);
}

void IoFile::Write(uint64_t offset, const void* buffer, uint32_t bytes) {
    Seek(m_handle, offset);
    DWORD written = 0;
    if (WriteFile(m_handle, buffer, bytes, &written, nullptr) && written == bytes)
        return;
    DWORD error = GetLastError();
    if (error == ERROR_DISK_FULL)
        DiskFull();
    // Nobody waits for a write's result: say it where it happens.
    LogMsg(2, "WriteFile failed [%#x], %u of %u bytes at %#llx", unsigned(error), unsigned(written),
           unsigned(bytes), static_cast<unsigned long long>(offset));
}

void IoFile::SetEnd(uint64_t size) {
    ASSERT(size != IO_FILE_DONT_TRUNCATE);
    LONG high = static_cast<LONG>(size >> 32);
    SetLastError(NO_ERROR);
    DWORD low = SetFilePointer(m_handle, static_cast<LONG>(size), &high, FILE_BEGIN);
    if (low != INVALID_SET_FILE_POINTER || GetLastError() == NO_ERROR)
        SetEndOfFile(m_handle);
}

void IoFile::CloseNow() {
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
}

// Only the opener queues, so no operation is queued once it has let go.
uint32_t IoFile::Queue(W9xFileOp* op) {
    ++m_unrun;
    return IoOpQueue(this, reinterpret_cast<uintptr_t>(op));
}

void IoFile::Execute(W9xFileOp* op) {
    IoFileOpInfo& info = op->info;
    switch (op->code) {
        case IO_FILE_OP_READ:
            Read(JoinSize(info.rw.offsetLow, info.rw.offsetHigh), info.rw.buffer, info.rw.bytes);
            break;
        case IO_FILE_OP_WRITE:
            Write(JoinSize(info.rw.offsetLow, info.rw.offsetHigh), info.rw.buffer, info.rw.bytes);
            break;
        case IO_FILE_OP_FLUSH: {
            uint64_t size = JoinSize(info.flush.sizeLow, info.flush.sizeHigh);
            if (size != IO_FILE_DONT_TRUNCATE)
                SetEnd(size);
            info.flush.result = FlushFileBuffers(m_handle) ? 0 : ExeMapWin32Error();
            break;
        }
        case IO_FILE_OP_BARRIER:
            break;
        default:
            ASSERT_NO_CASE(op->code);
    }
}

// Hand over hand: the file's lock is held before the queue's lock goes, so
// the next worker cannot start this file's next operation before this one ends.
void IoFile::OpRun(uintptr_t param, CCritSect* opLock, uint32_t opId) {
    W9xFileOp* op = reinterpret_cast<W9xFileOp*>(param);
    CritSectEnter(&m_lock);
    CritSectLeave(opLock);
    Execute(op);
    if (!--m_unrun && m_openerGone)
        CloseNow();
    CritSectLeave(&m_lock);
    if (op->notify) {
        op->info.opId = opId;
        m_notify(this, op->code, &op->info, &m_userValue);
    }
}

//---------------------------------------------------------------------------
// Opening
//---------------------------------------------------------------------------

static HANDLE W9xCreateFile(const wchar_t* path, DWORD access, DWORD shareMode, DWORD disposition,
                            DWORD attributes) {
    return OsCreateFile(path, access, shareMode, nullptr, disposition, attributes, nullptr);
}

static bool W9xIsDirectory(const wchar_t* path) {
    DWORD attributes = OsGetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The error of a failed open: a directory is not a disk file (2), although
// the system reports access denied.
static uint32_t W9xOpenError(const wchar_t* path) {
    uint32_t error = ExeMapWin32Error();
    if (error == 4 && W9xIsDirectory(path))
        error = 2;
    return error;
}

// Steps shared by both opens once a handle exists: only disk files, the size
// and time when asked, then the file object.
static IoFile* W9xFileCreate(HANDLE handle, IoFileNotifyProc notify, uint32_t* errorOut, uintptr_t userValue,
                             uint64_t* sizeOut, uint64_t* timeOut) {
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        *errorOut = 2;
        CloseHandle(handle);
        return nullptr;
    }
    if (sizeOut) {
        DWORD high = 0;
        DWORD low = GetFileSize(handle, &high);
        if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
            *errorOut = ExeMapWin32Error();
            CloseHandle(handle);
            return nullptr;
        }
        *sizeOut = JoinSize(low, high);
    }
    if (timeOut) {
        FILETIME written = {};
        GetFileTime(handle, nullptr, nullptr, &written);
        *timeOut = JoinSize(written.dwLowDateTime, written.dwHighDateTime);
    }
    return new IoFile(handle, notify, userValue);
}

IoFile* W9xFileOpen(const wchar_t* fullPath, IoFileNotifyProc notify, uint32_t* errorOut, uint32_t flags,
                    uintptr_t userValue, uint64_t* sizeOut, uint64_t* timeOut) {
    const uint32_t FLAGS = IO_FILE_OPEN_WRITE | IO_FILE_OPEN_SHARED_READ;
    if ((flags & FLAGS) == FLAGS)
        ErrAssert("(flags & FLAGS) != FLAGS", __FILE__, __LINE__);
    ExeInitialize();

    HANDLE handle = INVALID_HANDLE_VALUE;
    if (!(flags & IO_FILE_OPEN_SHARED_READ)) {
        bool create = (flags & IO_FILE_OPEN_WRITE) && !(flags & IO_FILE_OPEN_MUST_EXIST);
        handle = W9xCreateFile(fullPath, GENERIC_READ | GENERIC_WRITE, 0, create ? OPEN_ALWAYS : OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL);
        *errorOut = handle != INVALID_HANDLE_VALUE ? 0 : W9xOpenError(fullPath);
    } else {
        *errorOut = 5;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        if (flags & IO_FILE_OPEN_WRITE)
            return nullptr;
        handle = W9xCreateFile(fullPath, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
        if (handle == INVALID_HANDLE_VALUE) {
            *errorOut = W9xOpenError(fullPath);
            return nullptr;
        }
    }
    return W9xFileCreate(handle, notify, errorOut, userValue, sizeOut, timeOut);
}

IoFile* W9xFileOpenEx(const wchar_t* path, IoFileNotifyProc notify, uint32_t* errorOut, uint32_t access,
                      uint32_t creationDisposition, uint32_t shareMode, uint32_t attributes, uintptr_t userValue,
                      uint64_t* sizeOut, uint64_t* timeOut) {
    ExeInitialize();
    HANDLE handle = W9xCreateFile(path, access, shareMode, creationDisposition, attributes);
    *errorOut = ExeMapWin32Error();
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return W9xFileCreate(handle, notify, errorOut, userValue, sizeOut, timeOut);
}

//---------------------------------------------------------------------------
// Operations
//---------------------------------------------------------------------------

void* W9xIoAlloc(size_t bytes) { return MemAlloc(bytes, 0, W9X_FILE_SOURCE, __LINE__); }

void W9xMemFreePlain(void* block) { MemFree(block); }

void W9xFileSetSize(IoFile* file, uint64_t size) {
    CritSectEnter(&file->m_lock);
    if (size != IO_FILE_DONT_TRUNCATE)
        file->SetEnd(size);
    file->m_openerGone = true;
    if (!file->m_unrun)
        file->CloseNow();
    CritSectLeave(&file->m_lock);
    file->OpRelease();
}

static uint32_t W9xQueue(IoFile* file, uint32_t code, uint32_t notify, uintptr_t param, uint32_t word0,
                         uint32_t word1, void* buffer, uint32_t bytes) {
    W9xFileOp* op = static_cast<W9xFileOp*>(MemAlloc(sizeof(W9xFileOp), MEM_FLAG_ZERO, W9X_FILE_SOURCE, __LINE__));
    op->code = code;
    op->notify = notify ? 1 : 0;
    op->info.param = param;
    op->info.rw.offsetLow = word0;
    op->info.rw.offsetHigh = word1;
    op->info.rw.buffer = buffer;
    op->info.rw.bytes = bytes;
    return file->Queue(op);
}

uint32_t W9xFileRead(IoFile* file, uint64_t offset, void* buffer, uint32_t bytes, uint32_t flags, uintptr_t param) {
    if (flags & IO_FILE_NOW) {
        file->Read(offset, buffer, bytes);
        return 0;
    }
    return W9xQueue(file, IO_FILE_OP_READ, flags & IO_FILE_NOTIFY, param, uint32_t(offset), uint32_t(offset >> 32),
                    buffer, bytes);
}

uint32_t W9xFileWrite(IoFile* file, uint64_t offset, const void* buffer, uint32_t bytes, uint32_t flags,
                      uintptr_t param) {
    if (flags & IO_FILE_NOW) {
        file->Write(offset, buffer, bytes);
        return 0;
    }
    return W9xQueue(file, IO_FILE_OP_WRITE, flags & IO_FILE_NOTIFY, param, uint32_t(offset), uint32_t(offset >> 32),
                    const_cast<void*>(buffer), bytes);
}

uint32_t W9xFileFlush(IoFile* file, uint64_t size, uint32_t notifyFlag, uintptr_t param) {
    W9xFileOp* op = static_cast<W9xFileOp*>(MemAlloc(sizeof(W9xFileOp), MEM_FLAG_ZERO, W9X_FILE_SOURCE, __LINE__));
    op->code = IO_FILE_OP_FLUSH;
    op->notify = notifyFlag ? 1 : 0;
    op->info.param = param;
    op->info.flush.sizeLow = uint32_t(size);
    op->info.flush.sizeHigh = uint32_t(size >> 32);
    return file->Queue(op);
}

uint32_t W9xFileBarrier(IoFile* file, uint32_t notifyFlag, uintptr_t param) {
    return W9xQueue(file, IO_FILE_OP_BARRIER, notifyFlag, param, 0, 0, nullptr, 0);
}

uint32_t W9xFileSetTime(IoFile* file, uint64_t fileTime) {
    FILETIME written = {uint32_t(fileTime), uint32_t(fileTime >> 32)};
    return SetFileTime(file->m_handle, nullptr, nullptr, &written) ? 1 : 0;
}
