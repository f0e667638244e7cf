// Texture sheets: many small pictures packed into one texture. Packing is a
// guillotine tree of rectangles: a leaf that is large enough is split once
// across and once along to fit a request exactly; freeing a leaf merges it
// with a free sibling, up the tree.
//
// Each allocation hands out an owner object on the whole sheet texture whose
// closing gives its rectangle back; those owners keep the texture alive past
// the sheet, and only free their records then.
#include "engine/gr/GrInt.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"
#include "base/rtl/Offset.h"
#include "base/rtl/Prop.h"

#include <vector>

// A rectangle of the sheet, x1 and y1 exclusive. A node has either two children that tile it
// exactly or none; used matters for leaves, and a used leaf is never split.
struct GrSheetNode {
    static constexpr uint32_t GUARD_VALUE = 0xc4ee1c4e;
    uint32_t     guardValue;
    GrSheetNode* parent;
    GrSheetNode* child[2];
    uint32_t     used;
    uint32_t     x0, y0, x1, y1;

    uint32_t Width() const { return x1 - x0; }
    uint32_t Height() const { return y1 - y0; }
    bool     IsLeaf() const { return !child[0] && !child[1]; }
};

// Ties an owner texture to its leaf. While the sheet lives, the record is either in m_allocs or
// kept in m_spare for reuse; sheet is null once the sheet is gone.
struct GrSheetRecord {
    TLink<GrSheetRecord> link;
    GrSheetNode*         node;
    CIGrRectangleSheet*  sheet;
};

class CIGrRectangleSheet : public CRefObject {
public:
    CIGrRectangleSheet(const Coord2u& dims, EGrFormat format, uint32_t flags);
    ~CIGrRectangleSheet() override;

    GrSheetNode* Find(uint32_t w, uint32_t h, GrSheetNode* node, bool testOnly);
    void         FreeNode(GrSheetNode* leaf);
    CGrTexture*  AllocRect(const Coord2u& size, const ImgLevel* bits, EGrFormat format, const Coord2u& bitsDims,
                           uint32_t levels, uint32_t rect[4]);
    void         CreateTexture();
    void         FreeRecord(GrSheetRecord* record);

