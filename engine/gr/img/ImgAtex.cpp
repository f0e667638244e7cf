// The engine's own texture container: the DXT blocks of every mip level of one
// texture, with blocks of simple content replaced by run-length codes.
//
// File (little-endian):
//   0  u32 magic "ATEX", or "ATTX" for terrain textures
//   4  u32 FourCC of the format: "DXT1" .. "DXT5", "DXTA", "DXTL", "DXTN"
//   8  u16 width, u16 height of level 0
//   12 level records, level 0 first: u32 bytes (the record with this
//      header, more than 8), u32 flags (bits 0-4), then the level data.
// Level data: the bit stream of the passes present (32-bit words, bits taken
// from the top of each word, the last word completed with zeros); then the
// raw alpha parts (two words) of the blocks whose alpha is not done, then
// word 0 of the colour parts not done, then word 1 of the same blocks.
//
// Passes, in this order, each on the blocks not yet done for its part, coded
// as runs of 1 to 18 blocks of one class (run code "1" = 1, "00" + 4 bits
// (16 - (length - 1)) = 2..17, "01" = 18), then the class code:
//   1 (0x1, DXT1)          1 bit; class 1 = fully transparent three-colour block
//   2 (0x2, DXT2, DXT3)    4-bit alpha n first; "0", "10" alpha 0, "11" alpha n
//   4 (0x4, DXT4, DXT5, DXTA, DXTL)  8-bit alpha n, classes as pass 2
//   8 (0x8, colour parts)  24-bit colour c first; 1 bit; class 1 = solid c
// Blocks done by an earlier pass are skipped inside a run. A pass is written
// only when it saves space. Flag 0x10 on a 256 x 256 DXT2 or DXT3 level: the
// blocks of the four 128 x 128 terrain tiles' 8-pixel frames are left out and
// rebuilt on reading by mirroring the blocks just inside the frame.
//
// Pass 1 gives every transparent block the same endpoints, and pass 8 writes
// the colour its solid encoding reproduces: the colours of transparent texels
// and of that one solid colour may change; every other pixel is kept.
#include "engine/gr/img/Img.h"
#include "engine/gr/img/ImgDxtBlock.h"
#include "engine/gr/img/ImgFlip.h"
#include "base/compress/CmpIo.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"

#include <cstring>

using namespace imgdxt;

namespace {

#pragma pack(push, 1)
struct AtexHeader {
    uint32_t magic;
    uint32_t fourCC;
    uint16_t width;
    uint16_t height;
};
struct AtexLevel {
    uint32_t bytes;
    uint32_t flags;
};
#pragma pack(pop)
static_assert(sizeof(AtexHeader) == 12, "file header");
static_assert(sizeof(AtexLevel) == 8, "level header");

enum : uint32_t {
    ATEX_FLAG_TRANSPARENT = 0x1,
    ATEX_FLAG_ALPHA4 = 0x2,
    ATEX_FLAG_ALPHA8 = 0x4,
    ATEX_FLAG_COLOR = 0x8,
    ATEX_FLAG_TERRAIN_BORDERS = 0x10,
    ATEX_FLAGS_ALL = 0x1F,
};
constexpr uint32_t TERRAIN_BORDERS = 0xC0000003;
constexpr uint32_t TERRAIN_SIDE = 256;
constexpr uint32_t TERRAIN_BLOCKS_X = TERRAIN_SIDE / 4;
constexpr uint32_t MIN_FILE_BYTES = 20;
constexpr uint32_t MAX_RUN = 18;

constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return (uint32_t)(uint8_t)a | (uint32_t)(uint8_t)b << 8 | (uint32_t)(uint8_t)c << 16 | (uint32_t)(uint8_t)d << 24;
}
constexpr uint32_t FOURCC[8] = {FourCC('D', 'X', 'T', '1'), FourCC('D', 'X', 'T', '2'), FourCC('D', 'X', 'T', '3'),
                                FourCC('D', 'X', 'T', '4'), FourCC('D', 'X', 'T', '5'), FourCC('D', 'X', 'T', 'A'),
                                FourCC('D', 'X', 'T', 'L'), FourCC('D', 'X', 'T', 'N')};

