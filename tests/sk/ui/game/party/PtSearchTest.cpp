// The party search window over the real party client, whose rows the tests
// feed and whose requests they record: its rules (size rows, icons,
// categories, order, filter, start page, button masks), the parties page's
// categories, filter and order, the buttons a selection shows and what they
// send, and the own listing's controls.
#include "PtTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "sk/char/CharCliTypes.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/party/PtSearch.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgVote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;
using pttest::Join;
using pttest::Row;

// A reference to the static inside pttest::Sent(), so clearing s_sent empties the same vector the
// recording send procedure appends to. The static is built on first call, so binding here does not
// depend on the initialisation order of other files.
std::vector<Words>& s_sent = pttest::Sent();
// Filled by ListenerProc and, like s_sent, shared by all tests in the process, hence the clearing
// in SetUp.
std::vector<std::wstring> s_whispers, s_votes;

constexpr uint32_t PARTY = 5, MISSION = 12;
// Listing ids, not player or party ids. They are non-zero because 0 in record 484 means no own
// listing, and because Shown() ends its walk at 0.
constexpr uint32_t WREN = 31, SPARROW = 32, FINCH = 33, OWN = 40;

// The fields of a listing row that the tests vary, in the order their brace initialisers use.
// district comes last so that its default of 0 can be left out.
struct Listing {
    uint32_t       id, category, language, size;
    const wchar_t* message;
    uint32_t       sort;
    uint32_t       district = 0;
};
// Appends the fields in the record's own order, which differs from Listing's: district goes
// second, before category. The constants fill fields no test here varies, so a reordered or
// dropped append would shift each field after it.
CGcRecord ListingRow(const Listing& l, const wchar_t* leader = L"Wren") {
    return CGcRecord(482)
        .U32(l.id).U32(l.district).U32(l.category).U32(0).U32(l.language).U32(l.size).U32(0)
        .Str(l.message, 32).Str(leader, 20).U32(3).U32(1).U32(20).U32(l.sort);
}

// --- Rules ---------------------------------------------------------------------------

TEST(PtSearchRules, SizeRowsIconsAndCategoryPreferences) {
    // For a listing of others, 7 of 8 gives row 0, 8 of 8 gives 3 and 9 of 8 gives 6. The own
    // listing stays at row 0 even at 12 of 8, and a limit of 0 is taken literally, so 1 is already
    // over it.
    const struct {
        bool     own;
        uint32_t combined, limit, row;
    } rows[] = {{false, 7, 8, 0}, {false, 8, 8, 3}, {false, 9, 8, 6}, {true, 12, 8, 0}, {false, 1, 0, 6}};
    for (const auto& r : rows)
        EXPECT_EQ(r.row, PtSearchSizeRow(r.own, r.combined, r.limit)) << r.combined << "/" << r.limit;
    EXPECT_EQ(52272u, PtSearchSizeText(3, 0, false));
    EXPECT_EQ(57791u, PtSearchSizeText(6, 2, true));
    EXPECT_EQ(57788u, PtSearchSizeText(0, 1, false));
    // Row 4 is none of the rows 0, 3 and 6 that PtSearchSizeRow gives above, and it yields text id
    // 0.
    EXPECT_EQ(0u, PtSearchSizeText(4, 0, false));

    // The results are image indices, so no request needs -1 rather than 0, which is the incoming
    // image.
    EXPECT_EQ(-1, PtSearchRequestIcon(0));
    EXPECT_EQ(0, PtSearchRequestIcon(PT_SEARCH_REQUEST_IN));
    EXPECT_EQ(1, PtSearchRequestIcon(PT_SEARCH_REQUEST_OUT));
    EXPECT_EQ(2, PtSearchRequestIcon(PT_SEARCH_REQUEST_IN | PT_SEARCH_REQUEST_OUT));

    // The flags do not run in step with the categories: 0 to 3 map to 39 to 42, but 4 maps to 38.
    // The same five flags are reset in TearDown.
    const uint32_t flags[] = {39, 40, 41, 42, 38};
    for (uint32_t c = 0; c < 5; ++c)
        EXPECT_EQ(flags[c], PtSearchCategoryPrefFlag(c));
    EXPECT_EQ(PT_SEARCH_PREF_NONE, PtSearchCategoryPrefFlag(5)) << "a category above 4 has no preference";
}

