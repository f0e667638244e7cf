// Device textures: made from the texture callbacks on first use, re-copied
// by rectangle when the core changes them, dropped on release. Cube
// textures are made the same way, face by face, and never change.
//
// A texture takes the first format of the core's candidate list that the
// adapter can sample (render targets: render into); its levels are filled one
// by one through the level copy. A texture whose system copy may go once the
// device holds it is told so after the last level.
#include "engine/gr/dx9/DxInt.h"

#include "base/rtl/Log.h"
#include "engine/gr/img/Img.h"

#include <algorithm>
#include <cstring>

// Ids are dense from 1; anything far beyond is not an id of ours.
constexpr uint32_t DX_MAX_TEXTURE_ID = 1u << 20;
// Bounds the sides reported by the core before they reach the level arithmetic or the device.
constexpr uint32_t DX_MAX_TEXTURE_SIDE = 8192;
// A side of 8192 halves down to 1 in exactly 14 levels (8192 is 2 to the 13th), so this covers the
// full chain of the largest side. It also sizes the arrays of level pointers in
// DxTextureUpdateRect.
constexpr uint32_t DX_MAX_LEVELS = 14;
// Ends the candidate search even if the callback keeps answering true.
constexpr uint32_t DX_FORMAT_CANDIDATES = 32;

static bool DxIsDxt(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
           format == D3DFMT_DXT5;
}

// Walks the core's candidates in order and stops at the first one that maps to a Direct3D format,
// suits the dimensions and passes the adapter's check. The outputs are written only on success.
static bool DxChooseFormat(DxContext* ctx, uint32_t id, const uint32_t dims[2], DWORD usage, D3DRESOURCETYPE kind,
                           uint32_t* format, D3DFORMAT* d3dFormat) {
    IDirect3D9*    d3d = DxGetD3d();
    // CheckDeviceFormat judges a candidate against a display format, so the current mode is read
    // first.
    D3DDISPLAYMODE display{};
    d3d->GetAdapterDisplayMode(ctx->adapter, &display);
    for (uint32_t index = 0; index < DX_FORMAT_CANDIDATES; ++index) {
        uint32_t candidate = GR_FORMATS, bits = 0;
        if (!ctx->cb.textureGetFormat(id, index, &candidate, &bits))
            break;
        D3DFORMAT d3dCandidate = DxFormatToD3d(candidate);
        if (d3dCandidate == D3DFMT_UNKNOWN)
            continue;
        // DXT formats store blocks of 4 x 4 pixels, so a top level of 64 x 30 passes over them and
        // goes on to the next candidate. DxTextureUpdateRect relies on this when it rounds
        // rectangles outward.
        if (DxIsDxt(d3dCandidate) && ((dims[0] & 3) || (dims[1] & 3)))
            continue;
        if (FAILED(d3d->CheckDeviceFormat(ctx->adapter, D3DDEVTYPE_HAL, display.Format, usage, kind, d3dCandidate)))
            continue;
        *format = candidate;
        *d3dFormat = d3dCandidate;
        return true;
    }
    return false;
}

// The bytes of one level (of one face) of a texture.
static uint32_t DxLevelBytes(const DxTexture* tex, uint32_t level) {
    return ImgCalcFormatLevelSize((EGrFormat)tex->format, Coord2u{tex->dims[0], tex->dims[1]}, level);
}

// Holds a texture made for an id (faces of its levels counted in video
// memory) and announces it to the core.
static DxTexture* DxTextureKeep(DxContext* ctx, uint32_t id, const DxTexture& made, uint32_t faces) {
    // The sum below adds to the bytes already in the copy, so the caller passes a texture whose
    // bytes are still zero.
    DxTexture tex = made;
    for (uint32_t level = 0; level < tex.levels; ++level)
        tex.bytes += faces * DxLevelBytes(&tex, level);
    // DxTextureDrop subtracts the same stored amount, which keeps the context's total in step with
    // the textures held.
    ctx->textureBytes += tex.bytes;
    // The id is the index, so slot 0 stays unused and ids skipped over leave empty slots.
    if (id >= ctx->textures.size())
        ctx->textures.resize((size_t)id + 1);
    ctx->textures[id] = tex;
    if (ctx->cb.idMarkCreated)
        ctx->cb.idMarkCreated(ctx->deviceId, DDI_ID_TEXTURE, id);
    // The pointer leads into the vector, so a later texture with a higher id can move the storage
    // and leave it dangling. Use it before asking for another texture.
    return &ctx->textures[id];
}

