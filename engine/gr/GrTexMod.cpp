// Texture modification queue.
//
// A change of a modifiable texture (colour adjustment, blit, copy, removal
// of the top level, alpha unpacking) runs at once when the textures involved
// are ready with nothing pending and the frame's budget is not used up;
// otherwise it becomes a record joined to the lists of its target and, for
// blits and copies, its source. A record is applied only when it is first in
// both lists, so a blit reads its source after every earlier change of the
// source, and a texture still loading holds back everything issued after it.
// Recorded work runs at the end of each frame within the budget, and all of
// it when a device or a reader needs the texture now.
//
// Budget: adjustments and unpacks cost 1, blended blits 1 (10 when a side of
// the source is above 64), everything else nothing; 60 a frame unless the
// limit is turned off (0xFFFFFFFF). Changes of a texture whose file could not
// be used are accepted and change nothing; colour work on a texture that has
// no pixels yet (a blank texture before its first blit) is skipped. A blit
// into a texture without pixels zeroes the new copy unless the clipped
// rectangle covers it whole.
#include "engine/gr/GrInt.h"

#include "base/os/Mem.h"
#include "base/rtl/Log.h"
#include "base/rtl/Offset.h"

#include <cstring>

namespace {

enum : uint32_t {
    MOD_ADJUST_COLOR = 1,
    MOD_BLT = 3,
    MOD_COPY = 4,
    MOD_REMOVE_LEVEL = 7,
    MOD_UNPACK = 8,
};

// Costs are added after a change has run, so a frame can overshoot the limit: at a count of 59 a
// blended blit costing 10 still runs and leaves 69.
constexpr uint32_t MODIFY_LIMIT_DEFAULT = 60;
constexpr uint32_t MODIFY_UNLIMITED = 0xFFFFFFFF;
constexpr uint32_t BLEND_SMALL_SIDE = 64;
constexpr uint32_t BLEND_COST_SMALL = 1;
constexpr uint32_t BLEND_COST_LARGE = 10;

uint32_t s_modifyLimit = MODIFY_LIMIT_DEFAULT;
// Spent by immediate and recorded changes alike. IGrTextureModifyFrame does not reset it; that
// takes a call of IGrTextureResetModifyCount.
uint32_t s_modifyCount;

// Textures that have records, chained through their own m_pendingLink. LinkSide puts both the
// target and the source here, and IGrTextureProcessModifications takes a texture off once its list
// is empty.
TList<CIGrTexture2dData>& PendingList() {
    static TList<CIGrTexture2dData> list((int32_t)RtlMemberOffset(&CIGrTexture2dData::m_pendingLink));
    return list;
}

}  // namespace

// A record's place in the list of one texture. prev and next point to records rather than links,
// because a neighbour may refer to the same texture through its other side; LinkOf finds the right
// one.
struct GrModLink {
    CIGrTexture2dData* data = nullptr;
    GrModRecord*       prev = nullptr;
    GrModRecord*       next = nullptr;
};

// One postponed change, a member of up to two lists at once. Only the source is kept alive by a
// counted reference; the target is held by the plain pointer in m_linkTarget.
struct GrModRecord {
    CIGrTexture2dData* m_sourceRef = nullptr;
    GrModLink          m_linkSource;
    GrModLink          m_linkTarget;
    uint32_t           m_modType = 0;
    // m_modType tells which member is valid. MOD_COPY uses none of them.
    union {
        struct {
            float brightness, contrast, hue, saturation, value;
        } adjust;
        struct {
            uint32_t x, y, x0, y0, x1, y1, level, flags;
        } blt;
        uint32_t invalidate;
        uint32_t half;
    } m_params{};
};

