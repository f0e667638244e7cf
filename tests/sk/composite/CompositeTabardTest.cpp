// Guild tabards: the ground, pattern and emblem layers in the design's guild
// colours, composed from the development archive's pictures.
#include "sk/composite/CompositeCape.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "sk/composite/CompositeBlit.h"
#include "sk/const/Const.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "tests/sk/composite/CompositeDevArchive.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t W = 8, H = 4;
constexpr uint32_t ART = 0xff806040;  // a coloured picture, so hue shifts show

uint32_t Tinted(uint32_t packed) {
    uint32_t pixel[16];
    for (uint32_t& p : pixel)
        p = ART;
    CompositeTabardTint(pixel, 4, 4, packed);
    return pixel[0];
}

// Ground everywhere; the pattern opaque on the left half; the emblem opaque
// in the middle two columns of row 1 only.
std::vector<uint32_t> Paint(uint32_t background, uint32_t pattern, uint32_t emblem) {
    std::vector<uint32_t> ground(W * H, ART), patternLayer(W * H, ART & 0x00ffffff), emblemLayer(W * H, 0);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W / 2; ++x)
            patternLayer[y * W + x] = ART;
    emblemLayer[1 * W + 3] = emblemLayer[1 * W + 4] = ART;
    const GuildTabard     design = {background, pattern, emblem, 0, 0, 0, 0};
    CompositeTabardLayers layers;
    layers.ground  = ground.data();
    layers.pattern = patternLayer.data();
    layers.emblem  = emblemLayer.data();
    std::vector<uint32_t> pixels(W * H);
    CompositeTabardPaintPixels(design, layers, W, H, pixels.data());
    return pixels;
}

}  // namespace

TEST(CompositeTabard, ColoursLandWhereTheLayersSay) {
    const uint32_t red = 0x1 << 4 | 8, blue = 0x5 << 4 | 8, gold = 0xa << 4 | 12;
    ASSERT_NE(Tinted(red), Tinted(blue));
    ASSERT_NE(Tinted(blue), Tinted(gold));
    const std::vector<uint32_t> a = Paint(red, blue, gold);
    EXPECT_EQ(a[0 * W + 0], Tinted(blue)) << "pattern on the left";
    EXPECT_EQ(a[3 * W + 7], Tinted(red)) << "ground on the right";
    EXPECT_EQ(a[1 * W + 3], Tinted(gold)) << "emblem over the pattern";
    EXPECT_EQ(a[1 * W + 4], Tinted(gold)) << "emblem over the ground";
    EXPECT_EQ(a[2 * W + 4], Tinted(red)) << "no emblem below it";
    // Another design paints other pixels.
    const std::vector<uint32_t> b = Paint(blue, red, gold);
    EXPECT_EQ(b[0], Tinted(red));
    EXPECT_EQ(b[W - 1], Tinted(blue));
    EXPECT_NE(a, b);
}

