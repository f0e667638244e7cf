// Model effects: the effects table read from an "AMET" file, the layers it
// adds to layered materials, and the effect ids of a model.
//
// File layout (little-endian; a rel is a signed 32-bit offset from the
// position of the rel itself):
//   0x00 "AMET"; 0x04 version 1; 0x08 a size word below the file size;
//   0x0C flags (bit 0: materials and textures by archive file id);
//   0x10 N keys, 0x14 rel to the ascending keys, 0x1C rel to N rels to the
//   layered entries; 0x20 M material keys, 0x24 rel to them, 0x28 rel to N
//   rels to tables of M material entries (32 bytes); 0x30 rel to rels to
//   constant names; 0x34 T textures, 0x38 rel to them; 0x3C C colours,
//   0x40 rel to them; 0x48 rel to constant vectors (16 bytes each).
// A layered entry: flags, L, then rels to L texture ops, texture types,
// texture indices, texture flags and texture array codes (file encodings).
#include "engine/model/ModelEffects.h"
#include "engine/model/ModelLoad.h"
#include "engine/gr/grmodel/GrModel.h"

#include "base/os/Err.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Path.h"
#include "base/rtl/Str.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace {

constexpr uint32_t HEADER_BYTES         = 0x4C;
constexpr uint32_t MATERIAL_ENTRY_BYTES = 32;
constexpr uint32_t FLAG_BY_FILE_ID      = 0x1;
constexpr uint32_t ENTRY_COLOR = 0x1, ENTRY_PROJECTION = 0x2;
constexpr uint32_t TEX_COLOR = 0, TEX_EFFECT = 1, TEX_NONE = 2;
constexpr uint32_t MTL_TEX_EFFECT = 1, MTL_TEX_OWN = 2;
constexpr uint32_t BIND_CONSTANT = 3, BIND_ANIMATED = 4;
// The longest path or constant name read, in characters with the
// terminator (the longest path the file layer opens): no name is read
// further than this however many entries share it.
constexpr uint32_t MAX_NAME_CHARS = 260;

// Words and characters read from effects files, for the tests.
uint64_t s_reads = 0;

// Bounds-checked reads of the file: any read outside it clears ok.
struct Blob {
    ByteReader in;
    bool       ok = true;

    uint32_t U32(uint64_t off) {
        ++s_reads;
        uint32_t v = 0;
        if (!ok || !in.ReadAt(off, &v))
            ok = false;
        return v;
    }
    uint64_t Rel(uint64_t off) {
        const int64_t target = (int64_t)off + (int32_t)U32(off);
        if (!ok || target < 0 || (uint64_t)target > in.size) {
            ok = false;
            return 0;
        }
        return (uint64_t)target;
    }
    uint64_t Array(uint64_t relOff, uint64_t count, uint64_t size) {
        const uint64_t at = Rel(relOff);
        if (ok && at + count * size > in.size)
            ok = false;
        return at;
    }
    // A zero-terminated UTF-16 string of fewer than MAX_NAME_CHARS.
    std::wstring WStr(uint64_t off) {
        std::wstring s;
        for (;; off += 2) {
            ++s_reads;
            uint16_t c = 0;
            if (!ok || !in.ReadAt(off, &c))
                ok = false;
            if (ok && !c)
                return s;
            if (!ok || s.size() + 1 >= MAX_NAME_CHARS) {
                ok = false;
                return std::wstring();
            }
            s.push_back((wchar_t)c);
        }
    }
    // A zero-terminated 8-bit string of fewer than MAX_NAME_CHARS, in place.
    const char* Str(uint64_t off) {
        const uint64_t most = std::min<uint64_t>(MAX_NAME_CHARS, off < in.size ? in.size - off : 0);
        s_reads += most;
        if (!ok || !most || !memchr(in.data + off, 0, (size_t)most)) {
            ok = false;
            return "";
        }
        return (const char*)in.data + off;
    }
};

struct EffectLayer {
    uint32_t op, type, index, flags;
    int32_t  array;
};

// A binary material's entry for one key, read where it lies in the file.
struct MaterialEntry {
    uint32_t     fileId = 0;
    std::wstring path;
    uint32_t     textureCount = 0, bindingCount = 0;
    uint64_t     types = 0, index = 0;                  // u32 [textureCount] each
    uint64_t     nameIndex = 0, kinds = 0, values = 0;  // u32 [bindingCount] each
};

