// The spatial partition: square cells over a world rectangle, one tag per
// cell an object covers, tags from a block pool.
#include "engine/services/Partition.h"
#include "base/os/Err.h"
#include "base/rtl/Math.h"

#include <algorithm>
#include <new>

namespace {

// A cell is chunkTilesXy tiles of 96 units; the visibility bits cover two
// tiles over five mip levels, which bounds chunkTilesXy to 2 .. 32.
constexpr float    TILE_SIZE = 96.0f;
constexpr uint32_t VIS_TILES_PER_BIT_XY = 2;
// Must stay the base-2 logarithm of the constant above.
constexpr uint32_t VIS_TILES_PER_BIT_XY_LOG2 = 1;
constexpr uint32_t VIS_MIP_LEVELS = 5;
constexpr uint32_t EMPTY_USER_WORD = 0xFFFFFFFF;

// Far edges are exclusive, so rectangles that only touch do not overlap. The all-zero rectangle of
// an unplaced record overlaps nothing, because no unsigned start is below 0.
bool Overlap(const PartCellRect& a, const PartCellRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
bool Inside(const PartCellRect& r, uint32_t x, uint32_t y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }

}  // namespace

// Each tag hangs in two lists at once, so the owner's head must be told to use ownerLink; the
// cells' heads use cellLink.
void PartitionRecordInit(PartitionRecord* record) {
    record->tags.SetLinkOffset(LIST_OFFSET(IPartition::Tag, ownerLink));
    record->x0 = record->y0 = record->x1 = record->y1 = 0;
    record->user[0] = record->user[1] = EMPTY_USER_WORD;
}

CPartition::CPartition()
    : m_created(0), m_dimsX(0), m_dimsY(0), m_inverse(0), m_valid{0, 0, 0, 0}, m_bounds{0, 0, 0, 0},
      m_cells(nullptr), m_recordOffset(0) {}

CPartition::~CPartition() { Destroy(); }

void CPartition::Create(const PartRect& bounds, uint32_t chunkTilesXy) {
    ASSERT(MathIsPow2(chunkTilesXy));
    ASSERT(chunkTilesXy >= VIS_TILES_PER_BIT_XY);
    // The limit works out to 1 << 6 = 64, so the largest power of two accepted is 32.
    ASSERT(chunkTilesXy < (1u << (VIS_TILES_PER_BIT_XY_LOG2 + VIS_MIP_LEVELS)));
    float side = (float)chunkTilesXy * TILE_SIZE;
    // Has to come before the old cells are deleted and the dims change, as Clear walks the old
    // grid to unlink the tags.
    if (m_created)
        Clear();
    m_created = 1;
    m_bounds = bounds;
    m_inverse = 1.0f / side;
    uint32_t dimsX = MathFloatToUnsigned((bounds.x1 - bounds.x0) * m_inverse);
    uint32_t dimsY = MathFloatToUnsigned((bounds.y1 - bounds.y0) * m_inverse);
    // Cell indices and exclusive ends are stored in 8 bits in tags and records, so 255 is the
    // largest side that fits.
    ASSERT(dimsX < 256);
    ASSERT(dimsY < 256);
    delete[] m_cells;
    m_dimsX = dimsX, m_dimsY = dimsY;
    m_valid = PartCellRect{0, 0, dimsX, dimsY};
    m_cells = new PartitionCell[dimsX * dimsY];
    // Rows are laid from the top edge down: with a top of 768 and a side of 384, row 0 spans y 384
    // to 768 and row 1 spans 0 to 384.
    float top = bounds.y1;
    for (uint32_t y = 0; y < dimsY; ++y) {
        float x0 = bounds.x0, bottom = top - side;
        for (uint32_t x = 0; x < dimsX; ++x) {
            PartitionCell& cell = m_cells[x + y * dimsX];
            cell.tags.SetLinkOffset(LIST_OFFSET(IPartition::Tag, cellLink));
            cell.rect = PartRect{x0, bottom, x0 + side, top};
            x0 += side;
        }
        top = bottom;
    }
}

void CPartition::Clear() {
    if (!m_created)
        return;
    for (uint32_t i = 0; i < m_dimsX * m_dimsY; ++i) {
        // Objects are reached only through their tags, so every object still placed must be alive
        // here, and also when the partition is destroyed. An object with several tags has its
        // record reset several times, with the same result.
        while (IPartition::Tag* tag = m_cells[i].tags.Head()) {
            // Read before the tag is freed, since the owner is known only from the tag.
            PartitionRecord* record = RecordOf(tag->owner);
            tag->cellLink.Unlink();
            tag->ownerLink.Unlink();
            tag->~Tag();
            m_pool.Free(tag);
            ResetRecord(record);
        }
    }
}

void CPartition::Destroy() {
    // Comes first because it needs the cells, the dims and m_created. A second Destroy finds
    // m_created at 0 and null cells, and does nothing more.
    Clear();
    m_gathered.SetCount(0);
    m_pool.FreeAll();
    delete[] m_cells;
    m_cells = nullptr;
    m_dimsX = m_dimsY = 0;
    m_valid = PartCellRect{0, 0, 0, 0};
    m_created = 0;
}

bool CPartition::Clip(const PartRect& rect, PartRect* clipped) const {
    clipped->x0 = std::max(rect.x0, m_bounds.x0);
    clipped->y0 = std::max(rect.y0, m_bounds.y0);
    clipped->x1 = std::min(rect.x1, m_bounds.x1);
    clipped->y1 = std::min(rect.y1, m_bounds.y1);
    // The comparison is strict: a rectangle that only touches the bounds, or has no area, counts
    // as a miss.
    return clipped->x0 < clipped->x1 && clipped->y0 < clipped->y1;
}

// Expects a clipped rectangle, so that no difference is negative before the unsigned conversion.
// Rows count downwards, so the top edge y1 gives the first row. With bounds 0 to 768 and a side of
// 384, x 100 to 400 and y 0 to 300 give columns 0 and 1 and row 1: {0, 1, 2, 2}.
PartCellRect CPartition::CellsOf(const PartRect& c) const {
    return PartCellRect{MathFloatToUnsignedFloor((c.x0 - m_bounds.x0) * m_inverse),
                        MathFloatToUnsignedFloor((m_bounds.y1 - c.y1) * m_inverse),
                        MathFloatToUnsignedCeil((c.x1 - m_bounds.x0) * m_inverse),
                        MathFloatToUnsignedCeil((m_bounds.y1 - c.y0) * m_inverse)};
}

PartCellRect CPartition::CalcCellRect(const PartRect& rect) const {
    PartRect clipped;
    if (!Clip(rect, &clipped))
        return PartCellRect{0, 0, 0, 0};
    return CellsOf(clipped);
}

void CPartition::GatherCells(const PartCellRect& cells) {
    ASSERT(m_created);
    // Each call replaces the previous result. The gathered pointers lead into m_cells and end with
    // the next Create or Destroy.
    m_gathered.Trim(0);
    uint32_t x0 = std::max(cells.x0, m_valid.x0), y0 = std::max(cells.y0, m_valid.y0);
    uint32_t x1 = std::min(cells.x1, m_valid.x1), y1 = std::min(cells.y1, m_valid.y1);
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            if (!Cell(x, y)->tags.IsEmpty())
                m_gathered.Add(Cell(x, y));
}

void CPartition::Update(void* object, const PartRect& rect) {
    ASSERT(m_created);
    PartRect clipped;
    if (!Clip(rect, &clipped)) {
        RemoveTag(object);
        return;
    }
    PartCellRect cells = CellsOf(clipped);
    // With bounds that are not whole cells the ceiling can land one past the grid, and tagging
    // there would reach beyond m_cells.
    cells.x1 = std::min(cells.x1, m_valid.x1);
    cells.y1 = std::min(cells.y1, m_valid.y1);
    PartitionRecord* record = RecordOf(object);
    // Copied now because removing the last tag zeroes the record, while the loop below still needs
    // the old cells.
    PartCellRect     old = {record->x0, record->y0, record->x1, record->y1};
    // A move within the same cells ends here without touching a tag.
    if (old.x0 == cells.x0 && old.y0 == cells.y0 && old.x1 == cells.x1 && old.y1 == cells.y1)
        return;
    // Only the difference is changed: from {2, 2, 4, 4} to {3, 2, 5, 4}, column 2 loses its two
    // tags and column 4 gains two. The shared cells keep at least one tag, so the user words
    // survive; a move to entirely separate cells resets them.
    if (Overlap(old, cells)) {
        RemoveTagsOutside(record, &cells);
        for (uint32_t y = cells.y0; y < cells.y1; ++y)
            for (uint32_t x = cells.x0; x < cells.x1; ++x)
                if (!Inside(old, x, y))
                    PlaceTags(object, record, PartCellRect{x, y, x + 1, y + 1});
    } else {
        if (old.x0 < old.x1 && old.y0 < old.y1)
            RemoveTagsOutside(record, nullptr);
        PlaceTags(object, record, cells);
    }
    // Clamping can leave no cells, for a rectangle in the strip beyond the last whole cell. No
    // tags were placed then, and the record is stored as all zeros.
    bool area = cells.x0 < cells.x1 && cells.y0 < cells.y1;
    record->x0 = area ? (uint8_t)cells.x0 : 0;
    record->y0 = area ? (uint8_t)cells.y0 : 0;
    record->x1 = area ? (uint8_t)cells.x1 : 0;
    record->y1 = area ? (uint8_t)cells.y1 : 0;
}

void CPartition::PlaceTagCircle(void* object, const float centre[2], float radius) {
    // Tags the enclosing square, so cells near its corners may hold the object without the circle
    // reaching them.
    Update(object, PartRect{centre[0] - radius, centre[1] - radius, centre[0] + radius, centre[1] + radius});
}

void CPartition::RemoveTag(void* object) {
    ASSERT(m_created);
    // Also resets the user words of an object that had no tags.
    RemoveTagsOutside(RecordOf(object), nullptr);
}

// Does not look for existing tags, so callers pass only cells where the object has none. The
// record's rectangle is left for Update to write.
void CPartition::PlaceTags(void* object, PartitionRecord* record, const PartCellRect& cells) {
    ASSERT(record->tags.LinkOffset() != LINK_OFFSET_UNINIT);
    for (uint32_t y = cells.y0; y < cells.y1; ++y) {
        for (uint32_t x = cells.x0; x < cells.x1; ++x) {
            // Built in a pool block, so removal calls the destructor by hand and returns the block
            // to the pool.
            IPartition::Tag* tag = new (m_pool.Alloc(sizeof(IPartition::Tag), __FILE__)) IPartition::Tag();
            tag->owner = object;
            tag->x = (uint8_t)x;
            tag->y = (uint8_t)y;
            record->tags.Link(tag, LIST_LINK_BEFORE, nullptr);
            Cell(x, y)->tags.Link(tag, LIST_LINK_BEFORE, nullptr);
        }
    }
}

void CPartition::RemoveTagsOutside(PartitionRecord* record, const PartCellRect* keep) {
    IPartition::Tag* tag = record->tags.Head();
    while (tag) {
        // Fetched before the tag may be freed, as its link goes with it.
        IPartition::Tag* next = record->tags.Next(tag);
        if (!keep || !Inside(*keep, tag->x, tag->y)) {
            // Both lists must let go of the tag before its block returns to the pool, or they
            // would lead into freed memory.
            tag->cellLink.Unlink();
            tag->ownerLink.Unlink();
            tag->~Tag();
            m_pool.Free(tag);
        }
        tag = next;
    }
    if (record->tags.IsEmpty())
        ResetRecord(record);
}

void CPartition::ResetRecord(PartitionRecord* record) {
    record->x0 = record->y0 = record->x1 = record->y1 = 0;
    record->user[0] = record->user[1] = EMPTY_USER_WORD;
}

namespace {

// A visibility rectangle reaches this many blocks before its grid origin.
constexpr int64_t VIS_RECT_LEAD_BLOCKS = 12;

uint32_t VisCorner(uint32_t in, int32_t origin, uint32_t shift) {
    // With shift 2, in = 13 is place 1 in block 3. An origin of 10 makes it block 3 - 10 + 12 = 5,
    // so the corner is 5 * 4 + 1 = 21; an origin of 20 gives -19, which becomes 0. Signed 64-bit
    // arithmetic keeps the negative step from wrapping.
    const int64_t inBlock = in & ((1u << shift) - 1);
    const int64_t corner = inBlock + (int64_t(in >> shift) - origin + VIS_RECT_LEAD_BLOCKS) * (int64_t(1) << shift);
    return corner < 0 ? 0 : static_cast<uint32_t>(corner);
}

}  // namespace

void PartitionRectToVisRect(const PartCellRect& in, const int32_t origin[2], uint32_t level, PartCellRect* out) {
    ASSERT(level < VIS_MIP_LEVELS);
    // Blocks are 16 units wide at level 0 and 1 unit at level 4.
    const uint32_t shift = VIS_MIP_LEVELS - 1 - level;
    out->x0 = VisCorner(in.x0, origin[0], shift);
    out->y0 = VisCorner(in.y0, origin[1], shift);
    // Uses the first corner just written together with the input's, so out must not be the same
    // object as in. For x from 13 to 15, a first corner of 21 gives 23, and one clamped to 0 gives
    // 2.
    out->x1 = in.x1 + out->x0 - in.x0;
    out->y1 = in.y1 + out->y0 - in.y0;
}