// Locks one level at a time and has the core write straight into the device's memory. On failure
// the caller still owns the texture and must release it.
static bool DxTextureFill(DxContext* ctx, uint32_t id, DxTexture* tex) {
    for (uint32_t level = 0; level < tex->levels; ++level) {
        D3DLOCKED_RECT locked{};
        HRESULT        hr = tex->tex->LockRect(level, &locked, nullptr, 0);
        if (FAILED(hr)) {
            DxLogFailure("IDirect3DTexture9::LockRect", hr);
            return false;
        }
        // The pitch is the device's row distance, which may exceed the row's own bytes, so it
        // travels with the pointer.
        ctx->cb.textureBlt(id, locked.pBits, tex->format, (uint32_t)locked.Pitch, level);
        tex->tex->UnlockRect(level);
        ctx->frame.textureBytes += DxLevelBytes(tex, level);
    }
    // Counted once for the whole texture, after its last level, while the bytes are added level by
    // level.
    ++ctx->frame.textureUploads;
    return true;
}

// Face f of the core's cube block is Direct3D's face f: +x, -x, +y, -y, +z, -z.
static bool DxCubeFill(DxContext* ctx, uint32_t id, DxTexture* tex) {
    // All levels of one face are filled before the next face. A failed lock leaves the cube partly
    // filled, and DxCubeMake then releases it.
    for (uint32_t face = 0; face < 6; ++face) {
        for (uint32_t level = 0; level < tex->levels; ++level) {
            D3DLOCKED_RECT locked{};
            HRESULT hr = tex->cube->LockRect((D3DCUBEMAP_FACES)face, level, &locked, nullptr, 0);
            if (FAILED(hr)) {
                DxLogFailure("IDirect3DCubeTexture9::LockRect", hr);
                return false;
            }
            ctx->cb.textureCubeBlt(id, face, locked.pBits, tex->format, (uint32_t)locked.Pitch, level);
            tex->cube->UnlockRect((D3DCUBEMAP_FACES)face, level);
            ctx->frame.textureBytes += DxLevelBytes(tex, level);
        }
    }
    ++ctx->frame.textureUploads;
    return true;
}

// A cube texture: square faces, read-only (never a render target).
static bool DxCubeMake(DxContext* ctx, uint32_t id, DxTexture* tex) {
    // This callback is checked here, not in DxTextureGet, so a core without it can still use 2D
    // textures.
    if (!ctx->cb.textureCubeBlt)
        return false;
    if (tex->dims[0] != tex->dims[1] || (tex->flags & DDI_TEXTURE_RENDER_TARGET)) {
        LogMsg(2, "Dx: cube texture %u of %u x %u (flags 0x%x) refused", id, tex->dims[0], tex->dims[1], tex->flags);
        return false;
    }
    if (!DxChooseFormat(ctx, id, tex->dims, 0, D3DRTYPE_CUBETEXTURE, &tex->format, &tex->d3dFormat)) {
        LogMsg(2, "Dx: no device format for cube texture %u", id);
        return false;
    }
    // Usage 0 and the managed pool let the faces be locked for filling and let the cube outlast a
    // device reset.
    HRESULT hr = DxCountMade(ctx)->CreateCubeTexture(tex->dims[0], tex->levels, 0, tex->d3dFormat, D3DPOOL_MANAGED,
                                             &tex->cube, nullptr);
    if (FAILED(hr)) {
        DxLogFailure("IDirect3DDevice9::CreateCubeTexture", hr);
        return false;
    }
    // The pointer is cleared after the release so that the caller's record doesn't refer to a dead
    // object.
    if (!DxCubeFill(ctx, id, tex)) {
        tex->cube->Release();
        tex->cube = nullptr;
        return false;
    }
    return true;
}

