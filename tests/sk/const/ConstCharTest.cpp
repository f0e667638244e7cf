// Colours, dyes, packed appearance values and appearance choices.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "sk/const/ConstChar.h"

#include <cmath>

// Pins colour unpacking, dye mixing and appearance numbering to literal expected values, so a
// changed table row or formula shows as a failed number. Colours travel as five floats: the Decode
// helper, the guild, item and dye calls fill such an array, and the dye checks rebuild the mixed
// result from the raw material bytes to prove the arithmetic. Appearance choices are mapped to an
// index and chapter and then back again. The child tests at the end each break one bound, and the
// last test pairs them with the assertion text they must fail with.
static const float PI = 3.14159265f;

// The callee writes through the pointer without knowing its length, so callers pass room for all
// five floats.
static void Decode(const uint8_t* entry, float out[5]) { ConstColorDecode(entry, out); }

TEST(ConstChar, GuildColours) {
    // The high four bits hold the colour and the low four the brightness: 0x3A gives 3 and 10, and
    // packing 3 * 16 + 10 gives 0x3A back.
    ConstColorGuild split = ConstColorSplitGuild(0x3A);
    EXPECT_EQ(3u, split.colorId);
    EXPECT_EQ(10u, split.brightness);
    EXPECT_EQ(0x3Au, ConstColorPackGuild(split));
    float out[5];
    // Brightness 15 and 0 are the two ends of a colour's range. Colour 0 runs from -0.4 to 0.4,
    // while colour 1 below runs from -0.1 to 0.3, so the width and the start both depend on the
    // colour id.
    ConstColorUnpackGuild(0x0F, out);
    EXPECT_FLOAT_EQ(0.4f, out[0]);
    EXPECT_FLOAT_EQ(1.0f, out[1]);
    EXPECT_FLOAT_EQ(0.0f, out[2]);
    EXPECT_FLOAT_EQ(1.0f, out[3]);
    EXPECT_FLOAT_EQ(1.0f, out[4]);
    ConstColorUnpackGuild(0x00, out);
    EXPECT_FLOAT_EQ(-0.4f, out[0]);
    ConstColorGetGuild(ConstColorGuild{1, 15}, out);
    EXPECT_FLOAT_EQ(0.3f, out[0]);
    ConstColorGetGuild(ConstColorGuild{1, 0}, out);
    EXPECT_FLOAT_EQ(-0.1f, out[0]);
}

TEST(ConstChar, TeamColoursAndDyeOrder) {
    // Each pair is an id and its expected colour. Id 99 must still yield a colour, the same
    // 0xff606060 as id 7, and must not stop the program.
    uint32_t primary[][2] = {{1, 0xff0000ff}, {2, 0xffff0000}, {6, 0xff00ff00}, {7, 0xff606060}, {99, 0xff606060}};
    for (auto& p : primary) {
        // Cleared on each pass, so a call that writes nothing cannot succeed with the colour left
        // by the previous id.
        uint32_t c = 0;
        ConstColorGetPrimary(&c, p[0]);
        EXPECT_EQ(p[1], c) << p[0];
    }
    uint32_t secondary = 0;
    ConstColorGetSecondary(&secondary, 3);
    EXPECT_EQ(0xffffff99u, secondary);
    // Name texts cannot be computed from the id: 2174 for id 1 would make id 8 2181 by addition,
    // but the table says 2180.
    EXPECT_EQ(2174u, ConstColorGetName(1));
    EXPECT_EQ(2180u, ConstColorGetName(8));
    const float* info = ConstColorGetInfo(7);
    EXPECT_EQ((std::vector<float>{0, 1, 0, 0, 1}), std::vector<float>(info, info + 5));
    // The display order is not the dye order: row 0 shows dye 9, rows 1 to 7 show dyes 2 to 8, and
    // dye 0 comes last.
    uint32_t order[] = {9, 2, 3, 4, 5, 6, 7, 8, 0};
    for (uint32_t row = 0; row < 9; ++row)
        EXPECT_EQ(order[row], ConstColorGetDyeChoice(row));
}

