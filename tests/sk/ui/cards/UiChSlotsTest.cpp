// The character slots: the saved order and its repair, and the order by play
// type; where a mouse ray meets a card's face; the stances of character figures.
#include "sk/composite/CharSummary.h"
#include "sk/ui/cards/UiCardSelectMath.h"
#include "sk/ui/shared/UiCharModel.h"
#include "sk/ui/char/UiChSlots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A negative pvp gives the character five bytes that are meant not to unpack; otherwise a real
// packed summary is stored with the size the packer returns. The copy stops at 19 characters, so
// the zeroed struct keeps a terminator after the name.
GcApiCharacter Named(const wchar_t* name, int pvp) {
    GcApiCharacter c = {};
    wcsncpy(c.name, name, 19);
    if (pvp >= 0) {
        CharSummaryFields f = {};
        f.isPvp             = (uint32_t)pvp;
        c.summaryBytes      = CharSummaryPack(f, c.summary);
    } else {
        const uint8_t unreadable[5] = {9, 0, 1, 2, 3};
        memcpy(c.summary, unreadable, sizeof(unreadable));
        c.summaryBytes = sizeof(unreadable);
    }
    return c;
}

// Joins the names in entry order with a dash for each empty slot, so a whole layout compares as
// one string: "B-A" is B, an empty slot, then A.
std::wstring Order(const TArray<CharSlotEntry>& entries) {
    std::wstring out;
    for (const CharSlotEntry& e : entries)
        out += CharSlotIsEmpty(e) ? std::wstring(L"-") : std::wstring(e.character.name);
    return out;
}

// The slot count is the total, so places beyond the characters given come out as empty entries.
TArray<CharSlotEntry> Build(std::initializer_list<GcApiCharacter> list, uint32_t slots) {
    TArray<GcApiCharacter> characters;
    for (const GcApiCharacter& c : list)
        characters.Add(c);
    TArray<CharSlotEntry> entries;
    CharSlotsBuild(characters, slots, &entries);
    return entries;
}

}  // namespace

// The Nth value of a saved order is the one-based position of the Nth character by name, whatever
// order the list came in. With "\x2\x1", A goes to place 2 and B to place 1, which shows as "BA".
TEST(CharSlots, TheSavedOrderPlacesRepairsAndSurvivesADelete) {
    struct Case {
        const wchar_t* order;
        const wchar_t* shown;
        bool           repaired;
    };
    const Case cases[] = {
        {L"\x2\x1", L"BA", false},      // B first
        {L"", L"AB", false},            // nothing saved: by name
        {L"\x2\x2", L"BA", true},       // a position twice
        {L"\x9\x1", L"BA", true},       // out of range
        {L"\x3", L"B-A", false},        // A after the empty slot, B in the lowest free place
    };
    for (const Case& c : cases) {
        // Only the row with a dash in second place needs a third slot; the others fill both of
        // theirs.
        TArray<CharSlotEntry> entries = Build({Named(L"B", 0), Named(L"A", 0)}, c.shown[1] == L'-' ? 3 : 2);
        // Applying gives the entries their positions and returns whether the saved order had to be
        // repaired; the entries move only in the sort that follows.
        EXPECT_EQ(c.repaired, CharSlotsApplyOrder(&entries, c.order));
        CharSlotsSortByIndex(&entries);
        EXPECT_EQ(std::wstring(c.shown), Order(entries));
    }
    // Deleting B from {2, 1} writes {2}: A stays second with an empty slot first.
    TArray<CharSlotEntry> entries = Build({Named(L"A", 0), Named(L"B", 0)}, 2);
    CharSlotsApplyOrder(&entries, L"\x2\x1");
    // The entries are still in name order here because they were not sorted after the order was
    // applied, so index 1 is B.
    entries.RemoveAt(1);
    TArray<wchar_t> saved;
    CharSlotsWriteOrder(entries, &saved);
    EXPECT_EQ(std::wstring(L"\x2"), std::wstring(saved.Ptr()));
    TArray<CharSlotEntry> after = Build({Named(L"A", 0)}, 2);
    CharSlotsApplyOrder(&after, saved.Ptr());
    CharSlotsSortByIndex(&after);
    EXPECT_EQ(std::wstring(L"-A"), Order(after));
}

