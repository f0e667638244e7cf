// Agent value updates in their order: pools, the record, the context, the
// view; and the exploration bitmap and mission bits.
#include "CharTestSupport.h"
#include "GcLoopbackCompass.h"

using namespace CharClient;

// Drives the character client through its receive calls and checks the state kept in the context,
// the calls recorded for the agent view, the broadcasts and the log. An update names a kind, an
// agent, a source and a value. Some kinds only leave a word that a later kind picks up, so the
// order of calls inside a test matters. The map tests announce a transfer, feed its data and read
// the grid back bit by bit; the mission tests feed single bits, whole sets and paired lists.
TEST_F(CharFixture, WhileObservingOnlyThePoolsRecordAndContextSteps) {
    CharCliOnClientFlags(2);
    CharCliOnValue(0, 5, 0, 9);
    CharCliOnValue(10, 5, 0, 44);
    EXPECT_TRUE(CharTest().views.empty());
    // The skipped update may have left the table too short for slot 5, so the count is tested
    // first and the slot is read only when it exists.
    EXPECT_TRUE(Context()->agentOverrides.Count() <= 5 || Context()->agentOverrides[5].scale == 0);
    EXPECT_EQ(44u, Context()->pendingSkillValue);
    CharCliOnClientFlags(0);
    CharCliOnValue(0, 5, 0, 9);
    EXPECT_EQ(9u, Context()->agentOverrides[5].scale);
    EXPECT_EQ(1u, ViewsOf(CHAR_AV_SET_SCALE).size());
    EXPECT_EQ(9u, CharCliAgentGetScale(5));
    // An agent past the table has no overrides: its values read as zero.
    const uint32_t beyond = Context()->agentOverrides.Count() + 1000;
    EXPECT_EQ(0u, CharCliAgentGetScale(beyond));
    EXPECT_EQ(0u, CharCliAgentGetSourceValue(beyond, 0));
    EXPECT_EQ(0u, CharCliAgentGetSourceValue2(beyond, 4));
}

TEST_F(CharFixture, PendingActionWordsChooseTheActionOfKind22) {
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> words;   // kind, value
        CharCliViewOp                              op;
        std::vector<uint32_t>                      args;
    } cases[] = {
        {{{24, 4}, {23, 3}}, CHAR_AV_ACTION5, {5, 77, 4, 3}},
        {{}, CHAR_AV_ACTION5, {5, 77, 0, 0}},
        {{{26, 6}, {25, 2}}, CHAR_AV_ACTION7, {5, 77, 6}},
        {{{27, 8}, {25, 2}}, CHAR_AV_ACTION8, {5, 77, 8}},
        {{{25, 2}}, CHAR_AV_ACTION6, {5, 77, 2}},
    };
    for (const Case& c : cases) {
        CharTest().views.clear();
        for (auto w : c.words)
            CharCliOnValue(w.first, 5, 0, w.second);
        // Kind 22 closes the sequence and turns the waiting words into one action. A word of kind
        // 26 or 27 wins over one of kind 25; without these three the action carries the words of
        // 24 and 23, zero where missing. The case without words runs right after the first, so its
        // zeros also show that 4 and 3 were used up.
        CharCliOnValue(22, 5, 0, 77);
        ASSERT_EQ(1u, CharTest().views.size());
        EXPECT_EQ(c.op, CharTest().views[0].op);
        EXPECT_EQ(c.args, CharTest().views[0].args);
    }
}

TEST_F(CharFixture, FloatUpdatesTakeThePendingSkillValueOnce) {
    CharCliOnValueFloat(16, 5, 6, 0.5f);
    ASSERT_EQ(1u, ViewsOf(CHAR_AV_VALUE_EFFECT).size());
    EXPECT_EQ(0u, ViewsOf(CHAR_AV_VALUE_EFFECT)[0].args[3]);
    CharCliOnValue(10, 5, 0, 99);
    CharCliOnValueFloat(17, 5, 6, 0.5f);
    CharCliOnValueFloat(18, 5, 6, 0.5f);
    // The views are not cleared in between: index 0 is still kind 16, while 1 and 2 are kinds 17
    // and 18. The 99 goes to the first update after it was set.
    std::vector<CharTestView> effects = ViewsOf(CHAR_AV_VALUE_EFFECT);
    EXPECT_EQ(99u, effects[1].args[3]);
    EXPECT_EQ(1u, effects[1].args[4]);
    EXPECT_EQ(0u, effects[2].args[3]);
}

