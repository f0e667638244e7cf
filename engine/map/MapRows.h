// The chunk-table rows of the layers that live in sub-folders of the map.
#pragma once
#include "engine/map/services/MapData.h"

#include <vector>

struct SightZoneRecord;

// The map's world rectangle {x0, y0, x1, y1} of its parameters.
void MapRowWorldRect(const MapParams& params, float rect[4]);
inline void MapRowRect(const MapData* map, float rect[4]) { MapRowWorldRect(map->params, rect); }

void TerrainRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void TerrainRowDestroy(uint32_t stage, MapData* map);
bool TerrainRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                    const wchar_t* deps, MsProgress* progress, MapData* map);
bool TerrainRowBloat(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t* deps,
                     MapBloatState* state, MsProgress* progress, TArray<uint8_t>* out);
// Releases the terrain a bloat run built.
void TerrainRowDestroyBloatState(MapBloatState* state);

// Cube-map samples and occluders: created empty, or read from their chunk.
void CubeMapRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void CubeMapRowDestroy(uint32_t stage, MapData* map);
bool CubeMapRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                    const wchar_t* deps, MsProgress* progress, MapData* map);
void OccludersRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void OccludersRowDestroy(uint32_t stage, MapData* map);
bool OccludersRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                      const wchar_t* deps, MsProgress* progress, MapData* map);
// VisData: a refused chunk leaves the map without VisData heights and still
// loads.
void VisDataRowDestroy(uint32_t stage, MapData* map);
bool VisDataRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                    const wchar_t* deps, MsProgress* progress, MapData* map);

// "Path".
void PathRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void PathRowDestroy(uint32_t stage, MapData* map);
bool PathRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                 const wchar_t* deps, MsProgress* progress, MapData* map);
bool PathRowBloat(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t* deps,
                  MapBloatState* state, MsProgress* progress, TArray<uint8_t>* out);

// "Sight".
void SightRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void SightRowDestroy(uint32_t stage, MapData* map);
bool SightRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                  const wchar_t* deps, MsProgress* progress, MapData* map);
bool SightRowBloat(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t* deps,
                   MapBloatState* state, MsProgress* progress, TArray<uint8_t>* out);

// "NavEngine".
void NavEngineRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void NavEngineRowDestroy(uint32_t stage, MapData* map);
bool NavEngineRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                      const wchar_t* deps, MsProgress* progress, MapData* map);

// "Collision" and "Locations".
void CollisionRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void CollisionRowDestroy(uint32_t stage, MapData* map);
bool CollisionRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                      const wchar_t* deps, MsProgress* progress, MapData* map);
bool CollisionRowBloat(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t* deps,
                       MapBloatState* state, MsProgress* progress, TArray<uint8_t>* out);
void CollisionRowDestroyBloatState(MapBloatState* state);
void LocationsRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void LocationsRowDestroy(uint32_t stage, MapData* map);
bool LocationsRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                      const wchar_t* deps, MsProgress* progress, MapData* map);
bool LocationsRowBloat(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t* deps,
                       MapBloatState* state, MsProgress* progress, TArray<uint8_t>* out);

// "Environment": the built-in defaults, or read from the chunk (bloated stage
// only); the chunk's names come from its dependency list.
void EnvironmentRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress,
                          MapData* map);
void EnvironmentRowDestroy(uint32_t stage, MapData* map);
bool EnvironmentRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                        const wchar_t* deps, MsProgress* progress, MapData* map);
// "Props". A bloat keeps the collection it read back in the bloat state.
void PropsRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void PropsRowDestroy(uint32_t stage, MapData* map);
bool PropsRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                  const wchar_t* deps, MsProgress* progress, MapData* map);
bool PropsRowBloat(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t* deps,
                   MapBloatState* state, MsProgress* progress, TArray<uint8_t>* out);
void PropsRowDestroyBloatState(MapBloatState* state);

// "Light": a refused chunk leaves the map without a light set.
void LightRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void LightRowDestroy(uint32_t stage, MapData* map);
bool LightRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                  const wchar_t* deps, MsProgress* progress, MapData* map);

// "Sound": the map's ambient sound sources and mixers.
void SoundRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void SoundRowDestroy(uint32_t stage, MapData* map);
bool SoundRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                  const wchar_t* deps, MsProgress* progress, MapData* map);

// "Water": the default surface, or read from the chunk (bloated stage only);
// the noise layer names come from the dependency list.
void WaterRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void WaterRowDestroy(uint32_t stage, MapData* map);
bool WaterRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                  const wchar_t* deps, MsProgress* progress, MapData* map);

// "Shore": an empty shore, or read from the chunk (bloated stage only); the
// chunk's texture names come from its dependency list.
void ShoreRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void ShoreRowDestroy(uint32_t stage, MapData* map);
bool ShoreRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                  const wchar_t* deps, MsProgress* progress, MapData* map);

// "Zones". A bloat keeps the zones it read back in the bloat state; the
// sight build takes their props from level 1 on as records.
void ZonesRowCreate(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress, MapData* map);
void ZonesRowDestroy(uint32_t stage, MapData* map);
bool ZonesRowLoad(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                  const wchar_t* deps, MsProgress* progress, MapData* map);
bool ZonesRowBloat(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t* deps,
                   MapBloatState* state, MsProgress* progress, TArray<uint8_t>* out);
void ZonesRowDestroyBloatState(MapBloatState* state);
void ZonesRowSightRecords(const MapBloatState& state, std::vector<SightZoneRecord>* records);
