// Opening a model file: its geometry and skeleton from the data cache or read
// from the file's streams (a stored file expands first), with the lineage of
// the skeletons it names.
#include "engine/model/ModelLoad.h"
#include "engine/model/Model.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Stored files expand before their first load.
ModelRebloatProc s_rebloat = ModelRebloat;

// Looks up the cache slot for this kind and key, and fills a vacant one with an empty T. The cache
// keeps ownership and the caller gets a bare pointer. *created tells the caller to load the data;
// it is taken before the slot is filled, since afterwards the slot is never vacant.
template <class T>
T* FindOrCreate(uint32_t kind, const std::wstring& key, bool* created) {
    std::unique_ptr<ModelFileData>& slot = ModelDataCacheSlot(kind, key);
    *created                             = !slot;
    if (!slot) {
        slot.reset(new T);
        slot->kind = kind;
        slot->name = key;
    }
    // The cast holds only while a kind is always paired with the same T, as in both calls in
    // ModelFileOpen.
    return static_cast<T*>(slot.get());
}

// Files whose skeletons are being loaded, outermost first.
std::vector<std::wstring> s_loading;
// The file being loaded counts too: with eight files on s_loading, the eighth may not name a
// partial skeleton.
constexpr size_t          MODEL_MAX_LINEAGE_DEPTH = 8;


// Hands the locked stored stream to the installed expansion routine. Nothing is reported back:
// without a stored stream, bytes or a routine it just returns, and callers learn the outcome by
// opening the run-time stream again.
void Rebloat(uint32_t fileId) {
    uint32_t error  = 0;
    HFile    stored = FileOpenStream(nullptr, fileId, MODEL_STREAM_STORED, FILE_OPEN_READ, &error);
    if (!stored)
        return;
    uint32_t    bytes = 0;
    const void* data  = FileLock(stored, &bytes);
    if (bytes && s_rebloat)
        s_rebloat(fileId, bytes, data, nullptr);
    FileUnlock(stored, data);
    HandleClose(stored);
}

HFile OpenStream(const wchar_t* path, uint32_t flags, uint32_t* error) {
    uint32_t id = ExtractArchiveFileId(path, nullptr);
    if (!id)
        return FileOpen(path, flags, error);
    HFile file = FileOpenStream(nullptr, id, MODEL_STREAM_RUNTIME, flags, error);
    // A failed read may only mean that the run-time stream has not been expanded yet, so expand
    // and try once more. A failed write is returned at once.
    if (!file && !(flags & FILE_OPEN_WRITE)) {
        Rebloat(id);
        file = FileOpenStream(nullptr, id, MODEL_STREAM_RUNTIME, flags, error);
    }
    return file;
}

// A partial skeleton name as a path to open, or empty when it is not allowed.
std::wstring PartialPath(const std::wstring& owner, const std::wstring& name) {
    if (name.empty())
        return {};
    if (ExtractArchiveFileId(name.c_str(), nullptr))
        return name;
    if (name[0] == L'\\' || name[0] == L'/' || name.find(L':') != std::wstring::npos)
        return {};
    size_t start = 0;
    // Compares whole components, so "a/../b" is refused at its second one while "a..b" passes.
    // With a trailing slash the last component is empty and start equals the size, which compare
    // still accepts.
    while (start <= name.size()) {
        size_t end = name.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = name.size();
        if (name.compare(start, end - start, L"..") == 0)
            return {};
        start = end + 1;
    }
    // An owner opened by id has no folder for the name to be relative to.
    if (ExtractArchiveFileId(owner.c_str(), nullptr))
        return name;
    // The name is taken from the owner's folder: owner "units/hero.x" and name "base.x" give
    // "units/base.x".
    size_t slash = owner.find_last_of(L"\\/");
    return slash == std::wstring::npos ? name : owner.substr(0, slash + 1) + name;
}

