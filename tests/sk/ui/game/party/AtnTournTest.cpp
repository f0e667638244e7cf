// The tournament detail panel and the tournament texts over the mission
// client's records: the stages, the period lines, the month's schedule, the
// lines a panel hides, and the unknown text for what a record should never
// hold.
#include "../GmTestText.h"
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "base/rtl/Time.h"
#include "sk/const/Const.h"
#include "sk/const/ConstTime.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/game/party/AtnTourn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Worked out: 9464 days of 86400 s lead from 2001-01-01 to 2026-11-30, and 23 hours add 82800 s.
// The late hour matters to the date test, since a shift of one hour forward would already give
// December.
constexpr uint32_t NOV_30_2026_2300 = 817772400;   // seconds since 2001-01-01
constexpr uint32_t OCT_20_2026_1800 = 814212000;

// Builds a complete record in which only id, type and period vary. The name text depends on the
// id, so titles of different tournaments differ, and fields not set here, such as extraCount, are
// zero.
MissionCliTournament Tourn(uint32_t id, uint32_t type, uint32_t period) {
    MissionCliTournament t = {};
    t.id = id;
    t.type = type;
    t.nameText = 5000 + id;
    t.descriptionText = 7000;
    t.startTime = OCT_20_2026_1800;
    t.endTime = NOV_30_2026_2300;
    t.thirdTime = OCT_20_2026_1800;
    t.roundCount = 4;
    t.roundKind = 1;
    t.currentRound = 2;
    t.instanceCount = 3;
    t.sizes[0] = 4;
    t.sizes[1] = 8;
    t.ticketCount = 2;
    t.ticketType = 1;
    t.period = period;
    return t;
}

std::wstring Id(uint32_t id) { return GmCoded(TextEncodeId(id)); }
// Builds the expected text with one or three coded texts inside it. Other counts are not
// supported: beyond the single case, t[0] to t[2] are read without a check.
std::wstring Nested(uint32_t id, std::initializer_list<std::wstring> texts) {
    if (texts.size() == 1)
        return GmCoded(TextEncode(id, {TextParam(TEXT_PARAM_CODED1, texts.begin()->c_str())}));
    const std::wstring* t = texts.begin();
    return GmCoded(TextEncode(id, {TextParam(TEXT_PARAM_CODED1, t[0].c_str()),
                                   TextParam(TEXT_PARAM_CODED1 + 1, t[1].c_str()),
                                   TextParam(TEXT_PARAM_CODED1 + 2, t[2].c_str())}));
}
// Uses the same formatter as the panel's texts are built on, so the tests check where the round
// text is nested and not its wording.
std::wstring RoundText(const MissionCliTournament& t) {
    return GmCoded(ConstTournamentFormatRound(t.roundKind, t.roundCount, t.currentRound));
}

class AtnTournTest : public GmViewFrameTest {
protected:
    void TearDown() override {
        // A test may have destroyed the panel already, hence the validity check. The panel goes
        // before the records are cleared, and both before the base fixture is torn down.
        if (m_panel && FrameIsValid(m_panel))
            FrameDestroy(m_panel);
        MissionCliSetTournamentsForTest(nullptr, 0);
        GmViewFrameTest::TearDown();
    }
    // The record has to be in the mission client before the panel is told its id, because the
    // panel is given no more than that id, packed into the message's pointer argument. The refresh
    // then fills in the texts.
    void Show(const MissionCliTournament& t) {
        MissionCliSetTournamentsForTest(&t, 1);
        m_panel = FrameCreate(0, 0, 0x7200, AtnTournamentDetailProc, nullptr, nullptr);
        FrameSendMsg(m_panel, ATN_DETAIL_MSG_SET, (void*)(uintptr_t)t.id, nullptr);
        FrameSendMsg(m_panel, ATN_DETAIL_MSG_REFRESH, nullptr, nullptr);
    }
    uint32_t     Child(uint32_t code) const { return FrameGetChild(m_panel, code); }
    std::wstring Title() const {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(Child(ATN_DETAIL_CHILD_TITLE), &coded);
        // An empty array may have no text to point to, so it is answered with an empty string.
        return coded.Count() ? coded.Ptr() : L"";
    }

