// Cube textures: six faces of one format, size and mip chain, created from
// pixels and never modified. They share the owner objects and the texture
// callbacks of 2D textures and are told apart by their type; the device
// reads their faces through their own callback (slot 33). A cube without
// pixels reaches the device as the transparent 4 x 4 DXT1 block.
#include "engine/gr/GrColorInt.h"

#include "base/os/win32/exe/Err.h"
#include "base/os/win32/exe/Mem.h"
#include "base/rtl/Prop.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t      s_textureCubeCount;

}  // namespace

class CIGrTextureCubeData : public CIGrTexture2dData {
public:
    explicit CIGrTextureCubeData(uint32_t flags) : CIGrTexture2dData(flags) { ++s_textureCubeCount; }
    ~CIGrTextureCubeData() override {
        MemFree(m_cube);
        ASSERT(s_textureCubeCount);
        --s_textureCubeCount;
    }

    void               ReleaseBits() override {}
    CIGrTexture2dData* Clone(uint32_t) override {
        ASSERT(0);
        return nullptr;
    }
    void      Update() override {}
    void      GetBits(uint32_t dims[2], uint32_t* levels, uint32_t* flags) override;
    EGrFormat GetFormat() override { return m_cube || IsRenderTarget() ? m_format : GR_FORMAT_DXT1; }
    uint32_t  GetTextureType() const override { return DDI_TEXTURE_CUBE; }
    bool      IsReady() const override { return m_ready; }
    bool      MakeExclusive() override { return false; }

    void SetCubeBits(ImgCube faces, EGrFormat format, const Coord2u& dims, uint32_t providedLevels);

    ImgCube m_cube = nullptr;
};

void CIGrTextureCubeData::SetCubeBits(ImgCube faces, EGrFormat format, const Coord2u& dims, uint32_t provided) {
    ASSERT(!m_cube);
    m_format = format;
    m_dims = dims;
    m_levels = (m_flags & GR_TEXTURE_NO_MIP_LEVELS) ? 1 : ImgCalcLevelCount(dims);
    if (provided < m_levels && !ImgMipHasFilter(format))
        m_levels = provided;
    m_cube = ImgMemAllocCube(format, dims, m_levels);
    uint32_t copied = std::min(m_levels, provided);
    for (uint32_t face = 0; face < 6; ++face) {
        uint32_t passes = 0;
        ImgBlt(m_cube[face], nullptr, format, nullptr, faces[face], nullptr, format, nullptr, dims, copied, 0,
               &passes);
        if (copied < m_levels)
            ImgMipGenerate(m_cube[face], format, dims, nullptr, copied, m_levels);
    }
    m_ready = true;
    MarkReleased();
}

void CIGrTextureCubeData::GetBits(uint32_t dims[2], uint32_t* levels, uint32_t* flags) {
    m_released = false;
    *flags = m_flags;
    if (m_cube || IsRenderTarget()) {
        dims[0] = m_dims.x;
        dims[1] = m_dims.y;
        *levels = m_levels;
        return;
    }
    dims[0] = dims[1] = 4;
    *levels = 1;
}

uint32_t IGrTextureCubeCount() { return s_textureCubeCount; }

HGrTextureCube GrTextureCubeCreate(const void* faces, uint32_t format, const uint32_t dims[2], uint32_t levels,
                                   uint32_t flags) {
    ASSERT(faces);
    ASSERT(format < GR_FORMATS);
    ASSERT(!(ImgFmtClassify((EGrFormat)format) & IMG_FMT_PALETTED));
    Coord2u size = {dims[0], dims[1]};
    ASSERT(!CIGrTexture2dData::CheckDimsError(size));
    ASSERT(levels);
    ASSERT(!(flags & GR_TEXTURE_ENABLE_MODIFICATION));
    CIGrTextureCubeData* data = new CIGrTextureCubeData(flags);
    data->SetCubeBits((ImgCube)faces, (EGrFormat)format, size, levels);
    CGrTexture* owner = IGrTextureCreateObject(data, true);
    ASSERT(PropIsInteractive());
    return (HGrTextureCube)HandleCreate(owner, "HGrTextureCube", HandleKey("grtx"), nullptr, nullptr);
}

HGrTextureCube GrTextureCubeCreateColor(const uint32_t* color, uint32_t flags) {
    uint8_t  block[16];
    uint32_t format;
    GrTextureMakeColorBlock(color, &format, block);
    ImgLevel       levels[4] = {block, block, block, nullptr};
    ImgBits        faces[6] = {levels, levels, levels, levels, levels, levels};
    const uint32_t dims[2] = {4, 4};
    return GrTextureCubeCreate(faces, format, dims, 3, flags);
}

void DdiTextureCubeBlt(uint32_t textureId, uint32_t face, void* dest, uint32_t destFormat, uint32_t destPitch,
                       uint32_t level) {
    CIGrTextureCubeData* data = static_cast<CIGrTextureCubeData*>(IGrIdLookup(DDI_ID_TEXTURE, textureId));
    ASSERT(data->GetTextureType() == DDI_TEXTURE_CUBE);
    ASSERT(!data->IsRenderTarget());
    ASSERT(face < 6);
    ImgLevel  source = nullptr;
    EGrFormat format = data->m_format;
    Coord2u   dims;
    if (data->m_cube) {
        ASSERT(level < data->m_levels);
        source = data->m_cube[face][level];
        dims = {std::max(data->m_dims.x >> level, 1u), std::max(data->m_dims.y >> level, 1u)};
    } else {
        dims = {std::max(4u >> level, 1u), std::max(4u >> level, 1u)};
    }
    IGrTextureBltLevel(dest, destFormat, destPitch, source, format, dims, "DdiTextureCubeBlt()");
}

// Per-frame loader of cube texture files: none are read yet (cube files
// need the DDS reader).
void IGrTextureCubeFrame() {}