TEST(ConstChar, EntriesShapesAndQuantisedValues) {
    // Bytes chosen to land on round results. 128 in the first byte is the zero point, since (128 -
    // 128) / 255 = 0; 64 in the second is 64 * 4 / 256 = 1; and 128 in the third is half a turn,
    // PI.
    const uint8_t entry[5] = {128, 64, 128, 64, 128};
    float out[5];
    Decode(entry, out);
    EXPECT_FLOAT_EQ(0.0f, out[0]);
    EXPECT_FLOAT_EQ(1.0f, out[1]);
    EXPECT_FLOAT_EQ(PI, out[2]);
    EXPECT_FLOAT_EQ(1.0f, out[3]);
    EXPECT_FLOAT_EQ(1.0f, out[4]);

    float angle, a, b;
    // The last two bytes are signed hundredths around 1: 10 gives 1 + 0.10 = 1.1, and 0xF6 is -10,
    // which gives 0.9. The first counts steps of a hundredth of a full turn.
    ConstShapeDecode(0x05, 10, 0xF6, &angle, &a, &b);
    EXPECT_FLOAT_EQ(5 * 0.06283186f, angle);
    EXPECT_FLOAT_EQ(1.1f, a);
    EXPECT_FLOAT_EQ(0.9f, b);
    // A byte of 0xFF must come out as 99 steps, the last one below a full turn, and not as 255
    // steps.
    ConstShapeDecode(0xFF, 0, 0, &angle, &a, &b);
    EXPECT_FLOAT_EQ(99 * 0.06283186f, angle);

    // With no dye flag the first argument is a packed set of small fields. All bits clear gives
    // the low end of each range, and 0xFFFF below gives the high end.
    ASSERT_TRUE(ConstItemColorUnpack(0, 0, 0, out));
    EXPECT_EQ((std::vector<float>{-0.25f, 0.5f, 0.0f, 0.0f, 1.0f}), std::vector<float>(out, out + 5));
    ASSERT_TRUE(ConstItemColorUnpack(0xFFFF, 0, 0, out));
    EXPECT_FLOAT_EQ(0.0f, out[0]);
    EXPECT_FLOAT_EQ(1.25f, out[1]);
    EXPECT_FLOAT_EQ(2 * PI, out[2]);
    EXPECT_FLOAT_EQ(2.214f, out[3]);
    EXPECT_FLOAT_EQ(1.3f, out[4]);
    // This field starts at bit 7 and its full turn is split into 31 steps, so raw 1 is 2 * PI /
    // 31, about 0.203, and raw 31 is the whole turn.
    ASSERT_TRUE(ConstItemColorUnpack(1u << 7, 0, 0, out));   // field 2 raw 1
    EXPECT_FLOAT_EQ(2 * PI / 31, out[2]);
}

TEST(ConstChar, DyesMixAsSpecifiedAndBadValuesGiveNoColour) {
    float direct[5], mixed[5], other[5];
    // A lone dye is the table's colour.
    ASSERT_TRUE(ConstItemColorMix(0x2, 7, direct));
    float table[5];
    // The raw bytes of the material row go through the same decoding as any other entry, which
    // gives the reference for the lone dye and for the mixed results below.
    Decode(ConstItemGetColorMaterial(2, 7), table);
    EXPECT_EQ(std::vector<float>(table, table + 5), std::vector<float>(direct, direct + 5));

    // 0x2E0 is dye 2 alone run through the mixing: sums of one, the second
    // word moved by 10, and a colour that is not the table's.
    const uint8_t* b2 = ConstItemGetColorMaterial(2, 7);
    ASSERT_TRUE(ConstItemColorMix(0x2E0, 7, mixed));
    EXPECT_FLOAT_EQ(table[0], mixed[0]);
    // The shift by 10 wraps within a byte: a table byte of 250 becomes 260 % 256 = 4, which
    // decodes to 4 * 4 / 256 = 0.0625.
    EXPECT_FLOAT_EQ(((b2[1] + 10) % 256) * 4.0f / 256.0f, mixed[1]);
    EXPECT_NE(std::vector<float>(table, table + 5), std::vector<float>(mixed, mixed + 5));

    // 0x21 mixes dyes 1 and 2, in either order; 14 and 15 are skipped.
    const uint8_t* b1 = ConstItemGetColorMaterial(1, 7);
    ASSERT_TRUE(ConstItemColorMix(0x21, 7, mixed));
    // The average is taken on the bytes with integer division, before the conversion to float: 5
    // and 8 give 13 / 2 = 6, not 6.5. Averaging the decoded floats instead would miss this value.
    EXPECT_FLOAT_EQ(((b1[0] + b2[0]) / 2 - 128.0f) / 255.0f, mixed[0]);
    EXPECT_FLOAT_EQ(((10 + (b1[1] + b2[1]) / 2) % 256) * 4.0f / 256.0f, mixed[1]);
    ASSERT_TRUE(ConstItemColorMix(0x12, 7, other));
    EXPECT_EQ(std::vector<float>(mixed, mixed + 5), std::vector<float>(other, other + 5));
    // Read from the low digit up, 0xF2E1 is 1, 14, 2, 15. Dropping the two skipped digits leaves
    // the same dyes as 0x21, so the result must be identical.
    ASSERT_TRUE(ConstItemColorMix(0xF2E1, 7, other));
    EXPECT_EQ(std::vector<float>(mixed, mixed + 5), std::vector<float>(other, other + 5));
    // The dye flag changes how the first argument is read: 0x21 is now two dye digits, not packed
    // fields, and the call must agree with direct mixing.
    ASSERT_TRUE(ConstItemColorUnpack(0x21, ITEM_COLOR_FLAG_DYE, 7, other));
    EXPECT_EQ(std::vector<float>(mixed, mixed + 5), std::vector<float>(other, other + 5));

    // Materials beyond the table count as material 1.
    ASSERT_TRUE(ConstItemColorMix(0x2, 60, mixed));
    ASSERT_TRUE(ConstItemColorMix(0x2, 1, other));
    EXPECT_EQ(std::vector<float>(mixed, mixed + 5), std::vector<float>(other, other + 5));

    // Values a server may send that name no colour.
    for (uint32_t bad : {0x0u, 0xEu, 0xFu, 0xEE0u, 0xFEFE0u, 0x11111u, 0x12345u}) {
        float untouched[5] = {7, 7, 7, 7, 7};
        // The list covers both ways to fail: no real dye at all, as in 0x0, 0xE and 0xEE0, and
        // five dyes, as in 0x11111, where repeats still count one each. The value is printed in
        // hex so its dye digits can be read off.
        EXPECT_FALSE(ConstItemColorMix(bad, 0, untouched)) << std::hex << bad;
        EXPECT_FALSE(ConstItemColorUnpack(bad, ITEM_COLOR_FLAG_DYE, 0, untouched)) << std::hex << bad;
    }
    EXPECT_TRUE(ConstItemColorMix(0x1234, 0, mixed));   // four dyes is the most
}

