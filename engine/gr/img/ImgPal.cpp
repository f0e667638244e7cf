// Palettes: translucency test and the inverse palette (RGB 565 colour to the
// index of the nearest opaque palette entry).
//
// The colour cube is cut into 15 x 15 x 15 overlapping cells (cell k of a
// channel stands for 16k + 16 and holds the entries within about 16 of it),
// so each lookup compares a colour with the few entries of its cell. A cell
// without entries takes the one entry nearest to its centre.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <cstring>

namespace {

constexpr uint32_t CELLS = 15;
constexpr uint32_t CELL_COUNT = CELLS * CELLS * CELLS;
constexpr uint32_t MAX_MEMBERS = IMG_PALETTE_ENTRIES * 8 + CELL_COUNT;

inline uint32_t Channel(uint32_t c, uint32_t shift) { return (c >> shift) & 0xff; }

// Squared distance in RGB.
inline uint32_t DistSq(uint32_t r, uint32_t g, uint32_t b, uint32_t entry) {
    int32_t dr = (int32_t)r - (int32_t)Channel(entry, 16);
    int32_t dg = (int32_t)g - (int32_t)Channel(entry, 8);
    int32_t db = (int32_t)b - (int32_t)Channel(entry, 0);
    return (uint32_t)(dr * dr + dg * dg + db * db);
}

// The one or two cells of a channel value an entry belongs to.
inline uint32_t EntryCells(uint32_t v, uint32_t cells[2]) {
    if (v < 16) {
        cells[0] = 0;
        return 1;
    }
    if (v >= 240) {
        cells[0] = CELLS - 1;
        return 1;
    }
    cells[0] = v / 16 - 1;
    cells[1] = v / 16;
    return 2;
}

// The cell a colour's channel value is looked up in.
inline uint32_t LookupCell(uint32_t v) { return v < 8 ? 0 : v > 247 ? CELLS - 1 : (v + 8) / 16 - 1; }

struct CellLists {
    uint16_t start[CELL_COUNT + 1];
    uint8_t  members[MAX_MEMBERS];
};

// Calls visit(cell) for every cell the entry belongs to.
template <class F>
void ForEachCell(uint32_t entry, F visit) {
    uint32_t rc[2], gc[2], bc[2];
    uint32_t nr = EntryCells(Channel(entry, 16), rc), ng = EntryCells(Channel(entry, 8), gc),
             nb = EntryCells(Channel(entry, 0), bc);
    for (uint32_t i = 0; i < nr; ++i)
        for (uint32_t j = 0; j < ng; ++j)
            for (uint32_t k = 0; k < nb; ++k)
                visit((rc[i] * CELLS + gc[j]) * CELLS + bc[k]);
}

// Fills the lists (higher palette indices first); an empty cell gets the
// entry nearest its centre, the higher index of equals. Returns false when no
// entry takes part.
bool BuildCells(CellLists* lists, const uint32_t* palette) {
    uint16_t count[CELL_COUNT] = {};
    bool any = false;
    for (uint32_t i = 0; i < IMG_PALETTE_ENTRIES; ++i) {
        if (Channel(palette[i], 24) >= 128) {
            any = true;
            ForEachCell(palette[i], [&](uint32_t cell) { ++count[cell]; });
        }
    }
    if (!any)
        return false;
    uint32_t total = 0;
    for (uint32_t cell = 0; cell < CELL_COUNT; ++cell) {
        lists->start[cell] = (uint16_t)total;
        total += count[cell] ? count[cell] : 1;
    }
    lists->start[CELL_COUNT] = (uint16_t)total;
    uint16_t fill[CELL_COUNT];
    memcpy(fill, lists->start, sizeof(fill));
    for (uint32_t i = IMG_PALETTE_ENTRIES; i-- > 0;) {
        if (Channel(palette[i], 24) >= 128)
            ForEachCell(palette[i], [&](uint32_t cell) { lists->members[fill[cell]++] = (uint8_t)i; });
    }
    for (uint32_t cell = 0; cell < CELL_COUNT; ++cell) {
        if (count[cell])
            continue;
        uint32_t r = 16 * (cell / (CELLS * CELLS)) + 16, g = 16 * (cell / CELLS % CELLS) + 16,
                 b = 16 * (cell % CELLS) + 16;
        uint32_t best = 0, bestDist = 0xFFFFFFFF;
        for (uint32_t i = 0; i < IMG_PALETTE_ENTRIES; ++i) {
            if (Channel(palette[i], 24) < 128)
                continue;
            uint32_t d = DistSq(r, g, b, palette[i]);
            if (d <= bestDist) {
                bestDist = d;
                best = i;
            }
        }
        lists->members[lists->start[cell]] = (uint8_t)best;
    }
    return true;
}

}  // namespace

bool ImgPalHasAlpha(const uint32_t* palette) {
    for (uint32_t i = 0; i < IMG_PALETTE_ENTRIES; ++i) {
        if (Channel(palette[i], 24) != 255)
            return true;
    }
    return false;
}

uint8_t* ImgPalCreateInverse(const uint32_t* palette) {
    uint8_t* inverse = (uint8_t*)MEMALLOC(IMG_INVERSE_PALETTE_BYTES, 0);
    uint32_t transparent = 0;
    for (uint32_t i = 1; i < IMG_PALETTE_ENTRIES; ++i) {
        if (Channel(palette[i], 24) < Channel(palette[transparent], 24))
            transparent = i;
    }
    inverse[IMG_INVERSE_TRANSPARENT] = (uint8_t)transparent;

    CellLists* lists = (CellLists*)MEMALLOC(sizeof(CellLists), 0);
    if (!BuildCells(lists, palette)) {
        memset(inverse, (int)transparent, IMG_INVERSE_TRANSPARENT);
        MemFree(lists);
        return inverse;
    }
    for (uint32_t c = 0; c < IMG_INVERSE_TRANSPARENT; ++c) {
        uint32_t r = g_imgPrecTable[IMG_PREC_5TO8 + (c >> 11)];
        uint32_t g = g_imgPrecTable[IMG_PREC_6TO8 + ((c >> 5) & 0x3f)];
        uint32_t b = g_imgPrecTable[IMG_PREC_5TO8 + (c & 0x1f)];
        uint32_t cell = (LookupCell(r) * CELLS + LookupCell(g)) * CELLS + LookupCell(b);
        uint32_t best = 0, bestDist = 0xFFFFFFFF;
        // Members run from higher to lower indices: "<=" keeps the lower of equals.
        for (uint32_t m = lists->start[cell]; m < lists->start[cell + 1]; ++m) {
            uint32_t i = lists->members[m];
            uint32_t d = DistSq(r, g, b, palette[i]);
            if (d <= bestDist) {
                bestDist = d;
                best = i;
            }
        }
        inverse[c] = (uint8_t)best;
    }
    MemFree(lists);
    return inverse;
}

void ImgPalFreeInverse(uint8_t* inverse) {
    ASSERT(inverse);
    MemFree(inverse);
}
