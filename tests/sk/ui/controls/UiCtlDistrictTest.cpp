// The district chooser: entry words, the list it offers by counts, home and
// current district, choices in selection and travel mode, the waits for
// counts, and the selection dialog's columns.
#include "../UiCharFakes.h"
#include "../UiCtlSkinSupport.h"
#include "../UiLoginTestSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/dialog/DlgMsg.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiDistrictCounts.h"
#include "sk/ui/controls/UiCtlDistrict.h"
#include "sk/ui/msg/UiMsg.h"

#include <map>
#include <string>
#include <vector>

namespace {

// State behind the replacement functions further down, which the chooser calls for counts and for
// the player's district. Tests set it before creating a chooser, because the list is already
// filled when Chooser returns.
struct CountsFake {
    uint32_t state = DISTRICT_COUNTS_NONE;
    std::map<uint32_t, uint32_t> byLanguage;
    std::vector<std::string> requests;
    UiDistrict here = {0, 0, 0, 0};
} s_counts;

// s_chosen collects districts reported to the parent in selection mode, s_travels those sent as
// travel messages. Both hold copies in order of arrival.
std::vector<UiDistrict> s_chosen, s_travels;

// Plays the chooser's parent. It registers for the travel message on its own creation, so it must
// exist before any chooser sends one. Notifications go on to the default proc, while the travel
// message ends here.
uint32_t OwnerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE:
        FrameRegisterMsg(hdr->frameId, UI_MSG_TRAVEL_TO_DISTRICT);
        break;
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
        // The parameter is a pointer to a district. It is checked for null and copied at once,
        // since the sender owns what it points to.
        if (note->notifyId == UICTLDISTRICT_NOTIFY_CHOSEN && note->param)
            s_chosen.push_back(*(const UiDistrict*)note->param);
        break;
    }
    case UI_MSG_TRAVEL_TO_DISTRICT:
        s_travels.push_back(*(const UiDistrict*)param);
        return 0;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

// Gives each test fresh fakes and one owner frame, under which the choosers are created so that
// their notifications arrive in OwnerProc.
class UiCtlDistrictTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_loginFake = LoginFake();
        s_counts    = CountsFake();
        s_chosen.clear();
        s_travels.clear();
        m_owner = FrameCreate(0, 0, 5, OwnerProc, nullptr, nullptr);
    }
    void TearDown() override {
        FrameDestroy(m_owner);
        g_loginFake = LoginFake();  // the regions set here stay out of the tests after this one
        UiTest::TearDown();
    }
    // Every chooser takes child id 3 of the same owner, so tests destroy one before they create
    // the next. The current district is passed by address and sent right after creation, which
    // fills the list for it.
    uint32_t Chooser(uint32_t styles, UiDistrict current) {
        uint32_t chooser = FrameCreate(m_owner, styles, 3, UiCtlDistrictProc, nullptr, L"District");
        FrameSendMsg(chooser, UICTLDISTRICT_MSG_SET_CURRENT, &current, nullptr);
        return chooser;
    }
    static uint32_t List(uint32_t chooser) { return FrameGetChild(chooser, UICTLDISTRICT_CHILD_LIST); }
    // Entries are compared by their encoded words in display order, so the tests depend on neither
    // captions nor text language.
    static std::vector<uint32_t> Words(uint32_t list) {
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < CtlDropListGetCount(list); ++i)
            words.push_back(CtlDropListGetItemData(list, i));
        return words;
    }
    static uint32_t Selected(uint32_t list) { return CtlDropListGetItemData(list, CtlDropListGetSelection(list)); }
    // Finds the entry by its word and sends the notification that the drop list would send for
    // that index. The list's own selection is not touched here. A word that is not listed fails
    // the test instead of passing silently.
    static void Choose(uint32_t chooser, uint32_t word) {
        uint32_t list = List(chooser);
        for (uint32_t i = 0; i < CtlDropListGetCount(list); ++i) {
            if (CtlDropListGetItemData(list, i) == word) {
                FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_SELECTION, i, 0);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << std::hex << word;
    }
    uint32_t m_owner = 0;
};

// Packs a district into one word: territory in the top 8 bits, language in the next 8, kind in 4
// and number in the low 12. Territory 2, language 3, an instance and number 5 give 0x02033005.
uint32_t W(int32_t territory, int32_t language, uint32_t kind, uint32_t number) {
    return UiCtlDistrictEntryEncode({territory, language, kind, number});
}
constexpr uint32_t D = UICTLDISTRICT_ENTRY_DISTRICT, I = UICTLDISTRICT_ENTRY_INSTANCE;
constexpr uint32_t OTHER = UICTLDISTRICT_ENTRY_OTHER_WORD;

