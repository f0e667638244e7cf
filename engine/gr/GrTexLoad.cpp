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
#include "engine/gr/GrImage.h"
#include "engine/gr/GrInt.h"

#include "base/os/win32/exe/Mem.h"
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

    wchar_t*                    m_name = nullptr;
    uint32_t                    m_key = 0;
    uint32_t                    m_stamp = 0;
    CIGrTexture2dData*          m_data = nullptr;
    HFile                       m_file = nullptr;
    THashLink<CIGrTextureFile>  m_hashLink;
    TLink<CIGrTextureFile>      m_loadLink;
};

namespace {

constexpr uint32_t FRAMES_BETWEEN_VISITS = 10;
constexpr uint32_t BYTES_PER_FRAME = 0x10000;

// Both endpoints 0xffff, every index 3: fully transparent.
const uint8_t GR_TEXTURE_FALLBACK[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

uint32_t s_frame;
uint32_t s_fileCount;

THashTable<CIGrTextureFile, GrTextureFileKey>& Cache() {
    static THashTable<CIGrTextureFile, GrTextureFileKey> cache(
        (int32_t)HASH_OFFSET(CIGrTextureFile, m_hashLink));
    return cache;
}

TList<CIGrTextureFile>& LoadList() {
    static TList<CIGrTextureFile> list((int32_t)RtlMemberOffset(&CIGrTextureFile::m_loadLink));
    return list;
}

void AppendToLoadList(CIGrTextureFile* entry) { LoadList().Link(entry, LIST_LINK_BEFORE, nullptr); }

// Logs message (a narrow format with one "%s") with the file's name, a file
// id as "%#08x", and installs the fallback.
void Report(CIGrTextureFile* entry, const char* message) {
    wchar_t  format[128];
    uint32_t n = 0;
    for (; message[n] && n + 1 < 128; ++n)
        format[n] = (wchar_t)(uint8_t)message[n];
    format[n] = 0;
    wchar_t idName[16];
    LogMsg(2, format, IGrFileShownName(entry->m_name, idName));

    CIGrTexture2dData* data = entry->m_data;
    data->m_valid = false;
    const ImgLevel table[] = {(ImgLevel)GR_TEXTURE_FALLBACK, nullptr};
    bool           rejected = false;
    data->SetBits((ImgBits)table, GR_FORMAT_DXT1, Coord2u{4, 4}, 1, 0, false, &rejected);
    ASSERT(!rejected);
}

// False only when a real path was not found (the fallback is installed then
// and the entry leaves the load list).
bool LoadStep(CIGrTextureFile* entry, bool blocking, uint32_t* byteCount) {
    if (!entry->m_loadLink.IsLinked())
        return true;
    if (!entry->m_file) {
        uint32_t error = 0;
        entry->m_file = FileOpen(entry->m_name, FILE_OPEN_READ, &error);
        if (!entry->m_file) {
            if (ExtractArchiveFileId(entry->m_name, nullptr))
                return true;  // may still be on its way into the archive
            entry->m_loadLink.Unlink();
            Report(entry, "Texture '%s' file not found");
            return false;
        }
        AppendToLoadList(entry);
    }
    if (!blocking && !FileIsReady(entry->m_file))
        return true;

    uint32_t    bytes = 0;
    const void* fileData = FileLock(entry->m_file, &bytes);
    if (byteCount)
        *byteCount += bytes;
    ImgBits   bits = nullptr;
    EGrFormat format = GR_FORMATS;
    Coord2u   dims = {0, 0};
    uint32_t  levels = 0;
    uint32_t  result = GrImageDecode(bytes, fileData, &bits, nullptr, &format, &dims, &levels);
    ASSERT(result == (bits != nullptr));
    FileUnlock(entry->m_file, fileData);
    HandleClose(entry->m_file);
    entry->m_file = nullptr;
    entry->m_loadLink.Unlink();

    const char* message = bits ? CIGrTexture2dData::CheckDimsError(dims) : "Texture '%s' format unrecognized";
    if (message) {
        GrImageFree(bits);
        Report(entry, message);
        return true;
    }
    bool rejected = false;
    entry->m_data->SetBits(bits, format, dims, levels, levels, true, &rejected);
    ASSERT(!rejected);
    return true;
}

// A later load's flags: a texture whose copy went to the device is read again
// when it is to be modified or blitted from.
void ApplyLoadFlags(CIGrTexture2dData* data, uint32_t flags) {
    if ((data->m_flags & DDI_TEXTURE_TRANSFER_DEVICE) &&
        (flags & (GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_BLIT_SOURCE))) {
        if (data->m_valid && !data->m_bits) {
            ASSERT(data->m_file);
            data->m_ready = false;
            AppendToLoadList(data->m_file);
        }
        data->m_flags &= ~DDI_TEXTURE_TRANSFER_DEVICE;
    }
    data->m_flags |= flags;
}

}  // namespace

void IGrTextureFileDestroy(CIGrTextureFile* entry) {
    if (entry->m_file)
        HandleClose(entry->m_file);
    Cache().Unlink(entry);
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
        Cache().Unlink(entry);  // still loading: stays attached until the file is read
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
    AppendToLoadList(m_file);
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

void IGrTextureLoadFrame() {
    ++s_frame;
    uint32_t                bytes = 0;
    TList<CIGrTextureFile>& list = LoadList();
    while (CIGrTextureFile* entry = list.Head()) {
        if (s_frame - entry->m_stamp < FRAMES_BETWEEN_VISITS)
            break;
        entry->m_stamp = s_frame;
        AppendToLoadList(entry);
        LoadStep(entry, false, &bytes);  // a file gone at a reload left its fallback
        if (bytes >= BYTES_PER_FRAME)
            break;
    }
}

HGrTexture GrTextureLoad(const wchar_t* filename, uint32_t flags) {
    ASSERT(filename);
    ASSERT(!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP));
    uint32_t         key = (flags & GR_TEXTURE_NO_MIP_LEVELS) ? 0 : 1;
    CIGrTextureFile* entry = Cache().Find(GrTextureFileKey{filename, key});
    bool             created = !entry;
    CIGrTexture2dData* data;
    if (entry) {
        data = entry->m_data;
        ApplyLoadFlags(data, flags);
    } else {
        data = new CIGrTexture2dData(flags);
        entry = new CIGrTextureFile;
        ++s_fileCount;
        uint32_t chars = StrLen(filename) + 1;
        entry->m_name = (wchar_t*)MEMALLOC(chars * sizeof(wchar_t), 0);
        memcpy(entry->m_name, filename, chars * sizeof(wchar_t));
        entry->m_key = key;
        entry->m_stamp = s_frame;
        entry->m_data = data;
        Cache().Add(entry, GrTextureFileKey{filename, key}.GetHash());
        AppendToLoadList(entry);
    }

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

    if (created) {
        if (LoadStep(entry, false, nullptr)) {
            ASSERT(!data->m_file);
            data->m_file = entry;
        } else {
            IGrTextureFileDestroy(entry);  // a later load of the name tries again
        }
    }
    return handle;
}
