// The compass's ground texels and their disc (CompassMap.h).
#include "sk/ui/game/compass/CompassMap.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/frame/Frame.h"
#include "engine/gr/GrImage.h"
#include "engine/map/services/MapCurrent.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/game/map/GmMapHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t BLOCK_BYTES = 8;
// 128 / 4 = 32 blocks a side, so the whole texture takes 32 x 32 x 8 = 8192 bytes.
constexpr uint32_t TEX_BLOCKS = COMPASS_MAP_TEXELS / 4;
constexpr uint32_t FILL_FILE = 9153;
constexpr uint32_t DISC_SEGMENTS = 16;
constexpr uint32_t DISC_FVF = 265;
constexpr uint32_t DISC_LAYER_FLAGS = 0xe00;
constexpr uint32_t DISC_COLOR = 0xff000000;

// Rounds towards minus infinity, also below zero: FloorTo(-5, 32) is -32. A plain division would
// round towards zero and put texels left of or above the map in the wrong step.
int32_t FloorTo(int32_t v, int32_t step) { return v - CompassModulo(v, step); }
// For a multiple of step the result is the value itself: CeilTo(64, 32) is FloorTo(95, 32) = 64,
// while CeilTo(65, 32) is 96.
int32_t CeilTo(int32_t v, int32_t step) { return FloorTo(v + step - 1, step); }
// FloorDiv(-5, 512) is -1, where -5 / 512 would be 0 and name the wrong chunk.
int32_t FloorDiv(int32_t v, int32_t d) { return FloorTo(v, d) / d; }

// Rectangles that do not meet give one with its edges crossed, so callers must test Empty() before
// using the result.
CompassTexRect Intersect(const CompassTexRect& a, const CompassTexRect& b) {
    return CompassTexRect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The parts of r outside inner (which lies inside r): the rows above, the
// rows below, then the columns left and right between them.
template <typename Fn>
void ForEachOutside(const CompassTexRect& r, const CompassTexRect& inner, Fn fn) {
    if (inner.Empty()) {
        fn(r);
        return;
    }
    // The four parts do not overlap, so no block is filled twice. With r = {0, 0, 160, 128} and
    // inner = {32, 0, 128, 128} the first two are empty and the columns 0..32 and 128..160 remain.
    const CompassTexRect parts[] = {{r.x0, r.y0, r.x1, inner.y0},
                                    {r.x0, inner.y1, r.x1, r.y1},
                                    {r.x0, inner.y0, inner.x0, inner.y1},
                                    {inner.x1, inner.y0, r.x1, inner.y1}};
    for (const CompassTexRect& part : parts)
        if (!part.Empty())
            fn(part);
}

// One block whose four texels are all transparent (three-colour mode,
// index 3 everywhere).
CompassDxt1 TransparentBlock() {
    CompassDxt1 image;
    image.width = image.height = 4;
    // The first four bytes are two equal endpoint colours. DXT1 takes the three-colour mode when
    // the first colour is not greater than the second, and index 3 then means transparent.
    image.blocks = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    return image;
}

bool PowerOfTwo(uint32_t v) { return v >= 4 && !(v & (v - 1)); }
// The block count must match the sides exactly, because CopyFrom computes offsets from width and
// height without checking them against the vector: 512 x 512 needs 128 x 128 x 8 = 131072 bytes.
bool UsableImage(const CompassDxt1& image) {
    return image.width >= 4 && image.height >= 4 && !(image.width % 4) && !(image.height % 4) &&
           image.blocks.size() == (size_t)image.width / 4 * (image.height / 4) * BLOCK_BYTES;
}

}  // namespace

int32_t CompassModulo(int32_t value, int32_t divisor) {
    // In C++ the remainder takes the sign of the value: -5 % 128 is -5, which becomes 123. The
    // divisor must be positive.
    const int32_t m = value % divisor;
    return m < 0 ? m + divisor : m;
}

// --- The texels ---------------------------------------------------------------------

