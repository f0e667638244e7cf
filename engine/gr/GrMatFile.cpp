// Material images: precompiled materials as "AMAT" version 4 followed by
// tagged chunks. The header chunk "GRMT" gives the texture count, cube mask,
// sort order, flags, ranges and per-level texture masks; "GRSN" is the layer
// table; "DX9S" and any other chunk are carried for the device unread.
//
// The bytes come from files and model data, so every read here stays inside
// the image: a chunk whose header or payload runs past the end ends the walk
// and is never returned.
//
// A binary source holds one image. Images in memory are shared by content;
// files by name (exact case), through a file record that is read once in the
// background (GrMaterialPollFiles, every frame) or at once when the material
// is first used. A missing path is logged and its record dropped; a missing
// archive file is not logged and leaves its source empty; a refused image
// leaves the source as it was. Binary descriptions are shared by (flags,
// source, texture-transform map).
//
// A material is checked against its image the first time it is used: the
// header (ranges, texture count, transform count) and, when the image has one,
// the layer table (1 to 32 layers, arrays inside the chunk, texture indices
// below the material's texture count, transform indices -1 or inside the map,
// layer flags within the rules the layers kind asserts). A material that fails
// is invalid and never drawn; its description answers the device with the
// default pass. So does an image with a chunk cut off by its end. An image
// without a layer table stays valid: the device may draw it from its own
// chunks.
//
// Everything runs on the game thread except the device's reads of chunks and
// passes, which may load a file first: the record table and the pending list
// are kept under one lock, and an image, once taken, never changes.
#include "engine/gr/GrInt.h"

#include "base/os/CritSect.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace {

uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
uint32_t ReadU16(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }

const uint32_t CHUNK_HEADER_BYTES = 8;
const uint32_t HEADER_PAYLOAD_BYTES = 24;  // four bytes, two u16, four u32 masks
const uint32_t MAX_RANGE = 8;

}  // namespace

const char* IGrMaterialFileCheck(const void* data, size_t bytes) {
    if (!data || bytes < 8)
        return "No or insufficient data";
    const uint8_t* p = (const uint8_t*)data;
    if (ReadU32(p) != GR_MATFILE_SIGNATURE)
        return "Incorrect signature";
    if (ReadU32(p + 4) != GR_MATFILE_VERSION)
        return "Incorrect version";
    return nullptr;
}

const uint8_t* IGrMaterialFileFindChunk(const void* data, size_t bytes, uint32_t tag, uint32_t* payloadBytes) {
    if (!data || bytes < 16)
        return nullptr;
    const uint8_t* p = (const uint8_t*)data;
    size_t         pos = 8;
    while (bytes - pos >= CHUNK_HEADER_BYTES) {
        uint32_t size = ReadU32(p + pos + 4);
        if (size > bytes - pos - CHUNK_HEADER_BYTES)
            return nullptr;
        if (ReadU32(p + pos) == tag) {
            if (payloadBytes)
                *payloadBytes = size;
            return p + pos;
        }
        pos += CHUNK_HEADER_BYTES + size;
    }
    return nullptr;
}

bool IGrMaterialFileTruncated(const void* data, size_t bytes) {
    if (!data || bytes < 16)
        return false;
    const uint8_t* p = (const uint8_t*)data;
    for (size_t pos = 8; bytes - pos >= CHUNK_HEADER_BYTES;) {
        uint32_t size = ReadU32(p + pos + 4);
        if (size > bytes - pos - CHUNK_HEADER_BYTES)
            return true;
        pos += CHUNK_HEADER_BYTES + size;
    }
    return false;
}

uint32_t IGrMaterialFileSortOrder(uint32_t code) {
    static const uint8_t orders[12] = {1, 2, 3, 4, 7, 5, 6, 10, 11, 15, 16, 9};
    return code < 12 ? orders[code] : 2;
}

uint32_t IGrMaterialFileTexOp(uint32_t code) {
    if (code >= 16)
        return 0;
    if (code == 15)
        return 6;
    return code < 6 ? code : code + 1;
}

