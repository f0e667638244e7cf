// The catalogue's rows against the list they come from, the lookups and the
// defaults every row starts with.
#include <gtest/gtest.h>
#include "PrefTestSupport.h"
#include "TestChild.h"
#include "sk/pref/Pref.h"

#include <set>
#include <string>

namespace {

// Holds the preference catalogue to a hand-written sample of rows, then checks the id lookups, the
// enumeration, the clamping and the values each row starts with. Most tests only read the
// catalogue and need no set-up. The defaults test depends on preferences nothing has touched yet,
// so its body runs in a child process and the test at the end of the file only starts it and
// judges the exit code.
const char s_flagDefaults[] = "00000000000111111K11K1011KKKKKKKKKKK00000000R111101000000111011111011K1111111101KK0000000000K";

TEST(PrefCatalog, RowsMatchTheirList) {
    // A sample of every family: number, name, persistent id, location.
    struct {
        PrefFamily  family;
        uint32_t    pref;
        const wchar_t* name;
        uint32_t    id, location;
    } const rows[] = {
        {PREF_FAMILY_FLAG, 0, nullptr, 72, PREF_LOCATION_ACCT},
        {PREF_FAMILY_FLAG, 11, nullptr, 36, PREF_LOCATION_CHAR},
        {PREF_FAMILY_FLAG, 19, L"LanguageAudioMatchText", 49, PREF_LOCATION_LOCAL},
        {PREF_FAMILY_FLAG, 44, L"PostProcess", 1, PREF_LOCATION_LOCAL},
        {PREF_FAMILY_FLAG, 49, nullptr, 7, PREF_LOCATION_CHAR},
        {PREF_FAMILY_FLAG, 84, L"NoLod", 93, PREF_LOCATION_LOCAL},
        {PREF_FAMILY_FLAG, 92, nullptr, 101, PREF_LOCATION_ACCT},
        {PREF_FAMILY_VALUE, 0, L"AutoTournPartySort", 27, PREF_LOCATION_ACCT},
        {PREF_FAMILY_VALUE, 4, L"DistrictLastVisitedLanguage", 30, PREF_LOCATION_ACCT},
        {PREF_FAMILY_VALUE, 10, L"Language", 0, PREF_LOCATION_LOCAL},
        {PREF_FAMILY_VALUE, 36, L"CameraFov", 36, PREF_LOCATION_LOCAL},
        {PREF_FAMILY_VALUE, 40, L"ClockMode", 40, PREF_LOCATION_ACCT},
        {PREF_FAMILY_WINDOW, 0, nullptr, 49, PREF_LOCATION_ACCT},
        {PREF_FAMILY_WINDOW, 70, nullptr, 66, PREF_LOCATION_LOCAL},
        {PREF_FAMILY_WINDOW, 93, nullptr, 94, PREF_LOCATION_CHAR},
        {PREF_FAMILY_WINDOW, 101, nullptr, 102, PREF_LOCATION_ACCT},
        {PREF_FAMILY_ENUM, 6, L"UiScale", 5, PREF_LOCATION_LOCAL},
        {PREF_FAMILY_STRING, 1, L"SlotOrder", 1, PREF_LOCATION_ACCT},
    };
    for (const auto& r : rows) {
        const wchar_t* name = nullptr;
        uint32_t       id = 0, location = 0;
        // Each family has its own row type, so the three common columns are copied out here and
        // compared once below.
        switch (r.family) {
            case PREF_FAMILY_FLAG: name = PrefCatFlag(r.pref).name, id = PrefCatFlag(r.pref).persistentId, location = PrefCatFlag(r.pref).location; break;
            case PREF_FAMILY_VALUE: name = PrefCatValue(r.pref).name, id = PrefCatValue(r.pref).persistentId, location = PrefCatValue(r.pref).location; break;
            case PREF_FAMILY_WINDOW: name = PrefCatWindow(r.pref).name, id = PrefCatWindow(r.pref).persistentId, location = PrefCatWindow(r.pref).location; break;
            case PREF_FAMILY_ENUM: name = PrefCatEnum(r.pref).name, id = PrefCatEnum(r.pref).persistentId, location = PrefCatEnum(r.pref).location; break;
            case PREF_FAMILY_STRING: name = PrefCatString(r.pref).name, id = PrefCatString(r.pref).persistentId, location = PrefCatString(r.pref).location; break;
        }
        SCOPED_TRACE(testing::Message() << "family " << r.family << " pref " << r.pref);
        // Rows without a name give null. Both sides turn null into an empty string first, because
        // a wstring must not be built from a null pointer.
        EXPECT_EQ(r.name ? std::wstring(r.name) : L"", name ? std::wstring(name) : L"");
        EXPECT_EQ(r.id, id);
        EXPECT_EQ(r.location, location);
    }
    // The first and last entries are checked along with one near the end, so a missing or extra
    // row in the key table would shift a value and be noticed.
    EXPECT_EQ(137u, PrefCatDefaultKeys()[0]);
    EXPECT_EQ(116u, PrefCatDefaultKeys()[KEYS - 1]);
    EXPECT_EQ(187u, PrefCatDefaultKeys()[115]);
    uint32_t count;
    // The table is reached through a function that also reports its length, hence the otherwise
    // unused count. The fourth row stores 7, so a stored value is not simply the row's position.
    EXPECT_EQ(7u, PrefCatValue(17).getMappingProc(&count)[3].storedValue);
}

TEST(PrefCatalog, PersistentIdsAreUniqueAndFoundOnlyForTheirRow) {
    // Only these three families have a lookup by id. Ids need to be unique within one family, not
    // across them, so the set starts empty for each.
    for (PrefFamily family : {PREF_FAMILY_FLAG, PREF_FAMILY_VALUE, PREF_FAMILY_WINDOW}) {
        std::set<uint32_t> ids;
        uint32_t           rows = family == PREF_FAMILY_FLAG ? PREF_FLAGS : family == PREF_FAMILY_VALUE ? PREF_VALUES : PREF_WINDOWS;
        for (uint32_t pref = 0; pref < rows; ++pref) {
            uint32_t id = family == PREF_FAMILY_FLAG    ? PrefCatFlag(pref).persistentId
                          : family == PREF_FAMILY_VALUE ? PrefCatValue(pref).persistentId
                                                        : PrefCatWindow(pref).persistentId;
            // The insert reports false for an id already in the set, which names the second row of
            // a duplicate pair.
            EXPECT_TRUE(ids.insert(id).second) << family << " " << pref;
            // Starts at a number no row has, so a lookup that returns a row without setting its
            // index fails the comparison below.
            uint32_t found = ~0u;
            bool     hit   = family == PREF_FAMILY_FLAG    ? PrefCatFindFlag(id, &found) != nullptr
                             : family == PREF_FAMILY_VALUE ? PrefCatFindValue(id, &found) != nullptr
                                                           : PrefCatFindWindow(id, &found) != nullptr;
            EXPECT_TRUE(hit);
            EXPECT_EQ(pref, found);
        }
    }
    uint32_t pref;
    // Ids that no row of the family uses must give null. Id 0 is free among the flags although the
    // value Language has it.
    EXPECT_EQ(nullptr, PrefCatFindFlag(0, &pref));
    EXPECT_EQ(nullptr, PrefCatFindWindow(2, &pref));
    EXPECT_EQ(nullptr, PrefCatFindValue(41, &pref));
}

TEST(PrefCatalog, LocalRowsAreNamedAndEnumeratedInOrder) {
    // The cursor carries the position between calls and must start at 0; the caller only passes it
    // back.
    uint32_t cursor = 0, pref, last = 0, count = 0;
    while (PrefCatNext(PREF_FAMILY_FLAG, PREF_LOCATION_LOCAL, &cursor, &pref)) {
        EXPECT_NE(nullptr, PrefCatFlag(pref).name) << pref;
        // The first row has no predecessor, so the order is checked from the second on. Strictly
        // rising numbers also rule out a row being returned twice.
        EXPECT_TRUE(count == 0 || pref > last);
        last = pref;
        ++count;
    }
    EXPECT_EQ(24u, count);
    // Back to 0, as the cursor still stands at the end of the flag walk.
    cursor = count = 0;
    while (PrefCatNext(PREF_FAMILY_WINDOW, PREF_LOCATION_CHAR, &cursor, &pref)) {
        // Row 93 is the only window kept with the character, the same one the character blob test
        // finds under id 94.
        EXPECT_EQ(93u, pref);
        ++count;
    }
    EXPECT_EQ(1u, count);
}

TEST(PrefCatalog, GeneralClampGivesTheLowerBoundOnEitherSide) {
    // A value above the range falls to the lower bound, not to the nearest one. Row 36 accepts 100
    // but turns 101 into 50, and row 37 turns both 24 and 176 into 25. The pairs sit on either
    // side of a limit, so an off-by-one in the catalogue shows. Row 1 lets even 0xffffffff
    // through.
    struct {
        uint32_t pref, in, out;
    } const cases[] = {
        {36, 101, 50}, {36, 0xffffffff, 50}, {36, 75, 75}, {36, 100, 100}, {37, 24, 25}, {37, 176, 25},
        {14, 639, 640}, {14, 4000, 4000}, {33, 19, 20}, {24, 101, 0}, {24, 100, 100}, {8, 0x38001, 0},
        {12, 0x10000, 0}, {30, 0x80000000, 0}, {39, 150, 150}, {1, 0xffffffff, 0xffffffff}, {40, 3, 0},
        {20, 14, 14}, {20, 8, 8}, {20, 15, 0},   // the storage's tabs: 14 panes and the materials
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, PrefClampGeneral(c.pref, c.in)) << c.pref << " " << c.in;
}

// In a process of its own: the local defaults are set once per run.
TEST(PrefDefaultsChild, DISABLED_EveryRowStartsAtItsDefault) {
    PrefTestReset();
    for (uint32_t pref = 0; pref < PREF_FLAGS; ++pref) {
        char d = s_flagDefaults[pref];
        // Only rows marked 0 or 1 are compared. A letter marks a row whose starting value is not
        // checked here. The string is indexed by row number, so a new flag row needs a character
        // at its place.
        if (d == '0' || d == '1') {
            EXPECT_EQ((uint32_t)(d - '0'), PrefGetFlag(pref) != 0) << "flag " << pref;
        }
    }
    // A selection of rows: a value row missing from this list is not checked. The numbers are
    // client values, as PrefGetValue returns them.
    struct {
        uint32_t pref, value;
    } const values[] = {{0, 1}, {3, 18}, {4, 7}, {5, 18}, {6, 7}, {7, 50}, {9, 1}, {14, 1024}, {15, 768},
                        {16, 2}, {17, 0}, {18, 2}, {19, 2}, {24, 75}, {28, 75}, {32, 1024}, {33, 768},
                        {36, 75}, {37, 100}, {38, 2}, {39, 100}, {40, 0}};
    for (const auto& v : values)
        EXPECT_EQ(v.value, PrefGetValue(v.pref)) << "value " << v.pref;
    // Row 0 starts at client value 1 but must not be stored as 1. The account blob test shows the
    // other direction, where a stored 1 is read as 0.
    EXPECT_EQ(0u, PrefGetValueStored(0) == 1 ? 1u : 0u) << "AutoTournPartySort stores 0 for 1";
    EXPECT_EQ(0u, PrefGetEnum(PREF_ENUM_UI_SCALE));
    EXPECT_EQ(3u, PrefGetEnum(PREF_ENUM_SHADER_QUALITY));
    EXPECT_STREQ(L"", PrefGetString(PREF_STRING_SLOT_ORDER));
    for (uint32_t pref = 0; pref < PREF_WINDOWS; ++pref) {
        PrefWindow w;
        PrefGetWindow(pref, &w);
        // Rows up to 50 start with flags 3 and the later ones with 2, so they differ in the lowest
        // bit, the shown one. Both count as being at their default.
        EXPECT_EQ(pref <= 50 ? 3u : 2u, w.flags) << "window " << pref;
        EXPECT_EQ(1u, PrefGetWindowDefault(pref));
    }
    for (uint32_t k = 0; k < KEYS; ++k)
        EXPECT_EQ(PrefCatDefaultKeys()[k], PrefGetKeys()[k]);
}

TEST(PrefDefaults, EveryRowStartsAtItsDefault) {
    // gtest leaves out tests whose name begins with DISABLED_ in an ordinary run, so the body
    // executes only in the child. The string has to follow any renaming of that test or its suite.
    // The child's output is attached to a failure, since its own messages would not appear here
    // otherwise.
    TestChildResult r = TestRunChild("PrefDefaultsChild.DISABLED_EveryRowStartsAtItsDefault");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

}  // namespace
