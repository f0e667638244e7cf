// The composite data file's layout and queries, and player composites without
// bodies: slots, dyes, appearance, summaries, the current player and the
// rebuild list.
#include "sk/composite/CompositeData.h"
#include "sk/composite/CompositeCape.h"
#include "sk/composite/CompositePlayer.h"

#include "base/rtl/Handle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Packs a record's word: the component in the low 18 bits, the profession in the four bits above
// it, the kind from bit 22 up. Word(17, 2, 0) gives 0x4400000 | 0x80000 = 0x4480000. Nothing is
// masked, so a profession above 15 would spill into the kind.
uint32_t Word(uint32_t kind, uint32_t profession, uint32_t component) {
    return kind << 22 | profession << 18 | component;
}

// Lays out a data file in memory: the head, then the composite records, then the choice records,
// with no gap between them. The head's counts come from the vectors, so an image built here agrees
// with its own size until a test alters it.
std::vector<uint8_t> Image(const std::vector<CompositeRecord>& composites,
                           const std::vector<CompositeChoiceRecord>& choices) {
    CompositeDataHead head = {COMPOSITE_DATA_MAGIC, COMPOSITE_DATA_VERSION, (uint32_t)composites.size(),
                              (uint32_t)choices.size()};
    std::vector<uint8_t> bytes(sizeof(head) + composites.size() * sizeof(CompositeRecord) +
                               choices.size() * sizeof(CompositeChoiceRecord));
    memcpy(bytes.data(), &head, sizeof(head));
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!composites.empty())
        memcpy(bytes.data() + sizeof(head), composites.data(), composites.size() * sizeof(CompositeRecord));
    if (!choices.empty())
        memcpy(bytes.data() + sizeof(head) + composites.size() * sizeof(CompositeRecord), choices.data(),
               choices.size() * sizeof(CompositeChoiceRecord));
    return bytes;
}

// Item 5: a helmet (component 3 → slot 3) of profession 2; item 6: boots
// (component 12 → slot 2) of any profession; 9: a kind-17 model of
// profession 2; 20: not an item; 8: a cape (component 19 → slot 1) whose
// last file is its interface texture; 40: a monster whose files are not
// there.
const std::vector<CompositeRecord> s_records = {
    {5, Word(COMPOSITE_KIND_ITEM, 2, 3), {500, 501, 0, 0}},
    {6, Word(COMPOSITE_KIND_ITEM, 0, 12), {600, 0, 0, 0}},
    {8, Word(COMPOSITE_KIND_ITEM, 0, 19) | COMPOSITE_WORD_UI_TEXTURE, {800, 801, 0, 0}},
    {9, Word(17, 2, 0), {900, 0, 0, 0}},
    {20, Word(COMPOSITE_KIND_BODY + 5, 1, 0), {2000, 0, 0, 0}},
    {40, Word(COMPOSITE_KIND_MONSTER, 0, 0), {4000, 4001, 0, 0}},
};

class Composite : public ::testing::Test {
protected:
    // Loads the records above and two choice rows before each test. The image vector dies when
    // this returns, so the tests need the loaded data to outlast it. A failed load is fatal here,
    // and the test body is then skipped.
    void SetUp() override {
        std::vector<uint8_t> image = Image(s_records, {{10, 1, 2, 7}, {12, 4, 2, 3}});
        ASSERT_TRUE(CompositeDataLoad(image.data(), (uint32_t)image.size()));
    }
    // Runs after each test, so that loaded data and a current player do not reach the next one.
    void TearDown() override { CompositeShutdown(); }
};

}  // namespace