    uint32_t m_panel = 0;
};

// Neither field decides alone. Period 1 waits although the round is already 3, and round 9 of 4 is
// still final, so a round past the count does not fall out of the rules.
TEST(AtnTournRules, StageFollowsPeriodAndRound) {
    const struct {
        uint32_t period, round, count, stage;
    } cases[] = {
        {1, 3, 4, ATN_STAGE_WAITING}, {2, 0, 4, ATN_STAGE_OPENING}, {0, 0, 0, ATN_STAGE_OPENING},
        {3, 2, 4, ATN_STAGE_RUNNING}, {4, 4, 4, ATN_STAGE_FINAL},   {4, 9, 4, ATN_STAGE_FINAL},
    };
    for (const auto& c : cases) {
        MissionCliTournament t = Tourn(1, 0, c.period);
        t.currentRound = c.round;
        t.roundCount = c.count;
        EXPECT_EQ(c.stage, AtnTournamentGetStage(t)) << c.period << "/" << c.round << "/" << c.count;
    }
}

TEST_F(AtnTournTest, DatesReadTheServersDayAndTheTitleNestsTheStartDate) {
    // At 23:00 any conversion to a zone further east would print 2026-12-01, so this passes only
    // if the day is left as the server has it.
    EXPECT_EQ(GmCoded(GmLiteral(L"2026-11-30")), GmCoded(ConstTimeFormatDate(TimeSecondsToFileTime(NOV_30_2026_2300), 0)));
    const MissionCliTournament t = Tourn(3, 0, 0);
    const std::wstring         name = Id(t.nameText), date = GmCoded(GmLiteral(L"2026-10-20"));
    EXPECT_EQ(GmCoded(TextEncode(61756, {TextParam(TEXT_PARAM_CODED1, name.c_str()),
                                         TextParam(TEXT_PARAM_CODED1 + 1, date.c_str())})),
              AtnTournamentFormatTitle(t));
}

// Periods 2 and 3 share one inner text and 4 has another, each holding the round. Period 5 has a
// fixed text without a round. Period 6 is not known and gives the unknown text bare, without the
// outer 62465.
TEST_F(AtnTournTest, PeriodLinesAndUnknownValues) {
    const MissionCliTournament base = Tourn(1, 1, 2);
    const std::wstring         round = RoundText(base);
    const struct {
        uint32_t     period;
        std::wstring line;
    } cases[] = {
        {2, Nested(62465, {Nested(73510, {round})})},
        {3, Nested(62465, {Nested(73510, {round})})},
        {4, Nested(62465, {Nested(73511, {round})})},
        {5, Nested(62465, {Id(59879)})},
        {6, Id(ATN_TEXT_UNKNOWN)},
    };
    for (const auto& c : cases) {
        MissionCliTournament t = base;
        t.period = c.period;
        EXPECT_EQ(c.line, AtnTournamentFormatPeriod(t)) << c.period;
    }
    MissionCliTournament odd = base;
    // The size rule goes by the type: type 1 prints the two sizes, 4 and 8, while type 2 is
    // unknown even though the sizes are the same.
    odd.type = 2;
    EXPECT_EQ(Id(ATN_TEXT_UNKNOWN), AtnTournamentFormatSizeRule(odd));
    EXPECT_EQ(GmCoded(TextEncode(61748, {TextParam(TEXT_PARAM_NUM1, 4u), TextParam(TEXT_PARAM_NUM1 + 1, 8u)})),
              AtnTournamentFormatSizeRule(base));
    odd.period = 7;
    EXPECT_EQ(Id(ATN_TEXT_UNKNOWN), AtnTournamentFormatStatus(odd));
    // The type is still the odd 2 here, yet the status has a proper text, so an unknown type does
    // not spoil the status of a known period.
    odd.period = 1;
    EXPECT_EQ(Id(59858), AtnTournamentFormatStatus(odd));
}

