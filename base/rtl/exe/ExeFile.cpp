// The file layer's shared parts: lock, table of open files, buffers, the
// notify procedure, the throttle and text conversion.
#include "base/rtl/exe/ExeFile.h"

#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

#include <atomic>
#include <cstring>
#include <new>

// State shared by the whole layer and guarded by its lock. bytesInFlight is the sum of m_ioBytes
// over the reads and writes started and not yet completed; a throttle of 0 means no limit.
struct ExeFileLayer {
    CCritSect                            lock;
    THashTable<ExeFileConn, CHashKeyStrI> openFiles;
    uint32_t                             bytesInFlight = 0;
    uint32_t                             throttle = 0;

    ExeFileLayer() : openFiles(HASH_OFFSET(ExeFileConn, m_link)) { CritSectInit(&lock); }
};

// Built on first use and kept to the end of the process: files may be
// released from static destructors and platform workers.
static ExeFileLayer* Layer() {
    // Raw storage with placement new registers no destructor, so nothing tears the layer down at
    // process exit.
    alignas(ExeFileLayer) static unsigned char storage[sizeof(ExeFileLayer)];
    static ExeFileLayer* layer = new (storage) ExeFileLayer;
    return layer;
}

CCritSect* FileLayerLock() { return &Layer()->lock; }

uint32_t ArcGetBytesInFlight() {
    CCritSectHold hold(FileLayerLock());
    return Layer()->bytesInFlight;
}

//============================================================================
// Open files
//============================================================================
bool ExeFileConn::operator==(const CHashKeyStrI& key) const { return !StrCmpI(m_path, key.GetString()); }

ExeFileConn::~ExeFileConn() {
    if (Layer()->openFiles.IsLinked(this))
        Layer()->openFiles.Unlink(this);
    // A derived destructor runs first and may already have passed the connection to IoFileSetSize
    // with a real size; it then sets m_conn to null so that this call is skipped.
    if (m_conn)
        IoFileSetSize(m_conn, IO_FILE_DONT_TRUNCATE);
    MemFree(m_path);
}

// Takes no lock itself: the caller holds the layer lock, and the answer holds only as long as that
// lock is kept.
bool ExeFileIsOpen(const wchar_t* path) { return Layer()->openFiles.Find(CHashKeyStrI(path)) != nullptr; }

uint32_t ExeFileOpenCount() {
    CCritSectHold hold(FileLayerLock());
    uint32_t count = 0;
    for (ExeFileConn* c = Layer()->openFiles.Head(); c; c = Layer()->openFiles.Next(c))
        ++count;
    return count;
}

// Runs under the caller's hold of the layer lock and returns a connection carrying one reference
// for the caller. A path that is already open shares its connection, so a caller sets up per-file
// state only when existing comes back false.
ExeFileConn* ExeFileConnect(const wchar_t* path, uint32_t flags, uint32_t kind, ExeFileCreateProc create,
                            uint32_t* error, bool* existing) {
    *existing = false;
    if (ExeFileConn* conn = Layer()->openFiles.Find(CHashKeyStrI(path))) {
        // The object was built by the create procedure of its own kind and callers cast the result
        // to that type, so one path cannot serve two kinds at once.
        if (conn->m_kind != kind) {
            *error = FILE_ERROR_IN_USE;
            return nullptr;
        }
        if ((flags & FILE_OPEN_WRITE) && conn->m_openError) {
            *error = conn->m_openError;
            return nullptr;
        }
        conn->AddRef();
        *existing = true;
        return conn;
    }
    uint32_t platformFlags = 0;
    if (flags & FILE_OPEN_WRITE)
        platformFlags |= IO_FILE_OPEN_WRITE;
    if (flags & FILE_OPEN_SHARED)
        platformFlags |= IO_FILE_OPEN_SHARED_READ;
    uint32_t ioError = FILE_SUCCESS;
    uint64_t size = 0, time = 0;
    IoFile* file = IoFileOpen(path, ExeFileNotify, &ioError, platformFlags, 0, &size, &time);
    // A file may come back together with an error code. The connection is then still made and
    // keeps the code in m_openError, which refuses later opens for writing while readers go on
    // sharing it.
    ASSERT(file || (ioError != FILE_SUCCESS));
    if (!file) {
        *error = ioError;
        return nullptr;
    }
    ExeFileConn* conn = create();
    conn->AddRef();
    uint32_t chars = StrLen(path) + 1;
    conn->m_path = (wchar_t*)MemAlloc(chars * sizeof(wchar_t), 0, __FILE__, __LINE__);
    memcpy(conn->m_path, path, chars * sizeof(wchar_t));
    conn->m_conn = file;
    conn->m_openError = ioError;
    conn->m_kind = kind;
    conn->m_time = time;
    conn->m_fileSize = size;
    // Added once m_path is filled in, because the table's key comparison reads it.
    Layer()->openFiles.Add(conn, StrHashI(path));
    *error = ioError;
    return conn;
}

