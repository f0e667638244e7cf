// File and archive handles: the object behind HFile and HArchive, the default
// archive, and the calls that route a pseudo path to the archive layer and an
// ordinary path to stand-alone files.
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/exe/ArcFile.h"
#include "base/os/win32/OsPath.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <cstddef>

namespace {

// Puts one counted object behind both handle types and routes each call by what that object holds:
// an archive with a file id, an archive alone, or a stand-alone file. Opening calls turn a path or
// id into a layer object, wrap it and return a handle; later calls look the object up by key and
// pass its ids on. A pseudo path or a null archive handle resolves to the default archive, which
// must be set first. Dropping the last reference closes whatever the object holds.
constexpr uint32_t FILE_KEY = HandleKey("file");
// The four letters as ASCII bytes, first letter highest: f 66, i 69, l 6C, e 65.
static_assert(FILE_KEY == 0x66696C65, "access key of file handles");

// Behind both handle types: an archive file id (m_archive, m_fileId), an
// archive (m_archive, no id) or a stand-alone file (m_standalone).
class CFileObject : public CRefObject {
public:
    // Exactly one of archive and standalone is given; every later branch relies on it.
    CFileObject(ExeArchive* archive, ExeDiskFile* standalone, uint32_t fileId, uint32_t stream, uint32_t flags,
                uint32_t opened)
        : m_archive(archive), m_standalone(standalone), m_fileId(fileId), m_stream(uint8_t(stream)),
          m_flags(flags), m_opened(opened), m_lockCount(0) {
        ASSERT((m_archive != NULL) != (m_standalone != NULL));
    }
    ~CFileObject() override;

    ExeArchive*  m_archive;
    ExeDiskFile* m_standalone;
    // The destructor takes a nonzero id as an open archive stream, so an archive's own object must
    // carry none.
    uint32_t     m_fileId;
    uint8_t      m_stream;
    uint32_t     m_flags;
    // Passed by address to the archive layer's open, write and close calls, so it can change
    // during the object's life.
    uint32_t     m_opened;     // the archive layer's token: 1 while this object holds the open stream
    // Raised by FileLock and lowered by FileUnlock; it must be back at zero when the object goes
    // away.
    uint32_t     m_lockCount;  // locks not yet undone
};

}  // namespace

// The process's default archive: set once at start-up, cleared when its
// object goes away. Not a counted reference.
static CFileObject* s_defaultArchive;

static bool PropIsDefault() { return !PropContextGet(); }

CFileObject::~CFileObject() {
    ASSERT(!m_lockCount);
    // The default is a plain pointer, so it has to be cleared here or later null-handle calls
    // would reach a destroyed object.
    if (this == s_defaultArchive) {
        ASSERT(PropIsDefault());
        s_defaultArchive = nullptr;
    }
    // The id is tested first because a file in an archive has m_archive set as well. Such a file
    // ends through ArcFileClose with its stream and token; ArcRelease is for the archive's own
    // object.
    if (m_archive && m_fileId) {
        ArcFileClose(m_archive, m_fileId, m_stream, &m_opened);
    } else if (m_archive) {
        ArcRelease(m_archive);
    } else {
        ASSERT(m_standalone);
        DiskFileRelease(m_standalone);
    }
}

// Archive handles share FILE_KEY, so the lookup accepts them too; callers that need a file check
// m_fileId afterwards.
static CFileObject* FileObject(HFile file) {
    CFileObject* filePtr = static_cast<CFileObject*>(HandleGetObject(file, FILE_KEY));
    ASSERT(filePtr);
    return filePtr;
}

// The archive object of a handle, or of the default archive for null.
static CFileObject* ArchiveObject(HArchive archive) {
    CFileObject* archivePtr =
        archive ? static_cast<CFileObject*>(HandleGetObject(archive, FILE_KEY)) : s_defaultArchive;
    // Also fails for a null handle while no default archive is set.
    ASSERT(archivePtr);
    ASSERT(archivePtr->m_archive);
    return archivePtr;
}

static HFile OpenArchiveFile(HArchive archive, uint32_t fileId, uint32_t stream, uint32_t flags, uint32_t* error) {
    ASSERT(error);
    CFileObject* source = ArchiveObject(archive);
    uint32_t opened = 0;
    if (!ArcFileOpen(source->m_archive, fileId, stream, flags, &opened)) {
        *error = FILE_ERROR_NOT_FOUND;
        return nullptr;
    }
    // What remains is access asked for but not granted to the archive: with an archive opened for
    // reading only, a read and write request leaves FILE_OPEN_WRITE and the assertion fails.
    ASSERT(!(flags & (FILE_OPEN_READ | FILE_OPEN_WRITE) & ~source->m_flags));
    // The new object keeps the archive layer's pointer, not the source object, and takes no
    // reference on the source.
    CFileObject* object = new CFileObject(source->m_archive, nullptr, fileId, stream, flags, opened);
    return reinterpret_cast<HFile>(HandleCreate(object, "HFile", FILE_KEY, nullptr, nullptr));
}

