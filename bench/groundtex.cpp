// Texturing one level-0 ground chunk (its light passes, the DXT5 light image
// with its mips, the blend of every cell's tile layers at levels 0 to 3 and
// the colour mips) against doing the same blocks the plain way with the
// reference library: every layer block decoded, mixed and encoded again,
// the light and the mips encoded from decoded pixels. Two tile textures on
// a tile pattern with transitions, 2 x 2 chunks of rolling ground. Target:
// ours at least 4 x faster.
#include "engine/map/terrain/TrnGraphics.h"
#include "engine/map/terrain/TrnTerrain.h"
#include "BenchGoal.h"

#include "engine/gr/GrImage.h"

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef SK_REF_SQUISH
#include <squish.h>
#endif

using namespace ITerrain;

namespace {

// A terrain that draws: handles that stand for textures and materials.
HGrGeoset   Geoset(uint32_t, uint32_t, const void*, uint32_t, const uint16_t*) { return nullptr; }
// Takes over the index array and frees it with MemFree, so repeated runs don't pile up index
// memory.
void        Indices(HGrGeoset, uint32_t, uint16_t* indices, uint32_t) { MemFree(indices); }
HGrModel    Model(HGrGeoset, HGrMaterial) { return nullptr; }
void        SetGeometry(HGrModel, HGrGeoset) {}
void        SetMaterial(HGrModel, HGrMaterial) {}
void        Close(void*) {}
bool        Interactive() { return true; }
uint32_t    Caps() { return 0; }
HGrTexture  Texture(ImgBits, uint32_t, uint32_t, uint32_t, uint32_t) { return nullptr; }
HGrTexture  Blank(uint32_t, const uint32_t*, uint32_t, uint32_t) { return nullptr; }
void        Copy(HGrTexture, const uint32_t*, HGrTexture) {}
HGrMaterial Material(uint32_t, const HGrTexture*, const uint32_t*, const uint32_t*, const int32_t*, uint32_t) {
    return nullptr;
}
uint32_t              Validate(HGrMaterial) { return 1; }
// Filled by position, so the entries must stay in the field order of TerrainGraphics.
const TerrainGraphics s_graphics = {Geoset, Indices, Model, SetGeometry, SetMaterial, Close,    Interactive,
                                    Caps,   Texture, Blank, Copy,        Material,    Validate};

// A raw tile file: a 256 x 256 DXT3 image of two colours in 32-texel squares.
std::vector<uint8_t> RawTile(uint16_t a, uint16_t b) {
    ImgBits bits = GrImageAlloc(GR_FORMAT_DXT3, {256, 256}, 1, nullptr);
    for (uint32_t by = 0; by < 64; ++by)
        for (uint32_t bx = 0; bx < 64; ++bx) {
            uint8_t* block = bits[0] + (by * 64 + bx) * 16;
            // Eight blocks of 4 texels make one 32-texel square. Block (0, 0) gives 0 and takes b,
            // block (8, 0) gives 1 and takes a, block (8, 8) gives 2 % 2 = 0 and takes b again.
            uint16_t c = (bx / 8 + by / 8) % 2 ? a : b;
            // The first 8 bytes of a DXT3 block are sixteen 4-bit alphas, so 0xff makes every
            // texel opaque. Both endpoint colours are then c and all indices 0, which leaves the
            // block one flat colour.
            memset(block, 0xff, 8);
            memcpy(block + 8, &c, 2);
            memcpy(block + 10, &c, 2);
            memset(block + 12, 0, 4);
        }
    TArray<uint8_t> file;
    GrImageEncode(&file, L"dds", bits, nullptr, GR_FORMAT_DXT3, {256, 256}, 1);
    GrImageFree(bits);
    return std::vector<uint8_t>(file.Ptr(), file.Ptr() + file.Count());
}

std::wstring WriteTemp(const wchar_t* name, const std::vector<uint8_t>& bytes) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // GetTempPathW ends the directory with a backslash, so the name follows directly. A file left
    // by an earlier run is overwritten.
    std::wstring path = std::wstring(dir) + name;
    FILE*        f = _wfopen(path.c_str(), L"wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

template <class Fn>
double Seconds(Fn fn) {
    // Keeps the fastest of five runs rather than the mean, so a cold first run or an interruption
    // by the system doesn't count against the result.
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        fn();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = s < best ? s : best;
    }
    return best;
}

// Our texture task of chunk (0, 0) from the shadow phase to the install.
void TextureChunk(Terrain* t) {
    Task task = {0, {0, 0}, 1, 0};
    // Nothing here advances the phase: the steps do that through the task pointer. As long as a
    // step leaves the phase as it was, the loop calls that step again.
    while (task.phase < 5) {
        // Renewed on every turn, so what one step spends is not missing from the next.
        int64_t budget = 1 << 30;
        switch (task.phase) {
            case 1: t->tex.ShadowStep(t, &task, &budget); break;
            case 2: t->tex.LightStep(t, &task, &budget); break;
            case 3: t->tex.BlendStep(t, &task, &budget); break;
            default: t->tex.BlendMipsStep(t, &task, &budget); break;
        }
    }
}

#ifdef SK_REF_SQUISH
// The same blocks the plain way. The light bytes are the ones our passes
// made (kept in the work buffer's copy); every blend block decodes its three
// layers, mixes them by alpha and encodes DXT1; every mip block decodes four.
struct Reference {
    Terrain*             t;
    std::vector<uint8_t> light;  // 256 x 256
    // DXT1 levels, 8 bytes a block. Their sides in blocks are 256, 128, 64, 32, 16, 8, 4, 2, 1, 1,
    // 1, that is 1024 texels down to 1.
    std::vector<uint8_t> colour[11];
    // DXT5 levels, 16 bytes a block, from 256 texels (64 blocks) a side down to 1. The last three
    // levels take one block each.
    std::vector<uint8_t> lightImage[9];

