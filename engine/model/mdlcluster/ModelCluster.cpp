// Cluster models: simple one-geoset, one-material model files that the map
// layers draw many of as one batch.
#include "engine/model/Model.h"
#include "engine/model/ModelLoad.h"
#include "base/os/win32/OsPath.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Path.h"
#include "base/rtl/Str.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Prepares a list of model files for batch drawing by handing back, per file, a geoset handle, an
// index into a shared texture list and a small flag word. ModelGetClusterInfo first opens a stream
// for every name, then loads the geometries and holds the drawable ones, and then checks each of
// those with Simple before building its geosets. Textures are shared between files through a local
// list of name and folder pairs. Held geometries stay acquired until the last loop releases them.
constexpr uint32_t CLUSTER_PATH_CHARS    = 260;
constexpr uint32_t CLUSTER_TEXTURE_FLAGS = 2;
constexpr uint32_t MTL_DISABLE_CULLING   = 0x80;
constexpr uint32_t TEX_OP_CLUSTER        = 7;
constexpr uint32_t TEX_FLAGS_CLUSTER     = 0x40000;

bool Drawable(const ModelGeometryData* g) {
    return g && g->loaded &&
           (!g->geosets.empty() || g->CloudCount() || !g->cloths.empty() || !g->lightnings.empty() ||
            !g->streakSystems.empty());
}

// Whether a geometry is simple enough for a cluster model.
bool Simple(const ModelGeometryData* g) {
    if (g->geosets.size() != 1 || g->layeredMtlCount + g->binaryMtlCount != 1 || g->header.blitSlots)
        return false;
    // A binary material passes here; only a layered one has its flags and first shader looked at.
    if (!g->layeredMtlCount)
        return true;
    const ModelLayeredMtl& m = g->layeredMtls[0];
    if ((m.flags & ~MTL_DISABLE_CULLING) || !m.shaderCount)
        return false;
    const ModelLayeredShader& sh = g->layeredShaders[m.firstShader];
    return !(sh.texFlags & ~TEX_FLAGS_CLUSTER) && sh.texOp == TEX_OP_CLUSTER;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && !StrCmpI(a.c_str(), b.c_str());
}

}  // namespace

void ModelGetClusterInfo(uint32_t fileNameCount, const wchar_t* const* fileNames, HGrGeoset* geosets,
                         uint32_t* textureCount, uint32_t* textureIndices, HGrTexture* textures,
                         uint32_t* clusterFlags) {
    ASSERT(fileNames && "fileNames");
    ASSERT(geosets && "geosets");
    ASSERT(textureCount && "textureCount");
    ASSERT(textureIndices && "textureIndices");
    ASSERT(textures && "textures");
    ASSERT(clusterFlags && "clusterFlags");
    std::vector<HFile> streams(fileNameCount);
    for (uint32_t i = 0; i < fileNameCount; ++i)
        streams[i] = ModelFileOpenStream(fileNames[i], FILE_OPEN_READ);
    std::vector<ModelGeometryData*> held(fileNameCount, nullptr);
    for (uint32_t i = 0; i < fileNameCount; ++i) {
        if (!streams[i])
            continue;
        ModelGeometryData* g = nullptr;
        ModelFileOpen(fileNames[i], &g, nullptr, nullptr);
        HandleClose(streams[i]);
        if (!g)
            continue;
        // Acquired before the test, so both ways out are balanced: a drawable geometry is released
        // in the last loop, any other at once.
        ModelDataAcquire(g);
        if (Drawable(g))
            held[i] = g;
        else
            ModelDataRelease(g, false);
    }

    std::vector<std::pair<std::wstring, std::wstring>> seen;  // (texture name, folder)
    for (uint32_t i = 0; i < fileNameCount; ++i) {
        // A skipped entry is left with a null geoset and texture index 0, so the index means
        // something only where the geoset is set.
        geosets[i]           = nullptr;
        textureIndices[i]    = 0;
        ModelGeometryData* g = held[i];
        if (!g)
            continue;
        if (!Simple(g)) {
            LogMsg(2, "Model: GetClusterInfo failed on '%S' %s", ModelFileIdText(fileNames[i]).c_str(), "(undefined)");
            continue;
        }
        if (g->layeredMtlCount && !(g->layeredMtls[0].flags & MTL_DISABLE_CULLING))
            LogMsg(1, "ClusterModel '%S' doesn't use GR_MATERIAL_DISABLE_CULLING",
                   ModelFileIdText(fileNames[i]).c_str());
        ModelBuildGeosets(g);
        // The duplicate is the caller's own handle, since the geometry holding the original is
        // released before returning.
        geosets[i] = reinterpret_cast<HGrGeoset>(HandleDuplicate(g->lodGeosets[0]));

        const std::wstring name = g->texturePaths.empty() ? std::wstring() : g->texturePaths[0];
        wchar_t            folder[CLUSTER_PATH_CHARS];
        // A relative texture name is placed by the model's folder, an absolute one by its own. Two
        // models in one folder that name the same texture therefore share an index, while the same
        // relative name under another folder gets a new one.
        PathGetDirectory(folder, PathIsRelative(name.c_str()) ? g->name.c_str() : name.c_str(), CLUSTER_PATH_CHARS);
        uint32_t index = 0;
        while (index < seen.size() && !(SameText(seen[index].first, name) && SameText(seen[index].second, folder)))
            ++index;
        if (index == seen.size()) {
            seen.push_back({name, folder});
            wchar_t path[CLUSTER_PATH_CHARS];
            if (folder[0])
                PathJoin(path, folder, name.c_str(), CLUSTER_PATH_CHARS);
            else
                StrCopy(path, name.c_str(), CLUSTER_PATH_CHARS);
            // Here index equals the size seen had before the push, so textures fills without gaps
            // and never needs more than fileNameCount entries.
            textures[index] = GrTextureLoad(path, CLUSTER_TEXTURE_FLAGS);
        }
        textureIndices[i] = index;
        ModelGeosetHeader head;
        memcpy(&head, g->chunk.data() + g->geosets[0], sizeof(head));
        clusterFlags[i] =
            ((g->geometryFlags & MODEL_GEOMETRY_FLAG_CLASS_0x1000) ? 0x1 : 0) | ((head.fvf & 0x300) ? 0x2 : 0);
    }
    *textureCount = static_cast<uint32_t>(seen.size());
    for (uint32_t i = *textureCount; i < fileNameCount; ++i)
        textures[i] = nullptr;
    for (ModelGeometryData* g : held)
        if (g)
            ModelDataRelease(g, false);
}