//============================================================================
// Buffers
//============================================================================
static std::atomic<uint32_t> s_bufferCount{0};

// The count is atomic because FileDataToText creates its buffers without holding the layer lock.
ExeFileBuffer::ExeFileBuffer() { ++s_bufferCount; }

ExeFileBuffer::~ExeFileBuffer() {
    if (m_derived)
        m_derived->Release();
    --s_bufferCount;
}

uint32_t ExeFileBufferCount() { return s_bufferCount; }

// Header and data share one block: the data starts right behind the object, followed by two spare
// bytes for the terminator that SetBytes writes.
void* ExeFileBuffer::operator new(size_t size, uint32_t dataBytes) {
    ASSERT((uint64_t)size + dataBytes + 2 < MAX_ALLOC);
    return MemAlloc(size + dataBytes + 2, 0, __FILE__, __LINE__);
}

void ExeFileBuffer::operator delete(void* block) { MemFree(block); }
void ExeFileBuffer::operator delete(void* block, uint32_t) { MemFree(block); }

ExeFileBuffer* ExeFileBuffer::Create(uint32_t bytes) {
    ExeFileBuffer* buffer = new (bytes) ExeFileBuffer;
    buffer->m_allocBytes = bytes;
    buffer->SetBytes(bytes);
    buffer->AddRef();
    return buffer;
}

// Like Create, gives a buffer with one reference, but returns null when the size or the allocation
// is too large. The limit is tested in 64 bits, ahead of the casts to uint32_t.
ExeFileBuffer* ExeFileBuffer::TryCreate(uint64_t bytes) {
    if (bytes + sizeof(ExeFileBuffer) + 2 >= MAX_ALLOC)
        return nullptr;
    void* block = MemAlloc(sizeof(ExeFileBuffer) + (size_t)bytes + 2, MEM_FLAG_MAY_FAIL, __FILE__, __LINE__);
    if (!block)
        return nullptr;
    // The global placement form has to be named, since the class's own operator new hides it.
    ExeFileBuffer* buffer = ::new (block) ExeFileBuffer;
    buffer->m_allocBytes = (uint32_t)bytes;
    buffer->SetBytes((uint32_t)bytes);
    buffer->AddRef();
    return buffer;
}

// Valid only for the exact pointer that Data() gave: the header is found by stepping back one
// object from it.
ExeFileBuffer* ExeFileBuffer::FromData(const void* data) {
    ASSERT(data);
    return (ExeFileBuffer*)data - 1;
}

// Changes the length in use within the fixed allocation. The two zero bytes behind it end the data
// both as narrow text and as UTF-16, even at length 0.
void ExeFileBuffer::SetBytes(uint32_t bytes) {
    ASSERT(bytes <= m_allocBytes);
    m_totalBytes = bytes;
    Data()[bytes] = 0;
    Data()[bytes + 1] = 0;
}

// All locks together hold one reference, taken by the first and dropped by the last: of two locks
// and two unlocks, only the first lock and the second unlock touch the reference count.
void ExeBufferLock(ExeFileBuffer* buffer) {
    if (!buffer->m_lockCount++)
        buffer->AddRef();
}

void ExeBufferUnlock(ExeFileBuffer* buffer) {
    ASSERT(buffer->m_lockCount);
    if (!--buffer->m_lockCount)
        buffer->Release();
}

void ArcFileUnlock(const void* data) {
    ASSERT(data);
    CCritSectHold hold(FileLayerLock());
    ExeBufferUnlock(ExeFileBuffer::FromData(data));
}

// The references taken here keep buffer and issuer alive until ExeFileNotify drops them.
static void StartIo(ExeFileBuffer* buffer, IoFile* file, uint32_t bytes, CRefObject* issuer, bool notifyIssuer) {
    buffer->AddRef();
    issuer->AddRef();
    buffer->m_issuer = issuer;
    buffer->m_notifyIssuer = notifyIssuer;
    buffer->m_file = file;
    // Remembered separately because a failed CRC check sets m_totalBytes to 0, while the
    // completion must subtract exactly what was added here.
    buffer->m_ioBytes = bytes;
    Layer()->bytesInFlight += bytes;
}

