// The interface's texture cache: a hash table of records keyed by file id
// whose full list is the least-recently-used order (head least recent).
#include "sk/ui/controls/GmCtlTextureCache.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"

namespace {

constexpr uint32_t TEXTURE_SLOTS      = 8;
// This caps the table's slots, not its records: nothing here limits how many textures are cached
// until the owner calls Trim.
constexpr uint32_t TEXTURE_SLOTS_MAX  = 1024;
constexpr uint32_t TEXTURE_LOAD_FLAGS = 0x30;

}  // namespace

CGmCtlTextureCache::CGmCtlTextureCache() {
    m_textureTable.Initialize(HASH_OFFSET(TextureRecord, link), TEXTURE_SLOTS);
    m_textureTable.SetMaxSlots(TEXTURE_SLOTS_MAX);
}

CGmCtlTextureCache::~CGmCtlTextureCache() {
    // Free unlinks the record it is given, so reading the head again on each pass walks the whole
    // list and ends when it is empty.
    while (TextureRecord* record = m_textureTable.Head()) {
        if (record->referenceCount)
            ErrAssert("!imageRecord->GetReferenceCount()", __FILE__, __LINE__);
        Free(record);
    }
    if (m_textureCount)
        ErrAssert("!m_textureCount", __FILE__, __LINE__);
    delete m_conversion;
}

// Only later loads see the change; records already cached keep the texture they were loaded with.
void CGmCtlTextureCache::SetConversion(const Conversion* conversion) {
    if (!conversion) {
        delete m_conversion;
        m_conversion = nullptr;
        return;
    }
    if (!m_conversion)
        m_conversion = new Conversion;
    *m_conversion = *conversion;
}

// A failed load still leaves a record with a null texture, which is counted like any other and
// needs its Release. Later calls find that record and do not try the file again until Trim has
// freed it.
void CGmCtlTextureCache::AddRef(uint32_t fileId, HGrTexture* texture) {
    TextureRecord* record = FindOrCreate(fileId);
    ++record->referenceCount;
    // Counting alone leaves the order as it is; only a caller that asks for the handle makes the
    // record recent.
    if (texture) {
        *texture = record->texture ? (HGrTexture)HandleDuplicate(record->texture) : nullptr;
        MoveToTail(record);
    }
}

void CGmCtlTextureCache::GetTexture(uint32_t fileId, HGrTexture* texture) {
    TextureRecord* record = m_textureTable.Find(fileId);
    if (!record)
        ErrAssert("textureRecord", __FILE__, __LINE__);
    if (!record->referenceCount)
        ErrAssert("textureRecord->GetReferenceCount()", __FILE__, __LINE__);
    if (!texture)
        ErrAssert("texture", __FILE__, __LINE__);
    *texture = record->texture ? (HGrTexture)HandleDuplicate(record->texture) : nullptr;
    MoveToTail(record);
}

// The record keeps its place in the order, so one released at the head is the first that the next
// Trim frees.
void CGmCtlTextureCache::Release(uint32_t fileId) {
    TextureRecord* record = m_textureTable.Find(fileId);
    if (!record)
        ErrAssert("textureRecord", __FILE__, __LINE__);
    if (!record->referenceCount)
        ErrAssert("m_referenceCount", __FILE__, __LINE__);
    --record->referenceCount;
}

void CGmCtlTextureCache::Preload(uint32_t fileId) { FindOrCreate(fileId); }

void CGmCtlTextureCache::Trim(uint32_t limit) {
    // This return also keeps the unsigned subtraction below from wrapping.
    if (m_textureCount <= limit)
        return;
    uint32_t       excess = m_textureCount - limit;
    TextureRecord* record = m_textureTable.Head();
    while (record && excess) {
        // The successor is read first because Free deletes the record.
        TextureRecord* next = m_textureTable.Next(record);
        if (!record->referenceCount) {
            Free(record);
            // Only freed records count. With five records, a limit of 3 and a referenced head,
            // excess is 2: the head is skipped and the next two idle records go.
            --excess;
        }
        record = next;
    }
}

uint32_t CGmCtlTextureCache::ReferenceCount(uint32_t fileId) const {
    const TextureRecord* record = m_textureTable.Find(fileId);
    return record ? record->referenceCount : 0;
}

uint32_t CGmCtlTextureCache::OrderForTest(uint32_t* fileIds, uint32_t capacity) const {
    uint32_t count = 0;
    for (TextureRecord* r = m_textureTable.Head(); r && count < capacity; r = m_textureTable.Next(r))
        fileIds[count++] = r->fileId;
    return count;
}

CGmCtlTextureCache::TextureRecord* CGmCtlTextureCache::FindOrCreate(uint32_t fileId) {
    ASSERT(fileId);
    if (TextureRecord* record = m_textureTable.Find(fileId))
        return record;
    TextureRecord* record  = new TextureRecord;
    record->fileId         = fileId;
    record->texture        = Load(fileId);
    record->referenceCount = 0;
    m_textureTable.Add(record, HashKeyGetHash(fileId));
    ++m_textureCount;
    return record;
}

// The file's texture; with a conversion, a blank texture of the conversion
// holding the loaded one at its top-left corner.
HGrTexture CGmCtlTextureCache::Load(uint32_t fileId) const {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, 0, path);
    HGrTexture loaded = GrTextureLoad(path, TEXTURE_LOAD_FLAGS);
    // A null texture goes back as it is, and FindOrCreate caches it.
    if (!m_conversion || !loaded)
        return loaded;
    const uint32_t dims[2] = {m_conversion->width, m_conversion->height};
    HGrTexture     blank   = GrTextureCreateBlank(m_conversion->format, dims, 0, TEXTURE_LOAD_FLAGS);
    // Without a blank the texture is cached unconverted, in its own size and format.
    if (!blank)
        return loaded;
    const uint32_t origin[2] = {0, 0};
    GrTextureCopy(blank, origin, loaded, 0);
    // The blank now holds the pixels and is the only handle returned, so the loaded one is closed
    // here.
    HandleClose(loaded);
    return blank;
}

void CGmCtlTextureCache::MoveToTail(TextureRecord* record) {
    m_textureTable.LinkFull(record, LIST_LINK_BEFORE, nullptr);
}

// Callers check the reference count first; this closes only the record's own handle, not the
// duplicates handed out.
void CGmCtlTextureCache::Free(TextureRecord* record) {
    HandleCloseSafe(record->texture);
    m_textureTable.Unlink(record);
    delete record;
    if (!m_textureCount)
        ErrAssert("m_textureCount", __FILE__, __LINE__);
    --m_textureCount;
}
