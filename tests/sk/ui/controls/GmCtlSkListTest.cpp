// The skill lists' groups under each sort method and their orders, the
// context's group states per user over a recording character client, the
// stat control, the menu buttons, the progress control, the focus-dropping
// edit, the selection control behind a row, and the list as its hosts drive
// it: groups per sort method, the selection kept across a regroup, a
// collapsed group kept across a reopen, the entries' drag protocol and
// payload, and skills from outside the table.
#include "../UiCtlSkinSupport.h"
#include "../UiCharFakes.h"
#include "../UiLoginTestSupport.h"

#include "base/rtl/Log.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/frame/FrPrivate.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/GmCtlSkCard.h"
#include "engine/controls/CtlProgress.h"
#include "sk/ui/controls/GmCtlSkProgress.h"
#include "sk/ui/controls/GmCtlSkStat.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/GmCtlSkListContext.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/GmCtlSkListSort.h"
#include "sk/ui/msg/UiMsg.h"

#include <map>
#include <string>
#include <vector>

namespace {

// The character client the context reads (no controlled character here, as
// in every interface test; UiCharFakes.h): agents 10, 20 and 21 are heroes
// 0, 3 and 37, 10 and 20 in the pool with hero 5 that is not in the party;
// attribute values by agent.
std::vector<CharClient::HeroData> s_pool;

// This only stores the value; the context learns of it when a test calls OnAgent or Rebuild, or
// sends it a party message.
void SetAttrib(uint32_t agent, uint32_t attrib, int32_t value) { UiCharSetAttrib(agent, attrib, value); }

// Every UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED as "agent type method key state".
std::vector<std::string> s_states;
// The message ends here with 0; any other message, or this one without a payload, goes on to the
// default handling.
uint32_t StateListenerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED && param) {
        const SkillListGroupStateMsg* m = (const SkillListGroupStateMsg*)param;
        // The values are copied into text at once, so nothing of the payload is needed afterwards.
        // "10 2 4 7 0" is agent 10, type 2, method 4, key 7, now collapsed.
        s_states.push_back(std::to_string(m->agent) + " " + std::to_string(m->prefType) + " " +
                           std::to_string(m->sortMethod) + " " + std::to_string(m->groupKey) + " " +
                           std::to_string(m->state));
        return 0;
    }
    return FrameDefProc(hdr, param, result);
}

// The swap leaves s_states empty, so each check sees only the broadcasts since the previous take,
// and a repeated or stray one shows up in the comparison.
std::vector<std::string> TakeStates() {
    std::vector<std::string> states;
    states.swap(s_states);
    return states;
}

// Sets up three agents that count as users, a pool that names only two of them, and a listener
// that records the context's broadcasts. The context's states are static, so they are reset on
// both sides of each test.
class GmCtlSkListContextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The pool lives at file level and would otherwise keep the entries of the test before.
        s_pool.clear();
        g_uiChar.heroes[10] = CharClient::HeroActive{};
        g_uiChar.heroes[10].hero = 0;
        g_uiChar.heroes[10].agent = 10;
        g_uiChar.heroes[20] = CharClient::HeroActive{};
        g_uiChar.heroes[20].hero = 3;
        g_uiChar.heroes[20].agent = 20;
        // Agent 21 has an active hero but no pool entry, so a rebuild passes it by until a party
        // message names it.
        g_uiChar.heroes[21] = CharClient::HeroActive{};
        g_uiChar.heroes[21].hero = 37;
        g_uiChar.heroes[21].agent = 21;
        CharClient::HeroData pooled = {};
        pooled.hero = 0, pooled.agent = 10;
        s_pool.push_back(pooled);
        pooled.hero = 3, pooled.agent = 20;
        s_pool.push_back(pooled);
        pooled.hero = 5, pooled.agent = 0;  // in the pool, not in the party
        s_pool.push_back(pooled);
        SkillListContext::Reset();
        uint32_t listener = FrameCreate(0, 0, 90, StateListenerProc, nullptr, nullptr);
        FrameRegisterMsg(listener, UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED);
        // The record starts empty here, whatever an earlier test or the setup itself left in it.
        s_states.clear();
    }
    void TearDown() override {
        // Groups stored by this test would otherwise replace the defaults that the next one
        // expects.
        SkillListContext::Reset();
        UiTest::TearDown();
    }
};

}  // namespace

// The cursor is the index of the next entry and moves only while one is left: with three heroes it
// goes 0, 1, 2, 3, and the fourth call returns null without moving it. The pointer refers into
// s_pool, so it holds only until the vector changes.
const CharClient::HeroData* CharCliHeroEnum(uint32_t* cursor) {
    return *cursor < s_pool.size() ? &s_pool[(*cursor)++] : nullptr;
}
// Agent 10 has the pair 2 and 5, the same as the agent in the key table below; every other agent
// gets 11 for both.
uint32_t CharCliAgentGetProfessionPrimary(uint32_t agent) { return agent == 10 ? 2 : 11; }
uint32_t CharCliAgentGetProfessionSecondary(uint32_t agent) { return agent == 10 ? 5 : 11; }

// --- Grouping and ordering ------------------------------------------------------------------