CCompassMapTexels::CCompassMapTexels(CompassMapSource source) : m_source(std::move(source)) {
    // From here on the fill image is usable, also when the source came without one. Every other
    // case falls back to it, and CopyFrom takes remainders by its sides, which must not be zero.
    if (!UsableImage(m_source.fill) || !PowerOfTwo(m_source.fill.width) || !PowerOfTwo(m_source.fill.height))
        m_source.fill = TransparentBlock();
    if (!m_source.parchment.Empty() && !UsableImage(m_source.parchment)) {
        LogMsg(2, "Compass: the mission's map image (%u x %u) is not whole DXT1 blocks; not shown",
               m_source.parchment.width, m_source.parchment.height);
        // Once emptied, the parchment counts as absent and FillRect goes on to the world map.
        m_source.parchment = CompassDxt1();
    }
    const float* r = m_source.mapRect;
    const float  w = (r[2] - r[0]) / COMPASS_TEXEL_UNITS, h = (r[3] - r[1]) / COMPASS_TEXEL_UNITS;
    // Whole blocks of the map only; a map rectangle that is empty or not a
    // number keeps no texels.
    const int32_t tw = w > 0 && w < 65536 ? (int32_t)w / 4 * 4 : 0, th = h > 0 && h < 65536 ? (int32_t)h / 4 * 4 : 0;
    // Rounding down to whole blocks keeps the map's edges on block borders, as CopyFrom writes
    // four texels at a time. A map 1000 units wide has 10.4 texels and keeps 8.
    m_mapTexels = CompassTexRect{0, 0, tw, th};
}

uint8_t* CCompassMapTexels::Block(int32_t tx, int32_t ty) {
    // The modulo gives each texel a fixed slot: tx = -4 lands on 124, block column 31. The buffer
    // must have been allocated by UpdateWindow first.
    const int32_t bx = CompassModulo(tx, COMPASS_MAP_TEXELS) / 4, by = CompassModulo(ty, COMPASS_MAP_TEXELS) / 4;
    return m_bits.data() + ((size_t)by * TEX_BLOCKS + bx) * BLOCK_BYTES;
}

uint64_t CCompassMapTexels::BlockAt(int32_t tx, int32_t ty) const {
    uint64_t v = 0;
    // Before the first UpdateWindow there is no buffer to point into, so the block reads as zero.
    if (m_bits.empty())
        return v;
    memcpy(&v, const_cast<CCompassMapTexels*>(this)->Block(tx, ty), BLOCK_BYTES);
    return v;
}

void CCompassMapTexels::CachedChunk(uint32_t entry, int32_t* x, int32_t* y) const {
    *x = entry < COMPASS_CHUNK_CACHE ? m_cache[entry].x : -1;
    *y = entry < COMPASS_CHUNK_CACHE ? m_cache[entry].y : -1;
}

