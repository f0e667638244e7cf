// The summary a character leaves the game with: the played (or listed)
// summary brought up to date with the game's values, what stays when the game
// no longer knows them, and the summaries that are not uploaded.
#include "sk/char/CharData.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/char/UiChSummaryUpload.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t SLOT_PROFESSION = 3;

std::vector<uint8_t> Packed(const CharSummaryFields& f) {
    uint8_t  bytes[CHAR_SUMMARY_MAX_BYTES];
    uint32_t size = CharSummaryPack(f, bytes);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// A map whose summary keeps the location.
uint32_t MapWithLocation() {
    for (uint32_t m = 1; m < MISSION_NONE; ++m)
        if (!(ConstMissionGetClientData(m)[MISSION_CLIENT_DATA_FLAGS] & CLIENT_DATA_FLAG_NO_LOCATION))
            return m;
    return 0;
}

CharSummaryFields Update(const std::vector<uint8_t>& base, const UiSummaryLive& live, uint32_t* size) {
    uint8_t out[CHAR_SUMMARY_MAX_BYTES];
    *size = UiCharSummaryUpdate((uint32_t)base.size(), base.data(), live, out);
    CharSummaryFields f = {};
    uint32_t          upgrade = 0;
    if (*size) {
        EXPECT_TRUE(CharSummaryUnpack(*size, out, &f, &upgrade));
    }
    return f;
}

}  // namespace

TEST(CharSummaryUpload, TheGameValuesJoinTheStoredSummaryAndWhatItDoesNotKnowStays) {
    // A character just created: level 1, chapter 2, no items, no map.
    CharSummaryFields created = {};
    created.appearance = CharDataAppearancePack(SLOT_PROFESSION, 2);
    created.chapter    = 2;
    created.level      = 1;
    const std::vector<uint8_t> base = Packed(created);
    const uint32_t             map  = MapWithLocation();
    ASSERT_NE(0u, map);

    UiSummaryLive live = {};
    live.appearance    = created.appearance | CharDataAppearancePack(1, 7);   // the hair colour changed
    live.itemCount     = 2;
    live.items[0]      = {301, 0x1234, 0};
    live.items[1]      = {302, 5, 1};
    live.known         = true;
    live.level         = 4;
    live.secondaryProfession = 6;
    live.flag          = 1;
    live.useLocation   = true;
    live.map           = map;
    live.mapValue      = 9;
    live.locationInstance[2] = 3;
    uint32_t          size = 0;
    CharSummaryFields f    = Update(base, live, &size);
    ASSERT_EQ(CHAR_SUMMARY_HEAD_BYTES + 2 * CHAR_SUMMARY_ITEM_BYTES, size);
    EXPECT_EQ(live.appearance, f.appearance);
    EXPECT_EQ(2u, f.chapter) << "the chapter is the stored one";
    EXPECT_EQ(4u, f.level);
    EXPECT_EQ(6u, f.secondaryProfession);
    EXPECT_EQ(1u, f.flag);
    EXPECT_EQ(0u, f.isPvp);
    EXPECT_EQ(map, f.map);
    EXPECT_EQ(9u, f.mapValue);
    EXPECT_EQ(3u, f.locationInstance[2]);
    ASSERT_EQ(2u, f.itemCount);
    EXPECT_EQ(0x1234u, f.items[0].color);
    EXPECT_EQ(302u, f.items[1].compositeId);
    EXPECT_EQ(1u, f.items[1].third);

    // The character client let go of the character and no composite is left:
    // everything stays as stored, and so does the map outside a mission.
    UiSummaryLive     gone = {};
    CharSummaryFields kept = Update(Packed(f), gone, &size);
    ASSERT_NE(0u, size);
    EXPECT_EQ(0, memcmp(&f, &kept, sizeof(f)));

    // A PvP character of chapter 1 is stored with chapter 0.
    CharSummaryFields first = created;
    first.chapter           = 1;
    live.isPvp              = 1;
    EXPECT_EQ(0u, Update(Packed(first), live, &size).chapter);
}

TEST(CharSummaryUpload, ABaseThatDoesNotReadStartsAfreshAndNoProfessionIsNotUploaded) {
    UiSummaryLive live = {};
    live.appearance    = CharDataAppearancePack(SLOT_PROFESSION, 5);
    live.known         = true;
    live.level         = 2;
    uint32_t size      = 0;
    const std::vector<uint8_t> junk = {9, 9, 9};
    CharSummaryFields f = Update(junk, live, &size);
    ASSERT_NE(0u, size);
    EXPECT_EQ(1u, f.chapter) << "the reset summary's chapter";
    EXPECT_EQ(CHAR_SUMMARY_MAP_VALUE_RESET, f.mapValue);
    EXPECT_EQ(2u, f.level);

    struct Case {
        uint32_t primary, secondary;
    };
    for (const Case c : {Case{0, 1}, Case{11, 0}, Case{15, 0}, Case{3, 11}, Case{3, 200}}) {
        live.appearance          = CharDataAppearancePack(SLOT_PROFESSION, c.primary);
        live.secondaryProfession = c.secondary;
        Update(junk, live, &size);
        EXPECT_EQ(0u, size) << "primary " << c.primary << ", secondary " << c.secondary;
    }
}

TEST(CharSummaryUpload, ThePlayedSummaryIsRememberedUpToItsLimit) {
    const uint8_t bytes[CHAR_SUMMARY_MAX_BYTES + 1] = {6, 0, 1};
    const uint8_t* kept = nullptr;
    UiCharSummaryRememberPlayed(40, bytes);
    ASSERT_EQ(40u, UiCharSummaryGetPlayed(&kept));
    EXPECT_EQ(1u, kept[2]);
    UiCharSummaryRememberPlayed(CHAR_SUMMARY_MAX_BYTES + 1, bytes);
    EXPECT_EQ(0u, UiCharSummaryGetPlayed(&kept));
    UiCharSummaryRememberPlayed(0, nullptr);
    EXPECT_EQ(0u, UiCharSummaryGetPlayed(&kept));
}
