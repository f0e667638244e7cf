// The world map view: its pictures and models, the per-frame update that
// streams chunks, and drawing in layers.
#include "sk/ui/game/map/GmMapView.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/gr/GrImage.h"
#include "engine/gr/grdyn/GrDyn.h"
#include "engine/gr/grmodel/GrModel.h"
#include "sk/agentview/AgentView.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/map/GmMapFrontier.h"
#include "sk/ui/game/map/GmMapViewInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Draws one world's map as stacked translucent layers and streams the detailed chunks that cover
// the view. The constructor builds the fixed pictures; SetViewRect picks the window of chunks, and
// Update advances the clock, requests that window and purges old chunks. Render gathers models
// into m_renderList, with m_groupEnds marking where each draw ends, and mixes satellite picture
// and chunks by the zoom amount. RenderQuestMarker relies on the marker slot and alpha that Render
// chose, so it has to come after it. Map coordinates grow downwards while render space grows
// upwards, so y is negated wherever geometry is made.
constexpr float    PI = 3.14159265358979f;
// Infinity marks a quest marker point that is not there; IsSet tests for it, so (0, 0) remains an
// ordinary position.
constexpr float    UNSET = std::numeric_limits<float>::infinity();
// World ids from this number on are not looked up in the map file tables: their parchment tiles
// are plain black and their satellite tiles stay blank.
constexpr uint32_t WORLDS_WITH_MAPS = 7;
// Art.
constexpr uint32_t ART_ANIMATED_A = 78881, ART_ANIMATED_B = 78880, ART_ANIMATED_SECOND = 72304;
constexpr uint32_t ART_TILED = 72168, ART_FOOTPRINT = 66630, ART_QUEST_MARKER = 111829;
// Texture ops, layer and material flags passed to the graphics core.
constexpr uint32_t OP_BLEND = 7, OP_LAYER = 15;
constexpr uint32_t LAYER_FLAGS = 3610, PICTURE_FLAGS = 410, FOOTPRINT_FLAGS = 402, MARKER_FLAGS = 2458;
constexpr uint32_t BORDER_FLAGS = 154, SORT_LAST = 15;
constexpr uint32_t PARCHMENT_TEXTURE_FLAGS = 48, SATELLITE_FILE_FLAGS = 2, SATELLITE_TILE_FLAGS = 368;
constexpr uint32_t PATCH_TEXTURE_FLAGS = 50, PATCH_COPY_FLAGS = 4;
constexpr uint32_t OVERLAY_LAYER = 6;
constexpr uint32_t VERTEX_POS_TEX = 257;
// Background and markers.
constexpr float TILE_REPEAT = 192.0f;      // map units per repeat of the tiled layer
constexpr float ANIMATION_SCALE = 6144.0f;
constexpr float MARKER_SIZE = 24.0f;
constexpr float MARKER_FADE_DISTANCE = 36.0f;
constexpr float SPIN_PERIOD = 16.0f;
// Footprints.
constexpr float    FOOTPRINT_CELL = 1152.0f;   // game units
constexpr float    FOOTPRINT_DOT = 8.0f;       // map units
// Each dot takes four vertices and the indices have 16 bits, so 16384 dots use up the indices 0 to
// 65535.
constexpr uint32_t FOOTPRINT_DOTS_MAX = 65536 / 4;
// Border.
constexpr float BORDER_BAND_ON_WORLD = 85.0f, BORDER_BAND_APART = 16.0f;
constexpr uint32_t RAMP_SIZE = 32;

struct QuadVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(QuadVertex) == 20, "vertex format 257");

bool IsSet(const GmMapPoint& p) { return p.x != UNSET && p.y != UNSET; }

uint8_t Alpha(float value) { return (uint8_t)std::floor(std::min(std::max(value, 0.0f), 1.0f) * 255.0f); }

HGrTexture LoadArt(uint32_t fileId, uint32_t flags) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(fileId, path);
    return GrTextureLoad(path, flags);
}

// A layerFlags of 0 is passed on as a null pointer instead of a pointer to zero. The caller still
// has to close its texture handle.
HGrMaterial OneLayer(HGrTexture texture, uint32_t op, uint32_t layerFlags, uint32_t materialFlags, uint32_t sort) {
    return GrMaterialCreate(1, &texture, &op, layerFlags ? &layerFlags : nullptr, nullptr, nullptr, materialFlags,
                            sort);
}

// For models whose vertices are already in render space. The world stack is pushed and popped, so
// this can be called in the middle of other drawing.
void SetIdentity(HGrModel model) {
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

// Stores a texture offset and scale in the model for one stage and leaves the texture stack as it
// was.
void SetTextureTransform(HGrModel model, uint32_t stage, float tx, float ty, float sx, float sy) {
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{tx, ty, 0});
    GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, GrVec3{sx, sy, 1});
    GrModelSetTextureTransform(model, stage);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
}

// One quad {x0, y0, x1, y1} (render space) whose top-left corner has uv
// (0, 0) and bottom-right the scale.
HGrGeoset QuadGeoset(const GrRect& rect, const float uvScale[2], float inset[2]) {
    // The inset pulls the texture coordinates in from each edge. With half a texel of a 256 texel
    // image they run from 0.5 / 256 to 255.5 / 256, so filtering does not reach past the border.
    const float u0 = inset ? inset[0] : 0, v0 = inset ? inset[1] : 0;
    const float u1 = uvScale[0] - u0, v1 = uvScale[1] - v0;
    // y1 is the top edge in render space, so the first two corners take the smaller v. The order
    // is top left, top right, bottom left, bottom right.
    const QuadVertex vertices[4] = {{rect.x0, rect.y1, 0, u0, v0}, {rect.x1, rect.y1, 0, u1, v0},
                                    {rect.x0, rect.y0, 0, u0, v1}, {rect.x1, rect.y0, 0, u1, v1}};
    static const uint16_t INDICES[6] = {0, 1, 2, 2, 1, 3};
    return GrGeosetCreate(4, VERTEX_POS_TEX, vertices, 6, INDICES, 0);
}

}  // namespace

GrRect GmMapGetWorldRect(uint32_t world) {
    const ConstWorldData* row = ConstWorldGetData(world);
    return {(float)row->offsetX, (float)row->offsetY, (float)row->width, (float)row->height};
}

// Returns null when the geometry, the material or the model is missing. The local geoset handle is
// closed on success and failure alike, while the material remains the caller's to close.
HGrModel GmMapViewBuildQuadModel(const GrRect& rect, HGrMaterial material, const float uvScale[2]) {
    HGrGeoset geoset = QuadGeoset(rect, uvScale, nullptr);
    if (!geoset)
        return nullptr;
    HGrModel model = material ? GrModelCreate(1, &geoset, &material) : nullptr;
    HandleClose(geoset);
    if (model)
        SetIdentity(model);
    return model;
}