TEST(GmCtlSkListSort, EveryMethodGivesItsKeyAndSortCode) {
    // Each case starts from the default facts and sets only what it is about, so the unset fields
    // keep their "none" values.
    auto facts = [](auto set) {
        SkillListFacts f;
        set(f);
        return f;
    };
    // The first value says whether there is an agent at all. Without one, profession 2 sorts as 4
    // even though the key stays 2.
    const SkillListAgentProfessions none = {false, 0, 0}, agent = {true, 2, 5};
    struct Case {
        const char*               what;
        // Method 0 puts three kinds of group into one range of keys: attributes keep their number,
        // 51 is neither, and titles start at 52. Title 12 gives 52 + 12 = 64 and title 47 gives
        // 99. The sort codes 0, 1 and 2 then order attributes, titles and the rest.
        uint32_t                  method;
        // For method 2 the upper half of the key is the kind of cost and the lower half its
        // amount: 60 adrenaline is 3 strikes, so 0x10003, and 5 energy is 0x20005. As sort codes
        // these put no cost first, then strikes, then energy.
        SkillListFacts            facts;
        SkillListAgentProfessions agent;
        // Method 6 packs its key from the top down: class, a 12-bit part, type, and a last byte
        // that is 11 or the profession. Attack kind 2 with mask 3 and type 14 gives 0x20030E0B; a
        // plain type 3 gives 0x4000030B. The sort code stays 0, so these groups are ordered by
        // title alone.
        uint32_t                  key, sortCode;
    } cases[] = {
        {"attribute", 0, facts([](SkillListFacts& f) { f.attribute = 7; }), none, 7, 0},
        {"title", 0, facts([](SkillListFacts& f) { f.title = 12; }), none, 64, 1},
        {"last title", 0, facts([](SkillListFacts& f) { f.title = 47; }), none, 99, 1},
        {"neither", 0, SkillListFacts(), none, 51, 2},
        {"attribute and title: neither", 0, facts([](SkillListFacts& f) { f.attribute = 3, f.title = 2; }), none, 51, 2},
        {"attribute past the table", 0, facts([](SkillListFacts& f) { f.attribute = 200; }), none, 51, 2},
        {"chapter", 1, facts([](SkillListFacts& f) { f.chapter = 4; }), none, 4, 4},
        {"chapter past the chapters", 1, facts([](SkillListFacts& f) { f.chapter = 6; }), none, 0, 0},
        {"no cost", 2, SkillListFacts(), none, 0, 0},
        {"60 adrenaline: 3 strikes", 2, facts([](SkillListFacts& f) { f.adrenaline = 60; }), none, 0x10003, 0x10003},
        {"25 adrenaline: 1 strike", 2, facts([](SkillListFacts& f) { f.adrenaline = 25; }), none, 0x10001, 0x10001},
        {"5 energy", 2, facts([](SkillListFacts& f) { f.energy = 5; }), none, 0x20005, 0x20005},
        {"elite", 3, facts([](SkillListFacts& f) { f.flags = 0x4; }), none, 0, 0},
        {"not elite", 3, facts([](SkillListFacts& f) { f.flags = 0x3; }), none, 1, 1},
        {"no profession", 4, SkillListFacts(), agent, 0, 0},
        {"primary", 4, facts([](SkillListFacts& f) { f.profession = 2; }), agent, 2, 1},
        {"secondary", 4, facts([](SkillListFacts& f) { f.profession = 5; }), agent, 5, 2},
        {"other", 4, facts([](SkillListFacts& f) { f.profession = 7; }), agent, 7, 3},
        {"without agent", 4, facts([](SkillListFacts& f) { f.profession = 2; }), none, 2, 4},
        {"recharge", 5, facts([](SkillListFacts& f) { f.recharge = 20; }), none, 20, 20},
        {"never recharges", 5, facts([](SkillListFacts& f) { f.recharge = 0x7FFFFFFF; }), none, 0x7FFFFFFF, 0x7FFFFFFF},
        {"type 3", 6, facts([](SkillListFacts& f) { f.type = 3; }), none, 0x4000030B, 0},
        {"type 16 as 10", 6, facts([](SkillListFacts& f) { f.type = 16; }), none, 0x40000A0B, 0},
        {"type 6 flagged", 6, facts([](SkillListFacts& f) { f.type = 6, f.flags = 1u << 23; }), none, 0x4001060B, 0},
        {"type 14 attack", 6,
         facts([](SkillListFacts& f) { f.type = 14, f.weaponMask = 0x3, f.attackKind = 2; }), none,
         ((2u * 0x1000 + 3) * 0x100 + 14) * 0x100 + 11, 0},
        {"type 22 profession", 6, facts([](SkillListFacts& f) { f.type = 22, f.profession = 6; }), none,
         ((4u * 0x1000) * 0x100 + 22) * 0x100 + 6, 0},
        {"activation 0.75 s", 7, facts([](SkillListFacts& f) { f.activation = 0.75f; }), none, 750, 750},
        {"activation 2 s", 7, facts([](SkillListFacts& f) { f.activation = 2; }), none, 2000, 2000},
        {"instant", 7, SkillListFacts(), none, 0, 0},
        {"negative time", 7, facts([](SkillListFacts& f) { f.activation = -1; }), none, 0, 0},
    };
    // SkillListGroupOf takes plain facts, so no skill table and no frame is needed. Key and sort
    // code are checked apart because they can differ: the primary profession 2 has key 2 but sort
    // code 1.
    for (const Case& c : cases) {
        SkillListGroupKey group = SkillListGroupOf(c.method, c.facts, c.agent);
        EXPECT_EQ(c.key, group.key) << c.what;
        EXPECT_EQ(c.sortCode, group.sortCode) << c.what;
    }
}

// The activation groups' titles take the skill helpers' quarters; no time is
// the instant group.
TEST_F(UiTest, TheActivationGroupsTitleTheirTimeInQuarters) {
    // The group is computed from the same facts as the title, with an empty agent. The result
    // becomes a wstring so that the comparison is by characters.
    auto title = [](float seconds) {
        SkillListFacts f;
        f.activation = seconds;
        return std::wstring(SkillListGroupTitle(SKILL_LIST_SORT_ACTIVATION, f,
                                                SkillListGroupOf(SKILL_LIST_SORT_ACTIVATION, f, {})));
    };
    // 3.3 and 0.1 are no whole quarters. The expected text comes from the same helper, so this
    // checks that the title uses it, not how it rounds.
    for (float seconds : {0.75f, 1.5f, 2.0f, 3.3f, 0.1f}) {
        const std::wstring quarters(GmSkFormatQuarters(seconds));
        EXPECT_EQ(std::wstring(TextEncode(58921, {TextParam(TEXT_PARAM_CODED1, quarters.c_str())})), title(seconds))
            << seconds;
    }
    // Zero seconds has a text of its own without a parameter, not text 58921 filled with a zero.
    EXPECT_EQ(std::wstring(TextEncodeId(58920)), title(0));
}

// Covers the rounding of adrenaline and the two comparisons that the frame lists sort with.
TEST(GmCtlSkListSort, StrikesAndTheTwoOrders) {
    // Strikes are 25 adrenaline each, rounded up: 25 is 1, 26 is already 2, 60 is 3 and 250 is 10.
    // Zero stays 0.
    for (auto c : {std::pair<uint32_t, uint32_t>{0, 0}, {1, 1}, {25, 1}, {26, 2}, {30, 2}, {60, 3}, {250, 10}})
        EXPECT_EQ(c.second, SkillListStrikes(c.first)) << c.first;

    // Groups by sort code (unsigned), then by title; entries by name.
    EXPECT_TRUE(SkillListGroupAfter(2, L"a", 1, L"z"));
    // The sort code decides first; the titles, which alone would give the opposite answer, are not
    // consulted.
    EXPECT_FALSE(SkillListGroupAfter(1, L"z", 2, L"a"));
    // As signed numbers 0x80000000 would be negative and come before 1. Keys such as 0x4000030B
    // are large too, but only this value shows the difference.
    EXPECT_TRUE(SkillListGroupAfter(0x80000000u, L"a", 1, L"a"));
    EXPECT_TRUE(SkillListGroupAfter(0, L"b", 0, L"a"));
    // Equal groups are not after each other, which keeps the comparison strict; the same holds for
    // equal entry names below.
    EXPECT_FALSE(SkillListGroupAfter(0, L"a", 0, L"a"));
    EXPECT_TRUE(SkillListEntryAfter(L"Bolt", L"Arc"));
    EXPECT_FALSE(SkillListEntryAfter(L"Arc", L"Arc"));
    EXPECT_FALSE(SkillListEntryAfter(L"", L"Arc"));
}