TEST_F(Composite, DataQueries) {
    EXPECT_TRUE(CompositeIsItemComposite(5));
    EXPECT_FALSE(CompositeIsItemComposite(9));
    EXPECT_FALSE(CompositeIsItemComposite(7));
    EXPECT_EQ(12u, CompositeGetComponent(6));
    // A miss is all ones rather than 0, because 0 is a component that records can carry, as item
    // 9's does.
    EXPECT_EQ(0xFFFFFFFFu, CompositeGetComponent(7));
    EXPECT_TRUE(CompositeIsKindForProfession(9, 2, 17));
    EXPECT_FALSE(CompositeIsKindForProfession(9, 3, 17));
    // Id 0 matches no record, even when the profession and kind asked for are 0 too.
    EXPECT_FALSE(CompositeIsKindForProfession(0, 0, 0));

    // The buffer has room for every id to fill all its file places. Ids 20 (not an item) and 7 (no
    // record) add nothing, and the others pack their files without gaps in the order asked: 500
    // and 501, then 600, then 800.
    uint32_t ids[] = {5, 20, 7, 6, 8}, files[5 * COMPOSITE_MAX_FILES] = {};
    EXPECT_EQ(4u, CompositeGatherItemFiles(5, ids, files));
    EXPECT_EQ(500u, files[0]);
    EXPECT_EQ(501u, files[1]);
    EXPECT_EQ(600u, files[2]);
    EXPECT_EQ(800u, files[3]);  // the interface texture is no model file
    EXPECT_EQ(801u, CompositeGetUiTextureFile(8));
    // Item 5 also has two files, but its word lacks the texture flag, so its last file stays a
    // model file.
    EXPECT_EQ(0u, CompositeGetUiTextureFile(5));
    EXPECT_EQ(0u, CompositeGetUiTextureFile(7));
    EXPECT_EQ(nullptr, CompositeLoadUiTextureById(5));
    EXPECT_EQ(nullptr, CompositeLoadItemUiTexture(77));  // an item the client does not know
    const uint32_t row[10] = {};
    EXPECT_EQ(nullptr, CompositeLoadUnlockUiTexture(row));  // no icon file

    // Starts at a value no row holds, so the 0 after the failed lookup below shows that a miss
    // writes the count as well.
    uint32_t count = 99;
    EXPECT_TRUE(CompositeGetChoiceCount(10, 1, 2, &count));
    EXPECT_EQ(7u, count);
    EXPECT_FALSE(CompositeGetChoiceCount(11, 1, 2, &count));
    EXPECT_EQ(0u, count);
}

// Works without the fixture, since it does its own loading and must clear up after itself.
TEST(CompositeData, BadImagesLeaveNoData) {
    std::vector<uint8_t> good = Image(s_records, {});
    struct Case {
        const char* name;
        size_t      at;
        uint8_t     value;
        int         sizeChange;
    } cases[] = {
        {"magic", 0, 'X', 0},
        {"version", 4, 2, 0},
        {"count past the end", 8, 5, 0},
        {"count of choices", 12, 1, 0},
        {"short", 0, 'C', -1},
        {"ids out of order", 16 + 24, 4, 0},
        {"id 0", 16, 0, 0},
    };
    // Each case alters one byte of a fresh copy. Offsets follow the layout: a 16-byte head, then
    // 24-byte records. Byte 40 is the second record's id, turned from 6 to 4 and so below the 5
    // before it. Setting the record count to 5 leaves 24 bytes that the counts do not explain, and
    // one choice is claimed where none is stored.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[c.at]                = c.value;
        bytes.resize(bytes.size() + c.sizeChange);
        EXPECT_FALSE(CompositeDataLoad(bytes.data(), (uint32_t)bytes.size())) << c.name;
        EXPECT_FALSE(CompositeDataIsLoaded()) << c.name;
        EXPECT_FALSE(CompositeIsItemComposite(5)) << c.name;
    }
    EXPECT_FALSE(CompositeDataLoad(nullptr, 0));
    // The unaltered image loads, so the refusals above come from the altered bytes, and a failed
    // load does not block a later one.
    EXPECT_TRUE(CompositeDataLoad(good.data(), (uint32_t)good.size()));
    CompositeDataClear();
}