bool CCompassMapTexels::UpdateWindow(CompassVec centre) {
    if (m_bits.empty())
        m_bits.assign((size_t)TEX_BLOCKS * TEX_BLOCKS * BLOCK_BYTES, 0);
    // World y grows north and texel y grows south, so oy is measured down from the map's top edge.
    const float   ox = centre.x - m_source.mapRect[0], oy = m_source.mapRect[3] - centre.y;
    const float   lo[2] = {(ox - COMPASS_WORLD_RADIUS) / COMPASS_TEXEL_UNITS, (oy - COMPASS_WORLD_RADIUS) / COMPASS_TEXEL_UNITS};
    const float   hi[2] = {(ox + COMPASS_WORLD_RADIUS) / COMPASS_TEXEL_UNITS, (oy + COMPASS_WORLD_RADIUS) / COMPASS_TEXEL_UNITS};
    // A centre far off any map (or not a number) keeps the window it had.
    for (float v : {lo[0], lo[1], hi[0], hi[1]})
        if (!(std::fabs(v) < 1.0e6f))
            return false;
    // The circle spans 93.75 texels, and widened to steps of 32 it covers at most 128, so no two
    // texels of a window share a slot. With ox = 5000 the range 5.2..98.96 becomes 0..128; with ox
    // = 8000, 36.5..130.2 becomes 32..160.
    const CompassTexRect window{FloorTo((int32_t)std::floor(lo[0]), COMPASS_MAP_STEP),
                                FloorTo((int32_t)std::floor(lo[1]), COMPASS_MAP_STEP),
                                CeilTo((int32_t)std::ceil(hi[0]), COMPASS_MAP_STEP),
                                CeilTo((int32_t)std::ceil(hi[1]), COMPASS_MAP_STEP)};
    // The test is containment, not equality: a smaller window inside the filled one costs nothing,
    // and moving back and forth over a step border does not refill each time.
    if (!m_filled.Empty() && m_filled.Contains(window))
        return false;
    // Raised before filling, so chunks loaded in this move carry a stamp of at least 1 and rank
    // above unused entries, whose stamp is 0.
    ++m_useStamp;
    // Texels in both windows stay in their slots. Going from 0..128 to 32..160 keeps 32..128, and
    // the new columns 128..160 overwrite slots 0..32, which have just left the window. After a
    // long jump nothing is kept and the whole window is filled.
    const CompassTexRect kept = m_filled.Empty() ? m_filled : Intersect(window, m_filled);
    ForEachOutside(window, kept.Empty() ? CompassTexRect{0, 0, 0, 0} : kept,
                   [this](const CompassTexRect& part) { FillRect(part); });
    // Set after the strips are worked out, since they depend on the old window.
    m_filled = window;
    return true;
}

void CCompassMapTexels::FillRect(const CompassTexRect& r) {
    const CompassTexRect inside = Intersect(r, m_mapTexels);
    ForEachOutside(r, inside.Empty() ? CompassTexRect{0, 0, 0, 0} : inside,
                   [this](const CompassTexRect& part) { FillBlank(part); });
    if (inside.Empty())
        return;
    if (!m_source.parchment.Empty()) {
        // The parchment's first texel is the map's top-left corner, so map texels serve directly
        // as its coordinates; an image smaller than the map repeats.
        CopyFrom(m_source.parchment, inside, inside.x0, inside.y0);
        return;
    }
    if (!m_source.hasWorldRect) {
        FillBlank(inside);
        return;
    }
    // The world-map texels of the rectangle, cut along the chunk grid.
    const int32_t n = COMPASS_CHUNK_TEXELS;
    // From here the rectangle is in world-map texels, offset by the map's corner there.
    const int32_t wx0 = inside.x0 + m_source.worldX0, wy0 = inside.y0 + m_source.worldY0;
    const int32_t wx1 = inside.x1 + m_source.worldX0, wy1 = inside.y1 + m_source.worldY0;
    for (int32_t cy = FloorDiv(wy0, n); cy * n < wy1; ++cy) {
        for (int32_t cx = FloorDiv(wx0, n); cx * n < wx1; ++cx) {
            // With worldX0 = 500 the map columns 0..32 are 500..532 on the world map: chunk 0
            // supplies 500..512 and chunk 1 supplies 512..532, going to map columns 0..12 and
            // 12..32.
            const CompassTexRect source =
                Intersect(CompassTexRect{wx0, wy0, wx1, wy1}, CompassTexRect{cx * n, cy * n, cx * n + n, cy * n + n});
            const CompassTexRect dest{source.x0 - m_source.worldX0, source.y0 - m_source.worldY0,
                                      source.x1 - m_source.worldX0, source.y1 - m_source.worldY0};
            CopyChunk(cx, cy, source, dest);
        }
    }
}

void CCompassMapTexels::FillBlank(const CompassTexRect& r) {
    // The source corner is the destination's own map position, so the pattern is anchored to the
    // map and strips filled at different times join without a seam.
    CopyFrom(m_source.fill, r, r.x0, r.y0);
}