bool FormatFromFourCC(uint32_t fourCC, EGrFormat* format) {
    for (uint32_t i = 0; i < 8; ++i) {
        if (FOURCC[i] == fourCC) {
            *format = (EGrFormat)(GR_FORMAT_DXT1 + i);
            return true;
        }
    }
    return false;
}

// Where the parts of a block lie, in 32-bit words.
struct BlockLayout {
    uint32_t words;      // 2 or 4
    bool     hasAlpha;   // alpha part at words 0-1
    bool     hasColor;   // colour part at word colorWord
    uint32_t colorWord;
};

BlockLayout LayoutOf(EGrFormat format) {
    uint32_t cls = ImgFmtClassify(format);
    BlockLayout l;
    l.words = ImgFmtGetBitCount(format) == 4 ? 2 : 4;
    l.hasAlpha = (cls & (IMG_FMT_ALPHA_MULTIBIT | IMG_FMT_NORMAL_MAP)) || format == GR_FORMAT_DXTL;
    l.hasColor = (cls & (IMG_FMT_COLOR | IMG_FMT_NORMAL_MAP)) != 0;
    l.colorWord = l.hasAlpha ? 2 : 0;
    return l;
}

bool RunsPass1(EGrFormat f) { return f == GR_FORMAT_DXT1; }
bool RunsPass2(EGrFormat f) { return f == GR_FORMAT_DXT2 || f == GR_FORMAT_DXT3; }
bool RunsPass4(EGrFormat f) {
    return f == GR_FORMAT_DXT4 || f == GR_FORMAT_DXT5 || f == GR_FORMAT_DXTA || f == GR_FORMAT_DXTL;
}
bool HasTerrainBorders(EGrFormat f, const Coord2u& dims) {
    return (f == GR_FORMAT_DXT2 || f == GR_FORMAT_DXT3) && dims.x == TERRAIN_SIDE && dims.y == TERRAIN_SIDE;
}
bool IsBorder(uint32_t v) { return (1u << (v & 31)) & TERRAIN_BORDERS; }

// One bit per block.
class CBlockSet {
public:
    explicit CBlockSet(uint32_t blocks) {
        m_bits = (uint32_t*)MEMALLOC(((size_t)blocks + 31) / 32 * 4 + 4, MEM_FLAG_ZERO);
    }
    ~CBlockSet() { MemFree(m_bits); }
    CBlockSet(const CBlockSet&) = delete;
    CBlockSet& operator=(const CBlockSet&) = delete;
    bool Test(uint32_t i) const { return (m_bits[i >> 5] >> (i & 31)) & 1; }
    void Set(uint32_t i) { m_bits[i >> 5] |= 1u << (i & 31); }

private:
    uint32_t* m_bits;
};

struct LevelState {
    uint32_t* blocks;  // the level's words
    uint32_t  count;   // blocks
    BlockLayout layout;
    CBlockSet alphaDone;
    CBlockSet colorDone;
    LevelState(uint8_t* level, uint32_t blockCount, const BlockLayout& l)
        : blocks((uint32_t*)level), count(blockCount), layout(l), alphaDone(blockCount), colorDone(blockCount) {}
    uint32_t* Block(uint32_t i) const { return blocks + (size_t)i * layout.words; }
    uint32_t* Color(uint32_t i) const { return Block(i) + layout.colorWord; }
    void MarkBorders() {
        for (uint32_t i = 0; i < count; ++i) {
            if (IsBorder(i % TERRAIN_BLOCKS_X) || IsBorder(i / TERRAIN_BLOCKS_X)) {
                alphaDone.Set(i);
                colorDone.Set(i);
            }
        }
    }
};

Coord2u LevelDims(const Coord2u& dims, uint32_t level) {
    Coord2u d = {dims.x >> level, dims.y >> level};
    d.x = d.x ? d.x : 1;
    d.y = d.y ? d.y : 1;
    return d;
}
uint32_t BlocksOf(const Coord2u& levelDims) { return ((levelDims.x + 3) / 4) * ((levelDims.y + 3) / 4); }

