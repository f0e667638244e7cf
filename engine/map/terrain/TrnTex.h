// The terrain's texture and lighting state as the rest of the terrain sees
// it. The ground textures themselves (tile files, blending, lighting and the
// chunk materials) are not in the program yet: this state keeps the values
// the terrain hands it, its texture phases do no work and a high-detail
// cell's blend data is zero.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

namespace ITerrain {

struct Terrain;
struct Chunk;

class TexMgr {
public:
    void Create();
    void Destroy();

    void     SetQuality(uint32_t quality) { m_quality = quality; }
    uint32_t GetQuality() const { return m_quality; }
    void     SetLit(bool lit) { m_lit = lit; }
    void     SetAmbient(float ambient) { m_ambient = ambient; }
    void     SetDiffuse(float diffuse) { m_diffuse = diffuse; }
    void     SetSunElevation(float radians) { m_sunElevation = radians; }
    void     SetShadowColor565(uint16_t color) { m_shadowColor = color; }
    void     SetShadowColorRgb(uint32_t color);
    // file null: the four shiny parameters only.
    void     SetShiny(const wchar_t* file, const float params[4]);
    void     SetTileTextures(const wchar_t* names);

    float        Ambient() const { return m_ambient; }
    float        Diffuse() const { return m_diffuse; }
    float        SunElevation() const { return m_sunElevation; }
    uint16_t     ShadowColor() const { return m_shadowColor; }
    const float* Shiny() const { return m_shiny; }
    const wchar_t* ShinyFile() const { return m_shinyFile.Count() ? m_shinyFile.Ptr() : nullptr; }
    // The tile texture names: zero-terminated names, an empty one last.
    const wchar_t* TileTextures() const { return m_tileTextures.Ptr(); }
    uint32_t       DisplayMode() const { return m_displayMode; }

    // Chunk steps of the texture task and the high-detail vertex build.
    void SortTileTypes(Terrain* terrain, Chunk* chunk);
    void SeedChunk(uint32_t cx, uint32_t cy);
    void CellLayers(Terrain* terrain, const uint8_t corners[4], uint8_t order, uint32_t tileFlag, uint8_t* out24x4);
    void FreeImages() {}
    void ForgetSorted(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);

private:
    uint32_t        m_quality;
    uint32_t        m_displayMode;
    bool            m_lit;
    float           m_ambient;
    float           m_diffuse;
    float           m_sunElevation;
    uint16_t        m_shadowColor;
    uint32_t        m_shadowColorRgb;
    float           m_shiny[4];
    TArray<wchar_t> m_shinyFile;
    TArray<wchar_t> m_tileTextures;
    int32_t         m_sortedX, m_sortedY;
};

}  // namespace ITerrain
