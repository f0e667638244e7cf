// Blocked sample maps of the terrain and their iterator.
//
// A CTileMap<T> holds (dims.x + 1) x (dims.y + 1) samples in blocks of 32 x 32
// (dims are multiples of 32): sample (x, y) is element (y % 32) * 32 + x % 32
// of block (x / 32, y / 32). The full blocks lie one after another in one
// allocation, followed by the packed edge blocks: the last block column holds
// only x = dims.x and the last block row only y = dims.y, so the right edge
// of block row j is column j % 32 of shared edge block j / 32, and the bottom
// strip of block column k (the last being the corner) is row k % 32 of its own
// shared edge block. Edge blocks start zeroed; full blocks are not cleared.
//
// CTileMapIter<T> walks a rectangle {x0, y0, x1, y1} (x1, y1 exclusive) row
// by row, a run of one block at a time. Seeking past the last block restarts
// at (0, 0).
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>
#include <cstring>

namespace ITerrain {

constexpr uint32_t TILE_BLOCK = 32;

struct Dims {
    uint32_t x, y;
};

struct Rect {
    uint32_t x0, y0, x1, y1;
};

template <class T>
class CTileMap {
public:
    CTileMap() = default;
    ~CTileMap() { Free(); }
    CTileMap(const CTileMap&) = delete;
    CTileMap& operator=(const CTileMap&) = delete;

    void Create(Dims dims) {
        Free();
        m_dims = dims;
        blocksX = dims.x / TILE_BLOCK + 1;
        blocksY = dims.y / TILE_BLOCK + 1;
        uint32_t fullX = dims.x / TILE_BLOCK, fullY = dims.y / TILE_BLOCK;
        uint32_t rightEdges = (fullY + TILE_BLOCK - 1) / TILE_BLOCK;
        uint32_t bottomEdges = (fullX + 1 + TILE_BLOCK - 1) / TILE_BLOCK;
        uint32_t full = fullX * fullY;
        size_t   elements = (size_t)(full + rightEdges + bottomEdges) * BLOCK_ELEMENTS;
        T*       storage = (T*)MEMALLOC(elements * sizeof(T), 0);
        T*       edges = storage + (size_t)full * BLOCK_ELEMENTS;
        memset((void*)edges, 0, (size_t)(rightEdges + bottomEdges) * BLOCK_ELEMENTS * sizeof(T));
        blocks.SetCount(blocksX * blocksY);
        for (uint32_t j = 0; j < fullY; ++j) {
            for (uint32_t i = 0; i < fullX; ++i)
                blocks[i + j * blocksX] = storage + (size_t)(i + j * fullX) * BLOCK_ELEMENTS;
            blocks[fullX + j * blocksX] = edges + (size_t)(j / TILE_BLOCK) * BLOCK_ELEMENTS + j % TILE_BLOCK;
        }
        T* bottom = edges + (size_t)rightEdges * BLOCK_ELEMENTS;
        for (uint32_t k = 0; k <= fullX; ++k)
            blocks[k + fullY * blocksX] =
                bottom + (size_t)(k / TILE_BLOCK) * BLOCK_ELEMENTS + (k % TILE_BLOCK) * TILE_BLOCK;
        m_storage = storage;
    }
    void Free() {
        MemFree(m_storage);
        m_storage = nullptr;
        blocks.SetCount(0);
    }

    Dims     GetDims() const { return m_dims; }
    uint32_t FullBlocks() const { return (m_dims.x / TILE_BLOCK) * (m_dims.y / TILE_BLOCK); }
    // Full block n (row-major over the full blocks).
    T* FullBlock(uint32_t n) { return m_storage + (size_t)n * BLOCK_ELEMENTS; }

    T& At(uint32_t x, uint32_t y) {
        ASSERT(x <= m_dims.x && y <= m_dims.y);
        return blocks[x / TILE_BLOCK + (y / TILE_BLOCK) * blocksX][(y % TILE_BLOCK) * TILE_BLOCK + x % TILE_BLOCK];
    }
    const T& At(uint32_t x, uint32_t y) const { return const_cast<CTileMap*>(this)->At(x, y); }

    // Fills every full block with value.
    void FillFull(T value) {
        size_t n = (size_t)FullBlocks() * BLOCK_ELEMENTS;
        for (size_t i = 0; i < n; ++i)
            m_storage[i] = value;
    }
    // The last column and row take the samples beside them; the corner takes
    // the sample above it.
    void CopyEdges() {
        for (uint32_t y = 0; y < m_dims.y; ++y)
            At(m_dims.x, y) = At(m_dims.x - 1, y);
        for (uint32_t x = 0; x < m_dims.x; ++x)
            At(x, m_dims.y) = At(x, m_dims.y - 1);
        At(m_dims.x, m_dims.y) = At(m_dims.x, m_dims.y - 1);
    }

    static constexpr uint32_t BLOCK_ELEMENTS = TILE_BLOCK * TILE_BLOCK;
    uint32_t                  blocksX = 0;
    uint32_t                  blocksY = 0;
    TArray<T*>                blocks;

private:
    Dims m_dims = {0, 0};
    T*   m_storage = nullptr;
};

template <class T>
class CTileMapIter {
public:
    void Init(CTileMap<T>* map, const Rect& rect) {
        m_map = map;
        m_rect = rect;
        Seek(rect.x0, rect.y0);
    }
    void Seek(uint32_t x, uint32_t y) {
        uint32_t index = x / TILE_BLOCK + (y / TILE_BLOCK) * m_map->blocksX;
        if (index >= m_map->blocks.Count()) {
            x = y = 0;
            index = 0;
            if (!m_map->blocks.Count()) {
                m_element = m_runStart = m_runEnd = nullptr;
                m_x = m_y = 0;
                return;
            }
        }
        m_x = x;
        m_y = y;
        m_block = m_map->blocks.Ptr() + index;
        uint32_t inBlock = TILE_BLOCK - x % TILE_BLOCK;
        m_run = m_rect.x1 > x ? (m_rect.x1 - x < inBlock ? m_rect.x1 - x : inBlock) : 0;
        m_element = m_runStart = *m_block + (y % TILE_BLOCK) * TILE_BLOCK + x % TILE_BLOCK;
        m_runEnd = m_element + (m_run ? m_run - 1 : 0);
    }
    // The current sample.
    T&       Get() { return *m_element; }
    uint32_t X() const { return m_x + (uint32_t)(m_element - m_runStart); }
    uint32_t Y() const { return m_y; }
    void     Next() {
        if (m_element != m_runEnd) {
            ++m_element;
            return;
        }
        m_x += m_run;
        if (m_x < m_rect.x1) {
            ++m_block;
            m_run = m_rect.x1 - m_x < TILE_BLOCK ? m_rect.x1 - m_x : TILE_BLOCK;
            m_element = m_runStart = *m_block + (m_y % TILE_BLOCK) * TILE_BLOCK;
            m_runEnd = m_element + m_run - 1;
        } else {
            Seek(m_rect.x0, m_y + 1);
        }
    }

private:
    CTileMap<T>* m_map = nullptr;
    Rect         m_rect = {0, 0, 0, 0};
    uint32_t     m_x = 0, m_y = 0;
    T**          m_block = nullptr;
    uint32_t     m_run = 0;
    T*           m_element = nullptr;
    T*           m_runStart = nullptr;
    T*           m_runEnd = nullptr;
};

}  // namespace ITerrain