TEST(PtSearchRules, ListingsSortByRequestGroupThenSortValueAndTheFilterSparesRequests) {
    struct Item {
        bool     in, out;
        uint32_t sort;
        char     name;
    };
    // The items start out of order in both group and sort value, so neither key alone gives the
    // expected string. In the outgoing group p (2) goes before o (5), and among those without a
    // request m (0) before n (1), while b leads despite its sort value of 7.
    std::vector<Item> items = {{false, false, 1, 'n'}, {true, false, 9, 'i'}, {false, true, 5, 'o'},
                               {true, true, 7, 'b'},   {false, false, 0, 'm'}, {false, true, 2, 'p'}};
    // stable_sort wants "a goes before b", while PtSearchSortsAfter tells whether its first pair
    // goes after its second. Passing b first turns one into the other; swapping the pairs would
    // reverse the list.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return PtSearchSortsAfter(PtSearchRequestGroup(b.in, b.out), b.sort, PtSearchRequestGroup(a.in, a.out),
                                  a.sort);
    });
    std::string order;
    for (const Item& i : items)
        order += i.name;
    EXPECT_EQ("bpoimn", order) << "both ways, outgoing, incoming, none; then by sort value";

    // Each row changes one condition of the second, which is the sole hidden case: region two, no
    // request, no show-all preference, and language 2 against the player's 0. Lifting any one of
    // the four shows the listing.
    const struct {
        bool     region2, request, showAll;
        uint32_t language;
        bool     hidden;
    } filters[] = {{false, false, false, 2, false}, {true, false, false, 2, true}, {true, true, false, 2, false},
                   {true, false, true, 2, false},   {true, false, false, 0, false}};
    for (const auto& f : filters)
        EXPECT_EQ(f.hidden, PtSearchIsFiltered(f.region2, f.request, f.showAll, f.language, 0));
}

TEST(PtSearchRules, TheStartPageCyclesToAnEnabledOne) {
    // All searches start at page 1, which is disabled in each array. With `last` the next page, 2,
    // is taken; with `first` the search passes 2 and wraps to 0.
    const bool none[3] = {false, false, false}, last[3] = {false, false, true}, first[3] = {true, false, false};
    EXPECT_EQ(2u, PtSearchFindEnabledList(1, last));
    EXPECT_EQ(0u, PtSearchFindEnabledList(1, first)) << "past the last page to the first";
    EXPECT_EQ(1u, PtSearchFindEnabledList(1, none)) << "none enabled: the start page";
}

TEST(PtSearchRules, PartyButtonMasks) {
    const uint32_t W = PT_SEARCH_BIT_WHISPER, V = PT_SEARCH_BIT_VOTE;
    const struct {
        const char*        what;
        // Filled by position. As the cases use them, the flags are selected, own listing, leader,
        // incoming request, outgoing request and same district; then come the own party's size,
        // the listing's size and the limit.
        PtSearchPartyState s;
        // In each case the disable mask is a subset of the show mask: a button that cannot be used
        // stays visible but greyed, and one that does not apply is left out of `show`.
        uint32_t           show, disable;
    } cases[] = {
        {"nothing selected", {false, false, true, false, false, true, 1, 2, 8}, 0, 0},
        {"not the leader", {true, false, false, false, false, true, 1, 2, 8}, W | V, 0},
        {"another district", {true, false, false, false, false, false, 1, 2, 8}, W | V, V},
        {"the own listing", {true, true, true, false, false, true, 1, 2, 8}, W, W},
        {"no request", {true, false, true, false, false, true, 1, 2, 8}, W | V | PT_SEARCH_BIT_JOIN, 0},
        {"no request, too many", {true, false, true, false, false, true, 7, 2, 8}, W | V | PT_SEARCH_BIT_JOIN,
         PT_SEARCH_BIT_JOIN},
        {"incoming", {true, false, true, true, false, true, 1, 2, 8},
         W | V | PT_SEARCH_BIT_ACCEPT | PT_SEARCH_BIT_REFUSE, 0},
        {"incoming, too many", {true, false, true, true, false, true, 6, 3, 8},
         W | V | PT_SEARCH_BIT_ACCEPT | PT_SEARCH_BIT_REFUSE, PT_SEARCH_BIT_ACCEPT},
        {"outgoing", {true, false, true, false, true, true, 1, 2, 8}, W | V | PT_SEARCH_BIT_WITHDRAW, 0},
        {"both ways", {true, false, true, true, true, true, 1, 2, 8}, W | V, 0},
    };
    // The size check shows in the sums: 7 + 2 and 6 + 3 both make 9, above the limit of 8, so
    // joining or accepting is disabled, while 1 + 2 passes. Refusing stays possible even when the
    // parties do not fit together.
    for (const auto& c : cases) {
        const PtSearchButtons b = PtSearchPartyButtons(c.s);
        EXPECT_EQ(c.show, b.show) << c.what;
        EXPECT_EQ(c.disable, b.disable) << c.what;
    }
    EXPECT_EQ(9u, PT_SEARCH_BUTTON_OF_BIT[8]);
    EXPECT_EQ(0u, PT_SEARCH_BUTTON_OF_BIT[2]);
}

