// 2D texture data and the owner objects behind texture handles.
//
// The data object holds the system copy of the pixels (an ImgBits block) and
// their description; owners (CGrTexture) register on it. A read-only texture
// has one owner object shared by all its handles; a modifiable one gives each
// owner its own object and copies the data when an owner that shares it
// changes it (a new DDI id; the clone count tells materials to re-read ids).
//
// Formats without a mip filter (R 32F, VU 88, DXTN) keep the levels they are
// given: the chain is not extended below what the caller provided.
#include "engine/gr/GrInt.h"

#include "base/os/Mem.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"

// Creates 2D textures from pixels, blank or as render targets, and hands them out as owners or
// handles. A creation builds a data object, describes it through SetBits or SetBlank and puts an
// owner on it. Owners hold the data by reference count, while the data points back at its
// read-only owner without counting it. Before an owner changes pixels, IGrTextureMakeWritable has
// to give it data of its own, so ids and data pointers fetched earlier can go stale. Changes that
// come before the pixels wait in a list, which SetBits and SetBlank work off once the texture is
// ready.
uint32_t CIGrTexture2dData::s_textureCount;
uint32_t CIGrTexture2dData::s_cloneCount;

// The steps feed each other, so their order matters: a cursor or render target first loses its mip
// levels, and that in turn sets full detail. The transfer flag describes one call rather than the
// texture, so it is dropped and a clone made with GetFlags() does not inherit it.
static uint32_t GrTextureNormaliseFlags(uint32_t flags) {
    flags &= ~GR_TEXTURE_TRANSFER_OWNERSHIP;
    if (flags & (GR_TEXTURE_CURSOR | DDI_TEXTURE_RENDER_TARGET))
        flags |= GR_TEXTURE_NO_MIP_LEVELS;
    if (flags & GR_TEXTURE_NO_MIP_LEVELS)
        flags |= GR_TEXTURE_FULL_DETAIL;
    if (flags & GR_TEXTURE_ENABLE_MODIFICATION)
        flags |= GR_TEXTURE_BLIT_SOURCE;
    return flags;
}

CIGrTexture2dData::CIGrTexture2dData(uint32_t flags)
    : IGrIdObject(DDI_ID_TEXTURE), m_bits(nullptr), m_dims{0, 0}, m_dirtyRect{}, m_file(nullptr),
      m_flags(GrTextureNormaliseFlags(flags)), m_format(GR_FORMATS), m_levels(0), m_ownerCount(0),
      m_readOnlyTexture(nullptr), m_ready(false), m_released(false), m_valid(true), m_modHead(nullptr),
      m_modTail(nullptr) {
    ++s_textureCount;
}

CIGrTexture2dData::~CIGrTexture2dData() {
    IGrTextureDropModifications(this, false);
    MemFree(m_bits);
    m_bits = nullptr;
    if (m_file)
        IGrTextureFileDestroy(m_file);
    m_file = nullptr;
    ASSERT(s_textureCount);
    --s_textureCount;
    m_dirtyLink.Unlink();
    m_pendingLink.Unlink();
}

// Returns a message with a place for the name, or null when the size is accepted. The size test
// comes first because 0 would pass the power-of-two test. For 6 x 8, 6 & 5 is 4, so the second
// message is returned; 2 x 2 gets the first.
const char* CIGrTexture2dData::CheckDimsError(const Coord2u& dims) {
    if (dims.x < 4 || dims.y < 4)
        return "Texture '%s' dimensions too small";
    if ((dims.x & (dims.x - 1)) || (dims.y & (dims.y - 1)))
        return "Texture '%s' dimensions not a power of two";
    return nullptr;
}

// The level count a texture keeps: one level without mips, the count given
// when forced, else the full chain; formats that cannot make levels keep what
// they were given.
static uint32_t GrTextureLevelsFor(uint32_t flags, EGrFormat format, const Coord2u& dims, uint32_t provided,
                                   uint32_t wanted) {
    uint32_t levels;
    if (flags & GR_TEXTURE_NO_MIP_LEVELS)
        levels = 1;
    else if (wanted && (flags & GR_TEXTURE_FORCE_MIP_LEVELS))
        levels = wanted;
    else
        levels = ImgCalcLevelCount(dims);
    // If the chain is 7 levels and 3 are provided, a format with a filter stays at 7 and one
    // without drops to 3. A provided count of 0 means there are no source pixels to limit the
    // chain.
    if (provided && provided < levels && !ImgMipHasFilter(format))
        levels = provided;
    return levels;
}