// Returns the held texture or builds one in a local record, which enters the table through
// DxTextureKeep only once it is complete. A null result isn't remembered, so the next call for the
// same id tries again from the start.
DxTexture* DxTextureGet(DxContext* ctx, uint32_t id) {
    if (id == 0 || id >= DX_MAX_TEXTURE_ID)
        return nullptr;
    if (id < ctx->textures.size() && ctx->textures[id].Base())
        return &ctx->textures[id];
    const DdiCallbacks& cb = ctx->cb;
    // These five callbacks are needed together; without one of them no new texture is made, though
    // textures already held are still returned above.
    if (!cb.textureExists || !cb.textureGetType || !cb.textureGetBits || !cb.textureGetFormat || !cb.textureBlt)
        return nullptr;
    if (!cb.textureExists(id))
        return nullptr;
    const uint32_t type = cb.textureGetType(id);
    if (type != DDI_TEXTURE_2D && type != DDI_TEXTURE_CUBE) {
        LogMsg(2, "Dx: texture %u of unknown type %u refused", id, type);
        return nullptr;
    }
    DxTexture tex;
    cb.textureGetBits(id, tex.dims, &tex.levels, &tex.flags);
    // Zero sides or levels are refused here, before the dimensions are used to choose a format or
    // create anything.
    if (!tex.dims[0] || !tex.dims[1] || tex.dims[0] > DX_MAX_TEXTURE_SIDE || tex.dims[1] > DX_MAX_TEXTURE_SIDE ||
        !tex.levels || tex.levels > DX_MAX_LEVELS) {
        LogMsg(2, "Dx: texture %u of %u x %u with %u levels refused", id, tex.dims[0], tex.dims[1], tex.levels);
        return nullptr;
    }
    if (type == DDI_TEXTURE_CUBE) {
        if (!DxCubeMake(ctx, id, &tex))
            return nullptr;
        return DxTextureKeep(ctx, id, tex, 6);
    }
    bool  target = (tex.flags & DDI_TEXTURE_RENDER_TARGET) != 0;
    DWORD usage = target ? D3DUSAGE_RENDERTARGET : 0;
    if (!DxChooseFormat(ctx, id, tex.dims, usage, D3DRTYPE_TEXTURE, &tex.format, &tex.d3dFormat)) {
        LogMsg(2, "Dx: no device format for texture %u", id);
        return nullptr;
    }
    // A target gets a single level whatever the core reported. The change comes before creation
    // and DxTextureKeep, so the memory count covers that one level too.
    if (target)
        tex.levels = 1;
    // Direct3D 9 allows render targets only in the default pool, whose objects must be released
    // before a device reset. Other textures are managed: the runtime keeps a system copy and
    // restores them itself.
    HRESULT hr = DxCountMade(ctx)->CreateTexture(tex.dims[0], tex.dims[1], tex.levels, usage, tex.d3dFormat,
                                         target ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &tex.tex, nullptr);
    if (FAILED(hr)) {
        DxLogFailure("IDirect3DDevice9::CreateTexture", hr);
        return nullptr;
    }
    // A target isn't filled from the core, since its content comes from drawing.
    if (!target && !DxTextureFill(ctx, id, &tex)) {
        tex.tex->Release();
        return nullptr;
    }
    // This has to follow the fill, which reads the core's copy through textureBlt.
    if (!target && (tex.flags & DDI_TEXTURE_TRANSFER_DEVICE) && cb.textureReleaseBits)
        cb.textureReleaseBits(id);
    return DxTextureKeep(ctx, id, tex, 1);
}

// Releases whatever the slot holds and resets it, so the slot reads as empty and a second drop
// finds nothing to release. The vector keeps its size, which lets callers drop while iterating.
static void DxTextureDrop(DxContext* ctx, DxTexture* tex) {
    // Must run before the reset below, which discards the byte count.
    ctx->textureBytes -= tex->bytes;
    if (tex->tex)
        tex->tex->Release();
    if (tex->cube)
        tex->cube->Release();
    if (tex->depth)
        tex->depth->Release();
    *tex = DxTexture{};
}

// An id past the end of the table was never made here and is ignored.
void DxTextureRelease(DxContext* ctx, uint32_t id) {
    if (id < ctx->textures.size())
        DxTextureDrop(ctx, &ctx->textures[id]);
}

// Prepares for a device reset, which fails while default-pool objects are alive. A dropped target
// is created again by DxTextureGet on its next use, without its former content.
void DxTextureReleaseDefaultPool(DxContext* ctx) {
    for (DxTexture& tex : ctx->textures) {
        // Any other texture stays in its slot and gives up just its depth surface.
        if (tex.flags & DDI_TEXTURE_RENDER_TARGET)
            DxTextureDrop(ctx, &tex);
        else if (tex.depth) {
            tex.depth->Release();
            tex.depth = nullptr;
        }
    }
}

void DxTextureReleaseAll(DxContext* ctx) {
    for (DxTexture& tex : ctx->textures)
        DxTextureDrop(ctx, &tex);
    ctx->textures.clear();
}