// --- The window ---------------------------------------------------------------------------

uint32_t ListenerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // The two messages carry their name differently: a whisper's parameter is the string itself, a
    // vote's is a structure holding it. Both are copied into a wstring, so the sender's memory
    // need not outlive the message.
    if (hdr->msgId == UI_MSG_WHISPER_TO && param)
        s_whispers.push_back((const wchar_t*)param);
    if (hdr->msgId == UI_MSG_VOTE_START && param)
        s_votes.push_back(((const UiMsgVoteStart*)param)->name);
    // Messages from FRAME_MSG_EX up end here with 0. The lower ones must reach FrameDefProc, which
    // handles the frame's ordinary life.
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// Puts the player in an outpost, in a party of one with a limit of 8, with a listener frame for
// the whispers and votes the window starts. Tests feed rows with Row(), open the window, and read
// its frames and s_sent.
class PtSearchTest : public PtPartyTest {
protected:
    // The order matters: the mission sets up the character and the frame system that the later
    // steps use, and StartPartyClient resets the party client, so the rows must follow it.
    void SetUp() override {
        EnterMission(MISSION, MISSION_MAP_OUTPOST);
        GmContextCreate();
        StartPartyClient(true);
        m_row[MISSION_CLIENT_DATA_MAX_PARTY] = 8;
        m_row[MISSION_CLIENT_DATA_MAX_PLAYERS] = 8;
        // Hands over the array itself, so a test can change the limit later by writing to m_row.
        PtUtilSetMissionRowForTest(m_row);
        Row(CGcRecord(439).U32(PARTY).U32(1));
        Row(Join(PARTY, GmTestControlled::PLAYER, L"Hero"));
        // Read after the mission is entered, so that m_language is the district's own language and
        // m_language + 1 is sure to be another one.
        m_language = MissionCliGetDistrictLanguage();
        m_parent = FrameCreate(0, 0, 40, FrameDefProc, nullptr, nullptr);
        m_listener = FrameCreate(0, 0, 41, ListenerProc, nullptr, nullptr);
        FrameRegisterMsg(m_listener, UI_MSG_WHISPER_TO);
        FrameRegisterMsg(m_listener, UI_MSG_VOTE_START);
        // Cleared last, so that nothing from an earlier test or from the set-up above counts as
        // sent by the test.
        s_sent.clear();
        s_whispers.clear();
        s_votes.clear();
    }
    // The frames go first, while the party client, the mission row and the context they read still
    // exist; the rest is then taken down.
    void TearDown() override {
        FrameDestroy(m_parent);
        FrameDestroy(m_listener);
        // Preferences outlive the fixture. A collapsed category or a filter left set would change
        // how the next test's window opens.
        for (uint32_t flag : {38u, 39u, 40u, 41u, 42u, PT_SEARCH_PREF_FILTER})
            PrefSetFlag(flag, 0);
        GcApiSetCurrentRegion(0);
        // m_row is a member and dies with the fixture, so the pointer must be withdrawn here.
        PtUtilSetMissionRowForTest(nullptr);
        StopPartyClient();
        GmContextDestroy();
        LeaveMission();
    }
    // Three listings of others: two in category 1 (Sparrow in another
    // language), one in category 4.
    void ThreeListings() {
        Row(ListingRow({WREN, 1, m_language, 2, L"Need a healer", 20}, L"Wren"));
        // Sparrow's sort value of 10 is below Wren's 20, so without requests Sparrow comes first
        // although Wren's row arrived earlier.
        Row(ListingRow({SPARROW, 1, m_language + 1, 1, L"Caves", 10}, L"Sparrow"));
        Row(ListingRow({FINCH, 4, m_language, 3, L"", 5}, L"Finch"));
        Row(CGcRecord(484).U32(0));
    }
    // The window builds itself from the listings the party client already holds; rows fed after
    // this reach it through the client's broadcasts.
    uint32_t Open() { return m_window = FrameCreate(m_parent, 0, 47, PtSearchProc, nullptr, L"PartySearch"); }
    uint32_t Page() const { return CtlPageGetPageFrame(FrameGetChild(m_window, PT_SEARCH_CHILD_PAGES), 0); }
    // Category items are numbered from 1 in the parties page's list, so category 0 is item 1 and
    // category 4 is item 5. The frames are looked up afresh on each call, which keeps the helper
    // valid after a window is destroyed and reopened.
    uint32_t Category(uint32_t c) const {
        return CtlFrameListGetItemFrameId(CtlViewGetPage(FrameGetChild(Page(), 1)), c + 1);
    }
    // Child 1 of a category is its list of entries; child 0 is the header that opens and collapses
    // it.
    uint32_t Entries(uint32_t c) const { return FrameGetChild(Category(c), 1); }
    bool     CategoryShown(uint32_t c) const { return FrameIsShown(Category(c)) != 0; }
    // Walks the list in display order and skips hidden entries, so the result tests both the
    // sorting and the filter.
    Words    Shown(uint32_t c) const {
        Words ids;
        const uint32_t list = Entries(c);
        for (uint32_t id = CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_FIRST, 0, nullptr); id;
             id = CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_AFTER, id, nullptr))
            ids.push_back(id);
        return ids;
    }
    void Select(uint32_t c, uint32_t id) { CtlFrameListSelect(Entries(c), id); }
    uint32_t Button(uint32_t code) const { return FrameGetChild(m_window, code); }
    // Tests both shown and enabled. Where a button must be visible but greyed, the tests check the
    // two states one by one instead.
    bool     Usable(uint32_t code) const { return FrameIsShown(Button(code)) && FrameIsEnabled(Button(code)); }
    // Sends the notice a pressed button gives its parent, with no check that the button is shown
    // or enabled. Test Usable() first where that matters.
    void     Click(uint32_t code) { FrameNotifyParent(Button(code), CTLBTN_NOTIFY_CLICKED, 0, 0); }
    // Reduces each recorded request to its first word, the request code. An empty record counts as
    // 0 instead of being read past its end.
    Words    Codes() const {
        Words codes;
        for (const Words& w : s_sent)
            codes.push_back(w.empty() ? 0 : w[0]);
        return codes;
    }

    // Indexed by the MISSION_CLIENT_DATA constants; entries no test sets stay 0.
    uint32_t m_row[31] = {};
    uint32_t m_language = 0, m_window = 0, m_listener = 0;
};