// Copies min(levels, sourceLevels) levels and generates the rest.
static ImgBits GrTextureCopyLevels(const ImgBits source, EGrFormat format, const Coord2u& dims, uint32_t levels,
                                   uint32_t sourceLevels) {
    ImgBits  bits = ImgMemAlloc(format, dims, levels, nullptr);
    // With 7 levels to keep and 3 in the source, levels 0 to 2 are copied and 3 to 6 generated.
    uint32_t copied = sourceLevels < levels ? sourceLevels : levels;
    ImgBlt(bits, nullptr, format, nullptr, source, nullptr, format, nullptr, dims, copied, 0, nullptr);
    if (copied < levels)
        ImgMipGenerate(bits, format, dims, nullptr, copied, levels);
    return bits;
}

// Fills the texture once; m_bits must still be null. With transfer the block is adopted, or freed
// after any copy, so the caller must not touch it again. Null bits set only the description.
void CIGrTexture2dData::SetBits(ImgBits bits, EGrFormat format, const Coord2u& dims, uint32_t providedLevels,
                                uint32_t wantedLevels, bool transfer, bool* rejected) {
    ASSERT(!m_bits);
    if ((m_flags & GR_TEXTURE_CURSOR) && (dims.x != 32 || dims.y != 32)) {
        LogMsg(2, "Cursor dimensions must be %ux%u", 32u, 32u);
        if (transfer)
            MemFree(bits);  // handed over: ours to free
        return;
    }
    // Only a block laid out for the full chain is adopted.
    bool accepted = bits && transfer && ImgMemValidate(bits, format, dims, 0, false);
    if (rejected)
        *rejected = transfer && !accepted;
    m_format = format;
    m_dims = dims;
    m_levels = GrTextureLevelsFor(m_flags, format, dims, bits ? providedLevels : 0, wantedLevels);
    if (accepted)
        m_bits = bits;
    else if (!bits || IsRenderTarget())
        m_bits = nullptr;
    else
        m_bits = GrTextureCopyLevels(bits, format, dims, m_levels, providedLevels);
    // Only now, because GrTextureCopyLevels above reads from the block.
    if (transfer && !accepted)
        MemFree(bits);
    // An adopted block has room for the full chain but may have fewer levels filled, so the rest
    // are made in place. A copied block already got them in GrTextureCopyLevels.
    if (accepted && providedLevels && providedLevels < m_levels)
        ImgMipGenerate(m_bits, format, dims, nullptr, providedLevels, m_levels);
    m_ready = true;
    MarkReleased();
    // Changes queued before there were pixels can run only now that format, size and m_ready are
    // set.
    if (m_modHead)
        IGrTextureProcessModifications(this, false);
}

void CIGrTexture2dData::SetBlank(EGrFormat format, const Coord2u& dims, uint32_t levels) {
    m_format = format;
    m_dims = dims;
    m_levels = GrTextureLevelsFor(m_flags, format, dims, 0, levels);
    m_ready = true;
    MarkReleased();
    if (m_modHead)
        IGrTextureProcessModifications(this, false);
}

// The level count follows this object's own flags, so a copy without mip levels takes just level 0
// of a source that has 7. A source without a system copy gives a ready texture without one.
void CIGrTexture2dData::CopyFrom(CIGrTexture2dData* source) {
    ASSERT(m_flags & GR_TEXTURE_ENABLE_MODIFICATION);
    ASSERT(!IsRenderTarget());
    MemFree(m_bits);
    m_bits = nullptr;
    m_format = source->m_format;
    m_dims = source->m_dims;
    m_levels = GrTextureLevelsFor(m_flags, m_format, m_dims, source->m_bits ? source->m_levels : 0, 0);
    m_valid = source->m_valid;
    if (source->m_bits)
        m_bits = GrTextureCopyLevels(source->m_bits, m_format, m_dims, m_levels, source->m_levels);
    m_ready = true;
    MarkReleased();
}

// Each owner holds one reference on the data. m_readOnlyTexture remembers the shared owner without
// a reference, so RemoveOwner has to clear it before that owner is gone.
void CIGrTexture2dData::AddOwner(CGrTexture* owner, bool readOnly) {
    if (!(m_flags & GR_TEXTURE_ENABLE_MODIFICATION))
        ASSERT(!m_ownerCount);
    AddRef();
    ++m_ownerCount;
    if (readOnly) {
        ASSERT(!m_readOnlyTexture);
        m_readOnlyTexture = owner;
    }
}

void CIGrTexture2dData::RemoveOwner(CGrTexture* owner) {
    if (owner == m_readOnlyTexture)
        m_readOnlyTexture = nullptr;
    ASSERT(m_ownerCount);
    --m_ownerCount;
    if (!m_ownerCount)
        IGrTextureDropModifications(this, true);
    // Last, because this may destroy the object.
    Release();
}