// The file stays whole in the table and its entries are read when they are
// looked up: entries of several keys may share their tables, so reading
// every key's entries up front could cost the square of the file's size.
// What the load checks is linear in it: the header, the keys and material
// keys in order, every key's layered entry with the layers a material can
// take, and that every key's table of material entries lies in the file.
struct EffectsTable {
    bool                    loaded = false;
    uint32_t                flags  = 0;
    std::vector<uint8_t>    data;
    uint32_t                keyCount = 0, materialCount = 0;
    uint64_t                keys = 0, layered = 0, materialKeys = 0, materialTables = 0, names = 0, vectors = 0;
    std::vector<HGrTexture> textures;
    std::vector<HGrTexture> colors;

    void Release() {
        for (HGrTexture t : textures)
            HandleCloseSafe(t);
        for (HGrTexture t : colors)
            HandleCloseSafe(t);
        *this = EffectsTable();
    }
    Blob Bytes() const { return Blob{ByteReader(data.data(), data.size())}; }
    // Index of the key, or keyCount.
    uint32_t Find(uint32_t key) const {
        Blob     b  = Bytes();
        uint32_t lo = 0, hi = keyCount;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (b.U32(keys + 4 * (uint64_t)mid) < key)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < keyCount && b.U32(keys + 4 * (uint64_t)lo) == key ? lo : keyCount;
    }
};

// The first table serves every geometry but those with geometry flag 0x40,
// which the second serves.
EffectsTable  s_tables[2];
EffectsTable& s_table        = s_tables[0];
wchar_t       s_artRoot[261] = L"C:\\art\\";

// A layered entry: its flags, its layer count and where its five arrays
// lie (texture ops, types, indices, flags and array codes); false when an
// array passes the file's end.
struct LayeredEntry {
    uint32_t flags = 0, count = 0;
    uint64_t arrays[5] = {};
};

bool ReadLayered(Blob& b, uint64_t e, LayeredEntry* out) {
    out->flags = b.U32(e);
    out->count = b.U32(e + 4);
    for (uint32_t a = 0; a < 5; ++a)
        out->arrays[a] = b.Array(e + 8 + 4 * a, out->count, 4);
    return b.ok;
}

// Layer k of a layered entry, false when its texture type, index or array
// code is out of range.
bool ReadLayer(Blob& b, const LayeredEntry& e, uint32_t k, uint32_t texCount, uint32_t colorCount, EffectLayer* l) {
    const uint64_t at = 4 * (uint64_t)k;
    l->op             = ModelConvertTexOp(b.U32(e.arrays[0] + at));
    l->type           = b.U32(e.arrays[1] + at);
    l->index          = b.U32(e.arrays[2] + at);
    l->flags          = ModelConvertTexFlags(b.U32(e.arrays[3] + at));
    l->array          = (int32_t)b.U32(e.arrays[4] + at);
    return b.ok && l->array >= -3 && l->type <= TEX_NONE && !(l->type == TEX_COLOR && l->index >= colorCount) &&
           !(l->type == TEX_EFFECT && l->index >= texCount);
}

// The layered entry at e lies in the file, and so do the layers a material
// can take (MODEL_MTL_LAYERS at the most), all in range.
bool CheckLayered(Blob& b, uint64_t e, uint32_t texCount, uint32_t colorCount) {
    LayeredEntry entry;
    EffectLayer  l;
    if (!ReadLayered(b, e, &entry))
        return false;
    for (uint32_t k = 0; k < entry.count && k < MODEL_MTL_LAYERS; ++k)
        if (!ReadLayer(b, entry, k, texCount, colorCount, &l))
            return false;
    return true;
}