// Blocks of the image to the rectangle, the image repeating; the source
// texel of dest's corner is (sx, sy).
void CCompassMapTexels::CopyFrom(const CompassDxt1& image, const CompassTexRect& dest, int32_t sx, int32_t sy) {
    const int32_t bw = (int32_t)image.width / 4;
    // Whole compressed blocks are copied without decoding, which needs corners that are multiples
    // of four.
    for (int32_t ty = dest.y0; ty < dest.y1; ty += 4) {
        for (int32_t tx = dest.x0; tx < dest.x1; tx += 4) {
            // Wraps the source column into the image: for a fill 64 wide, column -4 becomes 60,
            // block 15.
            const int32_t ix = CompassModulo(sx + tx - dest.x0, (int32_t)image.width) / 4;
            const int32_t iy = CompassModulo(sy + ty - dest.y0, (int32_t)image.height) / 4;
            memcpy(Block(tx, ty), image.blocks.data() + ((size_t)iy * bw + ix) * BLOCK_BYTES, BLOCK_BYTES);
        }
    }
}

void CCompassMapTexels::CopyChunk(int32_t cx, int32_t cy, const CompassTexRect& source, const CompassTexRect& dest) {
    Chunk* chunk = nullptr;
    // Unused entries hold (-1, -1) and no image, so a request for that chunk matches one of them
    // and gets the fill.
    for (Chunk& c : m_cache)
        if (c.x == cx && c.y == cy)
            chunk = &c;
    if (!chunk) {
        chunk = &m_cache[0];
        // Entries with equal stamps are replaced from the lowest index up. A hit leaves the stamp
        // alone, so age counts from loading.
        for (Chunk& c : m_cache)
            if (c.stamp < chunk->stamp)
                chunk = &c;
        // Emptied before loading, so a failed load leaves an entry without an image. That
        // remembers the failure: the chunk is not requested or logged again until its entry is
        // replaced.
        chunk->image = CompassDxt1();
        chunk->x = cx;
        chunk->y = cy;
        chunk->stamp = m_useStamp;
        ++m_chunkLoads;
        CompassDxt1 image;
        // The sign is tested first because the loader takes unsigned coordinates, where -1 would
        // become a huge number.
        if (cx < 0 || cy < 0 || !m_source.chunk || !m_source.chunk((uint32_t)cx, (uint32_t)cy, &image)) {
            LogMsg(2, "Compass: world map chunk (%d, %d) is missing; filled", cx, cy);
        } else if (image.width != COMPASS_CHUNK_TEXELS || image.height != COMPASS_CHUNK_TEXELS || !UsableImage(image)) {
            LogMsg(2, "Compass: world map chunk (%d, %d) is %u x %u, not %u x %u; filled", cx, cy, image.width,
                   image.height, COMPASS_CHUNK_TEXELS, COMPASS_CHUNK_TEXELS);
        } else {
            chunk->image = std::move(image);
        }
    }
    if (chunk->image.Empty())
        FillBlank(dest);
    else
        CopyFrom(chunk->image, dest, source.x0, source.y0);
}

// --- Loading ------------------------------------------------------------------------

bool CompassMapLoadDxt1(const wchar_t* path, CompassDxt1* out) {
    ImgBits   bits = nullptr;
    EGrFormat format = GR_FORMATS;
    Coord2u   dims = {};
    // Nothing is written to out before the image is ready, so after a failure the caller's image
    // is as it was.
    if (!GrImageLoadFile(path, &bits, nullptr, &format, &dims, nullptr) || !bits)
        return false;
    ImgBits dxt = bits;
    if (format != GR_FORMAT_DXT1) {
        LogMsg(1, "Converting world minimap texture to DXT1.\n");
        // The conversion needs whole 4 x 4 blocks. A file already in DXT1 skips this test; its
        // sides are checked by the texel store before use.
        if (dims.x % 4 || dims.y % 4 || !dims.x || !dims.y) {
            GrImageFree(bits);
            return false;
        }
        dxt = GrImageAlloc(GR_FORMAT_DXT1, dims, 1, nullptr);
        GrImageBlt(dxt, nullptr, GR_FORMAT_DXT1, bits, nullptr, format, dims, 1, 0);
        // After the conversion dxt is a separate image and the loaded one can go. Without
        // conversion both names refer to the same image, which is freed once at the end.
        GrImageFree(bits);
    }
    out->width = dims.x;
    out->height = dims.y;
    const size_t bytes = (size_t)(dims.x / 4) * (dims.y / 4) * BLOCK_BYTES;
    // The blocks of the first level are copied into the vector, so the result does not depend on
    // the image freed next.
    out->blocks.assign(dxt[0], dxt[0] + bytes);
    GrImageFree(dxt);
    return true;
}