TEST_F(PtSearchTest, ListingsShowInTheirCategoriesInRequestOrder) {
    ThreeListings();
    Row(CGcRecord(485).U32(WREN).U32(1).U32(0));   // Wren asks to join
    Open();
    ASSERT_NE(0u, Page());
    EXPECT_TRUE(CategoryShown(1));
    EXPECT_TRUE(CategoryShown(4));
    EXPECT_FALSE(CategoryShown(0)) << "no listings";
    EXPECT_EQ((Words{WREN, SPARROW}), Shown(1)) << "the request first, though its sort value is higher";
    EXPECT_EQ((Words{FINCH}), Shown(4));

    // Cleared requests put the sort value first again; a new listing joins.
    Row(CGcRecord(485).U32(WREN).U32(0).U32(0));
    EXPECT_EQ((Words{SPARROW, WREN}), Shown(1));
    Row(ListingRow({50, 0, m_language, 1, L"", 1}, L"Kite"));
    EXPECT_TRUE(CategoryShown(0));
    // Record 483 removes a listing by its id. Kite was the one listing in category 0, so the
    // category hides with it.
    Row(CGcRecord(483).U32(50));
    EXPECT_FALSE(CategoryShown(0)) << "its last listing went";
}

TEST_F(PtSearchTest, InRegionTwoOtherLanguagesHideUnlessARequestOrThePreferenceShowsThem) {
    GcApiSetCurrentRegion(2);
    ThreeListings();
    // The only listing in category 0 is in another language, so the filter must hide the whole
    // category, not leave an empty header.
    Row(ListingRow({60, 0, m_language + 1, 1, L"", 1}, L"Kite"));
    Open();
    EXPECT_EQ((Words{WREN}), Shown(1));
    EXPECT_FALSE(CategoryShown(0)) << "only filtered listings";
    EXPECT_TRUE(FrameIsShown(Button(PT_SEARCH_CHILD_FILTER)));
    Row(CGcRecord(485).U32(SPARROW).U32(0).U32(1));
    EXPECT_EQ((Words{SPARROW, WREN}), Shown(1)) << "a request shows it, first";
    // The test makes both the change and its announcement: the flag is stored first, so that a
    // window reading the preference on the broadcast finds the new value.
    PrefSetFlag(PT_SEARCH_PREF_FILTER, 1);
    uint32_t changed[2] = {PT_SEARCH_PREF_FILTER, 1};   // as the preferences tell it
    FrameBroadcastMsg(UI_MSG_PREF_FLAG_CHANGED, changed, nullptr);
    EXPECT_TRUE(CategoryShown(0));
    EXPECT_TRUE(CtlBtnGetChecked(Button(PT_SEARCH_CHILD_FILTER)));
}