    void Light() {
        // Works on a copy, because the loop replaces level with its own mip and the timed runs
        // must each start from the same light bytes.
        std::vector<uint8_t> level = light;
        for (uint32_t l = 0, s = 256; l < 9; ++l, s /= 2) {
            uint32_t blocks = s / 4 ? s / 4 : 1;
            lightImage[l].resize((size_t)blocks * blocks * 16);
            for (uint32_t by = 0; by < blocks; ++by)
                for (uint32_t bx = 0; bx < blocks; ++bx) {
                    uint8_t rgba[64];
                    for (uint32_t k = 0; k < 16; ++k) {
                        // Levels of 2 and 1 texels don't fill a block, so the last column and row
                        // are repeated. With s = 2 the columns read are 0, 1, 1, 1.
                        uint32_t x = bx * 4 + (k % 4 < s ? k % 4 : s - 1), y = by * 4 + (k / 4 < s ? k / 4 : s - 1);
                        // The colour is the same everywhere and only alpha carries the light,
                        // inverted: a light byte of 200 becomes alpha 55, and full light becomes
                        // 0.
                        rgba[4 * k] = 16, rgba[4 * k + 1] = 68, rgba[4 * k + 2] = 164;
                        rgba[4 * k + 3] = (uint8_t)(255 - level[y * s + x]);
                    }
                    squish::Compress(rgba, &lightImage[l][((size_t)by * blocks + bx) * 16],
                                     squish::kDxt5 | squish::kColourRangeFit);
                }
            // The next level is averaged from the plain bytes, not from the encoded blocks, so
            // compression error doesn't build up. The shift rounds down: 10, 11, 11, 11 sum to 43
            // and give 10.
            if (s > 1) {
                std::vector<uint8_t> next((size_t)(s / 2) * (s / 2));
                for (uint32_t y = 0; y < s / 2; ++y)
                    for (uint32_t x = 0; x < s / 2; ++x)
                        next[y * (s / 2) + x] = (uint8_t)((level[2 * y * s + 2 * x] + level[2 * y * s + 2 * x + 1] +
                                                           level[(2 * y + 1) * s + 2 * x] +
                                                           level[(2 * y + 1) * s + 2 * x + 1]) >> 2);
                level.swap(next);
            }
        }
    }

