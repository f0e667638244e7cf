// The cache of model file data by kind and lowered path: references, the
// delayed release of data nobody holds, and the purge of that data.
#include "engine/model/ModelLoad.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"

#include <list>
#include <map>

namespace {

// The model data cache by (kind, lowered path), and the data nobody holds,
// oldest first.
std::map<std::pair<uint32_t, std::wstring>, std::unique_ptr<ModelFileData>> s_cache;
std::list<ModelFileData*>                                                   s_unused;
uint32_t                                                                    s_retain = 0;

void Destroy(ModelFileData* data) {
    if (data->unused)
        s_unused.remove(data);
    s_cache.erase({data->kind, data->name});
}

}  // namespace

std::wstring ModelDataCacheKey(const wchar_t* path) {
    std::wstring key(path);
    for (wchar_t& ch : key)
        ch = StrCharToLower(ch);
    return key;
}

std::unique_ptr<ModelFileData>& ModelDataCacheSlot(uint32_t kind, const std::wstring& key) {
    return s_cache[{kind, key}];
}

void ModelDataCacheClear() {
    // Everything goes: lineage members need no releasing.
    for (auto& entry : s_cache)
        if (entry.second->kind == ModelFileData::KIND_SKELETON)
            static_cast<ModelSkeletonData*>(entry.second.get())->lineage.clear();
    s_unused.clear();
    s_cache.clear();
}

ModelFileData* ModelDataCacheFind(uint32_t kind, const wchar_t* path) {
    auto at = s_cache.find({kind, ModelDataCacheKey(path)});
    return at == s_cache.end() ? nullptr : at->second.get();
}

uint32_t ModelDataCacheCount() { return static_cast<uint32_t>(s_cache.size()); }

void ModelDataAcquire(ModelFileData* data) {
    if (data->unused) {
        s_unused.remove(data);
        data->unused = false;
    }
    ++data->instanceCount;
}

void ModelDataRelease(ModelFileData* data, bool delayed) {
    if (!data->instanceCount || --data->instanceCount)
        return;
    if (data->uncached) {
        delete data;
        return;
    }
    if (!delayed) {
        Destroy(data);
        return;
    }
    data->expiry = TimeGetMs() + 1000;
    data->unused = true;
    s_unused.push_back(data);
}

void ModelPurgeUnusedData() {
    while (!s_unused.empty() && static_cast<int32_t>(TimeGetMs() - s_unused.front()->expiry) > 0)
        Destroy(s_unused.front());
}

void ModelDestroyUnusedData() {
    while (!s_unused.empty())
        Destroy(s_unused.front());
}

void ModelSetDataRetain(uint32_t on) { s_retain = on; }

uint32_t ModelGetDataRetain() { return s_retain; }
