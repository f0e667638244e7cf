// The world map view: draws one world inside a frame. A parchment picture of
// the whole world, a low-resolution satellite picture whose opacity follows
// the blocks the character has revealed, full-resolution map chunks streamed
// from the archive around the visible area, a darkening border, optional
// animated background layers, the world's frontier lines, quest markers and
// the character's footprints.
//
// Units: positions are world map units (GmMapHelpers.h); render space is
// x = map x, y = -map y. A world is a grid of GM_MAP_CHUNK_SIZE-unit map
// chunks; a revealed block is GM_MAP_BLOCK_SIZE units square (16 x 16 per
// chunk) and one satellite texel covers 8 units, so a block is one 4 x 4
// DXT block of the satellite picture. Rectangles given as GrRect are
// {x0, y0, x1, y1} in map units.
//
// The owner tells the view the visible rectangle (SetViewRect), the drawn
// rectangle (SetRenderRect), the zoom amount, the opacity and the markers;
// calls Update every frame with the frame's seconds, which is the view's
// only clock, and Render, then RenderQuestMarker, from its custom render
// message. Both draw the render rectangle through the projection in place:
// the owner loads its frame's orthographic mapping first (FrameProjectOntoFrame
// with perspective false), or an
// identity to cover the whole target. Chunk files are read asynchronously by the archive layer: the
// very first request loads what it finds at once, later ones become
// textures at most one per Update, fading in over 0.25 s; a chunk out of
// view for 10 s is released. When the device refuses the chunks' two-stage
// material no chunk is made again for this view; parchment and satellite
// still draw. A chunk image that cannot be used (undecodable, or not 512
// texels square) counts as missing, with a line in the log.
//
// Game thread only. Misuse fails an assertion.
#pragma once
#include "base/rtl/Array.h"
#include "engine/gr/Gr.h"
#include "sk/ui/game/map/GmMapHelpers.h"

#include <cstdint>
#include <memory>

constexpr uint32_t GM_MAP_CHUNK_SIZE = 512;   // map units (and texels) of a map chunk
constexpr uint32_t GM_MAP_BLOCK_SIZE = 32;    // map units of a revealed block
constexpr uint32_t GM_MAP_SATELLITE_UNITS = 8;   // map units of a satellite texel

// Constructor flags.
constexpr uint32_t GMMAPVIEW_FLAG_ANIMATED = 0x1;   // the two animated background layers

// The world's rectangle {x0, y0, x1, y1} in map units (its world row).
GrRect GmMapGetWorldRect(uint32_t world);

// Models the map's windows build their pictures from, on the graphics core,
// each with an identity placement; null when a part cannot be made. Their
// rectangles are in render space (x = map x, y = -map y), {x0, y0, x1, y1}
// with y0 below y1.
//
// One quad whose top-left corner has uv (0, 0) and bottom-right uvScale.
HGrModel GmMapViewBuildQuadModel(const GrRect& rect, HGrMaterial material, const float uvScale[2]);
// columns x rows tiles in rows from the top-left, one material each (the
// model keeps its own references): a texel covers rect width / (columns x
// tw) units, a tile spans (tw - overlap) x (th - overlap) texels, and each
// tile's uv runs from half a texel inside its corners.
HGrModel GmMapBuildTileGridModel(const GrRect& rect, uint32_t columns, uint32_t rows, const uint32_t textureSize[2],
                                 uint32_t overlap, const HGrMaterial* materials);
// The darkening frame: from outer in to inner in the ramp's darkest row, then
// a band of the given width inside inner shading from dark to clear.
HGrModel GmMapCreateBorderModel(const GrRect& outer, float width, const GrRect& inner);
void     GmMapUpdateBorderModel(HGrModel border, const GrRect& outer, float width, const GrRect& inner);

class CGmMapChunkCache;
class CGmMapFrontierSet;

class CGmMapView {
public:
    CGmMapView(uint32_t world, uint32_t flags);
    ~CGmMapView();
    CGmMapView(const CGmMapView&)            = delete;
    CGmMapView& operator=(const CGmMapView&) = delete;

    // Per frame: advances the clock by dt seconds, turns at most one read
    // chunk into a texture, fades, requests and purges chunks.
    void Update(float dt);
    // Draws into the current frame's custom render pass.
    void Render();
    // The active quest marker, after Render.
    void RenderQuestMarker();