// Returns an object that has no owner yet. Pixels are copied at once only if they are loaded and
// no changes wait; otherwise the copy is queued, since copying now would miss them, and the clone
// is returned before it is ready.
CIGrTexture2dData* CIGrTexture2dData::Clone(uint32_t flags) {
    ASSERT(!(m_flags & DDI_TEXTURE_TRANSFER_DEVICE));
    CIGrTexture2dData* copy = new CIGrTexture2dData(flags);
    copy->m_valid = m_valid;
    if (!m_modHead && m_ready)
        copy->CopyFrom(this);
    else
        IGrTextureQueueCopy(copy, this);
    return copy;
}

// The file is read first because waiting changes need pixels to act on. IGrTextureFileLoadNow does
// nothing if the texture is ready or its file is not open yet.
void CIGrTexture2dData::Update() {
    if (!IsReady() || m_modHead) {
        IGrTextureFileLoadNow(this);
        IGrTextureProcessModifications(this, true);
    }
}

// False means other owners share the data and the caller must clone it. True is more than an
// answer: the file entry has then left the cache.
bool CIGrTexture2dData::MakeExclusive() {
    if (m_ownerCount > 1)
        return false;
    // Later loads of the file must not see this texture's changes.
    IGrTextureFileForget(this);
    return true;
}

// ---------------------------------------------------------------------------
// Owners

CGrTexture::~CGrTexture() {
    // The callback runs while m_data is still attached; RemoveOwner may then destroy the data.
    if (m_closeProc)
        m_closeProc(this, m_closeData);
    m_data->RemoveOwner(this);
}

// 2D and cube handles carry the same key, so the owner may be of either type; code that needs one
// of them has to check IGrTextureGetType.
CGrTexture* IGrTextureFromHandle(HGrTexture texture) {
    return static_cast<CGrTexture*>(HandleGetObject(texture, HandleKey("grtx")));
}

CGrTexture* IGrTextureFromHandleChecked(HGrTexture texture) {
    const HandleRec* rec = (const HandleRec*)texture;
    if (!rec || !rec->object || rec->accessKey != HandleKey("grtx"))
        return nullptr;
    return static_cast<CGrTexture*>(rec->object);
}

CIGrTexture2dData* IGrTextureGetData(CGrTexture* owner) { return owner->m_data; }
uint32_t           IGrTextureGetId(CGrTexture* owner) { return owner->m_data->m_id; }
uint32_t           IGrTextureGetType(CGrTexture* owner) { return owner->m_data->GetTextureType(); }
bool               IGrTextureIsReady(CGrTexture* owner) { return owner->m_data->IsReady(); }
void               IGrTextureUpdate(CGrTexture* owner) { owner->m_data->Update(); }
uint32_t           IGrTextureGetCloneCount() { return CIGrTexture2dData::s_cloneCount; }

// No reference is taken for the caller, who must add one or make a handle.
CGrTexture* IGrTextureCreateObject(CIGrTexture2dData* data, bool readOnly) {
    ASSERT(data);
    CGrTexture* owner = new CGrTexture;
    owner->m_data = data;
    data->AddOwner(owner, readOnly);
    return owner;
}

void IGrTextureSetCloseCallback(CGrTexture* owner, GrTextureCloseProc proc, uintptr_t data) {
    owner->m_closeProc = proc;
    owner->m_closeData = data;
}

// Example: A and B share data D. A leaves D, a clone with the same flags is made and A joins it,
// while B keeps D and its id. A sole owner keeps its data, and no clone is counted.
void IGrTextureMakeWritable(CGrTexture* owner) {
    CIGrTexture2dData* data = owner->m_data;
    if (data->MakeExclusive())
        return;
    data->AddRef();  // the clone reads it after the owner lets it go
    data->RemoveOwner(owner);
    CIGrTexture2dData* copy = data->Clone(data->GetFlags());
    data->Release();
    owner->m_data = copy;
    copy->AddOwner(owner, false);
    ++CIGrTexture2dData::s_cloneCount;
}

HGrTexture IGrTextureMakeHandle(CGrTexture* owner) {
    ASSERT(PropIsInteractive());
    return (HGrTexture)HandleCreate(owner, "HGrTexture", HandleKey("grtx"), nullptr, nullptr);
}

// The owner with one reference.
static CGrTexture* GrTextureTakeOwner(CIGrTexture2dData* data, bool readOnly) {
    CGrTexture* owner = IGrTextureCreateObject(data, readOnly);
    owner->AddRef();
    return owner;
}

// The handle must exist before the reference is dropped, or the owner would be destroyed here.
static HGrTexture GrTextureHandleOf(CGrTexture* owner) {
    HGrTexture handle = IGrTextureMakeHandle(owner);
    owner->Release();
    return handle;
}