    void Blend() {
        const TArray<TexFile*>& files = t->tex.TileFiles();
        MapMgr&                 mgr = t->mapMgr;
        for (uint32_t l = 0; l < 4; ++l) {
            // side is the blocks along one cell and across the blocks along the chunk's 32 cells.
            // Level 2 has side 2 and across 64.
            uint32_t side = 8 >> l, across = 256 >> l;
            colour[l].resize((size_t)across * across * 8);
            for (uint32_t j = 0; j < 32; ++j)
                for (uint32_t i = 0; i < 32; ++i) {
                    // The corners' tiles by type: base first, then the higher ones.
                    uint8_t  ids[4] = {mgr.tileMap.At(i, j), mgr.tileMap.At(i + 1, j), mgr.tileMap.At(i, j + 1),
                                       mgr.tileMap.At(i + 1, j + 1)};
                    // Four corner numbers of two bits each, the base corner in the lowest pair.
                    // 0xe4 reads as corners 0, 1, 2, 3.
                    uint8_t  order = t->tex.CellOrder(i, j);
                    uint32_t tiles[3] = {ids[order & 3], 0, 0}, masks[3] = {12, 0, 0}, count = 1;
                    // A corner adds a layer if its type differs from the base corner's, up to
                    // three layers with the base. With order 0xe4 and corner types 0, 0, 1, 2,
                    // corner 1 is skipped and corners 2 and 3 add masks 4 and 8.
                    for (uint32_t k = 1; k < 4 && count < 3; ++k) {
                        uint32_t corner = (order >> (2 * k)) & 3;
                        if (mgr.tileTypes[ids[corner]] != mgr.tileTypes[ids[order & 3]])
                            tiles[count] = ids[corner], masks[count++] = 1u << corner;
                    }
                    for (uint32_t by = 0; by < side; ++by)
                        for (uint32_t bx = 0; bx < side; ++bx) {
                            uint8_t mixed[64] = {};
                            for (uint32_t k = 0; k < count; ++k) {
                                // Each mask owns side * side consecutive blocks of 16 bytes. At
                                // level 1 (side 4), mask 8, by 1, bx 2 is block (8 * 4 + 1) * 4 +
                                // 2 = 134, at byte 2144.
                                const uint8_t* block =
                                    files[tiles[k]]->ltile[l] + ((masks[k] * side + by) * side + bx) * 16;
                                uint8_t layer[64];
                                squish::Decompress(layer, block, squish::kDxt3);
                                for (uint32_t p = 0; p < 16; ++p) {
                                    // The layer's alpha weighs it against what lies below: a layer
                                    // value of 200 at alpha 51 over 100 gives (10200 + 20400) /
                                    // 255 = 120. Layers must therefore be mixed in order, base
                                    // first.
                                    uint32_t a = layer[4 * p + 3];
                                    for (uint32_t c = 0; c < 3; ++c)
                                        mixed[4 * p + c] = (uint8_t)((layer[4 * p + c] * a + mixed[4 * p + c] * (255 - a)) / 255);
                                    // squish treats DXT1 texels with alpha under 128 as
                                    // transparent, so the mixed texel is made opaque before
                                    // encoding.
                                    mixed[4 * p + 3] = 255;
                                }
                            }
                            // Blocks are stored row by row over the whole chunk, not cell by cell.
                            // At level 1, cell i = 3, j = 2 with bx 1, by 0 lands in block 8 * 128
                            // + 13 = 1037.
                            squish::Compress(mixed, &colour[l][((size_t)(j * side + by) * across + i * side + bx) * 8],
                                             squish::kDxt1 | squish::kColourRangeFit);
                        }
                }
        }
        // above is the side in blocks of the level before, 32 for level 3. These levels decode the
        // blocks just encoded, so they must be made in order.
        for (uint32_t l = 4, above = 32; l < 11; ++l) {
            uint32_t blocks = above / 2 ? above / 2 : 1;
            colour[l].resize((size_t)blocks * blocks * 8);
            for (uint32_t by = 0; by < blocks; ++by)
                for (uint32_t bx = 0; bx < blocks; ++bx) {
                    uint8_t quad[4][64], out[64];
                    for (uint32_t k = 0; k < 4; ++k) {
                        uint32_t sx = 2 * bx + (k & 1), sy = 2 * by + (k >> 1);
                        // Once the level above is a single block, all four sources fall on that
                        // block.
                        sx = sx < above ? sx : above - 1, sy = sy < above ? sy : above - 1;
                        squish::Decompress(quad[k], &colour[l - 1][((size_t)sy * above + sx) * 8], squish::kDxt1);
                    }
                    for (uint32_t p = 0; p < 16; ++p) {
                        // The four blocks form an 8 x 8 area; q picks the block and s0 the top
                        // left texel of the 2 x 2 group in it. For p = 7, x = 6 and y = 2 give q =
                        // 1 and s0 = 10, so texels 10, 11, 14 and 15 are averaged.
                        uint32_t x = 2 * (p % 4), y = 2 * (p / 4), q = (y / 4) * 2 + x / 4;
                        uint32_t s0 = (y % 4) * 4 + x % 4;
                        for (uint32_t c = 0; c < 4; ++c)
                            out[4 * p + c] = (uint8_t)((quad[q][4 * s0 + c] + quad[q][4 * (s0 + 1) + c] +
                                                        quad[q][4 * (s0 + 4) + c] + quad[q][4 * (s0 + 5) + c]) >> 2);
                    }
                    squish::Compress(out, &colour[l][((size_t)by * blocks + bx) * 8],
                                     squish::kDxt1 | squish::kColourRangeFit);
                }
            above = blocks;
        }
    }
};

// The mean colour of a DXT1 level.
void MeanColour(const uint8_t* blocks, uint32_t count, double out[3]) {
    double sum[3] = {0, 0, 0};
    for (uint32_t b = 0; b < count; ++b) {
        uint8_t rgba[64];
        squish::Decompress(rgba, blocks + (size_t)b * 8, squish::kDxt1);
        for (uint32_t p = 0; p < 16; ++p)
            for (int c = 0; c < 3; ++c)
                sum[c] += rgba[4 * p + c];
    }
    // count is in blocks, hence 16 texels for each.
    for (int c = 0; c < 3; ++c)
        out[c] = sum[c] / (count * 16.0);
}
#endif

}  // namespace