TEST_F(CharFixture, TurningTowardASourceNeedsOneAndDeathEmptiesThePools) {
    CharCliOnMonsterSet(1, CharacterData{}, CharTestCoded(L"m").c_str());
    CreateChar(5, 0x20000001, Point{0, 0, 0, 0});
    CreateChar(6, 0x20000001, Point{0, 10, 0, 0});
    CharCliOnValue(4, 5, 0, 0);
    EXPECT_TRUE(CharTest().rotations.empty());
    CharCliOnValue(4, 5, 6, 0);
    ASSERT_EQ(1u, CharTest().rotations.size());
    // Agent 6 stands at (0, 10) seen from agent 5 at (0, 0), a quarter turn: pi / 2.
    EXPECT_NEAR(1.5707963f, CharTest().rotations[0].first, 1e-5f);
    CharCliOnValue(41, 5, 0, 200);
    CharCliOnValueFloat(33, 5, 0, 0.5f);
    // The maximum has to arrive before the fraction: 0.5 * 200 = 100.
    EXPECT_FLOAT_EQ(100.0f, CharPoolGet(&Context()->valuePools[5].pool[0], CharTest().now));
    CharCliOnConditionFlags(5, 0x10);
    // Read five seconds ahead, so a rate left running after death would show.
    for (const CharPool& pool : Context()->valuePools[5].pool)
        EXPECT_FLOAT_EQ(0.0f, CharPoolGet(&pool, CharTest().now + 5000));
    EXPECT_EQ(0x10u, ((CChar*)CharTest().agents[5].data)->agentFlags);
    CharCliOnValue(14, 5, 5, 1);
    EXPECT_TRUE(Logged(L"source slot 5 dropped"));
}

namespace {

void MapData(uint32_t x, uint32_t y, std::vector<uint8_t> bytes) {
    // The start call gets the byte count before padding, the data call whole words: five bytes are
    // announced as 5 and sent as (5 + 3) / 4 = 2 words.
    CharCliOnMapInitStart(x, y, (uint32_t)bytes.size());
    bytes.resize((bytes.size() + 3) / 4 * 4);
    CharCliOnMapInitData((uint32_t)bytes.size() / 4, (const uint32_t*)bytes.data());
}

bool Cell(CharClient::Context* c, uint32_t x, uint32_t y) {
    // Cells lie row after row, lowest bit first. In a map 64 wide, cell (62, 30) is bit 62 + 30 *
    // 64 = 1982, which is bit 30 of word 61.
    uint32_t bit = x + y * c->mapDims[0];
    return (c->mapBits[bit / 32] >> (bit % 32)) & 1;
}

uint32_t ExploredRows(CharClient::Context* c) {
    uint32_t rows = 0;
    for (uint32_t y = 0; y < c->mapDims[1]; ++y) {
        bool all = true;
        for (uint32_t x = 0; x < c->mapDims[0]; ++x)
            all &= Cell(c, x, y);
        // Bit y stands for a row explored from end to end; one hidden cell leaves it clear.
        rows |= all << y;
    }
    return rows;
}

}  // namespace

TEST_F(CharFixture, ExplorationRunsDecodeInBlocksOfSixteenRows) {
    CharClient::Context* c = Context();
    MapData(64, 32, {3, 0, 64, 255, 0, 1, 0, 0});
    EXPECT_EQ(0x1Eu, ExploredRows(c));
    MapData(64, 32, {3, 0, 64, 255, 1});
    EXPECT_EQ(0x1Eu, ExploredRows(c));
    EXPECT_FALSE(Cell(c, 0, 5));
    MapData(64, 32, {2, 0, 0, 64});
    // Only row 0 is left of rows 1 to 4 and the new one: a transfer replaces the grid before it.
    EXPECT_EQ(0x1u, ExploredRows(c));
    MapData(64, 32, {});
    EXPECT_EQ(0u, ExploredRows(c));
    // An empty transfer still sizes the grid: 64 * 32 cells fill 64 words.
    EXPECT_EQ(64u, c->mapBits.Count());
    // Runs longer than the data or the block stop at their ends.
    MapData(32, 16, {200, 0, 0, 255, 255, 255, 255});
    EXPECT_EQ(0xFFFFu, ExploredRows(c));
}