TEST(ConstChar, AppearanceChoices) {
    // Entry p - 1 belongs to profession p. The four zeros say that professions 7 to 10 have
    // nothing of this kind in the chapter asked for.
    uint32_t kind0[] = {9, 11, 10, 11, 12, 11, 0, 0, 0, 0};
    for (uint32_t p = 1; p <= 10; ++p)
        EXPECT_EQ(kind0[p - 1], ConstCharGetAppearanceCount(0, 0, p, 0)) << p;
    EXPECT_EQ(0u, ConstCharGetAppearanceCount(3, 1, 1, 1));

    // A flat choice number is split into a chapter and an index within it. For kind 1 and
    // profession 2, choice 3 stays index 3 of chapter 0, choice 7 opens chapter 1 at index 0 and
    // choice 11 opens chapter 2. The numbering inside a chapter can jump: choices 8 and 9 are
    // indices 1 and 6.
    struct {
        uint32_t kind, choice, profession, index, chapter;
    } cases[] = {
        {1, 3, 2, 3, 0},  {1, 7, 2, 0, 1},  {1, 8, 2, 1, 1},  {1, 9, 2, 6, 1},  {1, 10, 2, 7, 1},
        {1, 11, 2, 0, 2}, {1, 14, 2, 3, 2}, {1, 40, 2, 0, 0}, {1, 5, 7, 5, 1},  {1, 5, 10, 5, 2},
        {1, 8, 1, 0, 2},  {1, 30, 1, 30, 0}, {2, 2, 3, 2, 0}, {7, 4, 1, 0, 1},
    };
    for (const auto& c : cases) {
        // 99 is not an expected answer, so an output left unwritten is caught.
        uint32_t index = 99, chapter = 99;
        ConstCharMapChoice(c.kind, c.choice, c.profession, &index, &chapter);
        EXPECT_EQ(c.index, index) << c.kind << " " << c.choice << " " << c.profession;
        EXPECT_EQ(c.chapter, chapter) << c.kind << " " << c.choice << " " << c.profession;
        // The way back is tested only where the mapping loses nothing. Choice 40 for profession 2
        // falls to index 0 of chapter 0, from which 40 cannot be recovered.
        if (c.choice < 32 && (chapter || c.choice == index)) {
            EXPECT_EQ(c.choice, ConstCharUnmapChoice(c.kind, index, chapter, c.profession));
        }
    }

    // All four arrays start at profession 1. The last two hold the counts per sex, which differ
    // from the counts in the first two.
    uint32_t counts[] = {24, 27, 24, 28, 30, 30, 7, 7, 16, 16};
    uint32_t alt[]    = {22, 21, 20, 20, 18, 22, 6, 7, 8, 8};
    uint32_t sex0[]   = {26, 27, 28, 27, 25, 27, 8, 9, 11, 12};
    uint32_t sex1[]   = {29, 29, 26, 32, 29, 28, 10, 10, 13, 11};
    for (uint32_t p = 1; p <= 10; ++p) {
        EXPECT_EQ(counts[p - 1], ConstCharGetCreationCount(p));
        EXPECT_EQ(alt[p - 1], ConstCharGetCreationCountAlt(p));
        EXPECT_EQ(sex0[p - 1], ConstCharGetCreationCountBySex(p, 0));
        EXPECT_EQ(sex1[p - 1], ConstCharGetCreationCountBySex(p, 1));
    }
    // The ids do not run on evenly: 28 + 7 = 35 holds for entry 7, but entry 8 is 38 and not 36.
    EXPECT_EQ(28u, ConstCharGetCreationId(0));
    EXPECT_EQ(35u, ConstCharGetCreationId(7));
    EXPECT_EQ(38u, ConstCharGetCreationId(8));
    EXPECT_EQ(2040u, ConstCharGetProfessionName(0));
    EXPECT_EQ(31549u, ConstCharGetProfessionName(10));
    EXPECT_EQ(31553u, ConstCharGetProfessionAbbrev(9));
    EXPECT_EQ(2u, ConstCharGetProfessionChapter(8));
    EXPECT_EQ(3u, ConstCharGetProfessionChapter(9));
}

