// Own texture container: exact bits, round trips over every format, terrain
// borders, and malformed files read from the end of readable memory.
#include <gtest/gtest.h>

#include "base/os/Mem.h"
#include "engine/gr/img/Img.h"
#include "engine/gr/img/ImgFlip.h"

#include <windows.h>

#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

const EGrFormat DXT_FORMATS[] = {GR_FORMAT_DXT1, GR_FORMAT_DXT2, GR_FORMAT_DXT3, GR_FORMAT_DXT4,
                                 GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_FORMAT_DXTL, GR_FORMAT_DXTN};

// Levels down to 1 x 1 by halving (the count a file of that size holds).
uint32_t ChainLevels(const Coord2u& d) {
    uint32_t n = 0;
    while ((d.x >> n) | (d.y >> n))
        ++n;
    return n;
}

struct Texture {
    EGrFormat format;
    Coord2u   dims;
    uint32_t  levels;
    ImgBits   bits;
    Texture(EGrFormat f, Coord2u d, uint32_t l) : format(f), dims(d), levels(l ? l : ChainLevels(d)) {
        bits = ImgMemAlloc(f, d, l, nullptr);
        for (uint32_t i = 0; i < levels; ++i)
            memset(bits[i], 0, Bytes(i));
    }
    ~Texture() { MemFree(bits); }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    uint32_t Bytes(uint32_t level) const { return ImgCalcFormatLevelSize(format, dims, level); }
    uint32_t BlockBytes() const { return ImgFmtGetBitCount(format) == 4 ? 8 : 16; }
    uint32_t Blocks(uint32_t level) const { return Bytes(level) / BlockBytes(); }
    uint8_t* Block(uint32_t level, uint32_t i) const { return bits[level] + (size_t)i * BlockBytes(); }
};

uint32_t Word(uint8_t* p) {
    uint32_t w;
    memcpy(&w, p, 4);
    return w;
}
void PutWord(uint8_t* p, uint32_t w) { memcpy(p, &w, 4); }

bool HasColorPart(EGrFormat f) { return f != GR_FORMAT_DXTA; }
bool HasAlphaPart(EGrFormat f) { return f != GR_FORMAT_DXT1; }
uint32_t ColorOffset(EGrFormat f) { return f == GR_FORMAT_DXT1 ? 0 : 8; }

// Random blocks; with solidRich most blocks are of the kinds the passes
// replace (transparent, solid alpha, solid colour of a few colours).
void FillBlocks(Texture* t, uint32_t seed, bool solidRich) {
    std::mt19937 rng(seed);
    for (uint32_t level = 0; level < t->levels; ++level) {
        for (uint32_t i = 0; i < t->Blocks(level); ++i) {
            uint8_t* b = t->Block(level, i);
            for (uint32_t k = 0; k < t->BlockBytes(); ++k)
                b[k] = (uint8_t)rng();
            if (!solidRich || rng() % 5 == 0)
                continue;
            uint32_t kind = rng() % 4;
            if (HasAlphaPart(t->format) && kind != 3) {
                bool expl = t->format == GR_FORMAT_DXT2 || t->format == GR_FORMAT_DXT3;
                uint32_t v = rng() % 3 == 0 ? 0 : 7 + rng() % 2;
                if (expl) {
                    PutWord(b, v * 0x11111111u);
                    PutWord(b + 4, v * 0x11111111u);
                } else {
                    uint32_t code = rng() % 8;
                    uint64_t codes = code * 0x249249249249ull;
                    b[0] = (uint8_t)(kind == 0 ? v * 30 : rng());
                    b[1] = (uint8_t)(kind == 0 ? v * 30 : rng());
                    for (uint32_t k = 0; k < 6; ++k)
                        b[2 + k] = (uint8_t)(codes >> (8 * k));
                }
            }
            if (HasColorPart(t->format) && kind != 2) {
                uint8_t* c = b + ColorOffset(t->format);
                static const uint32_t COLORS[3] = {0x123456, 0xFFAA00, 0x0040FF};
                if (t->format == GR_FORMAT_DXT1 && kind == 0) {
                    PutWord(c, 0x1000 | (0x2000u << 16));  // e0 <= e1, every index 3
                    PutWord(c + 4, 0xFFFFFFFF);
                } else {
                    ImgDxtEncodeSolid(c, COLORS[rng() % 3], false);
                }
            }
        }
    }
}