// The blocks a level record codes: all of them but the terrain borders it
// leaves out.
uint32_t CodedBlocksOf(EGrFormat format, const Coord2u& levelDims, uint32_t flags) {
    if (!(flags & ATEX_FLAG_TERRAIN_BORDERS) || !HasTerrainBorders(format, levelDims))
        return BlocksOf(levelDims);
    uint32_t inner = 0;
    for (uint32_t v = 0; v < TERRAIN_BLOCKS_X; ++v)
        inner += IsBorder(v) ? 0 : 1;
    return inner * inner;
}

// Whether `dataBytes` of level data can code `blocks` blocks at all. The
// cheapest code is a run of 18 blocks in 3 bits, a sixth of a bit a block;
// a raw block takes 64 bits or more. So a record may never declare more than
// six blocks per bit it holds, and a tiny file cannot make the reader
// allocate and walk a huge level.
bool CanCode(uint32_t dataBytes, uint32_t blocks) { return (uint64_t)dataBytes * 8 * 6 >= blocks; }

// ---------------------------------------------------------------------------
// Pass contents

// Pass 8 writes the colour that the solid encoding of the mode reproduces.
// Every colour settles within two steps; the bound only keeps the walk finite.
uint32_t SolidFixedPoint(uint32_t color, bool threeColour) {
    uint8_t block[8];
    for (uint32_t i = 0; i < 16; ++i) {
        ImgDxtEncodeSolid(block, color, threeColour);
        uint32_t next = ImgAtexSolidColor(block);
        if (next == color)
            break;
        color = next;
    }
    return color;
}

void ApplyPass(uint32_t pass, uint32_t cls, uint32_t value, EGrFormat format, LevelState* s, uint32_t i) {
    uint32_t* b = s->Block(i);
    switch (pass) {
    case 1:
        b[0] = 0xFFFFFFFE;
        b[1] = 0xFFFFFFFF;
        s->alphaDone.Set(i);
        s->colorDone.Set(i);
        break;
    case 2:
        b[0] = b[1] = cls == 1 ? 0 : value * 0x11111111u;
        s->alphaDone.Set(i);
        break;
    case 4:
        b[0] = cls == 1 ? 0 : value * 0x101u;
        b[1] = 0;
        s->alphaDone.Set(i);
        break;
    case 8: {
        uint8_t part[8];
        ImgDxtEncodeSolid(part, value, format == GR_FORMAT_DXT1);
        uint32_t* c = s->Color(i);
        c[0] = Load32(part);
        c[1] = Load32(part + 4);
        s->colorDone.Set(i);
        break;
    }
    default:
        ASSERT_NO_CASE(pass);
    }
}

bool PassIsOnColor(uint32_t pass) { return pass == 1 || pass == 8; }
uint32_t PassValueBits(uint32_t pass) { return pass == 2 ? 4 : pass == 4 ? 8 : pass == 8 ? 24 : 0; }
uint32_t PassClasses(uint32_t pass) { return pass == 2 || pass == 4 ? 3 : 2; }
bool Considered(uint32_t pass, const LevelState& s, uint32_t i) {
    return PassIsOnColor(pass) ? !s.colorDone.Test(i) : !s.alphaDone.Test(i);
}

// ---------------------------------------------------------------------------
// Reading

// Top 6 bits of the stream -> (code length << 8 | symbol).
struct RunTable {
    uint16_t entries[64];
    constexpr RunTable() : entries() {
        for (uint32_t v = 0; v < 64; ++v) {
            if (v & 0x20)
                entries[v] = 1 << 8 | 0;
            else if (v & 0x10)
                entries[v] = 2 << 8 | 17;
            else
                entries[v] = 6 << 8 | (16 - (v & 0xF));
        }
    }
};
constexpr RunTable RUN_TABLE{};

uint32_t ReadClass(CmpBitReader* r, uint32_t classes) {
    if (!r->Read(1))
        return 0;
    if (classes == 2)
        return 1;
    return r->Read(1) ? 2 : 1;
}

