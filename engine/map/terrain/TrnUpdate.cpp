// The per-frame terrain scheduler.
#include "engine/map/terrain/TrnTerrain.h"

#include <cmath>

namespace ITerrain {

void UpdateCreate(Terrain* terrain) {
    Update& u = terrain->update;
    u.installedStamp = 0;
    u.rect = {0, 0, 0, 0};
    u.stamp = 0;
    u.boost = 3;
    u.budget = 3;
    u.bufferCoord[0] = u.bufferCoord[1] = -1;
    u.viewer[0] = -50000;
    u.viewer[1] = 50000;
    u.viewer[2] = 0;
    u.viewerChunk[0] = u.viewerChunk[1] = (int32_t)0x80000000;
    u.viewerHalfChunk[0] = u.viewerHalfChunk[1] = (int32_t)0x80000000;
    u.flags = 0;
    u.modelCursor = u.sendCursor = u.triangulateCursor = 0;
    u.vertexBuffer.SetCount(CHUNK_VERTS * CHUNK_VERTS * 32);
    u.hdVertexBuffer = nullptr;
    u.viewChunks = 8;
}

void UpdateDestroy(Terrain* terrain) {
    Update& u = terrain->update;
    u.installList.SetCount(0);
    u.modelList.SetCount(0);
    u.sendList.SetCount(0);
    u.triangulateList.SetCount(0);
    u.vertexBuffer.SetCount(0);
    MemFree(u.hdVertexBuffer);
    u.hdVertexBuffer = nullptr;
}

void UpdateRun(Terrain*, uint32_t) {}

void UpdateFlush(Terrain* terrain) {
    if (terrain->taskMgr.count)
        UpdateRun(terrain, 5000);
}

void UpdateRebuildRect(Terrain*, const Rect&, uint32_t) {}

void UpdateSetViewRange(Terrain* terrain, float units) {
    uint32_t chunks = MathFloatToUnsigned(units / 3072.0f);
    terrain->update.viewChunks = chunks > 3 ? chunks : 3;
}

}  // namespace ITerrain

using namespace ITerrain;

static const uint32_t s_budgets[MAP_TERRAIN_BUDGETS] = {3000, 5000, 5000000};
static uint32_t       s_viewScale = 1;
static float          s_lodFactor = 1.0f;

static void CheckTerrain(Terrain* terrainPtr) {
    ASSERT(terrainPtr);
    ASSERT(terrainPtr->type == TERRAIN_TYPE_CLIENT);
}

void TerrainSetBudget(Terrain* terrain, uint32_t budget) {
    CheckTerrain(terrain);
    ASSERT(budget < MAP_TERRAIN_BUDGETS);
    terrain->update.budget = s_budgets[budget];
}

void TerrainSetUpdatesEnabled(Terrain* terrain, bool enabled) {
    CheckTerrain(terrain);
    if (enabled)
        terrain->update.flags &= ~UPDATE_SUSPENDED;
    else
        terrain->update.flags |= UPDATE_SUSPENDED;
}

void TerrainSetViewScale(uint32_t scale) { s_viewScale = scale ? scale : 1; }

void TerrainSetLodScale(Terrain* terrain, float scale) {
    s_lodFactor = 1.0f / (scale > 0.1f ? scale : 0.1f);
    if (terrain) {
        CheckTerrain(terrain);
        terrain->update.flags |= UPDATE_REEVALUATE;
    }
}

void TerrainUpdateView(Terrain* terrain, const MathVec3& viewer, const MathVec3& target, bool run) {
    CheckTerrain(terrain);
    Update& u = terrain->update;
    u.viewer[0] = viewer.x, u.viewer[1] = viewer.y, u.viewer[2] = viewer.z;
    u.viewerTarget[0] = target.x, u.viewerTarget[1] = target.y, u.viewerTarget[2] = target.z;
    if (run)
        UpdateRun(terrain, 0);
}