TEST(CompositeTabard, ColoursOutsideTheTableKeepTheArt) {
    // A server's word past the colour table is no tint, never an assertion.
    float adjust[5];
    for (uint32_t packed : {0x100u, 0xffffffffu}) {
        EXPECT_FALSE(CompositeTabardColor(packed, adjust)) << packed;
        EXPECT_EQ(adjust[1], 1.0f);
        EXPECT_EQ(Tinted(packed), ART);
    }
    EXPECT_TRUE(CompositeTabardColor(0x3 << 4 | 2, adjust));
    // No layers at all: opaque white in the background colour.
    const GuildTabard     design = {0x1000, 0, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels(W * H);
    CompositeTabardPaintPixels(design, CompositeTabardLayers{}, W, H, pixels.data());
    EXPECT_EQ(pixels[5], 0xffffffffu);
}

TEST(CompositeTabard, TheDevelopmentArchiveHoldsEveryCapePicture) {
    HArchive archive = OpenDevArchiveCopy("TabardDevArchive");
    ASSERT_TRUE(archive);
    std::thread([archive] { ArchiveSetDefault(archive); }).join();
    std::vector<uint32_t> argb;
    uint32_t              width = 0, height = 0;
    for (uint32_t group = 0; group < CONST_GUILD_PATTERNS; ++group)
        for (uint32_t k = 0; k < 2; ++k)
            EXPECT_TRUE(CompositeLoadPictureArgb(ConstGuildGetEmblemPattern(group)[k], &argb, &width, &height))
                << "group " << group << " picture " << k;
    for (uint32_t pattern = 0; pattern < CONST_GUILD_BACKGROUNDS; ++pattern) {
        ASSERT_TRUE(CompositeLoadPictureArgb(ConstGuildGetEmblemBackground(pattern), &argb, &width, &height))
            << "pattern " << pattern;
        // Each pattern covers part of the cape and leaves the rest clear.
        size_t covered = 0;
        for (uint32_t p : argb)
            covered += (p >> 24) != 0;
        EXPECT_GT(covered, 0u) << pattern;
        EXPECT_LT(covered, argb.size()) << pattern;
    }

    // Composed from those pictures (64 x 64, as made): the bordered ground
    // has a rim the plain one lacks, pattern 0's first stripe lies over the
    // ground, the emblem sits in the middle in its own colour, and rows past
    // the tables paint as the first ones.
    const uint32_t    side   = 64;
    const GuildTabard design = {0x1 << 4 | 8, 0x5 << 4 | 8, 0xa << 4 | 12, 0, 0, 0, 0};
    GuildTabard       otherEmblem = design, pastTables = design;
    otherEmblem.emblemColor = 0x3 << 4 | 4;
    pastTables.patternGroup = 99;
    pastTables.pattern      = 32;
    pastTables.emblem       = 1000;
    const std::vector<uint32_t> bordered = CompositeTabardCompose(&design, 0, true, side, side);
    const std::vector<uint32_t> plain    = CompositeTabardCompose(&design, 0, false, side, side);
    const std::vector<uint32_t> emblem   = CompositeTabardCompose(&otherEmblem, 0, true, side, side);
    const std::vector<uint32_t> past     = CompositeTabardCompose(&pastTables, 0, true, side, side);
    ASSERT_EQ(side * side, bordered.size());
    auto at = [side](const std::vector<uint32_t>& p, uint32_t x, uint32_t y) { return p[y * side + x]; };
    EXPECT_NE(at(bordered, 5, 0), at(plain, 5, 0)) << "the rim";
    EXPECT_EQ(at(bordered, 5, 10), at(plain, 5, 10)) << "inside the rim";
    EXPECT_NE(at(bordered, 1, 10), at(bordered, 5, 10)) << "the pattern's stripe";
    EXPECT_NE(at(bordered, side / 2, side / 2), at(emblem, side / 2, side / 2)) << "the emblem's colour";
    EXPECT_EQ(at(bordered, 5, 10), at(emblem, 5, 10)) << "no emblem at the edge";
    EXPECT_EQ(bordered, past);

    // The overlay: opaque grey folds around mid grey, so that modulated
    // twice it shades and lights the cape without turning its colour.
    ASSERT_TRUE(CompositeLoadPictureArgb(COMPOSITE_TABARD_OVERLAY_FILE, &argb, &width, &height));
    EXPECT_EQ(128u, width);
    EXPECT_EQ(128u, height);
    uint64_t sum = 0;
    for (uint32_t p : argb) {
        EXPECT_EQ(0xffu, p >> 24);
        EXPECT_EQ(p & 0xff, (p >> 16) & 0xff) << "grey";
        sum += p & 0xff;
    }
    const uint64_t mean = sum / argb.size();
    EXPECT_GE(mean, 108u);
    EXPECT_LE(mean, 136u);
    HArchive test = grfix::TestArchive();
    std::thread([test] { ArchiveSetDefault(test); }).join();
    HandleClose(archive);
}