// False when a run passes the last block considered.
bool ReadPass(uint32_t pass, EGrFormat format, CmpBitReader* r, LevelState* s) {
    uint32_t value = r->Read(PassValueBits(pass));
    uint32_t classes = PassClasses(pass);
    uint32_t i = 0;
    for (;;) {
        while (i < s->count && !Considered(pass, *s, i))
            ++i;
        if (i == s->count)
            return true;
        uint32_t entry = RUN_TABLE.entries[r->Peek() >> 26];
        r->Consume(entry >> 8);
        uint32_t run = (entry & 0xFF) + 1;
        uint32_t cls = ReadClass(r, classes);
        while (run) {
            while (i < s->count && !Considered(pass, *s, i))
                ++i;
            if (i == s->count)
                return false;
            if (cls)
                ApplyPass(pass, cls, value, format, s, i);
            ++i;
            --run;
        }
    }
}

uint32_t ReadWord(const uint8_t* data, uint32_t words, uint32_t* cursor) {
    uint32_t w = *cursor < words ? Load32(data + 4 * (size_t)*cursor) : 0;
    ++*cursor;
    return w;
}

// Rebuilds a terrain border block from its mirror inside the tile frame.
void RebuildBorder(LevelState* s, uint32_t x, uint32_t y) {
    bool borderX = IsBorder(x), borderY = IsBorder(y);
    uint32_t xs = borderX ? x ^ 3 : x, ys = borderY ? y ^ 3 : y;
    uint32_t* dest = s->Block(y * TERRAIN_BLOCKS_X + x);
    memcpy(dest, s->Block(ys * TERRAIN_BLOCKS_X + xs), 16);
    ImgFlipInBlock((uint8_t*)dest, IMG_FLIP_KIND_EXPLICIT, Coord2u{4, 4}, borderX, borderY);
}

// A level without passes whose data holds every raw word: the parts go
// straight to their places (alpha parts in block order, then word 0 of every
// colour part, then word 1), with no set of done blocks. False (nothing
// written) for any other level.
bool DecodeRawLevel(const uint8_t* data, uint32_t dataBytes, uint32_t flags, const BlockLayout& l, uint8_t* out,
                    uint32_t blockCount) {
    uint64_t needed = (uint64_t)blockCount * ((l.hasAlpha ? 2 : 0) + (l.hasColor ? 2 : 0));
    if (flags || needed > dataBytes / 4)
        return false;
    const size_t   stride = (size_t)l.words * 4;
    const uint8_t* in = data;
    if (l.hasAlpha) {
        for (uint32_t i = 0; i < blockCount; ++i)
            memcpy(out + i * stride, in + (size_t)i * 8, 8);
        in += (size_t)blockCount * 8;
    }
    if (l.hasColor) {
        const uint8_t* half1 = in + (size_t)blockCount * 4;
        uint8_t*       color = out + (size_t)l.colorWord * 4;
        for (uint32_t i = 0; i < blockCount; ++i) {
            memcpy(color + i * stride, in + (size_t)i * 4, 4);
            memcpy(color + i * stride + 4, half1 + (size_t)i * 4, 4);
        }
    }
    return true;
}

