// Archive streams as whole-file buffers: the archive object, its manager's
// I/O, stream records, locking with CRC check and expansion, writing with
// compression, and copying between archives.
#include "base/rtl/exe/ExeFile.h"

#include "base/compress/Cmp.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/exe/ArchiveMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

struct ExeOpenStream;

struct ExeArchive : ExeFileConn {
    ExeOpenStream*                        m_activeFile = nullptr; // whose buffer the next read or write concerns
    ArchiveMgr*                           m_archiveMgr = nullptr;
    bool                                  m_writable = false;
    bool                                  m_modified = false;
    THashTable<ExeOpenStream, uint32_t>   m_hashTable;
    uint32_t                              m_ioCount = 0; // flushes and barriers in flight
    uint32_t                              m_lastFlushId = 0;

    ExeArchive();
    ~ExeArchive() override;
    void Completion(uint32_t code, uint32_t opId) override;
};

// One archive stream that is open or being written.
struct ExeOpenStream : CRefObject {
    bool                       m_set = false;
    uint32_t                   m_uniqueId = 0; // the stream's MFT index
    ExeArchive*                m_archive;
    uint32_t                   m_fileId;
    uint8_t                    m_stream;
    ExeFileBuffer*             m_buffer = nullptr;
    THashLink<ExeOpenStream>   m_link;

    ExeOpenStream(ExeArchive* archive, uint32_t fileId, uint32_t stream)
        : m_archive(archive), m_fileId(fileId), m_stream((uint8_t)stream) {
        archive->AddRef();
    }
    ~ExeOpenStream() override {
        if (m_set && m_archive->m_hashTable.IsLinked(this))
            m_archive->m_hashTable.Unlink(this);
        if (m_buffer)
            m_buffer->Release();
        m_archive->Release();
    }
    bool operator==(uint32_t id) const { return m_uniqueId == id; }
};

ExeArchive::ExeArchive() : m_hashTable(HASH_OFFSET(ExeOpenStream, m_link)) {}

ExeArchive::~ExeArchive() {
    if (m_hashTable.Head()) {
        char text[4096];
        size_t used = 0;
        text[0] = 0;
        for (ExeOpenStream* s = m_hashTable.Head(); s && used + 32 < sizeof(text); s = m_hashTable.Next(s))
            used += snprintf(text + used, sizeof(text) - used, "File 0x%x:0x%x\n", s->m_fileId, s->m_stream);
        ErrReportSection("Open files", text);
        ErrAssert("!m_hashTable.Head()", __FILE__, __LINE__);
    }
    if (m_archiveMgr) {
        uint64_t end = 0;
        ArchiveMgrDestroy(m_archiveMgr, &end);
        if (m_modified) {
            IoFileSetSize(m_conn, end);
            m_conn = nullptr;
        }
    }
}

void ExeArchive::Completion(uint32_t code, uint32_t opId) {
    // The manager waits for its latest flush: an earlier flush whose
    // notification comes late must not stand for it.
    if (code != IO_FILE_OP_FLUSH || opId == m_lastFlushId)
        ArchiveMgrNotify(m_archiveMgr, code);
    ASSERT(m_ioCount);
    if (!--m_ioCount)
        Release();
}

static ExeFileConn* CreateArchive() { return new ExeArchive; }

//============================================================================
// The manager's I/O
//============================================================================
static void CountIo(ExeArchive* archive) {
    if (!archive->m_ioCount++)
        archive->AddRef();
}

static void ArchiveFlush(uintptr_t user) {
    ExeArchive* archive = (ExeArchive*)user;
    CountIo(archive);
    archive->m_lastFlushId = IoFileFlush(archive->m_conn, IO_FILE_DONT_TRUNCATE, 1, user);
}

static void ArchiveBarrier(uintptr_t user) {
    ExeArchive* archive = (ExeArchive*)user;
    CountIo(archive);
    IoFileBarrier(archive->m_conn, 1, user);
}