TEST(ConstChar, ColourListsAndComposites) {
    // Both loops start at 0, so even profession 0 must have a hair and a skin list for each race.
    for (uint32_t race = 0; race < CHAR_RACES; ++race) {
        for (uint32_t p = 0; p < CHAR_PROFESSIONS; ++p) {
            uint32_t hairCount = 0, skinCount = 0;
            const uint8_t* hair = ConstColorHairGet(race, 1, p, &hairCount);
            const uint8_t* skin = ConstColorSkinGet(race, 0, p, &skinCount);
            EXPECT_NE(nullptr, hair);
            EXPECT_NE(nullptr, skin);
            EXPECT_GE(hairCount, 1u);
        }
    }
    for (uint32_t p = 0; p < CHAR_PROFESSIONS; ++p) {
        for (uint32_t blit = 0; blit < MODEL_NUM_TEX_BLITIDS; ++blit) {
            for (uint32_t c = 0; c < COMPOSITE_COMPONENTS; ++c) {
                // Preset to a value above what a real list may hold, so the check below also
                // proves that the count was written.
                uint32_t count = 99;
                const uint32_t* files = ConstCompositeGetBlitComponents(p, 1, blit, c, &count);
                // A null list is accepted only together with a count of 0; otherwise a caller
                // looping up to the count would read through null.
                EXPECT_TRUE(count < 99 && (files || !count));
            }
        }
    }
    EXPECT_EQ(8u, ConstCompositeGetComponent(0));
    EXPECT_EQ(1u, ConstCompositeGetComponent(19));
    EXPECT_EQ(512u, ConstCompositeGetBlitDims(0)[0]);
    EXPECT_EQ(128u, ConstCompositeGetBlitDims(2)[1]);
    EXPECT_EQ(23u, ConstCompositeGetBlitFormat(5));
}

// The DISABLED_ prefix keeps these four out of an ordinary run, where a failed assertion would end
// the whole test program.
TEST(ConstCharChild, DISABLED_NoProfession) { ConstCharGetAppearanceCount(0, 0, 0, 0); }
TEST(ConstCharChild, DISABLED_NoMedal) { ConstCharGetMissionMedalName(0); }
TEST(ConstCharChild, DISABLED_TeamColourZero) { ConstColorGetName(0); }
// 256 is the first value that no longer fits the two four-bit halves.
TEST(ConstCharChild, DISABLED_PackedGuildTooLarge) { ConstColorSplitGuild(256); }

TEST(ConstChar, BoundsFailTheirAssertions) {
    // Each pair is the full name of a child test and the asserted expression. Renaming a child or
    // rewording its assertion needs the same edit here.
    TestExpectAssertions({
        {"ConstCharChild.DISABLED_NoProfession", "profession"},
        {"ConstCharChild.DISABLED_NoMedal", "medal != CHAR_MISSION_MEDAL_NONE"},
        {"ConstCharChild.DISABLED_TeamColourZero", "colorId"},
        {"ConstCharChild.DISABLED_PackedGuildTooLarge", "packed < 256"},
    });
}