bool Same(const UiDistrict& a, const UiDistrict& b) { return UiDistrictEqual(a, b); }

}  // namespace

// These definitions have external linkage, outside the unnamed namespace, so that the control's
// calls resolve to them. The state is the same for every mission and territory asked about.
uint32_t DistrictCountsQueryState(uint32_t, uint32_t) { return s_counts.state; }
uint32_t DistrictCountsGetCount(uint32_t, uint32_t, uint32_t language) {
    // A language without an entry counts as 0 districts. The lookup uses find so that a query does
    // not add entries to the map.
    auto it = s_counts.byLanguage.find(language);
    return it == s_counts.byLanguage.end() ? 0 : it->second;
}
void DistrictCountsRequest(uint32_t mission, uint32_t territory) {
    // The territory goes through a signed type so that the international one would be recorded as
    // -2 and not as 4294967294.
    s_counts.requests.push_back(std::to_string(mission) + " " + std::to_string((int32_t)territory));
}
uint32_t MissionCliGetDistrictLanguage() { return (uint32_t)s_counts.here.language; }
uint32_t MissionCliGetDistrictInstance() { return (uint32_t)s_counts.here.instance; }

// Needs no frames, as it calls only the conversion functions. Number 0xFFFF is cut to 0xFFF when
// encoded, so it cannot spill into the kind bits above it.
TEST(UiCtlDistrict, EntryWordsRegionsAndShownLanguages) {
    EXPECT_EQ(0xFE000000u, W(-2, 0, D, 0));
    EXPECT_EQ(0x02033005u, W(2, 3, I, 5));
    EXPECT_EQ(0x00001FFFu, W(0, 0, 1, 0xFFFF)) << "the number keeps its 12 bits";
    UiCtlDistrictEntry other = UiCtlDistrictEntryDecode(OTHER);
    EXPECT_EQ(7, other.territory);
    EXPECT_EQ(18, other.language);
    EXPECT_EQ(UICTLDISTRICT_ENTRY_OTHER, other.kind);
    // The top byte is read as signed: 0xFE comes back as -2, not 254.
    EXPECT_EQ(-2, UiCtlDistrictEntryDecode(0xFE000000).territory);
    struct Case {
        // For language 3, territories 0, 2, -2 and 7 keep it, while 6, 5, 1, 3 and 4 show 7, 7, 1,
        // 6 and 8 instead. The region is a separate grouping: territories 1, 3 and 4 all fall in
        // region 3.
        int32_t  territory;
        uint32_t region;
        int32_t  shown;  // for language 3
    } cases[] = {{0, 0, 3}, {6, 1, 7}, {5, 2, 7}, {1, 3, 1}, {3, 3, 6}, {4, 3, 8}, {2, 4, 3}, {-2, 5, 3}, {7, 6, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.region, UiCtlDistrictRegionOf(c.territory)) << c.territory;
        EXPECT_EQ(c.shown, UiCtlDistrictShownLanguage(c.territory, 3)) << c.territory;
    }
}