// Goes from the facts of a skill id, through the strategy of each method, to the key, and compares
// the strategies with SkillListGroupOf.
TEST(GmCtlSkListSort, ASkillPastTheTableIsTheEmptySkillAndEachMethodHasItsOwnStrategy) {
    UiLogReader log;
    SkillListFacts facts;
    // The leftover 9 shows that a failed lookup resets the facts and does not just return false.
    facts.energy = 9;
    EXPECT_FALSE(SkillListGetFacts(3422, &facts));
    EXPECT_FALSE(SkillListGetFacts(0xFFFFFFFF, &facts));
    EXPECT_EQ(0u, facts.energy);
    EXPECT_EQ(SKILL_LIST_NO_ATTRIBUTE, facts.attribute);
    EXPECT_EQ(SKILL_LIST_NO_TITLE, facts.title);
    // Each failed lookup writes one line, so the two ids give two.
    EXPECT_EQ(2u, log.Take().size());
    // Skill 1 is inside the table, so the same call now succeeds.
    EXPECT_TRUE(SkillListGetFacts(1, &facts));
    // The fixture skills' rows: costs, times and requirements reach the keys.
    struct Row {
        uint32_t skill, method, key;
    } rows[] = {
        {1, SKILL_LIST_SORT_COST, 0x10002},  // 30 adrenaline: 2 strikes
        {2, SKILL_LIST_SORT_COST, 0x20000 + ConstSkillGetEnergy(5)},
        {8, SKILL_LIST_SORT_COST, 0},
        {1, SKILL_LIST_SORT_ACTIVATION, 750},
        {3, SKILL_LIST_SORT_ACTIVATION, 1500},
        {6, SKILL_LIST_SORT_ACTIVATION, 0},
        {4, SKILL_LIST_SORT_RECHARGE, 0x7FFFFFFF},
        {6, SKILL_LIST_SORT_TYPE, ((0u * 0x1000 + 0x20) * 0x100 + 14) * 0x100 + 11},
    };
    for (const Row& r : rows) {
        uint32_t key = 0;
        // The strategy fills only the results asked for; a null pointer skips that one, as here
        // for all but the key.
        SkillListGetStrategy(r.method)(r.skill, 0, &key, nullptr, nullptr, nullptr);
        EXPECT_EQ(r.key, key) << "skill " << r.skill << " method " << r.method;
    }
    // Costs that have no group of their own are read straight from the facts.
    SkillListGetFacts(3, &facts);
    EXPECT_EQ(10u, facts.healthSacrifice);
    SkillListGetFacts(4, &facts);
    EXPECT_TRUE(facts.energyUpkeep);
    SkillListGetFacts(5, &facts);
    EXPECT_EQ(3u, facts.specialCost);
    // Each method is compared with all lower ones, so every pair is checked once. Two methods that
    // shared a function could not be told apart by it.
    for (uint32_t method = 0; method < SKILL_LIST_SORT_METHODS; ++method) {
        SkillListStrategy strategy = SkillListGetStrategy(method);
        for (uint32_t other = 0; other < method; ++other)
            EXPECT_NE(strategy, SkillListGetStrategy(other)) << method << " " << other;
        // The starting values are neither zero nor the right comparison, so a result the strategy
        // left unwritten would be noticed where the empty skill gives 0.
        uint32_t             key = 1, sortCode = 1;
        CtlFrameListSortFunc compare = nullptr;
        strategy(3422, 0, &key, &sortCode, nullptr, &compare);
        // A skill past the table has to land in the same group as default facts without an agent,
        // whatever the method.
        SkillListGroupKey empty = SkillListGroupOf(method, SkillListFacts(), {false, 0, 0});
        EXPECT_EQ(empty.key, key) << method;
        EXPECT_EQ(empty.sortCode, sortCode) << method;
        // Every method orders the entries inside a group the same way; only the grouping differs.
        EXPECT_EQ(SkillListEntryCompare, compare);
    }
}

// --- The context --------------------------------------------------------------------------------

TEST_F(GmCtlSkListContextTest, DefaultsPerUserKeyAndAgent) {
    UiLogReader log;
    // The columns are agent, type, method, group key and expected state, where 1 is expanded. The
    // exception is type 1 with method 0: for a user, the attribute keys up to 50 start collapsed,
    // while 51 and the titles from 52 start expanded.
    struct Case {
        uint32_t agent, prefType, sortMethod, key, state;
    } cases[] = {
        {10, 1, 0, 0, 0},  {10, 1, 0, 50, 0}, {10, 1, 0, 51, 1}, {10, 1, 0, 64, 1}, {10, 1, 1, 3, 1},
        {10, 0, 0, 3, 1},  {20, 1, 0, 7, 0},  {21, 1, 0, 7, 0},  {0, 1, 0, 7, 1},   {10, 5, 0, 7, 1},
        {99, 1, 0, 7, 1},  // no user: expanded, with a log line
    };
    // No state has been stored yet, so every answer is a default.
    for (const Case& c : cases)
        EXPECT_EQ(c.state, SkillListContext::GetGroupState(c.agent, c.prefType, c.sortMethod, c.key))
            << c.agent << " " << c.prefType << " " << c.sortMethod << " " << c.key;
    std::vector<std::wstring> lines = log.Take();
    // Only agent 99 is logged. Agent 0 and type 5 also get the expanded default, but silently.
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::wstring::npos, lines[0].find(L"agent 99"));
    // Asking for a state neither stores nor broadcasts anything.
    EXPECT_TRUE(TakeStates().empty());
}

// A state is stored per agent, type, method and key, and a broadcast goes out only when it really
// changes.
TEST_F(GmCtlSkListContextTest, TogglesAndSetsStoreOnlyChangesAndBroadcastEach) {
    // Type 2 starts expanded, so the first toggle gives 0 and the second returns to 1.
    SkillListContext::ToggleGroupState(10, 2, 4, 7);
    SkillListContext::ToggleGroupState(10, 2, 4, 7);
    EXPECT_EQ((std::vector<std::string>{"10 2 4 7 0", "10 2 4 7 1"}), TakeStates());
    // A default state without a record: nothing; a change: once.
    SkillListContext::SetGroupState(1, 0, 3, 0, 10);
    // SetGroupState takes type, method, key and state first and the agent last, unlike
    // ToggleGroupState and GetGroupState, which begin with the agent. Mixing them up still
    // compiles, since all are plain numbers.
    SkillListContext::SetGroupState(2, 4, 9, 1, 10);
    EXPECT_TRUE(TakeStates().empty());
    SkillListContext::SetGroupState(1, 0, 3, 1, 10);
    // The second call repeats the stored state and so sends nothing; the expected list has one
    // line.
    SkillListContext::SetGroupState(1, 0, 3, 1, 10);
    EXPECT_EQ((std::vector<std::string>{"10 1 0 3 1"}), TakeStates());
    // Users keep their own states; a list without agent or type, or an agent
    // that is no user, toggles nothing.
    SkillListContext::ToggleGroupState(20, 2, 4, 8);
    // Agent 10 still has the default for the group that agent 20 has just collapsed.
    EXPECT_EQ(1u, SkillListContext::GetGroupState(10, 2, 4, 8));
    EXPECT_EQ(0u, SkillListContext::GetGroupState(20, 2, 4, 8));
    SkillListContext::ToggleGroupState(0, 2, 4, 8);
    SkillListContext::ToggleGroupState(10, 5, 4, 8);
    SkillListContext::ToggleGroupState(99, 2, 4, 8);
    // Only the toggle of agent 20 appears; the three calls above that name no valid user or type
    // left no trace.
    EXPECT_EQ((std::vector<std::string>{"20 2 4 8 0"}), TakeStates());
    // A reset drops the stored states of all users. Both answers below are defaults again: 1 for
    // type 2, and 0 for attribute 3 under type 1.
    SkillListContext::Reset();
    EXPECT_EQ(1u, SkillListContext::GetGroupState(20, 2, 4, 8));
    EXPECT_EQ(0u, SkillListContext::GetGroupState(10, 1, 0, 3));
}