TEST_F(PtSearchTest, CollapsingACategoryIsRemembered) {
    ThreeListings();
    Open();
    // Sent in the header's name with 0 for closed. The stored flag has the opposite sense: 1 means
    // collapsed, so an unset preference leaves a category open.
    FrameNotifyParent(FrameGetChild(Category(1), 0), UICTLGROUPHEADER_NOTIFY_OPEN, 0, 0);
    EXPECT_EQ(1u, PrefGetFlag(40));
    EXPECT_FALSE(FrameIsShown(Entries(1)));
    // Destroying the window drops its own state, so the preference is what can carry the collapse
    // over to the next one.
    FrameDestroy(m_window);
    Open();
    EXPECT_FALSE(FrameIsShown(Entries(1))) << "a new window opens it collapsed";
    EXPECT_TRUE(FrameIsShown(Entries(4)));
}

TEST_F(PtSearchTest, TheSelectionsRequestStateChoosesTheButtonsAndWhatTheySend) {
    ThreeListings();
    Open();
    Select(1, SPARROW);
    EXPECT_TRUE(Usable(PT_SEARCH_CHILD_JOIN));
    EXPECT_TRUE(Usable(PT_SEARCH_CHILD_WHISPER));
    EXPECT_FALSE(FrameIsShown(Button(PT_SEARCH_CHILD_WITHDRAW)));
    // Without an own listing, asking to join posts one carrying the request.
    Click(PT_SEARCH_CHILD_JOIN);
    // Asserted, not just expected, because the next line indexes the first request. Its word 18
    // holds the id of the listing being asked.
    ASSERT_EQ((Words{177}), Codes());
    EXPECT_EQ(SPARROW, s_sent[0][18]);

    // The row creates the listing, and record 484 then marks it as the player's own by its id.
    Row(ListingRow({OWN, 1, m_language, 1, L"Hi", 30}, L"Hero"));
    Row(CGcRecord(484).U32(OWN));
    s_sent.clear();
    Select(1, SPARROW);
    Click(PT_SEARCH_CHILD_JOIN);
    EXPECT_EQ((Words{179, SPARROW}), s_sent.at(0)) << "with an own listing: a plain request";

    // An incoming request replaces the join button with accept and refuse, as in the "incoming"
    // case of PartyButtonMasks.
    Row(CGcRecord(485).U32(SPARROW).U32(1).U32(0));
    EXPECT_TRUE(Usable(PT_SEARCH_CHILD_JOIN_ACCEPT));
    EXPECT_TRUE(Usable(PT_SEARCH_CHILD_REFUSE));
    EXPECT_FALSE(FrameIsShown(Button(PT_SEARCH_CHILD_JOIN)));
    Row(CGcRecord(485).U32(SPARROW).U32(0).U32(1));
    EXPECT_FALSE(FrameIsShown(Button(PT_SEARCH_CHILD_JOIN_ACCEPT))) << "both ways: whisper and vote alone";
    EXPECT_FALSE(FrameIsShown(Button(PT_SEARCH_CHILD_WITHDRAW)));
    EXPECT_TRUE(Usable(PT_SEARCH_CHILD_WHISPER));

    // Overflow: the limit of 2 leaves no room for Finch's 3.
    m_row[MISSION_CLIENT_DATA_MAX_PARTY] = 2;
    // The new selection makes the window work out the buttons again with the lowered limit: the
    // own party's 1 plus Finch's 3 is 4, above 2. Sparrow's 1 would still have fitted.
    Select(4, FINCH);
    EXPECT_TRUE(FrameIsShown(Button(PT_SEARCH_CHILD_JOIN)));
    EXPECT_FALSE(FrameIsEnabled(Button(PT_SEARCH_CHILD_JOIN)));

    // A party too big to join can still be whispered to and voted on. Both use the leader's name
    // from the listing row, and Finch's message is empty, so it cannot be the source.
    Click(PT_SEARCH_CHILD_WHISPER);
    Click(PT_SEARCH_CHILD_VOTE);
    EXPECT_EQ((std::vector<std::wstring>{L"Finch"}), s_whispers);
    EXPECT_EQ((std::vector<std::wstring>{L"Finch"}), s_votes);
}