std::vector<uint8_t> Encode(const Texture& t, uint32_t magic) {
    TArray<uint8_t> out;
    EXPECT_TRUE(ImgAtexEncode(t.bits, t.format, t.dims, t.levels, magic, &out));
    return std::vector<uint8_t>(out.begin(), out.end());
}

Texture* Decode(const std::vector<uint8_t>& file, bool* ok) {
    EGrFormat format;
    Coord2u dims;
    uint32_t levels;
    *ok = false;
    if (!ImgAtexProbe(file.data(), (uint32_t)file.size(), &format, &dims, &levels))
        return nullptr;
    Texture* t = new Texture(format, dims, levels);
    *ok = ImgAtexDecode(file.data(), (uint32_t)file.size(), format, dims, levels, t->bits, nullptr);
    return t;
}

void DecodePixels(const Texture& t, uint32_t level, uint32_t i, uint32_t px[16]) {
    uint32_t alphaEnc, colorMode;
    ImgDxtGetFormatCoding(t.format, &alphaEnc, &colorMode);
    ImgDxtDecodeBlock(px, t.Block(level, i), alphaEnc, colorMode);
}

bool AllTransparent(const uint32_t px[16]) {
    for (uint32_t k = 0; k < 16; ++k) {
        if (px[k] >> 24)
            return false;
    }
    return true;
}

// Every pixel is kept except the colour of wholly transparent DXT1 blocks and
// the one solid colour the colour pass may move to a colour it reproduces.
void ExpectSamePixels(const Texture& a, const Texture& b) {
    ASSERT_EQ(a.levels, b.levels);
    for (uint32_t level = 0; level < a.levels; ++level) {
        std::set<uint32_t> moved;
        for (uint32_t i = 0; i < a.Blocks(level); ++i) {
            uint32_t pa[16], pb[16];
            DecodePixels(a, level, i, pa);
            DecodePixels(b, level, i, pb);
            if (!memcmp(pa, pb, sizeof(pa)))
                continue;
            if (a.format == GR_FORMAT_DXT1 && AllTransparent(pa) && AllTransparent(pb))
                continue;
            ASSERT_TRUE(HasColorPart(a.format)) << "level " << level << " block " << i;
            uint32_t indices = Word(a.Block(level, i) + ColorOffset(a.format) + 4);
            ASSERT_TRUE(indices == 0 || indices == 0x55555555 || indices == 0xAAAAAAAA || indices == 0xFFFFFFFF)
                << "level " << level << " block " << i;
            for (uint32_t k = 0; k < 16; ++k)
                ASSERT_EQ(pa[k] >> 24, pb[k] >> 24);
            moved.insert(ImgAtexSolidColor(b.Block(level, i) + ColorOffset(a.format)));
        }
        EXPECT_LE(moved.size(), 1u) << "level " << level;
    }
}