TEST_F(AtnTournTest, NovemberEndPicksItsMapRowAndTheExtraLineHidesAtZero) {
    Show(Tourn(7, 1, 3));
    // The start lies in October and the end in November, and the maps expected here belong to the
    // end. They form a text of their own, which becomes the second of the three parts in the
    // description.
    const std::wstring maps = Nested(88057, {Id(22078), Id(10678), Id(22072)});
    EXPECT_EQ(Nested(7000, {Id(41160), maps, Id(22084)}), GmCoded(Child(ATN_DETAIL_CHILD_SCHEDULE)));
    EXPECT_TRUE(FrameIsShown(Child(ATN_DETAIL_CHILD_SCHEDULE)));
    // The builder leaves extraCount at zero, and a zero count hides the line instead of printing a
    // 0.
    EXPECT_FALSE(FrameIsShown(Child(ATN_DETAIL_CHILD_EXTRA)));
    const std::wstring ticket = Id(ConstTournamentGetTicketName(1));
    EXPECT_EQ(GmCoded(TextEncode(69946, {TextParam(TEXT_PARAM_NUM1, 2u), TextParam(TEXT_PARAM_CODED1, ticket.c_str())})),
              GmCoded(Child(ATN_DETAIL_CHILD_TICKET)));
    EXPECT_EQ(AtnTournamentFormatTitle(Tourn(7, 1, 3)), Title());
}

TEST_F(AtnTournTest, PlainTypeWithoutDescriptionHidesTheSchedule) {
    MissionCliTournament t = Tourn(8, 0, 0);
    t.descriptionText = ATN_TEXT_NO_DESCRIPTION;
    t.extraCount = 5;
    Show(t);
    EXPECT_FALSE(FrameIsShown(Child(ATN_DETAIL_CHILD_SCHEDULE)));
    EXPECT_TRUE(FrameIsShown(Child(ATN_DETAIL_CHILD_EXTRA)));
    EXPECT_EQ(GmCoded(TextEncode(63452, {TextParam(TEXT_PARAM_NUM1, 5u)})), GmCoded(Child(ATN_DETAIL_CHILD_EXTRA)));
    // Only the record changes, followed by a refresh. The panel still knows its id from Show and
    // must bring back a line it had hidden before.
    t.descriptionText = 7000;
    MissionCliSetTournamentsForTest(&t, 1);
    FrameSendMsg(m_panel, ATN_DETAIL_MSG_REFRESH, nullptr, nullptr);
    EXPECT_TRUE(FrameIsShown(Child(ATN_DETAIL_CHILD_SCHEDULE)));
    // A type 0 tournament fills the same description with three fixed texts, where type 1 above
    // used a schedule that follows the date.
    EXPECT_EQ(Nested(7000, {Id(76871), Id(76873), Id(76875)}), GmCoded(Child(ATN_DETAIL_CHILD_SCHEDULE)));
}

// The panel keeps the id and looks the record up at every refresh. When the lookup finds nothing,
// the old title must give way to the unknown text and not linger.
TEST_F(AtnTournTest, AVanishedTournamentShowsTheUnknownTitle) {
    Show(Tourn(9, 0, 5));
    EXPECT_EQ(AtnTournamentFormatTitle(Tourn(9, 0, 5)), Title());
    MissionCliSetTournamentsForTest(nullptr, 0);
    FrameSendMsg(m_panel, ATN_DETAIL_MSG_REFRESH, nullptr, nullptr);
    EXPECT_EQ(Id(ATN_TEXT_UNKNOWN), Title());
}