TEST_F(PtSearchTest, TheOwnListingsControlsSendOnlyWhatChanged) {
    ThreeListings();
    Row(ListingRow({OWN, 1, m_language, 1, L"Hi", 30}, L"Hero"));
    Row(CGcRecord(484).U32(OWN));
    Open();
    const uint32_t desc = Button(PT_SEARCH_CHILD_DESCRIPTION);
    EXPECT_TRUE(FrameIsShown(desc));
    EXPECT_TRUE(CtlBtnGetChecked(Button(PT_SEARCH_CHILD_LISTED)));
    // The drop list's category 4 (its position in the display order).
    const uint32_t list = FrameGetChild(desc, 1);
    // The drop list selects by position in the display order, while the request carries the
    // category itself, so the two numbers must not be mixed up.
    const uint32_t position = (uint32_t)PtUtilGetCategoryPosition(4);
    CtlDropListSelect(list, position);
    // The notice is sent by hand after the selection, and the count below checks that both steps
    // together cause one request, not two.
    FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_SELECTION, position, 0);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ((Words{181, 4}), s_sent[0]) << "the message is unchanged: the category alone";

    // The server moves the own listing to category 4: its entry follows.
    Row(ListingRow({OWN, 4, m_language, 1, L"Hi", 30}, L"Hero"));
    // The entry must leave its old list as well as appear in the new one; a listing shown in both
    // categories would fail here.
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(Entries(1), OWN));
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(Entries(4), OWN));

    s_sent.clear();
    // The box is unchecked before the notice is sent, so that the control's state and the message
    // agree when the window handles it.
    CtlBtnSetChecked(Button(PT_SEARCH_CHILD_LISTED), 0);
    FrameNotifyParent(Button(PT_SEARCH_CHILD_LISTED), CTLBTN_NOTIFY_UNCHECKED, 0, 0);
    EXPECT_EQ((Words{178}), Codes());
}

TEST_F(PtSearchTest, ARememberedPageThatIsDisabledGivesWayToTheNextEnabledOne) {
    // Must be set before Open(), which picks its start page from it. With heroes and henchmen both
    // disabled the parties page alone remains, and the window writes that choice back to the
    // context.
    GmContextGet()->partySearchTab = PT_SEARCH_LIST_HEROES;   // no hero pool, no henchmen
    ThreeListings();
    Open();
    const uint32_t pages = Button(PT_SEARCH_CHILD_PAGES);
    EXPECT_FALSE(CtlPageIsPageEnabled(pages, PT_SEARCH_LIST_HEROES));
    EXPECT_FALSE(CtlPageIsPageEnabled(pages, PT_SEARCH_LIST_HENCHMEN));
    EXPECT_EQ(PT_SEARCH_LIST_PARTIES, GmContextGet()->partySearchTab);
}

}  // namespace

