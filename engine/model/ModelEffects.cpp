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

#include "base/os/win32/exe/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Path.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace {

constexpr uint32_t HEADER_BYTES = 0x4C;
constexpr uint32_t MATERIAL_ENTRY_BYTES = 32;
constexpr uint32_t FLAG_BY_FILE_ID = 0x1;
constexpr uint32_t ENTRY_COLOR = 0x1, ENTRY_PROJECTION = 0x2;
constexpr uint32_t TEX_COLOR = 0, TEX_EFFECT = 1, TEX_NONE = 2;
constexpr uint32_t MTL_TEX_EFFECT = 1, MTL_TEX_OWN = 2;
constexpr uint32_t BIND_CONSTANT = 3, BIND_ANIMATED = 4;

struct EffectLayer {
    uint32_t op, type, index, flags;
    int32_t  array;
};

struct LayeredEntry {
    uint32_t                 flags = 0;
    std::vector<EffectLayer> layers;
};

struct EffectBinding {
    uint32_t type;
    uint32_t value;      // constant vector (type 3) or animated constant (type 4)
    std::string name;    // type 3
    float    vector[4];  // type 3
};

struct MaterialEntry {
    uint32_t                                   fileId = 0;
    std::wstring                               path;
    std::vector<std::pair<uint32_t, uint32_t>> textures;  // type, index
    std::vector<EffectBinding>                 bindings;
};

// Bounds-checked reads of the file: any read outside it clears ok.
struct Blob {
    const uint8_t* d;
    uint64_t       n;
    bool           ok = true;

    uint32_t U32(uint64_t off) {
        uint32_t v = 0;
        if (!ok || off + 4 > n)
            ok = false;
        else
            memcpy(&v, d + off, 4);
        return v;
    }
    uint64_t Rel(uint64_t off) {
        const int64_t target = (int64_t)off + (int32_t)U32(off);
        if (!ok || target < 0 || (uint64_t)target > n) {
            ok = false;
            return 0;
        }
        return (uint64_t)target;
    }
    uint64_t Array(uint64_t relOff, uint64_t count, uint64_t size) {
        const uint64_t at = Rel(relOff);
        if (ok && at + count * size > n)
            ok = false;
        return at;
    }
    std::wstring WStr(uint64_t off) {
        std::wstring s;
        for (;; off += 2) {
            if (!ok || off + 2 > n) {
                ok = false;
                return std::wstring();
            }
            uint16_t c;
            memcpy(&c, d + off, 2);
            if (!c)
                return s;
            s.push_back((wchar_t)c);
        }
    }
    std::string Str(uint64_t off) {
        if (!ok || off >= n) {
            ok = false;
            return std::string();
        }
        const void* end = memchr(d + off, 0, (size_t)(n - off));
        if (!end) {
            ok = false;
            return std::string();
        }
        return std::string((const char*)d + off, (const char*)end);
    }
};

struct EffectsTable {
    bool                                    loaded = false;
    uint32_t                                flags = 0;
    std::vector<uint32_t>                   keys;
    std::vector<LayeredEntry>               layered;
    std::vector<uint32_t>                   materialIds;
    std::vector<std::wstring>               materialNames;
    std::vector<std::vector<MaterialEntry>> materials;  // per key, per material key
    std::vector<HGrTexture>                 textures;
    std::vector<HGrTexture>                 colors;

    void Release() {
        for (HGrTexture t : textures)
            HandleCloseSafe(t);
        for (HGrTexture t : colors)
            HandleCloseSafe(t);
        *this = EffectsTable();
    }
    // Index of the key, or keys.size().
    size_t Find(uint32_t key) const {
        const auto it = std::lower_bound(keys.begin(), keys.end(), key);
        return it != keys.end() && *it == key ? (size_t)(it - keys.begin()) : keys.size();
    }
};

// The first table serves every geometry but those with geometry flag 0x40,
// which the second serves.
EffectsTable s_tables[2];
EffectsTable& s_table = s_tables[0];
wchar_t      s_artRoot[261] = L"C:\\art\\";