static uint32_t ArchiveReadAsync(uintptr_t user, uint64_t offset, void* buffer, uint32_t bytes) {
    ExeArchive* archive = (ExeArchive*)user;
    ASSERT(bytes);
    ASSERT(archive->m_activeFile && (archive->m_activeFile->m_buffer->Data() == buffer));
    ExeBufferStartRead(archive->m_activeFile->m_buffer, archive->m_conn, offset, archive);
    return 1;
}

static void ArchiveReadSync(uintptr_t user, uint64_t offset, void* buffer, uint32_t bytes) {
    IoFileRead(((ExeArchive*)user)->m_conn, offset, buffer, bytes, IO_FILE_NOW, 0);
}

static void ArchiveWriteAsync(uintptr_t user, uint64_t offset, const void* bytes, uint32_t count) {
    ExeArchive* archive = (ExeArchive*)user;
    if (archive->m_activeFile && archive->m_activeFile->m_buffer->Data() == bytes) {
        ExeBufferStartWrite(archive->m_activeFile->m_buffer, archive->m_conn, offset, 0, count, archive, false);
        return;
    }
    // The manager keeps changing its own tables: write a copy.
    ExeFileBuffer* copy = ExeFileBuffer::Create(count);
    memcpy(copy->Data(), bytes, count);
    ExeBufferStartWrite(copy, archive->m_conn, offset, 0, count, archive, false);
    copy->Release();
}

static void ArchiveWriteSync(uintptr_t user, uint64_t offset, const void* bytes, uint32_t count) {
    IoFileWrite(((ExeArchive*)user)->m_conn, offset, bytes, count, IO_FILE_NOW, 0);
}

//============================================================================
// Archives
//============================================================================
ExeArchive* ArcOpen(const wchar_t* path, uint32_t flags, uint32_t* error, ArcOpenProgressProc progress) {
    ASSERT(path);
    ASSERT(*path);
    ASSERT(error);
    CCritSectHold hold(FileLayerLock());
    bool existing;
    uint32_t connectError = FILE_SUCCESS;
    ExeArchive* archive = (ExeArchive*)ExeFileConnect(path, flags | FILE_OPEN_READ, FILE_KIND_ARCHIVE,
                                                      CreateArchive, &connectError, &existing);
    if (!archive) {
        *error = connectError;
        return nullptr;
    }
    if (existing) {
        // Writability is fixed by the first open: an archive opened for
        // reading only is never written through a later handle.
        if ((flags & FILE_OPEN_WRITE) && !archive->m_writable) {
            archive->Release();
            *error = FILE_ERROR_IN_USE;
            return nullptr;
        }
        return archive;
    }
    archive->m_writable = (flags & FILE_OPEN_WRITE) != 0;
    ArchiveMgrCallbacks cb = {};
    cb.readAsync = ArchiveReadAsync;
    cb.readSync = ArchiveReadSync;
    cb.progress = progress;
    if (!archive->m_openError) {
        cb.flush = ArchiveFlush;
        cb.barrier = ArchiveBarrier;
        cb.writeAsync = ArchiveWriteAsync;
        cb.writeSync = ArchiveWriteSync;
    }
    cb.user = (uintptr_t)archive;
    archive->m_archiveMgr = ArchiveMgrCreate(archive->m_fileSize, archive->m_writable && !archive->m_openError, cb);
    if (!archive->m_archiveMgr) {
        archive->Release();
        *error = FILE_ERROR_ARCHIVE_LOAD;
        return nullptr;
    }
    // A new or repaired archive was written.
    if (archive->m_writable)
        archive->m_modified = true;
    return archive;
}

void ArcRelease(ExeArchive* archive) {
    ASSERT(archive);
    CCritSectHold hold(FileLayerLock());
    archive->Release();
}

uint64_t ArcGetTime(ExeArchive* archive) {
    ASSERT(archive);
    CCritSectHold hold(FileLayerLock());
    return archive->m_time;
}

uint32_t ArcFileExists(ExeArchive* archive, uint32_t fileId, uint32_t stream) {
    ASSERT(archive);
    ASSERT(fileId);
    CCritSectHold hold(FileLayerLock());
    uint32_t index;
    return ArchiveMgrFindStream(archive->m_archiveMgr, fileId, stream, &index);
}