namespace {

// --- Listing entries, hero and henchman pages ----------------------------------------------

std::wstring Coded(uint32_t frame) {
    // Returns the encoded text, not the words on screen, so it can be compared with TextEncode's
    // result. An empty array gives an empty string, without reading through its pointer.
    TArray<wchar_t> text;
    CtlTextMlGetCodedText(frame, &text);
    return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
}

TEST_F(PtSearchTest, AnEntryShowsItsSizeRowRequestIconAndMessageOnlyWhenItHasOne) {
    m_row[MISSION_CLIENT_DATA_MAX_PARTY] = 3;   // the own party is 1
    Row(ListingRow({WREN, 1, m_language, 2, L"Need a healer", 20}, L"Wren"));
    Row(ListingRow({FINCH, 4, m_language, 3, L"", 5}, L"Finch"));
    // The entries are created on their own, without the search window. The creation parameter is
    // the address of the listing id, here a constant with static lifetime.
    const uint32_t wren = FrameCreate(m_parent, 0, 1, PtSearchPartyProc, &WREN, nullptr);
    const uint32_t finch = FrameCreate(m_parent, 0, 2, PtSearchPartyProc, &FINCH, nullptr);
    // The parameters are the listing's size 2, the limit 3 and 0. The own party counts towards the
    // choice of text but is not among the numbers shown.
    const std::wstring fits = TextEncode(PtSearchSizeText(3, 0, false),
                                         {TextParam(TEXT_PARAM_NUM1, 2), TextParam(TEXT_PARAM_NUM1 + 1, 3),
                                          TextParam(TEXT_PARAM_NUM1 + 2, 0)});
    EXPECT_EQ(fits, Coded(FrameGetChild(wren, 3))) << "1 + 2 fill the limit of 3 exactly";
    // 1 + 3 makes 4, over the limit of 3, so the text is that of row 6, with Finch's own size of 3
    // as its first number.
    const std::wstring over = TextEncode(PtSearchSizeText(6, 0, false),
                                         {TextParam(TEXT_PARAM_NUM1, 3), TextParam(TEXT_PARAM_NUM1 + 1, 3),
                                          TextParam(TEXT_PARAM_NUM1 + 2, 0)});
    EXPECT_EQ(over, Coded(FrameGetChild(finch, 3)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(wren, 5)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(finch, 5))) << "no message and no open flag";
    EXPECT_TRUE(FrameHasTooltip(wren));
    FrameRectChangedMsg moved = {500, 300, 400, 24, 800, 600};   // its tooltip takes the screen's other side
    FrameMsgDispatch(FrameLookup(wren), FRAME_MSG_RECT_CHANGED, &moved, nullptr);

    const uint32_t icon = FrameGetChild(wren, 0);
    EXPECT_FALSE(FrameIsShown(icon));
    // After the listing id and a 1, the message takes the request bits to set and then those to
    // clear. Setting both gives icon 2; clearing the incoming bit afterwards leaves the outgoing
    // one, icon 1.
    const uint32_t both[4] = {WREN, 1, PT_SEARCH_REQUEST_IN | PT_SEARCH_REQUEST_OUT, 0};
    FrameSendMsg(wren, 75, (void*)both, nullptr);
    EXPECT_TRUE(FrameIsShown(icon));
    EXPECT_EQ(2, CtlImageListGetIndex(icon));
    const uint32_t clearIn[4] = {WREN, 1, 0, PT_SEARCH_REQUEST_IN};
    FrameSendMsg(wren, 75, (void*)clearIn, nullptr);
    EXPECT_EQ(1, CtlImageListGetIndex(icon)) << "outgoing alone";
}

// The first value decides the profession a hero is grouped under: 1 for s_values1, 2 for
// s_values2.
const uint32_t s_values1[5] = {1, 2, 0, 0, 0}, s_values2[5] = {2, 1, 0, 0, 0}, s_zero[5] = {};
std::vector<uint32_t> s_henchmen;

// A henchman source for PtSearchSetHenchmanSource. The cursor is the index of the next henchman
// and is advanced here; false ends the walk and leaves `agent` untouched.
bool NextHenchman(uint32_t* cursor, uint32_t* agent) {
    if (*cursor >= s_henchmen.size())
        return false;
    *agent = s_henchmen[(*cursor)++];
    return true;
}

TEST_F(PtSearchTest, HeroesAreGroupedByProfessionAndMarkedWhileInTheParty) {
    // Hero 5 is added first but has profession 2, so finding hero 6 at the head of the list shows
    // that grouping, not the order of adding, decides.
    HeroDataAdd(5, 10, s_values2, 0, 0, s_zero, s_zero, L"Oska");
    HeroDataAdd(6, 10, s_values1, 0, 0, s_zero, s_zero, L"Brann");
    GmContextGet()->partySearchTab = PT_SEARCH_LIST_HEROES;
    Open();
    const uint32_t page = CtlPageGetPageFrame(Button(PT_SEARCH_CHILD_PAGES), PT_SEARCH_LIST_HEROES);
    const uint32_t list = CtlViewGetPage(FrameGetChild(page, 0));
    EXPECT_EQ(6u, CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr)) << "profession 1 first";
    CtlFrameListSelect(list, 5);
    EXPECT_TRUE(Usable(PT_SEARCH_CHILD_ADD_HERO));
    // Remove is shown beside add but greyed, since the selected hero is not in the party yet.
    EXPECT_TRUE(FrameIsShown(Button(PT_SEARCH_CHILD_REMOVE)));
    EXPECT_FALSE(FrameIsEnabled(Button(PT_SEARCH_CHILD_REMOVE)));
    // Static because CharCliSetSession is given their addresses, and `before` stays in use after
    // the test ends. The copy keeps all the other session functions and replaces the map query
    // alone.
    static CharCliSession session, before;   // the character client sends heroes in outposts only
    before = CharCliGetSession();
    session = before;
    session.missionGetMap = [] { return (uint32_t)MISSION_MAP_OUTPOST; };
    CharCliSetSession(&session);
    m_char->Clear();
    Click(PT_SEARCH_CHILD_ADD_HERO);
    EXPECT_EQ(1u, m_char->SentOf(35).size()) << "the hero is added from the pool";
    // Put back straight after the click, so that the rest of this test and later ones run with the
    // usual session functions.
    CharCliSetSession(&before);

