// Textures from files: GrTextureLoad gives a working handle at once and reads
// the file in the background.
//
// A cache keyed by (name, mip wish) makes every load of one file share one
// data object while it lives. The hash is StrHash(name) XOR key, taken with
// case, while names compare without case: names that differ only in case
// normally miss each other. Entries that still wait for their file form the
// load list, visited in turn once per frame: an entry waits at least 10
// frames between two visits, and a frame stops decoding after 65536 bytes of
// file data, counted whole files at a time.
//
// A file id that is not in the archive yet is tried again at every visit
// without a message. A real path that does not open, data no reader takes and
// pictures with a side below 4 or not a power of two are logged (severity 2)
// and leave the texture invalid with a transparent 4 x 4 DXT1 fallback. A
// reloaded texture whose real file has gone gets the fallback the same way.
//
// Cube textures use the same machinery with a loader of their own (cache,
// load list and frame counter); a kind says how its files are decoded and
// installed and what its log lines read.
#include "engine/gr/GrImage.h"
#include "engine/gr/GrInt.h"

#include "base/os/Mem.h"
#include "base/rtl/File.h"
#include "base/rtl/Hash.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

#include <cstring>

namespace {

struct GrTextureFileKey {
    const wchar_t* name;
    uint32_t       key;
    uint32_t       GetHash() const { return StrHash(name) ^ key; }
};

}  // namespace

class CIGrTextureFile {
public:
    bool operator==(const GrTextureFileKey& other) const {
        return m_key == other.key && !StrCmpI(m_name, other.name);
    }

    CIGrTextureLoader*          m_loader = nullptr;
    wchar_t*                    m_name = nullptr;
    uint32_t                    m_key = 0;
    uint32_t                    m_stamp = 0;
    CIGrTexture2dData*          m_data = nullptr;
    HFile                       m_file = nullptr;
    THashLink<CIGrTextureFile>  m_hashLink;
    TLink<CIGrTextureFile>      m_loadLink;
};

class CIGrTextureLoader {
public:
    explicit CIGrTextureLoader(const GrTextureFileKind* kind)
        : m_kind(kind), m_cache((int32_t)HASH_OFFSET(CIGrTextureFile, m_hashLink)),
          m_loadList((int32_t)RtlMemberOffset(&CIGrTextureFile::m_loadLink)) {}

    void AppendToLoadList(CIGrTextureFile* entry) { m_loadList.Link(entry, LIST_LINK_BEFORE, nullptr); }

    const GrTextureFileKind*                      m_kind;
    THashTable<CIGrTextureFile, GrTextureFileKey> m_cache;
    TList<CIGrTextureFile>                        m_loadList;
    uint32_t                                      m_frame = 0;
};

