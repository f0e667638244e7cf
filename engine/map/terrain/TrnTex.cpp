// The terrain's texture state: its values and setters, the corner order of
// a chunk's cells and the last texture step, which makes a chunk's light
// and colour textures and its material.
#include "engine/map/terrain/TrnTex.h"
#include "engine/gr/Gr.h"
#include "base/rtl/Str.h"
#include "engine/gr/GrImage.h"
#include "engine/map/terrain/TrnAmatData.h"
#include "engine/map/terrain/TrnGraphics.h"
#include "engine/map/terrain/TrnTerrain.h"

#include <cmath>
#include <cstring>

namespace ITerrain {

// Keeps a terrain's lighting and material settings and finishes a chunk's texture task. The
// install steps turn the images waiting in m_lightMap and m_loResBuffer into textures, pick a
// material by display mode, shininess and device caps, and leave it on the chunk as its pending
// material. Most setters store a value and then call UpdateRetexture, with 1 where the texture
// task is enough and 2 where the light has to be computed again. This flag word is shared by the
// whole process, not held per terrain; SetQuality writes it and the material builders read it.
static uint32_t s_layerFlags = 0x180;

uint32_t TexLayerFlags() { return s_layerFlags; }

// The FAMILY values index m_validate, whose words hold the two VALIDATE bits. A word reads 1
// before the first try, 2 once the device has accepted the family and 0 once it has refused it, so
// a non-zero test means the family is worth making.
enum : uint32_t {
    VALIDATE_UNTRIED = 0x1,
    VALIDATE_DRAWABLE = 0x2,
    FAMILY_TILE = 0,
    FAMILY_TILE_PASSES = 1,
    FAMILY_BLENDED = 2,
    // Shiny ground needs pixel programs 1.1 and vertex programs 2.0.
    CAP_SHINY = GR_CAPS_PS_11 | GR_CAPS_VS_20,
    PROGRAM_PIXEL = 0,
    PROGRAM_VERTEX = 1,
    PROGRAM_FLAGS = 0x1000400,
    PASSES_FLAGS = 0x1000000,
    SHINY_DATA_FLAGS = 0x1000000,
    SORT_ORDER = 1,
    // Frame-buffer op: keep.
    OP_KEEP = 16,
    STAGE_TEXTURE_ARGS = 0x3,
    TEX_GEN_3D = 0x1000,
    SHINY_DEFAULT_TILE = 0xff0000ff,
    SHINY_DEFAULT_BLENDED = 0xff8080ff,
};

// Sizes in bytes of the built-in programs and images.
template <typename T, size_t N>
constexpr uint32_t Bytes(const T (&)[N]) {
    // The array comes in by reference, so N is its true length; a bare pointer does not compile
    // here.
    return (uint32_t)(sizeof(T) * N);
}

// The plain members have no initial values of their own, so this has to run before the other
// methods read them.
void TexMgr::Create() {
    const TerrainGraphics* gr = TerrainGetGraphics();
    m_interactive = gr->interactive && gr->interactive();
    m_displayMode = 0;
    m_variant = false;
    m_overlayTexture = nullptr;
    m_ambient = 0.55f;
    m_diffuse = 0.7f;
    m_shadowColor = 0;
    m_sunElevation = 0.6981317f;
    // The direction is a unit vector in the x-z plane. The starting elevation is 40 degrees in
    // radians, which gives about 0.766 for x and 0.643 for z.
    m_sunDirection[0] = cosf(m_sunElevation), m_sunDirection[1] = 0, m_sunDirection[2] = sinf(m_sunElevation);
    m_tileColors.SetCount(0);
    m_files.SetCount(0);
    // No chunk has the coordinate -1, so the first SortTileTypes call does its work instead of
    // trusting the zeroed order table.
    m_sortedX = m_sortedY = -1;
    memset(m_cornerOrder, 0, sizeof(m_cornerOrder));
    m_random.Seed(0);
    m_work.SetCount(TEX_WORK_BYTES);
    m_shadowBitmap.SetCount(SHADOW_BITMAP);
    m_shadowBitmap.Zero(0, SHADOW_BITMAP);
    m_lightMap = m_loResBuffer = nullptr;
    for (uint32_t& word : m_validate)
        word = VALIDATE_UNTRIED;
    memset(m_shiny, 0, sizeof(m_shiny));
    m_shiny[2] = 1;
    m_shinyTexture = nullptr;
    m_shinyFile.SetCount(0);
    m_tileNames.SetCount(0);
    // One zero is an empty name, which is how an empty list ends, so TileTextures can be read
    // before names are set.
    m_tileNames.Add(0);
    SetQuality(TerrainGetPref(2));
}

void TexMgr::Destroy() {
    const TerrainGraphics* gr = TerrainGetGraphics();
    gr->close(m_overlayTexture);
    m_overlayTexture = nullptr;
    gr->close(m_shinyTexture);
    m_shinyTexture = nullptr;
    FreeImages();
    m_work.SetCount(0);
    m_shadowBitmap.SetCount(0);
    m_tileColors.SetCount(0);
    // One TexFile may stand at several indices, so it is deleted at its first place and passed
    // over afterwards: in A, B, A the third entry finds the first and is skipped.
    for (uint32_t k = 0; k < m_files.Count(); ++k) {
        bool earlier = false;
        for (uint32_t m = 0; m < k; ++m)
            earlier = earlier || m_files[m] == m_files[k];
        if (!earlier)
            delete m_files[k];
    }
    m_files.SetCount(0);
    m_atlas.Destroy();
    m_shinyFile.SetCount(0);
    m_tileNames.SetCount(0);
}

void TexMgr::FreeImages() {
    GrImageFree(m_lightMap);
    GrImageFree(m_loResBuffer);
    // Clearing both handles keeps a later call from freeing the same images twice.
    m_lightMap = m_loResBuffer = nullptr;
}

void TexMgr::SetQuality(uint32_t quality) {
    m_quality = quality;
    // Materials that already exist keep the flags they were made with; nothing is queued for
    // retexturing here.
    s_layerFlags = quality < 3 ? 0x180 : 0x2180;
}

void TexMgr::SetLit(Terrain* terrain, bool lit) {
    if (lit == m_variant)
        return;
    // The variant changes between two flushes, as the mode does in TerrainSetDisplayMode.
    // GroundMaterial reads it while making a material, so built chunks show the change only after
    // their texture task has run again.
    UpdateFlush(terrain);
    m_variant = lit;
    UpdateRetexture(terrain, 1);
    UpdateFlush(terrain);
}

// Queues the work without flushing, so the new value reaches the chunks as their light and texture
// tasks run. The other light setters below work the same way.
void TexMgr::SetAmbient(Terrain* terrain, float ambient) {
    m_ambient = ambient;
    UpdateRetexture(terrain, 2);
}

void TexMgr::SetDiffuse(Terrain* terrain, float diffuse) {
    m_diffuse = diffuse;
    UpdateRetexture(terrain, 2);
}

void TexMgr::SetSunElevation(Terrain* terrain, float radians) {
    m_sunElevation = radians;
    m_sunDirection[0] = cosf(radians), m_sunDirection[1] = 0, m_sunDirection[2] = sinf(radians);
    UpdateRetexture(terrain, 2);
}

void TexMgr::SetShadowColor565(Terrain* terrain, uint16_t color) {
    // Both halves of the word hold the same 565 colour, so 0x1234 becomes 0x12341234; ShadowColor
    // returns the low half.
    m_shadowColor = color | (uint32_t)color << 16;
    UpdateRetexture(terrain, 2);
}

void TexMgr::SetShadowColorRgb(Terrain* terrain, uint32_t color) {
    uint32_t b = color & 0xff, g = (color >> 8) & 0xff, r = (color >> 16) & 0xff;
    uint32_t largest = r > g ? (r > b ? r : b) : (g > b ? g : b);
    // Limits the brightest channel to 0.15 of full and scales the three by one factor, which keeps
    // their proportions. Black does not enter the branch, so the division by largest is never by
    // zero.
    if (largest / 255.0f > 0.15f) {
        float scale = 0.15f / (largest / 255.0f);
        r = (uint32_t)lroundf(r * scale), g = (uint32_t)lroundf(g * scale), b = (uint32_t)lroundf(b * scale);
    }
    // Rounds to the nearest 5, 6 and 5 bit values. Red 255, green 128, blue 0 is first scaled to
    // 38, 19, 0, then becomes 5, 5, 0 and packs to 0x28a0.
    uint32_t c = ((r * 31 + 128) / 255) << 11 | ((g * 63 + 128) / 255) << 5 | (b * 31 + 128) / 255;
    SetShadowColor565(terrain, (uint16_t)c);
}

void TexMgr::SetShiny(const wchar_t* file, const float params[4]) {
    // memmove allows params to be the pointer that Shiny returned, which is this same array.
    memmove(m_shiny, params, sizeof(m_shiny));
    // Without a device the parameters and the file name are still remembered, but no texture is
    // loaded and no constant is set.
    if (!m_interactive) {
        if (file)
            m_shinyFile.Assign(file, StrLen(file) + 1);
        return;
    }
    const TerrainGraphics* gr = TerrainGetGraphics();
    if (file) {
        // The count includes the terminating zero, which callers of ShinyFile need because they
        // get a bare pointer.
        m_shinyFile.Assign(file, StrLen(file) + 1);
        gr->close(m_shinyTexture);
        m_shinyTexture = gr->textureLoad(file);
    }
    const float strength = m_shiny[0], scale = m_shiny[1], normalScale = m_shiny[2], height = m_shiny[3];
    // A scale of 0 gives 0 here, and a height of 0 is caught the same way below, so neither
    // divides by zero. A height of 500 yields -0.001.
    const float inverseScale = scale != 0 ? 1 / scale : 0;
    const float values[6][4] = {
        {inverseScale, inverseScale, inverseScale, inverseScale},
        {strength, strength, strength, strength},
        {height != 0 ? -1 / (2 * height) : 0, 0, 0, 0},
        {normalScale, 0, 0, 0},
        {1, 0, 0, 0},
        {-0.472f, 17.857141f, -2, 3},
    };
    // Runs parallel to values: the row and the name at one index belong together, so both lists
    // have to be changed in step.
    static const char* const names[6] = {"trnShinyScale", "trnShinyStrength", "trnShinyHeight",
                                          "trnNScale",     "trnConst0",        "trnShinyStep"};
    for (uint32_t k = 0; k < 6; ++k)
        gr->setConstant(names[k], values[k]);
}

bool TexMgr::ChunkIsShiny(const Chunk* chunk) const {
    // Create zeroes the strength, so no chunk is shiny until SetShiny has been called. With a
    // shiny height of 10, a chunk whose highest point is -5 passes (5 <= 10) and one at -15 does
    // not.
    return m_shiny[0] != 0 && -chunk->maxHeight <= m_shiny[3];
}

void TexMgr::SetOverlayTexture(HGrTexture texture) {
    const TerrainGraphics* gr = TerrainGetGraphics();
    gr->close(m_overlayTexture);
    // The duplicate belongs to this object and is closed by the next call or by Destroy; the
    // caller keeps its own handle. Display mode 1 asserts an overlay at install, so one must be
    // set before chunks are textured in that mode.
    m_overlayTexture = texture ? (HGrTexture)HandleDuplicate(texture) : nullptr;
}

void TexMgr::SortTileTypes(Terrain* terrain, Chunk* chunk) {
    // The table holds the order of a single chunk, known by its coordinate alone. A change to the
    // chunk's tiles goes unnoticed here until ForgetSorted clears the coordinate.
    if (m_sortedX == (int32_t)chunk->coord.x && m_sortedY == (int32_t)chunk->coord.y)
        return;
    MapMgr&  mgr = terrain->mapMgr;
    uint32_t typeCount = mgr.tileTypes.Count();
    ASSERT(typeCount && "tileTypes");
    for (uint32_t j = 0; j < CHUNK_SIZE; ++j) {
        for (uint32_t i = 0; i < CHUNK_SIZE; ++i) {
            uint32_t gx = chunk->coord.x * CHUNK_SIZE + i, gy = chunk->coord.y * CHUNK_SIZE + j;
            // Corner k lies at x + (k & 1), y + (k >> 1). The two-bit numbers packed below refer
            // to this numbering.
            uint8_t  ids[4] = {mgr.tileMap.At(gx, gy), mgr.tileMap.At(gx + 1, gy), mgr.tileMap.At(gx, gy + 1),
                               mgr.tileMap.At(gx + 1, gy + 1)};
            uint8_t  corners[4] = {0, 1, 2, 3};
            uint8_t  types[4];
            // A tile id beyond the type table counts as blend type 0 instead of reading past its
            // end.
            for (uint32_t k = 0; k < 4; ++k)
                types[k] = ids[k] < typeCount ? mgr.tileTypes[ids[k]] : 0;
            // A stable insertion sort by blend type.
            for (uint32_t k = 1; k < 4; ++k)
                for (uint32_t m = k; m > 0 && types[corners[m - 1]] > types[corners[m]]; --m) {
                    uint8_t spare = corners[m];
                    corners[m] = corners[m - 1], corners[m - 1] = spare;
                }
            // The lowest blend type goes into the low two bits. Types 2, 0, 1, 0 sort to the
            // corners 1, 3, 2, 0 and pack to 0x2d; four equal types keep their order and give
            // 0xe4.
            m_cornerOrder[j * 32 + i] =
                (uint8_t)(corners[0] | corners[1] << 2 | corners[2] << 4 | corners[3] << 6);
        }
    }
    m_sortedX = (int32_t)chunk->coord.x;
    m_sortedY = (int32_t)chunk->coord.y;
}

void TexMgr::ForgetSorted(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    // The rectangle is in chunks and half open: x1 and y1 lie outside it.
    if (m_sortedX >= (int32_t)x0 && m_sortedX < (int32_t)x1 && m_sortedY >= (int32_t)y0 && m_sortedY < (int32_t)y1)
        m_sortedX = m_sortedY = -1;
}

// A family's material, asked of the device once: a family refused once is
// never made again.
HGrMaterial TexMgr::Validated(uint32_t family, HGrMaterial material) {
    const TerrainGraphics* gr = TerrainGetGraphics();
    uint32_t&              word = m_validate[family];
    // A failed creation says nothing about the device's support, so the family stays untried.
    if (!material)
        return nullptr;
    // Takes over the material: it is either returned or closed here. Callers check the family's
    // word first, so a refused family does not get this far, and an accepted one is returned
    // without asking again.
    if (word & VALIDATE_UNTRIED) {
        word &= ~VALIDATE_UNTRIED;
        if (gr->validateMaterial(material)) {
            word |= VALIDATE_DRAWABLE;
        } else {
            word &= ~VALIDATE_DRAWABLE;
            gr->close(material);
            return nullptr;
        }
    }
    return material;
}

// With flag 0x1 the texture takes the image over (and frees it when it
// cannot use it); else it copies the image, which is freed here.
static HGrTexture TakeImage(ImgBits* image, uint32_t format, uint32_t size, uint32_t levels, uint32_t flags) {
    HGrTexture texture = TerrainGetGraphics()->textureCreate(*image, format, size, levels, flags);
    // In both cases the caller's image handle ends up null, so FreeImages cannot free the image a
    // second time.
    if (!(flags & 0x1))
        GrImageFree(*image);
    *image = nullptr;
    return texture;
}

static void GiveChunk(Chunk* chunk, HGrTexture light, HGrMaterial material) {
    const TerrainGraphics* gr = TerrainGetGraphics();
    gr->close(chunk->texture);
    chunk->texture = light;
    // A material still waiting was not picked up and has to be closed before it is replaced. When
    // none is waiting, the old pendingMaterial handle is left alone.
    if (chunk->materialWaiting)
        gr->close(chunk->pendingMaterial);
    // The material may be null; it is marked as waiting all the same.
    chunk->pendingMaterial = material;
    chunk->materialWaiting = true;
}

// The ground of display mode 0: precompiled images on devices that do not
// prefer programs; else the program form, the passes form and the plain
// layers (lit by the vertices, without the light texture), each family
// asked of the device once.
HGrMaterial TexMgr::GroundMaterial(bool tiles, HGrTexture ground, HGrTexture light) {
    const TerrainGraphics* gr = TerrainGetGraphics();
    const uint32_t         caps = gr->caps(), q = s_layerFlags;
    const uint32_t         count = tiles ? 4 : 2;
    // The light stands directly behind the ground layers in both forms, at index 3 for tiles and
    // index 1 for blended ground. The plain form at the end relies on this to drop it by passing a
    // smaller count.
    HGrTexture             textures[4] = {ground, ground, ground, light};
    if (!tiles)
        textures[1] = light;
    // These forms return at once, without a validation, and are the ones in this method that look
    // at m_variant.
    if (!(caps & GR_CAPS_PROGRAMS)) {
        if (tiles)
            return m_variant ? gr->materialCreateFromData(Bytes(TRN_AMAT_TILE_LIT), TRN_AMAT_TILE_LIT, 4, textures, 0)
                             : gr->materialCreateFromData(Bytes(TRN_AMAT_TILE), TRN_AMAT_TILE, 4, textures, 0);
        return m_variant ? gr->materialCreateFromData(Bytes(TRN_AMAT_BLENDED_LIT), TRN_AMAT_BLENDED_LIT, 2, textures, 0)
                         : gr->materialCreateFromData(Bytes(TRN_AMAT_BLENDED), TRN_AMAT_BLENDED, 2, textures, 0);
    }
    const uint32_t family = tiles ? FAMILY_TILE : FAMILY_BLENDED;
    const uint32_t flags[4] = {q, q, q, q};
    // Each tile layer has a coordinate set of its own and the light uses set 3. Blended ground and
    // its light share set 0.
    const int32_t  tileSets[4] = {0, 1, 2, 3}, blendedSets[2] = {0, 0};
    const int32_t* sets = tiles ? tileSets : blendedSets;
    HGrMaterial    material = nullptr;
    if (m_validate[family] && (caps & GR_CAPS_PS_11) && (caps & GR_CAPS_VS_11)) {
        HGrMaterialProgram program = tiles ? gr->programCreate(PROGRAM_PIXEL, Bytes(TRN_PS_TILE), TRN_PS_TILE)
                                           : gr->programCreate(PROGRAM_PIXEL, Bytes(TRN_PS_BLENDED), TRN_PS_BLENDED);
        const uint32_t blend = GR_TEXOP_LOAD;
        material = Validated(family, gr->materialCreatePrograms(1, &program, nullptr, &count, &blend, textures, flags,
                                                                sets, PROGRAM_FLAGS, SORT_ORDER));
        // Closed whether or not the family was accepted, and not before the material has been made
        // from it.
        gr->close(program);
    }
    // Reached when the program form is unsupported or refused. Stage counts 3 and 1 split the four
    // textures into a pass for the tile layers and a pass for the light, so they must add up to 4.
    if (!material && tiles && m_validate[FAMILY_TILE_PASSES]) {
        // The tile layers laid over each other, then the light over them.
        const uint32_t bufferOps[2] = {GR_TEXOP_LOAD, GR_TEXOP_BLEND}, stages[2] = {3, 1};
        const uint32_t args[4] = {STAGE_TEXTURE_ARGS, STAGE_TEXTURE_ARGS, STAGE_TEXTURE_ARGS, STAGE_TEXTURE_ARGS};
        // Entries 0 and 3 are the first stages of the two passes, which is why these load while
        // the layers between them blend.
        const uint32_t colorOps[4] = {GR_TEXOP_LOAD, GR_TEXOP_BLEND, GR_TEXOP_BLEND, GR_TEXOP_LOAD};
        const uint32_t alphaOps[4] = {GR_TEXOP_LOAD, OP_KEEP, OP_KEEP, GR_TEXOP_LOAD};
        material = Validated(FAMILY_TILE_PASSES,
                             gr->materialCreatePasses(2, bufferOps, stages, 4, args, textures, colorOps, alphaOps,
                                                      flags, tileSets, PASSES_FLAGS, SORT_ORDER));
    }
    // The last resort, made without asking the device through Validated.
    if (!material) {
        const uint32_t ops[3] = {GR_TEXOP_LOAD, GR_TEXOP_BLEND, GR_TEXOP_BLEND};
        const uint32_t lit[3] = {q | 0x62, q | 0x62, q | 0x62};
        material = gr->materialCreate(tiles ? 3 : 1, textures, ops, lit, tiles ? tileSets : nullptr, SORT_ORDER);
    }
    return material;
}

// One shiny form: the ground with the reflection of the cube added over it,
// weighted by the shiny texture where one is given.
HGrMaterial TexMgr::ShinyForm(bool tiles, HGrTexture ground, HGrTexture light, HGrTexture shiny, HGrTexture cube) {
    const TerrainGraphics* gr = TerrainGetGraphics();
    const uint32_t         q = s_layerFlags;
    // Six is the largest case: three ground layers, the light, the shiny texture and the cube. The
    // cube has to stay last, since its flags are set through index n - 1.
    HGrTexture             textures[6];
    uint32_t               n = 0;
    for (uint32_t k = 0; k < (tiles ? 3u : 1u); ++k)
        textures[n++] = ground;
    textures[n++] = light;
    // Marks where the first pass ends: 4 textures for tiles, 2 for blended ground.
    const uint32_t groundCount = n;
    if (shiny)
        textures[n++] = shiny;
    textures[n++] = cube;
    if (!(gr->caps() & GR_CAPS_PROGRAMS)) {
        if (tiles)
            return shiny ? gr->materialCreateFromData(Bytes(TRN_AMAT_TILE_SHINY), TRN_AMAT_TILE_SHINY, n, textures,
                                                      SHINY_DATA_FLAGS)
                         : gr->materialCreateFromData(Bytes(TRN_AMAT_TILE_REFLECT), TRN_AMAT_TILE_REFLECT, n,
                                                      textures, SHINY_DATA_FLAGS);
        return shiny ? gr->materialCreateFromData(Bytes(TRN_AMAT_BLENDED_SHINY), TRN_AMAT_BLENDED_SHINY, n, textures,
                                                  SHINY_DATA_FLAGS)
                     : gr->materialCreateFromData(Bytes(TRN_AMAT_BLENDED_REFLECT), TRN_AMAT_BLENDED_REFLECT, n,
                                                  textures, SHINY_DATA_FLAGS);
    }
    HGrMaterialProgram programs[2] = {
        tiles ? gr->programCreate(PROGRAM_PIXEL, Bytes(TRN_PS_TILE), TRN_PS_TILE)
              : gr->programCreate(PROGRAM_PIXEL, Bytes(TRN_PS_BLENDED), TRN_PS_BLENDED),
        shiny ? gr->programCreate(PROGRAM_PIXEL, Bytes(TRN_PS_SHINY), TRN_PS_SHINY)
              : gr->programCreate(PROGRAM_PIXEL, Bytes(TRN_PS_REFLECT), TRN_PS_REFLECT),
    };
    // The shiny pass's vertex program gives each of its textures the
    // coordinates of its own index: the shiny texture's from the ground's
    // position, the cube's the reflection of the eye's ray.
    HGrMaterialProgram vertex[2] = {
        nullptr, shiny ? gr->programCreate(PROGRAM_VERTEX, Bytes(TRN_VS_SHINY), TRN_VS_SHINY)
                       : gr->programCreate(PROGRAM_VERTEX, Bytes(TRN_VS_REFLECT), TRN_VS_REFLECT)};
    // Tiles with a shiny texture make passes of 4 and 2 textures; blended ground without one makes
    // passes of 2 and 1.
    const uint32_t counts[2] = {groundCount, n - groundCount}, blends[2] = {GR_TEXOP_LOAD, GR_TEXOP_ADD_WEIGHTED};
    uint32_t       flags[6];
    int32_t        sets[6];
    for (uint32_t k = 0; k < n; ++k) {
        flags[k] = q;
        // Set numbers start again at 0 in the second pass. Tiles with a shiny texture get 0, 1, 2,
        // 3, 0, 1, and blended ground with one gets 0, 0, 0, 1.
        sets[k] = k < groundCount ? (tiles ? (int32_t)k : 0) : (int32_t)(k - groundCount);
    }
    flags[n - 1] = TEX_GEN_3D;
    HGrMaterial material = gr->materialCreatePrograms(2, programs, vertex, counts, blends, textures, flags, sets,
                                                      PROGRAM_FLAGS, SORT_ORDER);
    // vertex[0] is left out because the ground pass has no vertex program.
    for (HGrMaterialProgram p : {programs[0], programs[1], vertex[1]})
        gr->close(p);
    return material;
}

HGrMaterial TexMgr::ShinyMaterial(const Chunk* chunk, bool tiles, HGrTexture ground, HGrTexture light) {
    const TerrainGraphics* gr = TerrainGetGraphics();
    // Compares against the whole mask because both capabilities are required; a non-zero test
    // would accept either one. Null sends the install step on to GroundMaterial.
    if ((gr->caps() & CAP_SHINY) != CAP_SHINY)
        return nullptr;
    HGrTexture cube = gr->cubeNearest(chunk->originX0, chunk->originY1, chunk->maxHeight);
    if (!cube)
        return nullptr;
    HGrMaterial material = nullptr;
    if (m_quality > 2) {
        // A default shiny texture, made once and kept until one is loaded.
        if (!m_shinyTexture)
            m_shinyTexture = gr->textureCreateColor(tiles ? SHINY_DEFAULT_TILE : SHINY_DEFAULT_BLENDED);
        material = ShinyForm(tiles, ground, light, m_shinyTexture, cube);
    }
    // Covers both the lower qualities and a weighted form that could not be made.
    if (!material)
        material = ShinyForm(tiles, ground, light, nullptr, cube);
    // The cube handle is owned here, so it is released whether or not a material came out.
    gr->close(cube);
    return material;
}

bool TexMgr::InstallHighDetail(Terrain* terrain, Task* task, int64_t* budget) {
    ASSERT(task && "task");
    Chunk* chunk = terrain->chunkMgr.Get(task->coord);
    ASSERT(chunk && "chunk");
    ASSERT(chunk->appliedTexLevel == 0 && "level == 0");
    // Checked before anything is taken, so after a false return the light image is still waiting
    // for the next try.
    if (*budget < 500)
        return false;
    *budget -= 500;
    const TerrainGraphics* gr = TerrainGetGraphics();
    // Nine levels take 256 down to 1.
    HGrTexture             light = TakeImage(&m_lightMap, GR_FORMAT_DXT5, 256, 9, 0);
    // Borrowed from the atlas, which goes on owning it, so it is not closed here as InstallBlended
    // closes its colour texture.
    HGrTexture             tile = m_atlas.texture;
    uint32_t               q = s_layerFlags;
    HGrMaterial            material = nullptr;
    switch (m_displayMode) {
        case 0:
            // ShinyMaterial may return null, and the chunk then gets the ordinary ground.
            if (ChunkIsShiny(chunk))
                material = ShinyMaterial(chunk, true, tile, light);
            if (!material)
                material = GroundMaterial(true, tile, light);
            break;
        case 1: {
            ASSERT(m_overlayTexture && "m_overlayTexture");
            HGrTexture     textures[4] = {tile, tile, tile, m_overlayTexture};
            const uint32_t ops[4] = {0, 7, 7, 3};
            const uint32_t flags[4] = {q, q, q, 0x980};
            const int32_t  sets[4] = {0, 1, 2, 3};
            material = gr->materialCreate(4, textures, ops, flags, sets, SORT_ORDER);
            break;
        }
        default: ASSERT_NO_CASE(m_displayMode);
    }
    // The chunk receives its light texture in display mode 1 too, although that material shows the
    // overlay in its place.
    GiveChunk(chunk, light, material);
    return true;
}

bool TexMgr::InstallBlended(Terrain* terrain, Task* task, int64_t* budget) {
    ASSERT(task && "task");
    Chunk* chunk = terrain->chunkMgr.Get(task->coord);
    ASSERT(chunk && "chunk");
    uint32_t              level = (uint32_t)chunk->appliedTexLevel;
    static const int64_t  costs[4] = {1300, 900, 90, 50};
    // The mask keeps the index inside the four costs.
    int64_t               cost = costs[level & 3];
    // The entry limit stops at 1000 while the full cost is charged. A level 0 chunk can therefore
    // start with 1000 and leave the budget at -300; level 1 needs its whole 900.
    if (*budget < (cost < 1000 ? cost : 1000))
        return false;
    *budget -= cost;
    const TerrainGraphics* gr = TerrainGetGraphics();
    // Both chains end at 1 x 1: level 2 gives a 256 colour texture with 9 levels and a 64 light
    // texture with 7. The colour image is handed over to its texture, while the light image is
    // copied and freed.
    HGrTexture             color = TakeImage(&m_loResBuffer, GR_FORMAT_DXT1, 1024 >> level, 11 - level, 0x11);
    HGrTexture             light = TakeImage(&m_lightMap, GR_FORMAT_DXT5, 256 >> level, 9 - level, 0);
    uint32_t               q = s_layerFlags;
    HGrMaterial            material = nullptr;
    switch (m_displayMode) {
        case 0:
            if (ChunkIsShiny(chunk))
                material = ShinyMaterial(chunk, false, color, light);
            if (!material)
                material = GroundMaterial(false, color, light);
            break;
        case 1: {
            ASSERT(m_overlayTexture && "m_overlayTexture");
            HGrTexture     textures[2] = {color, m_overlayTexture};
            const uint32_t ops[2] = {0, 3};
            const uint32_t flags[2] = {q, 0x980};
            material = gr->materialCreate(2, textures, ops, flags, nullptr, SORT_ORDER);
            break;
        }
        default: ASSERT_NO_CASE(m_displayMode);
    }
    // The chunk keeps no handle to the colour texture, unlike the light, so this one is released,
    // but not before the material has been built from it.
    gr->close(color);
    GiveChunk(chunk, light, material);
    return true;
}

}  // namespace ITerrain

