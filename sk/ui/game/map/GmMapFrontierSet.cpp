// The frontier's faction models on the graphics core, and the frontier
// world's set of two factions with their textured materials.
#include "sk/ui/game/map/GmMapFrontier.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Rand.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Turns the missions of one world into coloured faction areas for the world map. The set's
// constructor hands each faction's material and the shape settings to its CGmMapFrontier, and
// RefreshControlPoints then keys one point per mission into it. BuildModels asks GetModel for a
// model per faction; GetModel rebuilds when the faction is marked dirty and otherwise answers from
// its cache.
constexpr uint32_t VERTEX_FORMAT = 265;
constexpr uint32_t RANDOM_ALPHA  = 0x80000000;
constexpr uint32_t FACTIONS      = 2;
// Indexed by faction, so the order decides which faction gets which texture.
constexpr uint32_t FACTION_TEXTURES[FACTIONS] = {265588, 265590};
constexpr float    FACTION_TEXTURE_SCALE      = 0.5f;
// The world map's falloff, raster and ramp.
constexpr float MAP_CORE = 20, MAP_START = 500, MAP_END = 1000, MAP_THRESHOLD = 0, MAP_CELL = 25;
constexpr float MAP_RAMP_LOW = 0.17f, MAP_RAMP_HIGH = 0.18f;

}  // namespace

HGrModel CGmMapFrontier::GetModel(uint32_t faction) {
    Faction& f = GetFaction(faction);
    // The old model is closed and set to null first, so a rebuild that yields nothing leaves null
    // and not a stale handle.
    if (f.dirty) {
        HandleCloseSafe(f.model);
        f.model = nullptr;
        if (!f.material) {
            // A faction without a material gets one random colour, kept for later rebuilds. The
            // mask drops the random top byte before the fixed alpha goes in: 0x12345678 becomes
            // 0x80345678.
            uint32_t colour = (RandGetUnsigned() & 0xFFFFFF) | RANDOM_ALPHA;
            f.material      = GrMaterialCreateColor(&colour, 0, 0);
        }
        if (!m_points.empty()) {
            GmMapFrontierRibbon ribbon = BuildRibbon(faction, TraceChains(faction));
            // The ribbon is held by value, so its vertices and indices outlive the nodes cleared
            // here.
            m_nodes.clear();
            if (!ribbon.indices.empty()) {
                HGrGeoset geoset = GrGeosetCreate((uint32_t)ribbon.vertices.size(), VERTEX_FORMAT,
                                                  ribbon.vertices.data(), (uint32_t)ribbon.indices.size(),
                                                  ribbon.indices.data(), 0);
                if (geoset) {
                    f.model = GrModelCreate(1, &geoset, &f.material);
                    HandleClose(geoset);
                }
            }
        }
        // Cleared for an empty result too: no points or no triangles is cached as a null model.
        f.dirty = false;
    }
    // The faction keeps its own handle; the caller gets a duplicate to close, or null.
    return f.model ? (HGrModel)HandleDuplicate(f.model) : nullptr;
}

// --- The set of a world --------------------------------------------------------------------

namespace {

HGrMaterial FactionMaterial(uint32_t faction) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(FACTION_TEXTURES[faction], path);
    HGrTexture     texture = GrTextureLoad(path, 0);
    const uint32_t bufferOps[] = {7}, stageCounts[] = {2};
    const uint32_t args[] = {35, 8}, colorOps[] = {0, 16}, alphaOps[] = {13, 13}, flags[] = {256, 0};
    const int32_t  arrays[]   = {0, -1};
    HGrTexture     textures[] = {texture, nullptr};
    HGrMaterial    material = GrMaterialCreatePasses(1, bufferOps, stageCounts, 2, args, textures, colorOps, alphaOps,
                                                     flags, arrays, nullptr, 0x10003e0, 0);
    // The two-stage material is tried first. If it is missing or the device rejects it, it is
    // closed before the variable is reused for a plain one-texture blend.
    if (!material || !GrDeviceValidateMaterial(nullptr, material)) {
        HandleCloseSafe(material);
        const uint32_t op = GR_TEXOP_BLEND;
        material          = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, 322, 0);
    }
    HandleCloseSafe(texture);
    return material;
}

}  // namespace

CGmMapFrontierSet::CGmMapFrontierSet(uint32_t world) : m_world(world) {
        if (world == GM_MAP_FRONTIER_WORLD) {
        for (uint32_t faction = 0; faction < FACTIONS; ++faction) {
            HGrMaterial material = FactionMaterial(faction);
            m_frontier.SetMaterial(faction, material, FACTION_TEXTURE_SCALE);
            HandleCloseSafe(material);
        }
    }
    m_frontier.SetFalloff(MAP_CORE, MAP_START, MAP_END, MAP_THRESHOLD);
    m_frontier.SetCellSize(MAP_CELL);
    m_frontier.SetAlphaRamp(MAP_RAMP_LOW, MAP_RAMP_HIGH);
    RefreshControlPoints();
}

void CGmMapFrontierSet::RefreshControlPoints() {
    if (m_world >= CONST_WORLD_GROUPS)
        return;
    const ConstWorldMissions* group = ConstMissionGetWorldMissions(m_world);
    for (uint32_t m = group->first; m < group->first + group->count && m < GM_MAP_MISSIONS; ++m) {
        const uint32_t* row = GmMapMissionRow(m);
        // One zero coordinate is enough to leave a mission out: an icon at (120, 0) gives no
        // point.
        if (!row[GM_MAP_DATA_ICON_X] || !row[GM_MAP_DATA_ICON_Y])
            continue;
        // The mission id is the point's key, so a later refresh moves or removes the same point.
        // The y axis is negated: an icon at (300, 200) becomes (300, -200).
        uint32_t faction = GmMapGetMissionFaction(m);
        if (faction == GM_MAP_FACTION_NONE)
            m_frontier.RemoveControlPoint(m);
        else
            m_frontier.SetControlPoint(m, faction, {(float)row[GM_MAP_DATA_ICON_X], -(float)row[GM_MAP_DATA_ICON_Y]});
    }
}

void CGmMapFrontierSet::BuildModels(TArray<HGrModel>* models) {
    ASSERT(models && "frontierModels");
    ASSERT(!models->Count() && "!frontierModels->Count()");
    if (m_world != GM_MAP_FRONTIER_WORLD)
        return;
    // A faction without a model is skipped, so a model's index in the list need not be its
    // faction.
    for (uint32_t faction = 0; faction < FACTIONS; ++faction)
        if (HGrModel model = m_frontier.GetModel(faction))
            models->Add(model);
}