// Attribute points drive the groups of type 1 and method 0: an attribute with points has its group
// open, one without has it closed.
TEST_F(GmCtlSkListContextTest, AttributesOpenAndCloseTheSealedDeckGroups) {
    UiLogReader log;
    SetAttrib(10, 4, 3);
    SkillListContext::OnAgent(10, 4);
    // Going from 3 to 5 points keeps the group open, so the take below still finds a single
    // broadcast.
    SetAttrib(10, 4, 5);
    SkillListContext::OnAgent(10, 4);  // more points: already open
    EXPECT_EQ((std::vector<std::string>{"10 1 0 4 1"}), TakeStates());
    EXPECT_EQ(1u, SkillListContext::GetGroupState(10, 1, 0, 4));
    // Back at no points the group closes, and that change is broadcast as well.
    SetAttrib(10, 4, 0);
    SkillListContext::OnAgent(10, 4);
    EXPECT_EQ((std::vector<std::string>{"10 1 0 4 0"}), TakeStates());
    // Agents that are no user, and attributes past the table, change nothing.
    g_uiChar.calls.clear();
    SkillListContext::OnAgent(99, 4);
    SkillListContext::OnAgent(0, 4);
    SkillListContext::OnAgent(10, 51);
    SkillListContext::OnAgent(10, 0xFFFFFFFF);
    // The calls are turned away before any attribute is read from the character client.
    EXPECT_TRUE(g_uiChar.calls.empty());
    EXPECT_TRUE(TakeStates().empty());
    EXPECT_EQ(2u, log.Take().size());

    // A rebuild reads 50 down to 0 of the controlled agent (none here), then
    // of each pooled hero in the party.
    SetAttrib(10, 9, 1);
    SetAttrib(20, 2, 1);
    g_uiChar.calls.clear();
    SkillListContext::Rebuild();
    // Two agents with 51 attributes each make 102 reads. Pooled hero 5 has agent 0 and adds none,
    // and agent 21 is not in the pool. Entry 50 is therefore the last read of agent 10, and entry
    // 51 the first of agent 20.
    ASSERT_EQ(102u, g_uiChar.calls.size());
    EXPECT_EQ("attrib 10 50", g_uiChar.calls[0]);
    EXPECT_EQ("attrib 10 0", g_uiChar.calls[50]);
    EXPECT_EQ("attrib 20 50", g_uiChar.calls[51]);
    // Of the 102 values only the two with points change a group, so only these are broadcast.
    // Attribute 4 of agent 10 is at 0 and already closed.
    EXPECT_EQ((std::vector<std::string>{"10 1 0 9 1", "20 1 0 2 1"}), TakeStates());

    // A hero joining the player's own party rebuilds its user; another
    // player's hero does not.
    SetAttrib(21, 6, 2);
    // The player's id has to match the second word of the hero record: ours carries 4, theirs
    // carries 8.
    g_loginFake.playerId = 4;
    uint32_t ours[3] = {21, 4, 37}, theirs[3] = {21, 8, 37};
    // The message carries a party number and a pointer to the three words of the hero: agent,
    // owning player, hero.
    struct {
        uint32_t        party;
        const uint32_t* hero;
    } added = {1, theirs};
    SkillListContext::OnUiMsg(UI_MSG_PARTY_HERO_ADDED, &added);
    // Agent 21 has points by now, so the silence comes from the other player's id and not from a
    // lack of changes.
    EXPECT_TRUE(TakeStates().empty());
    added.hero = ours;
    SkillListContext::OnUiMsg(UI_MSG_PARTY_HERO_ADDED, &added);
    SkillListContext::OnUiMsg(UI_MSG_PARTY_HERO_ADDED, nullptr);
    // One broadcast for three messages: the one without a payload is ignored.
    EXPECT_EQ((std::vector<std::string>{"21 1 0 6 1"}), TakeStates());
    // A hero listed before its attributes arrived is not read.
    uint32_t early[3] = {22, 4, 36};
    g_uiChar.heroes[22] = CharClient::HeroActive{};
    // Agent 22 is known to the character client, but no attribute has been set for it.
    g_uiChar.heroes[22].hero = 36;
    g_uiChar.heroes[22].agent = 22;
    added.hero = early;
    g_uiChar.calls.clear();
    SkillListContext::OnUiMsg(UI_MSG_PARTY_HERO_ADDED, &added);
    EXPECT_TRUE(g_uiChar.calls.empty());
    // The player's id is shared by the tests, so it goes back to 0.
    g_loginFake.playerId = 0;
}

// --- The skill stat control ------------------------------------------------------------------

TEST_F(UiTest, TheSkillStatShowsItsKindsFigureIconAndTip) {
    // Coded texts are compared as strings, by content.
    auto coded = [](CodedString text) { return std::wstring(text); };
    EXPECT_EQ(coded(TextEncodeId(3)), coded(GmCtlSkillStatValue(1, GM_CTL_SKILL_STAT_NONE)));
    EXPECT_EQ(coded(TextEncodeId(3)), coded(GmCtlSkillStatValue(1, GM_CTL_SKILL_STAT_NONE2)));
    // Kind 7 puts its number into text 5, while kind 2 below first encodes 5 with text 4 and then
    // passes that as a coded parameter to text 858.
    EXPECT_EQ(coded(TextEncode(5, {TextParam(TEXT_PARAM_NUM1, 1u)})), coded(GmCtlSkillStatValue(1, 7)));
    std::wstring five = TextEncode(4, {TextParam(TEXT_PARAM_NUM1, 5u)});
    EXPECT_EQ(coded(TextEncode(858, {TextParam(TEXT_PARAM_CODED1, five.c_str())})), coded(GmCtlSkillStatValue(1, 2)));
    EXPECT_EQ(coded(GmSkFormatQuarters(GmSkGetActivationTime(3))),
              coded(GmCtlSkillStatValue(3, GM_CTL_SKILL_STAT_ACTIVATION)))
        << "the skill helpers' quarters";
    // A skill past the table: the empty skill, whose special cost 0 still shows.
    UiLogReader log;
    // Id 5000 falls back to the empty skill. Its special cost is written out as a number, not
    // replaced by text 3 as for the two kinds without a figure.
    EXPECT_EQ(coded(TextEncode(4, {TextParam(TEXT_PARAM_NUM1, 0u)})),
              coded(GmCtlSkillStatValue(5000, GM_CTL_SKILL_STAT_SPECIAL)));
    EXPECT_EQ(1u, log.Take().size());
    // Both tables are indexed by the kind, so a further kind needs an entry in each before
    // GM_CTL_SKILL_STAT_TYPES grows.
    const uint32_t icons[] = {8, 4, 5, 1, 7, 2, 3, 0, 6, 10}, tips[] = {3, 905, 906, 907, 73188, 910, 908, 909, 3, 3};
    for (uint32_t kind = 0; kind < GM_CTL_SKILL_STAT_TYPES; ++kind) {
        EXPECT_EQ(icons[kind], GmCtlSkillStatIcon(kind));
        EXPECT_EQ(tips[kind], GmCtlSkillStatTipText(kind));
    }

    // The skill and the kind are handed over when the frame is created; no message is needed to
    // fill the control.
    GmCtlSkillStatCreate create = {1, GM_CTL_SKILL_STAT_UPKEEP};
    uint32_t stat = FrameCreate(0, 0, 3, GmCtlSkillStatProc, &create, nullptr);
    ASSERT_NE(0u, stat);
    uint32_t icon = FrameGetChild(stat, 0), value = FrameGetChild(stat, 1);
    ASSERT_TRUE(icon && value);
    // Image 0 is the entry for kind 7 in the table above, and the text below is compared with the
    // figure of the same kind.
    EXPECT_EQ(0, CtlImageListGetIndex(icon));
    TArray<wchar_t> text;
    CtlTextGetCodedText(value, &text);
    EXPECT_EQ(coded(GmCtlSkillStatValue(1, 7)), std::wstring(text.Ptr()));
    FrameDestroy(stat);
}

// --- The menu buttons ---------------------------------------------------------------------------

