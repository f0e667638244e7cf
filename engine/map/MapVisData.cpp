// The "VisData" chunk: the heights of tall props per map chunk, checked
// whole at load so that a query only decodes good blocks.
#include "engine/map/services/MapVis.h"
#include "base/os/Err.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/Array.h"
#include "base/rtl/Log.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t VISDATA_SIGNATURE = 0x44534956;  // "VISD"
constexpr uint32_t VISDATA_VERSION = 0;
constexpr uint32_t NO_DATA = 0xFFFFFFFF;
constexpr uint32_t CELLS_PER_CHUNK = 256;
constexpr float    CHUNK_UNITS = 3072.0f;

// Decodes one chunk's code from offset; false when it runs past the block or
// does not give exactly 256 cells. heights may be null (a check only).
bool Decode(const uint8_t* block, uint32_t bytes, uint32_t offset, float (*cells)[2]) {
    ByteReader in(block, bytes);
    // A chunk's code opens with two floats, then gives one byte per cell that stands for the
    // height base + byte * scale. Byte 0 means no prop and leaves the cell alone.
    float      base, scale;
    if (!in.Seek(offset) || !in.Read(&base) || !in.Read(&scale))
        return false;
    uint32_t cell = 0;
    int32_t        previous = -1;
    auto           put = [&](uint8_t b) {
        if (cells && b) {
            float h = base + (float)b * scale;
            // Only the top is raised, and only if the prop is higher. The bottom stays, so props
            // can be seen from afar but hide nothing.
            if (h < cells[cell][0])
                cells[cell][0] = h;
        }
        ++cell;
    };
    while (cell < CELLS_PER_CHUNK) {
        uint8_t b, count;
        if (!in.Read(&b))
            return false;
        put(b);
        // Two equal bytes in a row are followed by a count of further repeats: 5, 5, 3 fills five
        // cells, and 0, 0, 254 a whole empty chunk.
        if (b == previous) {
            if (!in.Read(&count))
                return false;
            // A run may not pass the 256th cell; this also keeps put inside the cells array.
            if (count > CELLS_PER_CHUNK - cell)
                return false;
            for (uint32_t i = 0; i < count; ++i)
                put(b);
            // Forgets the byte, so the same value after a run starts afresh instead of being taken
            // for a pair.
            previous = -1;
        } else {
            previous = b;
        }
    }
    return true;
}

}  // namespace

struct MapVisData {
    uint32_t        cols, rows;
    TArray<uint8_t> heights;
};

// Returns null for a refused chunk; otherwise the caller releases the result with
// MapVisDataDestroy.
MapVisData* MapVisDataLoad(const MapParams& params, uint32_t bytes, const void* data) {
    ByteReader in(data, bytes);
    uint32_t   header[2] = {0, 0}, n = 0;
    float      lift = 0;
    if (!in.Read(&header) || !in.Read(&lift) || !in.Read(&n) || header[0] != VISDATA_SIGNATURE ||
        header[1] != VISDATA_VERSION || n > in.Left()) {
        LogMsg(2, "VisData chunk refused (%u bytes)", bytes);
        return nullptr;
    }
    const uint8_t* block = in.Here();
    // A part chunk counts as a whole one: a width of 7000 units gives 3 columns.
    uint32_t       cols = (uint32_t)std::ceil((params.x1 - params.x0) / CHUNK_UNITS);
    uint32_t       rows = (uint32_t)std::ceil((params.y1 - params.y0) / CHUNK_UNITS);
    // The block opens with one 4-byte offset per chunk, counted from the block's start. The 64-bit
    // product can't wrap for a large map.
    uint64_t       table = (uint64_t)cols * rows * 4;
    bool           good = table <= n;
    for (uint32_t i = 0; good && i < cols * rows; ++i) {
        uint32_t offset;
        memcpy(&offset, block + 4 * i, 4);
        good = offset == NO_DATA || Decode(block, n, offset, nullptr);
    }
    if (!good) {
        LogMsg(2, "VisData chunk refused: a bad block");
        return nullptr;
    }
    MapVisData* vis = new MapVisData();
    vis->cols = cols;
    vis->rows = rows;
    vis->heights.Assign(block, n);
    // Set only once the data is accepted. MapVisReset would undo it, so the reset has to come
    // before the load.
    MapVisSetLift(lift);
    return vis;
}

void MapVisDataQuery(const MapVisData* vis, uint32_t chunkX, uint32_t chunkY, float (*cells)[2]) {
    if (chunkX >= vis->cols || chunkY >= vis->rows)
        return;
    uint32_t offset;
    // Copied out bytewise, since the heights are a plain byte array; chunks are stored row by row.
    memcpy(&offset, vis->heights.Ptr() + 4 * (chunkX + vis->cols * chunkY), 4);
    if (offset == NO_DATA)
        return;
    bool decoded = Decode(vis->heights.Ptr(), vis->heights.Count(), offset, cells);
    ASSERT(decoded);  // checked at load
}

void MapVisDataDestroy(MapVisData* visData) { delete visData; }
