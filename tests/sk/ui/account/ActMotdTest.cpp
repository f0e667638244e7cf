// The message of the day: which file sections, yearly events and weekly
// rotations apply, and the panel that lists them under the login box.
#include "../UiLoginTestSupport.h"
#include "../UiTestSupport.h"

#include "base/os/win32/OsTime.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Time.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/const/ConstTime.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/account/ActDialogs.h"
#include "sk/ui/account/ActMotd.h"

#include <string>
#include <vector>

namespace {

// These numbers double as bit positions in the mask that ActMotdMask builds, so AMERICA and
// ENGLISH may both be 0 and still name different bits.
constexpr uint32_t GERMAN = 3, FRENCH = 2, ENGLISH = 0, EUROPE = 2, AMERICA = 0;

// Fills the description by position: the fourth field stays 0 and the hour comes fifth, so an
// argument added in the wrong place would shift the time without a compile error.
uint64_t At(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute = 0, uint32_t second = 0) {
    OsTimeDesc desc = {year, month, day, 0, hour, minute, second};
    return OsTimeFromDesc(&desc);
}

// Keeps the header ids in the order ActMotdAddYearly appended them, so comparing the result also
// checks the order of the entries.
std::vector<uint32_t> YearlyHeaders(uint64_t now) {
    std::vector<ActMotdItem> items;
    ActMotdAddYearly(now, &items);
    std::vector<uint32_t> headers;
    for (const ActMotdItem& i : items)
        headers.push_back(i.headerText);
    return headers;
}

}  // namespace

// An exact list needs all its tokens in the player's mask, a partial list needs one of them.
// "LocEurope LangGerman" as an exact list fails for a French player in Europe, while "LangFrench
// LangGerman" as a partial list passes for a French player in America. A null list sets no
// condition.
TEST(ActMotdRules, SectionsApplyByTheirExactAndPartialLists) {
    struct Case {
        const wchar_t *exact, *partial;
        int32_t        territory;
        uint32_t       language;
        bool           applies;
    };
    const Case cases[] = {
        {nullptr, nullptr, 5, 9, true},  // no lists: everywhere
        {L"LocEurope LangGerman", nullptr, EUROPE, GERMAN, true},
        {L"LocEurope LangGerman", nullptr, EUROPE, FRENCH, false},
        {L"LocEurope LangGerman", nullptr, AMERICA, GERMAN, false},
        {nullptr, L"LangFrench\tLangGerman", AMERICA, FRENCH, true},
        {nullptr, L"LangFrench LangGerman", EUROPE, GERMAN, true},
        {nullptr, L"LangFrench LangGerman", EUROPE, ENGLISH, false},
        {L"  locamerica  ", L"LANGENGLISH", -1, ENGLISH, true},  // case, blanks; territory -1 reads as 0
        {L"LocCHN", nullptr, 6, ENGLISH, true},
        {L"LocAmerica", nullptr, 7, ENGLISH, true},       // a territory beyond the table reads as 0
        {nullptr, L"LangEnglish LangRussian", 0, 11, false},  // an unknown language has no bit
    };
    for (const Case& c : cases) {
        // A null list has to parse successfully and give the mask 0, which ActMotdApplies reads as
        // no condition; the first row relies on this for both lists.
        uint32_t exact = 0, partial = 0;
        ASSERT_TRUE(ActMotdParseTokens(c.exact, &exact));
        ASSERT_TRUE(ActMotdParseTokens(c.partial, &partial));
        EXPECT_EQ(c.applies, ActMotdApplies(exact, partial, ActMotdMask(c.territory, c.language)))
            << (c.exact ? "exact" : "") << " territory " << c.territory << " language " << c.language;
    }
    // 0x40008 is bit 3 for language 3 plus bit 18 for territory 2, counted from bit 16.
    EXPECT_EQ(0x40008u, ActMotdMask(EUROPE, GERMAN));
}