bool IGrMaterialFileReadHeader(const void* data, size_t bytes, IGrMaterialFileHeader* header) {
    uint32_t       size = 0;
    const uint8_t* c = IGrMaterialFileFindChunk(data, bytes, GR_MATFILE_TAG_HEADER, &size);
    if (!c || size < HEADER_PAYLOAD_BYTES) {
        LOG_MSG_ONCE(2, "Material header missing.");
        return false;
    }
    IGrMaterialFileHeader h;
    h.texArrayRange = c[8];
    h.textureCount = c[9];
    h.texTransformRange = c[10];
    h.sortOrder = IGrMaterialFileSortOrder(c[11]);
    if (h.texArrayRange > MAX_RANGE) {
        LOG_MSG_ONCE(0, "Material texArrayRange %u invalid.", h.texArrayRange);
        return false;
    }
    if (h.texTransformRange > MAX_RANGE) {
        LOG_MSG_ONCE(0, "Material texTransformRange %u invalid.", h.texTransformRange);
        return false;
    }
    uint32_t flags = ReadU16(c + 12);
    h.ddiFlags = 0;
    if (flags & 0x1)
        h.ddiFlags |= 0x4000;
    if (flags & 0x6)
        h.ddiFlags |= DDI_MATERIAL_VERTEX_ARG;
    if (flags & 0x8)
        h.ddiFlags |= 0x300000;
    if (flags & 0x10)
        h.ddiFlags |= DDI_MATERIAL_PASS_BREAK;
    if (flags & 0x20)
        h.ddiFlags |= 0x20000;
    if (flags & 0x40)
        h.ddiFlags |= DDI_MATERIAL_GENERATED_COORD;
    if (flags & 0x80)
        h.ddiFlags |= DDI_MATERIAL_TRANSLUCENT;
    if (flags & 0x100)
        h.ddiFlags |= DDI_MATERIAL_ORDER_DEPENDENT;
    h.cubeMask = ReadU16(c + 14);
    for (uint32_t level = 0; level < 4; ++level)
        h.texMask[level] = ReadU32(c + 16 + 4 * level);
    *header = h;
    return true;
}

uint32_t IGrMaterialFileLayerFlags(uint32_t f) {
    uint32_t out = f & 0x3;
    if (f & 0x200000)
        out |= GR_TEXFLAG_MODULATE_2X_ARG;
    out |= (f & 0x3c) << 1;     // arguments 0x8..0x40
    out |= (f & 0x3c0) << 1;    // 0x80..0x400
    if (f & 0x400)
        out |= GR_TEXFLAG_TRANSFORM;
    out |= (f & 0x7800) << 1;   // 0x1000..0x8000
    out |= (f & 0x30000) << 1;  // 0x20000, 0x40000
    if (f & 0x100000)
        out |= GR_TEXFLAG_TEXTURE_IDENTITY;

    uint32_t ops = out & GR_TEXFLAG_OP_ARG_MASK;
    if (ops & (ops - 1))
        out &= ~(uint32_t)GR_TEXFLAG_OP_ARG_MASK;
    if ((out & 0x28) == 0x28)
        out &= ~0x28u;
    if ((out & 0x50) == 0x50)
        out &= ~0x50u;
    if (!(out & GR_TEXFLAG_OP_ARG_MASK))
        out &= ~0x78u;
    if (!(out & 0x78))
        out &= ~(uint32_t)GR_TEXFLAG_OP_ARG_MASK;
    return out;
}

bool IGrMaterialFileReadLayers(const void* data, size_t bytes, IGrMaterialFileLayers* layers) {
    const uint32_t MAX_LAYERS = 32;
    uint32_t       size = 0;
    const uint8_t* c = IGrMaterialFileFindChunk(data, bytes, GR_MATFILE_TAG_LAYERS, &size);
    if (!c)
        return false;
    size_t   end = (size_t)CHUNK_HEADER_BYTES + size;  // chunk bytes, from its tag
    uint32_t count = size >= 24 ? ReadU32(c + 8) : 0;
    bool     ok = count >= 1 && count <= MAX_LAYERS;
    // Each array: an offset relative to its own field, count words inside the chunk.
    const uint8_t* arrays[5] = {};
    for (uint32_t a = 0; ok && a < 5; ++a) {
        size_t  field = 12 + 4 * a;
        int64_t start = (int64_t)field + (int32_t)ReadU32(c + field);
        ok = start >= 0 && (uint64_t)start + 4ull * count <= end;
        if (ok)
            arrays[a] = c + start;
    }
    if (!ok) {
        LOG_MSG_ONCE(2, "Material layer table invalid.");
        return false;
    }
    IGrMaterialFileLayers out;
    for (uint32_t layer = 0; layer < count; ++layer) {
        out.texOps.push_back(IGrMaterialFileTexOp(ReadU32(arrays[0] + 4 * layer)));
        int32_t texArray = (int32_t)ReadU32(arrays[1] + 4 * layer);
        out.texArrays.push_back(texArray < -3 ? -2 : texArray);
        out.texTransforms.push_back((int32_t)ReadU32(arrays[2] + 4 * layer));
        out.layerFlags.push_back(IGrMaterialFileLayerFlags(ReadU32(arrays[3] + 4 * layer)));
        out.texIndex.push_back((int32_t)ReadU32(arrays[4] + 4 * layer));
    }
    *layers = std::move(out);
    return true;
}

