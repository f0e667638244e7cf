// Spatial partition of the world plane (x, y).
//
// A rectangle is {x0, y0, x1, y1} with x0 < x1 and y0 < y1. Grid rows count
// from the top: row 0 is the row at the largest y. Cell rectangles are
// {x0, y0, x1, y1} of cell indices with x1 and y1 exclusive.
//
// CPartition divides a world rectangle into square cells of chunkTilesXy x 96
// units and keeps one tag in every cell an object's rectangle covers, so a
// query visits cells instead of objects. Every placed object carries a
// PartitionRecord at the offset its owner gives with SetRecordOffset; the
// owner sets up the record's tag list head with PartitionRecordInit before
// the first placement. Tags come from the partition's block pool.
//
// Preconditions are assertions. Rectangles outside the bounds are no error:
// they cover no cells. Game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/List.h"

#include <cstdint>

struct PartRect {
    float x0, y0, x1, y1;
};
struct PartCellRect {
    uint32_t x0, y0, x1, y1;
};

namespace IPartition {
struct Tag {
    void*      owner;
    uint8_t    x;
    uint8_t    y;
    TLink<Tag> cellLink;
    TLink<Tag> ownerLink;
};
}  // namespace IPartition

// Inside every placed object. The partition sets both user words to
// 0xFFFFFFFF when it removes the object's tags and otherwise leaves them to
// the callers.
struct PartitionRecord {
    TList<IPartition::Tag> tags;
    uint8_t                x0, y0, x1, y1;  // the cells occupied, all 0 for none
    uint32_t               user[2];
};
void PartitionRecordInit(PartitionRecord* record);

struct PartitionCell {
    TList<IPartition::Tag> tags;
    PartRect               rect;
};

class CPartition {
public:
    CPartition();
    ~CPartition();
    CPartition(const CPartition&) = delete;
    CPartition& operator=(const CPartition&) = delete;

    // chunkTilesXy is 2, 4, 8, 16 or 32; at most 255 cells on a side. A
    // created partition is cleared first.
    void Create(const PartRect& bounds, uint32_t chunkTilesXy);
    // Removes every tag; each owner's record gets the empty rectangle and
    // 0xFFFFFFFF twice. Nothing on a partition never created.
    void Clear();
    // Clears, then frees the gathered list, the tags and the cells.
    void Destroy();
    void SetRecordOffset(uint32_t offset) { m_recordOffset = offset; }

    // The cells covering rect, all 0 when it misses the bounds. May reach one
    // cell past the dims when the bounds are not whole cells.
    PartCellRect CalcCellRect(const PartRect& rect) const;
    // Fills the gathered list with the cells of the rectangle (clamped to the
    // grid) that hold at least one tag, row by row.
    void GatherCells(const PartCellRect& cells);
    const TArray<PartitionCell*>& Gathered() const { return m_gathered; }

    // Makes the object's tags cover exactly the cells under rect.
    void Update(void* object, const PartRect& rect);
    void PlaceTagCircle(void* object, const float centre[2], float radius);
    void RemoveTag(void* object);

    uint32_t DimsX() const { return m_dimsX; }
    uint32_t DimsY() const { return m_dimsY; }
    PartitionCell* Cell(uint32_t x, uint32_t y) const { return &m_cells[x + y * m_dimsX]; }

private:
    PartitionRecord* RecordOf(void* object) const { return (PartitionRecord*)((uint8_t*)object + m_recordOffset); }
    PartCellRect     CellsOf(const PartRect& clipped) const;
    bool             Clip(const PartRect& rect, PartRect* clipped) const;
    void             PlaceTags(void* object, PartitionRecord* record, const PartCellRect& cells);
    // Removes the object's tags inside keep-outside: those not in keep when
    // keep is given, else all.
    void             RemoveTagsOutside(PartitionRecord* record, const PartCellRect* keep);
    void             ResetRecord(PartitionRecord* record);

    uint32_t               m_created;
    uint32_t               m_dimsX, m_dimsY;
    float                  m_inverse;
    PartCellRect           m_valid;
    PartRect               m_bounds;
    PartitionCell*         m_cells;
    CBlockPool             m_pool;
    uint32_t               m_recordOffset;
    TArray<PartitionCell*> m_gathered;
};

// A cell rectangle of the visibility grid at mip level (0..4) brought to
// visibility-bit units around a grid origin (in blocks): with shift 4 -
// level, each corner keeps its place inside its block and its block is
// counted from 12 blocks before the origin; a negative first corner becomes
// 0, and the far corner keeps the rectangle's size.
void PartitionRectToVisRect(const PartCellRect& in, const int32_t origin[2], uint32_t level, PartCellRect* out);