// Of the six sections two survive, First and Last, in the order they were written. Bad and Huge
// are dropped with a log line each, while chatfilter and German are dropped without one.
TEST(ActMotdRules, TheFileKeepsItsOrderAndSkipsTheChatFilterAndUnknownTokens) {
    UiLogReader log;
    HProfile    p = ProfileCreate();
    ProfileSetString(p, L"First", L"header", L"Hello", 0);
    ProfileSetString(p, L"First", L"header", L"world", 1);  // an unquoted comma split the value
    ProfileSetString(p, L"First", L"text", L"<a=1>Site</a>", 0);
    ProfileSetString(p, L"chatfilter", L"header", L"filter words", 0);
    // LangEnglish matches the mask used below, so it is the unknown second token that discards the
    // whole section.
    ProfileSetString(p, L"Bad", L"exact", L"LangEnglish LangKlingon", 0);
    ProfileSetString(p, L"Bad", L"header", L"never", 0);
    // A single token of 1000 characters without a blank: the log line may quote no more than its
    // first ACTMOTD_TOKEN_MAX characters.
    std::wstring huge(1000, L'x');
    ProfileSetString(p, L"Huge", L"partial", huge.c_str(), 0);
    ProfileSetString(p, L"Huge", L"header", L"never", 0);
    ProfileSetString(p, L"German", L"exact", L"LangGerman", 0);
    ProfileSetString(p, L"German", L"header", L"Hallo", 0);
    ProfileSetString(p, L"Last", L"partial", L"LocEurope LocKorea", 0);
    ProfileSetString(p, L"Last", L"header", L"Europe", 0);

    std::vector<ActMotdItem> items;
    ActMotdAddFromProfile(p, ActMotdMask(EUROPE, ENGLISH), &items);
    // The items are read after the profile is closed, so they must hold their own copies of the
    // texts.
    HandleClose(p);

    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(L"Hello,world", items[0].header);
    EXPECT_EQ(L"<a=1>Site</a>", items[0].body);
    // Entries from the file carry literal strings and mark the text id as unused; the yearly and
    // weekly entries carry ids in headerText and bodyText instead.
    EXPECT_EQ(ACTMOTD_TEXT_NONE, items[0].headerText);
    EXPECT_EQ(L"Europe", items[1].header);
    EXPECT_EQ(L"", items[1].body) << "a missing key reads as an empty text";
    EXPECT_EQ((std::vector<std::wstring>{L"Unknown flag token 'LangKlingon' in MotD file",
                                         L"Unknown flag token '" + huge.substr(0, ACTMOTD_TOKEN_MAX) +
                                             L"' in MotD file"}),
              log.Take());
}

// A window holds strictly between its ends. On 1 April 2027 nothing applies at 07:00:00, header
// 99839 applies one second later, and at 07:00:00 the next day it is gone.
TEST(ActMotdRules, YearlyWindowsExcludeTheirEndsAndSpanTheTurnOfTheYear) {
    struct Case {
        uint64_t              now;
        std::vector<uint32_t> headers;
    };
    // Entries 3 and 4 share header 99859 and end together on 2 January at 20:00. The rows before
    // that expect the header once, so the two must not both match on 1 January.
    const Case cases[] = {
        {At(2027, 1, 1, 10), {99859}},                   // entry 4
        {At(2026, 12, 31, 12), {99859}},                 // entry 3, ending next year
        {At(2027, 1, 2, 19, 59, 59), {99859}},           // entry 4 still
        {At(2027, 1, 2, 20), {}},                        // entries 3 and 4 end at this second
        {At(2027, 4, 1, 7), {}},                         // entry 6 starts at this second
        {At(2027, 4, 1, 7, 0, 1), {99839}},
        {At(2027, 4, 2, 7), {}},                         // and ends at this one
        {At(2027, 4, 16, 12), {99841, 99843}},           // entries 7 and 8 overlap
        {At(2027, 10, 20, 12), {99855, 99853}},          // table order
        {At(2027, 5, 20, 12), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.headers, YearlyHeaders(c.now)) << c.now;
}

// Both rotations count whole weeks from FIRST, and times before it read as the first week. A is
// back at 12 after nine weeks; B is at 92 then, and both show their starting values after 54
// weeks.
TEST(ActMotdRules, WeeklyRotationsTurnOnceAWeekAndPickTheirAnnouncement) {
    // Both are in minutes: 7 * 24 * 60 = 10080.
    constexpr uint32_t FIRST = 222660, WEEK = 10080;
    struct Case {
        uint32_t minutes, a, b;
    };
    // The first week ends at minute 232739; at 222660 + 10080 = 232740 both values change
    // together.
    const Case cases[] = {
        {0, 12, 28},                      // before the first week
        {FIRST, 12, 28},
        {FIRST + WEEK - 1, 12, 28},
        {FIRST + WEEK, 130, 9},
        {FIRST + 8 * WEEK, 128, 14},
        {FIRST + 9 * WEEK, 12, 92},
        {FIRST + 54 * WEEK, 12, 28},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a, ConstWeeklyRotationAAt(c.minutes)) << c.minutes;
        EXPECT_EQ(c.b, ConstWeeklyRotationBAt(c.minutes)) << c.minutes;
    }
    std::vector<ActMotdItem> items;
    ActMotdAddWeekly(130, 92, &items);
    // Values without an announcement add nothing, so the size stays at the two entries of the call
    // before.
    ActMotdAddWeekly(7, 8, &items);  // values without an announcement
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(100071u, items[0].headerText);
    EXPECT_EQ(100072u, items[0].bodyText);
    EXPECT_EQ(100067u, items[1].headerText);
}