    // The visible rectangle: chunks around it are requested.
    void SetViewRect(const GrRect& rect);
    // The rectangle drawn; the border grows to cover it.
    void SetRenderRect(const GrRect& rect);
    // Replaces the world rectangle and the border's outer bound (the map
    // window's bounds).
    void SetWorldRect(const GrRect& rect);
    // The current mission's rectangle (for markers and footprints).
    void SetMissionRect(const GmMapRect& rect);
    // 0 the overview (parchment and satellite) .. 1 the detail (chunks).
    void SetZoomAmount(float amount);
    // Opacity of everything drawn, 0..1.
    void SetTransparency(float transparency);
    // Map units per interface unit (quest markers keep their size).
    void SetPixelScale(float scale);
    void SetShowFootprints(bool show);
    // The first non-zero position after (0, 0) recomputes the markers.
    void SetPlayerPosition(GmMapPoint point);
    // point1: the marker with an arrow toward the quest's place; point2: the
    // spinning marker on it. An unset point has +infinity coordinates.
    void SetQuestMarkers(uint32_t quest, GmMapPoint point1, GmMapPoint point2);
    void ClearQuestMarkers();
    // The revealed blocks changed inside rect: the chunks' and satellite
    // picture's alpha there is refreshed.
    void OnBlocksRevealed(const GrRect& rect);
    // The frontier lines are read again and rebuilt.
    void RebuildFrontiers();

    // The quest shown (-1 for none).
    int32_t GetQuestId() const { return m_questId; }

private:
    void BuildBorderModel();
    void BuildParchmentModel();
    void BuildSatelliteModel();
    void BuildBackground();
    void BuildFootprints();
    void RequestVisibleChunks();
    void RebuildChunkGeosets(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void UpdateSatelliteAlpha(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    void UpdateBackgroundTransforms();
    void AddChunkLayer(float amount);
    void AddSatelliteLayer(float amount);
    void AddGroup(HGrModel model);
    void EndGroup();
    void ReleaseFrontierModels();

    uint32_t m_world = 0;
    uint32_t m_flags = 0;
    uint32_t m_parchmentCX = 0, m_parchmentCY = 0;
    uint32_t m_satelliteCX = 0, m_satelliteCY = 0;
    uint32_t m_chunkCX = 0, m_chunkCY = 0;
    uint32_t m_satelliteSize = 0;
    std::unique_ptr<CGmMapChunkCache> m_chunks;
    HGrModel m_animated[2] = {};
    HGrModel m_tiled = nullptr;
    bool     m_firstPass = true;
    HGrModel m_border = nullptr;
    GrRect   m_borderRect = {};
    std::unique_ptr<CGmMapFrontierSet> m_frontierSet;
    TArray<HGrModel> m_frontierModels;
    int32_t  m_visibleX = 0, m_visibleY = 0;
    uint32_t m_visibleColumns = 0, m_visibleRows = 0;
    HGrGeoset m_footprintGeoset = nullptr;
    HGrModel  m_footprintModel = nullptr;
    HGrMaterial m_footprintMaterial = nullptr;
    bool      m_showFootprints = false;
    uint32_t  m_footprintCell[2] = {0xffffffffu, 0xffffffffu};
    GmMapPoint m_player = {0, 0};
    int32_t    m_questId = -1;
    GmMapPoint m_marker[2];
    float      m_arrowAngle = 0, m_spinAngle = 0;
    HGrModel   m_markerModel[2] = {};
    uint32_t   m_markerSlot = 1;
    uint8_t    m_markerAlpha = 0;
    TArray<HGrModel> m_renderList;
    TArray<uint32_t> m_groupEnds;
    float    m_viewSize[2] = {-1, -1};
    GrRect   m_renderRect = {};
    double   m_clock = 0;
    GmMapRect m_missionRect = {};
    GrRect   m_worldRect = {};
    float    m_zoomAmount = 1.0f;
    float    m_pixelScale = 1.0f;
    float    m_transparency = 0.0f;
    TArray<HGrTexture> m_satelliteTextures;
    HGrModel m_satelliteModel = nullptr;
    HGrModel m_parchmentModel = nullptr;
};