int main() {
    TerrainSetGraphicsForTest(&s_graphics);
    Terrain* t = TerrainCreate({0, 0, 2 * 3072, 2 * 3072}, 0);
    // Both bounds are inclusive because points are cell corners, one more each way than there are
    // cells. Blend reads corner i + 1 as well.
    for (uint32_t y = 0; y <= t->dims.y; ++y)
        for (uint32_t x = 0; x <= t->dims.x; ++x) {
            t->mapMgr.heightMap.At(x, y) = -300 * sinf(x * 0.11f) * cosf(y * 0.07f);
            // The tile changes every 5 points across and every 7 down, so many cells have corners
            // of different tiles and need more than one layer.
            t->mapMgr.tileMap.At(x, y) = (uint8_t)(((x / 5) + (y / 7)) % 3);
        }
    const uint8_t types[3] = {0, 1, 2};
    t->mapMgr.SetTileTypes(3, types);
    TerrainUpdateIntensity(t, {0, 0, t->dims.x + 1, t->dims.y + 1});
    // One string of three paths, each ended by a null, with one more null to end the list.
    // std::wstring keeps its length, so the embedded nulls survive the joining.
    std::wstring names = WriteTemp(L"skbench-tile0.dds", RawTile(0x07e0, 0x0400)) + L'\0' +
                         WriteTemp(L"skbench-tile1.dds", RawTile(0xf800, 0x8000)) + L'\0' +
                         WriteTemp(L"skbench-tile2.dds", RawTile(0x001f, 0x0010)) + L'\0' + L'\0';
    t->tex.SetTileTextures(names.c_str());
    Chunk* c = t->chunkMgr.Acquire({0, 0});
    c->coord = {0, 0};
    c->appliedTexLevel = c->texLevel = 0;
    t->tex.SortTileTypes(t, c);

    std::vector<uint8_t> ourLevel0;
    double               ours = Seconds([&] {
        // Freed at the start of a run, not at its end, so the images of the last run are still
        // there to be copied below.
        t->tex.FreeImages();
        TextureChunk(t);
    });
    // Copied now, since the reference's setup frees the images before the colours are compared.
    ourLevel0.assign(t->tex.ColorImage()[0], t->tex.ColorImage()[0] + 256 * 256 * 8);
    printf("one level-0 chunk: ours %8.3f ms", ours * 1e3);
#ifdef SK_REF_SQUISH
    Reference ref = {t, {}, {}, {}};
    // The light bytes of the chunk: our passes' output, taken before the image reduces them.
    {
        Task    task = {0, {0, 0}, 2, 0};
        int64_t budget = 1 << 30;
        t->tex.FreeImages();
        t->tex.LightPass(t, &task, &budget);
        t->tex.LightPass(t, &task, &budget);
        ref.light.assign(t->tex.Work(), t->tex.Work() + 65536);
    }
    // The shadow and light passes are timed on our side but not here, where their output is taken
    // as given. The ratio thus understates our lead on the shared work.
    double reference = Seconds([&] {
        ref.Light();
        ref.Blend();
    });
    printf("   reference %8.3f ms   ", reference * 1e3);
    BenchRatio(reference / ours, 4.0);
    printf("\n");
    double a[3], b[3];
    MeanColour(ourLevel0.data(), 256 * 256, a);
    MeanColour(ref.colour[0].data(), 256 * 256, b);
    printf("  mean colour of level 0: ours %.1f %.1f %.1f, reference %.1f %.1f %.1f\n", a[0], a[1], a[2], b[0], b[1],
           b[2]);
    // The encoders may choose different endpoints, so the means may differ by up to 12 of 255 in
    // each channel. Only colour level 0 is compared, not the light image or the mips.
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a[k] - b[k]) > 12)
            BenchFail("the blended colours differ from the reference's");
#else
    printf("\n");
    BenchFail("squish not built (tools/build-squish.sh, run by make bench)");
#endif
    t->tex.FreeImages();
    TerrainDestroy(t);
    TerrainSetGraphicsForTest(nullptr);
    return BenchGoalSummary();
}