namespace {

// The link of a record that refers to data.
GrModLink* LinkOf(GrModRecord* record, CIGrTexture2dData* data) {
    // The answer is unambiguous because NewRecord refuses a source equal to its target, and a
    // record without a source has null here, which matches no texture.
    if (record->m_linkSource.data == data)
        return &record->m_linkSource;
    ASSERT(record->m_linkTarget.data == data);
    return &record->m_linkTarget;
}

// Appends the record at the tail of the texture's list, so the list order is the order of issue. A
// null texture leaves the side unlinked, as for changes that have no source.
void LinkSide(GrModRecord* record, GrModLink* link, CIGrTexture2dData* data) {
    link->data = data;
    if (!data)
        return;
    PendingList().Link(data, LIST_LINK_BEFORE, nullptr);
    link->prev = data->m_modTail;
    if (!link->prev) {
        ASSERT(!data->m_modHead);
        data->m_modHead = record;
    } else {
        // The old tail may hold this texture as source while the new record holds it as target, so
        // its next pointer has to be looked up by texture.
        LinkOf(link->prev, data)->next = record;
    }
    data->m_modTail = record;
}

// Closes the gap in one texture's list, moving head or tail when the record was at an end. The
// texture stays on the pending list even if this empties its own list.
void UnlinkSide(GrModLink* link) {
    CIGrTexture2dData* data = link->data;
    if (!data) {
        ASSERT(!link->prev);
        ASSERT(!link->next);
        return;
    }
    if (link->prev)
        LinkOf(link->prev, data)->next = link->next;
    else
        data->m_modHead = link->next;
    if (link->next)
        LinkOf(link->next, data)->prev = link->prev;
    else
        data->m_modTail = link->prev;
    ASSERT(!data->m_modHead || data->m_modTail);
    link->prev = link->next = nullptr;
}

void DropRecord(GrModRecord* record) {
    // Both sides are unlinked before the source is released: the release may drop the last
    // reference, and UnlinkSide still reads and writes the source's list ends.
    UnlinkSide(&record->m_linkTarget);
    UnlinkSide(&record->m_linkSource);
    if (record->m_sourceRef)
        record->m_sourceRef->Release();
    delete record;
}

// Creates a record and appends it to the lists at once. The caller must still fill in m_params and
// then call Queue.
GrModRecord* NewRecord(CIGrTexture2dData* target, CIGrTexture2dData* source, uint32_t type) {
    ASSERT(target);
    if (type == MOD_BLT || type == MOD_COPY) {
        ASSERT(target != source);
        ASSERT(!source || !source->IsRenderTarget());
    }
    ASSERT(!target->IsRenderTarget());
    GrModRecord* record = new GrModRecord;
    if (source) {
        source->AddRef();
        record->m_sourceRef = source;
    }
    LinkSide(record, &record->m_linkSource, source);
    LinkSide(record, &record->m_linkTarget, target);
    record->m_modType = type;
    return record;
}

void WholeDirty(CIGrTexture2dData* data) {
    const uint32_t rect[4] = {0, 0, data->m_dims.x, data->m_dims.y};
    data->AddDirtyRect(rect);
}

// False when the processing operations must leave the texture alone.
bool CanProcess(CIGrTexture2dData* data) {
    if (!data->m_valid)
        return false;
    ASSERT(data->m_flags & GR_TEXTURE_ENABLE_MODIFICATION);
    ASSERT(!(data->m_flags & DDI_TEXTURE_RENDER_TARGET));
    return true;
}

void ProcessAdjustColor(CIGrTexture2dData* data, float brightness, float contrast, float hue, float saturation,
                        float value) {
    if (!CanProcess(data) || !data->m_bits)
        return;
    ImgAdjustMatrix matrix;
    ImgAdjustMatrixIdentity(&matrix);
    // Neutral settings (brightness 0, contrast 1, hue 0, saturation 1, value 1) leave the identity
    // matrix untouched. The pass over the pixels still runs then and still costs 1.
    if (brightness != 0 || contrast != 1)
        ImgAdjustMatrixBrightnessContrast(brightness, contrast, &matrix);
    if (hue != 0 || saturation != 1 || value != 1)
        ImgAdjustMatrixHsv(hue, saturation, value, &matrix);
    ImgAdjust(data->m_bits, data->m_format, data->m_dims, data->m_levels, &matrix);
    WholeDirty(data);
    s_modifyCount += 1;
}

void ProcessUnpack(CIGrTexture2dData* data, uint32_t half) {
    if (!CanProcess(data) || !data->m_bits)
        return;
    ImgUnpack(data->m_bits, data->m_format, data->m_dims, data->m_levels, half);
    WholeDirty(data);
    s_modifyCount += 1;
}

void ProcessRemoveLevel(CIGrTexture2dData* data, uint32_t invalidate) {
    if (!CanProcess(data))
        return;
    Coord2u block = ImgFmtGetBlockSize(data->m_format);
    // A side that has shrunk to one block ends the removal even if levels remain. With 4x4 blocks,
    // a 16x8 texture of 3 levels becomes 8x4 with 2 levels, and the next call is refused because
    // the height is 4.
    if (data->m_levels > 1 && data->m_dims.x != block.x && data->m_dims.y != block.y) {
        data->m_levels -= 1;
        data->m_dims.x = data->m_dims.x > 1 ? data->m_dims.x >> 1 : 1;
        data->m_dims.y = data->m_dims.y > 1 ? data->m_dims.y >> 1 : 1;
        // The size and level count are reduced first, as the reallocation is given the new values.
        // A texture without pixels just changes its description.
        if (data->m_bits)
            data->m_bits = ImgMemRealloc(data->m_bits, data->m_format, data->m_dims, data->m_levels);
        if (invalidate)
            data->MarkReleased();
    } else {
        LogMsg(2, "ProcessRemoveLevel(): Attempted to remove last level");
    }
}

// Copies the source rectangle {x0, y0, x1, y1}, in texels of the given source level, to (x, y) of
// the target. Callers make sure that both textures are ready and that no earlier change of either
// is outstanding.
void ProcessBlt(CIGrTexture2dData* data, CIGrTexture2dData* source, uint32_t x, uint32_t y, uint32_t x0, uint32_t y0,
                uint32_t x1, uint32_t y1, uint32_t level, uint32_t flags) {
    if (!data->m_valid)
        return;
    ASSERT(data->m_ready);
    if (!CanProcess(data))
        return;
    ASSERT(source->m_ready);
    if (!source->m_valid || !source->m_bits)
        return;
    // Past this check the source has at least one level from the given one on, so the unsigned
    // subtraction for the level count below cannot wrap.
    if (!data->m_levels || level >= source->m_levels) {
        LogMsg(2, "ProcessBlt(): Level offset beyond available level data");
        return;
    }
    uint32_t dw = data->m_dims.x ? data->m_dims.x : 1, dh = data->m_dims.y ? data->m_dims.y : 1;
    // A shift can take the shorter side to zero: an 8x2 source at level 2 gives 2x0, which is
    // corrected to 2x1.
    uint32_t sw = source->m_dims.x >> level, sh = source->m_dims.y >> level;
    sw = sw ? sw : 1;
    sh = sh ? sh : 1;
    // The position is clamped before it is subtracted from the target size, so that dw - x cannot
    // wrap. For a 64 wide target, x = 48, x0 = 0 and a 32 wide source, an x1 of 0xFFFFFFFF becomes
    // 32 and then 16, which fills columns 48 to 63. A position beyond the edge yields an empty
    // rectangle.
    x = x < dw ? x : dw;
    y = y < dh ? y : dh;
    x1 = x1 < sw ? x1 : sw;
    y1 = y1 < sh ? y1 : sh;
    x1 = x1 < dw - x + x0 ? x1 : dw - x + x0;
    y1 = y1 < dh - y + y0 ? y1 : dh - y + y0;
    // Leaving here comes before the allocation, so a blit that misses does not give a blank
    // texture pixels.
    if (x1 <= x0 || y1 <= y0) {
        LogMsg(2, "ProcessBlt(): Rectangle entirely outside bounds");
        return;
    }

    bool created = !data->m_bits;
    if (created) {
        data->m_bits = ImgMemAlloc(data->m_format, data->m_dims, data->m_levels, nullptr);
        bool covers = !x && !y && x1 - x0 == dw && y1 - y0 == dh;
        if (!covers)
            for (uint32_t l = 0; l < data->m_levels; ++l)
                memset(data->m_bits[l], 0, ImgCalcFormatLevelSize(data->m_format, data->m_dims, l));
    }

    // Levels both sides can supply. A source of 5 levels read from level 2 has 3; a target of 4
    // levels then gets its last one from ImgMipGenerate, if its format has a filter.
    uint32_t levels = source->m_levels - level < data->m_levels ? source->m_levels - level : data->m_levels;
    uint32_t passes = 0;
    // The position needs no test of its own: with equal sizes, an x above 0 would already have
    // clipped x1 below sw, and the same holds for y.
    if (dw == sw && dh == sh && !x0 && !y0 && x1 == sw && y1 == sh) {
        ImgBlt(data->m_bits, nullptr, data->m_format, nullptr, source->m_bits + level, nullptr, source->m_format,
               nullptr, Coord2u{sw, sh}, levels, flags, &passes);
        if (levels < data->m_levels && ImgMipHasFilter(data->m_format))
            ImgMipGenerate(data->m_bits, data->m_format, data->m_dims, nullptr, levels, data->m_levels);
    } else {
        ImgBltRect(data->m_bits, nullptr, data->m_format, Coord2u{x, y}, Coord2u{dw, dh}, nullptr,
                   source->m_bits + level, nullptr, source->m_format, ImgRect{x0, y0, x1, y1}, Coord2u{sw, sh},
                   nullptr, data->m_levels, flags, &passes);
    }
    if (passes > 1)
        GrPerfReportSlowBlit(__FILE__, __LINE__, "ProcessBlt()", data->m_format, source->m_format, flags);

    // Newly allocated pixels are announced with MarkReleased, changes to existing ones with a
    // dirty rectangle. That rectangle is exact only for a blit from source level 0; otherwise the
    // whole target is marked.
    if (created) {
        data->MarkReleased();
    } else if (!level) {
        const uint32_t rect[4] = {x, y, x + x1 - x0, y + y1 - y0};
        data->AddDirtyRect(rect);
    } else {
        WholeDirty(data);
    }
    // The cost follows the full size of the source, not the level or the rectangle: a 16x16 piece
    // of a 256x256 texture costs 10, a whole 64x64 texture 1.
    if (flags & GR_BLT_BLEND)
        s_modifyCount += (source->m_dims.x <= BLEND_SMALL_SIDE && source->m_dims.y <= BLEND_SMALL_SIDE)
                             ? BLEND_COST_SMALL
                             : BLEND_COST_LARGE;
}

// Runs a record without checking its turn; IGrTextureProcessModifications has already made sure
// that it heads the lists of both its textures.
void Apply(GrModRecord* record) {
    CIGrTexture2dData* target = record->m_linkTarget.data;
    switch (record->m_modType) {
    case MOD_ADJUST_COLOR: {
        const auto& p = record->m_params.adjust;
        ProcessAdjustColor(target, p.brightness, p.contrast, p.hue, p.saturation, p.value);
        break;
    }
    case MOD_BLT: {
        const auto& p = record->m_params.blt;
        ProcessBlt(target, record->m_sourceRef, p.x, p.y, p.x0, p.y0, p.x1, p.y1, p.level, p.flags);
        break;
    }
    case MOD_COPY: target->CopyFrom(record->m_sourceRef); break;
    case MOD_REMOVE_LEVEL: ProcessRemoveLevel(target, record->m_params.invalidate); break;
    case MOD_UNPACK: ProcessUnpack(target, record->m_params.half); break;
    default: ASSERT(!"No valid case for switch variable 'm_modType'");
    }
}

bool BudgetLeft() { return s_modifyCount < s_modifyLimit; }

// The target of a change after copy on write; asserts what every change needs.
CIGrTexture2dData* Writable(HGrTexture texture) {
    CGrTexture* texturePtr = IGrTextureFromHandle(texture);
    ASSERT(texturePtr);
    ASSERT(IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D);
    // m_data has to be read after this call, since copy on write can give the texture other data.
    IGrTextureMakeWritable(texturePtr);
    CIGrTexture2dData* data = texturePtr->m_data;
    ASSERT(data->GetFlags() & GR_TEXTURE_ENABLE_MODIFICATION);
    return data;
}

// An empty list is required even when the texture is ready, otherwise the new change would
// overtake those recorded before it.
bool Immediate(CIGrTexture2dData* data, bool budgeted) {
    return !data->m_modHead && data->m_ready && (!budgeted || BudgetLeft());
}

// The record is in its lists since NewRecord; this only marks the target.
void Queue(GrModRecord* record) { record->m_linkTarget.data->MarkReleased(); }

}  // namespace

