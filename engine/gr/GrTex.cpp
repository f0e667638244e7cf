// Textures towards the devices: change tracking, the description a device
// receives, the texture callbacks and the formats a device may hold a texture
// in.
//
// A whole change (new pixels, a copy, a blank or a target) releases the
// texture's id on every device, which rebuilds it from the callbacks on its
// next use; until a device fetched the description again, rectangle changes
// are not tracked. Rectangle changes after a fetch gather into one rectangle
// per texture, sent (command 34) to every device holding it at the next
// submission. A texture without pixels that is no render target reaches the
// devices as a 4 x 4 fully transparent DXT1 picture of one level.
#include "engine/gr/GrInt.h"

#include "base/os/Mem.h"
#include "base/rtl/Offset.h"

#include <cstring>

// Both endpoints 0xffff, every index 3: fully transparent.
const uint8_t GR_TEXTURE_PLACEHOLDER[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

static TList<CIGrTexture2dData>& GrTextureDirtyList() {
    static TList<CIGrTexture2dData> list((int32_t)RtlMemberOffset(&CIGrTexture2dData::m_dirtyLink));
    return list;
}

// Per-frame loader, then the modification pass.
void IGrTextureFrame() {
    IGrTextureLoadFrame();
    IGrTextureModifyFrame();
}

void CIGrTexture2dData::MarkReleased() {
    if (m_released)
        return;
    m_released = true;
    m_dirtyLink.Unlink();
    IGrIdRelease(DDI_ID_TEXTURE, m_id);
}

void CIGrTexture2dData::AddDirtyRect(const uint32_t rect[4]) {
    if (m_released)
        return;  // the devices rebuild it whole
    if (m_dirtyLink.IsLinked()) {
        m_dirtyRect[0] = rect[0] < m_dirtyRect[0] ? rect[0] : m_dirtyRect[0];
        m_dirtyRect[1] = rect[1] < m_dirtyRect[1] ? rect[1] : m_dirtyRect[1];
        m_dirtyRect[2] = rect[2] > m_dirtyRect[2] ? rect[2] : m_dirtyRect[2];
        m_dirtyRect[3] = rect[3] > m_dirtyRect[3] ? rect[3] : m_dirtyRect[3];
        return;
    }
    memcpy(m_dirtyRect, rect, sizeof(m_dirtyRect));
    GrTextureDirtyList().Link(this, LIST_LINK_BEFORE, nullptr);
}

void IGrTextureFlushDirtyRects() {
    TList<CIGrTexture2dData>& list = GrTextureDirtyList();
    while (CIGrTexture2dData* data = list.Head()) {
        list.Unlink(data);
        IGrIdTextureModified(data->m_id, data->m_dirtyRect);
    }
}

// A texture whose copy went to the device reads its file again; until the
// pixels are back it shows the placeholder.
static void GrTextureReloadIfNeeded(CIGrTexture2dData* data) {
    if (data->m_file)
        data->Reload(true);
}

void CIGrTexture2dData::GetBits(uint32_t dims[2], uint32_t* levels, uint32_t* flags) {
    if (!IsReady() || m_modHead)
        Update();
    m_released = false;
    if (!m_bits && m_valid && (m_flags & DDI_TEXTURE_TRANSFER_DEVICE))
        GrTextureReloadIfNeeded(this);
    *flags = m_flags;
    if (!m_bits && !IsRenderTarget()) {
        dims[0] = dims[1] = 4;
        *levels = 1;
        return;
    }
    dims[0] = m_dims.x;
    dims[1] = m_dims.y;
    *levels = m_levels;
}

EGrFormat CIGrTexture2dData::GetFormat() {
    if (m_bits)
        return m_format;
    if (m_valid && (m_flags & DDI_TEXTURE_TRANSFER_DEVICE))
        GrTextureReloadIfNeeded(this);
    if (!m_bits && !IsRenderTarget())
        return GR_FORMAT_DXT1;
    return m_format;
}

void CIGrTexture2dData::GetLevel(uint32_t level, ImgLevel* bits, EGrFormat* format, Coord2u* dims) {
    ASSERT(!IsRenderTarget());
    if (!m_bits && m_valid && (m_flags & DDI_TEXTURE_TRANSFER_DEVICE))
        GrTextureReloadIfNeeded(this);
    if (!m_bits) {
        *bits = nullptr;
        *format = GR_FORMATS;
        uint32_t side = level < 2 ? 4u >> level : 1u;
        *dims = Coord2u{side, side};
        return;
    }
    ASSERT(level < m_levels);
    *bits = m_bits[level];
    *format = m_format;
    uint32_t x = m_dims.x >> level, y = m_dims.y >> level;
    *dims = Coord2u{x ? x : 1, y ? y : 1};
}

void CIGrTexture2dData::ReleaseBits() {
    ASSERT(!m_modHead);
    ASSERT(m_flags & DDI_TEXTURE_TRANSFER_DEVICE);
    ASSERT(!(m_flags & GR_TEXTURE_BLIT_SOURCE));
    ASSERT(!(m_flags & GR_TEXTURE_ENABLE_MODIFICATION));
    ASSERT(m_file);
    MemFree(m_bits);
    m_bits = nullptr;
}

// ---------------------------------------------------------------------------
// Callbacks

static CIGrTexture2dData* GrTextureData(uint32_t textureId) {
    return static_cast<CIGrTexture2dData*>(IGrIdLookup(DDI_ID_TEXTURE, textureId));
}

void DdiTextureReleaseBits(uint32_t textureId) {
    GrTextureData(textureId)->ReleaseBits();
}

void DdiTextureBlt(uint32_t textureId, void* dest, uint32_t destFormat, uint32_t destPitch, uint32_t level) {
    CIGrTexture2dData& data = *GrTextureData(textureId);
    ASSERT(data.GetTextureType() == DDI_TEXTURE_2D);
    ImgLevel  bits;
    EGrFormat format;
    Coord2u   dims;
    data.GetLevel(level, &bits, &format, &dims);
    IGrTextureBltLevel(dest, destFormat, destPitch, bits, format, dims, "DdiTextureBlt()");
}

void IGrTextureBltLevel(void* dest, uint32_t destFormat, uint32_t destPitch, ImgLevel bits, EGrFormat format,
                        Coord2u dims, const char* caller) {
    if (!bits) {
        bits = (ImgLevel)GR_TEXTURE_PLACEHOLDER;
        format = GR_FORMAT_DXT1;
        dims.x = dims.x < 4 ? dims.x : 4;
        dims.y = dims.y < 4 ? dims.y : 4;
    }
    const ImgLevel destTable[] = {(ImgLevel)dest, nullptr};
    const ImgLevel sourceTable[] = {bits, nullptr};
    uint32_t       passes = 0;
    ImgBlt(destTable, nullptr, (EGrFormat)destFormat, &destPitch, sourceTable, nullptr, format, nullptr, dims, 1, 0,
           &passes);
    if (passes > 1)
        GrPerfReportSlowBlit(__FILE__, __LINE__, caller, destFormat, format, 0);
}

void DdiTextureBltRect(uint32_t textureId, void* const* destLevels, uint32_t destFormat, const uint32_t destPos[2],
                       const uint32_t destDims[2], const uint32_t* destPitches, const uint32_t srcRect[4],
                       uint32_t levels) {
    if (!DdiTextureExists(textureId))
        return;
    CIGrTexture2dData& data = *GrTextureData(textureId);
    ASSERT(data.GetTextureType() == DDI_TEXTURE_2D);
    ASSERT(!data.IsRenderTarget());
    if (!data.m_bits && data.m_valid && (data.m_flags & DDI_TEXTURE_TRANSFER_DEVICE))
        GrTextureReloadIfNeeded(&data);
    if (!data.m_bits)
        return;
    uint32_t passes = 0;
    ImgBltRect((const ImgLevel*)destLevels, nullptr, (EGrFormat)destFormat, Coord2u{destPos[0], destPos[1]},
               Coord2u{destDims[0], destDims[1]}, destPitches, data.m_bits, nullptr, data.m_format,
               ImgRect{srcRect[0], srcRect[1], srcRect[2], srcRect[3]}, data.m_dims, nullptr, levels, 0, &passes);
    if (passes > 1)
        GrPerfReportSlowBlit(__FILE__, __LINE__, "DdiTextureBlt()", destFormat, data.m_format, 0);
}

void DdiTextureGetBits(uint32_t textureId, uint32_t dims[2], uint32_t* levels, uint32_t* flags) {
    GrTextureData(textureId)->GetBits(dims, levels, flags);
}

uint32_t DdiTextureGetType(uint32_t textureId) {
    return GrTextureData(textureId)->GetTextureType();
}

bool DdiTextureExists(uint32_t textureId) {
    return IGrIdGetMgr(DDI_ID_TEXTURE).Validate(textureId);
}

// The formats a device may hold a texture of format f in, best first.
static uint32_t GrTextureCandidates(EGrFormat f, EGrFormat out[GR_FORMATS]) {
    uint32_t n = 0;
    out[n++] = f;
    uint32_t flags = ImgFmtClassify(f);
    if (flags & IMG_FMT_BUMP_DUDV)
        return n;
    if (flags & IMG_FMT_PACKED_LUMINANCE)
        out[n++] = GR_FORMAT_AL88;
    switch (f) {
    case GR_FORMAT_RGB888: out[n++] = GR_FORMAT_ARGB8888; break;
    case GR_FORMAT_RGB555: out[n++] = GR_FORMAT_ARGB1555; break;
    case GR_FORMAT_DXTA: out[n++] = GR_FORMAT_DXT5; break;
    case GR_FORMAT_DXT1: out[n++] = GR_FORMAT_DXT3; break;
    default: break;
    }
    bool alpha = (flags & IMG_FMT_ALPHA) != 0;
    if (!alpha) {
        if (f != GR_FORMAT_RGB565)
            out[n++] = GR_FORMAT_RGB565;
        if (f != GR_FORMAT_RGB555)
            out[n++] = GR_FORMAT_RGB555;
    }
    if (!(flags & IMG_FMT_ALPHA_MULTIBIT) && f != GR_FORMAT_RGB555 && f != GR_FORMAT_ARGB1555)
        out[n++] = GR_FORMAT_ARGB1555;
    if (f != GR_FORMAT_ARGB4444)
        out[n++] = GR_FORMAT_ARGB4444;
    if (!alpha) {
        if (f == GR_FORMAT_RGB888)
            return n;
        out[n++] = GR_FORMAT_RGB888;
        if (f != GR_FORMAT_XRGB8888)
            out[n++] = GR_FORMAT_XRGB8888;
    }
    if (f != GR_FORMAT_RGB888 && f != GR_FORMAT_ARGB8888)
        out[n++] = GR_FORMAT_ARGB8888;
    return n;
}

uint32_t DdiTextureGetFormat(uint32_t textureId, uint32_t index, uint32_t* format, uint32_t* bits) {
    EGrFormat f = GrTextureData(textureId)->GetFormat();
    *format = GR_FORMATS;
    *bits = 0;
    if (f >= GR_FORMATS)
        return 0;
    EGrFormat candidates[GR_FORMATS + 4];
    uint32_t  count = GrTextureCandidates(f, candidates);
    if (index >= count)
        return 0;
    *format = candidates[index];
    *bits = ImgFmtGetBitCount(candidates[index]);
    return 1;
}