void ExeBufferStartRead(ExeFileBuffer* buffer, IoFile* file, uint64_t offset, CRefObject* issuer) {
    ASSERT(buffer->m_op == OP_READY);
    StartIo(buffer, file, buffer->m_totalBytes, issuer, false);
    buffer->m_corrupt = false;
    // The caller holds the layer lock, so a completion arriving on another thread waits in
    // ExeFileNotify until m_ioId and m_op are set below.
    buffer->m_ioId = IoFileRead(file, offset, buffer->Data(), buffer->m_totalBytes, IO_FILE_NOTIFY, (uintptr_t)buffer);
    ASSERT(buffer->m_ioId);
    buffer->m_op = OP_READING;
}

void ExeBufferStartWrite(ExeFileBuffer* buffer, IoFile* file, uint64_t offset, uint32_t dataFrom, uint32_t bytes,
                         CRefObject* issuer, bool notifyIssuer) {
    ASSERT(buffer->m_op == OP_READY);
    // Written as a subtraction so that the sum cannot wrap. With 100 bytes in the buffer, a write
    // of 50 from 60 fails, as 60 is more than 100 - 50.
    ASSERT(bytes <= buffer->m_totalBytes && dataFrom <= buffer->m_totalBytes - bytes);
    ASSERT(!buffer->m_crc);
    StartIo(buffer, file, bytes, issuer, notifyIssuer);
    buffer->m_ioId =
        IoFileWrite(file, offset, buffer->Data() + dataFrom, bytes, IO_FILE_NOTIFY, (uintptr_t)buffer);
    ASSERT(buffer->m_ioId);
    buffer->m_op = OP_WRITING;
}

// Entered and left with the layer lock held, but drops it while waiting, so other state may have
// changed on return. The caller must hold a reference or lock that keeps the buffer alive.
void ExeBufferWaitRead(ExeFileBuffer* buffer) {
    // The read may have run before its completion is handled: then only the
    // notification is awaited.
    for (uint32_t tries = 0; buffer->m_op == OP_READING; ++tries) {
        // Copied while the lock is held, because the completion clears both fields.
        IoFile* file = buffer->m_file;
        uint32_t id = buffer->m_ioId;
        ASSERT(id);
        CritSectLeave(FileLayerLock());
        if (tries)
            ExeSleep(tries > 10 ? 1 : 0);
        IoOpWait(file, id, 0xFFFFFFFF);
        CritSectEnter(FileLayerLock());
    }
}

// Returns the slot's buffer locked and with no read pending. The lock taken before the wait keeps
// the buffer alive; if a write replaced the slot's buffer meanwhile, the stale one is unlocked and
// the new one tried.
ExeFileBuffer* ExeBufferLockCurrent(ExeFileBuffer* const* slot) {
    for (;;) {
        ExeFileBuffer* buffer = *slot;
        ExeBufferLock(buffer);
        ExeBufferWaitRead(buffer);
        if (*slot == buffer)
            return buffer;
        ExeBufferUnlock(buffer);
    }
}

//============================================================================
// Completions
//============================================================================
// Checks a read's bytes against the expected CRC (a mismatch empties the
// buffer and marks it corrupt), then runs the owner's work on intact bytes.
static void FinishRead(ExeFileBuffer* buffer) {
    if (buffer->m_crc) {
        if (CrcCompute(0, buffer->Data(), buffer->m_totalBytes) != buffer->m_crc) {
            buffer->SetBytes(0);
            buffer->m_extraBytes = 0;
            buffer->m_corrupt = true;
        }
        buffer->m_crc = 0;
    }
    ExeReadDoneProc done = buffer->m_readDone;
    // Detached before the call, so it runs at most once per read and is dropped without running
    // when the data is corrupt.
    buffer->m_readDone = nullptr;
    if (done && !buffer->m_corrupt)
        done(buffer);
}