// Applies the records of t from the head until one is blocked or the budget ends; force ignores
// the budget. If t waits with a blit into B while B still has an older colour change, a call for t
// stops at the blit. A call for B applies the colour change, finds the blit first in both lists,
// applies it and goes on with t.
void IGrTextureProcessModifications(CIGrTexture2dData* t, bool force) {
    GrModRecord* first = t->m_modHead;
    if (!first)
        return;
    // A copy into t may run before t is ready; any other first record has to wait.
    if (!t->m_ready && !(first->m_modType == MOD_COPY && first->m_linkTarget.data == t))
        return;
    if (!force && !BudgetLeft())
        return;
    // DropRecord may release the last reference to t when t is the source of the record.
    t->AddRef();
    while (GrModRecord* r = t->m_modHead) {
        if (!force && !BudgetLeft())
            break;
        // The texture on the record's other side, or null for a change that involves t alone.
        CIGrTexture2dData* other = r->m_linkTarget.data != t ? r->m_linkTarget.data : r->m_linkSource.data;
        if (other) {
            bool copyInto = r->m_modType == MOD_COPY && r->m_linkTarget.data == other;
            if (other->m_modHead != r || !(other->m_ready || copyInto)) {
                if (force && IGrTextureFileLoadNow(other))
                    continue;  // its pixels are here now: look again
                break;
            }
            other->AddRef();
        }
        ASSERT(r->m_linkTarget.data->m_modHead == r);
        ASSERT(!r->m_linkSource.data || r->m_linkSource.data->m_modHead == r);
        Apply(r);
        DropRecord(r);
        if (other) {
            // With the record gone, the other texture's next one may be free to run. The call can
            // come back to t and shorten its list, which is why the loop reads the head afresh
            // each time.
            IGrTextureProcessModifications(other, force);
            other->Release();
        }
    }
    if (!t->m_modHead)
        t->m_pendingLink.Unlink();
    t->Release();
}