CompassDxt1 CompassMapLoadFill() {
    wchar_t     path[64];
    CompassDxt1 fill;
    EmbedArchiveFileId(FILL_FILE, 0, path);
    if (!CompassMapLoadDxt1(path, &fill) || !PowerOfTwo(fill.width) || !PowerOfTwo(fill.height))
        return TransparentBlock();
    return fill;
}

CompassMapSource CompassMapCurrentSource() {
    CompassMapSource source;
    MapGetRect(source.mapRect);
    source.fill = CompassMapLoadFill();
    const uint32_t  mission = MissionCliGetMission();
    const uint32_t* row = GmMapMissionRow(mission);
    // A mission without a row, or with 0 in this column, has no parchment; a failed load leaves it
    // empty, with the same effect.
    if (row && row[GM_MAP_DATA_PARCHMENT]) {
        wchar_t path[64];
        EmbedArchiveFileId(row[GM_MAP_DATA_PARCHMENT], 0, path);
        CompassMapLoadDxt1(path, &source.parchment);
    }
    const GmMapRect rect = GmMapGetMissionRect(mission);
    // A rectangle of zero width marks a mission that has no place on the world map.
    source.hasWorldRect = rect.x0 != rect.x1;
    // Capping at the largest signed value keeps the conversion from turning a large unsigned
    // coordinate negative.
    source.worldX0 = (int32_t)std::min<uint32_t>(rect.x0, 0x7fffffff);
    source.worldY0 = (int32_t)std::min<uint32_t>(rect.y0, 0x7fffffff);
    const uint32_t world = MissionCliGetMissionWorld();
    // The world is captured by value because the loader is called later, when the window moves,
    // after this function has returned.
    source.chunk = [world](uint32_t x, uint32_t y, CompassDxt1* out) {
        const ConstWorldData* data = world < GM_MAP_WORLDS ? ConstWorldGetData(world) : nullptr;
        // Chunks beyond the world's grid are refused before the file lookup; CopyChunk then logs
        // the miss and uses the fill.
        if (!data || x >= data->chunkCX || y >= data->chunkCY)
            return false;
        const uint32_t* file = ConstWorldMapGetChunkFile(world, x, y);
        if (!file || !*file)
            return false;
        wchar_t path[64];
        EmbedArchiveFileId(*file, 0, path);
        return CompassMapLoadDxt1(path, out);
    };
    return source;
}

// --- The disc -----------------------------------------------------------------------

namespace {

// Member order and size must follow the vertex format, as Update writes these straight into the
// locked vertex buffer.
struct DiscVertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
};
static_assert(sizeof(DiscVertex) == 24, "vertex format 265");

}  // namespace