    TList<GrSheetRecord>        m_allocs{(int32_t)RtlMemberOffset(&GrSheetRecord::link)};
    uint32_t                    m_flags;
    EGrFormat                   m_format;
    uint32_t                    m_totalTexels;
    // Sum of all free area, which may lie scattered: a request within this number can still find
    // no rectangle.
    uint32_t                    m_freeTexels;
    GrSheetNode*                m_root;
    CBlockPool                  m_pool;
    std::vector<GrSheetRecord*> m_spare;
    // Created by CreateTexture on first need and held by one reference until the sheet is
    // destroyed.
    CGrTexture*                 m_texture;

private:
    GrSheetNode* NewNode(GrSheetNode* parent, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    void         FreeTree(GrSheetNode* node);
};

GrSheetNode* CIGrRectangleSheet::NewNode(GrSheetNode* parent, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    GrSheetNode* node = (GrSheetNode*)m_pool.Alloc(sizeof(GrSheetNode), "GrSheetNode");
    *node = GrSheetNode{GrSheetNode::GUARD_VALUE, parent, {nullptr, nullptr}, 0, x0, y0, x1, y1};
    return node;
}

// Starts with a single free leaf covering the sheet; no texture exists yet.
CIGrRectangleSheet::CIGrRectangleSheet(const Coord2u& dims, EGrFormat format, uint32_t flags)
    : m_flags(flags), m_format(format), m_totalTexels(dims.x * dims.y), m_freeTexels(dims.x * dims.y),
      m_root(nullptr), m_texture(nullptr) {
    m_root = NewNode(nullptr, 0, 0, dims.x, dims.y);
    m_spare.reserve(64);
}

void CIGrRectangleSheet::FreeTree(GrSheetNode* node) {
    if (!node)
        return;
    FreeTree(node->child[0]);
    // Read before the node goes back to the pool, since its memory must not be touched afterwards.
    GrSheetNode* second = node->child[1];
    m_pool.Free(node);
    FreeTree(second);
}

CIGrRectangleSheet::~CIGrRectangleSheet() {
    if (m_texture)
        m_texture->Release();
    for (GrSheetRecord* record : m_spare)
        delete record;
    // Records still in use belong to owner textures that are open, so they are detached rather
    // than deleted. The null sheet tells SheetCloseProc to delete the record itself and leave the
    // freed tree alone.
    while (GrSheetRecord* record = m_allocs.Head()) {
        record->sheet = nullptr;
        m_allocs.Unlink(record);
    }
    ASSERT(m_root->guardValue == GrSheetNode::GUARD_VALUE);
    FreeTree(m_root);
    m_pool.FreeAll();
}

// Returns a leaf of exactly w by h, splitting a larger free one if needed, or null. testOnly
// leaves the leaf unmarked but still makes the splits, so the caller has to undo them with
// FreeNode.
GrSheetNode* CIGrRectangleSheet::Find(uint32_t w, uint32_t h, GrSheetNode* node, bool testOnly) {
    ASSERT(node);
    for (;;) {
        while (!node->IsLeaf()) {
            ASSERT(node->child[1]);
            // Tries the first child when its height equals the request, so pictures of equal
            // height fill a common strip before new space is cut. The other child is searched next
            // by the loop, without recursion.
            uint32_t first = h == node->child[0]->Height() ? 0 : 1;
            if (GrSheetNode* found = Find(w, h, node->child[first], testOnly))
                return found;
            node = node->child[1 - first];
        }
        if (node->used || node->Width() < w || node->Height() < h)
            return nullptr;
        if (node->Width() == w && node->Height() == h) {
            if (!testOnly)
                node->used = 1;
            return node;
        }
        GrSheetNode* parent = node->parent;
        // Chooses a cut by width or by height; at most two cuts reach the exact size. In an empty
        // 64x64 sheet, a 16x8 request first cuts off a 64x8 strip, then 16x8 from it. A second
        // 16x8 finds the strip by its height and gets {16, 0, 32, 8}. For a request with nonzero
        // sides neither half of a cut is empty.
        bool along = h == node->Height() || (parent && parent->child[0] == node && node->Width() != w);
        if (along) {
            node->child[0] = NewNode(node, node->x0, node->y0, node->x0 + w, node->y1);
            node->child[1] = NewNode(node, node->x0 + w, node->y0, node->x1, node->y1);
        } else {
            node->child[0] = NewNode(node, node->x0, node->y0, node->x1, node->y0 + h);
            node->child[1] = NewNode(node, node->x0, node->y0 + h, node->x1, node->y1);
        }
        node = node->child[0];
    }
}

// Frees a leaf and merges upwards while the sibling is a free leaf. After the two 16x8 requests
// traced in Find, freeing the first merges nothing because its sibling is split; freeing the
// second then merges all the way back to the root.
void CIGrRectangleSheet::FreeNode(GrSheetNode* node) {
    uint32_t rootArea = m_root->Width() * m_root->Height();
    for (;;) {
        ASSERT(node->guardValue == GrSheetNode::GUARD_VALUE);
        ASSERT(!node->child[0] && !node->child[1]);
        // Area is returned only for a leaf that was taken. Merged parents, and leaves from a
        // test-only Find, are not marked used, so they do not change the count.
        if (node->used) {
            m_freeTexels += node->Width() * node->Height();
            ASSERT(m_freeTexels <= rootArea);
        }
        node->used = 0;
        GrSheetNode* parent = node->parent;
        if (!parent)
            return;
        GrSheetNode* sibling = parent->child[parent->child[0] == node ? 1 : 0];
        if (!sibling->IsLeaf() || sibling->used)
            return;
        m_pool.Free(parent->child[0]);
        m_pool.Free(parent->child[1]);
        parent->child[0] = parent->child[1] = nullptr;
        node = parent;
    }
}

// Does nothing from the second call on, so callers may use it freely before touching m_texture.
void CIGrRectangleSheet::CreateTexture() {
    if (m_texture)
        return;
    Coord2u            size = {m_root->Width(), m_root->Height()};
    CIGrTexture2dData* data = new CIGrTexture2dData(m_flags | GR_TEXTURE_ENABLE_MODIFICATION);
    m_texture = IGrTextureCreateObject(data, false);
    m_texture->AddRef();
    if ((m_flags & GR_TEXTURE_CURSOR) && (size.x != 32 || size.y != 32)) {
        LogMsg(2, "Cursor dimensions must be %ux%u", 32u, 32u);
        return;
    }
    data->SetBlank(m_format, size, 0);
}

// Copies a picture into the sheet texture at (x, y).
static void SheetBlt(CIGrTexture2dData* data, const ImgLevel* bits, EGrFormat format, const Coord2u& dims,
                     uint32_t levels, uint32_t x, uint32_t y, const Coord2u& size) {
    // Writes at once, past the modification queue, which is why the data must already be ready.
    ASSERT(data->m_ready);
    bool fresh = false;
    // The pixel memory is allocated with the first picture; that case is announced with
    // MarkReleased below, later pictures with the dirty rectangle they cover.
    if (!data->m_bits) {
        data->m_bits = ImgMemAlloc(data->m_format, data->m_dims, data->m_levels, nullptr);
        fresh = true;
    }
    uint32_t passes = 0;
    ImgRect  source = {0, 0, size.x, size.y};
    ImgBltRect(data->m_bits, nullptr, data->m_format, Coord2u{x, y}, data->m_dims, nullptr, bits, nullptr, format,
               source, dims, nullptr, levels < data->m_levels ? levels : data->m_levels, 0, &passes);
    if (passes > 1)
        GrPerfReportSlowBlit(__FILE__, __LINE__, "ProcessBlt()", data->m_format, format, 0);
    if (fresh) {
        data->MarkReleased();
    } else {
        const uint32_t rect[4] = {x, y, x + size.x, y + size.y};
        data->AddDirtyRect(rect);
    }
}

// Runs when an owner texture closes, before or after the end of the sheet. With a live sheet the
// rectangle returns to the tree; otherwise only the record is left to delete.
static void SheetCloseProc(CGrTexture*, uintptr_t data) {
    GrSheetRecord* record = (GrSheetRecord*)data;
    if (record->sheet) {
        record->sheet->FreeRecord(record);
    } else {
        record->link.Unlink();
        delete record;
    }
}

void CIGrRectangleSheet::FreeRecord(GrSheetRecord* record) {
    m_allocs.Unlink(record);
    FreeNode(record->node);
    // Kept for the next AllocRect; the sheet's destructor deletes those left over.
    m_spare.push_back(record);
}

// Reserves a rectangle, writes its place to rect and copies the picture if there is one. Returns
// null when nothing fits, with rect untouched. The owner comes back without a reference taken for
// the caller.
CGrTexture* CIGrRectangleSheet::AllocRect(const Coord2u& size, const ImgLevel* bits, EGrFormat format,
                                          const Coord2u& bitsDims, uint32_t levels, uint32_t rect[4]) {
    if (bits)
        ASSERT(size.x <= bitsDims.x && size.y <= bitsDims.y);
    // Cheap refusal before the tree is searched.
    if (size.x * size.y > m_freeTexels)
        return nullptr;
    GrSheetNode* leaf = Find(size.x, size.y, m_root, false);
    if (!leaf)
        return nullptr;
    // Find marks the leaf but does not count it, so the area is subtracted here; FreeNode adds it
    // back.
    m_freeTexels -= size.x * size.y;
    ASSERT(rect);
    rect[0] = leaf->x0;
    rect[1] = leaf->y0;
    rect[2] = leaf->x1;
    rect[3] = leaf->y1;
    CreateTexture();
    if (bits) {
        if (m_flags & GR_TEXTURE_NO_MIP_LEVELS)
            ASSERT(levels == 1);
        SheetBlt(m_texture->m_data, bits, format, bitsDims, levels, leaf->x0, leaf->y0, size);
    }
    GrSheetRecord* record;
    if (!m_spare.empty()) {
        record = m_spare.back();
        m_spare.pop_back();
    } else {
        record = new GrSheetRecord;
    }
    // Both fields are set even for a reused record, which still holds the node of its former
    // allocation.
    record->sheet = this;
    record->node = leaf;
    m_allocs.Link(record, LIST_LINK_BEFORE, nullptr);
    // Each owner is a texture object of its own on the shared data, so its closing can be told
    // apart from the others and gives back just this record's rectangle.
    CGrTexture* owner = IGrTextureCreateObject(m_texture->m_data, false);
    IGrTextureSetCloseCallback(owner, SheetCloseProc, (uintptr_t)record);
    return owner;
}

// --- Internal interface -----------------------------------------------------------

CIGrRectangleSheet* IGrTextureSheetCreate(const uint32_t dims[2], uint32_t format, uint32_t flags) {
    return new CIGrRectangleSheet(Coord2u{dims[0], dims[1]}, (EGrFormat)format, flags);
}

void IGrTextureSheetDestroy(CIGrRectangleSheet* sheet) {
    if (!sheet)
        return;
    // IGrTextureSheetCreate hands out the sheet without taking a reference, so one is taken here
    // for Release to drop. Other holders keep the sheet alive.
    sheet->AddRef();
    sheet->Release();
}

CGrTexture* IGrTextureSheetAdd(CIGrRectangleSheet* sheet, const uint32_t size[2], const ImgLevel* bits,
                               uint32_t format, const uint32_t bitsDims[2], uint32_t levels, uint32_t rect[4]) {
    CGrTexture* owner = sheet->AllocRect(Coord2u{size[0], size[1]}, bits, (EGrFormat)format,
                                         Coord2u{bitsDims[0], bitsDims[1]}, levels, rect);
    // Unlike GrTextureSheetAlloc, which wraps the owner in a handle, this gives the caller a
    // counted reference.
    if (owner)
        owner->AddRef();
    return owner;
}

uint32_t IGrTextureSheetGetFree(CIGrRectangleSheet* sheet) { return sheet->m_freeTexels; }

// Null until the first allocation or request for the texture has created it.
CIGrTexture2dData* IGrTextureSheetGetData(CIGrRectangleSheet* sheet) {
    return sheet && sheet->m_texture ? sheet->m_texture->m_data : nullptr;
}

// --- Handles ---------------------------------------------------------------------

static CIGrRectangleSheet* SheetFromHandle(HGrTextureSheet sheet) {
    CIGrRectangleSheet* ptr = (CIGrRectangleSheet*)HandleGetObject(sheet, HandleKey("grts"));
    ASSERT(ptr);
    return ptr;
}

HGrTextureSheet GrTextureSheetCreate(const uint32_t dims[2]) {
    ASSERT(PropIsInteractive());
    CIGrRectangleSheet* sheet = IGrTextureSheetCreate(dims, GR_FORMAT_ARGB8888, 0x10110);
    return (HGrTextureSheet)HandleCreate(sheet, "HGrTextureSheet", HandleKey("grts"), nullptr, nullptr);
}

HGrTexture GrTextureSheetAlloc(HGrTextureSheet sheet, const uint32_t dims[2], uint32_t rect[4]) {
    CIGrRectangleSheet* ptr = SheetFromHandle(sheet);
    // Only reserves the space. Without bits the format, picture size and level count are not used,
    // so placeholders do.
    CGrTexture* owner = ptr->AllocRect(Coord2u{dims[0], dims[1]}, nullptr, GR_FORMATS, Coord2u{0, 0}, 0, rect);
    if (!owner)
        return nullptr;
    ASSERT(PropIsInteractive());
    return IGrTextureMakeHandle(owner);
}

bool GrTextureSheetCanFit(HGrTextureSheet sheet, const uint32_t dims[2]) {
    CIGrRectangleSheet* ptr = SheetFromHandle(sheet);
    uint32_t            area = dims[0] * dims[1];
    if (area > ptr->m_freeTexels)
        return false;
    if (area >= ptr->m_totalTexels / 4)
        return true;
    GrSheetNode* leaf = ptr->Find(dims[0], dims[1], ptr->m_root, true);
    // Undoes the splits of the trial search by merging the leaf back. It was never marked used, so
    // the free area stays as it was.
    if (leaf)
        ptr->FreeNode(leaf);
    return leaf != nullptr;
}

HGrTexture GrTextureSheetGetTexture(HGrTextureSheet sheet) {
    CIGrRectangleSheet* ptr = SheetFromHandle(sheet);
    ptr->CreateTexture();
    ASSERT(PropIsInteractive());
    // Each call makes a new texture object on the shared data. It has no close callback, so
    // closing it frees no rectangle.
    return IGrTextureMakeHandle(IGrTextureCreateObject(ptr->m_texture->m_data, false));
}

bool GrTextureSheetIsFull(HGrTextureSheet sheet) { return SheetFromHandle(sheet)->m_freeTexels == 0; }