// Discards records without applying them. An ownerless texture loses them from the tail only:
// changes of itself, and blits or copies into a target that is ownerless too and has nothing later
// recorded. With a colour change, a blit into an owned texture and an unpack, only the unpack
// goes, because the blit still needs the colour change.
void IGrTextureDropModifications(CIGrTexture2dData* data, bool ownerless) {
    if (!ownerless) {
        while (GrModRecord* r = data->m_modHead)
            DropRecord(r);
        return;
    }
    while (GrModRecord* r = data->m_modTail) {
        CIGrTexture2dData* target = r->m_linkTarget.data;
        if (target != data && !(target->m_modTail == r && !target->m_ownerCount))
            break;
        DropRecord(r);
    }
}

// Records the copy without trying to run it at once, so the target need not be ready.
void IGrTextureQueueCopy(CIGrTexture2dData* target, CIGrTexture2dData* source) {
    Queue(NewRecord(target, source, MOD_COPY));
}

void IGrTextureResetModifyCount() { s_modifyCount = 0; }

uint32_t IGrTextureGetModifyCount() { return s_modifyCount; }

void IGrTextureModifyFrame() {
    TList<CIGrTexture2dData>& pending = PendingList();
    // Both lists run through the same m_pendingLink, so a texture can be on one of them at a time.
    // A parked texture whose records get applied while another is processed is unlinked from here
    // in the same way.
    TList<CIGrTexture2dData>  waiting((int32_t)RtlMemberOffset(&CIGrTexture2dData::m_pendingLink));
    while (CIGrTexture2dData* t = pending.Head()) {
        IGrTextureProcessModifications(t, false);
        if (!BudgetLeft())
            break;
        // Still at the head with budget left means blocked. Parking it lets the loop reach the
        // next texture instead of trying this one forever.
        if (pending.Head() == t)
            waiting.Link(t, LIST_LINK_BEFORE, nullptr);  // its next record waits for another texture
    }
    while (CIGrTexture2dData* t = waiting.Head())
        pending.Link(t, LIST_LINK_AFTER, nullptr);
}