HFile FileOpen(const wchar_t* path, uint32_t flags, uint32_t* error) {
    ASSERT(error);
    if (!path) {
        *error = FILE_ERROR_NO_ARCHIVE;
        return nullptr;
    }
    uint32_t stream;
    // A nonzero id marks a pseudo path, and only then is stream used. The null handle selects the
    // default archive.
    if (uint32_t fileId = ExtractArchiveFileId(path, &stream))
        return OpenArchiveFile(nullptr, fileId, stream, flags, error);
    return FileOpenStandalone(path, flags, error);
}

// Makes no pseudo path test, so any path given here is taken as an ordinary file name.
HFile FileOpenStandalone(const wchar_t* path, uint32_t flags, uint32_t* error) {
    ASSERT(error);
    if (!path) {
        *error = FILE_ERROR_NO_ARCHIVE;
        return nullptr;
    }
    wchar_t fullPath[PATH_CHARS];
    if (!PathFromString(fullPath, path, PATH_CHARS)) {
        *error = FILE_ERROR_BAD_PATH;
        return nullptr;
    }
    // On failure *error is what DiskFileOpen reported.
    ExeDiskFile* standalone = DiskFileOpen(fullPath, flags, error);
    if (!standalone)
        return nullptr;
    CFileObject* object = new CFileObject(nullptr, standalone, FILE_ID_UNUSED, 0, flags, 0);
    return reinterpret_cast<HFile>(HandleCreate(object, "HFile", FILE_KEY, nullptr, nullptr));
}

HFile FileOpenId(uint32_t fileId, uint32_t flags, uint32_t* error) {
    return OpenArchiveFile(nullptr, fileId, 0, flags, error);
}

HFile FileOpenStream(HArchive archive, uint32_t fileId, uint32_t stream, uint32_t flags, uint32_t* error) {
    return OpenArchiveFile(archive, fileId, stream, flags, error);
}

HArchive ArchiveOpen(const wchar_t* path, uint32_t flags, uint32_t* error, ArchiveProgressProc progress) {
    ASSERT(path);
    ASSERT(error);
    // A pseudo path names a file inside an archive, so it cannot name the archive to open.
    if (ExtractArchiveFileId(path, nullptr)) {
        *error = FILE_ERROR_NO_ARCHIVE;
        ErrAssert("!ExtractArchiveFileId(path, 0)", __FILE__, __LINE__);
    }
    wchar_t fullPath[PATH_CHARS];
    if (!PathFromString(fullPath, path, PATH_CHARS)) {
        *error = FILE_ERROR_BAD_PATH;
        return nullptr;
    }
    ExeArchive* archive = ArcOpen(fullPath, flags, error, progress);
    if (!archive)
        return nullptr;
    // The flags are kept because they limit the access of files opened through this archive.
    CFileObject* object = new CFileObject(archive, nullptr, FILE_ID_UNUSED, 0, flags, 0);
    return reinterpret_cast<HArchive>(HandleCreate(object, "HArchive", FILE_KEY, nullptr, nullptr));
}

void ArchiveSetDefault(HArchive archive) {
    // Looked up directly, not through ArchiveObject, which would turn a null handle into the
    // current default.
    CFileObject* archivePtr = static_cast<CFileObject*>(HandleGetObject(archive, FILE_KEY));
    ASSERT(archivePtr);
    ASSERT(archivePtr->m_archive);
    ASSERT(PropIsDefault());
    // Takes no reference: the archive stays the default only while something else keeps its object
    // alive.
    s_defaultArchive = archivePtr;
}

bool ArchiveHasDefault() { return s_defaultArchive != nullptr; }

void ArchiveSetAutoCommit(HArchive archive, bool on) { ArcSetAutoCommit(ArchiveObject(archive)->m_archive, on); }

// Accepts either handle type. The result is an ExeArchive or an ExeDiskFile with no sign of which,
// and no reference is added for the caller.
void* FileGetArchive(const void* handle) {
    CFileObject* object = static_cast<CFileObject*>(HandleGetObject(handle, FILE_KEY));
    ASSERT(object);
    return object->m_archive ? static_cast<void*>(object->m_archive) : static_cast<void*>(object->m_standalone);
}

bool FileIsReady(HFile file) {
    CFileObject* object = FileObject(file);
    ASSERT(object->m_flags & FILE_OPEN_READ);
    if (object->m_standalone)
        return DiskFileIsReady(object->m_standalone) != 0;
    // Stand-alone files have returned by now, so a missing id means an archive handle was passed
    // as a file.
    ASSERT(object->m_fileId);
    return ArcFileIsReady(object->m_archive, object->m_fileId, object->m_stream) != 0;
}