// A nonzero result makes ModelFileOpen expand the file and read it again. Partial skeletons are
// opened through ModelFileOpen, so this function recurses once per generation. A file without a
// skeleton chunk succeeds with just its string lists read.
uint32_t LoadSkeleton(HRiff riff, const wchar_t* path, ModelSkeletonData* s) {
    ModelReadStringList(riff, MODEL_CHUNK_SOUND_FILES, &s->soundFiles);
    ModelReadStringList(riff, MODEL_CHUNK_PARTIAL_SKELS, &s->partialSkeletons);
    ModelReadStringList(riff, MODEL_CHUNK_SKELETON_NAMES, &s->skeletonNames);

    uint32_t    bytes = 0;
    const void* data  = RiffChunkLock(riff, MODEL_CHUNK_SKELETON, &bytes);
    if (!data)
        return MODEL_LOAD_OK;
    uint32_t result = ModelSkeletonParse(data, bytes, s);
    RiffChunkUnlock(riff, MODEL_CHUNK_SKELETON);
    const std::wstring shown = ModelFileIdText(path);
    if (result) {
        LogMsg(2, "Model: load failed on '%S' (%u)", shown.c_str(), result);
        ModelSkeletonUnload(s);
        return result;
    }

    // One entry per partial name, in the same order, null until that partial has loaded.
    s->lineage.assign(s->partialSkeletons.size(), nullptr);
    // Pushed before the partials are opened, so a file that names itself is refused as well. Each
    // exit from here on has to pop it again.
    s_loading.push_back(ModelDataCacheKey(path));
    for (size_t i = 0; i < s->partialSkeletons.size(); ++i) {
        std::wstring partial = PartialPath(path, s->partialSkeletons[i]);
        bool         refused = partial.empty() || s_loading.size() >= MODEL_MAX_LINEAGE_DEPTH;
        // Refuses cycles. A file still loading already has its cache entry, so opening it again
        // would hand back the unfinished skeleton instead of loading it.
        for (const std::wstring& loading : s_loading)
            refused = refused || loading == ModelDataCacheKey(partial.c_str());
        ModelSkeletonData* slot = nullptr;
        if (!refused)
            ModelFileOpen(partial.c_str(), nullptr, &slot, nullptr);
        // A partial that opens but has no sequences counts as failed, and one failed partial fails
        // the whole skeleton.
        if (refused || !slot || slot->sequences.empty()) {
            s_loading.pop_back();
            LogMsg(2, "Model: load failed on '%S' (%u)", shown.c_str(), 2u);
            ModelSkeletonUnload(s);
            s->lineage.assign(s->partialSkeletons.size(), nullptr);
            return MODEL_LOAD_TRAILING;
        }
        ModelDataAcquire(slot);
        s->lineage[i] = slot;
    }
    s_loading.pop_back();
    return MODEL_LOAD_OK;
}

// Unlike a skeleton, geometry that fails to parse is logged and unloaded without telling the
// caller, so it does not trigger an expansion.
void LoadGeometry(HRiff riff, const wchar_t* path, ModelGeometryData* g) {
    ModelReadStringList(riff, MODEL_CHUNK_TEXTURE_PATHS, &g->texturePaths);
    ModelReadStringList(riff, MODEL_CHUNK_MATERIAL_FILES, &g->materialFiles);
    uint32_t    bytes = 0;
    const void* data  = RiffChunkLock(riff, MODEL_CHUNK_GEOMETRY, &bytes);
    if (data) {
        uint32_t result = ModelGeometryParse(data, bytes, g);
        RiffChunkUnlock(riff, MODEL_CHUNK_GEOMETRY);
        if (result) {
            LogMsg(2, "Model: load failed on '%S' (%u)", ModelFileIdText(path).c_str(), result);
            ModelGeometryUnload(g);
        }
    }
    if (!ExtractArchiveFileId(path, nullptr))
        g->geometryFlags |= MODEL_GEOMETRY_FLAG_PLAIN_PATH;
}

// No impostor for a low model, or for one small geoset alone.
void CheckImpostor(ModelSkeletonData* s, const ModelGeometryData* g) {
    if (!(s->skeletonFlags & MODEL_SKELETON_FLAG_IMPOSTOR) || g->geosets.empty())
        return;
    const ModelCylinderRecord& c   = s->cylinders[0];
    // A cylinder from 0 to 1.5 is low; one exactly 2 high is not.
    bool                       low = std::fabs(c.top - c.bottom) < 2.0f;
    bool                       alone =
        g->geosets.size() == 1 && !g->header.cloudCount &&
        !(g->header.sectionFlags & (MODEL_GEO_SECT_CLOTHS | MODEL_GEO_SECT_LIGHTNING | MODEL_GEO_SECT_STREAKS));
    if (alone) {
        // The geosets entries are byte offsets into the chunk. The header is copied out because
        // such an offset need not be aligned for the struct.
        ModelGeosetHeader head;
        memcpy(&head, g->chunk.data() + g->geosets[0], sizeof(head));
        alone = head.indexCount[2] < 300;
    }
    if (low || alone)
        s->skeletonFlags &= ~MODEL_SKELETON_FLAG_IMPOSTOR;
}

}  // namespace