using namespace ITerrain;

void TerrainSetDisplayMode(Terrain* terrain, uint32_t mode) {
    CheckTerrain(terrain);
    if (terrain->tex.DisplayMode() == mode)
        return;
    // The first flush comes before the new mode is stored and the second after the retexture is
    // queued; keep that order. The install steps know modes 0 and 1 and assert on others.
    UpdateFlush(terrain);
    terrain->tex.SetDisplayMode(mode);
    UpdateRetexture(terrain, 1);
    UpdateFlush(terrain);
}

void TerrainSetOverlayTexture(Terrain* terrain, HGrTexture texture) {
    CheckTerrain(terrain);
    terrain->tex.SetOverlayTexture(texture);
    UpdateRetexture(terrain, 1);
}

const uint16_t* TerrainGetTileColors(Terrain* terrain, uint32_t* count) {
    CheckTerrain(terrain);
    *count = terrain->tex.TileColors().Count();
    // Points into the terrain's own array, so the pointer must not be kept across a change of the
    // tile textures or the end of the terrain.
    return terrain->tex.TileColors().Ptr();
}

void TerrainSetLightConstants(uint32_t diffuseColor, float diffuseScale, uint32_t ambientColor, float ambientScale,
                              const MathVec3& direction) {
    // The ids are looked up on the first call and reused after that.
    static uint32_t ambientId = GrMatConstGetId("lightAmbient");
    static uint32_t sumId = GrMatConstGetId("lightDiffusePlusAmbient");
    float ambient[4], sum[4];
    for (uint32_t c = 0; c < 3; ++c) {
        // Channel c of the value is red, green, blue: bytes 2, 1, 0.
        uint32_t shift = 8 * (2 - c);
        ambient[c] = ((ambientColor >> shift) & 0xff) / 255.0f * ambientScale;
        // The diffuse part is weighted by direction.z, its share on level ground. An ambient part
        // of 0.25 plus full diffuse at z = 0.8 makes 1.05, which is stored as 1; the ambient
        // constant itself is not capped.
        float v = ambient[c] + ((diffuseColor >> shift) & 0xff) / 255.0f * diffuseScale * direction.z;
        sum[c] = v < 1 ? v : 1;
    }
    ambient[3] = sum[3] = 1;
    // Without a default device the computed values are dropped, so the call has to be repeated
    // once there is one.
    if (GrDeviceHasDefault()) {
        GrDeviceSetMatConst(nullptr, ambientId, ambient);
        GrDeviceSetMatConst(nullptr, sumId, sum);
    }
}