// The flag goes by position in the finished list, not by where an entry comes from. The file's
// section, one yearly event and two weekly entries make four; with a null profile the yearly event
// moves to the front and takes the flag.
TEST(ActMotdRules, OnlyTheFirstEntryAddedStartsOpen) {
    HProfile p = ProfileCreate();
    ProfileSetString(p, L"One", L"header", L"one", 0);
    std::vector<ActMotdItem> withFile = ActMotdCollect(p, ActMotdMask(0, 0), At(2027, 1, 1, 10), 222660);
    HandleClose(p);
    std::vector<ActMotdItem> without = ActMotdCollect(nullptr, ActMotdMask(0, 0), At(2027, 1, 1, 10), 222660);
    ASSERT_EQ(4u, withFile.size());
    EXPECT_EQ(L"one", withFile[0].header);
    ASSERT_EQ(3u, without.size());
    EXPECT_EQ(99859u, without[0].headerText) << "a compiled-in entry opens when the file gives none";
    for (const auto* list : {&withFile, &without})
        for (size_t i = 0; i < list->size(); ++i)
            EXPECT_EQ(i == 0, (*list)[i].first) << i;
}

// --- The panel -------------------------------------------------------------------------------

class ActMotdPanelTest : public UiTest {
protected:
    // g_loginFake and the text language are global, so both are reset before a frame exists that
    // could read what an earlier test left.
    void SetUp() override {
        UiTest::SetUp();
        g_loginFake = LoginFake();
        TextSetLanguage(0);
        m_parent = TestCreate(0, "parent");
    }
    // The panel is a child of m_parent and goes with it, while the frame system of the base class
    // still stands.
    void TearDown() override {
        FrameDestroy(m_parent);
        UiTest::TearDown();
    }
    // The list is the page of the view at child 1; 0 means that the panel has no list yet.
    uint32_t Page() { return CtlViewGetPage(FrameGetChild(m_panel, 1)); }
    // Item codes run from 0 without gaps, so the first code without a frame ends the walk. Without
    // a page the result is empty.
    std::vector<uint32_t> Expanded() {
        std::vector<uint32_t> open;
        uint32_t              page = Page();
        for (uint32_t code = 0; page; ++code) {
            uint32_t item = 0;
            FrameSendMsg(page, CTL_FRAMELIST_MSG_GET_ITEM_FRAME, (void*)(uintptr_t)code, &item);
            if (!item)
                break;
            // 7 is neither answer, so an entry that ignores the message cannot pass for closed or
            // open.
            uint32_t expanded = 7;
            FrameSendMsg(item, ACTMOTD_ENTRY_MSG_IS_EXPANDED, nullptr, &expanded);
            open.push_back(expanded);
        }
        return open;
    }
    uint32_t m_parent = 0, m_panel = 0;
};

TEST_F(ActMotdPanelTest, StaysEmptyUntilTheTerritoryIsKnownThenOpensOnlyTheFirstEntry) {
    m_panel = FrameCreate(m_parent, 0, 4, ActMotdProc, nullptr, L"Motd");
    ASSERT_TRUE(FrameIsValid(m_panel));
    EXPECT_EQ(0.0f, FrameGetOpacity(m_panel));
    EXPECT_EQ(0u, Page()) << "an unknown territory shows nothing";

    // The fake and the event name the same territory, so the panel finds Europe whichever of the
    // two it reads.
    g_loginFake.clientTerritory = EUROPE;
    uint32_t territory          = EUROPE;
    UiPostEvent(GCAPI_EVENT_HELLO, &territory, sizeof(territory));
    std::vector<uint32_t> open = Expanded();
    // A lower bound, because yearly events come and go with the date while the two rotations stay.
    ASSERT_GE(open.size(), 2u) << "the two weekly rotations at least";
    EXPECT_EQ(1u, open[0]);
    for (size_t i = 1; i < open.size(); ++i)
        EXPECT_EQ(0u, open[i]) << i;

    // The first entry's button closes it.
    uint32_t first = 0;
    FrameSendMsg(Page(), CTL_FRAMELIST_MSG_GET_ITEM_FRAME, (void*)(uintptr_t)0, &first);
    // Child 0 of an entry is the button that toggles it.
    CtlBtnClick(FrameGetChild(first, 0));
    EXPECT_EQ(0u, Expanded()[0]);
}