namespace {

enum : uint32_t { MESSAGE_NOT_FOUND, MESSAGE_UNRECOGNIZED, MESSAGE_TOO_SMALL, MESSAGE_NOT_POWER_OF_TWO };

constexpr uint32_t FRAMES_BETWEEN_VISITS = 10;
constexpr uint32_t BYTES_PER_FRAME = 0x10000;

uint32_t s_fileCount;

// Logs the kind's message (a narrow format with one "%s") with the file's
// name, a file id as "%#08x", and installs the fallback.
void Report(CIGrTextureFile* entry, uint32_t messageIndex) {
    const char* message = entry->m_loader->m_kind->messages[messageIndex];
    wchar_t     format[128];
    uint32_t    n = 0;
    for (; message[n] && n + 1 < 128; ++n)
        format[n] = (wchar_t)(uint8_t)message[n];
    format[n] = 0;
    wchar_t idName[16];
    LogMsg(2, format, IGrFileShownName(entry->m_name, idName));

    entry->m_data->m_valid = false;
    entry->m_loader->m_kind->fallback(entry->m_data);
}

// The message for decoded pictures the textures refuse, else none (-1).
int32_t DimsMessage(const Coord2u& dims) {
    if (!CIGrTexture2dData::CheckDimsError(dims))
        return -1;
    return (dims.x < 4 || dims.y < 4) ? MESSAGE_TOO_SMALL : MESSAGE_NOT_POWER_OF_TWO;
}

// False only when a real path was not found (the fallback is installed then
// and the entry leaves the load list).
bool LoadStep(CIGrTextureFile* entry, bool blocking, uint32_t* byteCount) {
    if (!entry->m_loadLink.IsLinked())
        return true;
    CIGrTextureLoader* loader = entry->m_loader;
    if (!entry->m_file) {
        uint32_t error = 0;
        entry->m_file = FileOpen(entry->m_name, FILE_OPEN_READ, &error);
        if (!entry->m_file) {
            if (ExtractArchiveFileId(entry->m_name, nullptr))
                return true;  // may still be on its way into the archive
            entry->m_loadLink.Unlink();
            Report(entry, MESSAGE_NOT_FOUND);
            return false;
        }
        loader->AppendToLoadList(entry);
    }
    if (!blocking && !FileIsReady(entry->m_file))
        return true;

    uint32_t    bytes = 0;
    const void* fileData = FileLock(entry->m_file, &bytes);
    if (byteCount)
        *byteCount += bytes;
    EGrFormat format = GR_FORMATS;
    Coord2u   dims = {0, 0};
    uint32_t  levels = 0;
    void*     block = loader->m_kind->decode(bytes, fileData, &format, &dims, &levels);
    FileUnlock(entry->m_file, fileData);
    HandleClose(entry->m_file);
    entry->m_file = nullptr;
    entry->m_loadLink.Unlink();

    int32_t message = block ? DimsMessage(dims) : (int32_t)MESSAGE_UNRECOGNIZED;
    if (message >= 0) {
        MemFree(block);
        Report(entry, (uint32_t)message);
        return true;
    }
    loader->m_kind->install(entry->m_data, block, format, dims, levels);
    return true;
}

// 2D textures --------------------------------------------------------------

CIGrTexture2dData* Create2d(uint32_t flags) { return new CIGrTexture2dData(flags); }

// A later load's flags: a texture whose copy went to the device is read again
// when it is to be modified or blitted from.
void ApplyLoadFlags(CIGrTexture2dData* data, uint32_t flags) {
    if ((data->m_flags & DDI_TEXTURE_TRANSFER_DEVICE) &&
        (flags & (GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_BLIT_SOURCE))) {
        if (data->m_valid && !data->m_bits) {
            ASSERT(data->m_file);
            data->m_ready = false;
            data->m_file->m_loader->AppendToLoadList(data->m_file);
        }
        data->m_flags &= ~DDI_TEXTURE_TRANSFER_DEVICE;
    }
    data->m_flags |= flags;
}

void* Decode2d(uint32_t bytes, const void* fileData, EGrFormat* format, Coord2u* dims, uint32_t* levels) {
    ImgBits  bits = nullptr;
    uint32_t result = GrImageDecode(bytes, fileData, &bits, nullptr, format, dims, levels);
    ASSERT(result == (bits != nullptr));
    return bits;
}

void Install2d(CIGrTexture2dData* data, void* block, EGrFormat format, const Coord2u& dims, uint32_t levels) {
    bool rejected = false;
    data->SetBits((ImgBits)block, format, dims, levels, levels, true, &rejected);
    ASSERT(!rejected);
}

void Fallback2d(CIGrTexture2dData* data) {
    const ImgLevel table[] = {(ImgLevel)GR_TEXTURE_PLACEHOLDER, nullptr};
    bool           rejected = false;
    data->SetBits((ImgBits)table, GR_FORMAT_DXT1, Coord2u{4, 4}, 1, 0, false, &rejected);
    ASSERT(!rejected);
}

const GrTextureFileKind GR_TEXTURE_FILE_2D = {
    {"Texture '%s' file not found", "Texture '%s' format unrecognized", "Texture '%s' dimensions too small",
     "Texture '%s' dimensions not a power of two"},
    Create2d,
    ApplyLoadFlags,
    Decode2d,
    Install2d,
    Fallback2d,
};

CIGrTextureLoader* Loader2d() {
    static CIGrTextureLoader* loader = IGrTextureLoaderCreate(&GR_TEXTURE_FILE_2D);
    return loader;
}

}  // namespace

CIGrTextureLoader* IGrTextureLoaderCreate(const GrTextureFileKind* kind) { return new CIGrTextureLoader(kind); }