// ---------------------------------------------------------------------------
// Binary sources, file records and binary descriptions

class CIGrMaterialFile;

class CIGrBinarySource : public CRefObject {
public:
    ~CIGrBinarySource() override;

    std::vector<uint8_t> m_data;  // the accepted image; empty until loaded
    CIGrMaterialFile*    m_file = nullptr;
    uint32_t             m_texMask[4] = {};
    bool                 m_memory = false;  // listed with the memory images
    uint32_t             m_crc = 0;
};

class CIGrMaterialFile {
public:
    std::wstring      m_name;
    HFile             m_file = nullptr;
    CIGrBinarySource* m_source = nullptr;
};

namespace {

class CIGrShaderBinary;
typedef std::tuple<uint32_t, CIGrBinarySource*, std::vector<uint32_t>> BinaryKey;

std::map<std::wstring, CIGrMaterialFile*>     s_files;
std::vector<CIGrMaterialFile*>                s_pending;  // opened or to be opened, not yet read
std::multimap<uint32_t, CIGrBinarySource*>    s_memoryImages;
std::map<BinaryKey, CIGrShaderBinary*>        s_binaryShaders;

const uint32_t INVALID_BINARY_FLAGS = 0x718418;
const int32_t  UNUSED_ARRAY = 0x7fffffff;

// Holds the record table, the pending list and the reads of the records.
CCritSect* RecordLock() {
    static CCritSect lock;
    static const bool ready = (CritSectInit(&lock), true);
    (void)ready;
    return &lock;
}

bool IsPending(const CIGrMaterialFile* record) {
    return std::find(s_pending.begin(), s_pending.end(), record) != s_pending.end();
}
void Unpend(const CIGrMaterialFile* record) {
    s_pending.erase(std::remove(s_pending.begin(), s_pending.end(), record), s_pending.end());
}

void DestroyRecord(CIGrMaterialFile* record) {
    CCritSectHold hold(RecordLock());
    if (record->m_file)
        HandleClose(record->m_file);
    auto it = s_files.find(record->m_name);
    if (it != s_files.end() && it->second == record)
        s_files.erase(it);
    Unpend(record);
    delete record;
}

// One load step: opens the file, then (blocking, or once the read is done)
// takes the image. False only when a path was not found.
bool LoadStep(CIGrMaterialFile* record, bool blocking) {
    CCritSectHold hold(RecordLock());
    if (!IsPending(record))
        return true;
    if (!record->m_file) {
        uint32_t error = 0;
        record->m_file = FileOpen(record->m_name.c_str(), FILE_OPEN_READ, &error);
        if (!record->m_file) {
            Unpend(record);
            if (ExtractArchiveFileId(record->m_name.c_str(), nullptr))
                return true;
            LogMsg(2, L"Material '%s' file not found", record->m_name.c_str());
            return false;
        }
        Unpend(record);
        s_pending.push_back(record);
    }
    if (!blocking && !FileIsReady(record->m_file))
        return true;
    uint32_t    bytes = 0;
    const void* data = FileLock(record->m_file, &bytes);
    if (const char* reason = IGrMaterialFileCheck(data, bytes)) {
        wchar_t idName[16];
        LogMsg(2, L"Failed to load material from '%s': %S", IGrFileShownName(record->m_name.c_str(), idName),
               reason);
    } else {
        const uint8_t* p = (const uint8_t*)data;
        record->m_source->m_data.assign(p, p + bytes);
    }
    FileUnlock(record->m_file, data);
    HandleClose(record->m_file);
    record->m_file = nullptr;
    Unpend(record);
    return true;
}

// The source's image, its file read first (waiting for it).
const std::vector<uint8_t>& Image(CIGrBinarySource* source) {
    if (source->m_file)
        LoadStep(source->m_file, true);
    return source->m_data;
}

uint32_t ConvertBinaryFlags(uint32_t f) {
    static const uint32_t PAIRS[][2] = {{0x80, 0x10}, {0x1, 0x2}, {0x40, 0x100}, {0x20, 0x80}, {0x4000, 0x1000}};
    uint32_t ddi = 0;
    for (const auto& pair : PAIRS) {
        if (f & pair[0])
            ddi |= pair[1];
    }
    return ddi;
}

class CIGrShaderBinary : public CIGrShader {
public:
    ~CIGrShaderBinary() override {
        auto it = s_binaryShaders.find(m_binaryKey);
        if (it != s_binaryShaders.end() && it->second == this)
            s_binaryShaders.erase(it);
        m_source->Release();
    }

