// What the archive and stand-alone halves of the file layer share: the layer
// lock, the table of open files, the file buffers, the notify procedure and
// the throttle. Private to base/rtl/exe.
#pragma once
#include "base/os/CritSect.h"
#include "base/os/IoFile.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Hash.h"
#include "base/rtl/exe/ArcFile.h"

#include <cstdint>

enum : uint32_t {
    FILE_KIND_DISK    = 0,
    FILE_KIND_ARCHIVE = 1,
};

enum : uint32_t {
    OP_READY   = 0,
    OP_READING = 1,
    OP_WRITING = 2,
};

constexpr uint32_t FILE_THROTTLE_COPY = 0x4000000; // bytes in flight while archives are copied

// Every guarded object and manager call is under this lock.
CCritSect* FileLayerLock();

// An open operating-system file (an archive or a stand-alone file), entered
// in the table of open files under its full path.
struct ExeFileConn : CRefObject {
    wchar_t*                 m_path = nullptr;
    IoFile*                  m_conn = nullptr;
    uint32_t                 m_openError = 0; // 0: read-write; else why it is read-only
    uint32_t                 m_kind = FILE_KIND_DISK;
    uint64_t                 m_time = 0;
    uint64_t                 m_fileSize = 0;
    THashLink<ExeFileConn>   m_link;

    bool operator==(const CHashKeyStrI& key) const;
    // A flush (0), barrier (2) or notified write (3) issued for this object
    // completed. Notifications of one file's operations may arrive in another
    // order than the operations ran; opId tells them apart.
    virtual void Completion(uint32_t code, uint32_t opId) = 0;
    ~ExeFileConn() override;
};

// Finds or opens path as the given kind; create makes the object for a new
// file. Null with *error on failure; an existing object gets one more reference.
typedef ExeFileConn* (*ExeFileCreateProc)();
ExeFileConn* ExeFileConnect(const wchar_t* path, uint32_t flags, uint32_t kind, ExeFileCreateProc create,
                            uint32_t* error, bool* existing);
// Whether a path is in the table of open files.
bool ExeFileIsOpen(const wchar_t* path);
// Files of either kind open now (takes the lock; for tests and diagnostics).
uint32_t ExeFileOpenCount();

struct ExeFileBuffer;
// Work its owner gives a buffer's read, run on the thread that completes the
// read (a worker, or the thread that waits for a read no worker has taken
// yet) when the bytes arrived intact, before the read counts as done. Called
// with the layer lock held; it may leave the lock while it works on the bytes
// and holds it again on return. Until then the buffer stays OP_READING and
// referenced, so waiters keep waiting and nothing else touches its bytes.
typedef void (*ExeReadDoneProc)(ExeFileBuffer* buffer);

// Bytes of a file held in one block with the buffer, followed by two zeros.
struct ExeFileBuffer : CRefObject {
    bool         m_corrupt = false;
    uint32_t     m_crc = 0;        // expected of the read; 0 = no check
    uint32_t     m_extraBytes = 0;
    IoFile*      m_file = nullptr; // of the operation in progress
    uint32_t     m_ioId = 0;
    uint32_t     m_ioBytes = 0;
    uint32_t     m_lockCount = 0;
    CRefObject*  m_issuer = nullptr; // held while the operation runs
    bool         m_notifyIssuer = false;
    uint32_t     m_totalBytes = 0;
    uint32_t     m_allocBytes = 0;
    uint32_t     m_op = OP_READY;
    ExeReadDoneProc m_readDone = nullptr; // taken by the read's completion
    ExeFileBuffer*  m_derived = nullptr;  // made by m_readDone for the owner; released with this buffer

    ExeFileBuffer();
    ~ExeFileBuffer() override;

    // A buffer of bytes (contents undefined, terminated) with one reference.
    static ExeFileBuffer* Create(uint32_t bytes);
    // As Create for a size read from a file: null when it cannot be had.
    static ExeFileBuffer* TryCreate(uint64_t bytes);
    static ExeFileBuffer* FromData(const void* data);
    uint8_t* Data() { return (uint8_t*)(this + 1); }
    // Sets the byte count (at most the allocation) and terminates the data.
    void SetBytes(uint32_t bytes);

    static void* operator new(size_t size, uint32_t dataBytes);
    static void  operator delete(void* block);
    static void  operator delete(void* block, uint32_t dataBytes);
};

// Buffers alive now (for tests and diagnostics).
uint32_t ExeFileBufferCount();

void ExeBufferLock(ExeFileBuffer* buffer);
void ExeBufferUnlock(ExeFileBuffer* buffer);
// Starts the buffer's read of its whole size, or the write of its bytes
// [dataFrom, dataFrom + bytes) at offset; references on the buffer and the
// issuer are held until completion, when the issuer's Completion is called
// if notifyIssuer is set.
void ExeBufferStartRead(ExeFileBuffer* buffer, IoFile* file, uint64_t offset, CRefObject* issuer);
void ExeBufferStartWrite(ExeFileBuffer* buffer, IoFile* file, uint64_t offset, uint32_t dataFrom, uint32_t bytes,
                         CRefObject* issuer, bool notifyIssuer);
// Waits, with the lock released, until the buffer's read is done.
void ExeBufferWaitRead(ExeFileBuffer* buffer);
// Locks the buffer that *slot holds once its read is done; the slot may be
// given a newer buffer while the lock is released, which is then taken
// instead. Returns the locked buffer. File-layer lock held.
ExeFileBuffer* ExeBufferLockCurrent(ExeFileBuffer* const* slot);

// The platform notify procedure of every file of this layer.
void ExeFileNotify(IoFile* file, uint32_t code, void* info, uintptr_t* userValue);

// Waits while the throttle is on and the bytes in flight reach it.
void ExeThrottleWait();
void ExeThrottleSet(uint32_t bytes);