// The loopback server's encoder against the decoder: a grid with runs
// longer than 255, single cells and a revealed first cell comes back cell
// for cell.
TEST_F(CharFixture, TheLoopbackServersEncodedGridDecodesCellForCell) {
    constexpr uint32_t COLUMNS = 32, ROWS = 32;
    std::vector<bool>  cells(COLUMNS * ROWS, false);
    cells[0] = true;
    for (uint32_t y = 4; y < 7; ++y)
        for (uint32_t x = 3; x < 6; ++x)
            cells[y * COLUMNS + x] = true;
    cells[17 * COLUMNS + 31] = true;
    for (uint32_t i = 20 * COLUMNS; i < 30 * COLUMNS; ++i)
        cells[i] = true;
    MapData(COLUMNS, ROWS, GcLoopbackEncodeBlocks(cells, COLUMNS));
    CharClient::Context* c = Context();
    ASSERT_EQ(COLUMNS, c->mapDims[0]);
    for (uint32_t y = 0; y < ROWS; ++y)
        for (uint32_t x = 0; x < COLUMNS; ++x)
            ASSERT_EQ(cells[y * COLUMNS + x], Cell(c, x, y)) << "cell " << x << ", " << y;
}

TEST_F(CharFixture, ExploringMarksTheNeighbourhoodInsideTheMap) {
    CharClient::Context* c = Context();
    CharCliOnMapExplore(0, 0);   // no map yet
    MapData(64, 32, {});
    CharCliOnMapExplore(0, 0);
    EXPECT_TRUE(Cell(c, 1, 1));
    EXPECT_FALSE(Cell(c, 2, 0));
    CharCliOnMapExplore(63, 31);
    EXPECT_TRUE(Cell(c, 62, 30));
    EXPECT_TRUE(Cell(c, 63, 31));
    // Two, although three calls came so far: the one made before there was a map told nobody.
    EXPECT_EQ(2u, BroadcastsOf(0x1000008e).size());
    CharCliOnMapExplore(64, 0);
    EXPECT_TRUE(Logged(L"outside the map dropped"));
    CharCliOnMapInitData(1, c->mapBits.Ptr());
    EXPECT_TRUE(Logged(L"without a transfer dropped"));
    CharCliOnMapInitStart(33, 16, 0);
    EXPECT_TRUE(Logged(L"dropped"));
}

// The second mode may be chosen while either of its mission sets holds a
// bit; only its turns are told, whichever row brings them.
TEST_F(CharFixture, TheSecondModeIsAvailableWhileItsSetsHoldAMission) {
    EXPECT_FALSE(CharCliHasAltMode());
    CharCliOnMissionBit(9, 3);
    EXPECT_FALSE(CharCliHasAltMode()) << "the first mode's sets";
    CharCliOnMissionBit(9, 6);
    EXPECT_TRUE(CharCliHasAltMode());
    // Mission 9 already makes the mode available, so this bit brings no broadcast. The three turns
    // come from setting 9, clearing 12 and the whole sets.
    CharCliOnMissionBit(12, 5);
    CharCliOnMissionBit(9, 4);
    EXPECT_TRUE(CharCliHasAltMode()) << "mission 12 still holds it";
    CharCliOnMissionBit(12, 4);
    EXPECT_FALSE(CharCliHasAltMode());
    const uint8_t  none[4] = {}, one[4] = {0, 0, 1, 0};
    const uint32_t counts[5] = {4, 4, 4, 0, 0};
    const uint8_t* blocks[5] = {none, none, one, none, none};
    CharCliOnMissionBits(counts, blocks);
    EXPECT_TRUE(CharCliHasAltMode()) << "the whole sets' row";
    const auto turns = BroadcastsOf(0x100003a0);
    ASSERT_EQ(3u, turns.size());
    EXPECT_EQ(1u, turns[0].Word(0));
    EXPECT_EQ(0u, turns[1].Word(0));
    EXPECT_EQ(1u, turns[2].Word(0));
}

TEST_F(CharFixture, MissionBitsByModeAndTheIntegerLists) {
    CharCliOnMissionBit(9, 5);
    EXPECT_EQ(2u, CharCliMissionGetAltModeBits(9));
    EXPECT_EQ(0u, CharCliMissionGetBits(9));
    CharCliOnMissionBit(9, 3);
    EXPECT_EQ(3u, CharCliMissionGetBits(9));
    const uint32_t three[3] = {1, 2, 3}, four[4] = {1, 2, 3, 4};
    CharCliOnIntList(0, 3, three);
    CharCliOnIntList(1, 4, four);
    CharCliOnIntListPairDone(7);
    EXPECT_TRUE(Logged(L"Paired lists of 3 and 4 entries dropped"));
    // A refused pair empties its lists. Otherwise the next two would add up to 6 and 7 entries and
    // the matching pair would be dropped as well.
    EXPECT_EQ(0u, Context()->accumIntList[0].Count());
    CharCliOnIntList(0, 3, three);
    CharCliOnIntList(1, 3, three);
    CharCliOnIntListPairDone(7);
    EXPECT_EQ(1u, BroadcastsOf(0x100000b7).size());
}