TEST(GmCtlSkListMenu, OptionTablesMenuOrdersAndItemImages) {
    // Eight places are enough for the longest menu, the sort menu; the function fills the array
    // without being told its size.
    uint32_t values[8];
    ASSERT_EQ(8u, GmCtlSkillListMenuValues(GM_CTL_SKILL_LIST_MENU_SORT, values));
    // These are the method numbers in the order of the menu, which is not their numeric order.
    EXPECT_EQ((std::vector<uint32_t>{0, 4, 6, 2, 7, 5, 3, 1}), std::vector<uint32_t>(values, values + 8));
    ASSERT_EQ(3u, GmCtlSkillListMenuValues(GM_CTL_SKILL_LIST_MENU_VIEW, values));
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 0}), std::vector<uint32_t>(values, values + 3));
    // A button without a mode has no options to offer.
    EXPECT_EQ(0u, GmCtlSkillListMenuValues(GM_CTL_SKILL_LIST_MENU_NONE, values));
    // An option is found by mode and value together. Mode 3 ends at value 7 and mode 4 at 2, so 8
    // and 3 are the first misses; mode 0 has none.
    struct Option {
        uint32_t mode, value;
        bool     found;
        uint32_t icon, label, tip;
    } options[] = {
        {3, 0, true, 5, 901, 57811},   {3, 3, true, 2, 59867, 59868},  {3, 7, true, 11, 57827, 57828},
        {3, 8, false, 0, 0, 0},        {4, 2, true, 14, 57751, 57752}, {4, 3, false, 0, 0, 0},
        {1, 1, true, 1, 57740, 57741}, {2, 9, true, 3, 57747, 57748},  {2, 0, true, 4, 57749, 57750},
        {5, 0, true, 16, 89072, 89073}, {5, 1, true, 15, 89070, 89071}, {0, 0, false, 0, 0, 0},
    };
    for (const Option& o : options) {
        SkillListMenuOption option = {0, 0, 0};
        EXPECT_EQ(o.found, GmCtlSkillListMenuOption(o.mode, o.value, &option)) << o.mode << " " << o.value;
        // For a miss only the false result counts; the three numbers are not looked at.
        if (o.found) {
            EXPECT_EQ((std::vector<uint32_t>{o.icon, o.label, o.tip}),
                      (std::vector<uint32_t>{option.icon, option.label, option.tip}))
                << o.mode << " " << o.value;
        }
    }
    // The part and the enabled state choose the image list and the index. For part 5 the index is
    // the icon plus 16, so icon 16 gives 32; part 4 gives 17 for icon 0. Disabled icons of part 4
    // follow no such offset: 1, 4 and 5 give 11, 6 and 19.
    struct Image {
        uint32_t part, icon;
        bool     enabled, drawn;
        uint32_t list, index;
    } images[] = {
        {1, 0, true, true, 0, 2},  {2, 0, true, true, 0, 1},   {1, 0, false, true, 0, 0}, {3, 0, true, true, 2, 0},
        {4, 0, true, true, 1, 17}, {5, 0, true, true, 1, 16},  {5, 16, true, true, 1, 32},
        {4, 1, false, true, 1, 11}, {4, 4, false, true, 1, 6}, {4, 5, false, true, 1, 19},
        {4, 17, true, false, 0, 0}, {6, 0, true, false, 0, 0}, {0, 0, true, false, 0, 0},
    };
    for (const Image& i : images) {
        // No row expects a 9, so a drawn image whose list or index was not written fails the
        // comparison.
        SkillListMenuImage image = {9, 9};
        EXPECT_EQ(i.drawn, GmCtlSkillListMenuItemImage(i.part, i.icon, i.enabled, &image)) << i.part << " " << i.icon;
        if (i.drawn) {
            EXPECT_EQ((std::vector<uint32_t>{i.list, i.index}), (std::vector<uint32_t>{image.list, image.index}))
                << i.part << " " << i.icon << " " << i.enabled;
        }
    }
}

// The button's parent notes its own notifications: "<id> <value>".
std::vector<std::string> s_menuNotes;
// Ids below FRAME_NOTIFY_EX are left out of the notes, so a test can compare the whole list. Every
// message still reaches the default handling.
uint32_t MenuHostProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
        if (note->notifyId >= FRAME_NOTIFY_EX)
            s_menuNotes.push_back(std::to_string(note->notifyId) + " " + std::to_string(note->param));
    }
    return FrameDefProc(hdr, param, result);
}

// The button stands between a drop menu, its child 0, and the host: what the menu reports is
// translated into the button's own notification for its current mode.
TEST_F(UiTest, AMenuButtonShowsItsOptionReportsAChoiceAndTellsADisabledTip) {
    s_menuNotes.clear();
    uint32_t host   = FrameCreate(0, 0, 5, MenuHostProc, nullptr, nullptr);
    uint32_t button = FrameCreate(host, 0x100, 2, GmCtlSkillListMenuProc, nullptr, nullptr);
    ASSERT_NE(0u, button);
    uint32_t menu = FrameGetChild(button, 0), face = 0;
    // The face is the frame the user points at, and the tip belongs to it and not to the button
    // around it.
    FrameSendMsg(menu, UICTLDROPMENU_MSG_GET_BUTTON, nullptr, &face);
    ASSERT_NE(0u, face);
    EXPECT_TRUE(FrameHasTooltip(face));
    FrameSendMsg(button, GM_CTL_SKILL_LIST_MENU_MSG_SET_SORT, (void*)6, nullptr);
    // Setting the sort from code is not a choice, so neither of these two messages may show up in
    // the notes.
    FrameSendMsg(button, GM_CTL_SKILL_LIST_MENU_MSG_SET_SORT, (void*)3, nullptr);
    // The drop menu reports a choice: the button notes it for its mode.
    FrameNotifyParent(menu, UICTLDROPMENU_NOTIFY_CHOSEN, 7, 0);
    // This changes the mode as well as the value, so the next choice is reported as a view, with 9
    // in place of 8.
    FrameSendMsg(button, GM_CTL_SKILL_LIST_MENU_MSG_SET_VIEW, (void*)1, nullptr);
    FrameNotifyParent(menu, UICTLDROPMENU_NOTIFY_CHOSEN, 2, 0);
    EXPECT_EQ((std::vector<std::string>{"8 7", "9 2"}), s_menuNotes);
    // A closed menu asked to fill adds nothing.
    FrameNotifyParent(menu, UICTLDROPMENU_NOTIFY_FILL, 0, 0);
    // The entries exist only while the menu is open, so there is no frame to fill.
    EXPECT_FALSE(FrameGetChild(menu, UICTLDROPMENU_CHILD_ENTRIES));
    // Disabling the button has to reach the menu inside it, which is what the user would click.
    FrameEnable(button, 0);
    EXPECT_FALSE(FrameIsEnabled(menu));
    FrameDestroy(host);
}

// --- The skill progress control ----------------------------------------------------------------

TEST(GmCtlSkProgress, TheBarSitsUnderOrOverASquareAndBesideTheIconInARow) {
    // w and h are the size of the control, s the side of the icon, m the height of the bar, and
    // upper whether the control lies in the upper half.
    struct Case {
        float w, h, s, m;
        bool  upper;
        // In a row the bar takes what the icon leaves and is centred: 200 x 40 with icon 40 and
        // bar 10 gives x 40, width 200 - 40 = 160 and y (40 - 10) / 2 = 15. With a height of 8 the
        // bar shrinks to 8 and y is 0.
        GmCtlSkillProgressBar bar;
    } cases[] = {
        {50, 50, 50, 10, false, {0, -10, 50, 10}},  // below the icon: y = h - s - m
        {50, 50, 50, 10, true, {0, 50, 50, 10}},    // above it in the upper half
        {200, 40, 40, 10, false, {40, 15, 160, 10}},
        {200, 40, 0, 10, false, {0, 15, 200, 10}},  // bar only
        {200, 8, 8, 10, false, {8, 0, 192, 8}},     // no taller than the control
    };
    for (const Case& c : cases) {
        GmCtlSkillProgressBar bar = GmCtlSkillProgressBarRect(c.w, c.h, c.s, c.m, c.upper);
        // The four numbers go into vectors so that a failure prints all of them at once.
        EXPECT_EQ((std::vector<float>{c.bar.x, c.bar.y, c.bar.width, c.bar.height}),
                  (std::vector<float>{bar.x, bar.y, bar.width, bar.height}))
            << c.w << " x " << c.h << (c.upper ? " upper" : "");
    }
}