bool DecodeLevel(const uint8_t* data, uint32_t dataBytes, uint32_t flags, EGrFormat format, const Coord2u& levelDims,
                 uint8_t* out, uint32_t blockCount) {
    if (DecodeRawLevel(data, dataBytes, flags, LayoutOf(format), out, blockCount))
        return true;
    LevelState s(out, blockCount, LayoutOf(format));
    uint32_t words = dataBytes / 4;
    uint32_t cursor = 0;
    bool borders = (flags & ATEX_FLAG_TERRAIN_BORDERS) && HasTerrainBorders(format, levelDims);
    if (borders)
        s.MarkBorders();
    if (flags) {
        CmpBitReader r;
        r.Init(data, dataBytes);
        static const uint32_t PASSES[4] = {1, 2, 4, 8};
        for (uint32_t pass : PASSES) {
            bool runs = pass == 1   ? (flags & ATEX_FLAG_TRANSPARENT) && RunsPass1(format)
                        : pass == 2 ? (flags & ATEX_FLAG_ALPHA4) && RunsPass2(format)
                        : pass == 4 ? (flags & ATEX_FLAG_ALPHA8) && RunsPass4(format)
                                    : (flags & ATEX_FLAG_COLOR) && s.layout.hasColor;
            if (runs && !ReadPass(pass, format, &r, &s))
                return false;
        }
        if (r.BitsConsumed() > (uint64_t)words * 32)
            return false;
        cursor = (uint32_t)((r.BitsConsumed() + 31) / 32);
    }
    if (s.layout.hasAlpha) {
        for (uint32_t i = 0; i < blockCount; ++i) {
            if (!s.alphaDone.Test(i)) {
                uint32_t* b = s.Block(i);
                b[0] = ReadWord(data, words, &cursor);
                b[1] = ReadWord(data, words, &cursor);
            }
        }
    }
    if (s.layout.hasColor) {
        for (uint32_t half = 0; half < 2; ++half) {
            for (uint32_t i = 0; i < blockCount; ++i) {
                if (!s.colorDone.Test(i))
                    s.Color(i)[half] = ReadWord(data, words, &cursor);
            }
        }
    }
    if (borders) {
        for (uint32_t i = 0; i < blockCount; ++i) {
            uint32_t x = i % TERRAIN_BLOCKS_X, y = i / TERRAIN_BLOCKS_X;
            if (IsBorder(x) || IsBorder(y))
                RebuildBorder(&s, x, y);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writing

// Run code of a run of 1..18 blocks.
void WriteRun(CmpBitWriter* w, uint32_t run) {
    if (run == 1)
        w->Write(1, 1);
    else if (run == MAX_RUN)
        w->Write(2, 1);
    else
        w->Write(6, 16 - (run - 1));
}
uint32_t RunBits(uint32_t run) { return run == 1 ? 1 : run == MAX_RUN ? 2 : 6; }
uint32_t ClassBits(uint32_t classes, uint32_t cls) { return classes == 2 ? 1 : cls ? 2 : 1; }
void WriteClass(CmpBitWriter* w, uint32_t classes, uint32_t cls) {
    if (classes == 2)
        w->Write(1, cls);
    else
        w->Write(cls ? 2 : 1, cls ? 1 + cls : 0);  // "0", "10", "11"
}

// Sorts colours ascending (byte-wise radix sort); scratch holds count words.
void RadixSort(uint32_t* values, uint32_t* scratch, uint32_t count) {
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        uint32_t start[257] = {};
        for (uint32_t i = 0; i < count; ++i)
            ++start[((values[i] >> shift) & 0xFF) + 1];
        for (uint32_t b = 0; b < 256; ++b)
            start[b + 1] += start[b];
        for (uint32_t i = 0; i < count; ++i)
            scratch[start[(values[i] >> shift) & 0xFF]++] = values[i];
        memcpy(values, scratch, (size_t)count * 4);
    }
}

bool SolidIndices(uint32_t indices) {
    return indices == 0 || indices == 0x55555555 || indices == 0xAAAAAAAA || indices == 0xFFFFFFFF;
}

// The value of a solid alpha part in *value; false when not solid.
bool SolidExplicit(const uint32_t* b, uint32_t* value) {
    uint32_t v = b[0] & 0xF;
    if (b[0] != v * 0x11111111u || b[1] != v * 0x11111111u)
        return false;
    *value = v;
    return true;
}
bool SolidInterp(const uint32_t* b, uint32_t* value) {
    uint64_t codes = ((uint64_t)b[1] << 16) | (b[0] >> 16);
    uint32_t code = codes & 7;
    if (codes != code * 0x249249249249ull)
        return false;
    uint32_t values[8];
    InterpAlphaValues(values, (const uint8_t*)b);
    *value = values[code];
    return true;
}

// Picks the pass value and the class of every considered block; returns the
// count of replaced blocks and the cost of the pass in bits in *cost.
uint32_t ClassifyPass(uint32_t pass, EGrFormat format, const LevelState& s, uint8_t* classes, uint32_t* value,
                      uint64_t* cost) {
    *value = 0;
    if (pass == 2 || pass == 4) {
        uint32_t counts[256] = {}, best = 0, bestCount = 0;
        for (uint32_t i = 0; i < s.count; ++i) {
            uint32_t v;
            const uint32_t* b = s.Block(i);
            if (Considered(pass, s, i) && (pass == 2 ? SolidExplicit(b, &v) : SolidInterp(b, &v)) && v &&
                ++counts[v] > bestCount) {
                bestCount = counts[v];
                best = v;
            }
        }
        ASSERT(pass != 2 || best <= 0x0f);
        *value = best;
        for (uint32_t i = 0; i < s.count; ++i) {
            uint32_t v;
            const uint32_t* b = s.Block(i);
            classes[i] = 0;
            if (Considered(pass, s, i) && (pass == 2 ? SolidExplicit(b, &v) : SolidInterp(b, &v)))
                classes[i] = v == 0 ? 1 : (best && v == best) ? 2 : 0;
        }
    } else if (pass == 1) {
        for (uint32_t i = 0; i < s.count; ++i) {
            const uint32_t* c = s.Color(i);
            classes[i] = Considered(pass, s, i) && c[1] == 0xFFFFFFFF && (c[0] & 0xFFFF) <= (c[0] >> 16);
        }
    } else {
        uint32_t* colors = (uint32_t*)MEMALLOC((size_t)s.count * 8 + 8, 0);
        uint32_t n = 0;
        for (uint32_t i = 0; i < s.count; ++i) {
            if (Considered(pass, s, i) && SolidIndices(s.Color(i)[1])) {
                uint32_t c = ImgAtexSolidColor(s.Color(i));
                if (c >> 24 == 0xFF)
                    colors[n++] = c;
            }
        }
        RadixSort(colors, colors + s.count + 1, n);
        uint32_t mode = 0, modeCount = 0;
        for (uint32_t i = 0; i < n;) {
            uint32_t j = i;
            while (j < n && colors[j] == colors[i])
                ++j;
            if (j - i > modeCount) {
                modeCount = j - i;
                mode = colors[i];
            }
            i = j;
        }
        MemFree(colors);
        for (uint32_t i = 0; i < s.count; ++i) {
            classes[i] = modeCount && Considered(pass, s, i) && SolidIndices(s.Color(i)[1]) &&
                         ImgAtexSolidColor(s.Color(i)) == mode;
        }
        *value = SolidFixedPoint(mode, format == GR_FORMAT_DXT1) & 0xFFFFFF;
    }

    uint32_t nClasses = PassClasses(pass), replaced = 0;
    uint64_t bits = PassValueBits(pass);
    for (uint32_t i = 0; i < s.count;) {
        if (!Considered(pass, s, i)) {
            ++i;
            continue;
        }
        uint32_t cls = classes[i], run = 0;
        while (i < s.count && run < MAX_RUN) {
            if (Considered(pass, s, i)) {
                if (classes[i] != cls)
                    break;
                ++run;
            }
            ++i;
        }
        bits += RunBits(run) + ClassBits(nClasses, cls);
        if (cls)
            replaced += run;
    }
    *cost = bits;
    return replaced;
}

void WritePass(uint32_t pass, uint32_t value, const uint8_t* classes, CmpBitWriter* w, LevelState* s) {
    uint32_t nClasses = PassClasses(pass);
    w->Write(PassValueBits(pass), value);
    for (uint32_t i = 0; i < s->count;) {
        if (!Considered(pass, *s, i)) {
            ++i;
            continue;
        }
        uint32_t cls = classes[i], run = 0, first = i;
        while (i < s->count && run < MAX_RUN) {
            if (Considered(pass, *s, i)) {
                if (classes[i] != cls)
                    break;
                ++run;
            }
            ++i;
        }
        WriteRun(w, run);
        WriteClass(w, nClasses, cls);
        if (cls) {
            for (uint32_t k = first; k < i; ++k) {
                if (classes[k]) {
                    if (pass == 1) {
                        s->alphaDone.Set(k);
                        s->colorDone.Set(k);
                    } else if (pass == 8) {
                        s->colorDone.Set(k);
                    } else {
                        s->alphaDone.Set(k);
                    }
                }
            }
        }
    }
}

// Writes one level record at out; returns its bytes.
uint32_t EncodeLevel(const uint8_t* level, EGrFormat format, const Coord2u& levelDims, bool terrain, uint8_t* out,
                     uint32_t room) {
    uint32_t blockCount = BlocksOf(levelDims);
    LevelState s((uint8_t*)level, blockCount, LayoutOf(format));
    AtexLevel header = {0, 0};
    if (terrain) {
        ASSERT(blockCount);
        header.flags |= ATEX_FLAG_TERRAIN_BORDERS;
        s.MarkBorders();
    }
    uint8_t* data = out + sizeof(AtexLevel);
    CmpBitWriter w;
    w.Init(data, room - (uint32_t)sizeof(AtexLevel));
    uint8_t* classes = (uint8_t*)MEMALLOC((size_t)blockCount + 1, 0);
    static const uint32_t PASSES[4] = {1, 2, 4, 8};
    for (uint32_t pass : PASSES) {
        bool candidate = pass == 1   ? RunsPass1(format)
                         : pass == 2 ? RunsPass2(format)
                         : pass == 4 ? RunsPass4(format)
                                     : s.layout.hasColor;
        if (!candidate)
            continue;
        uint32_t value;
        uint64_t cost;
        uint32_t replaced = ClassifyPass(pass, format, s, classes, &value, &cost);
        if (cost < 64ull * replaced) {
            header.flags |= pass;
            WritePass(pass, value, classes, &w, &s);
        }
    }
    MemFree(classes);
    uint32_t written = w.Flush();
    ASSERT(!w.Overflowed());
    uint32_t* raw = (uint32_t*)(data + written);
    uint32_t n = 0;
    auto put = [&](uint32_t word) { Store32((uint8_t*)(raw + n++), word); };
    if (s.layout.hasAlpha) {
        for (uint32_t i = 0; i < blockCount; ++i) {
            if (!s.alphaDone.Test(i)) {
                put(s.Block(i)[0]);
                put(s.Block(i)[1]);
            }
        }
    }
    if (s.layout.hasColor) {
        for (uint32_t half = 0; half < 2; ++half) {
            for (uint32_t i = 0; i < blockCount; ++i) {
                if (!s.colorDone.Test(i))
                    put(s.Color(i)[half]);
            }
        }
    }
    header.bytes = (uint32_t)sizeof(AtexLevel) + written + 4 * n;
    ASSERT(header.bytes <= room);
    memcpy(out, &header, sizeof(header));
    return header.bytes;
}

}  // namespace

uint32_t ImgAtexSolidColor(const void* colorPart) {
    uint32_t palette[4];
    uint32_t indices = ColorPalette(palette, (const uint8_t*)colorPart, 255);
    return palette[indices & 3];
}

bool ImgAtexProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels) {
    if (!data || bytes < MIN_FILE_BYTES)
        return false;
    AtexHeader h;
    memcpy(&h, data, sizeof(h));
    EGrFormat f;
    if ((h.magic != IMG_ATEX_MAGIC && h.magic != IMG_ATTX_MAGIC) || !FormatFromFourCC(h.fourCC, &f))
        return false;
    if (!h.width || !h.height)
        return false;
    const uint8_t* p = (const uint8_t*)data;
    uint32_t offset = sizeof(AtexHeader), count = 0;
    while (offset != bytes && ((h.width >> count) | (h.height >> count))) {
        if (bytes - offset < sizeof(AtexLevel))
            return false;
        AtexLevel l;
        memcpy(&l, p + offset, sizeof(l));
        if (l.bytes <= sizeof(AtexLevel) || l.bytes > bytes - offset || l.flags > ATEX_FLAGS_ALL)
            return false;
        if (!CanCode(l.bytes - (uint32_t)sizeof(AtexLevel),
                     CodedBlocksOf(f, LevelDims(Coord2u{h.width, h.height}, count), l.flags)))
            return false;
        ++count;
        offset += l.bytes;
    }
    Coord2u d = {h.width, h.height};
    if (!count || ImgMemCalcBlockBytes(f, d, count, false) >= IMG_MAX_BLOCK_BYTES)
        return false;
    *format = f;
    *dims = d;
    *levels = count;
    return true;
}