// The material entry at e, all of it checked: false when anything in it
// lies outside the file or is out of range.
bool ReadMaterial(Blob& b, uint64_t e, uint32_t fileFlags, uint32_t texCount, uint64_t names, uint64_t vectors,
                  MaterialEntry* out) {
    if (fileFlags & FLAG_BY_FILE_ID)
        out->fileId = b.U32(e);
    else
        out->path = b.WStr(b.Rel(e));
    out->textureCount = b.U32(e + 4);
    out->types        = b.Array(e + 0x08, out->textureCount, 4);
    out->index        = b.Array(e + 0x0C, out->textureCount, 4);
    out->bindingCount = b.U32(e + 0x10);
    out->nameIndex    = b.Array(e + 0x14, out->bindingCount, 4);
    out->kinds        = b.Array(e + 0x18, out->bindingCount, 4);
    out->values       = b.Array(e + 0x1C, out->bindingCount, 4);
    for (uint32_t k = 0; b.ok && k < out->textureCount; ++k) {
        const uint32_t type = b.U32(out->types + 4 * (uint64_t)k), i = b.U32(out->index + 4 * (uint64_t)k);
        if ((type != MTL_TEX_EFFECT && type != MTL_TEX_OWN) || (type == MTL_TEX_EFFECT && i >= texCount))
            return false;
    }
    for (uint32_t k = 0; b.ok && k < out->bindingCount; ++k) {
        const uint32_t kind = b.U32(out->kinds + 4 * (uint64_t)k);
        if (kind == BIND_CONSTANT) {
            b.Str(b.Rel(names + 4 * (uint64_t)b.U32(out->nameIndex + 4 * (uint64_t)k)));
            const uint64_t at = vectors + 16 * (uint64_t)b.U32(out->values + 4 * (uint64_t)k);
            if (!b.ok || at + 16 > b.in.size)
                return false;
        } else if (kind != BIND_ANIMATED) {
            return false;
        }
    }
    return b.ok;
}

// The header, the keys and what every key's entries start with; false
// (table untouched but for its data) when anything is out of bounds or out
// of range. Then the textures and colours load.
bool Parse(EffectsTable* t) {
    Blob           b     = t->Bytes();
    const uint64_t bytes = b.in.size;
    if (bytes <= 12 || memcmp(b.in.data, "AMET", 4) || b.U32(4) != 1 || b.U32(8) >= bytes || bytes < HEADER_BYTES)
        return false;
    const uint32_t flags = b.U32(0x0C);
    const uint32_t N = b.U32(0x10), M = b.U32(0x20), T = b.U32(0x34), C = b.U32(0x3C);
    const uint64_t keys = b.Array(0x14, N, 4), layered = b.Array(0x1C, N, 4);
    const uint64_t materialKeys = b.Array(0x24, M, 4), materialTables = b.Array(0x28, N, 4);
    const uint64_t names = b.Rel(0x30), textures = b.Array(0x38, T, 4), colors = b.Array(0x40, C, 4);
    const uint64_t vectors = b.Rel(0x48);
    if (!b.ok)
        return false;
    for (uint32_t i = 0; i < N; ++i) {
        if (i && b.U32(keys + 4 * (uint64_t)i) <= b.U32(keys + 4 * (uint64_t)(i - 1)))
            return false;
        if (!CheckLayered(b, b.Rel(layered + 4 * (uint64_t)i), T, C))
            return false;
        const uint64_t table = b.Rel(materialTables + 4 * (uint64_t)i);
        if (!b.ok || table + (uint64_t)M * MATERIAL_ENTRY_BYTES > bytes)
            return false;
    }
    const bool byId = (flags & FLAG_BY_FILE_ID) != 0;
    for (uint32_t j = 1; byId && j < M; ++j)
        if (b.U32(materialKeys + 4 * (uint64_t)j) <= b.U32(materialKeys + 4 * (uint64_t)(j - 1)))
            return false;
    for (uint32_t i = 0; !byId && i < T; ++i)
        b.WStr(b.Rel(textures + 4 * (uint64_t)i));
    if (!b.ok)
        return false;

    // Everything checked: the textures and colours load.
    t->flags          = flags;
    t->keyCount       = N;
    t->materialCount  = M;
    t->keys           = keys;
    t->layered        = layered;
    t->materialKeys   = materialKeys;
    t->materialTables = materialTables;
    t->names          = names;
    t->vectors        = vectors;
    for (uint32_t i = 0; i < T; ++i) {
        std::wstring path;
        if (byId) {
            wchar_t pseudo[FILE_ID_MAX_PATH + 1] = {};
            EmbedArchiveFileId(b.U32(textures + 4 * (uint64_t)i), 0, pseudo);
            path = pseudo;
        } else {
            path = s_artRoot + b.WStr(b.Rel(textures + 4 * (uint64_t)i));
        }
        t->textures.push_back(GrTextureLoad(path.c_str(), 0));
    }
    for (uint32_t i = 0; i < C; ++i) {
        const uint32_t color = b.U32(colors + 4 * (uint64_t)i);
        t->colors.push_back(GrTextureCreateColor(&color));
    }
    t->loaded = true;
    return b.ok;
}

void SetArtRoot() {
    const char* root = std::getenv("ArtRoot");
    if (!root || !*root || strlen(root) > 260) {
        wcscpy(s_artRoot, L"C:\\art\\");
        return;
    }
    size_t i = 0;
    for (; root[i]; ++i)
        s_artRoot[i] = (wchar_t)(unsigned char)root[i];
    s_artRoot[i] = 0;
}