// Lays columns x rows quads over the rectangle, row by row from the top left, and expects the
// materials in that same order. The result is null for an empty grid or if one tile lacks its
// geoset or material; a partial grid is never returned.
HGrModel GmMapBuildTileGridModel(const GrRect& rect, uint32_t columns, uint32_t rows, const uint32_t textureSize[2],
                                 uint32_t overlap, const HGrMaterial* materials) {
    const uint32_t count = columns * rows;
    if (!count)
        return nullptr;
    // The size of a texel comes from the full texture size, but each tile is the overlap narrower.
    // Four columns of 256 texels over 1024 units with an overlap of 1 have texels of 1 unit and
    // tiles of 255, so neighbours share a texel and the last tile ends at 1020.
    const float texelW = (rect.x1 - rect.x0) / (float)(columns * textureSize[0]);
    const float texelH = (rect.y1 - rect.y0) / (float)(rows * textureSize[1]);
    const float tileW = texelW * (float)(textureSize[0] - overlap), tileH = texelH * (float)(textureSize[1] - overlap);
    float       inset[2] = {0.5f / (float)textureSize[0], 0.5f / (float)textureSize[1]};
    const float one[2] = {1, 1};
    std::vector<HGrGeoset> geosets;
    for (uint32_t i = 0; i < rows; ++i) {
        for (uint32_t j = 0; j < columns; ++j) {
            // Row 0 starts at y1, the top in render space, and later rows go down from there.
            const float  top = rect.y1 - tileH * (float)i, left = rect.x0 + tileW * (float)j;
            const GrRect tile = {left, top - tileH, left + tileW, top};
            geosets.push_back(QuadGeoset(tile, one, inset));
        }
    }
    // Creation failures are gathered here so that the cleanup below runs on each path; the geoset
    // handles are closed whether or not a model was made.
    bool complete = std::find(geosets.begin(), geosets.end(), nullptr) == geosets.end();
    for (uint32_t k = 0; k < count && complete; ++k)
        complete = materials[k] != nullptr;
    HGrModel model = complete ? GrModelCreate(count, geosets.data(), materials) : nullptr;
    for (HGrGeoset g : geosets)
        HandleCloseSafe(g);
    if (model)
        SetIdentity(model);
    return model;
}

// --- Border ------------------------------------------------------------------------------------

namespace {

// A frame of 16 vertices: the band from the outer bound in to the inset
// rectangle in the ramp's first row, then the band of the given width
// inside the inset rectangle from the first row to the last.
HGrGeoset BorderGeoset(const GrRect& outer, const GrRect& inset, float band) {
    // The inner rectangle lies one band width inside the inset one, and the ramp runs across that
    // gap.
    const GrRect inner = {inset.x0 + band, inset.y0 + band, inset.x1 - band, inset.y1 - band};
    // Half a texel from either end hits the centres of the first and last ramp rows: 0.5 / 32 and
    // 31.5 / 32.
    const float  first = 0.5f / RAMP_SIZE, last = 1.0f - 0.5f / RAMP_SIZE, u = 0.5f;
    // The inset rectangle appears twice so that each band owns eight vertices in a row, outer ring
    // first, which the index loop depends on.
    const GrRect rings[4] = {outer, inset, inset, inner};
    const float  vs[4] = {first, first, first, last};
    QuadVertex   vertices[16];
    for (uint32_t r = 0; r < 4; ++r) {
        const GrRect& g = rings[r];
        vertices[4 * r + 0] = {g.x0, g.y0, 0, u, vs[r]};
        vertices[4 * r + 1] = {g.x1, g.y0, 0, u, vs[r]};
        vertices[4 * r + 2] = {g.x1, g.y1, 0, u, vs[r]};
        vertices[4 * r + 3] = {g.x0, g.y1, 0, u, vs[r]};
    }
    uint16_t indices[48];
    uint32_t n = 0;
    for (uint32_t band2 = 0; band2 < 2; ++band2) {
        // The first band joins vertices 0 to 3 with 4 to 7, the second 8 to 11 with 12 to 15.
        uint16_t o = (uint16_t)(8 * band2), in = (uint16_t)(o + 4);
        for (uint16_t s = 0; s < 4; ++s) {
            // The fourth side wraps back to corner 0. In the first band, side 0 gives 0, 1, 4, 4,
            // 1, 5 and side 3 gives 3, 0, 7, 7, 0, 4; eight sides of six indices fill the 48.
            uint16_t s1 = (uint16_t)((s + 1) % 4);
            const uint16_t quad[6] = {(uint16_t)(o + s), (uint16_t)(o + s1), (uint16_t)(in + s),
                                      (uint16_t)(in + s), (uint16_t)(o + s1), (uint16_t)(in + s1)};
            for (uint16_t k : quad)
                indices[n++] = k;
        }
    }
    return GrGeosetCreate(16, VERTEX_POS_TEX, vertices, n, indices, 0);
}

}  // namespace

// Builds the ramp texture, material, geometry and model in turn. Each step runs only if the one
// before it succeeded, so a failure falls through to the handle cleanup and returns null.
HGrModel GmMapCreateBorderModel(const GrRect& outer, float band, const GrRect& inset) {
    std::vector<uint8_t> ramp(RAMP_SIZE * RAMP_SIZE);
    // Row 0 of the ramp is 255 and row 31 is 0; row 16 is 255 - floor(16 / 31 * 255) = 124. Each
    // row has a single value, so the u coordinate does not matter.
    for (uint32_t i = 0; i < RAMP_SIZE; ++i)
        memset(&ramp[i * RAMP_SIZE], 255 - (int)std::floor((float)i / (RAMP_SIZE - 1) * 255.0f), RAMP_SIZE);
    const Coord2u  dims = {RAMP_SIZE, RAMP_SIZE};
    ImgBits        bits = GrImageAlloc(GR_FORMAT_L8, dims, 1, nullptr);
    memcpy(bits[0], ramp.data(), ramp.size());
    const uint32_t size[2] = {RAMP_SIZE, RAMP_SIZE};
    HGrTexture     texture = GrTextureCreate(bits, GR_FORMAT_L8, size, 1, GR_TEXTURE_NO_MIP_LEVELS);
    GrImageFree(bits);
    HGrMaterial material = texture ? OneLayer(texture, OP_LAYER, 0, BORDER_FLAGS, SORT_LAST) : nullptr;
    HandleCloseSafe(texture);
    HGrGeoset geoset = material ? BorderGeoset(outer, inset, band) : nullptr;
    HGrModel  model = geoset ? GrModelCreate(1, &geoset, &material) : nullptr;
    HandleCloseSafe(geoset);
    HandleCloseSafe(material);
    if (model)
        SetIdentity(model);
    return model;
}