uint32_t ArcFileLink(ExeArchive* archive, uint32_t linkFileId, uint32_t existingFileId) {
    ASSERT(archive);
    ASSERT(linkFileId);
    ASSERT(existingFileId);
    CCritSectHold hold(FileLayerLock());
    archive->m_modified = true;
    return ArchiveMgrLinkFile(archive->m_archiveMgr, linkFileId, existingFileId);
}

uint32_t ArcFileDelete(ExeArchive* archive, uint32_t fileId) {
    ASSERT(archive);
    ASSERT(fileId);
    CCritSectHold hold(FileLayerLock());
    archive->m_modified = true;
    return ArchiveMgrDeleteFile(archive->m_archiveMgr, fileId);
}

uint32_t ArcFileGetIdRange(ExeArchive* archive, uint32_t fileId, uint32_t* lowest, uint32_t* highest) {
    ASSERT(archive);
    ASSERT(fileId);
    CCritSectHold hold(FileLayerLock());
    return ArchiveMgrGetIdRange(archive->m_archiveMgr, fileId, lowest, highest);
}

void ArcSetAutoCommit(ExeArchive* archive, bool on) {
    ASSERT(archive);
    CCritSectHold hold(FileLayerLock());
    ArchiveMgrSetAutoCommit(archive->m_archiveMgr, on);
}

void ArcListFiles(ExeArchive* archive, TArray<ArcFileRec>* files) {
    ASSERT(archive);
    ASSERT(files);
    CCritSectHold hold(FileLayerLock());
    ArchiveMgrListFiles(archive->m_archiveMgr, files);
}

//============================================================================
// Streams
//============================================================================
static ExeOpenStream* FindRecord(ExeArchive* archive, uint32_t fileId, uint32_t stream) {
    uint32_t index;
    if (!ArchiveMgrFindStream(archive->m_archiveMgr, fileId, stream, &index))
        return nullptr;
    return archive->m_hashTable.Find(index);
}

static ExeOpenStream* FindOpenRecord(ExeArchive* archive, uint32_t fileId, uint32_t stream) {
    ExeOpenStream* file = FindRecord(archive, fileId, stream);
    if (!file) {
        LogMsg(2, "File 0x%x stream 0x%x deleted while open for reading", fileId, stream);
        ASSERT(file);
    }
    return file;
}

static void AddRecord(ExeArchive* archive, ExeOpenStream* file, uint32_t uniqueId) {
    file->m_uniqueId = uniqueId;
    file->m_set = true;
    archive->m_hashTable.Add(file, HashKeyGetHash(uniqueId));
}

static void ExpandOnRead(ExeFileBuffer* buffer);

// Opens a stream for reading; 0 when it is absent. The caller holds one
// reference on the record and one on the archive.
static uint32_t OpenStreamForRead(ExeArchive* archive, uint32_t fileId, uint32_t stream) {
    uint32_t index, size, extraBytes;
    if (!ArchiveMgrGetStream(archive->m_archiveMgr, fileId, stream, &index, &size, &extraBytes))
        return 0;
    if (ExeOpenStream* file = archive->m_hashTable.Find(index)) {
        file->AddRef();
        archive->AddRef();
        return 1;
    }
    ExeOpenStream* file = new ExeOpenStream(archive, fileId, stream);
    AddRecord(archive, file, index);
    ASSERT(!file->m_buffer);
    file->AddRef();
    archive->AddRef();
    // The stored size lies within the archive's file, yet it may be more than
    // this process can hold: the stream then locks as damaged.
    file->m_buffer = ExeFileBuffer::TryCreate(size);
    if (!file->m_buffer) {
        LogMsg(2, "File 0x%x stream 0x%x: no memory for %u bytes", fileId, stream, size);
        file->m_buffer = ExeFileBuffer::Create(0);
        file->m_buffer->m_corrupt = true;
        return 1;
    }
    file->m_buffer->m_extraBytes = extraBytes;
    if (!size)
        return 1;
    // A stream with a trailer may be compressed: the worker that reads it
    // expands it, in parallel with this thread.
    if (extraBytes)
        file->m_buffer->m_readDone = ExpandOnRead;
    ASSERT(!archive->m_activeFile);
    archive->m_activeFile = file;
    ArchiveMgrReadStream(archive->m_archiveMgr, index, file->m_buffer->Data(), &file->m_buffer->m_crc);
    archive->m_activeFile = nullptr;
    return 1;
}