// Returns the owner with one reference for the caller to release. levels is both the count
// provided and the count wanted, so with GR_TEXTURE_FORCE_MIP_LEVELS the chain ends where the
// caller's does.
CGrTexture* IGrTextureCreate(const void* bits, uint32_t format, const uint32_t dims[2], uint32_t levels,
                             uint32_t flags) {
    ASSERT(bits);
    ASSERT(format < GR_FORMATS);
    ASSERT(!(ImgFmtClassify((EGrFormat)format) & IMG_FMT_PALETTED));
    Coord2u size = {dims[0], dims[1]};
    ASSERT(!CIGrTexture2dData::CheckDimsError(size));
    ASSERT(levels);
    CIGrTexture2dData* data = new CIGrTexture2dData(flags);
    // The transfer wish is read from the argument because the constructor removed it from the
    // stored flags.
    data->SetBits((ImgBits)bits, (EGrFormat)format, size, levels, levels, (flags & GR_TEXTURE_TRANSFER_OWNERSHIP) != 0,
                  nullptr);
    return GrTextureTakeOwner(data, !(flags & GR_TEXTURE_ENABLE_MODIFICATION));
}

HGrTexture GrTextureCreate(const void* bits, uint32_t format, const uint32_t dims[2], uint32_t levels,
                           uint32_t flags) {
    return GrTextureHandleOf(IGrTextureCreate(bits, format, dims, levels, flags));
}

HGrTexture GrTextureCreateBlank(uint32_t format, const uint32_t dims[2], uint32_t levels, uint32_t flags) {
    ASSERT(format < GR_FORMATS);
    ASSERT(!(ImgFmtClassify((EGrFormat)format) & IMG_FMT_PALETTED));
    Coord2u size = {dims[0], dims[1]};
    ASSERT(!CIGrTexture2dData::CheckDimsError(size));
    ASSERT(!levels || (flags & GR_TEXTURE_FORCE_MIP_LEVELS));
    CIGrTexture2dData* data = new CIGrTexture2dData(flags | GR_TEXTURE_ENABLE_MODIFICATION);
    data->SetBlank((EGrFormat)format, size, levels);
    return GrTextureHandleOf(GrTextureTakeOwner(data, false));
}

// Render targets follow the screen: any size, not only powers of two.
static HGrTexture GrTextureCreateTarget(const uint32_t dims[2], uint32_t format, uint32_t flags) {
    ASSERT(format < GR_FORMATS);
    Coord2u size = {dims[0], dims[1]};
    ASSERT(size.x && size.y);
    CIGrTexture2dData* data = new CIGrTexture2dData(flags);
    // Null bits set only the description, so the target is ready at once without a system copy.
    data->SetBits(nullptr, (EGrFormat)format, size, 1, 1, false, nullptr);
    return GrTextureHandleOf(GrTextureTakeOwner(data, false));
}

HGrTexture GrTextureCreateRenderTarget(const uint32_t dims[2], uint32_t withAlpha) {
    return GrTextureCreateTarget(dims, withAlpha ? GR_FORMAT_ARGB8888 : GR_FORMAT_XRGB8888, 0x10110);
}

HGrTexture GrTextureCreateRenderTargetEx(const uint32_t dims[2], uint32_t format, uint32_t preload) {
    return GrTextureCreateTarget(dims, format, preload ? 0x10310 : 0x10110);
}

// Changes size and format in place, for all handles of the target. Both are written before the id
// is released, so that whatever reads them after the release finds the new values.
void GrTextureResizeRenderTarget(HGrTexture texture, const uint32_t dims[2], uint32_t format) {
    CGrTexture* texturePtr = IGrTextureFromHandle(texture);
    ASSERT(texturePtr);
    ASSERT(IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D);
    CIGrTexture2dData* data = texturePtr->m_data;
    ASSERT(data->GetFlags() & DDI_TEXTURE_RENDER_TARGET);
    ASSERT(format < GR_FORMATS);
    data->m_dims = Coord2u{dims[0], dims[1]};
    data->m_format = (EGrFormat)format;
    IGrIdRelease(DDI_ID_TEXTURE, data->m_id);
}

// Copies no pixels. A modifiable texture gets a further owner on the same data, and
// IGrTextureMakeWritable makes the copy later if one of them is to change; otherwise the new
// handle shares the owner itself, including its close callback.
HGrTexture GrTextureClone(HGrTexture texture) {
    CGrTexture* texturePtr = IGrTextureFromHandle(texture);
    ASSERT(texturePtr);
    if (texturePtr->m_data->GetFlags() & GR_TEXTURE_ENABLE_MODIFICATION)
        return GrTextureHandleOf(GrTextureTakeOwner(texturePtr->m_data, false));
    return IGrTextureMakeHandle(texturePtr);
}