bool AppendLayers(const EffectsTable& t, uint32_t key, uint32_t transformSlot, ModelMtlLayers* layers,
                  uint32_t* setFlags) {
    const uint32_t i = t.Find(key);
    if (!t.loaded || i == t.keyCount)
        return false;
    Blob         b = t.Bytes();
    LayeredEntry e;
    ReadLayered(b, b.Rel(t.layered + 4 * (uint64_t)i), &e);
    const uint32_t flags = e.flags;
    for (uint32_t k = 0; k < e.count && layers->count < MODEL_MTL_LAYERS; ++k) {
        EffectLayer l;
        ReadLayer(b, e, k, (uint32_t)t.textures.size(), (uint32_t)t.colors.size(), &l);
        const uint32_t n         = layers->count++;
        layers->textures[n]      = l.type == TEX_COLOR    ? t.colors[l.index]
                                   : l.type == TEX_EFFECT ? t.textures[l.index]
                                                          : nullptr;
        layers->texOps[n]        = l.op;
        layers->texFlags[n]      = l.flags;
        layers->texArrays[n]     = l.array;
        layers->texTransforms[n] = (flags & ENTRY_PROJECTION) ? (int32_t)transformSlot : 0;
    }
    if (flags & ENTRY_COLOR)
        *setFlags |= MODEL_MTLS_FLAG_EFFECT_COLOR;
    if (flags & ENTRY_PROJECTION)
        *setFlags |= MODEL_MTLS_FLAG_PROJECTION;
    return true;
}

bool AppendLayersProc(uint32_t table, uint32_t key, uint32_t transformSlot, ModelMtlLayers* layers,
                      uint32_t* setFlags) {
    return AppendLayers(s_tables[table & 1], key, transformSlot, layers, setFlags);
}

