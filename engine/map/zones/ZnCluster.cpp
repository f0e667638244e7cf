// Ground cover: the level-0 props drawn in clusters, one instanced graphics
// model per 4 x 4 block of level-0 cells (384 x 384 units), all textured
// from one atlas that is built the first time the zones see the camera.
//
// The atlas packs the ground-cover textures by size class (class k holds
// 2^(k+6) texels: 8 x 8, 16 x 8, 16 x 16, ... 512 x 512; other sizes count
// as 8 x 8) into a binary tree, largest first: a square area splits into two
// 2:1 halves stacked in y, a 2:1 area into two squares side by side. Two
// textures or more of the 2048 x 2048 class exceed the budget: every texture
// then lies at (0, 0) of a 2048 x 2048 atlas, with one log line.
//
// A ground-cover name is a cluster model file (one mesh and one texture) of
// the data archive; a name whose mesh cannot be loaded draws as a white
// quad. Names come from the map file, which may be downloaded: a name that
// is not an archive file is never opened and draws the white quad (one log
// line). Clusters fade as a whole from the draw distance less 768 units to
// the draw distance (1440 to 2208 at detail 1).
//
// On a device with pixel programs 1.1 and vertex programs 2.0 blocks are
// shaded by our own programs (tools/make-groundcover-programs.py), which
// sway them with the "znAfs" phase; a block whose meshes want the terrain's
// light texture also has it laid over the atlas as the ground does, so that
// ground cover takes the ground's shadows, and waits (drawn plain) until
// its terrain chunk has one. The first shaded material is validated on the
// device; when the device refuses it, every block of this zones object draws
// with the fixed pipeline's blend of the atlas texture. The fade
// reaches the programs as the submodel constant "grConstColor" (1, 1, 1,
// alpha) beside the submodel colour, and the light texture's coordinates as
// "grTexTrans0T0" and "grTexTrans0T1": rows taking world x and y onto the
// 3072-unit light texture of the chunk (the same mapping as the model's
// texture transform 0). Devices that would take precompiled material images
// take these programs too.
#include "engine/map/zones/ZnPrivate.h"
#include "base/rtl/Math.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/gr/GrDdi.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/gr/img/Img.h"
#include "engine/map/zones/ZnClusterPrograms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>
#include <vector>

using namespace IZones;

namespace {

constexpr uint32_t CLASS_COUNT = 17;  // 8 x 8 .. 2048 x 2048
constexpr uint32_t TEXTURE_FORMAT_ATLAS = GR_FORMAT_DXT3;
constexpr uint32_t ATLAS_FLAGS = GR_TEXTURE_ENABLE_MODIFICATION;
constexpr uint32_t FIXED_TEX_OP = 7, FIXED_LAYER_FLAGS = 18, FIXED_MATERIAL_FLAGS = 0x10080;
constexpr uint32_t CLUSTER_RENDER_LAYER = 8;
constexpr float    FADE_SPAN = 768.0f;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t CAPS_SHADED = GR_CAPS_PS_11 | GR_CAPS_VS_20;
constexpr uint32_t SHADED_FRAME_BLEND = FIXED_TEX_OP;
constexpr uint32_t FILL_LIGHT = 0x120;  // set 1 zeroed, set 2 the instance's x and y
constexpr uint32_t STATE_UNTESTED = 0x1, STATE_PASSED = 0x2;
constexpr float    LIGHT_TEXTURE_UNITS = 3072.0f;
// The programs' series constants and the sway's start.
constexpr float ZN_CONST1[4] = {6.2831855f, -3.1415927f, 1, -0.5f};
constexpr float ZN_CONST2[4] = {-2.5239851e-7f, 2.4760900e-5f, -0.0013888397f, 0.041666642f};
constexpr float ZN_CONST3[4] = {0.15915494f, 0.25f, 0.001f, 0};
constexpr float ZN_AFS[4] = {16, 0.2f, 0, 0};

void ClassSize(uint32_t k, uint32_t size[2]) {
    if (k >= CLASS_COUNT - 1) {
        size[0] = size[1] = 2048;
        return;
    }
    size[0] = 8u << ((k + 1) / 2);
    size[1] = 8u << (k / 2);
}

uint32_t ClassOf(const uint32_t size[2]) {
    const uint32_t w = size[0], h = size[1];
    const bool     valid = w >= 8 && h >= 8 && w <= 512 && h <= 512 && h <= w && w <= 2 * h && !(w & (w - 1)) &&
                       !(h & (h - 1));
    if (!valid)
        return 0;
    uint32_t bits = 0;
    for (uint32_t t = w * h; t > 1; t >>= 1)
        ++bits;
    return bits - 6;
}

std::wstring Lower(const std::wstring& s) {
    std::wstring out(s);
    for (wchar_t& c : out)
        c = (wchar_t)std::towlower(c);
    return out;
}

// A quad of 64 x 64 units standing on the ground, facing y.
HGrGeoset PlaceholderQuad() {
    const float    v[4][5] = {{-32, 0, -64, 0, 0}, {32, 0, -64, 1, 0}, {-32, 0, 0, 0, 1}, {32, 0, 0, 1, 1}};
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    return GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), v, 6, idx, 0);
}

