// The terrain's texture and lighting state: the display mode and its
// overlay, the sun and the shadow colour, the tile texture files with their
// atlas and colours, and the texture task's chunk steps that turn a chunk's
// light and tiles into its light texture, its colour texture and its
// material. Only a terrain made while a device exists (an interactive one)
// builds textures; otherwise the steps pass through and the chunks get no
// material. Game thread.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Rand.h"
#include "engine/gr/Gr.h"
#include "engine/gr/img/Img.h"

#include <cstdint>

namespace ITerrain {

struct Terrain;
struct Chunk;
struct Task;

constexpr uint32_t LTILE_TEXEL_CX = 128, LTILE_TEXEL_CY = 128, LTILE_LEVELS = 4;
constexpr uint32_t HTILE_TEXEL_CX = 256, HTILE_TEXEL_CY = 256, HTILE_LEVELS = 9;
constexpr uint32_t TILE_LEVELS = 4;
constexpr uint32_t MAP_TILE_MAX_COUNT = 64;  // tile textures below this
constexpr uint32_t TEX_WORK_BYTES = 65536;
constexpr uint32_t TEX_STEP_LIGHT_IMAGE = 0x10000;

// Trailer word of a bloated tile texture file ("XTTA").
constexpr uint32_t TEX_FILE_TRAILER = 0x41545458;

// One tile texture file: its low-resolution tile (DXT3, 128 x 128, 4 levels
// in region order), its high-resolution tile (DXT3, 256 x 256, 9 levels;
// kept, so that an entry reused by a new atlas still has its picture), its
// atlas place and its colour.
struct TexFile {
    TexFile() = default;
    TexFile(const TexFile&) = delete;
    TexFile& operator=(const TexFile&) = delete;
    virtual ~TexFile();

    // Loads the open file, bloating a raw one (written back into the archive
    // file when the file is one); false leaves the entry empty.
    bool Load(HFile file, const wchar_t* shownName, bool archiveFile);
    void MakeSolid();

    TArray<wchar_t> name;
    ImgBits         ltile = nullptr;
    ImgBits         htile = nullptr;
    float           u = 0, v = 0;
    uint16_t        color = 0;
};

// The tile atlas of the high-detail materials: every tile's 256 x 256 image
// in a grid of slots, the empty (transparent grey) tile in slot 0.
struct TexAtlas {
    HGrTexture texture = nullptr;
    uint32_t   m_tileDims[2] = {0, 0};  // across, down
    uint32_t   m_advTilePos[2] = {0, 0};
    float      u = 0, v = 0;
    float      emptyU = 0, emptyV = 0;
    float      quadOffset[4][2] = {};
    float      quadSize[2] = {0, 0};
    float      texel[2] = {0, 0};

    // False (logged, nothing changed) for count >= MAP_TILE_MAX_COUNT.
    bool Create(uint32_t count);
    void AddTile(TexFile* entry);
    void Advance();
    void Destroy();
};

class TexMgr {
public:
    void Create();
    void Destroy();
    // Frees a light image and a colour image still waiting.
    void FreeImages();

    void     SetQuality(uint32_t quality);
    uint32_t GetQuality() const { return m_quality; }
    // The second material variant (lit by the vertices); retextures on change.
    void     SetLit(Terrain* terrain, bool lit);
    void     SetAmbient(Terrain* terrain, float ambient);
    void     SetDiffuse(Terrain* terrain, float diffuse);
    void     SetSunElevation(Terrain* terrain, float radians);
    void     SetShadowColor565(Terrain* terrain, uint16_t color);
    // color: B, G, R bytes from the low one.
    void     SetShadowColorRgb(Terrain* terrain, uint32_t color);
    // The four shiny parameters (strength, scale, normal scale, height) and,
    // with a file, the shiny texture loaded from it in place of the last one
    // (file null keeps the texture). On a device the shiny constants follow.
    void     SetShiny(const wchar_t* file, const float params[4]);
    // Shiny ground: a strength that is not 0 and minus the chunk's highest
    // point at most the shiny height.
    bool     ChunkIsShiny(const Chunk* chunk) const;
    HGrTexture ShinyTexture() const { return m_shinyTexture; }
    // names: zero-terminated names, an empty one last (null: none). False
    // (logged, nothing changed) for MAP_TILE_MAX_COUNT names or more.
    bool     SetTileTextures(const wchar_t* names);
    void     SetDisplayMode(uint32_t mode) { m_displayMode = mode; }
    void     SetOverlayTexture(HGrTexture texture);

    float          Ambient() const { return m_ambient; }
    float          Diffuse() const { return m_diffuse; }
    float          SunElevation() const { return m_sunElevation; }
    const float*   SunDirection() const { return m_sunDirection; }
    uint16_t       ShadowColor() const { return (uint16_t)m_shadowColor; }
    uint32_t       ShadowColorWord() const { return m_shadowColor; }
    const float*   Shiny() const { return m_shiny; }
    const wchar_t* ShinyFile() const { return m_shinyFile.Count() ? m_shinyFile.Ptr() : nullptr; }
    uint32_t       DisplayMode() const { return m_displayMode; }
    // The tile texture names last set: zero-terminated names, an empty one last.
    const wchar_t* TileTextures() const { return m_tileNames.Ptr(); }
    bool           Interactive() const { return m_interactive; }
    bool           Variant() const { return m_variant; }
    const TArray<uint16_t>& TileColors() const { return m_tileColors; }
    const TArray<TexFile*>& TileFiles() const { return m_files; }
    const TexAtlas&         Atlas() const { return m_atlas; }
    const uint8_t*          CornerOrder() const { return m_cornerOrder; }
    uint8_t*                Work() { return m_work.Ptr(); }
    uint8_t*                ShadowBitmap() { return m_shadowBitmap.Ptr(); }
    ImgBits                 LightImage() const { return m_lightMap; }
    ImgBits                 ColorImage() const { return m_loResBuffer; }
    const uint32_t*         ValidationWords() const { return m_validate; }