// The data copied to the end of a readable area followed by a page that
// cannot be read.
struct Guarded {
    uint8_t* base = nullptr;
    size_t   span = 0;
    uint8_t* data = nullptr;
    explicit Guarded(const std::vector<uint8_t>& bytes) {
        span = (bytes.size() / 4096 + 2) * 4096;
        base = (uint8_t*)VirtualAlloc(nullptr, span, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        DWORD old;
        if (!base || !VirtualProtect(base + span - 4096, 4096, PAGE_NOACCESS, &old))
            return;
        data = base + span - 4096 - bytes.size();
        memcpy(data, bytes.data(), bytes.size());
    }
    ~Guarded() {
        if (base)
            VirtualFree(base, 0, MEM_RELEASE);
    }
};

// Probes and, when the probe accepts, decodes; true when both succeed.
bool ReadGuarded(const std::vector<uint8_t>& file) {
    Guarded g(file);
    EXPECT_TRUE(g.data);
    EGrFormat format;
    Coord2u dims;
    uint32_t levels;
    if (!ImgAtexProbe(g.data, (uint32_t)file.size(), &format, &dims, &levels))
        return false;
    // A flipped size bit can describe an image of up to 2 GB: the probe's
    // answer is all such a file is tested for here.
    if (ImgMemCalcBlockBytes(format, dims, levels, false) > (64u << 20))
        return true;
    ImgBits bits = ImgMemAlloc(format, dims, levels, nullptr);
    bool ok = ImgAtexDecode(g.data, (uint32_t)file.size(), format, dims, levels, bits, nullptr);
    MemFree(bits);
    return ok;
}

std::vector<uint8_t> File(uint32_t magic, const char* fourCC, uint16_t w, uint16_t h,
                          const std::vector<uint32_t>& words) {
    std::vector<uint8_t> f(12 + 4 * words.size());
    memcpy(f.data(), &magic, 4);
    memcpy(f.data() + 4, fourCC, 4);
    memcpy(f.data() + 8, &w, 2);
    memcpy(f.data() + 10, &h, 2);
    for (size_t i = 0; i < words.size(); ++i)
        memcpy(f.data() + 12 + 4 * i, &words[i], 4);
    return f;
}

}  // namespace

// One level of n transparent DXT1 blocks: pass 1 alone, one or two runs.
TEST(ImgAtex, TransparentRunsCodeToKnownBits) {
    const struct {
        uint32_t blocks, word;
    } cases[] = {{18, 0x60000000}, {19, 0x78000000}, {1, 0xC0000000}, {2, 0x3E000000}};
    for (const auto& c : cases) {
        Texture t(GR_FORMAT_DXT1, Coord2u{4 * c.blocks, 4}, 1);
        for (uint32_t i = 0; i < c.blocks; ++i) {
            PutWord(t.Block(0, i), 0x1234u | 0x5678u << 16);  // e0 <= e1: three colours
            PutWord(t.Block(0, i) + 4, 0xFFFFFFFF);
        }
        std::vector<uint8_t> f = Encode(t, IMG_ATEX_MAGIC);
        ASSERT_EQ(24u, f.size()) << c.blocks;
        EXPECT_EQ(12u, Word(&f[12])) << c.blocks;
        EXPECT_EQ(1u, Word(&f[16])) << c.blocks;
        EXPECT_EQ(c.word, Word(&f[20])) << c.blocks;
        bool ok;
        Texture* back = Decode(f, &ok);
        ASSERT_TRUE(ok);
        for (uint32_t i = 0; i < c.blocks; ++i) {
            EXPECT_EQ(0xFFFFFFFEu, Word(back->Block(0, i)));
            EXPECT_EQ(0xFFFFFFFFu, Word(back->Block(0, i) + 4));
        }
        delete back;
    }
}

TEST(ImgAtex, RoundTripsKeepPixelsInEveryFormat) {
    const Coord2u sizes[] = {{37, 23}, {64, 64}, {1, 1}, {4, 200}};
    uint32_t seed = 1;
    for (EGrFormat format : DXT_FORMATS) {
        for (const Coord2u& dims : sizes) {
            for (bool solidRich : {false, true}) {
                Texture t(format, dims, 0);
                FillBlocks(&t, seed++, solidRich);
                std::vector<uint8_t> f = Encode(t, IMG_ATEX_MAGIC);
                uint64_t raw = 12;
                for (uint32_t l = 0; l < t.levels; ++l)
                    raw += 8 + t.Bytes(l);
                EXPECT_LE(f.size(), raw);
                if (solidRich && dims.x >= 64 && format != GR_FORMAT_DXTN) {
                    EXPECT_LT(f.size() * 10, raw * 9) << ImgFmtGetName(format);
                }
                bool ok;
                Texture* back = Decode(f, &ok);
                ASSERT_TRUE(back);
                ASSERT_TRUE(ok);
                EXPECT_EQ(dims.x, back->dims.x);
                EXPECT_EQ(dims.y, back->dims.y);
                SCOPED_TRACE(ImgFmtGetName(format));
                ExpectSamePixels(t, *back);
                // A second trip changes nothing more.
                std::vector<uint8_t> again = Encode(*back, IMG_ATEX_MAGIC);
                EXPECT_EQ(f, again);
                delete back;
            }
        }
    }
}