// Rewrites a rectangle {left, top, right, bottom}, with right and bottom exclusive, in every level
// of a held 2D texture. Targets and cubes are refused.
uint32_t DxTextureUpdateRect(DxContext* ctx, uint32_t id, const uint32_t rect[4]) {
    if (id >= ctx->textures.size() || !ctx->textures[id].Base())
        return DX_RESULT_SKIPPED;  // made whole on its next use
    DxTexture& tex = ctx->textures[id];
    if ((tex.flags & DDI_TEXTURE_RENDER_TARGET) || !tex.tex || !ctx->cb.textureBltRect)
        return DDI_RESULT_REFUSED;
    uint32_t x0 = rect[0], y0 = rect[1];
    // Only the far edges need clamping: a near edge beyond the texture makes the rectangle empty,
    // which the test below catches.
    uint32_t x1 = rect[2] < tex.dims[0] ? rect[2] : tex.dims[0];
    uint32_t y1 = rect[3] < tex.dims[1] ? rect[3] : tex.dims[1];
    // Blocks can only be rewritten whole, so the rectangle grows outward: {5, 5, 10, 10} becomes
    // {4, 4, 12, 12}. It can't grow past the texture, whose sides are multiples of 4 for these
    // formats.
    if (DxIsDxt(tex.d3dFormat)) {
        x0 &= ~3u;
        y0 &= ~3u;
        x1 = (x1 + 3) & ~3u;
        y1 = (y1 + 3) & ~3u;
    }
    if (x0 >= x1 || y0 >= y1)
        return DDI_RESULT_OK;
    void*    levels[DX_MAX_LEVELS] = {};
    uint32_t pitches[DX_MAX_LEVELS] = {};
    uint32_t locked = 0;
    // The callback takes all levels in one call, so they're all locked at the same time. After a
    // failure, locked is the number of levels that did lock.
    for (; locked < tex.levels; ++locked) {
        D3DLOCKED_RECT lr{};
        HRESULT        hr = tex.tex->LockRect(locked, &lr, nullptr, 0);
        if (FAILED(hr)) {
            DxLogFailure("IDirect3DTexture9::LockRect", hr);
            break;
        }
        levels[locked] = lr.pBits;
        pitches[locked] = (uint32_t)lr.Pitch;
    }
    if (locked == tex.levels) {
        uint32_t destPos[2] = {x0, y0};
        uint32_t source[4] = {x0, y0, x1, y1};
        ctx->cb.textureBltRect(id, levels, tex.format, destPos, tex.dims, pitches, source, tex.levels);
        ++ctx->frame.textureUploads;
        ctx->frame.textureBytes += ImgCalcFormatLevelSize((EGrFormat)tex.format, Coord2u{x1 - x0, y1 - y0}, 0);
    }
    // Runs on both paths, so after a failure at level 2 just levels 0 and 1 are unlocked.
    for (uint32_t level = 0; level < locked; ++level)
        tex.tex->UnlockRect(level);
    return locked == tex.levels ? DDI_RESULT_OK : DDI_RESULT_REFUSED;
}

// Copies the top level into a cursor surface, straight from the core without making a device
// texture. The surface must be lockable, with 32-bit pixels and at least 32 x 32 of them.
bool DxTextureCopyCursor(DxContext* ctx, uint32_t id, IDirect3DSurface9* surface) {
    const DdiCallbacks& cb = ctx->cb;
    if (!cb.textureExists || !cb.textureGetBits || !cb.textureBlt || !cb.textureGetType || !cb.textureExists(id) ||
        cb.textureGetType(id) != DDI_TEXTURE_2D)
        return false;
    uint32_t dims[2] = {}, levels = 0, flags = 0;
    cb.textureGetBits(id, dims, &levels, &flags);
    if (!dims[0] || !dims[1] || dims[0] > 256 || dims[1] > 256 || (flags & DDI_TEXTURE_RENDER_TARGET))
        return false;
    // The pixels are requested as ARGB8888 whatever the texture's own format, in rows packed
    // without padding.
    std::vector<uint32_t> pixels((size_t)dims[0] * dims[1]);
    cb.textureBlt(id, pixels.data(), GR_FORMAT_ARGB8888, dims[0] * 4, 0);
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->LockRect(&locked, nullptr, 0)))
        return false;
    // The image isn't scaled: a 16 x 16 texture fills the upper left quarter and the rest becomes
    // transparent zero, while a 64 x 64 one is cut to its upper left 32 x 32.
    for (uint32_t y = 0; y < 32; ++y) {
        uint32_t* row = (uint32_t*)((uint8_t*)locked.pBits + (size_t)y * locked.Pitch);
        for (uint32_t x = 0; x < 32; ++x)
            row[x] = (x < dims[0] && y < dims[1]) ? pixels[(size_t)y * dims[0] + x] : 0;
    }
    surface->UnlockRect();
    return true;
}

void DxTextureReportMemory(DxContext* ctx) {
    if (!ctx->cb.perfAddCounter)
        return;
    // Four bytes a pixel for each of the two buffers: 1024 x 768 gives 6291456 bytes. The widening
    // to 64 bits comes first so that the product can't wrap.
    uint64_t buffers = (uint64_t)ctx->pp.BackBufferWidth * ctx->pp.BackBufferHeight * 4 * 2;  // colour and depth
    uint64_t resources = ctx->textureBytes;
    // The counters take 32 bits, so larger sums are held at the maximum instead of wrapping to a
    // small number.
    ctx->cb.perfAddCounter(GR_COUNTER_VIDMEM_RESOURCES, (uint32_t)std::min<uint64_t>(resources, UINT32_MAX));
    ctx->cb.perfAddCounter(GR_COUNTER_VIDMEM_TOTAL, (uint32_t)std::min<uint64_t>(resources + buffers, UINT32_MAX));
}