// Follows one use of a skill from setting it through the start to the completed end, then repeats
// the steps with the bar-only style.
TEST_F(UiTest, TheSkillProgressFillsOverTheDurationAndGlowsAtStartAndEnd) {
    auto barOf = [](uint32_t progress) { return FrameGetChild(progress, GM_CTL_SKILL_PROGRESS_CHILD_BAR); };
    auto max   = [](uint32_t bar) {
        uint32_t value = 0;
        FrameSendMsg(bar, CTL_PROGRESS_MSG_GET_MAX, nullptr, &value);
        return value;
    };
    auto current = [](uint32_t bar) {
        uint32_t value = 0;
        FrameSendMsg(bar, CTL_PROGRESS_MSG_GET_CURRENT, nullptr, &value);
        return value;
    };
    uint32_t progress = FrameCreate(0, 0, 3, GmCtlSkillProgressProc, nullptr, nullptr);
    // The control is given a square of 50 x 50 before anything is asked of it.
    FrameSetRect(progress, {0, 0}, {50, 50});
    ASSERT_TRUE(FrameGetChild(progress, GM_CTL_SKILL_PROGRESS_CHILD_ICON));
    uint32_t bar = barOf(progress);
    ASSERT_TRUE(bar);
    FrameSendMsg(progress, GM_CTL_SKILL_PROGRESS_MSG_SET_SKILL, (void*)3, nullptr);
    uint32_t skill = 0;
    FrameSendMsg(progress, GM_CTL_SKILL_PROGRESS_MSG_GET_SKILL, nullptr, &skill);
    EXPECT_EQ(3u, skill);
    // The duration travels by pointer, since a float does not fit the cast used for the whole
    // numbers. The bar counts in milliseconds, so 2.5 becomes 2500.
    const float seconds = 2.5f;
    FrameSendMsg(progress, GM_CTL_SKILL_PROGRESS_MSG_SET_DURATION, (void*)&seconds, nullptr);
    EXPECT_EQ(2500u, max(bar));
    EXPECT_EQ(0u, current(bar));
    FrameSendMsg(progress, GM_CTL_SKILL_PROGRESS_MSG_START, nullptr, nullptr);
    EXPECT_TRUE(FrameGetChild(progress, GM_CTL_SKILL_PROGRESS_CHILD_GLOW1));
    EXPECT_TRUE(FrameGetChild(progress, GM_CTL_SKILL_PROGRESS_CHILD_GLOW2));
    // The end glow appears, and the bar is set to 1 of 1, which is full however much of the 2500
    // had passed.
    FrameSendMsg(progress, GM_CTL_SKILL_PROGRESS_MSG_FINISH_COMPLETED, nullptr, nullptr);
    EXPECT_TRUE(FrameGetChild(progress, GM_CTL_SKILL_PROGRESS_CHILD_END_GLOW));
    EXPECT_EQ(1u, max(bar));
    EXPECT_EQ(1u, current(bar)) << "a completed use shows a full bar";

    // Bar only: no icon and no glows; a server's skill off the table shows none.
    uint32_t plain = FrameCreate(0, GM_CTL_SKILL_PROGRESS_STYLE_BAR_ONLY, 4, GmCtlSkillProgressProc, nullptr, nullptr);
    FrameSendMsg(plain, GM_CTL_SKILL_PROGRESS_MSG_SET_SKILL, (void*)5000, nullptr);
    FrameSendMsg(plain, GM_CTL_SKILL_PROGRESS_MSG_START, nullptr, nullptr);
    FrameSendMsg(plain, GM_CTL_SKILL_PROGRESS_MSG_FINISH, nullptr, nullptr);
    // The same start and finish messages are accepted without an icon; they just create no
    // children for it.
    EXPECT_FALSE(FrameGetChild(plain, GM_CTL_SKILL_PROGRESS_CHILD_ICON));
    EXPECT_FALSE(FrameGetChild(plain, GM_CTL_SKILL_PROGRESS_CHILD_GLOW1));
    EXPECT_FALSE(FrameGetChild(plain, GM_CTL_SKILL_PROGRESS_CHILD_END_GLOW));
    FrameSendMsg(plain, GM_CTL_SKILL_PROGRESS_MSG_GET_SKILL, nullptr, &skill);
    // The variable still held 3 from the first control, so the 0 is a real answer.
    EXPECT_EQ(0u, skill);
}

// Notifications 9, 10 and 11 end the editing and drop the focus; a class flag can hold it back.
TEST_F(UiTest, TheDropFocusEditGivesUpTheFocusWhenEditingEndsUnlessItsFlagsKeepIt) {
    uint32_t edit = FrameCreate(0, 0, 6, GmCtlEditDropFocusProc, nullptr, nullptr);
    ASSERT_TRUE(edit);
    for (uint32_t id : {9u, 10u, 11u}) {
        // Each round has just lost the focus, so it is taken again, and the assertion makes sure
        // there is something to lose.
        FrameSetKeyFocus(edit);
        ASSERT_TRUE(FrameHasKeyFocus(edit));
        FrameNotifyParent(edit, id, 0, 0);
        EXPECT_FALSE(FrameHasKeyFocus(edit)) << id;
    }
    FrameSetClassFlags(edit, GmCtlEditDropFocusProc, 0x2, 0);
    FrameSetKeyFocus(edit);
    FrameNotifyParent(edit, 10, 0, 0);
    EXPECT_TRUE(FrameHasKeyFocus(edit)) << "flag 0x2 keeps it on 10";
    // Notification 8 leaves the focus alone. It is still the focus taken before the 10, as nothing
    // has set it again.
    FrameNotifyParent(edit, 8, 0, 0);
    EXPECT_TRUE(FrameHasKeyFocus(edit));
    // Flag 0x2 covers only 10; 9 still drops the focus.
    FrameNotifyParent(edit, 9, 0, 0);
    EXPECT_FALSE(FrameHasKeyFocus(edit));
}

// --- The skill card ---------------------------------------------------------------------------

TEST_F(UiTest, TheSkillCardBuildsItsStatRowPerSkillAndShowsTheTagOfItsFlags) {
    uint32_t card = FrameCreate(0, 0, 8, GmCtlSkillCardProc, nullptr, nullptr);
    ASSERT_TRUE(card);
    // One digit for each of the children 1 to 4, which are cost, activation, recharge and the
    // special column. "1101" is a skill without a recharge column.
    auto stats = [&] {
        std::string row;
        for (uint32_t code = 1; code <= 4; ++code)
            row += FrameGetChild(card, code) ? '1' : '0';
        return row;
    };
    // A card without a skill has no columns, though the frame itself exists.
    EXPECT_EQ("0000", stats());
    // Skill 4: energy, activation, never recharges, upkeep; skill 8: nothing
    // but its special cost 0 (no column); skill 3: a sacrifice.
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_SKILL, (void*)4, nullptr);
    EXPECT_EQ("1101", stats());
    // The id is kept because a rebuilt row would have a new frame in this place.
    uint32_t cost = FrameGetChild(card, 1);
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_SKILL, (void*)4, nullptr);
    EXPECT_EQ(cost, FrameGetChild(card, 1)) << "the same skill keeps its row";
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_SKILL, (void*)8, nullptr);
    EXPECT_EQ("0000", stats());
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_SKILL, (void*)3, nullptr);
    // The skill with the sacrifice fills all four columns, also right after a skill that had none.
    EXPECT_EQ("1111", stats());
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_SKILL, (void*)5000, nullptr);
    EXPECT_EQ("0000", stats()) << "a skill off the table shows none";

    // The tag exists from the start and is only shown or hidden, unlike the columns, which come
    // and go.
    uint32_t tag = FrameGetChild(card, 6);
    ASSERT_TRUE(tag);
    EXPECT_FALSE(FrameIsShown(tag));
    // 0x6 sets both tag flags together, which is how the order between the two texts becomes
    // visible.
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_FLAGS, (void*)0x6, nullptr);
    EXPECT_TRUE(FrameIsShown(tag));
    TArray<wchar_t> text;
    CtlTextGetCodedText(tag, &text);
    EXPECT_EQ(std::wstring(TextEncodeId(903)), std::wstring(text.Ptr())) << "903 wins over 904";
    // 0x1 has no tag and the new flags replace the old ones, so the tag hides again.
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_FLAGS, (void*)0x1, nullptr);
    EXPECT_FALSE(FrameIsShown(tag));
    FrameDestroy(card);
}