// Levels of raw blocks only come back byte for byte, whether their data holds
// every word or ends early (the missing words read as zeros).
TEST(ImgAtex, RawLevelsComeBackByteForByte) {
    uint32_t seed = 40;
    for (EGrFormat format : {GR_FORMAT_DXT1, GR_FORMAT_DXT3, GR_FORMAT_DXT5, GR_FORMAT_DXTA}) {
        SCOPED_TRACE(ImgFmtGetName(format));
        Texture t(format, Coord2u{64, 32}, 0);
        FillBlocks(&t, seed++, false);
        std::vector<uint8_t> f = Encode(t, IMG_ATEX_MAGIC);
        ASSERT_EQ(0u, Word(&f[16])) << "level 0 has no passes";
        bool ok;
        Texture* back = Decode(f, &ok);
        ASSERT_TRUE(ok);
        for (uint32_t l = 0; l < t.levels; ++l)
            EXPECT_EQ(0, memcmp(t.bits[l], back->bits[l], t.Bytes(l))) << l;
        delete back;

        // The last level's record one word shorter, its final word gone:
        // only that word of its last block reads as zero.
        std::vector<uint8_t> cut = f;
        uint32_t offset = 12;
        for (uint32_t l = 0; l + 1 < t.levels; ++l)
            offset += Word(&cut[offset]);
        ASSERT_LT(offset + 4, cut.size());
        uint32_t shorter = Word(&cut[offset]) - 4;
        cut.resize(cut.size() - 4);
        memcpy(cut.data() + offset, &shorter, 4);
        back = Decode(cut, &ok);
        ASSERT_TRUE(ok);
        uint32_t last = t.levels - 1;
        std::vector<uint8_t> expected(t.bits[last], t.bits[last] + t.Bytes(last));
        uint32_t lastWord = HasColorPart(format) ? ColorOffset(format) + 4 : 4;
        memset(&expected[(t.Blocks(last) - 1) * t.BlockBytes() + lastWord], 0, 4);
        EXPECT_EQ(0, memcmp(expected.data(), back->bits[last], expected.size()));
        delete back;
    }
}

// A run may span blocks an earlier pass took; alpha ties go to the value that
// reached the count first.
TEST(ImgAtex, PassesSkipDoneBlocksAndPickTheFirstModeOnTies) {
    // Red, transparent, red: pass 1 "1 0", "1 1", "1 0"; pass 8 red, then one
    // run of two that spans the transparent block.
    Texture dxt1(GR_FORMAT_DXT1, Coord2u{12, 4}, 1);
    ImgDxtEncodeSolid(dxt1.Block(0, 0), 0xFF0000, false);
    PutWord(dxt1.Block(0, 1), 0x00010000);
    PutWord(dxt1.Block(0, 1) + 4, 0xFFFFFFFF);
    ImgDxtEncodeSolid(dxt1.Block(0, 2), 0xFF0000, false);
    std::vector<uint8_t> golden = Encode(dxt1, IMG_ATEX_MAGIC);
    ASSERT_EQ(12u + 16u, golden.size());
    EXPECT_EQ(16u, Word(&golden[12]));
    EXPECT_EQ(9u, Word(&golden[16]));
    EXPECT_EQ(0xBBFC0000u, Word(&golden[20]));
    EXPECT_EQ(0xF8000000u, Word(&golden[24]));
    bool decoded;
    Texture* red = Decode(golden, &decoded);
    ASSERT_TRUE(decoded);
    ExpectSamePixels(dxt1, *red);
    delete red;

    Texture t(GR_FORMAT_DXT3, Coord2u{16, 4}, 1);
    const uint32_t alpha[4] = {5, 0, 9, 9};  // 5 first, then 9 twice: 9 wins
    const uint32_t alpha2[4] = {5, 9, 5, 9};  // equal counts: 5 reached 2 first
    for (const uint32_t* values : {alpha, alpha2}) {
        for (uint32_t i = 0; i < 4; ++i) {
            PutWord(t.Block(0, i), values[i] * 0x11111111u);
            PutWord(t.Block(0, i) + 4, values[i] * 0x11111111u);
            ImgDxtEncodeSolid(t.Block(0, i) + 8, 0x808080, false);
        }
        std::vector<uint8_t> f = Encode(t, IMG_ATEX_MAGIC);
        uint32_t flags = Word(&f[16]);
        EXPECT_EQ(0xAu, flags);  // both passes
        EXPECT_EQ(values == alpha ? 9u : 5u, Word(&f[20]) >> 28);
        bool ok;
        Texture* back = Decode(f, &ok);
        ASSERT_TRUE(ok);
        ExpectSamePixels(t, *back);
        delete back;
    }
}