uint32_t ArcFileOpen(ExeArchive* archive, uint32_t fileId, uint32_t stream, uint32_t flags, uint32_t* opened) {
    ASSERT(archive);
    ASSERT(fileId);
    ASSERT(opened);
    ASSERT(!*opened);
    CCritSectHold hold(FileLayerLock());
    if (!(flags & (FILE_OPEN_READ | FILE_OPEN_WRITE))) {
        uint32_t index;
        return ArchiveMgrFindStream(archive->m_archiveMgr, fileId, stream, &index);
    }
    if (!(flags & FILE_OPEN_READ))
        return 1;
    ExeThrottleWait();
    *opened = OpenStreamForRead(archive, fileId, stream);
    return *opened || (flags & FILE_OPEN_WRITE) ? 1 : 0;
}

uint32_t ArcFileIsReady(ExeArchive* archive, uint32_t fileId, uint32_t stream) {
    ASSERT(archive);
    ASSERT(fileId);
    CCritSectHold hold(FileLayerLock());
    ExeOpenStream* file = FindOpenRecord(archive, fileId, stream);
    return file->m_buffer->m_op != OP_READING;
}

// The uncompressed size from a stored stream's trailer: 1 with the size (0
// when the payload is stored plain), 0 for a trailer this reader cannot use.
static bool ParseTrailer(const uint8_t* trailer, uint32_t extraBytes, bool* compressed, uint32_t* size) {
    *compressed = false;
    uint32_t pos = 0;
    while (extraBytes - pos >= sizeof(StreamTrailerRec)) {
        StreamTrailerRec rec;
        memcpy(&rec, trailer + pos, sizeof(rec));
        if (rec.length < sizeof(StreamTrailerRec) || rec.length > extraBytes - pos)
            return false;
        if (rec.type == TRAILER_TYPE_COMPRESSED) {
            if (rec.length != TRAILER_COMPRESSED_BYTES)
                return false;
            memcpy(size, trailer + pos + sizeof(rec), sizeof(*size));
            *compressed = true;
        } else if (rec.type >= TRAILER_TYPE_REQUIRED) {
            return false;
        }
        pos += rec.length;
    }
    return pos == extraBytes;
}

static const void* LockCorrupt(ExeArchive* archive, ExeOpenStream* file, ExeFileBuffer* buffer, uint32_t* bytes) {
    LogMsg(2, "File 0x%x stream 0x%x is corrupt", file->m_fileId, file->m_stream);
    buffer->SetBytes(0);
    buffer->m_extraBytes = 0;
    buffer->m_corrupt = true;
    *bytes = 0;
    if (archive->m_writable && !archive->m_openError)
        ArchiveMgrRequestCheck(archive->m_archiveMgr);
    return buffer->Data();
}

enum StoredForm { STORED_BAD, STORED_PLAIN, STORED_COMPRESSED };

// How a read stream with a trailer holds its data: the payload's bytes, and
// for a compressed payload the expanded size, which comes from the file: it
// must hold the payload and be no more than the payload can expand to.
static StoredForm GetStoredForm(ExeFileBuffer* buffer, uint32_t* payload, uint32_t* size) {
    uint32_t extra = buffer->m_extraBytes;
    bool compressed;
    *size = 0;
    if (extra > buffer->m_totalBytes ||
        !ParseTrailer(buffer->Data() + buffer->m_totalBytes - extra, extra, &compressed, size))
        return STORED_BAD;
    *payload = buffer->m_totalBytes - extra;
    if (!compressed)
        return STORED_PLAIN;
    if (*size < *payload || *size > CmpMaxDecompressedBytes(*payload))
        return STORED_BAD;
    return STORED_COMPRESSED;
}