// --- The selection control ---------------------------------------------------------------------

TEST_F(UiTest, TheSelectionControlAndTheHighlightPaintTheirStateOnceAChange) {
    // Both classes answer the same messages, so one body checks them both and the trace names the
    // one that failed.
    for (FrameProc proc : {GmCtlSelectionProc, GmCtlHighlightProc}) {
        SCOPED_TRACE(proc == GmCtlSelectionProc ? "selection" : "highlight");
        uint32_t row = FrameCreate(0, 0, 1, proc, nullptr, nullptr);
        FrameSetRect(row, {0, 0}, {100, 26});
        // The tick lets the frame paint; without it the layer would not yet show the state just
        // set.
        SkinTick();
        EXPECT_TRUE(SkinLayer(row, 0).empty()) << "neither hovered nor selected";
        FrameSendMsg(row, GM_CTL_SELECTION_MSG_SET_HOVERED, (void*)1, nullptr);
        SkinTick();
        Lines hovered = SkinLayer(row, 0);
        EXPECT_FALSE(hovered.empty());
        // Empties the drawing log, so the check below sees only what the repeated message caused.
        GrTakeLog();
        FrameSendMsg(row, GM_CTL_SELECTION_MSG_SET_HOVERED, (void*)1, nullptr);
        SkinTick();
        EXPECT_TRUE(GrTakeLog({"GrModelCreate"}).empty()) << "the same state paints nothing again";
        FrameSendMsg(row, GM_CTL_SELECTION_MSG_SET_SELECTED, (void*)1, nullptr);
        SkinTick();
        // Hovered and selected together must look different from hovered alone, or the selection
        // would not be visible under the mouse.
        EXPECT_NE(hovered, SkinLayer(row, 0));
        FrameSendMsg(row, GM_CTL_SELECTION_MSG_SET_HOVERED, nullptr, nullptr);
        FrameSendMsg(row, GM_CTL_SELECTION_MSG_SET_SELECTED, nullptr, nullptr);
        SkinTick();
        // With both states gone, nothing of the paint may remain.
        EXPECT_TRUE(SkinLayer(row, 0).empty());
        EXPECT_NE(0u, FrameHasClass(row, proc));
        FrameDestroy(row);
    }
}

// --- The list ---------------------------------------------------------------------------------

namespace {

// The host: notes every notification of its own ("<id> <skill>" for a
// selection), allows drags while s_allow is set and widens the drag image.
std::vector<std::string> s_hostNotes;
// Drags are refused unless a test turns this on.
bool                     s_allow = false;
// The notifications with a data pointer are questions: the host answers by writing through it
// before it returns. Everything is then passed on to the default handling.
uint32_t HostProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
        if (note->notifyId == GM_CTL_SKILL_LIST_NOTIFY_SELECTION)
            s_hostNotes.push_back("select " + std::to_string(((const SkillListEntry*)note->param)->skillId));
        else if (note->notifyId == GM_CTL_SKILL_LIST_NOTIFY_DRAG_ALLOW) {
            // The question is noted before it is answered, so a refused drag leaves a note too.
            s_hostNotes.push_back("may drag?");
            *(uint32_t*)note->data = s_allow;
        } else if (note->notifyId == GM_CTL_SKILL_LIST_NOTIFY_DRAG_SIZE) {
            // Only the width is changed; the height the list proposed stays.
            s_hostNotes.push_back("drag size?");
            ((FrameSize*)note->data)->width = 70;
        }
    }
    return FrameDefProc(hdr, param, result);
}

// The payload of the drag that ends at the entry.
std::vector<uint32_t> s_payload;
// Put in front of an entry by FrameSubclass, this copies the data of the drag while the message is
// running: the type first, then the three words. A drag without data leaves the payload empty.
uint32_t PayloadProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_DRAG_END && param) {
        const FrameDragSourceMsg* drag = (const FrameDragSourceMsg*)param;
        const uint32_t*           words = (const uint32_t*)drag->data;
        s_payload = words ? std::vector<uint32_t>{drag->type, words[0], words[1], words[2]} : std::vector<uint32_t>{};
    }
    return FrameDefProc(hdr, param, result);
}

// Gives each test a host of 400 x 500 and one user, agent 10. The helpers speak to the list only
// through its messages, as a window that contains it would.
class GmCtlSkListCtlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        s_hostNotes.clear();
        s_allow = false;
        s_pool.clear();
        // The default record stands for hero 0; agent 10 has to be a user so that its collapsed
        // groups can be stored.
        g_uiChar.heroes[10] = CharClient::HeroActive{};
        g_uiChar.heroes[10].agent = 10;
        SkillListContext::Reset();
        m_host = FrameCreate(0, 0, 7, HostProc, nullptr, nullptr);
        FrameSetRect(m_host, {0, 0}, {400, 500});
    }
    void TearDown() override {
        // Collapsed groups outlive the lists that show them, so they are dropped before the next
        // test.
        SkillListContext::Reset();
        UiTest::TearDown();
    }
    // Agent and type arrive as messages after the creation; together with the sort method they
    // decide which stored group states apply.
    uint32_t List(uint32_t styles, uint32_t agent, uint32_t prefType) {
        uint32_t list = FrameCreate(m_host, styles, 1, GmCtlSkillListProc, nullptr, nullptr);
        FrameSetRect(list, {0, 0}, {400, 500});
        Send(list, GM_CTL_SKILL_LIST_MSG_SET_AGENT, agent);
        Send(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, prefType);
        return list;
    }
    // The number travels in the pointer itself and is not an address.
    static void Send(uint32_t list, uint32_t msg, uint32_t value) {
        FrameSendMsg(list, msg, (void*)(uintptr_t)value, nullptr);
    }
    // The entry lives only for this call, so the list has to copy what it keeps.
    static void Add(uint32_t list, uint32_t skill, uint32_t flags = 0) {
        SkillListEntry entry = {skill, flags};
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_ADD, &entry, nullptr);
    }
    // As the sort button does: the preference, whose change every list hears.
    static void SortBy(uint32_t method) {
        // The value is stored before the broadcast, so a list that looks up the preference when it
        // hears of the change finds the new method.
        PrefSetValue(17, method);
        uint32_t change[2] = {17, method};
        FrameBroadcastMsg(UI_MSG_PREF_VALUE_CHANGED, change, nullptr);
    }
    // Child 0 of the list holds the groups under their keys. The result is 0 when there is no such
    // group, which the tests use to check that one has gone.
    static uint32_t Group(uint32_t list, uint32_t key) {
        return CtlFrameListGetItemFrameId(FrameGetChild(list, 0), key);
    }
    static SkillListEntry Selection(uint32_t list) {
        // 9 is no skill added by these tests, so an unanswered message cannot pass for a
        // selection; the 99 below does the same for the count.
        SkillListEntry selection = {9, 9};
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &selection);
        return selection;
    }
    static uint32_t Copies(uint32_t list, uint32_t skill) {
        uint32_t count = 99;
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_COPY_COUNT, (void*)(uintptr_t)skill, &count);
        return count;
    }
    uint32_t m_host = 0;
};

}  // namespace