// The material key of a binary material: its index among the table's keys,
// or M when it has none.
uint32_t MaterialKey(const EffectsTable& t, const ModelGeometryData* g, const ModelBinaryMtl& m, bool* failed) {
    const wchar_t* own = g->materialFiles[m.amatIndex].c_str();
    const uint32_t M   = t.materialCount;
    Blob           b   = t.Bytes();
    *failed            = false;
    if (t.flags & FLAG_BY_FILE_ID) {
        const uint32_t id = ExtractArchiveFileId(own, nullptr);
        uint32_t       lo = 0, hi = M;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (b.U32(t.materialKeys + 4 * (uint64_t)mid) < id)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < M && b.U32(t.materialKeys + 4 * (uint64_t)lo) == id ? lo : M;
    }
    // The full path of the material (the model file's folder joined with its
    // path) relative to the art root, lower case.
    std::wstring full(own);
    if (!ExtractArchiveFileId(g->name.c_str(), nullptr)) {
        const size_t slash = g->name.find_last_of(L"\\/");
        if (slash != std::wstring::npos)
            full = g->name.substr(0, slash + 1) + own;
    }
    const size_t root = wcslen(s_artRoot);
    if (full.size() <= root || _wcsnicmp(full.c_str(), s_artRoot, root)) {
        *failed = true;
        return M;
    }
    std::wstring relative = full.substr(root);
    for (wchar_t& c : relative)
        c = (wchar_t)towlower(c);
    // The names are in the order of a case-insensitive compare; the one
    // found must then be the same exactly.
    uint32_t lo = 0, hi = M;
    while (lo < hi) {
        const uint32_t     mid  = lo + (hi - lo) / 2;
        const std::wstring name = b.WStr(b.Rel(t.materialKeys + 4 * (uint64_t)mid));
        if (!b.ok)
            return M;
        if (StrCmpI(name.c_str(), relative.c_str()) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < M && b.WStr(b.Rel(t.materialKeys + 4 * (uint64_t)lo)) == relative && b.ok ? lo : M;
}

bool BinaryProc(uint32_t table, uint32_t key, const ModelGeometryData* g, const ModelBinaryMtl& m,
                const HGrTexture* own, uint32_t creation, HGrMaterial* out, const void** entryOut) {
    const EffectsTable& t = s_tables[table & 1];
    *out                  = nullptr;
    *entryOut             = nullptr;
    if (!t.loaded)
        return false;
    const uint32_t i = t.Find(key);
    if (i == t.keyCount) {
        LogMsg(2, "no effect found for 0x%x", key);
        return true;
    }
    bool               failed = false;
    const uint32_t     j      = MaterialKey(t, g, m, &failed);
    const std::wstring name   = g->materialFiles[m.amatIndex];
    if (failed) {
        LogMsg(1, "unable to create effect key for model %S", ModelFileIdText(g->name.c_str()).c_str());
        return true;
    }
    Blob           b = t.Bytes();
    MaterialEntry  entry;
    const bool     found = j < t.materialCount;
    const uint64_t at    = found ? b.Rel(t.materialTables + 4 * (uint64_t)i) + (uint64_t)j * MATERIAL_ENTRY_BYTES : 0;
    if (found && !ReadMaterial(b, at, t.flags, (uint32_t)t.textures.size(), t.names, t.vectors, &entry)) {
        LogMsg(1, "effects file: the entry of key 0x%x for binary material '%S' is out of range", key,
               ModelFileIdText(name.c_str()).c_str());
        return true;
    }
    if (!found || (t.flags & FLAG_BY_FILE_ID ? !entry.fileId : entry.path.empty())) {
        if (t.flags & FLAG_BY_FILE_ID)
            LogMsg(1, "binary material 0x%x lacks effect entry for 0x%x", ExtractArchiveFileId(name.c_str(), nullptr),
                   key);
        else
            LogMsg(1, "binary material '%S' lacks effect entry for 0x%x", name.c_str(), key);
        return true;
    }
    std::vector<HGrTexture> textures;
    for (uint32_t k = 0; k < entry.textureCount; ++k) {
        const uint32_t type = b.U32(entry.types + 4 * (uint64_t)k), index = b.U32(entry.index + 4 * (uint64_t)k);
        if (type == MTL_TEX_OWN && index >= m.texCount) {
            LogMsg(1, "binary material '%S' has no texture %u for effect 0x%x", ModelFileIdText(name.c_str()).c_str(),
                   index, key);
            return true;
        }
        textures.push_back(type == MTL_TEX_OWN ? own[index] : t.textures[index]);
    }
    std::vector<uint32_t> slots(m.uvAnimCount);
    for (uint32_t u = 0; u < m.uvAnimCount; ++u)
        slots[u] = g->binaryUvAnims[m.firstUvAnim + u].slot;
    if (t.flags & FLAG_BY_FILE_ID) {
        wchar_t pseudo[FILE_ID_MAX_PATH + 1] = {};
        EmbedArchiveFileId(entry.fileId, 0, pseudo);
        *out = ModelCreateBinaryMaterial(nullptr, pseudo, (uint32_t)textures.size(), textures.data(), m.uvAnimCount,
                                         slots.data(), m.flags | creation);
    } else {
        *out = ModelCreateBinaryMaterial(s_artRoot, entry.path.c_str(), (uint32_t)textures.size(), textures.data(),
                                         m.uvAnimCount, slots.data(), m.flags | creation);
    }
    // The set keeps the entry's place in the file for its constants.
    *entryOut = t.data.data() + at;
    return true;
}

bool LoadTable(uint32_t table, const wchar_t* filename) {
    EffectsTable& t = s_tables[table];
    t.Release();
    if (!filename)
        return false;
    uint32_t error = 0;
    HFile    file  = FileOpen(filename, FILE_OPEN_READ, &error);
    bool     ok    = false;
    if (file) {
        uint32_t       bytes = 0;
        const uint8_t* data  = static_cast<const uint8_t*>(FileLock(file, &bytes));
        SetArtRoot();
        if (data) {
            t.data.assign(data, data + bytes);
            ok = Parse(&t);
        }
        FileUnlock(file, data);
        HandleClose(file);
    }
    if (!ok) {
        t.Release();
        LogMsg(2, "ModelEffectsInitialize() failed on file '%S'", ModelFileIdText(filename).c_str());
        return false;
    }
    ModelMtlsSetEffectLayersProc(AppendLayersProc);
    ModelMtlsSetEffectBinaryProc(BinaryProc);
    return true;
}

// The table whose file holds a set's entry, and the entry's offset in it;
// null when no loaded table does.
const EffectsTable* TableOf(const void* entry, uint64_t* at) {
    const uintptr_t p = reinterpret_cast<uintptr_t>(entry);
    for (const EffectsTable& t : s_tables) {
        const uintptr_t first = reinterpret_cast<uintptr_t>(t.data.data());
        if (t.loaded && p >= first && p - first < t.data.size()) {
            *at = p - first;
            return &t;
        }
    }
    return nullptr;
}

void BindConstants(HGrModel model, uint32_t submodel, const void* entryPlace) {
    uint64_t            at = 0;
    const EffectsTable* t  = TableOf(entryPlace, &at);
    Blob                b  = t ? t->Bytes() : Blob{};
    MaterialEntry       entry;
    if (!t || !ReadMaterial(b, at, t->flags, (uint32_t)t->textures.size(), t->names, t->vectors, &entry))
        return;
    for (uint32_t k = 0; k < entry.bindingCount; ++k) {
        if (b.U32(entry.kinds + 4 * (uint64_t)k) != BIND_CONSTANT)
            continue;
        const char* name = b.Str(b.Rel(t->names + 4 * (uint64_t)b.U32(entry.nameIndex + 4 * (uint64_t)k)));
        float       vector[4];
        memcpy(vector, b.in.data + t->vectors + 16 * (uint64_t)b.U32(entry.values + 4 * (uint64_t)k), sizeof(vector));
        GrModelSetSubmodelConstant(model, submodel, GrMatConstGetId(name), vector);
    }
}

}  // namespace

bool ModelEffectsInitialize(const wchar_t* filename) { return LoadTable(0, filename); }

bool ModelEffectsInitializeSecond(const wchar_t* filename) { return LoadTable(1, filename); }

void ModelEffectsRelease() {
    for (EffectsTable& t : s_tables)
        t.Release();
    ModelMtlsSetEffectLayersProc(nullptr);
    ModelMtlsSetEffectBinaryProc(nullptr);
}

uint32_t ModelEffectsIsLoaded() { return s_table.loaded ? 1 : 0; }

bool ModelEffectsHasKey(const ModelGeometryData* geometry, uint32_t key) {
    const EffectsTable& t = s_tables[(geometry->geometryFlags & 0x40) ? 1 : 0];
    return t.loaded && t.Find(key) < t.keyCount;
}

void ModelEffectsStartup(const wchar_t* first, const wchar_t* second) {
    ModelEffectsRelease();
    LoadTable(0, first);
    LoadTable(1, second);
}

bool ModelEffectsAppendLayers(uint32_t key, uint32_t transformSlot, ModelMtlLayers* layers, uint32_t* setFlags) {
    return AppendLayers(s_table, key, transformSlot, layers, setFlags);
}

void ModelBindEffectConstants(HGrModel model, const ModelMtls* set, uint32_t count, const uint32_t* materials) {
    const uint32_t L = static_cast<uint32_t>(set->mtls.size() - set->effectEntries.size());
    for (uint32_t k = 0; k < count; ++k) {
        if (materials[k] < L || materials[k] - L >= set->effectEntries.size())
            continue;
        if (const void* entry = set->effectEntries[materials[k] - L])
            BindConstants(model, k, entry);
    }
}

void ModelEffectsCostForTest(uint64_t* reads, uint64_t* heldBytes) {
    *reads = s_reads;
    *heldBytes =
        s_table.data.capacity() + (s_table.textures.capacity() + s_table.colors.capacity()) * sizeof(HGrTexture);
}

// ---------------------------------------------------------------------------
// Effect ids

uint32_t ModelEffectIdsKey(const uint8_t ids[MODEL_EFFECT_IDS]) {
    return (uint32_t)ids[0] | (uint32_t)ids[1] << 8 | (uint32_t)ids[2] << 16 | (uint32_t)ids[3] << 24;
}

bool ModelEffectIdsInsert(uint8_t ids[MODEL_EFFECT_IDS], uint32_t id) {
    if (!id || id > 255)
        return false;
    uint32_t slot = 0;
    while (slot < MODEL_EFFECT_IDS && ids[slot] > id)
        ++slot;
    if (slot == MODEL_EFFECT_IDS || ids[slot] == id)
        return false;
    for (uint32_t k = MODEL_EFFECT_IDS - 1; k > slot; --k)
        ids[k] = ids[k - 1];
    ids[slot] = (uint8_t)id;
    return true;
}

bool ModelEffectIdsRemove(uint8_t ids[MODEL_EFFECT_IDS], uint32_t id) {
    if (!id || id > 255)
        return false;
    uint32_t slot = 0;
    while (slot < MODEL_EFFECT_IDS && ids[slot] > id)
        ++slot;
    if (slot == MODEL_EFFECT_IDS || ids[slot] != id)
        return false;
    for (uint32_t k = slot; k + 1 < MODEL_EFFECT_IDS; ++k)
        ids[k] = ids[k + 1];
    ids[MODEL_EFFECT_IDS - 1] = 0;
    return true;
}