// Opaque white in DXT3: alpha bits all set, colour 0 white, colour 1 black,
// every index 0.
HGrTexture PlaceholderTexture(const uint32_t size[2]) {
    const size_t         blocks = (size_t)std::max(1u, size[0] / 4) * std::max(1u, size[1] / 4);
    std::vector<uint8_t> bits(blocks * 16);
    for (size_t b = 0; b < blocks; ++b) {
        uint8_t* p = &bits[b * 16];
        std::fill(p, p + 8, 0xFF);
        p[8] = 0xFF, p[9] = 0xFF;
    }
    uint8_t* levels[2] = {bits.data(), nullptr};
    return GrTextureCreate(levels, GR_FORMAT_DXT3, size, 1, 0);
}

// The distinct ground-cover names of the definitions that zones use.
std::vector<const GroundCoverTexture*> UsedGroundCover(const MapZones* zones) {
    std::vector<const GroundCoverTexture*> used;
    std::vector<std::wstring>              seen;
    for (const auto& def : zones->defs) {
        if (!def || !def->refCount)
            continue;
        for (const Layer& layer : def->layers) {
            if (layer.level)
                continue;
            for (uint32_t i = 0; i < layer.variantCount; ++i) {
                const std::wstring name = Lower(def->variants[layer.firstVariant + i].name);
                if (std::find(seen.begin(), seen.end(), name) != seen.end())
                    continue;
                seen.push_back(name);
                const GroundCoverTexture* found = nullptr;
                for (const GroundCoverTexture& t : zones->groundCover)
                    if (Lower(t.name) == name)
                        found = &t;
                if (found)
                    used.push_back(found);
                else
                    LogMsg(2, "Zones: ground cover without a texture size is not drawn");
            }
        }
    }
    return used;
}

// The fade: the submodel colour, and for the shaded programs the same
// white and alpha as their constant.
void SetColor(const Cluster& c, uint8_t alpha) {
    const uint32_t color = (WHITE & 0x00FFFFFF) | (uint32_t)alpha << 24;
    GrModelSetSubmodelColor(c.model, 0, &color);
    if (c.flags & CLUSTER_FLAG_MULTITEXTURED) {
        const float value[4] = {1, 1, 1, (float)alpha / 255.0f};
        GrModelSetSubmodelConstant(c.model, 0, GrMatConstGetId("grConstColor"), value);
    }
}

HGrMaterial ClusterMaterial(const MapZones* zones) {
    const uint32_t op = FIXED_TEX_OP, flags = FIXED_LAYER_FLAGS;
    return GrMaterialCreate(1, &zones->atlas, &op, &flags, nullptr, nullptr, FIXED_MATERIAL_FLAGS, 0);
}