// Swaps the geometry alone, so the ramp texture and material are kept. If no new geoset can be
// made, the old border stays.
void GmMapUpdateBorderModel(HGrModel border, const GrRect& outer, float band, const GrRect& inset) {
    HGrGeoset geoset = border ? BorderGeoset(outer, inset, band) : nullptr;
    if (geoset) {
        GrModelSetGeosets(border, 1, &geoset);
        HandleClose(geoset);
    }
}

namespace {

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlaps(const GrRect& a, const GrRect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// Negating y also swaps the two edges, which keeps y0 the smaller: {0, 10, 20, 30} becomes {0,
// -30, 20, -10}. Applying it twice gives the original rectangle back.
GrRect ToRender(const GrRect& r) { return {r.x0, -r.y1, r.x1, -r.y0}; }

}  // namespace

void CGmMapView::BuildBorderModel() {
    // The border reaches 4 units further in for each parchment tile after the first along the
    // longer side: 5 tiles give 16 units.
    const float inset = 4.0f * (float)(std::max(m_parchmentCX, m_parchmentCY) - 1);
    const GrRect in = {m_worldRect.x0 + inset, m_worldRect.y0 + inset, m_worldRect.x1 - inset,
                       m_worldRect.y1 - inset};
    // m_worldRect is already in render space, so the world's table rectangle must be converted
    // before the two are compared. SetWorldRect can have moved the map away from it, and then the
    // narrow band is used.
    const GrRect rowRect = ToRender(GmMapGetWorldRect(m_world));
    const float  band = Overlaps(m_worldRect, rowRect) ? BORDER_BAND_ON_WORLD : BORDER_BAND_APART;
    // The first call creates the model and later calls replace its geometry, so this also serves
    // when a rectangle changes.
    if (!m_border)
        m_border = GmMapCreateBorderModel(m_borderRect, band, in);
    else
        GmMapUpdateBorderModel(m_border, m_borderRect, band, in);
}

// --- Pictures ----------------------------------------------------------------------------------

void CGmMapView::BuildParchmentModel() {
    const uint32_t count = m_parchmentCX * m_parchmentCY;
    std::vector<HGrMaterial> materials(count, nullptr);
    const uint32_t black = 0xff000000;
    for (uint32_t i = 0; i < m_parchmentCY; ++i) {
        for (uint32_t j = 0; j < m_parchmentCX; ++j) {
            // A tile without a file becomes opaque black instead of missing, because one null
            // material would cost the whole grid model.
            const uint32_t* file = m_world < WORLDS_WITH_MAPS ? ConstWorldMapGetParchmentFile(m_world, j, i) : nullptr;
            HGrTexture      texture = file ? LoadArt(*file, PARCHMENT_TEXTURE_FLAGS) : GrTextureCreateColor(&black);
            materials[i * m_parchmentCX + j] = texture ? OneLayer(texture, OP_BLEND, 0, PICTURE_FLAGS, 0) : nullptr;
            HandleCloseSafe(texture);
        }
    }
    // The chunk grid in render space: it starts at y = 0 and extends downwards into negative y.
    const GrRect   area = {0, -(float)(m_chunkCY * GM_MAP_CHUNK_SIZE), (float)(m_chunkCX * GM_MAP_CHUNK_SIZE), 0};
    const ConstWorldData* row = ConstWorldGetData(m_world);
    const uint32_t tile[2] = {row->tileSize, row->tileSize};
    // The overlap of 1 makes neighbouring parchment tiles share their edge texel, unlike the
    // satellite tiles, which have none.
    m_parchmentModel = GmMapBuildTileGridModel(area, m_parchmentCX, m_parchmentCY, tile, 1, materials.data());
    for (HGrMaterial m : materials)
        HandleCloseSafe(m);
}

void CGmMapView::BuildSatelliteModel() {
    const uint32_t count = m_satelliteCX * m_satelliteCY;
    std::vector<HGrMaterial> materials(count, nullptr);
    const uint32_t size[2] = {m_satelliteSize, m_satelliteSize};
    for (uint32_t i = 0; i < m_satelliteCY; ++i) {
        for (uint32_t j = 0; j < m_satelliteCX; ++j) {
            // The picture is copied into a texture created here, which UpdateSatelliteAlpha can
            // later patch in place. Without a file the tile stays blank but still gets its
            // material.
            HGrTexture tile = GrTextureCreateBlank(GR_FORMAT_DXT3, size, 1, SATELLITE_TILE_FLAGS);
            const uint32_t* file = m_world < WORLDS_WITH_MAPS ? ConstWorldMapGetSatelliteFile(m_world, j, i) : nullptr;
            if (tile && file && *file) {
                HGrTexture     picture = LoadArt(*file, SATELLITE_FILE_FLAGS);
                const uint32_t origin[2] = {0, 0};
                if (picture)
                    GrTextureCopy(tile, origin, picture, 0);
                HandleCloseSafe(picture);
            }
            // Added even when null, so that tileY * m_satelliteCX + tileX remains the right index
            // for the tiles after it.
            m_satelliteTextures.Add(tile);
            materials[i * m_satelliteCX + j] = tile ? OneLayer(tile, OP_BLEND, 0, PICTURE_FLAGS, 0) : nullptr;
        }
    }
    // Covers the whole picture with the current revealed state. It has to wait until the loops
    // have filled m_satelliteTextures, where the tiles are looked up.
    UpdateSatelliteAlpha(0, 0, m_satelliteCX * m_satelliteSize, m_satelliteCY * m_satelliteSize);
    const GrRect area = {0, -(float)(m_chunkCY * GM_MAP_CHUNK_SIZE), (float)(m_chunkCX * GM_MAP_CHUNK_SIZE), 0};
    m_satelliteModel = GmMapBuildTileGridModel(area, m_satelliteCX, m_satelliteCY, size, 0, materials.data());
    for (HGrMaterial m : materials)
        HandleCloseSafe(m);
}

// Takes a range in texels of the whole satellite picture, splits it into patches that each lie in
// one tile, encodes the revealed state for each and copies it into that tile. The layer's other
// models and materials are untouched, so it can run again whenever blocks are revealed.
void CGmMapView::UpdateSatelliteAlpha(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    if (!m_satelliteSize || !m_satelliteTextures.Count())
        return;
    const GmMapBlockGrid grid = GmMapGetBlockGrid();
    // One revealed block corresponds to one DXT block of the picture, so the two widths should
    // agree. A mismatch is logged once per process, and the update continues.
    if (grid.width && grid.width * DXT_BLOCK_SIZE != m_satelliteCX * m_satelliteSize) {
        static bool s_logged;
        if (!s_logged) {
            s_logged = true;
            LogMsg(2, "World map %u: the revealed grid is %u blocks wide, the satellite picture %u texels", m_world,
                   grid.width, m_satelliteCX * m_satelliteSize);
        }
    }
    for (const GmMapSatellitePatch& p :
         GmMapGetSatellitePatches(x0, y0, x1, y1, m_satelliteCX, m_satelliteCY, m_satelliteSize)) {
        const Coord2u dims = {p.size[0], p.size[1]};
        ImgBits       bits = GrImageAlloc(GR_FORMAT_DXT3, dims, 1, nullptr);
        // The encoder counts in DXT blocks, so texel positions and sizes are divided by the block
        // size.
        GmMapEncodeSatellitePatch(grid, p.x / DXT_BLOCK_SIZE, p.y / DXT_BLOCK_SIZE, p.size[0] / DXT_BLOCK_SIZE,
                                  p.size[1] / DXT_BLOCK_SIZE, bits[0]);
        HGrTexture patch = GrTextureCreate(bits, GR_FORMAT_DXT3, p.size, 1, PATCH_TEXTURE_FLAGS);
        GrImageFree(bits);
        HGrTexture tile = m_satelliteTextures[p.tileY * m_satelliteCX + p.tileX];
        // A tile that could not be created is a null in the array; its patch is dropped and the
        // other patches go on.
        if (patch && tile) {
            const uint32_t at[2] = {p.offsetX, p.offsetY};
            GrTextureCopy(tile, at, patch, PATCH_COPY_FLAGS);
        }
        HandleCloseSafe(patch);
    }
}

void CGmMapView::BuildBackground() {
    const GrRect area = {0, -(float)(m_chunkCY * GM_MAP_CHUNK_SIZE), (float)(m_chunkCX * GM_MAP_CHUNK_SIZE), 0};
    // Scaling v by the aspect ratio keeps the art undistorted: 8 x 4 chunks give a v range of 0.5.
    // The lower bound of 1 avoids a division by zero.
    const float scale[2] = {1, (float)m_chunkCY / (float)std::max(m_chunkCX, 1u)};
    // Without this flag the animated models are not built, and Update and Render skip them by the
    // same test.
    if (m_flags & GMMAPVIEW_FLAG_ANIMATED) {
        HGrTexture     textures[2] = {LoadArt(ART_ANIMATED_A, 0), LoadArt(ART_ANIMATED_B, 0)};
        const uint32_t ops[2] = {OP_BLEND, OP_BLEND}, layers[2] = {LAYER_FLAGS, LAYER_FLAGS};
        HGrMaterial    first = GrMaterialCreate(2, textures, ops, layers, nullptr, nullptr, 0, 0);
        m_animated[0] = GmMapViewBuildQuadModel(area, first, scale);
        HandleCloseSafe(first);
        HandleCloseSafe(textures[0]);
        HandleCloseSafe(textures[1]);
        HGrTexture  second = LoadArt(ART_ANIMATED_SECOND, 0);
        HGrMaterial secondMaterial = second ? OneLayer(second, OP_LAYER, LAYER_FLAGS, 0, 0) : nullptr;
        m_animated[1] = GmMapViewBuildQuadModel(area, secondMaterial, scale);
        HandleCloseSafe(secondMaterial);
        HandleCloseSafe(second);
    }
    HGrTexture  tiled = LoadArt(ART_TILED, 0);
    HGrMaterial tiledMaterial = tiled ? OneLayer(tiled, OP_LAYER, LAYER_FLAGS, 0, 0) : nullptr;
    m_tiled = GmMapViewBuildQuadModel(area, tiledMaterial, scale);
    HandleCloseSafe(tiledMaterial);
    HandleCloseSafe(tiled);
    if (m_tiled) {
        // A shorter side of 1536 map units gives a texture scale of 1536 / 192 = 8.
        float repeat = (float)(std::min(m_chunkCX, m_chunkCY) * GM_MAP_CHUNK_SIZE) / TILE_REPEAT;
        SetTextureTransform(m_tiled, 0, 0, 0, repeat, repeat);
    }
}

// --- Construction ------------------------------------------------------------------------------

CGmMapView::CGmMapView(uint32_t world, uint32_t flags) : m_world(world), m_flags(flags) {
    const ConstWorldData* row = ConstWorldGetData(world);
    m_chunks.reset(new CGmMapChunkCache(world));
    m_parchmentCX = row->parchmentCX;
    m_parchmentCY = row->parchmentCY;
    m_satelliteCX = row->satelliteCX;
    m_satelliteCY = row->satelliteCY;
    m_chunkCX     = row->chunkCX;
    m_chunkCY     = row->chunkCY;
    // The width of one satellite tile in texels. It is 0 for a world without satellite columns,
    // which avoids the division and makes UpdateSatelliteAlpha return at once.
    m_satelliteSize = m_satelliteCX ? (m_chunkCX * GM_MAP_CHUNK_SIZE / GM_MAP_SATELLITE_UNITS) / m_satelliteCX : 0;
    m_worldRect  = ToRender(GmMapGetWorldRect(world));
    m_borderRect = m_worldRect;
    m_marker[0] = m_marker[1] = {UNSET, UNSET};

    BuildBackground();
    BuildBorderModel();
    BuildParchmentModel();
    BuildSatelliteModel();
    m_frontierSet.reset(new CGmMapFrontierSet(world));
    m_frontierSet->BuildModels(&m_frontierModels);

    // Created with no indices and filled by BuildFootprints. The model is built on it once and
    // shows the new dots whenever the buffer is rewritten.
    m_footprintGeoset = (HGrGeoset)GrDynasetCreate(VERTEX_POS_TEX, 0);
    HGrTexture dot = LoadArt(ART_FOOTPRINT, 0);
    m_footprintMaterial = dot ? OneLayer(dot, OP_BLEND, 0, FOOTPRINT_FLAGS, SORT_LAST) : nullptr;
    HandleCloseSafe(dot);
    if (m_footprintGeoset && m_footprintMaterial) {
        m_footprintModel = GrModelCreate(1, &m_footprintGeoset, &m_footprintMaterial);
        if (m_footprintModel) {
            SetIdentity(m_footprintModel);
            GrModelSetRenderLayer(m_footprintModel, OVERLAY_LAYER);
        }
    }

    HGrTexture  markerArt = LoadArt(ART_QUEST_MARKER, 0);
    HGrMaterial marker = markerArt ? OneLayer(markerArt, OP_BLEND, 0, MARKER_FLAGS, 0) : nullptr;
    HandleCloseSafe(markerArt);
    // The marker quad is one unit wide around the origin, so RenderQuestMarker can scale it and
    // turn it about its centre.
    const GrRect unit = {-0.5f, -0.5f, 0.5f, 0.5f};
    const float  one[2] = {1, 1};
    // Both marker models share one material and stay hidden until SetQuestMarkers has a point for
    // them.
    for (HGrModel& m : m_markerModel) {
        m = GmMapViewBuildQuadModel(unit, marker, one);
        if (m) {
            GrModelSetVisible(m, 0);
            GrModelSetRenderLayer(m, OVERLAY_LAYER);
            SetTextureTransform(m, 0, 0, 0, 1, 1);
        }
    }
    HandleCloseSafe(marker);
    // A step of 0 leaves the clock alone but gives the animated layers their texture transforms
    // before the first Render.
    Update(0);
}

CGmMapView::~CGmMapView() {
    ReleaseFrontierModels();
    m_chunks.reset();
    for (HGrModel m : {m_animated[0], m_animated[1], m_tiled, m_border, m_footprintModel, m_markerModel[0],
                       m_markerModel[1], m_satelliteModel, m_parchmentModel})
        HandleCloseSafe(m);
    HandleCloseSafe(m_footprintGeoset);
    HandleCloseSafe(m_footprintMaterial);
    for (HGrTexture t : m_satelliteTextures)
        HandleCloseSafe(t);
}

// The list is emptied along with the closing, since Render and the next BuildModels would
// otherwise meet closed handles.
void CGmMapView::ReleaseFrontierModels() {
    for (HGrModel m : m_frontierModels)
        HandleCloseSafe(m);
    m_frontierModels.SetCount(0);
}

// The old models go first because BuildModels fills the same list, and the control points are
// refreshed before the new models are made from them.
void CGmMapView::RebuildFrontiers() {
    ReleaseFrontierModels();
    m_frontierSet->RefreshControlPoints();
    m_frontierSet->BuildModels(&m_frontierModels);
}

// --- Chunks ------------------------------------------------------------------------------------

void CGmMapView::SetViewRect(const GrRect& rect) {
    const float w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
    // The tolerance keeps float noise while scrolling from counting as a new size; the position
    // below is updated in any case.
    if (std::fabs(w - m_viewSize[0]) > 0.01f || std::fabs(h - m_viewSize[1]) > 0.01f) {
        m_viewSize[0]     = w;
        m_viewSize[1]     = h;
        // One extra column covers a view that starts inside a chunk: a width of 2.5 chunks gives 3
        // + 1 = 4.
        m_visibleColumns  = w > 0 ? (uint32_t)std::ceil(w / GM_MAP_CHUNK_SIZE) + 1 : 0;
        m_visibleRows     = h > 0 ? (uint32_t)std::ceil(h / GM_MAP_CHUNK_SIZE) + 1 : 0;
    }
    // Rounding down, where a plain cast would go towards zero, puts a view edge just left of the
    // map in column -1 instead of column 0.
    m_visibleX = (int32_t)std::floor(rect.x0 / GM_MAP_CHUNK_SIZE);
    m_visibleY = (int32_t)std::floor(rect.y0 / GM_MAP_CHUNK_SIZE);
    RequestVisibleChunks();
}

void CGmMapView::RequestVisibleChunks() {
    // Records whether a visible cell lay on the grid. Without one the first pass is kept for a
    // later call, so calls before the view is set do not use it up.
    bool requested = false;
    for (uint32_t r = 0; r < m_visibleRows; ++r) {
        for (uint32_t c = 0; c < m_visibleColumns; ++c) {
            // Signed 64-bit sums keep cells left of or above the grid negative, so the range test
            // below can reject them.
            int64_t x = (int64_t)m_visibleX + c, y = (int64_t)m_visibleY + r;
            if (x < 0 || y < 0 || x >= m_chunkCX || y >= m_chunkCY)
                continue;
            requested = true;
            GmMapChunk* chunk = m_chunks->Find((uint32_t)x, (uint32_t)y);
            if (chunk) {
                // Stamps the chunk with the current clock, the same value Update then hands to
                // Purge.
                chunk->lastUse = m_clock;
                continue;
            }
            // Once materials are refused no new chunks are added, while those already cached are
            // still stamped and drawn.
            if (m_chunks->MaterialFlags() == GM_MAP_MATERIAL_REFUSED)
                continue;
            chunk = m_chunks->Add((uint32_t)x, (uint32_t)y, m_clock);
            // On the first pass a chunk that loads here is taken off the pending work and its fade
            // set to 0, so the opening view appears at full strength. In later passes a new chunk
            // is just added, and m_chunks->Update gets its turn with it.
            if (m_firstPass && chunk->file && m_chunks->LoadChunk(chunk, true)) {
                m_chunks->Unpend(chunk);
                chunk->fade = 0;
            }
        }
    }
    // The first request that reaches the grid is the synchronous one.
    if (requested)
        m_firstPass = false;
}

void CGmMapView::RebuildChunkGeosets(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // The range is half open and clamped to the grid. The chunk count is cast to signed so that
    // negative bounds compare correctly.
    for (int32_t y = std::max(y0, 0); y < std::min(y1, (int32_t)m_chunkCY); ++y) {
        for (int32_t x = std::max(x0, 0); x < std::min(x1, (int32_t)m_chunkCX); ++x) {
            // Chunks that are not cached are skipped, not loaded.
            if (GmMapChunk* chunk = m_chunks->Find((uint32_t)x, (uint32_t)y))
                m_chunks->RebuildGeometry(chunk);
        }
    }
}

void CGmMapView::OnBlocksRevealed(const GrRect& rect) {
    // A quarter chunk of margin takes in neighbours near the change: a rectangle starting at 2.1
    // chunks begins at floor(1.85), so chunk 1 is rebuilt as well.
    const float margin = GM_MAP_CHUNK_SIZE / 4.0f;
    RebuildChunkGeosets((int32_t)std::floor((rect.x0 - margin) / GM_MAP_CHUNK_SIZE),
                        (int32_t)std::floor((rect.y0 - margin) / GM_MAP_CHUNK_SIZE),
                        (int32_t)std::ceil((rect.x1 + margin) / GM_MAP_CHUNK_SIZE),
                        (int32_t)std::ceil((rect.y1 + margin) / GM_MAP_CHUNK_SIZE));
    // From here on the rectangle is in satellite texels, that is map units divided by
    // GM_MAP_SATELLITE_UNITS, with 16 texels of margin cut off at the picture's edges.
    const float width = (float)(m_satelliteCX * m_satelliteSize), height = (float)(m_satelliteCY * m_satelliteSize);
    const float units = (float)GM_MAP_SATELLITE_UNITS, texelMargin = 16.0f;
    float x0 = std::max(0.0f, rect.x0 / units - texelMargin), y0 = std::max(0.0f, rect.y0 / units - texelMargin);
    float x1 = std::ceil(std::min(width, rect.x1 / units + texelMargin));
    float y1 = std::ceil(std::min(height, rect.y1 / units + texelMargin));
    // A rectangle outside the picture yields an empty or inverted range. The test also keeps a
    // negative upper bound from being cast to unsigned.
    if (x0 < x1 && y0 < y1)
        UpdateSatelliteAlpha((uint32_t)x0, (uint32_t)y0, (uint32_t)x1, (uint32_t)y1);
}

// --- Update ------------------------------------------------------------------------------------

void CGmMapView::UpdateBackgroundTransforms() {
    // Based on the shorter side of the map, so the pattern's scale follows the map's size: 6144
    // units give 1.
    const float g = (float)(std::min(m_chunkCX, m_chunkCY) * GM_MAP_CHUNK_SIZE) / ANIMATION_SCALE;
    const float t = (float)m_clock;
    if (m_animated[0]) {
        SetTextureTransform(m_animated[0], 0, -0.01f * t, 0.01f * t, g, g);
        // The second stage moves at half the speed and has 1.5 times the scale, so the two
        // textures slide against each other.
        SetTextureTransform(m_animated[0], 1, -0.005f * t, 0.005f * t, 1.5f * g, 1.5f * g);
    }
    if (m_animated[1])
        SetTextureTransform(m_animated[1], 0, -0.01f * t, 0.01f * t, 3 * g, 3 * g);
}

// The clock moves first, and visible chunks are requested before the purge, so they carry the
// current time when Purge looks for old ones.
void CGmMapView::Update(float dt) {
    m_clock += dt;
    m_chunks->Update(dt);
    RequestVisibleChunks();
    m_chunks->Purge(m_clock);
    if (m_flags & GMMAPVIEW_FLAG_ANIMATED)
        UpdateBackgroundTransforms();
    if (IsSet(m_marker[1])) {
        // The angle runs backwards by a full turn in 16 units of dt; a step of 4 is a quarter
        // turn. fmod keeps the sign, so a negative result is lifted back into the range from 0 to
        // 2 PI.
        m_spinAngle -= dt * 2 * PI / SPIN_PERIOD;
        m_spinAngle = std::fmod(m_spinAngle, 2 * PI);
        if (m_spinAngle < 0)
            m_spinAngle += 2 * PI;
    }
}

// --- Settings ----------------------------------------------------------------------------------

void CGmMapView::SetRenderRect(const GrRect& rect) {
    m_renderRect = rect;
    const GrRect r = ToRender(rect);
    // The border rectangle can grow here but not shrink, so panning back does not rebuild the
    // border again.
    GrRect       grown = {std::min(m_borderRect.x0, r.x0), std::min(m_borderRect.y0, r.y0),
                          std::max(m_borderRect.x1, r.x1), std::max(m_borderRect.y1, r.y1)};
    bool grew = memcmp(&grown, &m_borderRect, sizeof grown) != 0;
    m_borderRect = grown;
    if (grew && m_border)
        BuildBorderModel();
}

void CGmMapView::SetWorldRect(const GrRect& rect) {
    const GrRect r = ToRender(rect);
    // Both rectangles are compared because SetRenderRect may have grown the border's while the
    // world's stayed the same. Setting them equal discards that growth.
    bool changed = memcmp(&r, &m_worldRect, sizeof r) != 0 || memcmp(&r, &m_borderRect, sizeof r) != 0;
    m_worldRect = m_borderRect = r;
    if (changed && m_border)
        BuildBorderModel();
}

void CGmMapView::SetMissionRect(const GmMapRect& rect) { m_missionRect = rect; }

// At 0 Render shows the satellite picture without chunks, at 1 the chunks without the satellite,
// and between them a mix. Values outside the range fail the assertion.
void CGmMapView::SetZoomAmount(float amount) {
    ASSERT(amount >= 0.0f && amount <= 1.0f);
    m_zoomAmount = amount;
}

void CGmMapView::SetTransparency(float transparency) {
    // The value being set is the one checked.
    ASSERT(transparency >= 0.0f && transparency <= 1.0f);
    m_transparency = transparency;
}

void CGmMapView::SetPixelScale(float scale) { m_pixelScale = scale; }

void CGmMapView::SetShowFootprints(bool show) {
    m_showFootprints = show;
    // No clamped player cell can have this value, so BuildFootprints refills the buffer at the
    // next Render even if the player has not moved.
    m_footprintCell[0] = m_footprintCell[1] = 0xffffffffu;
}

void CGmMapView::SetPlayerPosition(GmMapPoint point) {
    // A position of (0, 0) counts as not yet known. The first other position sets the quest
    // markers again, because the arrow's direction depends on the player; later moves leave the
    // angle as it is.
    bool wasZero = m_player.x == 0 && m_player.y == 0;
    m_player = point;
    if (wasZero && (point.x != 0 || point.y != 0))
        SetQuestMarkers((uint32_t)m_questId, m_marker[0], m_marker[1]);
}

// Stores the points and works out the arrow's angle from the mission rectangle and player position
// held at this moment, so SetMissionRect should come first. Without a first point or a valid
// mission rectangle the angle is 0.
void CGmMapView::SetQuestMarkers(uint32_t quest, GmMapPoint point1, GmMapPoint point2) {
    m_questId    = (int32_t)quest;
    m_marker[0]  = point1;
    m_marker[1]  = point2;
    m_arrowAngle = 0;
    if (IsSet(point1) && GmMapRectIsValid(m_missionRect)) {
        const float cx = (m_missionRect.x0 + (float)m_missionRect.x1) / 2;
        const float cy = (m_missionRect.y0 + (float)m_missionRect.y1) / 2;
        // u points from the mission's centre to the marker and v from the player to it. The arrow
        // follows u unless the two point more than 90 degrees apart. With the centre at x = 0, the
        // marker at 10 and the player at 20, u is 10 and v is -10; the product is negative, so v
        // is used.
        const GmMapPoint u = {point1.x - cx, point1.y - cy}, v = {point1.x - m_player.x, point1.y - m_player.y};
        const GmMapPoint d = u.x * v.x + u.y * v.y < 0 ? v : u;
        // The y difference is negated because the angle is for render space, where y grows
        // upwards.
        m_arrowAngle = std::atan2(-d.y, d.x);
    }
    if (m_markerModel[0]) {
        GrModelSetVisible(m_markerModel[0], IsSet(point1));
        // The two models share one picture and each shows half of its width: the offset is 0.5 for
        // the first and 0 for the second.
        SetTextureTransform(m_markerModel[0], 0, 0.5f, 0, 0.5f, 1);
    }
    if (m_markerModel[1]) {
        GrModelSetVisible(m_markerModel[1], IsSet(point2));
        SetTextureTransform(m_markerModel[1], 0, 0, 0, 0.5f, 1);
    }
}

void CGmMapView::ClearQuestMarkers() { SetQuestMarkers((uint32_t)-1, {UNSET, UNSET}, {UNSET, UNSET}); }

// --- Drawing -----------------------------------------------------------------------------------

void CGmMapView::BuildFootprints() {
    // Rewrites the footprint buffer from the agent view's grid, but only when the player has
    // entered another cell or SetShowFootprints has reset the remembered one.
    if (!m_showFootprints || !m_footprintGeoset)
        return;
    uint32_t        columns = 0, rows = 0;
    const uint16_t* words = AvGetFootprintGrid(&columns, &rows);
    if (!words || !columns || !rows)
        return;
    const GmMapRect& m = m_missionRect;
    // The player's place in footprint cells, clamped so that a player outside the mission
    // rectangle counts as being in the nearest edge cell. Rows are counted from y1 towards smaller
    // map y, hence the reversed subtraction in the next line.
    const float px = std::min(std::max((m_player.x - m.x0) * GM_MAP_GAME_UNITS / FOOTPRINT_CELL, 0.0f), columns - 1.0f);
    const float py = std::min(std::max((m.y1 - m_player.y) * GM_MAP_GAME_UNITS / FOOTPRINT_CELL, 0.0f), rows - 1.0f);
    const uint32_t cell[2] = {(uint32_t)px, (uint32_t)py};
    if (cell[0] == m_footprintCell[0] && cell[1] == m_footprintCell[1])
        return;
    m_footprintCell[0] = cell[0];
    m_footprintCell[1] = cell[1];
    std::vector<QuadVertex> vertices;
    std::vector<uint16_t>   indices;
    const float             h = FOOTPRINT_DOT / 2;
    for (uint32_t i = 0; i < rows; ++i) {
        for (uint32_t j = 0; j < columns && vertices.size() / 4 < FOOTPRINT_DOTS_MAX; ++j) {
            // A word holds a position inside its cell: the low six bits across, the next six along
            // the rows, each from 0 to 63. 0x83F in column 2 gives 63 and 32, so across it lies at
            // 1152 + 2304 = 3456 game units. A word of 0 is an empty cell.
            uint32_t w = words[(size_t)i * columns + j];
            if (!w)
                continue;
            float x = ((w & 0x3f) / 63.0f * FOOTPRINT_CELL + FOOTPRINT_CELL * j) / GM_MAP_GAME_UNITS + m.x0;
            float y = m.y1 - (((w >> 6) & 0x3f) / 63.0f * FOOTPRINT_CELL + FOOTPRINT_CELL * i) / GM_MAP_GAME_UNITS;
            // Cannot overflow, since the loop stops at 16384 dots and the last base is 65532.
            uint16_t base = (uint16_t)vertices.size();
            vertices.push_back({x - h, -y + h, 0, 0, 0});
            vertices.push_back({x + h, -y + h, 0, 1, 0});
            vertices.push_back({x - h, -y - h, 0, 0, 1});
            vertices.push_back({x + h, -y - h, 0, 1, 1});
            for (uint16_t k : {0, 3, 2, 0, 1, 3})
                indices.push_back((uint16_t)(base + k));
        }
    }
    HGrDynaset dynaset = (HGrDynaset)m_footprintGeoset;
    // Locked even for no vertices, so that an empty grid clears the earlier dots; the copy is
    // skipped then because there is nothing to read.
    void*      target = GrDynasetLockVertices(dynaset, (uint32_t)vertices.size());
    if (!vertices.empty())
        memcpy(target, vertices.data(), vertices.size() * sizeof(QuadVertex));
    // The extent given is the whole chunk area in render space, so it need not be worked out from
    // the dots.
    const float lo[3] = {0, -(float)(m_chunkCY * GM_MAP_CHUNK_SIZE), 0};
    const float hi[3] = {(float)(m_chunkCX * GM_MAP_CHUNK_SIZE), 0, 0};
    GrDynasetUnlockVertices(dynaset, lo, hi);
    GrDynasetSetIndices(dynaset, (uint32_t)indices.size(), indices.data());
}

void CGmMapView::AddGroup(HGrModel model) {
    if (model)
        m_renderList.Add(model);
}

void CGmMapView::EndGroup() {
    // Stores the list length as the group's end and ignores a group that got no model. Ends of 1,
    // 5 and 6 mean the draws 0 to 1, 1 to 5 and 5 to 6.
    if (m_renderList.Count() && (!m_groupEnds.Count() || *m_groupEnds.Top() != m_renderList.Count()))
        m_groupEnds.Add(m_renderList.Count());
}

void CGmMapView::AddChunkLayer(float amount) {
    // The parchment goes in first, as a group of its own, so it shows through where chunks are
    // absent or still fading.
    AddGroup(m_parchmentModel);
    EndGroup();
    for (uint32_t r = 0; r < m_visibleRows; ++r) {
        for (uint32_t c = 0; c < m_visibleColumns; ++c) {
            int64_t x = (int64_t)m_visibleX + c, y = (int64_t)m_visibleY + r;
            if (x < 0 || y < 0 || x >= m_chunkCX || y >= m_chunkCY)
                continue;
            GmMapChunk* chunk = m_chunks->Find((uint32_t)x, (uint32_t)y);
            if (!chunk || !chunk->model)
                continue;
            // The fade counts in its last quarter: 0.25 and above give no opacity, since Alpha
            // clamps negatives, 0.1 gives 0.6 and 0 gives 1.
            float f = chunk->fade > 0 ? 1 - 4 * chunk->fade : 1;
            GrModelSetAlpha(chunk->model, Alpha(amount * m_transparency * f));
            AddGroup(chunk->model);
        }
    }
    EndGroup();
    // The arrow in slot 0 takes precedence while its point is set. In a mixed view
    // AddSatelliteLayer runs afterwards and overrides both slot and alpha.
    m_markerSlot  = IsSet(m_marker[0]) ? 0 : 1;
    m_markerAlpha = Alpha(amount * m_transparency);
}

void CGmMapView::AddSatelliteLayer(float amount) {
    // Amount 1 is how Render asks for the satellite alone, and then the parchment has to be added
    // here. In a mix AddChunkLayer has already put it at the bottom.
    if (amount == 1) {
        AddGroup(m_parchmentModel);
        EndGroup();
    }
    if (m_satelliteModel) {
        GrModelSetAlpha(m_satelliteModel, Alpha(m_transparency * amount));
        AddGroup(m_satelliteModel);
        EndGroup();
    }
    m_markerSlot  = 1;
    m_markerAlpha = Alpha(m_transparency * amount);
}

namespace {

void PushViewProjection(const GrRect& r) {
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    // Shifts the view so that the rectangle's lower left corner becomes the origin: map point (x,
    // y) is at render (x, -y) and lands at (x - x0, y1 - y). Each call needs a matching
    // PopViewProjection.
    GrTransformTranslate(GR_TRANSFORM_VIEW, GrVec3{-r.x0, r.y1, 0});
    const GrRect box = {0, 0, r.x1 - r.x0, r.y1 - r.y0};
    GrTransformOrtho(GR_TRANSFORM_PROJECTION, &box, 1.0f);
}

void PopViewProjection() {
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}

}  // namespace

void CGmMapView::Render() {
    BuildFootprints();
    const GrRect& r = m_renderRect;
    // Written as a negated test, so that an unordered comparison with NaN also returns. Leaving
    // before the push keeps the transform stacks balanced.
    if (!(r.x1 > r.x0 && r.y1 > r.y0))
        return;
    PushViewProjection(r);
    const uint8_t layerAlpha = Alpha(m_transparency);
    if (m_parchmentModel)
        GrModelSetAlpha(m_parchmentModel, layerAlpha);
    const float a = m_zoomAmount;
    if (a == 0) {
        AddSatelliteLayer(1);
    } else {
        // The fourth root brings the chunks in early: at a zoom amount of 0.0625 they have half
        // opacity while the satellite above them is still at 0.9375.
        AddChunkLayer(std::sqrt(std::sqrt(a)));
        if (a < 1)
            AddSatelliteLayer(1 - a);
    }
    for (HGrModel m : m_frontierModels) {
        GrModelSetAlpha(m, layerAlpha);
        AddGroup(m);
    }
    EndGroup();
    // Follows the zoom amount, so the tiled layer and the footprints vanish in the pure satellite
    // view.
    const uint8_t detailAlpha = Alpha(a * m_transparency);
    if (m_tiled) {
        GrModelSetAlpha(m_tiled, detailAlpha);
        AddGroup(m_tiled);
        EndGroup();
    }
    if (m_flags & GMMAPVIEW_FLAG_ANIMATED) {
        if (m_animated[1]) {
            GrModelSetAlpha(m_animated[1], detailAlpha);
            AddGroup(m_animated[1]);
            EndGroup();
        }
        if (m_animated[0]) {
            // Full up to a zoom amount of 0.75, half at 0.85 and gone from 0.95 on, so this layer
            // fades out as the detail layers come in.
            float fade = std::min(std::max(1 - (a - 0.75f) / 0.2f, 0.0f), 1.0f);
            GrModelSetAlpha(m_animated[0], Alpha(fade * m_transparency));
            AddGroup(m_animated[0]);
            EndGroup();
        }
    }
    if (m_showFootprints && m_footprintModel) {
        GrModelSetAlpha(m_footprintModel, detailAlpha);
        AddGroup(m_footprintModel);
        EndGroup();
    }
    if (m_border) {
        GrModelSetAlpha(m_border, layerAlpha);
        AddGroup(m_border);
        EndGroup();
    }
    // Captures the transforms of the whole list at once while this view and projection are active;
    // the draws below use slices of the same array.
    GrModelArrayCaptureTransforms(m_renderList.Count(), m_renderList.Ptr());
    uint32_t start = 0;
    for (uint32_t end : m_groupEnds) {
        GrDeviceRenderModels(nullptr, end - start, m_renderList.Ptr() + start, 0);
        start = end;
    }
    // The lists borrow their handles, so emptying them releases no model; it keeps this frame's
    // entries out of the next one.
    m_renderList.SetCount(0);
    m_groupEnds.SetCount(0);
    PopViewProjection();
}

void CGmMapView::RenderQuestMarker() {
    // Slot and alpha were chosen by the layers of the last Render. The arrow in slot 0 can come up
    // only at full zoom, because any satellite share selects slot 1.
    const uint32_t slot = m_markerSlot;
    const GmMapPoint& p = m_marker[slot];
    HGrModel          model = m_markerModel[slot];
    const GrRect&     r = m_renderRect;
    if (!IsSet(p) || !model || !(r.x1 > r.x0 && r.y1 > r.y0))
        return;
    // Already on the scale from 0 to 255, held as a float so that the fade below can multiply it.
    float alpha = m_markerAlpha;
    // At full zoom the marker fades as the player gets near: at 18 of the 36 map units it has half
    // its alpha, and at the point itself none.
    if (m_zoomAmount == 1) {
        float distance = std::hypot(p.x - m_player.x, p.y - m_player.y);
        if (distance < MARKER_FADE_DISTANCE)
            alpha *= distance / MARKER_FADE_DISTANCE;
    }
    PushViewProjection(r);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{p.x, -p.y, 0});
    // Turns the unit quad into one of 24 units times the pixel scale.
    GrTransformScale(GR_TRANSFORM_WORLD, MARKER_SIZE * m_pixelScale);
    GrTransformRotate(GR_TRANSFORM_WORLD, slot == 0 ? m_arrowAngle : m_spinAngle, GrVec3{0, 0, -1});
    GrModelSetTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    // The alpha goes into the top byte over white, so 127 gives 0x7FFFFFFF and the picture keeps
    // its own colours.
    const uint32_t color = (uint32_t)std::floor(alpha) << 24 | 0xffffff;
    GrModelSetColor(model, &color);
    GrModelArrayCaptureTransforms(1, &model);
    GrDeviceRenderModels(nullptr, 1, &model, 0);
    PopViewProjection();
}
