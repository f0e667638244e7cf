// The ground under the compass: a small wrap-around DXT1 texture of map
// texels refilled in strips as the player moves, drawn on a black disc.
//
// One texel covers 96 x 96 world units: tx = (x - mapX0) / 96 grows east,
// ty = (mapY1 - y) / 96 grows south. Texel (tx, ty) is kept at (tx mod 128,
// ty mod 128) of the texture, the modulo taken non-negative, so the window
// may lie partly beyond the map's left or top edge. The window is the
// texels within COMPASS_WORLD_RADIUS of the centre widened to multiples of
// 32 texels; moving inside it fills nothing. Each strip that enters the
// window comes from, in this order: the fill image outside the map; the
// mission's parchment image when it has one; the fill image when the
// mission has no rectangle on the world map; else the world-map chunk
// images (512 x 512 DXT1 each; the four last used are kept, the one loaded
// at the oldest window move is replaced first). A chunk that is missing,
// does not load, or is not 512 x 512 DXT1 gets the fill image, with a log
// line; the fill image itself falls back to one transparent block.
//
// CCompassMapTexels is the texel store alone (tests drive it with their own
// loaders); CCompassMap adds the disc model and the texture. Game thread.
#pragma once
#include "engine/gr/Gr.h"
#include "engine/gr/grdyn/GrDyn.h"
#include "sk/ui/game/compass/CompassGeom.h"

#include <cstdint>
#include <functional>
#include <vector>

constexpr uint32_t COMPASS_MAP_TEXELS = 128;   // the texture's side: the next power of two of 94 + 32
constexpr uint32_t COMPASS_MAP_STEP = 32;      // the window moves in steps of this many texels
constexpr uint32_t COMPASS_CHUNK_TEXELS = 512;
constexpr uint32_t COMPASS_CHUNK_CACHE = 4;
constexpr float    COMPASS_TEXEL_UNITS = 96.0f;

// A DXT1 image held as its 8-byte blocks, row by row of blocks.
struct CompassDxt1 {
    uint32_t             width = 0, height = 0;
    std::vector<uint8_t> blocks;
    bool                 Empty() const { return blocks.empty(); }
};
// Texel rectangle {x0, y0, x1, y1}, x1 and y1 beyond.
struct CompassTexRect {
    int32_t x0, y0, x1, y1;
    bool    Empty() const { return x0 >= x1 || y0 >= y1; }
    bool    Contains(const CompassTexRect& r) const { return r.x0 >= x0 && r.y0 >= y0 && r.x1 <= x1 && r.y1 <= y1; }
};

int32_t CompassModulo(int32_t value, int32_t divisor);   // in 0 .. divisor - 1

// Where the ground comes from. chunk(x, y, out): the chunk image of the
// world, false when there is none.
struct CompassMapSource {
    float                                                 mapRect[4];   // game units {x0, y0, x1, y1}
    int32_t                                               worldX0 = 0, worldY0 = 0;   // the map's corner on the world map
    bool                                                  hasWorldRect = false;
    CompassDxt1                                           parchment;    // empty: none
    CompassDxt1                                           fill;         // power-of-two sides, or empty
    std::function<bool(uint32_t x, uint32_t y, CompassDxt1* out)> chunk;
};

class CCompassMapTexels {
public:
    explicit CCompassMapTexels(CompassMapSource source);

    // The window for a centre; true when the texture's content changed.
    bool UpdateWindow(CompassVec centre);
    const uint8_t*        Bits() const { return m_bits.data(); }
    const CompassTexRect& Filled() const { return m_filled; }
    // The 8-byte block of texel (tx, ty) as it sits in the texture.
    uint64_t              BlockAt(int32_t tx, int32_t ty) const;
    uint32_t              ChunkLoads() const { return m_chunkLoads; }
    // The chunk coordinates kept, -1 for an empty entry.
    void                  CachedChunk(uint32_t entry, int32_t* x, int32_t* y) const;

private:
    struct Chunk {
        int32_t     x = -1, y = -1;
        CompassDxt1 image;
        uint32_t    stamp = 0;
    };
    void FillRect(const CompassTexRect& r);
    void FillBlank(const CompassTexRect& r);
    void CopyFrom(const CompassDxt1& image, const CompassTexRect& dest, int32_t sx, int32_t sy);
    void CopyChunk(int32_t cx, int32_t cy, const CompassTexRect& source, const CompassTexRect& dest);
    uint8_t* Block(int32_t tx, int32_t ty);

    CompassMapSource     m_source;
    std::vector<uint8_t> m_bits;
    CompassTexRect       m_mapTexels;
    CompassTexRect       m_filled{0, 0, 0, 0};
    Chunk                m_cache[COMPASS_CHUNK_CACHE];
    uint32_t             m_useStamp = 0;
    uint32_t             m_chunkLoads = 0;
};

// The disc: a black disc of the circle's size textured with the texels,
// turned with the view. The texture is made anew whenever the window moves.
class CCompassMap {
public:
    CCompassMap(CompassMapSource source, const CompassRect& rect);
    ~CCompassMap();
    CCompassMap(const CCompassMap&) = delete;
    CCompassMap& operator=(const CCompassMap&) = delete;

    void     SetRect(const CompassRect& rect) { m_rect = rect; }
    void     Update(CompassVec centre, CompassVec dir);
    // The black disc, then the texels over it.
    HGrModel Base() const { return m_base; }
    HGrModel Model() const { return m_model; }
    const CCompassMapTexels& Texels() const { return m_texels; }

private:
    CCompassMapTexels m_texels;
    float             m_mapX0, m_mapY1;
    CompassRect       m_rect;
    HGrDynaset        m_vertices = nullptr;
    HGrModel          m_base = nullptr;
    HGrModel          m_model = nullptr;
    HGrTexture        m_texture = nullptr;
};

// The fill image of the archive (art 9153) as DXT1, or the one transparent
// block when it does not load or its sides are no powers of two; and an
// image file as DXT1 (converted when it is not, with a log line), false
// when it does not load.
CompassDxt1 CompassMapLoadFill();
bool        CompassMapLoadDxt1(const wchar_t* path, CompassDxt1* out);
// The source of the current map and mission.
CompassMapSource CompassMapCurrentSource();