std::wstring ModelFileIdText(const wchar_t* path) {
    uint32_t id = ExtractArchiveFileId(path, nullptr);
    if (!id)
        return path;
    char text[16];
    // The width of 8 includes the "0x", so id 0x1234 becomes "0x001234".
    snprintf(text, sizeof(text), "%#08x", id);
    return std::wstring(text, text + strlen(text));
}

// A null routine turns expansion off, as Rebloat tests for it.
void ModelSetRebloatProc(ModelRebloatProc proc) { s_rebloat = proc; }

HFile ModelFileOpenStream(const wchar_t* path, uint32_t flags) {
    uint32_t error = 0;
    HFile    file  = OpenStream(path, flags, &error);
    if (!file && !(flags & FILE_OPEN_WRITE))
        LogMsg(2, "Model: file '%S' could not be opened (%u)", ModelFileIdText(path).c_str(), error);
    return file;
}

// Reads the file only for the halves that were not cached yet. A cache entry stays even when the
// open or parse fails, so a later call gets that entry without another attempt. The caller closes
// *file, which stays null when everything requested was cached.
void ModelFileOpen(const wchar_t* path, ModelGeometryData** geometry, ModelSkeletonData** skeleton, HFile* file) {
    if (file)
        *file = nullptr;
    const std::wstring key     = ModelDataCacheKey(path);
    ModelGeometryData* g       = nullptr;
    ModelSkeletonData* s       = nullptr;
    bool               created = false;
    if (geometry) {
        *geometry = FindOrCreate<ModelGeometryData>(ModelFileData::KIND_GEOMETRY, key, &created);
        if (created)
            g = *geometry;
    }
    if (skeleton) {
        *skeleton = FindOrCreate<ModelSkeletonData>(ModelFileData::KIND_SKELETON, key, &created);
        if (created)
            s = *skeleton;
    }
    if (!g && !s)
        return;

    HFile handle = ModelFileOpenStream(path, FILE_OPEN_READ);
    if (!handle)
        return;
    uint32_t    bytes = 0;
    const void* data  = FileLock(handle, &bytes);
    uint8_t     type  = RiffGetType(bytes, data);
    HRiff       riff  = nullptr;
    if (type != MODEL_RIFF_TYPE && type != MODEL_RIFF_TYPE_WITH_PIC) {
        LogMsg(2, "Model: invalid model file '%S'", ModelFileIdText(path).c_str());
    } else {
        riff = RiffCreateFromData(RIFF_CREATE_IN_PLACE, bytes, data);
    }
    // One retry only: the second result is not looked at, and geometry is still read when the
    // skeleton fails again.
    if (riff && s && LoadSkeleton(riff, path, s)) {
        LogMsg(1, "Model: rebloating '%S'", ModelFileIdText(path).c_str());
        ModelSkeletonUnload(s);
        // The riff was created over the locked bytes, so it closes before they are unlocked. The
        // stream closes before the expansion replaces it.
        HandleClose(riff);
        riff = nullptr;
        FileUnlock(handle, data);
        HandleClose(handle);
        // The expansion writes a new run-time stream: read that one.
        uint32_t id = ExtractArchiveFileId(path, nullptr);
        if (id)
            Rebloat(id);
        uint32_t error = 0;
        handle         = OpenStream(path, FILE_OPEN_READ, &error);
        data           = handle ? FileLock(handle, &bytes) : nullptr;
        type           = handle ? RiffGetType(bytes, data) : 0;
        if (type == MODEL_RIFF_TYPE || type == MODEL_RIFF_TYPE_WITH_PIC)
            riff = RiffCreateFromData(RIFF_CREATE_IN_PLACE, bytes, data);
        if (riff)
            LoadSkeleton(riff, path, s);
    }
    if (riff && g)
        LoadGeometry(riff, path, g);
    // Has to follow LoadGeometry, because the check reads the geosets.
    if (riff && s && g)
        CheckImpostor(s, g);
    if (riff)
        HandleClose(riff);
    if (handle) {
        FileUnlock(handle, data);
        if (file)
            *file = handle;
        else
            HandleClose(handle);
    }
}