// Parties by name: A and B name each other, C names D but D names nobody,
// E and F name each other but are both out, G is inactive and names H, who
// names G back, I names itself and J names a party past the instance.
std::vector<AtnParty> Instance() {
    const struct {
        const wchar_t* name;
        int32_t        opponent;
        uint32_t       active, state;
    } rows[] = {
        {L"A", 1, 1, 2}, {L"B", 0, 1, 5}, {L"C", 3, 1, 2}, {L"D", -1, 1, 2}, {L"E", 5, 1, 5},
        {L"F", 4, 1, 5}, {L"G", 7, 0, 2}, {L"H", 6, 1, 2}, {L"I", 8, 1, 2}, {L"J", 40, 1, 2},
    };
    std::vector<AtnParty> parties;
    for (const auto& r : rows) {
        AtnParty p;
        p.name = r.name;
        p.opponent = r.opponent;
        p.active = r.active;
        p.state = r.state;
        parties.push_back(p);
    }
    return parties;
}

// "kind:style:name" per row.
std::vector<std::wstring> Shown(const std::vector<AtnPartyRow>& rows) {
    std::vector<std::wstring> out;
    for (const AtnPartyRow& r : rows)
        out.push_back(std::to_wstring(r.kind) + L":" + std::to_wstring(r.style) + L":" + r.party->name);
    return out;
}