const void* FileLock(HFile file, uint32_t* bytes) {
    CFileObject* object = FileObject(file);
    ASSERT(bytes);
    ASSERT(object->m_flags & FILE_OPEN_READ);
    // Counted before the layer is called and not taken back whatever it returns, so each FileLock
    // needs its FileUnlock.
    ++object->m_lockCount;
    if (object->m_standalone)
        return DiskFileLock(object->m_standalone, bytes);
    ASSERT(object->m_fileId);
    return ArcFileLock(object->m_archive, object->m_fileId, object->m_stream, bytes);
}

// Holds the one lock taken by FileLock, which the caller must undo. The raw size stays local;
// *bytes is left to FileDataToText.
const void* FileLockText(HFile file, uint32_t* bytes) {
    uint32_t dataBytes;
    const void* data = FileLock(file, &dataBytes);
    return FileDataToText(data, dataBytes, bytes);
}

void FileUnlock(HFile file, const void* data) {
    CFileObject* object = FileObject(file);
    ASSERT(object->m_lockCount);
    --object->m_lockCount;
    // Serves both kinds of file, since the data pointer alone identifies the lock; the handle is
    // needed only for the count.
    ArcFileUnlock(data);
}

void FileWrite(HFile file, const void* buffer, uint32_t bytes) {
    CFileObject* object = FileObject(file);
    ASSERT(buffer);
    ASSERT(object->m_flags & FILE_OPEN_WRITE);
    if (object->m_standalone) {
        // Ordered writing is passed on for stand-alone files only; the archive branch does not
        // look at that flag.
        DiskFileWrite(object->m_standalone, buffer, bytes, (object->m_flags & FILE_OPEN_ORDERED_WRITE) != 0);
        return;
    }
    ASSERT(object->m_fileId);
    ArcFileWrite(object->m_archive, object->m_fileId, object->m_stream, buffer, bytes, 0, &object->m_opened);
}

void FileWritePacked(HFile file, const void* packed, uint32_t packedBytes, uint32_t bytes) {
    CFileObject* object = FileObject(file);
    ASSERT(packed);
    ASSERT(object->m_flags & FILE_OPEN_WRITE);
    // Stand-alone files carry no id, so packed writes are for files in archives.
    ASSERT(object->m_fileId);
    ArcFileWritePacked(object->m_archive, object->m_fileId, object->m_stream, packed, packedBytes, bytes,
                       &object->m_opened);
}

bool FileDelete(HArchive archive, uint32_t fileId) {
    return ArcFileDelete(ArchiveObject(archive)->m_archive, fileId) != 0;
}

bool FileDeletePath(const wchar_t* path, uint32_t* error) {
    ASSERT(path);
    ASSERT(error);
    // A pseudo path is deleted from the default archive, where any failure is reported as not
    // found; for ordinary paths DiskFileDelete sets the error.
    if (uint32_t fileId = ExtractArchiveFileId(path, nullptr)) {
        if (ArcFileDelete(ArchiveObject(nullptr)->m_archive, fileId))
            return true;
        *error = FILE_ERROR_NOT_FOUND;
        return false;
    }
    wchar_t fullPath[PATH_CHARS];
    if (!PathFromString(fullPath, path, PATH_CHARS)) {
        *error = FILE_ERROR_BAD_PATH;
        return false;
    }
    return DiskFileDelete(fullPath, error) != 0;
}

bool FileExists(HArchive archive, uint32_t fileId, uint32_t stream) {
    return ArcFileExists(ArchiveObject(archive)->m_archive, fileId, stream) != 0;
}

bool FileExistsPath(HArchive archive, const wchar_t* path) {
    uint32_t stream;
    uint32_t fileId = ExtractArchiveFileId(path, &stream);
    // Unlike FileOpen, this does not fall back to the disk: an ordinary path yields no id and
    // fails here.
    ASSERT(fileId);
    return FileExists(archive, fileId, stream);
}

bool FileGetIdRange(HArchive archive, uint32_t fileId, uint32_t* lowestFileId, uint32_t* highestFileId) {
    ASSERT(lowestFileId);
    ASSERT(highestFileId);
    *lowestFileId = *highestFileId = 0;
    // Both outputs were zeroed beforehand, so they are defined even if the lookup fails without
    // writing them.
    return ArcFileGetIdRange(ArchiveObject(archive)->m_archive, fileId, lowestFileId, highestFileId) != 0;
}

uint64_t FileGetTime(HFile file) {
    CFileObject* object = FileObject(file);
    // A file in an archive has no time of its own here: all files of one archive report the
    // archive's time.
    return object->m_standalone ? DiskFileGetTime(object->m_standalone) : ArcGetTime(object->m_archive);
}