CIGrTexture2dData* IGrTextureLoaderFind(CIGrTextureLoader* loader, const wchar_t* name, uint32_t flags,
                                        CIGrTextureFile** created) {
    uint32_t         key = (flags & GR_TEXTURE_NO_MIP_LEVELS) ? 0 : 1;
    CIGrTextureFile* entry = loader->m_cache.Find(GrTextureFileKey{name, key});
    *created = nullptr;
    if (entry) {
        loader->m_kind->applyFlags(entry->m_data, flags);
        return entry->m_data;
    }
    entry = new CIGrTextureFile;
    ++s_fileCount;
    uint32_t chars = StrLen(name) + 1;
    entry->m_loader = loader;
    entry->m_name = (wchar_t*)MEMALLOC(chars * sizeof(wchar_t), 0);
    memcpy(entry->m_name, name, chars * sizeof(wchar_t));
    entry->m_key = key;
    entry->m_stamp = loader->m_frame;
    entry->m_data = loader->m_kind->create(flags);
    loader->m_cache.Add(entry, GrTextureFileKey{name, key}.GetHash());
    loader->AppendToLoadList(entry);
    *created = entry;
    return entry->m_data;
}

void IGrTextureLoaderFirstStep(CIGrTextureFile* entry) {
    if (LoadStep(entry, false, nullptr)) {
        ASSERT(!entry->m_data->m_file);
        entry->m_data->m_file = entry;
    } else {
        IGrTextureFileDestroy(entry);
    }
}

void IGrTextureLoaderFrame(CIGrTextureLoader* loader) {
    ++loader->m_frame;
    uint32_t                bytes = 0;
    TList<CIGrTextureFile>& list = loader->m_loadList;
    while (CIGrTextureFile* entry = list.Head()) {
        if (loader->m_frame - entry->m_stamp < FRAMES_BETWEEN_VISITS)
            break;
        entry->m_stamp = loader->m_frame;
        loader->AppendToLoadList(entry);
        LoadStep(entry, false, &bytes);  // a file gone at a reload left its fallback
        if (bytes >= BYTES_PER_FRAME)
            break;
    }
}

void IGrTextureFileDestroy(CIGrTextureFile* entry) {
    if (entry->m_file)
        HandleClose(entry->m_file);
    entry->m_loader->m_cache.Unlink(entry);
    entry->m_loadLink.Unlink();
    MemFree(entry->m_name);
    delete entry;
    ASSERT(s_fileCount);
    --s_fileCount;
}

void IGrTextureFileForget(CIGrTexture2dData* data) {
    CIGrTextureFile* entry = data->m_file;
    if (!entry)
        return;
    if (entry->m_loadLink.IsLinked()) {
        entry->m_loader->m_cache.Unlink(entry);  // still loading: stays attached until the file is read
        return;
    }
    IGrTextureFileDestroy(entry);
    data->m_file = nullptr;
}

bool IGrTextureFileLoadNow(CIGrTexture2dData* data) {
    CIGrTextureFile* entry = data->m_file;
    if (!entry || !entry->m_file || data->m_ready)
        return false;
    LoadStep(entry, true, nullptr);
    return true;
}

void CIGrTexture2dData::Reload(bool blocking) {
    ASSERT(m_file);
    m_ready = false;
    m_file->m_loader->AppendToLoadList(m_file);
    if (blocking)
        IGrTextureFileLoadNow(this);
}

uint32_t IGrTextureFileCount() { return s_fileCount; }

const wchar_t* IGrFileShownName(const wchar_t* name, wchar_t (&idName)[16]) {
    uint32_t fileId = ExtractArchiveFileId(name, nullptr);
    if (!fileId)
        return name;
    StrPrintf(idName, 16, L"%#08x", fileId);
    return idName;
}

void IGrTextureLoadFrame() { IGrTextureLoaderFrame(Loader2d()); }

HGrTexture GrTextureLoad(const wchar_t* filename, uint32_t flags) {
    ASSERT(filename);
    ASSERT(!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP));
    CIGrTextureFile*   created = nullptr;
    CIGrTexture2dData* data = IGrTextureLoaderFind(Loader2d(), filename, flags, &created);

    bool        readOnly = !(flags & GR_TEXTURE_ENABLE_MODIFICATION);
    CGrTexture* owner = (readOnly && data->m_readOnlyTexture) ? data->m_readOnlyTexture : nullptr;
    HGrTexture  handle;
    if (owner) {
        handle = IGrTextureMakeHandle(owner);
    } else {
        owner = IGrTextureCreateObject(data, readOnly);
        owner->AddRef();
        handle = IGrTextureMakeHandle(owner);
        owner->Release();
    }
    if (created)
        IGrTextureLoaderFirstStep(created);
    return handle;
}
