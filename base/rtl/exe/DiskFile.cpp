// Stand-alone files: the whole file in one buffer, read at open; a write
// replaces the buffer and goes out through a queue that keeps at most one
// platform write in flight and can put flushes between writes.
#include "base/rtl/exe/ExeFile.h"

#include "base/os/win32/OsFile.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <algorithm>
#include <cstring>
#include <deque>

// A queued write of a buffer's bytes at the same offset in the file, maybe
// after a flush, or a truncating flush (no buffer; the size in offset).
struct ExeWriteReq {
    uint64_t       offset;
    uint32_t       bytes;
    bool           flushBeforeIssue;
    ExeFileBuffer* buffer;
};

struct ExeDiskFile : ExeFileConn {
    ExeFileBuffer*          m_buffer = nullptr;
    uint32_t                m_flushCount = 0;
    uint32_t                m_writeCount = 0;
    std::deque<ExeWriteReq> m_queue;
    uint64_t                m_writtenEnd = 0; // how far the file may reach on disk
    uint64_t                m_size = 0;       // size at open, then of the last write
    uint32_t                m_ioCount = 0;    // flushes in flight

    ~ExeDiskFile() override;
    void Completion(uint32_t code, uint32_t opId) override;
};

static ExeFileConn* CreateDiskFile() { return new ExeDiskFile; }

ExeDiskFile::~ExeDiskFile() {
    ASSERT(m_queue.empty());
    if (m_buffer)
        m_buffer->Release();
    // Bytes written beyond the last write's size are cut off.
    if (m_writtenEnd > m_size) {
        IoFileSetSize(m_conn, m_size);
        m_conn = nullptr;
    }
}

//============================================================================
// The write queue
//============================================================================
static bool IsBusy(const ExeDiskFile* file) {
    return file->m_flushCount || file->m_writeCount || !file->m_queue.empty();
}

static void StartFlush(ExeDiskFile* file, uint64_t size) {
    ++file->m_flushCount;
    if (!file->m_ioCount++)
        file->AddRef();
    IoFileFlush(file->m_conn, size, 1, (uintptr_t)file);
}

static void StartWrite(ExeDiskFile* file, const ExeWriteReq& req) {
    ASSERT(!file->m_writeCount);
    ++file->m_writeCount;
    file->m_writtenEnd = std::max(file->m_writtenEnd, req.offset + req.bytes);
    ExeBufferStartWrite(req.buffer, file->m_conn, req.offset, (uint32_t)req.offset, req.bytes, file, true);
}

static void Enqueue(ExeDiskFile* file, const ExeWriteReq& req) {
    if (file->m_queue.empty())
        file->AddRef();
    if (req.buffer)
        req.buffer->AddRef();
    file->m_queue.push_back(req);
}

// Issues a write of buffer's bytes [offset, offset + bytes) at offset, or
// (without a buffer) a truncating flush to offset.
static void Issue(ExeDiskFile* file, const ExeWriteReq& req) {
    ASSERT(req.buffer || !req.flushBeforeIssue);
    bool busy = IsBusy(file);
    if (!busy && !req.buffer) {
        file->m_writtenEnd = req.offset;
        StartFlush(file, req.offset);
    } else if (!busy && !req.flushBeforeIssue) {
        StartWrite(file, req);
    } else {
        Enqueue(file, req);
        if (req.flushBeforeIssue && !busy && !file->m_flushCount)
            StartFlush(file, IO_FILE_DONT_TRUNCATE);
    }
}

void ExeDiskFile::Completion(uint32_t code, uint32_t) {
    if (code == IO_FILE_OP_FLUSH) {
        ASSERT(m_flushCount);
        --m_flushCount;
        ASSERT(m_ioCount);
        --m_ioCount;
    } else if (code == IO_FILE_OP_WRITE) {
        ASSERT(m_writeCount);
        --m_writeCount;
    }
    // The references this completion may drop go last: the object may go with them.
    bool dropIo = code == IO_FILE_OP_FLUSH && !m_ioCount;
    bool dropQueue = false;
    if (!m_queue.empty()) {
        ExeWriteReq& head = m_queue.front();
        if (code == IO_FILE_OP_WRITE && head.flushBeforeIssue) {
            head.flushBeforeIssue = false;
            StartFlush(this, IO_FILE_DONT_TRUNCATE);
        } else if (!m_flushCount) {
            ExeWriteReq req = head;
            m_queue.pop_front();
            if (req.buffer) {
                StartWrite(this, req);
                req.buffer->Release();
            } else {
                m_writtenEnd = req.offset;
                StartFlush(this, req.offset);
            }
            dropQueue = m_queue.empty();
        }
    }
    if (dropIo)
        Release();
    if (dropQueue)
        Release();
}