    // Chunk steps of the texture task (phases 1 shadow, 2 light, 3 blend,
    // 4 mips, 5 install) and the high-detail vertex build. Each takes its
    // cost from *budget and returns false, doing nothing, when it does not fit.
    void SortTileTypes(Terrain* terrain, Chunk* chunk);
    void ForgetSorted(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    bool ShadowStep(Terrain* terrain, Task* task, int64_t* budget);
    bool LightStep(Terrain* terrain, Task* task, int64_t* budget);
    bool LightPass(Terrain* terrain, Task* task, int64_t* budget);
    bool BuildLightImage(Terrain* terrain, Task* task, int64_t* budget);
    bool BlendStep(Terrain* terrain, Task* task, int64_t* budget);
    bool BlendMipsStep(Terrain* terrain, Task* task, int64_t* budget);
    bool InstallHighDetail(Terrain* terrain, Task* task, int64_t* budget);
    bool InstallBlended(Terrain* terrain, Task* task, int64_t* budget);
    void SeedChunk(uint32_t cx, uint32_t cy);
    // The three texture coordinate sets (u, v floats) of a high-detail cell's
    // four vertices P00, P10, P01, P11: out24x4 holds 24 bytes a vertex.
    void CellLayers(Terrain* terrain, const uint8_t corners[4], uint8_t order, uint32_t tileFlag, uint8_t* out24x4);
    // The corner order byte of one cell of the cached chunk.
    uint8_t CellOrder(uint32_t i, uint32_t j) const { return m_cornerOrder[j * 32 + i]; }

private:
    // One cell's region layers (base first) for blending and the high-detail layers.
    uint32_t CellRuns(Terrain* terrain, const uint8_t corners[4], uint8_t order, uint32_t tileFlag,
                      uint32_t tiles[3], uint32_t masks[3], uint32_t* variant);
    void     BlendCell(Terrain* terrain, uint32_t cx, uint32_t cy, uint32_t i, uint32_t j, uint32_t level,
                       uint32_t levelIndex);
    HGrMaterial Validated(uint32_t family, HGrMaterial material);
    // The chunk's material of display mode 0 over the ground textures (the
    // tile atlas three times or the blended colour) and the light texture.
    HGrMaterial GroundMaterial(bool tiles, HGrTexture ground, HGrTexture light);
    // The shiny form of it, or null when the device cannot draw one.
    HGrMaterial ShinyMaterial(const Chunk* chunk, bool tiles, HGrTexture ground, HGrTexture light);
    HGrMaterial ShinyForm(bool tiles, HGrTexture ground, HGrTexture light, HGrTexture shiny, HGrTexture cube);

    bool             m_interactive;
    uint32_t         m_displayMode;
    bool             m_variant;
    HGrTexture       m_overlayTexture;
    uint32_t         m_quality;
    float            m_ambient;
    float            m_diffuse;
    uint32_t         m_shadowColor;
    float            m_sunElevation;
    float            m_sunDirection[3];
    TArray<uint16_t> m_tileColors;
    TexAtlas         m_atlas;
    TArray<TexFile*> m_files;
    int32_t          m_sortedX, m_sortedY;
    uint8_t          m_cornerOrder[1024];
    CRandom          m_random;
    TArray<uint8_t>  m_work;
    TArray<uint8_t>  m_shadowBitmap;
    ImgBits          m_lightMap;
    ImgBits          m_loResBuffer;
    uint32_t         m_validate[3];
    float            m_shiny[4];
    HGrTexture       m_shinyTexture;
    TArray<wchar_t>  m_shinyFile;
    TArray<wchar_t>  m_tileNames;
};

// Per corner mask 0..15: the first and the optional second (0xff: none)
// quadrant piece of a tile, 4 added when the piece is turned by 180 degrees.
const uint8_t (*TexPieceTable())[2];

// The layer flag word Q of the terrain materials (0x180, or 0x2180 from
// texture quality 3 on).
uint32_t TexLayerFlags();

// Raw tile texture file (a 256 x 256 DXT3 image in any readable format) to
// the bloated form: the image with its full chain in the "attx" format, the
// container of the low-resolution tile and the colour, then the trailer.
// False when the data is not such an image.
bool TexFileBloat(uint32_t bytes, const void* data, TArray<uint8_t>* out);
// True when the data ends in the trailer of a bloated file.
bool TexFileIsBloated(uint32_t bytes, const void* data);
// The RGB565 colour of a DXT3 chain's 1 x 1 level's first texel.
uint16_t TexTileColor(const uint8_t* lastLevelBlock);
// Puts the levels of a 128 x 128 DXT3 chain into region order (in place).
void TexToRegionOrder(ImgBits bits, uint32_t levels);

}  // namespace ITerrain