    uint32_t GetPass(uint32_t pass, uint32_t* stageCounts, DdiStage* stages, uint32_t* lastPass) override {
        IGrMaterialFileLayers l;
        if (stageCounts[pass] < 2 || !Layers(&l, nullptr))
            return 0;
        const uint32_t count = (uint32_t)l.texOps.size();
        GrStageBuildPass(count, l.texOps.data(), l.layerFlags.data(), pass, stageCounts, stages, lastPass);
        for (uint32_t i = 0; i < stageCounts[pass]; ++i) {
            DdiStage* r = &stages[i];
            IGrStageCompleteArgs(r, i == 0);
            if (r->texLayer < 0) {
                r->texArray = UNUSED_ARRAY;
                r->transform = -1;
                continue;
            }
            const uint32_t layer = (uint32_t)r->texLayer;
            ASSERT(layer < count);
            const int32_t transform = l.texTransforms[layer];
            r->texArray = l.texArrays[layer];
            r->transform = transform == -1 ? -1 : (int32_t)m_texTransform[(uint32_t)transform];
            r->texLayer = l.texIndex[layer];
        }
        return 1;
    }

    uint32_t GetTextureMask(uint32_t level) override {
        ASSERT(level < 4);
        Image(m_source);
        return m_source->m_texMask[level];
    }

    bool IsBinary() const override { return true; }

    // The first chunk with the tag in the image, and the texture-transform map.
    const void* GetBinaryChunk(uint32_t tag, uint32_t* mapCount, const uint32_t** map) {
        *mapCount = (uint32_t)m_texTransform.size();
        *map = m_texTransform.data();
        return IGrMaterialFindChunk(m_source, tag);
    }

    // The image's layer table when it has one the compiler can take: count,
    // arrays, transform indices inside the map and layer flags within the
    // rules. *present tells a missing table from a bad one; an image with a
    // chunk cut off by its end is a bad one.
    bool Layers(IGrMaterialFileLayers* out, bool* present) {
        const std::vector<uint8_t>& image = Image(m_source);
        const bool found = IGrMaterialFileFindChunk(image.data(), image.size(), GR_MATFILE_TAG_LAYERS, nullptr);
        const bool cut = IGrMaterialFileTruncated(image.data(), image.size());
        if (present)
            *present = found || cut;
        if (cut)
            LOG_MSG_ONCE(2, "Material image cut short.");
        if (cut || !found || !IGrMaterialFileReadLayers(image.data(), image.size(), out))
            return false;
        bool ok = !IGrLayerFlagsFault((uint32_t)out->layerFlags.size(), out->layerFlags.data());
        for (int32_t t : out->texTransforms)
            ok = ok && (t == -1 || (t >= 0 && (uint32_t)t < m_texTransform.size()));
        if (!ok)
            LOG_MSG_ONCE(2, "Material layer table indices or flags invalid.");
        return ok;
    }