// A solid colour its own solid encoding does not reproduce is written as the
// colour that encoding converges to, and its blocks decode to that colour.
TEST(ImgAtex, ColourPassWritesTheFixedPoint) {
    std::mt19937 rng(8);
    uint8_t block[8];
    uint32_t moved = 0;
    for (uint32_t i = 0; i < 100000 && !moved; ++i) {
        PutWord(block, (rng() & 0x7FFFFFFFu) | 0x8000u);  // mostly e0 > e1: four colours
        PutWord(block + 4, (rng() % 4) * 0x55555555u);
        if ((Word(block) & 0xFFFF) <= (Word(block) >> 16))
            continue;
        uint32_t c = ImgAtexSolidColor(block);
        uint8_t again[8];
        ImgDxtEncodeSolid(again, c, true);
        if (ImgAtexSolidColor(again) != c)
            moved = c;
    }
    ASSERT_NE(0u, moved);
    Texture t(GR_FORMAT_DXT1, Coord2u{16, 4}, 1);
    for (uint32_t i = 0; i < 4; ++i)
        memcpy(t.Block(0, i), block, 8);
    std::vector<uint8_t> f = Encode(t, IMG_ATEX_MAGIC);
    ASSERT_EQ(8u, Word(&f[16]));
    uint32_t value = Word(&f[20]) >> 8;
    uint8_t check[8];
    ImgDxtEncodeSolid(check, value, true);
    EXPECT_EQ(value | 0xFF000000u, ImgAtexSolidColor(check));
    EXPECT_NE(moved & 0xFFFFFF, value);
    bool ok;
    Texture* back = Decode(f, &ok);
    ASSERT_TRUE(ok);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(value | 0xFF000000u, ImgAtexSolidColor(back->Block(0, i)));
    delete back;
}