bool ParseLayered(Blob& b, uint64_t e, uint32_t texCount, uint32_t colorCount, LayeredEntry* out) {
    out->flags = b.U32(e);
    const uint32_t L = b.U32(e + 4);
    const uint64_t ops = b.Array(e + 0x08, L, 4), types = b.Array(e + 0x0C, L, 4), index = b.Array(e + 0x10, L, 4);
    const uint64_t flags = b.Array(e + 0x14, L, 4), arrays = b.Array(e + 0x18, L, 4);
    if (!b.ok)
        return false;
    out->layers.resize(L);
    for (uint32_t k = 0; k < L; ++k) {
        EffectLayer& l = out->layers[k];
        l.op = ModelConvertTexOp(b.U32(ops + 4 * k));
        l.type = b.U32(types + 4 * k);
        l.index = b.U32(index + 4 * k);
        l.flags = ModelConvertTexFlags(b.U32(flags + 4 * k));
        l.array = (int32_t)b.U32(arrays + 4 * k);
        if (l.array < -3 || l.type > TEX_NONE || (l.type == TEX_COLOR && l.index >= colorCount) ||
            (l.type == TEX_EFFECT && l.index >= texCount))
            return false;
    }
    return b.ok;
}

bool ParseMaterial(Blob& b, uint64_t e, uint32_t fileFlags, uint32_t texCount, uint64_t names, uint64_t vectors,
                   MaterialEntry* out) {
    if (fileFlags & FLAG_BY_FILE_ID)
        out->fileId = b.U32(e);
    else
        out->path = b.WStr(b.Rel(e));
    const uint32_t K = b.U32(e + 4);
    const uint64_t types = b.Array(e + 0x08, K, 4), index = b.Array(e + 0x0C, K, 4);
    const uint32_t B = b.U32(e + 0x10);
    const uint64_t nameIndex = b.Array(e + 0x14, B, 4), kinds = b.Array(e + 0x18, B, 4), values = b.Array(e + 0x1C, B, 4);
    if (!b.ok)
        return false;
    for (uint32_t k = 0; k < K; ++k) {
        const uint32_t type = b.U32(types + 4 * k), i = b.U32(index + 4 * k);
        if ((type != MTL_TEX_EFFECT && type != MTL_TEX_OWN) || (type == MTL_TEX_EFFECT && i >= texCount))
            return false;
        out->textures.emplace_back(type, i);
    }
    for (uint32_t k = 0; k < B; ++k) {
        EffectBinding binding{b.U32(kinds + 4 * k), b.U32(values + 4 * k), std::string(), {}};
        if (binding.type == BIND_CONSTANT) {
            binding.name = b.Str(b.Rel(names + 4 * (uint64_t)b.U32(nameIndex + 4 * k)));
            const uint64_t at = vectors + 16 * (uint64_t)binding.value;
            if (!b.ok || at + 16 > b.n)
                return false;
            memcpy(binding.vector, b.d + at, 16);
        } else if (binding.type != BIND_ANIMATED) {
            return false;
        }
        out->bindings.push_back(binding);
    }
    return b.ok;
}