// Run on the thread that completes a stream's read, most often a read
// worker: expands a compressed stream for its first lock, with the layer lock
// left while it decodes. A failure only attaches nothing: the lock then
// expands and reports as for a stream read any other way.
static void ExpandOnRead(ExeFileBuffer* buffer) {
    uint32_t payload, size;
    if (GetStoredForm(buffer, &payload, &size) != STORED_COMPRESSED)
        return;
    CritSectLeave(FileLayerLock());
    ExeFileBuffer* plain = ExeFileBuffer::TryCreate(size);
    bool expanded = plain && CmpDecompressQuiet(plain->Data(), size, buffer->Data(), payload, nullptr, 0);
    CritSectEnter(FileLayerLock());
    if (expanded)
        buffer->m_derived = plain;
    else if (plain)
        plain->Release();
}

// Makes the expanded stream the record's buffer in place of the locked stored
// one, and locks it.
static const void* LockExpanded(ExeOpenStream* file, ExeFileBuffer* buffer, ExeFileBuffer* plain, uint32_t* bytes) {
    file->m_buffer = plain;
    ExeBufferUnlock(buffer);
    buffer->Release();
    ExeBufferLock(plain);
    *bytes = plain->m_totalBytes;
    return plain->Data();
}

const void* ArcFileLock(ExeArchive* archive, uint32_t fileId, uint32_t stream, uint32_t* bytes) {
    ASSERT(archive);
    ASSERT(fileId);
    ASSERT(bytes);
    CCritSectHold hold(FileLayerLock());
    ExeOpenStream* file = FindOpenRecord(archive, fileId, stream);
    ASSERT(file->m_buffer);
    ExeFileBuffer* buffer = ExeBufferLockCurrent(&file->m_buffer);
    if (buffer->m_corrupt)
        return LockCorrupt(archive, file, buffer, bytes);
    if (!buffer->m_extraBytes) {
        *bytes = buffer->m_totalBytes;
        return buffer->Data();
    }
    if (ExeFileBuffer* plain = buffer->m_derived) {
        // Expanded by the worker that read it.
        buffer->m_derived = nullptr;
        return LockExpanded(file, buffer, plain, bytes);
    }
    uint32_t payload = 0, size = 0;
    StoredForm form = GetStoredForm(buffer, &payload, &size);
    if (form == STORED_BAD)
        return LockCorrupt(archive, file, buffer, bytes);
    if (form == STORED_PLAIN) {
        // The payload alone, terminated like all data; later locks find it so.
        if (buffer->m_op == OP_READY) {
            buffer->SetBytes(payload);
            buffer->m_extraBytes = 0;
        }
        *bytes = payload;
        return buffer->Data();
    }
    ExeFileBuffer* plain = ExeFileBuffer::TryCreate(size);
    if (!plain) {
        LogMsg(2, "File 0x%x stream 0x%x: no memory for %u bytes", file->m_fileId, file->m_stream, size);
        return LockCorrupt(archive, file, buffer, bytes);
    }
    if (!CmpDecompress(plain->Data(), size, buffer->Data(), payload, nullptr, 0)) {
        plain->Release();
        return LockCorrupt(archive, file, buffer, bytes);
    }
    return LockExpanded(file, buffer, plain, bytes);
}

void ArcFileClose(ExeArchive* archive, uint32_t fileId, uint32_t stream, uint32_t* opened) {
    ASSERT(archive);
    ASSERT(opened);
    if (!*opened)
        return;
    CCritSectHold hold(FileLayerLock());
    ExeOpenStream* file = FindRecord(archive, fileId, stream);
    ASSERT(file);
    *opened = 0;
    file->Release();
    archive->Release();
}