void ExeFileNotify(IoFile*, uint32_t code, void* info, uintptr_t*) {
    CCritSectHold hold(FileLayerLock());
    IoFileOpInfo* op = (IoFileOpInfo*)info;
    // Flushes and barriers carry the connection as their parameter; reads and writes carry the
    // buffer.
    if (code == IO_FILE_OP_FLUSH || code == IO_FILE_OP_BARRIER) {
        ((ExeFileConn*)op->param)->Completion(code, op->opId);
        return;
    }
    ExeFileBuffer* buffer = (ExeFileBuffer*)op->param;
    CRefObject* issuer = buffer->m_issuer;
    // The buffer is still marked busy here, so the issuer must not start another operation on this
    // same buffer from Completion: the OP_READY assertion would fire. The disk file's ordered
    // growth writes one buffer twice, with a flush in between.
    if (buffer->m_notifyIssuer)
        ((ExeFileConn*)issuer)->Completion(code, op->opId);
    ASSERT((code != IO_FILE_OP_READ) || (buffer->m_op == OP_READING));
    ASSERT((code != IO_FILE_OP_WRITE) || (buffer->m_op == OP_WRITING));
    if (code == IO_FILE_OP_READ)
        FinishRead(buffer);
    buffer->m_file = nullptr;
    buffer->m_ioId = 0;
    buffer->m_op = OP_READY;
    buffer->m_issuer = nullptr;
    Layer()->bytesInFlight -= buffer->m_ioBytes;
    // These come last, as either may destroy its object; the issuer was copied to a local because
    // the buffer's field is already cleared.
    issuer->Release();
    buffer->Release();
}

//============================================================================
// Throttle
//============================================================================
void ExeThrottleWait() {
    // Completions need the lock to lower bytesInFlight, so it is released on each round, and
    // callers must wait before they look at shared state. With a limit of 1000, 999 bytes in
    // flight pass, and the next operation may then exceed the limit.
    for (uint32_t tries = 0; Layer()->throttle && Layer()->bytesInFlight >= Layer()->throttle; ++tries) {
        CritSectLeave(FileLayerLock());
        ExeSleep(tries ? 1 : 0);
        CritSectEnter(FileLayerLock());
    }
}

void ExeThrottleSet(uint32_t bytes) { Layer()->throttle = bytes; }

//============================================================================
// Text
//============================================================================
const void* FileDataToText(const void* data, uint32_t bytes, uint32_t* bytesOut) {
    ASSERT(data);
    ASSERT(bytesOut);
    const uint8_t* in = (const uint8_t*)data;
    // The bytes FF FE mark little-endian UTF-16 and FE FF big-endian; data with neither mark is
    // converted as narrow text.
    bool marked = bytes >= 2 && in[0] == 0xFF && in[1] == 0xFE;
    bool swapped = bytes >= 2 && in[0] == 0xFE && in[1] == 0xFF;
    // UTF-16 text ends after its last whole unit, so the buffer's two zero
    // bytes always make the zero unit that ends it; an odd trailing byte is
    // dropped. Only an odd length needs a copy for that.
    uint32_t units = bytes & ~1u;
    // The input is returned as it is and stays locked by the caller's existing lock. FF FE 41 00
    // 42 has 5 bytes but 4 in whole units, so it takes the copy below and loses the 42.
    if (marked && units == bytes) {
        *bytesOut = bytes;
        return data;
    }
    // Narrow text doubles: a size near the largest block cannot be had, and
    // the text then comes back empty (the mark alone).
    ExeFileBuffer* text = ExeFileBuffer::TryCreate(marked || swapped ? (uint64_t)units : 2 * (uint64_t)bytes + 2);
    if (!text) {
        LogMsg(2, "Text of %u bytes is too large to convert", bytes);
        text = ExeFileBuffer::Create(2);
        const wchar_t mark = 0xFEFF;
        memcpy(text->Data(), &mark, 2);
    } else if (marked) {
        memcpy(text->Data(), in, units);
    } else if (swapped) {
        for (uint32_t i = 0; i < units; i += 2) {
            text->Data()[i] = in[i + 1];
            text->Data()[i + 1] = in[i];
        }
    } else {
        // Room for the mark and one unit per byte: "abc" gives 2 * 3 + 2 = 8 bytes, with the
        // terminating unit in the two bytes behind them. When the conversion yields fewer units,
        // the rest stays zero.
        memset(text->Data(), 0, 2 * bytes + 2);
        wchar_t* out = (wchar_t*)text->Data();
        out[0] = 0xFEFF;
        // The narrow text is terminated by the buffer's two zero bytes.
        OsStrToWide(out + 1, (const char*)data, bytes + 1);
    }
    // The conversion ran without the layer lock, relying on the caller's lock on the input. That
    // lock now moves to the result: the old pointer must no longer be used, and the returned one
    // is what the caller unlocks.
    CCritSectHold hold(FileLayerLock());
    ExeBufferUnlock(ExeFileBuffer::FromData(data));
    ExeBufferLock(text);
    // Drops the creation reference only after locking, which leaves the lock's reference as the
    // one that keeps the text alive.
    text->Release();
    *bytesOut = text->m_totalBytes;
    return text->Data();
}
