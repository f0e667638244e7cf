// The tile atlas and the texture layers of a high-detail cell, whose
// material blends the tiles itself: each layer names a quadrant of a tile in
// the atlas, possibly turned by 180 degrees.
#include "engine/map/terrain/TrnGraphics.h"
#include "engine/map/terrain/TrnTerrain.h"
#include "base/rtl/Log.h"
#include "engine/gr/GrImage.h"

#include <cstring>

namespace ITerrain {

namespace {

// The low two bits of a piece are its quadrant, so this flag has to stay clear of them. NONE must
// be tested before a piece is split, since 0xff would otherwise read as quadrant 3, turned.
constexpr uint8_t TURNED = 4;
constexpr uint8_t NONE = 0xff;

// Per corner mask: the first piece and the optional second one (a quadrant,
// TURNED when turned by 180 degrees).
const uint8_t s_pieces[16][2] = {
    {TURNED | 0, 0},    {TURNED | 3, NONE}, {1, NONE},          {TURNED | 0, NONE},
    {TURNED | 1, NONE}, {2, NONE},          {TURNED | 1, 1},    {2, 1},
    {3, NONE},          {TURNED | 3, 3},    {TURNED | 2, NONE}, {TURNED | 0, 3},
    {0, NONE},          {0, TURNED | 3},    {0, 1},             {TURNED | 2, 2},
};

}  // namespace

// ComposeLowTile paints the sixteen regions of the low-resolution tile from this same table, so a
// change here affects both detail levels, while bloated files already stored keep regions made
// from the old entries.
const uint8_t (*TexPieceTable())[2] { return s_pieces; }

// Must run before AddTile, which may then be called at most count times. A refused count returns
// before anything changes, so the previous atlas stays usable.
bool TexAtlas::Create(uint32_t count) {
    if (count >= MAP_TILE_MAX_COUNT) {
        LogMsg(2, "Terrain: %u tile textures, at most %u are drawn", count, MAP_TILE_MAX_COUNT - 1);
        return false;
    }
    const TerrainGraphics* gr = TerrainGetGraphics();
    gr->close(texture);
    texture = nullptr;
    m_advTilePos[0] = m_advTilePos[1] = 0;
    u = v = 0;
    uint32_t b = 0;
    // One slot more than count is needed for the empty tile. Five tiles need 6 slots, so b becomes
    // 3 and the atlas is f = 4 by h = 2 tiles; an odd b makes it twice as wide as high.
    while ((1u << b) < count + 1)
        ++b;
    uint32_t f = 1u << (b - (b >> 1)), h = 1u << (b >> 1);
    m_tileDims[0] = f, m_tileDims[1] = h;
    texel[0] = 1.0f / (256 * f), texel[1] = 1.0f / (256 * h);
    // A quadrant is 128 texels wide but only 111 are mapped, starting 8.5 texels in: 8.5 to 119.5
    // and 136.5 to 247.5. The equal margin on each side keeps filtering and the smaller levels
    // away from the neighbouring quadrant.
    quadSize[0] = (128 - 17) * texel[0], quadSize[1] = (128 - 17) * texel[1];
    static const float offsets[4][2] = {{8.5f, 8.5f}, {136.5f, 8.5f}, {8.5f, 136.5f}, {136.5f, 136.5f}};
    for (uint32_t q = 0; q < 4; ++q)
        quadOffset[q][0] = offsets[q][0] * texel[0], quadOffset[q][1] = offsets[q][1] * texel[1];
    if (gr->textureCreateBlank) {
        uint32_t dims[2] = {256 * f, 256 * h};
        texture = gr->textureCreateBlank(GR_FORMAT_DXT3, dims, 6, 0x350);
        ImgBits  empty = GrImageAlloc(GR_FORMAT_DXT3, {HTILE_TEXEL_CX, HTILE_TEXEL_CY}, HTILE_LEVELS, nullptr);
        uint8_t  block[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x84, 0x10, 0x84, 0, 0, 0, 0};
        // Each level is filled with the same block, so the empty tile looks alike at whatever
        // level it is sampled. Sides below 4 texels still take one whole block.
        for (uint32_t l = 0, s = HTILE_TEXEL_CX; l < HTILE_LEVELS; ++l, s /= 2)
            for (uint32_t n = 0; n < (s / 4 ? s / 4 : 1) * (s / 4 ? s / 4 : 1); ++n)
                memcpy(empty[l] + 16 * n, block, 16);
        HGrTexture tile = gr->textureCreate(empty, GR_FORMAT_DXT3, HTILE_TEXEL_CX, HTILE_LEVELS, 0);
        GrImageFree(empty);
        uint32_t at[2] = {0, 0};
        gr->textureCopy(texture, at, tile);
        gr->close(tile);
    }
    // The centre of the first slot, taken before Advance moves on, so the tiles added later start
    // at the second slot.
    emptyU = u + 0.5f / f, emptyV = v + 0.5f / h;
    Advance();
    return true;
}

void TexAtlas::AddTile(TexFile* entry) {
    entry->u = u, entry->v = v;
    const TerrainGraphics* gr = TerrainGetGraphics();
    // Without an atlas texture or a high-detail image the copy is skipped, yet the entry still
    // gets its coordinates and uses up a slot, so the positions of later tiles do not depend on
    // it.
    if (texture && entry->htile) {
        HGrTexture tile = gr->textureCreate(entry->htile, GR_FORMAT_DXT3, HTILE_TEXEL_CX, HTILE_LEVELS, 0);
        uint32_t   at[2] = {256 * m_advTilePos[0], 256 * m_advTilePos[1]};
        gr->textureCopy(texture, at, tile);
        gr->close(tile);
    }
    Advance();
}

// Walks the slots row by row. Both dimensions are powers of two, so the steps added to u and v are
// exact and do not drift. After the last slot the row equals m_tileDims[1], and the asserts stop a
// further call.
void TexAtlas::Advance() {
    ASSERT(m_advTilePos[0] < m_tileDims[0] && "m_advTilePos.x < m_tileDims.x");
    ASSERT(m_advTilePos[1] < m_tileDims[1] && "m_advTilePos.y < m_tileDims.y");
    ++m_advTilePos[0];
    u += 1.0f / m_tileDims[0];
    if (m_advTilePos[0] == m_tileDims[0]) {
        m_advTilePos[0] = 0;
        u = 0;
        ++m_advTilePos[1];
        v += 1.0f / m_tileDims[1];
    }
}

void TexAtlas::Destroy() {
    TerrainGetGraphics()->close(texture);
    texture = nullptr;
}

// Writes 96 bytes to out: for each of the four corners, three pairs of floats, one per layer.
// CellRuns draws one number from m_random per call, so the variants depend on the seed and on the
// order in which cells are visited.
void TexMgr::CellLayers(Terrain* terrain, const uint8_t corners[4], uint8_t order, uint32_t tileFlag,
                        uint8_t* out) {
    uint32_t tiles[3], masks[3], variant;
    uint32_t runs = CellRuns(terrain, corners, order, tileFlag, tiles, masks, &variant);
    // The layers: quadrant v of the base tile, then each run's pieces.
    uint32_t layerTile[3];
    uint8_t  layerPiece[3];
    uint32_t count = 1;
    layerTile[0] = tiles[0];
    layerPiece[0] = (uint8_t)variant;
    for (uint32_t r = 1; r < runs; ++r) {
        for (uint32_t p = 0; p < 2; ++p) {
            // A mask of 6, corners 1 and 2, gives quadrant 1 turned and quadrant 1 as it is, so a
            // single run can use up both layers above the base.
            uint8_t piece = s_pieces[masks[r] & 15][p];
            if (piece == NONE)
                continue;
            if (count == 3) {
                LOG_MSG_ONCE(2, "Terrain: a high-detail cell with more than three tile layers keeps three");
                break;
            }
            layerTile[count] = tiles[r];
            layerPiece[count] = piece;
            ++count;
        }
    }
    float uv[4][3][2];
    for (uint32_t k = 0; k < 3; ++k) {
        if (k >= count) {
            // An unused layer is mapped to a square one texel wide at the centre of the empty
            // tile, so all three layers always have coordinates.
            float eu = m_atlas.emptyU, ev = m_atlas.emptyV, tu = m_atlas.texel[0], tv = m_atlas.texel[1];
            const float points[4][2] = {{eu, ev}, {eu + tu, ev}, {eu, ev + tv}, {eu + tu, ev + tv}};
            for (uint32_t c = 0; c < 4; ++c)
                uv[c][k][0] = points[c][0], uv[c][k][1] = points[c][1];
            continue;
        }
        // A tile id past the end of the list falls back to the first file, as RegionBlock does for
        // the low-resolution tiles.
        const TexFile* file = m_files.Count() ? m_files[layerTile[k] < m_files.Count() ? layerTile[k] : 0] : nullptr;
        uint32_t       q = layerPiece[k] & 3;
        float          u0 = (file ? file->u : 0) + m_atlas.quadOffset[q][0];
        float          v0 = (file ? file->v : 0) + m_atlas.quadOffset[q][1];
        float          du = m_atlas.quadSize[0], dv = m_atlas.quadSize[1];
        const float    points[4][2] = {{u0, v0}, {u0 + du, v0}, {u0, v0 + dv}, {u0 + du, v0 + dv}};
        bool           turned = (layerPiece[k] & TURNED) != 0;
        for (uint32_t c = 0; c < 4; ++c) {
            // Reading the four points backwards is the turn by 180 degrees: corner 0 takes the
            // point of corner 3, corner 1 that of corner 2.
            const float* p = points[turned ? 3 - c : c];
            uv[c][k][0] = p[0], uv[c][k][1] = p[1];
        }
    }
    for (uint32_t c = 0; c < 4; ++c)
        memcpy(out + 24 * c, uv[c], 24);
}

}  // namespace ITerrain
