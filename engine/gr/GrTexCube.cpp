// Cube textures: six faces of one format, size and mip chain, created from
// pixels or loaded from cube-map files, and never modified. They share the
// owner objects and the texture callbacks of 2D textures and are told apart
// by their type; the device reads their faces through their own callback
// (slot 33). A cube without pixels reaches the device as the transparent
// 4 x 4 DXT1 block.
//
// Files load as 2D textures do (GrTexLoad.cpp), through a cache, load list
// and frame counter of their own; only cube-map files decode
// (GrImageDecodeCube), anything else is "format unrecognized" and shows the
// transparent fallback on every face.
#include "engine/gr/GrColorInt.h"
#include "engine/gr/GrImage.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Prop.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps six faces in m_cube in place of the single pixel block of the 2D class it derives from.
// Caller's pixels and decoded files both go through SetCubeBits, which makes the texture ready; an
// owner and a handle are then put on it as for 2D textures. The device side asks GetBits for size
// and levels and then calls DdiTextureCubeBlt for a face and level. Files pass through the shared
// loader, which calls back into the functions listed in GR_TEXTURE_FILE_CUBE.
uint32_t      s_textureCubeCount;

}  // namespace

class CIGrTextureCubeData : public CIGrTexture2dData {
public:
    explicit CIGrTextureCubeData(uint32_t flags) : CIGrTexture2dData(flags) { ++s_textureCubeCount; }
    ~CIGrTextureCubeData() override {
        // One call frees the faces, their level tables and the pixels. m_bits stays null in a
        // cube, so the base destructor finds no pixels to free.
        MemFree(m_cube);
        ASSERT(s_textureCubeCount);
        --s_textureCubeCount;
    }

    // Does nothing, so the faces stay in memory until the object is destroyed and
    // DdiTextureCubeBlt can read them again.
    void               ReleaseBits() override {}
    CIGrTexture2dData* Clone(uint32_t) override {
        ASSERT(0);
        return nullptr;
    }
    void      Update() override {}
    void      GetBits(uint32_t dims[2], uint32_t* levels, uint32_t* flags) override;
    // Without faces this has to agree with the 4 x 4, one-level description that GetBits gives.
    EGrFormat GetFormat() override { return m_cube || IsRenderTarget() ? m_format : GR_FORMAT_DXT1; }
    uint32_t  GetTextureType() const override { return DDI_TEXTURE_CUBE; }
    bool      IsReady() const override { return m_ready; }
    // False sends IGrTextureMakeWritable on to Clone, which asserts, so a cube must not be made
    // writable.
    bool      MakeExclusive() override { return false; }

    // Installs the faces; a block handed over (transfer) is adopted when it
    // is a well-formed cube block of that description, else copied and freed.
    void SetCubeBits(ImgCube faces, EGrFormat format, const Coord2u& dims, uint32_t providedLevels, bool transfer);

    ImgCube m_cube = nullptr;
};

void CIGrTextureCubeData::SetCubeBits(ImgCube faces, EGrFormat format, const Coord2u& dims, uint32_t provided,
                                      bool transfer) {
    ASSERT(!m_cube);
    m_format = format;
    m_dims = dims;
    m_levels = (m_flags & GR_TEXTURE_NO_MIP_LEVELS) ? 1 : ImgCalcLevelCount(dims);
    // provided must be at least 1: unlike in the 2D path, 0 is not taken as "no limit" and would
    // leave such a format without levels.
    if (provided < m_levels && !ImgMipHasFilter(format))
        m_levels = provided;
    uint32_t copied = std::min(m_levels, provided);
    if (transfer && ImgMemValidateCube(faces, format, dims, 0)) {
        m_cube = faces;
    } else {
        m_cube = ImgMemAllocCube(format, dims, m_levels);
        for (uint32_t face = 0; face < IMG_CUBE_FACES; ++face) {
            uint32_t passes = 0;
            ImgBlt(m_cube[face], nullptr, format, nullptr, faces[face], nullptr, format, nullptr, dims, copied, 0,
                   &passes);
        }
        if (transfer)
            MemFree(faces);
    }
    // With 2 of 5 levels provided, levels 2 to 4 of each face are generated. A format without a
    // filter had m_levels cut to provided and skips this.
    if (copied < m_levels) {
        for (uint32_t face = 0; face < IMG_CUBE_FACES; ++face)
            ImgMipGenerate(m_cube[face], format, dims, nullptr, copied, m_levels);
    }
    m_ready = true;
    MarkReleased();
}