TEST(ImgAtex, TerrainFileLeavesOutAndMirrorsTheTileFrames) {
    Texture t(GR_FORMAT_DXT3, Coord2u{256, 256}, 3);
    FillBlocks(&t, 77, false);
    std::vector<uint8_t> atex = Encode(t, IMG_ATEX_MAGIC), attx = Encode(t, IMG_ATTX_MAGIC);
    EXPECT_EQ(atex.size() - 960 * 16, attx.size());
    EXPECT_EQ(0x10u, Word(&attx[16]));
    bool ok;
    Texture* back = Decode(attx, &ok);
    ASSERT_TRUE(ok);
    for (uint32_t i = 0; i < 4096; ++i) {
        uint32_t x = i % 64, y = i / 64;
        bool bx = x % 32 < 2 || x % 32 > 29, by = y % 32 < 2 || y % 32 > 29;
        uint8_t expect[16];
        uint32_t source = (by ? y ^ 3 : y) * 64 + (bx ? x ^ 3 : x);
        memcpy(expect, t.Block(0, source), 16);
        ImgFlipInBlock(expect, IMG_FLIP_KIND_EXPLICIT, Coord2u{4, 4}, bx, by);
        ASSERT_EQ(0, memcmp(expect, back->Block(0, i), 16)) << x << "," << y;
    }
    for (uint32_t level = 1; level < 3; ++level)
        EXPECT_EQ(0, memcmp(t.bits[level], back->bits[level], t.Bytes(level)));
    delete back;
    Texture* plain = Decode(atex, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(0, memcmp(t.bits[0], plain->bits[0], t.Bytes(0)));
    delete plain;
}

TEST(ImgAtex, EncoderRefusesWhatTheFileCannotHold) {
    Texture t(GR_FORMAT_DXT1, Coord2u{4, 4}, 1);
    TArray<uint8_t> out;
    EXPECT_FALSE(ImgAtexEncode(t.bits, GR_FORMAT_ARGB8888, t.dims, 1, IMG_ATEX_MAGIC, &out));
    EXPECT_FALSE(ImgAtexEncode(t.bits, GR_FORMAT_DXT1, Coord2u{65536, 4}, 1, IMG_ATEX_MAGIC, &out));
    EXPECT_FALSE(ImgAtexEncode(t.bits, GR_FORMAT_DXT1, t.dims, 0, IMG_ATEX_MAGIC, &out));
    EXPECT_EQ(0u, out.Count());
}

TEST(ImgAtexHostile, MalformedHeadersAreNotThisFormat) {
    const uint32_t A = IMG_ATEX_MAGIC;
    struct Case {
        const char*          name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"19 bytes", File(A, "DXT1", 4, 4, {16, 0, 0})},
        {"bad magic", File(0x12345678, "DXT1", 4, 4, {16, 0, 0, 0})},
        {"bad FourCC", File(A, "DXT9", 4, 4, {16, 0, 0, 0})},
        {"bytes 8", File(A, "DXT1", 4, 4, {8, 0, 0, 0})},
        {"bytes past the end", File(A, "DXT1", 4, 4, {0xFFFFFFF8, 0, 0, 0})},
        {"flags 32", File(A, "DXT1", 4, 4, {16, 32, 0, 0})},
        {"cut level header", File(A, "DXT1", 8, 8, {16, 0, 0, 0, 12, 0, 0, 0xC})},
        {"zero width", File(A, "DXT1", 0, 4, {16, 0, 0, 0})},
        {"zero height", File(A, "DXT1", 4, 0, {16, 0, 0, 0})},
        {"65535 square", File(A, "DXT1", 65535, 65535, {16, 0, 0, 0})},
    };
    cases[0].file.resize(19);
    // The cut header: a whole level record of 16 bytes, then 4 bytes of the next.
    cases[6].file.resize(12 + 16 + 4);
    for (const Case& c : cases) {
        Guarded g(c.file);
        EGrFormat format;
        Coord2u dims;
        uint32_t levels;
        EXPECT_FALSE(ImgAtexProbe(g.data, (uint32_t)c.file.size(), &format, &dims, &levels)) << c.name;
    }
}

// A level record holds at least one bit for every six blocks it declares
// (a run of 18 blocks in 3 bits is the cheapest code); one that holds fewer
// is refused before anything is allocated for it.
TEST(ImgAtexHostile, LevelsTooShortToCodeTheirBlocksAreNotThisFormat) {
    const uint32_t A = IMG_ATEX_MAGIC;
    std::vector<uint32_t> fuzzed(17, 0);  // 80 bytes: 65296 x 6399 texels in one 68-byte record
    fuzzed[0] = 68;
    fuzzed[1] = 1;
    std::vector<uint32_t> terrainLevel(19, 0);  // 68 bytes of data: 3264 blocks at most
    terrainLevel[0] = 76;
    terrainLevel[1] = 0x10 | 0x2;
    std::vector<uint32_t> wholeLevel = terrainLevel;
    wholeLevel[1] = 0x2;
    struct Case {
        const char*          name;
        std::vector<uint8_t> file;
        bool                 accepted;
    } cases[] = {
        {"found by fuzzing", File(A, "DXT1", 65296, 6399, fuzzed), false},
        {"192 blocks in 32 bits", File(A, "DXT1", 768, 4, {12, 1, 0}), true},
        {"193 blocks in 32 bits", File(A, "DXT1", 772, 4, {12, 1, 0}), false},
        {"terrain frames left out (3136 blocks)", File(IMG_ATTX_MAGIC, "DXT3", 256, 256, terrainLevel), true},
        {"terrain frames kept (4096 blocks)", File(IMG_ATTX_MAGIC, "DXT3", 256, 256, wholeLevel), false},
        {"second level too short", File(A, "DXT1", 3072, 4, {36, 1, 0, 0, 0, 0, 0, 0, 0, 12, 1, 0}), false},
        {"second level long enough", File(A, "DXT1", 3072, 4, {36, 1, 0, 0, 0, 0, 0, 0, 0, 16, 1, 0, 0}), true},
    };
    for (const Case& c : cases) {
        Guarded g(c.file);
        EGrFormat format;
        Coord2u dims;
        uint32_t levels;
        EXPECT_EQ(c.accepted, ImgAtexProbe(g.data, (uint32_t)c.file.size(), &format, &dims, &levels)) << c.name;
    }
}