// The source is copied into the texel store, not moved, because its mapRect is still read by the
// initialisers that follow.
CCompassMap::CCompassMap(CompassMapSource source, const CompassRect& rect)
    : m_texels(source), m_mapX0(source.mapRect[0]), m_mapY1(source.mapRect[3]), m_rect(rect) {
    m_vertices = GrDynasetCreate(DISC_FVF, 0);
    const uint32_t black = DISC_COLOR, clear = 0;
    // The base gets opaque black, the upper model a fully transparent colour, so it shows nothing
    // of its own until Update gives it a textured material.
    HGrMaterial    base = GrMaterialCreateColor(&black, FRAME_MODEL_MATERIAL_FLAGS, 0);
    HGrMaterial    empty = GrMaterialCreateColor(&clear, FRAME_MODEL_MATERIAL_FLAGS, 0);
    HGrGeoset      geoset = (HGrGeoset)m_vertices;
    // Both models share one vertex set, so a single write in Update turns and places them
    // together.
    m_base = m_vertices ? GrModelCreate(1, &geoset, &base) : nullptr;
    m_model = m_vertices ? GrModelCreate(1, &geoset, &empty) : nullptr;
    HandleCloseSafe(base);
    HandleCloseSafe(empty);
    // The vertices are already in frame units, so the models are set up under an identity
    // transform; the push and pop restore the caller's.
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    for (HGrModel model : {m_base, m_model}) {
        if (model) {
            GrModelSetTransform(model, 0);
            GrModelSetRenderLayer(model, 6);
        }
    }
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

CCompassMap::~CCompassMap() {
    HandleCloseSafe(m_model);
    HandleCloseSafe(m_base);
    HandleCloseSafe(m_vertices);
    HandleCloseSafe(m_texture);
}

void CCompassMap::Update(CompassVec centre, CompassVec dir) {
    // UpdateWindow stands first so that the texels follow the centre even without a model. The
    // texture is rebuilt only when it reports a change.
    if (m_texels.UpdateWindow(centre) && m_model) {
        const uint32_t dims[2] = {COMPASS_MAP_TEXELS, COMPASS_MAP_TEXELS};
        void*          levels[2] = {(void*)m_texels.Bits(), nullptr};
        HGrTexture     texture = GrTextureCreate(levels, GR_PIXEL_DXT1, dims, 1, 0);
        if (texture) {
            uint32_t    op = GR_TEXOP_BLEND, flags = DISC_LAYER_FLAGS;
            HGrMaterial material =
                GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
            if (material) {
                GrModelSetSubmodelMaterial(m_model, 0, material);
                HandleClose(material);
            }
            // The previous texture is released after the model has been given its new material.
            HandleCloseSafe(m_texture);
            m_texture = texture;
        }
    }
    // The vertices are rewritten on every call, even when the window stayed put, because centre
    // and view direction shift the texture coordinates.
    if (!m_vertices || !(m_rect.Width() > 0))
        return;
    // A fan of triangles round the circle's centre; each vertex takes the
    // texel of the world point under it.
    DiscVertex* v = (DiscVertex*)GrDynasetLockVertices(m_vertices, 3 * DISC_SEGMENTS);
    if (!v)
        return;
    const float side = std::min(m_rect.Width(), m_rect.Height());
    const float cx = (m_rect.x0 + m_rect.x1) / 2, cy = (m_rect.y0 + m_rect.y1) / 2, radius = COMPASS_RADIUS * side;
    auto put = [&](DiscVertex* out, float x, float y) {
        const CompassVec world = CompassFrameToWorld(m_rect, centre, dir, CompassVec{x, y});
        // The coordinates are left unwrapped: texel 130 gives 1.0156, whose fraction is texel 2,
        // the slot Block uses. Wrapping each vertex by itself would make a triangle across the
        // texture's edge run backwards through the whole image.
        const float      tx = (world.x - m_mapX0) / COMPASS_TEXEL_UNITS, ty = (m_mapY1 - world.y) / COMPASS_TEXEL_UNITS;
        *out = DiscVertex{x, y, 0.0f, 0xffffffff, tx / COMPASS_MAP_TEXELS, ty / COMPASS_MAP_TEXELS};
    };
    for (uint32_t k = 0; k < DISC_SEGMENTS; ++k) {
        const float a0 = 6.2831853f * k / DISC_SEGMENTS, a1 = 6.2831853f * (k + 1) / DISC_SEGMENTS;
        put(&v[3 * k], cx, cy);
        // The rim runs from a1 back to a0, which is clockwise with y up. A triangle's a1 equals
        // the next one's a0 by the same formula, so neighbours share their rim point exactly.
        put(&v[3 * k + 1], cx + radius * std::cos(a1), cy + radius * std::sin(a1));
        put(&v[3 * k + 2], cx + radius * std::cos(a0), cy + radius * std::sin(a0));
    }
    // The box round the full circle bounds the 48 vertices, since the rim points lie on it.
    const float low[3] = {cx - radius, cy - radius, 0}, high[3] = {cx + radius, cy + radius, 0};
    GrDynasetUnlockVertices(m_vertices, low, high);
}