TEST(CharSlots, PlayTypeOrderPutsPvpFirstUnreadableAfterAndEmptyLast) {
    TArray<CharSlotEntry> entries =
        Build({Named(L"Eve", 0), Named(L"Odd", -1), Named(L"Bob", 1), Named(L"Ann", 0), Named(L"Zed", 1)}, 7);
    // Names are in order within each group: Bob and Zed are PvP, Ann and Eve are not, Odd has the
    // unreadable summary, and two of the seven slots stay empty.
    CharSlotsSortByPlayType(&entries);
    EXPECT_EQ(std::wstring(L"BobZedAnnEveOdd--"), Order(entries));
}

TEST(CardSelectRay, TheRayThroughACardsCentreHitsItsFaceAndAMissDoesNot) {
    const float pos[3] = {0.0f, 0.0f, 0.5f}, tangent[3] = {1.0f, 0.0f, 0.0f};
    float       m[3][4];
    CardSelectCardFrame(pos, tangent, 1.0f, 1.0f, m);
    const float rect[4] = {-0.175f, -0.175f, 0.175f, 0.175f};
    float       origin[3], dir[3];
    CardSelectMouseRay(1.0f, 800.0f, 600.0f, 0.0f, 0.0f, origin, dir);
    EXPECT_TRUE(CardSelectRayHitsFace(m, rect, -0.005f, origin, dir, 0.01f));
    // Only the mouse's x changes, so the miss comes from where the ray goes and not from the card.
    CardSelectMouseRay(1.0f, 800.0f, 600.0f, 0.9f, 0.0f, origin, dir);
    EXPECT_FALSE(CardSelectRayHitsFace(m, rect, -0.005f, origin, dir, 0.01f));
    // Lying flat (fade 0) the face is edge-on to a ray along the view.
    CardSelectCardFrame(pos, tangent, 0.0f, 1.0f, m);
    CardSelectMouseRay(1.0f, 800.0f, 600.0f, 0.0f, 0.3f, origin, dir);
    EXPECT_FALSE(CardSelectRayHitsFace(m, rect, -0.005f, origin, dir, 0.01f));
}

TEST(CharModelStance, LettersNameSequencesAndWeaponTypesOrderThem) {
    // The ids do not follow the alphabet's distances throughout: 'a' to 'h' do, 'p' to 'u' lie one
    // lower and 'w' and 'y' two lower, so adding the letter's offset to the id of 'a' would fail
    // from 'p' on.
    const struct {
        char     letter;
        uint32_t id;
    } ids[] = {{'a', 0x8985FC25}, {'b', 0x8985FC26}, {'c', 0x8985FC27}, {'d', 0x8985FC28}, {'h', 0x8985FC2C},
               {'p', 0x8985FC33}, {'r', 0x8985FC35}, {'s', 0x8985FC36}, {'t', 0x8985FC37}, {'u', 0x8985FC38},
               {'w', 0x8985FC39}, {'y', 0x8985FC3B}};
    for (const auto& c : ids)
        EXPECT_EQ(c.id, UiCharModelStanceSequence(c.letter)) << c.letter;
    const struct {
        uint32_t    type;
        const char* letters;
    } types[] = {{1, "wstuhcr"}, {27, "wstuhcr"}, {5, "bswuhcr"}, {36, "atrswch"}, {46, "usthbcr"}, {0, "usthbcr"}};
    // The whole string is compared, so the order of the letters counts as well as the set. Types 1
    // and 27 share one list, as do 46 and 0.
    for (const auto& t : types)
        EXPECT_STREQ(t.letters, UiCharModelStanceLetters(t.type)) << t.type;
}