    const uint32_t entry = CtlFrameListGetItemFrameId(list, 5);
    uint32_t       hero = 5;
    // 77 identifies the active hero and is what HeroDeactivate takes, while both broadcasts name
    // the hero by its id, 5. State changes first and the message follows, so the page reads the
    // new state.
    HeroActivate(5, 77, 0, 1);
    FrameBroadcastMsg(UI_MSG_HERO_ACTIVATED, &hero, nullptr);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(entry, 1))) << "the in-party marker";
    // Kept for comparison, so the test does not depend on the actual colour values.
    const uint32_t inParty = CtlTextGetColor(FrameGetChild(entry, 0));
    HeroDeactivate(77);
    FrameBroadcastMsg(UI_MSG_HERO_DEACTIVATED, &hero, nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(entry, 1)));
    EXPECT_NE(inParty, CtlTextGetColor(FrameGetChild(entry, 0))) << "the name brightens again";
}

TEST_F(PtSearchTest, TheLastHenchmanLeavingTheOutpostTurnsAwayFromItsPage) {
    s_henchmen = {61, 62};
    // Set before Open(), because the henchmen page is enabled by whether the source yields anyone.
    PtSearchSetHenchmanSource(NextHenchman);
    GmContextGet()->partySearchTab = PT_SEARCH_LIST_HENCHMEN;
    ThreeListings();
    Open();
    const uint32_t pages = Button(PT_SEARCH_CHILD_PAGES);
    ASSERT_TRUE(CtlPageIsPageEnabled(pages, PT_SEARCH_LIST_HENCHMEN));
    const uint32_t list = CtlViewGetPage(FrameGetChild(CtlPageGetPageFrame(pages, PT_SEARCH_LIST_HENCHMEN), 0));
    CtlFrameListSelect(list, 62);
    EXPECT_TRUE(Usable(PT_SEARCH_CHILD_ADD_HENCHMAN));
    uint32_t agent = 62;
    // The source is shortened before the broadcast, as the page may ask it again when the message
    // arrives.
    s_henchmen = {61};
    FrameBroadcastMsg(UI_MSG_HENCHMAN_AVAILABLE_REMOVED, &agent, nullptr);
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(list, 62)) << "gone though selected";
    agent = 61;
    // With the source empty the page itself is disabled, so the window must leave the page it is
    // showing, not just drop an entry.
    s_henchmen.clear();
    FrameBroadcastMsg(UI_MSG_HENCHMAN_AVAILABLE_REMOVED, &agent, nullptr);
    EXPECT_FALSE(CtlPageIsPageEnabled(pages, PT_SEARCH_LIST_HENCHMEN));
    EXPECT_EQ(PT_SEARCH_LIST_PARTIES, GmContextGet()->partySearchTab) << "the next enabled page";
    // The source is shared by the whole process; left in place, it would feed s_henchmen to the
    // windows of later tests.
    PtSearchSetHenchmanSource(nullptr);
}

// With no other source set the page lists the character client's henchmen
// of the outpost, in the order the server listed them, and takes later
// arrivals at the end.
TEST_F(PtSearchTest, TheHenchmenPageListsTheCharacterClientsHenchmenOfTheOutpost) {
    PtSearchSetHenchmanSource(nullptr);
    // 71 is announced before 70, so sorting by number would give a different list from the order
    // of arrival.
    HenchmanAvailableSet(71, 1);
    HenchmanAvailableSet(70, 1);
    GmContextGet()->partySearchTab = PT_SEARCH_LIST_HENCHMEN;
    Open();
    const uint32_t pages = Button(PT_SEARCH_CHILD_PAGES);
    ASSERT_TRUE(CtlPageIsPageEnabled(pages, PT_SEARCH_LIST_HENCHMEN));
    const uint32_t list = CtlViewGetPage(FrameGetChild(CtlPageGetPageFrame(pages, PT_SEARCH_LIST_HENCHMEN), 0));
    // Unlike Shown(), this walks hidden items as well, so it tests the list's full content and
    // order.
    auto items = [list] {
        Words ids;
        for (uint32_t id = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr); id;
             id = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, id, nullptr))
            ids.push_back(id);
        return ids;
    };
    EXPECT_EQ((Words{71, 70}), items());
    uint32_t agent = 72;
    HenchmanAvailableSet(agent, 1);
    FrameBroadcastMsg(UI_MSG_HENCHMAN_AVAILABLE_ADDED, &agent, nullptr);
    EXPECT_EQ((Words{71, 70, 72}), items());
    // Availability is kept by the character client, not by the window, so it is withdrawn here to
    // leave no henchmen for later tests.
    for (uint32_t a : {70u, 71u, 72u})
        HenchmanAvailableSet(a, 0);
}

}  // namespace