    CIGrBinarySource*     m_source = nullptr;
    std::vector<uint32_t> m_texTransform;
    BinaryKey             m_binaryKey;
};

// The shared description of (converted flags, source, map), taking over the
// caller's reference on the source; one reference added.
CIGrShaderBinary* BinaryShaderCreate(CIGrBinarySource* source, uint32_t count, const uint32_t* texTransform,
                                     uint32_t ddiFlags) {
    BinaryKey key(ddiFlags, source, std::vector<uint32_t>(texTransform, texTransform + count));
    auto it = s_binaryShaders.find(key);
    if (it != s_binaryShaders.end()) {
        source->Release();
        it->second->AddRef();
        return it->second;
    }
    CIGrShaderBinary* shader = new CIGrShaderBinary;
    shader->m_source = source;
    shader->m_texTransform = std::get<2>(key);
    shader->m_ddiFlags = ddiFlags;
    for (uint32_t entry : shader->m_texTransform) {
        if (entry != 0xffffffffu)
            shader->m_texTransformRange = std::max(shader->m_texTransformRange, entry + 1);
    }
    shader->m_binaryKey = std::move(key);
    s_binaryShaders[shader->m_binaryKey] = shader;
    shader->AcquireId(DDI_ID_SHADER);
    shader->AddRef();
    return shader;
}

// The shared memory source of these bytes, with one reference added.
CIGrBinarySource* MemorySource(uint32_t bytes, const void* data) {
    const uint32_t crc = CrcCompute(0, data, bytes);
    auto           range = s_memoryImages.equal_range(crc);
    for (auto it = range.first; it != range.second; ++it) {
        CIGrBinarySource* s = it->second;
        if (s->m_data.size() == bytes && !memcmp(s->m_data.data(), data, bytes)) {
            s->AddRef();
            return s;
        }
    }
    CIGrBinarySource* source = new CIGrBinarySource;
    source->m_data.assign((const uint8_t*)data, (const uint8_t*)data + bytes);
    source->m_memory = true;
    source->m_crc = crc;
    s_memoryImages.emplace(crc, source);
    source->AddRef();
    return source;
}

// The material handle on a shared binary description, taking over the
// caller's reference on the source.
HGrMaterial BinaryMaterial(CIGrBinarySource* source, const std::vector<CGrTexture*>& textures,
                           uint32_t texTransformCount, const uint32_t* texTransform, uint32_t materialFlags) {
    CIGrShader* shader =
        BinaryShaderCreate(source, texTransformCount, texTransform, ConvertBinaryFlags(materialFlags));
    return IGrMaterialMakeHandle(
        IGrMaterialCreateBinary((uint32_t)textures.size(), textures.data(), shader, materialFlags));
}

void CheckArguments(uint32_t textureCount, const HGrTexture* textures, uint32_t texTransformCount,
                    const uint32_t* texTransform, uint32_t materialFlags) {
    ASSERT(!textureCount || textures);
    ASSERT(!texTransformCount || texTransform);
    const uint32_t invalidFlags = INVALID_BINARY_FLAGS;
    ASSERT(!(materialFlags & invalidFlags));
}

}  // namespace

CIGrBinarySource::~CIGrBinarySource() {
    if (m_file)
        DestroyRecord(m_file);
    if (m_memory) {
        auto range = s_memoryImages.equal_range(m_crc);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == this) {
                s_memoryImages.erase(it);
                break;
            }
        }
    }
}

HGrMaterial GrMaterialCreateFromData(uint32_t bytes, const void* data, uint32_t textureCount,
                                     const HGrTexture* textures, uint32_t texTransformCount,
                                     const uint32_t* texTransform, uint32_t materialFlags) {
    ASSERT(bytes && data);
    CheckArguments(textureCount, textures, texTransformCount, texTransform, materialFlags);
    std::vector<CGrTexture*> objects;
    if (!IGrMaterialResolveTextures(textureCount, textures, &objects))
        return nullptr;
    return BinaryMaterial(MemorySource(bytes, data), objects, texTransformCount, texTransform, materialFlags);
}

HGrMaterial GrMaterialLoad(const wchar_t* filename, uint32_t textureCount, const HGrTexture* textures,
                           uint32_t texTransformCount, const uint32_t* texTransform, uint32_t materialFlags) {
    ASSERT(filename);
    CheckArguments(textureCount, textures, texTransformCount, texTransform, materialFlags);
    std::vector<CGrTexture*> objects;
    if (!IGrMaterialResolveTextures(textureCount, textures, &objects))
        return nullptr;
    CIGrMaterialFile* record = nullptr;
    CIGrBinarySource* source = nullptr;
    bool              fresh = false;
    {
        CCritSectHold hold(RecordLock());
        auto          it = s_files.find(filename);
        fresh = it == s_files.end();
        if (!fresh) {
            record = it->second;
            source = record->m_source;
            source->AddRef();
        } else {
            source = new CIGrBinarySource;
            source->AddRef();
            record = new CIGrMaterialFile;
            record->m_name = filename;
            record->m_source = source;
            s_files[record->m_name] = record;
            s_pending.push_back(record);
        }
    }
    HGrMaterial handle = BinaryMaterial(source, objects, texTransformCount, texTransform, materialFlags);
    if (fresh) {
        if (LoadStep(record, false)) {
            ASSERT(!source->m_file);
            source->m_file = record;
        } else {
            DestroyRecord(record);
        }
    }
    return handle;
}