bool ImgAtexDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                   const ImgLevel* bits, uint32_t* palette) {
    ASSERT(!palette);
    const uint8_t* p = (const uint8_t*)data;
    uint32_t offset = sizeof(AtexHeader);
    for (uint32_t n = 0; n < levels; ++n) {
        AtexLevel l;
        if (!data || offset > bytes || bytes - offset < sizeof(AtexLevel)) {
            LogMsg(2, "ATEX image ends before level %u (%u bytes)", n, bytes);
            return false;
        }
        memcpy(&l, p + offset, sizeof(l));
        if (l.bytes <= sizeof(AtexLevel) || l.bytes > bytes - offset) {
            LogMsg(2, "ATEX level %u has a bad size %u (%u bytes left)", n, l.bytes, bytes - offset);
            return false;
        }
        Coord2u levelDims = LevelDims(dims, n);
        if (!DecodeLevel(p + offset + sizeof(AtexLevel), l.bytes - (uint32_t)sizeof(AtexLevel), l.flags, format,
                         levelDims, bits[n], BlocksOf(levelDims))) {
            LogMsg(2, "ATEX level %u codes more blocks or bits than it holds", n);
            return false;
        }
        offset += l.bytes;
    }
    return true;
}

bool ImgAtexEncode(const ImgLevel* bits, EGrFormat format, const Coord2u& dims, uint32_t levels, uint32_t magic,
                   TArray<uint8_t>* out) {
    if (format >= GR_FORMATS || !(ImgFmtClassify(format) & IMG_FMT_COMPRESSED) || !dims.x || !dims.y ||
        dims.x > 0xFFFF || dims.y > 0xFFFF || !levels)
        return false;
    uint32_t fourCC = 0;
    switch (format) {
    case GR_FORMAT_DXT1: case GR_FORMAT_DXT2: case GR_FORMAT_DXT3: case GR_FORMAT_DXT4:
    case GR_FORMAT_DXT5: case GR_FORMAT_DXTA: case GR_FORMAT_DXTL: case GR_FORMAT_DXTN:
        fourCC = FOURCC[format - GR_FORMAT_DXT1];
        break;
    default:
        ASSERT_NO_CASE(format);
        return false;
    }
    uint32_t bitCount = ImgFmtGetBitCount(format);
    uint64_t total = sizeof(AtexHeader);
    for (uint32_t n = 0; n < levels; ++n)
        total += ImgCalcLevelSize64(bitCount, Coord2u{DXT_BLOCK_CX, DXT_BLOCK_CY}, dims, n) + sizeof(AtexLevel);
    if (total >= IMG_MAX_BLOCK_BYTES || total > 0xFFFFFFFFu - out->Count())
        return false;
    uint32_t start = out->Count();
    uint8_t* file = out->New((uint32_t)total);
    AtexHeader h = {magic, fourCC, (uint16_t)dims.x, (uint16_t)dims.y};
    memcpy(file, &h, sizeof(h));
    uint32_t offset = sizeof(AtexHeader);
    for (uint32_t n = 0; n < levels; ++n) {
        Coord2u levelDims = LevelDims(dims, n);
        bool terrain = magic == IMG_ATTX_MAGIC && n == 0 && HasTerrainBorders(format, levelDims);
        uint32_t levelBytes = ImgCalcLevelSize(bitCount, Coord2u{DXT_BLOCK_CX, DXT_BLOCK_CY}, dims, n);
        offset += EncodeLevel(bits[n], format, levelDims, terrain, file + offset,
                              levelBytes + (uint32_t)sizeof(AtexLevel));
    }
    out->Trim(start + offset);
    return true;
}

bool ImgAtexEncodeAtex(const ImgLevel* bits, const uint32_t*, EGrFormat format, const Coord2u& dims,
                       uint32_t levels, TArray<uint8_t>* out) {
    return ImgAtexEncode(bits, format, dims, levels, IMG_ATEX_MAGIC, out);
}

bool ImgAtexEncodeAttx(const ImgLevel* bits, const uint32_t*, EGrFormat format, const Coord2u& dims,
                       uint32_t levels, TArray<uint8_t>* out) {
    return ImgAtexEncode(bits, format, dims, levels, IMG_ATTX_MAGIC, out);
}