TEST(ImgAtexHostile, BadStreamsFailTheDecodeAndShortRawPartsReadZeros) {
    const uint32_t A = IMG_ATEX_MAGIC;
    // One 4 x 4 DXT1 block: a run of 18 overruns it; a colour pass needs 24
    // bits but the level has no whole word.
    EXPECT_FALSE(ReadGuarded(File(A, "DXT1", 4, 4, {12, 1, 0x60000000})));
    EXPECT_FALSE(ReadGuarded(File(A, "DXT1", 4, 4, {12, 8, 0x80000000})));
    std::vector<uint8_t> f = File(A, "DXT1", 4, 4, {9, 8, 0});
    f.resize(12 + 9);
    EXPECT_FALSE(ReadGuarded(f));
    // 85 blocks in runs of 17 take 35 bits of a one-word stream.
    EXPECT_FALSE(ReadGuarded(File(A, "DXT1", 340, 4, {12, 1, 0})));
    EXPECT_TRUE(ReadGuarded(File(A, "DXT1", 340, 4, {16, 1, 0, 0})));
    EXPECT_TRUE(ReadGuarded(File(A, "DXT1", 4, 4, {12, 1, 0xC0000000})));

    // Two blocks with one raw word: the rest of both blocks reads as zeros.
    std::vector<uint8_t> shortRaw = File(A, "DXT1", 8, 4, {12, 0, 0xABCD1234});
    bool ok;
    Texture* t = Decode(shortRaw, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(0xABCD1234u, Word(t->Block(0, 0)));
    EXPECT_EQ(0u, Word(t->Block(0, 1)));
    EXPECT_EQ(0u, Word(t->Block(0, 0) + 4));
    EXPECT_EQ(0u, Word(t->Block(0, 1) + 4));
    delete t;
}

TEST(ImgAtexHostile, CutAndFlippedFilesNeverReadPastTheirEnd) {
    std::vector<std::vector<uint8_t>> files;
    uint32_t seed = 5;
    for (EGrFormat format : {GR_FORMAT_DXT1, GR_FORMAT_DXT3, GR_FORMAT_DXT5, GR_FORMAT_DXTA}) {
        Texture t(format, Coord2u{32, 16}, 0);
        FillBlocks(&t, seed++, true);
        files.push_back(Encode(t, IMG_ATEX_MAGIC));
    }
    Texture terrain(GR_FORMAT_DXT3, Coord2u{256, 256}, 1);
    FillBlocks(&terrain, seed++, true);
    files.push_back(Encode(terrain, IMG_ATTX_MAGIC));
    std::mt19937 rng(99);
    uint32_t accepted = 0, rejected = 0;
    for (const std::vector<uint8_t>& file : files) {
        for (uint32_t trial = 0; trial < 60; ++trial) {
            std::vector<uint8_t> bad = file;
            if (trial % 2)
                bad.resize(1 + rng() % (bad.size() - 1));
            for (uint32_t flips = trial % 3; flips; --flips)
                bad[rng() % bad.size()] ^= (uint8_t)(1u << (rng() % 8));
            (ReadGuarded(bad) ? accepted : rejected)++;
        }
    }
    EXPECT_GT(rejected, 0u);
    EXPECT_GT(accepted, 0u);
}