void SetDeviceConstant(const char* name, const float value[4]) {
    GrDeviceSetMatConst(nullptr, GrMatConstGetId(name), value);
}

// The shaded material of the atlas and the light texture (null: the atlas
// alone), validated on the device the first time; null when the device
// cannot draw it (from then on for good).
HGrMaterial ShadedMaterial(MapZones* zones, HGrTexture light) {
    HGrMaterialProgram pixel = light ? GrMaterialProgramCreate(0, sizeof(ZN_COVER_PS), ZN_COVER_PS, 0, nullptr)
                                     : GrMaterialProgramCreate(0, sizeof(ZN_COVER_PS_PLAIN), ZN_COVER_PS_PLAIN, 0,
                                                               nullptr);
    HGrMaterialProgram vertex =
        light ? GrMaterialProgramCreate(1, sizeof(ZN_COVER_VS), ZN_COVER_VS, ZN_COVER_CONSTANTS,
                                        ZN_COVER_CONSTANT_NAMES)
              : GrMaterialProgramCreate(1, sizeof(ZN_COVER_VS_PLAIN), ZN_COVER_VS_PLAIN, ZN_COVER_CONSTANTS,
                                        ZN_COVER_CONSTANT_NAMES);
    const uint32_t counts[1] = {light ? 2u : 1u}, blends[1] = {SHADED_FRAME_BLEND};
    const uint32_t flags[2] = {FIXED_LAYER_FLAGS, FIXED_LAYER_FLAGS};
    const int32_t  sets[2] = {0, 2};
    HGrTexture     textures[2] = {zones->atlas, light};
    HGrMaterial    material = pixel && vertex ? GrMaterialCreatePixelProgram(1, &pixel, &vertex, counts, blends,
                                                                             textures, flags, sets, nullptr,
                                                                             FIXED_MATERIAL_FLAGS, 0)
                                              : nullptr;
    HandleCloseSafe(pixel);
    HandleCloseSafe(vertex);
    if (!material || !(zones->materialState & STATE_UNTESTED))
        return material;
    zones->materialState &= ~STATE_UNTESTED;
    if (!GrDeviceValidateMaterial(nullptr, material)) {
        zones->materialState &= ~STATE_PASSED;
        LogMsg(2, "Zones: the device cannot draw shaded ground cover; it is drawn plain");
        HandleClose(material);
        return nullptr;
    }
    zones->materialState |= STATE_PASSED;
    SetDeviceConstant("znConst1", ZN_CONST1);
    SetDeviceConstant("znConst2", ZN_CONST2);
    SetDeviceConstant("znConst3", ZN_CONST3);
    const float afs[4] = {ZN_AFS[0], ZN_AFS[1], ZN_AFS[2], zones->swayPhase};
    SetDeviceConstant("znAfs", afs);
    return material;
}

// The light texture of the block's terrain chunk (a new handle), null when
// the block is off the ground or its chunk has none.
HGrTexture BlockLight(const MapZones* zones, int32_t bx, int32_t by) {
    const ZonesMapHooks& hooks = ZonesGetMapHooks();
    const int32_t*       b = zones->levels[0].bounds;
    const int32_t        x = bx - b[0], y = b[3] - (by + 4);
    if (!hooks.terrainLight || x < 0 || y < 0)
        return nullptr;
    uint32_t level = 0;
    return hooks.terrainLight((uint32_t)x, (uint32_t)y, &level);
}

MathVec3 Cross(const float a[3], const float b[3]) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

int32_t FloorTo32(int32_t v) { return v >= 0 ? v & ~31 : -((-v + 31) & ~31); }