TEST_F(UiCtlDistrictTest, ListByCountsHomeAndCurrentDistrict) {
    // A mission of region type 19, if the tables hold one.
    int32_t type19 = -1;
    // Looks through the mission table for the first row whose third value is 19. Rows can be null,
    // and type19 stays -1 when none matches, which skips the last part of the test.
    for (uint32_t m = 0; m < 877 && type19 < 0; ++m) {
        const uint32_t* row = ConstMissionGetClientData(m);
        if (row && row[2] == 19)
            type19 = (int32_t)m;
    }
    // Each case gives the inputs, the whole expected list and the selected word. A current
    // district holds mission, territory, language and number. In the first case number 3 is
    // current without counts, so the list has 1 and 3 but not 2. Empty words mark the one case too
    // long to write out.
    struct Case {
        const char* what;
        uint32_t    home, state, count;
        UiDistrict  current;
        uint32_t    lastLanguage, lastTerritory;
        std::vector<uint32_t> words;
        uint32_t    selected;
    } cases[] = {
        {"no counts: number 1 and the current one", 0, DISTRICT_COUNTS_NONE, 0, {10, 0, 0, 3}, 0, 0,
         {W(0, 0, D, 0), W(0, 0, I, 1), W(0, 0, I, 3), W(-2, 0, D, 0), OTHER}, W(0, 0, I, 3)},
        {"counts known", 0, DISTRICT_COUNTS_PRESENT, 2, {10, 0, 0, 0}, 0, 0,
         {W(0, 0, D, 0), W(0, 0, I, 1), W(0, 0, I, 2), W(-2, 0, D, 0), OTHER}, W(0, 0, D, 0)},
        {"territory 2: English beside German", 0, DISTRICT_COUNTS_NONE, 0, {10, 2, 3, 1}, 0, 0,
         {W(2, 3, D, 0), W(2, 3, I, 1), W(2, 0, D, 0), W(-2, 0, D, 0), OTHER}, W(2, 3, I, 1)},
        {"international: the last district visited", 0, DISTRICT_COUNTS_NONE, 0, {10, -2, 0, 1}, 3, 2,
         {W(-2, 0, D, 0), W(-2, 0, I, 1), W(2, 3, D, 0), OTHER}, W(-2, 0, I, 1)},
        {"international: invalid last district gives home", 1, DISTRICT_COUNTS_NONE, 0, {10, -2, 0, 1}, 11, 2,
         {W(-2, 0, D, 0), W(-2, 0, I, 1), W(1, 0, D, 0), OTHER}, W(-2, 0, I, 1)},
        {"home 5: no other district at all", 5, DISTRICT_COUNTS_NONE, 0, {10, 5, 0, 1}, 0, 0,
         {W(5, 0, D, 0), W(5, 0, I, 1)}, W(5, 0, I, 1)},
        {"home 6 elsewhere: the other entry but no international", 6, DISTRICT_COUNTS_NONE, 0, {10, 0, 0, 1}, 0, 0,
         {W(0, 0, D, 0), W(0, 0, I, 1), OTHER}, W(0, 0, I, 1)},
        {"a count past 12 bits is held to 4095", 0, DISTRICT_COUNTS_PRESENT, 100000, {10, 0, 0, 0}, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        // All inputs are in place before the chooser is created, since the list is read straight
        // afterwards. The count is stored under the current district's language, as the lookup
        // goes by language.
        g_loginFake.accountRegion = c.home;
        s_counts.state            = c.state;
        s_counts.byLanguage       = {{(uint32_t)c.current.language, c.count}};
        // Preferences 5 and 6 hold the last language and territory. With 3 and 2 the international
        // list offers W(2, 3, D, 0). Language 11 is not accepted, so the entry falls back to home,
        // W(1, 0, D, 0).
        PrefSetValue(5, c.lastLanguage);
        PrefSetValue(6, c.lastTerritory);
        g_uiFake.language[0] = 0;
        uint32_t chooser = Chooser(0, c.current);
        if (c.words.empty()) {
            std::vector<uint32_t> words = Words(List(chooser));
            // One entry without a number, 4095 numbered ones, then the international and the other
            // entry: 4098 in all. Numbers stop at 4095 because the word has 12 bits for them.
            ASSERT_EQ(1u + 4095 + 2, words.size()) << c.what;
            // The unnumbered entry sits at index 0, so index and number agree and entry 4095
            // carries number 4095.
            EXPECT_EQ(W(0, 0, I, 4095), words[4095]) << c.what;
        } else {
            EXPECT_EQ(c.words, Words(List(chooser))) << c.what;
            EXPECT_EQ(c.selected, Selected(List(chooser))) << c.what;
        }
        FrameDestroy(chooser);
    }
    if (type19 >= 0) {
        g_loginFake.accountRegion = 0;
        s_counts.state            = DISTRICT_COUNTS_NONE;
        uint32_t chooser          = Chooser(0, {type19, 0, 0, 1});
        // Home 0 with no counts would otherwise end with the international and other entries, as
        // in the first case above. This region type leaves only the territory's own two.
        EXPECT_EQ((std::vector<uint32_t>{W(0, 0, D, 0), W(0, 0, I, 1)}), Words(List(chooser)))
            << "region type 19: no home, international or other entry";
        FrameDestroy(chooser);
    }
}

// The same choice has two outcomes by style. Without the travel style it is reported to the parent
// at once; with it, a confirmation box stands between the choice and the travel message.
TEST_F(UiCtlDistrictTest, ChoicesReportOrTravelAfterConfirmation) {
    s_counts.state      = DISTRICT_COUNTS_PRESENT;
    // Three districts in language 0 put numbers 1 to 3 in the list, which the choices below rely
    // on.
    s_counts.byLanguage = {{0, 3}};
    // Selection mode: reported to the parent; an empty language reports number 0.
    uint32_t chooser = Chooser(0, {10, 0, 0, 1});
    Choose(chooser, W(0, 0, I, 2));
    ASSERT_EQ(1u, s_chosen.size());
    EXPECT_TRUE(Same({10, 0, 0, 2}, s_chosen[0]));
    Choose(chooser, W(-2, 0, D, 0));
    EXPECT_TRUE(Same({10, -2, 0, 0}, s_chosen.back()));
    FrameDestroy(chooser);

    // Travel mode: the district the player is in changes nothing; another
    // one asks first, then travels, and the list waits for the outcome.
    s_counts.here = {10, 0, 0, 1};
    g_uiChar.mission = 10;
    chooser       = Chooser(UICTLDISTRICT_STYLE_TRAVEL, {10, 0, 0, 1});
    Choose(chooser, W(0, 0, I, 1));
    EXPECT_FALSE(FrameGetChild(chooser, UICTLDISTRICT_CHILD_CONFIRM));
    Choose(chooser, W(0, 0, D, 0));
    uint32_t box = FrameGetChild(chooser, UICTLDISTRICT_CHILD_CONFIRM);
    ASSERT_TRUE(box) << "the entry without a number is not where the player is";
    EXPECT_FALSE(FrameIsEnabled(List(chooser)));
    // Button 6 confirms the travel; button 4, used further down, declines it.
    FrameNotifyParent(box, DLG_MSG_NOTIFY_BUTTON6, 0, 0);
    ASSERT_EQ(1u, s_travels.size());
    EXPECT_TRUE(Same({10, 0, 0, 0}, s_travels[0]));
    EXPECT_FALSE(FrameIsEnabled(List(chooser))) << "waiting for the travel";
    // The party display message carries a flag by address. A value of 1 keeps the list disabled;
    // only 0 ends the wait and enables it.
    uint32_t busy = 1;
    FrameBroadcastMsg(UI_MSG_PARTY_DISPLAY_STATE, &busy, nullptr);
    EXPECT_FALSE(FrameIsEnabled(List(chooser)));
    busy = 0;
    FrameBroadcastMsg(UI_MSG_PARTY_DISPLAY_STATE, &busy, nullptr);
    EXPECT_TRUE(FrameIsEnabled(List(chooser)));
    EXPECT_EQ(W(0, 0, I, 1), Selected(List(chooser))) << "back on the current district";

    // Declined: back on the current district, nothing sent.
    Choose(chooser, W(0, 0, I, 3));
    box = FrameGetChild(chooser, UICTLDISTRICT_CHILD_CONFIRM);
    ASSERT_TRUE(box);
    FrameNotifyParent(box, DLG_MSG_NOTIFY_BUTTON4, 0, 0);
    // Still the one travel from the confirmed choice above, as s_travels is not emptied between
    // the two parts.
    EXPECT_EQ(1u, s_travels.size());
    EXPECT_TRUE(FrameIsEnabled(List(chooser)));
    EXPECT_EQ(W(0, 0, I, 1), Selected(List(chooser)));
    FrameDestroy(chooser);
}

// Opening the list without present counts sends a request, closes and disables it, and opens it
// again when matching counts arrive. Present counts leave it open and request nothing.
TEST_F(UiCtlDistrictTest, StaleCountsCloseRequestAndReopen) {
    struct Case {
        uint32_t state;
        bool     requests;
    } cases[] = {{DISTRICT_COUNTS_NONE, true}, {DISTRICT_COUNTS_STALE, true}, {DISTRICT_COUNTS_PRESENT, false}};
    for (const Case& c : cases) {
        s_counts.state    = c.state;
        s_counts.requests.clear();
        uint32_t chooser  = Chooser(0, {10, 0, 0, 1});
        uint32_t list     = List(chooser);
        // Sent as the drop list would on opening, which is the moment the chooser checks the state
        // of the counts.
        FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_OPENED, 0, 0);
        EXPECT_EQ(c.requests ? std::vector<std::string>{"10 0"} : std::vector<std::string>{}, s_counts.requests);
        EXPECT_EQ(!c.requests, FrameIsEnabled(list) != 0) << c.state;
        EXPECT_EQ(!c.requests, CtlDropListIsOpen(list) != 0) << c.state;
        if (c.requests) {
            // The message carries two words, mission and territory. Mission 11 differs from the
            // chooser's 10, so the wait goes on.
            uint32_t other[2] = {11, 0};
            FrameBroadcastMsg(UI_MSG_DISTRICT_COUNTS_CHANGED, other, nullptr);
            EXPECT_FALSE(FrameIsEnabled(list)) << "another mission's counts";
            // The new state and count must be set before the broadcast, because the chooser
            // refills its list while handling that message.
            s_counts.state      = DISTRICT_COUNTS_PRESENT;
            s_counts.byLanguage = {{0, 4}};
            uint32_t mine[2]    = {10, 0};
            FrameBroadcastMsg(UI_MSG_DISTRICT_COUNTS_CHANGED, mine, nullptr);
            EXPECT_TRUE(FrameIsEnabled(list));
            EXPECT_TRUE(CtlDropListIsOpen(list));
            // Index 0 has no number, so index 4 is number 4, the last of the four districts just
            // reported.
            EXPECT_EQ(W(0, 0, I, 4), Words(list)[4]);
        }
        FrameDestroy(chooser);
    }
}