void CIGrTextureCubeData::GetBits(uint32_t dims[2], uint32_t* levels, uint32_t* flags) {
    // Loading comes first so that the description below fits the faces just installed. If the file
    // is not open yet, the texture stays unready and gets the placeholder size.
    if (!IsReady())
        IGrTextureFileLoadNow(this);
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
    // The faces are copied whatever the flags say about transfer, so they remain the caller's.
    data->SetCubeBits((ImgCube)faces, (EGrFormat)format, size, levels, false);
    CGrTexture* owner = IGrTextureCreateObject(data, true);
    ASSERT(PropIsInteractive());
    return (HGrTextureCube)HandleCreate(owner, "HGrTextureCube", HandleKey("grtx"), nullptr, nullptr);
}

HGrTextureCube GrTextureCubeCreateColor(const uint32_t* color, uint32_t flags) {
    uint8_t  block[16];
    uint32_t format;
    GrTextureMakeColorBlock(color, &format, block);
    // Six faces with three levels each, 4 x 4, 2 x 2 and 1 x 1, all point at this one block. It
    // can live on the stack because GrTextureCubeCreate copies it.
    ImgLevel       levels[4] = {block, block, block, nullptr};
    ImgBits        faces[6] = {levels, levels, levels, levels, levels, levels};
    const uint32_t dims[2] = {4, 4};
    return GrTextureCubeCreate(faces, format, dims, 3, flags);
}

void DdiTextureCubeBlt(uint32_t textureId, uint32_t face, void* dest, uint32_t destFormat, uint32_t destPitch,
                       uint32_t level) {
    CIGrTextureCubeData* data = static_cast<CIGrTextureCubeData*>(IGrIdLookup(DDI_ID_TEXTURE, textureId));
    // 2D textures share this id space, so the type must hold before m_cube is read.
    ASSERT(data->GetTextureType() == DDI_TEXTURE_CUBE);
    ASSERT(!data->IsRenderTarget());
    ASSERT(face < 6);
    ImgLevel  source = nullptr;
    EGrFormat format = data->m_format;
    Coord2u   dims;
    if (data->m_cube) {
        ASSERT(level < data->m_levels);
        source = data->m_cube[face][level];
        // Sides stop at 1: for a 16 x 4 face, level 3 is 2 x 1, since 4 >> 3 is 0.
        dims = {std::max(data->m_dims.x >> level, 1u), std::max(data->m_dims.y >> level, 1u)};
    } else {
        dims = {std::max(4u >> level, 1u), std::max(4u >> level, 1u)};
    }
    IGrTextureBltLevel(dest, destFormat, destPitch, source, format, dims, "DdiTextureCubeBlt()");
}

// --- Cube files ------------------------------------------------------------