// The stored form of data: compressed with the trailer when that saves 8
// bytes or more, else the bytes themselves.
static ExeFileBuffer* MakeStoredBuffer(const void* data, uint32_t bytes, uint32_t flags) {
    ExeFileBuffer* buffer = ExeFileBuffer::Create(bytes);
    if ((flags & ARC_WRITE_UNCOMPRESSED) || !bytes) {
        if (bytes)
            memcpy(buffer->Data(), data, bytes);
        return buffer;
    }
    uint32_t k = 0;
    CmpCompress(buffer->Data(), &k, data, bytes, nullptr, 0, 0);
    if (k >= bytes || bytes - k < TRAILER_COMPRESSED_BYTES) {
        memcpy(buffer->Data(), data, bytes);
        return buffer;
    }
    uint32_t totalBytes = k + TRAILER_COMPRESSED_BYTES;
    ASSERT(totalBytes <= buffer->m_totalBytes);
    StreamTrailerRec rec = {TRAILER_COMPRESSED_BYTES, TRAILER_TYPE_COMPRESSED};
    memcpy(buffer->Data() + k, &rec, sizeof(rec));
    memcpy(buffer->Data() + k + sizeof(rec), &bytes, sizeof(bytes));
    buffer->SetBytes(totalBytes);
    buffer->m_extraBytes = TRAILER_COMPRESSED_BYTES;
    ASSERT(buffer->m_extraBytes <= totalBytes);
    return buffer;
}

// Stores a buffer as the stream of a record; a new record is keyed by the
// unique id that results.
static void StoreBuffer(ExeArchive* archive, ExeOpenStream* file, bool isNew, ExeFileBuffer* buffer) {
    if (file->m_buffer)
        file->m_buffer->Release();
    file->m_buffer = buffer;
    ASSERT(!archive->m_activeFile);
    archive->m_activeFile = file;
    uint32_t uniqueId = ArchiveMgrWriteStream(archive->m_archiveMgr, file->m_fileId, file->m_stream, buffer->Data(),
                                              buffer->m_totalBytes, buffer->m_extraBytes);
    archive->m_activeFile = nullptr;
    if (isNew)
        AddRecord(archive, file, uniqueId);
    else
        ASSERT(file->m_uniqueId == uniqueId);
}

// Stores a built buffer as the stream, taking the caller's open token.
static void WriteBuffer(ExeArchive* archive, uint32_t fileId, uint32_t stream, uint32_t* opened,
                        ExeFileBuffer* (*build)(const void*, uint32_t, uint32_t, uint32_t), const void* data,
                        uint32_t dataBytes, uint32_t bytes, uint32_t flags) {
    ASSERT(archive);
    ASSERT(fileId);
    ASSERT(data || !dataBytes);
    ASSERT(opened);
    CCritSectHold hold(FileLayerLock());
    ExeThrottleWait();
    archive->m_modified = true;
    ExeOpenStream* file = FindRecord(archive, fileId, stream);
    bool isNew = !file;
    if (isNew) {
        file = new ExeOpenStream(archive, fileId, stream);
        file->AddRef();
    }
    if (!*opened) {
        *opened = 1;
        archive->AddRef();
        file->AddRef();
    }
    StoreBuffer(archive, file, isNew, build(data, dataBytes, bytes, flags));
    if (isNew)
        file->Release();
}

void ArcFileWrite(ExeArchive* archive, uint32_t fileId, uint32_t stream, const void* data, uint32_t bytes,
                  uint32_t flags, uint32_t* opened) {
    WriteBuffer(archive, fileId, stream, opened,
                [](const void* d, uint32_t n, uint32_t, uint32_t f) { return MakeStoredBuffer(d, n, f); }, data,
                bytes, bytes, flags);
}