// The grid record of the block with corner cell (bx, by), whichever block
// it holds; null without a grid.
Cluster* ClusterSlot(const MapZones* zones, int32_t bx, int32_t by) {
    const int32_t side = zones->levels[0].side / 4;
    if (side <= 0)
        return nullptr;
    return const_cast<Cluster*>(
        &zones->clusters[(size_t)ZnWrap(by >> 2, side) * (size_t)side + (size_t)ZnWrap(bx >> 2, side)]);
}

void Store(MapZones* zones, int32_t bx, int32_t by, const Cluster& built) {
    Cluster* slot = ClusterSlot(zones, bx, by);
    ASSERT(slot && !slot->used && "the block's cluster record is free");
    *slot = built;
    slot->used = true;
    slot->block[0] = bx;
    slot->block[1] = by;
    zones->propsInvalid = true;
}

}  // namespace

namespace IZones {

void ZoneAtlasPack(uint32_t count, const uint32_t (*sizes)[2], AtlasPlace* places, uint32_t size[2]) {
    std::vector<uint32_t> cls(count);
    uint32_t              n[CLASS_COUNT] = {}, carried[CLASS_COUNT] = {};
    for (uint32_t i = 0; i < count; ++i)
        ++n[cls[i] = ClassOf(sizes[i])];
    for (uint32_t k = 0; k < CLASS_COUNT; ++k) {
        carried[k] = k ? (n[k - 1] + 1) / 2 : 0;
        n[k] += carried[k];
    }
    if (n[CLASS_COUNT - 1] >= 2) {
        LogMsg(2, "Maximum groundcover texture budget exceeded");
        for (uint32_t i = 0; i < count; ++i)
            places[i] = {0, 0};
        size[0] = size[1] = 2048;
        return;
    }
    uint32_t top = CLASS_COUNT - 1;
    while (top > 1 && n[top - 1] == 1)
        --top;
    ClassSize(top, size);
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return cls[a] != cls[b] ? cls[a] > cls[b] : a > b;
    });
    // Nodes of class k: the first carried[k] join two nodes of class k - 1,
    // the rest hold the next textures of the sorted list. Places go down
    // class by class from the root.
    std::vector<AtlasPlace> at[CLASS_COUNT];
    at[top].assign(n[top], {0, 0});
    uint32_t next = 0;
    for (uint32_t k = top + 1; k-- > 0;) {
        uint32_t half[2];
        ClassSize(k, half);
        if (k)
            at[k - 1].assign(n[k - 1], {0, 0});
        for (uint32_t j = 0; j < n[k]; ++j) {
            const AtlasPlace p = at[k][j];
            if (j < carried[k]) {
                at[k - 1][2 * j] = p;
                if (2 * j + 1 < n[k - 1])
                    at[k - 1][2 * j + 1] = k % 2 ? AtlasPlace{p.x + half[0] / 2, p.y} : AtlasPlace{p.x, p.y + half[1] / 2};
            } else if (next < count) {
                places[order[next++]] = p;
            }
        }
    }
}

