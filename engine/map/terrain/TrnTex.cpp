// The texture state's values; its chunk steps do no work yet.
#include "engine/map/terrain/TrnTex.h"
#include "base/rtl/Str.h"

#include <cstring>

namespace ITerrain {

void TexMgr::Create() {
    m_quality = 2;
    m_displayMode = 0;
    m_lit = false;
    m_ambient = 0.55f;
    m_diffuse = 0.7f;
    m_sunElevation = 0.6981317f;
    m_shadowColor = 0;
    m_shadowColorRgb = 0;
    memset(m_shiny, 0, sizeof(m_shiny));
    m_shinyFile.SetCount(0);
    m_tileTextures.SetCount(0);
    m_tileTextures.Add(0);
    m_sortedX = m_sortedY = -1;
}

void TexMgr::Destroy() {
    m_shinyFile.SetCount(0);
    m_tileTextures.SetCount(0);
}

void TexMgr::SetShadowColorRgb(uint32_t color) { m_shadowColorRgb = color; }

void TexMgr::SetShiny(const wchar_t* file, const float params[4]) {
    if (file) {
        m_shinyFile.Assign(file, StrLen(file) + 1);
    }
    memcpy(m_shiny, params, sizeof(m_shiny));
}

void TexMgr::SetTileTextures(const wchar_t* names) {
    m_tileTextures.SetCount(0);
    for (const wchar_t* name = names; name && *name; name += StrLen(name) + 1)
        m_tileTextures.Append(name, StrLen(name) + 1);
    m_tileTextures.Add(0);
}

void TexMgr::SortTileTypes(Terrain*, Chunk*) {}

void TexMgr::SeedChunk(uint32_t, uint32_t) {}

void TexMgr::CellLayers(Terrain*, const uint8_t*, uint8_t, uint32_t, uint8_t* out) { memset(out, 0, 24 * 4); }

void TexMgr::ForgetSorted(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    if (m_sortedX >= (int32_t)x0 && m_sortedX < (int32_t)x1 && m_sortedY >= (int32_t)y0 && m_sortedY < (int32_t)y1)
        m_sortedX = m_sortedY = -1;
}

}  // namespace ITerrain