namespace {

CIGrTexture2dData* CreateCube(uint32_t flags) { return new CIGrTextureCubeData(flags); }

// Needs no second read of the file, unlike the 2D version, because a cube does not give up its
// faces.
void ApplyCubeFlags(CIGrTexture2dData* data, uint32_t flags) { data->m_flags |= flags; }

// The block returned belongs to the loader, which frees it if the size is refused and otherwise
// passes it to InstallCube, where SetCubeBits takes it over.
void* DecodeCube(uint32_t bytes, const void* fileData, EGrFormat* format, Coord2u* dims, uint32_t* levels) {
    ImgCube  cube = nullptr;
    uint32_t result = GrImageDecodeCube(bytes, fileData, &cube, format, dims, levels);
    ASSERT(result == (cube != nullptr));
    return cube;
}

void InstallCube(CIGrTexture2dData* data, void* block, EGrFormat format, const Coord2u& dims, uint32_t levels) {
    static_cast<CIGrTextureCubeData*>(data)->SetCubeBits((ImgCube)block, format, dims, levels, true);
}

// Level 0 of every face is the transparent block; the smaller levels are
// generated from it. A render target keeps no copy.
void FallbackCube(CIGrTexture2dData* data) {
    CIGrTextureCubeData* cube = static_cast<CIGrTextureCubeData*>(data);
    ASSERT(!cube->m_cube);
    // GetFormat and GetBits report the stored fields for a render target even without faces, so
    // format, size and levels have to be set here.
    if (cube->IsRenderTarget()) {
        cube->m_format = GR_FORMAT_DXT1;
        cube->m_dims = Coord2u{4, 4};
        cube->m_levels = (cube->m_flags & GR_TEXTURE_NO_MIP_LEVELS) ? 1 : ImgCalcLevelCount(Coord2u{4, 4});
        cube->m_ready = true;
        cube->MarkReleased();
        return;
    }
    ImgLevel level[] = {(ImgLevel)GR_TEXTURE_PLACEHOLDER, nullptr};
    ImgBits  faces[IMG_CUBE_FACES] = {level, level, level, level, level, level};
    cube->SetCubeBits(faces, GR_FORMAT_DXT1, Coord2u{4, 4}, 1, false);
}

// The loader picks a message by index, so their order must match its MESSAGE_ values: not found,
// unrecognized, too small, not a power of two.
const GrTextureFileKind GR_TEXTURE_FILE_CUBE = {
    {"Cube texture '%s' file not found", "Cube texture '%s' format unrecognized",
     "Cube texture '%s' dimensions too small", "Cube texture '%s' dimensions not a power of two"},
    CreateCube,
    ApplyCubeFlags,
    DecodeCube,
    InstallCube,
    FallbackCube,
};

// Made on first use and kept from then on. With a cache apart from the 2D one, a file name loaded
// both ways gives two data objects, each of the right class.
CIGrTextureLoader* CubeLoader() {
    static CIGrTextureLoader* loader = IGrTextureLoaderCreate(&GR_TEXTURE_FILE_CUBE);
    return loader;
}

}  // namespace

HGrTextureCube GrTextureCubeLoad(const wchar_t* filename, uint32_t flags) {
    ASSERT(filename);
    ASSERT(!(flags & GR_TEXTURE_CURSOR));
    ASSERT(!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP));
    ASSERT(!(flags & GR_TEXTURE_ENABLE_MODIFICATION));
    CIGrTextureFile*   created = nullptr;
    CIGrTexture2dData* data = IGrTextureLoaderFind(CubeLoader(), filename, flags, &created);
    CGrTexture*        owner = data->m_readOnlyTexture;
    if (!owner)
        owner = IGrTextureCreateObject(data, true);
    // Keeps a new owner alive until the handle holds it; a shared owner goes through the same
    // steps.
    owner->AddRef();
    ASSERT(PropIsInteractive());
    HGrTextureCube handle =
        (HGrTextureCube)HandleCreate(owner, "HGrTextureCube", HandleKey("grtx"), nullptr, nullptr);
    owner->Release();
    // Only a new entry takes its first step here, and only after the owner holds the data: if the
    // file is not found, the entry is destroyed while the data lives on with its fallback.
    if (created)
        IGrTextureLoaderFirstStep(created);
    return handle;
}

// To be called once per frame, since the loader measures the wait between visits in these calls.
void IGrTextureCubeFrame() { IGrTextureLoaderFrame(CubeLoader()); }