TEST(AtnPartyRows, PairsNeedMutualOpponentsNotBothOutAndFollowStageAndSort) {
    const std::vector<AtnParty> parties = Instance();
    using V = std::vector<std::wstring>;
    // Those left over once the pairs are taken out, in list order and with style 4 for unpaired. E
    // and F are here because both are out; B alone being out does not break its pair with A.
    const V active = {L"1:4:C", L"1:4:D", L"1:4:E", L"1:4:F", L"1:4:I", L"1:4:J"};
    const V all = {L"2:4:A", L"2:4:B", L"2:4:C", L"2:4:D", L"2:4:E",
                   L"2:4:F", L"2:4:G", L"2:4:H", L"2:4:I", L"2:4:J"};
    // Pairs come first, with styles 0 and 1 for the first pair and 2 and 3 for the second. H
    // stands before G because this category walks the active parties: inactive G is passed over,
    // and H then brings it along as its opponent.
    V opening = {L"1:0:A", L"1:1:B", L"1:2:H", L"1:3:G"};
    opening.insert(opening.end(), active.begin(), active.end());
    V running = opening;
    running.insert(running.end(), all.begin(), all.end());
    // The final stage walks all parties, so G is reached before H and leads the pair, the other
    // way round than in the opening stage.
    const V final = {L"2:0:A", L"2:1:B", L"2:2:G", L"2:3:H", L"2:4:C",
                     L"2:4:D", L"2:4:E", L"2:4:F", L"2:4:I", L"2:4:J"};
    // Sorted plainly there are no pairs, so nobody brings G in and the inactive party is missing
    // from the active category.
    const V plainActive = {L"1:4:A", L"1:4:B", L"1:4:C", L"1:4:D", L"1:4:E",
                           L"1:4:F", L"1:4:H", L"1:4:I", L"1:4:J"};
    V plainRunning = plainActive;
    plainRunning.insert(plainRunning.end(), all.begin(), all.end());
    // While waiting, all parties are listed in order as kind 0. Replacing the first character
    // turns "2:4:A" into "0:4:A".
    V waiting;
    for (const std::wstring& row : all)
        waiting.push_back(L"0" + row.substr(1));
    const struct {
        uint32_t stage, sort;
        V        rows;
    } cases[] = {
        {ATN_STAGE_WAITING, 0, waiting}, {ATN_STAGE_OPENING, 0, opening}, {ATN_STAGE_RUNNING, 0, running},
        {ATN_STAGE_FINAL, 0, final},     {ATN_STAGE_OPENING, 1, plainActive}, {ATN_STAGE_RUNNING, 1, plainRunning},
        {ATN_STAGE_FINAL, 1, all},       {4, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rows, Shown(AtnPartyListRows(parties, c.stage, c.sort))) << c.stage << "/" << c.sort;
}

TEST_F(AtnTournTest, RowTextsNameTagSeedCountersAndGreyOnlyForAllPartiesWhileRunning) {
    AtnParty p;
    p.name = L"%num1% Wolves";   // literal: never read as a format
    p.tag = L"WLF";
    p.position = 3;
    p.state = 5;
    // Most slots hold a different value, so each expected number tells which slot it came from.
    // The active category reads the second group: 10 + 40 = 50, then 20 and 30. All parties read
    // the first: 1 + 4 = 5, then 2 and 3.
    const uint32_t first[6] = {1, 2, 3, 4, 5, 6}, second[6] = {10, 20, 30, 40, 7, 60};
    memcpy(p.counters[0], first, sizeof first);
    memcpy(p.counters[1], second, sizeof second);
    const std::wstring tagged = GmCoded(TextEncode(2654, {TextParam(TEXT_PARAM_STR1, p.name.c_str()),
                                                          TextParam(TEXT_PARAM_STR1 + 1, p.tag.c_str())}));
    AtnRowTexts t = AtnPartyRowTexts({1, ATN_STAGE_RUNNING, ATN_ROW_UNPAIRED, &p});
    EXPECT_EQ(Nested(64873, {tagged}), t.name);
    EXPECT_EQ(ATN_ROW_COLOR, t.color);
    EXPECT_EQ(GmCoded(TextEncode(4, {TextParam(TEXT_PARAM_NUM1, 3u)})), t.position);
    EXPECT_EQ(GmCoded(TextEncode(59857, {TextParam(TEXT_PARAM_NUM1, 50u), TextParam(TEXT_PARAM_NUM1 + 1, 20u),
                                         TextParam(TEXT_PARAM_NUM1 + 2, 30u)})),
              t.record) << "the second group in the active category";
    // The score pairs the last counter, 60, with the one before it, 7, which is padded to three
    // digits and passed as a string.
    EXPECT_EQ(GmCoded(TextEncode(59855, {TextParam(TEXT_PARAM_NUM1, 60u), TextParam(TEXT_PARAM_STR1, L"007")})), t.score);
    EXPECT_EQ(Id(63121), t.state);

    t = AtnPartyRowTexts({2, ATN_STAGE_RUNNING, ATN_ROW_UNPAIRED, &p});
    EXPECT_EQ(ATN_ROW_COLOR_GREY, t.color);
    EXPECT_EQ(GmCoded(TextEncode(59857, {TextParam(TEXT_PARAM_NUM1, 5u), TextParam(TEXT_PARAM_NUM1 + 1, 2u),
                                         TextParam(TEXT_PARAM_NUM1 + 2, 3u)})),
              t.record);
    // The party is unchanged, still in state 5. Only the stage differs, so the grey belongs to the
    // running stage and not to the party or the category alone.
    EXPECT_EQ(ATN_ROW_COLOR, AtnPartyRowTexts({2, ATN_STAGE_FINAL, ATN_ROW_UNPAIRED, &p}).color);

    // The row points at p, so these edits are what the next call reads. With no tag the name goes
    // in as a literal beside the seed, and position 0 gets a text of its own instead of the
    // number.
    p.tag.clear();
    p.seed = 9;
    p.position = 0;
    p.state = 11;
    t = AtnPartyRowTexts({2, ATN_STAGE_FINAL, ATN_ROW_UNPAIRED, &p});
    EXPECT_EQ(GmCoded(TextEncode(61757, {TextParam(TEXT_PARAM_CODED1, GmLiteral(p.name.c_str())),
                                         TextParam(TEXT_PARAM_NUM1, 9u)})),
              t.name);
    EXPECT_EQ(Id(63455), t.position);
    EXPECT_TRUE(t.state.empty()) << "state 11 has no text";
    // With neither tag nor seed the name stands alone, still wrapped as a literal so that its
    // %num1% is not expanded.
    p.seed = 0;
    t = AtnPartyRowTexts({0, ATN_STAGE_WAITING, ATN_ROW_UNPAIRED, &p});
    EXPECT_EQ(GmCoded(GmLiteral(p.name.c_str())), t.name);
    EXPECT_FALSE(t.details);
}

// The same row is set twice, from waiting to opening, because rows can be given new content:
// setting one must show the details again as well as hide them.
TEST_F(AtnTournTest, ARowHidesItsDetailsBeforeTheFirstRound) {
    AtnParty p;
    p.name = L"Owls";
    p.state = 1;
    const uint32_t row = FrameCreate(0, 0, 0x7300, AtnPartyRowProc, nullptr, nullptr);
    const AtnPartyRow waiting = {0, ATN_STAGE_WAITING, ATN_ROW_UNPAIRED, &p};
    FrameSendMsg(row, ATN_ROW_MSG_SET, (void*)&waiting, nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(row, ATN_ROW_CHILD_STATE)));
    const AtnPartyRow opening = {1, ATN_STAGE_OPENING, ATN_ROW_EVEN_FIRST, &p};
    FrameSendMsg(row, ATN_ROW_MSG_SET, (void*)&opening, nullptr);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(row, ATN_ROW_CHILD_STATE)));
    TArray<wchar_t> coded;
    CtlTextGetCodedText(FrameGetChild(row, ATN_ROW_CHILD_STATE), &coded);
    EXPECT_EQ(Id(61760), std::wstring(coded.Ptr()));
    EXPECT_EQ(ATN_ROW_COLOR, CtlTextGetColor(FrameGetChild(row, ATN_ROW_CHILD_NAME)));
    FrameDestroy(row);
}

