// Maps: the services the rest of the client uses.
#pragma once
#include "engine/gr/Gr.h"

#include <cstdint>

template <typename T> class TArray;

// The map of the game thread (at most one). MapLoad builds it from a map
// file, replacing the current one; true when a map exists afterwards (a file
// that cannot be loaded gives the default map). progress may be null.
typedef void (*MapProgressProc)(uintptr_t user, float fraction);
bool MapLoad(const wchar_t* filename, MapProgressProc progress, uintptr_t user);
// Stops every sound and removes the map (nothing without one).
void MapDestroy();
bool MapIsCreated();
void MapSetId(uint32_t id);
// The map rectangle {x0, y0, x1, y1}.
void MapGetRect(float rect[4]);
// The per-frame update of every layer for the camera (eye, target, up);
// forward receives the view direction.
void MapSetCamera(float elapsed, const float eye[3], const float target[3], const float up[3], float forward[3]);
// The water reflection pass with extra models, then the main pass over the
// frame's models (required) and an optional second list; the clear flag and
// colour outputs may be null.
void MapRenderReflection(float elapsed, uint32_t count, const HGrModel* models);
void MapRender(float elapsed, const TArray<HGrModel>* models, const TArray<HGrModel>* second, uint32_t* clear,
               uint32_t* clearColor);

// Expands a downloaded map data file (chunk container type 3); runs on the
// client's property context. Nonzero on success.
uint32_t MapBloatData(uint32_t fileId, uint32_t bytes, const void* data, uint32_t reserved0, uint32_t reserved1,
                      uint32_t reserved2);
// Converts an "ATTX" terrain texture file (256 x 256) into a DXT3 chunk
// container in newData. Nonzero on success.
uint32_t MapConvertAttx(uint32_t bytes, const void* data, TArray<uint8_t>* newData);

// Map detail preferences: 1 reflections, 2 terrain quality, 3 no level of
// detail. MapApplyPrefs makes the set values take effect.
void MapSetPref(uint32_t pref, uint32_t value);
void MapApplyPrefs();