//============================================================================
// Operations
//============================================================================
ExeDiskFile* DiskFileOpen(const wchar_t* path, uint32_t flags, uint32_t* error) {
    ASSERT(path);
    ASSERT(*path);
    ASSERT(error);
    CCritSectHold hold(FileLayerLock());
    ExeThrottleWait();
    bool existing;
    ExeDiskFile* file = (ExeDiskFile*)ExeFileConnect(path, flags, FILE_KIND_DISK, CreateDiskFile, error, &existing);
    if (!file)
        return nullptr;
    if (!existing)
        file->m_size = file->m_writtenEnd = file->m_fileSize;
    if ((flags & FILE_OPEN_READ) && !file->m_buffer) {
        // The whole file must fit one buffer: a larger file cannot be read.
        file->m_buffer = ExeFileBuffer::TryCreate(file->m_size);
        if (!file->m_buffer) {
            LogMsg(2, "File of %llu bytes is too large to read", (unsigned long long)file->m_size);
            file->Release();
            *error = FILE_ERROR_ACCESS;
            return nullptr;
        }
        if (file->m_size)
            ExeBufferStartRead(file->m_buffer, file->m_conn, 0, file);
    }
    return file;
}

uint32_t DiskFileIsReady(ExeDiskFile* file) {
    ASSERT(file);
    CCritSectHold hold(FileLayerLock());
    ASSERT(file->m_buffer);
    return file->m_buffer->m_op != OP_READING;
}

const void* DiskFileLock(ExeDiskFile* file, uint32_t* bytes) {
    ASSERT(file);
    ASSERT(bytes);
    CCritSectHold hold(FileLayerLock());
    ASSERT(file->m_buffer);
    ExeFileBuffer* buffer = ExeBufferLockCurrent(&file->m_buffer);
    *bytes = buffer->m_totalBytes;
    return buffer->Data();
}

void DiskFileWrite(ExeDiskFile* file, const void* data, uint32_t bytes, bool ordered) {
    ASSERT(file);
    ASSERT(data || !bytes);
    CCritSectHold hold(FileLayerLock());
    ExeThrottleWait();
    ExeFileBuffer* buffer = ExeFileBuffer::Create(bytes);
    if (bytes)
        memcpy(buffer->Data(), data, bytes);
    if (file->m_buffer)
        file->m_buffer->Release();
    file->m_buffer = buffer;

    uint64_t n = bytes, s = file->m_size;
    if (ordered && n > s) {
        // The new tail first; the old bytes are replaced only once it is on disk.
        Issue(file, {s, (uint32_t)(n - s), false, buffer});
        if (s)
            Issue(file, {0, (uint32_t)s, true, buffer});
    } else if (ordered && n != s) {
        if (n)
            Issue(file, {0, (uint32_t)n, false, buffer});
        Issue(file, {n, 0, false, nullptr});
    } else if (n) {
        Issue(file, {0, (uint32_t)n, false, buffer});
    }
    file->m_size = n;
}

uint32_t DiskFileDelete(const wchar_t* path, uint32_t* error) {
    ASSERT(path);
    ASSERT(*path);
    ASSERT(error);
    CCritSectHold hold(FileLayerLock());
    if (ExeFileIsOpen(path)) {
        *error = FILE_ERROR_IN_USE;
        return 0;
    }
    if (!OsDeleteFile(path)) {
        *error = FILE_ERROR_ACCESS;
        return 0;
    }
    return 1;
}

uint64_t DiskFileGetTime(ExeDiskFile* file) {
    ASSERT(file);
    CCritSectHold hold(FileLayerLock());
    return file->m_time;
}

void DiskFileRelease(ExeDiskFile* file) {
    ASSERT(file);
    CCritSectHold hold(FileLayerLock());
    file->Release();
}