void GrTextureAdjustColor(HGrTexture texture, float brightness, float contrast, float hue, float saturation,
                          float value) {
    CIGrTexture2dData* data = Writable(texture);
    if (Immediate(data, true)) {
        ProcessAdjustColor(data, brightness, contrast, hue, saturation, value);
        return;
    }
    GrModRecord* record = NewRecord(data, nullptr, MOD_ADJUST_COLOR);
    record->m_params.adjust = {brightness, contrast, hue, saturation, value};
    Queue(record);
}

void GrTextureBlt(HGrTexture dest, const uint32_t pos[2], HGrTexture source, const uint32_t rect[4], uint32_t level,
                  uint32_t flags) {
    CGrTexture* sourcePtr = IGrTextureFromHandle(source);
    ASSERT(sourcePtr);
    ASSERT(IGrTextureGetType(sourcePtr) == DDI_TEXTURE_2D);
    CIGrTexture2dData* data = Writable(dest);
    CIGrTexture2dData* sourceData = sourcePtr->m_data;
    // Only the target is checked against the budget. A blit without blending costs nothing, yet is
    // recorded too once the budget is used up.
    if (Immediate(data, true) && Immediate(sourceData, false)) {
        ProcessBlt(data, sourceData, pos[0], pos[1], rect[0], rect[1], rect[2], rect[3], level, flags);
        return;
    }
    GrModRecord* record = NewRecord(data, sourceData, MOD_BLT);
    record->m_params.blt = {pos[0], pos[1], rect[0], rect[1], rect[2], rect[3], level, flags};
    Queue(record);
}