TEST_F(Composite, PlayerSlotsDyesAndSummary) {
    // The profession sits from bit 20 up, so this is profession 2, the one item 5 asks for.
    uint32_t         appearance = 2u << 20 | 0x55;
    // A marker that is not null and is never dereferenced; finding null afterwards proves that the
    // call wrote the result.
    HModel           model      = (HModel)1;
    HCompositePlayer player     = CompositeCreatePlayer(3, 0, appearance, nullptr, &model);
    ASSERT_TRUE(player);
    EXPECT_EQ(nullptr, model);  // no body for profession 2
    EXPECT_EQ(nullptr, CompositeGetModel(player));

    CompositeCreateItemModel(player, 5, 0x123, 0);
    CompositeCreateItemModel(player, 6, 0x456, 1);
    CompositeCreateItemModel(player, 9, 0, 0);  // not an item
    CompositeCreateItemModel(player, 8, 0, 0);
    EXPECT_EQ(5u, CompositeGetSlotItem(player, 3));
    EXPECT_EQ(6u, CompositeGetSlotItem(player, 2));
    EXPECT_EQ(8u, CompositeGetSlotItem(player, 1));
    EXPECT_EQ(nullptr, CompositeGetSlotModel(player, 3));  // no model to draw it
    EXPECT_EQ(0u, CompositeGetSlotMaterial(player, 3));
    // Here the caller names the slot, so item 6 goes into slot 8 although its component leads to
    // slot 2. The summary then shows it in both.
    CompositeSetSlotItem(player, 8, 6, 0);
    CompositeSetSlotItem(player, 9, 6, 0);  // past the slots
    const GuildTabard cape = {0x12, 0x34, 0x56, 1, 2, 3, 0};
    CompositeSetCape(player, &cape, 4);

    uint32_t summary[COMPOSITE_SUMMARY_WORDS];
    CompositeGetSummary(player, summary);
    EXPECT_EQ(appearance, summary[COMPOSITE_SUMMARY_APPEARANCE]);
    EXPECT_EQ(6u, summary[COMPOSITE_SUMMARY_ITEMS + 2]);
    EXPECT_EQ(5u, summary[COMPOSITE_SUMMARY_ITEMS + 3]);
    EXPECT_EQ(6u, summary[COMPOSITE_SUMMARY_ITEMS + 8]);
    EXPECT_EQ(4u, summary[COMPOSITE_SUMMARY_TEAM_COLOR]);
    EXPECT_EQ(1u, summary[COMPOSITE_SUMMARY_CAPE]);

    // Another profession's item is refused; the same body applies in place.
    HCompositePlayer other = CompositeCreatePlayer(3, 0, 1u << 20, nullptr, nullptr);
    // Item 5 belongs to profession 2 and this player is profession 1, so slot 3 stays empty.
    CompositeCreateItemModel(other, 5, 0, 0);
    EXPECT_EQ(0u, CompositeGetSlotItem(other, 3));
    // Bit 8 changes but the profession bits do not: 0x200055 becomes 0x200155.
    EXPECT_TRUE(CompositeApplyAppearance(player, appearance | 0x100));

    CompositeClearItems(player);
    CompositeClearCape(player);
    CompositeGetSummary(player, summary);
    EXPECT_EQ(0u, summary[COMPOSITE_SUMMARY_ITEMS + 3]);
    EXPECT_EQ(0u, summary[COMPOSITE_SUMMARY_CAPE]);
    HandleClose(other);
    HandleClose(player);
}

TEST_F(Composite, CurrentPlayerOutlivesItsHandle) {
    uint32_t         summary[COMPOSITE_SUMMARY_WORDS];
    HCompositePlayer player = CompositeCreatePlayer(3, 0, 0x1234, nullptr, nullptr);
    CompositeSetCurrentPlayer(player);
    // The handle may be closed only because the player was made current first; from here on a null
    // handle stands for the current player.
    HandleClose(player);
    CompositeGetSummary(nullptr, summary);
    EXPECT_EQ(0x1234u, summary[0]);
    CompositeCreateItemModel(nullptr, 6, 0, 0);  // into the current player
    CompositeGetSummary(nullptr, summary);
    EXPECT_EQ(6u, summary[COMPOSITE_SUMMARY_ITEMS + 2]);
    CompositeUpdatePending(0.0f);
    CompositeSetCurrentPlayer(nullptr);
    // With no current player the summary is still written: word 0 held 0x1234 before and must now
    // read 0.
    CompositeGetSummary(nullptr, summary);
    EXPECT_EQ(0u, summary[0]);
}