// A compressed stream kept as it is, with the trailer that names its size.
static ExeFileBuffer* MakePackedBuffer(const void* packed, uint32_t packedBytes, uint32_t bytes, uint32_t) {
    ExeFileBuffer* buffer = ExeFileBuffer::Create(bytes);
    memcpy(buffer->Data(), packed, packedBytes);
    StreamTrailerRec rec = {TRAILER_COMPRESSED_BYTES, TRAILER_TYPE_COMPRESSED};
    memcpy(buffer->Data() + packedBytes, &rec, sizeof(rec));
    memcpy(buffer->Data() + packedBytes + sizeof(rec), &bytes, sizeof(bytes));
    buffer->SetBytes(packedBytes + TRAILER_COMPRESSED_BYTES);
    buffer->m_extraBytes = TRAILER_COMPRESSED_BYTES;
    return buffer;
}

void ArcFileWritePacked(ExeArchive* archive, uint32_t fileId, uint32_t stream, const void* packed,
                        uint32_t packedBytes, uint32_t bytes, uint32_t* opened) {
    ASSERT(packedBytes + TRAILER_COMPRESSED_BYTES <= bytes);
    WriteBuffer(archive, fileId, stream, opened, MakePackedBuffer, packed, packedBytes, bytes, 0);
}

//============================================================================
// Copying between archives
//============================================================================
static bool ByLowestThenStream(const ArcFileRec& a, const ArcFileRec& b) {
    return a.lowestFileId != b.lowestFileId ? a.lowestFileId < b.lowestFileId : a.stream < b.stream;
}

static bool ByOffset(const ArcFileRec& a, const ArcFileRec& b) {
    if (a.offset != b.offset)
        return a.offset < b.offset;
    return ByLowestThenStream(a, b);
}

// Marks the records to copy (flag 1, counted in the total) and the last of
// each group in source order (flag 2). A group is copied whole when the
// destination lacks any of its streams, since finishing it replaces the
// destination's group: a partial copy would lose the streams it skipped.
static uint64_t MarkCopies(ArcFileRec* src, uint32_t count, TArray<ArcFileRec>* dstFiles) {
    std::sort(src, src + count, ByLowestThenStream);
    std::sort(dstFiles->begin(), dstFiles->end(), ByLowestThenStream);
    const ArcFileRec* dst = dstFiles->begin();
    for (uint32_t i = 0; i < count; ++i) {
        while (dst != dstFiles->end() && ByLowestThenStream(*dst, src[i]))
            ++dst;
        bool present = dst != dstFiles->end() && !ByLowestThenStream(src[i], *dst);
        src[i].copyFlags = present ? 0 : 1;
    }
    uint64_t total = 0;
    for (uint32_t i = 0; i < count;) {
        uint32_t end = i;
        bool missing = false;
        for (; end < count && src[end].highestFileId == src[i].highestFileId; ++end)
            missing |= src[end].copyFlags != 0;
        if (missing) {
            ArcFileRec* last = &src[i];
            for (uint32_t j = i; j < end; ++j) {
                src[j].copyFlags = 1;
                total += src[j].bytes;
                if (src[j].offset > last->offset)
                    last = &src[j];
            }
            last->copyFlags |= 2;
        }
        i = end;
    }
    return total;
}

// Temporary ids of the groups being copied. A group's streams are written
// under an id the destination does not hold and the source does not name,
// taken from the top of the id space downwards, so a copy never touches an
// id of the destination: not even the ids with FILE_ID_RESERVED_BIT that the
// file client keeps older versions under.
struct ArcCopyIds {
    std::map<uint32_t, uint32_t> byGroup;  // highest id of the group -> temporary id
    std::set<uint32_t>           sourceIds;
    uint32_t                     next = 0xFFFFFFFF;
};

static uint32_t TempIdFor(ExeArchive* dst, ArcCopyIds* ids, uint32_t highest) {
    auto it = ids->byGroup.find(highest);
    if (it != ids->byGroup.end())
        return it->second;
    uint32_t lowest, top;
    while (ids->sourceIds.count(ids->next) || ArchiveMgrGetIdRange(dst->m_archiveMgr, ids->next, &lowest, &top))
        --ids->next;
    ids->byGroup[highest] = ids->next;
    return ids->next--;
}