// Fills one list with eight skills and a second copy of skill 2, then changes the method and
// removes skills, watching groups, counts and the selection.
TEST_F(GmCtlSkListCtlTest, GroupsFollowTheSortMethodAndTheSelectionSurvivesARegroup) {
    uint32_t list = List(0, 0, GM_CTL_SKILL_LIST_PREF_NONE);
    SortBy(SKILL_LIST_SORT_COST);
    for (uint32_t skill = 1; skill <= 8; ++skill)
        Add(list, skill);
    Add(list, 2);
    // Cost groups: 30 adrenaline (2 strikes), energies, and no cost.
    EXPECT_TRUE(Group(list, 0x10002));
    EXPECT_TRUE(Group(list, 0x10001));
    // The key is built from the same energy function that the strategies use, so the test does not
    // fix the cost itself.
    EXPECT_TRUE(Group(list, 0x20000 + ConstSkillGetEnergy(5)));
    EXPECT_TRUE(Group(list, 0)) << "skill 8 costs nothing";
    EXPECT_EQ(2u, Copies(list, 2));
    EXPECT_EQ(1u, Copies(list, 1));
    // The first entry's group was selected with it.
    EXPECT_EQ(1u, Selection(list).skillId);
    ASSERT_FALSE(s_hostNotes.empty());
    // The host is told even though nobody clicked: adding the first entry makes it the selection.
    EXPECT_EQ("select 1", s_hostNotes[0]);

    // The choice moves away from the first entry, so that keeping it across the regroup differs
    // from selecting the first one again.
    Send(list, GM_CTL_SKILL_LIST_MSG_SELECT_SKILL, 3);
    EXPECT_EQ(3u, Selection(list).skillId);
    SortBy(SKILL_LIST_SORT_ACTIVATION);
    EXPECT_TRUE(Group(list, 750)) << "skill 1 casts in 0.75 s";
    EXPECT_TRUE(Group(list, 1500));
    // The groups of the old method are gone, not merely joined by the new ones.
    EXPECT_FALSE(Group(list, 0x10002));
    EXPECT_EQ(3u, Selection(list).skillId) << "the regroup keeps the selected skill";
    EXPECT_EQ(2u, Copies(list, 2));

    // Removing copies: the last copy of a group's last skill takes the group.
    Send(list, GM_CTL_SKILL_LIST_MSG_REMOVE, 1);
    // Skill 1 was the only one with 750, so its group goes with it.
    EXPECT_FALSE(Group(list, 750));
    uint32_t empty = 9;
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_IS_EMPTY, nullptr, &empty);
    // The 9 is overwritten with 0, since the other skills are still listed; only the clear below
    // empties the list.
    EXPECT_EQ(0u, empty);
    Send(list, GM_CTL_SKILL_LIST_MSG_CLEAR, 0);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_IS_EMPTY, nullptr, &empty);
    EXPECT_EQ(1u, empty);
}

// The state belongs to the context and not to the frames, so it must survive the list being
// destroyed.
TEST_F(GmCtlSkListCtlTest, ACollapsedGroupStaysCollapsedWhenTheListIsOpenedAgain) {
    const uint32_t agent = 10;  // hero 0 of the player's
    const uint32_t key = 0x10002;  // skill 1's cost group
    uint32_t list = List(0, agent, GM_CTL_SKILL_LIST_PREF_TOME);
    SortBy(SKILL_LIST_SORT_COST);
    Add(list, 1);
    // Skill 5 costs energy and so makes a second group beside the one under test.
    Add(list, 5);
    uint32_t group = Group(list, key);
    ASSERT_TRUE(group);
    // Child 0 of a group is its header and child 1 holds the entries; collapsing hides only the
    // entries.
    EXPECT_TRUE(FrameIsShown(FrameGetChild(group, 1))) << "expanded by default";
    // The header's click: the context toggles the state and every list of
    // that user, kind and method follows.
    FrameNotifyParent(FrameGetChild(group, 0), UICTLGROUPHEADER_NOTIFY_OPEN, 0, 0);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(group, 1)));
    // The list and its groups are gone after this; only the context still knows the state.
    FrameDestroy(list);

    list = List(0, agent, GM_CTL_SKILL_LIST_PREF_TOME);
    SortBy(SKILL_LIST_SORT_COST);
    // The skills are added in the other order, so the state has to be found by key and not by
    // position.
    Add(list, 5);
    Add(list, 1);
    group = Group(list, key);
    ASSERT_TRUE(group);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(group, 1))) << "still collapsed after the reopen";
    // Another window kind keeps its own states; a regroup reads them back.
    Send(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, GM_CTL_SKILL_LIST_PREF_TRAINER);
    // For this type nothing was stored, so the same key shows its expanded default. The group is
    // looked up again because its frame may have been replaced.
    EXPECT_TRUE(FrameIsShown(FrameGetChild(Group(list, key), 1)));
    Send(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, GM_CTL_SKILL_LIST_PREF_TOME);
    // Sorting by recharge removes the cost groups and sorting by cost makes them anew, so the
    // collapsed state can only come from the context.
    SortBy(SKILL_LIST_SORT_RECHARGE);
    SortBy(SKILL_LIST_SORT_COST);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Group(list, key), 1)));
}

// A press on an entry first asks the host for permission, then for the size of the drag image, and
// only then starts the drag.
TEST_F(GmCtlSkListCtlTest, AnEntryDragsOnlyWhenTheHostAllowsIt) {
    uint32_t list = List(GM_CTL_SKILL_LIST_STYLE_NO_CARD, 0, GM_CTL_SKILL_LIST_PREF_NONE);
    SortBy(SKILL_LIST_SORT_COST);
    Add(list, 1);
    // Child 4 is the place of the card, which this style leaves out.
    EXPECT_FALSE(FrameGetChild(list, 4)) << "no card";
    Send(list, GM_CTL_SKILL_LIST_MSG_SET_AGENT, 0);
    uint32_t group = Group(list, 0x10002);
    ASSERT_TRUE(group);
    uint32_t entry = CtlFrameListGetItemFrameId(FrameGetChild(group, 1), 1);
    ASSERT_TRUE(entry);
    // The entry is the source of the drag and gets the message at its end, so that is where the
    // payload can be seen.
    FrameSubclass(entry, PayloadProc, 0);
    FrameMouseMsg press = {};
    s_hostNotes.clear();
    // The press goes straight to the entry. The zeroed message means button 0, the primary one.
    FrameMsgDispatch(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_EQ((std::vector<std::string>{"may drag?"}), s_hostNotes) << "refused: no size asked, no drag";
    s_allow = true;
    s_hostNotes.clear();
    press.button = 1;
    FrameMsgDispatch(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    // The host would allow the drag now, but a press of button 1 must not even ask.
    EXPECT_TRUE(s_hostNotes.empty()) << "only the primary button";
    press.button = 0;
    FrameMsgDispatch(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_EQ((std::vector<std::string>{"may drag?", "drag size?"}), s_hostNotes);
    s_payload.clear();
    // Cancelling ends the drag and makes the entry receive FRAME_MSG_DRAG_END with its data.
    FrameDragCancel();
    // The first 8 is the type of the drag; the rest is skill 1, agent 0 and a closing 8.
    EXPECT_EQ((std::vector<uint32_t>{8, 1, 0, 8}), s_payload) << "kind 8, {skill, agent, 8}";
}

// CONST_SKILLS is the first id past the table, and the others lie far beyond it.
TEST_F(GmCtlSkListCtlTest, SkillsFromOutsideTheTableAreNotListed) {
    uint32_t list = List(0, 0, GM_CTL_SKILL_LIST_PREF_NONE);
    SortBy(SKILL_LIST_SORT_COST);
    Add(list, CONST_SKILLS);
    Add(list, 0xFFFF);
    // Removing or selecting such an id on an empty list has to be harmless as well.
    Send(list, GM_CTL_SKILL_LIST_MSG_REMOVE, CONST_SKILLS);
    Send(list, GM_CTL_SKILL_LIST_MSG_SELECT_SKILL, 0xFFFFFFFF);
    // It starts at 0, so the 1 must have been written by the list.
    uint32_t empty = 0;
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_IS_EMPTY, nullptr, &empty);
    EXPECT_EQ(1u, empty);
    EXPECT_EQ(0u, Copies(list, CONST_SKILLS));
}