void GrMaterialPollFiles() {
    CCritSectHold                        hold(RecordLock());
    const std::vector<CIGrMaterialFile*> pending = s_pending;
    for (CIGrMaterialFile* record : pending)
        LoadStep(record, false);
}

uint32_t IGrMaterialFileCount(uint32_t* pending) {
    CCritSectHold hold(RecordLock());
    if (pending)
        *pending = (uint32_t)s_pending.size();
    return (uint32_t)s_files.size();
}

const void* IGrMaterialFindChunk(CIGrBinarySource* source, uint32_t tag) {
    const std::vector<uint8_t>& image = Image(source);
    return IGrMaterialFileFindChunk(image.data(), image.size(), tag, nullptr);
}

const void* IGrShaderGetBinary(CIGrShader* shader, uint32_t tag, uint32_t* mapCount, const uint32_t** map) {
    ASSERT(shader->IsBinary());
    return static_cast<CIGrShaderBinary*>(shader)->GetBinaryChunk(tag, mapCount, map);
}

bool IGrShaderPrepareBinary(CIGrShader** shaderInOut, uint32_t textureCount, uint32_t cubeMask,
                            uint32_t materialFlags, uint32_t* sortOrder) {
    ASSERT((*shaderInOut)->IsBinary());
    CIGrShaderBinary* shader = static_cast<CIGrShaderBinary*>(*shaderInOut);
    CIGrBinarySource* source = shader->m_source;
    if (source->m_file && !LoadStep(source->m_file, true))
        source->m_data.clear();

    IGrMaterialFileHeader h;
    if (!IGrMaterialFileReadHeader(source->m_data.data(), source->m_data.size(), &h))
        return false;
    std::copy_n(h.texMask, 4, source->m_texMask);
    shader->m_ddiFlags |= h.ddiFlags;
    shader->m_texArrayRange = h.texArrayRange;

    wchar_t        idName[16];
    const wchar_t* name = source->m_file ? IGrFileShownName(source->m_file->m_name.c_str(), idName) : nullptr;
    if (h.textureCount != textureCount) {
        LOG_MSG_ONCE(0, "Material expected %u textures but got %u.", h.textureCount, textureCount);
        if (textureCount < h.textureCount)
            return false;
    }
    if (h.cubeMask != cubeMask) {
        if (name)
            LOG_MSG_ONCE(2, L"Material '%s' texture types 0x%x don't match collage 0x%x!", name, h.cubeMask,
                         cubeMask);
        else
            LOG_MSG_ONCE(2, "Embedded material texture types 0x%x don't match collage 0x%x!", h.cubeMask, cubeMask);
    }
    const uint32_t mapCount = (uint32_t)shader->m_texTransform.size();
    if (mapCount != h.texTransformRange) {
        if (name)
            LOG_MSG_ONCE(0, L"Material %s expected %u texture transform indices but got %u.", name,
                         h.texTransformRange, mapCount);
        if (mapCount < h.texTransformRange)
            return false;
    }
    IGrMaterialFileLayers layers;
    bool                  present = false;
    if (!shader->Layers(&layers, &present) && present)
        return false;
    for (int32_t index : layers.texIndex) {
        if (index < 0 || (uint32_t)index >= textureCount) {
            LOG_MSG_ONCE(2, "Material layer texture %d invalid for %u textures.", index, textureCount);
            return false;
        }
    }
    *sortOrder = h.sortOrder;

    // A description whose flag word does not suit the material: another one
    // of the same image and map, given the header's bits too.
    const uint32_t converted = ConvertBinaryFlags(materialFlags);
    if (shader->m_ddiFlags != (converted | h.ddiFlags)) {
        source->AddRef();
        CIGrShaderBinary* other = BinaryShaderCreate(source, mapCount, shader->m_texTransform.data(), converted);
        other->m_ddiFlags |= h.ddiFlags;
        other->m_texArrayRange = h.texArrayRange;
        shader->Release();
        *shaderInOut = other;
    }
    return true;
}