// Needs no composite data. A false result means there is no colour change to apply, which holds
// for 0, for one nonzero word and for the second packing with no dye in it.
TEST(CompositeDye, IdentitiesAndNoDyeLeaveTheTextureAlone) {
    float adjust[5] = {};
    EXPECT_FALSE(CompositeDyeColor(0, adjust));
    EXPECT_FALSE(CompositeDyeColor(57400, adjust));
    EXPECT_FALSE(CompositeDyeColor(COMPOSITE_DYE_SECOND_PACKING, adjust));
    EXPECT_TRUE(CompositeDyeColor(0x1234, adjust));
    EXPECT_TRUE(CompositeDyeColor(COMPOSITE_DYE_SECOND_PACKING | 3, adjust));  // one dye
}

TEST_F(Composite, ItemGeometryFollowsTheCurrentPlayersProfession) {
    // Must come before a player is made current, as the answer for item 5 changes from 500 to 0
    // once a profession 1 player is.
    EXPECT_EQ(500u, CompositeGetItemGeometry(5));  // no current player: any profession
    HCompositePlayer player = CompositeCreatePlayer(3, 0, 1u << 20, nullptr, nullptr);
    CompositeSetCurrentPlayer(player);
    EXPECT_EQ(0u, CompositeGetItemGeometry(5));  // profession 2's
    // Item 6 has profession 0 in its word, which fits every player.
    EXPECT_EQ(600u, CompositeGetItemGeometry(6));
    EXPECT_EQ(0u, CompositeGetItemGeometry(9));  // not an item
    EXPECT_EQ(0u, CompositeGetItemGeometry(7));
    CompositeSetCurrentPlayer(nullptr);
    HandleClose(player);
}

// A composite record is not enough to get a model: item 5 has one and is refused like the ids
// without one.
TEST_F(Composite, ItemModelOfAnUnknownItemIsRefused) {
    // Item ids come from the server; the item client knows none of them here.
    for (uint32_t item : {0u, 5u, 0xFFFFFFFFu}) EXPECT_EQ(nullptr, CompositeGetItemModel(item, nullptr));
}

TEST_F(Composite, MonstersKeepTheirBodyAndOthersAreRefused) {
    HModel model = (HModel)1;
    // Starts at 0 so that the 1.0 expected below must have been written by the call, even though
    // no model was made.
    float scale = 0.0f;
    HCompositePlayer monster = CompositeCreateMonster(40, 0x77, nullptr, &model, &scale);
    ASSERT_TRUE(monster);
    EXPECT_EQ(nullptr, model);  // its skeleton file is missing
    EXPECT_EQ(1.0f, scale);
    // On a player these bits would mean profession 5. The monster accepts them without changing
    // body, and the summary reports the new word.
    EXPECT_TRUE(CompositeApplyAppearance(monster, 5u << 20));  // any appearance: the same monster
    uint32_t summary[COMPOSITE_SUMMARY_WORDS];
    CompositeGetSummary(monster, summary);
    EXPECT_EQ(5u << 20, summary[COMPOSITE_SUMMARY_APPEARANCE]);
    // A transformation id that names a monster makes that monster.
    HCompositePlayer agent = CompositeCreateAgent(12, 40, nullptr, nullptr, &scale);
    EXPECT_TRUE(CompositeApplyAppearance(agent, 0));
    // Not a body or monster: a composite without a model.
    HCompositePlayer item = CompositeCreateMonster(5, 0, nullptr, &model, nullptr);
    ASSERT_TRUE(item);
    EXPECT_EQ(nullptr, model);
    HandleClose(item);
    HandleClose(agent);
    HandleClose(monster);
}