// Walks through the dialog opened by the chooser, then one created directly for an account of home
// 5. The words in these two lists are plain region and language values, not encoded entries.
TEST_F(UiCtlDistrictTest, SelectionDialogColumnsByRegion) {
    g_loginFake.accountRegion = 0;
    uint32_t chooser = Chooser(0, {10, 0, 0, 1});
    Choose(chooser, OTHER);
    uint32_t dialog = FrameGetChild(chooser, UICTLDISTRICT_CHILD_DIALOG);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(FrameIsEnabled(List(chooser)));
    uint32_t regions   = FrameGetChild(dialog, UICTLDISTRICTSELECT_CHILD_REGIONS);
    uint32_t languages = FrameGetChild(dialog, UICTLDISTRICTSELECT_CHILD_LANGUAGES);
    EXPECT_EQ((std::vector<uint32_t>{0, 4, 3, 5}), Words(regions)) << "home 0: its group and the international";
    // Unlike Choose, this also selects the entry before notifying, so that the region list itself
    // shows the region whose languages are then checked.
    auto pick = [&](uint32_t region) {
        for (uint32_t i = 0; i < CtlDropListGetCount(regions); ++i) {
            if (CtlDropListGetItemData(regions, i) == region) {
                CtlDropListSelect(regions, i);
                FrameNotifyParent(regions, CTL_DROPLIST_NOTIFY_SELECTION, i, 0);
            }
        }
    };
    pick(3);
    // Region 3 holds territories 1, 3 and 4, whose shown languages are 1, 6 and 8. Region 4,
    // picked next, offers seven languages instead.
    EXPECT_EQ((std::vector<uint32_t>{1, 6, 8}), Words(languages)) << "one language per territory";
    EXPECT_TRUE(FrameIsShown(languages));
    pick(4);
    EXPECT_EQ((std::vector<uint32_t>{0, 2, 3, 4, 5, 9, 10}), Words(languages));
    pick(5);
    EXPECT_FALSE(FrameIsShown(languages)) << "the international region hides the language column";
    // Accepting reports the dialog's district and closes it.
    CtlBtnClick(FrameGetChild(dialog, UICTLDISTRICTSELECT_CHILD_ACCEPT));
    EXPECT_FALSE(FrameGetChild(chooser, UICTLDISTRICT_CHILD_DIALOG));
    ASSERT_FALSE(s_chosen.empty());
    // Region 5 stands for territory -2, and the result has language 0 and number 0.
    EXPECT_TRUE(Same({10, -2, 0, 0}, s_chosen.back()));
    EXPECT_TRUE(FrameIsEnabled(List(chooser)));
    FrameDestroy(chooser);

    // Home 5 sees its own region only: no international region.
    g_loginFake.accountRegion = 5;
    // Account region and current region are both set to 5, so neither brings another region into
    // the list.
    g_loginFake.currentRegion = 5;
    // Created under the owner without a chooser, so the test has to send the current district that
    // fills the columns.
    dialog = FrameCreate(m_owner, 0x10, 1, UiCtlDistrictSelectProc, nullptr, nullptr);
    UiDistrict home = {10, 5, 0, 0};
    FrameSendMsg(dialog, UICTLDISTRICT_MSG_SET_CURRENT, &home, nullptr);
    // Territory 5 belongs to region 2 and shows language 7, so each column is left with a single
    // entry.
    EXPECT_EQ(std::vector<uint32_t>{2}, Words(FrameGetChild(dialog, UICTLDISTRICTSELECT_CHILD_REGIONS)));
    EXPECT_EQ(std::vector<uint32_t>{7}, Words(FrameGetChild(dialog, UICTLDISTRICTSELECT_CHILD_LANGUAGES)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(dialog, UICTLDISTRICTSELECT_CHILD_REGIONS))) << "one entry: disabled";
    FrameDestroy(dialog);
}