void GrTextureCopy(HGrTexture dest, const uint32_t pos[2], HGrTexture source, uint32_t flags) {
    // ProcessBlt clips this to the real size when it runs, so the source may still be loading and
    // its size unknown here.
    const uint32_t whole[4] = {0, 0, 0xFFFFFFFF, 0xFFFFFFFF};
    GrTextureBlt(dest, pos, source, whole, 0, flags);
}

void GrTextureRemoveLevel(HGrTexture texture, uint32_t invalidate) {
    CIGrTexture2dData* data = Writable(texture);
    // Costs nothing, so the immediate path ignores the budget; once recorded, it waits for budget
    // like other records.
    if (Immediate(data, false)) {
        ProcessRemoveLevel(data, invalidate);
        return;
    }
    GrModRecord* record = NewRecord(data, nullptr, MOD_REMOVE_LEVEL);
    record->m_params.invalidate = invalidate;
    Queue(record);
}

void GrTextureUnpack(HGrTexture texture, uint32_t half) {
    CIGrTexture2dData* data = Writable(texture);
    if (Immediate(data, true)) {
        ProcessUnpack(data, half ? 1 : 0);
        return;
    }
    GrModRecord* record = NewRecord(data, nullptr, MOD_UNPACK);
    record->m_params.half = half ? 1 : 0;
    Queue(record);
}

// Returns 0 for any format but DXT5 and for a texture that has no usable pixels.
uint32_t GrTextureSampleAlpha(HGrTexture texture, float u, float v, uint32_t level) {
    CGrTexture* texturePtr = IGrTextureFromHandle(texture);
    ASSERT(texturePtr);
    ASSERT(IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D);
    CIGrTexture2dData* data = texturePtr->m_data;
    // Pixels that are not in memory are read again from the file, if there is one; recorded
    // changes or unfinished loading are then settled by Update before sampling.
    if (!data->m_bits && data->m_valid && (data->m_flags & DDI_TEXTURE_TRANSFER_DEVICE) && data->m_file)
        data->Reload(true);
    if (data->m_modHead || !data->m_ready)
        data->Update();
    if (!data->m_valid || !data->m_bits || data->m_format != GR_FORMAT_DXT5)
        return 0;
    // Levels past the end use the last one: level 9 of a texture with 4 levels reads level 3.
    level = level < data->m_levels ? level : data->m_levels - 1;
    ImgLevel  bits;
    EGrFormat format;
    Coord2u   dims;
    data->GetLevel(level, &bits, &format, &dims);
    return ImgSampleAlpha(bits, format, dims, u, v);
}

// Zero lifts the limit, any other value restores 60. The count so far is kept.
void GrTextureSetModifyLimit(uint32_t enable) { s_modifyLimit = enable ? MODIFY_LIMIT_DEFAULT : MODIFY_UNLIMITED; }