TEST_F(AtnTournTest, CategoriesOpenByTheirPreferenceAndRememberTheHeader) {
    EXPECT_EQ(73507u, AtnCategoryTitleText(1, ATN_STAGE_RUNNING));
    EXPECT_EQ(73509u, AtnCategoryTitleText(2, ATN_STAGE_RUNNING));
    EXPECT_EQ(73508u, AtnCategoryTitleText(2, ATN_STAGE_FINAL));
    PrefSetFlag(ATN_PREF_FLAG_COLLAPSE_ALL, 1);
    const uint32_t category = FrameCreate(0, 0, 0x7400, AtnPartyCategoryProc, nullptr, nullptr);
    const uint32_t header = FrameGetChild(category, ATN_CATEGORY_CHILD_HEADER);
    const uint32_t rows = FrameGetChild(category, ATN_CATEGORY_CHILD_ROWS);
    AtnParty p;
    p.name = L"Owls";
    const AtnPartyRow row = {2, ATN_STAGE_FINAL, ATN_ROW_UNPAIRED, &p};
    // The rows are added before the category is told its kind and stage, and they must survive
    // that message. Collapsing only hides the list; it does not empty it.
    FrameSendMsg(category, ATN_CATEGORY_MSG_ADD, (void*)&row, nullptr);
    FrameSendMsg(category, ATN_CATEGORY_MSG_ADD, (void*)&row, nullptr);
    EXPECT_FALSE(CtlFrameListIsEmpty(rows));
    AtnCategorySet set = {2, ATN_STAGE_FINAL};
    FrameSendMsg(category, ATN_CATEGORY_MSG_SET, &set, nullptr);
    EXPECT_TRUE(FrameIsShown(header));
    EXPECT_FALSE(FrameIsShown(rows)) << "collapsed by the preference";
    // Sent in the header's name, as if the user had opened it. The category has to show its rows
    // and also write the preference back, from 1 to 0.
    FrameNotifyParent(header, UICTLGROUPHEADER_NOTIFY_OPEN, 1, 0);
    EXPECT_TRUE(FrameIsShown(rows));
    EXPECT_EQ(0u, PrefGetFlag(ATN_PREF_FLAG_COLLAPSE_ALL));
    set = {0, ATN_STAGE_WAITING};
    // The preference asks for collapsing again, so the rows can only be shown below because kind 0
    // ignores it.
    PrefSetFlag(ATN_PREF_FLAG_COLLAPSE_ALL, 1);
    FrameSendMsg(category, ATN_CATEGORY_MSG_SET, &set, nullptr);
    EXPECT_FALSE(FrameIsShown(header));
    EXPECT_TRUE(FrameIsShown(rows)) << "a plain list has no header to close it";
    FrameSendMsg(category, ATN_CATEGORY_MSG_CLEAR, nullptr, nullptr);
    EXPECT_TRUE(CtlFrameListIsEmpty(rows));
    FrameDestroy(category);
}