void ZoneAtlasBuild(MapZones* zones) {
    zones->atlasBuilt = true;
    const std::vector<const GroundCoverTexture*> used = UsedGroundCover(zones);
    if (used.empty())
        return;
    const uint32_t count = (uint32_t)used.size();
    // Only the archive's files are loaded; the others keep no mesh.
    std::vector<const wchar_t*> names;
    std::vector<uint32_t>       byName;  // the used entry of each loaded name
    for (uint32_t i = 0; i < count; ++i) {
        if (ExtractArchiveFileId(used[i]->name.c_str(), nullptr)) {
            names.push_back(used[i]->name.c_str());
            byName.push_back(i);
        } else {
            LogMsg(2, "Zones: a ground-cover name that is not an archive file is not loaded");
        }
    }
    const uint32_t          loadCount = (uint32_t)names.size();
    std::vector<HGrGeoset>  geosets(count, nullptr), loadedSets(loadCount, nullptr);
    std::vector<uint32_t>   texIndex(count, 0), flags(count, 0), loadedIndex(loadCount, 0), loadedFlags(loadCount, 0);
    std::vector<HGrTexture> loaded(count, nullptr);
    uint32_t                texCount = 0;
    if (loadCount)
        ModelGetClusterInfo(loadCount, names.data(), loadedSets.data(), &texCount, loadedIndex.data(), loaded.data(),
                            loadedFlags.data());
    texCount = std::min(texCount, loadCount);
    for (uint32_t k = 0; k < loadCount; ++k) {
        geosets[byName[k]] = loadedSets[k];
        texIndex[byName[k]] = loadedIndex[k];
        flags[byName[k]] = loadedFlags[k];
    }
    // The atlas's textures: the loader's, sized by the first name that uses
    // each, then one white placeholder per name without a mesh.
    std::vector<HGrTexture> textures(loaded.begin(), loaded.begin() + texCount);
    std::vector<std::array<uint32_t, 2>> sizes(texCount, std::array<uint32_t, 2>{8, 8});
    std::vector<bool>       sized(texCount, false);
    std::vector<uint32_t>   slot(count, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t size[2] = {used[i]->width, used[i]->height};
        if (!geosets[i]) {
            geosets[i] = PlaceholderQuad();
            flags[i] = 0;
            slot[i] = (uint32_t)textures.size();
            textures.push_back(PlaceholderTexture(size));
            sizes.push_back({size[0], size[1]});
            sized.push_back(true);
            continue;
        }
        ASSERT(texIndex[i] < texCount && "texIndex[index] < texCount");
        slot[i] = texIndex[i];
        if (!sized[slot[i]]) {
            sizes[slot[i]] = {size[0], size[1]};
            sized[slot[i]] = true;
        }
    }
    std::vector<AtlasPlace> places(textures.size());
    ZoneAtlasPack((uint32_t)textures.size(), (const uint32_t(*)[2])sizes.data(), places.data(), zones->atlasSize);
    zones->atlas = GrTextureCreateBlank(TEXTURE_FORMAT_ATLAS, zones->atlasSize, 0, ATLAS_FLAGS);
    for (size_t t = 0; t < textures.size(); ++t) {
        if (!textures[t])
            continue;
        const uint32_t point[2] = {places[t].x, places[t].y};
        GrTextureCopy(zones->atlas, point, textures[t], 0);
    }
    uint32_t maxId = 0;
    for (const GroundCoverTexture* t : used)
        maxId = std::max(maxId, t->id);
    zones->atlasEntries.assign(maxId + 1, AtlasEntry());
    const float W = (float)zones->atlasSize[0], H = (float)zones->atlasSize[1];
    for (uint32_t i = 0; i < count; ++i) {
        AtlasEntry&       e = zones->atlasEntries[used[i]->id];
        const AtlasPlace& p = places[slot[i]];
        e.geoset = geosets[i];
        e.flags = flags[i];
        e.texRows[0][0] = (float)sizes[slot[i]][0] / W, e.texRows[0][1] = 0, e.texRows[0][2] = (float)p.x / W;
        e.texRows[1][0] = 0, e.texRows[1][1] = (float)sizes[slot[i]][1] / H, e.texRows[1][2] = (float)p.y / H;
    }
    for (HGrTexture t : textures)
        if (t)
            HandleClose(t);
}

void ZoneAtlasRelease(MapZones* zones) {
    for (AtlasEntry& e : zones->atlasEntries)
        if (e.geoset)
            HandleClose(e.geoset);
    zones->atlasEntries.clear();
    if (zones->atlas)
        HandleClose(zones->atlas);
    zones->atlas = nullptr;
}

Cluster* ZoneClusterAt(const MapZones* zones, int32_t bx, int32_t by) {
    Cluster* c = ClusterSlot(zones, bx, by);
    return c && c->used && c->block[0] == bx && c->block[1] == by ? c : nullptr;
}

