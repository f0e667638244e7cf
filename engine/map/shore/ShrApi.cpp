// The shore's life, its light and its draw list, and the chain's texture
// size.
#include "engine/map/shore/ShrPrivate.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/gr/GrImage.h"
#include "engine/map/services/MapVis.h"

#include <algorithm>

namespace {

// Holds the shore from creation to destruction and answers its draw requests. Creation leaves the
// active rectangle empty, so nothing is drawn until an update has built cells; drawing then uses
// the eye, rectangle and origin the update left and filters the cells through the visibility bits.
// The light is reduced to one colour here, which the wave animation reads.
constexpr uint32_t FALLBACK_TEXTURE_SIDE = 128;
constexpr uint32_t VIS_LEVEL = 4, VIS_SIDE = MAP_VIS_CX >> VIS_LEVEL, VIS_HALF = 12;
constexpr float    TILE = 96.0f;
constexpr int32_t  TILES_PER_CHUNK = 32;

// Rounds down for a negative a as well: -1 by 32 gives -1 and -33 gives -2, where plain division
// gives 0 and -1.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

MapShore* ShoreCreate(const float rect[4]) {
    MapShore* shore = new MapShore{};
    ShoreMap& m = shore->map;
    std::copy(rect, rect + 4, m.rect);
    // One map size off the corner: the first clamped eye then falls in another cell, which makes
    // the first update build the window.
    m.eye = {rect[0] - (rect[2] - rect[0]), rect[3] + (rect[3] - rect[1]), 0};
    m.mapCells[0] = MathFloatToInt((rect[2] - rect[0]) / SHORE_CELL_SIZE);
    m.mapCells[1] = MathFloatToInt((rect[3] - rect[1]) / SHORE_CELL_SIZE);
    m.colour[0] = m.colour[1] = m.colour[2] = 255;
    m.materialFlags = SHORE_MATERIAL_UNTRIED;
    return shore;
}

void ShoreDestroy(MapShore* shore) {
    if (!shore)
        return;
    for (ShoreCell& cell : shore->map.grid)
        ShoreCellRelease(&cell);
    for (ShoreChain* chain : shore->chains)
        delete chain;
    delete shore;
}

void ShoreSetLight(MapShore* shore, const MathVec3& direction, const uint8_t colour1[3], float intensity1,
                   const uint8_t colour2[3], float intensity2) {
    ASSERT(shore);
    shore->map.light = direction;
    float e = direction.z;
    for (uint32_t k = 0; k < 3; ++k) {
        // With colour 2 at 100, colour 1 at 200, both intensities 1 and z 0.5 a channel comes to
        // about 200; z -1 would give -100.
        float value = 255 * (intensity2 * colour2[k] / 255 + e * intensity1 * colour1[k] / 255);
        // Light from below would give a negative channel: it is black.
        value = std::min(255.0f, std::max(0.0f, value));
        shore->map.colour[k] = (uint8_t)MathFloatToUnsignedFloor(value);
    }
}

void ShoreRender(MapShore* shore, TArray<HGrModel>* models) {
    ASSERT(shore);
    ShoreMap& m = shore->map;
    m.visible.Trim(0);
    // A chunk of 32 tiles of 96 units is as wide as a shore cell, 3072, so cells and visibility
    // bits pair one to one.
    int32_t eyeChunk[2] = {FloorDiv(MathFloatToIntFloor((m.eye.x - m.rect[0]) / TILE), TILES_PER_CHUNK),
                           FloorDiv(MathFloatToIntFloor((m.rect[3] - m.eye.y) / TILE), TILES_PER_CHUNK)};
    const uint32_t* end = nullptr;
    const uint32_t* bits = MapVisGetLevel(0, VIS_LEVEL, &end);
    uint32_t        rowWords = (VIS_SIDE + 31) / 32;
    for (int32_t j = m.active.y0; j < m.active.y1; ++j)
        for (int32_t i = m.active.x0; i < m.active.x1; ++i) {
            // Visibility chunks count rows from the map's top.
            int32_t col = i - (eyeChunk[0] - (int32_t)VIS_HALF);
            // With 20 rows on the map, j 0 is row 19 from the top. The shift then puts the eye's
            // own chunk at 12.
            int32_t row = (m.mapCells[1] - 1 - j) - (eyeChunk[1] - (int32_t)VIS_HALF);
            if (col < 0 || row < 0 || col >= (int32_t)VIS_SIDE || row >= (int32_t)VIS_SIDE || !bits)
                continue;
            const uint32_t* word = bits + row * rowWords + col / 32;
            if (word >= end || !(*word >> (col & 31) & 1))
                continue;
            const ShoreCell& cell = m.grid[(j - m.origin[1]) * SHORE_GRID + (i - m.origin[0])];
            if (cell.a)
                m.visible.Add(cell.a);
            if (cell.b)
                m.visible.Add(cell.b);
        }
    for (HGrModel model : m.visible)
        models->Add(model);
}

void ShoreChainTextureSize(ShoreChain* chain, uint32_t* width, uint32_t* height) {
    ASSERT(!chain->texture.empty());
    // Width 0 means not asked yet. The fallback is stored too, so a failing name is tried and
    // logged once per chain.
    if (!chain->textureWidth) {
        Coord2u dims = {0, 0};
        // Names come with the map: only files of the archive are read.
        bool known = ExtractArchiveFileId(chain->texture.c_str(), nullptr) &&
                     GrImageLoadFile(chain->texture.c_str(), nullptr, nullptr, nullptr, &dims, nullptr) && dims.x;
        if (!known) {
            LogMsg(2, "Could not get texture dimensions for shore texture.\n");
            dims = {FALLBACK_TEXTURE_SIDE, FALLBACK_TEXTURE_SIDE};
        }
        chain->textureWidth = dims.x;
        chain->textureHeight = dims.y ? dims.y : FALLBACK_TEXTURE_SIDE;
    }
    *width = chain->textureWidth;
    *height = chain->textureHeight;
}