TEST_F(AtnTournTest, TheRecordColumnIsTitledByTheTournamentType) {
    const uint32_t header = FrameCreate(0, 0, 0x7500, AtnPartyListHeaderProc, nullptr, nullptr);
    const auto     title = [&] {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(FrameGetChild(header, ATN_HEADER_CHILD_RECORD), &coded);
        return std::wstring(coded.Ptr());
    };
    // Before any type is set the column already has the title of type 0. Going to 1 and back shows
    // that the title is replaced each time and not just set once.
    EXPECT_EQ(Id(59850), title());
    FrameSendMsg(header, ATN_HEADER_MSG_SET_TYPE, (void*)(uintptr_t)1, nullptr);
    EXPECT_EQ(Id(59849), title());
    FrameSendMsg(header, ATN_HEADER_MSG_SET_TYPE, (void*)(uintptr_t)0, nullptr);
    EXPECT_EQ(Id(59850), title());
    FrameDestroy(header);
}

TEST_F(AtnTournTest, PanelRowAndHeaderPlaceTheirColumns) {
    MissionCliTournament t = Tourn(8, 0, 0);
    Show(t);
    const float withSchedule = FrameMeasureSize(m_panel, {300, 0}).height;
    t.descriptionText = ATN_TEXT_NO_DESCRIPTION;
    MissionCliSetTournamentsForTest(&t, 1);
    FrameSendMsg(m_panel, ATN_DETAIL_MSG_REFRESH, nullptr, nullptr);
    // A hidden schedule must give up its height and not leave a gap, so the same panel measured at
    // the same width of 300 has to come out lower.
    EXPECT_LT(FrameMeasureSize(m_panel, {300, 0}).height, withSchedule);
    FrameSetRect(m_panel, {0, 0}, {300, 200});
    FrameRectLayoutPass();

    AtnParty p;
    p.name = L"Owls";
    const uint32_t    row = FrameCreate(0, 0, 0x7300, AtnPartyRowProc, nullptr, nullptr);
    const AtnPartyRow opening = {1, ATN_STAGE_OPENING, ATN_ROW_UNPAIRED, &p};
    FrameSendMsg(row, ATN_ROW_MSG_SET, (void*)&opening, nullptr);
    EXPECT_EQ(32.0f, FrameMeasureSize(row, {500, 0}).height);
    FrameSetRect(row, {0, 0}, {500, 32});
    // The children's rectangles are only worth reading after this pass has placed them within the
    // 500 x 32 row.
    FrameRectLayoutPass();
    const FrameRect position = FrameGetRect(FrameGetChild(row, ATN_ROW_CHILD_POSITION));
    const FrameRect state = FrameGetRect(FrameGetChild(row, ATN_ROW_CHILD_STATE));
    EXPECT_EQ(40.0f, position.right - position.left);
    EXPECT_EQ(100.0f, state.right - state.left);
    EXPECT_LT(position.right, state.left);
    FrameDestroy(row);

    const uint32_t header = FrameCreate(0, 0, 0x7500, AtnPartyListHeaderProc, nullptr, nullptr);
    // The header gets the height it measures for itself at this width, so the column check does
    // not depend on a fixed number.
    FrameSetRect(header, {0, 0}, {500, FrameMeasureSize(header, {500, 0}).height});
    FrameRectLayoutPass();
    const FrameRect last = FrameGetRect(FrameGetChild(header, ATN_HEADER_CHILD_LAST));
    // The same 100 as the state column of a row at the same total width, which lets the heading
    // sit over its column.
    EXPECT_EQ(100.0f, last.right - last.left);
    FrameDestroy(header);
}

}  // namespace