uint32_t ZoneClusterCount(const MapZones* zones) {
    uint32_t n = 0;
    ZoneClusterForEach(zones, [&n](Cluster&) { ++n; });
    return n;
}

void ZoneClusterRelease(MapZones* zones, int32_t bx, int32_t by) {
    Cluster* c = ZoneClusterAt(zones, bx, by);
    if (!c)
        return;
    if (c->model)
        HandleClose(c->model);
    *c = Cluster();
    zones->propsInvalid = true;
}

void ZoneClusterBuild(MapZones* zones, int32_t bx, int32_t by) {
    ZoneClusterRelease(zones, bx, by);
    if (!zones->atlas)
        return;
    std::vector<const Prop*> props;
    for (int32_t y = by; y < by + 4; ++y)
        for (int32_t x = bx; x < bx + 4; ++x)
            if (const Cell cell = ZoneMapGetCell(zones, 0, x, y))
                for (uint32_t i = 0; i < cell.count; ++i) {
                    const uint32_t t = cell.props[i].texture;
                    if (t && t < zones->atlasEntries.size() && zones->atlasEntries[t].geoset)
                        props.push_back(&cell.props[i]);
                }
    if (props.empty())
        return;
    Cluster        c;
    const int32_t* b = zones->levels[0].bounds;
    c.centre[0] = LEVEL0_CELL * (float)bx + 192, c.centre[1] = LEVEL0_CELL * (float)by + 192;
    c.lightOffset[0] = -LEVEL0_CELL * (float)(b[0] + FloorTo32(bx - b[0]));
    c.lightOffset[1] = -LEVEL0_CELL * (float)(b[3] - FloorTo32(b[3] - (by + 4)) - 32);
    const size_t           n = props.size();
    std::vector<HGrGeoset> sets(n);
    std::vector<std::array<float, 4>> xw(n), yw(n), zw(n);
    std::vector<std::array<float, 3>> xt(n), yt(n);
    float    zSum = 0;
    uint32_t flagsOr = 0;
    for (size_t i = 0; i < n; ++i) {
        const Prop&       p = *props[i];
        const AtlasEntry& e = zones->atlasEntries[p.texture];
        const MathVec3    s = Cross(p.forward, p.up);
        xw[i] = {-s.x, s.y, -s.z, p.position[0]};
        yw[i] = {-p.forward[0], p.forward[1], -p.forward[2], p.position[1]};
        zw[i] = {-p.up[0], p.up[1], -p.up[2], p.position[2]};
        xt[i] = {e.texRows[0][0], e.texRows[0][1], e.texRows[0][2]};
        yt[i] = {e.texRows[1][0], e.texRows[1][1], e.texRows[1][2]};
        sets[i] = e.geoset;
        zSum += p.position[2];
        flagsOr |= e.flags;
    }
    c.z = zSum / (float)n;
    HGrMaterial material = nullptr;
    if (zones->materialState && GrDeviceHasDefault() &&
        (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & CAPS_SHADED) == CAPS_SHADED) {
        if (!(flagsOr & 0x1)) {
            material = ShadedMaterial(zones, nullptr);
            c.flags = material ? CLUSTER_FLAG_MULTITEXTURED : 0;
        } else if (HGrTexture light = BlockLight(zones, bx, by)) {
            material = ShadedMaterial(zones, light);
            HandleClose(light);
            if (material)
                c.flags = CLUSTER_FLAG_SECOND_TEXTURE | CLUSTER_FLAG_MULTITEXTURED;
        } else {
            c.flags = CLUSTER_FLAG_LIGHT_PENDING;
        }
    }
    if (!material)
        material = ClusterMaterial(zones);
    if (!material)
        return;
    const uint32_t fill = (c.flags & CLUSTER_FLAG_SECOND_TEXTURE) ? FILL_LIGHT : 0;
    c.model = GrModelCreateInstances((uint32_t)n, sets.data(), material, (const float(*)[4])xw.data(),
                                     (const float(*)[4])yw.data(), (const float(*)[4])zw.data(),
                                     (const float(*)[3])xt.data(), (const float(*)[3])yt.data(), fill);
    HandleClose(material);
    if (!c.model)
        return;
    c.alpha = 255;
    SetColor(c, 255);
    if (c.flags & CLUSTER_FLAG_MULTITEXTURED) {
        // u = (x + offset u) / 3072, v = 1 - (y + offset v) / 3072.
        const float u[4] = {1 / LIGHT_TEXTURE_UNITS, 0, 0, c.lightOffset[0] / LIGHT_TEXTURE_UNITS};
        const float v[4] = {0, -1 / LIGHT_TEXTURE_UNITS, 0, 1 - c.lightOffset[1] / LIGHT_TEXTURE_UNITS};
        GrModelSetSubmodelConstant(c.model, 0, GrMatConstGetId("grTexTrans0T0"), u);
        GrModelSetSubmodelConstant(c.model, 0, GrMatConstGetId("grTexTrans0T1"), v);
    }
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(c.model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    GrModelSetRenderLayer(c.model, CLUSTER_RENDER_LAYER);
    Store(zones, bx, by, c);
}

float ZoneClusterDrawDistance(uint32_t detail) {
    const uint32_t base = detail < 2 ? 1920 * detail : 3840 * detail;
    return (float)((base / 96 + 3) * 96);
}

void ZoneClusterFade(const MapZones* zones, Cluster* cluster) {
    const float dc = ZoneClusterDrawDistance(zones->detail), start = dc - FADE_SPAN;
    const float dx = cluster->centre[0] - zones->eye.x, dy = cluster->centre[1] - zones->eye.y;
    const float d2 = dx * dx + dy * dy;
    float       alpha = 1;
    if (d2 >= dc * dc)
        alpha = 0;
    else if (const float d = std::sqrt(d2); d > start)
        alpha = std::max(0.0f, 1 - (d - start) / FADE_SPAN);
    const uint8_t code = (uint8_t)std::min(255u, MathFloatToUnsigned(alpha * 255));
    if (code != cluster->alpha) {
        cluster->alpha = code;
        SetColor(*cluster, code);
    }
}

void ZoneClusterLightTransform(const MapZones*, Cluster* cluster) {
    ASSERT((cluster->flags & CLUSTER_FLAG_MULTITEXTURED) && "cluster->flags & CLUSTER_FLAG_MULTITEXTURED");
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformScaleTranslate(GR_TRANSFORM_TEXTURE, {1 / 3072.0f, -1 / 3072.0f, 1}, {0, 1, 0});
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, {cluster->lightOffset[0], cluster->lightOffset[1], 0});
    GrModelSetTextureTransform(cluster->model, 0);
}

bool ZoneClusterRetryLight(MapZones* zones) {
    std::vector<std::pair<int32_t, int32_t>> waiting;
    ZoneClusterForEach(zones, [&waiting](Cluster& c) {
        if (c.flags & CLUSTER_FLAG_LIGHT_PENDING)
            waiting.emplace_back(c.block[0], c.block[1]);
    });
    bool built = false;
    for (const auto& [bx, by] : waiting) {
        if (HGrTexture light = BlockLight(zones, bx, by)) {
            HandleClose(light);
            ZoneClusterBuild(zones, bx, by);
            built = true;
        }
    }
    return built;
}

void ZoneSwayAdvance(MapZones* zones, float dt, float speed) {
    zones->swayPhase = std::fmod(dt * speed + zones->swayPhase, MATH_TWO_PI);
    if (!GrDeviceHasDefault() || !(zones->materialState & 0x2))
        return;
    const float afs[4] = {16, 0.2f, 0, zones->swayPhase};
    GrDeviceSetMatConst(nullptr, GrMatConstGetId("znAfs"), afs);
}

}  // namespace IZones