// Copies one stored stream, unchanged, under the group's temporary id.
static void CopyStream(ExeArchive* src, ExeArchive* dst, const ArcFileRec& rec, uint32_t tempId) {
    uint32_t index, size, extraBytes;
    if (!ArchiveMgrGetStream(src->m_archiveMgr, rec.highestFileId, rec.stream, &index, &size, &extraBytes) || !size)
        return;
    ExeFileBuffer* buffer = ExeFileBuffer::TryCreate(size);
    if (!buffer) {
        LogMsg(2, "File 0x%x stream 0x%x: no memory for %u bytes", rec.highestFileId, rec.stream, size);
        return;
    }
    buffer->m_extraBytes = extraBytes;
    ExeOpenStream* reader = new ExeOpenStream(src, rec.highestFileId, rec.stream);
    reader->AddRef();
    reader->m_buffer = buffer;
    src->m_activeFile = reader;
    ArchiveMgrReadStream(src->m_archiveMgr, index, buffer->Data(), &buffer->m_crc);
    src->m_activeFile = nullptr;
    ExeBufferWaitRead(buffer);
    if (!buffer->m_corrupt && buffer->m_totalBytes) {
        ASSERT(!FindRecord(dst, tempId, rec.stream));
        ExeOpenStream* writer = new ExeOpenStream(dst, tempId, rec.stream);
        writer->AddRef();
        buffer->AddRef();
        StoreBuffer(dst, writer, true, buffer);
        writer->Release();
    }
    reader->Release();
}

// Replaces the destination's old group of the record's lowest id by the
// copied streams under the temporary id, then names them by the group's ids.
static void FinishGroup(ExeArchive* dst, const ArcFileRec& rec, uint32_t tempId) {
    uint32_t lowest, highest;
    while (ArchiveMgrGetIdRange(dst->m_archiveMgr, rec.lowestFileId, &lowest, &highest))
        ArchiveMgrDeleteFile(dst->m_archiveMgr, highest);
    if (!ArchiveMgrLinkFile(dst->m_archiveMgr, rec.highestFileId, tempId))
        return;
    ArchiveMgrLinkFile(dst->m_archiveMgr, rec.lowestFileId, tempId);
    ArchiveMgrDeleteFile(dst->m_archiveMgr, tempId);
}

void ArcCopyFiles(ExeArchive* source, ExeArchive* destination, TArray<ArcFileRec>* files,
                  ArcCopyProgressProc progress, uintptr_t value, uint32_t* canceled) {
    ASSERT(source);
    ASSERT(destination);
    ASSERT(progress);
    ASSERT(canceled);
    ASSERT(files->Count());
    CCritSectHold hold(FileLayerLock());
    destination->m_modified = true;
    TArray<ArcFileRec> dstFiles;
    ArchiveMgrListFiles(destination->m_archiveMgr, &dstFiles);
    uint64_t total = MarkCopies(files->begin(), files->Count(), &dstFiles);
    std::sort(files->begin(), files->end(), ByOffset);
    ArchiveMgrSetAutoCommit(destination->m_archiveMgr, false);
    ExeThrottleSet(FILE_THROTTLE_COPY);
    ArcCopyIds ids;
    for (const ArcFileRec& rec : *files)
        ids.sourceIds.insert({ rec.lowestFileId, rec.highestFileId });
    uint64_t done = 0;
    uint64_t offset = 0;
    for (const ArcFileRec& rec : *files) {
        ASSERT(offset <= rec.offset);
        offset = rec.offset;
        if (!(rec.copyFlags & 1))
            continue;
        ExeThrottleWait();
        uint32_t tempId = TempIdFor(destination, &ids, rec.highestFileId);
        CopyStream(source, destination, rec, tempId);
        if (rec.copyFlags & 2)
            FinishGroup(destination, rec, tempId);
        done += rec.bytes;
        CritSectLeave(FileLayerLock());
        uint32_t go = progress(value, done, total);
        CritSectEnter(FileLayerLock());
        if (!go) {
            *canceled = 1;
            break;
        }
    }
    ExeThrottleSet(0);
    ArchiveMgrSetAutoCommit(destination->m_archiveMgr, true);
}
