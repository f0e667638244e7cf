// Map overlays: textured decals laid on the ground (a centred square or a
// rotated rectangle) or on one prop layer's surface, with texture layers
// that can pulse, scale and turn.
//
// An overlay belongs to the map that was current when it was made and is
// drawn by the map's main render pass; closing its last handle destroys it.
// Its geometry is rebuilt lazily: on the next drawing after a change of
// place, size or rotation, or after the camera moved. The geometry is lifted
// half a unit towards the camera. Misuse (a layer index past the layers, a
// scale above 1, parameters that do not validate) is an assertion. Game
// thread only.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "engine/gr/Gr.h"
#include "engine/map/path/Path.h"

#include <cstdint>

HANDLE_DECLARE(HMapOverlay);
constexpr uint32_t MAP_OVERLAY_KEY = HandleKey("ovrl");
constexpr uint32_t MAP_OVERLAY_PARAMS = 7;

enum : uint32_t {
    MAP_OVERLAY_LAYER_ALPHA_PULSE = 0x01,
    MAP_OVERLAY_LAYER_BLEND2      = 0x02,
    MAP_OVERLAY_LAYER_SCALE_PULSE = 0x04,
    MAP_OVERLAY_LAYER_STAGE8      = 0x08,
    MAP_OVERLAY_LAYER_TURN        = 0x10,
    // The layer's colour times its texture is taken away from the frame (a
    // shadow); over the two blends above.
    MAP_OVERLAY_LAYER_DARKEN      = 0x20,
};

enum : uint32_t {
    MAP_OVERLAY_SQUARE  = 0x1,
    MAP_OVERLAY_REBUILD = 0x2,
    MAP_OVERLAY_HIDDEN  = 0x4,
};

// Parameters per layer: 0 alpha pulse amount, 1 its phase, 2 its frequency,
// 3 scale pulse amount, 4 its phase, 5 its frequency, 6 turning speed.
struct MapOverlayParam {
    uint32_t layerIndex;
    uint32_t param;
    float    value;
};

// textures: layerCount handles (duplicated); layerFlags may be null.
HMapOverlay MapOverlayCreate(float halfSize, uint32_t layerCount, const HGrTexture* textures,
                             const uint32_t* layerFlags);
// rect {x0, y0, x1, y1} relative to the position; not empty.
HMapOverlay MapOverlayCreateRect(const float rect[4], uint32_t layerCount, const HGrTexture* textures,
                                 const uint32_t* layerFlags);
void        MapOverlayUpdate(HMapOverlay overlay, const PathPoint& point, float sine, float cosine);
void        MapOverlaySetRect(HMapOverlay overlay, const float rect[4]);
void        MapOverlaySetSize(HMapOverlay overlay, float halfSize);
void        MapOverlaySetScale(HMapOverlay overlay, float scale);
void        MapOverlaySetColor(HMapOverlay overlay, const uint8_t color[4]);
void        MapOverlaySetAlpha(HMapOverlay overlay, uint8_t alpha);
void        MapOverlaySetParams(HMapOverlay overlay, uint32_t count, const MapOverlayParam* params);
void        MapOverlaySetLayerTexture(HMapOverlay overlay, uint32_t layerIndex, HGrTexture texture);
// A new handle the caller closes.
HGrTexture  MapOverlayGetLayerTexture(HMapOverlay overlay, uint32_t layerIndex);
void        MapOverlayHide(HMapOverlay overlay);
void        MapOverlayShow(HMapOverlay overlay);

// The map's side: the camera moved (every overlay rebuilds on its next
// drawing); the drawing of the main pass; the list's end with the map.
struct MapData;
void MapOverlaysCameraMoved(MapData* map);
void MapOverlaysRender(MapData* map, float elapsed, TArray<HGrModel>* models);
void MapOverlaysDestroy(MapData* map);

// Test seam: the overlay's flags, radius and rectangle.
void MapOverlayGetStateForTest(HMapOverlay overlay, uint32_t* flags, float* radius, float rect[4]);