// The whole file into the table; false (table untouched) when anything in
// it is out of bounds or out of range.
bool Parse(const uint8_t* data, uint32_t bytes, EffectsTable* t) {
    Blob b{data, bytes};
    if (bytes <= 12 || memcmp(data, "AMET", 4) || b.U32(4) != 1 || b.U32(8) >= bytes || bytes < HEADER_BYTES)
        return false;
    t->flags = b.U32(0x0C);
    const uint32_t N = b.U32(0x10), M = b.U32(0x20), T = b.U32(0x34), C = b.U32(0x3C);
    const uint64_t keys = b.Array(0x14, N, 4), layered = b.Array(0x1C, N, 4);
    const uint64_t materialKeys = b.Array(0x24, M, 4), materialTables = b.Array(0x28, N, 4);
    const uint64_t names = b.Rel(0x30), textures = b.Array(0x38, T, 4), colors = b.Array(0x40, C, 4);
    const uint64_t vectors = b.Rel(0x48);
    if (!b.ok)
        return false;
    for (uint32_t i = 0; i < N; ++i) {
        t->keys.push_back(b.U32(keys + 4 * i));
        if (i && t->keys[i] <= t->keys[i - 1])
            return false;
    }
    t->layered.resize(N);
    for (uint32_t i = 0; i < N; ++i)
        if (!ParseLayered(b, b.Rel(layered + 4 * i), T, C, &t->layered[i]))
            return false;
    const bool byId = (t->flags & FLAG_BY_FILE_ID) != 0;
    for (uint32_t j = 0; j < M; ++j) {
        if (byId) {
            t->materialIds.push_back(b.U32(materialKeys + 4 * j));
            if (j && t->materialIds[j] <= t->materialIds[j - 1])
                return false;
        } else {
            t->materialNames.push_back(b.WStr(b.Rel(materialKeys + 4 * j)));
        }
    }
    t->materials.resize(N);
    for (uint32_t i = 0; i < N; ++i) {
        const uint64_t table = b.Rel(materialTables + 4 * i);
        if (!b.ok || table + (uint64_t)M * MATERIAL_ENTRY_BYTES > bytes)
            return false;
        t->materials[i].resize(M);
        for (uint32_t j = 0; j < M; ++j)
            if (!ParseMaterial(b, table + (uint64_t)j * MATERIAL_ENTRY_BYTES, t->flags, T, names, vectors,
                               &t->materials[i][j]))
                return false;
    }
    if (!b.ok)
        return false;

    // Everything checked: the textures and colours load.
    const size_t root = wcslen(s_artRoot);
    for (uint32_t i = 0; i < T; ++i) {
        std::wstring path;
        if (byId) {
            wchar_t pseudo[FILE_ID_MAX_PATH + 1] = {};
            EmbedArchiveFileId(b.U32(textures + 4 * i), 0, pseudo);
            path = pseudo;
        } else {
            path.assign(s_artRoot, root);
            path += b.WStr(b.Rel(textures + 4 * i));
        }
        t->textures.push_back(GrTextureLoad(path.c_str(), 0));
    }
    for (uint32_t i = 0; i < C; ++i) {
        const uint32_t color = b.U32(colors + 4 * i);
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
    const size_t i = t.Find(key);
    if (!t.loaded || i == t.keys.size())
        return false;
    const LayeredEntry& e = t.layered[i];
    for (const EffectLayer& l : e.layers) {
        if (layers->count >= MODEL_MTL_LAYERS)
            break;
        const uint32_t k = layers->count++;
        layers->textures[k] = l.type == TEX_COLOR    ? t.colors[l.index]
                              : l.type == TEX_EFFECT ? t.textures[l.index]
                                                     : nullptr;
        layers->texOps[k] = l.op;
        layers->texFlags[k] = l.flags;
        layers->texArrays[k] = l.array;
        layers->texTransforms[k] = (e.flags & ENTRY_PROJECTION) ? (int32_t)transformSlot : 0;
    }
    if (e.flags & ENTRY_COLOR)
        *setFlags |= MODEL_MTLS_FLAG_EFFECT_COLOR;
    if (e.flags & ENTRY_PROJECTION)
        *setFlags |= MODEL_MTLS_FLAG_PROJECTION;
    return true;
}

bool AppendLayersProc(uint32_t table, uint32_t key, uint32_t transformSlot, ModelMtlLayers* layers,
                      uint32_t* setFlags) {
    return AppendLayers(s_tables[table & 1], key, transformSlot, layers, setFlags);
}

// The material key of a binary material: its index among the table's keys,
// or M when it has none.
size_t MaterialKey(const EffectsTable& t, const ModelGeometryData* g, const ModelBinaryMtl& m, bool* failed) {
    const wchar_t* own = g->materialFiles[m.amatIndex].c_str();
    *failed = false;
    if (t.flags & FLAG_BY_FILE_ID) {
        const uint32_t id = ExtractArchiveFileId(own, nullptr);
        const auto it = std::lower_bound(t.materialIds.begin(), t.materialIds.end(), id);
        return it != t.materialIds.end() && *it == id ? (size_t)(it - t.materialIds.begin()) : t.materialIds.size();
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
        return t.materialNames.size();
    }
    std::wstring relative = full.substr(root);
    for (wchar_t& c : relative)
        c = (wchar_t)towlower(c);
    for (size_t j = 0; j < t.materialNames.size(); ++j)
        if (t.materialNames[j] == relative)
            return j;
    return t.materialNames.size();
}

bool BinaryProc(uint32_t table, uint32_t key, const ModelGeometryData* g, const ModelBinaryMtl& m,
                const HGrTexture* own, uint32_t creation, HGrMaterial* out, const void** entryOut) {
    const EffectsTable& t = s_tables[table & 1];
    *out = nullptr;
    *entryOut = nullptr;
    if (!t.loaded)
        return false;
    const size_t i = t.Find(key);
    if (i == t.keys.size()) {
        LogMsg(2, "no effect found for 0x%x", key);
        return true;
    }
    bool failed = false;
    const size_t j = MaterialKey(t, g, m, &failed);
    const std::wstring name = g->materialFiles[m.amatIndex];
    if (failed) {
        LogMsg(1, "unable to create effect key for model %S", ModelFileIdText(g->name.c_str()).c_str());
        return true;
    }
    const MaterialEntry* entry = j < t.materials[i].size() ? &t.materials[i][j] : nullptr;
    if (!entry || (t.flags & FLAG_BY_FILE_ID ? !entry->fileId : entry->path.empty())) {
        if (t.flags & FLAG_BY_FILE_ID)
            LogMsg(1, "binary material 0x%x lacks effect entry for 0x%x", ExtractArchiveFileId(name.c_str(), nullptr), key);
        else
            LogMsg(1, "binary material '%S' lacks effect entry for 0x%x", name.c_str(), key);
        return true;
    }
    std::vector<HGrTexture> textures;
    for (const auto& tex : entry->textures) {
        if (tex.first == MTL_TEX_OWN && tex.second >= m.texCount) {
            LogMsg(1, "binary material '%S' has no texture %u for effect 0x%x", ModelFileIdText(name.c_str()).c_str(),
                   tex.second, key);
            return true;
        }
        textures.push_back(tex.first == MTL_TEX_OWN ? own[tex.second] : t.textures[tex.second]);
    }
    std::vector<uint32_t> slots(m.uvAnimCount);
    for (uint32_t u = 0; u < m.uvAnimCount; ++u)
        slots[u] = g->binaryUvAnims[m.firstUvAnim + u].slot;
    if (t.flags & FLAG_BY_FILE_ID) {
        wchar_t pseudo[FILE_ID_MAX_PATH + 1] = {};
        EmbedArchiveFileId(entry->fileId, 0, pseudo);
        *out = ModelCreateBinaryMaterial(nullptr, pseudo, (uint32_t)textures.size(), textures.data(), m.uvAnimCount,
                                         slots.data(), m.flags | creation);
    } else {
        *out = ModelCreateBinaryMaterial(s_artRoot, entry->path.c_str(), (uint32_t)textures.size(), textures.data(),
                                         m.uvAnimCount, slots.data(), m.flags | creation);
    }
    *entryOut = entry;
    return true;
}

bool LoadTable(uint32_t table, const wchar_t* filename) {
    EffectsTable& t = s_tables[table];
    t.Release();
    if (!filename)
        return false;
    uint32_t error = 0;
    HFile    file = FileOpen(filename, FILE_OPEN_READ, &error);
    bool     ok = false;
    if (file) {
        uint32_t    bytes = 0;
        const void* data = FileLock(file, &bytes);
        SetArtRoot();
        ok = data && Parse(static_cast<const uint8_t*>(data), bytes, &t);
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

}  // namespace

bool ModelEffectsInitialize(const wchar_t* filename) {
    return LoadTable(0, filename);
}

bool ModelEffectsInitializeSecond(const wchar_t* filename) {
    return LoadTable(1, filename);
}

void ModelEffectsRelease() {
    for (EffectsTable& t : s_tables)
        t.Release();
    ModelMtlsSetEffectLayersProc(nullptr);
    ModelMtlsSetEffectBinaryProc(nullptr);
}

uint32_t ModelEffectsIsLoaded() { return s_table.loaded ? 1 : 0; }

bool ModelEffectsHasKey(const ModelGeometryData* geometry, uint32_t key) {
    const EffectsTable& t = s_tables[(geometry->geometryFlags & 0x40) ? 1 : 0];
    return t.loaded && t.Find(key) < t.keys.size();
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
        const MaterialEntry* entry = static_cast<const MaterialEntry*>(set->effectEntries[materials[k] - L]);
        if (!entry)
            continue;
        for (const EffectBinding& b : entry->bindings)
            if (b.type == BIND_CONSTANT)
                GrModelSetSubmodelConstant(model, k, GrMatConstGetId(b.name.c_str()), b.vector);
    }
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
